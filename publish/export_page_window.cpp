/*
 * Builds export pages out of the control records their models give and carries values and events
 * between the two. AddPageControls makes the windows and files them by id; events reach the model
 * through Notify, and the model reads and writes the controls through a CWindowExchange made for
 * that call. m_loading keeps events caused by filling the controls from coming back as edits. The
 * HTML page adds a template menu and a grid of template parameters, while the FTP page builds a
 * list of its own whose cells are edited in place. CreateControls has to run before an exchange
 * finds anything to fill.
 */
#include "publish/export_page_window.h"

#include <wx/button.h>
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

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "controls/menu_utils.h"
#include "controls/mouse_anchor.h"
#include "document/doc_obj.h"
#include "document/ftp_list_file.h"
#include "files/file_dialog.h"
#include "controls/menu_button.h"
#include "files/file_tree.h"
#include "shell/framework/command_ids.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/framework/ddx.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_convert.h"

namespace {
constexpr int kLabelWidth = 200;
// Shown in a choice wherever the model gives an empty item text. It takes up an index like any
// other item, so the model's indexes and the control's stay equal.
const wxString kSeparatorItem = wxString::FromUTF8("\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80");
}  // namespace

CExportPageWindow::CExportPageWindow(std::unique_ptr<CExportPage> model) : m_model(std::move(model)) {}
CExportPageWindow::~CExportPageWindow() = default;

// Returns a copy, empty for an id that has no entry; the control itself comes first, its label and
// suffix after it.
std::vector<wxWindow*> CExportPageWindow::ControlWindows(int id) const {
  auto it = m_windows.find(id);
  return it == m_windows.end() ? std::vector<wxWindow*>() : it->second;
}

