/*
 * Turns bitmap settings into page values and back, and carries the edits of several movie bitmaps
 * through private copies. AddImage takes the copies, the callers change the working ones and
 * report it with OnImageChanged, and CopyIntoTargets pushes either set of copies into the movie
 * for the live preview. RescaleFill follows each such copy, because a fill's scale depends on the
 * pixel size its bitmap has just taken. Finish first undoes whatever the preview left in the
 * targets, so that the comparison and the undo entry start from the state at opening.
 */
#include "properties/images/image_edit_set.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "base/values/matrix3.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "imaging/bits_core.h"
#include "imaging/bits_files.h"
#include "styles/fill_style.h"

// ---- compression menu ----------------------------------------------------------------------------

namespace image_compression {

// A new row needs a combination of compression and tries that no earlier row matches, or CommandOf
// will never return its command.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {kAsImported, "As imported", 254, -1, -1},
      {kAutomatic, "Automatically choose best method", 255, 0, 0},
      {kAllow8Bit, "Force 8 bpp if smaller", 255, 1, 0},
      {kAllow16Bit, "Force 16 bpp if smaller", 255, 0, 1},
      {kSmallest, "Smallest file size", 255, 1, 1},
      {kForce8Bit, "Force 8 bpp (GIF)", 3, 0, 0},
      {kForce16Bit, "Force 16 bpp (PNG)", 4, 0, 0},
      {kForce32Bit, "Force 32 bpp lossless (PNG)", 5, 0, 0},
      {kForceJpeg, "Force 24/32 bpp lossy (JPEG)", 0, 0, 0},
  };
  return rows;
}

// A row's -1 accepts either value of a try. For example (255, true, false) passes over the 254 row
// and the 255 row with 0, 0 and gives kAllow8Bit, while (3, true, false) finds no row, since the
// one for 3 wants both tries off, and gives 0.
unsigned CommandOf(long compression, bool try8, bool try16) {
  for (const Row& row : Rows())
    if (row.compression == compression && (row.try8 < 0 || (row.try8 != 0) == try8) &&
        (row.try16 < 0 || (row.try16 != 0) == try16))
      return row.command;
  return 0;
}

bool Apply(CBitsJPEG& bits, unsigned command) {
  for (const Row& row : Rows())
    if (row.command == command) {
      bits.SetCompression(row.compression);
      // With -1 the bitmap keeps its old try flag. CommandOf still finds the same row afterwards,
      // because -1 matches whatever flag was kept.
      if (row.try8 >= 0) bits.SetTry8Bit(row.try8 != 0);
      if (row.try16 >= 0) bits.SetTry16Bit(row.try16 != 0);
      return true;
    }
  return false;
}

}  // namespace image_compression

// ---- page values ---------------------------------------------------------------------------------

void SImagePageValues::Read(const CBitsJPEG& b) {
  brightness = int(b.GetBrightness());
  contrast = int(b.GetContrast());
  midtone = int(b.GetMidtone());
  hue = int(b.GetHue());
  saturation = int(b.GetSaturation());
  lightness = int(b.GetLightness());
  effect = int(b.GetEffect());
  effectBlend = int(b.GetEffectBlend());
  cropLeft = int(b.GetCropLeft());
  cropTop = int(b.GetCropTop());
  cropRight = int(b.GetCropRight());
  cropBottom = int(b.GetCropBottom());
  preload = int(b.GetPreloadMode());
  tiled = b.IsTiled();
  smoothing = b.IsSmoothed();
  ignoreOverrides = b.GetIgnoreQualityOverrides();
  useTransparent = b.GetUseTransparentColor();
  // One command stands for three settings. A combination without a row is read as 0, which
  // WriteExport takes as an order to leave all three alone.
  compressionCommand = image_compression::CommandOf(b.GetCompression(), b.GetTry8Bit(), b.GetTry16Bit());
  quality = b.GetQuality();
  resolution = b.GetResolutionPercent();
  tolerance = b.GetTolerance();
  transparentColour = b.GetTransparentCOLORREF();
}

