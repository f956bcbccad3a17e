#include "stage/stage_window.h"

#include <map>

#include "controls/mouse_anchor.h"

#include <wx/utils.h>

#include <wx/gdicmn.h>

#include "player/offscreen.h"
#include "player/pixel_formats.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/rawbmp.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "model/cached_options.h"
#include "shell/framework/wx_convert.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "stage/stage_guide_dialog.h"
#include "stage/playback_timers.h"
#include "stage/stage_playback.h"

namespace {

// The message shown when playing needs a smaller zoom (its caption is the
// key its "do not show again" answer is kept under).
enum : UINT { kZoomTooHighText = 6331, kZoomTooHighKey = 6332 };

wxColour Colour(uint32_t rgb) { return wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

class WxOverlay : public IStageOverlay {
 public:
  // `repainted`: the part of the DC that the paint changes (none: all of
  // it).
  WxOverlay(wxDC& dc, const wxRect& repainted)
      : m_dc(dc), m_repainted(repainted), m_marks([this] { return MarkArea(); }, [this](const SMarkPicture& p) {
          DrawMarks(p);
        }) {}
  ~WxOverlay() override { FlushMarks(); }
  WxOverlay(const WxOverlay&) = delete;
  WxOverlay& operator=(const WxOverlay&) = delete;
  void Polyline(const std::vector<CDoublePoint>& points, bool closed, uint32_t rgb, bool dashed) override {
    FlushMarks();
    if (points.size() < 2) return;
    std::vector<wxPoint> p;
    for (const CDoublePoint& q : points) p.emplace_back(int(std::lround(q.x)), int(std::lround(q.y)));
    if (closed) p.push_back(p.front());
    m_dc.SetPen(wxPen(Colour(rgb), 1, dashed ? wxPENSTYLE_SHORT_DASH : wxPENSTYLE_SOLID));
    m_dc.DrawLines(int(p.size()), p.data());
  }
  void WideOutline(const std::vector<CDoublePoint>& points, uint32_t rgb, int width) override {
    FlushMarks();
    if (points.size() < 2) return;
    std::vector<wxPoint> p;
    for (const CDoublePoint& q : points) p.emplace_back(int(std::lround(q.x)), int(std::lround(q.y)));
    p.push_back(p.front());
    m_dc.SetPen(wxPen(Colour(rgb), width, wxPENSTYLE_SOLID));
    m_dc.DrawLines(int(p.size()), p.data());
  }
  // (Every handle drawn as the batches draw them; on its own, so that the
  // picture of a batch does not spread over the window to take it in.)
  void Handle(const CDoublePoint& c, uint32_t rgb, bool round) override {
    FlushMarks();
    Handles({c}, rgb, round);
    FlushMarks();
  }
  void DrawHandle(const CDoublePoint& c, uint32_t rgb, bool round) {
    FlushMarks();
    m_dc.SetPen(wxPen(Colour(rgb)));
    m_dc.SetBrush(*wxWHITE_BRUSH);
    const int x = int(std::lround(c.x)), y = int(std::lround(c.y));
    if (round) m_dc.DrawCircle(x, y, 3);
    else m_dc.DrawRectangle(x - 3, y - 3, 7, 7);
  }
  void FramedHandle(const CDoublePoint& c, uint32_t frameRgb, uint32_t fillRgb) override {
    FlushMarks();
    m_dc.SetPen(wxPen(Colour(frameRgb)));
    m_dc.SetBrush(wxBrush(Colour(fillRgb)));
    m_dc.DrawRectangle(int(std::lround(c.x)) - 3, int(std::lround(c.y)) - 3, 7, 7);
  }
  void Mark(const CDoublePoint& c, int size, uint32_t frameRgb, uint32_t fillRgb) override {
    FlushMarks();
    m_dc.SetPen(wxPen(Colour(frameRgb)));
    m_dc.SetBrush(wxBrush(Colour(fillRgb)));
    const int x = int(std::lround(c.x)), y = int(std::lround(c.y));
    m_dc.DrawRectangle(x - size / 2, y - size / 2, size, size);
  }
  void Point(const CDoublePoint& c, uint32_t rgb) override {
    FlushMarks();
    m_dc.SetPen(wxPen(Colour(rgb)));
    m_dc.SetBrush(wxBrush(Colour(rgb)));
    m_dc.DrawRectangle(int(std::lround(c.x)) - 3, int(std::lround(c.y)) - 3, 7, 7);
  }
  // The many marks of a dense shape, as one picture of their pixels put
  // on whole pixels: each batch's marks whole in the frame's colour and
  // their insides white over them, the pixels the DC's DrawRectangle and
  // (unsmoothed) DrawCircle cover, where the DC draws through a graphics
  // context (else one by one). The batches that come one after another
  // (a shape's vertices, its selected points, its control points) wait and
  // go as one picture before anything else is drawn: many times faster
  // than a stroke of each mark, or a fill of a path of each, for the
  // thousands of a dense shape.
  void Handles(const std::vector<CDoublePoint>& centers, uint32_t rgb, bool round) override {
    if (!m_dc.GetGraphicsContext()) {
      for (const CDoublePoint& c : centers) DrawHandle(c, rgb, round);
      return;
    }
    m_marks.AddHandles(centers, rgb, round);
  }
  // Filled squares: framed in their own colour, the 7 x 7 pixels filled.
  void Points(const std::vector<CDoublePoint>& centers, uint32_t rgb) override {
    if (!m_dc.GetGraphicsContext()) return IStageOverlay::Points(centers, rgb);
    m_marks.AddPoints(centers, rgb);
  }
  void Segments(const std::vector<CDoublePoint>& ends, uint32_t rgb) override {
    FlushMarks();
    wxGraphicsContext* gc = m_dc.GetGraphicsContext();
    if (!gc) return IStageOverlay::Segments(ends, rgb);
    m_dc.SetPen(wxPen(Colour(rgb)));
    wxGraphicsPath path = gc->CreatePath();
    for (size_t i = 0; i + 1 < ends.size(); i += 2) {
      path.MoveToPoint(double(std::lround(ends[i].x)), double(std::lround(ends[i].y)));
      path.AddLineToPoint(double(std::lround(ends[i + 1].x)), double(std::lround(ends[i + 1].y)));
    }
    gc->StrokePath(path);
  }
  void Fill(const std::vector<CDoublePoint>& points, uint32_t rgb) override {
    FlushMarks();
    if (points.size() < 3) return;
    std::vector<wxPoint> p;
    for (const CDoublePoint& q : points) p.emplace_back(int(std::lround(q.x)), int(std::lround(q.y)));
    // See-through, so the letters stay readable under the band.
    const wxColour c = Colour(rgb);
    m_dc.SetPen(*wxTRANSPARENT_PEN);
    m_dc.SetBrush(wxBrush(wxColour(c.Red(), c.Green(), c.Blue(), 96)));
    m_dc.DrawPolygon(int(p.size()), p.data());
  }
  void Label(const CDoublePoint& at, const CString& text, uint32_t rgb) override {
    FlushMarks();
    m_dc.SetTextForeground(Colour(rgb));
    m_dc.DrawText(ToWx(text), int(std::lround(at.x)) + 2, int(std::lround(at.y)));
  }

 private:
  void FlushMarks() { m_marks.Flush(); }
  // Only what the DC may still change is worked out: the part being
  // repainted, within its clipping box, else all of it.
  SPixelBox MarkArea() const {
    if (!m_dc.GetGraphicsContext()) return {0, 0, 0, 0};
    wxRect area;
    m_dc.GetClippingBox(area);
    if (area.IsEmpty()) area = wxRect(m_dc.GetSize());
    if (!m_repainted.IsEmpty()) area.Intersect(m_repainted);
    return {area.x, area.y, area.width, area.height};
  }
  // The waiting marks' pixels as a picture drawn once, see-through where
  // no mark is.
  void DrawMarks(const SMarkPicture& picked) {
    wxGraphicsContext* gc = m_dc.GetGraphicsContext();
    if (!gc) return;
    const SMarkPixels& marks = picked.pixels;
    wxImage picture(marks.width, marks.height, false);
    picture.SetAlpha();
    unsigned char* rgb = picture.GetData();
    unsigned char* alpha = picture.GetAlpha();
    for (uint8_t cell : marks.cells) {
      const uint32_t c = picked.Argb(cell);
      *rgb++ = (c >> 16) & 0xFF;
      *rgb++ = (c >> 8) & 0xFF;
      *rgb++ = c & 0xFF;
      *alpha++ = (c >> 24) & 0xFF;
    }
    const wxGraphicsBitmap bitmap = gc->CreateBitmapFromImage(picture);
    gc->DrawBitmap(bitmap, marks.x, marks.y, marks.width, marks.height);
  }
  wxDC& m_dc;
  wxRect m_repainted;
  CMarkBatch m_marks;
};

wxStockCursor StockCursor(EStageCursor c) {
  switch (c) {
    case EStageCursor::kCross: return wxCURSOR_CROSS;
    case EStageCursor::kMove: return wxCURSOR_SIZING;
    case EStageCursor::kSizeNWSE: return wxCURSOR_SIZENWSE;
    case EStageCursor::kSizeNESW: return wxCURSOR_SIZENESW;
    case EStageCursor::kSizeNS: return wxCURSOR_SIZENS;
    case EStageCursor::kSizeWE: return wxCURSOR_SIZEWE;
    case EStageCursor::kRotate: return wxCURSOR_POINT_RIGHT;
    case EStageCursor::kSkew: return wxCURSOR_SIZEWE;
    case EStageCursor::kHand: return wxCURSOR_HAND;
    case EStageCursor::kZoomIn:
    case EStageCursor::kZoomOut: return wxCURSOR_MAGNIFIER;
    case EStageCursor::kText: return wxCURSOR_IBEAM;
    case EStageCursor::kPencil: return wxCURSOR_PENCIL;
    // Letting go now closes the stroke into a filled shape.
    case EStageCursor::kPencilClose: return wxCURSOR_BULLSEYE;
    case EStageCursor::kKnife: return wxCURSOR_CROSS;
    // Closing the cut, and a straight piece.
    case EStageCursor::kKnifeClose: return wxCURSOR_BULLSEYE;
    case EStageCursor::kKnifeStraight: return wxCURSOR_POINT_RIGHT;
    case EStageCursor::kPoint: return wxCURSOR_BULLSEYE;
    case EStageCursor::kGuideHorizontal: return wxCURSOR_SIZENS;
    case EStageCursor::kGuideVertical: return wxCURSOR_SIZEWE;
    case EStageCursor::kNotAllowed: return wxCURSOR_NO_ENTRY;
    case EStageCursor::kMovePivot: return wxCURSOR_CROSS;
    default: return wxCURSOR_ARROW;
  }
}

// The pen's cursors: a pen whose tip is the hot spot, with a mark of what
// a press there does: start a path (a star), go on drawing (none), insert
// an anchor (+), delete one (-), close the path (a ring), change a tangent
// or make a cusp (a caret), continue from an open end (a slash), an end of
// a shape not selected (a cross).
wxCursor PenCursor(EStageCursor c) {
  static std::map<int, wxCursor> made;
  if (auto it = made.find(int(c)); it != made.end()) return it->second;
  constexpr int kSize = 32;
  wxImage image(kSize, kSize);
  image.InitAlpha();
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) image.SetAlpha(x, y, 0);
  std::vector<std::pair<int, int>> ink;
  auto line = [&](int x0, int y0, int x1, int y1) {
    const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= n; ++i)
      ink.emplace_back(x0 + (x1 - x0) * i / std::max(1, n), y0 + (y1 - y0) * i / std::max(1, n));
  };
  // The nib from the tip (0, 0) up the barrel.
  line(0, 0, 3, 9);
  line(0, 0, 9, 3);
  line(3, 9, 12, 18);
  line(9, 3, 18, 12);
  line(12, 18, 18, 12);
  line(0, 0, 5, 5);
  const int cx = 22, cy = 24;
  switch (c) {
    case EStageCursor::kPen:
      line(cx - 3, cy, cx + 3, cy);
      line(cx, cy - 3, cx, cy + 3);
      line(cx - 2, cy - 2, cx + 2, cy + 2);
      line(cx - 2, cy + 2, cx + 2, cy - 2);
      break;
    case EStageCursor::kPenInsert:
      line(cx - 3, cy, cx + 3, cy);
      line(cx, cy - 3, cx, cy + 3);
      break;
    case EStageCursor::kPenDelete: line(cx - 3, cy, cx + 3, cy); break;
    case EStageCursor::kPenClose:
      line(cx - 1, cy - 3, cx + 1, cy - 3);
      line(cx - 1, cy + 3, cx + 1, cy + 3);
      line(cx - 3, cy - 1, cx - 3, cy + 1);
      line(cx + 3, cy - 1, cx + 3, cy + 1);
      for (int sx : {-2, 2})
        for (int sy : {-2, 2}) line(cx + sx, cy + sy, cx + sx, cy + sy);
      break;
    case EStageCursor::kPenConvert:
      line(cx - 3, cy + 2, cx, cy - 2);
      line(cx, cy - 2, cx + 3, cy + 2);
      break;
    case EStageCursor::kPenContinue: line(cx - 3, cy + 3, cx + 3, cy - 3); break;
    case EStageCursor::kPenJoin:
      line(cx - 3, cy - 3, cx + 3, cy + 3);
      line(cx - 3, cy + 3, cx + 3, cy - 3);
      break;
    default: break;
  }
  // Black ink on a white rim, readable on any picture.
  for (const auto& [x, y] : ink)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (x + dx >= 0 && y + dy >= 0 && x + dx < kSize && y + dy < kSize) {
          image.SetRGB(x + dx, y + dy, 255, 255, 255);
          image.SetAlpha(x + dx, y + dy, 255);
        }
  for (const auto& [x, y] : ink)
    if (x >= 0 && y >= 0 && x < kSize && y < kSize) image.SetRGB(x, y, 0, 0, 0);
  image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 0);
  image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 0);
  return made[int(c)] = wxCursor(image);
}

