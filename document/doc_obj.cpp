#include "document/thumbnail_imaging.h"
#include "document/doc_obj.h"
#include "document/paste_conflicts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

#include <unistd.h>

#include "components/component_hook_runner.h"
#include "components/design_time_access.h"
#include "document/movie_export.h"
#include "document/player_programs.h"
#include "files/browsers.h"
#include "files/file_location.h"
#include "files/file_spec.h"
#include "files/temp_files.h"
#include "media/media_obj.h"
#include "components/script_engine.h"
#include "components/values/qj_object.h"
#include "components/values/qj_value.h"
#include "document/content_list.h"
#include "document/doc_script_props.h"
#include "document/effect_preset_files.h"
#include "text/device_font_check.h"
#include "text/text_script_props.h"
#include "actions/action_factory.h"
#include "effects/types/effect_factory.h"
#include "imaging/bits_core.h"
#include "model/archive_document.h"
#include "model/model_services.h"
#include "model/scene_obj.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "script/frontend/script_event_parser.h"
#include "swf/format/swf_writer.h"
#include "platform/cross_cast.h"
#include "platform/file.h"

IMPLEMENT_SERIAL(CDocObj, CDorvoObj, VERSIONABLE_SCHEMA | CDocObj::kSchema)

namespace {

CDorvoObj* (*g_sceneFactory)(CDorvoObj* parent) = nullptr;
bool g_interactive = false;

constexpr UINT kContentName = 7201;
const char16_t* const kRememberedKeys[6] = {u"HalfSizeX", u"HalfSizeY", u"RefOffsetX",
                                            u"RefOffsetY", u"RotOffsetX", u"RotOffsetY"};

// Fills and line styles read with a movie find its library through it.
// Asked for every style read: the cast is remembered per class.
IStyleDocument* ArchiveStyleDocument(CArchive& ar) { return CachedCrossCast<CDocObj>(GetArchiveDocRoot(ar)); }
IStyleDocument* ActiveStyleDocument() { return dynamic_cast<CDocObj*>(ModelServices().GetActiveDocRoot()); }

// A bitmap exports at the image quality and resolution that the scene
// showing it (the nearest scene holding its owner) and the movie reduce.
SImageReductions ImageReductionsOf(CDorvoObj* owner, IStyleDocument* document) {
  SImageReductions r;
  auto* root = dynamic_cast<CDocObj*>(owner ? owner->GetDocObj() : nullptr);
  if (!root) root = dynamic_cast<CDocObj*>(document);
  for (CDorvoObj* x = owner; x; x = x->GetParentObj())
    if (auto* scene = dynamic_cast<CSceneObj*>(x)) {
      r.sceneQuality = scene->GetQualityReduction(0);
      r.sceneResolution = scene->GetQualityReduction(2);
      break;
    }
  if (root) {
    r.movieQuality = root->GetImageQualityReduction();
    r.movieResolution = root->GetImageResolutionReduction();
  }
  return r;
}

// The copies of kept movie files that the decoders read go to a folder of
// the program's scratch folder, made once ("VID" and a unique ending) and
// made again should it be gone; the scratch folder goes at the program's end.
std::mutex g_mediaTempLock;
CString g_mediaTempFolder;

CString MediaTempFolder() {
  std::lock_guard<std::mutex> lock(g_mediaTempLock);
  if (g_mediaTempFolder.IsEmpty() || !FileExists(g_mediaTempFolder))
    g_mediaTempFolder = GetAppTempFileName(CString(u"VID"));
  return g_mediaTempFolder;
}

// A component's hooks reach the folder of the movie that holds it, the
// folder of the component file it was placed from (recorded on the placed
// component) and the program's scratch folder; the component is named by
// the nearest symbol that has parameters (or the object). The recorded
// folder comes from the movie file, which anyone may have written: it is
// used only when it is a folder of the component library (the active and
// the built-in folder, and their subfolders, as the library lists them) or
// one the user placed a component from in this session.
ScriptAccessContext ScriptAccessOfObject(CDorvoObj& object) {
  ScriptAccessContext context;
  const CDorvoObj* component = &object;
  while (component && component->GetComponentArrays().paramNames.empty())
    component = component->GetParentObj();
  const CDorvoObj& named = component ? *component : object;
  context.component = named.GetNameOrTypeName();
  CString recorded;
  for (const CDorvoObj* o = &object; o && recorded.IsEmpty(); o = o->GetParentObj()) recorded = o->GetComponentFolder();
  if (!recorded.IsEmpty()) {
    CComponentsLocation library;
    if (IsTrustedComponentFolder(recorded, {library.GetActiveFolder(), library.GetBuiltInFolder()}))
      context.componentFolder = recorded;
    else
      context.untrustedComponentFolder = recorded;
  }
  auto* root = dynamic_cast<CDocObj*>(object.GetDocObj());
  if (root && !root->GetMoviePath().IsEmpty()) {
    context.movieFolder = CFileSpec(root->GetMoviePath()).GetDriveAndPath();
    context.movieFile = root->GetMoviePath();
  }
  // Consent to open files is the component's own: the same name in another
  // movie or another placed copy is asked for again.
  context.identity = (root ? root->GetMoviePath() : CString()) + u"|" +
                     CString(std::to_string(named.GetObjectId().GetSerial())) + u"|" + recorded;
  context.tempFolder = CFileSpec(CFileSpec::kAppTempFolder).GetFullPath();
  return context;
}

// "openInPlayer": a stand-alone player plays the file in a window of its
// own (the one the Player preferences choose); it gets the path as its one
// argument, no shell.
bool OpenInStandalonePlayer(const CString& path, CString& error) { return OpenInPlayer(path, 0, &error); }

// "openInBrowser": the browser that tests the movie opens the page.
bool OpenInMovieTestBrowser(const CString& target, CString& error) {
  if (browsers::OpenInTestBrowser(target)) return true;
  error = CString(u"no web browser opened \"") + target + u"\"";
  return false;
}

}  // namespace

