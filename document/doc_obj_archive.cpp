// The root's part of a movie file: after the object base's part, a schema
// byte and the movie-wide settings row by row; older files are read by the
// version that added each row.
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/content/object_stream.h"
#include "components/values/qj_object.h"
#include "components/values/qj_value.h"
#include "document/content_list.h"
#include "document/doc_obj.h"
#include "model/archive_document.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/archive_read.h"
#include "platform/services.h"

namespace {

// Writes and reads the movie-wide part of a document. SerializeBody runs the object base's part,
// then either SerializeStore, which writes the rows in the current schema, or SerializeLoad, which
// takes them in the same order and passes over those newer than the file's version. The order and
// width of the rows are the format itself, so the two must change together, with a version test
// for each addition. After the last row, loading converts older content to the present form.
int ReadInt(CArchive& ar) { return ReadArchived<int>(ar); }

double ReadDouble(CArchive& ar) { return ReadArchived<double>(ar); }

BYTE ReadByte(CArchive& ar) { return ReadArchived<BYTE>(ar); }

CString ReadString(CArchive& ar) {
  CString s;
  ar >> s;
  return s;
}

// A null text gives an empty string, and a longer one is cut at 255 characters.
CString Truncated(const char* text) {
  CString s = CString::FromUtf8(text ? text : "");
  return s.GetLength() > 255 ? s.Left(255) : s;
}

CString ComputerName() {
  // The buffer is zeroed and its last byte held back, so the name ends in a null even when
  // gethostname cuts it short.
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) host[0] = 0;
  return Truncated(host);
}

CString UserName() {
  if (const passwd* pw = getpwuid(getuid())) return Truncated(pw->pw_name);
  return CString();
}

void WriteColourInts(CArchive& ar, const CColor& c) {
  ar << int(c.GetRed()) << int(c.GetGreen()) << int(c.GetBlue());
}

// Separate declarators keep the three reads in file order; as arguments of one call their order
// would be unspecified. Each value keeps its low byte, and alpha, which is not stored, becomes
// 255.
CColor ReadColourInts(CArchive& ar) {
  const int r = ReadInt(ar), g = ReadInt(ar), b = ReadInt(ar);
  return CColor(BYTE(r), BYTE(g), BYTE(b), 255);
}

// Counts read from a movie file are checked against what remains (each
// entry takes at least `minBytes`).
DWORD_PTR ReadListCount(CArchive& ar, int minBytes) {
  const int n = ReadInt(ar);
  // A negative count has to be refused before the casts, which would turn it into a huge one. The
  // product below is made in 64 bits: 2,000,000,000 entries of 12 bytes would not fit in 32.
  if (n < 0) AfxThrowArchiveException(CArchiveException::genericException, CString());
  ar.EnsureAvailable(ULONGLONG(n) * ULONGLONG(minBytes));
  return DWORD_PTR(n);
}

// The value lists of the publishing parameters that older files stored as
// indexes.
const char16_t* const kWModes[] = {u"window", u"opaque", u"transparent"};
// The position in each of these lists is the index found in the files, so entries cannot be moved:
// 3 in kQualities means high.
const char16_t* const kScales[] = {u"showall", u"noborder", u"exactfit"};
const char16_t* const kQualities[] = {u"low", u"autolow", u"autohigh", u"high", u"best"};
const char16_t* const kScriptAccess[] = {u"always", u"never", u"samedomain"};
const char16_t* const kAligns[] = {u"", u"l", u"r", u"t", u"b", u"tl", u"tr", u"bl", u"br"};

template <size_t N>
CString Pick(const char16_t* const (&list)[N], int index, const char16_t* fallback) {
  // An index outside the list gives the fallback, so a bad stored value does not read past the
  // array.
  return CString(index >= 0 && size_t(index) < N ? list[index] : fallback);
}

}  // namespace

void CDocObj::Serialize(CArchive& ar) { SerializeBody(ar, true); }

void CDocObj::SerializeBody(CArchive& ar, bool withLibrary) {
  m_bAbort = false;
  const bool keep = m_bKeepLibrary;
  // The flag is changed for the base's part alone. Its earlier value comes back whether that part
  // returns or throws, and before the root's own rows run.
  m_bKeepLibrary = !withLibrary;
  try {
    CDorvoObj::Serialize(ar);
  } catch (...) {
    m_bKeepLibrary = keep;
    throw;
  }
  m_bKeepLibrary = keep;
  if (ar.IsStoring()) SerializeStore(ar, withLibrary);
  else SerializeLoad(ar, withLibrary);
  m_bAbort = false;
}

