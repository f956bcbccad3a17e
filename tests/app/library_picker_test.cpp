// The colour picker's Library view in the running program: it lists the
// solid colours of the active movie's library, and a click on one takes
// that colour.
#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include "app_env.h"
#include "controls/color_picker.h"
#include "controls/library_picker.h"
#include "dialogs/library_dialogs.h"
#include "document/content_list.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/state_list.h"
#include "model/content_obj.h"
#include "shell/command_table.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/dialog.h"
#include "shell/framework/flat.h"
#include "shell/framework/wx_services.h"
#include "styles/solid_color.h"

#include <vector>

namespace app_test {
namespace {

// Adding at the tail keeps the order of the calls, which the test relies on when it reads the
// picker's items by index. The item joins the library before it gets its colour and name, and
// nothing here deletes it.
CSolidColorObj* AddLibraryColour(CDocObj& root, const CColor& colour, const char16_t* name) {
  auto* item = new CSolidColorObj();
  root.EnsureLibrary()->AddChildTail(item);
  item->SetSolidColor(CSmartHandle<CSolidColor>(new CSolidColor(colour)));
  item->SetName(CString(name));
  return item;
}

// The colours go into the movie before the dialog exists; the hook then works the picker while
// DoModal runs, and the chosen colour is read from the dialog afterwards.
TEST(LibraryPicker, TheColourPickerListsTheMoviesLibraryColoursAndTakesTheClickedOne) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kFileNew));
  CDocObj* root = ActiveMovie()->GetDocObj();
  ASSERT_NE(root, nullptr);
  AddLibraryColour(*root, CColor(200, 10, 20), u"Brick");
  AddLibraryColour(*root, CColor(10, 120, 240, 128), u"Sky");
  // The colours were put straight into the document, so the pickers are told to read the library
  // afresh.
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
    // EXPECT_EQ does not stop the run, so the size is checked again before indexing.
    if (items.size() == 2) {
      EXPECT_EQ(items[0].name, u"Brick");
      // A COLORREF carries no alpha, so Sky compares equal to its plain RGB value although its
      // alpha is 128.
      EXPECT_EQ(items[1].color, RGB(10, 120, 240));
      EXPECT_TRUE(items[1].swatch.IsOk()) << "the colour drew its own swatch";
    }
    host.Show();
    Pump(0.2);
    const wxRect r = picker->ItemRect(1);
    // The item's rectangle does not take scrolling into account, so the scroll offset is
    // subtracted to get the point in the window.
    const wxPoint centre(r.x + r.width / 2, r.y + r.height / 2 - picker->GetScrollOffset());
    // Press and release at the same point make up a click. Calling the handlers directly makes the
    // step independent of the real mouse pointer.
    picker->OnPress(centre);
    picker->OnRelease(centre);
    EXPECT_EQ(picker->GetCurrent(), 1);
    auto* hex = dynamic_cast<wxTextCtrl*>(host.FindWindow(colour_picker_ids::kHex));
    // The channels 10, 120 and 240 are 0A, 78 and F0 in hexadecimal. The field may follow the
    // click with a delay, hence the wait.
    EXPECT_TRUE(hex && PumpUntil([&] { return hex->GetValue() == "0A78F0"; }, 5))
        << (hex ? hex->GetValue() : wxString("no hex field"));
    // 128 of 255 is 50.2 percent, shown as 50.
    EXPECT_EQ(dlg.GetAlphaPercent(), 50) << "the library colour's alpha";
    Screenshot(&host, "library-view");
    dlg.OnOK();
    return 0;
  });
  dlg.DoModal();
  SetModalHookForTesting(nullptr);
  EXPECT_TRUE(ran);
  EXPECT_EQ(dlg.m_resultColor.GetCOLORREF(), RGB(10, 120, 240));
  // The added colours changed the movie; clearing the flag lets it close without a question about
  // saving.
  ActiveMovie()->SetModifiedFlag(FALSE);
  Frame()->ExecuteCommand(cmd::kFileClose);
  Pump(0.1);
}

