// The design-time script methods of symbols that convert them: grouping the
// selection (or the symbol alone) into a group, a movie clip, a button or
// one shape; converting the symbol or the selection into movie clips or
// buttons; putting the symbol into the library as a link.
#include "components/values/qj_object.h"
#include "components/values/qj_value.h"
#include "model/script_bridge.h"
#include "model/symbol_conversions.h"
#include "model/symbol_obj.h"

namespace {

CSymbolObj* SymbolOfCall(CQJObjectBase* thisObject) {
  if (!thisObject) return nullptr;
  CDorvoObj* node = ScriptEngineBridge().GetMovieObject(thisObject);
  if (!node) node = thisObject->GetWrappedObject();
  return DYNAMIC_DOWNCAST(CSymbolObj, node);
}

// An argument given as a boolean; `fallback` when it is missing or undefined.
bool BoolArg(const CQJValueArray& args, size_t i, bool fallback) {
  return i < args.size() && !args[i].IsUndefined() ? args[i].ToBoolean() : fallback;
}

// Type names are compared without regard to case.
bool IsType(const CQJValueArray& args, const char16_t* name) {
  return !args.empty() && args[0].ToString().CompareNoCase(CString(name)) == 0;
}

CQJValue ScriptValueOf(CSymbolObj* s) { return s ? CQJValue(s->GetScriptObjectHandle()) : CQJValue::Null(); }

// The selected children of `container` made into one object of the type
// named by the first argument; undefined for a type it does not know.
CQJValue GroupSelectionOf(CSymbolObj& container, const CQJValueArray& args) {
  CSymbolObj* made = nullptr;
  if (IsType(args, u"group")) {
    made = NewGroupFromSelection(container);
  } else if (IsType(args, u"movieclip")) {
    made = container.GroupSelectionIntoSprite();
  } else if (IsType(args, u"button")) {
    made = NewButtonFromSelection(container);
  } else if (IsType(args, u"shape")) {
    made = MergeSelectionIntoShape(container, BoolArg(args, 1, true));
  } else {
    return CQJValue();
  }
  return CQJValue(made != nullptr);
}

void GroupSelectionMethod(CQJObjectBase*, CQJObjectBase* thisObject, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  if (CSymbolObj* s = SymbolOfCall(thisObject)) result = GroupSelectionOf(*s, args);
}

void GroupMethod(CQJObjectBase*, CQJObjectBase* thisObject, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CSymbolObj* s = SymbolOfCall(thisObject);
  CDorvoObj* parent = s ? s->GetParentObj() : nullptr;
  if (!parent) return;
  parent->SelectChild(s);
  if (auto* container = DYNAMIC_DOWNCAST(CSymbolObj, parent->GetEnclosingSymbol()))
    result = GroupSelectionOf(*container, args);
}

void ConvertMethod(CQJObjectBase*, CQJObjectBase* thisObject, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CSymbolObj* s = SymbolOfCall(thisObject);
  if (!s) return;
  const bool keepEffects = BoolArg(args, 1, true);
  const bool keepScript = BoolArg(args, 2, true);
  if (IsType(args, u"movieclip") || IsType(args, u"movieclips")) {
    result = ScriptValueOf(s->ConvertToSprite(keepEffects, keepScript));
  } else if (IsType(args, u"button") || IsType(args, u"buttons")) {
    result = ScriptValueOf(s->ConvertToButton(keepEffects, keepScript));
  }
}

void ConvertSelectionMethod(CQJObjectBase*, CQJObjectBase* thisObject, const CQJValueArray& args,
                            CQJValue& result) {
  result = CQJValue();
  CSymbolObj* s = SymbolOfCall(thisObject);
  if (!s) return;
  const bool keepEffects = BoolArg(args, 1, true);
  const bool keepScript = BoolArg(args, 2, true);
  if (IsType(args, u"movieclips")) {
    result = CQJValue(ConvertSelectionToSprites(*s, keepEffects, keepScript, true));
  } else if (IsType(args, u"buttons")) {
    result = CQJValue(ConvertSelectionToButtons(*s, keepEffects, keepScript, true));
  }
}

void AddToLibraryAsLinkMethod(CQJObjectBase*, CQJObjectBase* thisObject, const CQJValueArray& args,
                              CQJValue& result) {
  result = CQJValue();
  CSymbolObj* s = SymbolOfCall(thisObject);
  if (!s) return;
  // The collapsed content of a symbol editor stands for the symbol edited.
  if (s->IsInSymbolEditorCollapsed()) {
    if (auto* editor = DYNAMIC_DOWNCAST(CSymbolObj, s->GetParentObj()->GetEnclosingSymbol())) s = editor;
  }
  const CString name = !args.empty() && !args[0].IsUndefined() ? args[0].ToString() : s->GetName();
  s->AddToLibraryAsLink(name);
}

constexpr NativeScriptMethod kMethods[] = {
    {u"groupSelection", &GroupSelectionMethod},
    {u"group", &GroupMethod},
    {u"convert", &ConvertMethod},
    {u"convertSelection", &ConvertSelectionMethod},
    {u"addToLibraryAsLink", &AddToLibraryAsLinkMethod},
};

}  // namespace

bool GetSymbolConversionMethod(const CString& name, CQJValue& out) {
  static NativeScriptMethodTable table(kMethods);
  return table.Find(name, out);
}
