// The dialogs and panels of this folder in Kovrin's own main frame under
// Xvfb, each opened the way the user opens it: "Add to Library" by its
// command (typed name, Advanced shows the linkage, OK puts the item in the
// library as one undo step), the size report in the report window (which
// closes when another movie comes to the front), and the Align panel from
// the View menu's command (its buttons follow the selection and align it).
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>
#include <wx/listctrl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "shell/framework/flat.h"
#include "base/values/matrix3.h"
#include "properties/images/picture_preview.h"
#include "dialogs/align_panel.h"
#include "dialogs/browser_prefs_page.h"
#include "dialogs/guides_panel.h"
#include "dialogs/reshape_panel.h"
#include "dialogs/tint_panel.h"
#include "dialogs/dialog_commands.h"
#include "dialogs/library_dialogs.h"
#include "dialogs/motion_path_dialog.h"
#include "dialogs/new_project_dialog.h"
#include "dialogs/new_project_list.h"
#include "dialogs/report_window.h"
#include "controls/color_menu.h"
#include "controls/handles_ctrl.h"
#include "controls/picker_icons.h"
#include "model/cached_options.h"
#include "properties/shape/transform_page.h"
#include "properties/shape/transform_model.h"
#include "document/doc_command_table.h"
#include "files/browsers.h"
#include "files/file_location.h"
#include "files/file_tree.h"
#include "files/temp_files.h"
#include "shell/framework/flat_controls.h"
#include "support/artifacts.h"
#include "support/key_colour_option.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "document/state_list.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "media/external_obj.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "styles/fill_style_array.h"
#include "model/shape_object_factory.h"
#include "platform/command.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "shell/command_table.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/wx_services.h"
#include "shell/movie_documents.h"
#include "shell/preferences.h"
#include "stage/stage_group_transform.h"
#include "stage/select_tool.h"
#include "stage/stage_window.h"
#include "stage/stage_controller.h"
#include "publish/publish_commands.h"
#include "support/movie_frame_test.h"
#include "support/wx_loop.h"
#include "support/wx_screenshot.h"

namespace {

using test_support::KeyColourOption;
using test_support::Pump;
using test_support::PumpUntil;
using test_support::Screenshot;

class DialogWindows : public test_support::MovieFrameTest {
 protected:
  void SetUp() override {
    OpenFrame("dialogs-test", true);
    Pump(0.2);
  }
  void TearDown() override {
    CDetailsDlg::CloseReportWindow();
    CloseFrame();
  }
  CDocObj* Root() { return m_doc->GetDocObj(); }
  CSceneObj* Scene() {
    CDocObj* root = Root();
    return DYNAMIC_DOWNCAST(CSceneObj, root->GetChildAt(root->GetChildren().GetHeadPosition()));
  }
  // Shapes of the given left edges, all selected.
  void AddSelectedShapes(std::initializer_list<double> lefts) {
    CSceneObj* scene = Scene();
    ASSERT_NE(scene, nullptr);
    DocUpdateScopeFor([&] {
      int i = 0;
      for (double x : lefts) {
        CSymbolObj* shape = CreateRectangleShapeObject(scene, CDoubleRect(x * 20, i * 1000, x * 20 + 800 + i * 400,
                                                                          i * 1000 + 600),
                                                       CColor(40 * i, 90, 200), CString(u"Box") + CString::FromInt(i));
        scene->AddChildTail(shape);
        scene->AddChildToSelection(shape, true);
        ++i;
      }
    });
  }
  // One selected box with a key at frame 5 (the frame then previewed).
  void AddBoxKeyedAtFrameFive() {
    AddSelectedShapes({10});
    DocUpdateScopeFor([&] { Scene()->SetCurrentFrame(5, false); });
    ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kInsertKeyframe));
  }
  // The Transform panel, shown and refreshed (it has no View command).
  // The default arrangement leaves the right column's top group too short
  // in this window for the panels' handles: the panel floats alone at a
  // size that shows its whole page.
  void GiveRoom(XDockingDialogBar* bar, wxWindow* shown) {
    CustomDockManager* dock = m_frame->GetDockManager();
    ASSERT_NE(dock, nullptr);
    dock->FloatPanel(bar->GetPanelKey(), CRect(60, 60, 60 + 320, 60 + 520));
    dock->Realize();
    EXPECT_TRUE(PumpUntil([&] { return shown->IsShownOnScreen() && shown->GetClientSize().y > 0; }, 5));
  }
  CTransformPage* ShowTransformPanel() {
    CTransformPage* panel = nullptr;
    for (XDockingDialogBar* bar : XDockingDialogBar::AllBars())
      if (auto* p = dynamic_cast<CTransformPage*>(bar)) panel = p;
    if (!panel) return nullptr;
    m_frame->ShowPanelBar(panel);
    EXPECT_TRUE(PumpUntil([&] { return panel->IsShownOnScreen(); }, 5));
    CMoviePanel::RefreshAll();
    return panel;
  }
  // Frame preview off: the panels show the objects as placed, no sign.
  void TurnThePreviewOff(const CKeySigns& signs) {
    ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kPreviewFrameFirst));
    ASSERT_FALSE(Root()->IsEditingInContext());
    CMoviePanel::RefreshAll();
    ASSERT_TRUE(PumpUntil([&] { return !signs.BetweenKeys()->IsShown(); }, 3));
    EXPECT_FALSE(signs.AtKey()->IsShown());
  }
  template <class F>
  void DocUpdateScopeFor(F&& f) {
    DocUpdateScope scope(m_doc);
    f();
  }
  // A width typed into the Reshape panel that changes nothing: no undo
  // step, and the width shown before comes back.
  void ExpectWidthRefused(CReshapePage* panel, const char* typed) {
    const wxString shown = Text(panel, CReshapePage::kIdWidth);
    const size_t steps = m_doc->GetStateList()->GetCount();
    Type(panel, CReshapePage::kIdWidth, typed);
    EXPECT_EQ(m_doc->GetStateList()->GetCount(), steps) << typed;
    EXPECT_EQ(Text(panel, CReshapePage::kIdWidth), shown) << typed;
  }
  // The Reshape panel, shown and refreshed.
  CReshapePage* ShowReshapePanel() {
    auto* panel = ShowPanel<CReshapePage>(dialog_commands::kReshapePanel);
    CMoviePanel::RefreshAll();
    return panel;
  }
  // Shows a docked panel by its View command and answers it.
  template <class Panel>
  Panel* ShowPanel(UINT command) {
    EXPECT_TRUE(Enabled(command));
    EXPECT_TRUE(m_frame->ExecuteCommand(command));
    Panel* panel = nullptr;
    for (XDockingDialogBar* bar : XDockingDialogBar::AllBars())
      if (auto* p = dynamic_cast<Panel*>(bar)) panel = p;
    EXPECT_NE(panel, nullptr);
    if (panel) {
      EXPECT_TRUE(PumpUntil([&] { return panel->IsShownOnScreen(); }, 5)) << "the View command shows it";
    }
    return panel;
  }
  // A list choice as the user makes it (in a list or an editable list box).
  static void Choose(wxWindow* parent, int id, int index) {
    wxWindow* box = parent->FindWindow(id);
    auto* combo = dynamic_cast<wxComboBox*>(box);
    auto* choice = dynamic_cast<wxChoice*>(box);
    if (combo) combo->SetSelection(index);
    else if (choice) choice->SetSelection(index);
    else FAIL() << id;
    wxCommandEvent e(combo ? wxEVT_COMBOBOX : wxEVT_CHOICE, id);
    e.SetEventObject(box);
    e.SetInt(index);
    box->GetEventHandler()->ProcessEvent(e);
  }
  // A check box ticked or cleared by a click.
  static void Tick(wxWindow* parent, int id, bool on) {
    auto* box = dynamic_cast<CFlatCheckBox*>(parent->FindWindow(id));
    ASSERT_NE(box, nullptr) << id;
    box->SetValue(on);
    wxCommandEvent e(wxEVT_CHECKBOX, id);
    e.SetEventObject(box);
    e.SetInt(on ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(e);
  }
  // A value typed into an edit (or an editable list box) and Enter pressed.
  static void Type(wxWindow* parent, int id, const char* text) {
    wxWindow* box = parent->FindWindow(id);
    if (auto* edit = dynamic_cast<wxTextCtrl*>(box)) edit->ChangeValue(text);
    else if (auto* combo = dynamic_cast<wxComboBox*>(box)) combo->ChangeValue(text);
    else FAIL() << id;
    wxCommandEvent e(wxEVT_TEXT_ENTER, id);
    e.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(e);
  }
  static wxString Text(wxWindow* parent, int id) {
    auto* edit = dynamic_cast<wxTextCtrl*>(parent->FindWindow(id));
    return edit ? edit->GetValue() : wxString("(none)");
  }
  CString UndoLabel() {
    CString label;
    m_doc->CanUndo(&label);
    return label;
  }
  bool Enabled(UINT command) {
    CCmdUIState ui(command);
    ui.DoUpdate(m_frame, true);
    return ui.enabled.value_or(false);
  }

};

