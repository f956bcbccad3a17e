// The Filters panel of the real application: each of the eight filter
// kinds is inserted through the panel's Insert menu and one of its rows is
// edited by typing into the grid, each step one undo entry; the exported
// movie carries the filters in its PlaceObject3 tag, and they read back
// equal to the object's. Screenshots of the panel after each kind.
#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app_env.h"
#include "controls/color_menu.h"
#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "document/state_list.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "imaging/filter_kinds.h"
#include "media/audio_obj.h"
#include "imaging/filter_properties.h"
#include "imaging/filter_records.h"
#include "effects/effect_base.h"
#include "model/scene_obj.h"
#include "properties/filters/filter_model.h"
#include "properties/filters/filter_page.h"
#include "properties/filters/filter_rows.h"
#include "properties/filters/filter_value_editors.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/dock_layout.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/wx_services.h"
#include "shell/movie_documents.h"
#include "stage/stage_controller.h"
#include "stage/stage_window.h"
#include "styles/fill_style.h"
#include "styles/ui/gradient_bar.h"
#include "styles/ui/gradient_popup.h"
#include "styles/fill_style_array.h"
#include "styles/ui/gradient_bar.h"
#include "support/artifacts.h"
#include "support/sent_input.h"
#include "support/key_colour_option.h"
#include "support/swf_tags.h"
#include "support/rect_shape.h"

namespace app_test {
namespace {

// Reads SWF bit fields, most significant bit first.
struct TFilterTagBits {
  const std::vector<uint8_t>& b;
  size_t pos = 0;
  int bit = 0;
  unsigned Read(int n) {
    unsigned v = 0;
    for (int i = 0; i < n; ++i) {
      const unsigned one = (b.at(pos) >> (7 - bit)) & 1;
      v = v << 1 | one;
      if (++bit == 8) bit = 0, ++pos;
    }
    return v;
  }
  void Align() {
    if (bit) bit = 0, ++pos;
  }
};

// Where the filter list of a PlaceObject3 body starts; 0 when it has none.
size_t PlacedFilterListAt(const std::vector<uint8_t>& body) {
  TFilterTagBits r{body};
  const unsigned f1 = body.at(0), f2 = body.at(1);
  if (!(f2 & 0x01)) return 0;
  r.pos = 4;
  auto skipString = [&] {
    while (body.at(r.pos) != 0) ++r.pos;
    ++r.pos;
  };
  if ((f2 & 0x08) || ((f2 & 0x10) && (f1 & 0x02))) skipString();
  if (f1 & 0x02) r.pos += 2;
  if (f1 & 0x04) {
    if (r.Read(1)) r.Read(2 * int(r.Read(5)));
    if (r.Read(1)) r.Read(2 * int(r.Read(5)));
    r.Read(2 * int(r.Read(5)));
    r.Align();
  }
  if (f1 & 0x08) {
    const unsigned add = r.Read(1), mult = r.Read(1), n = r.Read(4);
    if (mult) r.Read(4 * int(n));
    if (add) r.Read(4 * int(n));
    r.Align();
  }
  if (f1 & 0x10) r.pos += 2;
  if (f1 & 0x20) skipString();
  if (f1 & 0x40) r.pos += 2;
  return r.pos;
}

CFilterListPage* FindFiltersPage() {
  for (XDockingDialogBar* bar : XDockingDialogBar::AllBars())
    if (auto* p = dynamic_cast<CFilterListPage*>(bar)) return p;
  return nullptr;
}

class FiltersScenario : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    m_frame = Frame();
    ASSERT_TRUE(OpenNewMovie());
    m_doc = ActiveMovie();
    CDocObj* root = m_doc->GetDocObj();
    DocUpdateScope scope(m_doc);
    root->SetSwfVersion(8);
    m_scene = dynamic_cast<CSceneObj*>(root->GetChildren().GetHead());
    ASSERT_NE(m_scene, nullptr);
    root->SelectOnly(m_scene, false);
    // No line style: a line index past the styles would be a shape the
    // undo list cannot read back.
    m_box = test_support::AddRectShape(*m_scene, CColor(200, 60, 40), 0, 0, 2400, 1600, false, u"box");
    m_scene->SelectChild(m_box);
  }
  size_t Undos() const { return m_doc->GetStateList()->GetCount(); }
  // The panel brought to the front of its dock; null when it is not shown.
  CFilterListPage* ShowFiltersPage() {
    CFilterListPage* page = FindFiltersPage();
    if (!page) return nullptr;
    // The default arrangement leaves the list hidden: shown as its View
    // command shows it.
    if (!m_frame->GetDockManager()->GetLayout().IsShown(page->GetPanelKey())) m_frame->ShowPanelBar(page);
    m_frame->GetDockManager()->Edit([&](DockLayout& l) { l.Activate(page->GetPanelKey()); });
    m_frame->GetDockManager()->Realize();
    return PumpUntil([&] { return page->IsShownOnScreen(); }, 5) ? page : nullptr;
  }
  const CFilterList* Filters() const { return m_box->GetFilterList().GetPointer(); }
  int FilterCount() const { return Filters() ? Filters()->GetCount() : 0; }
  // A click at a screen point.
  void ClickAt(const wxPoint& at) {
    m_sim.MouseMove(at);
    Pump(0.05);
    m_sim.MouseClick();
    Pump(0.3);
  }
  // A click on the label of a grid row, brought into view first.
  void ClickRow(wxPropertyGrid* grid, wxPGProperty* row) {
    grid->EnsureVisible(row);
    Pump(0.1);
    const wxRect r = grid->GetPropertyRect(row, row);
    // On the name, past the indent of the filter's rows.
    const wxPoint at = grid->CalcScrolledPosition(wxPoint(r.x + grid->GetSplitterPosition() - 12, r.y + r.height / 2));
    ClickAt(grid->GetPanel()->ClientToScreen(at));
  }
  // The filter of `kind` inserted through the panel's Insert menu.
  bool InsertKind(CFilterListPage* page, int kind) {
    const int count = FilterCount();
    wxCommandEvent pick(wxEVT_MENU, WxIdFromCommand(CFilterListPage::kFirstKind + kind));
    pick.SetEventObject(page);
    page->GetEventHandler()->ProcessEvent(pick);
    return PumpUntil([&] { return FilterCount() == count + 1; }, 3);
  }

