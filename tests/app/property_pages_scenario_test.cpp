// The Object panel's pages in the real application, driven with simulated
// mouse and keys: with nothing selected and the rectangle tool in hand the
// page edits the tool's defaults (a dashed 3-pixel red line with round
// caps) and the drawn rectangle has them; two shapes of different fills
// show as mixed and take an image fill together; a field's colour, indent,
// leading, letter spacing, word wrap, border, password, variable and
// maximum characters; the scene's background, anchor and click link; a
// clip's closed display and background. Each change is one undo entry;
// Undo and Redo step through all of them; the saved movie keeps them and
// its export carries them (read back by the independent parser and
// rendered by swfplay). Screenshots of every page.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/odcombo.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "app_env.h"
#include "properties/text/text_entry_popup.h"
#include "keyboard_input.h"
#include "controls/color_menu.h"
#include "controls/menu_button.h"
#include "controls/menu_utils.h"
#include "document/content_list.h"
#include "document/doc_command_table.h"
#include "shell/command_table.h"
#include "model/shape_object_factory.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "document/state_list.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "styles/fill_style.h"
#include "styles/gradient.h"
#include "model/scene_obj.h"
#include "model/cached_options.h"
#include "model/sprite_obj.h"
#include "shell/framework/flat_controls.h"
#include "stage/stage_picture.h"
#include "platform/services.h"
#include "properties/shape/shape_page.h"
#include "properties/page_values.h"
#include "properties/shape/shape_page_model.h"
#include "styles/ui/fill_transform_dialog.h"
#include "properties/shape/shape_page_library.h"
#include "dialogs/library_dialogs.h"
#include "model/content_obj.h"
#include "platform/canvas.h"
#include "controls/library_picker.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/wx_services.h"
#include "controls/dropdown_picker.h"
#include "panels/outline/outline_panel.h"
#include "panels/trees/tree_ctrl.h"
#include <wx/radiobut.h>
#include "properties/text/text_page_model.h"
#include "properties/text/font_type.h"
#include "properties/text/character_map.h"
#include "document/document_windows.h"
#include <wx/spinctrl.h>
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/movie_documents.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/dock_layout.h"
#include "shell/framework/dock_windows.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/dock_windows.h"
#include "stage/stage_commands.h"
#include "stage/stage_controller.h"
#include "stage/stage_window.h"
#include "stage/text_tool.h"
#include "styles/fill_style.h"
#include "styles/fill_style_array.h"
#include "styles/line_style.h"
#include "styles/line_style_array.h"
#include "styles/stroke_style.h"
#include "styles/ui/line_style_controls.h"
#include "styles/ui/gradient_bar.h"
#include "styles/solid_color.h"
#include "properties/images/picture_preview.h"
#include "effects/effect_base.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "properties/images/image_properties_dialog.h"
#include "styles/ui/gradient_point_dialog.h"
#include "shell/framework/context_menu.h"
#include "support/artifacts.h"
#include "support/sent_input.h"
#include "controls/object_icons.h"
#include "support/find_panel.h"
#include "support/made_images.h"
#include "support/popup_watch.h"
#include "support/produced_swf.h"
#include "support/rect_shape.h"
#include "text/text_obj.h"
#include "media/external_obj.h"

namespace app_test {
namespace pages_scenario {

using test_support::FindPanel;

CGraphicObj* AddShape(CSymbolObj& parent, const CColor& fill, int left, const char16_t* name) {
  return test_support::AddRectShape(parent, fill, left, 200, left + 1600, 1400, true, name);
}

class PropertyPagesScenario : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    m_frame = FrameWithNoMovies();
    App()->GetMovieDocuments()->OpenDocumentFile(CString());
    const bool opened = PumpUntil([] { return ActiveMovie() && ActiveMovie()->HasMovieContent(); }, 10);
    Screenshot(m_frame, "00-new-movie");
    ASSERT_TRUE(opened) << (ActiveMovie() ? "no content" : "no movie");
    m_doc = ActiveMovie();
    CDocObj* root = m_doc->GetDocObj();
    DocUpdateScope scope(m_doc);
    m_scene = dynamic_cast<CSceneObj*>(root->GetChildren().GetHead());
    ASSERT_NE(m_scene, nullptr);
    root->SelectOnly(m_scene, false);
    // A new movie's scene has no name, and its anchor is a label of it.
    m_scene->SetName(CString(u"Intro"));
    m_a = AddShape(*m_scene, CColor(200, 30, 30), 400, u"a");
    m_b = AddShape(*m_scene, CColor(30, 30, 200), 2400, u"b");
    // b's fill is a gradient: the two shapes' fills differ in kind.
    const CColor ramp[2] = {CColor(0, 0, 0), CColor(255, 255, 255)};
    const BYTE ratios[2] = {0, 255};
    m_b->GetOwnCore()->GetFirstShape()->GetFillStyles().SetLinearGradientFillAt(0, nullptr, ramp, ratios, 2,
                                                                                   CMatrix3());
    m_text = new CTextObj(u"Name", m_scene);
    m_scene->AddChildTail(m_text);
    m_text->SetName(CString(u"field"));
    m_text->SetInputText();
    // Closed, as a clip the user groups is: its page opens it.
    m_clip = new CSpriteObj(m_scene, false);
    m_scene->AddChildTail(m_clip);
    m_clip->SetName(CString(u"clip"));
    AddShape(*m_clip, CColor(0, 160, 0), 0, u"inner");
    m_scene->ClearSelection();
    m_object = FindPanel<CObjectPage>();
    ASSERT_NE(m_object, nullptr);
    m_frame->GetDockManager()->Edit([&](DockLayout& l) { l.Activate(m_object->GetPanelKey()); });
    m_frame->GetDockManager()->Realize();
    Pump(0.3);
  }
  size_t Undos() const { return m_doc->GetStateList()->GetCount(); }
  template <class T>
  T* Control(int id) {
    auto* w = dynamic_cast<T*>(m_object->FindWindow(id));
    EXPECT_NE(w, nullptr) << "control " << id;
    return w;
  }
  // The shape page's gradient bar for shape b (its fill a linear gradient of
  // `stops` stops), brought into view; null when it does not come.
  CGradientBar* ShownGradientBarOfB(size_t stops) {
    Select({m_b});
    if (!PumpUntil([&] { return m_object->GetValues().fillKind.Is(FillKind::Linear); }, 3)) return nullptr;
    auto* bar = Control<CGradientBar>(CObjectPage::kGradientBar);
    if (!bar) return nullptr;
    Reveal(bar);
    return PumpUntil([&] { return bar->IsEnabled() && bar->GetModel().GetStops().size() == stops; }, 3) ? bar
                                                                                                        : nullptr;
  }
  // Brings the control into the scrolled page's view.
  void Reveal(wxWindow* w) {
    auto* scroll = dynamic_cast<wxScrolledWindow*>(m_object->GetChildren().GetFirst()->GetData());
    if (!scroll) return;
    const wxPoint in = scroll->CalcUnscrolledPosition(w->GetScreenPosition() - scroll->GetScreenPosition());
    int unitX = 1, unitY = 1;
    scroll->GetScrollPixelsPerUnit(&unitX, &unitY);
    if (unitY > 0) scroll->Scroll(-1, std::max(0, in.y - 20) / unitY);
    Pump(0.2);
    // A click placed before the page stands still lands beside the control.
    test_support::PumpUntilSteady(w);
  }
  void Select(std::initializer_list<CDorvoObj*> objects) {
    DocUpdateScope scope(m_doc);
    // The open scene (a restore replaces the one read before).
    auto* scene = dynamic_cast<CSceneObj*>(m_doc->GetDocObj()->GetChildren().GetHead());
    ASSERT_NE(scene, nullptr);
    scene->ClearSelection();
    for (CDorvoObj* o : objects) scene->AddChildToSelection(o, false);
  }
  void TypeInto(int id, const char* text) {
    wxWindow* w = m_object->FindWindow(id);
    ASSERT_NE(w, nullptr) << id;
    Reveal(w);
    TypeIntoField(m_sim, w, text);
  }
  void ClickOn(int id) {
    wxWindow* w = m_object->FindWindow(id);
    ASSERT_NE(w, nullptr) << id;
    Reveal(w);
    const wxRect r = w->GetScreenRect();
    m_sim.MouseMove(r.x + std::min(8, r.width / 2), r.y + r.height / 2);
    Pump(0.1);
    m_sim.MouseClick();
    Pump(0.3);
  }
  // A choice's pick as the user makes it (the pop-up list is the
  // toolkit's own).
  void Choose(int id, int index) {
    auto* choice = Control<wxChoice>(id);
    ASSERT_NE(choice, nullptr);
    Reveal(choice);
    choice->SetSelection(index);
    wxCommandEvent picked(wxEVT_CHOICE, id);
    picked.SetEventObject(choice);
    picked.SetInt(index);
    choice->GetEventHandler()->ProcessEvent(picked);
    Pump(0.3);
  }
  // A gradient type chosen in the type button's popup (1889 linear, 1890
  // radial), the button clicked as the user does.
  void PickGradientType(int type) {
    bool opened = false;
    SetModalHookForTesting([&](wxDialog& d) {
      auto* popup = dynamic_cast<CGradientTypeDlg*>(&d);
      if (!popup) return int(wxID_CANCEL);
      opened = true;
      popup->OnItemCommand(type == 1 ? 1890 : 1889);
      return int(wxID_OK);
    });
    ClickOn(CObjectPage::kGradientType);
    SetModalHookForTesting(nullptr);
    EXPECT_TRUE(opened) << "the type button opens its popup";
  }
  // The choice `item` of a picker button's popup, with the mouse: a click
  // on the button opens it below the button, a click on the item closes
  // it. The ids of the items the popup offered, top to bottom, go to
  // `offered` when given.
  void PickFromPopup(int button, int item, std::vector<int>* offered = nullptr) {
    test_support::Later later;
    bool shown = false;
    std::function<void()> clickItem = [&] {
      DropdownButtonDlg* popup = nullptr;
      for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<DropdownButtonDlg*>(w); d && d->IsShown()) popup = d;
      if (!popup) {
        later.Run(clickItem, 100);
        return;
      }
      shown = true;
      if (offered)
        for (const DropdownItem& i : popup->Items()) offered->push_back(i.id);
      Screenshot(popup, "picker-popup");
      wxWindow* choice = popup->FindWindow(item);
      if (!choice) {
        // Not offered: a click outside closes the popup.
        m_sim.MouseMove(popup->GetScreenRect().GetBottomRight() + wxPoint(40, 40));
        m_sim.MouseClick();
        return;
      }
      const wxRect r = choice->GetScreenRect();
      m_sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
      // The click a moment later, as a hand gives it: the popup lets go of
      // the mouse once the pointer is over it.
      later.Run([this, &later, popup = wxWeakRef<DropdownButtonDlg>(popup), r] {
        m_sim.MouseClick();
        // A click that did not close it fails the test instead of holding it.
        later.Run([popup, r] {
          if (!popup || !popup->IsShown()) return;
          ADD_FAILURE() << "the popup stays open after a click at " << r.x << "," << r.y << " " << r.width << "x"
                        << r.height;
          popup->Close(IDCANCEL);
        }, 3000);
      }, 300);
    };
    later.Run(clickItem, 300);
    ClickOn(button);
    EXPECT_TRUE(PumpUntil([&] { return shown; }, 5)) << "the button " << button << " opens its popup";
    EXPECT_TRUE(PumpUntil([&] {
      for (wxWindow* w : wxTopLevelWindows)
        if (dynamic_cast<DropdownButtonDlg*>(w) && w->IsShown()) return false;
      return true;
    }, 5)) << "the popup closes";
    Pump(0.3);
  }
  // A colour picked from a colour button's menu.
  void PickColour(int id, const CColor& colour) {
    auto* button = Control<CColorMenuButton>(id);
    ASSERT_NE(button, nullptr);
    Reveal(button);
    button->SetColor(colour);
    wxCommandEvent picked(wxEVT_BUTTON, id);
    picked.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(picked);
    Pump(0.3);
  }
  // One edit through `act`: exactly one more undo entry.
  void OneUndo(const char* what, const std::function<void()>& act) {
    SCOPED_TRACE(what);
    const size_t before = Undos();
    act();
    EXPECT_TRUE(PumpUntil([&] { return Undos() == before + 1; }, 3)) << Undos() - before << " entries";
  }
  CLineStyle* LineOf(CGraphicObj* g) { return g->GetOwnCore()->GetFirstShape()->GetFirstLineStyle(); }
  // The header's library options offer only commands that apply, each
  // enabled, in the order Add to Library, Break Link, Change Linked
  // Symbol, Edit Linked Symbol, Link to Symbol.
  static void ExpectLibraryOptionsInOrder(const std::vector<std::pair<UINT, bool>>& offered) {
    const std::vector<UINT> order = {doccmd::kAddSelectionToLibrary, doccmd::kBreakLink, doccmd::kChangeLinkedSymbol,
                                     doccmd::kEditLinked, doccmd::kLinkToSymbol};
    size_t at = 0;
    for (const auto& [command, enabled] : offered) {
      EXPECT_TRUE(enabled) << command;
      while (at < order.size() && order[at] != command) ++at;
      EXPECT_LT(at, order.size()) << command << " is a library command, in its place";
    }
  }

  CDorvoFrame* m_frame = nullptr;
  CDorvoDoc* m_doc = nullptr;
  CSceneObj* m_scene = nullptr;
  CGraphicObj *m_a = nullptr, *m_b = nullptr;
  CTextObj* m_text = nullptr;
  CSpriteObj* m_clip = nullptr;
  CObjectPage* m_object = nullptr;
  test_support::SentInput m_sim;
  kovrin::test::TempDir m_dir;
};

