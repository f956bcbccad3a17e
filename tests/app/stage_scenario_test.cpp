// The stage in Kovrin's own main frame, driven with simulated mouse and
// keys: a shape with each drawing tool and a typed word, the whole drawing
// selected, moved, scaled by a corner with the constrain key, rotated by a
// corner and skewed by an edge; a point and an edge of the rectangle
// dragged; the ellipse cut with the knife; zoom to 400 % and pan; every
// step undone back to the empty stage and redone (one undo entry each);
// saved, opened again and exported. The exported SWF rendered by the
// player shows the stage's picture. Each state is a screenshot.
#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/mstream.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/symbol_obj.h"
#include "app_env.h"
#include "action_editor/script_panel.h"
#include "action_editor/script_panel_bar.h"
#include "controls/control_utils.h"
#include "stage/stage_tool.h"
#include "platform/services.h"
#include "controls/mouse_anchor.h"
#include "dialogs/guide_dialog.h"
#include "shell/framework/flat.h"
#include "model/guide_line.h"
#include "model/scene_obj.h"
#include "properties/shape/shape_page.h"
#include "shell/frame_commands.h"
#include "support/wx_screenshot.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "document/movie_export.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_record.h"
#include "geometry/shape_with_style.h"
#include "imaging/image_files.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "player/frame_png.h"
#include "properties/shape/shape_page_model.h"
#include "styles/fill_style.h"
#include "styles/fill_style_array.h"
#include "styles/gradient.h"
#include "player/player.h"
#include "platform/profile.h"
#include "player/script_engine.h"
#include "shell/dorvo_app.h"
#include "document/doc_command_table.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/context_menu.h"
#include "shell/framework/wx_services.h"
#include "shell/movie_documents.h"
#include "stage/stage_commands.h"
#include "stage/stage_menus.h"
#include "panels/timeline/timeline_ctrl.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/dock_windows.h"
#include "shell/framework/wx_convert.h"
#include "model/cached_options.h"
#include "stage/stage_controller.h"
#include "stage/stage_group_transform.h"
#include "stage/stage_palette.h"
#include "stage/fill_tool.h"
#include "stage/keyframe_tool.h"
#include "stage/select_tool.h"
#include "stage/text_tool.h"
#include "stage/stage_window.h"
#include "stage_scenario_fixture.h"
#include "support/artifacts.h"
#include "support/sent_input.h"
#include "text/text_obj.h"
#include "shell/framework/flat_controls.h"

namespace app_test {
namespace {

// Mean difference of the colour channels (0-255) between the stage and
// the exported movie as the player renders it.
constexpr double kExportBound = 3.0;

class StageModalDriver : public wxTimer {
 public:
  StageModalDriver() {
    SetModalHookForTesting([this](wxDialog& dlg) {
      m_dialog = &dlg;
      StartOnce(800);
      const int r = dlg.ShowModal();
      m_dialog = nullptr;
      return r;
    });
  }
  ~StageModalDriver() override { SetModalHookForTesting(nullptr); }
  void Next(std::function<void(wxDialog&)> action) { m_action = std::move(action); }
  void Notify() override {
    if (m_dialog && m_action) {
      auto action = std::move(m_action);
      m_action = nullptr;
      action(*m_dialog);
    }
  }

 private:
  wxDialog* m_dialog = nullptr;
  std::function<void(wxDialog&)> m_action;
};

uint32_t OverWhite(uint32_t v) {
  const uint32_t inv = 255 - (v >> 24);
  auto c = [&](int shift) { return std::min<uint32_t>(255, ((v >> shift) & 0xFF) + inv); };
  return (c(16) << 16) | (c(8) << 8) | c(0);
}

class StageScenario : public StageScenarioFixture {
 protected:
  StageScenario() : StageScenarioFixture("StageScenario") {}
  void SetUp() override {
    // (The driver's timer needs the application.)
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    m_driver = std::make_unique<StageModalDriver>();
    StageScenarioFixture::SetUp();
  }
  // A point of the window beside everything drawn (and off the rulers).
  CDoublePoint Beside() {
    const wxSize s = m_stage->GetClientSize();
    return CDoublePoint(s.x - 25, s.y - 25);
  }
  CGraphicObj* Shape(int fromTop) {
    int i = 0;
    for (POSITION pos = Timeline()->GetChildren().GetHeadPosition(); pos; ++i) {
      CDorvoObj* o = Timeline()->GetChildren().GetNext(pos);
      if (i == fromTop) return dynamic_cast<CGraphicObj*>(o);
    }
    return nullptr;
  }
  // Record `index` of a shape's first part on the window, at parameter t of
  // its edge (1: the end point).
  CDoublePoint RecordPoint(CGraphicObj* g, int index, double t) {
    CShapeWithStyle* part = g->GetOwnCore()->GetFirstShape();
    int i = 0;
    CShapeRecord* r = nullptr;
    for (POSITION pos = part->GetHeadPosition(); pos; ++i) {
      CShapeRecord* x = part->GetNext(pos);
      if (i == index) r = x;
    }
    EXPECT_NE(r, nullptr);
    if (!r) return {};
    CMatrix3 view;
    g->GetViewMatrix(view, false);
    const CMatrix3 m = g->GetOwnCore()->GetScaledMatrix().Multiply(view);
    const CDoublePoint local = r->GetStartPoint() * (1 - t) + r->GetPoint(0) * t;
    return m.TransformPoint(local) / 20.0;
  }

  // A new movie with a rectangle drawn from (100, 100) to (260, 200),
  // selected with the select tool.
  void NewMovieWithSelectedRectangle(CDorvoDoc*& movie, CSymbolObj*& rect) {
    Key('N', wxMOD_CONTROL);
    ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && Stage().GetDocument() == ActiveMovie(); }, 5));
    movie = ActiveMovie();
    Click(P(540, 400));
    Key('r');
    Drag(P(100, 100), P(260, 200));
    ASSERT_EQ(Children(), 1);
    Key('v');
    Click(P(180, 101));
    ASSERT_EQ(Stage().GetSelectedObjects().size(), 1u);
    rect = Stage().GetSelectedObjects().front();
  }

  // The movie saved, closed, opened again (with `children` objects) and
  // exported; the exported SWF as the player and the stand-alone player
  // program render it matches the stage within the bound.
  void SaveReopenAndCompareExport(const std::string& name, int children) {
    // Save, open again, export.
    const std::string dir = "/tmp/kovrin-stage-scenario-" + name + "-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/drawing.qmv";
    m_driver->Next([&](wxDialog&) {
      m_sim.Char('A', wxMOD_CONTROL);
      m_sim.Text(file.c_str());
      m_sim.Char(WXK_RETURN);
    });
    PointAndPick("fa");
    ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && ActiveMovie()->GetPathName() == CString::FromUtf8(file); }, 15));
    PointAndPick("fc");
    ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && ActiveMovie()->GetPathName().IsEmpty(); }, 5));
    PointAndPick("fm1");
    ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && ActiveMovie()->GetPathName() == CString::FromUtf8(file); }, 5));
    ASSERT_TRUE(PumpUntil([&] { return Stage().GetDocument() == ActiveMovie(); }, 5));
    EXPECT_EQ(Children(), children);
    Shot(name + "-reopened");

    const std::string swfPath = dir + "/drawing.swf";
    CString error;
    ASSERT_TRUE(ExportMovieToSwf(*ActiveMovie()->GetDocObj(), CString::FromUtf8(swfPath), &error)) << error.ToUtf8();
    const std::vector<unsigned char> swf = kovrin::test::ReadFileBytes(swfPath);
    kovrin::test::WriteArtifact(".swf", swf, "StageScenario-" + name + "-export");

    // The stage's picture of the movie's stage area against the export.
    Stage().SetZoom(1, CDoublePoint(0, 0));
    Stage().UpdatePicture();
    const CStagePicture& pic = Stage().Picture();
    const CDoublePoint origin = Stage().DocToWindow(CDoublePoint(0, 0));
    const int w = int(Stage().View().GetStageWidth()), hgt = int(Stage().View().GetStageHeight());
    const int ox = int(std::lround(origin.x)), oy = int(std::lround(origin.y));
    ASSERT_GE(ox, 0);
    ASSERT_GE(oy, 0);
    // The docked panels may leave the stage window shorter than the movie:
    // the part of the movie's stage area the window shows is compared.
    const int shownW = std::min(w, pic.Width() - ox), shownH = std::min(hgt, pic.Height() - oy);
    ASSERT_GE(shownW, w / 2);
    ASSERT_GE(shownH, hgt / 2);
    std::vector<uint32_t> played(size_t(w) * size_t(hgt), 0xFFFFFFFFu);
    SPlayerTarget target;
    target.bits = played.data();
    target.width = w;
    target.height = hgt;
    target.stride = w;
    NativePlayerWnd player;
    player.SetClientRect({0, w, 0, hgt});
    player.target = &target;
    player.UseVirtualClock();
    ASSERT_TRUE(player.LoadMovieFromBytes(swf.data(), swf.size(), swfPath));
    player.RenderArea({0, w, 0, hgt});
    std::vector<uint32_t> staged(size_t(w) * size_t(hgt), 0xFFFFFFFFu);
    double sum = 0;
    for (int y = 0; y < shownH; ++y) {
      for (int x = 0; x < shownW; ++x) {
        const uint32_t a = OverWhite(pic.Pixels()[size_t(y + oy) * size_t(pic.Width()) + size_t(x + ox)]);
        const uint32_t b = OverWhite(played[size_t(y) * size_t(w) + size_t(x)]);
        staged[size_t(y) * size_t(w) + size_t(x)] = 0xFF000000u | a;
        for (int sh : {0, 8, 16}) sum += std::abs(int((a >> sh) & 0xFF) - int((b >> sh) & 0xFF));
      }
    }
    const double mean = sum / (double(shownW) * shownH * 3);
    kovrin::test::WriteArtifact(".png", EncodeFramePng(staged.data(), w, hgt, w), "StageScenario-" + name + "-stage");
    kovrin::test::WriteArtifact(".png", EncodeFramePng(played.data(), w, hgt, w), "StageScenario-" + name + "-export-played");
    EXPECT_LE(mean, kExportBound);

    // And as the stand-alone player program renders the exported file.
    const std::string program = KOVRIN_PROGRAM;
    const std::string swfplay = program.substr(0, program.rfind('/')) + "/tools/swfplay";
    const std::string png = dir + "/drawing.png";
    const std::string run = swfplay + " --frames 1 --frame 0 --png " + png + " " + swfPath + " > /dev/null";
    ASSERT_EQ(std::system(run.c_str()), 0) << run;
    const std::vector<unsigned char> pngBytes = kovrin::test::ReadFileBytes(png);
    kovrin::test::WriteArtifact(".png", pngBytes, "StageScenario-" + name + "-export-swfplay");
    SDecodedImage image;
    ASSERT_TRUE(DecodePngImage(pngBytes.data(), pngBytes.size(), SImageLimits(), image));
    ASSERT_EQ(image.width, w);
    ASSERT_EQ(image.height, hgt);
    double sumPlayed = 0;
    for (int y = 0; y < shownH; ++y) {
      for (int x = 0; x < shownW; ++x) {
        const uint32_t a = OverWhite(pic.Pixels()[size_t(y + oy) * size_t(pic.Width()) + size_t(x + ox)]);
        const uint32_t b = OverWhite(uint32_t(image.pixels[size_t(y) * size_t(w) + size_t(x)]));
        for (int sh : {0, 8, 16}) sumPlayed += std::abs(int((a >> sh) & 0xFF) - int((b >> sh) & 0xFF));
      }
    }
    EXPECT_LE(sumPlayed / (double(shownW) * shownH * 3), kExportBound);
    std::filesystem::remove_all(dir);
  }

  // A menu item by its mnemonics, with the pointer resting on the frame.
  void PointAndPick(const std::string& keys) {
    const wxRect r = m_frame->GetScreenRect();
    m_sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
    Pump(0.1);
    m_sim.Char(keys[0], wxMOD_ALT);
    Pump(0.4);
    for (size_t i = 1; i < keys.size(); ++i) {
      m_sim.Char(keys[i]);
      Pump(0.4);
    }
    Pump(0.3);
  }

  std::unique_ptr<StageModalDriver> m_driver;
};