void CDocObj::SetSceneFactory(CDorvoObj* (*factory)(CDorvoObj* parent)) { g_sceneFactory = factory; }
void CDocObj::SetInteractive(bool on) { g_interactive = on; }
bool CDocObj::IsInteractive() { return g_interactive; }

void CDocObj::RemoveMediaTempFolder() {
  std::lock_guard<std::mutex> lock(g_mediaTempLock);
  if (g_mediaTempFolder.IsEmpty()) return;
  // Each copy goes as soon as it was read; anything left is this folder's.
  DeleteFolderTree(g_mediaTempFolder);
  std::string os = ToOsPath(g_mediaTempFolder);
  while (os.size() > 1 && os.back() == '/') os.pop_back();
  ::rmdir(os.c_str());
  g_mediaTempFolder.Empty();
}

CDocObj::CDocObj() { InitRoot(nullptr); }

CDocObj::CDocObj(IDocRootOwner* owner) { InitRoot(owner); }

void CDocObj::InitRoot(IDocRootOwner* owner) {
  // Every movie makes its effects through the engine: the effect commands,
  // the timeline import's show and hide effects and loaded movies' records.
  InstallEffectFactory();
  // "Browse..." of the effect menus asks for a preset file.
  SetEffectFileChooser(&effect_preset_files::ChoosePresetFileToAdd);
  SetPresetEffectFileLookup(&effect_preset_files::PresetFileOfCommand);
  // And its actions through the action model (the add-action commands).
  InstallActionFactory();
  // Its scripts become events through the script front end.
  InstallScriptEventParser();
  // Its hooks, script properties and effect expressions run in the
  // design-time script engine.
  InstallDesignTimeScriptEngine();
  InstallComponentHookRunner();
  SetScriptAccessLookup(&ScriptAccessOfObject);
  SetScriptPlayerOpener(&OpenInStandalonePlayer);
  SetScriptBrowserOpener(&OpenInMovieTestBrowser);
  SetArchiveStyleDocumentResolver(&ArchiveStyleDocument);
  SetActiveStyleDocumentProvider(&ActiveStyleDocument);
  SetImageReductionsResolver(&ImageReductionsOf);
  SetMediaTempFolderProvider(&MediaTempFolder);
  InstallThumbnailImaging();
  m_pOwner = owner;
  m_pExportSettings = new CExportSettingsObj(this);
  m_pLibrary = new CContentList(this);
  m_bAttached = true;
  // Scripts reach texts' properties and the document's clipboard.
  InstallTextScriptProperties();
  // A selected text points out device fonts it cannot be shown with.
  InstallDeviceFontSelectionCheck();
  InstallDocumentScriptCommands();
  ResetSettings(true, true);
}

CDocObj::~CDocObj() {
  ForgetTransferOrigin(this);
  // The library and the export settings node are not children: they go
  // with the root. The scenes go with the base.
  MarkDeleting();
  delete m_pLibrary;
  m_pLibrary = nullptr;
  delete m_pExportSettings;
  m_pExportSettings = nullptr;
  DeleteToolTemplates();
  for (POSITION pos = m_editorChildren.GetHeadPosition(); pos;) delete m_editorChildren.GetNext(pos);
  m_editorChildren.RemoveAll();
  // What the movie handed to DeleteLater (its scenes, a damaged file's
  // dropped objects) still knows this root as its movie and asks it for
  // library masters while it is freed: free it while the root is there.
  m_bEditingSymbol = false;
  if (!IsContentsDeleted()) CDorvoObj::DeleteContents();
  CDorvoObj::DeletePendingObjects();
  // The built-in pictures and media know the root as their document.
  m_pictures.reset();
}

