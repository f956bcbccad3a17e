// Movie clips, the in-place editing context and the symbol editor.
#include "model/sprite_obj.h"

#include "model/cached_options.h"
#include "model/effect_list.h"
#include "model/mp3_formats.h"
#include "model/doc_root.h"
#include "model/model_services.h"
#include "base/content/object_stream.h"
#include "model/archive_document.h"
#include "model/util/script_text.h"
#include "platform/archive.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "platform/archive_read.h"
#include "swf/swf_sprite.h"

// Gives a movie clip its editing flags, soundtrack settings, bounds and archive record, and
// derives the two editing containers from it. A library instance passes much of this on:
// FlagTarget and GetSprite lead to its master, which holds the masked, icon, first-frame and
// stop-at-end flags, supplies the bounds and is opened in the instance's place. ResetSprite sets
// the starting state, which profile values and then a loaded record may replace. Opening and
// folding run through Expand, and OnExpandedChanged then settles which timeline the clip is edited
// on and where its origin lies. The tail of the child list is the bottom object, and in a masked
// clip it serves as the mask.
IMPLEMENT_SERIAL(CSpriteObj, CSceneObj, VERSIONABLE_SCHEMA | CSpriteObj::kSchema)
IMPLEMENT_SERIAL(CDirectEditingContextObj, CSpriteObj, VERSIONABLE_SCHEMA | CDirectEditingContextObj::kSchema)
IMPLEMENT_SERIAL(CSymbolEditor, CSpriteObj, VERSIONABLE_SCHEMA | CSymbolEditor::kSchema)

namespace {

constexpr char16_t kSprite[] = u"Sprite";
constexpr char16_t kSoundtrack[] = u"Soundtrack";

}  // namespace

// ---------------------------------------------------------------------------
// Construction and reset

CSpriteObj::CSpriteObj() { ResetSprite(true, true); }

CSpriteObj::CSpriteObj(CDorvoObj* owner, bool expanded) : CSceneObj(owner) { ResetSprite(expanded, true); }

CSpriteObj::~CSpriteObj() = default;

// Sets fixed defaults first, then, when `full` is true, replaces some of them with values from the
// user's profile. The fixed values double as the fallbacks of the soundtrack reads below, so they
// have to be in place before those run.
void CSpriteObj::ResetSprite(bool expanded, bool full) {
  m_warnedText = nullptr;
  m_boundsGuard = m_definitionGuard = m_stageBoundsFlag = false;
  ResetScene(full);
  SetExpandedFlagRaw(expanded && CanExpand() ? 1 : 0);
  SetClickLinkUrl(CString());
  SetClickLinkFrame(CString());
  SetClickAdvance(false);
  // The qualified call sets this object's own flag and bypasses the override, which would redirect
  // to a master and write the profile.
  CSceneObj::SetStopAtEnd(false);
  SetLabelScene(false);
  SetAnchor(false);
  SetBackgroundScene(false);
  SetOverlap(0);
  m_spriteMatrix.SetValues(1, 0, 0, 0, 1, 0, 0, 0, 0);
  m_checkerboard = 1;
  m_masked = m_showAsIcon = m_showFirstFrame = m_ownTimeline = 0;
  CSymbolObj::SetTargetableRaw(true);
  SetStopAtEnd(false);
  // White is set through the base so that a reset does not store it in the profile as the user's
  // background.
  CSceneObj::SetBackgroundColor(CColor(255, 255, 255, 255));
  m_sampleRateIndex = 5;
  m_channelsIndex = 3;
  m_bytesPerSampleIndex = 3;
  m_compression = 2;
  m_adpcmBits = 5;
  m_useLame = 1;
  m_useParentSettings = 1;
  // The format is picked from the soundtrack rate and channel count, so the lookup comes after the
  // indexes above; a full reset repeats it once the profile has replaced them.
  m_mp3Format = FindBestMP3Format(GetSoundtrackSampleRate(), GetSoundtrackChannels(), 0, CString(), -1);
  // The editing containers stop here when they load, so their reset takes nothing from the sprite
  // and soundtrack settings in the profile.
  if (!full) return;
  m_checkerboard = GetProfileInt(kSprite, u"ShowCheckerboardBgnd", 1) != 0 ? 1 : 0;
  SetLoop(GetProfileInt(kSprite, u"Loop", 1) != 0);
  // The cast keeps the low eight bits of a stored number: 300 in the profile gives a component of
  // 44.
  SetBackgroundColor(CColor(BYTE(GetProfileInt(kSprite, u"Background_R", 255)),
                            BYTE(GetProfileInt(kSprite, u"Background_G", 255)),
                            BYTE(GetProfileInt(kSprite, u"Background_B", 255)), 255));
  // An instance keeps the fixed soundtrack defaults; its archive record leaves these settings out
  // as well.
  if (IsLibraryInstance()) return;
  m_sampleRateIndex = GetProfileInt(kSoundtrack, u"SampleRateIndex", m_sampleRateIndex);
  m_channelsIndex = GetProfileInt(kSoundtrack, u"ChannelsIndex", m_channelsIndex);
  m_bytesPerSampleIndex = GetProfileInt(kSoundtrack, u"BytesPerSampleIndex", m_bytesPerSampleIndex);
  m_compression = GetProfileInt(kSoundtrack, u"Compression", m_compression);
  m_adpcmBits = GetProfileInt(kSoundtrack, u"BitsADPCM", m_adpcmBits);
  m_useLame = GetProfileInt(kSoundtrack, u"UseLAME", m_useLame);
  m_useParentSettings = GetProfileInt(kSoundtrack, u"UseParentForSettings", m_useParentSettings);
  m_mp3Format = FindBestMP3Format(GetSoundtrackSampleRate(), GetSoundtrackChannels(),
                                  GetProfileInt(kSoundtrack, u"MP3ByteRate", 0),
                                  GetProfileString(kSoundtrack, u"MP3DriverName", CString()),
                                  GetProfileInt(kSoundtrack, u"MP3Flags", -1));
}

