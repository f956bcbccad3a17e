// The program itself as a user runs it: started as its own process on the
// test's display under a window manager, driven with keys and clicks only,
// ended with File > Exit or by a termination signal. After each step the
// whole screen goes to the artifacts.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <wx/display.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app_env.h"
#include "program_session.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "files/crash_handler.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"
#include "shell/dorvo_app.h"
#include "shell/framework/shell_launch.h"
#include "files/file_spec.h"
#include "geometry/graphic_obj.h"
#include "properties/shape/shape_page_model.h"
#include "support/artifacts.h"
#include "support/made_images.h"
#include "text/text_obj.h"
#include "support/played_frame.h"
#include "support/sent_input.h"
#include "support/x_titles.h"

namespace app_test {
namespace user_session {

// A short sound file: a tenth of a second of silence, 8 kHz mono 8-bit.
std::string SmallWave() {
  const uint32_t samples = 800;
  std::string w = "RIFF";
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) w += char((v >> (8 * i)) & 0xFF);
  };
  auto u16 = [&](uint16_t v) {
    w += char(v & 0xFF);
    w += char(v >> 8);
  };
  u32(36 + samples);
  w += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(8000);
  u32(8000);
  u16(1);
  u16(8);
  w += "data";
  u32(samples);
  w += std::string(samples, char(0x80));
  return w;
}