  CDorvoFrame* m_frame = nullptr;
  CDorvoDoc* m_doc = nullptr;
  CSceneObj* m_scene = nullptr;
  CGraphicObj* m_box = nullptr;
  test_support::SentInput m_sim;
};

TEST_F(FiltersScenario, EachKindIsSetThroughThePanelAndExportedInPlaceObject3) {
  CFilterListPage* page = ShowFiltersPage();
  ASSERT_NE(page, nullptr);
  wxPropertyGrid* grid = page->GetGrid();
  ASSERT_NE(grid, nullptr);

  // The row each kind has typed into, and the text typed.
  struct Step {
    int kind;
    int id;
    const char* text;
  };
  const Step steps[] = {{0, 7240, "12"},  {1, 7077, "9"},  {2, 7077, "14"},   {3, 7030, "30"},
                        {4, 7078, "6"},   {5, 7244, "4"},  {6, 7704, "0.5, 0.5, 0, 0, 10"}, {7, 7770, "150"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.kind);
    // Insert: the panel's menu command for the kind.
    size_t before = Undos();
    wxCommandEvent pick(wxEVT_MENU, WxIdFromCommand(CFilterListPage::kFirstKind + s.kind));
    pick.SetEventObject(page);
    page->GetEventHandler()->ProcessEvent(pick);
    ASSERT_TRUE(PumpUntil([&] { return FilterCount() == s.kind + 1; }, 3));
    EXPECT_EQ(Filters()->GetAt(s.kind)->GetKind(), s.kind);
    EXPECT_EQ(Undos(), before + 1);
    CString label;
    ASSERT_TRUE(m_doc->GetStateList()->CanUndo(&label));
    EXPECT_EQ(label.ToUtf8(), "Undo Change filter for box");

    // Edit one row by typing into the grid.
    ASSERT_TRUE(PumpUntil([&] { return page->FindRow(s.kind, s.id) != nullptr; }, 3));
    wxPGProperty* row = page->FindRow(s.kind, s.id);
    grid->EnsureVisible(row);
    const SFilterValue old = GetFilterProperty(*Filters()->GetAt(s.kind), s.id);
    before = Undos();
    grid->SelectProperty(row, true);
    Pump(0.2);
    m_sim.Char('A', wxMOD_CONTROL);
    m_sim.Text(s.text);
    m_sim.Char(WXK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return !(GetFilterProperty(*Filters()->GetAt(s.kind), s.id) == old); }, 5))
        << "typing did not reach the filter";
    EXPECT_EQ(Undos(), before + 1);
    Screenshot(m_frame, "filters-" + std::to_string(s.kind));
  }
  const CFilterList* list = Filters();
  EXPECT_DOUBLE_EQ(GetFilterProperty(*list->GetAt(0), 7240).number, 12);
  EXPECT_DOUBLE_EQ(GetFilterProperty(*list->GetAt(1), 7077).number, 9);
  EXPECT_DOUBLE_EQ(GetFilterProperty(*list->GetAt(3), 7030).number, 30);
  EXPECT_EQ(GetFilterProperty(*list->GetAt(6), 7704).numbers, (std::vector<double>{0.5, 0.5, 0, 0, 10}));

  // Exported, the object's PlaceObject3 carries the eight filters, which
  // read back as the object's.
  std::vector<BYTE> swf;
  CString error;
  ASSERT_TRUE(CompileMovieToSwf(*m_doc->GetDocObj(), CString(u"/tmp/filters.swf"), swf, &error)) << error.ToUtf8();
  kovrin::test::WriteArtifact(".swf", swf, "filters-panel");
  bool found = false;
  for (const auto& tag : kovrin::test::ParseSwfMovieTags(swf)) {
    if (tag.code != 70) continue;
    const size_t at = PlacedFilterListAt(tag.body);
    if (!at) continue;
    CFilterList back;
    size_t used = 0;
    ASSERT_TRUE(ReadFilterListRecord(tag.body.data() + at, tag.body.size() - at, back, used));
    ASSERT_EQ(back.GetCount(), 8);
    for (int i = 0; i < 8; ++i) {
      const CFilter& a = *list->GetAt(i);
      const CFilter& b = *back.GetAt(i);
      EXPECT_EQ(a.GetKind(), b.GetKind());
      for (int k = 0; k < GetFilterPropertyCount(a); ++k) {
        const int id = GetFilterPropertyId(a, k);
        const SFilterValue va = GetFilterProperty(a, id), vb = GetFilterProperty(b, id);
        if (va.type == EFilterValueType::kDouble || va.type == EFilterValueType::kFloat) {
          EXPECT_NEAR(va.number, vb.number, 0.01) << i << " " << id;
        } else {
          EXPECT_EQ(va, vb) << i << " " << id;
        }
      }
    }
    found = true;
  }
  EXPECT_TRUE(found) << "no PlaceObject3 with filters";

  // Down and Delete act on the selected filter, one undo entry each.
  size_t before = Undos();
  grid->SelectProperty(page->FindRow(0, 0), true);
  Pump(0.2);
  wxCommandEvent down(wxEVT_BUTTON, CFilterListPage::kDown);
  page->FindWindow(CFilterListPage::kDown)->GetEventHandler()->ProcessEvent(down);
  ASSERT_TRUE(PumpUntil([&] { return Filters()->GetAt(0)->GetKind() == kFilterBlur; }, 3));
  EXPECT_EQ(Undos(), before + 1);
  before = Undos();
  wxCommandEvent remove(wxEVT_BUTTON, CFilterListPage::kDelete);
  // Its tip is the panel's own (its control id names the outline's Delete
  // text).
  EXPECT_EQ(page->FindWindow(CFilterListPage::kDelete)->GetToolTipText(), "Delete the selected filter");
  page->FindWindow(CFilterListPage::kDelete)->GetEventHandler()->ProcessEvent(remove);
  ASSERT_TRUE(PumpUntil([&] { return FilterCount() == 7; }, 3));
  EXPECT_EQ(Undos(), before + 1);
  Screenshot(m_frame, "filters-after-delete");

  // A sound takes no filters: the grid and Insert are off while it is
  // selected.
  CAudioObj* sound = nullptr;
  {
    DocUpdateScope scope(m_doc);
    sound = new CAudioObj(m_scene);
    m_scene->AddChildTail(sound);
    m_scene->ClearSelection();
    m_scene->SelectChild(sound);
  }
  ASSERT_EQ(filter_panel::CurrentObject(m_doc), sound);
  EXPECT_TRUE(PumpUntil([&] { return !grid->IsEnabled(); }, 3)) << "a sound";
  EXPECT_FALSE(page->FindWindow(CFilterListPage::kInsert)->IsEnabled());
  {
    DocUpdateScope scope(m_doc);
    m_scene->ClearSelection();
    m_scene->SelectChild(m_box);
  }
  EXPECT_TRUE(PumpUntil([&] { return grid->IsEnabled(); }, 3)) << "the box again";

  // Below SWF 8 the panel says filters need SWF 8 and takes no edits.
  {
    DocUpdateScope scope(m_doc);
    m_doc->GetDocObj()->SetSwfVersion(7);
  }
  wxWindow* note = page->FindWindow(CFilterListPage::kSwfVersionNote);
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(PumpUntil([&] { return note->IsShown() && !grid->IsEnabled(); }, 3));
  Screenshot(m_frame, "filters-swf7");
}

