// Conversions of older content over the whole tree: the walks, what they
// replace in place, what they leave, and that they never enter texts.
#include <gtest/gtest.h>

#include "media/audio_obj.h"
#include "model/scene_obj.h"
#include "swf/character_map.h"
#include "symbol_nodes.h"

namespace kovrin::test {
namespace {

// Runs the conversions a document root applies to its whole tree and checks what the tree holds
// afterwards. Each test builds a scene under a fresh TSymbolDoc, often with a group or text below
// it so the walk has to descend, and calls one root method. The small node classes override the
// hooks those walks call and either return a replacement, count the calls or keep a value to read
// back. The tests that swap nodes call DeletePendingObjects last, after their final look at the
// tree.
class ConversionsTest : public ModelTest {};

// The first child (symbols answer GetFirstChild with their effect list).
CDorvoObj* Head(CDorvoObj* parent) { return parent->GetChildren().GetHead(); }


// A soundtrack of an older movie: converted when it has a sound, and for a
// given library sound only when the sound is that one.
class TSoundtrack : public CSymbolObj {
 public:
  explicit TSoundtrack(CDorvoObj* owner) : CSymbolObj(owner) {}
  // Returning null leaves the soundtrack as it is. With a content given, its name must equal the
  // sound; with null, any non-empty sound will do. The new object gets the parent and the name but
  // is not inserted here, so taking over the child position is up to the walk.
  CDorvoObj* MakeAudioFromSoundtrack(CDorvoObj* content) override {
    if (sound.IsEmpty() || (content && content->GetName() != sound)) return nullptr;
    auto* audio = new CAudioObj(GetParentObj());
    audio->AssignName(GetName());
    return audio;
  }
  CString sound;
};

// A text whose children are letters: no walk enters it.
class TTextNode : public CSymbolObj {
 public:
  explicit TTextNode(CDorvoObj* owner) : CSymbolObj(owner) {}
  bool IsTextObj() const override { return true; }
  CString GetVariableName() const override { return variable; }
  void SetVariableName(const CString& name) override { variable = name; }
  CString variable;
};

TEST_F(ConversionsTest, SoundtracksBecomeAudioObjectsInTheirPlace) {
  Owned<TSymbolDoc> root;
  auto* scene = AddNamed<CSceneObj>(root.get(), u"Scene 1");
  AddNamed<CSymbolObj>(scene, u"before");
  auto* music = AddNamed<TSoundtrack>(scene, u"music");
  music->sound = CString(u"song.mp3");
  auto* silent = AddNamed<TSoundtrack>(scene, u"silent");  // no sound: stays
  auto* group = AddNamed<CSymbolObj>(scene, u"group");
  AddNamed<TSoundtrack>(group, u"deep")->sound = CString(u"other.wav");
  auto* text = AddNamed<TTextNode>(scene, u"text");
  // Uses the same sound as the library item below, so only its place inside a text can keep it
  // unconverted in both passes.
  AddNamed<TSoundtrack>(text, u"inText")->sound = CString(u"song.mp3");

  // One library sound first: only its soundtracks.
  Owned<TContent> song;
  song->AssignName(CString(u"song.mp3"));
  // Matches music by name, while deep holds other.wav and gets null from its hook, so it waits for
  // the pass without a content.
  root->ConvertSoundtracksToAudio(song.get());
  CDorvoObj* second = scene->GetChildAt(scene->FindChildPositionByIndex(1));
  ASSERT_NE(DYNAMIC_DOWNCAST(CAudioObj, second), nullptr);
  EXPECT_EQ(second->GetName(), CString(u"music"));
  EXPECT_EQ(second->GetParentObj(), scene);
  // Index 1 is where music stood, between before (0) and silent (2), so the audio object took its
  // slot instead of being appended.
  EXPECT_EQ(scene->FindChild(second), scene->FindChildPositionByIndex(1));
  EXPECT_EQ(DYNAMIC_DOWNCAST(CAudioObj, Head(group)), nullptr);

  // Then the rest.
  root->ConvertSoundtracksToAudio(nullptr);
  EXPECT_NE(DYNAMIC_DOWNCAST(CAudioObj, Head(group)), nullptr);
  // Compares the pointer itself: silent is still the same object, and still at index 2, so the
  // swap before it neither added nor dropped a sibling.
  EXPECT_EQ(scene->GetChildAt(scene->FindChildPositionByIndex(2)), silent);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CAudioObj, Head(text)), nullptr);
  CDorvoObj::DeletePendingObjects();
}