// The text cursor over a vertical text: the I-beam turned across, its
// hot spot in the middle.
wxCursor VerticalTextCursor() {
  static wxCursor made;
  if (made.IsOk()) return made;
  constexpr int kSize = 32, kMid = 15;
  wxImage image(kSize, kSize);
  image.InitAlpha();
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) image.SetAlpha(x, y, 0);
  std::vector<std::pair<int, int>> ink;
  for (int x = kMid - 7; x <= kMid + 7; ++x) ink.emplace_back(x, kMid);
  for (int y = kMid - 3; y <= kMid + 3; ++y) {
    ink.emplace_back(kMid - 8, y);
    ink.emplace_back(kMid + 8, y);
  }
  for (const auto& [x, y] : ink)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        image.SetRGB(x + dx, y + dy, 255, 255, 255);
        image.SetAlpha(x + dx, y + dy, 255);
      }
  for (const auto& [x, y] : ink) image.SetRGB(x, y, 0, 0, 0);
  image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, kMid);
  image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, kMid);
  made = wxCursor(image);
  return made;
}

bool IsPenCursor(EStageCursor c) {
  switch (c) {
    case EStageCursor::kPen:
    case EStageCursor::kPenDraw:
    case EStageCursor::kPenInsert:
    case EStageCursor::kPenDelete:
    case EStageCursor::kPenClose:
    case EStageCursor::kPenConvert:
    case EStageCursor::kPenContinue:
    case EStageCursor::kPenJoin: return true;
    default: return false;
  }
}

}  // namespace

