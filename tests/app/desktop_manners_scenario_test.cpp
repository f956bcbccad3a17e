// What a user expects of any desktop program, met in the real frame: the
// zoom box reads the stage's zoom, the main window fits the screen and
// comes back where it was left, toolbar buttons show pictures, tips stay
// with their controls. Screenshots in the artifacts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <wx/anybutton.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/mstream.h>

#include <wx/settings.h>
#include <wx/toolbar.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "app_env.h"
#include "program_session.h"
#include "controls/color_menu.h"
#include "document/doc_update_scope.h"
#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "keyboard_input.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"
#include "properties/shape/shape_page.h"
#include "platform/resources.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/frame_toolbars.h"
#include "shell/recent_file_list.h"
#include "shell/framework/dock_layout.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/dock_panel.h"
#include "shell/framework/dock_windows.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/flat.h"
#include "shell/framework/property_sheet.h"
#include "shell/framework/visual_manager.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/workspace.h"
#include "stage/stage_commands.h"
#include "stage/stage_controller.h"
#include "stage/stage_palette.h"
#include "stage/stage_window.h"
#include "support/artifacts.h"
#include "support/find_panel.h"
#include "support/sent_input.h"
#include "support/toolkit_settings.h"
#include "support/x_titles.h"

namespace app_test {
namespace {

using test_support::ToolkitFunction;

class DesktopManners : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    m_frame = FrameWithNoMovies();
  }
  void TearDown() override {
    if (CDorvoDoc* movie = ActiveMovie()) movie->SetModifiedFlag(FALSE);
  }
  CDorvoFrame* m_frame = nullptr;
  test_support::SentInput m_sim;
};

// The windows behind the panels of the docking layer: the dock site, its
// sides and every panel group, docked or floating.
std::vector<wxWindow*> DockingBackgrounds(CustomDockManager* dock) {
  std::vector<wxWindow*> out;
  if (wxWindow* site = dock->GetDockSite()) out.push_back(site);
  for (int s = 0; s < kDockSideCount; ++s)
    if (DockSideWnd* side = dock->GetSideWnd(DockSide(s))) {
      out.push_back(side);
      for (XTabControlBar* g : side->Groups()) out.push_back(g);
    }
  for (XMultiMiniFrame* f : dock->GetFloatFrames())
    for (XTabControlBar* g : f->GetGroups()) out.push_back(g);
  return out;
}

// A change of the desktop's colours (its theme switched) reaches the
// docking layer's look: captions, tabs and dividers take the new face
// colour, and so do the backgrounds of the dock site, its sides and the
// panel groups; the old one again when the theme goes back.
TEST_F(DesktopManners, TheDockingLookFollowsAChangeOfTheDesktopsColours) {
  const auto set = ToolkitFunction<void (*)(void*, const char*, ...)>("g_object_set");
  const auto get = ToolkitFunction<void (*)(void*, const char*, ...)>("g_object_get");
  const auto release = ToolkitFunction<void (*)(void*)>("g_free");
  ASSERT_TRUE(set && get && release);
  void* settings = test_support::ToolkitSettings();
  ASSERT_NE(settings, nullptr);
  char* was = nullptr;
  get(settings, "gtk-theme-name", &was, nullptr);
  const std::string theme = was ? was : "Adwaita";
  release(was);
  const wxColour before = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  ASSERT_EQ(TessalVisualManager::Get().Face(), before);
  // A theme the toolkit carries in itself, with other colours.
  set(settings, "gtk-theme-name", "HighContrastInverse", nullptr);
  const bool changed = PumpUntil([&] { return wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE) != before; }, 5);
  EXPECT_TRUE(changed) << "the theme changed the desktop's colours";
  EXPECT_TRUE(PumpUntil([&] { return TessalVisualManager::Get().Face() == wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE); }, 5))
      << TessalVisualManager::Get().Face().GetAsString().ToStdString();
  CustomDockManager* dock = m_frame->GetDockManager();
  ASSERT_NE(dock, nullptr);
  auto allIn = [&](const wxColour& face) {
    const std::vector<wxWindow*> windows = DockingBackgrounds(dock);
    return windows.size() > 3 &&
           std::all_of(windows.begin(), windows.end(), [&](wxWindow* w) { return w->GetBackgroundColour() == face; });
  };
  EXPECT_TRUE(PumpUntil([&] { return allIn(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)); }, 5))
      << "the groups and sides take the new face colour";
  Screenshot(m_frame, "desktop-colours-changed");
  set(settings, "gtk-theme-name", theme.c_str(), nullptr);
  EXPECT_TRUE(PumpUntil([&] { return TessalVisualManager::Get().Face() == before; }, 5));
  EXPECT_TRUE(PumpUntil([&] { return allIn(before); }, 5)) << "and the old one again";
}