TEST_F(DialogWindows, AddToLibraryTakesTheTypedNameAndShowsTheLinkageOnAdvanced) {
  AddSelectedShapes({10});
  ASSERT_TRUE(Enabled(doccmd::kAddToLibrary));
  bool seen = false;
  SetModalHookForTesting([&](wxDialog& host) {
    seen = true;
    auto* dlg = dynamic_cast<CAddToLibraryDlg*>(&host);
    EXPECT_NE(dlg, nullptr);
    if (!dlg) return int(IDCANCEL);
    host.Show();
    PumpUntil([&] { return host.IsShownOnScreen(); }, 5);
    auto* name = dynamic_cast<wxTextCtrl*>(host.FindWindow(CAddToLibraryDlg::kIdName));
    EXPECT_NE(name, nullptr);
    if (!name) return int(IDCANCEL);
    EXPECT_EQ(name->GetValue(), "Box0") << "the selected object's name to start with";
    wxWindow* linkage = host.FindWindow(CAddToLibraryDlg::kIdLinkage);
    EXPECT_TRUE(dlg->IsCollapsed());
    EXPECT_FALSE(linkage->IsShown());
    const int collapsed = host.GetSize().y;
    // "_" alone is no name: OK goes grey while it is typed.
    name->SetValue("_");
    EXPECT_FALSE(host.FindWindow(kIdOk)->IsEnabled());
    name->SetValue("Star shape");
    EXPECT_TRUE(host.FindWindow(kIdOk)->IsEnabled());
    // The copy choice by the keys: Tab from the name reaches the group at
    // its checked button, Down goes on through the group.
    auto* copy = dynamic_cast<CFlatRadioButton*>(host.FindWindow(CAddToLibraryDlg::kIdCopy));
    EXPECT_NE(copy, nullptr);
    if (!copy) return int(IDCANCEL);
    wxUIActionSimulator sim;
    name->SetFocus();
    EXPECT_TRUE(PumpUntil([&] { return name->HasFocus(); }, 2));
    sim.Char(WXK_TAB);
    EXPECT_TRUE(PumpUntil([&] {
      auto* focused = dynamic_cast<CFlatRadioButton*>(wxWindow::FindFocus());
      return focused && focused->GetValue();
    }, 3)) << "Tab stops at the checked choice";
    for (int i = 0; i < 2 && !copy->GetValue(); ++i) {
      sim.Char(WXK_DOWN);
      PumpUntil([&] { return copy->GetValue(); }, 2);
    }
    EXPECT_TRUE(copy->GetValue());
    EXPECT_TRUE(copy->HasFocus()) << "the focus goes with the check";
    Pump(0.2);
    Screenshot(&host, "copy-by-keys");
    dlg->ToggleAdvanced();
    Pump(0.2);
    EXPECT_TRUE(linkage->IsShown());
    EXPECT_GT(host.GetSize().y, collapsed);
    dynamic_cast<wxTextCtrl*>(host.FindWindow(CAddToLibraryDlg::kIdIdentifier))->SetValue("star");
    dynamic_cast<CFlatCheckBox*>(host.FindWindow(CAddToLibraryDlg::kIdExportScript))->SetValue(true);
    Pump(0.2);
    Screenshot(&host, "advanced");
    dlg->ToggleAdvanced();
    dlg->ToggleAdvanced();
    dlg->ToggleAdvanced();
    Pump(0.1);
    EXPECT_EQ(host.GetSize().y, collapsed) << "collapsing again returns to the same height";
    dlg->OnOK();
    host.Hide();
    return dlg->GetReturnCode();
  });
  EXPECT_TRUE(m_frame->ExecuteCommand(doccmd::kAddToLibrary));
  EXPECT_TRUE(seen);
  CDorvoObj* library = Root()->GetLibrary();
  ASSERT_NE(library, nullptr);
  CDorvoObj* item = library->FindChildByName(CString(u"Star_shape"), nullptr);
  ASSERT_NE(item, nullptr) << "the name made script-safe";
  EXPECT_EQ(item->GetAssetName(), CString(u"star"));
  EXPECT_TRUE(item->IsAssetEnabled());
  EXPECT_EQ(GetProfileInt(u"AddToLibDlg", u"Mode", -1), 1) << "the copy choice is remembered";
  EXPECT_TRUE(m_doc->CanUndo());
}

TEST_F(DialogWindows, TheSizeReportShowsInTheReportWindowUntilAnotherMovieComesToTheFront) {
  AddSelectedShapes({10});
  ASSERT_TRUE(Enabled(doccmd::kExportReport));
  EXPECT_TRUE(m_frame->ExecuteCommand(doccmd::kExportReport));
  CDetailsDlg* window = CDetailsDlg::Existing();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(PumpUntil([&] { return window->IsShownOnScreen(); }, 5));
  auto* box = dynamic_cast<wxTextCtrl*>(window->FindWindow(CDetailsDlg::kIdText));
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->IsEditable());
  EXPECT_FALSE(box->GetValue().IsEmpty());
  EXPECT_EQ(box->GetValue().Find("\r"), wxNOT_FOUND) << "no doubled line ends in the box";
  EXPECT_EQ(window->GetDocument(), m_doc);
  Pump(0.2);
  Screenshot(window, "report");
  // The same movie again keeps the window; another one closes it.
  m_movies->ActivateDocument(m_doc, true);
  EXPECT_EQ(CDetailsDlg::Existing(), window);
  auto* other = dynamic_cast<CDorvoDoc*>(m_movies->OpenDocumentFile(CString()));
  ASSERT_NE(other, nullptr);
  m_movies->ActivateDocument(other, true);
  EXPECT_EQ(CDetailsDlg::Existing(), nullptr);
  // Back to the movie with a report: a new request shows it again.
  m_movies->ActivateDocument(m_doc, true);
  EXPECT_TRUE(m_frame->ExecuteCommand(doccmd::kExportReport));
  EXPECT_NE(CDetailsDlg::Existing(), nullptr);
}

TEST_F(DialogWindows, TheAlignPanelFollowsTheSelectionAndAlignsAsOneUndoStep) {
  ASSERT_TRUE(Enabled(dialog_commands::kAlignPanel));
  EXPECT_TRUE(m_frame->ExecuteCommand(dialog_commands::kAlignPanel));
  CAlignPage* panel = nullptr;
  for (XDockingDialogBar* bar : XDockingDialogBar::AllBars())
    if (auto* p = dynamic_cast<CAlignPage*>(bar)) panel = p;
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return panel->IsShownOnScreen(); }, 5)) << "the View command shows the panel";
  CCmdUIState check(dialog_commands::kAlignPanel);
  check.DoUpdate(m_frame, true);
  EXPECT_EQ(check.check.value_or(0), 1);

  // One object: aligning needs two (against all selected), distributing three.
  AddSelectedShapes({10});
  Pump(0.1);
  EXPECT_FALSE(panel->GetButton(doccmd::kAlignLeft)->IsEnabled());
  Scene()->ClearSelection();
  AddSelectedShapes({40, 90, 150});
  EXPECT_TRUE(PumpUntil([&] { return panel->GetButton(doccmd::kDistributeLeft)->IsEnabled(); }, 3));
  EXPECT_TRUE(panel->GetButton(doccmd::kAlignLeft)->IsEnabled());
  EXPECT_TRUE(panel->GetButton(doccmd::kAlignHReference)->IsEnabled());
  Pump(0.2);
  Screenshot(m_frame, "panel");

  // "Align to: Stage" is the movie-wide option; the same choice again
  // writes nothing.
  auto* to = dynamic_cast<wxChoice*>(panel->FindWindow(CAlignPage::kIdAlignTo));
  ASSERT_NE(to, nullptr);
  EXPECT_EQ(to->GetSelection(), 0);

  auto lefts = [&] {
    std::vector<double> out;
    for (CSymbolObj* s : Root()->GetSelectedObjects()) {
      CDoubleRect r;
      s->GetBoundsInParent(r, nullptr, true);
      out.push_back(r.left);
    }
    return out;
  };
  const std::vector<double> before = lefts();
  ASSERT_EQ(before.size(), 3u);
  const double leftmost = *std::min_element(before.begin(), before.end());
  const size_t undoBefore = m_doc->GetStateList()->GetCount();
  wxCommandEvent click(wxEVT_BUTTON, panel->GetButton(doccmd::kAlignLeft)->GetId());
  click.SetEventObject(panel->GetButton(doccmd::kAlignLeft));
  panel->GetButton(doccmd::kAlignLeft)->GetEventHandler()->ProcessEvent(click);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undoBefore + 1) << "one undo step";
  for (double left : lefts()) EXPECT_NEAR(left, leftmost, 0.5) << "against the leftmost of the selection";

  // "Size by:" shows the movie-wide choice (resizing at first); picking
  // scaling stores it, and the menu's command shows in the panel too.
  auto* by = dynamic_cast<wxChoice*>(panel->FindWindow(CAlignPage::kIdSizeBy));
  ASSERT_NE(by, nullptr);
  EXPECT_EQ(by->GetSelection(), 1);
  by->SetSelection(0);
  wxCommandEvent chosen(wxEVT_CHOICE, by->GetId());
  chosen.SetEventObject(by);
  chosen.SetInt(0);
  by->GetEventHandler()->ProcessEvent(chosen);
  EXPECT_EQ(CDocObj::GetAlignBy(), CDocObj::kSizeByScaling);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undoBefore + 1) << "the choice is no edit";
  EXPECT_TRUE(m_frame->ExecuteCommand(doccmd::kSizeByResizing));
  EXPECT_EQ(CDocObj::GetAlignBy(), CDocObj::kSizeByResizing);
  EXPECT_TRUE(PumpUntil([&] { return by->GetSelection() == 1; }, 3)) << "the panel follows the menu's choice";

  EXPECT_TRUE(m_frame->ExecuteCommand(dialog_commands::kAlignPanel));
  EXPECT_TRUE(PumpUntil([&] { return !panel->IsShownOnScreen(); }, 5)) << "the command hides it again";
}

TEST_F(DialogWindows, NewProjectCopiesTheChosenTemplateAndOpensItsMovie) {
  namespace fs = std::filesystem;
  kovrin::test::TempDir dir;
  auto write = [](const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  };
  // A project template: a category folder holding one folder per project.
  write(dir.File("projects/Sites/Shop/shop.qpj"), "open=shop.qmv\ndescriptiontext=A small shop with a cart.\n");
  // Its movie: a saved blank movie.
  ASSERT_TRUE(m_doc->OnSaveDocument(CString::FromUtf8(dir.File("projects/Sites/Shop/shop.qmv"))));
  CProjectTemplateLocation projects;
  projects.SetFolder(CString::FromUtf8(dir.File("projects")));
  projects.SetMode(1);
  const std::string where = dir.File("work");
  fs::create_directories(where);
  SetWorkingFolder(9, CString::FromUtf8(where));

  bool seen = false;
  SetModalHookForTesting([&](wxDialog& host) {
    seen = true;
    auto* dlg = dynamic_cast<CNewProjectDialog*>(&host);
    EXPECT_NE(dlg, nullptr);
    if (!dlg) return int(IDCANCEL);
    host.Show();
    PumpUntil([&] { return host.IsShownOnScreen(); }, 5);
    EXPECT_EQ(host.GetTitle(), "New Project");
    wxTreeCtrl* tree = dlg->GetTree();
    wxTreeItemIdValue cookie;
    const wxTreeItemId top = tree->GetFirstChild(tree->GetRootItem(), cookie);
    EXPECT_TRUE(top.IsOk());
    if (!top.IsOk()) return int(IDCANCEL);
    EXPECT_EQ(tree->GetItemText(top), "Project Templates") << "projects only";
    EXPECT_FALSE(tree->GetNextSibling(top).IsOk());
    // The category "Sites" holds the project "Shop".
    const wxTreeItemId sites = tree->GetFirstChild(top, cookie);
    EXPECT_TRUE(sites.IsOk()) << "the category";
    if (!sites.IsOk()) return int(IDCANCEL);
    EXPECT_EQ(tree->GetItemText(sites), "Sites");
    tree->SelectItem(sites);
    EXPECT_TRUE(PumpUntil([&] { return dlg->GetList()->GetItemCount() == 1; }, 3));
    EXPECT_EQ(dlg->GetList()->GetItemText(0), "shop");
    EXPECT_TRUE(dlg->m_values.templateSelected);
    EXPECT_TRUE(PumpUntil([&] { return dlg->GetPreview()->GetState() == CPicture::kShown; }, 5))
        << "the preview shows the template's first frame";
    auto* name = dynamic_cast<wxTextCtrl*>(host.FindWindow(CNewProjectDialog::kIdName));
    EXPECT_NE(name, nullptr);
    if (!name) return int(IDCANCEL);
    EXPECT_EQ(name->GetValue(), "shop");
    name->SetValue("My Shop");
    Pump(0.1);
    EXPECT_NE(dynamic_cast<wxStaticText*>(host.FindWindow(CNewProjectDialog::kIdMessage))->GetLabel().Find("My Shop"),
              wxNOT_FOUND);
    EXPECT_TRUE(host.FindWindow(kIdOk)->IsEnabled());
    EXPECT_EQ(dlg->m_values.description, CString(u"A small shop with a cart."));
    // The template list: its tooltip is the template's path, the cells sit 3
    // pixels apart, and the list keeps the folder's order (no dragging).
    NewProjectDialogListCtrl* list = dlg->GetList();
    EXPECT_EQ(list->GetToolTipText(list->GetItemEntry(0)),
              CString::FromUtf8(dir.File("projects/Sites/Shop/shop.qpj")));
    EXPECT_EQ(list->GetItemMargin(), wxSize(3, 3));
    const wxRect cell = list->GetItemRect(0);
    EXPECT_EQ(cell.GetSize(), wxSize(128, 128));
    EXPECT_FALSE(list->BeginDrag(cell.GetPosition() + wxPoint(20, 20)));
    EXPECT_FALSE(list->IsDragging());
    // A template's caption is its name, not editable.
    EXPECT_FALSE(list->EditLabel(0));
    Pump(0.2);
    Screenshot(&host, "project");
    // A double-click on the template has the effect of OK.
    wxUIActionSimulator sim;
    const wxPoint centre = list->ClientToScreen(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 3));
    sim.MouseMove(centre);
    Pump(0.1);
    sim.MouseDblClick();
    // OK closes the dialog with its result.
    if (!PumpUntil([&] { return !host.IsShown(); }, 5)) {
      ADD_FAILURE() << "the double-click did not confirm the dialog";
      host.Hide();
      return int(IDCANCEL);
    }
    return int(IDOK);
  });
  EXPECT_TRUE(m_frame->ExecuteCommand(dialog_commands::kNewProject));
  EXPECT_TRUE(seen);
  EXPECT_TRUE(fs::exists(where + "/My Shop/shop.qpj"));
  EXPECT_TRUE(fs::exists(where + "/My Shop/shop.qmv"));
  auto* active = m_movies->GetActiveMovieDocument();
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->GetPathName(), CString::FromUtf8(where + "/My Shop/shop.qmv")) << "the project's movie opens";
  // The copy remembers the template it came from, for Update Project.
  EXPECT_EQ(active->GetDocObj()->GetTemplateOrigin(), CString::FromUtf8(dir.File("projects/Sites/Shop/shop.qmv")));
  EXPECT_TRUE(fs::exists(where + "/My Shop/shop.jpg")) << "with its picture beside it";
  projects.SetMode(0);
  ResetWorkingFolderCacheForTests();
  ReloadContentTree(EContentTree::kProjectTemplates);
}

