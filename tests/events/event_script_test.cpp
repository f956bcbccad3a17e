// Events as views of their symbol's script: a changed field rewrites only
// its header in the text, a deleted event takes its text with it, and the
// texts an event reads come from the symbol's script.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "actions/events/event_factory.h"
#include "event_fixtures.h"
#include "model/sprite_obj.h"
#include "support/swf_written.h"
#include "swf/format/swf_writer.h"

namespace {

using kovrin::test::TEventFrontEnd;

// Checks that events act as views onto one clip's script text, so edits made through an event must
// come back out as text. A test sets a script, which the installed test front end parses into the
// clip's edit list, then changes, deletes, selects or adds events and compares the resulting text
// or clip state. Changes are queued on the clip and reach the text when it is updated, after which
// the text is parsed into new events. Event pointers taken before an update are therefore fetched
// again by index. Further tests cover command ids, searches through nested clips, and the tags a
// class writes on export.
class EventScript : public ::testing::Test {
 protected:
  void SetScript(const char16_t* text) { clip.SetScriptText(CString(text), false); }
  CEventObj* EventAt(int i) {
    POSITION pos = clip.GetEditEvents().GetChildren().FindIndex(i);
    return pos ? clip.GetEditEvents().GetEventAt(pos) : nullptr;
  }
  // Queued edits are applied first; reading the raw text alone could still give the script from
  // before the change.
  std::string Script() {
    clip.UpdateScriptText();
    return clip.GetRawScriptText().ToUtf8();
  }

