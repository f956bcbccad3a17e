// Helpers the node emitters share: the compiler's reports and version checks.
#pragma once

class CScript;
class CScriptCompileContext;

// "Cannot compile %1" with the node's text; the run fails.
void ReportCannotCompileNode(CScriptCompileContext& ctx, const CScript& node);
// The construct needs a newer SWF version than the movie's; the run fails.
// Answers 0 (the actions written).
int ReportUnsupportedForVersion(CScriptCompileContext& ctx, const CScript& node);
// True from SWF 5; below, reports the node and fails the run.
bool RequireSwf5(CScriptCompileContext& ctx, const CScript& node);

// "Expecting <expected> but found <found> within <the node's text>": the
// node is a construct the target version cannot express (`expectedId` names
// what was expected, `foundId` what the node is). The run fails.
int ReportExpectingWithinNode(CScriptCompileContext& ctx, const CScript& node, unsigned expectedId,
                              unsigned foundId);
// A statement whose syntax needs a newer SWF version (`foundId` 8816 or
// 8820): "Expecting a statement but found syntax only supported in ...".
int ReportStatementNeedsVersion(CScriptCompileContext& ctx, const CScript& node, unsigned foundId);