// ---- children and selection: the symbol editor's while a symbol is edited ----

CDorvoObjList& CDocObj::GetChildren() { return m_bEditingSymbol ? m_editorChildren : CDorvoObj::GetChildren(); }

const CDorvoObjList& CDocObj::GetChildren() const {
  return m_bEditingSymbol ? m_editorChildren : CDorvoObj::GetChildren();
}

CPosList& CDocObj::GetSelection() { return m_bEditingSymbol ? m_editorSelection : CDorvoObj::GetSelection(); }

const CPosList& CDocObj::GetSelection() const {
  return m_bEditingSymbol ? m_editorSelection : CDorvoObj::GetSelection();
}

// ---- life cycle -----------------------------------------------------------------------

void CDocObj::DeleteContents() {
  MarkDeleting();
  for (POSITION pos = m_editorChildren.GetHeadPosition(); pos;) delete m_editorChildren.GetNext(pos);
  m_editorChildren.RemoveAll();
  m_editorSelection.RemoveAll();
  const bool editing = m_bEditingSymbol;
  m_bEditingSymbol = false;
  CDorvoObj::DeleteContents();
  m_bEditingSymbol = editing;
  delete m_pLibrary;
  m_pLibrary = nullptr;
  delete m_pExportSettings;
  m_pExportSettings = nullptr;
  DeleteToolTemplates();
  m_guides.clear();
  WriteRememberedTransforms();
}

void CDocObj::MarkDeleting() {
  CDorvoObj::MarkDeleting();
  if (m_pLibrary) m_pLibrary->MarkDeleting();
  if (m_pExportSettings) m_pExportSettings->MarkDeleting();
}

void CDocObj::Reset(int resetScripts, int mode) {
  CDorvoObj::Reset(resetScripts, mode);
  ResetSettings(resetScripts != 0, !m_bKeepLibrary);
}

void CDocObj::ResetContents(bool resetScriptObjects) {
  CDorvoObj::ResetContents(resetScriptObjects);
  ResetSettings(resetScriptObjects, !m_bKeepLibrary);
}