#ifdef KOVRIN_PROGRAM
// The stage's white movie area inside the main window, from the screen's
// picture: the rows whose longest run of white pixels starts and ends where
// most such rows' do (a white row of the timeline or of a panel is longer or
// shorter, and fewer).
std::optional<wxRect> FindStage(const test_support::XTopWindow& main) {
  std::vector<unsigned char> rgb;
  int width = 0, height = 0;
  if (!test_support::GrabScreen(rgb, width, height)) return std::nullopt;
  std::map<std::pair<int, int>, wxRect> byExtent;
  std::map<std::pair<int, int>, int> rows;
  for (int y = std::max(0, main.y); y < std::min(height, main.y + main.height); ++y) {
    int run = 0, best = 0, bestEnd = 0;
    for (int x = std::max(0, main.x); x < std::min(width, main.x + main.width); ++x) {
      const unsigned char* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
      run = p[0] == 255 && p[1] == 255 && p[2] == 255 ? run + 1 : 0;
      if (run > best) {
        best = run;
        bestEnd = x;
      }
    }
    if (best < 250) continue;
    const std::pair<int, int> extent(bestEnd - best + 1, bestEnd);
    const wxRect row(extent.first, y, best, 1);
    wxRect& found = byExtent[extent];
    found = found.IsEmpty() ? row : found.Union(row);
    ++rows[extent];
  }
  const auto most = std::max_element(rows.begin(), rows.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  if (most == rows.end()) return std::nullopt;
  const wxRect found = byExtent[most->first];
  if (found.width < 250 || found.height < 150) return std::nullopt;
  return found;
}

// The middle of the first run of at least `length` pixels of `colour` in a
// row inside the window, right of `fromX`: a swatch of that colour, a cell
// of a palette.
std::optional<wxPoint> FindRun(const test_support::XTopWindow& w, const std::array<unsigned char, 3>& colour, int fromX,
                               int length) {
  std::vector<unsigned char> rgb;
  int width = 0, height = 0;
  if (!test_support::GrabScreen(rgb, width, height)) return std::nullopt;
  for (int y = std::max(0, w.y); y < std::min(height, w.y + w.height); ++y) {
    int run = 0;
    for (int x = std::max({0, w.x, fromX}); x < std::min(width, w.x + w.width); ++x) {
      const unsigned char* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
      run = p[0] == colour[0] && p[1] == colour[1] && p[2] == colour[2] ? run + 1 : 0;
      // The middle of the run, a row below its top.
      if (run == length) return wxPoint(x - length / 2, y + 2);
    }
  }
  return std::nullopt;
}

// Whether the movie holds a shape filled with `colour`, at any depth.
bool HasFill(const CDorvoObj& parent, COLORREF colour) {
  for (POSITION p = parent.GetChildren().GetHeadPosition(); p;) {
    const CDorvoObj* child = parent.GetChildren().GetNext(p);
    if (auto* shape = dynamic_cast<const CGraphicObj*>(child)) {
      const ShapePageValues v = shape_page::Read({const_cast<CGraphicObj*>(shape)});
      if (v.fillColor.determined && v.fillColor.value.GetCOLORREF() == colour) return true;
    }
    if (HasFill(*child, colour)) return true;
  }
  return false;
}

// The screen's pixel at `p`.
std::optional<std::array<unsigned char, 3>> PixelAt(wxPoint p) {
  std::vector<unsigned char> rgb;
  int width = 0, height = 0;
  if (!test_support::GrabScreen(rgb, width, height) || p.x < 0 || p.y < 0 || p.x >= width || p.y >= height)
    return std::nullopt;
  const unsigned char* c = &rgb[(size_t(p.y) * size_t(width) + size_t(p.x)) * 3];
  return std::array<unsigned char, 3>{c[0], c[1], c[2]};
}

bool IsRed(const std::optional<std::array<unsigned char, 3>>& c) {
  return c && (*c)[0] == 255 && (*c)[1] == 0 && (*c)[2] == 0;
}

// What the program's next start would offer of the session's movies.
PendingRecovery RecoveryOf(const ProgramSession& program) {
  SetSpecialFolderForTests(CFileSpec::kDocuments, CString::FromUtf8(program.Home("Documents")));
  PendingRecovery pending = ReadPendingRecovery();
  SetSpecialFolderForTests(CFileSpec::kDocuments, CString());
  return pending;
}

class UserSession : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ASSERT_NE(App(), nullptr);
    m_aside.emplace();
  }
  void TearDown() override { m_aside.reset(); }

  // The pointer on the middle of a window of the program, then a key.
  void KeyOnWindow(const test_support::XTopWindow& w, int key, int modifiers = wxMOD_NONE) {
    m_sim.MouseMove(w.x + w.width / 2, w.y + w.height / 2);
    Pump(0.1);
    m_sim.CharNow(key, modifiers);
  }
  // The main window shows a movie with unsaved changes ("*" in its title).
  static bool Modified(const ProgramSession& p) {
    const auto w = p.MainWindow();
    return w && w->title.find("* - ") != std::string::npos;
  }
  // A new movie with a scene inserted (Shift+F5): a movie with changes.
  void MakeChangedMovie(ProgramSession& p) {
    std::optional<test_support::XTopWindow> main = p.MainWindow();
    ASSERT_TRUE(main);
    KeyOnWindow(*main, 'N', wxMOD_CONTROL);
    for (int tries = 0; tries < 3 && !Modified(p); ++tries) {
      KeyOnWindow(*p.MainWindow(), WXK_F5, wxMOD_SHIFT);
      WaitForState([&] { return Modified(p); }, 20);
    }
    ASSERT_TRUE(Modified(p)) << "the movie has changes: " << p.MainWindow()->title;
  }

  // A menu item by its mnemonics, with the pointer on the main window: Alt
  // and the first letter, then the others, each once the menu it goes to is
  // shown (a menu is a window of its own that no window manager frames).
  void MenuKeys(const ProgramSession& p, const std::string& keys) {
    const std::optional<test_support::XTopWindow> main = p.MainWindow();
    ASSERT_TRUE(main);
    m_sim.MouseMove(main->x + main->width / 2, main->y + main->height / 2);
    Pump(0.1);
    int shown = test_support::CountMappedPopups();
    m_sim.CharNow(keys[0], wxMOD_ALT);
    for (size_t i = 1; i < keys.size(); ++i) {
      WaitForState([&] { return test_support::CountMappedPopups() > shown; }, 10);
      shown = test_support::CountMappedPopups();
      Pump(0.1);
      m_sim.CharNow(keys[i]);
    }
  }
  // The stage's menu for the object at `at` (a right click), then its
  // items by their mnemonics, each once the menu it goes to is shown.
  void ContextMenuKeys(wxPoint at, const std::string& keys) {
    m_sim.MouseMove(at);
    Pump(0.2);
    int shown = test_support::CountMappedPopups();
    m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
    for (char key : keys) {
      WaitForState([&] { return test_support::CountMappedPopups() > shown; }, 10);
      shown = test_support::CountMappedPopups();
      Pump(0.1);
      m_sim.CharNow(key);
    }
  }
  // A window of the program other than its main one (a dialog, a question,
  // the player) that was not there before.
  static std::optional<test_support::XTopWindow> OtherWindow(const ProgramSession& p) {
    for (const test_support::XTopWindow& w : p.Windows())
      if (w.title.find("Kovrin") == std::string::npos || w.title == "Kovrin")
        if (w.width > 100 && w.height > 60) return w;
    return std::nullopt;
  }
  // Waits for such a window and gives the one seen: looked up again, it
  // may have gone already (a progress window, a loaded machine's slow
  // answer from the display).
  static std::optional<test_support::XTopWindow> WaitForOtherWindow(const ProgramSession& p, double seconds) {
    std::optional<test_support::XTopWindow> found;
    WaitForState([&] { return (found = OtherWindow(p)).has_value(); }, seconds);
    return found;
  }
  // Waits for a dialog of the program, types `text` into it (its name box
  // has the keyboard) and presses Enter; false when none came.
  bool AnswerDialog(const ProgramSession& p, const std::string& step, const std::string& text) {
    const std::optional<test_support::XTopWindow> shown = WaitForOtherWindow(p, 30);
    if (!shown) return false;
    const test_support::XTopWindow dlg = *shown;
    m_sim.MouseMove(dlg.x + dlg.width / 2, dlg.y + 10);
    Pump(0.5);
    if (!text.empty()) {
      // The name proposed is replaced whole.
      m_sim.CharNow('A', wxMOD_CONTROL);
      Pump(0.2);
      m_sim.Text(text.c_str());
      Pump(0.5);
    }
    ScreenShot(step);
    m_sim.CharNow(WXK_RETURN);
    // The dialog goes (a message it leads to may take its place).
    return WaitForState(
        [&] {
          const std::optional<test_support::XTopWindow> now = OtherWindow(p);
          return !now || now->title != dlg.title;
        },
        30);
  }

  // The selected shape, shown at `inside` on the stage, coloured red from
  // the Object page: its fill swatch, found on the screen by the shape's
  // colour in the panels' column, opens the colour popup, and a click on a
  // red cell of its palette colours the shape.
  void ColourRed(const ProgramSession& program, wxPoint inside) {
    const std::optional<std::array<unsigned char, 3>> drawn = PixelAt(inside);
    ASSERT_TRUE(drawn);
    // The panels' column, right of the movie.
    const int panels = program.MainWindow()->x + program.MainWindow()->width * 3 / 4;
    for (int tries = 0; tries < 3 && !IsRed(PixelAt(inside)); ++tries) {
      std::optional<wxPoint> swatch;
      ASSERT_TRUE(WaitForState(
          [&] { return (swatch = FindRun(*program.MainWindow(), *drawn, panels, 30)).has_value(); }, 20))
          << "the Object page shows the shape's fill colour";
      m_sim.MouseMove(*swatch);
      Pump(0.2);
      m_sim.MouseClick();
      const std::optional<test_support::XTopWindow> shown = WaitForOtherWindow(program, 10);
      if (!shown) continue;
      const test_support::XTopWindow popup = *shown;
      ScreenShot("colour-popup");
      std::optional<wxPoint> red;
      ASSERT_TRUE(WaitForState([&] { return (red = FindRun(popup, {255, 0, 0}, popup.x, 5)).has_value(); }, 10))
          << "the palette shows red";
      m_sim.MouseMove(*red);
      Pump(0.2);
      m_sim.MouseClick();
      WaitForState([&] { return !OtherWindow(program).has_value(); }, 10);
      WaitForState([&] { return IsRed(PixelAt(inside)); }, 10);
    }
  }

  // The text tool's letter, a click at `at` and the words; Escape ends the
  // typing and the select tool's letter picks that tool again.
  void TypeText(const wxPoint& at, const char* words) {
    m_sim.MouseMove(at);
    Pump(0.2);
    m_sim.CharNow('t');
    Pump(0.3);
    m_sim.MouseClick();
    Pump(0.5);
    m_sim.Text(words);
    Pump(0.5);
    m_sim.CharNow(WXK_ESCAPE);
    Pump(0.3);
    m_sim.CharNow('v');
    Pump(0.3);
  }

  // Steps 2 to 8 of the first movie, as the README and the user guide
  // give them, on the empty movie's `stage`: R and a drag, the Colour
  // swatch and its palette, T, a click, the words, Escape and V, a right
  // click on the text and Effect > Fade > Fade In, the rectangle selected,
  // M and a click where it goes, F9 with Insert > Event > on (press) and
  // Insert > Action > stop, File > Test in Player closed with Escape.
  // `prefix` names the screenshots.
  void FirstMovieSteps(const ProgramSession& program, const wxRect& stage, const std::string& prefix) {
    auto at = [&](double fx, double fy) {
      const int w = std::min(500, stage.width * 4 / 5), h = std::min(360, stage.height * 4 / 5);
      const wxPoint centre(stage.x + stage.width / 2, stage.y + stage.height / 2);
      return wxPoint(centre.x + int(w * (fx - 0.5)), centre.y + int(h * (fy - 0.5)));
    };
    auto colourful = [](const std::optional<std::array<unsigned char, 3>>& c) {
      return c && std::max({(*c)[0], (*c)[1], (*c)[2]}) - std::min({(*c)[0], (*c)[1], (*c)[2]}) > 60;
    };
    auto click = [&](wxPoint p) {
      m_sim.MouseMove(p);
      Pump(0.2);
      m_sim.MouseClick();
      Pump(0.3);
    };
    // 2. R and a drag on the stage: a rectangle.
    const wxPoint from = at(0.1, 0.1), to = at(0.35, 0.4), inside = at(0.2, 0.2);
    for (int tries = 0; tries < 3 && !colourful(PixelAt(inside)); ++tries) {
      m_sim.MouseMove(from);
      Pump(0.2);
      m_sim.CharNow('r');
      Pump(0.3);
      m_sim.MouseDown();
      for (int i = 1; i <= 8; ++i) {
        m_sim.MouseMove(from + (to - from) * i / 8);
        Pump(0.03);
      }
      m_sim.MouseUp();
      WaitForState([&] { return colourful(PixelAt(inside)); }, 10);
    }
    ASSERT_TRUE(colourful(PixelAt(inside))) << "R and a drag draw a rectangle";
    ScreenShot(prefix + "2-rectangle");
    // 3. Its colour from the Object panel's Colour swatch and its palette.
    ColourRed(program, inside);
    ASSERT_TRUE(IsRed(PixelAt(inside))) << "the rectangle shows the colour picked";
    EXPECT_TRUE(WaitForState([&] { return !OtherWindow(program).has_value(); }, 10))
        << "the colour popup closes once a colour is picked";
    ScreenShot(prefix + "3-coloured");
    // 4. T, a click and a few words; Escape ends the typing and V goes
    // back to the selection tool.
    TypeText(at(0.2, 0.75), "Hello");
    ScreenShot(prefix + "4-text");
    // 5. The text right-clicked: Effect > Fade > Fade In.
    ContextMenuKeys(at(0.22, 0.77), "ffi");
    Pump(0.8);
    ScreenShot(prefix + "5-fade");
    // 6. The rectangle selected, M, and a click where it should go: it
    // moves there.
    const wxPoint there = at(0.8, 0.3);
    click(inside);
    m_sim.CharNow('m');
    Pump(0.3);
    click(there);
    // (Its reference point, at its middle, is where the keyframe's mark is drawn.)
    EXPECT_TRUE(WaitForState([&] { return IsRed(PixelAt(there + wxPoint(15, 15))); }, 10))
        << "the rectangle moves where clicked";
    ScreenShot(prefix + "6-motion-path");
    // 7. The rectangle still selected: F9, Insert > Event > on (press) and
    // Insert > Action > stop.
    m_sim.CharNow(WXK_F9);
    Pump(0.5);
    MenuKeys(program, "iep");
    Pump(0.5);
    MenuKeys(program, "ias");
    Pump(0.5);
    ScreenShot(prefix + "7-script");
    // 8. File > Test in Player; Escape closes its window.
    MenuKeys(program, "fy");
    const std::optional<test_support::XTopWindow> player = WaitForOtherWindow(program, 30);
    ASSERT_TRUE(player) << "Test in Player opens its window";
    ScreenShot(prefix + "8-test-in-player");
    KeyOnWindow(*player, WXK_ESCAPE);
    EXPECT_TRUE(WaitForState([&] { return !OtherWindow(program).has_value(); }, 10)) << "Escape closes the player";
    if (const std::optional<test_support::XTopWindow> left = OtherWindow(program)) KeyOnWindow(*left, WXK_F4, wxMOD_ALT);
    ASSERT_TRUE(WaitForState([&] { return !OtherWindow(program).has_value(); }, 20));
  }
  // What steps 2 to 8 made, in the saved movie: the red rectangle with its
  // keyframe and its script, the text as typed fading in from the first
  // frame.
  static void CheckFirstMovie(CDorvoDoc& saved) {
    auto* scene = DYNAMIC_DOWNCAST(CSceneObj, saved.GetDocObj()->GetChildAt(saved.GetDocObj()->GetSceneList().GetHeadPosition()));
    ASSERT_NE(scene, nullptr);
    const CGraphicObj* rectangle = nullptr;
    const CTextObj* text = nullptr;
    for (POSITION p = scene->GetChildren().GetHeadPosition(); p;) {
      CDorvoObj* child = scene->GetChildren().GetNext(p);
      // The rectangle is the red shape (an imported picture is a shape too).
      if (auto* g = dynamic_cast<CGraphicObj*>(child); g && !rectangle) {
        const ShapePageValues v = shape_page::Read({g});
        if (v.fillColor.determined && v.fillColor.value.GetCOLORREF() == RGB(255, 0, 0)) rectangle = g;
      }
      if (auto* t = dynamic_cast<CTextObj*>(child); t && !text) text = t;
    }
    ASSERT_NE(rectangle, nullptr) << "the red rectangle";
    ASSERT_NE(text, nullptr) << "the text";
    EXPECT_TRUE(HasFill(*scene, RGB(255, 0, 0))) << "the rectangle's colour";
    EXPECT_EQ(text->GetDisplayText(), CString(u"Hello")) << "the words typed, and only they";
    std::string names;
    int fadeStart = -1;
    for (CEffectObj* e : text->GetEffectList().GetEffects()) {
      names += e->GetName().ToUtf8() + ";";
      if (fadeStart < 0 && e->GetName().Find(u"Fade") >= 0) fadeStart = e->GetStartFrame();
    }
    EXPECT_NE(names.find("Fade"), std::string::npos) << "the text fades in: " << names;
    EXPECT_EQ(fadeStart, 0) << "the fade starts with the movie, not where the motion left the playhead";
    EXPECT_FALSE(rectangle->GetEffectList().GetEffects().empty()) << "the motion path's keyframe";
    EXPECT_GE(rectangle->GetScriptText().Find(u"on (press)"), 0) << rectangle->GetScriptText().ToUtf8();
    EXPECT_GE(rectangle->GetScriptText().Find(u"stop"), 0) << rectangle->GetScriptText().ToUtf8();
  }

  test_support::SentInput m_sim;
  std::optional<OwnWindowsAside> m_aside;
};

