// Action code of expressions: the folding emission of every node, literals,
// variables, properties, member and element access with their references,
// the operators, assignments, calls and function literals.
#include <cmath>
#include <cstdint>
#include <typeinfo>

#include "model/util/target_paths.h"
#include "platform/resources.h"
#include "script/compiler/builtin_calls.h"
#include "script/compiler/compile_context.h"
#include "script/compiler/emit_support.h"
#include "script/compiler/node_kinds.h"
#include "script/compiler/node_operations.h"
#include "script/frontend/script_errors.h"
#include "script/frontend/script_names.h"
#include "script/frontend/script_nodes.h"
#include "swf/format/swf_writer.h"

// ---------------------------------------------------------------------------
// The base of every node

int EmitValue(CScript& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  if (ctx.mode != 0) return Emit(self, ctx);
  const bool wanted = ctx.valueWanted;
  ctx.valueWanted = true;
  int n = 0;
  if (!ctx.foldingDisabled && ctx.writer && IsConstant(self, &ctx)) {
    CQJValue value;
    EvaluateConstant(self, value, &ctx);
    n += PushScriptValue(*ctx.writer, value);
    ctx.valueCount = 1;
  } else {
    n += Emit(self, ctx);
  }
  n += BalanceStackToOne(ctx);
  ctx.valueWanted = wanted;
  return n;
}

int EmitDiscard(CScript& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  if (ctx.mode != 0) return Emit(self, ctx);
  const bool wanted = ctx.valueWanted;
  ctx.valueWanted = false;
  int n = 0;
  if (ctx.foldingDisabled || !IsConstant(self, &ctx)) {
    n += Emit(self, ctx);
    n += BalanceStackToZero(ctx);
  }
  ctx.valueWanted = wanted;
  return n;
}

int EmitAsWanted(CScript& self, CScriptCompileContext& ctx) {
  if (ctx.mode != 0) return Emit(self, ctx);
  return ctx.valueWanted ? EmitValue(self, ctx) : EmitDiscard(self, ctx);
}

int Emit_Node(CScript& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  if (ctx.mode == 0) ReportCannotCompileNode(ctx, self);
  return 0;
}

int EmitNot_Node(CScript& self, CScriptCompileContext& ctx) {
  if (ctx.mode != 0) return Emit(self, ctx);
  if (!ctx.valueWanted) return EmitDiscard(self, ctx);
  if (!ctx.foldingDisabled && IsConstant(self, &ctx)) {
    CQJValue value;
    EvaluateConstant(self, value, &ctx);
    ctx.valueCount = 1;
    return PushScriptValue(*ctx.writer, CQJValue(!value.ToBoolean()));
  }
  int n = EmitValue(self, ctx);
  n += ctx.writer->ActionNot();
  ctx.valueCount = 1;
  return n;
}

// A node that is no reference cannot be assigned, read as one or deleted.
int EmitStoreReference_Node(CScript& self, CScriptCompileContext& ctx) { return Emit(self, ctx); }
int EmitUpdateReference_Node(CScript& self, CScriptCompileContext& ctx) { return Emit(self, ctx); }
int EmitStore_Node(CScript& /*self*/, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  return 0;
}
int EmitLoad_Node(CScript& /*self*/, CScriptCompileContext& ctx) {
  ctx.valueCount = 1;
  return 0;
}
int EmitDeleteReference_Node(CScript& self, CScriptCompileContext& ctx) { return Emit(self, ctx); }
int EmitDelete_Node(CScript& /*self*/, CScriptCompileContext& ctx) {
  ctx.valueCount = 1;
  return 0;
}

void SetCurrentStatement(const CScript& self) { SetCompilerNodeText(self.GetLocationText(), self.GetText()); }

// ---------------------------------------------------------------------------
// Literals

int Emit_Literal(CScript_Literal& self, CScriptCompileContext& ctx) {
  if (ctx.mode != 0) return 0;
  CQJValue value;
  Evaluate(self, value, &ctx);
  ctx.valueCount = 1;
  return PushScriptValue(*ctx.writer, value);
}

// ---------------------------------------------------------------------------
// Variables: a name pushed, then GetVariable, SetVariable or Delete2

int Emit_Variable(CScript_Variable& self, CScriptCompileContext& ctx) {
  if (ctx.mode != 0) return 0;
  const bool isThis = IsReservedVariableName(self.m_name, u"this", &ctx);
  // Below SWF 5 there are no objects: this is the current timeline's path.
  if (ctx.Version() < 5 && isThis) {
    ctx.valueCount = 1;
    return ctx.writer->ActionPushString(CString()) + ctx.writer->ActionPushIntAsFloat(11) +
           ctx.writer->ActionGetProperty();
  }
  if (self.m_name.GetLength() > 0 && self.m_name[0] == u'$') {
    // The player version is a variable of the root movie only: every
    // timeline reads it there.
    if (IsReservedVariableName(self.m_name, u"$version", &ctx)) {
      ctx.valueCount = 1;
      return ctx.writer->ActionPushString(CString(u"/:$version")) + ctx.writer->ActionGetVariable();
    }
    // The compile-time names are their values even when nothing folds.
    if (IsReservedVariableName(self.m_name, u"$export", &ctx) || IsReservedVariableName(self.m_name, u"$internal", &ctx)) {
      CQJValue value;
      Evaluate(self, value, &ctx);
      ctx.valueCount = 1;
      return PushScriptValue(*ctx.writer, value);
    }
  }
  // Below SWF 7 THIS is this, but the player knows only the one spelling.
  if (isThis) {
    ctx.valueCount = 1;
    return ctx.writer->ActionPushString(CString(u"this")) + ctx.writer->ActionGetVariable();
  }
  // A class the script imports is read by its full name (a static call,
  // instanceof, a class passed as a value).
  CString qualified;
  if (ctx.writer->FindImportAlias(self.m_name, qualified) && qualified != self.m_name) {
    ctx.valueCount = 1;
    return PushQualifiedNameValue(*ctx.writer, qualified);
  }
  int n = ctx.writer->ActionPushString(self.m_name);
  return n + EmitLoad(self, ctx);
}

int EmitStoreReference_Variable(CScript_Variable& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 1;
  return ctx.mode == 0 ? ctx.writer->ActionPushString(self.m_name) : 0;
}

int EmitUpdateReference_Variable(CScript_Variable& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 2;
  if (ctx.mode != 0) return 0;
  // Below SWF 5 there is no duplicate: the name is pushed twice.
  return ctx.writer->ActionPushString(self.m_name) + ctx.writer->ActionPushString(self.m_name);
}

int EmitStore_Variable(CScript_Variable& /*self*/, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  return ctx.mode == 0 ? ctx.writer->ActionSetVariable() : 0;
}

int EmitLoad_Variable(CScript_Variable& /*self*/, CScriptCompileContext& ctx) {
  ctx.valueCount = 1;
  return ctx.mode == 0 ? ctx.writer->ActionGetVariable() : 0;
}

int EmitDeleteReference_Variable(CScript_Variable& self, CScriptCompileContext& ctx) {
  return EmitStoreReference(self, ctx);
}

int EmitDelete_Variable(CScript_Variable& /*self*/, CScriptCompileContext& ctx) {
  ctx.valueCount = 1;
  if (ctx.mode != 0) return 0;
  if (ctx.Version() >= 5) return ctx.writer->ActionDelete2();
  // No delete below SWF 5: the variable becomes undefined.
  return ctx.writer->ActionPushUndefined() + ctx.writer->ActionSetVariable() + ctx.writer->ActionPushBoolean(true);
}

// ---------------------------------------------------------------------------
// Movie-clip properties (_x, _alpha...) and the timeline names (_root,
// _parent, _levelN). Below SWF 5 they are read and written by number with
// GetProperty and SetProperty; from SWF 5 they are variables of the clip.

namespace {

bool PropertyNameIs(const CScriptCompileContext& ctx, const CString& name, const char16_t* what) {
  return ScriptNamesEqualInContext(name, CString(what), &ctx);
}

bool IsLevelName(const CScriptCompileContext& ctx, const CString& name) {
  return name.GetLength() >= 7 && PropertyNameIs(ctx, name.Left(6), u"_level");
}

// The refusals of property references: "a property" or "writable property".
int RefuseProperty(CScriptCompileContext& ctx, const CScript_Property& p, UINT expected) {
  RecordFirstScriptError(GetScriptErrorState().nodeText);
  ReportExpectingWithin(nullptr, LoadString(expected), QuoteScriptText(p.GetName(), kQuoteLimitTwo),
                        QuoteScriptText(p.GetText(), kQuoteLimitTwo));
  ctx.ok = false;
  ctx.valueCount = 0;
  return 0;
}

// A property usable by number in this version (0-18 below SWF 5).
bool CheckPropertyNumber(CScriptCompileContext& ctx, const CScript_Property& p) {
  const int n = p.GetPropertyIndex();
  if (n < 0 || (ctx.Version() < 5 && n > 18)) {
    RefuseProperty(ctx, p, 8824);
    return false;
  }
  return true;
}

// Numbered, then writable in the version, then (below SWF 5) 0-18.
bool CheckWritableProperty(CScriptCompileContext& ctx, const CScript_Property& p) {
  if (p.GetPropertyIndex() < 0) {
    RefuseProperty(ctx, p, 8824);
    return false;
  }
  if (!IsWritableClipProperty(p.GetPropertyIndex(), ctx.Version())) {
    RefuseProperty(ctx, p, 8613);
    return false;
  }
  return CheckPropertyNumber(ctx, p);
}

}  // namespace

