#include "panels/timeline/timeline_ctrl.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/time.h>
#include <wx/utils.h>

#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "document/state_list.h"
#include "effects/ui/effect_menus.h"
#include "model/cached_options.h"
#include "model/effect_obj.h"
#include "media/media_obj.h"
#include "model/event_list.h"
#include "model/event_obj.h"
#include "model/scene_obj.h"
#include "controls/menu_button.h"
#include "controls/mouse_anchor.h"
#include "panels/timeline/timeline_edit.h"
#include "panels/timeline/timeline_menus.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/context_menu.h"
#include "stage/stage_menus.h"
#include "platform/profile.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/context_menu_ids.h"
#include "shell/framework/dialog_texts.h"
#include "shell/framework/menu_texts.h"

namespace {

const wxColour kBackground(236, 236, 236);
const wxColour kRowLight(250, 250, 250);
const wxColour kRowSelected(205, 220, 245);
const wxColour kFlagCell(215, 215, 215);
const wxColour kBar(120, 160, 210);
const wxColour kBarSelected(60, 100, 190);
const wxColour kBarPending(240, 170, 60);
const wxColour kCells(255, 235, 160);

wxColour FromColorref(COLORREF c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

COLORREF ToColorref(const wxColour& c) { return COLORREF(c.Red()) | COLORREF(c.Green()) << 8 | COLORREF(c.Blue()) << 16; }

wxColour ProfileColour(const char16_t* section, const char16_t* entry, const wxColour& fallback) {
  return FromColorref(COLORREF(GetProfileInt(section, entry, int(ToColorref(fallback)))) & 0xFFFFFF);
}

wxRect Wx(const CRect& r) { return wxRect(r.left, r.top, r.Width(), r.Height()); }

// What a bar shows inside its frame: the keyframe mark when the effect
// still acts at its last frame, "name (duration)" (a one-frame bar shows no
// text), and an arrow over the room the text leaves.
void PaintBarInside(wxDC& dc, const TimelineMetrics& m, const CRect& bar, const TimelineBar& b, int duration,
                    bool highlighted) {
  CRect inner = bar;
  inner.DeflateRect(duration > 1 ? 2 : 1, 1);
  const int mark = std::max(2, std::min(inner.Height() / 2, m.frameWidth - 2));
  const wxColour ink = highlighted ? *wxWHITE : wxColour(20, 20, 40);
  if (b.keyframe || b.lastActive == b.Last()) {
    dc.SetPen(wxPen(ink));
    dc.SetBrush(wxBrush(ink));
    dc.DrawEllipse(inner.right - mark, inner.top, mark, mark);
  }
  int textRight = inner.left;
  const int room = inner.Width() - mark - 2;
  // Bars too narrow for the shortest label are not measured at all: text
  // measuring is what costs when thousands of bars are in view.
  if (duration > 1 && b.effect && room >= 4 * dc.GetCharWidth()) {
    const wxString label = ToWx(b.effect->GetNameOrTypeName()) + wxString::Format(" (%d)", duration);
    wxSize ext = dc.GetTextExtent(label);
    wxString text = label;
    if (ext.x > room) {
      text = wxString::Format("(%d)", duration);
      ext = dc.GetTextExtent(text);
    }
    if (ext.x <= room) {
      dc.SetTextForeground(ink);
      dc.DrawText(text, inner.left, inner.top + (inner.Height() - ext.y) / 2);
      textRight = inner.left + ext.x + 2;
    }
  }
  const int xe = inner.right - m.frameWidth;
  if (duration > 1 && textRight < xe) {
    const int q = inner.Height() / 4;
    const int y = inner.top + q;
    dc.SetPen(wxPen(ink));
    dc.DrawLine(textRight, y, xe, y);
    dc.DrawLine(xe - q + 1, y - q + 1, xe, y);
    dc.DrawLine(xe, y, xe - q, y + q);
  }
}

// A sound row's cells over the sound's frames: a tinted background (drawn
// first) or, column by column, the span of the samples that play in it
// (drawn over the effect bars).
void PaintSound(wxDC& dc, const TimelineMetrics& m, const TimelineRow& row, int index, int firstFrame,
                int lastFrame, bool waveform, const TimelinePaintState& state) {
  const std::function<void()>& waveformReady = state.waveformReady;
  const int f0 = std::max(row.soundStart, firstFrame);
  const int f1 = std::min(row.soundStart + row.soundFrames - 1, lastFrame);
  if (f1 < f0) return;
  const CRect band = m.BarRect(index, f0, f1 - f0 + 1);
  const int left = std::max<int>(band.left, m.nameColumnRight);
  if (band.right <= left) return;
  if (!waveform) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(state.colours.waveformBackground));
    dc.DrawRectangle(left, band.top, band.right - left, band.Height() - 1);
    return;
  }
  if (waveformReady && !row.sound->PrepareWaveform(waveformReady)) return;
  const std::vector<signed char>& lows = row.sound->GetWaveformLows();
  const std::vector<signed char>& highs = row.sound->GetWaveformHighs();
  const int channels = std::max(1, row.sound->GetChannels(0));
  const size_t slices = std::min(lows.size(), highs.size()) / size_t(channels);
  if (slices == 0) return;
  // Each pixel column covers 1 / (frameWidth x rate) seconds of sound; the
  // waveform keeps 1/1024 s slices.
  const double slicesPerPixel = 1024.0 / (m.frameWidth * row.frameRate);
  const int soundLeft = m.XFromFrame(row.soundStart);
  const int mid = band.top + band.Height() / 2;
  const double scale = (band.Height() - 4) / 256.0;
  // Inside the current frame the waveform has a colour of its own.
  const int selectedLeft = state.currentFrame >= 0 ? m.XFromFrame(state.currentFrame) : INT_MAX;
  const int selectedRight = state.currentFrame >= 0 ? m.XFromFrame(state.currentFrame + 1) : INT_MIN;
  const wxPen plain(state.colours.waveform), selected(state.colours.waveformSelected);
  for (int x = left; x < band.right; ++x) {
    dc.SetPen(x >= selectedLeft && x < selectedRight ? selected : plain);
    const size_t a = size_t(std::max(0.0, (x - soundLeft) * slicesPerPixel));
    const size_t b = std::min(slices, size_t(std::max(0.0, (x + 1 - soundLeft) * slicesPerPixel)) + 1);
    if (a >= slices) break;
    int lo = 127, hi = -128;
    for (size_t i = a; i < b; ++i)
      for (int c = 0; c < channels; ++c) {
        lo = std::min<int>(lo, lows[i * size_t(channels) + size_t(c)]);
        hi = std::max<int>(hi, highs[i * size_t(channels) + size_t(c)]);
      }
    if (hi < lo) continue;
    dc.DrawLine(x, mid - int(hi * scale), x, mid - int(lo * scale) + 1);
  }
}

// The scene overlap strip: the current scene's bar plain, the others
// hatched, alternating across it, each with its name.
void PaintOverlapStrip(wxDC& dc, const TimelineMetrics& m, const std::vector<SceneSpan>& scenes) {
  const int h = m.OverlapStripHeight();
  const int left = m.nameColumnRight - m.gutter;
  dc.SetClippingRegion(left, 0, m.clientWidth - left, h);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(kBackground));
  dc.DrawRectangle(left, 0, m.clientWidth - left, h);
  int current = -1;
  for (size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i].current) current = int(i);
  auto bar = [&](int i) {
    const SceneSpan& s = scenes[size_t(i)];
    const int x0 = std::max(left, m.XFromFrame(s.start));
    const int x1 = std::min(m.clientWidth, m.XFromFrame(s.start + s.frames));
    if (x1 <= x0) return;
    dc.SetPen(wxPen(wxColour(60, 60, 60)));
    if (s.current) dc.SetBrush(*wxWHITE_BRUSH);
    else dc.SetBrush(wxBrush(wxColour(90, 90, 90), (i - current) % 2 ? wxBRUSHSTYLE_FDIAGONAL_HATCH : wxBRUSHSTYLE_BDIAGONAL_HATCH));
    dc.DrawRectangle(x0, 0, x1 - x0, h);
    dc.SetTextForeground(wxColour(20, 20, 20));
    const wxString name = ToWx(s.name);
    const wxSize ext = dc.GetTextExtent(name);
    int tx = s.current ? (x0 + x1 - ext.x) / 2 : i < current ? x1 - ext.x - 2 : x0 + 2;
    dc.SetTextBackground(s.current ? *wxWHITE : kBackground);
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    dc.DrawText(name, std::max(x0 + 2, tx), (h - ext.y) / 2);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  };
  if (current >= 0) bar(current);
  for (int i = 0; i < int(scenes.size()); ++i)
    if (i != current) bar(i);
  dc.DestroyClippingRegion();
}

// The timeline's frame events in row 0: each event's cell, its marker
// squares along the cell's left edge, and its labels in a box above them.
void PaintEvents(wxDC& dc, const TimelineMetrics& m, const TimelineModel& model, int firstFrame, int lastFrame,
                 bool labels, int shift) {
  dc.SetClippingRegion(Wx(CRect(m.nameColumnRight, m.HeaderHeight(), m.clientWidth, m.clientHeight)));
  for (int pass = 0; pass < 2; ++pass) {
    // Unselected events first, so that selected ones lie on top.
    for (const TimelineEvent& e : model.GetEvents()) {
      const int frame = e.selected ? std::max(0, e.frame + shift) : e.frame;
      if (e.selected != (pass == 1) || frame < firstFrame || frame > lastFrame) continue;
      CRect cell = m.CellRect(0, frame);
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(e.selected ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT) : *wxWHITE));
      dc.DrawRectangle(cell.left, cell.top, cell.Width() + 1, cell.Height() - 1);
      // The marks, stacked on the cell's bottom; the plain one when none
      // is set, or when a cell has no room for more.
      const wxString text = labels ? ToWx(e.labels) : wxString();
      const wxSize ext = text.empty() ? wxSize() : dc.GetTextExtent(text);
      const int labelBottom = text.empty() ? cell.top : cell.top - 1 + ext.y;
      for (const EventMark& mark : LayoutEventMarks(e.markers, cell.left, cell.top, cell.bottom - 1, labelBottom))
        PaintIcon(dc, mark.icon, wxRect(mark.x, mark.y, kEventMarkSize, kEventMarkSize));
      if (text.empty()) continue;
      const wxRect box(cell.left + 1, cell.top - 1, ext.x + 4, std::min(ext.y + 2, cell.Height()));
      dc.SetPen(*wxBLACK_PEN);
      dc.SetBrush(wxBrush(e.selected ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT) : *wxWHITE));
      dc.DrawRectangle(box);
      dc.SetTextForeground(e.selected ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT) : *wxBLACK);
      dc.DrawText(text, box.x + 2, box.y + (box.height - ext.y) / 2);
    }
  }
  dc.DestroyClippingRegion();
}

}  // namespace