TEST_F(DialogWindows, MotionPathOptionsEnableWhatTheTickedChoicesUse) {
  CDocObj::SMotionPathOptions options;
  options.orientToPath = false;
  options.easeStart = options.easeEnd = 0;
  CAddMotionPathDlg dlg(options, m_frame);
  bool seen = false;
  SetModalHookForTesting([&](wxDialog& host) {
    seen = true;
    host.Show();
    PumpUntil([&] { return host.IsShownOnScreen(); }, 5);
    wxWindow* overrideAngle = host.FindWindow(CAddMotionPathDlg::kIdOverrideAngle);
    wxWindow* acceleration = host.FindWindow(CAddMotionPathDlg::kIdAcceleration);
    EXPECT_FALSE(overrideAngle->IsEnabled()) << "no turning along the path";
    EXPECT_FALSE(acceleration->IsEnabled()) << "no easing";
    auto* orient = dynamic_cast<CXFlatButton*>(host.FindWindow(CAddMotionPathDlg::kIdOrient));
    orient->SetCheck(1);
    wxCommandEvent click(wxEVT_BUTTON, CAddMotionPathDlg::kIdOrient);
    click.SetEventObject(orient);
    click.SetInt(1);
    orient->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(overrideAngle->IsEnabled());
    dynamic_cast<wxTextCtrl*>(host.FindWindow(CAddMotionPathDlg::kIdEaseEnd))->SetValue("40");
    EXPECT_TRUE(acceleration->IsEnabled());
    dynamic_cast<wxTextCtrl*>(host.FindWindow(CAddMotionPathDlg::kIdEaseEnd))->SetValue("0");
    EXPECT_FALSE(acceleration->IsEnabled());
    host.Hide();
    return int(IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(seen);
}

TEST_F(DialogWindows, TheTintPanelShowsTheObjectsTintAndWritesEachChoiceAsOneUndoStep) {
  Root()->SetSwfVersion(8);
  AddSelectedShapes({10});
  CSymbolObj* shape = Root()->GetSelectedObjects().front();
  DocUpdateScopeFor([&] { shape->SetColorTransform(CColorTransform(128, 256, 256, 256, 0, 0, 0, 0)); });
  auto* panel = ShowPanel<CColorXformPage>(dialog_commands::kTintPanel);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return panel->GetValues().alphaMode == 2; }, 3)) << "50 % alpha shows as Custom";
  EXPECT_EQ(Text(panel, 1078), "50");
  EXPECT_TRUE(panel->FindWindow(1078)->IsShown());
  EXPECT_FALSE(panel->FindWindow(1071)->IsShown()) << "no alpha offset in Custom";
  EXPECT_FALSE(panel->FindWindow(2428)->IsShown()) << "no colour terms while the colour is unchanged";
  EXPECT_TRUE(panel->FindWindow(CColorXformPage::kIdBlend)->IsEnabled());

  auto cx = [&] {
    CColorTransform c;
    Root()->GetSelectedObjects().front()->GetDisplayColorTransform(c);
    return c;
  };
  size_t steps = m_doc->GetStateList()->GetCount();
  Choose(panel, CColorXformPage::kIdAlphaMode, 1);
  EXPECT_EQ(cx().GetMult(CColorTransform::kAlpha), 0) << "Transparent";
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), ++steps);
  EXPECT_EQ(UndoLabel().ToUtf8(), "Undo Change tint for Box0");

  // "Advanced" colour shows the six colour terms; ten clicks on one spin
  // are one step, a click on another spin starts the next.
  Choose(panel, CColorXformPage::kIdColourMode, 4);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), steps) << "choosing Advanced changes no value";
  EXPECT_TRUE(PumpUntil([&] { return panel->FindWindow(2428)->IsShown(); }, 3));
  auto spin = [&](int id) {
    auto* button = dynamic_cast<wxSpinButton*>(panel->FindWindow(id));
    ASSERT_NE(button, nullptr);
    wxSpinEvent e(wxEVT_SPIN_UP, id);
    e.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(e);
  };
  for (int i = 0; i < 10; ++i) spin(3144);
  EXPECT_EQ(cx().GetAdd(CColorTransform::kRed), 10);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), ++steps);
  spin(3145);
  EXPECT_EQ(cx().GetAdd(CColorTransform::kGreen), 1);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), ++steps);

  // A typed multiplier; text that is no integer is refused and writes nothing.
  Type(panel, 1896, "50");
  EXPECT_EQ(cx().GetMult(CColorTransform::kGreen), 128);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), ++steps);
  {
    ScopedServices<ScriptedServices> services;
    Type(panel, 1896, "half");
    ASSERT_EQ(services->messages.size(), 1u);
    EXPECT_EQ(services->messages[0].text.ToUtf8(), "Enter an integer.");
  }
  EXPECT_EQ(cx().GetMult(CColorTransform::kGreen), 128);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), steps);
  // A typed value is written as it is; a spin click brings it into the
  // spin's range.
  Type(panel, 2428, "2147483647");
  EXPECT_EQ(cx().GetAdd(CColorTransform::kRed), 2147483647);
  spin(3144);
  EXPECT_EQ(cx().GetAdd(CColorTransform::kRed), 16383);
  steps = m_doc->GetStateList()->GetCount();
  Choose(panel, CColorXformPage::kIdBlend, 2);
  EXPECT_EQ(Root()->GetSelectedObjects().front()->GetDisplayBlendMode(), 3) << "Multiply";
  Pump(0.2);
  Screenshot(m_frame, "tint-panel");

  // Blend modes need SWF 8.
  Root()->SetSwfVersion(7);
  CMoviePanel::RefreshAll();
  EXPECT_FALSE(panel->FindWindow(CColorXformPage::kIdBlend)->IsEnabled());
}

// A key inserted at frame 6 turns the frame preview on: the panel shows the
// key's values in the key-frame colour and writes there; stepped back
// between the keys it says so and takes no edit; without the preview it
// edits the object as placed.
TEST_F(DialogWindows, TheTintPanelEditsTheKeyAtThePreviewedFrameOnly) {
  Root()->SetSwfVersion(8);
  AddBoxKeyedAtFrameFive();
  auto* shape = dynamic_cast<CGraphicObj*>(Root()->GetSelectedObjects().front());
  ASSERT_NE(shape, nullptr);
  ASSERT_TRUE(Root()->IsEditingInContext());
  KeyColourOption keyColourOption;
  auto* panel = ShowPanel<CColorXformPage>(dialog_commands::kTintPanel);
  ASSERT_NE(panel, nullptr);
  wxWindow* atKey = panel->FindWindow(picker_icon::kAtKey);
  wxWindow* betweenKeys = panel->FindWindow(picker_icon::kBetweenKeys);
  ASSERT_NE(atKey, nullptr);
  ASSERT_NE(betweenKeys, nullptr);
  CMoviePanel::RefreshAll();
  ASSERT_TRUE(PumpUntil([&] { return atKey->IsShown(); }, 3));
  EXPECT_FALSE(betweenKeys->IsShown());
  const wxColour keyColour = keyColourOption.colour;
  EXPECT_EQ(panel->FindWindow(1078)->GetForegroundColour(), keyColour) << "the values are the key's";
  EXPECT_EQ(panel->FindWindow(2428)->GetForegroundColour(), keyColour);

  Choose(panel, CColorXformPage::kIdAlphaMode, 1);
  CColorTransform atFrame;
  shape->GetColorTransformAtFrame(atFrame, 5);
  EXPECT_EQ(atFrame.GetMult(CColorTransform::kAlpha), 0) << "Transparent lands in the key";
  EXPECT_EQ(shape->GetColorTransform().GetMult(CColorTransform::kAlpha), 256) << "the placement keeps its alpha";
  EXPECT_EQ(UndoLabel().ToUtf8(), "Undo Change tint for Box0");
  Choose(panel, CColorXformPage::kIdColourMode, 4);
  Pump(0.2);
  Screenshot(m_frame, "tint-panel-at-key");

  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kStepBack));
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kStepBack));
  ASSERT_EQ(Scene()->GetCurrentFrame(), 3);
  ASSERT_TRUE(PumpUntil([&] { return betweenKeys->IsShown(); }, 3)) << "stepping refreshes the panel";
  EXPECT_FALSE(atKey->IsShown());
  EXPECT_FALSE(panel->FindWindow(CColorXformPage::kIdAlphaMode)->IsEnabled()) << "nothing to change between keys";
  EXPECT_NE(panel->FindWindow(1078)->GetForegroundColour(), keyColour);
  const size_t steps = m_doc->GetStateList()->GetCount();
  Type(panel, 1078, "20");
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), steps) << "a value typed between keys writes nothing";
  EXPECT_NE(Text(panel, 1078), "20") << "the frame's value shows again";
  Pump(0.2);
  Screenshot(m_frame, "tint-panel-between-keys");

  TurnThePreviewOff(panel->GetKeySigns());
  EXPECT_TRUE(panel->FindWindow(CColorXformPage::kIdAlphaMode)->IsEnabled());
  EXPECT_EQ(panel->GetValues().alphaMult, 100) << "the object as placed";
}

