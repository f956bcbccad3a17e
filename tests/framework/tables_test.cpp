// Table tests of the framework's rules that need no window: anchors, popup
// placement, tool-tip texts, data-exchange conversions and timers.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/resources.h"
#include "shell/framework/anchor_layout.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/ddx.h"
#include "shell/framework/dialog.h"
#include "shell/framework/flat.h"
#include "shell/framework/timer.h"
#include "shell/framework/tooltips.h"
#include "shell/framework/visual_style.h"

namespace {

using anchor::Step;

TEST(AnchorRules, EdgesFollowTheirModes) {
  // A 200 x 100 window (base 200 x 100) grows by 100 x 50.
  const Step grow{CSize(300, 150), CSize(200, 100), CSize(200, 100)};
  const CRect c(50, 20, 150, 40);
  struct Case {
    UINT flags;
    CRect expect;
  } cases[] = {
      {0, c},
      {anchor::Flags(anchor::kWhole, anchor::kWhole, 0, 0), CRect(150, 20, 250, 40)},  // moves right by 100
      {anchor::Flags(anchor::kNear, 0, 0, 0), CRect(75, 20, 150, 40)},                  // x=50 of 200 by 25
      {anchor::Flags(0, anchor::kFar, 0, 0), CRect(50, 20, 225, 40)},
      {anchor::Flags(anchor::kCentre, anchor::kCentre, 0, 0), CRect(100, 20, 200, 40)},
      {anchor::kStretchBoth, CRect(50, 20, 250, 90)},
      {anchor::kMoveDown, CRect(50, 70, 150, 90)},
      {anchor::kScaleY, CRect(50, 30, 150, 60)},
      {anchor::kBelow, CRect(75, 70, 225, 90)},
  };
  for (const auto& k : cases) EXPECT_EQ(anchor::ApplyAnchors(k.flags, c, grow), k.expect) << std::hex << k.flags;
}

TEST(AnchorRules, DefaultFlagsByPlaceAgainstTheReference) {
  const CRect q(100, 100, 300, 200);
  struct Case {
    CRect control;
    bool icon;
    UINT flags;
  } cases[] = {
      {CRect(10, 10, 50, 30), false, 0x011},      // above
      {CRect(10, 220, 50, 240), false, 0x911},    // below: moves down with the height change
      {CRect(10, 120, 50, 140), false, 0x6C0},    // left of it
      {CRect(320, 120, 360, 140), false, 0x6E4},  // right of it
      {CRect(120, 120, 280, 180), false, 0x440 | 0x011},  // strictly inside
      {CRect(100, 90, 300, 210), false, 0x800 | 0x020},   // covers it vertically: stretches
      {CRect(90, 120, 310, 250), false, 0x900 | 0x020},   // starts inside, ends below
      {CRect(120, 100, 280, 150), false, 0x440 | 0x011},  // same top, ends inside
      {CRect(120, 80, 280, 150), false, 0x011},           // starts above, ends inside
      {CRect(120, 120, 150, 150), true, 0x440 | 0x011},   // an icon scaling both ways stays
      {CRect(120, 90, 150, 150), true, 0x01B},            // an icon keeps its width
      {CRect(90, 120, 150, 150), true, 0x6C0 | 0x020},    // ... or its height
  };
  for (const auto& k : cases)
    EXPECT_EQ(anchor::ComputeAnchorFlags(q, k.control, k.icon), k.flags)
        << k.control.left << "," << k.control.top << "," << k.control.right << "," << k.control.bottom;
  // Without a reference every control scales horizontally and keeps its
  // vertical place.
  EXPECT_EQ(anchor::ComputeAnchorFlags(CRect(), CRect(10, 300, 50, 320), false), 0x011u);
}

TEST(PopupPlacement, StaysOnTheMonitor) {
  const CRect work(0, 0, 1000, 800), monitor(0, 0, 1000, 800);
  const CSize size(200, 100);
  struct Case {
    CRect anchor;
    CPoint cursor;
    CRect expect;
  } cases[] = {
      {CRect(100, 100, 160, 120), CPoint(110, 110), CRect(100, 120, 300, 220)},  // below, left-aligned
      {CRect(100, 750, 160, 770), CPoint(110, 760), CRect(100, 650, 300, 750)},  // near the bottom: above
      {CRect(850, 100, 950, 120), CPoint(900, 110), CRect(800, 120, 1000, 220)},  // kept in the work area
  };
  for (const auto& c : cases) EXPECT_EQ(PlacePopup(size, c.anchor, work, monitor, c.cursor), c.expect);
  // On a second monitor right of the primary one, near its right edge: the
  // popup's right edge aligns with the anchor's.
  EXPECT_EQ(PlacePopup(size, CRect(850, 100, 950, 120), CRect(0, 0, 500, 800), CRect(500, 0, 1000, 800),
                       CPoint(900, 110)),
            CRect(750, 120, 950, 220));
  // A monitor left of the primary work area, with the cursor on it: the
  // popup opens wholly on that monitor.
  const CRect both(-800, 0, 1000, 800);
  EXPECT_EQ(PlacePopup(size, CRect(-100, 100, 20, 120), work, both, CPoint(-50, 110)), CRect(-200, 120, 0, 220));
  EXPECT_EQ(PlacePopup(size, CRect(-100, 100, 20, 120), work, both, CPoint(10, 110)), CRect(0, 120, 200, 220));
}

TEST(ToolTipTexts, StandardIdsAndPromptSplit) {
  EXPECT_EQ(MapStandardToolTipId(1), 7910u);
  EXPECT_EQ(MapStandardToolTipId(2), 7902u);
  EXPECT_EQ(MapStandardToolTipId(12321), 7901u);
  EXPECT_EQ(MapStandardToolTipId(4242), 4242u);
  CString prompt, tip;
  SplitPromptAndTip(LoadString(34098), &prompt, &tip);
  EXPECT_EQ(prompt, u"Customizes toolbars and menus.");
  EXPECT_EQ(tip, u"Customize");
  // The rulers' command has a prompt of its own beside its button's.
  SplitPromptAndTip(LoadString(34114), &prompt, &tip);
  EXPECT_EQ(prompt, u"Show/Hide Rulers");
  SplitPromptAndTip(u"Both", &prompt, &tip);
  EXPECT_EQ(prompt, u"Both");
  EXPECT_EQ(tip, u"Both");
  CXAutoToolTips tips(nullptr);
  EXPECT_EQ(tips.GetToolTipText(1), u"Apply any change and close the dialog");
  EXPECT_TRUE(tips.GetToolTipText(4242).IsEmpty());
}

TEST(DataExchangeText, NumbersAndLines) {
  EXPECT_EQ(ddx_text::Real(0.1), u"0.1");
  EXPECT_EQ(ddx_text::Real(1.0 / 3, 4), u"0.3333");
  EXPECT_EQ(ddx_text::ParseReal(u" 12.5abc"), 12.5);
  EXPECT_EQ(ddx_text::ParseReal(u"abc"), 0.0);
  EXPECT_EQ(ddx_text::ParseReal(CString(u'1', 500)), ddx_text::ParseReal(CString(u'1', 400)));
  EXPECT_EQ(ddx_text::RealOrUndefined(kUndefinedReal, true), u"---");
  EXPECT_EQ(ddx_text::RealOrUndefined(2.5, true), u"2.5");
  double v = 7;
  ddx_text::ParseRealOrUndefined(u"---", v, true);
  EXPECT_EQ(v, 7.0);
  ddx_text::ParseRealOrUndefined(u"---", v, false);
  EXPECT_EQ(v, 0.0);
  v = 12;
  EXPECT_TRUE(ddx_text::Clamp(v, 0, 10));
  EXPECT_EQ(v, 10.0);
  EXPECT_FALSE(ddx_text::Clamp(v, 0, 10));
  // Typed text that is no number at all is clamped too, never kept.
  for (const char16_t* text : {u"nan", u"-nan", u"inf", u"-inf"}) {
    v = ddx_text::ParseReal(text);
    EXPECT_TRUE(ddx_text::Clamp(v, 1, 10)) << CString(text).ToUtf8();
    EXPECT_TRUE(v >= 1 && v <= 10) << CString(text).ToUtf8();
  }
  EXPECT_EQ(ddx_text::ToMultiline(u"a\nb\tc", true), u"a\r\nb c");
  EXPECT_EQ(ddx_text::ToMultiline(u"a\r\nb", false), u"ab");
  EXPECT_EQ(ddx_text::FromMultiline(u"a\r\nb"), u"a\nb");
}

TEST(CommandIds, LargeCommandsGetToolkitIdsThatMapBack) {
  for (UINT cmd : {57600u, 34098u, 59392u, 36000u, 65535u, 1u, 4900u, 19999u}) {
    const int id = WxIdFromCommand(cmd);
    EXPECT_GT(id, 0) << cmd;
    EXPECT_LT(id, 0x7FFF) << cmd;
    EXPECT_EQ(CommandFromWxId(id), cmd) << cmd;
  }
  EXPECT_EQ(WxIdFromCommand(57600), WxIdFromCommand(57600));
  EXPECT_EQ(CommandFromWxId(-5), 0u);
  EXPECT_EQ(CommandFromWxId(0x7FFE), 0u);  // never given out
}

// A timer whose ticks are counted; it stops after `limit` calls.
struct CountingTimer : XTimerBase {
  int calls = 0;
  int limit = 1000;
  bool OnTimer() override { return ++calls < limit; }
};

class Timers : public testing::Test {
 protected:
  void SetUp() override {
    XTimerBase::SetDriver([this](bool run) { driverRuns.push_back(run); });
  }
  void TearDown() override { XTimerBase::SetDriver(nullptr); }
  std::vector<bool> driverRuns;
};

TEST_F(Timers, OneTickServesEveryTimerAtItsRate) {
  CountingTimer fast, slow;
  fast.StartTimer(100);
  slow.StartTimer(250);
  EXPECT_EQ(driverRuns, std::vector<bool>{true});
  XTimerBase::Time now = XTimerBase::Now();
  for (int tick = 0; tick < 20; ++tick) {  // one second of 50 ms ticks
    now = XTimerBase::Add(now, 50);
    XTimerBase::Dispatch(now);
  }
  EXPECT_NEAR(fast.calls, 10, 1);
  EXPECT_NEAR(slow.calls, 4, 1);
  fast.StopTimer();
  EXPECT_TRUE(XTimerBase::IsTickRunning());
  slow.StopTimer();
  EXPECT_FALSE(XTimerBase::IsTickRunning());
  EXPECT_EQ(driverRuns, (std::vector<bool>{true, false}));
  slow.StartTimer(100);
  EXPECT_EQ(driverRuns, (std::vector<bool>{true, false, true}));
}

TEST_F(Timers, FalseStopsAndLateTimersCatchUp) {
  CountingTimer once;
  once.limit = 1;
  once.StartTimer(100);
  XTimerBase::Time now = XTimerBase::Add(XTimerBase::Now(), 150);
  XTimerBase::Dispatch(now);
  EXPECT_EQ(once.calls, 1);
  EXPECT_FALSE(once.IsTimerRunning());
  EXPECT_EQ(XTimerBase::RegisteredCount(), 0);
  XTimerBase::Dispatch(XTimerBase::Add(now, 500));
  EXPECT_EQ(once.calls, 1);

  // After a long block a 100 ms timer runs on each tick until it caught up.
  CountingTimer late;
  late.StartTimer(100);
  now = XTimerBase::Add(XTimerBase::Now(), 1050);
  int ticks = 0;
  while (ticks < 20) {
    XTimerBase::Dispatch(now);
    ++ticks;
    if (late.calls >= 10) break;
  }
  EXPECT_EQ(late.calls, 10);
  EXPECT_EQ(ticks, 10);
  XTimerBase::Dispatch(now);
  EXPECT_EQ(late.calls, 10) << "caught up: not due again on the same tick";
}

// A timer that deletes itself in its callback. Its storage stays in a
// buffer that the deletion fills with a pattern, so that any write into the
// deleted timer shows afterwards.
struct SelfDeletingTimer : XTimerBase {
  alignas(std::max_align_t) static inline unsigned char storage[256];
  static constexpr unsigned char kFreed = 0xA5;
  static void* operator new(size_t size) {
    EXPECT_LE(size, sizeof storage);
    return storage;
  }
  static void operator delete(void* p, size_t size) { std::memset(p, kFreed, size); }
  static bool StorageUntouched() {
    for (size_t i = 0; i < sizeof(SelfDeletingTimer); ++i)
      if (storage[i] != kFreed) return false;
    return true;
  }
  bool keepRunning = true;
  int* calls = nullptr;
  bool OnTimer() override {
    ++*calls;
    const bool again = keepRunning;
    delete this;
    return again;
  }
};

TEST_F(Timers, ACallbackMayDeleteItsOwnTimer) {
  for (bool keepRunning : {true, false}) {
    SCOPED_TRACE(keepRunning);
    CountingTimer other;
    other.StartTimer(100);
    int calls = 0;
    auto* timer = new SelfDeletingTimer;
    timer->keepRunning = keepRunning;
    timer->calls = &calls;
    timer->StartTimer(100);
    const XTimerBase::Time now = XTimerBase::Add(XTimerBase::Now(), 150);
    XTimerBase::Dispatch(now);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(SelfDeletingTimer::StorageUntouched()) << "written after it was deleted";
    EXPECT_EQ(other.calls, 1) << "the other timers still run";
    EXPECT_EQ(XTimerBase::RegisteredCount(), 1);
    other.StopTimer();
  }
}

TEST(FlatControls, TextModesAndFontScaling) {
  const CSize rect(100, 40);
  // Fits: one line. Too wide: wrapped when the block fits, else ellipsis
  // unless that is too wide and too high, else one line.
  EXPECT_EQ(ChooseFlatTextMode(rect, CSize(80, 14), CSize(80, 14), CSize(80, 14), true, true),
            FlatTextMode::SingleLine);
  EXPECT_EQ(ChooseFlatTextMode(rect, CSize(150, 14), CSize(90, 28), CSize(100, 14), true, true),
            FlatTextMode::Wrapped);
  EXPECT_EQ(ChooseFlatTextMode(rect, CSize(150, 14), CSize(150, 14), CSize(100, 14), true, true),
            FlatTextMode::Ellipsis);
  EXPECT_EQ(ChooseFlatTextMode(rect, CSize(150, 14), CSize(90, 28), CSize(100, 14), false, false),
            FlatTextMode::SingleLine);
  EXPECT_EQ(ScaleFontHeight(-11, CSize(100, 40), CSize(50, 10)), -22);  // the width limits
  EXPECT_EQ(ScaleFontHeight(-11, CSize(100, 40), CSize(20, 10)), -44);  // the height limits
  EXPECT_EQ(ScaleFontHeight(10, CSize(100, 40), CSize(0, 0)), 10);
  EXPECT_EQ(BlendOver(RGB(255, 0, 0), 128, 255), RGB(255, 127, 127));
}

TEST(VisualStyles, ClassicMappings) {
  struct Case {
    CXStyle::Class cls;
    int part, state;
    int type;
    UINT frameState;
  } cases[] = {
      {CXStyle::kButton, 1, 1, 4, 0x10},   {CXStyle::kButton, 1, 2, 4, 0x1010}, {CXStyle::kButton, 1, 4, 4, 0x110},
      {CXStyle::kButton, 2, 5, 4, 0x404},  {CXStyle::kButton, 3, 10, 4, 0x1008}, {CXStyle::kButton, 3, 7, 4, 0x600},
      {CXStyle::kToolbar, 1, 6, 4, 0x1410}, {CXStyle::kCombo, 1, 3, 3, 0x201},
  };
  for (const auto& c : cases) {
    CXStyle::Classic out;
    ASSERT_TRUE(CXStyle::MapClassic(c.cls, c.part, c.state, out));
    EXPECT_EQ(out.type, c.type);
    EXPECT_EQ(out.state, c.frameState) << c.part << "/" << c.state;
  }
  CXStyle::Classic out;
  EXPECT_FALSE(CXStyle::MapClassic(CXStyle::kButton, 7, 1, out));
  ASSERT_TRUE(CXStyle::MapClassic(CXStyle::kToolbar, 1, 1, out));
  EXPECT_TRUE(out.drawsNothing);
}

}  // namespace
