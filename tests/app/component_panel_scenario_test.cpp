// The "Author Component" panel of the real application, driven with
// simulated clicks and keys: a group is authored, a parameter and an Update
// hook are typed into its pages, Apply writes them as one undo entry and the
// hook builds the group's content from the parameter; authoring another
// object applies pending edits first; an object that may not be authored is
// refused with a message. Screenshots of each step.
#include <gtest/gtest.h>

#include <wx/grid.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>
#include <wx/treebook.h>
#include <wx/uiaction.h>

#include "app_env.h"
#include "keyboard_input.h"
#include "components/authoring_options.h"
#include "components/component_definition.h"
#include "components/component_parameters.h"
#include "action_editor/script_editor.h"
#include "components/ui/author_component_panel.h"
#include "components/ui/parameters_panel.h"
#include "controls/prop_item.h"
#include "shell/framework/dock_panel.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "document/state_list.h"
#include "components/values/qj_object.h"
#include "model/component_texts.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"
#include "platform/services.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/movie_documents.h"
#include "support/sent_input.h"

namespace app_test {
namespace {

int ShapeCount(CDorvoObj* o) {
  int n = 0;
  for (POSITION pos = o->GetChildren().GetHeadPosition(); pos;) n += o->GetChildren().GetNext(pos)->IsGraphicObj();
  return n;
}

class ComponentPanelScenario : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    m_frame = FrameWithNoMovies();
    PointAt(m_frame);
    m_sim.Char('N', wxMOD_CONTROL);
    ASSERT_TRUE(PumpUntil([] { return ActiveMovie() && ActiveMovie()->HasMovieContent(); }, 5));
    m_doc = ActiveMovie();
    CDocObj* root = m_doc->GetDocObj();
    DocUpdateScope scope(m_doc);
    m_scene = dynamic_cast<CSceneObj*>(root->GetChildren().GetHead());
    ASSERT_NE(m_scene, nullptr);
    root->SelectOnly(m_scene, false);
    m_bars = AddGroup(u"bars", CRect(0, 0, 400, 400));
    m_other = AddGroup(u"other", CRect(0, 3000, 400, 3400));
    m_scene->SelectChild(m_bars);
    m_panel = nullptr;
    for (XDockingDialogBar* bar : XDockingDialogBar::AllBars())
      if (auto* p = dynamic_cast<CAuthorComponentPanel*>(bar); p && !p->IsWizardPanel()) m_panel = p;
    SetComponentAuthoringAllowed(true);
    ASSERT_NE(m_panel, nullptr);
    m_frame->ShowPanelBar(m_panel);
    ASSERT_TRUE(PumpUntil([&] { return m_panel->IsShownOnScreen(); }, 5));
  }
  void TearDown() override {
    if (m_panel) m_panel->EditObject(nullptr);
    SetComponentAuthoringAllowed(false);
  }
  CSymbolObj* AddGroup(const char16_t* name, const CRect& box) {
    auto* g = new CSymbolObj(m_scene);
    m_scene->AddChildTail(g);
    g->SetName(CString(name));
    g->AddRectangleShape(box);
    return g;
  }
  void PointAt(wxWindow* w) { PointAtMiddle(m_sim, w); }
  void Click(wxWindow* w) {
    PointAt(w);
    m_sim.MouseClick();
    Pump(0.3);
  }
  // Types into a grid cell: the typing opens the cell's editor, Enter
  // closes it.
  void TypeInCell(wxGrid* grid, int row, int col, const char* text) {
    grid->SetFocus();
    grid->MakeCellVisible(row, col);
    grid->SetGridCursor(row, col);
    Pump(0.1);
    m_sim.Text(text);
    Pump(0.1);
    m_sim.Char(WXK_RETURN);
    Pump(0.2);
  }
  void ShowPage(int page) {
    m_panel->GetSheet()->SetSelection(size_t(page));
    Pump(0.2);
  }
  size_t Undos() const { return m_doc->GetStateList()->GetCount(); }

  CDorvoFrame* m_frame = nullptr;
  CDorvoDoc* m_doc = nullptr;
  CSceneObj* m_scene = nullptr;
  CSymbolObj* m_bars = nullptr;
  CSymbolObj* m_other = nullptr;
  CAuthorComponentPanel* m_panel = nullptr;
  test_support::SentInput m_sim;
};