  // Declared before the clip so that it is installed before the clip exists and, as members are
  // destroyed in reverse order, removed only after the clip is gone.
  TEventFrontEnd frontEnd;
  CSpriteObj clip;
};

TEST_F(EventScript, EventsReadTheirTextsFromTheScript) {
  SetScript(u"on (press) {\n  play();\n}\nonFrame (2) {\n  stop();\n}\n");
  ASSERT_EQ(clip.GetEditEvents().GetChildren().GetCount(), 2);
  CEventObj* press = EventAt(0);
  EXPECT_EQ(press->GetHeaderSourceText().ToUtf8(), "on (press)");
  EXPECT_EQ(press->GetBodyText().ToUtf8(), "{\n  play();\n}");
  EXPECT_EQ(press->GetName().ToUtf8(), "on (press)");
  CEventObj* frame = EventAt(1);
  EXPECT_TRUE(frame->IsAtFrame());
  // The order key of a frame event counts from zero, so "onFrame (2)" gives 1.
  EXPECT_EQ(frame->GetOrderKey(), 1);
  CQJValue script;
  ASSERT_TRUE(frame->GetScriptProperty(CString(u"script"), script));
  // The property spans header and body together and stops at the closing brace, without the line
  // feed after it.
  EXPECT_EQ(script.ToString().ToUtf8(), "onFrame (2) {\n  stop();\n}");
}

TEST_F(EventScript, ChangingAFieldRewritesOnlyTheHeader) {
  SetScript(u"on (press) {\n  play();\n}\n");
  EventAt(0)->SetOnSelfEvent(true);
  EXPECT_EQ(Script(), "onSelfEvent (press) {\n  play();\n}\n");
  // The script was parsed again into new events.
  ASSERT_NE(EventAt(0), nullptr);
  EXPECT_TRUE(EventAt(0)->IsOnSelfEvent());

  SetScript(u"onFrame (1) {\n}\n");
  // SetFrame takes a zero-based frame, so 4 is written as "onFrame (5)". The cast is unchecked and
  // relies on the front end making a CEventAtFrame for every "onFrame (" header.
  static_cast<CEventAtFrame*>(EventAt(0))->SetFrame(4, false);
  EXPECT_EQ(Script(), "onFrame (5) {\n}\n");
}

TEST_F(EventScript, SettingAPropertyToItsValueChangesNothing) {
  SetScript(u"onFrame (3) {\n}\n");
  // The script says frame 3, which is stored as 2, so this sets the value already held. The call
  // still answers true; only the absence of a queued edit shows that nothing changed.
  EXPECT_TRUE(EventAt(0)->SetScriptProperty(CString(u"frame"), CQJValue(2)));
  EXPECT_FALSE(clip.HasQueuedScriptEdits());
  EXPECT_TRUE(EventAt(0)->SetScriptProperty(CString(u"frame"), CQJValue(0)));
  EXPECT_EQ(Script(), "onFrame (1) {\n}\n");
}

TEST_F(EventScript, DeletingAnEventTakesItsTextAndTheLineFeedsAfterIt) {
  SetScript(u"onFrame (1) {\n}\nonSelfEvent (load) {\n  x = 1;\n}\n\n");
  ASSERT_EQ(clip.GetEditEvents().GetChildren().GetCount(), 2);
  CEventList& list = clip.GetEditEvents();
  // The removed text runs from the second header through both line feeds at the end. The line feed
  // that closes the first event lies before that header and stays.
  list.DeleteChildAt(list.GetChildren().FindIndex(1));
  EXPECT_EQ(Script(), "onFrame (1) {\n}\n");
}

TEST_F(EventScript, EventsOfTheExportListNeverEditTheScript) {
  SetScript(u"on (press) {\n}\n");
  clip.EnsureExportEvents();
  CEventList& exportList = clip.GetExportEvents();
  ASSERT_EQ(exportList.GetChildren().GetCount(), 1);
  // The same call on an event of the edit list would rewrite the header to "onSelfEvent (press)".
  exportList.GetEventAt(exportList.GetChildren().GetHeadPosition())->SetOnSelfEvent(true);
  EXPECT_FALSE(clip.HasQueuedScriptEdits());
  EXPECT_EQ(Script(), "on (press) {\n}\n");
}

TEST_F(EventScript, TheFactoryMakesTemplatesForItsCommands) {
  struct SCommand {
    int id;
    const char* text;
  };
  const SCommand commands[] = {
      {35301, "onFrame (1) {\n}\n"},
      {35302, "on (changed) {\n}\n"},
      {35304, "onSelfEvent (enterFrame) {\n}\n"},
      {35305, "function unnamed () {\n}\n"},
      {35306, "onSelfEvent (load) {\n}\n"},
      {35308, "onSelfEvent (changed) {\n}\n"},
      {35312, "class unnamed {\n}\n"},
      {35314, "var `variable name` : `type` = `value` {\n}\n"},
      {35315, "const `variable name` : `type` = `value` {\n}\n"},
      {35401, "on (dragOut) {\n}\n"},
      {35402, "on (dragOver) {\n}\n"},
      {35403, "on (keyPress(\"<Space>\")) {\n}\n"},
      {35404, "on (press) {\n}\n"},
      {35405, "on (release) {\n}\n"},
      {35406, "on (releaseOutside) {\n}\n"},
      {35407, "on (rollOut) {\n}\n"},
      {35408, "on (rollOver) {\n}\n"},
      {35604, "onSelfEvent (press) {\n}\n"},
      {35608, "onSelfEvent (rollOver) {\n}\n"},
  };
  for (const SCommand& c : commands) {
    // The new event has the edit list as its parent but is not inserted into it, so the test owns
    // it and must free it.
    std::unique_ptr<CEventObj> e(CreateEventFromCommand(c.id, &clip));
    ASSERT_TRUE(e) << c.id;
    EXPECT_EQ(e->GetTemplateText(nullptr).ToUtf8(), c.text) << c.id;
    EXPECT_EQ(e->GetParentObj(), &clip.GetEditEvents());
  }
  // Ids in the gaps of the ranges and just past their ends make no event.
  for (int other : {0, 35300, 35303, 35409, 35600, 35609})
    EXPECT_EQ(CreateEventFromCommand(other, &clip), nullptr) << other;
  EXPECT_EQ(CreateEventFromCommand(35404, nullptr), nullptr);
  // Comments, includes and imports start empty.
  std::unique_ptr<CEventObj> comment(CreateEventFromCommand(35310, &clip));
  EXPECT_TRUE(comment && comment->IsComment());
  // A frame event starts at the clip's current frame.
  clip.SetCurrentFrame(6, false);
  std::unique_ptr<CEventObj> frame(CreateEventFromCommand(35301, &clip));
  EXPECT_EQ(frame->GetOrderKey(), 6);
}

TEST_F(EventScript, AConditionIsHandledInOneFormOnly) {
  EXPECT_TRUE(CanAddEventCommand(35404, &clip));
  EXPECT_TRUE(CanAddEventCommand(35604, &clip));
  SetScript(u"on (press) {\n}\n");
  EXPECT_TRUE(CanAddEventCommand(35404, &clip));
  EXPECT_FALSE(CanAddEventCommand(35604, &clip));  // press is taken by the "on (" form
  // Only the condition already handled is blocked: release has no "on (" handler here, so its self
  // form can still be added.
  EXPECT_TRUE(CanAddEventCommand(35605, &clip));
  clip.SetTrackAsMenu(true);
  EXPECT_FALSE(CanAddEventCommand(35406, &clip));
  EXPECT_TRUE(CanAddEventCommand(35301, &clip));
  EXPECT_FALSE(CanAddEventCommand(35310, &clip));  // comments are typed, not added
  EXPECT_FALSE(CanAddEventCommand(35404, nullptr));
  // The key code sits above the nine mouse condition bits: space is 32, and 32 << 9 is 16384.
  EXPECT_EQ(GetButtonConditionForCommand(35403), DWORD(32) << 9);
  EXPECT_EQ(GetButtonConditionForCommand(35601), GetButtonConditionForCommand(35401));
  EXPECT_EQ(GetButtonConditionForCommand(35300), 0u);
}

}  // namespace

