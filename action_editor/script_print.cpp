/*
 * Gathers the scripts of a movie into one text, cuts text into fixed-size pages of monospaced
 * lines, and sends those pages to a printer or a PDF file. Paginate does the layout for both
 * outputs, and both pass it the same column and line counts, so the same text and tab width break
 * at the same places. Print builds a CScriptPrintout and hands it either to an installed hook or
 * to the toolkit's printer, which then asks the printout for its page range and draws page by page
 * through OnPrintPage and DrawPage.
 */
#include "action_editor/script_print.h"

#include <algorithm>
#include <utility>

#include <wx/dc.h>
#include <wx/font.h>

#include "model/dorvo_obj.h"
#include "platform/text_pdf.h"
#include "shell/framework/wx_convert.h"

namespace script_print {

namespace {

// The function-local static gives SetPrintHookForTesting and Print one shared hook. It is empty
// until one is set, and an empty hook means the real printer is used.
std::function<bool(CScriptPrintout&)>& PrintHook() {
  static std::function<bool(CScriptPrintout&)> hook;
  return hook;
}

// Depth first, an object before its children.
void Collect(const CDorvoObj& object, CString& out, bool& any, bool stopAtFirst) {
  // The parent's loop goes on after a child has found a script, so the remaining siblings end here
  // at once.
  if (stopAtFirst && any) return;
  const CString script = object.GetScriptText();
  if (!script.IsEmpty()) {
    any = true;
    if (stopAtFirst) return;
    out += CString(u"\n/********************\nScript for ") + object.GetFullPath() + CString(u"\n********************/\n");
    out += script;
    // The line end is added when missing so that the next header, which starts with a line end of
    // its own, leaves a blank line after this script.
    if (script[script.GetLength() - 1] != u'\n') out += CString(u"\n");
  }
  const CDorvoObjList& children = object.GetChildren();
  for (POSITION p = children.GetHeadPosition(); p;) {
    const CDorvoObj* child = children.GetNext(p);
    if (child) Collect(*child, out, any, stopAtFirst);
  }
}

const CDorvoObj& RootOf(const CDorvoObj& object) {
  // Climbs to the object without a parent, so a caller may pass any object of the movie and still
  // get all of it.
  const CDorvoObj* o = &object;
  while (o->GetParentObj()) o = o->GetParentObj();
  return *o;
}

}  // namespace

CString CollectAllScripts(CDorvoObj& root) {
  CString out;
  bool any = false;
  Collect(RootOf(root), out, any, false);
  return out;
}

bool HasAnyScript(CDorvoObj& root) {
  CString unused;
  bool any = false;
  Collect(RootOf(root), unused, any, true);
  return any;
}

std::vector<std::vector<CString>> Paginate(const CString& text, int columns, int linesPerPage, int tabWidth) {
  std::vector<std::vector<CString>> pages;
  if (text.IsEmpty()) return pages;
  // The limits are raised to at least 1: a tab width of 0 would divide by zero below, and 0 lines
  // per page would keep the page loop from advancing.
  columns = std::max(1, columns);
  linesPerPage = std::max(1, linesPerPage);
  tabWidth = std::max(1, tabWidth);
  std::vector<CString> lines;
  CString line;
  auto flush = [&] {
    lines.push_back(line);
    line = CString();
  };
  const int n = text.GetLength();
  for (int i = 0; i < n; ++i) {
    const char16_t c = text[i];
    if (c == u'\r') {
      // A carriage return before a line feed is skipped, so the pair ends one line; a carriage
      // return alone ends a line itself.
      if (i + 1 < n && text[i + 1] == u'\n') continue;
      flush();
    } else if (c == u'\n') {
      flush();
    } else if (c == u'\t') {
      // Fills up to the next tab stop: with a width of 4, a line of 6 characters gets 2 spaces and
      // one of 8 gets 4. Spaces that do not fit go on to the next line.
      const int spaces = tabWidth - line.GetLength() % tabWidth;
      for (int k = 0; k < spaces; ++k) {
        if (line.GetLength() == columns) flush();
        line += CString(u" ");
      }
    } else {
      // Wrapping waits for the next character, so a line of exactly `columns` characters is not
      // followed by an empty one.
      if (line.GetLength() == columns) flush();
      line += CString(std::u16string(1, c));
    }
  }
  // A last line without its line end is printed too.
  if (!line.IsEmpty()) flush();
  // With 50 lines a page, 120 lines give 50, 50 and 20; the minimum stops the last range at the
  // end of the lines.
  for (size_t i = 0; i < lines.size(); i += size_t(linesPerPage))
    pages.emplace_back(lines.begin() + std::ptrdiff_t(i),
                       lines.begin() + std::ptrdiff_t(std::min(lines.size(), i + size_t(linesPerPage))));
  return pages;
}

bool WritePdf(const CString& path, const CString& title, const CString& text, int tabWidth, CString* error) {
  std::vector<std::vector<std::string>> pages;
  for (const std::vector<CString>& page : Paginate(text, kColumns, text_pdf::LinesPerPage(), tabWidth)) {
    pages.emplace_back();
    for (const CString& line : page) pages.back().push_back(line.ToUtf8());
  }
  std::string why;
  if (text_pdf::Write(path.ToUtf8(), title.ToUtf8(), pages, &why)) return true;
  if (error) *error = CString::FromUtf8(why);
  return false;
}

// ---- the toolkit's printout ----

CScriptPrintout::CScriptPrintout(const CString& title, const CString& text, int tabWidth)
    : wxPrintout(ToWx(title)), m_title(title), m_text(text), m_tabWidth(tabWidth) {
  // Paginating here makes GetPageCount and DrawPage usable before the toolkit starts printing.
  m_pages = Paginate(m_text, kColumns, text_pdf::LinesPerPage(), m_tabWidth);
}

void CScriptPrintout::OnPreparePrinting() { m_pages = Paginate(m_text, kColumns, text_pdf::LinesPerPage(), m_tabWidth); }

bool CScriptPrintout::HasPage(int page) { return page >= 1 && page <= int(m_pages.size()); }

void CScriptPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
  // Empty text has no pages but still reports the range 1 to 1; HasPage(1) then answers false.
  const int last = std::max(1, int(m_pages.size()));
  *minPage = 1;
  *maxPage = last;
  *pageFrom = 1;
  *pageTo = last;
}