void DrawStageOverlay(wxDC& dc, CStageController& controller, const wxRect& repainted) {
  WxOverlay overlay(dc, repainted);
  controller.DrawOverlay(overlay);
}

CStageWindow::CStageWindow(wxWindow* parent, wxWindowID id) : m_playback(std::make_unique<CStagePlayback>()) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxWANTS_CHARS | wxHSCROLL | wxVSCROLL);
  SetName("stage");
  // The picture holds what the screen can show (dithered on a screen of
  // fewer colours).
  m_ctrl.Picture().SetScreenFormat(PixelFormatForDepth(wxDisplayDepth()));
  ApplyAppearance();
  m_ctrl.onInvalidate = [this](const CRect& r) { RefreshRect(ToWx(r), false); };
  m_playback->onInvalidate = [this](const CRect& r) { RefreshRect(ToWx(r), false); };
  m_playTimers = std::make_unique<CPlaybackTimers>(*m_playback);
  // While the movie plays the pointer is the one it asks for (none where a
  // script hid it); the tool's again once it stops.
  m_playback->onCursor = [this](int kind) {
    m_playerCursorKind = kind;
    SetCursor(CursorForPlayer(kind));
  };
  m_playback->onStopped = [this] {
    m_playTimers->End();
    ApplyCursor();
    if (CDocObj* root = m_ctrl.GetDocObj()) root->OnPreviewStopped();
    Refresh(false);
    if (onPlayingChanged) onPlayingChanged(false);
  };
  Bind(wxEVT_PAINT, &CStageWindow::OnPaint, this);
  Bind(wxEVT_SIZE, &CStageWindow::OnSize, this);
  for (auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MOTION})
    Bind(type, &CStageWindow::OnMouse, this);
  Bind(wxEVT_MOUSEWHEEL, &CStageWindow::OnWheel, this);
  for (auto type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
                    wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK,
                    wxEVT_SCROLLWIN_THUMBRELEASE})
    Bind(type, &CStageWindow::OnScrollBar, this);
  // The bars follow the view whenever the events of a change are done.
  m_ctrl.onScrollInfo = [this](int bar, const CStageController::SScrollInfo& info) { ApplyScrollInfo(bar, info); };
  Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
    // Held back while an update scope of the movie is open (a batch of
    // changes runs); applied again once it has ended.
    CDorvoDoc* doc = m_ctrl.GetDocument();
    m_ctrl.EnableScrollBarUpdates(!(doc && DocUpdateScope::IsOpen(doc)));
    UpdateScrollBars();
    // The toolkit may show or hide a bar only once it lays the window out.
    FollowClientSize();
    e.Skip();
  });
  m_autoScroll = std::make_unique<wxTimer>();
  m_autoScroll->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { AutoScrollStep(); });
  m_caretTimer = std::make_unique<wxTimer>();
  m_caretTimer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    // Not while a drag holds the mouse (selecting text keeps the caret).
    if (!HasCapture()) m_ctrl.CaretTimerTick();
  });
  m_ctrl.onCaretTimer = [this](bool run) {
    if (run) m_caretTimer->Start(CStageController::kCaretBlinkMs);
    else m_caretTimer->Stop();
  };
  m_ctrl.onWarpPointer = [this](const CDoublePoint& w) {
    WarpPointer(int(std::lround(w.x)), int(std::lround(w.y)));
  };
  m_ctrl.SetStageFocused(false);
  // The rulers' markers go when the pointer leaves the stage.
  Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
    e.Skip();
    TrackRulerMarkers(wxPoint(-1, -1), false);
  });
  Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
    wxPoint at = e.GetPosition();
    // From the keyboard: where the pointer last was.
    at = at == wxDefaultPosition ? ScreenToClient(wxGetMousePosition()) : ScreenToClient(at);
    ShowContextMenu(at);
  });
  // The rulers as the user left them (shown at first).
  m_ctrl.Guides().showRulers = GetProfileInt(CString(u"Options"), CString(u"ShowRuler"), 1) != 0;
  m_commands.sync = [this] { SyncDocument(); };
  m_ctrl.askGuidePosition = [this](bool& horizontal, bool insert, double& pixels) {
    // The dialog takes the mouse: the stage holds it no longer.
    if (HasCapture()) ReleaseMouse();
    return RunEditGuideDialog(this, horizontal, insert, pixels, &horizontal, nullptr, ShowTypedGuide());
  };
  m_ctrl.askNewGuide = [this](bool horizontal, double& pixels, bool offerAcross, bool& across) {
    if (HasCapture()) ReleaseMouse();
    return RunEditGuideDialog(this, horizontal, true, pixels, nullptr, offerAcross ? &across : nullptr,
                              ShowTypedGuide());
  };
  m_ctrl.askEditGuide = [this](bool& horizontal, double& pixels, bool* movieWide) {
    if (HasCapture()) ReleaseMouse();
    return RunEditGuideDialog(this, horizontal, false, pixels, &horizontal, movieWide, ShowTypedGuide());
  };
  m_ctrl.afterInput = [this](std::function<void()> work) { CallAfter(std::move(work)); };
  // A drag's readouts reach the status bar after the event that made them
  // (the status bar's update would paint the stage at once); a burst of
  // them shows the last.
  m_ctrl.onReadout = [this](const CString& text) {
    m_readout = text;
    if (m_readoutQueued) return;
    m_readoutQueued = true;
    CallAfter([this] {
      m_readoutQueued = false;
      Services().SetStatusText(m_readout);
    });
  };
  m_commands.onToolChanged = [this] { ApplyCursor(); };
  m_commands.onRulersChanged = [](bool on) { WriteProfileInt(CString(u"Options"), CString(u"ShowRuler"), on ? 1 : 0); };
  Bind(wxEVT_KEY_DOWN, &CStageWindow::OnKeyDown, this);
  // A text edited in place takes the clipboard keys before the frame's
  // menu accelerators do (they would copy the whole object).
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    int edit = 0;
    if (e.ControlDown() && !e.AltDown() && m_ctrl.GetToolId() == EStageTool::kText && !m_playback->IsPlaying()) {
      switch (e.GetKeyCode()) {
        case 'A': edit = kStageKeySelectAll; break;
        case 'C': edit = kStageKeyCopy; break;
        case 'X': edit = kStageKeyCut; break;
        case 'V': edit = kStageKeyPaste; break;
        default: break;
      }
    }
    if (edit) {
      SyncDocument();
      if (m_ctrl.KeyDown(edit, e.ShiftDown(), true, false)) return;
    }
    e.Skip();
  });
  Bind(wxEVT_CHAR, &CStageWindow::OnChar, this);
  Bind(wxEVT_KEY_UP, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == m_keyHeld) m_keyHeld = 0;
    if (e.GetKeyCode() == WXK_CONTROL) {
      m_ctrl.SetControlHeld(false);
      ApplyCursor();
    }
    if (m_playback->IsPlaying()) m_playback->KeyUp(e.GetKeyCode(), e.ControlDown());
    if (e.GetKeyCode() == WXK_SPACE && m_ctrl.IsSpaceHeld()) {
      m_ctrl.SetSpaceHeld(false);
      ApplyCursor();
    }
    ReplayPointer(e, false);
    e.Skip();
  });
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    m_ctrl.SetStageFocused(true);
    e.Skip();
  });
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    m_ctrl.SetStageFocused(false);
    m_ctrl.SetSpaceHeld(false);
    m_ctrl.SetControlHeld(false);
    m_keyHeld = 0;
    e.Skip();
  });
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
    if (m_ctrl.GetTool()) m_ctrl.GetTool()->Cancel();
    Refresh(false);
  });
  // The middle button pans: the anchor scrolls the view by window pixels.
  // (Bound last, so that while it is shown it sees the mouse and the keys
  // before the stage does.)
  AttachMouseAnchor(this, [this](int dx, int dy) {
    SyncDocument();
    m_ctrl.ScrollBy(dx, dy);
  }, [this](bool& h, bool& v) { h = v = m_ctrl.GetDocObj() != nullptr && !m_playback->IsPlaying(); });
}

