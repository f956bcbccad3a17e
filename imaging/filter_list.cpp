/*
 * Blends, stores, copies and compares bitmap filters and the lists that own them. The functions at
 * the top apply one eased fraction to numbers, colours and flags; list interpolation creates a
 * filter of the same class for each entry and lets it blend itself. Copies go through the archive:
 * a list or filter is stored into a memory file and loaded back, so a copy holds just what
 * Serialize carries. A list deletes its filters, so a pointer must sit in one list at a time.
 */
#include "imaging/filter_list.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/values/scalar.h"
#include "model/util/script_text.h"

#include "base/content/object_stream.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"

IMPLEMENT_SERIAL(CFilter, CObject, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CFilterList, CObject, VERSIONABLE_SCHEMA | 2)

double SFilterEasing::Fraction() const { return EasingValue(step, count, endInclusive, strength, easeIn, easeOut); }

int RoundFloatToInt(float f) {
  if (f >= 2147483648.0f) return 2147483647;
  // Written as a negated comparison so that NaN, which fails it, also ends here instead of
  // reaching an undefined conversion.
  if (!(f > -2147483648.0f)) return -2147483647 - 1;
  return int(std::floor(double(f) + 0.5));
}

int LerpInt(double t, int a, int b) { return ClampRound(a + (double(b) - a) * t); }

DWORD LerpColor(double t, DWORD a, DWORD b) {
  DWORD out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    // A fraction outside 0 to 1 could push a channel past a byte and into its neighbour, hence the
    // clamp. At 0.5, 0x10 and 0x20 give 0x18.
    const int v = std::clamp(LerpInt(t, int((a >> shift) & 0xFF), int((b >> shift) & 0xFF)), 0, 255);
    out |= DWORD(v) << shift;
  }
  return out;
}

double EaseInterpolate(double from, double to, const SFilterEasing& e) {
  const double m = e.Fraction();
  // Reversal swaps the ends, not the fraction: 0.25 between 10 and 20 gives 12.5 forward and 17.5
  // reversed.
  return e.reversed ? to + m * (from - to) : from + m * (to - from);
}

int EaseLerpInt(int a, int b, const SFilterEasing& e) {
  return e.reversed ? LerpInt(e.Fraction(), b, a) : LerpInt(e.Fraction(), a, b);
}

DWORD EaseLerpColor(DWORD a, DWORD b, const SFilterEasing& e) {
  return e.reversed ? LerpColor(e.Fraction(), b, a) : LerpColor(e.Fraction(), a, b);
}

bool EaseLerpBool(bool from, bool to, const SFilterEasing& e) { return EaseLerpInt(from ? 1 : 0, to ? 1 : 0, e) >= 1; }

CFilter::~CFilter() { CLoadFailObjs::Forget(this); }

void CFilter::Interpolate(const CFilter* from, const CFilter* to, const SFilterEasing& e) {
  if (!from) return;
  if (!to) to = from;
  m_kind = from->m_kind;
  m_expanded = EaseLerpBool(from->m_expanded, to->m_expanded, e);
  // Blending 0 to 1 gives the position with reversal applied. The preset name survives just at the
  // exact ends; a blend in between gets an empty one.
  const double x = EaseInterpolate(0, 1, e);
  m_presetName = x == 0 ? from->m_presetName : x == 1 ? to->m_presetName : CString();
}

void CFilter::Serialize(CArchive& ar) {
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema << m_kind << BYTE(m_expanded ? 1 : 0) << m_presetName;
    return;
  }
  BYTE version = ReadSchemaVersion(ar, kSchema);
  ar >> m_kind;
  // Version 1 ends after the kind id, so the flag and the name keep their present values.
  if (version > 1) {
    BYTE expanded = 0;
    ar >> expanded >> m_presetName;
    m_expanded = expanded != 0;
  }
}

void CFilter::WriteSwf(CSwf& writer) const { writer.WriteU8(m_kind); }

void CFilterListSource::WriteFilter(CSwf& writer, int index) const {
  if (const CFilter* f = m_list ? m_list->GetAt(index) : nullptr) f->WriteSwf(writer);
}

bool CFilter::IsEqual(const CFilter* other) const {
  if (other == this) return true;
  return other && other->m_kind == m_kind && other->m_presetName == m_presetName;
}

CFilterList::~CFilterList() {
  CLoadFailObjs::Forget(this);
  RemoveAll();
}

CFilterList* CFilterList::Interpolate(const CFilterList* to, const SFilterEasing& e) {
  if (!to) return this;
  auto* out = new CFilterList();
  for (int i = 0; i < GetCount(); ++i) {
    const CFilter* from = GetAt(i);
    // A null entry leaves no gap: later filters move up in the result.
    if (!from) continue;
    CObject* made = from->GetRuntimeClass()->CreateObject();
    auto* blend = dynamic_cast<CFilter*>(made);
    if (!blend) {
      delete made;
      continue;
    }
    blend->Interpolate(from, to->GetAt(i), e);
    out->Add(blend);
  }
  out->m_rowPath = to->m_rowPath;
  return out;
}

