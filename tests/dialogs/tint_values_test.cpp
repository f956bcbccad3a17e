// The Tint panel's values without a window: what it shows of a transform
// (which alpha and colour choice, the tint colour), what each choice sets,
// the transform written back, and the edit of several objects (only the
// terms the user changed replace each object's own, one undo step, nothing
// when nothing changed).
#include <gtest/gtest.h>

#include "dialogs/tint_values.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/state_list.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "properties/page_values.h"

namespace {

using namespace tint_panel;
using page_edit::KeyState;
using page_edit::KeyStateOf;

// Checks the trip between a CColorTransform and the panel's TintValues: Load turns 256-based
// multipliers into percentages and picks the two choices, the Choose functions edit those numbers,
// and ToTransform builds a transform from them again. The first three tests work on bare values.
// The later ones use the TintApply fixture, where Apply writes into the shapes of a movie and the
// undo list shows whether a step was made. Load has to come before Apply when an object's existing
// terms matter, because changes are judged against what was loaded.
TEST(TintValues, LoadPicksTheChoicesThatShowTheTransform) {
  struct Case {
    const char* what;
    CColorTransform cx;
    int alphaMode, colourMode;  // before
    int wantAlphaMode, wantAlphaMult, wantColourMode;
  };
  // Percentages are the multiplier over 256: 128 gives 50, 512 gives 200. White would also fit the
  // tint form (equal multipliers, offsets within a byte), but its own choice wins. Unequal
  // multipliers, or an offset such as 300, fall through to colour choice 4.
  const Case cases[] = {
      {"identity", CColorTransform(), 0, 0, 0, 100, 0},
      {"half alpha", CColorTransform(128, 256, 256, 256, 0, 0, 0, 0), 0, 0, 2, 50, 0},
      {"no alpha", CColorTransform(0, 256, 256, 256, 0, 0, 0, 0), 0, 0, 1, 0, 0},
      {"no alpha, kept Custom", CColorTransform(0, 256, 256, 256, 0, 0, 0, 0), 2, 0, 2, 0, 0},
      {"alpha offset", CColorTransform(256, 256, 256, 256, 51, 0, 0, 0), 0, 0, 3, 100, 0},
      {"alpha above 100", CColorTransform(512, 256, 256, 256, 0, 0, 0, 0), 0, 0, 3, 200, 0},
      {"black", CColorTransform(256, 0, 0, 0, 0, 0, 0, 0), 0, 0, 0, 100, 1},
      {"white", CColorTransform(256, 0, 0, 0, 0, 255, 255, 255), 0, 0, 0, 100, 2},
      {"tint", CColorTransform(256, 64, 64, 64, 0, 191, 0, 0), 0, 0, 0, 100, 3},
      {"identity, kept Custom", CColorTransform(), 0, 3, 0, 100, 3},
      {"unequal multipliers", CColorTransform(256, 256, 128, 256, 0, 0, 0, 0), 0, 0, 0, 100, 4},
      {"offset outside a byte", CColorTransform(256, 128, 128, 128, 0, 300, 0, 0), 0, 0, 0, 100, 4},
      {"Advanced is kept", CColorTransform(), 0, 4, 0, 100, 4},
  };
  for (const Case& c : cases) {
    TintValues v;
    // The modes go in before Load because it takes them into account: an identity transform gives
    // colour choice 0 from 0, but stays at 3 or 4 when that was already chosen. Likewise alpha 0
    // gives choice 1 from 0, but stays at 2 from 2.
    v.alphaMode = c.alphaMode;
    v.colourMode = c.colourMode;
    Load(v, c.cx, 1);
    EXPECT_EQ(v.alphaMode, c.wantAlphaMode) << c.what;
    EXPECT_EQ(v.alphaMult, c.wantAlphaMult) << c.what;
    EXPECT_EQ(v.colourMode, c.wantColourMode) << c.what;
  }
}

TEST(TintValues, ATintShowsItsColourWithItsStrengthAsAlpha) {
  TintValues v;
  Load(v, CColorTransform(256, 64, 64, 64, 0, 191, 0, 0), 1);
  ASSERT_EQ(v.colourMode, 3);
  // A multiplier of 64 in 256 is 25 %, so the tint covers the other 75 %: 0.75 * 255 is 191.25,
  // shown as alpha 191. The red offset 191 at that strength stands for full red, 255.
  EXPECT_EQ(v.redMult, 25);
  EXPECT_EQ(v.tint, CColor(255, 0, 0, 191));
  // No tint at all: white, fully see-through.
  TintValues none;
  // With untouched multipliers the strength is 0, and offsets of 0 at strength 0 determine no
  // colour, hence the fixed white.
  none.colourMode = 3;
  EXPECT_EQ(TintColourOf(none), CColor(255, 255, 255, 0));

  // Choosing an opaque tint replaces the colours; alpha 0 leaves them.
  TintValues chosen;
  ChooseTint(chosen, CColor(0, 128, 255, 255));
  EXPECT_EQ(ToTransform(chosen), CColorTransform(256, 0, 0, 0, 0, 0, 128, 255));
  ChooseTint(chosen, CColor(0, 128, 255, 0));
  EXPECT_EQ(ToTransform(chosen), CColorTransform());
  // Half strength: multipliers 50 %, offsets half the colour.
  ChooseTint(chosen, CColor(200, 100, 0, 128));
  // Alpha 128 of 255 is a strength of about 50.2 %, which leaves a multiplier of 50 %. Colour
  // offsets are in units of 0 to 255, not percent: 200 * 0.502 is about 100.
  EXPECT_EQ(chosen.redMult, 50);
  EXPECT_EQ(chosen.redOffset, 100);
  EXPECT_EQ(chosen.greenOffset, 50);
}

TEST(TintValues, ChoicesSetTheirValuesAndTheTransformRoundsHalfUp) {
  TintValues v;
  v.alphaMult = 150;
  v.alphaOffset = 20;
  // Both starting values are out of reach for Custom alpha: 150 is cut to 100, and the offset 20
  // is dropped, since a transform with an alpha offset belongs to choice 3.
  ChooseAlphaMode(v, 2);
  EXPECT_EQ(v.alphaMult, 100) << "Custom alpha stays within 0..100";
  EXPECT_EQ(v.alphaOffset, 0);
  ChooseAlphaMode(v, 1);
  EXPECT_EQ(ToTransform(v).GetMult(CColorTransform::kAlpha), 0) << "Transparent";
  ChooseAlphaMode(v, 0);
  EXPECT_EQ(ToTransform(v).GetMult(CColorTransform::kAlpha), 256);

  ChooseColourMode(v, 2);
  EXPECT_EQ(ToTransform(v), CColorTransform(256, 0, 0, 0, 0, 255, 255, 255)) << "White";
  ChooseColourMode(v, 1);
  EXPECT_EQ(ToTransform(v), CColorTransform(256, 0, 0, 0, 0, 0, 0, 0)) << "Black";
  // The sum is 61, and 61 / 3 is 20 in integers; the uneven 31 makes the dropped remainder
  // visible.
  v.redMult = 10, v.greenMult = 20, v.blueMult = 31;
  ChooseColourMode(v, 3);
  EXPECT_EQ(v.greenMult, 20) << "Custom takes the multipliers' integer average";
  ChooseColourMode(v, 0);
  EXPECT_EQ(ToTransform(v), CColorTransform());

  // 50 % is 128 (1.28 rounds down), 33 % of 255 is 84.15, 1 % is 2.56 -> 3.
  TintValues t;
  // No mode is set here, yet ToTransform uses the three edited numbers. The alpha offset is a
  // percentage of 255, unlike the colour offsets.
  t.alphaMult = 50, t.alphaOffset = 33, t.redMult = 1;
  const CColorTransform cx = ToTransform(t);
  EXPECT_EQ(cx.GetMult(CColorTransform::kAlpha), 128);
  EXPECT_EQ(cx.GetAdd(CColorTransform::kAlpha), 84);
  EXPECT_EQ(cx.GetMult(CColorTransform::kRed), 3);

  // The blend index is the mode less one, from Normal to Hardlight.
  for (auto [mode, index] : {std::pair{0, 0}, {1, 0}, {2, 1}, {14, 13}, {40, 13}}) {
    // Modes outside the list are held at its ends: 0 shares index 0 with mode 1, and 40 ends at 13
    // like mode 14.
    Load(t, CColorTransform(), mode);
    EXPECT_EQ(t.blendIndex, index) << mode;
  }
  // A typed percentage too large for a term stops at the term's limit.
  TintValues huge;
  huge.alphaMult = 2147483647;
  // Written as a subtraction because 2147483648 does not fit an int, so the smallest int has no
  // plain literal. Times 256 / 100 both extremes leave the int range, and the result must stop at
  // the limit instead of wrapping round.
  huge.redMult = -2147483647 - 1;
  EXPECT_EQ(ToTransform(huge).GetMult(CColorTransform::kAlpha), 2147483647);
  EXPECT_EQ(ToTransform(huge).GetMult(CColorTransform::kRed), -2147483647 - 1);

  // The alpha multiplier's spin stays within 0..100 in Custom alpha.
  t.alphaMode = 2;
  EXPECT_EQ(SpinRange(t, kAlphaMult).high, 100);
  t.alphaMode = 3;
  EXPECT_EQ(SpinRange(t, kAlphaMult).high, 6399);
  EXPECT_EQ(SpinRange(t, kRedOffset).low, -16384);
}

// A one-scene movie with the scene selected, to which each test adds its own shapes. The undo
// labels checked below name that scene or a shape in it.
class TintApply : public testing::Test {
 protected:
  void SetUp() override {
    SetApplicationObject(true);
    m_doc.OnNewDocument();
    root = m_doc.GetDocObj();
    root->ClearMovie();
    scene = new CSceneObj(root);
    root->AddChildTail(scene);
    scene->SetName(CString(u"Scene 1"));
    root->ClearSelection();
    root->AddChildToSelection(scene, false);
  }
  void TearDown() override {
    SetApplicationObject(false);
    CDorvoObj::DeletePendingObjects();
  }
  // The transform is set on the shape's own placement, before any key exists, so it is the
  // starting point that Apply later merges into.
  CSymbolObj* AddShape(const char16_t* name, const CColorTransform& cx) {
    CSymbolObj* shape = CreateRectangleShapeObject(scene, CDoubleRect(0, 0, 200, 200), CColor(200, 0, 0), CString(name));
    scene->AddChildTail(shape);
    shape->SetColorTransform(cx);
    return shape;
  }
  // Reads the transform as displayed, which need not be the one GetColorTransform returns: an edit
  // made at a key leaves the latter alone.
  CColorTransform Of(CSymbolObj* s) {
    CColorTransform cx;
    s->GetDisplayColorTransform(cx);
    return cx;
  }
  ScopedAppProfile m_profile;
  ScopedServices<ScriptedServices> m_services;
  // Declared after the profile and the services, so the document is built once they exist and
  // destroyed before they go.
  CDorvoDoc m_doc;
  CDocObj* root = nullptr;
  CSceneObj* scene = nullptr;
};

TEST_F(TintApply, OnlyTheChangedTermsReplaceEachObjectsOwnInOneUndoStep) {
  CSymbolObj* a = AddShape(u"A", CColorTransform(256, 256, 256, 256, 0, 10, 0, 0));
  CSymbolObj* b = AddShape(u"B", CColorTransform(256, 256, 256, 256, 0, 90, 0, 0));
  TintValues v;
  CColorTransform cx;
  a->GetDisplayColorTransform(cx);
  // The values come from A alone. B's red offset is 90 against the 10 loaded here, and that
  // difference must not count as a change.
  Load(v, cx, a->GetDisplayBlendMode());
  const size_t before = m_doc.GetStateList()->GetCount();
  EXPECT_FALSE(Apply(&m_doc, {a, b}, v, true)) << "nothing changed";
  EXPECT_EQ(m_doc.GetStateList()->GetCount(), before);

  // 50 % becomes a multiplier of 128, and green is the one term that differs from what was loaded.
  v.greenMult = 50;
  ASSERT_TRUE(Apply(&m_doc, {a, b}, v, true));
  EXPECT_EQ(Of(a), CColorTransform(256, 256, 128, 256, 0, 10, 0, 0));
  EXPECT_EQ(Of(b), CColorTransform(256, 256, 128, 256, 0, 90, 0, 0)) << "B keeps its own red offset";
  EXPECT_EQ(m_doc.GetStateList()->GetCount(), before + 1);
  CString label;
  ASSERT_TRUE(m_doc.CanUndo(&label));
  EXPECT_EQ(label.ToUtf8(), "Undo Change tint within Scene 1");

  // The blend mode alone, on one object.
  v.blendIndex = 2;
  ASSERT_TRUE(Apply(&m_doc, {b}, v, true));
  // Index 2 is mode 3, as the index is the mode less one.
  EXPECT_EQ(b->GetDisplayBlendMode(), 3);
  EXPECT_NE(a->GetDisplayBlendMode(), 3);
  ASSERT_TRUE(m_doc.CanUndo(&label));
  EXPECT_EQ(label.ToUtf8(), "Undo Change tint for B");
  // Two steps were made, so two undos are needed: the first takes back the blend mode, the second
  // the green multiplier.
  m_doc.Undo();
  m_doc.Undo();
  // Undo may rebuild the movie's objects: find B again.
  auto* first = root->GetChildAt(root->GetChildren().GetHeadPosition());
  ASSERT_NE(first, nullptr);
  auto* undone = dynamic_cast<CSymbolObj*>(first->FindChildByName(CString(u"B"), nullptr));
  ASSERT_NE(undone, nullptr);
  EXPECT_EQ(Of(undone), CColorTransform(256, 256, 256, 256, 0, 90, 0, 0));
}

// While the frame is previewed the panel edits the values at the current
// frame: at the key the shape's move ends in (frame 5) and after it, the
// values are the key's; between the keys nothing can be written.
TEST_F(TintApply, WhileTheFrameIsPreviewedOnlyAKeysValuesCanBeChanged) {
  CSymbolObj* a = AddShape(u"A", CColorTransform());
  scene->AddChildToSelection(a, false);
  // The key is inserted at the cursor with no frame passed, so frame 5 has to be current first.
  scene->SetCurrentFrame(5, false);
  ASSERT_TRUE(root->InsertKeyframeAtCursor());
  ASSERT_TRUE(root->IsEditingInContext()) << "a new key turns the frame preview on";

  struct Case {
    int frame;
    bool preview, editable;
    KeyState::Sign sign;
  };
  // Frame 8 lies past the last key and still counts as at it, while frame 0, ahead of the key,
  // counts as between keys. With the preview off, frame 3 becomes editable and has no sign.
  const Case cases[] = {
      {5, true, true, KeyState::kAtKey},         {3, true, false, KeyState::kBetweenKeys},
      {0, true, false, KeyState::kBetweenKeys}, {8, true, true, KeyState::kAtKey},
      {3, false, true, KeyState::kNoSign},
  };
  for (const Case& c : cases) {
    root->SetFramePreviewMode(c.preview ? 1 : 0);
    scene->SetCurrentFrame(c.frame, false);
    const KeyState k = KeyStateOf(a);
    EXPECT_EQ(k.editable, c.editable) << c.frame << " " << c.preview;
    EXPECT_EQ(k.sign, c.sign) << c.frame << " " << c.preview;
    EXPECT_EQ(k.keyColours, c.sign == KeyState::kAtKey) << c.frame << " " << c.preview;
    EXPECT_TRUE(k.onTimeline);
  }

  // The last case left the preview off, and without it frame 3 would be editable.
  root->SetFramePreviewMode(1);
  scene->SetCurrentFrame(3, false);
  TintValues v;
  // No Load here: the values start from their defaults and alpha is the one term set.
  v.alphaMode = 1;
  v.alphaMult = 0;
  const size_t before = m_doc.GetStateList()->GetCount();
  EXPECT_FALSE(Apply(&m_doc, {a}, v, true)) << "between keys";
  EXPECT_EQ(m_doc.GetStateList()->GetCount(), before);

  scene->SetCurrentFrame(5, false);
  ASSERT_TRUE(Apply(&m_doc, {a}, v, true));
  EXPECT_EQ(m_doc.GetStateList()->GetCount(), before + 1);
  CColorTransform at5, at3;
  a->GetColorTransformAtFrame(at5, 5);
  a->GetColorTransformAtFrame(at3, 3);
  EXPECT_EQ(at5.GetMult(CColorTransform::kAlpha), 0) << "the key holds the change";
  // A straight fade from 256 at frame 0 to 0 at frame 5 would give about 102 here; the check asks
  // just for more than 0.
  EXPECT_GT(at3.GetMult(CColorTransform::kAlpha), 0) << "the move fades towards it";
  EXPECT_EQ(a->GetColorTransform(), CColorTransform()) << "the object's own placement keeps its colours";
}

}  // namespace