CStageWindow::~CStageWindow() {
  m_caretTimer->Stop();
  m_ctrl.onCaretTimer = nullptr;
  m_ctrl.onWarpPointer = nullptr;
  m_playTimers->End();
  m_playback->Stop();
  m_ctrl.onInvalidate = nullptr;
}

GuideTypedListener CStageWindow::ShowTypedGuide() {
  // Drawn at once: the dialog holds the events that would paint later.
  return [this](bool horizontal, double pixels) {
    m_ctrl.ShowProvisionalGuide(horizontal, std::round(pixels * 20.0));
    Update();
  };
}

void CStageWindow::SyncDocument() {
  CDorvoDoc* doc = activeDocument ? activeDocument() : nullptr;
  if (doc == m_ctrl.GetDocument()) return;
  StopPlaying();
  m_ctrl.SetDocument(doc);
  // A movie shown before comes back as the user left it; one shown for
  // the first time (or never zoomed or scrolled) takes the initial zoom.
  const bool kept = doc && m_ctrl.RestoreKeptView();
  const wxSize s = GetClientSize();
  m_ctrl.SetWindowSize(s.x, s.y);
  if (doc && !kept) ApplyInitialZoom();
  m_ctrl.SyncViewMatrix();
  // The zoom readout shows this movie's zoom.
  if (m_ctrl.onViewChanged) m_ctrl.onViewChanged();
  Refresh(false);
}

void CStageWindow::ApplyAppearance() {
  // The option is 0x00BBGGRR; the picture's pixels are 0x00RRGGBB.
  const COLORREF c = GetOptionBackgroundColor();
  const uint32_t rgb = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  CStagePicture& picture = m_ctrl.Picture();
  if (picture.GetPasteboardColour() == rgb) return;
  picture.SetPasteboardColour(rgb);
  picture.InvalidateView();
  Refresh(false);
}

void CStageWindow::ApplyInitialZoom() {
  CStageView& view = m_ctrl.View();
  const wxSize s = GetClientSize();
  // A window not laid out yet has nothing to fit into.
  constexpr int kLeastFitted = 40;
  const bool small = s.x < kLeastFitted || s.y < kLeastFitted;
  // A movie shown before, with "Adjust zoom on layout change" on, shows the
  // part of it that was in view; else at 100 % or fitted, as the
  // preference says. A newly shown movie has no zoom request.
  m_ctrl.ResetZoomRequest();
  CDocObj* root = m_ctrl.GetDocObj();
  if (!small && root && root->HasViewLayout() && m_ctrl.RestoreViewLayout()) return;
  if (GetProfileInt(CString(u"Settings"), CString(u"InitialZoom"), 1) == 2 || small) {
    view.CenterStage();
    m_ctrl.SyncViewMatrix();
  } else {
    m_ctrl.ZoomToFit();
  }
  view.MarkAsOpened();
}

void CStageWindow::OnDocumentClosed(CDocument* doc) {
  auto* movie = dynamic_cast<CDorvoDoc*>(doc);
  m_ctrl.ForgetKeptView(movie);
  if (!doc || doc != static_cast<CDocument*>(m_ctrl.GetDocument())) return;
  StopPlaying();
  m_ctrl.SetDocument(nullptr);
  m_ctrl.ForgetKeptView(movie);
  Refresh(false);
}

void CStageWindow::OnDocumentChanged() {
  SyncDocument();
  if (m_ctrl.IsEditing()) return;
  m_ctrl.OnDocumentChanged();
}

bool CStageWindow::IsPlaying() const { return m_playback->IsPlaying(); }

bool CStageWindow::StartPlaying() {
  SyncDocument();
  CDocObj* root = m_ctrl.GetDocObj();
  if (!root) return false;
  // The movie plays at most ten times enlarged: a closer view is brought
  // back to that first, and the user told (unless they chose not to be).
  if (std::lround(m_ctrl.View().GetZoom() * 100.0) > 1000) {
    m_ctrl.SetZoom(10.0);
    WarningSuppression::Show(kZoomTooHighKey, LoadString(kZoomTooHighText), WarningSuppression::kOk);
  }
  const bool ok = m_playback->Start(*root, m_ctrl.View().GetWindowWidth(), m_ctrl.View().GetWindowHeight(),
                                    m_ctrl.View().GetVisibleDocRect());
  if (ok) {
    m_playTimers->Begin();
    root->OnPreviewStarted();
  }
  Refresh(false);
  if (ok && onPlayingChanged) onPlayingChanged(true);
  return ok;
}

void CStageWindow::StopPlaying() {
  m_playTimers->End();
  if (!m_playback->IsPlaying()) return;
  m_playback->Stop();
  ApplyCursor();
  if (CDocObj* root = m_ctrl.GetDocObj()) root->OnPreviewStopped();
  Refresh(false);
  // Asked from inside the player, the movie ends once the player returns
  // (onStopped then reports it).
  if (!m_playback->IsPlaying() && onPlayingChanged) onPlayingChanged(false);
}

void CStageWindow::OnSize(wxSizeEvent& e) {
  FollowClientSize();
  Refresh(false);
  e.Skip();
}

