#include "document/export_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "components/component_parameters.h"
#include "components/values/qj_object.h"
#include "document/content_list.h"
#include "document/doc_obj.h"
#include "document/html_template.h"
#include "document/movie_export.h"
#include "document/upload_publish.h"
#include "model/mp3_formats.h"
#include "platform/media_decoding.h"
#include "platform/resources.h"
#include "player/sound_capture_devices.h"
#include "files/file_location.h"
#include "files/file_spec.h"
#include "files/file_tree.h"
#include "platform/media_decoding.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"

// ================= the movie's values =================

bool CDocObj::CheckAviCodec() {
  enum : UINT { kCodecMissingNamed = 7524, kCodecMissingUnnamed = 7525 };
  // The same test the AVI export makes, so that a movie that opens without
  // a word also exports without one.
  if (FindVideoCompressor(m_aviCodec)) return false;
  const CString was = m_aviCodecText;
  m_aviCodec = kUncompressedFourCC;
  m_aviCodecText = CString(u"<Uncompressed>");
  MessageBoxRequest box;
  box.text = was.IsEmpty() ? LoadString(kCodecMissingUnnamed) : FormatString(kCodecMissingNamed, was);
  box.style = MB_OK | MB_ICONWARNING;
  Services().ShowMessageBox(box);
  return true;
}

void CDocObj::ReadExportValues(SMovieExportValues& v) const {
  v.swfVersion = m_swfVersion;
  v.flashLite = m_flashLite;
  v.compress = m_compressSwf;
  v.offsetAsClip = m_offsetAsClip;
  v.removeOffStage = m_removeOffStage;
  v.maskOffStage = m_maskOffStage;
  v.allowTextImport = m_allowTextImport;
  v.imageCompression = m_imageQualityLoss;
  v.imageResolutionReduction = m_imageResolutionLoss;
  v.shapeQualityReduction = m_shapeQualityLoss;
  v.preloadContent = m_preloadContent;
  v.shareFonts = m_shareFonts;
  v.textDefinedAs = m_textDefinedAs;
  v.textEffectsUse = m_textEffectsUse;
  v.hardwareAcceleration = m_hardwareAcceleration;
  v.localPlaybackNetwork = m_localPlaybackNetwork;
  v.globalMouse = m_globalMouse;
  v.sharedMath = m_sharedMath;
  v.rotateShrinkFix = m_rotateShrinkFix;
  v.exposeSwf6 = m_exposeSwf6;
  v.classPerformance = m_classPerformance;
  v.sceneNavigation = m_sceneNavigation;
  v.physics = m_physics;
  v.includeTracing = m_includeTracing;
  v.gifWidth = m_gifWidth;
  v.gifHeight = m_gifHeight;
  v.gifUseMovieSize = m_gifUseMovieSize;
  v.gifLockAspect = m_gifLockAspect;
  v.gifExtraFrames = m_gifLonger;
  v.gifAllowChangeFps = m_formatChoices[0];
  v.gifExportAlpha = m_formatChoices[1];
  v.gifColorBits = m_gifDepth;
  v.gifLoop = m_gifLoopForever;
  v.gifLoopCount = unsigned(m_gifLoopCount);
  v.aviAllowChangeFps = m_formatChoices[2];
  v.aviExportAlpha = m_formatChoices[3];
  v.aviExportAudio = m_formatChoices[4];
  v.pngAllowChangeFps = m_formatChoices[5];
  v.pngExportAlpha = m_formatChoices[6];
  v.pngWidth = m_pngWidth;
  v.pngHeight = m_pngHeight;
  v.pngUseMovieSize = m_pngUseMovieSize;
  v.pngLockAspect = m_pngLockAspect;
  v.pngExtraFrames = m_pngLonger;
  v.aviWidth = m_aviWidth;
  v.aviHeight = m_aviHeight;
  v.aviUseMovieSize = m_aviUseMovieSize;
  v.aviLockAspect = m_aviLockAspect;
  v.aviExtraFrames = m_aviLonger;
  v.aviCodec = m_aviCodec;
  v.aviCodecName = m_aviCodecText;
  v.aviQuality = m_aviQuality;
  v.aviKeyFrameRate = m_aviKeyFrames;
  v.aviDataRate = m_aviDataRate;
  v.soundCompression = m_compression;
  v.soundChannelsIndex = m_channelKind;
  v.soundSampleRateIndex = m_sampleRateKind;
  v.soundAdpcmBits = m_adpcmBits;
  v.soundUseLame = m_useLame;
  v.soundBitRate = m_mp3FormatB;
  v.htmlUseDefaultTemplate = m_useDefaultTemplate;
  v.htmlDefaultSwfName = m_useDefaultSwf;
  v.htmlTemplatePath = m_customTemplate;
  v.htmlSwfFileName = m_specifiedSwf;
}

void CDocObj::WriteExportValues(const SMovieExportValues& v) {
  SMovieExportValues old;
  ReadExportValues(old);
  // The version is stored only when it differs from the effective one, so
  // that an automatic version stays automatic when the user keeps it.
  if (v.swfVersion != GetSwfVersion()) m_swfVersion = v.swfVersion;
  m_flashLite = v.flashLite;
  m_compressSwf = v.compress;
  m_offsetAsClip = v.offsetAsClip;
  m_removeOffStage = v.removeOffStage;
  m_maskOffStage = v.maskOffStage;
  m_allowTextImport = v.allowTextImport;
  m_imageQualityLoss = v.imageCompression;
  m_imageResolutionLoss = v.imageResolutionReduction;
  m_shapeQualityLoss = v.shapeQualityReduction;
  m_preloadContent = v.preloadContent;
  m_shareFonts = v.shareFonts;
  m_textDefinedAs = v.textDefinedAs;
  m_textEffectsUse = v.textEffectsUse;
  m_hardwareAcceleration = v.hardwareAcceleration;
  m_localPlaybackNetwork = v.localPlaybackNetwork;
  m_globalMouse = v.globalMouse;
  m_sharedMath = v.sharedMath;
  m_rotateShrinkFix = v.rotateShrinkFix;
  m_exposeSwf6 = v.exposeSwf6;
  m_classPerformance = v.classPerformance;
  m_sceneNavigation = v.sceneNavigation;
  m_physics = v.physics;
  m_includeTracing = v.includeTracing;
  m_gifWidth = std::clamp(v.gifWidth, 0, 65535);
  m_gifHeight = std::clamp(v.gifHeight, 0, 65535);
  m_gifUseMovieSize = v.gifUseMovieSize;
  m_gifLockAspect = v.gifLockAspect;
  m_gifLonger = v.gifExtraFrames;
  m_formatChoices[0] = v.gifAllowChangeFps;
  m_formatChoices[1] = v.gifExportAlpha;
  m_gifDepth = std::clamp(v.gifColorBits, 1, 8);
  m_gifLoopForever = v.gifLoop;
  m_gifLoopCount = int(std::min(v.gifLoopCount, 65535u));
  m_formatChoices[2] = v.aviAllowChangeFps;
  m_formatChoices[3] = v.aviExportAlpha;
  m_formatChoices[4] = v.aviExportAudio;
  m_formatChoices[5] = v.pngAllowChangeFps;
  m_formatChoices[6] = v.pngExportAlpha;
  m_pngWidth = std::clamp(v.pngWidth, 0, 65535);
  m_pngHeight = std::clamp(v.pngHeight, 0, 65535);
  m_pngUseMovieSize = v.pngUseMovieSize;
  m_pngLockAspect = v.pngLockAspect;
  m_pngLonger = v.pngExtraFrames;
  m_aviWidth = v.aviWidth;
  m_aviHeight = v.aviHeight;
  m_aviUseMovieSize = v.aviUseMovieSize;
  m_aviLockAspect = v.aviLockAspect;
  m_aviLonger = v.aviExtraFrames;
  m_aviCodec = v.aviCodec;
  m_aviCodecText = v.aviCodecName;
  m_aviQuality = v.aviQuality;
  m_aviKeyFrames = v.aviKeyFrameRate;
  m_aviDataRate = v.aviDataRate;
  m_compression = v.soundCompression;
  m_channelKind = v.soundChannelsIndex;
  m_sampleRateKind = v.soundSampleRateIndex;
  m_adpcmBits = v.soundAdpcmBits;
  m_useLame = v.soundUseLame;
  m_mp3FormatB = v.soundBitRate;
  m_useDefaultTemplate = v.htmlUseDefaultTemplate != 0;
  m_useDefaultSwf = v.htmlDefaultSwfName != 0;
  m_customTemplate = v.htmlTemplatePath;
  m_specifiedSwf = v.htmlSwfFileName;
  SetModifiedUp();
}

// ================= the sheet's shared values =================

int& ExportVersionMenuIndex() {
  static int index = 4;
  return index;
}
int& ExportSheetLastPage() {
  static int page = 0;
  return page;
}

void VersionFromMenuIndex(int index, int& version, bool& flashLite) {
  flashLite = index >= 8 && index <= 10;
  version = index == 8 ? 4 : index == 9 ? 7 : index == 10 ? 8 : index + 4;
}

int MenuIndexFromVersion(int version, bool flashLite) {
  if (flashLite) return version >= 8 ? 10 : version >= 5 ? 9 : 8;
  return version - 4;
}

// ================= exchange =================

