// The modal object dialog in the real application: objects named by their
// paths show the Object panel's page for them in a small dialog that opens
// at a point (kept on the monitor), edits them as one undo entry per change,
// keeps disabled what its opener asked, and closes on a click outside it;
// a parameter list's owner-edited value opens it from its button.
#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/propgrid/property.h>
#include <wx/uiaction.h>

#include "app_env.h"
#include "controls/menu_utils.h"
#include "controls/prop_item.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "geometry/graphic_obj.h"
#include "model/shape_object_factory.h"
#include "model/symbol_obj.h"
#include "platform/services.h"
#include "properties/shape/object_page_modal.h"
#include "properties/shape/object_properties_editor.h"
#include "actions/events/event_factory.h"
#include "effects/types/effect_fade.h"
#include "model/effect_list.h"
#include "model/event_obj.h"
#include "properties/shape/shape_page.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/dialog.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/wx_services.h"

namespace app_test {
namespace {

struct ModalHookReset {
  ~ModalHookReset() { SetModalHookForTesting(nullptr); }
};

CSymbolObj* FirstScene(CDocObj* root) {
  return dynamic_cast<CSymbolObj*>(root->GetChildAt(root->GetChildren().GetHeadPosition()));
}

TEST(ObjectPageModal, KeepsWithinTheMonitor) {
  const CRect monitor(0, 0, 1280, 1024);
  // Near the right and bottom edges: moved back by the overlap.
  EXPECT_EQ(CObjectPageModal::KeepOnMonitor(wxPoint(1200, 1000), wxSize(300, 200), monitor), wxPoint(980, 824));
  // Beyond the left and top: moved in.
  EXPECT_EQ(CObjectPageModal::KeepOnMonitor(wxPoint(-40, -5), wxSize(300, 200), monitor), wxPoint(0, 0));
  // Inside: where it was asked.
  EXPECT_EQ(CObjectPageModal::KeepOnMonitor(wxPoint(100, 100), wxSize(300, 200), monitor), wxPoint(100, 100));
}

TEST(ObjectPageModal, NamedShapeEditedNearThePointAndClosedByAClickOutside) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  CDorvoFrame* frame = FrameWithNoMovies();
  ASSERT_TRUE(OpenNewMovie());
  CDorvoDoc* movie = ActiveMovie();
  CDocObj* root = movie->GetDocObj();
  CSymbolObj* scene = FirstScene(root);
  ASSERT_NE(scene, nullptr);
  CSymbolObj* box = CreateRectangleShapeObject(scene, CDoubleRect(40 * 20, 40 * 20, 200 * 20, 120 * 20),
                                               CColor(30, 120, 220), CString(u"Box"));
  ASSERT_NE(box, nullptr);
  scene->AddChildTail(box);
  // Paths name the objects scripts can address.
  box->SetTargetable(true);
  ASSERT_EQ(root->FindObjectByTargetPath(CString(u"Box")), box);

  const CRect monitor = GetMonitorWorkRect();
  const wxPoint at(monitor.right - 20, monitor.top + 60);
  // Names that do not exist are passed over; "-all+1101" leaves only the
  // fill kind enabled.
  CObjectPageModal dlg(root, CString(u" Box ; Nowhere ;"), &at, CString(u"-all+1101"), frame);
  ASSERT_EQ(dlg.GetSelectedTargets().size(), 1u);
  EXPECT_EQ(dlg.GetEditTarget(), box);