// Makes one row per record under `top` and files each row's windows in windowsOf under the
// record's id, so that enabling or hiding an id takes its label and suffix along. Events go to
// `notify` with that id. The handlers outlive this call and therefore hold copies of notify and
// the id, not a reference to the record.
void AddPageControls(wxWindow* parent, const std::vector<SPageControl>& controls, wxSizer* top,
                     PageControlWindows& windowsOf, const std::function<void(int, EPageEvent)>& notify) {
  // Tells whether the last row made was a radio button. A radio that follows no radio opens a new
  // group: check, radio, radio gives wxRB_GROUP to the first radio alone, and the second joins it.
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
        control = new CFlatCheckBox(parent, c.id, ToWx(c.label));
        row->Add(control, 0, wxALIGN_CENTER_VERTICAL);
        parent->Bind(wxEVT_CHECKBOX, [notify, id = c.id](wxCommandEvent&) { notify(id, EPageEvent::kClicked); }, c.id);
        break;
      case EPageControl::kRadio:
        control = new CFlatRadioButton(parent, c.id, ToWx(c.label), wxDefaultPosition, wxDefaultSize,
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
          // The notification waits until the focus change is over, because the page may answer it
          // with a message box or by moving the focus. Queued on the parent, it goes with the
          // parent if that is destroyed first.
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
        // The link's target is the first item; without items it is empty.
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
      // The label and suffix were pushed earlier, so the control is put in front of them: {label,
      // suffix} becomes {control, label, suffix}.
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

// Runs in both directions: m_bSaveAndValidate true takes the controls' values into the model,
// false fills the controls from it. While filling, m_loading is on, so the change events this sets
// off are dropped. It is cleared before the message box, which runs its own event loop.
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

// Passes one control event to the model and shows the model's message if it refuses, with the
// focus put on the control it names. Calls that come while values load, or when the page has no
// window handle, are dropped.
void CExportPageWindow::Notify(int id, EPageEvent event) {
  if (!GetHandle() || m_loading) return;
  CWindowExchange dx(*this);
  // While the model handles a click, a selection or a lost focus, the events its own writes cause
  // are ignored. For typing the flag stays off, so events raised during that handling still get
  // through.
  m_loading = event != EPageEvent::kChanged;
  const bool ok = m_model->OnEvent(id, event, dx);
  m_loading = false;
  if (!ok) {
    AfxMessageBox(dx.Message(), MB_OK | MB_ICONEXCLAMATION);
    if (wxWindow* w = FindWindow(dx.FailedControl())) w->SetFocus();
  }
  // Runs after a refusal too.
  OnModelChanged();
}

CWindowExchange::CWindowExchange(CExportPageWindow& page)
    : m_parent(page), m_windows(page.Windows()), m_editable(page.IsEditable()) {}

// Gives a control's value as text, chosen by the control's class: the selected index for menus and
// choices, "1" or "0" for check boxes and radios, the text for edits. A choice with no selection
// gives "-1". An id without a window, or with one of another class, gives an empty string, since
// dynamic_cast of null is null.
CString CWindowExchange::Get(int id) {
  wxWindow* w = m_parent.FindWindow(id);
  if (auto* button = dynamic_cast<CMenuButton*>(w)) return CString::FromUtf8(std::to_string(button->GetCurSel()));
  if (auto* check = dynamic_cast<CFlatCheckBox*>(w)) return CString(check->GetValue() ? u"1" : u"0");
  if (auto* radio = dynamic_cast<CFlatRadioButton*>(w)) return CString(radio->GetValue() ? u"1" : u"0");
  if (auto* choice = dynamic_cast<wxChoice*>(w)) return CString::FromUtf8(std::to_string(choice->GetSelection()));
  if (auto* edit = dynamic_cast<wxTextCtrl*>(w)) return FromWx(edit->GetValue());
  return CString();
}

// Takes the same text forms as Get, except that a menu button receives its label here while Get
// returns its index. Labels can be written though Get does not read them.
void CWindowExchange::Set(int id, const CString& value) {
  wxWindow* w = m_parent.FindWindow(id);
  const bool on = value == CString(u"1");
  if (auto* button = dynamic_cast<CMenuButton*>(w)) {
    button->SetLabel(ToWx(value));
    button->Refresh();
  } else if (auto* check = dynamic_cast<CFlatCheckBox*>(w)) {
    check->SetValue(on);
  } else if (auto* radio = dynamic_cast<CFlatRadioButton*>(w)) {
    // A "0" is left alone: a radio goes off when another one of its group goes on.
    if (on) radio->SetValue(true);
  } else if (auto* choice = dynamic_cast<wxChoice*>(w)) {
    // An index outside the list clears the selection: with 3 items "2" selects the last and "3" or
    // "-1" selects none. Text that is no number counts as 0 in atoi and selects the first item.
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
  // Static, because the function returns a reference that must outlive the call.
  static const std::vector<wxWindow*> kNone;
  auto it = m_windows.find(id);
  return it == m_windows.end() ? kNone : it->second;
}

void CWindowExchange::Enable(int id, bool on) {
  // A page that is not editable keeps its controls grey whatever the model asks for.
  for (wxWindow* w : WindowsOf(id)) w->Enable(on && m_editable);
}

void CWindowExchange::SetItems(int id, const std::vector<CString>& items) {
  auto* choice = dynamic_cast<wxChoice*>(m_parent.FindWindow(id));
  if (!choice) return;
  wxArrayString texts;
  for (const CString& item : items) texts.Add(item.IsEmpty() ? kSeparatorItem : ToWx(item));
  // An unchanged list is left alone because Set would drop the current selection. After a real
  // change the caller has to select an item again.
  if (choice->GetStrings() == texts) return;
  choice->Set(texts);
  m_parent.Layout();
}

void CWindowExchange::Show(int id, bool on) {
  for (wxWindow* w : WindowsOf(id)) w->Show(on);
  // Hidden windows take no room in a sizer, so the rows have to be placed anew.
  m_parent.Layout();
}

// ---------------------------------------------------------------------------
// The HTML page

CHtmlPageWindow::CHtmlPageWindow(std::unique_ptr<CHtmlExportPage> model) : CExportPageWindow(std::move(model)) {}

namespace {
void AddFileMenuItems(wxMenu& menu, const SFileMenu& items) {
  BuildMenuFromModel(menu, items, [](wxMenu& into, const SFileMenuItem& item) {
    into.Append(WxIdFromCommand(item.id), ToWx(item.text));
  });
}
}  // namespace

// Runs while the child windows still exist. m_templateMenu is destroyed with this class's members,
// right after this body, whereas the button goes later, in the window base class.
CHtmlPageWindow::~CHtmlPageWindow() {
  // The button must not keep a menu that goes before it.
  if (auto* button = dynamic_cast<CMenuButton*>(FindWindow(kIdTemplateButton))) button->SetMenu(nullptr);
}

// Null before the controls are made or when the model has no such button; callers test for it.
CMenuButton* CHtmlPageWindow::TemplateButton() const {
  return dynamic_cast<CMenuButton*>(FindWindow(kIdTemplateButton));
}

void CHtmlPageWindow::CreateControls() {
  // The base call comes first: it makes the template button looked up below and the sizer the grid
  // is inserted into.
  CExportPageWindow::CreateControls();
  m_templateMenu = std::make_unique<wxMenu>();
  AddFileMenuItems(*m_templateMenu, Html().TemplateMenu());
  if (CMenuButton* button = TemplateButton()) button->SetMenu(m_templateMenu.get());
  m_list = new wxPropertyGrid(this, kIdParameters, wxDefaultPosition, wxSize(460, 200),
                              wxPG_SPLITTER_AUTO_CENTER | wxPG_BOLD_MODIFIED | wxBORDER_THEME);
  m_list->SetColumnCount(2);
  // The last item is the spacer the base call added, so the grid goes in just before it: with 8
  // items it is inserted at index 7. Proportion 1 gives it the spare height of the page.
  GetSizer()->Insert(GetSizer()->GetItemCount() - 1, m_list, 1, wxEXPAND | wxALL, 6);
  m_list->Bind(wxEVT_PG_CHANGED, &CHtmlPageWindow::OnValueChanged, this);
}

void CHtmlPageWindow::DoDataExchange(CDataExchange* pDX) {
  CExportPageWindow::DoDataExchange(pDX);
  // Done after the base exchange, so the model has already filled the button whose label
  // ShowTemplateChoice keeps. Nothing is needed when saving, since OnValueChanged hands each grid
  // edit to the model at once.
  if (!pDX->m_bSaveAndValidate) {
    FillList();
    ShowTemplateChoice();
  }
}

// The button's menu has the template in use checked when it drops.
void CHtmlPageWindow::ShowTemplateChoice() {
  CMenuButton* button = TemplateButton();
  if (!button) return;
  // The label is read before the selection and written back after it, so the text the model set
  // stays whatever the selection does to it.
  const wxString label = button->GetLabel();
  const int command = FindFileCommandId(Html().TemplateInUse());
  // The sign is tested before the cast, as a negative number would turn into a large UINT. A
  // template that is not in the menu leaves no item selected.
  if (command > 0 && Html().TemplateMenu().HasCommand(UINT(command)))
    button->SelectById(command);
  else
    button->SelectByPosition(-1);
  button->SetLabel(label);
  button->SetToolTip(ToWx(Html().TemplateInUse()));
}

// Rebuilds the grid from the model's parameters. The visible label is the prompt, or the name if
// there is no prompt, but the property's own name is the parameter name in both cases, because
// OnValueChanged finds the parameter by it.
void CHtmlPageWindow::FillList() {
  if (!m_list) return;
  m_list->Clear();
  const std::vector<SHtmlTemplateParameter>& parameters = Html().Parameters();
  for (const SHtmlTemplateParameter& p : parameters) {
    const wxString label = ToWx(p.prompt.IsEmpty() ? p.name : p.prompt);
    wxPGProperty* item = nullptr;
    // Type 4 is the yes-or-no parameter, held as the text "true" or "false"; anything other than
    // "true" shows unticked.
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

// Hands a changed property to the model under its name, check boxes as "true" or "false" and the
// rest as typed. The grid has already taken the new value when this event comes, so a refused one
// has to be put back by hand.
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
const CString kXmlFilter(u"XML files (*.xml)|*.xml|All files (*.*)|*.*||");
constexpr UINT kFileColumnText = 7389;
constexpr UINT kModeColumnText = 7409;
constexpr UINT kRecurseColumnText = 7678;
constexpr UINT kFolderColumnText = 7701;
}  // namespace

CFtpListPageWindow::CFtpListPageWindow(std::unique_ptr<CFtpListPage> model) : CExportPageWindow(std::move(model)) {}

CFtpListPageWindow::~CFtpListPageWindow() {
  // Without CreateControls there are no widths to keep. The list is a child window and still alive
  // here, since children are destroyed in the base class.
  if (!m_list) return;
  int widths[4];
  for (int i = 0; i < 4; ++i) widths[i] = m_list->GetColumnWidth(i);
  CFtpListPage::StoreColumnWidths(widths);
}

// Replaces the base version instead of extending it: the list is made by hand, and of the model's
// records just the buttons are used, set side by side below it.
void CFtpListPageWindow::CreateControls() {
  SetTitle(ToWx(m_model->Caption()));
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_list = new wxListCtrl(this, 2132, wxDefaultPosition, wxSize(460, 220), wxLC_REPORT | wxLC_SINGLE_SEL);
  AttachListMouseAnchor(m_list);
  // Header texts come from the string table, so a language library names
  // them. The file and folder share the width; the mode and recursion are
  // as wide as their widest text.
  const UINT headers[4] = {kFileColumnText, kModeColumnText, kRecurseColumnText, kFolderColumnText};
  // Widest text in the list's own font plus 16 pixels of margin, so translated headers are
  // measured as well.
  const auto widest = [&](std::initializer_list<wxString> texts) {
    int w = 0;
    for (const wxString& t : texts) w = std::max(w, m_list->GetTextExtent(t).x);
    return w + 16;
  };
  // Half of what is left after 20 pixels, and at least 60. The division comes first and drops the
  // remainder: a client width of 450 gives 430 / 4 = 107, times 2 = 214.
  const int half = std::max(60, (m_list->GetClientSize().x - 20) / 4 * 2);
  const int defaults[4] = {half, widest({"Auto-detect", "Binary", "Text", ToWx(LoadString(kModeColumnText))}),
                           widest({"Yes", "No", ToWx(LoadString(kRecurseColumnText))}), half};
  int widths[4];
  CFtpListPage::LoadColumnWidths(widths, defaults);
  // The clamp bounds whatever width arrives: 0 becomes 10, so the column can still be seen, and
  // 5000 becomes 2000.
  for (int i = 0; i < 4; ++i)
    m_list->AppendColumn(ToWx(LoadString(headers[i])), wxLIST_FORMAT_LEFT, std::clamp(widths[i], 10, 2000));
  top->Add(m_list, 1, wxEXPAND | wxALL, 6);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  std::vector<SPageControl> controls = m_model->Controls();
  for (const SPageControl& c : controls) {
    if (c.kind != EPageControl::kButton) continue;
    auto* b = new wxButton(this, c.id, ToWx(c.label));
    // Filed by id so that EnableButtons can reach the button through a CWindowExchange.
    m_windows[c.id] = {b};
    buttons->Add(b, 0, wxRIGHT, 4);
    Bind(wxEVT_BUTTON, [this, id = c.id](wxCommandEvent&) { OnButton(id); }, c.id);
  }
  top->Add(buttons, 0, wxALL, 6);
  SetSizer(top);
  // Follows the selection into the model and updates the buttons. It does not call Push, which
  // sets the selection itself and could raise this event again.
  m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) {
    Rows().selected = int(e.GetIndex());
    CWindowExchange dx(*this);
    Rows().EnableButtons(dx);
  });
  // Where the rows have a window of their own, clicks arrive there and not at the list, so the
  // handler is bound to that window.
  ListArea()->Bind(wxEVT_LEFT_DOWN, &CFtpListPageWindow::OnListClick, this);
}

// The window of the list's rows (below its header), which hears the
// clicks and whose coordinates the item rectangles are in.
wxRect CFtpListPageWindow::CellRect(int row, int column) const {
  wxRect cell;
  // An empty rectangle tells the caller that the cell has no place on screen.
  if (!m_list || !m_list->GetSubItemRect(row, column, cell)) return wxRect();
  // Some lists answer in their own coordinates, header included: the top
  // row then starts below the rows' window's top.
  wxWindow* area = ListArea();
  if (area != m_list) {
    wxRect top;
    const long first = m_list->GetTopItem();
    // The topmost visible row shows which coordinates the list uses. With the rows' window at y =
    // 24, a first row reported at 24 includes the header, and a cell at 44 becomes 20; a first row
    // reported at 0 needs no change.
    if (m_list->GetSubItemRect(first, 0, top) && top.y >= area->GetPosition().y) cell.y -= area->GetPosition().y;
  }
  return cell;
}

wxWindow* CFtpListPageWindow::ListArea() const {
  if (!m_list) return nullptr;
  // Below the header: the tallest child.
  wxWindow* area = m_list;
  int tallest = 0;
  for (wxWindow* child : m_list->GetChildren())
    if (child->GetSize().y > tallest) {
      tallest = child->GetSize().y;
      area = child;
    }
  return area;
}

void CFtpListPageWindow::DoDataExchange(CDataExchange* pDX) {
  // An open cell editor is closed first so that its text is in the rows before they are exchanged
  // or shown.
  EndCellEdit();
  CXPropertyPage::DoDataExchange(pDX);
  if (!pDX->m_bSaveAndValidate) Push();
  CWindowExchange dx(*this);
  m_model->Exchange(dx);
}

// Brings the list control in line with the model's rows, then the selection and the buttons. Items
// are reused rather than cleared: with 5 items and 3 rows, items 4 and 3 are deleted and the other
// three get their texts again. Call it after each change to the rows.
void CFtpListPageWindow::Push() {
  if (!m_list) return;
  const auto& rows = Rows().rows;
  while (m_list->GetItemCount() > int(rows.size())) m_list->DeleteItem(m_list->GetItemCount() - 1);
  for (size_t i = 0; i < rows.size(); ++i) {
    const long item = long(i);
    if (item >= m_list->GetItemCount()) m_list->InsertItem(item, wxString());
    for (int column = 0; column < 4; ++column)
      m_list->SetItem(item, column, ToWx(CFtpListPage::CellText(rows[i], column)));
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

// A click on a cell of the selected row edits it in place; a click on
// another row selects that row.
void CFtpListPageWindow::OnListClick(wxMouseEvent& e) {
  // Lets the list handle the click too, so it can select the row.
  e.Skip();
  int flags = 0;
  long column = -1;
  const long item = m_list->HitTest(e.GetPosition(), flags, &column);
  // A click below the last row hits no item.
  if (item < 0 || item >= long(Rows().rows.size())) return;
  // The column under the point (not every list answers it): by the
  // columns' left and right edges.
  for (int c = 0; column < 0 && c < m_list->GetColumnCount(); ++c) {
    const wxRect cell = CellRect(int(item), c);
    // GetRight() is the last pixel inside the rectangle, hence the + 1: a cell at x = 100 with
    // width 50 covers 100 to 149, and 150 belongs to the next column.
    if (e.GetPosition().x >= cell.x && e.GetPosition().x < cell.GetRight() + 1) column = c;
  }
  if (column < 0) return;
  // Read before the list has handled the click, so the first click on a row finds another row
  // selected and leaves it at selecting; a further click opens the editor.
  const bool wasSelected = item == Rows().selected;
  EndCellEdit();
  // The editor opens once the click is fully handled, or the list could take the focus back from
  // it. EditCell checks the indexes again because it runs later.
  if (wasSelected) CallAfter([this, item, column] { EditCell(int(item), int(column)); });
}

// Opens an editor over one cell: a choice for columns 1 and 2, a text field with a "..." button
// for columns 0 and 3. The editor is a child of the page, not of the list, and m_editRow and
// m_editColumn tell EndCellEdit where its value belongs.
void CFtpListPageWindow::EditCell(int row, int column) {
  EndCellEdit();
  if (!m_list || row < 0 || row >= int(Rows().rows.size()) || column < 0 || column > 3) return;
  Rows().selected = row;
  // Push scrolls the row into view, so the cell's rectangle is asked for after it.
  Push();
  wxRect cell = CellRect(row, column);
  // Left before m_editRow is set, so no edit counts as open.
  if (cell.IsEmpty()) return;
  // The cell in the page's coordinates.
  cell.SetPosition(ScreenToClient(ListArea()->ClientToScreen(cell.GetPosition())));
  m_editRow = row;
  m_editColumn = column;
  const SFtpListEntry& r = Rows().rows[size_t(row)];
  if (column == 1 || column == 2) {
    m_choice = new wxChoice(this, wxID_ANY, cell.GetPosition(), wxSize(cell.width, -1));
    if (column == 1)
      m_choice->Append(wxArrayString(3, std::array<wxString, 3>{"Auto-detect", "Binary", "Text"}.data()));
    else
      m_choice->Append(wxArrayString(2, std::array<wxString, 2>{"Yes", "No"}.data()));
    // If the cell's text matches none of the items nothing is selected, and EndCellEdit then
    // leaves the cell unchanged.
    m_choice->SetStringSelection(ToWx(CFtpListPage::CellText(r, column)));
    // Closing destroys the choice, so it waits until the choice's own event is done.
    m_choice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { CallAfter([this] { EndCellEdit(); }); });
    m_choice->Raise();
    m_choice->SetFocus();
    return;
  }
  // Text, stopping short of the cell's end where the "..." button sits.
  const int button = std::max(cell.height, 20);
  m_edit = new wxTextCtrl(this, wxID_ANY, ToWx(CFtpListPage::CellText(r, column)), cell.GetPosition(),
                          wxSize(std::max(20, cell.width - button), cell.height), wxTE_PROCESS_ENTER);
  m_browse = new wxButton(this, wxID_ANY, "...", wxPoint(cell.x + std::max(20, cell.width - button), cell.y),
                          wxSize(button, cell.height), wxBU_EXACTFIT);
  m_edit->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { CallAfter([this] { EndCellEdit(); }); });
  m_edit->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& k) {
    // Other keys are passed on, without which nothing could be typed.
    if (k.GetKeyCode() != WXK_ESCAPE) return k.Skip();
    // Escape keeps the cell as it was.
    m_edit->ChangeValue(ToWx(CFtpListPage::CellText(Rows().rows[size_t(m_editRow)], m_editColumn)));
    // Escape closes the usual way: EndCellEdit stores the text, which by now is the cell's old
    // one.
    CallAfter([this] { EndCellEdit(); });
  });
  m_browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
  m_edit->Raise();
  m_browse->Raise();
  m_edit->SetFocus();
  m_edit->SelectAll();
}

