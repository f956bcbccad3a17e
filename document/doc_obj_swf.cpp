// The root's emission into SWF: the movie header, the document-level tags,
// the support clips and scripts, and the frames of the scenes.
#include <algorithm>
#include <cmath>

#include "base/values/matrix3.h"
#include "document/doc_obj.h"
#include "document/scene_emission.h"
#include "document/support_clips.h"
#include "model/event_obj.h"
#include "model/symbol_obj.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "script/frontend/script_names.h"
#include "swf/format/swf_class_support.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"
#include "text/text_export_checks.h"

namespace {

constexpr int kFrameLimit = 16000;
constexpr UINT kVersionText = 6312;
constexpr UINT kNamedAnchorsText = 7773;
constexpr UINT kTooManyFramesText = 6316;
constexpr UINT kClipTooManyFramesText = 20770;
constexpr UINT kScriptTooLongText = 6318;

LONG Twips(double pixels) { return LONG(std::lround(pixels * 20.0)); }

// The text output checks variable names against the script language.
struct InstallTextScriptNames {
  InstallTextScriptNames() { SetTextScriptNameTests(&IsScriptKeywordOrBuiltin, &IsScriptObjectMemberName); }
} const g_installTextScriptNames;

// The event classes of every scene register in the movie before anything
// may use them: a class before the classes that extend it. Of two classes of
// one name the first counts.
void WriteClassRegistrations(const CDorvoObjList& scenes, CSwf& w) {
  std::vector<CEventObj*> collected;
  for (POSITION pos = scenes.GetHeadPosition(); pos;)
    if (auto* scene = DYNAMIC_DOWNCAST(CSymbolObj, scenes.GetNext(pos))) scene->CollectClassEvents(collected);
  std::vector<CEventObj*> classes;
  std::vector<CString> names;
  for (CEventObj* e : collected) {
    const CString name = e->GetQualifiedName();
    if (std::find(names.begin(), names.end(), name) != names.end()) continue;
    classes.push_back(e);
    names.push_back(name);
  }
  if (classes.empty()) return;
  // A base class may be named with or without its package.
  auto findClass = [&](const CString& base) -> int {
    if (base.IsEmpty()) return -1;
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == base) return int(i);
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i].Mid(names[i].ReverseFind(u'.') + 1) == base) return int(i);
    return -1;
  };
  const int count = int(classes.size());
  std::vector<int> rank(classes.size());
  for (int i = 0; i < count; ++i) rank[i] = classes[i]->GetExtends().IsEmpty() ? 0x7FFF : 0;
  for (int i = 0; i < count; ++i) {
    // A chain that comes back to itself ends after every class was seen.
    int at = i;
    for (int distance = 1; distance <= count; ++distance) {
      at = findClass(classes[at]->GetExtends());
      if (at < 0) break;
      rank[at] = std::max(rank[at], distance);
    }
  }
  std::vector<int> order(classes.size());
  for (int i = 0; i < count; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rank[a] > rank[b]; });
  for (int i : order) classes[i]->EmitClassRegistration(&w);
}

// The outlines of the stage's edge that the stage's own compile shows: a
// black hairline just inside the edge and, unless the background is white
// (where the black line shows well enough), a white line of 2 twips on it.
// They take the next document-level depths, below everything of the
// scenes. An export to a file or a test run never has them: they are an
// editing aid, not part of the movie.
void WriteStageBorders(CSwf& w, double stageWidth, double stageHeight, const CColor& background, int& depth) {
  const LONG width = Twips(stageWidth), height = Twips(stageHeight);
  if (width < 3 || height < 3) return;
  struct SBorder {
    const char16_t* name;
    int lineWidth;
    DWORD rgba;
  };
  const bool white = background.GetRed() == 255 && background.GetGreen() == 255 && background.GetBlue() == 255;
  for (const SBorder& b : {SBorder{u"_stageBorderBlack", 0, 0xFF000000u}, SBorder{u"_stageBorderWhite", 2, 0xFFFFFFFFu}}) {
    if (b.lineWidth > 0 && white) continue;
    const int id = w.WriteOutlinedRectangleShape(1, 1, width - 1, height - 1, b.lineWidth, b.rgba);
    const CString name(b.name);
    const CMatrix3 identity;
    w.WritePlaceObject(id, &identity, nullptr, 0, nullptr, depth++, false, &name, 0, 0);
  }
}

// The first frame's actions: _lockroot = true.
void WriteLockRoot(CSwf& w) {
  w.BeginActionBuffer();
  w.ActionPushString(CString(u"_lockroot"));
  w.ActionPushBoolean(true);
  w.ActionSetVariable();
  w.RestoreSavedBuffer();
  w.WriteDoActionTag();
}

}  // namespace

bool CDocObj::AcceptVersionForAnchors(CSwf& w) {
  if (w.GetSwfVersion() > 5 || !HasNamedAnchors()) return true;
  int answer = IDNO;
  if (IsInteractive())
    answer = AfxMessageBox(FormatString(kVersionText, LoadString(kNamedAnchorsText), w.GetSwfVersion()), MB_YESNO);
  if (answer != IDYES) return false;
  m_swfVersion = 6;
  w.SetSwfVersion(6);
  return true;
}