// The add button puts the swatch's colour into the library under the name
// typed in the Add to Library dialog and chooses it; with that library
// colour chosen the button deletes it. Each is one undo entry.
TEST(LibraryPicker, TheAddButtonAddsTheColourAndDeletesTheChosenOne) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kFileNew));
  CDorvoDoc* doc = ActiveMovie();
  ASSERT_NE(doc, nullptr);
  // Walks the library afresh on each call, so the result shows its present state. A movie without
  // a library gives an empty list, and children of other types are passed over.
  auto libraryColours = [&] {
    std::vector<CSolidColorObj*> out;
    CDorvoObj* library = doc->GetDocObj()->GetLibrary();
    if (!library) return out;
    for (POSITION p = library->GetChildren().GetHeadPosition(); p;)
      if (auto* c = dynamic_cast<CSolidColorObj*>(library->GetChildren().GetNext(p))) out.push_back(c);
    return out;
  };
  ModalColourPickerDialog dlg(CColor(0, 0, 0), Frame());
  bool ran = false, asked = false;
  // The hook serves two dialogs. The button click below opens the Add to Library dialog while the
  // picker's call is still running, so the hook is entered a second time and the type of the host
  // tells the two apart.
  SetModalHookForTesting([&](wxDialog& host) {
    // The Add to Library dialog, inside the picker's own run.
    if (auto* add = dynamic_cast<CAddToLibraryDlg*>(&host)) {
      asked = true;
      auto* name = dynamic_cast<wxTextCtrl*>(add->FindWindow(CAddToLibraryDlg::kIdName));
      EXPECT_TRUE(name && name->GetValue().IsEmpty()) << "no name is proposed";
      // ChangeValue sets the text without sending a text event; the name only has to be in the
      // field when OnOK runs.
      if (name) name->ChangeValue("Teal");
      add->OnOK();
      return int(wxID_OK);
    }
    ran = true;
    dlg.SetView(3);
    host.Show();
    Pump(0.1);
    dlg.ShowColor(CColor(0, 128, 128));
    auto* button = dynamic_cast<CXFlatButton*>(host.FindWindow(colour_picker_ids::kAddDelete));
    EXPECT_NE(button, nullptr);
    if (!button) return 0;
    EXPECT_EQ(button->GetLabel(), "+");
    // The undo count before the first click, against which adding must give one more and deleting
    // two more.
    const size_t undo = doc->GetStateList()->GetCount();
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    // The event is handled before ProcessEvent returns, including the whole nested dialog, so the
    // flag and the library can be checked at once.
    button->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(asked);
    const auto colours = libraryColours();
    EXPECT_EQ(colours.size(), 1u);
    if (colours.size() == 1) {
      EXPECT_EQ(colours[0]->GetName(), CString(u"Teal"));
      EXPECT_EQ(colours[0]->GetSolidColor()->GetColor().GetCOLORREF(), RGB(0, 128, 128));
    }
    EXPECT_EQ(doc->GetStateList()->GetCount(), undo + 1);
    auto* picker = dynamic_cast<CLibraryPicker*>(host.FindWindow(colour_picker_ids::kLibrary));
    EXPECT_TRUE(picker && picker->GetCurrentItem() && picker->GetCurrentItem()->name == CString(u"Teal"))
        << "the new colour is chosen";
    dlg.UpdateData(TRUE);
    EXPECT_EQ(button->GetLabel(), "-") << "a chosen library colour is deleted";
    Screenshot(&host, "library-colour-added");
    // Deleting a colour nothing uses asks nothing.
    button->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(libraryColours().empty());
    EXPECT_EQ(doc->GetStateList()->GetCount(), undo + 2);
    EXPECT_EQ(button->GetLabel(), "+");
    // The picker's resulting colour is not needed here: both library changes were already checked
    // in the document.
    dlg.OnCancel();
    return 0;
  });
  dlg.DoModal();
  SetModalHookForTesting(nullptr);
  EXPECT_TRUE(ran);
  doc->SetModifiedFlag(FALSE);
  Frame()->ExecuteCommand(cmd::kFileClose);
  Pump(0.1);
}

}  // namespace
}  // namespace app_test