// Nothing in these rows tells whether the library was written, so SerializeLoad has to be given
// the same withLibrary or it misreads what follows that place.
void CDocObj::SerializeStore(CArchive& ar, bool withLibrary) {
  ar << BYTE(kSchema);
  ar << m_stageWidth << m_stageHeight << m_frameRate;
  m_background.Serialize(ar);
  ar << m_removeOffStage << m_offsetAsClip << m_compressSwf << m_textDefinedAs;
  if (withLibrary) {
    CContentList* library = EnsureLibrary();
    library->Serialize(ar);
  }
  ar << m_shareFonts << m_textEffectsUse << m_allowTextImport << m_preloadContent;
  // Height goes before width here, unlike in the GIF and PNG rows, and SerializeLoad reads it that
  // way.
  ar << m_aviHeight << m_aviWidth << m_aviLockAspect << int(m_aviCodec) << m_aviQuality << m_aviKeyFrames
     << m_aviDataRate << m_aviUseMovieSize << m_aviCodecText << m_aviLonger;
  ar << m_gifWidth << m_gifHeight << m_gifLockAspect << m_gifUseMovieSize << m_gifLonger << m_gifLoopForever
     << m_gifLoopCount << m_gifDepth;
  ar << m_pngWidth << m_pngHeight << m_pngLockAspect << m_pngUseMovieSize << m_pngLonger;
  ar << int(m_guides.size());
  // Each guide takes 12 bytes, an int of 4 and a double of 8, which is the size ReadListCount is
  // given on loading.
  for (const SMovieGuide& g : m_guides) ar << int(g.horizontal ? 1 : 0) << g.position;
  ar << m_maskOffStage << m_stopAtEnd;
  m_viewMatrix.Serialize(ar);
  ar << ComputerName() << UserName();
  ar << m_scrollX << m_scrollY;
  ar << m_globalMouse;
  ar << m_imageQualityLoss << m_shapeQualityLoss << m_imageResolutionLoss;
  ar << m_framePreview;
  ar << m_sharedMath << m_physics << m_rotateShrinkFix;
  ar << m_swfVersion;
  ar << m_classPerformance;
  ar << int(0);  // the align-to choice of the application, not read back
  ar << m_includeTracing;
  ar << m_reservedLayoutValue << m_gridH << m_gridV;
  ar << int(m_snapGrid) << int(m_snapGuides) << int(m_snapHandles) << int(m_snapPixels) << int(m_showGrid)
     << int(m_showGuides) << int(m_reservedLayoutFlag);
  WriteColourInts(ar, m_gridColour);
  WriteColourInts(ar, m_guideColour);
  ar << m_keyframeToolValue << int(m_lockGuides) << m_snapTolerance;
  ar << m_exposeSwf6;
  ar << m_sceneNavigation;
  ar << m_sampleRateKind << m_channelKind << m_sampleSizeKind << m_compression << m_adpcmBits << m_useLame;
  ar << m_mp3FormatA << m_mp3FormatText << m_mp3FormatB;
  // Some flags go out as one byte and others as ints; the loader's ReadByte and ReadInt must match
  // each of them.
  ar << BYTE(m_shiftConstraint);
  ar << m_aspectLock;
  ar << int(0);  // the size-change choice of the application, not read back
  ar << m_specifiedSwf << m_customTemplate << BYTE(m_useDefaultSwf) << BYTE(m_useDefaultTemplate);
  ar << int(m_ftp.size());
  for (const SFtpListEntry& e : m_ftp) ar << e.file << e.transferType << e.rootPath << e.recurse;
  // The row cannot be marked as absent, so settings are created when there are none.
  if (!m_pExportSettings) m_pExportSettings = new CExportSettingsObj(this);
  m_pExportSettings->Serialize(ar);
  ar << m_gridPosition;
  // This array and the folders after it are written without a count, so a change in their length
  // changes the format.
  for (int v : m_formatChoices) ar << v;
  for (const CString& f : m_folders) ar << f;
  ar << m_reservedText;
  ar << int(m_changedParams.size());
  for (const CString& n : m_changedParams) ar << n;
  ar << m_pencilSmoothing << m_pencilValue;
  ar << BYTE(m_flashLite);
  ar << BYTE(m_actionScript3) << m_hardwareAcceleration << BYTE(m_hasMetadata) << BYTE(m_localPlaybackNetwork);
  ar << m_suppressPlacementOffset;
  ar << m_templateOrigin;
}