// File > Exit with a changed movie asks about it once; the answer No ends the
// program, leaving no process and no instance socket behind.
TEST_F(UserSession, FileExitWithAChangedMovieAsksOnceAndTheProgramEnds) {
  ProgramSession program(false);
  program.StartWindowManager();
  ASSERT_TRUE(program.Start());
  ASSERT_TRUE(WaitForState([&] { return program.MainWindow().has_value(); }, 60)) << "the program shows its window";
  ScreenShot("started");
  MakeChangedMovie(program);
  ScreenShot("changed");
  // File > Exit by its mnemonics.
  const test_support::XTopWindow main = *program.MainWindow();
  const int popups = test_support::CountMappedPopups();
  KeyOnWindow(main, 'F', wxMOD_ALT);
  WaitForState([&] { return test_support::CountMappedPopups() > popups; }, 10);
  ScreenShot("file-menu");
  m_sim.CharNow('X');
  // The question about the changed movie: a window of the program besides
  // its main one.
  auto question = [&]() -> std::optional<test_support::XTopWindow> {
    for (const test_support::XTopWindow& w : program.Windows())
      if (w.title.find(" - Kovrin") == std::string::npos && w.width > 100 && w.width < main.width) return w;
    return std::nullopt;
  };
  ASSERT_TRUE(WaitForState([&] { return question().has_value() || !program.MainWindow(); }, 20));
  ScreenShot("question");
  ASSERT_TRUE(question()) << "Exit asks about the changed movie";
  // No: the changes are given up.
  KeyOnWindow(*question(), 'N', wxMOD_ALT);
  const std::optional<int> status = program.WaitForEnd(5);
  ScreenShot("ended");
  ASSERT_TRUE(status) << "the program still runs 5 s after the answer; its windows: " << program.Windows().size();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
  EXPECT_FALSE(program.InstanceSocketThere()) << "the instance socket is gone";
}