namespace {

TEST(EventQueries, HandlersOfDescendantsAreFound) {
  TEventFrontEnd frontEnd;
  CSpriteObj outer;
  auto* middle = new CSpriteObj(&outer);
  outer.AddChildTail(middle);
  auto* inner = new CSpriteObj(middle);
  middle->AddChildTail(inner);
  EXPECT_FALSE(outer.HasDescendantWithOnOrSelfEvent());
  inner->SetScriptText(CString(u"onFrame (1) {\n}\n"), false);
  EXPECT_FALSE(outer.HasDescendantWithOnOrSelfEvent());
  inner->SetScriptText(CString(u"onSelfEvent (press) {\n}\n"), false);
  EXPECT_TRUE(outer.HasDescendantWithOnOrSelfEvent());
  EXPECT_TRUE(middle->HasDescendantWithOnOrSelfEvent());
  // The handler is on inner itself, and inner has no children to search.
  EXPECT_FALSE(inner->HasDescendantWithOnOrSelfEvent());
  // The symbol's own handlers do not count.
  outer.SetScriptText(CString(u"on (press) {\n}\n"), false);
  // Emptying inner's script leaves outer's own handler as the only one in the tree.
  inner->SetScriptText(CString(), false);
  EXPECT_FALSE(outer.HasDescendantWithOnOrSelfEvent());
}

}  // namespace