TEST_F(PropertyPagesScenario, EveryPageSetsItsSettingsAndTheExportCarriesThem) {
  CStageWindow* stage = m_frame->GetStage();
  ASSERT_NE(stage, nullptr);
  // The rectangle tool with nothing selected: the page of its defaults.
  wxWindow* rectButton = wxWindow::FindWindowById(WxIdFromCommand(stage_cmd::kRectangleTool), m_frame);
  ASSERT_NE(rectButton, nullptr);
  const wxRect br = rectButton->GetScreenRect();
  m_sim.MouseMove(br.x + br.width / 2, br.y + br.height / 2);
  Pump(0.1);
  m_sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return stage->Controller().GetToolId() == EStageTool::kRectangle; }, 5));
  ASSERT_TRUE(PumpUntil([&] { return m_object->GetValues().templateMode; }, 3));
  // The header names the tool in place of an object's name and Target box.
  {
    auto* toolName = Control<wxStaticText>(CObjectPage::kHeaderToolName);
    ASSERT_NE(toolName, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return toolName->IsShownOnScreen(); }, 3));
    EXPECT_EQ(toolName->GetLabel(), "Rectangle Tool");
    EXPECT_EQ(toolName->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_FALSE(Control<wxTextCtrl>(CObjectPage::kHeaderName)->IsShown());
    EXPECT_FALSE(Control<CFlatCheckBox>(CObjectPage::kHeaderTarget)->IsShown());
    Screenshot(m_frame, "header-tool-name");
  }
  const size_t beforeTemplate = Undos();
  // The stroke style's controls show with it as the edit target.
  Choose(CObjectPage::kEditTarget, 0);
  {
    auto* styles = Control<wxOwnerDrawnComboBox>(CObjectPage::kLineStyle);
    ASSERT_NE(styles, nullptr);
    styles->SetSelection(kLineDash);
    wxCommandEvent picked(wxEVT_COMBOBOX, CObjectPage::kLineStyle);
    picked.SetEventObject(styles);
    picked.SetInt(kLineDash);
    styles->GetEventHandler()->ProcessEvent(picked);
    Pump(0.3);
  }
  TypeInto(CObjectPage::kLineWidth, "3");
  PickColour(CObjectPage::kLineColor, CColor(255, 0, 0));
  // Square first, then round: each pick is a change of the defaults.
  for (int cap : {int(CStrokeStyle::kCapSquare), int(CStrokeStyle::kCapRound)}) {
    Control<CLineTypeButton>(CObjectPage::kStartCap)->Choose(cap);
    Control<CLineTypeButton>(CObjectPage::kEndCap)->Choose(cap);
    Pump(0.2);
  }
  EXPECT_EQ(Undos(), beforeTemplate) << "the tool's defaults are no edit of the movie";
  Screenshot(m_frame, "01-shape-template");
  Choose(CObjectPage::kEditTarget, 2);

  // The drawn rectangle takes them.
  const size_t beforeDraw = Undos();
  const int childrenBefore = int(m_scene->GetChildren().GetCount());
  const CDoublePoint from = stage->Controller().DocToWindow(CDoublePoint(60 * 20, 120 * 20));
  const CDoublePoint to = stage->Controller().DocToWindow(CDoublePoint(160 * 20, 180 * 20));
  const wxPoint s0 = stage->ClientToScreen(wxPoint(int(from.x), int(from.y)));
  const wxPoint s1 = stage->ClientToScreen(wxPoint(int(to.x), int(to.y)));
  m_sim.MouseMove(s0);
  Pump(0.1);
  m_sim.MouseDown();
  for (int i = 1; i <= 6; ++i) {
    m_sim.MouseMove(s0 + (s1 - s0) * i / 6);
    Pump(0.05);
  }
  m_sim.MouseUp();
  ASSERT_TRUE(PumpUntil([&] { return int(m_scene->GetChildren().GetCount()) == childrenBefore + 1; }, 5));
  EXPECT_EQ(Undos(), beforeDraw + 1);
  auto* drawn = dynamic_cast<CGraphicObj*>(m_scene->GetChildren().GetHead());
  ASSERT_NE(drawn, nullptr);
  const ShapePageValues drawnValues = shape_page::Read({drawn});
  EXPECT_TRUE(drawnValues.lineStyle.Is(kLineDash));
  EXPECT_TRUE(drawnValues.lineWidth.Is(60));
  EXPECT_TRUE(drawnValues.lineColor.Is(CColor(255, 0, 0)));
  EXPECT_TRUE(drawnValues.startCap.Is(CStrokeStyle::kCapRound));
  EXPECT_TRUE(drawnValues.endCap.Is(CStrokeStyle::kCapRound));
  drawn->SetName(CString(u"drawn"));
  ASSERT_TRUE(m_frame->ExecuteCommand(stage_cmd::kSelectTool));

  // The gradient bar's context menu on b's gradient: a point inserted
  // (its colour chosen in the colour menu), then moved in Point Details.
  Select({m_b});
  ASSERT_TRUE(PumpUntil([&] { return m_object->GetValues().fillKind.Is(FillKind::Linear); }, 3));
  auto* bar = Control<CGradientBar>(CObjectPage::kGradientBar);
  ASSERT_NE(bar, nullptr);
  Reveal(bar);
  std::string chosenItem;
  XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
    const int id = menu.FindItem(chosenItem);
    return id == wxNOT_FOUND ? int(wxID_NONE) : id;
  });
  SetModalHookForTesting([&](wxDialog& d) {
    if (auto* colours = dynamic_cast<CColorMenuDlg*>(&d)) {
      colours->SetColor(CColor(0, 160, 0));
      colours->TakeSwatchClick();
      return 0;
    }
    if (auto* details = dynamic_cast<CGradientPointDlg*>(&d)) {
      if (auto* at = dynamic_cast<wxTextCtrl*>(details->FindWindow(CGradientPointDlg::kPosition))) at->ChangeValue("200");
      return details->TakeControls() ? int(wxID_OK) : int(wxID_CANCEL);
    }
    return int(wxID_CANCEL);
  });
  const auto rightClickAt = [&](int ratio, bool onMarker) {
    const wxRect r = bar->GetScreenRect();
    m_sim.MouseMove(r.x + bar->GetModel().XFromRatio(ratio), onMarker ? r.y + r.height - 3 : r.y + 5);
    Pump(0.1);
    m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
    Pump(0.3);
  };
  size_t undoBefore = Undos();
  chosenItem = "Insert Point...";
  rightClickAt(128, false);
  EXPECT_TRUE(PumpUntil([&] { return shape_page::Read({m_b}).gradient.value.size() == 3u; }, 5));
  Pump(0.3);
  EXPECT_EQ(Undos(), undoBefore + 1) << "the point and its colour are one entry";
  std::vector<GradientStop> ramp = shape_page::Read({m_b}).gradient.value;
  ASSERT_EQ(ramp.size(), 3u);
  EXPECT_EQ(ramp[1].color, CColor(0, 160, 0));
  CString label;
  m_doc->GetStateList()->CanUndo(&label);
  EXPECT_NE(label.Find(u"Gradient point 2 added"), -1) << label.ToUtf8();
  undoBefore = Undos();
  chosenItem = "Point Details...";
  rightClickAt(ramp[1].ratio, true);
  EXPECT_TRUE(PumpUntil([&] { return Undos() == undoBefore + 1; }, 5));
  ramp = shape_page::Read({m_b}).gradient.value;
  ASSERT_EQ(ramp.size(), 3u);
  EXPECT_EQ(ramp[1].ratio, 200);
  XContextMenuManager::SetPopupHookForTesting(nullptr);
  SetModalHookForTesting(nullptr);
  Screenshot(m_frame, "01b-shape-gradient-points");

  // Two shapes of different fills: mixed; both take an image fill.
  Select({m_a, m_b});
  ASSERT_TRUE(PumpUntil([&] { return m_object->GetValues().shapeCount == 2; }, 3));
  EXPECT_FALSE(m_object->GetValues().fillKind.determined);
  EXPECT_EQ(Control<wxChoice>(CObjectPage::kFillKind)->GetSelection(), wxNOT_FOUND);
  EXPECT_TRUE(Control<CColorMenuButton>(CObjectPage::kFillColor)->GetColor().IsUndefined()) << "no one colour";
  // The header: the two names differ (empty), the Target box is mixed or off.
  EXPECT_TRUE(Control<wxTextCtrl>(CObjectPage::kHeaderName)->IsShown());
  EXPECT_TRUE(Control<wxTextCtrl>(CObjectPage::kHeaderName)->GetValue().empty());
  Reveal(Control<wxTextCtrl>(CObjectPage::kHeaderName));
  Screenshot(m_frame, "02-shape-mixed");
  // The type button over a colour and a gradient: the gradient takes the
  // type, the colour stays a colour.
  OneUndo("mixed radial", [&] { PickGradientType(1); });
  EXPECT_TRUE(shape_page::Read({m_b}).fillKind.Is(FillKind::Radial));
  EXPECT_TRUE(shape_page::Read({m_a}).fillKind.Is(FillKind::Solid));
  const auto png = kovrin::test::MakePng(kovrin::test::RampImage(16, 12, false), kovrin::test::EPngKind::kRgb, false);
  const std::string pngPath = m_dir.File("fill.png");
  std::ofstream(pngPath, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  ScopedServices<> services;
  services->fileAnswers.push_back({CString::FromUtf8(pngPath)});
  OneUndo("image fill", [&] { ClickOn(CObjectPage::kImageOpen); });
  EXPECT_TRUE(shape_page::Read({m_a, m_b}).fillKind.Is(FillKind::Bitmap));
  // Fill Transform for the image fill counts the image's pixels (16 x 12):
  // Reset gives it at 100 %, its own size.
  {
    bool shown = false;
    SetModalHookForTesting([&](wxDialog& d) {
      auto* dialog = dynamic_cast<CFillOptionsDlg*>(&d);
      if (!dialog) return int(wxID_CANCEL);
      shown = true;
      EXPECT_EQ(dialog->GetValues().bitmapWidth, 16);
      EXPECT_EQ(dialog->GetValues().bitmapHeight, 12);
      wxWindow* reset = dialog->FindWindow(CFillOptionsDlg::kReset);
      wxCommandEvent e(wxEVT_BUTTON, CFillOptionsDlg::kReset);
      e.SetEventObject(reset);
      reset->GetEventHandler()->ProcessEvent(e);
      EXPECT_DOUBLE_EQ(dialog->GetValues().stretchX, 100);
      EXPECT_DOUBLE_EQ(dialog->GetValues().scaledWidth, 16);
      EXPECT_DOUBLE_EQ(dialog->GetValues().scaledHeight, 12);
      dialog->Show();
      Pump(0.1);
      Screenshot(dialog, "02b-fill-transform-of-an-image");
      dialog->Hide();
      return int(wxID_CANCEL);
    });
    Select({m_a});
    ASSERT_TRUE(PumpUntil([&] { return m_object->GetValues().shapeCount == 1; }, 3));
    ASSERT_TRUE(PumpUntil([&] { return Control<wxButton>(CObjectPage::kFillTransform)->IsEnabled(); }, 3));
    ClickOn(CObjectPage::kFillTransform);
    EXPECT_TRUE(PumpUntil([&] { return shown; }, 3)) << "the Fill Transform dialog opened";
    SetModalHookForTesting(nullptr);
    Select({m_a, m_b});
    ASSERT_TRUE(PumpUntil([&] { return m_object->GetValues().shapeCount == 2; }, 3));
  }
  // Refresh with the file damaged says so and keeps the fills' image.
  {
    std::ofstream(pngPath, std::ios::binary | std::ios::trunc) << "no picture";
    const size_t messages = services->messages.size();
    const size_t beforeRefresh = Undos();
    ASSERT_TRUE(PumpUntil([&] { return Control<wxButton>(CObjectPage::kImageReload)->IsEnabled(); }, 3));
    ClickOn(CObjectPage::kImageReload);
    ASSERT_TRUE(PumpUntil([&] { return services->messages.size() > messages; }, 3));
    EXPECT_EQ(services->messages.back().text, CString(u"Unable to read the file"));
    EXPECT_EQ(services->messages.back().caption, CString(u"Open Image"));
    EXPECT_EQ(Undos(), beforeRefresh);
    EXPECT_TRUE(shape_page::Read({m_a, m_b}).fillKind.Is(FillKind::Bitmap));
    std::ofstream(pngPath, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  }
  // Details... opens the image properties on both shapes' images;
  // cancelled, nothing changes.
  {
    bool detailsShown = false;
    int imagesShown = 0;
    SetModalHookForTesting([&](wxDialog& d) {
      // The sheet runs inside a host dialog.
      for (wxWindow* child : d.GetChildren())
        if (auto* sheet = dynamic_cast<CImagePropertiesDialog*>(child)) {
          detailsShown = true;
          imagesShown = sheet->Images().GetCount();
        }
      return int(wxID_CANCEL);
    });
    const size_t beforeDetails = Undos();
    ASSERT_TRUE(PumpUntil([&] { return Control<wxButton>(CObjectPage::kImageDetails)->IsEnabled(); }, 3));
    ClickOn(CObjectPage::kImageDetails);
    EXPECT_TRUE(PumpUntil([&] { return detailsShown; }, 5));
    SetModalHookForTesting(nullptr);
    EXPECT_EQ(imagesShown, 2);
    Pump(0.2);
    EXPECT_EQ(Undos(), beforeDetails);
  }
  OneUndo("tiled", [&] { PickFromPopup(CObjectPage::kBitmapType, 1205); });
  EXPECT_EQ(Control<CBitmapTypeButton>(CObjectPage::kBitmapType)->GetValue(), 1);
  Screenshot(m_frame, "03-shape-image");
  // The line's stroke style into the library as a new item the line links to.
  Choose(CObjectPage::kEditTarget, 0);
  OneUndo("pixel hinting", [&] { ClickOn(CObjectPage::kPixelHinting); });
  EXPECT_TRUE(LineOf(m_a)->GetPixelHinting() && LineOf(m_b)->GetPixelHinting());
  // The stroke style has no fill: the fill controls go while it is edited.
  for (int id : {int(CObjectPage::kFillKind), int(CObjectPage::kFillColor), int(CObjectPage::kGradientBar),
                 int(CObjectPage::kBitmapType), int(CObjectPage::kImageOpen), int(CObjectPage::kFillPreview),
                 int(CObjectPage::kLinearRgb), int(CObjectPage::kFillOverlaps)})
    EXPECT_TRUE(PumpUntil([&] { return !Control<wxWindow>(id)->IsShown(); }, 3)) << id;
  EXPECT_TRUE(Control<wxWindow>(CObjectPage::kLineStyle)->IsShown());
  Screenshot(m_frame, "03a-shape-stroke-style-target");
  bool asked = false;
  SetModalHookForTesting([&](wxDialog& host) {
    auto* add = dynamic_cast<CAddToLibraryDlg*>(&host);
    if (!add) return int(wxID_CANCEL);
    asked = true;
    if (auto* name = dynamic_cast<wxTextCtrl*>(add->FindWindow(CAddToLibraryDlg::kIdName))) name->ChangeValue("Outline");
    if (auto* link = dynamic_cast<CFlatRadioButton*>(add->FindWindow(CAddToLibraryDlg::kIdLink))) link->SetValue(true);
    add->OnOK();
    return int(wxID_OK);
  });
  OneUndo("line to library", [&] { ClickOn(CObjectPage::kShapeLibrary); });
  SetModalHookForTesting(nullptr);
  EXPECT_TRUE(asked);
  EXPECT_EQ(shape_page::LinkName(*m_a, shape_page::LibraryTarget::kLine), CString(u"Outline"));
  EXPECT_NE(m_doc->GetDocObj()->FindLibraryContent(CString(u"Outline"), RUNTIME_CLASS(CStrokeStyleObj)), nullptr);
  EXPECT_EQ(Control<LibFillButton>(CObjectPage::kShapeLibrary)->GetValue(), 2) << "the button shows the link now";
  Screenshot(m_frame, "03b-shape-line-linked");

  // Objects of different kinds: the page of the first one in the
  // selection's order.
  bool textFirst = false, shapeFirst = false;
  for (const auto& pair : {std::pair<CDorvoObj*, CDorvoObj*>{m_text, m_a}, {m_a, m_text}}) {
    Select({pair.first, pair.second});
    const std::vector<CDorvoObj*> order = page_edit::SelectedObjects(m_doc);
    ASSERT_EQ(order.size(), 2u);
    const bool text = order.front() == m_text;
    (text ? textFirst : shapeFirst) = true;
    EXPECT_TRUE(PumpUntil([&] { return m_object->FindWindow(text ? CObjectPage::kTextBox : CObjectPage::kShapeBox)->IsShown(); }, 3));
    EXPECT_FALSE(m_object->FindWindow(text ? CObjectPage::kShapeBox : CObjectPage::kTextBox)->IsShown());
    if (!text) { EXPECT_EQ(m_object->GetValues().shapeCount, 1); }
  }
  EXPECT_TRUE(textFirst && shapeFirst);

  // The input field's options.
  Select({m_text});
  ASSERT_TRUE(PumpUntil([&] { return m_object->FindWindow(CObjectPage::kTextBox)->IsShown(); }, 3));
  OneUndo("text colour", [&] { PickColour(CObjectPage::kTextColor, CColor(0, 0, 255)); });
  // Letter spacing is static text's: the field made static for a moment
  // takes it, and as a field again shows 0 and takes none.
  OneUndo("static text", [&] { Choose(CObjectPage::kTextType, 0); });
  EXPECT_TRUE(PumpUntil([&] { return Control<wxWindow>(CObjectPage::kTextSpacing)->IsEnabled(); }, 3));
  OneUndo("letter spacing", [&] { TypeInto(CObjectPage::kTextSpacing, "5"); });
  EXPECT_TRUE(text_page::Read({m_text}).letterSpacing.Is(5));
  OneUndo("input text", [&] { Choose(CObjectPage::kTextType, 2); });
  // A field is justified left, centred or right: the popup offers those.
  {
    std::vector<int> offered;
    OneUndo("right justified", [&] { PickFromPopup(CObjectPage::kTextAlign, 2060, &offered); });
    EXPECT_EQ(offered, (std::vector<int>{2059, 2055, 2060}));
    EXPECT_EQ(Control<CJustifyButton>(CObjectPage::kTextAlign)->GetValue(), 2);
  }
  EXPECT_TRUE(PumpUntil([&] { return !Control<wxWindow>(CObjectPage::kTextSpacing)->IsEnabled(); }, 3));
  EXPECT_EQ(Control<wxTextCtrl>(CObjectPage::kTextSpacing)->GetValue(), "0");
  EXPECT_FALSE(Control<wxWindow>(CObjectPage::kTextSpacingSpin)->IsEnabled());
  OneUndo("indent", [&] { TypeInto(CObjectPage::kTextIndent, "6"); });
  OneUndo("leading", [&] { TypeInto(CObjectPage::kTextLeading, "20"); });
  const bool wrapped = m_text->wordWrap;
  OneUndo("word wrap", [&] { ClickOn(CObjectPage::kTextWordWrap); });
  EXPECT_NE(m_text->wordWrap, wrapped);
  OneUndo("border", [&] { ClickOn(CObjectPage::kTextBorder); });
  OneUndo("password", [&] { ClickOn(CObjectPage::kTextPassword); });
  OneUndo("variable", [&] { TypeInto(CObjectPage::kTextVariable, "userName"); });
  OneUndo("max chars", [&] { TypeInto(CObjectPage::kTextMaxChars, "10"); });
  const TextPageValues tv = text_page::Read({m_text});
  EXPECT_TRUE(tv.color.Is(CColor(0, 0, 255)));
  EXPECT_TRUE(tv.indent.Is(6));
  EXPECT_TRUE(tv.leading.Is(20));
  EXPECT_TRUE(tv.letterSpacing.Is(0)) << "a field lays out without letter spacing";
  EXPECT_TRUE(tv.border.Is(true));
  EXPECT_TRUE(tv.password.Is(true));
  EXPECT_TRUE(tv.variable.Is(CString(u"userName")));
  EXPECT_TRUE(tv.maxChars.Is(10));
  Screenshot(m_frame, "04-text-page");
  // A number beyond int's range is refused as typed, not cut to its low
  // bits (4294967306 would become 10 and pass the range check).
  {
    const size_t before = Undos();
    TypeInto(CObjectPage::kTextMaxChars, "4294967306");
    EXPECT_TRUE(PumpUntil([&] { return Control<wxTextCtrl>(CObjectPage::kTextMaxChars)->GetValue() == "10"; }, 3));
    EXPECT_EQ(Undos(), before);
    EXPECT_TRUE(text_page::Read({m_text}).maxChars.Is(10));
  }

  // The scene: background, label scene and anchor, a click link.
  Select({});
  ASSERT_TRUE(PumpUntil([&] { return m_object->FindWindow(CObjectPage::kSceneBox)->IsShown(); }, 3));
  OneUndo("scene background", [&] { PickColour(CObjectPage::kSceneBackground, CColor(255, 255, 200)); });
  if (!m_scene->IsLabelScene()) OneUndo("label scene", [&] { ClickOn(CObjectPage::kSceneLabel); });
  OneUndo("anchor", [&] { ClickOn(CObjectPage::kSceneAnchor); });
  EXPECT_TRUE(m_scene->IsAnchor());
  Choose(CObjectPage::kSceneClickAction, 2);
  OneUndo("click link", [&] { TypeInto(CObjectPage::kSceneUrl, "https://example.org/"); });
  EXPECT_EQ(m_scene->GetClickLinkUrl(), CString(u"https://example.org/"));
  Screenshot(m_frame, "05-scene-page");
  {
    // 4294967297 overlap frames is no 1.
    ASSERT_TRUE(PumpUntil([&] { return Control<wxWindow>(CObjectPage::kSceneOverlap)->IsEnabled(); }, 3));
    const size_t before = Undos();
    const int overlap = m_scene->GetOverlap();
    TypeInto(CObjectPage::kSceneOverlap, "4294967297");
    EXPECT_TRUE(PumpUntil([&] {
      return Control<wxTextCtrl>(CObjectPage::kSceneOverlap)->GetValue() == wxString::Format("%d", overlap);
    }, 3));
    EXPECT_EQ(Undos(), before);
    EXPECT_EQ(m_scene->GetOverlap(), overlap);
  }

  // The clip: shown by its icon while closed, a single colour when opened.
  Select({m_clip});
  ASSERT_TRUE(PumpUntil([&] { return m_object->FindWindow(CObjectPage::kClipBox)->IsShown(); }, 3));
  OneUndo("closed display", [&] { Choose(CObjectPage::kClipClosedDisplay, 1); });
  OneUndo("clip background", [&] { PickColour(CObjectPage::kClipBackground, CColor(40, 40, 40)); });
  EXPECT_TRUE(m_clip->IsShowAsIconWhenEditing());
  EXPECT_FALSE(m_clip->IsCheckerboardShown());
  Screenshot(m_frame, "06-clip-page");
  // Edit in Place opens the clip on the stage, Close closes it; neither is
  // an edit of the movie.
  const size_t beforeOpen = Undos();
  ClickOn(CObjectPage::kClipEditInPlace);
  EXPECT_TRUE(PumpUntil([&] { return stage->Controller().GetOpenedObject() == m_clip; }, 5));
  Screenshot(m_frame, "06b-clip-opened");
  EXPECT_TRUE(PumpUntil([&] { return m_object->FindWindow(CObjectPage::kClipClose)->IsEnabled(); }, 3))
      << "Close is offered for the clip open in place";
  EXPECT_FALSE(m_object->FindWindow(CObjectPage::kClipEditInPlace)->IsEnabled());
  ClickOn(CObjectPage::kClipClose);
  EXPECT_TRUE(PumpUntil([&] { return stage->Controller().GetOpenedObject() == nullptr; }, 5));
  EXPECT_EQ(Undos(), beforeOpen);

  // Undo everything back to the drawn rectangle, then redo it all.
  const size_t last = Undos();
  const size_t edits = last - (beforeDraw + 1);
  // A restore reads the objects again from the snapshot: the ones held
  // before are freed, so each check finds the present ones by name.
  const auto openScene = [&] { return dynamic_cast<CSceneObj*>(m_doc->GetDocObj()->GetChildren().GetHead()); };
  const auto present = [&](const char16_t* name) {
    CSceneObj* scene = openScene();
    return scene ? dynamic_cast<CGraphicObj*>(scene->FindDescendantByName(CString(name), false, nullptr, true))
                 : nullptr;
  };
  for (size_t i = 0; i < edits; ++i) m_doc->OnEditUndo();
  Pump(0.3);
  ASSERT_TRUE(openScene() && present(u"a"));
  EXPECT_FALSE(openScene()->IsAnchor());
  EXPECT_FALSE(shape_page::Read({present(u"a")}).fillKind.Is(FillKind::Bitmap));
  EXPECT_TRUE(shape_page::LinkName(*present(u"a"), shape_page::LibraryTarget::kLine).IsEmpty());
  for (size_t i = 0; i < edits; ++i) m_doc->OnEditRedo();
  Pump(0.3);
  ASSERT_TRUE(openScene() && present(u"a"));
  EXPECT_TRUE(openScene()->IsAnchor());
  EXPECT_TRUE(shape_page::Read({present(u"a")}).fillKind.Is(FillKind::Bitmap));
  EXPECT_EQ(shape_page::LinkName(*present(u"a"), shape_page::LibraryTarget::kLine), CString(u"Outline"));
  // The page shows the restored objects, not the freed ones.
  Select({present(u"a")});
  ASSERT_TRUE(PumpUntil([&] { return m_object->GetValues().shapeCount == 1; }, 3));
  EXPECT_TRUE(m_object->GetValues().fillKind.Is(FillKind::Bitmap));
  Screenshot(m_frame, "07-after-redo");

  // Saved and opened again: all kept.
  const std::string saved = m_dir.File("movie.qmv");
  CString error;
  ASSERT_TRUE(m_doc->OnSaveDocument(CString::FromUtf8(saved), &error)) << error.ToUtf8();
  CDorvoDoc reloaded;
  ASSERT_TRUE(reloaded.OnOpenDocument(CString::FromUtf8(saved), &error)) << error.ToUtf8();
  auto* scene = dynamic_cast<CSceneObj*>(reloaded.GetDocObj()->GetChildren().GetHead());
  ASSERT_NE(scene, nullptr);
  EXPECT_TRUE(scene->IsAnchor());
  EXPECT_TRUE(scene->IsLabelScene());
  EXPECT_EQ(scene->GetClickLinkUrl(), CString(u"https://example.org/"));
  auto find = [&](const char16_t* name) { return scene->FindDescendantByName(CString(name), false, nullptr, true); };
  auto* a = dynamic_cast<CGraphicObj*>(find(u"a"));
  auto* text = dynamic_cast<CTextObj*>(find(u"field"));
  auto* clip = dynamic_cast<CSpriteObj*>(find(u"clip"));
  auto* drawnAgain = dynamic_cast<CGraphicObj*>(find(u"drawn"));
  ASSERT_TRUE(a && text && clip && drawnAgain);
  EXPECT_TRUE(shape_page::Read({a}).fillKind.Is(FillKind::Bitmap));
  EXPECT_TRUE(shape_page::Read({a}).bitmapTiled.Is(true));
  EXPECT_TRUE(shape_page::Read({drawnAgain}).lineStyle.Is(kLineDash));
  EXPECT_EQ(shape_page::LinkName(*a, shape_page::LibraryTarget::kLine), CString(u"Outline"));
  EXPECT_EQ(text->variableName, CString(u"userName"));
  EXPECT_EQ(text->charLimit, 10);
  EXPECT_TRUE(text->password && text->border);
  EXPECT_TRUE(text_page::Read({text}).alignment.Is(CTextContent::kAlignRight));
  EXPECT_TRUE(clip->IsShowAsIconWhenEditing());

  // The export carries each setting.
  const std::string swfPath = m_dir.File("movie.swf");
  ASSERT_TRUE(ExportMovieToSwf(*reloaded.GetDocObj(), CString::FromUtf8(swfPath), &error)) << error.ToUtf8();
  const std::vector<unsigned char> swf = kovrin::test::ReadFileBytes(swfPath);
  kovrin::test::CheckProducedSwf(std::vector<BYTE>(swf.begin(), swf.end()), "PropertyPagesScenario");
  const std::string described = kovrin::test::DescribeSwfFile(swfPath);
  EXPECT_NE(described.find(" tiled)"), std::string::npos) << described;
  EXPECT_NE(described.find("pixelhinting"), std::string::npos) << described;
  EXPECT_NE(described.find("password"), std::string::npos) << described;
  EXPECT_NE(described.find("border"), std::string::npos) << described;
  EXPECT_NE(described.find("maxlength=10"), std::string::npos) << described;
  EXPECT_NE(described.find("variable=userName"), std::string::npos) << described;
  EXPECT_NE(described.find("label Intro anchor"), std::string::npos) << described;
  const std::string program = KOVRIN_PROGRAM;
  const std::string swfplay = program.substr(0, program.rfind('/')) + "/tools/swfplay";
  const std::string framePng = m_dir.File("frame.png");
  const std::string run = swfplay + " --frames 1 --frame 0 --png " + framePng + " " + swfPath + " > /dev/null";
  ASSERT_EQ(std::system(run.c_str()), 0) << run;
  kovrin::test::WriteArtifact(".png", kovrin::test::ReadFileBytes(framePng));
}


// The shape page's fill controls on a line's fill: with "Stroke Color" as
// the edit target the list has no "None", a gradient and then an image
// reach the line and not the shape, the preview and the image texts show
// the image, and "Reset Transform" from the fill options gives it its own
// size. A fill linked to the library shows the item's name in the list;
// choosing its kind again breaks the link. Before SWF 8 the line's fill
// and its caps are not offered, and a shape tween holds eight gradient
// stops. Each change one undo entry; saved, reopened and exported, the
// line keeps its image.
// "Delete Point" and the Delete key take a gradient down to one stop, as
// dragging stops off the bar does, and never below: on the last stop the
// item is offered disabled and the key does nothing.
// The library button of the shape page: with nothing to link to it adds
// the line's stroke style to the library (linked); linked, its popup
// breaks the link and leaves the line a copy; with the item picked, its
// popup links the line again. The saved movie keeps what the button left.
TEST_F(PropertyPagesScenario, TheLibraryButtonsPopupBreaksAndMakesTheLink) {
  Select({m_a});
  ASSERT_TRUE(PumpUntil([&] { return m_object->GetValues().shapeCount == 1; }, 3));
  Choose(CObjectPage::kEditTarget, 0);
  auto* button = Control<LibFillButton>(CObjectPage::kShapeLibrary);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetValue(), 0) << "nothing to link to";
  SetModalHookForTesting([&](wxDialog& host) {
    auto* add = dynamic_cast<CAddToLibraryDlg*>(&host);
    if (!add) return int(wxID_CANCEL);
    if (auto* name = dynamic_cast<wxTextCtrl*>(add->FindWindow(CAddToLibraryDlg::kIdName))) name->ChangeValue("Outline");
    if (auto* link = dynamic_cast<CFlatRadioButton*>(add->FindWindow(CAddToLibraryDlg::kIdLink))) link->SetValue(true);
    add->OnOK();
    return int(wxID_OK);
  });
  OneUndo("line to library", [&] { ClickOn(CObjectPage::kShapeLibrary); });
  SetModalHookForTesting(nullptr);
  ASSERT_EQ(shape_page::LinkName(*m_a, shape_page::LibraryTarget::kLine), CString(u"Outline"));
  EXPECT_TRUE(PumpUntil([&] { return button->GetValue() == 2; }, 3)) << "linked";
  Screenshot(m_frame, "library-linked");

  std::vector<int> offered;
  OneUndo("break the link", [&] { PickFromPopup(CObjectPage::kShapeLibrary, 2111, &offered); });
  EXPECT_EQ(offered, (std::vector<int>{2111, 2112}));
  EXPECT_TRUE(shape_page::LinkName(*m_a, shape_page::LibraryTarget::kLine).IsEmpty());
  EXPECT_TRUE(PumpUntil([&] { return button->GetValue() == 1; }, 3)) << "a copy of the item picked";
  Screenshot(m_frame, "library-copy");
  // Saved and opened again: a copy, the item still in the library.
  {
    const std::string saved = m_dir.File("copy.qmv");
    CString error;
    ASSERT_TRUE(m_doc->OnSaveDocument(CString::FromUtf8(saved), &error)) << error.ToUtf8();
    CDorvoDoc reloaded;
    ASSERT_TRUE(reloaded.OnOpenDocument(CString::FromUtf8(saved), &error)) << error.ToUtf8();
    auto* scene = dynamic_cast<CSceneObj*>(reloaded.GetDocObj()->GetChildren().GetHead());
    ASSERT_NE(scene, nullptr);
    auto* a = dynamic_cast<CGraphicObj*>(scene->FindDescendantByName(CString(u"a"), false, nullptr, true));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(shape_page::LinkName(*a, shape_page::LibraryTarget::kLine).IsEmpty());
    EXPECT_NE(reloaded.GetDocObj()->FindLibraryContent(CString(u"Outline"), RUNTIME_CLASS(CStrokeStyleObj)), nullptr);
  }

  OneUndo("link again", [&] { PickFromPopup(CObjectPage::kShapeLibrary, 2112); });
  EXPECT_EQ(shape_page::LinkName(*m_a, shape_page::LibraryTarget::kLine), CString(u"Outline"));
  EXPECT_TRUE(PumpUntil([&] { return button->GetValue() == 2; }, 3));
  Screenshot(m_frame, "library-linked-again");
  // The popup closed by a click outside it changes nothing.
  const size_t before = Undos();
  PickFromPopup(CObjectPage::kShapeLibrary, -1);
  Pump(0.3);
  EXPECT_EQ(Undos(), before);
  EXPECT_EQ(shape_page::LinkName(*m_a, shape_page::LibraryTarget::kLine), CString(u"Outline"));
  const std::string saved = m_dir.File("linked.qmv");
  CString error;
  ASSERT_TRUE(m_doc->OnSaveDocument(CString::FromUtf8(saved), &error)) << error.ToUtf8();
  CDorvoDoc reloaded;
  ASSERT_TRUE(reloaded.OnOpenDocument(CString::FromUtf8(saved), &error)) << error.ToUtf8();
  auto* scene = dynamic_cast<CSceneObj*>(reloaded.GetDocObj()->GetChildren().GetHead());
  ASSERT_NE(scene, nullptr);
  auto* a = dynamic_cast<CGraphicObj*>(scene->FindDescendantByName(CString(u"a"), false, nullptr, true));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(shape_page::LinkName(*a, shape_page::LibraryTarget::kLine), CString(u"Outline"));
  // The page works on the fill again, as the next scenario finds it.
  Choose(CObjectPage::kEditTarget, 2);
}

