// The bitmap character of the movie as far as shapes need it: the shared
// pixel object (CBitsObj) with its source raster, the bitmap character
// (CBitsCore) with its image settings, and CBitsJPEG, the character that
// library images and bitmap fills hold through handles. The archive forms
// read here are the current ones; processing, encoding and the SWF bitmap
// tags belong to the imaging subsystem proper.
#pragma once

#include <memory>
#include <vector>

#include "base/content/smart_handle.h"
#include "platform/cstring.h"
#include "platform/types.h"
#include "swf/format/swf_tag.h"

class CArchive;
class CDorvoObj;
class CSwf;
class IStyleDocument;
struct SBitmapEncoding;
struct SDecodedImage;
struct SBitmapTag;

// A 32-bit raster: rows of pixels, top row first; each pixel a little-endian
// word 0xAARRGGBB (bytes blue, green, red, alpha), alpha not premultiplied.
class CPixels {
 public:
  // Raster sizes larger than this are refused when read.
  static constexpr LONG kMaxDimension = 32767;

  CPixels() = default;
  CPixels(LONG width, LONG height);
  virtual ~CPixels() = default;

  LONG GetWidth() const { return m_width; }
  LONG GetHeight() const { return m_height; }
  LONG GetSourceSize() const { return m_sourceSize; }
  LONG GetSourceBits() const { return m_sourceBits; }
  const CString& GetFormatText() const { return m_formatText; }
  void SetFormatText(const CString& text) { m_formatText = text; }
  const std::vector<DWORD>& GetPixelWords() const;
  // The pixel block itself: replaced, never changed, when the pixels change,
  // so a cache can tell its source is unchanged.
  const std::shared_ptr<const std::vector<DWORD>>& GetSharedPixels() const { return m_pixels; }
  // "640x480 JPEG 24 bpp Size: 48213 bytes"; empty without pixels.
  CString GetFullInfoText() const;
  // Its two parts: "640x480 JPEG 24 bpp" and "Size: 48213 bytes" (empty
  // without pixels).
  CString GetInfoText() const;
  CString GetSizeText() const;
  DWORD GetPixel(LONG x, LONG y) const;
  bool IsSamePixels(const CPixels& other) const;

  virtual void Clear();
  // Sizes and a copy of width x height words.
  virtual void SetPixelData(const DWORD* data, LONG width, LONG height);
  // An 8 x 8 pattern of the background colour with the lines of a GDI hatch
  // style in the line colour; false (and an empty raster) for other styles.
  virtual bool MakeHatchPattern(int hatchStyle, COLORREF lineColor, COLORREF backColor);

  // The raster's archive form inside its owner's; storeUncompressed keeps the
  // pixel words as they are instead of a zlib stream.
  void WriteArchive(CArchive& ar, bool storeUncompressed) const;
  virtual void ReadArchive(CArchive& ar);

 protected:
  LONG m_width = 0;
  LONG m_height = 0;
  LONG m_sourceSize = 0;
  LONG m_sourceBits = 0;
  CString m_formatText;
  // Shared between copies, replaced (never changed) when the pixels change.
  std::shared_ptr<const std::vector<DWORD>> m_pixels;
};

// The reductions of image quality and of image resolution, in percent,
// that the export settings of a scene and of the movie ask for.
struct SImageReductions {
  double sceneQuality = 0, sceneResolution = 0;
  double movieQuality = 0, movieResolution = 0;
};

// The movie model says which reductions apply to a bitmap that a movie
// object shows: those of the nearest scene holding the object and the
// movie's (the document's alone without an object). Without a resolver
// nothing is reduced.
using ImageReductionsResolver = SImageReductions (*)(CDorvoObj* owner, IStyleDocument* document);
void SetImageReductionsResolver(ImageReductionsResolver resolver);

// The shared pixel object: the source raster of an imported image, the file
// it came from and, for JPEG images, the imported JPEG bytes.
class CCanvas;

class CBitsObj : public CObject, public CPixels {
  DECLARE_SERIAL(CBitsObj)
 public:
  CBitsObj();
  ~CBitsObj() override;
  // Copy() takes another's contents; a copy made otherwise would not tell
  // the objects folded together that it changed.
  CBitsObj(const CBitsObj&) = delete;
  CBitsObj& operator=(const CBitsObj&) = delete;