void CFilterList::RemoveAll() {
  std::vector<CFilter*> filters;
  filters.swap(m_filters);
  for (CFilter* f : filters) delete f;
}

void CFilterList::TakeAll(CFilterList& other) {
  for (CFilter* f : other.m_filters) m_filters.push_back(f);
  // Without this both lists would delete the same filters.
  other.m_filters.clear();
}

void CFilterList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(m_filters.size());
    for (const CFilter* f : m_filters) ar.WriteObject(f);
  } else {
    RemoveAll();
    DWORD_PTR n = ar.ReadCountFor(2);
    if (n > DWORD_PTR(kMaxFilters)) AfxThrowArchiveException(CArchiveException::badIndex);
    for (DWORD_PTR i = 0; i < n; ++i) {
      bool created = false;
      CObject* o = ar.ReadObject(RUNTIME_CLASS(CFilter), &created);
      // A filter belongs to one list: a back-reference would give it two
      // owners, so only filters made by this read are taken.
      if (o && created) m_filters.push_back(static_cast<CFilter*>(o));
    }
  }
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema;
    ar.MapObject(this);
    ar.WriteCount(m_rowPath.size());
    for (int v : m_rowPath) ar << LONG(v);
    return;
  }
  // The version byte follows the filters, so it governs just the row path, which version 1 lacks
  // and which then stays empty.
  BYTE version = ReadSchemaVersion(ar, kSchema);
  ar.MapObject(this);
  m_rowPath.clear();
  if (version >= 2) {
    DWORD_PTR n = ar.ReadCountFor(4);
    m_rowPath.reserve(size_t(n));
    for (DWORD_PTR i = 0; i < n; ++i) {
      LONG v = 0;
      ar >> v;
      m_rowPath.push_back(v);
    }
  }
}

bool IsSameFilterList(const CFilterListHandle& a, const CFilterListHandle& b) {
  if (a.GetIndex() == b.GetIndex()) return true;
  const CFilterList* la = a.GetPointer();
  const CFilterList* lb = b.GetPointer();
  if (!lb) return !la || la->IsEmpty();
  if (!la) return lb->IsEmpty();
  if (la->GetCount() != lb->GetCount()) return false;
  for (int i = 0; i < la->GetCount(); ++i) {
    const CFilter* fa = la->GetAt(i);
    const CFilter* fb = lb->GetAt(i);
    if (!fa && !fb) continue;
    if (!fa || !fb || !fa->IsEqual(fb)) return false;
  }
  return true;
}

void CopyFilterListHandle(CFilterListHandle& dst, const CFilterListHandle& src) {
  if (src.IsNull()) {
    dst.Reset();
    return;
  }
  if (dst.IsNull()) dst.SetPointer(new CFilterList());
  if (dst.GetIndex() == src.GetIndex()) return;
  CMemFile file;
  {
    CArchive out(&file, CArchive::store);
    src->Serialize(out);
    // Closing flushes the archive's buffer into the file, which must happen before the file is
    // read back.
    out.Close();
  }
  file.SeekToBegin();
  CArchive in(&file, CArchive::load);
  dst->Serialize(in);
  in.Close();
}

void AppendFilterListCopy(CFilterListHandle& dst, const CFilterListHandle& src) {
  if (dst.IsNull() && !src.IsNull()) dst.SetPointer(new CFilterList());
  if (src.IsNull()) return;
  // The temporary copy is complete before dst grows, so a list can be appended to itself. TakeAll
  // then empties it, leaving the filters with dst alone.
  CFilterListHandle copy;
  CopyFilterListHandle(copy, src);
  if (!copy.IsNull()) dst->TakeAll(*copy);
}

CFilter* CopyOfFilter(const CFilter& filter) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    // WriteObject stores the class along with the fields, so ReadObject can create the right
    // derived filter.
    ar.WriteObject(&filter);
    ar.Close();
  }
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  CObject* read = ar.ReadObject(RUNTIME_CLASS(CFilter));
  ar.Close();
  return static_cast<CFilter*>(read);
}

void AppendFilterCopies(const CFilterList& from, const std::vector<int>& order, CFilterList& to) {
  for (int i : order)
    if (const CFilter* f = from.GetAt(i)) to.Add(CopyOfFilter(*f));
}

CFilter* LoadFilterPreset(const CString& path) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return nullptr;
  CArchive ar(&file, CArchive::load);
  CString className;
  ar >> className;
  // Class names are short; anything else is not a preset.
  if (className.IsEmpty() || className.GetLength() > 64) return nullptr;
  const CRuntimeClass* cls = CRuntimeClass::FromName(className.ToUtf8().c_str());
  // The name may belong to any registered class; the cast below needs one derived from CFilter.
  if (!cls || !cls->IsDerivedFrom(RUNTIME_CLASS(CFilter))) return nullptr;
  std::unique_ptr<CFilter> filter(static_cast<CFilter*>(cls->CreateObject()));
  if (!filter) return nullptr;
  filter->Serialize(ar);
  // Set after Serialize, which would otherwise replace the path with the stored name.
  filter->SetPresetName(path);
  ar.Close();
  return filter.release();
}