// A raised button face over `r`.
void PaintButtonFace(wxDC& dc, const wxRect& r) {
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.DrawRectangle(r);
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT)));
  dc.DrawLine(r.x, r.GetBottom(), r.x, r.y);
  dc.DrawLine(r.x, r.y, r.GetRight(), r.y);
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
  dc.DrawLine(r.GetRight(), r.y, r.GetRight(), r.GetBottom());
  dc.DrawLine(r.GetRight(), r.GetBottom(), r.x - 1, r.GetBottom());
}

// An arrow in the square `r` inset by 3: pointing left (-1) or right (1);
// greyed when it leads nowhere.
void PaintCornerArrow(wxDC& dc, const wxRect& square, int direction, bool enabled) {
  const wxRect r = wxRect(square).Deflate(std::max(3, square.height / 4));
  const wxColour ink =
      wxSystemSettings::GetColour(enabled ? wxSYS_COLOUR_BTNTEXT : wxSYS_COLOUR_GRAYTEXT);
  dc.SetPen(wxPen(ink));
  dc.SetBrush(wxBrush(ink));
  const int cx = r.x + r.width / 2, cy = r.y + r.height / 2;
  const int h = std::max(2, std::min(r.width, r.height) / 2);
  const wxPoint side[] = {{cx + direction * h, cy}, {cx - direction * h / 2, cy - h}, {cx - direction * h / 2, cy + h}};
  dc.DrawPolygon(3, side);
}

// The corner above the names: the buttons to the scene before and after a
// scene, or the way back up out of a clip or the symbol editor.
void PaintCorner(wxDC& dc, const TimelineMetrics& m, const TimelineCorner& corner) {
  const CRect whole = m.CornerRect();
  if (whole.Width() <= 0 || whole.Height() <= 0) return;
  dc.SetClippingRegion(Wx(whole));
  auto button = [&](const wxRect& r, int direction, bool enabled, const CString& name, bool rightAligned) {
    PaintButtonFace(dc, r);
    const wxRect arrow = direction > 0 ? wxRect(r.GetRight() - r.height + 1, r.y, r.height, r.height)
                                       : wxRect(r.x, r.y, r.height, r.height);
    // A clip's or the symbol editor's button shows its icon.
    if (direction == 0) PaintIcon(dc, corner.icon, wxRect(arrow).Deflate(3), !enabled);
    else PaintCornerArrow(dc, arrow, direction, enabled);
    wxString text = ToWx(name);
    text.Replace("\r", " ");
    text.Replace("\n", " ");
    const int room = r.width - r.height - 4;
    if (room <= 0 || text.empty()) return;
    text = wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, room);
    const wxSize ext = dc.GetTextExtent(text);
    const int x = rightAligned ? arrow.x - 2 - ext.x : arrow.GetRight() + 3;
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    dc.DrawText(text, x, r.y + (r.height - ext.y) / 2);
  };
  if (corner.kind == TimelineCorner::kScene) {
    button(Wx(m.CornerHalf(0)), -1, corner.previous != nullptr, corner.previousName, false);
    button(Wx(m.CornerHalf(1)), 1, corner.next != nullptr, corner.nextName, true);
  } else {
    button(Wx(whole), 0, !corner.outside, corner.text, false);
  }
  dc.DestroyClippingRegion();
}

TimelineColours ReadTimelineColours() {
  TimelineColours c;
  c.background = FromColorref(GetOptionBackgroundColor());
  c.waveform = ProfileColour(u"Timeline", u"WFFG", c.waveform);
  // A blend of the system's light 3D colour and its window colour, green a
  // little darker.
  const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT);
  const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
  const wxColour blend((light.Red() + 2 * window.Red()) / 3, ((light.Green() + 2 * window.Green()) / 3 * 7) / 8,
                       (light.Blue() + 2 * window.Blue()) / 3);
  c.waveformBackground = ProfileColour(u"Timeline", u"WFBG", blend);
  c.waveformSelected = ProfileColour(u"Timeline", u"WFCFFG", c.waveformSelected);
  c.grid = ProfileColour(u"Timeline", u"Grid", wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  return c;
}

void PaintTimeline(wxDC& dc, const TimelineMetrics& m, const TimelineModel& model, const TimelinePaintState& state) {
  const int header = m.HeaderHeight();
  const int framesLeft = m.nameColumnRight;
  const int right = m.clientWidth;
  const int bottom = m.clientHeight;
  dc.SetPen(*wxTRANSPARENT_PEN);
  // What no row covers shows the layout background.
  dc.SetBrush(wxBrush(state.colours.background));
  dc.DrawRectangle(0, 0, right, bottom);
  dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  const int visibleFrames = m.VisibleFrameCount() + 1;
  const int firstFrame = m.firstFrame;
  const int lastFrame = firstFrame + visibleFrames;

  // The ruler: a tick per frame, a longer one and the number every fifth
  // (every tenth or more when the columns are narrow).
  int labelStep = 5;
  while (labelStep * m.frameWidth < 30) labelStep *= 2;
  dc.SetPen(wxPen(wxColour(120, 120, 120)));
  dc.SetTextForeground(wxColour(40, 40, 40));
  // With seconds shown the band is split: seconds above, frame numbers
  // below, both in a smaller face, and the frame ticks shrink.
  const bool seconds = state.secondsRate > 0;
  const int bandTop = m.OverlapStripHeight();
  if (seconds) {
    wxFont small = dc.GetFont();
    small.SetPixelSize(wxSize(0, std::max(7, m.rulerHeight / 2 - 1)));
    dc.SetFont(small);
  }
  const int numbersY = seconds ? bandTop + m.rulerHeight / 2 - 1 : bandTop + 1;
  for (int f = firstFrame; f <= lastFrame; ++f) {
    const int x = m.XFromFrame(f);
    const bool major = (f + 1) % labelStep == 0 || f == 0;
    if (seconds) dc.DrawLine(x, header - 3, x, header);
    else dc.DrawLine(x, header - (major ? 8 : 4), x, header);
    if (major && m.frameWidth * labelStep >= 20) dc.DrawText(wxString::Format("%d", f + 1), x + 2, numbersY);
  }
  if (seconds) {
    const SecondsRuler ruler = LayoutSeconds(m, state.secondsRate);
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    dc.SetPen(wxPen(highlight));
    for (const SecondsMark& mark : ruler.marks)
      if (mark.x >= framesLeft) dc.DrawLine(mark.x, bandTop, mark.x, bandTop + 3);
    dc.SetTextForeground(highlight);
    for (const SecondsMark& label : ruler.labels) {
      const wxString text = ToWx(SecondsLabelText(label.seconds));
      const int w = dc.GetTextExtent(text).x;
      if (label.x - w / 2 >= framesLeft) dc.DrawText(text, label.x - w / 2, bandTop);
    }
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  }
  dc.SetPen(wxPen(wxColour(120, 120, 120)));
  dc.DrawLine(0, header - 1, right, header - 1);

  // Rows: row 0, then the visible child rows.
  const std::vector<TimelineRow>& rows = model.GetRows();
  auto paintRow = [&](int index) {
    const TimelineRow& row = rows[size_t(index)];
    const int y = m.YFromRow(index);
    if (y >= bottom) return false;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(row.selected ? kRowSelected : kRowLight));
    dc.DrawRectangle(0, y, right, m.rowHeight);
    // Cells picked by the cell helper.
    if (state.cells && state.cells->IsActive() && index >= state.cells->FirstRow() && index <= state.cells->LastRow()) {
      const int f0 = std::max(state.cells->FirstFrame(), firstFrame);
      const int f1 = std::min(state.cells->LastFrame(), lastFrame);
      if (f1 >= f0) {
        dc.SetBrush(wxBrush(kCells));
        dc.DrawRectangle(Wx(m.BarRect(index, f0, f1 - f0 + 1)));
      }
    }
    if (row.sound) PaintSound(dc, m, row, index, firstFrame, lastFrame, false, state);
    for (const TimelineBar& bar : row.bars) {
      int start = bar.start, duration = bar.duration;
      bool pending = false;
      if (bar.effect == state.pendingEffect) {
        start = state.pendingSpan.start;
        duration = state.pendingSpan.duration;
        pending = true;
      }
      if (start > lastFrame || start + duration < firstFrame) continue;
      CRect r = m.BarRect(index, start, duration);
      r.left = std::max<LONG>(r.left, framesLeft);
      if (r.right <= r.left) continue;
      r.top += 2;
      r.bottom -= 2;
      dc.SetPen(wxPen(wxColour(40, 60, 100)));
      dc.SetBrush(wxBrush(pending ? kBarPending : bar.selected ? kBarSelected : kBar));
      dc.DrawRectangle(Wx(r));
      PaintBarInside(dc, m, r, bar, duration, bar.selected && row.selected);
    }
    // The waveform lies over the bars of the sound's effects.
    if (row.sound && state.waveforms) PaintSound(dc, m, row, index, firstFrame, lastFrame, true, state);
    dc.SetPen(wxPen(state.colours.grid));
    dc.DrawLine(0, y + m.rowHeight - 1, right, y + m.rowHeight - 1);
    // The name cell over the rows' frames.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(row.selected ? kRowSelected : kBackground));
    dc.DrawRectangle(0, y, framesLeft - m.gutter, m.rowHeight - 1);
    dc.SetClippingRegion(0, y, framesLeft - m.gutter - 3 * m.rowHeight, m.rowHeight);
    int nameX = 4 + (index > 0 ? 8 : 0);
    // The object's icon before its name.
    if (state.icons && row.icon > 0) {
      const wxBitmap& icon = state.icons->IconOf(row.icon, row.outside);
      dc.DrawBitmap(icon, nameX, y + (m.rowHeight - 1 - icon.GetHeight()) / 2);
      nameX += icon.GetWidth() + 2;
    }
    dc.DrawText(ToWx(row.name), nameX, y + (m.rowHeight - dc.GetCharHeight()) / 2);
    dc.DestroyClippingRegion();
    // The flag columns: hidden, locked, outline view.
    const bool* flags = row.flags;
    for (int i = 0; i < 3 && row.hasFlags; ++i) {
      const CRect fr = m.FlagColumnRect(index, i);
      const wxRect square(fr.left, fr.top, fr.Width(), fr.Height());
      if (index == 0) {
        // The timeline's own row heads the columns with their pictures; a
        // flag set on the whole timeline shows the picture pressed in.
        if (flags[i]) {
          dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
          dc.SetBrush(wxBrush(kFlagCell));
          dc.DrawRectangle(wxRect(square).Deflate(1));
        }
        PaintFlagHeader(dc, square, i);
        continue;
      }
      PaintFlagCell(dc, square, i, flags[i], row.outlineColour, row.selected ? kRowSelected : kBackground,
                    wxColour(150, 150, 150), row.outside);
    }
    return true;
  };
  if (!rows.empty()) paintRow(0);
  for (int i = std::max(1, m.firstRow); i < int(rows.size()); ++i)
    if (!paintRow(i)) break;

  const CRect frames(framesLeft, header, right, bottom);
  // Each whole second as a line through the rows.
  if (seconds && !rows.empty()) {
    dc.SetClippingRegion(Wx(frames));
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
    const int firstSecond = std::max(1, int(std::ceil(firstFrame / state.secondsRate)));
    for (int k = firstSecond;; ++k) {
      const double f = k * state.secondsRate;
      if (f > lastFrame + 1) break;
      const int x = int(std::lround(m.nameColumnRight + (f - firstFrame) * m.frameWidth));
      dc.DrawLine(x, header, x, std::min(bottom, m.YFromRow(int(rows.size()) - 1) + m.rowHeight));
    }
    dc.DestroyClippingRegion();
  }
  // The frame range a right drag marks: in row 0 when no object is
  // selected, else in each selected object's row, with its length.
  if (state.rangeStart >= 0 && state.rangeEnd >= 0 && !rows.empty()) {
    const int lo = std::min(state.rangeStart, state.rangeEnd), hi = std::max(state.rangeStart, state.rangeEnd);
    std::vector<int> marked;
    for (int i = 1; i < int(rows.size()); ++i)
      if (rows[size_t(i)].selected) marked.push_back(i);
    if (marked.empty()) marked.push_back(0);
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    const wxColour highlightText = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    dc.SetClippingRegion(Wx(frames));
    for (int row : marked) {
      if (row > 0 && (row < m.firstRow || m.YFromRow(row) >= bottom)) continue;
      CRect band = m.BarRect(row, lo, hi - lo + 1);
      dc.SetPen(wxPen(highlightText));
      dc.SetBrush(wxBrush(highlight));
      dc.DrawRectangle(band.left + 1, band.top + 1, band.Width() - 1, band.Height() - 2);
      const wxString length = wxString::Format("%d", hi - lo + 1);
      const CRect middle = m.CellRect(row, lo + (hi - lo + 1) / 2);
      const wxSize ext = dc.GetTextExtent(length);
      dc.SetTextForeground(highlightText);
      dc.DrawText(length, middle.left + (middle.Width() - ext.x) / 2, middle.top + (middle.Height() - ext.y) / 2);
    }
    dc.DestroyClippingRegion();
  }

  if (!rows.empty()) PaintEvents(dc, m, model, firstFrame, lastFrame, state.frameLabels, state.eventShift);
  if (state.scenes && m.OverlapStripHeight() > 0) PaintOverlapStrip(dc, m, *state.scenes);
  if (model.GetTimeline()) PaintCorner(dc, m, model.GetCorner());

  // The gutter and the frame cursor.
  dc.SetPen(wxPen(wxColour(160, 160, 160)));
  dc.DrawLine(framesLeft - m.gutter, 0, framesLeft - m.gutter, bottom);
  dc.DrawLine(framesLeft - 1, 0, framesLeft - 1, bottom);
  if (state.currentFrame >= firstFrame && state.currentFrame <= lastFrame) {
    const int x = m.XFromFrame(state.currentFrame);
    // The current frame in the key frame colour the user chose: its ruler
    // cell lighter and framed, its line full.
    const COLORREF key = GetKeyFrameColor();
    const wxColour cursor(GetRValue(key), GetGValue(key), GetBValue(key));
    const wxColour light((cursor.Red() + 255) / 2, (cursor.Green() + 255) / 2, (cursor.Blue() + 255) / 2);
    dc.SetPen(wxPen(cursor));
    dc.SetBrush(wxBrush(light));
    dc.DrawRectangle(x, header - m.rowHeight, m.frameWidth, m.rowHeight - 1);
    dc.SetPen(wxPen(cursor));
    dc.DrawLine(x + m.frameWidth / 2, header, x + m.frameWidth / 2, bottom);
  }
}

