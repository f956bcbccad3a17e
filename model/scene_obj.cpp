// Scenes: flags, background, click link, labels, script properties and the
// scene record.
#include "model/scene_obj.h"

#include <algorithm>
#include <cmath>

#include "model/event_list.h"
#include "model/event_obj.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/doc_root.h"
#include "model/guide_line.h"
#include "model/model_services.h"
#include "base/content/object_stream.h"
#include "model/archive_document.h"
#include "model/util/script_text.h"
#include "platform/archive.h"
#include "platform/resources.h"
#include "platform/archive_read.h"

IMPLEMENT_SERIAL(CSceneObj, CSymbolObj, VERSIONABLE_SCHEMA | CSceneObj::kSchema)

namespace {

double ReadFiniteDouble(CArchive& ar) {
  double v = 0;
  ar >> v;
  return std::isfinite(v) ? v : 0.0;
}

// Refreshes the document after a property changed through a script.
void AfterScriptChange(CDorvoObj* object) {
  CDorvoObj* root = object->GetDocObj();
  if (IDocRoot* doc = root ? root->AsDocRoot() : nullptr) {
    doc->RefreshStatus();
    doc->SetModifiedFlag(true);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and reset

CSceneObj::CSceneObj() { ResetScene(true); }

CSceneObj::CSceneObj(CDorvoObj* owner) : CSymbolObj(owner) { ResetScene(true); }

CSceneObj::CSceneObj(const CSceneObj& source, CDorvoObj* owner) : CSymbolObj(source, owner) {
  ResetScene(true);
  CopyFrom(source, true);
}

CSceneObj::~CSceneObj() {
  m_backgroundShape.reset();
  ClearGuidelines();
}

void CSceneObj::ResetScene(bool full) {
  CSymbolObj::ResetSymbol(full);
  m_frameSelStart = m_frameSelEnd = -1;
  m_swfFrame = -1;
  m_firstFrame = m_firstTimelineRow = m_firstDepth = m_backgroundDepth = m_finalDepth = m_currentFrame = 0;
  m_backgroundShape.reset();
  m_backgroundPlaced = m_stageClipPlaced = false;
  m_backgroundColor = CColor(0, 0, 0, 0);
  m_reductions[0] = m_reductions[1] = m_reductions[2] = 0;
  m_shareFonts = 3;
  m_textAsShapes = 2;
  m_clickLinkUrl.Empty();
  m_clickLinkFrame.Empty();
  m_clickAdvance = m_stopAtEnd = m_labelScene = m_anchor = m_background = false;
  m_overlap = 0;
  m_inContextFrame = -2;
}

void CSceneObj::ResetContents(bool resetScriptObjects) { ResetScene(resetScriptObjects); }

void CSceneObj::DeleteContents() {
  if (IsContentsDeleted()) return;
  CSymbolObj::DeleteContents();
  m_backgroundShape.reset();
  ClearGuidelines();
}

void CSceneObj::AppendGuideline(CGuideLine* guide) {
  if (guide) m_guides.push_back(guide);
}

void CSceneObj::ClearGuidelines() {
  std::vector<CGuideLine*> guides;
  guides.swap(m_guides);
  for (CGuideLine* g : guides) delete g;
}

void CSceneObj::CopyFrom(const CSceneObj& other, bool full) {
  if (&other == this) return;
  CSymbolObj::CopyFrom(other, full);
  m_backgroundShape.reset();
  m_firstFrame = other.m_firstFrame;
  m_firstTimelineRow = other.m_firstTimelineRow;
  m_firstDepth = other.m_firstDepth;
  m_backgroundDepth = other.m_backgroundDepth;
  m_finalDepth = other.m_finalDepth;
  m_currentFrame = other.m_currentFrame;
  m_swfFrame = other.m_swfFrame;
  m_backgroundPlaced = other.m_backgroundPlaced;
  m_stageClipPlaced = other.m_stageClipPlaced;
  m_backgroundColor = other.m_backgroundColor;
  m_shareFonts = other.m_shareFonts;
  m_textAsShapes = other.m_textAsShapes;
  std::copy(other.m_reductions, other.m_reductions + 3, m_reductions);
  m_clickLinkUrl = other.m_clickLinkUrl;
  m_clickLinkFrame = other.m_clickLinkFrame;
  m_clickAdvance = other.m_clickAdvance;
  m_stopAtEnd = other.m_stopAtEnd;
  m_labelScene = other.m_labelScene;
  m_anchor = other.m_anchor;
  m_overlap = other.m_overlap;
  m_background = other.m_background;
  m_frameSelStart = m_frameSelEnd = -1;
}

bool CSceneObj::IsEquivalentTo(const CDorvoObj* other) const {
  if (other == this) return true;
  const auto* o = DYNAMIC_DOWNCAST(CSceneObj, other);
  if (!o || !CSymbolObj::IsEquivalentTo(other)) return false;
  return m_clickLinkUrl == o->m_clickLinkUrl && m_clickLinkFrame == o->m_clickLinkFrame &&
         m_clickAdvance == o->m_clickAdvance && m_stopAtEnd == o->m_stopAtEnd && m_labelScene == o->m_labelScene &&
         m_anchor == o->m_anchor && m_overlap == o->m_overlap && m_background == o->m_background &&
         m_shareFonts == o->m_shareFonts && m_textAsShapes == o->m_textAsShapes &&
         std::equal(m_reductions, m_reductions + 3, o->m_reductions) && m_backgroundColor.IsEqual(o->m_backgroundColor);
}

// ---------------------------------------------------------------------------
// Flags and settings

void CSceneObj::SetBackgroundScene(bool on) {
  if (on == m_background) return;
  m_background = on;
  if (on) {
    SetStopAtEnd(false);
    SetClickAdvance(false);
    SetOverlap(0);
  }
  ModelServices().RefreshAllTrees();
}

int CSceneObj::GetShareFontsSetting() const {
  if (m_shareFonts != 3) return m_shareFonts;
  CDorvoObj* root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  return doc ? doc->GetShareFontsSetting() : 2;
}

int CSceneObj::GetTextAsShapesSetting(bool forced, bool textEffects) const {
  if (m_textAsShapes == 1) return 1;
  if (m_textAsShapes == 0 && !forced) return 0;
  CDorvoObj* root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  return doc ? doc->GetTextAsShapesSetting(textEffects) : 0;
}

void CSceneObj::GetBackgroundColor(CColor& out, bool blended) const {
  CDorvoObj* root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  if (!blended || !doc) {
    out = m_backgroundColor;
    return;
  }
  const double a = m_backgroundColor.GetAlpha() / 255.0;
  const COLORREF d = doc->GetBackgroundColor();
  auto mix = [a](double document, double own) { return BYTE(std::clamp(std::floor(document * (1 - a) + own * a + 0.5), 0.0, 255.0)); };
  out = CColor(mix(GetRValue(d), m_backgroundColor.GetRed()), mix(GetGValue(d), m_backgroundColor.GetGreen()),
               mix(GetBValue(d), m_backgroundColor.GetBlue()), 255);
}

void CSceneObj::SetBackgroundColor(const CColor& color) {
  CColor current;
  GetBackgroundColor(current, false);
  if (!current.IsEqual(color)) m_backgroundColor = color;
}

bool CSceneObj::HasExternalWithoutContent() const {
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    const auto* c = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
    if (c && c->IsExternalObj() && !c->HasExternalContent()) return true;
  }
  return false;
}

int CSceneObj::GetChangeCount() const {
  CDorvoObj* root = GetDocObj();
  return root && root != this ? root->GetChangeCount() : 0;
}

void CSceneObj::SetModifiedUp() {
  CDorvoObj* root = GetDocObj();
  if (root && root != this) root->SetModifiedUp();
}

void CSceneObj::SetName(const CString& nameIn) {
  CString name = nameIn;
  if (!IsSpriteObj()) {
    if (!name.IsEmpty() && name[0] >= u'0' && name[0] <= u'9') name = CString(u"_") + name;
    name.Replace(u'.', u'_');
    name.Replace(u'/', u'_');
    name.Replace(u':', u'_');
  }
  CSymbolObj::SetName(name);
}

CString CSceneObj::GetTypeDisplayName() const { return LoadString(7708); }

CString CSceneObj::GetDisplayName() const {
  CString name = CSymbolObj::GetDisplayName();
  if (!m_clickLinkUrl.IsEmpty()) name += CString(u" ") + m_clickLinkUrl;
  return name;
}

void CSceneObj::Invalidate() {
  if (IsMarkedOrBeingDeleted() || IsSerializing()) return;
  CDorvoObj* root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  if (doc && IsTimelineOpen() && IsSceneKind()) {
    doc->UpdateAllViews();
    return;
  }
  CSymbolObj::Invalidate();
}

CString CSceneObj::GetLoadLabel() const {
  // A label unique to the scene that does not depend on where it lives in
  // memory: the object's run-time serial.
  CString label = u"_load";
  label += FormatUnsigned(unsigned(GetRuntimeSerial()));
  return label;
}

void CSceneObj::UpdateCachedPlacement(CSwf* writer, bool force) {
  m_inContextFrame = -2;
  CSymbolObj::UpdateCachedPlacement(writer, force);
}

void CSceneObj::Scale(double x, double y) {
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* c = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
    if (c && c != this) c->Scale(x, y);
  }
}

int CSceneObj::CountAudioStreams() const {
  int n = 0;
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    if (const CDorvoObj* c = children.GetNext(pos)) n += c->CountAudioStreams();
  }
  return n;
}

