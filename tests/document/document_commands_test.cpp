// The movie document's commands: each command of the table runs on a movie
// built here (a scene with shapes, a group, a clip, a button, a text and a
// library symbol placed twice) with the selection it needs; the movie is
// checked after it, after Undo (the stored form as before) and after Redo
// (as after), and each command that changes the movie leaves exactly one
// undo entry. Then the selection rules, the clipboard, find and replace and
// scene splitting.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "document/content_list.h"
#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/movie_export.h"
#include "document/dorvo_doc.h"
#include "document/selection_picture.h"
#include "document/state_list.h"
#include "effects/effect_base.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_record.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "imaging/image_files.h"
#include "model/button_obj.h"
#include "model/cached_options.h"
#include "model/content_obj.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/event_list.h"
#include "model/event_obj.h"
#include "model/guide_line.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/sprite_obj.h"
#include "platform/canvas.h"
#include "platform/profile.h"
#include "platform/random.h"
#include "platform/services.h"
#include "styles/solid_color.h"
#include "support/artifacts.h"
#include "support/memory_archive.h"
#include "text/text_obj.h"
#include "support/one_scene_movie.h"

namespace document_commands_test {

namespace {

using namespace doccmd;

// A movie clip as the program places one: its origin is its reference
// and transformation point.
void AsPlacedClip(CSymbolObj& clip) {
  clip.SetStoredReferencePointKind(0);
  clip.SetTransformationPointKind(0);
}

// The test movie and its named parts.
struct SMovie : test_support::SOneSceneMovie {
  SMovie() {
    // Stacking order: the head of the list is in front.
    Shape(u"red", CDoubleRect(0, 0, 400, 200), CColor(255, 0, 0));
    Shape(u"blue", CDoubleRect(1000, 600, 1600, 1400), CColor(0, 0, 255));
    Shape(u"green", CDoubleRect(3000, 100, 3200, 300), CColor(0, 255, 0));
    auto* group = new CSymbolObj(scene);
    scene->AddChildTail(group);
    group->SetName(CString(u"group"));
    group->AddChildTail(CreateRectangleShapeObject(group, CDoubleRect(0, 0, 100, 100), CColor(9, 9, 9), CString(u"inner")));
    auto* clip = new CSpriteObj(scene, false);
    scene->AddChildTail(clip);
    clip->SetName(CString(u"clip"));
    AsPlacedClip(*clip);
    clip->AddChildTail(CreateRectangleShapeObject(clip, CDoubleRect(0, 0, 300, 300), CColor(1, 2, 3), CString(u"face")));
    clip->SetScriptText(CString(u"// the needle script\n"), false);
    clip->SetPlacementMatrix(CMatrix3(2, 0, 0, 0, 2, 0, 500, 500, 1));
    auto* button = new CButtonObj(scene);
    scene->AddChildTail(button);
    button->SetName(CString(u"button"));
    button->CreateDefaultStates();
    if (CSymbolObj* up = button->GetUpState())
      up->AddChildTail(CreateRectangleShapeObject(up, CDoubleRect(0, 0, 200, 100), CColor(5, 5, 5), CString(u"b")));
    auto* text = new CTextObj(u"Hello needle", scene);
    scene->AddChildTail(text);
    text->SetName(CString(u"text"));
    // A library symbol placed twice.
    auto* star = new CSymbolObj(root);
    star->SetName(CString(u"Star"));
    star->AddChildTail(CreateRectangleShapeObject(star, CDoubleRect(0, 0, 50, 50), CColor(7, 7, 7), CString(u"point")));
    root->AddSymbolToLibrary(star, 0);
    for (const char16_t* name : {u"star1", u"star2"}) {
      auto* instance = new CSpriteObj(scene, false);
      scene->AddChildTail(instance);
      AsPlacedClip(*instance);
      CDorvoObj* linked = instance->SetLibraryLink(CString(u"Star"));
      linked->SetName(CString(name));
    }
    root->ClearSelectionQuiet();
    root->SelectChild(scene);
    scene->ClearSelection();
    // What building it recorded is not the commands' business.
    doc.GetStateList()->Clear();
  }

  void Shape(const char16_t* name, const CDoubleRect& r, const CColor& c) {
    scene->AddChildTail(CreateRectangleShapeObject(scene, r, c, CString(name)));
  }

  std::vector<BYTE> Stored() {
    // The placements the stored form keeps are derived values, brought up
    // to date first as a save does.
    for (CDorvoObj* o = root->GetNextInTree(); o; o = o->GetNextInTree())
      if (auto* s = DYNAMIC_DOWNCAST(CSymbolObj, o)) {
        s->UpdateCachedPlacement(nullptr, true);
        // So is the matrix's cache of its scale and angles.
        CMatrix3 m = s->GetPlacementMatrix();
        m.GetScale();
        m.GetRotation();
        s->SetPlacementMatrix(m);
        // And a text's box, which its layout measures.
        if (auto* t = DYNAMIC_DOWNCAST(CTextObj, s)) t->RelayoutNow();
      }
    // Stored forms of symbols mix in numbers of the program's generator.
    AppSrand(77);
    return kovrin::test::StoreWith([&](CArchive& ar) { root->Serialize(ar); }, &doc);
  }

  size_t UndoCount() { return doc.GetStateList()->GetCount(); }
  CString UndoLabel() {
    const CStateList::State* last = doc.GetStateList()->GetState(UndoCount() - 1);
    return last ? last->label : CString();
  }

  // A value a case's preparation notes for its check.
  CDoublePoint noted;

  CDoubleRect Bounds(const char16_t* name) {
    CDoubleRect b;
    Find(name)->GetBoundsInParent(b, nullptr, true);
    return b;
  }

