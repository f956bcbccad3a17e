// New shapes drawn into a symbol from the document's shape template, and
// move effects made along the outline of a shape.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "base/values/color.h"
#include "base/values/matrix3.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_record.h"
#include "geometry/shape_with_style.h"
#include "graphic_test_support.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "model/scene_obj.h"
#include "styles/fill_style.h"
#include "styles/fill_style_array.h"
#include "styles/line_style.h"
#include "styles/line_style_array.h"

namespace {

using graphictest::TGraphicDoc;
using graphictest::TMorphEffect;

// A document whose shape template has a red fill and, when asked, a 40-twip
// blue line.
class TTemplateDoc : public TGraphicDoc {
 public:
  // With withLine false the line style array stays empty, which lets a test see what a new line
  // does when the template has nothing to give it.
  explicit TTemplateDoc(bool withLine) {
    shapeTemplate = new CGraphicObj(this);
    CShapeCore* core = shapeTemplate->GetOwnCore();
    auto* part = new CShapeWithStyle();
    core->AddShape(part);
    part->GetFillStyles().AddSolidFill(nullptr, CColor(255, 0, 0, 255));
    if (withLine) part->GetLineStyles().AddSolid(nullptr, CColor(0, 0, 255, 255), 40);
  }
  // The template is never added as a child of the document, so deleting the document's contents
  // does not reach it and it has to be deleted here.
  ~TTemplateDoc() override { delete shapeTemplate; }
  CSymbolObj* GetShapeTemplate() override { return shapeTemplate; }
  // Counts the calls instead of drawing, so a test can tell that adding a shape asked for a
  // refresh.
  void UpdateAllViews() override { ++viewUpdates; }

