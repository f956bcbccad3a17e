/*
 * Answers what a property page needs around an edit: which objects are selected, whether the
 * current one can be changed at this frame, and where the change is logged. No state is kept here;
 * each call reads the document's model again.
 */
#include "properties/page_values.h"

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/doc_root.h"
#include "model/dorvo_obj.h"
#include "model/scene_obj.h"

namespace page_edit {

CDorvoObj* LogPageChange(const std::vector<CDorvoObj*>& objects, const CString* label) {
  if (objects.empty()) return nullptr;
  CDorvoObj* target = objects.front();
  // Several objects log on the parent of the first one; without a parent the first object itself
  // takes the entry.
  if (objects.size() > 1 && target->GetParent()) target = target->GetParent();
  target->LogChange(label && !label->IsEmpty() ? *label : CString(u"Changes to ") + target->GetNameOrTypeName());
  return target;
}

std::vector<CDorvoObj*> SelectedObjects(CDorvoDoc* doc) {
  std::vector<CDorvoObj*> out;
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  CDorvoObj* timeline = root ? root->GetCurrentTimelineOpen() : nullptr;
  // A symbol without a timeline of its own (a shape, a group) is edited on
  // the symbol editor's, where the stage shows it selected.
  if (!timeline && root && root->IsEditingSymbol()) timeline = root->GetSymbolEditor();
  if (!timeline) return out;
  CDorvoObjList list;
  timeline->CollectSelectionInOrder(list);
  out.reserve(size_t(list.GetCount()));
  for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(list.GetNext(pos));
  return out;
}

KeyState KeyStateOf(CSymbolObj* current) {
  KeyState k;
  if (!current) return k;
  CDorvoObj* parent = current->GetParentObj();
  CDorvoObj* timeline = parent ? parent->GetEnclosingTimeline() : nullptr;
  if (!timeline) return k;
  k.editable = true;
  CDorvoObj* root = parent->GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, parent);
  // An object whose parent is not itself the timeline stays editable, but with no sign and
  // onTimeline false.
  if (timeline != parent || !doc) return k;
  k.onTimeline = true;
  if (!doc->IsEditingInContext() || !scene) return k;
  const bool atKey = scene->IsSelectionKeyedAtCurrentFrame();
  // Set ahead of the placement test below, so that early return carries this answer too.
  k.editable = atKey;
  // Objects still at their placement show their own values: no sign.
  if (scene->IsCurrentFrameBeforeSelectionEffects()) return k;
  k.sign = atKey ? KeyState::kAtKey : KeyState::kBetweenKeys;
  k.keyColours = atKey;
  return k;
}

}  // namespace page_edit