  ModalHookReset reset;
  bool ran = false;
  SetModalHookForTesting([&](wxDialog& host) {
    ran = true;
    host.Show();
    PumpUntil([&] { return host.IsShownOnScreen(); }, 5);
    Pump(0.3);
    EXPECT_EQ(CObjectPageModal::GetActive(), &dlg);
    const wxRect r = host.GetScreenRect();
    EXPECT_LE(r.GetRight(), monitor.right) << "moved back onto the monitor";
    EXPECT_LT(r.x, at.x);
    EXPECT_EQ(r.y, at.y);
    CObjectPage* page = dlg.GetPage();
    EXPECT_NE(page, nullptr);
    if (!page) return int(kIdCancel);
    EXPECT_TRUE(page->FindWindow(CObjectPage::kShapeBox)->IsShown()) << "the shape page for the shape";
    EXPECT_EQ(page->GetValues().shapeCount, 1);
    EXPECT_FALSE(page->FindWindow(CObjectPage::kLineWidth)->IsEnabled()) << "disabled as asked";
    auto* kind = dynamic_cast<wxChoice*>(page->FindWindow(CObjectPage::kFillKind));
    EXPECT_TRUE(kind && kind->IsEnabled());
    if (!kind) return int(kIdCancel);
    // The user makes the fill a gradient (of the type button's type).
    const int gradient = kind->FindString("Gradient");
    EXPECT_NE(gradient, wxNOT_FOUND);
    if (gradient == wxNOT_FOUND) return int(kIdCancel);
    kind->SetSelection(gradient);
    wxCommandEvent chosen(wxEVT_CHOICE, CObjectPage::kFillKind);
    chosen.SetEventObject(kind);
    chosen.SetInt(gradient);
    kind->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_TRUE(PumpUntil([&] { return page->GetValues().fillKind.Is(FillKind::Linear); }, 5)) << "a gradient on the shape";
    EXPECT_FALSE(page->FindWindow(CObjectPage::kLineWidth)->IsEnabled()) << "still disabled after the refresh";
    EXPECT_TRUE(PumpUntil([&] { return page->FindWindow(CObjectPage::kGradientType)->IsShown(); }, 3))
        << "the gradient's type beside it";
    wxUIActionSimulator sim;
    test_support::Screenshot(&host, "shape-page");
    // A click outside the dialog closes it.
    sim.MouseMove(monitor.left + 30, monitor.bottom - 30);
    Pump(0.4);
    sim.MouseClick();
    PumpUntil([&] { return !host.IsShown(); }, 5);
    EXPECT_FALSE(host.IsShown()) << "a click outside closes the dialog";
    return int(kIdCancel);
  });
  dlg.DoModal();
  EXPECT_TRUE(ran);
  CString label;
  ASSERT_TRUE(movie->CanUndo(&label));
  EXPECT_NE(label.Find(u"Box"), -1) << label.ToUtf8();
  movie->SetModifiedFlag(FALSE);
}

// The opener names groups: "-all+symbolname+LineStyle" keeps every control
// disabled but the name field and the line's look, through every refresh.
TEST(ObjectPageModal, NamedGroupsStayDisabled) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  CDorvoFrame* frame = FrameWithNoMovies();
  ASSERT_TRUE(OpenNewMovie());
  CDocObj* root = ActiveMovie()->GetDocObj();
  CSymbolObj* scene = FirstScene(root);
  ASSERT_NE(scene, nullptr);
  CSymbolObj* box = CreateRectangleShapeObject(scene, CDoubleRect(0, 0, 2000, 2000), CColor(0, 120, 0), CString(u"Box"));
  ASSERT_NE(box, nullptr);
  scene->AddChildTail(box);
  box->SetTargetable(true);
  CObjectPageModal dlg(root, CString(u"Box"), nullptr, CString(u" -all + symbolname + LineStyle"), frame);
  ModalHookReset reset;
  bool ran = false;
  SetModalHookForTesting([&](wxDialog& host) {
    ran = true;
    host.Show();
    PumpUntil([&] { return host.IsShownOnScreen(); }, 5);
    CObjectPage* page = dlg.GetPage();
    EXPECT_NE(page, nullptr);
    if (!page) return int(kIdCancel);
    const auto enabled = [&](int id) {
      wxWindow* w = page->FindWindow(id);
      EXPECT_NE(w, nullptr) << id;
      return w && w->IsEnabled();
    };
    EXPECT_TRUE(PumpUntil([&] { return page->FindWindow(CObjectPage::kShapeBox)->IsShown(); }, 5));
    // (The line's width waits for a line: the shape has none.)
    for (int id : {int(CObjectPage::kHeaderName), int(CObjectPage::kLineStyle)}) EXPECT_TRUE(enabled(id)) << id;
    for (int id : {int(CObjectPage::kHeaderTarget), int(CObjectPage::kFillKind), int(CObjectPage::kFillColor),
                   int(CObjectPage::kShapeWidth), int(CObjectPage::kLineColor)})
      EXPECT_FALSE(enabled(id)) << id;
    page->RefreshPanel();
    Pump(0.2);
    EXPECT_FALSE(enabled(CObjectPage::kFillKind)) << "still disabled after a refresh";
    test_support::Screenshot(&host, "named-groups");
    return int(kIdCancel);
  });
  dlg.DoModal();
  EXPECT_TRUE(ran);
  ActiveMovie()->SetModifiedFlag(FALSE);
}

