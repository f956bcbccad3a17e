// The script properties every movie object answers, the script object that
// stands for it, and the selection, clipboard and z-order methods scripts
// call on it.
#include "components/values/qj_array.h"
#include "components/values/qj_object.h"
#include "components/values/qj_scope.h"
#include "model/doc_root.h"
#include "model/dorvo_obj.h"
#include "model/dorvo_script_object.h"
#include "model/script_bridge.h"

#include <vector>

namespace {

// Answers script reads and writes of properties on movie objects and supplies the native methods
// that scripts call on them. A lookup goes through the registered tables, then the object's own
// handler, then the base properties below, and the first that answers ends it. The wrapper that
// scripts hold is made on first demand and sends its property access back into this lookup.
// Methods find their movie object through the script's this value and do nothing when there is
// none. Base writes read the current value first, so an unchanged value touches nothing.
std::vector<ScriptPropertyTable>& Tables() {
  // Built on first use, so other source files can register tables during static initialisation.
  static std::vector<ScriptPropertyTable> tables;
  return tables;
}

ScriptClipboardCommands g_clipboard;

}  // namespace

// Registering the same pair of functions again has no effect; the order of first registration is
// the order of lookup.
void RegisterScriptPropertyTable(const ScriptPropertyTable& table) {
  for (const ScriptPropertyTable& t : Tables()) {
    if (t.get == table.get && t.set == table.set) return;
  }
  Tables().push_back(table);
}

void SetScriptClipboardCommands(const ScriptClipboardCommands& commands) { g_clipboard = commands; }

// The tables come first, so one of them can take over a base property such as name. A table may
// have only a getter or only a setter and is then passed over for the other.
bool GetObjectScriptProperty(CDorvoObj& object, const CString& name, CQJValue& out) {
  for (const ScriptPropertyTable& t : Tables()) {
    if (t.get && t.get(object, name, out)) return true;
  }
  return object.GetScriptProperty(name, out) || GetBaseScriptProperty(object, name, out);
}

// The first handler that accepts the write ends it, so the refresh at the end of
// SetBaseScriptProperty happens only for writes that get that far.
bool SetObjectScriptProperty(CDorvoObj& object, const CString& name, const CQJValue& value) {
  for (const ScriptPropertyTable& t : Tables()) {
    if (t.set && t.set(object, name, value)) return true;
  }
  return object.SetScriptProperty(name, value) || SetBaseScriptProperty(object, name, value);
}

// ---------------------------------------------------------------------------
// The script object

CString CQJDorvoObjObject::ToString() const { return m_pObject ? m_pObject->GetFullPath() : CString(); }

bool CQJDorvoObjObject::GetProperty(const CString& name, CQJValue& out, bool /*ownOnly*/) const {
  return m_pObject && GetObjectScriptProperty(*m_pObject, name, out);
}

bool CQJDorvoObjObject::SetProperty(const CString& name, const CQJValue& value, bool /*onlyIfExists*/) {
  return m_pObject && SetObjectScriptProperty(*m_pObject, name, value);
}

// A wrapper knows its movie object itself; for other script objects the bridge is asked. The
// result may be null, and callers have to test for it.
CDorvoObj* MovieObjectOfScript(CQJObjectBase* scriptObject) {
  if (!scriptObject) return nullptr;
  if (CDorvoObj* o = scriptObject->GetWrappedObject()) return o;
  return ScriptEngineBridge().GetMovieObject(scriptObject);
}

CDorvoObj* MovieObjectOfValue(const CQJValue& value) {
  return value.IsObject() ? MovieObjectOfScript(value.GetObject()) : nullptr;
}

// A missing object becomes null for scripts, as with _parent of an object at the top.
CQJValue ScriptValueOfObject(CDorvoObj* object) {
  return object ? CQJValue(GetScriptObjectOf(*object)) : CQJValue::Null();
}

// Names in the text are resolved against the object's script object. A failed evaluation gives a
// default value and no error, so callers that need to know about the failure cannot learn it from
// here.
CQJValue EvaluateScriptExpression(CDorvoObj& object, const CString& text) {
  CQJScope scope;
  scope.Init(GetScriptObjectOf(object), nullptr);
  bool ok = false;
  const CQJValue v = scope.Evaluate(text, ok);
  return ok ? v : CQJValue();
}

