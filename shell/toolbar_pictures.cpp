#include "shell/toolbar_pictures.h"

#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

#include <vector>

#include "document/doc_command_table.h"

namespace toolbar_pictures {

namespace {

const wxColour kInk(0, 0, 0);
const wxColour kPaper(250, 250, 250);
const wxColour kGrey(128, 128, 128);
const wxColour kBlue(52, 101, 164);
const wxColour kGreen(40, 140, 40);

void Ink(wxDC& dc, int width = 1) {
  dc.SetPen(wxPen(kInk, width));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
}

void Filled(wxDC& dc, const wxColour& fill) {
  dc.SetPen(wxPen(kInk, 1));
  dc.SetBrush(wxBrush(fill));
}

void Polygon(wxDC& dc, std::initializer_list<wxPoint> points) {
  std::vector<wxPoint> p(points);
  dc.DrawPolygon(int(p.size()), p.data());
}

// A small green plus in the top right corner: something is added.
void Plus(wxDC& dc) {
  dc.SetPen(wxPen(kGreen, 2));
  dc.DrawLine(15, 1, 15, 8);
  dc.DrawLine(12, 4, 19, 4);
}

// A small blue arrow down into the bottom right corner: something comes in
// from a file.
void Incoming(wxDC& dc) {
  dc.SetPen(wxPen(kBlue, 2));
  dc.DrawLine(16, 9, 16, 15);
  dc.SetPen(wxPen(kBlue, 1));
  dc.SetBrush(wxBrush(kBlue));
  Polygon(dc, {{13, 15}, {19, 15}, {16, 19}});
}

// A book's spine at the left: into the library.
void Library(wxDC& dc) {
  Filled(dc, kBlue);
  dc.DrawRectangle(0, 2, 4, 16);
}

void Play(wxDC& dc, int left, int top, int size, bool forward) {
  Filled(dc, kInk);
  if (forward)
    Polygon(dc, {{left, top}, {left + size, top + size}, {left, top + 2 * size}});
  else
    Polygon(dc, {{left + size, top}, {left, top + size}, {left + size, top + 2 * size}});
}

void Stage(wxDC& dc, int l, int t, int r, int b) {
  Filled(dc, kPaper);
  dc.DrawRectangle(l, t, r - l, b - t);
}

void FilmStrip(wxDC& dc, int l, int t, int r, int b) {
  Filled(dc, kGrey);
  dc.DrawRectangle(l, t, r - l, b - t);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(kPaper));
  for (int y = t + 2; y + 2 <= b - 1; y += 4) {
    dc.DrawRectangle(l + 1, y, 2, 2);
    dc.DrawRectangle(r - 3, y, 2, 2);
  }
  dc.SetPen(wxPen(kInk, 1));
  dc.DrawRectangle(l + 4, t + 2, r - l - 8, b - t - 4);
}

void Speaker(wxDC& dc) {
  Filled(dc, kInk);
  Polygon(dc, {{2, 8}, {5, 8}, {10, 3}, {10, 17}, {5, 12}, {2, 12}});
  Ink(dc);
  dc.DrawArc(13, 6, 13, 14, 11, 10);
}

void Camera(wxDC& dc) {
  Filled(dc, kGrey);
  dc.DrawRoundedRectangle(1, 6, 11, 9, 2);
  Filled(dc, kInk);
  Polygon(dc, {{12, 10}, {16, 7}, {16, 14}});
}

void Picture(wxDC& dc) {
  Stage(dc, 1, 3, 15, 15);
  dc.SetBrush(wxBrush(wxColour(220, 180, 0)));
  dc.DrawCircle(11, 7, 2);
  Filled(dc, kGreen);
  Polygon(dc, {{2, 14}, {6, 8}, {10, 14}});
}

void Frames(wxDC& dc) {
  for (int i = 0; i < 3; ++i) Stage(dc, 1 + 3 * i, 2 + 3 * i, 10 + 3 * i, 10 + 3 * i);
}

void Curve(wxDC& dc) {
  Ink(dc);
  const wxPoint curve[] = {{2, 15}, {5, 3}, {11, 16}, {15, 4}};
  dc.DrawSpline(4, curve);
  Filled(dc, kPaper);
  dc.DrawRectangle(1, 14, 3, 3);
  dc.DrawRectangle(14, 3, 3, 3);
}

void TextPage(wxDC& dc) {
  Stage(dc, 2, 1, 14, 18);
  Ink(dc);
  for (int y = 5; y <= 14; y += 3) dc.DrawLine(4, y, y == 14 ? 9 : 12, y);
}

void Button(wxDC& dc) {
  Filled(dc, wxColour(114, 159, 207));
  dc.DrawRoundedRectangle(1, 6, 15, 10, 3);
  dc.SetPen(wxPen(kPaper, 1));
  dc.DrawLine(3, 8, 13, 8);
}

void Scene(wxDC& dc) {
  Stage(dc, 1, 4, 15, 16);
  Ink(dc);
  const wxPoint hills[] = {{2, 14}, {6, 9}, {9, 12}, {12, 8}, {14, 11}};
  dc.DrawLines(5, hills);
}

// A few letters in the middle (a ratio, letters broken apart).
void Letters(wxDC& dc, const wxString& text, bool bold, bool italic, int size) {
  wxFont font(wxFontInfo(size).Family(wxFONTFAMILY_SWISS).Bold(bold).Italic(italic));
  dc.SetFont(font);
  dc.SetTextForeground(kInk);
  const wxSize ext = dc.GetTextExtent(text);
  dc.DrawText(text, (20 - ext.x) / 2, (20 - ext.y) / 2);
}

// The alignment pictures: two bars of different lengths against an edge or
// a centre line, or three spread out, as the command places objects.
void AlignBars(wxDC& dc, bool vertical, int where) {
  // where: 0 start edge, 1 centre, 2 end edge, 3 the reference point.
  Filled(dc, kBlue);
  const int lengths[] = {12, 7};
  for (int i = 0; i < 2; ++i) {
    const int len = lengths[i];
    const int start = where == 0 ? 3 : where == 2 ? 17 - len : 10 - len / 2;
    if (!vertical)
      dc.DrawRectangle(start, 4 + 7 * i, len, 5);
    else
      dc.DrawRectangle(4 + 7 * i, start, 5, len);
  }
  dc.SetPen(wxPen(where == 3 ? kGreen : kInk, 1));
  const int line = where == 0 ? 2 : where == 2 ? 17 : 10;
  if (!vertical)
    dc.DrawLine(line, 1, line, 19);
  else
    dc.DrawLine(1, line, 19, line);
  if (where == 3) {
    dc.SetBrush(wxBrush(kGreen));
    dc.DrawCircle(vertical ? 17 : 10, vertical ? 10 : 17, 2);
  }
}

void DistributeBars(wxDC& dc, bool vertical, int where) {
  // Three bars, their starts, centres or ends evenly apart (ticks show which).
  Filled(dc, kBlue);
  const int lengths[] = {5, 8, 4};
  for (int i = 0; i < 3; ++i) {
    const int len = lengths[i];
    const int pos = 2 + 6 * i;
    if (!vertical)
      dc.DrawRectangle(pos, 6, 4, len + 4);
    else
      dc.DrawRectangle(6, pos, len + 4, 4);
  }
  dc.SetPen(wxPen(where == 3 ? kGreen : kInk, 1));
  for (int i = 0; i < 3; ++i) {
    const int pos = 2 + 6 * i + (where == 0 ? 0 : where == 2 ? 3 : 2);
    if (!vertical)
      dc.DrawLine(pos, 1, pos, 5);
    else
      dc.DrawLine(1, pos, 5, pos);
  }
}

void SpaceBars(wxDC& dc, bool horizontal, bool vertical) {
  Filled(dc, kBlue);
  dc.DrawRectangle(1, 1, 5, 5);
  dc.DrawRectangle(14, horizontal && !vertical ? 1 : 14, 5, 5);
  if (vertical && !horizontal) dc.DrawRectangle(1, 14, 5, 5);
  dc.SetPen(wxPen(kInk, 1));
  if (horizontal) {
    dc.DrawLine(7, 3, 13, 3);
    dc.DrawLine(7, 1, 7, 6);
    dc.DrawLine(13, 1, 13, 6);
  }
  if (vertical) {
    dc.DrawLine(3, 7, 3, 13);
    dc.DrawLine(1, 7, 6, 7);
    dc.DrawLine(1, 13, 6, 13);
  }
}

void SameSize(wxDC& dc, bool width, bool height) {
  Filled(dc, kPaper);
  dc.DrawRectangle(2, 2, width ? 12 : 8, height ? 6 : 4);
  Filled(dc, kBlue);
  dc.DrawRectangle(2, 11, 12, 6);
  dc.SetPen(wxPen(kInk, 1));
  if (width) dc.DrawLine(2, 19, 14, 19);
  if (height) dc.DrawLine(17, 11, 17, 17);
}

// A shape (an "F" outline, so that its turn or mirror shows) as turned or
// flipped.
void TurnedShape(wxDC& dc, int quarterTurns, bool flipX, bool flipY, bool reshape) {
  std::vector<wxPoint> f = {{6, 3}, {14, 3}, {14, 6}, {9, 6}, {9, 9}, {13, 9}, {13, 12}, {9, 12}, {9, 17}, {6, 17}};
  for (wxPoint& p : f) {
    int x = p.x - 10, y = p.y - 10;
    if (flipX) x = -x;
    if (flipY) y = -y;
    for (int i = 0; i < ((quarterTurns % 4) + 4) % 4; ++i) {
      const int nx = -y, ny = x;
      x = nx;
      y = ny;
    }
    p = wxPoint(x + 10, y + 10);
  }
  Filled(dc, reshape ? kPaper : kBlue);
  dc.DrawPolygon(int(f.size()), f.data());
  if (reshape) {
    // Reshaping moves the points: their handles show.
    dc.SetBrush(wxBrush(kInk));
    for (size_t i = 0; i < f.size(); i += 3) dc.DrawRectangle(f[i].x - 1, f[i].y - 1, 3, 3);
  }
}

// The dotted frame of a group around the whole picture.
void GroupFrame(wxDC& dc) {
  dc.SetPen(wxPen(kInk, 1, wxPENSTYLE_DOT));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(0, 0, 20, 20);
}

void Grid(wxDC& dc) {
  dc.SetPen(wxPen(kGrey, 1));
  for (int v = 2; v <= 18; v += 4) {
    dc.DrawLine(v, 2, v, 19);
    dc.DrawLine(2, v, 19, v);
  }
}

void Guides(wxDC& dc) {
  dc.SetPen(wxPen(wxColour(0, 160, 220), 1));
  dc.DrawLine(6, 1, 6, 19);
  dc.DrawLine(1, 13, 19, 13);
}

void Magnet(wxDC& dc) {
  dc.SetPen(wxPen(wxColour(200, 0, 0), 3));
  dc.DrawArc(16, 8, 8, 8, 12, 8);
  dc.DrawLine(8, 8, 8, 4);
  dc.DrawLine(16, 8, 16, 4);
}

void Padlock(wxDC& dc) {
  Ink(dc, 2);
  dc.DrawArc(16, 10, 8, 10, 12, 10);
  Filled(dc, wxColour(220, 180, 0));
  dc.DrawRectangle(7, 10, 11, 8);
}

void Cross(wxDC& dc) {
  dc.SetPen(wxPen(wxColour(200, 0, 0), 2));
  dc.DrawLine(11, 11, 18, 18);
  dc.DrawLine(18, 11, 11, 18);
}

void Magnifier(wxDC& dc, int sign) {
  Ink(dc);
  dc.DrawCircle(8, 8, 6);
  dc.SetPen(wxPen(kInk, 2));
  dc.DrawLine(12, 12, 18, 18);
  dc.SetPen(wxPen(kInk, 1));
  if (sign != 0) dc.DrawLine(5, 8, 12, 8);
  if (sign > 0) dc.DrawLine(8, 5, 8, 12);
}

void Globe(wxDC& dc) {
  Filled(dc, wxColour(114, 159, 207));
  dc.DrawCircle(10, 10, 8);
  Ink(dc);
  dc.DrawEllipse(6, 2, 8, 16);
  dc.DrawLine(2, 10, 18, 10);
}

void Ruler(wxDC& dc) {
  Filled(dc, wxColour(240, 220, 150));
  dc.DrawRectangle(1, 6, 18, 8);
  Ink(dc);
  for (int x = 3; x <= 17; x += 3) dc.DrawLine(x, 6, x, x % 2 ? 9 : 11);
}

// The export pictures: the file made, with its kind written on it.
void FileOf(wxDC& dc, const wxString& kind, const wxColour& band) {
  Filled(dc, kPaper);
  Polygon(dc, {{3, 1}, {13, 1}, {17, 5}, {17, 19}, {3, 19}});
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(band));
  dc.DrawRectangle(4, 10, 13, 7);
  wxFont font(wxFontInfo(5).Family(wxFONTFAMILY_SWISS).Bold());
  dc.SetFont(font);
  dc.SetTextForeground(*wxWHITE);
  const wxSize ext = dc.GetTextExtent(kind);
  dc.DrawText(kind, 3 + (15 - ext.x) / 2, 10 + (7 - ext.y) / 2);
}