// A movie clip opened on its own keeps a zoom of its own; closing it brings
// the scenes' view back, and the zoom box follows both.
TEST_F(DesktopManners, TheZoomBoxReadsTheStagesZoom) {
  ASSERT_TRUE(OpenNewMovie());
  CStageWindow* stage = m_frame->GetStage();
  ASSERT_NE(stage, nullptr);
  const CStageView& view = stage->Controller().View();
  wxTextCtrl* box = m_frame->GetPalette()->ZoomBox();
  ASSERT_NE(box, nullptr);
  auto reads = [&](const char* when) {
    const wxString want = wxString::Format("%ld%%", std::lround(view.GetZoom() * 100));
    EXPECT_TRUE(PumpUntil([&] { return box->GetValue() == want; }, 3))
        << when << ": the zoom box reads " << box->GetValue() << " with the stage at " << want;
  };
  reads("a new movie");
  CSymbolObj* scene = stage->Controller().GetTimeline();
  ASSERT_NE(scene, nullptr);
  CSymbolObj* square = scene->AddRectangleShape(CRect(2000, 2000, 4000, 4000));
  ASSERT_NE(square, nullptr);
  scene->SelectChild(square);
  stage->OnDocumentChanged();
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kGroupAsMovieClip));
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kEditInLayout));
  ASSERT_TRUE(PumpUntil([&] { return stage->Controller().GetClipAlone() != nullptr; }, 3));
  const double scenes = view.GetZoom();
  // The clip zoomed in from the keyboard.
  PointAtMiddle(m_sim, stage);
  m_sim.MouseClick();
  Pump(0.2);
  m_sim.CharNow('=', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return view.GetZoom() > scenes * 1.2; }, 3));
  reads("the clip zoomed in");
  Screenshot(m_frame, "clip-zoomed");
  ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kCloseMovieClip));
  ASSERT_TRUE(PumpUntil([&] { return stage->Controller().GetClipAlone() == nullptr; }, 3));
  EXPECT_DOUBLE_EQ(view.GetZoom(), scenes) << "the scenes' view came back";
  reads("the clip closed");
  Screenshot(m_frame, "clip-closed");
}

// Without a stored layout (a first start) the window opens whole on the
// screen, wherever the desktop would have put it; a later start puts it
// where it was left, brought onto the screen when it no longer fits there.
TEST_F(DesktopManners, TheMainWindowOpensOnTheScreenAndComesBackWhereItWasLeft) {
  const wxRect work = wxDisplay(0u).GetClientArea();
  auto describe = [](const wxRect& r) {
    return std::to_string(r.width) + " x " + std::to_string(r.height) + " at (" + std::to_string(r.x) + ", " +
           std::to_string(r.y) + ")";
  };
  CXWorkspace& workspace = m_frame->GetWorkspace();
  // The desktop placed the new window with its bottom right off the screen.
  m_frame->SetSize(work.GetRight() - 400, work.GetBottom() - 300, 1024, 720);
  Pump(0.2);
  workspace.ResetState();
  m_frame->RestoreLayout();
  EXPECT_TRUE(PumpUntil([&] { return work.Contains(m_frame->GetScreenRect()); }, 3))
      << "a first window at " << describe(m_frame->GetScreenRect()) << " on a screen of " << describe(work);
  Screenshot(m_frame, "first-start");

  // The user moves and sizes it; the next start shows it there.
  const wxRect left(60, 40, 900, 640);
  m_frame->SetSize(left);
  ASSERT_TRUE(PumpUntil([&] { return m_frame->GetScreenRect() == left; }, 3)) << describe(m_frame->GetScreenRect());
  ASSERT_TRUE(workspace.SaveOnClose());
  m_frame->SetSize(200, 200, 700, 500);
  Pump(0.2);
  m_frame->RestoreLayout();
  EXPECT_TRUE(PumpUntil([&] { return m_frame->GetScreenRect() == left; }, 3))
      << "restored at " << describe(m_frame->GetScreenRect());

  // Left where a larger screen had room: brought whole onto this one.
  ProfileStore* store = workspace.Store();
  ASSERT_NE(store, nullptr);
  const CString frameKey = CString(CXWorkspace::kSection) + u"\\MainFrame";
  const DWORD l = DWORD(work.GetRight() - 200), t = DWORD(work.GetBottom() - 100);
  ASSERT_TRUE(store->SetDword(frameKey, CString(u"L"), l));
  ASSERT_TRUE(store->SetDword(frameKey, CString(u"T"), t));
  ASSERT_TRUE(store->SetDword(frameKey, CString(u"R"), l + 2000));
  ASSERT_TRUE(store->SetDword(frameKey, CString(u"B"), t + 1500));
  m_frame->RestoreLayout();
  EXPECT_TRUE(PumpUntil([&] { return work.Contains(m_frame->GetScreenRect()); }, 3))
      << "restored at " << describe(m_frame->GetScreenRect()) << " on a screen of " << describe(work);
  Screenshot(m_frame, "restored-on-screen");
}