CDorvoObj* EvaluateScriptObjectExpression(CDorvoObj& object, const CString& text) {
  return MovieObjectOfValue(EvaluateScriptExpression(object, text));
}

// Creates the wrapper once and stores it in the object, so scripts meet the same one each time and
// properties stored on it last. A handle to another kind of script object fails the cast and is
// replaced, just like an empty one.
CQJObjectHandle GetScriptObjectOf(CDorvoObj& object) {
  if (!dynamic_cast<CQJDorvoObjObject*>(object.GetScriptObjectHandle().GetPointer())) {
    auto* o = new CQJDorvoObjObject(nullptr, &object);
    o->Initialize();
    o->FinishInitialization();
    CQJObjectHandle h;
    h.SetPointer(o);
    object.SetScriptObjectHandle(h);
  }
  return object.GetScriptObjectHandle();
}

namespace {

// ---------------------------------------------------------------------------
// Methods

CDorvoObj* ThisObject(CQJObjectBase* thisObject) { return MovieObjectOfScript(thisObject); }

void RefreshDocumentOf(CDorvoObj& o) {
  CDorvoObj* root = o.GetDocObj();
  if (IDocRoot* doc = root ? root->AsDocRoot() : nullptr) {
    doc->RefreshStatus();
    doc->SetModifiedFlag(true);
  }
}

enum class SelectionVerb { kAdd, kToggle, kDeselect };

// Selection is kept by the direct parent, so a child of another container is ignored. A null child
// is accepted, which lets callers pass on failed lookups.
void ApplyVerb(CDorvoObj& container, CDorvoObj* child, SelectionVerb verb) {
  if (!child || child->GetParentObj() != &container) return;
  switch (verb) {
    case SelectionVerb::kAdd:
      container.AddChildToSelection(child, true);
      break;
    case SelectionVerb::kToggle:
      container.ToggleChildSelection(child);
      break;
    case SelectionVerb::kDeselect:
      container.Deselect(child);
      break;
  }
}

// Arrays nest; a script can build an array that holds itself, so the depth
// is bounded.
constexpr int kMaxArgumentNesting = 64;

// Works through objects, names and nested arrays. Adding "a" and an array with b and "c" handles a
// by name at depth 0, then b as an object and c by name at depth 1. Without arguments the verb
// applies to the object itself, in the selection of its parent.
void ApplySelectionArgs(CDorvoObj& o, const CQJValueArray& args, SelectionVerb verb, int depth) {
  if (args.empty()) {
    if (CDorvoObj* parent = o.GetParentObj()) ApplyVerb(*parent, &o, verb);
    return;
  }
  for (const CQJValue& a : args) {
    if (a.IsObject()) {
      CQJObjectBase* so = a.GetObject();
      if (!so) continue;
      if (so->IsArray()) {
        // The method's own arguments are depth 0, so arrays down to 64 levels are entered and
        // deeper ones are skipped.
        if (depth >= kMaxArgumentNesting) continue;
        auto* array = static_cast<CQJArray*>(so);
        CQJValueArray elements;
        // Only elements that exist are taken; a hole would otherwise arrive as undefined and be
        // looked up as a name.
        for (int i : PresentElementIndexes(*array, array->GetLength())) elements.push_back(array->GetElement(i));
        ApplySelectionArgs(o, elements, verb, depth + 1);
        continue;
      }
      ApplyVerb(o, MovieObjectOfScript(so), verb);
      continue;
    }
    // Whatever the search by name finds, ApplyVerb accepts it only as a direct child of this
    // object.
    ApplyVerb(o, o.FindDescendantByName(a.ToString(), false, nullptr, true), verb);
  }
}

void DeleteThisMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray&, CQJValue& result) {
  result = CQJValue();
  CDorvoObj* o = ThisObject(self);
  CDorvoObj* parent = o ? o->GetParentObj() : nullptr;
  if (!parent) return;
  POSITION pos = parent->FindChild(o);
  if (!pos) return;
  // Taken out of the parent first, then deleted later and not at once, because the running script
  // may still hold its wrapper.
  parent->RemoveChildAtPosition(pos);
  CDorvoObj::DeleteLater(o);
}

void SelectAllMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray&, CQJValue& result) {
  result = CQJValue();
  if (CDorvoObj* o = ThisObject(self)) o->SelectAllChildren(true);
}

void EmptySelectionMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray&, CQJValue& result) {
  result = CQJValue();
  if (CDorvoObj* o = ThisObject(self)) o->ClearSelectionTree(true);
}

void AddToSelectionMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  if (CDorvoObj* o = ThisObject(self)) ApplySelectionArgs(*o, args, SelectionVerb::kAdd, 0);
}

void ToggleInSelectionMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  if (CDorvoObj* o = ThisObject(self)) ApplySelectionArgs(*o, args, SelectionVerb::kToggle, 0);
}

// Replaces a selection where addToSelection extends it. Without arguments the object is selected
// in its parent; with arguments its own selection is emptied first, since clearing after the
// additions would undo them.
void SelectMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CDorvoObj* o = ThisObject(self);
  if (!o) return;
  if (args.empty()) {
    if (CDorvoObj* parent = o->GetParentObj()) parent->SelectChild(o);
    return;
  }
  o->ClearSelectionTree(true);
  ApplySelectionArgs(*o, args, SelectionVerb::kAdd, 0);
}

void DeselectMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  if (CDorvoObj* o = ThisObject(self)) ApplySelectionArgs(*o, args, SelectionVerb::kDeselect, 0);
}

void DeleteSelectionMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray&, CQJValue& result) {
  result = CQJValue();
  if (CDorvoObj* o = ThisObject(self)) o->DeleteSelectedChildren();
}

IDocRoot* DocOfThis(CQJObjectBase* self) {
  CDorvoObj* o = ThisObject(self);
  CDorvoObj* root = o ? o->GetDocObj() : nullptr;
  return root ? root->AsDocRoot() : nullptr;
}

// Gives the root only if it is a document, which the clipboard commands work on.
CDorvoObj* RootOfThis(CQJObjectBase* self) {
  CDorvoObj* o = ThisObject(self);
  return o && DocOfThis(self) ? o->GetDocObj() : nullptr;
}

void ClipCopyMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray&, CQJValue& result) {
  result = CQJValue();
  if (CDorvoObj* root = RootOfThis(self); root && g_clipboard.copy) g_clipboard.copy(*root);
}

void ClipCutMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray&, CQJValue& result) {
  result = CQJValue();
  CDorvoObj* root = RootOfThis(self);
  // Both commands must be there before anything happens, or the cut would stop halfway. The copy
  // comes first because the deletion takes away what it copies.
  if (!root || !g_clipboard.copy || !g_clipboard.deleteSelection) return;
  g_clipboard.copy(*root);
  g_clipboard.deleteSelection(*root);
}

void ClipDeleteMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray&, CQJValue& result) {
  result = CQJValue();
  if (CDorvoObj* root = RootOfThis(self); root && g_clipboard.deleteSelection) g_clipboard.deleteSelection(*root);
}

void ClipPasteMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray&, CQJValue& result) {
  result = CQJValue();
  CDorvoObj* o = ThisObject(self);
  CDorvoObj* root = RootOfThis(self);
  if (!o || !root || !g_clipboard.paste) return;
  // The paste command gets only the root, so the object the script named has to be selected before
  // the call.
  if (CDorvoObj* parent = o->GetParentObj()) parent->ChangeSelection(o, false, false, false);
  o->Expand(true, false);
  g_clipboard.paste(*root);
}

bool IsWord(const CQJValueArray& args, const char16_t* word) {
  return !args.empty() && args[0].ToString().CompareNoCase(CString(word)) == 0;
}

// Moves the selected children within this object, while arrange moves the object itself among its
// siblings. An unknown word changes nothing.
void ArrangeSelectionMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CDorvoObj* o = ThisObject(self);
  if (!o) return;
  if (IsWord(args, u"front")) {
    result = CQJValue(o->BringSelectionToFront());
  } else if (IsWord(args, u"back")) {
    result = CQJValue(o->SendSelectionToBack());
  } else if (IsWord(args, u"forward")) {
    result = CQJValue(o->BringSelectionForward(1));
  } else if (IsWord(args, u"backward")) {
    result = CQJValue(o->SendSelectionBackward(1));
  }
}

void ArrangeMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CDorvoObj* o = ThisObject(self);
  CDorvoObj* parent = o ? o->GetParentObj() : nullptr;
  if (!parent) return;
  POSITION pos = parent->FindChild(o);
  if (!pos) return;
  if (IsWord(args, u"front")) {
    result = CQJValue(parent->MoveChildToFront(pos));
  } else if (IsWord(args, u"back")) {
    result = CQJValue(parent->MoveChildToBack(pos));
  } else if (IsWord(args, u"forward")) {
    result = CQJValue(parent->MoveChildForward(pos));
  } else if (IsWord(args, u"backward")) {
    result = CQJValue(parent->MoveChildBackward(pos));
  }
}

// Script names for the methods; emptySelection and selectNone share one function. An entry is
// reached through GetBaseMethod once no built-in property of that name has matched.
constexpr NativeScriptMethod kMethods[] = {
    {u"deleteThis", &DeleteThisMethod},
    {u"selectAll", &SelectAllMethod},
    {u"emptySelection", &EmptySelectionMethod},
    {u"selectNone", &EmptySelectionMethod},
    {u"addToSelection", &AddToSelectionMethod},
    {u"toggleInSelection", &ToggleInSelectionMethod},
    {u"select", &SelectMethod},
    {u"deselect", &DeselectMethod},
    {u"deleteSelection", &DeleteSelectionMethod},
    {u"clipCopy", &ClipCopyMethod},
    {u"clipCut", &ClipCutMethod},
    {u"clipDelete", &ClipDeleteMethod},
    {u"clipPaste", &ClipPasteMethod},
    {u"arrangeSelection", &ArrangeSelectionMethod},
    {u"arrange", &ArrangeMethod},
};

// The lookup table is built at the first call and shared by all objects.
bool GetBaseMethod(const CString& name, CQJValue& out) {
  static NativeScriptMethodTable table(kMethods);
  return table.Find(name, out);
}

// A new array of the script objects of `objects`.
CQJValue ArrayOf(const CDorvoObjList& objects) {
  CQJObjectHandle h = GetScriptGlobalArray();
  CQJValueArray values;
  values.reserve(size_t(objects.GetCount()));
  POSITION pos = objects.GetHeadPosition();
  while (pos) {
    CDorvoObj* c = objects.GetNext(pos);
    if (c) values.push_back(ScriptValueOfObject(c));
  }
  static_cast<CQJArray*>(h.GetPointer())->AppendElements(values);
  return CQJValue(h);
}

bool Is(const CString& name, const char16_t* a, const char16_t* b = nullptr, const char16_t* c = nullptr) {
  return name == a || (b && name == b) || (c && name == c);
}

}  // namespace

// ---------------------------------------------------------------------------
// Getter and setter

