// The Object Attributes dialog: its values applied to one or several
// selected objects in one undo step, the passwords that guard seven of the
// attributes, and the dialog itself opened by its command in the real
// frame, driven through its controls and the password dialogs.
#include <wx/statbmp.h>

#include "components/known_passwords.h"
#include "components/ui/component_commands.h"
#include "components/ui/object_attributes.h"
#include "components/ui/object_attributes_dialog.h"
#include "properties/pages/assets_page.h"
#include "dialogs/password_dialogs.h"
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include "media/audio_obj.h"
#include "model/sprite_obj.h"
#include "support/wx_screenshot.h"
#include "window_fixture.h"

namespace component_windows {
namespace {

using test_support::Pump;
using test_support::Screenshot;

// Checks ObjectAttributes from two sides: as plain values that a test builds, edits and writes
// back with Apply, and through the frame's command, where a modal hook plays the user. Values
// built from one object reach the whole selection when that object is part of it, while values
// built from a list reach the objects in the list. Known passwords live outside the fixture,
// behind free functions, so SetUp clears them and swaps the provider, and TearDown puts both back.
// Tests compare the undo count before and after, since a change to many objects must add a single
// entry.
class ObjectAttributesTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ForgetKnownPasswordsForTesting();
    // The call hands back the provider that was in place, which is kept for TearDown. It has to
    // come before InstallKnownPasswords, or the pointer saved here would no longer be the one from
    // before the test.
    m_previous = SetKnownPasswords(nullptr);
    InstallKnownPasswords();
  }
  void TearDown() override {
    // The earlier provider returns before the list is forgotten and the frame goes down, so
    // nothing a test added carries over into the next one.
    SetKnownPasswords(m_previous);
    ForgetKnownPasswordsForTesting();
    FrameTest::TearDown();
  }
  void Select(const std::vector<CDorvoObj*>& objects) {
    m_scene->ClearSelection();
    for (CDorvoObj* o : objects) m_scene->AddChildToSelection(o, false);
  }
  // CanUndo fills in the complete menu text, so the expected strings in the tests begin with "Undo
  // ".
  std::string LastUndoLabel() {
    CString label;
    m_doc->CanUndo(&label);
    return label.ToUtf8();
  }
  IKnownPasswords* m_previous = nullptr;
};

TEST_F(ObjectAttributesTest, SeveralSelectedObjectsTakeOnlyWhatChanged) {
  CGraphicObj* a = AddShape(*m_scene, u"a");
  CGraphicObj* b = AddShape(*m_scene, u"b");
  CGraphicObj* c = AddShape(*m_scene, u"c");
  // Hiding just the first object makes the three differ in one attribute. If Apply wrote every
  // value instead of the changed ones, b and c would come out hidden too.
  a->SetHidden(true);
  Select({a, b, c});
  const int undo = UndoCount();
  {
    // Built from a alone, yet Apply reaches b and c because a is in the selection with them.
    ObjectAttributes v(a);
    EXPECT_FALSE(v.m_nameEditable) << "three different names";
    EXPECT_TRUE(v.IsVisual());
    v.m_outlineColor = 0x0000FF;
    ASSERT_TRUE(v.Apply(m_doc));
  }
  EXPECT_EQ(UndoCount(), undo + 1);
  EXPECT_EQ(LastUndoLabel(), "Undo Edit attributes within Scene 1");
  EXPECT_TRUE(a->IsHiddenOwn());
  EXPECT_FALSE(b->IsHiddenOwn());
  EXPECT_FALSE(c->IsHiddenOwn());
  for (CGraphicObj* o : {a, b, c}) EXPECT_EQ(o->GetOutlineColor(), 0x0000FF);
  {
    // These values are read afresh from a, which is still hidden, so the hide box starts at 1 and
    // setting it to 0 counts as a change. Lock goes from 0 to 1, and both changes share one undo
    // entry.
    ObjectAttributes v(a);
    v.m_checks[ObjectAttributes::kHide] = 0;
    v.m_checks[ObjectAttributes::kLock] = 1;
    ASSERT_TRUE(v.Apply(m_doc));
  }
  for (CGraphicObj* o : {a, b, c}) {
    EXPECT_FALSE(o->IsHiddenOwn()) << o->GetName().ToUtf8();
    EXPECT_TRUE(o->IsLockedOwn()) << o->GetName().ToUtf8();
  }
  // Nothing changed: no undo entry.
  EXPECT_FALSE(ObjectAttributes(a).Apply(m_doc));
  // Two entries for the two calls that changed something; the third Apply returned false and added
  // none.
  EXPECT_EQ(UndoCount(), undo + 2);
  // One object alone: its own name, its own label.
  Select({b});
  ObjectAttributes v(b);
  EXPECT_TRUE(v.m_nameEditable);
  v.m_name = u"renamed";
  v.m_checks[ObjectAttributes::kExclude] = 1;
  ASSERT_TRUE(v.Apply(m_doc));
  EXPECT_EQ(b->GetName(), CString(u"renamed"));
  // The exclude box is stored as protection flag 7. Object c is checked as well because it was
  // selected earlier and must no longer be reached.
  EXPECT_TRUE(b->GetProtectionFlag(7));
  EXPECT_FALSE(c->GetProtectionFlag(7));
  EXPECT_EQ(LastUndoLabel(), "Undo Edit attributes for b") << "the name before the change";
}