// A stop dragged along the shape page's bar moves the fill's stop while
// the button is still down (the stage shows each step), and the whole drag
// is one undo entry, which puts the stop back.
TEST_F(PropertyPagesScenario, ADraggedGradientStopMovesTheFillLive) {
  CGradientBar* bar = ShownGradientBarOfB(2);
  ASSERT_NE(bar, nullptr);
  const auto firstRatio = [&] {
    const std::vector<GradientStop> ramp = shape_page::Read({m_b}).gradient.value;
    return ramp.empty() ? -1 : int(ramp.front().ratio);
  };
  ASSERT_EQ(firstRatio(), 0);
  const size_t before = Undos();
  const wxRect r = bar->GetScreenRect();
  const int y = r.y + r.height - 3;
  m_sim.MouseMove(r.x + bar->GetModel().XFromRatio(0), y);
  Pump(0.1);
  m_sim.MouseDown();
  Pump(0.1);
  // Step by step to the middle, the button held.
  int seen = 0;
  for (int ratio = 8; ratio <= 128; ratio += 8) {
    m_sim.MouseMove(r.x + bar->GetModel().XFromRatio(ratio), y);
    Pump(0.03);
  }
  EXPECT_TRUE(PumpUntil([&] { return (seen = firstRatio()) > 64; }, 3)) << "the fill follows the drag: " << seen;
  Screenshot(m_frame, "gradient-stop-dragging");
  for (int ratio = 136; ratio <= 192; ratio += 8) {
    m_sim.MouseMove(r.x + bar->GetModel().XFromRatio(ratio), y);
    Pump(0.03);
  }
  EXPECT_TRUE(PumpUntil([&] { return firstRatio() > seen; }, 3)) << "and goes on following it";
  m_sim.MouseUp();
  Pump(0.3);
  Screenshot(m_frame, "gradient-stop-dropped");
  EXPECT_EQ(Undos(), before + 1) << "one undo entry for the drag";
  CString label;
  m_doc->GetStateList()->CanUndo(&label);
  EXPECT_NE(label.Find(u"Gradient point 0 moved"), -1) << label.ToUtf8();
  const int dropped = firstRatio();
  EXPECT_GT(dropped, 128);
  m_doc->OnEditUndo();
  EXPECT_TRUE(PumpUntil([&] {
    auto* scene = dynamic_cast<CSceneObj*>(m_doc->GetDocObj()->GetChildren().GetHead());
    auto* b = scene ? dynamic_cast<CGraphicObj*>(scene->FindDescendantByName(CString(u"b"), false, nullptr, true))
                    : nullptr;
    if (!b) return false;
    const std::vector<GradientStop> ramp = shape_page::Read({b}).gradient.value;
    return !ramp.empty() && ramp.front().ratio == 0;
  }, 5)) << "the undo puts the stop back where the drag began";
  m_doc->SetModifiedFlag(FALSE);
}

// The Undo item after a fill colour change chosen on the page: one step,
// named after the shape, or after the scene for two shapes changed
// together.
TEST_F(PropertyPagesScenario, TheUndoItemNamesAFillColourChange) {
  CGraphicObj* c = nullptr;
  {
    DocUpdateScope scope(m_doc);
    c = AddShape(*m_scene, CColor(0, 120, 0), 4400, u"c");
  }
  wxMenuBar* menus = m_frame->GetMenuBar();
  ASSERT_NE(menus, nullptr);
  const auto undoItem = [&] {
    menus->UpdateMenus();
    const wxMenuItem* item = menus->FindItem(WxIdFromCommand(cmd::kEditUndo));
    return item ? std::string(item->GetItemLabel().utf8_str()) : std::string("(no item)");
  };
  const auto fillOf = [](CGraphicObj* g) {
    auto* solid = dynamic_cast<CFillSolid*>(g->GetOwnCore()->GetFirstShape()->GetFirstFillStyle(false));
    return solid ? solid->GetFillSolidColor() : CColor(1, 2, 3);
  };
  struct Case {
    std::vector<CGraphicObj*> shapes;
    CColor colour;
    const char* step;
  } cases[] = {{{m_a}, CColor(250, 200, 0), "&Undo Changes to a\tCtrl+Z"},
               {{m_a, c}, CColor(0, 90, 250), "&Undo Changes to Intro\tCtrl+Z"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.step);
    if (k.shapes.size() == 1) Select({k.shapes[0]});
    else Select({k.shapes[0], k.shapes[1]});
    ASSERT_TRUE(PumpUntil([&] { return m_object->GetValues().fillKind.Is(FillKind::Solid) &&
                                       m_object->GetValues().shapeCount == int(k.shapes.size()); }, 3));
    OneUndo("fill colour", [&] { PickColour(CObjectPage::kFillColor, k.colour); });
    for (CGraphicObj* g : k.shapes) EXPECT_EQ(fillOf(g), k.colour) << g->GetName().ToUtf8();
    EXPECT_EQ(undoItem(), k.step);
  }
  Screenshot(m_frame, "fill-colour-undo-item");
  m_doc->SetModifiedFlag(FALSE);
}

// Only the pointer's x decides whether a dragged stop leaves the bar: a stop
// dropped well below the bar stays where the drag put it, one dragged past
// the bar's end goes while the pointer is out there and stays gone when
// released there. A press on the ramp above a marker adds a stop there
// rather than taking the stop below it.
TEST_F(PropertyPagesScenario, OnlyAStopDraggedPastTheBarsEndIsRemoved) {
  CGradientBar* bar = ShownGradientBarOfB(2);
  ASSERT_NE(bar, nullptr);
  const auto stops = [&] { return shape_page::Read({m_b}).gradient.value; };
  const wxRect r = bar->GetScreenRect();
  const int markerY = r.y + r.height - 3;
  const int leftX = r.x + bar->GetModel().XFromRatio(0);
  // The ramp right above the first stop's marker: a new stop there, the
  // stop below left where it is; the colour chosen for it in the menu is
  // part of the same undo entry.
  int menus = 0;
  SetModalHookForTesting([&](wxDialog& d) {
    auto* colours = dynamic_cast<CColorMenuDlg*>(&d);
    if (!colours) return int(wxID_CANCEL);
    ++menus;
    colours->SetColor(CColor(0, 160, 0));
    colours->TakeSwatchClick();
    return 0;
  });
  OneUndo("a press on the ramp above a marker", [&] {
    m_sim.MouseMove(leftX, r.y + 4);
    Pump(0.1);
    m_sim.MouseClick();
    Pump(0.3);
  });
  SetModalHookForTesting(nullptr);
  EXPECT_EQ(menus, 1) << "the new stop's colour is asked for";
  ASSERT_EQ(stops().size(), 3u) << "the press on the ramp adds a stop";
  EXPECT_EQ(stops()[0].ratio, 0);
  EXPECT_EQ(stops()[1].ratio, 0);
  EXPECT_EQ(stops()[1].color, CColor(0, 160, 0)) << "the colour chosen";
  const auto drag = [&](int fromX, int toX, int toY) {
    m_sim.MouseMove(fromX, markerY);
    Pump(0.1);
    m_sim.MouseDown();
    Pump(0.1);
    for (int step = 1; step <= 8; ++step) {
      m_sim.MouseMove(fromX + (toX - fromX) * step / 8, markerY + (toY - markerY) * step / 8);
      Pump(0.03);
    }
  };
  // Dropped far below the bar, the pointer's x over the middle: the stop
  // moved and stays.
  const int middleX = r.x + bar->GetModel().XFromRatio(128);
  OneUndo("a stop dropped below the bar", [&] {
    drag(leftX, middleX, markerY + 80);
    m_sim.MouseUp();
    Pump(0.3);
  });
  Screenshot(m_frame, "gradient-stop-dropped-below");
  ASSERT_EQ(stops().size(), 3u) << "a drop below the bar deletes nothing";
  EXPECT_EQ(stops()[0].ratio, 0);
  EXPECT_NEAR(stops()[1].ratio, 128, 4);
  // The drop lets go of the stop: over the ramp the tip offers a new one.
  EXPECT_EQ(bar->GetModel().GetSelected(), -1);
  for (const int ratio : {60, 64}) {
    m_sim.MouseMove(r.x + bar->GetModel().XFromRatio(ratio), markerY);
    Pump(0.05);
  }
  EXPECT_TRUE(PumpUntil([&] { return bar->GetToolTipText() == "Click to add new color"; }, 3))
      << "tip: " << bar->GetToolTipText().utf8_string();
  // Past the bar's left end by more than the zone's margin: gone at once
  // (the shape follows), and still gone after the release out there.
  OneUndo("a stop dragged past the end", [&] {
    drag(r.x + bar->GetModel().XFromRatio(stops()[1].ratio), leftX - 3 * GradientBarModel::kZoneMargin, markerY);
    EXPECT_TRUE(PumpUntil([&] { return stops().size() == 2u; }, 3)) << "the stop leaves while the pointer is out";
    Screenshot(m_frame, "gradient-stop-off-the-end");
    m_sim.MouseUp();
    Pump(0.3);
  });
  ASSERT_EQ(stops().size(), 2u);
  EXPECT_EQ(stops()[0].ratio, 0);
  EXPECT_EQ(stops()[1].ratio, 255);
  m_doc->SetModifiedFlag(FALSE);
}

TEST_F(PropertyPagesScenario, DeletePointTakesAGradientDownToOneStop) {
  CGradientBar* bar = ShownGradientBarOfB(2);
  ASSERT_NE(bar, nullptr);
  std::string chosenItem;
  int offered = -1;  // the item's state in the last menu: 1 enabled, 0 disabled, -1 absent
  int menus = 0;
  XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
    const int id = menu.FindItem("Delete Point");
    offered = id == wxNOT_FOUND ? -1 : menu.IsEnabled(id) ? 1 : 0;
    ++menus;
    const int chosen = chosenItem.empty() ? wxNOT_FOUND : menu.FindItem(chosenItem);
    return chosen == wxNOT_FOUND || !menu.IsEnabled(chosen) ? int(wxID_NONE) : chosen;
  });
  const auto rightClickOnStop = [&](int ratio) {
    Reveal(bar);
    const int before = menus;
    const wxRect r = bar->GetScreenRect();
    m_sim.MouseMove(r.x + bar->GetModel().XFromRatio(ratio), r.y + r.height - 3);
    Pump(0.1);
    m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(PumpUntil([&] { return menus == before + 1; }, 3)) << "the bar's menu at " << ratio;
  };
  const auto stops = [&] { return shape_page::Read({m_b}).gradient.value; };
  // Two stops: the first goes, one undo entry.
  chosenItem = "Delete Point";
  OneUndo("delete point", [&] { rightClickOnStop(0); });
  EXPECT_EQ(offered, 1);
  ASSERT_EQ(stops().size(), 1u);
  EXPECT_EQ(stops()[0].color, CColor(255, 255, 255));
  // Two stops again: the Delete key on the stop a right click selected.
  {
    DocUpdateScope scope(m_doc);
    const CColor ramp[2] = {CColor(0, 0, 0), CColor(255, 255, 255)};
    // Both stops where a narrow panel shows them.
    const BYTE ratios[2] = {0, 100};
    m_b->GetOwnCore()->GetFirstShape()->GetFillStyles().SetLinearGradientFillAt(0, nullptr, ramp, ratios, 2,
                                                                                   CMatrix3());
  }
  Select({m_a});
  Pump(0.3);
  Select({m_b});
  ASSERT_TRUE(PumpUntil([&] { return bar->IsEnabled() && bar->GetModel().GetStops().size() == 2; }, 3));
  chosenItem.clear();
  rightClickOnStop(100);
  ASSERT_EQ(bar->GetModel().GetSelected(), 1);
  bar->SetFocus();
  Pump(0.1);
  m_sim.CharNow(WXK_DELETE);
  ASSERT_TRUE(PumpUntil([&] { return stops().size() == 1u; }, 3)) << "the key deletes one of two stops";
  EXPECT_EQ(stops()[0].color, CColor(0, 0, 0));
  Screenshot(m_frame, "gradient-one-stop");
  // The last stop: offered disabled; choosing it, or the Delete key on the
  // stop, changes nothing.
  chosenItem = "Delete Point";
  const size_t before = Undos();
  const int last = stops()[0].ratio;
  rightClickOnStop(last);
  EXPECT_EQ(offered, 0);
  chosenItem.clear();
  rightClickOnStop(last);
  bar->SetFocus();
  Pump(0.1);
  m_sim.CharNow(WXK_DELETE);
  Pump(0.3);
  // The key stays with the bar: the shape is still there.
  ASSERT_EQ(m_scene->FindDescendantByName(CString(u"b"), false, nullptr, true), m_b);
  EXPECT_EQ(stops().size(), 1u);
  EXPECT_EQ(Undos(), before);
  XContextMenuManager::SetPopupHookForTesting(nullptr);
}