// A drop shadow inserted through the panel shows on the stage at once,
// beside and below the box, and goes when it is deleted.
TEST_F(FiltersScenario, AShadowSetThroughThePanelShowsOnTheStage) {
  CFilterListPage* page = ShowFiltersPage();
  ASSERT_NE(page, nullptr);
  CStageWindow* stage = m_frame->GetStage();
  ASSERT_NE(stage, nullptr);
  CStageController& controller = stage->Controller();
  auto settled = [&] {
    stage->Refresh();
    return PumpUntil([&] { return !controller.Picture().NeedsUpdate(); }, 5.0);
  };
  ASSERT_TRUE(settled());
  CDoubleRect b;
  m_box->GetBoundsOnStage(b, nullptr, 0, false);
  b /= 20.0;
  // Inside the panel's default shadow (5 pixels down and right at 45
  // degrees), just past the box's bottom-right corner.
  const int x = int(std::lround(b.right)) + 1, y = int(std::lround(b.bottom)) + 1;
  auto at = [&] {
    const CStagePicture& p = controller.Picture();
    return p.Pixels()[size_t(y) * size_t(p.Width()) + size_t(x)] & 0xFFFFFFu;
  };
  const uint32_t plain = at();
  EXPECT_EQ(plain, 0xFFFFFFu) << std::hex << plain;

  wxCommandEvent pick(wxEVT_MENU, WxIdFromCommand(CFilterListPage::kFirstKind + int(kFilterDropShadow)));
  pick.SetEventObject(page);
  page->GetEventHandler()->ProcessEvent(pick);
  ASSERT_TRUE(PumpUntil([&] { return FilterCount() == 1; }, 3));
  ASSERT_TRUE(settled());
  const uint32_t shaded = at();
  EXPECT_LT(shaded & 0xFF, 160u) << std::hex << shaded;
  Screenshot(stage, "stage-drop-shadow");

  // Deleted through the panel, the shadow leaves the stage.
  page->GetGrid()->SelectProperty(page->FindRow(0, 0), true);
  Pump(0.2);
  wxCommandEvent remove(wxEVT_BUTTON, CFilterListPage::kDelete);
  page->FindWindow(CFilterListPage::kDelete)->GetEventHandler()->ProcessEvent(remove);
  ASSERT_TRUE(PumpUntil([&] { return FilterCount() == 0; }, 3));
  ASSERT_TRUE(settled());
  EXPECT_EQ(at(), 0xFFFFFFu) << std::hex << at();
}