TEST_F(ComponentPanelScenario, AuthoringAGroupBuildsItsContentFromTheHook) {
  wxWindow* authorSelected = m_panel->FindWindow(CAuthorComponentPanel::kAuthorSelectedId);
  ASSERT_NE(authorSelected, nullptr);
  EXPECT_TRUE(authorSelected->IsShown());
  EXPECT_FALSE(m_panel->GetSheet()->IsShown());
  Screenshot(m_frame, "01-panel");

  Click(authorSelected);
  ASSERT_EQ(m_panel->GetAuthoredObject(), m_bars);
  EXPECT_TRUE(m_panel->GetSheet()->IsShown());
  EXPECT_FALSE(authorSelected->IsShown());
  wxWindow* apply = m_panel->FindWindow(CAuthorComponentPanel::kApplyId);
  ASSERT_NE(apply, nullptr);
  EXPECT_FALSE(apply->IsEnabled());  // nothing to apply yet

  // A parameter "count" (an Int), then the hook that builds that many bars.
  ShowPage(0);
  wxGrid* params = m_panel->GetParameterGrid();
  TypeInCell(params, 0, 0, "count");
  TypeInCell(params, 0, CAuthorComponentPanel::kParamType, "Int");
  EXPECT_EQ(params->GetCellValue(0, 0), "count");
  EXPECT_EQ(params->GetCellValue(0, CAuthorComponentPanel::kParamType), "Int");
  ShowPage(3);
  auto* update = m_panel->GetHookEditor(HOOK_UPDATE);
  ASSERT_NE(update, nullptr);
  Click(update);
  m_sim.Text("var n = parameters.count > 0 ? parameters.count : 4;");
  m_sim.Char(WXK_RETURN);
  m_sim.Text("for (var k = children.length - 1; k >= 0; k--) children[k].deleteThis();");
  m_sim.Char(WXK_RETURN);
  m_sim.Text("for (var i = 0; i < n; i++) addNewRectangle({left: i * 30, top: 0, right: i * 30 + 20, bottom: 20});");
  Pump(0.3);
  EXPECT_TRUE(PumpUntil([&] { return apply->IsEnabled(); }, 3));
  Screenshot(m_frame, "02-hook-typed");

  const size_t before = Undos();
  Click(apply);
  EXPECT_EQ(Undos(), before + 1);
  EXPECT_EQ(m_bars->GetHookText(HOOK_UPDATE).Find(CString(u"addNewRectangle")) >= 0, true);
  CComponentDefinition stored;
  stored.ReadFrom(*m_bars);
  ASSERT_EQ(stored.parameters.size(), 1u);
  EXPECT_EQ(stored.parameters[0].name, CString(u"count"));
  EXPECT_EQ(stored.parameters[0].type, ParseComponentTypeName(CString(u"Int")));
  EXPECT_EQ(ShapeCount(m_bars), 4) << "the hook ran on Apply";
  EXPECT_FALSE(apply->IsEnabled());
  Screenshot(m_frame, "03-applied");

  // A new value of the parameter, applied and updated as a parameter edit
  // is, rebuilds the content through the same hook.
  {
    DocUpdateScope scope(m_doc);
    ASSERT_TRUE(ChangeParameterValues(*m_bars, {{CString(u"count"), CQJValue(6)}}));
    m_bars->ApplyAndUpdate();
  }
  Pump(0.3);
  EXPECT_EQ(ShapeCount(m_bars), 6);
  Screenshot(m_frame, "04-six-bars");

  // The parameter's change is a step of its own.
  EXPECT_EQ(Undos(), before + 2);
}