  CGraphicObj* shapeTemplate = nullptr;
  int viewUpdates = 0;
};

// A scene of a document with a template, and what the model queued for
// later deletion.
struct Stage {
  explicit Stage(bool withLine = true) : doc(new TTemplateDoc(withLine)) {
    scene = new CSceneObj(doc);
    doc->AddChildTail(scene);
  }
  // The order matters: the contents go while the document is still whole, then the document
  // itself, and last the objects that those two steps may have queued for deletion.
  ~Stage() {
    doc->DeleteContents();
    delete doc;
    CDorvoObj::DeletePendingObjects();
  }
  TTemplateDoc* doc;
  CSceneObj* scene;
};

// Gives null for a null shape, for one that is no graphic and for a part count other than one, so
// a single null check in the caller covers all three.
CShapeWithStyle* OnlyPart(CSymbolObj* shape) {
  auto* g = dynamic_cast<CGraphicObj*>(shape);
  if (!g || g->GetOwnCore()->GetPartCount() != 1) return nullptr;
  return g->GetOwnCore()->GetFirstShape();
}

// Counts only the records that are edges. A move-to adds nothing, so a rectangle gives 4 for its
// sides and a part without edges gives 0.
int EdgeCount(const CShapeWithStyle& part) {
  int n = 0;
  for (POSITION pos = part.GetHeadPosition(); pos;) n += part.GetNext(pos)->IsEdge() ? 1 : 0;
  return n;
}

TEST(NewShapes, EachKindTakesTheTemplatesStylesAndLandsFirstAndSelected) {
  struct Case {
    const char* name;
    bool templateLine;
    std::function<CSymbolObj*(CSymbolObj&)> add;
    // The counts of styles and edges the new part must have; an edge count of -1 means it is not
    // checked, as for the ellipse.
    int fills, lines, edges;
    double lineWidth;  // of the first line style, when there is one
  };
  const Case cases[] = {
      {"rectangle", true, [](CSymbolObj& s) { return s.AddRectangleShape(CRect(0, 0, 400, 200)); }, 1, 1, 4, 40},
      {"ellipse", true, [](CSymbolObj& s) { return s.AddEllipseShape(CRect(0, 0, 400, 200)); }, 1, 1, -1, 40},
      {"line", true, [](CSymbolObj& s) { return s.AddLineShape(CRect(0, 0, 400, 200)); }, 0, 1, 1, 40},
      // Without a line in the template a line still gets a hairline.
      {"line, no template line", false, [](CSymbolObj& s) { return s.AddLineShape(CRect(0, 0, 400, 200)); }, 0, 1,
       1, 0},
      {"point", true, [](CSymbolObj& s) { return s.AddShapeAtPoint(100, 60, false, false); }, 1, 1, 0, 40},
      {"point without fill or line", true, [](CSymbolObj& s) { return s.AddShapeAtPoint(100, 60, true, true); }, 0,
       0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new stage for each case keeps the selection and the count of view updates from carrying
    // over to the next.
    Stage stage(c.templateLine);
    // A sibling that is there first. Without it the new shape would be the head of the list
    // wherever it was inserted.
    CSymbolObj* other = new CSymbolObj(stage.scene);
    stage.scene->AddChildTail(other);
    CSymbolObj* made = c.add(*stage.scene);
    ASSERT_NE(made, nullptr);
    CShapeWithStyle* part = OnlyPart(made);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetFillStyleCount(), c.fills);
    EXPECT_EQ(part->GetLineStyleCount(), c.lines);
    if (c.edges >= 0) { EXPECT_EQ(EdgeCount(*part), c.edges); }
    if (c.fills) {
      // Style indices start at 1. The two pointers must differ while the styles compare equal: the
      // shape has its own copy of the fill and does not share the template's object.
      EXPECT_NE(part->GetFillStyle(1), stage.doc->shapeTemplate->GetOwnCore()->GetParts().GetHead()->GetFillStyle(1));
      EXPECT_TRUE(part->GetFillStyle(1)->IsEqual(stage.doc->shapeTemplate->GetOwnCore()->GetParts().GetHead()->GetFillStyle(1)));
    }
    if (c.lines) {
      // Stops the test before the next line would use a null style.
      ASSERT_NE(part->GetLineStyle(1), nullptr);
      EXPECT_EQ(part->GetLineStyle(1)->GetStrokeWidth(), c.lineWidth);
    }
    EXPECT_EQ(stage.scene->GetChildren().GetHead(), made);
    // One selected object that is also the new shape means nothing else is selected with it.
    EXPECT_EQ(stage.scene->GetSelection().GetCount(), 1);
    EXPECT_TRUE(stage.scene->IsChildObjectSelected(made));
    EXPECT_GT(stage.doc->viewUpdates, 0);
    // Centred on its own origin with the placement carrying the position.
    CDoubleRect b;
    // The cast needs no check, since OnlyPart has already found a CGraphicObj here. A rectangle
    // left at its drawn coordinates would have its centre at (200, 100), not near 0; the tolerance
    // of 1 leaves room for rounding to whole twips.
    static_cast<CGraphicObj*>(made)->GetOwnCore()->GetBounds(b, false, false, false);
    EXPECT_NEAR(b.CenterPoint().x, 0, 1);
    EXPECT_NEAR(b.CenterPoint().y, 0, 1);
  }
}

TEST(NewShapes, AZeroSizedRectangleIsFlattenedByItsShapeMatrix) {
  Stage stage;
  auto* thin = dynamic_cast<CGraphicObj*>(stage.scene->AddRectangleShape(CRect(100, 0, 100, 300)));
  ASSERT_NE(thin, nullptr);
  const CMatrix3& m = thin->GetOwnCore()->GetMatrix();
  // The rectangle runs from x 100 to 100 and from y 0 to 300, so only the x scale drops to 0 and
  // the height of 300 survives at scale 1.
  EXPECT_DOUBLE_EQ(m.GetScale().x, 0);
  EXPECT_DOUBLE_EQ(m.GetScale().y, 1);
  CDoubleRect b;
  thin->GetOwnCore()->GetBounds(b, false, false, false);
  EXPECT_NEAR(b.Width(), 0, 1e-9);
  EXPECT_DOUBLE_EQ(b.Height(), 300);

  // The same on the other axis and with another kind: y runs from 50 to 50, so here the y scale is
  // 0.
  auto* flat = dynamic_cast<CGraphicObj*>(stage.scene->AddEllipseShape(CRect(0, 50, 300, 50)));
  ASSERT_NE(flat, nullptr);
  EXPECT_DOUBLE_EQ(flat->GetOwnCore()->GetMatrix().GetScale().y, 0);
}

TEST(NewShapes, NothingIsMadeWhereNoShapeMayGo) {
  {
    Stage stage;
    stage.scene->SetReadonlyChildren(true);
    EXPECT_EQ(stage.scene->AddRectangleShape(CRect(0, 0, 10, 10)), nullptr);
    // Besides the null result, no half-made child may be left in the scene.
    EXPECT_EQ(stage.scene->GetChildCount(), 0);
  }
  {
    // A symbol in no document, with no active document.
    CSymbolObj lonely;
    EXPECT_EQ(lonely.AddEllipseShape(CRect(0, 0, 10, 10)), nullptr);
    EXPECT_EQ(lonely.AddNewContour(CSmartHandle<CQJObjectBase>(), false, false), nullptr);
  }
}

// ---------------------------------------------------------------------------
// Motion paths

// A move effect that keeps what the motion path gives it.
class TPathEffect : public TMorphEffect {
 public:
  TPathEffect() : TMorphEffect(0, 1, nullptr) {}
  void SetPathStartPoint(const CDoublePoint& p) override { start = p; }
  void SetPathEndPoint(const CDoublePoint& p) override { end = p; }
  void SetPathControlCount(int n) override { controls = n; }
  // The mask keeps the index inside the array of two: 0 and 1 stay as they are, and 2 would land
  // on 0.
  void SetPathControlOffset(int i, const CDoublePoint& p) override { offsets[i & 1] = p; }
  void SetContinueFromPrevious(bool on) override { continues = on; }
  void SetMotionPathTypeAtKeyframe(int type) override { keyframeType = type; }
  void SetStartTransform(const CMatrix3& m, bool) override {
    // Tells a start matrix that was given from the default one, which a comparison of matrices
    // alone could not do.
    startSet = true;
    startMatrix = m;
  }
  bool ApplyEndMatrix(const CMatrix3& m, CEffectObj* previous) override {
    endMatrix = m;
    before = previous;
    return true;
  }