TEST_F(DialogWindows, TheGuidesPanelRunsTheViewCommandsAndChangesTheGuidesAsOneUndoStep) {
  auto* panel = ShowPanel<CGuidePage>(dialog_commands::kGuidesPanel);
  ASSERT_NE(panel, nullptr);
  CMoviePanel::RefreshAll();
  CFlatCheckBox* showGrid = panel->GetBox(34099);
  ASSERT_NE(showGrid, nullptr);
  EXPECT_FALSE(showGrid->GetValue());
  EXPECT_TRUE(panel->GetBox(33492)->GetValue()) << "guides are shown in a new movie";
  // The box runs the View menu's command.
  showGrid->SetValue(true);
  wxCommandEvent click(wxEVT_CHECKBOX, showGrid->GetId());
  click.SetEventObject(showGrid);
  showGrid->GetEventHandler()->ProcessEvent(click);
  EXPECT_TRUE(Root()->GetLayoutAid(CDocObj::kAidShowGrid));
  EXPECT_TRUE(showGrid->GetValue());
  CCmdUIState check(doccmd::kShowGridFirst);
  check.DoUpdate(m_frame, true);
  EXPECT_EQ(check.check.value_or(0), 1) << "the menu item agrees";

  // A preset takes effect at once and records nothing.
  const size_t steps = m_doc->GetStateList()->GetCount();
  Choose(panel, CGuidePage::kIdTolerancePresets, 3);
  EXPECT_EQ(Root()->GetSnapTolerance(), 12);
  EXPECT_EQ(Text(panel, CGuidePage::kIdTolerance), "12");
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), steps);
  // A typed 0 is stored as 6, as one step.
  Type(panel, CGuidePage::kIdTolerance, "0");
  EXPECT_EQ(Root()->GetSnapTolerance(), 6);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), steps + 1);
  EXPECT_EQ(UndoLabel().ToUtf8(), "Undo Change guides");
  // The grid's colour (opaque) and place, and its spacing.
  auto* colour = dynamic_cast<CColorMenuButton*>(panel->FindWindow(CGuidePage::kIdGridColour));
  ASSERT_NE(colour, nullptr);
  colour->SetColor(CColor(10, 20, 30, 40));
  wxCommandEvent picked(wxEVT_BUTTON, CGuidePage::kIdGridColour);
  picked.SetEventObject(colour);
  colour->GetEventHandler()->ProcessEvent(picked);
  EXPECT_EQ(Root()->GetGridColor(), CColor(10, 20, 30, 255));
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), steps + 2);
  Choose(panel, CGuidePage::kIdGridPosition, 1);
  EXPECT_EQ(Root()->GetGridPosition(), 1);
  Type(panel, CGuidePage::kIdGridH, "35");
  double h = 0, v = 0;
  Root()->GetGridSpacing(h, v);
  EXPECT_EQ(h, 35);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), steps + 4);
  Type(panel, CGuidePage::kIdGridV, "20");
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), steps + 4) << "the same value again records nothing";
  Pump(0.2);
  Screenshot(m_frame, "guides-panel");

  // Undo brings the colour back; the panel shows it.
  m_doc->Undo();
  m_doc->Undo();
  CMoviePanel::RefreshAll();
  EXPECT_EQ(Root()->GetGridColor(), CColor(10, 20, 30, 255));
  EXPECT_EQ(Root()->GetGridPosition(), 0);
  m_doc->Undo();
  CMoviePanel::RefreshAll();
  EXPECT_EQ(Root()->GetGridColor().GetCOLORREF(), colour->GetColor().GetCOLORREF());
  EXPECT_NE(Root()->GetGridColor(), CColor(10, 20, 30, 255));
}

TEST_F(DialogWindows, TheBrowsersPageChoosesTheBrowserThatTestInBrowserStarts) {
  namespace fs = std::filesystem;
  kovrin::test::TempDir dir;
  fs::create_directories(dir.File("apps"));
  std::ofstream(dir.File("apps/firefox.desktop")) << "[Desktop Entry]\nExec=firefox --new-tab %u\nIcon=firefox\n";
  std::ofstream(dir.File("apps/chromium.desktop")) << "[Desktop Entry]\nExec=chromium %U\nIcon=chromium\n";
  std::ofstream(dir.File("mimeapps.list")) << "[Default Applications]\ntext/html=chromium.desktop\n";
  BrowserSources sources;
  sources.applicationFolders = {CString::FromUtf8(dir.File("apps"))};
  sources.mimeAppsFiles = {CString::FromUtf8(dir.File("mimeapps.list"))};
  browsers::BuildBrowserList(sources);
  struct Forget {
    ~Forget() { browsers::ResetBrowserList(); }
  } forget;

  CToolsOptionsDialog dlg(m_frame, RUNTIME_CLASS(CBrowserPrefsPage));
  bool ran = false;
  SetModalHookForTesting([&](wxDialog& host) {
    ran = true;
    auto* page = dynamic_cast<CBrowserPrefsPage*>(dlg.PageAt(dlg.GetActiveIndex()));
    EXPECT_NE(page, nullptr) << "the Browsers page is one of the preferences";
    if (!page) return int(IDCANCEL);
    host.Show();
    PumpUntil([&] { return host.IsShownOnScreen(); }, 5);
    auto* useSystem = dynamic_cast<CXFlatButton*>(page->FindWindow(CBrowserPrefsPage::kIdUseSystem));
    EXPECT_NE(useSystem, nullptr);
    if (!useSystem) return int(IDCANCEL);
    EXPECT_EQ(useSystem->GetLabel(), "Use the system default browser (currently Chromium)");
    EXPECT_EQ(useSystem->GetCheck(), 1);
    EXPECT_EQ(page->FindWindow(CBrowserPrefsPage::kRowIds[0])->GetLabel(), "Mozilla Firefox");
    EXPECT_TRUE(page->FindWindow(CBrowserPrefsPage::kRowIds[1])->IsShown());
    EXPECT_FALSE(page->FindWindow(CBrowserPrefsPage::kRowIds[2])->IsShown()) << "two browsers: two rows";
    EXPECT_FALSE(page->FindWindow(CBrowserPrefsPage::kRowIds[0])->IsEnabled()) << "the system default is in use";
    // Off with the system default; Firefox chosen.
    useSystem->SetCheck(0);
    wxCommandEvent box(wxEVT_BUTTON, CBrowserPrefsPage::kIdUseSystem);
    box.SetEventObject(useSystem);
    useSystem->GetEventHandler()->ProcessEvent(box);
    EXPECT_TRUE(page->FindWindow(CBrowserPrefsPage::kRowIds[0])->IsEnabled());
    auto* firefox = dynamic_cast<CXFlatButton*>(page->FindWindow(CBrowserPrefsPage::kRowIds[0]));
    firefox->SetCheck(1);
    wxCommandEvent radio(wxEVT_BUTTON, CBrowserPrefsPage::kRowIds[0]);
    radio.SetEventObject(firefox);
    firefox->GetEventHandler()->ProcessEvent(radio);
    EXPECT_EQ(page->m_values.selection, 0);
    // "Other" without a program asks for one; none chosen: Firefox stays.
    {
      ScopedServices<ScriptedServices> services;
      wxCommandEvent other(wxEVT_BUTTON, CBrowserPrefsPage::kIdOther);
      page->FindWindow(CBrowserPrefsPage::kIdOther)->GetEventHandler()->ProcessEvent(other);
      EXPECT_EQ(services->fileRequests.size(), 1u);
    }
    EXPECT_EQ(page->m_values.selection, 0);
    EXPECT_EQ(firefox->GetCheck(), 1);
    Pump(0.2);
    Screenshot(&host, "browsers-page");
    dlg.PressButton(1);
    return 0;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  SetModalHookForTesting(nullptr);
  EXPECT_TRUE(ran);
  EXPECT_FALSE(GetUseSysDefBrowser());
  ASSERT_NE(browsers::GetTestBrowser(), nullptr);
  EXPECT_EQ(browsers::GetTestBrowser()->name.ToUtf8(), "Mozilla Firefox");

  // Test in Browser writes the page and its SWF and starts Firefox on it.
  ScopedServices<ScriptedServices> services;
  ASSERT_TRUE(Enabled(publish_cmd::kTestInBrowser));
  EXPECT_TRUE(m_frame->ExecuteCommand(publish_cmd::kTestInBrowser));
  ASSERT_EQ(services->processes.size(), 1u);
  const std::vector<std::string>& argv = services->processes[0].argv;
  ASSERT_EQ(argv.size(), 3u);
  EXPECT_EQ(argv[0], "firefox");
  EXPECT_EQ(argv[1], "--new-tab");
  EXPECT_EQ(fs::path(argv[2]).extension(), ".html");
  ASSERT_TRUE(fs::exists(argv[2]));
  fs::path swf = argv[2];
  swf.replace_extension(".swf");
  EXPECT_TRUE(fs::exists(swf)) << "the SWF beside the page";
  const std::string html = kovrin::test::ReadFileText(argv[2]);
  EXPECT_NE(html.find(swf.filename().string()), std::string::npos) << "the page names its SWF";
  kovrin::test::WriteArtifact(".html", html);
  kovrin::test::WriteArtifact(".swf", kovrin::test::ReadFileText(swf.string()));
}

TEST_F(DialogWindows, TheTransformPanelsHandlesMoveTheTransformationPointAsOneUndoStep) {
  AddSelectedShapes({10, 60});
  CTransformPage* panel = ShowTransformPanel();
  ASSERT_NE(panel, nullptr);
  CHandlesCtrl* handles = panel->GetHandles();
  ASSERT_NE(handles, nullptr);
  GiveRoom(panel, handles);
  EXPECT_TRUE(handles->IsEnabled());
  // A new box turns about its centre: the middle handle shows.
  EXPECT_EQ(handles->GetSelection(), 5);

  // A click in the bottom right third: handle 9 for both objects.
  const size_t steps = m_doc->GetStateList()->GetCount();
  const wxSize size = handles->GetClientSize();
  wxMouseEvent down(wxEVT_LEFT_DOWN);
  down.SetPosition(wxPoint(size.x - 2, size.y - 2));
  down.SetEventObject(handles);
  handles->GetEventHandler()->ProcessEvent(down);
  for (CSymbolObj* s : Root()->GetSelectedObjects()) EXPECT_EQ(s->GetStoredTransformationPointKind(), 9);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), steps + 1) << "one undo step for both";
  EXPECT_EQ(UndoLabel().ToUtf8(), "Undo Set rotation point within Scene 1");
  CMoviePanel::RefreshAll();
  EXPECT_EQ(handles->GetSelection(), 9);
  // The same handle again changes nothing.
  handles->GetEventHandler()->ProcessEvent(down);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), steps + 1);
  Pump(0.2);
  Screenshot(m_frame, "transform-handles");

  // Nothing selected: the control rests.
  Scene()->ClearSelection();
  CMoviePanel::RefreshAll();
  EXPECT_FALSE(handles->IsEnabled());
}

