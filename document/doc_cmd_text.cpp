// Text commands of the movie document: bold, italic, the paragraph
// justification (one command per value for horizontal and one for vertical
// text) and the text flow, on every selected text; the kind, the font
// rendering, the margins and the auto height of the text being edited.
#include "document/doc_command_table.h"
#include "document/doc_obj.h"

namespace doccmd::text {

namespace {

// By justification value 0-5: left (top), centre, right (bottom), full,
// full for all lines, full but for the text's last line.
constexpr UINT kHorizontalJustify[6] = {33448, 33452, 33450, 33454, 33455, 33456};
constexpr UINT kVerticalJustify[6] = {33449, 33453, 33451, 33457, 33458, 33459};
// By flow 0-3: left to right, top to bottom right to left, right to left,
// top to bottom left to right.
constexpr UINT kFlows[4] = {33434, 33437, 33435, 33436};

CDocObj::SelectionAttribute AttributeOf(UINT id) {
  if (id == kBold) return CDocObj::kAttrBold;
  if (id == kItalic) return CDocObj::kAttrItalic;
  if (id >= kTextFlowFirst && id <= kTextFlowLast) return CDocObj::kAttrTextFlow;
  return CDocObj::kAttrJustify;
}

}  // namespace

int JustifyOf(UINT id) {
  for (int v = 0; v < 6; ++v)
    if (kHorizontalJustify[v] == id || kVerticalJustify[v] == id) return v;
  return -1;
}

UINT JustifyCommand(int justify, bool vertical) {
  if (justify < 0 || justify > 5) return 0;
  return vertical ? kVerticalJustify[justify] : kHorizontalJustify[justify];
}

int TextFlowOf(UINT id) {
  for (int v = 0; v < 4; ++v)
    if (kFlows[v] == id) return v;
  return -1;
}

UINT TextFlowCommand(int flow) { return flow >= 0 && flow <= 3 ? kFlows[flow] : 0; }

bool CanSet(CDocObj& root, UINT id) {
  return rules::SelectionInside(root) && !root.GetAttributeCandidates(AttributeOf(id)).empty();
}

// Bold and Italic turn the style on unless the first selected text has it.
bool Set(CDocObj& root, UINT id) {
  const CDocObj::SelectionAttribute which = AttributeOf(id);
  int value = 0;
  switch (which) {
    case CDocObj::kAttrBold:
    case CDocObj::kAttrItalic: value = root.GetSelectionAttribute(which) == 1 ? 0 : 1; break;
    case CDocObj::kAttrTextFlow: value = TextFlowOf(id); break;
    default: value = JustifyOf(id); break;
  }
  return root.SetSelectionAttribute(which, value);
}

int Check(CDocObj& root, UINT id) {
  const CDocObj::SelectionAttribute which = AttributeOf(id);
  const int now = root.GetSelectionAttribute(which);
  switch (which) {
    case CDocObj::kAttrBold:
    case CDocObj::kAttrItalic: return now == 1 ? 1 : 0;
    case CDocObj::kAttrTextFlow: return now == TextFlowOf(id) ? 1 : 0;
    default: return now == JustifyOf(id) ? 1 : 0;
  }
}

namespace {

struct SKindCommand {
  UINT id;
  CDocObj::TextSetting setting;
  int value;  // for the switches: -1, the value is the opposite of now
};

constexpr SKindCommand kKindCommands[] = {
    {kTextStatic, CDocObj::kTextKind, 0},
    {kTextDynamic, CDocObj::kTextKind, 1},
    {kTextInput, CDocObj::kTextKind, 2},
    {kTextVector, CDocObj::kTextRendering, 0},
    {kTextVectorAligned, CDocObj::kTextRendering, 1},
    {kTextPixelSharp, CDocObj::kTextRendering, 2},
    {kTextPixelSmooth, CDocObj::kTextRendering, 3},
    {kTextFlashType, CDocObj::kTextRendering, 4},
    {kTextFlashTypeAligned, CDocObj::kTextRendering, 5},
    {kTextDeviceFont, CDocObj::kTextRendering, 6},
    {kTextMargins, CDocObj::kTextMargins, -1},
    {kTextAutoHeight, CDocObj::kTextAutoHeight, -1},
};

const SKindCommand* KindCommand(UINT id) {
  for (const SKindCommand& c : kKindCommands)
    if (c.id == id) return &c;
  return nullptr;
}

int ValueOf(CDocObj& root, const SKindCommand& c) {
  return c.value >= 0 ? c.value : root.GetTextSetting(c.setting) == 1 ? 0 : 1;
}

}  // namespace

bool CanSetKind(CDocObj& root, UINT id) {
  const SKindCommand* c = KindCommand(id);
  return c && root.CanSetTextSetting(c->setting, ValueOf(root, *c));
}

bool SetKind(CDocObj& root, UINT id) {
  const SKindCommand* c = KindCommand(id);
  return c && root.SetTextSetting(c->setting, ValueOf(root, *c));
}

int KindCheck(CDocObj& root, UINT id) {
  const SKindCommand* c = KindCommand(id);
  if (!c) return -1;
  const int now = root.GetTextSetting(c->setting);
  if (now == -1) return 0;
  return c->value >= 0 ? (now == c->value ? 1 : 0) : now;
}

}  // namespace doccmd::text
