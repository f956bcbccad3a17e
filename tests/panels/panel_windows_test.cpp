// The movie panels in Kovrin's own main frame (under Xvfb): they follow the
// selection and the current frame through the frame's refresh walk, once
// per update scope and never per object, and their controls edit through
// the document (one undo entry each).
#include <gtest/gtest.h>

#include <wx/listctrl.h>

#include <functional>
#include <map>

#include "support/find_panel.h"
#include "model/sprite_obj.h"
#include "shell/framework/command_ids.h"
#include "actions/events/add_script_menus.h"
#include "base/values/matrix3.h"
#include "properties/library/font_style_dialog.h"
#include "script/frontend/script_edit_settings.h"
#include "controls/color_menu.h"
#include "controls/dropdown_picker.h"
#include "controls/library_picker.h"
#include "controls/menu_utils.h"
#include "shell/framework/flat.h"
#include "shell/framework/flat_controls.h"
#include "text/font_style.h"
#include "text/lib_font_obj.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/settings.h>
#include <wx/frame.h>
#include <wx/tglbtn.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/propgrid/propgrid.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/vlbox.h>

#include "model/button_obj.h"
#include "stage/stage_commands.h"
#include "stage/stage_window.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "media/external_obj.h"
#include "media/audio_obj.h"
#include "media/media_character.h"
#include "media/media_content_obj.h"
#include "media/media_obj.h"
#include "media/media_open.h"
#include <lame/lame.h>
#include <cmath>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/mstream.h>
#include <cstdlib>
#include "support/artifacts.h"
#include "model/cached_options.h"
#include "controls/color_menu.h"
#include "properties/library/gradient_dialog.h"
#include "properties/library/stroke_style_dialog.h"
#include "geometry/gradient_obj.h"
#include "styles/gradient.h"
#include "controls/color_picker.h"
#include "styles/solid_color.h"
#include "properties/pages/editing_prefs_page.h"
#include "properties/text/character_options.h"
#include "controls/prop_item.h"
#include "properties/text/font_combo.h"
#include "properties/text/text_entry_popup.h"
#include "properties/text/font_sample_tip.h"
#include "properties/text/font_type.h"
#include "properties/text/text_flow_button.h"
#include "text/text_obj.h"
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include "model/content_obj.h"
#include "styles/stroke_style.h"
#include "styles/ui/fill_transform_dialog.h"
#include "styles/ui/line_style_controls.h"
#include <wx/spinbutt.h>
#include "shell/framework/command_ids.h"
#include "shell/framework/context_menu.h"
#include "shell/framework/wx_convert.h"

#include "document/doc_command_table.h"
#include "document/content_list.h"
#include "document/doc_update_scope.h"
#include "panel_fixtures.h"
#include "support/artifacts.h"
#include <wx/imagpng.h>
#include <wx/mstream.h>
#include <cstdlib>
#include <wx/dcmemory.h>
#include "panels/content/content_drag.h"
#include "panels/content/content_panel.h"
#include "components/authoring_options.h"
#include "components/ui/author_component_panel.h"
#include "components/ui/object_attributes.h"
#include "components/ui/object_attributes_dialog.h"
#include "panels/timeline/timeline_ctrl.h"
#include "panels/timeline/timeline_edit.h"
#include "panels/timeline/timeline_panel.h"
#include "panels/outline/outline_panel.h"
#include "panels/trees/tree_ctrl.h"
#include "panels/trees/tree_menus.h"
#include "properties/shape/shape_page.h"
#include "properties/pages/video_advanced_dialog.h"
#include "media/video_obj.h"
#include "document/movie_export.h"
#include "model/media_cache.h"
#include "properties/pages/media_page.h"
#include "support/video_files.h"
#include "properties/shape/transform_page.h"
#include "properties/undo_history.h"
#include "dialogs/content_dialogs.h"
#include "dialogs/library_dialogs.h"
#include "media/ui/insert_video_dialog.h"
#include "shell/dorvo_frame.h"
#include "shell/library_source.h"
#include "properties/images/image_properties_dialog.h"
#include "properties/shape/object_properties_editor.h"
#include "support/made_images.h"
#include "geometry/image_obj.h"
#include "styles/ui/gradient_bar.h"
#include "styles/ui/gradient_point_dialog.h"
#include "styles/ui/gradient_popup.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/wx_services.h"
#include "shell/movie_documents.h"
#include "support/movie_frame_test.h"
#include "support/rect_shape.h"
#include "support/wx_loop.h"
#include "support/wx_screenshot.h"

namespace {

using panels_test::AddEffect;
using panels_test::AddShape;
using test_support::Pump;

// A gradient bar on a frame of its own, and the mouse as the bar receives
// it: over its markers, which hang from its bottom, `dy` pixels lower.
struct BarOnAFrame {
  explicit BarOnAFrame(int height = 120)
      : host(new wxFrame(nullptr, wxID_ANY, "Gradient", wxPoint(0, 0), wxSize(300, height))),
        bar(new CGradientBar(host, wxID_ANY, wxPoint(10, 10), wxSize(264, 34))) {
    host->Show();
    Pump(0.1);
  }
  ~BarOnAFrame() {
    host->Destroy();
    Pump(0.1);
  }
  void Mouse(wxEventType type, int x, int dy = 0, bool down = false) {
    wxMouseEvent e(type);
    e.SetEventObject(bar);
    e.m_x = x;
    e.m_y = bar->GetClientSize().y - 3 + dy;
    e.m_leftDown = down;
    bar->GetEventHandler()->ProcessEvent(e);
  }
  wxFrame* host;
  CGradientBar* bar;
};
using test_support::Screenshot;

// Paints the tree's rows in view as its window does (a paint under the
// test display comes when it likes); with a name, the picture goes to the
// artifacts.
// A picture to the artifacts as a PNG file (named after the test without
// a name).
void SaveArtifactImage(const wxImage& image, const char* name = nullptr) {
  if (!std::getenv("KOVRIN_TEST_ARTIFACTS")) return;
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  wxMemoryOutputStream png;
  if (!image.SaveFile(png, wxBITMAP_TYPE_PNG)) return;
  std::vector<unsigned char> bytes(png.GetSize());
  png.CopyTo(bytes.data(), bytes.size());
  kovrin::test::WriteArtifact(".png", bytes, name ? std::string("PanelWindows.") + name : std::string());
}

wxBitmap PaintTree(CXTree* tree, const char* name = nullptr) {
  wxBitmap bitmap(tree->GetClientSize());
  {
    wxMemoryDC dc(bitmap);
    tree->PaintRows(dc);
  }
  if (name) SaveArtifactImage(bitmap.ConvertToImage(), name);
  return bitmap;
}

std::string ToStd(const CString& s) { return s.ToUtf8(); }

// The content tree scrolled to a library item's row, and the row's label
// rectangle; null when the item has no row.
CXTree* ShowContentRow(CContentPage* content, const CDorvoObj* item, wxRect& r) {
  CXTree* tree = content->GetTree();
  const int row = content->FindItem(item);
  if (row < 0) return nullptr;
  tree->EnsureVisible(row);
  return tree->GetRowRect(row, r, true) ? tree : nullptr;
}

// A right click on a library item's row of the content tree (its menu
// comes, as the user sees it).
void ContentMenuOn(CContentPage* content, const CDorvoObj* item) {
  wxRect r;
  CXTree* tree = ShowContentRow(content, item, r);
  ASSERT_NE(tree, nullptr);
  wxContextMenuEvent e(wxEVT_CONTEXT_MENU, tree->GetId(), tree->ClientToScreen(r.GetPosition() + wxPoint(2, 2)));
  e.SetEventObject(tree);
  tree->GetEventHandler()->ProcessEvent(e);
}

// A double click on a library item's label in the content tree.
void ContentDoubleClick(CContentPage* content, const CDorvoObj* item) {
  wxRect r;
  CXTree* tree = ShowContentRow(content, item, r);
  ASSERT_NE(tree, nullptr);
  wxMouseEvent e(wxEVT_LEFT_DCLICK);
  e.SetPosition(r.GetPosition() + wxPoint(3, r.height / 2));
  e.SetEventObject(tree);
  tree->GetEventHandler()->ProcessEvent(e);
}

using test_support::FindPanel;

class PanelWindows : public test_support::MovieFrameTest {
 protected:
  void SetUp() override {
    OpenFrame("panels-test");
    Pump(0.2);
  }
  void TearDown() override { CloseFrame(); }
  // An edit of the document as a command makes it: inside one scope.
  template <class F>
  void Edit(F&& f) {
    DocUpdateScope scope(m_doc);
    f();
  }
  // Two shapes named "a" (red) and "b" (green) on the scene; the outline
  // that shows them.
  COutlinePage* OutlineWithShapesAB(CGraphicObj*& a, CGraphicObj*& b) {
    Edit([&] {
      a = AddShape(*m_scene, CColor(255, 0, 0), 20, u"a");
      b = AddShape(*m_scene, CColor(0, 255, 0), 20, u"b");
    });
    return FindPanel<COutlinePage>();
  }
  // A movie clip "Star" in the library (one small shape in it).
  CSpriteObj* AddLibraryStar() {
    CSpriteObj* star = nullptr;
    Edit([&] {
      CContentList* library = m_doc->GetDocObj()->EnsureLibrary();
      star = new CSpriteObj(library, true);
      library->AddChildTail(star);
      star->SetName(CString(u"Star"));
      AddShape(*star, CColor(9, 9, 9), 0, u"point");
    });
    return star;
  }

  ScopedServices<ScriptedServices> m_services;
};

TEST_F(PanelWindows, SelectingAThousandObjectsRefreshesEachPanelOnce) {
  Edit([&] {
    for (int i = 0; i < 1000; ++i) AddShape(*m_scene, CColor(255, 0, 0), 20, nullptr);
  });
  auto* timeline = FindPanel<CTimelinePage>();
  auto* outline = FindPanel<COutlinePage>();
  auto* object = FindPanel<CObjectPage>();
  ASSERT_NE(timeline, nullptr);
  ASSERT_NE(outline, nullptr);
  ASSERT_NE(object, nullptr);
  const int walks = CMoviePanel::GetRefreshWalkCount();
  const int timelineRefreshes = timeline->GetRefreshCount();
  const int objectRefreshes = object->GetRefreshCount();
  Edit([&] { m_scene->SelectAllChildren(true); });
  EXPECT_EQ(CMoviePanel::GetRefreshWalkCount(), walks + 1);
  EXPECT_EQ(timeline->GetRefreshCount(), timelineRefreshes + 1);
  EXPECT_EQ(object->GetRefreshCount(), objectRefreshes + 1);
  // And they show the new selection.
  EXPECT_EQ(object->GetValues().shapeCount, 1000);
  EXPECT_TRUE(object->GetValues().fillColor.Is(CColor(255, 0, 0)));
  EXPECT_EQ(timeline->GetTimelineCtrl()->GetModel().GetChildCount(), 1000);
  EXPECT_TRUE(timeline->GetTimelineCtrl()->GetModel().GetRows()[1].selected);
  EXPECT_EQ(outline->GetModel().GetItems().size(), 1001u);
  Screenshot(m_frame, "thousand");
  // The tree measures only the rows it draws, and moving the frame cursor
  // (nothing the outline shows changes) measures nothing again.
  CXTree* tree = outline->GetTree();
  ASSERT_EQ(tree->GetCount(), 1001);
  PaintTree(tree);
  const long long measured = tree->GetMeasureCount();
  EXPECT_GT(measured, 0);
  EXPECT_LE(measured, tree->GetClientSize().y / tree->GetLineHeight() + 2) << "only the rows in view";
  Edit([&] { m_scene->SetCurrentFrame(12, false); });
  EXPECT_EQ(timeline->GetRefreshCount(), timelineRefreshes + 2);
  PaintTree(tree);
  EXPECT_EQ(tree->GetMeasureCount(), measured);
}

// The outline's rows follow the document: a selection moves the highlight
// and the caret, a rename changes one label (the only text measured
// again); an object added adds its row. Unnamed objects show in italics,
// scenes in bold.
TEST_F(PanelWindows, TheOutlineUpdatesItsItemsInPlace) {
  CGraphicObj* a = nullptr;
  CGraphicObj* b = nullptr;
  CGraphicObj* unnamed = nullptr;
  Edit([&] {
    a = AddShape(*m_scene, CColor(255, 0, 0), 20, u"a");
    b = AddShape(*m_scene, CColor(0, 255, 0), 20, u"b");
    unnamed = AddShape(*m_scene, CColor(0, 0, 255), 20, nullptr);
    m_scene->SelectChild(a);
  });
  auto* outline = FindPanel<COutlinePage>();
  ASSERT_NE(outline, nullptr);
  CXTree* tree = outline->GetTree();
  const int ia = outline->FindItem(a), ib = outline->FindItem(b);
  ASSERT_TRUE(ia >= 0 && ib >= 0);
  EXPECT_TRUE(tree->GetRows()[size_t(ia)].selected);
  EXPECT_FALSE(tree->GetRows()[size_t(ib)].selected);
  EXPECT_TRUE(tree->GetRows()[size_t(outline->FindItem(unnamed))].italic);
  EXPECT_FALSE(tree->GetRows()[size_t(ia)].italic);
  EXPECT_TRUE(tree->GetRows()[size_t(outline->FindItem(m_scene))].bold);
  struct Step {
    const char* name;
    std::function<void()> edit;
    bool selA, selB;
    const char* labelB;
    int measures;  // labels measured again by the next paint
  };
  const Step steps[] = {
      {"another selected", [&] { m_scene->SelectChild(b); }, false, true, "b", 0},
      {"renamed", [&] { b->SetName(CString(u"bee")); }, false, true, "bee", 1},
      {"nothing selected", [&] { m_scene->ClearSelection(); }, false, false, "bee", 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    PaintTree(tree);
    const long long measured = tree->GetMeasureCount();
    Edit(s.edit);
    PaintTree(tree);
    EXPECT_EQ(tree->GetMeasureCount() - measured, s.measures);
    EXPECT_EQ(outline->FindItem(a), ia) << "the same row";
    EXPECT_EQ(outline->FindItem(b), ib) << "the same row";
    EXPECT_EQ(tree->GetRows()[size_t(ia)].selected, s.selA);
    EXPECT_EQ(tree->GetRows()[size_t(ib)].selected, s.selB);
    EXPECT_EQ(ToStd(tree->GetRows()[size_t(ib)].text), s.labelB);
    if (s.selB) { EXPECT_EQ(tree->GetCaret(), ib); }
  }
  CGraphicObj* c = nullptr;
  Edit([&] { c = AddShape(*m_scene, CColor(0, 0, 255), 20, u"c"); });
  EXPECT_GE(outline->FindItem(c), 0);
  EXPECT_EQ(outline->GetModel().GetItems().size(), size_t(tree->GetCount()));
}

// The outline by mouse and keys: a click selects, Ctrl+click adds, a click
// on the selected label renames it after a pause, F2 at once, Escape
// cancels; Down moves the selection; a drag onto another row moves the
// object there. One undo entry per rename and move.
// A Shift-click in the outline selects the siblings from the anchor (the
// object clicked last without Shift) to the clicked one, in place of the
// selection; with Ctrl as well it adds them; the anchor stays put. Without
// an anchor the range starts at the first sibling.

// Select All asked with the keyboard in the outline (or the timeline)
// leaves the tree's caret on the row the user was on, while that selection
// lasts; asked from the stage or the menu the caret follows the selection
// to its last row, as after any other selection.
TEST_F(PanelWindows, SelectAllFromTheOutlineKeepsItsCaret) {
  std::vector<CGraphicObj*> shapes;
  Edit([&] {
    for (const char16_t* name : {u"s1", u"s2", u"s3", u"s4", u"s5"}) shapes.push_back(AddShape(*m_scene, CColor(9, 9, 9), 20, name));
  });
  auto* outline = FindPanel<COutlinePage>();
  ASSERT_NE(outline, nullptr);
  CXTree* tree = outline->GetTree();
  CDocObj* root = m_doc->GetDocObj();
  auto lastSelectedRow = [&] {
    int last = -1;
    for (size_t i = 0; i < tree->GetRows().size(); ++i)
      if (tree->GetRows()[i].selected) last = int(i);
    return last;
  };
  struct Case {
    const char* what;
    bool fromTree;
  } cases[] = {{"from the outline", true}, {"from the stage", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The user on the second shape's row.
    Edit([&] { m_scene->SelectChild(shapes[1]); });
    const int userRow = outline->FindItem(shapes[1]);
    ASSERT_EQ(tree->GetCaret(), userRow);
    doccmd::edit::SetSelectAllFromTreeQuery([&] { return c.fromTree; });
    ASSERT_TRUE(doccmd::IsDocumentCommandEnabled(*root, doccmd::kSelectAll));
    doccmd::RunDocumentCommand(*m_doc, doccmd::kSelectAll);
    for (CGraphicObj* s : shapes) EXPECT_TRUE(m_scene->IsChildObjectSelected(s));
    const int expected = c.fromTree ? userRow : lastSelectedRow();
    ASSERT_NE(userRow, lastSelectedRow());
    EXPECT_EQ(tree->GetCaret(), expected);
    // Later refreshes that change nothing keep it there.
    outline->RefreshPanel();
    EXPECT_EQ(tree->GetCaret(), expected);
  }
  // Another selection made elsewhere after a Select All from the outline:
  // the caret follows it again.
  doccmd::edit::SetSelectAllFromTreeQuery([] { return true; });
  Edit([&] { m_scene->SelectChild(shapes[1]); });
  doccmd::RunDocumentCommand(*m_doc, doccmd::kSelectAll);
  ASSERT_EQ(tree->GetCaret(), outline->FindItem(shapes[1]));
  Edit([&] { m_scene->SelectChild(shapes[3]); });
  EXPECT_EQ(tree->GetCaret(), outline->FindItem(shapes[3]));
  doccmd::edit::SetSelectAllFromTreeQuery(nullptr);
}
TEST_F(PanelWindows, TheOutlinesShiftClickSelectsFromTheAnchor) {
  std::vector<CDorvoObj*> shapes;
  Edit([&] {
    for (const char16_t* name : {u"s0", u"s1", u"s2", u"s3", u"s4"})
      shapes.push_back(AddShape(*m_scene, CColor(255, 0, 0), 20, name));
  });
  auto* outline = FindPanel<COutlinePage>();
  ASSERT_NE(outline, nullptr);
  CXTree* tree = outline->GetTree();
  auto click = [&](int shape, int modifiers) {
    const int row = outline->FindItem(shapes[size_t(shape)]);
    tree->EnsureVisible(row);
    wxRect r;
    ASSERT_TRUE(tree->GetRowRect(row, r, true));
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
      wxMouseEvent e(type);
      e.SetPosition(r.GetPosition() + wxPoint(4, r.height / 2));
      e.SetEventObject(tree);
      e.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
      e.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
      e.m_leftDown = type == wxEVT_LEFT_DOWN;
      tree->GetEventHandler()->ProcessEvent(e);
    }
  };
  auto selected = [&] {
    std::string out;
    for (size_t i = 0; i < shapes.size(); ++i)
      if (m_scene->IsChildObjectSelected(shapes[i])) out += char('0' + i);
    return out;
  };
  struct Step {
    int shape;
    int modifiers;
    const char* selected;
  } const steps[] = {
      {3, wxMOD_SHIFT, "0123"},  // no anchor yet: from the first
      {2, 0, "2"},
      {4, wxMOD_SHIFT, "234"},
      {0, wxMOD_SHIFT, "012"},  // the anchor stays at 2
      {4, wxMOD_SHIFT | wxMOD_CONTROL, "01234"},
      {1, wxMOD_CONTROL, "0234"},  // a Ctrl-click moves the anchor to 1
      {3, wxMOD_SHIFT, "123"},
  };
  for (const Step& s : steps) {
    click(s.shape, s.modifiers);
    EXPECT_EQ(selected(), s.selected) << s.shape << " " << s.modifiers;
  }
}

TEST_F(PanelWindows, TheOutlineTreeTakesClicksKeysAndDrags) {
  CGraphicObj *a = nullptr, *b = nullptr, *c = nullptr;
  Edit([&] {
    a = AddShape(*m_scene, CColor(255, 0, 0), 20, u"a");
    b = AddShape(*m_scene, CColor(0, 255, 0), 20, u"b");
    c = AddShape(*m_scene, CColor(0, 0, 255), 20, u"c");
  });
  auto* outline = FindPanel<COutlinePage>();
  ASSERT_NE(outline, nullptr);
  CXTree* tree = outline->GetTree();
  auto mouse = [&](wxEventType type, int row, int modifiers = 0, wxPoint offset = wxPoint(4, 0)) {
    // Scrolled into view first, as a user would.
    tree->EnsureVisible(row);
    wxRect r;
    ASSERT_TRUE(tree->GetRowRect(row, r, true));
    wxMouseEvent e(type);
    e.SetPosition(r.GetPosition() + wxPoint(0, r.height / 2) + offset);
    e.SetEventObject(tree);
    e.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
    e.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
    e.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION;
    tree->GetEventHandler()->ProcessEvent(e);
  };
  auto key = [&](int code) {
    wxKeyEvent k(wxEVT_KEY_DOWN);
    k.m_keyCode = code;
    k.SetEventObject(tree);
    tree->GetEventHandler()->ProcessEvent(k);
  };
  mouse(wxEVT_LEFT_DOWN, outline->FindItem(a));
  mouse(wxEVT_LEFT_UP, outline->FindItem(a));
  EXPECT_TRUE(m_scene->IsChildObjectSelected(a));
  mouse(wxEVT_LEFT_DOWN, outline->FindItem(c), wxMOD_CONTROL);
  mouse(wxEVT_LEFT_UP, outline->FindItem(c), wxMOD_CONTROL);
  EXPECT_TRUE(m_scene->IsChildObjectSelected(a) && m_scene->IsChildObjectSelected(c));
  EXPECT_FALSE(m_scene->IsChildObjectSelected(b));
  // Down from a: b alone.
  mouse(wxEVT_LEFT_DOWN, outline->FindItem(a));
  mouse(wxEVT_LEFT_UP, outline->FindItem(a));
  key(WXK_DOWN);
  EXPECT_TRUE(m_scene->IsChildObjectSelected(b));
  EXPECT_FALSE(m_scene->IsChildObjectSelected(a));
  // A second click on b's label renames it once the pause is over.
  const size_t undos = m_doc->GetStateList()->GetCount();
  mouse(wxEVT_LEFT_DOWN, outline->FindItem(b));
  mouse(wxEVT_LEFT_UP, outline->FindItem(b));
  EXPECT_FALSE(tree->IsEditingLabel()) << "not before the pause";
  for (int i = 0; i < 40 && !tree->IsEditingLabel(); ++i) Pump(0.05);
  ASSERT_TRUE(tree->IsEditingLabel());
  tree->GetLabelEditor()->SetValue("  bee ");
  wxCommandEvent enter(wxEVT_TEXT_ENTER, tree->GetLabelEditor()->GetId());
  enter.SetEventObject(tree->GetLabelEditor());
  tree->GetLabelEditor()->GetEventHandler()->ProcessEvent(enter);
  EXPECT_FALSE(tree->IsEditingLabel());
  EXPECT_EQ(ToStd(b->GetName()), "bee");
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undos + 1);
  EXPECT_EQ(ToStd(tree->GetRows()[size_t(outline->FindItem(b))].text), "bee");
  // F2 edits at once; Escape keeps the name.
  key(WXK_F2);
  ASSERT_TRUE(tree->IsEditingLabel());
  tree->GetLabelEditor()->SetValue("lost");
  wxKeyEvent escape(wxEVT_KEY_DOWN);
  escape.m_keyCode = WXK_ESCAPE;
  escape.SetEventObject(tree->GetLabelEditor());
  tree->GetLabelEditor()->GetEventHandler()->ProcessEvent(escape);
  EXPECT_FALSE(tree->IsEditingLabel());
  EXPECT_EQ(ToStd(b->GetName()), "bee");
  Pump(0.1);
  // A rename whose row comes to stand for another object (one added above
  // it) ends without renaming anything.
  key(WXK_F2);
  ASSERT_TRUE(tree->IsEditingLabel());
  const int editRow = tree->GetEditRow();
  tree->GetLabelEditor()->SetValue("wrong");
  Edit([&] {
    CGraphicObj* top = AddShape(*m_scene, CColor(9, 9, 9), 20, u"top");
    m_scene->MoveChildBefore(m_scene->FindChild(top), m_scene->GetChildren().GetHeadPosition());
  });
  EXPECT_FALSE(tree->IsEditingLabel());
  EXPECT_NE(outline->FindItem(b), editRow);
  for (POSITION pos = m_scene->GetChildren().GetHeadPosition(); pos;)
    EXPECT_NE(ToStd(m_scene->GetChildren().GetNext(pos)->GetName()), "wrong");
  EXPECT_EQ(ToStd(b->GetName()), "bee");
  Pump(0.1);
  // Drag c onto a: c goes above a.
  const size_t beforeDrag = m_doc->GetStateList()->GetCount();
  const int from = outline->FindItem(c), to = outline->FindItem(a);
  mouse(wxEVT_LEFT_DOWN, from);
  mouse(wxEVT_MOTION, from, 0, wxPoint(20, 0));
  mouse(wxEVT_MOTION, to);
  EXPECT_EQ(tree->GetDropRow(), to);
  PaintTree(tree, "outline-drag");
  mouse(wxEVT_LEFT_UP, to);
  EXPECT_EQ(m_scene->GetChildIndex(m_scene->FindChild(c)), m_scene->GetChildIndex(m_scene->FindChild(a)) - 1);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), beforeDrag + 1);
  Screenshot(m_frame, "outline-moved");
  // Two selected objects dragged together follow the pointer step by step;
  // below the last row the first selected one goes to the end of the list.
  // The whole drag is one undo entry.
  auto index = [&](CDorvoObj* o) { return m_scene->GetChildIndex(m_scene->FindChild(o)); };
  ASSERT_EQ(index(a), index(c) + 1);
  ASSERT_EQ(index(b), index(a) + 1);
  mouse(wxEVT_LEFT_DOWN, outline->FindItem(c));
  mouse(wxEVT_LEFT_UP, outline->FindItem(c));
  mouse(wxEVT_LEFT_DOWN, outline->FindItem(a), wxMOD_CONTROL);
  mouse(wxEVT_LEFT_UP, outline->FindItem(a), wxMOD_CONTROL);
  const size_t beforeTogether = m_doc->GetStateList()->GetCount();
  mouse(wxEVT_LEFT_DOWN, outline->FindItem(a));
  EXPECT_TRUE(m_scene->IsChildObjectSelected(c)) << "a press on a selected object keeps the others";
  mouse(wxEVT_MOTION, outline->FindItem(a), 0, wxPoint(20, 0));
  mouse(wxEVT_MOTION, outline->FindItem(b));
  EXPECT_EQ(index(c), index(b) + 1) << "both moved below b";
  EXPECT_EQ(index(a), index(c) + 1);
  wxRect lastRow;
  ASSERT_TRUE(tree->GetRowRect(tree->GetCount() - 1, lastRow, true));
  const wxPoint belowRows(lastRow.x + 4, lastRow.GetBottom() + 3);
  ASSERT_LT(belowRows.y, tree->GetClientSize().y) << "room below the rows";
  {
    wxMouseEvent e(wxEVT_MOTION);
    e.SetPosition(belowRows);
    e.SetEventObject(tree);
    e.m_leftDown = true;
    tree->GetEventHandler()->ProcessEvent(e);
  }
  EXPECT_EQ(index(c), m_scene->GetChildCount() - 1) << "the first selected object at the end";
  {
    wxMouseEvent e(wxEVT_LEFT_UP);
    e.SetPosition(belowRows);
    e.SetEventObject(tree);
    tree->GetEventHandler()->ProcessEvent(e);
  }
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), beforeTogether + 1);
  const CStateList::State* last = m_doc->GetStateList()->GetState(m_doc->GetStateList()->GetCount() - 1);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(ToStd(last->label), "Reordering with " + ToStd(m_scene->GetNameOrTypeName()));
  EXPECT_TRUE(m_scene->IsChildObjectSelected(a) && m_scene->IsChildObjectSelected(c)) << "the selection stays";
  // Ctrl+Up moves both one place toward the top, one undo entry.
  const int aWas = index(a), cWas = index(c);
  const size_t beforeKey = m_doc->GetStateList()->GetCount();
  {
    wxKeyEvent k(wxEVT_KEY_DOWN);
    k.m_keyCode = WXK_UP;
    k.m_controlDown = true;
    k.SetEventObject(tree);
    tree->GetEventHandler()->ProcessEvent(k);
  }
  EXPECT_EQ(index(a), aWas - 1);
  EXPECT_EQ(index(c), cWas - 1);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), beforeKey + 1);
  // Held beyond the tree's top during a drag (the tree looks every 170 ms),
  // the dragged object climbs one place a look until it is first; beyond
  // the bottom it goes down again. All in the drag's one undo entry.
  Edit([&] {
    m_scene->MoveChildAfter(m_scene->FindChild(c), m_scene->GetChildren().GetTailPosition());
    m_scene->SelectOnly(c, false);
  });
  ASSERT_EQ(index(c), m_scene->GetChildCount() - 1);
  EXPECT_FALSE(tree->DragEdgeTick(wxPoint(4, -20))) << "no drag: nothing moves";
  const size_t beforeEdge = m_doc->GetStateList()->GetCount();
  mouse(wxEVT_LEFT_DOWN, outline->FindItem(c));
  mouse(wxEVT_MOTION, outline->FindItem(c), 0, wxPoint(20, 0));
  EXPECT_FALSE(tree->DragEdgeTick(wxPoint(4, tree->GetClientSize().y / 2))) << "inside the tree: nothing";
  EXPECT_TRUE(tree->DragEdgeTick(wxPoint(4, -20)));
  EXPECT_EQ(index(c), m_scene->GetChildCount() - 2) << "one place a look";
  for (int i = 0; i < m_scene->GetChildCount() && tree->DragEdgeTick(wxPoint(4, -20)); ++i) {
  }
  EXPECT_EQ(index(c), 0);
  EXPECT_FALSE(tree->DragEdgeTick(wxPoint(4, -20))) << "first already";
  EXPECT_TRUE(tree->DragEdgeTick(wxPoint(4, tree->GetClientSize().y + 20)));
  EXPECT_EQ(index(c), 1);
  EXPECT_TRUE(m_scene->IsChildObjectSelected(c)) << "the selection stays";
  mouse(wxEVT_LEFT_UP, outline->FindItem(c));
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), beforeEdge + 1);
  const CStateList::State* edge = m_doc->GetStateList()->GetState(m_doc->GetStateList()->GetCount() - 1);
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(ToStd(edge->label), "Reordering with " + ToStd(m_scene->GetNameOrTypeName()));
}

// An empty movie clip opens onto a grey "empty" row that takes no click,
// no rename and no menu; away from the rows the menu is the movie's, with
// its own commands, whatever is selected.
TEST_F(PanelWindows, TheOutlineShowsAnEmptyClipsPlaceholderAndTheMovieMenu) {
  CSpriteObj* clip = nullptr;
  CGraphicObj* box = nullptr;
  Edit([&] {
    box = AddShape(*m_scene, CColor(255, 0, 0), 20, u"box");
    clip = new CSpriteObj(m_scene, false);
    m_scene->AddChildTail(clip);
    clip->SetName(CString(u"hollow"));
  });
  auto* outline = FindPanel<COutlinePage>();
  ASSERT_NE(outline, nullptr);
  m_frame->ShowPanelBar(outline);
  m_frame->GetDockManager()->Realize();
  Pump(0.2);
  const int row = outline->FindItem(clip);
  ASSERT_GE(row, 0);
  EXPECT_TRUE(outline->GetModel().GetItems()[size_t(row)].hasChildren) << "an empty clip can be opened";
  outline->ExpandRow(row, true);
  Pump(0.1);
  const int clipRow = outline->FindItem(clip);
  ASSERT_LT(size_t(clipRow + 1), outline->GetModel().GetItems().size());
  const TreeItem& empty = outline->GetModel().GetItems()[size_t(clipRow + 1)];
  EXPECT_EQ(empty.object, nullptr);
  EXPECT_EQ(ToStd(empty.text), "empty");
  EXPECT_TRUE(outline->GetTree()->GetRows()[size_t(clipRow + 1)].grey);
  // A click on it selects nothing and leaves the selection.
  Edit([&] { m_scene->SelectChild(box); });
  ASSERT_TRUE(m_scene->IsChildObjectSelected(box));
  CXTree* tree = outline->GetTree();
  wxRect r;
  ASSERT_TRUE(tree->GetRowRect(clipRow + 1, r, true));
  for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
    wxMouseEvent e(type);
    e.SetPosition(r.GetPosition() + wxPoint(4, r.height / 2));
    e.SetEventObject(tree);
    tree->GetEventHandler()->ProcessEvent(e);
  }
  EXPECT_TRUE(m_scene->IsChildObjectSelected(box));
  EXPECT_FALSE(m_scene->IsChildObjectSelected(clip));
  bool movie = true;
  std::unique_ptr<wxMenu> none(outline->BuildMenuFor(clipRow + 1, movie));
  EXPECT_EQ(none, nullptr) << "no menu on the placeholder";
  std::unique_ptr<wxMenu> objectMenu(outline->BuildMenuFor(outline->FindItem(box), movie));
  ASSERT_NE(objectMenu, nullptr);
  EXPECT_FALSE(movie);
  std::unique_ptr<wxMenu> movieMenu(outline->BuildMenuFor(-1, movie));
  ASSERT_NE(movieMenu, nullptr);
  EXPECT_TRUE(movie);
  EXPECT_NE(movieMenu->FindItem(WxIdFromCommand(33588)), nullptr) << "the movie's properties";
  EXPECT_NE(movieMenu->FindItem(WxIdFromCommand(57642)), nullptr) << "Select All";
  // A clip with something in it has no placeholder.
  Edit([&] { AddShape(*clip, CColor(0, 0, 255), 10, u"inner"); });
  Pump(0.1);
  const int filled = outline->FindItem(clip);
  ASSERT_LT(size_t(filled + 1), outline->GetModel().GetItems().size());
  EXPECT_NE(outline->GetModel().GetItems()[size_t(filled + 1)].object, nullptr);
}