int Emit_Property(CScript_Property& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  if (ctx.mode != 0) return 0;
  CSwf& w = *ctx.writer;
  const bool swf5 = ctx.Version() >= 5;
  const LONG before = w.GetActionsBegun();
  const bool xGlobal = PropertyNameIs(ctx, self.m_name, u"_xmouseglobal");
  if (xGlobal || PropertyNameIs(ctx, self.m_name, u"_ymouseglobal")) {
    // The mouse-follower clip stays under the mouse on the main timeline.
    if (w.NeedsMouseClip()) {
      w.ActionGetPropertyOfTarget(u"/_mse", xGlobal ? 0 : 1);
    } else {
      w.ActionGetPropertyOfTarget(u"/", xGlobal ? 20 : 21);
    }
  } else if (PropertyNameIs(ctx, self.m_name, u"_root")) {
    if (swf5) {
      w.GetVariableOrPath(u"_root");
    } else {
      w.PushTargetPathString(u"/");
    }
  } else if (PropertyNameIs(ctx, self.m_name, u"_parent")) {
    if (swf5) {
      w.GetVariableOrPath(u"_parent");
    } else {
      w.ActionGetPropertyOfTarget(u"..", 11);
    }
  } else if (IsLevelName(ctx, self.m_name)) {
    if (swf5) {
      w.GetVariableOrPath(self.m_name);
    } else {
      w.PushTargetPathString(self.m_name);
    }
  } else if (self.m_propertyIndex >= 0) {
    if (swf5) {
      w.GetVariableOrPath(self.m_name);
    } else {
      if (!CheckPropertyNumber(ctx, self)) return 0;
      w.ActionGetPropertyOfThis(self.m_propertyIndex);
    }
  } else if (swf5) {
    w.GetVariableOrPath(self.m_name);
  } else {
    w.GetVariableNamed(self.m_name);
  }
  ctx.valueCount = 1;
  return ActionsSince(w, before);
}

int EmitStoreReference_Property(CScript_Property& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  if (ctx.mode != 0) return 0;
  if (!CheckWritableProperty(ctx, self)) return 0;
  CSwf& w = *ctx.writer;
  const LONG before = w.GetActionsBegun();
  if (ctx.Version() >= 5) {
    w.PushNamePath(self.m_name);
    ctx.valueCount = 1;
  } else {
    w.PushPropertyTarget(CString(), self.m_propertyIndex);
    ctx.valueCount = w.IsRelayedProperty(self.m_propertyIndex) ? 1 : 2;
  }
  return ActionsSince(w, before);
}

int EmitUpdateReference_Property(CScript_Property& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  if (ctx.mode != 0) return 0;
  CSwf& w = *ctx.writer;
  int n = EmitStoreReference(self, ctx);
  if (!ctx.ok) return n;
  const int stored = ctx.valueCount;
  const LONG before = w.GetActionsBegun();
  if (ctx.Version() >= 5) {
    w.PushVariableName(self.m_name);
    ctx.valueCount = stored + 1;
  } else {
    w.PushPropertyOfTarget(CString(), self.m_propertyIndex);
    ctx.valueCount = stored + (w.IsRelayedProperty(self.m_propertyIndex) ? 1 : 2);
  }
  return n + ActionsSince(w, before);
}

int EmitStore_Property(CScript_Property& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  if (ctx.mode != 0 || !ctx.ok) return 0;
  CSwf& w = *ctx.writer;
  if (ctx.Version() >= 5) return w.ActionSetVariable();
  return w.ActionSetPropertyByIndex(CString(), self.m_propertyIndex);
}

int EmitLoad_Property(CScript_Property& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 1;
  if (ctx.mode != 0 || !ctx.ok) return 0;
  CSwf& w = *ctx.writer;
  if (ctx.Version() >= 5) return w.ActionGetVariable();
  return w.ActionGetPropertyByIndex(CString(), self.m_propertyIndex);
}

int EmitDeleteReference_Property(CScript_Property& self, CScriptCompileContext& ctx) {
  if (ctx.mode != 0) return 0;
  return RefuseProperty(ctx, self, 8824);
}

int EmitDelete_Property(CScript_Property& /*self*/, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  return 0;
}

// ---------------------------------------------------------------------------
// Member and element access: the object and the name, then GetMember,
// SetMember or Delete. The update reference keeps both in registers 1 and 0
// so that the object and the key are computed once.

namespace {

int EmitMemberName(CScriptCompileContext& ctx, const CScriptHandle& right, bool isDot) {
  if (isDot) return ctx.writer->ActionPushString(right->GetName());
  return EmitValue(*right, ctx);
}

// obj._x below SWF 5: the object's target path and the property number.
bool IsSwf4ClipProperty(const CScriptCompileContext& ctx, const CScriptHandle& right, bool isDot) {
  return isDot && ctx.Version() < 5 && right->IsProperty() &&
         static_cast<const CScript_Property&>(*right).GetPropertyIndex() >= 0;
}

// Below SWF 5 there are no objects: `a.b.c` is the variable "a/b:c" and
// `a[i]` the variable named "a[" + i + "]"; one path string, read and
// written with GetVariable and SetVariable.
bool IsSwf4PathVariable(const CScriptCompileContext& ctx, const CScriptHandle& right, bool isDot) {
  return ctx.Version() < 5 && (!isDot || !right->IsProperty() ||
                               static_cast<const CScript_Property&>(*right).GetPropertyIndex() < 0);
}

int EmitSwf4MemberPath(CScriptCompileContext& ctx, const CScriptHandle& object, const CScriptHandle& right) {
  CSwf& w = *ctx.writer;
  CString name = right->GetName();
  // A text object's scroll is its field's, whose variable is "text": the
  // player reads and sets it through "text.scroll" and "text.maxscroll".
  if (right->IsVariable() &&
      (name.CompareNoCase(CString(u"scroll")) == 0 || name.CompareNoCase(CString(u"maxscroll")) == 0))
    name = u"text." + name.MakeLower();
  CString known;
  if (GetStaticTargetPath(ctx, CString(), object.GetPointer(), known)) {
    const CString relative = MakeRelativeTargetPath(known);
    return w.ActionPushString(relative.IsEmpty() || relative == u"." ? name : relative + u":" + name);
  }
  int n = EmitTargetExpression(ctx, CString(), object.GetPointer());
  n += w.ActionPushString(u":" + name);
  return n + w.ActionStringAdd();
}

int EmitMemberReference(CScriptCompileContext& ctx, CScript& node, const CScriptHandle& object,
                        const CScriptHandle& right, bool isDot) {
  ctx.valueCount = 0;
  if (!node.IsComplete()) return 0;
  if (ctx.mode != 0) return EmitDiscard(*object, ctx) + EmitDiscard(*right, ctx);
  if (IsSwf4ClipProperty(ctx, right, isDot)) {
    const int index = static_cast<const CScript_Property&>(*right).GetPropertyIndex();
    // _quality, _xmouse and _ymouse have no number of an SWF 4 property.
    if (index > 18) return RefuseProperty(ctx, static_cast<const CScript_Property&>(*right), 8824);
    int n = EmitTargetExpression(ctx, CString(), object.GetPointer());
    n += ctx.writer->ActionPushIntAsFloat(index);
    ctx.valueCount = 2;
    return n;
  }
  if (IsSwf4PathVariable(ctx, right, isDot)) {
    int n = isDot ? EmitSwf4MemberPath(ctx, object, right) : EmitSwf4ElementPath(ctx, object, right, true);
    ctx.valueCount = 1;
    return n;
  }
  if (!RequireSwf5(ctx, node)) return 0;
  int n = EmitValue(*object, ctx);
  n += EmitMemberName(ctx, right, isDot);
  ctx.valueCount = 2;
  return n;
}

int EmitMemberUpdateReference(CScriptCompileContext& ctx, CScript& node, const CScriptHandle& object,
                              const CScriptHandle& right, bool isDot) {
  int n = EmitMemberReference(ctx, node, object, right, isDot);
  if (ctx.mode != 0 || !ctx.ok) return n;
  if (IsSwf4ClipProperty(ctx, right, isDot)) {
    n += EmitMemberReference(ctx, node, object, right, isDot);
    ctx.valueCount = 4;
    return n;
  }
  if (IsSwf4PathVariable(ctx, right, isDot)) {
    // No duplicate below SWF 5: the path is pushed twice.
    n += EmitMemberReference(ctx, node, object, right, isDot);
    ctx.valueCount = 2;
    return n;
  }
  CSwf& w = *ctx.writer;
  n += w.ActionStoreRegister(0) + w.ActionPop() + w.ActionStoreRegister(1);
  n += w.ActionPushRegister(0) + w.ActionPushRegister(1) + w.ActionPushRegister(0);
  ctx.valueCount = 4;
  return n;
}

// `s.length` read below SWF 5: no string has members there, so the length
// is the string action's, of the object's value.
bool IsSwf4StringLength(CScriptCompileContext& ctx, const CScriptHandle& right, bool isDot) {
  return isDot && ctx.Version() < 5 && right->IsVariable() &&
         ScriptNamesEqualInContext(right->GetName(), CString(u"length"), &ctx);
}

int EmitMemberValue(CScriptCompileContext& ctx, CScript& node, const CScriptHandle& object,
                    const CScriptHandle& right, bool isDot) {
  if (node.IsComplete() && ctx.mode == 0 && IsSwf4StringLength(ctx, right, isDot)) {
    int n = EmitValue(*object, ctx);
    n += ctx.writer->ActionMBStringLength();
    ctx.valueCount = 1;
    return n;
  }
  int n = EmitMemberReference(ctx, node, object, right, isDot);
  return n + EmitLoad(node, ctx);
}

}  // namespace