// A click on a stop asks for its colour and then lets go of the stop, as
// a click that adds one does: over the ramp the tip offers a new stop. The
// bar's Reset gives the fill the default stops, black to white, in one undo
// entry; how the gradient spreads and mixes are the page's own buttons' and
// stay; then the menu has no Reset.
TEST_F(PropertyPagesScenario, AClickLetsGoOfItsStopAndResetGivesTheDefaultStops) {
  m_doc->GetDocObj()->SetSwfVersion(8);
  {
    DocUpdateScope scope(m_doc);
    const CColor ramp[3] = {CColor(200, 0, 0), CColor(0, 200, 0), CColor(0, 0, 200)};
    const BYTE ratios[3] = {0, 60, 255};
    CFillStyleArray& fills = m_b->GetOwnCore()->GetFirstShape()->GetFillStyles();
    fills.SetLinearGradientFillAt(0, nullptr, ramp, ratios, 3, CMatrix3());
    auto* fill = dynamic_cast<CFillGrad*>(fills.GetAt(0));
    ASSERT_NE(fill, nullptr);
    fill->EnsureGradient();
    fill->GetOwnGradient()->SetSpreadMode(CGradient::kSpreadReflect);
    fill->GetOwnGradient()->SetInterpolationMode(CGradient::kInterpolationLinear);
  }
  CGradientBar* bar = ShownGradientBarOfB(3);
  ASSERT_NE(bar, nullptr);
  const auto gradient = [&]() -> CSmartHandle<CGradient> {
    auto* scene = dynamic_cast<CSceneObj*>(m_doc->GetDocObj()->GetChildren().GetHead());
    auto* b = scene ? dynamic_cast<CGraphicObj*>(scene->FindDescendantByName(CString(u"b"), false, nullptr, true))
                    : nullptr;
    auto* fill = b ? dynamic_cast<CFillGrad*>(b->GetOwnCore()->GetFirstShape()->GetFillStyles().GetAt(0)) : nullptr;
    return fill ? fill->GetGradient() : CSmartHandle<CGradient>();
  };
  const wxRect r = bar->GetScreenRect();
  const int markerY = r.y + r.height - 3;

  // A click on the middle stop: its colour menu, then no stop selected.
  int colourMenus = 0;
  SetModalHookForTesting([&](wxDialog& d) {
    auto* colours = dynamic_cast<CColorMenuDlg*>(&d);
    if (!colours) return int(wxID_CANCEL);
    ++colourMenus;
    colours->SetColor(CColor(250, 200, 0));
    colours->TakeSwatchClick();
    return 0;
  });
  OneUndo("a stop's colour by a click", [&] {
    m_sim.MouseMove(r.x + bar->GetModel().XFromRatio(60), markerY);
    Pump(0.1);
    m_sim.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return colourMenus == 1; }, 3)) << "the stop's colour menu";
    Pump(0.2);
  });
  SetModalHookForTesting(nullptr);
  ASSERT_FALSE(gradient().IsNull());
  EXPECT_EQ(gradient()->GetRecord(1)->GetColor(), CColor(250, 200, 0));
  EXPECT_EQ(bar->GetModel().GetSelected(), -1) << "the click lets go of its stop";
  for (const int ratio : {150, 156}) {
    m_sim.MouseMove(r.x + bar->GetModel().XFromRatio(ratio), markerY);
    Pump(0.05);
  }
  EXPECT_TRUE(PumpUntil([&] { return bar->GetToolTipText() == "Click to add new color"; }, 3))
      << "tip: " << bar->GetToolTipText().utf8_string();
  // Delete then takes the stop last clicked, not the shape.
  EXPECT_EQ(bar->GetKeyStop(), 1);
  Pump(0.1);
  Screenshot(m_frame, "gradient-stop-let-go");
  OneUndo("the clicked stop deleted by its key", [&] {
    bar->SetFocus();
    Pump(0.1);
    m_sim.CharNow(WXK_DELETE);
    ASSERT_TRUE(PumpUntil([&] { return !gradient().IsNull() && gradient()->GetRecordCount() == 2; }, 3));
  });
  ASSERT_EQ(m_scene->FindDescendantByName(CString(u"b"), false, nullptr, true), m_b) << "the shape stays";
  EXPECT_EQ(gradient()->GetRecord(1)->GetColor(), CColor(0, 0, 200));
  // Nothing left for the key: it still stays with the bar.
  m_sim.CharNow(WXK_DELETE);
  Pump(0.3);
  ASSERT_EQ(m_scene->FindDescendantByName(CString(u"b"), false, nullptr, true), m_b) << "the shape stays";
  EXPECT_EQ(gradient()->GetRecordCount(), 2);

  // Reset, from the menu of the ramp between the stops.
  std::vector<std::string> offered;
  std::string chosenItem = "Reset";
  XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
    offered.clear();
    for (const wxMenuItem* item : menu.GetMenuItems()) offered.push_back(item->GetItemLabelText().utf8_string());
    const int chosen = chosenItem.empty() ? wxNOT_FOUND : menu.FindItem(chosenItem);
    return chosen == wxNOT_FOUND ? int(wxID_NONE) : chosen;
  });
  const auto rightClickOnRamp = [&] {
    Reveal(bar);
    m_sim.MouseMove(r.x + bar->GetModel().XFromRatio(150), r.y + 4);
    Pump(0.1);
    offered.clear();
    m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(PumpUntil([&] { return !offered.empty(); }, 3)) << "the bar's menu";
    Pump(0.2);
  };
  OneUndo("reset", rightClickOnRamp);
  EXPECT_NE(std::find(offered.begin(), offered.end(), "Reset"), offered.end());
  Screenshot(m_frame, "gradient-reset");
  const CSmartHandle<CGradient> g = gradient();
  ASSERT_FALSE(g.IsNull());
  ASSERT_EQ(g->GetRecordCount(), 2);
  EXPECT_EQ(g->GetRecord(0)->GetColor(), CColor(0, 0, 0));
  EXPECT_EQ(g->GetRecord(0)->GetRatio(), 0);
  EXPECT_EQ(g->GetRecord(1)->GetColor(), CColor(255, 255, 255));
  EXPECT_EQ(g->GetRecord(1)->GetRatio(), 255);
  EXPECT_EQ(g->GetSpreadMode(), int(CGradient::kSpreadReflect));
  EXPECT_EQ(g->GetInterpolationMode(), int(CGradient::kInterpolationLinear));
  // The default stops: Reset is not offered again (it would change
  // nothing the page's own buttons do not give back).
  chosenItem.clear();
  rightClickOnRamp();
  EXPECT_EQ(std::find(offered.begin(), offered.end(), "Reset"), offered.end());
  XContextMenuManager::SetPopupHookForTesting(nullptr);
  m_doc->SetModifiedFlag(FALSE);
}