  std::vector<CString> ChildNames(CDorvoObj* parent = nullptr) {
    std::vector<CString> out;
    const CDorvoObjList& list = (parent ? parent : scene)->GetChildren();
    for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(list.GetNext(pos)->GetName());
    return out;
  }
};

template <class T>
T* ChildOf(CDorvoObj* parent, int index) {
  return DYNAMIC_DOWNCAST(T, parent->GetChildAt(parent->FindChildPositionByIndex(index)));
}

// Where two stored forms part, for the failure message.
std::string FirstDifference(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  std::string out = "sizes " + std::to_string(a.size()) + "/" + std::to_string(b.size()) + ", first difference at " +
                    std::to_string(i) + ":";
  auto dump = [&](const std::vector<BYTE>& v) {
    out += "\n ";
    for (size_t j = i >= 24 ? i - 24 : 0; j < std::min(v.size(), i + 24); ++j) {
      const BYTE c = v[j];
      out += (c >= 32 && c < 127) ? std::string(1, char(c)) : "\\x" + std::to_string(c);
      out += ' ';
    }
  };
  dump(a);
  dump(b);
  return out;
}

struct SCommandCase {
  UINT id;
  std::vector<const char16_t*> selection;
  // Checks the movie after the command.
  std::function<void(SMovie&)> check;
  // Undo entries the command leaves (0 for those that change nothing).
  size_t entries = 1;
  std::function<void(SMovie&)> prepare = nullptr;
  // Runs after the selection is made (selections inside the selected).
  std::function<void(SMovie&)> selectInside = nullptr;
};

class DocumentCommandsTest : public ::testing::Test {
 protected:
  ScopedServices<> services;
  ScopedAppProfile profile;
};

CTextObj* TextOf(SMovie& m, const char16_t* name = u"text") { return DYNAMIC_DOWNCAST(CTextObj, m.Find(name)); }
CSpriteObj* ClipOf(SMovie& m) { return DYNAMIC_DOWNCAST(CSpriteObj, m.Find(u"clip")); }

// A "Move" effect of the object from `start` for `duration` frames, and the
// timeline at `frame`.
void MoveThenGoTo(SMovie& m, const char16_t* name, int start, int duration, int frame) {
  CSymbolObj* s = m.Find(name);
  CEffectObj* e = CreateEffectForCommand(kCommandMoveEffect, &s->GetEffectList());
  e->SetStartFrame(start);
  e->SetDuration(duration);
  s->AddEffect(e);
  m.scene->SetCurrentFrame(frame, false);
}

// The first and last frame of each effect of the object.
std::vector<std::pair<int, int>> EffectSpans(SMovie& m, const char16_t* name) {
  std::vector<std::pair<int, int>> out;
  for (CEffectObj* e : m.Find(name)->GetEffectList().GetEffects()) out.emplace_back(e->GetStartFrame(), e->GetLastFrame());
  return out;
}

// Two squares of 1,000 twips, the second moved 500 right and down.
void AddOverlappingSquares(SMovie& m) {
  m.scene->AddChildTail(CreateRectangleShapeObject(m.scene, CDoubleRect(0, 0, 1000, 1000), CColor(9, 90, 9), CString(u"under")));
  m.scene->AddChildTail(
      CreateRectangleShapeObject(m.scene, CDoubleRect(500, 500, 1500, 1500), CColor(9, 9, 90), CString(u"over")));
}

// The upper square went into the lower one, which now covers `bounds`.
void ExpectCombined(SMovie& m, const CDoubleRect& bounds) {
  EXPECT_EQ(m.Find(u"over"), nullptr);
  const CDoubleRect r = m.Bounds(u"under");
  EXPECT_NEAR(r.left, bounds.left, 1);
  EXPECT_NEAR(r.top, bounds.top, 1);
  EXPECT_NEAR(r.right, bounds.right, 1);
  EXPECT_NEAR(r.bottom, bounds.bottom, 1);
}

// A stroked path of two edges: 2,000 twips right, then 1,000 down.
void AddPath(SMovie& m) {
  auto* g = new CGraphicObj(m.scene);
  m.scene->AddChildTail(g);
  g->SetName(CString(u"path"));
  auto* part = new CShapeWithStyle();
  g->GetOwnCore()->AddShape(part);
  part->GetLineStyles().AddSolid(nullptr, CColor(0, 0, 0, 255), 20);
  part->AddMoveTo(0, 0);
  part->AddEdge(CPoint(2000, 0), 1, 0, 0);
  part->AddEdge(CPoint(2000, 1000), 1, 0, 0);
  // As drawn shapes are: the shape about its own origin.
  g->CenterSymbolOnOrigin();
}

// Two moves of "blue" one after the other.
void AddTwoMoves(SMovie& m) {
  MoveThenGoTo(m, u"blue", 0, 10, 0);
  MoveThenGoTo(m, u"blue", 10, 10, 0);
}

// Both of them selected.
void SelectTheMoves(SMovie& m) {
  CEffectList& effects = m.Find(u"blue")->GetEffectList();
  for (POSITION pos = effects.GetChildren().GetHeadPosition(); pos; pos = effects.GetChildren().Next(pos))
    effects.AddToSelection(pos, false);
}

// The three shapes with their reference points at three different places of
// their bounds (top left, bottom right, centre).
void MixedReferencePoints(SMovie& m) {
  m.Find(u"red")->SetReferencePointKind(1, false);
  m.Find(u"blue")->SetReferencePointKind(9, false);
  m.Find(u"green")->SetReferencePointKind(5, false);
}

CDoublePoint ReferencePoint(SMovie& m, const char16_t* name) {
  return m.Find(name)->GetCurrentReferencePointOnStage(false);
}

// "red" on the clipboard, nothing selected.
void CopyRed(SMovie& m) {
  m.Select({u"red"});
  ASSERT_TRUE(m.root->CopySelectionToClipboard());
}

// Beside what the program copied, the two forms Paste Special chooses
// between for another program: a picture and a text (the copy offers a text
// only where the objects have some, a picture only where one is drawn).
void OfferPictureAndText() {
  std::vector<std::pair<CString, std::vector<BYTE>>> formats;
  std::vector<BYTE> bytes;
  for (const char16_t* f : {u"Dorvo.Object", u"Dorvo.Scene", kClipboardPng, kClipboardText})
    if (Services().GetClipboard(CString(f), bytes)) formats.emplace_back(CString(f), bytes);
  if (!Services().HasClipboardFormat(CString(kClipboardPng)))
    formats.emplace_back(CString(kClipboardPng), std::vector<BYTE>{0x89, 'P', 'N', 'G'});
  if (!Services().HasClipboardFormat(CString(kClipboardText)))
    formats.emplace_back(CString(kClipboardText), std::vector<BYTE>{'r', 'e', 'd'});
  ASSERT_TRUE(Services().SetClipboard(formats));
}

void CopyRedForPasteSpecial(SMovie& m) {
  CopyRed(m);
  OfferPictureAndText();
}

// The bounds of the frontmost object of the scene.
CDoubleRect FrontBounds(SMovie& m) {
  CDoubleRect b;
  ChildOf<CSymbolObj>(m.scene, 0)->GetBoundsInParent(b, nullptr, true);
  return b;
}

// The library symbol "Star" alone selected in the library.
void SelectStarInLibrary(SMovie& m) { m.root->SelectLibraryItems({m.root->FindLibrarySymbol(CString(u"Star"))}); }

TEST_F(DocumentCommandsTest, EveryCommandChangesTheMovieOnceAndUndoesAndRedoes) {
  const std::vector<SCommandCase> cases = {
      {kGroup, {u"red", u"blue"}, [](SMovie& m) {
         auto* g = ChildOf<CSymbolObj>(m.scene, 0);
         ASSERT_NE(g, nullptr);
         EXPECT_EQ(g->GetChildCount(), 2);
         EXPECT_EQ(m.Find(u"red")->GetParentObj(), g);
         EXPECT_EQ(m.Find(u"blue")->GetParentObj(), g);
       }},
      {kGroupAsMovieClip, {u"red", u"green"}, [](SMovie& m) {
         CDorvoObj* clip = m.Find(u"green")->GetParentObj();
         EXPECT_TRUE(clip->IsSpriteObj());
         EXPECT_EQ(m.Find(u"red")->GetParentObj(), clip);
         EXPECT_EQ(clip->GetParentObj(), m.scene);
       }},
      {kGroupAsButton, {u"red"}, [](SMovie& m) { EXPECT_NE(m.Find(u"red")->GetEnclosingButton(), nullptr); }},
      {kConvertToMovieClip, {u"red", u"blue"}, [](SMovie& m) {
         // Each clip takes the name of the object it holds.
         for (const char16_t* name : {u"red", u"blue"}) {
           auto* clip = m.Find(name);
           ASSERT_TRUE(clip->IsSpriteObj());
           EXPECT_EQ(clip->GetParentObj(), m.scene);
           EXPECT_EQ(clip->GetChildCount(), 1);
           EXPECT_EQ(clip->GetChildAt(clip->GetChildren().GetHeadPosition())->GetName(), CString(name));
         }
       }},
      {kConvertToButton, {u"green"}, [](SMovie& m) { EXPECT_NE(m.Find(u"green")->GetEnclosingButton(), nullptr); }},
      {kUngroup, {u"group"}, [](SMovie& m) {
         EXPECT_EQ(m.Find(u"group"), nullptr);
         EXPECT_EQ(m.Find(u"inner")->GetParentObj(), m.scene);
       }},
      {kAlignLeft, {u"red", u"blue", u"green"}, [](SMovie& m) {
         EXPECT_NEAR(m.Bounds(u"blue").left, m.Bounds(u"red").left, 1e-6);
         EXPECT_NEAR(m.Bounds(u"green").left, m.Bounds(u"red").left, 1e-6);
       }},
      {kAlignBottom, {u"red", u"blue"}, [](SMovie& m) { EXPECT_NEAR(m.Bounds(u"red").bottom, m.Bounds(u"blue").bottom, 1e-6); }},
      {kAlignHCenter, {u"red", u"blue"}, [](SMovie& m) {
         EXPECT_NEAR(m.Bounds(u"red").CenterPoint().x, m.Bounds(u"blue").CenterPoint().x, 1e-6);
       }},
      {kDistributeLeft, {u"red", u"blue", u"green"}, [](SMovie& m) {
         EXPECT_NEAR(m.Bounds(u"blue").left - m.Bounds(u"red").left, m.Bounds(u"green").left - m.Bounds(u"blue").left, 1e-6);
       }},
      // By reference point: the points line up, not the bounds; against the
      // selection they meet in the middle of where they were.
      {kAlignHReference, {u"red", u"blue", u"green"},
       [](SMovie& m) {
         const double x = ReferencePoint(m, u"red").x;
         EXPECT_NEAR(ReferencePoint(m, u"blue").x, x, 1e-6);
         EXPECT_NEAR(ReferencePoint(m, u"green").x, x, 1e-6);
         EXPECT_NEAR(x, (0 + 3100) / 2.0 / 20, 1e-6);  // red's left edge and green's centre
         EXPECT_NEAR(m.Bounds(u"red").top, 0, 1e-6);  // nothing moved up or down
       },
       1, MixedReferencePoints},
      {kAlignVReference, {u"red", u"blue", u"green"},
       [](SMovie& m) {
         EXPECT_NEAR(ReferencePoint(m, u"blue").y, ReferencePoint(m, u"red").y, 1e-6);
         EXPECT_NEAR(ReferencePoint(m, u"green").y, ReferencePoint(m, u"red").y, 1e-6);
       },
       1, MixedReferencePoints},
      {kDistributeHReference, {u"red", u"blue", u"green"},
       [](SMovie& m) {
         // Red's left edge 0, blue's right edge 1600, green's centre 3100:
         // the middle one moves to 1550.
         EXPECT_NEAR(ReferencePoint(m, u"blue").x, 1550 / 20.0, 1e-6);
         EXPECT_NEAR(ReferencePoint(m, u"red").x, 0, 1e-6);
         EXPECT_NEAR(ReferencePoint(m, u"green").x, 3100 / 20.0, 1e-6);
       },
       1, MixedReferencePoints},
      {kSameWidth, {u"red", u"blue"}, [](SMovie& m) {
         // The first selected object's width.
         EXPECT_NEAR(m.Bounds(u"red").Width(), 400, 1e-6);
         EXPECT_NEAR(m.Bounds(u"blue").Width(), 400, 1e-6);
         EXPECT_NEAR(m.Bounds(u"blue").Height(), 800, 1e-6);
       }},
      {kSameSize, {u"green", u"red", u"blue"}, [](SMovie& m) {
         for (const char16_t* name : {u"red", u"blue", u"green"}) {
           EXPECT_NEAR(m.Bounds(name).Width(), 200, 1e-6) << CString(name).ToUtf8();
           EXPECT_NEAR(m.Bounds(name).Height(), 200, 1e-6) << CString(name).ToUtf8();
         }
       }},
      {kSpaceHorizontally, {u"red", u"blue", u"green"}, [](SMovie& m) {
         EXPECT_NEAR(m.Bounds(u"blue").left - m.Bounds(u"red").right, m.Bounds(u"green").left - m.Bounds(u"blue").right, 1e-6);
       }},
      {kBringToFront, {u"green"}, [](SMovie& m) { EXPECT_EQ(m.ChildNames().front(), CString(u"green")); }},
      {kSendToBack, {u"red"}, [](SMovie& m) { EXPECT_EQ(m.ChildNames().back(), CString(u"red")); }},
      {kBringForward, {u"blue"}, [](SMovie& m) { EXPECT_EQ(m.ChildNames().front(), CString(u"blue")); }},
      {kSendBackward, {u"red"}, [](SMovie& m) { EXPECT_EQ(m.ChildNames()[1], CString(u"red")); }},
      {kFlipHorizontal, {u"blue"}, [](SMovie& m) {
         CMatrix3 mx;
         m.Find(u"blue")->GetMatrix(mx);
         EXPECT_LT(mx[0], 0);
       }},
      {kRotate90, {u"red"}, [](SMovie& m) {
         EXPECT_NEAR(m.Bounds(u"red").Width(), 200, 1e-6);
         EXPECT_NEAR(m.Bounds(u"red").CenterPoint().x, 200, 1e-6);
       }},
      // Reshaped, a shape keeps its placement; its points turn or flip.
      {kRotate90Reshape, {u"red"}, [](SMovie& m) {
         CMatrix3 mx;
         m.Find(u"red")->GetMatrix(mx);
         EXPECT_NEAR(mx[0], 1, 1e-9);
         EXPECT_NEAR(mx[1], 0, 1e-9);
         EXPECT_NEAR(m.Bounds(u"red").Width(), 200, 1e-6);
         EXPECT_NEAR(m.Bounds(u"red").CenterPoint().x, 200, 1e-6);
       }},
      {kFlipVerticalReshape, {u"blue"}, [](SMovie& m) {
         CMatrix3 mx;
         m.Find(u"blue")->GetMatrix(mx);
         EXPECT_GT(mx[4], 0);
         EXPECT_NEAR(m.Bounds(u"blue").top, 600, 1e-6);
       }},
      {kResetTransform, {u"clip"}, [](SMovie& m) {
         CMatrix3 mx;
         m.Find(u"clip")->GetMatrix(mx);
         EXPECT_NEAR(mx.GetScale().x, 1, 1e-9);
       }},
      {kHide, {u"red", u"blue"}, [](SMovie& m) { EXPECT_TRUE(m.Find(u"red")->IsHiddenOwn() && m.Find(u"blue")->IsHiddenOwn()); }},
      {kLock, {u"red"}, [](SMovie& m) { EXPECT_TRUE(m.Find(u"red")->IsLockedOwn()); }},
      {kViewAsOutlines, {u"red"}, [](SMovie& m) { EXPECT_TRUE(m.Find(u"red")->IsOutlineOwn()); }},
      {kHideAllExcept, {u"red"}, [](SMovie& m) {
         EXPECT_FALSE(m.Find(u"red")->IsHiddenOwn());
         EXPECT_TRUE(m.Find(u"blue")->IsHiddenOwn());
         EXPECT_TRUE(m.Find(u"text")->IsHiddenOwn());
       }},
      {kInsertScene, {}, [](SMovie& m) {
         ASSERT_EQ(m.root->GetChildCount(), 2);
         EXPECT_TRUE(m.root->IsChildObjectSelected(ChildOf<CSceneObj>(m.root, 1)));
       }},
      {kInsertFrame, {}, [](SMovie& m) { EXPECT_EQ(m.scene->GetFrameCountForExport(), 11); },
       1, [](SMovie& m) {
         CEffectObj* e = CreateEffectForCommand(kCommandMoveEffect, &m.Find(u"red")->GetEffectList());
         e->SetStartFrame(0);
         e->SetDuration(10);
         m.Find(u"red")->AddEffect(e);
         m.scene->SetCurrentFrame(3, false);
       }},
      {kDeleteFrame, {}, [](SMovie& m) { EXPECT_EQ(m.scene->GetFrameCountForExport(), 9); },
       1, [](SMovie& m) {
         CEffectObj* e = CreateEffectForCommand(kCommandMoveEffect, &m.Find(u"red")->GetEffectList());
         e->SetStartFrame(0);
         e->SetDuration(10);
         m.Find(u"red")->AddEffect(e);
         m.scene->SetCurrentFrame(3, false);
       }},
      {kInsertMovieClip, {}, [](SMovie& m) {
         auto* clip = ChildOf<CSpriteObj>(m.scene, 0);
         ASSERT_NE(clip, nullptr);
         EXPECT_FALSE(clip->HasChildren());
       }},
      {kInsertButton, {}, [](SMovie& m) { EXPECT_NE(ChildOf<CButtonObj>(m.scene, 0), nullptr); }},
      {kDelete, {u"red", u"text"}, [](SMovie& m) {
         EXPECT_EQ(m.Find(u"red"), nullptr);
         EXPECT_EQ(m.Find(u"text"), nullptr);
         EXPECT_NE(m.Find(u"blue"), nullptr);
       }},
      {kCut, {u"blue"}, [](SMovie& m) {
         EXPECT_EQ(m.Find(u"blue"), nullptr);
         EXPECT_TRUE(Services().HasClipboardFormat(CString(u"Dorvo.Object")));
       }},
      {kCopy, {u"blue"}, [](SMovie&) { EXPECT_TRUE(Services().HasClipboardFormat(CString(u"Dorvo.Object"))); }, 0},
      {kPasteInPlace, {u"blue"}, [](SMovie& m) {
         // In front of the selected blue, under a name of its own.
         auto* copy = ChildOf<CSymbolObj>(m.scene, 1);
         ASSERT_NE(copy, nullptr);
         EXPECT_EQ(copy->GetName(), CString(u"blue_Copy"));
         CDoubleRect b;
         copy->GetBoundsInParent(b, nullptr, true);
         EXPECT_NEAR(b.left, 1000, 1e-6);
       },
       1, [](SMovie& m) {
         m.Select({u"blue"});
         m.root->CopySelectionToClipboard();
       }},
      {kSelectAll, {}, [](SMovie& m) { EXPECT_EQ(int(m.scene->GetSelection().GetCount()), m.scene->GetChildCount()); }, 0},
      {kAddToLibrary, {u"green"}, [](SMovie& m) {
         EXPECT_NE(m.root->FindLibrarySymbol(CString(u"green")), nullptr);
         EXPECT_EQ(m.root->FindLibraryInstances(CString(u"green")).size(), 1u);
       }},
      // The unlinked object keeps its look: a copy of the master's contents.
      {kBreakLink, {u"star1"}, [](SMovie& m) {
         EXPECT_EQ(m.root->FindLibraryInstances(CString(u"Star")).size(), 1u);
         CSymbolObj* copy = m.Find(u"star1");
         ASSERT_NE(copy, nullptr);
         EXPECT_FALSE(copy->IsLibraryInstance());
         EXPECT_EQ(copy->GetChildCount(), 1);
       }},
      // The picked symbol stands in for the selected object, in its place;
      // as a copy it is the symbol's content without the link.
      {kLinkToSymbol, {u"red", u"blue"}, [](SMovie& m) {
         EXPECT_EQ(m.root->FindLibraryInstances(CString(u"Star")).size(), 4u);
         EXPECT_EQ(m.Find(u"green"), ChildOf<CSymbolObj>(m.scene, 2)) << "the others keep their places";
       },
       1, [](SMovie& m) { m.root->SetLinkPick(CString(u"Star"), false); }},
      {kChangeLinkedSymbol, {u"red"}, [](SMovie& m) {
         EXPECT_EQ(m.root->FindLibraryInstances(CString(u"Star")).size(), 2u);
         CSymbolObj* copy = ChildOf<CSymbolObj>(m.scene, 0);
         ASSERT_NE(copy, nullptr);
         EXPECT_FALSE(copy->IsLibraryInstance());
         EXPECT_EQ(copy->GetChildCount(), 1);
       },
       1, [](SMovie& m) { m.root->SetLinkPick(CString(u"Star"), true); }},
      // Without a pick (the dialog was cancelled) nothing happens.
      {kLinkToSymbol, {u"red"}, [](SMovie& m) { EXPECT_NE(m.Find(u"red"), nullptr); }, 0},
      {kDeleteScript, {u"clip"}, [](SMovie& m) { EXPECT_TRUE(m.Find(u"clip")->GetRawScriptText().IsEmpty()); }},
      {kEffectFirst + (int(kCommandMoveEffect) - kEffectFirst), {u"red"}, [](SMovie& m) {
         EXPECT_TRUE(m.Find(u"red")->HasEffectsList());
       }},
      // A move over the frame splits there; past the last effect a move
      // fills the gap (where an effect ends already the command is off).
      {kInsertKeyframe, {u"red"}, [](SMovie& m) {
         EXPECT_EQ(EffectSpans(m, u"red"), (std::vector<std::pair<int, int>>{{0, 4}, {5, 9}}));
       },
       1, [](SMovie& m) { MoveThenGoTo(m, u"red", 0, 10, 4); }},
      {kInsertKeyframe, {u"red"}, [](SMovie& m) {
         EXPECT_EQ(EffectSpans(m, u"red"), (std::vector<std::pair<int, int>>{{0, 9}, {10, 15}}));
       },
       1, [](SMovie& m) { MoveThenGoTo(m, u"red", 0, 10, 15); }},
      {kAddMotionPath, {u"blue", u"path"}, [](SMovie& m) {
         // One move per stroked edge; the path shape is gone.
         EXPECT_EQ(EffectSpans(m, u"blue").size(), 2u);
         EXPECT_EQ(m.Find(u"path"), nullptr);
       },
       1, AddPath},
      // Shape operations combine into the shape selected last.
      {kShapeSubtract, {u"over", u"under"}, [](SMovie& m) { ExpectCombined(m, CDoubleRect(0, 0, 1000, 1000)); }, 1,
       AddOverlappingSquares},
      {kShapeIntersect, {u"over", u"under"}, [](SMovie& m) { ExpectCombined(m, CDoubleRect(500, 500, 1000, 1000)); },
       1, AddOverlappingSquares},
      {kShapeAdd, {u"over", u"under"}, [](SMovie& m) { ExpectCombined(m, CDoubleRect(0, 0, 1500, 1500)); }, 1,
       AddOverlappingSquares},
      // Cut as the Cut dialog left it: the cutting shape kept.
      {kShapeCut, {u"over", u"under"}, [](SMovie& m) {
         EXPECT_NE(m.Find(u"under"), nullptr);
         EXPECT_GT(m.scene->GetChildCount(), 11);
       },
       1, [](SMovie& m) {
         AddOverlappingSquares(m);
         CDocObj::WriteCutOptions(CDocObj::SCutOptions{true, false});
       }},
      // Nothing in common: the shapes stay as they were.
      {kShapeIntersect, {u"red", u"green"}, [](SMovie& m) {
         EXPECT_NE(m.Find(u"red"), nullptr);
         EXPECT_NE(m.Find(u"green"), nullptr);
         EXPECT_EQ(static_cast<ScriptedServices&>(Services()).messages.size(), 1u);
       },
       0},
      // The movie's guides and the scene's own go together.
      {kRemoveAllGuides, {}, [](SMovie& m) {
         EXPECT_TRUE(m.root->GetGuides().empty());
         EXPECT_TRUE(m.scene->GetGuideLines().empty());
       },
       1, [](SMovie& m) {
         m.root->GetGuidesMutable().push_back(SMovieGuide{true, 2000});
         m.root->GetGuidesMutable().push_back(SMovieGuide{false, 400});
         m.scene->AddGuideline(true, 300, false);
       }},
      {kGroupAsShape, {u"red", u"blue"}, [](SMovie& m) {
         // Two shapes became one, where the upper one stood.
         EXPECT_EQ(m.scene->GetChildCount(), 8);
         EXPECT_FALSE(m.Find(u"red") && m.Find(u"blue"));
         EXPECT_EQ(m.ChildNames()[1], CString(u"green"));
       }},
      {kBreakIntoPieces, {u"red"}, [](SMovie& m) {
         // The cut the dialog stored: a regular grid of 2 by 3.
         CSymbolObj* pieces = m.Find(u"red");
         ASSERT_NE(pieces, nullptr);
         EXPECT_EQ(pieces->GetChildCount(), 6);
       },
       1, [](SMovie&) {
         WriteProfileInt(CString(u"Break"), CString(u"Shape"), 0);
         WriteProfileInt(CString(u"Break"), CString(u"Col"), 2);
         WriteProfileInt(CString(u"Break"), CString(u"Row"), 3);
       }},
      {arrange::AlignPointCommand(1), {u"red", u"blue"}, [](SMovie& m) {
         EXPECT_EQ(m.Find(u"red")->GetStoredReferencePointKind(), 1);
         EXPECT_EQ(m.Find(u"blue")->GetStoredReferencePointKind(), 1);
         // The objects stay where they are.
         EXPECT_NEAR(m.Bounds(u"blue").left, 1000, 1e-6);
         EXPECT_NEAR(m.Bounds(u"blue").top, 600, 1e-6);
       }},
      {arrange::RotationPointCommand(9), {u"green"}, [](SMovie& m) {
         EXPECT_EQ(m.Find(u"green")->GetStoredTransformationPointKind(), 9);
       }},
      // Events and actions go into the script of the object selected, or
      // of the timeline when nothing is.
      {35404, {u"clip"}, [](SMovie& m) {
         const CString script = m.Find(u"clip")->GetScriptText();
         EXPECT_EQ(script.Find(CString(u"// the needle script")), 0) << script.ToUtf8();
         EXPECT_GT(script.Find(CString(u"on (press) {")), 0) << script.ToUtf8();
       }},
      {35304, {u"clip"}, [](SMovie& m) {
         EXPECT_GE(m.Find(u"clip")->GetScriptText().Find(CString(u"onSelfEvent (enterFrame) {")), 0);
       }},
      {35301, {}, [](SMovie& m) {
         EXPECT_GE(m.scene->GetScriptText().Find(CString(u"onFrame (3) {")), 0) << m.scene->GetScriptText().ToUtf8();
       },
       1, [](SMovie& m) { m.scene->SetCurrentFrame(2, false); }},
      // An action into the selected object's first event ...
      {35149, {u"clip"}, [](SMovie& m) {
         const CString script = m.Find(u"clip")->GetScriptText();
         const int event = script.Find(CString(u"onSelfEvent (load) {"));
         ASSERT_GE(event, 0) << script.ToUtf8();
         EXPECT_GT(script.Find(CString(u"stop();")), event + 10) << script.ToUtf8();
       },
       1, [](SMovie& m) { m.Find(u"clip")->SetScriptText(CString(u"onSelfEvent (load) {\n}\n"), false); }},
      // ... into a new handler where the object has none ...
      {35136, {u"clip"}, [](SMovie& m) {
         const CString script = m.Find(u"clip")->GetScriptText();
         const int event = script.Find(CString(u"on (release) {"));
         ASSERT_GE(event, 0) << script.ToUtf8();
         EXPECT_GT(script.Find(CString(u"play();")), event) << script.ToUtf8();
       },
       1, [](SMovie& m) { m.Find(u"clip")->SetScriptText(CString(), false); }},
      // ... and into the event of each frame of the scene's selected range.
      {35149, {}, [](SMovie& m) {
         const CString script = m.scene->GetScriptText();
         for (const char16_t* frame : {u"onFrame (5) {", u"onFrame (6) {"}) {
           const int at = script.Find(CString(frame));
           ASSERT_GE(at, 0) << script.ToUtf8();
           EXPECT_GT(script.Find(CString(u"stop();"), at), at) << script.ToUtf8();
         }
       },
       1, [](SMovie& m) { m.scene->SetFrameSelection(4, 5); }},
      {kRemoveAuthoring, {u"red", u"blue"}, [](SMovie& m) {
         EXPECT_FALSE(m.Find(u"red")->HasAuthoring());
         EXPECT_FALSE(m.Find(u"blue")->HasAuthoring());
         EXPECT_EQ(m.UndoLabel(), CString(u"Remove Authoring within Main"));
       },
       1, [](SMovie& m) { m.Find(u"red")->SetHookText(0, CString(u"trace(1);")); }},
      // Switches of the object being edited, each to the other value.
      {kClipStopAtEnd, {u"clip"}, [](SMovie& m) {
         EXPECT_EQ(ClipOf(m)->IsStopAtEnd(), m.noted.x == 0);
       },
       1, [](SMovie& m) { m.noted.x = ClipOf(m)->IsStopAtEnd() ? 1 : 0; }},
      {kClipMasked, {u"clip"}, [](SMovie& m) { EXPECT_TRUE(ClipOf(m)->IsMasked()); }},
      {kLabelScene, {}, [](SMovie& m) { EXPECT_TRUE(m.scene->IsLabelScene()); }},
      {kSceneStopAtEnd, {}, [](SMovie& m) { EXPECT_EQ(m.scene->IsStopAtEnd(), m.noted.x == 0); },
       1, [](SMovie& m) { m.noted.x = m.scene->IsStopAtEnd() ? 1 : 0; }},
      {kButtonOwnOver, {u"button"}, [](SMovie& m) {
         auto* button = DYNAMIC_DOWNCAST(CButtonObj, m.Find(u"button"));
         EXPECT_FALSE(button->IsAutoOverState());
         EXPECT_NE(button->GetOverState(), nullptr);
       }},
      {kButtonBoundsHit, {u"button"}, [](SMovie& m) {
         EXPECT_TRUE(DYNAMIC_DOWNCAST(CButtonObj, m.Find(u"button"))->IsUseBoundingBox());
       }},
      {kTrackAsMenu, {u"button"}, [](SMovie& m) { EXPECT_TRUE(m.Find(u"button")->IsTrackAsMenu()); }},
      {kBold, {u"text", u"red"}, [](SMovie& m) { EXPECT_EQ(TextOf(m)->GetSelBold(), 1); }},
      {kItalic, {u"text"}, [](SMovie& m) { EXPECT_EQ(TextOf(m)->GetSelItalic(), 1); }},
      {text::JustifyCommand(1, false), {u"text"}, [](SMovie& m) { EXPECT_EQ(TextOf(m)->GetSelAlignment(), 1); }},
      {text::TextFlowCommand(1), {u"text"}, [](SMovie& m) {
         CTextObj* t = TextOf(m);
         EXPECT_EQ(t->GetEffectiveOrientation(), 1);
         // The text turned about its reference point.
         const CDoublePoint now = t->GetReferencePointOnStage(t->GetReferencePointKind(), false, false);
         EXPECT_NEAR(now.x, m.noted.x, 1e-6);
         EXPECT_NEAR(now.y, m.noted.y, 1e-6);
       },
       1, [](SMovie& m) {
         CTextObj* t = TextOf(m);
         m.noted = t->GetReferencePointOnStage(t->GetReferencePointKind(), false, false);
       }},
      // The open path gets its closing edge; the rectangles are closed.
      {kCloseShape, {u"path", u"red"}, [](SMovie& m) {
         const CShapeCore& core = *DYNAMIC_DOWNCAST(CGraphicObj, m.Find(u"path"))->GetOwnCore();
         const CShapeWithStyle* part = core.GetParts().GetHead();
         EXPECT_TRUE(part->IsClosed());
         EXPECT_EQ(part->GetTotalPointCount(), 4);
         EXPECT_FALSE(IsDocumentCommandEnabled(*m.root, kCloseShape));
       },
       1, AddPath},
      // The two picked library symbols placed once each, both selected.
      {kInsertLibrarySymbol, {u"red"}, [](SMovie& m) {
         EXPECT_EQ(m.root->FindLibraryInstances(CString(u"Star")).size(), 3u);
         EXPECT_EQ(m.root->FindLibraryInstances(CString(u"Moon")).size(), 1u);
         const std::vector<CSymbolObj*> selected = m.root->GetSelectedObjects();
         ASSERT_EQ(selected.size(), 2u);
         EXPECT_NE(selected[0]->GetLibraryLinkName(), selected[1]->GetLibraryLinkName());
         for (CSymbolObj* s : selected) EXPECT_TRUE(s->IsLibraryInstance());
         EXPECT_EQ(m.UndoLabel(), CString(u"Multiple library insert"));
       },
       1, [](SMovie& m) {
         auto* moon = new CSymbolObj(m.root);
         moon->SetName(CString(u"Moon"));
         moon->AddChildTail(CreateRectangleShapeObject(moon, CDoubleRect(0, 0, 80, 80), CColor(8, 8, 8), CString(u"disc")));
         m.root->AddSymbolToLibrary(moon, 0);
         m.root->SetLibraryPick({CString(u"Star"), CString(u"Moon")});
       }},
      // The text being edited: its kind, its font rendering and switches.
      {kTextDynamic, {u"text"}, [](SMovie& m) { EXPECT_TRUE(TextOf(m)->IsDynamicText()); }},
      {kTextInput, {u"text"}, [](SMovie& m) { EXPECT_TRUE(TextOf(m)->IsInputText()); }},
      {kTextStatic, {u"text"}, [](SMovie& m) { EXPECT_TRUE(TextOf(m)->IsStaticText()); }, 1,
       [](SMovie& m) { TextOf(m)->SetDynamicText(); }},
      {kTextPixelSharp, {u"text"}, [](SMovie& m) {
         EXPECT_EQ(TextOf(m)->GetFontTypeInRange(0, TextOf(m)->text.GetLength()), 2);
         EXPECT_FALSE(TextOf(m)->UsesDeviceFonts());
       }},
      // Device fonts keep render mode 0, so that vector fonts are one step
      // back.
      {kTextDeviceFont, {u"text"}, [](SMovie& m) {
         EXPECT_TRUE(TextOf(m)->UsesDeviceFonts());
         EXPECT_EQ(TextOf(m)->GetFontTypeInRange(0, TextOf(m)->text.GetLength()), 0);
       },
       1, [](SMovie& m) { TextOf(m)->SetFontTypeInRange(0, TextOf(m)->text.GetLength(), 1); }},
      {kTextVector, {u"text"}, [](SMovie& m) {
         EXPECT_FALSE(TextOf(m)->UsesDeviceFonts());
         EXPECT_EQ(GetDocumentCommandCheck(*m.root, kTextVector), 1);
         EXPECT_EQ(GetDocumentCommandCheck(*m.root, kTextDeviceFont), 0);
       },
       1, [](SMovie& m) { TextOf(m)->SetUseDeviceFonts(true); }},
      {kTextMargins, {u"text"}, [](SMovie& m) { EXPECT_TRUE(TextOf(m)->marginsEnabled); }},
      {kTextAutoHeight, {u"text"}, [](SMovie& m) { EXPECT_EQ(TextOf(m)->autoSizeHeight, m.noted.x == 0); }, 1,
       [](SMovie& m) { m.noted.x = TextOf(m)->autoSizeHeight ? 1 : 0; }},
      // The motion path of the selected effects: two moves of "blue".
      {kPathSymmetrical, {u"blue"}, [](SMovie& m) {
         EXPECT_EQ(m.Find(u"blue")->GetEffectList().GetEffects().front()->GetKeyframePathType(), 2);
       },
       1, AddTwoMoves, SelectTheMoves},
      {kPathCusp, {u"blue"}, [](SMovie& m) {
         for (CEffectObj* e : m.Find(u"blue")->GetEffectList().GetEffects()) EXPECT_EQ(e->GetKeyframePathType(), 0);
       },
       1, AddTwoMoves, SelectTheMoves},
      {kPathCubic, {u"blue"}, [](SMovie& m) {
         for (CEffectObj* e : m.Find(u"blue")->GetEffectList().GetEffects())
           EXPECT_EQ(dynamic_cast<CEffectBase*>(e)->GetMotionPathType(), 2);
       },
       1, AddTwoMoves, SelectTheMoves},
      {kPathQuadratic, {u"blue"}, [](SMovie& m) {
         EXPECT_EQ(dynamic_cast<CEffectBase*>(m.Find(u"blue")->GetFirstSelectedEffect())->GetMotionPathType(), 1);
         EXPECT_EQ(GetDocumentCommandCheck(*m.root, kPathQuadratic), 1);
       },
       1, AddTwoMoves, SelectTheMoves},
      // Already smooth: nothing changes and nothing is recorded.
      {kPathSmooth, {u"blue"}, [](SMovie& m) {
         EXPECT_EQ(m.Find(u"blue")->GetFirstSelectedEffect()->GetKeyframePathType(), 1);
       },
       0, AddTwoMoves, SelectTheMoves},
      // The library's clipboard acts on the library's selected items.
      {kLibraryCopy, {}, [](SMovie&) { EXPECT_TRUE(Services().HasClipboardFormat(CString(u"Dorvo.Content"))); }, 0,
       SelectStarInLibrary},
      {kLibraryPaste, {}, [](SMovie& m) {
         CDorvoObj* copy = m.root->FindLibrarySymbol(CString(u"Star_0"));
         ASSERT_NE(copy, nullptr);
         EXPECT_EQ(m.root->GetSelectedLibraryItems(), std::vector<CDorvoObj*>{copy});
         EXPECT_EQ(copy->GetChildCount(), 1);
         EXPECT_EQ(m.UndoLabel(), CString(u"Paste to library"));
       },
       1, [](SMovie& m) {
         SelectStarInLibrary(m);
         m.root->CopyLibrarySelectionToClipboard();
       }},
      // The effects the timeline selects travel by the clipboard: a copy
      // changes nothing, a cut takes them away, a paste gives each selected
      // object its own copies starting at the current frame.
      {kCopyEffect, {u"blue"}, [](SMovie& m) {
         EXPECT_TRUE(Services().HasClipboardFormat(CString(u"Dorvo.Effect")));
         EXPECT_EQ(EffectSpans(m, u"blue").size(), 2u);
       },
       0, AddTwoMoves, SelectTheMoves},
      {kCutEffect, {u"blue"}, [](SMovie& m) {
         EXPECT_TRUE(Services().HasClipboardFormat(CString(u"Dorvo.Effect")));
         EXPECT_TRUE(EffectSpans(m, u"blue").empty());
         EXPECT_EQ(m.UndoLabel(), CString(u"Cut effect from blue"));
       },
       1, AddTwoMoves, SelectTheMoves},
      {kPasteEffect, {u"red", u"green"}, [](SMovie& m) {
         using Spans = std::vector<std::pair<int, int>>;
         EXPECT_EQ(EffectSpans(m, u"red"), (Spans{{5, 14}, {15, 24}}));
         EXPECT_EQ(EffectSpans(m, u"green"), (Spans{{5, 14}, {15, 24}}));
         EXPECT_EQ(EffectSpans(m, u"blue").size(), 2u) << "the copied ones stay";
         EXPECT_EQ(m.UndoLabel().Find(CString(u"Paste effect into ")), 0);
       },
       1, [](SMovie& m) {
         AddTwoMoves(m);
         m.Select({u"blue"});
         SelectTheMoves(m);
         ASSERT_TRUE(m.root->CopyEffectsToClipboard());
         m.scene->SetCurrentFrame(5, false);
       }},
      // The placed instances of a cut symbol stay, as copies of their own.
      {kLibraryCut, {}, [](SMovie& m) {
         EXPECT_EQ(m.root->FindLibrarySymbol(CString(u"Star")), nullptr);
         EXPECT_TRUE(Services().HasClipboardFormat(CString(u"Dorvo.Content")));
         for (const char16_t* name : {u"star1", u"star2"}) {
           ASSERT_NE(m.Find(name), nullptr);
           EXPECT_FALSE(m.Find(name)->IsLibraryInstance());
           EXPECT_EQ(m.Find(name)->GetChildCount(), 1);
         }
       },
       1, SelectStarInLibrary},
      // The object and toolbar forms of the edit commands.
      {kDeleteObject, {u"red"}, [](SMovie& m) { EXPECT_EQ(m.Find(u"red"), nullptr); }},
      {kCutObject, {u"red"}, [](SMovie& m) {
         EXPECT_EQ(m.Find(u"red"), nullptr);
         EXPECT_TRUE(Services().HasClipboardFormat(CString(u"Dorvo.Object")));
       }},
      {kPaste, {}, [](SMovie& m) { EXPECT_EQ(m.scene->GetChildCount(), 10); }, 1, CopyRed},
      {kPasteCentered, {}, [](SMovie& m) {
         EXPECT_EQ(m.scene->GetChildCount(), 10);
         double width = 0, height = 0;
         m.root->GetStageSize(width, height);
         EXPECT_NEAR(FrontBounds(m).CenterPoint().x, width * 10, 1e-6);
       },
       1, CopyRed},
      {kPasteSpecial, {}, [](SMovie& m) { EXPECT_EQ(m.scene->GetChildCount(), 10); }, 1, CopyRedForPasteSpecial},
      {kAlignRight, {u"red", u"blue", u"green"}, [](SMovie& m) {
         EXPECT_NEAR(m.Bounds(u"blue").right, m.Bounds(u"red").right, 1e-6);
         EXPECT_NEAR(m.Bounds(u"green").right, m.Bounds(u"red").right, 1e-6);
       }},
      {kAlignTop, {u"red", u"blue", u"green"}, [](SMovie& m) {
         EXPECT_NEAR(m.Bounds(u"blue").top, m.Bounds(u"red").top, 1e-6);
         EXPECT_NEAR(m.Bounds(u"green").top, m.Bounds(u"red").top, 1e-6);
       }},
      {kAlignVCenter, {u"red", u"blue"}, [](SMovie& m) {
         EXPECT_NEAR(m.Bounds(u"red").CenterPoint().y, m.Bounds(u"blue").CenterPoint().y, 1e-6);
       }},
      {kDistributeRight, {u"red", u"blue", u"green"}, [](SMovie& m) {
         EXPECT_NEAR(m.Bounds(u"blue").right - m.Bounds(u"red").right, m.Bounds(u"green").right - m.Bounds(u"blue").right, 1e-6);
       }},
      {kDistributeHCenter, {u"red", u"blue", u"green"}, [](SMovie& m) {
         EXPECT_NEAR(m.Bounds(u"blue").CenterPoint().x - m.Bounds(u"red").CenterPoint().x,
                     m.Bounds(u"green").CenterPoint().x - m.Bounds(u"blue").CenterPoint().x, 1e-6);
       }},
      // From top to bottom: red, green, blue.
      {kDistributeTop, {u"red", u"blue", u"green"}, [](SMovie& m) {
         EXPECT_NEAR(m.Bounds(u"green").top - m.Bounds(u"red").top, m.Bounds(u"blue").top - m.Bounds(u"green").top, 1e-6);
       }},
      {kDistributeVCenter, {u"red", u"blue", u"green"}, [](SMovie& m) {
         EXPECT_NEAR(m.Bounds(u"green").CenterPoint().y - m.Bounds(u"red").CenterPoint().y,
                     m.Bounds(u"blue").CenterPoint().y - m.Bounds(u"green").CenterPoint().y, 1e-6);
       }},
      {kDistributeBottom, {u"red", u"blue", u"green"}, [](SMovie& m) {
         EXPECT_NEAR(m.Bounds(u"green").bottom - m.Bounds(u"red").bottom, m.Bounds(u"blue").bottom - m.Bounds(u"green").bottom,
                     1e-6);
       }},
      {kDistributeVReference, {u"red", u"blue", u"green"},
       [](SMovie& m) {
         EXPECT_NEAR(ReferencePoint(m, u"green").y - ReferencePoint(m, u"red").y,
                     ReferencePoint(m, u"blue").y - ReferencePoint(m, u"green").y, 1e-6);
       },
       1, MixedReferencePoints},
      {kSameHeight, {u"red", u"blue"}, [](SMovie& m) { EXPECT_NEAR(m.Bounds(u"blue").Height(), 200, 1e-6); }},
      {kFlipVertical, {u"blue"}, [](SMovie& m) {
         CMatrix3 mx;
         m.Find(u"blue")->GetMatrix(mx);
         EXPECT_LT(mx[4], 0);
       }},
      {kRotate180, {u"red"}, [](SMovie& m) {
         CMatrix3 mx;
         m.Find(u"red")->GetMatrix(mx);
         EXPECT_NEAR(mx[0], -1, 1e-9);
         EXPECT_NEAR(m.Bounds(u"red").Width(), 400, 1e-6);
       }},
      {kRotateMinus90, {u"red"}, [](SMovie& m) {
         EXPECT_NEAR(m.Bounds(u"red").Width(), 200, 1e-6);
         EXPECT_NEAR(m.Bounds(u"red").CenterPoint().x, 200, 1e-6);
       }},
      {kFlipHorizontalReshape, {u"blue"}, [](SMovie& m) {
         CMatrix3 mx;
         m.Find(u"blue")->GetMatrix(mx);
         EXPECT_GT(mx[0], 0);
         EXPECT_NEAR(m.Bounds(u"blue").left, 1000, 1e-6);
       }},
      {kRotate180Reshape, {u"red"}, [](SMovie& m) {
         CMatrix3 mx;
         m.Find(u"red")->GetMatrix(mx);
         EXPECT_NEAR(mx[0], 1, 1e-9);
         EXPECT_NEAR(m.Bounds(u"red").Width(), 400, 1e-6);
       }},
      {kRotateMinus90Reshape, {u"red"}, [](SMovie& m) {
         CMatrix3 mx;
         m.Find(u"red")->GetMatrix(mx);
         EXPECT_NEAR(mx[0], 1, 1e-9);
         EXPECT_NEAR(m.Bounds(u"red").Width(), 200, 1e-6);
       }},
      {kScaleYFromX, {u"clip"}, [](SMovie& m) {
         CMatrix3 mx;
         m.Find(u"clip")->GetMatrix(mx);
         EXPECT_NEAR(mx.GetScale().y, mx.GetScale().x, 1e-9);
       },
       1, [](SMovie& m) { m.Find(u"clip")->SetPlacementMatrix(CMatrix3(2, 0, 0, 0, 3, 0, 500, 500, 1)); }},
      {kHideButton, {u"red"}, [](SMovie& m) { EXPECT_TRUE(m.Find(u"red")->IsHiddenOwn()); }},
      {kLockButton, {u"red"}, [](SMovie& m) { EXPECT_TRUE(m.Find(u"red")->IsLockedOwn()); }},
      {kShowButton, {u"red"}, [](SMovie& m) { EXPECT_FALSE(m.Find(u"red")->IsHiddenOwn()); }, 1,
       [](SMovie& m) { m.Find(u"red")->SetHidden(true); }},
      {kUnlock, {u"red"}, [](SMovie& m) { EXPECT_FALSE(m.Find(u"red")->IsLockedOwn()); }, 1,
       [](SMovie& m) { m.Find(u"red")->SetLocked(true); }},
      {kUnlockButton, {u"red"}, [](SMovie& m) { EXPECT_FALSE(m.Find(u"red")->IsLockedOwn()); }, 1,
       [](SMovie& m) { m.Find(u"red")->SetLocked(true); }},
      // What only one of them covers, over the outline of both.
      {kShapeExclude, {u"over", u"under"}, [](SMovie& m) { ExpectCombined(m, CDoubleRect(0, 0, 1500, 1500)); }, 1,
       AddOverlappingSquares},
      {kDeleteEffects, {u"red"}, [](SMovie& m) { EXPECT_FALSE(m.Find(u"red")->HasEffectsList()); }, 1,
       [](SMovie& m) {
         CEffectObj* e = CreateEffectForCommand(kCommandMoveEffect, &m.Find(u"red")->GetEffectList());
         e->SetDuration(10);
         m.Find(u"red")->AddEffect(e);
       }},
      {kPathLinear, {u"blue"}, [](SMovie& m) {
         EXPECT_EQ(GetDocumentCommandCheck(*m.root, kPathLinear), 1);
       },
       1, AddTwoMoves, SelectTheMoves},
      {kSpaceVertically, {u"red", u"blue", u"green"}, [](SMovie& m) {
         // From top to bottom: red, green, blue, with equal space between.
         EXPECT_NEAR(m.Bounds(u"green").top - m.Bounds(u"red").bottom, m.Bounds(u"blue").top - m.Bounds(u"green").bottom, 1e-6);
       }},
      {kSpaceBoth, {u"red", u"blue", u"green"}, [](SMovie& m) {
         EXPECT_NEAR(m.Bounds(u"blue").left - m.Bounds(u"red").right, m.Bounds(u"green").left - m.Bounds(u"blue").right, 1e-6);
         EXPECT_NEAR(m.Bounds(u"green").top - m.Bounds(u"red").bottom, m.Bounds(u"blue").top - m.Bounds(u"green").bottom, 1e-6);
       }},
      {kScaleXFromY, {u"clip"}, [](SMovie& m) {
         CMatrix3 mx;
         m.Find(u"clip")->GetMatrix(mx);
         EXPECT_NEAR(mx.GetScale().x, 3, 1e-9);
         EXPECT_NEAR(mx.GetScale().y, 3, 1e-9);
       },
       1, [](SMovie& m) { m.Find(u"clip")->SetPlacementMatrix(CMatrix3(2, 0, 0, 0, 3, 0, 500, 500, 1)); }},
      {kShow, {u"red"}, [](SMovie& m) { EXPECT_FALSE(m.Find(u"red")->IsHiddenOwn()); }, 1,
       [](SMovie& m) { m.Find(u"red")->SetHidden(true); }},
      {kHideToggle, {u"red"}, [](SMovie& m) { EXPECT_TRUE(m.Find(u"red")->IsHiddenOwn()); }},
      {kLockToggle, {u"red"}, [](SMovie& m) { EXPECT_TRUE(m.Find(u"red")->IsLockedOwn()); }},
      {kLockAllExcept, {u"red"}, [](SMovie& m) {
         EXPECT_FALSE(m.Find(u"red")->IsLockedOwn());
         EXPECT_TRUE(m.Find(u"blue")->IsLockedOwn());
       }},
      // The add-event and add-action commands write into the script of the
      // selected object, or of the scene with nothing selected.
      {kAddOnEventFirst + 5, {u"clip"}, [](SMovie& m) {
         const CString script = m.Find(u"clip")->GetRawScriptText();
         EXPECT_NE(script.Find(CString(u"the needle script")), -1);
         EXPECT_NE(script.Find(CString(u"on (release)")), -1);
       }},
      {kAddSelfEventFirst + 5, {u"clip"}, [](SMovie& m) {
         EXPECT_NE(m.Find(u"clip")->GetRawScriptText().Find(CString(u"onSelfEvent (release)")), -1);
       }},
      {kAddFrameEventFirst + 1, {}, [](SMovie& m) {
         EXPECT_NE(m.scene->GetRawScriptText().Find(CString(u"onFrame")), -1);
       }},
      // An action for an object without events comes in a release handler.
      {kAddActionFirst + 49, {u"red"}, [](SMovie& m) {
         const CString script = m.Find(u"red")->GetRawScriptText();
         EXPECT_NE(script.Find(CString(u"on (release)")), -1);
         EXPECT_NE(script.Find(CString(u"stop()")), -1);
       }},
      {kButtonOwnDown, {u"button"}, [](SMovie& m) {
         auto* button = DYNAMIC_DOWNCAST(CButtonObj, m.Find(u"button"));
         EXPECT_FALSE(button->IsAutoDownState());
         EXPECT_NE(button->GetDownState(), nullptr);
       }},
      {kButtonOwnHit, {u"button"}, [](SMovie& m) {
         auto* button = DYNAMIC_DOWNCAST(CButtonObj, m.Find(u"button"));
         EXPECT_FALSE(button->IsAutoHitState());
         EXPECT_NE(button->GetHitState(), nullptr);
       }},
      // A second is as many frames as the frame rate, halves up.
      {kInsertSecond, {}, [](SMovie& m) {
         EXPECT_EQ(m.scene->GetFrameCountForExport(), 40 + int(std::floor(m.root->GetFrameRate() + 0.5)));
       },
       1, [](SMovie& m) { MoveThenGoTo(m, u"red", 0, 40, 3); }},
      {kDeleteSecond, {}, [](SMovie& m) {
         EXPECT_EQ(m.scene->GetFrameCountForExport(), 40 - int(std::floor(m.root->GetFrameRate() + 0.5)));
       },
       1, [](SMovie& m) { MoveThenGoTo(m, u"red", 0, 40, 3); }},
      // The ranges: a place of the align or rotation point, a text flow, a
      // justification; the command's mark shows what the selection took.
      {kAlignPointFirst + 8, {u"red"}, [](SMovie& m) { EXPECT_EQ(GetDocumentCommandCheck(*m.root, kAlignPointFirst + 8), 1); }},
      {kRotationPointFirst + 8, {u"red"}, [](SMovie& m) {
         EXPECT_EQ(GetDocumentCommandCheck(*m.root, kRotationPointFirst + 8), 1);
       }},
      {kTextFlowFirst + 1, {u"text"}, [](SMovie& m) { EXPECT_EQ(GetDocumentCommandCheck(*m.root, kTextFlowFirst + 1), 1); }},
      {kJustifyFirst + 2, {u"text"}, [](SMovie& m) { EXPECT_EQ(GetDocumentCommandCheck(*m.root, kJustifyFirst + 2), 1); }},
      // Sliced along the other's outline: more pieces than there were shapes.
      {kShapeSlice, {u"over", u"under"}, [](SMovie& m) { EXPECT_GT(m.scene->GetChildCount(), 11); }, 1,
       AddOverlappingSquares},
      // One text per letter, in a group named after the text.
      {kBreakIntoLetters, {u"text"}, [](SMovie& m) {
         CSymbolObj* letters = m.Find(u"text");
         ASSERT_NE(letters, nullptr);
         EXPECT_EQ(DYNAMIC_DOWNCAST(CTextObj, letters), nullptr);
         EXPECT_GE(letters->GetChildCount(), 11);
       }},
  };
  // Twice: as headless callers undo (what the undo replaces waits for the
  // caller), and as the application does, whose windows let go of replaced
  // objects: the restore frees them before it reads the rest.
  for (const bool freeing : {false, true})
  for (const SCommandCase& c : cases) {
    const SDocCommand* row = FindDocumentCommand(c.id);
    ASSERT_NE(row, nullptr) << c.id;
    SCOPED_TRACE(std::string(row->name) + " " + std::to_string(c.id) + (freeing ? " freeing" : ""));
    struct SFreeing {
      explicit SFreeing(bool on) { CDorvoObj::SetFreeReplacedDuringRestore(on); }
      ~SFreeing() { CDorvoObj::SetFreeReplacedDuringRestore(false); }
    } freeingScope(freeing);
    SMovie m;
    static_cast<ScriptedServices&>(Services()).messages.clear();
    if (c.prepare) c.prepare(m);
    m.Select(c.selection);
    if (c.selectInside) c.selectInside(m);
    m.doc.GetStateList()->Clear();
    ASSERT_TRUE(IsDocumentCommandEnabled(*m.root, c.id));
    const std::vector<BYTE> before = m.Stored();
    RunDocumentCommand(m.doc, c.id);
    c.check(m);
    EXPECT_EQ(m.UndoCount(), c.entries);
    if (c.entries == 0) continue;
    const std::vector<BYTE> after = m.Stored();
    EXPECT_NE(before, after);
    m.doc.Undo();
    if (freeing) { EXPECT_EQ(CDorvoObj::GetPendingDeletionCount(), 0u) << "the replaced objects are freed"; }
    const std::vector<BYTE> undone = m.Stored();
    EXPECT_TRUE(undone == before) << FirstDifference(undone, before);
    m.doc.Redo();
    const std::vector<BYTE> redone = m.Stored();
    EXPECT_TRUE(redone == after) << FirstDifference(redone, after);
  }
}

// Show All States is an edit of the button like its page's check box: one
// undo step named after the button, the movie marked modified; a second run
// clears it again.
TEST_F(DocumentCommandsTest, ShowAllStatesIsOneUndoStepAndMarksTheMovieModified) {
  SMovie m;
  auto* button = DYNAMIC_DOWNCAST(CButtonObj, m.Find(u"button"));
  m.Select({u"button"});
  m.doc.GetStateList()->Clear();
  m.doc.SetModifiedFlag(false);
  ASSERT_TRUE(IsDocumentCommandEnabled(*m.root, kShowAllStates));
  EXPECT_EQ(GetDocumentCommandCheck(*m.root, kShowAllStates), 0);
  EXPECT_TRUE(RunDocumentCommand(m.doc, kShowAllStates));
  EXPECT_TRUE(button->IsShowAllStates());
  EXPECT_EQ(GetDocumentCommandCheck(*m.root, kShowAllStatesButton), 1);
  ASSERT_EQ(m.UndoCount(), 1u);
  EXPECT_EQ(m.UndoLabel(), CString(u"Changes to button"));
  EXPECT_TRUE(m.doc.IsModified());
  m.doc.Undo();
  button = DYNAMIC_DOWNCAST(CButtonObj, m.Find(u"button"));
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->IsShowAllStates());
  m.doc.Redo();
  button = DYNAMIC_DOWNCAST(CButtonObj, m.Find(u"button"));
  EXPECT_TRUE(button->IsShowAllStates());
  m.Select({u"button"});
  EXPECT_TRUE(RunDocumentCommand(m.doc, kShowAllStatesButton));
  EXPECT_FALSE(DYNAMIC_DOWNCAST(CButtonObj, m.Find(u"button"))->IsShowAllStates());
}

// An edge made quadratic, undone and redone, comes back quadratic: only a
// movie being loaded turns quadratic edges cubic, a restored undo state
// gives the shape back as the edit left it.
// "Align To Last Selected" aligns against the object the user selected
// last, by its bounds or by its reference point.
TEST_F(DocumentCommandsTest, AlignToLastSelectedTakesTheObjectSelectedLast) {
  SMovie m;
  MixedReferencePoints(m);
  m.Select({u"red", u"blue"});
  CDocObj::SetAlignTo(1);
  RunDocumentCommand(m.doc, kAlignLeft);
  EXPECT_NEAR(m.Bounds(u"red").left, 1000, 1e-6);
  EXPECT_NEAR(m.Bounds(u"blue").left, 1000, 1e-6);
  RunDocumentCommand(m.doc, kAlignVReference);
  EXPECT_NEAR(ReferencePoint(m, u"red").y, 1400 / 20.0, 1e-6);  // blue's bottom
  EXPECT_NEAR(ReferencePoint(m, u"blue").y, 1400 / 20.0, 1e-6);
  CDocObj::SetAlignTo(0);
}

// Distributing against the stage spreads the objects flush with it, two
// are enough; objects with equal keys keep the later selected first.
TEST_F(DocumentCommandsTest, DistributeSpreadsOverTheReferenceAreaInSelectionOrder) {
  struct SCase {
    int alignTo;
    UINT id;
    std::vector<const char16_t*> selection;
    std::map<std::u16string, double> left;  // twips
  };
  const SCase cases[] = {
      // The stage is 560 by 410 pixels: 11200 twips wide.
      {3, kDistributeLeft, {u"red", u"green"}, {{u"red", 0}, {u"green", 11000}}},
      {3, kDistributeRight, {u"green", u"red"}, {{u"red", 0}, {u"green", 11000}}},
      // Centres from red's (200) to green's (11100): blue's at 5650.
      {3, kDistributeHCenter, {u"red", u"blue", u"green"}, {{u"red", 0}, {u"blue", 5650 - 300}, {u"green", 11000}}},
      // Against the selection the outer objects stay.
      {0, kDistributeLeft, {u"red", u"green"}, {{u"red", 0}, {u"green", 3000}}},
      // Red and twin share a left edge: the one selected later goes first.
      {0, kDistributeLeft, {u"red", u"twin", u"green"}, {{u"twin", 0}, {u"red", 1500}, {u"green", 3000}}},
      {0, kDistributeLeft, {u"twin", u"red", u"green"}, {{u"red", 0}, {u"twin", 1500}, {u"green", 3000}}},
  };
  for (const SCase& c : cases) {
    SMovie m;
    m.Shape(u"twin", CDoubleRect(0, 1000, 100, 1100), CColor(1, 1, 1));
    m.doc.GetStateList()->Clear();
    m.Select(c.selection);
    CDocObj::SetAlignTo(c.alignTo);
    EXPECT_TRUE(IsDocumentCommandEnabled(*m.root, c.id)) << c.id;
    const size_t undoBefore = m.UndoCount();
    RunDocumentCommand(m.doc, c.id);
    for (const auto& [name, left] : c.left)
      EXPECT_NEAR(m.Bounds(name.c_str()).left, left, 1e-6) << c.id << " " << CString(name.c_str()).ToUtf8();
    EXPECT_EQ(m.UndoCount(), undoBefore + 1);
  }
  CDocObj::SetAlignTo(0);
}

// Inside a clip opened in place the stage and the clip itself are no place
// to align to: the clip's own coordinates are not the stage's, and it is
// what is being edited. Only the same-size commands stay, whatever the
// choice; aligning the objects to each other goes on. A masked clip's
// parent area is its mask.
TEST_F(DocumentCommandsTest, InsideAnOpenedClipTheStageAndTheClipAreNoAlignTarget) {
  SMovie m;
  auto* clip = DYNAMIC_DOWNCAST(CSpriteObj, m.Find(u"clip"));
  ASSERT_NE(clip, nullptr);
  clip->AddChildTail(CreateRectangleShapeObject(clip, CDoubleRect(400, 40, 500, 140), CColor(4, 5, 6), CString(u"eye")));
  clip->SetExpanded(true);
  m.scene->ClearSelection();
  m.scene->SelectChild(clip);
  clip->SelectChild(m.Find(u"face"));
  clip->AddChildToSelection(m.Find(u"eye"), false);
  ASSERT_EQ(m.root->GetSelectionOwner(), clip);
  const struct {
    int alignTo;
    UINT id;
    bool enabled;
  } cases[] = {
      {3, kAlignLeft, false},       {3, kAlignHReference, false}, {3, kDistributeLeft, false},
      {3, kSpaceHorizontally, false}, {3, kSameSize, true},       {3, kSameWidth, true},
      {2, kAlignLeft, false},       {2, kDistributeTop, false},   {2, kSameHeight, true},
      {0, kAlignLeft, true},        {1, kAlignLeft, true},        {0, kDistributeLeft, true},
  };
  for (const auto& c : cases) {
    CDocObj::SetAlignTo(c.alignTo);
    EXPECT_EQ(IsDocumentCommandEnabled(*m.root, c.id), c.enabled) << "align to " << c.alignTo << ", command " << c.id;
  }
  // Run anyway (a script, a key), a disabled one moves nothing.
  CDocObj::SetAlignTo(3);
  const CDoubleRect eye = m.Bounds(u"eye");
  EXPECT_FALSE(RunDocumentCommand(m.doc, kAlignLeft));
  EXPECT_EQ(m.Bounds(u"eye"), eye);
  EXPECT_EQ(m.UndoCount(), 0u);
  // Aligned to each other, the two share a left edge in one undo entry.
  CDocObj::SetAlignTo(0);
  RunDocumentCommand(m.doc, kAlignLeft);
  EXPECT_NEAR(m.Bounds(u"eye").left, m.Bounds(u"face").left, 1e-6);
  EXPECT_EQ(m.UndoCount(), 1u);
  // A masked clip keeps aligning to the parent: to its mask, the shape at
  // the bottom of its stack.
  clip->AddChildTail(CreateRectangleShapeObject(clip, CDoubleRect(700, 900, 800, 1000), CColor(7, 8, 9), CString(u"mask")));
  clip->SetMasked(true);
  CDocObj::SetAlignTo(2);
  EXPECT_TRUE(IsDocumentCommandEnabled(*m.root, kAlignLeft));
  RunDocumentCommand(m.doc, kAlignLeft);
  EXPECT_NEAR(m.Bounds(u"face").left, m.Bounds(u"mask").left, 1e-6);
  EXPECT_NEAR(m.Bounds(u"eye").left, m.Bounds(u"mask").left, 1e-6);
  EXPECT_EQ(m.UndoCount(), 2u);
  clip->SetMasked(false);
  // The scene's objects still align to the stage.
  clip->SetExpanded(false);
  m.Select({u"red"});
  CDocObj::SetAlignTo(3);
  EXPECT_TRUE(IsDocumentCommandEnabled(*m.root, kAlignLeft));
  CDocObj::SetAlignTo(0);
}

// The paste commands follow what the clipboard offers first: Paste pastes
// anything that can go here, Paste Centered what lands in the timeline,
// Paste In Place only the program's own objects (only they know where
// they were).
TEST_F(DocumentCommandsTest, PasteCommandsAreEnabledByTheFirstKindTheClipboardOffers) {
  SMovie m;
  m.Select({u"red"});
  const struct {
    std::vector<const char16_t*> formats;
    bool paste, centered, inPlace;
  } cases[] = {
      {{u"Dorvo.Effect"}, true, false, false},
      {{u"Dorvo.Effect", kClipboardText}, true, false, false},
      {{u"Dorvo.Object", kClipboardPng, kClipboardText}, true, true, true},
      {{u"Dorvo.Scene", kClipboardText}, true, true, false},
      {{kClipboardPng, kClipboardText}, true, true, false},
      {{kClipboardText}, true, true, false},
      {{}, false, false, false},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<CString, std::vector<BYTE>>> offered;
    std::string names;
    for (const char16_t* f : c.formats) {
      offered.emplace_back(CString(f), std::vector<BYTE>{'x'});
      names += CString(f).ToUtf8() + " ";
    }
    ASSERT_TRUE(Services().SetClipboard(offered));
    EXPECT_EQ(IsDocumentCommandEnabled(*m.root, kPaste), c.paste) << names;
    EXPECT_EQ(IsDocumentCommandEnabled(*m.root, kPasteCentered), c.centered) << names;
    EXPECT_EQ(IsDocumentCommandEnabled(*m.root, kPasteInPlace), c.inPlace) << names;
  }
}

// Same Size, Same Width and Same Height by the "Size by" choice: scaling
// changes every object's placement; resizing changes a shape's own points
// (its placement stays), still scales a text, and leaves a clip as it is.
TEST_F(DocumentCommandsTest, SameSizeScalesOrResizesAsTheSizeByChoiceSays) {
  struct SCase {
    UINT sizeBy;
    UINT id;
    double blueWidth, blueHeight;
    bool bluePlacementKept;
    double clipWidth;  // 600 as placed (300 scaled twice)
  };
  const SCase cases[] = {
      {kSizeByScaling, kSameSize, 200, 200, false, 200},
      {kSizeByResizing, kSameSize, 200, 200, true, 600},
      {kSizeByResizing, kSameWidth, 200, 800, true, 600},
      {kSizeByScaling, kSameHeight, 600, 200, false, 600},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << FindDocumentCommand(c.sizeBy)->name << ", " << FindDocumentCommand(c.id)->name);
    SMovie m;
    RunDocumentCommand(m.doc, c.sizeBy);
    EXPECT_EQ(GetDocumentCommandCheck(*m.root, c.sizeBy), 1);
    EXPECT_EQ(GetDocumentCommandCheck(*m.root, c.sizeBy == kSizeByScaling ? kSizeByResizing : kSizeByScaling), 0);
    EXPECT_EQ(m.UndoCount(), 0u);  // the choice is no edit of the movie
    // Green (200 x 200) first.
    m.Select({u"green", u"blue", u"clip", u"text"});
    const CMatrix3 bluePlaced = m.Find(u"blue")->GetPlacementMatrix();
    std::map<std::u16string, CDoublePoint> points;
    for (const char16_t* name : {u"blue", u"clip", u"text"}) points[name] = ReferencePoint(m, name);
    const std::vector<BYTE> before = m.Stored();
    ASSERT_TRUE(RunDocumentCommand(m.doc, c.id));
    EXPECT_NEAR(m.Bounds(u"blue").Width(), c.blueWidth, 1e-6);
    EXPECT_NEAR(m.Bounds(u"blue").Height(), c.blueHeight, 1e-6);
    // Each object's reference point stays where it was.
    for (const char16_t* name : {u"blue", u"clip", u"text"}) {
      EXPECT_NEAR(ReferencePoint(m, name).x, points[name].x, 1e-6) << CString(name).ToUtf8();
      EXPECT_NEAR(ReferencePoint(m, name).y, points[name].y, 1e-6) << CString(name).ToUtf8();
    }
    const CMatrix3 blueNow = m.Find(u"blue")->GetPlacementMatrix();
    bool kept = true;
    for (int i = 0; i < 9; ++i) kept = kept && std::abs(blueNow[i] - bluePlaced[i]) < 1e-9;
    EXPECT_EQ(kept, c.bluePlacementKept);
    EXPECT_NEAR(m.Bounds(u"clip").Width(), c.clipWidth, 1e-6);
    // A text is scaled either way.
    if (c.id != kSameHeight) { EXPECT_NEAR(m.Bounds(u"text").Width(), 200, 1e-3); }
    EXPECT_NEAR(m.Bounds(u"green").Width(), 200, 1e-6);
    EXPECT_EQ(m.UndoCount(), 1u);
    const std::vector<BYTE> after = m.Stored();
    m.doc.Undo();
    EXPECT_TRUE(m.Stored() == before);
    m.doc.Redo();
    EXPECT_TRUE(m.Stored() == after) << "the edit as it was made comes back";
  }
}