namespace {

CString IntText(long long v) { return CString::FromUtf8(std::to_string(v)); }

bool ParseInt(const CString& text, long long& out) {
  std::string s = text.ToUtf8();
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  if (b == std::string::npos) return false;
  s = s.substr(b, e - b + 1);
  if (!s.empty() && s[0] == '+') s.erase(0, 1);
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

CString DoubleText(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return CString::FromUtf8(buf);
}

double ParseDouble(const CString& text) {
  std::string s = text.ToUtf8();
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return 0;
  s = s.substr(b);
  if (!s.empty() && s[0] == '+') s.erase(0, 1);
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && std::isfinite(v) ? v : 0;
}

}  // namespace

void CPageExchange::Refuse(int id, const CString& message) {
  if (m_failed) return;
  m_failed = true;
  m_message = message;
  m_failedId = id;
}

void CPageExchange::Check(int id, int& value) {
  if (m_failed) return;
  if (saving)
    value = Get(id) == CString(u"1") ? 1 : 0;
  else
    Set(id, CString(value ? u"1" : u"0"));
}

void CPageExchange::Int(int id, int& value) {
  if (m_failed) return;
  if (!saving) return Set(id, IntText(value));
  long long v = 0;
  if (!ParseInt(Get(id), v) || v < INT32_MIN || v > INT32_MAX) return Refuse(id, CString(u"Enter an integer."));
  value = int(v);
}

void CPageExchange::IntRange(int id, int& value, int lo, int hi) {
  if (m_failed) return;
  if (!saving) return Set(id, IntText(value));
  long long v = 0;
  if (!ParseInt(Get(id), v) || v < lo || v > hi)
    return Refuse(id, CString(u"Enter an integer between ") + IntText(lo) + CString(u" and ") + IntText(hi) +
                          CString(u"."));
  value = int(v);
}

void CPageExchange::DoubleClamped(int id, double& value, double lo, double hi) {
  if (m_failed) return;
  if (!saving) return Set(id, DoubleText(value));
  value = ParseDouble(Get(id));
  if (value < lo || value > hi) {
    value = std::clamp(value, lo, hi);
    Set(id, IntText((long long)value));
  }
}

void CPageExchange::Text(int id, CString& value) {
  if (m_failed) return;
  if (saving)
    value = Get(id);
  else
    Set(id, value);
}

void CPageExchange::Menu(int id, int& position) {
  if (m_failed) return;
  if (!saving) return Set(id, IntText(position));
  long long v = 0;
  if (ParseInt(Get(id), v)) position = int(v);
}

void CPageExchange::Radio(int firstId, int count, int& value) {
  if (m_failed) return;
  for (int i = 0; i < count; ++i) {
    if (saving) {
      if (Get(firstId + i) == CString(u"1")) value = i;
    } else {
      Set(firstId + i, CString(value == i ? u"1" : u"0"));
    }
  }
}

bool CExportPage::Load(CPageExchange& dx) {
  dx.saving = false;
  return Exchange(dx);
}
bool CExportPage::Save(CPageExchange& dx) {
  dx.saving = true;
  return Exchange(dx);
}

// ================= size logic =================

int ClampExportSize(int v) { return std::clamp(v, 1, 10000); }
int HeightForWidth(int width, double movieWidth, double movieHeight) {
  if (movieWidth <= 0) return std::max(1, width);
  return std::max(1, NearestInt(double(width) * movieHeight / movieWidth));
}
int WidthForHeight(int height, double movieWidth, double movieHeight) {
  if (movieHeight <= 0) return std::max(1, height);
  return std::max(1, NearestInt(double(height) * movieWidth / movieHeight));
}

namespace {

SMovieExportValues ValuesOf(const CDocObj* movie) {
  SMovieExportValues v;
  if (movie) movie->ReadExportValues(v);
  return v;
}

std::vector<CString> Items(std::initializer_list<const char16_t*> texts) {
  std::vector<CString> out;
  for (const char16_t* t : texts) out.emplace_back(t);
  return out;
}

SPageControl Ctl(int id, EPageControl kind, const char16_t* label, std::vector<CString> items = {},
                 const char16_t* suffix = u"", const char16_t* tip = u"") {
  SPageControl c;
  c.id = id;
  c.kind = kind;
  c.label = CString(label);
  c.items = std::move(items);
  c.suffix = CString(suffix);
  c.tip = CString(tip);
  return c;
}

std::vector<CString> VersionItems() {
  return Items({u"SWF4", u"SWF5", u"SWF6", u"SWF7", u"SWF8", u"SWF9", u"SWF10", u"", u"Flash Lite 1.x",
                u"Flash Lite 2.x", u"Flash Lite 3.x"});
}

int VersionOfIndex() {
  int version = 0;
  bool lite = false;
  VersionFromMenuIndex(ExportVersionMenuIndex(), version, lite);
  return version;
}

// ================= SWF =================

class CSwfPage : public CExportPage {
 public:
  explicit CSwfPage(const CDocObj* movie) {
    const SMovieExportValues m = ValuesOf(movie);
    compress = m.compress;
    offset = m.offsetAsClip;
    removeOff = m.removeOffStage;
    maskOff = m.maskOffStage;
    textImport = m.allowTextImport;
    imageQuality = 100 - std::trunc(m.imageCompression);
    imageResolution = 100 - std::trunc(m.imageResolutionReduction);
    shapeQuality = 100 - std::trunc(m.shapeQualityReduction);
    preload = m.preloadContent;
    shareFonts = m.shareFonts;
    textDefined = m.textDefinedAs;
    textEffects = m.textEffectsUse;
    hardware = m.hardwareAcceleration;
    localSecurity = m.localPlaybackNetwork ? 1 : 0;
  }
  CString Caption() const override { return CString(u"SWF"); }
  int PageId() const override { return kPageSwf; }
  std::vector<SPageControl> Controls() const override {
    return {
        Ctl(1776, EPageControl::kMenu, u"SWF version:", VersionItems(), u"",
            u"Select the SWF file format version to export, this is also the minimum Flash Player version "
            u"required to play the SWF file"),
        Ctl(1764, EPageControl::kCheck, u"Offset to suit use as a Movie Clip", {}, u"",
            u"Export the SWF file ready for import as a Flash movie clip by offsetting the whole exported movie so "
            u"the [0,0] coordinate is in the center instead of the top-left"),
        Ctl(1726, EPageControl::kCheck, u"Allow import of text as text object", {}, u"",
            u"Include information in the SWF file that allows you to edit text if you import into Flash or Tessal"),
        Ctl(0, EPageControl::kGroup, u"Off-stage objects"),
        Ctl(1724, EPageControl::kCheck, u"Remove", {}, u"", u"Removes any object that moves completely off the stage"),
        Ctl(1743, EPageControl::kCheck, u"Mask", {}, u"",
            u"Use a mask so that objects that move off-stage do not show.  This can slow performance and will HIDE "
            u"ALL DEVICE FONT TEXT"),
        Ctl(0, EPageControl::kGroup, u"SWF6+ options"),
        Ctl(1725, EPageControl::kCheck, u"Compress SWF file", {}, u"",
            u"Export compressed SWF (You need Flash Player 6 to play it)"),
        Ctl(1984, EPageControl::kEdit, u"Image quality:", {}, u"%"),
        Ctl(1986, EPageControl::kEdit, u"Image resolution:", {}, u"%"),
        Ctl(2683, EPageControl::kEdit, u"Shape quality:", {}, u"%"),
        Ctl(1762, EPageControl::kMenu, u"Preload content:",
            Items({u"Disabled", u"Before scene", u"Before movie", u"At preload frame"})),
        Ctl(1770, EPageControl::kMenu, u"Share fonts:", Items({u"Disabled", u"Across scene", u"Across movie"})),
        Ctl(1773, EPageControl::kMenu, u"Text defined as:", Items({u"Text", u"Shapes"})),
        Ctl(1774, EPageControl::kMenu, u"Text effects use:", Items({u"Letters", u"Shapes"})),
        Ctl(1777, EPageControl::kMenu, u"Hardware acceleration:",
            Items({u"None", u"Level 1 - Direct", u"Level 2 - GPU"})),
        Ctl(3280, EPageControl::kMenu, u"Local playback security:",
            Items({u"Access local files only", u"Access network files only"})),
    };
  }
  bool Exchange(CPageExchange& dx) override {
    int index = ExportVersionMenuIndex();
    dx.Menu(1776, index);
    dx.Check(1764, offset);
    dx.Check(1726, textImport);
    dx.Check(1724, removeOff);
    dx.Check(1743, maskOff);
    dx.Check(1725, compress);
    dx.DoubleClamped(1984, imageQuality, 0, 100);
    dx.DoubleClamped(1986, imageResolution, 0, 100);
    dx.DoubleClamped(2683, shapeQuality, 0, 100);
    dx.Menu(1762, preload);
    dx.Menu(1770, shareFonts);
    dx.Menu(1773, textDefined);
    dx.Menu(1774, textEffects);
    dx.Menu(1777, hardware);
    dx.Menu(3280, localSecurity);
    if (dx.Failed()) return false;
    if (dx.saving) ExportVersionMenuIndex() = index;
    shown = true;
    Enable(dx);
    return true;
  }
  void Enable(CPageExchange& dx) const {
    const int index = ExportVersionMenuIndex();
    dx.Enable(1777, index >= 6);
    dx.Enable(1725, VersionOfIndex() >= 6);
  }
  bool OnEvent(int, EPageEvent, CPageExchange& dx) override {
    if (!Save(dx)) return false;
    return Load(dx);
  }
  void OnOK() override {
    if (VersionOfIndex() < 6) compress = 0;
  }
  bool Differs(const CDocObj* movie) const override {
    if (!movie) return false;
    const SMovieExportValues m = ValuesOf(movie);
    int version = 0;
    bool lite = false;
    VersionFromMenuIndex(ExportVersionMenuIndex(), version, lite);
    return removeOff != m.removeOffStage || maskOff != m.maskOffStage || offset != m.offsetAsClip ||
           compress != m.compress || textImport != m.allowTextImport || version != movie->GetSwfVersion() ||
           lite != m.flashLite || preload != m.preloadContent || shareFonts != m.shareFonts ||
           textDefined != m.textDefinedAs || textEffects != m.textEffectsUse ||
           imageQuality != 100 - std::trunc(m.imageCompression) ||
           imageResolution != 100 - std::trunc(m.imageResolutionReduction) ||
           shapeQuality != 100 - std::trunc(m.shapeQualityReduction) || hardware != m.hardwareAcceleration ||
           localSecurity != (m.localPlaybackNetwork ? 1 : 0);
  }
  void Apply(CDocObj* movie) override {
    SMovieExportValues m = ValuesOf(movie);
    VersionFromMenuIndex(ExportVersionMenuIndex(), m.swfVersion, m.flashLite);
    m.removeOffStage = removeOff;
    m.maskOffStage = maskOff;
    m.offsetAsClip = offset;
    m.compress = compress;
    m.allowTextImport = textImport;
    m.imageCompression = 100 - imageQuality;
    m.shapeQualityReduction = 100 - shapeQuality;
    m.imageResolutionReduction = 100 - imageResolution;
    m.preloadContent = preload;
    m.shareFonts = shareFonts;
    m.textDefinedAs = textDefined;
    m.textEffectsUse = textEffects;
    m.hardwareAcceleration = hardware;
    m.localPlaybackNetwork = localSecurity != 0;
    movie->WriteExportValues(m);
  }

