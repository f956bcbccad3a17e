// The windows of the export settings pages: one page window shows one page
// model of document/export_settings.h, builds its controls from the model's
// description and exchanges the values through the model, so that the page
// behaves in the window exactly as its model does in tests.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "document/export_settings.h"
#include "shell/framework/property_page.h"

class wxListCtrl;
class wxSizer;
class wxWindow;

// The windows of a page's controls by id: the control first, then its label
// and suffix, which show and enable with it.
using PageControlWindows = std::map<int, std::vector<wxWindow*>>;

// Builds described controls under `parent`, each row into `sizer`; `notify`
// hears what a control did (also an edit's typing while values load: the
// caller tells that apart).
void AddPageControls(wxWindow* parent, const std::vector<SPageControl>& controls, wxSizer* sizer,
                     PageControlWindows& windows, const std::function<void(int, EPageEvent)>& notify);

class CExportPageWindow : public CXPropertyPage {
 public:
  explicit CExportPageWindow(std::unique_ptr<CExportPage> model);
  ~CExportPageWindow() override;
  CExportPage& Model() { return *m_model; }
  void CreateControls() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // The tree label: the page's caption, before its window exists too.
  void GetTitle(wxString& text) const override;
  // The sheet applies the models after it closes.
  BOOL OnApply() override { return TRUE; }
  // The control and its label and suffix, as the model shows and enables
  // them together.
  std::vector<wxWindow*> ControlWindows(int id) const;
  bool IsLoading() const { return m_loading; }
  const PageControlWindows& Windows() const { return m_windows; }

 protected:
  void Notify(int id, EPageEvent event);
  // After the model handled a control's notification.
  virtual void OnModelChanged() {}
  void AddControls(const std::vector<SPageControl>& controls, wxSizer* sizer);
  std::unique_ptr<CExportPage> m_model;
  PageControlWindows m_windows;
  bool m_loading = false;
};

// The FTP upload list page: the list of rows with its buttons.
#include <wx/gdicmn.h>

class wxChoice;
class wxTextCtrl;
class wxButton;

class CFtpListPageWindow : public CExportPageWindow {
 public:
  explicit CFtpListPageWindow(std::unique_ptr<CFtpListPage> model);
  // The column widths go back to the profile with the page.
  ~CFtpListPageWindow() override;
  void CreateControls() override;
  // A cell edited in place: "File Pattern" and "Folder" as text with a
  // "..." button at the cell's end, "Mode" and "Recurse" as a drop-down
  // list. Also what a click on a cell of the selected row does.
  void EditCell(int row, int column);
  // The in-place editor's windows while a cell is edited (else null).
  wxTextCtrl* CellEdit() const { return m_edit; }
  wxChoice* CellChoice() const { return m_choice; }
  wxButton* CellBrowse() const { return m_browse; }
  // Ends the in-place edit, keeping what it holds.
  void EndCellEdit();
  // The window of the rows, and a cell's rectangle in its coordinates.
  wxWindow* ListArea() const;
  wxRect CellRect(int row, int column) const;
  void DoDataExchange(CDataExchange* pDX) override;
  CFtpListPage& Rows() { return static_cast<CFtpListPage&>(*m_model); }
  wxListCtrl* List() const { return m_list; }
  // The buttons' work, also for a test that has no file dialog to answer.
  void Import(const CString& path);
  bool Export(const CString& path);

 private:
  void Push();
  void OnButton(int id);
  void OnListClick(wxMouseEvent& e);
  void OnBrowse();
  wxListCtrl* m_list = nullptr;
  wxTextCtrl* m_edit = nullptr;
  wxChoice* m_choice = nullptr;
  wxButton* m_browse = nullptr;
  int m_editRow = -1, m_editColumn = -1;
};

// The HTML page: its controls and the list of the template's parameters
// (name and value; a value is edited in place).
class wxPropertyGrid;
class wxPropertyGridEvent;

class CMenuButton;
class wxMenu;

class CHtmlPageWindow : public CExportPageWindow {
 public:
  static constexpr int kIdParameters = 2404;
  static constexpr int kIdTemplateButton = 1948;
  explicit CHtmlPageWindow(std::unique_ptr<CHtmlExportPage> model);
  ~CHtmlPageWindow() override;
  // The drop-down button that lists the HTML template folder.
  CMenuButton* TemplateButton() const;
  void CreateControls() override;
  void DoDataExchange(CDataExchange* pDX) override;
  CHtmlExportPage& Html() { return static_cast<CHtmlExportPage&>(*m_model); }
  wxPropertyGrid* List() const { return m_list; }

 private:
  void OnModelChanged() override {
    FillList();
    ShowTemplateChoice();
  }
  void FillList();
  void ShowTemplateChoice();
  std::unique_ptr<wxMenu> m_templateMenu;
  void OnValueChanged(wxPropertyGridEvent& e);
  wxPropertyGrid* m_list = nullptr;
};

// The exchange of a page model with the window controls of a page or panel.
class CWindowExchange : public CPageExchange {
 public:
  explicit CWindowExchange(CExportPageWindow& page);
  // `editable` false keeps every control disabled.
  CWindowExchange(wxWindow& parent, const PageControlWindows& windows, bool editable)
      : m_parent(parent), m_windows(windows), m_editable(editable) {}
  CString Get(int id) override;
  void Set(int id, const CString& value) override;
  void Enable(int id, bool on) override;
  void Show(int id, bool on) override;
  // A drop-down list cannot grey one item: the page itself refuses an item
  // it greys, and the list shows the choice it keeps.
  void SetItems(int id, const std::vector<CString>& items) override;

 private:
  const std::vector<wxWindow*>& WindowsOf(int id) const;
  wxWindow& m_parent;
  const PageControlWindows& m_windows;
  bool m_editable;
};