// While the frame is previewed the Transform panel shows where the frame
// has the selection: at a key with the key's sign and colour, taking edits
// into the key; between two keys with the other sign, taking none.
TEST_F(DialogWindows, TheTransformPanelEditsTheKeyAtThePreviewedFrameOnly) {
  AddBoxKeyedAtFrameFive();
  CSymbolObj* shape = Root()->GetSelectedObjects().front();
  KeyColourOption keyColourOption;
  CTransformPage* panel = ShowTransformPanel();
  ASSERT_NE(panel, nullptr);
  wxWindow* atKey = panel->GetKeySigns().AtKey();
  wxWindow* betweenKeys = panel->GetKeySigns().BetweenKeys();
  ASSERT_TRUE(PumpUntil([&] { return atKey->IsShown(); }, 3));
  EXPECT_FALSE(betweenKeys->IsShown());
  wxTextCtrl* x = panel->GetField(CTransformPage::kX);
  EXPECT_EQ(x->GetForegroundColour(), keyColourOption.colour) << "the values are the key's";
  EXPECT_EQ(x->GetValue(), "30") << "the box's centre";

  const size_t steps = m_doc->GetStateList()->GetCount();
  Type(panel, x->GetId(), "100");
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), steps + 1);
  CMatrix3 atFrame;
  shape->GetMatrixAtFrame(atFrame, 5, nullptr);
  EXPECT_DOUBLE_EQ(atFrame.GetTranslation().x, 2000) << "the key holds the new place";
  EXPECT_DOUBLE_EQ(shape->GetPlacementMatrix().GetTranslation().x, 600) << "the placement stays";
  Pump(0.2);
  Screenshot(m_frame, "transform-panel-at-key");

  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kStepBack));
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kStepBack));
  ASSERT_TRUE(PumpUntil([&] { return betweenKeys->IsShown(); }, 3)) << "stepping refreshes the panel";
  EXPECT_FALSE(atKey->IsShown());
  EXPECT_FALSE(x->IsEnabled()) << "nothing to change between keys";
  EXPECT_FALSE(panel->GetHandles()->IsEnabled());
  EXPECT_NE(x->GetForegroundColour(), keyColourOption.colour);
  const wxString between = x->GetValue();
  double shown = 0;
  ASSERT_TRUE(between.ToCDouble(&shown));
  EXPECT_GT(shown, 30) << "the frame's place, on the way to the key";
  EXPECT_LT(shown, 100);
  Type(panel, x->GetId(), "300");
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), steps + 1) << "a value typed between keys writes nothing";
  EXPECT_EQ(x->GetValue(), between) << "the frame's value shows again";
  Pump(0.2);
  Screenshot(m_frame, "transform-panel-between-keys");

  TurnThePreviewOff(panel->GetKeySigns());
  EXPECT_TRUE(x->IsEnabled());
  EXPECT_EQ(x->GetValue(), "30") << "the object as placed";
}

// A shape a drawing tool is building is read and written as placed, not at
// the previewed frame, and the Reshape panel leaves it (and its handles)
// alone until the tool lets it go.
TEST_F(DialogWindows, AShapeBeingDrawnKeepsToItsPlacementAndTheReshapePanelLeavesIt) {
  AddBoxKeyedAtFrameFive();
  auto* shape = dynamic_cast<CGraphicObj*>(Root()->GetSelectedObjects().front());
  ASSERT_NE(shape, nullptr);
  ASSERT_TRUE(Root()->IsEditingInContext());
  auto withX = [](CMatrix3 m, double x) {
    m.SetTranslation(CDoublePoint(x, m.GetTranslation().y));
    return m;
  };
  CMatrix3 m;
  shape->GetMatrix(m);
  DocUpdateScopeFor([&] { shape->SetMatrix(withX(m, 2000)); });
  shape->GetMatrix(m);
  ASSERT_DOUBLE_EQ(m.GetTranslation().x, 2000) << "the key at the previewed frame";
  const double placed = shape->GetPlacementMatrix().GetTranslation().x;
  ASSERT_NE(placed, 2000);
  auto* reshape = ShowReshapePanel();
  ASSERT_NE(reshape, nullptr);
  ASSERT_TRUE(reshape->FindWindow(CReshapePage::kIdWidth)->IsEnabled());
  ASSERT_TRUE(reshape->GetHandles()->IsEnabled());

  {
    CPlacementLockScope drawing(shape);
    EXPECT_TRUE(shape->IsPlacementLocked());
    shape->GetMatrix(m);
    EXPECT_DOUBLE_EQ(m.GetTranslation().x, placed) << "read as placed";
    shape->SetMatrix(withX(m, 800));
    EXPECT_DOUBLE_EQ(shape->GetPlacementMatrix().GetTranslation().x, 800) << "written as placed";
    CMatrix3 key;
    shape->GetMatrixAtFrame(key, 5, nullptr);
    EXPECT_NE(key.GetTranslation().x, 800) << "the key is not the one written";
    const int handle = shape->GetTransformHandle();
    CMoviePanel::RefreshAll();
    for (int id : {int(CReshapePage::kIdWidth), int(CReshapePage::kIdX), int(CReshapePage::kIdRotate90),
                   int(CReshapePage::kIdMoveTogether)})
      EXPECT_FALSE(reshape->FindWindow(id)->IsEnabled()) << id;
    EXPECT_FALSE(reshape->GetHandles()->IsEnabled());
    EXPECT_EQ(shape->GetTransformHandle(), handle) << "the panel keeps no handle with the shape";
    const size_t steps = m_doc->GetStateList()->GetCount();
    Type(reshape, CReshapePage::kIdWidth, "90");
    EXPECT_EQ(m_doc->GetStateList()->GetCount(), steps);
    Pump(0.2);
    Screenshot(m_frame, "reshape-panel-shape-being-drawn");
  }
  EXPECT_FALSE(shape->IsPlacementLocked());
  shape->GetMatrix(m);
  EXPECT_NE(m.GetTranslation().x, 800) << "the previewed frame's matrix again";
  CMoviePanel::RefreshAll();
  EXPECT_TRUE(reshape->FindWindow(CReshapePage::kIdWidth)->IsEnabled());
  EXPECT_TRUE(reshape->GetHandles()->IsEnabled());
}

// A text that is no number in a Transform field is refused with "Enter a
// number." and the field shows the object's value again; nothing changes.
TEST_F(DialogWindows, TheTransformPanelRefusesATextThatIsNoNumber) {
  AddSelectedShapes({10});
  CTransformPage* transform = ShowTransformPanel();
  ASSERT_NE(transform, nullptr);
  const size_t steps = m_doc->GetStateList()->GetCount();
  for (CTransformPage::Field f : {CTransformPage::kX, CTransformPage::kWidth, CTransformPage::kRotation}) {
    SCOPED_TRACE(int(f));
    wxTextCtrl* field = transform->GetField(f);
    const wxString shown = field->GetValue();
    {
      ScopedServices<ScriptedServices> services;
      Type(transform, field->GetId(), "12abc");
      ASSERT_EQ(services->messages.size(), 1u);
      EXPECT_EQ(services->messages[0].text.ToUtf8(), "Enter a number.");
    }
    EXPECT_EQ(field->GetValue(), shown);
    EXPECT_EQ(m_doc->GetStateList()->GetCount(), steps);
  }
  // A number is taken without a word.
  {
    ScopedServices<ScriptedServices> services;
    Type(transform, transform->GetField(CTransformPage::kY)->GetId(), "25");
    EXPECT_TRUE(services->messages.empty());
  }
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), steps + 1) << "a number is taken";
}

// An object whose properties are locked shows its placement in the
// Transform and Reshape panels and takes no edit from them.
TEST_F(DialogWindows, TheTransformAndReshapePanelsLeaveALockedObjectAlone) {
  AddSelectedShapes({10});
  CSymbolObj* shape = Root()->GetSelectedObjects().front();
  DocUpdateScopeFor([&] { shape->SetReadonlyProperties(true); });
  CTransformPage* transform = ShowTransformPanel();
  ASSERT_NE(transform, nullptr);
  wxTextCtrl* x = transform->GetField(CTransformPage::kX);
  EXPECT_EQ(x->GetValue(), "30");
  EXPECT_FALSE(x->IsEnabled());
  EXPECT_FALSE(transform->GetHandles()->IsEnabled());
  const size_t steps = m_doc->GetStateList()->GetCount();
  Type(transform, x->GetId(), "200");
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), steps);
  EXPECT_EQ(x->GetValue(), "30");
  Pump(0.2);
  Screenshot(m_frame, "transform-panel-locked");

  auto* reshape = ShowReshapePanel();
  ASSERT_NE(reshape, nullptr);
  EXPECT_FALSE(reshape->FindWindow(CReshapePage::kIdWidth)->IsEnabled());
  EXPECT_FALSE(reshape->FindWindow(CReshapePage::kIdRotate90)->IsEnabled());
  Type(reshape, CReshapePage::kIdWidth, "90");
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), steps);

  // Unlocked, both take edits again.
  DocUpdateScopeFor([&] { shape->SetReadonlyProperties(false); });
  CMoviePanel::RefreshAll();
  EXPECT_TRUE(reshape->FindWindow(CReshapePage::kIdWidth)->IsEnabled());
  EXPECT_TRUE(x->IsEnabled());
}

