// A movie clip opened on its own timeline: the stage shows it alone at its
// origin and the timeline panel shows its frames, whatever the double-click
// option chooses for a double click.
#include "document/doc_obj.h"
#include "model/sprite_obj.h"

namespace {

CSpriteObj* SelectedClip(CDocObj& root) {
  const std::vector<CSymbolObj*> selected = root.GetSelectedObjects();
  if (selected.size() != 1) return nullptr;
  auto* clip = DYNAMIC_DOWNCAST(CSpriteObj, selected.front());
  return clip && clip->IsSpriteObj() ? clip : nullptr;
}

}  // namespace

bool CDocObj::CanOpenSeparately() {
  CSpriteObj* clip = SelectedClip(*this);
  // A library instance is its master's: it is edited in the symbol editor.
  return clip && !clip->IsLibraryInstance() && clip->CanExpand() &&
         !(clip->IsExpanded() && clip->IsOpenInLayout());
}

CSymbolObj* CDocObj::OpenSeparately() {
  if (!CanOpenSeparately()) return nullptr;
  CSpriteObj* clip = SelectedClip(*this);
  if (!clip->OpenInLayout()) return nullptr;
  // The clip stays the selection of its parent: that makes it the open
  // timeline; nothing inside it is selected yet.
  if (CDorvoObj* parent = clip->GetParent(); parent && !parent->IsChildObjectSelected(clip)) parent->SelectChild(clip);
  clip->ClearSelection();
  return clip;
}

CSpriteObj* CDocObj::GetClipOpenSeparately() {
  auto* clip = DYNAMIC_DOWNCAST(CSpriteObj, GetCurrentTimelineOpen());
  if (!clip || !clip->IsSpriteObj() || clip->IsSymbolEditor() || !clip->GetParentObj()) return nullptr;
  return clip->IsExpanded() && clip->IsOpenInLayout() ? clip : nullptr;
}

bool CDocObj::CloseClipOpenSeparately() {
  CSpriteObj* clip = GetClipOpenSeparately();
  if (!clip) return false;
  clip->Expand(false, false);
  if (CDorvoObj* parent = clip->GetParent()) parent->SelectChild(clip);
  return true;
}
