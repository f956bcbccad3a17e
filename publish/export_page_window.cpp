#include "publish/export_page_window.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/hyperlink.h>
#include <wx/listctrl.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "document/doc_obj.h"
#include "document/ftp_list_file.h"
#include "controls/menu_button.h"
#include "files/file_tree.h"
#include "shell/framework/command_ids.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/framework/ddx.h"
#include "shell/framework/wx_convert.h"

namespace {
constexpr int kLabelWidth = 200;
const wxString kSeparatorItem = wxString::FromUTF8("\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80");
}  // namespace

CExportPageWindow::CExportPageWindow(std::unique_ptr<CExportPage> model) : m_model(std::move(model)) {}
CExportPageWindow::~CExportPageWindow() = default;

std::vector<wxWindow*> CExportPageWindow::ControlWindows(int id) const {
  auto it = m_windows.find(id);
  return it == m_windows.end() ? std::vector<wxWindow*>() : it->second;
}

void AddPageControls(wxWindow* parent, const std::vector<SPageControl>& controls, wxSizer* top,
                     PageControlWindows& windowsOf, const std::function<void(int, EPageEvent)>& notify) {
  bool previousRadio = false;
  for (const SPageControl& c : controls) {
    std::vector<wxWindow*>& windows = windowsOf[c.id];
    wxWindow* control = nullptr;
    if (c.kind == EPageControl::kList) continue;
    if (c.kind == EPageControl::kGroup) {
      auto* text = new wxStaticText(parent, wxID_ANY, ToWx(c.label));
      text->SetFont(text->GetFont().Bold());
      top->Add(text, 0, wxLEFT | wxRIGHT | wxTOP, 8);
      continue;
    }
    // Only rows that hold controls get a sizer: one made for a title or a
    // list would belong to nothing and never be freed.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    switch (c.kind) {
      case EPageControl::kGroup:
      case EPageControl::kList:
        break;
      case EPageControl::kCheck:
        control = new wxCheckBox(parent, c.id, ToWx(c.label));
        row->Add(control, 0, wxALIGN_CENTER_VERTICAL);
        parent->Bind(wxEVT_CHECKBOX, [notify, id = c.id](wxCommandEvent&) { notify(id, EPageEvent::kClicked); }, c.id);
        break;
      case EPageControl::kRadio:
        control = new wxRadioButton(parent, c.id, ToWx(c.label), wxDefaultPosition, wxDefaultSize,
                                    previousRadio ? 0 : wxRB_GROUP);
        row->Add(control, 0, wxALIGN_CENTER_VERTICAL);
        parent->Bind(wxEVT_RADIOBUTTON, [notify, id = c.id](wxCommandEvent&) { notify(id, EPageEvent::kClicked); }, c.id);
        break;
      case EPageControl::kEdit:
      case EPageControl::kReadOnlyEdit:
      case EPageControl::kMenu: {
        if (!c.label.IsEmpty()) {
          auto* label = new wxStaticText(parent, wxID_ANY, ToWx(c.label), wxDefaultPosition, wxSize(kLabelWidth, -1));
          row->Add(label, 0, wxALIGN_CENTER_VERTICAL);
          windows.push_back(label);
        }
        if (c.kind == EPageControl::kMenu) {
          auto* choice = new wxChoice(parent, c.id);
          for (const CString& item : c.items) choice->Append(item.IsEmpty() ? kSeparatorItem : ToWx(item));
          control = choice;
          parent->Bind(wxEVT_CHOICE, [notify, id = c.id](wxCommandEvent&) { notify(id, EPageEvent::kSelected); }, c.id);
        } else {
          auto* edit = new wxTextCtrl(parent, c.id, wxString(), wxDefaultPosition, wxSize(160, -1),
                                      c.kind == EPageControl::kReadOnlyEdit ? wxTE_READONLY : 0);
          control = edit;
          parent->Bind(wxEVT_TEXT, [notify, id = c.id](wxCommandEvent&) { notify(id, EPageEvent::kChanged); }, c.id);
          edit->Bind(wxEVT_KILL_FOCUS, [parent, notify, id = c.id](wxFocusEvent& e) {
            e.Skip();
            parent->CallAfter([notify, id] { notify(id, EPageEvent::kLeft); });
          });
        }
        row->Add(control, 0, wxALIGN_CENTER_VERTICAL);
        if (!c.suffix.IsEmpty()) {
          auto* suffix = new wxStaticText(parent, wxID_ANY, ToWx(c.suffix));
          row->Add(suffix, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
          windows.push_back(suffix);
        }
        break;
      }
      case EPageControl::kFileMenu: {
        if (!c.label.IsEmpty()) {
          auto* label = new wxStaticText(parent, wxID_ANY, ToWx(c.label), wxDefaultPosition, wxSize(kLabelWidth, -1));
          row->Add(label, 0, wxALIGN_CENTER_VERTICAL);
          windows.push_back(label);
        }
        auto* button = new CMenuButton(parent, c.id, wxString(), wxDefaultPosition, wxSize(220, -1));
        // A choice tells the page through the button's own event; the page
        // reads the chosen command from the button.
        button->SetOption(CMenuButton::kPostCommand, false);
        control = button;
        parent->Bind(wxEVT_BUTTON, [notify, id = c.id](wxCommandEvent&) { notify(id, EPageEvent::kSelected); }, c.id);
        row->Add(control, 0, wxALIGN_CENTER_VERTICAL);
        break;
      }
      case EPageControl::kButton:
        control = new wxButton(parent, c.id, ToWx(c.label));
        parent->Bind(wxEVT_BUTTON, [notify, id = c.id](wxCommandEvent&) { notify(id, EPageEvent::kClicked); }, c.id);
        row->Add(control, 0, wxALIGN_CENTER_VERTICAL);
        break;
      case EPageControl::kLink:
        control = new wxHyperlinkCtrl(parent, c.id, ToWx(c.label), c.items.empty() ? wxString() : ToWx(c.items[0]));
        row->Add(control, 0, wxALIGN_CENTER_VERTICAL);
        break;
      case EPageControl::kLabel:
        control = new wxStaticText(parent, c.id, ToWx(c.label));
        row->Add(control, 0, wxALIGN_CENTER_VERTICAL);
        break;
    }
    previousRadio = c.kind == EPageControl::kRadio;
    if (control) {
      windows.insert(windows.begin(), control);
      if (!c.tip.IsEmpty()) control->SetToolTip(ToWx(c.tip));
    }
    top->Add(row, 0, wxLEFT | wxRIGHT | wxTOP, 6);
  }
}