TEST_F(StageScenario, DrawSelectTransformEditUndoRedoSaveAndExport) {
  Key('N', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && Stage().GetDocument() == ActiveMovie(); }, 5));
  CDorvoDoc* movie = ActiveMovie();
  Click(P(540, 400));  // the stage takes the keyboard
  ASSERT_EQ(Children(), 0);
  Shot("00-empty");

  int edits = 0;
  Key('r');
  Drag(P(40, 40), P(140, 110));
  EXPECT_EQ(Children(), ++edits) << "rectangle";
  Key('e');
  Drag(P(200, 40), P(300, 120));
  EXPECT_EQ(Children(), ++edits) << "ellipse";
  Key('l');
  Drag(P(40, 200), P(160, 260));
  EXPECT_EQ(Children(), ++edits) << "line";
  Key('n');
  MoveTo(P(200, 200));
  m_sim.MouseDown();
  for (int i = 1; i <= 16; ++i) MoveTo(P(200 + i * 6, 230 + 25 * std::sin(i / 2.5)));
  m_sim.MouseUp();
  Pump(0.2);
  EXPECT_EQ(Children(), ++edits) << "pencil";
  Key('p');
  Click(P(360, 40));
  Click(P(460, 60));
  MoveTo(P(420, 140));
  m_sim.MouseDblClick();
  Pump(0.2);
  EXPECT_EQ(Children(), ++edits) << "pen";
  // (Its anchors after the first are entries of their own.)
  const int penAnchors = 2;
  Key('t');
  Click(P(360, 220));
  m_sim.Text("Hello");
  Pump(0.2);
  Key(WXK_ESCAPE);
  EXPECT_EQ(Children(), ++edits) << "text";
  auto* text = dynamic_cast<CTextObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetDisplayText(), CString(u"Hello"));
  Shot("01-drawn");

  // A mouse move changes what the tool shows but never paints by itself:
  // the paint comes later, from the event loop.
  {
    Key('r');
    const int paints = m_stage->PaintCount();
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetPosition(wxPoint(int(P(400, 300).x), int(P(400, 300).y)));
    press.SetLeftDown(true);
    m_stage->GetEventHandler()->ProcessEvent(press);
    for (int i = 1; i <= 5; ++i) {
      wxMouseEvent move(wxEVT_MOTION);
      move.SetPosition(wxPoint(int(P(400 + i * 10, 300 + i * 5).x), int(P(400 + i * 10, 300 + i * 5).y)));
      move.SetLeftDown(true);
      m_stage->GetEventHandler()->ProcessEvent(move);
    }
    EXPECT_EQ(m_stage->PaintCount(), paints);
    Key(WXK_ESCAPE);
    if (m_stage->HasCapture()) m_stage->ReleaseMouse();
    EXPECT_EQ(Children(), edits);
  }

  // Select all with a rubber band, then move by a drag.
  Key('v');
  Drag(P(550, 400), P(10, 10));
  EXPECT_EQ(Stage().GetSelectedObjects().size(), 6u);
  Shot("02-selected");
  CGraphicObj* rect = Shape(5);
  ASSERT_NE(rect, nullptr);
  CRect before = Stage().GetObjectWindowRect(rect);
  Drag(P(90, 75), P(110, 85));
  ++edits;
  CRect after = Stage().GetObjectWindowRect(Shape(5));
  EXPECT_NEAR(after.left - before.left, 20, 2);
  EXPECT_NEAR(after.top - before.top, 10, 2);
  Shot("03-moved");
  // Two presses of an arrow key, each let go, are two nudges of one pixel and
  // two undo entries: only a key held down repeats with the larger step.
  before = after;
  Key(WXK_RIGHT);
  Key(WXK_RIGHT);
  edits += 2;
  after = Stage().GetObjectWindowRect(Shape(5));
  EXPECT_EQ(after.left - before.left, 2);
  EXPECT_EQ(after.top, before.top);

  // The whole drawing selected shows one frame, whose handles transform
  // it as one. Scale it down to three quarters by its bottom-right corner
  // with the constrain key (so that it stays inside the window).
  CDoublePoint g[8];
  ASSERT_TRUE(CGroupTransform::GetFrame(Stage(), g));
  CDoublePoint h[8];
  ASSERT_TRUE(Stage().GetObjectHandles(Shape(5), h));
  const CDoublePoint size = g[2] - g[0];
  Drag(g[2], g[2] - size / 4.0 + CDoublePoint(0, 3), WXK_SHIFT);
  ++edits;
  CDoublePoint s[8];
  ASSERT_TRUE(Stage().GetObjectHandles(Shape(5), s));
  EXPECT_NEAR((s[1].x - s[0].x) / (h[1].x - h[0].x), 0.75, 0.05);
  EXPECT_NEAR((s[3].y - s[0].y) / (h[3].y - h[0].y), 0.75, 0.05);
  Shot("04-scaled");

  // Rotate by a corner: from just outside the frame's top-right corner, a
  // turn of about 30 degrees about its centre.
  ASSERT_TRUE(CGroupTransform::GetFrame(Stage(), g));
  const CDoublePoint centre = (g[0] + g[2]) / 2.0;
  const CDoublePoint grip = g[1] + CDoublePoint(6, -6);
  const CDoublePoint v = grip - centre;
  const double a = 30 * M_PI / 180;
  Drag(grip, centre + CDoublePoint(v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)));
  ++edits;
  CDoublePoint r[8];
  ASSERT_TRUE(Stage().GetObjectHandles(Shape(5), r));
  EXPECT_NEAR(std::atan2(r[1].y - r[0].y, r[1].x - r[0].x), a, 0.08);
  Shot("05-rotated");

  // Skew by the frame's bottom edge with the control key (its top edge
  // lies under the ruler): the rectangle's corners no longer meet at a
  // right angle.
  ASSERT_TRUE(CGroupTransform::GetFrame(Stage(), g));
  Drag(g[6], g[6] + CDoublePoint(25, 0), WXK_CONTROL);
  ++edits;
  CDoublePoint k[8];
  ASSERT_TRUE(Stage().GetObjectHandles(Shape(5), k));
  auto corner = [](const CDoublePoint q[8]) {
    const CDoublePoint a = q[1] - q[0], b = q[3] - q[0];
    return std::acos((a.x * b.x + a.y * b.y) / (a.Length() * b.Length())) * 180 / M_PI;
  };
  EXPECT_NEAR(corner(r), 90, 1);
  EXPECT_GT(std::fabs(corner(k) - 90), 3);
  Shot("06-skewed");

  // The rectangle alone: drag a vertex, then bend an edge into a curve.
  Click(Beside());
  const CDoublePoint inside = (k[0] + k[2]) / 2.0;
  Click(inside);
  ASSERT_EQ(Stage().GetSelectedObjects().size(), 1u);
  const CDoublePoint vertex = RecordPoint(Shape(5), 2, 1);
  Drag(vertex, vertex + CDoublePoint(15, 12));
  ++edits;
  const CDoublePoint moved = RecordPoint(Shape(5), 2, 1);
  EXPECT_NEAR(moved.x, vertex.x + 15, 2);
  EXPECT_NEAR(moved.y, vertex.y + 12, 2);
  const CDoublePoint mid = RecordPoint(Shape(5), 4, 0.5);
  const CDoublePoint out = (mid - (k[0] + k[2]) / 2.0);
  Drag(mid, mid + out * (20 / std::hypot(out.x, out.y)));
  ++edits;
  // A drag on a straight edge moves the edge whole (both of its vertices);
  // it stays straight.
  int curves = 0;
  for (POSITION pos = Shape(5)->GetOwnCore()->GetFirstShape()->GetHeadPosition(); pos;)
    curves += Shape(5)->GetOwnCore()->GetFirstShape()->GetNext(pos)->GetPointCount() > 1 ? 1 : 0;
  EXPECT_EQ(curves, 0);
  EXPECT_NEAR(RecordPoint(Shape(5), 4, 0.5).Distance(mid), 20, 3);
  Shot("07-reshaped");

  // Cut the ellipse with the knife.
  CGraphicObj* ellipse = Shape(4);
  ASSERT_NE(ellipse, nullptr);
  const int childrenBeforeCut = Children();
  Click(Beside());
  const CRect e = Stage().GetObjectWindowRect(ellipse);
  Click(CDoublePoint((e.left + e.right) / 2.0, (e.top + e.bottom) / 2.0));
  Key('k');
  Drag(CDoublePoint(e.left - 10, (e.top + e.bottom) / 2.0 - 8), CDoublePoint(e.right + 10, (e.top + e.bottom) / 2.0 + 8));
  ++edits;
  // The ellipse is in two pieces, each inside where it was.
  EXPECT_TRUE(PumpUntil([&] { return Children() == childrenBeforeCut + 1; }, 3));
  for (int i : {4, 5}) {
    ASSERT_NE(Shape(i), nullptr);
    const CRect piece = Stage().GetObjectWindowRect(Shape(i));
    EXPECT_GE(piece.left, e.left - 2);
    EXPECT_LE(piece.right, e.right + 2);
    EXPECT_LT(piece.Height(), e.Height() - 5);
  }
  Shot("08-cut");

  // Zoom in four steps of 1.5 about the rectangle and pan.
  Key('z');
  const double unzoomed = Stage().View().GetZoom();
  // (Apart, so that no two make a double click, which zooms two steps.)
  for (int i = 0; i < 4; ++i) {
    Click(inside);
    Pump(0.6);
  }
  EXPECT_NEAR(Stage().View().GetZoom(), unzoomed * 1.5 * 1.5 * 1.5 * 1.5, 1e-9);
  Shot("09-zoom-400");
  Key('h');
  const CDoublePoint scroll = Stage().View().GetScroll();
  Drag(CDoublePoint(400, 300), CDoublePoint(300, 250));
  EXPECT_NEAR(Stage().View().GetScroll().x - scroll.x, 100 / Stage().View().GetZoom(), 1);
  Shot("10-panned");
  Key('1', wxMOD_CONTROL);
  EXPECT_EQ(Stage().View().GetZoom(), 1.0);
  Key('v');

  // Every edit undone, back to the empty stage, and all redone.
  EXPECT_EQ(edits, 15);
  // The text is two entries: the new text and the typing into it.
  const int undos = edits + 1 + penAnchors;
  for (int i = 0; i < undos; ++i) Key('Z', wxMOD_CONTROL);
  EXPECT_TRUE(PumpUntil([&] { return Children() == 0; }, 3));
  EXPECT_FALSE(movie->CanUndo());
  Shot("11-all-undone");
  for (int i = 0; i < undos; ++i) Key('Y', wxMOD_CONTROL);
  EXPECT_TRUE(PumpUntil([&] { return Children() == 7; }, 3));
  EXPECT_FALSE(movie->CanRedo());
  Shot("12-all-redone");

  SaveReopenAndCompareExport("drawing", 7);
}


// Editing paths, texts and the view in earnest: a pen path whose vertices
// and tangents the reshape mode shows; a control point, a vertex (its edges
// previewed) and a straight edge of a rectangle dragged; the pen inserting,
// deleting and cusping anchors and going on from an open end; a text box
// drawn with two typed lines, a pasted two-line text and typing after a
// bold word; the view scrolled by its bars, by a drag past the window's
// edge and with the middle button; an edge sliced; a move snapped to
// another object's handles and to whole pixels. Each step is one undo
// entry; all are undone and redone, and the movie is saved, opened again
// and exported.
// While a drag holds the mouse, Delete and the clipboard keys would change
// the very object being dragged: the stage keeps them. Released, Delete
// deletes again.
// Delete of a scripted object becomes the popup of Delete Object, Effects
// and Script; while the script panel has text selected it stays the one
// item (which deletes that text), also in a menu that had the popup.
TEST_F(StageScenario, DeleteStaysOneItemWhileScriptTextIsSelected) {
  Key('N', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && Stage().GetDocument() == ActiveMovie(); }, 5));
  CSymbolObj* rect = Timeline()->AddRectangleShape(CRect(200, 200, 800, 800));
  ASSERT_NE(rect, nullptr);
  ASSERT_TRUE(rect->SetScriptText(CString(u"trace(1);"), false));
  const int deleteId = WxIdFromCommand(57632);
  auto isPopup = [&](wxMenu& menu) {
    for (wxMenuItem* item : menu.GetMenuItems())
      if (item->IsSubMenu() && item->GetSubMenu()->FindItem(WxIdFromCommand(34918))) return true;
    return false;
  };
  wxMenu menu;
  menu.Append(deleteId, "&Delete\tDel");
  stage_menus::PrepareDeleteMenu(menu, {rect}, true);
  EXPECT_FALSE(isPopup(menu));
  EXPECT_NE(menu.FindItem(deleteId), nullptr);
  stage_menus::PrepareDeleteMenu(menu, {rect});
  EXPECT_TRUE(isPopup(menu));
  stage_menus::PrepareDeleteMenu(menu, {rect}, true);
  EXPECT_FALSE(isPopup(menu)) << "back to the one item";
  ASSERT_NE(menu.FindItem(deleteId), nullptr);
  EXPECT_EQ(menu.FindItem(deleteId)->GetItemLabel(), "&Delete\tDel") << "with its key";
}

TEST_F(StageScenario, EditingKeysWaitWhileADragHoldsTheMouse) {
  Key('N', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && Stage().GetDocument() == ActiveMovie(); }, 5));
  Click(P(540, 400));  // the stage takes the keyboard
  Key('r');
  Drag(P(40, 40), P(140, 110));
  ASSERT_EQ(Children(), 1);
  Key('v');
  MoveTo(P(90, 75));
  m_sim.MouseDown();
  Pump(0.05);
  for (int i = 1; i <= 4; ++i) MoveTo(P(90 + i * 10, 75 + i * 5));
  ASSERT_TRUE(PumpUntil([&] { return m_stage->IsHoldingMouse(); }, 3));
  for (auto [key, modifiers] : {std::pair{int(WXK_DELETE), int(wxMOD_NONE)}, std::pair{int(WXK_BACK), int(wxMOD_NONE)},
                                std::pair{int('X'), int(wxMOD_CONTROL)}, std::pair{int(WXK_DELETE), int(wxMOD_SHIFT)}}) {
    m_sim.Char(key, modifiers);
    Pump(0.2);
    EXPECT_EQ(Children(), 1) << "key " << key << " during the drag";
  }
  Shot("drag-keeps-editing-keys");
  m_sim.MouseUp();
  Pump(0.3);
  EXPECT_EQ(Children(), 1);
  Key(WXK_DELETE);
  EXPECT_TRUE(PumpUntil([&] { return Children() == 0; }, 3)) << "Delete after the drag";
}

