// The built-in library of the compiler: what the call node, the dispatchers
// of global functions and methods and the function families (Math, strings,
// characters, conversions, Key, Array, URLs, proximity, scenes) share.
// Internal to script/compiler.
//
// Conventions of every routine here: it runs in compile mode 0 only; it sets
// the context's value count (1 when its code leaves a value, else 0, and 0
// in any case once the run has failed) and answers the action records it
// wrote. A form that gives no value writes nothing and fails the run.
#pragma once

#include <initializer_list>

#include "platform/cstring.h"
#include "platform/types.h"
#include "script/compiler/node_operations.h"
#include "script/frontend/script_node.h"

class CQJValue;
class CScriptCompileContext;
class CSwf;

// ---- names -------------------------------------------------------------
// Names compare without case below SWF 7 and exactly from SWF 7 (and without
// a writer).
bool BuiltinNameIs(const CScriptCompileContext& ctx, const CString& name, const char16_t* builtin);
bool BuiltinNameIn(const CScriptCompileContext& ctx, const CString& name,
                   std::initializer_list<const char16_t*> builtins);

// ---- argument diagnostics ("Expecting %1 but found %2 within %3") --------
// Each records the statement as the error context, reports (the first error
// of a run wins) and fails the run; compilation goes on.
void ReportArgumentCount(CScriptCompileContext& ctx, const CString& name, int expected, int actual,
                         const CScript& call);
void ReportArgumentCountRange(CScriptCompileContext& ctx, const CString& name, int lowest, int highest, int actual,
                              const CScript& call);
void ReportArgumentNotNumber(CScriptCompileContext& ctx, const CString& name, int position, const CScript& argument,
                             const CScript& call);
void ReportArgumentNotString(CScriptCompileContext& ctx, const CString& name, int position, const CScript& argument,
                             const CScript& call);
// The expecting diagnostic with the expected item's string id and a found
// text (script text is quoted by the caller).
void ReportBuiltinExpecting(CScriptCompileContext& ctx, UINT expectedId, const CString& found, const CScript& call);
// The same with the found item a string id as well.
void ReportBuiltinRefused(CScriptCompileContext& ctx, UINT expectedId, UINT foundId, const CScript& call);
// A count outside [lowest, highest]: the count diagnostic (the expected count
// when the range is one number). Answers whether the count fits.
bool CheckArgumentCount(CScriptCompileContext& ctx, const CString& name, int lowest, int highest, int actual,
                        const CScript& call);

// ---- value bookkeeping -----------------------------------------------------
// Sets the value count (1 when `value` and the run has not failed) and
// answers `n`.
int FinishBuiltin(CScriptCompileContext& ctx, int n, bool value);
// A form that gives no value: nothing written, the run fails.
int GiveNoValue(CScriptCompileContext& ctx);
// The constant number of a node, when it is constant.
bool ConstantNumberOf(CScriptCompileContext& ctx, CScript& node, double& out);
bool ConstantStringOf(CScriptCompileContext& ctx, CScript& node, CString& out);

// ---- call emission from SWF 5 ---------------------------------------------
// Arguments last first, the count, the name as the writer normalises a
// called name, CallFunction; one value.
int EmitGlobalFunctionCall(CScriptCompileContext& ctx, const CString& name, const CScriptNodeArray& args);
// Arguments last first, the count, the object, the method name, CallMethod.
int EmitMethodCall(CScriptCompileContext& ctx, CScript& object, const CString& method, const CScriptNodeArray& args);
// The method called on the first argument with the others.
int EmitMethodCallOnFirstArgument(CScriptCompileContext& ctx, const CString& method, const CScriptNodeArray& args);

// ---- literals and constructors ----------------------------------------------
int EmitArrayLiteral(CScriptCompileContext& ctx, const CScript& call, const CScriptNodeArray& elements);
int EmitObjectLiteral(CScriptCompileContext& ctx, const CScript& call, const CScriptNodeArray& pairs);
int EmitNewExpression(CScriptCompileContext& ctx, const CScript& call, const CScriptNodeArray& args);

