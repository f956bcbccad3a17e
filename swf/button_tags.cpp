/*
 * Reads the SWF button tags into objects, stores and loads them in archives, and copies and
 * compares them. Both button readers call ReadRecord until a zero flags byte ends the records,
 * then collect action lists. The conditions and actionLists arrays grow in step, and loading
 * refuses an archive in which their lengths differ. The lists are shared arrays, so a copy is
 * cheap and code that changes one goes through MakeUnique first. The button-wide colour transform
 * is a tag of its own, which can also be written back to SWF.
 */
#include "swf/button_tags.h"

#include "base/values/color.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "swf/format/swf_archive.h"
#include "swf/format/swf_writer.h"

IMPLEMENT_SERIAL(CDefineButton, CCharacter, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CDefineButton2, CDefineButton, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CDefineButtonCxform, CTag, VERSIONABLE_SCHEMA | 1)

namespace {

// The byte count of one filter of a FILTERLIST behind its kind byte, read
// from the filter's own counts; false for an unknown kind.
bool FilterBodyLength(CSwfArchive& ar, BYTE kind, std::vector<BYTE>& out, size_t& rest) {
  // The count bytes read here to learn a length are appended to `out` at once, so `rest` covers
  // just the bytes the caller still has to fetch.
  switch (kind) {
    case 0: rest = 23; return true;  // drop shadow
    case 1: rest = 9; return true;   // blur
    case 2: rest = 15; return true;  // glow
    case 3: rest = 27; return true;  // bevel
    case 4:                          // gradient glow
    case 7: {                        // gradient bevel
      BYTE colours = 0;
      if (!ar.ReadU8(colours)) return false;
      out.push_back(colours);
      // Each colour takes four RGBA bytes and one ratio byte, and 19 fixed bytes follow: 3 colours
      // leave 5 * 3 + 19 = 34 bytes.
      rest = 5 * size_t(colours) + 19;
      return true;
    }
    case 5: {  // convolution
      BYTE x = 0, y = 0;
      if (!ar.ReadU8(x) || !ar.ReadU8(y)) return false;
      out.push_back(x);
      out.push_back(y);
      // The matrix holds x times y four-byte floats beside 13 fixed bytes: a 3 by 3 kernel leaves
      // 13 + 36 = 49 bytes.
      rest = 13 + 4 * size_t(x) * size_t(y);
      return true;
    }
    case 6: rest = 80; return true;  // colour matrix
    default: return false;
  }
}

// A FILTERLIST kept as its bytes: the records behind it are only found
// again when every filter is skipped by its real length.
bool ReadFilterList(CSwfArchive& ar, std::vector<BYTE>& out) {
  out.clear();
  BYTE count = 0;
  if (!ar.ReadU8(count)) return false;
  out.push_back(count);
  for (int i = 0; i < count; ++i) {
    BYTE kind = 0;
    if (!ar.ReadU8(kind)) return false;
    out.push_back(kind);
    size_t rest = 0;
    // The length is compared with what is left before `out` grows, so a damaged count fails here
    // and not in the middle of a read.
    if (!FilterBodyLength(ar, kind, out, rest) || LONGLONG(rest) > ar.GetRemaining()) return false;
    // An offset is kept instead of a pointer, because the resize may move the buffer.
    const size_t at = out.size();
    out.resize(at + rest);
    if (!ar.ReadBytes(out.data() + at, rest)) return false;
  }
  return true;
}

// Archive element sizes, for counts checked against what remains.
constexpr size_t kMinRecordBytes = 1 + 2 + 2 + 1;
// Eight terms of four bytes, exactly what SerializeCxformTerms stores for one transform; the two
// have to change together.
constexpr size_t kCxformBytes = 8 * 4;

// Flags go first in both directions because they decide whether a blend mode and a filter list
// follow. A field added to one branch needs its twin at the same place in the other.
void SerializeRecord(CArchive& ar, SButtonRecord& r) {
  if (ar.IsStoring()) {
    ar << r.flags << r.characterId << r.depth;
    r.matrix.Serialize(ar);
    if (r.flags & SButtonRecord::kHasBlendMode) ar << r.blendMode;
    if (r.flags & SButtonRecord::kHasFilterList) {
      ar.WriteCount(r.filters.size());
      if (!r.filters.empty()) ar.Write(r.filters.data(), UINT(r.filters.size()));
    }
    return;
  }
  ar >> r.flags >> r.characterId >> r.depth;
  r.matrix.Serialize(ar);
  if (r.flags & SButtonRecord::kHasBlendMode) ar >> r.blendMode;
  // Cleared even when the flag is off, so that a record loaded over an earlier one keeps none of
  // its filter bytes.
  r.filters.clear();
  if (r.flags & SButtonRecord::kHasFilterList) {
    r.filters.resize(ar.ReadCountFor(1));
    if (!r.filters.empty()) ar.Read(r.filters.data(), UINT(r.filters.size()));
  }
}

// Colour transforms of a list are stored as their eight terms (red, green,
// blue, alpha multiply, then the add terms); they have no parent of their
// own to go through the record's archive form.
void SerializeCxformTerms(CArchive& ar, CCXform& c) {
  // The outer loop finishes all four multiply terms before the add terms: the sixth value stored
  // is the add term of channel 1, green. Changing the loop order would make existing archives load
  // with mixed-up colours.
  for (int add = 0; add < 2; ++add) {
    for (int channel = 0; channel < 4; ++channel) {
      if (ar.IsStoring()) {
        ar << (add ? c.GetAdd(channel) : c.GetMult(channel));
      } else {
        LONG v = 0;
        ar >> v;
        if (add) c.SetAdd(channel, v);
        else c.SetMult(channel, v);
      }
    }
  }
}

// Stores a count and then the elements, or loads them; `element` handles both directions, which is
// why it takes a mutable reference and the storing loop needs the const_cast. Storing reads
// through Get, so a shared list stays shared. `minBytes` is the least an element can occupy and
// bounds the count on loading.
template <class T, class F>
void SerializeList(CArchive& ar, CSharedArray<T>& list, size_t minBytes, F element) {
  if (ar.IsStoring()) {
    ar.WriteCount(list.GetSize());
    for (const T& item : list.Get()) element(ar, const_cast<T&>(item));
    return;
  }
  const DWORD_PTR n = ar.ReadCountFor(minBytes);
  // Emptied before it is sized, so that the loaded elements do not start from earlier values; a
  // count of zero leaves the list empty.
  list.SetSize(0);
  if (n == 0) return;
  list.SetSize(n);
  for (T& item : list.MakeUnique()) element(ar, item);
}

// Lists that still share their storage after CopyFrom are equal without looking at an element.
// Otherwise the order counts as well as the content.
template <class T, class Same>
bool SameList(const CSharedArray<T>& a, const CSharedArray<T>& b, Same same) {
  if (&a.Get() == &b.Get()) return true;
  if (a.GetSize() != b.GetSize()) return false;
  for (size_t i = 0; i < a.GetSize(); ++i)
    if (!same(a.Get()[i], b.Get()[i])) return false;
  return true;
}

}  // namespace

