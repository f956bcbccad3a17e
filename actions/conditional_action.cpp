/*
 * Renders a block action as indented script and stores it. The children form one flat list, so an
 * else child switches branch without nesting, and the statements after it belong to that new
 * branch.
 */
#include "actions/conditional_action.h"

#include "platform/archive.h"

IMPLEMENT_SERIAL(CConditionalAction, CActionObj, VERSIONABLE_SCHEMA | 1)

void CConditionalAction::Serialize(CArchive& ar) { SerializeWithoutFields(ar, kSchema); }

BYTE CConditionalAction::SerializeBlockText(CArchive& ar, BYTE schema, CString& text, BYTE firstVersion) {
  CConditionalAction::Serialize(ar);
  return SerializeSchemaAndText(ar, schema, text, firstVersion);
}

namespace {

bool EndsWithBrace(const CString& text) { return !text.IsEmpty() && text[text.GetLength() - 1] == u'{'; }

}  // namespace

CString CConditionalAction::GetIndentedScriptText(int level) const {
  const CString indent = MakeActionIndent(level);
  CString text = CActionObj::GetIndentedScriptText(level);
  if (!EndsWithBrace(text)) text += CString(u"\n") + indent + u"{";
  const CDorvoObjList& children = GetChildren();
  for (POSITION p = children.GetHeadPosition(); p;) {
    const auto* child = dynamic_cast<const CActionObj*>(children.GetNext(p));
    if (!child) continue;
    text += u'\n';
    if (child->IsElse()) {
      // The indent and the closing brace are already on this line, so the child gets level 0; the
      // siblings after it are again rendered at level + 1.
      text += indent + u"} " + child->GetIndentedScriptText(0);
      if (!EndsWithBrace(text)) text += CString(u"\n") + indent + u"{";
    } else {
      text += child->GetIndentedScriptText(level + 1);
    }
  }
  text += CString(u"\n") + indent + GetBlockCloseText();
  text.Remove(u'\r');
  return text;
}