TEST_F(StageScenario, ReshapePathsEditTextsInPlaceAndScrollTheView) {
  Key('N', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && Stage().GetDocument() == ActiveMovie(); }, 5));
  CDorvoDoc* movie = ActiveMovie();
  Click(Beside());
  auto undos = [&] { return int(movie->GetStateList()->GetCount()); };
  int expected = undos();
  const int start = expected;
  auto lastLabel = [&] {
    CString label;
    movie->CanUndo(&label);
    return label.ToUtf8();
  };
  // The points the overlay draws: vertices (squares), control points
  // (circles) and selected points.
  struct Counting : IStageOverlay {
    void Polyline(const std::vector<CDoublePoint>&, bool, uint32_t, bool) override {}
    void Handle(const CDoublePoint&, uint32_t, bool round) override { (round ? circles : squares)++; }
    void Point(const CDoublePoint&, uint32_t) override { ++points; }
    int squares = 0, circles = 0, points = 0;
  };
  auto drawn = [&] {
    Counting c;
    Stage().DrawOverlay(c);
    return c;
  };

  // A pen path: a corner, a smooth anchor (pressed and dragged), a corner;
  // Escape finishes it. Each anchor is an undo entry, and so is the
  // tangent pulled out of the second.
  Key('p');
  Click(P(100, 100));
  EXPECT_EQ(undos(), ++expected);
  EXPECT_EQ(lastLabel().find("Undo Add path to "), 0u) << lastLabel();
  Drag(P(200, 100), P(240, 130));
  expected += 2;
  EXPECT_EQ(undos(), expected);
  EXPECT_EQ(lastLabel().find("Undo Change Tangent "), 0u) << lastLabel();
  Click(P(300, 200));
  Key(WXK_ESCAPE);
  ASSERT_EQ(Children(), 1);
  EXPECT_EQ(undos(), ++expected);
  EXPECT_EQ(lastLabel().find("Undo Add vertex to "), 0u) << lastLabel();
  CGraphicObj* path = Shape(0);
  ASSERT_NE(path, nullptr);
  Shot("30-pen-path");

  // The reshape mode shows every vertex; the middle one selected shows the
  // control points of its two curves.
  Key('a');
  Click(P(100, 100));
  ASSERT_EQ(Stage().GetSelectedObjects().size(), 1u);
  EXPECT_GE(drawn().squares, 3);
  Click(P(200, 100));
  EXPECT_EQ(drawn().points, 1);
  EXPECT_GE(drawn().circles, 2);
  Shot("31-reshape-tangents");
  EXPECT_EQ(undos(), expected) << "selecting is no edit";

  // Drag the incoming control point of the middle vertex; then the last
  // vertex (its edge previewed during the drag); then, on a rectangle, a
  // straight edge, which moves both of its vertices.
  auto control = [&](int record, int k) {
    CShapeRecord* r = nullptr;
    int i = 0;
    CShapeWithStyle* part = path->GetOwnCore()->GetFirstShape();
    for (POSITION pos = part->GetHeadPosition(); pos; ++i) {
      CShapeRecord* x = part->GetNext(pos);
      if (i == record) r = x;
    }
    CMatrix3 view;
    path->GetViewMatrix(view, false);
    return r ? view.TransformPoint(path->GetOwnCore()->GetScaledMatrix().TransformPoint(r->GetPoint(k))) / 20.0
             : CDoublePoint();
  };
  const CDoublePoint handle = control(1, 2);
  Drag(handle, handle + CDoublePoint(0, 30));
  EXPECT_EQ(undos(), ++expected);
  EXPECT_EQ(lastLabel().find("Undo Drag edge for "), 0u) << lastLabel();
  EXPECT_NEAR(control(1, 2).y, handle.y + 30, 2);
  Drag(P(300, 200), P(320, 230));
  EXPECT_EQ(undos(), ++expected);
  EXPECT_EQ(lastLabel().find("Undo Drag vertex for "), 0u) << lastLabel();
  Shot("32-reshaped");
  Key('r');
  Drag(P(350, 250), P(450, 320));
  EXPECT_EQ(undos(), ++expected);
  CGraphicObj* rect = Shape(0);
  ASSERT_NE(rect, nullptr);
  Key('a');
  // (Selected from inside, so that the press on the edge below is no
  // double click.)
  Click(P(420, 300));
  ASSERT_EQ(Stage().GetSelectedObjects().size(), 1u);
  const CRect before = Stage().GetObjectWindowRect(rect);
  Drag(P(400, 250), P(400, 220));
  EXPECT_EQ(undos(), ++expected);
  EXPECT_EQ(lastLabel().find("Undo Drag edge for "), 0u) << lastLabel();
  const CRect after = Stage().GetObjectWindowRect(rect);
  EXPECT_NEAR(after.top, before.top - (P(0, 30).y - P(0, 0).y), 3);
  EXPECT_NEAR(after.bottom, before.bottom, 2);
  Shot("33-edge-moved");

  // Slice from the rectangle's left edge to its right edge, from the edge
  // menus: the first Slice puts a vertex on the left edge (an entry), the
  // second cuts the outline in two there (an entry).
  auto sliceAt = [&](CDoublePoint at) {
    bool offered = false;
    XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
      wxMenuItem* slice = menu.FindItem(WxIdFromCommand(CStageController::kPointSlice));
      offered = slice && slice->IsEnabled();
      return offered ? slice->GetId() : wxID_NONE;
    });
    MoveTo(at);
    m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(PumpUntil([&] { return offered; }, 5));
    XContextMenuManager::SetPopupHookForTesting(nullptr);
    Pump(0.2);
  };
  sliceAt(P(350, 280));
  EXPECT_TRUE(PumpUntil([&] { return Stage().HasPendingSlice(); }, 5));
  EXPECT_EQ(undos(), ++expected);
  MoveTo(P(420, 270));
  Shot("33b-slice-pending");
  sliceAt(P(450, 280));
  EXPECT_TRUE(PumpUntil([&] { return !Stage().HasPendingSlice(); }, 5));
  EXPECT_EQ(undos(), ++expected);
  EXPECT_EQ(lastLabel().find("Undo Start Slice for "), 0u) << lastLabel();
  rect = Shape(0);
  ASSERT_NE(rect, nullptr);
  int moves = 0;
  CShapeWithStyle* sliced = rect->GetOwnCore()->GetFirstShape();
  for (POSITION pos = sliced->GetHeadPosition(); pos;) moves += sliced->GetNext(pos)->IsEdge() ? 0 : 1;
  EXPECT_EQ(moves, 2) << "two outlines";
  Shot("33c-sliced");

  // The pen on the path: an anchor inserted on its first edge, deleted
  // again, the middle anchor made a cusp (Alt), and the path continued
  // from its first point (Escape ends it).
  Key('p');
  const CDoublePoint inserted = RecordPoint(path, 1, 0.5);
  Click(inserted);
  EXPECT_EQ(undos(), ++expected);
  EXPECT_EQ(lastLabel().find("Undo Add vertex to "), 0u) << lastLabel();
  Pump(0.8);  // not a double click
  Click(inserted);
  EXPECT_EQ(undos(), ++expected);
  EXPECT_EQ(lastLabel().find("Undo Delete vertex from "), 0u) << lastLabel();
  Pump(0.8);
  MoveTo(P(200, 100));
  m_sim.KeyDown(WXK_ALT);
  m_sim.MouseClick();
  m_sim.KeyUp(WXK_ALT);
  Pump(0.2);
  EXPECT_EQ(undos(), ++expected);
  EXPECT_EQ(lastLabel().find("Undo Select vertex in "), 0u) << lastLabel();
  const int records = int(path->GetOwnCore()->GetFirstShape()->GetCount());
  Click(P(100, 100));
  EXPECT_EQ(undos(), ++expected);
  EXPECT_EQ(lastLabel().find("Undo Select vertex in "), 0u) << lastLabel();
  Click(P(60, 160));
  Key(WXK_ESCAPE);
  EXPECT_EQ(undos(), ++expected);
  EXPECT_EQ(int(path->GetOwnCore()->GetFirstShape()->GetCount()), records + 1);
  Shot("34-pen-edited");

  // A text box dragged with the text tool; two lines typed; a two-line
  // text pasted; the first word made bold and typed after: the bold stays
  // on it and what is typed, the rest stays plain.
  Key('t');
  Drag(P(100, 280), P(320, 330));
  auto* tool = dynamic_cast<CTextTool*>(Stage().GetTool());
  ASSERT_NE(tool, nullptr);
  CTextObj* text = tool->GetEditedText();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(undos(), ++expected);
  EXPECT_TRUE(text->marginsEnabled);
  m_sim.Text("one");
  Key(WXK_RETURN);
  m_sim.Text("two");
  Pump(0.2);
  EXPECT_TRUE(PumpUntil([&] { return text->GetDisplayText() == CString(u"one\rtwo"); }, 5));
  const std::string pasted = "\nred\nblue";
  Services().SetClipboard({{CString(kClipboardText), std::vector<BYTE>(pasted.begin(), pasted.end())}});
  Key('v', wxMOD_CONTROL);
  EXPECT_TRUE(PumpUntil([&] { return text->GetDisplayText() == CString(u"one\rtwo\rred\rblue"); }, 5));
  text->Relayout();
  EXPECT_EQ(text->lineStarts.size(), 4u);
  ASSERT_TRUE(Stage().Edit(CString(u"Bold"), [&](CSymbolObj&) {
    text->SetBoldInRange(0, 3, true);
    return true;
  }));
  Key(WXK_HOME, wxMOD_CONTROL);
  for (int i = 0; i < 3; ++i) Key(WXK_RIGHT);
  m_sim.Text("s");
  EXPECT_TRUE(PumpUntil([&] { return text->GetDisplayText() == CString(u"ones\rtwo\rred\rblue"); }, 5));
  EXPECT_EQ(text->GetBoldInRange(0, 4), 1);
  EXPECT_EQ(text->GetBoldInRange(5, 8), 0);
  Shot("35-text-box");
  Key(WXK_ESCAPE);
  EXPECT_EQ(tool->GetEditedText(), nullptr);
  // Typing (one, Return, two as separate operations), the paste, the bold
  // and the typed s.
  EXPECT_GE(undos(), expected + 5);
  expected = undos();

  // Snapping: a small square dragged near the rectangle lands on its
  // right edge (object handles); at 400 % with snapping to pixels a move
  // by a fraction of a movie pixel lands on a whole one.
  Key('r');
  Drag(P(500, 240), P(530, 270));
  EXPECT_EQ(undos(), ++expected);
  CGraphicObj* square = Shape(0);
  ASSERT_NE(square, nullptr);
  Key('v');
  ASSERT_TRUE(m_frame->ExecuteCommand(34103));
  ASSERT_TRUE(movie->GetDocObj()->IsSnapToObjectHandles());
  CDoublePoint corners[8];
  ASSERT_TRUE(Stage().GetObjectHandles(square, corners));
  const CDoublePoint grab = P(512, 262);
  Drag(grab, grab - CDoublePoint(corners[0].x - P(450, 0).x - 3, 0));
  EXPECT_EQ(undos(), ++expected);
  ASSERT_TRUE(Stage().GetObjectHandles(square, corners));
  EXPECT_NEAR(corners[0].x, P(450, 0).x, 0.6) << "on the rectangle's right edge";
  Shot("35b-snapped-to-handles");
  ASSERT_TRUE(m_frame->ExecuteCommand(34103));
  ASSERT_TRUE(m_frame->ExecuteCommand(34105));
  ASSERT_TRUE(movie->GetDocObj()->IsSnapToPixels());
  Stage().SetZoom(4, P(470, 255));
  Pump(0.2);
  ASSERT_TRUE(Stage().GetObjectHandles(square, corners));
  const CDoublePoint inside = (corners[0] + corners[2]) / 2.0 + CDoublePoint(-15, -15);
  Drag(inside, inside + CDoublePoint(6, 7));
  EXPECT_EQ(undos(), ++expected);
  ASSERT_TRUE(Stage().GetObjectHandles(square, corners));
  const CDoublePoint at = Stage().WindowToDoc(corners[0]);
  EXPECT_NEAR(std::remainder(at.x, 20.0), 0, 1) << at.x;
  EXPECT_NEAR(std::remainder(at.y, 20.0), 0, 1) << at.y;
  Shot("35c-snapped-to-pixels");
  ASSERT_TRUE(m_frame->ExecuteCommand(34105));
  Stage().SetZoom(1, P(470, 255));
  Pump(0.2);

  // The scroll bars: an arrow moves 5 pixels; a drag past the window's
  // edge scrolls on its own; the middle button's anchor pans.
  Key('v');
  Click(Beside());
  EXPECT_GT(m_stage->GetScrollThumb(wxVERTICAL), 0);
  EXPECT_GT(m_stage->GetScrollRange(wxVERTICAL), m_stage->GetScrollThumb(wxVERTICAL));
  CDoublePoint scroll = Stage().View().GetScroll();
  wxScrollWinEvent line(wxEVT_SCROLLWIN_LINEDOWN, 0, wxVERTICAL);
  line.SetEventObject(m_stage);
  m_stage->GetEventHandler()->ProcessEvent(line);
  EXPECT_NEAR((Stage().View().GetScroll().y - scroll.y) * Stage().View().GetZoom(), 5, 0.01);
  Shot("36-scrolled-by-bar");
  scroll = Stage().View().GetScroll();
  const wxSize size = m_stage->GetClientSize();
  MoveTo(CDoublePoint(size.x - 40, size.y - 25.0));
  m_sim.MouseDown();
  Pump(0.05);
  MoveTo(CDoublePoint(size.x - 20, size.y - 25.0));
  MoveTo(CDoublePoint(size.x + 30, size.y - 25.0));
  EXPECT_TRUE(PumpUntil([&] { return Stage().View().GetScroll().x > scroll.x + 5; }, 5));
  m_sim.MouseUp();
  Pump(0.2);
  EXPECT_EQ(undos(), expected) << "a rubber band changes nothing";
  Shot("37-auto-scrolled");
  scroll = Stage().View().GetScroll();
  MoveTo(CDoublePoint(size.x / 2.0, size.y / 2.0));
  m_sim.MouseDown(wxMOUSE_BTN_MIDDLE);
  m_sim.MouseUp(wxMOUSE_BTN_MIDDLE);
  Pump(0.1);
  EXPECT_TRUE(IsMouseAnchorShown(m_stage));
  MoveTo(CDoublePoint(size.x / 2.0, size.y / 2.0 + 80));
  EXPECT_TRUE(PumpUntil([&] { return Stage().View().GetScroll().y > scroll.y + 10; }, 5));
  Shot("38-middle-button-pan");
  m_sim.MouseClick();
  Pump(0.1);
  EXPECT_FALSE(IsMouseAnchorShown(m_stage));

  // Every step undone back to the empty stage, and redone.
  const int steps = undos() - start;
  for (int i = 0; i < steps; ++i) movie->OnEditUndo();
  Pump(0.2);
  EXPECT_EQ(Children(), 0);
  for (int i = 0; i < steps; ++i) movie->OnEditRedo();
  Pump(0.2);
  EXPECT_EQ(Children(), 4);
  EXPECT_FALSE(movie->CanRedo());
  Shot("39-redone");
  Stage().View().ScrollTo(CDoublePoint(0, 0));
  Stage().SyncViewMatrix();
  SaveReopenAndCompareExport("editing", 4);
}

// The pen by the mouse: every anchor one undo entry, the next edge shown
// under the pointer, Alt+drag pulling a tangent, a path continued from its
// end and closed on its start, Delete taking the selected anchor; then the
// view's zoom steps by 1.5 from the keys and back.
// A text wrapped in its box, edited in the window: End leaves the caret at
// the end of the wrapped first line, drawn after its last letter, and
// Down goes on to the next line from there.
TEST_F(StageScenario, EndStaysOnAWrappedTextLine) {
  Key('N', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && Stage().GetDocument() == ActiveMovie(); }, 5));
  Click(P(540, 400));
  Key('t');
  Drag(P(100, 100), P(190, 140));
  auto* tool = dynamic_cast<CTextTool*>(Stage().GetTool());
  ASSERT_NE(tool, nullptr);
  CTextObj* text = tool->GetEditedText();
  ASSERT_NE(text, nullptr);
  m_sim.Text("one two three");
  ASSERT_TRUE(PumpUntil([&] { return text->GetDisplayText() == CString(u"one two three"); }, 5));
  text->Relayout();
  ASSERT_GE(text->lineStarts.size(), 2u);
  const int wrap = text->lineStarts[1];
  Key(WXK_HOME, wxMOD_CONTROL);
  Key(WXK_END);
  EXPECT_EQ(tool->GetCaret(), wrap);
  EXPECT_TRUE(tool->IsCaretAtLineEnd());
  EXPECT_EQ(text->caretLine, 0);
  EXPECT_DOUBLE_EQ(text->GetCaretPoint().x, text->charPositions[size_t(wrap - 1)].y);
  Shot("wrapped-line-end");
  Key(WXK_DOWN);
  EXPECT_EQ(text->caretLine, 1);
  EXPECT_GT(tool->GetCaret(), wrap);
  Shot("wrapped-line-down");
  Key(WXK_ESCAPE);
  EXPECT_EQ(tool->GetEditedText(), nullptr);
}

TEST_F(StageScenario, ThePenDrawsAnchorByAnchorAndTheZoomStepsByOneAndAHalf) {
  Key('N', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && Stage().GetDocument() == ActiveMovie(); }, 5));
  CDorvoDoc* movie = ActiveMovie();
  Click(Beside());
  auto undos = [&] { return int(movie->GetStateList()->GetCount()); };
  auto lastLabel = [&] {
    CString label;
    movie->CanUndo(&label);
    return label.ToUtf8();
  };
  const int start = undos();
  Key('p');
  Click(P(100, 300));
  Click(P(200, 300));
  EXPECT_EQ(undos(), start + 2);
  EXPECT_EQ(lastLabel().find("Undo Add vertex to "), 0u) << lastLabel();
  // The next edge follows the pointer before the press.
  MoveTo(P(200, 380));
  EXPECT_TRUE(PumpUntil([&] { return Stage().GetCursor() == EStageCursor::kPenDraw; }, 5));
  struct Lines : IStageOverlay {
    void Polyline(const std::vector<CDoublePoint>& p, bool, uint32_t, bool) override { lines.push_back(p); }
    void Handle(const CDoublePoint&, uint32_t, bool) override {}
    std::vector<std::vector<CDoublePoint>> lines;
  } overlay;
  Stage().DrawOverlay(overlay);
  bool preview = false;
  for (const auto& l : overlay.lines)
    preview = preview || (l.size() == 2 && l[0].Distance(P(200, 300)) < 1.5 && l[1].Distance(P(200, 380)) < 1.5);
  EXPECT_TRUE(preview) << "the next edge is previewed";
  Shot("60-pen-next-edge");
  Click(P(200, 400));
  Key(WXK_ESCAPE);
  CGraphicObj* path = Shape(0);
  ASSERT_NE(path, nullptr);
  CShapeWithStyle* part = path->GetOwnCore()->GetFirstShape();
  EXPECT_EQ(part->GetCount(), 3);
  // Alt+drag on the middle anchor pulls its tangent: both edges curve.
  const int beforeAlt = undos();
  Drag(P(200, 300), P(240, 300), WXK_ALT);
  EXPECT_EQ(undos(), beforeAlt + 1);
  EXPECT_EQ(lastLabel().find("Undo Select vertex in "), 0u) << lastLabel();
  int cubic = 0;
  for (POSITION pos = part->GetHeadPosition(); pos;) cubic += part->GetNext(pos)->IsCubic();
  EXPECT_EQ(cubic, 2);
  Shot("61-pen-alt-tangent");
  // On from the end, and closed on the start.
  Pump(0.8);
  Click(P(200, 400));
  Click(P(100, 400));
  Pump(0.8);
  Click(P(100, 300));
  EXPECT_EQ(lastLabel().find("Undo Close shape for "), 0u) << lastLabel();
  EXPECT_TRUE(part->IsClosed());
  Shot("62-pen-closed");
  // An anchor inserted on the bottom edge, and Delete takes it back.
  Pump(0.8);
  const INT_PTR records = part->GetCount();
  Click(P(150, 400));
  EXPECT_EQ(part->GetCount(), records + 1);
  Key(WXK_DELETE);
  EXPECT_EQ(part->GetCount(), records);
  EXPECT_EQ(lastLabel().find("Undo Delete vertex from "), 0u) << lastLabel();
  // Everything undoes back to the empty movie and comes back again.
  const int steps = undos() - start;
  for (int i = 0; i < steps; ++i) movie->OnEditUndo();
  Pump(0.2);
  EXPECT_EQ(Children(), 0);
  for (int i = 0; i < steps; ++i) movie->OnEditRedo();
  Pump(0.2);
  ASSERT_EQ(Children(), 1);
  EXPECT_TRUE(Shape(0)->GetOwnCore()->GetFirstShape()->IsClosed());

  // Zoom In and Out by the keys: steps of 1.5, and back where it was.
  Key('a');
  const double zoom = Stage().View().GetZoom();
  Key('=', wxMOD_CONTROL);
  EXPECT_NEAR(Stage().View().GetZoom(), zoom * 1.5, 1e-9);
  Key('=', wxMOD_CONTROL);
  EXPECT_NEAR(Stage().View().GetZoom(), zoom * 2.25, 1e-9);
  Shot("63-zoomed-in");
  Key('-', wxMOD_CONTROL);
  Key('-', wxMOD_CONTROL);
  EXPECT_NEAR(Stage().View().GetZoom(), zoom, 1e-9);
}

// Ctrl held with the zoom tool lends the select tool, as with the other
// tools: a Ctrl+click on a shape selects it and zooms nothing.
TEST_F(StageScenario, CtrlLendsTheSelectToolToTheZoomTool) {
  Key('N', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && Stage().GetDocument() == ActiveMovie(); }, 5));
  Click(Beside());
  ASSERT_TRUE(m_frame->ExecuteCommand(stage_cmd::kZoom100));
  Key('r');
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetToolId() == EStageTool::kRectangle; }, 5));
  const int before = Children();
  Drag(P(60, 60), P(140, 120));
  ASSERT_TRUE(PumpUntil([&] { return Children() == before + 1; }, 5));
  Key('v');
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetToolId() == EStageTool::kSelect; }, 5));
  Click(Beside());
  Key('z');
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetToolId() == EStageTool::kZoom; }, 5));
  ASSERT_TRUE(Stage().GetSelectedObjects().empty());
  MoveTo(P(100, 90));
  m_sim.KeyDown(WXK_CONTROL);
  Pump(0.1);
  m_sim.MouseClick();
  Pump(0.2);
  m_sim.KeyUp(WXK_CONTROL);
  Pump(0.1);
  EXPECT_EQ(Stage().GetSelectedObjects().size(), 1u) << "Ctrl lends the select tool to the zoom tool";
  EXPECT_EQ(Stage().View().GetZoom(), 1.0) << "the lent click zooms nothing";
  EXPECT_EQ(Stage().GetToolId(), EStageTool::kZoom);
  Shot("95-ctrl-click-with-the-zoom-tool-selects");
}

