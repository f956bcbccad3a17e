// Name clashes of a paste: objects linked to a library symbol pasted into a
// movie whose library holds a different symbol of that name; library
// content pasted under a name the library holds; and the effects and
// scripts a paste may leave out.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "document/content_list.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/paste_conflicts.h"
#include "document/state_list.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/sprite_obj.h"
#include "platform/profile.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "support/artifacts.h"
#include "support/memory_archive.h"
#include "support/one_scene_movie.h"

namespace paste_conflicts_test {
namespace {

// A movie of one scene whose library holds symbols made of one square each
// (their sizes tell them apart), with an instance of each placed.
struct SMovie : test_support::SOneSceneMovie {
  SMovie() {
    root->ClearSelectionQuiet();
    root->SelectChild(scene);
  }

  CSymbolObj* AddSymbol(const char16_t* name, int size, const char16_t* instance) {
    auto* symbol = new CSymbolObj(root);
    symbol->SetName(CString(name));
    symbol->AddChildTail(
        CreateRectangleShapeObject(symbol, CDoubleRect(0, 0, size, size), CColor(0, 0, 255), CString(u"square")));
    root->AddSymbolToLibrary(symbol, 0);
    if (instance) Place(name, instance);
    return symbol;
  }

  CSymbolObj* Place(const char16_t* symbol, const char16_t* instance) {
    auto* clip = new CSpriteObj(scene, false);
    scene->AddChildTail(clip);
    CDorvoObj* linked = clip->SetLibraryLink(CString(symbol));
    linked->SetName(CString(instance));
    return DYNAMIC_DOWNCAST(CSymbolObj, linked);
  }

  CSymbolObj* Find(const char16_t* name) {
    const CDorvoObjList& children = scene->GetChildren();
    for (POSITION pos = children.GetHeadPosition(); pos;)
      if (CDorvoObj* o = children.GetNext(pos); o->GetName() == name) return DYNAMIC_DOWNCAST(CSymbolObj, o);
    return nullptr;
  }

  void Select(const std::vector<const char16_t*>& names) {
    scene->ClearSelection();
    for (const char16_t* n : names) scene->AddChildToSelection(Find(n), false);
  }

  std::vector<CString> LibraryNames() {
    std::vector<CString> out;
    const CDorvoObjList& items = root->GetContentList()->GetChildren();
    for (POSITION pos = items.GetHeadPosition(); pos;) out.push_back(items.GetNext(pos)->GetName());
    return out;
  }

  std::vector<BYTE> Stored() {
    for (CDorvoObj* o = root->GetNextInTree(); o; o = o->GetNextInTree())
      if (auto* s = DYNAMIC_DOWNCAST(CSymbolObj, o)) s->UpdateCachedPlacement(nullptr, true);
    // Stored forms of symbols mix in numbers of the program's generator.
    AppSrand(77);
    return kovrin::test::StoreWith([&](CArchive& ar) { root->Serialize(ar); }, &doc);
  }
};

// The width of what `object` shows (the square of its symbol), rounded:
// the symbols differ in size.
int ShownSize(CDorvoObj* object) {
  auto* symbol = DYNAMIC_DOWNCAST(CSymbolObj, object);
  if (!symbol) return -1;
  CDoubleRect b;
  symbol->GetBoundsInParent(b, nullptr, true);
  return int(b.right - b.left + 0.5);
}

constexpr int kSmall = 50, kMiddle = 70, kLarge = 90;

// The answers a scripted Paste Instance gives, and what it was asked.
struct SAnswers {
  int choice = IPasteInstanceDialog::kLinkToExisting;
  bool ok = true;
  bool toAll = false;
  CString name;    // the new name typed for kRenameLibraryContent (empty: as proposed)
  CString picked;  // for kLinkToOther
  std::vector<CString> asked;
  std::vector<CString> proposed;
};

class PasteConflictsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetPasteInstanceAsker(nullptr);
    SetPasteToLibraryAsker(nullptr);
    SetPasteOptionsAsker(nullptr);
  }
  // A movie clip "blueStar" placed in `from` from a small "Star" symbol,
  // copied.
  static std::vector<BYTE> CopySmallStar(SMovie& from) {
    from.AddSymbol(u"Star", kSmall, u"blueStar");
    from.Select({u"blueStar"});
    return from.root->CopySelectionToBytes();
  }
  void Script(SAnswers& a) {
    SetPasteInstanceAsker([&a](CPasteInstanceQuestion& q) {
      a.asked.push_back(q.requestedName);
      a.proposed.push_back(q.nameText);
      if (!a.ok) {
        q.Cancel();
        return false;
      }
      if (!a.name.IsEmpty()) q.nameText = a.name;
      q.linkTarget = a.picked;
      return q.Confirm(a.choice, a.toAll);
    });
  }
  ScopedServices<> services;
  ScopedAppProfile profile;
};