int Emit_Dot(CScript_Dot& self, CScriptCompileContext& ctx) {
  if (const int code = FoldKeyConstant(self); code >= 0) {
    ctx.valueCount = 0;
    if (ctx.mode != 0 || !ctx.ok) return 0;
    ctx.valueCount = 1;
    return ctx.writer->ActionPushInteger(code);
  }
  return EmitMemberValue(ctx, self, self.m_operand, self.m_right, true);
}

int Emit_Subscript(CScript_Subscript& self, CScriptCompileContext& ctx) {
  return EmitMemberValue(ctx, self, self.m_operand, self.m_right, false);
}

// The references of member access, by name (".") or by value ("[]").

int EmitStoreReference_MemberAccess(CScript_BinaryOp& self, CScriptCompileContext& ctx) {
  return EmitMemberReference(ctx, self, self.m_operand, self.m_right, self.IsDot());
}
int EmitUpdateReference_MemberAccess(CScript_BinaryOp& self, CScriptCompileContext& ctx) {
  return EmitMemberUpdateReference(ctx, self, self.m_operand, self.m_right, self.IsDot());
}
int EmitDeleteReference_MemberAccess(CScript_BinaryOp& self, CScriptCompileContext& ctx) {
  return EmitStoreReference(self, ctx);
}
int EmitStore_MemberAccess(CScript_BinaryOp& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  if (ctx.mode != 0 || !ctx.ok) return 0;
  if (IsSwf4ClipProperty(ctx, self.m_right, self.IsDot())) return ctx.writer->ActionSetProperty();
  if (IsSwf4PathVariable(ctx, self.m_right, self.IsDot())) return ctx.writer->ActionSetVariable();
  return ctx.writer->ActionSetMember();
}
int EmitLoad_MemberAccess(CScript_BinaryOp& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 1;
  if (ctx.mode != 0 || !ctx.ok) return 0;
  if (IsSwf4ClipProperty(ctx, self.m_right, self.IsDot())) return ctx.writer->ActionGetProperty();
  if (IsSwf4PathVariable(ctx, self.m_right, self.IsDot())) return ctx.writer->ActionGetVariable();
  return ctx.writer->ActionGetMember();
}
int EmitDelete_MemberAccess(CScript_BinaryOp& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 1;
  if (ctx.mode != 0 || !ctx.ok) return 0;
  if (IsSwf4PathVariable(ctx, self.m_right, self.IsDot())) {
    // No delete below SWF 5: the variable becomes undefined.
    return ctx.writer->ActionPushUndefined() + ctx.writer->ActionSetVariable() +
           ctx.writer->ActionPushBoolean(true);
  }
  return ctx.writer->ActionDelete();
}

// ---------------------------------------------------------------------------
// Parentheses pass everything to their operand.

int Emit_Paren(CScript_Paren& self, CScriptCompileContext& ctx) { return EmitAsWanted(*self.m_operand, ctx); }
int EmitStoreReference_Paren(CScript_Paren& self, CScriptCompileContext& ctx) {
  return EmitStoreReference(*self.m_operand, ctx);
}
int EmitUpdateReference_Paren(CScript_Paren& self, CScriptCompileContext& ctx) {
  return EmitUpdateReference(*self.m_operand, ctx);
}
int EmitStore_Paren(CScript_Paren& self, CScriptCompileContext& ctx) { return EmitStore(*self.m_operand, ctx); }
int EmitLoad_Paren(CScript_Paren& self, CScriptCompileContext& ctx) { return EmitLoad(*self.m_operand, ctx); }
int EmitDeleteReference_Paren(CScript_Paren& self, CScriptCompileContext& ctx) {
  return EmitDeleteReference(*self.m_operand, ctx);
}
int EmitDelete_Paren(CScript_Paren& self, CScriptCompileContext& ctx) { return EmitDelete(*self.m_operand, ctx); }

// ---------------------------------------------------------------------------
// eval(name) and variable(name): a variable whose name is computed.

int Emit_ComputedVariable(CScript_UnaryOp& self, CScriptCompileContext& ctx) {
  return EmitStoreReference(self, ctx) + EmitLoad(self, ctx);
}
int EmitStoreReference_ComputedVariable(CScript_UnaryOp& self, CScriptCompileContext& ctx) {
  int n = EmitValue(*self.m_operand, ctx);
  ctx.valueCount = 1;
  return n;
}
int EmitUpdateReference_ComputedVariable(CScript_UnaryOp& self, CScriptCompileContext& ctx) {
  int n = EmitStoreReference(self, ctx);
  if (ctx.mode == 0 && ctx.ok) {
    // No duplicate below SWF 5: the name is computed twice.
    n += ctx.Version() >= 5 ? ctx.writer->ActionPushDuplicate() : EmitStoreReference(self, ctx);
  }
  ctx.valueCount = 2;
  return n;
}
int EmitStore_ComputedVariable(CScript_UnaryOp& /*self*/, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  return ctx.mode == 0 && ctx.ok ? ctx.writer->ActionSetVariable() : 0;
}
int EmitLoad_ComputedVariable(CScript_UnaryOp& /*self*/, CScriptCompileContext& ctx) {
  ctx.valueCount = 1;
  return ctx.mode == 0 && ctx.ok ? ctx.writer->ActionGetVariable() : 0;
}
int EmitDeleteReference_ComputedVariable(CScript_UnaryOp& self, CScriptCompileContext& ctx) {
  return EmitStoreReference(self, ctx);
}
int EmitDelete_ComputedVariable(CScript_UnaryOp& /*self*/, CScriptCompileContext& ctx) {
  ctx.valueCount = 1;
  if (ctx.mode != 0 || !ctx.ok) return 0;
  if (ctx.Version() >= 5) return ctx.writer->ActionDelete2();
  // No delete below SWF 5: the variable becomes undefined.
  return ctx.writer->ActionPushUndefined() + ctx.writer->ActionSetVariable() +
         ctx.writer->ActionPushBoolean(true);
}

// ---------------------------------------------------------------------------
// Unary operators

namespace {

// The operand's value, then the operator's actions.
template <class F>
int EmitUnary(CScriptCompileContext& ctx, CScript_UnaryOp& node, F&& actions) {
  ctx.valueCount = 0;
  if (!node.IsComplete()) return 0;
  if (ctx.mode != 0) return EmitDiscard(*node.GetOperand(), ctx);
  int n = EmitValue(*node.GetOperand(), ctx);
  if (!ctx.ok) return n;
  n += actions(*ctx.writer);
  ctx.valueCount = 1;
  return n;
}

}  // namespace

int Emit_LogicalNOT(CScript_LogicalNOT& self, CScriptCompileContext& ctx) {
  return EmitUnary(ctx, self, [](CSwf& w) { return w.ActionNot(); });
}

// The negation of a negation is the operand's value as a condition.
int EmitNot_LogicalNOT(CScript_LogicalNOT& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  if (!self.IsComplete()) return 0;
  if (ctx.mode != 0 || !ctx.valueWanted) return EmitDiscard(self, ctx);
  int n = EmitValue(*self.m_operand, ctx);
  ctx.valueCount = 1;
  return n;
}