  int compress, offset, removeOff, maskOff, textImport;
  double imageQuality, imageResolution, shapeQuality;
  int preload, shareFonts, textDefined, textEffects, hardware, localSecurity;
};

// ================= Script =================

class CScriptPage : public CExportPage {
 public:
  explicit CScriptPage(const CDocObj* movie) {
    const SMovieExportValues m = ValuesOf(movie);
    physics = m.physics;
    tracing = m.includeTracing;
    globalMouse = m.globalMouse;
    sharedMath = m.sharedMath;
    rotateFix = m.rotateShrinkFix;
    exposeSwf6 = m.exposeSwf6;
    classPerformance = m.classPerformance;
    sceneNavigation = m.sceneNavigation;
  }
  CString Caption() const override { return CString(u"Script"); }
  int PageId() const override { return kPageScript; }
  std::vector<SPageControl> Controls() const override {
    return {
        Ctl(1776, EPageControl::kMenu, u"SWF version:", VersionItems()),
        Ctl(1753, EPageControl::kCheck, u"Support physics properties", {}, u"",
            u"See export options for Selected Object to enable physics properties for individual objects"),
        Ctl(1740, EPageControl::kCheck, u"Include tracing in SWF file", {}, u"",
            u"Include tracing in the exported SWF files to aid debugging when loaded into another movie"),
        Ctl(0, EPageControl::kGroup, u"SWF4 options"),
        Ctl(1746, EPageControl::kCheck, u"Global mouse properties", {}, u"",
            u"Include support for getting current mouse position in script"),
        Ctl(1744, EPageControl::kCheck, u"Shared advanced math library"),
        Ctl(1765, EPageControl::kCheck, u"Flash rotate and shrink bug", {}, u"",
            u"Add extra script to the SWF file to workaround the bug in SWF4 that shrinks objects when rotating"),
        Ctl(0, EPageControl::kGroup, u"SWF6+ options"),
        Ctl(1728, EPageControl::kCheck, u"Expose SWF6 properties", {}, u"",
            u"Directly access native SWF6 properties for buttons and text that are targets"),
        Ctl(1722, EPageControl::kMenu, u"Class performance vs compatibility:",
            Items({u"Fast, but scope different", u"Slow, but most compatible"})),
        Ctl(0, EPageControl::kGroup, u"SWF7+ options"),
        Ctl(1741, EPageControl::kCheck, u"Scene navigation when loaded", {}, u"",
            u"Allow scene-based navigation to function when imported into a movieclip by adding _lockroot=true to "
            u"exported SWF"),
    };
  }
  bool Exchange(CPageExchange& dx) override {
    int index = ExportVersionMenuIndex();
    dx.Menu(1776, index);
    dx.Check(1753, physics);
    dx.Check(1740, tracing);
    dx.Check(1746, globalMouse);
    dx.Check(1744, sharedMath);
    dx.Check(1765, rotateFix);
    dx.Check(1728, exposeSwf6);
    dx.Menu(1722, classPerformance);
    dx.Check(1741, sceneNavigation);
    if (dx.Failed()) return false;
    if (dx.saving) ExportVersionMenuIndex() = index;
    shown = true;
    const int version = VersionOfIndex();
    dx.Enable(1728, version >= 6);
    dx.Enable(1722, version >= 6);
    dx.Enable(1741, version >= 7);
    dx.Enable(1746, version <= 4);
    dx.Enable(1744, version <= 4);
    dx.Enable(1765, version <= 4);
    return true;
  }
  bool OnEvent(int, EPageEvent, CPageExchange& dx) override { return Save(dx) && Load(dx); }
  void OnOK() override {
    const int version = VersionOfIndex();
    if (version > 4) globalMouse = sharedMath = rotateFix = 0;
    if (version < 6) exposeSwf6 = 0;
    if (version < 7) sceneNavigation = 0;
  }
  bool Differs(const CDocObj* movie) const override {
    if (!movie) return false;
    const SMovieExportValues m = ValuesOf(movie);
    int version = 0;
    bool lite = false;
    VersionFromMenuIndex(ExportVersionMenuIndex(), version, lite);
    return globalMouse != m.globalMouse || sharedMath != m.sharedMath || exposeSwf6 != m.exposeSwf6 ||
           sceneNavigation != m.sceneNavigation || physics != m.physics || tracing != m.includeTracing ||
           rotateFix != m.rotateShrinkFix || version != movie->GetSwfVersion() || lite != m.flashLite ||
           classPerformance != m.classPerformance;
  }
  void Apply(CDocObj* movie) override {
    SMovieExportValues m = ValuesOf(movie);
    VersionFromMenuIndex(ExportVersionMenuIndex(), m.swfVersion, m.flashLite);
    m.classPerformance = classPerformance;
    m.globalMouse = globalMouse;
    m.sharedMath = sharedMath;
    m.exposeSwf6 = exposeSwf6;
    m.sceneNavigation = sceneNavigation;
    m.physics = physics;
    m.includeTracing = tracing;
    m.rotateShrinkFix = rotateFix;
    movie->WriteExportValues(m);
  }
  int physics, tracing, globalMouse, sharedMath, rotateFix, exposeSwf6, classPerformance, sceneNavigation;
};

// ================= GIF, PNG, AVI: the size logic =================

struct SSizeIds {
  int width, height, useMovieSize, lock, extra, allowFps, alpha;
};

class CSizedPage : public CExportPage {
 public:
  void SetMovieSize(double w, double h) override {
    movieWidth = w;
    movieHeight = h;
  }
  int width = 0, height = 0, useMovieSize = 0, lock = 0, extra = 0, allowFps = 1, alpha = 0;
  double movieWidth = 0, movieHeight = 0;