TEST_F(DocumentCommandsTest, UndoAndRedoGiveAQuadraticEdgeBackUnchanged) {
  SMovie m;
  AddPath(m);
  m.doc.GetStateList()->Clear();
  auto firstEdge = [&] {
    const CShapeCore& core = *DYNAMIC_DOWNCAST(CGraphicObj, m.Find(u"path"))->GetOwnCore();
    return static_cast<CEdge*>(core.GetParts().GetHead()->GetHead()->GetNext());
  };
  ASSERT_TRUE(firstEdge()->IsLine());
  // As the stage's edge menu records it: a state of the timeline.
  m.scene->LogChange(CString(u"Make quadratic for path"));
  firstEdge()->ConvertToQuadratic();
  const CDoublePoint end = firstEdge()->GetPoint(0), control = firstEdge()->GetPoint(1);
  m.doc.Undo();
  EXPECT_TRUE(firstEdge()->IsLine());
  m.doc.Redo();
  ASSERT_EQ(firstEdge()->GetControlPointCount(), 1);
  EXPECT_EQ(firstEdge()->GetPoint(0), end);
  EXPECT_EQ(firstEdge()->GetPoint(1), control);
}

}  // namespace

namespace {

// The selection rules, as the menus see them: which commands a selection
// enables.
TEST_F(DocumentCommandsTest, SelectionsEnableTheCommandsThatCanRunOnThem) {
  struct SRuleCase {
    std::vector<const char16_t*> selection;
    UINT id;
    bool enabled;
  };
  const std::vector<SRuleCase> cases = {
      {{}, kGroup, false},
      {{u"red"}, kGroup, true},
      {{}, kDelete, true},  // the only scene gives way to a new one
      {{u"red"}, kDelete, true},
      {{u"red"}, kBringToFront, false},  // already in front
      {{u"red"}, kSendToBack, true},
      {{u"star2"}, kSendToBack, false},
      {{u"red"}, kAlignLeft, false},  // aligning to the selection needs two
      {{u"red", u"blue"}, kAlignLeft, true},
      {{u"red"}, kDistributeLeft, false},
      {{u"red", u"blue"}, kDistributeLeft, true},
      {{u"red"}, kSpaceHorizontally, false},
      {{u"red", u"blue"}, kSpaceHorizontally, true},
      {{u"red"}, kSameSize, false},
      {{u"star1"}, kBreakLink, true},
      {{u"red"}, kBreakLink, false},
      {{u"red"}, kLinkToSymbol, true},
      {{u"star1"}, kChangeLinkedSymbol, true},
      {{}, kLinkToSymbol, false},  // the scene is no object to link
      {{u"clip"}, kDeleteScript, true},
      {{u"red"}, kDeleteScript, false},
      {{u"red"}, kDeleteEffects, false},
      {{u"star1"}, kAddToLibrary, false},  // linked already
      {{u"red"}, kAddToLibrary, true},
      {{}, kMergeScenes, false},
      {{}, kInsertScene, true},
      {{}, kInsertFrame, true},
      {{}, kPaste, false},  // nothing on the clipboard
      {{u"red", u"blue"}, kCloseShape, false},  // closed already
      {{u"text"}, kTextStatic, true},
      {{u"red"}, kTextStatic, false},
      {{u"text"}, kTextMargins, true},
      {{u"blue"}, kPathCubic, false},  // no effect selected
      {{u"red"}, kHide, true},
      {{u"red"}, kShow, false},  // nothing hidden
      {{}, kHideAllExcept, false},
      {{u"text"}, kBreakIntoLetters, true},
      {{}, kInsertKeyframe, false},
      {{u"red"}, kBold, false},  // no text among them
      {{u"red", u"text"}, kBold, true},
      {{u"red"}, arrange::AlignPointCommand(5), true},
      {{}, arrange::RotationPointCommand(5), false},
      {{u"red"}, text::TextFlowCommand(2), false},
      {{u"red", u"blue"}, kGroupAsShape, true},
      {{u"red", u"blue"}, kShapeAdd, true},
      {{u"red"}, kShapeAdd, false},  // two shapes at least
      {{u"red", u"clip"}, kShapeSubtract, false},
      {{}, kShowGridFirst, true},
      {{}, kRemoveAllGuides, false},  // there are none
      {{u"red"}, kRemoveAuthoring, false},  // no component data
      {{u"clip"}, 35404, true},
      {{u"red"}, 35301, false},  // frame events belong to timelines
      {{}, 35301, true},
      {{u"clip"}, 35149, true},
      {{u"clip"}, 35175, false},  // not an add-action command
      {{u"clip"}, kClipStopAtEnd, true},
      {{u"star1"}, kClipStopAtEnd, false},  // a library instance's are its master's
      {{u"red"}, kClipStopAtEnd, false},
      {{u"clip"}, kButtonOwnOver, false},
      {{}, kLabelScene, true},
      {{u"clip"}, kTrackAsMenu, false},  // no mouse handlers
      {{u"clip"}, kEditInLayout, true},
      {{u"star1"}, kEditInLayout, false},  // a library instance is its master's
      {{u"red"}, kEditInLayout, false},
      {{u"clip", u"red"}, kEditInLayout, false},
      {{}, kEditInLayout, false},
      {{u"clip"}, kCloseMovieClip, false},  // nothing is open
      {{u"clip"}, kCloseMovieClipToo, false},
      {{u"red"}, kConvertToButton, true},
      {{u"button"}, kConvertToButton, false},  // a button inside a button never fires
      {{u"red", u"button"}, kConvertToButton, false},
      {{u"button"}, kConvertToMovieClip, true},
  };
  SMovie m;
  for (const SRuleCase& c : cases) {
    SCOPED_TRACE(FindDocumentCommand(c.id) ? FindDocumentCommand(c.id)->name : "unknown id");
    m.Select(c.selection);
    EXPECT_EQ(IsDocumentCommandEnabled(*m.root, c.id), c.enabled) << c.selection.size() << " selected";
  }
}

// A group that holds a button, however deep, cannot become a button
// either: the inner button would never fire.
TEST_F(DocumentCommandsTest, ConvertToButtonRefusesAGroupHoldingAButton) {
  SMovie m;
  m.Select({u"red", u"button"});
  ASSERT_TRUE(RunDocumentCommand(m.doc, kGroup));
  CSymbolObj* inner = m.Find(u"red")->GetParentSymbol();
  ASSERT_NE(inner, m.scene);
  m.scene->ClearSelection();
  m.scene->AddChildToSelection(inner, false);
  m.scene->AddChildToSelection(m.Find(u"green"), false);
  ASSERT_TRUE(RunDocumentCommand(m.doc, kGroup));
  CSymbolObj* outer = inner->GetParentSymbol();
  ASSERT_NE(outer, m.scene);
  m.scene->ClearSelection();
  m.scene->AddChildToSelection(outer, false);
  EXPECT_FALSE(IsDocumentCommandEnabled(*m.root, kConvertToButton));
  EXPECT_FALSE(RunDocumentCommand(m.doc, kConvertToButton));
  EXPECT_EQ(outer->GetParentSymbol(), m.scene);
  EXPECT_EQ(m.Find(u"button")->GetParentSymbol(), inner);
  EXPECT_TRUE(IsDocumentCommandEnabled(*m.root, kConvertToMovieClip));
}

// Edit in Layout opens the selected clip on its own timeline even where a
// double click opens clips in place, from closed or from open in place,
// as one undo step; Close Movie Clip brings the scene back with the clip
// selected. Undo gives back the movie as it was before each.
TEST_F(DocumentCommandsTest, EditInLayoutOpensTheClipAloneAndCloseMovieClipReturns) {
  SetOpenSpriteOnDoubleClick(false);
  for (const bool expandedFirst : {false, true}) {
    SCOPED_TRACE(expandedFirst ? "open in place first" : "closed first");
    SMovie m;
    CSpriteObj* clip = ClipOf(m);
    m.Select({u"clip"});
    if (expandedFirst) {
      clip->Expand(true, false);
      ASSERT_TRUE(clip->IsExpanded());
      ASSERT_FALSE(clip->IsOpenInLayout());
      m.doc.GetStateList()->Clear();
    }
    const std::vector<BYTE> before = m.Stored();
    ASSERT_TRUE(IsDocumentCommandEnabled(*m.root, kEditInLayout));
    ASSERT_TRUE(RunDocumentCommand(m.doc, kEditInLayout));
    EXPECT_TRUE(clip->IsExpanded());
    EXPECT_TRUE(clip->IsOpenInLayout());
    EXPECT_EQ(m.root->GetCurrentTimelineOpen(), clip);
    EXPECT_EQ(m.root->GetClipOpenSeparately(), clip);
    EXPECT_TRUE(m.doc.IsMovieClipOpenSeparately());
    EXPECT_FALSE(GetOpenSpriteOnDoubleClick()) << "the option is the user's";
    EXPECT_EQ(m.UndoCount(), 1u);
    EXPECT_EQ(m.UndoLabel(), CString(u"Open Sprite"));
    // Open already; the clip's frames are what the commands work on now.
    EXPECT_FALSE(IsDocumentCommandEnabled(*m.root, kEditInLayout));
    EXPECT_TRUE(IsDocumentCommandEnabled(*m.root, kCloseMovieClip));
    EXPECT_TRUE(IsDocumentCommandEnabled(*m.root, kCloseMovieClipToo));
    EXPECT_EQ(m.root->GetCommandTimeline(), clip);

    ASSERT_TRUE(RunDocumentCommand(m.doc, kCloseMovieClip));
    EXPECT_FALSE(clip->IsExpanded());
    EXPECT_FALSE(clip->IsOpenInLayout());
    EXPECT_EQ(m.root->GetClipOpenSeparately(), nullptr);
    EXPECT_FALSE(m.doc.IsMovieClipOpenSeparately());
    EXPECT_EQ(m.root->GetCommandTimeline(), m.scene);
    EXPECT_EQ(m.root->GetSelectedObjects(), std::vector<CSymbolObj*>{clip});
    EXPECT_EQ(m.UndoCount(), 2u);
    EXPECT_EQ(m.UndoLabel(), CString(u"Close Sprite"));
    EXPECT_FALSE(RunDocumentCommand(m.doc, kCloseMovieClip)) << "nothing left to close";

    // Undo reads the movie again: the clip is found anew each time.
    m.doc.Undo();
    ASSERT_NE(ClipOf(m), nullptr);
    EXPECT_TRUE(ClipOf(m)->IsExpanded() && ClipOf(m)->IsOpenInLayout()) << "open again";
    m.doc.Undo();
    EXPECT_FALSE(ClipOf(m)->IsOpenInLayout());
    EXPECT_EQ(ClipOf(m)->IsExpanded(), expandedFirst);
    EXPECT_EQ(m.Stored(), before);
  }
}

// A clip inside a clip opened on its own opens on its own too; closing
// it goes back to the outer clip, then to the scene.
TEST_F(DocumentCommandsTest, ClipsOpenedOnTheirOwnCloseInnermostFirst) {
  SMovie m;
  CSpriteObj* outer = ClipOf(m);
  auto* inner = new CSpriteObj(outer, false);
  outer->AddChildTail(inner);
  inner->SetName(CString(u"inner clip"));
  inner->AddChildTail(CreateRectangleShapeObject(inner, CDoubleRect(0, 0, 50, 50), CColor(4, 5, 6), CString(u"dot")));
  m.Select({u"clip"});
  ASSERT_TRUE(RunDocumentCommand(m.doc, kEditInLayout));
  outer->SelectChild(inner);
  ASSERT_TRUE(RunDocumentCommand(m.doc, kEditInLayout));
  EXPECT_EQ(m.root->GetClipOpenSeparately(), inner);
  ASSERT_TRUE(RunDocumentCommand(m.doc, kCloseMovieClip));
  EXPECT_EQ(m.root->GetClipOpenSeparately(), outer);
  EXPECT_TRUE(outer->IsChildObjectSelected(inner));
  ASSERT_TRUE(RunDocumentCommand(m.doc, kCloseMovieClip));
  EXPECT_EQ(m.root->GetClipOpenSeparately(), nullptr);
  EXPECT_EQ(m.root->GetCommandTimeline(), m.scene);
}

TEST_F(DocumentCommandsTest, EveryCommandIdHasOneRowWithAHandlerAndARule) {
  std::vector<UINT> seen;
  for (const SDocCommand& c : DocumentCommands()) {
    EXPECT_NE(c.name, nullptr);
    EXPECT_NE(c.enabled, nullptr) << c.name;
    EXPECT_NE(c.run, nullptr) << c.name;
    for (UINT id = c.first; id <= c.last; ++id) {
      EXPECT_EQ(std::count(seen.begin(), seen.end(), id), 0) << id;
      seen.push_back(id);
    }
  }
  // A disabled command does nothing and records nothing.
  SMovie m;
  const std::vector<BYTE> before = m.Stored();
  EXPECT_FALSE(RunDocumentCommand(m.doc, kGroup));
  EXPECT_EQ(m.UndoCount(), 0u);
  EXPECT_EQ(m.Stored(), before);
}

// Copied objects go to another movie with the library symbols they link to
// and their scripts; pasting again links to the library symbol already there.
TEST_F(DocumentCommandsTest, PastingIntoAnotherMovieKeepsLibraryLinksAndScripts) {
  SMovie from;
  from.Select({u"star1", u"clip"});
  ASSERT_TRUE(from.root->CopySelectionToClipboard());
  // Plain text goes with it where the copies hold text.
  from.Select({u"text"});
  const std::vector<BYTE> textOnly = from.root->CopySelectionToBytes();
  from.root->CopySelectionToClipboard();
  std::vector<BYTE> plain;
  ASSERT_TRUE(Services().GetClipboard(CString(kClipboardText), plain));
  EXPECT_EQ(std::string(plain.begin(), plain.end()), "Hello needle");
  from.Select({u"star1", u"clip"});
  const std::vector<BYTE> bytes = from.root->CopySelectionToBytes();

  CDorvoDoc to;
  to.OnNewDocument();
  CDocObj* root = to.GetDocObj();
  if (!root->HasChildren()) root->ResetToSingleScene();
  root->SelectChild(root->GetChildAt(root->GetSceneList().GetHeadPosition()));
  to.GetStateList()->Clear();
  ASSERT_EQ(root->FindLibrarySymbol(CString(u"Star")), nullptr);
  CString error;
  ASSERT_TRUE(root->PasteFromBytes(bytes, CDocObj::kPasteInPlace, &error)) << error.ToUtf8();
  EXPECT_EQ(to.GetStateList()->GetCount(), 1u);
  ASSERT_NE(root->FindLibrarySymbol(CString(u"Star")), nullptr);
  const std::vector<CSymbolObj*> instances = root->FindLibraryInstances(CString(u"Star"));
  ASSERT_EQ(instances.size(), 1u);
  EXPECT_EQ(instances[0]->GetLibraryMaster(), root->FindLibrarySymbol(CString(u"Star")));
  CSymbolObj* timeline = root->GetCommandTimeline();
  CSymbolObj* clip = DYNAMIC_DOWNCAST(CSymbolObj, timeline->FindChildByName(CString(u"clip"), nullptr));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetRawScriptText(), CString(u"// the needle script\n"));
  EXPECT_EQ(clip->GetChildCount(), 1);
  EXPECT_EQ(timeline->GetSelection().GetCount(), 2);

