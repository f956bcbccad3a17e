// Property-list items of component parameters: the values an item builds
// from its definition, how it shows and takes them back, links and macro
// paths; and the list as a real wxPropertyGrid under Xvfb.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>

#include "controls/prop_item.h"
#include "platform/profile.h"
#include "support/sent_input.h"
#include "shell/framework/wx_convert.h"
#include "ui_env.h"

namespace {

// Each definition gets the name "param"; a test that needs another name, a caption or a
// description sets it on the returned copy. The options text has several uses below: value lists
// for option items, "low;high;step" for numbers and the link target for value type 6.
PropDefinition Def(int valueType, int style, CQJValue value = CQJValue(), const char16_t* options = u"",
                   const char16_t* captions = u"") {
  PropDefinition d;
  d.name = u"param";
  d.valueType = valueType;
  d.editorStyle = style;
  d.value = value;
  d.optionValues = options;
  d.optionCaptions = captions;
  return d;
}

TEST(PropValues, SemicolonListsAndRanges) {
  // Empty text gives no pieces at all, but a separator in other text always has a piece on both
  // sides: "a;;b;" has three semicolons and so gives four pieces, two of them empty. Captions are
  // matched to values by index, so an empty piece must keep its place.
  EXPECT_TRUE(SplitSemicolonList(CString()).empty());
  EXPECT_EQ(SplitSemicolonList(CString(u"a")), (std::vector<CString>{u"a"}));
  EXPECT_EQ(SplitSemicolonList(CString(u"a;;b;")), (std::vector<CString>{u"a", u"", u"b", u""}));
  // Each text reads as "low;high;step". Bounds in the wrong order are swapped, so "10;5" is 5 to
  // 10. A missing bound becomes the limit of int and a missing step 1. Equal bounds are moved
  // apart by one: "7;7" raises the upper bound to 8, while at 2147483647 the lower one goes down
  // instead, since one more would not fit an int.
  struct Case {
    const char16_t* text;
    int lo, hi, step;
  } cases[] = {
      {u"10;5", 5, 10, 1},
      {u"7;7", 7, 8, 1},
      {u"", INT32_MIN, INT32_MAX, 1},
      {u";20;5", INT32_MIN, 20, 5},
      {u"0;100;10", 0, 100, 10},
      {u"2147483647;2147483647", 2147483646, 2147483647, 1},  // never overflows
  };
  for (const Case& c : cases) {
    // The outputs start at 0, and no row expects a step of 0, so ParseRange has to write the step
    // even when the text is empty.
    int lo = 0, hi = 0, step = 0;
    ParseRange(CString(c.text), lo, hi, step);
    EXPECT_EQ(lo, c.lo) << CString(c.text).ToUtf8();
    EXPECT_EQ(hi, c.hi) << CString(c.text).ToUtf8();
    EXPECT_EQ(step, c.step) << CString(c.text).ToUtf8();
  }
}

TEST(PropValues, ItemsBuiltFromTheirDefinitions) {
  // Integer with a range: clamped.
  CProp clamped(Def(1, 1, CQJValue(50), u"10;5"));
  // "10;5" is read as 5 to 10, so the stored 50 comes down to 10 while the item is built, before
  // any setter is called.
  EXPECT_EQ(clamped.GetInt(), 10);
  EXPECT_EQ(clamped.GetLowest(), 5);
  // A real rounds half up into an integer item.
  EXPECT_EQ(CProp(Def(1, 1, CQJValue(2.5))).GetInt(), 3);
  // Option lists: the stored value shows as the caption at its index.
  CProp list(Def(1, 2, CQJValue(2), u"1;2;3", u"One;Two;Three"));
  // The flag is masked out, so the item may carry further flags without failing the check.
  EXPECT_EQ(list.GetFlags() & CProp::kOptionList, CProp::kOptionList);
  EXPECT_FALSE(list.AllowsTyping());
  // The value 2 stands at index 1 of "1;2;3", and index 1 of the captions is "Two". ParseText goes
  // the other way: "Three" is caption 2, which gives the value 3.
  EXPECT_EQ(list.FormatValue(), u"Two");
  EXPECT_TRUE(list.ParseText(CString(u"Three")));
  EXPECT_EQ(list.GetInt(), 3);
  // Style 2 without a matching value takes the first option; style 3 keeps
  // the text and allows typing.
  EXPECT_EQ(CProp(Def(3, 2, CQJValue(u"x"), u"a;b")).GetText(), u"a");
  CProp typed(Def(3, 3, CQJValue(u"x"), u"a;b"));
  EXPECT_EQ(typed.GetText(), u"x");
  EXPECT_TRUE(typed.AllowsTyping());
  // Captions that do not match the values in number are not used.
  EXPECT_EQ(CProp(Def(3, 2, CQJValue(u"b"), u"a;b", u"A")).FormatValue(), u"b");
  // Reals show without trailing zeros.
  EXPECT_EQ(CProp(Def(2, 1, CQJValue(1.25))).FormatValue(), u"1.25");
  // A real without a fraction loses its point as well, and a real item made from empty text holds
  // 0.
  EXPECT_EQ(CProp(Def(2, 1, CQJValue(3.0))).FormatValue(), u"3");
  EXPECT_EQ(CProp(Def(2, 1, CQJValue(u""))).GetReal(), 0.0);
  EXPECT_EQ(TrimRealText(CString(u"1.2500")), u"1.25");
  EXPECT_EQ(TrimRealText(CString(u"3.000")), u"3");
  EXPECT_EQ(TrimRealText(CString(u"300")), u"300") << "integers keep their zeros";
  // Booleans accept only styles 2 and 21; colours only 6, else 5.
  EXPECT_EQ(CProp(Def(4, 7, CQJValue(true))).GetEditorStyle(), 20);
  EXPECT_EQ(CProp(Def(5, 1, CQJValue::FromUnsigned(0xFF00FF))).GetEditorStyle(), 5);
  CProp opaque(Def(5, 6, CQJValue::FromUnsigned(0x80112233)));
  EXPECT_TRUE(opaque.IsColorButton());
  EXPECT_EQ(opaque.GetFlags() & CProp::kKeepAlpha, 0u) << "style 6 keeps no alpha";
  // Files, folders, owner-edited values.
  EXPECT_EQ(CProp(Def(9, 16, CQJValue(u"a.png"))).GetFlags(), DWORD(CProp::kSingleFile | 0x4000));
  // The whole flag word is compared here, unlike the masked checks above, so one additional flag
  // is enough to fail.
  EXPECT_EQ(CProp(Def(8, 40, CQJValue(u""))).GetFlags(), DWORD(CProp::kFileList | 0x800)) << "unknown kinds are 13";
  CProp folder(Def(10, 1, CQJValue(u"/tmp")));
  EXPECT_EQ(folder.GetFlags(), DWORD(CProp::kFolder));
  // The definition asked for style 1; a folder item replaces it with its own style 23.
  EXPECT_EQ(folder.GetEditorStyle(), 23);
  EXPECT_EQ(CProp(Def(7, 1)).GetFlags(), DWORD(CProp::kOwnerEdited));
  // Group headings.
  EXPECT_TRUE(CProp(Def(0, 1)).IsGroup());
  // There are two ways to a heading: value type 0 with an ordinary style, as above, or style 0 on
  // an ordinary text type.
  EXPECT_TRUE(CProp(Def(3, 0)).IsGroup());
}

TEST(PropValues, MultiLineTextKeepsSingleLineFeeds) {
  // The stored text has each CR LF turned into one LF and keeps the leading break. Only
  // FormatValue, which shows the text on one line, drops that break and puts a blank for the
  // other.
  CProp text(Def(3, 8, CQJValue(u"\r\nfirst\r\nsecond")));
  EXPECT_EQ(text.GetText(), u"\nfirst\nsecond");
  EXPECT_EQ(text.FormatValue(), u"first second") << "leading breaks dropped, others blank";
  // The result of ParseText says whether the item changed. The text is brought to single line
  // feeds first, so "a\r\nb" is stored as "a\nb", and parsing "a\nb" afterwards finds nothing new.
  EXPECT_TRUE(text.ParseText(CString(u"a\r\nb")));
  EXPECT_EQ(text.GetText(), u"a\nb");
  EXPECT_FALSE(text.ParseText(CString(u"a\nb"))) << "the same text is no change";
}

TEST(PropValues, TipsAndValuesGoingBack) {
  PropDefinition d = Def(1, 4, CQJValue(3), u"0;10;2");
  // The doubled backslash puts a backslash and the letter n into the text, not a line break. The
  // item turns that pair into a break itself: LF in the name tip, CR LF in the value tip.
  d.caption = u"Two\\nlines";
  d.description = u"About\\nit";
  CProp item(d);
  EXPECT_EQ(item.GetNameTip(), u"Two\nlines");
  EXPECT_EQ(item.GetValueTip(), u"About\r\nit");
  EXPECT_EQ(item.GetStep(), 2);
  EXPECT_EQ(item.GetFlags() & CProp::kSpin, CProp::kSpin);
  CString name;
  CQJValue value;
  // SetInt clamps as the constructor does: the range is 0 to 10, so 99 is kept as 10, and 10 is
  // what ReadValue hands back.
  item.SetInt(99);
  CProp::ReadValue(item, name, value);
  // ReadValue gives the definition's name, not its caption, although this item has both.
  EXPECT_EQ(name, u"param");
  EXPECT_EQ(value.ToInt(), 10);
  CProp colour(Def(5, 5, CQJValue::FromUnsigned(0x80FF0000)));
  CProp::ReadValue(colour, name, value);
  // The top byte, 0x80, comes back with the colour. With style 6, tested above, the item does not
  // have the kKeepAlpha flag.
  EXPECT_EQ(value.ToUInt(), 0x80FF0000u);
  // Unreadable typed numbers change nothing.
  CProp number(Def(2, 1, CQJValue(1.5)));
  EXPECT_FALSE(number.ParseText(CString(u"abc")));
  // 1e999 is a well-formed number but far beyond what a double can hold (about 1.8e308); it is
  // refused rather than stored as infinity, and 1.5 stays.
  EXPECT_FALSE(number.ParseText(CString(u"1e999")));
  EXPECT_EQ(number.GetReal(), 1.5);
}

TEST(PropValues, CaptionListsAndMacroPaths) {
  const std::vector<SFileListEntry> entries = {{u"A \"b\"", u"/movies/art/a.png", u"x\\y"}, {u"B", u"/other/b.png", u""}};
  // The second argument is the path of the movie. A file below the movie's folder, /movies/, is
  // written relative to it, so /movies/art/a.png becomes art/a.png; /other/b.png lies outside and
  // stays absolute. Quotes and backslashes in captions and comments get a backslash in front.
  EXPECT_EQ(FormatCaptionList(entries, CString(u"/movies/m.qmv")),
            u"[{caption:\"A \\\"b\\\"\",name:\"art/a.png\",comment:\"x\\\\y\"},"
            u"{caption:\"B\",name:\"/other/b.png\",comment:\"\"}]");
  // No entries give empty text, not an empty pair of brackets.
  EXPECT_TRUE(FormatCaptionList({}).IsEmpty());
  PropFolders f;
  f.program = u"/opt/kovrin/bin";
  f.userComponents = u"/home/u/components";
  f.templates = u"/opt/kovrin/share/templates";
  // A macro and the rest of the text are joined by exactly one slash, whether the text brings
  // none, a slash or a backslash, and backslashes inside become slashes. A relative path goes
  // below the base folder, or below userComponents when the base is empty. An unknown macro is
  // left as it stands and treated like a relative name.
  struct Case {
    const char16_t* text;
    const char16_t* base;
    const char16_t* expected;
  } cases[] = {
      {u"%EXEPATH%readme.txt", u"", u"/opt/kovrin/bin/readme.txt"},
      {u"%EXEPATH%\\docs\\a.html", u"", u"/opt/kovrin/bin/docs/a.html"},
      {u"%TEMPLATES%/t.qmv", u"", u"/opt/kovrin/share/templates/t.qmv"},
      {u"help.html", u"/comp/dir", u"/comp/dir/help.html"},
      {u"help.html", u"", u"/home/u/components/help.html"},
      {u"%NO_SUCH_VARIABLE_HERE%", u"/b", u"/b/%NO_SUCH_VARIABLE_HERE%"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExpandMacroPath(CString(c.text), f, CString(c.base)), c.expected) << CString(c.text).ToUtf8();
  PropDefinition link = Def(3, 9, CQJValue(u""));
  link.name = u"https://example.org/help";
  CProp web(link);
  EXPECT_TRUE(web.IsFollowable());
  EXPECT_EQ(web.FollowTarget(f), u"https://example.org/help") << "without a link target the name is followed";
  CProp six(Def(6, 9, CQJValue(), u"https://example.org/six"));
  // For value type 6 the options text is the target, so the name "param" is not followed.
  EXPECT_EQ(six.FollowTarget(f), u"https://example.org/six");
  EXPECT_TRUE(CProp(Def(3, 11)).FollowTarget(f).IsEmpty()) << "style 11 follows nothing";
}

class PropGridWindow : public fw_test::WindowTest {};

TEST_F(PropGridWindow, ShowsOneRowPerItemAndReportsEdits) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "parameters", wxDefaultPosition, wxSize(420, 360));
  // The frame owns the grid, so destroying the frame at the end takes the grid along.
  auto* grid = new CPropGrid(frame, 77);
  PropDefinition heading = Def(0, 0);
  heading.name = u"Look";
  PropDefinition count = Def(1, 4, CQJValue(3), u"1;9");
  count.name = u"count";
  count.caption = u"Count";
  PropDefinition mode = Def(3, 2, CQJValue(u"b"), u"a;b;c", u"Alpha;Beta;Gamma");
  mode.name = u"mode";
  PropDefinition flag = Def(4, 20, CQJValue(true));
  flag.name = u"visible";
  PropDefinition colour = Def(5, 5, CQJValue::FromUnsigned(0x0000FF));
  colour.name = u"colour";
  PropDefinition notes = Def(3, 8, CQJValue(u"one\ntwo"));
  notes.name = u"notes";
  PropDefinition link = Def(6, 9, CQJValue(), u"https://example.org");
  link.name = u"Help";
  PropDefinition invalid = Def(-1, 1);
  invalid.name = u"skipped";
  // The order fixes the row numbers used below: heading 0, count 1, mode 2, flag 3, colour 4,
  // notes 5, link 6. The definition with value type -1 takes no number.
  grid->SetDefinitions({heading, count, mode, flag, colour, notes, link, invalid});
  frame->Show();
  fw_test::Pump(0.1);
  ASSERT_EQ(grid->GetCount(), 7u) << "the invalid definition has no row";
  EXPECT_EQ(grid->GetRow(1)->GetLabel(), "Count");
  EXPECT_EQ(grid->GetRow(2)->GetValueAsString(), "Beta");
  EXPECT_TRUE(grid->GetRow(6)->HasFlag(wxPG_PROP_READONLY)) << "links are never edited";
  fw_test::Screenshot(frame, "grid");
  std::vector<int> changed;
  frame->Bind(wxEVT_PROP_CHANGED, [&](wxCommandEvent& e) { changed.push_back(e.GetInt()); });
  // An option row holds the index of its choice, so 2 means Gamma and the item receives "c".
  // Setting a value in code sends no change event in wxPropertyGrid, so TakeRowValue is called by
  // hand to carry it from the row into the item.
  grid->GetRow(2)->SetValue(long(2));
  grid->TakeRowValue(2);
  grid->GetRow(1)->SetValue(long(5));
  grid->TakeRowValue(1);
  grid->GetRow(3)->SetValue(false);
  grid->TakeRowValue(3);
  grid->TakeRowValue(5);  // unchanged: no report
  fw_test::PumpUntil([&] { return changed.size() >= 3; }, 2);
  // Each report carries the row number, and they arrive in the order of the edits, not of the
  // rows. An exact comparison also catches an unwanted report from row 5.
  EXPECT_EQ(changed, (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(grid->GetItem(2).GetText(), u"c");
  EXPECT_EQ(grid->GetItem(1).GetInt(), 5);
  EXPECT_FALSE(grid->GetItem(3).GetBool());
  // This is the opposite direction: the item is changed in code and the row shows it only after
  // RefreshRows. The range is 1 to 9, so 100 arrives as 9.
  grid->GetItem(1).SetInt(100);
  grid->RefreshRows();
  EXPECT_EQ(grid->GetRow(1)->GetValue().GetLong(), 9) << "clamped into the range";
  frame->Destroy();
}

// The name column keeps the width the user drags it to: stored under the
// list's own profile value when the drag ends, and given back to a list
// made later, which then stays at it when it is resized.
TEST_F(PropGridWindow, TheNameColumnKeepsItsDraggedWidth) {
  // The profile stays in scope across both frames, so that the second list can read the width the
  // first one stored.
  ScopedAppProfile profile;
  const CString section(u"Settings"), key(u"PPColWid");
  PropDefinition count = Def(1, 4, CQJValue(3), u"1;9");
  count.name = u"count";
  const auto make = [&](wxFrame*& frame) {
    // Wide enough for the grid's own smallest value column beside the
    // dragged name column.
    frame = new wxFrame(nullptr, wxID_ANY, "parameters", wxPoint(0, 0), wxSize(640, 200));
    auto* list = new CPropGrid(frame, 77);
    // The width keeper is attached before there are rows and before the frame is shown, for the
    // first list as for the later one.
    KeepNameColumnWidth(list->GetGrid(), key);
    list->SetDefinitions({count});
    frame->Show();
    // The splitter may be read only after the layout has settled; until then its position belongs
    // to a smaller window.
    fw_test::PumpUntil([&] { return list->GetGrid()->GetClientSize().x > 500; }, 3);
    fw_test::Pump(0.2);
    // The inner wxPropertyGrid is returned. Its parent is the CPropGrid, which the cast further
    // down relies on.
    return list->GetGrid();
  };
  wxFrame* frame = nullptr;
  wxPropertyGrid* grid = make(frame);
  const int before = grid->GetSplitterPosition();
  // The edge dragged 60 pixels to the right over the row.
  wxPGProperty* first = grid->GetPropertyByName("p0");
  // The row is looked up as "p0", although its definition is named "count".
  ASSERT_NE(first, nullptr);
  const wxRect row = grid->GetPropertyRect(first, first);
  // Simulated input takes screen coordinates, so the point on the splitter, halfway down the row,
  // is converted from those of the grid's panel.
  const wxPoint at = grid->GetPanel()->ClientToScreen(wxPoint(before, row.y + row.height / 2));
  test_support::SentInput sim;
  // The pointer rests on the splitter before the button goes down, so that the grid has handled
  // the move and the press lands on the edge.
  sim.MouseMove(at);
  fw_test::Pump(0.1);
  sim.MouseDown();
  fw_test::Pump(0.1);
  // The drag is made of six moves of 10 pixels with the events handled in between, as a hand would
  // make it, rather than one jump.
  for (int dx = 10; dx <= 60; dx += 10) {
    sim.MouseMove(at + wxPoint(dx, 0));
    fw_test::Pump(0.05);
  }
  sim.MouseUp();
  ASSERT_TRUE(fw_test::PumpUntil([&] { return GetProfileInt(section, key, 0) > 0; }, 3)) << "the drag ends stored";
  const int stored = GetProfileInt(section, key, 0);
  EXPECT_EQ(stored, grid->GetSplitterPosition());
  // Half of the 60 pixels is enough here, which leaves room for pixels lost at the start of the
  // drag; the exact width is checked against the splitter itself.
  EXPECT_GT(stored, before + 30);
  frame->Destroy();
  fw_test::Pump(0.1);
  // A new list takes the width, also once it is made wider.
  grid = make(frame);
  EXPECT_EQ(grid->GetSplitterPosition(), stored);
  // Rows built again (each refresh of a panel does) keep it too.
  static_cast<CPropGrid*>(grid->GetParent())->SetDefinitions({count, count});
  fw_test::Pump(0.2);
  EXPECT_EQ(grid->GetSplitterPosition(), stored);
  // The frame grows from 640 to 900 pixels. A splitter kept in proportion would move to the right
  // with it; the dragged one must not.
  frame->SetSize(wxSize(900, 200));
  fw_test::PumpUntil([&] { return grid->GetClientSize().x > 800; }, 3);
  fw_test::Pump(0.2);
  EXPECT_EQ(grid->GetSplitterPosition(), stored);
  frame->Destroy();
}

}  // namespace