CTimelineCtrl::CTimelineCtrl(wxWindow* parent, int id, std::function<CDorvoDoc*()> movie)
    : m_movie(std::move(movie)) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, id, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxBORDER_NONE);
  SetName("Timeline");
  Bind(wxEVT_PAINT, &CTimelineCtrl::OnPaint, this);
  Bind(wxEVT_SIZE, &CTimelineCtrl::OnSize, this);
  Bind(wxEVT_LEFT_DOWN, &CTimelineCtrl::OnLeftDown, this);
  Bind(wxEVT_LEFT_DCLICK, &CTimelineCtrl::OnDoubleClick, this);
  Bind(wxEVT_RIGHT_DOWN, &CTimelineCtrl::OnRightDown, this);
  Bind(wxEVT_RIGHT_UP, &CTimelineCtrl::OnRightUp, this);
  Bind(wxEVT_CHAR, &CTimelineCtrl::OnChar, this);
  Bind(wxEVT_MOTION, &CTimelineCtrl::OnMotion, this);
  Bind(wxEVT_LEFT_UP, &CTimelineCtrl::OnLeftUp, this);
  m_dragTimer.SetOwner(this);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { AutoScrollTick(); }, m_dragTimer.GetId());
  Bind(wxEVT_MOUSEWHEEL, &CTimelineCtrl::OnWheel, this);
  Bind(wxEVT_KEY_DOWN, &CTimelineCtrl::OnKey, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CTimelineCtrl::OnCaptureLost, this);
  Bind(wxEVT_CONTEXT_MENU, &CTimelineCtrl::OnContextMenu, this);
  // The middle button pans through the frames and the rows.
  AttachMouseAnchor(this, [this](int dx, int dy) {
    ScrollTo(m_metrics.firstFrame + dx, m_metrics.firstRow + dy);
    if (m_viewChanged) m_viewChanged();
  }, [this](bool& h, bool& v) { h = v = m_movie && m_movie() != nullptr; });
  m_showOverlaps = GetProfileInt(CString(u"Timeline"), CString(u"ShowSceneOverlaps"), 0) != 0;
  m_showSeconds = GetProfileInt(CString(u"Timeline"), CString(u"ShowSeconds"), 0) != 0;
  m_showFrameLabels = GetProfileInt(CString(u"Timeline"), CString(u"ShowFrameLabels"), 1) != 0;
  // Waveforms show unless the user turned them off: a sound row without
  // one tells nothing of where the sound is loud.
  m_showWaveforms = GetProfileInt(CString(u"Timeline"), CString(u"ShowWaveforms"), 1) != 0;
  const int width = GetProfileInt(CString(u"Timeline"), CString(u"Width"), 100);
  const int height = GetProfileInt(CString(u"Timeline"), CString(u"Height"), 100);
  m_metrics.SetZoom(std::clamp(width, 10, 4000) / 100.0, std::clamp(height, 10, 4000) / 100.0);
}

void CTimelineCtrl::SetShowFrameLabels(bool on) {
  if (on == m_showFrameLabels) return;
  m_showFrameLabels = on;
  WriteProfileInt(CString(u"Timeline"), CString(u"ShowFrameLabels"), on ? 1 : 0);
  Refresh(false);
  Update();
}

void CTimelineCtrl::SetShowWaveforms(bool on) {
  if (on == m_showWaveforms) return;
  m_showWaveforms = on;
  WriteProfileInt(CString(u"Timeline"), CString(u"ShowWaveforms"), on ? 1 : 0);
  Refresh(false);
  Update();
}

void CTimelineCtrl::SetZoom(double horizontal, double vertical) {
  m_metrics.SetZoom(horizontal, vertical);
  WriteProfileInt(CString(u"Timeline"), CString(u"Width"), int(std::lround(m_metrics.GetZoomX() * 100)));
  WriteProfileInt(CString(u"Timeline"), CString(u"Height"), int(std::lround(m_metrics.GetZoomY() * 100)));
  if (m_viewChanged) m_viewChanged();
  Refresh(false);
}

void CTimelineCtrl::SetShowSeconds(bool on) {
  if (on == m_showSeconds) return;
  m_showSeconds = on;
  WriteProfileInt(CString(u"Timeline"), CString(u"ShowSeconds"), on ? 1 : 0);
  Refresh(false);
}

double CTimelineCtrl::GetRulerFrameRate() const {
  CDorvoDoc* doc = m_movie ? m_movie() : nullptr;
  if (CDocObj* root = doc ? doc->GetDocObj() : nullptr) return root->GetFrameRate();
  const int rate = GetProfileInt(CString(u"Movie"), CString(u"FrameRate"), 12);
  return std::clamp(rate, 1, 255);
}

void CTimelineCtrl::SetShowSceneOverlaps(bool on) {
  if (on == m_showOverlaps) return;
  m_showOverlaps = on;
  WriteProfileInt(CString(u"Timeline"), CString(u"ShowSceneOverlaps"), on ? 1 : 0);
  RefreshFromDocument();
}

CSceneObj* CTimelineCtrl::GetTimeline() const {
  CDorvoDoc* doc = m_movie ? m_movie() : nullptr;
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  return root ? dynamic_cast<CSceneObj*>(root->GetCurrentTimelineOpen()) : nullptr;
}