// The cells at an object row's right end toggle its show/hide, lock and
// outline-view flags, one undo entry each; a scene's row has none.
TEST_F(PanelWindows, TheOutlinesFlagCellsToggleShowLockAndOutline) {
  CGraphicObj *a = nullptr, *b = nullptr;
  COutlinePage* outline = OutlineWithShapesAB(a, b);
  ASSERT_NE(outline, nullptr);
  CXTree* tree = outline->GetTree();
  wxRect cell;
  EXPECT_FALSE(tree->GetFlagRect(outline->FindItem(m_scene), 0, cell)) << "a scene has no cells";
  auto clickFlag = [&](CDorvoObj* o, int flag) {
    ASSERT_TRUE(tree->GetFlagRect(outline->FindItem(o), flag, cell));
    int where = 0, hit = -1;
    EXPECT_EQ(tree->HitTest(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2), &where, &hit),
              outline->FindItem(o));
    EXPECT_EQ(where, int(CXTree::kOnFlag));
    EXPECT_EQ(hit, flag);
    wxMouseEvent e(wxEVT_LEFT_DOWN);
    e.SetPosition(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
    e.SetEventObject(tree);
    tree->GetEventHandler()->ProcessEvent(e);
  };
  struct Step {
    CDorvoObj* object;
    int flag;
    bool hidden, locked, outlined;
  };
  const size_t undos = m_doc->GetStateList()->GetCount();
  const Step steps[] = {{a, 1, false, true, false}, {a, 2, false, true, true}, {b, 0, true, false, false},
                        {a, 1, false, false, true}};
  size_t n = 0;
  for (const Step& s : steps) {
    clickFlag(s.object, s.flag);
    EXPECT_EQ(m_doc->GetStateList()->GetCount(), undos + ++n);
    EXPECT_EQ(s.object->IsHiddenOwn(), s.hidden);
    EXPECT_EQ(s.object->IsLockedOwn(), s.locked);
    EXPECT_EQ(s.object->IsOutlineOwn(), s.outlined);
    const XTreeRow& row = tree->GetRows()[size_t(outline->FindItem(s.object))];
    EXPECT_EQ(row.flags, (s.hidden ? 1 : 0) | (s.locked ? 2 : 0) | (s.outlined ? 4 : 0));
  }
  // The cells as drawn: a's outline view in its outline colour, b's eye
  // crossed out; a flag that is off leaves a small dot only.
  Edit([&] { a->SetOutlineColor(0x0000FF); });
  const wxImage painted = PaintTree(tree, "outline-flags").ConvertToImage();
  auto inkIn = [&](CDorvoObj* o, int flag, auto&& counts) {
    wxRect r;
    EXPECT_TRUE(tree->GetFlagRect(outline->FindItem(o), flag, r));
    int n = 0;
    for (int y = r.y; y < r.GetBottom(); ++y)
      for (int x = r.x; x < r.GetRight(); ++x)
        n += counts(painted.GetRed(x, y), painted.GetGreen(x, y), painted.GetBlue(x, y));
    return n;
  };
  auto red = [](int r, int g, int b) { return r > 200 && g < 60 && b < 60; };
  auto dark = [](int r, int g, int b) { return r + g + b < 200; };
  EXPECT_GT(inkIn(a, 2, red), 10) << "outline view in the outline colour";
  EXPECT_GT(inkIn(b, 0, dark), inkIn(a, 0, dark) + 5) << "hidden: more ink than a dot";
  // The selection did not change with the clicks.
  EXPECT_FALSE(m_scene->IsChildObjectSelected(a) && m_scene->IsChildObjectSelected(b));

  // A group has cells while collapsed; expanded, its children's cells take
  // their place. A sound (nothing to see on the stage) has none.
  CSymbolObj* group = nullptr;
  CAudioObj* sound = nullptr;
  Edit([&] {
    group = new CSymbolObj(m_scene);
    m_scene->AddChildTail(group);
    group->SetName(CString(u"g"));
    AddShape(*group, CColor(0, 0, 255), 20, u"inner");
    group->Expand(false, false);
    sound = new CAudioObj(m_scene);
    m_scene->AddChildTail(sound);
  });
  EXPECT_TRUE(tree->GetFlagRect(outline->FindItem(group), 0, cell));
  EXPECT_FALSE(tree->GetFlagRect(outline->FindItem(sound), 0, cell));
  const size_t beforeExpand = m_doc->GetStateList()->GetCount();
  outline->ExpandRow(outline->FindItem(group), true);
  ASSERT_TRUE(tree->GetRows()[size_t(outline->FindItem(group))].expanded);
  // The group itself opens (its children show on the timeline too), one
  // undo entry.
  EXPECT_TRUE(group->IsExpanded());
  ASSERT_EQ(m_doc->GetStateList()->GetCount(), beforeExpand + 1);
  EXPECT_EQ(ToStd(m_doc->GetStateList()->GetState(beforeExpand)->label), "Expand Symbol");
  EXPECT_FALSE(tree->GetFlagRect(outline->FindItem(group), 0, cell));
  // Ctrl on the row of an object inside the open group sets the flag on
  // every object of the timeline being edited, not on the group's alone;
  // again, it takes it from them.
  CDorvoObj* inner = group->GetChildren().GetHead();
  CDorvoObj* sibling = nullptr;
  for (POSITION pos = m_scene->GetChildren().GetHeadPosition(); pos;)
    if (CDorvoObj* c = m_scene->GetChildren().GetNext(pos); c != group && c != sound && c->IsSymbolObj()) sibling = c;
  ASSERT_NE(sibling, nullptr);
  ASSERT_EQ(m_doc->GetDocObj()->GetCurrentTimelineOpen(), m_scene);
  ASSERT_GE(outline->FindItem(inner), 0);
  outline->ToggleRowFlag(outline->FindItem(inner), 1, wxMOD_CONTROL);
  EXPECT_TRUE(sibling->IsLockedOwn());
  Pump(0.05);
  Screenshot(m_frame, "outline-ctrl-locks-the-timeline");
  outline->ToggleRowFlag(outline->FindItem(inner), 1, wxMOD_CONTROL);
  EXPECT_FALSE(sibling->IsLockedOwn());
  const size_t before = m_doc->GetStateList()->GetCount();
  outline->ToggleRowFlag(outline->FindItem(group), 1);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), before) << "no cell to click";
  EXPECT_FALSE(group->IsLockedOwn());
  outline->ExpandRow(outline->FindItem(group), false);
  EXPECT_FALSE(group->IsExpanded());
}

// Each outline row shows its object's icon before the label (one picture
// drawn per kind of object), or with thumbnails on the object's own
// picture; the pointer resting on a flag cell tells what it toggles, on a
// label cut off by the window's edge the whole label.
TEST_F(PanelWindows, TheOutlineRowsShowIconsAndTips) {
  CGraphicObj *a = nullptr, *b = nullptr;
  COutlinePage* outline = OutlineWithShapesAB(a, b);
  ASSERT_NE(outline, nullptr);
  CXTree* tree = outline->GetTree();
  const int rowA = outline->FindItem(a), rowScene = outline->FindItem(m_scene);
  EXPECT_EQ(tree->GetRows()[size_t(rowA)].image, a->GetIconId());
  EXPECT_EQ(tree->GetRows()[size_t(rowScene)].image, m_scene->GetIconId());
  // The centre of a row's picture: just left of its label.
  auto pictureCentre = [&](int row) {
    wxRect label;
    tree->GetRowRect(row, label, true);
    return wxPoint(label.x - 3 - CObjectImages::kSize / 2, label.y + label.height / 2);
  };
  auto pixel = [](const wxImage& image, wxPoint p) {
    return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
  };
  const int drawnBefore = outline->GetImages().GetDrawCount();
  wxImage image = PaintTree(tree, "outline-icons").ConvertToImage();
  // Two shapes, one picture of the shape icon (blue), and the scene's; kept
  // for the next paint.
  const int drawn = outline->GetImages().GetDrawCount();
  EXPECT_LE(drawn, drawnBefore + 2);
  PaintTree(tree);
  EXPECT_EQ(outline->GetImages().GetDrawCount(), drawn);
  const wxColour icon = pixel(image, pictureCentre(rowA));
  EXPECT_GT(icon.Blue(), icon.Red() + 60) << "the shape icon is blue";
  EXPECT_EQ(pixel(image, pictureCentre(outline->FindItem(b))), icon);
  // A click on the picture selects the row as a click on its label does.
  int where = 0;
  EXPECT_EQ(tree->HitTest(pictureCentre(rowA), &where), rowA);
  EXPECT_EQ(where, int(CXTree::kOnImage));

  // Thumbnails: each shape shows its own fill, red and green.
  WriteProfileInt(u"Options", u"ShowFormatting", 1);
  ReloadCachedOptions();
  Edit([&] { a->SetModifiedUp(); });
  image = PaintTree(tree, "outline-thumbnails").ConvertToImage();
  // How much of a row's picture is in a colour.
  auto share = [&](int row, const wxColour& colour) {
    const wxPoint c = pictureCentre(row);
    int n = 0;
    for (int y = c.y - CObjectImages::kSize / 2; y < c.y + CObjectImages::kSize / 2; ++y)
      for (int x = c.x - CObjectImages::kSize / 2; x < c.x + CObjectImages::kSize / 2; ++x)
        n += pixel(image, wxPoint(x, y)) == colour;
    return n;
  };
  const int red = share(outline->FindItem(a), wxColour(255, 0, 0));
  const int green = share(outline->FindItem(b), wxColour(0, 255, 0));
  const int redInB = share(outline->FindItem(b), wxColour(255, 0, 0));
  WriteProfileInt(u"Options", u"ShowFormatting", 0);
  ReloadCachedOptions();
  EXPECT_GT(red, 30);
  EXPECT_GT(green, 30);
  EXPECT_EQ(redInB, 0);

  // Tips: a flag cell names its flag; a short label has none; a label
  // running under the flag cells shows whole, line breaks and all.
  wxRect cell;
  ASSERT_TRUE(tree->GetFlagRect(rowA, 1, cell));
  EXPECT_EQ(ToStd(tree->TipAt(cell.GetPosition() + wxPoint(2, 2))), "Lock/unlock");
  wxRect label;
  tree->GetRowRect(outline->FindItem(a), label, true);
  EXPECT_TRUE(tree->TipAt(label.GetPosition() + wxPoint(2, 2)).IsEmpty());
  const CString longName(u"a rather long name that the narrow outline cannot show\r\nwhole");
  Edit([&] { a->SetName(longName); });
  ASSERT_TRUE(tree->GetRowRect(outline->FindItem(a), label, true));
  const wxPoint onLabel = label.GetPosition() + wxPoint(2, 2);
  EXPECT_EQ(ToStd(tree->TipAt(onLabel)), "a rather long name that the narrow outline cannot show\nwhole");
  // The pointer resting there sets the window's tip; leaving takes it away.
  wxMouseEvent move(wxEVT_MOTION);
  move.SetPosition(onLabel);
  move.SetEventObject(tree);
  tree->GetEventHandler()->ProcessEvent(move);
  EXPECT_EQ(ToStd(FromWx(tree->GetToolTipText())), "a rather long name that the narrow outline cannot show\nwhole");
  wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
  leave.SetEventObject(tree);
  tree->GetEventHandler()->ProcessEvent(leave);
  EXPECT_TRUE(tree->GetToolTipText().IsEmpty());
}

// The content tree shows each library item's icon before its name; a click
// selects the item (the one its keys act on), F2 renames it in place.
TEST_F(PanelWindows, TheContentTreeShowsIconsAndSelectsByClick) {
  CSpriteObj* star = AddLibraryStar();
  auto* content = FindPanel<CContentPage>();
  ASSERT_NE(content, nullptr);
  CXTree* tree = content->GetTree();
  const int row = content->FindItem(star);
  ASSERT_GE(row, 0);
  EXPECT_EQ(tree->GetRows()[size_t(row)].image, star->GetIconId());
  EXPECT_FALSE(tree->GetRows()[size_t(row)].selected);
  wxRect label;
  ASSERT_TRUE(tree->GetRowRect(row, label, true));
  wxMouseEvent press(wxEVT_LEFT_DOWN);
  press.SetPosition(label.GetPosition() + wxPoint(3, label.height / 2));
  press.SetEventObject(tree);
  tree->GetEventHandler()->ProcessEvent(press);
  EXPECT_EQ(content->GetSelectedItem(), star);
  EXPECT_TRUE(tree->GetRows()[size_t(content->FindItem(star))].selected);
  EXPECT_EQ(tree->GetCaret(), content->FindItem(star));
  PaintTree(tree, "content-icons");
  wxKeyEvent f2(wxEVT_KEY_DOWN);
  f2.m_keyCode = WXK_F2;
  f2.SetEventObject(tree);
  tree->GetEventHandler()->ProcessEvent(f2);
  ASSERT_NE(tree->GetLabelEditor(), nullptr);
  tree->CancelLabelEdit();
  EXPECT_EQ(star->GetName(), CString(u"Star"));
}

// The buttons above the outline: Up and Down move the selected object in
// the stacking order, Delete removes it, the column buttons (which sit over
// the tree's flag columns) set a flag on every object of the timeline and
// take it from all of them the second time, and Insert offers the
// document's insert commands; each is one undo entry.
TEST_F(PanelWindows, TheOutlinesButtonsReorderDeleteToggleAllAndInsert) {
  CGraphicObj *a = nullptr, *b = nullptr;
  COutlinePage* outline = OutlineWithShapesAB(a, b);
  ASSERT_NE(outline, nullptr);
  m_frame->ShowPanelBar(outline);
  m_frame->GetDockManager()->Realize();
  Pump(0.2);
  CXTree* tree = outline->GetTree();
  auto press = [&](int id) {
    CXFlatButton* button = outline->GetButton(id);
    ASSERT_NE(button, nullptr);
    button->OnLButtonDown(wxPoint(2, 2));
    button->OnLButtonUp(wxPoint(2, 2));
    Pump(0.05);
  };
  struct Tip {
    int id;
    const char* text;
  } tips[] = {{COutlinePage::kDeleteId, "Delete the selected objects"},
              {COutlinePage::kUpId, "Bring closer to the front of the stacking order"},
              {COutlinePage::kDownId, "Send further to the back in the stacking order"},
              {COutlinePage::kHiddenId, "Show/hide"},
              {COutlinePage::kLockedId, "Lock/unlock"},
              {COutlinePage::kOutlineId, "Toggle outline view"}};
  for (const Tip& t : tips) EXPECT_EQ(outline->GetButton(t.id)->GetToolTipText(), t.text);
  // Nothing selected: nothing to delete or move.
  Edit([&] { m_scene->ClearSelection(); });
  EXPECT_FALSE(outline->GetButton(COutlinePage::kDeleteId)->IsEnabled());
  EXPECT_FALSE(outline->GetButton(COutlinePage::kUpId)->IsEnabled());
  EXPECT_TRUE(outline->GetButton(COutlinePage::kInsertId)->IsEnabled());
  // The lower row goes up and comes down again.
  CGraphicObj* lower = outline->FindItem(a) > outline->FindItem(b) ? a : b;
  CGraphicObj* upper = lower == a ? b : a;
  Edit([&] { m_scene->SelectChild(lower); });
  ASSERT_TRUE(outline->GetButton(COutlinePage::kUpId)->IsEnabled());
  EXPECT_FALSE(outline->GetButton(COutlinePage::kDownId)->IsEnabled()) << "the last row";
  const size_t undos = m_doc->GetStateList()->GetCount();
  press(COutlinePage::kUpId);
  EXPECT_LT(outline->FindItem(lower), outline->FindItem(upper));
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undos + 1);
  press(COutlinePage::kDownId);
  EXPECT_GT(outline->FindItem(lower), outline->FindItem(upper));
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undos + 2);
  // The column buttons over their columns.
  for (int f = 0; f < 3; ++f) {
    int left = 0, width = 0;
    tree->GetFlagColumn(f, left, width);
    const wxRect button =
        outline->GetButton(f == 0 ? COutlinePage::kHiddenId : f == 1 ? COutlinePage::kLockedId : COutlinePage::kOutlineId)
            ->GetRect();
    EXPECT_EQ(button.x, tree->GetPosition().x + left) << f;
    EXPECT_EQ(button.width, width) << f;
  }
  // Lock one object by its cell, then the column button locks the other
  // too; a second press unlocks both.
  Edit([&] { a->SetLocked(true); });
  press(COutlinePage::kLockedId);
  EXPECT_TRUE(a->IsLockedOwn());
  EXPECT_TRUE(b->IsLockedOwn());
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undos + 3);
  press(COutlinePage::kLockedId);
  EXPECT_FALSE(a->IsLockedOwn());
  EXPECT_FALSE(b->IsLockedOwn());
  press(COutlinePage::kHiddenId);
  EXPECT_TRUE(a->IsHiddenOwn() && b->IsHiddenOwn());
  EXPECT_EQ(tree->GetRows()[size_t(outline->FindItem(a))].flags & 1, 1);
  Screenshot(m_frame, "outline-buttons");
  // An undo may rebuild the objects and the scene: they are looked up again.
  auto scene = [&] { return m_doc->GetDocObj()->GetChildren().GetHead(); };
  auto named = [&](const char16_t* name) -> CDorvoObj* {
    for (POSITION pos = scene()->GetChildren().GetHeadPosition(); pos;) {
      CDorvoObj* o = scene()->GetChildren().GetNext(pos);
      if (o->GetName() == CString(name)) return o;
    }
    return nullptr;
  };
  m_doc->OnEditUndo();
  ASSERT_NE(named(u"a"), nullptr);
  ASSERT_NE(named(u"b"), nullptr);
  EXPECT_FALSE(named(u"a")->IsHiddenOwn() || named(u"b")->IsHiddenOwn());
  // Delete takes the selected object away.
  Edit([&] { scene()->SelectChild(named(u"a")); });
  ASSERT_TRUE(outline->GetButton(COutlinePage::kDeleteId)->IsEnabled());
  press(COutlinePage::kDeleteId);
  EXPECT_EQ(scene()->GetChildren().GetCount(), 1);
  EXPECT_EQ(named(u"a"), nullptr);
  m_doc->OnEditUndo();
  EXPECT_EQ(scene()->GetChildren().GetCount(), 2);
  // Insert > Movie Clip adds a clip to the scene.
  std::vector<wxString> offered;
  SetMenuTrackHookForTesting([&](wxMenu& menu, const wxPoint&) {
    for (wxMenuItem* item : menu.GetMenuItems())
      if (!item->IsSeparator()) offered.push_back(item->GetItemLabelText());
    return WxIdFromCommand(doccmd::kInsertMovieClip);
  });
  press(COutlinePage::kInsertId);
  SetMenuTrackHookForTesting(nullptr);
  EXPECT_EQ(offered.size(), 11u);
  EXPECT_NE(std::find(offered.begin(), offered.end(), "External Media"), offered.end());
  EXPECT_EQ(scene()->GetChildren().GetCount(), 3);
  // Insert > External Media adds a placeholder for a streamed video.
  SetMenuTrackHookForTesting([&](wxMenu&, const wxPoint&) { return WxIdFromCommand(doccmd::kInsertExternalMedia); });
  press(COutlinePage::kInsertId);
  SetMenuTrackHookForTesting(nullptr);
  ASSERT_EQ(scene()->GetChildren().GetCount(), 4);
  int externals = 0;
  for (POSITION pos = scene()->GetChildren().GetHeadPosition(); pos;)
    externals += dynamic_cast<CExternalObj*>(scene()->GetChildren().GetNext(pos)) != nullptr;
  EXPECT_EQ(externals, 1);
}

TEST_F(PanelWindows, PanelsFollowTheFrameAndEditThroughTheDocument) {
  CGraphicObj* a = nullptr;
  Edit([&] {
    a = AddShape(*m_scene, CColor(0, 0, 255), 20, u"a");
    AddShape(*m_scene, CColor(0, 255, 0), 40, u"b");
    AddEffect(*a, 0, 10);
    m_scene->SelectChild(a);
    m_scene->SetCurrentFrame(4, false);
  });
  auto* timeline = FindPanel<CTimelinePage>();
  ASSERT_NE(timeline, nullptr);
  CTimelineCtrl* ctrl = timeline->GetTimelineCtrl();
  ASSERT_EQ(ctrl->GetModel().GetChildCount(), 2);
  EXPECT_EQ(ctrl->GetModel().GetRows()[1].bars.size(), 1u);

  // The Transform panel writes a typed rotation as one undo entry.
  auto* transform = FindPanel<CTransformPage>();
  ASSERT_NE(transform, nullptr);
  EXPECT_TRUE(transform->GetValues().rotation.Is(0));
  const size_t undo = m_doc->GetStateList()->GetCount();
  wxTextCtrl* rotation = transform->GetField(CTransformPage::kRotation);
  rotation->ChangeValue("45");
  wxCommandEvent enter(wxEVT_TEXT_ENTER, rotation->GetId());
  enter.SetEventObject(rotation);
  rotation->GetEventHandler()->ProcessEvent(enter);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 1);
  EXPECT_TRUE(transform->GetValues().rotation.Is(45));

  // The history lists the edit.
  auto* history = FindPanel<CUndoHistoryPage>();
  ASSERT_NE(history, nullptr);
  ASSERT_FALSE(history->GetRows().rows.empty());
  EXPECT_EQ(size_t(history->GetList()->GetItemCount()), history->GetRows().rows.size());
  Screenshot(m_frame, "edited");
}

TEST_F(PanelWindows, TheObjectPanelShowsOnePageForTheSelection) {
  CSpriteObj* clip = nullptr;
  CGraphicObj* shape = nullptr;
  Edit([&] {
    clip = new CSpriteObj(m_scene, true);
    m_scene->AddChildTail(clip);
    clip->SetName(CString(u"clip"));
    shape = AddShape(*m_scene, CColor(1, 2, 3), 20, u"shape");
    m_scene->ClearSelection();
  });
  auto* object = FindPanel<CObjectPage>();
  ASSERT_NE(object, nullptr);
  auto shown = [&](int id) { return object->FindWindow(id)->IsShown(); };
  // Nothing selected: the scene page, whose tint of a new scene is the
  // transparent one it holds (shown as such, not as black).
  EXPECT_TRUE(shown(CObjectPage::kSceneBox));
  EXPECT_FALSE(shown(CObjectPage::kShapeBox));
  auto* tint = dynamic_cast<CColorMenuButton*>(object->FindWindow(CObjectPage::kSceneBackground));
  ASSERT_NE(tint, nullptr);
  EXPECT_TRUE(tint->IsAlphaEnabled());
  EXPECT_EQ(tint->GetColor().GetAlpha(), 0);
  {
    // A half-transparent tint chosen reaches the scene with its alpha.
    const size_t undo = m_doc->GetStateList()->GetCount();
    tint->SetColor(CColor(200, 10, 10, 128));
    wxCommandEvent chosen(wxEVT_BUTTON, tint->GetId());
    chosen.SetEventObject(tint);
    tint->GetEventHandler()->ProcessEvent(chosen);
    CColor stored;
    m_scene->GetBackgroundColor(stored, false);
    EXPECT_EQ(stored.GetAlpha(), 128);
    EXPECT_EQ(stored.GetRed(), 200);
    EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 1);
  }
  Edit([&] { m_scene->SelectChild(clip); });
  EXPECT_TRUE(shown(CObjectPage::kClipBox));
  EXPECT_FALSE(shown(CObjectPage::kSceneBox));
  // A click on "Stop playing at end" writes it to the clip as one undo entry.
  auto* loop = dynamic_cast<CFlatCheckBox*>(object->FindWindow(CObjectPage::kClipLoop));
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->GetLabel(), "Stop playing at end");
  EXPECT_EQ(loop->GetValue(), clip->IsStopAtEnd());
  const bool was = clip->IsStopAtEnd();
  const size_t undo = m_doc->GetStateList()->GetCount();
  loop->SetValue(!was);
  wxCommandEvent click(wxEVT_CHECKBOX, loop->GetId());
  click.SetEventObject(loop);
  click.SetInt(!was);
  loop->GetEventHandler()->ProcessEvent(click);
  EXPECT_EQ(clip->IsStopAtEnd(), !was);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 1);
  // A clip and a shape: the shape page.
  Edit([&] { m_scene->AddChildToSelection(shape, false); });
  EXPECT_TRUE(shown(CObjectPage::kShapeBox));
  EXPECT_FALSE(shown(CObjectPage::kClipBox));
}

// A drawing tool in hand shows the page of its defaults over a selected
// object that is not a graphic, the text tool over one that is not a text;
// an object of the tool's own kind keeps its page.
TEST_F(PanelWindows, AToolsDefaultsShowOverAnObjectOfAnotherKind) {
  CGraphicObj* shape = nullptr;
  CTextObj* text = nullptr;
  Edit([&] {
    shape = AddShape(*m_scene, CColor(1, 2, 3), 20, u"shape");
    text = new CTextObj(u"Hello", m_scene);
    m_scene->AddChildTail(text);
  });
  auto* object = FindPanel<CObjectPage>();
  ASSERT_NE(object, nullptr);
  auto shown = [&](int id) { return object->FindWindow(id)->IsShown(); };
  struct Case {
    const char* what;
    CDorvoDoc::ToolTemplate tool;
    CDorvoObj* selected;
    int page;
    bool toolDefaults;
  };
  const Case cases[] = {
      {"drawing tool over a text", CDorvoDoc::ToolTemplate::kShape, text, CObjectPage::kShapeBox, true},
      {"drawing tool over a shape", CDorvoDoc::ToolTemplate::kShape, shape, CObjectPage::kShapeBox, false},
      {"text tool over a shape", CDorvoDoc::ToolTemplate::kText, shape, CObjectPage::kTextBox, true},
      {"text tool over a text", CDorvoDoc::ToolTemplate::kText, text, CObjectPage::kTextBox, false},
      {"no tool over a text", CDorvoDoc::ToolTemplate::kNone, text, CObjectPage::kTextBox, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_doc->SetToolTemplate(c.tool);
    Edit([&] { m_scene->SelectChild(c.selected); });
    EXPECT_TRUE(shown(c.page));
    auto* summary = dynamic_cast<wxStaticText*>(object->FindWindow(CObjectPage::kSummary));
    ASSERT_NE(summary, nullptr);
    const bool defaults = summary->GetLabel() == "Drawing tool" || summary->GetLabel() == "Text tool";
    EXPECT_EQ(defaults, c.toolDefaults) << summary->GetLabel();
    if (c.page == CObjectPage::kShapeBox) { EXPECT_EQ(object->GetValues().templateMode, c.toolDefaults); }
  }
  m_doc->SetToolTemplate(CDorvoDoc::ToolTemplate::kNone);
}

TEST_F(PanelWindows, TheGradientBarsStopsBecomeTheFillsGradient) {
  CGraphicObj* shape = nullptr;
  Edit([&] {
    shape = AddShape(*m_scene, CColor(200, 0, 0), 20, u"shape");
    m_scene->SelectChild(shape);
  });
  ShapePageEdits linear;
  linear.fillKind = FillKind::Linear;
  linear.gradient = shape_page::TwoStops(CColor(200, 0, 0), CColor(255, 255, 255));
  ASSERT_TRUE(shape_page::Apply(m_doc, {shape}, linear));
  auto* object = FindPanel<CObjectPage>();
  ASSERT_NE(object, nullptr);
  auto* bar = dynamic_cast<CGradientBar*>(object->FindWindow(CObjectPage::kGradientBar));
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetModel().GetStops().size(), 2u);
  // A click in the middle of the bar adds a stop: one undo entry, three
  // stops in the fill.
  const size_t undo = m_doc->GetStateList()->GetCount();
  bar->GetModel().AddStopAt(bar->GetModel().XFromRatio(128));
  wxCommandEvent changed(wxEVT_GRADIENT_BAR_CHANGED, bar->GetId());
  changed.SetEventObject(bar);
  bar->GetEventHandler()->ProcessEvent(changed);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 1);
  ASSERT_TRUE(object->GetValues().gradient.determined);
  EXPECT_EQ(object->GetValues().gradient.value.size(), 3u);
  EXPECT_EQ(shape_page::Read({shape}).gradient.value.size(), 3u);
  // The spread button: its popup opens on the fill's mode; the mode chosen
  // there is one undo entry, and choosing the same mode again is none.
  auto* spread = dynamic_cast<CSpreadModeButton*>(object->FindWindow(CObjectPage::kSpreadMode));
  ASSERT_NE(spread, nullptr);
  EXPECT_EQ(spread->GetValue(), 0);
  for (const int item : {3252, 3252}) {
    const size_t before = m_doc->GetStateList()->GetCount();
    const bool repeated = shape_page::Read({shape}).gradientSpread.Is(2);
    SetModalHookForTesting([&](wxDialog& d) {
      if (auto* popup = dynamic_cast<DropdownButtonDlg*>(&d)) popup->OnItemCommand(item);
      return int(IDOK);
    });
    spread->OnLButtonDown(wxPoint(3, 3));
    SetModalHookForTesting(nullptr);
    // The button's click reaches the page as a posted event.
    EXPECT_TRUE(test_support::PumpUntil([&] { return shape_page::Read({shape}).gradientSpread.Is(2); }, 3));
    Pump(0.1);
    EXPECT_EQ(m_doc->GetStateList()->GetCount(), before + (repeated ? 0 : 1));
    EXPECT_EQ(spread->GetValue(), 2);
  }
}

TEST_F(PanelWindows, ALibrarySymbolDroppedOnADropSitePlacesAnInstance) {
  CSpriteObj* star = AddLibraryStar();
  auto* content = FindPanel<CContentPage>();
  ASSERT_NE(content, nullptr);
  EXPECT_TRUE(content->FindItem(star) >= 0);
  // A site that places at its client point (in pixels) on the current
  // timeline, as the stage does.
  auto* siteFrame = new wxFrame(nullptr, wxID_ANY, "site", wxPoint(300, 300), wxSize(200, 200));
  siteFrame->Show();
  wxWindow* site = new wxWindow(siteFrame, wxID_ANY, wxPoint(0, 0), wxSize(200, 200));
  content_drag::RegisterDropSite(site, [&](CDorvoObj* item, const wxPoint& p) {
    return tree_edit::PlaceLibraryItem(m_doc, *m_scene, *item, CDoublePoint(p.x * 20.0, p.y * 20.0)) != nullptr;
  });
  Pump(0.1);
  const wxPoint screen = site->ClientToScreen(wxPoint(30, 40));
  EXPECT_EQ(content_drag::FindDropSite(screen), site);
  ASSERT_TRUE(content_drag::DropAt(star, screen));
  ASSERT_EQ(m_scene->GetChildCount(), 1);
  CDorvoObj* placed = m_scene->GetChildren().GetHead();
  EXPECT_TRUE(placed->IsLibraryInstance());
  EXPECT_EQ(placed->GetPlacementMatrix().GetTranslation(), CDoublePoint(600, 800));
  // Over a window that is no drop site (the timeline) nothing happens.
  wxWindow* timeline = FindPanel<CTimelinePage>()->GetTimelineCtrl();
  const wxRect tr = timeline->GetScreenRect();
  EXPECT_FALSE(content_drag::DropAt(star, wxPoint(tr.x + tr.width / 2, tr.y + tr.height / 2)));
  siteFrame->Destroy();
  Pump(0.1);
  EXPECT_NE(content_drag::FindDropSite(screen), site);
}

// Library content dragged over the outline shows a line under the row it
// would go under (under the last row below them all); dropped, an instance
// stands right after that row's object, or first in a scene dropped on its
// row; one undo entry.
TEST_F(PanelWindows, LibraryContentDroppedOnTheOutlineGoesUnderTheLine) {
  CGraphicObj *a = nullptr, *b = nullptr;
  COutlinePage* outline = OutlineWithShapesAB(a, b);
  ASSERT_NE(outline, nullptr);
  CSpriteObj* star = AddLibraryStar();
  m_frame->ShowPanelBar(outline);
  m_frame->GetDockManager()->Realize();
  Pump(0.2);
  CXTree* tree = outline->GetTree();
  auto screenOf = [&](int row) {
    tree->EnsureVisible(row);
    wxRect r;
    EXPECT_TRUE(tree->GetRowRect(row, r, true));
    return tree->ClientToScreen(r.GetPosition() + wxPoint(2, r.height / 2));
  };
  ASSERT_EQ(content_drag::FindDropSite(screenOf(outline->FindItem(a))), tree);
  // Over the first object's row, then below every row.
  CGraphicObj* first = outline->FindItem(a) < outline->FindItem(b) ? a : b;
  CGraphicObj* last = first == a ? b : a;
  content_drag::HoverAt(star, screenOf(outline->FindItem(first)));
  EXPECT_EQ(tree->GetInsertLine(), outline->FindItem(first));
  PaintTree(tree, "outline-insert-line");
  const wxPoint below = tree->ClientToScreen(wxPoint(10, tree->GetClientSize().y - 2));
  content_drag::HoverAt(star, below);
  EXPECT_EQ(tree->GetInsertLine(), tree->GetCount() - 1);
  content_drag::EndHover();
  EXPECT_EQ(tree->GetInsertLine(), -1);
  // Dropped under the first object: the instance stands between the two.
  const size_t undos = m_doc->GetStateList()->GetCount();
  ASSERT_TRUE(content_drag::DropAt(star, screenOf(outline->FindItem(first))));
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undos + 1);
  EXPECT_EQ(tree->GetInsertLine(), -1);
  ASSERT_EQ(m_scene->GetChildCount(), 3);
  CDorvoObj* placed = m_scene->GetFirstSelectedChild();
  ASSERT_NE(placed, nullptr);
  EXPECT_TRUE(placed->IsLibraryInstance());
  EXPECT_EQ(m_scene->GetChildIndex(m_scene->FindChild(placed)), m_scene->GetChildIndex(m_scene->FindChild(first)) + 1);
  EXPECT_EQ(m_scene->GetChildIndex(m_scene->FindChild(last)), 2);
  // On the scene's row: first in the scene.
  ASSERT_TRUE(content_drag::DropAt(star, screenOf(outline->FindItem(m_scene))));
  EXPECT_EQ(m_scene->GetChildCount(), 4);
  EXPECT_TRUE(m_scene->GetChildren().GetHead()->IsLibraryInstance());
  EXPECT_TRUE(m_scene->IsChildObjectSelected(m_scene->GetChildren().GetHead()));
}

