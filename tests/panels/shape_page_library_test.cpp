// The shape page's library links without a display: adding a shape's
// fill or line to the library (as a copy or linked), linking several
// shapes to a library item as one undo entry on their parent, breaking a
// link (the shapes keep what they showed), and taking a library item's
// values without a link.
#include <gtest/gtest.h>

#include "panel_fixtures.h"
#include "controls/library_picker.h"
#include "document/state_list.h"
#include "geometry/gradient_obj.h"
#include "model/content_obj.h"
#include "model/scene_obj.h"
#include "properties/library/content_editing.h"
#include "properties/library/stroke_style_dialog.h"
#include "properties/shape/shape_page_library.h"
#include "properties/shape/shape_page_model.h"
#include "styles/gradient.h"
#include "styles/stroke_style.h"
#include "components/values/qj_object.h"
#include "geometry/fill_script_values.h"
#include "geometry/image_obj.h"
#include "model/dorvo_script_object.h"
#include "support/artifacts.h"
#include "support/made_images.h"

#include <fstream>
#include <functional>

namespace shape_library_test {

using panels_test::AddShape;
using panels_test::Movie;
using shape_page::AddToLibraryResult;
using shape_page::LibraryTarget;

// Goes through the shape's own core to its first part, and gives null when that part has no line,
// as for a shape added with width 0. The result is the live style, so a setter called on it
// changes the shape directly.
CLineStyle* LineOf(CGraphicObj* g) { return g->GetOwnCore()->GetFirstShape()->GetFirstLineStyle(); }

// Reads the newest entry, at count minus one. With no entries the index would be -1, so the count
// is tested first, and the empty string stands for both an empty list and a missing state.
CString LastUndoLabel(Movie& movie) {
  const CStateList* list = movie.doc.GetStateList();
  const auto* state = list->GetCount() ? list->GetState(list->GetCount() - 1) : nullptr;
  return state ? state->label : CString();
}

TEST(ShapePageLibrary, AddingTheFillOrLineCopiesOrLinksIt) {
  struct Case {
    const char* what;
    LibraryTarget target;
    bool link;
    int kind;
    const char16_t* label;
  };
  // The line colour row expects a colour item and a label that says "fill" although its target is
  // the line, because a line's colour goes into the library as the same kind of item as a solid
  // fill.
  const Case cases[] = {
      {"fill copied", LibraryTarget::kFill, false, CLibraryPicker::kColors, u"Add fill Brick to library"},
      {"fill linked", LibraryTarget::kFill, true, CLibraryPicker::kColors, u"Add fill Brick to library"},
      {"line copied", LibraryTarget::kLine, false, CLibraryPicker::kStrokes, u"Add line Brick to library"},
      {"line linked", LibraryTarget::kLine, true, CLibraryPicker::kStrokes, u"Add line Brick to library"},
      {"line colour linked", LibraryTarget::kLineColor, true, CLibraryPicker::kColors, u"Add fill Brick to library"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Built anew for each row, so that "Brick" is still a free name and no link from the row
    // before makes the shape count as linked already.
    Movie movie;
    CGraphicObj* g = AddShape(*movie.scene, CColor(150, 40, 20), 60, u"g");
    // Set before the undo count is read. The square cap is checked on the stored stroke style
    // further down, to show that more than the width was taken over.
    LineOf(g)->SetStartCap(CStrokeStyle::kCapSquare);
    EXPECT_EQ(shape_page::PickerKind(g, c.target), c.kind);
    const int before = movie.UndoCount();
    // The name goes in with a space on both sides, and the label and the lookup below use plain
    // "Brick", so the name has to be trimmed before it is stored.
    EXPECT_EQ(shape_page::AddToLibrary(&movie.doc, {g}, c.target, CString(u" Brick "), c.link),
              AddToLibraryResult::kAdded);
    // One entry in the linked rows too: adding the item and linking the shape must be undone
    // together.
    EXPECT_EQ(movie.UndoCount(), before + 1);
    EXPECT_EQ(LastUndoLabel(movie), CString(c.label));
    CDorvoObj* item = shape_page::FindLibraryItem(&movie.doc, CString(u"Brick"), c.kind);
    ASSERT_NE(item, nullptr);
    // LinkName gives the empty string for a property without a link, which is how the copied rows
    // tell that the shape was left alone.
    EXPECT_EQ(shape_page::LinkName(*g, c.target), c.link ? CString(u"Brick") : CString());
    if (c.kind == CLibraryPicker::kStrokes) {
      auto* stroke = dynamic_cast<CStrokeStyleObj*>(item);
      ASSERT_TRUE(stroke && !stroke->GetStrokeStyle().IsNull());
      EXPECT_EQ(stroke->GetStrokeStyle()->GetWidth(), 60);
      EXPECT_EQ(stroke->GetStrokeStyle()->GetStartCap(), CStrokeStyle::kCapSquare);
    }
    // A linked property is refused the second time, an unlinked one adds.
    EXPECT_EQ(shape_page::AddToLibrary(&movie.doc, {g}, c.target, CString(u"Again"), false),
              c.link ? AddToLibraryResult::kAlreadyLinked : AddToLibraryResult::kAdded);
    // An empty name adds nothing and records nothing.
    const int now = movie.UndoCount();
    // Two spaces trim to an empty name. In the linked rows the property has a link by now, yet the
    // result is still kFailed and not kAlreadyLinked, so the name is judged before the link.
    EXPECT_EQ(shape_page::AddToLibrary(&movie.doc, {g}, c.target, CString(u"  "), false), AddToLibraryResult::kFailed);
    EXPECT_EQ(movie.UndoCount(), now);
  }
}

TEST(ShapePageLibrary, AShapeWithoutTheValueAddsNothing) {
  Movie movie;
  // Width 0 adds the shape without a line, so neither the line nor its colour has a value to
  // offer.
  CGraphicObj* bare = AddShape(*movie.scene, CColor(1, 2, 3), 0, u"bare");
  const int before = movie.UndoCount();
  EXPECT_EQ(shape_page::AddToLibrary(&movie.doc, {bare}, LibraryTarget::kLine, CString(u"X"), true),
            AddToLibraryResult::kNothingToAdd);
  // With no line there is no colour to pick for it, so the kind is kNone and not kColors.
  EXPECT_EQ(shape_page::PickerKind(bare, LibraryTarget::kLineColor), CLibraryPicker::kNone);
  EXPECT_EQ(movie.UndoCount(), before);
}

TEST(ShapePageLibrary, AddingLinkedLinksEveryEditedShapeOfTheKind) {
  Movie movie;
  CGraphicObj* a = AddShape(*movie.scene, CColor(200, 0, 0), 20, u"a");
  CGraphicObj* b = AddShape(*movie.scene, CColor(0, 0, 200), 40, u"b");
  CGraphicObj* bare = AddShape(*movie.scene, CColor(0, 90, 0), 0, u"bare");
  const int before = movie.UndoCount();
  // The shape without a line is passed over and does not make the call fail. The item takes its
  // value from the first shape, so its width is 20, and b gives up its own 40 for it.
  ASSERT_EQ(shape_page::AddToLibrary(&movie.doc, {a, b, bare}, LibraryTarget::kLine, CString(u"Edge"), true),
            AddToLibraryResult::kAdded);
  // A single entry covers the new item and both links, so one Undo takes back the whole step.
  EXPECT_EQ(movie.UndoCount(), before + 1);
  EXPECT_EQ(shape_page::LinkName(*a, LibraryTarget::kLine), CString(u"Edge"));
  EXPECT_EQ(shape_page::LinkName(*b, LibraryTarget::kLine), CString(u"Edge"));
  // Linked, b shows the first shape's stroke style.
  EXPECT_TRUE(shape_page::Read({a, b}).lineWidth.Is(20));
  // Linking must not give a line to a shape that had none.
  EXPECT_EQ(LineOf(bare), nullptr);
}

// The steps build on each other: copy a's line into the library, change the item, link both
// shapes, try links that must be refused, break one link and undo the break.
TEST(ShapePageLibrary, LinkingSeveralShapesIsOneEntryAndBreakingKeepsTheLook) {
  Movie movie;
  CGraphicObj* a = AddShape(*movie.scene, CColor(200, 0, 0), 20, u"a");
  CGraphicObj* b = AddShape(*movie.scene, CColor(0, 0, 200), 40, u"b");
  // A library stroke style: 5 pixels, round caps, dashed.
  ASSERT_EQ(shape_page::AddToLibrary(&movie.doc, {a}, LibraryTarget::kLine, CString(u"Thin"), false),
            AddToLibraryResult::kAdded);
  // The item is kept by pointer, because its stroke style is changed directly again after the link
  // on a is broken.
  auto* item = dynamic_cast<CStrokeStyleObj*>(
      shape_page::FindLibraryItem(&movie.doc, CString(u"Thin"), CLibraryPicker::kStrokes));
  ASSERT_NE(item, nullptr);
  // Changed directly on the item's style, outside the undo list. 100 differs from the shapes' own
  // 20 and 40, so reading 100 from them later can only come from the item.
  item->GetStrokeStyle()->SetWidth(100);
  movie.SelectAll({a, b});
  // Read after the selection is made, so that the difference counts the linking alone.
  const int before = movie.UndoCount();
  EXPECT_TRUE(shape_page::SetOrBreakLink(&movie.doc, {a, b}, LibraryTarget::kLine, CString(u"Thin")));
  EXPECT_EQ(movie.UndoCount(), before + 1);
  EXPECT_EQ(LastUndoLabel(movie), CString(u"Set line link for Thin"));
  EXPECT_EQ(shape_page::LinkName(*a, LibraryTarget::kLine), CString(u"Thin"));
  EXPECT_EQ(shape_page::LinkName(*b, LibraryTarget::kLine), CString(u"Thin"));
  // Linked lines show the library's stroke style.
  EXPECT_TRUE(shape_page::Read({a, b}).lineWidth.Is(100));
  // Linking again to the same item changes nothing.
  EXPECT_FALSE(shape_page::SetOrBreakLink(&movie.doc, {a, b}, LibraryTarget::kLine, CString(u"Thin")));
  // A call that changes nothing returns false and must leave no entry behind, or the user would
  // have an Undo step without effect.
  EXPECT_EQ(movie.UndoCount(), before + 1);
  // An item of another kind or a missing one is no link.
  EXPECT_FALSE(shape_page::SetOrBreakLink(&movie.doc, {a}, LibraryTarget::kFill, CString(u"Thin")));
  // The name is looked up within the kind that the target needs, so both an unknown name and a
  // stroke style offered to a fill end in false.
  EXPECT_FALSE(shape_page::SetOrBreakLink(&movie.doc, {a}, LibraryTarget::kLine, CString(u"Nowhere")));

  // An empty name means break the link. Only a is passed, so b stays linked and serves as the
  // comparison below.
  EXPECT_TRUE(shape_page::SetOrBreakLink(&movie.doc, {a}, LibraryTarget::kLine, CString()));
  // The label names the item although the call passed no name, so the old link's name has to be
  // read before the link is removed.
  EXPECT_EQ(LastUndoLabel(movie), CString(u"Break line link for Thin"));
  EXPECT_TRUE(shape_page::LinkName(*a, LibraryTarget::kLine).IsEmpty());
  // The broken line keeps the look it showed, as its own copy.
  EXPECT_TRUE(shape_page::Read({a}).lineWidth.Is(100));
  // Tells a copy from a shared style: after this a must still read 100, while b, still linked,
  // must read 200.
  item->GetStrokeStyle()->SetWidth(200);
  EXPECT_TRUE(shape_page::Read({a}).lineWidth.Is(100));
  EXPECT_TRUE(shape_page::Read({b}).lineWidth.Is(200));

  // Undo puts the link back.
  movie.doc.OnEditUndo();
  // The root, the scene and the shape are looked up again after Undo, because restoring a state
  // can replace the objects. The pointers a, b and item are not used from here on.
  movie.root = movie.doc.GetDocObj();
  auto* scene = dynamic_cast<CSceneObj*>(movie.root->GetChildren().GetHead());
  ASSERT_NE(scene, nullptr);
  auto* restored = dynamic_cast<CGraphicObj*>(scene->FindDescendantByName(CString(u"a"), false, nullptr, true));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(shape_page::LinkName(*restored, LibraryTarget::kLine), CString(u"Thin"));
}

// Editing a library colour, gradient or stroke style changes the value its
// linked shapes share in place; Undo brings the old value back to the item
// and to every shape that shows it, Redo the new one.
TEST(ShapePageLibrary, UndoOfALibraryValueEditRestoresTheSharedValue) {
  // One movie serves all three rows, so undo entries and edits pile up from row to row. The two
  // rows that use "solid" link different properties, its fill and its line, and so do not get in
  // each other's way.
  Movie movie;
  AddShape(*movie.scene, CColor(200, 0, 0), 20, u"solid");
  CGraphicObj* graded = AddShape(*movie.scene, CColor(0, 0, 200), 40, u"graded");
  ShapePageEdits linear;
  linear.fillKind = FillKind::Linear;
  linear.gradient = std::vector<GradientStop>{{CColor(255, 0, 0), 0}, {CColor(0, 0, 255), 255}};
  // The gradient is applied before any row runs, since the gradient row adds this shape's fill to
  // the library. It is the last use of the shape by pointer; later it is found by name.
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {graded}, linear));
  // Finds the shape by name on each call and refreshes movie.root as it does so, which keeps the
  // checks valid after Undo and Redo. Null means that the scene or the shape is gone.
  auto shape = [&](const char16_t* name) {
    movie.root = movie.doc.GetDocObj();
    auto* scene = dynamic_cast<CSceneObj*>(movie.root->GetChildren().GetHead());
    return scene ? dynamic_cast<CGraphicObj*>(scene->FindDescendantByName(CString(name), false, nullptr, true))
                 : nullptr;
  };
  // A row pairs an edit with a test for its result. The edit returns true only when it changed the
  // item, and the loop relies on that at its end.
  struct Case {
    const char* name;
    const char16_t* shapeName;
    LibraryTarget target;
    int pickerKind;
    std::function<bool(CDorvoObj&)> edit;
    // What the shape shows: the old value or the edited one.
    std::function<bool(const ShapePageValues&)> edited;
  };
  // Used both to build the edited gradient and to check what the shape shows. Three stops against
  // the two applied above keep the old and the new value distinct.
  const std::vector<GradientStop> greens{{CColor(0, 90, 0), 0}, {CColor(0, 250, 0), 128}, {CColor(0, 0, 0), 255}};
  const Case cases[] = {
      {"colour", u"solid", LibraryTarget::kFill, CLibraryPicker::kColors,
       [&](CDorvoObj& item) {
         return content_edit::SetSolidColors(&movie.doc, {dynamic_cast<CSolidColorObj*>(&item)}, CColor(1, 2, 3));
       },
       [](const ShapePageValues& v) { return v.fillColor.Is(CColor(1, 2, 3)); }},
      {"gradient", u"graded", LibraryTarget::kFill, CLibraryPicker::kGradients,
       [&](CDorvoObj& item) {
         // The ratios below must match the positions in greens (0, 128, 255), or the comparison
         // with the shape's gradient fails.
         const CColor colours[] = {greens[0].color, greens[1].color, greens[2].color};
         const BYTE ratios[] = {0, 128, 255};
         return content_edit::SetGradients(&movie.doc, {dynamic_cast<CGradientObj*>(&item)},
                                           CGradient(false, colours, ratios, 3));
       },
       [&](const ShapePageValues& v) { return v.gradient.Is(greens); }},
      {"stroke style", u"solid", LibraryTarget::kLine, CLibraryPicker::kStrokes,
       [&](CDorvoObj& item) {
         // Starts as a copy of the item's style, so the edit differs from it in width alone: 20
         // becomes 140.
         CStrokeStyle thick;
         thick.CopyFrom(dynamic_cast<CStrokeStyleObj&>(item).GetStrokeStyle().GetPointer());
         thick.SetWidth(140);
         return EditStrokeStyles(&movie.doc, {dynamic_cast<CStrokeStyleObj*>(&item)}, thick);
       },
       [](const ShapePageValues& v) { return v.lineWidth.Is(140); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CString itemName = CString::FromUtf8(c.name);
    ASSERT_EQ(shape_page::AddToLibrary(&movie.doc, {shape(c.shapeName)}, c.target, itemName, true),
              AddToLibraryResult::kAdded);
    ASSERT_EQ(shape_page::LinkName(*shape(c.shapeName), c.target), itemName);
    // Taken after linking and before the edit, so it holds exactly the values that Undo has to
    // bring back.
    const ShapePageValues old = shape_page::Read({shape(c.shapeName)});
    // Guards the row itself: if the shape showed the edited value from the start, the checks after
    // the edit and after Redo would prove nothing.
    ASSERT_FALSE(c.edited(old));
    CDorvoObj* item = shape_page::FindLibraryItem(&movie.doc, itemName, c.pickerKind);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(c.edit(*item));
    EXPECT_TRUE(c.edited(shape_page::Read({shape(c.shapeName)}))) << "the linked shape follows the item";

    movie.doc.OnEditUndo();
    ASSERT_NE(shape(c.shapeName), nullptr);
    const ShapePageValues undone = shape_page::Read({shape(c.shapeName)});
    EXPECT_FALSE(c.edited(undone)) << "undo restores the shared value";
    // A fill has either a colour or a gradient to compare, so a value that was not determined
    // before the edit is let through. The line width below needs no such exception, as both shapes
    // have a line.
    EXPECT_TRUE(undone.fillColor.Is(old.fillColor.value) || !old.fillColor.determined);
    EXPECT_TRUE(undone.gradient.Is(old.gradient.value) || !old.gradient.determined);
    EXPECT_TRUE(undone.lineWidth.Is(old.lineWidth.value));
    EXPECT_EQ(shape_page::LinkName(*shape(c.shapeName), c.target), itemName) << "still linked";

    movie.doc.OnEditRedo();
    // Reads the shape only. The item is checked separately below, since the shape could show the
    // new value while the item still held the old one.
    EXPECT_TRUE(c.edited(shape_page::Read({shape(c.shapeName)}))) << "redo brings the edit back";
    // The item itself holds the edited value: a later edit of it reaches the shape.
    item = shape_page::FindLibraryItem(&movie.doc, itemName, c.pickerKind);
    ASSERT_NE(item, nullptr);
    // Repeating the edit must report no change. A true here would mean that Redo had left the item
    // with its old value, apart from what the shape shows.
    EXPECT_FALSE(c.edit(*item)) << "the item has the edited value already";
  }
}

TEST(ShapePageLibrary, ALibraryItemsValuesAreTakenWithoutALink) {
  Movie movie;
  CGraphicObj* g = AddShape(*movie.scene, CColor(10, 20, 30), 20, u"g");
  // A stroke style with a pattern no preset has: the line becomes Custom.
  auto stroke = CSmartHandle<CStrokeStyle>(new CStrokeStyle);
  stroke->SetWidth(80);
  stroke->SetEndCap(CStrokeStyle::kCapNone);
  stroke->GetDashes().Add(9);
  stroke->GetDashes().Add(3);
  stroke->GetDashes().Add(1);
  // Put into the library directly through the root, so no shape has a link to either item before
  // the values are taken.
  ASSERT_TRUE(movie.root->AddLibraryStrokeStyle(stroke, CString(u"Odd"), true, nullptr));
  ASSERT_TRUE(movie.root->AddLibrarySolidColor(CSmartHandle<CSolidColor>(new CSolidColor(CColor(0, 200, 0))),
                                               CString(u"Green"), true, nullptr));
  CDorvoObj* strokeItem = shape_page::FindLibraryItem(&movie.doc, CString(u"Odd"), CLibraryPicker::kStrokes);
  CDorvoObj* colourItem = shape_page::FindLibraryItem(&movie.doc, CString(u"Green"), CLibraryPicker::kColors);
  ASSERT_TRUE(strokeItem && colourItem);

  ShapePageEdits edits;
  // Only fills in the edits; the shape stays as it was until Apply is called with them.
  ASSERT_TRUE(shape_page::EditsFromLibraryItem(*strokeItem, LibraryTarget::kLine, FillKind::Solid, edits));
  EXPECT_EQ(edits.lineStyle.value, kLineCustom);
  EXPECT_EQ(edits.dashes.value, (std::vector<DWORD>{9, 3, 1}));
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {g}, edits));
  const ShapePageValues v = shape_page::Read({g});
  EXPECT_TRUE(v.lineWidth.Is(80));
  EXPECT_TRUE(v.endCap.Is(CStrokeStyle::kCapNone));
  EXPECT_TRUE(v.lineStyle.Is(kLineCustom));
  // Apply wrote plain values, so the line looks like the item but does not follow it.
  EXPECT_TRUE(shape_page::LinkName(*g, LibraryTarget::kLine).IsEmpty());

