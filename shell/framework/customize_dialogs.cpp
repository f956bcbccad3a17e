/*
 * Builds two dialogs over the commands found in the menus: a read-only list of commands with their
 * keys, and a sheet that edits toolbar buttons, toolbar visibility and key bindings. The sheet
 * works on its own copies, m_keys and m_bars; its handlers change a copy and then refill the list
 * that shows it. Only OnOK writes the copies back to the frame. List rows carry the command id as
 * client data or item data, and the fill methods look their controls up by id, so they do nothing
 * until the controls exist.
 */
#include "shell/framework/customize_dialogs.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/resources.h"
#include "platform/services.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/dialog_templates.h"
#include "shell/framework/cmd_ui_wx.h"
#include "shell/framework/main_frame.h"
#include "shell/framework/wx_convert.h"

// Walks the menus depth first. Commands in nested submenus are filed under the top menu's label,
// so the category list stays flat. A null bar gives an empty list. The walker is a std::function
// because it has to call itself.
std::vector<MenuCommand> CollectMenuCommands(wxMenuBar* bar) {
  std::vector<MenuCommand> out;
  if (!bar) return out;
  std::function<void(wxMenu*, const CString&)> walk = [&](wxMenu* menu, const CString& category) {
    for (wxMenuItem* item : menu->GetMenuItems()) {
      if (item->IsSeparator()) continue;
      if (item->IsSubMenu()) {
        walk(item->GetSubMenu(), category);
        continue;
      }
      // The filter works on the program's command ids, so the wx id has to be converted first.
      const UINT id = CommandFromWxId(item->GetId());
      if (!IsCustomisableCommand(id)) continue;
      // The command's own name, not a text a handler gave the item for now.
      out.push_back({category, id, FromWx(wxMenuItem::GetLabelText(OriginalMenuItemLabel(item->GetId(), item->GetItemLabel())))});
    }
  };
  for (size_t i = 0; i < bar->GetMenuCount(); ++i)
    walk(bar->GetMenu(i), FromWx(wxMenuItem::GetLabelText(bar->GetMenuLabel(i))));
  return out;
}