// A drop on an open movie clip's row puts the instance first among the
// clip's objects, on a row inside an open group right after that object,
// and below every row at the end of the last scene. A clip whose objects
// are read-only, on the outline or the stage, takes nothing: the drag
// shows the no-drop cursor there.
TEST_F(PanelWindows, LibraryContentDroppedOnAnOpenClipOrGroupGoesInside) {
  CSpriteObj* clip = nullptr;
  CSymbolObj* group = nullptr;
  CGraphicObj *inClip = nullptr, *inGroup = nullptr, *last = nullptr;
  Edit([&] {
    clip = new CSpriteObj(m_scene, false);
    m_scene->AddChildTail(clip);
    clip->SetName(CString(u"clip"));
    inClip = AddShape(*clip, CColor(1, 1, 1), 0, u"inClip");
    group = new CSymbolObj(m_scene);
    m_scene->AddChildTail(group);
    group->SetName(CString(u"group"));
    inGroup = AddShape(*group, CColor(2, 2, 2), 0, u"inGroup");
    AddShape(*group, CColor(3, 3, 3), 0, u"groupEnd");
    last = AddShape(*m_scene, CColor(4, 4, 4), 0, u"last");
  });
  CSpriteObj* star = AddLibraryStar();
  auto* outline = FindPanel<COutlinePage>();
  ASSERT_NE(outline, nullptr);
  m_frame->ShowPanelBar(outline);
  m_frame->GetDockManager()->Realize();
  Pump(0.2);
  outline->ExpandRow(outline->FindItem(clip), true);
  outline->ExpandRow(outline->FindItem(group), true);
  Pump(0.1);
  CXTree* tree = outline->GetTree();
  auto screenOf = [&](const CDorvoObj* o) {
    const int row = outline->FindItem(o);
    EXPECT_GE(row, 0);
    tree->EnsureVisible(row);
    wxRect r;
    EXPECT_TRUE(tree->GetRowRect(row, r, true));
    return tree->ClientToScreen(r.GetPosition() + wxPoint(2, r.height / 2));
  };
  auto indexIn = [](CDorvoObj* parent, CDorvoObj* child) { return parent->GetChildIndex(parent->FindChild(child)); };
  struct Case {
    const char* what;
    std::function<wxPoint()> at;
    CDorvoObj* parent;
    std::function<int()> index;
  };
  const Case cases[] = {
      {"on the open clip", [&] { return screenOf(clip); }, clip, [] { return 0; }},
      {"on an object in the open group", [&] { return screenOf(inGroup); }, group,
       [&] { return indexIn(group, inGroup) + 1; }},
      {"below every row",
       [&] {
         // Closed again, the rows leave room below them.
         outline->ExpandRow(outline->FindItem(clip), false);
         outline->ExpandRow(outline->FindItem(group), false);
         Pump(0.05);
         const wxPoint client(10, tree->GetClientSize().y - 2);
         EXPECT_LT(tree->HitTest(client), 0);
         return tree->ClientToScreen(client);
       },
       m_scene,
       [&] { return m_scene->GetChildCount() - 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const wxPoint at = c.at();
    const int before = c.parent->GetChildCount();
    const size_t undos = m_doc->GetStateList()->GetCount();
    EXPECT_TRUE(content_drag::CanDropAt(star, at));
    ASSERT_TRUE(content_drag::DropAt(star, at));
    EXPECT_EQ(m_doc->GetStateList()->GetCount(), undos + 1);
    ASSERT_EQ(c.parent->GetChildCount(), before + 1);
    CDorvoObj* placed = nullptr;
    for (POSITION pos = c.parent->GetChildren().GetHeadPosition(); pos;)
      if (CDorvoObj* o = c.parent->GetChildren().GetNext(pos); o->IsLibraryInstance()) placed = o;
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(indexIn(c.parent, placed), c.index());
    Pump(0.05);
  }
  EXPECT_EQ(indexIn(m_scene, last), m_scene->GetChildCount() - 2) << "the last shape stays before the new one";
  EXPECT_EQ(indexIn(clip, inClip), 1);
  PaintTree(tree, "outline-drops-inside");
  // Read-only objects take nothing: the outline's clip, the stage's
  // timeline.
  outline->ExpandRow(outline->FindItem(clip), true);
  Edit([&] { clip->SetReadonlyChildren(true); });
  Pump(0.1);
  ASSERT_TRUE(outline->GetModel().GetItems()[size_t(outline->FindItem(clip))].expanded);
  EXPECT_FALSE(content_drag::CanDropAt(star, screenOf(clip)));
  EXPECT_FALSE(content_drag::DropAt(star, screenOf(clip)));
  CStageWindow* stage = m_frame->GetStage();
  ASSERT_NE(stage, nullptr);
  ASSERT_TRUE(stage->IsShownOnScreen());
  const wxPoint middle = stage->ClientToScreen(wxPoint(stage->GetClientSize().x / 2, stage->GetClientSize().y / 2));
  ASSERT_EQ(content_drag::FindDropSite(middle), stage);
  EXPECT_TRUE(content_drag::CanDropAt(star, middle));
  Edit([&] { m_scene->SetReadonlyChildren(true); });
  EXPECT_FALSE(content_drag::CanDropAt(star, middle));
  Edit([&] { m_scene->SetReadonlyChildren(false); });
}

// Answers the context menus in place of the user while it lives: records
// the commands each menu offers and picks `choose` (a wx id; 0 for none).
struct MenuAnswers {
  MenuAnswers() {
    XContextMenuManager::SetPopupHookForTesting([this](wxMenu& menu, const wxPoint&) {
      offered.clear();
      nested.clear();
      greyed.clear();
      subMenus.clear();
      for (wxMenuItem* item : menu.GetMenuItems())
        if (!item->IsSeparator()) offered.push_back(int(CommandFromWxId(item->GetId())));
      Collect(menu);
      return choose;
    });
  }
  ~MenuAnswers() { XContextMenuManager::SetPopupHookForTesting(nullptr); }
  bool Offered(int command) const { return std::find(offered.begin(), offered.end(), command) != offered.end(); }
  // In the menu or one of its sub-menus.
  bool OfferedAnywhere(int command) const { return std::find(nested.begin(), nested.end(), command) != nested.end(); }
  void Collect(wxMenu& menu) {
    for (wxMenuItem* item : menu.GetMenuItems()) {
      if (item->GetSubMenu()) {
        subMenus.push_back(item->GetItemLabelText().ToStdString());
        Collect(*item->GetSubMenu());
      } else if (!item->IsSeparator()) {
        nested.push_back(int(CommandFromWxId(item->GetId())));
        if (!item->IsEnabled()) greyed.push_back(int(CommandFromWxId(item->GetId())));
      }
    }
  }
  std::vector<int> offered;
  std::vector<int> nested;
  std::vector<int> greyed;
  std::vector<std::string> subMenus;
  int choose = 0;
};

// A click on a check box as the user makes it: the value, then the event.
void Click(CFlatCheckBox* box, wxCheckBoxState state) {
  ASSERT_NE(box, nullptr);
  box->Set3StateValue(state);
  wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
  click.SetEventObject(box);
  click.SetInt(int(state));
  box->GetEventHandler()->ProcessEvent(click);
}

// A flat box set to `state` tells its page as a click does.
void Click(CXFlatButton* box, wxCheckBoxState state) {
  ASSERT_NE(box, nullptr);
  box->SetCheck(int(state));
  wxCommandEvent click(wxEVT_BUTTON, box->GetId());
  click.SetEventObject(box);
  click.SetInt(int(state));
  box->GetEventHandler()->ProcessEvent(click);
}

TEST_F(PanelWindows, TheButtonPageWritesAnOptionToEverySelectedButton) {
  CButtonObj* a = nullptr;
  CButtonObj* b = nullptr;
  Edit([&] {
    for (CButtonObj** button : {&a, &b}) {
      *button = new CButtonObj(m_scene);
      m_scene->AddChildTail(*button);
      (*button)->CreateDefaultStates();
    }
    b->SetTrackAsMenu(true);
    m_scene->SelectChild(a);
    m_scene->AddChildToSelection(b, false);
  });
  auto* object = FindPanel<CObjectPage>();
  ASSERT_NE(object, nullptr);
  wxWindow* page = object->FindWindow(CObjectPage::kButtonBox);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->IsShown());
  EXPECT_FALSE(object->FindWindow(CObjectPage::kShapeBox)->IsShown());
  auto check = [&](int id) { return dynamic_cast<CFlatCheckBox*>(page->FindWindow(id)); };
  // The buttons differ in tracking: the box is undetermined.
  EXPECT_EQ(check(CObjectPage::kTrackAsMenu)->Get3StateValue(), wxCHK_UNDETERMINED);
  EXPECT_EQ(check(CObjectPage::kHasOver)->Get3StateValue(), wxCHK_UNCHECKED);
  // No hit state of their own: the bounding-box option shows.
  EXPECT_TRUE(check(CObjectPage::kUseBoundingBox)->IsShown());
  const size_t undo = m_doc->GetStateList()->GetCount();
  Click(check(CObjectPage::kHasOver), wxCHK_CHECKED);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 1);
  EXPECT_FALSE(a->IsAutoOverState());
  EXPECT_FALSE(b->IsAutoOverState());
  // Tracking, which differed, stays as it was on each.
  EXPECT_FALSE(a->IsTrackAsMenu());
  EXPECT_TRUE(b->IsTrackAsMenu());
  // A separate hit state hides the bounding-box option at the reload.
  Click(check(CObjectPage::kHasHit), wxCHK_CHECKED);
  EXPECT_FALSE(a->IsAutoHitState());
  EXPECT_FALSE(check(CObjectPage::kUseBoundingBox)->IsShown());
  Screenshot(m_frame, "button_page");
  // Nothing selected in a clip's timeline: the empty page.
  Edit([&] { m_scene->ClearSelection(); });
  EXPECT_FALSE(page->IsShown());
}

TEST_F(PanelWindows, TheTimelinesContextMenuRunsTheFramesCommands) {
  CGraphicObj* a = nullptr;
  CGraphicObj* b = nullptr;
  Edit([&] {
    a = AddShape(*m_scene, CColor(255, 0, 0), 20, u"a");
    b = AddShape(*m_scene, CColor(0, 0, 255), 20, u"b");
    AddEffect(*a, 0, 20);
    AddEffect(*b, 0, 20);
  });
  CTimelineCtrl* ctrl = FindPanel<CTimelinePage>()->GetTimelineCtrl();
  ASSERT_NE(ctrl, nullptr);
  MenuAnswers menus;
  auto rightClick = [&](const wxPoint& client) {
    wxContextMenuEvent e(wxEVT_CONTEXT_MENU, ctrl->GetId(), ctrl->ClientToScreen(client));
    e.SetEventObject(ctrl);
    ctrl->GetEventHandler()->ProcessEvent(e);
  };
  auto has = [&](int command) { return menus.Offered(command); };
  // On a cell: the frame commands, and the cell's frame becomes current.
  rightClick(ctrl->PointOfCell(1, 5));
  EXPECT_TRUE(has(33538));
  EXPECT_TRUE(has(33536));
  EXPECT_TRUE(has(33081));
  EXPECT_EQ(m_scene->GetCurrentFrame(), 5);
  // Frame 0 leaves the cursor where it was.
  rightClick(ctrl->PointOfCell(1, 0));
  EXPECT_EQ(m_scene->GetCurrentFrame(), 5);
  // On the ruler: the playing commands too.
  rightClick(wxPoint(ctrl->PointOfCell(0, 3).x, 2));
  EXPECT_TRUE(has(33950));
  EXPECT_TRUE(has(33953));
  // On a name: the arranging commands; "Send Backward" moves the object.
  const int row = ctrl->GetModel().FindRow(a);
  ASSERT_GE(row, 1);
  menus.choose = WxIdFromCommand(33464);
  rightClick(wxPoint(12, ctrl->PointOfCell(row, 0).y));
  EXPECT_TRUE(has(33464));
  EXPECT_FALSE(has(33462)) << "the front object cannot come forward: greyed items are left out";
  EXPECT_EQ(m_scene->GetCurrentFrame(), -1);
  EXPECT_TRUE(m_scene->IsChildObjectSelected(a));
  EXPECT_NE(ctrl->GetModel().FindRow(a), row);
  Screenshot(m_frame, "timeline_menu");
}

// The menus the timeline prepares as object menus leave out what is off:
// the frames menu of the timeline itself (nothing selected in it) as an
// object's row menu does. Below the last row the names area opens the
// menu of the selected object, or the scene's without one, and the frames
// area the timeline's frames menu; the gutter opens none.
TEST_F(PanelWindows, TheTimelinesOwnFramesMenuLeavesOutWhatIsOff) {
  CGraphicObj* a = nullptr;
  Edit([&] {
    a = AddShape(*m_scene, CColor(255, 0, 0), 20, u"a");
    AddShape(*m_scene, CColor(0, 0, 255), 20, u"b");
    m_scene->ClearSelection();
  });
  CTimelineCtrl* ctrl = FindPanel<CTimelinePage>()->GetTimelineCtrl();
  ASSERT_NE(ctrl, nullptr);
  MenuAnswers menus;
  int shown = 0;
  auto rightClick = [&](const wxPoint& client) {
    menus.offered.clear();
    menus.nested.clear();
    menus.greyed.clear();
    wxContextMenuEvent e(wxEVT_CONTEXT_MENU, ctrl->GetId(), ctrl->ClientToScreen(client));
    e.SetEventObject(ctrl);
    ctrl->GetEventHandler()->ProcessEvent(e);
    shown = int(menus.nested.size());
  };
  // The timeline's own row, on a frame: its frames and script commands,
  // none of them greyed (a keyframe needs an object: not offered).
  rightClick(ctrl->PointOfCell(0, 3));
  EXPECT_GT(shown, 0);
  EXPECT_TRUE(menus.OfferedAnywhere(33950));
  EXPECT_TRUE(menus.OfferedAnywhere(35301)) << "the script items";
  EXPECT_FALSE(menus.OfferedAnywhere(33538));
  EXPECT_TRUE(menus.greyed.empty()) << menus.greyed.front();
  const std::vector<int> timelineMenu = menus.nested;
  // Below the rows, on the frames: the same menu.
  const TimelineMetrics& m = ctrl->GetMetrics();
  const int lastRow = int(ctrl->GetModel().GetRows().size()) - 1;
  const int belowY = ctrl->PointOfCell(lastRow, 0).y + 2 * m.rowHeight;
  ASSERT_LT(belowY, m.clientHeight) << "the panel shows room below its rows";
  rightClick(wxPoint(ctrl->PointOfCell(0, 3).x, belowY));
  EXPECT_EQ(menus.nested, timelineMenu);
  // Below the rows, on the names: the scene's menu with nothing selected,
  // the selected object's with it.
  rightClick(wxPoint(12, belowY));
  EXPECT_GT(shown, 0);
  EXPECT_TRUE(menus.greyed.empty());
  const std::vector<int> sceneMenu = menus.nested;
  rightClick(wxPoint(12, ctrl->PointOfCell(0, 0).y));
  EXPECT_EQ(menus.nested, sceneMenu);
  Edit([&] { m_scene->SelectChild(a); });
  const int row = ctrl->GetModel().FindRow(a);
  ASSERT_GE(row, 1);
  rightClick(wxPoint(12, ctrl->PointOfCell(row, 0).y));
  const std::vector<int> objectMenu = menus.nested;
  rightClick(wxPoint(12, belowY));
  EXPECT_EQ(menus.nested, objectMenu);
  EXPECT_TRUE(m_scene->IsChildObjectSelected(a));
  // The gutter between names and frames opens no menu.
  rightClick(wxPoint(m.nameColumnRight - m.gutter / 2 - 1, belowY));
  EXPECT_EQ(shown, 0);
  Screenshot(m_frame, "timeline_menus");
}

// The timeline panel's buttons follow the selection: Add offers the
// effects of a selected object (the timeline's events and actions when
// nothing is selected) and adds the one chosen; Delete names and deletes
// the selected effect, else the selected object, and is off for a scene;
// the width button makes them square and gives the timeline the room.
TEST_F(PanelWindows, TheTimelineButtonsAddAndDeleteWhatTheSelectionOffers) {
  CGraphicObj* a = nullptr;
  Edit([&] {
    a = AddShape(*m_scene, CColor(255, 0, 0), 20, u"a");
    AddShape(*m_scene, CColor(0, 0, 255), 20, u"b");
    m_scene->SelectChild(a);
  });
  auto* page = FindPanel<CTimelinePage>();
  ASSERT_NE(page, nullptr);
  CXFlatButton* add = page->GetButton(CTimelinePage::kAddId);
  CXFlatButton* del = page->GetButton(CTimelinePage::kDeleteId);
  CXFlatButton* width = page->GetButton(CTimelinePage::kWidthId);
  ASSERT_TRUE(add && del && width);
  if (page->IsSmallButtons()) page->ToggleSmallButtons();
  MenuAnswers menus;
  auto click = [&](CXFlatButton* b) {
    wxCommandEvent e(wxEVT_BUTTON, b->GetId());
    e.SetEventObject(b);
    b->GetEventHandler()->ProcessEvent(e);
    Pump(0.05);
  };
  struct State {
    const char* addText;
    bool addOn;
    const char* deleteText;
    bool deleteOn;
  };
  auto expect = [&](const State& s, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_TRUE(add->GetLabel().StartsWith(s.addText)) << add->GetLabel();
    EXPECT_EQ(add->IsEnabled(), s.addOn);
    // The menu's arrow shows in any locale.
    if (s.addOn) { EXPECT_TRUE(add->GetLabel().EndsWith(wxString::FromUTF8("\u25BE"))) << add->GetLabel(); }
    EXPECT_EQ(del->GetLabel(), s.deleteText);
    EXPECT_EQ(del->IsEnabled(), s.deleteOn);
  };
  expect({"Add Effect", true, "Del Object", true}, "an object selected");
  EXPECT_TRUE(add->GetToolTipText().StartsWith("Add an effect to the selected object at frame"));
  // Add: the effects menu; "Place" is chosen.
  const size_t undo = m_doc->GetStateList()->GetCount();
  menus.choose = WxIdFromCommand(35021);
  click(add);
  EXPECT_TRUE(menus.Offered(35021));
  EXPECT_TRUE(menus.Offered(35014));
  ASSERT_EQ(a->GetEffectList().GetEffects().size(), 1u);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 1);
  Screenshot(m_frame, "timeline_add_effect");
  // The new effect selected: Delete deletes it, not the object.
  Edit([&] { a->SelectEffectAt(a->GetEffectList().GetChildren().GetHeadPosition()); });
  expect({"Add Effect", true, "Del Effect", true}, "an effect selected");
  EXPECT_EQ(del->GetToolTipText(), "Delete the selected effect");
  click(del);
  EXPECT_TRUE(a->GetEffectList().GetEffects().empty());
  EXPECT_EQ(m_scene->GetChildCount(), 2);
  // Then the object itself.
  Edit([&] { m_scene->SelectChild(a); });
  expect({"Add Effect", true, "Del Object", true}, "the object again");
  click(del);
  EXPECT_EQ(m_scene->GetChildCount(), 1);
  // Nothing selected: the timeline's script; a scene is not deleted here.
  Edit([&] { m_scene->ClearSelection(); });
  expect({"Add Script", true, "Del Scene", false}, "nothing selected");
  menus.choose = 0;
  click(add);
  EXPECT_FALSE(menus.offered.empty());
  EXPECT_FALSE(menus.Offered(35021)) << "no effects for the timeline itself";
  // The script menu: events and actions alike; in simplified scripting the
  // action menu, with its switch to the basic one.
  // (The answers see the menu's own items, not its popups' items.)
  EXPECT_TRUE(menus.Offered(35305) && menus.Offered(35314));
  EXPECT_FALSE(menus.Offered(script_menus::kShowAdvancedActions));
  const bool simplified = GetScriptEditSettings().simplifiedScripting;
  GetScriptEditSettings().simplifiedScripting = true;
  menus.offered.clear();
  click(add);
  EXPECT_TRUE(menus.Offered(35115) && menus.Offered(script_menus::kShowAdvancedActions));
  EXPECT_FALSE(menus.Offered(35305));
  GetScriptEditSettings().simplifiedScripting = simplified;
  click(del);
  EXPECT_EQ(m_scene->GetChildCount(), 1);
  EXPECT_EQ(m_doc->GetDocObj()->GetChildCount(), 1) << "the scene stays";

  // Small buttons: square, and the timeline takes the width they gave up.
  const int wide = add->GetSize().x, timelineWidth = page->GetTimelineCtrl()->GetSize().x;
  click(width);
  ASSERT_TRUE(page->IsSmallButtons());
  EXPECT_TRUE(test_support::PumpUntil([&] { return add->GetSize().x == add->GetSize().y; }, 2));
  EXPECT_EQ(width->GetToolTipText(), "Maximize Buttons");
  EXPECT_EQ(page->GetTimelineCtrl()->GetSize().x, timelineWidth + wide - add->GetSize().x);
  Screenshot(m_frame, "timeline_small_buttons");
  click(width);
  EXPECT_FALSE(page->IsSmallButtons());
  EXPECT_TRUE(test_support::PumpUntil([&] { return add->GetSize().x == wide; }, 2));
  EXPECT_EQ(page->GetTimelineCtrl()->GetSize().x, timelineWidth);
}

TEST_F(PanelWindows, TheTimelinesScrollBarsFollowAndMoveItsView) {
  Edit([&] {
    for (int i = 0; i < 60; ++i) AddEffect(*AddShape(*m_scene, CColor(0, 128, 0), 0, nullptr), 0, 300);
  });
  auto* page = FindPanel<CTimelinePage>();
  CTimelineCtrl* ctrl = page->GetTimelineCtrl();
  wxScrollBar* vertical = page->GetScrollBar(false);
  wxScrollBar* horizontal = page->GetScrollBar(true);
  ASSERT_NE(vertical, nullptr);
  ASSERT_NE(horizontal, nullptr);
  page->UpdateScrollBars();
  EXPECT_GE(vertical->GetRange(), 60);
  EXPECT_GE(horizontal->GetRange(), 300);
  // Moving a thumb scrolls the rows or frames, and the timeline keeps it.
  vertical->SetThumbPosition(10);
  wxScrollEvent down(wxEVT_SCROLL_CHANGED, vertical->GetId(), 10, wxVERTICAL);
  down.SetEventObject(vertical);
  vertical->GetEventHandler()->ProcessEvent(down);
  EXPECT_EQ(ctrl->GetMetrics().firstRow, 10);
  EXPECT_EQ(m_scene->GetFirstTimelineRow(), 10);
  horizontal->SetThumbPosition(40);
  wxScrollEvent right(wxEVT_SCROLL_CHANGED, horizontal->GetId(), 40, wxHORIZONTAL);
  right.SetEventObject(horizontal);
  horizontal->GetEventHandler()->ProcessEvent(right);
  EXPECT_EQ(ctrl->GetMetrics().firstFrame, 40);
  // A key that moves the frame cursor out of view moves the thumb.
  Edit([&] { m_scene->SetCurrentFrame(40, false); });
  wxKeyEvent home(wxEVT_KEY_DOWN);
  home.m_keyCode = WXK_HOME;
  ctrl->GetEventHandler()->ProcessEvent(home);
  EXPECT_EQ(horizontal->GetThumbPosition(), 0);
  Screenshot(m_frame, "timeline_scrolled");
}

// The Editing preferences page in a window of its own, filled as its sheet
// fills a page that becomes active.
CSpritePrefsPage* ShowEditingPage(wxFrame*& host) {
  host = new wxFrame(nullptr, wxID_ANY, "Editing", wxPoint(0, 0), wxSize(640, 520));
  auto* page = new CSpritePrefsPage;
  if (!page->Create(0, host)) return nullptr;
  page->Show();
  host->Show();
  page->OnSetActive();
  Pump(0.1);
  return page;
}

TEST_F(PanelWindows, TheEditingPreferencesStoreTheirOptions) {
  wxFrame* host = nullptr;
  CSpritePrefsPage* page = ShowEditingPage(host);
  ASSERT_NE(page, nullptr);
  // The undo limit entry shows the stored megabytes.
  auto* size = dynamic_cast<wxTextCtrl*>(page->FindWindow(CSpritePrefsPage::kIdUndoSize));
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->GetValue(), "0");
  auto select = [&](int id) {
    auto* radio = dynamic_cast<CXFlatButton*>(page->FindWindow(id));
    ASSERT_NE(radio, nullptr);
    radio->SetCheck(1);
    wxCommandEvent e(wxEVT_BUTTON, id);
    e.SetEventObject(radio);
    radio->GetEventHandler()->ProcessEvent(e);
  };
  select(CSpritePrefsPage::kIdClickBounds);
  select(CSpritePrefsPage::kIdOpenClip);
  // Checking the change log warns once; unchecking says nothing.
  auto* log = dynamic_cast<CXFlatButton*>(page->FindWindow(CSpritePrefsPage::kIdChangeLog));
  const size_t messages = m_services->messages.size();
  Click(log, wxCHK_CHECKED);
  EXPECT_EQ(m_services->messages.size(), messages + 1);
  Click(log, wxCHK_UNCHECKED);
  EXPECT_EQ(m_services->messages.size(), messages + 1);
  // A size the 32-bit limit cannot hold is kept at the largest.
  size->SetValue("9999");
  ASSERT_TRUE(page->OnApply());
  EXPECT_TRUE(IsSelectByBoundingBoxOn());
  EXPECT_TRUE(GetOpenSpriteOnDoubleClick());
  EXPECT_EQ(GetMaxUndoRedoBufferSize(), kMaxUndoBufferMegabytes << 20);
  EXPECT_EQ(GetProfileInt(CString(u"Options"), CString(u"MaxUndoRedoBufferSize"), 0), kMaxUndoBufferMegabytes);
  SetMaxUndoRedoBufferSize(0);
  EXPECT_EQ(GetMaxUndoRedoBufferSize(), 0);
  host->Destroy();
  Pump(0.05);
}

TEST_F(PanelWindows, TheEditingPageFlatBoxesAnswerTheMouseAndKeys) {
  wxFrame* host = nullptr;
  CSpritePrefsPage* page = ShowEditingPage(host);
  ASSERT_NE(page, nullptr);
  WriteProfileInt(CString(u"Options"), CString(u"ForceWebSafe"), 0);
  page->OnInitDialog();
  page->UpdateData(FALSE);
  auto* webSafe = dynamic_cast<CCheckboxButton*>(page->FindWindow(CSpritePrefsPage::kIdWebSafe));
  auto* overlap = dynamic_cast<CRadioboxButton*>(page->FindWindow(CSpritePrefsPage::kIdDragOverlap));
  auto* within = dynamic_cast<CRadioboxButton*>(page->FindWindow(CSpritePrefsPage::kIdDragWithin));
  ASSERT_TRUE(webSafe && overlap && within);
  ASSERT_TRUE(test_support::PumpUntil([&] { return webSafe->IsShownOnScreen(); }, 3));
  host->Raise();
  Pump(0.1);
  EXPECT_EQ(webSafe->GetCheck(), 0);
  EXPECT_EQ(overlap->GetCheck(), 1);
  wxUIActionSimulator sim;
  const auto click = [&](wxWindow* w) {
    // The window may still move after it opens: aim at where it is now.
    const wxRect r = w->GetScreenRect();
    sim.MouseMove(wxPoint(r.x + 8, r.y + r.height / 2));
    Pump(0.05);
    sim.MouseClick();
  };
  // A click ticks the box and the page's value follows.
  click(webSafe);
  ASSERT_TRUE(test_support::PumpUntil([&] { return webSafe->GetCheck() == 1; }, 3));
  EXPECT_TRUE(test_support::PumpUntil([&] { return page->m_bWebSafe; }, 2));
  // A click on the other radio button of a group clears the first.
  click(within);
  ASSERT_TRUE(test_support::PumpUntil([&] { return within->GetCheck() == 1; }, 3));
  EXPECT_EQ(overlap->GetCheck(), 0);
  EXPECT_TRUE(test_support::PumpUntil([&] { return page->m_nCompletelyWithin == 1; }, 2));
  // Space on the focused box clears it again; '+' ticks it.
  webSafe->SetFocus();
  ASSERT_TRUE(test_support::PumpUntil([&] { return webSafe->HasFocus(); }, 2));
  sim.Char(' ');
  ASSERT_TRUE(test_support::PumpUntil([&] { return webSafe->GetCheck() == 0; }, 3));
  EXPECT_TRUE(test_support::PumpUntil([&] { return !page->m_bWebSafe; }, 2));
  Screenshot(host, "editing-page-flat-boxes");
  sim.Char('+');
  ASSERT_TRUE(test_support::PumpUntil([&] { return webSafe->GetCheck() == 1; }, 3));
  ASSERT_TRUE(page->OnApply());
  EXPECT_EQ(GetProfileInt(CString(u"Options"), CString(u"ForceWebSafe"), 0), 1);
  EXPECT_EQ(GetProfileInt(CString(u"Options"), CString(u"SelectCompletelyWithin"), 0), 1);
  WriteProfileInt(CString(u"Options"), CString(u"ForceWebSafe"), 0);
  WriteProfileInt(CString(u"Options"), CString(u"SelectCompletelyWithin"), 0);
  host->Destroy();
}

TEST_F(PanelWindows, TheAutoSaveMinutesAreKeptAndEditedOnly) {
  // The setting: minutes below 1 are stored as 0 (off), others as they are.
  const struct {
    int set, stored;
  } settings[] = {{0, 0}, {-5, 0}, {1, 1}, {1000, 1000}, {45, 45}};
  for (const auto& c : settings) {
    CDorvoDoc::SetAutoSaveSetting(c.set);
    EXPECT_EQ(CDorvoDoc::GetAutoSaveSetting(), c.stored) << c.set;
    EXPECT_EQ(GetProfileInt(CString(u"QMVfiles"), CString(u"AutoSave"), -1), c.stored) << c.set;
  }
  wxFrame* host = nullptr;
  CSpritePrefsPage* page = ShowEditingPage(host);
  ASSERT_NE(page, nullptr);
  auto* check = dynamic_cast<CXFlatButton*>(page->FindWindow(CSpritePrefsPage::kIdAutoSave));
  auto* minutes = dynamic_cast<wxTextCtrl*>(page->FindWindow(CSpritePrefsPage::kIdAutoSaveMinutes));
  auto* spin = dynamic_cast<wxSpinButton*>(page->FindWindow(CSpritePrefsPage::kIdAutoSaveSpin));
  ASSERT_TRUE(check && minutes && spin);
  // Nothing saves on a timer, so the user is not offered the setting.
  EXPECT_FALSE(check->IsShown());
  EXPECT_FALSE(minutes->IsShown());
  EXPECT_FALSE(spin->IsShown());
  // The stored 45 minutes come and go through the page unchanged.
  EXPECT_EQ(check->GetCheck(), 1);
  EXPECT_EQ(minutes->GetValue(), "45");
  ASSERT_TRUE(page->OnApply());
  EXPECT_EQ(CDorvoDoc::GetAutoSaveSetting(), 45);
  // The spin keeps the minutes within 1 to 999.
  const struct {
    const char* typed;
    int step;
    const char* shown;
  } spins[] = {{"998", 1, "999"}, {"999", 1, "999"}, {"2", -1, "1"}, {"1", -1, "1"}};
  for (const auto& c : spins) {
    minutes->ChangeValue(c.typed);
    wxSpinEvent e(c.step > 0 ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, CSpritePrefsPage::kIdAutoSaveSpin);
    e.SetEventObject(spin);
    spin->GetEventHandler()->ProcessEvent(e);
    EXPECT_EQ(minutes->GetValue(), c.shown) << c.typed;
  }
  // Minutes outside 1 to 999 are refused with a message and store nothing.
  const size_t messages = m_services->messages.size();
  minutes->ChangeValue("1000");
  EXPECT_FALSE(page->UpdateData(TRUE));
  EXPECT_EQ(m_services->messages.size(), messages + 1);
  EXPECT_EQ(CDorvoDoc::GetAutoSaveSetting(), 45);
  // Unchecked stores 0; the page then shows 30 minutes, unchecked.
  minutes->ChangeValue("20");
  check->SetCheck(0);
  ASSERT_TRUE(page->UpdateData(TRUE));
  ASSERT_TRUE(page->OnApply());
  EXPECT_EQ(CDorvoDoc::GetAutoSaveSetting(), 0);
  EXPECT_EQ(GetProfileInt(CString(u"QMVfiles"), CString(u"AutoSave"), -1), 0);
  page->OnInitDialog();
  page->UpdateData(FALSE);
  EXPECT_EQ(check->GetCheck(), 0);
  EXPECT_EQ(minutes->GetValue(), "30");
  EXPECT_FALSE(minutes->IsEnabled());
  host->Destroy();
  Pump(0.05);
}

// A right click on an object's row opens the stage's object menu for it
// (Script and Effect popups, Library, Grouping, Convert, Break, Arrange,
// without Paste Here), on a scene's row the scene menu without the stage's
// view settings; a chosen command acts on the row's object. Only symbols
// that are no button's states are renamed in place.
TEST_F(PanelWindows, TheOutlineOffersTheStagesObjectAndSceneMenus) {
  CGraphicObj *a = nullptr, *b = nullptr;
  CButtonObj* button = nullptr;
  Edit([&] {
    a = AddShape(*m_scene, CColor(255, 0, 0), 20, u"a");
    b = AddShape(*m_scene, CColor(0, 0, 255), 20, u"b");
    button = new CButtonObj(m_scene);
    m_scene->AddChildTail(button);
    button->SetName(CString(u"go"));
    button->CreateDefaultStates();
  });
  auto* outline = FindPanel<COutlinePage>();
  ASSERT_NE(outline, nullptr);
  m_frame->ShowPanelBar(outline);
  m_frame->GetDockManager()->Realize();
  Pump(0.2);
  MenuAnswers menus;
  CXTree* tree = outline->GetTree();
  auto menuOn = [&](const CDorvoObj* o) {
    wxRect r;
    const int row = outline->FindItem(o);
    ASSERT_GE(row, 0);
    tree->EnsureVisible(row);
    ASSERT_TRUE(tree->GetRowRect(row, r, true));
    wxContextMenuEvent e(wxEVT_CONTEXT_MENU, tree->GetId(), tree->ClientToScreen(r.GetPosition() + wxPoint(2, 2)));
    e.SetEventObject(tree);
    tree->GetEventHandler()->ProcessEvent(e);
  };
  // Send to Back from the Arrange popup moves the row's object.
  const int first = m_scene->GetChildIndex(m_scene->FindChild(a));
  menus.choose = WxIdFromCommand(33465);
  menuOn(a);
  EXPECT_TRUE(m_scene->IsChildObjectSelected(a));
  EXPECT_NE(m_scene->GetChildIndex(m_scene->FindChild(a)), first) << "sent to the back";
  for (const char* popup : {"Script", "Effect", "Library", "Grouping", "Convert", "Break", "Arrange"})
    EXPECT_NE(std::find(menus.subMenus.begin(), menus.subMenus.end(), popup), menus.subMenus.end()) << popup;
  struct Offer {
    int command;
    bool offered;
  };
  for (const Offer& o : {Offer{57634, true}, Offer{57632, true}, Offer{33640, true}, Offer{33442, true},
                         Offer{33465, true}, Offer{33336, true},
                         // The front object cannot come to the front: a greyed item is left out.
                         Offer{33463, false}, Offer{int(stage_cmd::kPasteHere), false}})
    EXPECT_EQ(menus.OfferedAnywhere(o.command), o.offered) << o.command;
  // On a clip with an object chosen inside it: that choice goes, and text
  // typed on the stage is finished first.
  CSpriteObj* clip = nullptr;
  Edit([&] {
    clip = new CSpriteObj(m_scene, false);
    m_scene->AddChildTail(clip);
    clip->SetName(CString(u"clip"));
    CGraphicObj* inner = AddShape(*clip, CColor(9, 9, 9), 0, u"inner");
    m_scene->SelectChild(clip);
    clip->SelectChild(inner);
  });
  ASSERT_TRUE(clip->HasSelection());
  int ended = 0;
  COutlinePage::SetTextEditEnder([&] { ++ended; });
  menus.choose = 0;
  menuOn(clip);
  COutlinePage::SetTextEditEnder(nullptr);
  EXPECT_FALSE(clip->HasSelection());
  EXPECT_TRUE(m_scene->IsChildObjectSelected(clip));
  EXPECT_EQ(ended, 1);
  // The scene's row: the scene's commands, not the stage's view.
  menus.choose = 0;
  menuOn(m_scene);
  EXPECT_TRUE(menus.OfferedAnywhere(57642)) << "Select All";
  EXPECT_TRUE(menus.OfferedAnywhere(33588)) << "the movie's properties";
  for (int command : {int(stage_cmd::kShowRulers), 34099, 33490, 33494, int(stage_cmd::kZoomIn), int(stage_cmd::kPasteHere)})
    EXPECT_FALSE(menus.OfferedAnywhere(command)) << command;
  EXPECT_EQ(std::find(menus.subMenus.begin(), menus.subMenus.end(), "Zoom"), menus.subMenus.end());
  // Renaming in place: shapes and the button, not the button's states.
  ASSERT_GE(outline->FindItem(button), 0);
  outline->ExpandRow(outline->FindItem(button), true);
  Pump(0.1);
  CDorvoObj* state = button->GetChildren().IsEmpty() ? nullptr : button->GetChildren().GetHead();
  ASSERT_NE(state, nullptr);
  ASSERT_GE(outline->FindItem(state), 0);
  struct Rename {
    const char* what;
    const CDorvoObj* object;
    bool allowed;
  };
  for (const Rename& r : {Rename{"a shape", b, true}, Rename{"a button", button, true}, Rename{"a button's state", state, false}})
    EXPECT_EQ(outline->CanRenameRow(outline->FindItem(r.object)), r.allowed) << r.what;
  // The open button lists its normal content only: not its over and down
  // states.
  Edit([&] {
    button->CreateOverState();
    button->CreateDownState();
  });
  Pump(0.1);
  ASSERT_NE(button->GetOverState(), nullptr);
  ASSERT_NE(button->GetDownState(), nullptr);
  EXPECT_GE(outline->FindItem(state), 0);
  for (CSymbolObj* hidden : {button->GetOverState(), button->GetDownState()})
    EXPECT_LT(outline->FindItem(hidden), 0) << hidden->GetNameOrTypeName().ToUtf8();
  Screenshot(m_frame, "outline-button-normal-content");
}

