// One property of the object being edited, switched from a menu: a movie
// clip's stop at end and masking, a scene's stop at end, label and
// background flag, a button's own states, its hit area and its tracking;
// the kind and font rendering of a text; the motion path of effects.
#include <algorithm>

#include "document/doc_obj.h"
#include "effects/effect_base.h"
#include "model/button_obj.h"
#include "model/effect_list.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "model/symbol_obj.h"
#include "text/font_style.h"
#include "text/text_obj.h"

namespace {

// The object's properties may change here: not locked, not a library
// instance (whose properties are its master's).
bool Editable(const CSymbolObj* s) { return s && !s->IsPropertyEditLocked() && !s->IsLibraryInstance(); }

CSpriteObj* ClipOf(CSymbolObj* s) {
  auto* clip = DYNAMIC_DOWNCAST(CSpriteObj, s);
  return clip && !s->IsSceneObj() && Editable(s) ? clip : nullptr;
}

CSceneObj* SceneOf(CSymbolObj* s) {
  return s && s->IsSceneObj() && Editable(s) ? DYNAMIC_DOWNCAST(CSceneObj, s) : nullptr;
}

CButtonObj* ButtonOf(CSymbolObj* s) { return Editable(s) ? DYNAMIC_DOWNCAST(CButtonObj, s) : nullptr; }

}  // namespace

int CDocObj::GetTargetFlag(TargetFlag flag) {
  CSymbolObj* target = GetScriptTarget();
  switch (flag) {
    case kClipStopAtEnd:
      if (CSpriteObj* c = ClipOf(target)) return c->IsStopAtEnd() ? 1 : 0;
      break;
    case kClipMasked:
      if (CSpriteObj* c = ClipOf(target)) return c->IsMasked() ? 1 : 0;
      break;
    case kSceneStopAtEnd:
      if (CSceneObj* s = SceneOf(target)) return s->IsStopAtEnd() ? 1 : 0;
      break;
    case kSceneLabel:
      if (CSceneObj* s = SceneOf(target)) return s->IsLabelScene() ? 1 : 0;
      break;
    case kSceneBackground:
      if (CSceneObj* s = SceneOf(target)) return s->IsBackgroundScene() ? 1 : 0;
      break;
    case kButtonOwnOver:
      if (CButtonObj* b = ButtonOf(target)) return b->IsAutoOverState() ? 0 : 1;
      break;
    case kButtonOwnDown:
      if (CButtonObj* b = ButtonOf(target)) return b->IsAutoDownState() ? 0 : 1;
      break;
    case kButtonOwnHit:
      if (CButtonObj* b = ButtonOf(target)) return b->IsAutoHitState() ? 0 : 1;
      break;
    case kButtonBoundsHit:
      // Only a button whose hit area is made for it has one to choose.
      if (CButtonObj* b = ButtonOf(target); b && b->IsAutoHitState()) return b->IsUseBoundingBox() ? 1 : 0;
      break;
    case kTrackAsMenu:
      if (Editable(target) && (target->IsButtonObj() || target->HasTopLevelOnOrSelfEvent()))
        return target->IsTrackAsMenu() ? 1 : 0;
      break;
  }
  return -1;
}

