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
bool TargetEditableWithName(const CDorvoObj& o, const CString& name) {
  return dynamic_cast<const CSymbolObj*>(&o) && !o.ArePropertiesReadonlyOrLinked() && !name.IsEmpty() &&
         o.GetLibraryLinkName().IsEmpty() && !o.IsTargetCandidate(0);
}

bool TargetEditable(const CDorvoObj& o) { return TargetEditableWithName(o, o.GetName()); }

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
      // The page's own object decides: a rename skips the others that
      // keep their names.
      v.nameEditable = NameEditable(*o);
      v.linkEditable = !o->IsPropertyEditLocked();
      first = false;
    }
    v.targetEditable = v.targetEditable && TargetEditable(*o);
  }
  return v;
}

bool ApplyName(CDorvoDoc* doc, const std::vector<CDorvoObj*>& objects, const CString& typed) {
  // Blanks before and after a name are not kept.
  CString name = typed;
  name.Trim();
  // An object whose parent keeps its children read-only keeps its name;
  // the others are renamed.
  std::vector<CDorvoObj*> changing;
  for (CDorvoObj* o : objects)
    if (o && NameEditable(*o) && o->GetName() != name) changing.push_back(o);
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

TargetBoxState TargetBoxWhileTyping(const std::vector<CDorvoObj*>& objects, const CString& typed) {
  TargetBoxState state;
  Mixed<bool> shown;
  bool enabled = false;
  bool first = true;
  for (CDorvoObj* o : objects) {
    if (!o) continue;
    const bool editable = TargetEditableWithName(*o, typed);
    enabled = first ? editable : enabled && editable;
    first = false;
    // Without a name to address the box shows only what the object is
    // anyway (an implied target); with one, the object's own flag.
    const bool nameable = !typed.IsEmpty() && o->GetLibraryLinkName().IsEmpty();
    shown.Take(o->IsTargetCandidate(0) || (nameable && o->IsTargetableFlag()));
  }
  state.enabled = enabled;
  state.check = !shown.seen ? 0 : !shown.determined ? 2 : shown.value ? 1 : 0;
  return state;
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