  // A colour goes to the fill or the line's colour; not into a gradient.
  ShapePageEdits fill, line, gradient;
  ASSERT_TRUE(shape_page::EditsFromLibraryItem(*colourItem, LibraryTarget::kFill, FillKind::Solid, fill));
  EXPECT_TRUE(fill.fillColor.set && fill.fillColor.value == CColor(0, 200, 0));
  ASSERT_TRUE(shape_page::EditsFromLibraryItem(*colourItem, LibraryTarget::kLineColor, FillKind::Solid, line));
  // The target decides which field is set: the same colour item must leave the fill alone when it
  // is taken for the line.
  EXPECT_TRUE(line.lineColor.set && !line.fillColor.set);
  // The fill kind passed in is what makes the difference: the same item and target succeeded above
  // with Solid.
  EXPECT_FALSE(shape_page::EditsFromLibraryItem(*colourItem, LibraryTarget::kFill, FillKind::Linear, gradient));
  // The target here is the whole line, which needs a stroke style, so a colour item is refused.
  // Both refused calls can share one edits object.
  EXPECT_FALSE(shape_page::EditsFromLibraryItem(*colourItem, LibraryTarget::kLine, FillKind::Solid, gradient));
}

// The stream is a temporary that closes at the end of its statement, so the file is complete on
// disk when the path is returned. Binary mode keeps the image bytes from being changed as text.
CString WritePng(const kovrin::test::TempDir& dir, const char* name, int width, int height) {
  const auto bytes =
      kovrin::test::MakePng(kovrin::test::RampImage(width, height, false), kovrin::test::EPngKind::kRgb, false);
  const std::string path = dir.File(name);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return CString::FromUtf8(path);
}

