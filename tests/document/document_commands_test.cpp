// The movie document's commands: each command of the table runs on a movie
// built here (a scene with shapes, a group, a clip, a button, a text and a
// library symbol placed twice) with the selection it needs; the movie is
// checked after it, after Undo (the stored form as before) and after Redo
// (as after), and each command that changes the movie leaves exactly one
// undo entry. Then the selection rules, the clipboard, find and replace and
// scene splitting.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/content_list.h"
#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/button_obj.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/sprite_obj.h"
#include "platform/random.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "support/memory_archive.h"
#include "text/text_obj.h"

namespace {

using namespace doccmd;

// A movie clip as the program places one: its origin is its reference
// and transformation point.
void AsPlacedClip(CSymbolObj& clip) {
  clip.SetStoredReferencePointKind(0);
  clip.SetTransformationPointKind(0);
}

// The test movie and its named parts.
struct SMovie {
  CDorvoDoc doc;
  CDocObj* root = nullptr;
  CSceneObj* scene = nullptr;

  SMovie() {
    doc.OnNewDocument();
    root = doc.GetDocObj();
    while (root->HasChildren()) root->DeleteChildAt(root->GetSceneList().GetHeadPosition());
    scene = new CSceneObj(root);
    root->AddChildTail(scene);
    scene->SetName(CString(u"Main"));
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

  CSymbolObj* Find(const char16_t* name) {
    for (CDorvoObj* o = root->GetNextInTree(); o; o = o->GetNextInTree())
      if (o->GetName() == name) return DYNAMIC_DOWNCAST(CSymbolObj, o);
    return nullptr;
  }

  void Select(const std::vector<const char16_t*>& names) {
    scene->ClearSelection();
    for (const char16_t* n : names) scene->AddChildToSelection(Find(n), false);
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
};

class DocumentCommandsTest : public ::testing::Test {
 protected:
  ScopedServices<> services;
};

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
      {kSameWidth, {u"red", u"blue"}, [](SMovie& m) {
         EXPECT_NEAR(m.Bounds(u"red").Width(), m.Bounds(u"blue").Width(), 1e-6);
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
         auto* copy = ChildOf<CSymbolObj>(m.scene, 0);
         ASSERT_NE(copy, nullptr);
         EXPECT_EQ(copy->GetName(), CString(u"blue"));
         CDoubleRect b;
         copy->GetBoundsInParent(b, nullptr, true);
         EXPECT_NEAR(b.left, 1000, 1e-6);
       },
       1, [](SMovie& m) { m.root->CopySelectionToClipboard(); }},
      {kSelectAll, {}, [](SMovie& m) { EXPECT_EQ(int(m.scene->GetSelection().GetCount()), m.scene->GetChildCount()); }, 0},
      {kAddToLibrary, {u"green"}, [](SMovie& m) {
         EXPECT_NE(m.root->FindLibrarySymbol(CString(u"green")), nullptr);
         EXPECT_EQ(m.root->FindLibraryInstances(CString(u"green")).size(), 1u);
       }},
      {kBreakLink, {u"star1"}, [](SMovie& m) {
         EXPECT_EQ(m.root->FindLibraryInstances(CString(u"Star")).size(), 1u);
       }},
      {kDeleteScript, {u"clip"}, [](SMovie& m) { EXPECT_TRUE(m.Find(u"clip")->GetRawScriptText().IsEmpty()); }},
      {kEffectFirst + (kCommandMoveEffect - kEffectFirst), {u"red"}, [](SMovie& m) {
         EXPECT_TRUE(m.Find(u"red")->HasEffectsList());
       }},
  };
  for (const SCommandCase& c : cases) {
    const SDocCommand* row = FindDocumentCommand(c.id);
    ASSERT_NE(row, nullptr) << c.id;
    SCOPED_TRACE(row->name);
    SMovie m;
    if (c.prepare) c.prepare(m);
    m.Select(c.selection);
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
    const std::vector<BYTE> undone = m.Stored();
    EXPECT_TRUE(undone == before) << FirstDifference(undone, before);
    m.doc.Redo();
    const std::vector<BYTE> redone = m.Stored();
    EXPECT_TRUE(redone == after) << FirstDifference(redone, after);
  }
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
      {{}, kDelete, false},  // the only scene stays
      {{u"red"}, kDelete, true},
      {{u"red"}, kBringToFront, false},  // already in front
      {{u"red"}, kSendToBack, true},
      {{u"star2"}, kSendToBack, false},
      {{u"red"}, kAlignLeft, false},  // aligning to the selection needs two
      {{u"red", u"blue"}, kAlignLeft, true},
      {{u"red", u"blue"}, kDistributeLeft, false},
      {{u"red", u"blue", u"green"}, kDistributeLeft, true},
      {{u"red"}, kSameSize, false},
      {{u"star1"}, kBreakLink, true},
      {{u"red"}, kBreakLink, false},
      {{u"clip"}, kDeleteScript, true},
      {{u"red"}, kDeleteScript, false},
      {{u"red"}, kDeleteEffects, false},
      {{u"star1"}, kAddToLibrary, false},  // linked already
      {{u"red"}, kAddToLibrary, true},
      {{}, kMergeScenes, false},
      {{}, kInsertScene, true},
      {{}, kInsertFrame, true},
      {{}, kPaste, false},  // nothing on the clipboard
      {{u"red"}, kHide, true},
      {{u"red"}, kShow, false},  // nothing hidden
      {{}, kHideAllExcept, false},
      {{u"text"}, kBreakIntoLetters, true},
      {{}, kInsertKeyframe, false},
  };
  SMovie m;
  for (const SRuleCase& c : cases) {
    SCOPED_TRACE(FindDocumentCommand(c.id) ? FindDocumentCommand(c.id)->name : "unknown id");
    m.Select(c.selection);
    EXPECT_EQ(IsDocumentCommandEnabled(*m.root, c.id), c.enabled) << c.selection.size() << " selected";
  }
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
  ASSERT_TRUE(root->PasteFromBytes(bytes, CDocObj::kPasteOffset, &error));
  EXPECT_EQ(root->GetContentList()->GetChildCount(), 1);
  EXPECT_EQ(root->FindLibraryInstances(CString(u"Star")).size(), 2u);
  // The plain paste moves the copies off the originals.
  CDoubleRect first, second;
  DYNAMIC_DOWNCAST(CSymbolObj, timeline->GetChildAt(timeline->FindChildPositionByIndex(3)))->GetBoundsInParent(first, nullptr, true);
  DYNAMIC_DOWNCAST(CSymbolObj, timeline->GetChildAt(timeline->FindChildPositionByIndex(1)))->GetBoundsInParent(second, nullptr, true);
  EXPECT_NEAR(first.left + 200, second.left, 1e-6);
  kovrin::test::WriteArtifact("DocumentCommandsTest_Pasted.qmv", kovrin::test::StoreWith([&](CArchive& ar) { root->Serialize(ar); }, &to));
  (void)textOnly;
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
    EXPECT_FALSE(m.root->PasteFromBytes(bytes, CDocObj::kPasteOffset, &error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_EQ(m.UndoCount(), 0u);
    EXPECT_EQ(m.Stored(), before);
  }
  // Through the clipboard the refusal is shown.
  auto& scripted = static_cast<ScriptedServices&>(Services());
  scripted.clipboard[CString(u"Dorvo.Object")] = std::vector<BYTE>(good.begin(), good.begin() + 30);
  EXPECT_FALSE(m.root->PasteFromClipboard(CDocObj::kPasteOffset));
  ASSERT_EQ(scripted.messages.size(), 1u);
  EXPECT_EQ(m.Stored(), before);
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
  // Each scene keeps the frames its part played and ends with the frame
  // where its objects leave, as the whole scene did.
  EXPECT_EQ(ChildOf<CSceneObj>(m.root, 0)->GetFrameCountForExport(), 11);
  EXPECT_EQ(ChildOf<CSceneObj>(m.root, 1)->GetFrameCountForExport(), 16);
  m.doc.Undo();
  EXPECT_EQ(m.root->GetChildCount(), 1);
  EXPECT_EQ(ChildOf<CSceneObj>(m.root, 0)->GetFrameCountForExport(), 26);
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
}

}  // namespace