  // Again: the library keeps one Star, both instances link to it.
  ASSERT_TRUE(root->PasteFromBytes(bytes, CDocObj::kPastePlain, &error));
  EXPECT_EQ(root->GetContentList()->GetChildCount(), 1);
  EXPECT_EQ(root->FindLibraryInstances(CString(u"Star")).size(), 2u);
  // The plain paste centres the copies, as one block, on the timeline's
  // reference point.
  CDoubleRect block;
  for (int i = 0; i < 2; ++i) {
    CDoubleRect b;
    DYNAMIC_DOWNCAST(CSymbolObj, timeline->GetChildAt(timeline->FindChildPositionByIndex(i)))->GetBoundsInParent(b, nullptr, true);
    if (i == 0) block = b;
    else block.UnionWith(b);
  }
  double width = 0, height = 0;
  root->GetStageSize(width, height);
  EXPECT_NEAR(block.CenterPoint().x, width * 10, 1e-6);
  EXPECT_NEAR(block.CenterPoint().y, height * 10, 1e-6);
  kovrin::test::WriteArtifact("DocumentCommandsTest_Pasted.qmv", kovrin::test::StoreWith([&](CArchive& ar) { root->Serialize(ar); }, &to));
  (void)textOnly;
}

// The Edit menu's Copy, Cut and Delete say what they take: the selected
// objects, or the selected scene.
TEST_F(DocumentCommandsTest, TheEditItemsNameWhatTheyTake) {
  SMovie m;
  m.root->AddNewScene();
  auto textOf = [&](UINT id) {
    CCmdUIState ui(id);
    ui.DoUpdate(&m.doc, true);
    return ui.text.value_or(CString());
  };
  m.root->ClearSelectionQuiet();
  m.root->SelectChild(m.scene);
  m.scene->SelectChild(m.scene->GetChildAt(m.scene->GetChildren().GetHeadPosition()));
  EXPECT_EQ(textOf(kCopy), CString(u"Copy Object"));
  EXPECT_EQ(textOf(kCut), CString(u"Cut Object"));
  EXPECT_EQ(textOf(kDelete), CString(u"Delete Object"));
  m.scene->ClearSelection();
  EXPECT_EQ(textOf(kCopy), CString(u"Copy Scene"));
  EXPECT_EQ(textOf(kCut), CString(u"Cut Scene"));
  EXPECT_EQ(textOf(kDelete), CString(u"Delete Scene"));
  // Paste names the first thing the clipboard offers.
  const struct {
    std::vector<const char16_t*> formats;
    const char16_t* text;
  } pastes[] = {
      {{u"Dorvo.Event", kClipboardText}, u"Paste Script"},
      {{u"Dorvo.Effect"}, u"Paste Effect"},
      {{u"Dorvo.Scene", kClipboardText}, u"Paste Scene"},
      {{u"Dorvo.Object", kClipboardPng, kClipboardText}, u"Paste Object"},
      {{kClipboardPng, kClipboardText}, u"Paste Image"},
      {{kClipboardText}, u"Paste Text"},
  };
  for (const auto& p : pastes) {
    std::vector<std::pair<CString, std::vector<BYTE>>> offered;
    for (const char16_t* f : p.formats) offered.emplace_back(CString(f), std::vector<BYTE>{'x'});
    ASSERT_TRUE(Services().SetClipboard(offered));
    EXPECT_EQ(textOf(kPaste), CString(p.text));
  }
}

// Paste Special is a choice: it needs two forms another program offers
// that the timeline can take, a picture (PNG and BMP are one form) and a
// text; the program's own formats alone leave it off.
TEST_F(DocumentCommandsTest, PasteSpecialNeedsAPictureAndATextOnTheClipboard) {
  SMovie m;
  m.root->ClearSelectionQuiet();
  m.root->SelectChild(m.scene);
  const struct {
    std::vector<const char16_t*> formats;
    bool enabled;
  } cases[] = {
      {{kClipboardPng, kClipboardText}, true},
      {{kClipboardBmp, kClipboardText}, true},
      {{u"Dorvo.Object", kClipboardPng, kClipboardText}, true},
      {{kClipboardPng, kClipboardBmp}, false},
      {{kClipboardText}, false},
      {{kClipboardPng}, false},
      {{u"Dorvo.Object"}, false},
      {{u"Dorvo.Object", kClipboardText}, false},
      {{u"Dorvo.Scene", kClipboardText}, false},
      {{}, false},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<CString, std::vector<BYTE>>> offered;
    std::string names;
    for (const char16_t* f : c.formats) {
      offered.emplace_back(CString(f), std::vector<BYTE>{'x'});
      names += CString(f).ToUtf8() + " ";
    }
    ASSERT_TRUE(Services().SetClipboard(offered));
    EXPECT_EQ(IsDocumentCommandEnabled(*m.root, kPasteSpecial), c.enabled) << names;
  }
  // A timeline whose objects cannot change takes neither form.
  ASSERT_TRUE(Services().SetClipboard({{CString(kClipboardPng), {'x'}}, {CString(kClipboardText), {'x'}}}));
  ASSERT_TRUE(IsDocumentCommandEnabled(*m.root, kPasteSpecial));
  m.scene->SetReadonlyChildren(true);
  EXPECT_FALSE(IsDocumentCommandEnabled(*m.root, kPasteSpecial));
  m.scene->SetReadonlyChildren(false);
}

// A selected scene goes on the clipboard as a scene: Copy and Cut take it
// whole (its objects and the library symbols they link to) and a paste into
// another movie adds it after the selected scene, one undo entry.
TEST_F(DocumentCommandsTest, ScenesCopyAndCutIntoAnotherMovie) {
  for (UINT take : {kCopy, kCut}) {
    SCOPED_TRACE(take == kCopy ? "Copy" : "Cut");
    SMovie from;
    from.root->AddNewScene();  // a second scene, so that Cut leaves one
    from.root->ClearSelectionQuiet();
    from.root->SelectChild(from.scene);
    from.scene->ClearSelection();
    ASSERT_TRUE(IsDocumentCommandEnabled(*from.root, take));
    const size_t fromUndo = from.UndoCount();
    RunDocumentCommand(from.doc, take);
    EXPECT_TRUE(services->clipboard.count(CString(u"Dorvo.Scene")));
    EXPECT_FALSE(services->clipboard.count(CString(u"Dorvo.Object")));
    EXPECT_EQ(from.root->GetSceneList().GetCount(), take == kCut ? 1 : 2);
    EXPECT_EQ(from.UndoCount(), fromUndo + (take == kCut ? 1 : 0));

    CDorvoDoc other;
    ASSERT_TRUE(other.OnNewDocument());
    CDocObj* root = other.GetDocObj();
    if (!root->HasChildren()) root->ResetToSingleScene();
    root->ClearSelectionQuiet();
    CDorvoObj* first = root->GetChildAt(root->GetSceneList().GetHeadPosition());
    first->SetName(CString(u"Main"));  // the pasted scene's name is taken
    root->SelectChild(first);
    other.GetStateList()->Clear();
    ASSERT_TRUE(IsDocumentCommandEnabled(*root, kPaste));
    ASSERT_TRUE(RunDocumentCommand(other, kPaste));
    EXPECT_EQ(other.GetStateList()->GetCount(), 1u);
    ASSERT_EQ(root->GetSceneList().GetCount(), 2);
    auto* pasted = DYNAMIC_DOWNCAST(CSceneObj, root->GetChildAt(root->FindChildPositionByIndex(1)));
    ASSERT_NE(pasted, nullptr);
    EXPECT_NE(pasted->GetName(), CString(u"Main"));
    EXPECT_TRUE(root->IsChildObjectSelected(pasted));
    EXPECT_EQ(pasted->GetChildCount(), 9);
    // The instances link to the Star that came along.
    EXPECT_NE(root->FindLibrarySymbol(CString(u"Star")), nullptr);
    EXPECT_EQ(root->FindLibraryInstances(CString(u"Star")).size(), 2u);
    other.Undo();
    EXPECT_EQ(root->GetSceneList().GetCount(), 1);
  }
}

// Beside its own data, a copy offers a PNG picture of the selection as the
// player draws it; a PNG another program offers pastes as an image object.
TEST_F(DocumentCommandsTest, PicturesGoBothWaysThroughTheClipboard) {
  SMovie m;
  m.Select({u"red", u"blue"});
  RunDocumentCommand(m.doc, kCopy);
  ASSERT_TRUE(services->clipboard.count(CString(u"image/png")));
  const std::vector<BYTE> png = services->clipboard[CString(u"image/png")];
  kovrin::test::WriteArtifact(".png", png);
  SDecodedImage picture;
  ASSERT_TRUE(DecodePngImage(png.data(), png.size(), SImageLimits(), picture));
  // Red's left edge to blue's right, red's top to blue's bottom: 80 x 70
  // pixels; red at the top left, blue at the bottom right, the white stage
  // between them.
  EXPECT_NEAR(picture.width, 80, 1);
  EXPECT_NEAR(picture.height, 70, 1);
  auto at = [&](int x, int y) { return picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)] & 0xFFFFFFu; };
  EXPECT_EQ(at(5, 5), 0xFF0000u);
  EXPECT_EQ(at(75, 65), 0x0000FFu);
  EXPECT_EQ(at(30, 5), 0xFFFFFFu);

  // Another program's picture: only the PNG is there.
  services->clipboard.clear();
  services->clipboard[CString(u"image/png")] = png;
  SMovie to;
  to.scene->ClearSelection();
  ASSERT_TRUE(IsDocumentCommandEnabled(*to.root, kPaste));
  const size_t undoBefore = to.UndoCount();
  const int childrenBefore = to.scene->GetChildCount();
  ASSERT_TRUE(RunDocumentCommand(to.doc, kPaste));
  EXPECT_EQ(to.UndoCount(), undoBefore + 1);
  ASSERT_EQ(to.scene->GetChildCount(), childrenBefore + 1);
  auto* image = DYNAMIC_DOWNCAST(CSymbolObj, to.scene->GetFirstSelectedChild());
  ASSERT_NE(image, nullptr);
  CDoubleRect b;
  image->GetBoundsInParent(b, nullptr, true);
  EXPECT_NEAR(b.Width(), 80 * 20, 1e-6);
  EXPECT_NEAR(b.Height(), 70 * 20, 1e-6);
  // Its pixels went into the library.
  EXPECT_GE(to.root->GetContentList()->GetChildCount(), 1);
  // A damaged picture changes nothing.
  services->clipboard[CString(u"image/png")] = std::vector<BYTE>{0x89, 'P', 'N', 'G', 1, 2, 3};
  EXPECT_FALSE(RunDocumentCommand(to.doc, kPaste));
  EXPECT_EQ(to.scene->GetChildCount(), childrenBefore + 1);
}