namespace {

// Keeps the order of first appearance, so the categories are listed in menu order. The linear
// search is enough for the handful of top menus.
std::vector<CString> Categories(const std::vector<MenuCommand>& commands) {
  std::vector<CString> out;
  for (const auto& c : commands)
    if (std::find(out.begin(), out.end(), c.category) == out.end()) out.push_back(c.category);
  return out;
}

// Joins the keys in binding order, such as "Ctrl+C, Alt+F5"; a command without keys gives an empty
// string.
CString KeysOf(const KeyboardMap& keys, UINT id) {
  CString s;
  for (const KeyBinding& b : keys.ForCommand(id)) {
    if (!s.IsEmpty()) s += u", ";
    s += KeyboardMap::KeyText(b.modifiers, b.key);
  }
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------

XKeyMapDlg::XKeyMapDlg(CXMainFrame* frame) : CXDialog(dialog_template::kKeyboardMap, frame), m_pFrame(frame) {
  // The command list is taken once here, so later menu changes do not reach an open dialog.
  m_commands = frame ? frame->GetMenuCommands() : std::vector<MenuCommand>();
}

void XKeyMapDlg::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, "&Category:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  auto* category = new wxChoice(this, kIdKeyMapCategory);
  // This entry must stay at index 0: FillCommandList treats only selections above 0 as a category
  // to filter by.
  category->Append("All Commands");
  for (const CString& c : Categories(m_commands)) category->Append(ToWx(c));
  category->SetSelection(0);
  row->Add(category, 1);
  top->Add(row, 0, wxEXPAND | wxALL, 8);
  auto* list = new wxListCtrl(this, kIdKeyMapList, wxDefaultPosition, wxSize(420, 260), wxLC_REPORT);
  list->AppendColumn("Command", wxLIST_FORMAT_LEFT, 160);
  list->AppendColumn("Keys", wxLIST_FORMAT_LEFT, 120);
  list->AppendColumn("Description", wxLIST_FORMAT_LEFT, 200);
  top->Add(list, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
  top->Add(new wxButton(this, kIdCancel, "Close"), 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizer(top);
  category->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { FillCommandList(); });
  // Setting the selection in code sends no choice event, so the first fill has to be called
  // directly.
  FillCommandList();
}

// The window is created only when there is no handle yet, so one created earlier is used again.
int XKeyMapDlg::DoModal() {
  if (!GetHandle()) Create(m_pFrame, "Keyboard Map");
  return CXDialog::DoModal();
}

void XKeyMapDlg::FillCommandList() {
  auto* category = dynamic_cast<wxChoice*>(FindWindow(kIdKeyMapCategory));
  auto* list = dynamic_cast<wxListCtrl*>(FindWindow(kIdKeyMapList));
  if (!category || !list) return;
  const int sel = category->GetSelection();
  // An empty string means no filter. It results from "All Commands" and also from no selection,
  // which is -1.
  const CString want = sel > 0 ? FromWx(category->GetString(unsigned(sel))) : CString();
  list->DeleteAllItems();
  // Read from the frame at each refill, so the list shows the bindings in force now, not those at
  // construction.
  const KeyboardMap& keys = m_pFrame->GetKeyboardMap();
  for (const MenuCommand& c : m_commands) {
    // Run-time commands never show, whatever the kit's list would hold.
    if (!IsCustomisableCommand(c.id) || (!want.IsEmpty() && c.category != want)) continue;
    const long row = list->InsertItem(list->GetItemCount(), ToWx(c.name));
    list->SetItemData(row, long(c.id));
    list->SetItem(row, 1, ToWx(KeysOf(keys, c.id)));
    CString prompt;
    // The description comes from the string resource whose id equals the command id; without such
    // a string the column stays empty.
    if (HasString(c.id)) SplitPromptAndTip(LoadString(c.id), &prompt, nullptr);
    list->SetItem(row, 2, ToWx(prompt));
  }
}

// ---------------------------------------------------------------------------

XToolbarCustomize::XToolbarCustomize(CXMainFrame* frame) : CXDialog(dialog_template::kToolbarCustomize, frame), m_pFrame(frame) {
  m_commands = frame ? frame->GetMenuCommands() : std::vector<MenuCommand>();
  // Without a frame both copies stay empty, and the toolbar and key lists have nothing to show.
  if (frame) {
    m_keys = frame->GetKeyboardMap();
    m_bars = frame->GetToolbars();
  }
}

int XToolbarCustomize::DoModal() {
  if (!GetHandle()) Create(m_pFrame, "Customize");
  return CXDialog::DoModal();
}

// The pages are built first, then the handlers are bound and the lists filled. That order matters
// because the handlers and fill methods find controls by id and quietly return when one is
// missing.
void XToolbarCustomize::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* book = new wxNotebook(this, kIdCustomizeNotebook);

  // Commands: add to and remove from the first toolbar.
  auto* commands = new wxPanel(book, kIdCommandsPage);
  {
    auto* s = new wxBoxSizer(wxVERTICAL);
    auto* category = new wxChoice(commands, kIdCommandCategory);
    for (const CString& c : Categories(m_commands)) category->Append(ToWx(c));
    // With no categories there is no item 0 to select, hence the count check.
    if (category->GetCount()) category->SetSelection(0);
    s->Add(category, 0, wxEXPAND | wxALL, 6);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxListBox(commands, kIdCommandList, wxDefaultPosition, wxSize(180, 200)), 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(commands, kIdAddButton, "&Add >"), 0, wxBOTTOM, 4);
    buttons->Add(new wxButton(commands, kIdRemoveButton, "< &Remove"));
    row->Add(buttons, 0, wxLEFT | wxRIGHT, 6);
    row->Add(new wxListBox(commands, kIdToolbarButtons, wxDefaultPosition, wxSize(180, 200)), 1, wxEXPAND);
    s->Add(row, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    commands->SetSizer(s);
    category->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { FillCommands(); });
  }
  book->AddPage(commands, "Commands");

  // Toolbars: which show.
  auto* toolbars = new wxPanel(book, kIdToolbarsPage);
  {
    auto* s = new wxBoxSizer(wxVERTICAL);
    auto* list = new wxCheckListBox(toolbars, kIdToolbarList, wxDefaultPosition, wxSize(200, 200));
    for (const ToolbarSet::Bar* bar : m_bars.Customisable()) {
      const int i = list->Append(ToWx(bar->name));
      list->Check(unsigned(i), bar->visible);
    }
    s->Add(list, 1, wxEXPAND | wxALL, 6);
    toolbars->SetSizer(s);
    // The bar is looked up by name because list rows and m_bars.bars can be numbered differently.
    // With bars "A", the hidden one and "B", "B" is row 1 in the list but index 2 in the set.
    list->Bind(wxEVT_CHECKLISTBOX, [this, list](wxCommandEvent& e) {
      if (ToolbarSet::Bar* bar = m_bars.Find(FromWx(list->GetString(unsigned(e.GetInt())))))
        bar->visible = list->IsChecked(unsigned(e.GetInt()));
    });
  }
  book->AddPage(toolbars, "Toolbars");