bool SImagePageValues::SameAppearance(const CBitsJPEG& b) const {
  return brightness == b.GetBrightness() && contrast == b.GetContrast() && midtone == b.GetMidtone() &&
         hue == b.GetHue() && saturation == b.GetSaturation() && lightness == b.GetLightness();
}

bool SImagePageValues::SameEffects(const CBitsJPEG& b) const {
  return effect == b.GetEffect() && effectBlend == b.GetEffectBlend();
}

bool SImagePageValues::SameCrop(const CBitsJPEG& b) const {
  return cropLeft == b.GetCropLeft() && cropTop == b.GetCropTop() && cropRight == b.GetCropRight() &&
         cropBottom == b.GetCropBottom();
}

bool SImagePageValues::SameExport(const CBitsJPEG& b) const {
  return preload == b.GetPreloadMode() && tiled == b.IsTiled() && smoothing == b.IsSmoothed() &&
         ignoreOverrides == b.GetIgnoreQualityOverrides() && useTransparent == b.GetUseTransparentColor() &&
         quality == b.GetQuality() && resolution == b.GetResolutionPercent() && tolerance == b.GetTolerance() &&
         transparentColour == b.GetTransparentCOLORREF() &&
         compressionCommand == image_compression::CommandOf(b.GetCompression(), b.GetTry8Bit(), b.GetTry16Bit());
}

bool SImagePageValues::WriteAppearance(CBitsJPEG& b) const {
  if (SameAppearance(b)) return false;
  b.SetContrast(contrast);
  b.SetBrightness(brightness);
  b.SetMidtone(midtone);
  b.SetLightness(lightness);
  b.SetSaturation(saturation);
  b.SetHue(hue);
  return true;
}

bool SImagePageValues::WriteEffects(CBitsJPEG& b) const {
  // The comparison uses the values before they are clamped: an effect of 12 differs from a stored
  // 9, so 9 is written and the result is true.
  if (SameEffects(b)) return false;
  b.SetEffectBlend(std::clamp(effectBlend, 0, 100));
  b.SetEffect(std::clamp(effect, 0, 9));
  return true;
}

// The sums must stay below the size, not reach it: for a width of 100, edges of 60 and 39 leave
// one column and pass, 60 and 40 fail. A bitmap with no width or height fails with any crop.
bool SImagePageValues::IsCropValid(const CBitsJPEG* b) const {
  if (!b) return false;
  const unsigned long long w = unsigned(b->GetWidth()), h = unsigned(b->GetHeight());
  // Compared as unsigned sums: a negative edge makes the crop invalid.
  const unsigned long long across = (unsigned long long)unsigned(cropLeft) + unsigned(cropRight);
  // The 64-bit sum matters. Edges of -1 and 1 add up to 4294967296 here, far above any width,
  // where a 32-bit sum would wrap round to 0 and pass.
  const unsigned long long down = (unsigned long long)unsigned(cropTop) + unsigned(cropBottom);
  return across < w && down < h;
}

bool SImagePageValues::WriteCrop(CBitsJPEG& b) const {
  // False means either unchanged or invalid; a caller that must tell them apart asks IsCropValid.
  // The four edges are written together or not at all, so a bitmap never holds half of a new crop.
  if (SameCrop(b) || !IsCropValid(&b)) return false;
  b.SetCropLeft(cropLeft);
  b.SetCropTop(cropTop);
  b.SetCropRight(cropRight);
  b.SetCropBottom(cropBottom);
  return true;
}

bool SImagePageValues::WriteExport(CBitsJPEG& b) const {
  if (SameExport(b)) return false;
  b.SetPreloadMode(std::clamp(preload, 0, 4));
  b.SetIgnoreQualityOverrides(ignoreOverrides);
  b.SetSmoothing(smoothing ? 1 : 0);
  b.SetTiled(tiled ? 1 : 0);
  b.SetQuality(quality);
  b.SetUseTransparentColor(useTransparent);
  b.SetTransparentColorAndTolerance(COLORREF(transparentColour), tolerance);
  b.SetResolutionPercent(std::clamp(resolution, 0, 100));
  // Command 0 comes from settings that match no row, and the bitmap then keeps its compression and
  // both tries.
  if (compressionCommand) image_compression::Apply(b, compressionCommand);
  return true;
}

