// The password dialogs' enabling rules and the Paste Special captions,
// without a window.
#include <gtest/gtest.h>

#include "dialogs/password_dialogs.h"
#include "dialogs/paste_dialogs.h"
#include "platform/services.h"

namespace {

// Checks two functions of the password dialogs from one table, then the captions for clipboard
// formats. ComputePasswordDialogState gives the state of the controls, and PasswordDialogAccepts
// decides whether the texts may be taken. The stored password goes in as a CPassword made by this
// helper, while the typed ones go in as plain text.
CPassword Digest(const char16_t* text) {
  CPassword p;
  p.SetFromText(CString(text));
  return p;
}

TEST(PasswordDialogs, EnablingFollowsTheTypedTexts) {
  struct Case {
    const char* what;
    bool hasOld, hasVerify;
    const char16_t *current, *oldText, *password, *verify;
    bool passwordOn, verifyOn, descriptionOn, clearOn, okOn, accepts;
  };
  // The two flags make three dialogs: verify alone sets, neither enters, both change. An empty new
  // password turns Clear on and OK off yet is accepted, while a typed one needs OK. Comparison is
  // exact, so "olD" against "old" leaves everything below the old password off.
  const Case cases[] = {
      // Set: OK only with a password and an exact verify.
      {"set, empty", false, true, u"", u"", u"", u"", true, false, false, true, false, true},
      {"set, verify differs in case", false, true, u"", u"", u"Secret", u"secret", true, true, false, false, false,
       false},
      {"set, verified", false, true, u"", u"", u"Secret", u"Secret", true, true, true, false, true, true},
      // Enter: any text will do, the caller checks it.
      {"enter, empty", false, false, u"", u"", u"", u"", true, false, false, true, false, true},
      {"enter, typed", false, false, u"", u"", u"x", u"", true, true, true, false, true, true},
      // Change: nothing until the old password matches.
      {"change, wrong old", true, true, u"old", u"olD", u"new", u"new", false, false, false, false, false, false},
      {"change, right old", true, true, u"old", u"old", u"", u"", true, false, false, true, false, true},
      {"change, right old and new", true, true, u"old", u"old", u"new", u"new", true, true, true, false, true, true},
  };
  for (const Case& c : cases) {
    const CPassword current = Digest(c.current);
    const PasswordDialogState s = ComputePasswordDialogState(c.hasOld, c.hasVerify, current, CString(c.oldText),
                                                             CString(c.password), CString(c.verify), true);
    EXPECT_EQ(s.passwordEnabled, c.passwordOn) << c.what;
    EXPECT_EQ(s.verifyEnabled, c.verifyOn) << c.what;
    EXPECT_EQ(s.descriptionEnabled, c.descriptionOn) << c.what;
    EXPECT_EQ(s.clearEnabled, c.clearOn) << c.what;
    EXPECT_EQ(s.okEnabled, c.okOn) << c.what;
    EXPECT_EQ(s.oldPasswordEnabled, c.hasOld) << c.what;
    // Focus belongs in the old password field only while that text is wrong: true for "change,
    // wrong old", false once it matches.
    EXPECT_EQ(s.focusOld, c.hasOld && !c.passwordOn) << c.what;
    EXPECT_EQ(PasswordDialogAccepts(c.hasOld, c.hasVerify, current, CString(c.oldText), CString(c.password),
                                    CString(c.verify)),
              c.accepts)
        << c.what;
  }
}

// Known format names get a readable caption, and a name without one, such as "image/png", comes
// back unchanged.
TEST(PasteSpecialCaptions, NameTheFormatsTheMovieCanPaste) {
  EXPECT_EQ(PasteFormatCaption(CString(kClipboardText)), CString(u"Text"));
  EXPECT_EQ(PasteFormatCaption(CString(u"Dorvo.Object")), CString(u"Movie objects"));
  EXPECT_EQ(PasteFormatCaption(CString(u"image/png")), CString(u"image/png"));
}

}  // namespace
