// Operations of the object base as the symbol kinds use them: access flags,
// exposure through concealing parents, library links renamed and moved
// between masters, buttons inside symbols, event categories, attached data
// and the symbol editor closed with its library symbol.
#include <gtest/gtest.h>

#include "model/button_obj.h"
#include "model/sprite_obj.h"
#include "model/symbol_obj.h"
#include "symbol_nodes.h"

namespace kovrin::test {
namespace {

class BaseOpsTest : public ModelTest {};


TEST_F(BaseOpsTest, ClearAccessFlagsLeavesNoFlagAndNoAsset) {
  Owned<CSymbolObj> s;
  for (auto set : {&CDorvoObj::SetHidden, &CDorvoObj::SetLocked, &CDorvoObj::SetOutline,
                   &CDorvoObj::SetConcealScript, &CDorvoObj::SetConcealChildren, &CDorvoObj::SetReadonlyScript,
                   &CDorvoObj::SetReadonlyChildren, &CDorvoObj::SetReadonlyProperties,
                   &CDorvoObj::SetReadonlyParameters, &CDorvoObj::SetExposeAsChild, &CDorvoObj::SetExcluded}) {
    (s.get()->*set)(true);
  }
  s->SetAssetEnabled(true);
  s->SetAssetName(CString(u"Linkage"));
  s->SetDefineFrame(7);
  s->SetAssetClassName(CString(u"Knob"));
  s->SetImportEnabled(true);
  s->SetAssetSwfFile(CString(u"shared.swf"));
  s->SetAssetImportName(CString(u"theKnob"));
  s->ClearAccessFlags();
  const bool flags[] = {s->IsHiddenOwn(),           s->IsLockedOwn(),           s->IsOutlineOwn(),
                        s->IsConcealScriptOwn(),    s->IsConcealChildrenOwn(),  s->IsReadonlyScriptOwn(),
                        s->IsReadonlyChildrenOwn(), s->IsReadonlyPropertiesOwn(), s->IsReadonlyParametersOwn(),
                        s->IsExposeAsChildOwn(),    s->IsExcludedOwn(),         s->IsAssetEnabled(),
                        s->IsImportEnabled()};
  for (size_t i = 0; i < std::size(flags); ++i) EXPECT_FALSE(flags[i]) << "flag " << i;
  EXPECT_EQ(s->GetAssetName(), CString());
  EXPECT_EQ(s->GetDefineFrame(), 1);
  EXPECT_EQ(s->GetAssetClassName(), CString());
  EXPECT_EQ(s->GetAssetSwfFile(), CString());
  EXPECT_EQ(s->GetAssetImportName(), CString());
}

// component (conceals) > inner > exposed (exposed as child) > leaf
TEST_F(BaseOpsTest, ExposureThroughConcealingParents) {
  Owned<TSymbolDoc> root;
  auto* scene = AddNamed<CSceneObj>(root.get(), u"Scene 1");
  auto* component = AddNamed<CSymbolObj>(scene, u"component");
  auto* inner = AddNamed<CSymbolObj>(component, u"inner");
  auto* exposed = AddNamed<CSymbolObj>(inner, u"exposed");
  auto* leaf = AddNamed<CSymbolObj>(exposed, u"leaf");
  component->SetConcealChildren(true);

  EXPECT_FALSE(component->HasVisibleExposedChild());
  EXPECT_EQ(leaf->FindExposingAncestor(), component);
  EXPECT_EQ(scene->FindExposingAncestor(), nullptr);
  EXPECT_FALSE(component->CanExpand());

  exposed->SetExposeAsChild(true);
  EXPECT_TRUE(component->HasVisibleExposedChild());
  EXPECT_TRUE(component->CanExpand());
  // An exposed object's walk goes on above the concealing ancestor.
  EXPECT_EQ(exposed->FindExposingAncestor(), nullptr);
  EXPECT_EQ(leaf->FindExposingAncestor(), nullptr);
  // A concealing object between hides what lies below it: the exposed
  // object only reaches the inner one, which the component conceals.
  inner->SetConcealChildren(true);
  EXPECT_FALSE(component->HasVisibleExposedChild());
  EXPECT_EQ(leaf->FindExposingAncestor(), component);
  EXPECT_EQ(inner->FindExposingAncestor(), inner);
}

TEST_F(BaseOpsTest, RenamedLibraryLinksAndMovedInstances) {
  Owned<TSymbolDoc> root;
  auto* scene = AddNamed<CSceneObj>(root.get(), u"Scene 1");
  auto* masters = AddNamed<CSceneObj>(root.get(), u"Masters");
  auto* star = AddNamed<CSpriteObj>(masters, u"Star");
  auto* moon = AddNamed<CSpriteObj>(masters, u"Moon");
  auto* group = AddNamed<CSymbolObj>(scene, u"group");
  auto* a = AddNamed<CSpriteObj>(group, u"a");
  auto* b = AddNamed<CSpriteObj>(scene, u"b");
  a->SetLibraryLink(CString(u"Star"));
  b->SetLibraryLink(CString(u"Star"));
  ASSERT_EQ(a->GetLibraryMaster(), star);
  ASSERT_EQ(star->GetLinkedInstances().GetCount(), 2);

  // The master is renamed behind the instances' back, then the links
  // follow through the tree.
  star->AssignName(CString(u"Sun"));
  EXPECT_EQ(scene->RenameLibraryLinks(CString(u"Star"), CString(u"Sun")), scene);
  EXPECT_EQ(a->GetLibraryLinkName(), CString(u"Sun"));
  EXPECT_EQ(b->GetLibraryLinkName(), CString(u"Sun"));
  EXPECT_EQ(a->GetLibraryMaster(), star);

  // Moving an instance between masters: out of the old list once, into the
  // new list once, either master may be missing.
  a->AttachToMaster(star, moon);
  a->AttachToMaster(nullptr, moon);
  EXPECT_EQ(star->GetLinkedInstances().GetCount(), 1);
  EXPECT_EQ(moon->GetLinkedInstances().GetCount(), 1);
  a->AttachToMaster(moon, nullptr);
  EXPECT_EQ(moon->GetLinkedInstances().GetCount(), 0);
}

TEST_F(BaseOpsTest, ButtonsFoundInsideSymbolsButNotTexts) {
  Owned<TSymbolDoc> root;
  auto* scene = AddNamed<CSceneObj>(root.get(), u"Scene 1");
  auto* outer = AddNamed<CSymbolObj>(scene, u"outer");
  auto* clip = AddNamed<CSpriteObj>(outer, u"clip");
  EXPECT_FALSE(scene->ContainsButton());
  AddNamed<CButtonObj>(clip, u"go");
  EXPECT_TRUE(scene->ContainsButton());
  EXPECT_TRUE(clip->ContainsButton());
  EXPECT_FALSE(root->ContainsButton());  // the root is no symbol
}

// A symbol that takes the mouse and key event categories.
class TEventTaker : public CSymbolObj {
 public:
  explicit TEventTaker(CDorvoObj* owner) : CSymbolObj(owner) {}
  bool AcceptsEventCategory2() const override { return true; }
  bool AcceptsEventCategory3() const override { return true; }
};

TEST_F(BaseOpsTest, EventCategoriesInsideAndOutsideButtons) {
  Owned<TSymbolDoc> root;
  auto* scene = AddNamed<CSceneObj>(root.get(), u"Scene 1");
  auto* free = AddNamed<TEventTaker>(scene, u"free");
  auto* button = AddNamed<CButtonObj>(scene, u"go");
  auto* inButton = AddNamed<TEventTaker>(button, u"inside");
  EXPECT_TRUE(free->AcceptsEventCategory4());
  EXPECT_TRUE(free->AcceptsEventCategory5());
  EXPECT_FALSE(inButton->AcceptsEventCategory4());
  EXPECT_FALSE(inButton->AcceptsEventCategory5());
  EXPECT_TRUE(inButton->AcceptsAnyEventCategory());
  // A scene takes timeline events; a plain object takes none.
  Owned<TLeaf> leaf;
  EXPECT_TRUE(scene->AcceptsEventCategory1());
  EXPECT_FALSE(leaf->AcceptsAnyEventCategory());
  EXPECT_FALSE(leaf->AcceptsActions());
}

TEST_F(BaseOpsTest, AttachedDataIsACopyAndResetFreesIt) {
  Owned<CSymbolObj> s;
  std::vector<BYTE> bytes = {1, 2, 3, 4, 5};
  s->SetAttachedData(bytes.data(), int(bytes.size()));
  bytes[0] = 99;
  ASSERT_TRUE(s->HasAttachedData());
  EXPECT_EQ(s->GetAttachedDataSize(), 5);
  EXPECT_EQ(s->GetAttachedData()[0], 1);
  s->SetAttachedData(bytes.data(), 2);
  EXPECT_EQ(s->GetAttachedDataSize(), 2);
  EXPECT_EQ(s->GetAttachedData()[0], 99);
  s->ResetContents(false);
  EXPECT_FALSE(s->HasAttachedData());
  EXPECT_EQ(s->GetAttachedDataSize(), 0);
}

// A root that is editing a library symbol in its symbol editor.
class TEditingRoot : public TSymbolDoc {
 public:
  bool IsEditingSymbol() const override { return true; }
};

TEST_F(BaseOpsTest, DeletingTheEditedLibrarySymbolEmptiesItsEditor) {
  Owned<TEditingRoot> root;
  CDorvoObj* library = root->AddLibrary();
  auto* editor = new CSymbolEditor(root.get());
  root->AddChildHead(editor);
  editor->AssignName(CString(u"Star"));
  AddNamed<CSymbolObj>(editor, u"copy being edited");
  auto* other = AddNamed<CSymbolObj>(library, u"Moon");
  auto* star = AddNamed<CSymbolObj>(library, u"Star");

  library->DeleteChildAt(library->FindChild(other));
  EXPECT_EQ(root->editorEmptied, 0);
  EXPECT_EQ(editor->GetChildren().GetCount(), 1);

  library->DeleteChildAt(library->FindChild(star));
  EXPECT_EQ(root->editorEmptied, 1);
  EXPECT_EQ(editor->GetChildren().GetCount(), 0);
  EXPECT_EQ(editor->GetName(), CString());
}

}  // namespace
}  // namespace kovrin::test