  // Keyboard: keys of commands.
  auto* keyboard = new wxPanel(book, kIdKeyboardPage);
  {
    auto* s = new wxBoxSizer(wxHORIZONTAL);
    s->Add(new wxListBox(keyboard, kIdKeyCommandList, wxDefaultPosition, wxSize(180, 200)), 1, wxEXPAND | wxALL, 6);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(keyboard, wxID_ANY, "Current keys:"));
    right->Add(new wxListBox(keyboard, kIdKeyCurrent, wxDefaultPosition, wxSize(160, 80)), 0, wxEXPAND);
    right->Add(new wxStaticText(keyboard, wxID_ANY, "Press new shortcut key:"), 0, wxTOP, 6);
    // These styles let Tab and Enter reach the field as keys to be assigned, instead of moving the
    // focus or pressing the default button.
    right->Add(new wxTextCtrl(keyboard, kIdKeyEntry, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                              wxTE_PROCESS_TAB | wxTE_PROCESS_ENTER),
               0, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(keyboard, kIdKeyAssign, "A&ssign"), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(keyboard, kIdKeyRemove, "Re&move"));
    right->Add(buttons, 0, wxTOP, 6);
    s->Add(right, 1, wxEXPAND | wxALL, 6);
    keyboard->SetSizer(s);
  }
  book->AddPage(keyboard, "Keyboard");
  top->Add(book, 1, wxEXPAND | wxALL, 8);
  // OK and Cancel keep the program's ids 1 and 2, which a standard button
  // sizer would not place: a plain row lays them out.
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kIdOk, "OK"), 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, kIdCancel, "Cancel"));
  top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizer(top);

  // Appends the selected command to the end of the first bar. Nothing checks for duplicates, so a
  // command can be added more than once.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    auto* list = dynamic_cast<wxListBox*>(FindWindow(kIdCommandList));
    if (!list || list->GetSelection() == wxNOT_FOUND || m_bars.bars.empty()) return;
    // The client data is the id itself cast to a pointer, not an address: it must not be
    // dereferenced or freed.
    const UINT id = UINT(reinterpret_cast<uintptr_t>(list->GetClientData(unsigned(list->GetSelection()))));
    m_bars.bars[0].buttons.push_back(id);
    FillToolbarButtons();
  }, kIdAddButton);
  // The selected row serves directly as the button index. This holds because FillToolbarButtons
  // adds one row per button, separators included, and runs again after each change.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    auto* list = dynamic_cast<wxListBox*>(FindWindow(kIdToolbarButtons));
    if (!list || list->GetSelection() == wxNOT_FOUND || m_bars.bars.empty()) return;
    auto& b = m_bars.bars[0].buttons;
    const int sel = list->GetSelection();
    if (sel < int(b.size())) b.erase(b.begin() + sel);
    FillToolbarButtons();
  }, kIdRemoveButton);
  if (auto* entry = dynamic_cast<wxTextCtrl*>(FindWindow(kIdKeyEntry))) {
    // Records the pressed combination instead of typing it. The event is not skipped, so the
    // control does not insert the character itself. A modifier pressed alone is ignored, which
    // leaves the last full combination pending.
    entry->Bind(wxEVT_KEY_DOWN, [this, entry](wxKeyEvent& e) {
      const int code = e.GetKeyCode();
      if (code == WXK_SHIFT || code == WXK_CONTROL || code == WXK_ALT || code == WXK_RAW_CONTROL) return;
      m_pendingModifiers = (e.ControlDown() ? kKeyCtrl : 0) | (e.AltDown() ? kKeyAlt : 0) |
                           (e.ShiftDown() ? kKeyShift : 0);
      // Letters are stored in upper case, the form KeyText recognises: 'c' is 99, and 99 - 97 + 65
      // = 67, which is 'C'.
      m_pendingKey = code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
      entry->ChangeValue(ToWx(KeyboardMap::KeyText(m_pendingModifiers, m_pendingKey)));
    });
  }
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    auto* list = dynamic_cast<wxListBox*>(FindWindow(kIdKeyCommandList));
    // A pending key of 0 means that no key has been pressed yet. The pending key is kept after
    // assigning, so assigning it next to a second command takes it away from the first.
    if (!list || list->GetSelection() == wxNOT_FOUND || !m_pendingKey) return;
    const UINT id = UINT(reinterpret_cast<uintptr_t>(list->GetClientData(unsigned(list->GetSelection()))));
    m_keys.Assign(id, m_pendingModifiers, m_pendingKey);
    ShowKeysOfSelected();
  }, kIdKeyAssign);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    auto* list = dynamic_cast<wxListBox*>(FindWindow(kIdKeyCommandList));
    auto* current = dynamic_cast<wxListBox*>(FindWindow(kIdKeyCurrent));
    if (!list || !current || list->GetSelection() == wxNOT_FOUND || current->GetSelection() == wxNOT_FOUND) return;
    const UINT id = UINT(reinterpret_cast<uintptr_t>(list->GetClientData(unsigned(list->GetSelection()))));
    // ForCommand returns bindings in the same order that ShowKeysOfSelected listed them, so row i
    // of the current keys is keys[i].
    const auto keys = m_keys.ForCommand(id);
    const int i = current->GetSelection();
    if (i < int(keys.size())) m_keys.Remove(id, keys[size_t(i)].modifiers, keys[size_t(i)].key);
    ShowKeysOfSelected();
  }, kIdKeyRemove);
  if (auto* list = dynamic_cast<wxListBox*>(FindWindow(kIdKeyCommandList)))
    list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ShowKeysOfSelected(); });
  // First fill, once the pages and their controls exist.
  FillCommands();
  FillToolbarButtons();
  FillKeyCommands();
  // The toolbar list never held the hidden toolbar.
  m_bHiddenRemoved = true;
}

