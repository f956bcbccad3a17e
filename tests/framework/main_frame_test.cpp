// The framework's main frame: its bars and empty layout, the route of
// commands and their updates through menus, toolbars and panels, the
// title, and customisation that survives a restart.
#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include <wx/listctrl.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "shell/framework/command_ids.h"
#include "shell/framework/customize_dialogs.h"
#include "shell/framework/status_bar.h"
#include "shell/framework/workspace.h"
#include "shell/framework/wx_services.h"
#include "test_frame.h"

namespace fw_test {
namespace {

// The tests that check a restart call this twice in one test: the first frame saves as it closes,
// and the second reads that back from the same test profile in LoadFrame and RestoreLayout. The
// layout is restored before Show, so the frame first appears already arranged. A failed load gives
// nullptr, which callers assert against before they use the frame.
CXMainFrame* OpenFrame() {
  auto* f = new CXMainFrame;
  if (!f->LoadFrame(nullptr, "Kovrin", wxPoint(0, 0), wxSize(900, 700))) return nullptr;
  f->RestoreLayout();
  f->Show();
  Pump(0.05);
  return f;
}

class MainFrame : public WindowTest {};

TEST_F(MainFrame, OpensWithMenusAndAnEmptyLayoutAndClosesCleanly) {
  CXMainFrame* f = OpenFrame();
  ASSERT_NE(f, nullptr);
  wxMenuBar* bar = f->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  std::vector<std::string> menus;
  // GetMenuLabelText leaves out the mnemonic marks, so the names compare as plain words.
  for (size_t i = 0; i < bar->GetMenuCount(); ++i) menus.push_back(std::string(bar->GetMenuLabelText(i).utf8_str()));
  EXPECT_EQ(menus, (std::vector<std::string>{"File", "Edit", "View", "Help"}));
  EXPECT_TRUE(f->GetStandardToolBar() && f->GetStandardToolBar()->IsShown());
  EXPECT_EQ(f->GetStandardToolBar()->GetName(), "Standard");
  ASSERT_NE(f->GetStatusBarEx(), nullptr);
  CustomDockManager* dock = f->GetDockManager();
  // With nothing docked, a side has no window at all rather than a hidden one, so code that walks
  // the sides must expect nullptr.
  for (int s = 0; s < kDockSideCount; ++s) EXPECT_EQ(dock->GetSideWnd(DockSide(s)), nullptr);
  EXPECT_TRUE(dock->GetFloatFrames().empty());
  EXPECT_TRUE(dock->GetViewHost()->IsShownOnScreen());
  EXPECT_TRUE((*m_services)->messages.empty()) << "nothing stored yet: no complaint";
  Screenshot(f);
  // Closing saves the layout, and marks the save as complete.
  f->Close();
  Pump(0.05);
  EXPECT_TRUE(m_profile.store().KeyExists(CXWorkspace::kSection));
  // Starts at 9 so that the zero expected below can only come from the store, not from the
  // variable's initial value.
  DWORD saving = 9;
  EXPECT_TRUE(m_profile.store().GetDword(u"Settings", u"SavingState", saving));
  EXPECT_EQ(saving, 0u);
  EXPECT_EQ(GetProfileInt(u"Settings", u"nLastKnownResnCx", 0), 1280);
}

// Targets of the route: a view with its document, the frame, the app.
std::vector<std::string> g_log;

// Save is available only while the document is modified. That one flag later drives the menu item,
// the toolbar button and a status pane, so the test can switch all three through SetModifiedFlag.
class Doc : public CXDocument {
  DECLARE_COMMAND_MAP()
 public:
  void OnSave() { g_log.push_back("doc"); }
  void OnUpdateSave(CCmdUI* ui) { ui->Enable(IsModified()); }
};
BEGIN_COMMAND_MAP(Doc, CXDocument)
  ON_COMMAND(ID_FILE_SAVE, &Doc::OnSave)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, &Doc::OnUpdateSave)
END_COMMAND_MAP()

class View : public CView {
  DECLARE_COMMAND_MAP()
 public:
  void OnCut() { g_log.push_back("view"); }
  // An update handler may rename its item as well as enable it; the menu check below looks for
  // this text.
  void OnUpdateCut(CCmdUI* ui) { ui->SetText(u"Cut Shape"); }
};
BEGIN_COMMAND_MAP(View, CView)
  ON_COMMAND(ID_EDIT_CUT, &View::OnCut)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, &View::OnUpdateCut)
