#include "properties/pages/object_header.h"

#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "model/dorvo_obj.h"
#include "model/symbol_obj.h"

namespace object_header {

namespace {

bool NameEditable(const CDorvoObj& o) {
  const CDorvoObj* parent = o.GetParentObj();
  return !parent || !parent->IsReadonlyChildren();
}

// A linked or read-only object, or one without a name, keeps its flag.
bool TargetEditable(const CDorvoObj& o) {
  return dynamic_cast<const CSymbolObj*>(&o) && !o.ArePropertiesReadonlyOrLinked() && !o.GetName().IsEmpty() &&
         !o.IsTargetCandidate(0);
}

}  // namespace

HeaderValues Read(const std::vector<CDorvoObj*>& objects) {
  HeaderValues v;
  bool first = true;
  v.nameEditable = !objects.empty();
  v.targetEditable = !objects.empty();
  for (CDorvoObj* o : objects) {
    if (!o) continue;
    v.name.Take(o->GetName());
    v.targetable.Take(o->IsTarget(0));
    if (first) {
      v.iconId = o->GetIconId();
      v.libraryLink = o->GetLibraryLinkName();
      first = false;
    }
    v.nameEditable = v.nameEditable && NameEditable(*o);
    v.targetEditable = v.targetEditable && TargetEditable(*o);
  }
  return v;
}

bool ApplyName(CDorvoDoc* doc, const std::vector<CDorvoObj*>& objects, const CString& name) {
  std::vector<CDorvoObj*> changing;
  for (CDorvoObj* o : objects) {
    if (!o || !NameEditable(*o)) return false;
    if (o->GetName() != name) changing.push_back(o);
  }
  if (changing.empty()) return false;
  DocUpdateScope scope(doc);
  page_edit::LogPageChange(objects);
  for (CDorvoObj* o : changing) {
    o->Invalidate();
    o->SetName(name);
    o->SetModifiedUp();
  }
  if (doc) doc->SetModifiedFlag(TRUE);
  return true;
}

CString EditLinkedLabel(const CString& linkedName) {
  if (linkedName.IsEmpty()) return CString(u"&Edit Linked Symbol");
  CString shown = linkedName;
  shown.Replace(CString(u"&"), CString(u"&&"));
  return CString(u"&Edit Linked Symbol ") + shown;
}

bool ApplyTargetable(CDorvoDoc* doc, const std::vector<CDorvoObj*>& objects, bool on) {
  std::vector<CSymbolObj*> changing;
  for (CDorvoObj* o : objects) {
    auto* s = dynamic_cast<CSymbolObj*>(o);
    if (s && TargetEditable(*s) && s->IsTargetableFlag() != on) changing.push_back(s);
  }
  if (changing.empty()) return false;
  DocUpdateScope scope(doc);
  page_edit::LogPageChange(objects);
  for (CSymbolObj* s : changing) {
    s->SetTargetable(on);
    s->SetModifiedUp();
  }
  if (doc) doc->SetModifiedFlag(TRUE);
  return true;
}

}  // namespace object_header