void CExportPageWindow::AddControls(const std::vector<SPageControl>& controls, wxSizer* top) {
  AddPageControls(this, controls, top, m_windows, [this](int id, EPageEvent event) {
    // Typing while the values load is not an edit.
    if (event == EPageEvent::kChanged && m_loading) return;
    Notify(id, event);
  });
}

void CExportPageWindow::GetTitle(wxString& text) const { text = ToWx(m_model->Caption()); }

void CExportPageWindow::CreateControls() {
  SetTitle(ToWx(m_model->Caption()));
  auto* top = new wxBoxSizer(wxVERTICAL);
  AddControls(m_model->Controls(), top);
  top->AddSpacer(8);
  SetSizer(top);
}

void CExportPageWindow::DoDataExchange(CDataExchange* pDX) {
  CXPropertyPage::DoDataExchange(pDX);
  CWindowExchange dx(*this);
  dx.saving = pDX->m_bSaveAndValidate;
  m_loading = !dx.saving;
  const bool ok = m_model->Exchange(dx);
  m_loading = false;
  if (!ok) {
    AfxMessageBox(dx.Message(), MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail(dx.FailedControl());
  }
}

void CExportPageWindow::Notify(int id, EPageEvent event) {
  if (!GetHandle() || m_loading) return;
  CWindowExchange dx(*this);
  m_loading = event != EPageEvent::kChanged;
  const bool ok = m_model->OnEvent(id, event, dx);
  m_loading = false;
  if (!ok) {
    AfxMessageBox(dx.Message(), MB_OK | MB_ICONEXCLAMATION);
    if (wxWindow* w = FindWindow(dx.FailedControl())) w->SetFocus();
  }
  OnModelChanged();
}

CWindowExchange::CWindowExchange(CExportPageWindow& page)
    : m_parent(page), m_windows(page.Windows()), m_editable(page.IsEditable()) {}

CString CWindowExchange::Get(int id) {
  wxWindow* w = m_parent.FindWindow(id);
  if (auto* button = dynamic_cast<CMenuButton*>(w)) return CString::FromUtf8(std::to_string(button->GetCurSel()));
  if (auto* check = dynamic_cast<wxCheckBox*>(w)) return CString(check->GetValue() ? u"1" : u"0");
  if (auto* radio = dynamic_cast<wxRadioButton*>(w)) return CString(radio->GetValue() ? u"1" : u"0");
  if (auto* choice = dynamic_cast<wxChoice*>(w)) return CString::FromUtf8(std::to_string(choice->GetSelection()));
  if (auto* edit = dynamic_cast<wxTextCtrl*>(w)) return FromWx(edit->GetValue());
  return CString();
}

void CWindowExchange::Set(int id, const CString& value) {
  wxWindow* w = m_parent.FindWindow(id);
  const bool on = value == CString(u"1");
  if (auto* button = dynamic_cast<CMenuButton*>(w)) {
    button->SetLabel(ToWx(value));
    button->Refresh();
  } else if (auto* check = dynamic_cast<wxCheckBox*>(w)) {
    check->SetValue(on);
  } else if (auto* radio = dynamic_cast<wxRadioButton*>(w)) {
    if (on) radio->SetValue(true);
  } else if (auto* choice = dynamic_cast<wxChoice*>(w)) {
    const int index = std::atoi(value.ToUtf8().c_str());
    choice->SetSelection(index >= 0 && index < int(choice->GetCount()) ? index : wxNOT_FOUND);
  } else if (auto* edit = dynamic_cast<wxTextCtrl*>(w)) {
    // Writing the same text again would move the caret for nothing.
    if (FromWx(edit->GetValue()) != value) edit->ChangeValue(ToWx(value));
  } else if (auto* label = dynamic_cast<wxStaticText*>(w)) {
    label->SetLabel(ToWx(value));
  }
}

const std::vector<wxWindow*>& CWindowExchange::WindowsOf(int id) const {
  static const std::vector<wxWindow*> kNone;
  auto it = m_windows.find(id);
  return it == m_windows.end() ? kNone : it->second;
}

void CWindowExchange::Enable(int id, bool on) {
  for (wxWindow* w : WindowsOf(id)) w->Enable(on && m_editable);
}

void CWindowExchange::SetItems(int id, const std::vector<CString>& items) {
  auto* choice = dynamic_cast<wxChoice*>(m_parent.FindWindow(id));
  if (!choice) return;
  wxArrayString texts;
  for (const CString& item : items) texts.Add(item.IsEmpty() ? kSeparatorItem : ToWx(item));
  if (choice->GetStrings() == texts) return;
  choice->Set(texts);
  m_parent.Layout();
}

void CWindowExchange::Show(int id, bool on) {
  for (wxWindow* w : WindowsOf(id)) w->Show(on);
  m_parent.Layout();
}

// ---------------------------------------------------------------------------
// The HTML page

CHtmlPageWindow::CHtmlPageWindow(std::unique_ptr<CHtmlExportPage> model) : CExportPageWindow(std::move(model)) {}

namespace {
void AddFileMenuItems(wxMenu& menu, const SFileMenu& items) {
  for (const SFileMenuItem& item : items.items) {
    if (item.popup) {
      auto* sub = new wxMenu;
      AddFileMenuItems(*sub, *item.popup);
      menu.AppendSubMenu(sub, ToWx(item.text));
    } else if (item.IsSeparator()) {
      menu.AppendSeparator();
    } else {
      if (item.newColumn) menu.Break();
      menu.Append(WxIdFromCommand(item.id), ToWx(item.text));
    }
  }
}
}  // namespace

CHtmlPageWindow::~CHtmlPageWindow() {
  // The button must not keep a menu that goes before it.
  if (auto* button = dynamic_cast<CMenuButton*>(FindWindow(kIdTemplateButton))) button->SetMenu(nullptr);
}

CMenuButton* CHtmlPageWindow::TemplateButton() const {
  return dynamic_cast<CMenuButton*>(FindWindow(kIdTemplateButton));
}

void CHtmlPageWindow::CreateControls() {
  CExportPageWindow::CreateControls();
  m_templateMenu = std::make_unique<wxMenu>();
  AddFileMenuItems(*m_templateMenu, Html().TemplateMenu());
  if (CMenuButton* button = TemplateButton()) button->SetMenu(m_templateMenu.get());
  m_list = new wxPropertyGrid(this, kIdParameters, wxDefaultPosition, wxSize(460, 200),
                              wxPG_SPLITTER_AUTO_CENTER | wxPG_BOLD_MODIFIED | wxBORDER_THEME);
  m_list->SetColumnCount(2);
  GetSizer()->Insert(GetSizer()->GetItemCount() - 1, m_list, 1, wxEXPAND | wxALL, 6);
  m_list->Bind(wxEVT_PG_CHANGED, &CHtmlPageWindow::OnValueChanged, this);
}

void CHtmlPageWindow::DoDataExchange(CDataExchange* pDX) {
  CExportPageWindow::DoDataExchange(pDX);
  if (!pDX->m_bSaveAndValidate) {
    FillList();
    ShowTemplateChoice();
  }
}

// The button's menu has the template in use checked when it drops.
void CHtmlPageWindow::ShowTemplateChoice() {
  CMenuButton* button = TemplateButton();
  if (!button) return;
  const wxString label = button->GetLabel();
  const int command = FindFileCommandId(Html().TemplateInUse());
  if (command > 0 && Html().TemplateMenu().HasCommand(UINT(command)))
    button->SelectById(command);
  else
    button->SelectByPosition(-1);
  button->SetLabel(label);
  button->SetToolTip(ToWx(Html().TemplateInUse()));
}

void CHtmlPageWindow::FillList() {
  if (!m_list) return;
  m_list->Clear();
  const std::vector<SHtmlTemplateParameter>& parameters = Html().Parameters();
  for (const SHtmlTemplateParameter& p : parameters) {
    const wxString label = ToWx(p.prompt.IsEmpty() ? p.name : p.prompt);
    wxPGProperty* item = nullptr;
    if (p.type == 4) {
      item = new wxBoolProperty(label, ToWx(p.name), p.value == CString(u"true"));
      item->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
    } else {
      // Numbers are typed as text too: the page refuses what is not one.
      item = new wxStringProperty(label, ToWx(p.name), ToWx(p.value));
    }
    m_list->Append(item);
  }
  // A template without parameters: a grey list that takes nothing.
  const bool any = !parameters.empty() && IsEditable();
  m_list->Enable(any);
  m_list->SetEmptySpaceColour(any ? m_list->GetCellBackgroundColour()
                                  : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  m_list->Refresh();
}

void CHtmlPageWindow::OnValueChanged(wxPropertyGridEvent& e) {
  wxPGProperty* item = e.GetProperty();
  if (!item) return;
  const CString name = FromWx(item->GetName());
  const CString text = dynamic_cast<wxBoolProperty*>(item)
                           ? CString(item->GetValue().GetBool() ? u"true" : u"false")
                           : FromWx(item->GetValueAsString());
  if (!Html().SetParameterValue(name, text)) {
    AfxMessageBox(CString(u"Enter a number."), MB_OK | MB_ICONEXCLAMATION);
    // The list shows what the page holds.
    for (const SHtmlTemplateParameter& p : Html().Parameters())
      if (p.name == name) item->SetValueFromString(ToWx(p.value));
  }
}

// ---------------------------------------------------------------------------
// The FTP upload list page

namespace {
const char16_t* ModeText(int type) { return type == 0 ? u"Auto-detect" : type == 2 ? u"Binary" : u"Text"; }
const CString kXmlFilter(u"XML files (*.xml)|*.xml|All files (*.*)|*.*||");
constexpr UINT kFileColumnText = 7389;
constexpr UINT kModeColumnText = 7409;
constexpr UINT kRecurseColumnText = 7678;
constexpr UINT kFolderColumnText = 7701;
}  // namespace

CFtpListPageWindow::CFtpListPageWindow(std::unique_ptr<CFtpListPage> model) : CExportPageWindow(std::move(model)) {}

void CFtpListPageWindow::CreateControls() {
  SetTitle(ToWx(m_model->Caption()));
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_list = new wxListCtrl(this, 2132, wxDefaultPosition, wxSize(460, 220), wxLC_REPORT | wxLC_SINGLE_SEL);
  // Header texts come from the string table, so a language library names them.
  static constexpr struct { UINT text; int width; } kColumns[] = {
      {kFileColumnText, 200}, {kModeColumnText, 80}, {kRecurseColumnText, 60}, {kFolderColumnText, 120}};
  for (const auto& column : kColumns)
    m_list->AppendColumn(ToWx(LoadString(column.text)), wxLIST_FORMAT_LEFT, column.width);
  top->Add(m_list, 1, wxEXPAND | wxALL, 6);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  std::vector<SPageControl> controls = m_model->Controls();
  for (const SPageControl& c : controls) {
    if (c.kind != EPageControl::kButton) continue;
    auto* b = new wxButton(this, c.id, ToWx(c.label));
    m_windows[c.id] = {b};
    buttons->Add(b, 0, wxRIGHT, 4);
    Bind(wxEVT_BUTTON, [this, id = c.id](wxCommandEvent&) { OnButton(id); }, c.id);
  }
  top->Add(buttons, 0, wxALL, 6);
  SetSizer(top);
  m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) {
    Rows().selected = int(e.GetIndex());
    CWindowExchange dx(*this);
    Rows().EnableButtons(dx);
  });
  m_list->Bind(wxEVT_LEFT_DCLICK, &CFtpListPageWindow::OnListClick, this);
}