// While the frame is previewed the panel shows the filters at that frame:
// at a key with the key's sign, its values in the key-frame colour, and a
// filter inserted there lands in the key; between two keys with the other
// sign, the grid and buttons off and nothing taken.
TEST_F(FiltersScenario, TheKeyAtThePreviewedFrameTakesTheFiltersAndAFrameBetweenKeysNone) {
  CFilterListPage* page = ShowFiltersPage();
  ASSERT_NE(page, nullptr);
  test_support::KeyColourOption keyColourOption;
  {
    DocUpdateScope scope(m_doc);
    m_scene->SetCurrentFrame(5, false);
  }
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kInsertKeyframe));
  auto* key = dynamic_cast<CEffectBase*>(m_box->GetEffectEditedAtCurrentFrame());
  ASSERT_NE(key, nullptr) << "the new key's effect";
  wxWindow* atKey = page->GetKeySigns().AtKey();
  wxWindow* betweenKeys = page->GetKeySigns().BetweenKeys();
  ASSERT_TRUE(PumpUntil([&] { return atKey->IsShown(); }, 3));
  EXPECT_FALSE(betweenKeys->IsShown());

  const size_t before = Undos();
  wxCommandEvent pick(wxEVT_MENU, WxIdFromCommand(CFilterListPage::kFirstKind + int(kFilterBlur)));
  pick.SetEventObject(page);
  page->GetEventHandler()->ProcessEvent(pick);
  ASSERT_TRUE(PumpUntil([&] { return page->FindRow(0, 7077) != nullptr; }, 3));
  EXPECT_EQ(Undos(), before + 1);
  EXPECT_EQ(FilterCount(), 0) << "the box's own filters stay";
  ASSERT_NE(key->EndKey().filters.GetPointer(), nullptr);
  EXPECT_EQ(key->EndKey().filters.GetPointer()->GetCount(), 1) << "the blur lands in the key";
  EXPECT_EQ(page->FindRow(0, 7077)->GetCell(1).GetFgCol(), keyColourOption.colour) << "the key's values";
  Pump(0.2);
  Screenshot(m_frame, "filters-at-key");

  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kStepBack));
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kStepBack));
  ASSERT_TRUE(PumpUntil([&] { return betweenKeys->IsShown(); }, 3)) << "stepping refreshes the panel";
  EXPECT_FALSE(atKey->IsShown());
  EXPECT_NE(page->FindRow(0, 7077), nullptr) << "the frame's filters are shown";
  EXPECT_FALSE(page->GetGrid()->IsEnabled());
  EXPECT_FALSE(page->FindWindow(CFilterListPage::kInsert)->IsEnabled());
  const size_t steps = Undos();
  page->GetEventHandler()->ProcessEvent(pick);
  Pump(0.2);
  EXPECT_EQ(Undos(), steps) << "nothing is inserted between keys";
  EXPECT_EQ(key->EndKey().filters.GetPointer()->GetCount(), 1);
  Screenshot(m_frame, "filters-between-keys");

  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kPreviewFrameFirst));
  ASSERT_TRUE(PumpUntil([&] { return !betweenKeys->IsShown() && page->GetGrid()->IsEnabled(); }, 3));
  EXPECT_FALSE(atKey->IsShown());
  EXPECT_EQ(page->FindRow(0, 7077), nullptr) << "the box as placed has no filters";
}