// The buttons of every toolbar show pictures of what they do: drawings on a
// clear ground, no two alike on a bar, not tiles of letters. The bars a new
// user sees (Insert and Control) are shown.
TEST_F(DesktopManners, ToolbarButtonsShowPicturesOfWhatTheyDo) {
  ASSERT_TRUE(OpenNewMovie());
  CFrameToolbars* bars = m_frame->GetFrameToolbars();
  ASSERT_NE(bars, nullptr);
  std::vector<wxImage> all;
  for (int index = 0; index < bars->Count(); ++index) {
    const bool shown = index == CFrameToolbars::kInsert || index == CFrameToolbars::kControl;
    if (shown) bars->Show(index, true);
    wxToolBar* bar = bars->GetBar(index);
    ASSERT_NE(bar, nullptr);
    if (shown) {
      ASSERT_TRUE(PumpUntil([&] { return bar->IsShownOnScreen(); }, 3));
    }
    std::vector<std::pair<wxString, wxImage>> seen;
    for (size_t i = 0; i < bar->GetToolsCount(); ++i) {
      const wxToolBarToolBase* tool = bar->GetToolByPos(int(i));
      if (!tool || tool->IsSeparator()) continue;
      const wxImage picture = tool->GetNormalBitmap().ConvertToImage();
      ASSERT_TRUE(picture.IsOk()) << tool->GetShortHelp();
      const int w = picture.GetWidth(), h = picture.GetHeight();
      EXPECT_TRUE(picture.IsTransparent(0, 0) && picture.IsTransparent(w - 1, h - 1))
          << tool->GetShortHelp() << " shows a tile, not a picture";
      auto same = [&](const wxImage& image) {
        if (image.GetWidth() != w || image.GetHeight() != h) return false;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            if (image.IsTransparent(x, y) != picture.IsTransparent(x, y) ||
                (!picture.IsTransparent(x, y) && (image.GetRed(x, y) != picture.GetRed(x, y) ||
                                                  image.GetGreen(x, y) != picture.GetGreen(x, y) ||
                                                  image.GetBlue(x, y) != picture.GetBlue(x, y))))
              return false;
        return true;
      };
      for (const auto& [other, image] : seen)
        EXPECT_FALSE(same(image)) << tool->GetShortHelp() << " looks like " << other;
      seen.emplace_back(tool->GetShortHelp(), picture);
      all.push_back(picture);
    }
    EXPECT_GT(seen.size(), 3u) << bar->GetName();
  }
  Pump(0.3);
  Screenshot(m_frame, "toolbars");
  // Every picture enlarged on one sheet, for a person to look at.
  if (!std::getenv("KOVRIN_TEST_ARTIFACTS")) return;
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  const int cell = 40, columns = 16;
  wxImage sheet(columns * cell, int((all.size() + columns - 1) / columns) * cell);
  sheet.SetRGB(wxRect(0, 0, sheet.GetWidth(), sheet.GetHeight()), 240, 240, 240);
  for (size_t i = 0; i < all.size(); ++i) {
    wxImage big = all[i].Scale(32, 32, wxIMAGE_QUALITY_NEAREST);
    if (!big.HasAlpha()) big.InitAlpha();
    const int x0 = int(i % columns) * cell + 4, y0 = int(i / columns) * cell + 4;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const int a = big.GetAlpha(x, y);
        auto mix = [&](int c) { return (c * a + 240 * (255 - a)) / 255; };
        sheet.SetRGB(x0 + x, y0 + y, mix(big.GetRed(x, y)), mix(big.GetGreen(x, y)), mix(big.GetBlue(x, y)));
      }
  }
  wxMemoryOutputStream png;
  ASSERT_TRUE(sheet.SaveFile(png, wxBITMAP_TYPE_PNG));
  std::vector<unsigned char> bytes(png.GetSize());
  png.CopyTo(bytes.data(), bytes.size());
  kovrin::test::WriteArtifact("-all-pictures.png", bytes);
}

// Over the timeline and its scroll bar the pointer shows no tip of a dialog's
// tab strip or Apply button: those tips belong to those controls alone.
TEST_F(DesktopManners, TipsOfDialogButtonsStayOnDialogButtons) {
  ASSERT_TRUE(OpenNewMovie());
  Pump(0.3);
  const wxString tabsTip = ToWx(LoadString(7917).Trim()), applyTip = ToWx(LoadString(7901).Trim());
  ASSERT_FALSE(tabsTip.empty());
  ASSERT_FALSE(applyTip.empty());
  size_t checked = 0;
  std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
    if (w->IsShownOnScreen()) {
      const wxString tip = w->GetToolTipText();
      if (tip == tabsTip) {
        EXPECT_NE(dynamic_cast<CXPropertySheetTabControl*>(w), nullptr)
            << w->GetClassInfo()->GetClassName() << " (id " << w->GetId() << ") shows the tab strip's tip";
      } else if (tip == applyTip) {
        EXPECT_TRUE(dynamic_cast<wxAnyButton*>(w) || dynamic_cast<CXFlatButton*>(w))
            << w->GetClassInfo()->GetClassName() << " (id " << w->GetId() << ") shows Apply's tip";
      }
      ++checked;
    }
    for (wxWindow* child : w->GetChildren()) walk(child);
  };
  // The pointer rests on the timeline first, as the user's did.
  if (wxWindow* timeline = m_frame->FindWindow(12320)) PointAtMiddle(m_sim, timeline);
  walk(m_frame);
  EXPECT_GT(checked, 10u);
}