void CTimelineCtrl::RefreshFromDocument() {
  // A refresh in the middle of a drag would drop the objects it holds.
  if (m_drag == Drag::Effect) EndDrag(false);
  CSceneObj* timeline = GetTimeline();
  m_model.Build(timeline);
  m_metrics.showOverlapStrip = m_showOverlaps && timeline && !timeline->IsSpriteObj();
  if (timeline) {
    m_metrics.firstFrame = timeline->GetFirstFrame();
    m_metrics.firstRow = timeline->GetFirstTimelineRow();
  }
  Refresh(false);
}

void CTimelineCtrl::SyncViewState() {
  if (CSceneObj* t = m_model.GetTimeline()) {
    t->SetFirstFrame(m_metrics.firstFrame);
    t->SetFirstTimelineRow(m_metrics.firstRow);
  }
}

wxPoint CTimelineCtrl::PointOfCell(int row, int frame) const {
  return wxPoint(m_metrics.XFromFrame(frame) + m_metrics.frameWidth / 2, m_metrics.YFromRow(row) + m_metrics.rowHeight / 2);
}

void CTimelineCtrl::OnSize(wxSizeEvent& e) {
  const wxSize s = GetClientSize();
  m_metrics.clientWidth = s.x;
  m_metrics.clientHeight = s.y;
  Refresh(false);
  e.Skip();
}

void CTimelineCtrl::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize s = GetClientSize();
  m_metrics.clientWidth = s.x;
  m_metrics.clientHeight = s.y;
  // The movie it showed may have gone since the last refresh (a closed
  // document): the rows are built again before anything of them is read.
  if (m_drag == Drag::None && GetTimeline() != m_model.GetTimeline()) m_model.Build(GetTimeline());
  TimelinePaintState state;
  state.colours = ReadTimelineColours();
  CSceneObj* timeline = m_model.GetTimeline();
  state.currentFrame = timeline ? timeline->GetCurrentFrame() : -1;
  if (m_drag == Drag::Effect) {
    state.pendingEffect = m_effect;
    state.pendingSpan = m_pending;
  }
  state.cells = &m_cells;
  state.icons = &m_icons;
  state.waveformReady = m_waveformReady.Trigger();
  state.waveforms = m_showWaveforms;
  state.frameLabels = m_showFrameLabels;
  state.eventShift = m_drag == Drag::Events ? m_eventShift : 0;
  if (m_showSeconds) state.secondsRate = GetRulerFrameRate();
  if (timeline) timeline->GetFrameSelection(state.rangeStart, state.rangeEnd);
  std::vector<SceneSpan> scenes;
  if (m_metrics.OverlapStripHeight() > 0) {
    scenes = m_drag == Drag::Overlap ? SceneSpans(timeline, m_overlapScene, m_overlapNow) : SceneSpans(timeline);
    state.scenes = &scenes;
  }
  PaintTimeline(dc, m_metrics, m_model, state);
}

void CTimelineCtrl::Scrub(int x) {
  CSceneObj* timeline = m_model.GetTimeline();
  if (!timeline) return;
  const int frame = std::max(0, m_metrics.FrameFromX(x));
  if (timeline_edit::SetCurrentFrame(m_movie(), *timeline, frame)) Refresh(false);
}

void CTimelineCtrl::OnLeftDown(wxMouseEvent& e) {
  SetFocus();
  m_rightDrag = false;
  EndDrag(false);
  CSceneObj* timeline = m_model.GetTimeline();
  if (!timeline) return;
  const TimelineHit hit = m_model.HitTest(m_metrics, e.GetX(), e.GetY());
  CDorvoDoc* doc = m_movie();
  // A left press drops the frame range a right drag marked.
  int rangeStart = -1, rangeEnd = -1;
  timeline->GetFrameSelection(rangeStart, rangeEnd);
  if (rangeStart >= 0 || rangeEnd >= 0) timeline->SetFrameSelection(-1, -1);
  if (hit.kind != TimelineHitKind::Flag) {
    m_flagObject = nullptr;
    m_flagToggles = 0;
  }
  switch (hit.kind) {
    case TimelineHitKind::Corner:
      CornerClick(hit);
      return;
    case TimelineHitKind::Ruler: {
      // A click on the ruler shows the movie as it plays at that frame (the
      // frame preview); a click on the frame it already shows so leaves it
      // (see the release).
      CDocObj* root = doc ? doc->GetDocObj() : nullptr;
      const bool inContext = root && root->IsEditingInContext();
      m_rulerPressFrame = inContext ? timeline->GetCurrentFrame() : -1;
      m_drag = Drag::Ruler;
      Scrub(e.GetX());
      if (root && !inContext) {
        DocUpdateScope scope(doc);
        root->SetFramePreviewMode(1);
      }
      break;
    }
    case TimelineHitKind::Overlap: {
      const std::vector<SceneSpan> scenes = SceneSpans(timeline);
      m_overlapHandle = SceneSpanAt(m_metrics, scenes, e.GetX(), e.GetY());
      const int changed = OverlapSceneOf(scenes, m_overlapHandle);
      if (changed < 0) break;
      m_overlapScene = scenes[size_t(changed)].scene;
      m_overlapStart = m_overlapNow = m_overlapScene->GetOverlap();
      m_overlapAnchor = e.GetX();
      m_drag = Drag::Overlap;
      break;
    }
    case TimelineHitKind::Gutter:
      m_drag = Drag::Gutter;
      break;
    case TimelineHitKind::Flag: {
      CDorvoObj* object = m_model.GetRows()[size_t(hit.row)].object;
      // Alt: this object alone goes without the column's flag (on the show
      // column it alone shows); Ctrl: the column of every object takes it.
      if (e.AltDown()) {
        m_flagObject = nullptr;
        timeline_edit::SoloObject(doc, *timeline, *object, hit.flag);
        return;
      }
      if (e.ControlDown()) {
        m_flagObject = nullptr;
        timeline_edit::ToggleFlagOfAll(doc, *timeline, hit.flag);
        return;
      }
      TrackFlagPresses(object, hit.flag);
      if (timeline_edit::ToggleFlag(doc, *object, hit.flag)) ++m_flagToggles;
      return;
    }
    case TimelineHitKind::Cell:
      if (hit.row == 0 && m_model.EventAt(hit.frame)) {
        // A frame event of the timeline: selected by the press, then
        // dragged with every selected event.
        CEventObj* event = m_model.EventAt(hit.frame)->event;
        const bool wasSelected = m_model.EventAt(hit.frame)->selected;
        timeline_edit::PressFrameEvent(doc, *timeline, *event, e.ControlDown(), e.ShiftDown());
        m_draggedEvents = timeline_edit::SelectedFrameEvents(*timeline);
        if (std::find(m_draggedEvents.begin(), m_draggedEvents.end(), event) == m_draggedEvents.end()) {
          m_draggedEvents.clear();
          break;
        }
        m_pressedEvent = event;
        m_selectPressedAlone = wasSelected && !e.ControlDown() && !e.ShiftDown();
        m_eventShift = 0;
        m_pressFrame = hit.frame;
        m_drag = Drag::Events;
        timeline_edit::SetCurrentFrame(doc, *timeline, hit.frame);
        break;
      }
      [[fallthrough]];
    case TimelineHitKind::Name: {
      CDorvoObj* object = m_model.GetRows()[size_t(hit.row)].object;
      // A press on a selected name keeps the selection: it may be dragged.
      const bool keep = hit.kind == TimelineHitKind::Name && hit.row > 0 && !e.ControlDown() && !e.ShiftDown() &&
                        m_model.GetRows()[size_t(hit.row)].selected;
      if (!keep) timeline_edit::SelectRow(doc, *timeline, object, e.ControlDown(), e.ControlDown() || e.ShiftDown());
      if (hit.kind == TimelineHitKind::Name && hit.row > 0 && !e.ControlDown() && !e.ShiftDown()) {
        // Dragging the names moves the selected objects up or down.
        m_nameRow = m_model.FindRow(object);
        m_nameUndoPending = true;
        m_nameStepAt = 0;
        m_drag = Drag::Names;
      }
      if (hit.kind == TimelineHitKind::Cell) {
        m_cells.Press(hit.row, hit.frame, e.ShiftDown());
        m_drag = Drag::Cells;
        if (CSceneObj* t = GetTimeline()) timeline_edit::SetCurrentFrame(doc, *t, hit.frame);
      }
      break;
    }
    case TimelineHitKind::Bar:
    case TimelineHitKind::BarStart:
    case TimelineHitKind::BarEnd:
    case TimelineHitKind::EndMark: {
      CDorvoObj* object = m_model.GetRows()[size_t(hit.row)].object;
      CSymbolObj* owner = m_model.GetRows()[size_t(hit.row)].symbol;
      // A selected effect's body drags every selected effect along; the
      // selection stays as it is then (a release that moved nothing
      // chooses the pressed effect alone). Shift and Ctrl choose effects.
      m_alsoMoved.clear();
      m_selectEffectAlone = false;
      const auto selectedBar = [&](int row) {
        const std::vector<TimelineBar>& bars = m_model.GetRows()[size_t(row)].bars;
        return std::any_of(bars.begin(), bars.end(),
                           [&](const TimelineBar& b) { return b.effect == hit.effect && b.selected; });
      };
      const bool wasSelected = selectedBar(hit.row);
      const bool control = e.ControlDown(), shift = e.ShiftDown();
      if (control || shift || !wasSelected) {
        if (!m_model.GetRows()[size_t(hit.row)].selected) timeline_edit::SelectRow(doc, *timeline, object, false, false);
        if (owner && hit.effect) timeline_edit::PressEffect(doc, *owner, *hit.effect, control, shift);
      } else {
        m_selectEffectAlone = true;
      }
      // The frame cursor goes to the frame pressed on a chosen effect, else
      // to the pressed effect's last active frame (the stage shows where
      // it ends).
      if (hit.effect) {
        const int last = hit.effect->GetLastActiveFrame();
        timeline_edit::SetCurrentFrame(doc, *timeline, wasSelected || last < 0 ? std::max(0, hit.frame) : last);
      }
      // The selection rebuilt the rows: find the effect again.
      const int r = m_model.FindRow(object);
      if (r < 0 || !selectedBar(r)) break;
      if (hit.kind == TimelineHitKind::Bar) {
        for (const TimelineRow& row : m_model.GetRows())
          for (const TimelineBar& bar : row.bars)
            if (bar.selected && bar.effect != hit.effect && row.symbol) m_alsoMoved.emplace_back(row.symbol, bar.effect);
      }
      const TimelineRow& now = m_model.GetRows()[size_t(r)];
      const auto it = std::find_if(now.bars.begin(), now.bars.end(),
                                   [&](const TimelineBar& b) { return b.effect == hit.effect; });
      if (it == now.bars.end() || !now.symbol) break;
      m_owner = now.symbol;
      m_effect = hit.effect;
      m_part = hit.kind;
      m_before = {it->start, it->duration, -1, 0};
      if (it + 1 != now.bars.end()) m_before = {it->start, it->duration, (it + 1)->start, (it + 1)->duration};
      m_pending = m_before;
      m_pressFrame = hit.frame;
      m_drag = Drag::Effect;
      break;
    }
    default:
      break;
  }
  if (m_drag != Drag::None && !HasCapture()) CaptureMouse();
  Refresh(false);
}