// A gradient's stops and a convolution's matrix, selected in the grid,
// are edited under it on the gradient bar and in the matrix's fields:
// each finished edit one undo entry, the grid's row following; another
// row selected puts the editor away.
TEST_F(FiltersScenario, StopsAndMatrixAreEditedUnderTheGrid) {
  CFilterListPage* page = ShowFiltersPage();
  ASSERT_NE(page, nullptr);
  wxPropertyGrid* grid = page->GetGrid();
  ASSERT_TRUE(InsertKind(page, kFilterGradientGlow));
  ASSERT_TRUE(InsertKind(page, kFilterConvolution));
  constexpr int kGradientId = 7413, kMatrixId = 7514;
  auto stops = [&] { return GetFilterProperty(*Filters()->GetAt(0), kGradientId); };
  auto matrix = [&] { return GetFilterProperty(*Filters()->GetAt(1), kMatrixId); };
  auto rowShows = [&](int index, int id, const SFilterValue& v) {
    wxPGProperty* row = page->FindRow(index, id);
    return row && row->GetValueAsString() == filter_rows::RowText(v);
  };

  // The stops: the bar shows them; a click on the ramp adds one, Delete
  // takes it away again.
  ASSERT_TRUE(PumpUntil([&] { return page->FindRow(0, kGradientId) != nullptr; }, 3));
  ClickRow(grid, page->FindRow(0, kGradientId));
  auto* stopsEditor = dynamic_cast<CFilterGradientEditor*>(page->GetValueEditor());
  ASSERT_NE(stopsEditor, nullptr) << "the stops' editor under the grid";
  ASSERT_TRUE(PumpUntil([&] { return stopsEditor->IsShownOnScreen(); }, 3));
  EXPECT_EQ(stopsEditor->GetValue(), stops());
  CGradientBar* bar = stopsEditor->GetBar();
  const size_t count = stops().colours.size();
  size_t undos = Undos();
  const wxRect r = bar->GetScreenRect();
  ClickAt(wxPoint(r.x + bar->GetModel().XFromRatio(100), r.y + 5));
  ASSERT_TRUE(PumpUntil([&] { return stops().colours.size() == count + 1; }, 3));
  EXPECT_EQ(Undos(), undos + 1);
  EXPECT_TRUE(PumpUntil([&] { return rowShows(0, kGradientId, stops()); }, 3)) << "the grid's row follows";
  EXPECT_EQ(page->GetValueEditor(), stopsEditor) << "the editor outlives the refresh";
  Screenshot(m_frame, "filters-stops");
  m_sim.Char(WXK_DELETE);
  ASSERT_TRUE(PumpUntil([&] { return stops().colours.size() == count; }, 3));
  EXPECT_EQ(Undos(), undos + 2);

  // The matrix: three columns, then an entry typed.
  ClickRow(grid, page->FindRow(1, kMatrixId));
  auto* matrixEditor = dynamic_cast<CFilterMatrixEditor*>(page->GetValueEditor());
  ASSERT_NE(matrixEditor, nullptr) << "the matrix's editor under the grid";
  ASSERT_TRUE(PumpUntil([&] { return matrixEditor->IsShownOnScreen(); }, 3));
  const SFilterValue was = matrix();
  undos = Undos();
  auto typeInto = [&](wxWindow* field, const char* text) {
    const wxRect f = field->GetScreenRect();
    ClickAt(wxPoint(f.x + std::min(12, f.width / 4), f.y + f.height / 2));
    m_sim.Char('A', wxMOD_CONTROL);
    m_sim.Text(text);
    m_sim.Char(WXK_RETURN);
    Pump(0.3);
  };
  typeInto(matrixEditor->GetCountField(false), "3");
  ASSERT_TRUE(PumpUntil([&] { return matrix().columns == 3; }, 3)) << matrix().columns;
  EXPECT_EQ(Undos(), undos + 1);
  EXPECT_EQ(matrix().numbers[0], was.numbers[0]) << "the first entry stays";
  ASSERT_TRUE(PumpUntil([&] { return matrixEditor->GetCell(1, 0) != nullptr; }, 3));
  typeInto(matrixEditor->GetCell(1, 0), "2.5");
  ASSERT_TRUE(PumpUntil([&] { return matrix().numbers[1] == 2.5; }, 3)) << matrix().numbers[1];
  EXPECT_EQ(Undos(), undos + 2);
  EXPECT_TRUE(PumpUntil([&] { return rowShows(1, kMatrixId, matrix()); }, 3)) << "the grid's row follows";
  Screenshot(m_frame, "filters-matrix");

  // Undone, the matrix editor shows the entry as it was.
  // (The undo list restores the movie's objects anew: the box is read
  // from the selection again.)
  m_doc->OnEditUndo();
  ASSERT_TRUE(PumpUntil([&] { return page->GetValueEditor() != nullptr; }, 3)) << "the matrix's row stays selected";
  m_box = dynamic_cast<CGraphicObj*>(filter_panel::CurrentObject(m_doc));
  ASSERT_NE(m_box, nullptr);
  matrixEditor = dynamic_cast<CFilterMatrixEditor*>(page->GetValueEditor());
  ASSERT_NE(matrixEditor, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return matrixEditor->GetCell(1, 0)->GetValue() == "0"; }, 3))
      << matrixEditor->GetCell(1, 0)->GetValue();
  EXPECT_EQ(matrix().columns, 3);
  EXPECT_EQ(matrix().numbers[1], 0);

  // A number row selected: no editor under the grid.
  int numberId = 0;
  for (int k = 0; k < GetFilterPropertyCount(*Filters()->GetAt(1)) && !numberId; ++k) {
    const int id = GetFilterPropertyId(*Filters()->GetAt(1), k);
    if (GetFilterProperty(*Filters()->GetAt(1), id).type == EFilterValueType::kFloat) numberId = id;
  }
  ASSERT_NE(numberId, 0);
  ClickRow(grid, page->FindRow(1, numberId));
  EXPECT_TRUE(PumpUntil([&] { return page->GetValueEditor() == nullptr; }, 3));
}

