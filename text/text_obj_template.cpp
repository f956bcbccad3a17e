// The text tool's template: the empty text of a document whose options,
// box and format every new text takes, and which takes them in turn from
// the text the user edited last.
#include <algorithm>

#include "model/doc_root.h"
#include "text/text_obj.h"

namespace {
const CTextObj* g_typingStyleText = nullptr;
}  // namespace

void CTextObj::SetTypingStyleText(const CTextObj* text) { g_typingStyleText = text; }
const CTextObj* CTextObj::GetTypingStyleText() { return g_typingStyleText; }

void CTextObj::TakeTypingStyle(const CTextObj& templ, int from, int to) {
  from = std::clamp(from, 0, text.GetLength());
  to = std::clamp(to, from, text.GetLength());
  if (from == to || templ.fontRuns.empty()) return;
  SetFontStyleInRange(from, to, templ.fontRuns[0]);
  if (!templ.colorRuns.empty()) SetColorInRange(from, to, templ.colorRuns[0].color);
  if (!templ.kernRuns.empty()) SetKernStyleInRange(from, to, templ.kernRuns[0]);
  InvalidateLayout();
}

bool CTextObj::IsTextTemplate() const {
  IDocRoot* root = GetDocRootInterface();
  return root && root->FindTextTemplate() == this;
}

void CTextObj::TakeSettingsFrom(const CTextObj& source) {
  if (&source == this) return;
  // The format at the source's caret (its first character without one).
  const int length = source.text.GetLength();
  int at = source.caretPos < 0 ? 0 : source.caretPos + source.caretAtLineEnd;
  at = std::clamp(at, 0, std::max(0, length - 1));
  const CFontStyle font = source.GetFontRunAt(at);
  const CColorStyle colour = source.GetColorRunAt(at);
  int first = 0, last = 0;
  source.GetParagraphRange(at, at, first, last);
  const size_t paragraph = size_t(std::max(0, first));
  const double spacing = paragraph < source.paraLineSpacing.size() ? source.paraLineSpacing[paragraph] : 0.0;
  const int indent = paragraph < source.paraIndent.size() ? source.paraIndent[paragraph] : 0;
  const int alignment = paragraph < source.paraAlignment.size() ? source.paraAlignment[paragraph] : 0;

  DropLetterChildren();
  CopyContentFrom(source);
  // A new field bound to the variable of the one edited last would show and
  // change that field's value: the template keeps no variable.
  variableName.Empty();
  caretPos = anchorPos = caretLine = anchorLine = -1;
  caretAtLineEnd = anchorAtLineEnd = scrollX = firstVisibleLine = 0;
  SetText(CString());
  CFontStyle& own = fontRuns[0];
  own.SetFaceName(font.GetFaceName());
  own.size = font.size;
  own.bold = font.bold;
  own.italic = font.italic;
  own.swfFont = nullptr;
  colorRuns[0].color.Copy(colour.color);
  paraLineSpacing[0] = spacing;
  paraIndent[0] = indent;
  paraAlignment[0] = alignment;
  InvalidateLayout();
  IDocRoot* root = GetDocRootInterface();
  if (root && IsTextTemplate()) root->SetTextTemplateWidth(boxWidth);
}

void CTextObj::SyncRightMarginWithOwner() {
  IDocRoot* root = GetDocRootInterface();
  if (!root || !IsTextTemplate() || !text.IsEmpty()) return;
  SetRightMargin(root->GetTextTemplateWidth() / 20.0);
  InvalidateLayout();
}

void CTextObj::OnTemplateWidthChanged(int twips) {
  IDocRoot* root = GetDocRootInterface();
  if (root && root->FindTextTemplate() == this) root->SetTextTemplateWidth(twips);
}

bool CTextObj::GetTemplateStyles(CFontStyle& font, CColorStyle& colour, CKernStyle& kern) const {
  IDocRoot* root = GetDocRootInterface();
  const auto* templ = root ? dynamic_cast<const CTextObj*>(root->FindTextTemplate()) : nullptr;
  if (!templ || templ == this || templ->fontRuns.empty() || templ->colorRuns.empty() || templ->kernRuns.empty())
    return false;
  font = templ->fontRuns[0];
  font.swfFont = nullptr;
  colour = templ->colorRuns[0];
  kern = templ->kernRuns[0];
  return true;
}
