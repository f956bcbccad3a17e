// A movie built by code with every node kind, saved and loaded into a fresh
// tree: the same tree comes back.
#include <gtest/gtest.h>

#include <algorithm>

#include "media/audio_obj.h"
#include "model/button_obj.h"
#include "model/char_obj.h"
#include "model/content_obj.h"
#include "symbol_nodes.h"
#include "support/artifacts.h"

namespace kovrin::test {

// Loading finds the leaves by their stored class name.
KOVRIN_REGISTER_CLASS(TBox);

namespace {

class MovieTreeTest : public ModelTest {};

CMatrix3 Placement(double x, double y, double scale = 1, double rotation = 0) {
  CMatrix3 m;
  m.SetAffine(x, y, scale, scale, rotation, rotation + 90);
  return m;
}

template <class T>
T* Add(CDorvoObj* parent, const char16_t* name, const CMatrix3& m = CMatrix3()) {
  auto* o = new T(parent);
  parent->AddChildTail(o);
  o->SetName(CString(name));
  o->SetPlacementMatrix(m);
  return o;
}

// Two scenes, movie clips three deep, groups, a button with its four
// states, library masters with linked instances, letters and a sound.
void BuildMovie(TDocRoot* root) {
  auto* intro = Add<CSceneObj>(root, u"Intro");
  auto* main = Add<CSceneObj>(root, u"Main");
  auto* library = Add<CSceneObj>(root, u"Masters");
  intro->SetClickLinkUrl(CString(u"http://example.com/next"));
  intro->SetScriptText(CString(u"onFrame (1) {\n  stop();\n}\n"), false);
  main->SetStopAtEnd(true);

  auto* outer = Add<CSpriteObj>(main, u"outer", Placement(100, 200));
  auto* middle = Add<CSpriteObj>(outer, u"middle", Placement(10, 20, 2));
  auto* inner = Add<CSpriteObj>(middle, u"inner", Placement(-5, 5, 0.5, 30));
  AddBox(inner, {0, 0, 400, 300}, 20, 40);
  inner->SetMasked(true);
  inner->SetScriptText(CString(u"onSelfEvent (load) {\n  play();\n}\n"), false);

  auto* group = Add<CSymbolObj>(main, u"group", Placement(1000, 1000));
  AddBox(group, {0, 0, 100, 100});
  AddBox(group, {0, 0, 100, 100}, 300, 0);
  group->SetReferencePointKind(9, false);
  group->SetHidden(true);
  group->SetConcealScriptPassword(CString(u"secret"));
  group->SetConcealScript(true);
  group->SetExposeAsChild(true);

  auto* button = Add<CButtonObj>(main, u"go", Placement(50, 60));
  button->CreateDefaultStates();
  button->SetAutoOverState(false);
  button->SetAutoDownState(false);
  button->SetAutoHitState(false);
  for (int kind = CSymbolObj::kUpState; kind <= CSymbolObj::kHitState; ++kind) {
    AddBox(button->FindStateChild(kind), {0, 0, 200, 80 + 10.0 * kind});
  }
  button->SetTrackAsMenu(true);

  auto* master = Add<CSpriteObj>(library, u"Star");
  AddBox(master, {0, 0, 500, 500});
  master->SetAssetEnabled(true);
  master->SetAssetName(CString(u"StarLinkage"));
  for (int i = 0; i < 2; ++i) {
    auto* instance = Add<CSpriteObj>(i == 0 ? static_cast<CDorvoObj*>(intro) : main, i == 0 ? u"star1" : u"star2",
                                     Placement(700.0 * i, 33));
    instance->SetLibraryLink(CString(u"Star"));
  }

  auto* word = Add<CSymbolObj>(intro, u"word");
  for (const char16_t* letter : {u"H", u"i"}) {
    auto* c = new CCharObj(CString(letter), 0, nullptr, word);
    word->AddChildTail(c);
  }
  Add<CAudioObj>(intro, u"music");

  // Clips keep their origin on reference kind 0: opening one or loading it
  // puts it there, so a saved movie holds its clips that way.
  for (CDorvoObj* o = root; o; o = o->GetNextInTree()) {
    auto* clip = DYNAMIC_DOWNCAST(CSpriteObj, o);
    if (clip && !clip->IsLibraryInstance()) {
      clip->SetReferencePointKind(0, true);
      clip->SetTransformationPointKind(0);
    }
  }
}

struct Facts {
  std::vector<std::string> lines;
};

// Everything the comparison looks at, object by object in tree order.
Facts Describe(CDorvoObj* root) {
  Facts f;
  for (CDorvoObj* o = root; o; o = o->GetNextInTree()) {
    std::string line = std::string(o->GetRuntimeClass()->m_lpszClassName) + " " + o->GetFullPath().ToUtf8();
    if (auto* s = DYNAMIC_DOWNCAST(CSymbolObj, o)) {
      const CMatrix3 m = s->GetPlacementMatrix();
      char buf[256];
      std::snprintf(buf, sizeof buf, " m=%.4f,%.4f,%.4f,%.4f,%.2f,%.2f ref=%d(%.1f,%.1f) tp=%d hidden=%d locked=%d",
                    m[0], m[1], m[3], m[4], m[6], m[7], s->GetStoredReferencePointKind(),
                    s->GetReferencePointOffset().x, s->GetReferencePointOffset().y,
                    s->GetStoredTransformationPointKind(), s->IsHiddenOwn(), s->IsLockedOwn());
      line += buf;
      CDoubleRect stage;
      s->GetBoundsOnStage(stage, nullptr, 0, false);
      std::snprintf(buf, sizeof buf, " stage=%.1f,%.1f,%.1f,%.1f", stage.left, stage.top, stage.right, stage.bottom);
      line += buf;
      line += " script=" + s->GetScriptText().ToUtf8();
      line += " link=" + s->GetLibraryLinkName().ToUtf8();
      if (CDorvoObj* master = s->GetLibraryMaster()) line += "->" + master->GetFullPath().ToUtf8();
      line += " conceal=" + std::to_string(s->IsConcealScriptOwn()) + " expose=" + std::to_string(s->IsExposeAsChildOwn());
      line += " asset=" + s->GetAssetName().ToUtf8();
    }
    if (auto* b = DYNAMIC_DOWNCAST(CButtonObj, o)) {
      line += " states=" + std::to_string(b->IsAutoOverState()) + std::to_string(b->IsAutoDownState()) +
              std::to_string(b->IsAutoHitState()) + " menu=" + std::to_string(b->IsTrackAsMenu());
    }
    if (auto* c = DYNAMIC_DOWNCAST(CSpriteObj, o)) line += " masked=" + std::to_string(c->IsMasked());
    f.lines.push_back(line);
  }
  return f;
}

TEST_F(MovieTreeTest, AMovieOfEveryKindComesBackFromItsStream) {
  Owned<TDocRoot> root;
  TDocument doc(root.get());
  BuildMovie(root.get());
  std::vector<BYTE> bytes = StoreObject(root.get(), &doc);
  WriteArtifact(".qmv", bytes);

  Owned<TDocRoot> copy;
  TDocument copyDoc(copy.get());
  LoadObject(copy.get(), bytes, &copyDoc);
  const Facts a = Describe(root.get());
  const Facts b = Describe(copy.get());
  // Letters are made again from their text: the stream keeps their place,
  // not their letter.
  ASSERT_EQ(a.lines.size(), b.lines.size());
  for (size_t i = 0; i < a.lines.size(); ++i) {
    if (a.lines[i].rfind("CCharObj", 0) == 0) {
      EXPECT_EQ(b.lines[i].rfind("CCharObj", 0), 0u) << b.lines[i];
      continue;
    }
    EXPECT_EQ(a.lines[i], b.lines[i]);
  }
  // The library instances find their master in the loaded tree.
  CDorvoObj* star1 = copy->FindDescendantByName(CString(u"star1"), true, nullptr, true);
  ASSERT_NE(star1, nullptr);
  ASSERT_NE(star1->GetLibraryMaster(), nullptr);
  EXPECT_EQ(star1->GetLibraryMaster()->GetName(), CString(u"Star"));
  // The password protects the flag after loading too.
  auto* group = DYNAMIC_DOWNCAST(CSymbolObj, copy->FindDescendantByName(CString(u"group"), true, nullptr, true));
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->HasPassword(CSymbolObj::kConcealScriptPassword));
  EXPECT_TRUE(group->IsConcealScriptOwn());
}

// Object identities in tree order. Letters are left out: they are made
// again from their text, so they come back as new objects.
std::vector<ULONGLONG> Identities(CDorvoObj* root) {
  std::vector<ULONGLONG> ids;
  for (CDorvoObj* o = root; o; o = o->GetNextInTree()) {
    if (!DYNAMIC_DOWNCAST(CCharObj, o)) ids.push_back(o->GetObjectId().GetSerial());
  }
  return ids;
}

TEST_F(MovieTreeTest, UndoSnapshotsKeepIdentities) {
  Owned<TDocRoot> root;
  TDocument doc(root.get());
  BuildMovie(root.get());
  root->snapshot = true;
  std::vector<BYTE> bytes = StoreObject(root.get(), &doc);
  const std::vector<ULONGLONG> serials = Identities(root.get());
  // Restoring the snapshot into the same root gives every object its
  // identity back.
  LoadObject(root.get(), bytes, &doc);
  root->snapshot = false;
  const std::vector<ULONGLONG> after = Identities(root.get());
  EXPECT_EQ(serials, after);
}

// Loading damaged copies of the movie either succeeds or ends in an archive
// error; partly built objects are freed either way.
bool LoadsCleanly(const std::vector<BYTE>& bytes) {
  auto* copy = new TDocRoot();
  TDocument doc(copy);
  bool loaded = true;
  try {
    LoadObject(copy, bytes, &doc);
  } catch (const CException&) {
    loaded = false;
  }
  CLoadFailObjs::DeletePartlyLoaded(0);
  delete copy;
  CDorvoObj::DeletePendingObjects();
  return loaded;
}

TEST_F(MovieTreeTest, DamagedMoviesFailCleanly) {
  Owned<TDocRoot> root;
  TDocument doc(root.get());
  BuildMovie(root.get());
  const std::vector<BYTE> good = StoreObject(root.get(), &doc);
  const size_t step = std::max<size_t>(1, good.size() / 400);
  for (size_t n = 0; n < good.size(); n += step) {
    std::vector<BYTE> cut(good.begin(), good.begin() + std::ptrdiff_t(n));
    EXPECT_FALSE(LoadsCleanly(cut)) << "cut at " << n;
  }
  // Bytes overwritten with values that make counts and lengths huge or
  // negative, and class tags point elsewhere.
  for (size_t n = 0; n < good.size(); n += step) {
    for (BYTE value : {BYTE(0xFF), BYTE(0x7F), BYTE(0x00)}) {
      std::vector<BYTE> bad = good;
      bad[n] = value;
      LoadsCleanly(bad);
    }
  }
}

}  // namespace
}  // namespace kovrin::test
