// What the output of a text reports: transforms that device fonts cannot
// follow, and variable names that clash with the object or script names.
#include <gtest/gtest.h>

#include "base/values/color.h"
#include "base/values/matrix3.h"
#include "swf/format/swf_writer.h"
#include "text/text_export_checks.h"

namespace {

// Expected strings are matched whole, so two decimals, the degree sign in UTF-8 and the line break
// between two messages all count.
TEST(TextExportChecksTest, DeviceFontMatrixMessages) {
  struct Case {
    // Angles are in degrees. An unskewed matrix has skew 90 and the message gives the difference:
    // 100 is reported as 10.00°, 80 as -10.00°, whatever the rotation.
    double sx, sy, rotation, skew;
    const char* message;
  };
  // Rotation and skew share one message, while unequal scales add their own on a second line.
  // Scales are compared with their sign, so a mirrored (-1, 1) counts as stretched.
  const Case cases[] = {
      {1, 1, 0, 90, ""},
      {1, 1, 30, 90, "field can't be shown because it is rotated by 30.00°"},
      {1, 1, 0, 100, "field can't be shown because it is skewed by 10.00°"},
      {1, 1, 45, 80, "field can't be shown because it is rotated by 45.00° and skewed by -10.00°"},
      {2, 1, 0, 90, "field stretched by (200.00%,100.00%) is shown as uniform scale"},
      {-1, 1, 0, 90, "field stretched by (-100.00%,100.00%) is shown as uniform scale"},
      {1, 1.5, 30, 90,
       "field can't be shown because it is rotated by 30.00°\nfield stretched by (100.00%,150.00%) is shown as uniform "
       "scale"},
  };
  for (const Case& c : cases) {
    CMatrix3 m;
    m.SetScaleRotation(c.sx, c.sy, c.rotation, c.skew);
    EXPECT_EQ(DescribeDeviceFontMatrix(CString(u"field"), m).ToUtf8(), c.message);
  }
}

TEST(TextExportChecksTest, AlphaChangesAreReported) {
  // One transform is carried through all the steps: the red multiplier of 100 is still set when
  // alpha changes, so the report there comes from alpha alone.
  CColorTransform cx;
  EXPECT_TRUE(DescribeDeviceFontAlpha(CString(u"t"), cx).IsEmpty());
  cx.SetMult(CColorTransform::kRed, 100);
  EXPECT_TRUE(DescribeDeviceFontAlpha(CString(u"t"), cx).IsEmpty());
  cx.SetMult(CColorTransform::kAlpha, 128);
  EXPECT_EQ(DescribeDeviceFontAlpha(CString(u"t"), cx).ToUtf8(), "t with alpha is shown as 100% opaque");
  // The multiplier goes back to 256, a factor of one, so that the offset of -10 has to trigger the
  // report by itself.
  cx.SetMult(CColorTransform::kAlpha, 256);
  cx.SetAdd(CColorTransform::kAlpha, -10);
  EXPECT_FALSE(DescribeDeviceFontAlpha(CString(u"t"), cx).IsEmpty());
}

TEST(TextExportChecksTest, VariableNamesThatClash) {
  struct Case {
    const char16_t* object;
    const char16_t* variable;
    // The variable's name without its path: for "_root.trace" it is "trace", the word the error
    // quotes.
    const char16_t* namePart;
    // Turns on the comparison with the object's name, which ignores case: "Score" clashes with
    // "score" only when this is true.
    bool checkObjectName;
    const char* trace;
  };
  const Case cases[] = {
      {u"Score", u"score", u"score", true, "ERROR: Text object 'Score' cannot have same name as its associated variable 'score'"},
      {u"Score", u"score", u"score", false, ""},
      {u"field", u"this", u"this", true, "ERROR: Text object 'field' uses reserved keyword 'this' as its associated variable"},
      {u"field", u"_root.trace", u"trace", true, "ERROR: Text object 'field' uses reserved keyword 'trace' as its associated variable"},
      {u"field", u"onChanged", u"onChanged", false, "WARNING: The object name 'onChanged' is a reserved word.\nUsing this name may prevent your script from functioning as intended."},
      {u"field", u"score", u"score", true, ""},
  };
  for (const Case& c : cases) {
    // A new writer for each case keeps earlier warnings out of the count.
    CSwf w;
    CheckTextVariableName(w, CString(c.object), CString(c.variable), CString(c.namePart), c.checkObjectName);
    const std::string trace = w.GetTraceWarnings().empty() ? "" : w.GetTraceWarnings()[0].ToUtf8();
    EXPECT_EQ(trace, c.trace) << CString(c.variable).ToUtf8();
    // Only the first warning is compared above, so a second one would otherwise go unnoticed.
    EXPECT_LE(w.GetTraceWarnings().size(), 1u);
  }
}

}  // namespace