void CStageWindow::FollowClientSize() {
  // (A size change the adjustment makes, its scroll bars coming or going,
  // is taken up by the next check.)
  if (m_followingSize) return;
  const wxSize s = GetClientSize();
  const CStageView& v = m_ctrl.View();
  // (The view is never less than a pixel wide, even while the window is
  // hidden and has no client area.)
  if (std::max(1, s.x) == v.GetWindowWidth() && std::max(1, s.y) == v.GetWindowHeight()) return;
  m_followingSize = true;
  const bool first = v.GetWindowWidth() <= 1;
  m_ctrl.SetWindowSize(s.x, s.y);
  if (first && m_ctrl.GetDocument()) {
    m_ctrl.View().CenterStage();
    m_ctrl.View().MarkAsOpened();
  }
  m_followingSize = false;
  Refresh(false);
}

namespace {

// The picture's premultiplied pixels over white, as a bitmap of `area`.
wxBitmap PictureBitmap(const uint32_t* pixels, int width, int height, const wxRect& area) {
  const wxRect r = area.Intersect(wxRect(0, 0, width, height));
  if (r.IsEmpty() || !pixels) return wxBitmap();
  wxImage img(r.width, r.height, false);
  PixelsToRgb(pixels, width, r.x, r.y, r.width, r.height, img.GetData());
  return wxBitmap(img);
}

}  // namespace

wxBitmap PlaybackPicture(const CStagePlayback& playback, const wxRect& area) {
  return PictureBitmap(playback.Pixels(), playback.Width(), playback.Height(), area);
}

void CStageWindow::PaintInto(wxDC& dc, const wxRect& area) {
  const wxSize s = GetClientSize();
  if (!m_ctrl.GetDocument()) {
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(0, 0, s.x, s.y);
    return;
  }
  if (m_playback->IsPlaying()) {
    const wxBitmap b = PlaybackPicture(*m_playback, area);
    if (b.IsOk()) dc.DrawBitmap(b, area.x, area.y);
    return;
  }
  m_ctrl.UpdatePicture();
  const CStagePicture& pic = m_ctrl.Picture();
  const wxRect shown = area.Intersect(wxRect(0, 0, pic.Width(), pic.Height()));
  m_ctrl.SyncGuidesWithMovie();
  CStageGuides& guides = m_ctrl.Guides();
  std::vector<double> xs, ys, px, py;
  if (guides.showGrid) guides.GridLines(m_ctrl.View(), xs, ys);
  // The pixel grid, in the colour halfway between the grid's and the
  // movie's background, goes with the grid: behind the movie or in front.
  guides.PixelGridLines(m_ctrl.View(), px, py);
  CDocObj* root = m_ctrl.GetDocObj();
  const bool playing = root && root->IsPlaying();
  const COLORREF bg = root ? root->GetBackgroundColor() : 0xFFFFFF;
  const uint32_t background = (uint32_t(bg & 0xFF) << 16) | (bg & 0xFF00) | ((bg >> 16) & 0xFF);
  const uint32_t g = guides.gridColour;
  const uint32_t pixelColour = (((((g >> 16) & 0xFF) + ((background >> 16) & 0xFF)) / 2) << 16) |
                               (((((g >> 8) & 0xFF) + ((background >> 8) & 0xFF)) / 2) << 8) |
                               (((g & 0xFF) + (background & 0xFF)) / 2);
  const bool anyLines = !xs.empty() || !ys.empty() || !px.empty() || !py.empty();
  wxBitmap b;
  if (anyLines && !guides.gridInFront && !shown.IsEmpty() && root) {
    // Behind the movie: the lines show only where the picture shows the
    // movie's background or the pasteboard.
    wxImage img(shown.width, shown.height, false);
    PixelsToRgb(pic.Pixels(), pic.Width(), shown.x, shown.y, shown.width, shown.height, img.GetData());
    const uint32_t pasteboard = pic.GetPasteboardColour() & 0xFFFFFF;
    unsigned char* data = img.GetData();
    auto plot = [&](int x, int y, uint32_t colour) {
      if (x < shown.x || y < shown.y || x > shown.GetRight() || y > shown.GetBottom()) return;
      unsigned char* p = data + (size_t(y - shown.y) * size_t(shown.width) + size_t(x - shown.x)) * 3;
      const uint32_t rgb = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
      if (rgb != background && rgb != pasteboard && rgb != pixelColour) return;
      p[0] = (colour >> 16) & 0xFF;
      p[1] = (colour >> 8) & 0xFF;
      p[2] = colour & 0xFF;
    };
    auto lines = [&](const std::vector<double>& vx, const std::vector<double>& vy, uint32_t colour, int step) {
      for (double x : vx)
        for (int y = shown.y; y <= shown.GetBottom(); y += step) plot(int(std::lround(x)), y, colour);
      for (double y : vy)
        for (int x = shown.x; x <= shown.GetRight(); x += step) plot(x, int(std::lround(y)), colour);
    };
    lines(px, py, pixelColour, 1);
    lines(xs, ys, g, 2);
    b = wxBitmap(img);
  } else {
    b = PictureBitmap(pic.Pixels(), pic.Width(), pic.Height(), shown);
  }
  if (b.IsOk()) dc.DrawBitmap(b, shown.x, shown.y);
  // In front: the pixel grid and the grid (not while the movie plays);
  // then the guides, the selection and the tool's feedback.
  if (guides.gridInFront && !playing) {
    dc.SetPen(wxPen(Colour(pixelColour)));
    for (double x : px) dc.DrawLine(int(std::lround(x)), 0, int(std::lround(x)), s.y);
    for (double y : py) dc.DrawLine(0, int(std::lround(y)), s.x, int(std::lround(y)));
    dc.SetPen(wxPen(Colour(guides.gridColour), 1, wxPENSTYLE_DOT));
    for (double x : xs) dc.DrawLine(int(std::lround(x)), 0, int(std::lround(x)), s.y);
    for (double y : ys) dc.DrawLine(0, int(std::lround(y)), s.x, int(std::lround(y)));
  }
  if (guides.showGuides || m_ctrl.IsGuideGesture()) {
    dc.SetPen(wxPen(Colour(guides.guideColour)));
    for (const SStageGuide& g : guides.GetGuides()) {
      const CDoublePoint w = m_ctrl.DocToWindow(CDoublePoint(g.position, g.position));
      if (g.horizontal) dc.DrawLine(0, int(std::lround(w.y)), s.x, int(std::lround(w.y)));
      else dc.DrawLine(int(std::lround(w.x)), 0, int(std::lround(w.x)), s.y);
    }
  }
  // The guide a guide dialog is placing, even with the guides hidden: it
  // shows them when it is added.
  if (const SStageGuide* g = m_ctrl.GetProvisionalGuide()) {
    dc.SetPen(wxPen(Colour(guides.guideColour)));
    const CDoublePoint w = m_ctrl.DocToWindow(CDoublePoint(g->position, g->position));
    if (g->horizontal) dc.DrawLine(0, int(std::lround(w.y)), s.x, int(std::lround(w.y)));
    else dc.DrawLine(int(std::lround(w.x)), 0, int(std::lround(w.x)), s.y);
  }
  DrawStageOverlay(dc, m_ctrl, area);
  if (guides.showRulers) {
    UpdateRulerPictures(s);
    if (m_rulerTop.IsOk()) dc.DrawBitmap(m_rulerTop, 0, 0);
    if (m_rulerLeft.IsOk()) dc.DrawBitmap(m_rulerLeft, 0, 0);
  }
}