void CDocObj::SerializeLoad(CArchive& ar, bool withLibrary) {
  // The version is not constant: it may be raised from 18 to 19 further down, and the later tests
  // use the new value.
  BYTE v = ReadSchemaVersion(ar, kSchema);
  // Movies of version 6 carry the imported characters' tags after the
  // library, in a form this program does not read: read past them as
  // later fields would open a wrong movie, so the file is refused whole.
  if (v == 6 && withLibrary) AfxThrowArchiveException(CArchiveException::badSchema);
  ar >> m_stageWidth >> m_stageHeight >> m_frameRate;
  m_background.Serialize(ar);
  m_removeOffStage = v >= 2 ? ReadInt(ar) : 1;
  if (v >= 3) {
    if (v <= 28) ReadInt(ar);
    m_offsetAsClip = ReadInt(ar);
  } else {
    m_offsetAsClip = 0;
  }
  m_compressSwf = v >= 22 ? ReadInt(ar) : 1;

  // These values lie in pieces around other rows, so they are gathered here and applied once the
  // export settings are read. Version 64 has both, and there the gathered values are set last.
  std::vector<int> oldHtml;
  CString oldBase;
  const bool oldHtmlValues = v >= 4 && v <= 64;
  if (oldHtmlValues) {
    oldHtml.push_back(ReadInt(ar));
    oldHtml.push_back(ReadInt(ar));
  }
  if (v >= 10) {
    const int stored = ReadInt(ar);
    // Versions 10 to 27 used other numbers: 0 stays 0, 4 becomes 2 and the rest become 1. From 28
    // on the value is taken as it is.
    m_textDefinedAs = v <= 27 ? (stored == 0 ? 0 : stored == 4 ? 2 : 1) : stored;
  } else if (v >= 4) {
    m_textDefinedAs = ReadInt(ar) != 0 ? 1 : 0;
  } else {
    m_textDefinedAs = 0;
  }
  if (oldHtmlValues) {
    for (int i = 0; i < 4; ++i) oldHtml.push_back(ReadInt(ar));
    if (v >= 13) {
      oldHtml.push_back(ReadInt(ar));
      oldBase = ReadString(ar);
    }
    if (v >= 8) oldHtml.push_back(ReadInt(ar));
  }
  if (withLibrary && v >= 5) {
    CContentList* library = EnsureLibrary();
    library->Serialize(ar);
    library->SetParent(this);
  }
  if (v >= 9) {
    m_shareFonts = ReadInt(ar);
    // Before version 12 the values 1 and 2 stood in each other's place; 3 - 1 = 2 and 3 - 2 = 1
    // swap them, and others pass.
    if (v < 12 && (m_shareFonts == 1 || m_shareFonts == 2)) m_shareFonts = 3 - m_shareFonts;
  } else {
    m_shareFonts = 2;
  }
  if (v >= 10) {
    const int stored = ReadInt(ar);
    m_textEffectsUse = v <= 27 ? (stored == 0 ? 0 : stored == 4 ? 2 : 1) : stored;
  } else {
    m_textEffectsUse = 1;
  }
  m_allowTextImport = v >= 14 ? ReadInt(ar) : 1;
  m_preloadContent = v >= 15 ? ReadInt(ar) : 0;
  if (v >= 16) {
    m_aviHeight = ReadInt(ar);
    m_aviWidth = ReadInt(ar);
    m_aviLockAspect = ReadInt(ar);
    m_aviCodec = DWORD(ReadInt(ar));
    m_aviQuality = ReadInt(ar);
    m_aviKeyFrames = ReadInt(ar);
    m_aviDataRate = ReadInt(ar);
    m_aviUseMovieSize = ReadInt(ar);
    // A value's place follows the writing order, not its version: this text of version 56 comes
    // before the number of version 20.
    if (v >= 56) m_aviCodecText = ReadString(ar);
    m_aviLonger = v >= 20 ? ReadInt(ar) : 0;
  } else {
    m_aviWidth = 320;
    m_aviHeight = 200;
  }
  if (v >= 55) {
    m_gifWidth = ReadInt(ar);
    m_gifHeight = ReadInt(ar);
    m_gifLockAspect = ReadInt(ar);
    m_gifUseMovieSize = ReadInt(ar);
    m_gifLonger = ReadInt(ar);
    m_gifLoopForever = ReadInt(ar);
    m_gifLoopCount = ReadInt(ar);
    m_gifDepth = std::clamp(ReadInt(ar), 1, 8);
  } else {
    m_gifWidth = m_gifHeight = 256;
  }
  if (v >= 60) {
    m_pngWidth = ReadInt(ar);
    m_pngHeight = ReadInt(ar);
    m_pngLockAspect = ReadInt(ar);
    m_pngUseMovieSize = ReadInt(ar);
    m_pngLonger = ReadInt(ar);
  } else {
    m_pngWidth = m_pngHeight = 256;
  }
  // Cleared even when the file has no guides row, or guides held before the load would stay.
  m_guides.clear();
  if (v >= 61) {
    const DWORD_PTR n = ReadListCount(ar, 12);
    for (DWORD_PTR i = 0; i < n; ++i) {
      SMovieGuide g;
      g.horizontal = ReadInt(ar) != 0;
      g.position = ReadDouble(ar);
      m_guides.push_back(g);
    }
  }
  if (v == 18) {
    // Files marked 18 may really be version 19: unless the next byte is 2,
    // the rows of version 19 follow.
    const BYTE peek = ReadByte(ar);
    // The byte was only looked at; stepping back leaves it for whichever row is read next.
    ar.GetFile()->Seek(-1, CFile::current);
    if (peek != 2) v = 19;
  }
  m_maskOffStage = v >= 19 ? ReadInt(ar) : 0;
  m_stopAtEnd = v >= 23 ? ReadInt(ar) : 0;
  if (v >= 11) {
    m_viewMatrix.Serialize(ar);
    // A stored zoom outside what the stage view offers is brought back.
    const CDoublePoint scale = m_viewMatrix.GetScale();
    // Only sizes are compared, so a negative scale within range stays. Outside it the matrix is
    // rebuilt from scale and translation alone: 5000 becomes 999.99, 0 becomes 0.001, NaN becomes
    // 1, and the sign and any rotation are lost.
    const double sx = std::clamp(std::abs(scale.x), 0.001, 999.99);
    const double sy = std::clamp(std::abs(scale.y), 0.001, 999.99);
    if (sx != std::abs(scale.x) || sy != std::abs(scale.y) || std::isnan(scale.x) || std::isnan(scale.y)) {
      const CDoublePoint t = m_viewMatrix.GetTranslation();
      m_viewMatrix.SetIdentity();
      m_viewMatrix.SetScale(std::isnan(sx) ? 1.0 : sx, std::isnan(sy) ? 1.0 : sy);
      m_viewMatrix.SetTranslation(t);
    }
  }
  if (v >= 17) {
    // The computer and user names are read only to get past them.
    ReadString(ar);
    ReadString(ar);
  }
  if (v >= 18) {
    m_scrollX = ReadDouble(ar);
    m_scrollY = ReadDouble(ar);
  }
  m_globalMouse = v >= 26 ? ReadInt(ar) : 0;
  if (v >= 27) {
    m_imageQualityLoss = ReadDouble(ar);
    m_shapeQualityLoss = ReadDouble(ar);
    m_imageResolutionLoss = ReadDouble(ar);
  }
  // Without an else, a file older than the row leaves the member as it was at this point. The
  // later rows written the same way do so too.
  if (v >= 30) m_framePreview = ReadInt(ar);
  m_sharedMath = v >= 31 ? ReadInt(ar) : 0;
  const bool reparseScripts = v >= 32 && v <= 58 ? ReadInt(ar) != 0 : false;
  m_physics = v >= 33 ? ReadInt(ar) : 0;
  m_rotateShrinkFix = v >= 34 ? ReadInt(ar) : 0;
  m_swfVersion = v >= 35 ? ReadInt(ar) : -1;
  // The value -1 passes unclamped; others are brought into 4 to 10, so 12 becomes 10.
  if (m_swfVersion != -1) m_swfVersion = std::clamp(m_swfVersion, 4, 10);
  m_classPerformance = v >= 76 ? ReadInt(ar) : 0;
  if (v >= 36) {
    // Read and dropped; versions 36 and 37 hold a second int here.
    ReadInt(ar);
    if (v <= 37) ReadInt(ar);
  }
  m_includeTracing = v >= 40 ? ReadInt(ar) : 0;
  if (v >= 42) {
    m_reservedLayoutValue = ReadInt(ar);
    m_gridH = ReadDouble(ar);
    m_gridV = ReadDouble(ar);
    m_snapGrid = ReadInt(ar) != 0;
    m_snapGuides = ReadInt(ar) != 0;
    m_snapHandles = ReadInt(ar) != 0;
    m_snapPixels = ReadInt(ar) != 0;
    m_showGrid = ReadInt(ar) != 0;
    m_showGuides = ReadInt(ar) != 0;
    m_reservedLayoutFlag = ReadInt(ar) != 0;
    m_gridColour = ReadColourInts(ar);
    m_guideColour = ReadColourInts(ar);
    m_keyframeToolValue = ReadDouble(ar);
    m_lockGuides = ReadInt(ar) != 0;
    m_snapTolerance = ReadDouble(ar);
  }
  if (v >= 44) m_exposeSwf6 = ReadInt(ar);
  if (v >= 75) m_sceneNavigation = ReadInt(ar);
  if (v >= 50) {
    m_sampleRateKind = ReadInt(ar);
    m_channelKind = std::max(ReadInt(ar), 0);
    m_sampleSizeKind = ReadInt(ar);
    m_compression = ReadInt(ar);
    m_adpcmBits = ReadInt(ar);
    m_useLame = ReadInt(ar);
  }
  if (v >= 62) {
    m_mp3FormatA = ReadInt(ar);
    m_mp3FormatText = ReadString(ar);
    m_mp3FormatB = ReadInt(ar);
    if (v == 66) ReadInt(ar);
  } else if (v >= 57) {
    // Versions 57 to 61 hold just this one of the three values.
    m_mp3FormatB = ReadInt(ar);
  }
  if (v >= 53) m_shiftConstraint = ReadByte(ar) != 0;
  if (v >= 54) m_aspectLock = ReadInt(ar);
  if (v >= 58) ReadInt(ar);
  if (v >= 63) {
    m_specifiedSwf = ReadString(ar);
    m_customTemplate = ReadString(ar);
    m_useDefaultSwf = ReadByte(ar) != 0;
    m_useDefaultTemplate = ReadByte(ar) != 0;
    m_ftp.clear();
    // The least an entry can take: one length byte for an empty string plus an int is 5, and
    // version 71 added another such pair.
    const DWORD_PTR n = ReadListCount(ar, v >= 71 ? 10 : 5);
    for (DWORD_PTR i = 0; i < n; ++i) {
      SFtpListEntry e;
      e.file = ReadString(ar);
      e.transferType = ReadInt(ar);
      if (v >= 71) {
        e.rootPath = ReadString(ar);
        e.recurse = ReadInt(ar);
      }
      m_ftp.push_back(e);
    }
  }
  if (v >= 64) {
    if (!m_pExportSettings) m_pExportSettings = new CExportSettingsObj(this);
    m_pExportSettings->Serialize(ar);
    m_pExportSettings->SetParent(this);
  }
  if (oldHtmlValues) ApplyOldHtmlValues(oldHtml, oldBase);
  // These run after ApplyOldHtmlValues, so for versions 4 to 42 they replace the play, device font
  // and script access values set there.
  if (v < 43) {
    SetHtmlPlay(true);
    SetHtmlDeviceFont(false);
    SetHtmlAllowScriptAccess(CString(u"samedomain"));
  }
  if (v < 4) {
    SetHtmlLoop(true);
    SetHtmlMenu(true);
    SetHtmlQuality(CString(u"high"));
  }
  if (v >= 68) m_gridPosition = ReadInt(ar);
  if (v >= 69)
    for (int& c : m_formatChoices) c = ReadInt(ar);
  if (v >= 70)
    for (CString& f : m_folders) f = ReadString(ar);
  if (v >= 72) m_reservedText = ReadString(ar);
  m_changedParams.clear();
  if (v >= 73) {
    const DWORD_PTR n = ReadListCount(ar, 1);
    for (DWORD_PTR i = 0; i < n; ++i) m_changedParams.push_back(ReadString(ar));
  }
  if (v >= 74) {
    m_pencilSmoothing = std::max(ReadInt(ar), 0);
    m_pencilValue = ReadInt(ar);
  }
  m_flashLite = v >= 77 ? ReadByte(ar) != 0 : false;
  if (v >= 78) {
    m_actionScript3 = ReadByte(ar) != 0;
    if (v == 78) {
      // Version 78 kept two bytes where later ones keep one number; the second byte wins, so 1 and
      // 1 give 2.
      const BYTE direct = ReadByte(ar), gpu = ReadByte(ar);
      m_hardwareAcceleration = gpu ? 2 : direct ? 1 : 0;
    } else {
      m_hardwareAcceleration = ReadInt(ar);
    }
    m_hasMetadata = ReadByte(ar) != 0;
    m_localPlaybackNetwork = ReadByte(ar) != 0;
  }
  m_suppressPlacementOffset = v >= 80 ? ReadInt(ar) : 0;
  if (v >= 81) m_templateOrigin = ReadString(ar);
  else m_templateOrigin.Empty();
  if (m_pLibrary) m_pLibrary->AssignName(m_pLibrary->GetName().IsEmpty() ? CString(u"Content") : m_pLibrary->GetName());
  ConvertOldFileTables();
  if (withLibrary) {
    RelinkLibraryFills();
    UpgradeLibrarySounds();
  }
  for (POSITION pos = GetChildren().GetHeadPosition(); pos;) ResolveFrameLoadedLabels(GetChildren().GetNext(pos));
  ConvertOldReferencePoints(v);
  // Older movies started their sounds with play effects: each becomes a
  // move effect as long as its sound.
  if (v < 51) ConvertSoundPlayEffects();
  // The picture objects of older movies are graphics of their image now
  // (an undo state holds none).
  if (!GetCurrentUndoState()) {
    ConvertPicturesToGraphics();
    if (m_pLibrary) m_pLibrary->ConvertPicturesToGraphics();
    // So are the variable marks of their texts.
    const bool swf5 = GetSwfVersion() >= 5;
    ConvertTextVariables(swf5);
    if (m_pLibrary) m_pLibrary->ConvertTextVariables(swf5);
  }
  // Effects of older records that need their target's letters, and so the
  // fonts and symbols of the library, finish once the whole movie is read:
  // wherever their object lies, in the scenes or in the library.
  ConvertSnakeEffects();
  if (m_pLibrary) m_pLibrary->ConvertSnakeEffects();
  // The first formats take a noticeable while to bring up to date: a movie
  // opened from its file says so (an undo snapshot in memory does not).
  std::unique_ptr<ProgressDisplay> converting;
  // The display is held to the end of the function, so it lasts through the script fixups and the
  // selection pass below.
  if (v < 30 && IsAttached() && !dynamic_cast<CMemFile*>(ar.GetFile())) {
    converting = Services().BeginProgress(CString(u"Converting loaded movie data to new format"), false);
    if (converting) {
      converting->SetRange(0, 100);
      converting->SetPos(99);
    }
  }
  ApplyLoadScriptFixups(v, reparseScripts);
  if (v < 30) NormalizeSelection();
}