// The view as the user steers it: a click of the zoom tool zooms one step
// and brings the clicked point to the window's centre, its dragged
// rectangle fills the window less a 2 % margin; Ctrl and the wheel keep the
// point under the pointer; Fit Stage fits the stage; with "Adjust zoom on
// layout change" a narrower window and the old width again show the same
// part of the movie at the same zoom as before; and a path closed with the
// pen takes the template's gradient fitted to the new shape.
TEST_F(StageScenario, TheZoomToolTheWheelAndTheLayoutKeepTheViewAsAsked) {
  Key('N', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && Stage().GetDocument() == ActiveMovie(); }, 5));
  CDorvoDoc* movie = ActiveMovie();
  Click(Beside());
  const bool adjustBefore = GetAdjustZoomOnLayoutChange();
  SetAdjustZoomOnLayoutChange(false);
  // The area the stage lays its view out in (the client area less scroll
  // bars the toolkit shows without telling of a new size).
  auto area = [&] { return wxSize(Stage().View().GetWindowWidth(), Stage().View().GetWindowHeight()); };
  auto centre = [&] { return CDoublePoint(area().x / 2.0, area().y / 2.0); };
  ASSERT_TRUE(m_frame->ExecuteCommand(stage_cmd::kZoom100));
  Key('z');
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetToolId() == EStageTool::kZoom; }, 5));
  const CDoublePoint at = P(120, 90);
  const CDoublePoint doc = Stage().WindowToDoc(CDoublePoint(std::lround(at.x), std::lround(at.y)));
  Click(at);
  ASSERT_TRUE(PumpUntil([&] { return Stage().View().GetZoom() == 1.5; }, 5));
  EXPECT_NEAR(Stage().WindowToDoc(centre()).x, doc.x, 20.5);
  EXPECT_NEAR(Stage().WindowToDoc(centre()).y, doc.y, 20.5);
  Shot("90-zoom-tool-click-centres-the-point");

  ASSERT_TRUE(m_frame->ExecuteCommand(stage_cmd::kZoom100));
  if (Stage().GetToolId() != EStageTool::kZoom) Key('z');
  const CDoublePoint from = P(100, 100), to = P(300, 200);
  Drag(from, to);
  const wxSize client = area();
  const double fill = 0.98 * std::min(client.x / 200.0, client.y / 100.0);
  EXPECT_NEAR(Stage().View().GetZoom(), fill, fill * 0.02);
  EXPECT_NEAR(Stage().WindowToDoc(centre()).x, 200 * 20, 20 * 3);
  EXPECT_NEAR(Stage().WindowToDoc(centre()).y, 150 * 20, 20 * 3);
  Shot("91-zoom-tool-rectangle-fills-the-window");

  // Ctrl and the wheel (the simulator has no wheel: the window gets the
  // event the toolkit would send).
  ASSERT_TRUE(m_frame->ExecuteCommand(stage_cmd::kZoom100));
  const CDoublePoint pointer = P(80, 60);
  const wxPoint wp(int(std::lround(pointer.x)), int(std::lround(pointer.y)));
  MoveTo(CDoublePoint(wp.x, wp.y));
  const CDoublePoint under = Stage().WindowToDoc(CDoublePoint(wp.x, wp.y));
  for (int notch = 0; notch < 2; ++notch) {
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.SetEventObject(m_stage);
    wheel.SetPosition(wp);
    wheel.m_wheelRotation = 120;
    wheel.m_wheelDelta = 120;
    wheel.m_linesPerAction = 3;
    wheel.SetControlDown(true);
    m_stage->GetEventHandler()->ProcessEvent(wheel);
    Pump(0.1);
  }
  EXPECT_NEAR(Stage().View().GetZoom(), 2.25, 1e-9);
  EXPECT_NEAR(Stage().WindowToDoc(CDoublePoint(wp.x, wp.y)).x, under.x, 1e-6);
  EXPECT_NEAR(Stage().WindowToDoc(CDoublePoint(wp.x, wp.y)).y, under.y, 1e-6);
  Shot("92-ctrl-wheel-keeps-the-point");

  // Fit Stage, then the window made narrower and wide again.
  ASSERT_TRUE(m_frame->ExecuteCommand(stage_cmd::kFitStageOnce));
  double sw = 0, sh = 0;
  movie->GetDocObj()->GetStageSize(sw, sh);
  const wxSize before = area();
  const double fitted = 0.98 * std::min(before.x / sw, before.y / sh);
  EXPECT_NEAR(Stage().View().GetZoom(), fitted, 1e-9);
  // The palette's zoom box follows.
  EXPECT_TRUE(PumpUntil([&] {
    return m_frame->GetPalette()->ZoomBox()->GetValue() == wxString::Format("%ld%%", std::lround(fitted * 100));
  }, 5)) << m_frame->GetPalette()->ZoomBox()->GetValue();
  const CDoublePoint fittedCentre = Stage().WindowToDoc(centre());
  Shot("93-fit-stage");
  SetAdjustZoomOnLayoutChange(true);
  const wxRect was = m_frame->GetRect();
  m_frame->SetSize(was.x, was.y, was.width - 240, was.height);
  ASSERT_TRUE(PumpUntil([&] { return area().x < before.x - 100; }, 5));
  Pump(0.3);
  const wxSize narrow = area();
  EXPECT_NEAR(Stage().View().GetZoom(),
              fitted * std::min(double(narrow.x) / before.x, double(narrow.y) / before.y), fitted * 0.01);
  EXPECT_NEAR(Stage().WindowToDoc(centre()).x, fittedCentre.x, 20 * 1.5);
  Shot("94-narrower-window-keeps-the-stage-in-view");
  m_frame->SetSize(was);
  ASSERT_TRUE(PumpUntil([&] { return area().x >= before.x - 8; }, 5));
  Pump(0.3);
  // The zoom depends on the window's size alone (the scroll bars may come
  // and go with the size): the same size gives the same zoom as before,
  // not one that drifted through the narrow one.
  const wxSize wide = area();
  EXPECT_NEAR(Stage().View().GetZoom(), fitted * std::min(double(wide.x) / before.x, double(wide.y) / before.y), 1e-9)
      << wide.x << "x" << wide.y << " (before " << before.x << "x" << before.y << ")";
  EXPECT_NEAR(Stage().WindowToDoc(centre()).x, fittedCentre.x, 20 * 1.5);
  EXPECT_NEAR(Stage().WindowToDoc(centre()).y, fittedCentre.y, 20 * 1.5);
  Shot("95-wide-again-same-zoom");
  SetAdjustZoomOnLayoutChange(adjustBefore);

  // The template's fill made a gradient; the pen closes a path with it.
  auto* shapeTemplate = dynamic_cast<CGraphicObj*>(movie->GetDocObj()->GetShapeTemplate());
  ASSERT_NE(shapeTemplate, nullptr);
  CShapeWithStyle* styles = shapeTemplate->GetOwnCore()->GetFirstShape();
  ASSERT_NE(styles, nullptr);
  const CColor colours[2] = {CColor(255, 40, 40, 255), CColor(40, 40, 255, 255)};
  const BYTE ratios[2] = {0, 255};
  styles->GetFillStyles().RemoveAll(true);
  styles->GetFillStyles().AddLinearGradientFill(shapeTemplate->GetOwnCore()->GetStyleDocument(), colours, ratios, 2,
                                                CMatrix3());
  Key('p');
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetToolId() == EStageTool::kPen; }, 5));
  for (CDoublePoint p : {CDoublePoint(150, 120), CDoublePoint(350, 120), CDoublePoint(350, 260),
                         CDoublePoint(150, 260)}) {
    Click(P(p.x, p.y));
    Pump(0.6);
  }
  Click(P(150, 120));
  ASSERT_EQ(Children(), 1);
  CShapeWithStyle* part = Shape(0)->GetOwnCore()->GetFirstShape();
  ASSERT_TRUE(part->IsClosed());
  const CFillStyle* gradient = nullptr;
  for (POSITION pos = part->GetHeadPosition(); pos;)
    if (auto* e = dynamic_cast<CEdge*>(part->GetNext(pos)); e && e->GetFillStyle1() > 0)
      gradient = part->GetFillStyles().GetStyle(e->GetFillStyle1());
  ASSERT_NE(gradient, nullptr);
  EXPECT_TRUE(gradient->IsGradient());
  // Red at the left of the new shape, blue at its right.
  Shot("96-pen-closed-with-the-fitted-gradient");
  const CDoublePoint left = P(155, 190), right = P(345, 190);
  m_stage->Refresh(false);
  m_stage->Update();
  Stage().UpdatePicture();
  const CStagePicture& pic = Stage().Picture();
  auto pixel = [&](CDoublePoint w) {
    return OverWhite(pic.Pixels()[size_t(std::lround(w.y)) * size_t(pic.Width()) + size_t(std::lround(w.x))]);
  };
  const uint32_t l = pixel(left), r = pixel(right);
  EXPECT_GT((l >> 16) & 0xFF, l & 0xFF) << std::hex << l;
  EXPECT_GT(r & 0xFF, (r >> 16) & 0xFF) << std::hex << r;
  movie->SetModifiedFlag(FALSE);
}

// What surrounds the drawing: the rulers a guide is pulled out of, the
// context menu and its commands, a double click that edits a text in
// place and the View menu's rulers.
// Insert Horizontal Guide at the cursor: from the menu or a key the guide
// goes through where the mouse was last over the stage, not where the
// pointer is now; the dialog offers "Across all scenes", and unchecked the
// guide is the scene's own. Over a guide the command is off.
TEST_F(StageScenario, AGuideAtTheCursorGoesWhereTheMouseLastWasAndMayBeTheScenesOwn) {
  Key('N', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && Stage().GetDocument() == ActiveMovie(); }, 5));
  CDocObj* root = ActiveMovie()->GetDocObj();
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, root->GetCurrentTimelineOpen());
  ASSERT_NE(scene, nullptr);
  MoveTo(P(200, 120));
  ASSERT_TRUE(PumpUntil([&] {
    CDoublePoint last;
    return Stage().GetLastMousePoint(last) && std::fabs(last.y - P(200, 120).y) < 1.5;
  }, 5));
  // The pointer leaves the stage (for the menu bar, say).
  const wxRect frame = m_frame->GetScreenRect();
  m_sim.MouseMove(frame.x + frame.width / 2, frame.y + 5);
  Pump(0.1);
  auto ask = [&](bool across, const char* shot) {
    bool asked = false;
    m_driver->Next([&, across, shot](wxDialog& dlg) {
      asked = true;
      wxWindow* window = dlg.FindWindow(CEditGuideDlg::kIdAcross);
      auto* box = dynamic_cast<CXFlat*>(window);
      EXPECT_TRUE(box && window->IsShown()) << "the choice is offered";
      if (box) box->SetCheck(across ? 1 : 0);
      test_support::Screenshot(&dlg, shot);
      wxCommandEvent ok(wxEVT_BUTTON, 1);
      ok.SetEventObject(dlg.FindWindow(1));
      dlg.FindWindow(1)->GetEventHandler()->ProcessEvent(ok);
      if (dlg.IsModal()) dlg.EndModal(wxID_CANCEL);
    });
    EXPECT_TRUE(IsEnabled(frame_cmd::kInsertHorizontalGuideAtCursor));
    m_frame->ExecuteCommand(frame_cmd::kInsertHorizontalGuideAtCursor);
    return PumpUntil([&] { return asked; }, 10);
  };
  ASSERT_TRUE(ask(false, "guide-this-scene"));
  ASSERT_TRUE(PumpUntil([&] { return scene->GetGuideLines().size() == 1; }, 5));
  EXPECT_TRUE(root->GetGuides().empty()) << "not the movie's";
  EXPECT_NEAR(scene->GetGuideLines()[0]->GetPosition() / 20, 120, 1.5) << "where the mouse was";
  Shot("guide-at-cursor");

  // Over the new guide the command is off; beside it, on again, and the
  // guide may go across every scene.
  MoveTo(P(200, 120));
  EXPECT_TRUE(PumpUntil([&] { return !IsEnabled(frame_cmd::kInsertHorizontalGuideAtCursor); }, 5)) << "a guide is under the cursor";
  MoveTo(P(200, 60));
  ASSERT_TRUE(ask(true, "guide-across-scenes"));
  ASSERT_TRUE(PumpUntil([&] { return root->GetGuides().size() == 1; }, 5));
  EXPECT_NEAR(root->GetGuides()[0].position / 20, 60, 1.5);
  EXPECT_EQ(scene->GetGuideLines().size(), 1u);
}

// Insert Horizontal Guide shows the guide on the stage while its dialog is
// open, where the position typed puts it, as it is typed. Escape cancels:
// no guide and no undo entry; typed and confirmed with Return, the guide
// stays where it was shown, as one undo entry.
TEST_F(StageScenario, AGuideBeingInsertedShowsWhereItsPositionIsTyped) {
  Key('N', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && Stage().GetDocument() == ActiveMovie(); }, 5));
  CDorvoDoc* movie = ActiveMovie();
  CDocObj* root = movie->GetDocObj();
  ASSERT_TRUE(root->GetGuides().empty());
  // The guide goes across every scene: a guide of the movie.
  WriteProfileInt(CString(u"GuideSettings"), CString(u"AcrossScene"), 1);
  test_support::SentInput keys;
  // The guide's place as the stage shows it, in movie pixels (-1: none).
  auto shown = [&] {
    const SStageGuide* g = Stage().GetProvisionalGuide();
    return g && g->horizontal ? g->position / 20 : -1.0;
  };
  auto insert = [&](const char* typed, int answerKey, const char* shot) {
    bool asked = false;
    double offered = -1, whileTyped = -1;
    m_driver->Next([&, typed, answerKey, shot](wxDialog& dlg) {
      asked = true;
      offered = shown();
      auto* position = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(CEditGuideDlg::kIdPosition));
      if (!position) {
        dlg.EndModal(wxID_CANCEL);
        return;
      }
      // Typed over the offered place, key by key.
      position->SetFocus();
      position->SelectAll();
      keys.Text(typed);
      const double want = std::atof(typed);
      PumpUntil([&] { return std::fabs(shown() - want) < 1e-9; }, 5);
      whileTyped = shown();
      Pump(0.1);
      test_support::Screenshot(m_frame, shot);
      keys.CharNow(answerKey);
    });
    m_frame->ExecuteCommand(stage_cmd::kInsertHorizontalGuide);
    EXPECT_TRUE(PumpUntil([&] { return asked && Stage().GetProvisionalGuide() == nullptr; }, 10));
    EXPECT_GE(offered, 0) << "shown at once at the offered place";
    return whileTyped;
  };
  const size_t undos = movie->GetStateList()->GetCount();
  EXPECT_DOUBLE_EQ(insert("150", WXK_ESCAPE, "guide-typed-then-cancelled"), 150) << "shown where typed";
  Pump(0.2);
  EXPECT_TRUE(root->GetGuides().empty()) << "Cancel leaves no guide";
  EXPECT_EQ(movie->GetStateList()->GetCount(), undos) << "and no undo entry";
  Shot("guide-cancelled");

  EXPECT_DOUBLE_EQ(insert("75.5", WXK_RETURN, "guide-typed"), 75.5);
  ASSERT_TRUE(PumpUntil([&] { return root->GetGuides().size() == 1; }, 5));
  EXPECT_TRUE(root->GetGuides()[0].horizontal);
  EXPECT_DOUBLE_EQ(root->GetGuides()[0].position / 20, 75.5) << "where it was shown";
  EXPECT_EQ(movie->GetStateList()->GetCount(), undos + 1) << "one undo entry";
  Shot("guide-inserted");
}