  // Draws the pixels into the rectangle as DrawPixels does. A smoothed
  // drawing to less than half the size in either direction is made from a
  // scaled copy kept for that size, so that a thumbnail or preview painted
  // again is not averaged down from the full image every time; copies of
  // pixels since replaced are never drawn.
  bool Draw(CCanvas& dc, const CRect& rect, bool keepAspect, bool smooth) const;
  // Drops the scaled copies of this object, or of every live one (when
  // memory runs short).
  void ClearCache() const;
  static void ClearAllCaches();
  size_t GetScaledCopyCount() const { return m_scaled.size(); }

  void Serialize(CArchive& ar) override;
  // Called by the handle registry when the last counted handle goes.
  virtual void Delete() { delete this; }
  void Destroy() { Delete(); }

  const CString& GetFileName() const { return m_fileName; }
  void SetFileName(const CString& name) {
    m_fileName = name;
    FoldKeyChanged();
  }
  void SetSourceSize(LONG size) { m_sourceSize = size; }
  DWORD GetSourceId() const { return m_sourceId; }
  void SetSourceId(DWORD id) {
    m_sourceId = id;
    FoldKeyChanged();
  }
  bool IsFromJpeg() const { return m_fromJpeg != 0; }
  const std::vector<BYTE>& GetJpegBytes() const { return m_jpegBytes; }
  void SetJpegBytes(std::vector<BYTE> bytes) { m_jpegBytes = std::move(bytes); }

  void Clear() override;
  void SetPixelData(const DWORD* data, LONG width, LONG height) override;
  // Takes the pixels, format text, bits and (for a JPEG that can go into a
  // SWF file unchanged) the bytes of a decoded image file.
  void SetDecodedImage(SDecodedImage& image, const CString& fileName, LONG fileSize);
  // Keeps a JPEG stream and decodes it into the pixels (format text "JPEG",
  // the source size its length). Without `keep`, or for a stream that cannot
  // go into a SWF file as it is, the stream is not kept once decoded; a
  // stream that does not decode is kept and leaves the pixels empty. True
  // when it decoded.
  bool LoadJpegBytes(std::vector<BYTE> stream, bool keep);
  // The same, then the alpha plane (one byte a pixel) over the pixels.
  bool LoadJpegAndAlpha(std::vector<BYTE> stream, bool keep, const std::vector<BYTE>& alpha);
  // Each pixel's alpha becomes its byte of the plane (width x height bytes;
  // a plane of another size changes nothing).
  void SetAlphaPlane(const std::vector<BYTE>& alpha);
  // Rebuilds the pixels from a block of the first image formats: legacy
  // format 0 a JPEG stream (with an optional alpha plane), 3 a zlib block of
  // a colour table and padded index rows, 4 one of 15-bit rows, 5 one of
  // 32-bit pixels; false for any other format or a block that does not fit.
  bool LoadLegacyPixels(const std::vector<BYTE>& block, LONG width, LONG height, int format, int colourCount,
                        const std::vector<BYTE>& alpha);
  // The pixels a bitmap character of the first formats kept unpacked: with
  // `table` (red, green, blue, alpha entries) one index a pixel for format
  // 3, big-endian 15-bit values for 4, blue, green, red, alpha for 5.
  bool LoadUnpackedPixels(const std::vector<BYTE>& block, LONG width, LONG height, int format,
                          const std::vector<BYTE>& table);
  // The inflated body of a SWF lossless tag: format 3 a colour table
  // (`colourCount` entries of red, green, blue and, with alpha, alpha) and
  // index rows, 4 big-endian 15-bit rows, 5 alpha, red, green, blue pixels
  // (alpha ignored without `withAlpha`); rows padded to 4 bytes. Colours
  // stored multiplied by alpha come out straight. False (pixels left as
  // they were) when the body is short or the format unknown.
  bool LoadSwfLossless(const std::vector<BYTE>& raw, LONG width, LONG height, int format, int colourCount,
                       bool withAlpha);
  // The compression choice of archives older than version 8 (255 automatic).
  BYTE GetLegacyCompression() const { return m_legacyCompression; }
  // A JPEG file whose bytes cannot go into a SWF file as they are (a
  // progressive or CMYK one) will be compressed again: says so once, in a
  // warning the user can turn off.
  void WarnJpegRecompression() const;
  // Same file name, same kind of source id, same pixels and JPEG bytes.
  bool IsSame(const CBitsObj& other) const;
  // The pixel object characters of these pixels share: the latest one
  // already taking part that IsSame, else this one, which takes part from
  // now on (until it is deleted). One image imported, pasted or read from
  // a SWF file twice is held once.
  CSmartHandle<CBitsObj> FindIdentical();
  // The pixels, file name, source id and JPEG bytes of another object.
  void Copy(const CBitsObj& other);