 protected:
  explicit CSizedPage(SSizeIds ids) : m_ids(ids) {}
  std::vector<SPageControl> SizeControls() const {
    return {
        Ctl(m_ids.width, EPageControl::kEdit, u"Width:"),
        Ctl(m_ids.height, EPageControl::kEdit, u"Height:"),
        Ctl(m_ids.useMovieSize, EPageControl::kCheck, u"Use movie size"),
        Ctl(m_ids.lock, EPageControl::kCheck, u"Lock aspect ratio"),
        Ctl(m_ids.extra, EPageControl::kEdit, u"Make movie longer by:", {}, u"frames"),
        Ctl(m_ids.allowFps, EPageControl::kCheck, u"Allow changing framerate during export"),
        Ctl(m_ids.alpha, EPageControl::kCheck, u"Export transparency"),
    };
  }
  void ExchangeSize(CPageExchange& dx) {
    dx.Int(m_ids.width, width);
    dx.Int(m_ids.height, height);
    dx.Check(m_ids.useMovieSize, useMovieSize);
    dx.Check(m_ids.lock, lock);
    dx.Int(m_ids.extra, extra);
    dx.Check(m_ids.allowFps, allowFps);
    dx.Check(m_ids.alpha, alpha);
  }
  // The first loading exchange: the movie's size, or the locked aspect.
  void FirstLoad(CPageExchange& dx) {
    if (useMovieSize) {
      height = ClampExportSize(NearestInt(movieHeight));
      width = ClampExportSize(NearestInt(movieWidth));
      dx.Set(m_ids.width, IntText(width));
      dx.Set(m_ids.height, IntText(height));
    } else if (lock) {
      height = ClampExportSize(HeightForWidth(width, movieWidth, movieHeight));
      dx.Set(m_ids.height, IntText(height));
    }
  }
  void EnableSize(CPageExchange& dx) const {
    dx.Enable(m_ids.width, !useMovieSize);
    dx.Enable(m_ids.height, !useMovieSize);
    dx.Enable(m_ids.lock, !useMovieSize);
  }
  // A size edit's text changed, with the aspect locked: the other follows.
  void SizeEditChanged(int id, CPageExchange& dx) {
    if (m_guard || !lock) return;
    m_guard = true;
    long long v = 1;
    const CString text = dx.Get(id);
    if (!text.IsEmpty() && !ParseInt(text, v)) v = 1;
    if (id == m_ids.width)
      dx.Set(m_ids.height, IntText(HeightForWidth(int(std::clamp<long long>(v, 0, 1000000)), movieWidth, movieHeight)));
    else
      dx.Set(m_ids.width, IntText(WidthForHeight(int(std::clamp<long long>(v, 0, 1000000)), movieWidth, movieHeight)));
    m_guard = false;
  }
  bool SizeEvent(int id, EPageEvent event, CPageExchange& dx) {
    if (event == EPageEvent::kChanged && (id == m_ids.width || id == m_ids.height)) {
      SizeEditChanged(id, dx);
      return true;
    }
    if (id == m_ids.useMovieSize) {
      if (!Save(dx)) return false;
      if (useMovieSize) {
        width = ClampExportSize(NearestInt(movieWidth));
        height = ClampExportSize(NearestInt(movieHeight));
      } else if (lock) {
        height = ClampExportSize(HeightForWidth(width, movieWidth, movieHeight));
      }
      return Load(dx);
    }
    if (id == m_ids.lock) {
      if (!Save(dx)) return false;
      if (lock) height = ClampExportSize(HeightForWidth(width, movieWidth, movieHeight));
      return Load(dx);
    }
    if (event == EPageEvent::kLeft && (id == m_ids.width || id == m_ids.height)) {
      if (!Save(dx)) return false;
      return Load(dx);
    }
    return Save(dx) && Load(dx);
  }
  bool SizeDiffers(int mLock, int mUse, int mExtra, int mFps, int mAlpha, int mWidth, int mHeight) const {
    return lock != mLock || useMovieSize != mUse || extra != mExtra || allowFps != mFps || alpha != mAlpha ||
           (!useMovieSize && (width != mWidth || height != mHeight));
  }
  SSizeIds m_ids;
  bool m_first = true;
  bool m_guard = false;
};

class CGifPage : public CSizedPage {
 public:
  explicit CGifPage(const CDocObj* movie) : CSizedPage({1737, 1734, 1733, 1736, 1732, 1066, 1915}) {
    if (!movie) {
      loopCount = 1;
      return;
    }
    const SMovieExportValues m = ValuesOf(movie);
    width = m.gifWidth;
    height = m.gifHeight;
    useMovieSize = m.gifUseMovieSize;
    lock = m.gifLockAspect;
    extra = m.gifExtraFrames;
    allowFps = m.gifAllowChangeFps;
    alpha = m.gifExportAlpha;
    colours = std::clamp(m.gifColorBits, 1, 8) - 1;
    ReadLoop(m, loopMode, loopCount);
  }
  static void ReadLoop(const SMovieExportValues& m, int& mode, int& count) {
    count = m.gifLoop ? int(std::min(m.gifLoopCount, 65535u)) : 1;
    mode = (m.gifLoopCount != 0 || !m.gifLoop) ? 1 : 0;
    if (mode == 1 && count < 1) count = 1;
  }
  CString Caption() const override { return CString(u"GIF Animation"); }
  int PageId() const override { return kPageGif; }
  std::vector<SPageControl> Controls() const override {
    std::vector<SPageControl> c = SizeControls();
    c.push_back(Ctl(1334, EPageControl::kMenu, u"Number of colors:",
                    Items({u"2", u"4", u"8", u"16", u"32", u"64", u"128", u"256"})));
    c.push_back(Ctl(0, EPageControl::kGroup, u"Loop"));
    c.push_back(Ctl(2158, EPageControl::kRadio, u"Forever"));
    c.push_back(Ctl(2159, EPageControl::kRadio, u""));
    c.push_back(Ctl(2287, EPageControl::kEdit, u"", {}, u"time(s)",
                    u"The number of loops, or zero to loop indefinitely"));
    return c;
  }
  bool Exchange(CPageExchange& dx) override {
    ExchangeSize(dx);
    dx.Menu(1334, colours);
    dx.Radio(2158, 2, loopMode);
    if (loopMode == 1 || !dx.saving)
      dx.IntRange(2287, loopCount, 1, 65535);
    if (dx.Failed()) return false;
    shown = true;
    if (!dx.saving && m_first) {
      m_first = false;
      FirstLoad(dx);
    }
    if (!dx.saving) {
      EnableSize(dx);
      dx.Enable(2287, loopMode == 1);
      dx.Enable(2288, loopMode == 1);
    }
    width = ClampExportSize(width);
    height = ClampExportSize(height);
    loopCount = std::clamp(loopCount, 1, 65535);
    return true;
  }
  bool OnEvent(int id, EPageEvent event, CPageExchange& dx) override {
    if (id == 2287 && event == EPageEvent::kLeft) {
      // Leaving the count clamps it rather than refusing it.
      long long v = 0;
      if (ParseInt(dx.Get(2287), v)) dx.Set(2287, IntText(std::clamp<long long>(v, 1, 65535)));
    }
    return SizeEvent(id, event, dx);
  }
  void OnOK() override {
    SetGifAllowChangeFps(allowFps != 0);
    SetGifExportAlpha(alpha != 0);
  }
  bool Differs(const CDocObj* movie) const override {
    if (!movie) return false;
    const SMovieExportValues m = ValuesOf(movie);
    int mode = 0, count = 0;
    ReadLoop(m, mode, count);
    return lock != m.gifLockAspect || useMovieSize != m.gifUseMovieSize || extra != m.gifExtraFrames ||
           m.gifColorBits != colours + 1 || allowFps != m.gifAllowChangeFps || alpha != m.gifExportAlpha ||
           loopMode != mode || loopCount != count || (!useMovieSize && (width != m.gifWidth || height != m.gifHeight));
  }
  void Apply(CDocObj* movie) override {
    if (!Differs(movie)) return;
    SMovieExportValues m = ValuesOf(movie);
    m.gifHeight = height;
    m.gifWidth = width;
    m.gifLockAspect = lock;
    m.gifUseMovieSize = useMovieSize;
    m.gifExtraFrames = extra;
    m.gifLoopCount = loopMode == 1 ? unsigned(loopCount) : 0u;
    m.gifLoop = (loopMode == 0 || loopCount > 1) ? 1 : 0;
    m.gifColorBits = colours + 1;
    m.gifAllowChangeFps = allowFps;
    m.gifExportAlpha = alpha;
    movie->WriteExportValues(m);
  }
  int colours = 7, loopMode = 0, loopCount = 1;
};

class CPngPage : public CSizedPage {
 public:
  explicit CPngPage(const CDocObj* movie) : CSizedPage({1760, 1757, 1756, 1759, 1755, 1066, 1915}) {
    if (!movie) return;
    const SMovieExportValues m = ValuesOf(movie);
    width = m.pngWidth;
    height = m.pngHeight;
    useMovieSize = m.pngUseMovieSize;
    lock = m.pngLockAspect;
    extra = m.pngExtraFrames;
    allowFps = m.pngAllowChangeFps;
    alpha = m.pngExportAlpha;
  }
  CString Caption() const override { return CString(u"PNG Sequence"); }
  int PageId() const override { return kPagePng; }
  std::vector<SPageControl> Controls() const override { return SizeControls(); }
  bool Exchange(CPageExchange& dx) override {
    ExchangeSize(dx);
    if (dx.Failed()) return false;
    shown = true;
    if (!dx.saving && m_first) {
      m_first = false;
      FirstLoad(dx);
    }
    if (!dx.saving) EnableSize(dx);
    width = ClampExportSize(width);
    height = ClampExportSize(height);
    return true;
  }
  bool OnEvent(int id, EPageEvent event, CPageExchange& dx) override { return SizeEvent(id, event, dx); }
  void OnOK() override {
    SetPngAllowChangeFps(allowFps != 0);
    SetPngExportAlpha(alpha != 0);
  }
  bool Differs(const CDocObj* movie) const override {
    if (!movie) return false;
    const SMovieExportValues m = ValuesOf(movie);
    return SizeDiffers(m.pngLockAspect, m.pngUseMovieSize, m.pngExtraFrames, m.pngAllowChangeFps, m.pngExportAlpha,
                       m.pngWidth, m.pngHeight);
  }
  void Apply(CDocObj* movie) override {
    if (!Differs(movie)) return;
    SMovieExportValues m = ValuesOf(movie);
    m.pngHeight = height;
    m.pngWidth = width;
    m.pngLockAspect = lock;
    m.pngUseMovieSize = useMovieSize;
    m.pngExtraFrames = extra;
    m.pngAllowChangeFps = allowFps;
    m.pngExportAlpha = alpha;
    movie->WriteExportValues(m);
  }
};

class CAviPage : public CSizedPage, public CAviExportPage {
 public:
  explicit CAviPage(const CDocObj* movie) : CSizedPage({1719, 1716, 1714, 1718, 1713, 1066, 1915}) {
    device = GetAviSoundCaptureDriver();
    if (!movie) {
      audio = 1;
      return;
    }
    const SMovieExportValues m = ValuesOf(movie);
    width = m.aviWidth;
    height = m.aviHeight;
    useMovieSize = m.aviUseMovieSize;
    lock = m.aviLockAspect;
    extra = m.aviExtraFrames;
    allowFps = m.aviAllowChangeFps;
    alpha = m.aviExportAlpha;
    audio = m.aviExportAudio;
    codec = m.aviCodec;
    codecName = CompressorName(codec, m.aviCodecName);
    quality = m.aviQuality;
    keyFrames = m.aviKeyFrameRate;
    dataRate = m.aviDataRate;
  }
  CString Caption() const override { return CString(u"AVI Movie"); }
  int PageId() const override { return kPageAvi; }
  std::vector<SPageControl> Controls() const override {
    std::vector<SPageControl> c;
    c.push_back(Ctl(1715, EPageControl::kReadOnlyEdit, u"Compressor:"));
    c.push_back(Ctl(kIdSetupCompression, EPageControl::kButton, u"Setup Compression...", {}, u"", u"Setup the codec"));
    for (SPageControl& s : SizeControls()) c.push_back(s);
    c[2].tip = CString(u"The width of the exported AVI");
    c[3].tip = CString(u"The height of the exported AVI");
    c[4].tip = CString(u"When checked, use the movie size as the output size, otherwise specify the required size");
    c[5].tip = CString(u"Keep the original aspect ratio of the movie");
    c.push_back(Ctl(1711, EPageControl::kCheck, u"Export audio"));
    // The usable capture devices; filled with the page.
    c.push_back(Ctl(2857, EPageControl::kMenu, u"Sound capture driver:"));
    return c;
  }
  bool Exchange(CPageExchange& dx) override {
    if (!dx.saving && m_first) LoadDevices(dx);
    int listed = m_devices ? device : 0;
    dx.Menu(2857, listed);
    dx.Text(1715, codecName);
    ExchangeSize(dx);
    dx.Check(1711, audio);
    if (dx.Failed()) return false;
    if (dx.saving && m_devices) device = listed;
    CExportPage::shown = true;
    if (!dx.saving && m_first) {
      m_first = false;
      FirstLoad(dx);
    }
    if (!dx.saving) EnableSize(dx);
    width = ClampExportSize(width);
    height = ClampExportSize(height);
    return true;
  }
  bool OnEvent(int id, EPageEvent event, CPageExchange& dx) override {
    if (id == 2857) return Save(dx);
    if (id == kIdSetupCompression) return true;  // the window runs the compressor dialog
    return SizeEvent(id, event, dx);
  }
  void OnOK() override {
    SetAviAllowChangeFps(allowFps != 0);
    SetAviExportAudio(audio != 0);
    SetAviExportAlpha(alpha != 0);
    // Without a usable device the choice is the first.
    SetAviSoundCaptureDriver(m_devices ? device : 0);
  }
  bool Differs(const CDocObj* movie) const override {
    if (!movie) return false;
    const SMovieExportValues m = ValuesOf(movie);
    return codec != m.aviCodec || quality != m.aviQuality || keyFrames != m.aviKeyFrameRate ||
           dataRate != m.aviDataRate || audio != m.aviExportAudio ||
           SizeDiffers(m.aviLockAspect, m.aviUseMovieSize, m.aviExtraFrames, m.aviAllowChangeFps, m.aviExportAlpha,
                       m.aviWidth, m.aviHeight);
  }
  void Apply(CDocObj* movie) override {
    if (!Differs(movie)) return;
    SMovieExportValues m = ValuesOf(movie);
    m.aviHeight = height;
    m.aviWidth = width;
    m.aviLockAspect = lock;
    m.aviCodec = codec;
    m.aviCodecName = codecName;
    m.aviUseMovieSize = useMovieSize;
    m.aviExtraFrames = extra;
    m.aviQuality = quality;
    m.aviKeyFrameRate = keyFrames;
    m.aviDataRate = dataRate;
    m.aviAllowChangeFps = allowFps;
    m.aviExportAudio = audio;
    m.aviExportAlpha = alpha;
    movie->WriteExportValues(m);
  }
  void SetMovieSize(double w, double h) override { CSizedPage::SetMovieSize(w, h); }