bool CDocObj::SetTargetFlag(TargetFlag flag, bool on) {
  const int now = GetTargetFlag(flag);
  if (now < 0 || (now == 1) == on) return false;
  CSymbolObj* target = GetScriptTarget();
  static const char16_t* const kLabels[] = {u"Stop at end for ",       u"Masked for ",
                                            u"Stop at end for ",       u"Label scene for ",
                                            u"Background scene for ",  u"Separate over state for ",
                                            u"Separate down state for ", u"Separate hit state for ",
                                            u"Bounding box hit area for ", u"Track as menu for "};
  RecordCommandState(CString(kLabels[flag]) + target->GetNameOrTypeName());
  switch (flag) {
    case kClipStopAtEnd: DYNAMIC_DOWNCAST(CSpriteObj, target)->SetStopAtEnd(on); break;
    case kClipMasked: DYNAMIC_DOWNCAST(CSpriteObj, target)->SetMasked(on); break;
    case kSceneStopAtEnd: DYNAMIC_DOWNCAST(CSceneObj, target)->SetStopAtEnd(on); break;
    case kSceneLabel: DYNAMIC_DOWNCAST(CSceneObj, target)->SetLabelScene(on); break;
    case kSceneBackground: DYNAMIC_DOWNCAST(CSceneObj, target)->SetBackgroundScene(on); break;
    case kButtonOwnOver: DYNAMIC_DOWNCAST(CButtonObj, target)->SetAutoOverState(!on); break;
    case kButtonOwnDown: DYNAMIC_DOWNCAST(CButtonObj, target)->SetAutoDownState(!on); break;
    case kButtonOwnHit: DYNAMIC_DOWNCAST(CButtonObj, target)->SetAutoHitState(!on); break;
    case kButtonBoundsHit: DYNAMIC_DOWNCAST(CButtonObj, target)->SetUseBoundingBox(on); break;
    case kTrackAsMenu: target->SetTrackAsMenu(on); break;
  }
  target->Invalidate();
  UpdateAllViews();
  return true;
}

// ---------------------------------------------------------------------------
// The kind and font rendering of the text being edited.

namespace {

constexpr int kDeviceFonts = 6;
// Pixel fonts are drawn from bitmaps made at the font's size: larger sizes
// are not offered.
constexpr int kLargestPixelFontSize = 1024;

// A face named for the player's own fonts, or HTML text, always uses
// device fonts whatever the text's own flag says.
bool DeviceFontsForced(const CTextObj& t) { return t.deviceFontName || t.html; }

int LargestFontSize(const CTextObj& t) {
  int largest = 0;
  for (const CFontStyle& run : t.fontRuns) largest = std::max(largest, run.size);
  return largest;
}

}  // namespace

CTextObj* CDocObj::GetEditedText() {
  CSymbolObj* target = GetScriptTarget();
  auto* text = DYNAMIC_DOWNCAST(CTextObj, target);
  return text && Editable(text) ? text : nullptr;
}

int CDocObj::GetTextSetting(TextSetting which) {
  CTextObj* t = GetEditedText();
  if (!t) return -1;
  switch (which) {
    case kTextKind: return t->textType;
    case kTextRendering: {
      if (t->UsesDeviceFonts()) return kDeviceFonts;
      const BYTE mode = t->GetFontTypeInRange(0, t->text.GetLength());
      return mode == CTextContent::kMixedFontType ? -2 : int(mode);
    }
    // A text laid out as a field always has its margins.
    case kTextMargins: return t->marginsEnabled || !t->IsStaticText() ? 1 : 0;
    case kTextAutoHeight: return t->autoSizeHeight ? 1 : 0;
  }
  return -1;
}

bool CDocObj::CanSetTextSetting(TextSetting which, int value) {
  CTextObj* t = GetEditedText();
  if (!t) return false;
  switch (which) {
    case kTextKind: return value >= CTextContent::kStatic && value <= CTextContent::kInput;
    case kTextRendering:
      if (value == kDeviceFonts) return true;
      if (value < 0 || value > 5 || DeviceFontsForced(*t)) return false;
      return !(value == 2 || value == 3) || LargestFontSize(*t) <= kLargestPixelFontSize;
    case kTextMargins: return t->IsStaticText();
    case kTextAutoHeight: return true;
  }
  return false;
}