 private:
  // The file name or source id changed: FindIdentical looks an object up by
  // them.
  void FoldKeyChanged();

  CString m_fileName;
  DWORD m_sourceId = 0;
  DWORD m_fromJpeg = 0;
  std::vector<BYTE> m_jpegBytes;
  BYTE m_legacyCompression = 255;
  // A scaled copy: made from that pixel block at that size.
  struct SScaled {
    std::shared_ptr<const std::vector<DWORD>> source;
    LONG sourceWidth = 0, sourceHeight = 0, width = 0, height = 0;
    std::vector<DWORD> pixels;
  };
  mutable std::vector<SScaled> m_scaled;

  // How raw pixel bytes of the first formats lie: a colour table in front,
  // rows padded to 4 bytes, 15-bit values little-endian, 32-bit pixels as
  // alpha, red, green, blue (else blue, green, red, alpha).
  struct SRawPixels {
    size_t tableBytes = 0, entrySize = 4, entries = 0;
    bool padded = false, littleEndian = false, argb = false, opaque = false;
  };
  bool SetRawPixels(const std::vector<BYTE>& raw, LONG width, LONG height, int format, const SRawPixels& layout);
  // The forms older than version 8.
  void ReadLegacy(CArchive& ar, BYTE schema);
};

class CBitsCore : public CCharacter {
  DECLARE_SERIAL(CBitsCore)
 public:
  CBitsCore();
  explicit CBitsCore(IStyleDocument* document, WORD tagCode = 0);
  ~CBitsCore() override;

  void Serialize(CArchive& ar) override;
  // Any bitmap character: its image data and settings (CBitsCore::Copy).
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;
  void Copy(const CBitsCore& other);
  // The bitmap tag of the processed pixels (see EncodeBitmapTag); nothing
  // for a character without pixels.
  void WriteToSwf(CSwf& writer) const override;
  // The tag WriteToSwf writes; false when nothing can be written.
  bool EncodeTag(SBitmapTag& tag, CDorvoObj* owner = nullptr) const;

  IStyleDocument* GetDocument() const { return m_pDocument; }
  // Sets the owning document when a non-null, different one is given.
  void SetDocument(IStyleDocument* document);

  // The source pixel object: resolves only when source pixels exist.
  CSmartHandle<CBitsObj> GetBits() const { return m_bits; }
  void SetBits(const CSmartHandle<CBitsObj>& bits);
  LONG GetWidth() const;
  LONG GetHeight() const;
  CString GetFileName() const;
  // Size of the image as it is exported: the source cropped and scaled by
  // the effective resolution.
  LONG GetEncodedWidth(CDorvoObj* owner = nullptr) const;
  LONG GetEncodedHeight(CDorvoObj* owner = nullptr) const;

  // The export resolution and the JPEG quality after the reductions of the
  // scene and of the movie that show the bitmap through `owner` (a movie
  // object; null: the character's own owner, else its document), unless the
  // image ignores them. As imported (compression 254) both are 100.
  int GetEffectiveResolution(CDorvoObj* owner = nullptr) const;
  int GetEffectiveQuality(CDorvoObj* owner = nullptr) const;

  // 0x40 tiled, 0x41 clipped; plus 2 without smoothing.
  BYTE GetSwfFillType() const;
  bool IsSameFill(const CBitsCore& other) const;
  bool IsTiled() const { return m_tiled != 0; }
  bool IsSmoothed() const { return m_smoothing != 0; }
  void SetTiled(BYTE tiled);
  void SetSmoothing(BYTE smoothing);
  int GetQuality() const { return m_quality; }
  void SetQuality(int quality);
  int GetResolutionPercent() const { return m_resolution; }
  void SetResolutionPercent(int resolution);
  void SetCrop(LONG left, LONG top, LONG right, LONG bottom);
  LONG GetCropLeft() const { return m_crop[0]; }
  LONG GetCropTop() const { return m_crop[1]; }
  LONG GetCropRight() const { return m_crop[2]; }
  LONG GetCropBottom() const { return m_crop[3]; }
  void SetCropLeft(LONG v) { SetCrop(v, m_crop[1], m_crop[2], m_crop[3]); }
  void SetCropTop(LONG v) { SetCrop(m_crop[0], v, m_crop[2], m_crop[3]); }
  void SetCropRight(LONG v) { SetCrop(m_crop[0], m_crop[1], v, m_crop[3]); }
  void SetCropBottom(LONG v) { SetCrop(m_crop[0], m_crop[1], m_crop[2], v); }

