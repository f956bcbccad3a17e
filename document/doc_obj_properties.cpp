// One property of the object being edited, switched from a menu: a movie
// clip's stop at end and masking, a scene's stop at end, label and
// background flag, a button's own states, its hit area and its tracking.
#include "document/doc_obj.h"
#include "model/button_obj.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "model/symbol_obj.h"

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