END_COMMAND_MAP()

class App : public CCmdTarget {
  DECLARE_COMMAND_MAP()
 public:
  // Read by the update handler of command 1002 at each update pass; it starts false, so the
  // panel's button is first seen disabled.
  bool toolOn = false;
  void OnNew() { g_log.push_back("app"); }
  void OnPanelButton() { g_log.push_back("app:panel"); }
  void OnUpdatePanelButton(CCmdUI* ui) { ui->Enable(toolOn); }
};
BEGIN_COMMAND_MAP(App, CCmdTarget)
  ON_COMMAND(ID_FILE_NEW, &App::OnNew)
  ON_COMMAND(1002, &App::OnPanelButton)
  ON_UPDATE_COMMAND_UI(1002, &App::OnUpdatePanelButton)
END_COMMAND_MAP()

TEST_F(MainFrame, CommandsAndUpdatesRouteThroughMenusToolbarsAndPanels) {
  TestFrame* f = MakeTestFrame();
  ASSERT_NE(f, nullptr);
  App app;
  SetAppCommandTarget(&app);
  Doc doc;
  // The document is a local variable of this test, so it must not delete itself when it loses its
  // view.
  doc.m_bAutoDelete = FALSE;
  View view;
  doc.AddView(&view);
  view.SetParentFrame(f);
  // The route begins at the frame's active view and goes on to that view's document, so the view
  // is tied to both before any command is sent.
  f->SetActiveView(&view);
  g_log.clear();
  // Sends the event that a chosen menu item would send. Menu items and tools carry wx ids, so the
  // command id goes through WxIdFromCommand first.
  auto menu = [&](UINT cmd) {
    wxCommandEvent e(wxEVT_MENU, WxIdFromCommand(cmd));
    e.SetEventObject(f);
    f->GetEventHandler()->ProcessEvent(e);
  };
  // Each of these commands has its handler in a different target, so the log shows that a command
  // passes over targets that do not handle it until one does.
  menu(ID_EDIT_CUT);
  menu(ID_FILE_SAVE);
  menu(ID_FILE_NEW);
  EXPECT_EQ(g_log, (std::vector<std::string>{"view", "doc", "app"}));

  // Menu updates: enable from the document, text from the view, nothing
  // handles Paste: disabled; the toolbar follows at idle.
  wxMenuBar* bar = f->GetMenuBar();
  wxMenuItem* save = bar->FindItem(WxIdFromCommand(ID_FILE_SAVE));
  wxMenuItem* cut = bar->FindItem(WxIdFromCommand(ID_EDIT_CUT));
  wxMenuItem* paste = bar->FindItem(WxIdFromCommand(ID_EDIT_PASTE));
  wxMenuItem* toolbar = bar->FindItem(WxIdFromCommand(ID_VIEW_TOOLBAR));
  // FindItem gives nullptr for an id that is not in the bar; stop here rather than dereference it
  // below.
  ASSERT_TRUE(save && cut && paste && toolbar);
  for (size_t i = 0; i < bar->GetMenuCount(); ++i) bar->GetMenu(i)->UpdateUI(f);
  EXPECT_FALSE(save->IsEnabled());
  EXPECT_EQ(cut->GetItemLabelText(), "Cut Shape");
  EXPECT_FALSE(paste->IsEnabled());
  EXPECT_TRUE(toolbar->IsChecked());
  doc.SetModifiedFlag(TRUE);
  // Setting the flag does not touch the item by itself; the state is asked for again only when the
  // menus are updated.
  for (size_t i = 0; i < bar->GetMenuCount(); ++i) bar->GetMenu(i)->UpdateUI(f);
  EXPECT_TRUE(save->IsEnabled());
  wxToolBar* tools = f->GetStandardToolBar();
  tools->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_TRUE(tools->GetToolEnabled(WxIdFromCommand(ID_FILE_SAVE)));
  EXPECT_FALSE(tools->GetToolEnabled(WxIdFromCommand(ID_EDIT_PASTE)));

  // A panel's button takes its state and sends its command on the route.
  XDockingDialogBar* panel = f->GetDockManager()->FindPanel(u"CTransformPage");
  // The button is found by its plain id 1002. Unlike the menu items and tools above, it is not
  // looked up through WxIdFromCommand.
  wxWindow* button = panel->FindWindow(1002);
  ASSERT_NE(button, nullptr);
  panel->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_FALSE(button->IsEnabled());
  app.toolOn = true;
  panel->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_TRUE(button->IsEnabled());
  g_log.clear();
  wxCommandEvent click(wxEVT_BUTTON, 1002);
  click.SetEventObject(button);
  // The event is given to the button, not to the frame, so it has to climb through the panel to
  // reach the command route.
  button->GetEventHandler()->ProcessEvent(click);
  EXPECT_EQ(g_log, std::vector<std::string>{"app:panel"});

  // The title follows the document: ".qmv" cut, "*" while modified.
  doc.SetTitle(u"Intro.qmv");
  // The document is still modified from the menu check above, hence the star. Each title check
  // follows its change directly, without pumping events, so the title has to be set at once.
  EXPECT_EQ(f->GetTitle(), "Intro* - Test");
  doc.SetModifiedFlag(FALSE);
  EXPECT_EQ(f->GetTitle(), "Intro - Test");
  doc.SetTitle(u"Notes.txt");
  EXPECT_EQ(f->GetTitle(), "Notes.txt - Test");

  // Status panes update through their command ids.
  CXStatusBar* status = f->GetStatusBarEx();
  // A pane with id 0 has no command behind it; pane 2 takes its state from Save and is disabled
  // while the document is unmodified.
  const UINT panes[] = {0, 0, ID_FILE_SAVE};
  status->SetIndicators(panes, 3);
  status->SetPaneText(2, "SAVE");
  doc.SetModifiedFlag(FALSE);
  status->UpdatePanes(f);
  EXPECT_FALSE(status->IsPaneEnabled(2));
  status->SetPaneText(0, "message");
  EXPECT_EQ(status->GetPaneText(1), "message") << "text of pane 0 goes to pane 1";

  // The view, the document and the app are locals that end with this function. The frame and the
  // global command target must let go of them before the frame closes, or they would be left
  // pointing at destroyed objects.
  f->SetActiveView(nullptr);
  view.SetParentFrame(nullptr);
  SetAppCommandTarget(nullptr);
  CloseFrame(f);
}

