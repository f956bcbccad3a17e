/*
 * Reads, writes, copies and compares the tags that place, remove, label, import and export
 * characters, and the edit text definition. It also keeps the display list of a frame:
 * AddPlacement merges a placement tag into a list sorted by depth, and RemoveDepth takes an entry
 * out. Frames copied from one another share their entries, so AddPlacement calls Unshare before it
 * changes one. Readers mostly return false on short data, and writers repeat the field order of
 * the format, in which flags announce the optional fields.
 */
#include "swf/control_tags.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "swf/format/matrix_record.h"
#include "swf/format/swf_archive.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"

IMPLEMENT_SERIAL(CPlaceObject, CTag, VERSIONABLE_SCHEMA | 3)
IMPLEMENT_SERIAL(CPlaceObject2, CPlaceObject, VERSIONABLE_SCHEMA | 5)
IMPLEMENT_SERIAL(CRemoveObject2, CTag, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CRemoveObject, CRemoveObject2, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CFreeCharacter, CTag, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CFrameLabel, CCharacter, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CImportAssetTag, CCharacter, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CJPEGTables, CTag, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_DYNAMIC(CExportAssetsTag, CTag)
IMPLEMENT_SERIAL(CEditTextCore, CCharacter, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CDefineEditText, CEditTextCore, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CSetBackgroundColor, CTag, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CFrame, CChild, VERSIONABLE_SCHEMA | 2)

namespace {

// The matrix is converted to a CMatrix record on each call, because that class knows the SWF form.
void WriteMatrixOf(CSwf& writer, const CMatrix3& m) {
  CMatrix record;
  record.SetFromMatrix3(m);
  record.WriteToSwf(writer);
}

}  // namespace

// ---- CPlaceObject -------------------------------------------------------------------------

CPlaceObject::CPlaceObject(WORD code) : CTag(code), m_pCxform(std::make_unique<CCXform>()) {
  // The transform exists from construction on, so the methods below use it without a null test.
  m_pCxform->SetParent(this);
}

CPlaceObject::~CPlaceObject() = default;

// Three parallel lists: position i in each describes one clip event. Clearing them together here
// and growing them together in AddClipEvent keeps them aligned.
void CPlaceObject::ClearClipEvents() {
  m_clipFlags.clear();
  m_keyCodes.clear();
  m_clipActions.clear();
}

void CPlaceObject::AddClipEvent(DWORD flags, BYTE keyCode, CActionRecords actions) {
  m_clipFlags.push_back(flags);
  m_keyCodes.push_back(keyCode);
  m_clipActions.push_back(std::move(actions));
}

bool CPlaceObject::ReadFromSwf(CSwfArchive& ar) {
  if (!ar.ReadU16(m_nCharacterId) || !ar.ReadU16(m_nDepth) || !ar.ReadMatrix(m_matrix)) return false;
  *m_pCxform = CCXform();
  // Linked again, since the line above assigned a fresh transform over the old one.
  m_pCxform->SetParent(this);
  // PlaceObject has no flag for its colour transform; bytes left in the tag are the sign that one
  // follows.
  if (ar.GetRemaining() > 0) return m_pCxform->ReadFromSwf(ar);
  return true;
}

void CPlaceObject::WriteToSwf(CSwf& writer) const {
  writer.BeginTag(SwfTag::kPlaceObject);
  writer.WriteU16(m_nCharacterId);
  writer.WriteU16(m_nDepth);
  WriteMatrixOf(writer, m_matrix);
  // An identity is left out, and the reader then falls back to the default transform.
  if (!m_pCxform->IsIdentity()) m_pCxform->WriteToSwf(writer);
  writer.EndTag();
}

void CPlaceObject::CopyFrom(const CChild* other) {
  CTag::CopyFrom(other);
  const CPlaceObject* p = DYNAMIC_DOWNCAST(CPlaceObject, other);
  if (!p || p == this) return;
  m_nFrame = p->m_nFrame;
  m_nCharacterId = p->m_nCharacterId;
  m_nDepth = p->m_nDepth;
  m_matrix = p->m_matrix;
  // Copies values into this object's own transform, so two placements do not come to share one.
  m_pCxform->CopyFrom(p->m_pCxform.get());
  m_clipFlags = p->m_clipFlags;
  m_keyCodes = p->m_keyCodes;
  m_clipActions = p->m_clipActions;
}

bool CPlaceObject::IsEqual(const CChild* other) const {
  const CPlaceObject* p = DYNAMIC_DOWNCAST(CPlaceObject, other);
  if (!p || !CTag::IsEqual(other)) return false;
  if (p->m_nFrame != m_nFrame || p->m_nCharacterId != m_nCharacterId || p->m_nDepth != m_nDepth) return false;
  if (p->m_clipFlags != m_clipFlags || p->m_keyCodes != m_keyCodes || p->m_clipActions != m_clipActions) return false;
  // The matrix and transform of a CPlaceObject2 are compared in its own IsEqual, where they count
  // only if their flags are set.
  if (IsKindOf(RUNTIME_CLASS(CPlaceObject2))) return true;  // the flags decide what else counts
  return p->m_matrix.IsEqual(m_matrix) && p->m_pCxform->IsEqual(m_pCxform.get());
}

// ---- CPlaceObject2 ------------------------------------------------------------------------

namespace {

// Copies a PlaceObject3's filter list (its count byte and every record with
// its FilterID) as it stands; false for a FilterID no player knows or a
// record cut short.
bool ReadFilterListBytes(CSwfArchive& ar, std::vector<BYTE>& out) {
  // Appends the next n bytes of the archive to `out`. The offset is taken before the resize, which
  // may move the buffer.
  auto take = [&](size_t n) {
    const size_t at = out.size();
    out.resize(at + n);
    return n == 0 || ar.ReadBytes(out.data() + at, n);
  };
  if (!take(1)) return false;
  // The list's count is expected at position 0, so `out` has to be empty on entry; the caller
  // clears it.
  const int count = out[0];
  for (int i = 0; i < count; ++i) {
    if (!take(1)) return false;
    const BYTE id = out.back();
    size_t size = 0;
    switch (id) {
      case 0: size = 23; break;  // drop shadow
      case 1: size = 9; break;   // blur
      case 2: size = 15; break;  // glow
      case 3: size = 27; break;  // bevel
      case 6: size = 80; break;  // colour matrix
      case 4:                    // gradient glow
      case 7: {                  // gradient bevel
        if (!take(1)) return false;
        // The colour count was just appended, so it is the last byte of `out`: 2 colours give 2 *
        // 5 + 19 = 29 further bytes.
        size = size_t(out.back()) * 5 + 19;
        break;
      }
      case 5: {  // convolution
        if (!take(2)) return false;
        // The two sides of the kernel are the last two bytes taken. For 3 by 3 that is 8 + 36 + 5
        // = 49 bytes, the 5 standing behind the kernel.
        size = 8 + size_t(out[out.size() - 2]) * out.back() * 4 + 5;
        break;
      }
      default: return false;
    }
    if (!take(size)) return false;
  }
  return true;
}

}  // namespace

bool CPlaceObject2::ReadFromSwf(CSwfArchive& ar) {
  // A PlaceObject3 is a PlaceObject2 with a second flag byte and more
  // fields; it is kept as a PlaceObject2 with those fields beside it.
  const bool third = GetCode() == SwfTag::kPlaceObject3;
  BYTE flags = 0, flags2 = 0;
  WORD depth = 0, id = 0;
  if (!ar.ReadU8(flags) || (third && !ar.ReadU8(flags2)) || !ar.ReadU16(depth)) return false;
  SetDepth(depth);
  m_filterRecords.clear();
  m_blendMode = 0;
  // The class name is read to get past it and then dropped; the fields after it would be misread
  // otherwise.
  if (third && ((flags2 & 0x08) || ((flags2 & 0x10) && (flags & 0x02)))) {
    CString className;
    if (!ar.ReadString(className)) return false;
  }
  m_bMove = flags & 0x01;
  m_bHasCharacter = flags & 0x02;
  m_bHasMatrix = flags & 0x04;
  m_bHasCxform = flags & 0x08;
  if (m_bHasCharacter) {
    if (!ar.ReadU16(id)) return false;
    SetCharacterId(id);
  }
  CMatrix3 matrix;
  if (m_bHasMatrix && !ar.ReadMatrix(matrix)) return false;
  // Without the matrix flag the default matrix is set, so an object that is read again keeps no
  // earlier one. The colour transform below is treated alike.
  SetMatrix(matrix);
  CCXform cxform;
  cxform.SetParent(this);
  if (m_bHasCxform && !cxform.ReadFromSwf(ar)) return false;
  SetCxform(cxform);
  m_nRatio = 0;
  // The flag is kept beside the value because a ratio of 0 is a real one: it shows the start shape
  // of a morph.
  m_bHasRatio = flags & 0x10;
  if (m_bHasRatio && !ar.ReadU16(m_nRatio)) return false;
  m_strName.Empty();
  if ((flags & 0x20) && !ar.ReadString(m_strName)) return false;
  m_nClipDepth = 0;
  if ((flags & 0x40) && !ar.ReadU16(m_nClipDepth)) return false;
  if (third) {
    // From here on GetCode answers PlaceObject2, which is why `third` was settled at the top.
    SetCode(SwfTag::kPlaceObject2);
    // Done here as well as below, because the return for an unreadable filter list skips the later
    // call.
    ClearClipEvents();
    if ((flags2 & 0x01) && !ReadFilterListBytes(ar, m_filterRecords)) {
      // A filter no player knows, or a list cut short: the placement itself
      // was read and stays, without the filters and the fields after them
      // (nothing after an unknown record can be found).
      m_filterRecords.clear();
      return true;
    }
    if ((flags2 & 0x02) && !ar.ReadU8(m_blendMode)) return false;
    // The cache and visibility bytes and the background colour are read to move past them; their
    // values are not kept.
    BYTE cache = 0, visible = 0;
    if ((flags2 & 0x04) && !ar.ReadU8(cache)) return false;
    if (flags2 & 0x20) {
      BYTE background[4];
      if (!ar.ReadU8(visible) || !ar.ReadBytes(background, 4)) return false;
    }
  }
  ClearClipEvents();
  if (flags & 0x80) return ReadClipActions(ar);
  return true;
}

bool CPlaceObject2::ReadClipActions(CSwfArchive& ar) {
  // From SWF 6 on event flags take 32 bits, before that 16. The union of all flags that comes
  // first is read in the same width and dropped.
  const bool wide = ar.GetSwfVersion() >= 6;
  WORD reserved = 0;
  DWORD all = 0;
  if (!ar.ReadU16(reserved)) return false;
  if (wide ? !ar.ReadU32(all) : !ar.ReadU16(reserved)) return false;
  for (;;) {
    DWORD flags = 0;
    if (wide) {
      if (!ar.ReadU32(flags)) return false;
    } else {
      WORD f = 0;
      if (!ar.ReadU16(f)) return false;
      flags = f;
    }
    // Zero flags end the list, and this is the one way to succeed: data that stops earlier gives
    // false.
    if (flags == 0) return true;
    DWORD size = 0;
    if (!ar.ReadU32(size)) return false;
    BYTE key = 0;
    // The key code counts towards the size, so it is taken off: a size of 12 leaves 11 bytes of
    // actions. In 16-bit flags this bit cannot occur.
    if (flags & 0x20000) {
      if (size == 0 || !ar.ReadU8(key)) return false;
      --size;
    }
    if (size > ar.GetRemaining()) return false;
    CActionRecords records;
    // Counts down the bytes of this event, so no record can run into the next one. With 5 bytes, a
    // record with two data bytes takes it from 5 to 4 for the code, 2 for the length and 0 for the
    // data.
    LONGLONG left = size;
    while (left > 0) {
      BYTE code = 0;
      if (!ar.ReadU8(code)) return false;
      --left;
      // An end code is skipped and not stored; the size decides where the actions stop, so records
      // behind an end code are still read.
      if (code == SwfAction::kEnd) continue;
      CActionRecord r;
      r.code = code;
      if (SwfAction::HasLength(code)) {
        WORD length = 0;
        if (left < 2 || !ar.ReadU16(length)) return false;
        left -= 2;
        if (length > left) return false;
        r.data.resize(length);
        if (length && !ar.ReadBytes(r.data.data(), length)) return false;
        left -= length;
      }
      records.push_back(std::move(r));
    }
    AddClipEvent(flags, key, std::move(records));
  }
}

void CPlaceObject2::WriteToSwf(CSwf& writer) const {
  // The flags byte stands before the fields, so each condition is tested twice and both tests must
  // agree. A move that carries just a matrix writes 0x05, the depth and the matrix.
  BYTE flags = 0;
  if (m_bMove) flags |= 0x01;
  if (m_bHasCharacter) flags |= 0x02;
  if (m_bHasMatrix) flags |= 0x04;
  if (m_bHasCxform) flags |= 0x08;
  if (HasRatio()) flags |= 0x10;
  if (!m_strName.IsEmpty()) flags |= 0x20;
  // Clip depth 0 stands for no clipping, so it needs no flag of its own in the object.
  if (m_nClipDepth != 0) flags |= 0x40;
  writer.BeginTag(SwfTag::kPlaceObject2);
  writer.WriteU8(flags);
  writer.WriteU16(GetDepth());
  if (m_bHasCharacter) writer.WriteU16(GetCharacterId());
  if (m_bHasMatrix) WriteMatrixOf(writer, GetMatrix());
  if (m_bHasCxform) GetCxform().WriteToSwf(writer);
  if (HasRatio()) writer.WriteU16(m_nRatio);
  if (!m_strName.IsEmpty()) writer.WriteString(m_strName);
  if (m_nClipDepth != 0) writer.WriteU16(m_nClipDepth);
  writer.EndTag();
}

void CPlaceObject2::CopyFrom(const CChild* other) {
  CPlaceObject::CopyFrom(other);
  const CPlaceObject2* p = DYNAMIC_DOWNCAST(CPlaceObject2, other);
  // A plain CPlaceObject as source has given its shared fields by now; the flags and the fields
  // below exist only in this class.
  if (!p || p == this) return;
  m_bHasCharacter = p->m_bHasCharacter;
  m_bHasMatrix = p->m_bHasMatrix;
  m_bHasCxform = p->m_bHasCxform;
  m_bMove = p->m_bMove;
  m_nRatio = p->m_nRatio;
  m_bHasRatio = p->m_bHasRatio;
  m_nClipDepth = p->m_nClipDepth;
  m_strName = p->m_strName;
  m_filterRecords = p->m_filterRecords;
  m_blendMode = p->m_blendMode;
}

bool CPlaceObject2::IsEqual(const CChild* other) const {
  const CPlaceObject2* p = DYNAMIC_DOWNCAST(CPlaceObject2, other);
  if (!p || !CPlaceObject::IsEqual(other)) return false;
  if (p->m_bHasCharacter != m_bHasCharacter || p->m_bHasMatrix != m_bHasMatrix || p->m_bHasCxform != m_bHasCxform ||
      p->m_bMove != m_bMove || p->m_nRatio != m_nRatio || p->m_nClipDepth != m_nClipDepth || p->m_strName != m_strName)
    return false;
  // A matrix or transform that is not flagged is ignored, so two placements without one are equal
  // whatever they hold there.
  if (m_bHasMatrix && !p->GetMatrix().IsEqual(GetMatrix())) return false;
  if (m_bHasCxform && !p->GetCxform().IsEqual(&GetCxform())) return false;
  return true;
}

// ---- removals and free character -------------------------------------------------------------

bool CRemoveObject2::ReadFromSwf(CSwfArchive& ar) { return ar.ReadU16(m_nDepth); }

void CRemoveObject2::WriteToSwf(CSwf& writer) const {
  writer.BeginTag(SwfTag::kRemoveObject2);
  writer.WriteU16(m_nDepth);
  writer.EndTag();
}

void CRemoveObject2::CopyFrom(const CChild* other) {
  CTag::CopyFrom(other);
  if (const auto* r = DYNAMIC_DOWNCAST(CRemoveObject2, other)) m_nDepth = r->m_nDepth;
}

bool CRemoveObject2::IsEqual(const CChild* other) const {
  const auto* r = DYNAMIC_DOWNCAST(CRemoveObject2, other);
  return r && r->m_nDepth == m_nDepth && CTag::IsEqual(other);
}

bool CRemoveObject::ReadFromSwf(CSwfArchive& ar) {
  WORD depth = 0;
  // The character id precedes the depth here, so the base reader, which takes the depth at once,
  // cannot be called.
  if (!ar.ReadU16(m_nCharacterId) || !ar.ReadU16(depth)) return false;
  SetDepth(depth);
  return true;
}

void CRemoveObject::WriteToSwf(CSwf& writer) const {
  writer.BeginTag(SwfTag::kRemoveObject);
  writer.WriteU16(m_nCharacterId);
  writer.WriteU16(GetDepth());
  writer.EndTag();
}

void CRemoveObject::CopyFrom(const CChild* other) {
  CRemoveObject2::CopyFrom(other);
  // From a CRemoveObject2 the base call takes the depth; the character id then stays as it was.
  if (const auto* r = DYNAMIC_DOWNCAST(CRemoveObject, other)) m_nCharacterId = r->m_nCharacterId;
}

bool CRemoveObject::IsEqual(const CChild* other) const {
  const auto* r = DYNAMIC_DOWNCAST(CRemoveObject, other);
  return r && r->m_nCharacterId == m_nCharacterId && CRemoveObject2::IsEqual(other);
}

bool CFreeCharacter::ReadFromSwf(CSwfArchive& ar) { return ar.ReadU16(m_nCharacterId); }

void CFreeCharacter::WriteToSwf(CSwf& writer) const {
  writer.BeginTag(SwfTag::kFreeCharacter);
  writer.WriteU16(m_nCharacterId);
  writer.EndTag();
}

void CFreeCharacter::CopyFrom(const CChild* other) {
  CTag::CopyFrom(other);
  if (const auto* f = DYNAMIC_DOWNCAST(CFreeCharacter, other)) m_nCharacterId = f->m_nCharacterId;
}

bool CFreeCharacter::IsEqual(const CChild* other) const {
  const auto* f = DYNAMIC_DOWNCAST(CFreeCharacter, other);
  return f && f->m_nCharacterId == m_nCharacterId && CTag::IsEqual(other);
}

bool CExportAssetsTag::ReadFromSwf(CSwfArchive& ar) {
  m_entries.clear();
  WORD count = 0;
  // Even a tag without a count is accepted, as one with no names.
  if (!ar.ReadU16(count)) return true;
  for (WORD i = 0; i < count; ++i) {
    SEntry entry;
    // An entry is added once both its parts are read, so a half-read one is dropped.
    if (!ar.ReadU16(entry.id) || !ar.ReadString(entry.name)) break;
    m_entries.push_back(entry);
  }
  // A short tag loses its last names, not the movie.
  return true;
}

// ---- labels, imports, background ----------------------------------------------------------

bool CFrameLabel::ReadFromSwf(CSwfArchive& ar) {
  Clear();
  if (!ar.ReadString(m_strLabel)) return false;
  BYTE anchor = 0;
  // The anchor byte is optional; without it the label is an ordinary one.
  if (ar.GetRemaining() > 0 && !ar.ReadU8(anchor)) return false;
  m_bNamedAnchor = anchor != 0;
  return true;
}

// Labels travel in the frame's action list; the tag itself writes nothing.
void CFrameLabel::WriteToSwf(CSwf&) const {}

void CFrameLabel::CopyFrom(const CChild* other) {
  CCharacter::CopyFrom(other);
  if (const auto* l = DYNAMIC_DOWNCAST(CFrameLabel, other)) {
    m_strLabel = l->m_strLabel;
    m_bNamedAnchor = l->m_bNamedAnchor;
  }
}

bool CFrameLabel::IsEqual(const CChild* other) const {
  const auto* l = DYNAMIC_DOWNCAST(CFrameLabel, other);
  return l && l->m_strLabel == m_strLabel && l->m_bNamedAnchor == m_bNamedAnchor && CCharacter::IsEqual(other);
}

bool CImportAssetTag::ReadFromSwf(CSwfArchive& ar) {
  if (!ar.ReadString(m_strUrl)) return false;
  if (GetCode() == SwfTag::kImportAssets2) {
    // The newer tag has two more bytes between the URL and the count; they are skipped.
    BYTE reserved[2];
    if (!ar.ReadBytes(reserved, 2)) return false;
  }
  WORD count = 0;
  if (!ar.ReadU16(count)) return false;
  for (WORD i = 0; i < count; ++i) {
    WORD id = 0;
    if (!ar.ReadU16(id) || !ar.ReadString(m_strAssetName)) return false;
    SetCharacterId(id);
  }
  return true;
}

void CImportAssetTag::WriteToSwf(CSwf& writer) const {
  // The writer's version picks the tag: from SWF 8 on the newer one with its two extra bytes,
  // below that the older one without them.
  const bool v8 = writer.GetSwfVersion() >= 8;
  writer.BeginTag(v8 ? SwfTag::kImportAssets2 : SwfTag::kImportAssets);
  writer.WriteString(m_strUrl);
  if (v8) {
    writer.WriteU8(1);
    writer.WriteU8(0);
  }
  // The object holds a single id and name, so the count written is 1.
  writer.WriteU16(1);
  writer.WriteU16(GetCharacterId());
  writer.WriteString(m_strAssetName);
  writer.EndTag();
}

void CImportAssetTag::CopyFrom(const CChild* other) {
  CCharacter::CopyFrom(other);
  if (const auto* t = DYNAMIC_DOWNCAST(CImportAssetTag, other)) {
    m_strUrl = t->m_strUrl;
    m_strAssetName = t->m_strAssetName;
  }
}

bool CImportAssetTag::IsEqual(const CChild* other) const {
  const auto* t = DYNAMIC_DOWNCAST(CImportAssetTag, other);
  return t && t->m_strUrl == m_strUrl && t->m_strAssetName == m_strAssetName && CCharacter::IsEqual(other);
}

bool CSetBackgroundColor::ReadFromSwf(CSwfArchive& ar) { return ar.ReadRGB(m_color); }

void CSetBackgroundColor::WriteToSwf(CSwf& writer) const { writer.WriteSetBackgroundColor(m_color); }

void CSetBackgroundColor::CopyFrom(const CChild* other) {
  CTag::CopyFrom(other);
  if (const auto* t = DYNAMIC_DOWNCAST(CSetBackgroundColor, other)) m_color = t->m_color;
}

bool CSetBackgroundColor::IsEqual(const CChild* other) const {
  const auto* t = DYNAMIC_DOWNCAST(CSetBackgroundColor, other);
  return t && t->m_color.IsEqual(m_color) && CTag::IsEqual(other);
}

// ---- CEditTextCore ------------------------------------------------------------------------

bool CEditTextCore::ReadFromSwf(CSwfArchive& ar) {
  if (!CCharacter::ReadFromSwf(ar) || !ar.ReadRect(bounds)) return false;
  // The rectangle is bit-packed, and the flags start on the next byte boundary.
  ar.DropBits();
  // Each element of the array is one bit of the file, in file order. The positions of the flag
  // constants are therefore part of the format and cannot be rearranged.
  for (bool& f : flags) {
    DWORD bit = 0;
    if (!ar.ReadUBits(bit, 1)) return false;
    f = bit != 0;
  }
  ar.DropBits();
  if (flags[kHasFont] && !ar.ReadU16(fontId)) return false;
  // The font class name is read to reach the height and then dropped; the height follows either
  // kind of font reference.
  CString fontClass;
  if (flags[kHasFontClass] && !ar.ReadString(fontClass)) return false;
  if ((flags[kHasFont] || flags[kHasFontClass]) && !ar.ReadU16(fontHeight)) return false;
  if (flags[kHasTextColor] && !ar.ReadRGBA(textColor)) return false;
  if (flags[kHasMaxLength] && !ar.ReadU16(maxLength)) return false;
  // The && chain keeps the five reads in file order and stops at the first that fails.
  if (flags[kHasLayout] && !(ar.ReadU8(align) && ar.ReadU16(leftMargin) && ar.ReadU16(rightMargin) &&
                             ar.ReadU16(indent) && ar.ReadU16(leading)))
    return false;
  // The variable name has no flag: an empty one is still there as an empty string.
  if (!ar.ReadString(variableName)) return false;
  if (flags[kHasText] && !ar.ReadString(initialText)) return false;
  return true;
}

void CEditTextCore::WriteToSwf(CSwf& writer) const {
  writer.BeginTag(SwfTag::kDefineEditText);
  writer.WriteU16(GetCharacterId());
  writer.WriteRect(bounds.left, bounds.top, bounds.right, bounds.bottom);
  writer.FlushBits();
  // Written one bit each in array order, the same order the reader uses.
  for (bool f : flags) writer.WriteBits(f ? 1 : 0, 1, false);
  if (flags[kHasFont]) {
    writer.WriteU16(fontId);
    writer.WriteU16(fontHeight);
  }
  // The alpha byte depends on the tag code the object carries, although the tag written is
  // DefineEditText in either case.
  if (flags[kHasTextColor]) writer.WriteColor(textColor, GetCode() == SwfTag::kDefineEditText);
  if (flags[kHasMaxLength]) writer.WriteU16(maxLength);
  if (flags[kHasLayout]) {
    writer.WriteU8(align);
    writer.WriteU16(leftMargin);
    writer.WriteU16(rightMargin);
    writer.WriteU16(indent);
    writer.WriteU16(leading);
  }
  // These eight bytes, two WORDs and a DWORD, go in only when the extension is switched on and the
  // text was static.
  if (editorExtension && flags[kWasStatic]) {
    writer.WriteU16(scrollX);
    writer.WriteU16(firstVisibleLine);
    writer.WriteU32(editorToken);
  }
  writer.WriteString(variableName);
  if (flags[kHasText]) writer.WriteString(initialText);
  writer.EndTag();
}

void CEditTextCore::CopyFrom(const CChild* other) {
  CCharacter::CopyFrom(other);
  const auto* t = DYNAMIC_DOWNCAST(CEditTextCore, other);
  if (!t || t == this) return;
  // Each field is copied by hand; one added to the class has to be added here and in IsEqual.
  bounds = t->bounds;
  std::copy(std::begin(t->flags), std::end(t->flags), flags);
  fontId = t->fontId;
  fontHeight = t->fontHeight;
  textColor = t->textColor;
  maxLength = t->maxLength;
  align = t->align;
  leftMargin = t->leftMargin;
  rightMargin = t->rightMargin;
  indent = t->indent;
  leading = t->leading;
  variableName = t->variableName;
  initialText = t->initialText;
  editorExtension = t->editorExtension;
  scrollX = t->scrollX;
  firstVisibleLine = t->firstVisibleLine;
  editorToken = t->editorToken;
}

bool CEditTextCore::IsEqual(const CChild* other) const {
  const auto* t = DYNAMIC_DOWNCAST(CEditTextCore, other);
  return t && t->bounds == bounds && std::equal(std::begin(flags), std::end(flags), t->flags) && t->fontId == fontId &&
         t->fontHeight == fontHeight && t->textColor.IsEqual(textColor) && t->maxLength == maxLength &&
         t->align == align && t->leftMargin == leftMargin && t->rightMargin == rightMargin && t->indent == indent &&
         t->leading == leading && t->variableName == variableName && t->initialText == initialText &&
         t->editorExtension == editorExtension && t->scrollX == scrollX &&
         t->firstVisibleLine == firstVisibleLine && t->editorToken == editorToken && CCharacter::IsEqual(other);
}

// ---- CFrame ----------------------------------------------------------------------------------

CFrame::~CFrame() { Clear(); }

void CFrame::Clear() {
  // This lets go of the entries; one that another frame still shares lives on there.
  m_displayList.clear();
  m_actions.clear();
  m_actionTagStarts.clear();
  m_firstActionAfterPlacements = kNoActionAfterPlacements;
}

// Gives an entry that may be changed: when another frame holds it too, this frame's pointer is
// switched to a clone and the other keeps the old state. Without this, a move in one frame would
// also move the object in the frames that share it.
CPlaceObject* CFrame::Unshare(size_t index) {
  Entry& entry = m_displayList[index];
  if (entry.use_count() > 1) entry.reset(static_cast<CPlaceObject*>(entry->Clone(this)));
  return entry.get();
}

namespace {
// Applies what `p` carries and leaves the rest of the entry as it is. The entry has to come from
// Unshare, as it does in AddPlacement. Setting a matrix or transform also sets its flag, since a
// CPlaceObject2 ignores unflagged ones when it is compared.
void Modify(CPlaceObject* entry, const CPlaceObject* p) {
  if (p->HasMatrix()) {
    entry->SetMatrix(p->GetMatrix());
    if (auto* e2 = DYNAMIC_DOWNCAST(CPlaceObject2, entry)) e2->SetHasMatrix(true);
  }
  if (p->HasCxform()) {
    entry->SetCxform(p->GetCxform());
    if (auto* e2 = DYNAMIC_DOWNCAST(CPlaceObject2, entry)) e2->SetHasCxform(true);
  }
  // A move of a morph shape carries its new ratio, 0 when it goes back to
  // the start shape.
  const auto* p2 = DYNAMIC_DOWNCAST(CPlaceObject2, p);
  auto* e2 = DYNAMIC_DOWNCAST(CPlaceObject2, entry);
  if (p2 && e2 && p2->HasRatio()) e2->SetRatio(p2->GetRatio());
  // A move that gives a filter list replaces the filters shown (an empty
  // list takes them off); one without keeps them, and keeps the blend mode,
  // which only a new placement of the character sets.
  if (p2 && e2 && (!p2->IsMove() || !p2->GetFilterRecords().empty())) e2->SetFilterRecords(p2->GetFilterRecords());
  if (p2 && e2 && !p2->IsMove()) e2->SetBlendMode(p2->GetBlendMode());
}
}  // namespace

namespace {
// Index of the first entry whose depth is not less than `depth`, or the list's size if there is
// none. It is a binary search and needs the depth order AddPlacement keeps. For depths 1, 3, 3, 7,
// asking for 3 gives 1, for 4 gives 3 and for 9 gives 4.
size_t FirstAtOrBelow(const std::vector<CFrame::Entry>& list, WORD depth) {
  return size_t(std::lower_bound(list.begin(), list.end(), depth,
                                 [](const CFrame::Entry& e, WORD d) { return e->GetDepth() < d; }) -
                list.begin());
}
}  // namespace

// One more than the entries from that depth on: for depths 1, 3, 3, 7 and depth 3 it is 4 - 1 + 1
// = 4, and past the last entry it is 1.
size_t CFrame::CountFrom(WORD depth) const { return m_displayList.size() - FirstAtOrBelow(m_displayList, depth) + 1; }

int CFrame::AddPlacement(const CPlaceObject* p) {
  // The list is in depth order: start at the first entry of that depth.
  for (size_t i = FirstAtOrBelow(m_displayList, p->GetDepth()); i < m_displayList.size(); ++i) {
    const CPlaceObject* entry = m_displayList[i].get();
    if (entry->GetDepth() == p->GetDepth()) {
      // A placement without a character changes the first entry at its depth. If the depth is
      // empty, it is added below as it stands.
      if (!p->HasCharacter()) {
        Modify(Unshare(i), p);
        return int(i);
      }
      // The entry is taken over when the tag is a move, when it has no character yet, or when it
      // already shows the same one; its index stays the same.
      if (p->IsMove() || !entry->HasCharacter() || entry->GetCharacterId() == p->GetCharacterId()) {
        CPlaceObject* own = Unshare(i);
        own->SetCharacterId(p->GetCharacterId());
        if (auto* e2 = DYNAMIC_DOWNCAST(CPlaceObject2, own)) e2->SetHasCharacter(true);
        Modify(own, p);
        return int(i);
      }
      // A different character placed without a move leaves this entry alone and ends up behind it:
      // character 9 placed at depth 5, where 8 stands, gives two entries of depth 5.
      continue;
    }
    if (entry->GetDepth() > p->GetDepth()) {
      // Inserted before the first deeper entry, which keeps the list sorted for the binary search.
      // The list gets a clone, so the caller keeps `p`.
      m_displayList.insert(m_displayList.begin() + LONG(i), Entry(static_cast<CPlaceObject*>(p->Clone(this))));
      return int(i);
    }
  }
  // Nothing deeper exists, so the end of the list is the right place.
  m_displayList.emplace_back(static_cast<CPlaceObject*>(p->Clone(this)));
  return int(m_displayList.size()) - 1;
}

bool CFrame::RemoveDepth(WORD depth) {
  for (auto it = m_displayList.begin() + LONG(FirstAtOrBelow(m_displayList, depth)); it != m_displayList.end(); ++it) {
    // Of several entries at one depth the first is removed, and the others stay. Erasing drops
    // this frame's hold on the entry; frames sharing it still show it.
    if ((*it)->GetDepth() == depth) {
      m_displayList.erase(it);
      return true;
    }
  }
  return false;
}

// Entries shared with other frames change for all of them: a renumbered
// character keeps its placements wherever they are.
bool CFrame::ReplaceCharacterId(WORD oldId, WORD newId) {
  bool any = false;
  for (Entry& p : m_displayList) {
    if (p->GetCharacterId() == oldId) {
      p->SetCharacterId(newId);
      any = true;
    }
  }
  return any;
}

void CFrame::AddInitActions(LONG spriteId, const CActionRecords& actions) {
  // The order in which sprites first appear is kept apart from the map. Actions for sprites 7, 3
  // and 7 again give the order 7, 3, with both lists of 7 joined. The test has to come before the
  // [] below, which creates the entry.
  if (!m_initActions.count(spriteId)) m_initOrder.push_back(spriteId);
  CActionRecords& list = m_initActions[spriteId];
  list.insert(list.end(), actions.begin(), actions.end());
}

void CFrame::CopyFrom(const CChild* other) {
  const CFrame* f = DYNAMIC_DOWNCAST(CFrame, other);
  if (!f || f == this) return;
  Clear();
  m_nFrame = f->m_nFrame;
  // Copies the pointers, not the placements: both frames now share each entry until Unshare
  // separates one.
  m_displayList = f->m_displayList;
  m_actions = f->m_actions;
  m_initActions = f->m_initActions;
  m_initOrder = f->m_initOrder;
  m_actionTagStarts = f->m_actionTagStarts;
  m_firstActionAfterPlacements = f->m_firstActionAfterPlacements;
}

bool CFrame::IsEqual(const CChild* other) const {
  const CFrame* f = DYNAMIC_DOWNCAST(CFrame, other);
  if (!f || f->m_nFrame != m_nFrame || f->m_displayList.size() != m_displayList.size()) return false;
  for (size_t i = 0; i < m_displayList.size(); ++i)
    if (m_displayList[i] != f->m_displayList[i] && !m_displayList[i]->IsEqual(f->m_displayList[i].get())) return false;
  return f->m_actions == m_actions;
}