// A gradient's row double clicked opens the popup bar under its cell: a
// click on the ramp adds a stop (its colour menu cancelled keeps the
// ramp's colour), a click outside the popup closes it and the filter takes
// the stops as one undo entry; Escape closes it and changes nothing.
TEST_F(FiltersScenario, AGradientRowOpensItsPopupBar) {
  CFilterListPage* page = ShowFiltersPage();
  ASSERT_NE(page, nullptr);
  wxPropertyGrid* grid = page->GetGrid();
  ASSERT_TRUE(InsertKind(page, kFilterGradientGlow));
  constexpr int kGradientId = 7413;
  auto stops = [&] { return GetFilterProperty(*Filters()->GetAt(0), kGradientId); };
  ASSERT_TRUE(PumpUntil([&] { return page->FindRow(0, kGradientId) != nullptr; }, 3));
  const size_t count = stops().colours.size();
  const size_t undos = Undos();
  bool escape = false;
  CGradientDlg* seen = nullptr;
  wxRect cell;
  SetModalHookForTesting([&](wxDialog& d) {
    // The bar's colour menu: cancelled.
    if (dynamic_cast<CColorMenuDlg*>(&d)) return int(wxID_CANCEL);
    auto* popup = dynamic_cast<CGradientDlg*>(&d);
    if (!popup) return int(wxID_CANCEL);
    seen = popup;
    popup->SetReturnCode(0);
    popup->Show();
    if (!PumpUntil([&] { return popup->IsShownOnScreen(); }, 3)) return int(wxID_CANCEL);
    if (escape) {
      m_sim.Char(WXK_ESCAPE);
    } else {
      CGradientBar* bar = popup->GetBar();
      const wxRect r = bar->GetScreenRect();
      ClickAt(wxPoint(r.x + bar->GetModel().XFromRatio(100), r.y + 5));
      PumpUntil([&] { return bar->GetModel().GetStops().size() == count + 1; }, 3);
      Screenshot(popup, "filters-gradient-popup");
      // Outside the popup the popup takes the mouse, so the click comes to it.
      const wxRect p = popup->GetScreenRect();
      m_sim.MouseMove(wxPoint(p.GetLeft() + 10, p.GetBottom() + 40));
      PumpUntil([&] { return popup->HasCapture(); }, 3);
      m_sim.MouseClick();
    }
    PumpUntil([&] { return !popup->IsShown(); }, 3);
    return popup->GetReturnCode();
  });
  auto openByDoubleClick = [&] {
    wxPGProperty* row = page->FindRow(0, kGradientId);
    grid->EnsureVisible(row);
    Pump(0.1);
    const wxRect r = grid->GetPropertyRect(row, row);
    cell = wxRect(grid->GetPanel()->ClientToScreen(
                      grid->CalcScrolledPosition(wxPoint(r.x + grid->GetSplitterPosition(), r.y))),
                  wxSize(r.width - grid->GetSplitterPosition(), r.height));
    m_sim.MouseMove(wxPoint(cell.x - 12, cell.y + cell.height / 2));
    Pump(0.05);
    m_sim.MouseDblClick();
  };
  openByDoubleClick();
  ASSERT_TRUE(PumpUntil([&] { return stops().colours.size() == count + 1; }, 5)) << "the popup's stops taken";
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(Undos(), undos + 1);
  seen = nullptr;
  escape = true;
  openByDoubleClick();
  EXPECT_TRUE(PumpUntil([&] { return seen != nullptr; }, 5)) << "opened again";
  Pump(0.3);
  EXPECT_EQ(stops().colours.size(), count + 1) << "Escape changes nothing";
  EXPECT_EQ(Undos(), undos + 1);
  SetModalHookForTesting(nullptr);
}

TEST_F(FiltersScenario, AFilterOpenedOrClosedInTheGridStaysSoAfterAnEdit) {
  CFilterListPage* page = ShowFiltersPage();
  ASSERT_NE(page, nullptr);
  wxPropertyGrid* grid = page->GetGrid();
  ASSERT_TRUE(InsertKind(page, kFilterBlur));
  ASSERT_TRUE(InsertKind(page, kFilterGlow));
  ASSERT_TRUE(PumpUntil([&] { return page->FindRow(1, 0) != nullptr; }, 3));
  // The user closes the glow and opens the blur by their expand boxes.
  auto toggle = [&](int index) {
    wxPGProperty* row = page->FindRow(index, 0);
    grid->EnsureVisible(row);
    Pump(0.1);
    const wxRect r = grid->GetPropertyRect(row, row);
    const wxPoint at = grid->CalcScrolledPosition(wxPoint(grid->GetMarginWidth() / 2 + 1, r.y + r.height / 2));
    ClickAt(grid->GetPanel()->ClientToScreen(at));
  };
  auto expanded = [&](int index) {
    wxPGProperty* row = page->FindRow(index, 0);
    return row && row->IsExpanded();
  };
  if (!expanded(1)) toggle(1);  // brought to the state the user then changes
  toggle(1);
  ASSERT_TRUE(PumpUntil([&] { return !expanded(1); }, 3)) << "the click closes the glow's rows";
  if (expanded(0)) toggle(0);
  toggle(0);
  ASSERT_TRUE(PumpUntil([&] { return expanded(0); }, 3)) << "the click opens the blur's rows";
  EXPECT_TRUE(Filters()->GetAt(0)->IsExpanded());
  EXPECT_FALSE(Filters()->GetAt(1)->IsExpanded());

  // An edit of the glow rebuilds the grid: each filter shows as it was left.
  const size_t undos = Undos();
  SFilterValue blurX = GetFilterProperty(*Filters()->GetAt(1), 7077);
  blurX.number += 2;
  ASSERT_TRUE(filter_panel::SetProperty(m_doc, m_box, 1, 7077, blurX));
  ASSERT_EQ(Undos(), undos + 1);
  Pump(0.3);
  EXPECT_TRUE(expanded(0)) << "the blur the user opened stays open";
  EXPECT_FALSE(expanded(1)) << "the glow the user closed stays closed";
  Screenshot(m_frame, "filters-expanded");

  // The flags are kept with the movie's filters through an undo.
  m_doc->OnEditUndo();
  m_box = dynamic_cast<CGraphicObj*>(filter_panel::CurrentObject(m_doc));
  ASSERT_NE(m_box, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return page->FindRow(1, 0) != nullptr; }, 3));
  EXPECT_TRUE(expanded(0));
  EXPECT_FALSE(expanded(1));
}