// A tool's tip shows while the pointer rests on the tool and goes once the
// pointer is elsewhere: moved to the stage, after a click that chose the
// tool, and after a drag on the stage with it.
TEST_F(DesktopManners, AToolsTipGoesWhenThePointerLeavesTheTool) {
  ASSERT_TRUE(OpenNewMovie());
  wxWindow* tool = m_frame->GetPalette()->FindWindow(WxIdFromCommand(stage_cmd::kTransformTool));
  ASSERT_NE(tool, nullptr);
  ASSERT_TRUE(tool->GetToolTipText().StartsWith("Transform Tool (Q)")) << tool->GetToolTipText();
  CStageWindow* stage = m_frame->GetStage();
  ASSERT_TRUE(PumpUntil([&] { return tool->IsShownOnScreen() && stage->IsShownOnScreen(); }, 5));
  const struct {
    const char* what;
    bool click, drag, menu, off;
  } cases[] = {{"moved away", false, false, false, false},
               {"clicked, then moved away", true, false, false, false},
               {"clicked, then a drag on the stage", true, true, false, false},
               {"a menu opened from the keyboard", false, false, true, false},
               {"moved off the window", false, false, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // From a place without a tip.
    PointAtMiddle(m_sim, stage);
    ASSERT_TRUE(PumpUntil([&] { return test_support::CountMappedPopups() == 0; }, 10)) << "no tip at the start";
    PointAtMiddle(m_sim, tool);
    ASSERT_TRUE(PumpUntil([&] { return test_support::CountMappedPopups() > 0; }, 10)) << "the tool's tip shows";
    ScreenShot("tip-on-the-tool");
    if (c.click) {
      m_sim.MouseClick();
      Pump(0.3);
    }
    if (c.menu) {
      m_sim.CharNow('f', wxMOD_ALT);
      Pump(0.5);
      m_sim.CharNow(WXK_ESCAPE);
      Pump(0.3);
    }
    if (c.off) {
      m_sim.MouseMove(wxPoint(3, wxDisplay(0u).GetGeometry().GetBottom() - 3));
      Pump(0.3);
      ScreenShot("pointer-off-the-window");
    }
    const wxRect r = stage->GetScreenRect();
    const wxPoint middle(r.x + r.width / 2, r.y + r.height / 2);
    m_sim.MouseMove(middle);
    if (c.drag) {
      Pump(0.2);
      m_sim.MouseDown();
      for (int i = 1; i <= 5; ++i) {
        m_sim.MouseMove(middle + wxPoint(10 * i, 8 * i));
        Pump(0.05);
      }
      m_sim.MouseUp();
    }
    EXPECT_TRUE(PumpUntil([&] { return test_support::CountMappedPopups() == 0; }, 5))
        << "the tip stays with the pointer on the stage";
    ScreenShot("pointer-on-the-stage");
  }
}

// The panels' tabs at the default arrangement: each tab reads its panel's
// whole name, or, where the row is too short for the names, shows the
// panel's picture with the whole name as its tip; one row, as tall as a
// panel's caption.
TEST_F(DesktopManners, PanelTabsShowWholeNames) {
  ASSERT_TRUE(OpenNewMovie());
  Pump(0.3);
  std::vector<XTabWnd*> strips;
  std::function<void(wxWindow*)> find = [&](wxWindow* w) {
    if (auto* strip = dynamic_cast<XTabWnd*>(w); strip && strip->IsShownOnScreen()) strips.push_back(strip);
    for (wxWindow* child : w->GetChildren()) find(child);
  };
  find(m_frame);
  ASSERT_FALSE(strips.empty()) << "no tabbed panels";
  size_t tabs = 0, pictured = 0;
  for (XTabWnd* strip : strips) {
    auto* group = dynamic_cast<XTabControlBar*>(strip->GetParent());
    ASSERT_NE(group, nullptr);
    const std::vector<CString>& keys = group->GetPanelKeys();
    if (keys.size() < 2) continue;
    EXPECT_EQ(strip->GetClientSize().y, XTabWnd::CaptionHeight()) << "one row of tabs";
    const std::vector<XTabWnd::TabFace> faces = strip->GetTabFaces();
    ASSERT_EQ(faces.size(), keys.size());
    wxClientDC dc(strip);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    for (size_t i = 0; i < keys.size(); ++i) {
      XDockingDialogBar* panel = group->GetManager()->FindPanel(keys[i]);
      ASSERT_NE(panel, nullptr);
      const wxString title = panel->GetPanelTitle();
      const XTabWnd::TabFace& face = faces[i];
      SCOPED_TRACE(title.ToStdString());
      EXPECT_LE(face.rect.right, strip->GetButtons().back().rect.left) << "the tab runs under the buttons";
      if (!face.text.empty()) {
        EXPECT_EQ(face.text, title) << "the tab reads a part of the name";
        EXPECT_GE(face.rect.Width(), dc.GetTextExtent(title).x + 8) << "the tab is too narrow for its name";
      } else {
        EXPECT_TRUE(face.picture.IsOk()) << "a tab without its name shows a picture";
        // The tip over the tab names its panel whole.
        const CRect& t = face.rect;
        m_sim.MouseMove(strip->ClientToScreen(wxPoint((t.left + t.right) / 2, (t.top + t.bottom) / 2)));
        EXPECT_TRUE(PumpUntil([&] { return strip->GetCaptionTip().GetText() == title; }, 3))
            << "the tip over the tab reads " << strip->GetCaptionTip().GetText();
        ++pictured;
      }
      ++tabs;
    }
  }
  EXPECT_GT(tabs, 0u);
  // The whole screen, with the tip of the last tab that shows a picture.
  ScreenShot("default-layout-tabs");
}

// Waits, inside whatever loop the program runs (a popup's own), for the
// program's top-level window of type T to show, then runs `act` on it.
template <class T>
class WhenShown : public wxTimer {
 public:
  explicit WhenShown(std::function<void(T&)> act) : m_act(std::move(act)) { Start(50); }
  void Notify() override {
    if (m_done) return;
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* t = dynamic_cast<T*>(w); t && t->IsShown()) {
        m_done = true;
        Stop();
        m_act(*t);
        return;
      }
    // None came: a modal window that is not the one waited for would hold
    // the test for ever, and is closed.
    if (++m_ticks > 300) {
      Stop();
      for (wxWindow* w : wxTopLevelWindows) {
        ADD_FAILURE() << "shown instead: " << w->GetClassInfo()->GetClassName() << " " << w->IsShown();
        if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal()) d->EndModal(wxID_CANCEL);
      }
    }
  }
  bool Done() const { return m_done; }

 private:
  std::function<void(T&)> m_act;
  bool m_done = false;
  int m_ticks = 0;
};