  // Colour adjustments in percent (hue in degrees) and the 3x3 effect
  // (0 none, 1..9 the effect table) with its blend in percent.
  LONG GetBrightness() const { return m_brightness; }
  LONG GetContrast() const { return m_contrast; }
  LONG GetMidtone() const { return m_midtone; }
  LONG GetHue() const { return m_hue; }
  LONG GetSaturation() const { return m_saturation; }
  LONG GetLightness() const { return m_lightness; }
  LONG GetEffect() const { return m_effect; }
  LONG GetEffectBlend() const { return m_effectBlend; }
  void SetBrightness(LONG v) { SetSetting(m_brightness, v); }
  void SetContrast(LONG v) { SetSetting(m_contrast, v); }
  void SetMidtone(LONG v) { SetSetting(m_midtone, v); }
  void SetHue(LONG v) { SetSetting(m_hue, v); }
  void SetSaturation(LONG v) { SetSetting(m_saturation, v); }
  void SetLightness(LONG v) { SetSetting(m_lightness, v); }
  void SetEffect(LONG v) { SetSetting(m_effect, v); }
  void SetEffectBlend(LONG v) { SetSetting(m_effectBlend, v); }

  // 255 automatic, 254 as imported (no processing), 0 JPEG, 3 colour-mapped,
  // 4 15-bit, 5 32-bit lossless.
  LONG GetCompression() const { return m_compression; }
  void SetCompression(LONG compression) { SetSetting(m_compression, compression); }
  bool GetTry8Bit() const { return m_try8Bit != 0; }
  bool GetTry16Bit() const { return m_try16Bit != 0; }
  void SetTry8Bit(bool on);
  void SetTry16Bit(bool on);
  bool GetIgnoreQualityOverrides() const { return m_ignoreOverrides != 0; }
  void SetIgnoreQualityOverrides(bool on);

  // The key colour: a word of blue, green, red and 255 - tolerance.
  bool GetUseTransparentColor() const { return m_useTransparentColor != 0; }
  void SetUseTransparentColor(bool on);
  DWORD GetTransparentColor() const { return m_transparentColor; }
  void SetTransparentColor(DWORD word);
  // Red in the low byte, as colour buttons hold it.
  COLORREF GetTransparentCOLORREF() const;
  int GetTolerance() const { return 255 - int(m_transparentColor >> 24); }
  // The tolerance is clamped to 0..255.
  void SetTransparentColorAndTolerance(COLORREF colour, int tolerance);

  // Adjustments, crop, resolution, effect, key colour, smoothing, tiling
  // and quality back to their defaults; compression, its two tries and the
  // ignore-overrides flag stay.
  void ResetSettings();
  // Any setting that changes the pixels (crop and resolution included).
  bool HasProcessing() const;
  // The source pixels cropped, scaled by the resolution, then the effect,
  // the colour adjustments and the key colour; as imported (compression
  // 254) the source itself. Empty and 0 x 0 without pixels.
  // The resolution is the effective one for `owner` (see
  // GetEffectiveResolution).
  void GetProcessedPixels(std::vector<DWORD>& pixels, LONG& width, LONG& height, CDorvoObj* owner = nullptr) const;
  // The small preview: the processed pixels resampled to width x height
  // (with `fit`, to the largest size of the source's shape inside it),
  // kept for sizes up to 100 x 100 until a setting or the pixels change, so
  // that thumbnails are not made again at every paint. True when a new
  // preview was made; a larger request is left to the caller (false).
  bool UpdatePreview(LONG width, LONG height, bool fit) const;
  const std::vector<DWORD>& GetPreview(LONG& width, LONG& height) const;
  // The pixels a drawing into a width x height box shows, at the size
  // drawn (the box, or the source's shape fitted in it with `keepAspect`):
  // the processed pixels from the kept preview when it is large enough,
  // and, while the image is encoded as a JPEG made here, with that JPEG's
  // artefacts at the image's quality; without `processed` the source
  // pixels. False when there is nothing to draw.
  bool GetDrawnPixels(LONG boxWidth, LONG boxHeight, bool keepAspect, bool processed, std::vector<DWORD>& pixels,
                      LONG& width, LONG& height) const;
  // Draws the image into the rectangle as GetDrawnPixels makes it (tiled
  // images as a tiled preview); without `processed` the pixel object draws
  // its source pixels.
  bool DrawEx(CCanvas& dc, const CRect& rect, bool keepAspect, bool processed) const;
  bool Draw(CCanvas& dc, const CRect& rect, bool keepAspect) const { return DrawEx(dc, rect, keepAspect, true); }
  // Grows whenever the encoded state and the preview are dropped: a window
  // that keeps a picture of the image knows when to make it again.
  unsigned GetChangeCount() const { return m_changeCount; }