TEST_F(PanelWindows, TheTreesContextMenusRunTheirCommands) {
  CGraphicObj* a = nullptr;
  Edit([&] {
    a = AddShape(*m_scene, CColor(255, 0, 0), 20, u"a");
    AddShape(*m_scene, CColor(0, 0, 255), 20, u"b");
  });
  CSpriteObj* star = AddLibraryStar();
  MenuAnswers menus;
  auto has = [&](int command) { return menus.Offered(command); };
  // The outline: the document's edit and arrange commands on the object,
  // which the menu selects first.
  auto* outline = FindPanel<COutlinePage>();
  ASSERT_NE(outline, nullptr);
  const int first = m_scene->GetChildIndex(m_scene->FindChild(a));
  menus.choose = WxIdFromCommand(33464);
  {
    CXTree* tree = outline->GetTree();
    wxRect r;
    ASSERT_TRUE(tree->GetRowRect(outline->FindItem(a), r, true));
    wxContextMenuEvent e(wxEVT_CONTEXT_MENU, tree->GetId(), tree->ClientToScreen(r.GetPosition() + wxPoint(2, 2)));
    e.SetEventObject(tree);
    tree->GetEventHandler()->ProcessEvent(e);
  }
  EXPECT_TRUE(has(57634));
  EXPECT_TRUE(has(57632));
  EXPECT_TRUE(menus.OfferedAnywhere(33640)) << "the object menu's Library popup";
  EXPECT_TRUE(m_scene->IsChildObjectSelected(a));
  EXPECT_NE(m_scene->GetChildIndex(m_scene->FindChild(a)), first);
  // Delete through the tree's key runs the document's Delete.
  Edit([&] { m_scene->SelectChild(a); });
  outline->GetTree()->SetCaret(outline->FindItem(a));
  wxKeyEvent del(wxEVT_KEY_DOWN);
  del.m_keyCode = WXK_DELETE;
  del.SetEventObject(outline->GetTree());
  outline->GetTree()->GetEventHandler()->ProcessEvent(del);
  EXPECT_EQ(m_scene->GetChildCount(), 1);
  // The content tree: a library symbol is placed in the middle of the
  // stage, then deleted with its instance (the user's answer: delete
  // them).
  auto* content = FindPanel<CContentPage>();
  ASSERT_NE(content, nullptr);
  menus.choose = WxIdFromCommand(tree_menu::kPlaceOnStage);
  ContentMenuOn(content, star);
  EXPECT_TRUE(has(tree_menu::kDeleteContent));
  ASSERT_EQ(m_scene->GetChildCount(), 2);
  CDorvoObj* placed = m_scene->GetChildren().GetHead()->IsLibraryInstance() ? m_scene->GetChildren().GetHead()
                                                                            : m_scene->GetChildren().GetTail();
  ASSERT_TRUE(placed->IsLibraryInstance());
  {
    // In the middle of the stage, in twips (the stage's size is in pixels).
    double w = 0, h = 0;
    m_doc->GetDocObj()->GetStageSize(w, h);
    const CDoublePoint at = placed->GetPlacementMatrix().GetTranslation();
    EXPECT_DOUBLE_EQ(at.x, w * 10);
    EXPECT_DOUBLE_EQ(at.y, h * 10);
  }
  Screenshot(m_frame, "tree_menu");
  // Copy and Paste from the menu make a second library symbol as one undo
  // entry; Cut takes it out again as one more.
  menus.choose = WxIdFromCommand(doccmd::kLibraryCopy);
  ContentMenuOn(content, star);
  EXPECT_TRUE(has(doccmd::kLibraryCut));
  const size_t before = m_doc->GetStateList()->GetCount();
  menus.choose = WxIdFromCommand(doccmd::kLibraryPaste);
  ContentMenuOn(content, star);
  CDorvoObj* copy = m_doc->GetDocObj()->FindLibrarySymbol(CString(u"Star_0"));
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(content->FindItem(copy) >= 0);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), before + 1);
  menus.choose = WxIdFromCommand(doccmd::kLibraryCut);
  ContentMenuOn(content, copy);
  EXPECT_EQ(m_doc->GetDocObj()->FindLibrarySymbol(CString(u"Star_0")), nullptr);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), before + 2);
  // Away from the items the menu offers the tree's own items, Paste and
  // the library's Duplicate, Rename and Remove Authoring (nothing is
  // selected now): the cut symbol comes back.
  CXTree* tree = content->GetTree();
  ASSERT_GT(tree->GetClientSize().y, 60);
  const wxPoint away = tree->ClientToScreen(wxPoint(4, tree->GetClientSize().y - 4));
  wxContextMenuEvent below(wxEVT_CONTEXT_MENU, tree->GetId(), away);
  below.SetEventObject(tree);
  menus.choose = WxIdFromCommand(doccmd::kLibraryPaste);
  tree->GetEventHandler()->ProcessEvent(below);
  EXPECT_EQ(menus.offered, (std::vector<int>{int(tree_menu::kCollapseAll), int(tree_menu::kExpandAll),
                                               int(doccmd::kLibraryPaste), int(tree_menu::kDuplicateContent),
                                               int(tree_menu::kRenameContent), int(tree_menu::kRemoveAuthoring)}));
  EXPECT_NE(m_doc->GetDocObj()->FindLibrarySymbol(CString(u"Star_0")), nullptr);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), before + 3);
  m_services->messageAnswers.push_back({IDYES, false});
  const size_t undo = m_doc->GetStateList()->GetCount();
  menus.choose = WxIdFromCommand(tree_menu::kDeleteContent);
  ContentMenuOn(content, star);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 1);
  EXPECT_FALSE(content->FindItem(star) >= 0);
  EXPECT_EQ(m_scene->GetChildCount(), 1);
  // Add Copy to Stage, beside Add Link: the symbol placed in the middle of
  // the stage as a copy of its own, not linked to the library; one entry.
  auto* other = m_doc->GetDocObj()->FindLibrarySymbol(CString(u"Star_0"));
  ASSERT_NE(other, nullptr);
  const size_t beforeCopy = m_doc->GetStateList()->GetCount();
  menus.choose = WxIdFromCommand(CContentPage::kAddCopyToStageCommand);
  ContentMenuOn(content, other);
  EXPECT_TRUE(has(tree_menu::kPlaceOnStage));
  ASSERT_EQ(m_scene->GetChildCount(), 2);
  CDorvoObj* copied = m_scene->GetFirstSelectedChild();
  ASSERT_NE(copied, nullptr);
  EXPECT_FALSE(copied->IsLibraryInstance());
  EXPECT_TRUE(copied->IsSymbolObj());
  {
    double w = 0, h = 0;
    m_doc->GetDocObj()->GetStageSize(w, h);
    EXPECT_EQ(copied->GetPlacementMatrix().GetTranslation(), CDoublePoint(w * 10, h * 10));
  }
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), beforeCopy + 1);
}

TEST_F(PanelWindows, AStrokeStyleOfTheLibraryIsEditedInItsDialog) {
  CStrokeStyleObj* item = nullptr;
  Edit([&] {
    CContentList* library = m_doc->GetDocObj()->EnsureLibrary();
    item = new CStrokeStyleObj();
    auto* style = new CStrokeStyle();
    style->SetWidth(20);
    for (DWORD d : {18, 6}) style->GetDashes().Add(d);
    item->SetStrokeStyle(CSmartHandle<CStrokeStyle>(style));
    item->SetName(CString(u"Outline"));
    library->AddChildTail(item);
  });
  auto* content = FindPanel<CContentPage>();
  ASSERT_NE(content, nullptr);
  ASSERT_TRUE(content->FindItem(item) >= 0);
  // The user picks DashDot, a miter join, and steps the thickness up.
  bool shown = false;
  SetModalHookForTesting([&](wxDialog& d) {
    auto* dialog = dynamic_cast<StrokeStylePropertiesDialog*>(&d);
    if (!dialog) return int(wxID_CANCEL);
    shown = true;
    dialog->Show();
    Pump(0.1);
    auto* lineStyle = dialog->FindWindow(StrokeStylePropertiesDialog::kLineStyle);
    auto* combo = dynamic_cast<wxItemContainer*>(lineStyle);
    EXPECT_EQ(combo ? combo->GetSelection() : -1, int(kDash));
    auto* miter = dialog->FindWindow(StrokeStylePropertiesDialog::kMiter);
    EXPECT_FALSE(miter->IsEnabled());
    combo->SetSelection(kDashDot);
    wxCommandEvent pick(wxEVT_COMBOBOX, lineStyle->GetId());
    pick.SetEventObject(lineStyle);
    lineStyle->GetEventHandler()->ProcessEvent(pick);
    dynamic_cast<CLineTypeButton*>(dialog->FindWindow(StrokeStylePropertiesDialog::kJoin))->Choose(2);
    EXPECT_TRUE(miter->IsEnabled());
    auto* spin = dialog->FindWindow(StrokeStylePropertiesDialog::kSpin);
    wxSpinEvent up(wxEVT_SPIN_UP, spin->GetId());
    up.SetEventObject(spin);
    spin->GetEventHandler()->ProcessEvent(up);
    Screenshot(dialog, "stroke_style_dialog");
    dialog->Hide();
    return int(wxID_OK);
  });
  const size_t undo = m_doc->GetStateList()->GetCount();
  {
    MenuAnswers menus;
    menus.choose = WxIdFromCommand(tree_menu::kContentProperties);
    ContentMenuOn(content, item);
  }
  SetModalHookForTesting(nullptr);
  EXPECT_TRUE(shown);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 1);
  const CStrokeStyle& s = *item->GetStrokeStyle();
  EXPECT_EQ(s.GetDashes().GetSize(), 4);
  EXPECT_EQ(s.GetJoin(), 2);
  EXPECT_EQ(s.GetWidth(), 22);
}

TEST_F(PanelWindows, TheTextPageSetsTheRenderModeAndFlashTypeSettings) {
  CTextObj* text = nullptr;
  Edit([&] {
    text = new CTextObj(u"Hello", m_scene);
    m_scene->AddChildTail(text);
    text->SetFontTypeInRange(0, text->text.GetLength(), 0);
    m_scene->SelectChild(text);
  });
  auto* object = FindPanel<CObjectPage>();
  ASSERT_NE(object, nullptr);
  ASSERT_TRUE(object->FindWindow(CObjectPage::kTextBox)->IsShown());
  auto* mode = dynamic_cast<CFontTypeButton*>(object->FindWindow(CObjectPage::kFontType));
  wxWindow* flashType = object->FindWindow(CObjectPage::kFlashType);
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->GetMode(), 0);
  EXPECT_FALSE(flashType->IsEnabled());
  const size_t undo = m_doc->GetStateList()->GetCount();
  mode->Choose(4);
  EXPECT_EQ(text->GetFontTypeInRange(0, text->text.GetLength()), 4);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 1);
  ASSERT_TRUE(flashType->IsEnabled());
  SetModalHookForTesting([](wxDialog& d) {
    auto* dialog = dynamic_cast<CFlashTypeDlg*>(&d);
    if (!dialog) return int(wxID_CANCEL);
    dynamic_cast<wxSpinCtrl*>(dialog->FindWindow(CFlashTypeDlg::kThickness))->SetValue(120);
    dynamic_cast<wxSpinCtrl*>(dialog->FindWindow(CFlashTypeDlg::kSharpness))->SetValue(-30);
    return int(wxID_OK);
  });
  // A double click on the anti-alias button as the toolkit reports it: a
  // press, then the double click in place of the second press. The press
  // turns the setting on, the double click opens the settings; both are
  // one undo entry.
  auto* antiAlias = dynamic_cast<CAntiAliasButton*>(flashType);
  ASSERT_NE(antiAlias, nullptr);
  EXPECT_FALSE(antiAlias->GetValue());
  for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP}) {
    wxMouseEvent mouse(type);
    mouse.SetEventObject(antiAlias);
    antiAlias->GetEventHandler()->ProcessEvent(mouse);
  }
  SetModalHookForTesting(nullptr);
  EXPECT_TRUE(text->customAntiAlias);
  EXPECT_TRUE(antiAlias->GetValue());
  EXPECT_EQ(text->thickness, 120);
  EXPECT_EQ(text->sharpness, -30);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 2);
  // A click alone turns it off again, as an entry of its own.
  {
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetEventObject(antiAlias);
    antiAlias->GetEventHandler()->ProcessEvent(press);
  }
  EXPECT_FALSE(text->customAntiAlias);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 3);
  Screenshot(m_frame, "text_render_mode");

  // The box width typed in its field (pixels at the text's scale) gives the
  // text a box of its own; a static text's height is not offered; text that
  // is no number shows the box again and changes nothing.
  auto* width = dynamic_cast<wxTextCtrl*>(object->FindWindow(CObjectPage::kBoxWidth));
  auto* height = dynamic_cast<wxTextCtrl*>(object->FindWindow(CObjectPage::kBoxHeight));
  ASSERT_NE(width, nullptr);
  ASSERT_NE(height, nullptr);
  EXPECT_FALSE(height->IsEnabled());
  auto enter = [](wxTextCtrl* field, const char* value) {
    field->SetValue(value);
    wxCommandEvent e(wxEVT_TEXT_ENTER, field->GetId());
    e.SetEventObject(field);
    field->GetEventHandler()->ProcessEvent(e);
  };
  Edit([&] { text->SetMatrix(CMatrix3(2, 0, 0, 0, 2, 0, 0, 0, 1)); });
  enter(width, "300");
  EXPECT_TRUE(text->marginsEnabled);
  EXPECT_EQ(text->boxWidth, 3000);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 4);
  EXPECT_EQ(width->GetValue(), "300");
  enter(width, "wide");
  EXPECT_EQ(text->boxWidth, 3000);
  EXPECT_EQ(width->GetValue(), "300");
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 4);
  Screenshot(m_frame, "text_box_width");
}

// The text page's font list, opened with a click: a moment after a face is
// chosen in it, a sample of that face shows beside the list at the height
// of its row; it follows to the next face and goes when the list closes.
TEST_F(PanelWindows, TheOpenFontListShowsASampleOfTheChosenFace) {
  Edit([&] {
    CTextObj* text = new CTextObj(u"Hello", m_scene);
    m_scene->AddChildTail(text);
    m_scene->SelectChild(text);
  });
  auto* object = FindPanel<CObjectPage>();
  ASSERT_NE(object, nullptr);
  auto* combo = dynamic_cast<CFontCombo*>(object->FindWindow(CObjectPage::kFontFace));
  ASSERT_NE(combo, nullptr);
  ASSERT_TRUE(test_support::PumpUntil([&] { return combo->IsShownOnScreen(); }, 3));
  ASSERT_GE(combo->GetCount(), 2u) << "the test fonts give the list faces";
  m_frame->Raise();
  Pump(0.1);
  wxUIActionSimulator sim;
  const wxRect box = combo->GetScreenRect();
  sim.MouseMove(wxPoint(box.GetRight() - 6, box.y + box.height / 2));
  Pump(0.05);
  sim.MouseClick();
  ASSERT_TRUE(test_support::PumpUntil([&] { return combo->IsPopupShown(); }, 3)) << "the click opens the list";
  auto* list = dynamic_cast<wxVListBox*>(combo->GetPopupControl()->GetControl());
  ASSERT_NE(list, nullptr);
  // A face chosen in the open list (here by the arrow keys): a moment
  // later the sample of its face shows beside the list, at its row.
  auto rowBottom = [&] {
    const wxRect r = list->GetItemRect(size_t(list->GetSelection()));
    return list->ClientToScreen(r.GetBottomLeft()).y + 1;
  };
  Pump(0.3);
  sim.Char(WXK_DOWN);
  ASSERT_TRUE(test_support::PumpUntil([&] { return list->GetSelection() >= 0; }, 2));
  const bool shown = test_support::PumpUntil([&] { return combo->GetSampleTip() && combo->GetSampleTip()->IsShown(); }, 3);
  if (!shown) combo->Dismiss();
  ASSERT_TRUE(shown);
  CTipWnd* tip = combo->GetSampleTip();
  EXPECT_EQ(tip->GetFace(), FromWx(combo->GetString(unsigned(list->GetSelection()))));
  EXPECT_EQ(tip->GetSample().ToUtf8(), "ABCDEFGHIJ abcdefghij 0123456789");
  const wxRect listRect = combo->GetPopupWindow()->GetScreenRect();
  const wxRect tipRect = tip->GetScreenRect();
  EXPECT_TRUE(tipRect.x >= listRect.GetRight() || tipRect.GetRight() <= listRect.x) << "beside the list";
  EXPECT_EQ(tipRect.y, rowBottom());
  Pump(0.1);
  Screenshot(m_frame, "font_sample_tip");
  Screenshot(tip, "the_sample");
  // The next face: the sample follows.
  const int first = list->GetSelection();
  sim.Char(WXK_DOWN);
  ASSERT_TRUE(test_support::PumpUntil([&] { return list->GetSelection() != first; }, 2));
  EXPECT_TRUE(test_support::PumpUntil(
      [&] { return tip->GetFace() == FromWx(combo->GetString(unsigned(list->GetSelection()))); }, 3));
  EXPECT_EQ(tip->GetScreenRect().y, rowBottom());
  // Escape closes the list and the sample with it.
  sim.Char(WXK_ESCAPE);
  ASSERT_TRUE(test_support::PumpUntil([&] { return !combo->IsPopupShown(); }, 3));
  EXPECT_FALSE(tip->IsShown());
}

// A text parameter of a property list: its row shows the text on one line,
// its button opens the text window modally (titled with its name, "OK"
// and "Cancel", no apply-as-you-type); what is typed there and accepted
// becomes the value, reported as an edit; Cancel keeps it.
TEST_F(PanelWindows, ATextParameterIsEditedInTheTextWindow) {
  TextEntryPopupDialog::InstallAsTextParameterEditor();
  auto* frame = new wxFrame(m_frame, wxID_ANY, "parameters", wxDefaultPosition, wxSize(420, 200));
  auto* grid = new CPropGrid(frame, 77);
  PropDefinition label;
  label.name = u"label";
  label.valueType = 3;
  label.editorStyle = 22;
  label.value = CQJValue(u"\rfirst\rsecond");
  grid->SetDefinitions({label});
  frame->Show();
  Pump(0.1);
  ASSERT_EQ(grid->GetCount(), 1u);
  ASSERT_TRUE(grid->GetItem(0).IsTextPopup());
  EXPECT_EQ(grid->GetRow(0)->GetValueAsString(), "first second");
  std::vector<int> changed;
  frame->Bind(wxEVT_PROP_CHANGED, [&](wxCommandEvent& e) { changed.push_back(e.GetInt()); });

  // The window, once it is up: what it shows, then typing and a click.
  wxUIActionSimulator sim;
  auto answer = [&](bool ok) {
    wxTimer timer;
    bool seen = false;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      TextEntryPopupDialog* dialog = nullptr;
      for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<TextEntryPopupDialog*>(w); d && d->IsModal()) dialog = d;
      if (!dialog) return;
      timer.Stop();
      seen = true;
      EXPECT_EQ(dialog->GetTitle(), "label");
      EXPECT_FALSE(dialog->FindWindow(TextEntryPopupDialog::kIdApplyAsYouType)->IsShown());
      wxWindow* okButton = dialog->FindWindow(TextEntryPopupDialog::kIdApply);
      wxWindow* cancelButton = dialog->FindWindow(TextEntryPopupDialog::kIdClose);
      EXPECT_EQ(okButton->GetLabel(), "OK");
      EXPECT_EQ(cancelButton->GetLabel(), "Cancel");
      EXPECT_FALSE(okButton->IsEnabled()) << "nothing typed yet";
      auto* edit = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(TextEntryPopupDialog::kIdText));
      EXPECT_EQ(edit->GetValue(), "\nfirst\nsecond");
      edit->SetFocus();
      edit->SetInsertionPointEnd();
      sim.Text(" line");
      wxMilliSleep(100);
      wxYield();
      Screenshot(dialog, ok ? "text_parameter_ok" : "text_parameter_cancel");
      wxWindow* button = ok ? okButton : cancelButton;
      sim.MouseMove(button->GetScreenRect().GetPosition() + button->GetScreenRect().GetSize() / 2);
      wxMilliSleep(50);
      wxYield();
      sim.MouseClick();
    });
    timer.Start(200);
    wxPGProperty* row = grid->GetRow(0);
    grid->GetGrid()->SelectProperty(row, true);
    Pump(0.1);
    const bool changedValue = grid->EditTextPopup(0);
    timer.Stop();
    EXPECT_TRUE(seen);
    return changedValue;
  };
  EXPECT_FALSE(answer(false)) << "Cancel keeps the text";
  EXPECT_EQ(grid->GetItem(0).GetText(), CString(u"\rfirst\rsecond"));
  EXPECT_TRUE(answer(true));
  EXPECT_EQ(grid->GetItem(0).GetText(), CString(u"\rfirst\rsecond line"));
  EXPECT_EQ(grid->GetRow(0)->GetValueAsString(), "first second line");
  EXPECT_TRUE(test_support::PumpUntil([&] { return changed == std::vector<int>{0}; }, 2));
  frame->Destroy();
}

// The "Enter Text" window of the text page: "Edit..." opens it with the
// text's characters (a CR as a line break), "Apply" hands them back as one
// undo entry; with "Apply changes as you type" a pause in typing applies;
// "Close" with unapplied edits reads "Cancel" and drops them, as does the
// title bar's close button; leaving the window applies them; a selection
// without texts leaves the window read-only.
TEST_F(PanelWindows, TheTextPagesEnterTextWindowEditsTheCharacters) {
  CTextObj* text = nullptr;
  Edit([&] {
    text = new CTextObj(u"Hello\rworld", m_scene);
    m_scene->AddChildTail(text);
    m_scene->SelectChild(text);
  });
  ScopedAppProfile profile;
  auto* object = FindPanel<CObjectPage>();
  ASSERT_NE(object, nullptr);
  ASSERT_TRUE(object->FindWindow(CObjectPage::kTextBox)->IsShown());
  wxWindow* edit = object->FindWindow(CObjectPage::kEditText);
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(edit->IsEnabled());
  auto click = [](wxWindow* button) {
    wxCommandEvent e(wxEVT_BUTTON, button->GetId());
    e.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(e);
  };
  click(edit);
  TextEntryPopupDialog* popup = object->GetTextPopup();
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(test_support::PumpUntil([&] { return popup->IsShownOnScreen(); }, 3));
  EXPECT_FALSE(edit->IsEnabled()) << "one window at a time";
  auto* field = dynamic_cast<wxTextCtrl*>(popup->FindWindow(TextEntryPopupDialog::kIdText));
  auto* applyBox = dynamic_cast<CFlatCheckBox*>(popup->FindWindow(TextEntryPopupDialog::kIdApplyAsYouType));
  wxWindow* apply = popup->FindWindow(TextEntryPopupDialog::kIdApply);
  wxWindow* close = popup->FindWindow(TextEntryPopupDialog::kIdClose);
  ASSERT_TRUE(field && applyBox && apply && close);
  EXPECT_EQ(field->GetValue(), "Hello\nworld");
  EXPECT_FALSE(applyBox->GetValue());
  EXPECT_FALSE(apply->IsEnabled()) << "nothing to apply yet";

  const size_t undo = m_doc->GetStateList()->GetCount();
  field->SetValue("Good\nbye");
  EXPECT_TRUE(popup->IsDirty());
  EXPECT_TRUE(apply->IsEnabled());
  EXPECT_EQ(close->GetLabel(), "Cancel") << "closing now drops the edit";
  EXPECT_EQ(text->text, CString(u"Hello\rworld")) << "not applied while typing";
  Screenshot(popup, "enter-text");
  click(apply);
  EXPECT_EQ(text->text, CString(u"Good\rbye"));
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 1);
  EXPECT_FALSE(popup->IsDirty());
  EXPECT_EQ(close->GetLabel(), "Close");

  // Unapplied edits: "Cancel" and the title bar drop them.
  field->SetValue("dropped");
  click(close);
  EXPECT_FALSE(popup->IsShown());
  EXPECT_EQ(text->text, CString(u"Good\rbye"));
  EXPECT_TRUE(edit->IsEnabled());
  click(edit);
  EXPECT_EQ(field->GetValue(), "Good\nbye");
  field->SetValue("dropped too");
  popup->Close();
  EXPECT_FALSE(popup->IsShown());
  EXPECT_EQ(text->text, CString(u"Good\rbye"));
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 1);

  // Leaving the window applies.
  click(edit);
  field->SetValue("Left");
  wxActivateEvent away(wxEVT_ACTIVATE, false);
  away.SetEventObject(popup);
  popup->GetEventHandler()->ProcessEvent(away);
  EXPECT_EQ(text->text, CString(u"Left"));
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 2);

  // As you type: a pause applies; the choice is kept in the profile.
  applyBox->SetValue(true);
  wxCommandEvent tick(wxEVT_CHECKBOX, applyBox->GetId());
  tick.SetEventObject(applyBox);
  tick.SetInt(1);
  applyBox->GetEventHandler()->ProcessEvent(tick);
  EXPECT_EQ(GetProfileInt(CString(u"TextPopup"), CString(u"UpD"), 0), 1);
  EXPECT_FALSE(apply->IsEnabled());
  field->SetValue("Typed");
  EXPECT_TRUE(popup->IsDelayPending());
  ASSERT_TRUE(test_support::PumpUntil([&] { return text->text == CString(u"Typed"); }, 5));
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 3);
  // "Close" applies what is pending; the spell of typing is one undo entry.
  field->SetValue("Closed");
  click(close);
  EXPECT_EQ(text->text, CString(u"Closed"));
  EXPECT_FALSE(popup->IsShown());
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 3);
  m_doc->OnEditUndo();
  // Undo brings back a copy of the movie.
  text = nullptr;
  for (CDorvoObj* o = m_doc->GetDocObj(); o; o = o->GetNextInTree()) {
    if (auto* t = DYNAMIC_DOWNCAST(CTextObj, o)) text = t;
  }
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, CString(u"Left")) << "back to before the typing";
  m_scene = DYNAMIC_DOWNCAST(CSceneObj, text->GetParent());
  ASSERT_NE(m_scene, nullptr);

  // Open over a selection without texts, the window shows nothing to edit.
  click(edit);
  CGraphicObj* shape = nullptr;
  Edit([&] {
    shape = AddShape(*m_scene, CColor(1, 2, 3), 0, u"box");
    m_scene->ClearSelection();
    m_scene->SelectChild(shape);
  });
  EXPECT_EQ(popup->GetOwner(), nullptr);
  EXPECT_FALSE(field->IsEditable());
  Edit([&] {
    m_scene->ClearSelection();
    m_scene->SelectChild(text);
  });
  EXPECT_EQ(popup->GetOwner(), object);
  EXPECT_EQ(field->GetValue(), "Left");
  popup->Close();
}

// "Character Options..." of a field: "All characters" shows with every
// group; choosing "Only these characters:" with digits and listed
// characters sets the field as one undo entry; back to "All characters"
// gives the full set again and keeps the listed characters.
TEST_F(PanelWindows, TheTextPagesCharacterOptionsSetWhatAFieldEmbeds) {
  CTextObj* text = nullptr;
  Edit([&] {
    text = new CTextObj(u"Score", m_scene);
    m_scene->AddChildTail(text);
    text->SetDynamicText();
    m_scene->SelectChild(text);
  });
  auto* object = FindPanel<CObjectPage>();
  ASSERT_NE(object, nullptr);
  wxWindow* button = object->FindWindow(CObjectPage::kCharacterOptions);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->IsEnabled());
  struct Choice {
    bool all;
    bool digits, listed;
    const char* characters;
    bool shownAll;  // what the dialog showed when it opened
  };
  auto run = [&](const Choice& c) {
    bool opened = false;
    SetModalHookForTesting([&](wxDialog& d) {
      auto* dialog = dynamic_cast<CTextAdvancedDlg*>(&d);
      if (!dialog) return int(wxID_CANCEL);
      opened = true;
      auto* all = dynamic_cast<CFlatRadioButton*>(dialog->FindWindow(CTextAdvancedDlg::kAll));
      auto* only = dynamic_cast<CFlatRadioButton*>(dialog->FindWindow(CTextAdvancedDlg::kOnlyThese));
      auto* field = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(CTextAdvancedDlg::kCharacters));
      EXPECT_EQ(all->GetValue(), c.shownAll);
      EXPECT_EQ(field->IsEnabled(), !c.shownAll) << "the listed characters only while they count";
      (c.all ? all : only)->SetValue(true);
      wxCommandEvent pick(wxEVT_RADIOBUTTON, (c.all ? all : only)->GetId());
      pick.SetEventObject(c.all ? all : only);
      (c.all ? all : only)->GetEventHandler()->ProcessEvent(pick);
      for (int id : {int(CTextAdvancedDlg::kUpper), int(CTextAdvancedDlg::kLower), int(CTextAdvancedDlg::kPunctuation)})
        dynamic_cast<CFlatCheckBox*>(dialog->FindWindow(id))->SetValue(false);
      dynamic_cast<CFlatCheckBox*>(dialog->FindWindow(CTextAdvancedDlg::kDigits))->SetValue(c.digits);
      auto* listed = dynamic_cast<CFlatCheckBox*>(dialog->FindWindow(CTextAdvancedDlg::kListed));
      listed->SetValue(c.listed);
      wxCommandEvent tick(wxEVT_CHECKBOX, listed->GetId());
      tick.SetEventObject(listed);
      listed->GetEventHandler()->ProcessEvent(tick);
      EXPECT_EQ(field->IsEnabled(), !c.all && c.listed);
      if (field->IsEnabled()) field->SetValue(c.characters);
      dialog->Show();
      Pump(0.2);
      Screenshot(dialog, c.all ? "character-options-all" : "character-options-only");
      dialog->Hide();
      return int(wxID_OK);
    });
    wxCommandEvent e(wxEVT_BUTTON, button->GetId());
    e.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(e);
    SetModalHookForTesting(nullptr);
    EXPECT_TRUE(opened);
  };
  const size_t undo = m_doc->GetStateList()->GetCount();
  run({false, true, true, ".,-", true});
  EXPECT_EQ(text->embedFlags, kEmbedDigits | kEmbedListed);
  EXPECT_EQ(text->embedCharacters, CString(u".,-"));
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 1);
  run({true, false, false, "", false});
  EXPECT_EQ(text->embedFlags, kEmbedAll);
  EXPECT_EQ(text->embedCharacters, CString(u".,-")) << "kept for the next time";
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 2);
  // Static text embeds what it shows: no choice; it flows in a direction
  // chosen from the flow button instead (a field flows left to right).
  auto* flow = dynamic_cast<CTextFlowButton*>(object->FindWindow(CObjectPage::kTextFlow));
  ASSERT_NE(flow, nullptr);
  EXPECT_FALSE(flow->IsEnabled());
  Edit([&] { text->SetStaticText(); });
  EXPECT_FALSE(button->IsEnabled());
  ASSERT_TRUE(flow->IsEnabled());
  EXPECT_EQ(flow->GetValue(), 0);
  flow->Choose(1);
  EXPECT_EQ(text->GetEffectiveOrientation(), 1);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 3);
  EXPECT_EQ(flow->GetValue(), 1);
  EXPECT_EQ(flow->GetToolTipText(), "Text flows top to bottom across line and lines flow right to left");
  Pump(0.2);
  Screenshot(m_frame, "text-flow");
}

TEST_F(PanelWindows, DraggingASceneInTheOverlapStripSetsItsOverlap) {
  CSceneObj* second = nullptr;
  Edit([&] {
    AddEffect(*AddShape(*m_scene, CColor(1, 1, 1), 0, u"a"), 0, 12);
    second = new CSceneObj(m_doc->GetDocObj());
    m_doc->GetDocObj()->AddChildTail(second);
    second->SetName(CString(u"Scene 2"));
    AddEffect(*AddShape(*second, CColor(1, 1, 1), 0, u"b"), 0, 6);
  });
  CTimelineCtrl* ctrl = FindPanel<CTimelinePage>()->GetTimelineCtrl();
  // The ruler's menu shows the strip.
  {
    MenuAnswers menus;
    menus.choose = WxIdFromCommand(CTimelineCtrl::kToggleOverlapsCommand);
    wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, ctrl->GetId(),
                            ctrl->ClientToScreen(wxPoint(ctrl->PointOfCell(0, 3).x, ctrl->GetMetrics().HeaderHeight() - 3)));
    menu.SetEventObject(ctrl);
    ctrl->GetEventHandler()->ProcessEvent(menu);
  }
  ASSERT_TRUE(ctrl->IsShowingSceneOverlaps());
  const TimelineMetrics& m = ctrl->GetMetrics();
  ASSERT_GT(m.OverlapStripHeight(), 0);
  // Scene 2's bar starts after Scene 1's 12 frames; dragged 3 frames to
  // the left it overlaps Scene 1 by 3.
  const int y = m.OverlapStripHeight() / 2;
  auto mouse = [&](wxEventType type, int x) {
    wxMouseEvent e(type);
    e.SetPosition(wxPoint(x, y));
    e.m_leftDown = type != wxEVT_LEFT_UP;
    e.SetEventObject(ctrl);
    ctrl->GetEventHandler()->ProcessEvent(e);
  };
  const int x = m.XFromFrame(14) + 2;
  const size_t undo = m_doc->GetStateList()->GetCount();
  mouse(wxEVT_LEFT_DOWN, x);
  mouse(wxEVT_MOTION, x - 3 * m.frameWidth);
  Screenshot(m_frame, "overlap_drag");
  EXPECT_EQ(m_scene->GetOverlap(), 0);  // nothing stored while dragging
  mouse(wxEVT_LEFT_UP, x - 3 * m.frameWidth);
  EXPECT_EQ(m_scene->GetOverlap(), 3);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 1);
  ctrl->SetShowSceneOverlaps(false);
}

// Each timeline row shows its object's icon before the name: the shape's
// blue icon in its name cell, none where the painting has no icons.
TEST_F(PanelWindows, TheTimelineNamesShowTheirObjectsIcons) {
  CGraphicObj* a = nullptr;
  Edit([&] { a = AddShape(*m_scene, CColor(255, 0, 0), 20, u"a"); });
  CTimelineCtrl* ctrl = FindPanel<CTimelinePage>()->GetTimelineCtrl();
  const TimelineModel& model = ctrl->GetModel();
  const int row = model.FindRow(a);
  ASSERT_GE(row, 1);
  EXPECT_EQ(model.GetRows()[size_t(row)].icon, a->GetIconId());
  EXPECT_EQ(model.GetRows()[0].icon, m_scene->GetIconId());
  TimelineMetrics m = ctrl->GetMetrics();
  m.clientWidth = 600;
  m.clientHeight = 200;
  CObjectImages icons;
  auto paint = [&](CObjectImages* with) {
    wxBitmap bitmap(m.clientWidth, m.clientHeight, 24);
    {
      wxMemoryDC dc(bitmap);
      TimelinePaintState state;
      state.icons = with;
      PaintTimeline(dc, m, model, state);
    }
    return bitmap.ConvertToImage();
  };
  // Blue ink of the shape icon at the left of the row's name cell.
  auto blue = [&](const wxImage& image) {
    const CRect cell = m.BarRect(row, 0, 1);
    int n = 0;
    for (int y = cell.top; y < cell.bottom; ++y)
      for (int x = 0; x < 40; ++x) n += image.GetBlue(x, y) > image.GetRed(x, y) + 60;
    return n;
  };
  EXPECT_EQ(blue(paint(nullptr)), 0);
  EXPECT_GT(blue(paint(&icons)), 40);

  // An instance of a library clip that is left out of the movie is not
  // edited here: its icon is greyed, the scene's own is not.
  CSymbolObj* clip = nullptr;
  CSpriteObj* instance = nullptr;
  Edit([&] {
    clip = new CSpriteObj(m_doc->GetDocObj(), false);
    AddShape(*clip, CColor(0, 0, 255), 0, u"inside");
    clip->SetName(CString(u"Clip"));
    m_doc->GetDocObj()->AddSymbolToLibrary(clip, 0);
    clip->SetExcluded(true);
    instance = new CSpriteObj(m_scene, false);
    m_scene->AddChildTail(instance);
    instance->SetLibraryLink(CString(u"Clip"))->SetName(CString(u"clip1"));
  });
  const int clipRow = model.FindRow(instance);
  ASSERT_GE(clipRow, 1);
  EXPECT_TRUE(model.GetRows()[size_t(clipRow)].outside);
  EXPECT_FALSE(model.GetRows()[0].outside);
  EXPECT_FALSE(model.GetRows()[size_t(model.FindRow(a))].outside);
  // Coloured ink in the icon square of the clip's row.
  auto coloured = [&](const wxImage& image) {
    const CRect cell = m.BarRect(clipRow, 0, 1);
    int n = 0;
    for (int y = cell.top; y < cell.bottom; ++y)
      for (int x = 0; x < 40; ++x) {
        const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
        n += std::max({r, g, b}) - std::min({r, g, b}) > 40;
      }
    return n;
  };
  const wxImage greyed = paint(&icons);
  EXPECT_EQ(coloured(greyed), 0);
  Edit([&] { clip->SetExcluded(false); });
  EXPECT_FALSE(model.GetRows()[size_t(clipRow)].outside);
  const wxImage plain = paint(&icons);
  EXPECT_GT(coloured(plain), 10);
  SaveArtifactImage(greyed, "timeline-greyed-icon");
}

