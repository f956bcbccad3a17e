// Filter presets in Kovrin's main frame under Xvfb: the Filters page of the
// preferences chooses an additional presets folder (the installed folder
// is refused with its message, "..." is off with the default folder) and
// OK rescans the presets; the Filters panel's Insert menu then lists that
// folder's presets by sub-folder and inserts one as one undo entry; "Save
// As..." writes the selected filter through a save dialog, names the
// filter after the file and lists it at once; an unwritable place gives
// the message and keeps the filter's name.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/propgrid/propgrid.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "shell/framework/flat.h"
#include "files/file_location.h"
#include "files/file_tree.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "imaging/filter_list.h"
#include "imaging/filter_properties.h"
#include "imaging_windows.h"
#include "platform/services.h"
#include "properties/filters/filter_model.h"
#include "properties/filters/filter_page.h"
#include "properties/filters/filter_rows.h"
#include "properties/filters/filter_prefs_page.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/dock_layout.h"
#include "shell/framework/dock_panel.h"
#include "shell/preferences.h"
#include "styles/fill_style_array.h"
#include "support/artifacts.h"
#include "support/wx_screenshot.h"

namespace filter_presets_test {
namespace {

using kovrin::test::TempDir;
using test_support::Pump;
using test_support::PumpUntil;
using test_support::Screenshot;

// Goes through the static list of docking bars and returns the first one whose real type is
// CFilterListPage, or null when no bar is one, so the caller has to check the result before using
// it.
CFilterListPage* FindFiltersPage() {
  for (XDockingDialogBar* bar : XDockingDialogBar::AllBars())
    if (auto* p = dynamic_cast<CFilterListPage*>(bar)) return p;
  return nullptr;
}

// The labels and commands of a menu, depth first ("Folder/Item").
void Items(const wxMenu& menu, const std::string& prefix, std::vector<std::pair<std::string, int>>& out) {
  // A sub-menu adds no entry of its own, only those of its items, with its label put in front:
  // "Soft" holding "Halo" gives "Soft/Halo". Entries are appended, so a caller that reuses the
  // list clears it first.
  for (const wxMenuItem* item : menu.GetMenuItems()) {
    if (item->IsSeparator()) continue;
    const std::string label = prefix + item->GetItemLabelText().ToStdString();
    if (item->GetSubMenu()) Items(*item->GetSubMenu(), label + "/", out);
    else out.emplace_back(label, int(CommandFromWxId(item->GetId())));
  }
}

// Each test gets its own data, installed and additional folders and a scene with one selected box.
// The TempDir members outlive TearDown, because gtest destroys the fixture only after it.
class FilterPresets : public imaging_windows::ImagingWindows {
 protected:
  void SetUp() override {
    // An unset variable and an empty one are both kept as "", since a std::string cannot be built
    // from a null pointer.
    m_oldData = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    setenv("XDG_DATA_HOME", m_data.path().c_str(), 1);
    // Both redirections come before the base SetUp, so that whatever it reads while opening the
    // frame already comes from the temporary folders.
    SetInstalledDataFolderForTests(CString::FromUtf8(m_install.path()));
    ImagingWindows::SetUp();
    // A fatal failure in the base SetUp only leaves that function. Without this return the lines
    // below would go on to use a document and a scene that may not exist.
    if (HasFatalFailure()) return;
    // Filters came into the SWF format with version 8.
    m_doc->GetDocObj()->SetSwfVersion(8);
    m_box = new CGraphicObj(m_scene);
    auto* part = new CShapeWithStyle();
    m_box->GetOwnCore()->AddShape(part);
    part->GetFillStyles().AddSolidFill(nullptr, CColor(200, 60, 40));
    part->AddRectangle(0, 0, 2400, 1600, 1, 1, 0);
    m_scene->AddChildTail(m_box);
    m_box->SetName(CString(u"box"));
    // The panel calls in the test name no object, so the box they work on has to be the selected
    // one.
    m_scene->SelectChild(m_box);
    // A preset in a sub-folder of the additional folder.
    std::filesystem::create_directories(m_extra.File("Soft"));
    // The file is called Halo while this kind's row label is "Glow", so the test can tell a
    // preset's name from its filter's label.
    std::unique_ptr<CFilter> glow(CreateFilterOfKind(2));
    ASSERT_TRUE(WriteFilterPresetFile(*glow, CString::FromUtf8(m_extra.File("Soft/Halo.qft"))));
  }
  void TearDown() override {
    ImagingWindows::TearDown();
    ReloadContentTree(EContentTree::kFilters);
    SetInstalledDataFolderForTests(CString());
    // An empty saved value removes the variable instead of setting it to an empty string.
    if (m_oldData.empty()) unsetenv("XDG_DATA_HOME");
    else setenv("XDG_DATA_HOME", m_oldData.c_str(), 1);
  }
  const CFilterList* Filters() const { return m_box->GetFilterList().GetPointer(); }
  // The list pointer may be null while the box has no filter; that counts as 0.
  int FilterCount() const { return Filters() ? Filters()->GetCount() : 0; }