void CDocObj::ResetSettings(bool resetSelf, bool resetLibrary) {
  m_oldFileTables.reset();
  if (resetSelf) {
    m_vertexSelection.Clear();
    m_bEditingSymbol = false;
    for (POSITION pos = m_editorChildren.GetHeadPosition(); pos;) delete m_editorChildren.GetNext(pos);
    m_editorChildren.RemoveAll();
    m_editorSelection.RemoveAll();
  }
  m_stageWidth = 560;
  m_stageHeight = 410;
  // The system window colour of the desktop the program was made for.
  m_background = CColor(255, 255, 255, 255);
  m_frameRate = 25;
  m_stopAtEnd = 0;
  m_aspectLock = 0;
  m_swfVersion = 8;
  m_flashLite = false;
  m_removeOffStage = 1;
  m_maskOffStage = 0;
  m_allowTextImport = 1;
  m_offsetAsClip = 0;
  m_suppressPlacementOffset = 0;
  m_compressSwf = 1;
  m_imageQualityLoss = m_imageResolutionLoss = m_shapeQualityLoss = 0;
  m_preloadContent = 0;
  m_shareFonts = 2;
  m_textDefinedAs = 0;
  m_textEffectsUse = 1;
  m_hardwareAcceleration = 0;
  m_localPlaybackNetwork = true;
  m_actionScript3 = false;
  m_hasMetadata = false;
  m_globalMouse = m_sharedMath = m_physics = m_exposeSwf6 = m_sceneNavigation = 0;
  m_includeTracing = m_rotateShrinkFix = m_classPerformance = 0;
  m_aviWidth = m_gifWidth = m_pngWidth = 560;
  m_aviHeight = m_gifHeight = m_pngHeight = 410;
  m_aviLockAspect = m_gifLockAspect = m_pngLockAspect = 1;
  m_aviCodec = 0x44494220;  // "DIB ": no compressor is probed here
  m_aviCodecText = CString(u"<Uncompressed>");
  m_aviQuality = 5000;
  m_aviKeyFrames = 15;
  m_aviDataRate = 10;
  m_aviUseMovieSize = m_gifUseMovieSize = m_pngUseMovieSize = 1;
  m_aviLonger = m_gifLonger = m_pngLonger = 0;
  m_gifLoopForever = 1;
  m_gifLoopCount = 0;
  m_gifDepth = 8;
  const char16_t* sections[] = {u"ExportGIF", u"ExportAVI", u"ExportPNG"};
  m_formatChoices[0] = GetProfileInt(CString(sections[0]), CString(u"AllowChangeFPS"), 1);
  m_formatChoices[1] = GetProfileInt(CString(sections[0]), CString(u"ExportAlpha"), 0);
  m_formatChoices[2] = GetProfileInt(CString(sections[1]), CString(u"AllowChangeFPS"), 1);
  m_formatChoices[3] = GetProfileInt(CString(sections[1]), CString(u"ExportAlpha"), 0);
  m_formatChoices[4] = GetProfileInt(CString(sections[1]), CString(u"ExportAudio"), 1);
  m_formatChoices[5] = GetProfileInt(CString(sections[2]), CString(u"AllowChangeFPS"), 1);
  m_formatChoices[6] = GetProfileInt(CString(sections[2]), CString(u"ExportAlpha"), 0);
  m_sampleRateKind = 5;
  m_channelKind = 3;
  m_sampleSizeKind = 3;
  m_compression = 2;
  m_adpcmBits = 5;
  m_useLame = 1;
  m_mp3FormatA = 0;
  m_mp3FormatText.Empty();
  m_mp3FormatB = -1;
  m_reservedLayoutValue = 0;
  m_gridH = m_gridV = 20;
  m_snapGrid = m_snapGuides = m_snapHandles = m_snapPixels = false;
  m_showGrid = false;
  m_showGuides = true;
  m_reservedLayoutFlag = true;
  m_gridColour = CColor(204, 153, 102, 255);
  m_guideColour = CColor(79, 128, 255, 255);
  m_lockGuides = false;
  m_snapTolerance = 6;
  m_shiftConstraint = true;
  m_gridPosition = 0;
  m_guides.clear();
  m_keyframeToolValue = 10;
  m_pencilSmoothing = 50;
  m_pencilValue = 0;
  m_framePreview = 0;
  m_bCompiling = false;
  m_lastStageAreaValid = false;
  m_viewMatrix.SetIdentity();
  m_scrollX = m_scrollY = 0;
  for (CString& f : m_folders) f.Empty();
  m_reservedText.Empty();
  m_templateOrigin.Empty();
  m_changedParams.clear();
  m_namedAnchors.clear();
  m_specifiedSwf.Empty();
  m_useDefaultSwf = true;
  m_customTemplate.Empty();
  m_useDefaultTemplate = true;
  m_ftp.clear();
  std::fill(std::begin(m_supportClipIds), std::end(m_supportClipIds), 0);
  m_savedBy = GetCreatorString();

  if (!m_pLibrary) m_pLibrary = new CContentList(this);
  if (resetLibrary) m_pLibrary->ResetContents(resetSelf);
  m_pLibrary->SetParent(this);
  m_pLibrary->AssignName(LoadString(kContentName));
  if (!m_pExportSettings) m_pExportSettings = new CExportSettingsObj(this);
  m_pExportSettings->ResetContents(true);
  m_pExportSettings->SetParent(this);
  if (CQJObjectBase* params = m_pExportSettings->GetParametersObject(true)) {
    params->ClearChangedProperties();
    const bool tracking = params->IsTrackingChanges();
    params->SetTrackChanges(false);
    SetHtmlPlay(true);
    SetHtmlLoop(true);
    SetHtmlMenu(true);
    SetHtmlFullSize(false);
    SetHtmlDeviceFont(false);
    SetHtmlBase(CString());
    SetHtmlQuality(CString(u"high"));
    SetHtmlScale(CString(u"showall"));
    SetHtmlWMode(CString(u"window"));
    SetHtmlAlign(CString(u"default"));
    SetHtmlSAlign(CString());
    SetHtmlAllowScriptAccess(CString(u"samedomain"));
    params->SetTrackChanges(tracking);
  }
  ReadSelectToolMode();
  if (resetSelf) ReadRememberedTransforms();
}

void CDocObj::ReadRememberedTransforms() {
  for (int i = 0; i < 6; ++i) {
    std::vector<BYTE> bytes;
    double v = 0;
    if (GetProfileBinary(CString(u"Doc"), CString(kRememberedKeys[i]), bytes) && bytes.size() == 8)
      std::memcpy(&v, bytes.data(), 8);
    // Offsets beyond the 16-bit range are not a transform a user left.
    if (i >= 2 && (!(v >= -32768 && v <= 32767))) v = 0;
    if (std::isnan(v)) v = 0;
    m_transformValues[i] = v;
  }
}

void CDocObj::WriteRememberedTransforms() const {
  for (int i = 0; i < 6; ++i) {
    BYTE bytes[8];
    std::memcpy(bytes, &m_transformValues[i], 8);
    WriteProfileBinary(CString(u"Doc"), CString(kRememberedKeys[i]), bytes, 8);
  }
}

void CDocObj::ClearMovie() {
  const bool editing = m_bEditingSymbol;
  m_bEditingSymbol = false;
  // The selection names positions in the list of scenes about to go: left
  // behind, the next question about the selection reads freed memory.
  ClearSelectionQuiet();
  DeleteChildren();
  m_bEditingSymbol = editing;
  ResetSettings(true, true);
  // The empty movie has its default picture and media.
  CreateDefaultMedia();
}