// A graphic of an older movie whose shape comes from an imported character.
class TGraphic : public TBox {
 public:
  TGraphic(CDorvoObj* owner, const CDoubleRect& box) : TBox(owner, box) {}
  bool IsGraphicObj() const override { return true; }
  // Ignores the map and takes the box the test prepared, so a default-made map is enough to drive
  // the walk.
  bool AssignShapeFromCharacters(const CCharacterMap&) override {
    m_box = newBox;
    ++assigned;
    return true;
  }
  void ReleaseBitmapFillPixels() override { ++released; }
  CDoubleRect newBox;
  int assigned = 0;
  int released = 0;
};

TEST_F(ConversionsTest, ReassignedShapesKeepTheirPointsWhereTheyWere) {
  Owned<TSymbolDoc> root;
  auto* scene = AddNamed<CSceneObj>(root.get(), u"Scene 1");
  auto* g = new TGraphic(scene, CDoubleRect(0, 0, 200, 100));
  scene->AddChildTail(g);
  g->SetReferencePointKind(1, false);  // top left: (0, 0)
  g->SetTransformationPointKind(9);    // bottom right: (200, 100)
  g->newBox = CDoubleRect(0, 0, 400, 400);
  Owned<CCharacterMap> map;
  root->ReassignShapesFromCharacters(*map.get());
  EXPECT_EQ(g->assigned, 1);
  EXPECT_EQ(g->GetStoredReferencePointKind(), 10);
  // Both stored kinds, 1 and 9 before the call, are now 10, the value that goes with a custom
  // point.
  EXPECT_EQ(g->GetStoredTransformationPointKind(), 10);
  // Custom points where the kinds put them on the new shape, measured from
  // its centre: they no longer follow the shape's corners.
  EXPECT_EQ(g->GetCurrentReferencePointPos(-2), CDoublePoint(0, 0));
  // The old bottom right was (200, 100). Getting (400, 400) shows that kind 9 was resolved against
  // the new box, not the old one.
  EXPECT_EQ(g->GetCurrentTransformationPoint(), CDoublePoint(400, 400));
  // The new box is centred on (200, 200), so (0, 0) is stored as (-200, -200) and (400, 400) as
  // (200, 200).
  EXPECT_EQ(g->GetReferencePointOffset(), CDoublePoint(-200, -200));
  EXPECT_EQ(g->GetTransformationPointOffset(), CDoublePoint(200, 200));
}

TEST_F(ConversionsTest, BitmapPixelsGoOnlyWhereImagesAreReduced) {
  struct Case {
    double imageQuality, shapeQuality, imageResolution;
    bool force;
    int released;
  } cases[] = {{0, 0, 0, false, 0}, {0, 30, 0, false, 0}, {10, 0, 0, false, 1},
               {0, 0, 25, false, 1}, {0, 0, 0, true, 1}};
  // Index 0 or index 2 above zero releases the pixels, and so does force with all three at zero;
  // index 1 alone, as in the row with 30, does not. A new tree for each row starts the counter at
  // zero.
  for (const Case& c : cases) {
    Owned<TSymbolDoc> root;
    auto* scene = AddNamed<CSceneObj>(root.get(), u"Scene 1");
    scene->SetQualityReduction(0, c.imageQuality);
    scene->SetQualityReduction(1, c.shapeQuality);
    scene->SetQualityReduction(2, c.imageResolution);
    auto* group = AddNamed<CSymbolObj>(scene, u"group");
    // The reductions are set on the scene but the graphic sits one level deeper, so the walk has
    // to carry them down through the group.
    auto* g = new TGraphic(group, CDoubleRect(0, 0, 10, 10));
    group->AddChildTail(g);
    root->FreeBitmapFillCaches(c.force);
    EXPECT_EQ(g->released, c.released) << c.imageQuality << "/" << c.shapeQuality << "/" << c.imageResolution;
  }
}

