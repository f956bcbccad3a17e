// Target blocks, imports and the target path of a node, shared by the
// statements and calls that run code against another timeline.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"
#include "script/compiler/node_operations.h"
#include "script/frontend/script_node.h"

class CScript;
class CScript_PackageAndClass;
class CScriptCompileContext;

// The static path text of a node used as a target ("_level0", "a/b", "/"),
// empty when the target is only known at run time.
CString GetTargetPathText(const CScript& node, CScriptCompileContext& ctx);
// A tell-target block: the state saved before it, and its deferred end.
int BeginTargetBlock(CScriptCompileContext& ctx);
int EndTargetBlock(CScriptCompileContext& ctx);
// break and continue inside a target block (a tellTarget body, a with body
// below SWF 5) that is inside a loop: the open call (before the block)
// answers whether the block needs exits; the close call (after the block's
// end) writes them: the target reset, then the jump on to the loop.
bool OpenTargetBlockExits(CScriptCompileContext& ctx);
int CloseTargetBlockExits(CScriptCompileContext& ctx);
// Makes the node the current target (a level path by its path, else the
// target value and SetTarget2).
int EmitSetTarget(CScript& target, CScriptCompileContext& ctx);
// The target of a path or, without a usable path, of the node.
int EmitSetTargetFor(CScriptCompileContext& ctx, const CString& path, CScript* target);

// "package.Class" of an import node (the class alone without a package).
CString QualifiedImportName(const CScript_PackageAndClass& node);
// Appends an import node for the qualified name ("a.b.C" or "a.b.*")
// unless the list holds one of that name; an empty name adds nothing.
void AddImportByName(CScriptNodeArray& list, const CString& name);
// The imports the script of the compiled object's symbol declares (its
// import statements and classes), as import nodes.
CScriptNodeArray SymbolImportNodes(CScriptCompileContext& ctx);

// What the import statements of a statement list opened: a With block per
// package imported with ".*", and the short class names registered.
struct SScriptImports {
  std::vector<LONG> withSizes;
  int classCount = 0;
};
int EmitImports(CScriptCompileContext& ctx, const CScriptNodeArray& statements, SScriptImports& imports);
int EndImports(CScriptCompileContext& ctx, const SScriptImports& imports);