// Edits of the parameters page carry the values over on Apply: a Number
// made an Int is rounded, a String made an Int becomes 0, a spin's new
// limits clamp its value, a renamed parameter keeps its value, a new Color
// gets the default colour; the wizard flag stays with its position when
// its parameter is moved down.
TEST_F(ComponentPanelScenario, ApplyingTheParametersPageConvertsTheValues) {
  enum { kEdit = 1, kSpin = 4 };
  const auto n = [](const char16_t* t) { return CString(t); };
  {
    DocUpdateScope scope(m_doc);
    ApplyParameterDefinitions(*m_bars, {{n(u"size"), {}, {}, COMPONENT_TYPE_NUMBER, kEdit, {}, {}, {}, false, false},
                                        {n(u"label"), {}, {}, COMPONENT_TYPE_STRING, kEdit, {}, {}, {}, false, false},
                                        {n(u"level"), {}, {}, COMPONENT_TYPE_INT, kSpin, n(u"0;10"), {}, {}, false, false},
                                        {n(u"old"), {}, {}, COMPONENT_TYPE_INT, kEdit, {}, {}, {}, false, false}});
    CQJObjectBase* values = m_bars->GetParametersObject(true);
    values->SetProperty(n(u"size"), CQJValue(2.5), false);
    values->SetProperty(n(u"label"), CQJValue(CString(u"7")), false);
    values->SetProperty(n(u"level"), CQJValue(7), false);
    values->SetProperty(n(u"old"), CQJValue(42), false);
    m_bars->GetComponentArraysMutable().paramFlags2[0] = true;
  }
  Click(m_panel->FindWindow(CAuthorComponentPanel::kAuthorSelectedId));
  ASSERT_EQ(m_panel->GetAuthoredObject(), m_bars);
  ShowPage(0);
  wxGrid* params = m_panel->GetParameterGrid();
  ASSERT_EQ(params->GetCellValue(3, 0), "old");
  TypeInCell(params, 0, CAuthorComponentPanel::kParamType, "Int");
  TypeInCell(params, 1, CAuthorComponentPanel::kParamType, "Int");
  TypeInCell(params, 2, CAuthorComponentPanel::kParamControlParams, "0;5");
  TypeInCell(params, 3, 0, "renamed");
  TypeInCell(params, 4, 0, "tint");
  TypeInCell(params, 4, CAuthorComponentPanel::kParamType, "Color");
  // "size" one place down, below "label".
  params->SetGridCursor(0, 0);
  Pump(0.1);
  Click(params->GetParent()->FindWindow(CAuthorComponentPanel::kListDownId));
  ASSERT_EQ(params->GetCellValue(0, 0), "label");
  Screenshot(m_frame, "01-parameters-edited");
  Click(m_panel->FindWindow(CAuthorComponentPanel::kApplyId));
  Screenshot(m_frame, "02-applied");

  const CComponentArrays& now = m_bars->GetComponentArrays();
  ASSERT_EQ(now.paramNames, (std::vector<CString>{n(u"label"), n(u"size"), n(u"level"), n(u"renamed"), n(u"tint")}));
  const CQJValue size = GetParameterValue(*m_bars, n(u"size"));
  EXPECT_EQ(size.GetKind(), CQJValue::kInt);
  EXPECT_EQ(size.ToInt(), 3) << "2.5 rounds away from zero";
  const CQJValue label = GetParameterValue(*m_bars, n(u"label"));
  EXPECT_EQ(label.GetKind(), CQJValue::kInt);
  EXPECT_EQ(label.ToInt(), 0) << "a string is not a number";
  EXPECT_EQ(GetParameterValue(*m_bars, n(u"level")).ToInt(), 5) << "clamped to the spin's new upper limit";
  EXPECT_EQ(GetParameterValue(*m_bars, n(u"renamed")).ToInt(), 42) << "the renamed parameter keeps its value";
  EXPECT_EQ(GetParameterValue(*m_bars, n(u"tint")).ToUInt(), kDefaultParameterColor);
  ASSERT_EQ(now.paramFlags2.size(), 5u);
  EXPECT_TRUE(now.paramFlags2[0]) << "the wizard flag stays at the first position";
  EXPECT_FALSE(now.paramFlags2[1]) << "and does not follow the moved parameter";
}