// Passing the current expanded state keeps an open clip open through the reset, provided CanExpand
// still allows it.
void CSpriteObj::ResetContents(bool resetScriptObjects) { ResetSprite(IsExpanded(), resetScriptObjects); }

// Compares the stored members directly and not through FlagTarget, so two library instances are
// judged by their own copies of the flags, not by those of their masters. The MP3 format is
// compared by index.
bool CSpriteObj::IsEquivalentTo(const CDorvoObj* other) const {
  if (other == this) return true;
  const auto* o = DYNAMIC_DOWNCAST(CSpriteObj, other);
  if (!o || !CSceneObj::IsEquivalentTo(other)) return false;
  return m_masked == o->m_masked && m_showAsIcon == o->m_showAsIcon && m_showFirstFrame == o->m_showFirstFrame &&
         m_ownTimeline == o->m_ownTimeline && m_checkerboard == o->m_checkerboard &&
         m_sampleRateIndex == o->m_sampleRateIndex && m_channelsIndex == o->m_channelsIndex &&
         m_bytesPerSampleIndex == o->m_bytesPerSampleIndex && m_compression == o->m_compression &&
         m_adpcmBits == o->m_adpcmBits && m_useLame == o->m_useLame &&
         m_useParentSettings == o->m_useParentSettings && m_mp3Format == o->m_mp3Format;
}