bool GetBaseScriptProperty(CDorvoObj& o, const CString& name, CQJValue& out) {
  // The first matching branch answers; the order is built-in properties, methods, stored
  // properties and at last children by name.
  if (Is(name, u"_name", u"name")) {
    out = CQJValue(o.GetName());
  } else if (name == u"_parent") {
    out = ScriptValueOfObject(o.GetParentObj());
  } else if (name == u"_root") {
    out = ScriptValueOfObject(o.GetDocObj());
  } else if (name == u"_scene") {
    // Starts at the object itself, so a scene is its own _scene. Outside a scene the result is
    // null.
    CDorvoObj* s = &o;
    while (s && !s->IsSceneObj()) s = s->GetParentObj();
    out = ScriptValueOfObject(s);
  } else if (name == u"isEffect") {
    out = CQJValue(o.IsEffectObj());
  } else if (name == u"isEvent") {
    out = CQJValue(o.IsEventObj());
  } else if (name == u"isGroup") {
    out = CQJValue(o.IsPlainSymbolObj());
  } else if (name == u"isScene") {
    out = CQJValue(o.IsSceneObj());
  } else if (name == u"isDoc") {
    out = CQJValue(o.IsDocObj());
  } else if (Is(name, u"isAudio", u"isSoundtrack")) {
    out = CQJValue(o.IsAudioObj());
  } else if (name == u"isVideo") {
    out = CQJValue(o.IsVideoObj());
  } else if (Is(name, u"isExternal", u"isExternalMedia")) {
    out = CQJValue(o.IsExternalObj());
  } else if (name == u"isText") {
    out = CQJValue(o.IsTextObj());
  } else if (name == u"isShape") {
    out = CQJValue(o.IsGraphicObj());
  } else if (name == u"isMovieclip") {
    out = CQJValue(o.IsSpriteObj());
  } else if (name == u"isButton") {
    out = CQJValue(o.IsButtonObj());
  } else if (name == u"isButtonState") {
    out = CQJValue(o.IsButtonState());
  } else if (name == u"targetable") {
    out = CQJValue(o.IsTargetableFlag());
  } else if (name == u"concealChildren") {
    out = CQJValue(o.IsConcealChildrenOwn());
  } else if (name == u"concealScript") {
    out = CQJValue(o.IsConcealScriptOwn());
  } else if (name == u"readonlyChildren") {
    out = CQJValue(o.IsReadonlyChildrenOwn());
  } else if (name == u"readonlyScript") {
    out = CQJValue(o.IsReadonlyScriptOwn());
  } else if (name == u"readonlyProperties") {
    out = CQJValue(o.IsReadonlyPropertiesOwn());
  } else if (name == u"readonlyParameters") {
    out = CQJValue(o.IsReadonlyParametersOwn());
  } else if (name == u"excluded") {
    out = CQJValue(o.IsExcludedOwn());
  } else if (name == u"exposeAsChild") {
    out = CQJValue(o.IsExposeAsChildOwn());
  } else if (name == u"library") {
    CDorvoObj* root = o.GetDocObj();
    IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
    if (doc) out = ScriptValueOfObject(doc->GetLibrary());
  } else if (Is(name, u"linkageExport", u"linkageExportForAS", u"linkageExportForRS")) {
    out = CQJValue(o.IsAssetEnabled());
  } else if (Is(name, u"linkageExportName", u"linkageIdentifier")) {
    out = CQJValue(o.GetAssetName());
  } else if (name == u"linkageClassName") {
    out = CQJValue(o.GetAssetClassName());
  } else if (name == u"linkageExportFrame") {
    out = CQJValue(o.GetDefineFrame());
  } else if (name == u"linkageImportForRS") {
    out = CQJValue(o.IsImportEnabled());
  } else if (name == u"linkageURL") {
    out = CQJValue(o.GetAssetSwfFile());
  } else if (name == u"linkageImportName") {
    out = CQJValue(o.GetAssetImportName());
  } else if (name == u"expanded") {
    out = CQJValue(o.IsExpanded());
  } else if (name == u"libraryItemName") {
    out = CQJValue(o.GetLibraryLinkName());
  } else if (name == u"libraryItem") {
    out = ScriptValueOfObject(o.GetLibraryMaster());
  } else if (Is(name, u"instance", u"isInstance")) {
    out = CQJValue(o.IsLibraryInstance());
  } else if (name == u"currentSelection") {
    out = ScriptValueOfObject(o.GetFirstSelectedChild());
  } else if (name == u"selected") {
    CDorvoObj* parent = o.GetParentObj();
    // Selection lives in the parent, so an object without one is never selected.
    out = CQJValue(parent != nullptr && parent->IsChildObjectSelected(&o));
  } else if (name == u"selection") {
    CDorvoObjList selected;
    o.CollectSelectionInOrder(selected);
    out = ArrayOf(selected);
  } else if (Is(name, u"elements", u"children")) {
    // A new array at each read; changing it in a script does not move children.
    out = ArrayOf(o.GetChildren());
  } else if (name == u"namedChildren") {
    CQJObjectHandle h = GetScriptGlobalObject();
    POSITION pos = o.GetChildren().GetHeadPosition();
    while (pos) {
      CDorvoObj* c = o.GetChildren().GetNext(pos);
      // Unnamed children are left out, and of two with the same name the later one stays.
      if (c && !c->GetName().IsEmpty()) h.GetPointer()->SetProperty(c->GetName(), ScriptValueOfObject(c), false);
    }
    out = CQJValue(h);
  } else if (name == u"parameterChanged") {
    out = CQJValue(o.GetChangedParameterName());
  } else if (name == u"parameterLastValue") {
    out = o.GetLastParameterValue();
  } else if (Is(name, u"parameters", u"properties")) {
    CSmartHandle<CQJObjectBase> h;
    h.SetPointer(o.GetParametersObject(true));
    out = CQJValue(h);
  } else if (GetBaseMethod(name, out)) {
    if (name == u"deleteThis") RefreshDocumentOf(o);
  } else {
    // Only a script object that exists can hold stored properties.
    auto* so = dynamic_cast<CQJDorvoObjObject*>(o.GetScriptObjectHandle().GetPointer());
    if (so && so->GetStoredProperty(name, out)) return true;
    POSITION pos = o.GetChildren().GetHeadPosition();
    while (pos) {
      CDorvoObj* c = o.GetChildren().GetNext(pos);
      // Comes last and compares exactly, so a child named like a property, for example "selected",
      // is hidden by it; such a child is still found through children or namedChildren.
      if (c && c->GetName() == name) {
        out = ScriptValueOfObject(c);
        return true;
      }
    }
    return false;
  }
  return true;
}

