// Printing scripts: the selected text of the script pane, its whole script,
// or every script of the movie one after another, each under a header
// naming its object. The text is broken into pages of monospaced lines
// (tabs expanded, long lines wrapped); the toolkit's print dialog prints
// them (and prints to a PDF or PostScript file), and WritePdf writes the
// same pages as a PDF file.
#pragma once

#include <functional>
#include <vector>

#include <wx/print.h>

#include "platform/cstring.h"
#include "platform/types.h"

class CDorvoObj;
class wxWindow;

namespace script_print {

// The commands of the Print menu.
enum : UINT { kPrintSelected = 34919, kPrintCurrent = 34920, kPrintAll = 34921 };

// Characters a printed line holds before it wraps.
inline constexpr int kColumns = 96;

// Every script of the movie `root` belongs to, depth first (an object
// before its children), each under a header naming the object's path;
// objects without script text give nothing.
CString CollectAllScripts(CDorvoObj& root);
// Whether some object of the movie has script text.
bool HasAnyScript(CDorvoObj& root);

// The text as printed lines and pages: tabs expanded to `tabWidth` columns,
// lines longer than `columns` characters wrapped, `linesPerPage` lines a
// page. Empty text gives no pages.
std::vector<std::vector<CString>> Paginate(const CString& text, int columns, int linesPerPage, int tabWidth);

// The pages as a PDF file; false with the reason in `error`.
bool WritePdf(const CString& path, const CString& title, const CString& text, int tabWidth, CString* error);

// The toolkit's printout of a text: its pages drawn in a monospaced font.
class CScriptPrintout : public wxPrintout {
 public:
  CScriptPrintout(const CString& title, const CString& text, int tabWidth);
  void OnPreparePrinting() override;
  bool HasPage(int page) override;
  void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
  bool OnPrintPage(int page) override;
  int GetPageCount() const { return int(m_pages.size()); }
  // Draws one page (1-based) on a device context of the given size in
  // pixels, at `dpi` dots per inch.
  void DrawPage(wxDC& dc, int page, const wxSize& pixels, int dpi) const;

 private:
  CString m_title, m_text;
  int m_tabWidth;
  std::vector<std::vector<CString>> m_pages;
};

// Shows the print dialog for the text and prints it. False when cancelled
// or the printing failed.
bool Print(wxWindow* parent, const CString& title, const CString& text);
// Tests take the printout in place of the dialog and the printer.
void SetPrintHookForTesting(std::function<bool(CScriptPrintout& printout)> hook);

}  // namespace script_print