TEST_F(PropertyPagesScenario, ALinesFillTakesAGradientOrAnImage) {
  CDocObj* root = m_doc->GetDocObj();
  root->SetSwfVersion(8);
  Select({m_a});
  ASSERT_TRUE(PumpUntil([&] { return m_object->GetValues().shapeCount == 1; }, 3));
  // A line wide enough to show what fills it.
  Choose(CObjectPage::kEditTarget, 0);
  OneUndo("thick line", [&] { TypeInto(CObjectPage::kLineWidth, "8"); });
  Choose(CObjectPage::kEditTarget, 1);
  // The line's fill shows the fill controls again, without fill overlaps.
  EXPECT_TRUE(PumpUntil([&] { return Control<wxWindow>(CObjectPage::kFillKind)->IsShown(); }, 3));
  EXPECT_FALSE(Control<wxWindow>(CObjectPage::kFillOverlaps)->IsShown());
  ASSERT_TRUE(PumpUntil([&] { return m_object->GetValues().fillTarget == FillTarget::kLine; }, 3));
  auto* kinds = Control<wxChoice>(CObjectPage::kFillKind);
  ASSERT_NE(kinds, nullptr);
  ASSERT_EQ(kinds->GetCount(), 3u) << "a line always has a fill";
  EXPECT_EQ(kinds->GetString(0), "Solid");
  EXPECT_EQ(kinds->GetString(1), "Gradient");
  EXPECT_EQ(kinds->GetString(2), "Image");
  EXPECT_EQ(kinds->GetStringSelection(), "Solid");
  EXPECT_EQ(kinds->FindString("Linear gradient"), wxNOT_FOUND) << "one \"Gradient\", its type on the button";
  OneUndo("line gradient", [&] { Choose(CObjectPage::kFillKind, kinds->FindString("Gradient")); });
  EXPECT_TRUE(LineOf(m_a)->GetFill()->IsGradient());
  EXPECT_TRUE(shape_page::Read({m_a}, FillTarget::kLine).fillKind.Is(FillKind::Linear)) << "the button's type";
  EXPECT_TRUE(m_a->GetOwnCore()->GetFirstShape()->GetFirstFillStyle(false)->IsSolid()) << "the shape keeps its colour";
  EXPECT_TRUE(PumpUntil([&] { return Control<CGradientBar>(CObjectPage::kGradientBar)->IsEnabled(); }, 3));
  Reveal(kinds);
  Screenshot(m_frame, "line-fill-gradient");

  const auto png = kovrin::test::MakePng(kovrin::test::RampImage(16, 12, false), kovrin::test::EPngKind::kRgb, false);
  const std::string pngPath = m_dir.File("line.png");
  std::ofstream(pngPath, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  {
    // "Image" with no image shown before: the movie's placeholder picture,
    // from no file, asking for none.
    ScopedServices<> services;
    OneUndo("line placeholder image", [&] { Choose(CObjectPage::kFillKind, kinds->FindString("Image")); });
    EXPECT_TRUE(services->fileAnswers.empty() && services->messages.empty());
    ASSERT_TRUE(LineOf(m_a)->GetFill()->IsBitmap());
    EXPECT_TRUE(shape_page::Read({m_a}, FillTarget::kLine).imageFile.Is(CString()));
    EXPECT_FALSE(Control<wxButton>(CObjectPage::kImageReload)->IsEnabled()) << "no file to reload";
    Screenshot(m_frame, "line-fill-placeholder");
    // Open... gives it the image.
    services->fileAnswers.push_back({CString::FromUtf8(pngPath)});
    OneUndo("line image", [&] { ClickOn(CObjectPage::kImageOpen); });
  }
  ASSERT_TRUE(LineOf(m_a)->GetFill()->IsBitmap());
  auto* preview = Control<CPicture>(CObjectPage::kFillPreview);
  ASSERT_NE(preview, nullptr);
  ASSERT_NE(preview->GetBitmap(), nullptr);
  EXPECT_EQ(preview->GetBitmap()->GetWidth(), 16) << "the preview shows the line's image";
  EXPECT_EQ(Control<wxStaticText>(CObjectPage::kImageFileName)->GetLabel(), "line.png");
  EXPECT_TRUE(Control<wxStaticText>(CObjectPage::kImageInfo)->GetLabel().StartsWith("16x12"))
      << Control<wxStaticText>(CObjectPage::kImageInfo)->GetLabel();
  EXPECT_FALSE(Control<wxStaticText>(CObjectPage::kImageEncodedInfo)->GetLabel().empty());
  Reveal(preview);
  Screenshot(m_frame, "line-fill-image");

  // The fill options' drop-down, clicked as the user does; the item is
  // taken from the menu it shows.
  std::vector<std::string> shownItems;
  std::string pick;
  SetMenuTrackHookForTesting([&](wxMenu& menu, const wxPoint&) {
    shownItems.clear();
    for (wxMenuItem* item : menu.GetMenuItems()) shownItems.push_back(item->GetItemLabel().ToStdString());
    const int id = menu.FindItem(pick);
    return id == wxNOT_FOUND || !menu.IsEnabled(id) ? 0 : id;
  });
  pick = "Reset Transform";
  OneUndo("reset transform", [&] { ClickOn(CObjectPage::kFillOptions); });
  EXPECT_NE(std::find(shownItems.begin(), shownItems.end(), "&Reset Transform"), shownItems.end());
  {
    const CMatrix3* m = LineOf(m_a)->GetFill()->GetMatrix();
    ASSERT_NE(m, nullptr);
    EXPECT_NEAR(m->GetScale().x, 1.0, 1e-6) << "the image at its own size";
  }
  // Another kind and back: "Image" shows the image shown before.
  OneUndo("line colour again", [&] { Choose(CObjectPage::kFillKind, kinds->FindString("Solid")); });
  EXPECT_TRUE(LineOf(m_a)->GetFill()->IsSolid());
  OneUndo("line image again", [&] { Choose(CObjectPage::kFillKind, kinds->FindString("Image")); });
  EXPECT_TRUE(shape_page::Read({m_a}, FillTarget::kLine).imageFile.Is(CString::FromUtf8(pngPath)));
  // A gradient has no own size: no "Reset Transform" in its menu.
  Choose(CObjectPage::kEditTarget, 2);
  Select({m_b});
  ASSERT_TRUE(PumpUntil([&] { return m_object->GetValues().fillKind.Is(FillKind::Linear); }, 3));
  pick = "none";
  ClickOn(CObjectPage::kFillOptions);
  EXPECT_FALSE(shownItems.empty());
  EXPECT_EQ(std::find(shownItems.begin(), shownItems.end(), "&Reset Transform"), shownItems.end());
  SetMenuTrackHookForTesting(nullptr);
  // The type button makes the gradient radial (one undo entry); the list
  // shows "Gradient" still. The fill keeps its colours and spread.
  auto* type = Control<CGradientTypeButton>(CObjectPage::kGradientType);
  ASSERT_NE(type, nullptr);
  EXPECT_TRUE(type->IsShown() && type->IsEnabled());
  EXPECT_EQ(type->GetValue(), 0);
  EXPECT_EQ(kinds->GetStringSelection(), "Gradient");
  {
    ShapePageEdits reflect;
    reflect.gradientSpread = 1;
    ASSERT_TRUE(shape_page::Apply(m_doc, {m_b}, reflect));
  }
  const std::vector<GradientStop> linearStops = shape_page::Read({m_b}).gradient.value;
  OneUndo("radial", [&] { PickGradientType(1); });
  EXPECT_TRUE(shape_page::Read({m_b}).fillKind.Is(FillKind::Radial));
  EXPECT_TRUE(shape_page::Read({m_b}).gradient.Is(linearStops));
  EXPECT_TRUE(shape_page::Read({m_b}).gradientSpread.Is(1));
  EXPECT_TRUE(PumpUntil([&] { return type->GetValue() == 1; }, 3)) << "the button shows the fill's type";
  EXPECT_EQ(kinds->GetStringSelection(), "Gradient");
  Reveal(kinds);
  Screenshot(m_frame, "fill-gradient-type-radial");
  // Choosing "Gradient" or the type the fill has changes nothing.
  {
    const size_t before = Undos();
    Choose(CObjectPage::kFillKind, kinds->FindString("Gradient"));
    PickGradientType(1);
    Pump(0.2);
    EXPECT_EQ(Undos(), before);
    EXPECT_TRUE(shape_page::Read({m_b}).fillKind.Is(FillKind::Radial));
  }
  // A radial gradient's focal point lies on its radius: 1.5 is taken as 1.
  ASSERT_TRUE(PumpUntil([&] { return Control<wxTextCtrl>(CObjectPage::kFocalPoint)->IsEnabled(); }, 3));
  OneUndo("focal", [&] { TypeInto(CObjectPage::kFocalPoint, "1.5"); });
  EXPECT_TRUE(shape_page::Read({m_b}).focalPoint.Is(1.0));

  // A shape tween blends gradients of eight stops at most.
  EXPECT_EQ(Control<CGradientBar>(CObjectPage::kGradientBar)->GetModel().GetMaxStops(), 15);
  {
    DocUpdateScope scope(m_doc);
    auto* tween = dynamic_cast<CEffectBase*>(CreateEffectForCommand(kCommandMoveEffect, &m_b->GetEffectList()));
    ASSERT_NE(tween, nullptr);
    tween->SetStartFrame(0);
    tween->SetDuration(10);
    m_b->AddEffect(tween);
    tween->SetHasMorph(true);
  }
  Select({m_b});
  EXPECT_TRUE(PumpUntil([&] { return Control<CGradientBar>(CObjectPage::kGradientBar)->GetModel().GetMaxStops() == 8; }, 3));
  EXPECT_FALSE(Control<CSpreadModeButton>(CObjectPage::kSpreadMode)->IsEnabled()) << "a shape tween keeps pad";

  // A fill linked to a library colour shows the item's name, selected;
  // its colour is the library's to change. "Solid" again breaks the link.
  CString kept;
  ASSERT_TRUE(root->AddLibrarySolidColor(CSmartHandle<CSolidColor>(new CSolidColor(CColor(0, 120, 60))),
                                         CString(u"Brand"), true, &kept));
  ASSERT_TRUE(shape_page::SetOrBreakLink(m_doc, {m_a}, shape_page::LibraryTarget::kFill, CString(u"Brand")));
  Select({m_a});
  ASSERT_TRUE(PumpUntil([&] { return kinds->GetStringSelection() == "Brand"; }, 3)) << kinds->GetStringSelection();
  EXPECT_FALSE(Control<CColorMenuButton>(CObjectPage::kFillColor)->IsEnabled());
  Reveal(kinds);
  Screenshot(m_frame, "fill-linked");
  OneUndo("break link", [&] { Choose(CObjectPage::kFillKind, kinds->FindString("Solid")); });
  EXPECT_TRUE(shape_page::LinkName(*m_a, shape_page::LibraryTarget::kFill).IsEmpty());
  CString label;
  m_doc->GetStateList()->CanUndo(&label);
  EXPECT_NE(label.Find(u"Break fill link for Brand"), -1) << label.ToUtf8();
  EXPECT_TRUE(PumpUntil([&] { return kinds->FindString("Brand") == wxNOT_FOUND; }, 3)) << "the name leaves the list";
  EXPECT_TRUE(Control<CColorMenuButton>(CObjectPage::kFillColor)->IsEnabled());
  // A shape filling its overlaps has its fill edited, not its line.
  OneUndo("fill overlaps", [&] { ClickOn(CObjectPage::kFillOverlaps); });
  Choose(CObjectPage::kEditTarget, 1);
  EXPECT_EQ(Control<wxChoice>(CObjectPage::kEditTarget)->GetSelection(), 2);
  EXPECT_FALSE(Control<wxOwnerDrawnComboBox>(CObjectPage::kLineStyle)->IsEnabled());
  OneUndo("fill overlaps off", [&] { ClickOn(CObjectPage::kFillOverlaps); });

  // Before SWF 8 a line has one colour, and no caps or joins.
  root->SetSwfVersion(7);
  Choose(CObjectPage::kEditTarget, 1);
  Select({m_a});
  EXPECT_TRUE(PumpUntil([&] { return !kinds->IsEnabled(); }, 3));
  EXPECT_FALSE(Control<CLineTypeButton>(CObjectPage::kStartCap)->IsEnabled());
  EXPECT_FALSE(Control<wxButton>(CObjectPage::kImageOpen)->IsEnabled());
  Reveal(kinds);
  Screenshot(m_frame, "line-fill-swf7");
  root->SetSwfVersion(8);
  Choose(CObjectPage::kEditTarget, 2);

  // Saved and opened again, exported: the line keeps its image.
  const std::string saved = m_dir.File("line-fill.qmv");
  CString error;
  ASSERT_TRUE(m_doc->OnSaveDocument(CString::FromUtf8(saved), &error)) << error.ToUtf8();
  CDorvoDoc reloaded;
  ASSERT_TRUE(reloaded.OnOpenDocument(CString::FromUtf8(saved), &error)) << error.ToUtf8();
  auto* scene = dynamic_cast<CSceneObj*>(reloaded.GetDocObj()->GetChildren().GetHead());
  ASSERT_NE(scene, nullptr);
  auto* a = dynamic_cast<CGraphicObj*>(scene->FindDescendantByName(CString(u"a"), false, nullptr, true));
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(shape_page::Read({a}, FillTarget::kLine).fillKind.Is(FillKind::Bitmap));
  const std::string swfPath = m_dir.File("line-fill.swf");
  ASSERT_TRUE(ExportMovieToSwf(*reloaded.GetDocObj(), CString::FromUtf8(swfPath), &error)) << error.ToUtf8();
  reloaded.SetModifiedFlag(FALSE);
  const std::vector<unsigned char> swf = kovrin::test::ReadFileBytes(swfPath);
  kovrin::test::WriteArtifact(".swf", swf);
  kovrin::test::CheckProducedSwf(std::vector<BYTE>(swf.begin(), swf.end()), "ALinesFillTakesAGradientOrAnImage");
  if (!kovrin::test::CheckerPython().empty()) {
    const std::string described = kovrin::test::DescribeSwfFile(swfPath);
    EXPECT_NE(described.find("fill=bitmap("), std::string::npos) << described;
  }
  m_doc->SetModifiedFlag(FALSE);
}

// The shape page shows the controls of what it edits: of the fill, those
// of its kind (a colour, a gradient's bar and modes, an image's tiling,
// texts and buttons); of the stroke style, its own and no fill control.
// The scene page's "Link" title goes with the URL and target fields; the
// text page's leading steps with its spin, one undo entry a step.
TEST_F(PropertyPagesScenario, EachPageShowsTheControlsOfWhatItEdits) {
  m_doc->GetDocObj()->SetSwfVersion(8);
  Select({m_a});
  ASSERT_TRUE(PumpUntil([&] { return m_object->GetValues().shapeCount == 1; }, 3));
  const auto shown = [&](int id) {
    wxWindow* w = Control<wxWindow>(id);
    return w && w->IsShown();
  };
  struct Expect {
    int id;
    bool shown;
  };
  const auto expectShown = [&](const char* what, std::initializer_list<Expect> controls) {
    SCOPED_TRACE(what);
    for (const Expect& e : controls) EXPECT_TRUE(PumpUntil([&] { return shown(e.id) == e.shown; }, 3)) << e.id;
  };
  using P = CObjectPage;
  expectShown("a colour", {{P::kFillColor, true}, {P::kFillOverlaps, true}, {P::kGradientBar, false},
                           {P::kGradientType, false},
                           {P::kSpreadMode, false}, {P::kLinearRgb, false}, {P::kBitmapType, false},
                           {P::kImageOpen, false}, {P::kImageInfo, false}, {P::kLineStyle, false},
                           {P::kLineWidth, false}, {P::kStartCap, false}, {P::kPixelHinting, false}});
  Screenshot(m_frame, "kinds-1-colour");
  auto* kinds = Control<wxChoice>(P::kFillKind);
  ASSERT_NE(kinds, nullptr);
  OneUndo("gradient", [&] { Choose(P::kFillKind, kinds->FindString("Gradient")); });
  expectShown("a gradient", {{P::kGradientType, true}, {P::kGradientBar, true}, {P::kGradientEnd, true}, {P::kSpreadMode, true},
                             {P::kLinearRgb, true}, {P::kFocalPoint, true}, {P::kFillOverlaps, false},
                             {P::kBitmapType, false}, {P::kImageDetails, false}});
  Reveal(Control<wxWindow>(P::kGradientBar));
  Screenshot(m_frame, "kinds-2-gradient");

  const auto png = kovrin::test::MakePng(kovrin::test::RampImage(16, 12, false), kovrin::test::EPngKind::kRgb, false);
  const std::string pngPath = m_dir.File("kinds.png");
  std::ofstream(pngPath, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  {
    ScopedServices<> services;
    OneUndo("image", [&] { Choose(P::kFillKind, kinds->FindString("Image")); });
    services->fileAnswers.push_back({CString::FromUtf8(pngPath)});
    OneUndo("image file", [&] { ClickOn(P::kImageOpen); });
  }
  expectShown("an image", {{P::kBitmapType, true}, {P::kImageOpen, true}, {P::kImageReload, true},
                           {P::kImageDetails, true}, {P::kImageFileName, true}, {P::kImageInfo, true},
                           {P::kFillPreview, true}, {P::kFillColor, false}, {P::kGradientBar, false},
                           {P::kGradientType, false},
                           {P::kSpreadMode, false}, {P::kFocalPoint, false}});
  Reveal(Control<wxWindow>(P::kBitmapType));
  Screenshot(m_frame, "kinds-3-image");

  // The stroke style: its own controls, which change the line.
  Choose(P::kEditTarget, 0);
  expectShown("the stroke style", {{P::kLineStyle, true}, {P::kLineWidth, true}, {P::kThicknessSpin, true},
                                   {P::kLineColor, true}, {P::kStartCap, true}, {P::kMiterLimit, true},
                                   {P::kNoHScale, true}, {P::kFillKind, false}, {P::kBitmapType, false},
                                   {P::kFillPreview, false}, {P::kImageInfo, false}});
  OneUndo("no close", [&] { ClickOn(P::kNoClose); });
  EXPECT_TRUE(LineOf(m_a)->GetNoClose());
  Reveal(Control<wxWindow>(P::kLineStyle));
  Screenshot(m_frame, "kinds-4-stroke-style");
  Choose(P::kEditTarget, 2);
  expectShown("the fill again", {{P::kLineStyle, false}, {P::kStartCap, false}, {P::kBitmapType, true}});
  // An open line has no fill: its stroke style is edited.
  CGraphicObj* line = nullptr;
  {
    DocUpdateScope scope(m_doc);
    line = new CGraphicObj(m_scene);
    m_scene->AddChildTail(line);
    line->SetName(CString(u"open"));
    auto* part = new CShapeWithStyle();
    line->GetOwnCore()->AddShape(part);
    part->GetLineStyles().AddStyle(new CLineStyle(nullptr, new CFillSolid(nullptr, CColor(0, 0, 0)), WORD(40)));
    part->AddMoveTo(2000, 4000);
    part->AddEdge(6000, 4000, 1, 0, 0);
    part->AddEdge(6000, 6000, 1, 0, 0);
  }
  Select({line});
  EXPECT_TRUE(PumpUntil([&] { return Control<wxChoice>(P::kEditTarget)->GetSelection() == 0; }, 3));
  expectShown("an open line", {{P::kLineStyle, true}, {P::kLineWidth, true}, {P::kFillKind, false}});
  Choose(P::kEditTarget, 2);
  EXPECT_EQ(Control<wxChoice>(P::kEditTarget)->GetSelection(), 0) << "no fill to go to";
  Reveal(Control<wxWindow>(P::kEditTarget));
  Pump(0.3);
  Screenshot(m_frame, "kinds-4a-open-line");

  // The scene: the link's title is enabled with its fields.
  Select({});
  ASSERT_TRUE(PumpUntil([&] { return m_object->FindWindow(P::kSceneBox)->IsShown(); }, 3));
  auto* linkTitle = Control<wxWindow>(P::kSceneLinkGroup);
  ASSERT_NE(linkTitle, nullptr);
  EXPECT_TRUE(linkTitle->IsShown());
  EXPECT_FALSE(linkTitle->IsEnabled()) << "no link to go to";
  Choose(P::kSceneClickAction, 2);
  EXPECT_TRUE(PumpUntil([&] { return linkTitle->IsEnabled(); }, 3));
  EXPECT_TRUE(Control<wxWindow>(P::kSceneUrl)->IsEnabled());
  Reveal(linkTitle);
  Screenshot(m_frame, "kinds-5-scene-link");
  Choose(P::kSceneClickAction, 0);

  // The text's leading: a click on the upper half of its spin adds one.
  Select({m_text});
  ASSERT_TRUE(PumpUntil([&] { return m_object->FindWindow(P::kTextBox)->IsShown(); }, 3));
  auto* leading = Control<wxTextCtrl>(P::kTextLeading);
  auto* spin = Control<wxWindow>(P::kTextLeadingSpin);
  ASSERT_TRUE(leading && spin);
  ASSERT_TRUE(PumpUntil([&] { return spin->IsEnabled(); }, 3));
  double before = 0;
  ASSERT_TRUE(leading->GetValue().ToCDouble(&before)) << leading->GetValue();
  OneUndo("leading up", [&] {
    Reveal(spin);
    const wxRect r = spin->GetScreenRect();
    // "+" is the upper half of a vertical spin, the right half of one
    // drawn across.
    m_sim.MouseMove(r.x + r.width * 3 / 4, r.y + r.height / 4);
    Pump(0.1);
    m_sim.MouseClick();
    Pump(0.3);
  });
  EXPECT_TRUE(PumpUntil([&] {
    const Mixed<double> now = text_page::Read({m_text}).leading;
    return now.determined && std::fabs(now.value - (before + 1)) < 1e-6;
  }, 3)) << leading->GetValue();
  Screenshot(m_frame, "kinds-6-text-leading-spin");
  // The size from the usual sizes; letters typed over it are refused.
  auto* size = Control<wxComboBox>(P::kFontSize);
  ASSERT_NE(size, nullptr);
  ASSERT_NE(size->FindString("48"), wxNOT_FOUND);
  ASSERT_FALSE(text_page::Read({m_text}).size.Is(48)) << "another size first";
  OneUndo("size 48", [&] {
    Reveal(size);
    const int at = size->FindString("48");
    size->SetSelection(at);
    wxCommandEvent chosen(wxEVT_COMBOBOX, P::kFontSize);
    chosen.SetEventObject(size);
    chosen.SetInt(at);
    size->GetEventHandler()->ProcessEvent(chosen);
    Pump(0.3);
  });
  EXPECT_TRUE(text_page::Read({m_text}).size.Is(48));
  const size_t beforeLetters = Undos();
  TypeInto(P::kFontSize, "ab");
  EXPECT_EQ(size->GetValue(), "48");
  EXPECT_EQ(Undos(), beforeLetters);
  EXPECT_TRUE(text_page::Read({m_text}).size.Is(48));
  // An input field: typed line breaks, margins of its own. As HTML its
  // tags give bold, italic and alignment, and it renders as the player's
  // fonts do.
  EXPECT_TRUE(Control<wxWindow>(P::kTextMultiline)->IsEnabled());
  EXPECT_FALSE(Control<wxWindow>(P::kTextMargins)->IsEnabled());
  EXPECT_TRUE(Control<wxWindow>(P::kTextIndent)->IsEnabled()) << "a field has margins";
  EXPECT_FALSE(Control<wxWindow>(P::kTextAutoKern)->IsEnabled()) << "kerning is static text's";
  EXPECT_EQ(Control<CFlatCheckBox>(P::kTextAutoKern)->Get3StateValue(), wxCHK_UNCHECKED);
  for (int id : {int(P::kTextBold), int(P::kTextAlign), int(P::kFontType)})
    EXPECT_TRUE(Control<wxWindow>(id)->IsEnabled()) << id;
  OneUndo("html", [&] { ClickOn(P::kTextHtml); });
  ASSERT_TRUE(m_text->html);
  for (int id : {int(P::kTextBold), int(P::kTextItalic), int(P::kTextAlign), int(P::kFontType)})
    EXPECT_TRUE(PumpUntil([&] { return !Control<wxWindow>(id)->IsEnabled(); }, 3)) << id;
  Screenshot(m_frame, "kinds-7-text-html");
  // A static text without a box: no indent, its own kerning.
  CTextObj* label = nullptr;
  {
    DocUpdateScope scope(m_doc);
    label = new CTextObj(u"Label", m_scene);
    m_scene->AddChildTail(label);
    label->SetName(CString(u"label"));
    label->SetMarginsEnabled(false);
  }
  Select({label});
  ASSERT_TRUE(PumpUntil([&] { return text_page::Read({label}).textCount == 1 && m_object->FindWindow(P::kTextBox)->IsShown(); }, 3));
  EXPECT_TRUE(PumpUntil([&] { return !Control<wxWindow>(P::kTextIndent)->IsEnabled(); }, 3));
  EXPECT_FALSE(Control<wxWindow>(P::kTextIndentSpin)->IsEnabled());
  EXPECT_TRUE(Control<wxWindow>(P::kTextAutoKern)->IsEnabled());
  EXPECT_TRUE(Control<wxWindow>(P::kTextMargins)->IsEnabled());
  EXPECT_FALSE(Control<wxWindow>(P::kTextMultiline)->IsEnabled());
  EXPECT_FALSE(Control<wxWindow>(P::kTextSelectable)->IsEnabled()) << "a field's option";
  Pump(0.3);
  Screenshot(m_frame, "kinds-8-static-text");
  m_doc->SetModifiedFlag(FALSE);
}

// An instance of a library symbol: the header shows the symbol's name as a
// link in place of the Target box, and the library options button drops
// the movie's library commands. A click on the link opens the symbol in
// the symbol editor; so does "Edit Linked Symbol" from the options.
// The text page's caption menu: "Use Text Bounding Box as Hit Area" shows
// the text's choice checked or not and turns it over as one undo entry;
// the saved movie keeps it. The menu is the one the panel's caption button
// shows, its item chosen as the popup would.
// Every object page's caption menu ends with the object's items: the
// program's own commands, enabled as they are elsewhere. "Track as Menu"
// is offered once the text handles a mouse event, and sets its tracking.
// Scenes selected together with Ctrl+clicks on their rows in the outline
// share the scene page: it shows the current one, and its edits go to
// every selected scene, one undo entry each, only the field edited; the
// scene left out keeps its settings.
TEST_F(PropertyPagesScenario, TheScenePageEditsEverySelectedScene) {
  CDocObj* root = m_doc->GetDocObj();
  CSceneObj* parts[3] = {};
  {
    DocUpdateScope scope(m_doc);
    for (int i = 0; i < 3; ++i) {
      parts[i] = new CSceneObj(root);
      root->AddChildTail(parts[i]);
      parts[i]->SetName(CString::FromUtf8("Part " + std::to_string(i + 1)));
    }
    parts[0]->SetStopAtEnd(true);
    m_scene->ClearSelection();
  }
  auto* outline = FindPanel<COutlinePage>();
  ASSERT_NE(outline, nullptr);
  m_frame->GetDockManager()->Edit([&](DockLayout& l) { l.Activate(outline->GetPanelKey()); });
  m_frame->GetDockManager()->Realize();
  Pump(0.3);
  // The third part, then the first and the intro with Ctrl (the second
  // is left out; the intro, chosen last, is the current scene).
  const auto clickRow = [&](CSceneObj* scene, bool control) {
    CXTree* tree = outline->GetTree();
    ASSERT_TRUE(PumpUntil([&] { return outline->FindItem(scene) >= 0; }, 3)) << scene->GetName().ToUtf8();
    const int row = outline->FindItem(scene);
    tree->EnsureVisible(row);
    Pump(0.1);
    wxRect r;
    ASSERT_TRUE(tree->GetRowRect(row, r, true));
    m_sim.MouseMove(tree->ClientToScreen(r.GetPosition() + wxPoint(std::min(r.width / 2, 20), r.height / 2)));
    Pump(0.1);
    if (control) m_sim.KeyDown(WXK_CONTROL);
    Pump(0.05);
    m_sim.MouseClick();
    Pump(0.1);
    if (control) m_sim.KeyUp(WXK_CONTROL);
    Pump(0.3);
  };
  clickRow(parts[2], false);
  clickRow(parts[0], true);
  clickRow(m_scene, true);
  ASSERT_TRUE(PumpUntil([&] {
    return root->IsChildObjectSelected(m_scene) && root->IsChildObjectSelected(parts[0]) &&
           root->IsChildObjectSelected(parts[2]) && !root->IsChildObjectSelected(parts[1]);
  }, 3)) << "three scenes chosen in the outline";
  ASSERT_TRUE(PumpUntil([&] { return m_object->FindWindow(CObjectPage::kSceneBox)->IsShown(); }, 3));
  EXPECT_TRUE(PumpUntil([&] { return Control<wxStaticText>(CObjectPage::kSummary)->GetLabel() == "3 scenes"; }, 3))
      << Control<wxStaticText>(CObjectPage::kSummary)->GetLabel();
  EXPECT_EQ(Control<wxTextCtrl>(CObjectPage::kSceneName)->GetValue(), "Intro") << "the current scene's";
  const auto tintOf = [](CSceneObj* s) {
    CColor c;
    s->GetBackgroundColor(c, false);
    return c;
  };
  const CColor before = tintOf(parts[1]);
  OneUndo("tint", [&] { PickColour(CObjectPage::kSceneBackground, CColor(255, 255, 200)); });
  for (CSceneObj* s : {m_scene, parts[0], parts[2]}) {
    SCOPED_TRACE(s->GetName().ToUtf8());
    const CColor c = tintOf(s);
    EXPECT_TRUE(c.GetRed() == 255 && c.GetGreen() == 255 && c.GetBlue() == 200);
  }
  EXPECT_TRUE(tintOf(parts[1]) == before) << "not selected";
  EXPECT_TRUE(parts[0]->IsStopAtEnd()) << "only the tint was edited";
  EXPECT_FALSE(m_scene->IsStopAtEnd());
  outline->GetTree()->EnsureVisible(outline->FindItem(parts[2]));
  Reveal(Control<wxWindow>(CObjectPage::kSummary));
  Screenshot(m_frame, "scenes-selected-tint");
  // "Use as background" clicked: every selected scene stays on stage, and
  // so stops at none of its ends.
  OneUndo("background role", [&] { ClickOn(CObjectPage::kSceneBackgroundRole); });
  for (CSceneObj* s : {m_scene, parts[0], parts[2]}) EXPECT_TRUE(s->IsBackgroundScene()) << s->GetName().ToUtf8();
  EXPECT_FALSE(parts[0]->IsStopAtEnd());
  EXPECT_FALSE(parts[1]->IsBackgroundScene());
  EXPECT_TRUE(PumpUntil([&] { return !Control<wxWindow>(CObjectPage::kSceneOverlap)->IsEnabled(); }, 3));
  Reveal(Control<wxWindow>(CObjectPage::kSceneBackgroundRole));
  Screenshot(m_frame, "scenes-selected");
  m_doc->SetModifiedFlag(FALSE);
}

TEST_F(PropertyPagesScenario, TheCaptionMenuOffersTheObjectsCommands) {
  Select({m_text});
  ASSERT_TRUE(PumpUntil([&] { return m_object->FindWindow(CObjectPage::kTextBox)->IsShown(); }, 3));
  XTabControlBar* group = nullptr;
  for (wxWindow* w = m_object->GetParent(); w && !group; w = w->GetParent()) group = dynamic_cast<XTabControlBar*>(w);
  ASSERT_NE(group, nullptr);
  const auto trackItem = [&](wxMenu& menu) {
    EXPECT_TRUE(group->BuildGroupMenu(menu));
    // Enabled as the popup enables them, by the frame's handlers.
    menu.UpdateUI(m_frame->GetEventHandler());
    return menu.FindItem(WxIdFromCommand(CObjectPage::kTrackAsMenuCommand));
  };
  {
    wxMenu menu;
    wxMenuItem* track = trackItem(menu);
    ASSERT_NE(track, nullptr);
    const std::pair<UINT, const char*> items[] = {{CObjectPage::kRemoveAuthoringCommand, "Remove Authoring"},
                                                  {CObjectPage::kAuthorComponentCommand, "Author Component"},
                                                  {CObjectPage::kObjectAttributesCommand, "Object Attributes..."},
                                                  {CObjectPage::kTrackAsMenuCommand, "Track as Menu"}};
    for (const auto& [id, label] : items) {
      wxMenuItem* found = menu.FindItem(WxIdFromCommand(id));
      ASSERT_NE(found, nullptr) << label;
      EXPECT_EQ(found->GetItemLabelText(), label);
    }
    EXPECT_FALSE(track->IsEnabled()) << "a text without mouse events is no button";
    Screenshot(m_frame, "caption-menu-object-items");
  }
  {
    DocUpdateScope scope(m_doc);
    m_text->SetScriptText(CString(u"on (press) {\n}\n"), false);
  }
  Pump(0.3);
  {
    wxMenu menu;
    wxMenuItem* track = trackItem(menu);
    ASSERT_NE(track, nullptr);
    EXPECT_TRUE(track->IsEnabled());
    EXPECT_FALSE(track->IsChecked());
  }
  OneUndo("track as menu", [&] { group->OnGroupCommand(CObjectPage::kTrackAsMenuCommand); });
  EXPECT_TRUE(m_text->IsTrackAsMenu());
  {
    wxMenu menu;
    wxMenuItem* track = trackItem(menu);
    ASSERT_NE(track, nullptr);
    EXPECT_TRUE(track->IsChecked());
  }
  m_doc->SetModifiedFlag(FALSE);
}

TEST_F(PropertyPagesScenario, TheCaptionMenuMakesATextsBoxItsHitArea) {
  Select({m_text});
  ASSERT_TRUE(PumpUntil([&] { return m_object->FindWindow(CObjectPage::kTextBox)->IsShown(); }, 3));
  XTabControlBar* group = nullptr;
  for (wxWindow* w = m_object->GetParent(); w && !group; w = w->GetParent()) group = dynamic_cast<XTabControlBar*>(w);
  ASSERT_NE(group, nullptr) << "the Object panel sits in a docked group";
  const auto item = [&](bool& checked) {
    wxMenu menu;
    EXPECT_TRUE(group->BuildGroupMenu(menu));
    wxMenuItem* found = menu.FindItem(WxIdFromCommand(CObjectPage::kBoundsAsHitAreaCommand));
    if (!found) return false;
    EXPECT_EQ(found->GetItemLabelText(), "Use Text Bounding Box as Hit Area");
    EXPECT_TRUE(found->IsEnabled());
    checked = found->IsChecked();
    return true;
  };
  bool checked = true;
  ASSERT_TRUE(item(checked)) << "the item is in the caption menu";
  EXPECT_FALSE(checked);
  EXPECT_FALSE(m_text->boundsAsHitArea);
  OneUndo("bounds as hit area", [&] { group->OnGroupCommand(CObjectPage::kBoundsAsHitAreaCommand); });
  EXPECT_TRUE(m_text->boundsAsHitArea);
  ASSERT_TRUE(item(checked));
  EXPECT_TRUE(checked) << "checked once set";
  Screenshot(m_frame, "text-bounds-as-hit-area");
  const std::string saved = m_dir.File("hit-area.qmv");
  CString error;
  ASSERT_TRUE(m_doc->OnSaveDocument(CString::FromUtf8(saved), &error)) << error.ToUtf8();
  CDorvoDoc reloaded;
  ASSERT_TRUE(reloaded.OnOpenDocument(CString::FromUtf8(saved), &error)) << error.ToUtf8();
  auto* scene = dynamic_cast<CSceneObj*>(reloaded.GetDocObj()->GetChildren().GetHead());
  ASSERT_NE(scene, nullptr);
  auto* field = dynamic_cast<CTextObj*>(scene->FindDescendantByName(CString(u"field"), false, nullptr, true));
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->boundsAsHitArea) << "kept in the saved movie";
  reloaded.SetModifiedFlag(FALSE);
  m_doc->OnEditUndo();
  Pump(0.3);
  // The restore reads the objects again: the field is found anew.
  auto* open = dynamic_cast<CSceneObj*>(m_doc->GetDocObj()->GetChildren().GetHead());
  ASSERT_NE(open, nullptr);
  auto* restored = dynamic_cast<CTextObj*>(open->FindDescendantByName(CString(u"field"), false, nullptr, true));
  ASSERT_NE(restored, nullptr);
  EXPECT_FALSE(restored->boundsAsHitArea) << "undone";
  m_doc->SetModifiedFlag(FALSE);
}

// A double click on the text page's anti-alias button turns it on and
// opens the FlashType settings: the whole change is one undo entry, and
// Undo takes all of it back.
TEST_F(PropertyPagesScenario, DoubleClickingFlashTypeIsOneUndoEntry) {
  {
    DocUpdateScope scope(m_doc);
    m_text->SetFontTypeInRange(0, m_text->text.GetLength(), 4);
  }
  Select({m_text});
  auto* antiAlias = Control<CAntiAliasButton>(CObjectPage::kFlashType);
  ASSERT_NE(antiAlias, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return antiAlias->IsShownOnScreen() && antiAlias->IsEnabled(); }, 5));
  EXPECT_FALSE(antiAlias->GetValue());
  bool asked = false;
  SetModalHookForTesting([&](wxDialog& d) {
    auto* dialog = dynamic_cast<CFlashTypeDlg*>(&d);
    if (!dialog) return int(wxID_CANCEL);
    asked = true;
    dynamic_cast<wxSpinCtrl*>(dialog->FindWindow(CFlashTypeDlg::kThickness))->SetValue(80);
    dynamic_cast<wxSpinCtrl*>(dialog->FindWindow(CFlashTypeDlg::kSharpness))->SetValue(-40);
    return int(wxID_OK);
  });
  const size_t before = Undos();
  Reveal(antiAlias);
  const wxRect r = antiAlias->GetScreenRect();
  m_sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
  Pump(0.1);
  m_sim.MouseDblClick();
  const bool done = PumpUntil([&] { return asked && m_text->thickness == 80; }, 5);
  SetModalHookForTesting(nullptr);
  Screenshot(m_frame, "text-flashtype-double-click");
  ASSERT_TRUE(done) << "the settings were asked for and kept";
  EXPECT_TRUE(m_text->customAntiAlias);
  EXPECT_EQ(m_text->sharpness, -40);
  EXPECT_TRUE(antiAlias->GetValue());
  EXPECT_EQ(Undos(), before + 1) << "one undo entry for the double click";
  m_doc->OnEditUndo();
  Pump(0.3);
  auto* open = dynamic_cast<CSceneObj*>(m_doc->GetDocObj()->GetChildren().GetHead());
  ASSERT_NE(open, nullptr);
  auto* field = dynamic_cast<CTextObj*>(open->FindDescendantByName(CString(u"field"), false, nullptr, true));
  ASSERT_NE(field, nullptr);
  EXPECT_FALSE(field->customAntiAlias) << "undone at once";
  EXPECT_EQ(field->thickness, 0);
  EXPECT_EQ(field->sharpness, 0);

  // The text tool's defaults, nothing selected: the settings open for the
  // template, which keeps them, with no undo entry.
  Select({});
  CStageWindow* stage = m_frame->GetStage();
  ASSERT_NE(stage, nullptr);
  stage->Controller().SetTool(EStageTool::kText);
  ASSERT_TRUE(PumpUntil([&] { return m_object->GetHeaderIconId() == kTextToolIcon; }, 5)) << "the tool's defaults";
  auto* templ = dynamic_cast<CTextObj*>(m_doc->GetDocObj()->GetTextTemplate());
  ASSERT_NE(templ, nullptr);
  if (!antiAlias->IsEnabled()) {
    DocUpdateScope scope(m_doc);
    templ->SetFontTypeInRange(0, std::max(1, templ->text.GetLength()), 4);
  }
  m_frame->RefreshPanels();
  ASSERT_TRUE(PumpUntil([&] { return antiAlias->IsShownOnScreen() && antiAlias->IsEnabled(); }, 5));
  asked = false;
  SetModalHookForTesting([&](wxDialog& d) {
    auto* dialog = dynamic_cast<CFlashTypeDlg*>(&d);
    if (!dialog) return int(wxID_CANCEL);
    asked = true;
    dynamic_cast<wxSpinCtrl*>(dialog->FindWindow(CFlashTypeDlg::kThickness))->SetValue(60);
    dynamic_cast<wxSpinCtrl*>(dialog->FindWindow(CFlashTypeDlg::kSharpness))->SetValue(-20);
    return int(wxID_OK);
  });
  const size_t beforeTemplate = Undos();
  Reveal(antiAlias);
  const wxRect t = antiAlias->GetScreenRect();
  m_sim.MouseMove(t.x + t.width / 2, t.y + t.height / 2);
  Pump(0.1);
  m_sim.MouseDblClick();
  const bool kept = PumpUntil([&] { return asked && templ->thickness == 60; }, 5);
  SetModalHookForTesting(nullptr);
  Screenshot(m_frame, "text-template-flashtype");
  EXPECT_TRUE(kept) << "asked " << asked << ", thickness " << templ->thickness;
  EXPECT_EQ(templ->sharpness, -20);
  EXPECT_TRUE(templ->customAntiAlias);
  EXPECT_EQ(Undos(), beforeTemplate) << "the tool's defaults are no part of the movie";
  stage->Controller().SetTool(EStageTool::kSelect);
  m_doc->SetModifiedFlag(FALSE);
}