// The frame is painted again where a file dialog was: once File > Open's
// dialog has closed, no black is left where the dialog stood.
TEST_F(DesktopManners, TheFrameIsRepaintedAfterAFileDialogCloses) {
  ASSERT_TRUE(OpenNewMovie());
  ASSERT_TRUE(PumpUntil([&] { return m_frame->IsShownOnScreen(); }, 5));
  Pump(0.5);
  auto grab = [](std::vector<unsigned char>& rgb, int& width) {
    int height = 0;
    return test_support::GrabScreen(rgb, width, height);
  };
  std::vector<unsigned char> before, after;
  int width = 0;
  ASSERT_TRUE(grab(before, width));
  ScreenShot("before-the-dialog");
  wxRect under;
  // The program's own file dialog (with its preview) or the toolkit's.
  WhenShown<wxDialog> watch([&](wxDialog& dlg) {
    under = dlg.GetScreenRect();
    ScreenShot("the-dialog");
    // Closed as the user closes it: Escape.
    const wxRect r = dlg.GetScreenRect();
    m_sim.MouseMove(r.x + r.width / 2, r.y + 12);
    m_sim.CharNow(WXK_ESCAPE);
  });
  PointAtMiddle(m_sim, m_frame->GetStage());
  m_sim.MouseClick();
  Pump(0.3);
  m_sim.CharNow('O', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return watch.Done(); }, 20)) << "File > Open shows its dialog";
  ASSERT_TRUE(PumpUntil(
      [] {
        for (wxWindow* w : wxTopLevelWindows)
          if (dynamic_cast<wxDialog*>(w) && w->IsShown()) return false;
        return true;
      },
      10))
      << "Escape closes the dialog";
  under.Intersect(m_frame->GetScreenRect());
  ASSERT_FALSE(under.IsEmpty()) << "the dialog stood over the frame";
  // Black where the frame showed something else before.
  auto blackLeft = [&] {
    if (!grab(after, width) || after.size() != before.size()) return -1;
    int black = 0;
    for (int y = under.y; y < under.GetBottom(); ++y)
      for (int x = under.x; x < under.GetRight(); ++x) {
        const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
        const bool nowBlack = after[i] == 0 && after[i + 1] == 0 && after[i + 2] == 0;
        const bool wasBlack = before[i] == 0 && before[i + 1] == 0 && before[i + 2] == 0;
        black += nowBlack && !wasBlack;
      }
    return black;
  };
  const bool repainted = PumpUntil([&] { return blackLeft() == 0; }, 5);
  ScreenShot("after-the-dialog");
  EXPECT_TRUE(repainted) << blackLeft() << " pixels left black where the dialog stood";
}

// The colour popup of a swatch at the screen's bottom right corner opens
// whole on the screen, above and left of the swatch, as it does anywhere.
TEST_F(DesktopManners, TheColourPopupStaysOnTheScreen) {
  ASSERT_TRUE(OpenNewMovie());
  CDorvoDoc* movie = ActiveMovie();
  CSymbolObj* scene = m_frame->GetStage()->Controller().GetTimeline();
  ASSERT_NE(scene, nullptr);
  CSymbolObj* square = nullptr;
  {
    DocUpdateScope scope(movie);
    square = scene->AddRectangleShape(CRect(2000, 2000, 4000, 4000));
    ASSERT_NE(square, nullptr);
    scene->SelectChild(square);
  }
  auto* object = test_support::FindPanel<CObjectPage>();
  ASSERT_NE(object, nullptr);
  m_frame->GetDockManager()->Edit([&](DockLayout& l) { l.Activate(object->GetPanelKey()); });
  m_frame->GetDockManager()->Realize();
  wxWindow* swatch = nullptr;
  ASSERT_TRUE(PumpUntil(
      [&] {
        swatch = object->FindWindow(CObjectPage::kFillColor);
        return swatch && swatch->IsShownOnScreen();
      },
      5))
      << "the Object page shows the fill colour swatch";
  const wxRect screen = wxDisplay(0u).GetGeometry();
  const wxRect before = m_frame->GetScreenRect();
  // The frame moved so that the swatch sits in the screen's corner.
  const wxRect at = swatch->GetScreenRect();
  m_frame->Move(m_frame->GetPosition() + wxPoint(screen.GetRight() - 4 - at.GetRight(), screen.GetBottom() - 4 - at.GetBottom()));
  ASSERT_TRUE(PumpUntil(
      [&] {
        const wxRect r = swatch->GetScreenRect();
        return r.GetRight() > screen.GetRight() - 12 && r.GetBottom() > screen.GetBottom() - 12;
      },
      5))
      << "the swatch in the corner";
  Pump(0.3);
  const wxRect corner = swatch->GetScreenRect();
  wxRect popup;
  WhenShown<CColorMenuDlg> watch([&](CColorMenuDlg& dlg) {
    popup = dlg.GetScreenRect();
    ScreenShot("colour-popup-in-the-corner");
    dlg.Close(IDCANCEL);
  });
  m_sim.MouseMove(corner.x + corner.width / 2, corner.y + corner.height / 2);
  Pump(0.1);
  m_sim.MouseDown();
  EXPECT_TRUE(PumpUntil([&] { return watch.Done(); }, 10)) << "the swatch opens its popup";
  m_sim.MouseUp();
  Pump(0.2);
  m_frame->SetSize(before);
  Pump(0.2);
  ASSERT_FALSE(popup.IsEmpty());
  EXPECT_TRUE(screen.Contains(popup)) << "the popup at (" << popup.x << ", " << popup.y << ") " << popup.width << " x "
                                      << popup.height << " on a screen of " << screen.width << " x " << screen.height;
  EXPECT_LE(popup.GetBottom(), corner.GetTop()) << "above the swatch, leaving it in view";
}

}  // namespace
}  // namespace app_test