// The Parameters panel: a click on a Documentation row that names a web
// page opens it with the desktop; a group the user collapses stays
// collapsed when the list is built again (kept with the parameters, one
// undo step).
TEST_F(ComponentPanelScenario, TheParametersPanelFollowsLinksAndKeepsGroupsCollapsed) {
  enum { kEdit = 1, kWeb = 9 };
  const auto n = [](const char16_t* t) { return CString(t); };
  {
    DocUpdateScope scope(m_doc);
    ApplyParameterDefinitions(
        *m_bars, {{n(u"help"), {}, {}, COMPONENT_TYPE_DOCUMENTATION, kWeb, n(u"https://example.org/bars"), {}, {}, false, false},
                  {n(u"Size"), {}, {}, COMPONENT_TYPE_GROUP, kEdit, {}, {}, {}, false, false},
                  {n(u"width"), {}, {}, COMPONENT_TYPE_INT, kEdit, {}, {}, {}, false, false}});
  }
  CPropListPage* parameters = nullptr;
  for (XDockingDialogBar* bar : XDockingDialogBar::AllBars())
    if (auto* p = dynamic_cast<CPropListPage*>(bar)) parameters = p;
  ASSERT_NE(parameters, nullptr);
  m_frame->ShowPanelBar(parameters);
  ASSERT_TRUE(PumpUntil([&] { return parameters->IsShownOnScreen() && parameters->GetShownObject() == m_bars; }, 5));
  CPropGrid* list = parameters->GetList();
  ASSERT_TRUE(PumpUntil([&] { return list->GetCount() == 3; }, 3));
  wxPropertyGrid* grid = list->GetGrid();
  const auto rowPoint = [&](size_t i) {
    const wxRect r = grid->GetPropertyRect(list->GetRow(i), list->GetRow(i));
    return grid->ClientToScreen(grid->CalcScrolledPosition(wxPoint(r.x + r.width * 3 / 4, r.y + r.height / 2)));
  };
  ScopedServices<ScriptedServices> services;
  m_sim.MouseMove(rowPoint(0));
  Pump(0.2);
  m_sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return !services->opened.empty(); }, 3)) << "the click opens the row's page";
  EXPECT_EQ(services->opened.front(), CString(u"https://example.org/bars"));
  Screenshot(m_frame, "01-link-followed");

  // The group's box collapses it: the flag goes to the parameters.
  ASSERT_TRUE(list->GetRow(1)->IsExpanded());
  const size_t before = Undos();
  const wxRect heading = grid->GetPropertyRect(list->GetRow(1), list->GetRow(1));
  m_sim.MouseMove(grid->ClientToScreen(grid->CalcScrolledPosition(wxPoint(heading.x + heading.width / 2, heading.y + heading.height / 2))));
  Pump(0.2);
  m_sim.MouseDblClick();
  ASSERT_TRUE(PumpUntil([&] { return m_bars->IsParameterCollapsed(1); }, 3)) << "collapsing is kept";
  EXPECT_EQ(Undos(), before + 1);
  // Built again (another object, then this one): still collapsed.
  {
    DocUpdateScope scope(m_doc);
    m_scene->SelectChild(m_other);
  }
  ASSERT_TRUE(PumpUntil([&] { return parameters->GetShownObject() != m_bars; }, 3));
  {
    DocUpdateScope scope(m_doc);
    m_scene->SelectChild(m_bars);
  }
  ASSERT_TRUE(PumpUntil([&] { return parameters->GetShownObject() == m_bars && list->GetCount() == 3; }, 3));
  EXPECT_FALSE(list->GetRow(1)->IsExpanded()) << "the group shows collapsed again";
  Screenshot(m_frame, "02-group-collapsed");
}

TEST_F(ComponentPanelScenario, AnotherObjectAppliesPendingEditsAndStopEndsAuthoring) {
  m_panel->EditObject(m_bars);
  Pump(0.2);
  ShowPage(3);
  auto* update = m_panel->GetHookEditor(HOOK_UPDATE);
  Click(update);
  m_sim.Text("this.built = 1;");
  Pump(0.3);
  const size_t before = Undos();
  // Selecting and authoring the other group applies the first one's edit.
  {
    DocUpdateScope scope(m_doc);
    m_scene->SelectOnly(m_other, false);
  }
  m_panel->EditObject(m_other);
  Pump(0.2);
  EXPECT_EQ(m_bars->GetHookText(HOOK_UPDATE), CString(u"this.built = 1;"));
  EXPECT_EQ(Undos(), before + 1);
  EXPECT_EQ(m_panel->GetAuthoredObject(), m_other);
  EXPECT_TRUE(update->GetValue().IsEmpty());
  Screenshot(m_frame, "authoring-other");

  // Stop with nothing pending ends authoring without a step.
  Click(m_panel->FindWindow(CAuthorComponentPanel::kStopId));
  EXPECT_EQ(m_panel->GetAuthoredObject(), nullptr);
  EXPECT_EQ(Undos(), before + 1);
  EXPECT_FALSE(m_panel->GetSheet()->IsShown());
}

TEST_F(ComponentPanelScenario, AReadOnlyObjectIsRefusedWithAMessage) {
  ScopedServices<ScriptedServices> services;
  {
    DocUpdateScope scope(m_doc);
    m_bars->SetReadonlyParameters(true);
  }
  Click(m_panel->FindWindow(CAuthorComponentPanel::kAuthorSelectedId));
  EXPECT_EQ(m_panel->GetAuthoredObject(), nullptr);
  ASSERT_EQ(services->messages.size(), 1u);
  EXPECT_EQ(services->messages[0].text.Find(CString(u"This object does not allow authoring.")), 0);
}

}  // namespace
}  // namespace app_test