TEST_F(PanelWindows, ASoundRowDrawsItsWaveformOverTheSoundsFrames) {
  std::vector<short> samples(16000);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = short(12000 * std::sin(double(i) * 0.3));
  CAudioObj* tone = nullptr;
  Edit([&] {
    m_doc->GetDocObj()->SetFrameRate(12);
    auto* character = new CMediaCharacter();
    character->EditMedia().OpenPcm(samples.data(), int(samples.size()), 8000, 1, 2);
    character->TakeSettingsFromSource();
    tone = new CAudioObj(m_scene);
    tone->SetOwnCore(CSmartHandle<CMediaCore>(character));
    m_scene->AddChildTail(tone);
    AddEffect(*tone, 2, 30);
  });
  CTimelineCtrl* ctrl = FindPanel<CTimelinePage>()->GetTimelineCtrl();
  const TimelineModel& model = ctrl->GetModel();
  const int row = model.FindRow(tone);
  ASSERT_GE(row, 1);
  ASSERT_EQ(model.GetRows()[size_t(row)].soundFrames, 24);  // 2 s at 12 frames a second
  // Paint the control into a bitmap and look for the waveform's ink in the
  // row: inside the sound's frames (2 to 25), not before them.
  TimelineMetrics m = ctrl->GetMetrics();
  m.clientWidth = 600;
  m.clientHeight = 200;
  m.firstFrame = 0;
  // The waveform in the Appearance page's colours: its own inside the
  // current frame (7), the foreground elsewhere; the grid between the rows
  // and the background below them.
  wxBitmap bitmap(m.clientWidth, m.clientHeight, 24);
  TimelinePaintState state;
  state.colours.waveform = wxColour(0, 0, 0x60);
  state.colours.waveformSelected = wxColour(0xC0, 0x10, 0x20);
  state.colours.grid = wxColour(0x11, 0x99, 0x22);
  state.colours.background = wxColour(0x33, 0x44, 0x55);
  state.currentFrame = 7;
  {
    wxMemoryDC dc(bitmap);
    PaintTimeline(dc, m, model, state);
  }
  const wxImage image = bitmap.ConvertToImage();
  auto inkBetween = [&](int f0, int f1, const wxColour& c) {
    int ink = 0;
    const CRect band = m.BarRect(row, f0, f1 - f0 + 1);
    for (int x = std::max<int>(band.left, 0); x < std::min<int>(band.right, m.clientWidth); ++x)
      for (int y = band.top + 3; y < band.bottom - 3; ++y)
        if (image.GetRed(x, y) == c.Red() && image.GetGreen(x, y) == c.Green() && image.GetBlue(x, y) == c.Blue()) ++ink;
    return ink;
  };
  EXPECT_EQ(inkBetween(0, 1, state.colours.waveform), 0);
  EXPECT_GT(inkBetween(4, 6, state.colours.waveform), 10);
  EXPECT_EQ(inkBetween(7, 7, state.colours.waveform), 0) << "the current frame's waveform has its own colour";
  EXPECT_GT(inkBetween(7, 7, state.colours.waveformSelected), 3);
  EXPECT_EQ(inkBetween(4, 6, state.colours.waveformSelected), 0);
  const CRect band = m.BarRect(row, 4, 1);
  const wxColour line(image.GetRed(band.left + 2, band.bottom - 1), image.GetGreen(band.left + 2, band.bottom - 1),
                      image.GetBlue(band.left + 2, band.bottom - 1));
  EXPECT_EQ(line, state.colours.grid) << "the line below the row";
  const int below = m.clientHeight - 2;
  EXPECT_EQ(wxColour(image.GetRed(m.clientWidth - 3, below), image.GetGreen(m.clientWidth - 3, below),
                     image.GetBlue(m.clientWidth - 3, below)),
            state.colours.background)
      << "below the rows";
  SaveArtifactImage(image);
}

// The timeline paints with the colours the profile holds: each key changes
// its colour, a missing one keeps the default.
TEST_F(PanelWindows, TheTimelineColoursFollowTheAppearanceSettings) {
  struct SCase {
    const char16_t* section;
    const char16_t* entry;
    wxColour TimelineColours::*field;
  };
  const SCase cases[] = {
      {u"Options", u"BackgroundColor", &TimelineColours::background},
      {u"Timeline", u"WFFG", &TimelineColours::waveform},
      {u"Timeline", u"WFBG", &TimelineColours::waveformBackground},
      {u"Timeline", u"WFCFFG", &TimelineColours::waveformSelected},
      {u"Timeline", u"Grid", &TimelineColours::grid},
  };
  const TimelineColours defaults = ReadTimelineColours();
  EXPECT_EQ(defaults.waveform, wxColour(0, 0, 0));
  EXPECT_EQ(defaults.waveformSelected, wxColour(0, 0, 96));
  for (const SCase& c : cases) {
    SCOPED_TRACE(CString(c.entry).ToUtf8());
    WriteProfileInt(c.section, c.entry, 0x563412);  // red 0x12, green 0x34, blue 0x56
    ReloadCachedOptions();
    const TimelineColours read = ReadTimelineColours();
    EXPECT_EQ(read.*(c.field), wxColour(0x12, 0x34, 0x56));
    for (const SCase& other : cases)
      if (other.field != c.field) { EXPECT_EQ(read.*(other.field), defaults.*(other.field)); }
    WriteProfileInt(c.section, c.entry, int(COLORREF((defaults.*(c.field)).Red()) | COLORREF((defaults.*(c.field)).Green()) << 8 | COLORREF((defaults.*(c.field)).Blue()) << 16));
    ReloadCachedOptions();
  }
}

TEST_F(PanelWindows, AnMp3SoundRowShowsItsWaveformOnceItIsMade) {
  // A minute of MP3 takes a while to decode: the timeline paints without
  // waiting for the waveform and paints again, by itself, once a worker
  // has made it (nothing here asks it to paint after the first time).
  const int rate = 44100, seconds = 60;
  std::vector<short> pcm(size_t(rate) * seconds);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = short(12000 * std::sin(double(i) * 0.05));
  lame_t lame = lame_init();
  lame_set_in_samplerate(lame, rate);
  lame_set_num_channels(lame, 1);
  lame_set_mode(lame, MONO);
  lame_set_brate(lame, 64);
  lame_set_quality(lame, 7);
  lame_set_bWriteVbrTag(lame, 0);
  ASSERT_GE(lame_init_params(lame), 0);
  std::vector<unsigned char> mp3(pcm.size() * 5 / 4 + 7200);
  int n = lame_encode_buffer(lame, pcm.data(), pcm.data(), int(pcm.size()), mp3.data(), int(mp3.size()));
  n += lame_encode_flush(lame, mp3.data() + n, int(mp3.size()) - n);
  lame_close(lame);
  mp3.resize(size_t(n));

  CAudioObj* tone = nullptr;
  const CMediaObj* media = nullptr;
  Edit([&] {
    m_doc->GetDocObj()->SetFrameRate(12);
    auto* character = new CMediaCharacter();
    ASSERT_EQ(OpenMp3Bytes(character->EditMedia(), mp3.data(), mp3.size()), 0u);
    character->TakeSettingsFromSource();
    media = &character->GetMedia();
    tone = new CAudioObj(m_scene);
    tone->SetOwnCore(CSmartHandle<CMediaCore>(character));
    m_scene->AddChildTail(tone);
    AddEffect(*tone, 0, 30);
  });
  CTimelineCtrl* ctrl = FindPanel<CTimelinePage>()->GetTimelineCtrl();
  const int row = ctrl->GetModel().FindRow(tone);
  ASSERT_GE(row, 1);
  // The waveform in a colour nothing else in the row has.
  WriteProfileInt(u"Timeline", u"WFFG", 0x600000);
  struct SRestore {
    ~SRestore() { WriteProfileInt(u"Timeline", u"WFFG", 0); }
  } restore;
  ASSERT_TRUE(test_support::PumpUntil([&] { return ctrl->IsShownOnScreen(); }, 5));
  const TimelineMetrics m = ctrl->GetMetrics();
  const CRect band = m.BarRect(row, 1, 8);
  ASSERT_GT(std::min<int>(band.right, ctrl->GetClientSize().x) - std::max<int>(band.left, 0), 10)
      << "the sound's frames are in view";
  // The waveform's ink in the row, as the window shows it.
  auto inkOnScreen = [&] {
    const wxSize size = ctrl->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
      wxClientDC from(ctrl);
      wxMemoryDC to(bitmap);
      to.Blit(0, 0, size.x, size.y, &from, 0, 0);
    }
    const wxImage image = bitmap.ConvertToImage();
    int ink = 0;
    for (int x = std::max<int>(band.left, 0); x < std::min<int>(band.right, size.x); ++x)
      for (int y = std::max<int>(band.top + 3, 0); y < std::min<int>(band.bottom - 3, size.y); ++y)
        if (image.GetRed(x, y) == 0 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 0x60) ++ink;
    return ink;
  };
  ctrl->Refresh();
  ctrl->Update();
  EXPECT_TRUE(test_support::PumpUntil([&] { return inkOnScreen() > 20; }, 30))
      << "the window painted again once the waveform was made";
  EXPECT_TRUE(media->PrepareWaveform());
  test_support::Screenshot(ctrl, "mp3 waveform");
}

TEST_F(PanelWindows, ALibraryColourIsEditedInTheColourPicker) {
  CSolidColorObj* red = nullptr;
  Edit([&] {
    CContentList* library = m_doc->GetDocObj()->EnsureLibrary();
    red = new CSolidColorObj();
    red->SetSolidColor(CSmartHandle<CSolidColor>(new CSolidColor(CColor(255, 0, 0))));
    red->SetName(CString(u"Red"));
    library->AddChildTail(red);
  });
  auto* content = FindPanel<CContentPage>();
  ASSERT_TRUE(content->FindItem(red) >= 0);
  int answer = IDCANCEL;
  SetModalHookForTesting([&](wxDialog& d) {
    auto* picker = dynamic_cast<ModalColourPickerDialog*>(&d);
    if (!picker) return int(wxID_CANCEL);
    picker->ShowColor(CColor(0, 0, 255));
    picker->Apply();
    return answer;
  });
  auto activate = [&] {
    ContentDoubleClick(content, red);
  };
  const size_t undo = m_doc->GetStateList()->GetCount();
  // Cancel: nothing recorded, the colour stays.
  activate();
  EXPECT_EQ(red->GetSolidColor()->GetColor(), CColor(255, 0, 0));
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo);
  answer = IDOK;
  activate();
  SetModalHookForTesting(nullptr);
  EXPECT_EQ(red->GetSolidColor()->GetColor(), CColor(0, 0, 255));
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 1);
}

// Several library colours chosen together open in one colour picker on the
// first one's colour; OK gives every one of them the colour picked, as one
// undo entry. With a gradient among them the Properties button is off.
TEST_F(PanelWindows, SelectedLibraryColoursAreEditedInOnePicker) {
  std::vector<CSolidColorObj*> colours;
  CGradientObj* dawn = nullptr;
  Edit([&] {
    CContentList* library = m_doc->GetDocObj()->EnsureLibrary();
    const std::pair<const char16_t*, CColor> made[] = {
        {u"Red", CColor(255, 0, 0)}, {u"Green", CColor(0, 255, 0)}, {u"Grey", CColor(90, 90, 90)}};
    for (const auto& [name, colour] : made) {
      // As the colour picker's "+" adds them.
      ASSERT_TRUE(content_edit::AddColorToLibrary(m_doc, colour, [&](CString& n) {
        n = CString(name);
        return true;
      }));
      colours.push_back(dynamic_cast<CSolidColorObj*>(library->GetChildren().GetTail()));
    }
    dawn = new CGradientObj;
    library->AddChildTail(dawn);
    dawn->SetParent(library);
    dawn->SetName(CString(u"Dawn"));
    const CColor two[] = {CColor(255, 0, 0, 255), CColor(0, 0, 255, 255)};
    const BYTE ratios[] = {0, 255};
    CSmartHandle<CGradient> shared;
    shared.SetPointer(new CGradient(false, two, ratios, 2));
    dawn->SetGradient(shared);
  });
  auto* content = FindPanel<CContentPage>();
  ASSERT_NE(content, nullptr);
  m_frame->ShowPanelBar(content);
  wxButton* properties = content->GetButton(CContentPage::kPropertiesId);
  content->SelectItems({colours[0], colours[1], dawn});
  EXPECT_FALSE(properties->IsEnabled()) << "a colour and a gradient have no editor in common";
  content->SelectItems({colours[0], colours[1], colours[2]});
  ASSERT_TRUE(properties->IsEnabled());
  CColor shown;
  int opened = 0;
  SetModalHookForTesting([&](wxDialog& d) {
    auto* picker = dynamic_cast<ModalColourPickerDialog*>(&d);
    if (!picker) return int(wxID_CANCEL);
    ++opened;
    shown = picker->m_resultColor;
    picker->ShowColor(CColor(0, 0, 255));
    picker->Apply();
    d.Show();
    Pump(0.1);
    Screenshot(&d, "content_colours_together");
    d.Hide();
    return int(IDOK);
  });
  const size_t undo = m_doc->GetStateList()->GetCount();
  wxCommandEvent press(wxEVT_BUTTON, properties->GetId());
  press.SetEventObject(properties);
  properties->GetEventHandler()->ProcessEvent(press);
  SetModalHookForTesting(nullptr);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(shown, CColor(255, 0, 0)) << "the picker shows the first item's colour";
  for (CSolidColorObj* c : colours) EXPECT_EQ(c->GetSolidColor()->GetColor(), CColor(0, 0, 255)) << c->GetName().ToUtf8();
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 1);
}

// "Object Attributes..." on several selected library symbols opens one
// dialog on the first symbol's values; what is changed there reaches every
// one of them as one undo entry, and their names stay their own.
TEST_F(PanelWindows, TheContentTreeEditsTheAttributesOfSeveralSymbolsTogether) {
  CSpriteObj* star = AddLibraryStar();
  CSpriteObj* moon = nullptr;
  Edit([&] {
    CContentList* library = m_doc->GetDocObj()->EnsureLibrary();
    moon = new CSpriteObj(library, true);
    library->AddChildTail(moon);
    moon->SetName(CString(u"Moon"));
    AddShape(*moon, CColor(200, 200, 0), 0, u"disc");
  });
  InstallLibraryPickerSource([this]() -> CDorvoDoc* { return m_doc; });
  auto* content = FindPanel<CContentPage>();
  ASSERT_NE(content, nullptr);
  m_frame->ShowPanelBar(content);
  content->SelectItems({star, moon});
  bool nameEnabled = true;
  SetModalHookForTesting([&](wxDialog& dlg) {
    auto* box = dynamic_cast<CFlatCheckBox*>(dlg.FindWindow(ObjectAttributes::Info(ObjectAttributes::kExclude).id));
    if (!box) return int(wxID_CANCEL);
    if (wxWindow* name = dlg.FindWindow(CObjAttributeDlg::kIdName)) nameEnabled = name->IsEnabled();
    dlg.Show();
    Click(box, wxCHK_CHECKED);
    Pump(0.1);
    Screenshot(&dlg, "content_attributes_of_two");
    wxCommandEvent ok(wxEVT_BUTTON, kIdOk);
    ok.SetEventObject(dlg.FindWindow(kIdOk));
    dlg.FindWindow(kIdOk)->GetEventHandler()->ProcessEvent(ok);
    dlg.Hide();
    return int(wxID_OK);
  });
  const size_t undo = m_doc->GetStateList()->GetCount();
  {
    MenuAnswers menus;
    menus.choose = WxIdFromCommand(tree_menu::kObjectAttributes);
    ContentMenuOn(content, moon);
    EXPECT_TRUE(menus.Offered(tree_menu::kObjectAttributes));
  }
  SetModalHookForTesting(nullptr);
  InstallLibraryPickerSource(nullptr);
  EXPECT_FALSE(nameEnabled) << "one name is not given to two symbols";
  EXPECT_TRUE(star->GetProtectionFlag(7)) << "excluded from export";
  EXPECT_TRUE(moon->GetProtectionFlag(7));
  EXPECT_EQ(star->GetName(), CString(u"Star"));
  EXPECT_EQ(moon->GetName(), CString(u"Moon"));
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 1);
  CString label;
  m_doc->CanUndo(&label);
  EXPECT_EQ(label, CString(u"Undo Edit attributes for multiple symbols"));
  m_doc->OnEditUndo();
  CContentList* library = m_doc->GetDocObj()->GetContentList();
  ASSERT_NE(library, nullptr);
  int excluded = 0, symbols = 0;
  for (POSITION pos = library->GetChildren().GetHeadPosition(); pos;)
    if (auto* s = dynamic_cast<CSpriteObj*>(library->GetChildren().GetNext(pos))) {
      ++symbols;
      excluded += s->GetProtectionFlag(7) ? 1 : 0;
    }
  EXPECT_EQ(symbols, 2);
  EXPECT_EQ(excluded, 0) << "one undo takes it back from both";
}

// A library font opens its properties from the content tree: the size,
// bold, italic and render mode set there are the font's after OK, as one
// undo entry; Cancel, or OK without a change, records nothing. A face this
// machine lacks stays the font's own.
TEST_F(PanelWindows, ALibraryFontIsEditedInItsDialog) {
  CLibFontObj* font = nullptr;
  Edit([&] {
    CContentList* library = m_doc->GetDocObj()->EnsureLibrary();
    font = new CLibFontObj();
    auto* style = new CFontStyleCore();
    style->SetFaceName(CString(u"No Such Face Anywhere"));
    style->size = 12;
    font->SetStyle(CSmartHandle<CFontStyleCore>(style));
    font->SetName(CString(u"Body"));
    library->AddChildTail(font);
  });
  auto* content = FindPanel<CContentPage>();
  ASSERT_TRUE(content->FindItem(font) >= 0);
  struct Case {
    const char* name;
    int answer;
    int size;
    bool bold, italic;
    int mode;
    int recorded;
  } const cases[] = {
      {"cancel", wxID_CANCEL, 30, true, false, 2, 0},
      {"OK without a change", wxID_OK, 12, false, false, 0, 0},
      {"OK with a new size, bold and a pixel font", wxID_OK, 30, true, false, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool shown = false;
    SetModalHookForTesting([&](wxDialog& d) {
      auto* dialog = dynamic_cast<CFontStyleDlg*>(&d);
      if (!dialog) return int(wxID_CANCEL);
      shown = true;
      dynamic_cast<wxSpinCtrl*>(dialog->FindWindow(CFontStyleDlg::kSize))->SetValue(c.size);
      dynamic_cast<CFlatCheckBox*>(dialog->FindWindow(CFontStyleDlg::kBold))->SetValue(c.bold);
      dynamic_cast<CFlatCheckBox*>(dialog->FindWindow(CFontStyleDlg::kItalic))->SetValue(c.italic);
      dynamic_cast<CFontTypeButton*>(dialog->FindWindow(CFontStyleDlg::kRenderMode))->SetMode(c.mode);
      if (c.recorded) Screenshot(dialog, "font_style");
      return c.answer;
    });
    const CFontStyleCore before = *font->GetFontStyle();
    const size_t undo = m_doc->GetStateList()->GetCount();
    ContentDoubleClick(content, font);
    SetModalHookForTesting(nullptr);
    EXPECT_TRUE(shown);
    EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + size_t(c.recorded));
    const CFontStyleCore& after = *font->GetFontStyle();
    EXPECT_EQ(after.GetFaceName(), CString(u"No Such Face Anywhere"));
    if (!c.recorded) {
      EXPECT_TRUE(after == before);
      continue;
    }
    EXPECT_EQ(after.size, c.size);
    EXPECT_EQ(after.bold, c.bold ? 1 : 0);
    EXPECT_EQ(after.italic, c.italic ? 1 : 0);
    EXPECT_EQ(after.fontType, c.mode);
    ASSERT_FALSE(undo_history::Read(m_doc).empty());
    EXPECT_EQ(undo_history::Read(m_doc).back().label, CString(u"Edit library FontStyleCore Body"));
  }
}

TEST_F(PanelWindows, TheSoundPageImportsAFileIntoTheSelectedSound) {
  CAudioObj* sound = nullptr;
  Edit([&] {
    sound = new CAudioObj(m_scene);
    sound->SetOwnCore(CSmartHandle<CMediaCore>(new CMediaCharacter()));
    m_scene->AddChildTail(sound);
    m_scene->SelectChild(sound);
  });
  auto* object = FindPanel<CObjectPage>();
  wxWindow* page = object->FindWindow(CObjectPage::kMediaBox);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->IsShown());
  // A WAV file of half a second, chosen in the file chooser.
  kovrin::test::TempDir dir;
  const std::string wav = dir.path() + "/beep.wav";
  kovrin::test::WriteFileText(wav, panels_test::ToneWav(0.5));
  m_services->fileAnswers.push_back({CString::FromUtf8(wav)});
  const size_t undo = m_doc->GetStateList()->GetCount();
  wxWindow* import = page->FindWindow(CObjectPage::kMediaImport);
  wxCommandEvent click(wxEVT_BUTTON, import->GetId());
  click.SetEventObject(import);
  import->GetEventHandler()->ProcessEvent(click);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 1);
  auto* info = dynamic_cast<wxStaticText*>(page->FindWindow(CObjectPage::kMediaInfo));
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->GetLabel().Contains("beep.wav")) << info->GetLabel();
  Screenshot(m_frame, "sound_page");

  // "Details..." opens the media settings on a copy of the sound: Cancel
  // changes nothing; OK with another channel setting is one undo entry.
  InstallLibraryPickerSource([this]() -> CDorvoDoc* { return m_doc; });
  auto* live = dynamic_cast<CMediaCharacter*>(sound->GetMediaCore().GetPointer());
  ASSERT_NE(live, nullptr);
  const bool mono = live->IsMono();
  bool changeChannels = false;
  int shown = 0;
  SetModalHookForTesting([&](wxDialog& d) {
    auto* dialog = dynamic_cast<CInsertVideoDlg*>(&d);
    if (!dialog) return int(wxID_CANCEL);
    ++shown;
    dialog->Show();
    Pump(0.2);
    if (changeChannels) {
      auto* channels = dynamic_cast<wxChoice*>(dialog->FindWindow(CImportVideoAudioPage::kIdChannels));
      EXPECT_NE(channels, nullptr);
      if (channels && channels->GetCount() > 1) {
        const int other = channels->GetSelection() == 0 ? 1 : 0;
        channels->SetSelection(other);
        wxCommandEvent pick(wxEVT_CHOICE, channels->GetId());
        pick.SetEventObject(channels);
        pick.SetInt(other);
        channels->GetEventHandler()->ProcessEvent(pick);
      }
    } else {
      Screenshot(dialog, "sound_details");
      dialog->Hide();
      return int(wxID_CANCEL);
    }
    dialog->OnOK();
    dialog->Hide();
    return 0;
  });
  wxWindow* details = page->FindWindow(CObjectPage::kMediaDetails);
  ASSERT_NE(details, nullptr);
  const size_t beforeDetails = m_doc->GetStateList()->GetCount();
  auto press = [&] {
    wxCommandEvent e(wxEVT_BUTTON, details->GetId());
    e.SetEventObject(details);
    details->GetEventHandler()->ProcessEvent(e);
  };
  press();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), beforeDetails);
  changeChannels = true;
  press();
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(live->IsMono(), !mono);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), beforeDetails + 1);

  // "+" with nothing picked: the sound goes into the library under the name
  // typed in the Add to Library dialog, and the page's picker lists it.
  SetModalHookForTesting([&](wxDialog& d) {
    auto* add = dynamic_cast<CAddToLibraryDlg*>(&d);
    if (!add) return int(wxID_CANCEL);
    if (auto* name = dynamic_cast<wxTextCtrl*>(add->FindWindow(CAddToLibraryDlg::kIdName))) name->ChangeValue("Tone");
    add->OnOK();
    return int(wxID_OK);
  });
  auto* plus = dynamic_cast<wxButton*>(page->FindWindow(CObjectPage::kMediaLink));
  auto* picker = dynamic_cast<CLibraryPicker*>(page->FindWindow(CObjectPage::kMediaPicker));
  ASSERT_TRUE(plus && picker);
  EXPECT_EQ(plus->GetLabel(), "+");
  wxCommandEvent add(wxEVT_BUTTON, plus->GetId());
  add.SetEventObject(plus);
  plus->GetEventHandler()->ProcessEvent(add);
  SetModalHookForTesting(nullptr);
  EXPECT_NE(m_doc->GetDocObj()->FindLibraryMedia(CString(u"Tone")), nullptr);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), beforeDetails + 2);
  EXPECT_TRUE(test_support::PumpUntil([&] { return picker->GetItems().size() == 1; }, 2));
  Screenshot(m_frame, "sound_page_library");
  InstallLibraryPickerSource(nullptr);
}

TEST_F(PanelWindows, TheShapePageTypesAGradientsTransform) {
  CGraphicObj* a = nullptr;
  CGraphicObj* b = nullptr;
  Edit([&] {
    a = AddShape(*m_scene, CColor(200, 0, 0), 20, u"a");
    b = AddShape(*m_scene, CColor(0, 0, 200), 20, u"b");
    m_scene->SelectChild(a);
    m_scene->AddChildToSelection(b, false);
  });
  ShapePageEdits linear;
  linear.fillKind = FillKind::Linear;
  linear.gradient = shape_page::TwoStops(CColor(200, 0, 0), CColor(255, 255, 255));
  ASSERT_TRUE(shape_page::Apply(m_doc, {a, b}, linear));
  auto* object = FindPanel<CObjectPage>();
  wxWindow* button = object->FindWindow(CObjectPage::kFillTransform);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->IsEnabled());
  // The user fits the fill to the shape (20 x 10 pixels) and then doubles
  // its width without the lock.
  SetModalHookForTesting([&](wxDialog& d) {
    auto* dialog = dynamic_cast<CFillOptionsDlg*>(&d);
    if (!dialog) return int(wxID_CANCEL);
    auto press = [&](int id) {
      wxWindow* w = dialog->FindWindow(id);
      wxCommandEvent e(wxEVT_BUTTON, id);
      e.SetEventObject(w);
      w->GetEventHandler()->ProcessEvent(e);
    };
    press(CFillOptionsDlg::kFit);
    EXPECT_DOUBLE_EQ(dialog->GetValues().scaledWidth, 20);
    EXPECT_DOUBLE_EQ(dialog->GetValues().scaledHeight, 10);
    auto* lock = dynamic_cast<CFlatCheckBox*>(dialog->FindWindow(CFillOptionsDlg::kLock));
    lock->SetValue(false);
    dynamic_cast<wxTextCtrl*>(dialog->FindWindow(CFillOptionsDlg::kWidth))->SetValue("40");
    EXPECT_DOUBLE_EQ(dialog->GetValues().scaledHeight, 10);
    dialog->Show();
    Pump(0.1);
    Screenshot(dialog, "fill_transform");
    dialog->Hide();
    return dialog->ReadEdits() ? int(wxID_OK) : int(wxID_CANCEL);
  });
  const size_t undo = m_doc->GetStateList()->GetCount();
  wxCommandEvent click(wxEVT_BUTTON, button->GetId());
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
  SetModalHookForTesting(nullptr);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 1);
  // Both shapes' fills take the transform: 40 x 10 pixels.
  const ShapePageValues v = shape_page::Read({a, b});
  ASSERT_TRUE(v.fillMatrix.determined);
  FillTransform numbers;
  numbers.SetFromMatrix(v.fillMatrix.value);
  EXPECT_NEAR(numbers.scaledWidth, 40, 0.05);
  EXPECT_NEAR(numbers.scaledHeight, 10, 0.05);
}

TEST_F(PanelWindows, ALibraryItemIsRenamedInPlace) {
  CSpriteObj* star = nullptr;
  Edit([&] {
    CContentList* library = m_doc->GetDocObj()->EnsureLibrary();
    star = new CSpriteObj(library, true);
    library->AddChildTail(star);
    star->SetName(CString(u"Star"));
  });
  auto* content = FindPanel<CContentPage>();
  CXTree* tree = content->GetTree();
  const int row = content->FindItem(star);
  ASSERT_GE(row, 0);
  tree->EditLabel(row);
  ASSERT_NE(tree->GetLabelEditor(), nullptr);
  tree->GetLabelEditor()->SetValue("Sun");
  wxCommandEvent enter(wxEVT_TEXT_ENTER, tree->GetLabelEditor()->GetId());
  enter.SetEventObject(tree->GetLabelEditor());
  tree->GetLabelEditor()->GetEventHandler()->ProcessEvent(enter);
  EXPECT_TRUE(test_support::PumpUntil([&] { return star->GetName() == CString(u"Sun"); }, 2));
  EXPECT_TRUE(content->FindItem(star) >= 0);
}

// Input to the timeline control as the toolkit delivers it: presses,
// moves and releases at client points, keys and characters.
struct TimelineInput {
  CTimelineCtrl* ctrl;
  void Mouse(wxEventType type, const wxPoint& p, bool left, bool right = false) const {
    wxMouseEvent e(type);
    e.SetPosition(p);
    e.m_leftDown = left;
    e.m_rightDown = right;
    e.SetEventObject(ctrl);
    ctrl->GetEventHandler()->ProcessEvent(e);
  }
  // A left click with the modifiers (wxMOD_ALT, wxMOD_CONTROL,
  // wxMOD_SHIFT) held on the press.
  void ClickWith(const wxPoint& p, int modifiers) const {
    wxMouseEvent e(wxEVT_LEFT_DOWN);
    e.SetPosition(p);
    e.m_leftDown = true;
    e.SetAltDown((modifiers & wxMOD_ALT) != 0);
    e.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
    e.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
    e.SetEventObject(ctrl);
    ctrl->GetEventHandler()->ProcessEvent(e);
    Mouse(wxEVT_LEFT_UP, p, false);
  }
  // A double click as GTK reports it: press, release, press, double
  // click, release.
  void DoubleClick(const wxPoint& p) const {
    Mouse(wxEVT_LEFT_DOWN, p, true);
    Mouse(wxEVT_LEFT_UP, p, false);
    Mouse(wxEVT_LEFT_DOWN, p, true);
    Mouse(wxEVT_LEFT_DCLICK, p, true);
    Mouse(wxEVT_LEFT_UP, p, false);
  }
  void Key(int code, bool control = false) const {
    wxKeyEvent e(wxEVT_KEY_DOWN);
    e.m_keyCode = code;
    e.m_controlDown = control;
    e.SetEventObject(ctrl);
    ctrl->GetEventHandler()->ProcessEvent(e);
  }
  void Char(wxChar c) const {
    wxKeyEvent e(wxEVT_CHAR);
    e.m_keyCode = int(c);
    e.m_uniChar = c;
    e.SetEventObject(ctrl);
    ctrl->GetEventHandler()->ProcessEvent(e);
  }
  wxPoint Name(int row) const { return wxPoint(12, ctrl->PointOfCell(row, 0).y); }
};

TEST_F(PanelWindows, TheTimelinesKeysStepTheFrameAndMoveTheSelection) {
  CGraphicObj *a = nullptr, *b = nullptr, *c = nullptr;
  CSpriteObj* clip = nullptr;
  Edit([&] {
    m_doc->GetDocObj()->SetFrameRate(12);
    a = AddShape(*m_scene, CColor(255, 0, 0), 20, u"a");
    b = AddShape(*m_scene, CColor(0, 255, 0), 20, u"b");
    c = AddShape(*m_scene, CColor(0, 0, 255), 20, u"c");
    AddEffect(*a, 0, 40);
    clip = new CSpriteObj(m_scene);
    m_scene->AddChildTail(clip);
    clip->SetName(CString(u"clip"));
    AddEffect(*AddShape(*clip, CColor(9, 9, 9), 0, u"inner"), 0, 5);
    m_scene->ClearSelection();
    m_scene->SetCurrentFrame(5, false);
  });
  CTimelineCtrl* ctrl = FindPanel<CTimelinePage>()->GetTimelineCtrl();
  const TimelineInput in{ctrl};
  // The frame: one step, a second's worth with Ctrl, the comma and full
  // stop keys, both ends; never before frame 0.
  struct Step {
    int key;
    bool control;
    wxChar character;
    int frame;
  };
  const int last = m_scene->GetFrameCountForExport() - 1;
  ASSERT_GE(last, 39);
  const Step steps[] = {
      {WXK_RIGHT, false, 0, 6}, {WXK_LEFT, false, 0, 5},  {WXK_RIGHT, true, 0, 17}, {WXK_LEFT, true, 0, 5},
      {0, false, ',', 4},       {0, false, '<', 3},       {0, false, '.', 4},       {0, false, '>', 5},
      {WXK_END, false, 0, last}, {WXK_HOME, false, 0, 0}, {WXK_LEFT, false, 0, 0},  {WXK_LEFT, true, 0, 0},
  };
  const size_t undo = m_doc->GetStateList()->GetCount();
  for (const Step& s : steps) {
    if (s.character) in.Char(s.character);
    else in.Key(s.key, s.control);
    EXPECT_EQ(m_scene->GetCurrentFrame(), s.frame) << "key " << s.key << " char " << char(s.character);
  }
  // Up and Down walk the selection; nothing of it is an edit.
  in.Key(WXK_UP);
  EXPECT_FALSE(m_scene->HasSelection());
  in.Key(WXK_DOWN);
  EXPECT_EQ(m_scene->GetFirstSelectedChild(), a);
  in.Key(WXK_DOWN);
  EXPECT_EQ(m_scene->GetFirstSelectedChild(), b);
  EXPECT_TRUE(ctrl->GetModel().GetRows()[size_t(ctrl->GetModel().FindRow(b))].selected);
  in.Key(WXK_UP);
  EXPECT_EQ(m_scene->GetFirstSelectedChild(), a);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo);
  // Ctrl+Down sends the selected object backward: one undo entry.
  in.Key(WXK_DOWN, true);
  EXPECT_EQ(m_scene->GetChildren().GetHead(), b);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 1);
  in.Key(WXK_UP, true);
  EXPECT_EQ(m_scene->GetChildren().GetHead(), a);
  // Plus expands the selected clip, minus collapses it again.
  Edit([&] { m_scene->SelectChild(clip); });
  in.Char('+');
  EXPECT_TRUE(clip->IsExpanded());
  Screenshot(m_frame, "timeline_clip_open");
  in.Char('-');
  EXPECT_FALSE(clip->IsExpanded());
  // Delete with an effect of the selected object selected removes the
  // effect, not the object (one undo entry).
  Edit([&] {
    m_scene->SelectChild(a);
    a->GetEffectList().SelectChild(a->GetEffectList().GetFirstEffect());
  });
  ASSERT_NE(a->GetFirstSelectedEffect(), nullptr);
  const size_t beforeEffect = m_doc->GetStateList()->GetCount();
  in.Key(WXK_DELETE);
  EXPECT_TRUE(a->GetEffectList().GetEffects().empty());
  EXPECT_EQ(m_scene->GetChildren().GetCount(), 4);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), beforeEffect + 1);
  // Without one it removes the selected object (one undo entry).
  Edit([&] { m_scene->SelectChild(c); });
  const size_t beforeDelete = m_doc->GetStateList()->GetCount();
  in.Key(WXK_DELETE);
  EXPECT_EQ(m_scene->GetChildren().GetCount(), 3);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), beforeDelete + 1);
}

TEST_F(PanelWindows, TheTimelinesDoubleClicksAddAKeyframeOpenAClipAndKeepFlags) {
  CGraphicObj* a = nullptr;
  CSpriteObj* clip = nullptr;
  Edit([&] {
    a = AddShape(*m_scene, CColor(255, 0, 0), 20, u"a");
    AddEffect(*a, 0, 20);
    clip = new CSpriteObj(m_scene);
    m_scene->AddChildTail(clip);
    clip->SetName(CString(u"clip"));
    AddShape(*clip, CColor(9, 9, 9), 0, u"inner");
    m_scene->ClearSelection();
  });
  CTimelineCtrl* ctrl = FindPanel<CTimelinePage>()->GetTimelineCtrl();
  const TimelineInput in{ctrl};
  const int rowA = ctrl->GetModel().FindRow(a);
  ASSERT_GE(rowA, 1);

  // On a flag column: the flag stays as it was, no undo entry is left and
  // the object's attributes dialog opens (answered here with Cancel).
  const size_t undo = m_doc->GetStateList()->GetCount();
  const CRect hide = ctrl->GetMetrics().FlagColumnRect(rowA, 0);
  wxString asked;
  SetModalHookForTesting([&](wxDialog& dlg) {
    asked = dlg.GetTitle();
    return int(wxID_CANCEL);
  });
  in.DoubleClick(wxPoint(hide.left + hide.Width() / 2, hide.top + hide.Height() / 2));
  EXPECT_TRUE(test_support::PumpUntil([&] { return !asked.empty(); }, 5)) << "no dialog after a double click on a flag";
  SetModalHookForTesting(nullptr);
  EXPECT_EQ(asked, "Object Attributes");
  EXPECT_FALSE(a->IsHiddenOwn());
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo);
  // A single press still toggles it, as one entry.
  in.Mouse(wxEVT_LEFT_DOWN, wxPoint(hide.left + hide.Width() / 2, hide.top + hide.Height() / 2), true);
  in.Mouse(wxEVT_LEFT_UP, wxPoint(hide.left + hide.Width() / 2, hide.top + hide.Height() / 2), false);
  EXPECT_TRUE(a->IsHiddenOwn());
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 1);

  // On the frames of a selected object with no effect selected: a keyframe
  // at that frame, one undo entry.
  const size_t effects = a->GetEffectList().GetEffects().size();
  const size_t beforeKey = m_doc->GetStateList()->GetCount();
  in.DoubleClick(ctrl->PointOfCell(rowA, 30));
  EXPECT_TRUE(m_scene->IsChildObjectSelected(a));
  EXPECT_EQ(m_scene->GetCurrentFrame(), 30);
  EXPECT_GT(a->GetEffectList().GetEffects().size(), effects);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), beforeKey + 1);

  // On a name: the object is selected and its properties show.
  auto* object = FindPanel<CObjectPage>();
  ASSERT_NE(object, nullptr);
  m_frame->HidePanelBar(object);
  ASSERT_FALSE(m_frame->IsPanelVisible(object));
  in.DoubleClick(in.Name(ctrl->GetModel().FindRow(clip)));
  EXPECT_TRUE(m_scene->IsChildObjectSelected(clip));
  EXPECT_TRUE(m_frame->IsPanelVisible(object));
  Screenshot(m_frame, "timeline_double_clicked");
}