// The tip of the day shows when the program starts (the user left "Show
// tips at startup" on) and again from Help > Tip of the Day; each showing
// reads the next tip of the program's tips file, and the place reached is
// in the settings when the program has ended.
TEST_F(UserSession, TheTipOfTheDayShowsAtStartAndFromTheHelpMenu) {
  ProgramSession program(false, true);
  program.StartWindowManager();
  ASSERT_TRUE(program.Start());
  ASSERT_TRUE(WaitForState([&] { return program.WindowTitled("Tip of the Day").has_value(); }, 60))
      << "the tip shows at the start";
  ScreenShot("tip-at-start");
  KeyOnWindow(*program.WindowTitled("Tip of the Day"), WXK_ESCAPE);
  ASSERT_TRUE(WaitForState([&] { return !program.WindowTitled("Tip of the Day"); }, 20)) << "Escape closes the tip";
  ASSERT_TRUE(WaitForState([&] { return program.MainWindow().has_value(); }, 20));
  MenuKeys(program, "hd");
  ASSERT_TRUE(WaitForState([&] { return program.WindowTitled("Tip of the Day").has_value(); }, 20))
      << "Help > Tip of the Day shows it";
  ScreenShot("tip-from-help");
  KeyOnWindow(*program.WindowTitled("Tip of the Day"), WXK_ESCAPE);
  ASSERT_TRUE(WaitForState([&] { return !program.WindowTitled("Tip of the Day"); }, 20));
  KeyOnWindow(*program.MainWindow(), 'F', wxMOD_ALT);
  Pump(0.5);
  m_sim.CharNow('X');
  ASSERT_TRUE(program.WaitForEnd(20)) << "File > Exit ends the program";
  const std::string settings = kovrin::test::ReadFileText(program.Home("config/Corvane/Tessal4/settings.reg"));
  const size_t at = settings.find("[Tip]");
  ASSERT_NE(at, std::string::npos) << settings;
  const std::string tip = settings.substr(at, settings.find('[', at + 1) - at);
  EXPECT_NE(tip.find("\"TimeStamp\"="), std::string::npos) << "the tips file was read: " << tip;
  // Two tips read: the place is past the first tip line.
  const size_t pos = tip.find("\"FilePos\"=dword:");
  ASSERT_NE(pos, std::string::npos) << tip;
  EXPECT_GT(std::stoul(tip.substr(pos + 16, 8), nullptr, 16), 0ul) << tip;
}

// A new user's first start has both the tip and the templates dialog to
// show: one at a time, the templates dialog only once the tip has closed
// (both stood on the screen at once, one over the other, before).
TEST_F(UserSession, AtTheFirstStartTheTipAndTheTemplatesComeOneAtATime) {
  ProgramSession program(true, true);
  program.StartWindowManager();
  ASSERT_TRUE(program.Start());
  ASSERT_TRUE(WaitForState([&] { return program.WindowTitled("Tip of the Day").has_value(); }, 60))
      << "the tip shows at the start";
  Pump(1.5);
  ScreenShot("first-start-tip");
  EXPECT_FALSE(program.WindowTitled("New Movie or Project")) << "the templates dialog waits for the tip";
  KeyOnWindow(*program.WindowTitled("Tip of the Day"), WXK_ESCAPE);
  ASSERT_TRUE(WaitForState([&] { return program.WindowTitled("New Movie or Project").has_value(); }, 20))
      << "the templates dialog follows the tip";
  EXPECT_FALSE(program.WindowTitled("Tip of the Day"));
  ScreenShot("first-start-templates");
  KeyOnWindow(*program.WindowTitled("New Movie or Project"), WXK_ESCAPE);
  ASSERT_TRUE(WaitForState([&] { return !program.WindowTitled("New Movie or Project"); }, 20));
  ASSERT_TRUE(WaitForState([&] { return program.MainWindow().has_value(); }, 20));
  KeyOnWindow(*program.MainWindow(), 'F', wxMOD_ALT);
  Pump(0.5);
  m_sim.CharNow('X');
  ASSERT_TRUE(program.WaitForEnd(20)) << "File > Exit ends the program";
}

// A user who cleared "Show tips at startup" gets the main window alone.
TEST_F(UserSession, TheTipOfTheDayStaysAwayWhenTurnedOff) {
  ProgramSession program(false, false);
  program.StartWindowManager();
  ASSERT_TRUE(program.Start());
  ASSERT_TRUE(WaitForState([&] { return program.MainWindow().has_value(); }, 60));
  Pump(3);
  ScreenShot("no-tip");
  EXPECT_FALSE(program.WindowTitled("Tip of the Day")) << "no tip at the start";
}