// Four lines of text set as a justification sets them (0 left, 1 centred,
// 2 right, 3 justified with a short last line, 4 every line full, 5 full
// but the last centred), across or, for vertical text, down.
void JustifiedLines(wxDC& dc, int justify, bool vertical) {
  Ink(dc, 2);
  const int lengths[] = {16, 10, 14, 7};
  for (int i = 0; i < 4; ++i) {
    const bool last = i == 3;
    int len = lengths[i];
    if ((justify == 3 || justify == 5) && !last) len = 16;
    if (justify == 4) len = 16;
    int start = 2;
    if (justify == 1 || (justify == 5 && last)) start = 2 + (16 - len) / 2;
    if (justify == 2) start = 18 - len;
    const int across = 3 + 4 * i;
    if (!vertical)
      dc.DrawLine(start, across, start + len, across);
    else
      dc.DrawLine(20 - across, start, 20 - across, start + len);
  }
}

// Lines of text with an arrow the way they flow: 0 across from the left,
// 2 across from the right, 1 down starting at the right, 3 down starting
// at the left.
void FlowingLines(wxDC& dc, int flow) {
  Ink(dc, 1);
  const bool down = flow == 1 || flow == 3;
  for (int i = 0; i < 3; ++i) {
    const int at = 4 + 4 * i;
    if (!down)
      dc.DrawLine(3, at + 4, 17, at + 4);
    else
      dc.DrawLine(at, 3, at, 17);
  }
  dc.SetPen(wxPen(kBlue, 2));
  dc.SetBrush(wxBrush(kBlue));
  switch (flow) {
    case 0: dc.DrawLine(2, 3, 14, 3); Polygon(dc, {{14, 0}, {18, 3}, {14, 6}}); break;
    case 2: dc.DrawLine(6, 3, 18, 3); Polygon(dc, {{6, 0}, {2, 3}, {6, 6}}); break;
    case 1: dc.DrawLine(18, 2, 18, 14); Polygon(dc, {{15, 14}, {18, 18}, {21, 14}}); break;
    default: dc.DrawLine(1, 2, 1, 14); Polygon(dc, {{-2, 14}, {1, 18}, {4, 14}}); break;
  }
}

