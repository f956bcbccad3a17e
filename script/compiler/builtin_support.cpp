// What the built-in families share: name tests, argument diagnostics, the
// call emitters of SWF 5 and later, array and object literals, constructor
// calls, and the object of a method call as a value, a target path or the
// current timeline.
#include <cmath>

#include "components/values/qj_value.h"
#include "model/util/target_paths.h"
#include "platform/resources.h"
#include "script/compiler/builtin_calls.h"
#include "script/compiler/compile_context.h"
#include "script/compiler/emit_blocks.h"
#include "script/compiler/emit_support.h"
#include "script/compiler/node_kinds.h"
#include "script/compiler/node_operations.h"
#include "script/frontend/script_errors.h"
#include "script/frontend/script_names.h"
#include "script/frontend/script_nodes.h"
#include "swf/format/swf_writer.h"

// ---------------------------------------------------------------------------
// Names

bool BuiltinNameIs(const CScriptCompileContext& ctx, const CString& name, const char16_t* builtin) {
  // The SWF version is part of the comparison because ActionScript identifiers are case-sensitive
  // only from SWF 7.
  return ScriptNamesEqual(name, CString(builtin), ctx.Version());
}

bool BuiltinNameIn(const CScriptCompileContext& ctx, const CString& name,
                   std::initializer_list<const char16_t*> builtins) {
  for (const char16_t* b : builtins)
    if (BuiltinNameIs(ctx, name, b)) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Diagnostics

namespace {

// Common end of the argument diagnostics: the expected and found items are reported within the
// quoted call, and the compile is marked as failed with no value left. It does not stop the
// emitter, so the caller has to return by itself, usually through GiveNoValue.
void ReportWithin(CScriptCompileContext& ctx, const CString& expected, const CString& found, const CScript& call) {
  RecordFirstScriptError(GetScriptErrorState().nodeText);
  ReportExpectingWithin(nullptr, expected, found, QuoteScriptText(call.GetText(), kQuoteLimitTwo));
  ctx.ok = false;
  ctx.valueCount = 0;
}

void ReportArgumentType(CScriptCompileContext& ctx, const CString& name, int position, const CScript& argument,
                        const CScript& call, const char16_t* type) {
  const CString expected = FormatString(8602, name, position, CString(type));
  CString found = GetStaticTypeName(argument, &ctx);
  // The static type name can be empty. The space is added only when there is one, so the found
  // item is either a type followed by the quoted source or the quoted source alone.
  if (!found.IsEmpty()) found += u' ';
  found += QuoteScriptText(argument.GetText(), kQuoteLimitTwo);
  ReportWithin(ctx, expected, found, call);
}

}  // namespace

void ReportArgumentCount(CScriptCompileContext& ctx, const CString& name, int expected, int actual,
                         const CScript& call) {
  ReportWithin(ctx, FormatString(8603, name, expected), CString::FromInt(actual), call);
}

void ReportArgumentCountRange(CScriptCompileContext& ctx, const CString& name, int lowest, int highest, int actual,
                              const CScript& call) {
  ReportWithin(ctx, FormatString(8604, name, lowest, highest), CString::FromInt(actual), call);
}

void ReportArgumentNotNumber(CScriptCompileContext& ctx, const CString& name, int position, const CScript& argument,
                             const CScript& call) {
  ReportArgumentType(ctx, name, position, argument, call, u"Number");
}

void ReportArgumentNotString(CScriptCompileContext& ctx, const CString& name, int position, const CScript& argument,
                             const CScript& call) {
  ReportArgumentType(ctx, name, position, argument, call, u"String");
}

void ReportBuiltinExpecting(CScriptCompileContext& ctx, UINT expectedId, const CString& found, const CScript& call) {
  ReportWithin(ctx, LoadString(expectedId), found, call);
}

void ReportBuiltinRefused(CScriptCompileContext& ctx, UINT expectedId, UINT foundId, const CScript& call) {
  ReportWithin(ctx, LoadString(expectedId), LoadString(foundId), call);
}

// Both bounds are inclusive. False means that the error is already reported and ctx.ok is cleared,
// so the caller only has to return. Equal bounds choose the message with one number: 2 arguments
// for 1 to 1 name just the 1, while 4 arguments for 1 to 3 name both bounds.
bool CheckArgumentCount(CScriptCompileContext& ctx, const CString& name, int lowest, int highest, int actual,
                        const CScript& call) {
  if (actual >= lowest && actual <= highest) return true;
  if (lowest == highest) {
    ReportArgumentCount(ctx, name, lowest, actual, call);
  } else {
    ReportArgumentCountRange(ctx, name, lowest, highest, actual, call);
  }
  return false;
}

// ---------------------------------------------------------------------------
// Values

int FinishBuiltin(CScriptCompileContext& ctx, int n, bool value) {
  // A value is claimed only while ctx.ok holds, so an argument that failed earlier makes the whole
  // call valueless even when the emitter asked for a value. The action count n passes through
  // unchanged.
  ctx.valueCount = value && ctx.ok ? 1 : 0;
  return n;
}

// Fails the compile without a message of its own, so a caller that wants one reports first. It
// returns a count of 0, which is right only while nothing has been emitted; the callers therefore
// finish their checks before the first action.
int GiveNoValue(CScriptCompileContext& ctx) {
  ctx.ok = false;
  ctx.valueCount = 0;
  return 0;
}

// On false, out keeps its old value, so a default set by the caller survives. True says only that
// the node is constant: any constant goes through ToNumber, whether or not it was written as a
// number.
bool ConstantNumberOf(CScriptCompileContext& ctx, CScript& node, double& out) {
  if (!IsConstant(node, &ctx)) return false;
  CQJValue v;
  EvaluateConstant(node, v, &ctx);
  out = v.ToNumber();
  return true;
}

bool ConstantStringOf(CScriptCompileContext& ctx, CScript& node, CString& out) {
  if (!IsConstant(node, &ctx)) return false;
  CQJValue v;
  EvaluateConstant(node, v, &ctx);
  out = v.ToString();
  return true;
}

// ---------------------------------------------------------------------------
// Calls from SWF 5

namespace {

// Pushes args[from] and what follows it in reverse, then their count, which is the stack layout
// that CallMethod, NewObject, NewMethod and InitArray take: the count on top and the first
// argument right below. With three arguments and from 1 it emits args[2], args[1] and the integer
// 2. The index from must not exceed args.size(), or the unsigned subtraction wraps; callers that
// pass 1 first refuse an empty list.
int EmitArgumentsFrom(CScriptCompileContext& ctx, const CScriptNodeArray& args, size_t from) {
  int n = 0;
  for (size_t i = args.size(); i-- > from;) n += EmitValue(*args[i], ctx);
  return n + ctx.writer->ActionPushInteger(LONG(args.size() - from));
}

}  // namespace

int EmitGlobalFunctionCall(CScriptCompileContext& ctx, const CString& name, const CScriptNodeArray& args) {
  int n = 0;
  // The count is handed to CallFunctionNamed below, so this loop pushes the arguments alone
  // instead of going through EmitArgumentsFrom, which would add a second count.
  for (size_t i = args.size(); i-- > 0;) n += EmitValue(*args[i], ctx);
  n += ctx.writer->CallFunctionNamed(int(args.size()), name);
  return FinishBuiltin(ctx, n, true);
}

int EmitMethodCall(CScriptCompileContext& ctx, CScript& object, const CString& method, const CScriptNodeArray& args) {
  int n = EmitArgumentsFrom(ctx, args, 0);
  // CallMethod pops the method name, then the object, then the argument count and the arguments,
  // so the object and the name have to follow the arguments.
  n += EmitValue(object, ctx);
  n += ctx.writer->ActionPushString(method);
  n += ctx.writer->ActionCallMethod();
  return FinishBuiltin(ctx, n, true);
}

int EmitMethodCallOnFirstArgument(CScriptCompileContext& ctx, const CString& method, const CScriptNodeArray& args) {
  // The first argument is the object, so an empty list has nothing to call the method on. This
  // test also keeps the from index of 1 below within the list.
  if (args.empty()) return GiveNoValue(ctx);
  int n = EmitArgumentsFrom(ctx, args, 1);
  n += EmitValue(*args[0], ctx);
  n += ctx.writer->ActionPushString(method);
  n += ctx.writer->ActionCallMethod();
  return FinishBuiltin(ctx, n, true);
}

// ---------------------------------------------------------------------------
// Literals and constructors

int EmitArrayLiteral(CScriptCompileContext& ctx, const CScript& call, const CScriptNodeArray& elements) {
  CSwf& w = *ctx.writer;
  if (ctx.Version() >= 5) {
    // InitArray takes the count and then the elements from the top of the stack, so the reverse
    // push puts element 0 first in the array. An empty literal pushes just the count 0.
    int n = EmitArgumentsFrom(ctx, elements, 0);
    n += w.ActionInitArray();
    return FinishBuiltin(ctx, n, true);
  }
  // SWF 4 has no arrays: the elements joined by commas stand in, and the
  // compile is refused all the same.
  int n = 0;
  for (size_t i = 0; i < elements.size(); ++i) {
    // Builds one string from left to right: for a and b the stack goes from "a" to "a,", and the
    // add after the next value makes it "a,b". Exactly one string remains after each round.
    if (i > 0) n += w.ActionPushString(u",") + w.ActionStringAdd();
    n += EmitValue(*elements[i], ctx);
    if (i > 0) n += w.ActionStringAdd();
  }
  ReportBuiltinRefused(ctx, 8829, 8808, call);
  return FinishBuiltin(ctx, n, false);
}

int EmitObjectLiteral(CScriptCompileContext& ctx, const CScript& call, const CScriptNodeArray& pairs) {
  // The list is flat, with a key and its value in turn, so an odd length cannot be split into
  // pairs.
  if (pairs.size() % 2 != 0) return GiveNoValue(ctx);
  if (ctx.Version() < 5) {
    ReportBuiltinRefused(ctx, 8829, 8814, call);
    return GiveNoValue(ctx);
  }
  // All keys are checked before the first action is written, so that a bad key can return a count
  // of 0 with nothing half emitted.
  for (size_t i = 0; i < pairs.size(); i += 2) {
    if (!pairs[i]->IsIdentifier() && !pairs[i]->IsLiteral()) {
      ReportBuiltinExpecting(ctx, 8827, QuoteScriptText(pairs[i]->GetText(), kQuoteLimitTwo), call);
      return GiveNoValue(ctx);
    }
  }
  CSwf& w = *ctx.writer;
  int n = 0;
  // Walks the pairs from the last to the first, with i one past the current pair: four nodes give
  // i = 4 for nodes 2 and 3, then i = 2 for nodes 0 and 1. The condition i >= 2 ends the loop
  // before the unsigned index could wrap, and it also covers an empty literal.
  for (size_t i = pairs.size(); i >= 2; i -= 2) {
    CScript& key = *pairs[i - 2];
    CString keyText;
    // An identifier key stands for its own name and is not read as a variable, so a key x makes a
    // property "x" whatever a variable x holds. A literal key is turned into text at compile time.
    if (key.IsIdentifier()) {
      keyText = key.GetName();
    } else {
      CQJValue v;
      EvaluateConstant(key, v, &ctx);
      keyText = v.ToString();
    }
    n += w.ActionPushString(keyText);
    n += EmitValue(*pairs[i - 1], ctx);
  }
  // InitObject expects the number of properties, not of stack entries, hence half the list length.
  n += w.ActionPushInteger(LONG(pairs.size() / 2));
  n += w.ActionInitObject();
  return FinishBuiltin(ctx, n, true);
}

int EmitNewExpression(CScriptCompileContext& ctx, const CScript& call, const CScriptNodeArray& args) {
  if (args.empty()) {
    ReportBuiltinExpecting(ctx, 8841, CString(), call);
    return GiveNoValue(ctx);
  }
  if (ctx.Version() < 5) {
    ReportBuiltinRefused(ctx, 8829, 8813, call);
    return GiveNoValue(ctx);
  }
  CSwf& w = *ctx.writer;
  CScript& cls = *args[0];
  // args[0] is the class, so the constructor gets the arguments from index 1. They go on the stack
  // first, because NewObject and NewMethod take the name, and NewMethod also the object, from
  // above them.
  int n = EmitArgumentsFrom(ctx, args, 1);
  CString qualified;
  // The alias must resolve to a name with a nonempty package before its last dot. Otherwise the
  // class falls to the plain identifier branch below and is made under the name as written. This
  // case has to be tested first, since the next branch accepts such identifiers too.
  const bool imported = cls.IsIdentifier() && !cls.IsProperty() && w.FindImportAlias(cls.GetName(), qualified) &&
                        qualified.ReverseFind(u'.') > 0;
  if (imported) {
    // An imported class is made as a member of its package.
    const int dot = qualified.ReverseFind(u'.');
    // For "pkg.sub.Thing" the last dot is at index 7: the object pushed is pkg.sub and the member
    // name is "Thing".
    n += PushQualifiedNameValue(w, qualified.Left(dot));
    n += w.ActionPushString(qualified.Mid(dot + 1));
    n += w.ActionNewMethod();
  } else if (cls.IsIdentifier() && !cls.IsProperty()) {
    CString target, name(cls.GetName());
    n += w.ActionPushString(w.JoinTargetAndName(CString(), name));
    n += w.ActionNewObject();
  } else if (auto* dot = dynamic_cast<CScript_Dot*>(&cls)) {
    n += EmitValue(*dot->GetOperand(), ctx);
    n += w.ActionPushString(dot->GetRight()->GetName());
    n += w.ActionNewMethod();
  } else if (auto* sub = dynamic_cast<CScript_Subscript*>(&cls)) {
    n += EmitValue(*sub->GetOperand(), ctx);
    // The subscript is evaluated at run time and serves as the member name, where the dot form
    // above pushes a fixed string.
    n += EmitValue(*sub->GetRight(), ctx);
    n += w.ActionNewMethod();
  } else {
    // A class given as a value: constructed as a method without a name.
    n += EmitValue(cls, ctx);
    n += w.ActionPushUndefined();
    n += w.ActionNewMethod();
  }
  return FinishBuiltin(ctx, n, true);
}

// ---------------------------------------------------------------------------
// The object of a method call

namespace {

// The target path of a node the compiler can know: "/", "..", "_levelN", a
// quoted path, a clip name, or a chain of them joined with "/".
bool StaticPathOf(CScriptCompileContext& ctx, CScript& node, CString& out, int depth) {
  // Nesting beyond 64 levels counts as unknown rather than recursing further. The callers then
  // work the target out at run time, so only the short form is lost. On every false result out is
  // left untouched.
  if (depth > 64) return false;
  if (node.IsStringLiteral()) {
    CQJValue v;
    Evaluate(node, v, &ctx);
    out = v.ToString();
    return true;
  }
  if (node.IsProperty()) {
    const CString name = node.GetName();
    const int version = ctx.Version();
    if (ScriptNamesEqual(name, u"_root", version)) {
      out = u"/";
      return true;
    }
    if (ScriptNamesEqual(name, u"_parent", version)) {
      out = u"..";
      return true;
    }
    // Six characters are "_level" itself, so a length of 7 asks for at least one character after
    // it: "_level0" passes and a bare "_level" does not.
    if (name.GetLength() >= 7 && ScriptNamesEqual(name.Left(6), u"_level", version)) {
      out = name;
      return true;
    }
    return false;
  }
  if (node.IsVariable()) {
    const CString name = node.GetName();
    if (ScriptNamesEqual(name, u"this", ctx.Version())) {
      // An empty path stands for the current timeline. BeginBuiltinTarget relies on this to emit
      // no target change at all.
      out.Empty();
      return true;
    }
    // A variable is taken as a clip of that name, without looking at what it may hold at run time.
    out = name;
    return true;
  }
  if (auto* paren = dynamic_cast<CScript_Paren*>(&node)) return StaticPathOf(ctx, *paren->GetOperand(), out, depth + 1);
  if (auto* dot = dynamic_cast<CScript_Dot*>(&node)) {
    CString base;
    // The object is resolved before the member, so one unknown link makes the whole chain unknown.
    // In a._parent.b the parts are "a", ".." and "b". A member that is some other property, not a
    // clip name, also ends in false.
    if (!StaticPathOf(ctx, *dot->GetOperand(), base, depth + 1)) return false;
    const CScript& member = *dot->GetRight();
    CString part;
    if (ScriptNamesEqual(member.GetName(), u"_parent", ctx.Version())) {
      part = u"..";
    } else if (member.IsIdentifier() && !member.IsProperty()) {
      part = member.GetName();
    } else {
      return false;
    }
    out = JoinTargetPath(base, part, u"/");
    return true;
  }
  return false;
}

}  // namespace

// A path already given wins over the object. With neither, the result is an empty path and true.
// False is therefore possible only with a non-null object, which is why callers may dereference
// object after a false result.
bool GetStaticTargetPath(CScriptCompileContext& ctx, const CString& path, CScript* object, CString& out) {
  if (!path.IsEmpty() || !object) {
    out = path;
    return true;
  }
  return StaticPathOf(ctx, *object, out, 0);
}

int EmitTargetValue(CScriptCompileContext& ctx, const CString& path, CScript* object) {
  if (ctx.Version() < 5) return EmitTargetExpression(ctx, path, object);
  if (object && path.IsEmpty()) return EmitValue(*object, ctx);
  CSwf& w = *ctx.writer;
  if (path.IsEmpty()) return w.ActionPushString(u"this") + w.ActionGetVariable();
  // PushTargetObject gives no count here, so the number of actions is taken from the writer's
  // counter before and after.
  const LONG before = w.GetActionsBegun();
  w.PushTargetObject(path);
  return int(w.GetActionsBegun() - before);
}

namespace {

bool IsTimelineName(CScriptCompileContext& ctx, const CScript& object, const char16_t* name) {
  return (object.IsVariable() || object.IsProperty()) && ScriptNamesEqualInContext(object.GetName(), CString(name), &ctx);
}

}  // namespace

// Below SWF 5 an element is a variable or clip whose name contains the brackets. With a constant
// index, a[3] becomes the single string "a[3]"; with an index i that holds 2, the same form is put
// together at run time from "a[", "2" and "]". The flag variable matters only for _root and
// _parent at run time: with "score" as the element, _root gives "/:score" for a variable and
// "/score" for a clip.
int EmitSwf4ElementPath(CScriptCompileContext& ctx, const CScriptHandle& object, const CScriptHandle& element,
                        bool variable) {
  CSwf& w = *ctx.writer;
  const bool named = object->IsVariable() || object->IsProperty();
  const bool isThis = named && IsTimelineName(ctx, *object, u"this");
  const bool isRoot = named && IsTimelineName(ctx, *object, u"_root");
  const bool isParent = named && IsTimelineName(ctx, *object, u"_parent");
  if (named && !ctx.foldingDisabled && IsConstant(*element, &ctx)) {
    CQJValue value;
    EvaluateConstant(*element, value, &ctx);
    const CString text = value.ToString();
    return w.ActionPushString(isThis || isRoot || isParent ? text : object->GetName() + u"[" + text + u"]");
  }
  if (isThis) return EmitValue(*element, ctx);
  if (isRoot || isParent) {
    // A variable of the timeline is named after a colon; without one the
    // name is a clip's path.
    int n = w.ActionPushString(CString(isRoot ? u"/" : u"../") + (variable ? u":" : u""));
    n += EmitValue(*element, ctx);
    return n + w.ActionStringAdd();
  }
  int n = w.ActionPushString((named ? object->GetName() : CString()) + u"[");
  n += EmitValue(*element, ctx);
  n += w.ActionStringAdd();
  n += w.ActionPushString(u"]");
  return n + w.ActionStringAdd();
}


int EmitTargetExpression(CScriptCompileContext& ctx, const CString& path, CScript* object) {
  CSwf& w = *ctx.writer;
  CString known;
  // The path is pushed as one string whenever it can be known. Past this line object is not null,
  // so the branches below and the final EmitValue can use it.
  if (GetStaticTargetPath(ctx, path, object, known)) return w.ActionPushString(MakeRelativeTargetPath(known));
  if (ctx.Version() < 5) {
    // Below SWF 5 a clip is named by its path: an element or member access
    // builds the path text (its value would be the variable of that name),
    // and eval stands for its argument.
    if (auto* paren = dynamic_cast<CScript_Paren*>(object); paren && paren->IsComplete())
      return EmitTargetExpression(ctx, CString(), paren->GetOperand().GetPointer());
    if (auto* element = dynamic_cast<CScript_Subscript*>(object); element && element->IsComplete())
      return EmitSwf4ElementPath(ctx, element->GetOperand(), element->GetRight(), false);
    if (auto* dot = dynamic_cast<CScript_Dot*>(object); dot && dot->IsComplete()) {
      const CScript& member = *dot->GetRight();
      const bool parent = IsTimelineName(ctx, member, u"_parent");
      if (parent || (member.IsIdentifier() && !member.IsProperty())) {
        // The object's path is emitted by recursion and the member is added behind a slash: a[i].b
        // with i holding 2 gives "a[2]" and then "a[2]/b". The IsComplete tests come before the
        // operands are used.
        int n = EmitTargetExpression(ctx, CString(), dot->GetOperand().GetPointer());
        n += w.ActionPushString(u"/" + (parent ? CString(u"..") : member.GetName()));
        return n + w.ActionStringAdd();
      }
    }
    if (auto* call = dynamic_cast<CScript_UnaryOp*>(object); call && object->IsEvalCall() && call->IsComplete())
      return EmitValue(*call->GetOperand(), ctx);
  }
  return EmitValue(*object, ctx);
}

int EmitTargetProperty(CScriptCompileContext& ctx, const CString& path, CScript* object) {
  if (ctx.Version() >= 5) {
    if (object && path.IsEmpty()) return EmitValue(*object, ctx) + ctx.writer->ActionTargetPath();
    return ctx.writer->ActionPushString(MakeRelativeTargetPath(path));
  }
  int n = EmitTargetExpression(ctx, path, object);
  // The property index goes out as a float because the Push action of SWF 4 knows only strings and
  // floats; the integer form came with SWF 5.
  n += ctx.writer->ActionPushIntAsFloat(11);
  return n + ctx.writer->ActionGetProperty();
}

// Emits the switch to the target and tells through began how to undo it. The same value must be
// passed to EndBuiltinTarget once the actions for the target are written. The result counts
// actions; the SetTarget calls give none, so they are added as 1.
int BeginBuiltinTarget(CScriptCompileContext& ctx, const CString& path, CScript* object, BuiltinTarget& began) {
  CSwf& w = *ctx.writer;
  CString known;
  began = BuiltinTarget::kNone;
  const bool isStatic = GetStaticTargetPath(ctx, path, object, known);
  // The target is already the current timeline: began stays kNone, and EndBuiltinTarget then emits
  // nothing either.
  if (isStatic && known.IsEmpty()) return 0;
  if (w.IsTargetSet()) {
    // A SetTarget "" at the end would leave the rest of a tellTarget or
    // with body running on the movie's own timeline.
    began = BuiltinTarget::kNested;
    int n = BeginTargetBlock(ctx);
    if (isStatic) return n + w.BeginTellTarget(known);
    n += ctx.Version() < 5 ? EmitTargetExpression(ctx, CString(), object) : EmitValue(*object, ctx);
    w.ActionSetTarget2();
    return n + 1;
  }
  began = BuiltinTarget::kSet;
  if (isStatic) {
    w.ActionSetTarget(known);
    return 1;
  }
  int n = ctx.Version() < 5 ? EmitTargetExpression(ctx, CString(), object) : EmitValue(*object, ctx);
  w.ActionSetTarget2();
  return n + 1;
}

int EndBuiltinTarget(CScriptCompileContext& ctx, BuiltinTarget began) {
  if (began == BuiltinTarget::kNested) return EndTargetBlock(ctx);
  if (began == BuiltinTarget::kNone) return 0;
  // Going back to the movie's own timeline is correct only because kSet is chosen when no other
  // target was active at the start.
  ctx.writer->ActionSetTarget(CString());
  return 1;
}