// Stores the open editor's value in its row, destroys the editor and shows the rows again. Without
// an open editor it changes nothing, so callers need not ask first, and a second call still queued
// by CallAfter does no harm.
void CFtpListPageWindow::EndCellEdit() {
  // The row is checked against the present count, as the rows can have changed while the editor
  // was open.
  if (m_editRow >= 0 && m_editRow < int(Rows().rows.size())) {
    if (m_edit) Rows().SetCell(m_editRow, m_editColumn, FromWx(m_edit->GetValue()));
    if (m_choice && m_choice->GetSelection() != wxNOT_FOUND)
      Rows().SetCell(m_editRow, m_editColumn, FromWx(m_choice->GetStringSelection()));
  }
  for (wxWindow* w : std::initializer_list<wxWindow*>{m_edit, m_choice, m_browse})
    if (w) w->Destroy();
  // Remembered before the fields are reset, since m_editRow is what tells that an edit was open.
  // The pointers are cleared before Push, so nothing it sets off can reach a destroyed control.
  const bool editing = m_editRow >= 0;
  m_edit = nullptr;
  m_choice = nullptr;
  m_browse = nullptr;
  m_editRow = m_editColumn = -1;
  if (editing) Push();
}

// The "..." of a "Folder" cell picks the row's root folder, of a "File
// Pattern" cell a file.
void CFtpListPageWindow::OnBrowse() {
  // Kept in locals because the dialogs below run their own event loop, in which the edit could end
  // and reset the members.
  const int row = m_editRow, column = m_editColumn;
  if (row < 0 || row >= int(Rows().rows.size())) return;
  // What was typed so far counts.
  if (m_edit) Rows().SetCell(row, column, FromWx(m_edit->GetValue()));
  // A copy, so the dialogs start from the entry as it stood even if the rows change meanwhile.
  const SFtpListEntry current = Rows().rows[size_t(row)];
  if (column == 3) {
    const CString folder = Services().ChooseFolder(CString(u"Select a root folder for upload of multiple files"),
                                                   current.rootPath);
    if (!folder.IsEmpty()) Rows().ChooseFolder(row, folder);
  } else {
    FileChooserRequest request;
    request.filter = CString(u"All Files (*.*)|*.*||");
    request.defaultExtension = CString(u"*");
    // Takes the last separator of either kind: in "site/img/a.png" it is at 8, and the dialog
    // opens in "site/img". Without one ReverseFind gives -1 and no folder is set.
    const int slash = std::max(current.file.ReverseFind(u'/'), current.file.ReverseFind(u'\\'));
    if (slash >= 0) request.folder = current.file.Left(slash);
    const std::vector<CString> chosen = ChooseFilesAt(request, CFileDialogEx::kFtpUploadFiles, 0, true);
    if (!chosen.empty()) Rows().ChooseFile(row, chosen.front());
  }
  // The editor shows the row as it is now, then closes on it.
  if (m_edit) m_edit->ChangeValue(ToWx(CFtpListPage::CellText(Rows().rows[size_t(row)], column)));
  // EndCellEdit stores the editor's text once more, so without the refill above the old text would
  // overwrite what was picked. After a cancelled dialog the typed text stays.
  EndCellEdit();
}