// Stores the indexes as given, without a range check, and leaves m_mp3Format as it was. A caller
// that changes the rate or channels has to see to the format separately.
void CSpriteObj::SetSoundtrack(int rateIndex, int channelsIndex, int bytesIndex, int compression, int adpcmBits,
                               bool useLame, bool useParent) {
  m_sampleRateIndex = rateIndex;
  m_channelsIndex = channelsIndex;
  m_bytesPerSampleIndex = bytesIndex;
  m_compression = compression;
  m_adpcmBits = adpcmBits;
  m_useLame = useLame ? 1 : 0;
  m_useParentSettings = useParent ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Flags (a library instance edits its master's)

CSpriteObj* CSpriteObj::FlagTarget() {
  // GetSprite is null for a plain clip, and the cast is null when the master is not a movie clip;
  // in both cases the object's own flags are used.
  auto* shown = DYNAMIC_DOWNCAST(CSpriteObj, GetSprite());
  return shown ? shown : this;
}

const CSpriteObj* CSpriteObj::FlagTarget() const { return const_cast<CSpriteObj*>(this)->FlagTarget(); }

bool CSpriteObj::IsStopAtEnd() const {
  const CSpriteObj* t = FlagTarget();
  // The base version is named explicitly because an unqualified call on this object would enter
  // this override again without end.
  return t == this ? CSceneObj::IsStopAtEnd() : t->CSceneObj::IsStopAtEnd();
}

void CSpriteObj::SetStopAtEnd(bool on) {
  CSpriteObj* t = FlagTarget();
  // An unchanged value returns before the character id is cleared and the profile written, so
  // setting the same state again costs nothing. The other flag setters follow the same pattern.
  if (t->CSceneObj::IsStopAtEnd() == on) return;
  t->CSceneObj::SetStopAtEnd(on);
  ClearCharacterId();
  WriteProfileInt(kSprite, u"StopAtEnd", CSceneObj::IsStopAtEnd() ? 1 : 0);
}

bool CSpriteObj::IsMasked() const { return FlagTarget()->m_masked != 0; }

void CSpriteObj::SetMasked(bool on) {
  CSpriteObj* t = FlagTarget();
  if ((t->m_masked != 0) == on) return;
  t->m_masked = on ? 1 : 0;
  ClearCharacterId();
  // Forgetting the last reported text lets CanBottomObjectBeMask warn about the same text again
  // after masking is switched off and on.
  m_warnedText = nullptr;
}

bool CSpriteObj::IsShowAsIconWhenEditing() const { return FlagTarget()->m_showAsIcon != 0; }

void CSpriteObj::SetShowAsIconWhenEditing(bool on) {
  CSpriteObj* t = FlagTarget();
  if ((t->m_showAsIcon != 0) == on) return;
  t->m_showAsIcon = on ? 1 : 0;
  ClearCharacterId();
}

bool CSpriteObj::IsShowFirstFrameWhenClosing() const { return FlagTarget()->m_showFirstFrame != 0; }

void CSpriteObj::SetShowFirstFrameWhenClosing(bool on) {
  CSpriteObj* t = FlagTarget();
  if ((t->m_showFirstFrame != 0) == on) return;
  t->m_showFirstFrame = on ? 1 : 0;
  ClearCharacterId();
}

// Works on this object's own member, not on the master's as the masked and icon flags do. The
// profile value written here becomes the starting state at the next full reset.
void CSpriteObj::SetShowCheckerboard(bool on) {
  if ((m_checkerboard != 0) == on) return;
  m_checkerboard = on ? 1 : 0;
  WriteProfileInt(kSprite, u"ShowCheckerboardBgnd", m_checkerboard);
}

// The three components go to the profile without alpha; ResetSprite reads them back with a fixed
// alpha of 255.
void CSpriteObj::SetBackgroundColor(const CColor& color) {
  CColor current;
  GetBackgroundColor(current, false);
  if (current.IsEqual(color)) return;
  CSceneObj::SetBackgroundColor(color);
  WriteProfileInt(kSprite, u"Background_R", color.GetRed());
  WriteProfileInt(kSprite, u"Background_G", color.GetGreen());
  WriteProfileInt(kSprite, u"Background_B", color.GetBlue());
}

void CSpriteObj::SetEditedInOwnTimeline(bool on) {
  if (IsEditedInOwnTimeline() == on) return;
  ClearCharacterId();
  m_ownTimeline = on ? 1 : 0;
}

// A dynamic or input text at the bottom cannot be the mask, and the answer is false for it even
// when the clip is not masked. An empty clip has no bottom object and answers true.
bool CSpriteObj::CanBottomObjectBeMask() {
  CSpriteObj* t = FlagTarget();
  CDorvoObj* bottom = t->HasChildren() ? t->GetChildAt(t->GetChildren().GetTailPosition()) : nullptr;
  auto* text = DYNAMIC_DOWNCAST(CSimpleSymbolObj, bottom);
  if (text && text->IsTextObj() && text->IsDynamicOrInputText()) {
    // The message appears once per text: the text is remembered before the document is looked up,
    // so repeated calls from bounds or drawing code stay quiet. Any call that finds a usable
    // bottom object clears the memory, and the same text can then be reported again.
    if (IsMasked() && m_warnedText != text) {
      m_warnedText = text;
      CDorvoObj* root = GetDocObj();
      IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
      if (doc && doc->HasDocument()) AfxMessageBox(FormatString(6024, GetFullPath()), MB_OK | MB_ICONWARNING);
    }
    return false;
  }
  m_warnedText = nullptr;
  return true;
}

// The cast is needed because the check may show a message and record the text, even though this
// query is const. A masked clip without children still answers true, so callers test the bottom
// object for null themselves.
bool CSpriteObj::HasUsableMask() const {
  return IsMasked() && const_cast<CSpriteObj*>(this)->CanBottomObjectBeMask();
}

// What a masked clip shows is cut to its mask, so it counts as a rectangle when the bottom object
// is one. GetRectangleCorners takes the corners from that same object.
bool CSpriteObj::IsRectangleShape() const {
  if (!HasUsableMask()) return false;
  const CSpriteObj* t = FlagTarget();
  auto* bottom = DYNAMIC_DOWNCAST(CSymbolObj, t->GetChildAt(t->GetChildren().GetTailPosition()));
  return bottom && bottom->IsRectangleShape();
}

bool CSpriteObj::GetRectangleCorners(CDoublePoint* corners) const {
  if (!HasUsableMask()) return false;
  const CSpriteObj* t = FlagTarget();
  auto* bottom = DYNAMIC_DOWNCAST(CSymbolObj, t->GetChildAt(t->GetChildren().GetTailPosition()));
  return bottom && bottom->GetRectangleCorners(corners);
}

// ---------------------------------------------------------------------------
// Library instances show their master

CSimpleSymbolObj* CSpriteObj::GetSprite() const {
  // The null for anything but an instance is what ends the redirection in FlagTarget, HasPlaceInfo
  // and the bounds code. An instance whose master cannot be found also yields null, and callers
  // then fall back to the instance.
  if (!IsLibraryInstance()) return nullptr;
  return DYNAMIC_DOWNCAST(CSymbolObj, const_cast<CSpriteObj*>(this)->GetLibraryMasterDeep(0));
}

bool CSpriteObj::HasPlaceInfo() const {
  if (CSimpleSymbolObj* shown = GetSprite()) return shown->HasPlaceInfo();
  return m_place.placeCount > 0;
}

CDoublePoint CSpriteObj::GetRegistrationOffset() const {
  if (CSimpleSymbolObj* shown = GetSprite()) return shown->GetRegistrationOffset();
  return {};
}

CString CSpriteObj::GetTypeDisplayName() const { return LoadString(IsLibraryInstance() ? 7471 : 7762); }

CString CSpriteObj::GetTypeKeyword() const {
  return IsLibraryInstance() ? CString(u"instance") : CString(u"movie clip");
}

int CSpriteObj::GetIconId() const {
  if (IsLibraryInstance()) {
    CDorvoObj* master = const_cast<CSpriteObj*>(this)->GetLibraryMasterDeep(0);
    // Without the comparison with this object, a master lookup that returned the instance itself
    // would recurse endlessly; DrawItem has the same test.
    if (master && master != this) return master->GetIconId();
  }
  return 689;
}

int CSpriteObj::DrawItem(CCanvas& dc, const CRect& rect, int flags) {
  if (IsLibraryInstance()) {
    CDorvoObj* master = GetLibraryMasterDeep(0);
    if (master && master != this) return master->DrawItem(dc, rect, flags);
  }
  return DrawIcon(dc, rect, flags);
}

void CSpriteObj::SetName(const CString& name) { CSceneObj::SetName(CorrectObjectName(name)); }

// Despite the name, the walk goes down. It drops this clip from the media cache, then descends
// into child clips that use their parent's settings, while other graphic children lose their own
// entries. A child clip with its own soundtrack settings is skipped together with its content,
// since a change here does not affect it. The change count rises even without a document.
void CSpriteObj::SetModifiedUp() {
  CDorvoObj* root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  if (doc) doc->RemoveFromMediaCache(1, this);
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    CDorvoObj* c = children.GetNext(pos);
    if (auto* clip = DYNAMIC_DOWNCAST(CSpriteObj, c)) {
      if (clip->GetUseParentSettings()) clip->SetModifiedUp();
    } else if (c && c->IsGraphicObj() && doc) {
      doc->RemoveFromMediaCache(0, c);
    }
  }
  GetObjectIdMutable().IncrementChangeCount();
}

// ---------------------------------------------------------------------------
// Opening, closing and expanding

namespace {
// While a clip is opened on its own timeline by request, the double-click
// option does not choose where it opens.
int g_openInLayoutDepth = 0;
}  // namespace

void CSpriteObj::OnExpandedChanged() {
  CSceneObj::OnExpandedChanged();
  CDorvoObj* root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  if (IsExpanded()) {
    // The symbol editor and a running OpenInLayout force the clip onto its own timeline; otherwise
    // the double-click option decides. The change is logged only if this differs from the present
    // state.
    const bool want = IsInSymbolEditor() || g_openInLayoutDepth > 0 ? true : GetOpenSpriteOnDoubleClick();
    if (IsEditedInOwnTimeline() != want) {
      UpdateAllViews();
      LogChange(CString(u"Open Sprite"));
      SetEditedInOwnTimeline(want);
    }
    SetReferencePointKind(0, true);
    SetTransformationPointKind(0);
  } else {
    if (IsEditedInOwnTimeline()) {
      UpdateAllViews();
      LogChange(CString(u"Close Sprite"));
      SetEditedInOwnTimeline(false);
    }
    // "First frame" as the closed display: the closed clip shows where it
    // starts, as the option does for every clip.
    if (GetOptionResetFrameOnCollapse() || IsShowFirstFrameWhenClosing()) SetCurrentFrame(-1, false);
    const CDoublePoint before = GetPlacementTranslation();
    MoveOriginToReferencePoint();
    const CDoublePoint after = GetPlacementTranslation();
    const CDoublePoint scale = m_spriteMatrix.GetScale();
    // Moving the origin changes the placement, and the sprite matrix is shifted to match, scaled
    // by its own scale. If the placement goes from x = 10 to x = 30 and the scale is 2, the matrix
    // translation grows by 40.
    m_spriteMatrix.SetTranslation(m_spriteMatrix.GetTranslation() + (after - before) * scale);
    if (doc && doc->GetUpdateCounter() == 0) Invalidate();
  }
  if (doc) doc->RecentreView();
}

void CSpriteObj::Open() {
  // Clearing the flag first means OnExpandedChanged compares its choice with a known state, so a
  // clip that goes onto its own timeline is logged as opened.
  SetEditedInOwnTimeline(false);
  if (IsLibraryInstance()) {
    auto* shown = DYNAMIC_DOWNCAST(CSymbolObj, GetSprite());
    if (shown && shown != this) {
      // The master is selected in its parent before it opens. The instance itself is not expanded,
      // and nothing further happens when no master is found.
      if (CDorvoObj* p = shown->GetParentObj()) p->SelectChild(shown);
      shown->Open();
    }
    return;
  }
  CDorvoObj* root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  // Read once, so the repaints before and after expanding are either both made or both left out.
  const bool suspended = doc && doc->GetUpdateCounter() != 0;
  if (!suspended) Invalidate();
  Expand(true, false);
  if (!suspended) Invalidate();
}

bool CSpriteObj::OpenInLayout() {
  // False means there was nothing to do: instances, clips that cannot expand and clips already
  // open on their own timeline are left untouched.
  if (IsLibraryInstance() || !CanExpand() || (IsExpanded() && IsEditedInOwnTimeline())) return false;
  if (IsExpanded()) {
    // Open where it stands: it moves onto its own timeline as one step.
    UpdateAllViews();
    LogChange(CString(u"Open Sprite"));
    SetEditedInOwnTimeline(true);
    SetReferencePointKind(0, true);
    SetTransformationPointKind(0);
    if (CDorvoObj* root = GetDocObj())
      if (IDocRoot* doc = root->AsDocRoot()) doc->RecentreView();
    return true;
  }
  // The destructor lowers the counter again even if Open throws; a counter left above zero would
  // go on overriding the double-click option for later clips.
  struct Depth {
    Depth() { ++g_openInLayoutDepth; }
    ~Depth() { --g_openInLayoutDepth; }
  } depth;
  Open();
  // Reports the state actually reached, as expanding may not have taken place.
  return IsExpanded() && IsEditedInOwnTimeline();
}

void CSpriteObj::Close() {
  if (IsLibraryInstance()) {
    auto* shown = DYNAMIC_DOWNCAST(CSymbolObj, GetSprite());
    if (shown && shown != this) {
      if (CDorvoObj* p = shown->GetParentObj()) p->SelectChild(shown);
      shown->Close();
    }
    return;
  }
  UpdateAllViews();
  Expand(true, false);
  // Set after Expand, because OnExpandedChanged may choose this flag from the double-click option.
  // The clip ends up expanded on its own timeline; folding it is the work of Collapse.
  SetEditedInOwnTimeline(true);
}

void CSpriteObj::Collapse() {
  // With the flag already cleared, OnExpandedChanged finds no timeline to leave and logs no "Close
  // Sprite" step for this clip.
  SetEditedInOwnTimeline(false);
  if (IsLibraryInstance()) {
    auto* shown = DYNAMIC_DOWNCAST(CSymbolObj, GetSprite());
    if (shown && shown != this) {
      if (CDorvoObj* p = shown->GetParentObj()) p->SelectChild(shown);
      shown->Collapse();
    }
  }
  // Unlike Open and Close, this also runs for an instance, after its master has been folded.
  Expand(false, false);
}

// ---------------------------------------------------------------------------
// Bounds

void CSpriteObj::ComputeBounds(CDoubleRect& out, CSwf* writer, bool variant, int) {
  if (IsLibraryInstance()) {
    if (CSimpleSymbolObj* shown = GetSprite()) {
      // A clip that contains an instance of itself has no bounds there.
      if (m_boundsGuard) {
        out = CDoubleRect();
        return;
      }
      m_boundsGuard = true;
      try {
        shown->ComputeBounds(out, writer, variant, -2);
      } catch (...) {
        // A guard left set after an exception would make later calls for this instance return an
        // empty rectangle.
        m_boundsGuard = false;
        throw;
      }
      m_boundsGuard = false;
      return;
    }
  }
  // An empty clip is measured by the base straight away, without moving the current frame.
  if (IsEmptyForBounds()) {
    CSymbolObj::ComputeBounds(out, writer, variant, -2);
    return;
  }
  const int frame = GetCurrentFrame();
  // Bounds are taken where the clip starts, so they do not change with the frame being viewed;
  // that frame is put back at the end.
  SetCurrentFrame(-1, false);
  // With a usable mask, the bounds are those of the bottom object, however far the other children
  // reach. GetBoundsOnStage sets the flag to get the extent of the whole content instead.
  if (!m_stageBoundsFlag && HasUsableMask()) {
    auto* bottom = DYNAMIC_DOWNCAST(CSymbolObj, GetChildAt(GetChildren().GetTailPosition()));
    if (bottom) {
      bottom->GetBoundsInParent(out, writer, variant);
    } else {
      out = CDoubleRect();
    }
  } else {
    CSymbolObj::ComputeBounds(out, writer, variant, -2);
  }
  SetCurrentFrame(frame, false);
}

void CSpriteObj::GetBoundsOnStage(CDoubleRect& out, CSwf* writer, int extra, bool usePendingTransform) {
  // The previous value is restored rather than false, so a nested call does not end the outer
  // one's setting early.
  const bool old = m_stageBoundsFlag;
  m_stageBoundsFlag = true;
  CSymbolObj::GetBoundsOnStage(out, writer, extra, usePendingTransform);
  m_stageBoundsFlag = old;
}

// ---------------------------------------------------------------------------
// Script properties

bool CSpriteObj::GetScriptProperty(const CString& name, CQJValue& out) {
  if (name == u"checkerboardBackground") {
    out = CQJValue(IsCheckerboardShown());
  } else if (name == u"masked") {
    out = CQJValue(IsMasked());
  } else if (name == u"showAsIconWhenEditing") {
    out = CQJValue(IsShowAsIconWhenEditing());
  } else if (name == u"showFirstFrameWhenClosing") {
    out = CQJValue(IsShowFirstFrameWhenClosing());
  } else {
    return GetTimelineProperty(name, out);
  }
  return true;
}

bool CSpriteObj::SetScriptProperty(const CString& name, const CQJValue& value) {
  CQJValue current;
  // A value equal to the current one succeeds at once, without a repaint or marking the document
  // as modified. Names other than the four below go to the timeline properties, which return
  // directly and skip the shared steps at the end.
  if (GetScriptProperty(name, current) && current.LooseEquals(value)) return true;
  if (name == u"checkerboardBackground") {
    SetShowCheckerboard(value.ToBoolean());
  } else if (name == u"masked") {
    SetMasked(value.ToBoolean());
  } else if (name == u"showAsIconWhenEditing") {
    SetShowAsIconWhenEditing(value.ToBoolean());
  } else if (name == u"showFirstFrameWhenClosing") {
    SetShowFirstFrameWhenClosing(value.ToBoolean());
  } else {
    return SetTimelineProperty(name, value);
  }
  Invalidate();
  CDorvoObj* root = GetDocObj();
  if (IDocRoot* doc = root ? root->AsDocRoot() : nullptr) {
    doc->RefreshStatus();
    doc->SetModifiedFlag(true);
  }
  return true;
}

// ---------------------------------------------------------------------------
// The movie clip record

void CSpriteObj::Serialize(CArchive& ar) {
  CDorvoObj* root = GetArchiveDocRoot(ar);
  if (!root) root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  // The reset has to come before the base class reads its part, or it would wipe out what was just
  // loaded.
  if (ar.IsLoading()) ResetForDocument(root);
  CSceneObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema << LONG(doc && doc->GetCurrentUndoState() ? 1 : 0);
    m_spriteMatrix.Serialize(ar);
    ar << LONG(m_checkerboard) << LONG(m_masked) << LONG(m_showAsIcon) << LONG(m_showFirstFrame)
       << LONG(m_ownTimeline) << LONG(IsHandlersAsClipActions() ? 1 : 0);
    ar << LONG(GetKeptClipActions().size());
    for (SKeptClipAction& kept : GetKeptClipActions()) {
      ar << kept.flags << kept.key;
      SerializeActionRecords(ar, kept.actions);
    }
    // The record of an instance ends here; the loading branch returns at the matching point, and
    // the two must stay in step.
    if (IsLibraryInstance()) return;
    ar << LONG(m_sampleRateIndex) << LONG(m_channelsIndex) << LONG(m_bytesPerSampleIndex) << LONG(m_compression)
       << LONG(m_adpcmBits) << LONG(m_useLame);
    // The format is stored by description, not by index, so that loading can look it up again in
    // the formats then available. Without a format, 0, an empty name and -1 are written, the same
    // values the loader starts from.
    const CMp3Format* format = GetMP3Format(m_mp3Format);
    ar << LONG(format ? format->averageBytesPerSecond : 0) << (format ? format->driverName : CString())
       << LONG(format ? format->flags : -1);
    ar << LONG(m_useParentSettings);
    return;
  }
  const BYTE v = ReadSchemaVersion(ar, kSchema);
  // This is the undo marker written after the version; it is read to keep the position and then
  // dropped.
  if (v >= 12) ReadArchived<LONG>(ar);
  if (v >= 2) m_spriteMatrix.Serialize(ar);
  m_checkerboard = v >= 3 ? (ReadArchived<LONG>(ar) != 0 ? 1 : 0) : 0;
  if (v >= 4) {
    // Versions 4 to 7 hold the opposite meaning: a stored 0 switches stop-at-end on, and any other
    // number switches it off.
    if (v < 8) CSceneObj::SetStopAtEnd(ReadArchived<LONG>(ar) == 0);
    m_masked = ReadArchived<LONG>(ar) != 0 ? 1 : 0;
  } else {
    CSceneObj::SetStopAtEnd(false);
    m_masked = 0;
  }
  m_showAsIcon = v >= 5 ? (ReadArchived<LONG>(ar) != 0 ? 1 : 0) : 0;
  m_showFirstFrame = v >= 6 ? (ReadArchived<LONG>(ar) != 0 ? 1 : 0) : 0;
  // Versions 7 to 13 carry an extra number at this place; leaving it unread would shift the fields
  // after it.
  if (v >= 7 && v <= 13) ReadArchived<LONG>(ar);
  if (v >= 10) {
    m_ownTimeline = ReadArchived<LONG>(ar) != 0 ? 1 : 0;
    // A whole document is read: clips start closed; snapshots and pasted
    // clips keep the flag.
    if (doc && doc->IsReadingDocument()) m_ownTimeline = 0;
  } else {
    m_ownTimeline = 0;
    // Records before version 10 have no such flag, so a clip that was saved expanded is taken as
    // edited on its own timeline.
    SetEditedInOwnTimeline(IsExpanded());
  }
  // The order of the test matters: before version 19 nothing is read and the setting is off.
  SetHandlersAsClipActions(v >= 19 && ReadArchived<LONG>(ar) != 0);
  GetKeptClipActions().clear();
  if (v >= 20) {
    const LONG count = ReadArchived<LONG>(ar);
    // The count is checked before the resize, so a damaged record raises an archive error instead
    // of causing a huge allocation; 65535 is the largest count accepted.
    if (count < 0 || count > 0xFFFF) AfxThrowArchiveException(CArchiveException::badIndex);
    GetKeptClipActions().resize(size_t(count));
    for (SKeptClipAction& kept : GetKeptClipActions()) {
      kept.flags = ReadArchived<DWORD>(ar);
      kept.key = ReadArchived<BYTE>(ar);
      SerializeActionRecords(ar, kept.actions);
    }
  }
  CSymbolObj::SetTargetableRaw(true);
  if (v < 11) {
    if (!IsLibraryInstance()) SetReferencePointKind(0, false);
  } else if (GetReferencePointKind() != 0 && IsExpanded() && !IsEditedInOwnTimeline()) {
    // The origin is moved while the reference point kind is still known; the block below sets the
    // kind to 0 for clips that are not instances.
    MoveOriginToReferencePoint();
  }
  if (!IsLibraryInstance()) {
    SetReferencePointKind(0, true);
    SetTransformationPointKind(0);
  }
  if (v >= 13 && v <= 14) {
    bool created = false;
    CObject* dropped = ar.ReadObject(nullptr, &created);
    // Versions 13 and 14 include an object that is no longer kept. It is disposed of only if this
    // read created it, since otherwise the archive has handed back an object loaded earlier, which
    // others may hold.
    if (created) {
      if (auto* obj = dynamic_cast<CDorvoObj*>(dropped)) {
        DeleteLater(obj);
      } else {
        delete dropped;
      }
    }
  } else {
    m_warnedText = nullptr;
  }
  if (IsLibraryInstance()) {
    SetLibraryLink(GetLibraryLinkName());
    return;
  }
  // Starting from -1 sends versions without a stored format, 16 and older, to the search at the
  // end.
  m_mp3Format = -1;
  int bytesPerSecond = 0, flags = -1;
  CString driver;
  if (v >= 16) {
    m_sampleRateIndex = ReadArchived<LONG>(ar);
    m_channelsIndex = ReadArchived<LONG>(ar);
    m_bytesPerSampleIndex = ReadArchived<LONG>(ar);
    m_compression = ReadArchived<LONG>(ar);
    m_adpcmBits = ReadArchived<LONG>(ar);
    m_useLame = ReadArchived<LONG>(ar) != 0 ? 1 : 0;
    if (v == 17) {
      ReadArchived<LONG>(ar);
      m_mp3Format = FindNearestMP3Format(m_sampleRateIndex, m_channelsIndex);
    } else if (v >= 18) {
      bytesPerSecond = ReadArchived<LONG>(ar);
      ar >> driver;
      flags = ReadArchived<LONG>(ar);
      m_mp3Format = FindMP3FormatByDescription(driver, bytesPerSecond, flags, m_sampleRateIndex, m_channelsIndex);
    }
    m_useParentSettings = ReadArchived<LONG>(ar) != 0 ? 1 : 0;
  }
  const CMp3Format* format = GetMP3Format(m_mp3Format);
  // A format that was found still has to fit the rate and channel count. If the clip is set to
  // 44100 Hz and the match runs at 22050 Hz, it is replaced by the best one for 44100 Hz, with the
  // stored byte rate, driver and flags as hints.
  if (!format || format->sampleRate != GetSoundtrackSampleRate() || format->channels != GetSoundtrackChannels()) {
    m_mp3Format = FindBestMP3Format(GetSoundtrackSampleRate(), GetSoundtrackChannels(), bytesPerSecond, driver, flags);
  }
}