void ApplyUnary_LogicalNOT(CScript_LogicalNOT& /*self*/, CQJValue& out, const CQJValue& operand,
                           CScriptCompileContext*) {
  out = CQJValue(!operand.ToBoolean());
}

// Below SWF 5 there is no TypeOf: a value equal (as text) to itself plus 0
// is a number, one equal to its double negation a boolean, anything else a
// string (so an undefined value is a string).
int Emit_TypeOf(CScript_TypeOf& self, CScriptCompileContext& ctx) {
  if (ctx.mode != 0 || ctx.Version() >= 5 || !self.IsComplete())
    return EmitUnary(ctx, self, [](CSwf& w) { return w.ActionTypeOf(); });
  ctx.valueCount = 0;
  if (!ctx.valueWanted) return EmitDiscard(*self.m_operand, ctx);
  CSwf& w = *ctx.writer;
  const LONG before = w.GetActionsBegun();
  w.PushTempVariablePath(0);
  EmitValue(*self.m_operand, ctx);
  if (!ctx.ok) return int(w.GetActionsBegun() - before);
  w.ActionStoreRegister(0);
  w.ActionPushInteger(0);
  w.ActionAdd();
  w.ActionPushRegister(0);
  w.ActionStringEquals();
  LONG number = -1, boolean = -1, toEnd = -1, toLast = -1;
  w.ActionIf(number);
  w.ActionPushRegister(0);
  w.ActionNot();
  w.ActionNot();
  w.ActionPushRegister(0);
  w.ActionStringEquals();
  w.ActionIf(boolean);
  w.ActionPushString(u"string");
  w.ActionJump(toLast);
  w.PatchBranchHere(boolean);
  w.ActionPushString(u"boolean");
  w.PatchBranchHere(toLast);
  w.ActionJump(toEnd);
  w.PatchBranchHere(number);
  w.ActionPushString(u"number");
  w.PatchBranchHere(toEnd);
  ctx.valueCount = 1;
  return int(w.GetActionsBegun() - before);
}

int Emit_BitwiseNOT(CScript_BitwiseNOT& self, CScriptCompileContext& ctx) {
  if (ctx.mode == 0 && !RequireBitwiseOperators(ctx, self)) return 0;
  return EmitUnary(ctx, self, [](CSwf& w) { return w.ActionPushInteger(-1) + w.ActionBitXor(); });
}

CString GetStaticTypeName_BitwiseNOT(const CScript_BitwiseNOT& self, CScriptCompileContext* ctx) {
  return !self.m_operand.IsNull() && GetStaticTypeName(*self.m_operand, ctx) == u"uint" ? u"uint" : u"int";
}

void ApplyUnary_BitwiseNOT(CScript_BitwiseNOT& /*self*/, CQJValue& out, const CQJValue& operand,
                           CScriptCompileContext*) {
  out = CQJValue(int(~std::uint32_t(operand.ToIntegerActionInt())));
}

int Emit_Negative(CScript_Negative& self, CScriptCompileContext& ctx) {
  return EmitUnary(ctx, self, [](CSwf& w) { return w.ActionPushInteger(-1) + w.ActionMultiply(); });
}

CString GetStaticTypeName_Negative(const CScript_Negative& self, CScriptCompileContext* ctx) {
  const CString t = self.m_operand.IsNull() ? CString() : GetStaticTypeName(*self.m_operand, ctx);
  if (!IsNumericTypeName(t)) return u"Number";
  return t == u"uint" ? CString(u"int") : t;
}

void ApplyUnary_Negative(CScript_Negative& /*self*/, CQJValue& out, const CQJValue& operand, CScriptCompileContext*) {
  if (operand.GetKind() == CQJValue::kUnsigned) {
    const DWORD u = operand.ToUInt();
    out = u < 0x80000000u ? CQJValue(-int(u)) : CQJValue(-double(u));
  } else if (operand.IsInteger()) {
    const long long n = -static_cast<long long>(operand.ToInt());
    out = n < 0 ? CQJValue(int(n)) : CQJValue::FromUnsigned(DWORD(n));
  } else {
    out = CQJValue(-operand.ToNumber());
  }
}

int Emit_Positive(CScript_Positive& self, CScriptCompileContext& ctx) {
  const bool numeric = !self.m_operand.IsNull() && IsNumericTypeName(GetStaticTypeName(*self.m_operand, &ctx));
  return EmitUnary(ctx, self, [&](CSwf& w) {
    if (numeric) return 0;
    // No conversion action below SWF 5: adding 0 converts.
    return ctx.Version() >= 5 ? w.ActionToNumber() : w.ActionPushInteger(0) + w.ActionAdd();
  });
}

CString GetStaticTypeName_Positive(const CScript_Positive& self, CScriptCompileContext* ctx) {
  const CString t = self.m_operand.IsNull() ? CString() : GetStaticTypeName(*self.m_operand, ctx);
  return IsNumericTypeName(t) ? t : CString(u"Number");
}

void ApplyUnary_Positive(CScript_Positive& /*self*/, CQJValue& out, const CQJValue& operand, CScriptCompileContext*) {
  if (operand.GetKind() == CQJValue::kUnsigned) {
    out = operand;
  } else if (operand.IsInteger()) {
    const int n = operand.ToInt();
    out = n < 0 ? CQJValue(n) : CQJValue::FromUnsigned(DWORD(n));
  } else {
    out = CQJValue(operand.ToNumber());
  }
}

int Emit_Void(CScript_Void& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  if (!self.IsComplete()) return 0;
  int n = EmitDiscard(*self.m_operand, ctx);
  if (ctx.mode != 0) return n;
  n += ctx.writer->ActionPushUndefined();
  ctx.valueCount = 1;
  return n;
}

int Emit_Delete(CScript_Delete& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  if (!self.IsComplete()) return 0;
  int n = EmitDeleteReference(*self.m_operand, ctx);
  if (ctx.mode != 0 || !ctx.ok) return n;
  n += EmitDelete(*self.m_operand, ctx);
  ctx.valueCount = 1;
  return n;
}

// ---------------------------------------------------------------------------
// Increments and decrements: the update reference, the old value, the step,
// the store; a wanted value is kept in register 0.

namespace {

// The player's version is read from the root whatever a script stores: it
// takes no store under any spelling the movie's version maps to it (the
// parser, which knows no version, refuses only the exact one).
bool RefusesVersionStore(const CScript& target, CScriptCompileContext& ctx) {
  if (!target.IsVariable()) return false;
  const auto& variable = static_cast<const CScript_Variable&>(target);
  if (!IsReservedVariableName(variable.m_name, u"$version", &ctx)) return false;
  RecordFirstScriptError(GetScriptErrorState().nodeText);
  ReportExpecting(nullptr, LoadString(8828), QuoteScriptText(target.GetText(), kQuoteLimitTwo));
  ctx.ok = false;
  ctx.valueCount = 0;
  return true;
}

}  // namespace

int Emit_PrePostOp(CScript_PrePostOp& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  if (!self.IsComplete()) return 0;
  if (ctx.mode != 0) return EmitDiscard(*self.m_operand, ctx);
  if (RefusesVersionStore(*self.m_operand, ctx)) return 0;
  const EScriptKind kind = self.Kind();
  const bool increment = kind == EScriptKind::kPreIncrement || kind == EScriptKind::kPostIncrement;
  const bool prefix = kind == EScriptKind::kPreIncrement || kind == EScriptKind::kPreDecrement;
  const bool wanted = ctx.valueWanted;
  CSwf& w = *ctx.writer;
  if (wanted && ctx.Version() < 5) {
    // The store reference first; the old or new value goes through the
    // temporary variable that stands for register 0.
    int n = EmitStoreReference(*self.m_operand, ctx);
    w.PushTempVariablePath(0);
    n += EmitValue(*self.m_operand, ctx);
    if (!ctx.ok) return n;
    if (!prefix) {
      if (!IsNumericTypeName(GetStaticTypeName(*self.m_operand, &ctx))) n += w.ActionToNumber();
      n += w.ActionStoreRegister(0);
    }
    n += w.ActionPushInteger(1) + (increment ? w.ActionAdd() : w.ActionSubtract());
    if (prefix) n += w.ActionStoreRegister(0);
    n += EmitStore(*self.m_operand, ctx);
    n += w.ActionPushRegister(0);
    ctx.valueCount = 1;
    return n;
  }
  int n = EmitUpdateReference(*self.m_operand, ctx);
  n += EmitLoad(*self.m_operand, ctx);
  if (!ctx.ok) return n;
  if (wanted && !prefix) {
    // The old value kept is a number whatever the variable held.
    if (!IsNumericTypeName(GetStaticTypeName(*self.m_operand, &ctx))) n += w.ActionToNumber();
    n += w.ActionStoreRegister(0);
  }
  if (ctx.Version() >= 5) {
    n += increment ? w.ActionIncrement() : w.ActionDecrement();
  } else {
    n += w.ActionPushInteger(1) + (increment ? w.ActionAdd() : w.ActionSubtract());
  }
  if (wanted && prefix) n += w.ActionStoreRegister(0);
  n += EmitStore(*self.m_operand, ctx);
  ctx.valueCount = 0;
  if (wanted) {
    n += w.ActionPushRegister(0);
    ctx.valueCount = 1;
  }
  return n;
}