// A known extension wins over the filter: "x.PNG" with filter 2 gives kind 5. An unknown one such
// as ".tif" still succeeds, with the filter index as the kind. When the result is false the path
// is unchanged, but `kind` has already been set.
bool ResolveImagePath(CString& path, int filterIndex, int& kind) {
  const std::string utf8 = path.ToUtf8();
  const size_t slash = utf8.find_last_of('/');
  const size_t dot = utf8.find_last_of('.');
  // A dot counts only after the last slash, so "/a.b/photo" has no extension and gets one from the
  // filter.
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  std::string ext = hasExtension ? utf8.substr(dot) : std::string();
  // The unsigned char parameter keeps the bytes of non-ASCII UTF-8 characters from reaching
  // tolower as negative values, which it does not accept.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  kind = filterIndex;
  if (ext == ".bmp" || ext == ".dib") kind = 2;
  else if (ext == ".gif") kind = 3;
  else if (ext == ".jpg" || ext == ".jif" || ext == ".jpe" || ext == ".jpeg") kind = 4;
  else if (ext == ".png") kind = 5;
  if (hasExtension) return true;
  static const char* const kAdded[] = {".bmp", ".gif", ".jpg", ".png"};
  if (filterIndex < 2 || filterIndex > 5) return false;
  // Filters 2 to 5 index the table from 0, so filter 4 picks ".jpg". The range check above has to
  // stay in step with the table's length.
  path = CString::FromUtf8(utf8 + kAdded[filterIndex - 2]);
  return true;
}

// ---- the set -------------------------------------------------------------------------------------

struct CImageEditSet::SImage {
  // The handles hold the set's own copies and the movie's bitmap. `fill` and `object` below are
  // plain pointers that keep nothing alive, so the shape must keep its fill for as long as
  // RescaleFill can be called.
  CSmartHandle<CBitsJPEG> saved, working, target;
  CSmartHandle<CBitsObj> pixelBackup;
  CFillBitmap* fill = nullptr;
  std::pair<double, double> startSize{0, 0}, fillScale{0, 0};
  CDorvoObj* object = nullptr;
};

CImageEditSet::CImageEditSet(CDorvoDoc* doc) : m_doc(doc) {}
// Defined here and not in the header, because destroying the vector needs the complete SImage.
CImageEditSet::~CImageEditSet() = default;
int CImageEditSet::GetCount() const { return int(m_images.size()); }

// A null target still adds an entry, so the indexes follow the order of the calls. Such an entry
// has no working or saved copy, and the loops over the images skip it.
void CImageEditSet::AddImage(CDorvoObj* object, const CSmartHandle<CBitsJPEG>& target) {
  SImage image;
  image.object = object;
  image.target = target;
  CBitsJPEG* original = target.GetPointer();
  if (auto* graphic = dynamic_cast<CGraphicObj*>(object)) {
    CSmartHandle<CShapeCore> shape = graphic->GetShapeCore();
    if (CShapeCore* core = shape.GetPointer())
      image.fill = DYNAMIC_DOWNCAST(CFillBitmap, core->GetFillStyle(false));
  }
  if (image.fill && original) {
    // Size and scale are read together, before any edit, since RescaleFill works out each later
    // scale from this pair.
    image.startSize = {double(original->GetWidth()), double(original->GetHeight())};
    const CDoublePoint scale = image.fill->GetMatrix()->GetScale();
    image.fillScale = {scale.x, scale.y};
  }
  auto* backup = new CBitsObj;
  image.pixelBackup.SetPointer(backup);
  // The saved copy, unlike the working one, is not given private pixels below. This separate copy
  // is what Finish compares the target's pixels with.
  if (original && original->GetBits().GetPointer()) backup->Copy(*original->GetBits().GetPointer());
  if (original) {
    auto* working = new CBitsJPEG(original->GetDocument());
    image.working.SetPointer(working);
    working->Copy(*original);
    // Private pixels: editing them never touches another character.
    working->GetBitsForWrite();
    auto* saved = new CBitsJPEG(original->GetDocument());
    image.saved.SetPointer(saved);
    saved->Copy(*original);
  }
  m_images.push_back(std::move(image));
}