bool XToolbarCustomize::OnTimer() { return false; }

void XToolbarCustomize::FillCommands() {
  auto* category = dynamic_cast<wxChoice*>(FindWindow(kIdCommandCategory));
  auto* list = dynamic_cast<wxListBox*>(FindWindow(kIdCommandList));
  if (!category || !list) return;
  list->Clear();
  const int sel = category->GetSelection();
  // With nothing selected the wanted category is empty and matches only commands whose own
  // category is empty.
  const CString want = sel >= 0 ? FromWx(category->GetString(unsigned(sel))) : CString();
  for (const MenuCommand& c : m_commands)
    if (c.category == want && IsCustomisableCommand(c.id))
      list->Append(ToWx(c.name), reinterpret_cast<void*>(uintptr_t(c.id)));
}

// Shows the first bar only. When there are no bars the method returns before clearing the list.
void XToolbarCustomize::FillToolbarButtons() {
  auto* list = dynamic_cast<wxListBox*>(FindWindow(kIdToolbarButtons));
  if (!list || m_bars.bars.empty()) return;
  list->Clear();
  for (UINT id : m_bars.bars[0].buttons) {
    // The fallback text is the number of an id that no menu names, or dashes for a separator. The
    // loop below does not stop at a match, so a command found in several menus gets the last name.
    CString name = id ? CString::FromUInt(id) : CString(u"----");
    for (const MenuCommand& c : m_commands)
      if (c.id == id) name = c.name;
    list->Append(ToWx(name));
  }
}

void XToolbarCustomize::FillKeyCommands() {
  auto* list = dynamic_cast<wxListBox*>(FindWindow(kIdKeyCommandList));
  if (!list) return;
  list->Clear();
  // The category prefix, as in "File | Open", tells apart commands that share a name in different
  // menus.
  for (const MenuCommand& c : m_commands)
    if (IsCustomisableCommand(c.id)) list->Append(ToWx(c.category + u" | " + c.name), reinterpret_cast<void*>(uintptr_t(c.id)));
}

void XToolbarCustomize::ShowKeysOfSelected() {
  auto* list = dynamic_cast<wxListBox*>(FindWindow(kIdKeyCommandList));
  auto* current = dynamic_cast<wxListBox*>(FindWindow(kIdKeyCurrent));
  if (!list || !current) return;
  // Cleared before the selection is checked, so the keys of an earlier command do not stay on show
  // when nothing is selected.
  current->Clear();
  if (list->GetSelection() == wxNOT_FOUND) return;
  const UINT id = UINT(reinterpret_cast<uintptr_t>(list->GetClientData(unsigned(list->GetSelection()))));
  for (const KeyBinding& b : m_keys.ForCommand(id)) current->Append(ToWx(KeyboardMap::KeyText(b.modifiers, b.key)));
}

// Both copies are stored before ApplyCustomisation is called, so the frame applies the new keys
// and toolbars together. Without a frame the dialog just closes.
void XToolbarCustomize::OnOK() {
  if (m_pFrame) {
    m_pFrame->GetKeyboardMap() = m_keys;
    m_pFrame->GetToolbars() = m_bars;
    m_pFrame->ApplyCustomisation();
  }
  EndDialog(IDOK);
}