// A letter A made of square pixels: sharp, or smoothed with grey ones.
void PixelLetter(wxDC& dc, bool smooth) {
  static const char* const kRows[] = {"..##..", ".#..#.", "#....#", "######", "#....#", "#....#"};
  dc.SetPen(*wxTRANSPARENT_PEN);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool on = kRows[y][x] == '#';
      const bool edge = !on && smooth && ((x > 0 && kRows[y][x - 1] == '#') || (x < 5 && kRows[y][x + 1] == '#'));
      if (!on && !edge) continue;
      dc.SetBrush(wxBrush(on ? kInk : wxColour(170, 170, 170)));
      dc.DrawRectangle(1 + 3 * x, 1 + 3 * y, 3, 3);
    }
}

void Eye(wxDC& dc, bool open) {
  Ink(dc);
  dc.DrawEllipse(2, 6, 16, 8);
  if (open) {
    dc.SetBrush(wxBrush(kInk));
    dc.DrawCircle(10, 10, 3);
  } else {
    dc.SetPen(wxPen(kInk, 2));
    dc.DrawLine(3, 17, 17, 3);
  }
}

void Lock(wxDC& dc, bool locked) {
  Ink(dc, 2);
  if (locked)
    dc.DrawArc(14, 9, 6, 9, 10, 9);
  else
    dc.DrawArc(18, 7, 10, 7, 14, 7);
  Filled(dc, wxColour(220, 180, 0));
  dc.DrawRectangle(4, 9, 12, 9);
}