// A click on the ruler moves the frame cursor and shows the movie as it
// plays there (the frame preview); a click on the frame it already shows
// so leaves the preview. No undo entries: it is the stage's way of
// showing the movie.
TEST_F(PanelWindows, AClickOnTheRulerPreviewsTheFrameAndASecondOneThereEndsIt) {
  Edit([&] {
    CGraphicObj* a = AddShape(*m_scene, CColor(255, 0, 0), 20, u"a");
    AddEffect(*a, 0, 30);
  });
  CTimelineCtrl* ctrl = FindPanel<CTimelinePage>()->GetTimelineCtrl();
  ctrl->RefreshFromDocument();
  const TimelineInput in{ctrl};
  CDocObj* root = m_doc->GetDocObj();
  root->SetFramePreviewMode(0);
  const size_t undos = m_doc->GetStateList()->GetCount();
  const auto click = [&](int frame) {
    const wxPoint at(ctrl->PointOfCell(0, frame).x, ctrl->GetMetrics().HeaderHeight() - 4);
    in.Mouse(wxEVT_LEFT_DOWN, at, true);
    in.Mouse(wxEVT_LEFT_UP, at, false);
  };
  click(4);
  EXPECT_EQ(m_scene->GetCurrentFrame(), 4);
  EXPECT_TRUE(root->IsEditingInContext());
  click(6);
  EXPECT_EQ(m_scene->GetCurrentFrame(), 6);
  EXPECT_TRUE(root->IsEditingInContext()) << "another frame keeps the preview";
  click(6);
  EXPECT_EQ(m_scene->GetCurrentFrame(), 6);
  EXPECT_FALSE(root->IsEditingInContext()) << "the frame shown, clicked again";
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undos);
}

TEST_F(PanelWindows, ARightDragMarksTheFramesTheMenuWorksOnAndTheRulerShowsSeconds) {
  CGraphicObj* a = nullptr;
  Edit([&] {
    m_doc->GetDocObj()->SetFrameRate(12);
    a = AddShape(*m_scene, CColor(255, 0, 0), 20, u"a");
    AddEffect(*a, 0, 30);
    m_scene->ClearSelection();
  });
  CTimelineCtrl* ctrl = FindPanel<CTimelinePage>()->GetTimelineCtrl();
  const TimelineInput in{ctrl};
  const int row = ctrl->GetModel().FindRow(a);
  const int frames = m_scene->GetFrameCountForExport();
  // Pressed on frame 3, dragged to frame 7: five frames marked.
  in.Mouse(wxEVT_RIGHT_DOWN, ctrl->PointOfCell(row, 3), false, true);
  in.Mouse(wxEVT_MOTION, ctrl->PointOfCell(row, 7), false, true);
  int start = -1, end = -1;
  m_scene->GetFrameSelection(start, end);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 7);
  ctrl->Update();
  Screenshot(m_frame, "timeline_right_drag");
  // The release opens the menu with the range still marked; Insert
  // Frame(s) inserts as many frames as it holds; then the range goes.
  MenuAnswers menus;
  menus.choose = WxIdFromCommand(33536);
  int shownStart = -1, shownEnd = -1;
  XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
    m_scene->GetFrameSelection(shownStart, shownEnd);
    menus.offered.clear();
    for (wxMenuItem* item : menu.GetMenuItems())
      if (!item->IsSeparator()) menus.offered.push_back(int(CommandFromWxId(item->GetId())));
    return menus.choose;
  });
  const size_t undo = m_doc->GetStateList()->GetCount();
  in.Mouse(wxEVT_RIGHT_UP, ctrl->PointOfCell(row, 7), false, false);
  EXPECT_EQ(shownStart, 3);
  EXPECT_EQ(shownEnd, 7);
  EXPECT_TRUE(menus.Offered(33536));
  EXPECT_EQ(m_scene->GetFrameCountForExport(), frames + 5);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 1);
  m_scene->GetFrameSelection(start, end);
  EXPECT_EQ(start, -1);
  EXPECT_EQ(end, -1);
  // A left press also drops a marked range.
  in.Mouse(wxEVT_RIGHT_DOWN, ctrl->PointOfCell(row, 2), false, true);
  in.Mouse(wxEVT_LEFT_DOWN, ctrl->PointOfCell(row, 9), true, false);
  in.Mouse(wxEVT_LEFT_UP, ctrl->PointOfCell(row, 9), false, false);
  m_scene->GetFrameSelection(start, end);
  EXPECT_EQ(start, -1);
  // Carried past the frames' left edge, the range scrolls the frames and
  // reaches the first one in view.
  ctrl->ScrollTo(20, 0);
  in.Mouse(wxEVT_RIGHT_DOWN, ctrl->PointOfCell(row, 24), false, true);
  in.Mouse(wxEVT_MOTION, wxPoint(ctrl->GetMetrics().nameColumnRight - 2, ctrl->PointOfCell(row, 24).y), false, true);
  EXPECT_EQ(ctrl->GetMetrics().firstFrame, 19) << "one frame a step at the edge";
  m_scene->GetFrameSelection(start, end);
  EXPECT_EQ(start, 24);
  EXPECT_EQ(end, 19);
  menus.choose = 0;
  in.Mouse(wxEVT_RIGHT_UP, ctrl->PointOfCell(row, 22), false, false);
  EXPECT_FALSE(ctrl->IsAutoScrolling());
  ctrl->ScrollTo(0, 0);

  // The ruler's menu shows seconds on the ruler, kept in the settings.
  menus.choose = WxIdFromCommand(CTimelineCtrl::kToggleSecondsCommand);
  wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, ctrl->GetId(), ctrl->ClientToScreen(wxPoint(ctrl->PointOfCell(0, 3).x, 3)));
  menu.SetEventObject(ctrl);
  ctrl->GetEventHandler()->ProcessEvent(menu);
  EXPECT_TRUE(ctrl->IsShowingSeconds());
  EXPECT_EQ(GetProfileInt(CString(u"Timeline"), CString(u"ShowSeconds"), 0), 1);
  ctrl->Update();
  Screenshot(m_frame, "timeline_seconds");
  ctrl->SetShowSeconds(false);
  EXPECT_EQ(GetProfileInt(CString(u"Timeline"), CString(u"ShowSeconds"), 1), 0);
}

TEST_F(PanelWindows, TheVideoPagesAdvancedDialogSetsTheExhaustiveSearch) {
  CVideoObj* video = nullptr;
  CMediaCharacter* character = nullptr;
  Edit([&] {
    video = new CVideoObj(m_scene);
    character = new CMediaCharacter();
    video->SetOwnCore(CSmartHandle<CMediaCore>(character));
    m_scene->AddChildTail(video);
    m_scene->SelectChild(video);
  });
  auto* object = FindPanel<CObjectPage>();
  ASSERT_NE(object, nullptr);
  wxWindow* box = object->FindWindow(CObjectPage::kVideoBox);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->IsShown());
  auto* advanced = dynamic_cast<wxButton*>(object->FindWindow(CObjectPage::kVideoAdvanced));
  ASSERT_NE(advanced, nullptr);
  auto press = [&] {
    wxCommandEvent click(wxEVT_BUTTON, advanced->GetId());
    click.SetEventObject(advanced);
    advanced->GetEventHandler()->ProcessEvent(click);
  };
  // The box is ticked and the dialog ends with `answer`.
  int answer = wxID_CANCEL;
  bool shown = false;
  SetModalHookForTesting([&](wxDialog& d) {
    auto* dialog = dynamic_cast<CVideoAdvancedDlg*>(&d);
    if (!dialog) return int(wxID_CANCEL);
    shown = true;
    EXPECT_FALSE(dialog->GetExhaustive());
    auto* check = dynamic_cast<CFlatCheckBox*>(dialog->FindWindow(CVideoAdvancedDlg::kExhaustive));
    EXPECT_NE(check, nullptr);
    if (check) Click(check, wxCHK_CHECKED);
    dialog->Show();
    Pump(0.05);
    Screenshot(dialog, "video_advanced_dialog");
    dialog->Hide();
    return answer;
  });
  const size_t undo = m_doc->GetStateList()->GetCount();
  press();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(character->IsDeepMotion());
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo);
  answer = wxID_OK;
  press();
  SetModalHookForTesting(nullptr);
  EXPECT_TRUE(character->IsDeepMotion());
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 1);
  // The compression choice: a fixed rate, one entry; quality then is not
  // typed.
  auto* compression = dynamic_cast<wxChoice*>(object->FindWindow(CObjectPage::kVideoCompression));
  ASSERT_NE(compression, nullptr);
  compression->SetSelection(5);
  wxCommandEvent pick(wxEVT_CHOICE, compression->GetId());
  pick.SetEventObject(compression);
  pick.SetInt(5);
  compression->GetEventHandler()->ProcessEvent(pick);
  EXPECT_EQ(character->GetQualityMode(), 5);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 2);
  EXPECT_FALSE(object->FindWindow(CObjectPage::kVideoQuality)->IsEnabled());
  Screenshot(m_frame, "video_page");
}

// "Details..." of a placed video says how large its pictures came out when
// the movie last coded them ("Size: unknown" before any compile).
TEST_F(PanelWindows, AVideosDetailsShowTheSizeOfItsCodedPictures) {
  kovrin::test::TempDir dir;
  const std::string flv = dir.path() + "/moving.flv";
  ASSERT_TRUE(kovrin::test::WriteFlvWithSound(flv));
  CVideoObj* video = nullptr;
  Edit([&] {
    video = new CVideoObj(m_scene);
    video->SetOwnCore(CSmartHandle<CMediaCore>(new CMediaCharacter()));
    m_scene->AddChildTail(video);
    m_scene->SelectChild(video);
  });
  ASSERT_TRUE(media_page::Import(m_doc, {video}, CString::FromUtf8(flv)));
  auto* object = FindPanel<CObjectPage>();
  ASSERT_NE(object, nullptr);
  wxWindow* details = object->FindWindow(CObjectPage::kMediaDetails);
  ASSERT_NE(details, nullptr);
  InstallLibraryPickerSource([this]() -> CDorvoDoc* { return m_doc; });
  std::string exported;
  SetModalHookForTesting([&](wxDialog& d) {
    auto* dialog = dynamic_cast<CInsertVideoDlg*>(&d);
    if (!dialog) return int(wxID_CANCEL);
    dialog->Show();
    Pump(0.1);
    exported.clear();
    if (CImportVideoVideoPage* page = dialog->GetVideoPage())
      if (auto* text = dynamic_cast<wxTextCtrl*>(page->FindWindow(CImportVideoVideoPage::kIdExported)))
        exported = std::string(text->GetValue().utf8_str());
    Screenshot(dialog, "video_details_size");
    dialog->Hide();
    return int(wxID_CANCEL);
  });
  auto press = [&] {
    wxCommandEvent e(wxEVT_BUTTON, details->GetId());
    e.SetEventObject(details);
    details->GetEventHandler()->ProcessEvent(e);
  };
  press();
  EXPECT_NE(exported.find("Size: unknown"), std::string::npos) << exported;

  std::vector<BYTE> bytes;
  CString error;
  ASSERT_TRUE(CompileMovieToSwf(*m_doc->GetDocObj(), CString::FromUtf8(dir.path() + "/movie.swf"), bytes, &error))
      << error.ToUtf8();
  auto* core = dynamic_cast<CMediaCharacter*>(video->GetMediaCore().GetPointer());
  ASSERT_NE(core, nullptr);
  const auto entry = std::dynamic_pointer_cast<MediaCacheObjVideo>(m_doc->GetDocObj()->GetMediaCache()->Find(
      MediaCache::kVideo, video->GetObjectId().GetSerial(), core->GetObjectId().GetSerial()));
  ASSERT_NE(entry, nullptr);
  EXPECT_GT(entry->GetTotalSize(), 1024u);
  press();
  const std::string size = "Size: " + std::to_string(std::llround(double(entry->GetTotalSize()) / 1024)) + " KB";
  EXPECT_NE(exported.find(size), std::string::npos) << exported << " (" << size << ")";
  SetModalHookForTesting(nullptr);
  InstallLibraryPickerSource(nullptr);
}

// Every command of a menu and its submenus.
void CollectCommands(wxMenu& menu, std::vector<int>& out) {
  for (wxMenuItem* item : menu.GetMenuItems()) {
    if (item->GetSubMenu()) CollectCommands(*item->GetSubMenu(), out);
    else if (!item->IsSeparator()) out.push_back(int(CommandFromWxId(item->GetId())));
  }
}

// The timeline's menus add effects to the selected object and events to the
// timeline, and its keys and menus copy, cut and paste the selected effect:
// each change one undo entry.
TEST_F(PanelWindows, TheTimelinesMenusAddEffectsAndEventsAndPasteEffects) {
  CGraphicObj* a = nullptr;
  CGraphicObj* b = nullptr;
  Edit([&] {
    a = AddShape(*m_scene, CColor(255, 0, 0), 20, u"a");
    b = AddShape(*m_scene, CColor(0, 0, 255), 20, u"b");
    AddEffect(*a, 0, 10);
    m_scene->ClearSelection();
  });
  CTimelineCtrl* ctrl = FindPanel<CTimelinePage>()->GetTimelineCtrl();
  ASSERT_NE(ctrl, nullptr);
  const TimelineInput in{ctrl};
  std::vector<int> offered;
  int choose = 0;
  XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
    offered.clear();
    CollectCommands(menu, offered);
    return choose;
  });
  auto has = [&](int command) { return std::find(offered.begin(), offered.end(), command) != offered.end(); };
  auto rightClick = [&](const wxPoint& client) {
    wxContextMenuEvent e(wxEVT_CONTEXT_MENU, ctrl->GetId(), ctrl->ClientToScreen(client));
    e.SetEventObject(ctrl);
    ctrl->GetEventHandler()->ProcessEvent(e);
    Pump(0.1);
  };
  auto undos = [&] { return m_doc->GetStateList()->GetCount(); };
  auto selectOnly = [&](CSymbolObj* o) {
    Edit([&] {
      m_scene->ClearSelection();
      m_scene->SelectChild(o);
      o->GetEffectList().ClearSelectionTree(true);
    });
  };

  // An object without a selected effect: the effects to add.
  selectOnly(b);
  size_t before = undos();
  choose = WxIdFromCommand(doccmd::kEffectFirst + (int(kCommandMoveEffect) - doccmd::kEffectFirst));
  rightClick(ctrl->PointOfCell(ctrl->GetModel().FindRow(b), 4));
  EXPECT_TRUE(has(35021)) << "Place";
  EXPECT_TRUE(has(35008)) << "Fade In";
  EXPECT_TRUE(has(33538)) << "the frame commands too";
  EXPECT_FALSE(has(33310)) << "no effect to copy";
  ASSERT_EQ(b->GetEffectList().GetEffects().size(), 1u);
  EXPECT_EQ(undos(), before + 1);
  Screenshot(m_frame, "timeline_added_effect");

  // The selected effect of "a": Ctrl+C copies it, and the menu of "b"
  // offers to paste it there.
  selectOnly(a);
  Edit([&] { a->GetEffectList().SelectChild(a->GetEffectList().GetFirstEffect()); });
  ASSERT_NE(a->GetFirstSelectedEffect(), nullptr);
  before = undos();
  in.Key('C', true);
  EXPECT_TRUE(m_services->HasClipboardFormat(CString(u"Dorvo.Effect")));
  EXPECT_EQ(undos(), before) << "a copy changes nothing";
  choose = 0;
  rightClick(ctrl->PointOfCell(ctrl->GetModel().FindRow(a), 5));
  EXPECT_TRUE(has(33310));
  EXPECT_TRUE(has(33314));
  selectOnly(b);
  Edit([&] { m_scene->SetCurrentFrame(20, false); });
  choose = WxIdFromCommand(57637);
  rightClick(ctrl->PointOfCell(ctrl->GetModel().FindRow(b), 20));
  ASSERT_EQ(b->GetEffectList().GetEffects().size(), 2u);
  EXPECT_EQ(b->GetEffectList().GetEffects().back()->GetStartFrame(), 20);
  EXPECT_EQ(undos(), before + 1);

  // Ctrl+X cuts the selected effect of "a".
  selectOnly(a);
  Edit([&] { a->GetEffectList().SelectChild(a->GetEffectList().GetFirstEffect()); });
  ASSERT_NE(a->GetFirstSelectedEffect(), nullptr);
  in.Key('X', true);
  EXPECT_TRUE(a->GetEffectList().GetEffects().empty());
  EXPECT_EQ(undos(), before + 2);

  // Nothing selected: the timeline's own events.
  Edit([&] { m_scene->ClearSelection(); });
  choose = WxIdFromCommand(35301);
  rightClick(ctrl->PointOfCell(0, 3));
  EXPECT_TRUE(has(35404)) << "on (press)";
  EXPECT_GE(m_scene->GetScriptText().Find(CString(u"onFrame")), 0) << m_scene->GetScriptText().ToUtf8();
  EXPECT_EQ(undos(), before + 3);
  XContextMenuManager::SetPopupHookForTesting(nullptr);
  Screenshot(m_frame, "timeline_pasted_effect");
}

// A library symbol's "Object Attributes..." in the content tree opens the
// attributes dialog on that symbol, and "Author Component" (offered only
// while component authoring is allowed) authors it in the Author
// Component panel, as the object menu does for the stage's selection.
TEST_F(PanelWindows, TheContentTreeOpensASymbolsAttributesAndAuthorsIt) {
  CSpriteObj* star = AddLibraryStar();
  InstallLibraryPickerSource([this]() -> CDorvoDoc* { return m_doc; });
  auto* content = FindPanel<CContentPage>();
  auto* author = dynamic_cast<CAuthorComponentPanel*>(XDockingDialogBar::FindByClassName(CString(u"CAuthorComponentPanel")));
  ASSERT_TRUE(content && author);
  author->EditObject(nullptr);
  SetComponentAuthoringAllowed(false);
  CString edited;
  SetModalHookForTesting([&](wxDialog& dlg) {
    if (auto* name = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(CObjAttributeDlg::kIdName))) {
      dlg.Show();
      Pump(0.2);
      edited = CString::FromUtf8(name->GetValue().utf8_string());
      Screenshot(&dlg, "content_object_attributes");
      dlg.Hide();
    }
    return int(wxID_CANCEL);
  });
  {
    MenuAnswers menus;
    menus.choose = WxIdFromCommand(tree_menu::kObjectAttributes);
    ContentMenuOn(content, star);
    EXPECT_TRUE(menus.Offered(tree_menu::kObjectAttributes));
    EXPECT_FALSE(menus.Offered(tree_menu::kAuthorComponent)) << "authoring is not allowed";
  }
  SetModalHookForTesting(nullptr);
  EXPECT_EQ(edited, CString(u"Star"));
  SetComponentAuthoringAllowed(true);
  {
    MenuAnswers menus;
    menus.choose = WxIdFromCommand(tree_menu::kAuthorComponent);
    ContentMenuOn(content, star);
    EXPECT_TRUE(menus.Offered(tree_menu::kAuthorComponent));
  }
  EXPECT_EQ(author->GetAuthoredObject(), star);
  EXPECT_TRUE(test_support::PumpUntil([&] { return author->IsShownOnScreen(); }, 3));
  Screenshot(m_frame, "content_author_component");
  author->EditObject(nullptr);
  SetComponentAuthoringAllowed(false);
  InstallLibraryPickerSource(nullptr);
}

// "Duplicate..." in the content tree asks the copy's name in the Add to
// Library dialog, proposing a free one; OK adds the copy as one undo entry.
// "Rename..." proposes the next free name (the item's own counts as
// taken), refuses the old name and an empty one with their messages and
// renames under the name confirmed, one undo entry. A double click on a
// group's heading closes it and leaves nothing chosen in it.
TEST_F(PanelWindows, TheContentTreeRenamesByDialogAndAHeadingsDoubleClickDeselects) {
  CSpriteObj* star = AddLibraryStar();
  Edit([&] {
    CContentList* library = m_doc->GetDocObj()->EnsureLibrary();
    auto* taken = new CSpriteObj(library, true);
    library->AddChildTail(taken);
    taken->SetName(CString(u"Star_Copy"));
  });
  InstallLibraryPickerSource([this]() -> CDorvoDoc* { return m_doc; });
  auto* content = FindPanel<CContentPage>();
  ASSERT_NE(content, nullptr);
  m_frame->ShowPanelBar(content);
  m_frame->GetDockManager()->Realize();
  Pump(0.2);
  MenuAnswers menus;
  menus.choose = WxIdFromCommand(tree_menu::kRenameContent);
  wxString proposed;
  std::vector<wxString> typed = {"Star", "", "Nova"};
  SetModalHookForTesting([&](wxDialog& dlg) {
    auto* name = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(CRenameContentDlg::kIdName));
    auto* rename = dynamic_cast<CRenameContentDlg*>(&dlg);
    if (!name || !rename) return int(wxID_CANCEL);
    dlg.Show();
    Pump(0.1);
    proposed = name->GetValue();
    // Each refused OK leaves the dialog open for the next try.
    for (const wxString& text : typed) {
      name->SetValue(text);
      rename->OnOK();
      if (!dlg.IsShown() || dlg.GetReturnCode() == wxID_OK) break;
    }
    Screenshot(&dlg, "rename_dialog");
    dlg.Hide();
    return int(wxID_OK);
  });
  const size_t before = m_doc->GetStateList()->GetCount();
  const size_t messages = m_services->messages.size();
  ContentMenuOn(content, star);
  SetModalHookForTesting(nullptr);
  InstallLibraryPickerSource(nullptr);
  EXPECT_EQ(proposed, "Star_Copy_2");
  ASSERT_EQ(m_services->messages.size(), messages + 2);
  EXPECT_NE(m_services->messages[messages].text.Find(CString(u"There is already a library item")), -1);
  EXPECT_EQ(m_services->messages[messages + 1].text, CString(u"Content name must not be empty!"));
  EXPECT_EQ(star->GetName(), CString(u"Nova"));
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), before + 1);

  // The heading's double click: the group closes and its item is no
  // longer chosen, also once it opens again.
  content->SelectItems({star});
  ASSERT_EQ(content->GetSelectedItems().size(), 1u);
  CXTree* tree = content->GetTree();
  auto doubleClickHeading = [&] {
    const int row = content->FindItem(star) >= 0 ? content->GetModel().GetItems()[size_t(content->FindItem(star))].parent : 0;
    wxRect r;
    tree->EnsureVisible(row);
    ASSERT_TRUE(tree->GetRowRect(row, r, true));
    wxMouseEvent e(wxEVT_LEFT_DCLICK);
    e.SetPosition(r.GetPosition() + wxPoint(3, r.height / 2));
    e.SetEventObject(tree);
    tree->GetEventHandler()->ProcessEvent(e);
  };
  doubleClickHeading();
  EXPECT_LT(content->FindItem(star), 0) << "the group closed";
  EXPECT_TRUE(content->GetSelectedItems().empty());
  doubleClickHeading();
  EXPECT_GE(content->FindItem(star), 0) << "the group opened";
  EXPECT_TRUE(content->GetSelectedItems().empty());
}

TEST_F(PanelWindows, TheContentTreeDuplicatesAnItemUnderTheNameConfirmed) {
  CSpriteObj* star = AddLibraryStar();
  InstallLibraryPickerSource([this]() -> CDorvoDoc* { return m_doc; });
  auto* content = FindPanel<CContentPage>();
  ASSERT_NE(content, nullptr);
  MenuAnswers menus;
  menus.choose = WxIdFromCommand(tree_menu::kDuplicateContent);
  wxString proposed;
  SetModalHookForTesting([&](wxDialog& dlg) {
    auto* name = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(CAddToLibraryDlg::kIdName));
    if (!name) return int(wxID_CANCEL);
    dlg.Show();
    Pump(0.2);
    proposed = name->GetValue();
    name->SetValue("Nova");
    Screenshot(&dlg, "duplicate_dialog");
    dlg.Hide();
    if (auto* add = dynamic_cast<CAddToLibraryDlg*>(&dlg)) add->OnOK();
    return 0;
  });
  const size_t before = m_doc->GetStateList()->GetCount();
  ContentMenuOn(content, star);
  SetModalHookForTesting(nullptr);
  InstallLibraryPickerSource(nullptr);
  EXPECT_TRUE(menus.Offered(tree_menu::kDuplicateContent));
  EXPECT_FALSE(menus.Offered(tree_menu::kReloadContent)) << "a symbol is not read from a file";
  EXPECT_EQ(proposed, "Star_Copy");
  CDorvoObj* copy = m_doc->GetDocObj()->FindLibrarySymbol(CString(u"Nova"));
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(content->FindItem(copy) >= 0);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), before + 1);
  Screenshot(m_frame, "duplicated_item");
}

// A library gradient opens in its dialog from the content tree: the user
// makes it radial, spreading by reflection, and gives its first stop
// another colour (a click on the stop); OK changes the shared gradient as one undo entry.
TEST_F(PanelWindows, ALibraryGradientIsEditedInItsDialog) {
  CGradientObj* item = nullptr;
  Edit([&] {
    CContentList* library = m_doc->GetDocObj()->EnsureLibrary();
    item = new CGradientObj;
    const CColor two[] = {CColor(255, 0, 0, 255), CColor(0, 0, 255, 255)};
    const BYTE ratios[] = {0, 255};
    item->SetGradient(CSmartHandle<CGradient>(new CGradient(false, two, ratios, 2)));
    library->AddChildTail(item);
    item->SetParent(library);
    item->SetName(CString(u"Dawn"));
  });
  auto* content = FindPanel<CContentPage>();
  ASSERT_NE(content, nullptr);
  ASSERT_TRUE(content->FindItem(item) >= 0);
  bool shown = false;
  int colourMenus = 0;
  int pick = 0;  // the item the next popup is to choose
  SetModalHookForTesting([&](wxDialog& d) {
    // The colour menu a click on a stop opens (a drop-down popup too).
    if (auto* colours = dynamic_cast<CColorMenuDlg*>(&d)) {
      ++colourMenus;
      colours->SetColor(CColor(0, 200, 0, 255));
      colours->TakeSwatchClick();
      return 0;
    }
    // The type and spread buttons' popups: the item asked for is chosen.
    if (auto* popup = dynamic_cast<DropdownButtonDlg*>(&d)) {
      popup->Show();
      Pump(0.05);
      Screenshot(popup, "gradient_dialog_popup_" + std::to_string(pick));
      popup->OnItemCommand(pick);
      return int(IDOK);
    }
    auto* dialog = dynamic_cast<CGradientPropertiesDlg*>(&d);
    if (!dialog) return int(wxID_CANCEL);
    shown = true;
    dialog->Show();
    Pump(0.1);
    auto choose = [&](int id, int item) {
      auto* button = dynamic_cast<CDropdownButton*>(dialog->FindWindow(id));
      ASSERT_NE(button, nullptr);
      pick = item;
      // A press drops the popup; the button's click follows its closing.
      button->OnLButtonDown(wxPoint(3, 3));
      Pump(0.1);
    };
    // Eight stops at most, in a movie of any version.
    auto* stopsBar = dynamic_cast<CGradientBar*>(dialog->FindWindow(CGradientPropertiesDlg::kBar));
    EXPECT_NE(stopsBar, nullptr);
    if (stopsBar) { EXPECT_EQ(stopsBar->GetModel().GetMaxStops(), 8) << "SWF " << m_doc->GetDocObj()->GetSwfVersion(); }
    wxWindow* focal = dialog->FindWindow(CGradientPropertiesDlg::kFocal);
    EXPECT_TRUE(focal && !focal->IsEnabled()) << "a linear gradient has no focal point";
    choose(CGradientPropertiesDlg::kKind, 1890);
    EXPECT_TRUE(focal && focal->IsEnabled()) << "radial: the focal point is enabled at once";
    choose(CGradientPropertiesDlg::kSpread, 3246);
    EXPECT_EQ(dynamic_cast<CDropdownButton*>(dialog->FindWindow(CGradientPropertiesDlg::kSpread))->GetValue(), 1);
    // A click on the first stop asks for its colour; the stop is let go
    // of once the colour is taken.
    if (stopsBar) {
      EXPECT_EQ(stopsBar->GetModel().GetSelected(), -1) << "no stop is selected at the start";
      const GradientBarModel& m = stopsBar->GetModel();
      const wxPoint onFirst(m.XFromRatio(0), stopsBar->GetClientSize().y - 3);
      EXPECT_EQ(m.HitMarker(onFirst.x, onFirst.y), 0) << "the press is on the first stop";
      for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent press(type);
        press.SetPosition(onFirst);
        press.SetEventObject(stopsBar);
        stopsBar->GetEventHandler()->ProcessEvent(press);
      }
      EXPECT_EQ(m.GetSelected(), -1);
      EXPECT_EQ(colourMenus, 1);
      EXPECT_EQ(m.GetStops()[0].color, CColor(0, 200, 0, 255)) << "the stop's colour";
    }
    Pump(0.1);
    Screenshot(dialog, "gradient_dialog");
    dialog->Hide();
    return int(wxID_OK);
  });
  const size_t undo = m_doc->GetStateList()->GetCount();
  {
    MenuAnswers menus;
    menus.choose = WxIdFromCommand(tree_menu::kContentDetails);
    ContentMenuOn(content, item);
    EXPECT_TRUE(menus.Offered(tree_menu::kContentDetails));
  }
  SetModalHookForTesting(nullptr);
  EXPECT_TRUE(shown);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 1);
  const CGradient& g = *item->GetGradient();
  EXPECT_TRUE(g.IsRadial());
  EXPECT_EQ(g.GetSpreadMode(), int(CGradient::kSpreadReflect));
  ASSERT_EQ(g.GetRecordCount(), 2);
  EXPECT_EQ(g.GetRecord(0)->GetColor(), CColor(0, 200, 0, 255));
  EXPECT_EQ(g.GetRecord(1)->GetColor(), CColor(0, 0, 255, 255));
}

// A library sound in the content tree: its menu offers Properties and
// Reload; Properties opens the media settings on a copy, and OK with the
// other channel setting changes the library sound (and so every object
// that plays it) as one undo entry.
TEST_F(PanelWindows, ALibrarySoundsPropertiesOpenItsMediaSettings) {
  kovrin::test::TempDir dir;
  const std::string wav = dir.path() + "/chime.wav";
  kovrin::test::WriteFileText(wav, panels_test::ToneWav(0.5));
  CMediaContentObj* item = nullptr;
  Edit([&] {
    CContentList* library = m_doc->GetDocObj()->EnsureLibrary();
    item = new CMediaContentObj;
    library->AddChildTail(item);
    item->SetParent(library);
    ASSERT_EQ(item->OpenFile(CString::FromUtf8(wav)), 0u);
  });
  ASSERT_EQ(item->GetName(), CString(u"chime"));
  auto* content = FindPanel<CContentPage>();
  ASSERT_NE(content, nullptr);
  ASSERT_TRUE(content->FindItem(item) >= 0);
  InstallLibraryPickerSource([this]() -> CDorvoDoc* { return m_doc; });
  CMediaCharacter* live = item->GetCharacter();
  const bool mono = live->IsMono();
  bool shown = false;
  SetModalHookForTesting([&](wxDialog& d) {
    auto* dialog = dynamic_cast<CInsertVideoDlg*>(&d);
    if (!dialog) return int(wxID_CANCEL);
    shown = true;
    dialog->Show();
    Pump(0.2);
    auto* channels = dynamic_cast<wxChoice*>(dialog->FindWindow(CImportVideoAudioPage::kIdChannels));
    EXPECT_NE(channels, nullptr);
    if (channels && channels->GetCount() > 1) {
      const int other = channels->GetSelection() == 0 ? 1 : 0;
      channels->SetSelection(other);
      wxCommandEvent pick(wxEVT_CHOICE, channels->GetId());
      pick.SetEventObject(channels);
      pick.SetInt(other);
      channels->GetEventHandler()->ProcessEvent(pick);
    }
    Screenshot(dialog, "library_sound_details");
    dialog->OnOK();
    dialog->Hide();
    return 0;
  });
  const size_t undo = m_doc->GetStateList()->GetCount();
  {
    MenuAnswers menus;
    menus.choose = WxIdFromCommand(tree_menu::kContentDetails);
    ContentMenuOn(content, item);
    EXPECT_TRUE(menus.Offered(tree_menu::kContentDetails));
    EXPECT_TRUE(menus.Offered(tree_menu::kReloadContent));
  }
  SetModalHookForTesting(nullptr);
  InstallLibraryPickerSource(nullptr);
  EXPECT_TRUE(shown);
  EXPECT_EQ(live->IsMono(), !mono);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 1);
  Screenshot(m_frame, "library_sound");
}

// The library sounds beside a sound object in the Object panel: the
// context menu over one links the object to it (then no more: it is
// linked), copies it under the name confirmed, opens its media settings
// and deletes it; each change one undo entry.
TEST_F(PanelWindows, TheMediaPickersMenuLinksCopiesAndDeletesLibrarySounds) {
  kovrin::test::TempDir dir;
  const std::string wav = dir.path() + "/chime.wav";
  kovrin::test::WriteFileText(wav, panels_test::ToneWav(0.5));
  InstallLibraryPickerSource([this]() -> CDorvoDoc* { return m_doc; });
  CAudioObj* sound = nullptr;
  Edit([&] {
    CContentList* library = m_doc->GetDocObj()->EnsureLibrary();
    auto* item = new CMediaContentObj;
    library->AddChildTail(item);
    item->SetParent(library);
    ASSERT_EQ(item->OpenFile(CString::FromUtf8(wav)), 0u);
    sound = new CAudioObj(m_scene);
    sound->SetOwnCore(CSmartHandle<CMediaCore>(new CMediaCharacter()));
    m_scene->AddChildTail(sound);
    m_scene->SelectChild(sound);
  });
  auto* object = FindPanel<CObjectPage>();
  ASSERT_NE(object, nullptr);
  auto* picker = dynamic_cast<CLibraryPicker*>(object->FindWindow(CObjectPage::kMediaPicker));
  ASSERT_NE(picker, nullptr);
  object->RefreshPanel();
  auto indexOf = [&](const char16_t* name) {
    for (size_t i = 0; i < picker->GetItems().size(); ++i)
      if (picker->GetItems()[i].name == CString(name)) return int(i);
    return -1;
  };
  ASSERT_TRUE(test_support::PumpUntil([&] { return indexOf(u"chime") >= 0; }, 2));

  // The menu's items and whether each is enabled; the test's answer.
  std::map<int, bool> offered;
  int choose = 0;
  XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
    offered.clear();
    for (wxMenuItem* item : menu.GetMenuItems())
      if (!item->IsSeparator()) offered[int(CommandFromWxId(item->GetId()))] = item->IsEnabled();
    return choose ? WxIdFromCommand(UINT(choose)) : 0;
  });
  auto menuOver = [&](const char16_t* name, int command) {
    const int index = indexOf(name);
    ASSERT_GE(index, 0);
    offered.clear();
    choose = command;
    const wxRect r = picker->ItemRect(index);
    ASSERT_TRUE(picker->OnContextMenu(wxPoint(r.x + r.width / 2, r.y + r.height / 2 - picker->GetScrollOffset())));
    ASSERT_TRUE(test_support::PumpUntil([&] { return !offered.empty(); }, 2));
    Pump(0.05);
  };
  size_t undo = m_doc->GetStateList()->GetCount();
  menuOver(u"chime", CObjectPage::kMediaLinkToProperty);
  EXPECT_EQ(offered.size(), 4u);
  EXPECT_TRUE(offered[CObjectPage::kMediaLinkToProperty]);
  EXPECT_EQ(sound->GetLibraryName(), CString(u"chime"));
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), ++undo);
  Screenshot(m_frame, "media_picker_linked");
  // Linked: the menu links no more.
  menuOver(u"chime", 0);
  EXPECT_FALSE(offered[CObjectPage::kMediaLinkToProperty]);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo);

  // "Duplicate...": a copy under the name confirmed.
  SetModalHookForTesting([&](wxDialog& dlg) {
    auto* add = dynamic_cast<CAddToLibraryDlg*>(&dlg);
    auto* name = add ? dynamic_cast<wxTextCtrl*>(add->FindWindow(CAddToLibraryDlg::kIdName)) : nullptr;
    if (!name) return int(wxID_CANCEL);
    name->SetValue("bell");
    add->OnOK();
    return 0;
  });
  menuOver(u"chime", CObjectPage::kMediaDuplicate);
  EXPECT_TRUE(offered[CObjectPage::kMediaDuplicate]);
  EXPECT_NE(m_doc->GetDocObj()->FindLibraryMedia(CString(u"bell")), nullptr);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), ++undo);
  EXPECT_TRUE(test_support::PumpUntil([&] { return indexOf(u"bell") >= 0; }, 2));

  // "Details...": the copy's media settings (Cancel changes nothing).
  bool details = false;
  SetModalHookForTesting([&](wxDialog& d) {
    if (dynamic_cast<CInsertVideoDlg*>(&d)) details = true;
    return int(wxID_CANCEL);
  });
  menuOver(u"bell", CObjectPage::kMediaItemDetails);
  EXPECT_TRUE(details);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo);

  // "Delete...": the copy goes; the linked sound keeps its item.
  SetModalHookForTesting(nullptr);
  menuOver(u"bell", CObjectPage::kMediaDelete);
  EXPECT_EQ(m_doc->GetDocObj()->FindLibraryMedia(CString(u"bell")), nullptr);
  EXPECT_NE(m_doc->GetDocObj()->FindLibraryMedia(CString(u"chime")), nullptr);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), ++undo);
  EXPECT_TRUE(test_support::PumpUntil([&] { return indexOf(u"bell") < 0; }, 2));
  XContextMenuManager::SetPopupHookForTesting(nullptr);
  InstallLibraryPickerSource(nullptr);
  Screenshot(m_frame, "media_picker_after_menu");
}