// The pointer goes into the vector, so it must not be kept across a call of AddImage, which can
// move the elements.
const CImageEditSet::SImage* CImageEditSet::At(int i) const {
  return i >= 0 && i < GetCount() ? &m_images[size_t(i)] : nullptr;
}
CBitsJPEG* CImageEditSet::GetEditBits(int i) const { return At(i) ? At(i)->working.GetPointer() : nullptr; }
CBitsJPEG* CImageEditSet::GetSavedBits(int i) const { return At(i) ? At(i)->saved.GetPointer() : nullptr; }
CBitsJPEG* CImageEditSet::GetOriginalBits(int i) const { return At(i) ? At(i)->target.GetPointer() : nullptr; }
CFillBitmap* CImageEditSet::GetBitmapFill(int i) const { return At(i) ? At(i)->fill : nullptr; }
std::pair<double, double> CImageEditSet::GetStartSize(int i) const {
  return At(i) ? At(i)->startSize : std::pair<double, double>{0, 0};
}
std::pair<double, double> CImageEditSet::GetFillScale(int i) const {
  return At(i) ? At(i)->fillScale : std::pair<double, double>{0, 0};
}

void CImageEditSet::RescaleFill(const SImage& image) const {
  CBitsJPEG* target = image.target.GetPointer();
  if (!image.fill || !target) return;
  // A bitmap whose pixels change size keeps its size on the shape.
  const double w = target->GetWidth(), h = target->GetHeight();
  // The factor is starting size over present size: a fill with scale 20 on 200 pixels gets 40 when
  // the bitmap shrinks to 100. It is applied to the starting scale, not the current one, so
  // repeated calls don't add up. A size of zero gives factor 1 instead of a division by zero.
  const double fx = std::fabs(w) < 1e-10 ? 1.0 : image.startSize.first / w;
  const double fy = std::fabs(h) < 1e-10 ? 1.0 : image.startSize.second / h;
  image.fill->GetMatrix()->SetScale(image.fillScale.first * fx, image.fillScale.second * fy);
}

void CImageEditSet::CopyIntoTargets(bool working) {
  for (const SImage& image : m_images) {
    CBitsJPEG* target = image.target.GetPointer();
    CBitsJPEG* from = (working ? image.working : image.saved).GetPointer();
    if (target && from) target->Copy(*from);
    // Must come after the copy, because it reads the target's new size.
    RescaleFill(image);
  }
  if (CDocObj* root = m_doc ? m_doc->GetDocObj() : nullptr) root->UpdateAllViews();
}

void CImageEditSet::SetLive(bool live) {
  // Switching the preview does not mark the set modified; it only chooses which copies the movie
  // shows.
  m_live = live;
  CopyIntoTargets(live);
}

void CImageEditSet::OnImageChanged() {
  m_modified = true;
  if (m_live) CopyIntoTargets(true);
}

bool CImageEditSet::SetSourceFile(CString path, int filterIndex) {
  CBitsJPEG* first = GetEditBits(0);
  // Compared before an extension is added, so a name typed without one goes on to be loaded even
  // if it means the same file.
  if (first && path == first->GetFileName()) return true;
  int kind = 0;
  if (!ResolveImagePath(path, filterIndex, kind)) return false;
  // Decoding goes into a local bitmap first, so a failure returns before any working copy is
  // touched.
  CBitsJPEG loaded;
  if (!LoadBitsFromFile(loaded, path) || !loaded.GetBits().GetPointer()) return false;
  for (SImage& image : m_images)
    if (CBitsJPEG* working = image.working.GetPointer()) working->GetBitsForWrite()->Copy(*loaded.GetBits());
  OnImageChanged();
  return true;
}