// Values made from a list of objects (the content tree's selected symbols,
// which are not selected in a timeline): the first one's values, what
// changed written to all of them in one undo step, their names their own.
// A list of one is that object alone.
TEST_F(ObjectAttributesTest, AListOfObjectsTakesWhatChangedInOneStep) {
  CGraphicObj* a = AddShape(*m_scene, u"a");
  CGraphicObj* b = AddShape(*m_scene, u"b");
  CGraphicObj* c = AddShape(*m_scene, u"c");
  // The lock goes on the second object, not the first. The values show a's unlocked state, and b
  // stays locked after Apply only if untouched boxes are left out of the write.
  b->SetLocked(true);
  // With nothing selected, the objects can be reached only through the list handed to the
  // constructor.
  m_scene->ClearSelection();
  const int undo = UndoCount();
  {
    ObjectAttributes v(std::vector<CSymbolObj*>{a, b, c});
    EXPECT_EQ(v.GetObject(), a);
    EXPECT_FALSE(v.m_nameEditable);
    EXPECT_EQ(v.m_checks[ObjectAttributes::kLock], 0) << "the first object's values";
    // The name is set even though it is not editable here. Apply ignores it, so a and c keep their
    // names below and only the hide box is written.
    v.m_name = u"all";
    v.m_checks[ObjectAttributes::kHide] = 1;
    ASSERT_TRUE(v.Apply(m_doc));
  }
  EXPECT_EQ(UndoCount(), undo + 1);
  EXPECT_EQ(LastUndoLabel(), "Undo Edit attributes for multiple symbols");
  for (CGraphicObj* o : {a, b, c}) EXPECT_TRUE(o->IsHiddenOwn()) << o->GetName().ToUtf8();
  EXPECT_TRUE(b->IsLockedOwn()) << "what was not changed stays each one's own";
  EXPECT_EQ(a->GetName(), CString(u"a"));
  EXPECT_EQ(c->GetName(), CString(u"c"));
  EXPECT_FALSE(ObjectAttributes(std::vector<CSymbolObj*>{a, b}).Apply(m_doc)) << "nothing changed";
  EXPECT_EQ(UndoCount(), undo + 1);
  {
    // The same object listed twice counts as one object: its name can be edited, and the undo
    // label names it instead of speaking of multiple symbols.
    ObjectAttributes one(std::vector<CSymbolObj*>{c, c});
    EXPECT_TRUE(one.m_nameEditable);
    one.m_name = u"see";
    ASSERT_TRUE(one.Apply(m_doc));
  }
  EXPECT_EQ(c->GetName(), CString(u"see"));
  EXPECT_EQ(LastUndoLabel(), "Undo Edit attributes for c");
  // An empty list is a valid input. There is no object behind the values, and Apply reports that
  // nothing was changed.
  const ObjectAttributes none(std::vector<CSymbolObj*>{});
  EXPECT_EQ(none.GetObject(), nullptr);
  EXPECT_FALSE(none.Apply(m_doc));
}