void CDocObj::ResetToSingleScene() {
  m_bEditingSymbol = false;
  // The selection names positions in the list of scenes about to go.
  ClearSelectionQuiet();
  DeleteChildren();
  CDorvoObj* scene = g_sceneFactory ? g_sceneFactory(this) : new CSceneObj(this);
  if (scene) AddChildTail(scene);
}

CContentList* CDocObj::EnsureLibrary() {
  if (!m_pLibrary) m_pLibrary = new CContentList(this);
  m_pLibrary->AssignName(LoadString(kContentName));
  return m_pLibrary;
}

void CDocObj::SetName(const CString& name) {
  CDorvoObj::SetName(name);
  EnsureLibrary();
}

void CDocObj::ScaleScenes(double x, double y) {
  // The scenes, also while a library symbol is edited.
  const CDorvoObjList& scenes = CDorvoObj::GetChildren();
  for (POSITION pos = scenes.GetHeadPosition(); pos;) {
    if (auto* scene = DYNAMIC_DOWNCAST(CSceneObj, scenes.GetNext(pos))) scene->Scale(x, y);
  }
}

bool CDocObj::IsBlank() const {
  const bool libraryEmpty = !m_pLibrary || !m_pLibrary->HasChildren();
  const bool settingsEmpty = !m_pExportSettings || !m_pExportSettings->HasChildren();
  if (!libraryEmpty || !settingsEmpty) return false;
  const CDorvoObjList& scenes = CDorvoObj::GetChildren();
  if (scenes.IsEmpty()) return true;
  if (scenes.GetCount() != 1) return false;
  const CDorvoObj* scene = scenes.GetHead();
  return scene && scene->IsEmpty();
}

void CDocObj::GetStageBounds(CDoubleRect& out, bool /*flag*/) const {
  out = m_viewMatrix.TransformRect(CDoubleRect(0.0, 0.0, m_stageWidth * 20.0, m_stageHeight * 20.0));
}

bool CDocObj::IsEquivalentTo(const CDorvoObj* other) const {
  if (other == this) return true;
  const CDocObj* o = DYNAMIC_DOWNCAST(CDocObj, const_cast<CDorvoObj*>(other));
  if (!o || !CDorvoObj::IsEquivalentTo(other)) return false;
  const bool settings =
      m_stageWidth == o->m_stageWidth && m_stageHeight == o->m_stageHeight && m_background == o->m_background &&
      m_frameRate == o->m_frameRate && m_stopAtEnd == o->m_stopAtEnd && m_aspectLock == o->m_aspectLock &&
      m_swfVersion == o->m_swfVersion && m_flashLite == o->m_flashLite && m_removeOffStage == o->m_removeOffStage &&
      m_maskOffStage == o->m_maskOffStage && m_allowTextImport == o->m_allowTextImport &&
      m_offsetAsClip == o->m_offsetAsClip && m_suppressPlacementOffset == o->m_suppressPlacementOffset &&
      m_compressSwf == o->m_compressSwf &&
      m_imageQualityLoss == o->m_imageQualityLoss && m_imageResolutionLoss == o->m_imageResolutionLoss &&
      m_shapeQualityLoss == o->m_shapeQualityLoss && m_preloadContent == o->m_preloadContent &&
      m_shareFonts == o->m_shareFonts && m_textDefinedAs == o->m_textDefinedAs &&
      m_textEffectsUse == o->m_textEffectsUse && m_hardwareAcceleration == o->m_hardwareAcceleration &&
      m_localPlaybackNetwork == o->m_localPlaybackNetwork && m_actionScript3 == o->m_actionScript3 &&
      m_hasMetadata == o->m_hasMetadata && m_globalMouse == o->m_globalMouse && m_sharedMath == o->m_sharedMath &&
      m_physics == o->m_physics && m_exposeSwf6 == o->m_exposeSwf6 && m_sceneNavigation == o->m_sceneNavigation &&
      m_includeTracing == o->m_includeTracing && m_rotateShrinkFix == o->m_rotateShrinkFix &&
      m_classPerformance == o->m_classPerformance && m_aviWidth == o->m_aviWidth && m_aviHeight == o->m_aviHeight &&
      m_aviLockAspect == o->m_aviLockAspect && m_aviCodec == o->m_aviCodec && m_aviQuality == o->m_aviQuality &&
      m_aviKeyFrames == o->m_aviKeyFrames && m_aviDataRate == o->m_aviDataRate &&
      m_aviUseMovieSize == o->m_aviUseMovieSize && m_aviLonger == o->m_aviLonger && m_gifWidth == o->m_gifWidth &&
      m_gifHeight == o->m_gifHeight && m_gifLockAspect == o->m_gifLockAspect &&
      m_gifUseMovieSize == o->m_gifUseMovieSize && m_gifLonger == o->m_gifLonger &&
      m_gifLoopForever == o->m_gifLoopForever && m_gifLoopCount == o->m_gifLoopCount && m_gifDepth == o->m_gifDepth &&
      m_pngWidth == o->m_pngWidth && m_pngHeight == o->m_pngHeight && m_pngLockAspect == o->m_pngLockAspect &&
      m_pngUseMovieSize == o->m_pngUseMovieSize && m_pngLonger == o->m_pngLonger &&
      std::equal(std::begin(m_formatChoices), std::end(m_formatChoices), std::begin(o->m_formatChoices)) &&
      m_sampleRateKind == o->m_sampleRateKind && m_channelKind == o->m_channelKind &&
      m_sampleSizeKind == o->m_sampleSizeKind && m_compression == o->m_compression &&
      m_adpcmBits == o->m_adpcmBits && m_useLame == o->m_useLame && m_reservedLayoutValue == o->m_reservedLayoutValue &&
      m_gridH == o->m_gridH && m_gridV == o->m_gridV && m_snapGrid == o->m_snapGrid &&
      m_snapGuides == o->m_snapGuides && m_snapHandles == o->m_snapHandles && m_snapPixels == o->m_snapPixels &&
      m_showGrid == o->m_showGrid && m_showGuides == o->m_showGuides &&
      m_reservedLayoutFlag == o->m_reservedLayoutFlag && m_gridColour == o->m_gridColour &&
      m_guideColour == o->m_guideColour && m_lockGuides == o->m_lockGuides &&
      m_snapTolerance == o->m_snapTolerance && m_shiftConstraint == o->m_shiftConstraint &&
      m_gridPosition == o->m_gridPosition && m_keyframeToolValue == o->m_keyframeToolValue &&
      m_pencilSmoothing == o->m_pencilSmoothing && m_pencilValue == o->m_pencilValue &&
      m_framePreview == o->m_framePreview && m_specifiedSwf == o->m_specifiedSwf &&
      m_useDefaultSwf == o->m_useDefaultSwf && m_customTemplate == o->m_customTemplate &&
      m_useDefaultTemplate == o->m_useDefaultTemplate && m_ftp == o->m_ftp &&
      std::equal(std::begin(m_folders), std::end(m_folders), std::begin(o->m_folders));
  if (!settings) return false;
  if (m_pExportSettings && o->m_pExportSettings && !m_pExportSettings->IsEquivalentTo(o->m_pExportSettings))
    return false;
  return true;
}