// Blend mode and filters are compared even without their flag bits; ReadRecord leaves them at
// their defaults in that case, so they cannot make two such records differ.
bool SButtonRecord::IsSame(const SButtonRecord& o) const {
  return flags == o.flags && characterId == o.characterId && depth == o.depth && matrix.IsEqual(o.matrix) &&
         blendMode == o.blendMode && filters == o.filters;
}

// ---- CDefineButton ---------------------------------------------------------------------------

void CDefineButton::Clear() {
  // Both SWF readers call this before they fill the lists, because ReadRecord appends to whatever
  // is there.
  menuFlags = 0;
  records.Release();
  conditions.Release();
  actionLists.Release();
  cxforms.Release();
}

// For a DefineButton the index plays no part: with one transform in the list, records 0 and 5 both
// get it. For a DefineButton2 an index past the list ends at the identity.
CColorTransform CDefineButton::GetRecordCxform(size_t index) const {
  const std::vector<CCXform>& list = cxforms.Get();
  if (GetCode() == SwfTag::kDefineButton2) {
    if (index < list.size()) return list[index].ToColorTransform();
  } else if (!list.empty()) {
    return list.front().ToColorTransform();
  }
  return CColorTransform();
}

bool CDefineButton::ReadRecord(CSwfArchive& ar, BYTE flags, bool cxform) {
  SButtonRecord r;
  // The two SWF 8 flags are reserved bits before, and DefineButton has
  // neither field.
  const bool swf8 = cxform && ar.GetSwfVersion() >= 8;
  // In a SWF 7 file flags of 0x31 become 0x01. Masking here also keeps SerializeRecord from
  // storing fields that were not read.
  r.flags = swf8 ? flags : BYTE(flags & ~(SButtonRecord::kHasFilterList | SButtonRecord::kHasBlendMode));
  if (!ar.ReadU16(r.characterId) || !ar.ReadU16(r.depth) || !ar.ReadMatrix(r.matrix)) return false;
  if (cxform) {
    CColorTransform t;
    // The matrix is bit-packed and may end inside a byte, while the colour transform starts on a
    // byte boundary.
    ar.DropBits();
    if (!ar.ReadCxform(t, true)) return false;
    CCXform terms;
    terms.SetFromColorTransform(t);
    // Appended for each DefineButton2 record, so that cxforms[i] belongs to records[i], as
    // GetRecordCxform expects.
    cxforms.MakeUnique().push_back(terms);
    if ((r.flags & SButtonRecord::kHasFilterList) && !ReadFilterList(ar, r.filters)) return false;
    if ((r.flags & SButtonRecord::kHasBlendMode) && !ar.ReadU8(r.blendMode)) return false;
  }
  ar.DropBits();
  records.MakeUnique().push_back(std::move(r));
  return true;
}

