/*
 * Gathers the options of the selected buttons and groups into Mixed values for the page and writes
 * back what the user set. Buttons and Groups narrow a selection to the lists that Read and Apply
 * take. Both Apply functions pick their targets before they open a DocUpdateScope, so a call that
 * returns false has touched nothing. Buttons change through button_states::Change, groups through
 * their own setter after LogPageChange.
 */
#include "properties/pages/symbol_pages.h"

#include "document/button_states.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "model/button_obj.h"
#include "model/symbol_obj.h"

namespace {

// A button or group whose own properties may be written here.
bool Writable(const CDorvoObj& o) { return !o.ArePropertiesReadonlyOrLinked() && !o.ArePropertiesReadonlyHere(); }

}  // namespace

namespace button_page {

std::vector<CButtonObj*> Buttons(const std::vector<CDorvoObj*>& objects) {
  std::vector<CButtonObj*> out;
  for (CDorvoObj* o : objects)
    if (auto* b = dynamic_cast<CButtonObj*>(o)) out.push_back(b);
  return out;
}

ButtonPageValues Read(const std::vector<CButtonObj*>& buttons) {
  ButtonPageValues v;
  v.buttonCount = int(buttons.size());
  for (CButtonObj* b : buttons) {
    v.hasOver.Take(!b->IsAutoOverState());
    v.hasDown.Take(!b->IsAutoDownState());
    v.hasHit.Take(!b->IsAutoHitState());
    v.boundingBox.Take(b->IsUseBoundingBox());
    v.showAll.Take(b->IsShowAllStates());
    v.trackAsMenu.Take(b->IsTrackAsMenu());
    // One writable button is enough to enable the options; Apply passes over the locked ones.
    if (Writable(*b)) v.editable = true;
    if (!b->IsHiddenOwn()) v.showShowAll = true;
  }
  // Has to follow the loop, once hasHit has taken the answer of every button.
  v.showBoundingBox = v.hasHit.Is(false);
  return v;
}

bool Apply(CDorvoDoc* doc, const std::vector<CButtonObj*>& buttons, const ButtonPageEdits& e) {
  std::vector<CButtonObj*> targets;
  for (CButtonObj* b : buttons)
    if (b && Writable(*b)) targets.push_back(b);
  if (targets.empty() || !e.Any()) return false;
  DocUpdateScope scope(doc);
  button_states::Change(targets, [&e](CButtonObj& b) {
    // The page's flag is the inverse of the stored one: hasOver true on a button with an automatic
    // over state calls SetAutoOverState(false), and a button already in that state gets no call.
    if (e.hasOver.set && b.IsAutoOverState() != !e.hasOver.value) b.SetAutoOverState(!e.hasOver.value);
    if (e.hasDown.set && b.IsAutoDownState() != !e.hasDown.value) b.SetAutoDownState(!e.hasDown.value);
    if (e.hasHit.set && b.IsAutoHitState() != !e.hasHit.value) b.SetAutoHitState(!e.hasHit.value);
    if (e.boundingBox.set) b.SetUseBoundingBox(e.boundingBox.value);
    if (e.showAll.set) b.SetShowAllStates(e.showAll.value);
    if (e.trackAsMenu.set) b.SetTrackAsMenu(e.trackAsMenu.value);
  });
  return true;
}

}  // namespace button_page

namespace group_page {

std::vector<CSymbolObj*> Groups(const std::vector<CDorvoObj*>& objects) {
  std::vector<CSymbolObj*> out;
  for (CDorvoObj* o : objects)
    if (o && o->IsPlainSymbolObj())
      if (auto* s = dynamic_cast<CSymbolObj*>(o)) out.push_back(s);
  return out;
}

bool CanTrack(CSymbolObj& group) {
  if (!Writable(group)) return false;
  if (group.HasTopLevelOnOrSelfEvent()) return true;
  // Without an event of its own the group depends on the button around it; when there is none the
  // cast gives null and the answer is false.
  auto* button = dynamic_cast<CSymbolObj*>(group.GetEnclosingButton());
  return button && button->HasTopLevelOnOrSelfEvent();
}

GroupPageValues Read(const std::vector<CSymbolObj*>& groups) {
  GroupPageValues v;
  v.groupCount = int(groups.size());
  for (CSymbolObj* g : groups) {
    v.trackAsMenu.Take(g->IsTrackAsMenu());
    if (CanTrack(*g)) v.trackEnabled = true;
  }
  return v;
}

bool Apply(CDorvoDoc* doc, const std::vector<CSymbolObj*>& groups, bool trackAsMenu) {
  // Groups that already hold the wanted value are left out, so turning tracking on where it is on
  // everywhere returns false.
  std::vector<CSymbolObj*> targets;
  for (CSymbolObj* g : groups)
    if (g && Writable(*g) && g->IsTrackAsMenu() != trackAsMenu) targets.push_back(g);
  if (targets.empty()) return false;
  DocUpdateScope scope(doc);
  page_edit::LogPageChange(std::vector<CDorvoObj*>(targets.begin(), targets.end()));
  for (CSymbolObj* g : targets) {
    g->SetTrackAsMenu(trackAsMenu);
    g->SetModifiedUp();
  }
  return true;
}

}  // namespace group_page