// A language library chosen as a user chooses one: "Tessal4.ini" in the
// program's folder names it under ResourceFile, and the library (a folder
// with the build's version and its texts) waits in the temporary folder.
// The next start speaks it: the tip of the day's caption and Close button,
// the Help menu's title and Tip of the Day item, and the File menu's title
// and Exit item are the library's, and each, reached by the mnemonic of its
// new text, does what it did in English (the mnemonics are letters the
// English menus do not use). What the library lacks stays English.
TEST_F(UserSession, ALanguageLibraryNamedInTheProgramsSettingsSpeaksInTheMenusAndDialogs) {
  kovrin::test::TempDir folder;
  // The program in a folder of its own: that folder is its program folder.
  const std::string program = folder.File("kovrin");
  std::error_code linked;
  std::filesystem::create_hard_link(KOVRIN_PROGRAM, program, linked);
  if (linked) std::filesystem::copy_file(KOVRIN_PROGRAM, program);
  kovrin::test::WriteFileText(folder.File("Tessal4.ini"), "[Config]\nResourceFile=kovrin-test-de\n");
  const std::string temp = folder.File("tmp");
  std::filesystem::create_directories(temp + "/kovrin-test-de");
  kovrin::test::WriteFileText(temp + "/kovrin-test-de/version",
                              FileVersionInfo::Program().GetProductVersion().ToUtf8() + "\n");
  kovrin::test::WriteFileText(temp + "/kovrin-test-de/texts.txt",
                              "#section menu titles\n"
                              "1\t\"&Datei\"\n"
                              "9\t\"&Hilfe\"\n"
                              "#section menus\n"
                              "57665\t\"&Kovrin beenden\"\n"
                              "7919\t\"&Jeden Tag ein Tipp...\"\n"
                              "#section dialog 5905\n"
                              "0\t\"Tipp des Tages\"\n"
                              "1\t\"&Zumachen\"\n"
                              "4900\t\"Wussten Sie schon...\"\n");

  ProgramSession session(false, true);
  session.SetProgram(program);
  session.SetEnv("TMPDIR", temp);
  session.StartWindowManager();
  ASSERT_TRUE(session.Start());
  ASSERT_TRUE(WaitForState([&] { return session.WindowTitled("Tipp des Tages").has_value(); }, 60))
      << "the tip shows at the start under the library's caption";
  ScreenShot("tip-at-start");
  EXPECT_FALSE(session.WindowTitled("Tip of the Day"));
  // Close, by its new mnemonic: the tip's OK, which stores the choice.
  KeyOnWindow(*session.WindowTitled("Tipp des Tages"), 'Z', wxMOD_ALT);
  ASSERT_TRUE(WaitForState([&] { return !session.WindowTitled("Tipp des Tages"); }, 20))
      << "Alt+Z presses the button the library calls \"&Zumachen\"";
  ASSERT_TRUE(WaitForState([&] { return session.MainWindow().has_value(); }, 20));
  ScreenShot("tip-closed");
  // Help ("&Hilfe") > Tip of the Day ("&Jeden Tag ein Tipp...").
  MenuKeys(session, "hj");
  ASSERT_TRUE(WaitForState([&] { return session.WindowTitled("Tipp des Tages").has_value(); }, 20))
      << "the Help menu's item by its new mnemonic shows the tip";
  ScreenShot("tip-from-help");
  KeyOnWindow(*session.WindowTitled("Tipp des Tages"), WXK_ESCAPE);
  ASSERT_TRUE(WaitForState([&] { return !session.WindowTitled("Tipp des Tages"); }, 20));
  // File ("&Datei") > Exit ("&Kovrin beenden").
  ASSERT_TRUE(WaitForState([&] { return session.MainWindow().has_value(); }, 20));
  const int popups = test_support::CountMappedPopups();
  KeyOnWindow(*session.MainWindow(), 'D', wxMOD_ALT);
  WaitForState([&] { return test_support::CountMappedPopups() > popups; }, 10);
  ScreenShot("file-menu");
  m_sim.CharNow('K');
  const std::optional<int> status = session.WaitForEnd(20);
  ScreenShot("ended");
  ASSERT_TRUE(status) << "the File menu's Exit by its new mnemonics ends the program";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
  // The tip's OK stored "show at startup" (Escape stores nothing).
  const std::string settings = kovrin::test::ReadFileText(session.Home("config/Corvane/Tessal4/settings.reg"));
  const size_t at = settings.find("[Tip]");
  ASSERT_NE(at, std::string::npos) << settings;
  const std::string tip = settings.substr(at, settings.find('[', at + 1) - at);
  EXPECT_NE(tip.find("\"StartUp\"=dword:00000000"), std::string::npos) << tip;
}