bool CDefineButton::ReadFromSwf(CSwfArchive& ar) {
  if (!CCharacter::ReadFromSwf(ar)) return false;
  Clear();
  for (;;) {
    BYTE flags = 0;
    if (!ar.ReadU8(flags)) return false;
    if (flags == 0) break;
    if (!ReadRecord(ar, flags, false)) return false;
  }
  CActionRecords actions;
  if (!ReadActionRecords(ar, actions)) return false;
  // A button without actions gets neither a condition nor a list, which keeps the two arrays the
  // same length.
  if (!actions.empty()) {
    conditions.MakeUnique().push_back(kReleaseCondition);
    actionLists.MakeUnique().push_back(std::move(actions));
  }
  return true;
}

void CDefineButton::Serialize(CArchive& ar) {
  CCharacter::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kVersion;
  } else {
    ReadSchemaVersion(ar, kVersion);
  }
  // The order of these calls is the archive layout. The conditions come after the transforms, so
  // their number can be checked against the action lists only at the end.
  SerializeList(ar, records, kMinRecordBytes, SerializeRecord);
  SerializeList(ar, actionLists, 1, SerializeActionRecords);
  SerializeList(ar, cxforms, kCxformBytes, SerializeCxformTerms);
  SerializeList(ar, conditions, 2, [](CArchive& a, WORD& w) {
    if (a.IsStoring()) a << w;
    else a >> w;
  });
  if (ar.IsStoring()) ar << menuFlags;
  else ar >> menuFlags;
  // Every action list has its condition.
  if (ar.IsLoading() && conditions.GetSize() != actionLists.GetSize())
    AfxThrowArchiveException(CArchiveException::genericException, CString());
}

void CDefineButton::CopyFrom(const CChild* other) {
  CCharacter::CopyFrom(other);
  const auto* b = DYNAMIC_DOWNCAST(CDefineButton, other);
  // Another kind of object has given its base part by now and has nothing more to copy; copying
  // onto itself stops here too.
  if (!b || b == this) return;
  menuFlags = b->menuFlags;
  records = b->records;
  conditions = b->conditions;
  actionLists = b->actionLists;
  cxforms = b->cxforms;
}