// ---- targets: the object of a method call ------------------------------------
// The object is a static path text (when not empty) or a node. A path the
// compiler can know: a quoted path, _root, _parent, _levelN, a clip name or
// a dotted chain of them.
bool GetStaticTargetPath(CScriptCompileContext& ctx, const CString& path, CScript* object, CString& out);
// The object as a value (from SWF 5 its value; below, its target path).
int EmitTargetValue(CScriptCompileContext& ctx, const CString& path, CScript* object);
// The object as a target path string (below SWF 5).
int EmitTargetExpression(CScriptCompileContext& ctx, const CString& path, CScript* object);
// Below SWF 5 the name `object[element]` stands for: the element's text on
// a timeline (this, _root, _parent), else "object[element]"; as a
// `variable` of _root or _parent the name follows a colon ("/:" + element),
// else it is a clip's path ("/" + element).
int EmitSwf4ElementPath(CScriptCompileContext& ctx, const CScriptHandle& object, const CScriptHandle& element,
                        bool variable);
// The object's "_target" path (below SWF 5: the path's property 11).
int EmitTargetProperty(CScriptCompileContext& ctx, const CString& path, CScript* object);
// Makes the object the current timeline around `body` (SetTarget ... SetTarget "").
// The current timeline needs no SetTarget; inside a target block the object
// becomes a nested target, and the block's own target comes back after it.
enum class BuiltinTarget { kNone, kSet, kNested };
int BeginBuiltinTarget(CScriptCompileContext& ctx, const CString& path, CScript* object, BuiltinTarget& began);
int EndBuiltinTarget(CScriptCompileContext& ctx, BuiltinTarget began);

template <class F>
int EmitWithTargetCurrent(CScriptCompileContext& ctx, const CString& path, CScript* object, F&& body) {
  BuiltinTarget began = BuiltinTarget::kNone;
  int n = BeginBuiltinTarget(ctx, path, object, began);
  n += body();
  return n + EndBuiltinTarget(ctx, began);
}

// ---- families ------------------------------------------------------------------
bool IsMathFunctionName(const CScriptCompileContext& ctx, const CString& name);
void CheckMathArguments(CScriptCompileContext& ctx, const CScript& call, const CString& name,
                        const CScriptNodeArray& args);
int EmitMathFunction(CScriptCompileContext& ctx, const CString& name, const CScriptNodeArray& args);
// Math methods that have no bare function form ("number": the value as a
// number), checked and written as a Math method call.
bool IsMathOnlyFunctionName(const CScriptCompileContext& ctx, const CString& name);
int EmitMathOnlyFunction(CScriptCompileContext& ctx, const CScript& call, const CString& name,
                         const CScriptNodeArray& args);

bool IsCharFunctionName(const CScriptCompileContext& ctx, const CString& name);
void CheckCharFunctionArguments(CScriptCompileContext& ctx, const CScript& call, const CString& name,
                                const CScriptNodeArray& args);
int EmitCharFunction(CScriptCompileContext& ctx, const CString& name, const CScriptNodeArray& args);

bool IsStringFunctionName(const CScriptCompileContext& ctx, const CString& name);
bool IsStringMethodName(const CScriptCompileContext& ctx, const CString& name);
void CheckStringFunctionArguments(CScriptCompileContext& ctx, const CScript& call, const CString& name,
                                  const CScriptNodeArray& args);
int EmitStringFunction(CScriptCompileContext& ctx, const CScript& call, const CString& name,
                       const CScriptNodeArray& args);
int EmitStringMethod(CScriptCompileContext& ctx, const CScript& call, CScript& text, const CString& name,
                     const CScriptNodeArray& args);

bool IsConversionName(const CScriptCompileContext& ctx, const CString& name);
bool IsParseName(const CScriptCompileContext& ctx, const CString& name);
void CheckConversionArguments(CScriptCompileContext& ctx, const CScript& call, const CString& name,
                              const CScriptNodeArray& args);