TEST_F(MainFrame, KeysAndToolbarCustomisedSurviveARestart) {
  CXMainFrame* f = OpenFrame();
  ASSERT_NE(f, nullptr);
  // A run-time command in the menus never reaches the lists.
  f->GetMenuBar()->GetMenu(0)->Append(WxIdFromCommand(36001), "Recent 1");
  // A command's description is its prompt.
  f->GetMenuBar()->GetMenu(0)->Append(WxIdFromCommand(57632), "Delete");
  // The hook acts in place of the user for both dialogs opened below. The key map is only read and
  // then cancelled; the customise sheet is changed and accepted; any other dialog is cancelled.
  SetModalHookForTesting([](wxDialog& d) {
    if (auto* map = dynamic_cast<XKeyMapDlg*>(&d)) {
      auto* list = dynamic_cast<wxListCtrl*>(map->FindWindow(kIdKeyMapList));
      EXPECT_NE(list, nullptr);
      if (list) {
        EXPECT_GT(list->GetItemCount(), 5);
        bool deleteListed = false;
        for (long i = 0; i < list->GetItemCount(); ++i) {
          EXPECT_FALSE(IsDynamicCommand(UINT(list->GetItemData(i))));
          if (UINT(list->GetItemData(i)) != 57632) continue;
          deleteListed = true;
          // The menu item says only "Delete", so this longer text has to come from the command's
          // prompt.
          EXPECT_EQ(list->GetItemText(i, 2), "Deletes the selection");
        }
        // Without this check the loop would also pass if the command were missing from the list.
        EXPECT_TRUE(deleteListed);
      }
      return int(IDCANCEL);
    }
    auto* sheet = dynamic_cast<XToolbarCustomize*>(&d);
    if (!sheet) return int(IDCANCEL);
    // Help Topics comes off the toolbar's end; Exit goes on; Ctrl+Shift+K
    // becomes the key of Customize.
    auto* buttons = dynamic_cast<wxListBox*>(sheet->FindWindow(kIdToolbarButtons));
    // Selecting from code sends no list box event, so the sheet has to read the selection when the
    // button's event arrives. That is why each selection comes before its button event.
    buttons->SetSelection(int(buttons->GetCount()) - 1);
    wxCommandEvent remove(wxEVT_BUTTON, kIdRemoveButton);
    sheet->ProcessWindowEvent(remove);
    auto* commands = dynamic_cast<wxListBox*>(sheet->FindWindow(kIdCommandList));
    for (unsigned i = 0; i < commands->GetCount(); ++i)
      if (commands->GetString(i) == "Exit") commands->SetSelection(int(i));
    wxCommandEvent add(wxEVT_BUTTON, kIdAddButton);
    sheet->ProcessWindowEvent(add);
    auto* keys = dynamic_cast<wxListBox*>(sheet->FindWindow(kIdKeyCommandList));
    for (unsigned i = 0; i < keys->GetCount(); ++i) {
      EXPECT_FALSE(keys->GetString(i).Contains("Recent"));
      if (keys->GetString(i).EndsWith("Customize...")) keys->SetSelection(int(i));
    }
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = 'K';
    key.m_controlDown = key.m_shiftDown = true;
    // The key goes straight to the entry field's handler, so the field does not need the keyboard
    // focus. Assign then joins the key held there with the command selected in the list.
    sheet->FindWindow(kIdKeyEntry)->GetEventHandler()->ProcessEvent(key);
    wxCommandEvent assign(wxEVT_BUTTON, kIdKeyAssign);
    sheet->ProcessWindowEvent(assign);
    sheet->OnOK();
    return int(IDOK);
  });
  f->ExecuteCommand(ID_VIEW_KEYMAP);
  f->ExecuteCommand(ID_VIEW_CUSTOMIZE);
  // A 0 stands for a separator. Removing the last button leaves the separator that stood before
  // it, and Exit is added behind that.
  const std::vector<UINT> expected{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_EDIT_CUT, ID_EDIT_PASTE, 0,
                                   ID_EDIT_UNDO, 0, ID_APP_EXIT};
  EXPECT_EQ(f->GetToolbars().bars[0].buttons, expected);
  EXPECT_EQ(f->GetKeyboardMap().CommandOfKey(kKeyCtrl | kKeyShift, 'K'), ID_VIEW_CUSTOMIZE);
  EXPECT_NE(f->GetStandardToolBar()->FindById(WxIdFromCommand(ID_APP_EXIT)), nullptr);
  f->Close();
  Pump(0.05);

  // A second frame on the same test profile stands for the next run.
  CXMainFrame* again = OpenFrame();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetToolbars().bars[0].buttons, expected);
  EXPECT_EQ(again->GetKeyboardMap().CommandOfKey(kKeyCtrl | kKeyShift, 'K'), ID_VIEW_CUSTOMIZE);
  EXPECT_NE(again->GetStandardToolBar()->FindById(WxIdFromCommand(ID_APP_EXIT)), nullptr);
  EXPECT_EQ(again->GetStandardToolBar()->FindById(WxIdFromCommand(ID_HELP_FINDER)), nullptr);
  CloseFrame(again);
}