// A colour row shows a square of its colour; its button drops down the
// colour popup, whose colour (with its opacity) becomes the filter's in
// one undo entry.
TEST_F(FiltersScenario, AColourRowsButtonDropsDownTheColourPopup) {
  CFilterListPage* page = ShowFiltersPage();
  ASSERT_NE(page, nullptr);
  wxPropertyGrid* grid = page->GetGrid();
  ASSERT_TRUE(InsertKind(page, kFilterGlow));
  ASSERT_TRUE(PumpUntil([&] { return page->FindRow(0, 7719) != nullptr; }, 3));
  wxPGProperty* row = page->FindRow(0, 7719);
  EXPECT_TRUE(filter_rows::IsColourRow(row));
  ClickRow(grid, row);
  ASSERT_TRUE(PumpUntil([&] { return grid->GetSelection() == page->FindRow(0, 7719); }, 3));
  ASSERT_TRUE(PumpUntil([&] { return grid->GetEditorControlSecondary() != nullptr; }, 3)) << "the row's button";
  const size_t undos = Undos();
  bool popped = false;
  SetModalHookForTesting([&](wxDialog& d) {
    auto* popup = dynamic_cast<CColorMenuDlg*>(&d);
    if (!popup) return int(wxID_CANCEL);
    popped = true;
    popup->SetColor(CColor(0x22, 0xCC, 0x44, 0x80));
    popup->TakeSwatchClick();
    return 0;
  });
  wxWindow* button = grid->GetEditorControlSecondary();
  const wxPoint at = button->ClientToScreen(wxPoint(button->GetSize().x / 2, button->GetSize().y / 2));
  ClickAt(at);
  PumpUntil([&] { return popped; }, 3);
  SetModalHookForTesting(nullptr);
  ASSERT_TRUE(popped) << "the colour popup";
  ASSERT_TRUE(PumpUntil([&] { return Undos() == undos + 1; }, 3));
  EXPECT_EQ(GetFilterProperty(*Filters()->GetAt(0), 7719).colour, 0x8022CC44u);
  ASSERT_TRUE(PumpUntil([&] { return page->FindRow(0, 7719) != nullptr; }, 3));
  EXPECT_EQ(page->FindRow(0, 7719)->GetValueAsString(), "8022CC44");
  Pump(0.1);
  Screenshot(m_frame, "filters-colour-row");
}

// A filter's row shows "[Unsaved]" for a filter of no preset file, and its
// button drops down the filter menu: a kind chosen there replaces the
// filter in its place, one undo entry.
TEST_F(FiltersScenario, AFilterRowsDropDownReplacesTheFilterInItsPlace) {
  CFilterListPage* page = ShowFiltersPage();
  ASSERT_NE(page, nullptr);
  wxPropertyGrid* grid = page->GetGrid();
  ASSERT_TRUE(InsertKind(page, kFilterBlur));
  ASSERT_TRUE(InsertKind(page, kFilterGlow));
  ASSERT_TRUE(PumpUntil([&] { return page->FindRow(1, 0) != nullptr; }, 3));
  EXPECT_EQ(page->FindRow(0, 0)->GetValueAsString(), "[Unsaved]");
  ClickRow(grid, page->FindRow(0, 0));
  ASSERT_TRUE(PumpUntil([&] { return grid->GetSelection() == page->FindRow(0, 0); }, 3));
  ASSERT_TRUE(PumpUntil([&] { return grid->GetEditorControlSecondary() != nullptr; }, 3)) << "the row's button";
  const size_t undos = Undos();
  // When the menu is up the user picks Drop Shadow in it.
  bool opened = false;
  auto onOpen = [&](wxMenuEvent& e) {
    e.Skip();
    if (opened) return;
    opened = true;
    page->CallAfter([&] {
      wxCommandEvent pick(wxEVT_MENU, WxIdFromCommand(CFilterListPage::kFirstKind + int(kFilterDropShadow)));
      pick.SetEventObject(page);
      page->GetEventHandler()->ProcessEvent(pick);
      m_sim.Char(WXK_ESCAPE);
    });
  };
  page->Bind(wxEVT_MENU_OPEN, onOpen);
  wxWindow* button = grid->GetEditorControlSecondary();
  ClickAt(button->ClientToScreen(wxPoint(button->GetSize().x / 2, button->GetSize().y / 2)));
  const bool replaced = PumpUntil([&] { return Undos() == undos + 1; }, 5);
  page->Unbind(wxEVT_MENU_OPEN, onOpen);
  ASSERT_TRUE(opened) << "the filter menu dropped down";
  ASSERT_TRUE(replaced);
  ASSERT_EQ(FilterCount(), 2) << "replaced, not inserted";
  EXPECT_EQ(Filters()->GetAt(0)->GetKind(), kFilterDropShadow);
  EXPECT_EQ(Filters()->GetAt(1)->GetKind(), kFilterGlow);
  ASSERT_TRUE(PumpUntil([&] { return page->FindRow(0, 0) && page->FindRow(0, 0)->GetLabel() == "Drop Shadow"; }, 3));
  EXPECT_EQ(page->GetSelectedFilterIndex(), 0);
  Pump(0.1);
  Screenshot(m_frame, "filters-row-replaced");
}