namespace app_test {
namespace {

// The menu bar's menu `title` as the toolkit shows it: whether it is on
// the screen, and its height against the height its items ask for (a menu
// given less shows scroll arrows and hides items).
struct ShownMenu {
  bool shown = false;
  int height = 0, wanted = 0;
};
ShownMenu MenuAsShown(CDorvoFrame* frame, const char* title) {
  const auto mapped = ToolkitFunction<int (*)(void*)>("gtk_widget_get_mapped");
  const auto allocated = ToolkitFunction<int (*)(void*)>("gtk_widget_get_allocated_height");
  const auto preferred = ToolkitFunction<void (*)(void*, int*, int*)>("gtk_widget_get_preferred_height");
  ShownMenu out;
  wxMenuBar* bar = frame->GetMenuBar();
  const int index = bar && mapped && allocated && preferred ? bar->FindMenu(title) : wxNOT_FOUND;
  if (index == wxNOT_FOUND) return out;
  void* menu = bar->GetMenu(size_t(index))->m_menu;
  out.shown = mapped(menu) != 0;
  out.height = allocated(menu);
  int least = 0, natural = 0;
  preferred(menu, &least, &natural);
  out.wanted = natural;
  (void)least;
  return out;
}

// A menu that gained items since it was last shown (the Window menu more
// movies, the File menu its recent movies, the Modify menu what applies to
// the shape selected since, the Edit menu the commands of a movie clip)
// opens whole: tall enough for all its items, with no scroll arrows hiding
// the movie list, Exit or the commands for the selection.
TEST_F(DesktopManners, MenusOpenWholeAfterTheyGainedItems) {
  const wxRect work = wxDisplay(0u).GetClientArea();
  // Room on the screen for every item.
  m_frame->SetSize(work.x, work.y, 1024, 700);
  ASSERT_TRUE(OpenNewMovie());
  kovrin::test::TempDir dir;
  const struct {
    const char* title;
    char key;
    std::function<void()> gain;
  } cases[] = {
      {"Window", 'w',
       [] {
         for (int i = 0; i < 9; ++i) ASSERT_TRUE(OpenNewMovie());
       }},
      {"File", 'f',
       [&] {
         for (int i = 0; i < 4; ++i)
           App()->GetRecentMovies()->Add(CString::FromUtf8(dir.File("movie" + std::to_string(i) + ".qmv")));
       }},
      {"Modify", 'm',
       [&] {
         // Shown with nothing selected, then a shape drawn and selected.
         CStageWindow* stage = m_frame->GetStage();
         ASSERT_TRUE(stage && stage->Controller().GetTimeline());
         stage->Controller().GetTimeline()->AddRectangleShape(CRect(400, 400, 2400, 1600));
         ASSERT_TRUE(m_frame->ExecuteCommand(cmd::kEditSelectAll));
       }},
      {"Edit", 'e', [&] { ASSERT_TRUE(m_frame->ExecuteCommand(doccmd::kInsertMovieClip)); }},
  };
  auto open = [&](char key) {
    PointAtMiddle(m_sim, m_frame);
    Pump(0.1);
    m_sim.CharNow(key, wxMOD_ALT);
  };
  auto close = [&] {
    m_sim.CharNow(WXK_ESCAPE);
    Pump(0.3);
  };
  wxMenuBar* bar = m_frame->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    wxMenu* menu = bar->GetMenu(size_t(bar->FindMenu(c.title)));
    // Shown once as it is, then again with what it gained meanwhile.
    open(c.key);
    ASSERT_TRUE(PumpUntil([&] { return MenuAsShown(m_frame, c.title).shown; }, 5)) << "the menu opens";
    const size_t before = menu->GetMenuItemCount();
    close();
    c.gain();
    if (HasFatalFailure()) return;
    Pump(0.3);
    open(c.key);
    ASSERT_TRUE(PumpUntil([&] { return MenuAsShown(m_frame, c.title).shown; }, 5)) << "the menu opens again";
    Pump(0.5);
    ScreenShot(std::string("menu-") + c.title);
    EXPECT_GT(menu->GetMenuItemCount(), before) << "the menu gained items";
    const ShownMenu shown = MenuAsShown(m_frame, c.title);
    EXPECT_GE(shown.height, shown.wanted) << "the menu is " << shown.height << " px high for items of " << shown.wanted
                                          << " px";
    close();
  }
  m_frame->GetActiveDocument()->SetModifiedFlag(FALSE);
}

}  // namespace
}  // namespace app_test