// The character map: with the text tool typing into a text, a character
// picked from the grid of the font's characters is typed at the caret.
// The text tool with the mouse and keys: its defaults (the header shows the
// tool) made a field, a box dragged on the stage makes one, the page gives
// its height in lines, the box's side handle widens it, and while typing
// Ctrl+Z takes the typing back and the right button's edit menu undoes
// with the text still edited. Each change one undo entry.
TEST_F(PropertyPagesScenario, TheTextToolDrawsAFieldAndResizesItsBox) {
  CStageWindow* stage = m_frame->GetStage();
  ASSERT_NE(stage, nullptr);
  test_support::SentInput sim;
  Select({});
  CStageController& c = stage->Controller();
  c.SetTool(EStageTool::kText);
  ASSERT_TRUE(PumpUntil([&] { return m_object->GetHeaderIconId() == kTextToolIcon; }, 5)) << "the tool's defaults";
  Choose(CObjectPage::kTextType, 1);
  CTextObj* templ = dynamic_cast<CTextObj*>(m_doc->GetDocObj()->GetTextTemplate());
  ASSERT_NE(templ, nullptr);
  ASSERT_TRUE(templ->IsDynamicText());
  Screenshot(m_frame, "text-tool-defaults");
  // A box dragged in empty stage, below the shapes.
  const CDoublePoint from = c.DocToWindow(CDoublePoint(60 * 20, 150 * 20));
  const wxPoint a = stage->ClientToScreen(wxPoint(int(from.x), int(from.y)));
  const size_t children = m_scene->GetChildren().GetCount();
  size_t undos = Undos();
  sim.MouseMove(a);
  Pump(0.1);
  sim.MouseDown();
  for (int i = 1; i <= 5; ++i) {
    sim.MouseMove(a + wxPoint(40 * i, 12 * i));
    Pump(0.05);
  }
  sim.MouseUp();
  CTextTool* tool = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    tool = dynamic_cast<CTextTool*>(c.GetTool());
    return tool && tool->GetEditedText();
  }, 5)) << "the drag made a text";
  CTextObj* field = tool->GetEditedText();
  EXPECT_TRUE(field->IsDynamicText());
  EXPECT_FALSE(field->autoSizeHeight);
  EXPECT_TRUE(field->fixedHeight) << "the height as dragged";
  EXPECT_NEAR(field->boxWidth / 20.0, 200 / c.View().GetZoom() - 4, 3);
  EXPECT_EQ(field->GetReferencePointKind(), 1) << "its lines start at its top left";
  sim.Text("ab");
  ASSERT_TRUE(PumpUntil([&] { return field->GetDisplayText() == CString(u"ab"); }, 5)) << field->GetDisplayText().ToUtf8();
  EXPECT_EQ(m_scene->GetChildren().GetCount(), children + 1);
  Screenshot(m_frame, "text-tool-field-typed");
  // Ctrl+Z while typing: the typing goes, the field stays edited.
  sim.CharNow('Z', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return tool->GetEditedText() && tool->GetEditedText()->GetDisplayText().IsEmpty(); }, 5));
  field = tool->GetEditedText();
  sim.Text("cd");
  ASSERT_TRUE(PumpUntil([&] { return field->GetDisplayText() == CString(u"cd"); }, 5)) << field->GetDisplayText().ToUtf8();
  // The right button while typing: the edit menu; its Undo keeps editing.
  std::vector<wxString> offered;
  XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
    // The items' first words (their update handlers name what they take:
    // "Undo Insert text ...", "Copy Text").
    for (wxMenuItem* item : menu.GetMenuItems())
      if (!item->IsSeparator()) offered.push_back(item->GetItemLabelText().BeforeFirst(' '));
    return WxIdFromCommand(57643);
  });
  const CRect box = c.GetObjectWindowRect(field);
  sim.MouseMove(stage->ClientToScreen(wxPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2)));
  Pump(0.1);
  sim.MouseClick(wxMOUSE_BTN_RIGHT);
  const bool undone = PumpUntil([&] { return tool->GetEditedText() && tool->GetEditedText()->GetDisplayText().IsEmpty(); }, 5);
  XContextMenuManager::SetPopupHookForTesting(nullptr);
  EXPECT_TRUE(undone);
  EXPECT_EQ(offered, (std::vector<wxString>{"Undo", "Cut", "Copy", "Paste", "Delete", "Select"}));
  field = tool->GetEditedText();
  ASSERT_NE(field, nullptr);
  sim.Text("ab");
  ASSERT_TRUE(PumpUntil([&] { return field->GetDisplayText() == CString(u"ab"); }, 5));
  sim.CharNow(WXK_ESCAPE);
  ASSERT_TRUE(PumpUntil([&] { return !tool->GetEditedText(); }, 5));
  ASSERT_TRUE(PumpUntil([&] { return m_object->FindWindow(CObjectPage::kTextHeightUnits) &&
                                     m_object->FindWindow(CObjectPage::kTextHeightUnits)->IsShownOnScreen(); }, 5));
  // Its height in lines, then three of them.
  OneUndo("lines", [&] { Choose(CObjectPage::kTextHeightUnits, 1); });
  EXPECT_FALSE(field->fixedHeight);
  OneUndo("three lines", [&] { TypeInto(CObjectPage::kBoxHeight, "3\r"); });
  EXPECT_EQ(field->boxLines, 3);
  Screenshot(m_frame, "text-page-height-in-lines");
  // The side handle widens the box; no new text is made.
  const double width = field->boxWidth;
  CDoublePoint h[8];
  ASSERT_TRUE(c.GetObjectHandles(field, h));
  const wxPoint side = stage->ClientToScreen(wxPoint(int(std::lround(h[5].x)), int(std::lround(h[5].y))));
  undos = Undos();
  sim.MouseMove(side);
  Pump(0.1);
  sim.MouseDown();
  for (int i = 1; i <= 4; ++i) {
    sim.MouseMove(side + wxPoint(15 * i, 0));
    Pump(0.05);
  }
  Screenshot(m_frame, "text-tool-box-handle-drag");
  sim.MouseUp();
  EXPECT_TRUE(PumpUntil([&] { return Undos() == undos + 1; }, 5));
  EXPECT_NEAR((field->boxWidth - width) / 20.0, 60 / c.View().GetZoom(), 3);
  EXPECT_EQ(m_scene->GetChildren().GetCount(), children + 1);
  EXPECT_EQ(field->GetDisplayText(), CString(u"ab"));
  Screenshot(m_frame, "text-tool-box-widened");
  m_doc->SetModifiedFlag(FALSE);
}

TEST_F(PropertyPagesScenario, ACharacterFromTheMapIsTypedIntoTheText) {
  CStageWindow* stage = m_frame->GetStage();
  ASSERT_NE(stage, nullptr);
  Select({m_text});
  auto* map = Control<CCharacterMapButton>(CObjectPage::kInsertCharacter);
  ASSERT_NE(map, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return map->IsShownOnScreen(); }, 5));
  EXPECT_FALSE(map->IsEnabled()) << "nothing is being typed into yet";
  // The text tool typing into the text, the caret at its end.
  stage->Controller().SetTool(EStageTool::kText);
  auto* tool = dynamic_cast<CTextTool*>(stage->Controller().GetTool());
  ASSERT_NE(tool, nullptr);
  const CRect tb = stage->Controller().GetObjectWindowRect(m_text);
  ASSERT_TRUE(tool->EditExisting(m_text, CDoublePoint((tb.left + tb.right) / 2.0, (tb.top + tb.bottom) / 2.0)));
  tool->SetCaret(m_text->text.GetLength(), false);
  stage->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return m_doc->GetWindows().IsTypingText(m_doc); }, 5)) << "the text tool types";
  ASSERT_TRUE(PumpUntil([&] { return map->IsEnabled(); }, 5)) << "the map offers its characters while typing";
  const std::vector<char16_t>& chars = map->GetCharacters();
  ASSERT_FALSE(chars.empty()) << "the font draws some characters";
  const CString before = m_text->GetDisplayText();
  const size_t undos = Undos();
  Reveal(map);
  const wxRect r = map->GetScreenRect();
  m_sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
  Pump(0.1);
  m_sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return map->GetGrid() && map->GetGrid()->IsShownOnScreen(); }, 5)) << "the grid drops down";
  Screenshot(m_frame, "text-character-map");
  // The first cell: the font's first character.
  const wxRect g = map->GetGrid()->GetScreenRect();
  m_sim.MouseMove(g.x + 12, g.y + 12);
  Pump(0.1);
  m_sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return m_text->GetDisplayText() == before + CString(chars.front()); }, 5))
      << m_text->GetDisplayText().ToUtf8();
  EXPECT_EQ(map->GetCharacter(), chars.front());
  EXPECT_EQ(Undos(), undos + 1) << "typed as one key would be";
  EXPECT_TRUE(PumpUntil([&] { return stage->HasFocus(); }, 3)) << "the keyboard goes back to the stage";
  Screenshot(m_frame, "text-character-inserted");
  m_sim.Char(WXK_ESCAPE);
  Pump(0.2);
  m_doc->SetModifiedFlag(FALSE);
}