  // The processed pixels become the private source pixels; the settings are
  // reset, the quality and the ignore-overrides flag kept. The scene's and
  // the movie's resolution reductions are baked in even when the image
  // ignores them at export.
  void BakeSettings(CDorvoObj* owner = nullptr);
  // "640x480 JPEG 24 bpp Size: 48213 bytes" of the source; empty without one.
  CString GetImportedInfoText() const;
  // The same of the image as it is exported, with the tag's share of the
  // raw size ("... Size: 1234 bytes  5.2%"); empty when nothing is exported.
  CString GetFullInfoText() const;

  // Drops the encoded data; the next export encodes again (or finds the
  // encoding in the shared cache).
  void InvalidateCache();
  // The SWF encoding of the processed pixels, made on first use and kept
  // until a setting or the pixels change; null when nothing can be encoded.
  // Characters of the same pixels and settings share one encoding.
  // The encoding is that of the effective quality and resolution for
  // `owner` (see GetEffectiveResolution).
  std::shared_ptr<const SBitmapEncoding> GetEncoding(CDorvoObj* owner = nullptr) const;
  // The parts of that encoding, encoding first when needed: its kind (255
  // when nothing can be encoded), whether it carries alpha, the bytes of
  // its data (the JPEG stream or zlib body and the alpha plane), the SWF
  // overhead of its tag (header included) and the two together, the bytes
  // the image adds to an exported file.
  int GetEncodedFormat(CDorvoObj* owner = nullptr) const;
  bool GetEncodedHasAlpha(CDorvoObj* owner = nullptr) const;
  size_t GetEncodedDataSize(CDorvoObj* owner = nullptr) const;
  size_t GetTagHeaderSize(CDorvoObj* owner = nullptr) const;
  size_t GetExportSize(CDorvoObj* owner = nullptr) const;
  // "Size: 1234 bytes  5.2%" of the exported image (compact: "Size: 1.2
  // KB"); empty when nothing is exported.
  CString GetEncodedInfoText(CDorvoObj* owner = nullptr, bool compact = false) const;
  // How many encodings were made (not found in a cache) in this process.
  static size_t GetEncodeCount();
  // Empties the shared cache of encodings.
  static void FlushStaticCache();
  // Drops the shared cache's encodings of one pixel object: its pixels
  // changed or it goes. Both do nothing once the cache itself is gone (the
  // process is ending).
  static void ForgetPixels(const CBitsObj* bits);
  bool GetInvert() const { return m_invert != 0; }
  void SetInvert(bool on) { SetSetting(m_invert, BYTE(on ? 1 : 0)); }
  // Colours kept (1..256; 0 all) and bits per channel (1..7; 8 all).
  LONG GetColourCount() const { return m_colourCount; }
  void SetColourCount(LONG count) { SetSetting(m_colourCount, count); }
  LONG GetBitsPerChannel() const { return m_bitsPerChannel; }
  void SetBitsPerChannel(LONG bits) { SetSetting(m_bitsPerChannel, bits); }
  // Reads a bitmap definition tag of an imported SWF file (DefineBits with
  // the file's JPEGTables, DefineBitsJPEG2 and 3, DefineBitsLossless and
  // 2) into a new pixel object named after the file; false only when the
  // character id cannot be read.
  bool ReadFromSwf(CSwfArchive& ar) override;
  // The tag's body after the id; true when the pixels were decoded.
  bool ReadBitmapBody(CSwfArchive& ar);
  // The pixels become an 8 x 8 hatch pattern (see CPixels::MakeHatchPattern).
  bool MakeHatchPattern(int hatchStyle, COLORREF lineColor, COLORREF backColor);