  // ---- the compressor ----
  SVideoCompressorChoice Compressor() const override { return {DWORD(codec), quality, keyFrames, dataRate}; }
  void CompressorFrame(int& frameWidth, int& frameHeight) const override {
    const double aspect = std::fabs(movieHeight) < 1e-10 ? 1.0 : double(float(movieWidth / movieHeight));
    frameWidth = useMovieSize ? NearestInt(movieWidth) : width;
    frameHeight = useMovieSize ? NearestInt(movieHeight) : height;
    FitVideoFrameSize(frameWidth, frameHeight, aspect, !useMovieSize && lock);
  }
  bool SetCompressor(const SVideoCompressorChoice& choice, CDocObj* movie, CPageExchange& dx) override {
    if (!Save(dx)) return false;
    int w = 0, h = 0;
    CompressorFrame(w, h);
    if (!IsVideoCompressorInputSupported(choice.codec, w, h, alpha != 0)) return false;
    codec = choice.codec;
    quality = choice.quality;
    keyFrames = choice.keyFrameRate;
    dataRate = choice.dataRate;
    codecName = CString::FromUtf8(GetVideoCompressorName(codec));
    if (movie) {
      SMovieExportValues m = ValuesOf(movie);
      if (m.aviCodec != codec || m.aviQuality != quality || m.aviKeyFrameRate != keyFrames ||
          m.aviDataRate != dataRate) {
        movie->RecordChange(CString(u"Export AVI CODEC Settings"));
        m.aviCodec = codec;
        m.aviCodecName = codecName;
        m.aviQuality = quality;
        m.aviKeyFrameRate = keyFrames;
        m.aviDataRate = dataRate;
        movie->WriteExportValues(m);
      }
    }
    return Load(dx);
  }
  int audio = 1, quality = 0, keyFrames = 0, dataRate = 0, device = 0;
  DWORD codec = 0;
  CString codecName;

 private:
  // The stored name, or this build's name of the code.
  static CString CompressorName(DWORD code, const CString& stored) {
    const std::string name = GetVideoCompressorName(code);
    return FindVideoCompressor(code) || stored.IsEmpty() ? CString::FromUtf8(name) : stored;
  }
  // The usable capture devices into the list; the stored choice is checked
  // against them.
  void LoadDevices(CPageExchange& dx) {
    const std::vector<std::string>& devices = UsableSoundCaptureDevices();
    m_devices = !devices.empty();
    std::vector<CString> items;
    for (const std::string& d : devices) items.push_back(CString::FromUtf8(d));
    if (items.empty()) items.push_back(LoadString(7535));
    dx.SetItems(2857, items);
    dx.Enable(2857, m_devices);
    if (m_devices && (device < 0 || device >= int(devices.size()))) {
      device = 0;
      SetAviSoundCaptureDriver(0);
    }
  }
  bool m_devices = false;
};

// ================= Soundtrack =================

class CSoundtrackPage : public CExportPage {
 public:
  explicit CSoundtrackPage(const CDocObj* movie) : m_movie(const_cast<CDocObj*>(movie)) {
    const SMovieExportValues m = ValuesOf(movie);
    compression = m.soundCompression;
    channels = m.soundChannelsIndex;
    sampleRate = m.soundSampleRateIndex;
    adpcmBits = std::clamp(m.soundAdpcmBits - 2, 0, 3);
    useLame = m.soundUseLame;
    bitRate = m.soundBitRate;
    if (compression == 2 && sampleRate == 1) sampleRate = 2;
  }
  CString Caption() const override { return CString(u"Soundtrack"); }
  int PageId() const override { return kPageSoundtrack; }
  std::vector<SPageControl> Controls() const override {
    return {
        Ctl(1164, EPageControl::kMenu, u"&Compression:", Items({u"None", u"ADPCM", u"MP3"}), u"",
            u"What sort of audio compression do you want (if any)"),
        Ctl(1294, EPageControl::kMenu, u"C&hannels:", Items({u"Lowest", u"1 = Mono", u"2 = Stereo", u"Highest"}), u"",
            u"Number of channels (mono=1, stereo=2)"),
        Ctl(2513, EPageControl::kMenu, u"Sample &rate:",
            Items({u"Lowest", u"5.5125 kHz", u"11.025 kHz", u"22.050 kHz", u"44.100 kHz", u"Highest"})),
        Ctl(1049, EPageControl::kMenu, u"ADPCM &bits:", Items({u"2 bits", u"3 bits", u"4 bits", u"5 bits"}), u"",
            u"Number of bits to use for ADPCM compressions, lower values gives smaller file, higher values for "
            u"better quality"),
        // The MP3 encoder's formats for the rate and channels; filled with
        // the page.
        Ctl(2877, EPageControl::kMenu, u"Bitrate:"),
        // Shown when no MP3 encoder offers 44.1 kHz.
        Ctl(2083, EPageControl::kLabel, u"Sample rate 44.1kHz is unavailable."),
        Ctl(2085, EPageControl::kLink, u"Click here", Items({kMp3HelpAddress})),
        Ctl(2086, EPageControl::kLabel, u"for information on codecs which support this sample rate."),
    };
  }
  static constexpr const char16_t* kMp3HelpAddress = u"https://lame.sourceforge.io/";
  bool Exchange(CPageExchange& dx) override {
    const int oldCompression = compression;
    dx.Menu(1164, compression);
    dx.Menu(1294, channels);
    dx.Menu(2513, sampleRate);
    dx.Menu(1049, adpcmBits);
    int item = m_entry;
    dx.Menu(2877, item);
    if (dx.Failed()) return false;
    if (dx.saving) {
      // "ADPCM" is greyed in the menu: only a movie that uses it already
      // keeps it.
      if (compression == 1 && oldCompression != 1) compression = oldCompression;
      // The format of the chosen item. The item the list chose itself for a
      // movie without a stored format keeps "none stored": the export picks
      // that same format.
      if (item != m_entry || bitRate >= 0 || m_entry != m_autoEntry)
        bitRate = item >= 0 && item < int(m_values.size()) ? m_values[size_t(item)] : -1;
      m_entry = item;
    }
    shown = true;
    if (!dx.saving) {
      const bool mp3 = compression == 2;
      const bool low = IsMP3SampleRateAvailable(5512), high = IsMP3SampleRateAvailable(44100);
      dx.Enable(1049, compression == 1);
      dx.EnableItem(2513, 1, !mp3 || low);
      dx.EnableItem(2513, 4, !mp3 || high);
      dx.EnableItem(1164, 1, false);
      if (mp3 && sampleRate == 1 && !low) sampleRate = 2;
      if (mp3 && sampleRate == 4 && !high) sampleRate = 5;
      dx.Menu(2513, sampleRate);
      if (m_first) {
        m_first = false;
        FillMp3List(dx);
      }
      for (int id : {2083, 2085, 2086}) dx.Show(id, mp3 && !high);
      dx.Show(2877, mp3);
      dx.Show(2878, mp3);
      dx.Show(1049, compression == 1);
      dx.Show(1050, compression == 1);
    }
    return true;
  }
  bool OnEvent(int id, EPageEvent event, CPageExchange& dx) override {
    if (id == 2877) {
      // A choice of the user's is stored even when it is the list's own.
      if (!Save(dx)) return false;
      bitRate = m_entry >= 0 && m_entry < int(m_values.size()) ? m_values[size_t(m_entry)] : -1;
      m_autoEntry = -1;
      return true;
    }
    if (event != EPageEvent::kSelected) return true;
    if (!Save(dx) || !Load(dx)) return false;
    FillMp3List(dx);
    return true;
  }
  bool Differs(const CDocObj* movie) const override {
    if (!movie) return false;
    const SMovieExportValues m = ValuesOf(movie);
    return compression != m.soundCompression || channels != m.soundChannelsIndex ||
           sampleRate != m.soundSampleRateIndex || adpcmBits + 2 != m.soundAdpcmBits || useLame != m.soundUseLame ||
           bitRate != m.soundBitRate;
  }
  void Apply(CDocObj* movie) override {
    SMovieExportValues m = ValuesOf(movie);
    m.soundCompression = compression;
    m.soundChannelsIndex = channels;
    m.soundSampleRateIndex = sampleRate;
    m.soundAdpcmBits = adpcmBits + 2;
    m.soundUseLame = useLame;
    m.soundBitRate = bitRate;
    movie->WriteExportValues(m);
  }
  // The list's formats (encoder format indexes), item by item.
  const std::vector<int>& ListValues() const { return m_values; }
  int compression, channels, sampleRate, adpcmBits, useLame, bitRate;