TEST_F(ObjectAttributesTest, EnablingFollowsContentAndPasswords) {
  // A sound has nothing drawn on the stage.
  auto* empty = new CAudioObj(m_scene);
  m_scene->AddChildTail(empty);
  CGraphicObj* shape = AddShape(*m_scene, u"shape");
  // Two guarded attributes, with only the second password made known below. That difference
  // decides whether a box can be used: read only script stays disabled for this shape, conceal
  // script is enabled.
  shape->SetPassword(CSymbolObj::kReadonlyScriptPassword, u"pw");
  shape->SetPassword(CSymbolObj::kConcealScriptPassword, u"known");
  AddKnownPassword(u"known", u"mine", true);

  const ObjectAttributes none(nullptr);
  // Despite its name, this holds the values of the sound, as does the sprite column of the table.
  const ObjectAttributes sprite(empty);
  const ObjectAttributes guarded(shape);
  // One row gives a box and whether it is enabled for no object, the sound and the guarded shape.
  // For read only script that is false, true, false: the sound has no password on it, while the
  // shape's "pw" is not known.
  struct Case {
    int box;
    bool none, sprite, guarded;
  };
  const Case cases[] = {
      {ObjectAttributes::kOutline, false, false, true},
      {ObjectAttributes::kHide, false, false, true},
      {ObjectAttributes::kAspectScale, false, false, true},
      {ObjectAttributes::kExpose, false, true, true},
      {ObjectAttributes::kReadonlyScript, false, true, false},
      {ObjectAttributes::kConcealScript, false, true, true},
      {ObjectAttributes::kExclude, false, true, true},
  };
  for (const Case& c : cases) {
    const char* caption = ObjectAttributes::Info(c.box).caption;
    EXPECT_EQ(none.IsBoxEnabled(c.box), c.none) << caption;
    EXPECT_EQ(sprite.IsBoxEnabled(c.box), c.sprite) << caption;
    EXPECT_EQ(guarded.IsBoxEnabled(c.box), c.guarded) << caption;
  }
  // "Lock aspect when resizing" only for what takes a new size on its own
  // geometry: a shape, not a movie clip (which is scaled).
  auto* clip = new CSpriteObj(m_scene, false);
  m_scene->AddChildTail(clip);
  // The shape inside gives the clip something drawn, unlike the sound above, so the two aspect
  // boxes can differ by the kind of object.
  AddShape(*clip, u"inside");
  const ObjectAttributes movieClip(clip);
  EXPECT_TRUE(guarded.IsBoxEnabled(ObjectAttributes::kAspectResize));
  EXPECT_FALSE(movieClip.IsBoxEnabled(ObjectAttributes::kAspectResize));
  EXPECT_TRUE(movieClip.IsBoxEnabled(ObjectAttributes::kAspectScale));
  // The dialog depends on the state of the password: one that is set but not known must be
  // entered, a known one can be changed, and a missing one can be set.
  EXPECT_EQ(guarded.DialogFor(CSymbolObj::kReadonlyScriptPassword), ObjectAttributes::KeyDialog::Enter);
  EXPECT_EQ(guarded.DialogFor(CSymbolObj::kConcealScriptPassword), ObjectAttributes::KeyDialog::Change);
  EXPECT_EQ(guarded.DialogFor(CSymbolObj::kExcludedPassword), ObjectAttributes::KeyDialog::Set);
  // There are fewer captions than dialogs. A password that must first be entered also shows
  // "Change Password...", so the caption does not tell whether the attribute is locked.
  EXPECT_EQ(guarded.KeyCaption(CSymbolObj::kExcludedPassword), CString(u"Set Password..."));
  EXPECT_EQ(guarded.KeyCaption(CSymbolObj::kReadonlyScriptPassword), CString(u"Change Password..."));
  // The suggested description joins the object's name, a colon and the attribute. The pieces are
  // checked one by one, which leaves the text between them free.
  const CString description = guarded.DefaultDescription(CSymbolObj::kReadonlyScriptPassword);
  EXPECT_NE(description.Find(u"shape"), -1) << description.ToUtf8();
  EXPECT_NE(description.Find(u":"), -1) << description.ToUtf8();
  EXPECT_NE(description.Find(u" Read only script"), -1) << description.ToUtf8();
}