  // The pixel object to change: a private copy when it is shared.
  CBitsObj* GetBitsForWrite();
  // The pixel object is replaced by an identical one already loaded, when
  // there is one (CBitsObj::FindIdentical).
  void ShareIdenticalBits();

 protected:
  void StoreQuality(LONG quality) { m_quality = quality; }
  void SetIgnoreOverrides(LONG ignore) { m_ignoreOverrides = ignore; }
  template <class T, class V>
  void SetSetting(T& field, V value) {
    if (field == T(value)) return;
    InvalidateCache();
    field = T(value);
  }

 private:
  // The stored forms of older versions.
  void ReadPixelPart(CArchive& ar);
  void ReadTransparentColour(CArchive& ar, BYTE schema);
  void ReadSettings(CArchive& ar, BYTE schema);
  void SkipEncodedData(CArchive& ar, BYTE schema);
  void ReadEarlySettings(CArchive& ar, BYTE schema);
  void ReadOwnPixels(CArchive& ar, BYTE schema);

  // The settings an encoding depends on, for the shared cache.
  std::vector<LONG> GetEncodingKey(int resolution, int quality) const;
  std::shared_ptr<const SBitmapEncoding> Encode(int resolution, int quality) const;
  // The reductions that apply through `owner` (none when the image ignores
  // them).
  SImageReductions GetReductions(CDorvoObj* owner) const;
  void GetProcessedPixelsAt(std::vector<DWORD>& pixels, LONG& width, LONG& height, int resolution) const;

  IStyleDocument* m_pDocument = nullptr;
  CSmartHandle<CBitsObj> m_bits;
  mutable std::shared_ptr<const SBitmapEncoding> m_encoded;
  // The pixel block the kept encoding was made of: a pixel object changed
  // behind the character's back is encoded again.
  mutable std::weak_ptr<const std::vector<DWORD>> m_encodedSource;
  // The effective resolution and quality the kept encoding was made at: a
  // bitmap shown in a scene of other reductions is encoded for that scene.
  mutable int m_encodedResolution = 100, m_encodedQuality = 100;
  // The small preview and the pixel block it was made of.
  mutable std::vector<DWORD> m_preview;
  mutable LONG m_previewWidth = 0, m_previewHeight = 0;
  mutable std::weak_ptr<const std::vector<DWORD>> m_previewSource;
  unsigned m_changeCount = 0;
  BYTE m_useTransparentColor = 0;
  DWORD m_transparentColor = 0xFF000000u;  // blue, green, red, 255 - tolerance
  LONG m_contrast = 0;
  LONG m_brightness = 0;
  LONG m_midtone = 0;
  BYTE m_invert = 0;
  LONG m_hue = 0;
  LONG m_lightness = 0;
  LONG m_saturation = 0;
  LONG m_effect = 0;
  LONG m_effectBlend = 100;
  LONG m_colourCount = 0;
  LONG m_bitsPerChannel = 8;
  LONG m_crop[4] = {0, 0, 0, 0};  // left, top, right, bottom
  LONG m_resolution = 100;
  BYTE m_try8Bit = 0;
  BYTE m_try16Bit = 0;
  LONG m_compression = 255;
  BYTE m_smoothing = 0;
  BYTE m_tiled = 0;
  LONG m_quality = 100;
  LONG m_ignoreOverrides = 0;
  BYTE m_spareFlag = 0;
  CString m_spareText;
};

class CBitsJPEG : public CBitsCore {
  DECLARE_SERIAL(CBitsJPEG)
 public:
  CBitsJPEG() = default;
  explicit CBitsJPEG(IStyleDocument* document, WORD tagCode = 0) : CBitsCore(document, tagCode) {}
  // A new bitmap of `document` holding `pixels` (which it takes).
  static CSmartHandle<CBitsJPEG> Holding(CBitsObj* pixels, IStyleDocument* document) {
    CSmartHandle<CBitsObj> pixelHandle;
    pixelHandle.SetPointer(pixels);
    CSmartHandle<CBitsJPEG> bits;
    bits.SetPointer(new CBitsJPEG(document));
    bits->SetBits(pixelHandle);
    return bits;
  }

  void Serialize(CArchive& ar) override;
  // Called by the handle registry when the last counted handle goes.
  virtual void Release() {
    OnRelease();
    delete this;
  }
  virtual void OnRelease() {}
  void Destroy() { Release(); }
};