TEST_F(StageScenario, RulersGuidesContextMenuAndEditingATextInPlace) {
  Key('N', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && Stage().GetDocument() == ActiveMovie(); }, 5));
  CDorvoDoc* movie = ActiveMovie();
  CDocObj* root = movie->GetDocObj();
  Click(Beside());
  if (!Stage().Guides().showRulers) { ASSERT_TRUE(m_frame->ExecuteCommand(stage_cmd::kShowRulers)); }
  Key('r');
  Drag(P(60, 60), P(180, 140));
  Key('t');
  Click(P(250, 200));
  m_sim.Text("Word");
  Pump(0.2);
  Key(WXK_ESCAPE);
  ASSERT_EQ(Children(), 2);

  // A guide out of the top ruler follows the pointer into the stage.
  const int ruler = CStageController::kRulerSize / 2;
  const CDoublePoint from(P(300, 0).x, ruler);
  MoveTo(from);
  m_sim.MouseDown();
  Pump(0.05);
  for (int i = 1; i <= 5; ++i) MoveTo(CDoublePoint(from.x, ruler + (P(0, 170).y - ruler) * i / 5.0));
  // The pulled guide follows the pointer into the stage before the
  // release. The toolkit compresses pointer moves and may hold the very
  // last one back until the next event (seen on a busy display), so the
  // guide is asked to have reached the step before it; the release below
  // must put it exactly where the pointer rests.
  const double stepBefore = Stage().WindowToDoc(CDoublePoint(from.x, ruler + (P(0, 170).y - ruler) * 0.8)).y / 20;
  auto followed = [&] {
    const auto& g = Stage().Guides().GetGuides();
    return !g.empty() && g.back().position / 20 >= stepBefore - 2 && g.back().position / 20 <= 172;
  };
  bool follows = PumpUntil(followed, 3);
  if (!follows) {
    // The toolkit can also hold back the compressed moves until the pointer
    // moves again, as a hand on the mouse always does: one more move a
    // pixel aside and back, still before the release.
    const CDoublePoint rest(from.x, ruler + (P(0, 170).y - ruler));
    MoveTo(CDoublePoint(rest.x + 1, rest.y));
    MoveTo(rest);
    follows = PumpUntil(followed, 3);
  }
  EXPECT_TRUE(follows) << "guides " << Stage().Guides().GetGuides().size() << ", pulled " << Stage().GetDraggedGuide()
         << ", last at " << (Stage().Guides().GetGuides().empty() ? -1.0 : Stage().Guides().GetGuides().back().position / 20);
  m_sim.MouseUp();
  Pump(0.2);
  // It is the scene's own guide, not one of every scene.
  auto sceneGuides = [&] {
    std::vector<SMovieGuide> own;
    if (auto* scene = dynamic_cast<CSceneObj*>(Timeline()))
      for (const CGuideLine* g : scene->GetGuideLines()) own.push_back({g->IsHorizontal(), g->GetPosition()});
    return own;
  };
  EXPECT_TRUE(root->GetGuides().empty());
  ASSERT_EQ(sceneGuides().size(), 1u);
  EXPECT_TRUE(sceneGuides()[0].horizontal);
  EXPECT_NEAR(sceneGuides()[0].position / 20, 170, 2);
  Shot("20-guide");
  Key('v');

  // A real double click on the guide asks for its position; the dialog
  // opens once the click's handling has returned, and the typed place is
  // taken as one undo entry.
  bool asked = false;
  m_driver->Next([&](wxDialog& dlg) {
    asked = true;
    auto* position = dynamic_cast<wxTextCtrl*>(dlg.FindWindow("position"));
    EXPECT_EQ(std::string(dlg.GetTitle().utf8_str()), "Edit Guide");
    double shown = -1;
    EXPECT_TRUE(position && position->GetValue().ToCDouble(&shown) && std::fabs(shown - 170) <= 2)
        << "the guide's place";
    if (!position) {
      dlg.EndModal(wxID_CANCEL);
      return;
    }
    position->ChangeValue("150");
    test_support::Screenshot(&dlg, "edit-guide");
    // OK as the user presses it: the dialog reads and checks the number.
    wxCommandEvent ok(wxEVT_BUTTON, 1);
    ok.SetEventObject(dlg.FindWindow(1));
    dlg.FindWindow(1)->GetEventHandler()->ProcessEvent(ok);
    if (dlg.IsModal()) dlg.EndModal(wxID_CANCEL);
  });
  MoveTo(P(420, 170));
  m_sim.MouseDblClick();
  EXPECT_TRUE(PumpUntil([&] {
    return asked && sceneGuides().size() == 1 && std::fabs(sceneGuides()[0].position / 20 - 150) < 0.01;
  }, 10));
  CString label;
  ASSERT_TRUE(movie->CanUndo(&label));
  EXPECT_EQ(label.ToUtf8(), "Undo Editing Guideline");
  EXPECT_FALSE(Stage().IsPressed());
  // Turned to the other direction in the dialog: the guide leaves the top
  // ruler and goes down from the left one, one undo entry.
  asked = false;
  m_driver->Next([&](wxDialog& dlg) {
    asked = true;
    auto* position = dynamic_cast<wxTextCtrl*>(dlg.FindWindow("position"));
    auto* horizontal = dynamic_cast<CFlatRadioButton*>(dlg.FindWindow(CEditGuideDlg::kIdHorizontal));
    auto* vertical = dynamic_cast<CFlatRadioButton*>(dlg.FindWindow(CEditGuideDlg::kIdVertical));
    EXPECT_TRUE(horizontal && horizontal->GetValue()) << "the guide's own direction";
    if (!position || !vertical) {
      dlg.EndModal(wxID_CANCEL);
      return;
    }
    vertical->SetValue(true);
    position->ChangeValue("200");
    test_support::Screenshot(&dlg, "edit-guide-turned");
    wxCommandEvent ok(wxEVT_BUTTON, 1);
    ok.SetEventObject(dlg.FindWindow(1));
    dlg.FindWindow(1)->GetEventHandler()->ProcessEvent(ok);
    if (dlg.IsModal()) dlg.EndModal(wxID_CANCEL);
  });
  const size_t undosBeforeTurn = movie->GetStateList()->GetCount();
  MoveTo(P(420, 150));
  m_sim.MouseDblClick();
  EXPECT_TRUE(PumpUntil([&] {
    const std::vector<SMovieGuide> own = sceneGuides();
    return asked && own.size() == 1 && !own[0].horizontal && std::fabs(own[0].position / 20 - 200) < 0.01;
  }, 10));
  EXPECT_EQ(movie->GetStateList()->GetCount(), undosBeforeTurn + 1);
  ASSERT_TRUE(movie->CanUndo(&label));
  EXPECT_EQ(label.ToUtf8(), "Undo Editing Guideline");
  Pump(0.2);
  Shot("20b-guide-turned");
  EXPECT_FALSE(Stage().IsPressed());
  // The dialog shows which list the guide is in: "Across all scenes"
  // unchecked for the scene's own; checked, the guide becomes one of every
  // scene at the same place, one undo entry.
  asked = false;
  bool wasAcross = true;
  m_driver->Next([&](wxDialog& dlg) {
    asked = true;
    auto* across = dynamic_cast<CXFlatButton*>(dlg.FindWindow(CEditGuideDlg::kIdAcross));
    if (!across || !across->IsShown()) {
      dlg.EndModal(wxID_CANCEL);
      return;
    }
    wasAcross = across->GetCheck() != 0;
    across->SetCheck(1);
    wxCommandEvent click(wxEVT_BUTTON, CEditGuideDlg::kIdAcross);
    click.SetEventObject(across);
    across->GetEventHandler()->ProcessEvent(click);
    test_support::Screenshot(&dlg, "edit-guide-across");
    wxCommandEvent ok(wxEVT_BUTTON, 1);
    ok.SetEventObject(dlg.FindWindow(1));
    dlg.FindWindow(1)->GetEventHandler()->ProcessEvent(ok);
    if (dlg.IsModal()) dlg.EndModal(wxID_CANCEL);
  });
  const size_t undosBeforeAcross = movie->GetStateList()->GetCount();
  MoveTo(P(200, 300));
  m_sim.MouseDblClick();
  EXPECT_TRUE(PumpUntil([&] {
    return asked && sceneGuides().empty() && root->GetGuides().size() == 1 && !root->GetGuides()[0].horizontal &&
           std::fabs(root->GetGuides()[0].position / 20 - 200) < 0.01;
  }, 10));
  EXPECT_FALSE(wasAcross) << "the scene's own guide";
  EXPECT_EQ(movie->GetStateList()->GetCount(), undosBeforeAcross + 1);
  ASSERT_TRUE(movie->CanUndo(&label));
  EXPECT_EQ(label.ToUtf8(), "Undo Editing Guideline");
  Pump(0.2);
  Shot("20c-guide-across");
  EXPECT_FALSE(Stage().IsPressed());

  // A character typed over the selected rectangle brings the Properties
  // panel up on its page.
  const CString objectPage(u"CObjectPage");
  if (m_frame->IsPanelOfClassVisible(objectPage)) m_frame->TogglePanelOfClass(objectPage);
  ASSERT_TRUE(PumpUntil([&] { return !m_frame->IsPanelOfClassVisible(objectPage); }, 5));
  Key('v');
  Click(P(120, 100));
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetSelectedObjects().size() == 1; }, 5));
  Key('5');
  EXPECT_TRUE(PumpUntil([&] { return m_frame->IsPanelOfClassVisible(objectPage); }, 5));
  wxWindow* summary = wxWindow::FindWindowById(CObjectPage::kSummary, m_frame);
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->GetLabel(), "1 shape") << "the page of the selection";
  EXPECT_EQ(Stage().GetToolId(), EStageTool::kSelect);
  Shot("20d-typed-over-selection");

  // The context menu over empty stage: its Zoom In is carried out.
  std::vector<wxString> offered;
  XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
    for (wxMenuItem* item : menu.GetMenuItems()) offered.push_back(item->GetItemLabelText());
    wxMenuItem* zoom = menu.FindItem(WxIdFromCommand(stage_cmd::kZoomIn));
    return zoom && zoom->IsEnabled() ? zoom->GetId() : wxID_NONE;
  });
  Key('v');
  MoveTo(P(500, 360));
  const double before = Stage().View().GetZoom();
  m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
  EXPECT_TRUE(PumpUntil([&] { return std::fabs(Stage().View().GetZoom() - before * 1.5) < 1e-9; }, 5));
  // Select All names what it takes, as in the Edit menu.
  EXPECT_NE(std::find(offered.begin(), offered.end(), wxString("Select All Objects")), offered.end());
  // Over the rectangle: the object menu, and the rectangle selected. It
  // offers only what can be chosen, and no "Properties" while the
  // Properties panel already shows.
  offered.clear();
  int greyed = 0;
  std::function<void(wxMenu&)> countGreyed = [&](wxMenu& m) {
    for (wxMenuItem* item : m.GetMenuItems()) {
      if (item->IsSubMenu()) countGreyed(*item->GetSubMenu());
      else if (!item->IsSeparator() && !item->IsEnabled()) ++greyed;
    }
  };
  XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
    for (wxMenuItem* item : menu.GetMenuItems()) offered.push_back(item->GetItemLabelText());
    countGreyed(menu);
    Shot("20e-object-menu");
    return wxID_NONE;
  });
  ASSERT_TRUE(m_frame->IsPanelOfClassVisible(objectPage));
  MoveTo(P(120, 100));
  m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
  EXPECT_TRUE(PumpUntil([&] { return !offered.empty(); }, 5));
  EXPECT_EQ(greyed, 0) << "disabled items are left out";
  EXPECT_EQ(std::find(offered.begin(), offered.end(), wxString("Properties")), offered.end())
      << "the panel it would bring forward shows";
  EXPECT_NE(std::find(offered.begin(), offered.end(), wxString("Arrange")), offered.end());
  EXPECT_EQ(Stage().GetSelectedObjects().size(), 1u);
  // With the panel hidden, "Properties" is offered again.
  m_frame->TogglePanelOfClass(objectPage);
  ASSERT_TRUE(PumpUntil([&] { return !m_frame->IsPanelOfClassVisible(objectPage); }, 5));
  // The stage takes the panel's room: the click waits for it to stand still.
  ASSERT_TRUE(test_support::PumpUntilSteady(m_stage));
  offered.clear();
  m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
  EXPECT_TRUE(PumpUntil([&] { return !offered.empty(); }, 5));
  EXPECT_NE(std::find(offered.begin(), offered.end(), wxString("Properties")), offered.end());
  XContextMenuManager::SetPopupHookForTesting(nullptr);
  EXPECT_NE(std::find(offered.begin(), offered.end(), wxString("Arrange")), offered.end());
  EXPECT_EQ(Stage().GetSelectedObjects().size(), 1u);
  // (The item says what it deletes.)
  EXPECT_NE(std::find(offered.begin(), offered.end(), wxString("Delete Object")), offered.end());
  // With a script on it, Delete becomes a popup; its Delete Script empties
  // the script and keeps the rectangle.
  CSymbolObj* rect = Stage().GetSelectedObjects().front();
  ASSERT_TRUE(rect->SetScriptText(CString(u"trace(1);"), false));
  bool popup = false;
  offered.clear();
  XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
    for (wxMenuItem* item : menu.GetMenuItems()) offered.push_back(item->GetItemLabelText());
    wxMenuItem* outer = nullptr;
    for (wxMenuItem* item : menu.GetMenuItems())
      if (item->GetItemLabelText() == "Delete") outer = item;
    popup = outer && outer->IsSubMenu();
    wxMenuItem* script = menu.FindItem(WxIdFromCommand(34918));
    return popup && script && script->IsEnabled() ? script->GetId() : wxID_NONE;
  });
  MoveTo(P(110, 110));
  m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
  EXPECT_TRUE(PumpUntil([&] { return rect->GetRawScriptText().IsEmpty(); }, 5));
  XContextMenuManager::SetPopupHookForTesting(nullptr);
  EXPECT_TRUE(popup) << offered.size();
  EXPECT_EQ(Children(), 2);
  // On the selected rectangle's top edge in the Subselection mode: the
  // edge's menu; Cubic is taken. (The whole stage in view first: the steps
  // above leave the edge at the window's top, under the ruler.)
  ASSERT_TRUE(m_frame->ExecuteCommand(stage_cmd::kZoom100));
  ASSERT_TRUE(m_frame->ExecuteCommand(stage_cmd::kSubselectTool));
  offered.clear();
  XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
    for (wxMenuItem* item : menu.GetMenuItems()) offered.push_back(item->GetItemLabelText());
    wxMenuItem* cubic = menu.FindItem(WxIdFromCommand(CStageController::kEdgeCubic));
    return cubic && cubic->IsEnabled() ? cubic->GetId() : wxID_NONE;
  });
  MoveTo(P(120, 60));
  m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
  EXPECT_TRUE(PumpUntil([&] {
    CString undo;
    return movie->CanUndo(&undo) && undo.Find(CString(u"Undo Make cubic for ")) == 0;
  }, 5));
  XContextMenuManager::SetPopupHookForTesting(nullptr);
  EXPECT_NE(std::find(offered.begin(), offered.end(), wxString("Quadratic")), offered.end());
  Shot("20b-edge-menu");
  ASSERT_TRUE(m_frame->ExecuteCommand(stage_cmd::kSelectTool));
  ASSERT_TRUE(m_frame->ExecuteCommand(stage_cmd::kZoom100));
  EXPECT_EQ(Stage().View().GetZoom(), 1.0);

  // A double click on the word edits it where it stands.
  auto* text = dynamic_cast<CTextObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(text, nullptr);
  const CRect tb = Stage().GetObjectWindowRect(text);
  MoveTo(CDoublePoint((tb.left + tb.right) / 2.0, (tb.top + tb.bottom) / 2.0));
  m_sim.MouseDblClick();
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetToolId() == EStageTool::kText; }, 5));
  m_sim.Char(WXK_HOME);
  Pump(0.1);
  m_sim.Text("A");
  Pump(0.2);
  EXPECT_EQ(text->GetDisplayText(), CString(u"AWord"));
  // Shift+End selects the rest; Ctrl+X and Ctrl+V reach the text, not the
  // frame's Cut and Paste of whole objects.
  m_sim.Char(WXK_END, wxMOD_SHIFT);
  auto* textTool = dynamic_cast<CTextTool*>(Stage().GetTool());
  ASSERT_NE(textTool, nullptr);
  EXPECT_TRUE(PumpUntil([&] { return textTool->GetSelectedText() == CString(u"Word"); }, 5));
  Shot("21a-text-selected");
  m_sim.Char('x', wxMOD_CONTROL);
  EXPECT_TRUE(PumpUntil([&] { return text->GetDisplayText() == CString(u"A"); }, 5));
  EXPECT_EQ(Children(), 2);
  m_sim.Char('v', wxMOD_CONTROL);
  EXPECT_TRUE(PumpUntil([&] { return text->GetDisplayText() == CString(u"AWord"); }, 5));
  EXPECT_EQ(Children(), 2);
  Shot("21-text-edited");
  Key(WXK_ESCAPE);
  // Typing, the cut and the paste: an undo entry each.
  for (int i = 0; i < 3; ++i) movie->OnEditUndo();
  Pump(0.2);
  text = dynamic_cast<CTextObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetDisplayText(), CString(u"Word"));

  // The palette: a click on a tool's button makes it current and leaves
  // the keyboard with the stage; a zoom typed into its box is taken.
  wxWindow* rectButton = wxWindow::FindWindowById(WxIdFromCommand(stage_cmd::kRectangleTool), m_frame);
  ASSERT_NE(rectButton, nullptr);
  const wxRect br = rectButton->GetScreenRect();
  m_sim.MouseMove(br.x + br.width / 2, br.y + br.height / 2);
  Pump(0.1);
  m_sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetToolId() == EStageTool::kRectangle; }, 5));
  Drag(P(300, 300), P(360, 340));
  EXPECT_EQ(Children(), 3);
  CStagePalette* palette = m_frame->GetPalette();
  ASSERT_NE(palette, nullptr);
  palette->ZoomBox()->SetFocus();
  palette->ZoomBox()->SelectAll();
  Pump(0.1);
  m_sim.Text("250");
  m_sim.Char(WXK_RETURN);
  EXPECT_TRUE(PumpUntil([&] { return Stage().View().GetZoom() == 2.5; }, 5));
  EXPECT_EQ(palette->ZoomBox()->GetValue(), "250%");
  ASSERT_TRUE(m_frame->ExecuteCommand(stage_cmd::kZoom100));
  // The pressed button is the current tool's, however it was chosen.
  auto* rectToggle = dynamic_cast<wxToggleButton*>(rectButton);
  auto* selectToggle =
      dynamic_cast<wxToggleButton*>(wxWindow::FindWindowById(WxIdFromCommand(stage_cmd::kSelectTool), m_frame));
  ASSERT_TRUE(rectToggle && selectToggle);
  EXPECT_TRUE(PumpUntil([&] { return rectToggle->GetValue() && !selectToggle->GetValue(); }, 5));
  Shot("23-palette");
  Key('v');
  EXPECT_TRUE(PumpUntil([&] { return !rectToggle->GetValue() && selectToggle->GetValue(); }, 5));

  // The View menu's Rulers hides them; the choice is kept.
  ASSERT_TRUE(m_frame->ExecuteCommand(stage_cmd::kShowRulers));
  EXPECT_FALSE(Stage().Guides().showRulers);
  EXPECT_EQ(GetProfileInt(CString(u"Options"), CString(u"ShowRuler"), 1), 0);
  Shot("22-no-rulers");
  ASSERT_TRUE(m_frame->ExecuteCommand(stage_cmd::kShowRulers));
  EXPECT_TRUE(Stage().Guides().showRulers);
  movie->SetModifiedFlag(FALSE);
}