void Star(wxDC& dc) {
  dc.SetPen(wxPen(wxColour(220, 160, 0), 1));
  dc.SetBrush(wxBrush(wxColour(250, 200, 0)));
  Polygon(dc, {{15, 0}, {16, 4}, {20, 5}, {16, 6}, {15, 10}, {14, 6}, {10, 5}, {14, 4}});
}

// Draws the picture of `command` on the grid of 20; false when it has none.
bool Draw20(wxDC& dc, UINT command) {
  switch (command) {
    // ---- Insert ----
    case 33543: Scene(dc); Plus(dc); break;             // scene
    case 33530: Button(dc); Plus(dc); break;            // button
    case 33545: FilmStrip(dc, 2, 4, 14, 18); Plus(dc); break;  // movie clip
    case 33535: Globe(dc); Plus(dc); break;             // external media
    case 33537:                                         // library symbol
      Library(dc);
      Filled(dc, kGreen);
      dc.DrawRectangle(6, 2, 4, 16);
      Filled(dc, wxColour(200, 120, 40));
      dc.DrawRectangle(11, 4, 4, 14);
      break;
    // ---- Import (and Import to Library: the same with the book) ----
    case 33515: Speaker(dc); Incoming(dc); break;
    case 33521: Camera(dc); Incoming(dc); break;
    case 33512: Picture(dc); Incoming(dc); break;
    case 33508: Frames(dc); Incoming(dc); break;
    case 33519: Curve(dc); Incoming(dc); break;
    case 33517: TextPage(dc); Incoming(dc); break;
    case 33513: Speaker(dc); Library(dc); break;
    case 33520: Camera(dc); Library(dc); break;
    case 33511: Picture(dc); Library(dc); break;
    case 33507: Frames(dc); Library(dc); break;
    case 33518: Curve(dc); Library(dc); break;
    case 33516: TextPage(dc); Library(dc); break;
    // ---- Control ----
    case 33956: Filled(dc, kInk); dc.DrawRectangle(5, 5, 10, 10); break;  // stop
    case 33951: Play(dc, 6, 3, 7, true); break;  // play movie
    case 33952:                                  // play timeline
      Play(dc, 7, 1, 6, true);
      Ink(dc);
      dc.DrawLine(1, 16, 19, 16);
      for (int x = 2; x <= 18; x += 4) dc.DrawLine(x, 14, x, 19);
      break;
    case 33949:  // play effect
      Play(dc, 2, 3, 7, true);
      dc.SetPen(wxPen(wxColour(220, 160, 0), 1));
      dc.SetBrush(wxBrush(wxColour(250, 200, 0)));
      Polygon(dc, {{15, 8}, {16, 12}, {19, 13}, {16, 14}, {15, 18}, {14, 14}, {11, 13}, {14, 12}});
      break;
    case 33953:  // rewind
      Filled(dc, kInk);
      dc.DrawRectangle(3, 4, 2, 12);
      Play(dc, 5, 4, 6, false);
      Play(dc, 11, 4, 6, false);
      break;
    case 33954:  // step back
      Filled(dc, kInk);
      dc.DrawRectangle(5, 4, 2, 12);
      Play(dc, 8, 4, 6, false);
      break;
    case 34112:  // preview frame: the frame as the movie shows it
      Stage(dc, 2, 4, 18, 16);
      Ink(dc);
      dc.DrawEllipse(5, 7, 10, 6);
      dc.SetBrush(wxBrush(kInk));
      dc.DrawCircle(10, 10, 2);
      break;
    case 33955:  // step forward
      Play(dc, 6, 4, 6, true);
      Filled(dc, kInk);
      dc.DrawRectangle(13, 4, 2, 12);
      break;
    case 33948:  // go to end
      Play(dc, 3, 4, 6, true);
      Play(dc, 9, 4, 6, true);
      Filled(dc, kInk);
      dc.DrawRectangle(15, 4, 2, 12);
      break;
    // ---- Grouping ----
    case 33440:  // group: two shapes in one frame
      Filled(dc, kBlue);
      dc.DrawRectangle(4, 4, 7, 7);
      dc.DrawCircle(13, 13, 4);
      GroupFrame(dc);
      break;
    case 33447:  // ungroup: the two apart, no frame
      Filled(dc, kBlue);
      dc.DrawRectangle(1, 1, 7, 7);
      dc.DrawCircle(15, 15, 4);
      break;
    // Group as (the grouping frame around it) and convert to a button or a
    // movie clip.
    case 33439: Button(dc); GroupFrame(dc); break;
    case 33443: Button(dc); break;
    case 33442: FilmStrip(dc, 3, 3, 17, 17); GroupFrame(dc); break;
    case 33446: FilmStrip(dc, 3, 2, 17, 18); break;
    case 33441:  // group as shape
      Filled(dc, kBlue);
      Polygon(dc, {{2, 12}, {7, 3}, {12, 9}, {18, 4}, {17, 17}, {4, 18}});
      break;
    case 33445:  // break into shapes
      Filled(dc, kBlue);
      Polygon(dc, {{2, 10}, {8, 2}, {8, 10}});
      Polygon(dc, {{11, 4}, {18, 9}, {11, 12}});
      Polygon(dc, {{3, 14}, {16, 14}, {10, 19}});
      break;
    case 33444: Letters(dc, "A b", true, false, 8); break;  // break into letters
    case 33438:  // break into pieces
      Filled(dc, kBlue);
      for (int y = 2; y < 18; y += 6)
        for (int x = 2; x < 18; x += 6) dc.DrawRectangle(x, y, 5, 5);
      break;
    // ---- Export ----
    case 33382: FileOf(dc, "SWF", wxColour(164, 0, 0)); break;
    case 33378: FileOf(dc, "H+S", wxColour(206, 92, 0)); break;
    case 33376: FileOf(dc, "HTM", wxColour(32, 74, 135)); break;
    case 33374: FileOf(dc, "AVI", wxColour(85, 87, 83)); break;
    case 33377: FileOf(dc, "GIF", wxColour(78, 154, 6)); break;
    case 33381: FileOf(dc, "PNG", wxColour(117, 80, 123)); break;
    case 33405: Globe(dc); Play(dc, 12, 10, 4, true); break;  // test in browser
    case 33406:                                               // test in player
      Stage(dc, 1, 3, 19, 17);
      Play(dc, 7, 6, 4, true);
      break;
    case 33407:  // size report: bars of a chart
      Filled(dc, kBlue);
      dc.DrawRectangle(2, 10, 4, 8);
      dc.DrawRectangle(8, 4, 4, 14);
      dc.DrawRectangle(14, 7, 4, 11);
      break;
    // ---- View ----
    case 34142: Magnifier(dc, 1); break;
    case 34143: Magnifier(dc, -1); break;
    case 34134: Letters(dc, "1:1", true, false, 7); break;
    case 34139:  // fit the stage: the stage with arrows to the corners
      Stage(dc, 5, 6, 15, 14);
      Ink(dc);
      dc.DrawLine(1, 1, 5, 5);
      dc.DrawLine(19, 1, 15, 5);
      dc.DrawLine(1, 19, 5, 15);
      dc.DrawLine(19, 19, 15, 15);
      break;
    case 34136:  // fit the selected objects
      Filled(dc, kBlue);
      dc.DrawCircle(10, 10, 4);
      Ink(dc);
      dc.DrawLine(1, 1, 5, 5);
      dc.DrawLine(19, 1, 15, 5);
      dc.DrawLine(1, 19, 5, 15);
      dc.DrawLine(19, 19, 15, 15);
      break;
    case 34115: Ruler(dc); break;
    // ---- Alignment ----
    case 33572: AlignBars(dc, false, 0); break;
    case 33562: AlignBars(dc, false, 1); break;
    case 33582: AlignBars(dc, false, 2); break;
    case 33559: AlignBars(dc, false, 3); break;
    case 33586: AlignBars(dc, true, 0); break;
    case 33563: AlignBars(dc, true, 1); break;
    case 33561: AlignBars(dc, true, 2); break;
    case 33560: AlignBars(dc, true, 3); break;
    case 33569: DistributeBars(dc, false, 0); break;
    case 33567: DistributeBars(dc, false, 1); break;
    case 33570: DistributeBars(dc, false, 2); break;
    case 33564: DistributeBars(dc, false, 3); break;
    case 33571: DistributeBars(dc, true, 0); break;
    case 33568: DistributeBars(dc, true, 1); break;
    case 33566: DistributeBars(dc, true, 2); break;
    case 33565: DistributeBars(dc, true, 3); break;
    case 33584: SpaceBars(dc, true, false); break;
    case 33585: SpaceBars(dc, false, true); break;
    case 33583: SpaceBars(dc, true, true); break;
    case 33576: SameSize(dc, true, false); break;
    case 33577: SameSize(dc, false, true); break;
    case 33573: SameSize(dc, true, true); break;
    // ---- Transform and Reshape ----
    case 33599: TurnedShape(dc, 1, false, false, false); break;
    case 33598: TurnedShape(dc, 3, false, false, false); break;
    case 33597: TurnedShape(dc, 2, false, false, false); break;
    case 33594: TurnedShape(dc, 0, true, false, false); break;
    case 33595: TurnedShape(dc, 0, false, true, false); break;
    case 33596:  // reset transform: the shape upright with a turned frame gone
      TurnedShape(dc, 0, false, false, false);
      Cross(dc);
      break;
    case 33593: TurnedShape(dc, 1, false, false, true); break;
    case 33592: TurnedShape(dc, 3, false, false, true); break;
    case 33591: TurnedShape(dc, 2, false, false, true); break;
    case 33589: TurnedShape(dc, 0, true, false, true); break;
    case 33590: TurnedShape(dc, 0, false, true, true); break;
    case 33587:  // close shape: an outline with its last edge added
      Ink(dc);
      dc.DrawLine(3, 16, 6, 3);
      dc.DrawLine(6, 3, 17, 6);
      dc.DrawLine(17, 6, 15, 17);
      dc.SetPen(wxPen(kGreen, 2));
      dc.DrawLine(15, 17, 3, 16);
      break;
    // ---- Guides and grid ----
    case 33493: Guides(dc); break;
    case 33495: Guides(dc); Magnet(dc); break;
    case 33491: Guides(dc); Padlock(dc); break;
    case 33488: Guides(dc); Cross(dc); break;
    case 34100: Grid(dc); break;
    case 34102: Grid(dc); Magnet(dc); break;
    case 34106:  // snap to pixels: pixel squares and the magnet
      dc.SetPen(*wxTRANSPARENT_PEN);
      for (int y = 1; y < 19; y += 3)
        for (int x = 1; x < 19; x += 3)
          if ((x + y) % 2) {
            dc.SetBrush(wxBrush(kGrey));
            dc.DrawRectangle(x, y, 3, 3);
          }
      Magnet(dc);
      break;
    case 34104:  // snap to object handles
      Filled(dc, kPaper);
      dc.DrawRectangle(2, 2, 10, 10);
      dc.SetBrush(wxBrush(kInk));
      dc.DrawRectangle(10, 10, 4, 4);
      Magnet(dc);
      break;
    // ---- Text ----
    case 33432: Letters(dc, "B", true, false, 11); break;
    case 33433: Letters(dc, "I", false, true, 11); break;
    case 34027:  // vector font: a letter with its outline's points
      Letters(dc, "A", false, false, 11);
      Filled(dc, kPaper);
      dc.DrawRectangle(1, 15, 3, 3);
      dc.DrawRectangle(16, 15, 3, 3);
      break;
    case 34023:  // vector font on the pixel grid
      Letters(dc, "A", false, false, 11);
      dc.SetPen(wxPen(kGrey, 1, wxPENSTYLE_DOT));
      dc.DrawLine(0, 17, 20, 17);
      dc.DrawLine(2, 0, 2, 20);
      break;
    case 34024: PixelLetter(dc, false); break;
    case 34026: PixelLetter(dc, true); break;
    case 34017:  // device font: the screen's own letters
      Filled(dc, kPaper);
      dc.DrawRectangle(1, 2, 18, 13);
      Ink(dc);
      dc.DrawLine(7, 18, 13, 18);
      dc.DrawLine(10, 15, 10, 18);
      Letters(dc, "a", false, false, 8);
      break;
    // ---- Hidden bar: showing, locking and selecting ----
    case 33354: Eye(dc, true); break;
    case 33327: Eye(dc, false); break;
    case 33353:  // all button states: the four faces side by side
      for (int i = 0; i < 4; ++i) {
        Filled(dc, i == 0 ? kPaper : i == 1 ? wxColour(114, 159, 207) : i == 2 ? kBlue : kGrey);
        dc.DrawRectangle(1 + (i % 2) * 9, 1 + (i / 2) * 9, 8, 8);
      }
      break;
    case 33360: Lock(dc, false); break;
    case 33330: Lock(dc, true); break;
    case 33331: Lock(dc, true); Cross(dc); break;
    case 33328: Eye(dc, false); Cross(dc); break;
    case 33333: Library(dc); Frames(dc); Plus(dc); break;
    case 33342:  // paste in place: the clipboard and a cross-hair
      Filled(dc, wxColour(200, 160, 110));
      dc.DrawRectangle(3, 3, 12, 15);
      Filled(dc, kPaper);
      dc.DrawRectangle(6, 1, 6, 4);
      Ink(dc);
      dc.DrawLine(9, 8, 9, 16);
      dc.DrawLine(5, 12, 13, 12);
      break;
    case 57642:  // select all: everything inside one dotted frame
      Filled(dc, kBlue);
      dc.DrawRectangle(4, 4, 5, 5);
      dc.DrawCircle(13, 13, 3);
      dc.DrawRectangle(12, 3, 4, 4);
      GroupFrame(dc);
      break;
    case 33318:  // deselect all
      Filled(dc, kBlue);
      dc.DrawRectangle(4, 4, 5, 5);
      dc.DrawCircle(13, 13, 3);
      GroupFrame(dc);
      Cross(dc);
      break;
    case 33344:  // properties: a page of fields
      Stage(dc, 2, 1, 17, 19);
      Ink(dc);
      for (int y = 5; y <= 15; y += 5) {
        dc.DrawLine(4, y, 8, y);
        dc.DrawRectangle(10, y - 2, 5, 4);
      }
      break;
    case 33392: TextPage(dc); Star(dc); break;  // new from a template
    case 33401:                                 // save as a movie template
      FileOf(dc, "QMV", kBlue);
      Star(dc);
      break;
    case 33358:  // transform as group: one frame around two turned shapes
      Filled(dc, kBlue);
      Polygon(dc, {{4, 8}, {8, 4}, {12, 8}, {8, 12}});
      Polygon(dc, {{10, 14}, {14, 10}, {17, 13}, {13, 17}});
      Ink(dc);
      dc.DrawRectangle(2, 2, 17, 17);
      dc.SetBrush(wxBrush(kInk));
      for (const wxPoint& c : {wxPoint(1, 1), wxPoint(16, 1), wxPoint(1, 16), wxPoint(16, 16)})
        dc.DrawRectangle(c.x, c.y, 3, 3);
      break;
    case 57664:  // about: an "i" in a circle
      Filled(dc, wxColour(114, 159, 207));
      dc.DrawCircle(10, 10, 8);
      dc.SetPen(wxPen(*wxWHITE, 2));
      dc.DrawLine(10, 9, 10, 15);
      dc.DrawLine(10, 5, 10, 6);
      break;
    default:
      for (int j = 0; j <= 5; ++j)
        for (bool vertical : {false, true})
          if (command == doccmd::text::JustifyCommand(j, vertical)) {
            JustifiedLines(dc, j, vertical);
            return true;
          }
      for (int flow = 0; flow <= 3; ++flow)
        if (command == doccmd::text::TextFlowCommand(flow)) {
          FlowingLines(dc, flow);
          return true;
        }
      return false;
  }
  return true;
}

}  // namespace