bool CSceneObj::HasAudioStream() const {
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    const CDorvoObj* c = children.GetNext(pos);
    if (c && c->HasAudioStream()) return true;
  }
  return false;
}

void CSceneObj::SetCurrentFrame(int frame, bool refresh) {
  if (frame < 0) frame = -1;
  if (frame == m_currentFrame) return;
  m_currentFrame = frame;
  if (refresh) RefreshPanels(false);
}

void CSceneObj::OnChildTakenOut(int index) {
  if (index <= m_firstTimelineRow && m_firstTimelineRow > 0) --m_firstTimelineRow;
}

int CSceneObj::GetContentFrameCount() {
  int count = 0;
  CSymbolScriptLock lock(this);
  const CDorvoObjList& events = GetEditEvents().GetChildren();
  for (POSITION pos = events.GetHeadPosition(); pos;) {
    auto* e = DYNAMIC_DOWNCAST(CEventObj, events.GetNext(pos));
    if (e && e->IsAtFrame()) count = std::max(count, e->GetOrderKey() + 1);
  }
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    if (auto* c = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos))) {
      count = std::max(count, c->GetLastFrame(nullptr, false, false));
    }
  }
  return count;
}

bool CSceneObj::CopyTimelineFrom(CSymbolObj* source) {
  if (!source) return false;
  CSymbolScriptLock lockThis(this);
  CSymbolScriptLock lockOther(source);
  if (auto* scene = DYNAMIC_DOWNCAST(CSceneObj, source)) CopyFrom(*scene, true);
  CopyChildrenFrom(source);
  DeleteAllEffects();
  std::vector<CEffectObj*> copies;
  // Effects are copied through the object stream like children.
  CDorvoObj holder;
  holder.CopyChildrenFrom(&source->GetEffectList());
  while (holder.HasChildren()) {
    CDorvoObj* e = holder.GetChildAt(holder.GetChildren().GetHeadPosition());
    holder.RemoveChildAtPosition(holder.GetChildren().GetHeadPosition());
    if (auto* effect = DYNAMIC_DOWNCAST(CEffectObj, e)) {
      copies.push_back(effect);
    } else if (e) {
      DeleteLater(e);
    }
  }
  AddEffects(copies);
  ClearEvents();
  SetScriptText(source->GetScriptText(), false);
  if (HasChildren() || HasEffectsList() || HasEvents()) {
    MoveOriginToReferencePoint();
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Labels

void CSceneObj::MarkFrameEventsStale() {
  CSymbolScriptLock lock(this);
  const CDorvoObjList& events = GetEditEvents().GetChildren();
  for (POSITION pos = events.GetHeadPosition(); pos;) {
    auto* e = DYNAMIC_DOWNCAST(CEventObj, events.GetNext(pos));
    if (e && e->IsAtFrame()) e->MarkStale();
  }
}

int CSceneObj::FindLabelFrame(const CString& name, bool* unique) {
  int result = -1;
  bool isUnique = true;
  if (m_labelScene && name.CompareNoCase(GetQuotedName()) == 0) result = 0;
  {
    CSymbolScriptLock lock(this);
    const CDorvoObjList& events = GetEditEvents().GetChildren();
    for (POSITION pos = events.GetHeadPosition(); pos && isUnique;) {
      auto* e = DYNAMIC_DOWNCAST(CEventObj, events.GetNext(pos));
      if (!e || !e->IsAtFrame()) continue;
      std::vector<CString> labels;
      e->GetDefinedLabels(labels);
      for (const CString& label : labels) {
        if (label.CompareNoCase(name) != 0) continue;
        if (result >= 0) {
          isUnique = false;
          break;
        }
        result = e->GetOrderKey();
      }
    }
  }
  if (unique) *unique = isUnique;
  return result;
}

bool CSceneObj::HasNamedAnchor() {
  if (IsSpriteObj()) return false;
  if (m_labelScene && m_anchor && !GetQuotedName().IsEmpty()) return true;
  CSymbolScriptLock lock(this);
  const CDorvoObjList& events = GetEditEvents().GetChildren();
  for (POSITION pos = events.GetHeadPosition(); pos;) {
    auto* e = DYNAMIC_DOWNCAST(CEventObj, events.GetNext(pos));
    if (e && e->IsAtFrame() && !e->GetKeyOptions().anchors.empty()) return true;
  }
  return false;
}

int CSceneObj::FindLabelInMovie(const CString& name, bool* unique) {
  if (IsSpriteObj()) return FindLabelFrame(name, unique);
  CDorvoObj* root = GetDocObj();
  if (unique) *unique = true;
  if (!root) return FindLabelFrame(name, unique);
  int result = -1;
  const CDorvoObjList& scenes = root->GetChildren();
  for (POSITION pos = scenes.GetHeadPosition(); pos;) {
    auto* scene = DYNAMIC_DOWNCAST(CSceneObj, scenes.GetNext(pos));
    if (!scene || scene->IsSpriteObj()) continue;
    bool sceneUnique = true;
    const int r = scene->FindLabelFrame(name, &sceneUnique);
    if (r < 0) continue;
    if (result >= 0) {
      if (unique) *unique = false;
      break;
    }
    result = scene->GetSwfFrame() >= 0 ? r + scene->GetSwfFrame() : r;
    if (unique) *unique = sceneUnique;
  }
  return result;
}

// ---------------------------------------------------------------------------
// Soundtrack settings of the document

int CSceneObj::GetSoundtrackMP3Format() const {
  CDorvoObj* root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  return doc ? doc->GetSoundtrackSetting(IDocRoot::kMp3Format) : -1;
}
int CSceneObj::GetSoundtrackSampleRate() const {
  CDorvoObj* root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  return doc ? doc->GetSoundtrackSetting(IDocRoot::kSampleRate) : 0;
}
int CSceneObj::GetSoundtrackChannels() const {
  CDorvoObj* root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  return doc ? doc->GetSoundtrackSetting(IDocRoot::kChannels) : 0;
}
bool CSceneObj::IsSoundtrack8Bit() const {
  CDorvoObj* root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  return doc && doc->GetSoundtrackSetting(IDocRoot::kEightBit) != 0;
}
int CSceneObj::GetSoundtrackCompression() const {
  CDorvoObj* root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  return doc ? doc->GetSoundtrackSetting(IDocRoot::kCompression) : 0;
}
int CSceneObj::GetSoundtrackADPCMBits() const {
  CDorvoObj* root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  return doc ? doc->GetSoundtrackSetting(IDocRoot::kAdpcmBits) : 0;
}
bool CSceneObj::GetSoundtrackUseLAME() const {
  CDorvoObj* root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  return doc && doc->GetSoundtrackSetting(IDocRoot::kUseLame) != 0;
}

// ---------------------------------------------------------------------------
// Script properties

bool CSceneObj::GetTimelineProperty(const CString& name, CQJValue& out) {
  if (name == u"currentFrame") {
    out = CQJValue(m_currentFrame);
  } else if (name == u"firstFrame") {
    out = CQJValue(m_firstFrame);
  } else if (name == u"totalFrames") {
    out = CQJValue(GetContentFrameCount());
  } else if (name == u"swfFrame") {
    out = CQJValue(GetSwfFrame());
  } else if (name == u"finalDepth") {
    out = CQJValue(m_finalDepth);
  } else if (name == u"stopAtEnd") {
    out = CQJValue(IsStopAtEnd());
  } else {
    return CSymbolObj::GetScriptProperty(name, out);
  }
  return true;
}

bool CSceneObj::SetTimelineProperty(const CString& name, const CQJValue& value) {
  if (name == u"currentFrame") {
    SetCurrentFrame(value.ToInt(), true);
    Invalidate();
  } else if (name == u"firstFrame") {
    m_firstFrame = value.ToInt();
    Invalidate();
  } else if (name == u"stopAtEnd") {
    SetStopAtEnd(value.ToBoolean());
  } else {
    return CSymbolObj::SetScriptProperty(name, value);
  }
  AfterScriptChange(this);
  return true;
}

bool CSceneObj::GetScriptProperty(const CString& name, CQJValue& out) {
  if (name == u"clickLinkUrl") {
    out = CQJValue(m_clickLinkUrl);
  } else if (name == u"clickLinkFrame") {
    out = CQJValue(m_clickLinkFrame);
  } else if (name == u"clickAdvance") {
    out = CQJValue(m_clickAdvance);
  } else if (name == u"labelScene") {
    out = CQJValue(m_labelScene);
  } else if (name == u"anchor") {
    out = CQJValue(m_anchor);
  } else if (name == u"background") {
    out = CQJValue(m_background);
  } else if (name == u"overlap") {
    out = CQJValue(m_overlap);
  } else if (name == u"backgroundColor") {
    CColor c;
    GetBackgroundColor(c, false);
    out = CQJValue::FromUnsigned(c.GetARGB());
  } else {
    return GetTimelineProperty(name, out);
  }
  return true;
}

bool CSceneObj::SetScriptProperty(const CString& name, const CQJValue& value) {
  CQJValue current;
  if (GetScriptProperty(name, current) && current.LooseEquals(value)) return true;
  if (name == u"clickLinkUrl") {
    SetClickLinkUrl(value.ToString());
  } else if (name == u"clickLinkFrame") {
    SetClickLinkFrame(value.ToString());
  } else if (name == u"clickAdvance") {
    SetClickAdvance(value.ToBoolean());
  } else if (name == u"labelScene") {
    SetLabelScene(value.ToBoolean());
  } else if (name == u"anchor") {
    SetAnchor(value.ToBoolean());
  } else if (name == u"background") {
    SetBackgroundScene(value.ToBoolean());
    Invalidate();
  } else if (name == u"overlap") {
    SetOverlap(value.ToInt());
    Invalidate();
  } else if (name == u"backgroundColor") {
    CColor c;
    c.SetARGB(value.ToUInt());
    c.UpdateHSV();
    SetBackgroundColor(c);
    Invalidate();
  } else {
    return SetTimelineProperty(name, value);
  }
  AfterScriptChange(this);
  return true;
}

// ---------------------------------------------------------------------------
// The scene record

void CSceneObj::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    CDorvoObj* root = GetArchiveDocRoot(ar);
    ResetForDocument(root ? root : GetDocObj());
  }
  CSymbolObj::Serialize(ar);
  if (ar.IsLoading() && !IsSpriteObj()) DeleteAllEffects();
  SerializeScene(ar);
}

