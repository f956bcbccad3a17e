// The object pages' header without a display: the name and Target box read
// over one object and a selection of several, several objects renamed as
// one undo entry on their parent, the Target flag only where it can be
// set; the named groups by which an opener keeps controls disabled.
#include <gtest/gtest.h>

#include "panel_fixtures.h"
#include "document/state_list.h"
#include "model/sprite_obj.h"
#include "model/symbol_obj.h"
#include "properties/pages/object_header.h"
#include "properties/shape/object_page_named_controls.h"
#include "properties/shape/shape_page.h"

namespace object_header_test {

using panels_test::AddShape;
using panels_test::Movie;

// Builds small movies in memory, calls the header's functions directly with lists of objects, and
// checks what they return, what the objects then hold and how far the undo list grew. The undo
// tests take the count once the objects exist and compare against it, so entries left by building
// the movie do not matter. Steps within those tests are cumulative: a later check relies on the
// names, flags and entries that earlier ones left. The last two tests need no movie, since they
// run plain tables of texts through functions that take only values.
CString LastUndoLabel(Movie& movie) {
  const CStateList* list = movie.doc.GetStateList();
  // The newest entry sits at count - 1. An empty list gives null here and an empty label below, so
  // a missing entry shows up as a label mismatch instead of a crash.
  const auto* state = list->GetCount() ? list->GetState(list->GetCount() - 1) : nullptr;
  return state ? state->label : CString();
}

// The names carry over from step to step: "a" and "b" both become "box", then the first becomes
// "left", then both become "row". The three successful renames account for before + 1, + 2 and +
// 3, and the calls that return false must add nothing between them.
TEST(ObjectHeader, ReadsOneOrSeveralAndRenamesThemAsOneStep) {
  Movie movie;
  CGraphicObj* a = AddShape(*movie.scene, CColor(200, 0, 0), 20, u"a");
  CGraphicObj* b = AddShape(*movie.scene, CColor(0, 0, 200), 20, u"b");
  HeaderValues one = object_header::Read({a});
  EXPECT_TRUE(one.name.Is(CString(u"a")));
  EXPECT_NE(one.iconId, 0);
  EXPECT_TRUE(one.nameEditable);
  EXPECT_TRUE(one.libraryLink.IsEmpty());
  const HeaderValues both = object_header::Read({a, b});
  // The names "a" and "b" differ, so there is no single name to show.
  EXPECT_FALSE(both.name.determined);

  // Read after the shapes were added and before the first rename, so each later sum counts renames
  // only.
  const int before = movie.UndoCount();
  EXPECT_TRUE(object_header::ApplyName(&movie.doc, {a, b}, CString(u"box")));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  // With several objects the label names their parent, which the fixture called "Scene 1"; with a
  // single object, further down, it names the object itself.
  EXPECT_EQ(LastUndoLabel(movie), CString(u"Changes to Scene 1"));
  EXPECT_EQ(a->GetName(), CString(u"box"));
  EXPECT_EQ(b->GetName(), CString(u"box"));
  // Both objects are already called "box". An entry recorded by mistake here would also break the
  // before + 2 check below.
  EXPECT_FALSE(object_header::ApplyName(&movie.doc, {a, b}, CString(u"box"))) << "no change, no entry";
  EXPECT_TRUE(object_header::ApplyName(&movie.doc, {a}, CString(u"left")));
  // The first object was still "box" when this rename began, so the label must not say "left".
  EXPECT_EQ(LastUndoLabel(movie), CString(u"Changes to box")) << "named by the object before the change";
  EXPECT_EQ(movie.UndoCount(), before + 2);

  // One of them inside a group that keeps its children read-only: it keeps
  // its name, the others are renamed, still one entry.
  auto* sealed = new CSymbolObj(movie.scene);
  // The group is attached, named and given its child before its children are concealed, so the
  // setup does not depend on what a read-only group still accepts.
  movie.scene->AddChildTail(sealed);
  sealed->SetName(CString(u"sealed"));
  CGraphicObj* inner = AddShape(*sealed, CColor(0, 200, 0), 20, u"inner");
  sealed->SetConcealChildren(true);
  // The test sets concealment but relies on the read-only state that follows from it. If that link
  // broke, the checks below would say nothing about read-only children, so the test stops here.
  ASSERT_TRUE(sealed->IsReadonlyChildren());
  // Only the order differs between this read and the next: the first object in the list decides
  // whether the name box can be edited, even when others in the list could or could not be
  // renamed.
  EXPECT_TRUE(object_header::Read({a, inner, b}).nameEditable) << "the first object's name can change";
  EXPECT_FALSE(object_header::Read({inner, a}).nameEditable);
  EXPECT_TRUE(object_header::ApplyName(&movie.doc, {a, inner, b}, CString(u"row")));
  EXPECT_EQ(movie.UndoCount(), before + 3);
  EXPECT_EQ(a->GetName(), CString(u"row"));
  EXPECT_EQ(b->GetName(), CString(u"row"));
  EXPECT_EQ(inner->GetName(), CString(u"inner"));
  // With only the read-only child in the list nothing is left to rename, so the call returns false
  // and the count stays at before + 3.
  EXPECT_FALSE(object_header::ApplyName(&movie.doc, {inner}, CString(u"row"))) << "nothing to rename";
  EXPECT_EQ(movie.UndoCount(), before + 3);
}

// Both clips are built the same way on the same scene and differ only in having a name, so the
// different outcomes come from the name alone.
TEST(ObjectHeader, TheTargetFlagGoesWhereItCan) {
  Movie movie;
  auto* clip = new CSpriteObj(movie.scene, true);
  movie.scene->AddChildTail(clip);
  clip->SetName(CString(u"clip"));
  auto* unnamed = new CSpriteObj(movie.scene, true);
  movie.scene->AddChildTail(unnamed);
  const HeaderValues v = object_header::Read({clip});
  EXPECT_TRUE(v.targetEditable);
  const int before = movie.UndoCount();
  // The starting flag is read instead of assumed. Applying its opposite is then a real change
  // whatever the default is, and must leave exactly one entry.
  const bool was = clip->IsTargetableFlag();
  EXPECT_TRUE(object_header::ApplyTargetable(&movie.doc, {clip}, !was));
  EXPECT_EQ(clip->IsTargetableFlag(), !was);
  EXPECT_EQ(movie.UndoCount(), before + 1);
  // A clip without a name cannot be addressed: its box is off, nothing set.
  EXPECT_FALSE(object_header::Read({unnamed}).targetEditable);
  // The refusal holds in the edit itself and not only in the state of the box, so a caller that
  // skips the editable check still changes nothing.
  EXPECT_FALSE(object_header::ApplyTargetable(&movie.doc, {unnamed}, true));
  EXPECT_EQ(movie.UndoCount(), before + 1);
}

// The Target box while a name is typed: it follows the typed text, not the
// name stored on the object.
TEST(ObjectHeader, TheTargetBoxFollowsTheNameWhileItIsTyped) {
  Movie movie;
  auto* clip = new CSpriteObj(movie.scene, true);
  movie.scene->AddChildTail(clip);
  clip->SetName(CString(u"clip"));
  // Both flags are set explicitly, on here and off for the unnamed clip, because the expected
  // check values below, including the mixed one, follow from them.
  clip->SetTargetable(true);
  auto* unnamed = new CSpriteObj(movie.scene, true);
  movie.scene->AddChildTail(unnamed);
  unnamed->SetTargetable(false);
  struct Case {
    const char* what;
    CDorvoObj* object;
    const char16_t* typed;
    bool enabled;
    // 0 is unchecked, 1 checked and 2 mixed. The value combines the typed text with the stored
    // flag: the clip whose flag is on gives 0 for an empty text and 1 for "other".
    int check;
  } cases[] = {
      {"emptying the name disables and unchecks", clip, u"", false, 0},
      {"a typed name enables it with the flag", clip, u"other", true, 1},
      {"naming an unnamed clip enables it", unnamed, u"fresh", true, 0},
      {"an unnamed clip left empty stays off", unnamed, u"", false, 0},
  };
  for (const Case& c : cases) {
    const TargetBoxState box = object_header::TargetBoxWhileTyping({c.object}, CString(c.typed));
    EXPECT_EQ(box.enabled, c.enabled) << c.what;
    EXPECT_EQ(box.check, c.check) << c.what;
  }
  // One flag is on and the other off, and the typed name is not empty, so the box shows the third
  // state.
  EXPECT_EQ(object_header::TargetBoxWhileTyping({clip, unnamed}, CString(u"both")).check, 2) << "mixed flags";
  // Typing changes nothing on the objects until the name is taken.
  EXPECT_EQ(clip->GetName(), CString(u"clip"));
  // The first case showed the box unchecked for an emptied name, yet the stored flag must still be
  // on.
  EXPECT_TRUE(clip->IsTargetableFlag());
}

// The disabled-controls text over a page's controls: each case names the
// page, the text and the controls it leaves disabled of those below.
TEST(ObjectHeader, NamedGroupsDisableTheirControls) {
  using P = CObjectPage;
  // The final -1 stands for a control that no key names: "-all" disables it, while narrower keys
  // such as "-FillStyle" leave it alone.
  const std::vector<int> shape = {P::kHeaderIcon,  P::kHeaderName, P::kHeaderTarget, P::kHeaderLink,
                                  P::kHeaderLibrary, P::kFillKind,  P::kFillColor,   P::kLineStyle,
                                  P::kLineWidth,   P::kThicknessSpin, P::kShapeWidth, P::kShapeHeight,
                                  P::kGradientBar, -1};
  const std::vector<int> text = {P::kHeaderName, P::kFontFace,    P::kFontSize,      P::kTextColor,
                                 P::kTextBold,   P::kTextAlign,   P::kTextVariable,  P::kTextMaxChars,
                                 P::kTextTrackAsMenu, P::kTextFlow};
  const std::vector<int> scene = {P::kHeaderName,       P::kSceneAnchor,     P::kSceneClickAction, P::kSceneUrl,
                                  P::kSceneTarget,      P::kSceneOverlap,    P::kSceneUrlLabel,    P::kSceneTargetLabel,
                                  P::kSceneClickLabel,  P::kSceneOverlapLabel, P::kSceneFramesLabel, P::kSceneTintLabel,
                                  P::kSceneLinkGroup};
  const std::vector<int> clip = {P::kHeaderTarget,       P::kClipClosedDisplay, P::kClipCheckerboard,
                                 P::kClipBackground,     P::kClipDisplayLabel,  P::kClipDisplaySuffix,
                                 P::kClipBackgroundGroup, P::kClipOpenInLayout, P::kClipEditInPlace,
                                 P::kClipClose,          P::kClipTrackAsMenu};
  const std::vector<int> button = {P::kHeaderName, P::kTrackAsMenu, P::kHasOver, P::kHasHit};
  const std::vector<int> header = {P::kHeaderName, P::kHeaderToolName, P::kHeaderIcon};
  // These lists decide what a result can contain. "-FillStyle" also covers the gradient type and
  // spread mode, which can show up here but not with the shape list, where they are missing.
  const std::vector<int> fill = {P::kFillKind, P::kGradientType, P::kSpreadMode, P::kGradientBar};
  struct Case {
    const char* what;
    // The page on which the keys are looked up. The same key can mean different controls:
    // "TrackAsMenu" is the text's own box on the text page and the clip's on the clip page.
    int box;
    const std::vector<int>* ids;
    // A minus disables what the key names and a later plus gives it back; case and spaces around
    // keys do not count. "-FillStyle+FillColor" takes the kind, the colour and the bar, then
    // returns the colour, leaving the kind and the bar. A text that does not start with a sign is
    // ignored whole, even if a signed key follows.
    const char16_t* text;
    // Listed in the order of the ids above, because the comparison is between vectors and so
    // depends on order.
    std::vector<int> disabled;
  };
  const Case cases[] = {
      {"every control but the name", P::kShapeBox, &shape, u"-all+symbolname",
       {P::kHeaderIcon, P::kHeaderTarget, P::kHeaderLink, P::kHeaderLibrary, P::kFillKind, P::kFillColor,
        P::kLineStyle, P::kLineWidth, P::kThicknessSpin, P::kShapeWidth, P::kShapeHeight, P::kGradientBar, -1}},
      {"a text without a sign disables nothing", P::kShapeBox, &shape, u"all", {}},
      {"a text that begins without a sign disables nothing", P::kShapeBox, &shape, u"LineStyle-sizing", {}},
      {"the header alone, names in any case", P::kShapeBox, &shape, u" - ALLSYMBOL ",
       {P::kHeaderIcon, P::kHeaderName, P::kHeaderTarget, P::kHeaderLink, P::kHeaderLibrary}},
      {"the header's single names", P::kShapeBox, &shape, u"-targetable-PanelIcon-SymbolHyperlink-AddToLibrary",
       {P::kHeaderIcon, P::kHeaderTarget, P::kHeaderLink, P::kHeaderLibrary}},
      {"the line's look and the size", P::kShapeBox, &shape, u"-LineStyle-sizing",
       {P::kLineStyle, P::kLineWidth, P::kThicknessSpin, P::kShapeWidth, P::kShapeHeight}},
      {"the fill, then its colour given back", P::kShapeBox, &shape, u"-FillStyle+FillColor",
       {P::kFillKind, P::kGradientBar}},
      {"an unknown name names nothing", P::kShapeBox, &shape, u"-Nothing-LineStyleCombo", {P::kLineStyle}},
      {"the gradient's type is its button, not the kind", P::kShapeBox, &fill, u"-GradientType", {P::kGradientType}},
      {"the fill's controls, the type among them", P::kShapeBox, &fill, u"-FillStyle",
       {P::kFillKind, P::kGradientType, P::kSpreadMode, P::kGradientBar}},
      {"a control given back by its id", P::kShapeBox, &shape, u"-all+1101",
       {P::kHeaderIcon, P::kHeaderName, P::kHeaderTarget, P::kHeaderLink, P::kHeaderLibrary, P::kFillColor,
        P::kLineStyle, P::kLineWidth, P::kThicknessSpin, P::kShapeWidth, P::kShapeHeight, P::kGradientBar, -1}},
      {"the font's details", P::kTextBox, &text, u"-FontDetails",
       {P::kFontFace, P::kFontSize, P::kTextColor, P::kTextBold}},
      {"the input field's options and the flow", P::kTextBox, &text, u"-InputText-TextFlow",
       {P::kTextVariable, P::kTextMaxChars, P::kTextFlow}},
      {"track as menu is the text's own box", P::kTextBox, &text, u"-TrackAsMenu", {P::kTextTrackAsMenu}},
      {"every field option, then the variable given back", P::kTextBox, &text, u"-InputText+Variable",
       {P::kTextMaxChars}},
      {"the scene's link and click", P::kSceneBox, &scene, u"-link-onclick",
       {P::kSceneClickAction, P::kSceneUrl, P::kSceneTarget, P::kSceneUrlLabel, P::kSceneTargetLabel,
        P::kSceneClickLabel, P::kSceneLinkGroup}},
      {"the title over the link's fields", P::kSceneBox, &scene, u"-URLFrame", {P::kSceneLinkGroup}},
      // The target frame is one field, typed or chosen: the edit's key and
      // the menu button's both name it; its label has a key of its own.
      {"the target frame's menu", P::kSceneBox, &scene, u"-FrameMenu", {P::kSceneTarget}},
      {"the target frame typed", P::kSceneBox, &scene, u"-Frame", {P::kSceneTarget}},
      {"the target frame's label and the URL's", P::kSceneBox, &scene, u"-FrameLabel-LinkLabel",
       {P::kSceneUrlLabel, P::kSceneTargetLabel}},
      {"the overlap with its labels, the tint's label", P::kSceneBox, &scene, u"-overlap-BackgroundTint",
       {P::kSceneOverlap, P::kSceneOverlapLabel, P::kSceneFramesLabel, P::kSceneTintLabel}},
      {"the link but its menu given back", P::kSceneBox, &scene, u"-link+FrameMenu",
       {P::kSceneUrl, P::kSceneUrlLabel, P::kSceneTargetLabel, P::kSceneLinkGroup}},
      {"a scene name on the shape page names nothing", P::kShapeBox, &scene, u"-anchor", {}},
      {"the clip's closed display with its labels and its background", P::kClipBox, &clip,
       u"-display-BackgroundColor",
       {P::kClipClosedDisplay, P::kClipBackground, P::kClipDisplayLabel, P::kClipDisplaySuffix}},
      {"the clip's open and close buttons, names in any case", P::kClipBox, &clip,
       u"-opensprite-ExpandSprite-CLOSESPRITE", {P::kClipOpenInLayout, P::kClipEditInPlace, P::kClipClose}},
      {"the clip's group box alone, then one label given back", P::kClipBox, &clip,
       u"-BackgroundGroup-DisplayClosed-DisplayClosedLabel-DisplayClosedSuffix+DisplayClosedLabel",
       {P::kClipClosedDisplay, P::kClipDisplaySuffix, P::kClipBackgroundGroup}},
      {"every clip control but its menu tracking", P::kClipBox, &clip, u"-all+TrackAsMenu",
       {P::kHeaderTarget, P::kClipClosedDisplay, P::kClipCheckerboard, P::kClipBackground, P::kClipDisplayLabel,
        P::kClipDisplaySuffix, P::kClipBackgroundGroup, P::kClipOpenInLayout, P::kClipEditInPlace, P::kClipClose}},
      {"a clip name on the text page names nothing", P::kTextBox, &clip, u"-OpenSprite", {}},
      {"the tool's name in the header", P::kShapeBox, &header, u"-ToolName", {P::kHeaderToolName}},
      {"the whole header but the name", P::kTextBox, &header, u"-allSymbol+SymbolName",
       {P::kHeaderToolName, P::kHeaderIcon}},
      {"the button's states", P::kButtonBox, &button, u"-HasOverState-HasHitState", {P::kHasOver, P::kHasHit}},
  };
  for (const Case& c : cases) {
    // All cases share the same assertions, so the case's name is needed to tell which one failed.
    SCOPED_TRACE(c.what);
    const std::vector<bool> off = named_controls::Disabled(c.box, CString(c.text), *c.ids);
    // The loop below uses one index for both vectors, so their sizes must agree before any id is
    // looked up.
    ASSERT_EQ(off.size(), c.ids->size());
    // The flags are turned back into control ids, so a failure prints the controls concerned and
    // not a row of booleans.
    std::vector<int> got;
    for (size_t i = 0; i < off.size(); ++i)
      if (off[i]) got.push_back((*c.ids)[i]);
    EXPECT_EQ(got, c.disabled);
  }
}

// The library options name the symbol an instance links to.
TEST(ObjectHeader, EditLinkedSymbolNamesTheLinkedSymbol) {
  // In a menu label a single ampersand marks the access key, as before "Edit", so one inside a
  // symbol's name has to be doubled to be shown: "Salt & Pepper" becomes "Salt && Pepper". An
  // empty name leaves the plain label without a trailing space.
  const struct {
    const char16_t* name;
    const char16_t* label;
  } cases[] = {
      {u"", u"&Edit Linked Symbol"},
      {u"Star", u"&Edit Linked Symbol Star"},
      {u"Salt & Pepper", u"&Edit Linked Symbol Salt && Pepper"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(object_header::EditLinkedLabel(CString(c.name)).ToUtf8(), CString(c.label).ToUtf8());
}

}  // namespace object_header_test