TEST(ObjectPageModal, AnOwnerEditedParameterAsksItsOwner) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  wxDialog host(Frame(), wxID_ANY, "list");
  auto* grid = new CPropGrid(&host, 77, wxDefaultPosition, wxSize(300, 200));
  PropDefinition d;
  d.name = CString(u"target");
  d.valueType = 7;
  d.editorStyle = 1;
  d.optionValues = CString(u"Box");
  d.optionCaptions = CString(u"The box");
  d.further = CString(u"-all");
  grid->SetDefinitions({d});
  ASSERT_EQ(grid->GetCount(), 1u);
  const CProp& item = grid->GetItem(0);
  EXPECT_TRUE(item.IsOwnerEdited());
  EXPECT_EQ(item.GetOptionValuesText(), CString(u"Box"));
  EXPECT_EQ(item.GetFurtherText(), CString(u"-all"));
  EXPECT_EQ(grid->GetRow(0)->GetValueAsString(), wxString("The box"));
  int asked = -1;
  host.Bind(wxEVT_PROP_OWNER_EDIT, [&](wxCommandEvent& e) { asked = e.GetInt(); }, 77);
  grid->RequestOwnerEdit(0);
  PumpUntil([&] { return asked >= 0; }, 3);
  EXPECT_EQ(asked, 0);
  host.SetSize(320, 240);
  host.Show();
  PumpUntil([&] { return host.IsShownOnScreen(); }, 5);
  const wxPoint origin = grid->GetValueOrigin(0);
  const wxRect area = grid->GetScreenRect();
  EXPECT_TRUE(area.Contains(origin)) << "the value column starts inside the list";
  EXPECT_GT(origin.x, area.x);
}

// What is no symbol (an effect, an event) is edited where it lives: the
// wizard's value selects it and brings up its panel (the effect settings,
// the script panel); a shape goes to the Object panel.
TEST(ObjectPageModal, EffectsAndEventsAreEditedInTheirPanels) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  CDorvoFrame* frame = FrameWithNoMovies();
  ASSERT_TRUE(OpenNewMovie());
  CDocObj* root = ActiveMovie()->GetDocObj();
  CSymbolObj* scene = FirstScene(root);
  ASSERT_NE(scene, nullptr);
  CSymbolObj* box = CreateRectangleShapeObject(scene, CDoubleRect(40 * 20, 40 * 20, 200 * 20, 120 * 20),
                                               CColor(30, 120, 220), CString(u"Box"));
  scene->AddChildTail(box);
  CSymbolObj* other = CreateRectangleShapeObject(scene, CDoubleRect(300 * 20, 40 * 20, 400 * 20, 120 * 20),
                                                 CColor(200, 60, 20), CString(u"Other"));
  scene->AddChildTail(other);
  auto* fade = new CEffectFade(&box->GetEffectList(), true);
  box->AddEffect(fade);
  CEventObj* press = CreateEventFromCommand(35604, box);
  ASSERT_NE(press, nullptr);
  box->AddEvent(press);
  scene->SelectChild(other);
  auto visible = [&](const CString& key) { return frame->GetDockManager()->IsPanelVisible(key); };
  auto hide = [&](const char16_t* key) {
    if (XDockingDialogBar* bar = XDockingDialogBar::FindByClassName(CString(key))) frame->HidePanelBar(bar);
    Pump(0.1);
  };

  // An effect named by the value: the Effect panel, with the effect's
  // object selected and the effect chosen in its list.
  hide(u"CEffectSheetDlg");
  ASSERT_FALSE(visible(CString(u"CEffectSheetDlg")));
  EXPECT_TRUE(EditNamedObjects(fade, CString(u"this"), wxPoint(100, 100), CString(), frame, true));
  Pump(0.2);
  EXPECT_TRUE(visible(CString(u"CEffectSheetDlg")));
  EXPECT_EQ(scene->GetFirstSelectedChild(), box);
  EXPECT_EQ(box->GetFirstSelectedEffect(), fade);
  Screenshot(frame, "effect-edited-in-its-panel");
  // Without the wizard's leave a parameter list opens nothing for it.
  EXPECT_FALSE(EditNamedObjects(fade, CString(u"this"), wxPoint(100, 100), CString(), frame));

  // An event: the script panel, the event selected in its list.
  scene->SelectChild(other);
  hide(u"CScriptPanelBar");
  EXPECT_FALSE(EditObjectProperties(press, nullptr));
  Pump(0.2);
  EXPECT_TRUE(visible(CString(u"CScriptPanelBar")));
  EXPECT_EQ(scene->GetFirstSelectedChild(), box);
  ASSERT_NE(press->GetParent(), nullptr);
  EXPECT_EQ(press->GetParent()->GetFirstSelectedChild(), press);
  Screenshot(frame, "event-edited-in-the-script-panel");

  // A shape: the Object panel, the shape selected.
  EXPECT_FALSE(EditObjectProperties(other, nullptr));
  Pump(0.1);
  EXPECT_EQ(scene->GetFirstSelectedChild(), other);
  EXPECT_TRUE(visible(CString(u"CObjectPage")));
  // Nothing to edit, no movie: nothing happens.
  EXPECT_FALSE(EditObjectProperties(nullptr, root));
}

}  // namespace
}  // namespace app_test