// The video page's Streaming box shows the selected videos' flag (a third
// state when they differ); a click sets every one, one undo entry.
TEST_F(PanelWindows, TheVideoPagesStreamingBoxSetsTheSelectedVideos) {
  CVideoObj* videos[2] = {};
  Edit([&] {
    for (CVideoObj*& v : videos) {
      v = new CVideoObj(m_scene);
      v->SetOwnCore(CSmartHandle<CMediaCore>(new CMediaCharacter()));
      m_scene->AddChildTail(v);
      m_scene->AddChildToSelection(v, false);
    }
    videos[1]->SetStreaming(false);
  });
  auto* object = FindPanel<CObjectPage>();
  ASSERT_NE(object, nullptr);
  auto* box = dynamic_cast<CFlatCheckBox*>(object->FindWindow(CObjectPage::kVideoStreaming));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(test_support::PumpUntil([&] { return box->IsShownOnScreen(); }, 2));
  EXPECT_EQ(box->Get3StateValue(), wxCHK_UNDETERMINED);
  Screenshot(m_frame, "video_streaming_mixed");
  const size_t undo = m_doc->GetStateList()->GetCount();
  Click(box, wxCHK_CHECKED);
  EXPECT_TRUE(videos[0]->IsStreaming());
  EXPECT_TRUE(videos[1]->IsStreaming());
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 1);
  Click(box, wxCHK_UNCHECKED);
  EXPECT_FALSE(videos[0]->IsStreaming());
  EXPECT_FALSE(videos[1]->IsStreaming());
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo + 2);
  EXPECT_TRUE(test_support::PumpUntil([&] { return box->Get3StateValue() == wxCHK_UNCHECKED; }, 2));
  Screenshot(m_frame, "video_streaming_off");
}

// Every kind of library item opens its own editor, whichever way the user
// asks: a double click on its row, Properties... in its menu, or a value
// that names it (EditObjectProperties). A library symbol opens for editing
// instead; asked again while it is open, nothing more happens.
TEST_F(PanelWindows, EachLibraryItemOpensItsOwnEditorWhereverItIsAsked) {
  kovrin::test::TempDir dir;
  const std::string wav = dir.path() + "/chime.wav";
  kovrin::test::WriteFileText(wav, panels_test::ToneWav(0.25));
  const std::string png = dir.File("photo.png");
  const kovrin::test::ImageBytes bytes =
      MakePng(kovrin::test::RampImage(16, 12, false), kovrin::test::EPngKind::kRgb, false);
  kovrin::test::WriteFileText(png, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  CDocObj* root = m_doc->GetDocObj();
  CDorvoObj *colour = nullptr, *gradient = nullptr, *stroke = nullptr, *font = nullptr, *sound = nullptr,
            *image = nullptr;
  Edit([&] {
    CContentList* library = root->EnsureLibrary();
    auto add = [&](CDorvoObj* item, const char16_t* name) {
      library->AddChildTail(item);
      item->SetParent(library);
      if (name) item->SetName(CString(name));
      return item;
    };
    auto* red = new CSolidColorObj();
    red->SetSolidColor(CSmartHandle<CSolidColor>(new CSolidColor(CColor(255, 0, 0))));
    colour = add(red, u"Red");
    auto* dawn = new CGradientObj;
    const CColor two[] = {CColor(255, 0, 0, 255), CColor(0, 0, 255, 255)};
    const BYTE ratios[] = {0, 255};
    dawn->SetGradient(CSmartHandle<CGradient>(new CGradient(false, two, ratios, 2)));
    gradient = add(dawn, u"Dawn");
    auto* outline = new CStrokeStyleObj();
    auto* style = new CStrokeStyle();
    style->SetWidth(20);
    outline->SetStrokeStyle(CSmartHandle<CStrokeStyle>(style));
    stroke = add(outline, u"Outline");
    auto* body = new CLibFontObj();
    auto* face = new CFontStyleCore();
    face->size = 12;
    body->SetStyle(CSmartHandle<CFontStyleCore>(face));
    font = add(body, u"Body");
    auto* chime = new CMediaContentObj;
    sound = add(chime, nullptr);
    ASSERT_EQ(chime->OpenFile(CString::FromUtf8(wav)), 0u);
    UINT message = 0;
    ASSERT_NE(root->ImportFile(2, CString::FromUtf8(png), false, message), nullptr);
    for (POSITION pos = library->GetChildren().GetHeadPosition(); pos;)
      if (auto* picture = DYNAMIC_DOWNCAST(CImageObj, library->GetChildren().GetNext(pos))) image = picture;
  });
  ASSERT_NE(image, nullptr);
  CSpriteObj* star = AddLibraryStar();
  auto* content = FindPanel<CContentPage>();
  ASSERT_NE(content, nullptr);
  InstallLibraryPickerSource([this]() -> CDorvoDoc* { return m_doc; });

  // The editor each modal dialog is, by its class.
  auto kindOf = [](wxDialog& d) -> std::string {
    if (dynamic_cast<ModalColourPickerDialog*>(&d)) return "colour picker";
    if (dynamic_cast<CGradientPropertiesDlg*>(&d)) return "gradient";
    if (dynamic_cast<StrokeStylePropertiesDialog*>(&d)) return "stroke style";
    if (dynamic_cast<CFontStyleDlg*>(&d)) return "font style";
    if (dynamic_cast<CInsertVideoDlg*>(&d)) return "media settings";
    for (wxWindow* child : d.GetChildren())
      if (dynamic_cast<CImagePropertiesDialog*>(child)) return "image properties";
    return "other";
  };
  std::vector<std::string> opened;
  SetModalHookForTesting([&](wxDialog& d) {
    opened.push_back(kindOf(d));
    if (opened.size() == 1) Screenshot(&d, "library_item_editor");
    return int(wxID_CANCEL);
  });
  struct Case {
    CDorvoObj* item;
    const char* editor;
  } const cases[] = {
      {colour, "colour picker"}, {gradient, "gradient"},       {stroke, "stroke style"},
      {font, "font style"},      {sound, "media settings"},   {image, "image properties"},
  };
  const size_t undo = m_doc->GetStateList()->GetCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.editor);
    ASSERT_GE(content->FindItem(c.item), 0);
    opened.clear();
    ContentDoubleClick(content, c.item);
    {
      MenuAnswers menus;
      menus.choose = WxIdFromCommand(tree_menu::kContentDetails);
      ContentMenuOn(content, c.item);
      EXPECT_TRUE(menus.Offered(tree_menu::kContentDetails));
    }
    EditObjectProperties(c.item, nullptr);
    EXPECT_EQ(opened, std::vector<std::string>(3, c.editor));
  }
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undo) << "each editor was cancelled";

  // A symbol has no dialog: its menu's Properties and a double click
  // open it in the symbol editor.
  opened.clear();
  for (const bool byMenu : {true, false}) {
    SCOPED_TRACE(byMenu ? "Properties" : "double click");
    if (byMenu) {
      MenuAnswers menus;
      menus.choose = WxIdFromCommand(tree_menu::kContentProperties);
      ContentMenuOn(content, star);
      EXPECT_TRUE(menus.Offered(tree_menu::kContentProperties));
    } else {
      ContentDoubleClick(content, star);
    }
    Pump(0.2);
    EXPECT_TRUE(opened.empty());
    ASSERT_TRUE(root->IsEditingSymbol());
    EXPECT_EQ(root->GetEditedSymbol(), star);
    if (byMenu) {
      // Closed again: the library holds the edited symbol in its place.
      CDorvoObj *edited = nullptr, *replacement = nullptr;
      Edit([&] { root->EndDirectEditing(&edited, &replacement); });
      ASSERT_FALSE(root->IsEditingSymbol());
      if (replacement) star = dynamic_cast<CSpriteObj*>(replacement);
      ASSERT_NE(star, nullptr);
      Pump(0.2);
    }
  }
  Screenshot(m_frame, "library_symbol_opened");
  // Asked again while it is open: nothing changes.
  const size_t open = m_doc->GetStateList()->GetCount();
  EXPECT_TRUE(EditObjectProperties(star, nullptr));
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), open);
  EXPECT_TRUE(root->IsEditingSymbol());
  SetModalHookForTesting(nullptr);
  InstallLibraryPickerSource(nullptr);
}

// A PNG file of a small ramp in the test's folder, imported into the
// library: the library's image.
CImageObj* ImportLibraryImage(CDocObj& root, const kovrin::test::TempDir& dir, const char* name) {
  const std::string path = dir.File(name);
  const kovrin::test::ImageBytes png =
      MakePng(kovrin::test::RampImage(30, 20, false), kovrin::test::EPngKind::kRgb, false);
  kovrin::test::WriteFileText(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  UINT message = 0;
  return dynamic_cast<CImageObj*>(root.ImportFile(2, CString::FromUtf8(path), true, message));
}

// The content panel sorts the library into its groups and the movie's own
// objects, effects and scripts into theirs (Movie mode); its mode buttons
// switch between them, a group closes and stays closed, Ctrl and Shift
// clicks select several items which the Del button deletes as one undo
// entry, and "Add Link to Stage" puts a library image (and a symbol) in
// the middle of the stage.
TEST_F(PanelWindows, TheContentPanelShowsGroupsModesAndActsOnSeveralItems) {
  kovrin::test::TempDir dir;
  CSpriteObj* star = AddLibraryStar();
  CImageObj* image = nullptr;
  CGraphicObj* shape = nullptr;
  Edit([&] {
    image = ImportLibraryImage(*m_doc->GetDocObj(), dir, "ramp.png");
    shape = AddShape(*m_scene, CColor(255, 0, 0), 20, u"box");
    AddEffect(*shape, 0, 10);
  });
  ASSERT_NE(image, nullptr);
  auto* content = FindPanel<CContentPage>();
  ASSERT_NE(content, nullptr);
  m_frame->ShowPanelBar(content);
  m_frame->GetDockManager()->Realize();
  Pump(0.2);
  auto groups = [&] {
    std::vector<std::string> out;
    const ContentTreeModel& model = content->GetModel();
    for (int row = 0; row < int(model.GetItems().size()); ++row)
      if (model.IsGroupRow(row)) out.push_back(model.GetItems()[size_t(row)].text.ToUtf8());
    return out;
  };
  auto click = [&](wxWindow* w) {
    ASSERT_NE(w, nullptr);
    wxCommandEvent e(dynamic_cast<wxToggleButton*>(w) ? wxEVT_TOGGLEBUTTON : wxEVT_BUTTON, w->GetId());
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
  };
  EXPECT_TRUE(content->IsLibraryMode());
  EXPECT_EQ(groups(), (std::vector<std::string>{"Movie Clips", "Image Resources"}));
  // The tree's own items head the menu: Collapse All closes every group
  // (and nothing stays chosen); on a group's heading the "Except" forms
  // leave that group the other way.
  {
    MenuAnswers menus;
    auto has = [&](int command) { return menus.Offered(command); };
    CXTree* tree = content->GetTree();
    const size_t undosBefore = m_doc->GetStateList()->GetCount();
    const int starGroup = content->GetModel().GroupOfRow(content->FindItem(star));
    menus.choose = WxIdFromCommand(CContentPage::kCollapseAllCommand);
    ContentMenuOn(content, star);
    // An item has no rows under it: the "Except" forms are for a group's
    // heading.
    EXPECT_TRUE(has(CContentPage::kExpandAllCommand));
    EXPECT_FALSE(has(CContentPage::kExpandAllExceptCommand));
    EXPECT_EQ(menus.offered.front(), int(CContentPage::kCollapseAllCommand));
    EXPECT_LT(content->FindItem(star), 0) << "its group closed";
    EXPECT_TRUE(content->GetSelectedItems().empty());
    auto menuOnHeading = [&](bool ofStar, UINT command) {
      const ContentTreeModel& model = content->GetModel();
      int row = -1;
      for (int r = 0; r < int(model.GetItems().size()) && row < 0; ++r)
        if (model.IsGroupRow(r) && (model.GroupOfRow(r) == starGroup) == ofStar) row = r;
      ASSERT_GE(row, 0);
      tree->EnsureVisible(row);
      wxRect r;
      ASSERT_TRUE(tree->GetRowRect(row, r, true));
      menus.choose = WxIdFromCommand(command);
      wxContextMenuEvent e(wxEVT_CONTEXT_MENU, tree->GetId(), tree->ClientToScreen(r.GetPosition() + wxPoint(2, 2)));
      e.SetEventObject(tree);
      tree->GetEventHandler()->ProcessEvent(e);
    };
    menuOnHeading(false, CContentPage::kExpandAllExceptCommand);
    EXPECT_GE(content->FindItem(star), 0) << "every other group opened";
    menuOnHeading(true, CContentPage::kExpandAllExceptCommand);
    EXPECT_LT(content->FindItem(star), 0) << "all open but the star's";
    menuOnHeading(true, CContentPage::kExpandAllCommand);
    EXPECT_GE(content->FindItem(star), 0);
    EXPECT_EQ(m_doc->GetStateList()->GetCount(), undosBefore) << "the tree's view is no change of the movie";
  }
  EXPECT_GE(content->FindItem(star), 0);
  EXPECT_GE(content->FindItem(image), 0);
  EXPECT_LT(content->FindItem(shape), 0) << "the library lists its own items only";
  PaintTree(content->GetTree(), "content-library-groups");
  Screenshot(m_frame, "content-library");
  // Movie mode: the scene, its shape and the shape's effect.
  click(content->FindWindow(CContentPage::kMovieModeId));
  EXPECT_FALSE(content->IsLibraryMode());
  EXPECT_EQ(groups(), (std::vector<std::string>{"Scenes", "Shapes", "Effects", "Stroke Resources", "Color Resources"}));
  EXPECT_GE(content->FindItem(shape), 0);
  EXPECT_LT(content->FindItem(star), 0);
  EXPECT_EQ(content->GetButton(CContentPage::kAddToStageId)->GetLabel(), "Add Copy to Stage");
  EXPECT_TRUE(content->GetButton(CContentPage::kImportToStageId)->IsShown());
  EXPECT_FALSE(content->GetButton(CContentPage::kImportToLibraryId)->IsShown());
  PaintTree(content->GetTree(), "content-movie-groups");
  Screenshot(m_frame, "content-movie");
  // A copy of the shape goes to the stage.
  content->SelectItems({shape});
  click(content->GetButton(CContentPage::kAddToStageId));
  EXPECT_EQ(m_scene->GetChildCount(), 2);
  click(content->FindWindow(CContentPage::kLibraryModeId));
  EXPECT_TRUE(content->IsLibraryMode());
  EXPECT_EQ(content->GetButton(CContentPage::kAddToStageId)->GetLabel(), "Add Link to Stage");
  // A closed group stays closed over a refill, in its mode only.
  content->ExpandGroup(ContentTreeModel::kMovieClips, false);
  EXPECT_LT(content->FindItem(star), 0);
  content->SetLibraryMode(false);
  content->SetLibraryMode(true);
  EXPECT_LT(content->FindItem(star), 0);
  content->ExpandGroup(ContentTreeModel::kMovieClips, true);
  ASSERT_GE(content->FindItem(star), 0);

  // Add Link to Stage: the image as a picture in the middle of the stage.
  double w = 0, h = 0;
  m_doc->GetDocObj()->GetStageSize(w, h);
  content->SelectItems({image});
  const size_t undos = m_doc->GetStateList()->GetCount();
  click(content->GetButton(CContentPage::kAddToStageId));
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undos + 1);
  CDorvoObj* picture = m_scene->GetFirstSelectedChild();
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(picture->IsGraphicObj());
  EXPECT_EQ(picture->GetName(), image->GetName());
  EXPECT_EQ(picture->GetPlacementMatrix().GetTranslation(), CDoublePoint(w * 10, h * 10));

  // Ctrl and Shift clicks: three items, deleted together as one entry.
  CSpriteObj* moon = nullptr;
  Edit([&] {
    CContentList* library = m_doc->GetDocObj()->EnsureLibrary();
    moon = new CSpriteObj(library, true);
    library->AddChildTail(moon);
    moon->SetName(CString(u"Moon"));
  });
  CXTree* tree = content->GetTree();
  auto press = [&](CDorvoObj* item, int modifiers) {
    wxRect r;
    ASSERT_TRUE(ShowContentRow(content, item, r));
    wxMouseEvent e(wxEVT_LEFT_DOWN);
    e.SetPosition(r.GetPosition() + wxPoint(3, r.height / 2));
    e.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
    e.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
    e.SetEventObject(tree);
    tree->GetEventHandler()->ProcessEvent(e);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(e.GetPosition());
    up.SetEventObject(tree);
    tree->GetEventHandler()->ProcessEvent(up);
  };
  press(moon, 0);
  press(star, wxMOD_SHIFT);  // Moon and Star are both movie clips
  press(image, wxMOD_CONTROL);
  EXPECT_EQ(content->GetSelectedItems().size(), 3u);
  PaintTree(tree, "content-three-selected");
  m_services->messageAnswers.push_back({IDYES, false});
  const size_t before = m_doc->GetStateList()->GetCount();
  click(content->GetButton(CContentPage::kDeleteId));
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), before + 1);
  EXPECT_LT(content->FindItem(star), 0);
  EXPECT_LT(content->FindItem(moon), 0);
  EXPECT_EQ(m_doc->GetDocObj()->FindLibrarySymbol(CString(u"Star")), nullptr);
  m_doc->Undo();
  EXPECT_NE(m_doc->GetDocObj()->FindLibrarySymbol(CString(u"Star")), nullptr);
  EXPECT_NE(m_doc->GetDocObj()->FindLibrarySymbol(CString(u"Moon")), nullptr);
}

// In movie mode a double click on an effect opens it and the timeline
// scrolls to where it starts, out of view before; the shape's own row just
// opens or closes.
TEST_F(PanelWindows, ADoubleClickOnAnEffectInTheContentTreeShowsItsStartOnTheTimeline) {
  CGraphicObj* shape = nullptr;
  CEffectObj* effect = nullptr;
  Edit([&] {
    shape = AddShape(*m_scene, CColor(255, 0, 0), 20, u"box");
    effect = AddEffect(*shape, 300, 10);
  });
  CTimelineCtrl* ctrl = FindPanel<CTimelinePage>()->GetTimelineCtrl();
  ctrl->RefreshFromDocument();
  auto* content = FindPanel<CContentPage>();
  ASSERT_NE(content, nullptr);
  m_frame->ShowPanelBar(content);
  m_frame->GetDockManager()->Realize();
  content->SetLibraryMode(false);
  Pump(0.2);
  const TimelineMetrics& metrics = ctrl->GetMetrics();
  ASSERT_EQ(metrics.firstFrame, 0);
  ASSERT_LT(metrics.VisibleFrameCount(), 300) << "the start lies out of view";
  const size_t undos = m_doc->GetStateList()->GetCount();
  ContentDoubleClick(content, shape);
  EXPECT_EQ(metrics.firstFrame, 0) << "a shape has no frame to show";
  ContentDoubleClick(content, effect);
  EXPECT_LE(metrics.firstFrame, 300);
  EXPECT_LT(300, metrics.firstFrame + metrics.VisibleFrameCount() - 1);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undos);
  Screenshot(m_frame, "content-effect-double-clicked");
}

// In movie mode the Delete key and the Del button delete the movie's own
// objects and effects, several together as one entry; an object of a clip
// whose children are read-only stays, and nothing is offered for it.
TEST_F(PanelWindows, TheContentTreeDeletesTheMoviesOwnObjectsInMovieMode) {
  CGraphicObj *box = nullptr, *disc = nullptr, *inner = nullptr;
  CEffectObj* effect = nullptr;
  CSpriteObj* clip = nullptr;
  Edit([&] {
    box = AddShape(*m_scene, CColor(255, 0, 0), 20, u"box");
    disc = AddShape(*m_scene, CColor(0, 0, 255), 30, u"disc");
    effect = AddEffect(*disc, 0, 10);
    clip = new CSpriteObj(m_scene, false);
    m_scene->AddChildTail(clip);
    clip->SetName(CString(u"guarded"));
    inner = new CGraphicObj(clip);
    clip->AddChildTail(inner);
    inner->SetName(CString(u"inner"));
    clip->SetReadonlyChildren(true);
  });
  auto* content = FindPanel<CContentPage>();
  ASSERT_NE(content, nullptr);
  m_frame->ShowPanelBar(content);
  m_frame->GetDockManager()->Realize();
  content->SetLibraryMode(false);
  Pump(0.2);
  struct Case {
    const char* what;
    std::vector<CDorvoObj*> items;
    bool deletable;
  };
  const Case cases[] = {{"a shape", {box}, true},
                        {"a shape and an effect", {box, effect}, true},
                        {"a read-only clip's child", {inner}, false},
                        {"with a read-only clip's child", {box, inner}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_GE(content->FindItem(c.items.back()), 0);
    content->SelectItems(c.items);
    EXPECT_EQ(content->CanDeleteSelection(), c.deletable);
    EXPECT_EQ(content->GetButton(CContentPage::kDeleteId)->IsEnabled(), c.deletable);
  }
  // Delete on the tree: the box and the disc's effect go as one entry.
  content->SelectItems({box, effect});
  m_services->messageAnswers.push_back({IDYES, false});
  const size_t before = m_doc->GetStateList()->GetCount();
  wxKeyEvent key(wxEVT_KEY_DOWN);
  key.m_keyCode = WXK_DELETE;
  key.SetEventObject(content->GetTree());
  content->GetTree()->GetEventHandler()->ProcessEvent(key);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), before + 1);
  EXPECT_LT(content->FindItem(box), 0);
  EXPECT_TRUE(disc->GetEffectList().GetEffects().empty());
  EXPECT_EQ(m_scene->GetChildCount(), 2);
  Screenshot(m_frame, "content-movie-deleted");
  // The undo brings the movie back as it was (its objects anew).
  m_doc->Undo();
  CSceneObj* scene = dynamic_cast<CSceneObj*>(m_doc->GetDocObj()->GetChildAt(m_doc->GetDocObj()->GetChildren().GetHeadPosition()));
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->GetChildCount(), 3);
  int effects = 0;
  for (POSITION pos = scene->GetChildren().GetHeadPosition(); pos;)
    if (auto* s = dynamic_cast<CSymbolObj*>(scene->GetChildren().GetNext(pos)); s && s->GetName() == CString(u"disc"))
      effects = int(s->GetEffectList().GetEffects().size());
  EXPECT_EQ(effects, 1);
}

// Movie mode lists the colours and strokes the shapes use; a chosen one
// stays chosen when the tree is filled again, an unnamed one may be
// deleted and a library (named) one not; an unnamed clip is slanted. The
// Reload button follows what can be read again from a file, Add to Stage
// a timeline that takes objects, and the tree greys without a scene.
TEST_F(PanelWindows, TheContentTreesResourcesAndButtonsFollowTheirRules) {
  kovrin::test::TempDir dir;
  CGraphicObj *box = nullptr, *named = nullptr;
  CSpriteObj* clip = nullptr;
  CImageObj* image = nullptr;
  CSolidColorObj* red = nullptr;
  CAudioObj* sound = nullptr;
  Edit([&] {
    box = AddShape(*m_scene, CColor(0, 0, 255), 20, u"box");
    named = AddShape(*m_scene, CColor(255, 0, 0), 0, u"named");
    red = new CSolidColorObj();
    m_doc->GetDocObj()->EnsureLibrary()->AddChildTail(red);
    red->SetName(CString(u"Red"));
    red->SetSolidColor(CSmartHandle<CSolidColor>(new CSolidColor(CColor(255, 0, 0))));
    named->GetOwnCore()->GetParts().GetHead()->GetFillStyle(1)->SetName(CString(u"Red"));
    clip = new CSpriteObj(m_scene, false);
    m_scene->AddChildTail(clip);
    image = ImportLibraryImage(*m_doc->GetDocObj(), dir, "reload.png");
    sound = new CAudioObj(m_scene);
    sound->SetOwnCore(CSmartHandle<CMediaCore>(new CMediaCharacter()));
    m_scene->AddChildTail(sound);
    sound->SetName(CString(u"beep"));
  });
  ASSERT_NE(image, nullptr);
  auto* content = FindPanel<CContentPage>();
  ASSERT_NE(content, nullptr);
  m_frame->ShowPanelBar(content);
  m_frame->GetDockManager()->Realize();
  Pump(0.2);
  wxButton* reload = content->GetButton(CContentPage::kReloadId);
  wxButton* add = content->GetButton(CContentPage::kAddToStageId);
  // Library mode: an image read from a file reloads, a colour does not.
  content->SelectItems({image});
  EXPECT_TRUE(reload->IsEnabled());
  EXPECT_TRUE(add->IsEnabled());
  content->SelectItems({red});
  EXPECT_FALSE(reload->IsEnabled());
  // A timeline whose children are read-only takes nothing.
  content->SelectItems({image});
  Edit([&] { m_scene->SetReadonlyChildren(true); });
  content->RefreshPanel();
  EXPECT_FALSE(add->IsEnabled());
  Edit([&] { m_scene->SetReadonlyChildren(false); });
  content->RefreshPanel();
  EXPECT_TRUE(add->IsEnabled());

  content->SetLibraryMode(false);
  Pump(0.1);
  const ContentTreeModel& model = content->GetModel();
  auto rowNamed = [&](const CString& text) {
    for (int row = 0; row < int(model.GetItems().size()); ++row)
      if (model.GetItems()[size_t(row)].text == text) return row;
    return -1;
  };
  const CString boxPath = CString(u" [") + box->GetFullPath() + u"]";
  const int blueRow = rowNamed(CString(u"FF0000FF") + boxPath);
  ASSERT_GE(blueRow, 0) << "the box fill is listed";
  EXPECT_EQ(model.GroupOfRow(blueRow), ContentTreeModel::kColors);
  ASSERT_GE(rowNamed(CString(u"0014W0000F0000M") + boxPath), 0) << "and its line";
  const int namedRow = rowNamed(CString(u"Red [") + named->GetFullPath() + u"]");
  ASSERT_GE(namedRow, 0);
  struct Case {
    const char* what;
    int row;
    bool deletable;
  };
  const Case cases[] = {{"an unnamed fill", blueRow, true}, {"a library colour's fill", namedRow, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    content->SelectItems({content->ObjectOf(c.row)});
    EXPECT_EQ(content->CanDeleteSelection(), c.deletable);
    EXPECT_EQ(content->GetButton(CContentPage::kDeleteId)->IsEnabled(), c.deletable);
  }
  // A refill (the box renamed) keeps the box's colour chosen.
  content->SelectItems({content->ObjectOf(rowNamed(CString(u"FF0000FF") + boxPath))});
  Edit([&] { box->SetName(CString(u"crate")); });
  content->RefreshPanel();
  const int again = rowNamed(CString(u"FF0000FF [") + box->GetFullPath() + u"]");
  ASSERT_GE(again, 0);
  ASSERT_EQ(content->GetSelectedItems().size(), 1u);
  EXPECT_EQ(content->GetSelectedItems().front(), content->ObjectOf(again));
  EXPECT_TRUE(content->GetTree()->GetRows()[size_t(again)].selected);
  // The unnamed clip shows its kind's name, slanted; a named shape not.
  const int clipRow = content->FindItem(clip);
  ASSERT_GE(clipRow, 0);
  EXPECT_TRUE(content->GetTree()->GetRows()[size_t(clipRow)].italic);
  EXPECT_FALSE(content->GetTree()->GetRows()[size_t(content->FindItem(box))].italic);
  // A scene reloads nothing; the movie's own sound is read again.
  content->SelectItems({m_scene});
  EXPECT_FALSE(reload->IsEnabled());
  content->SelectItems({sound});
  EXPECT_TRUE(reload->IsEnabled());
  PaintTree(content->GetTree(), "content-movie-resources");
  Screenshot(m_frame, "content-movie-resources");
  // Without a scene the tree is greyed.
  CDocObj* root = m_doc->GetDocObj();
  Edit([&] { root->RemoveChild(m_scene); });
  content->RefreshPanel();
  EXPECT_FALSE(content->GetTree()->IsEnabled());
  Edit([&] { root->AddChildTail(m_scene); });
  content->RefreshPanel();
  EXPECT_TRUE(content->GetTree()->IsEnabled());
}

// A library image dragged onto a drop site (the stage stands for any)
// becomes a picture there; a timeline whose children are read-only takes
// nothing.
TEST_F(PanelWindows, ALibraryImageDroppedOnADropSiteBecomesAPicture) {
  kovrin::test::TempDir dir;
  CImageObj* image = nullptr;
  Edit([&] { image = ImportLibraryImage(*m_doc->GetDocObj(), dir, "drop.png"); });
  ASSERT_NE(image, nullptr);
  auto* siteFrame = new wxFrame(nullptr, wxID_ANY, "site", wxPoint(300, 300), wxSize(200, 200));
  siteFrame->Show();
  wxWindow* site = new wxWindow(siteFrame, wxID_ANY, wxPoint(0, 0), wxSize(200, 200));
  content_drag::RegisterDropSite(site, [&](CDorvoObj* item, const wxPoint& p) {
    return tree_edit::PlaceLibraryItem(m_doc, *m_scene, *item, CDoublePoint(p.x * 20.0, p.y * 20.0)) != nullptr;
  });
  Pump(0.1);
  const wxPoint screen = site->ClientToScreen(wxPoint(30, 40));
  ASSERT_TRUE(content_drag::DropAt(image, screen));
  ASSERT_EQ(m_scene->GetChildCount(), 1);
  CDorvoObj* placed = m_scene->GetChildren().GetHead();
  EXPECT_TRUE(placed->IsGraphicObj());
  EXPECT_EQ(placed->GetPlacementMatrix().GetTranslation(), CDoublePoint(600, 800));
  EXPECT_TRUE(m_scene->IsChildObjectSelected(placed));
  // A later change of the scene is undone with the picture in it.
  timeline_edit::ToggleFlag(m_doc, *placed, 1);
  EXPECT_NO_THROW(m_doc->Undo());
  EXPECT_NO_THROW(m_doc->Undo());
  EXPECT_NO_THROW(m_doc->Redo());
  Edit([&] { m_scene->SetReadonlyChildren(true); });
  EXPECT_FALSE(content_drag::DropAt(image, screen));
  EXPECT_EQ(m_scene->GetChildCount(), 1);
  siteFrame->Destroy();
  Pump(0.1);
}

// Several selected library items dragged from the content tree onto a
// drop site are all placed there, one undo entry; a press on one of them
// let go without a drag chooses it alone.
TEST_F(PanelWindows, SeveralLibraryItemsDraggedTogetherArePlacedAsOneEntry) {
  kovrin::test::TempDir dir;
  CSpriteObj* star = AddLibraryStar();
  CImageObj* image = nullptr;
  Edit([&] { image = ImportLibraryImage(*m_doc->GetDocObj(), dir, "two.png"); });
  ASSERT_NE(image, nullptr);
  auto* content = FindPanel<CContentPage>();
  ASSERT_NE(content, nullptr);
  m_frame->ShowPanelBar(content);
  m_frame->GetDockManager()->Realize();
  Pump(0.2);
  auto* siteFrame = new wxFrame(nullptr, wxID_ANY, "site", wxPoint(300, 300), wxSize(200, 200));
  siteFrame->Show();
  wxWindow* site = new wxWindow(siteFrame, wxID_ANY, wxPoint(0, 0), wxSize(200, 200));
  content_drag::RegisterDropSite(site, [&](CDorvoObj* item, const wxPoint& p) {
    return tree_edit::PlaceLibraryItem(m_doc, *m_scene, *item, CDoublePoint(p.x * 20.0, p.y * 20.0)) != nullptr;
  });
  Pump(0.1);
  content->SelectItems({star, image});
  ASSERT_EQ(content->GetSelectedItems().size(), 2u);
  wxRect r;
  CXTree* tree = ShowContentRow(content, star, r);
  ASSERT_NE(tree, nullptr);
  const wxPoint press = r.GetPosition() + wxPoint(3, r.height / 2);
  auto mouse = [&](wxEventType type, const wxPoint& at) {
    wxMouseEvent e(type);
    e.SetPosition(at);
    e.m_leftDown = type != wxEVT_LEFT_UP;
    e.SetEventObject(tree);
    tree->GetEventHandler()->ProcessEvent(e);
  };
  const size_t undos = m_doc->GetStateList()->GetCount();
  mouse(wxEVT_LEFT_DOWN, press);
  EXPECT_EQ(content->GetSelectedItems().size(), 2u) << "the press keeps both";
  mouse(wxEVT_MOTION, press + wxPoint(20, 0));
  const wxPoint drop = tree->ScreenToClient(site->ClientToScreen(wxPoint(30, 40)));
  mouse(wxEVT_MOTION, drop);
  mouse(wxEVT_LEFT_UP, drop);
  EXPECT_EQ(m_scene->GetChildCount(), 2) << "both placed";
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undos + 1);
  // A click without a drag on one of two selected items: it alone.
  content->SelectItems({star, image});
  ASSERT_TRUE(ShowContentRow(content, star, r));
  mouse(wxEVT_LEFT_DOWN, r.GetPosition() + wxPoint(3, r.height / 2));
  mouse(wxEVT_LEFT_UP, r.GetPosition() + wxPoint(3, r.height / 2));
  ASSERT_EQ(content->GetSelectedItems().size(), 1u);
  EXPECT_EQ(content->GetSelectedItems()[0], star);
  siteFrame->Destroy();
  Pump(0.1);
}