void CTimelineCtrl::OnMotion(wxMouseEvent& e) {
  if (m_rightDrag && e.RightIsDown()) {
    RightDragTo(e.GetX(), e.GetY());
    return;
  }
  if (m_drag == Drag::None) {
    UpdateToolTip(e.GetX(), e.GetY());
    // The pointer tells what a press there would drag: a frame event or an
    // effect's body moves, an effect's edge, its end mark and the gutter
    // stretch.
    const TimelineHit hover = m_model.HitTest(m_metrics, e.GetX(), e.GetY());
    wxStockCursor cursor = wxCURSOR_ARROW;
    if (hover.kind == TimelineHitKind::Bar || (hover.kind == TimelineHitKind::Cell && hover.row == 0 && m_model.EventAt(hover.frame)))
      cursor = wxCURSOR_SIZING;
    else if (hover.kind == TimelineHitKind::BarStart || hover.kind == TimelineHitKind::BarEnd ||
             hover.kind == TimelineHitKind::EndMark || hover.kind == TimelineHitKind::Gutter)
      cursor = wxCURSOR_SIZEWE;
    if (cursor != m_hoverCursor) {
      m_hoverCursor = cursor;
      SetCursor(cursor == wxCURSOR_ARROW ? wxNullCursor : wxCursor(cursor));
    }
  }
  // While the drag timer runs its ticks do the steps: a pointer moved
  // past the frames does not scroll them faster than the ticks do.
  if (m_drag == Drag::None || !e.LeftIsDown() || m_dragTimer.IsRunning()) return;
  DragStep(e.GetX(), e.GetY());
  Refresh(false);
}

bool CTimelineCtrl::DragStep(int x, int y) {
  const int frame = m_metrics.FrameFromX(x);
  switch (m_drag) {
    case Drag::Gutter:
      m_metrics.SetNameColumnFromDrag(x);
      return true;
    case Drag::Names:
      // The names' step scrolls the rows itself; the ticks repeat it while
      // the pointer is held in the name column or beyond the rows.
      NameDragTo(y);
      return m_drag == Drag::Names && AutoScrollTimerRule(x);
    case Drag::Ruler:
      Scrub(x);
      // Moved to another frame: the release does not leave the preview.
      if (CSceneObj* t = m_model.GetTimeline(); t && t->GetCurrentFrame() != m_rulerPressFrame) m_rulerPressFrame = -1;
      break;
    case Drag::Overlap:
      m_overlapNow = DragOverlap(SceneSpans(m_model.GetTimeline()), m_overlapHandle, m_overlapStart,
                                 std::max(x, m_metrics.nameColumnRight) - m_overlapAnchor, m_metrics.frameWidth);
      // The frames scroll under an overlap drag, but only while the pointer
      // moves: it never starts the timer.
      AutoScroll(x);
      return true;
    case Drag::Cells:
      m_cells.DragTo(std::max(0, m_metrics.RowFromY(y)), std::max(0, frame));
      break;
    case Drag::Events: {
      int lowest = INT_MAX;
      for (CEventObj* ev : m_draggedEvents) lowest = std::min(lowest, ev->GetOrderKey());
      m_eventShift = std::max(frame - m_pressFrame, lowest == INT_MAX ? 0 : -lowest);
      SetCursor(wxCursor(wxCURSOR_SIZING));
      break;
    }
    case Drag::Effect: {
      const int f = m_part == TimelineHitKind::Bar ? m_before.start + frame - m_pressFrame : frame;
      m_pending = DragEffectSpan(m_part, m_before, f);
      if (m_part != TimelineHitKind::EndMark) m_pending.nextStart = -1;
      break;
    }
    default:
      return false;
  }
  AutoScroll(x);
  return AutoScrollTimerRule(x);
}

bool CTimelineCtrl::AutoScroll(int x) {
  int n = timeline_edit::AutoScrollFrames(x, m_metrics.nameColumnRight, m_metrics.FramesRight(), m_metrics.frameWidth,
                                          m_autoScrollAccel);
  if (n == 0) return false;
  if (m_drag == Drag::Overlap) {
    // The overlap keeps its place under the pointer as the frames pass;
    // it never goes below none.
    if (n < 0) {
      if (-n >= m_overlapStart) return false;
      m_overlapStart += n;
    } else {
      m_overlapStart += n;
    }
  }
  if (!m_metrics.ScrollFrames(n)) return false;
  SyncViewState();
  ViewChanged();
  return true;
}

bool CTimelineCtrl::AutoScrollTimerRule(int x) {
  const bool outside = x < m_metrics.nameColumnRight || x > m_metrics.FramesRight();
  if (m_dragTimer.IsRunning()) return outside;
  if (outside) {
    m_autoScrollAccel = 0;
    // The screen's edges of the monitor that shows the timeline: a pointer
    // pushed against them speeds the scrolling up.
    int display = wxDisplay::GetFromWindow(this);
    if (display == wxNOT_FOUND) display = 0;
    const wxRect area = wxDisplay(unsigned(display)).GetClientArea();
    m_screenLeft = area.GetLeft();
    m_screenRight = area.GetRight() + 1;
    m_dragTimer.Start(timeline_edit::kAutoScrollMs);
  }
  return true;
}

void CTimelineCtrl::RightDragTo(int x, int y) {
  // The marked range follows the pointer over the frames; past their
  // edges the frames scroll and the range reaches the frame at the edge.
  CSceneObj* timeline = m_model.GetTimeline();
  int start = -1, end = -1;
  if (timeline) timeline->GetFrameSelection(start, end);
  if (!timeline || start < 0) return;
  const CRect frames = m_metrics.FramesRect();
  int frame = end;
  if (x >= frames.left && x < frames.right && y >= frames.top && y < frames.bottom) {
    m_dragTimer.Stop();
    frame = std::max(0, m_metrics.FrameFromX(x));
  } else {
    AutoScroll(x);
    AutoScrollTimerRule(x);
    if (x < frames.left) frame = m_metrics.firstFrame;
    else if (x >= frames.right) frame = std::max(0, m_metrics.FrameFromX(m_metrics.FramesRight() - 1));
  }
  if (!HasCapture()) CaptureMouse();
  if (frame != end) timeline->SetFrameSelection(start, frame);
  Refresh(false);
}

void CTimelineCtrl::AutoScrollTick() {
  const wxPoint screen = wxGetMousePosition();
  m_autoScrollAccel =
      timeline_edit::NextAutoScrollAccel(m_autoScrollAccel, screen.x, m_screenLeft, m_screenRight, m_metrics.frameWidth);
  const wxMouseState mouse = wxGetMouseState();
  const wxPoint at = ScreenToClient(screen);
  bool keep = false;
  if (m_model.GetTimeline() && mouse.RightIsDown() && m_rightDrag) {
    RightDragTo(at.x, at.y);
    keep = m_dragTimer.IsRunning();
  } else if (m_model.GetTimeline() && mouse.LeftIsDown() && m_drag != Drag::None) {
    keep = DragStep(at.x, at.y);
    Refresh(false);
    if (m_drag == Drag::Names || m_drag == Drag::Effect || m_drag == Drag::Events) Update();
  }
  if (!keep) m_dragTimer.Stop();
}

void CTimelineCtrl::OnLeftUp(wxMouseEvent& e) {
  // A busy display may hold back the last move before the release: the
  // events and the names go where the pointer is let go.
  if (m_drag == Drag::Events) {
    int lowest = INT_MAX;
    for (CEventObj* ev : m_draggedEvents) lowest = std::min(lowest, ev->GetOrderKey());
    m_eventShift = std::max(m_metrics.FrameFromX(e.GetX()) - m_pressFrame, lowest == INT_MAX ? 0 : -lowest);
  } else if (m_drag == Drag::Names) {
    NameDragTo(e.GetY());
  } else if (m_drag == Drag::Effect) {
    const int frame = m_metrics.FrameFromX(e.GetX());
    const int f = m_part == TimelineHitKind::Bar ? m_before.start + frame - m_pressFrame : frame;
    m_pending = DragEffectSpan(m_part, m_before, f);
    if (m_part != TimelineHitKind::EndMark) m_pending.nextStart = -1;
  } else if (m_drag == Drag::Ruler && m_rulerPressFrame >= 0) {
    // Let go on the ruler at the frame the preview showed: the preview
    // ends.
    CSceneObj* timeline = m_model.GetTimeline();
    CDorvoDoc* doc = m_movie ? m_movie() : nullptr;
    CDocObj* root = doc ? doc->GetDocObj() : nullptr;
    const bool onRuler = e.GetY() >= 0 && e.GetY() < m_metrics.HeaderHeight() &&
                         e.GetX() >= m_metrics.nameColumnRight - m_metrics.gutter;
    if (onRuler && timeline && root && root->IsEditingInContext() &&
        std::max(0, m_metrics.FrameFromX(e.GetX())) == m_rulerPressFrame &&
        timeline->GetCurrentFrame() == m_rulerPressFrame) {
      DocUpdateScope scope(doc);
      root->SetFramePreviewMode(0);
    }
  }
  m_rulerPressFrame = -1;
  EndDrag(true);
}

