// An imported file's scripts as events: frame scripts become frame events
// placed in the script written from them, clip-event bits become handlers
// of the object, and copies of placed events are what the export compiles
// when no parser makes events from the text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/action_factory.h"
#include "actions/action_import.h"
#include "actions/events/event_import.h"
#include "actions/events/event_kinds.h"
#include "model/event_list.h"
#include "script/frontend/script_event_parser.h"
#include "model/sprite_obj.h"
#include "swf/control_tags.h"
#include "swf/format/swf_codes.h"
#include "swf/swf_sprite.h"

namespace {

CActionRecords Records(std::initializer_list<BYTE> codes) {
  CActionRecords out;
  for (BYTE c : codes) out.push_back(CActionRecord{c, {}});
  return out;
}

// Push "a", Push "1", SetVariable: "a = 1;".
CActionRecords Assignment() {
  return {CActionRecord{SwfAction::kPush, {0, 'a', 0, 0, '1', 0}}, CActionRecord{SwfAction::kSetVariable, {}}};
}

class EventImport : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallActionFactory();
    InstallScriptEventParser();
    ClearImportConstantPool();
  }
  std::vector<CEventObj*> Events(CEventList& list) {
    std::vector<CEventObj*> out;
    for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;) {
      out.push_back(list.GetEventAt(pos));
      list.GetChildren().GetNext(pos);
    }
    return out;
  }
  CSpriteObj clip;
};

TEST_F(EventImport, FrameScriptsArePlacedInTheScriptWrittenFromThem) {
  ASSERT_NE(ImportFrameScriptEvent(clip, 2, Records({SwfAction::kStop})), nullptr);
  ASSERT_NE(ImportFrameScriptEvent(clip, 0, Assignment()), nullptr);
  // Records that make no action keep their frame with an empty body.
  ASSERT_NE(ImportFrameScriptEvent(clip, 4, Records({SwfAction::kCallFunction})), nullptr);
  EXPECT_EQ(ImportFrameScriptEvent(clip, 5, {}), nullptr);
  clip.SetScriptTextFromEvents();
  EXPECT_EQ(clip.GetScriptText().ToUtf8(), "onFrame (3) {\nstop();\n}\nonFrame (1) {\na = 1;\n}\nonFrame (5) {\n}\n");

  // Each event reads its own body from the text.
  const std::vector<CEventObj*> events = Events(clip.GetEditEvents());
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]->GetBodyText().ToUtf8(), "{\nstop();\n}");
  EXPECT_EQ(events[1]->GetBodyText().ToUtf8(), "{\na = 1;\n}");
  EXPECT_EQ(events[2]->GetBodyText().ToUtf8(), "{\n}");
  EXPECT_EQ(events[1]->GetHeaderSourceText().ToUtf8(), "onFrame (1)");
  EXPECT_EQ(clip.GetContentFrameCount(), 5);

  // The export compiles what the text parses into: the same events.
  clip.EnsureExportEvents();
  const std::vector<CEventObj*> parsed = Events(clip.GetExportEvents());
  ASSERT_EQ(parsed.size(), 3u);
  for (size_t i = 0; i < parsed.size(); ++i) {
    EXPECT_TRUE(parsed[i]->IsAtFrame());
    EXPECT_EQ(parsed[i]->GetOrderKey(), events[i]->GetOrderKey());
    EXPECT_EQ(parsed[i]->GetBodyText(), events[i]->GetBodyText());
    EXPECT_EQ(parsed[i]->GetHeaderSourceText(), events[i]->GetHeaderSourceText());
  }

  // Actions the file gave after the frame's placements run after the
  // children are placed; the header says so and the parsed event keeps it.
  CSpriteObj other;
  ASSERT_NE(ImportFrameScriptEvent(other, 0, Records({SwfAction::kStop}), false, true), nullptr);
  other.SetScriptTextFromEvents();
  EXPECT_EQ(other.GetScriptText().ToUtf8(), "onFrame (1, afterPlacedObjectEvents) {\nstop();\n}\n");
  other.EnsureExportEvents();
  ASSERT_EQ(Events(other.GetExportEvents()).size(), 1u);
  EXPECT_TRUE(Events(other.GetExportEvents())[0]->IsAfterPlacedObjectEvents());

  // An edit of the text replaces the events by what the parser makes.
  clip.SetScriptText(CString(u"// nothing\n"), false);
  ASSERT_EQ(clip.GetEditEvents().GetChildCount(), 1);
  EXPECT_TRUE(Events(clip.GetEditEvents())[0]->IsComment());
}