TEST_F(ObjectAttributesTest, KeyResultsSetClearAndUnlock) {
  CGraphicObj* shape = AddShape(*m_scene, u"shape");
  shape->SetPassword(CSymbolObj::kReadonlyScriptPassword, u"pw");
  Select({shape});
  ObjectAttributes v(shape);
  CString error;
  // A wrong password changes nothing.
  EXPECT_FALSE(v.TakeKeyResult(CSymbolObj::kReadonlyScriptPassword, ObjectAttributes::KeyDialog::Enter, u"PW",
                               u"d", &error));
  // "PW" differs from "pw" only in case, so the comparison is case sensitive. The failed try
  // leaves the box locked and must not enter the list of known passwords either.
  EXPECT_EQ(error, CString(u"Incorrect password entered"));
  EXPECT_FALSE(v.IsBoxEnabled(ObjectAttributes::kReadonlyScript));
  EXPECT_FALSE(v.IsModified());
  EXPECT_EQ(FindKnownPasswordText(u"PW"), -1);
  // The right one unlocks at once and is known from now on.
  EXPECT_TRUE(v.TakeKeyResult(CSymbolObj::kReadonlyScriptPassword, ObjectAttributes::KeyDialog::Enter, u"pw", u"d",
                              &error));
  EXPECT_TRUE(v.IsBoxEnabled(ObjectAttributes::kReadonlyScript));
  EXPECT_FALSE(v.IsModified()) << "entering a password changes nothing on the object";
  EXPECT_GE(FindKnownPasswordText(u"pw"), 0);
  // A new password on another attribute, and the known one cleared.
  EXPECT_TRUE(v.TakeKeyResult(CSymbolObj::kExcludedPassword, ObjectAttributes::KeyDialog::Set, u"x,1", u"e", &error));
  // An empty text from the Change dialog means that the password is removed. Both results are held
  // in the values until Apply, which writes them to the shape in one step.
  EXPECT_TRUE(v.TakeKeyResult(CSymbolObj::kReadonlyScriptPassword, ObjectAttributes::KeyDialog::Change, CString(),
                              CString(), &error));
  EXPECT_TRUE(v.IsModified());
  ASSERT_TRUE(v.Apply(m_doc));
  EXPECT_FALSE(shape->HasPassword(CSymbolObj::kReadonlyScriptPassword));
  ASSERT_TRUE(shape->HasPassword(CSymbolObj::kExcludedPassword));
  CPassword digest;
  shape->GetPassword(CSymbolObj::kExcludedPassword, digest);
  // The password was given as "x,1" and matches "x_1": a comma counts as an underscore.
  EXPECT_TRUE(digest.Matches(u"x_1"));
  // Undo brings the old password back.
  m_doc->OnEditUndo();
  // The object is taken from the scene again, because the one there after an undo need not be the
  // one that shape points to.
  CSymbolObj* restored = DYNAMIC_DOWNCAST(CSymbolObj, m_scene->GetChildren().GetHead());
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->HasPassword(CSymbolObj::kReadonlyScriptPassword));
  EXPECT_FALSE(restored->HasPassword(CSymbolObj::kExcludedPassword));
}

TEST_F(ObjectAttributesTest, TheDialogUnlocksWithAnEnteredPasswordAndAppliesOnOk) {
  CGraphicObj* shape = AddShape(*m_scene, u"guarded");
  shape->SetPassword(CSymbolObj::kReadonlyScriptPassword, u"pw");
  Select({shape});
  const ObjectAttributes::BoxInfo& info = ObjectAttributes::Info(ObjectAttributes::kReadonlyScript);
  // Asks the frame to update the command's state without running it, which shows that the command
  // has a handler before the dialog is opened.
  ASSERT_TRUE(m_frame->OnCmdMsg(component_commands::kObjectAttributes, CN_UPDATE_COMMAND_UI, nullptr));
  int dialogs = 0;
  // The hook stands in for the user in each modal dialog and returns its result. It is entered a
  // second time while the first call is still running: the click on the key button opens the
  // password dialog, which the first branch handles before that click returns.
  SetModalHookForTesting([&](wxDialog& dlg) {
    ++dialogs;
    if (dynamic_cast<CPasswordEnterDlg*>(&dlg)) {
      dlg.Show();
      Type(dlg, CPasswordDlg::kIdPassword, "pw");
      Screenshot(&dlg, "enter");
      Click(dlg, kIdOk);
      dlg.Hide();
      return int(wxID_OK);
    }
    EXPECT_NE(dynamic_cast<CObjAttributeDlg*>(&dlg), nullptr);
    dlg.Show();
    test_support::PumpUntil([&] { return dlg.IsShownOnScreen(); }, 2);
    EXPECT_FALSE(Enabled(dlg, info.id));
    EXPECT_FALSE(PadlockShowsOpen(dynamic_cast<wxStaticBitmap*>(dlg.FindWindow(info.iconId))));
    EXPECT_EQ(dlg.FindWindow(info.keyId)->GetLabel(), "Change Password...");
    EXPECT_EQ(dlg.FindWindow(CObjAttributeDlg::kIdName)->IsEnabled(), true);
    Screenshot(&dlg, "locked");
    Click(dlg, info.keyId);
    // By now the nested password dialog has closed with OK, so the box and padlock must have
    // changed while the attributes dialog is still open.
    EXPECT_TRUE(Enabled(dlg, info.id));
    EXPECT_TRUE(PadlockShowsOpen(dynamic_cast<wxStaticBitmap*>(dlg.FindWindow(info.iconId))));
    Click(dlg, info.id);
    Pump(0.1);
    Screenshot(&dlg, "unlocked");
    Click(dlg, kIdOk);
    dlg.Hide();
    return int(wxID_OK);
  });
  const int undo = UndoCount();
  EXPECT_TRUE(m_frame->ExecuteCommand(component_commands::kObjectAttributes));
  // One call for the attributes dialog and one for the password dialog inside it.
  EXPECT_EQ(dialogs, 2);
  EXPECT_TRUE(shape->GetProtectionFlag(3)) << "read only script ticked";
  EXPECT_EQ(UndoCount(), undo + 1);
  EXPECT_GE(FindKnownPasswordText(u"pw"), 0);
  // The profile counts one saved entry but must not hold its text in plain form. The quotes in the
  // search keep these two letters from matching inside a longer word.
  EXPECT_EQ(GetAppProfile()->ExportText().find("\"pw\""), std::string::npos);
  EXPECT_EQ(GetProfileInt(u"Passwords", u"Count", 0), 1);
}

