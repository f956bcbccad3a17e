// What the docking layer's look draws, read back pixel by pixel from a
// bitmap: the gripper's dots, the title tab of a panel caption, the caption
// of a floating frame, the dividers between panels and the bar inside a
// panel. No text is drawn, so no font of the machine matters.
#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/settings.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "shell/framework/splitter.h"
#include "shell/framework/visual_manager.h"
#include "shell/framework/wx_convert.h"
#include "ui_env.h"

namespace fw_test {
namespace {

wxColour Sys(wxSystemColour c) { return wxSystemSettings::GetColour(c); }

std::string Name(const wxColour& c) { return c.GetAsString(wxC2S_HTML_SYNTAX).ToStdString(); }

// A bitmap filled with one colour, drawn on, then read.
class Canvas {
 public:
  Canvas(int width, int height, const wxColour& background) : m_bitmap(width, height, 24) {
    m_dc.SelectObject(m_bitmap);
    m_dc.SetBackground(wxBrush(background));
    m_dc.Clear();
  }
  wxDC& DC() { return m_dc; }
  const wxImage& Read() {
    if (!m_image.IsOk()) {
      m_dc.SelectObject(wxNullBitmap);
      m_image = m_bitmap.ConvertToImage();
    }
    return m_image;
  }
  wxColour At(int x, int y) {
    const wxImage& i = Read();
    return wxColour(i.GetRed(x, y), i.GetGreen(x, y), i.GetBlue(x, y));
  }