// ---- settings ---------------------------------------------------------------------------

void CDocObj::SetStageSize(double width, double height) {
  m_stageWidth = width;
  m_stageHeight = height;
}

CSize CDocObj::GetStageSize() {
  auto pixels = [](double v) { return std::isfinite(v) ? int(std::clamp(std::lround(v), 0L, 100000L)) : 0; };
  return CSize(pixels(m_stageWidth), pixels(m_stageHeight));
}

void CDocObj::SetFrameRate(double rate) { m_frameRate = std::clamp(std::isnan(rate) ? 1.0 : rate, 1.0, 255.0); }

void CDocObj::SetBackgroundColor(const CColor& colour) {
  if (m_background.IsDifferent(colour)) m_background = colour;
}

CDorvoObj* CDocObj::GetCurrentTimelineOpen() {
  CDorvoObj* inner = GetFirstSelectedChild();
  if (!inner) return nullptr;
  while (inner->GetSelection().GetCount() == 1) {
    CDorvoObj* child = inner->GetFirstSelectedChild();
    if (!child) break;
    inner = child;
  }
  return inner->GetEditableTimelineOpen();
}

bool CDocObj::HasNamedAnchors() const {
  if (!m_namedAnchors.empty()) return true;
  // Asking a scene parses its frame scripts (cached): nothing visible
  // changes.
  const CDorvoObjList& scenes = CDorvoObj::GetChildren();
  for (POSITION pos = scenes.GetHeadPosition(); pos;) {
    auto* scene = DYNAMIC_DOWNCAST(CSceneObj, scenes.GetNext(pos));
    if (scene && scene->HasNamedAnchor()) return true;
  }
  return false;
}

void CDocObj::AddNamedAnchor(const CString& label) {
  if (std::find(m_namedAnchors.begin(), m_namedAnchors.end(), label) == m_namedAnchors.end())
    m_namedAnchors.push_back(label);
}

int CDocObj::GetSwfVersion() const {
  if (m_swfVersion != -1) return m_swfVersion;
  // A compile asks for every shape: the movie does not change while it
  // runs, so the derived version is found once per compile.
  if (m_pActiveWriter && m_derivedVersionWriter == m_pActiveWriter) return m_derivedVersion;
  const int derived = NeedsSwf6() ? 6 : 4;
  if (m_pActiveWriter) {
    m_derivedVersionWriter = m_pActiveWriter;
    m_derivedVersion = derived;
  }
  return derived;
}