// A matrix's cells are rows of their own under its row: a colour matrix
// weight typed into its cell, and a convolution matrix grown by its
// "Columns" cell (the new cells 0) and one of its cells typed, each one
// undo entry, the cell staying selected and its matrix open.
TEST_F(FiltersScenario, MatrixCellsAreRowsUnderTheirMatrix) {
  CFilterListPage* page = ShowFiltersPage();
  ASSERT_NE(page, nullptr);
  wxPropertyGrid* grid = page->GetGrid();
  ASSERT_TRUE(InsertKind(page, kFilterColorMatrix));
  ASSERT_TRUE(InsertKind(page, kFilterConvolution));
  auto typeInto = [&](const wxString& name, const char* text) {
    wxPGProperty* cell = grid->GetPropertyByName(name);
    if (!cell) return false;
    for (wxPGProperty* p = cell->GetParent(); p && !p->IsRoot(); p = p->GetParent()) grid->Expand(p);
    grid->EnsureVisible(cell);
    grid->SelectProperty(cell, true);
    Pump(0.2);
    m_sim.Char('A', wxMOD_CONTROL);
    m_sim.Text(text);
    m_sim.Char(WXK_RETURN);
    return true;
  };
  ASSERT_TRUE(PumpUntil([&] { return grid->GetPropertyByName("f0.7418.c3") != nullptr; }, 3));
  EXPECT_EQ(grid->GetPropertyByName("f0.7418.c3")->GetLabel(), "wa (A weight)");
  size_t undos = Undos();
  ASSERT_TRUE(typeInto("f0.7418.c3", "0.25"));
  ASSERT_TRUE(PumpUntil([&] { return Undos() == undos + 1; }, 5)) << "the weight reached the filter";
  const std::vector<double> green = GetFilterProperty(*Filters()->GetAt(0), 7418).numbers;
  ASSERT_EQ(green.size(), 5u);
  EXPECT_DOUBLE_EQ(green[3], 0.25);
  ASSERT_TRUE(PumpUntil([&] { return grid->GetSelection() && grid->GetSelection()->GetName() == "f0.7418.c3"; }, 3))
      << "the cell stays selected";
  EXPECT_EQ(page->GetSelectedFilterIndex(), 0) << "a cell's filter is the selected one";

  const SFilterValue before = GetFilterProperty(*Filters()->GetAt(1), 7514);
  ASSERT_TRUE(PumpUntil([&] { return grid->GetPropertyByName("f1.7514.cols") != nullptr; }, 3));
  undos = Undos();
  ASSERT_TRUE(typeInto("f1.7514.cols", wxString::Format("%d", before.columns + 1).utf8_str()));
  ASSERT_TRUE(PumpUntil([&] { return Undos() == undos + 1; }, 5));
  const SFilterValue grown = GetFilterProperty(*Filters()->GetAt(1), 7514);
  EXPECT_EQ(grown.columns, before.columns + 1);
  EXPECT_EQ(grown.rows, before.rows);
  for (int r = 0; r < grown.rows; ++r) {
    EXPECT_EQ(grown.numbers[size_t(r * grown.columns + before.columns)], 0) << "a new cell";
    for (int c = 0; c < before.columns; ++c)
      EXPECT_EQ(grown.numbers[size_t(r * grown.columns + c)], before.numbers[size_t(r * before.columns + c)]);
  }
  const wxString last = wxString::Format("f1.7514.r%d.c%d", grown.rows - 1, grown.columns - 1);
  ASSERT_TRUE(PumpUntil([&] { return grid->GetPropertyByName(last) != nullptr; }, 3)) << "the new column's cells";
  EXPECT_EQ(grid->GetPropertyByName(last)->GetLabel(), wxString::Format("Column %d", grown.columns));
  undos = Undos();
  ASSERT_TRUE(typeInto(last, "-2"));
  ASSERT_TRUE(PumpUntil([&] { return Undos() == undos + 1; }, 5));
  EXPECT_EQ(GetFilterProperty(*Filters()->GetAt(1), 7514).numbers.back(), -2);
  // A count that does not fit leaves the matrix as it was.
  undos = Undos();
  ASSERT_TRUE(typeInto("f1.7514.rows", "0"));
  Pump(0.5);
  EXPECT_EQ(Undos(), undos);
  EXPECT_EQ(GetFilterProperty(*Filters()->GetAt(1), 7514).rows, grown.rows);
  Screenshot(m_frame, "filters-matrix-cells");
}

}  // namespace
}  // namespace app_test