void CStageWindow::UpdateRulerPictures(const wxSize& s) {
  constexpr int kRuler = CStageController::kRulerSize;
  const std::vector<SRulerMark> across = CStageGuides::RulerMarks(m_ctrl.View(), true);
  const std::vector<SRulerMark> down = CStageGuides::RulerMarks(m_ctrl.View(), false);
  std::vector<double> key{double(s.x), double(s.y)};
  for (const auto* marks : {&across, &down})
    for (const SRulerMark& m : *marks) key.insert(key.end(), {m.window, m.value, double(m.level)});
  if (key == m_rulerKey && m_rulerTop.IsOk()) return;
  m_rulerKey = key;
  m_rulerTop = wxBitmap(std::max(1, s.x), kRuler, 24);
  m_rulerLeft = wxBitmap(kRuler, std::max(1, s.y), 24);
  {
    wxMemoryDC dc(m_rulerTop);
    dc.SetPen(*wxGREY_PEN);
    dc.SetBrush(wxBrush(wxColour(240, 240, 240)));
    dc.DrawRectangle(0, 0, s.x, kRuler);
    dc.SetFont(wxFont(wxFontInfo(6)));
    dc.SetTextForeground(*wxBLACK);
    for (const SRulerMark& m : across) {
      const int x = int(std::lround(m.window)), len = m.level == 0 ? kRuler : m.level == 1 ? 6 : 3;
      dc.DrawLine(x, kRuler - len, x, kRuler);
      if (m.level == 0) dc.DrawText(wxString::Format("%g", m.value), x + 2, 0);
    }
    // The marker saves what the fresh ruler holds under it.
    m_topMarker.Create(&dc, wxSize(1, kRuler), wxColour(153, 0, 0));
    if (m_rulerPointer.x >= 0) m_topMarker.Draw(dc, wxPoint(m_rulerPointer.x, 0), false);
  }
  {
    wxMemoryDC dc(m_rulerLeft);
    dc.SetPen(*wxGREY_PEN);
    dc.SetBrush(wxBrush(wxColour(240, 240, 240)));
    dc.DrawRectangle(0, 0, kRuler, s.y);
    for (const SRulerMark& m : down) {
      const int y = int(std::lround(m.window)), len = m.level == 0 ? kRuler : m.level == 1 ? 6 : 3;
      dc.DrawLine(kRuler - len, y, kRuler, y);
    }
    m_leftMarker.Create(&dc, wxSize(kRuler, 1), wxColour(153, 0, 0));
    if (m_rulerPointer.y >= 0) m_leftMarker.Draw(dc, wxPoint(0, m_rulerPointer.y), false);
  }
}

void CStageWindow::TrackRulerMarkers(const wxPoint& at, bool inside) {
  constexpr int kRuler = CStageController::kRulerSize;
  const wxPoint none(-1, -1), old = m_rulerPointer;
  const bool over = inside && m_ctrl.Guides().showRulers && at.x >= kRuler && at.y >= kRuler;
  if (!over && old == none) return;
  if (over && at == old) return;
  m_rulerPointer = over ? at : none;
  // Without pictures yet, the first paint draws the markers where the
  // pointer is.
  if (!m_rulerTop.IsOk() || !m_rulerLeft.IsOk() || !m_topMarker.IsCreated() || !m_leftMarker.IsCreated()) return;
  {
    wxMemoryDC dc(m_rulerTop);
    m_topMarker.SetVisible(over);
    m_topMarker.Draw(dc, wxPoint(over ? at.x : old.x, 0), true);
  }
  {
    wxMemoryDC dc(m_rulerLeft);
    m_leftMarker.SetVisible(over);
    m_leftMarker.Draw(dc, wxPoint(0, over ? at.y : old.y), true);
  }
  // Only the strips the markers left and reached; the paint comes later.
  if (old != none) {
    RefreshRect(wxRect(old.x, 0, 1, kRuler), false);
    RefreshRect(wxRect(0, old.y, kRuler, 1), false);
  }
  if (over) {
    RefreshRect(wxRect(at.x, 0, 1, kRuler), false);
    RefreshRect(wxRect(0, at.y, kRuler, 1), false);
  }
}

void CStageWindow::OnPaint(wxPaintEvent&) {
  ++m_paints;
  SyncDocument();
  wxAutoBufferedPaintDC dc(this);
  // Only what was invalidated is copied from the picture; the overlays are
  // drawn whole (the paint clips them).
  PaintInto(dc, GetUpdateRegion().GetBox());
}

wxBitmap CStageWindow::RenderToBitmap() {
  SyncDocument();
  const wxSize s = GetClientSize();
  wxBitmap bmp(std::max(1, s.x), std::max(1, s.y), 24);
  wxMemoryDC dc(bmp);
  PaintInto(dc, wxRect(0, 0, s.x, s.y));
  dc.SelectObject(wxNullBitmap);
  return bmp;
}

namespace {
// A line of the scroll bars and the wheel, window pixels.
constexpr int kScrollLine = 5;
constexpr int kAutoScrollMs = CStageController::kAutoScrollMs;
}  // namespace

SStageMouse CStageWindow::MouseOf(const wxMouseEvent& e) const {
  SStageMouse m;
  m.window = CDoublePoint(e.GetX(), e.GetY());
  m.shift = e.ShiftDown();
  m.control = e.ControlDown();
  m.alt = e.AltDown();
  m.clicks = e.GetEventType() == wxEVT_LEFT_DCLICK ? 2 : 1;
  m.time = static_cast<unsigned long>(e.GetTimestamp());
  return m;
}

void CStageWindow::ApplyCursor() {
  // A playing movie chooses the pointer itself.
  if (m_playback->IsPlaying()) return;
  const EStageCursor c = m_ctrl.GetCursor();
  if (c == EStageCursor::kTextVertical) SetCursor(VerticalTextCursor());
  else SetCursor(IsPenCursor(c) ? PenCursor(c) : wxCursor(StockCursor(c)));
}

void CStageWindow::ReplayPointer(const wxKeyEvent& e, bool down) {
  const int code = e.GetKeyCode();
  if (code != WXK_SHIFT && code != WXK_CONTROL && code != WXK_ALT && code != WXK_SPACE) return;
  if (m_playback->IsPlaying() || !m_ctrl.GetDocObj()) return;
  const wxPoint at = ScreenToClient(wxGetMousePosition());
  const wxSize size = GetClientSize();
  const bool pressed = m_ctrl.IsPressed() && HasCapture();
  if (!pressed && (at.x < 0 || at.y < 0 || at.x >= size.x || at.y >= size.y)) return;
  SStageMouse m;
  m.window = CDoublePoint(at.x, at.y);
  // The key event may still report the key itself as it was.
  m.shift = code == WXK_SHIFT ? down : e.ShiftDown();
  m.control = code == WXK_CONTROL ? down : e.ControlDown();
  m.alt = code == WXK_ALT ? down : e.AltDown();
  if (pressed) m_dragMouse = m;
  m_ctrl.MouseMove(m, pressed);
  ApplyCursor();
}

