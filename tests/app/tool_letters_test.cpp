// The tool letter keys: the letters come from their own string section,
// and a key selects the tool whose letter it is.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/resources.h"
#include "shell/frame_commands.h"
#include "stage/stage_commands.h"
#include "stage/stage_palette.h"
#include "support/artifacts.h"

namespace {

TEST(ToolLetters, TheEnglishLettersSelectTheirTools) {
  const frame_cmd::ToolLetters letters = frame_cmd::ReadToolLetters();
  const struct {
    int key;
    UINT command;
  } cases[] = {{'V', stage_cmd::kSelectTool},      {'A', stage_cmd::kSubselectTool},
               {'Q', stage_cmd::kTransformTool},   {'I', stage_cmd::kPerspectiveTool},
               {'F', stage_cmd::kFillTransformTool}, {'M', stage_cmd::kKeyframeTool},
               {'L', stage_cmd::kLineTool},        {'N', stage_cmd::kPencilTool},
               {'P', stage_cmd::kPenTool},         {'T', stage_cmd::kTextTool},
               {'E', stage_cmd::kEllipseTool},     {'R', stage_cmd::kRectangleTool},
               {'H', stage_cmd::kHandTool},        {'Z', stage_cmd::kZoomTool},
               {'X', stage_cmd::kCustomComponentTool}, {'K', stage_cmd::kKnifeTool},
               {'t', stage_cmd::kTextTool},
               // Letters of tools this program does not have, and keys that
               // are no letter.
               {'O', 0}, {'W', 0}, {'2', 0}, {'G', 0}, {'1', 0}, {' ', 0}, {0, 0}, {-1, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(frame_cmd::ToolCommandOfKey(letters, c.key), c.command) << "key " << c.key;
    EXPECT_EQ(frame_cmd::ToolCommandOfKey(c.key), c.command) << "key " << c.key;
  }
  // The 7730-7738 of the main table are other texts.
  EXPECT_EQ(letters[3].string, 7730u);
  EXPECT_EQ(letters[3].key, 'I');
}

// A translation's letters are used as given (a lower-case one as its key);
// one that is no letter or digit, or missing, gives its tool no key. The
// table the frame uses stays as read first.
TEST(ToolLetters, ATranslationsLettersAreReadAndBadOnesMatchNoKey) {
  ASSERT_EQ(frame_cmd::ToolCommandOfKey('T'), stage_cmd::kTextTool);
  kovrin::test::TempDir dir;
  {
    std::ofstream f(dir.File("letters.txt"));
    f << "#section tool letters\n"
      << "7747\t\"g\"\n"     // text: G
      << "7741\t\"?\"\n"     // rectangle: no key
      << "7745\t\"\"\n"      // select: no key
      << "7738\t\"8x\"\n";   // hand: 8
  }
  ASSERT_TRUE(LoadLanguageStrings(dir.path()));
  const frame_cmd::ToolLetters letters = frame_cmd::ReadToolLetters();
  ResetLanguageStrings();
  EXPECT_EQ(frame_cmd::ToolCommandOfKey(letters, 'G'), stage_cmd::kTextTool);
  EXPECT_EQ(frame_cmd::ToolCommandOfKey(letters, 'T'), 0u);
  EXPECT_EQ(frame_cmd::ToolCommandOfKey(letters, '8'), stage_cmd::kHandTool);
  EXPECT_EQ(frame_cmd::ToolCommandOfKey(letters, 'R'), 0u);
  EXPECT_EQ(frame_cmd::ToolCommandOfKey(letters, '?'), 0u);
  EXPECT_EQ(frame_cmd::ToolCommandOfKey(letters, 'V'), 0u);
  EXPECT_EQ(frame_cmd::ToolCommandOfKey(letters, 0), 0u);
  EXPECT_EQ(frame_cmd::ToolCommandOfKey(letters, 'E'), stage_cmd::kEllipseTool) << "an English letter kept";
  EXPECT_EQ(frame_cmd::ToolCommandOfKey('T'), stage_cmd::kTextTool) << "read once per process";
}

// The palette's tips name the key the letter table gives the tool; the
// autoshape tool has none, so its tip promises none (it used to say "C").
TEST(ToolLetters, TipsNameTheKeyOfTheLetterTable) {
  const frame_cmd::ToolLetters letters = frame_cmd::ReadToolLetters();
  EXPECT_EQ(frame_cmd::ToolLetterOfCommand(letters, stage_cmd::kTextTool), 'T');
  EXPECT_EQ(frame_cmd::ToolLetterOfCommand(letters, stage_cmd::kCustomComponentTool), 'X');
  EXPECT_EQ(frame_cmd::ToolLetterOfCommand(letters, stage_cmd::kStandardComponentTool), '\0');
  EXPECT_EQ(frame_cmd::ToolLetterOfCommand(stage_cmd::kZoomTool), 'Z');
  const CString autoshape = LoadString(7884), component = LoadString(7882);
  EXPECT_EQ(ToolTipWithLetter(autoshape, frame_cmd::ToolLetterOfCommand(letters, stage_cmd::kStandardComponentTool)),
            u"Draws an autoshape component\nAutoshape Tool\nPress and hold to select");
  EXPECT_EQ(ToolTipWithLetter(component, frame_cmd::ToolLetterOfCommand(letters, stage_cmd::kCustomComponentTool)),
            u"Draws a Component\nComponent Tool (X)\nPress and hold to select");
  // A translation that moves a letter moves it in the tip; one that takes
  // a tool's key away takes it from the tip.
  kovrin::test::TempDir dir;
  {
    std::ofstream f(dir.File("letters.txt"));
    f << "#section tool letters\n"
      << "7747\t\"g\"\n"    // text: G
      << "7741\t\"?\"\n";   // rectangle: no key
  }
  ASSERT_TRUE(LoadLanguageStrings(dir.path()));
  const frame_cmd::ToolLetters moved = frame_cmd::ReadToolLetters();
  ResetLanguageStrings();
  EXPECT_EQ(ToolTipWithLetter(u"Text Tool (%1)\nDraws or edits text", frame_cmd::ToolLetterOfCommand(moved, stage_cmd::kTextTool)),
            u"Text Tool (G)\nDraws or edits text");
  EXPECT_EQ(ToolTipWithLetter(u"Rectangle Tool (%1)\nDraws a rectangle or square",
                              frame_cmd::ToolLetterOfCommand(moved, stage_cmd::kRectangleTool)),
            u"Rectangle Tool\nDraws a rectangle or square");
}

}  // namespace
