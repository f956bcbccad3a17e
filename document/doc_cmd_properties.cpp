// Commands that switch one property of the object being edited: movie
// clip and scene flags, a button's states, hit area and tracking.
#include <algorithm>

#include "document/doc_command_table.h"
#include "document/doc_obj.h"

namespace doccmd::properties {

namespace {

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

int Check(CDocObj& root, UINT id) { return std::max(0, root.GetTargetFlag(FlagOf(id))); }

}  // namespace doccmd::properties