// A movie clip placed from the small "Star" of one movie, pasted into a
// movie whose "Star" is larger: the user is asked, and each answer keeps what
// it says.
TEST_F(PasteConflictsTest, ADifferentSymbolOfTheSameNameIsAskedAbout) {
  SMovie from;
  const std::vector<BYTE> bytes = CopySmallStar(from);
  ASSERT_FALSE(bytes.empty());

  struct Case {
    const char* what;
    int choice;
    bool ok;
    const char16_t* typed;
    const char16_t* picked;
    // After the paste: the pasted object's link ("" none), its size, the library.
    const char16_t* link;
    int size;
    std::vector<CString> library;
  };
  const Case cases[] = {
      {"link to the library's symbol", IPasteInstanceDialog::kLinkToExisting, true, u"", u"", u"Star", kMiddle,
       {u"Star", u"Other"}},
      {"keep both under the proposed name", IPasteInstanceDialog::kRenameLibraryContent, true, u"", u"", u"Star_0",
       kSmall, {u"Star", u"Other", u"Star_0"}},
      {"keep both under a typed name", IPasteInstanceDialog::kRenameLibraryContent, true, u"Comet", u"", u"Comet",
       kSmall, {u"Star", u"Other", u"Comet"}},
      {"link to another symbol", IPasteInstanceDialog::kLinkToOther, true, u"", u"Other", u"Other", kLarge,
       {u"Star", u"Other"}},
      {"a plain copy", IPasteInstanceDialog::kPasteCopyAndUnlink, true, u"", u"", u"", kSmall, {u"Star", u"Other"}},
      {"cancelled: a plain copy", IPasteInstanceDialog::kLinkToExisting, false, u"", u"", u"", kSmall,
       {u"Star", u"Other"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SMovie to;
    to.AddSymbol(u"Star", kMiddle, u"redStar");
    to.AddSymbol(u"Other", kLarge, nullptr);
    SAnswers answers{c.choice, c.ok, false, CString(c.typed), CString(c.picked)};
    Script(answers);
    to.doc.GetStateList()->Clear();
    CString error;
    ASSERT_TRUE(to.root->PasteFromBytes(bytes, CDocObj::kPasteInPlace, &error)) << error.ToUtf8();
    EXPECT_EQ(to.doc.GetStateList()->GetCount(), 1u);
    ASSERT_EQ(answers.asked, std::vector<CString>{CString(u"Star")});
    EXPECT_EQ(answers.proposed, std::vector<CString>{CString(u"Star_0")});
    CSymbolObj* pasted = to.Find(u"blueStar");
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetLibraryLinkName(), CString(c.link));
    EXPECT_EQ(ShownSize(pasted), c.size);
    EXPECT_EQ(to.LibraryNames(), c.library);
    // What stood in the movie keeps its look.
    EXPECT_EQ(ShownSize(to.Find(u"redStar")), kMiddle);
    EXPECT_EQ(to.Find(u"redStar")->GetLibraryLinkName(), CString(u"Star"));
  }
}

// Without anybody to ask (batch work) both symbols stay; the same symbol,
// or objects pasted back into their own movie, link without a question.
TEST_F(PasteConflictsTest, WhoIsAskedAndWhatHappensUnasked) {
  SMovie from;
  const std::vector<BYTE> bytes = CopySmallStar(from);
  ASSERT_FALSE(bytes.empty());
  CString error;
  {
    SMovie to;
    to.AddSymbol(u"Star", kMiddle, u"redStar");
    ASSERT_TRUE(to.root->PasteFromBytes(bytes, CDocObj::kPasteInPlace, &error));
    EXPECT_EQ(to.Find(u"blueStar")->GetLibraryLinkName(), CString(u"Star_0"));
    EXPECT_EQ(ShownSize(to.Find(u"blueStar")), kSmall);
    kovrin::test::WriteArtifact("PasteConflictsTest_BothKept.qmv", to.Stored());
  }
  SAnswers answers;
  Script(answers);
  {
    SMovie to;
    to.AddSymbol(u"Star", kSmall, u"sameStar");
    ASSERT_TRUE(to.root->PasteFromBytes(bytes, CDocObj::kPasteInPlace, &error));
    EXPECT_TRUE(answers.asked.empty()) << "an equal symbol serves the links";
    EXPECT_EQ(to.LibraryNames(), std::vector<CString>{CString(u"Star")});
  }
  // Back into its own movie after the library's symbol changed: the objects
  // link to it as copies in one movie do.
  CSymbolObj* star = DYNAMIC_DOWNCAST(CSymbolObj, from.root->FindLibrarySymbol(CString(u"Star")));
  star->AddChildTail(CreateRectangleShapeObject(star, CDoubleRect(60, 0, 90, 30), CColor(0, 255, 0), CString(u"extra")));
  ASSERT_TRUE(from.root->PasteFromBytes(bytes, CDocObj::kPastePlain, &error));
  EXPECT_TRUE(answers.asked.empty());
  EXPECT_EQ(from.root->FindLibraryInstances(CString(u"Star")).size(), 2u);
  EXPECT_EQ(from.LibraryNames(), std::vector<CString>{CString(u"Star")});
}

// Two clashing symbols in one paste: "Ok to All" answers the second too, and
// so does Cancel (plain copies, no second question).
TEST_F(PasteConflictsTest, OneAnswerServesTheRestOfThePaste) {
  SMovie from;
  from.AddSymbol(u"Star", kSmall, u"blueStar");
  from.AddSymbol(u"Moon", kSmall, u"blueMoon");
  from.Select({u"blueStar", u"blueMoon"});
  const std::vector<BYTE> bytes = from.root->CopySelectionToBytes();
  ASSERT_FALSE(bytes.empty());
  struct Case {
    const char* what;
    bool ok;
    const char16_t *starLink, *moonLink;
  };
  for (const Case& c : {Case{"ok to all, keep both", true, u"Star_0", u"Moon_0"},
                        Case{"cancel", false, u"", u""}}) {
    SCOPED_TRACE(c.what);
    SMovie to;
    to.AddSymbol(u"Star", kMiddle, u"redStar");
    to.AddSymbol(u"Moon", kMiddle, u"redMoon");
    SAnswers answers{IPasteInstanceDialog::kRenameLibraryContent, c.ok, true};
    Script(answers);
    CString error;
    ASSERT_TRUE(to.root->PasteFromBytes(bytes, CDocObj::kPasteInPlace, &error));
    EXPECT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(to.Find(u"blueStar")->GetLibraryLinkName(), CString(c.starLink));
    EXPECT_EQ(to.Find(u"blueMoon")->GetLibraryLinkName(), CString(c.moonLink));
    EXPECT_EQ(ShownSize(to.Find(u"blueStar")), kSmall);
    EXPECT_EQ(ShownSize(to.Find(u"blueMoon")), kSmall);
    EXPECT_EQ(ShownSize(to.Find(u"redMoon")), kMiddle);
  }
}

// Paste Instance's rules: the proposal skips taken "_n" names, a typed name
// the library holds becomes its free form and needs a second OK (not with
// "Ok to All"), and "_" or nothing is no name.
TEST_F(PasteConflictsTest, PasteInstanceProposesFreeNamesAndConfirmsThem) {
  SMovie m;
  m.AddSymbol(u"Star", kMiddle, nullptr);
  m.AddSymbol(u"Star_0", kMiddle, nullptr);
  m.AddSymbol(u"Moon", kMiddle, nullptr);
  BeginPasteConflicts(false);
  CPasteInstanceQuestion q(*m.root);
  EXPECT_FALSE(q.MakeUniqueName(CString(u"Comet"), RUNTIME_CLASS(CSymbolObj)));
  ASSERT_TRUE(q.MakeUniqueName(CString(u"Star"), RUNTIME_CLASS(CSymbolObj)));
  EXPECT_EQ(q.nameText, CString(u"Star_1"));
  EXPECT_EQ(q.Message(), CString(u"The content with the name 'Star' already exists in the library."));
  EXPECT_EQ(q.CopyText(), CString(u"Paste a copy of 'Star' and break link to library content"));
  EXPECT_EQ(q.LinkText(), CString(u"Paste a link to the 'Star' content in this movie's library"));
  EXPECT_EQ(q.RenameText(), CString(u"Rename library content 'Star' to:"));
  EXPECT_EQ(q.LinkTargets(), (std::vector<CString>{u"Star", u"Star_0", u"Moon"}));
  for (const char16_t* name : {u"", u"_"}) {
    q.nameText = CString(name);
    EXPECT_FALSE(q.OkEnabled()) << CString(name).ToUtf8();
  }
  q.nameText = CString(u"Moon");
  EXPECT_TRUE(q.OkEnabled());
  EXPECT_FALSE(q.Confirm(IPasteInstanceDialog::kRenameLibraryContent, false)) << "stays open on a taken name";
  EXPECT_EQ(q.nameText, CString(u"Moon_0"));
  EXPECT_TRUE(q.Confirm(IPasteInstanceDialog::kRenameLibraryContent, false)) << "the second OK takes it";
  q.nameText = CString(u"Moon");
  EXPECT_TRUE(q.Confirm(IPasteInstanceDialog::kRenameLibraryContent, true)) << "Ok to All closes at once";
  EXPECT_EQ(q.nameText, CString(u"Moon_0"));
  EXPECT_TRUE(GetPasteConflictState().applyToAll);
  // The enabling of the controls by choice.
  const struct {
    int choice;
    bool name, tree, toAll;
  } rules[] = {{0, false, false, true}, {1, false, false, true}, {2, true, false, true}, {3, false, true, false}};
  for (const auto& r : rules) {
    EXPECT_EQ(CPasteInstanceQuestion::NameEnabled(r.choice), r.name) << r.choice;
    EXPECT_EQ(CPasteInstanceQuestion::TreeEnabled(r.choice), r.tree) << r.choice;
    EXPECT_EQ(CPasteInstanceQuestion::OkToAllEnabled(r.choice), r.toAll) << r.choice;
  }
  q.Cancel();
  EXPECT_TRUE(GetPasteConflictState().cancelled);
  EXPECT_EQ(GetPasteConflictState().choice, IPasteInstanceDialog::kPasteCopyAndUnlink);
}

// Library content pasted under a name the library holds asks for another
// (Paste To Library); "Rename All" answers the rest; a cancel pastes nothing.
TEST_F(PasteConflictsTest, PasteToLibraryAsksForAFreeName) {
  SMovie from;
  from.AddSymbol(u"Star", kSmall, nullptr);
  from.AddSymbol(u"Moon", kSmall, nullptr);
  from.root->SelectLibraryItems({from.root->FindLibrarySymbol(CString(u"Star")),
                                 from.root->FindLibrarySymbol(CString(u"Moon"))});
  const std::vector<BYTE> bytes = from.root->CopyLibraryItemsToBytes(from.root->GetSelectedLibraryItems());
  ASSERT_FALSE(bytes.empty());

  struct Case {
    const char* what;
    int answer;  // 0 cancel, 1 OK with the proposal, 2 Rename All, 3 OK with "Comet"
    size_t asked;
    std::vector<CString> library;
  };
  const Case cases[] = {
      {"ok each", 1, 2, {u"Star", u"Moon", u"Star_0", u"Moon_0"}},
      {"rename all", 2, 1, {u"Star", u"Moon", u"Star_0", u"Moon_0"}},
      {"typed", 3, 2, {u"Star", u"Moon", u"Comet", u"Comet_0"}},
      {"cancel", 0, 1, {u"Star", u"Moon"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SMovie to;
    to.AddSymbol(u"Star", kMiddle, nullptr);
    to.AddSymbol(u"Moon", kMiddle, nullptr);
    CPasteToLibraryQuestion::RenameAll() = false;
    std::vector<CString> messages;
    SetPasteToLibraryAsker([&](CPasteToLibraryQuestion& q) {
      messages.push_back(q.message);
      if (c.answer == 0) return false;
      if (c.answer == 3) {
        // A typed name taken by this very paste is proposed anew, and the
        // second OK takes the proposal.
        q.nameText = CString(u"Comet");
        if (!q.Confirm(false)) return q.Confirm(false);
        return true;
      }
      return q.Confirm(c.answer == 2);
    });
    to.doc.GetStateList()->Clear();
    const std::vector<BYTE> before = to.Stored();
    CString error;
    EXPECT_EQ(to.root->PasteLibraryItemsFromBytes(bytes, &error), c.answer != 0);
    EXPECT_TRUE(error.IsEmpty()) << error.ToUtf8();
    EXPECT_EQ(messages.size(), c.asked);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0], CString(u"The object 'Star' already exists in the Library."));
    EXPECT_EQ(to.LibraryNames(), c.library);
    if (c.answer == 0) {
      EXPECT_EQ(to.doc.GetStateList()->GetCount(), 0u);
      EXPECT_TRUE(to.Stored() == before);
    } else {
      EXPECT_EQ(ShownSize(to.root->FindLibrarySymbol(c.library[2])), kSmall);
      EXPECT_EQ(ShownSize(to.root->FindLibrarySymbol(CString(u"Star"))), kMiddle);
    }
  }
  CPasteToLibraryQuestion::RenameAll() = false;
}

// Objects with effects or a script: Paste Options decides what comes along;
// its boxes are kept in the profile, and "Don't show this dialog again"
// keeps the answer without asking.
TEST_F(PasteConflictsTest, PasteOptionsLeaveOutEffectsOrScripts) {
  SMovie from;
  auto* group = new CSymbolObj(from.scene);
  from.scene->AddChildTail(group);
  group->SetName(CString(u"blueStar"));
  group->AddChildTail(CreateRectangleShapeObject(group, CDoubleRect(0, 0, 10, 10), CColor(0, 0, 255), CString(u"s")));
  group->SetScriptText(CString(u"// a script\n"), false);
  ASSERT_EQ(group->GetRawScriptText(), CString(u"// a script\n"));
  from.Select({u"blueStar"});
  const std::vector<BYTE> bytes = from.root->CopySelectionToBytes();
  ASSERT_FALSE(bytes.empty());

  int shown = 0;
  PasteOptionsValues seen;
  SetPasteOptionsAsker([&](PasteOptionsValues& v) {
    ++shown;
    seen = v;
    v.script = 0;
    v.effects = 0;
    v.dontShowAgain = shown == 2;
    return IDOK;
  });
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    SMovie to;
    CString error;
    ASSERT_TRUE(to.root->PasteFromBytes(bytes, CDocObj::kPasteInPlace, &error));
    EXPECT_EQ(to.Find(u"blueStar")->GetRawScriptText(), CString()) << "left out";
    EXPECT_EQ(shown, std::min(round, 2)) << "not shown again after the box was ticked";
  }
  EXPECT_TRUE(seen.hasScript);
  EXPECT_FALSE(seen.hasEffects);
  EXPECT_EQ(GetProfileInt(CString(u"PasteOptionsDialog"), CString(u"script"), 1), 0);
  EXPECT_EQ(GetProfileInt(CString(u"PasteOptionsDialog"), CString(u"effects"), 1), 0)
      << "the disabled box's value is written back as it stands";

  // Cancel pastes both.
  WarningSuppression::StoreAnswer(PasteOptionsValues::kStoredAnswerId, 0);
  SetPasteOptionsAsker([](PasteOptionsValues& v) {
    v.script = 0;
    return IDCANCEL;
  });
  SMovie to;
  CString error;
  ASSERT_TRUE(to.root->PasteFromBytes(bytes, CDocObj::kPasteInPlace, &error));
  EXPECT_EQ(to.Find(u"blueStar")->GetRawScriptText(), CString(u"// a script\n"));
}

}  // namespace
}  // namespace paste_conflicts_test