// ---------------------------------------------------------------------------
// The in-place editing context and the symbol editor

CString CDirectEditingContextObj::GetNameOrTypeName() const {
  // The text is loaded on the first call and kept for the life of the process.
  static const CString name = LoadString(7495);
  return name;
}

void CDirectEditingContextObj::Serialize(CArchive& ar) {
  if (ar.IsLoading()) ResetSprite(true, false);
  CSpriteObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema;
  } else {
    // The version byte follows the movie clip record and must be consumed, though no field depends
    // on it.
    ReadSchemaVersion(ar, kSchema);
  }
}

CString CSymbolEditor::GetNameOrTypeName() const {
  static const CString name = LoadString(7495);
  return name;
}

void CSymbolEditor::Serialize(CArchive& ar) {
  if (ar.IsLoading()) ResetSprite(true, false);
  CSpriteObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema;
  } else {
    ReadSchemaVersion(ar, kSchema);
  }
}

void CSymbolEditor::GetBackgroundColor(CColor& out, bool) const {
  const COLORREF c = GetOptionBackgroundColor();
  // The editor shows the background from the options rather than a stored colour of its own.
  // COLORREF keeps red in the low byte and has no alpha: 0x00FF8040 gives red 64, green 128, blue
  // 255, and opacity is fixed at 255.
  out = CColor(GetRValue(c), GetGValue(c), GetBValue(c), 255);
}

CMatrix3* CSymbolEditor::GetSpriteMatrix() {
  if (HasChildren()) {
    CDorvoObj* first = GetChildAt(GetChildren().GetHeadPosition());
    if (first && first->IsSpriteObj()) {
      // When the first child is a sprite, the matrix comes from the sprite it names as enclosing
      // it, so a change made through the returned pointer lands in that object and not in the
      // editor. In other cases the editor's own matrix is returned.
      if (auto* sprite = DYNAMIC_DOWNCAST(CSpriteObj, first->GetEnclosingSprite())) return sprite->GetSpriteMatrix();
    }
  }
  return CSpriteObj::GetSpriteMatrix();
}