void CFtpListPageWindow::Import(const CString& path) {
  std::vector<SFtpListEntry> imported;
  // A file that cannot be read or holds no entries leaves the rows as they are.
  if (!ReadFtpListFile(path, imported) || imported.empty()) return;
  if (Rows().Merge(imported)) Push();
}

bool CFtpListPageWindow::Export(const CString& path) { return WriteFtpListFile(path, Rows().rows); }

// Runs the command of one button on the rows, then shows them again. A cancelled file dialog
// leaves nothing to import or export.
void CFtpListPageWindow::OnButton(int id) {
  CFtpListPage& page = Rows();
  switch (id) {
    case 2026: {  // Add
      FileChooserRequest request;
      request.multiple = true;
      request.filter = CString(u"All Files (*.*)|*.*||");
      std::vector<CString> duplicates;
      page.AddFiles(ChooseFilesAt(request, CFileDialogEx::kFtpUploadFiles), duplicates);
      // One message, however many of the chosen files were duplicates.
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
      const std::vector<CString> chosen = ChooseFilesAt(request, CFileDialogEx::kFtpLists);
      if (!chosen.empty()) Import(chosen.front());
      break;
    }
    case 2521: {  // Export
      FileChooserRequest request;
      request.save = true;
      request.filter = kXmlFilter;
      request.defaultExtension = CString(u"xml");
      const std::vector<CString> chosen = ChooseFilesAt(request, CFileDialogEx::kFtpLists);
      if (!chosen.empty()) Export(chosen.front());
      break;
    }
    default: break;
  }
  // Done for each command, which also brings the buttons in line with the new rows and selection.
  Push();
}