TEST_F(EventImport, ClipEventBitsNameTheirHandlers) {
  struct SCase {
    unsigned bit, key;
    int kind;
    unsigned condition;
  } cases[] = {
      {0x1, 0, SClipEventKind::kLoad, 0},         {0x200, 0, SClipEventKind::kLoad, 0},
      {0x2, 0, SClipEventKind::kEnterFrame, 0},   {0x8, 0, SClipEventKind::kMouse, 435},
      {0x10, 0, SClipEventKind::kMouse, 436},     {0x20, 0, SClipEventKind::kMouse, 72},
      {0x40, 0, SClipEventKind::kMouse, 0},       {0x20000, 65, SClipEventKind::kMouse, 65u << 9},
      {0x400, 0, SClipEventKind::kMouse, 4},      {0x800, 0, SClipEventKind::kMouse, 8},
      {0x1000, 0, SClipEventKind::kMouse, 64},    {0x2000, 0, SClipEventKind::kMouse, 1},
      {0x4000, 0, SClipEventKind::kMouse, 2},     {0x8000, 0, SClipEventKind::kMouse, 160},
      {0x10000, 0, SClipEventKind::kMouse, 272},  {0x4, 0, SClipEventKind::kNone, 0},
      {0x100, 0, SClipEventKind::kNone, 0},       {0x40000, 0, SClipEventKind::kNone, 0},
  };
  for (const SCase& c : cases) {
    const SClipEventKind k = ClipEventKindOf(c.bit, c.key);
    EXPECT_EQ(int(k.kind), c.kind) << std::hex << c.bit;
    EXPECT_EQ(k.condition, c.condition) << std::hex << c.bit;
  }
}

TEST_F(EventImport, EverySetBitOfAClipEventIsOneHandlerWithTheSameActions) {
  CPlaceObject2 place;
  place.AddClipEvent(0x1 | 0x2, 0, Records({SwfAction::kPlay}));
  place.AddClipEvent(0x20000, 65, Records({SwfAction::kStop}));
  place.AddClipEvent(0x4, 0, Records({SwfAction::kStop}));  // unload: no handler
  EXPECT_EQ(ImportClipEvents(clip, place), 3);
  const std::vector<CEventObj*> events = Events(clip.GetEditEvents());
  ASSERT_EQ(events.size(), 3u);
  EXPECT_TRUE(events[0]->IsLoadEvent());
  EXPECT_TRUE(events[1]->IsEnterFrameEvent());
  EXPECT_TRUE(events[2]->IsSelfForm());
  EXPECT_EQ(events[2]->GetFlags(), 65u << 9);
  EXPECT_EQ(events[0]->GetBodyText().ToUtf8(), "{\nplay();\n}");
  EXPECT_EQ(events[1]->GetBodyText().ToUtf8(), "{\nplay();\n}");
  EXPECT_EQ(events[2]->GetBodyText().ToUtf8(), "{\nstop();\n}");
  // The clip keeps the unload handler as read, for its placement.
  using SKept = CSymbolObj::SKeptClipAction;
  EXPECT_EQ(clip.GetKeptClipActions(), (std::vector<SKept>{{0x4, 0, Records({SwfAction::kStop})}}));
  EXPECT_TRUE(clip.IsHandlersAsClipActions());
}

TEST_F(EventImport, AClipKeepsTheHandlersNoEventStandsForAsRead) {
  struct SCase {
    DWORD flags;
    int events;         // script events made
    DWORD keptFlags;    // the record kept as read (0: none)
  } cases[] = {
      {0x200, 0, 0x200},               // initialize runs before the first frame, unlike load
      {0x1 | 0x200, 1, 0x200},         // load is still an event
      {0x40000 | 0x100, 0, 0x40100},   // construct and data
      {0x2, 1, 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.flags);
    CSpriteObj sprite;
    CPlaceObject2 place;
    place.AddClipEvent(c.flags, 0, Records({SwfAction::kPlay}));
    EXPECT_EQ(ImportClipEvents(sprite, place), c.events);
    EXPECT_TRUE(sprite.IsHandlersAsClipActions());
    const std::vector<CSymbolObj::SKeptClipAction>& kept = sprite.GetKeptClipActions();
    ASSERT_EQ(kept.size(), c.keptFlags ? 1u : 0u);
    if (c.keptFlags) { EXPECT_EQ(kept[0].flags, c.keptFlags); }
  }
}

}  // namespace