 private:
  // The MP3 formats for the rate and channels the choices come to, with
  // the stored format (or the nearest to it) selected.
  void FillMp3List(CPageExchange& dx) {
    m_values.clear();
    std::vector<CString> texts;
    m_entry = m_autoEntry = -1;
    if (compression == 2) {
      const int rate = m_movie ? m_movie->ResolveSampleRate(sampleRate, true, nullptr, 0) : 44100;
      const int count = m_movie ? m_movie->ResolveChannels(channels, true, nullptr, 0) : 2;
      const int rateKind = rate == 22050 ? 3 : rate == 44100 ? 4 : 2;
      SMp3FormatChoices choices = ListMP3FormatChoices(rateKind, count, bitRate);
      m_values = std::move(choices.formats);
      texts = std::move(choices.descriptions);
      m_entry = choices.selectedEntry;
      if (bitRate < 0) m_autoEntry = m_entry;
    }
    dx.SetItems(2877, texts);
    dx.Menu(2877, m_entry);
  }
  CDocObj* m_movie;
  std::vector<int> m_values;
  int m_entry = -1, m_autoEntry = -1;
  bool m_first = true;
};

// ================= HTML =================

// The file-name part of a path, with ".swf" for its extension; empty when
// the path names only a folder.
CString SwfNameOf(const CString& path) {
  std::u16string s(path.c_str());
  for (char16_t& c : s)
    if (c == u'\\') c = u'/';
  const size_t slash = s.find_last_of(u'/');
  if (slash != std::u16string::npos) s = s.substr(slash + 1);
  if (s.size() >= 2 && s[1] == u':') s = s.substr(2);
  if (s.empty()) return CString();
  const size_t dot = s.find_last_of(u'.');
  if (dot != std::u16string::npos) s = s.substr(0, dot);
  if (s.empty()) return CString();
  return CString(s.c_str()) + CString(u".swf");
}

// The text a parameter value shows in the list.
CString ParameterText(const CQJValue& v) {
  if (v.GetKind() == CQJValue::kBool) return CString(v.ToBoolean() ? u"true" : u"false");
  if (v.IsUndefined() || v.IsNull()) return CString();
  return v.ToString();
}

class CHtmlPage : public CHtmlExportPage {
 public:
  explicit CHtmlPage(const CDocObj* movie) {
    const SMovieExportValues m = ValuesOf(movie);
    custom = m.htmlUseDefaultTemplate ? 0 : 1;
    specify = m.htmlDefaultSwfName ? 0 : 1;
    templatePath = m.htmlTemplatePath;
    swfName = m.htmlSwfFileName;
    if (movie) m_movieFolder = movie->GetMovieFolder();
    // The template folder as it is now: a template added since the last
    // sheet is listed.
    ReloadHtmlTemplatesTree();
    m_menu.Add(CString(u"placeholder"), kTemplatePlaceholder);
    FillHtmlTemplateMenu(m_menu, kTemplatePlaceholder, kFirstTemplateCommand, kLastTemplateCommand);
    // The parameters are edited on a copy of the movie's export settings;
    // the movie gets them only when the sheet applies the page.
    if (movie && movie->GetExportSettings()) {
      m_working = std::make_unique<CExportSettingsObj>();
      m_working->CopyComponentData(*movie->GetExportSettings());
      ReloadTemplate();
      m_initial = m_parameters;
    }
  }
  CString Caption() const override { return CString(u"HTML"); }
  int PageId() const override { return kPageHtml; }
  std::vector<SPageControl> Controls() const override {
    return {
        Ctl(1951, EPageControl::kCheck, u"Custom template:"),
        Ctl(1948, EPageControl::kFileMenu, u"Template file:"),
        Ctl(1950, EPageControl::kCheck, u"Specify SWF file:"),
        Ctl(1949, EPageControl::kEdit, u"SWF file name:"),
    };
  }
  bool Exchange(CPageExchange& dx) override {
    dx.Check(1951, custom);
    // The button shows the file name of the template in use; the path
    // changes only by a choice from its menu.
    if (!dx.saving) dx.Set(1948, CFileSpec(TemplateInUse()).GetFileName());
    dx.Check(1950, specify);
    dx.Text(1949, swfName);
    if (dx.Failed()) return false;
    shown = true;
    if (!dx.saving) {
      dx.Enable(1948, custom != 0);
      dx.Enable(1949, specify != 0);
    }
    return true;
  }
  bool OnEvent(int id, EPageEvent event, CPageExchange& dx) override {
    if (id == 1949 && event == EPageEvent::kLeft) {
      if (!Save(dx)) return false;
      if (!swfName.IsEmpty()) swfName = SwfNameOf(swfName);
      return Load(dx);
    }
    if (event == EPageEvent::kChanged) return true;
    const CString before = TemplateInUse();
    if (!Save(dx)) return false;
    if (id == 1948) {
      // The chosen command's file; no command chosen: no path.
      long long command = 0;
      CFileSpec file;
      templatePath = ParseInt(dx.Get(1948), command) && command > 0 && m_menu.HasCommand(UINT(command)) &&
                             GetFileForCommand(UINT(command), file)
                         ? file.GetFullPath()
                         : CString();
    }
    // Another template declares other parameters.
    if (TemplateInUse() != before) ReloadTemplate();
    return Load(dx);
  }
  CString TemplateInUse() const override {
    if (custom) return templatePath;
    return HtmlTemplateFiles::GetChosenDefaultFile();
  }
  const std::vector<SHtmlTemplateParameter>& Parameters() const override { return m_parameters; }
  const SFileMenu& TemplateMenu() const override { return m_menu; }
  bool SetParameterValue(const CString& name, const CString& text) override {
    CQJObjectBase* params = m_working ? m_working->GetParametersObject(true) : nullptr;
    auto it = std::find_if(m_parameters.begin(), m_parameters.end(),
                           [&](const SHtmlTemplateParameter& p) { return p.name == name; });
    if (!params || it == m_parameters.end()) return false;
    CQJValue value;
    switch (it->type) {
      case 1:
      case 2:
      case 5: {
        double number = 0;
        if (!ParseNumber(text, number) || (it->type == 1 && number != std::floor(number))) return false;
        value = CQJValue(number);
        break;
      }
      case 4:
        if (text != CString(u"true") && text != CString(u"false")) return false;
        value = CQJValue(text == CString(u"true"));
        break;
      default:
        value = CQJValue(text);
        break;
    }
    params->SetProperty(name, value, false);
    it->value = ParameterText(value);
    return true;
  }
  bool Differs(const CDocObj* movie) const override {
    if (!movie) return false;
    if (ParametersChanged()) return true;
    const SMovieExportValues m = ValuesOf(movie);
    if (custom != (m.htmlUseDefaultTemplate ? 0 : 1) || specify != (m.htmlDefaultSwfName ? 0 : 1)) return true;
    if (custom && templatePath != m.htmlTemplatePath) return true;
    return specify && swfName != m.htmlSwfFileName;
  }
  void Apply(CDocObj* movie) override {
    if (!Differs(movie)) return;
    // The template's declarations with their values.
    if (m_working && movie->GetExportSettings()) movie->GetExportSettings()->CopyComponentData(*m_working);
    SMovieExportValues m = ValuesOf(movie);
    m.htmlUseDefaultTemplate = custom ? 0 : 1;
    m.htmlDefaultSwfName = specify ? 0 : 1;
    m.htmlTemplatePath = templatePath;
    m.htmlSwfFileName = swfName;
    movie->WriteExportValues(m);
  }
  int custom, specify;
  CString templatePath, swfName;

