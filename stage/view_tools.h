// The pan tool (a drag moves the view) and the zoom tool (a click zooms in
// one step about the point, with alt or shift out; a drag zooms to the
// rectangle dragged). Space held lends any tool the pan tool, Ctrl+Space
// the zoom tool.
#pragma once

#include "stage/stage_tool.h"

class CHandTool : public CStageTool {
 public:
  using CStageTool::CStageTool;
  const char* GetName() const override { return "hand"; }
  void OnPress(const SStageMouse& m) override { m_last = m.window; m_active = true; }
  void OnDrag(const SStageMouse& m) override;
  void OnRelease(const SStageMouse& m) override { OnDrag(m); m_active = false; }
  void Cancel() override { m_active = false; }
  bool IsDragging() const override { return m_active; }
  EStageCursor GetCursor() const override { return EStageCursor::kHand; }
  // A pan moves the stage itself: scrolling under it would pan twice.
  bool AllowsAutoScroll() const override { return false; }

 private:
  bool m_active = false;
  CDoublePoint m_last;
};

class CZoomTool : public CStageTool {
 public:
  using CStageTool::CStageTool;
  const char* GetName() const override { return "zoom"; }
  void OnPress(const SStageMouse& m) override;
  void OnDrag(const SStageMouse& m) override;
  void OnRelease(const SStageMouse& m) override;
  void OnHover(const SStageMouse& m) override { m_out = m.alt || m.shift; }
  // The zoom rectangle's first corner stays on its movie point while a drag
  // past the window's edge scrolls.
  void OnViewScrolled(const CDoublePoint& shift) override {
    m_start = m_start + shift;
    m_end = m_end + shift;
  }
  void Cancel() override { m_active = false; }
  bool IsDragging() const override { return m_active; }
  void DrawOverlay(IStageOverlay& overlay) override;
  // Zoom in, or with Alt out; the no-zoom cursor where the view is as far
  // in (or out) as it goes.
  EStageCursor GetCursor() const override;

 private:
  // One zoom done: back to the default tool when asked (not when lent).
  void Done();
  bool m_active = false, m_out = false;
  bool m_double = false;  // the press was a double click's second
  CDoublePoint m_start, m_end;
};