bool CDocObj::SetTextSetting(TextSetting which, int value) {
  if (!CanSetTextSetting(which, value)) return false;
  CTextObj* t = GetEditedText();
  const int now = GetTextSetting(which);
  switch (which) {
    case kTextKind:
    case kTextRendering:
      if (now == value) return false;
      break;
    case kTextMargins:
    case kTextAutoHeight:
      // Toggles: the value is the new state.
      if ((now == 1) == (value != 0)) return false;
      break;
  }
  static const char16_t* const kLabels[] = {u"Text kind for ", u"Font rendering for ", u"Margins and indents for ",
                                            u"Auto-size height for "};
  RecordCommandState(CString(kLabels[which]) + t->GetNameOrTypeName());
  t->Invalidate();
  switch (which) {
    case kTextKind:
      if (value == CTextContent::kStatic) t->SetStaticText();
      else if (value == CTextContent::kDynamic) t->SetDynamicText();
      else t->SetInputText();
      break;
    case kTextRendering:
      // Device fonts keep render mode 0, so that going back to vector
      // fonts is one step.
      t->SetUseDeviceFonts(value == kDeviceFonts);
      t->SetFontTypeInRange(0, t->text.GetLength(), BYTE(value == kDeviceFonts ? 0 : value));
      break;
    case kTextMargins: t->SetMarginsEnabled(value != 0); break;
    case kTextAutoHeight: t->SetAutoSizeHeight(value != 0); break;
  }
  t->InvalidateLayout();
  t->SetModifiedUp();
  t->Invalidate();
  UpdateAllViews();
  return true;
}

// ---------------------------------------------------------------------------
// The motion path of the selected effects of the object being edited.

namespace {

std::vector<CEffectBase*> SelectedPathEffects(CSymbolObj* s) {
  std::vector<CEffectBase*> out;
  if (!s) return out;
  CEffectList& list = s->GetEffectList();
  const CPosList& selection = list.GetSelection();
  for (POSITION e = selection.GetHeadPosition(); e; e = selection.Next(e))
    if (auto* effect = dynamic_cast<CEffectBase*>(list.GetChildAt(selection.GetAt(e)))) out.push_back(effect);
  return out;
}

int PathValue(const CEffectBase& e, CDocObj::EffectPath which) {
  return which == CDocObj::kPathAtKeyframe ? e.GetKeyframePathType() : e.GetMotionPathType();
}

// A keyframe that ends the last effect joins nothing: setting it makes it
// a cusp whatever is asked, which is still a change of what it held.
bool PathChanges(const CEffectBase& e, CDocObj::EffectPath which, int value) { return PathValue(e, which) != value; }

}  // namespace

bool CDocObj::HasSelectedPathEffects() { return !SelectedPathEffects(GetScriptTarget()).empty(); }

int CDocObj::GetEffectPath(EffectPath which) {
  const std::vector<CEffectBase*> effects = SelectedPathEffects(GetScriptTarget());
  return effects.empty() ? -1 : PathValue(*effects.front(), which);
}

bool CDocObj::SetEffectPath(EffectPath which, int value) {
  CSymbolObj* target = GetScriptTarget();
  const std::vector<CEffectBase*> effects = SelectedPathEffects(target);
  if (effects.empty() || value < 0 || value > 2) return false;
  static const char16_t* const kAtKeyframe[] = {u"OnEffectMotionPathSharp for ", u"OnEffectMotionPathSmooth for ",
                                                u"OnEffectMotionPathSymmetrical for "};
  static const char16_t* const kOrder[] = {u"OnEffectMotionPathLinear for ", u"OnEffectMotionPathQuadratic for ",
                                           u"OnEffectMotionPathCubic for "};
  if (std::none_of(effects.begin(), effects.end(), [&](CEffectBase* e) { return PathChanges(*e, which, value); }))
    return false;
  RecordCommandState(CString((which == kPathAtKeyframe ? kAtKeyframe : kOrder)[value]) + target->GetNameOrTypeName());
  target->Invalidate();
  for (CEffectBase* e : effects) {
    if (!PathChanges(*e, which, value)) continue;
    if (which == kPathAtKeyframe) e->SetMotionPathTypeAtKeyframe(value);
    else e->SetMotionPathType(value);
  }
  target->ResetFrameMatrixCache();
  target->SetModifiedUp();
  target->Invalidate();
  UpdateAllViews();
  return true;
}
