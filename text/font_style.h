// The style records of text runs: CFontStyleCore (face, size, bold, italic,
// render mode; also the shared content of library fonts), and the three run
// kinds of a text object, CFontStyle, CKernStyle and CColorStyle, each with
// the number of characters it covers. Plus the render modes (the default
// face is the system fonts').
#pragma once

#include "base/values/color.h"
#include "platform/cstring.h"
#include "platform/system_fonts.h"  // the default face
#include "platform/types.h"

class CArchive;
class CSwfFont;

// Render modes: 0 "Vector Font", 1 "Vector Font (pixel-aligned)", 2 "Pixel
// Font (sharp)", 3 "Pixel Font (smooth)", 4 "Flash Type", 5 "Flash Type
// (pixel-aligned)".
bool IsPixelFontType(int renderMode);      // 2, 3
bool IsAlignedFontType(int renderMode);    // every mode but 0 and 4
bool IsFlashTypeFontType(int renderMode);  // 4, 5
// The name the user interface shows for a render mode.
CString GetFontTypeName(int renderMode);

class CFontStyleCore {
 public:
  static constexpr int kFaceUnits = 32;  // at most 31 characters and a zero

  CFontStyleCore();
  CFontStyleCore(const CFontStyleCore& other);
  CFontStyleCore& operator=(const CFontStyleCore& other);
  virtual ~CFontStyleCore();

  // The shared-content registry's end of the style: the hook, then delete.
  virtual void Destroy();
  virtual void OnRelease() {}

  CString GetFaceName() const { return CString(faceName); }
  // Longer names are cut to 31 characters.
  void SetFaceName(const CString& face);
  // Faces equal ignoring case, and equal size, render mode, bold, italic.
  bool IsEqual(const CFontStyleCore& other) const;
  bool operator==(const CFontStyleCore& other) const { return IsEqual(other); }

  // The face as a line of text ("\n" after it), the size (32 bits), bold,
  // italic and the render mode (a byte each).
  void Serialize(CArchive& ar);
  // A face stored as a line: at most 31 characters up to its line end; a
  // carriage return before the line feed is taken too.
  static CString ReadFaceLine(CArchive& ar);

  char16_t faceName[kFaceUnits];
  BYTE fontType = 0;
  int size = 0;
  BYTE bold = 0;
  BYTE italic = 0;
};

class CFontStyle : public CFontStyleCore {
 public:
  CFontStyle() = default;
  explicit CFontStyle(const CFontStyleCore& core) : CFontStyleCore(core) {}

  int length = 0;
  CSwfFont* swfFont = nullptr;  // the text's SWF font of this style; not stored

  // The length (32 bits), then the style.
  void Serialize(CArchive& ar);
};

class CKernStyle {
 public:
  int length = 0;
  BYTE autoKern = 0;
  double spacing = 0.0;  // percent of the font size

  bool IsEqual(const CKernStyle& other) const { return autoKern == other.autoKern && spacing == other.spacing; }
  bool operator==(const CKernStyle& other) const { return IsEqual(other); }
  void Serialize(CArchive& ar);
};

class CColorStyle {
 public:
  CColorStyle() = default;
  CColorStyle(const CColorStyle& other) : length(other.length) { color.Copy(other.color); }
  CColorStyle& operator=(const CColorStyle& other) {
    length = other.length;
    color.Copy(other.color);
    return *this;
  }

  int length = 0;
  CColor color;

  bool IsEqual(const CColorStyle& other) const { return color.IsEqual(other.color); }
  bool operator==(const CColorStyle& other) const { return IsEqual(other); }
  void Serialize(CArchive& ar);
};
