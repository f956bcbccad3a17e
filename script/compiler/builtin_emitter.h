// A small writer of the built-in families' inline code: the action
// sequence writer with the call's arguments.
#pragma once

#include "script/compiler/compile_context.h"
#include "script/compiler/node_operations.h"
#include "script/frontend/script_node.h"
#include "swf/format/swf_action_sequence.h"

struct BuiltinEmitter : SActionSequence {
  CScriptCompileContext& ctx;

  explicit BuiltinEmitter(CScriptCompileContext& c) : SActionSequence{*c.writer}, ctx(c) {}

  void Value(CScript& node) { n += EmitValue(node, ctx); }
  void Value(const CScriptHandle& node) { n += EmitValue(*node, ctx); }
};
