/*
 * Checks how commands and their user-interface updates travel along a chain of command targets.
 * Frame asks its view first, the view tries its own map and then its document, and after that come
 * the frame's own map and the application; a TRUE result ends the route. Command handlers append
 * to g_log, which shows who ran, while update handlers write to a CCmdUIState that the tests read
 * back.
 */
#include "platform/command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Shared by the handlers of all targets and kept between tests, so it must be cleared before a
// command whose log is compared.
std::vector<std::string> g_log;

// Four targets in the order a frame routes: view, document, frame, app.
class App : public CCmdTarget {
  DECLARE_COMMAND_MAP()
 public:
  void OnAbout() { g_log.push_back("app:about"); }
  void OnUpdateAbout(CCmdUI* ui) { ui->Enable(TRUE); }
  void OnShared() { g_log.push_back("app:shared"); }
};
BEGIN_COMMAND_MAP(App, CCmdTarget)
  ON_COMMAND(57664, &App::OnAbout)
  ON_UPDATE_COMMAND_UI(57664, &App::OnUpdateAbout)
  ON_COMMAND(100, &App::OnShared)
END_COMMAND_MAP()

class Doc : public CCmdTarget {
  DECLARE_COMMAND_MAP()
 public:
  bool modified = false;
  void OnSave() { g_log.push_back("doc:save"); }
  void OnUpdateSave(CCmdUI* ui) { ui->Enable(modified); }
  // The return value decides whether routing goes on. The call is logged before that, so id 200
  // leaves a trace in the log even though ExecuteCommand reports it as unhandled.
  BOOL OnMaybe(UINT id) {
    g_log.push_back("doc:maybe" + std::to_string(id));
    return id == 201;  // takes 201, lets 200 route on
  }
  // Declines the update, so this entry does not count as an answer for id 100 and the search goes
  // on to the application, which has the command handler.
  void OnUpdateShared(CCmdUI* ui) { ui->ContinueRouting(); }
};
BEGIN_COMMAND_MAP(Doc, CCmdTarget)
  ON_COMMAND(57603, &Doc::OnSave)
  ON_UPDATE_COMMAND_UI(57603, &Doc::OnUpdateSave)
  ON_COMMAND_EX_RANGE(200, 201, &Doc::OnMaybe)
  ON_UPDATE_COMMAND_UI(100, &Doc::OnUpdateShared)
END_COMMAND_MAP()

class View : public CCmdTarget {
  DECLARE_COMMAND_MAP()
 public:
  Doc* doc = nullptr;
  void OnCut() { g_log.push_back("view:cut"); }
  void OnUpdateCut(CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetText(u"Cut Shape");
  }
  // The view's own entries win over the document's, and a view without a document simply reports
  // the message as unhandled.
  BOOL OnCmdMsg(UINT id, int code, CCmdUI* ui) override {
    if (CCmdTarget::OnCmdMsg(id, code, ui)) return TRUE;
    return doc && doc->OnCmdMsg(id, code, ui);
  }
};
BEGIN_COMMAND_MAP(View, CCmdTarget)
  ON_COMMAND(57635, &View::OnCut)
  ON_UPDATE_COMMAND_UI(57635, &View::OnUpdateCut)
END_COMMAND_MAP()

class FrameBase : public CCmdTarget {
  DECLARE_COMMAND_MAP()
 public:
  bool toolbarShown = true;
  void OnToolbar() {
    toolbarShown = !toolbarShown;
    g_log.push_back("framebase:toolbar");
  }
  // Sets only the check mark. The enabled state is left open, so DoUpdate settles it by whether a
  // command handler exists.
  void OnUpdateToolbar(CCmdUI* ui) { ui->SetCheck(toolbarShown); }
};
BEGIN_COMMAND_MAP(FrameBase, CCmdTarget)
  ON_COMMAND(59392, &FrameBase::OnToolbar)
  ON_UPDATE_COMMAND_UI(59392, &FrameBase::OnUpdateToolbar)
END_COMMAND_MAP()

// A derived class's entries come before its base's.
class Frame : public FrameBase {
  DECLARE_COMMAND_MAP()
 public:
  View* view = nullptr;
  App* app = nullptr;
  UINT activeLayout = 0;
  void OnLayoutFile(UINT id) { g_log.push_back("frame:layout" + std::to_string(id)); }
  // One handler serves ids 35910 to 35919, so it compares the id being updated with the active
  // one; at most one of them gets the radio mark.
  void OnUpdateLayoutFile(CCmdUI* ui) { ui->SetRadio(ui->m_nID == activeLayout); }
  // Uses the same id as Doc::OnSave, so it runs only when the route through the view and document
  // does not take the command.
  void OnSave() { g_log.push_back("frame:save"); }
  // The base call searches Frame's map and then FrameBase's, which is how 59392 reaches OnToolbar.
  // Asking the view before it gives the document precedence over the frame for 57603.
  BOOL OnCmdMsg(UINT id, int code, CCmdUI* ui) override {
    if (view && view->OnCmdMsg(id, code, ui)) return TRUE;
    if (CCmdTarget::OnCmdMsg(id, code, ui)) return TRUE;
    return app && app->OnCmdMsg(id, code, ui);
  }
};
BEGIN_COMMAND_MAP(Frame, FrameBase)
  ON_COMMAND_RANGE(35910, 35919, &Frame::OnLayoutFile)
  ON_UPDATE_COMMAND_UI_RANGE(35910, 35919, &Frame::OnUpdateLayoutFile)
  ON_COMMAND(57603, &Frame::OnSave)