bool CDocObj::EmitSwf(CSwf& w, bool inMemory, CDorvoObj* object, CDorvoObj* second, int firstFrame,
                      int lastFrame) {
  const bool exporting = !w.IsStage();
  m_exportRefusal.Empty();
  // The anchors of this compile are collected again.
  m_namedAnchors.clear();
  if (exporting && !AcceptVersionForAnchors(w)) return false;
  if (m_bAbort || w.IsAborted()) return false;
  m_derivedVersionWriter = nullptr;
  m_pActiveWriter = &w;
  std::fill(std::begin(m_supportClipIds), std::end(m_supportClipIds), 0);

  bool result = true;
  const CSceneEmission scenes(*this);
  int frames = 1;
  if (!w.IsStage()) {
    frames = object ? std::max(1, scenes.GetObjectFrameCount(object)) : scenes.GetMovieFrameCount();
    if (second && firstFrame >= 0 && lastFrame >= 0) frames = lastFrame - firstFrame + 1;
  }
  if (frames >= kFrameLimit) {
    m_exportRefusal = FormatString(kTooManyFramesText, frames, kFrameLimit);
    AfxMessageBox(m_exportRefusal, MB_OK);
    m_pActiveWriter = nullptr;
    return false;
  }
  // Every clip the export writes is held to the main timeline's limit: the
  // writer refuses a longer one as it begins, and the compile stops there.
  w.SetSpriteFrameLimit(exporting ? kFrameLimit : 0);

  // Movie header.
  w.WriteRect(0, 0, Twips(m_stageWidth), Twips(m_stageHeight));
  w.WriteU16(DWORD(std::max<long>(1, std::lround(m_frameRate * 256.0))));
  w.WriteU16(DWORD(frames));
  w.SetHeaderEnd(w.GetPosition());

  // Document-level tags.
  if (GetSwfVersion() >= 8) {
    w.BeginTag(SwfTag::kFileAttributes);
    w.WriteU32BigEndian(GetFileAttributeBits());
    w.EndTag();
  }
  if (exporting && !inMemory && m_allowTextImport) {
    w.BeginTag(SwfTag::kPathsArePostScript);
    w.EndTag();
  }
  w.WriteSetBackgroundColor(m_background);
  if (exporting && inMemory) {
    bool isNew = false;
    const int id = WriteLabelSprite(w, CString(u"SWFDEBUGGINGOBJECT"), isNew);
    if (isNew) WriteTraceSupportScript(w, id);
  }
  if (exporting && (w.WantsNetStreamFix() || inMemory) && GetSwfVersion() >= 6) {
    bool isNew = false;
    const int id = WriteLabelSprite(w, CString(u"SWFNETSTREAMFIX"), isNew);
    if (isNew) WriteLocalUrlHooksScript(w, id, m_movieFolder);
  }
  w.RecordFrameStart();

  int depth = 1;
  // The stage's compiles mark the stage's edge, unless they show a clip.
  const bool borders = inMemory && w.WantsStageBorders() && !(object && object->IsSpriteObj());
  if (exporting) {
    if (GetSwfVersion() >= 5) WriteClassRegistrations(CDorvoObj::GetChildren(), w);
    PlaceMouseClip(w, &depth);
    PlaceMathClip(w, &depth);
    PlacePhysicsClip(w, &depth);
    PlaceShadowPropertyClip(w, &depth);
    // Loaded into a clip of another movie, this movie's scene navigation
    // still addresses its own main timeline.
    if (m_sceneNavigation && w.GetSwfVersion() >= 7) WriteLockRoot(w);
    if (borders) WriteStageBorders(w, m_stageWidth, m_stageHeight, m_background, depth);
  }

  if (w.IsStage()) {
    if (borders) WriteStageBorders(w, m_stageWidth, m_stageHeight, m_background, depth);
    result = scenes.EmitStage(w, object, depth);
    w.WriteEndTag();
  } else {
    w.SelectBuffer(CSwf::kMainTimeline);
    if (object) result = scenes.EmitObject(w, object, second, frames, depth, firstFrame, lastFrame);
    // An export to a file from a movie with a window shows its progress
    // when it takes long, and can be cancelled there.
    else result = scenes.EmitMovie(w, frames, depth, m_stopAtEnd != 0, !inMemory && IsInteractive());
    w.SelectBuffer(CSwf::kHeader);
  }
  if (exporting && w.GetRefusedSpriteFrames() > 0) {
    // Which clip is too long: the main timeline's count alone sends the
    // user looking in the wrong place.
    const CString& clip = w.GetRefusedSpriteName();
    m_exportRefusal = clip.IsEmpty()
                          ? FormatString(kTooManyFramesText, w.GetRefusedSpriteFrames(), kFrameLimit)
                          : FormatString(kClipTooManyFramesText, clip, w.GetRefusedSpriteFrames(), kFrameLimit);
    AfxMessageBox(m_exportRefusal, MB_OK);
    result = false;
  }
  if (m_bAbort || w.IsAborted()) {
    result = false;
    if (m_exportRefusal.IsEmpty()) m_exportRefusal = CString(u"The export was cancelled.");
  }

  m_pActiveWriter = nullptr;
  if (exporting && w.HasOverflow()) {
    AfxMessageBox(FormatString(kScriptTooLongText, GetName()), MB_OK);
    result = false;
  }
  // The compile may have met anchors the movie did not show before: the
  // file written is not what the movie needs.
  if (exporting && result && w.GetSwfVersion() <= 5 && HasNamedAnchors()) {
    AcceptVersionForAnchors(w);
    result = false;
  }
  m_bAbort = false;
  return result;
}

void CDocObj::GetReportFacts(double& width, double& height, double& frameRate) {
  width = m_stageWidth;
  height = m_stageHeight;
  frameRate = m_frameRate;
}

CString CDocObj::GetSceneNameForReport(int index) {
  const CDorvoObjList& scenes = CDorvoObj::GetChildren();
  POSITION pos = scenes.GetHeadPosition();
  for (int n = 0; pos; ++n) {
    CDorvoObj* scene = scenes.GetNext(pos);
    if (n == index) return scene ? scene->GetName() : CString();
  }
  return CString();
}