TEST_F(ObjectAttributesTest, ACancelledDialogLeavesTheObjectAndRestoresTheList) {
  CGraphicObj* shape = AddShape(*m_scene, u"plain");
  Select({shape});
  const ObjectAttributes::BoxInfo& info = ObjectAttributes::Info(ObjectAttributes::kConcealScript);
  SetModalHookForTesting([&](wxDialog& dlg) {
    if (dynamic_cast<CPasswordSetDlg*>(&dlg)) {
      dlg.Show();
      Type(dlg, CPasswordDlg::kIdPassword, "fresh");
      Type(dlg, CPasswordDlg::kIdVerify, "fresh");
      Click(dlg, kIdOk);
      dlg.Hide();
      return int(wxID_OK);
    }
    dlg.Show();
    EXPECT_EQ(dlg.FindWindow(info.keyId)->GetLabel(), "Set Password...");
    Click(dlg, info.keyId);
    // The caption changes as soon as the password is set, although the shape itself has none until
    // OK. Cancel must therefore drop a password that the dialog already shows as present.
    EXPECT_EQ(dlg.FindWindow(info.keyId)->GetLabel(), "Change Password...");
    Click(dlg, kIdCancel);
    dlg.Hide();
    return int(wxID_CANCEL);
  });
  const int undo = UndoCount();
  EXPECT_TRUE(m_frame->ExecuteCommand(component_commands::kObjectAttributes));
  EXPECT_FALSE(shape->HasPassword(CSymbolObj::kConcealScriptPassword));
  EXPECT_EQ(UndoCount(), undo);
  EXPECT_EQ(FindKnownPasswordText(u"fresh"), -1) << "the list is back as it was";
  EXPECT_EQ(GetProfileInt(u"Passwords", u"Count", 0), 1) << "the profile keeps what was saved";
}

