// The program's progress display: shown only for long work (after half a
// second when the whole is expected to take more than two), its times and
// bar, the user's cancel ending the work and reaching the work around it,
// and no display at all where the program installed none.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/progress.h"

namespace {

// What a display was told, and a cancel the test asks for.
struct Seen {
  CString caption, message, elapsed, remaining, percent;
  bool cancelShown = false, percentShown = false, shown = false, cancel = false;
  int bar = 0, barSets = 0, messageSets = 0, pumps = 0, made = 0, destroyed = 0;
};

class RecordingWindow : public ProgressWindow {
 public:
  explicit RecordingWindow(Seen& seen) : m_seen(seen) { ++m_seen.made; }
  ~RecordingWindow() override { ++m_seen.destroyed; }
  void SetCaption(const CString& t) override { m_seen.caption = t; }
  void ShowCancel(bool s) override { m_seen.cancelShown = s; }
  void ShowPercent(bool s) override { m_seen.percentShown = s; }
  CString GetMessage() const override { return m_seen.message; }
  void SetMessage(const CString& t) override {
    m_seen.message = t;
    ++m_seen.messageSets;
  }
  int GetBar() const override { return m_seen.bar; }
  void SetBar(int pos) override {
    m_seen.bar = pos;
    ++m_seen.barSets;
  }
  void SetTimes(const CString& e, const CString& r, const CString& p) override {
    m_seen.elapsed = e;
    m_seen.remaining = r;
    m_seen.percent = p;
  }
  void Show() override { m_seen.shown = true; }
  bool IsShown() const override { return m_seen.shown; }
  void Pump() override { ++m_seen.pumps; }
  bool IsCancelRequested() const override { return m_seen.cancel; }

 private:
  Seen& m_seen;
};

class Progress : public testing::Test {
 protected:
  void SetUp() override {
    SetProgressWindowMaker([this] { return std::make_unique<RecordingWindow>(m_seen); });
    SetProgressClockForTesting([this] { return m_now; });
  }
  void TearDown() override {
    EndProgress();
    EnableProgress();
    SetProgressWindowMaker(nullptr);
    SetProgressClockForTesting(nullptr);
  }
  Seen m_seen;
  int64_t m_now = 1000;
};

TEST_F(Progress, ShowsOnlyWorkThatTurnsOutLong) {
  const struct {
    const char* what;
    int64_t after;    // ms since the start
    double fraction;  // done then
    bool atOnce;
    bool shown;
  } cases[] = {
      {"early, even when long", 500, 0.1, false, false},
      {"late but short", 900, 0.5, false, false},
      {"late and long", 600, 0.2, false, true},
      {"at once when asked", 10, 0.01, true, true},
      {"not even at once before a thousandth is done", 10, 0.0005, true, false},
      {"nothing done", 5000, 0.0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_seen = Seen{};
    StartProgress(CString(u"Exporting"), true, false, c.atOnce);
    m_now += c.after;
    EXPECT_TRUE(SetProgress(nullptr, c.fraction));
    EXPECT_EQ(m_seen.shown, c.shown);
    EndProgress();
  }
}

TEST_F(Progress, TimesPercentAndBarFollowTheReports) {
  StartProgress(CString(u"Saving"), true, true);
  EXPECT_EQ(m_seen.caption, u"Saving");
  EXPECT_TRUE(m_seen.cancelShown);
  EXPECT_TRUE(m_seen.percentShown);
  m_now += 61'000;
  const CString text(u"frame 1");
  EXPECT_TRUE(SetProgress(&text, 0.25));
  EXPECT_TRUE(m_seen.shown);
  EXPECT_EQ(m_seen.elapsed, u"1:01 s");
  EXPECT_EQ(m_seen.remaining, u"3:03 s");
  EXPECT_EQ(m_seen.percent, u"25%");
  EXPECT_EQ(m_seen.bar, int(0.25 * kProgressBarRange));
  EXPECT_EQ(m_seen.message, u"frame 1");
  // The same message and bar are not set again; a negative fraction only
  // changes the message.
  EXPECT_TRUE(SetProgress(&text, 0.25));
  EXPECT_EQ(m_seen.messageSets, 1);
  EXPECT_EQ(m_seen.barSets, 1);
  const CString other(u"frame 2");
  EXPECT_TRUE(SetProgress(&other, -1));
  EXPECT_EQ(m_seen.message, u"frame 2");
  EXPECT_EQ(m_seen.barSets, 1);
  // The bar never reads empty once work is reported, nor past its end.
  EXPECT_TRUE(SetProgress(nullptr, 0.0));
  EXPECT_EQ(m_seen.bar, 1);
  EXPECT_TRUE(SetProgress(nullptr, 7.0));
  EXPECT_EQ(m_seen.bar, kProgressBarRange);
}

TEST(ProgressTime, ReadsInSecondsThenMinutes) {
  const struct {
    int ms;
    const char16_t* text;
  } cases[] = {{0, u"0 s"}, {999, u"0 s"}, {59'999, u"59 s"}, {60'000, u"60 s"}, {60'001, u"1:00 s"}, {125'000, u"2:05 s"}};
  for (const auto& c : cases) EXPECT_EQ(FormatProgressTime(c.ms), c.text) << c.ms;
}

TEST_F(Progress, CancelEndsTheDisplayAndReachesTheWorkAroundIt) {
  {
    ProgressScope outer(CString(u"Export"), true);
    EXPECT_TRUE(IsProgressActive());
    EXPECT_TRUE(outer.Report(size_t(1), size_t(10)));
    {
      // Work inside opens no second display.
      ProgressScope inner(CString(u"Frames"), true);
      EXPECT_EQ(m_seen.made, 1);
      EXPECT_TRUE(inner.Report(0.5));
      m_seen.cancel = true;
      EXPECT_FALSE(inner.Report(0.6));
      EXPECT_FALSE(inner.Report(0.7)) << "cancelled stays cancelled";
    }
    EXPECT_FALSE(IsProgressActive());
    EXPECT_EQ(m_seen.destroyed, 1);
    EXPECT_FALSE(outer.Report(0.5)) << "the outer work learns of the cancel";
    EXPECT_TRUE(outer.IsCancelled());
  }
  EXPECT_EQ(m_seen.destroyed, 1);
  // A new display starts clean.
  m_seen.cancel = false;
  ProgressScope again(CString(u"Export"), true);
  EXPECT_TRUE(again.Report(0.1));
}

TEST_F(Progress, DisabledOrWithoutADisplayNothingHappensAndNothingCancels) {
  DisableProgress();
  StartProgress(CString(u"Import"), true);
  EXPECT_FALSE(IsProgressActive());
  EXPECT_EQ(m_seen.made, 0);
  EnableProgress();
  SetProgressWindowMaker(nullptr);
  ProgressScope batch(CString(u"Import"), true);
  EXPECT_TRUE(IsProgressActive());
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(batch.Report(i / 100.0));
  EXPECT_TRUE(SetProgressMessage(0, 0.5));
}

}  // namespace