int CDocObj::GetTextDefinition(int asked) const {
  return m_textDefinedAs != 0 || m_textDefinedAs == asked ? m_textDefinedAs : m_textEffectsUse;
}

DWORD CDocObj::GetFileAttributeBits() const {
  // The FileAttributes record: bit 0 use network, 3 ActionScript 3, 4 has
  // metadata, 5 use GPU, 6 use direct blit.
  DWORD bits = 0;
  if (GetSwfVersion() >= 10 && m_hardwareAcceleration > 0) {
    bits |= 0x40;
    if (m_hardwareAcceleration == 2) bits |= 0x20;
  }
  if (m_hasMetadata) bits |= 0x10;
  if (GetSwfVersion() > 8 && m_actionScript3) bits |= 0x08;
  if (m_localPlaybackNetwork) bits |= 0x01;
  return bits;
}

CString CDocObj::GetPublishFolder(int kind) const {
  static const int kIndex[] = {-1, 0, 1, -1, 2, 3, 4, 5, 6};
  if (kind < 0 || kind > 8 || kIndex[kind] < 0) return CString();
  return m_folders[kIndex[kind]];
}

void CDocObj::SetPublishFolder(int kind, const CString& folder) {
  static const int kIndex[] = {-1, 0, 1, -1, 2, 3, 4, 5, 6};
  if (kind < 0 || kind > 8 || kIndex[kind] < 0) return;
  m_folders[kIndex[kind]] = folder;
}

void CDocObj::SetMoviePath(const CString& path) {
  m_moviePath = path;
  const int slash = path.ReverseFind(u'/');
  m_movieFolder = slash >= 0 ? path.Left(slash + 1) : CString();
}

std::vector<CString> CDocObj::TakeChangedParameterNames() {
  std::vector<CString> names;
  names.swap(m_changedParams);
  return names;
}

bool CDocObj::CopyParametersTo(CDocObj* other) {
  if (!other) return false;
  if (other == this) return true;
  CQJObjectBase* mine = GetParametersObject(false);
  if (!mine) return true;
  CQJObjectBase* theirs = other->GetParametersObject(true);
  if (!theirs) return true;
  std::vector<CString> names;
  mine->GetAllPropertyNames(names);
  // What the copy changes is what the other movie records (an object made
  // afresh does not track changes by itself).
  const bool tracking = theirs->IsTrackingChanges();
  theirs->SetTrackChanges(true);
  for (const CString& name : names) {
    CQJValue value;
    if (mine->GetProperty(name, value, true)) theirs->SetProperty(name, value, false);
  }
  theirs->SetTrackChanges(tracking);
  std::vector<CString> changed;
  theirs->GetChangedProperties(changed);
  for (const CString& name : changed)
    if (std::find(other->m_changedParams.begin(), other->m_changedParams.end(), name) == other->m_changedParams.end())
      other->m_changedParams.push_back(name);
  return true;
}

// ---- publishing parameters ------------------------------------------------------------------

void CDocObj::SetHtmlProperty(const char16_t* name, bool value) {
  if (!m_pExportSettings) return;
  if (CQJObjectBase* params = m_pExportSettings->GetParametersObject(true))
    params->SetProperty(CString(name), CQJValue(value), false);
}

void CDocObj::SetHtmlProperty(const char16_t* name, const CString& value) {
  if (!m_pExportSettings) return;
  if (CQJObjectBase* params = m_pExportSettings->GetParametersObject(true))
    params->SetProperty(CString(name), CQJValue(value), false);
}

void CDocObj::SetHtmlPlay(bool on) { SetHtmlProperty(u"play", on); }
void CDocObj::SetHtmlLoop(bool on) { SetHtmlProperty(u"loop", on); }
void CDocObj::SetHtmlMenu(bool on) { SetHtmlProperty(u"menu", on); }
void CDocObj::SetHtmlFullSize(bool on) { SetHtmlProperty(u"fullsize", on); }
void CDocObj::SetHtmlDeviceFont(bool on) { SetHtmlProperty(u"devicefont", on); }
void CDocObj::SetHtmlSAlign(const CString& value) { SetHtmlProperty(u"salign", value); }
void CDocObj::SetHtmlAlign(const CString& value) { SetHtmlProperty(u"align", value); }
void CDocObj::SetHtmlAllowScriptAccess(const CString& value) { SetHtmlProperty(u"allowscriptaccess", value); }
void CDocObj::SetHtmlQuality(const CString& value) { SetHtmlProperty(u"quality", value); }
void CDocObj::SetHtmlScale(const CString& value) { SetHtmlProperty(u"scale", value); }
void CDocObj::SetHtmlWMode(const CString& value) { SetHtmlProperty(u"wmode", value); }
void CDocObj::SetHtmlBase(const CString& value) { SetHtmlProperty(u"base", value); }