// The Assets page beside the attributes: a frame that is no frame shows 1
// when the box is left, "Enable asset" waits for a name, and OK gives the
// change to every selected object (the page's object last) in the same
// undo step as the attributes, each keeping what was not changed.
TEST_F(ObjectAttributesTest, TheAssetsPageWritesWhatChangedToTheSelection) {
  CGraphicObj* a = AddShape(*m_scene, u"a");
  CGraphicObj* b = AddShape(*m_scene, u"b");
  // The two objects differ in asset name, enabled state and frame, so a value copied across
  // without having been changed on the page would show up in b.
  a->SetAssetName(CString(u"LogoA"));
  a->SetAssetEnabled(true);
  b->SetAssetName(CString(u"LogoB"));
  b->SetDefineFrame(4);
  Select({a, b});
  bool shown = false;
  SetModalHookForTesting([&](wxDialog& dlg) {
    auto* attributes = dynamic_cast<CObjAttributeDlg*>(&dlg);
    // A fatal ASSERT cannot be used in a lambda that returns a value. The early return avoids
    // using a null page, and the shown flag lets the test fail after the command has returned.
    EXPECT_NE(attributes, nullptr);
    if (!attributes || !attributes->GetAssetsPage()) return int(wxID_CANCEL);
    shown = true;
    dlg.Show();
    test_support::PumpUntil([&] { return dlg.IsShownOnScreen(); }, 2);
    EXPECT_EQ(attributes->GetNotebook()->GetPageCount(), 2u);
    EXPECT_EQ(attributes->GetNotebook()->GetPageText(1), "Assets");
    EXPECT_EQ(attributes->GetNotebook()->GetSelection(), 0) << "the attributes come first";
    attributes->GetNotebook()->SetSelection(1);
    Pump(0.2);
    CAssetsPage& page = *attributes->GetAssetsPage();
    auto text = [&](int id) { return std::string(dynamic_cast<wxTextCtrl*>(page.FindWindow(id))->GetValue().utf8_str()); };
    EXPECT_EQ(text(CAssetsPage::kIdAssetName), "LogoA");
    EXPECT_EQ(text(CAssetsPage::kIdFrame), "1");
    EXPECT_TRUE(Checked(dlg, CAssetsPage::kIdAssetEnabled));
    EXPECT_TRUE(page.FindWindow(CAssetsPage::kIdClassName)->IsShown()) << "a movie object may have a class";
    EXPECT_FALSE(Enabled(dlg, CAssetsPage::kIdImportEnabled)) << "no file to import from";
    Type(dlg, CAssetsPage::kIdFrame, "-2");
    // The focus event is made and sent by hand, so the correction of "-2" to "1" does not depend
    // on the desktop really moving the focus.
    wxFocusEvent leave(wxEVT_KILL_FOCUS, CAssetsPage::kIdFrame);
    leave.SetEventObject(page.FindWindow(CAssetsPage::kIdFrame));
    page.FindWindow(CAssetsPage::kIdFrame)->GetEventHandler()->ProcessEvent(leave);
    EXPECT_EQ(text(CAssetsPage::kIdFrame), "1");
    Type(dlg, CAssetsPage::kIdAssetName, "");
    EXPECT_FALSE(Enabled(dlg, CAssetsPage::kIdAssetEnabled)) << "no name to export under";
    // Typing the old name back leaves it equal to what the page started with, so it does not count
    // as a change and b keeps "LogoB".
    Type(dlg, CAssetsPage::kIdAssetName, "LogoA");
    EXPECT_TRUE(Enabled(dlg, CAssetsPage::kIdAssetEnabled));
    Type(dlg, CAssetsPage::kIdClassName, "Widget");
    Type(dlg, CAssetsPage::kIdImportFile, "shared.swf");
    Type(dlg, CAssetsPage::kIdImportName, "Logo");
    // The import box becomes available once a file and a name are filled in. It is left unticked
    // on purpose, so filling the fields alone must not turn the import on.
    EXPECT_TRUE(Enabled(dlg, CAssetsPage::kIdImportEnabled));
    Pump(0.2);
    Screenshot(&dlg, "assets");
    Click(dlg, kIdOk);
    dlg.Hide();
    return int(wxID_OK);
  });
  const int undo = UndoCount();
  EXPECT_TRUE(m_frame->ExecuteCommand(component_commands::kObjectAttributes));
  EXPECT_TRUE(shown);
  EXPECT_EQ(UndoCount(), undo + 1);
  for (CGraphicObj* o : {a, b}) {
    EXPECT_EQ(o->GetAssetClassName(), CString(u"Widget")) << o->GetName().ToUtf8();
    EXPECT_EQ(o->GetAssetSwfFile(), CString(u"shared.swf")) << o->GetName().ToUtf8();
    EXPECT_FALSE(o->IsImportEnabled()) << "the import was not ticked";
  }
  EXPECT_EQ(b->GetAssetName(), CString(u"LogoB")) << "its own name stays";
  // The page showed frame 1 from a, and it ended at 1 again after the correction, so b keeps its
  // own frame 4.
  EXPECT_EQ(b->GetDefineFrame(), 4);
  EXPECT_FALSE(b->IsAssetEnabled());
  EXPECT_TRUE(a->IsAssetEnabled());
  m_doc->OnEditUndo();
  // It does not matter which of the two objects is at the head, since neither had a class name
  // before the dialog.
  auto* first = DYNAMIC_DOWNCAST(CSymbolObj, m_scene->GetChildren().GetHead());
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->GetAssetClassName().IsEmpty()) << "one undo step takes it back";
}

}  // namespace
}  // namespace component_windows