// The motion path tool from its palette button: clicks plot the selected
// square's path as move effects, a drag from the last keyframe pulls its
// tangent and the next piece bends along it, a click on a keyframe inside
// the path deletes it; Undo takes back one click; Escape hands over to the
// select tool.
TEST_F(StageScenario, PlotAMotionPathWithTheKeyframeTool) {
  Key('N', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && Stage().GetDocument() == ActiveMovie(); }, 5));
  CDorvoDoc* movie = ActiveMovie();
  Click(P(540, 400));
  Key('r');
  Drag(P(40, 40), P(80, 80));
  ASSERT_EQ(Children(), 1);
  auto* square = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(square, nullptr);
  ASSERT_EQ(Stage().GetSelectedObjects().size(), 1u);

  wxWindow* button = wxWindow::FindWindowById(WxIdFromCommand(stage_cmd::kKeyframeTool), m_frame);
  ASSERT_NE(button, nullptr);
  const wxRect br = button->GetScreenRect();
  m_sim.MouseMove(br.x + br.width / 2, br.y + br.height / 2);
  Pump(0.1);
  m_sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetToolId() == EStageTool::kKeyframe; }, 5));
  auto* toggle = dynamic_cast<wxToggleButton*>(button);
  ASSERT_NE(toggle, nullptr);
  EXPECT_TRUE(PumpUntil([&] { return toggle->GetValue(); }, 5));

  auto effects = [&] { return square->GetEffectList().GetEffects().size(); };
  Click(P(200, 60));
  ASSERT_TRUE(PumpUntil([&] { return effects() == 1; }, 5));
  // Pressed on the new keyframe's spot and dragged: its tangent.
  Drag(P(300, 60), P(340, 60));
  ASSERT_TRUE(PumpUntil([&] { return effects() == 2; }, 5));
  Click(P(300, 200));
  ASSERT_TRUE(PumpUntil([&] { return effects() == 3; }, 5));
  const std::vector<SMotionPiece> path = MotionPathOf(*square);
  ASSERT_EQ(path.size(), 3u);
  EXPECT_EQ(path[2].controls, 1) << "the piece after the pulled tangent bends";
  EXPECT_NEAR(path[2].end.x, 300 * 20, 40);
  EXPECT_NEAR(path[2].end.y, 200 * 20, 40);
  Shot("30-motion-path");

  // The keyframe at (200, 60) lies inside the path: a click deletes it.
  Click(P(200, 60));
  ASSERT_TRUE(PumpUntil([&] { return effects() == 2; }, 5));
  Shot("31-keyframe-deleted");
  movie->OnEditUndo();
  Pump(0.2);
  square = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(square, nullptr);
  EXPECT_EQ(effects(), 3u);

  // A right click on the keyframe at (300, 60) opens its menu; its one
  // command deletes that keyframe, one undo entry of its own.
  bool offered = false;
  XContextMenuManager::SetPopupHookForTesting([&](wxMenu& menu, const wxPoint&) {
    wxMenuItem* item = menu.FindItem(WxIdFromCommand(CStageController::kMotionDeleteVertex));
    offered = item && item->IsEnabled() && item->GetItemLabelText() == "Delete Vertex from Motion Path";
    return offered ? item->GetId() : wxID_NONE;
  });
  MoveTo(P(300, 60));
  m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
  EXPECT_TRUE(PumpUntil([&] { return offered; }, 5));
  XContextMenuManager::SetPopupHookForTesting(nullptr);
  ASSERT_TRUE(PumpUntil([&] { return effects() == 2; }, 5));
  {
    CString label;
    movie->CanUndo(&label);
    EXPECT_EQ(label, CString(u"Undo Delete vertex from motion path") + square->GetNameOrTypeName());
  }
  EXPECT_NEAR(MotionPathOf(*square)[1].end.x, 300 * 20, 40) << "the keyframe after it stays";
  Shot("31b-keyframe-deleted-from-its-menu");
  movie->OnEditUndo();
  Pump(0.2);
  square = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(square, nullptr);
  EXPECT_EQ(effects(), 3u);

  Key(WXK_ESCAPE);
  EXPECT_TRUE(PumpUntil([&] { return Stage().GetToolId() == EStageTool::kSelect; }, 5));
  EXPECT_TRUE(PumpUntil([&] { return !toggle->GetValue(); }, 5));

  // Alt+Right with the select tool moves the keyframe at the stage's frame
  // one pixel; the rest of the path stays.
  ASSERT_EQ(Stage().GetSelectedObjects().size(), 1u);
  const std::vector<SMotionPiece> before = MotionPathOf(*square);
  MoveTo(P(500, 350));
  auto endsOf = [&] {
    std::vector<double> xs;
    auto* o = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
    if (o)
      for (const SMotionPiece& p : MotionPathOf(*o)) xs.push_back(p.end.x);
    return xs;
  };
  const std::vector<double> endsBefore = endsOf();
  m_sim.Char(WXK_RIGHT, wxMOD_ALT);
  ASSERT_TRUE(PumpUntil([&] { return endsOf() != endsBefore; }, 5));
  const size_t states = movie->GetStateList()->GetCount();
  ASSERT_GT(states, 0u);
  EXPECT_EQ(movie->GetStateList()->GetState(states - 1)->label, CString(u"Move")) << "one undo entry";
  square = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
  const std::vector<SMotionPiece> after = MotionPathOf(*square);
  ASSERT_EQ(after.size(), before.size());
  int moved = 0;
  for (size_t i = 0; i < after.size(); ++i) {
    if (std::abs(after[i].end.x - before[i].end.x) < 1e-6) continue;
    ++moved;
    EXPECT_NEAR(after[i].end.x - before[i].end.x, 20, 1e-6) << i;
    EXPECT_NEAR(after[i].end.y, before[i].end.y, 1e-6) << i;
  }
  EXPECT_EQ(moved, 1) << "one keyframe moved";
  EXPECT_NEAR(after.front().start.x, before.front().start.x, 1e-6) << "the placement stays";
  Shot("32-keyframe-nudged");
  movie->SetModifiedFlag(FALSE);
}

// The select tool in the real window on the points that are not a shape's
// own: the first mark of the selected object's motion path dragged moves
// the object where it starts, and a dynamic text's size handle dragged
// widens its box; each drag is one undo entry, and Undo takes both back.
TEST_F(StageScenario, DragAMotionPathKeyframeAndATextFieldsHandleWithTheSelectTool) {
  Key('N', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && Stage().GetDocument() == ActiveMovie(); }, 5));
  CDorvoDoc* movie = ActiveMovie();
  Click(P(540, 400));
  Key('r');
  Drag(P(40, 40), P(80, 80));
  ASSERT_EQ(Children(), 1);
  auto* square = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(square, nullptr);
  wxWindow* button = wxWindow::FindWindowById(WxIdFromCommand(stage_cmd::kKeyframeTool), m_frame);
  ASSERT_NE(button, nullptr);
  const wxRect br = button->GetScreenRect();
  m_sim.MouseMove(br.x + br.width / 2, br.y + br.height / 2);
  Pump(0.1);
  m_sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetToolId() == EStageTool::kKeyframe; }, 5));
  auto effects = [&] { return square->GetEffectList().GetEffects().size(); };
  Click(P(200, 60));
  ASSERT_TRUE(PumpUntil([&] { return effects() == 1; }, 5));
  Click(P(300, 60));
  ASSERT_TRUE(PumpUntil([&] { return effects() == 2; }, 5));
  Key(WXK_ESCAPE);
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetToolId() == EStageTool::kSelect; }, 5));
  ASSERT_EQ(Stage().GetSelectedObjects().size(), 1u);
  Shot("50-path-before-mark-drag");

  // The path's first point at (60, 60), away from where the square stands
  // now (the keyframe at (200, 60) is not the timeline's: it takes no
  // press).
  auto key = [&](bool first) {
    auto* o = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
    const std::vector<SMotionPiece> path = o ? MotionPathOf(*o) : std::vector<SMotionPiece>();
    return path.empty() ? CDoublePoint(-1, -1) : (first ? path.front().start : path.front().end) / 20.0;
  };
  auto firstKey = [&] { return key(true); };
  ASSERT_NEAR(firstKey().x, 60, 1);
  ASSERT_NEAR(key(false).x, 200, 1);
  const size_t undos = movie->GetStateList()->GetCount();
  Drag(P(60, 60), P(60, 120));
  ASSERT_TRUE(PumpUntil([&] { return std::abs(firstKey().y - 120) < 1; }, 5)) << firstKey().y;
  EXPECT_NEAR(firstKey().x, 60, 1);
  EXPECT_NEAR(key(false).y, 60, 1) << "the keyframe stays";
  ASSERT_EQ(movie->GetStateList()->GetCount(), undos + 1);
  EXPECT_EQ(movie->GetStateList()->GetState(undos)->label.Find(u"Move keyframe in motion path of "), 0);
  EXPECT_EQ(Stage().GetSelectedObjects().size(), 1u) << "the square stays selected";
  Shot("51-keyframe-mark-dragged");

  // A text field below: its size handle (at the box's right) dragged out
  // 80 pixels widens the box; its letters keep their size.
  Key('t');
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetToolId() == EStageTool::kText; }, 5));
  Click(P(100, 250));
  m_sim.Text("Field");
  Pump(0.2);
  Key(WXK_ESCAPE);
  ASSERT_EQ(Children(), 2);
  auto* text = dynamic_cast<CTextObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(text, nullptr);
  // (Made a dynamic field as its property page would.)
  text->textType = CTextContent::kDynamic;
  text->InvalidateLayout();
  text->RelayoutNow();
  Key('v');
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetToolId() == EStageTool::kSelect; }, 5));
  const CRect bounds = Stage().GetObjectWindowRect(text);
  for (int attempt = 0; attempt < 3 && Stage().GetSelectedObjects() != std::vector<CSymbolObj*>{text}; ++attempt)
    Click(CDoublePoint((bounds.left + bounds.right) / 2.0, (bounds.top + bounds.bottom) / 2.0));
  ASSERT_EQ(Stage().GetSelectedObjects(), std::vector<CSymbolObj*>{text});
  CDoublePoint box[3];
  ASSERT_EQ(CSelectTool::GetTextBoxHandles(Stage(), text, box), 3);
  Shot("52-text-box-handles");
  const int width = text->boxWidth;
  const size_t before = movie->GetStateList()->GetCount();
  Drag(box[2], box[2] + CDoublePoint(80, 0));
  auto current = [&] { return dynamic_cast<CTextObj*>(Timeline()->GetChildren().GetHead()); };
  ASSERT_TRUE(PumpUntil([&] { return current() && current()->boxWidth > width + 60 * 20; }, 5));
  EXPECT_NEAR(current()->boxWidth, width + 80 * 20, 60);
  ASSERT_EQ(movie->GetStateList()->GetCount(), before + 1);
  EXPECT_EQ(movie->GetStateList()->GetState(before)->label.Find(u"Drag edge for "), 0);
  CMatrix3 m;
  current()->GetMatrix(m);
  EXPECT_NEAR(m.GetScale().x, 1, 1e-6);
  Shot("53-text-box-widened");

  movie->OnEditUndo();
  Pump(0.2);
  ASSERT_NE(current(), nullptr);
  EXPECT_EQ(current()->boxWidth, width);
  for (int i = 0; i < 3; ++i) movie->OnEditUndo();  // the typing, the text, the keyframe drag
  Pump(0.2);
  EXPECT_NEAR(firstKey().y, 60, 1) << "the keyframe is back";
  Shot("54-undone");
  movie->SetModifiedFlag(FALSE);
}

// The fill transform tool from its key: the radial gradient of the selected
// rectangle shows its frame; a drag inside moves the fill, a drag of the
// focal point's handle slides the focus; each is one undo entry.
TEST_F(StageScenario, MoveAGradientAndItsFocalPointWithTheFillTransformTool) {
  Key('N', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && Stage().GetDocument() == ActiveMovie(); }, 5));
  CDorvoDoc* movie = ActiveMovie();
  Click(P(540, 400));
  Key('r');
  Drag(P(100, 100), P(300, 200));
  ASSERT_EQ(Children(), 1);
  auto* shape = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(shape, nullptr);
  ShapePageEdits radial;
  radial.fillKind = FillKind::Radial;
  radial.gradient = shape_page::TwoStops(CColor(0, 0, 0), CColor(255, 255, 255));
  ASSERT_TRUE(shape_page::Apply(movie, {shape}, radial));
  Pump(0.2);

  Key('f');
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetToolId() == EStageTool::kFillTransform; }, 5));
  auto* tool = static_cast<CFillTransformTool*>(Stage().GetTool(EStageTool::kFillTransform));
  SHandleQuad frame;
  ASSERT_TRUE(tool->GetFillFrame(frame));
  Shot("40-fill-frame");
  CFillStyle* fill = shape->GetOwnCore()->GetFillStyle(false);
  ASSERT_NE(fill, nullptr);
  const CDoublePoint before = fill->GetMatrix()->GetTranslation();
  const size_t undos = movie->GetStateList()->GetCount();
  // The frame is in the stage window's pixels, where the drags go.
  const CDoublePoint centre = (frame.h[0] + frame.h[2]) / 2.0;
  Drag(centre + CDoublePoint(30, 20), centre + CDoublePoint(70, 40));
  ASSERT_TRUE(PumpUntil([&] { return movie->GetStateList()->GetCount() == undos + 1; }, 5));
  const CDoublePoint moved = fill->GetMatrix()->GetTranslation() - before;
  EXPECT_NEAR(moved.x, 40 * 20, 30);
  EXPECT_NEAR(moved.y, 20 * 20, 30);
  Shot("41-fill-moved");

  CDoublePoint focal;
  ASSERT_TRUE(tool->GetFocalHandle(focal));
  ASSERT_TRUE(tool->GetFillFrame(frame));
  // Over the focal point the status bar says it moves as the point the
  // fill turns about; over a corner handle that it reshapes.
  wxStatusBar* status = m_frame->GetStatusBar();
  ASSERT_NE(status, nullptr);
  auto statusHas = [&](const char* text) {
    for (int i = 0; i < status->GetFieldsCount(); ++i)
      if (status->GetStatusText(i) == wxString::FromUTF8(text)) return true;
    return false;
  };
  MoveTo(frame.h[2] + CDoublePoint(0, 1));
  MoveTo(frame.h[2]);
  EXPECT_TRUE(PumpUntil([&] { return statusHas("Drag to reshape the selection"); }, 5));
  MoveTo(focal + CDoublePoint(1, 0));
  MoveTo(focal);
  EXPECT_TRUE(PumpUntil([&] { return statusHas("Click-drag-release to move the rotation point"); }, 5));
  Shot("42-fill-focal-hover");
  Drag(focal, CDoublePoint(frame.h[5].x - (frame.h[5].x - frame.h[7].x) / 8, focal.y));
  ASSERT_TRUE(PumpUntil([&] { return movie->GetStateList()->GetCount() == undos + 2; }, 5));
  auto* grad = dynamic_cast<CFillGrad*>(shape->GetOwnCore()->GetFillStyle(false));
  ASSERT_NE(grad, nullptr);
  EXPECT_NEAR(grad->GetGradient()->GetFocalPoint(), 0.75, 0.05);
  Shot("43-fill-focal");

  movie->OnEditUndo();
  movie->OnEditUndo();
  Pump(0.2);
  shape = dynamic_cast<CGraphicObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->GetOwnCore()->GetFillStyle(false)->GetMatrix()->GetTranslation(), before);
  movie->SetModifiedFlag(FALSE);
}

