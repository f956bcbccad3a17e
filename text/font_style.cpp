/*
 * Copies, compares and archives the styles carried by runs of text. The face sits in a fixed array
 * that is zero-filled before a new name goes in, so it stays terminated. Each run kind archives
 * its length first and its content after it. Storing and loading are two branches of one
 * Serialize, so both must keep the same fields in the same order.
 */
#include "text/font_style.h"

#include <algorithm>
#include <cstring>

#include "platform/archive.h"
#include "platform/resources.h"

namespace {

// Names of the render modes 0 to 5.
constexpr UINT kIdFontTypeNames[6] = {1827, 1822, 1825, 1826, 1824, 1821};

}  // namespace

bool IsPixelFontType(int mode) { return mode == 2 || mode == 3; }
bool IsAlignedFontType(int mode) { return mode != 0 && mode != 4; }
bool IsFlashTypeFontType(int mode) { return mode == 4 || mode == 5; }

CString GetFontTypeName(int mode) { return mode >= 0 && mode < 6 ? LoadString(kIdFontTypeNames[mode]) : CString(); }

// ---- CFontStyleCore ---------------------------------------------------------------------------

CFontStyleCore::CFontStyleCore() { std::fill(std::begin(faceName), std::end(faceName), u'\0'); }

CFontStyleCore::CFontStyleCore(const CFontStyleCore& o)
    : fontType(o.fontType), size(o.size), bold(o.bold), italic(o.italic) {
  std::copy(std::begin(o.faceName), std::end(o.faceName), faceName);
}

CFontStyleCore& CFontStyleCore::operator=(const CFontStyleCore& o) {
  if (this == &o) return *this;
  std::copy(std::begin(o.faceName), std::end(o.faceName), faceName);
  fontType = o.fontType;
  size = o.size;
  bold = o.bold;
  italic = o.italic;
  return *this;
}

CFontStyleCore::~CFontStyleCore() = default;

void CFontStyleCore::Destroy() {
  // The hook runs while the object is still whole, so an override can use its own members; the
  // object must come from new.
  OnRelease();
  delete this;
}

void CFontStyleCore::SetFaceName(const CString& face) {
  // At most 31 units are copied over the zeros, so the last unit stays zero and nothing of a
  // longer old name remains.
  std::fill(std::begin(faceName), std::end(faceName), u'\0');
  const int n = std::min(face.GetLength(), kFaceUnits - 1);
  for (int i = 0; i < n; ++i) faceName[i] = face[i];
}

bool CFontStyleCore::IsEqual(const CFontStyleCore& o) const {
  // The length that CFontStyle adds takes no part: runs of 3 and 8 characters in one style are
  // equal.
  return CString(faceName).CompareNoCase(CString(o.faceName)) == 0 && size == o.size && fontType == o.fontType &&
         bold == o.bold && italic == o.italic;
}

CString CFontStyleCore::ReadFaceLine(CArchive& ar) {
  CString face;
  for (;;) {
    char16_t unit = 0;
    ar >> unit;
    if (unit == u'\n') break;
    if (unit == u'\r') {
      ar >> unit;
      break;
    }
    face += unit;
    if (face.GetLength() == kFaceUnits - 1) {
      // A full name: its line end follows.
      ar >> unit;
      break;
    }
  }
  return face;
}

void CFontStyleCore::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    const CString face(faceName);
    for (int i = 0; i < face.GetLength(); ++i) ar << face[i];
    ar << char16_t(u'\n');
    ar << size << bold << italic << fontType;
    return;
  }
  SetFaceName(ReadFaceLine(ar));
  ar >> size >> bold >> italic >> fontType;
}

void CFontStyle::Serialize(CArchive& ar) {
  if (ar.IsStoring()) ar << length;
  else ar >> length;
  // Serialize is not virtual, so a call through a CFontStyleCore reference leaves the length out.
  CFontStyleCore::Serialize(ar);
}

void CKernStyle::Serialize(CArchive& ar) {
  if (ar.IsStoring()) ar << length << autoKern << spacing;
  else ar >> length >> autoKern >> spacing;
}

void CColorStyle::Serialize(CArchive& ar) {
  if (ar.IsStoring()) ar << length;
  else ar >> length;
  color.Serialize(ar);
}