 private:
  wxBitmap m_bitmap;
  wxMemoryDC m_dc;
  wxImage m_image;
};

bool Near(const wxColour& a, const wxColour& b, int tolerance) {
  return std::abs(a.Red() - b.Red()) <= tolerance && std::abs(a.Green() - b.Green()) <= tolerance &&
         std::abs(a.Blue() - b.Blue()) <= tolerance;
}

class VisualManagerPixels : public WindowTest {};

// The dots of the gripper: a 6-by-6 pattern of dark and light pixels,
// staggered by three columns every three rows, in shades of the colour
// behind them, over a height cut to whole rows of three.
TEST_F(VisualManagerPixels, TheGripperDrawsTheStaggeredPatternInShadesOfItsBackground) {
  // Per row phase, the columns (modulo 6) of dark and of light dots.
  const std::vector<std::vector<int>> dark = {{0, 1}, {0, 1}, {}, {3, 4}, {3, 4}, {}};
  const std::vector<std::vector<int>> light = {{}, {2}, {1, 2}, {}, {5}, {4, 5}};
  // Not the face colour: the shades come from what lies behind the dots.
  const wxColour behind(100, 120, 140);
  const wxColour darkDot(70, 84, 98), lightDot(130, 156, 182);
  struct Case {
    int height, drawnRows;
  } cases[] = {{20, 18}, {18, 18}, {7, 6}, {5, 3}, {2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("height " + std::to_string(c.height));
    const CRect grip(2, 1, 2 + 9, 1 + c.height);
    Canvas canvas(16, 24, behind);
    TessalVisualManager::Get().DrawGripper(canvas.DC(), grip);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 16; ++x) {
        wxColour want = behind;
        const int k = x - grip.left, row = y - grip.top;
        if (k >= 0 && k < grip.Width() && row >= 0 && row < c.drawnRows) {
          auto has = [&](const std::vector<int>& columns) {
            for (int col : columns)
              if (col == k % 6) return true;
            return false;
          };
          if (has(dark[size_t(row % 6)])) want = darkDot;
          if (has(light[size_t(row % 6)])) want = lightDot;
        }
        ASSERT_EQ(Name(canvas.At(x, y)), Name(want)) << "at " << x << "," << y;
      }
  }
}

// The caption of a floating frame runs from the inactive caption colour
// to the active or the inactive gradient colour, as the frame is active.
TEST_F(VisualManagerPixels, TheFloatingCaptionEndsInTheActiveOrInactiveGradientColour) {
  const wxColour start = Sys(wxSYS_COLOUR_INACTIVECAPTION);
  for (const bool active : {true, false}) {
    SCOPED_TRACE(active ? "active" : "inactive");
    const wxColour end = Sys(active ? wxSYS_COLOUR_GRADIENTACTIVECAPTION : wxSYS_COLOUR_GRADIENTINACTIVECAPTION);
    Canvas canvas(200, 16, *wxRED);
    TessalVisualManager::Get().DrawFloatingCaption(canvas.DC(), CRect(0, 0, 200, 16), active);
    EXPECT_TRUE(Near(canvas.At(0, 8), start, 2)) << Name(canvas.At(0, 8)) << " for " << Name(start);
    EXPECT_TRUE(Near(canvas.At(199, 8), end, 2)) << Name(canvas.At(199, 8)) << " for " << Name(end);
  }
}

// The title tab of a docked panel's caption: its right edge has a soft
// outer edge in the frame's dark colour, then the black line from the
// bottom up, and one highlight stroke up the right edge, along the top and
// down the left edge.
TEST_F(VisualManagerPixels, ThePanelCaptionFramesItsTitleTab) {
  TessalVisualManager& vm = TessalVisualManager::Get();
  const wxColour hilite = Sys(wxSYS_COLOUR_BTNHIGHLIGHT), black = Sys(wxSYS_COLOUR_3DDKSHADOW);
  ASSERT_NE(Name(hilite), Name(black));
  Canvas canvas(140, 20, *wxRED);
  const CRect tab = vm.DrawPanelCaption(canvas.DC(), CRect(20, 0, 140, 20), wxString(), true);
  // Without a title: as wide as the margins, moved 2 pixels left.
  ASSERT_EQ(tab, CRect(18, 2, 30, 20));
  const int right = tab.right - 1;
  for (int y = tab.top; y < tab.bottom; ++y) {
    SCOPED_TRACE("row " + std::to_string(y));
    EXPECT_EQ(Name(canvas.At(tab.left, y)), Name(hilite)) << "the left edge";
    EXPECT_EQ(Name(canvas.At(right, y)), Name(y < tab.top + 4 ? hilite : black)) << "the right edge";
    if (y >= tab.top + 3 && y < tab.bottom - 3) {
      EXPECT_EQ(Name(canvas.At(tab.right, y)), Name(vm.Highlight())) << "the soft outer edge";
    }
  }
  for (int x = tab.left; x <= right; ++x) EXPECT_EQ(Name(canvas.At(x, tab.top)), Name(hilite)) << "the top at " << x;
  // Inside, the active tab's fill (the face colour, lighter downwards).
  EXPECT_TRUE(Near(canvas.At(tab.left + 1, tab.top + 1), Sys(wxSYS_COLOUR_BTNFACE), 3))
      << Name(canvas.At(tab.left + 1, tab.top + 1));
  for (int y = 0; y < 20; ++y) EXPECT_NE(Name(canvas.At(60, y)), Name(*wxRED)) << "the caption is filled behind the tab";
}

// Behind its title tab a panel's caption runs from the floored shadow
// colour to the face colour at 80 percent while the panel has the focus,
// and the other way round while it has not.
TEST_F(VisualManagerPixels, ThePanelCaptionRunsTheOtherWayWhenInactive) {
  const wxColour shadow = FlooredColour(Sys(wxSYS_COLOUR_3DDKSHADOW));
  const wxColour face = ColourAtPercent(Sys(wxSYS_COLOUR_BTNFACE), 80);
  ASSERT_FALSE(Near(shadow, face, 30)) << "the theme tells the two ends apart";
  for (const bool active : {true, false}) {
    SCOPED_TRACE(active ? "active" : "inactive");
    Canvas canvas(240, 20, *wxRED);
    const CRect caption(20, 0, 240, 20);
    const CRect tab = TessalVisualManager::Get().DrawPanelCaption(canvas.DC(), caption, wxString(), active);
    const wxColour end = canvas.At(caption.right - 1, 10);
    EXPECT_TRUE(Near(end, active ? face : shadow, 3)) << Name(end);
    // Just past the tab the fill is still near where it started.
    const wxColour start = canvas.At(tab.right + 1, 10);
    EXPECT_TRUE(Near(start, active ? shadow : face, 10)) << Name(start);
  }
}

// The caption's bottom row is closed by a line in the caption border colour
// on both sides of the title tab, which stays open; nothing else is drawn.
TEST_F(VisualManagerPixels, TheCaptionsBottomLineRunsOnBothSidesOfTheTitleTab) {
  TessalVisualManager& vm = TessalVisualManager::Get();
  const wxColour marker(255, 0, 255);
  ASSERT_NE(Name(vm.CaptionBorder()), Name(marker));
  const CRect caption(4, 0, 100, 20);
  const struct {
    const char* name;
    CRect tab;
    int gapFrom, gapTo;  // the columns left open
  } cases[] = {
      {"a tab in the middle", CRect(30, 2, 50, 20), 30, 50},
      {"a tab reaching past the caption's left", CRect(0, 2, 14, 20), 4, 14},
      {"a tab reaching past the caption's right", CRect(80, 2, 120, 20), 80, 100},
      {"no tab", CRect(), 4, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(110, 20, marker);
    vm.CloseCaptionBottom(canvas.DC(), caption, c.tab);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 110; ++x) {
        const bool line = y == caption.bottom - 1 && x >= caption.left && x < caption.right &&
                          (x < c.gapFrom || x >= c.gapTo);
        ASSERT_EQ(Name(canvas.At(x, y)), Name(line ? vm.CaptionBorder() : marker)) << "at " << x << "," << y;
      }
  }
}

// Dividers between docked panels: lines from both edges in, the outer one
// in the light 3D colour and each further pair 11 percent lighter, from a
// shadow colour up to 15 percent lighter the lower the divider is on the
// screen. Side by side panels get columns that run to a second shade taken
// from where the divider ends.
TEST_F(VisualManagerPixels, DividersAreShadedFromTheEdgesInAndByTheirPlaceOnTheScreen) {
  const wxColour light = Sys(wxSYS_COLOUR_3DLIGHT), marker(255, 0, 255);
  auto base = [](int top, int height) {
    return FlooredColour(ColourAtPercent(Sys(wxSYS_COLOUR_3DDKSHADOW), 100 + 15 * top / height));
  };
  struct Case {
    const char* name;
    int size, top, workHeight;
  } rows[] = {{"even, at the top", 6, 0, 1000}, {"odd: the middle keeps the background", 5, 0, 1000},
              {"lower on the screen", 6, 700, 1000}, {"at the bottom of a small screen", 8, 590, 600}};
  for (const Case& c : rows) {
    SCOPED_TRACE(c.name);
    Canvas canvas(30, c.size, marker);
    TessalVisualManager::Get().DrawSplitterBar(canvas.DC(), CRect(0, 0, 30, c.size), true, c.top, c.top + c.size,
                                               c.workHeight);
    wxColour cur = base(c.top, c.workHeight);
    for (int i = 0; i < c.size / 2; ++i) {
      const wxColour want = i == 0 ? light : cur;
      EXPECT_EQ(Name(canvas.At(10, i)), Name(want)) << "row " << i;
      EXPECT_EQ(Name(canvas.At(10, c.size - 1 - i)), Name(want)) << "row " << c.size - 1 - i;
      cur = ColourAtPercent(cur, 111);
    }
    if (c.size % 2) { EXPECT_EQ(Name(canvas.At(10, c.size / 2)), Name(marker)); }
  }

  // Side by side: every column but the outer ones runs from the shade of the
  // divider's top to that shade taken again for its bottom.
  Canvas canvas(6, 200, marker);
  const int top = 300, bottom = 500, height = 1000;
  TessalVisualManager::Get().DrawSplitterBar(canvas.DC(), CRect(0, 0, 6, 200), false, top, bottom, height);
  wxColour first = base(top, height);
  wxColour second = ColourAtPercent(first, 100 + 15 * bottom / height);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("column pair " + std::to_string(i));
    for (const int x : {i, 5 - i}) {
      const wxColour atTop = i == 0 ? light : first, atBottom = i == 0 ? light : second;
      EXPECT_EQ(Name(canvas.At(x, 0)), Name(atTop));
      EXPECT_EQ(Name(canvas.At(x, 199)), Name(atBottom));
    }
    first = ColourAtPercent(first, 111);
    second = ColourAtPercent(second, 111);
  }
}

// The bar inside a panel: with its collapse button, the divider drawing,
// shaded by where the bar is on this screen's work area; without it, just
// the panel's background.
class PanelBarPixels : public PanelWindowTest {
 protected:
  PanelBarPixels() : PanelWindowTest("Panel bar", 240, 200, 10, 0) {}
};

TEST_F(PanelBarPixels, TheBarIsShadedByItsPlaceOnTheWorkAreaOnlyWithItsButton) {
  const int display = wxDisplay::GetFromWindow(m_frame);
  const int work = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea().height;
  ASSERT_GT(work, 300);
  // A bar between panes side by side, whose bottom is at a place where a
  // screen of another height would give another shade.
  const int length = 100;
  int bottom = work * 3 / 4;
  for (int b = work / 2; b < work - 40; ++b)
    if (15 * b / work != 15 * b / 1000) {
      bottom = b;
      break;
    }
  const int top = bottom - length;
  m_frame->Move(10, top - 20);
  auto* bar = new CXSplitterWnd(m_panel, 2190, true, wxPoint(30, 20), wxSize(8, length));
  m_panel->SetBackgroundColour(wxColour(10, 200, 30));
  bar->SetBackgroundColour(m_panel->GetBackgroundColour());
  ASSERT_TRUE(PumpUntil([&] { return bar->GetScreenPosition().y == top; }, 3)) << bar->GetScreenPosition().y;
  {
    Canvas plain(8, length, *wxRED);
    bar->Draw(plain.DC());
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Name(plain.At(x, 5)), "#0AC81E") << "no divider drawing without the button";
  }
  bar->EnableCollapseButton(true);
  Canvas canvas(8, length, *wxRED);
  bar->Draw(canvas.DC());
  const wxColour light = Sys(wxSYS_COLOUR_3DLIGHT);
  wxColour first = FlooredColour(ColourAtPercent(Sys(wxSYS_COLOUR_3DDKSHADOW), 100 + 15 * top / work));
  wxColour second = ColourAtPercent(first, 100 + 15 * bottom / work);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("column pair " + std::to_string(i));
    for (const int x : {i, 7 - i}) {
      EXPECT_EQ(Name(canvas.At(x, 0)), Name(i == 0 ? light : first));
      EXPECT_EQ(Name(canvas.At(x, length - 1)), Name(i == 0 ? light : second));
    }
    first = ColourAtPercent(first, 111);
    second = ColourAtPercent(second, 111);
  }
  Screenshot(m_frame);
}

}  // namespace
}  // namespace fw_test