void CSceneObj::SerializeScene(CArchive& ar) {
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema << LONG(m_firstFrame) << LONG(m_currentFrame) << m_clickLinkUrl << m_clickLinkFrame
       << LONG(m_firstTimelineRow) << LONG(m_shareFonts) << LONG(m_textAsShapes) << LONG(m_clickAdvance ? 1 : 0)
       << LONG(m_stopAtEnd ? 1 : 0) << LONG(m_background ? 1 : 0) << LONG(m_labelScene ? 1 : 0)
       << LONG(m_anchor ? 1 : 0) << m_reductions[0] << m_reductions[1] << m_reductions[2] << LONG(m_overlap);
    m_backgroundColor.Serialize(ar);
    ar << LONG(m_guides.size());
    for (CGuideLine* g : m_guides) g->Serialize(ar);
    return;
  }
  const BYTE v = ReadSchemaVersion(ar, kSchema);
  if (v >= 1) {
    m_firstFrame = ReadArchived<LONG>(ar);
    m_currentFrame = ReadArchived<LONG>(ar);
    if (v < 7) ReadArchived<LONG>(ar);
    ar >> m_clickLinkUrl >> m_clickLinkFrame;
  }
  if (v >= 2) m_firstTimelineRow = ReadArchived<LONG>(ar);
  if (v >= 3 && v <= 15) {
    if (ReadArchived<LONG>(ar) != 0 && (!IsSpriteObj() || IsExpanded())) {
      CDorvoObj* root = GetArchiveDocRoot(ar);
      if (!root) root = GetDocObj();
      if (IDocRoot* doc = root ? root->AsDocRoot() : nullptr) doc->SetLegacyFlag(true);
    }
  }
  if (v >= 4) m_shareFonts = ReadArchived<LONG>(ar);
  if (v >= 6) {
    const LONG stored = ReadArchived<LONG>(ar);
    m_textAsShapes = v < 14 ? (stored == 0 ? 0 : stored == 4 ? 2 : 1) : stored;
  } else {
    m_textAsShapes = 2;
  }
  if (v >= 9) {
    m_clickAdvance = ReadArchived<LONG>(ar) != 0;
    m_stopAtEnd = ReadArchived<LONG>(ar) != 0;
  } else {
    m_clickAdvance = m_stopAtEnd = false;
  }
  m_background = v >= 10 ? ReadArchived<LONG>(ar) != 0 : false;
  if (v >= 11) {
    m_labelScene = ReadArchived<LONG>(ar) != 0;
    m_anchor = ReadArchived<LONG>(ar) != 0;
  } else {
    m_labelScene = m_anchor = false;
  }
  if (v >= 13 && v <= 14) {
    BYTE b = 0;
    ar >> b;
    SetTrackAsMenu(b != 0);
  } else if (v < 13) {
    SetTrackAsMenu(false);
  }
  if (v >= 14) {
    for (double& r : m_reductions) r = ReadFiniteDouble(ar);
  } else {
    m_reductions[0] = m_reductions[1] = m_reductions[2] = 0;
  }
  m_overlap = v >= 18 ? ReadArchived<LONG>(ar) : 0;
  if (v >= 5) m_backgroundColor.Serialize(ar);
  if (v >= 8 && v <= 14) {
    const int lists = v >= 12 ? 2 : 1;
    for (int i = 0; i < lists; ++i) {
      CEventList old;
      old.Serialize(ar);
      while (old.HasChildren()) {
        POSITION head = old.GetChildren().GetHeadPosition();
        CDorvoObj* e = old.GetChildAt(head);
        old.RemoveChildAtPosition(head);
        if (auto* event = DYNAMIC_DOWNCAST(CEventObj, e)) {
          GetEditEvents().AddChildTail(event);
        } else if (e) {
          DeleteLater(e);
        }
      }
    }
  }
  if (v <= 14) {
    const CDorvoObjList& children = GetChildren();
    for (POSITION pos = children.GetHeadPosition(); pos;) {
      auto* c = DYNAMIC_DOWNCAST(CSymbolObj, children.GetNext(pos));
      if (!c) continue;
      const CDorvoObjList& effects = c->GetEffectList().GetChildren();
      for (POSITION ep = effects.GetHeadPosition(); ep;) {
        if (auto* e = DYNAMIC_DOWNCAST(CEffectObj, effects.GetNext(ep))) e->UpgradeOldFormat();
      }
    }
  }
  if (v >= 17) {
    ClearGuidelines();
    LONG n = ReadArchived<LONG>(ar);
    if (n < 0) AfxThrowArchiveException(CArchiveException::badIndex);
    ar.EnsureAvailable(ULONGLONG(n) * 12);
    m_guides.reserve(size_t(n));
    for (LONG i = 0; i < n; ++i) {
      auto guide = std::make_unique<CGuideLine>(true, -1.0);
      guide->Serialize(ar);
      m_guides.push_back(guide.release());
    }
  }
  if (v == 19 && !IsLibraryInstance()) {
    const int n = IsSpriteObj() ? 7 : 6;
    for (int i = 0; i < n; ++i) ReadArchived<LONG>(ar);
  }
}