CString CDocObj::GetPreviewQuality() const {
  CQJObjectBase* params = m_pExportSettings ? m_pExportSettings->GetParametersObject(false) : nullptr;
  CQJValue value;
  if (!params || !params->GetProperty(CString(u"quality"), value, false)) return CString();
  return value.ToString();
}

// ---- undo, modified mark and views -------------------------------------------------------------

bool CDocObj::IsModified() const { return m_pOwner && m_pOwner->IsModified(); }

void CDocObj::SetModifiedFlag(bool modified) {
  if (m_pOwner) m_pOwner->SetModifiedFlag(modified);
}

bool CDocObj::SetModifiedFlagQuiet(bool modified) {
  const bool old = IsModified();
  if (m_pOwner) m_pOwner->SetModifiedFlag(modified);
  return old;
}

void CDocObj::SaveUndoState(bool withLibrary, const CString& label, bool force, int kind) {
  SaveUndoStateFull(withLibrary, label, nullptr, 0, force, kind);
}

void CDocObj::SaveUndoStateFull(bool withLibrary, const CString& label, const int* path, int pathLength, bool force,
                                int kind) {
  if (m_editGroupDepth > 0) {
    if (m_editGroupRecorded) return;
    m_editGroupRecorded = true;
  }
  if (m_pOwner) m_pOwner->AddUndoState(label, m_bEditingSymbol, withLibrary, path, pathLength, force, kind);
}

void CDocObj::SaveUndoStateForObject(int kind, const CString& label, CDorvoObj* object, int, int undoFlags) {
  // The path of child indexes from the root down to the object; an index
  // that cannot be found breaks the path (a whole-movie state then).
  std::vector<int> path;
  for (CDorvoObj* o = object; o && o != this;) {
    CDorvoObj* parent = o->GetParentObj();
    if (!parent) {
      path.clear();
      break;
    }
    const CDorvoObjList& siblings = parent->GetChildren();
    int index = 0;
    bool found = false;
    for (POSITION pos = siblings.GetHeadPosition(); pos; ++index) {
      if (siblings.GetNext(pos) == o) {
        found = true;
        break;
      }
    }
    if (!found) {
      path.clear();
      break;
    }
    path.insert(path.begin(), index);
    o = parent;
  }
  const bool force = (undoFlags & 1) != 0;
  if (path.empty()) SaveUndoState(true, label, force, kind);
  else SaveUndoStateFull(false, label, path.data(), int(path.size()), force, kind);
}

void CDocObj::LogChange(const CString& label, int, int undoFlags) {
  RecordChange(label, true, (undoFlags & 1) != 0);
}

void CDocObj::UndoLastState() {
  if (m_pOwner) m_pOwner->DropLastUndoState();
}


void CDocObj::SetEditingMode(int mode) {
  if (m_editingMode == mode) return;
  m_editingMode = mode;
  UpdateAllViews();
}

void CDocObj::UpdateAllViews() {
  if (m_pOwner && m_bAttached && !IsMarkedOrBeingDeleted()) m_pOwner->UpdateAllViews();
}

CObject* CDocObj::GetMovieDocument() { return m_pOwner ? m_pOwner->AsObject() : nullptr; }

bool CDocObj::SaveCopyAs(const CString& path) { return m_pOwner && m_pOwner->SaveCopyAs(path); }

CString CDocObj::GetCreatorString() const {
#ifdef KOVRIN_VERSION
  return CString("Kovrin ") + CString(KOVRIN_VERSION) + CString(" (") + CString(KOVRIN_VERSION) + CString(")");
#else
  return CString("Kovrin 4.0.0 (4.0.0)");
#endif
}

CDorvoObj* CDocObj::GetLibrary() { return m_pLibrary; }

CDorvoObj* CDocObj::FindLibrarySymbol(const CString& name) {
  return m_pLibrary ? m_pLibrary->FindDescendantByName(name, false, nullptr, true) : nullptr;
}

CDorvoObj* CDocObj::FindLibraryContent(const CString& name, CRuntimeClass* cls) {
  return m_pLibrary ? m_pLibrary->FindDescendantByName(name, false, cls, true) : nullptr;
}

void CDocObj::AbortActiveCompile() {
  if (m_pActiveWriter) m_pActiveWriter->Abort();
}

// ---- the compile --------------------------------------------------------------------------------

int CDocObj::GetCompileFrameCount(CDorvoObj* second) {
  if (second) return 1;
  return 1;
}

void CDocObj::NoteWriter(CSwf&) {
  ++m_nCompiles;
  std::fill(std::begin(m_supportClipIds), std::end(m_supportClipIds), 0);
}

void CDocObj::AddFSCommandName(const CString& name) {
  for (const CString& known : m_fsCommandNames)
    if (known == name) return;
  m_fsCommandNames.push_back(name);
}