 private:
  // The template's declarations on the copy (values of names it keeps stay),
  // and the list filled from them.
  void ReloadTemplate() {
    if (!m_working) return;
    // The stored name comes from the movie file: it is read only where the
    // export would read it (the template folder, the movie's folder).
    const CString file = custom ? ResolveStoredHtmlTemplate(templatePath, m_movieFolder, nullptr) : TemplateInUse();
    if (file.IsEmpty() || !DeclareHtmlTemplateParameters(file, m_working.get())) m_working->ClearComponentParameters();
    m_parameters.clear();
    const CComponentArrays& arrays = m_working->GetComponentArrays();
    for (size_t i = 0; i < arrays.paramNames.size(); ++i) {
      SHtmlTemplateParameter p;
      p.name = arrays.paramNames[i];
      p.prompt = i < arrays.paramTexts2.size() ? arrays.paramTexts2[i] : CString();
      p.type = i < arrays.paramTypes.size() ? arrays.paramTypes[i] : 3;
      p.value = ParameterText(GetParameterValue(*m_working, p.name));
      m_parameters.push_back(p);
    }
  }
  // A value the user changed since the page was made (a parameter that
  // another template brought in is no change by itself).
  bool ParametersChanged() const {
    for (const SHtmlTemplateParameter& p : m_parameters) {
      auto it = std::find_if(m_initial.begin(), m_initial.end(),
                             [&](const SHtmlTemplateParameter& q) { return q.name == p.name; });
      if (it != m_initial.end() && it->value != p.value) return true;
    }
    return false;
  }
  static bool ParseNumber(const CString& text, double& out) {
    CString trimmed = text;
    const std::string s = trimmed.Trim().ToUtf8();
    if (s.empty()) return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
  }
  std::unique_ptr<CExportSettingsObj> m_working;
  SFileMenu m_menu;
  CString m_movieFolder;  // where a stored template name may also lie
  std::vector<SHtmlTemplateParameter> m_parameters;
  std::vector<SHtmlTemplateParameter> m_initial;
};

}  // namespace

std::unique_ptr<CExportPage> MakeSwfExportPage(const CDocObj* m) { return std::make_unique<CSwfPage>(m); }
std::unique_ptr<CExportPage> MakeScriptExportPage(const CDocObj* m) { return std::make_unique<CScriptPage>(m); }
std::unique_ptr<CExportPage> MakeHtmlExportPage(const CDocObj* m) { return std::make_unique<CHtmlPage>(m); }
std::unique_ptr<CExportPage> MakeAviExportPage(const CDocObj* m) { return std::make_unique<CAviPage>(m); }
std::unique_ptr<CExportPage> MakeGifExportPage(const CDocObj* m) { return std::make_unique<CGifPage>(m); }
std::unique_ptr<CExportPage> MakePngExportPage(const CDocObj* m) { return std::make_unique<CPngPage>(m); }
std::unique_ptr<CExportPage> MakeSoundtrackExportPage(const CDocObj* m) {
  return std::make_unique<CSoundtrackPage>(m);
}

std::vector<std::unique_ptr<CExportPage>> MakeExportPages(const CDocObj* movie, bool withFtp) {
  if (movie) {
    SMovieExportValues v;
    movie->ReadExportValues(v);
    ExportVersionMenuIndex() = MenuIndexFromVersion(movie->GetSwfVersion(), v.flashLite);
  }
  std::vector<std::unique_ptr<CExportPage>> pages;
  pages.push_back(MakeSwfExportPage(movie));
  pages.push_back(MakeScriptExportPage(movie));
  pages.push_back(MakeHtmlExportPage(movie));
  pages.push_back(MakeAviExportPage(movie));
  pages.push_back(MakeGifExportPage(movie));
  pages.push_back(MakePngExportPage(movie));
  pages.push_back(MakeSoundtrackExportPage(movie));
  if (withFtp) pages.push_back(std::make_unique<CFtpListPage>(movie));
  if (movie) {
    double w = 0, h = 0;
    movie->GetStageSize(w, h);
    for (auto& p : pages) p->SetMovieSize(w, h);
  }
  return pages;
}

// ================= FTP upload list =================

CFtpListPage::CFtpListPage(const CDocObj* movie) {
  if (movie) rows = const_cast<CDocObj*>(movie)->GetFtpList();
  if (!rows.empty()) selected = 0;
}

std::vector<SPageControl> CFtpListPage::Controls() const {
  return {
      Ctl(2132, EPageControl::kList, u""),   Ctl(2026, EPageControl::kButton, u"Add"),
      Ctl(1478, EPageControl::kButton, u"Delete"), Ctl(2225, EPageControl::kButton, u"Up"),
      Ctl(2219, EPageControl::kButton, u"Down"), Ctl(2140, EPageControl::kButton, u"Import"),
      Ctl(2521, EPageControl::kButton, u"Export"), Ctl(1318, EPageControl::kButton, u"Clear All"),
  };
}

bool CFtpListPage::Exchange(CPageExchange& dx) {
  shown = true;
  EnableButtons(dx);
  return true;
}

void CFtpListPage::EnableButtons(CPageExchange& dx) const {
  const int n = int(rows.size());
  dx.Enable(1318, n > 0);
  dx.Enable(2521, n > 0);
  dx.Enable(2225, selected > 0 && n >= 2);
  dx.Enable(2219, selected >= 0 && selected < n - 1);
  dx.Enable(1478, selected >= 0 && selected < n);
  dx.Enable(2026, true);
  dx.Enable(2140, true);
}

CString CFtpListPage::CellText(const SFtpListEntry& row, int column) {
  switch (column) {
    case 0: return row.file;
    case 1: return CString(row.transferType == 0 ? u"Auto-detect" : row.transferType == 2 ? u"Binary" : u"Text");
    case 2: return CString(row.recurse ? u"Yes" : u"No");
    case 3: return row.rootPath;
    default: return CString();
  }
}

void CFtpListPage::SetCell(int row, int column, const CString& text) {
  if (row < 0 || row >= int(rows.size())) return;
  SFtpListEntry& r = rows[size_t(row)];
  switch (column) {
    case 0: r.file = text; break;
    case 1: r.transferType = text == CString(u"Auto-detect") ? 0 : text == CString(u"Binary") ? 2 : 1; break;
    case 2: r.recurse = text == CString(u"Yes"); break;
    case 3: r.rootPath = text; break;
    default: break;
  }
}

namespace {
CString WithTrailingSlash(CString folder) {
  if (folder.IsEmpty() || (folder[folder.GetLength() - 1] != u'/' && folder[folder.GetLength() - 1] != u'\\'))
    folder += u"/";
  return folder;
}
// The drive and folder of a path, ending with its separator.
CString FolderOfPath(const CString& path) {
  const int slash = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
  return slash < 0 ? CString() : path.Left(slash + 1);
}
}  // namespace

void CFtpListPage::ChooseFolder(int row, const CString& chosen) {
  if (row < 0 || row >= int(rows.size())) return;
  SFtpListEntry& r = rows[size_t(row)];
  const CString folder = WithTrailingSlash(chosen);
  if (!r.file.IsEmpty() && !FolderOfPath(r.file).IsEmpty()) {
    SFtpListEntry alone;
    alone.file = r.file;
    CString root, sub, mask;
    SplitFtpListRow(alone, root, sub, mask);
    if (WithTrailingSlash(root).CompareNoCase(folder) != 0) r.file.Empty();
  }
  r.rootPath = folder;
}

void CFtpListPage::ChooseFile(int row, const CString& file) {
  if (row < 0 || row >= int(rows.size())) return;
  SFtpListEntry& r = rows[size_t(row)];
  if (FolderOfPath(file).CompareNoCase(WithTrailingSlash(r.rootPath)) != 0) r.rootPath.Empty();
  r.file = file;
}

namespace {
const char16_t* const kFtpColumnKeys[4] = {u"FileW", u"ComboW", u"RecW", u"PathW"};
}

void CFtpListPage::LoadColumnWidths(int widths[4], const int defaults[4]) {
  for (int i = 0; i < 4; ++i)
    widths[i] = GetProfileInt(CString(u"ExFTPDlg"), CString(kFtpColumnKeys[i]), defaults[i]);
}

void CFtpListPage::StoreColumnWidths(const int widths[4]) {
  for (int i = 0; i < 4; ++i) WriteProfileInt(CString(u"ExFTPDlg"), CString(kFtpColumnKeys[i]), widths[i]);
}

bool CFtpListPage::Differs(const CDocObj* movie) const {
  return movie && const_cast<CDocObj*>(movie)->GetFtpList() != rows;
}

void CFtpListPage::Apply(CDocObj* movie) {
  if (!movie || !Differs(movie)) return;
  movie->GetFtpList() = rows;
  movie->SetModifiedUp();
}

void CFtpListPage::AddFiles(const std::vector<CString>& paths, std::vector<CString>& duplicates) {
  for (const CString& p : paths) {
    bool found = false;
    for (const SFtpListEntry& r : rows)
      if (r.file.CompareNoCase(p) == 0) found = true;
    if (found) {
      duplicates.push_back(p);
      continue;
    }
    SFtpListEntry e;
    e.file = p;
    rows.push_back(e);
  }
}

void CFtpListPage::DeleteSelected() {
  if (selected < 0 || selected >= int(rows.size())) return;
  rows.erase(rows.begin() + selected);
  if (rows.empty())
    selected = -1;
  else if (selected >= int(rows.size()))
    selected = int(rows.size()) - 1;
}

void CFtpListPage::MoveUp() {
  if (selected <= 0 || selected >= int(rows.size())) return;
  std::swap(rows[size_t(selected)], rows[size_t(selected - 1)]);
  --selected;
}

void CFtpListPage::MoveDown() {
  if (selected < 0 || selected >= int(rows.size()) - 1) return;
  std::swap(rows[size_t(selected)], rows[size_t(selected + 1)]);
  ++selected;
}

void CFtpListPage::ClearAll() {
  rows.clear();
  selected = -1;
}

bool CFtpListPage::Merge(const std::vector<SFtpListEntry>& imported) {
  bool changed = false;
  for (const SFtpListEntry& in : imported) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const SFtpListEntry& r) { return r.file.CompareNoCase(in.file) == 0; });
    if (it == rows.end()) {
      rows.push_back(in);
      changed = true;
    } else if (it->transferType != in.transferType || (it->recurse != 0) != (in.recurse != 0)) {
      *it = in;
      changed = true;
    }
  }
  if (changed && selected < 0 && !rows.empty()) selected = 0;
  return changed;
}

// ================= the sheet's OK =================

bool ApplyExportPages(CDocObj& movie, const std::vector<CExportPage*>& pages) {
  for (CExportPage* p : pages)
    if (p->shown) p->OnOK();
  // The upload list goes into the movie while OK is processed, before the
  // pages are compared: a change of the list alone records no undo step.
  for (CExportPage* p : pages)
    if (p->PageId() == kPageFtp) p->Apply(&movie);
  bool differs = false;
  for (CExportPage* p : pages)
    if (p->Differs(&movie)) {
      differs = true;
      break;
    }
  if (!differs) return false;
  movie.RecordChange(CString(u"Export settings for movie"));
  for (CExportPage* p : pages) p->Apply(&movie);
  return true;
}