void CScriptPrintout::DrawPage(wxDC& dc, int page, const wxSize& pixels, int dpi) const {
  if (page < 1 || page > int(m_pages.size()) || dpi <= 0) return;
  // Points to device pixels; the layout is the PDF file's.
  const double scale = dpi / 72.0;
  // A point is 1/72 inch, so at 144 dpi each measure doubles. The lower bound of 1 pixel keeps
  // lines from falling on one another at a very low resolution.
  const int margin = int(text_pdf::kMargin * scale), lineHeight = std::max(1, int(text_pdf::kLineHeight * scale));
  // The font is sized in pixels, not points, so it follows `dpi` and not the device context's own
  // idea of resolution.
  dc.SetFont(wxFont(wxFontInfo(wxSize(0, std::max(1, int(text_pdf::kFontSize * scale)))).Family(wxFONTFAMILY_TELETYPE)));
  dc.SetTextForeground(*wxBLACK);
  int y = margin;
  dc.DrawText(ToWx(m_title), margin, y);
  const wxString number = wxString::Format("Page %d of %d", page, int(m_pages.size()));
  dc.DrawText(number, pixels.x - margin - dc.GetTextExtent(number).x, y);
  dc.SetPen(*wxBLACK_PEN);
  dc.DrawLine(margin, y + lineHeight, pixels.x - margin, y + lineHeight);
  // The text starts two line heights below the margin, under the title line and the rule.
  y += 2 * lineHeight;
  for (const CString& line : m_pages[size_t(page - 1)]) {
    if (!line.IsEmpty()) dc.DrawText(ToWx(line), margin, y);
    // An empty line draws nothing but still takes its height.
    y += lineHeight;
  }
}

bool CScriptPrintout::OnPrintPage(int page) {
  wxDC* dc = GetDC();
  if (!dc) return false;
  int w = 0, h = 0;
  GetPageSizePixels(&w, &h);
  int dpiX = 0, dpiY = 0;
  GetPPIPrinter(&dpiX, &dpiY);
  // The page is laid out at the printer's resolution over the whole paper.
  FitThisSizeToPaper(wxSize(w, h));
  // An unknown resolution falls back to 72, a scale of 1, because DrawPage draws nothing for 0.
  DrawPage(*dc, page, wxSize(w, h), dpiY > 0 ? dpiY : 72);
  return true;
}

bool Print(wxWindow* parent, const CString& title, const CString& text) {
  // Empty text answers false without showing a dialog.
  if (text.IsEmpty()) return false;
  CScriptPrintout printout(title, text, 4);
  if (PrintHook()) return PrintHook()(printout);
  wxPrinter printer;
  return printer.Print(parent, &printout, true);
}

// Passing an empty function brings back the dialog and the printer.
void SetPrintHookForTesting(std::function<bool(CScriptPrintout& printout)> hook) { PrintHook() = std::move(hook); }

}  // namespace script_print