// With the caret standing in a static text and nothing selected, Bold
// clicked on the text page is the format of what is typed next: the page
// shows it checked, the characters typed then come out bold and those
// before stay as they were.
TEST_F(PropertyPagesScenario, BoldChosenAtTheCaretIsForTheCharactersTypedNext) {
  CStageWindow* stage = m_frame->GetStage();
  ASSERT_NE(stage, nullptr);
  {
    // (A field's characters take the page's format at once.)
    DocUpdateScope scope(m_doc);
    m_text->SetStaticText();
  }
  Select({m_text});
  stage->Controller().SetTool(EStageTool::kText);
  auto* tool = dynamic_cast<CTextTool*>(stage->Controller().GetTool());
  ASSERT_NE(tool, nullptr);
  const CRect tb = stage->Controller().GetObjectWindowRect(m_text);
  ASSERT_TRUE(tool->EditExisting(m_text, CDoublePoint((tb.left + tb.right) / 2.0, (tb.top + tb.bottom) / 2.0)));
  tool->SetCaret(m_text->text.GetLength(), false);
  stage->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return m_doc->GetWindows().IsTypingText(m_doc); }, 5)) << "the text tool types";
  auto* bold = Control<CFlatCheckBox>(CObjectPage::kTextBold);
  ASSERT_NE(bold, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return bold->IsShownOnScreen() && bold->IsEnabled(); }, 5));
  ASSERT_NE(bold->Get3StateValue(), wxCHK_CHECKED);
  const CString before = m_text->GetDisplayText();
  const int n = before.GetLength();
  Reveal(bold);
  const wxRect r = bold->GetScreenRect();
  m_sim.MouseMove(r.x + 8, r.y + r.height / 2);
  Pump(0.1);
  m_sim.MouseClick();
  EXPECT_TRUE(PumpUntil([&] { return bold->Get3StateValue() == wxCHK_CHECKED; }, 5))
      << "the page shows the format of what comes next";
  EXPECT_EQ(m_text->GetBoldInRange(0, n), 0) << "nothing is typed yet";
  stage->SetFocus();
  Pump(0.2);
  m_sim.Text("Zy");
  ASSERT_TRUE(PumpUntil([&] { return m_text->GetDisplayText() == before + CString(u"Zy"); }, 5))
      << m_text->GetDisplayText().ToUtf8();
  EXPECT_EQ(m_text->GetBoldInRange(n, n + 2), 1) << "typed in the chosen format";
  EXPECT_EQ(m_text->GetBoldInRange(0, n), 0) << "the characters before keep theirs";
  EXPECT_TRUE(PumpUntil([&] { return bold->Get3StateValue() == wxCHK_CHECKED; }, 5)) << "and it goes on";
  Screenshot(m_frame, "text-bold-typed-at-the-caret");
  m_sim.Char(WXK_ESCAPE);
  Pump(0.2);
  m_doc->SetModifiedFlag(FALSE);
}

TEST_F(PropertyPagesScenario, TheHeaderLinksAnInstanceToItsLibrarySymbol) {
  CDocObj* root = m_doc->GetDocObj();
  {
    DocUpdateScope scope(m_doc);
    auto* star = new CSymbolObj(root);
    star->SetName(CString(u"Star"));
    star->AddChildTail(CreateRectangleShapeObject(star, CDoubleRect(0, 0, 2000, 2000), CColor(0, 0, 255), CString(u"point")));
    root->AddSymbolToLibrary(star, 0);
    // A shape standing for the symbol.
    AddShape(*m_scene, CColor(0, 0, 255), 5000, u"star1")->SetLibraryLink(CString(u"Star"));
  }
  // The instance (closing the symbol editor may put a new one in its place).
  auto instance = [&]() -> CDorvoObj* {
    for (POSITION p = m_scene->GetChildren().GetHeadPosition(); p;) {
      auto* o = static_cast<CDorvoObj*>(m_scene->GetChildren().GetNext(p));
      if (o && o->GetLibraryLinkName() == CString(u"Star")) return o;
    }
    return nullptr;
  };
  ASSERT_NE(instance(), nullptr);
  Select({instance()});
  auto* link = Control<wxStaticText>(CObjectPage::kHeaderLink);
  auto* options = Control<CMenuButton>(CObjectPage::kHeaderLibrary);
  ASSERT_TRUE(link && options);
  const bool shown = PumpUntil([&] { return link->IsShownOnScreen() && link->GetLabel() == "Star"; }, 5);
  Screenshot(m_frame, "header-library-link");
  ASSERT_TRUE(shown) << link->GetLabel() << " shown " << link->IsShown() << " header " << link->GetParent()->IsShown();
  EXPECT_FALSE(Control<CFlatCheckBox>(CObjectPage::kHeaderTarget)->IsShown()) << "the link stands in place of the box";
  EXPECT_EQ(link->GetForegroundColour(), wxColour(79, 79, 255));
  EXPECT_TRUE(link->GetFont().GetUnderlined());
  EXPECT_TRUE(options->IsShownOnScreen() && options->IsEnabled());

  // The link clicked: the symbol editor on the library symbol.
  const wxRect r = link->GetScreenRect();
  m_sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
  Pump(0.1);
  m_sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return root->IsEditingSymbol(); }, 5)) << "the link opens the symbol editor";
  Screenshot(m_frame, "header-link-opened-symbol");
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kCloseSymbolEditor));
  ASSERT_TRUE(PumpUntil([&] { return !root->IsEditingSymbol(); }, 5));

  // The options button: the library commands, each as the movie allows it.
  ASSERT_NE(instance(), nullptr);
  Select({instance()});
  ASSERT_TRUE(PumpUntil([&] { return link->IsShownOnScreen() && options->IsEnabled(); }, 5));
  std::vector<std::pair<UINT, bool>> offered;
  wxString editLabel;
  SetMenuTrackHookForTesting([&](wxMenu& menu, const wxPoint&) {
    for (const wxMenuItem* item : menu.GetMenuItems())
      if (!item->IsSeparator()) {
        offered.push_back({CommandFromWxId(item->GetId()), item->IsEnabled()});
        if (CommandFromWxId(item->GetId()) == doccmd::kEditLinked) editLabel = item->GetItemLabel();
      }
    return int(WxIdFromCommand(doccmd::kEditLinked));
  });
  ClickOn(CObjectPage::kHeaderLibrary);
  SetMenuTrackHookForTesting(nullptr);
  // What applies to an instance: Break Link and Edit Linked Symbol, no Add
  // to Library; nothing offered that does not apply.
  const auto has = [&](UINT command) {
    return std::find_if(offered.begin(), offered.end(), [&](const auto& o) { return o.first == command; }) !=
           offered.end();
  };
  ExpectLibraryOptionsInOrder(offered);
  EXPECT_TRUE(has(doccmd::kEditLinked)) << "Edit Linked Symbol is offered for an instance";
  EXPECT_TRUE(has(doccmd::kBreakLink));
  EXPECT_FALSE(has(doccmd::kAddSelectionToLibrary)) << "an instance is in the library already";
  EXPECT_EQ(editLabel, "&Edit Linked Symbol Star") << "the item names the linked symbol";
  EXPECT_TRUE(PumpUntil([&] { return root->IsEditingSymbol(); }, 5)) << "the chosen command reaches the movie";
  if (root->IsEditingSymbol()) m_frame->ExecuteCommand(doccmd::kCloseSymbolEditor);
  PumpUntil([&] { return !root->IsEditingSymbol(); }, 5);
}


// With the line as the page's edit target, the library's stroke styles
// are listed each as its sample line (not the stroke style icon).
TEST_F(PropertyPagesScenario, TheLinePickerShowsEachStrokeStyleAsItsSampleLine) {
  CSmartHandle<CStrokeStyle> stroke(new CStrokeStyle);
  stroke->SetWidth(60);
  stroke->SetDashPattern(CString(u"--.."));
  {
    DocUpdateScope scope(m_doc);
    auto* item = new CStrokeStyleObj();
    m_doc->GetDocObj()->EnsureLibrary()->AddChildTail(item);
    item->SetStrokeStyle(stroke);
    item->SetName(CString(u"Dashes"));
  }
  Select({m_a});
  ASSERT_TRUE(PumpUntil([&] { return m_object->FindWindow(CObjectPage::kShapeBox)->IsShown(); }, 3));
  Choose(CObjectPage::kEditTarget, 0);
  auto* picker = Control<CLibraryPicker>(CObjectPage::kShapePicker);
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return picker->GetKind() == CLibraryPicker::kStrokes && !picker->GetItems().empty(); }, 3));
  Reveal(picker);
  Screenshot(m_frame, "stroke-picker");
  const LibraryPickerItem& shown = picker->GetItems().front();
  EXPECT_EQ(shown.name, CString(u"Dashes"));
  ASSERT_TRUE(shown.swatch.IsOk());
  const wxImage swatch = shown.swatch.ConvertToImage();
  CCanvas preview(swatch.GetWidth(), swatch.GetHeight());
  stroke->DrawPreview(preview, CRect(0, 0, swatch.GetWidth(), swatch.GetHeight()));
  int differing = 0, dark = 0;
  for (int y = 0; y < swatch.GetHeight(); ++y)
    for (int x = 0; x < swatch.GetWidth(); ++x) {
      const COLORREF c = preview.GetPixel(x, y);
      if (swatch.GetRed(x, y) != GetRValue(c) || swatch.GetGreen(x, y) != GetGValue(c) || swatch.GetBlue(x, y) != GetBValue(c))
        ++differing;
      if (swatch.GetRed(x, y) < 100) ++dark;
    }
  EXPECT_EQ(differing, 0) << "the swatch is the stroke's sample line";
  EXPECT_GT(dark, 0);
}

// The Object page's "Add to Library..." opens the Add to Library dialog:
// for two objects it names neither ("Multiple objects selected.", not
// editable) and each goes in under its own name, a trailing "(2)" cut off
// and a name in use counted on, in one undo step; a clip whose properties
// are locked is offered a copy or a move, no link.
TEST_F(PropertyPagesScenario, AddToLibraryFromTheObjectPageNamesEachObject) {
  {
    DocUpdateScope scope(m_doc);
    m_a->SetName(CString(u"Star(2)"));
    m_b->SetName(CString());
    // An item "Star" of the shapes' kind is there already.
    m_doc->GetDocObj()->AddObjectsToLibrary({m_b}, CString(u"Star"), CDocObj::kLibraryCopy, false);
    m_b->SetName(CString());
  }
  ASSERT_NE(m_doc->GetDocObj()->FindLibraryContent(CString(u"Star"), m_a->GetRuntimeClass()), nullptr);
  Select({m_a, m_b});
  ASSERT_TRUE(PumpUntil([&] { return Control<wxWindow>(CObjectPage::kHeaderLibrary)->IsShownOnScreen(); }, 5));
  struct Seen {
    bool asked = false, nameEnabled = true, linkEnabled = false, moveEnabled = false;
    wxString name;
  } seen;
  const auto answer = [&](int mode) {
    SetModalHookForTesting([&seen, mode](wxDialog& host) {
      auto* add = dynamic_cast<CAddToLibraryDlg*>(&host);
      if (!add) return int(wxID_CANCEL);
      seen.asked = true;
      auto* name = dynamic_cast<wxTextCtrl*>(add->FindWindow(CAddToLibraryDlg::kIdName));
      seen.name = name ? name->GetValue() : wxString();
      seen.nameEnabled = name && name->IsEnabled();
      seen.linkEnabled = add->FindWindow(CAddToLibraryDlg::kIdLink)->IsEnabled();
      seen.moveEnabled = add->FindWindow(CAddToLibraryDlg::kIdMove)->IsEnabled();
      if (mode >= 0)
        if (auto* b = dynamic_cast<CFlatRadioButton*>(add->FindWindow(mode == 0 ? CAddToLibraryDlg::kIdLink
                                                                                : CAddToLibraryDlg::kIdCopy)))
          b->SetValue(true);
      add->OnOK();
      return int(wxID_OK);
    });
  };
  // "Add to Library..." picked from the header's library menu.
  const auto pick = [&] {
    SetMenuTrackHookForTesting([](wxMenu& menu, const wxPoint&) {
      return menu.FindItem(WxIdFromCommand(doccmd::kAddSelectionToLibrary)) ? WxIdFromCommand(doccmd::kAddSelectionToLibrary)
                                                                             : int(wxID_NONE);
    });
    ClickOn(CObjectPage::kHeaderLibrary);
    SetMenuTrackHookForTesting(nullptr);
    Pump(0.3);
  };
  answer(0);
  OneUndo("two objects to the library", pick);
  SetModalHookForTesting(nullptr);
  ASSERT_TRUE(seen.asked) << "the dialog opens";
  EXPECT_EQ(seen.name, "Multiple objects selected.");
  EXPECT_FALSE(seen.nameEnabled);
  Screenshot(m_frame, "two-added-to-library");
  CDocObj* root = m_doc->GetDocObj();
  EXPECT_NE(root->FindLibraryContent(CString(u"Star_1"), nullptr), nullptr) << "the (2) goes and _1 makes it unique";
  EXPECT_NE(root->FindLibraryContent(CString(u"Untitled"), nullptr), nullptr);
  CString label;
  ASSERT_TRUE(m_doc->GetStateList()->CanUndo(&label));
  EXPECT_EQ(label, CString(u"Undo Add Star_1 to library"));
  int instances = 0;
  for (POSITION p = m_scene->GetChildren().GetHeadPosition(); p;)
    if (auto* s = dynamic_cast<CSymbolObj*>(m_scene->GetChildren().GetNext(p)); s && s->IsLibraryInstance()) ++instances;
  EXPECT_EQ(instances, 2) << "both stay on the stage linked to their items";

  // A locked clip: only a copy.
  {
    DocUpdateScope scope(m_doc);
    m_clip->SetReadonlyProperties(true);
  }
  Select({m_clip});
  ASSERT_TRUE(PumpUntil([&] { return Control<wxWindow>(CObjectPage::kHeaderLibrary)->IsShownOnScreen(); }, 5));
  seen = Seen();
  answer(-1);
  OneUndo("a locked clip to the library", pick);
  SetModalHookForTesting(nullptr);
  ASSERT_TRUE(seen.asked);
  EXPECT_EQ(seen.name, "clip");
  EXPECT_FALSE(seen.linkEnabled) << "a locked clip cannot become an instance";
  EXPECT_TRUE(seen.moveEnabled) << "it may still move into the library";
  EXPECT_NE(root->FindLibraryContent(CString(u"clip"), nullptr), nullptr);
  EXPECT_FALSE(m_clip->IsLibraryInstance()) << "a copy went in; the clip stays as it was";
}

// A clip that is no instance of a library symbol has the common header too:
// its type's icon, its name and Target box, the library options (Add to
// Library, Link to Symbol ...) and the object items of the caption menu;
// a name typed there with two clips selected names both, one undo entry
// labelled after their scene. The scene's page shows its icon and the same
// caption items.
TEST_F(PropertyPagesScenario, AnUnlinkedClipHasTheCommonHeaderAndTwoClipsAreRenamedTogether) {
  CSpriteObj* second = nullptr;
  {
    DocUpdateScope scope(m_doc);
    second = new CSpriteObj(m_scene, false);
    m_scene->AddChildTail(second);
    second->SetName(CString(u"clip2"));
    AddShape(*second, CColor(160, 0, 160), 3000, u"inner2");
  }
  XTabControlBar* group = nullptr;
  for (wxWindow* w = m_object->GetParent(); w && !group; w = w->GetParent()) group = dynamic_cast<XTabControlBar*>(w);
  ASSERT_NE(group, nullptr);
  const auto captionItems = [&] {
    wxMenu menu;
    group->BuildGroupMenu(menu);
    int found = 0;
    for (UINT id : {CObjectPage::kRemoveAuthoringCommand, CObjectPage::kAuthorComponentCommand,
                    CObjectPage::kObjectAttributesCommand, CObjectPage::kTrackAsMenuCommand})
      if (menu.FindItem(WxIdFromCommand(id))) ++found;
    return found;
  };
  Select({m_clip});
  auto* name = Control<wxTextCtrl>(CObjectPage::kHeaderName);
  auto* icon = Control<wxWindow>(CObjectPage::kHeaderIcon);
  auto* options = Control<CMenuButton>(CObjectPage::kHeaderLibrary);
  ASSERT_TRUE(name && icon && options);
  ASSERT_TRUE(PumpUntil([&] { return m_object->FindWindow(CObjectPage::kClipBox)->IsShown() && name->IsShownOnScreen(); }, 5));
  Screenshot(m_frame, "unlinked-clip-header");
  EXPECT_EQ(name->GetValue(), "clip");
  EXPECT_TRUE(icon->IsShownOnScreen());
  EXPECT_TRUE(Control<CFlatCheckBox>(CObjectPage::kHeaderTarget)->IsShownOnScreen());
  EXPECT_FALSE(Control<wxWindow>(CObjectPage::kHeaderLink)->IsShown()) << "no library symbol to name";
  EXPECT_TRUE(options->IsShownOnScreen() && options->IsEnabled());
  EXPECT_EQ(captionItems(), 4);
  // The options: the library commands, Add to Library and Link to Symbol
  // among them for a clip of the stage.
  std::vector<std::pair<UINT, bool>> offered;
  SetMenuTrackHookForTesting([&](wxMenu& menu, const wxPoint&) {
    for (const wxMenuItem* item : menu.GetMenuItems())
      if (!item->IsSeparator()) offered.push_back({CommandFromWxId(item->GetId()), item->IsEnabled()});
    return int(wxID_NONE);
  });
  ClickOn(CObjectPage::kHeaderLibrary);
  SetMenuTrackHookForTesting(nullptr);
  // What applies to a clip of the stage: Add to Library; no Break Link or
  // Edit Linked Symbol, which a clip without a link has nothing for.
  ExpectLibraryOptionsInOrder(offered);
  ASSERT_FALSE(offered.empty());
  EXPECT_EQ(offered[0].first, UINT(doccmd::kAddSelectionToLibrary)) << "Add to Library is offered for the clip";
  for (const auto& [command, enabled] : offered)
    EXPECT_TRUE(command != doccmd::kBreakLink && command != doccmd::kEditLinked) << command;

  // Both clips selected: the name typed in the header names both, one undo
  // entry for the two, "Changes to Intro".
  Select({m_clip, second});
  ASSERT_TRUE(PumpUntil([&] { return name->IsShownOnScreen() && name->GetValue().empty(); }, 5))
      << "two names show as none: " << name->GetValue();
  OneUndo("rename two clips", [&] { TypeInto(CObjectPage::kHeaderName, "hero"); });
  Screenshot(m_frame, "two-clips-renamed");
  EXPECT_EQ(m_clip->GetName(), CString(u"hero"));
  EXPECT_EQ(second->GetName(), CString(u"hero"));
  CString label;
  m_doc->GetStateList()->CanUndo(&label);
  EXPECT_NE(label.Find(u"Changes to Intro"), -1) << label.ToUtf8();

  // The scene: its icon and the caption items.
  Select({});
  ASSERT_TRUE(PumpUntil([&] { return m_object->FindWindow(CObjectPage::kSceneBox)->IsShown(); }, 3));
  EXPECT_TRUE(PumpUntil([&] { return icon->IsShownOnScreen(); }, 3)) << "the scene's header shows its icon";
  EXPECT_FALSE(name->IsShown()) << "the scene's name has its own row";
  EXPECT_FALSE(options->IsShown());
  EXPECT_EQ(captionItems(), 4);
  Screenshot(m_frame, "scene-header");
  m_doc->SetModifiedFlag(FALSE);
}