// ================= the video compressor dialog =================

CVideoCompressorValues::CVideoCompressorValues(const SVideoCompressorChoice& choice) {
  const std::vector<SVideoCompressor>& all = ListVideoCompressors();
  for (size_t i = 0; i < all.size(); ++i)
    if (FindVideoCompressor(choice.codec) == &all[i]) compressor = int(i);
  quality = std::clamp(choice.quality, 0, 10000) / 100;
  keyFrames = choice.keyFrameRate > 0 ? 1 : 0;
  keyFrameRate = choice.keyFrameRate > 0 ? choice.keyFrameRate : 15;
  limitRate = choice.dataRate > 0 ? 1 : 0;
  dataRate = choice.dataRate > 0 ? choice.dataRate : 300;
}

std::vector<SPageControl> CVideoCompressorValues::Controls() const {
  std::vector<CString> names;
  for (const SVideoCompressor& c : ListVideoCompressors()) names.push_back(CString::FromUtf8(c.name));
  return {
      Ctl(kIdCompressor, EPageControl::kMenu, u"Compressor:", names),
      Ctl(kIdQuality, EPageControl::kEdit, u"Compression quality:", {}, u"%"),
      Ctl(kIdKeyFrames, EPageControl::kCheck, u"Key frame every"),
      Ctl(kIdKeyFrameRate, EPageControl::kEdit, u"", {}, u"frames"),
      Ctl(kIdLimitRate, EPageControl::kCheck, u"Data rate"),
      Ctl(kIdDataRate, EPageControl::kEdit, u"", {}, u"KB/sec"),
  };
}

const SVideoCompressor* CVideoCompressorValues::Chosen() const {
  const std::vector<SVideoCompressor>& all = ListVideoCompressors();
  return compressor >= 0 && compressor < int(all.size()) ? &all[size_t(compressor)] : nullptr;
}

bool CVideoCompressorValues::Exchange(CPageExchange& dx) {
  dx.Menu(kIdCompressor, compressor);
  const SVideoCompressor* c = Chosen();
  // Only what the chosen compressor takes is read.
  if (!dx.saving || (c && c->quality)) dx.IntRange(kIdQuality, quality, 0, 100);
  dx.Check(kIdKeyFrames, keyFrames);
  if (!dx.saving || (c && c->keyFrames && keyFrames)) dx.IntRange(kIdKeyFrameRate, keyFrameRate, 1, 10000);
  dx.Check(kIdLimitRate, limitRate);
  if (!dx.saving || (c && c->dataRate && limitRate)) dx.IntRange(kIdDataRate, dataRate, 1, 1000000);
  if (dx.Failed()) return false;
  if (!dx.saving) {
    c = Chosen();
    dx.Enable(kIdQuality, c && c->quality);
    dx.Enable(kIdKeyFrames, c && c->keyFrames);
    dx.Enable(kIdKeyFrameRate, c && c->keyFrames && keyFrames);
    dx.Enable(kIdLimitRate, c && c->dataRate);
    dx.Enable(kIdDataRate, c && c->dataRate && limitRate);
  }
  return true;
}

bool CVideoCompressorValues::OnEvent(int id, EPageEvent event, CPageExchange& dx) {
  if (event == EPageEvent::kChanged) return true;
  if (id == kIdCompressor || id == kIdKeyFrames || id == kIdLimitRate) return Save(dx) && Load(dx);
  return true;
}

bool CVideoCompressorValues::Result(SVideoCompressorChoice& choice) const {
  const SVideoCompressor* c = Chosen();
  if (!c) return false;
  choice.codec = c->fourcc;
  choice.quality = quality * 100;
  choice.keyFrameRate = keyFrames ? keyFrameRate : 0;
  choice.dataRate = limitRate ? dataRate : 0;
  return true;
}

// ================= options =================

namespace {

struct SOption {
  const char16_t* section;
  const char16_t* key;
  int defaultValue;
  bool read = false;
  int value = 0;
};

SOption g_options[] = {
    {u"ExportGIF", u"AllowChangeFPS", 1}, {u"ExportGIF", u"ExportAlpha", 0},
    {u"ExportPNG", u"AllowChangeFPS", 1}, {u"ExportPNG", u"ExportAlpha", 0},
    {u"ExportAVI", u"AllowChangeFPS", 1}, {u"ExportAVI", u"ExportAudio", 1},
    {u"ExportAVI", u"ExportAlpha", 0},    {u"ExportAVI", u"SelectedSoundCaptureDriver", 0},
    {u"Options", u"ExportOnSave", 0},     {u"Options", u"AskAboutExportOnSave", 0},
    {u"Options", u"EditHTMLOnExport", 0}, {u"Options", u"AskAboutEditHTMLOnExport", 0},
    {u"Export", u"ShowExportSettings", 0},
};

int GetOption(int i) {
  SOption& o = g_options[i];
  if (!o.read) {
    o.value = GetProfileInt(CString(o.section), CString(o.key), o.defaultValue);
    o.read = true;
  }
  return o.value;
}

void SetOption(int i, int value) {
  if (GetOption(i) == value) return;
  g_options[i].value = value;
  WriteProfileInt(CString(g_options[i].section), CString(g_options[i].key), value);
}

}  // namespace

void ResetExportOptionCache() {
  for (SOption& o : g_options) o.read = false;
}

bool GetGifAllowChangeFps() { return GetOption(0) != 0; }
void SetGifAllowChangeFps(bool on) { SetOption(0, on); }
bool GetGifExportAlpha() { return GetOption(1) != 0; }
void SetGifExportAlpha(bool on) { SetOption(1, on); }
bool GetPngAllowChangeFps() { return GetOption(2) != 0; }
void SetPngAllowChangeFps(bool on) { SetOption(2, on); }
bool GetPngExportAlpha() { return GetOption(3) != 0; }
void SetPngExportAlpha(bool on) { SetOption(3, on); }
bool GetAviAllowChangeFps() { return GetOption(4) != 0; }
void SetAviAllowChangeFps(bool on) { SetOption(4, on); }
bool GetAviExportAudio() { return GetOption(5) != 0; }
void SetAviExportAudio(bool on) { SetOption(5, on); }
bool GetAviExportAlpha() { return GetOption(6) != 0; }
void SetAviExportAlpha(bool on) { SetOption(6, on); }
int GetAviSoundCaptureDriver() { return GetOption(7); }
void SetAviSoundCaptureDriver(int index) { SetOption(7, index); }
bool GetExportOnSave() { return GetOption(8) != 0; }
void SetExportOnSave(bool on) { SetOption(8, on); }
bool GetAskAboutExportOnSave() { return GetOption(9) != 0; }
void SetAskAboutExportOnSave(bool on) { SetOption(9, on); }
bool GetEditHtmlOnExport() { return GetOption(10) != 0; }
void SetEditHtmlOnExport(bool on) { SetOption(10, on); }
bool GetAskAboutEditHtmlOnExport() { return GetOption(11) != 0; }
void SetAskAboutEditHtmlOnExport(bool on) { SetOption(11, on); }
bool IsShowExportSettingsOn() { return GetOption(12) != 0; }
void SetShowExportSettings(bool on) { SetOption(12, on); }

ScopedExportOnSave::ScopedExportOnSave(bool value)
    : m_exportOnSave(GetExportOnSave()), m_ask(GetAskAboutExportOnSave()) {
  SetExportOnSave(value);
  SetAskAboutExportOnSave(value);
}
ScopedExportOnSave::~ScopedExportOnSave() {
  SetExportOnSave(m_exportOnSave);
  SetAskAboutExportOnSave(m_ask);
}

CExportPrefsValues::CExportPrefsValues() {
  whenSaving = GetAskAboutExportOnSave() ? 1 : GetExportOnSave() ? 0 : 2;
  showExportSettings = IsShowExportSettingsOn() ? 1 : 0;
  whenExporting = GetAskAboutEditHtmlOnExport() ? 1 : GetEditHtmlOnExport() ? 0 : 2;
}

std::vector<SPageControl> CExportPrefsValues::Controls() const {
  return {
      Ctl(2692, EPageControl::kCheck, u"Show export settings dialog when exporting"),
      Ctl(1748, EPageControl::kMenu, u"When saving",
          Items({u"Always export SWF", u"Prompt to export SWF", u"Do not export SWF"}), u"",
          u"Export the SWF file whenever changes are saved to the QMV file"),
      Ctl(1574, EPageControl::kMenu, u"When exporting",
          Items({u"Always edit HTML", u"Prompt to edit HTML", u"Do not edit HTML"})),
  };
}

bool CExportPrefsValues::Exchange(CPageExchange& dx) {
  dx.Check(2692, showExportSettings);
  dx.Menu(1748, whenSaving);
  dx.Menu(1574, whenExporting);
  shown = true;
  return !dx.Failed();
}

bool CExportPrefsValues::OnEvent(int, EPageEvent event, CPageExchange& dx) {
  if (event == EPageEvent::kChanged || event == EPageEvent::kLeft) return true;
  modified = true;
  return Save(dx);
}

void CExportPrefsValues::Store() const {
  if (whenSaving == 1) {
    SetAskAboutExportOnSave(true);
  } else {
    SetAskAboutExportOnSave(false);
    SetExportOnSave(whenSaving == 0);
  }
  if (whenExporting == 1) {
    SetAskAboutEditHtmlOnExport(true);
  } else {
    SetAskAboutEditHtmlOnExport(false);
    SetEditHtmlOnExport(whenExporting == 0);
  }
  SetShowExportSettings(showExportSettings != 0);
}