TEST_F(DialogWindows, TheReshapePanelSizesEachSelectedObjectAndTurnsTheSelection) {
  AddSelectedShapes({10, 60});
  auto* panel = ShowReshapePanel();
  ASSERT_NE(panel, nullptr);
  auto widths = [&] {
    std::vector<double> out;
    for (CSymbolObj* s : Root()->GetSelectedObjects()) {
      CDoubleRect r;
      s->GetBoundsInParent(r, nullptr, true);
      out.push_back((r.right - r.left) / 20);
    }
    return out;
  };
  auto heights = [&] {
    std::vector<double> out;
    for (CSymbolObj* s : Root()->GetSelectedObjects()) {
      CDoubleRect r;
      s->GetBoundsInParent(r, nullptr, true);
      out.push_back((r.bottom - r.top) / 20);
    }
    return out;
  };
  ASSERT_EQ(widths().size(), 2u);
  EXPECT_GT(panel->GetWidth(), 0);
  // Each object by its own values: "as a group" off (the option is kept;
  // it is on again after the test).
  struct SGroupBack {
    ~SGroupBack() { CGroupTransform::SetEnabled(true); }
  } groupBack;
  auto* group = dynamic_cast<CFlatCheckBox*>(panel->FindWindow(CReshapePage::kIdGroup));
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->GetValue()) << "on unless turned off";
  auto tick = [&](bool on) { Tick(panel, CReshapePage::kIdGroup, on); };
  tick(false);
  EXPECT_FALSE(CGroupTransform::IsEnabled());
  // A typed width: each object gets it (its own factor), one undo step.
  size_t steps = m_doc->GetStateList()->GetCount();
  const std::vector<double> heightsBefore = heights();
  Type(panel, CReshapePage::kIdWidth, "40");
  for (double w : widths()) EXPECT_NEAR(w, 40, 0.1);
  EXPECT_EQ(heights(), heightsBefore) << "the lock is off: heights stay";
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), ++steps);
  EXPECT_EQ(UndoLabel().ToUtf8(), "Undo Reshape within Scene 1");
  EXPECT_EQ(Text(panel, CReshapePage::kIdWidth), "40");
  for (const char* same : {"40", "1e308", "0.01", "-5"}) {
    Type(panel, CReshapePage::kIdWidth, same);
    EXPECT_EQ(m_doc->GetStateList()->GetCount(), steps) << same << ": the same width, or one that cannot be set";
    EXPECT_EQ(Text(panel, CReshapePage::kIdWidth), "40") << same;
  }
  // With the lock the height follows the shown proportions.
  auto* lock = dynamic_cast<CFlatCheckBox*>(panel->FindWindow(CReshapePage::kIdLock));
  ASSERT_NE(lock, nullptr);
  lock->SetValue(true);
  const double ratio = panel->GetHeight() / panel->GetWidth();
  // While the width is typed the height follows (to a hundredth).
  auto* widthEdit = dynamic_cast<wxTextCtrl*>(panel->FindWindow(CReshapePage::kIdWidth));
  widthEdit->SetValue("80");
  EXPECT_EQ(Text(panel, CReshapePage::kIdHeight), wxString::Format("%g", std::round(80 * ratio * 100) / 100));
  Type(panel, CReshapePage::kIdWidth, "80");
  EXPECT_NEAR(panel->GetHeight(), 80 * ratio, 0.1);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), ++steps);
  lock->SetValue(false);
  // Copy the size, change it, paste it back.
  const double w0 = panel->GetWidth(), h0 = panel->GetHeight();
  auto click = [&](int id) {
    wxCommandEvent e(wxEVT_BUTTON, id);
    e.SetEventObject(panel->FindWindow(id));
    panel->FindWindow(id)->GetEventHandler()->ProcessEvent(e);
  };
  click(CReshapePage::kIdCopy);
  EXPECT_TRUE(CReshapePage::HasCopiedSize());
  Type(panel, CReshapePage::kIdHeight, "12");
  for (double h : heights()) EXPECT_NEAR(h, 12, 0.1);
  click(CReshapePage::kIdPaste);
  for (double h : heights()) EXPECT_NEAR(h, h0, 0.1);
  for (double w : widths()) EXPECT_NEAR(w, w0, 0.1);
  steps = m_doc->GetStateList()->GetCount();
  // A quarter turn swaps each object's width and height.
  const std::vector<double> before = widths();
  click(CReshapePage::kIdRotate90);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), ++steps);
  for (size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(heights()[i], before[i], 0.1);
  {
    ScopedServices<ScriptedServices> services;
    Type(panel, CReshapePage::kIdRotateBy, "abc");
    ASSERT_EQ(services->messages.size(), 1u);
    EXPECT_EQ(services->messages[0].text.ToUtf8(), "Enter a number.");
  }
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), steps) << "no number: nothing turns";
  Pump(0.2);
  Screenshot(m_frame, "reshape-panel");

  // As a group the first object takes the width and the other one is
  // scaled with it, about the same corner, in one undo step.
  tick(true);
  EXPECT_TRUE(CGroupTransform::IsEnabled());
  const std::vector<double> grouped = widths();
  Type(panel, CReshapePage::kIdWidth, wxString::FromCDouble(grouped[0] / 2).utf8_str());
  EXPECT_NEAR(widths()[0], grouped[0] / 2, 0.1);
  EXPECT_NEAR(widths()[1], grouped[1] / 2, 0.1);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), ++steps);
}

// The Reshape panel's position edits move each selected object's reference
// point to the typed x or y; its scale and skew boxes scale and skew by the
// amount typed or chosen from their lists and show 100 % and 0 again; each
// edit is one undo step.
TEST_F(DialogWindows, TheReshapePanelMovesScalesAndSkewsTheSelection) {
  AddSelectedShapes({10});
  CSymbolObj* shape = Root()->GetSelectedObjects().front();
  auto* panel = ShowReshapePanel();
  ASSERT_NE(panel, nullptr);
  auto bounds = [&] {
    CDoubleRect r;
    shape->GetBoundsInParent(r, nullptr, true);
    return CDoubleRect(r.left / 20, r.top / 20, r.right / 20, r.bottom / 20);
  };
  auto value = [&](int id) { return dynamic_cast<wxComboBox*>(panel->FindWindow(id))->GetValue(); };
  size_t steps = m_doc->GetStateList()->GetCount();
  const CDoubleRect was = bounds();
  const double x0 = panel->GetX(), y0 = panel->GetY();
  EXPECT_EQ(Text(panel, CReshapePage::kIdX), wxString::FromCDouble(x0));
  Type(panel, CReshapePage::kIdX, wxString::FromCDouble(x0 + 25).utf8_str());
  EXPECT_NEAR(bounds().left, was.left + 25, 0.01);
  EXPECT_NEAR(bounds().top, was.top, 0.01) << "y stays";
  EXPECT_NEAR(panel->GetX(), x0 + 25, 0.01);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), ++steps);
  EXPECT_EQ(UndoLabel().ToUtf8(), "Undo Reshape for Box0");
  Type(panel, CReshapePage::kIdY, wxString::FromCDouble(y0 - 5).utf8_str());
  EXPECT_NEAR(bounds().top, was.top - 5, 0.01);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), ++steps);
  Type(panel, CReshapePage::kIdY, wxString::FromCDouble(y0 - 5).utf8_str());
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), steps) << "the same y: nothing";

  // Scale X by 200 %: twice as wide, the box shows 100 again.
  const double w0 = panel->GetWidth(), h0 = panel->GetHeight();
  Type(panel, CReshapePage::kIdScaleX, "200");
  EXPECT_NEAR(panel->GetWidth(), 2 * w0, 0.1);
  EXPECT_NEAR(panel->GetHeight(), h0, 0.1);
  EXPECT_EQ(value(CReshapePage::kIdScaleX), "100");
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), ++steps);
  // With the lock a scale typed into one box shows in the other, and a
  // choice from the list scales both sides ("50").
  dynamic_cast<CFlatCheckBox*>(panel->FindWindow(CReshapePage::kIdLock))->SetValue(true);
  dynamic_cast<wxComboBox*>(panel->FindWindow(CReshapePage::kIdScaleX))->SetValue("150");
  EXPECT_EQ(value(CReshapePage::kIdScaleY), "150");
  Choose(panel, CReshapePage::kIdScaleY, 1);
  EXPECT_NEAR(panel->GetWidth(), w0, 0.1);
  EXPECT_NEAR(panel->GetHeight(), h0 / 2, 0.1);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), ++steps);
  dynamic_cast<CFlatCheckBox*>(panel->FindWindow(CReshapePage::kIdLock))->SetValue(false);
  for (const char* refused : {"0", "-20", "100", "1e9"}) {
    Type(panel, CReshapePage::kIdScaleX, refused);
    EXPECT_EQ(m_doc->GetStateList()->GetCount(), steps) << refused;
    EXPECT_EQ(value(CReshapePage::kIdScaleX), "100") << refused;
  }

  // Skew by 30 degrees: the y axis turns by 30 degrees and keeps its
  // length, on the shape's points (its placement keeps its axes).
  CMatrix3 before;
  shape->GetMatrix(before);
  const CDoubleRect unskewed = bounds();
  Type(panel, CReshapePage::kIdSkewBy, "30");
  CMatrix3 after;
  shape->GetMatrix(after);
  EXPECT_NEAR(after.GetRotation().x, before.GetRotation().x, 1e-6);
  EXPECT_NEAR(after.GetRotation().y, before.GetRotation().y, 1e-6);
  EXPECT_NEAR(bounds().Width(), unskewed.Width() + unskewed.Height() * std::sin(M_PI / 6), 0.1);
  EXPECT_NEAR(bounds().Height(), unskewed.Height() * std::cos(M_PI / 6), 0.1);
  EXPECT_EQ(value(CReshapePage::kIdSkewBy), "0");
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), ++steps);
  {
    ScopedServices<ScriptedServices> services;
    Type(panel, CReshapePage::kIdSkewBy, "steep");
    ASSERT_EQ(services->messages.size(), 1u);
    EXPECT_EQ(services->messages[0].text.ToUtf8(), "Enter a number.");
  }
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), steps);
  Pump(0.2);
  Screenshot(m_frame, "reshape-panel-moved-scaled-skewed");
}

