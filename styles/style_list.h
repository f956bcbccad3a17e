// What the fill style array and the line style array share: a list of owned
// styles that edges select by 1-based number, de-duplicated on insertion,
// with the same SWF count form and the same archive form. Only the two
// arrays include this header; T is CFillStyle or CLineStyle.
#pragma once

#include <algorithm>
#include <vector>

#include "base/content/content_archive.h"
#include "base/content/object_stream.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "styles/shape_style_host.h"
#include "swf/format/swf_archive.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"

namespace style_list {

template <class T>
T* At(const std::vector<T*>& styles, int index) {
  return index >= 0 && size_t(index) < styles.size() ? styles[size_t(index)] : nullptr;
}

// 1-based number of the first style equal to the given one, 0 when none.
template <class T>
int Find(const std::vector<T*>& styles, const T* style) {
  for (size_t i = 0; i < styles.size(); ++i)
    if (styles[i] && styles[i]->IsEqual(style)) return int(i) + 1;
  return 0;
}

// Takes the style; an equal one already listed is used instead (and the
// given style deleted) unless noReuse. Returns its number, 0 for null.
template <class T>
int Add(CChild* array, std::vector<T*>& styles, T* style, bool noReuse) {
  if (!style) return 0;
  if (!noReuse) {
    if (const int found = Find(styles, style)) {
      if (styles[size_t(found - 1)] != style) delete style;
      return found;
    }
  }
  style->SetParent(array);
  styles.push_back(style);
  return int(styles.size());
}

// Empties the slot at a 0-based index and hands its style over; throws the
// invalid-argument exception for an index outside the list.
template <class T>
T* Take(std::vector<T*>& styles, int index) {
  if (index < 0 || size_t(index) >= styles.size()) AfxThrowInvalidArgException();
  T* style = styles[size_t(index)];
  styles[size_t(index)] = nullptr;
  return style;
}

// Appends clones of the other list's styles (empty slots are skipped).
template <class T>
void AppendClones(CChild* array, std::vector<T*>& styles, const std::vector<T*>& from) {
  for (const T* style : from) {
    if (!style) continue;
    if (T* copy = DYNAMIC_DOWNCAST(T, style->Clone(array))) {
      copy->SetParent(array);
      styles.push_back(copy);
    }
  }
}

template <class T>
bool Equal(const std::vector<T*>& a, const std::vector<T*>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    if (!a[i] || !b[i] || a[i]->IsDifferent(b[i])) return false;
  }
  return true;
}

// Blends each style between its counterparts; a list shorter than the
// shorter source is first copied from `from` (copyFrom), which counts as a
// failure. True when the sources had the same length and the last blend
// succeeded.
template <class T, class CopyFrom>
bool Interpolate(std::vector<T*>& styles, const std::vector<T*>& from, const std::vector<T*>& to, double t,
                 CopyFrom copyFrom) {
  const size_t n = std::min(from.size(), to.size());
  bool result = from.size() == to.size();
  if (styles.size() < n) {
    copyFrom();
    result = false;
  }
  for (size_t i = 0; i < n; ++i) {
    T* mine = i < styles.size() ? styles[i] : nullptr;
    const T* a = from[i];
    const T* b = to[i];
    result = mine && a && b ? mine->Interpolate(a, b, t) : false;
  }
  return result;
}

// ---------------------------------------------------------------- SWF

// DefineShape has no extended style count; the other shape tags do.
inline bool ExtendedCountAllowed(const CChild* array) {
  IShapeStyleHost* host = FindShapeStyleHost(array);
  return !(host && host->GetShapeTagCode() == SwfTag::kDefineShape);
}

// The style count of a FILLSTYLEARRAY or LINESTYLEARRAY: UI8, or 0xFF and a
// UI16 where the extended count is allowed. Returns how many styles follow.
inline int WriteCount(CSwf& writer, int count, bool extendedAllowed) {
  if (count < 255) {
    writer.WriteU8(DWORD(count));
    return count;
  }
  writer.WriteU8(0xFF);
  if (!extendedAllowed) return 255;
  count = std::min(count, 0xFFFF);
  writer.WriteU16(DWORD(count));
  return count;
}

template <class T>
void WriteToSwf(CSwf& writer, const CChild* array, const std::vector<T*>& styles) {
  const int n = WriteCount(writer, int(styles.size()), ExtendedCountAllowed(array));
  for (int i = 0; i < n; ++i)
    if (styles[size_t(i)]) styles[size_t(i)]->WriteToSwf(writer);
}

// Start styles with their end counterparts; the end list must be at least as
// long (else the invalid-argument exception).
template <class T>
void WriteToSwfMorph(CSwf& writer, const std::vector<T*>& styles, const std::vector<T*>* end) {
  if (!end || end->size() < styles.size()) AfxThrowInvalidArgException();
  const int n = WriteCount(writer, int(styles.size()), true);
  for (int i = 0; i < n; ++i)
    if (styles[size_t(i)]) styles[size_t(i)]->WriteToSwfMorph(writer, (*end)[size_t(i)]);
}

// Appends the styles of a style array record; false when the data ends early
// or a style is not understood.
template <class T, class Array>
bool ReadFromSwf(CSwfArchive& ar, Array* array, std::vector<T*>& styles) {
  BYTE count8 = 0;
  if (!ar.ReadU8(count8)) return false;
  DWORD count = count8;
  IShapeStyleHost* host = FindShapeStyleHost(array);
  if (count == 0xFF && host && host->GetShapeTagCode() != SwfTag::kDefineShape) {
    WORD extended = 0;
    if (!ar.ReadU16(extended)) return false;
    count = extended;
  }
  for (DWORD i = 0; i < count; ++i) {
    T* style = T::CreateFromSwf(ar, array);
    if (!style) return false;
    styles.push_back(style);
  }
  return true;
}

// ---------------------------------------------------------------- archive

// The array's own part of its archive form, after the CChild part: schema
// byte, then the styles as a counted list of objects. Loading appends.
template <class T>
void Serialize(CArchive& ar, CChild* array, std::vector<T*>& styles, BYTE schema, int maxStyles) {
  if (ar.IsStoring()) {
    ar << schema;
    ar.MapObject(array);
    ar.WriteCount(styles.size());
    for (const T* style : styles) ar.WriteObject(style);
    return;
  }
  BYTE stored = 0;
  ar >> stored;
  CheckSchemaVersion(ar, stored, schema);
  ar.MapObject(array);
  // Each entry takes at least a two-byte tag.
  const DWORD_PTR count = ar.ReadCountFor(2);
  if (count > DWORD_PTR(maxStyles)) AfxThrowArchiveException(CArchiveException::genericException);
  for (DWORD_PTR i = 0; i < count; ++i) {
    T* style = ReadOwnedObject<T>(ar);
    if (style) style->SetParent(array);
    styles.push_back(style);
  }
}

}  // namespace style_list
