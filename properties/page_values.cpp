#include "properties/page_values.h"

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/dorvo_obj.h"

namespace page_edit {

CDorvoObj* LogPageChange(const std::vector<CDorvoObj*>& objects) {
  if (objects.empty()) return nullptr;
  CDorvoObj* target = objects.front();
  if (objects.size() > 1 && target->GetParent()) target = target->GetParent();
  target->LogChange(CString(u"Changes to ") + target->GetNameOrTypeName());
  return target;
}

std::vector<CDorvoObj*> SelectedObjects(CDorvoDoc* doc) {
  std::vector<CDorvoObj*> out;
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  CDorvoObj* timeline = root ? root->GetCurrentTimelineOpen() : nullptr;
  if (!timeline) return out;
  CDorvoObjList list;
  timeline->CollectSelectionInOrder(list);
  out.reserve(size_t(list.GetCount()));
  for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(list.GetNext(pos));
  return out;
}

}  // namespace page_edit
