// The divider line, the save-under position mark, the link bracket and
// the small helpers that sit with the controls.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>

#include "controls/control_utils.h"
#include "controls/divider.h"
#include "platform/profile.h"
#include "ui_env.h"

namespace fw_test {
namespace {

class DrawingAids : public WindowTest {};

TEST_F(DrawingAids, DividerOrientationFollowsItsShape) {
  struct Case {
    wxSize size;
    bool horizontal;
  };
  const Case cases[] = {{{100, 2}, true}, {{2, 100}, false}, {{20, 20}, false}, {{3, 2}, true}};
  for (const Case& c : cases) EXPECT_EQ(Divider::IsHorizontalSize(c.size), c.horizontal) << c.size.x << "x" << c.size.y;
  auto* frame = new wxFrame(nullptr, wxID_ANY, "divider", wxDefaultPosition, wxSize(200, 200));
  auto* line = new Divider(frame, 100, wxPoint(10, 10), wxSize(150, 2));
  auto* column = new Divider(frame, 101, wxPoint(10, 30), wxSize(2, 150));
  frame->Show();
  Pump();
  EXPECT_TRUE(line->IsHorizontal());
  EXPECT_FALSE(column->IsHorizontal());
  Screenshot(frame, "dividers");
  frame->Destroy();
}

// The colour of a pixel of a bitmap.
wxColour PixelOf(const wxBitmap& bitmap, int x, int y) {
  const wxImage image = bitmap.ConvertToImage();
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

TEST_F(DrawingAids, TheMarkPutsBackWhatItCovered) {
  wxBitmap canvas(60, 20, 24);
  wxMemoryDC dc(canvas);
  // A background with a pattern: each column its own shade.
  for (int x = 0; x < 60; ++x) {
    dc.SetPen(wxPen(wxColour(x * 4, 255 - x * 4, 7)));
    dc.DrawLine(x, 0, x, 20);
  }
  SaveUnderMarker marker;
  EXPECT_FALSE(marker.Create(nullptr, wxSize(4, 4), *wxRED));
  ASSERT_TRUE(marker.Create(&dc, wxSize(4, 4), *wxRED));
  const wxColour under = wxColour(10 * 4, 255 - 10 * 4, 7);

  // The first draw has nothing to put back.
  marker.Draw(dc, wxPoint(10, 5), true);
  dc.SelectObject(wxNullBitmap);
  EXPECT_EQ(PixelOf(canvas, 11, 6), *wxRED);
  EXPECT_EQ(PixelOf(canvas, 30, 6), wxColour(30 * 4, 255 - 30 * 4, 7)) << "nothing else touched";
  dc.SelectObject(canvas);

  // Twice at the same place: as after the first draw.
  marker.Draw(dc, wxPoint(10, 5), true);
  dc.SelectObject(wxNullBitmap);
  EXPECT_EQ(PixelOf(canvas, 11, 6), *wxRED);
  dc.SelectObject(canvas);

  // Moved: the old place shows its background again.
  marker.Draw(dc, wxPoint(40, 5), true);
  dc.SelectObject(wxNullBitmap);
  EXPECT_EQ(PixelOf(canvas, 10, 6), under);
  EXPECT_EQ(PixelOf(canvas, 41, 6), *wxRED);
  dc.SelectObject(canvas);

  // Hidden: it still puts back, and draws nothing new.
  marker.SetVisible(false);
  marker.Draw(dc, wxPoint(20, 5), true);
  dc.SelectObject(wxNullBitmap);
  EXPECT_EQ(PixelOf(canvas, 41, 6), wxColour(41 * 4, 255 - 41 * 4, 7));
  EXPECT_EQ(PixelOf(canvas, 21, 6), wxColour(21 * 4, 255 - 21 * 4, 7));
}

TEST_F(DrawingAids, TheDrawingToolsModeIsWrittenOnlyWhenItChanges) {
  WriteProfileInt(CString(u"Options"), CString(u"DrawingToolsMode"), 1);
  ReloadDrawingToolsMode();
  EXPECT_TRUE(IsDrawingToolsModeOne());
  // Changed behind its back: the kept value answers, and setting the same
  // mode writes nothing.
  WriteProfileInt(CString(u"Options"), CString(u"DrawingToolsMode"), 7);
  SetDrawingToolsMode(true);
  EXPECT_EQ(GetProfileInt(CString(u"Options"), CString(u"DrawingToolsMode"), 0), 7);
  SetDrawingToolsMode(false);
  EXPECT_FALSE(IsDrawingToolsModeOne());
  EXPECT_EQ(GetProfileInt(CString(u"Options"), CString(u"DrawingToolsMode"), 1), 0);
  ReloadDrawingToolsMode();
}

TEST_F(DrawingAids, SystemQueriesAnswerWithoutMeasuringWhatDoesNotExist) {
  EXPECT_EQ(QueryCpuFeatures() & ~(0x6800000u | 0xC0400000u), 0u) << "only the asked feature bits";
#if defined(__x86_64__)
  EXPECT_EQ(QueryCpuFeatures() & 0x6800000u, 0x6800000u) << "every x86-64 processor has MMX, SSE and SSE2";
#endif
  EXPECT_TRUE(SameColourRGBA(0x11223344u, 0x11223344u));
  EXPECT_FALSE(SameColourRGBA(0x11223344u, 0x11223345u));
  EXPECT_FALSE(SameColourRGBA(0x11223344u, 0x01223344u));
}

TEST_F(DrawingAids, TheLinkBracketOpensToTheLeft) {
  wxBitmap canvas(10, 24, 24);
  {
    wxMemoryDC dc(canvas);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    DrawLinkBracket(dc, CRect(0, 0, 10, 24), true);
  }
  const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
  EXPECT_EQ(PixelOf(canvas, 5, 1), text) << "top arm";
  EXPECT_EQ(PixelOf(canvas, 8, 12), text) << "right side";
  EXPECT_EQ(PixelOf(canvas, 5, 22), text) << "bottom arm";
  EXPECT_EQ(PixelOf(canvas, 0, 12), *wxWHITE) << "open at the left";
  auto* frame = new wxFrame(nullptr, wxID_ANY, "link", wxDefaultPosition, wxSize(100, 80));
  new DrawLinkStatic(frame, 100, wxPoint(20, 10));
  frame->Show();
  Pump();
  Screenshot(frame, "link-bracket");
  frame->Destroy();
}

}  // namespace
}  // namespace fw_test