// The toolbox option: with "auto-revert" a click on a drawing tool's
// button gives it for one shape and the select tool comes back; a double
// click keeps it for several; with the option off a click keeps it too.
// The option changed meanwhile reaches the current tool at once.
TEST_F(StageScenario, DrawingToolsRevertToSelectAfterOneUseWhenAsked) {
  const bool oldMode = IsDrawingToolsModeOne();
  struct Restore {
    bool mode;
    ~Restore() { SetDrawingToolsMode(mode); }
  } restore{oldMode};
  Key('N', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && Stage().GetDocument() == ActiveMovie(); }, 5));
  CDorvoDoc* movie = ActiveMovie();
  Click(P(540, 400));
  ASSERT_EQ(Children(), 0);
  wxWindow* rectButton = wxWindow::FindWindowById(WxIdFromCommand(stage_cmd::kRectangleTool), m_frame);
  ASSERT_NE(rectButton, nullptr);
  const wxRect br = rectButton->GetScreenRect();
  auto pointAtButton = [&] {
    m_sim.MouseMove(br.x + br.width / 2, br.y + br.height / 2);
    Pump(0.1);
  };

  // Auto-revert: one rectangle, then the select tool.
  SetDrawingToolsMode(true);
  pointAtButton();
  m_sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetToolId() == EStageTool::kRectangle; }, 5));
  Drag(P(40, 40), P(100, 90));
  EXPECT_EQ(Children(), 1);
  EXPECT_TRUE(PumpUntil([&] { return Stage().GetToolId() == EStageTool::kSelect; }, 5));
  // A click without a drag draws nothing and keeps the tool.
  pointAtButton();
  m_sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetToolId() == EStageTool::kRectangle; }, 5));
  Click(P(300, 300));
  EXPECT_EQ(Stage().GetToolId(), EStageTool::kRectangle);

  // A double click keeps the tool for two rectangles.
  Pump(0.6);
  pointAtButton();
  m_sim.MouseDblClick();
  Pump(0.3);
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetToolId() == EStageTool::kRectangle; }, 5));
  EXPECT_TRUE(Stage().GetToolsStaySelected());
  Drag(P(120, 40), P(180, 90));
  Drag(P(200, 40), P(260, 90));
  EXPECT_EQ(Children(), 3);
  EXPECT_EQ(Stage().GetToolId(), EStageTool::kRectangle);
  Shot("40-tool-kept");

  // The option off: a single click keeps the tool as well.
  SetDrawingToolsMode(false);
  Key('v');
  Pump(0.6);
  pointAtButton();
  m_sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetToolId() == EStageTool::kRectangle; }, 5));
  Drag(P(40, 140), P(100, 190));
  EXPECT_EQ(Children(), 4);
  EXPECT_EQ(Stage().GetToolId(), EStageTool::kRectangle);
  // Turned on while the tool is current: its next shape is its last.
  SetDrawingToolsMode(true);
  Drag(P(120, 140), P(180, 190));
  EXPECT_EQ(Children(), 5);
  EXPECT_TRUE(PumpUntil([&] { return Stage().GetToolId() == EStageTool::kSelect; }, 5));

  // The Layout tab names the timeline the stage edits.
  ViewHostWnd* host = m_frame->GetDockManager()->GetViewHost();
  ASSERT_NE(host, nullptr);
  EXPECT_TRUE(PumpUntil([&] { return FromWx(host->GetOwnTabTitle()) == CString(u"Layout: Scene"); }, 5))
      << FromWx(host->GetOwnTabTitle()).ToUtf8();
  // Ctrl held with the pencil lends the select tool, and the Options area
  // shows the select tool's (none) until the key goes up.
  SetDrawingToolsMode(false);
  CStagePalette* palette = m_frame->GetPalette();
  ASSERT_NE(palette, nullptr);
  Key('n');
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetToolId() == EStageTool::kPencil && palette->GetOptionPage(); }, 5));
  MoveTo(P(300, 300));
  m_sim.KeyDown(WXK_CONTROL);
  EXPECT_TRUE(PumpUntil([&] { return palette->GetOptionPage() == nullptr; }, 5)) << "the pencil's page while lent";
  Shot("41-ctrl-lends-the-select-tool");
  m_sim.KeyUp(WXK_CONTROL);
  EXPECT_TRUE(PumpUntil([&] { return palette->GetOptionPage() != nullptr; }, 5)) << "the pencil's page back";
  EXPECT_EQ(Stage().GetToolId(), EStageTool::kPencil);

  // A rectangle grouped as a movie clip and, with the preference for
  // opening clips on their own, opened from the timeline ("+"): the stage
  // shows it alone over the checkerboard and the tab names it.
  struct RestoreOpen {
    bool was = GetOpenSpriteOnDoubleClick();
    ~RestoreOpen() { SetOpenSpriteOnDoubleClick(was); }
  } restoreOpen;
  SetOpenSpriteOnDoubleClick(true);
  Key('v');
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetToolId() == EStageTool::kSelect; }, 5));
  CSymbolObj* scene = Timeline();
  for (int attempt = 0; attempt < 3 && Stage().GetSelectedObjects().size() != 1; ++attempt) Click(P(70, 41));
  ASSERT_EQ(Stage().GetSelectedObjects().size(), 1u);
  PointAndPick("mc");
  ASSERT_TRUE(PumpUntil([&] {
    const auto sel = Stage().GetSelectedObjects();
    return sel.size() == 1 && sel.front()->IsSpriteObj();
  }, 5));
  CSymbolObj* clip = Stage().GetSelectedObjects().front();
  clip->SetName(CString(u"Wheel"));
  CTimelineCtrl* timeline = nullptr;
  std::function<void(wxWindow*)> find = [&](wxWindow* w) {
    if (!timeline) timeline = dynamic_cast<CTimelineCtrl*>(w);
    for (wxWindow* c : w->GetChildren()) find(c);
  };
  find(m_frame);
  ASSERT_NE(timeline, nullptr);
  ASSERT_TRUE(timeline->IsShownOnScreen());
  for (int attempt = 0; attempt < 3 && Timeline() != clip; ++attempt) {
    timeline->SetFocus();
    Pump(0.1);
    m_sim.Char(WXK_NUMPAD_ADD);
    PumpUntil([&] { return Timeline() == clip; }, 3);
  }
  ASSERT_EQ(Timeline(), clip) << "expanded " << clip->IsExpanded() << ", focus on the timeline "
                              << (wxWindow::FindFocus() == timeline);
  EXPECT_TRUE(clip->IsEditedInOwnTimeline());
  EXPECT_TRUE(PumpUntil([&] { return FromWx(host->GetOwnTabTitle()) == CString(u"Layout: Wheel"); }, 5))
      << FromWx(host->GetOwnTabTitle()).ToUtf8();
  ASSERT_TRUE(PumpUntil([&] { return Stage().Picture().IsCheckerboard(); }, 5));
  Stage().UpdatePicture();
  {
    // Away from the rectangle the squares show, as their place asks.
    const CStagePicture& pic = Stage().Picture();
    int matching = 0, seen = 0;
    for (const CDoublePoint doc : {CDoublePoint(175, 25), CDoublePoint(225, 25), CDoublePoint(175, 75), CDoublePoint(225, 125)}) {
      const CDoublePoint w = Stage().DocToWindow(doc * 20.0);
      if (w.x < 0 || w.y < 0 || w.x >= pic.Width() || w.y >= pic.Height()) continue;
      ++seen;
      const uint32_t rgb = pic.Pixels()[size_t(w.y) * size_t(pic.Width()) + size_t(w.x)] & 0xFFFFFF;
      matching += rgb == CStagePicture::CheckerboardColourAt(doc.x * 20, doc.y * 20) ? 1 : 0;
    }
    EXPECT_GT(seen, 0);
    EXPECT_EQ(matching, seen);
  }
  Shot("43-clip-alone-over-the-checkerboard");
  for (int attempt = 0; attempt < 3 && Timeline() != scene; ++attempt) {
    timeline->SetFocus();
    Pump(0.1);
    m_sim.Char(WXK_NUMPAD_SUBTRACT);
    PumpUntil([&] { return Timeline() == scene; }, 3);
  }
  EXPECT_EQ(Timeline(), scene);
  EXPECT_TRUE(PumpUntil([&] { return !Stage().Picture().IsCheckerboard() || (Stage().UpdatePicture(), !Stage().Picture().IsCheckerboard()); }, 5));
  EXPECT_TRUE(PumpUntil([&] { return FromWx(host->GetOwnTabTitle()) == CString(u"Layout: Scene"); }, 5));
  Shot("44-scene-again");
  movie->SetModifiedFlag(FALSE);
}

// The selected rectangle shows its pivot; dragging it by the mouse puts it
// elsewhere (one undo entry, the rectangle stays), and a turn by the
// corner then goes about it.
TEST_F(StageScenario, DragThePivotThenTurnAboutIt) {
  CDorvoDoc* movie = nullptr;
  CSymbolObj* rect = nullptr;
  ASSERT_NO_FATAL_FAILURE(NewMovieWithSelectedRectangle(movie, rect));
  const CDoublePoint pivot = rect->GetCurrentReferencePointInView(false);
  Shot("50-pivot");
  const size_t undos = movie->GetStateList()->GetCount();
  const CDoublePoint target = P(120, 120);
  Drag(pivot, target);
  EXPECT_EQ(movie->GetStateList()->GetCount(), undos + 1);
  rect = Stage().GetSelectedObjects().front();
  const CDoublePoint moved = rect->GetCurrentReferencePointInView(false);
  EXPECT_NEAR(moved.x, target.x, 1.5);
  EXPECT_NEAR(moved.y, target.y, 1.5);
  Shot("51-pivot-moved");
  // A turn by the bottom-right corner, from just outside it.
  CDoublePoint h[8];
  ASSERT_TRUE(Stage().GetObjectHandles(rect, h));
  Drag(h[2] + CDoublePoint(7, 7), h[2] + CDoublePoint(-60, 60));
  rect = Stage().GetSelectedObjects().front();
  const CDoublePoint after = rect->GetCurrentReferencePointInView(false);
  EXPECT_NEAR(after.x, target.x, 1.5);
  EXPECT_NEAR(after.y, target.y, 1.5);
  EXPECT_EQ(movie->GetStateList()->GetCount(), undos + 2);
  Shot("52-turned-about-pivot");
  movie->SetModifiedFlag(FALSE);
}

// Just beyond an edge handle a drag skews; a move dragged past the
// window's edge scrolls the stage and the rectangle stays under the
// pointer; Ctrl+Space with a click zooms by half again about the pointer.
// Each edit one undo entry, and Undo takes both back.
TEST_F(StageScenario, SkewFromBeyondAnEdgeAutoScrollAMoveAndZoomWithCtrlSpace) {
  CDorvoDoc* movie = nullptr;
  CSymbolObj* rect = nullptr;
  ASSERT_NO_FATAL_FAILURE(NewMovieWithSelectedRectangle(movie, rect));
  const size_t undos = movie->GetStateList()->GetCount();
  CDoublePoint h[8];
  ASSERT_TRUE(Stage().GetObjectHandles(rect, h));
  const CDoublePoint beyond = h[5] + CDoublePoint(8, 0);
  MoveTo(beyond);
  // A loaded machine may deliver the move a moment later.
  EXPECT_TRUE(PumpUntil([&] { return Stage().GetCursor() == EStageCursor::kSkew; }, 5))
      << int(Stage().GetCursor());
  Drag(beyond, beyond + CDoublePoint(0, 30));
  EXPECT_EQ(movie->GetStateList()->GetCount(), undos + 1);
  rect = Stage().GetSelectedObjects().front();
  CDoublePoint k[8];
  ASSERT_TRUE(Stage().GetObjectHandles(rect, k));
  EXPECT_GT(k[5].y - h[5].y, 10) << "the right edge slid down";
  EXPECT_NEAR(k[7].y - h[7].y, -(k[5].y - h[5].y), 1.5) << "the left edge up";
  Shot("80-skewed-from-beyond-the-edge");

  // Grab the rectangle off its reference point and drag it out past the
  // right edge: the stage scrolls, the grabbed point stays under the
  // pointer.
  const CDoublePoint grab = (k[0] * 3 + k[2]) / 4.0;
  const CDoublePoint offset = grab - k[0];
  const CDoublePoint scroll = Stage().View().GetScroll();
  const wxSize size = m_stage->GetClientSize();
  const CDoublePoint outside(size.x + 20, grab.y);
  MoveTo(grab);
  m_sim.MouseDown();
  Pump(0.05);
  for (int i = 1; i <= 6; ++i) MoveTo(grab + (outside - grab) * (i / 6.0));
  ASSERT_TRUE(PumpUntil([&] { return Stage().View().GetScroll().x > scroll.x + 40; }, 5));
  m_sim.MouseUp();
  Pump(0.2);
  EXPECT_EQ(movie->GetStateList()->GetCount(), undos + 2);
  rect = Stage().GetSelectedObjects().front();
  CDoublePoint m[8];
  ASSERT_TRUE(Stage().GetObjectHandles(rect, m));
  EXPECT_NEAR(m[0].x + offset.x, outside.x, 2.5) << "under the pointer";
  EXPECT_NEAR(m[0].y + offset.y, outside.y, 2.5);
  Shot("81-moved-past-the-edge");

  // Ctrl+Space lends the zoom: a click zooms by half again about the
  // pointer.
  const CDoublePoint at(size.x / 2.0, size.y / 2.0);
  MoveTo(at);
  const double zoom = Stage().View().GetZoom();
  const CDoublePoint doc = Stage().WindowToDoc(at);
  m_sim.KeyDown(WXK_CONTROL);
  m_sim.KeyDown(WXK_SPACE, wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return Stage().IsSpaceHeld(); }, 5));
  m_sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return Stage().View().GetZoom() > zoom * 1.2; }, 5));
  m_sim.KeyUp(WXK_SPACE, wxMOD_CONTROL);
  m_sim.KeyUp(WXK_CONTROL);
  Pump(0.2);
  EXPECT_NEAR(Stage().View().GetZoom(), zoom * 1.5, 1e-9);
  EXPECT_NEAR(Stage().WindowToDoc(at).x, doc.x, 20.5);
  EXPECT_NEAR(Stage().WindowToDoc(at).y, doc.y, 20.5);
  EXPECT_EQ(movie->GetStateList()->GetCount(), undos + 2) << "a zoom is no edit";
  Shot("82-zoomed-with-ctrl-space");

  // Undo takes back the move and the skew.
  Key('z', wxMOD_CONTROL);
  Key('z', wxMOD_CONTROL);
  rect = dynamic_cast<CSymbolObj*>(Timeline()->GetChildren().GetHead());
  ASSERT_NE(rect, nullptr);
  Stage().SetZoom(zoom, at);
  Stage().View().ScrollTo(scroll);
  Stage().SyncViewMatrix();
  CDoublePoint u[8];
  ASSERT_TRUE(Stage().GetObjectHandles(rect, u));
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(u[i].Distance(h[i]), 0, 1) << i;
  Shot("83-skew-and-move-undone");
  movie->SetModifiedFlag(FALSE);
}