// "Move the transformation and reference points together", in the Reshape
// and the Transform panel alike: ticked, each selected object's
// transformation point joins its reference point, and a handle then takes
// both points there; unticked, a handle moves the transformation point
// alone. Each change is one undo step. The choice is shared by both panels.
TEST_F(DialogWindows, ThePanelsMoveBothPointsWhileTheirBoxIsTicked) {
  AddSelectedShapes({10, 60});
  auto joined = [](CSymbolObj* s) {
    return s->GetCurrentTransformationPoint().IsNear(s->GetCurrentReferencePointPos(-2), 0.5);
  };
  struct Panel {
    const char* name;
    CMoviePanel* panel;
    CHandlesCtrl* handles;
  };
  CReshapePage* reshape = ShowReshapePanel();
  ASSERT_NE(reshape, nullptr);
  CTransformPage* transform = ShowTransformPanel();
  ASSERT_NE(transform, nullptr);
  ASSERT_EQ(int(CReshapePage::kIdMoveTogether), int(CTransformPage::kIdMoveTogether));
  const Panel panels[] = {{"reshape", reshape, reshape->GetHandles()},
                          {"transform", transform, transform->GetHandles()}};
  for (const Panel& p : panels) GiveRoom(p.panel, p.handles);
  for (const Panel& p : panels) {
    SCOPED_TRACE(p.name);
    m_frame->ShowPanelBar(p.panel);
    CMoviePanel::RefreshAll();
    auto* together = dynamic_cast<CFlatCheckBox*>(p.panel->FindWindow(CReshapePage::kIdMoveTogether));
    ASSERT_NE(together, nullptr);
    auto tick = [&](bool on) { Tick(p.panel, CReshapePage::kIdMoveTogether, on); };
    struct SUntick {
      std::function<void()> f;
      ~SUntick() { f(); }
    } untick{[&] { tick(false); }};
    const wxSize size = p.handles->GetClientSize();
    auto clickHandle = [&](int x, int y) {
      wxMouseEvent down(wxEVT_LEFT_DOWN);
      down.SetPosition(wxPoint(x, y));
      down.SetEventObject(p.handles);
      p.handles->GetEventHandler()->ProcessEvent(down);
    };
    // The transformation points to the bottom right corner, the reference
    // points stay.
    clickHandle(size.x - 2, size.y - 2);
    EXPECT_EQ(p.handles->GetSelection(), 9);
    for (CSymbolObj* s : Root()->GetSelectedObjects()) EXPECT_FALSE(joined(s));
    EXPECT_FALSE(together->GetValue()) << "the points stand apart";
    size_t steps = m_doc->GetStateList()->GetCount();
    tick(true);
    for (CSymbolObj* s : Root()->GetSelectedObjects()) EXPECT_TRUE(joined(s));
    EXPECT_EQ(m_doc->GetStateList()->GetCount(), ++steps);
    EXPECT_EQ(UndoLabel().ToUtf8(), "Undo Change Handle for Scene 1");
    EXPECT_TRUE(together->GetValue());
    // The top left handle takes both points.
    clickHandle(2, 2);
    for (CSymbolObj* s : Root()->GetSelectedObjects()) {
      EXPECT_EQ(s->GetStoredReferencePointKind(), 1);
      EXPECT_EQ(s->GetStoredTransformationPointKind(), 1);
      EXPECT_EQ(s->GetReferenceHandle(), 1);
    }
    EXPECT_EQ(m_doc->GetStateList()->GetCount(), ++steps);
    EXPECT_EQ(p.handles->GetSelection(), 1);
    Pump(0.2);
    Screenshot(m_frame, std::string(p.name) + "-panel-points-together");
    tick(false);
    clickHandle(size.x - 2, size.y - 2);
    for (CSymbolObj* s : Root()->GetSelectedObjects()) {
      EXPECT_EQ(s->GetStoredReferencePointKind(), 1) << "the reference point stays";
      EXPECT_EQ(s->GetStoredTransformationPointKind(), 9);
    }
    // Both points back in the middle for the next panel.
    tick(true);
    clickHandle(size.x / 2, size.y / 2);
  }
}

// External media (and texts) are sized but not turned or skewed by an
// amount in the Reshape panel.
TEST_F(DialogWindows, TheReshapePanelTurnsNoExternalMediaByAnAmount) {
  DocUpdateScopeFor([&] {
    auto* media = new CExternalObj(Scene());
    Scene()->AddChildTail(media);
    Scene()->ClearSelection();
    Scene()->AddChildToSelection(media, true);
  });
  auto* panel = ShowReshapePanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->FindWindow(CReshapePage::kIdRotateBy)->IsEnabled());
  EXPECT_FALSE(panel->FindWindow(CReshapePage::kIdSkewBy)->IsEnabled());
  EXPECT_TRUE(panel->FindWindow(CReshapePage::kIdX)->IsEnabled());
  const size_t steps = m_doc->GetStateList()->GetCount();
  Type(panel, CReshapePage::kIdSkewBy, "30");
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), steps);
}

// While the frame is previewed between two keys the Reshape panel shows the
// size there but changes nothing; at the key it edits again.
TEST_F(DialogWindows, TheReshapePanelTakesNoEditBetweenKeys) {
  AddBoxKeyedAtFrameFive();
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kStepBack));
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kStepBack));
  auto* panel = ShowReshapePanel();
  ASSERT_NE(panel, nullptr);
  wxWindow* width = panel->FindWindow(CReshapePage::kIdWidth);
  ASSERT_TRUE(PumpUntil([&] { return !width->IsEnabled(); }, 3)) << "between keys";
  EXPECT_EQ(Text(panel, CReshapePage::kIdWidth), "40") << "the size is still shown";
  EXPECT_FALSE(panel->FindWindow(CReshapePage::kIdRotate90)->IsEnabled());
  EXPECT_TRUE(panel->FindWindow(CReshapePage::kIdCopy)->IsEnabled()) << "copying the size changes nothing";
  const size_t steps = m_doc->GetStateList()->GetCount();
  ExpectWidthRefused(panel, "60");
  Pump(0.2);
  Screenshot(m_frame, "reshape-panel-between-keys");

  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kStepForward));
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kStepForward));
  ASSERT_TRUE(PumpUntil([&] { return width->IsEnabled(); }, 3)) << "at the key";
  Type(panel, CReshapePage::kIdWidth, "60");
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), steps + 1);
  EXPECT_EQ(Text(panel, CReshapePage::kIdWidth), "60");
  // Between the keys the shape grows from one to the other.
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kStepBack));
  ASSERT_TRUE(PumpUntil([&] { return !width->IsEnabled(); }, 3));
  double between = 0;
  ASSERT_TRUE(Text(panel, CReshapePage::kIdWidth).ToCDouble(&between));
  EXPECT_GT(between, 40);
  EXPECT_LT(between, 60);
}

// A placed instance of a library symbol keeps its size in the Reshape
// panel (its transformation point may be chosen); opened by itself in the
// symbol editor, the symbol shows its colours in the Tint panel, which
// takes no change there (the editor keeps none of the symbol's own).
TEST_F(DialogWindows, TheReshapeAndTintPanelsLeaveTheLibrarySymbolsPlacementAlone) {
  Root()->SetSwfVersion(8);
  DocUpdateScopeFor([&] {
    CSymbolObj* star = CreateRectangleShapeObject(Root(), CDoubleRect(0, 0, 2000, 1000), CColor(0, 0, 255), CString(u"Star"));
    Root()->AddSymbolToLibrary(star, 0);
    auto* instance = new CSpriteObj(Scene(), false);
    Scene()->AddChildTail(instance);
    instance->SetLibraryLink(CString(u"Star"))->SetName(CString(u"star1"));
    Scene()->ClearSelection();
    Scene()->AddChildToSelection(instance, true);
  });
  auto* reshape = ShowReshapePanel();
  ASSERT_NE(reshape, nullptr);
  wxWindow* width = reshape->FindWindow(CReshapePage::kIdWidth);
  ASSERT_TRUE(PumpUntil([&] { return !width->IsEnabled(); }, 3)) << "a library instance";
  EXPECT_EQ(Text(reshape, CReshapePage::kIdWidth), "100") << "its size is shown";
  EXPECT_FALSE(reshape->FindWindow(CReshapePage::kIdRotate90)->IsEnabled());
  EXPECT_TRUE(reshape->GetHandles()->IsEnabled());
  ExpectWidthRefused(reshape, "50");
  Pump(0.2);
  Screenshot(m_frame, "reshape-panel-library-instance");

  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kEditLinked));
  ASSERT_TRUE(PumpUntil([&] { return Root()->IsEditingSymbol(); }, 5));
  CSymbolObj* editor = Root()->GetSymbolEditor();
  ASSERT_NE(editor, nullptr);
  auto* copy = dynamic_cast<CSymbolObj*>(editor->GetChildren().GetHead());
  ASSERT_NE(copy, nullptr);
  auto* tint = ShowPanel<CColorXformPage>(dialog_commands::kTintPanel);
  ASSERT_NE(tint, nullptr);
  CMoviePanel::RefreshAll();
  wxWindow* alpha = tint->FindWindow(CColorXformPage::kIdAlphaMode);
  ASSERT_TRUE(PumpUntil([&] { return !alpha->IsEnabled(); }, 3)) << "the symbol the editor holds";
  EXPECT_FALSE(tint->FindWindow(CColorXformPage::kIdColourMode)->IsEnabled());
  EXPECT_FALSE(tint->FindWindow(CColorXformPage::kIdBlend)->IsEnabled());
  const size_t steps = m_doc->GetStateList()->GetCount();
  Choose(tint, CColorXformPage::kIdAlphaMode, 1);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), steps);
  CColorTransform cx;
  copy->GetDisplayColorTransform(cx);
  EXPECT_EQ(cx, CColorTransform()) << "nothing written";
  EXPECT_EQ(tint->GetValues().alphaMode, 0) << "the panel shows the symbol's colours again";
  Pump(0.2);
  Screenshot(m_frame, "tint-panel-symbol-editor");
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kCloseSymbolEditor));
  ASSERT_TRUE(PumpUntil([&] { return !Root()->IsEditingSymbol(); }, 5));
}