// A script's "filename" loads the image into the fill's bitmap; the script
// value of a linked fill carries its library item.
TEST(ShapePageLibrary, ScriptImageFilenamesLoadAndLinkedFillsNameTheirItem) {
  Movie movie;
  kovrin::test::TempDir dir;
  CGraphicObj* g = AddShape(*movie.scene, CColor(1, 2, 3), 20, u"g");
  ShapePageEdits image;
  image.fillKind = FillKind::Bitmap;
  image.imageFile = WritePng(dir, "first.png", 8, 6);
  ASSERT_TRUE(shape_page::Apply(&movie.doc, {g}, image));
  CShapeWithStyle* part = g->GetOwnCore()->GetFirstShape();
  IStyleDocument* styles = movie.root;
  // Asks for a new script value on each call, so it reports the file the fill has now and not one
  // remembered from before an assignment. The 0 is the index of the fill style.
  auto fileOf = [&] {
    const CQJObjectHandle v = GetFillScriptValue(styles, g->GetOwnCore(), part, 0);
    CQJValue file;
    v->GetProperty(CString(u"filename"), file, false);
    return file.ToString();
  };
  EXPECT_EQ(fileOf(), image.imageFile.value);
  struct Case {
    const char* what;
    CString file;
    bool loads;
  };
  // Given another size than the first image, 12 by 4 against 8 by 6, and another name, by which
  // the check tells the two apart.
  const CString second = WritePng(dir, "second.png", 12, 4);
  const Case cases[] = {
      {"another image", second, true},
      {"no such file", CString::FromUtf8(dir.File("missing.png")), false},
      {"a folder", CString::FromUtf8(dir.File("")), false},
      {"not an image", CString::FromUtf8(dir.File("movie.qmv")), false},
  };
  // Written before the loop, so the last row meets a file that exists but cannot be read as an
  // image, unlike the missing file and the folder.
  std::ofstream(dir.File("movie.qmv")) << "not an image";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Read anew in each pass: the first row moves the fill to second.png, and the three refused
    // rows after it must each leave that file in place.
    const CString was = fileOf();
    CQJObjectHandle value = GetFillScriptValue(styles, g->GetOwnCore(), part, 0);
    value->SetProperty(CString(u"filename"), CQJValue(c.file), false);
    // A script assignment goes the long way round: the whole value is fetched, one property is
    // replaced and the value is written back. A file that does not load must leave the bitmap the
    // fill had.
    SetFillFromScriptValue(0, styles, g->GetOwnCore(), part, CQJValue(value));
    EXPECT_EQ(fileOf(), c.loads ? c.file : was);
  }
  // The refused files must not have turned the fill into another kind either.
  EXPECT_TRUE(shape_page::Read({g}).fillKind.Is(FillKind::Bitmap));

  ASSERT_EQ(shape_page::AddToLibrary(&movie.doc, {g}, LibraryTarget::kFill, CString(u"Pic"), true),
            AddToLibraryResult::kAdded);
  // Fetched after linking, since the values read before came from a fill without a library item.
  const CQJObjectHandle linked = GetFillScriptValue(styles, g->GetOwnCore(), part, 0);
  CQJValue item, name;
  linked->GetProperty(CString(u"libraryItem"), item, false);
  linked->GetProperty(CString(u"libraryItemName"), name, false);
  EXPECT_EQ(name.ToString(), CString(u"Pic"));
  // The property holds a script object, so it is turned back into the movie's own object before
  // its type and name are checked. For a bitmap fill that is an image item.
  CDorvoObj* wrapped = MovieObjectOfValue(item);
  ASSERT_NE(wrapped, nullptr);
  EXPECT_NE(dynamic_cast<CImageObj*>(wrapped), nullptr);
  EXPECT_EQ(wrapped->GetName(), CString(u"Pic"));
}

}  // namespace shape_library_test
