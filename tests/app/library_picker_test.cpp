// The colour picker's Library view in the running program: it lists the
// solid colours of the active movie's library, and a click on one takes
// that colour.
#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include "app_env.h"
#include "controls/color_picker.h"
#include "controls/library_picker.h"
#include "document/content_list.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/content_obj.h"
#include "shell/command_table.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/dialog.h"
#include "shell/framework/wx_services.h"
#include "styles/solid_color.h"

namespace app_test {
namespace {

CSolidColorObj* AddLibraryColour(CDocObj& root, const CColor& colour, const char16_t* name) {
  auto* item = new CSolidColorObj();
  root.EnsureLibrary()->AddChildTail(item);
  item->SetSolidColor(CSmartHandle<CSolidColor>(new CSolidColor(colour)));
  item->SetName(CString(name));
  return item;
}

TEST(LibraryPicker, TheColourPickerListsTheMoviesLibraryColoursAndTakesTheClickedOne) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kFileNew));
  CDocObj* root = ActiveMovie()->GetDocObj();
  ASSERT_NE(root, nullptr);
  AddLibraryColour(*root, CColor(200, 10, 20), u"Brick");
  AddLibraryColour(*root, CColor(10, 120, 240, 128), u"Sky");
  CLibraryPicker::InvalidateAll();

  ModalColourPickerDialog dlg(CColor(0, 0, 0), Frame());
  bool ran = false;
  SetModalHookForTesting([&](wxDialog& host) {
    ran = true;
    dlg.SetView(3);
    auto* picker = dynamic_cast<CLibraryPicker*>(host.FindWindow(colour_picker_ids::kLibrary));
    EXPECT_NE(picker, nullptr);
    if (!picker) return 0;
    EXPECT_TRUE(picker->IsShown()) << "the Library view shows with a movie open";
    const auto& items = picker->GetItems();
    EXPECT_EQ(items.size(), 2u);
    if (items.size() == 2) {
      EXPECT_EQ(items[0].name, u"Brick");
      EXPECT_EQ(items[1].color, RGB(10, 120, 240));
      EXPECT_TRUE(items[1].swatch.IsOk()) << "the colour drew its own swatch";
    }
    host.Show();
    Pump(0.2);
    const wxRect r = picker->ItemRect(1);
    const wxPoint centre(r.x + r.width / 2, r.y + r.height / 2 - picker->GetScrollOffset());
    picker->OnPress(centre);
    picker->OnRelease(centre);
    EXPECT_EQ(picker->GetCurrent(), 1);
    auto* hex = dynamic_cast<wxTextCtrl*>(host.FindWindow(colour_picker_ids::kHex));
    EXPECT_TRUE(hex && PumpUntil([&] { return hex->GetValue() == "0A78F0"; }, 5))
        << (hex ? hex->GetValue() : wxString("no hex field"));
    EXPECT_EQ(dlg.GetAlphaPercent(), 50) << "the library colour's alpha";
    Screenshot(&host, "library-view");
    dlg.OnOK();
    return 0;
  });
  dlg.DoModal();
  SetModalHookForTesting(nullptr);
  EXPECT_TRUE(ran);
  EXPECT_EQ(dlg.m_resultColor.GetCOLORREF(), RGB(10, 120, 240));
  ActiveMovie()->SetModifiedFlag(FALSE);
  Frame()->ExecuteCommand(cmd::kFileClose);
  Pump(0.1);
}

}  // namespace
}  // namespace app_test
