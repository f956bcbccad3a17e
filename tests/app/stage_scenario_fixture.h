// The stage of Kovrin's own main frame as the window scenarios drive it: the
// frame with no movie open, its stage window, and the user's means on it
// (the pointer moved, pressed, dragged and clicked at movie or window
// pixels, keys typed with the pointer resting on the stage, screenshots of
// the frame with the stage as it painted itself).
#pragma once

#include <gtest/gtest.h>

#include <wx/gdicmn.h>

#include <cmath>
#include <string>
#include <utility>

#include "app_env.h"
#include "base/values/double_rect.h"
#include "model/symbol_obj.h"
#include "shell/dorvo_frame.h"
#include "stage/stage_controller.h"
#include "stage/stage_window.h"
#include "support/sent_input.h"
#include "support/wx_screenshot.h"

namespace app_test {

class StageScenarioFixture : public testing::Test {
 protected:
  // `shotPrefix` names the screenshots; `keyPause` is how long the events
  // of a typed key are let run before the next step (seconds).
  explicit StageScenarioFixture(std::string shotPrefix, double keyPause = 0.15)
      : m_shotPrefix(std::move(shotPrefix)), m_keyPause(keyPause) {}

  void SetUp() override {
    ASSERT_NE(App(), nullptr) << "no display to run the application on";
    m_frame = FrameWithNoMovies();
    m_stage = m_frame->GetStage();
    ASSERT_NE(m_stage, nullptr);
    Pump(0.3);
  }

  CStageController& Stage() { return m_stage->Controller(); }
  CSymbolObj* Timeline() { return Stage().GetTimeline(); }
  int Children() { return Timeline() ? int(Timeline()->GetChildren().GetCount()) : -1; }
  // A window pixel of the stage on the screen.
  wxPoint Screen(CDoublePoint window) {
    return m_stage->ClientToScreen(wxPoint(int(std::lround(window.x)), int(std::lround(window.y))));
  }
  // Movie pixels to the stage window's pixels.
  CDoublePoint P(double x, double y) { return Stage().DocToWindow(CDoublePoint(x * 20, y * 20)); }
  void MoveTo(CDoublePoint w) {
    const wxPoint s = Screen(w);
    m_sim.MouseMove(s.x, s.y);
    Pump(0.03);
  }
  // Pressed at `from` (with `modifier` held, when given) and moved to `to`
  // in `steps`; the button stays down.
  void PressAndMove(CDoublePoint from, CDoublePoint to, int modifier = 0, int steps = 6) {
    MoveTo(from);
    if (modifier) m_sim.KeyDown(modifier);
    m_sim.MouseDown();
    Pump(0.05);
    for (int i = 1; i <= steps; ++i) MoveTo(from + (to - from) * (double(i) / steps));
    Pump(0.1);
  }
  void Release(int modifier = 0) {
    m_sim.MouseUp();
    if (modifier) m_sim.KeyUp(modifier);
    Pump(0.2);
  }
  void Drag(CDoublePoint from, CDoublePoint to, int modifier = 0, int steps = 6) {
    PressAndMove(from, to, modifier, steps);
    Release(modifier);
  }
  void Click(CDoublePoint at) {
    MoveTo(at);
    m_sim.MouseClick();
    Pump(0.15);
  }
  // A key with the pointer resting where it is.
  void Key(int key, int modifiers = wxMOD_NONE) {
    m_sim.Char(key, modifiers);
    Pump(m_keyPause);
  }
  // The frame as on the screen, with the stage as it painted itself (the
  // screen's copy of a window the toolkit double-buffers can lag behind).
  void Shot(const std::string& name) {
    Pump(0.2);
    m_stage->Refresh(false);
    m_stage->Update();
    Pump(0.1);
    test_support::FrameShotWithPart(m_frame, m_stage, m_stage->RenderToBitmap(), m_shotPrefix + "-" + name);
  }
  // An object's bounds in its parent (twips).
  static CDoubleRect Bounds(CSymbolObj* o) {
    CDoubleRect b;
    o->GetBoundsInParent(b, nullptr, true);
    return b;
  }

  CDorvoFrame* m_frame = nullptr;
  CStageWindow* m_stage = nullptr;
  test_support::SentInput m_sim;

 private:
  std::string m_shotPrefix;
  double m_keyPause;
};

}  // namespace app_test