// The width the user drags the document tabs to stays for the next run.
TEST_F(MainFrame, TheDocumentTabsKeepTheWidthTheyWereDraggedTo) {
  CXMainFrame* f = OpenFrame();
  ASSERT_NE(f, nullptr);
  CXStatusBar* bar = f->GetStatusBarEx();
  Pump(0.2);
  const int before = bar->GetTabWidth();
  ASSERT_GT(before, 0);
  // Moves by 60 pixels towards the middle range, so the target always differs from the start: 300
  // becomes 240, and 180 becomes 240 too.
  const int target = before > 220 ? before - 60 : before + 60;
  wxUIActionSimulator mouse;
  // Two pixels right of the tabs' edge, half way down the bar. The mouse simulator works in screen
  // coordinates.
  const wxPoint grip = bar->ClientToScreen(wxPoint(before + 2, bar->GetClientSize().y / 2));
  mouse.MouseMove(grip);
  Pump(0.05);
  mouse.MouseDown();
  Pump(0.05);
  // The drag goes in two steps, for example 30 and then 60 pixels, with events pumped between them
  // so that the bar sees movement while the button is down. Both offsets count from the grip, so
  // pressing two pixels beside the edge does not change the resulting width.
  mouse.MouseMove(grip + wxPoint((target - before) / 2, 0));
  Pump(0.05);
  mouse.MouseMove(grip + wxPoint(target - before, 0));
  Pump(0.05);
  mouse.MouseUp();
  Pump(0.1);
  // Stops here so that a drag that failed is not mistaken for a width that was not stored.
  ASSERT_EQ(bar->GetTabWidth(), target) << "the drag did not take";
  f->Close();
  Pump(0.05);

  CXMainFrame* again = OpenFrame();
  ASSERT_NE(again, nullptr);
  Pump(0.2);
  EXPECT_EQ(again->GetStatusBarEx()->GetTabWidth(), target);
  CloseFrame(again);
}