bool SetBaseScriptProperty(CDorvoObj& o, const CString& name, const CQJValue& value) {
  CQJValue current;
  // A value that is already there ends the call before the document is marked as modified. The
  // comparison is loose, so writing 1 to a flag that is true counts as no change.
  if (GetBaseScriptProperty(o, name, current) && current.LooseEquals(value)) return true;
  // Cleared for the name and the expanded state, which then skip only the panel refresh.
  bool refreshTrees = true;
  if (Is(name, u"_name", u"name")) {
    o.SetName(value.ToString());
    refreshTrees = false;
  } else if (name == u"concealChildren") {
    o.SetConcealChildren(value.ToBoolean());
  } else if (name == u"concealScript") {
    o.SetConcealScript(value.ToBoolean());
  } else if (name == u"readonlyChildren") {
    o.SetReadonlyChildren(value.ToBoolean());
  } else if (name == u"readonlyScript") {
    o.SetReadonlyScript(value.ToBoolean());
  } else if (name == u"readonlyProperties") {
    o.SetReadonlyProperties(value.ToBoolean());
  } else if (name == u"readonlyParameters") {
    o.SetReadonlyParameters(value.ToBoolean());
  } else if (name == u"excluded") {
    o.SetExcluded(value.ToBoolean());
  } else if (name == u"exposeAsChild") {
    o.SetExposeAsChild(value.ToBoolean());
  } else if (name == u"expanded") {
    o.Expand(value.ToBoolean(), false);
    refreshTrees = false;
  } else if (name == u"libraryItemName") {
    o.SetLibraryLink(value.ToString());
  } else if (name == u"libraryItem") {
    // The link is kept by name. A movie object gives its name, a string is taken as it is, and an
    // object value with nothing behind it sets an empty link. Other values count as handled but
    // change nothing, and return before the refresh below.
    if (value.IsObject()) {
      CQJObjectBase* so = value.GetObject();
      if (!so) {
        o.SetLibraryLink(CString());
      } else if (CDorvoObj* master = MovieObjectOfScript(so)) {
        o.SetLibraryLink(master->GetName());
      } else {
        return true;
      }
    } else if (value.IsString()) {
      o.SetLibraryLink(value.ToString());
    } else {
      return true;
    }
  } else {
    // Names without a branch are stored on the script object, which is created here if needed,
    // while reading looks only at one that exists. Such a write returns here and does not mark the
    // document as modified.
    auto* so = dynamic_cast<CQJDorvoObjObject*>(GetScriptObjectOf(o).GetPointer());
    return so && so->SetStoredProperty(name, value);
  }
  CDorvoObj* root = o.GetDocObj();
  if (IDocRoot* doc = root ? root->AsDocRoot() : nullptr) {
    if (refreshTrees) doc->RefreshPanels();
    doc->RefreshStatus();
    doc->SetModifiedFlag(true);
  }
  return true;
}