// ---------------------------------------------------------------------------
// Binary operators

namespace {

enum class BinaryKind {
  kAdd, kNumericAdd, kStringAdd, kSubtract, kMultiply, kDivide, kMod,
  kBitAnd, kBitOr, kBitXor, kShiftLeft, kShiftRight, kShiftRightUnsigned,
  kEq, kNe, kEqStrict, kNeStrict, kLt, kGt, kLe, kGe,
  kEqString, kNeString, kLtString, kGtString, kLeString, kGeString,
  kUnknown,
};

BinaryKind KindOf(const CScript* p) {
  if (const auto* add = dynamic_cast<const CScript_Add*>(p)) {
    return add->m_isNumericAdd ? BinaryKind::kNumericAdd : add->m_isStringAdd ? BinaryKind::kStringAdd : BinaryKind::kAdd;
  }
  if (const auto* add = dynamic_cast<const CScript_AddTo*>(p)) {
    return add->m_isNumericAdd ? BinaryKind::kNumericAdd : add->m_isStringAdd ? BinaryKind::kStringAdd : BinaryKind::kAdd;
  }
  struct Entry {
    const std::type_info& type;
    BinaryKind kind;
  };
  static const Entry kTable[] = {
      {typeid(CScript_Subtract), BinaryKind::kSubtract}, {typeid(CScript_SubtractFrom), BinaryKind::kSubtract},
      {typeid(CScript_Multiply), BinaryKind::kMultiply}, {typeid(CScript_MultiplyBy), BinaryKind::kMultiply},
      {typeid(CScript_Divide), BinaryKind::kDivide},     {typeid(CScript_DivideBy), BinaryKind::kDivide},
      {typeid(CScript_Mod), BinaryKind::kMod},           {typeid(CScript_ModBy), BinaryKind::kMod},
      {typeid(CScript_BitwiseAND), BinaryKind::kBitAnd}, {typeid(CScript_BitAndBy), BinaryKind::kBitAnd},
      {typeid(CScript_BitwiseOR), BinaryKind::kBitOr},   {typeid(CScript_BitOrBy), BinaryKind::kBitOr},
      {typeid(CScript_BitwiseXOR), BinaryKind::kBitXor}, {typeid(CScript_BitXorBy), BinaryKind::kBitXor},
      {typeid(CScript_BitwiseLShift), BinaryKind::kShiftLeft},
      {typeid(CScript_BitwiseLShiftBy), BinaryKind::kShiftLeft},
      {typeid(CScript_BitwiseRShift), BinaryKind::kShiftRight},
      {typeid(CScript_BitwiseRShiftBy), BinaryKind::kShiftRight},
      {typeid(CScript_BitwiseURShift), BinaryKind::kShiftRightUnsigned},
      {typeid(CScript_BitwiseURShiftBy), BinaryKind::kShiftRightUnsigned},
      {typeid(CScript_EQ), BinaryKind::kEq},             {typeid(CScript_NE), BinaryKind::kNe},
      {typeid(CScript_EQStrict), BinaryKind::kEqStrict}, {typeid(CScript_NEStrict), BinaryKind::kNeStrict},
      {typeid(CScript_LT), BinaryKind::kLt},             {typeid(CScript_GT), BinaryKind::kGt},
      {typeid(CScript_LE), BinaryKind::kLe},             {typeid(CScript_GE), BinaryKind::kGe},
      {typeid(CScript_EQString), BinaryKind::kEqString}, {typeid(CScript_NEString), BinaryKind::kNeString},
      {typeid(CScript_LTString), BinaryKind::kLtString}, {typeid(CScript_GTString), BinaryKind::kGtString},
      {typeid(CScript_LEString), BinaryKind::kLeString}, {typeid(CScript_GEString), BinaryKind::kGeString},
  };
  for (const Entry& e : kTable)
    if (typeid(*p) == e.type) return e.kind;
  return BinaryKind::kUnknown;
}

// Whether the operator's operands are written right first (the mirrored
// comparisons of players without Greater).
bool SwapsOperands(BinaryKind k, CScriptCompileContext& ctx, const CScript_Comparison* cmp) {
  switch (k) {
    case BinaryKind::kGt:
    case BinaryKind::kLe:
      return ctx.Version() < 6 || (cmp && UsesNumericCompare(*cmp, ctx));
    case BinaryKind::kGtString:
    case BinaryKind::kLeString:
      return ctx.Version() < 6;
    default:
      return false;
  }
}

bool IsBitwise(BinaryKind k) {
  switch (k) {
    case BinaryKind::kBitAnd:
    case BinaryKind::kBitOr:
    case BinaryKind::kBitXor:
    case BinaryKind::kShiftLeft:
    case BinaryKind::kShiftRight:
    case BinaryKind::kShiftRightUnsigned:
      return true;
    default:
      return false;
  }
}

// The comparison's action for the version, and whether a Not follows it
// (the complementary kinds, and every kind when negated).
int EmitComparisonActions(CScriptCompileContext& ctx, const CScript_Comparison& node, BinaryKind k, bool negated) {
  CSwf& w = *ctx.writer;
  const int v = ctx.Version();
  const bool useString = UsesStringCompare(node, ctx);
  const bool useNumeric = UsesNumericCompare(node, ctx);
  auto equality = [&] {
    if (useString) return w.ActionStringEquals();
    if (useNumeric) return w.ActionEquals();
    return v >= 5 ? w.ActionEquals2() : w.ActionEquals();
  };
  auto less = [&] {
    if (useString) return w.ActionStringLess();
    if (useNumeric) return w.ActionLess();
    return w.ActionLess2();
  };
  int n = 0;
  bool complement = false;
  switch (k) {
    case BinaryKind::kNe: complement = true; [[fallthrough]];
    case BinaryKind::kEq: n += equality(); break;
    case BinaryKind::kNeStrict: complement = true; [[fallthrough]];
    case BinaryKind::kEqStrict:
      if (v >= 6) {
        n += w.ActionStrictEquals();
      } else if (useString || useNumeric || v >= 5) {
        n += equality();
      } else {
        n += w.ActionStringEquals();
      }
      break;
    case BinaryKind::kNeString: complement = true; [[fallthrough]];
    case BinaryKind::kEqString: n += w.ActionStringEquals(); break;
    case BinaryKind::kGe: complement = true; [[fallthrough]];
    case BinaryKind::kLt: n += less(); break;
    case BinaryKind::kLe: complement = true; [[fallthrough]];
    case BinaryKind::kGt:
      if (SwapsOperands(k, ctx, &node)) {
        n += less();
      } else {
        n += useString ? w.ActionStringGreater() : w.ActionGreater();
      }
      break;
    case BinaryKind::kGeString: complement = true; [[fallthrough]];
    case BinaryKind::kLtString: n += w.ActionStringLess(); break;
    case BinaryKind::kLeString: complement = true; [[fallthrough]];
    case BinaryKind::kGtString:
      n += SwapsOperands(k, ctx, &node) ? w.ActionStringLess() : w.ActionStringGreater();
      break;
    default: break;
  }
  if (complement != negated) n += w.ActionNot();
  return n;
}

// The operator's actions once both operands are on the stack.
int EmitBinaryActions(CScriptCompileContext& ctx, const CScript& node, BinaryKind k) {
  CSwf& w = *ctx.writer;
  switch (k) {
    case BinaryKind::kAdd:
      if (ctx.Version() >= 5) return w.ActionAdd2();
      return GetStaticTypeName(node, &ctx) == u"String" ? w.ActionStringAdd() : w.ActionAdd();
    case BinaryKind::kNumericAdd: return w.ActionAdd();
    case BinaryKind::kStringAdd: return w.ActionStringAdd();
    case BinaryKind::kSubtract: return w.ActionSubtract();
    case BinaryKind::kMultiply: return w.ActionMultiply();
    case BinaryKind::kDivide: return w.ActionDivide();
    case BinaryKind::kMod: return w.ActionModulo();
    case BinaryKind::kBitAnd: return w.ActionBitAnd();
    case BinaryKind::kBitOr: return w.ActionBitOr();
    case BinaryKind::kBitXor: return w.ActionBitXor();
    case BinaryKind::kShiftLeft: return w.ActionBitLShift();
    case BinaryKind::kShiftRight: return w.ActionBitRShift();
    case BinaryKind::kShiftRightUnsigned: return w.ActionBitURShift();
    default: break;
  }
  if (const auto* cmp = dynamic_cast<const CScript_Comparison*>(&node))
    return EmitComparisonActions(ctx, *cmp, k, cmp->m_comparisonFlag);
  return 0;
}

// A numeric compile-time operand of an arithmetic shortcut.
bool NumericConstant(CScriptCompileContext& ctx, const CScriptHandle& operand, const CScriptHandle& other,
                     double& value) {
  if (!IsConstant(*operand, &ctx) || !IsNumericTypeName(GetStaticTypeName(*operand, &ctx)) ||
      !IsNumericTypeName(GetStaticTypeName(*other, &ctx)))
    return false;
  CQJValue v;
  EvaluateConstant(*operand, v, &ctx);
  value = v.ToNumber();
  return true;
}

bool EmptyStringConstant(CScriptCompileContext& ctx, const CScriptHandle& operand) {
  if (!IsConstant(*operand, &ctx) || GetStaticTypeName(*operand, &ctx) != u"String") return false;
  CQJValue v;
  EvaluateConstant(*operand, v, &ctx);
  return v.ToString().IsEmpty();
}

// The shortcuts of operations with an identity or absorbing constant
// operand. Answers true when it wrote the node.
bool EmitShortcut(CScriptCompileContext& ctx, CScript_BinaryOp& node, BinaryKind k, int& n) {
  CSwf& w = *ctx.writer;
  const CScriptHandle left = node.GetOperand(), right = node.GetRight();
  auto only = [&](const CScriptHandle& h, int step) {
    n += EmitValue(*h, ctx);
    if (step > 0) n += ctx.Version() >= 5 ? w.ActionIncrement() : w.ActionPushInteger(1) + w.ActionAdd();
    if (step < 0) n += ctx.Version() >= 5 ? w.ActionDecrement() : w.ActionPushInteger(1) + w.ActionSubtract();
    ctx.valueCount = 1;
    return true;
  };
  auto zero = [&] {
    n += w.ActionPushInteger(0);
    ctx.valueCount = 1;
    return true;
  };
  double c = 0;
  switch (k) {
    case BinaryKind::kAdd:
      if (GetStaticTypeName(node, &ctx) == u"String") {
        const bool alone = ctx.Version() < 5;
        if (EmptyStringConstant(ctx, left) && (alone || GetStaticTypeName(*right, &ctx) == u"String"))
          return only(right, 0);
        if (EmptyStringConstant(ctx, right) && (alone || GetStaticTypeName(*left, &ctx) == u"String"))
          return only(left, 0);
        return false;
      }
      if (NumericConstant(ctx, left, right, c)) {
        if (c == 0 || c == 1 || c == -1) return only(right, int(c));
        return false;
      }
      if (NumericConstant(ctx, right, left, c) && (c == 0 || c == 1 || c == -1)) return only(left, int(c));
      return false;
    case BinaryKind::kSubtract:
      if (NumericConstant(ctx, right, left, c) && (c == 0 || c == 1 || c == -1)) return only(left, -int(c));
      return false;
    // A constant 0 absorbs nothing here: 0 * x is NaN for an infinite or
    // NaN x, 0 / x for a zero or NaN x.
    case BinaryKind::kMultiply:
      if (NumericConstant(ctx, left, right, c)) return c == 1 && only(right, 0);
      return NumericConstant(ctx, right, left, c) && c == 1 && only(left, 0);
    case BinaryKind::kDivide:
      return NumericConstant(ctx, right, left, c) && c == 1 && only(left, 0);
    // A bitwise operation makes an integer of its other operand, so 0 is
    // no identity; it makes 0 of x & 0 and 0 << x, when x has no effects
    // to keep.
    case BinaryKind::kBitAnd:
    case BinaryKind::kBitOr:
    case BinaryKind::kBitXor:
    case BinaryKind::kShiftLeft:
    case BinaryKind::kShiftRight:
    case BinaryKind::kShiftRightUnsigned: {
      const bool shift = k == BinaryKind::kShiftLeft || k == BinaryKind::kShiftRight ||
                         k == BinaryKind::kShiftRightUnsigned;
      if (NumericConstant(ctx, left, right, c))
        return c == 0 && (k == BinaryKind::kBitAnd || shift) && IsSideEffectFree(*right) && zero();
      return k == BinaryKind::kBitAnd && NumericConstant(ctx, right, left, c) && c == 0 &&
             IsSideEffectFree(*left) && zero();
    }
    default:
      return false;
  }
}

// a % b below SWF 5: a - int(a / b) * b, with the operands that are not
// constant kept in the variables "_n" and "_d".
int EmitSwf4Modulo(CScriptCompileContext& ctx, CScript_BinaryOp& node) {
  CSwf& w = *ctx.writer;
  const LONG before = w.GetActionsBegun();
  const CScriptHandle a = node.GetOperand(), b = node.GetRight();
  const bool aConstant = IsConstant(*a, &ctx), bConstant = IsConstant(*b, &ctx);
  if (!aConstant) {
    w.PushNamePath(u"_n");
    EmitValue(*a, ctx);
  }
  if (!bConstant) {
    w.PushNamePath(u"_d");
    EmitValue(*b, ctx);
    w.ActionSetVariable();
  }
  auto left = [&](bool first) {
    if (aConstant) {
      EmitValue(*a, ctx);
    } else {
      if (first) w.ActionSetVariable();
      w.GetVariableNamed(u"_n");
    }
  };
  auto right = [&] {
    if (bConstant) {
      EmitValue(*b, ctx);
    } else {
      w.GetVariableNamed(u"_d");
    }
  };
  left(true);
  right();
  left(false);
  right();
  w.ActionDivide();
  w.ActionToInteger();
  w.ActionMultiply();
  w.ActionSubtract();
  ctx.valueCount = 1;
  return int(w.GetActionsBegun() - before);
}

// target %= value below SWF 5: the target's value in "_n", a computed value
// in "_d", n - d * int(n / d) stored; a wanted value reads the target again.
int EmitSwf4ModuloAssignment(CScriptCompileContext& ctx, CScript& target, CScript& value, bool wanted) {
  CSwf& w = *ctx.writer;
  const LONG before = w.GetActionsBegun();
  const bool constant = IsConstant(value, &ctx);
  EmitStoreReference(target, ctx);
  w.PushNamePath(u"_n");
  EmitValue(target, ctx);
  w.ActionSetVariable();
  if (!constant) {
    w.PushNamePath(u"_d");
    EmitValue(value, ctx);
    w.ActionSetVariable();
  }
  auto divisor = [&] {
    if (constant) {
      EmitValue(value, ctx);
    } else {
      w.GetVariableNamed(u"_d");
    }
  };
  w.GetVariableNamed(u"_n");
  divisor();
  w.GetVariableNamed(u"_n");
  divisor();
  w.ActionDivide();
  w.ActionToInteger();
  w.ActionMultiply();
  w.ActionSubtract();
  if (!ctx.ok) return int(w.GetActionsBegun() - before);
  EmitStore(target, ctx);
  ctx.valueCount = 0;
  if (wanted) EmitValue(target, ctx);
  return int(w.GetActionsBegun() - before);
}

// Values of the arithmetic kinds: integral results as int values.
CQJValue NumberResult(double x) {
  if (x == x && x >= -2147483648.0 && x <= 2147483647.0 && double(int(x)) == x) return CQJValue(int(x));
  return CQJValue(x);
}

int CompareCodeUnits(const CString& a, const CString& b) {
  const std::u16string_view x = a.view(), y = b.view();
  return x.compare(y);
}

// -1, 0 or 1 for less, equal and greater; 2 when unordered (NaN).
int Order(const CQJValue& a, const CQJValue& b) {
  if (a.IsString() && b.IsString()) {
    const int c = CompareCodeUnits(a.ToString(), b.ToString());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  if (a.GetKind() == CQJValue::kUnsigned && b.GetKind() == CQJValue::kUnsigned) {
    const DWORD x = a.ToUInt(), y = b.ToUInt();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (a.GetKind() == CQJValue::kInt && b.GetKind() == CQJValue::kInt) {
    const int x = a.ToInt(), y = b.ToInt();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  const double x = a.ToNumber(), y = b.ToNumber();
  if (x < y) return -1;
  if (x > y) return 1;
  if (x == y) return 0;
  return 2;
}


}  // namespace

void ApplyBinary_Arithmetic(CScript_Arithmetic& self, CQJValue& out, const CQJValue& givenLeft,
                            const CQJValue& givenRight, CScriptCompileContext* ctx) {
  const int version = ctx ? ctx->Version() : 0;
  // Below SWF 5 undefined and null are written as empty texts, which the
  // player reads as 0: a folded constant reads them so as well.
  const bool emptyTexts = version > 0 && version < 5;
  auto written = [emptyTexts](const CQJValue& v) {
    return emptyTexts && (v.IsUndefined() || v.IsNull()) ? CQJValue(u"") : v;
  };
  const CQJValue left = written(givenLeft), right = written(givenRight);
  const BinaryKind k = KindOf(&self);
  const int a = left.ToIntegerActionInt(), b = right.ToIntegerActionInt();
  // Below SWF 5 the player answers a division or modulo by zero with the
  // text "#ERROR#"; a folded constant must say the same.
  if ((k == BinaryKind::kDivide || k == BinaryKind::kMod) && version > 0 && version < 5 && right.ToNumber() == 0) {
    out = CQJValue(u"#ERROR#");
    return;
  }
  switch (k) {
    case BinaryKind::kSubtract: out = NumberResult(left.ToNumber() - right.ToNumber()); return;
    case BinaryKind::kMultiply: out = NumberResult(left.ToNumber() * right.ToNumber()); return;
    case BinaryKind::kDivide: out = NumberResult(left.ToNumber() / right.ToNumber()); return;
    case BinaryKind::kMod: out = NumberResult(std::fmod(left.ToNumber(), right.ToNumber())); return;
    case BinaryKind::kBitAnd: out = CQJValue(a & b); return;
    case BinaryKind::kBitOr: out = CQJValue(a | b); return;
    case BinaryKind::kBitXor: out = CQJValue(a ^ b); return;
    case BinaryKind::kShiftLeft: out = CQJValue(int(std::uint32_t(a) << (b & 31))); return;
    case BinaryKind::kShiftRight: out = CQJValue(a >> (b & 31)); return;
    case BinaryKind::kShiftRightUnsigned: out = CQJValue(int(std::uint32_t(a) >> (b & 31))); return;
    default: break;
  }
  ApplyBinary_BinaryOp(self, out, left, right, ctx);
}

void ApplyBinary_Comparison(CScript_Comparison& self, CQJValue& out, const CQJValue& left, const CQJValue& right,
                            CScriptCompileContext*) {
  const BinaryKind k = KindOf(&self);
  bool result = false;
  const int order = Order(left, right);
  // From SWF 5 a player's order test with NaN has no answer: undefined, and
  // its negation (the Not of >=, <= and of a negated test) is true.
  const bool ordering = k == BinaryKind::kLt || k == BinaryKind::kGt || k == BinaryKind::kLe || k == BinaryKind::kGe;
  if (ordering && order == 2 && CQJValue::PlayerRules() >= 5) {
    const bool complement = k == BinaryKind::kLe || k == BinaryKind::kGe;
    out = complement != self.m_comparisonFlag ? CQJValue(true) : CQJValue();
    return;
  }
  const int text = CompareCodeUnits(left.ToString(), right.ToString());
  switch (k) {
    case BinaryKind::kEq: result = left.LooseEquals(right); break;
    case BinaryKind::kNe: result = !left.LooseEquals(right); break;
    case BinaryKind::kEqStrict: result = ScriptStrictEquals(left, right); break;
    case BinaryKind::kNeStrict: result = !ScriptStrictEquals(left, right); break;
    case BinaryKind::kLt: result = order == -1; break;
    case BinaryKind::kGe: result = order == 1 || order == 0; break;
    case BinaryKind::kGt: result = order == 1; break;
    case BinaryKind::kLe: result = order == -1 || order == 0; break;
    case BinaryKind::kEqString: result = text == 0; break;
    case BinaryKind::kNeString: result = text != 0; break;
    case BinaryKind::kLtString: result = text < 0; break;
    case BinaryKind::kGeString: result = text >= 0; break;
    case BinaryKind::kGtString: result = text > 0; break;
    case BinaryKind::kLeString: result = text <= 0; break;
    default: break;
  }
  // The complementary relation when negated: NaN makes both orderings false.
  if (self.m_comparisonFlag) {
    switch (k) {
      case BinaryKind::kLt: result = order == 1 || order == 0; break;
      case BinaryKind::kGe: result = order == -1; break;
      case BinaryKind::kGt: result = order == -1 || order == 0; break;
      case BinaryKind::kLe: result = order == 1; break;
      default: result = !result; break;
    }
  }
  out = CQJValue(result);
}

bool UsesStringCompare(const CScript_Comparison& self, CScriptCompileContext& ctx) {
  switch (KindOf(&self)) {
    case BinaryKind::kEqString:
    case BinaryKind::kNeString:
    case BinaryKind::kLtString:
    case BinaryKind::kGtString:
    case BinaryKind::kLeString:
    case BinaryKind::kGeString:
      return true;
    default:
      break;
  }
  if (!ctx.writer || ctx.Version() >= 5 || !self.IsComplete()) return false;
  const CString l = GetStaticTypeName(*self.m_operand, &ctx), r = GetStaticTypeName(*self.m_right, &ctx);
  return (l == u"String" && !IsNumericTypeName(r)) || (r == u"String" && !IsNumericTypeName(l));
}

bool UsesNumericCompare(const CScript_Comparison& self, CScriptCompileContext& ctx) {
  if (self.IsComplete() && ctx.writer && ctx.Version() < 5) return !UsesStringCompare(self, ctx);
  return false;
}

int EmitNot_Comparison(CScript_Comparison& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  self.m_comparisonFlag = !self.m_comparisonFlag;
  const int n = EmitValue(self, ctx);
  self.m_comparisonFlag = !self.m_comparisonFlag;
  return n;
}

int Emit_Arithmetic(CScript_Arithmetic& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  if (!self.IsComplete()) return 0;
  if (ctx.mode != 0) return EmitDiscard(*self.m_operand, ctx) + EmitDiscard(*self.m_right, ctx);
  const BinaryKind k = KindOf(&self);
  if (k == BinaryKind::kUnknown) return Emit_Node(self, ctx);
  const auto* comparison = dynamic_cast<const CScript_Comparison*>(&self);
  if (!ctx.valueWanted && !comparison) return EmitDiscard(*self.m_operand, ctx) + EmitDiscard(*self.m_right, ctx);
  if (IsBitwise(k) && !RequireBitwiseOperators(ctx, self)) return 0;
  if (k == BinaryKind::kMod && ctx.Version() < 5) return EmitSwf4Modulo(ctx, self);
  int n = 0;
  if (!comparison && EmitShortcut(ctx, self, k, n)) return n;
  // A comparison with undefined reads its other operand knowing that it may
  // be undefined: the debug resolver stays out of it.
  const bool quiet = comparison && ctx.valueWanted &&
                     (self.m_operand->IsUndefinedLiteral() || self.m_right->IsUndefinedLiteral());
  if (quiet) ctx.writer->IncrementStackDepth();
  if (SwapsOperands(k, ctx, comparison)) {
    n += EmitValue(*self.m_right, ctx);
    n += EmitValue(*self.m_operand, ctx);
  } else {
    n += EmitValue(*self.m_operand, ctx);
    n += EmitValue(*self.m_right, ctx);
  }
  if (quiet) ctx.writer->DecrementStackDepth();
  if (!ctx.ok) return n;
  n += EmitBinaryActions(ctx, self, k);
  ctx.valueCount = 1;
  return n;
}

// a && b: a; when it is false it is the value, else b is.
// a || b: a; when it is true it is the value, else b is.
namespace {

int EmitShortCircuit(CScriptCompileContext& ctx, CScript_BinaryOp& node, bool isAnd) {
  ctx.valueCount = 0;
  if (!node.IsComplete()) return 0;
  if (ctx.mode != 0) return EmitDiscard(*node.GetOperand(), ctx) + EmitDiscard(*node.GetRight(), ctx);
  CSwf& w = *ctx.writer;
  int n = EmitValue(*node.GetOperand(), ctx);
  if (ctx.Version() < 5) {
    // No duplicate action: the result is a boolean when the left operand
    // decides. a && b: left, If L1, false, Jump L2, L1: right, L2.
    // a || b: left, If L1, right, Jump L2, L1: true, L2.
    LONG taken = -1, over = -1;
    n += w.ActionIf(taken);
    if (isAnd) {
      n += w.ActionPushBoolean(false);
    } else {
      n += EmitValue(*node.GetRight(), ctx);
    }
    n += w.ActionJump(over);
    n += w.PatchBranchHere(taken);
    if (isAnd) {
      n += EmitValue(*node.GetRight(), ctx);
    } else {
      n += w.ActionPushBoolean(true);
    }
    n += w.PatchBranchHere(over);
    ctx.valueCount = 1;
    return n;
  }
  n += w.ActionPushDuplicate();
  if (isAnd) n += w.ActionNot();
  LONG skip = -1;
  n += w.ActionIf(skip);
  n += w.ActionPop();
  n += EmitValue(*node.GetRight(), ctx);
  n += w.PatchBranchHere(skip);
  ctx.valueCount = 1;
  return n;
}

}  // namespace

int Emit_LogicalAND(CScript_LogicalAND& self, CScriptCompileContext& ctx) { return EmitShortCircuit(ctx, self, true); }
int Emit_LogicalOR(CScript_LogicalOR& self, CScriptCompileContext& ctx) { return EmitShortCircuit(ctx, self, false); }

int Emit_Comma(CScript_Comma& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  if (!self.IsComplete()) return 0;
  int n = EmitDiscard(*self.m_operand, ctx);
  n += EmitAsWanted(*self.m_right, ctx);
  return n;
}

int Emit_Conditional(CScript_Conditional& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  if (!self.IsComplete()) return 0;
  if (ctx.mode != 0) {
    const KeptScanFlags kept(ctx);
    return EmitDiscard(*self.m_operand, ctx) + EmitDiscard(*self.m_right, ctx) + EmitDiscard(*self.m_third, ctx);
  }
  CSwf& w = *ctx.writer;
  const bool wanted = ctx.valueWanted;
  ctx.valueWanted = true;
  int n = EmitNot(*self.m_operand, ctx);
  n += BalanceStackToOne(ctx);
  ctx.valueWanted = wanted;
  LONG toElse = -1, toEnd = -1;
  n += w.ActionIf(toElse);
  n += EmitAsWanted(*self.m_right, ctx);
  n += w.ActionJump(toEnd);
  n += w.PatchBranchHere(toElse);
  n += EmitAsWanted(*self.m_third, ctx);
  n += w.PatchBranchHere(toEnd);
  ctx.valueCount = ctx.valueWanted ? 1 : 0;
  return n;
}

// ---------------------------------------------------------------------------
// Assignments

namespace {

// A plain assignment that gives a declared name a value of another type is
// refused, though its code is still written.
bool AssignsAnotherType(CScriptCompileContext& ctx, CScript_Assign& self) {
  if (ctx.nameTexts.empty() || !self.m_operand->IsIdentifier()) return false;
  const CString name = self.m_operand->GetName();
  if (name.IsEmpty()) return false;
  const auto declared = ctx.nameTexts.find(name);
  if (declared == ctx.nameTexts.end() || declared->second.IsEmpty()) return false;
  if (IsOfType(*self.m_right, &ctx, declared->second)) return false;
  ReportTypeMismatch(ctx, declared->second, *self.m_right, self);
  return true;
}

// The store of an assignment's value, kept in register 0 when wanted (below
// SWF 5 the temporary variable whose path lies under the value).
int StoreAssignedValue(CScriptCompileContext& ctx, CScript& target, bool wanted) {
  CSwf& w = *ctx.writer;
  int n = wanted ? w.ActionStoreRegister(0) : 0;
  n += EmitStore(target, ctx);
  ctx.valueCount = 0;
  if (wanted) {
    n += w.ActionPushRegister(0);
    ctx.valueCount = 1;
  }
  return n;
}

// target += 1 or -= 1 written as the increment or decrement of the target.
int EmitStepAssignment(CScriptCompileContext& ctx, CScript& target, bool increment, bool wanted) {
  CSwf& w = *ctx.writer;
  int n = 0;
  if (ctx.Version() < 5) {
    n += EmitStoreReference(target, ctx);
    if (wanted) w.PushTempVariablePath(0);
    n += EmitValue(target, ctx);
    if (!ctx.ok) return n;
    n += w.ActionPushInteger(1) + (increment ? w.ActionAdd() : w.ActionSubtract());
  } else {
    n += EmitUpdateReference(target, ctx);
    n += EmitLoad(target, ctx);
    if (!ctx.ok) return n;
    n += increment ? w.ActionIncrement() : w.ActionDecrement();
  }
  return n + StoreAssignedValue(ctx, target, wanted);
}

// A compound assignment that leaves its target as it is: the target's
// value when wanted, else nothing.
int EmitTargetValueOnly(CScriptCompileContext& ctx, CScript& target, bool wanted) {
  ctx.valueCount = 0;
  return wanted ? EmitValue(target, ctx) : 0;
}

// The compound assignments with a constant that keeps the target or steps
// it by one. Answers true when it wrote the node.
bool EmitCompoundShortcut(CScriptCompileContext& ctx, CScript_Assign& self, BinaryKind k, bool wanted, int& n) {
  const CScriptHandle target = self.m_operand, value = self.m_right;
  if (!IsConstant(*value, &ctx)) return false;
  const CString valueType = GetStaticTypeName(*value, &ctx);
  const bool numericValue = IsNumericTypeName(valueType);
  const bool numericTarget = IsNumericTypeName(GetStaticTypeName(*target, &ctx));
  // Only the numbers 0, 1 and -1 and the empty string matter: others are
  // not evaluated.
  CQJValue v;
  EvaluateConstant(*value, v, &ctx);
  const double c = numericValue ? v.ToNumber() : 0;
  switch (k) {
    case BinaryKind::kAdd:
      if (valueType == u"String") {
        // s += "" leaves a string as it is; on any other value it makes one.
        if (v.ToString().IsEmpty() && GetStaticTypeName(*target, &ctx) == u"String")
          return n += EmitTargetValueOnly(ctx, *target, wanted), true;
        return false;
      }
      if (!numericValue || !numericTarget) return false;
      if (c == 0) return n += EmitTargetValueOnly(ctx, *target, wanted), true;
      if (c == 1 || c == -1) return n += EmitStepAssignment(ctx, *target, c == 1, wanted), true;
      return false;
    case BinaryKind::kSubtract:
      if (!numericValue) return false;
      if (c == 0 && numericTarget) return n += EmitTargetValueOnly(ctx, *target, wanted), true;
      // Subtracting makes a number of any target, as the decrement does.
      if (c == 1 || c == -1) return n += EmitStepAssignment(ctx, *target, c == -1, wanted), true;
      return false;
    // A factor of 0 is no shortcut: it leaves NaN for an infinite or NaN
    // target.
    case BinaryKind::kMultiply:
    case BinaryKind::kDivide:
      if (numericValue && numericTarget && c == 1) return n += EmitTargetValueOnly(ctx, *target, wanted), true;
      return false;
    default:
      return false;
  }
}

}  // namespace

int Emit_Assign(CScript_Assign& self, CScriptCompileContext& ctx) {
  ctx.valueCount = 0;
  if (!self.IsComplete()) return 0;
  if (ctx.mode != 0) return EmitDiscard(*self.m_operand, ctx) + EmitDiscard(*self.m_right, ctx);
  if (!IsWritable(*self.m_operand) && !self.m_operand->IsEvalCall()) {
    ReportCannotCompileNode(ctx, self);
    return 0;
  }
  if (RefusesVersionStore(*self.m_operand, ctx)) return 0;
  const bool wanted = ctx.valueWanted;
  // The value of an assignment is kept in register 0 (below SWF 5 the
  // temporary variable that stands for it).
  CSwf& w = *ctx.writer;
  const bool swf4 = ctx.Version() < 5;
  int n = 0;
  if (typeid(self) == typeid(CScript_Assign)) {
    const bool mismatch = AssignsAnotherType(ctx, self);
    n += EmitStoreReference(*self.m_operand, ctx);
    if (wanted) w.PushTempVariablePath(0);
    n += EmitValue(*self.m_right, ctx);
    if (ctx.ok) n += StoreAssignedValue(ctx, *self.m_operand, wanted);
    if (mismatch) {
      ctx.ok = false;
      ctx.valueCount = 0;
    }
    return n;
  }
  const BinaryKind k = KindOf(&self);
  if (k == BinaryKind::kUnknown) return Emit_Node(self, ctx);
  if (IsBitwise(k) && !RequireBitwiseOperators(ctx, self)) return 0;
  if (k == BinaryKind::kMod && swf4) return EmitSwf4ModuloAssignment(ctx, *self.m_operand, *self.m_right, wanted);
  if (EmitCompoundShortcut(ctx, self, k, wanted, n)) return n;
  if (swf4 && wanted) {
    // The temporary's path goes below the old value.
    n += EmitStoreReference(*self.m_operand, ctx);
    w.PushTempVariablePath(0);
    n += EmitValue(*self.m_operand, ctx);
  } else {
    n += EmitUpdateReference(*self.m_operand, ctx);
    n += EmitLoad(*self.m_operand, ctx);
  }
  n += EmitValue(*self.m_right, ctx);
  if (!ctx.ok) return n;
  n += EmitBinaryActions(ctx, self, k);
  if (!ctx.ok) return n;
  return n + StoreAssignedValue(ctx, *self.m_operand, wanted);
}
