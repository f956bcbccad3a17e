// Commands that switch one property of the object being edited: movie
// clip and scene flags, a button's states, hit area and tracking; the
// motion path of the selected effects.
#include <algorithm>

#include "document/doc_command_table.h"
#include "document/doc_obj.h"

namespace doccmd::properties {

namespace {

// Turns a command id into a flag or a motion path setting and hands it to the document object,
// which holds the state. The three flag functions go through FlagOf, so enabling, toggling and the
// check mark of one id concern the same flag. The path functions share PathOf in the same way,
// except that enabling depends on the selection and not on the id.
CDocObj::TargetFlag FlagOf(UINT id) {
  switch (id) {
    case kClipStopAtEnd: return CDocObj::kClipStopAtEnd;
    case kClipMasked: return CDocObj::kClipMasked;
    case kSceneStopAtEnd: return CDocObj::kSceneStopAtEnd;
    case kLabelScene: return CDocObj::kSceneLabel;
    case kSceneBackground: return CDocObj::kSceneBackground;
    case kButtonOwnOver: return CDocObj::kButtonOwnOver;
    case kButtonOwnDown: return CDocObj::kButtonOwnDown;
    case kButtonOwnHit: return CDocObj::kButtonOwnHit;
    case kButtonBoundsHit: return CDocObj::kButtonBoundsHit;
    default: return CDocObj::kTrackAsMenu;
  }
}

}  // namespace

bool CanToggle(CDocObj& root, UINT id) { return root.GetTargetFlag(FlagOf(id)) >= 0; }

bool Toggle(CDocObj& root, UINT id) { return root.SetTargetFlag(FlagOf(id), root.GetTargetFlag(FlagOf(id)) == 0); }

// A flag that reads below zero cannot be toggled. It is raised to 0 here because
// GetDocumentCommandCheck returns -1 for a command without a check mark.
int Check(CDocObj& root, UINT id) { return std::max(0, root.GetTargetFlag(FlagOf(id))); }

namespace {

// Splits an id into a setting and its value: kPathSmooth gives kPathAtKeyframe and 1,
// kPathQuadratic gives kPathOrder and 1. Each branch sets both outputs, so callers may pass
// `which` uninitialised.
void PathOf(UINT id, CDocObj::EffectPath& which, int& value) {
  switch (id) {
    case kPathCusp: which = CDocObj::kPathAtKeyframe, value = 0; break;
    case kPathSmooth: which = CDocObj::kPathAtKeyframe, value = 1; break;
    case kPathSymmetrical: which = CDocObj::kPathAtKeyframe, value = 2; break;
    case kPathLinear: which = CDocObj::kPathOrder, value = 0; break;
    case kPathQuadratic: which = CDocObj::kPathOrder, value = 1; break;
    default: which = CDocObj::kPathOrder, value = 2; break;
  }
}

}  // namespace

bool CanSetPath(CDocObj& root, UINT) { return root.HasSelectedPathEffects(); }

bool SetPath(CDocObj& root, UINT id) {
  CDocObj::EffectPath which;
  int value = 0;
  PathOf(id, which, value);
  return root.SetEffectPath(which, value);
}

int PathCheck(CDocObj& root, UINT id) {
  CDocObj::EffectPath which;
  int value = 0;
  PathOf(id, which, value);
  return root.GetEffectPath(which) == value ? 1 : 0;
}

}  // namespace doccmd::properties