// A picture of an older movie: it becomes a graphic that shows its image.
class TPicture : public CSymbolObj {
 public:
  explicit TPicture(CDorvoObj* owner) : CSymbolObj(owner) {}
  // Returns a bare symbol, so any matrix, colour or script found on it later must have been handed
  // over by the conversion.
  CDorvoObj* MakeGraphicFromPicture() override { return new CSymbolObj(GetParentObj()); }
};

TEST_F(ConversionsTest, PicturesHandTheirPlacementColourAndScriptToTheGraphic) {
  Owned<TSymbolDoc> root;
  auto* scene = AddNamed<CSceneObj>(root.get(), u"Scene 1");
  auto* picture = AddNamed<TPicture>(scene, u"photo");
  CMatrix3 m;
  m.SetAffine(30, 40, 2, 2, 0, 90);
  picture->SetPlacementMatrix(m);
  picture->SetColorTransform(CColorTransform(128, 256, 256, 256, 0, 10, 0, 0));
  picture->SetScriptText(CString(u"onSelfEvent (load) {\n  stop();\n}\n"), false);
  root->ConvertPicturesToGraphics();
  auto* graphic = DYNAMIC_DOWNCAST(CSymbolObj, Head(scene));
  ASSERT_NE(graphic, nullptr);
  // TPicture is itself a CSymbolObj, so the downcast above would also succeed on a picture left in
  // place; this check proves it was replaced.
  ASSERT_EQ(dynamic_cast<TPicture*>(graphic), nullptr);
  EXPECT_EQ(graphic->GetPlacementMatrix(), m);
  EXPECT_EQ(graphic->GetColorTransform(), CColorTransform(128, 256, 256, 256, 0, 10, 0, 0));
  EXPECT_EQ(graphic->GetScriptText(), CString(u"onSelfEvent (load) {\n  stop();\n}\n"));
  CDorvoObj::DeletePendingObjects();
}

TEST_F(ConversionsTest, TextVariablesOfOlderMovies) {
  // Two U+0007 characters mark a variable that carries a name after them. A target text keeps that
  // name, here score, and its own name stays t.
  const CString bell = CString(u"\u0007\u0007score");
  const CString own = CString(u"\u0008");
  // A text that is not a target drops the carried name. With swf5 its variable takes the object's
  // name and the object gets the suffix _txt, so t gives t and t_txt, while an empty name leaves
  // both empty. Without swf5 the variable is just cleared. U+0008 alone acts the same way, except
  // that a target ends with an empty variable. An unmarked variable such as plain is left alone.
  struct Case {
    CString variable;
    bool target;
    bool swf5;
    const char16_t* name;
    const char16_t* wantVariable;
    const char16_t* wantName;
  } cases[] = {
      {bell, true, false, u"t", u"score", u"t"},
      {bell, false, true, u"t", u"t", u"t_txt"},
      {bell, false, true, u"", u"", u""},
      {bell, false, false, u"t", u"", u"t"},
      {own, false, true, u"label", u"label", u"label_txt"},
      {own, false, false, u"label", u"", u"label"},
      {own, true, true, u"label", u"", u"label"},
      {CString(u"plain"), false, true, u"t", u"plain", u"t"},
  };
  for (const Case& c : cases) {
    Owned<TSymbolDoc> root;
    auto* scene = AddNamed<CSceneObj>(root.get(), u"Scene 1");
    auto* group = AddNamed<CSymbolObj>(scene, u"group");
    auto* text = AddNamed<TTextNode>(group, c.name);
    text->variable = c.variable;
    text->SetTargetable(c.target);
    // Stops the test if the flag did not take effect, since the row would then be checking a
    // different case.
    ASSERT_EQ(text->IsTarget(0), c.target);
    root->ConvertTextVariables(c.swf5);
    EXPECT_EQ(text->variable, CString(c.wantVariable)) << c.variable.ToUtf8() << " " << c.target << c.swf5;
    EXPECT_EQ(text->GetName(), CString(c.wantName)) << c.variable.ToUtf8() << " " << c.target << c.swf5;
  }
}

}  // namespace
}  // namespace kovrin::test
