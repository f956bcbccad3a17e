// Which add-action commands are offered for an object: by its timeline, its
// selected event and the movie's SWF version; and the menu walk that greys
// the items by the same rules.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "actions/add_action_commands.h"
#include "actions/events/add_script_menus.h"
#include "document_fixtures.h"
#include "model/button_obj.h"
#include "model/event_list.h"
#include "model/event_obj.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"

namespace add_action_commands_test {

using namespace kovrin::test;
namespace {

enum : unsigned {
  kSetLabel = 35126, kPreload = 35138, kPlaySound = 35137, kStopSound = 35151, kTry = 35166, kCatch = 35167,
  kFinally = 35168, kThrow = 35169, kMethod = 35174, kStop = 35149, kImport = 35175, kForEach = 35176,
};

TEST(AddActionCommands, TheSetOfIds) {
  int count = 0;
  for (unsigned id = 35090; id < 35190; ++id) count += IsAddActionCommand(id) ? 1 : 0;
  EXPECT_EQ(count, 69);
  for (unsigned id : {35100u, 35147u, 35157u, 35164u, 35171u, 35172u, 35175u, 35176u})
    EXPECT_FALSE(IsAddActionCommand(id)) << id;
  for (unsigned id : {35101u, 35146u, 35148u, 35156u, 35158u, 35163u, 35165u, 35170u, 35173u, 35174u})
    EXPECT_TRUE(IsAddActionCommand(id)) << id;
}

CSceneObj* SingleScene(TMovieDoc& doc) {
  doc.root->ResetToSingleScene();
  return DYNAMIC_DOWNCAST(CSceneObj, doc.root->GetChildAt(doc.root->GetChildren().GetHeadPosition()));
}

// Parses the script into the symbol's events and selects the event whose
// header starts with `header` (none when empty).
void SelectEvent(CSymbolObj& symbol, const char16_t* script, const char16_t* header) {
  symbol.SetScriptText(CString(script), false);
  symbol.GetEditEvents().ClearSelectionQuiet();
  if (!*header) return;
  const CDorvoObjList& events = symbol.GetEditEvents().GetChildren();
  for (POSITION p = events.GetHeadPosition(); p;) {
    CDorvoObj* e = events.GetNext(p);
    auto* event = dynamic_cast<CEventObj*>(e);
    if (event && event->GetHeaderText().Left(CString(header).GetLength()) == CString(header)) {
      symbol.GetEditEvents().SelectChild(e);
      return;
    }
  }
  ADD_FAILURE() << "no event " << CString(header).ToUtf8();
}

TEST(AddActionCommands, ByTimelineAndSelectedEvent) {
  TMovieDoc doc;
  CSceneObj* scene = SingleScene(doc);
  ASSERT_NE(scene, nullptr);
  doc.root->SetSwfVersion(8);
  struct Case {
    const char16_t* script;
    const char16_t* selected;
    std::map<unsigned, bool> expected;
  };
  const Case cases[] = {
      // A scene with no event or a frame event selected: every command.
      {u"", u"", {{kSetLabel, true}, {kPreload, true}, {kPlaySound, true}, {kStop, true}}},
      {u"onFrame (1) {\n}\n", u"onFrame", {{kSetLabel, true}, {kPreload, true}, {kPlaySound, true}}},
      // Inside a mouse handler the frame commands are greyed.
      {u"on (press) {\n}\n", u"on (", {{kSetLabel, false}, {kPreload, false}, {kPlaySound, true}, {kStop, true}}},
      // Inside a function, a declaration or an enter-frame block the sound
      // commands too.
      {u"function f () {\n}\n", u"function", {{kSetLabel, false}, {kPlaySound, false}, {kStopSound, false}, {kStop, true}}},
      {u"var v = 1;\n", u"var", {{kSetLabel, false}, {kPlaySound, false}, {kStop, true}}},
      {u"onSelfEvent (enterFrame) {\n}\n", u"onSelfEvent", {{kPreload, false}, {kStopSound, false}, {kStop, true}}},
  };
  for (const Case& c : cases) {
    SelectEvent(*scene, c.script, c.selected);
    for (const auto& [id, on] : c.expected)
      EXPECT_EQ(CanAddActionCommand(id, scene), on) << CString(c.script).ToUtf8() << " id " << id;
  }
}

TEST(AddActionCommands, ByTheMoviesSwfVersion) {
  TMovieDoc doc;
  CSceneObj* scene = SingleScene(doc);
  ASSERT_NE(scene, nullptr);
  for (int version : {5, 6, 7}) {
    doc.root->SetSwfVersion(version);
    for (unsigned id : {kTry, kCatch, kFinally, kThrow}) EXPECT_EQ(CanAddActionCommand(id, scene), version >= 7) << version;
    EXPECT_EQ(CanAddActionCommand(kMethod, scene), version >= 6) << version;
  }
}

TEST(AddActionCommands, ButtonsReadOnlyScriptsAndNoObject) {
  TMovieDoc doc;
  CSceneObj* scene = SingleScene(doc);
  ASSERT_NE(scene, nullptr);
  doc.root->SetSwfVersion(8);
  auto* button = new CButtonObj(scene);
  scene->AddChildTail(button);
  button->CreateDefaultStates();
  // A button has no timeline of its own: its handlers take every command
  // but the frame ones.
  EXPECT_TRUE(CanAddActionCommand(kStop, button));
  EXPECT_TRUE(CanAddActionCommand(kPlaySound, button));
  EXPECT_FALSE(CanAddActionCommand(kSetLabel, button));
  EXPECT_FALSE(CanAddActionCommand(kPreload, button));
  // A button state takes none.
  ASSERT_NE(button->GetUpState(), nullptr);
  EXPECT_FALSE(CanAddActionCommand(kStop, button->GetUpState()));
  EXPECT_FALSE(CanAddActionCommand(kStop, nullptr));
  // Ids outside the set are never available (and never greyed by the walk).
  EXPECT_FALSE(CanAddActionCommand(kImport, scene));
}

// A menu of ids, with one submenu.
class TMenu : public IAddActionMenu {
 public:
  std::vector<unsigned> ids;
  std::vector<int> state;  // -1 untouched, 0 greyed, 1 enabled
  std::map<int, TMenu*> subs;
  int GetItemCount() const override { return int(ids.size()); }
  unsigned GetItemId(int i) const override { return ids[size_t(i)]; }
  IAddActionMenu* GetSubMenu(int i) override { return subs.count(i) ? subs[i] : nullptr; }
  void EnableItem(int i, bool on) override { state[size_t(i)] = on ? 1 : 0; }
};

TEST(AddActionCommands, TheMenuWalkGreysUnavailableItemsOnly) {
  TMovieDoc doc;
  CSceneObj* scene = SingleScene(doc);
  ASSERT_NE(scene, nullptr);
  doc.root->SetSwfVersion(6);
  TMenu exceptions;
  exceptions.ids = {kTry, kThrow};
  exceptions.state = {-1, -1};
  TMenu menu;
  menu.ids = {kStop, 0, kImport, kForEach, kMethod};
  menu.state = {-1, -1, -1, -1, -1};
  menu.subs[1] = &exceptions;
  EnableAddActionMenuItems(menu, scene);
  EXPECT_EQ(menu.state, (std::vector<int>{1, -1, -1, -1, 1}));
  EXPECT_EQ(exceptions.state, (std::vector<int>{0, 0}));
}

TEST(AddActionCommands, TheEventWalkGreysWhatTheObjectCannotTake) {
  CSpriteObj clip;
  TMenu button;
  button.ids = {35404, 35405};
  button.state = {-1, -1};
  TMenu menu;
  // A popup, comments, includes and imports (always greyed), an enter
  // frame, an action and the advanced-actions switch (left alone).
  menu.ids = {0, 35310, 35311, 35313, 35304, 35149, script_menus::kShowAdvancedActions};
  menu.state = std::vector<int>(menu.ids.size(), -1);
  menu.subs[0] = &button;
  EnableAddEventMenuItems(menu, &clip);
  EXPECT_EQ(menu.state, (std::vector<int>{-1, 0, 0, 0, 1, -1, -1}));
  EXPECT_EQ(button.state, (std::vector<int>{1, 1}));
  // Without an object every event item is greyed.
  EnableAddEventMenuItems(menu, nullptr);
  EXPECT_EQ(menu.state, (std::vector<int>{-1, 0, 0, 0, 0, -1, -1}));
  EXPECT_EQ(button.state, (std::vector<int>{0, 0}));
}

}  // namespace
}  // namespace add_action_commands_test