int EmitConversionFunction(CScriptCompileContext& ctx, const CScript& call, const CString& name,
                           const CScriptNodeArray& args);
void CheckParseArguments(CScriptCompileContext& ctx, const CScript& call, const CString& name,
                         const CScriptNodeArray& args);
int EmitParseFunction(CScriptCompileContext& ctx, const CString& name, const CScriptNodeArray& args);

// GET/POST code of a method argument: 0 none or "", 1 "GET", 2 "POST", -1
// anything else (also a value known only at run time).
int GetURLMethodCode(CScript* method, CScriptCompileContext& ctx);
// The same, reporting -1 for the argument ("GET", "POST").
bool GetCheckedURLMethodCode(CScriptCompileContext& ctx, const CScript& call, CScript* method, int& code);
int EmitKeyMethod(CScriptCompileContext& ctx, const CScript& call, CScript& object, const CString& name,
                  const CScriptNodeArray& args);
bool IsArrayMethodName(const CScriptCompileContext& ctx, const CString& name);
int EmitArrayMethod(CScriptCompileContext& ctx, const CScript& call, CScript& object, const CString& name,
                    const CScriptNodeArray& args);
// A and B are targets (null A: the current timeline); X and Y distances.
int EmitProximityTest(CScriptCompileContext& ctx, CScript* first, CScript* second, CScript* distanceX,
                      CScript* distanceY, bool box);
// A jump to (or wait for) a frame of a named scene; leaves no value.
int EmitSceneFrameJump(CScriptCompileContext& ctx, const CScript& call, const CString& scene, CScript& frame,
                       bool play, bool frameLoaded, int skip);

// URL, loading and printing functions; false when the name is none of them.
bool IsUrlFunctionName(const CScriptCompileContext& ctx, const CString& name);
int EmitUrlFunction(CScriptCompileContext& ctx, const CScript& call, const CString& name,
                    const CScriptNodeArray& args);
// Pushes "_level" and the level (a literal joined at compile time).
int EmitLevelString(CScriptCompileContext& ctx, CScript& level);
// The URL argument, wrapped in unescape() from SWF 5 in a final export.
int EmitUnescapedUrl(CScriptCompileContext& ctx, CScript& url);
// The arguments last first, the URL (the first) unescaped, then their count.
int EmitUrlArguments(CScriptCompileContext& ctx, const CScriptNodeArray& args);
// The print URL of a bounding option (none: ""); false after reporting a
// bad option.
bool MakePrintUrl(CScriptCompileContext& ctx, const CScript& call, bool asBitmap, CScript* option, CString& url);

// ---- dispatchers -----------------------------------------------------------------
int EmitBuiltinFunctionCall(CScriptCompileContext& ctx, const CScript& call, const CString& name,
                            const CScriptNodeArray& args);
int EmitBuiltinCallInTarget(CScriptCompileContext& ctx, const CScript& call, const CString& path, CScript* target,
                            const CString& name, const CScriptNodeArray& args);
int EmitBuiltinMethodCall(CScriptCompileContext& ctx, const CScript& call, const CString& path, CScript* object,
                          const CString& name, const CScriptNodeArray& args);
// The call of a function named by a value, below SWF 5: the arguments into
// "/:_0" ..., then the frame "_:" + name of `timeline`.
int EmitSwf4FrameCall(CScriptCompileContext& ctx, const CScriptNodeArray& args, CScript* calledValue,
                      const CString& frameName, const CString& path, CScript* object);

// ---- compile-time values of the pure built-ins --------------------------------------
// Whether `name` is one of the built-ins whose value follows from constant
// arguments alone.
bool IsPureBuiltinName(const CScriptCompileContext* ctx, const CString& name);
// The value of a pure built-in for the arguments (with `self` the object of
// a method form, or null); false when it cannot be computed.
bool EvaluatePureBuiltin(const CScriptCompileContext* ctx, const CString& name, const CQJValue* self,
                         const std::vector<CQJValue>& args, CQJValue& out);