void CTimelineCtrl::OnRightDown(wxMouseEvent& e) {
  SetFocus();
  EndDrag(false);
  CSceneObj* timeline = m_model.GetTimeline();
  if (!timeline) {
    e.Skip();
    return;
  }
  // A right press on the frames of a row starts a frame range there; the
  // context menu that the release opens works on it.
  const TimelineHit hit = m_model.HitTest(m_metrics, e.GetX(), e.GetY());
  const bool onFrames = hit.row >= 0 && e.GetX() >= m_metrics.nameColumnRight && e.GetY() >= m_metrics.HeaderHeight();
  if (!onFrames) {
    // Elsewhere the toolkit's own context menu event follows the press.
    e.Skip();
    return;
  }
  // Taken here, so the menu waits for the release (toolkits that open it
  // at the press would leave no drag).
  const int frame = std::max(0, m_metrics.FrameFromX(e.GetX()));
  timeline->SetFrameSelection(frame, frame);
  m_rightDrag = true;
  if (!HasCapture()) CaptureMouse();
  Refresh(false);
}

void CTimelineCtrl::OnRightUp(wxMouseEvent& e) {
  if (!m_rightDrag) {
    e.Skip();
    return;
  }
  m_rightDrag = false;
  m_dragTimer.Stop();
  if (HasCapture()) ReleaseMouse();
  wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, GetId(), ClientToScreen(e.GetPosition()));
  menu.SetEventObject(this);
  GetEventHandler()->ProcessEvent(menu);
}

void CTimelineCtrl::OnDoubleClick(wxMouseEvent& e) {
  // The second press of the double click came as a press first (and may
  // have started a drag): it ends here.
  EndDrag(false);
  CSceneObj* timeline = m_model.GetTimeline();
  CDorvoDoc* doc = m_movie ? m_movie() : nullptr;
  if (!timeline || !doc) return;
  const TimelineHit hit = m_model.HitTest(m_metrics, e.GetX(), e.GetY());
  switch (hit.kind) {
    case TimelineHitKind::Flag: {
      // The flag stays as it was: the presses toggled it (an odd count
      // toggles once more) and their undo entries are dropped unrestored;
      // then the object's attributes open.
      CDorvoObj* object = m_model.GetRows()[size_t(hit.row)].object;
      TrackFlagPresses(object, hit.flag);
      if (m_flagToggles % 2 == 1 && timeline_edit::ToggleFlag(doc, *object, hit.flag)) ++m_flagToggles;
      for (int i = 0; i < m_flagToggles && doc->GetStateList()->GetCount() > m_undoBeforeFlag; ++i)
        doc->DropLastUndoState();
      m_flagObject = nullptr;
      m_flagToggles = 0;
      CallAfter([this] { SendFrameCommand(kObjectAttributesCommand); });
      return;
    }
    case TimelineHitKind::Name:
    case TimelineHitKind::Corner: {
      if (hit.row < 0) return;
      CDorvoObj* object = m_model.GetRows()[size_t(hit.row)].object;
      if (hit.row > 0 && object)
        timeline_edit::SelectRow(doc, *timeline, object, e.ControlDown(), e.ControlDown() || e.ShiftDown());
      if (object) SendPanelCommand(object->IsExpanded() ? kContractCommand : kExpandCommand);
      SendPanelCommand(kPropertiesCommand);
      return;
    }
    case TimelineHitKind::Cell:
    case TimelineHitKind::Bar:
    case TimelineHitKind::BarStart:
    case TimelineHitKind::BarEnd:
    case TimelineHitKind::EndMark: {
      // With an object selected and no effect of it: a keyframe at the
      // current frame; otherwise the properties (of the effect, or of the
      // timeline when nothing is selected).
      auto* child = dynamic_cast<CSymbolObj*>(timeline->GetFirstSelectedChild());
      if (child && !child->GetFirstSelectedEffect()) SendFrameCommand(33538);
      else SendPanelCommand(kPropertiesCommand);
      RefreshFromDocument();
      return;
    }
    default:
      return;
  }
}

void CTimelineCtrl::CornerClick(const TimelineHit& hit) {
  const TimelineCorner& corner = m_model.GetCorner();
  switch (corner.kind) {
    case TimelineCorner::kSymbolEditor: SendFrameCommand(kCloseSymbolEditorCommand); return;
    case TimelineCorner::kClip:
      // The clip shown here is opened in the movie, not only on the stage.
      if (CSceneObj* clip = m_model.GetTimeline()) {
        timeline_edit::CloseClip(m_movie ? m_movie() : nullptr, *clip);
        RefreshFromDocument();
      }
      return;
    case TimelineCorner::kScene: break;
  }
  CSceneObj* scene = hit.half == 0 ? corner.previous : corner.next;
  if (scene && timeline_edit::SelectScene(m_movie(), *scene)) RefreshFromDocument();
}

void CTimelineCtrl::TrackFlagPresses(CDorvoObj* object, int column) {
  // Presses on one flag are counted, so that a double click there can take
  // back what its presses toggled.
  if (object == m_flagObject && column == m_flagColumn) return;
  CDorvoDoc* doc = m_movie ? m_movie() : nullptr;
  m_flagObject = object;
  m_flagColumn = column;
  m_flagToggles = 0;
  m_undoBeforeFlag = doc ? doc->GetStateList()->GetCount() : 0;
}

bool CTimelineCtrl::SendFrameCommand(UINT command) {
  CCmdTarget* target = XContextMenuManager::CommandTargetFor(this);
  return target && target->ExecuteCommand(command);
}

bool CTimelineCtrl::SendPanelCommand(UINT command) {
  if (m_panelCommand && m_panelCommand(command)) return true;
  return SendFrameCommand(command);
}

void CTimelineCtrl::FrameMoved() {
  CSceneObj* timeline = m_model.GetTimeline();
  if (timeline && m_metrics.EnsureFrameVisible(timeline->GetCurrentFrame())) {
    SyncViewState();
    ViewChanged();
  }
  Refresh(false);
}

void CTimelineCtrl::EnsureFrameVisible(int f, int last, int anchor) {
  if (m_metrics.EnsureFrameVisible(std::max(0, f), last, anchor)) {
    SyncViewState();
    ViewChanged();
  }
  Refresh(false);
}

void CTimelineCtrl::GoToFrame(int frame) {
  if (CSceneObj* timeline = m_model.GetTimeline()) timeline_edit::SetCurrentFrame(m_movie(), *timeline, frame);
  FrameMoved();
}

void CTimelineCtrl::StepFrames(int steps, bool seconds) {
  CSceneObj* timeline = m_model.GetTimeline();
  if (!timeline) return;
  // Ctrl steps by a second's frames.
  if (seconds) steps *= std::max(1, int(std::lround(GetRulerFrameRate())));
  const int current = timeline->GetCurrentFrame();
  const int frame = timeline_edit::SteppedFrame(current, steps);
  if (frame != current) GoToFrame(frame);
}

bool CTimelineCtrl::DeleteEffectsOfSelection() {
  CSceneObj* timeline = m_model.GetTimeline();
  auto* child = timeline ? dynamic_cast<CSymbolObj*>(timeline->GetFirstSelectedChild()) : nullptr;
  return child && timeline_edit::DeleteSelectedEffects(m_movie(), *child);
}

void CTimelineCtrl::ExpandSelected(bool expand) {
  CSceneObj* timeline = m_model.GetTimeline();
  if (!timeline) return;
  // The first selected object, else the timeline itself.
  CDorvoObj* object = timeline->GetFirstSelectedChild();
  if (!object || object->IsExpanded() == expand) object = timeline;
  timeline_edit::SetExpanded(m_movie(), *object, expand);
  EndDrag(false);
}

void CTimelineCtrl::OnChar(wxKeyEvent& e) {
  switch (e.GetUnicodeKey()) {
    case ',':
    case '<':
      StepFrames(-1, false);
      return;
    case '.':
    case '>':
      StepFrames(1, false);
      return;
    case '+':
      ExpandSelected(true);
      return;
    case '-':
      ExpandSelected(false);
      return;
    default:
      e.Skip();
  }
}

void CTimelineCtrl::OnCaptureLost(wxMouseCaptureLostEvent&) {
  m_rightDrag = false;
  m_dragTimer.Stop();
  EndDrag(false);
}

void CTimelineCtrl::EndDrag(bool commit) {
  const Drag drag = m_drag;
  m_drag = Drag::None;
  if (HasCapture()) ReleaseMouse();
  if (drag == Drag::Effect && commit && m_owner && m_effect && !(m_pending == m_before)) {
    bool changed = false;
    if (m_alsoMoved.empty() || m_part != TimelineHitKind::Bar) {
      changed = timeline_edit::CommitEffectSpan(m_movie(), *m_owner, *m_effect, m_pending);
    } else {
      std::vector<std::pair<CSymbolObj*, CEffectObj*>> all = m_alsoMoved;
      all.emplace_back(m_owner, m_effect);
      changed = timeline_edit::MoveEffects(m_movie(), all, m_pending.start - m_before.start);
    }
    // The frame cursor follows what the drag changed: a moved effect takes
    // it along, a stretched start or end shows there, a moved boundary
    // shows the effect's last active frame; it never stays outside the
    // pressed effect.
    if (CSceneObj* timeline = m_model.GetTimeline(); changed && timeline && !m_effect->IsPendingDeletion()) {
      const int start = m_effect->GetStartFrame(), last = m_effect->GetLastFrame();
      int frame = timeline->GetCurrentFrame();
      switch (m_part) {
        case TimelineHitKind::BarStart: frame = start; break;
        case TimelineHitKind::BarEnd: frame = last; break;
        case TimelineHitKind::EndMark: frame = m_effect->GetLastActiveFrame(); break;
        default: frame += start - m_before.start; break;
      }
      if (frame < start || frame > last) frame = m_effect->GetLastActiveFrame();
      if (frame >= 0) timeline_edit::SetCurrentFrame(m_movie(), *timeline, frame);
    }
  }
  if (drag == Drag::Effect && commit && m_owner && m_effect && m_pending.start == m_before.start &&
      m_pending.duration == m_before.duration && m_selectEffectAlone) {
    // A press on one of several selected effects that moved nothing
    // chooses it alone.
    DocUpdateScope scope(m_movie());
    m_owner->GetEffectList().ClearSelection();
    m_owner->GetEffectList().AddChildToSelection(m_effect, true);
  }
  m_selectEffectAlone = false;
  m_alsoMoved.clear();
  // The names' drag moved the objects as it went: nothing is left to do.
  m_dragTimer.Stop();
  m_autoScrollAccel = 0;
  m_nameRow = -1;
  m_nameUndoPending = false;
  m_nameStepAt = 0;
  if (drag == Drag::Events) {
    SetCursor(wxNullCursor);
    m_hoverCursor = wxCURSOR_ARROW;
    CSceneObj* timeline = m_model.GetTimeline();
    if (commit && timeline && m_eventShift != 0) {
      timeline_edit::MoveFrameEvents(m_movie(), *timeline, m_draggedEvents, m_eventShift);
    } else if (commit && timeline && m_selectPressedAlone && m_pressedEvent && m_draggedEvents.size() > 1) {
      // A press on one of several selected events that moved nothing
      // chooses it alone.
      DocUpdateScope scope(m_movie());
      CSymbolScriptLock lock(timeline);
      timeline->GetEditEvents().ClearSelection();
      timeline->GetEditEvents().AddChildToSelection(m_pressedEvent, true);
    }
  }
  m_draggedEvents.clear();
  m_pressedEvent = nullptr;
  m_selectPressedAlone = false;
  m_eventShift = 0;
  if (drag == Drag::Overlap && commit && m_overlapScene && m_overlapNow != m_overlapStart)
    timeline_edit::SetSceneOverlap(m_movie(), *m_overlapScene, m_overlapNow);
  m_overlapScene = nullptr;
  m_effect = nullptr;
  m_owner = nullptr;
  Refresh(false);
}

