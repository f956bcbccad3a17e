// The Layouts page of the real preferences dialog: "Specify additional
// folder" enables "...", which takes the folder the chooser answers; the
// menu button then names a layout of that folder, and OK stores both.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>

#include "app_env.h"
#include "dialogs/layouts_prefs_page.h"
#include "files/file_location.h"
#include "platform/services.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/wx_services.h"
#include "shell/preferences.h"
#include "support/artifacts.h"

namespace app_test {
namespace {

// The dialog is modal, so the steps run in a hook called during DoModal, while the checks of the
// stored settings wait until it has returned.
TEST(LayoutsPreferences, AnAdditionalFolderAndItsLayout) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  kovrin::test::TempDir dir;
  std::filesystem::create_directories(dir.File("Team"));
  std::ofstream(dir.File("Wide.lyt")) << "x";
  std::ofstream(dir.File("Team/Editing.lyt")) << "x";
  const CString folder = CString::FromUtf8(dir.path());
  ScopedServices<ScriptedServices> services;
  services->folderAnswers.push_back(folder);
  CToolsOptionsDialog dlg(Frame(), RUNTIME_CLASS(CLayoutsPrefsPage));
  bool ran = false;
  SetModalHookForTesting([&](wxDialog& host) {
    ran = true;
    auto* page = dynamic_cast<CLayoutsPrefsPage*>(dlg.PageAt(dlg.GetActiveIndex()));
    EXPECT_NE(page, nullptr) << "the Layouts page is one of the preferences";
    // The gtest assertions return without a value and cannot be used in a lambda that returns int,
    // hence the check and the explicit return.
    if (!page) return int(IDCANCEL);
    host.Show();
    PumpUntil([&] { return host.IsShownOnScreen(); }, 5);
    wxWindow* browse = page->FindWindow(CLayoutsPrefsPage::kIdBrowse);
    EXPECT_FALSE(browse->IsEnabled()) << "the default folder: no browsing";
    wxUIActionSimulator sim;
    auto click = [&](wxWindow* w) {
      const wxRect r = w->GetScreenRect();
      // Aims six pixels from the left edge at mid-height, near the radio button's mark, rather
      // than at the middle of a wide control.
      sim.MouseMove(r.x + 6, r.y + r.height / 2);
      Pump(0.1);
      sim.MouseClick();
      Pump(0.3);
    };
    click(page->FindWindow(CLayoutsPrefsPage::kIdAdditional));
    EXPECT_TRUE(PumpUntil([&] { return browse->IsEnabled(); }, 3)) << "the additional folder enables \"...\"";
    click(browse);
    EXPECT_TRUE(PumpUntil([&] { return page->m_values.additionalFolder == folder; }, 3));
    EXPECT_EQ(services->folderRequests.size(), 1u);
    // The layout the menu offers second (files after sub-folders).
    const SFileMenu menu = page->m_values.BuildMenu();
    page->m_values.layoutMode = 1;
    // Team/Editing.lyt takes the first command and Wide.lyt the second, so an offset of 1 chooses
    // "Wide".
    page->m_values.ChooseLayout(menu, LayoutsPrefsValues::kFirstCommand + 1);
    // FALSE carries the values to the controls, which gives the button its new label.
    page->UpdateData(FALSE);
    Pump(0.2);
    EXPECT_EQ(page->FindWindow(CLayoutsPrefsPage::kIdLayoutButton)->GetLabel(), "Wide");
    Screenshot(&host, "layouts-page");
    // The dialog's result comes from this button, not from the 0 the hook returns.
    dlg.PressButton(1);
    return 0;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // The hook captures locals by reference, so it is taken out before they go.
  SetModalHookForTesting(nullptr);
  // Without this, a hook that was never called would skip its checks unnoticed.
  EXPECT_TRUE(ran);
  CLayoutLocation stored;
  EXPECT_EQ(stored.GetMode(), 1);
  EXPECT_EQ(stored.GetFolder(), folder);
  EXPECT_EQ(stored.GetLayoutMode(), 1);
  // Puts the layouts back on the default folder, and the reload drops the temporary one from the
  // tree.
  stored.SetMode(0);
  ReloadLayoutsTree();
}

}  // namespace
}  // namespace app_test