  CDoublePoint start, end, offsets[2];
  // The starting values are ones the tests do not expect from a call: -1 is no valid count or
  // type, and a false in continues can only come from its setter.
  int controls = -1;
  bool continues = true;
  int keyframeType = -1;
  bool startSet = false;
  CMatrix3 startMatrix, endMatrix;
  CEffectObj* before = nullptr;
};

class TPathEffects : public IEffectFactory {
 public:
  CEffectObj* CreateEffectForCommand(int id, CEffectList* owner) override {
    // Only the move command is served, in step with CanCreateEffectForCommand; other ids get null.
    if (id != kCommandMoveEffect) return nullptr;
    auto* e = new TPathEffect();
    e->SetParent(owner);
    return e;
  }
  bool CanCreateEffectForCommand(int id) override { return id == kCommandMoveEffect; }
};

struct FactoryScope {
  // The member factory is already built when this body runs, so its address can be handed out. The
  // tests declare this scope before their Stage, so the stage is torn down first and the former
  // factory returns last.
  FactoryScope() { previous = SetEffectFactory(&factory); }
  ~FactoryScope() { SetEffectFactory(previous); }
  TPathEffects factory;
  IEffectFactory* previous;
};

std::vector<TPathEffect*> Effects(CSymbolObj& s) {
  std::vector<TPathEffect*> out;
  const CDorvoObjList& list = s.GetEffectList().GetChildren();
  // An effect of another type enters the result as null rather than being skipped, so the size
  // still counts every effect in the list. The pointers are borrowed from the symbol.
  for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(dynamic_cast<TPathEffect*>(list.GetNext(pos)));
  return out;
}

// A path graphic: a move-to at (0, 0), then edges to the given points
// (twips); an edge is stroked unless its flag says otherwise.
CGraphicObj* AddPath(CSceneObj& scene, const std::vector<std::pair<CPoint, bool>>& edges) {
  auto* g = new CGraphicObj(&scene);
  scene.AddChildTail(g);
  auto* part = new CShapeWithStyle();
  g->GetOwnCore()->AddShape(part);
  // The only line style, so index 1 below strokes an edge and index 0 leaves it without a stroke.
  part->GetLineStyles().AddSolid(nullptr, CColor(0, 0, 0, 255), 20);
  part->AddMoveTo(0, 0);
  for (const auto& [p, stroked] : edges) part->AddEdge(p, stroked ? 1 : 0, 0, 0);
  return g;
}

TEST(MotionPath, OneMoveEffectPerStrokedEdgeEachStartingWhereTheLastEnded) {
  FactoryScope factory;
  Stage stage;
  CSymbolObj* mover = new CSymbolObj(stage.scene);
  stage.scene->AddChildTail(mover);
  // Three stroked edges of 2,000, 1,000 and 30 twips (100, 50 and 1.5
  // pixels); at 10 pixels a frame: 10 frames, 5 frames, 1 frame.
  CGraphicObj* path = AddPath(*stage.scene, {{CPoint(2000, 0), true}, {CPoint(2000, 1000), true},
                                              {CPoint(2030, 1000), true}});
  // The last edge would take 1.5 / 10 = 0.15 frames, yet it still gets a whole one.
  mover->AddMotionEffectsAlongPath(path, 10, false, 0, 0, 0, 0, 0);
  const std::vector<TPathEffect*> effects = Effects(*mover);
  ASSERT_EQ(effects.size(), 3u);
  // Each starts at the frame where the one before it ends (the list keeps
  // no effect starting before its predecessor's end).
  const int starts[] = {0, 10, 15};
  const int durations[] = {10, 5, 1};
  const CDoublePoint ends[] = {{2000, 0}, {2000, 1000}, {2030, 1000}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(effects[i], nullptr);
    EXPECT_EQ(effects[i]->GetStartFrame(), starts[i]);
    EXPECT_EQ(effects[i]->GetDuration(), durations[i]);
    EXPECT_EQ(effects[i]->end, ends[i]);
    EXPECT_EQ(effects[i]->endMatrix.GetTranslation(), ends[i]);
    // The first effect has no predecessor; each later one is handed the effect made just before
    // it.
    EXPECT_EQ(effects[i]->before, i ? effects[i - 1] : nullptr);
    EXPECT_TRUE(effects[i]->continues);
    EXPECT_EQ(effects[i]->controls, 0);
  }
  // Making the effects also moves the scene's current frame to the last frame of the last effect.
  EXPECT_EQ(stage.scene->GetCurrentFrame(), effects[2]->GetLastActiveFrame());
  EXPECT_EQ(mover->GetPlacementTranslation(), CDoublePoint(0, 0));
}

TEST(MotionPath, AnUnstrokedEdgeBreaksTheChainAndReverseRunsBackwards) {
  FactoryScope factory;
  Stage stage;
  CSymbolObj* mover = new CSymbolObj(stage.scene);
  stage.scene->AddChildTail(mover);
  // Starts the symbol away from the path, so that its move to (0, 0) can be seen.
  mover->SetPlacementTranslation(CDoublePoint(500, 500));
  CGraphicObj* path = AddPath(*stage.scene, {{CPoint(200, 0), true}, {CPoint(400, 0), false}, {CPoint(600, 0), true}});
  mover->AddMotionEffectsAlongPath(path, 1, false, 0, 0, 0, 0, 0);
  std::vector<TPathEffect*> effects = Effects(*mover);
  ASSERT_EQ(effects.size(), 2u);
  // The symbol was moved onto the path's start.
  EXPECT_EQ(mover->GetPlacementTranslation(), CDoublePoint(0, 0));
  EXPECT_EQ(effects[0]->keyframeType, 0);
  // The first effect ends at x 200 and the next stroked edge begins at 400, so the second effect
  // cannot continue from it and needs a start of its own.
  EXPECT_FALSE(effects[1]->continues);
  ASSERT_TRUE(effects[1]->startSet);
  EXPECT_EQ(effects[1]->startMatrix.GetTranslation(), CDoublePoint(400, 0));
  EXPECT_EQ(effects[1]->start, CDoublePoint(400, 0));

  Stage other;
  CSymbolObj* back = new CSymbolObj(other.scene);
  other.scene->AddChildTail(back);
  CGraphicObj* line = AddPath(*other.scene, {{CPoint(200, 0), true}, {CPoint(400, 0), true}});
  // Run in reverse, the path 0, 200, 400 gives a first effect from 400 to 200 and a second one
  // ending at 0.
  back->AddMotionEffectsAlongPath(line, 1, true, 0, 0, 0, 0, 0);
  effects = Effects(*back);
  ASSERT_EQ(effects.size(), 2u);
  EXPECT_EQ(effects[0]->start, CDoublePoint(400, 0));
  EXPECT_EQ(effects[0]->end, CDoublePoint(200, 0));
  EXPECT_EQ(effects[1]->end, CDoublePoint(0, 0));
}

TEST(MotionPath, ACurveKeepsItsControlOffsetsAndBadInputMakesNothing) {
  FactoryScope factory;
  Stage stage;
  CSymbolObj* mover = new CSymbolObj(stage.scene);
  stage.scene->AddChildTail(mover);
  auto* g = new CGraphicObj(stage.scene);
  stage.scene->AddChildTail(g);
  auto* part = new CShapeWithStyle();
  g->GetOwnCore()->AddShape(part);
  part->GetLineStyles().AddSolid(nullptr, CColor(0, 0, 0, 255), 20);
  part->AddMoveTo(0, 0);
  part->AddCurveEdge(CPoint(400, 0), CPoint(200, 200), 1, 0, 0, false);
  mover->AddMotionEffectsAlongPath(g, 1, false, 0, 0, 0, 0, 0);
  std::vector<TPathEffect*> effects = Effects(*mover);
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0]->controls, 1);
  // The curve starts at the origin, so the control point's offset from the start equals its
  // position, (200, 200).
  EXPECT_EQ(effects[0]->offsets[0], CDoublePoint(200, 200));

  // No velocity, no path, or a path that is no shape: nothing.
  for (double v : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN()}) {
    // NaN is tried as well because every ordered comparison with it is false, so a plain test for
    // v <= 0 would let it through.
    mover->AddMotionEffectsAlongPath(g, v, false, 0, 0, 0, 0, 0);
  }
  mover->AddMotionEffectsAlongPath(nullptr, 1, false, 0, 0, 0, 0, 0);
  // The symbol itself is a plain CSymbolObj and so has no outline to follow.
  mover->AddMotionEffectsAlongPath(mover, 1, false, 0, 0, 0, 0, 0);
  // The one effect left is that of the valid call above; the refused calls neither added to it nor
  // removed it.
  EXPECT_EQ(Effects(*mover).size(), 1u);
}

}  // namespace
