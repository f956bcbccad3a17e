// CConditionalAction: the base of the actions that open a block of
// statements (if, the loops, with, switch, tell target and the other
// conditions). The statements of the block are its children; an else or
// else-if child starts the next branch of the same block. It renders the
// whole block, braces included.
#pragma once

#include "model/action_obj.h"

class CConditionalAction : public CActionObj {
  DECLARE_SERIAL(CConditionalAction)
 public:
  static constexpr BYTE kSchema = 1;

  CConditionalAction() = default;
  explicit CConditionalAction(CDorvoObj* owner) : CActionObj(owner) {}

  void Serialize(CArchive& ar) override;
  // The action's own line, the opening brace, the children one level
  // deeper (else branches on the line of the closing brace) and the
  // closing text; no final line feed.
  CString GetIndentedScriptText(int level) const override;

 protected:
  // The stored form of a block whose one field is a text, stored from
  // version `firstVersion` on: the block part, the version byte, the text.
  // Answers the stored version when loading.
  BYTE SerializeBlockText(CArchive& ar, BYTE schema, CString& text, BYTE firstVersion);
};