void CFtpListPageWindow::DoDataExchange(CDataExchange* pDX) {
  CXPropertyPage::DoDataExchange(pDX);
  if (!pDX->m_bSaveAndValidate) Push();
  CWindowExchange dx(*this);
  m_model->Exchange(dx);
}

void CFtpListPageWindow::Push() {
  if (!m_list) return;
  const auto& rows = Rows().rows;
  while (m_list->GetItemCount() > int(rows.size())) m_list->DeleteItem(m_list->GetItemCount() - 1);
  for (size_t i = 0; i < rows.size(); ++i) {
    const long item = long(i);
    if (item >= m_list->GetItemCount()) m_list->InsertItem(item, wxString());
    m_list->SetItem(item, 0, ToWx(rows[i].file));
    m_list->SetItem(item, 1, ToWx(CString(ModeText(rows[i].transferType))));
    m_list->SetItem(item, 2, rows[i].recurse ? "Yes" : "No");
    m_list->SetItem(item, 3, ToWx(rows[i].rootPath));
  }
  const int selected = Rows().selected;
  if (selected >= 0 && selected < m_list->GetItemCount()) {
    m_list->SetItemState(selected, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_list->EnsureVisible(selected);
  }
  CWindowExchange dx(*this);
  Rows().EnableButtons(dx);
}

// A double click on the "Mode" cell steps the transfer mode, on the
// "Recurse" cell turns recursion over.
void CFtpListPageWindow::OnListClick(wxMouseEvent& e) {
  int flags = 0;
  long column = -1;
  const long item = m_list->HitTest(e.GetPosition(), flags, &column);
  if (item < 0 || item >= long(Rows().rows.size())) return;
  SFtpListEntry& row = Rows().rows[size_t(item)];
  if (column == 1) row.transferType = (row.transferType + 1) % 3;
  if (column == 2) row.recurse = !row.recurse;
  Rows().selected = int(item);
  Push();
}

void CFtpListPageWindow::Import(const CString& path) {
  std::vector<SFtpListEntry> imported;
  if (!ReadFtpListFile(path, imported) || imported.empty()) return;
  if (Rows().Merge(imported)) Push();
}

bool CFtpListPageWindow::Export(const CString& path) { return WriteFtpListFile(path, Rows().rows); }

void CFtpListPageWindow::OnButton(int id) {
  CFtpListPage& page = Rows();
  switch (id) {
    case 2026: {  // Add
      FileChooserRequest request;
      request.multiple = true;
      request.filter = CString(u"All Files (*.*)|*.*||");
      std::vector<CString> duplicates;
      page.AddFiles(Services().ChooseFiles(request), duplicates);
      if (!duplicates.empty()) AfxMessageBox(CString(u"This file is already in the list of FTP uploads"), MB_OK);
      break;
    }
    case 1478: page.DeleteSelected(); break;
    case 2225: page.MoveUp(); break;
    case 2219: page.MoveDown(); break;
    case 1318: page.ClearAll(); break;
    case 2140: {  // Import
      FileChooserRequest request;
      request.filter = kXmlFilter;
      request.defaultExtension = CString(u"xml");
      const std::vector<CString> chosen = Services().ChooseFiles(request);
      if (!chosen.empty()) Import(chosen.front());
      break;
    }
    case 2521: {  // Export
      FileChooserRequest request;
      request.save = true;
      request.filter = kXmlFilter;
      request.defaultExtension = CString(u"xml");
      const std::vector<CString> chosen = Services().ChooseFiles(request);
      if (!chosen.empty()) Export(chosen.front());
      break;
    }
    default: break;
  }
  Push();
}