namespace {

// The tags of a buffer written at top level: (code, body).
std::vector<std::pair<int, std::vector<BYTE>>> TopTags(const std::vector<BYTE>& b) {
  std::vector<std::pair<int, std::vector<BYTE>>> tags;
  size_t i = 0;
  while (i + 2 <= b.size()) {
    // A tag starts with a little-endian 16-bit word: code in the upper ten bits, body length in
    // the lower six. Bytes C5 0E make 0x0EC5, which is code 59 with 5 bytes of body.
    const int header = b[i] | (b[i + 1] << 8);
    i += 2;
    size_t length = header & 0x3F;
    // A length field of 0x3F means the real length follows as 32 bits.
    if (length == 0x3F) {
      if (i + 4 > b.size()) break;
      length = size_t(b[i]) | size_t(b[i + 1]) << 8 | size_t(b[i + 2]) << 16 | size_t(b[i + 3]) << 24;
      i += 4;
    }
    // A body running past the buffer ends the walk, so a truncated tag is dropped and the tags
    // before it are still returned.
    if (i + length > b.size()) break;
    tags.emplace_back(header >> 6, std::vector<BYTE>(b.begin() + long(i), b.begin() + long(i + length)));
    i += length;
  }
  return tags;
}

TEST(EventClasses, AClassIsRegisteredOnceInItsOwnSprite) {
  TEventFrontEnd frontEnd;
  CSpriteObj clip;
  const CString script(u"class kov.Ball {\n  function Ball() {\n    trace(\"made\");\n  }\n}\n");
  clip.SetScriptText(script, false);
  auto* cls = new CEventClass(&clip.GetEditEvents());
  clip.GetEditEvents().AddChildTail(cls);
  cls->SetQualifiedName(CString(u"kov.Ball"));
  // The header "class kov.Ball" fills offsets 0 to 14 and the brace stands at 15. The end position
  // is exclusive, and length minus one leaves out just the final line feed.
  kovrin::test::PlaceEvent(*cls, 0, 14, 15, script.GetLength() - 1);

  CSwf w;
  w.Init(CSwf::kModeExport);
  w.SetSwfVersion(7);
  w.SelectBuffer(CSwf::kTimeline);
  EXPECT_TRUE(cls->EmitClassRegistration(&w));
  EXPECT_FALSE(cls->EmitClassRegistration(&w));  // the second finds the first's sprite
  const auto tags = TopTags(kovrin::test::Written(w));
  std::vector<int> codes;
  for (const auto& t : tags) codes.push_back(t.first);
  EXPECT_EQ(codes, (std::vector<int>{39, 56, 59})) << "DefineSprite, ExportAssets, DoInitAction";
  // EXPECT_EQ does not stop the test, and the indexing below needs all three tags.
  if (codes.size() != 3) return;
  const std::vector<BYTE>& sprite = tags[0].second;
  const std::string label = "__Packages.kov.Ball";
  // TopTags does not split the tags nested in the sprite, so the label is searched for in its raw
  // bytes.
  EXPECT_NE(std::search(sprite.begin(), sprite.end(), label.begin(), label.end()), sprite.end());
  // ExportAssets and DoInitAction name the sprite.
  EXPECT_EQ(tags[1].second[2] | (tags[1].second[3] << 8), sprite[0] | (sprite[1] << 8));
  // The sprite id opens both the DefineSprite and DoInitAction bodies, whereas in ExportAssets it
  // follows a two-byte count.
  EXPECT_EQ(tags[2].second[0] | (tags[2].second[1] << 8), sprite[0] | (sprite[1] << 8));
  const std::vector<BYTE>& code = tags[2].second;
  const std::string made = "made";
  EXPECT_NE(std::search(code.begin(), code.end(), made.begin(), made.end()), code.end());
}

// Selecting an event: the object's script view hears of it (selected and
// deselected), and a frame event moves its timeline's frame cursor to its
// frame; the kinds that run like frame events keep the cursor where it is.
TEST_F(EventScript, SelectingAnEventShowsItAndAFrameEventMovesTheFrameCursor) {
  // Static because the hook below is a lambda without captures; it is cleared since its contents
  // outlive a single run of the test.
  static std::vector<CSymbolObj*> heard;
  heard.clear();
  CSymbolObj::SetScriptViewHook([](CSymbolObj& symbol) { heard.push_back(&symbol); });
  SetScript(u"on (press) {\n}\nonFrame (5) {\n  stop();\n}\nonSelfEvent (enterFrame) {\n}\n");
  ASSERT_EQ(clip.GetEditEvents().GetChildren().GetCount(), 3);
  EXPECT_EQ(clip.GetCurrentFrame(), 0);
  clip.GetEditEvents().SelectChild(EventAt(1));
  EXPECT_EQ(clip.GetCurrentFrame(), 4) << "onFrame (5) is the fifth frame";
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back(), &clip);
  // Cleared so that the count below covers the next selection alone.
  heard.clear();
  clip.GetEditEvents().SelectChild(EventAt(2));
  EXPECT_EQ(clip.GetCurrentFrame(), 4) << "enterFrame has no frame of its own";
  EXPECT_GE(heard.size(), 2u) << "the deselected event and the selected one";
  clip.GetEditEvents().SelectChild(EventAt(0));
  EXPECT_EQ(clip.GetCurrentFrame(), 4);
  // The hook is shared by all symbols, so it is taken out before other tests run.
  CSymbolObj::SetScriptViewHook(nullptr);
}

}  // namespace
