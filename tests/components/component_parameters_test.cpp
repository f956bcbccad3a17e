// Parameter values made to fit changed definitions, definitions replaced
// with their values carried over, and values changed as the Parameters
// panel changes them.
#include <gtest/gtest.h>

#include "components/component_parameters.h"
#include "components/values/qj_object.h"
#include "model/dorvo_obj.h"

namespace kovrin::test {
namespace {

// Runs the parameter code through tables of cases: converting one value, replacing a whole set of
// definitions on a CDorvoObj, changing values by name, and the rules for names, controls and
// cells. Replacing definitions and changing values share the object's parameter arrays and its
// parameters object, so those tests apply definitions before they read or change a value. Types
// appear as bare numbers in the tables, while most controls go by the names of this enum and of a
// second one further down.
enum { kEdit = 1, kList = 2, kSpin = 4, kColor = 6, kColorAlpha = 5 };

TEST(ComponentParameterValues, ConvertedToTheNewDefinition) {
  struct Case {
    const char* what;
    CQJValue in;
    // An oldType of -1 goes with an undefined input and means a parameter that had no value yet.
    // The result is then the default of the new type, which for type 7 is still undefined.
    int oldType, type, control;
    // Semicolon-separated. For kSpin it holds two bounds in either order, so 15 becomes 10 under
    // both "0;10" and "10;0". For kList it holds the permitted values, and a value not among them
    // becomes the first: 5 under "1;2;3" gives 1.
    const char16_t* params;
    CQJValue out;
  };
  // Halves round away from zero (2.5 to 3, -2.5 to -3), and text is not parsed, so "7" turned into
  // an int gives 0. kColor forces the alpha byte to FF, while kColorAlpha keeps 80. A kEdit text
  // is cut at its first line break, unless the break is at the very start, where cutting would
  // leave nothing.
  const Case cases[] = {
      {"new int", CQJValue(), -1, 1, kEdit, u"", CQJValue(0)},
      {"new number", CQJValue(), -1, 2, kEdit, u"", CQJValue(0.0)},
      {"new boolean", CQJValue(), -1, 4, kEdit, u"", CQJValue(false)},
      {"new string", CQJValue(), -1, 3, kEdit, u"", CQJValue(CString())},
      {"new colour", CQJValue(), -1, 5, kColor, u"", CQJValue::FromUnsigned(kDefaultParameterColor)},
      {"new object properties", CQJValue(), -1, 7, kEdit, u"", CQJValue()},
      {"int to number", CQJValue(5), 1, 2, kEdit, u"", CQJValue(5.0)},
      {"number to int up", CQJValue(2.5), 2, 1, kEdit, u"", CQJValue(3)},
      {"number to int down", CQJValue(-2.5), 2, 1, kEdit, u"", CQJValue(-3)},
      {"number to int", CQJValue(2.4), 2, 1, kEdit, u"", CQJValue(2)},
      {"string to int", CQJValue(CString(u"7")), 3, 1, kEdit, u"", CQJValue(0)},
      {"colour to int", CQJValue::FromUnsigned(0xFF00FF00u), 5, 1, kEdit, u"", CQJValue(0)},
      {"spin above", CQJValue(15), 1, 1, kSpin, u"0;10", CQJValue(10)},
      {"spin below", CQJValue(-1), 1, 1, kSpin, u"0;10", CQJValue(0)},
      {"spin swapped", CQJValue(15), 1, 1, kSpin, u"10;0", CQJValue(10)},
      {"list outside", CQJValue(5), 1, 1, kList, u"1;2;3", CQJValue(1)},
      {"list inside", CQJValue(2), 1, 1, kList, u"1;2;3", CQJValue(2)},
      {"opaque colour", CQJValue::FromUnsigned(0x80112233u), 5, 5, kColor, u"", CQJValue::FromUnsigned(0xFF112233u)},
      {"colour with alpha", CQJValue::FromUnsigned(0x80112233u), 5, 5, kColorAlpha, u"",
       CQJValue::FromUnsigned(0x80112233u)},
      {"two lines", CQJValue(CString(u"one\r\ntwo")), 3, 3, kEdit, u"", CQJValue(CString(u"one"))},
      {"leading break", CQJValue(CString(u"\r\ntwo")), 3, 3, kEdit, u"", CQJValue(CString(u"\r\ntwo"))},
      {"file to file list", CQJValue(CString(u"a.png")), 9, 8, kEdit, u"", CQJValue(CString())},
      {"file stays", CQJValue(CString(u"a.png")), 9, 9, kEdit, u"", CQJValue(CString(u"a.png"))},
  };
  for (const Case& c : cases) {
    const CQJValue got = ConvertParameterValue(c.in, c.oldType, c.type, c.control, CString(c.params));
    // Checked apart from the value, so that a match under the loose comparison is not enough by
    // itself.
    EXPECT_EQ(got.GetKind(), c.out.GetKind()) << c.what;
    // Two undefined values pass through their own clause, so the type 7 row does not depend on how
    // LooseEquals treats them.
    EXPECT_TRUE(got.LooseEquals(c.out) || (got.IsUndefined() && c.out.IsUndefined())) << c.what;
  }
}

TEST(ComponentParameterValues, DefinitionsReplacedKeepValuesAndWizardFlags) {
  CDorvoObj o;
  // The fourth and fifth members are the type and the control.
  std::vector<SComponentParameter> first = {
      {CString(u"size"), {}, {}, 1, kEdit, {}, {}, {}, false, false},
      {CString(u"docs"), {}, {}, 6, kEdit, {}, {}, {}, false, false},
  };
  ApplyParameterDefinitions(o, first);
  EXPECT_EQ(o.GetComponentArrays().paramNames.size(), 2u);  // documentation keeps its place
  EXPECT_EQ(GetParameterValue(o, CString(u"size")).ToInt(), 0);
  // Type 6 takes a slot in the arrays but has no value to read.
  EXPECT_TRUE(GetParameterValue(o, CString(u"docs")).IsUndefined());
  // Set directly, so the second set of definitions finds a 7 that differs from the default 0 and a
  // lost value would show.
  o.GetParametersObject(true)->SetProperty(CString(u"size"), CQJValue(7), false);
  o.GetComponentArraysMutable().paramFlags2[0] = true;
  // Renamed in place and turned into a number: the value comes along.
  std::vector<SComponentParameter> second = {
      {CString(u"width"), {}, {}, 2, kEdit, {}, {}, {}, false, false},
      {CString(u"docs"), {}, {}, 6, kEdit, {}, {}, {}, false, false},
      {CString(u"bad"), {}, {}, -1, kEdit, {}, {}, {}, false, false},
  };
  // Old and new entries pair by position, not by name: slot 0 goes from "size", type 1, to
  // "width", type 2, and its 7 is converted to 7.0.
  ApplyParameterDefinitions(o, second);
  EXPECT_EQ(o.GetComponentArrays().paramNames.size(), 2u);  // the unrecognised entry is dropped
  EXPECT_EQ(GetParameterValue(o, CString(u"width")).ToNumber(), 7.0);
  EXPECT_TRUE(o.GetComponentArrays().paramFlags2[0]);  // the flag stays with the position
}

TEST(ComponentParameterValues, ChangesSkipEqualValuesAndRecordNames) {
  CDorvoObj o;
  ApplyParameterDefinitions(o, {{CString(u"size"), {}, {}, 1, kEdit, {}, {}, {}, false, false}});
  // The definition already gave "size" the value 0, so writing 0 changes nothing and reports
  // false.
  EXPECT_FALSE(ChangeParameterValues(o, {{CString(u"size"), CQJValue(0)}}));
  EXPECT_TRUE(ChangeParameterValues(o, {{CString(u"size"), CQJValue(4)}}));
  EXPECT_EQ(GetParameterValue(o, CString(u"size")).ToInt(), 4);
  // The apply run empties the recorded names afterwards.
  std::vector<CString> changed;
  o.GetParametersObject(false)->GetChangedProperties(changed);
  // Either no name or "size" exactly once; a repeated name would fail.
  EXPECT_TRUE(changed.empty() || changed == std::vector<CString>{CString(u"size")});
  CDorvoObj plain;
  // With no definitions there is no "size" to change, so the call reports false.
  EXPECT_FALSE(ChangeParameterValues(plain, {{CString(u"size"), CQJValue(1)}}));
}

// Names keep letters and digits of any script and '_'; a type change keeps
// a control that suits the new type and gives the type's own otherwise.
TEST(ComponentParameterRules, NamesAndControlsThatFitTheType) {
  // Dropped characters leave no gap, so "x-1.5" becomes "x15". An empty name stays empty.
  const std::pair<const char16_t*, const char16_t*> names[] = {
      {u"count", u"count"}, {u"bar count", u"barcount"}, {u"x-1.5", u"x15"},
      {u"_größe2", u"_größe2"}, {u"a;b=c", u"abc"}, {u"", u""}};
  for (const auto& [in, out] : names) EXPECT_EQ(CleanParameterName(CString(in)), CString(out)) << CString(in).ToUtf8();

  enum { kCombo = 3, kLargeEdit = 8, kUrl = 9, kLocalFile = 10, kGroup = 0, kProperties = 12, kOtherFile = 13,
         kImageFile = 16, kCheckbox = 20, kFolder = 23 };
  struct Case {
    int type, control, fitted;
  };
  // A control that suits the type is kept, as kCheckbox is for type 4; otherwise the type's
  // default replaces it, so kEdit there becomes kList. The unrecognised type -1 leaves the control
  // as it was.
  const Case cases[] = {
      {1, kSpin, kSpin},          {1, kColor, kEdit},         {2, kSpin, kEdit},
      {3, kLargeEdit, kLargeEdit}, {3, kColorAlpha, kEdit},    {4, kEdit, kList},
      {4, kCheckbox, kCheckbox},  {5, kEdit, kColorAlpha},    {5, kColor, kColor},
      {6, kEdit, kLocalFile},     {6, kUrl, kUrl},            {0, kEdit, kGroup},
      {7, kList, kProperties},    {8, kEdit, kOtherFile},     {9, kImageFile, kImageFile},
      {10, kCombo, kFolder},      {-1, kCombo, kCombo},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ControlFittingParameterType(c.type, c.control), c.fitted) << c.type << " " << c.control;
  // Every type's default is one of its controls.
  for (int type = 0; type <= 10; ++type) {
    const std::vector<int> controls = ControlsForParameterType(type);
    // Stops the test here, because front() on an empty vector is undefined.
    ASSERT_FALSE(controls.empty()) << type;
    // No type has a control -1, so the fallback is what comes back. The order of the list
    // therefore matters: its first entry is the default.
    EXPECT_EQ(ControlFittingParameterType(type, -1), controls.front()) << type;
  }
}

// Which cells of the parameters page mean something for a row's type and
// control, and when the display texts do not pair with the control values.
TEST(ParameterCells, DisabledByTypeAndControlAndMismatchedLists) {
  struct Case {
    int column, type, control;
    bool disabled;
  } cases[] = {
      {5, -1, 1, true},  {5, 1, 1, false}, {5, 3, 1, true},   {5, 3, 2, false}, {5, 3, 4, false},
      {5, 10, 12, false}, {5, 5, 5, true}, {6, 4, 2, true},   {6, 8, 13, false}, {6, 3, 3, false},
      {6, 1, 4, true},   {7, 0, 0, true},  {7, 6, 10, true},  {7, 3, 1, false}, {2, -1, -1, false},
  };
  // Type -1 does not disable the whole row: column 5 is disabled but column 2 stays usable. For
  // type 3, column 5 depends on the control, disabled for 1 and enabled for 2 and 4.
  for (const Case& c : cases)
    EXPECT_EQ(IsParameterCellDisabled(c.column, c.type, c.control), c.disabled)
        << "column " << c.column << " type " << c.type << " control " << c.control;
  // Three values against two texts is a mismatch.
  EXPECT_TRUE(ParameterListsMismatch(3, CString(u"a;b;c"), CString(u"A;B")));
  EXPECT_FALSE(ParameterListsMismatch(3, CString(u"a;b"), CString(u"A;B")));
  // Empty display texts count as none given, not as too few.
  EXPECT_FALSE(ParameterListsMismatch(3, CString(u"a;b"), CString()));
  // For type 8 the second list holds file patterns, so one value beside two patterns is no
  // mismatch.
  EXPECT_FALSE(ParameterListsMismatch(8 /* a list of files */, CString(u"a"), CString(u"*.png;*.jpg")));
}

}  // namespace
}  // namespace kovrin::test