// A clip that is an instance of a library symbol, or whose properties are
// read-only, keeps its own settings: "Stop playing at end", "Use bottom
// object as mask" and the closed display are disabled, and a click on them
// changes nothing. The header's link to the symbol stays usable unless the
// clip itself is locked.
TEST_F(PropertyPagesScenario, ALinkedOrReadOnlyClipKeepsItsOwnSettings) {
  CSpriteObj* linked = nullptr;
  CSpriteObj* lockedLink = nullptr;
  {
    DocUpdateScope scope(m_doc);
    CDocObj* root = m_doc->GetDocObj();
    auto* reel = new CSpriteObj(root, false);
    reel->SetName(CString(u"Reel"));
    AddShape(*reel, CColor(160, 0, 160), 0, u"frame");
    root->AddSymbolToLibrary(reel, 0);
    for (CSpriteObj** made : {&linked, &lockedLink}) {
      *made = new CSpriteObj(m_scene, false);
      m_scene->AddChildTail(*made);
      (*made)->SetLibraryLink(CString(u"Reel"));
    }
    lockedLink->SetReadonlyProperties(true);
  }
  struct Case {
    const char* what;
    CSpriteObj* clip;
    bool readOnlyOwn;
    bool linkShown, linkEnabled;
  };
  const Case cases[] = {
      {"an instance of a library symbol", linked, false, true, true},
      {"an instance whose properties are read-only", lockedLink, true, true, false},
      {"a clip whose properties are read-only", m_clip, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.clip == m_clip) {
      DocUpdateScope scope(m_doc);
      m_clip->SetReadonlyProperties(true);
    }
    Select({c.clip});
    auto* loop = Control<wxWindow>(CObjectPage::kClipLoop);
    auto* mask = Control<wxWindow>(CObjectPage::kClipMasked);
    auto* closed = Control<wxChoice>(CObjectPage::kClipClosedDisplay);
    auto* link = Control<wxWindow>(CObjectPage::kHeaderLink);
    ASSERT_TRUE(loop && mask && closed && link);
    ASSERT_TRUE(PumpUntil([&] { return m_object->FindWindow(CObjectPage::kClipBox)->IsShown() && loop->IsShownOnScreen(); }, 5));
    Pump(0.2);
    Screenshot(m_frame, std::string("read-only-clip-") + (c.clip == linked ? "linked" : c.clip == m_clip ? "plain" : "locked-link"));
    EXPECT_FALSE(loop->IsEnabled());
    EXPECT_FALSE(mask->IsEnabled());
    EXPECT_FALSE(closed->IsEnabled());
    EXPECT_EQ(link->IsShown(), c.linkShown);
    if (c.linkShown) {
      EXPECT_EQ(link->IsEnabled(), c.linkEnabled);
    }
    // Clicks on the settings write nothing.
    m_doc->SetModifiedFlag(FALSE);
    const size_t before = Undos();
    const bool stop = c.clip->IsStopAtEnd(), masked = c.clip->IsMasked();
    ClickOn(CObjectPage::kClipLoop);
    ClickOn(CObjectPage::kClipMasked);
    Pump(0.3);
    EXPECT_EQ(c.clip->IsStopAtEnd(), stop);
    EXPECT_EQ(c.clip->IsMasked(), masked);
    EXPECT_EQ(Undos(), before);
    EXPECT_FALSE(m_doc->IsModified());
  }
  m_doc->SetModifiedFlag(FALSE);
}

// A name typed in the header goes, without its blanks, to every selected
// object, whatever its kind (the blanks alone change nothing): a clip and a text selected together (the
// page of the first shows) both take it, one undo entry named after their scene.
// An external media object's Target box stays disabled, while a name is
// typed too.
TEST_F(PropertyPagesScenario, TheHeaderNamesEverySelectedObjectOfAnyKind) {
  Select({m_clip, m_text});
  auto* name = Control<wxTextCtrl>(CObjectPage::kHeaderName);
  auto* target = Control<CFlatCheckBox>(CObjectPage::kHeaderTarget);
  ASSERT_TRUE(name && target);
  // The page of the first of them, for its kind.
  ASSERT_TRUE(PumpUntil([&] {
    return (m_object->FindWindow(CObjectPage::kClipBox)->IsShown() || m_object->FindWindow(CObjectPage::kTextBox)->IsShown()) &&
           name->IsShownOnScreen();
  }, 5));
  OneUndo("rename a clip and a text", [&] { TypeInto(CObjectPage::kHeaderName, "  hero  "); });
  Screenshot(m_frame, "header-renamed-clip-and-text");
  EXPECT_EQ(m_clip->GetName(), CString(u"hero"));
  EXPECT_EQ(m_text->GetName(), CString(u"hero")) << "both, of different kinds";
  CString label;
  m_doc->GetStateList()->CanUndo(&label);
  EXPECT_NE(label.Find(u"Changes to Intro"), -1) << label.ToUtf8();

  CExternalObj* video = nullptr;
  {
    DocUpdateScope scope(m_doc);
    video = new CExternalObj(m_scene);
    video->SetName(CString(u"Video"));
    video->SetUrl(CString(u"clip.flv"));
    m_scene->AddChildTail(video);
  }
  Select({video});
  ASSERT_TRUE(PumpUntil([&] { return m_object->FindWindow(CObjectPage::kExternalBox)->IsShown() && target->IsShownOnScreen(); }, 5));
  EXPECT_EQ(name->GetValue(), "Video");
  EXPECT_FALSE(target->IsEnabled()) << "an external media object's Target box is disabled";
  Reveal(name);
  TypeIntoField(m_sim, name, "Film");
  EXPECT_TRUE(PumpUntil([&] { return video->GetName() == CString(u"Film"); }, 3));
  EXPECT_FALSE(target->IsEnabled()) << "and stays so as a name is typed";
  Screenshot(m_frame, "external-media-header");
  // The same name with blanks around it is no change: no undo entry, the
  // movie stays unmodified, the field shows the name.
  m_doc->SetModifiedFlag(FALSE);
  const size_t before = Undos();
  TypeIntoField(m_sim, name, "  Film  ");
  EXPECT_EQ(Undos(), before);
  EXPECT_FALSE(m_doc->IsModified());
  EXPECT_EQ(name->GetValue(), "Film");
  m_doc->SetModifiedFlag(FALSE);
}

// The header lets go of an object deleted under it before the page shows
// the selection again (a clip removed by a script while its name is being
// typed): the typed name goes nowhere, nothing reads the freed clip.
TEST_F(PropertyPagesScenario, TheHeaderForgetsAnObjectDeletedUnderIt) {
  Select({m_clip});
  auto* name = Control<wxTextCtrl>(CObjectPage::kHeaderName);
  ASSERT_NE(name, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return name->IsShownOnScreen() && name->GetValue() == "clip"; }, 5));
  Reveal(name);
  const wxRect r = name->GetScreenRect();
  m_sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
  m_sim.MouseClick();
  Pump(0.2);
  name->SetFocus();
  m_sim.Char('A', wxMOD_CONTROL);
  m_sim.Text("gone");
  ASSERT_TRUE(PumpUntil([&] { return name->GetValue() == "gone"; }, 3));
  ASSERT_EQ(m_object->GetHeaderObjects().size(), 1u);
  const size_t before = Undos();
  // The clip goes without a refresh of the panels in between.
  POSITION at = m_scene->GetChildren().Find(m_clip);
  ASSERT_NE(at, nullptr);
  m_scene->DeleteChildAt(at);
  m_clip = nullptr;
  CDorvoObj::DeletePendingObjects();
  ASSERT_TRUE(m_object->GetHeaderObjects().empty()) << "the header still holds the deleted clip";
  // The name edit loses the focus: the typed name would be applied now.
  m_object->CommitPendingEdits();
  Pump(0.3);
  EXPECT_EQ(Undos(), before) << "nothing was renamed";
  { DocUpdateScope scope(m_doc); }
  EXPECT_TRUE(PumpUntil([&] { return !name->IsShownOnScreen() || name->GetValue() != "gone"; }, 3));
  Screenshot(m_frame, "header-after-deletion");
  m_doc->SetModifiedFlag(FALSE);
}

// A movie clip being edited with nothing in it selected keeps its own page
// with the Close that ends the editing: edited in place, and a library
// clip open in the symbol editor.
TEST_F(PropertyPagesScenario, AClipBeingEditedWithNothingSelectedShowsTheClipPage) {
  CDocObj* root = m_doc->GetDocObj();
  CStageWindow* stage = m_frame->GetStage();
  auto* summary = Control<wxStaticText>(CObjectPage::kSummary);
  auto* box = m_object->FindWindow(CObjectPage::kClipBox);
  auto* close = m_object->FindWindow(CObjectPage::kClipClose);
  ASSERT_TRUE(summary && box && close);
  const auto clipPageWithClose = [&] {
    return PumpUntil([&] { return box->IsShown() && close->IsEnabled(); }, 5);
  };

  Select({m_clip});
  ASSERT_TRUE(clipPageWithClose() || box->IsShown());
  ClickOn(CObjectPage::kClipEditInPlace);
  ASSERT_TRUE(PumpUntil([&] { return stage->Controller().GetOpenedObject() == m_clip; }, 5));
  {
    DocUpdateScope scope(m_doc);
    m_clip->ClearSelection();
  }
  EXPECT_TRUE(clipPageWithClose()) << "shown: " << summary->GetLabel();
  Screenshot(m_frame, "clip-in-place-nothing-selected");
  ClickOn(CObjectPage::kClipClose);
  EXPECT_TRUE(PumpUntil([&] { return stage->Controller().GetOpenedObject() == nullptr; }, 5));

  // A library clip and an instance of it.
  CSpriteObj* instance = nullptr;
  {
    DocUpdateScope scope(m_doc);
    auto* reel = new CSpriteObj(root, false);
    reel->SetName(CString(u"Reel"));
    AddShape(*reel, CColor(160, 0, 160), 0, u"frame");
    root->AddSymbolToLibrary(reel, 0);
    instance = new CSpriteObj(m_scene, false);
    m_scene->AddChildTail(instance);
    instance->SetLibraryLink(CString(u"Reel"));
  }
  Select({instance});
  Pump(0.3);
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kEditLinked));
  ASSERT_TRUE(PumpUntil([&] { return root->IsEditingSymbol(); }, 5));
  EXPECT_TRUE(clipPageWithClose()) << "shown: " << summary->GetLabel();
  EXPECT_EQ(summary->GetLabel(), "1 movie clip");
  Screenshot(m_frame, "clip-in-symbol-editor-nothing-selected");
  // The page's Close closes the symbol editor.
  ClickOn(CObjectPage::kClipClose);
  EXPECT_TRUE(PumpUntil([&] { return !root->IsEditingSymbol(); }, 5));
  if (root->IsEditingSymbol()) m_frame->ExecuteCommand(doccmd::kCloseSymbolEditor);
}

// A movie clip opened alone on its own timeline, from the object menu and
// from the clip page, though a double click opens clips in place: the
// stage shows only the clip over the checkerboard and the Layout tab names
// it; Close Movie Clip (the stage's menu, the page's Close) brings the
// scene back. Each opening and closing is one undo step.
TEST_F(PropertyPagesScenario, OpenInLayoutFromTheObjectMenuAndTheClipPage) {
  struct RestoreOption {
    bool was = GetOpenSpriteOnDoubleClick();
    ~RestoreOption() { SetOpenSpriteOnDoubleClick(was); }
  } restore;
  SetOpenSpriteOnDoubleClick(false);
  CStageWindow* stage = m_frame->GetStage();
  ASSERT_NE(stage, nullptr);
  CStageController& ctrl = stage->Controller();
  ViewHostWnd* host = m_frame->GetDockManager()->GetViewHost();
  ASSERT_NE(host, nullptr);
  const auto title = [&] { return FromWx(host->GetOwnTabTitle()); };
  ASSERT_TRUE(m_frame->ExecuteCommand(stage_cmd::kSelectTool));
  m_clip->SetName(CString(u"Wheel"));
  {
    // Away from the other objects, 300 pixels right and 200 down: a click
    // there picks the (closed) clip itself.
    DocUpdateScope scope(m_doc);
    m_clip->SetPlacementMatrix(CMatrix3(1, 0, 0, 0, 1, 0, 6000, 4000, 1));
  }
  ASSERT_TRUE(PumpUntil([&] { return ctrl.GetDocument() == m_doc && ctrl.GetTimeline() == m_scene; }, 5));
  // The clip's square is at (300, 210)-(380, 270) pixels of the scene;
  // b's square, which the clip alone at its origin does not show, at
  // (120, 10)-(200, 70).
  const auto screen = [&](double x, double y) {
    const CDoublePoint w = ctrl.DocToWindow(CDoublePoint(x * 20, y * 20));
    return stage->ClientToScreen(wxPoint(int(std::lround(w.x)), int(std::lround(w.y))));
  };
  const auto onlyTheClip = [&] {
    ctrl.UpdatePicture();
    const CStagePicture& pic = ctrl.Picture();
    if (!pic.IsCheckerboard()) return false;
    const CDoublePoint w = ctrl.DocToWindow(CDoublePoint(160 * 20, 40 * 20));
    if (w.x < 0 || w.y < 0 || w.x >= pic.Width() || w.y >= pic.Height()) return false;
    const uint32_t rgb = pic.Pixels()[size_t(w.y) * size_t(pic.Width()) + size_t(w.x)] & 0xFFFFFF;
    return rgb == CStagePicture::CheckerboardColourAt(160 * 20, 40 * 20);
  };
  // What the last menu held of the command: "" no menu, "absent",
  // "disabled" or "enabled".
  std::string seen;
  const auto rightClick = [&](wxPoint at, UINT command) {
    bool offered = false;
    seen.clear();
    XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
      wxMenuItem* item = menu.FindItem(WxIdFromCommand(command));
      offered = item && item->IsEnabled();
      seen = !item ? "absent" : offered ? "enabled" : "disabled";
      return offered ? item->GetId() : wxID_NONE;
    });
    for (int attempt = 0; attempt < 3 && !offered; ++attempt) {
      m_sim.MouseMove(at.x, at.y);
      Pump(0.1);
      m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
      PumpUntil([&] { return offered; }, 3);
    }
    XContextMenuManager::SetPopupHookForTesting(nullptr);
    return offered;
  };

  // The object menu over the clip offers Open in Layout.
  const size_t before = Undos();
  ASSERT_TRUE(rightClick(screen(340, 240), doccmd::kEditInLayout)) << "Open in Layout in the object menu: " << seen << ", "
                                                                << ctrl.GetSelectedObjects().size() << " selected "
      << (ctrl.GetSelectedObjects().empty() ? std::string() : ctrl.GetSelectedObjects().front()->GetName().ToUtf8())
      << " doc " << m_doc->GetDocObj()->GetSelectedObjects().size() << " can "
      << m_doc->GetDocObj()->CanOpenSeparately() << " expand " << m_clip->CanExpand();
  ASSERT_TRUE(PumpUntil([&] { return ctrl.GetTimeline() == m_clip; }, 5));
  EXPECT_TRUE(m_clip->IsOpenInLayout());
  EXPECT_FALSE(GetOpenSpriteOnDoubleClick());
  EXPECT_TRUE(PumpUntil([&] { return title() == CString(u"Layout: Wheel"); }, 5)) << title().ToUtf8();
  EXPECT_TRUE(PumpUntil(onlyTheClip, 5)) << "the clip alone over the squares";
  EXPECT_EQ(Undos(), before + 1);
  // The page shows the open clip: its background may be chosen now, and
  // it cannot be opened again.
  ASSERT_TRUE(PumpUntil([&] { return m_object->FindWindow(CObjectPage::kClipBox)->IsShownOnScreen(); }, 5));
  EXPECT_TRUE(PumpUntil([&] { return m_object->FindWindow(CObjectPage::kClipBackground)->IsEnabled(); }, 3));
  EXPECT_FALSE(m_object->FindWindow(CObjectPage::kClipOpenInLayout)->IsEnabled());
  Screenshot(m_frame, "10-clip-opened-in-layout");

  // The stage's menu beside the clip (over the squares, in the window
  // whatever the open clip's view) closes it.
  ASSERT_TRUE(rightClick(screen(160, 40), stage_cmd::kCloseMovieClip)) << "Close Movie Clip in the stage menu: " << seen;
  ASSERT_TRUE(PumpUntil([&] { return ctrl.GetTimeline() == m_scene; }, 5));
  EXPECT_FALSE(m_clip->IsOpenInLayout());
  EXPECT_TRUE(PumpUntil([&] { return title() != CString(u"Layout: Wheel"); }, 5));
  EXPECT_TRUE(PumpUntil([&] {
    ctrl.UpdatePicture();
    return !ctrl.Picture().IsCheckerboard();
  }, 5)) << "the scene again";
  EXPECT_EQ(Undos(), before + 2);
  Screenshot(m_frame, "11-clip-closed");

  // The page's own buttons: the closed clip's background waits for it to
  // open; Open in Layout opens it, Close closes it.
  Select({m_clip});
  ASSERT_TRUE(PumpUntil([&] { return m_object->FindWindow(CObjectPage::kClipBox)->IsShownOnScreen(); }, 5));
  ASSERT_TRUE(PumpUntil([&] { return m_object->FindWindow(CObjectPage::kClipOpenInLayout)->IsEnabled(); }, 3));
  EXPECT_FALSE(m_object->FindWindow(CObjectPage::kClipBackground)->IsEnabled());
  EXPECT_FALSE(m_object->FindWindow(CObjectPage::kClipClose)->IsEnabled());
  ClickOn(CObjectPage::kClipOpenInLayout);
  ASSERT_TRUE(PumpUntil([&] { return ctrl.GetTimeline() == m_clip; }, 5));
  EXPECT_TRUE(PumpUntil(onlyTheClip, 5));
  EXPECT_TRUE(PumpUntil([&] { return m_object->FindWindow(CObjectPage::kClipClose)->IsEnabled(); }, 3));
  EXPECT_FALSE(m_object->FindWindow(CObjectPage::kClipOpenInLayout)->IsEnabled());
  Screenshot(m_frame, "12-clip-opened-from-its-page");
  ClickOn(CObjectPage::kClipClose);
  ASSERT_TRUE(PumpUntil([&] { return ctrl.GetTimeline() == m_scene; }, 5));
  EXPECT_EQ(Undos(), before + 4);
  Screenshot(m_frame, "13-clip-closed-from-its-page");
}

// The text page's "Edit...": the "Enter Text" window opens with the
// keyboard in its text, so that what the user types at once goes there;
// applied, it is the text object's text and the keyboard stays in the
// window (its greyed Apply button does not take it away), so that Escape
// closes it.
TEST_F(PropertyPagesScenario, TheTextPagesEditWindowTypesTheText) {
  Select({m_text});
  auto* edit = Control<wxWindow>(CObjectPage::kEditText);
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return edit->IsShownOnScreen() && edit->IsEnabled(); }, 5));
  Reveal(edit);
  const wxRect r = edit->GetScreenRect();
  m_sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
  Pump(0.1);
  m_sim.MouseClick();
  TextEntryPopupDialog* popup = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (popup = m_object->GetTextPopup()) && popup->IsShownOnScreen(); }, 5)) << "the window opens";
  auto* field = dynamic_cast<wxTextCtrl*>(popup->FindWindow(TextEntryPopupDialog::kIdText));
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return field->HasFocus(); }, 3)) << "with the keyboard in its field";
  EXPECT_EQ(field->GetInsertionPoint(), 0) << "the caret at the text's start";
  const size_t undos = Undos();
  m_sim.Char('A', wxMOD_CONTROL);
  m_sim.Text("Other");
  ASSERT_TRUE(PumpUntil([&] { return field->GetValue() == "Other"; }, 3)) << field->GetValue();
  Screenshot(m_frame, "text-window-typed");
  wxWindow* apply = popup->FindWindow(TextEntryPopupDialog::kIdApply);
  const wxRect a = apply->GetScreenRect();
  m_sim.MouseMove(a.x + a.width / 2, a.y + a.height / 2);
  Pump(0.1);
  m_sim.MouseClick();
  EXPECT_TRUE(PumpUntil([&] { return m_text->GetDisplayText() == CString(u"Other"); }, 5)) << m_text->GetDisplayText().ToUtf8();
  EXPECT_EQ(Undos(), undos + 1);
  EXPECT_TRUE(PumpUntil([&] { return field->HasFocus(); }, 3)) << "the keyboard back in the text";
  m_sim.Char(WXK_ESCAPE);
  EXPECT_TRUE(PumpUntil([&] { return !m_object->GetTextPopup() || !m_object->GetTextPopup()->IsShown(); }, 3)) << "Escape closes it";
  m_doc->SetModifiedFlag(FALSE);
}

}  // namespace pages_scenario
}  // namespace app_test