void CTimelineCtrl::NameDragTo(int y) {
  CSceneObj* timeline = m_model.GetTimeline();
  CDorvoDoc* doc = m_movie ? m_movie() : nullptr;
  if (m_drag != Drag::Names || !timeline || !doc || m_nameRow < 1) return;
  // A step that scrolled holds the next one back for a moment.
  const long long now = wxGetUTCTimeMillis().GetValue();
  if (m_nameStepAt != 0 && now - m_nameStepAt <= timeline_edit::kNameDragStepMs) return;
  const int children = int(m_model.GetRows().size()) - 1;
  const int visible = std::max(0, m_metrics.VisibleRowCount() - 1);
  const bool below = y >= m_metrics.HeaderHeight() + (visible + 1) * m_metrics.rowHeight;
  const timeline_edit::NameDragStep step =
      timeline_edit::StepNameDrag(m_nameRow, m_metrics.RowFromY(y), below, children, m_metrics.firstRow, visible);
  if (step.delta == 0) return;
  if (!timeline_edit::RearrangeSelection(doc, *timeline, step.delta, m_nameUndoPending)) return;
  m_nameUndoPending = false;
  m_nameRow = step.row;
  m_nameStepAt = step.scrolled ? now : 0;
  if (step.firstRow != m_metrics.firstRow) {
    m_metrics.firstRow = step.firstRow;
    SyncViewState();
    ViewChanged();
  }
  RefreshFromDocument();
  Update();
}

bool CTimelineCtrl::NameDragTick(int y, bool leftDown) {
  if (m_drag != Drag::Names || !leftDown || !m_model.GetTimeline()) return false;
  NameDragTo(y);
  return true;
}

void CTimelineCtrl::ReleaseDeletedObjects() {
  ForgetIfDeleted(m_flagObject);
  const auto gone = [](const CDorvoObj* o) { return o && o->IsPendingDeletion(); };
  if (gone(m_pressedEvent) || std::any_of(m_draggedEvents.begin(), m_draggedEvents.end(), gone)) {
    m_draggedEvents.clear();
    m_pressedEvent = nullptr;
    if (m_drag == Drag::Events) EndDrag(false);
  }
  if (gone(m_effect) || gone(m_owner) || gone(m_overlapScene)) {
    m_effect = nullptr;
    m_owner = nullptr;
    m_overlapScene = nullptr;
    if (m_drag == Drag::Effect || m_drag == Drag::Overlap) EndDrag(false);
  }
  bool stale = gone(m_model.GetTimeline());
  for (const TimelineRow& row : m_model.GetRows()) {
    stale = stale || gone(row.object) || gone(row.symbol);
    for (const TimelineBar& bar : row.bars) stale = stale || gone(bar.effect);
  }
  for (const TimelineEvent& e : m_model.GetEvents()) stale = stale || gone(e.event);
  if (!stale) return;
  // Freed rows are never read. The movie may be half restored (an undo
  // frees what it replaces before it reads the rest): the rows are built
  // again by the refresh that follows, or by the next paint.
  m_model.Build(nullptr);
  Refresh(false);
}

void CTimelineCtrl::OnWheel(wxMouseEvent& e) {
  const int d = e.GetWheelRotation();
  if (e.ControlDown()) m_metrics.ZoomStep(d);
  else if (e.ShiftDown()) m_metrics.ScrollFrames(d > 0 ? -3 : 3);
  else m_metrics.ScrollRows(d > 0 ? -3 : 3, m_model.GetChildCount());
  SyncViewState();
  ViewChanged();
  Refresh(false);
}

namespace {

std::function<bool(CTimelineCtrl&, int)>& ToolKeyHandler() {
  static std::function<bool(CTimelineCtrl&, int)> handler;
  return handler;
}

}  // namespace

void CTimelineCtrl::SetToolKeyHandler(std::function<bool(CTimelineCtrl&, int)> handler) {
  ToolKeyHandler() = std::move(handler);
}

void CTimelineCtrl::OnKey(wxKeyEvent& e) {
  CSceneObj* timeline = m_model.GetTimeline();
  // The tool letters work here as on the stage, whether the panel is
  // docked or floats in a window of its own.
  if (const int code = e.GetKeyCode(); !e.ControlDown() && !e.AltDown() && !e.MetaDown() && code > 32 && code < 127 &&
                                       ToolKeyHandler() && ToolKeyHandler()(*this, code))
    return;
  if (e.GetKeyCode() == WXK_ESCAPE && m_drag != Drag::None) {
    EndDrag(false);
    return;
  }
  if (!timeline) {
    e.Skip();
    return;
  }
  const bool control = e.ControlDown();
  switch (e.GetKeyCode()) {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
      StepFrames(-1, control);
      return;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
      StepFrames(1, control);
      return;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
      GoToFrame(0);
      return;
    case WXK_END:
    case WXK_NUMPAD_END:
      GoToFrame(std::max(0, timeline->GetFrameCountForExport() - 1));
      return;
    case WXK_UP:
    case WXK_DOWN:
    case WXK_NUMPAD_UP:
    case WXK_NUMPAD_DOWN: {
      const bool down = e.GetKeyCode() == WXK_DOWN || e.GetKeyCode() == WXK_NUMPAD_DOWN;
      // Ctrl moves the selected objects in the stacking order.
      if (control) SendFrameCommand(down ? 33464 : 33462);
      else timeline_edit::StepSelection(m_movie(), *timeline, down);
      return;
    }
    case WXK_NUMPAD_ADD:
      ExpandSelected(true);
      return;
    case WXK_NUMPAD_SUBTRACT:
      ExpandSelected(false);
      return;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE: {
      auto* child = dynamic_cast<CSymbolObj*>(timeline->GetFirstSelectedChild());
      // Shift+Delete cuts the selected effects.
      if (e.ShiftDown() && child && child->GetFirstSelectedEffect()) {
        SendFrameCommand(33314);
        return;
      }
      // The selected effects of the selected object go, else the selected
      // objects.
      if (child && child->GetFirstSelectedEffect()) DeleteEffectsOfSelection();
      else if (child) SendFrameCommand(57632);
      return;
    }
    case 'C':
    case 'X':
    case WXK_INSERT:
    case WXK_NUMPAD_INSERT: {
      // With a selected effect, Ctrl+C (Ctrl+Insert) copies and Ctrl+X cuts
      // it; otherwise the keys go on to the frame.
      auto* child = dynamic_cast<CSymbolObj*>(timeline->GetFirstSelectedChild());
      if (!control || !child || !child->GetFirstSelectedEffect()) {
        e.Skip();
        return;
      }
      SendFrameCommand(e.GetKeyCode() == 'X' ? 33314 : 33310);
      return;
    }
    default:
      e.Skip();
      return;
  }
}

void CTimelineCtrl::ViewChanged() {
  if (m_viewChanged) m_viewChanged();
}

void CTimelineCtrl::ScrollTo(int firstFrame, int firstRow) {
  m_metrics.ScrollFrames(firstFrame - m_metrics.firstFrame);
  m_metrics.ScrollRows(firstRow - m_metrics.firstRow, m_model.GetChildCount());
  SyncViewState();
  Refresh(false);
}

void CTimelineCtrl::UpdateToolTip(int x, int y) {
  const CString tip = m_model.ToolTipAt(m_metrics, x, y);
  if (tip == m_tip) return;
  m_tip = tip;
  if (tip.IsEmpty())
    UnsetToolTip();
  else
    SetToolTip(ToWx(tip));
}

namespace {

void AppendCommand(wxMenu& menu, UINT command, const char* text) { menu.Append(WxIdFromCommand(command), text); }

// The frame commands every timeline menu carries, in the ruler menu's
// order.
void AppendFrameCommands(wxMenu& menu) {
  AppendCommand(menu, 33538, "Insert &Keyframe");
  AppendCommand(menu, 33536, "Insert Fr&ame(s)");
  AppendCommand(menu, 33081, "&Delete Frame(s)");
  AppendCommand(menu, 33950, "P&lay Frame(s)");
  menu.AppendSeparator();
  AppendCommand(menu, 33544, "&Insert Second");
  AppendCommand(menu, 33083, "Delete Sec&ond");
}

// The script and effects that can be added to an object of the timeline
// (the timeline's own row takes events only).
// The caption of the script popup is the string table's; Add Effect is the
// row menu's first unnamed text.
void AppendAddMenus(wxMenu& menu, CSymbolObj* object, bool child) {
  if (!object) return;
  menu.AppendSeparator();
  menu.AppendSubMenu(timeline_menus::BuildAddScriptMenu(), timeline_menus::AddScriptMenuCaption());
  if (child)
    menu.AppendSubMenu(timeline_menus::BuildAddEffectMenu(object),
                       ToWx(ContextMenuText(context_menu_id::kTimelineRow, UINT(kUnnamedFirst), "Add E&ffect")));
}

}  // namespace