void CStageWindow::OnMouse(wxMouseEvent& e) {
  SyncDocument();
  const SStageMouse m = MouseOf(e);
  if (m_playback->IsPlaying()) {
    const int x = int(m.window.x), y = int(m.window.y);
    // A click on the playing movie gives it the keyboard (its keys, and
    // Escape to stop it).
    if (e.GetEventType() == wxEVT_LEFT_DOWN) SetFocus();
    if (e.GetEventType() == wxEVT_LEFT_DOWN) m_playback->MouseDown(x, y);
    else if (e.GetEventType() == wxEVT_LEFT_UP) m_playback->MouseUp(x, y);
    else m_playback->MouseMove(x, y);
    return;
  }
  const wxEventType type = e.GetEventType();
  if (type == wxEVT_MOTION) TrackRulerMarkers(e.GetPosition(), true);
  if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK) {
    if (type == wxEVT_LEFT_DCLICK) {
      // The desktop's settings, as they are now (the user may change them).
      // The toolkit tells how far a second click may lie from the first
      // and still make a double click: the rectangle spans that on each
      // side of the point.
      CStageController::SDoubleClickArea area;
      const int dx = wxSystemSettings::GetMetric(wxSYS_DCLICK_X, this);
      const int dy = wxSystemSettings::GetMetric(wxSYS_DCLICK_Y, this);
      const int ms = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC, this);
      if (dx > 0) area.cx = 2 * dx + 1;
      if (dy > 0) area.cy = 2 * dy + 1;
      if (ms > 0) area.msec = ms;
      m_ctrl.SetDoubleClickArea(area);
    }
    SetFocus();
    if (!HasCapture()) CaptureMouse();
    m_ctrl.MouseDown(m);
    // A double click that opened something keeps no press going.
    if (type == wxEVT_LEFT_DCLICK && !m_ctrl.IsPressed() && HasCapture()) ReleaseMouse();
  } else if (type == wxEVT_LEFT_UP) {
    m_autoScroll->Stop();
    if (HasCapture()) ReleaseMouse();
    m_ctrl.MouseUp(m);
  } else {
    // Only the tool's state changes here; what it shows waits for the paint.
    m_ctrl.MouseMove(m, e.LeftIsDown());
    // Over a selected component's handle its tip shows.
    if (type == wxEVT_MOTION && !e.LeftIsDown()) {
      const wxString tip = ToWx(m_ctrl.HandleTipAt(m.window));
      if (tip != GetToolTipText()) {
        if (tip.empty()) UnsetToolTip();
        else SetToolTip(tip);
      }
    }
    // A drag past the edge scrolls on a timer while the pointer stays out.
    const wxSize size = GetClientSize();
    const bool outside = m.window.x < 0 || m.window.y < 0 || m.window.x >= size.x || m.window.y >= size.y;
    m_dragMouse = m;
    if (e.LeftIsDown() && m_ctrl.IsPressed() && outside && m_ctrl.AllowsAutoScroll()) {
      if (!m_autoScroll->IsRunning()) m_autoScroll->Start(kAutoScrollMs);
    } else {
      m_autoScroll->Stop();
    }
  }
  ApplyCursor();
}

void CStageWindow::AutoScrollStep() {
  if (!m_ctrl.IsPressed() || !wxGetMouseState().LeftIsDown() || m_playback->IsPlaying() || !m_ctrl.AllowsAutoScroll()) {
    m_autoScroll->Stop();
    return;
  }
  const wxSize size = GetClientSize();
  const wxPoint at = ScreenToClient(wxGetMousePosition());
  // Faster the farther out the pointer is.
  const int dx = CStageController::AutoScrollStep(at.x, size.x), dy = CStageController::AutoScrollStep(at.y, size.y);
  if (!dx && !dy) {
    m_autoScroll->Stop();
    return;
  }
  SyncDocument();
  const CDoublePoint before = m_ctrl.View().GetScroll();
  m_ctrl.ScrollBy(dx, dy);
  if (m_ctrl.View().GetScroll().Distance(before) < 1e-9) return;  // at the end of the range
  // The drag goes on under the pointer, which now stands over another
  // part of the movie.
  m_dragMouse.window = CDoublePoint(at.x, at.y);
  m_ctrl.MouseMove(m_dragMouse, true);
}

void CStageWindow::UpdateScrollBars() {
  const CStageView& v = m_ctrl.View();
  const bool shown = m_ctrl.GetDocObj() != nullptr && !m_playback->IsPlaying();
  // The movie keeps the part of the stage shown, for its commands to use.
  if (CDocObj* root = m_ctrl.GetDocObj(); root && shown) root->SetLastStageArea(v.GetVisibleDocRect());
  // No bars while nothing is shown or the movie plays; else the controller
  // hands each bar's information over (onScrollInfo) unless it waits for
  // the end of an edit.
  if (!shown) {
    for (int bar = 0; bar < 2; ++bar) m_ctrl.SetScrollInfoCached(bar, 0, 0, 0, 0);
    return;
  }
  m_ctrl.UpdateScrollBars();
}

void CStageWindow::ApplyScrollInfo(int bar, const CStageController::SScrollInfo& info) {
  const int pos = int(info.position - info.low), page = int(info.page), range = int(info.high - info.low);
  int* kept = m_bars + (bar ? 3 : 0);
  if (kept[0] == pos && kept[1] == page && kept[2] == range) return;
  kept[0] = pos;
  kept[1] = page;
  kept[2] = range;
  SetScrollbar(bar ? wxVERTICAL : wxHORIZONTAL, pos, page, range);
  // A bar that appears or goes takes or gives back its width of the client
  // area, and the toolkit need not send a size event for it.
  FollowClientSize();
}

void CStageWindow::OnScrollBar(wxScrollWinEvent& e) {
  if (m_playback->IsPlaying()) return;
  SyncDocument();
  const bool horizontal = e.GetOrientation() == wxHORIZONTAL;
  const int pos = horizontal ? m_bars[0] : m_bars[3];
  const int page = horizontal ? m_bars[1] : m_bars[4];
  const int range = horizontal ? m_bars[2] : m_bars[5];
  const wxEventType type = e.GetEventType();
  int target = pos;
  if (type == wxEVT_SCROLLWIN_LINEUP) target = pos - kScrollLine;
  else if (type == wxEVT_SCROLLWIN_LINEDOWN) target = pos + kScrollLine;
  else if (type == wxEVT_SCROLLWIN_PAGEUP) target = pos - page;
  else if (type == wxEVT_SCROLLWIN_PAGEDOWN) target = std::min(range - page + 1, pos + page);
  else if (type == wxEVT_SCROLLWIN_TOP) target = 0;
  else if (type == wxEVT_SCROLLWIN_BOTTOM) target = range - page;
  else target = e.GetPosition();
  if (target != pos) m_ctrl.ScrollBy(horizontal ? target - pos : 0, horizontal ? 0 : target - pos);
  UpdateScrollBars();
}

