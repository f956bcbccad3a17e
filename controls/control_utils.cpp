/*
 * Holds a checked text-to-int conversion, a cached option, a processor query and the drawing of
 * the link bracket, which DrawLinkStatic calls from its paint handler. The option lives in two
 * globals: g_modeLoaded says whether g_mode has been read from the profile, and the setter goes
 * through the same read before it compares and writes.
 */
#include "controls/control_utils.h"

#include <climits>
#include <functional>
#include <utility>

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

#include "platform/profile.h"

namespace {

bool g_modeLoaded = false;
int g_mode = 0;
std::function<void(bool)> g_modeListener;

}  // namespace

bool ParseTypedInt(const wxString& text, int* value) {
  wxLongLong_t typed = 0;
  // ToLongLong accepts only text that is a number to its end, so trailing blanks must go first.
  // Empty text fails, and *value then keeps what it had.
  if (!text.Strip(wxString::both).ToLongLong(&typed)) return false;
  if (typed < INT_MIN || typed > INT_MAX) return false;
  *value = int(typed);
  return true;
}

bool IsDrawingToolsModeOne() {
  if (!g_modeLoaded) {
    g_mode = GetProfileInt(CString(u"Options"), CString(u"DrawingToolsMode"), g_mode);
    g_modeLoaded = true;
  }
  return g_mode == 1;
}

void SetDrawingToolsMode(bool autoRevert) {
  // This question loads the stored mode, so g_modeLoaded is already true when g_mode is
  // overwritten below.
  if (autoRevert == IsDrawingToolsModeOne()) return;
  g_mode = autoRevert ? 1 : 0;
  WriteProfileInt(CString(u"Options"), CString(u"DrawingToolsMode"), g_mode);
  if (g_modeListener) g_modeListener(autoRevert);
}

void SetDrawingToolsModeListener(std::function<void(bool autoRevert)> listener) {
  g_modeListener = std::move(listener);
}

void ReloadDrawingToolsMode() { g_modeLoaded = false; }

std::uint32_t QueryCpuFeatures() {
#if defined(__i386__) || defined(__x86_64__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return 0;
  // These bits must be taken now, because the second query reuses d.
  std::uint32_t features = d & 0x6800000u;
  if (__get_cpuid_max(0x80000000u, nullptr) >= 0x80000001u && __get_cpuid(0x80000001u, &a, &b, &c, &d))
    features |= d & 0xC0400000u;
  return features;
#else
  return 0;
#endif
}

void DrawLinkBracket(wxDC& dc, const CRect& r, bool enabled) {
  if (!enabled) {
    // The etched highlight, one pixel below and right of the bracket.
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    // Drawn first, so that the shadow lines cover it where they cross.
    const wxPoint light[] = {{r.left + 3, r.top + 3}, {r.right - 1, r.top + 3}, {r.right - 1, r.bottom - 1},
                             {r.left + 2, r.bottom - 1}};
    dc.DrawLines(4, light);
  }
  dc.SetPen(wxPen(wxSystemSettings::GetColour(enabled ? wxSYS_COLOUR_WINDOWTEXT : wxSYS_COLOUR_BTNSHADOW)));
  // For a rectangle from (0, 0) to (10, 24) the outer line runs (2,1), (8,1), (8,22), (1,22).
  const wxPoint outer[] = {{r.left + 2, r.top + 1}, {r.right - 2, r.top + 1}, {r.right - 2, r.bottom - 2},
                           {r.left + 1, r.bottom - 2}};
  const wxPoint inner[] = {{r.left + 2, r.top + 2}, {r.right - 3, r.top + 2}, {r.right - 3, r.bottom - 3},
                           {r.left + 1, r.bottom - 3}};
  dc.DrawLines(4, outer);
  dc.DrawLines(4, inner);
}

DrawLinkStatic::DrawLinkStatic(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : wxControl(parent, id, pos, size, wxBORDER_NONE) {
  // wxAutoBufferedPaintDC needs this style; the handler must then fill the whole background
  // itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    const wxSize s = GetClientSize();
    DrawLinkBracket(dc, CRect(0, 0, s.x, s.y), IsEnabled());
  });
}