// A frame with one command of its own, which its keys run when enabled.
constexpr UINT kKeyedCommand = 33011;

// The test sets enabled and clears runs before each key. Since the update handler answers from
// enabled, a disabled command shows up as a run count of 0.
class KeyedFrame : public CXMainFrame {
  DECLARE_COMMAND_MAP()

 public:
  int runs = 0;
  bool enabled = true;
  void OnKeyed() { ++runs; }
  void OnUpdateKeyed(CCmdUI* ui) { ui->Enable(enabled); }
};

BEGIN_COMMAND_MAP(KeyedFrame, CXMainFrame)
  ON_COMMAND(kKeyedCommand, &KeyedFrame::OnKeyed)
  ON_UPDATE_COMMAND_UI(kKeyedCommand, &KeyedFrame::OnUpdateKeyed)
END_COMMAND_MAP()

wxKeyEvent KeyPress(int code, bool ctrl, bool shift = false) {
  wxKeyEvent key(wxEVT_CHAR_HOOK);
  key.m_keyCode = code;
  key.m_controlDown = ctrl;
  key.m_shiftDown = shift;
  return key;
}

// The keyboard map's keys work without a menu item: the frame runs an
// enabled command by the route its item would take, a disabled one's key
// does nothing, a key its item shows is left to the item, and a field with
// the keyboard keeps every key.
TEST_F(MainFrame, TheKeysOfTheKeyboardMapRunTheirCommandsWithoutAMenuItem) {
  auto* f = new KeyedFrame;
  ASSERT_TRUE(f->LoadFrame(nullptr, "Kovrin", wxPoint(0, 0), wxSize(900, 700)));
  f->Show();
  Pump(0.05);
  f->GetKeyboardMap().Assign(kKeyedCommand, kKeyCtrl | kKeyShift, 'J');
  // Assign changes only the map; this call has the frame take the change up.
  f->ApplyCustomisation();
  ASSERT_EQ(f->GetMenuBar()->FindItem(WxIdFromCommand(kKeyedCommand)), nullptr);
  struct Case {
    const char* name;
    bool enabled;
    int code;
    // What DispatchFrameKey returns. A disabled command's key still counts as taken, with runs at
    // 0, so it is swallowed rather than passed on; only a key without a command is refused.
    bool taken;
    int runs;
  };
  const Case cases[] = {
      {"enabled", true, 'J', true, 1},
      {"typed in lower case", true, 'j', true, 1},
      {"disabled", false, 'J', true, 0},
      {"another key", true, 'Q', false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f->runs = 0;
    f->enabled = c.enabled;
    wxKeyEvent key = KeyPress(c.code, true, true);
    EXPECT_EQ(f->DispatchFrameKey(key), c.taken);
    EXPECT_EQ(f->runs, c.runs);
  }
  // Ctrl+N is New's item's own key: the item takes it.
  wxKeyEvent newKey = KeyPress('N', true);
  EXPECT_FALSE(f->DispatchFrameKey(newKey));
  // In a text field the key stays there.
  auto* field = new wxTextCtrl(f, wxID_ANY, "", wxPoint(10, 80), wxSize(200, 24));
  field->SetFocus();
  Pump(0.1);
  // The refusal below depends on the real keyboard focus, so it must have arrived first.
  ASSERT_EQ(wxWindow::FindFocus(), field);
  f->runs = 0;
  f->enabled = true;
  wxKeyEvent key = KeyPress('J', true, true);
  // The same key ran the same enabled command in the first case, so only the focused field can
  // account for the refusal.
  EXPECT_FALSE(f->DispatchFrameKey(key));
  EXPECT_EQ(f->runs, 0);
  CloseFrame(f);
}

}  // namespace
}  // namespace fw_test