  TempDir m_data, m_install, m_extra;
  std::string m_oldData;
  CGraphicObj* m_box = nullptr;
};

TEST_F(FilterPresets, TheFiltersPageChoosesTheFolderThePanelListsAndSavesInto) {
  // Scripted services answer the folder and file dialogs from queues and record messages and
  // requests, so an answer must be queued before the call that asks for it.
  ScopedServices<ScriptedServices> services;
  wxUIActionSimulator sim;
  CToolsOptionsDialog dlg(m_frame, RUNTIME_CLASS(CFilterPrefsPage));
  bool ran = false;
  // The hook takes the place of the modal loop, so it has to be set before DoModal and must press
  // the closing button itself.
  SetModalHookForTesting([&](wxDialog& host) {
    ran = true;
    CXPropertyPage* active = dlg.PageAt(dlg.GetActiveIndex());
    auto* page = dynamic_cast<CFilterPrefsPage*>(active);
    EXPECT_NE(page, nullptr);
    // gtest's ASSERT macros do a bare return, which does not compile in a lambda that returns a
    // value; hence EXPECT followed by a return by hand.
    if (!page) return 0;
    // The simulated click below goes to the real screen, so the dialog must be shown and on it
    // first.
    host.Show();
    EXPECT_TRUE(PumpUntil([&] { return host.IsShownOnScreen(); }, 5));
    auto* browse = host.FindWindow(CFilterPrefsPage::kIdBrowse);
    auto* edit = dynamic_cast<wxTextCtrl*>(host.FindWindow(CFilterPrefsPage::kIdFolder));
    auto* additional = dynamic_cast<CXFlatButton*>(host.FindWindow(CFilterPrefsPage::kIdAdditional));
    EXPECT_TRUE(browse && edit && additional);
    if (!browse || !edit || !additional) return 0;
    EXPECT_FALSE(browse->IsEnabled()) << "the default folder alone";
    EXPECT_EQ(edit->GetValue().ToStdString(), CFiltersLocation().GetDefaultFolder().ToUtf8());
    Screenshot(&host, "1-default");
    // A click on "Specify additional folder".
    const wxRect r = additional->GetScreenRect();
    // The simulator takes screen coordinates. A button at (100, 200) that is 20 high is clicked at
    // (108, 210).
    sim.MouseMove(r.GetLeft() + 8, r.GetTop() + r.GetHeight() / 2);
    Pump(0.05);
    sim.MouseClick();
    EXPECT_TRUE(PumpUntil([&] { return browse->IsEnabled(); }, 5));
    // The installed folder is refused with its message; then the extra one.
    services->folderAnswers.push_back(GetFiltersBuiltInFolder());
    services->folderAnswers.push_back(CString::FromUtf8(m_extra.path()));
    // Each call takes the next queued answer: this one gets the built-in folder, the second one
    // the additional folder.
    page->OnBrowseFolder();
    EXPECT_EQ(services->messages.size(), 1u);
    EXPECT_NE(edit->GetValue().ToStdString(), m_extra.path());
    page->OnBrowseFolder();
    EXPECT_EQ(edit->GetValue().ToStdString(), m_extra.path());
    Screenshot(&host, "2-additional");
    // DoModal is expected to return IDOK although the hook returns 0, so the result comes from
    // this button.
    EXPECT_TRUE(dlg.PressButton(1));
    return 0;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // The hook refers to locals of this test and must not outlive them.
  SetModalHookForTesting(nullptr);
  ASSERT_TRUE(ran);
  // A newly made location shows what OK stored, not what the page's fields hold.
  CFiltersLocation stored;
  EXPECT_EQ(stored.GetMode(), 1);
  EXPECT_EQ(stored.GetFolder().ToUtf8(), m_extra.path());

  // The panel's Insert menu lists the folder's preset under its sub-folder.
  CFilterListPage* panel = FindFiltersPage();
  ASSERT_NE(panel, nullptr);
  panel->RefreshPanel();
  std::vector<std::pair<std::string, int>> items;
  {
    // The caller owns the built menu. Items copies labels and command numbers, so they stay valid
    // once the menu is gone.
    std::unique_ptr<wxMenu> menu(panel->BuildInsertMenu());
    Items(*menu, "", items);
  }
  // Stays 0 if the label is not listed, which the check against kFirstPreset is there to catch.
  int halo = 0;
  bool saveAs = false;
  for (const auto& [label, id] : items) {
    if (label == "Soft/Halo") halo = id;
    if (id == CFilterListPage::kSaveAs) saveAs = true;
  }
  ASSERT_GE(halo, int(CFilterListPage::kFirstPreset)) << "the preset of the additional folder";
  EXPECT_FALSE(saveAs) << "no filter selected: nothing to save";
  size_t before = Undos();
  panel->OnInsertCommand(halo);
  ASSERT_TRUE(PumpUntil([&] { return FilterCount() == 1; }, 3));
  EXPECT_EQ(Filters()->GetAt(0)->GetKind(), 2);
  // The filter keeps the preset's full path, while its row shows only the bare file name:
  // "Soft/Halo.qft" in the additional folder appears as "Halo".
  EXPECT_EQ(Filters()->GetAt(0)->GetPresetName().ToUtf8(), m_extra.File("Soft/Halo.qft"));
  EXPECT_EQ(Undos(), before + 1);
  // The filter's row names its preset; the row's menu checks its file.
  ASSERT_TRUE(PumpUntil([&] { return panel->FindRow(0, 0) != nullptr; }, 3));
  EXPECT_TRUE(filter_rows::IsFilterRow(panel->FindRow(0, 0)));
  EXPECT_EQ(panel->FindRow(0, 0)->GetValueAsString(), "Halo");
  EXPECT_EQ(panel->FindRow(0, 0)->GetLabel(), "Glow");
  {
    std::unique_ptr<wxMenu> menu(panel->BuildFilterRowMenu(0));
    // Items turned wx ids into command numbers; finding the item again needs the opposite
    // conversion.
    const wxMenuItem* item = menu->FindItem(WxIdFromCommand(UINT(halo)));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsChecked());
  }

  // Save As... of the selected filter through the save dialog.
  ASSERT_TRUE(PumpUntil([&] { return panel->FindRow(0, 0) != nullptr; }, 3));
  // The row is looked up again instead of kept from before, and the pump afterwards lets the
  // selection be handled before the menu is built.
  panel->GetGrid()->SelectProperty(panel->FindRow(0, 0), true);
  Pump(0.1);
  {
    items.clear();
    std::unique_ptr<wxMenu> menu(panel->BuildInsertMenu());
    Items(*menu, "", items);
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const auto& i) { return i.second == CFilterListPage::kSaveAs; }));
  }
  // Directly in the additional folder, so its menu label is "Bright" with no sub-folder in front.
  const std::string saved = m_extra.File("Bright.qft");
  services->fileAnswers.push_back({CString::FromUtf8(saved)});
  before = Undos();
  panel->OnInsertCommand(CFilterListPage::kSaveAs);
  // Checked without pumping: the save dialog has been asked and answered by the time
  // OnInsertCommand returns.
  ASSERT_EQ(services->fileRequests.size(), 1u);
  EXPECT_TRUE(services->fileRequests[0].save);
  EXPECT_EQ(services->fileRequests[0].fileName.ToUtf8(), "Halo.qft") << "starts at the filter's preset file";
  ASSERT_TRUE(std::filesystem::exists(saved));
  // Loading the file again shows that it holds a filter of the same kind, not merely that it
  // exists.
  std::unique_ptr<CFilter> back(LoadFilterPreset(CString::FromUtf8(saved)));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetKind(), 2);
  ASSERT_TRUE(PumpUntil([&] { return Filters()->GetAt(0)->GetPresetName().ToUtf8() == saved; }, 3));
  EXPECT_EQ(Undos(), before + 1) << "the new preset name is one undo entry";
  {
    items.clear();
    // RefreshPanel is not called after the save, so the save itself must have brought the list up
    // to date.
    std::unique_ptr<wxMenu> menu(panel->BuildInsertMenu());
    Items(*menu, "", items);
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const auto& i) { return i.first == "Bright"; }))
        << "the saved preset is listed at once";
  }
  Screenshot(m_frame, "3-panel");

  // A place that cannot be written: the message, nothing renamed.
  services->fileAnswers.push_back({CString::FromUtf8(m_extra.File("no/such/folder/x.qft"))});
  before = Undos();
  // The refused folder has already left a message, so the count is compared with this one, not
  // with zero.
  const size_t messages = services->messages.size();
  // Called directly with filter index 0, because the panel's command gives back no result to
  // check.
  EXPECT_FALSE(filter_panel::SavePresetAs(m_doc, m_box, 0));
  ASSERT_EQ(services->messages.size(), messages + 1);
  EXPECT_NE(services->messages.back().text.ToUtf8().find("may be write protected"), std::string::npos);
  EXPECT_EQ(Filters()->GetAt(0)->GetPresetName().ToUtf8(), saved);
  EXPECT_EQ(Undos(), before);
}

}  // namespace
}  // namespace filter_presets_test