// The Reshape panel sizes what takes a size on its own geometry (shapes,
// text fields, external media) and only scales the rest; it turns and
// skews only what may turn by an amount; it offers the aspect lock where
// the user may set it.
TEST_F(DialogWindows, TheReshapePanelOffersWhatEachKindOfObjectTakes) {
  auto* panel = ShowReshapePanel();
  ASSERT_NE(panel, nullptr);
  struct Case {
    const char* kind;
    std::function<CSymbolObj*(CSceneObj*)> make;
    bool size, angle, lock, handles;
  };
  auto box = [](CSymbolObj* parent) {
    return CreateRectangleShapeObject(parent, CDoubleRect(200, 200, 1200, 800), CColor(0, 90, 200), CString(u"b"));
  };
  const Case cases[] = {
      {"shape", [&](CSceneObj* s) { return box(s); }, true, true, true, true},
      {"auto shape", [&](CSceneObj* s) {
         // A star of five points drawn from its box and parameters.
         auto* g = new CGraphicObj(s);
         auto* part = new CShapeWithStyle();
         g->GetOwnCore()->AddShape(part);
         part->GetFillStyles().AddSolidFill(nullptr, CColor(0, 200, 0));
         part->AddMoveTo(-400, -400);
         part->AddMoveTo(400, 400);
         part->AddMoveTo(0, 0, 5);
         part->AddMoveTo(201, 0);
         g->GetOwnCore()->SetAutoShapeKind(kAutoShapeStar);
         return g;
       }, true, false, true, true},
      {"shape with its lock forced", [&](CSceneObj* s) {
         CSymbolObj* o = box(s);
         o->SetForcedAspectLockForResizing(true);
         return o;
       }, true, true, false, true},
      {"movie clip", [&](CSceneObj* s) {
         auto* clip = new CSpriteObj(s, false);
         clip->AddChildTail(box(clip));
         return clip;
       }, false, false, false, true},
      {"shape with component handles", [&](CSceneObj* s) {
         CSymbolObj* o = box(s);
         o->AddComponentHandle(CString(u"corner"), CString(), CDoublePoint(0, 0), 0, 0);
         return o;
       }, true, false, true, true},
      {"external media", [&](CSceneObj* s) { return new CExternalObj(s); }, true, false, true, true},
      {"external sound", [&](CSceneObj* s) {
         auto* media = new CExternalObj(s);
         media->SetMediaKind(3);
         return media;
       }, false, false, false, false},
  };
  auto Enabled = [&](wxWindow* parent, int id) {
    wxWindow* w = parent->FindWindow(id);
    return w && w->IsEnabled();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    DocUpdateScopeFor([&] {
      Scene()->ClearSelection();
      CSymbolObj* o = c.make(Scene());
      Scene()->AddChildTail(o);
      Scene()->AddChildToSelection(o, true);
    });
    CMoviePanel::RefreshAll();
    EXPECT_EQ(Enabled(panel, CReshapePage::kIdWidth), c.size);
    EXPECT_EQ(Enabled(panel, CReshapePage::kIdHeight), c.size);
    EXPECT_EQ(Enabled(panel, CReshapePage::kIdRotateBy), c.angle);
    EXPECT_EQ(Enabled(panel, CReshapePage::kIdSkewBy), c.angle);
    EXPECT_EQ(panel->FindWindow(CReshapePage::kIdLock)->IsShown(), c.lock);
    EXPECT_EQ(Enabled(panel, CReshapePage::kIdScaleX), c.handles) << "scaled whenever it may be reshaped";
    EXPECT_EQ(panel->GetHandles()->IsEnabled(), c.handles);
    // A width typed where none may be typed changes nothing.
    const size_t steps = m_doc->GetStateList()->GetCount();
    if (!c.size) Type(panel, CReshapePage::kIdWidth, "70");
    if (!c.angle) Type(panel, CReshapePage::kIdRotateBy, "30");
    EXPECT_EQ(m_doc->GetStateList()->GetCount(), steps);
  }
  // A forced lock keeps the proportions though its box is hidden.
  DocUpdateScopeFor([&] {
    Scene()->ClearSelection();
    CSymbolObj* o = box(Scene());
    o->SetForcedAspectLockForResizing(true);
    Scene()->AddChildTail(o);
    Scene()->AddChildToSelection(o, true);
  });
  CMoviePanel::RefreshAll();
  const double ratio = panel->GetHeight() / panel->GetWidth();
  Type(panel, CReshapePage::kIdWidth, "100");
  EXPECT_NEAR(panel->GetWidth(), 100, 0.1);
  EXPECT_NEAR(panel->GetHeight(), 100 * ratio, 0.1);
}

// A shape sized in the Reshape panel takes its new size on its points (its
// placement keeps its scale), the other selected shape the same change as
// one group; the aspect lock box sets the objects' own lock; one undo step
// each.
TEST_F(DialogWindows, TheReshapePanelResizesAShapesPointsAndSetsItsAspectLock) {
  AddSelectedShapes({10, 60});
  auto* panel = ShowReshapePanel();
  ASSERT_NE(panel, nullptr);
  std::vector<CSymbolObj*> shapes = Root()->GetSelectedObjects();
  ASSERT_EQ(shapes.size(), 2u);
  auto widthOf = [](CSymbolObj* s) {
    CDoubleRect r;
    s->GetBoundsInParent(r, nullptr, true);
    return r.Width() / 20;
  };
  const double other = widthOf(shapes[1]);
  const double w0 = panel->GetWidth();
  size_t steps = m_doc->GetStateList()->GetCount();
  // As a group (the panel's start): the first takes the width, the other
  // the same change, both on their points.
  Type(panel, CReshapePage::kIdWidth, wxString::FromCDouble(w0 * 2).utf8_str());
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), ++steps);
  EXPECT_NEAR(panel->GetWidth(), w0 * 2, 0.1);
  EXPECT_NEAR(widthOf(shapes[1]), other * 2, 0.2);
  for (CSymbolObj* s : shapes) {
    CMatrix3 m;
    s->GetMatrix(m);
    EXPECT_NEAR(m.GetScale().x, 1, 1e-9) << "the placement is not scaled";
    EXPECT_NEAR(m.GetScale().y, 1, 1e-9);
  }
  // Undone, the shapes are as they were.
  ASSERT_TRUE(m_frame->ExecuteCommand(cmd::kEditUndo));
  CMoviePanel::RefreshAll();
  EXPECT_NEAR(panel->GetWidth(), w0, 0.1);

  // The lock box sets each selected object's own lock.
  auto* lock = dynamic_cast<CFlatCheckBox*>(panel->FindWindow(CReshapePage::kIdLock));
  ASSERT_NE(lock, nullptr);
  EXPECT_FALSE(lock->GetValue());
  Tick(panel, CReshapePage::kIdLock, true);
  EXPECT_EQ(UndoLabel().ToUtf8(), "Undo Reshape within Scene 1");
  for (CSymbolObj* s : Root()->GetSelectedObjects()) EXPECT_TRUE(s->IsAspectLockedForResizing());
  CMoviePanel::RefreshAll();
  EXPECT_TRUE(lock->GetValue()) << "the panel shows the object's lock";
  steps = m_doc->GetStateList()->GetCount();
  Tick(panel, CReshapePage::kIdLock, false);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), ++steps);
  for (CSymbolObj* s : Root()->GetSelectedObjects()) EXPECT_FALSE(s->IsAspectLockedForResizing());
  ASSERT_TRUE(m_frame->ExecuteCommand(cmd::kEditUndo));
  for (CSymbolObj* s : Root()->GetSelectedObjects()) EXPECT_TRUE(s->IsAspectLockedForResizing()) << "undone";
  Pump(0.2);
  Screenshot(m_frame, "reshape-panel-shape-resized");
}

// While the select tool drags the selection on the stage the Reshape panel
// shows the position where the drag has it (the object itself moves at the
// release); the release leaves it there.
TEST_F(DialogWindows, TheReshapePanelFollowsASelectToolDrag) {
  AddSelectedShapes({10});
  CSymbolObj* shape = Root()->GetSelectedObjects().front();
  auto* panel = ShowReshapePanel();
  ASSERT_NE(panel, nullptr);
  CStageController& stage = m_frame->GetStage()->Controller();
  stage.SetTool(EStageTool::kSelect);
  // "Move together" chosen before, and this shape's transformation point on
  // its bottom right handle, apart from its reference point: the box shows
  // off, except while a drag is under way.
  ASSERT_TRUE(transform_panel::PickHandle(m_doc, {shape}, 9, false));
  transform_panel::MoveTogetherChoice() = true;
  struct SResetChoice {
    ~SResetChoice() { transform_panel::MoveTogetherChoice() = false; }
  } resetChoice;
  CMoviePanel::RefreshAll();
  auto* together = dynamic_cast<CFlatCheckBox*>(panel->FindWindow(CReshapePage::kIdMoveTogether));
  ASSERT_NE(together, nullptr);
  EXPECT_FALSE(together->GetValue()) << "the points stand apart";
  const double x0 = panel->GetX(), y0 = panel->GetY();
  CDoublePoint placed;
  shape->GetCurrentReferencePosition(placed);
  const CRect r = stage.GetObjectWindowRect(shape);
  SStageMouse m;
  // On the body, away from the reference point in the middle (and below
  // the top ruler, which a shape fitted to the window may reach under).
  m.window = CDoublePoint(r.left + (r.right - r.left) / 4.0, r.top + (r.bottom - r.top) * 3.0 / 4.0);
  stage.MouseDown(m);
  for (int dx = 10; dx <= 40; dx += 10) {
    m.window.x += 10;
    stage.MouseMove(m, true);
  }
  const double dragged = panel->GetX();
  EXPECT_GT(dragged, x0 + 5) << "the panel shows the dragged position";
  EXPECT_EQ(Text(panel, CReshapePage::kIdX), wxString::FromCDouble(dragged));
  EXPECT_NEAR(panel->GetY(), y0, 0.05);
  CDoublePoint during;
  shape->GetCurrentReferencePosition(during);
  EXPECT_NEAR(during.x, placed.x, 1e-9) << "the object moves at the release";
  EXPECT_TRUE(together->GetValue()) << "the choice holds during the drag";
  Pump(0.2);
  Screenshot(m_frame, "reshape-panel-during-drag");
  stage.MouseUp(m);
  CMoviePanel::RefreshAll();
  EXPECT_NEAR(panel->GetX(), dragged, 0.05);
  EXPECT_FALSE(together->GetValue()) << "apart again after the drag";
  CMatrix3 unused;
  EXPECT_FALSE(CSelectTool::GetDragChange(unused)) << "no drag after the release";

  // The reference point itself dragged 20 pixels down: Y follows it.
  const double y1 = panel->GetY(), x1 = panel->GetX();
  m.window = shape->GetCurrentReferencePointInView(false);
  stage.MouseDown(m);
  for (int step = 0; step < 4; ++step) {
    m.window.y += 5;
    stage.MouseMove(m, true);
  }
  const double pointDragged = panel->GetY();
  EXPECT_GT(pointDragged, y1 + 5) << "the point's position while it is dragged";
  EXPECT_NEAR(panel->GetX(), x1, 0.05);
  stage.MouseUp(m);
  CMoviePanel::RefreshAll();
  // (Within a twip: the release lands on a whole twip.)
  EXPECT_NEAR(panel->GetY(), pointDragged, 0.0501);
}

// An external media object sized in the Reshape panel takes the size on
// its media box (the placement keeps its scale); its top left corner stays.
TEST_F(DialogWindows, TheReshapePanelSizesAnExternalMediaBox) {
  CExternalObj* media = nullptr;
  DocUpdateScopeFor([&] {
    media = new CExternalObj(Scene());
    Scene()->AddChildTail(media);
    Scene()->ClearSelection();
    Scene()->AddChildToSelection(media, true);
  });
  auto* panel = ShowReshapePanel();
  ASSERT_NE(panel, nullptr);
  auto bounds = [&] {
    CDoubleRect r;
    media->GetBoundsInParent(r, nullptr, true);
    return r;
  };
  const CDoubleRect was = bounds();
  EXPECT_EQ(Text(panel, CReshapePage::kIdWidth), "160");
  Type(panel, CReshapePage::kIdWidth, "320");
  EXPECT_EQ(media->GetWidth(), 320);
  EXPECT_EQ(media->GetHeight(), 120) << "no lock: the height stays";
  CMatrix3 m;
  media->GetMatrix(m);
  EXPECT_NEAR(m.GetScale().x, 1, 1e-9);
  EXPECT_NEAR(bounds().left, was.left, 0.5);
  EXPECT_NEAR(bounds().top, was.top, 0.5);
  EXPECT_EQ(Text(panel, CReshapePage::kIdWidth), "320");
  EXPECT_EQ(UndoLabel().ToUtf8(), "Undo Reshape for " + media->GetNameOrTypeName().ToUtf8());
  ASSERT_TRUE(m_frame->ExecuteCommand(cmd::kEditUndo));
  CMoviePanel::RefreshAll();
  EXPECT_EQ(Text(panel, CReshapePage::kIdWidth), "160") << "undone";
}

}  // namespace