void CStageWindow::OnWheel(wxMouseEvent& e) {
  SyncDocument();
  const double steps = double(e.GetWheelRotation()) / std::max(1, e.GetWheelDelta());
  if (e.ControlDown()) {
    // The movie point under the pointer stays under it.
    if (steps == 0) return;
    const double zoom = m_ctrl.View().GetZoom() * (steps < 0 ? 0.6666666666666666 : CStageView::kZoomStep);
    m_ctrl.ZoomAtWindowPoint(zoom, CDoublePoint(e.GetX(), e.GetY()));
  } else {
    // One wheel message moves a line (5 pixels) whatever the system's
    // line count, or a page when the system scrolls by pages.
    const bool horizontal = e.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL || e.ShiftDown();
    const double extent = horizontal ? m_ctrl.View().GetWindowWidth() : m_ctrl.View().GetWindowHeight();
    const double by = (e.GetLinesPerAction() < 0 ? extent : kScrollLine) * (steps > 0 ? -1 : 1);
    if (steps == 0) return;
    // A horizontal wheel turned right scrolls right.
    const double signedBy = e.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL ? -by : by;
    if (horizontal) m_ctrl.ScrollBy(signedBy, 0);
    else m_ctrl.ScrollBy(0, signedBy);
  }
}

void CStageWindow::OnKeyDown(wxKeyEvent& e) {
  SyncDocument();
  const int code = e.GetKeyCode();
  const bool shift = e.ShiftDown(), control = e.ControlDown();
  const bool repeat = code == m_keyHeld;
  m_keyHeld = code;
  if (code == WXK_CONTROL) m_ctrl.SetControlHeld(true);
  if (!repeat && code != WXK_SPACE) ReplayPointer(e, true);
  // Ctrl+Return plays the movie in place and stops it again.
  if (control && (code == WXK_RETURN || code == WXK_NUMPAD_ENTER)) {
    CDocObj* root = m_ctrl.GetDocObj();
    if (m_playback->IsPlaying()) StopPlaying();
    // Through the movie, which closes a symbol editor first (when the
    // user agrees), as Play Movie does.
    else if (root && root->CanPlay()) root->PlayMovie();
    else StartPlaying();
    return;
  }
  if (m_playback->IsPlaying()) {
    if (code == WXK_ESCAPE) StopPlaying();
    else if (!m_playback->KeyDown(code, shift, control)) e.Skip();
    return;
  }
  // Tab gives the stage the whole window, or the panels back; a tool in
  // the middle of its work (a text being typed) keeps the key.
  if (code == WXK_TAB && !control && !e.AltDown() && onTogglePanels && !(m_ctrl.GetTool() && m_ctrl.GetTool()->IsDragging())) {
    if (!repeat) onTogglePanels();
    return;
  }
  // Space held lends the hand, with Ctrl the zoom (not while a text takes
  // the space).
  if (code == WXK_SPACE && !e.AltDown() &&
      !(m_ctrl.GetToolId() == EStageTool::kText && m_ctrl.GetTool()->IsDragging() && !m_ctrl.IsPressed())) {
    m_ctrl.SetSpaceHeld(true);
    if (!repeat) ReplayPointer(e, true);
    ApplyCursor();
    return;
  }
  // A drag in progress keeps the editing keys: a Delete or a Paste would
  // change the very objects the mouse holds. Esc still ends the drag.
  if (HasCapture() && code != WXK_ESCAPE && IsEditingKey(code, shift, control, e.AltDown())) return;
  int key = 0;
  switch (code) {
    case WXK_LEFT: key = kStageKeyLeft; break;
    case WXK_RIGHT: key = kStageKeyRight; break;
    case WXK_UP: key = kStageKeyUp; break;
    case WXK_DOWN: key = kStageKeyDown; break;
    case WXK_ESCAPE: key = kStageKeyEscape; break;
    case WXK_RETURN: case WXK_NUMPAD_ENTER: key = kStageKeyReturn; break;
    case WXK_DELETE: key = kStageKeyDelete; break;
    case WXK_BACK: key = kStageKeyBackspace; break;
    case WXK_HOME: case WXK_NUMPAD_HOME: key = kStageKeyHome; break;
    case WXK_END: case WXK_NUMPAD_END: key = kStageKeyEnd; break;
    case WXK_PAGEUP: case WXK_NUMPAD_PAGEUP: key = kStageKeyPageUp; break;
    case WXK_PAGEDOWN: case WXK_NUMPAD_PAGEDOWN: key = kStageKeyPageDown; break;
    case WXK_INSERT: case WXK_NUMPAD_INSERT: key = kStageKeyInsert; break;
    default: break;
  }
  if (key && m_ctrl.KeyDown(key, shift, control, repeat, e.AltDown())) {
    ApplyCursor();
    return;
  }
  if (control && !e.AltDown()) {
    if (code == '=' || code == '+' || code == WXK_NUMPAD_ADD) {
      m_ctrl.SetZoom(CStageView::NextZoomStep(m_ctrl.View().GetZoom(), true), CDoublePoint(GetClientSize().x / 2.0, GetClientSize().y / 2.0));
      return;
    }
    if (code == '-' || code == WXK_NUMPAD_SUBTRACT) {
      m_ctrl.SetZoom(CStageView::NextZoomStep(m_ctrl.View().GetZoom(), false), CDoublePoint(GetClientSize().x / 2.0, GetClientSize().y / 2.0));
      return;
    }
    if (code == '1') {
      m_ctrl.SetZoom(1.0, CDoublePoint(GetClientSize().x / 2.0, GetClientSize().y / 2.0));
      return;
    }
  }
  e.Skip();  // the frame's accelerators, then the character
}

bool CStageWindow::IsEditingKey(int code, bool shift, bool control, bool alt) {
  switch (code) {
    case WXK_DELETE: case WXK_NUMPAD_DELETE: case WXK_BACK: case WXK_HOME: case WXK_NUMPAD_HOME:
    case WXK_END: case WXK_NUMPAD_END: case WXK_LEFT: case WXK_NUMPAD_LEFT: case WXK_RIGHT: case WXK_NUMPAD_RIGHT:
      return true;
    case WXK_RETURN: case WXK_NUMPAD_ENTER: case WXK_ESCAPE:
      return !shift && !control && !alt;
    case WXK_INSERT: case WXK_NUMPAD_INSERT:
      return (control && !alt) || shift;
    case 'A': case 'C': case 'X': case 'V': case 'Z': case 'Y':
      return control && !alt;
    default:
      return false;
  }
}

bool CStageWindow::IsHoldingMouse() const { return HasCapture() && !m_playback->IsPlaying(); }

void CStageWindow::OnChar(wxKeyEvent& e) {
  const wxChar c = e.GetUnicodeKey();
  if (m_playback->IsPlaying() || e.ControlDown() || e.AltDown() || c == WXK_NONE) {
    e.Skip();
    return;
  }
  if (m_ctrl.CharInput(char16_t(c))) return;
  // Tool keys while no tool takes characters: the main window's letter
  // table, the same wherever the keyboard is.
  if (onToolKey && c < 128 && onToolKey(int(wxToupper(c)))) {
    ApplyCursor();
    return;
  }
  // Anything else typed while the select tool holds a selection brings up
  // the Properties panel on the selection's page; the key itself goes on.
  if (onTypedOverSelection && m_ctrl.GetToolId() == EStageTool::kSelect && !m_ctrl.IsSpaceHeld() &&
      !m_ctrl.GetSelectedObjects().empty())
    onTypedOverSelection();
  e.Skip();
}