// The outline's flag cells with keys: Ctrl-click locks every object of the
// timeline, Alt-click on the show column shows the object alone; a double
// click leaves the flag as it was, without undo entries.
TEST_F(PanelWindows, TheOutlinesFlagClicksWithCtrlAndAltActOnTheTimeline) {
  CGraphicObj *a = nullptr, *b = nullptr, *c = nullptr;
  COutlinePage* outline = OutlineWithShapesAB(a, b);
  Edit([&] { c = AddShape(*m_scene, CColor(0, 0, 255), 20, u"c"); });
  CXTree* tree = outline->GetTree();
  auto clickFlag = [&](CDorvoObj* o, int flag, int modifiers, wxEventType type = wxEVT_LEFT_DOWN) {
    wxRect cell;
    ASSERT_TRUE(tree->GetFlagRect(outline->FindItem(o), flag, cell));
    wxMouseEvent e(type);
    e.SetPosition(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
    e.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
    e.SetAltDown((modifiers & wxMOD_ALT) != 0);
    e.SetEventObject(tree);
    tree->GetEventHandler()->ProcessEvent(e);
  };
  const size_t undos = m_doc->GetStateList()->GetCount();
  clickFlag(b, 1, wxMOD_CONTROL);
  EXPECT_TRUE(a->IsLockedOwn() && b->IsLockedOwn() && c->IsLockedOwn());
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undos + 1);
  clickFlag(b, 0, wxMOD_ALT);
  EXPECT_TRUE(a->IsHiddenOwn());
  EXPECT_FALSE(b->IsHiddenOwn());
  EXPECT_TRUE(c->IsHiddenOwn());
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undos + 2);
  PaintTree(tree, "outline-solo");
  // A double click on a's outline cell: press (toggles), then the double
  // click takes it back with both entries.
  clickFlag(a, 2, 0);
  EXPECT_TRUE(a->IsOutlineOwn());
  clickFlag(a, 2, 0, wxEVT_LEFT_DCLICK);
  EXPECT_FALSE(a->IsOutlineOwn());
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undos + 2);
  m_doc->Undo();
  CDorvoObj* aAgain = m_doc->GetDocObj()->GetChildren().GetHead()->FindDescendantByName(CString(u"a"), false, nullptr, true);
  ASSERT_NE(aAgain, nullptr);
  EXPECT_FALSE(aAgain->IsHiddenOwn());
}

// The timeline by the mouse: Alt-click on a show cell solos the object,
// dragging a name moves the selected objects down the stacking order, and
// dragging the body of one of several selected effects moves them all;
// each one undo entry.
TEST_F(PanelWindows, TheTimelineSolosReordersByNamesAndDragsSelectedEffectsTogether) {
  CGraphicObj *a = nullptr, *b = nullptr, *c = nullptr;
  CEffectObj *ea = nullptr, *eb = nullptr, *ec = nullptr;
  Edit([&] {
    a = AddShape(*m_scene, CColor(255, 0, 0), 20, u"a");
    b = AddShape(*m_scene, CColor(0, 255, 0), 20, u"b");
    c = AddShape(*m_scene, CColor(0, 0, 255), 20, u"c");
    ea = AddEffect(*a, 0, 10);
    eb = AddEffect(*b, 2, 10);
    ec = AddEffect(*c, 4, 10);
  });
  auto* page = FindPanel<CTimelinePage>();
  m_frame->ShowPanelBar(page);
  m_frame->GetDockManager()->Realize();
  Pump(0.2);
  CTimelineCtrl* ctrl = page->GetTimelineCtrl();
  ctrl->RefreshFromDocument();
  const TimelineInput input{ctrl};
  auto rowOf = [&](CDorvoObj* o) { return ctrl->GetModel().FindRow(o); };
  // An Alt-click on one of b's flag cells (0 show, 1 lock).
  auto altOnFlag = [&](int column) {
    const CRect r = ctrl->GetMetrics().FlagColumnRect(rowOf(b), column);
    input.ClickWith(wxPoint(r.left + r.Width() / 2, r.top + r.Height() / 2), wxMOD_ALT);
  };
  const size_t undos = m_doc->GetStateList()->GetCount();
  // Alt on b's show cell.
  altOnFlag(0);
  EXPECT_TRUE(a->IsHiddenOwn() && c->IsHiddenOwn());
  EXPECT_FALSE(b->IsHiddenOwn());
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undos + 1);
  // A second Alt-click on the object shown alone shows them all again.
  altOnFlag(0);
  EXPECT_FALSE(a->IsHiddenOwn() || b->IsHiddenOwn() || c->IsHiddenOwn());
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undos + 2);
  // Alt on b's lock cell: the others are locked, b alone is not.
  altOnFlag(1);
  EXPECT_TRUE(a->IsLockedOwn() && c->IsLockedOwn());
  EXPECT_FALSE(b->IsLockedOwn());
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undos + 3);
  Edit([&] {
    for (CGraphicObj* o : {a, c}) o->SetLocked(false);
  });
  // Frame events of row 0: Shift selects from the first selected one to
  // the pressed one, and dragging one moves all selected ones (never before
  // the first frame), one undo entry "Drag event for ".
  Edit([&] {
    ASSERT_TRUE(m_scene->SetScriptText(
        CString(u"onFrame (3) {\n  stop();\n}\nonFrame (5) {\n  play();\n}\nonFrame (9) {\n  stop();\n}\n"), false));
    m_scene->ClearSelection();
  });
  ctrl->RefreshFromDocument();
  auto eventFrames = [&](bool selectedOnly) {
    std::vector<int> frames;
    for (const TimelineEvent& ev : ctrl->GetModel().GetEvents())
      if (!selectedOnly || ev.selected) frames.push_back(ev.frame);
    return frames;
  };
  ASSERT_EQ(eventFrames(false), (std::vector<int>{2, 4, 8}));
  input.Mouse(wxEVT_LEFT_DOWN, ctrl->PointOfCell(0, 2), true);
  input.Mouse(wxEVT_LEFT_UP, ctrl->PointOfCell(0, 2), false);
  input.ClickWith(ctrl->PointOfCell(0, 4), wxMOD_SHIFT);
  ctrl->RefreshFromDocument();
  EXPECT_EQ(eventFrames(true), (std::vector<int>{2, 4}));
  const size_t beforeEvents = m_doc->GetStateList()->GetCount();
  // Dragged four frames back: the first stops at frame 0, the spacing stays.
  input.Mouse(wxEVT_LEFT_DOWN, ctrl->PointOfCell(0, 4), true);
  input.Mouse(wxEVT_MOTION, ctrl->PointOfCell(0, 0), true);
  input.Mouse(wxEVT_LEFT_UP, ctrl->PointOfCell(0, 0), false);
  ctrl->RefreshFromDocument();
  EXPECT_EQ(eventFrames(false), (std::vector<int>{0, 2, 8}));
  EXPECT_EQ(eventFrames(true), (std::vector<int>{0, 2})) << "the moved events stay selected";
  EXPECT_NE(m_scene->GetScriptText().Find(u"onFrame (1)"), -1);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), beforeEvents + 1);
  const CStateList::State* dragged = m_doc->GetStateList()->GetState(m_doc->GetStateList()->GetCount() - 1);
  ASSERT_NE(dragged, nullptr);
  EXPECT_EQ(ToStd(dragged->label), "Drag event for " + ToStd(m_scene->GetNameOrTypeName()));
  Edit([&] {
    for (CGraphicObj* o : {a, c}) o->SetHidden(false);
  });
  // a's name dragged down past c: a goes to the back.
  Edit([&] { m_scene->SelectOnly(a, false); });
  ctrl->RefreshFromDocument();
  const size_t beforeName = m_doc->GetStateList()->GetCount();
  // The pointer stays where c's name was: a moves there as it passes.
  const wxPoint overC = input.Name(rowOf(c));
  input.Mouse(wxEVT_LEFT_DOWN, input.Name(rowOf(a)), true);
  input.Mouse(wxEVT_MOTION, overC, true);
  EXPECT_EQ(m_scene->GetChildIndex(m_scene->FindChild(a)), 2) << "before the release";
  input.Mouse(wxEVT_LEFT_UP, overC, false);
  EXPECT_EQ(m_scene->GetChildIndex(m_scene->FindChild(a)), 2);
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), beforeName + 1);
  // Three selected effects of c: dragging one body three frames on moves
  // all of them.
  CEffectObj *c2 = nullptr, *c3 = nullptr;
  Edit([&] {
    c2 = AddEffect(*c, 20, 5);
    c3 = AddEffect(*c, 30, 5);
    m_scene->SelectOnly(c, false);
    CEffectList& list = c->GetEffectList();
    list.ClearSelection();
    for (CEffectObj* e : {ec, c2, c3}) list.AddChildToSelection(e, true);
  });
  ASSERT_TRUE(c->GetEffectList().IsChildObjectSelected(ec) && c->GetEffectList().IsChildObjectSelected(c3));
  ctrl->RefreshFromDocument();
  const size_t beforeDrag = m_doc->GetStateList()->GetCount();
  const int row = rowOf(c);
  const wxPoint from = ctrl->PointOfCell(row, 22), to = ctrl->PointOfCell(row, 25);
  input.Mouse(wxEVT_LEFT_DOWN, from, true);
  input.Mouse(wxEVT_MOTION, to, true);
  input.Mouse(wxEVT_LEFT_UP, to, false);
  EXPECT_EQ(ec->GetStartFrame(), 7);
  EXPECT_EQ(c2->GetStartFrame(), 23);
  EXPECT_EQ(c3->GetStartFrame(), 33);
  EXPECT_EQ(ea->GetStartFrame(), 0) << "an effect not selected stays";
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), beforeDrag + 1);
  EXPECT_EQ(m_scene->GetCurrentFrame(), 25) << "the frame cursor went along from the pressed frame";
  Screenshot(m_frame, "timeline-effects-dragged");
  {
    // A right click on an effect not chosen chooses it alone for the menu.
    MenuAnswers menus;
    wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, ctrl->GetId(), ctrl->ClientToScreen(ctrl->PointOfCell(row, 35)));
    menu.SetEventObject(ctrl);
    Edit([&] { c->GetEffectList().ClearSelection(); });
    ctrl->RefreshFromDocument();
    ctrl->GetEventHandler()->ProcessEvent(menu);
    EXPECT_TRUE(c->GetEffectList().IsChildObjectSelected(c3));
    EXPECT_FALSE(c->GetEffectList().IsChildObjectSelected(c2));
    Edit([&] {
      for (CEffectObj* e : {ec, c2, c3}) c->GetEffectList().AddChildToSelection(e, true);
    });
    ctrl->RefreshFromDocument();
  }
  // Effects chosen by the mouse: a plain click on one of the selected ones
  // chooses it alone, Ctrl adds or takes away, Shift reaches from the
  // first chosen one; no undo entries.
  auto clickBar = [&](int frame, bool control, bool shift) {
    input.ClickWith(ctrl->PointOfCell(rowOf(c), frame), (control ? wxMOD_CONTROL : 0) | (shift ? wxMOD_SHIFT : 0));
  };
  auto chosen = [&] {
    std::vector<int> starts;
    for (CEffectObj* e : c->GetEffectList().GetEffects())
      if (c->GetEffectList().IsChildObjectSelected(e)) starts.push_back(e->GetStartFrame());
    std::sort(starts.begin(), starts.end());
    return starts;
  };
  const size_t beforeClicks = m_doc->GetStateList()->GetCount();
  clickBar(25, false, false);
  EXPECT_EQ(chosen(), (std::vector<int>{23}));
  clickBar(35, true, false);
  EXPECT_EQ(chosen(), (std::vector<int>{23, 33}));
  clickBar(10, false, true);
  EXPECT_EQ(chosen(), (std::vector<int>{7, 23, 33}));
  clickBar(25, true, false);
  EXPECT_EQ(chosen(), (std::vector<int>{7, 33}));
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), beforeClicks);
  m_doc->Undo();
  // Undo brings the objects back as they were (new ones): found by name.
  auto* cAgain = dynamic_cast<CSymbolObj*>(
      m_doc->GetDocObj()->GetChildren().GetHead()->FindDescendantByName(CString(u"c"), false, nullptr, true));
  ASSERT_NE(cAgain, nullptr);
  std::vector<int> starts;
  for (POSITION p = cAgain->GetEffectList().GetChildren().GetHeadPosition(); p;)
    starts.push_back(static_cast<CEffectObj*>(cAgain->GetEffectList().GetChildren().GetNext(p))->GetStartFrame());
  std::sort(starts.begin(), starts.end());
  EXPECT_EQ(starts, (std::vector<int>{4, 20, 30}));
}
// A name dragged over the timeline's rows moves its object as the pointer
// passes them, before the release; held below the rows in view it keeps
// going one place at a time, the rows scrolling with it, until it is the
// last. The whole drag is one undo entry.
TEST_F(PanelWindows, ANameDraggedPastTheTimelinesBottomMovesStepByStepAndScrolls) {
  std::vector<CGraphicObj*> shapes;
  Edit([&] {
    for (int i = 0; i < 40; ++i) {
      const std::u16string name = u"o" + CString::FromInt(i).str();
      shapes.push_back(AddShape(*m_scene, CColor(200, 10, 10), 10, name.c_str()));
    }
    m_scene->SelectOnly(shapes[0], false);
  });
  auto* page = FindPanel<CTimelinePage>();
  m_frame->ShowPanelBar(page);
  m_frame->GetDockManager()->Realize();
  Pump(0.2);
  CTimelineCtrl* ctrl = page->GetTimelineCtrl();
  ctrl->RefreshFromDocument();
  const TimelineInput input{ctrl};
  CGraphicObj* moved = shapes[0];
  auto place = [&] { return m_scene->GetChildIndex(m_scene->FindChild(moved)); };
  const int visible = ctrl->GetMetrics().VisibleRowCount() - 1;
  ASSERT_GT(visible, 2) << "the timeline shows a few rows";
  ASSERT_LT(visible, int(shapes.size())) << "more rows than the timeline shows";
  ASSERT_EQ(place(), 0);
  const size_t undos = m_doc->GetStateList()->GetCount();
  const int row = ctrl->GetModel().FindRow(moved);
  input.Mouse(wxEVT_LEFT_DOWN, input.Name(row), true);
  input.Mouse(wxEVT_MOTION, input.Name(row + 2), true);
  EXPECT_EQ(place(), 2) << "moved before the release";
  EXPECT_TRUE(ctrl->IsDraggingNames());
  // Below the last whole row.
  const TimelineMetrics& m = ctrl->GetMetrics();
  const wxPoint below(12, m.HeaderHeight() + (visible + 1) * m.rowHeight + m.rowHeight / 2);
  const int firstRowBefore = m.firstRow;
  // Pointer moves arrive, and the control lets a step through once the
  // moment after the last scroll has passed.
  const bool reachedEnd = test_support::PumpUntil([&] {
    input.Mouse(wxEVT_MOTION, below, true);
    return place() == int(shapes.size()) - 1;
  }, 60);
  EXPECT_TRUE(reachedEnd) << "the object went to the end of the list";
  EXPECT_GT(ctrl->GetMetrics().firstRow, firstRowBefore) << "the rows scrolled along";
  EXPECT_EQ(m_scene->GetFirstTimelineRow(), ctrl->GetMetrics().firstRow) << "the timeline keeps its view";
  const int rowNow = ctrl->GetModel().FindRow(moved);
  EXPECT_GE(ctrl->GetMetrics().YFromRow(rowNow), m.HeaderHeight()) << "the moved row is in view";
  input.Mouse(wxEVT_LEFT_UP, below, false);
  EXPECT_FALSE(ctrl->IsDraggingNames());
  EXPECT_EQ(place(), int(shapes.size()) - 1) << "the release moves nothing more";
  EXPECT_EQ(m_doc->GetStateList()->GetCount(), undos + 1);
  const CStateList::State* last = m_doc->GetStateList()->GetState(m_doc->GetStateList()->GetCount() - 1);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(ToStd(last->label), "Rearrange objects within " + ToStd(m_scene->GetNameOrTypeName()));
  Screenshot(m_frame, "timeline-name-dragged-past-bottom");
  // The one entry takes the whole drag back.
  m_doc->Undo();
  CSceneObj* scene = dynamic_cast<CSceneObj*>(m_doc->GetDocObj()->GetChildren().GetHead());
  ASSERT_NE(scene, nullptr);
  ASSERT_FALSE(scene->GetChildren().IsEmpty());
  EXPECT_EQ(ToStd(scene->GetChildren().GetHead()->GetName()), "o0");
}

// "More Colors..." in a stop's colour menu opens the full colour picker on
// the stop's colour; its OK gives the stop the colour picked, its Cancel
// leaves the stop as it was.
TEST_F(PanelWindows, MoreColorsInAStopsMenuOpensTheFullPicker) {
  BarOnAFrame on;
  CGradientBar* bar = on.bar;
  const CColor black(0, 0, 0), teal(0, 128, 128, 200);
  struct Case {
    int pickerAnswer;
    bool changed;
  } cases[] = {{IDCANCEL, false}, {IDOK, true}};
  for (const Case& c : cases) {
    bar->SetStops({{black, 0}, {CColor(255, 255, 255), 255}});
    CColor offered(1, 2, 3);
    bool menuUp = false, pickerUp = false;
    SetModalHookForTesting([&](wxDialog& d) {
      if (dynamic_cast<CColorMenuDlg*>(&d)) {
        menuUp = bar->IsPicking();
        return int(colour_menu_ids::kMoreColors);
      }
      auto* picker = dynamic_cast<ModalColourPickerDialog*>(&d);
      if (!picker) return int(IDCANCEL);
      pickerUp = true;
      offered = picker->m_resultColor;
      picker->m_resultColor = teal;
      return c.pickerAnswer;
    });
    EXPECT_EQ(bar->EditPointColour(0), c.changed);
    SetModalHookForTesting(nullptr);
    EXPECT_TRUE(menuUp) << "the bar knows its menu is up";
    EXPECT_FALSE(bar->IsPicking());
    EXPECT_TRUE(pickerUp);
    EXPECT_EQ(offered.GetCOLORREF(), black.GetCOLORREF()) << "the picker opens on the stop's colour";
    EXPECT_EQ(bar->GetModel().GetStops()[0].color, c.changed ? teal : black);
    if (c.changed) { EXPECT_EQ(bar->GetChangeLabel(), "Gradient point 0 colour changed"); }
  }
}

// The gradient bar's tooltip tells what a click does where the pointer is:
// over a stop it changes its colour or drags it, over the ramp with no stop
// selected it adds one, otherwise there is none.
TEST_F(PanelWindows, TheGradientBarsTooltipFollowsThePointer) {
  BarOnAFrame on;
  CGradientBar* bar = on.bar;
  bar->SetStops({{CColor(0, 0, 0), 0}, {CColor(255, 255, 255), 255}});
  bar->GetModel().Select(-1);
  const auto moveTo = [&](int x) { on.Mouse(wxEVT_MOTION, x); };
  const GradientBarModel& m = bar->GetModel();
  // Where a click on a stop only selects it (the filter pages, whose
  // colour button edits the selected stop), the tip says so.
  moveTo(m.XFromRatio(0));
  EXPECT_EQ(bar->GetToolTipText(), "Click to select, drag to move");
  bar->SetEditColourOnClick(true);
  moveTo(m.XFromRatio(0));
  EXPECT_EQ(bar->GetToolTipText(), "Click to change color, drag to move");
  moveTo(m.XFromRatio(128));
  EXPECT_EQ(bar->GetToolTipText(), "Click to add new color");
  bar->GetModel().Select(1);
  moveTo(m.XFromRatio(128));
  EXPECT_EQ(bar->GetToolTipText(), "");
}

// The filter grid's gradient popup takes the mouse while the pointer is
// outside it, so that a click elsewhere closes it; while the bar's own
// context menu or its Point Details is up it leaves the mouse to them, and
// a click then closes nothing.
TEST_F(PanelWindows, TheGradientPopupLeavesTheMouseToItsBarsMenuAndDialog) {
  auto* popup = new CGradientDlg(nullptr);
  popup->SetStops({{CColor(0, 0, 0), 0}, {CColor(255, 255, 255), 255}});
  popup->Move(20, 20);
  popup->Show();
  Pump(0.1);
  CGradientBar* bar = popup->GetBar();
  const wxPoint outside = popup->GetScreenRect().GetBottomRight() + wxPoint(60, 60);
  int ticks = 0;
  const auto tickOutside = [&] {
    ++ticks;
    popup->HandleTick(outside);
    EXPECT_FALSE(popup->HasCapture()) << "the popup took the mouse from the bar's own window";
    popup->HandleLeftDown(outside);
    EXPECT_TRUE(popup->IsShown()) << "a click for the bar's own window closed the popup";
  };
  XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
    tickOutside();
    const int id = menu.FindItem("Point Details...");
    return id == wxNOT_FOUND ? int(wxID_NONE) : id;
  });
  SetModalHookForTesting([&](wxDialog& d) {
    if (dynamic_cast<CGradientPointDlg*>(&d)) tickOutside();
    return int(wxID_CANCEL);
  });
  wxContextMenuEvent e(wxEVT_CONTEXT_MENU, bar->GetId(),
                       bar->ClientToScreen(wxPoint(bar->GetModel().XFromRatio(255), bar->GetClientSize().y - 3)));
  e.SetEventObject(bar);
  bar->GetEventHandler()->ProcessEvent(e);
  XContextMenuManager::SetPopupHookForTesting(nullptr);
  SetModalHookForTesting(nullptr);
  EXPECT_EQ(ticks, 2) << "the menu and Point Details";
  // With neither up, the pointer outside: the popup takes the mouse.
  popup->HandleTick(outside);
  EXPECT_TRUE(popup->HasCapture());
  popup->Close(wxID_CANCEL);
  popup->Destroy();
  Pump(0.1);
}

// A press on a stop that leaves the system's drag rectangle up or down is a
// drag, not a click: a release back on the stop asks for no colour.
TEST_F(PanelWindows, AStopPulledDownIsDraggedNotClicked) {
  BarOnAFrame on(160);
  CGradientBar* bar = on.bar;
  bar->SetEditColourOnClick(true);
  bar->SetStops({{CColor(0, 0, 0), 0}, {CColor(255, 255, 255), 255}});
  int colourMenus = 0;
  SetModalHookForTesting([&](wxDialog& d) {
    if (dynamic_cast<CColorMenuDlg*>(&d)) ++colourMenus;
    return int(wxID_CANCEL);
  });
  const GradientBarModel& m = bar->GetModel();
  const int x = m.XFromRatio(255);
  const int far = 2 * std::max(1, wxSystemSettings::GetMetric(wxSYS_DRAG_Y, bar)) + 2;
  const auto mouse = [&](wxEventType type, int dy, bool down) { on.Mouse(type, x, dy, down); };
  // Pulled straight down and back onto the stop, then let go there.
  mouse(wxEVT_LEFT_DOWN, 0, true);
  mouse(wxEVT_MOTION, far, true);
  mouse(wxEVT_MOTION, 0, true);
  mouse(wxEVT_LEFT_UP, 0, false);
  EXPECT_EQ(colourMenus, 0) << "a drag asks for no colour";
  EXPECT_EQ(m.GetStops().size(), 2u);
  EXPECT_EQ(m.GetSelected(), -1);
  // Within the rectangle it is a click: the colour is asked for.
  mouse(wxEVT_LEFT_DOWN, 0, true);
  mouse(wxEVT_MOTION, 0, true);
  mouse(wxEVT_LEFT_UP, 0, false);
  EXPECT_EQ(colourMenus, 1) << "a click asks for the stop's colour";
  EXPECT_EQ(m.GetSelected(), -1);
  // The keys act on the stop clicked, until the owner shows other stops.
  EXPECT_EQ(bar->GetKeyStop(), 1);
  bar->SetStops({{CColor(0, 0, 0), 0}, {CColor(255, 255, 255), 255}});
  EXPECT_EQ(bar->GetKeyStop(), 1) << "the same stops shown again";
  bar->SetStops({{CColor(0, 0, 0), 0}, {CColor(200, 0, 0), 90}, {CColor(255, 255, 255), 255}});
  EXPECT_EQ(bar->GetKeyStop(), -1) << "other stops";
  SetModalHookForTesting(nullptr);
}

// The bar edits the gradient its owner hands it: a stop dragged along the
// bar moves in that gradient, as every holder of the handle sees it. In copy
// mode the bar edits a copy of its own (stops and settings, no parent) and
// the owner's gradient stays as it was.
TEST_F(PanelWindows, TheGradientBarEditsTheOwnersGradientOrItsCopy) {
  BarOnAFrame on;
  CGradientBar* bar = on.bar;
  const auto mouse = [&](wxEventType type, int x, bool down) { on.Mouse(type, x, 0, down); };
  int reports = 0;
  bar->Bind(wxEVT_GRADIENT_BAR_CHANGED, [&](wxCommandEvent& e) {
    e.Skip();
    // The gradient has the change by the time it is reported.
    if (bar->GetGradient()->GetRecord(0)->GetRatio() > 0) ++reports;
  });
  for (const bool copy : {false, true}) {
    SCOPED_TRACE(copy ? "copy mode" : "the owner's gradient");
    reports = 0;
    const CColor ends[2] = {CColor(0, 0, 0), CColor(255, 255, 255)};
    const BYTE ratios[2] = {0, 255};
    CSmartHandle<CGradient> owner(new CGradient(true, ends, ratios, 2));
    owner->SetSpreadMode(CGradient::kSpreadReflect);
    const CSmartHandle<CGradient> elsewhere = owner;
    bar->SetEditCopy(copy);
    bar->SetGradient(owner);
    ASSERT_EQ(bar->GetModel().GetStops().size(), 2u);
    const GradientBarModel& m = bar->GetModel();
    mouse(wxEVT_LEFT_DOWN, m.XFromRatio(0), true);
    for (int r = 16; r <= 128; r += 16) mouse(wxEVT_MOTION, m.XFromRatio(r), true);
    mouse(wxEVT_LEFT_UP, m.XFromRatio(128), false);
    EXPECT_GT(reports, 0);
    EXPECT_EQ(bar->GetGradient()->GetRecord(0)->GetRatio(), 128);
    EXPECT_EQ(bar->GetGradient()->GetRecordCount(), 2);
    EXPECT_EQ(bar->GetGradient() == owner, !copy);
    EXPECT_EQ(elsewhere->GetRecord(0)->GetRatio(), copy ? 0 : 128);
    if (copy) {
      EXPECT_EQ(bar->GetGradient()->GetSpreadMode(), CGradient::kSpreadReflect) << "the copy has the settings";
      EXPECT_TRUE(bar->GetGradient()->IsRadial());
      EXPECT_EQ(bar->GetGradient()->GetParent(), nullptr);
    }
  }
}

// The ramp shows the gradient's own colours: a gradient mixed in linear RGB
// (a movie of SWF 8 and later) is drawn as the fill paints it, not as an
// sRGB mix of its stops, and a stop added with a click takes that colour.
TEST_F(PanelWindows, TheGradientBarsRampShowsTheGradientsOwnColours) {
  BarOnAFrame on;
  CGradientBar* bar = on.bar;
  const CColor ends[2] = {CColor(0, 0, 0), CColor(255, 255, 255)};
  const BYTE ratios[2] = {0, 255};
  CSmartHandle<CGradient> linear(new CGradient(false, ends, ratios, 2));
  linear->SetInterpolationMode(CGradient::kInterpolationLinear);
  bar->SetGradient(linear);
  ASSERT_TRUE(test_support::PumpUntil([&] { return bar->IsShownOnScreen(); }, 5));
  const GradientBarModel& m = bar->GetModel();
  const int x = m.XFromRatio(64);
  CColor expected;
  linear->GetColorAt(expected, double(x - m.XFromRatio(0)) / (m.XFromRatio(255) - m.XFromRatio(0)), false);
  // Linear RGB lifts the quarter point well above the sRGB mix's 64.
  ASSERT_GT(expected.GetRed(), 100);
  const auto pixel = [&] {
    const wxSize size = bar->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
      wxClientDC from(bar);
      wxMemoryDC to(bitmap);
      to.Blit(0, 0, size.x, size.y, &from, 0, 0);
    }
    const wxImage image = bitmap.ConvertToImage();
    return CColor(image.GetRed(x, 5), image.GetGreen(x, 5), image.GetBlue(x, 5));
  };
  bar->Refresh();
  bar->Update();
  CColor seen;
  EXPECT_TRUE(test_support::PumpUntil([&] {
    seen = pixel();
    return std::abs(seen.GetRed() - expected.GetRed()) <= 1 && seen.GetGreen() == seen.GetRed();
  }, 10)) << "the ramp at the quarter point: " << int(seen.GetRed()) << ", the gradient's " << int(expected.GetRed());
  test_support::Screenshot(on.host, "linear rgb ramp");
  // A click there adds a stop of the colour shown.
  wxMouseEvent press(wxEVT_LEFT_DOWN);
  press.SetEventObject(bar);
  press.m_x = x;
  press.m_y = 5;
  press.m_leftDown = true;
  bar->GetEventHandler()->ProcessEvent(press);
  wxMouseEvent release(wxEVT_LEFT_UP);
  release.SetEventObject(bar);
  release.m_x = x;
  release.m_y = 5;
  bar->GetEventHandler()->ProcessEvent(release);
  ASSERT_EQ(m.GetStops().size(), 3u);
  EXPECT_EQ(m.GetStops()[1].color, expected);
}

// "Reset" on the context menu gives back the default gradient whole: its
// two stops and its settings (linear, padded, mixed in sRGB, no focal
// shift); the owners give their settings back from their controls. It is
// offered while the stops differ from the default's.
TEST_F(PanelWindows, ResetOnTheGradientBarRestoresTheDefaultGradient) {
  BarOnAFrame on;
  CGradientBar* bar = on.bar;
  bool offered = false;
  XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
    const int id = menu.FindItem("Reset");
    offered = id != wxNOT_FOUND;
    return offered ? id : int(wxID_NONE);
  });
  const auto reset = [&] {
    offered = false;
    wxContextMenuEvent e(wxEVT_CONTEXT_MENU, bar->GetId(), bar->ClientToScreen(wxPoint(bar->GetModel().XFromRatio(128), 5)));
    e.SetEventObject(bar);
    bar->GetEventHandler()->ProcessEvent(e);
  };
  struct Case {
    const char* name;
    std::vector<CColor> colours;
    std::vector<BYTE> ratios;
  } cases[] = {{"three stops", {CColor(255, 0, 0), CColor(0, 255, 0), CColor(0, 0, 255)}, {0, 100, 255}},
               {"the default stops", {CColor(0, 0, 0), CColor(255, 255, 255)}, {0, 255}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSmartHandle<CGradient> owner(new CGradient(true, c.colours.data(), c.ratios.data(), int(c.colours.size())));
    owner->SetSpreadMode(CGradient::kSpreadReflect);
    owner->SetInterpolationMode(CGradient::kInterpolationLinear);
    owner->SetFocalPoint(0.5);
    bar->SetGradient(owner);
    reset();
    if (c.colours.size() == 2) {
      EXPECT_FALSE(offered) << "the default stops: nothing the owner does not give back";
      continue;
    }
    EXPECT_TRUE(offered);
    EXPECT_FALSE(owner->IsRadial());
    EXPECT_EQ(owner->GetSpreadMode(), CGradient::kSpreadPad);
    EXPECT_EQ(owner->GetInterpolationMode(), CGradient::kInterpolationNormal);
    EXPECT_EQ(owner->GetFocalPoint(), 0);
    ASSERT_EQ(owner->GetRecordCount(), 2);
    EXPECT_EQ(owner->GetRecord(0)->GetColor(), CColor(0, 0, 0));
    EXPECT_EQ(owner->GetRecord(1)->GetRatio(), 255);
    reset();
    EXPECT_FALSE(offered) << "nothing left to reset";
  }
  XContextMenuManager::SetPopupHookForTesting(nullptr);
}

// In the gradient details, Reset on the bar's menu gives the dialog's
// gradient the default stops; its kind, spread, linear RGB and focal point
// are the dialog's controls', which keep what they show.
TEST_F(PanelWindows, ResetInTheGradientDetailsKeepsTheDialogsSettings) {
  const CColor colours[3] = {CColor(255, 0, 0), CColor(0, 255, 0), CColor(0, 0, 255)};
  const BYTE ratios[3] = {0, 100, 255};
  CGradient start(true, colours, ratios, 3);
  start.SetSpreadMode(CGradient::kSpreadRepeat);
  start.SetInterpolationMode(CGradient::kInterpolationLinear);
  start.SetFocalPoint(-0.25);
  auto* dialog = new CGradientPropertiesDlg(nullptr, start, CString(u"g"), 8);
  dialog->Show();
  Pump(0.1);
  auto* bar = dynamic_cast<CGradientBar*>(dialog->FindWindow(CGradientPropertiesDlg::kBar));
  auto* kind = dynamic_cast<CDropdownButton*>(dialog->FindWindow(CGradientPropertiesDlg::kKind));
  auto* spread = dynamic_cast<CDropdownButton*>(dialog->FindWindow(CGradientPropertiesDlg::kSpread));
  auto* linear = dynamic_cast<CFlatCheckBox*>(dialog->FindWindow(CGradientPropertiesDlg::kLinearRgb));
  auto* focal = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(CGradientPropertiesDlg::kFocal));
  ASSERT_TRUE(bar && kind && spread && linear && focal);
  EXPECT_TRUE(linear->GetValue());
  EXPECT_EQ(kind->GetValue(), 1);
  EXPECT_TRUE(focal->IsEnabled());
  XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
    const int id = menu.FindItem("Reset");
    return id == wxNOT_FOUND ? int(wxID_NONE) : id;
  });
  wxContextMenuEvent e(wxEVT_CONTEXT_MENU, bar->GetId(), bar->ClientToScreen(wxPoint(bar->GetModel().XFromRatio(128), 5)));
  e.SetEventObject(bar);
  bar->GetEventHandler()->ProcessEvent(e);
  XContextMenuManager::SetPopupHookForTesting(nullptr);
  Pump(0.1);
  test_support::Screenshot(dialog, "gradient details reset");
  const CGradient& g = dialog->GetGradient();
  ASSERT_EQ(g.GetRecordCount(), 2);
  EXPECT_EQ(g.GetRecord(0)->GetColor(), CColor(0, 0, 0));
  EXPECT_EQ(g.GetRecord(1)->GetColor(), CColor(255, 255, 255));
  EXPECT_TRUE(g.IsRadial());
  EXPECT_EQ(g.GetSpreadMode(), CGradient::kSpreadRepeat);
  EXPECT_EQ(g.GetInterpolationMode(), CGradient::kInterpolationLinear);
  EXPECT_EQ(g.GetFocalPoint(), -0.25);
  EXPECT_EQ(kind->GetValue(), 1);
  EXPECT_EQ(spread->GetValue(), int(CGradient::kSpreadRepeat));
  EXPECT_TRUE(linear->GetValue());
  EXPECT_TRUE(focal->IsEnabled());
  // A focal point that does not read is told at OK, and the dialog stays.
  {
    ScopedServices<ScriptedServices> services;
    focal->SetValue("-");
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dialog->FindWindow(wxID_OK));
    dialog->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
    ASSERT_EQ(services->messages.size(), 1u);
    EXPECT_EQ(services->messages[0].text, CString(u"Enter a number."));
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(g.GetFocalPoint(), -0.25) << "the value read last stays";
  }
  dialog->Destroy();
  Pump(0.1);
}

}  // namespace

namespace outline_top_row {

class OutlineTopRow : public test_support::MovieFrameTest {
 protected:
  void TearDown() override { CloseFrame(); }
};

// The outline made anew (as when the program starts again) scrolls the row
// that was on top when the user left it back to the top, once the movie
// that has it is shown.
TEST_F(OutlineTopRow, TheOutlineScrollsBackToTheRowThatWasOnTop) {
  SetApplicationObject(true);
  WriteProfileString(u"ExpStates", u"12330-first", u"shape30");
  OpenFrame("panels-test", true);
  Pump(0.2);
  {
    DocUpdateScope scope(m_doc);
    for (int i = 0; i < 60; ++i) {
      auto* g = test_support::AddRectShape(*m_scene, CColor(200, 30, 30), 0, 0, 200, 100, true);
      g->SetName(CString(u"shape") + CString::FromInt(i));
    }
  }
  Pump(0.3);
  auto* outline = test_support::FindPanel<COutlinePage>();
  ASSERT_NE(outline, nullptr);
  CXTree* tree = outline->GetTree();
  ASSERT_GT(tree->GetCount(), 60);
  const int top = tree->GetFirstVisibleRow();
  ASSERT_GE(top, 0);
  EXPECT_EQ(tree->GetRows()[size_t(top)].text, CString(u"shape30"));
}

}  // namespace outline_top_row