bool CDefineButton::IsEqual(const CChild* other) const {
  const auto* b = DYNAMIC_DOWNCAST(CDefineButton, other);
  if (!b || b->menuFlags != menuFlags) return false;
  // Records, conditions, actions and transforms each get their own test of sameness; for a fresh
  // copy SameList answers at once from the shared storage.
  if (!SameList(records, b->records, [](const SButtonRecord& x, const SButtonRecord& y) { return x.IsSame(y); }))
    return false;
  if (!SameList(conditions, b->conditions, [](WORD x, WORD y) { return x == y; })) return false;
  if (!SameList(actionLists, b->actionLists, [](const CActionRecords& x, const CActionRecords& y) { return x == y; }))
    return false;
  if (!SameList(cxforms, b->cxforms, [](const CCXform& x, const CCXform& y) { return x.IsEqual(&y); })) return false;
  return CCharacter::IsEqual(other);
}

// ---- CDefineButton2 --------------------------------------------------------------------------

bool CDefineButton2::ReadFromSwf(CSwfArchive& ar) {
  // The CCharacter reader is called directly, because CDefineButton's would go on to read the body
  // of a DefineButton.
  if (!CCharacter::ReadFromSwf(ar)) return false;
  Clear();
  WORD offset = 0;
  if (!ar.ReadU8(menuFlags) || !ar.ReadU16(offset)) return false;
  for (;;) {
    BYTE flags = 0;
    if (!ar.ReadU8(flags)) return false;
    if (flags == 0) break;
    if (!ReadRecord(ar, flags, true)) return false;
  }
  // The offsets only say whether another condition follows; the lists are
  // read one after the other.
  while (offset != 0) {
    // Each block starts with the offset of the next one, 0 in the last. Offsets of 40 in the
    // header, then 30 and 0 in the blocks, give two action lists.
    WORD condition = 0;
    if (!ar.ReadU16(offset) || !ar.ReadU16(condition)) return false;
    CActionRecords actions;
    if (!ReadActionRecords(ar, actions)) return false;
    conditions.MakeUnique().push_back(condition);
    actionLists.MakeUnique().push_back(std::move(actions));
  }
  return true;
}

void CDefineButton2::Serialize(CArchive& ar) {
  // The base writes its own version byte and fields first; the byte of this class follows, so each
  // class can raise its version by itself.
  CDefineButton::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) ar << kVersion;
  else ReadSchemaVersion(ar, kVersion);
}

bool CDefineButton2::IsEqual(const CChild* other) const {
  return DYNAMIC_DOWNCAST(CDefineButton2, other) && CDefineButton::IsEqual(other);
}

// ---- CDefineButtonCxform ---------------------------------------------------------------------

CDefineButtonCxform::CDefineButtonCxform() : CTag(SwfTag::kDefineButtonCxform) { cxform.SetParent(this); }

bool CDefineButtonCxform::ReadFromSwf(CSwfArchive& ar) {
  cxform.SetParent(this);
  return ar.ReadU16(buttonId) && cxform.ReadFromSwf(ar);
}

void CDefineButtonCxform::WriteToSwf(CSwf& writer) const {
  writer.BeginTag(SwfTag::kDefineButtonCxform);
  writer.WriteU16(buttonId);
  cxform.WriteToSwf(writer);
  writer.EndTag();
}

void CDefineButtonCxform::Serialize(CArchive& ar) {
  CTag::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  // The transform's archive form works through its parent, so the link is made before either
  // direction runs.
  cxform.SetParent(this);
  if (ar.IsStoring()) {
    ar << kVersion;
    cxform.Serialize(ar);
    ar << buttonId;
    return;
  }
  ReadSchemaVersion(ar, kVersion);
  cxform.Serialize(ar);
  ar >> buttonId;
}

void CDefineButtonCxform::CopyFrom(const CChild* other) {
  CTag::CopyFrom(other);
  const auto* c = DYNAMIC_DOWNCAST(CDefineButtonCxform, other);
  if (!c || c == this) return;
  buttonId = c->buttonId;
  // The values are copied into the transform this tag already holds, so the parent remains this
  // tag's concern.
  cxform.CopyFrom(&c->cxform);
}

bool CDefineButtonCxform::IsEqual(const CChild* other) const {
  const auto* c = DYNAMIC_DOWNCAST(CDefineButtonCxform, other);
  return c && CTag::IsEqual(other) && c->buttonId == buttonId && c->cxform.IsEqual(&cxform);
}