namespace {

// Draws `draw` on the grid of 20 at `size` pixels, once on white and once
// on black: where the two differ the drawing lets the ground through, by
// as much as they differ, so that its smoothed edges blend with any face.
wxImage Rendered(int size, const std::function<bool(wxDC&)>& draw) {
  wxImage grounds[2];
  for (int i = 0; i < 2; ++i) {
    wxBitmap bmp(size, size, 24);
    {
      wxMemoryDC dc(bmp);
      dc.SetBackground(i == 0 ? *wxWHITE_BRUSH : *wxBLACK_BRUSH);
      dc.Clear();
      dc.SetUserScale(size / 20.0, size / 20.0);
      if (!draw(dc)) return wxImage();
    }
    grounds[i] = bmp.ConvertToImage();
  }
  wxImage picture(size, size);
  picture.InitAlpha();
  const unsigned char* white = grounds[0].GetData();
  const unsigned char* black = grounds[1].GetData();
  unsigned char* rgb = picture.GetData();
  unsigned char* alpha = picture.GetAlpha();
  for (int p = 0; p < size * size; ++p) {
    int through = 0;
    for (int c = 0; c < 3; ++c) through += int(white[3 * p + c]) - int(black[3 * p + c]);
    const int a = std::clamp(255 - through / 3, 0, 255);
    alpha[p] = (unsigned char)a;
    for (int c = 0; c < 3; ++c) rgb[3 * p + c] = a ? (unsigned char)std::min(255, black[3 * p + c] * 255 / a) : 0;
  }
  return picture;
}

// Rows of a list: a name and its value on each.
void ListRows(wxDC& dc, int rows) {
  Stage(dc, 1, 2, 19, 18);
  Ink(dc);
  const int step = 14 / rows;
  for (int i = 0; i < rows; ++i) {
    const int y = 4 + i * step + step / 2;
    dc.DrawLine(3, y, 8, y);
    dc.SetPen(wxPen(kBlue, 2));
    dc.DrawLine(11, y, 17, y);
    Ink(dc);
  }
}

// A panel's picture on the grid of 20; false for a panel without one.
bool DrawPanel20(wxDC& dc, const CString& key) {
  if (key == CString(u"CObjectPage")) {
    // The selected object with its fill and line.
    Filled(dc, wxColour(114, 159, 207));
    dc.DrawRectangle(2, 2, 10, 10);
    Filled(dc, wxColour(250, 200, 0));
    dc.DrawCircle(13, 13, 6);
  } else if (key == CString(u"CPropListPage")) {
    ListRows(dc, 4);
  } else if (key == CString(u"CTransformPage")) {
    // A box turned, with its corner handles.
    Filled(dc, kPaper);
    Polygon(dc, {{10, 2}, {18, 10}, {10, 18}, {2, 10}});
    Filled(dc, kInk);
    for (const wxPoint& p : {wxPoint(10, 2), wxPoint(18, 10), wxPoint(10, 18), wxPoint(2, 10)})
      dc.DrawRectangle(p.x - 1, p.y - 1, 3, 3);
  } else if (key == CString(u"CReshapePage")) {
    Curve(dc);
  } else if (key == CString(u"COutlinePage")) {
    // A tree: a root and its branches.
    Ink(dc);
    dc.DrawLine(4, 5, 4, 16);
    dc.DrawLine(4, 10, 9, 10);
    dc.DrawLine(4, 16, 9, 16);
    Filled(dc, kBlue);
    dc.DrawRectangle(1, 1, 7, 5);
    Filled(dc, kPaper);
    dc.DrawRectangle(9, 8, 9, 5);
    dc.DrawRectangle(9, 14, 9, 5);
  } else if (key == CString(u"CContentPage")) {
    // A folder.
    Filled(dc, wxColour(220, 180, 0));
    Polygon(dc, {{1, 4}, {7, 4}, {9, 6}, {19, 6}, {19, 17}, {1, 17}});
    dc.DrawLine(1, 8, 19, 8);
  } else if (key == CString(u"CComponentsPage")) {
    // Building blocks.
    Filled(dc, wxColour(114, 159, 207));
    dc.DrawRectangle(1, 10, 8, 8);
    Filled(dc, wxColour(240, 120, 60));
    dc.DrawRectangle(10, 10, 8, 8);
    Filled(dc, kGreen);
    dc.DrawRectangle(5, 2, 8, 8);
  } else if (key == CString(u"CEffectsBrowserPage")) {
    Frames(dc);
    Star(dc);
  } else if (key == CString(u"CEffectSheetDlg")) {
    ListRows(dc, 3);
    Star(dc);
  } else if (key == CString(u"CTimelinePage")) {
    // Frames in a row with the play head.
    Filled(dc, kPaper);
    dc.DrawRectangle(1, 6, 18, 9);
    Ink(dc);
    for (int x = 4; x < 19; x += 3) dc.DrawLine(x, 6, x, 15);
    dc.SetPen(wxPen(wxColour(200, 0, 0), 2));
    dc.DrawLine(8, 2, 8, 18);
  } else if (key == CString(u"CUndoHistoryPage")) {
    // A clock.
    Filled(dc, kPaper);
    dc.DrawCircle(10, 10, 8);
    Ink(dc, 2);
    dc.DrawLine(10, 10, 10, 5);
    dc.DrawLine(10, 10, 14, 12);
  } else if (key == CString(u"CFilterListPage")) {
    // A funnel.
    Filled(dc, wxColour(114, 159, 207));
    Polygon(dc, {{1, 3}, {19, 3}, {12, 11}, {12, 18}, {8, 16}, {8, 11}});
  } else if (key == CString(u"CScriptPanelBar")) {
    Letters(dc, "{ }", true, false, 9);
  } else if (key == CString(u"CAlignPage")) {
    AlignBars(dc, false, 0);
  } else {
    // Any other panel: a small window.
    Filled(dc, kPaper);
    dc.DrawRectangle(2, 3, 16, 14);
    Filled(dc, kBlue);
    dc.DrawRectangle(2, 3, 16, 4);
  }
  return true;
}

}  // namespace

namespace {

// Each picture is drawn once at each size and kept as an image (memory
// only, no resource of the toolkit): every bar and palette that shows the
// command again takes a bitmap of the kept picture.
template <class Key>
wxBitmap Kept(std::map<Key, wxImage>& kept, const Key& key, const std::function<wxImage()>& draw) {
  auto it = kept.find(key);
  if (it == kept.end()) it = kept.emplace(key, draw()).first;
  return it->second.IsOk() ? wxBitmap(it->second) : wxBitmap();
}

}  // namespace

wxBitmap Draw(UINT command, int size) {
  static std::map<std::pair<UINT, int>, wxImage> kept;
  return Kept<std::pair<UINT, int>>(kept, {command, size}, [command, size] {
    return Rendered(size, [command](wxDC& dc) { return Draw20(dc, command); });
  });
}

wxBitmap DrawPanel(const CString& panelKey, int size) {
  static std::map<std::pair<CString, int>, wxImage> kept;
  return Kept<std::pair<CString, int>>(kept, {panelKey, size}, [&panelKey, size] {
    return Rendered(size, [&panelKey](wxDC& dc) { return DrawPanel20(dc, panelKey); });
  });
}

}  // namespace toolbar_pictures