// Find Next walks the movie from the selection: each place found selects
// its object (a script's match is selected in the script and asked of the
// script panel), the walk wraps at the end unless told to stop, goes
// backwards, and Replace changes the place found as one undo entry.
TEST_F(DocumentCommandsTest, FindNextWalksTheMovieFromTheSelection) {
  SMovie m;
  const unsigned forward = kFindEverything | kFindForward;
  SFindHit hit;
  ASSERT_TRUE(m.root->FindText(CString(u"needle"), forward, &hit));
  EXPECT_EQ(hit.Object(), m.Find(u"clip"));
  EXPECT_EQ(hit.kind, SFindHit::kScript);
  EXPECT_EQ(hit.start, 7);
  EXPECT_EQ(hit.end, 13);
  EXPECT_TRUE(m.scene->IsChildObjectSelected(m.Find(u"clip")));
  EXPECT_EQ(m.Find(u"clip")->GetScriptSelStart(), 7);
  CSymbolObj* revealed = nullptr;
  int a = 0, b = 0;
  ASSERT_TRUE(m.root->TakeScriptReveal(revealed, a, b));
  EXPECT_EQ(revealed, m.Find(u"clip"));
  EXPECT_EQ(a, 7);
  EXPECT_FALSE(m.root->TakeScriptReveal(revealed, a, b)) << "taken once";

  ASSERT_TRUE(m.root->FindText(CString(u"needle"), forward, &hit));
  EXPECT_EQ(hit.Object(), m.Find(u"text"));
  EXPECT_EQ(hit.kind, SFindHit::kText);
  EXPECT_TRUE(m.scene->IsChildObjectSelected(m.Find(u"text")));
  EXPECT_FALSE(m.scene->IsChildObjectSelected(m.Find(u"clip")));
  // From the last place the walk wraps to the first, unless told to stop.
  EXPECT_FALSE(m.root->FindText(CString(u"needle"), forward | kFindStopAtRoot));
  ASSERT_TRUE(m.root->FindText(CString(u"needle"), forward, &hit));
  EXPECT_EQ(hit.Object(), m.Find(u"clip"));
  // Backwards from the clip's script: the text, wrapping the other way.
  ASSERT_TRUE(m.root->FindText(CString(u"needle"), kFindEverything, &hit));
  EXPECT_EQ(hit.Object(), m.Find(u"text"));
  ASSERT_TRUE(m.root->FindText(CString(u"needle"), kFindEverything, &hit));
  EXPECT_EQ(hit.Object(), m.Find(u"clip"));
  // A search coming from another movie starts at this one's edge, whatever
  // is selected here: going up at the last place, going down at the first.
  ASSERT_TRUE(m.root->FindText(CString(u"needle"), kFindEverything | kFindFromEnd | kFindStopAtRoot, &hit));
  EXPECT_EQ(hit.Object(), m.Find(u"text"));
  ASSERT_TRUE(m.root->FindText(CString(u"needle"), kFindEverything | kFindFromEnd | kFindStopAtRoot, &hit));
  EXPECT_EQ(hit.Object(), m.Find(u"text")) << "from the end again, not from the place shown";
  ASSERT_TRUE(m.root->FindText(CString(u"needle"), forward | kFindFromStart | kFindStopAtRoot, &hit));
  EXPECT_EQ(hit.Object(), m.Find(u"clip"));

  // Whole words only: "need" is no word of its own here.
  EXPECT_FALSE(m.root->FindText(CString(u"need"), forward | kFindWholeWord));
  // A name: the object is selected and its script has no selection.
  ASSERT_TRUE(m.root->FindText(CString(u"STAR2"), forward, &hit));
  EXPECT_EQ(hit.kind, SFindHit::kName);
  EXPECT_TRUE(m.scene->IsChildObjectSelected(m.Find(u"star2")));
  EXPECT_LT(m.Find(u"star2")->GetScriptSelStart(), 0);

  // Replace: the clip's script match, one undo entry.
  ASSERT_TRUE(m.root->FindText(CString(u"needle"), forward, &hit));
  while (hit.kind != SFindHit::kScript) ASSERT_TRUE(m.root->FindText(CString(u"needle"), forward, &hit));
  const size_t undoBefore = m.UndoCount();
  ASSERT_TRUE(m.root->ReplaceHit(hit, CString(u"needle"), CString(u"pin"), forward));
  EXPECT_EQ(m.Find(u"clip")->GetRawScriptText(), CString(u"// the pin script\n"));
  EXPECT_EQ(m.UndoCount(), undoBefore + 1);
  // The place no longer holds the text: nothing more is replaced.
  EXPECT_FALSE(m.root->ReplaceHit(hit, CString(u"needle"), CString(u"pin"), forward));
  EXPECT_EQ(m.UndoCount(), undoBefore + 1);

  // Find Next after a Replace goes on after the replacement, also when the
  // replacement holds the text: "pin" becomes "pinpin" once, then the next.
  m.Find(u"clip")->SetScriptText(CString(u"pin pin\n"), false);
  ASSERT_TRUE(m.root->FindText(CString(u"pin"), forward, &hit));
  while (hit.Object() != m.Find(u"clip")) ASSERT_TRUE(m.root->FindText(CString(u"pin"), forward, &hit));
  ASSERT_TRUE(m.root->ReplaceHit(hit, CString(u"pin"), CString(u"pinpin"), forward));
  ASSERT_TRUE(m.root->FindText(CString(u"pin"), forward, &hit));
  EXPECT_EQ(hit.Object(), m.Find(u"clip"));
  EXPECT_EQ(hit.start, 7);
  ASSERT_TRUE(m.root->ReplaceHit(hit, CString(u"pin"), CString(u"pinpin"), forward));
  EXPECT_EQ(m.Find(u"clip")->GetRawScriptText(), CString(u"pinpin pinpin\n"));

  // Replace acts where the selection holds the text, not on the place shown
  // last: the user selected the second "pin" after the first was shown.
  m.Find(u"clip")->SetScriptText(CString(u"pin pin\n"), false);
  ASSERT_TRUE(m.root->FindText(CString(u"pin"), forward, &hit));
  while (hit.Object() != m.Find(u"clip")) ASSERT_TRUE(m.root->FindText(CString(u"pin"), forward, &hit));
  ASSERT_EQ(hit.start, 0);
  m.Find(u"clip")->SetScriptSelection(4, 7);
  ASSERT_TRUE(m.root->ReplaceInSelection(CString(u"pin"), CString(u"nail"), forward));
  EXPECT_EQ(m.Find(u"clip")->GetRawScriptText(), CString(u"pin nail\n"));
  // A selection that does not hold the text changes nothing.
  m.Find(u"clip")->SetScriptSelection(0, 2);
  const size_t undoKept = m.UndoCount();
  EXPECT_FALSE(m.root->ReplaceInSelection(CString(u"pin"), CString(u"nail"), forward));
  EXPECT_EQ(m.Find(u"clip")->GetRawScriptText(), CString(u"pin nail\n"));
  EXPECT_EQ(m.UndoCount(), undoKept);
  // A name shown last, then a part of the script selected: the script part.
  ASSERT_TRUE(m.root->FindText(CString(u"clip"), forward, &hit));
  while (hit.Object() != m.Find(u"clip") || hit.kind != SFindHit::kName)
    ASSERT_TRUE(m.root->FindText(CString(u"clip"), forward, &hit));
  m.Find(u"clip")->SetScriptText(CString(u"clip()\n"), false);
  m.Find(u"clip")->SetScriptSelection(0, 4);
  ASSERT_TRUE(m.root->ReplaceInSelection(CString(u"clip"), CString(u"go"), forward));
  EXPECT_EQ(m.Find(u"clip")->GetRawScriptText(), CString(u"go()\n"));
  EXPECT_EQ(m.Find(u"clip")->GetName(), CString(u"clip"));
}

// A script set on an instance of a library symbol is the instance's own:
// every paste kind, into another movie or the same one, keeps it beside the
// link (the symbol keeps its own script), and so do saving, reopening, Undo
// and Redo of the movie it went to.
TEST_F(DocumentCommandsTest, AnInstancesOwnScriptTravelsWithItThroughEveryPasteKind) {
  const CString kOwn(u"onClipEvent (load) {\n  trace(\"own\");\n}\n");
  const CString kMasters(u"// the symbol's own\n");
  struct SCase {
    const char* name;
    UINT take;   // Copy or Cut
    UINT paste;  // the paste command
    bool sameMovie;
  };
  const SCase cases[] = {
      {"Copy, Paste", kCopy, kPaste, false},
      {"Cut, Paste", kCut, kPaste, false},
      {"Copy, Paste in Place", kCopy, kPasteInPlace, false},
      {"Copy, Paste Centered", kCopy, kPasteCentered, false},
      {"Copy, Paste Special", kCopy, kPasteSpecial, false},
      {"Cut, Paste Special", kCut, kPasteSpecial, false},
      {"Copy, Paste in the same movie", kCopy, kPaste, true},
      {"Cut, Paste in Place in the same movie", kCut, kPasteInPlace, true},
  };
  kovrin::test::TempDir dir;
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SMovie from;
    DYNAMIC_DOWNCAST(CSymbolObj, from.root->FindLibrarySymbol(CString(u"Star")))->SetScriptText(kMasters, false);
    from.Find(u"star1")->SetScriptText(kOwn, false);
    from.Select({u"star1"});
    ASSERT_TRUE(RunDocumentCommand(from.doc, c.take) || c.take == kCopy);

    CDorvoDoc other;
    CDorvoDoc* to = &from.doc;
    if (!c.sameMovie) {
      ASSERT_TRUE(other.OnNewDocument());
      CDocObj* root = other.GetDocObj();
      if (!root->HasChildren()) root->ResetToSingleScene();
      root->SelectChild(root->GetChildAt(root->GetSceneList().GetHeadPosition()));
      other.GetStateList()->Clear();
      to = &other;
    }
    if (c.paste == kPasteSpecial) OfferPictureAndText();
    const size_t undoBefore = to->GetStateList()->GetCount();
    ASSERT_TRUE(RunDocumentCommand(*to, c.paste));
    EXPECT_EQ(to->GetStateList()->GetCount(), undoBefore + 1);

    // The pasted instance: linked to the library's Star, its script its own.
    auto check = [&](CDorvoDoc& doc, const char* when) {
      SCOPED_TRACE(when);
      CDocObj* root = doc.GetDocObj();
      auto* star = DYNAMIC_DOWNCAST(CSymbolObj, root->FindLibrarySymbol(CString(u"Star")));
      ASSERT_NE(star, nullptr);
      EXPECT_EQ(star->GetScriptText(), kMasters);
      std::vector<CSymbolObj*> instances = root->FindLibraryInstances(CString(u"Star"));
      // The other instance of the movie it was copied from has no script.
      std::erase_if(instances, [](CSymbolObj* i) { return i->GetName() == CString(u"star2"); });
      ASSERT_EQ(instances.size(), c.sameMovie && c.take == kCopy ? 2u : 1u);
      for (CSymbolObj* instance : instances) {
        EXPECT_EQ(instance->GetLibraryMaster(), star);
        EXPECT_EQ(instance->GetScriptText(), kOwn);
      }
    };
    check(*to, "pasted");
    to->Undo();
    to->Redo();
    check(*to, "after Undo and Redo");
    const std::string path = dir.File("pasted.qmv");
    ASSERT_TRUE(to->OnSaveDocument(CString::FromUtf8(path)));
    CDorvoDoc reopened;
    CString error;
    ASSERT_TRUE(reopened.OnOpenDocument(CString::FromUtf8(path), &error)) << error.ToUtf8();
    check(reopened, "saved and opened again");
  }
}

// Every import goes into the timeline worked in or its library, so none is
// offered while that timeline keeps its children read-only.
TEST_F(DocumentCommandsTest, ImportsNeedATimelineThatTakesObjects) {
  SMovie m;
  const UINT imports[] = {kImportSound, kImportVideo, kImportImage, kImportAnimation, kImportVector, kImportText,
                          kImportSoundToLibrary, kImportSoundToLibrary2, kImportVideoToLibrary,
                          kImportImageToLibrary, kImportAnimationToLibrary, kImportVectorToLibrary,
                          kImportTextToLibrary};
  for (bool readOnly : {false, true}) {
    m.scene->SetReadonlyChildren(readOnly);
    for (UINT id : imports) EXPECT_EQ(IsDocumentCommandEnabled(*m.root, id), !readOnly) << id << " read-only " << readOnly;
  }
}

// Group as Shape asks whether to empty the overlaps with No as the answer
// Return gives: Cancel leaves the selection as it was.
TEST_F(DocumentCommandsTest, GroupAsShapeAsksWithNoAsTheDefault) {
  SMovie m;
  m.Select({u"red", u"blue"});
  auto& scripted = static_cast<ScriptedServices&>(Services());
  scripted.messages.clear();
  scripted.messageAnswers.push_back(MessageBoxResult{IDCANCEL, false});
  const int children = m.scene->GetChildCount();
  RunDocumentCommand(m.doc, kGroupAsShape);
  ASSERT_EQ(scripted.messages.size(), 1u);
  EXPECT_EQ(DefaultMessageBoxAnswer(scripted.messages[0].style), IDNO);
  EXPECT_EQ(m.scene->GetChildCount(), children) << "Cancel groups nothing";
}