// The marks in the rulers follow the pointer over the stage: a line in
// each ruler at its place, the ruler as it was wherever the line left, and
// none while the pointer is over the rulers or outside the stage.
TEST_F(StageScenario, RulerMarkersFollowThePointerOverTheStage) {
  Key('N', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && Stage().GetDocument() == ActiveMovie(); }, 5));
  ASSERT_TRUE(Stage().Guides().showRulers);
  const wxPoint none(-1, -1);
  // Outside the stage: the rulers as they are.
  MoveTo(CDoublePoint(-40, 120));
  ASSERT_TRUE(PumpUntil([&] { return m_stage->GetRulerMarkerPoint() == none; }, 3));
  const wxImage plain = m_stage->RenderToBitmap().ConvertToImage();
  auto isMarker = [](const wxImage& img, int x, int y) {
    return img.GetRed(x, y) == 153 && img.GetGreen(x, y) == 0 && img.GetBlue(x, y) == 0;
  };
  auto sameColumn = [&](const wxImage& img, int x) {
    for (int y = 0; y < CStageController::kRulerSize; ++y)
      if (img.GetRed(x, y) != plain.GetRed(x, y) || img.GetGreen(x, y) != plain.GetGreen(x, y)) return false;
    return true;
  };
  auto sameRow = [&](const wxImage& img, int y) {
    for (int x = 0; x < CStageController::kRulerSize; ++x)
      if (img.GetRed(x, y) != plain.GetRed(x, y) || img.GetGreen(x, y) != plain.GetGreen(x, y)) return false;
    return true;
  };

  MoveTo(CDoublePoint(200, 150));
  ASSERT_TRUE(PumpUntil([&] { return m_stage->GetRulerMarkerPoint() == wxPoint(200, 150); }, 3));
  wxImage now = m_stage->RenderToBitmap().ConvertToImage();
  EXPECT_TRUE(isMarker(now, 200, 3));
  EXPECT_TRUE(isMarker(now, 200, CStageController::kRulerSize - 1));
  EXPECT_TRUE(isMarker(now, 3, 150));
  EXPECT_TRUE(sameColumn(now, 201));
  Shot("50-ruler-markers");

  // Moved on: the old places are the ruler again.
  MoveTo(CDoublePoint(260, 190));
  ASSERT_TRUE(PumpUntil([&] { return m_stage->GetRulerMarkerPoint() == wxPoint(260, 190); }, 3));
  now = m_stage->RenderToBitmap().ConvertToImage();
  EXPECT_TRUE(sameColumn(now, 200));
  EXPECT_TRUE(sameRow(now, 150));
  EXPECT_TRUE(isMarker(now, 260, 3));
  EXPECT_TRUE(isMarker(now, 3, 190));

  // Over a ruler, and outside the stage: no markers.
  MoveTo(CDoublePoint(300, 6));
  ASSERT_TRUE(PumpUntil([&] { return m_stage->GetRulerMarkerPoint() == none; }, 3));
  now = m_stage->RenderToBitmap().ConvertToImage();
  EXPECT_TRUE(sameColumn(now, 260));
  EXPECT_TRUE(sameRow(now, 190));
  MoveTo(CDoublePoint(220, 220));
  ASSERT_TRUE(PumpUntil([&] { return m_stage->GetRulerMarkerPoint() == wxPoint(220, 220); }, 3));
  MoveTo(CDoublePoint(-40, 120));
  ASSERT_TRUE(PumpUntil([&] { return m_stage->GetRulerMarkerPoint() == none; }, 3));
  now = m_stage->RenderToBitmap().ConvertToImage();
  EXPECT_TRUE(sameColumn(now, 220));
  EXPECT_TRUE(sameRow(now, 220));
  ActiveMovie()->SetModifiedFlag(FALSE);
}

// The last movie closed and a new one made (the program may reuse the
// closed movie's document for it): the stage shows the new movie afresh,
// centred at 100 %, not with the closed one's zoom and scroll.
TEST_F(StageScenario, ANewMovieAfterTheLastOneClosedStartsCentred) {
  Key('N', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && Stage().GetDocument() == ActiveMovie(); }, 5));
  Click(Beside());
  Stage().SetZoom(4, CDoublePoint(100, 100));
  Stage().ScrollBy(-40, 30);
  CloseEveryMovieUnasked();
  Pump(0.3);
  Key('N', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && Stage().GetDocument() == ActiveMovie(); }, 5));
  Pump(0.3);
  EXPECT_DOUBLE_EQ(Stage().View().GetZoom(), 1);
  const wxSize client = m_stage->GetClientSize();
  const CDoublePoint middle = (P(0, 0) + P(Stage().View().GetStageWidth(), Stage().View().GetStageHeight())) / 2.0;
  EXPECT_NEAR(middle.x, client.x / 2.0, 2) << "centred across";
  EXPECT_NEAR(middle.y, client.y / 2.0, 2) << "and down";
  Shot("70-new-movie-after-closing");
  ActiveMovie()->SetModifiedFlag(FALSE);
}

// The scroll bars come and go as movies open and close and as the view is
// zoomed; each time the window's client area shrinks or grows by a bar,
// and the stage draws, hits and scrolls in the size it has now (a bar the
// toolkit adds or removes with no size event of its own leaves nothing
// stale: the picture would miss its last column or the handles would sit
// off their objects).
TEST_F(StageScenario, TheStageFollowsItsClientAreaAsTheScrollBarsComeAndGo) {
  auto sameSize = [&](const char* step) {
    Pump(0.3);
    const wxSize client = m_stage->GetClientSize();
    EXPECT_EQ(Stage().View().GetWindowWidth(), client.x) << step;
    EXPECT_EQ(Stage().View().GetWindowHeight(), client.y) << step;
    if (Stage().GetDocument()) {
      Stage().UpdatePicture();
      EXPECT_EQ(Stage().Picture().Width(), client.x) << step;
      EXPECT_EQ(Stage().Picture().Height(), client.y) << step;
    }
  };
  CloseEveryMovieUnasked();
  sameSize("no movie");
  const wxSize bare = m_stage->GetClientSize();
  Key('N', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && Stage().GetDocument() == ActiveMovie(); }, 5));
  sameSize("a new movie");
  const wxSize withBars = m_stage->GetClientSize();
  EXPECT_TRUE(withBars.x < bare.x || withBars.y < bare.y) << "the bars take room";
  Shot("80-new-movie-with-scroll-bars");
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(m_frame->ExecuteCommand(stage_cmd::kZoomIn));
  sameSize("zoomed in");
  ASSERT_TRUE(m_frame->ExecuteCommand(stage_cmd::kFitStageOnce));
  sameSize("fitted");
  // The far corner of the window is the stage's: a point there maps to
  // the document point the view shows there.
  const wxSize client = m_stage->GetClientSize();
  const CDoublePoint corner(client.x - 1, client.y - 1);
  const CDoublePoint doc = Stage().WindowToDoc(corner);
  EXPECT_NEAR(Stage().DocToWindow(doc).x, corner.x, 1e-6);
  Shot("81-fitted");
  ActiveMovie()->SetModifiedFlag(FALSE);
  CloseEveryMovieUnasked();
  sameSize("the last movie closed");
  EXPECT_EQ(m_stage->GetClientSize(), bare) << "the bars are gone";
  Shot("82-no-movie-no-scroll-bars");
}

// The select tool's modes from the palette and their keys: the movie's
// edit permissions follow the tool of the stage that shows it. The
// perspective mode offers no turn outside a corner; the transform mode
// turns; the subselection (reshape) mode may use the handles.
TEST_F(StageScenario, TheSelectToolsModesFromThePaletteSetWhatTheMovieAllows) {
  CDorvoDoc* movie = nullptr;
  CSymbolObj* rect = nullptr;
  ASSERT_NO_FATAL_FAILURE(NewMovieWithSelectedRectangle(movie, rect));
  CDocObj* root = movie->GetDocObj();
  CDoublePoint h[8];
  ASSERT_TRUE(Stage().GetObjectHandles(rect, h));

  wxWindow* perspective = wxWindow::FindWindowById(WxIdFromCommand(stage_cmd::kPerspectiveTool), m_frame);
  ASSERT_NE(perspective, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return perspective->IsEnabled(); }, 3));
  const wxPoint button = perspective->GetScreenRect().GetPosition() + perspective->GetSize() / 2;
  m_sim.MouseMove(button.x, button.y);
  Pump(0.05);
  m_sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return Stage().GetSelectMode() == ESelectMode::kPerspective; }, 3));
  EXPECT_EQ(root->GetSelectToolMode(), CDocObj::kSelectPerspective);
  EXPECT_TRUE(root->IsSelectionConstrained());
  EXPECT_FALSE(root->CanUseSelectToolHandles());
  auto* toggle = dynamic_cast<wxToggleButton*>(perspective);
  EXPECT_TRUE(PumpUntil([&] { return toggle && toggle->GetValue(); }, 3)) << "the pressed button is the mode's";
  Shot("60-perspective-mode");
  const size_t undos = movie->GetStateList()->GetCount();
  Drag(h[2] + CDoublePoint(7, 7), h[2] + CDoublePoint(-60, 60));
  EXPECT_EQ(movie->GetStateList()->GetCount(), undos) << "no turn in the perspective mode";
  // A corner of the rectangle's frame dragged inwards distorts it: one
  // entry (its frame keeps its bounds, the handles below stay).
  Click(P(180, 150));
  CDoublePoint corners[4];
  ASSERT_TRUE(CSelectTool::GetPerspectiveCorners(Stage(), rect, corners));
  Drag(corners[1], corners[1] + CDoublePoint(-30, 30));
  EXPECT_EQ(movie->GetStateList()->GetCount(), undos + 1) << "the corner's one entry";
  Shot("60-perspective-corner-dragged");
  // The perspective stays the shape's matrix over its points as they were:
  // the stage draws the dragged frame (the cut-off corner shows the stage,
  // the middle the fill), and a second corner replaces it.
  CShapeCore* core = dynamic_cast<CGraphicObj*>(rect)->GetOwnCore();
  EXPECT_TRUE(core->HasPendingMatrix());
  CDoublePoint now[4];
  ASSERT_TRUE(CSelectTool::GetPerspectiveCorners(Stage(), rect, now));
  EXPECT_NEAR(now[1].Distance(corners[1] + CDoublePoint(-30, 30)), 0, 1);
  auto shown = [&](const CDoublePoint& p) {
    Stage().UpdatePicture();
    const CStagePicture& pic = Stage().Picture();
    return pic.Pixels()[size_t(p.y) * size_t(pic.Width()) + size_t(p.x)] & 0xFFFFFF;
  };
  const CDoublePoint middle = (corners[0] + corners[2]) / 2.0;
  const uint32_t fill = shown(middle);
  EXPECT_NE(shown(corners[1] + CDoublePoint(-4, 4)), fill) << "the corner is cut off";
  Drag(now[3], now[3] + CDoublePoint(15, -15));
  EXPECT_EQ(movie->GetStateList()->GetCount(), undos + 2);
  EXPECT_TRUE(core->HasPendingMatrix());
  ASSERT_TRUE(CSelectTool::GetPerspectiveCorners(Stage(), rect, now));
  EXPECT_NEAR(now[1].Distance(corners[1] + CDoublePoint(-30, 30)), 0, 1) << "the first corner stays";
  EXPECT_NEAR(now[3].Distance(corners[3] + CDoublePoint(15, -15)), 0, 1);
  EXPECT_NE(shown(corners[3] + CDoublePoint(4, -4)), fill);
  EXPECT_EQ(shown(middle), fill);
  Shot("60-perspective-second-corner-dragged");
  // Ctrl held lends the plain mode (its handles) until it is released.
  m_sim.KeyDown(WXK_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return Stage().IsTemporaryPlainSelect(); }, 3));
  EXPECT_FALSE(root->IsSelectionConstrained());
  Shot("60-perspective-mode-ctrl-held");
  m_sim.KeyUp(WXK_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return !Stage().IsTemporaryPlainSelect(); }, 3));
  EXPECT_TRUE(root->IsSelectionConstrained());

  Click(P(180, 150));
  Key('q');
  ASSERT_EQ(Stage().GetSelectMode(), ESelectMode::kTransform);
  EXPECT_EQ(root->GetSelectToolMode(), CDocObj::kSelectTransform);
  EXPECT_FALSE(root->IsSelectionConstrained());
  EXPECT_FALSE(root->IsSelectionMovable()) << "the transform mode scales, it does not resize";
  Drag(h[2] + CDoublePoint(7, 7), h[2] + CDoublePoint(-60, 60));
  EXPECT_EQ(movie->GetStateList()->GetCount(), undos + 3);
  Shot("61-transform-mode-turned");

  Key('a');
  ASSERT_EQ(Stage().GetSelectMode(), ESelectMode::kReshape);
  EXPECT_TRUE(root->CanUseSelectToolHandles());
  EXPECT_TRUE(root->IsSelectionMovable());
  Shot("62-subselection-mode");
  Key('v');
  EXPECT_EQ(Stage().GetSelectMode(), ESelectMode::kPlain);
  EXPECT_EQ(root->GetSelectToolMode(), CDocObj::kSelectPlain);
  movie->SetModifiedFlag(FALSE);
}

// What a Delete or an Undo takes out of the movie is freed after the
// refresh that follows it; the stage, its select tool and the script panel
// go on with the objects the movie holds then (delete, undo, redo, undo,
// then a click, a drag and the script panel on a restored rectangle).
// Insert > Button puts a button whose states are empty on the stage: the
// stage shows the picture of an empty button for it (its blue face),
// where nothing showed before.
TEST_F(StageScenario, AnInsertedEmptyButtonShowsThePictureOfAnEmptyButton) {
  Key('N', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && Stage().GetDocument() == ActiveMovie(); }, 5));
  CDorvoDoc* movie = ActiveMovie();
  // The face of the picture: (60, 120, 230).
  auto facePixels = [&] {
    const wxImage img = m_stage->RenderToBitmap().ConvertToImage();
    int n = 0;
    for (int y = 0; y < img.GetHeight(); ++y)
      for (int x = 0; x < img.GetWidth(); ++x)
        n += std::abs(img.GetRed(x, y) - 60) < 12 && std::abs(img.GetGreen(x, y) - 120) < 12 &&
             std::abs(img.GetBlue(x, y) - 230) < 12;
    return n;
  };
  EXPECT_EQ(facePixels(), 0);
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kInsertButton));
  ASSERT_TRUE(PumpUntil([&] { return Children() == 1; }, 5));
  // At any zoom the stage picks, the face covers some dozens of pixels.
  EXPECT_TRUE(PumpUntil([&] { return facePixels() >= 40; }, 5)) << facePixels();
  Shot("60-empty-button");
  movie->SetModifiedFlag(FALSE);
}

TEST_F(StageScenario, DeletedAndUndoneObjectsAreFreedAndTheStageKeepsWorking) {
  Key('N', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return ActiveMovie() && Stage().GetDocument() == ActiveMovie(); }, 5));
  CDorvoDoc* movie = ActiveMovie();
  Click(P(540, 400));
  Key('r');
  Drag(P(40, 40), P(140, 110));
  Key('r');
  Drag(P(200, 40), P(300, 120));
  ASSERT_EQ(Children(), 2);
  Key('v');
  const auto freed = [] { return CDorvoObj::GetPendingDeletionCount() == 0; };
  ASSERT_TRUE(PumpUntil(freed, 3));
  const size_t live = CDorvoObj::GetLiveObjectCount();

  Click(P(90, 75));
  ASSERT_EQ(Stage().GetSelectedObjects().size(), 1u);
  Key(WXK_DELETE);
  ASSERT_EQ(Children(), 1);
  EXPECT_TRUE(PumpUntil(freed, 3)) << "the deleted rectangle is freed after the refresh";
  EXPECT_LT(CDorvoObj::GetLiveObjectCount(), live);
  Shot("freed-01-deleted");

  Key('Z', wxMOD_CONTROL);
  ASSERT_EQ(Children(), 2);
  EXPECT_TRUE(PumpUntil(freed, 3)) << "what the undo replaced is freed";
  EXPECT_EQ(CDorvoObj::GetLiveObjectCount(), live) << "as many objects as before the delete";
  Key('Y', wxMOD_CONTROL);
  EXPECT_EQ(Children(), 1);
  EXPECT_TRUE(PumpUntil(freed, 3));
  Key('Z', wxMOD_CONTROL);
  ASSERT_EQ(Children(), 2);
  EXPECT_TRUE(PumpUntil(freed, 3));
  EXPECT_EQ(CDorvoObj::GetLiveObjectCount(), live);

  // The restored rectangles take clicks and drags like the drawn ones.
  Click(P(250, 80));
  std::vector<CSymbolObj*> selected = Stage().GetSelectedObjects();
  ASSERT_EQ(selected.size(), 1u);
  const CRect before = Stage().GetObjectWindowRect(selected.front());
  Click(Beside());
  Drag(P(250, 80), P(270, 100));
  selected = Stage().GetSelectedObjects();
  ASSERT_EQ(selected.size(), 1u);
  const CRect after = Stage().GetObjectWindowRect(selected.front());
  EXPECT_NEAR(after.left - before.left, 20, 2);
  EXPECT_NEAR(after.top - before.top, 20, 2);
  EXPECT_TRUE(PumpUntil(freed, 3));
  CScriptPanelBar* bar = m_frame->GetScriptPanelBar();
  CScriptPanel* script = bar ? bar->GetScriptPanel() : nullptr;
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(script->GetObject(), selected.front()) << "the script panel shows the moved rectangle";
  Shot("freed-02-undone-and-moved");
  movie->SetModifiedFlag(FALSE);
}

}  // namespace
}  // namespace app_test