namespace app_test {
namespace {

// Under a window manager, which holds the frame to the least size it asks
// for and puts it back from maximised, with a movie open.
class DesktopMannersUnderAWindowManager : public DesktopManners {
 protected:
  void SetUp() override {
    DesktopManners::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(m_desktop.StartWindowManager()) << "the scenario runs under a window manager (openbox)";
    ASSERT_TRUE(OpenNewMovie());
    // The first window opens maximised where the desktop can maximise it.
    PumpUntil([&] { return m_frame->IsMaximized(); }, 3);
  }
  ProgramSession m_desktop{false};
};

// The frame works at 800 by 600 (a small screen): the size asked for is
// the size it gets, the docked panels give way to a stage that stays in
// view (folding those with no room for their insides, so the toolkit never
// has to squeeze a scroll bar below its least and complain), and the menus
// still open. Reset to Defaults there gives an arrangement in which the
// Object panel shows a shape's fill swatch whole.
TEST_F(DesktopMannersUnderAWindowManager, TheFrameWorksAt800By600) {
  testing::internal::CaptureStderr();
  m_frame->Maximize(false);
  ASSERT_TRUE(PumpUntil([&] { return !m_frame->IsMaximized(); }, 5));
  // The panels as a user on a large screen left them: wide, with a tall
  // timeline.
  m_frame->SetSize(1024, 720);
  CustomDockManager* dock = m_frame->GetDockManager();
  ASSERT_NE(dock, nullptr);
  dock->SetSideExtent(DockSide::Right, 640, true);
  dock->SetSideExtent(DockSide::Top, 300, true);
  Pump(0.5);
  const wxRect work = wxDisplay(0u).GetClientArea();
  m_frame->SetSize(work.x, work.y, 800, 600);
  EXPECT_TRUE(PumpUntil([&] { return m_frame->GetSize() == wxSize(800, 600); }, 3))
      << "the frame is " << m_frame->GetSize().x << " x " << m_frame->GetSize().y;
  Pump(0.5);
  EXPECT_EQ(m_frame->GetSize(), wxSize(800, 600)) << "and stays so once laid out";
  CStageWindow* stage = m_frame->GetStage();
  ASSERT_NE(stage, nullptr);
  const wxRect frame = m_frame->GetScreenRect(), shown = stage->GetScreenRect();
  EXPECT_TRUE(stage->IsShownOnScreen());
  EXPECT_GE(shown.width, 200);
  EXPECT_GE(shown.height, 100);
  EXPECT_TRUE(frame.Contains(shown)) << "the stage lies inside the frame";
  EXPECT_EQ(dock->GetShownExtent(DockSide::Right), 640) << "the panels keep their width for a larger window";
  Screenshot(m_frame, "frame-800x600");
  // The File menu opens on it.
  PointAtMiddle(m_sim, stage);
  m_sim.MouseClick();
  Pump(0.2);
  m_sim.CharNow('f', wxMOD_ALT);
  EXPECT_TRUE(PumpUntil([&] { return MenuAsShown(m_frame, "File").shown; }, 5)) << "the File menu opens";
  ScreenShot("frame-800x600-file-menu");
  m_sim.CharNow(WXK_ESCAPE);
  Pump(0.3);

  // Reset to Defaults (the View menu) at this size, with the Outline hidden
  // first to see it ran.
  const DockLayout& layout = dock->GetLayout();
  if (XDockingDialogBar* outline = XDockingDialogBar::FindByClassName(CString(u"COutlinePage")))
    m_frame->HidePanelBar(outline);
  Pump(0.2);
  PointAtMiddle(m_sim, stage);
  MenuPickByKeys(m_sim, m_frame, "vr", 0.3, 0.2);
  ASSERT_TRUE(PumpUntil([&] { return layout.IsShown(u"COutlinePage"); }, 5)) << "Reset to Defaults did not run";
  Pump(0.5);
  EXPECT_EQ(m_frame->GetSize(), wxSize(800, 600)) << "the default arrangement fits the frame";
  // A shape selected: the Object panel shows its fill swatch whole.
  CDorvoDoc* movie = ActiveMovie();
  ASSERT_NE(movie, nullptr);
  CSymbolObj* scene = stage->Controller().GetTimeline();
  ASSERT_NE(scene, nullptr);
  {
    DocUpdateScope scope(movie);
    CSymbolObj* square = scene->AddRectangleShape(CRect(2000, 2000, 4000, 4000));
    ASSERT_NE(square, nullptr);
    scene->SelectChild(square);
  }
  auto* object = test_support::FindPanel<CObjectPage>();
  ASSERT_NE(object, nullptr);
  wxWindow* swatch = nullptr;
  ASSERT_TRUE(PumpUntil(
      [&] {
        swatch = object->FindWindow(CObjectPage::kFillColor);
        return swatch && swatch->IsShownOnScreen();
      },
      5))
      << "the Object panel shows the fill swatch";
  Pump(0.5);
  Screenshot(m_frame, "frame-800x600-default-arrangement");
  const wxRect panel = object->GetScreenRect(), fill = swatch->GetScreenRect();
  const wxRect client(m_frame->ClientToScreen(wxPoint(0, 0)), m_frame->GetClientSize());
  EXPECT_TRUE(panel.Contains(fill) && client.Contains(fill))
      << "the swatch " << fill.width << " x " << fill.height << " at (" << fill.x << ", " << fill.y << ") in a panel of "
      << panel.width << " x " << panel.height << " at (" << panel.x << ", " << panel.y << ")";
  // The tools beside the stage show with their View group whole.
  CStagePalette* palette = m_frame->GetPalette();
  ASSERT_NE(palette, nullptr);
  wxWindow* fit = wxWindow::FindWindowById(WxIdFromCommand(stage_cmd::kFitStageOnce), palette);
  ASSERT_NE(fit, nullptr);
  EXPECT_TRUE(wxRect(palette->GetClientSize()).Contains(fit->GetRect())) << "the View group lies in the palette";
  movie->SetModifiedFlag(FALSE);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find("CRITICAL"), std::string::npos) << "the toolkit complained:\n" << said;
}

// A window left partly off the screen, and maximised, comes back from
// maximised (the restore button) whole on the work area, however wide the
// panels were left.
TEST_F(DesktopMannersUnderAWindowManager, ARestoredWindowLiesOnTheWorkArea) {
  const wxRect work = wxDisplay(0u).GetClientArea();
  CustomDockManager* dock = m_frame->GetDockManager();
  ASSERT_NE(dock, nullptr);
  dock->SetSideExtent(DockSide::Right, 640, true);
  Pump(0.5);
  CXWorkspace& workspace = m_frame->GetWorkspace();
  ASSERT_TRUE(workspace.SaveOnClose());
  // Left 800 by 600, reaching past the right of the screen, and maximised.
  ProfileStore* store = workspace.Store();
  ASSERT_NE(store, nullptr);
  const CString frameKey = CString(CXWorkspace::kSection) + u"\\MainFrame";
  const DWORD l = DWORD(work.GetRight() - 500), t = DWORD(work.y + 100);
  ASSERT_TRUE(store->SetDword(frameKey, CString(u"L"), l));
  ASSERT_TRUE(store->SetDword(frameKey, CString(u"T"), t));
  ASSERT_TRUE(store->SetDword(frameKey, CString(u"R"), l + 800));
  ASSERT_TRUE(store->SetDword(frameKey, CString(u"B"), t + 600));
  ASSERT_TRUE(store->SetDword(frameKey, CString(u"Maximized"), 1));
  m_frame->Maximize(false);
  ASSERT_TRUE(PumpUntil([&] { return !m_frame->IsMaximized(); }, 5));
  m_frame->RestoreLayout();
  ASSERT_TRUE(PumpUntil([&] { return m_frame->IsMaximized(); }, 5)) << "restored maximised";
  Pump(0.3);
  // The restore button.
  m_frame->Maximize(false);
  ASSERT_TRUE(PumpUntil([&] { return !m_frame->IsMaximized(); }, 5));
  Pump(0.5);
  const wxRect r = m_frame->GetScreenRect();
  ScreenShot("restored-from-maximised");
  EXPECT_TRUE(work.Contains(r)) << "restored " << r.width << " x " << r.height << " at (" << r.x << ", " << r.y
                                << ") on a work area of " << work.width << " x " << work.height;
  EXPECT_EQ(r.GetSize(), wxSize(800, 600)) << "the size it was left at";
}

// A floating frame of panels shows in its caption whether it is the active
// window: clicked on its caption, it runs to the active gradient colour;
// when the user clicks back into the main frame, to the inactive one.
TEST_F(DesktopMannersUnderAWindowManager, AFloatingFramesCaptionShowsWhetherItIsActive) {
  const wxColour active = wxSystemSettings::GetColour(wxSYS_COLOUR_GRADIENTACTIVECAPTION);
  const wxColour inactive = wxSystemSettings::GetColour(wxSYS_COLOUR_GRADIENTINACTIVECAPTION);
  ASSERT_NE(active, inactive) << "the theme tells the two apart";
  XDockingDialogBar* bar = XDockingDialogBar::FindByClassName(CString(u"CTimelinePage"));
  ASSERT_NE(bar, nullptr);
  CustomDockManager* dock = m_frame->GetDockManager();
  dock->FloatPanel(bar->GetPanelKey(), CRect(20, 700, 380, 960));
  dock->Realize();
  ASSERT_TRUE(PumpUntil([&] { return bar->IsShownOnScreen(); }, 5));
  auto* floating = dynamic_cast<XMultiMiniFrame*>(wxGetTopLevelParent(bar));
  ASSERT_NE(floating, nullptr);
  // The caption's last pixel, beyond its buttons, read from the frame.
  const CRect cap = floating->GetCaptionRect();
  auto captionEnd = [&] {
    floating->Refresh();
    floating->Update();
    wxBitmap pixel(1, 1, 24);
    {
      wxWindowDC from(floating);
      wxMemoryDC to(pixel);
      to.Blit(0, 0, 1, 1, &from, cap.right - 1, 1);
    }
    const wxImage image = pixel.ConvertToImage();
    return wxColour(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0));
  };
  auto near = [](const wxColour& a, const wxColour& b) {
    return std::abs(a.Red() - b.Red()) <= 3 && std::abs(a.Green() - b.Green()) <= 3 &&
           std::abs(a.Blue() - b.Blue()) <= 3;
  };
  // The middle of the caption, placed from the frame's rectangle on the
  // screen (the frame has no decorations of the window manager).
  const wxRect frameRect = floating->GetScreenRect();
  m_sim.MouseMove(frameRect.x + cap.left + cap.Width() / 2, frameRect.y + cap.Height() / 2);
  Pump(0.1);
  m_sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return floating->IsActive(); }, 5)) << "the click made the floating frame active";
  EXPECT_TRUE(PumpUntil([&] { return near(captionEnd(), active); }, 3))
      << captionEnd().GetAsString().ToStdString() << " for " << active.GetAsString().ToStdString();
  ScreenShot("floating-active");
  CStageWindow* stage = m_frame->GetStage();
  ASSERT_NE(stage, nullptr);
  const wxRect onStage = stage->GetScreenRect();
  ASSERT_FALSE(frameRect.Contains(onStage.GetPosition() + onStage.GetSize() / 2)) << "the stage's middle is clear";
  PointAtMiddle(m_sim, stage);
  m_sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return m_frame->IsActive() && !floating->IsActive(); }, 5))
      << "the click went back to the main frame";
  EXPECT_TRUE(PumpUntil([&] { return near(captionEnd(), inactive); }, 3))
      << captionEnd().GetAsString().ToStdString() << " for " << inactive.GetAsString().ToStdString();
  ScreenShot("floating-inactive");
}

}  // namespace
}  // namespace app_test
