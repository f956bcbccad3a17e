// The action dialogs' lists in a window: a goto's "Target:" field offers
// the clips the script can address, and its "Frame:" field, dropped down
// after a target was typed, the labels of the timeline that target names;
// a label picked from the list is written into the action.
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "action_editor/action_dialog.h"
#include "actions/action_factory.h"
#include "editor_env.h"
#include "model/action_obj.h"
#include "model/button_obj.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "support/named_children.h"

namespace editor_test {
namespace {

using test_support::AddNamedChild;
using test_support::Utf8List;

wxPoint Centre(wxWindow* w) { return w->GetScreenRect().GetPosition() + w->GetSize() / 2; }

class ActionDialogLists : public EditorWindowTest {};

TEST_F(ActionDialogLists, AGotosTargetAndLabelListsFollowTheMovie) {
  // Scene: a { b }, ball, btn; the scene labels frame 1 "intro", a labels
  // its frame 2 "a2".
  CSceneObj scene;
  scene.SetName(CString(u"Scene 1"));
  CSpriteObj* a = AddNamedChild<CSpriteObj>(&scene, u"a");
  AddNamedChild<CSpriteObj>(a, u"b");
  AddNamedChild<CSpriteObj>(&scene, u"ball");
  AddNamedChild<CButtonObj>(&scene, u"btn");
  ASSERT_TRUE(scene.SetScriptText(CString(u"onFrame (1) {\n  setLabel(\"intro\");\n}\n"), false));
  ASSERT_TRUE(a->SetScriptText(CString(u"onFrame (2) {\n  setLabel(\"a2\");\n}\n"), false));

  InstallActionFactory();
  std::unique_ptr<CActionObj> action(CreateActionFromCommand(35117, nullptr));  // go to a label
  ASSERT_NE(action, nullptr);
  auto* dialog = new CActionDialog(Frame(), *action);
  dialog->SetSymbol(a);
  dialog->Show();
  Pump(0.1);

  const std::vector<std::string> targets = Utf8List(dialog->GetOfferedEntries(CString(u"Target:")));
  // Only clips: a goto plays a timeline.
  EXPECT_EQ(targets, (std::vector<std::string>{"this", "", "b", "_parent", "_parent.a", "_parent.ball", "_root"}));
  // Without a target, the labels of its own timeline.
  EXPECT_EQ(Utf8List(dialog->GetOfferedEntries(CString(u"Frame:"))), (std::vector<std::string>{"a2"}));

  // "_parent" typed as the target...
  wxUIActionSimulator sim;
  auto* target = dynamic_cast<wxComboBox*>(dialog->GetFieldControl(CString(u"Target:")));
  auto* frame = dynamic_cast<wxTextCtrl*>(dialog->GetFieldControl(CString(u"Frame:")));
  ASSERT_NE(target, nullptr);
  ASSERT_NE(frame, nullptr);
  // In label mode the frame is literal: quotes beside it and its label menu.
  EXPECT_EQ(dialog->GetFields().GetMarkText(CString(u"Frame:"), false).ToUtf8(), "\"");
  ASSERT_NE(dialog->GetFields().GetMenuButton(CString(u"Frame:")), nullptr);
  EXPECT_TRUE(dialog->GetFields().GetMenuButton(CString(u"Frame:"))->IsShown());
  sim.MouseMove(Centre(target) - wxPoint(target->GetSize().x / 4, 0));
  sim.MouseClick();
  ASSERT_TRUE(PumpUntil([&] { return target->HasFocus() || wxWindow::FindFocus() == target; }, 5));
  sim.Char('A', wxMOD_CONTROL);
  sim.Text("_parent");
  ASSERT_TRUE(PumpUntil([&] { return target->GetValue() == "_parent"; }, 5)) << target->GetValue();

  // ...the frame's label menu offers the scene's labels.
  EXPECT_EQ(Utf8List(dialog->GetOfferedEntries(CString(u"Frame:"))), (std::vector<std::string>{"intro"}));
  Pump(0.3);
  Screenshot(dialog, "goto-label-list");
  // The entry picked from the menu.
  dialog->GetFields().PickEntry(CString(u"Frame:"), CString(u"intro"));
  EXPECT_EQ(frame->GetValue(), "intro");
  Screenshot(dialog, "goto-label-picked");
  EXPECT_TRUE(dialog->ApplyToAction());
  EXPECT_EQ(action->GetScriptText().ToUtf8(), "_parent.gotoAndPlay(\"intro\");");
  dialog->Destroy();
}

}  // namespace
}  // namespace editor_test