END_COMMAND_MAP()

class CommandRouting : public testing::Test {
 protected:
  // The pointers refer to members of the same fixture object, so they stay valid for the whole
  // test, and each test starts with fresh targets.
  void SetUp() override {
    g_log.clear();
    view.doc = &doc;
    frame.view = &view;
    frame.app = &app;
  }
  App app;
  Doc doc;
  View view;
  Frame frame;
};

TEST_F(CommandRouting, CommandsTravelViewDocumentFrameApplication) {
  struct Case {
    UINT id;
    bool handled;
    std::vector<std::string> log;
  } cases[] = {
      {57635, true, {"view:cut"}},             // the view's own
      {57603, true, {"doc:save"}},             // the document before the frame
      {59392, true, {"framebase:toolbar"}},    // from the frame's base class
      {35912, true, {"frame:layout35912"}},    // a dynamic range
      {57664, true, {"app:about"}},            // last, the application
      {200, false, {"doc:maybe200"}},          // declined, nobody else has it
      {201, true, {"doc:maybe201"}},           // taken by the extended handler
      {100, true, {"app:shared"}},             // update handler only in the doc
      {4242, false, {}},
  };
  for (const auto& c : cases) {
    g_log.clear();
    EXPECT_EQ(frame.ExecuteCommand(c.id), c.handled) << c.id;
    EXPECT_EQ(g_log, c.log) << c.id;
  }
  // Without an active view, the document's handler is not reached.
  frame.view = nullptr;
  g_log.clear();
  EXPECT_TRUE(frame.ExecuteCommand(57603));
  EXPECT_EQ(g_log, std::vector<std::string>{"frame:save"});
}

TEST_F(CommandRouting, UpdateHandlersSetEnableCheckRadioAndText) {
  struct Case {
    UINT id;
    bool disableIfNoHandler;
    // An empty optional means that nothing set the property, which differs from setting it to
    // false: 35914 has radio false, while 57635 has no radio state at all.
    std::optional<bool> enabled;
    std::optional<int> check;
    std::optional<bool> radio;
    std::optional<CString> text;
  } cases[] = {
      {57635, true, true, {}, {}, CString(u"Cut Shape")},
      {57603, true, false, {}, {}, {}},      // document not modified
      {59392, true, true, 1, {}, {}},        // check only: enabled by its command handler
      {35913, true, true, {}, true, {}},     // radio on the active layout
      {35914, true, true, {}, false, {}},
      {57664, true, true, {}, {}, {}},
      {100, true, true, {}, {}, {}},         // update routed on, command found
      {4242, true, false, {}, {}, {}},       // no handler anywhere: disabled
      {4242, false, {}, {}, {}, {}},         // ... unless told not to
  };
  frame.activeLayout = 35913;
  for (const auto& c : cases) {
    CCmdUIState ui(c.id);
    // If no update handler sets the enabled state, it follows from whether a command handler is
    // found, without running it. Id 4242 has none, so it is disabled, or left unset when the flag
    // is false.
    ui.DoUpdate(&frame, c.disableIfNoHandler);
    EXPECT_EQ(ui.enabled, c.enabled) << c.id;
    EXPECT_EQ(ui.check, c.check) << c.id;
    EXPECT_EQ(ui.radio, c.radio) << c.id;
    EXPECT_EQ(ui.text, c.text) << c.id;
  }
  // Save was disabled in the table above because modified was false; the same id must now come out
  // enabled.
  doc.modified = true;
  CCmdUIState save(57603);
  save.DoUpdate(&frame, true);
  EXPECT_EQ(save.enabled, true);
  EXPECT_TRUE(g_log.empty()) << "updates run no commands";
}

TEST(CommandIds, DynamicRanges) {
  struct Case {
    UINT id;
    bool dynamic;
  } cases[] = {{35899, false}, {35900, true}, {35919, true}, {35920, false}, {35999, false},
               {36000, true},  {37899, true}, {37900, false}, {37999, false}, {38000, true},
               {39999, true},  {40000, false}, {33602, false}};
  // The table tests both sides of the range edges: 35919 is dynamic and 35920 is not, 37899 is and
  // 37900 is not, 39999 is and 40000 is not.
  for (const auto& c : cases) EXPECT_EQ(IsDynamicCommand(c.id), c.dynamic) << c.id;
}

}  // namespace