bool CImageEditSet::Reload() {
  bool lastReadable = false;
  for (SImage& image : m_images) {
    CBitsJPEG* working = image.working.GetPointer();
    const CString name = working ? working->GetFileName() : CString();
    // Overwritten on each turn, so only the last image decides the result. Readable means that the
    // file opens: one that opens but doesn't decode still counts, though its image is left alone.
    lastReadable = working && !name.IsEmpty() && std::ifstream(name.ToUtf8(), std::ios::binary).good();
    if (!lastReadable) continue;
    // A file that no longer decodes leaves the image as it is.
    CBitsJPEG loaded;
    if (!LoadBitsFromFile(loaded, name) || !loaded.GetBits().GetPointer()) continue;
    working->GetBitsForWrite()->Copy(*loaded.GetBits());
    m_modified = true;
  }
  // OnImageChanged is not used here, as it would mark the set modified even if no file was loaded.
  if (m_live) CopyIntoTargets(true);
  return m_images.empty() || lastReadable;
}

bool CImageEditSet::Reset() {
  bool any = false;
  for (SImage& image : m_images)
    if (CBitsJPEG* working = image.working.GetPointer()) {
      working->ResetSettings();
      any = true;
    }
  if (any) OnImageChanged();
  return any;
}

bool CImageEditSet::UpdateOriginal() {
  bool any = false;
  for (SImage& image : m_images)
    if (CBitsJPEG* working = image.working.GetPointer()) {
      // The order matters: the quality is read before the reset can replace it, and the settings
      // are baked before the reset, which would otherwise leave nothing to bake.
      const int quality = working->GetQuality();
      working->BakeSettings();
      working->ResetSettings();
      working->SetQuality(quality);
      any = true;
    }
  if (any) OnImageChanged();
  return any;
}

namespace {

// Whether the working copy would change the target: its settings, and its
// pixels unless they are the same as the target's.
bool Differs(const CBitsJPEG& working, const CBitsJPEG& target) {
  // The working copy has its own pixel object even if nobody edited it. Giving a scratch copy the
  // target's object when the contents match keeps that separateness from counting as a change, and
  // leaves the working copy as it is.
  CBitsJPEG scratch(working.GetDocument());
  scratch.Copy(working);
  const CBitsObj* a = working.GetBits().GetPointer();
  const CBitsObj* b = target.GetBits().GetPointer();
  if (a && b && a->IsSame(*b)) scratch.SetBits(target.GetBits());
  return !scratch.IsEqual(&target);
}

}  // namespace

bool CImageEditSet::Finish(bool ok) {
  // Every target back to its state at opening.
  for (const SImage& image : m_images) {
    CBitsJPEG* target = image.target.GetPointer();
    CBitsJPEG* saved = image.saved.GetPointer();
    if (!target) continue;
    if (saved && !saved->IsEqual(target)) target->Copy(*saved);
    // Fetched after the saved copy went back, since that Copy may have given the target another
    // pixel object.
    CBitsObj* pixels = target->GetBits().GetPointer();
    const CBitsObj* backup = image.pixelBackup.GetPointer();
    if (pixels && backup && pixels != backup && !pixels->IsSame(*backup)) pixels->Copy(*backup);
    RescaleFill(image);
  }
  CDocObj* root = m_doc ? m_doc->GetDocObj() : nullptr;
  // On Cancel, without a change or without a document root, the work ends with the restored
  // targets; the views are redrawn because a preview may still be on screen.
  if (!ok || !m_modified || !root) {
    if (root) root->UpdateAllViews();
    return false;
  }
  bool copied = false;
  DocUpdateScope scope(m_doc);
  for (const SImage& image : m_images) {
    CBitsJPEG* target = image.target.GetPointer();
    CBitsJPEG* working = image.working.GetPointer();
    if (!target || !working || !Differs(*working, *target)) continue;
    // Logged before the first copy, while the targets still hold their opening state, and only
    // once: three changed images out of five make one entry, and none changed makes no entry.
    if (!copied) root->LogChange(CString(u"Image properties changed"));
    copied = true;
    target->Copy(*working);
    RescaleFill(image);
  }
  if (copied) root->SetModifiedUp();
  return copied;
}