// The program ends with its main window: closed as the window manager's
// close button closes it, with a modeless window of the program still open
// (Test in Player's, the Find dialog) and with none, the process leaves.
TEST_F(UserSession, TheProgramEndsWithItsMainWindow) {
  struct Case {
    const char* what;
    std::function<void(const ProgramSession&)> open;
  };
  const Case cases[] = {
      {"no other window", nullptr},
      {"Test in Player's window", [this](const ProgramSession& p) { MenuKeys(p, "fy"); }},
      {"the Find dialog",
       [this](const ProgramSession& p) { KeyOnWindow(*p.MainWindow(), 'F', wxMOD_CONTROL); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramSession program(false);
    program.StartWindowManager();
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(WaitForState([&] { return program.MainWindow().has_value(); }, 60)) << "the program shows its window";
    // A movie without changes: closing asks nothing.
    KeyOnWindow(*program.MainWindow(), 'N', wxMOD_CONTROL);
    ASSERT_TRUE(WaitForState(
        [&] { return program.MainWindow() && program.MainWindow()->title.find(" - Kovrin") != std::string::npos; }, 20))
        << "a movie is open";
    if (c.open) {
      // The key again while nothing opened: on a loaded machine the first
      // may reach the window before the new movie's stage takes the keys.
      bool opened = false;
      for (int attempt = 0; attempt < 4 && !opened; ++attempt) {
        c.open(program);
        opened = WaitForState([&] { return OtherWindow(program).has_value(); }, 10);
      }
      ASSERT_TRUE(opened) << "it opens";
    }
    ScreenShot(std::string("before-close-") + (c.open ? "other" : "alone"));
    ASSERT_TRUE(test_support::AskToClose(*program.MainWindow()));
    const std::optional<int> status = program.WaitForEnd(10);
    ASSERT_TRUE(status) << "the program still runs 10 s after its main window was closed; its windows: "
                        << program.Windows().size();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
    EXPECT_FALSE(program.InstanceSocketThere()) << "the instance socket is gone";
  }
}

// A window quit maximised opens maximised at the next start, and its
// restore button then gives it the size it had before it was maximised,
// lying on the work area, not the work area's whole size.
TEST_F(UserSession, AWindowQuitMaximisedComesBackFromMaximisedAtItsNormalSize) {
  ProgramSession program(false);
  ASSERT_TRUE(program.StartWindowManager());
  const wxRect work = wxDisplay(0u).GetClientArea();
  auto describe = [](const test_support::XTopWindow& w) {
    return std::to_string(w.width) + " x " + std::to_string(w.height) + " at (" + std::to_string(w.x) + ", " +
           std::to_string(w.y) + ")";
  };
  auto maximized = [&](bool want) {
    return WaitForState(
        [&] {
          const auto w = program.MainWindow();
          return w && test_support::IsMaximized(*w) == want;
        },
        20);
  };
  // A window settles a moment after the desktop's state changes.
  auto settled = [&] {
    std::optional<test_support::XTopWindow> last;
    WaitForState(
        [&] {
          const auto w = program.MainWindow();
          const bool same = w && last && w->x == last->x && w->y == last->y && w->width == last->width &&
                            w->height == last->height;
          last = w;
          if (!same) Pump(0.3);
          return same;
        },
        10);
    return *program.MainWindow();
  };
  // The first start opens maximised; the restore button shows its normal
  // size, and the user maximises it again and quits.
  ASSERT_TRUE(program.Start());
  ASSERT_TRUE(WaitForState([&] { return program.MainWindow().has_value(); }, 60)) << "the program shows its window";
  ASSERT_TRUE(maximized(true)) << "a first start opens maximised";
  ASSERT_TRUE(test_support::AskToMaximize(*program.MainWindow(), false));
  ASSERT_TRUE(maximized(false));
  const test_support::XTopWindow normal = settled();
  ScreenShot("first-start-restored");
  ASSERT_TRUE(normal.width < work.width || normal.height < work.height)
      << "the normal size " << describe(normal) << " is smaller than the work area";
  ASSERT_TRUE(test_support::AskToMaximize(*program.MainWindow(), true));
  ASSERT_TRUE(maximized(true));
  settled();
  ASSERT_TRUE(test_support::AskToClose(*program.MainWindow()));
  const std::optional<int> first = program.WaitForEnd(20);
  ASSERT_TRUE(first && WIFEXITED(*first) && WEXITSTATUS(*first) == 0) << "the program ends when its window closes";

  // The next start: maximised again; the restore button gives the normal
  // size, on the work area.
  ASSERT_TRUE(program.Start());
  ASSERT_TRUE(WaitForState([&] { return program.MainWindow().has_value(); }, 60)) << "the program shows its window";
  ASSERT_TRUE(maximized(true)) << "a window quit maximised opens maximised";
  settled();
  ScreenShot("second-start-maximised");
  ASSERT_TRUE(test_support::AskToMaximize(*program.MainWindow(), false));
  ASSERT_TRUE(maximized(false));
  const test_support::XTopWindow restored = settled();
  ScreenShot("second-start-restored");
  EXPECT_EQ(restored.width, normal.width) << "restored " << describe(restored) << ", normal " << describe(normal);
  EXPECT_EQ(restored.height, normal.height) << "restored " << describe(restored) << ", normal " << describe(normal);
  EXPECT_TRUE(work.Contains(wxRect(restored.x, restored.y, restored.width, restored.height)))
      << "restored " << describe(restored) << " on a work area of " << work.width << " x " << work.height << " at ("
      << work.x << ", " << work.y << ")";
  ASSERT_TRUE(test_support::AskToClose(*program.MainWindow()));
  program.WaitForEnd(20);
}

// A termination signal ends the program at once without a question and
// without a fault; the changed movie is not lost: the next start offers it.
TEST_F(UserSession, TerminationEndsTheProgramCleanlyAndKeepsTheChangedMovie) {
  ProgramSession program(false);
  ASSERT_TRUE(program.Start());
  ASSERT_TRUE(WaitForState([&] { return program.MainWindow().has_value(); }, 60)) << "the program shows its window";
  MakeChangedMovie(program);
  ScreenShot("changed");
  ::kill(program.Pid(), SIGTERM);
  const std::optional<int> status = program.WaitForEnd(10);
  ASSERT_TRUE(status) << "the program still runs 10 s after the signal";
  EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0);
  EXPECT_FALSE(program.InstanceSocketThere()) << "the instance socket is gone";
  const PendingRecovery pending = RecoveryOf(program);
  ASSERT_EQ(pending.movies.size(), 1u) << "the changed movie was kept for the next start";
  EXPECT_TRUE(std::filesystem::exists(pending.movies[0].copyPath.ToUtf8()));
}

// A termination signal while a message box is up ends the box as Cancel
// and then the program, without a fault: the box, made on the stack and a
// child of the frame, is never destroyed by the frame while its own loop
// still runs. The boxes: Exit's question about the changed movie, and one
// of the upload library's (the site's Test Conn. with no host given, from
// File > FTP Upload Window > Configure), which no longer runs a loop of the
// desktop's that the program could not end.
TEST_F(UserSession, TerminationWhileAMessageBoxIsUpEndsTheProgramCleanly) {
  const struct {
    const char* name;
    // Brings the box up; false when the way there failed.
    std::function<bool(ProgramSession&)> bringUp;
    // The box's title holds this (any title other than the main window's).
    const char* title;
  } cases[] = {
      {"exit-question",
       [&](ProgramSession& program) {
         const int popups = test_support::CountMappedPopups();
         KeyOnWindow(*program.MainWindow(), 'F', wxMOD_ALT);
         WaitForState([&] { return test_support::CountMappedPopups() > popups; }, 10);
         m_sim.CharNow('X');
         return true;
       },
       ""},
      {"upload-library-box",
       [&](ProgramSession& program) {
         MenuKeys(program, "fw");
         if (!WaitForState([&] { return program.WindowTitled("Dorvo FTP").has_value(); }, 30)) return false;
         // With no site yet, Configure is the first control that takes
         // the keyboard. In its dialog Save has it; the host comes two
         // after it. Test Conn. (before Save) is there once a site is saved.
         const test_support::XTopWindow upload = *program.WindowTitled("Dorvo FTP");
         m_sim.MouseMove(upload.x + upload.width / 2, upload.y + 10);
         Pump(0.5);
         m_sim.CharNow(' ');
         if (!WaitForState([&] { return program.WindowTitled("Site Configuration").has_value(); }, 20)) return false;
         Pump(0.5);
         for (int i = 0; i < 2; ++i) m_sim.CharNow(WXK_TAB);
         Pump(0.2);
         m_sim.Text("127.0.0.1");
         Pump(0.3);
         for (int i = 0; i < 2; ++i) m_sim.CharNow(WXK_TAB, wxMOD_SHIFT);
         Pump(0.2);
         m_sim.CharNow(' ');
         if (!WaitForState([&] { return program.WindowTitled("Save Settings").has_value(); }, 20)) return false;
         Pump(0.5);
         // OK has the keyboard; the name's box is three before it.
         for (int i = 0; i < 3; ++i) m_sim.CharNow(WXK_TAB, wxMOD_SHIFT);
         Pump(0.2);
         m_sim.Text("local");
         Pump(0.2);
         ScreenShot("upload-site-name");
         m_sim.CharNow(WXK_RETURN);
         if (!WaitForState([&] { return !program.WindowTitled("Save Settings").has_value(); }, 20)) return false;
         Pump(0.5);
         m_sim.CharNow(WXK_TAB, wxMOD_SHIFT);
         Pump(0.3);
         ScreenShot("upload-site-configuration");
         m_sim.CharNow(' ');
         return true;
       },
       "Dorvo FTP - 127.0.0.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramSession program(false);
    ASSERT_TRUE(program.StartWindowManager()) << "the scenario runs under a window manager (openbox)";
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(WaitForState([&] { return program.MainWindow().has_value(); }, 60)) << "the program shows its window";
    MakeChangedMovie(program);
    if (HasFatalFailure()) return;
    const test_support::XTopWindow main = *program.MainWindow();
    ASSERT_TRUE(c.bringUp(program)) << "the way to the box";
    auto box = [&] {
      for (const test_support::XTopWindow& w : program.Windows())
        if (w.title.find(c.title) != std::string::npos && w.title.find(" - Kovrin") == std::string::npos &&
            w.width > 100 && w.width < main.width)
          return true;
      return false;
    };
    ASSERT_TRUE(WaitForState(box, 20)) << "the box is up";
    Pump(0.5);
    ScreenShot(std::string(c.name) + "-box");
    ::kill(program.Pid(), SIGTERM);
    const std::optional<int> status = program.WaitForEnd(10);
    ScreenShot(std::string(c.name) + "-ended");
    ASSERT_TRUE(status) << "the program still runs 10 s after the signal";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        << "wait status " << *status << ", signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0);
    EXPECT_FALSE(program.InstanceSocketThere()) << "the instance socket is gone";
    const PendingRecovery pending = RecoveryOf(program);
    EXPECT_EQ(pending.movies.size(), 1u) << "the changed movie was kept for the next start";
    // What the next start tells is the signal, not a fault.
    const std::string report = pending.report.ToUtf8();
    EXPECT_NE(report.find("asked to end by a termination signal"), std::string::npos) << report;
    EXPECT_EQ(report.find("Exception code"), std::string::npos) << report;
  }
}

// A new user's first movie, through the program's window alone: the user
// guide's ten steps as it gives them (the templates dialog at the start
// answered with its choice), then Save As, Close and the start page, File >
// Open by the typed name,
// SWF and HTML exports, a picture and a sound imported, undo and redo, a
// damaged file refused, and File > Exit with the changes saved on the
// question; the process is gone within 5 s of the answer.
TEST_F(UserSession, AFirstMovieFromTheStartupDialogToExit) {
  ProgramSession program(true);
  ASSERT_TRUE(program.StartWindowManager()) << "the scenario runs under a window manager (openbox)";
  const std::string docs = program.Home("Documents");
  const std::string movie = docs + "/first.qmv";
  // What the user brings: a picture, a sound and a damaged movie.
  {
    const kovrin::test::ImageBytes png = kovrin::test::MakePng(
        kovrin::test::TMadeImage{32, 24, std::vector<uint32_t>(32 * 24, 0xFF20A040)}, kovrin::test::EPngKind::kRgba,
        false);
    kovrin::test::WriteFileText(docs + "/picture.png",
                                std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    kovrin::test::WriteFileText(docs + "/sound.wav", SmallWave());
    kovrin::test::WriteFileText(docs + "/damaged.qmv", "not a movie at all, only some bytes");
  }
  ASSERT_TRUE(program.Start());
  ASSERT_TRUE(WaitForState([&] { return program.MainWindow().has_value(); }, 60)) << "the program shows its window";
  // The templates dialog at the first start: Enter takes its choice, a
  // blank movie.
  ASSERT_TRUE(AnswerDialog(program, "startup-dialog", "")) << "the templates dialog at start-up";
  // Without a template chosen the start page stays: File > New.
  auto movieOpen = [&] { return program.MainWindow() && program.MainWindow()->title.find(" - Kovrin") != std::string::npos; };
  if (!WaitForState(movieOpen, 3)) KeyOnWindow(*program.MainWindow(), 'N', wxMOD_CONTROL);
  ASSERT_TRUE(WaitForState([&] { return program.MainWindow() && program.MainWindow()->title.find(" - Kovrin") != std::string::npos; }, 20))
      << "a movie is open: " << program.MainWindow()->title;
  ScreenShot("new-movie");

  // The user guide's first movie: steps 2 to 8 as it gives them.
  std::optional<wxRect> stage;
  ASSERT_TRUE(WaitForState([&] { return (stage = FindStage(*program.MainWindow())).has_value(); }, 20)) << "the stage shows";
  FirstMovieSteps(program, *stage, "guide-");
  if (HasFatalFailure()) return;
  // 9. Ctrl+S asks for a name the first time.
  KeyOnWindow(*program.MainWindow(), 'S', wxMOD_CONTROL);
  ASSERT_TRUE(AnswerDialog(program, "guide-9-save", movie)) << "Ctrl+S asks for the name";
  ASSERT_TRUE(WaitForState([&] { return std::filesystem::exists(movie); }, 20)) << "saved as " << movie;
  EXPECT_TRUE(WaitForState([&] { return program.MainWindow() && program.MainWindow()->title.find("first") != std::string::npos; }, 10))
      << "the title names the saved movie: " << program.MainWindow()->title;
  // 10. File > Quick Export > HTML and SWF writes the movie and its page.
  MenuKeys(program, "fqh");
  ASSERT_TRUE(AnswerDialog(program, "guide-10-export", docs + "/first-page.html")) << "the export asks for the name";
  EXPECT_TRUE(WaitForState([&] { return std::filesystem::exists(docs + "/first-page.html") && std::filesystem::exists(docs + "/first-page.swf"); }, 30))
      << "the page and the movie are written";
  WaitForState([&] { return !OtherWindow(program).has_value(); }, 10);
  ScreenShot("guide-10-exported");

  // Past the guide's steps: File > Save As under another name.
  const std::string second = docs + "/second.qmv";
  MenuKeys(program, "fa");
  ASSERT_TRUE(AnswerDialog(program, "save-as", second)) << "the Save As dialog";
  ASSERT_TRUE(WaitForState([&] { return std::filesystem::exists(second); }, 20)) << "saved as " << second;
  EXPECT_TRUE(WaitForState([&] { return program.MainWindow() && program.MainWindow()->title.find("second") != std::string::npos; }, 10))
      << "the title names the movie saved last: " << program.MainWindow()->title;
  // The recent movies list it: the File menu opened on Recent Movies.
  MenuKeys(program, "fm");
  Pump(0.5);
  ScreenShot("recent-movies");
  m_sim.CharNow(WXK_ESCAPE);
  m_sim.CharNow(WXK_ESCAPE);
  Pump(0.3);

  // File > Close: the start page lists the movie among the recent ones.
  MenuKeys(program, "fc");
  ASSERT_TRUE(WaitForState([&] { return program.MainWindow() && program.MainWindow()->title.find("second") == std::string::npos; }, 20));
  ScreenShot("closed-start-page");

  // File > Open, the name typed and Enter.
  MenuKeys(program, "fo");
  ASSERT_TRUE(AnswerDialog(program, "open-typed", movie)) << "the Open dialog";
  ASSERT_TRUE(WaitForState([&] { return program.MainWindow() && program.MainWindow()->title.find("first") != std::string::npos; }, 30))
      << "the movie opened again: " << program.MainWindow()->title;
  ScreenShot("reopened");

  // Quick exports: SWF and HTML, each named in its dialog.
  MenuKeys(program, "fqs");
  ASSERT_TRUE(AnswerDialog(program, "export-swf", docs + "/first.swf")) << "the SWF export dialog";
  ASSERT_TRUE(WaitForState([&] { return std::filesystem::exists(docs + "/first.swf"); }, 30));
  MenuKeys(program, "fqm");
  ASSERT_TRUE(AnswerDialog(program, "export-html", docs + "/page.html")) << "the HTML export dialog";
  ASSERT_TRUE(WaitForState([&] { return std::filesystem::exists(docs + "/page.html"); }, 30));
  WaitForState([&] { return !OtherWindow(program).has_value(); }, 10);
  ScreenShot("exported");

  // Insert > Import > Image and Sound.
  MenuKeys(program, "iii");
  ASSERT_TRUE(AnswerDialog(program, "import-png", docs + "/picture.png")) << "the image import dialog";
  ASSERT_TRUE(WaitForState([&] { return Modified(program); }, 20)) << "the picture changed the movie";
  ScreenShot("imported-png");
  MenuKeys(program, "iis");
  ASSERT_TRUE(AnswerDialog(program, "import-wav", docs + "/sound.wav")) << "the sound import dialog";
  WaitForState([&] { return !OtherWindow(program).has_value(); }, 10);
  ScreenShot("imported-wav");

  // Undo both imports back to the state the file holds, and redo them.
  KeyOnWindow(*program.MainWindow(), 'Z', wxMOD_CONTROL);
  Pump(0.5);
  KeyOnWindow(*program.MainWindow(), 'Z', wxMOD_CONTROL);
  EXPECT_TRUE(WaitForState([&] { return !Modified(program); }, 20)) << "undone to the saved state";
  ScreenShot("undone");
  KeyOnWindow(*program.MainWindow(), 'Y', wxMOD_CONTROL);
  EXPECT_TRUE(WaitForState([&] { return Modified(program); }, 20)) << "redone";
  KeyOnWindow(*program.MainWindow(), 'Y', wxMOD_CONTROL);
  ScreenShot("redone");

  // A damaged file: the program says so and goes on.
  MenuKeys(program, "fo");
  ASSERT_TRUE(AnswerDialog(program, "open-damaged", docs + "/damaged.qmv")) << "the Open dialog";
  const std::optional<test_support::XTopWindow> message = WaitForOtherWindow(program, 20);
  ASSERT_TRUE(message) << "the damaged file is refused with a message";
  ScreenShot("damaged-message");
  KeyOnWindow(*message, WXK_RETURN);
  ASSERT_TRUE(WaitForState([&] { return !OtherWindow(program).has_value(); }, 20));
  ASSERT_TRUE(program.MainWindow()) << "the program goes on";

  // File > Exit with the changed movie: Yes saves it, and the program ends.
  ASSERT_TRUE(WaitForState([&] { return Modified(program); }, 5));
  MenuKeys(program, "fx");
  const std::optional<test_support::XTopWindow> question = WaitForOtherWindow(program, 20);
  ASSERT_TRUE(question) << "Exit asks about the changed movie";
  ScreenShot("exit-question");
  KeyOnWindow(*question, 'Y', wxMOD_ALT);
  const std::optional<int> status = program.WaitForEnd(5);
  ScreenShot("ended");
  ASSERT_TRUE(status) << "the program still runs 5 s after the answer";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;

  // The movie on disk holds what was made: the two shapes, the text, the
  // picture and the sound.
  CDorvoDoc saved;
  CString error;
  ASSERT_TRUE(saved.OnOpenDocument(CString::FromUtf8(movie), &error)) << error.ToUtf8();
  kovrin::test::WriteArtifact(".qmv", kovrin::test::ReadFileText(movie));
  kovrin::test::WriteArtifact(".swf", kovrin::test::ReadFileText(docs + "/first.swf"));
  kovrin::test::WriteArtifact(".html", kovrin::test::ReadFileText(docs + "/page.html"));
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, saved.GetDocObj()->GetChildAt(saved.GetDocObj()->GetSceneList().GetHeadPosition()));
  ASSERT_NE(scene, nullptr);
  EXPECT_GE(scene->GetChildCount(), 4) << "the rectangle, the text, the picture and the sound";
  CheckFirstMovie(saved);
  // The exported movie shows the rectangle red too, on its way.
  const std::string swf = kovrin::test::ReadFileText(docs + "/first.swf");
  const std::vector<uint32_t> played =
      kovrin::test::PlayedFrame(std::vector<uint8_t>(swf.begin(), swf.end()), 550, 400, 14);
  ASSERT_FALSE(played.empty()) << "the player loads the exported movie";
  const auto redPixels = std::count_if(played.begin(), played.end(), [](uint32_t bgra) {
    return ((bgra >> 16) & 0xFF) > 240 && ((bgra >> 8) & 0xFF) < 16 && (bgra & 0xFF) < 16;
  });
  EXPECT_GT(redPixels, 1000) << "the exported movie shows the red rectangle";
}
// The README's first movie in ten steps, each as the README says it, in the
// program's window under a window manager: the steps are what the window
// does.
TEST_F(UserSession, TheReadmesFirstMovieInTenSteps) {
  ProgramSession program(true);
  ASSERT_TRUE(program.StartWindowManager()) << "the scenario runs under a window manager (openbox)";
  const std::string docs = program.Home("Documents");
  ASSERT_TRUE(program.Start());
  ASSERT_TRUE(WaitForState([&] { return program.MainWindow().has_value(); }, 60)) << "the program shows its window";
  auto movieOpen = [&] {
    return program.MainWindow() && program.MainWindow()->title.find(" - Kovrin") != std::string::npos;
  };
  // 1. The templates dialog closed by its close button, then Ctrl+N: an
  // empty movie.
  auto templates = [&] { return program.WindowTitled("New Movie or Project"); };
  ASSERT_TRUE(WaitForState([&] { return templates().has_value(); }, 30)) << "the templates dialog";
  ScreenShot("1-templates-dialog");
  for (int tries = 0; tries < 3 && templates(); ++tries) {
    test_support::AskToClose(*templates());
    WaitForState([&] { return !templates().has_value(); }, 10);
  }
  ASSERT_FALSE(templates()) << "the templates dialog closes";
  if (!movieOpen()) KeyOnWindow(*program.MainWindow(), 'N', wxMOD_CONTROL);
  ASSERT_TRUE(WaitForState(movieOpen, 20)) << "Ctrl+N opens a movie: " << program.MainWindow()->title;
  std::optional<wxRect> stage;
  ASSERT_TRUE(WaitForState([&] { return (stage = FindStage(*program.MainWindow())).has_value(); }, 20));
  ScreenShot("1-empty-movie");
  // 2. to 8.
  FirstMovieSteps(program, *stage, "");
  if (HasFatalFailure()) return;
  // 9. Ctrl+S saves it as a .qmv file (a new movie asks for its name).
  const std::string movie = docs + "/ten.qmv";
  KeyOnWindow(*program.MainWindow(), 'S', wxMOD_CONTROL);
  ASSERT_TRUE(AnswerDialog(program, "9-save", movie)) << "Ctrl+S asks for the name";
  ASSERT_TRUE(WaitForState([&] { return std::filesystem::exists(movie); }, 20)) << "saved as " << movie;
  // 10. File > Quick Export > HTML and SWF: the page and the movie it shows.
  MenuKeys(program, "fqh");
  ASSERT_TRUE(AnswerDialog(program, "10-export", docs + "/ten.html")) << "the export asks for the name";
  EXPECT_TRUE(WaitForState([&] { return std::filesystem::exists(docs + "/ten.html") && std::filesystem::exists(docs + "/ten.swf"); }, 30))
      << "the page and the movie are written";
  WaitForState([&] { return !OtherWindow(program).has_value(); }, 10);
  ScreenShot("10-exported");

  // What the ten steps made, in the saved movie.
  CDorvoDoc saved;
  CString error;
  ASSERT_TRUE(saved.OnOpenDocument(CString::FromUtf8(movie), &error)) << error.ToUtf8();
  kovrin::test::WriteArtifact(".qmv", kovrin::test::ReadFileText(movie));
  CheckFirstMovie(saved);
}

#endif

}  // namespace user_session
}  // namespace app_test