TimelineHit CTimelineCtrl::ContextMenuHit(const wxPoint& p) const {
  TimelineHit hit = m_model.HitTest(m_metrics, p.x, p.y);
  CSceneObj* timeline = m_model.GetTimeline();
  const bool below = hit.kind == TimelineHitKind::None && p.x >= 0 && p.x < m_metrics.clientWidth &&
                     p.y >= m_metrics.HeaderHeight() && p.y < m_metrics.clientHeight;
  if (!below || !timeline || m_model.GetRows().empty()) return hit;
  if (p.x < m_metrics.nameColumnRight - m_metrics.gutter) {
    const CDorvoObj* child = timeline->GetFirstSelectedChild();
    const int selected = child ? m_model.FindRow(child) : -1;
    hit.kind = TimelineHitKind::Name;
    hit.row = selected > 0 ? selected : 0;
  } else if (p.x >= m_metrics.nameColumnRight) {
    hit.kind = TimelineHitKind::Cell;
    hit.row = 0;
    hit.frame = m_metrics.FrameFromX(p.x);
  } else {
    hit.kind = TimelineHitKind::Gutter;
  }
  return hit;
}

wxMenu* CTimelineCtrl::BuildContextMenu(const wxPoint& p) {
  CSceneObj* timeline = m_model.GetTimeline();
  if (!timeline) return nullptr;
  const TimelineHit hit = ContextMenuHit(p);
  auto* menu = new wxMenu;
  // The menu whose texts a language library gives (none for an object's
  // own menu resource, which has its texts already). Its submenus come and
  // go with what is clicked: each has a number of its own.
  UINT menuId = 0;
  switch (hit.kind) {
    case TimelineHitKind::Ruler:
    case TimelineHitKind::Overlap:
      menuId = context_menu_id::kTimelineRuler;
      AppendCommand(*menu, 33950, "P&lay Frame(s)");
      AppendCommand(*menu, 34112, "&Preview Frame");
      AppendCommand(*menu, 33956, "&Stop");
      menu->AppendSeparator();
      AppendCommand(*menu, 33948, "&Cue to End");
      AppendCommand(*menu, 33953, "&Rewind to Start");
      menu->AppendSeparator();
      AppendCommand(*menu, 33536, "Insert Fr&ame(s)");
      AppendCommand(*menu, 33081, "&Delete Frame(s)");
      AppendCommand(*menu, 33544, "&Insert Second");
      AppendCommand(*menu, 33083, "Delete Sec&ond");
      AppendCommand(*menu, 33538, "Insert &Keyframe");
      menu->AppendSeparator();
      menu->AppendCheckItem(WxIdFromCommand(kToggleSecondsCommand), "Show &Seconds")->Check(m_showSeconds);
      if (!timeline->IsSpriteObj()) {
        menu->AppendCheckItem(WxIdFromCommand(kToggleOverlapsCommand), "Show Scene &Overlaps")->Check(m_showOverlaps);
      }
      break;
    case TimelineHitKind::Name:
    case TimelineHitKind::Flag: {
      // The object's own menu when one is registered, else its editing and
      // arranging commands.
      CDorvoObj* object = m_model.GetRows()[size_t(hit.row)].object;
      auto* symbol = dynamic_cast<CSymbolObj*>(object);
      if (wxMenu* own = symbol ? LoadMenuResource(UINT(symbol->GetContextMenuId())) : nullptr) {
        delete menu;
        menu = own;
        // No pasting at a point of the stage from here.
        if (wxMenuItem* here = menu->FindItem(WxIdFromCommand(33341))) menu->Destroy(here);
        AppendAddMenus(*menu, symbol, hit.row > 0);
        break;
      }
      menuId = context_menu_id::kTimelineRow;
      AppendCommand(*menu, 57635, "Cu&t");
      AppendCommand(*menu, 57634, "&Copy");
      AppendCommand(*menu, 57637, "&Paste");
      AppendCommand(*menu, 57632, "&Delete");
      menu->AppendSeparator();
      if (hit.row > 0) {
        AppendCommand(*menu, 33462, "Bring &Forward");
        AppendCommand(*menu, 33464, "Send &Backward");
        menu->AppendSeparator();
      }
      AppendCommand(*menu, 33344, "P&roperties");
      AppendAddMenus(*menu, symbol, hit.row > 0);
      break;
    }
    case TimelineHitKind::Cell:
    case TimelineHitKind::Bar:
    case TimelineHitKind::BarStart:
    case TimelineHitKind::BarEnd:
    case TimelineHitKind::EndMark: {
      // The selected object's effects, or the timeline's own events.
      menuId = context_menu_id::kTimelineFrames;
      auto* child = dynamic_cast<CSymbolObj*>(timeline->GetFirstSelectedChild());
      CDorvoDoc* doc = m_movie ? m_movie() : nullptr;
      CDocObj* root = doc ? doc->GetDocObj() : nullptr;
      const bool effectSelected = child && child->GetFirstSelectedEffect();
      if (child && !effectSelected && root && root->CanPasteEffects()) {
        AppendCommand(*menu, 57637, "&Paste Effect\tCtrl+V");
        menu->AppendSeparator();
      }
      AppendFrameCommands(*menu);
      menu->AppendSeparator();
      if (effectSelected) {
        AppendCommand(*menu, 33314, "Cu&t Effect");
        AppendCommand(*menu, 33310, "&Copy Effect");
        if (root && root->CanPasteEffects()) AppendCommand(*menu, 57637, "&Paste");
        AppendCommand(*menu, kDeleteEffectCommand, "&Delete Effect");
      } else if (child) {
        menu->AppendSubMenu(timeline_menus::BuildAddEffectMenu(child),
                            ToWx(ContextMenuText(menuId, UINT(kUnnamedFirst), "Add E&ffect")));
      } else {
        menu->AppendSubMenu(timeline_menus::BuildAddScriptMenu(), timeline_menus::AddScriptMenuCaption());
      }
      // The effects the row's object takes, added at the frame under the
      // menu.
      if (auto* symbol = hit.row > 0 ? dynamic_cast<CSymbolObj*>(m_model.GetRows()[size_t(hit.row)].object) : nullptr) {
        menu->AppendSeparator();
        // The popup takes the placeholder's text.
        menu->Append(WxIdFromCommand(effect_menus::kPlaceholder),
                     ToWx(ContextMenuText(menuId, UINT(kUnnamedFirst + 1), "Add E&ffect")));
        if (wxMenu* effects = effect_menus::InsertEffectMenu(*menu, symbol))
          effect_menus::EnableEffectMenuItems(*effects, symbol);
      }
      break;
    }
    default:
      delete menu;
      return nullptr;
  }
  if (menuId) ApplyContextMenuItemTexts(*menu, menuId);
  return menu;
}

void CTimelineCtrl::OnContextMenu(wxContextMenuEvent& e) {
  CSceneObj* timeline = m_model.GetTimeline();
  CDorvoDoc* doc = m_movie ? m_movie() : nullptr;
  if (!timeline || !doc) return;
  wxPoint screen = e.GetPosition();
  // From the keyboard: at the frame cursor, or the top left.
  if (screen == wxDefaultPosition) {
    const int f = std::max(0, timeline->GetCurrentFrame());
    screen = ClientToScreen(PointOfCell(0, f));
  }
  const wxPoint p = ScreenToClient(screen);
  const TimelineHit hit = ContextMenuHit(p);
  if (hit.kind == TimelineHitKind::Gutter || hit.kind == TimelineHitKind::None) return;
  // The frame under the point becomes current (none left of the frames);
  // frame 0 leaves the cursor where it is.
  const int frame = p.x < m_metrics.nameColumnRight ? -1 : m_metrics.FrameFromX(p.x);
  if (frame != 0) timeline_edit::SetCurrentFrame(doc, *timeline, frame);
  // The selection follows a click on a row that is not selected.
  if (hit.row > 0 && !m_model.GetRows()[size_t(hit.row)].selected)
    timeline_edit::SelectRow(doc, *timeline, m_model.GetRows()[size_t(hit.row)].object, false, false);
  // So does the effect clicked: the menu's effect commands act on it.
  const bool onBar = hit.kind == TimelineHitKind::Bar || hit.kind == TimelineHitKind::BarStart ||
                     hit.kind == TimelineHitKind::BarEnd || hit.kind == TimelineHitKind::EndMark;
  if (onBar && hit.effect && hit.row > 0 && size_t(hit.row) < m_model.GetRows().size())
    if (CSymbolObj* owner = m_model.GetRows()[size_t(hit.row)].symbol;
        owner && !owner->GetEffectList().IsChildObjectSelected(hit.effect)) {
      timeline_edit::PressEffect(doc, *owner, *hit.effect, false, false);
      RefreshFromDocument();
    }
  std::unique_ptr<wxMenu> menu(BuildContextMenu(p));
  if (!menu) {
    if (CSceneObj* t = GetTimeline()) t->SetFrameSelection(-1, -1);
    return;
  }
  XContextMenuManager manager;
  // A row's object menu, and the frames' menu of the timeline itself (no
  // object selected in it: its events and scripts), lose their disabled
  // items, and "Properties" while the panel it would bring forward shows.
  // The ruler's menu and an object's frames menu keep theirs greyed.
  const bool rowMenu = (hit.kind == TimelineHitKind::Name || hit.kind == TimelineHitKind::Flag) && hit.row >= 0 &&
                       size_t(hit.row) < m_model.GetRows().size();
  const bool onFrames = hit.kind == TimelineHitKind::Cell || onBar;
  const bool timelineFramesMenu = onFrames && !timeline->GetFirstSelectedChild();
  const CSymbolObj* object =
      rowMenu ? dynamic_cast<CSymbolObj*>(m_model.GetRows()[size_t(hit.row)].object) : nullptr;
  const UINT command =
      rowMenu || timelineFramesMenu
          ? manager.ShowObjectMenu(menu.get(), screen.x, screen.y, this, stage_menus::SettingsPanelOf(object))
          : manager.ShowPopupMenu(menu.get(), screen.x, screen.y, this);
  m_cells.Clear();
  Refresh(false);
  if (command == kToggleOverlapsCommand) SetShowSceneOverlaps(!m_showOverlaps);
  else if (command == kToggleSecondsCommand) SetShowSeconds(!m_showSeconds);
  else if (command == kDeleteEffectCommand) DeleteEffectsOfSelection();
  else if (command != 0) SendFrameCommand(command);
  // The range a right drag marked lasts while the menu and its command
  // run (Insert and Delete Frame(s) work on it), and goes after.
  if (CSceneObj* t = GetTimeline()) t->SetFrameSelection(-1, -1);
  Refresh(false);
}
