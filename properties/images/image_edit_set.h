// The images that the image properties sheet edits, without the toolkit.
//
// For every image the set keeps the movie's bitmap (the target), a saved
// copy of it as it was when the sheet opened, a working copy with private
// pixels that the pages change, a backup of the target's source pixels and,
// when the image came with a shape filled by it, that bitmap fill with its
// starting pixel size and scale. Nothing reaches the movie while the sheet
// is open except through "Preview on stage"; Finish then brings every
// target back and, after OK with a change, records one undo entry and
// copies the working copies in.
#pragma once

#include <utility>
#include <vector>

#include "base/content/smart_handle.h"
#include "platform/cstring.h"

class CBitsJPEG;
class CBitsObj;
class CDorvoDoc;
class CDorvoObj;
class CFillBitmap;

// The compression menu's commands and the settings each stands for.
namespace image_compression {
inline constexpr unsigned kAsImported = 33668;
inline constexpr unsigned kAutomatic = 33678;
inline constexpr unsigned kAllow8Bit = 33942;
inline constexpr unsigned kAllow16Bit = 33941;
inline constexpr unsigned kSmallest = 33827;
inline constexpr unsigned kForce8Bit = 33637;
inline constexpr unsigned kForce16Bit = 33619;
inline constexpr unsigned kForce32Bit = 33628;
inline constexpr unsigned kForceJpeg = 33625;

struct Row {
  unsigned command;
  const char* text;
  long compression;
  int try8;   // -1 unchanged
  int try16;  // -1 unchanged
};
// The menu's rows, top to bottom (separators after the first and fifth).
const std::vector<Row>& Rows();
// The command of a bitmap's settings, the first row that matches; 0 when none does.
unsigned CommandOf(long compression, bool try8, bool try16);
// Sets the compression and its two tries; false for an unknown command.
bool Apply(CBitsJPEG& bits, unsigned command);
}  // namespace image_compression

// The values of the four image pages, read from and written to a bitmap.
struct SImagePageValues {
  // Appearance
  int brightness = 0, contrast = 0, midtone = 0, hue = 0, saturation = 0, lightness = 0;
  // Effects
  int effect = 0, effectBlend = 100;
  // Crop
  int cropLeft = 0, cropTop = 0, cropRight = 0, cropBottom = 0;
  // Export
  int preload = 4;
  bool tiled = false, smoothing = false, ignoreOverrides = false, useTransparent = false;
  unsigned compressionCommand = 0;
  int quality = 100, resolution = 100, tolerance = 0;
  unsigned long transparentColour = 0;  // red in the low byte

  void Read(const CBitsJPEG& bits);
  // Each group is written only when it differs from the bitmap; true when
  // anything was written. The crop is written only when valid for `bits`.
  bool WriteAppearance(CBitsJPEG& bits) const;
  bool WriteEffects(CBitsJPEG& bits) const;
  bool WriteCrop(CBitsJPEG& bits) const;
  bool WriteExport(CBitsJPEG& bits) const;
  bool SameAppearance(const CBitsJPEG& bits) const;
  bool SameEffects(const CBitsJPEG& bits) const;
  bool SameCrop(const CBitsJPEG& bits) const;
  bool SameExport(const CBitsJPEG& bits) const;
  // At least one source pixel is left in each direction.
  bool IsCropValid(const CBitsJPEG* bits) const;
};

// What the file dialog and typed names give: the image kind of a path
// (2 BMP, 3 GIF, 4 JPEG, 5 PNG), else `filterIndex`; a path without an
// extension gets the one of the filter index. False when no extension
// can be found.
bool ResolveImagePath(CString& path, int filterIndex, int& kind);

class CImageEditSet {
 public:
  explicit CImageEditSet(CDorvoDoc* doc);
  ~CImageEditSet();
  CImageEditSet(const CImageEditSet&) = delete;
  CImageEditSet& operator=(const CImageEditSet&) = delete;

  // Adds a bitmap of the movie; with a graphic whose first fill is a bitmap
  // fill, that fill keeps its size on the shape when the pixels change size.
  void AddImage(CDorvoObj* object, const CSmartHandle<CBitsJPEG>& target);
  int GetCount() const;
  CDorvoDoc* GetDocument() const { return m_doc; }

  // Null (or zeros) for an index outside the set.
  CBitsJPEG* GetEditBits(int index) const;
  CBitsJPEG* GetSavedBits(int index) const;
  CBitsJPEG* GetOriginalBits(int index) const;
  CFillBitmap* GetBitmapFill(int index) const;
  std::pair<double, double> GetStartSize(int index) const;
  std::pair<double, double> GetFillScale(int index) const;

  bool IsModified() const { return m_modified; }
  bool IsLive() const { return m_live; }
  // "Preview on stage": the targets take the working copies (on) or the
  // saved copies (off) at once.
  void SetLive(bool live);
  // After any change of a working copy: modified, and with the live
  // preview the targets follow.
  void OnImageChanged();
  // A change that shows in no picture (the linkage).
  void MarkModified() { m_modified = true; }
  // Every working copy takes the pixels of an image file. False (nothing
  // changed) when it cannot be read; a path equal to the first image's file
  // name does nothing and succeeds.
  bool SetSourceFile(CString path, int filterIndex);
  // Reloads every working copy from its file; false when the last image's
  // file cannot be read.
  bool Reload();
  // The settings of every working copy back to their defaults; false
  // without working copies.
  bool Reset();
  // Every working copy's settings baked into its pixels (quality kept).
  bool UpdateOriginal();
  // The opener's end: every target back as it was; after OK with a change,
  // one undo entry "Image properties changed" and the working copies that
  // differ copied in. True when anything was copied.
  bool Finish(bool ok);

 private:
  struct SImage;
  const SImage* At(int index) const;
  void RescaleFill(const SImage& image) const;
  void CopyIntoTargets(bool working);

  CDorvoDoc* m_doc;
  std::vector<SImage> m_images;
  bool m_modified = false;
  bool m_live = false;
};
