// Small helpers that sit with the controls: the drawing-tools option, the
// bracket that joins linked fields, the comparison of packed colours, and
// the system queries of the crash report and the video decoder.
#pragma once

#include <cstdint>
#include <functional>

#include <wx/control.h>

#include "platform/types.h"

class wxDC;

// Whether a click on a drawing tool's button chooses it for one operation
// only ("Options"/"DrawingToolsMode" = 1: the tool goes back to the select
// tool after one use, a double click keeps it); with 0 a tool stays until
// another is chosen. Read from the settings once, then kept.
bool IsDrawingToolsModeOne();
// Stores the mode (true: 1); writes nothing when it is already the mode.
void SetDrawingToolsMode(bool autoRevert);
// Told when SetDrawingToolsMode changed the mode (the main frame makes the
// current tool follow it); empty: nobody.
void SetDrawingToolsModeListener(std::function<void(bool autoRevert)> listener);
// Forgets the kept value, so the next question reads the settings again.
void ReloadDrawingToolsMode();

// The whole number typed into a field, as typed: false when the text is not
// a number or lies outside the range of int (cutting 4294967306 to int would
// give 10, which a later range check would take).
bool ParseTypedInt(const wxString& text, int* value);

// All four bytes of the two packed colours are equal.
inline bool SameColourRGBA(std::uint32_t a, std::uint32_t b) { return a == b; }

// The processor's MMX, SSE and SSE2 bits of standard leaf 1 (mask
// 0x6800000) and its extended MMX, 3DNow! extensions and 3DNow! bits of
// extended leaf 0x80000001 (mask 0xC0400000); 0 where the processor has no
// identification instruction.
std::uint32_t QueryCpuFeatures();

// The two-pixel bracket open to the left that joins the fields beside it
// (linked width and height, and the like), inside the rectangle.
void DrawLinkBracket(wxDC& dc, const CRect& rect, bool enabled);

class DrawLinkStatic : public wxControl {
 public:
  DrawLinkStatic(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxSize(10, 24));

 protected:
  wxSize DoGetBestSize() const override { return wxSize(10, 24); }
};