void CDocObj::ConvertOldReferencePoints(int version) {
  // A version below 46 goes through both steps in this order; 46 itself takes just the second.
  if (version < 46) CSymbolObj::AdoptMasterReferencePoints(this);
  if (version < 47) CSymbolObj::ConvertLegacyReferencePoints(this);
}

// The list may be shorter than the places asked for below, as its length depends on the version. A
// missing value takes the fallback given beside it, and Pick does the same for an index outside
// its list.
void CDocObj::ApplyOldHtmlValues(const std::vector<int>& ints, const CString& base) {
  // The order in which older files kept them: loop, play, menu, full size,
  // device font, then the indexes of the scale-align, align, script access,
  // quality, scale and window-mode lists.
  auto at = [&](size_t i, int fallback) { return i < ints.size() ? ints[i] : fallback; };
  SetHtmlLoop(at(0, 1) != 0);
  SetHtmlPlay(at(1, 1) != 0);
  SetHtmlMenu(at(2, 1) != 0);
  SetHtmlFullSize(at(3, 0) != 0);
  SetHtmlDeviceFont(at(4, 0) != 0);
  SetHtmlSAlign(Pick(kAligns, at(5, 0), u""));
  SetHtmlAlign(Pick(kAligns, at(6, 0), u""));
  SetHtmlAllowScriptAccess(Pick(kScriptAccess, at(7, 2), u"samedomain"));
  SetHtmlQuality(Pick(kQualities, at(8, 3), u"high"));
  SetHtmlScale(Pick(kScales, at(9, 0), u"showall"));
  SetHtmlWMode(Pick(kWModes, at(10, 0), u"window"));
  SetHtmlBase(base);
}