TEST_F(DocumentCommandsTest, DamagedOrForeignClipboardDataIsRefusedAndChangesNothing) {
  SMovie m;
  m.Select({u"red", u"clip"});
  const std::vector<BYTE> good = m.root->CopySelectionToBytes();
  ASSERT_GT(good.size(), 64u);
  std::vector<BYTE> flipped = good;
  for (size_t i = 40; i < flipped.size(); i += 7) flipped[i] ^= 0x5A;
  std::vector<BYTE> extra = good;
  extra.push_back(0);
  const std::vector<std::pair<const char*, std::vector<BYTE>>> cases = {
      {"empty", {}},
      {"foreign", std::vector<BYTE>{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0}},
      {"cut short", std::vector<BYTE>(good.begin(), good.begin() + good.size() / 2)},
      {"damaged", flipped},
      {"trailing bytes", extra},
  };
  m.scene->ClearSelection();
  const std::vector<BYTE> before = m.Stored();
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    CString error;
    EXPECT_FALSE(m.root->PasteFromBytes(bytes, CDocObj::kPastePlain, &error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_EQ(m.UndoCount(), 0u);
    EXPECT_EQ(m.Stored(), before);
  }
  // Through the clipboard the refusal is shown.
  auto& scripted = static_cast<ScriptedServices&>(Services());
  scripted.clipboard[CString(u"Dorvo.Object")] = std::vector<BYTE>(good.begin(), good.begin() + 30);
  EXPECT_FALSE(m.root->PasteFromClipboard(CDocObj::kPastePlain));
  ASSERT_EQ(scripted.messages.size(), 1u);
  EXPECT_EQ(m.Stored(), before);
}

// Library content copied in one movie goes into another's library with
// the library symbols its symbols link to, as one undo entry; data that is
// not library content (damaged, foreign, movie objects) changes nothing.
TEST_F(DocumentCommandsTest, LibraryContentTravelsToAnotherMovieAndBadDataIsRefused) {
  SMovie from;
  auto* orbit = new CSymbolObj(from.root);
  orbit->SetName(CString(u"Orbit"));
  auto* moon = new CSpriteObj(orbit, false);
  orbit->AddChildTail(moon);
  moon->SetLibraryLink(CString(u"Star"));
  from.root->AddSymbolToLibrary(orbit, 0);
  auto* sky = new CSolidColorObj();
  sky->SetSolidColor(CSmartHandle<CSolidColor>(new CSolidColor(CColor(10, 20, 30, 255))));
  from.root->EnsureLibrary()->AddChildTail(sky);
  sky->SetParent(from.root->GetContentList());
  sky->SetName(CString(u"Sky"));
  from.root->SelectLibraryItems({from.root->FindLibrarySymbol(CString(u"Orbit")), sky});
  ASSERT_EQ(from.root->GetSelectedLibraryItems().size(), 2u);
  const std::vector<BYTE> bytes = from.root->CopyLibraryItemsToBytes(from.root->GetSelectedLibraryItems());

  SMovie to;
  to.root->GetContentList()->DeleteAllChildren();
  to.scene->DeleteAllChildren();
  to.doc.GetStateList()->Clear();
  const std::vector<BYTE> before = to.Stored();
  CString error;
  ASSERT_TRUE(to.root->PasteLibraryItemsFromBytes(bytes, &error)) << error.ToUtf8();
  EXPECT_EQ(to.UndoCount(), 1u);
  CDorvoObj* star = to.root->FindLibrarySymbol(CString(u"Star"));
  auto* pastedOrbit = DYNAMIC_DOWNCAST(CSymbolObj, to.root->FindLibrarySymbol(CString(u"Orbit")));
  ASSERT_NE(star, nullptr);
  ASSERT_NE(pastedOrbit, nullptr);
  CDorvoObj* link = pastedOrbit->GetChildAt(pastedOrbit->GetChildren().GetHeadPosition());
  EXPECT_EQ(link->GetLibraryMaster(), star);
  auto* pastedSky = DYNAMIC_DOWNCAST(CSolidColorObj, to.root->FindLibraryContent(CString(u"Sky"), nullptr));
  ASSERT_NE(pastedSky, nullptr);
  EXPECT_EQ(pastedSky->GetSolidColor()->GetColor(), CColor(10, 20, 30, 255));
  EXPECT_EQ(to.root->GetSelectedLibraryItems().size(), 2u) << "the pasted items, not their linked symbol";
  kovrin::test::WriteArtifact(".qmv", to.Stored());
  to.doc.Undo();
  EXPECT_TRUE(to.Stored() == before);
  to.doc.Redo();
  // The same again: the names are taken now, and with nobody to ask the
  // items take their first free names; a linked symbol is not added twice.
  ASSERT_TRUE(to.root->PasteLibraryItemsFromBytes(bytes, &error));
  EXPECT_NE(to.root->FindLibrarySymbol(CString(u"Orbit_0")), nullptr);
  EXPECT_NE(to.root->FindLibraryContent(CString(u"Sky_0"), nullptr), nullptr);
  EXPECT_EQ(to.root->FindLibrarySymbol(CString(u"Star_0")), nullptr);

  std::vector<BYTE> cutShort(bytes.begin(), bytes.begin() + bytes.size() / 2);
  std::vector<BYTE> flipped = bytes;
  for (size_t i = 40; i < flipped.size(); i += 7) flipped[i] ^= 0x5A;
  from.Select({u"red"});
  const std::vector<std::pair<const char*, std::vector<BYTE>>> bad = {
      {"empty", {}},
      {"cut short", cutShort},
      {"damaged", flipped},
      {"movie objects", from.root->CopySelectionToBytes()},
  };
  to.doc.GetStateList()->Clear();
  const std::vector<BYTE> kept = to.Stored();
  for (const auto& [what, data] : bad) {
    SCOPED_TRACE(what);
    error.Empty();
    EXPECT_FALSE(to.root->PasteLibraryItemsFromBytes(data, &error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_EQ(to.UndoCount(), 0u);
    EXPECT_TRUE(to.Stored() == kept);
  }
}

// Effects copied in one movie are pasted onto an object of another; data
// that is not effects (damaged, cut short, movie objects) changes nothing,
// and without a selected object there is nothing to paste into.
TEST_F(DocumentCommandsTest, EffectsTravelToAnotherMovieAndBadDataIsRefused) {
  SMovie from;
  AddTwoMoves(from);
  from.Select({u"blue"});
  SelectTheMoves(from);
  ASSERT_TRUE(from.root->CanCopyEffects());
  const std::vector<BYTE> bytes = from.root->CopyEffectsToBytes();
  ASSERT_FALSE(bytes.empty());

  SMovie to;
  to.doc.GetStateList()->Clear();
  CString error;
  to.Select({});
  EXPECT_FALSE(to.root->PasteEffectsFromBytes(bytes, &error)) << "nothing selected";
  EXPECT_FALSE(error.IsEmpty());
  to.Select({u"clip"});
  to.scene->SetCurrentFrame(30, false);
  ASSERT_TRUE(to.root->PasteEffectsFromBytes(bytes, &error)) << error.ToUtf8();
  EXPECT_EQ(EffectSpans(to, u"clip"), (std::vector<std::pair<int, int>>{{30, 39}, {40, 49}}));
  EXPECT_EQ(to.UndoCount(), 1u);

  std::vector<BYTE> cutShort(bytes.begin(), bytes.begin() + bytes.size() / 2);
  std::vector<BYTE> flipped = bytes;
  for (size_t i = 40; i < flipped.size(); i += 7) flipped[i] ^= 0x5A;
  from.Select({u"red"});
  const std::vector<std::pair<const char*, std::vector<BYTE>>> bad = {
      {"empty", {}}, {"cut short", cutShort}, {"damaged", flipped}, {"movie objects", from.root->CopySelectionToBytes()}};
  to.doc.GetStateList()->Clear();
  const std::vector<BYTE> kept = to.Stored();
  for (const auto& [what, data] : bad) {
    SCOPED_TRACE(what);
    error.Empty();
    EXPECT_FALSE(to.root->PasteEffectsFromBytes(data, &error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_EQ(to.UndoCount(), 0u);
    EXPECT_TRUE(to.Stored() == kept);
  }
}

// Guides of the movie and of the scene open for editing, each added or
// removed as one undo entry with its label, or silently when not recorded.
TEST_F(DocumentCommandsTest, GuidesAreAddedAndRemovedWithTheirLabels) {
  SMovie m;
  auto labelStartsWith = [&](const char16_t* prefix) { return m.UndoLabel().Find(CString(prefix)) == 0; };
  ASSERT_TRUE(m.root->AddGuide(true, 100, true, true));
  EXPECT_EQ(m.UndoCount(), 1u);
  EXPECT_TRUE(labelStartsWith(u"Add guideline to ")) << m.UndoLabel().ToUtf8();
  ASSERT_TRUE(m.root->AddGuide(false, 50, false, true));
  EXPECT_EQ(m.UndoCount(), 1u);
  ASSERT_EQ(m.root->GetGuides().size(), 2u);
  EXPECT_FALSE(m.root->RemoveGuide(2, true, true));
  EXPECT_EQ(m.UndoCount(), 1u);
  ASSERT_TRUE(m.root->RemoveGuide(0, true, true));
  EXPECT_EQ(m.UndoCount(), 2u);
  EXPECT_TRUE(labelStartsWith(u"Remove guideline from ")) << m.UndoLabel().ToUtf8();
  ASSERT_EQ(m.root->GetGuides().size(), 1u);
  EXPECT_FALSE(m.root->GetGuides()[0].horizontal);
  m.doc.Undo();
  EXPECT_EQ(m.root->GetGuides().size(), 2u);
  // The scene selected in the movie (restored by the undo) is the one open
  // for editing.
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, m.root->GetCurrentTimelineOpen());
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(m.root->AddGuide(true, 70, true, false));
  EXPECT_EQ(scene->GetGuideLines().size(), 1u);
  EXPECT_TRUE(labelStartsWith(u"Add guideline to ")) << m.UndoLabel().ToUtf8();
  EXPECT_FALSE(m.root->RemoveGuide(1, false, true));
  ASSERT_TRUE(m.root->RemoveGuide(0, false, true));
  EXPECT_TRUE(scene->GetGuideLines().empty());
}

TEST_F(DocumentCommandsTest, FindAndReplaceReachNamesScriptsTextsAndTheLibraryInOneUndoEntry) {
  SMovie m;
  m.Find(u"face")->SetName(CString(u"needle face"));
  auto* item = new CSymbolObj(m.root);
  item->SetName(CString(u"needle item"));
  m.root->AddSymbolToLibrary(item, 0);
  auto* second = new CSceneObj(m.root);
  m.root->AddChildTail(second);
  second->SetName(CString(u"Second"));
  second->AddChildTail(CreateRectangleShapeObject(second, CDoubleRect(0, 0, 10, 10), CColor(1, 1, 1), CString(u"needles")));
  m.doc.GetStateList()->Clear();

  std::vector<SFindHit::Kind> kinds;
  for (const SFindHit& h : m.root->FindInMovie(CString(u"needle"), 0)) kinds.push_back(h.kind);
  auto count = [&](SFindHit::Kind k) { return std::count(kinds.begin(), kinds.end(), k); };
  EXPECT_EQ(count(SFindHit::kName), 2);  // inside the clip, in the second scene
  EXPECT_EQ(count(SFindHit::kScript), 1);
  EXPECT_EQ(count(SFindHit::kText), 1);
  EXPECT_EQ(count(SFindHit::kLibraryName), 1);
  EXPECT_EQ(m.root->FindInMovie(CString(u"needle"), kFindWholeWord | kFindEverything).size(), 4u);
  EXPECT_TRUE(m.root->FindInMovie(CString(u"NEEDLE"), kFindMatchCase | kFindEverything).empty());
  EXPECT_EQ(m.root->FindInMovie(CString(u"NEEDLE"), kFindTexts).size(), 1u);

  const std::vector<BYTE> before = m.Stored();
  EXPECT_EQ(m.root->ReplaceAllInMovie(CString(u"needle"), CString(u"pin"), 0), 5);
  EXPECT_EQ(m.UndoCount(), 1u);
  EXPECT_TRUE(m.root->FindInMovie(CString(u"needle"), 0).empty());
  EXPECT_EQ(static_cast<CTextObj*>(m.Find(u"text"))->GetDisplayText(), CString(u"Hello pin"));
  EXPECT_EQ(m.Find(u"clip")->GetRawScriptText(), CString(u"// the pin script\n"));
  EXPECT_EQ(m.root->FindInMovie(CString(u"pin"), kFindLibrary).size(), 1u);
  m.doc.Undo();
  EXPECT_EQ(m.Stored(), before);

  // Nothing found: nothing recorded, and the undone replace can still be
  // redone.
  const size_t states = m.doc.GetStateList()->GetCount();
  EXPECT_EQ(m.root->ReplaceAllInMovie(CString(u"haystack"), CString(u"x"), 0), 0);
  EXPECT_EQ(m.doc.GetStateList()->GetCount(), states);
  EXPECT_TRUE(m.doc.CanRedo());
  // A library symbol renamed keeps its instances.
  EXPECT_EQ(m.root->ReplaceAllInMovie(CString(u"Star"), CString(u"Sun"), kFindLibrary | kFindWholeWord), 1);
  EXPECT_EQ(m.root->FindLibraryInstances(CString(u"Sun")).size(), 2u);
}

// Find All and Replace All keep to the scope asked: the selected object's
// script, or the part of it selected, leave the names, texts and other
// scripts of the movie alone.
TEST_F(DocumentCommandsTest, FindAllAndReplaceAllKeepToTheScriptScopes) {
  // "needle" at 0, 9 and 18 of the clip's script; the range covers the
  // second one only.
  const CString script(u"needle a needle b needle");
  struct SCase {
    const char* name;
    unsigned flags;
    size_t found;
    const char16_t* scriptAfter;
    bool othersChange;
  } cases[] = {
      {"entire movie", kFindEverything, 6, u"pin a pin b pin", true},
      {"current script", kFindScripts | kFindCurrentScript, 3, u"pin a pin b pin", false},
      {"selected script", kFindScripts | kFindCurrentScript | kFindInScriptSelection, 1, u"needle a pin b needle", false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SMovie m;
    CSymbolObj* clip = m.Find(u"clip");
    clip->SetScriptText(script, false);
    m.Find(u"red")->SetScriptText(CString(u"needle();"), false);
    m.Find(u"face")->SetName(CString(u"needle face"));
    m.scene->ClearSelection();
    m.scene->SelectChild(clip);
    clip->SetScriptSelection(7, 17);
    m.doc.GetStateList()->Clear();
    m.root->BeginSearch(c.flags);
    const std::vector<SFindHit> hits = m.root->FindInMovie(CString(u"needle"), c.flags);
    EXPECT_EQ(hits.size(), c.found);
    EXPECT_EQ(m.root->ReplaceAllInMovie(CString(u"needle"), CString(u"pin"), c.flags), int(c.found));
    EXPECT_EQ(m.UndoCount(), 1u);
    EXPECT_EQ(clip->GetRawScriptText(), CString(c.scriptAfter));
    const bool changed = TextOf(m)->GetDisplayText() == CString(u"Hello pin");
    EXPECT_EQ(changed, c.othersChange) << "the text";
    EXPECT_EQ(m.Find(u"red")->GetRawScriptText() == CString(u"pin();"), c.othersChange) << "another script";
    EXPECT_EQ(m.Find(u"pin face") != nullptr, c.othersChange) << "a name";
  }
  // Without a range there is nothing to search in part.
  SMovie m;
  m.scene->ClearSelection();
  m.scene->SelectChild(m.Find(u"clip"));
  const unsigned inPart = kFindScripts | kFindCurrentScript | kFindInScriptSelection;
  m.root->BeginSearch(inPart);
  EXPECT_TRUE(m.root->FindInMovie(CString(u"needle"), inPart).empty());
  EXPECT_EQ(m.root->ReplaceAllInMovie(CString(u"needle"), CString(u"pin"), inPart), 0);
  EXPECT_EQ(m.Find(u"clip")->GetRawScriptText(), CString(u"// the needle script\n"));
}

// Find All marks where the selection stands among the places found: the
// place there when there is one, else a marker record of its own (listed
// nowhere) between the places before and after it, so that Find Next
// over every open movie goes on from the selection and the caret.
TEST_F(DocumentCommandsTest, FindAllMarksThePlaceOfTheSelection) {
  enum { H = SFindHit::kHit, M = SFindHit::kPositionMarker, S = SFindHit::kHitAtPosition };
  struct SCase {
    const char* name;
    const char16_t* selected;  // null: nothing selected in the scene
    int selStart, selEnd;      // the script selection of the selected object
    bool showTextFirst;        // Find Next showed the text's place first
    std::vector<int> states;   // the clip's script at 0, 9 and 18, then the text
  } cases[] = {
      {"caret between two places", u"clip", 12, 12, false, {H, H, M, H, H}},
      {"caret before the first", u"clip", 3, 3, false, {H, M, H, H, H}},
      {"a place selected", u"clip", 9, 15, false, {H, S, H, H}},
      {"selection over no place", u"clip", 10, 16, false, {H, H, M, H, H}},
      {"an object after the script", u"text", -1, -1, false, {H, H, H, M, H}},
      {"an object before everything", u"red", -1, -1, false, {M, H, H, H, H}},
      {"nothing selected", nullptr, -1, -1, false, {M, H, H, H, H}},
      {"the place Find Next showed", nullptr, -1, -1, true, {H, H, H, S}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SMovie m;
    CSymbolObj* clip = m.Find(u"clip");
    clip->SetScriptText(CString(u"needle a needle b needle"), false);
    m.scene->ClearSelection();
    if (c.selected) {
      CSymbolObj* s = m.Find(c.selected);
      m.scene->SelectChild(s);
      s->SetScriptSelection(c.selStart, c.selEnd);
    }
    if (c.showTextFirst) {
      SFindHit shown;
      ASSERT_TRUE(m.root->FindText(CString(u"needle"), kFindTexts | kFindForward, &shown));
      ASSERT_EQ(shown.kind, SFindHit::kText);
    }
    std::vector<int> states;
    for (const SFindHit& h : m.root->FindInMovie(CString(u"needle"), kFindEverything, true)) states.push_back(h.state);
    EXPECT_EQ(states, c.states);
    // Without the mark the places alone come back.
    for (const SFindHit& h : m.root->FindInMovie(CString(u"needle"), kFindEverything)) EXPECT_EQ(h.state, SFindHit::kHit);
  }
  // A caret moved after Find Next showed a place counts, not that place.
  SMovie m;
  CSymbolObj* clip = m.Find(u"clip");
  clip->SetScriptText(CString(u"needle a needle b needle"), false);
  SFindHit shown;
  ASSERT_TRUE(m.root->FindText(CString(u"needle"), kFindScripts | kFindForward, &shown));
  ASSERT_EQ(shown.start, 0);
  clip->SetScriptSelection(20, 20);
  std::vector<int> states;
  for (const SFindHit& h : m.root->FindInMovie(CString(u"needle"), kFindScripts, true)) states.push_back(h.state);
  EXPECT_EQ(states, (std::vector<int>{H, H, H, M}));
  // So does a caret put in the script after Find Next showed a name.
  m.Find(u"face")->SetName(CString(u"needle face"));
  ASSERT_TRUE(m.root->FindText(CString(u"needle face"), kFindNames | kFindForward, &shown));
  ASSERT_EQ(shown.kind, SFindHit::kName);
  m.scene->ClearSelection();
  m.scene->SelectChild(clip);
  m.root->ShowFindHit({clip, SFindHit::kName, -1, -1}, kFindNames);
  clip->SetScriptSelection(12, 12);
  states.clear();
  for (const SFindHit& h : m.root->FindInMovie(CString(u"needle"), kFindScripts, true)) states.push_back(h.state);
  EXPECT_EQ(states, (std::vector<int>{H, H, M, H}));
  // The current script alone: the marker among its places.
  const unsigned current = kFindScripts | kFindCurrentScript;
  clip->SetScriptSelection(12, 12);
  states.clear();
  for (const SFindHit& h : m.root->FindInMovie(CString(u"needle"), current, true)) states.push_back(h.state);
  EXPECT_EQ(states, (std::vector<int>{H, H, M, H}));
}

// Replace All over the movie: each occurrence once, left to right, the
// search going on after what it put in; names keep the rest of their
// characters; whole words are whole.
TEST_F(DocumentCommandsTest, ReplaceAllReplacesEachOccurrenceOnceAndKeepsTheRest) {
  struct SCase {
    const char* what;
    bool name;  // in the clip's name, else in its script
    const char16_t* before;
    const char16_t* find;
    const char16_t* by;
    unsigned flags;
    int count;
    const char16_t* after;
  } cases[] = {
      {"a grown by itself ends", false, u"aaa", u"a", u"aa", 0, 3, u"aaaaaa"},
      {"a name, any case", true, u"aQbQc", u"q", u"YY", 0, 2, u"aYYbYYc"},
      {"a name, match case", true, u"aQbQc", u"q", u"YY", kFindMatchCase, 0, u"aQbQc"},
      {"whole words only", false, u"abc cab ab", u"ab", u"Z", kFindWholeWord, 1, u"abc cab Z"},
      {"two on one line", false, u"pin(pin);\n", u"pin", u"needle", 0, 2, u"needle(needle);\n"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    SMovie m;
    CSymbolObj* clip = m.Find(u"clip");
    if (c.name) clip->SetName(CString(c.before));
    else clip->SetScriptText(CString(c.before), false);
    const unsigned flags = c.flags | (c.name ? kFindNames : kFindScripts);
    EXPECT_EQ(m.root->ReplaceAllInMovie(CString(c.find), CString(c.by), flags), c.count);
    EXPECT_EQ(c.name ? clip->GetName() : clip->GetRawScriptText(), CString(c.after));
    EXPECT_EQ(m.UndoCount(), c.count ? 1u : 0u);
  }
}
// Line breaks compare alike in the text looked for and in the text looked
// in: a carriage return + line feed pair is a line feed, and the places
// found are those of the script as it stands.
TEST_F(DocumentCommandsTest, FindTreatsWindowsAndUnixLineBreaksAlike) {
  struct SCase {
    const char16_t* script;
    const char16_t* find;
    unsigned flags;
    std::vector<std::pair<int, int>> places;
    const char16_t* replaced;  // after Replace All by "1"
  } cases[] = {
      {u"one\r\ntwo", u"one\ntwo", 0, {{0, 8}}, u"1"},
      {u"one\ntwo", u"one\r\ntwo", 0, {{0, 7}}, u"1"},
      {u"x\r\none\r\ntwo\r\none\ntwo", u"ONE\r\nTWO", 0, {{3, 11}, {13, 20}}, u"x\r\n1\r\n1"},
      {u"x\r\none\r\ntwo", u"ONE\ntwo", kFindMatchCase, {}, u"x\r\none\r\ntwo"},
      {u"one\r\ntwo", u"e\nt", kFindWholeWord, {}, u"one\r\ntwo"},
      {u"a one\r\ntwo b", u"one\ntwo", kFindWholeWord, {{2, 10}}, u"a 1 b"},
      {u"cr\ralone", u"cr\nalone", 0, {}, u"cr\ralone"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(CString(c.script).ToUtf8());
    SMovie m;
    CSymbolObj* clip = m.Find(u"clip");
    clip->SetScriptText(CString(c.script), false);
    const unsigned flags = c.flags | kFindScripts;
    std::vector<std::pair<int, int>> places;
    for (const SFindHit& h : m.root->FindInMovie(CString(c.find), flags)) places.emplace_back(h.start, h.end);
    EXPECT_EQ(places, c.places);
    SFindHit hit;
    EXPECT_EQ(m.root->FindText(CString(c.find), flags | kFindForward, &hit), !c.places.empty());
    if (!c.places.empty()) { EXPECT_EQ(std::make_pair(hit.start, hit.end), c.places.front()); }
    m.root->ReplaceAllInMovie(CString(c.find), CString(u"1"), flags);
    EXPECT_EQ(clip->GetRawScriptText(), CString(c.replaced));
  }
}

// A place found names its object by identity: an undo that puts a new
// object in the old one's place keeps the place working (Replace changes
// the object now in the movie, not the one the place was found in), a
// deleted object's place changes nothing, and a place of another movie is
// no place here.
TEST_F(DocumentCommandsTest, PlacesFoundNameTheirObjectsAcrossAnUndo) {
  SMovie m;
  const std::vector<SFindHit> hits = m.root->FindInMovie(CString(u"needle"), kFindTexts);
  ASSERT_EQ(hits.size(), 1u);
  const SFindHit place = hits.front();
  CSymbolObj* before = m.Find(u"text");
  ASSERT_EQ(m.root->FindHitObject(place), before);
  // Another object deleted and the deletion undone: the scene is read back.
  m.Select({u"red"});
  ASSERT_TRUE(RunDocumentCommand(m.doc, kDelete));
  m.doc.Undo();
  CSymbolObj* after = m.Find(u"text");
  ASSERT_NE(after, nullptr);
  ASSERT_NE(after, before) << "the undo made a new text";
  EXPECT_EQ(m.root->FindHitObject(place), after);
  // The scene was read back too.
  m.scene = DYNAMIC_DOWNCAST(CSceneObj, after->GetParentObj());
  ASSERT_NE(m.scene, nullptr);
  m.scene->ClearSelection();
  m.scene->SelectChild(after);
  m.root->ShowFindHit(place, kFindTexts);
  EXPECT_TRUE(m.root->SelectionHoldsText(CString(u"needle"), kFindTexts));
  EXPECT_TRUE(m.root->ReplaceHit(place, CString(u"needle"), CString(u"pin"), kFindTexts));
  EXPECT_EQ(TextOf(m)->GetDisplayText(), CString(u"Hello pin"));
  // The text deleted: its place names nothing and replaces nothing.
  const SFindHit pin = m.root->FindInMovie(CString(u"pin"), kFindTexts).at(0);
  m.Select({u"text"});
  ASSERT_TRUE(RunDocumentCommand(m.doc, kDelete));
  CDorvoObj::DeletePendingObjects();
  EXPECT_EQ(pin.Object(), nullptr);
  EXPECT_EQ(m.root->FindHitObject(pin), nullptr);
  const size_t undos = m.UndoCount();
  EXPECT_FALSE(m.root->ReplaceHit(pin, CString(u"pin"), CString(u"x"), kFindTexts));
  EXPECT_EQ(m.UndoCount(), undos);
  // Undone, the text is back under its identity.
  m.doc.Undo();
  ASSERT_NE(m.Find(u"text"), nullptr);
  EXPECT_EQ(m.root->FindHitObject(pin), m.Find(u"text"));
  m.scene = DYNAMIC_DOWNCAST(CSceneObj, m.Find(u"text")->GetParentObj());
  // A place of another movie.
  SMovie other;
  const SFindHit there = other.root->FindInMovie(CString(u"needle"), kFindTexts).at(0);
  EXPECT_EQ(other.root->FindHitObject(there), other.Find(u"text"));
  EXPECT_EQ(m.root->FindHitObject(there), nullptr);
}

// A search in part of a script keeps that part while each hit moves the
// script selection onto itself: Find Next walks the hits inside it and
// wraps within it, a Replace grows it, and the end of the search gives the
// script its selection back.
TEST_F(DocumentCommandsTest, FindNextInTheSelectedScriptKeepsItsRange) {
  SMovie m;
  CSymbolObj* clip = m.Find(u"clip");
  clip->SetScriptText(CString(u"needle a needle b needle c needle"), false);
  m.scene->ClearSelection();
  m.scene->SelectChild(clip);
  clip->SetScriptSelection(7, 26);  // the second and third needles
  const unsigned inPart = kFindScripts | kFindCurrentScript | kFindInScriptSelection | kFindForward;
  std::vector<int> starts;
  for (int i = 0; i < 3; ++i) {
    m.root->BeginSearch(inPart);
    SFindHit hit;
    ASSERT_TRUE(m.root->FindText(CString(u"needle"), inPart, &hit));
    starts.push_back(hit.start);
    EXPECT_EQ(clip->GetScriptSelStart(), hit.start);
  }
  EXPECT_EQ(starts, (std::vector<int>{9, 18, 9}));
  // Replace the one shown with a longer text: the range grows with it, so
  // the third needle is still inside.
  m.root->BeginSearch(inPart);
  ASSERT_TRUE(m.root->ReplaceHit({clip, SFindHit::kScript, 9, 15}, CString(u"needle"), CString(u"longer pin"), inPart));
  SFindHit hit;
  ASSERT_TRUE(m.root->FindText(CString(u"needle"), inPart, &hit));
  EXPECT_EQ(hit.start, 22);
  int a0 = 0, b0 = 0;
  // After the action the range stays; closing the search gives it back.
  m.root->EndSearch();
  EXPECT_TRUE(m.root->ScriptSearchRange(clip, a0, b0) && a0 == 7 && b0 == 30);
  m.root->CloseSearch();
  EXPECT_EQ(clip->GetScriptSelStart(), 7);
  EXPECT_EQ(clip->GetScriptSelEnd(), 30);
  // Another scope forgets the range: the selection is the range again.
  m.root->BeginSearch(kFindEverything);
  int a = 0, b = 0;
  ASSERT_TRUE(m.root->ScriptSearchRange(clip, a, b));
  EXPECT_EQ(b, 30);
}

// Replacing inside a text keeps the styles of the characters around each
// place: a bold word stays bold, the replacement takes its neighbour's.
TEST_F(DocumentCommandsTest, ReplaceAllInATextKeepsItsStyles) {
  SMovie m;
  CTextObj* text = TextOf(m);
  text->SetBoldInRange(0, 5, true);  // "Hello" bold, " needle" plain
  ASSERT_EQ(text->fontRuns.size(), 2u);
  EXPECT_EQ(m.root->ReplaceAllInMovie(CString(u"needle"), CString(u"pin"), kFindTexts), 1);
  EXPECT_EQ(text->GetDisplayText(), CString(u"Hello pin"));
  ASSERT_EQ(text->fontRuns.size(), 2u);
  EXPECT_EQ(text->GetBoldInRange(0, 5), 1);
  EXPECT_EQ(text->GetBoldInRange(5, 9), 0);
  // Into the bold word: the replacement is bold too, the rest stays plain.
  EXPECT_EQ(m.root->ReplaceAllInMovie(CString(u"ell"), CString(u"ELLO"), kFindTexts), 1);
  EXPECT_EQ(text->GetDisplayText(), CString(u"HELLOo pin"));
  EXPECT_EQ(text->GetBoldInRange(0, 6), 1);
  EXPECT_EQ(text->GetBoldInRange(6, 10), 0);
  // A single Replace of the place Find Next showed keeps them as well.
  SFindHit hit;
  ASSERT_TRUE(m.root->FindText(CString(u"pin"), kFindTexts | kFindFromStart, &hit));
  ASSERT_TRUE(m.root->ReplaceHit(hit, CString(u"pin"), CString(u"needle"), kFindTexts));
  EXPECT_EQ(text->GetDisplayText(), CString(u"HELLOo needle"));
  EXPECT_EQ(text->fontRuns.size(), 2u);
  EXPECT_EQ(text->GetBoldInRange(0, 6), 1);
  EXPECT_EQ(text->GetBoldInRange(6, 13), 0);
}

// A scene whose parts play one after another splits into scenes that keep
// the frames each part played.
TEST_F(DocumentCommandsTest, SplitScenesKeepTheirLength) {
  SMovie m;
  while (m.scene->HasChildren()) m.scene->DeleteChildAt(m.scene->GetChildren().GetHeadPosition());
  auto add = [&](const char16_t* name, std::vector<std::pair<int, int>> effects) {
    CSymbolObj* s = CreateRectangleShapeObject(m.scene, CDoubleRect(0, 0, 10, 10), CColor(1, 1, 1), CString(name));
    m.scene->AddChildTail(s);
    for (auto [command, start] : effects) {
      CEffectObj* e = CreateEffectForCommand(command, &s->GetEffectList());
      e->SetStartFrame(start);
      s->AddEffect(e);
    }
  };
  add(u"main", {{kCommandPlaceEffect, 10}, {kCommandRemoveEffect, 25}});
  add(u"intro", {{kCommandPlaceEffect, 0}, {kCommandRemoveEffect, 10}});
  m.doc.GetStateList()->Clear();
  // Frames 0 to 25: the last one is where the main part leaves.
  ASSERT_EQ(m.scene->GetFrameCountForExport(), 26);
  ASSERT_TRUE(IsDocumentCommandEnabled(*m.root, kSplitScene));
  ASSERT_TRUE(RunDocumentCommand(m.doc, kSplitScene));
  EXPECT_EQ(m.UndoCount(), 1u);
  ASSERT_EQ(m.root->GetChildCount(), 2);
  ASSERT_FALSE(services->messages.empty());
  EXPECT_EQ(services->messages.back().text.ToUtf8(), "Scene 'Main' has been split into 2 smaller scenes\n");
  // Each scene keeps the frames its part played and ends with the frame
  // where its objects leave, as the whole scene did.
  EXPECT_EQ(ChildOf<CSceneObj>(m.root, 0)->GetFrameCountForExport(), 11);
  EXPECT_EQ(ChildOf<CSceneObj>(m.root, 1)->GetFrameCountForExport(), 16);
  m.doc.Undo();
  EXPECT_EQ(m.root->GetChildCount(), 1);
  EXPECT_EQ(ChildOf<CSceneObj>(m.root, 0)->GetFrameCountForExport(), 26);

  // Every selected scene splits, each with its line of the report; one
  // that cannot be split says so and stays.
  CSceneObj* whole = ChildOf<CSceneObj>(m.root, 0);
  CSceneObj* single = m.root->AddNewScene();
  single->SetName(CString(u"Single"));
  single->AddChildTail(CreateRectangleShapeObject(single, CDoubleRect(0, 0, 10, 10), CColor(1, 1, 1), CString(u"only")));
  m.root->ClearSelectionQuiet();
  m.root->AddChildToSelection(whole, false);
  m.root->AddChildToSelection(single, false);
  whole->ClearSelection();
  single->ClearSelection();
  m.doc.GetStateList()->Clear();
  ASSERT_TRUE(IsDocumentCommandEnabled(*m.root, kSplitScene));
  ASSERT_TRUE(RunDocumentCommand(m.doc, kSplitScene));
  EXPECT_EQ(m.UndoCount(), 1u);
  EXPECT_EQ(m.root->GetChildCount(), 3);
  EXPECT_EQ(services->messages.back().text.ToUtf8(),
            "Scene 'Main' has been split into 2 smaller scenes\nCannot split scene 'Single' into smaller scenes\n");
}

// Objects pasted into a button's state lose their mouse events, and the
// user is told; pasted anywhere else they keep them. (Duplicating pastes
// the selected children into their own timeline.)
TEST_F(DocumentCommandsTest, PastingIntoAButtonStateDropsMouseEvents) {
  SMovie m;
  auto& scripted = static_cast<ScriptedServices&>(Services());
  auto* button = DYNAMIC_DOWNCAST(CButtonObj, m.Find(u"button"));
  CSymbolObj* up = button->GetUpState();
  for (CSymbolObj* into : {static_cast<CSymbolObj*>(m.scene), up}) {
    const bool inButton = into == up;
    SCOPED_TRACE(inButton ? "into the button state" : "into the scene");
    auto* clip = new CSpriteObj(into, false);
    into->AddChildHead(clip);
    clip->SetScriptText(CString(u"on (press) {\n  trace(1);\n}\n"), false);
    ASSERT_TRUE(clip->HasTopLevelOnEvent());
    into->ClearSelection();
    into->SelectChild(clip);
    scripted.messages.clear();
    ASSERT_TRUE(m.root->DuplicateSelectedChildren(*into));
    auto* pasted = DYNAMIC_DOWNCAST(CSymbolObj, into->GetChildAt(into->GetChildren().GetHeadPosition()));
    ASSERT_NE(pasted, nullptr);
    ASSERT_NE(pasted, clip);
    EXPECT_EQ(pasted->HasTopLevelOnEvent(), !inButton);
    ASSERT_EQ(scripted.messages.size(), inButton ? 1u : 0u);
    if (inButton) {
      EXPECT_NE(scripted.messages[0].text.Find(u"cannot have mouse events"), -1) << scripted.messages[0].text.ToUtf8();
    }
  }
}

// Selects the events of `s` whose header holds `needle`.
void SelectEventsHolding(CSymbolObj& s, std::initializer_list<const char16_t*> needles) {
  CEventList& events = s.GetEditEvents();
  events.ClearSelection();
  const CDorvoObjList& list = events.GetChildren();
  for (POSITION p = list.GetHeadPosition(); p; list.GetNext(p)) {
    auto* e = dynamic_cast<CEventObj*>(list.GetAt(p));
    const CString text = e ? e->GetFullText() : CString();
    for (const char16_t* needle : needles)
      if (text.Find(needle) >= 0) events.AddToSelection(p, false);
  }
}

int SelectedEventCount(CSymbolObj& s) {
  int n = 0;
  CEventList& events = s.GetEditEvents();
  const CDorvoObjList& list = events.GetChildren();
  for (POSITION p = list.GetHeadPosition(); p; list.GetNext(p)) n += events.IsChildSelected(p) ? 1 : 0;
  return n;
}

// Select All names and takes what the selection holds: the events of the
// script shown, the effects of an object, the movie's scenes (two or more,
// the current one empty) or the objects of the timeline.
TEST_F(DocumentCommandsTest, SelectAllNamesAndTakesWhatTheSelectionHolds) {
  struct SCase {
    const char* name;
    std::function<void(SMovie&)> prepare;
    const char16_t* text;
    bool enabled;
    std::function<void(SMovie&)> check;
  };
  auto sceneWithEffects = [](SMovie& m) {
    CSymbolObj* red = m.Find(u"red");
    for (int i = 0; i < 3; ++i) red->AddEffect(CreateEffectForCommand(kCommandMoveEffect, &red->GetEffectList()));
    m.Select({u"red"});
    red->SelectEffectAt(red->GetEffectList().GetChildren().GetHeadPosition());
  };
  const std::vector<SCase> cases = {
      {"one object selected", [](SMovie& m) { m.Select({u"red"}); }, u"Select All Objects", true,
       [](SMovie& m) { EXPECT_EQ(m.scene->GetSelection().GetCount(), m.scene->GetChildCount()); }},
      {"the scene with objects selected", [](SMovie& m) { m.scene->ClearSelection(); }, u"Select All Objects", true,
       [](SMovie& m) { EXPECT_EQ(m.scene->GetSelection().GetCount(), m.scene->GetChildCount()); }},
      {"an empty scene of two", [](SMovie& m) {
         CSceneObj* empty = m.root->AddNewScene();
         m.root->ClearSelectionQuiet();
         m.root->SelectChild(empty);
       }, u"Select All Scenes", true,
       [](SMovie& m) { EXPECT_EQ(m.root->GetSelectedScenesToCopy().size(), 2u); }},
      {"the only scene, empty", [](SMovie& m) {
         m.root->SelectChild(m.scene);
         m.scene->DeleteAllChildren();
       }, u"Select All Objects", false, nullptr},
      {"an effect selected", sceneWithEffects, u"Select All Effects", true,
       [](SMovie& m) {
         CEffectList& effects = m.Find(u"red")->GetEffectList();
         EXPECT_EQ(effects.GetSelection().GetCount(), effects.GetChildCount());
         EXPECT_EQ(m.scene->GetSelection().GetCount(), 1) << "the objects stay as they were";
       }},
      {"an event selected", [](SMovie& m) {
         m.scene->SetScriptText(CString(u"onFrame (5) {\n  a = 1;\n}\nonFrame (8) {\n  b = 2;\n}\nonFrame (9) {\n  c = 3;\n}\n"), false);
         m.scene->ClearSelection();
         SelectEventsHolding(*m.scene, {u"(8)"});
       }, u"Select All Events", true,
       [](SMovie& m) {
         EXPECT_EQ(SelectedEventCount(*m.scene), 3);
         EXPECT_FALSE(m.scene->HasSelection()) << "no object is selected";
       }},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SMovie m;
    c.prepare(m);
    CCmdUIState ui(kSelectAll);
    ui.DoUpdate(&m.doc, true);
    EXPECT_EQ(ui.text.value_or(CString()), CString(c.text));
    EXPECT_EQ(ui.enabled.value_or(false), c.enabled);
    if (!c.enabled) continue;
    RunDocumentCommand(m.doc, kSelectAll);
    if (c.check) c.check(m);
    // Select All changes no part of the movie: nothing to undo.
    EXPECT_EQ(m.UndoCount(), 0u);
  }
}

// The selected events of the script the script panel shows travel by the
// clipboard as script text: a copy changes nothing, a cut takes them out of
// the script, a paste puts them behind the selected event of another
// script, and the frame paste moves frame events to the current frame;
// each change is one undo entry that Undo takes back.
TEST_F(DocumentCommandsTest, EventsTravelThroughTheClipboardIntoScriptsAndFrames) {
  const CString sceneScript(u"onFrame (5) {\n  a = 1;\n}\nonFrame (8) {\n  b = 2;\n}\nonFrame (9) {\n  c = 3;\n}\n");
  struct SCase {
    const char* what;
    UINT take;
    const char16_t* into;  // the object selected for the paste (none: the scene)
    UINT paste;
    int currentFrame;
    CString script;  // the target's script after the paste
    const char16_t* label;
  };
  const std::vector<SCase> cases = {
      {"copy, paste into a clip", kCopyEvent, u"clip", kPaste, 0,
       CString(u"// the needle script\nonFrame (5) {\n  a = 1;\n}\nonFrame (8) {\n  b = 2;\n}\n"), u"Paste event into clip"},
      {"cut, Paste Script into a clip", kCutEvent, u"clip", kPasteScript, 0,
       CString(u"// the needle script\nonFrame (5) {\n  a = 1;\n}\nonFrame (8) {\n  b = 2;\n}\n"), u"Paste event into clip"},
      // Frames 5 and 8 pasted at frame 19 (counted from 0) become 20 and 23,
      // behind the selected event of the scene.
      {"copy, paste at the current frame", kCopyEvent, nullptr, kPasteEventsAtFrame, 19,
       CString(u"onFrame (5) {\n  a = 1;\n}\nonFrame (20) {\n  a = 1;\n}\nonFrame (23) {\n  b = 2;\n}\nonFrame (8) {\n  b = 2;\n}\n"
               u"onFrame (9) {\n  c = 3;\n}\n"),
       u"Paste event into "},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    services->clipboard.clear();
    SMovie m;
    m.scene->SetName(CString(u"Main"));
    ASSERT_TRUE(m.scene->SetScriptText(sceneScript, false));
    m.Select({});
    SelectEventsHolding(*m.scene, {u"a = 1", u"b = 2"});
    ASSERT_EQ(SelectedEventCount(*m.scene), 2);
    ASSERT_TRUE(IsDocumentCommandEnabled(*m.root, kCopyEvent));
    EXPECT_FALSE(IsDocumentCommandEnabled(*m.root, kPasteScript)) << "nothing on the clipboard yet";
    m.doc.GetStateList()->Clear();
    RunDocumentCommand(m.doc, c.take);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(Services().GetClipboard(CString(u"Dorvo.Event"), bytes));
    const char* const copied = "onFrame (5) {\n  a = 1;\n}\nonFrame (8) {\n  b = 2;\n}\n";
    EXPECT_EQ(CDocObj::EventTextOfClipboardBytes(bytes).ToUtf8(), copied);
    std::vector<BYTE> plain;
    ASSERT_TRUE(Services().GetClipboard(CString(kClipboardText), plain));
    EXPECT_EQ(std::string(plain.begin(), plain.end()), copied);
    if (c.take == kCutEvent) {
      EXPECT_EQ(m.scene->GetRawScriptText(), CString(u"onFrame (9) {\n  c = 3;\n}\n"));
      EXPECT_EQ(m.UndoCount(), 1u);
      EXPECT_EQ(m.UndoLabel(), CString(u"Cut event from Main"));
    } else {
      EXPECT_EQ(m.scene->GetRawScriptText(), sceneScript);
      EXPECT_EQ(m.UndoCount(), 0u);
    }

    CSymbolObj* target = c.into ? m.Find(c.into) : m.scene;
    m.Select(c.into ? std::vector<const char16_t*>{c.into} : std::vector<const char16_t*>{});
    if (!c.into) SelectEventsHolding(*m.scene, {u"a = 1"});
    m.scene->SetCurrentFrame(c.currentFrame, false);
    m.doc.GetStateList()->Clear();
    const CString before = target->GetRawScriptText();
    ASSERT_TRUE(IsDocumentCommandEnabled(*m.root, c.paste));
    ASSERT_TRUE(RunDocumentCommand(m.doc, c.paste));
    EXPECT_EQ(target->GetRawScriptText(), c.script);
    EXPECT_EQ(SelectedEventCount(*target), 2) << "the pasted events are selected";
    EXPECT_EQ(m.UndoCount(), 1u);
    EXPECT_EQ(m.UndoLabel().Find(CString(c.label)), 0) << m.UndoLabel().ToUtf8();
    m.doc.Undo();
    EXPECT_EQ(m.root->GetScriptTarget()->GetRawScriptText(), before);
  }
}

// With events on the clipboard (and text beside them) a selection whose
// script cannot change takes no paste at all, not even of the text.
TEST_F(DocumentCommandsTest, EventsOnTheClipboardPasteOnlyIntoAScriptThatTakesThem) {
  SMovie m;
  ASSERT_TRUE(Services().SetClipboard({{CString(u"Dorvo.Event"), {'o', 'n', 'F'}}, {CString(kClipboardText), {'x'}}}));
  m.Select({u"star1"});  // a library instance: its script is the library's
  for (UINT id : {kPaste, kPasteScript, kPasteEventsAtFrame, kPasteInPlace, kPasteCentered}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(IsDocumentCommandEnabled(*m.root, id));
  }
  m.Select({u"clip"});
  EXPECT_TRUE(IsDocumentCommandEnabled(*m.root, kPaste));
  EXPECT_FALSE(IsDocumentCommandEnabled(*m.root, kPasteInPlace)) << "events have no place to keep";
  // Nothing selected in a script, nothing to copy; a concealed script is
  // not given away.
  EXPECT_FALSE(IsDocumentCommandEnabled(*m.root, kCopyEvent));
  ClipOf(m)->SetScriptText(CString(u"onFrame (1) {\n}\n"), false);
  SelectEventsHolding(*ClipOf(m), {u"onFrame"});
  EXPECT_TRUE(IsDocumentCommandEnabled(*m.root, kCopyEvent));
  ClipOf(m)->SetConcealScript(true);
  EXPECT_FALSE(IsDocumentCommandEnabled(*m.root, kCopyEvent));
  // Without a script panel showing a selection the generic items keep to
  // objects.
  EXPECT_FALSE(IsDocumentCommandEnabled(*m.root, kCopySelectedScript));
}

TEST(MoveFrameEventsTest, TheFirstFrameEventLandsOnTheCurrentFrame) {
  const struct {
    const char16_t* text;
    int current;
    const char16_t* expected;
  } cases[] = {
      {u"onFrame (5) {\n}\nonFrame (8) {\n}\n", 19, u"onFrame (20) {\n}\nonFrame (23) {\n}\n"},
      {u"onFrame(3){}", 0, u"onFrame(1){}"},
      // Frames before the first keep to frame 1.
      {u"onFrame (9) {}\nonFrame (2) {}", 0, u"onFrame (1) {}\nonFrame (1) {}"},
      // Only headers: a name that merely starts with the word, and a call
      // without a number, stay.
      {u"onFrameX (4) {}\nonFrame (4) {\n  onFrame();\n}", 9, u"onFrameX (4) {}\nonFrame (10) {\n  onFrame();\n}"},
      {u"on (press) {}", 7, u"on (press) {}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    EXPECT_EQ(CDocObj::MoveFrameEvents(CString(c.text), c.current), CString(c.expected));
  }
}

TEST_F(DocumentCommandsTest, AButtonNeverGoesInsideAButton) {
  SMovie m;
  auto* button = DYNAMIC_DOWNCAST(CButtonObj, m.Find(u"button"));
  CSymbolObj* up = button->GetUpState();
  // Editing inside the button's up state.
  button->SetExpanded(true);
  m.scene->ClearSelection();
  m.scene->SelectChild(button);
  button->SelectChild(up);
  up->SetExpanded(true);
  up->SelectChild(m.Find(u"b"));
  ASSERT_EQ(m.root->GetSelectionOwner(), up);
  EXPECT_FALSE(IsDocumentCommandEnabled(*m.root, kInsertButton));
  EXPECT_EQ(m.root->InsertEmptyButton(), nullptr);
  EXPECT_EQ(m.UndoCount(), 0u);
  // The command, reached anyway, says why it did nothing.
  EXPECT_FALSE(doccmd::insert::Button(*m.root, kInsertButton));
  ASSERT_EQ(services->messages.size(), 1u);
  EXPECT_EQ(services->messages[0].text, CString(u"You can't insert a button inside a button"));
  EXPECT_EQ(services->messages[0].style & MB_ICONERROR, UINT(MB_ICONERROR));
  EXPECT_EQ(m.UndoCount(), 0u);
}

}  // namespace

namespace {

// One attribute on several objects: those that have it already are left
// alone, and when none would change nothing is recorded.
TEST_F(DocumentCommandsTest, AttributesChangeOnlyTheObjectsThatDifferAndRecordOnce) {
  SMovie m;
  auto* second = new CTextObj(u"Second", m.scene);
  m.scene->AddChildTail(second);
  second->SetName(CString(u"second"));
  second->SetSelBold(true);
  m.Select({u"text", u"second"});
  m.doc.GetStateList()->Clear();
  ASSERT_EQ(GetDocumentCommandCheck(*m.root, kBold), 0);  // the first selected text is not bold
  EXPECT_TRUE(RunDocumentCommand(m.doc, kBold));
  EXPECT_EQ(m.UndoCount(), 1u);
  EXPECT_EQ(m.UndoLabel(), CString(u"Bold within Main"));
  EXPECT_EQ(TextOf(m)->GetSelBold(), 1);
  EXPECT_EQ(TextOf(m, u"second")->GetSelBold(), 1);
  EXPECT_EQ(GetDocumentCommandCheck(*m.root, kBold), 1);

  // Every selected symbol has the point already: nothing to record.
  m.Select({u"red", u"blue"});
  ASSERT_TRUE(m.root->SetSelectionAttribute(CDocObj::kAttrAlignPoint, 3));
  m.doc.GetStateList()->Clear();
  EXPECT_EQ(GetDocumentCommandCheck(*m.root, arrange::AlignPointCommand(3)), 1);
  EXPECT_FALSE(RunDocumentCommand(m.doc, arrange::AlignPointCommand(3)));
  EXPECT_EQ(m.UndoCount(), 0u);

  // With one object the label names it.
  m.Select({u"green"});
  EXPECT_TRUE(RunDocumentCommand(m.doc, arrange::RotationPointCommand(1)));
  EXPECT_EQ(m.UndoLabel(), CString(u"Set rotation point for green"));

  // Every id of the tables maps back to its value.
  for (int kind = 1; kind <= 9; ++kind) {
    EXPECT_EQ(arrange::PointKindOf(arrange::AlignPointCommand(kind)), kind);
    EXPECT_EQ(arrange::PointKindOf(arrange::RotationPointCommand(kind)), kind);
  }
  for (int v = 0; v <= 5; ++v) {
    EXPECT_EQ(text::JustifyOf(text::JustifyCommand(v, false)), v);
    EXPECT_EQ(text::JustifyOf(text::JustifyCommand(v, true)), v);
  }
  for (int flow = 0; flow <= 3; ++flow) EXPECT_EQ(text::TextFlowOf(text::TextFlowCommand(flow)), flow);
}

// Converting and grouping objects with effects or events asks where they
// go: Yes keeps them on the object, No moves them to the new clip (or,
// when grouping, drops the effects); Cancel changes nothing.
TEST_F(DocumentCommandsTest, ConvertAndGroupAskWhereEffectsAndEventsGo) {
  auto withEffect = [](SMovie& m) {
    CSymbolObj* red = m.Find(u"red");
    red->AddEffect(CreateEffectForCommand(kCommandMoveEffect, &red->GetEffectList()));
    red->SetScriptText(CString(u"on (press) {\n}\n"), false);
    m.Select({u"red"});
    m.doc.GetStateList()->Clear();
  };
  struct SAskCase {
    UINT id;
    std::vector<int> answers;
    size_t questions;
    std::function<void(SMovie&)> check;
  };
  const std::vector<SAskCase> cases = {
      {kConvertToMovieClip, {IDYES, IDYES}, 2, [](SMovie& m) {
         // The clip takes the name of the object it holds.
         CSymbolObj* clip = m.Find(u"red");
         ASSERT_TRUE(clip->IsSpriteObj());
         CSymbolObj* red = ChildOf<CSymbolObj>(clip, 0);
         EXPECT_TRUE(red->HasEffectsList());
         EXPECT_TRUE(red->HasEvents());
         EXPECT_FALSE(clip->HasEffectsList());
       }},
      {kConvertToMovieClip, {IDNO, IDNO}, 2, [](SMovie& m) {
         CSymbolObj* clip = m.Find(u"red");
         ASSERT_TRUE(clip->IsSpriteObj());
         CSymbolObj* red = ChildOf<CSymbolObj>(clip, 0);
         EXPECT_FALSE(red->HasEffectsList());
         EXPECT_TRUE(clip->HasEffectsList());
         EXPECT_FALSE(red->HasEvents());
         EXPECT_TRUE(clip->HasEvents());
       }},
      {kConvertToMovieClip, {IDYES, IDCANCEL}, 2, nullptr},
      {kGroup, {IDYES}, 1, [](SMovie& m) {
         // The effect plays on in a clip of its own inside the group.
         CSymbolObj* clip = m.Find(u"red");
         ASSERT_TRUE(clip->IsSpriteObj());
         EXPECT_EQ(clip->GetParentObj()->GetParentObj(), m.scene);
         EXPECT_TRUE(ChildOf<CSymbolObj>(clip, 0)->HasEffectsList());
       }},
      {kGroup, {IDNO}, 1, [](SMovie& m) {
         CSymbolObj* red = m.Find(u"red");
         EXPECT_EQ(red->GetParentObj()->GetParentObj(), m.scene);
         EXPECT_FALSE(red->HasEffectsList());
       }},
      {kGroup, {IDCANCEL}, 1, nullptr},
  };
  for (const SAskCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << FindDocumentCommand(c.id)->name << " answered " << c.answers.front());
    auto& scripted = static_cast<ScriptedServices&>(Services());
    scripted.messages.clear();
    for (int a : c.answers) scripted.messageAnswers.push_back(MessageBoxResult{a, false});
    SMovie m;
    withEffect(m);
    const std::vector<BYTE> before = m.Stored();
    RunDocumentCommand(m.doc, c.id);
    EXPECT_EQ(scripted.messages.size(), c.questions);
    scripted.messageAnswers.clear();
    if (!c.check) {
      EXPECT_EQ(m.UndoCount(), 0u);
      EXPECT_TRUE(m.Stored() == before);
      continue;
    }
    c.check(m);
    EXPECT_EQ(m.UndoCount(), 1u);
    m.doc.Undo();
    EXPECT_TRUE(m.Stored() == before);
  }
  // Without effects or events nothing is asked.
  auto& scripted = static_cast<ScriptedServices&>(Services());
  scripted.messages.clear();
  SMovie m;
  m.Select({u"blue"});
  EXPECT_TRUE(RunDocumentCommand(m.doc, kConvertToMovieClip));
  EXPECT_TRUE(scripted.messages.empty());
}

}  // namespace

namespace {

// A keyframe in the middle of a move keeps what plays at the keys: the
// object is where it was at the new key and at the move's end.
TEST_F(DocumentCommandsTest, AKeyframeInsideAMoveKeepsTheAnimationAtItsKeys) {
  SMovie m;
  MoveThenGoTo(m, u"red", 0, 10, 4);
  CSymbolObj* red = m.Find(u"red");
  auto* move = DYNAMIC_DOWNCAST(CEffectBase, red->GetEffectList().GetFirstEffect());
  ASSERT_NE(move, nullptr);
  CMatrix3 end;
  red->GetMatrix(end);
  end.Translate(CDoublePoint(2000, 1000));
  move->SetEndTransform(end, false);
  red->ResetFrameMatrixCache();
  auto at = [&](int frame) {
    CMatrix3 mx;
    red->GetMatrixAtFrame(mx, frame, nullptr);
    return mx.GetTranslation();
  };
  const CDoublePoint atKey = at(4), atEnd = at(9);
  m.Select({u"red"});
  m.doc.GetStateList()->Clear();
  ASSERT_TRUE(RunDocumentCommand(m.doc, kInsertKeyframe));
  red->ResetFrameMatrixCache();
  EXPECT_NEAR(at(4).x, atKey.x, 1e-6);
  EXPECT_NEAR(at(4).y, atKey.y, 1e-6);
  EXPECT_NEAR(at(9).x, atEnd.x, 1e-6);
  EXPECT_NEAR(at(9).y, atEnd.y, 1e-6);
  // Between the keys the object is on its way.
  EXPECT_GT(at(7).x, atKey.x);
  EXPECT_LT(at(7).x, atEnd.x);
}

// Convert to Motion Path needs the path selected last among others, and a
// path that is a shape with an outline; refusals are shown and change
// nothing.
TEST_F(DocumentCommandsTest, AMotionPathNeedsAShapeSelectedLastAmongOthers) {
  auto& scripted = static_cast<ScriptedServices&>(Services());
  const std::vector<std::pair<std::vector<const char16_t*>, const char*>> cases = {
      {{u"path"}, "select more than one"},
      {{u"path", u"clip"}, "must be a non-empty shape"},
  };
  for (const auto& [selection, message] : cases) {
    SCOPED_TRACE(message);
    SMovie m;
    AddPath(m);
    m.Select(selection);
    m.doc.GetStateList()->Clear();
    scripted.messages.clear();
    const std::vector<BYTE> before = m.Stored();
    ASSERT_TRUE(IsDocumentCommandEnabled(*m.root, kAddMotionPath));
    EXPECT_FALSE(RunDocumentCommand(m.doc, kAddMotionPath));
    ASSERT_EQ(scripted.messages.size(), 1u);
    EXPECT_NE(scripted.messages[0].text.ToUtf8().find(message), std::string::npos) << scripted.messages[0].text.ToUtf8();
    EXPECT_EQ(m.UndoCount(), 0u);
    EXPECT_TRUE(m.Stored() == before);
  }
}

}  // namespace

namespace {

// Which font renderings and switches a text offers, and their marks.
TEST_F(DocumentCommandsTest, TheTextOffersTheRenderingsItsSettingsAllow) {
  struct SCase {
    const char* what;
    std::function<void(CTextObj&)> make;
    UINT id;
    bool enabled;
    int check;
  };
  const std::vector<SCase> cases = {
      {"a plain text", [](CTextObj&) {}, kTextPixelSharp, true, 0},
      {"a plain text", [](CTextObj&) {}, kTextVector, true, 1},
      {"letters above 1024", [](CTextObj& t) { t.SetFontSizeInRange(0, t.text.GetLength(), 1025); }, kTextPixelSmooth,
       false, 0},
      {"letters above 1024", [](CTextObj& t) { t.SetFontSizeInRange(0, t.text.GetLength(), 1025); }, kTextFlashType,
       true, 0},
      // HTML text always uses device fonts: no other rendering is offered.
      {"HTML", [](CTextObj& t) { t.SetDynamicText(), t.SetHtml(true); }, kTextVector, false, 0},
      {"HTML", [](CTextObj& t) { t.SetDynamicText(), t.SetHtml(true); }, kTextDeviceFont, true, 1},
      // A field always has its margins; only static text switches them.
      {"a field", [](CTextObj& t) { t.SetDynamicText(); }, kTextMargins, false, 1},
      {"a field", [](CTextObj& t) { t.SetDynamicText(); }, kTextDynamic, true, 1},
      {"a locked text", [](CTextObj& t) { t.SetReadonlyProperties(true); }, kTextInput, false, 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", " + FindDocumentCommand(c.id)->name);
    SMovie m;
    c.make(*TextOf(m));
    m.Select({u"text"});
    EXPECT_EQ(IsDocumentCommandEnabled(*m.root, c.id), c.enabled);
    EXPECT_EQ(GetDocumentCommandCheck(*m.root, c.id), c.check);
    if (!c.enabled) {
      const std::vector<BYTE> before = m.Stored();
      EXPECT_FALSE(RunDocumentCommand(m.doc, c.id));
      EXPECT_TRUE(m.Stored() == before);
      EXPECT_EQ(m.UndoCount(), 0u);
    }
  }
}

}  // namespace

namespace {

// The stage's aids are settings of the movie, toggled without an undo
// entry; each command of a pair toggles the same one.
TEST_F(DocumentCommandsTest, LayoutAidsToggleWithoutAnUndoEntry) {
  SMovie m;
  const std::vector<std::pair<UINT, CDocObj::LayoutAid>> cases = {
      {kShowGridFirst, CDocObj::kAidShowGrid},   {kSnapGridLast, CDocObj::kAidSnapGrid},
      {kShowGuidesFirst, CDocObj::kAidShowGuides}, {kSnapGuidesLast, CDocObj::kAidSnapGuides},
      {kLockGuidesFirst, CDocObj::kAidLockGuides},
  };
  for (const auto& [id, aid] : cases) {
    SCOPED_TRACE(FindDocumentCommand(id)->name);
    const bool was = m.root->GetLayoutAid(aid);
    EXPECT_EQ(GetDocumentCommandCheck(*m.root, id), was ? 1 : 0);
    RunDocumentCommand(m.doc, id);
    EXPECT_EQ(m.root->GetLayoutAid(aid), !was);
    EXPECT_EQ(GetDocumentCommandCheck(*m.root, id), was ? 0 : 1);
    EXPECT_EQ(m.UndoCount(), 0u);
  }
  // Kept with the movie.
  CDorvoDoc copy;
  copy.OnNewDocument();
  kovrin::test::LoadWith(m.Stored(), [&](CArchive& ar) { copy.GetDocObj()->Serialize(ar); }, &copy);
  EXPECT_TRUE(copy.GetDocObj()->GetLayoutAid(CDocObj::kAidShowGrid));
  EXPECT_TRUE(copy.GetDocObj()->GetLayoutAid(CDocObj::kAidSnapGrid));
}

}  // namespace

namespace {

// The size report compiles the movie as its export would and shows what
// each part of the SWF takes; it records no undo entry.
TEST_F(DocumentCommandsTest, TheSizeReportShowsTheExportWithoutChangingTheMovie) {
  SMovie m;
  auto& scripted = static_cast<ScriptedServices&>(Services());
  scripted.messages.clear();
  m.doc.SetModifiedFlag(false);
  const std::vector<BYTE> before = m.Stored();
  ASSERT_TRUE(IsDocumentCommandEnabled(*m.root, kExportReport));
  EXPECT_FALSE(RunDocumentCommand(m.doc, kExportReport));
  ASSERT_EQ(scripted.messages.size(), 1u);
  const std::string text = scripted.messages[0].text.ToUtf8();
  EXPECT_NE(text.find(".swf"), std::string::npos) << text;
  EXPECT_NE(text.find("Main"), std::string::npos) << text;  // the scene
  EXPECT_EQ(m.UndoCount(), 0u);
  EXPECT_FALSE(m.doc.IsModified());
  // Compiling leaves the stored movie as it was, byte for byte.
  const std::vector<BYTE> after = m.Stored();
  EXPECT_TRUE(after == before) << FirstDifference(after, before);
  std::vector<BYTE> swf;
  CString error;
  ASSERT_TRUE(CompileMovieToSwf(*m.root, CString(u"/tmp/report.swf"), swf, &error)) << error.ToUtf8();
  const std::vector<BYTE> compiled = m.Stored();
  EXPECT_TRUE(compiled == before) << FirstDifference(compiled, before);
  EXPECT_FALSE(m.doc.IsModified());
}

}  // namespace

namespace {

// What a placed instance of a library symbol stores about its own points:
// the reference and transformation point offsets and the origin it keeps
// for an empty box.
struct SInstancePoints {
  CDoublePoint reference, transformation, emptyOrigin[2];
  bool operator==(const SInstancePoints&) const = default;
};

SInstancePoints PointsOf(CSymbolObj* s) {
  return {s->GetReferencePointOffset(), s->GetTransformationPointOffset(), {s->GetEmptyOrigin(0), s->GetEmptyOrigin(1)}};
}

std::string Describe(const SInstancePoints& p) {
  auto pt = [](const CDoublePoint& q) { return std::to_string(q.x) + "," + std::to_string(q.y) + " "; };
  return pt(p.reference) + pt(p.transformation) + pt(p.emptyOrigin[0]) + pt(p.emptyOrigin[1]);
}


// A state of the scene or of the whole movie, undone and redone, gives the
// placed instances of a library symbol back exactly: reading them again
// must not take the master's box for their own.
TEST_F(DocumentCommandsTest, UndoAndRedoKeepTheStoredPointsOfLibraryInstances) {
  struct SStateCase {
    const char* what;
    std::function<void(SMovie&)> record;
  };
  const std::vector<SStateCase> cases = {
      {"scene", [](SMovie& m) { m.scene->LogChange(CString(u"Change within Main")); }},
      {"movie", [](SMovie& m) { m.root->SaveUndoStateWithLibrary(CString(u"Change movie"), false, 0); }},
      {"movie without library", [](SMovie& m) { m.root->SaveUndoStateWithoutLibrary(CString(u"Change movie"), false, 0); }},
  };
  for (const SStateCase& c : cases) {
    SCOPED_TRACE(c.what);
    SMovie m;
    const SInstancePoints before = PointsOf(m.Find(u"star1"));
    c.record(m);
    m.Find(u"red")->SetPlacementTranslation(CDoublePoint(700, 700));
    m.doc.Undo();
    for (const char16_t* name : {u"star1", u"star2"})
      EXPECT_EQ(PointsOf(m.Find(name)), before) << Describe(PointsOf(m.Find(name))) << "vs " << Describe(before);
    m.doc.Redo();
    for (const char16_t* name : {u"star1", u"star2"})
      EXPECT_EQ(PointsOf(m.Find(name)), before) << Describe(PointsOf(m.Find(name))) << "vs " << Describe(before);
  }
}

// Deleting scenes asks first; deleting every scene leaves one new scene of
// the default name, and either way it is one undo entry.
TEST_F(DocumentCommandsTest, DeletingScenesAsksAndLeavesAtLeastOne) {
  auto& scripted = static_cast<ScriptedServices&>(Services());
  {
    SCOPED_TRACE("cancelled");
    SMovie m;
    scripted.messages.clear();
    scripted.messageAnswers.push_back({IDCANCEL, false});
    const std::vector<BYTE> before = m.Stored();
    EXPECT_FALSE(RunDocumentCommand(m.doc, kDelete));
    EXPECT_EQ(scripted.messages.size(), 1u);
    EXPECT_EQ(m.UndoCount(), 0u);
    EXPECT_TRUE(m.Stored() == before);
  }
  {
    SCOPED_TRACE("every scene");
    SMovie m;
    m.root->InsertScene();
    m.root->InsertScene();
    ASSERT_EQ(m.root->GetChildCount(), 3);
    m.doc.GetStateList()->Clear();
    m.root->SelectAllChildren(false);
    const std::vector<BYTE> before = m.Stored();
    ASSERT_TRUE(IsDocumentCommandEnabled(*m.root, kDelete));
    EXPECT_TRUE(RunDocumentCommand(m.doc, kDelete));
    ASSERT_EQ(m.root->GetChildCount(), 1);
    CDorvoObj* fresh = m.root->GetChildAt(m.root->GetSceneList().GetHeadPosition());
    EXPECT_EQ(fresh->GetName(), CString(u"Scene_1"));
    EXPECT_FALSE(fresh->HasChildren());
    EXPECT_EQ(m.root->GetFirstSelectedChild(), fresh);
    EXPECT_EQ(m.UndoCount(), 1u);
    EXPECT_EQ(m.UndoLabel(), CString(u"Delete scene"));
    m.doc.Undo();
    EXPECT_EQ(m.root->GetChildCount(), 3);
    EXPECT_TRUE(m.Stored() == before);
  }
  {
    SCOPED_TRACE("one of two");
    SMovie m;
    CSceneObj* second = m.root->InsertScene();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetName(), CString(u"Scene_2"));
    m.root->ClearSelectionQuiet();
    m.root->SelectChild(m.scene);
    m.doc.GetStateList()->Clear();
    EXPECT_TRUE(RunDocumentCommand(m.doc, kDelete));
    ASSERT_EQ(m.root->GetChildCount(), 1);
    EXPECT_EQ(m.root->GetFirstSelectedChild(), second);
  }
}

// Where frames and keyframes can go: frames where the timeline has frames
// (or at its end, when an effect ends there), keyframes where no effect
// ends and no other kind of effect runs; a range selected backwards counts
// from its first frame.
TEST_F(DocumentCommandsTest, FrameCommandsFollowTheTimelineAndItsEffects) {
  struct SCase {
    const char* what;
    std::function<void(SMovie&)> prepare;
    UINT id;
    bool enabled;
  };
  auto moveOfRed = [](int frame) { return [frame](SMovie& m) { MoveThenGoTo(m, u"red", 0, 10, frame); }; };
  auto range = [](int first, int last) {
    return [first, last](SMovie& m) {
      MoveThenGoTo(m, u"red", 0, 10, 0);
      m.scene->SetFrameSelection(first, last);
    };
  };
  const std::vector<SCase> cases = {
      {"inside a move", moveOfRed(4), kInsertKeyframe, true},
      {"where the move ends", moveOfRed(9), kInsertKeyframe, false},
      {"after the move", moveOfRed(15), kInsertKeyframe, true},
      {"frame inside", moveOfRed(4), kInsertFrame, true},
      {"frame just past the end", moveOfRed(10), kInsertFrame, false},
      {"range over the end", [](SMovie& m) {
         MoveThenGoTo(m, u"red", 0, 10, 12);
         m.scene->SetFrameSelection(12, 5);
       },
       kInsertFrame, true},
      {"frame past the end", moveOfRed(12), kInsertFrame, false},
      {"delete past the end", moveOfRed(12), kDeleteFrame, false},
      {"delete inside", moveOfRed(3), kDeleteFrame, true},
      {"range past the end", range(14, 11), kInsertFrame, false},
      {"range backwards inside", range(7, 3), kDeleteFrame, true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    SMovie m;
    m.Select({u"red"});
    c.prepare(m);
    EXPECT_EQ(IsDocumentCommandEnabled(*m.root, c.id), c.enabled);
  }
  // A range from frame 7 back to frame 3 deletes the five frames from 3.
  SMovie m;
  m.Select({u"red"});
  range(7, 3)(m);
  ASSERT_TRUE(RunDocumentCommand(m.doc, kDeleteFrame));
  EXPECT_EQ(m.scene->GetFrameCountForExport(), 5);
  EXPECT_EQ(m.scene->GetCurrentFrame(), 3);
}

// Scenes of 10, 20 and 5 frames overlapping the next by 0, 2 and 0 merge
// into one: the second starts at frame 10, the third at 28. Only a run of
// selected scenes of one kind merges.
TEST_F(DocumentCommandsTest, MergedScenesFollowEachOtherLessTheirOverlap) {
  struct SLength {
    int frames, overlap;
  };
  auto build = [](SMovie& m, const std::vector<SLength>& lengths) {
    std::vector<CSceneObj*> scenes{m.scene};
    while (scenes.size() < lengths.size()) scenes.push_back(m.root->InsertScene());
    for (size_t i = 0; i < lengths.size(); ++i) {
      CSceneObj* scene = scenes[i];
      auto* shape = CreateRectangleShapeObject(scene, CDoubleRect(0, 0, 10, 10), CColor(1, 1, 1),
                                               CString(u"piece") + CString::FromInt(int(i)));
      scene->AddChildTail(shape);
      CEffectObj* e = CreateEffectForCommand(kCommandMoveEffect, &shape->GetEffectList());
      e->SetStartFrame(0);
      e->SetDuration(lengths[i].frames);
      shape->AddEffect(e);
      scene->SetOverlap(lengths[i].overlap);
    }
    return scenes;
  };
  {
    SMovie m;
    std::vector<CSceneObj*> scenes = build(m, {{10, 0}, {20, 2}, {5, 0}});
    m.root->ClearSelectionQuiet();
    for (CSceneObj* s : scenes) m.root->AddChildToSelection(s, false);
    m.doc.GetStateList()->Clear();
    const std::vector<BYTE> before = m.Stored();
    ASSERT_TRUE(IsDocumentCommandEnabled(*m.root, kMergeScenes));
    ASSERT_TRUE(RunDocumentCommand(m.doc, kMergeScenes));
    EXPECT_EQ(m.root->GetChildCount(), 1);
    EXPECT_EQ(m.Find(u"piece1")->GetEffectList().GetEffects().front()->GetStartFrame(), 10);
    EXPECT_EQ(m.Find(u"piece2")->GetEffectList().GetEffects().front()->GetStartFrame(), 28);
    EXPECT_EQ(m.UndoCount(), 1u);
    m.doc.Undo();
    EXPECT_TRUE(m.Stored() == before);
  }
  struct SRule {
    const char* what;
    std::vector<int> selected;
    int backgroundScene;  // -1: none
    bool enabled;
  };
  const std::vector<SRule> rules = {
      {"a run of three", {0, 1, 2}, -1, true},
      {"one scene", {1}, -1, false},
      {"a gap between them", {0, 2}, -1, false},
      {"a background scene among them", {0, 1}, 1, false},
  };
  for (const SRule& r : rules) {
    SCOPED_TRACE(r.what);
    SMovie m;
    std::vector<CSceneObj*> scenes = build(m, {{4, 0}, {4, 0}, {4, 0}});
    if (r.backgroundScene >= 0) scenes[size_t(r.backgroundScene)]->SetBackgroundScene(true);
    m.root->ClearSelectionQuiet();
    for (int i : r.selected) m.root->AddChildToSelection(scenes[size_t(i)], false);
    EXPECT_EQ(IsDocumentCommandEnabled(*m.root, kMergeScenes), r.enabled);
  }
}

// Select All with one selected group that is open in place selects the
// group's children; with a closed group, the timeline's.
TEST_F(DocumentCommandsTest, SelectAllStepsIntoAnOpenSelectedGroup) {
  for (const bool open : {true, false}) {
    SCOPED_TRACE(open ? "open" : "closed");
    SMovie m;
    CSymbolObj* group = m.Find(u"group");
    m.Select({u"group"});
    group->SetExpandedFlagRaw(open ? 1 : 0);
    RunDocumentCommand(m.doc, kSelectAll);
    EXPECT_EQ(group->HasSelection(), open);
    EXPECT_EQ(m.scene->IsChildObjectSelected(m.Find(u"red")), !open);
  }
}


// Preview Frame switches the stage to showing the current frame as it
// plays; while it is on, the Control menu moves the frame cursor. Neither
// is a change of the movie: no undo entry. The switch is kept with the
// movie; a new key or a motion path turns it on.
TEST_F(DocumentCommandsTest, FramePreviewMovesTheFrameCursorWithoutAnUndoEntry) {
  SMovie m;
  MoveThenGoTo(m, u"red", 0, 10, 3);
  EXPECT_EQ(m.root->GetFramePreviewMode(), 0);
  EXPECT_TRUE(IsDocumentCommandEnabled(*m.root, kPreviewFrameFirst));
  EXPECT_EQ(GetDocumentCommandCheck(*m.root, kPreviewFrameLast), 0);
  for (UINT id : {kRewind, kGoToEnd, kStepBack, kStepForward})
    EXPECT_FALSE(IsDocumentCommandEnabled(*m.root, id)) << "without the preview: " << id;

  RunDocumentCommand(m.doc, kPreviewFrameLast);
  EXPECT_TRUE(m.root->IsFramePreviewActive());
  EXPECT_EQ(GetDocumentCommandCheck(*m.root, kPreviewFrameFirst), 1);
  // Steps need only the preview; the ends also a stage that can play,
  // which a document without a window has not.
  EXPECT_TRUE(IsDocumentCommandEnabled(*m.root, kStepBack));
  EXPECT_TRUE(IsDocumentCommandEnabled(*m.root, kStepForward));
  EXPECT_FALSE(IsDocumentCommandEnabled(*m.root, kRewind));
  EXPECT_FALSE(IsDocumentCommandEnabled(*m.root, kGoToEnd));

  // The red square moves for ten frames: frames 0 to 9.
  struct SMove {
    CDocObj::PreviewMove move;
    int frame;
    bool moved;
  };
  const SMove moves[] = {
      {CDocObj::kPreviewStepForward, 4, true}, {CDocObj::kPreviewStepBack, 3, true},
      {CDocObj::kPreviewRewind, 0, true},      {CDocObj::kPreviewStepBack, 0, false},
      {CDocObj::kPreviewToEnd, 9, true},       {CDocObj::kPreviewToEnd, 9, false},
      {CDocObj::kPreviewStepForward, 10, true}, {CDocObj::kPreviewRewind, 0, true},
  };
  for (const SMove& mv : moves) {
    SCOPED_TRACE(testing::Message() << "move " << int(mv.move) << " to " << mv.frame);
    EXPECT_EQ(m.root->MovePreviewFrame(mv.move), mv.moved);
    EXPECT_EQ(m.scene->GetCurrentFrame(), mv.frame);
  }
  // The same through the commands.
  RunDocumentCommand(m.doc, kStepForward);
  RunDocumentCommand(m.doc, kStepForward);
  EXPECT_EQ(m.scene->GetCurrentFrame(), 2);
  RunDocumentCommand(m.doc, kStepBack);
  EXPECT_EQ(m.scene->GetCurrentFrame(), 1);
  EXPECT_EQ(m.UndoCount(), 0u);

  // Kept with the movie.
  {
    CDorvoDoc copy;
    copy.OnNewDocument();
    kovrin::test::LoadWith(m.Stored(), [&](CArchive& ar) { copy.GetDocObj()->Serialize(ar); }, &copy);
    EXPECT_EQ(copy.GetDocObj()->GetFramePreviewMode(), 1);
  }

  // Switched off again, and never on while the movie plays.
  RunDocumentCommand(m.doc, kPreviewFrameFirst);
  EXPECT_FALSE(m.root->IsFramePreviewActive());
  EXPECT_FALSE(IsDocumentCommandEnabled(*m.root, kStepForward));
  m.root->OnPreviewStarted();
  EXPECT_FALSE(IsDocumentCommandEnabled(*m.root, kPreviewFrameFirst));
  m.root->OnPreviewStopped();

  // A library symbol edited on its own has no frames to preview.
  m.root->SetFramePreviewMode(1);
  m.Select({u"star1"});
  ASSERT_TRUE(m.root->EditLinked());
  EXPECT_FALSE(m.root->IsFramePreviewActive());
  EXPECT_FALSE(IsDocumentCommandEnabled(*m.root, kPreviewFrameFirst));
  EXPECT_FALSE(IsDocumentCommandEnabled(*m.root, kStepForward));
  m.root->EndDirectEditing();
  EXPECT_TRUE(m.root->IsFramePreviewActive());
}

TEST_F(DocumentCommandsTest, ANewKeyOrMotionPathTurnsFramePreviewOn) {
  {
    SMovie m;
    m.Select({u"red"});
    MoveThenGoTo(m, u"red", 0, 10, 4);
    ASSERT_TRUE(RunDocumentCommand(m.doc, kInsertKeyframe));
    EXPECT_TRUE(m.root->IsFramePreviewActive());
  }
  {
    SMovie m;
    AddPath(m);
    m.Select({u"blue", u"path"});
    ASSERT_TRUE(RunDocumentCommand(m.doc, kAddMotionPath));
    EXPECT_TRUE(m.root->IsFramePreviewActive());
  }
}

// The stage zooms in while the rounded percentage stays below the limit's:
// 999.99 (a percentage of 99,999), or 10 while the movie plays.
TEST_F(DocumentCommandsTest, ZoomStopsAtItsLimitAndCloserWhilePlaying) {
  SMovie m;
  struct SZoom {
    double zoom;
    bool playing;
    bool in;
    bool out;
  };
  const SZoom cases[] = {
      {1.0, false, true, true},        {999.98, false, true, true},   {999.979, false, true, true},
      {999.99, false, false, true},    {1200.0, false, false, true},  {9.99, true, true, true},
      {9.996, true, false, true},      {10.0, true, false, true},     {12.0, true, false, true},
      {0.005, false, true, true},      {0.004, false, true, false},   {0.0, true, true, false},
  };
  for (const SZoom& c : cases) {
    SCOPED_TRACE(testing::Message() << c.zoom << (c.playing ? " playing" : ""));
    if (c.playing) m.root->OnPreviewStarted();
    else m.root->OnPreviewStopped();
    EXPECT_EQ(m.root->CanZoomIn(c.zoom), c.in);
    EXPECT_EQ(m.root->CanZoomOut(c.zoom), c.out);
  }
}

// Each paste command names its copies apart from what the timeline holds,
// puts them where the command says and stacks them in front of the
// selected object (Paste: in front of everything).
TEST_F(DocumentCommandsTest, PastedObjectsAreRenamedPlacedAndStackedByTheCommand) {
  struct SCase {
    const char* name;
    const char16_t* copied;
    UINT paste;
    const char16_t* selectedBefore;  // the object the copies go in front of
    bool here;                       // Paste Here at a point of the stage
    const char16_t* pastedName;
    const char16_t* inFrontOf;       // nullptr: the front of the timeline
    enum { kKept, kCentred, kReferenceAtPoint } place;
  };
  const SCase cases[] = {
      {"Paste", u"red", kPaste, u"blue", false, u"red_Copy", nullptr, SCase::kCentred},
      {"Paste a name with a blank", u"my red", kPaste, nullptr, false, u"my_red_Copy", nullptr, SCase::kCentred},
      {"Paste in Place", u"red", kPasteInPlace, u"blue", false, u"red_Copy", u"blue", SCase::kKept},
      {"Paste in Place, nothing selected", u"green", kPasteInPlace, nullptr, false, u"green_Copy", nullptr, SCase::kKept},
      {"Paste Centered", u"green", kPasteCentered, u"blue", false, u"green_Copy", u"blue", SCase::kCentred},
      {"Paste Here, one symbol", u"clip", kPaste, u"green", true, u"clip_Copy", u"green", SCase::kReferenceAtPoint},
  };
  const CDoublePoint point(2400, 1800);
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SMovie m;
    if (CString(c.copied) == CString(u"my red")) m.Find(u"red")->SetName(CString(u"my red"));
    // The clip's reference point lies off its bounds' centre.
    ClipOf(m)->SetStoredReferencePointKind(1);
    m.Select({c.copied});
    CDoubleRect original;
    m.Find(c.copied)->GetBoundsInParent(original, nullptr, true);
    RunDocumentCommand(m.doc, kCopy);
    m.Select(c.selectedBefore ? std::vector<const char16_t*>{c.selectedBefore} : std::vector<const char16_t*>{});
    m.doc.GetStateList()->Clear();
    if (c.here) m.root->RememberPastePoint(point);
    ASSERT_TRUE(RunDocumentCommand(m.doc, c.paste));
    EXPECT_EQ(m.UndoCount(), 1u);
    EXPECT_FALSE(m.root->TakePastePoint().has_value());

    CSymbolObj* pasted = m.Find(c.pastedName);
    ASSERT_NE(pasted, nullptr);
    EXPECT_NE(m.Find(c.copied), pasted);
    EXPECT_TRUE(m.scene->IsChildObjectSelected(pasted));
    const std::vector<CString> names = m.ChildNames();
    const auto at = std::find(names.begin(), names.end(), CString(c.pastedName));
    if (c.inFrontOf) {
      ASSERT_NE(at + 1, names.end());
      EXPECT_EQ(*(at + 1), CString(c.inFrontOf));
    } else {
      EXPECT_EQ(at, names.begin());
    }
    CDoubleRect b;
    pasted->GetBoundsInParent(b, nullptr, true);
    switch (c.place) {
      case SCase::kKept:
        EXPECT_NEAR(b.left, original.left, 1e-6);
        EXPECT_NEAR(b.top, original.top, 1e-6);
        break;
      case SCase::kCentred: {
        double width = 0, height = 0;
        m.root->GetStageSize(width, height);
        const CDoublePoint ref(width * 10, height * 10);
        EXPECT_NEAR(b.CenterPoint().x, ref.x, 1e-6);
        EXPECT_NEAR(b.CenterPoint().y, ref.y, 1e-6);
        break;
      }
      case SCase::kReferenceAtPoint: {
        const CDoublePoint want = m.scene->GetReferencePoint2(point);
        CMatrix3 mx;
        pasted->GetMatrix(mx);
        const CDoublePoint ref = mx.TransformPoint(pasted->GetCurrentReferencePointPos(-2));
        EXPECT_NEAR(ref.x, want.x, 1e-6);
        EXPECT_NEAR(ref.y, want.y, 1e-6);
        EXPECT_GT(std::abs(b.CenterPoint().x - want.x), 1.0);
        break;
      }
    }
  }

  // Pasting again counts on: x_Copy_2, then x_Copy_3.
  SMovie m;
  m.Select({u"red"});
  RunDocumentCommand(m.doc, kCopy);
  for (const char16_t* name : {u"red_Copy", u"red_Copy_2", u"red_Copy_3"}) {
    ASSERT_TRUE(RunDocumentCommand(m.doc, kPaste));
    EXPECT_NE(m.Find(name), nullptr) << CString(name).ToUtf8();
  }
}

// Plain text from another program becomes a text made like the text tool's,
// on the timeline's reference point. It has no place of its own to keep:
// Paste in Place is not offered for it.
TEST_F(DocumentCommandsTest, PastedPlainTextFollowsTheTextTemplate) {
  for (const UINT paste : {kPaste}) {
    SCOPED_TRACE(paste);
    SMovie m;
    auto* templ = DYNAMIC_DOWNCAST(CTextObj, m.root->GetTextTemplate());
    ASSERT_NE(templ, nullptr);
    templ->SetDynamicText();
    const std::string text = "pasted words";
    ASSERT_TRUE(Services().SetClipboard({{CString(kClipboardText), std::vector<BYTE>(text.begin(), text.end())}}));
    m.Select({u"blue"});
    m.doc.GetStateList()->Clear();
    EXPECT_FALSE(IsDocumentCommandEnabled(*m.root, kPasteInPlace));
    ASSERT_TRUE(RunDocumentCommand(m.doc, paste));
    EXPECT_EQ(m.UndoLabel(), CString(u"Paste text into ") + m.scene->GetNameOrTypeName());
    const std::vector<CString> names = m.ChildNames();
    const size_t index = paste == kPaste ? 0 : std::find(names.begin(), names.end(), CString(u"blue")) - names.begin() - 1;
    auto* pasted = ChildOf<CTextObj>(m.scene, int(index));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetDisplayText(), CString(u"pasted words"));
    EXPECT_TRUE(pasted->IsDynamicText());
    EXPECT_TRUE(m.scene->IsChildObjectSelected(pasted));
    double width = 0, height = 0;
    m.root->GetStageSize(width, height);
    const CDoublePoint ref(width * 10, height * 10);
    const CMatrix3 mx = pasted->GetPlacementMatrix();
    EXPECT_NEAR(mx.TransformPoint(CDoublePoint()).x, ref.x, 1e-6);
    EXPECT_NEAR(mx.TransformPoint(CDoublePoint()).y, ref.y, 1e-6);
  }
}

// A picture from another program lands where a pasted text would: under
// Paste Here's point, else on the middle of the stage (it has no place of
// its own: Paste in Place is not offered for it).
TEST_F(DocumentCommandsTest, PastedPictureLandsWhereAPastedTextWould) {
  struct SCase {
    const char* name;
    UINT paste;
    bool here;
  };
  const SCase cases[] = {{"Paste", kPaste, false}, {"Paste Here", kPaste, true}};
  CCanvas picture(8, 6, RGB(0, 128, 255));
  const std::vector<unsigned char> png = picture.EncodePng();
  const CDoublePoint point(2400, 1800);
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SMovie m;
    ASSERT_TRUE(Services().SetClipboard({{CString(kClipboardPng), std::vector<BYTE>(png.begin(), png.end())}}));
    m.Select({u"blue"});
    m.doc.GetStateList()->Clear();
    if (c.here) m.root->RememberPastePoint(point);
    EXPECT_FALSE(IsDocumentCommandEnabled(*m.root, kPasteInPlace));
    ASSERT_TRUE(RunDocumentCommand(m.doc, c.paste));
    EXPECT_EQ(m.UndoLabel(), CString(u"Paste bitmap image into ") + m.scene->GetNameOrTypeName());
    auto* pasted = ChildOf<CSymbolObj>(m.scene, 0);
    ASSERT_NE(pasted, nullptr);
    EXPECT_TRUE(m.scene->IsChildObjectSelected(pasted));
    double width = 0, height = 0;
    m.root->GetStageSize(width, height);
    const CDoublePoint want = c.here ? point : CDoublePoint(width * 10, height * 10);
    CDoubleRect b;
    pasted->GetBoundsInParent(b, nullptr, true);
    EXPECT_NEAR(b.CenterPoint().x, want.x, 1.0);
    EXPECT_NEAR(b.CenterPoint().y, want.y, 1.0);
    EXPECT_NEAR(b.Width(), 8 * 20, 1.0);
  }
}

// Saving as a component where no folder can be made says so, where it
// used to fail without a word.
TEST_F(DocumentCommandsTest, SaveAsComponentTellsWhenItsFolderCannotBeMade) {
  SMovie m;
  kovrin::test::TempDir dir;
  const std::string blocker = dir.File("plain.txt");
  kovrin::test::WriteFileText(blocker, "x");
  // A folder inside a plain file cannot be made.
  services->fileAnswers.push_back({CString::FromUtf8(blocker + "/inner/thing.qcp")});
  EXPECT_FALSE(doccmd::file::SaveAsComponent(*m.root, doccmd::kSaveAsComponent));
  ASSERT_EQ(services->messages.size(), 1u);
  EXPECT_GE(services->messages[0].text.Find(u"The folder could not be made"), 0) << services->messages[0].text.ToUtf8();
  EXPECT_FALSE(std::filesystem::exists(blocker + "/inner"));
}

}  // namespace

}  // namespace document_commands_test