namespace paste_newer_build {

// Copied objects whose record says a newer build wrote them are refused, and
// each paste says so once: a second paste of the same data is not refused
// without a word.
TEST(PasteFromNewerBuild, EachPasteSaysOnceThatTheDataIsNewer) {
  test_support::SOneSceneMovie movie;
  movie.scene->AddChildTail(CreateRectangleShapeObject(movie.scene, CDoubleRect(0, 0, 20, 20), CColor(0, 0, 255),
                                                       CString(u"square")));
  movie.Select({u"square"});
  std::vector<BYTE> bytes = movie.root->CopySelectionToBytes();
  ASSERT_FALSE(bytes.empty());
  // Every movie object's own record opens with its version byte, right
  // before its name; the one of the square says it is newer than ours.
  const std::vector<BYTE> name = {0xFF, 0xFE, 0xFF, 6, 's', 0, 'q', 0, 'u', 0, 'a', 0, 'r', 0, 'e', 0};
  auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
  ASSERT_NE(at, bytes.end());
  ASSERT_EQ(*(at - 1), 28) << "the record no longer starts as expected";
  *(at - 1) = 29;
  ScopedServices<> services;
  for (int paste = 1; paste <= 2; ++paste) {
    SCOPED_TRACE(paste);
    CString error;
    EXPECT_FALSE(movie.root->PasteFromBytes(bytes, CDocObj::kPastePlain, &error)) << error.ToUtf8();
    ASSERT_EQ(services->messages.size(), size_t(paste));
    EXPECT_EQ(services->messages.back().text, LoadString(6198));
  }
  int squares = 0;
  for (CDorvoObj* o = movie.root->GetNextInTree(); o; o = o->GetNextInTree()) squares += o->GetName() == u"square";
  EXPECT_EQ(squares, 1) << "nothing is pasted";
}

}  // namespace paste_newer_build
