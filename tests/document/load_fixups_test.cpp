// Repairs of a freshly read movie: gradient fills that show a library
// gradient item's very gradient take the item's name again; if-frame-loaded
// actions that wait for a label wait for the label's frame number.
#include <gtest/gtest.h>

#include "base/content/smart_handle.h"
#include "document_fixtures.h"
#include "geometry/gradient_obj.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "model/frame_loaded_action.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "script_event_fixtures.h"
#include "styles/fill_style.h"
#include "styles/fill_style_array.h"
#include "styles/gradient.h"

namespace load_fixups_test {

namespace {

using kovrin::test::TMovieDoc;
using kovrin::test::TScriptFrontEnd;

// The gradient fill of a part.
CFillGrad* GradientFill(CShapeWithStyle* part) {
  return part ? DYNAMIC_DOWNCAST(CFillGrad, part->GetFillStyles().GetAt(0)) : nullptr;
}

TEST(LoadFixupsTest, FillsShowingALibraryGradientTakeItsName) {
  TMovieDoc doc;
  doc.root->ResetToSingleScene();
  CDorvoObj* scene = doc.root->GetChildAt(doc.root->GetChildren().GetHeadPosition());
  ASSERT_NE(scene, nullptr);
  const CSmartHandle<CGradient> shared(new CGradient(true));
  auto* item = new CGradientObj;
  item->SetGradient(shared);
  doc.root->EnsureLibrary()->AddChildTail(item);
  item->SetParent(doc.root->GetContentList());
  item->SetName(CString(u"Sky"));
  // One graphic shows the item's gradient without naming it, one shows a
  // gradient of its own.
  CGraphicObj* graphics[2] = {new CGraphicObj(scene), new CGraphicObj(scene)};
  CShapeWithStyle* parts[2] = {};
  for (int i = 0; i < 2; ++i) {
    auto* part = parts[i] = new CShapeWithStyle;
    graphics[i]->GetOwnCore()->AddShape(part);
    const CSmartHandle<CGradient> gradient = i == 0 ? shared : CSmartHandle<CGradient>(new CGradient(true));
    part->GetFillStyles().AddStyle(new CFillGrad(nullptr, gradient, CMatrix3()), true);
    scene->AddChildTail(graphics[i]);
  }
  ASSERT_NE(GradientFill(parts[0]), nullptr);
  EXPECT_TRUE(GradientFill(parts[0])->GetName().IsEmpty());

  doc.root->RelinkFillNames(scene, item);
  EXPECT_EQ(GradientFill(parts[0])->GetName(), CString(u"Sky"));
  EXPECT_TRUE(GradientFill(parts[1])->GetName().IsEmpty());
  // Items of other kinds change nothing.
  doc.root->RelinkFillNames(scene, scene);
}

}  // namespace

namespace {

// An if-frame-loaded action as the load fix-up sees it.
class TFrameLoadedAction : public CDorvoObj, public IFrameLoadedAction {
 public:
  TFrameLoadedAction(CDorvoObj* owner, const char16_t* label, int* seen = nullptr)
      : CDorvoObj(owner), m_label(label), m_seen(seen) {}
  CString GetFrameLoadedLabel() const override { return m_label; }
  void SetFrameLoadedNumber(int number) override {
    m_label.Empty();
    m_number = number;
    if (m_seen) *m_seen = number;
  }
  CString m_label;
  int m_number = 0;
  // Where an action that does not outlive the fix-up reports its number.
  int* m_seen;
};

TFrameLoadedAction* AddAction(CDorvoObj& parent, const char16_t* label, int* seen = nullptr) {
  auto* action = new TFrameLoadedAction(&parent, label, seen);
  parent.AddChildTail(action);
  return action;
}

// Actions in the object tree and in a symbol's script events: a label of
// the scene (the third frame, and the label scene's own name on its first)
// becomes its frame number; an unknown label stays as it was; a label of
// the clip an action sits in is found there.
TEST(LoadFixupsTest, FrameLoadedLabelsBecomeFrameNumbers) {
  TScriptFrontEnd frontEnd;
  TMovieDoc doc;
  doc.root->ResetToSingleScene();
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, doc.root->GetChildAt(doc.root->GetChildren().GetHeadPosition()));
  ASSERT_NE(scene, nullptr);
  scene->SetName(CString(u"Intro"));
  scene->SetLabelScene(true);
  scene->SetScriptText(CString(u"frame 2 label third\n"), false);
  auto* group = new CSymbolObj(scene);
  scene->AddChildTail(group);
  TFrameLoadedAction* third = AddAction(*group, u"third");
  TFrameLoadedAction* intro = AddAction(*group, u"Intro");
  TFrameLoadedAction* unknown = AddAction(*group, u"nowhere");
  auto* clip = new CSpriteObj(scene);
  scene->AddChildTail(clip);
  clip->SetScriptText(CString(u"frame 4 label own\n"), false);
  auto* inner = new CSymbolObj(clip);
  clip->AddChildTail(inner);
  TFrameLoadedAction* own = AddAction(*inner, u"own");
  // An action inside the scene's own script events (the script text is
  // made again from the events afterwards, which replaces them).
  CDorvoObj* event = scene->GetEditEvents().GetChildAt(scene->GetEditEvents().GetChildren().GetHeadPosition());
  ASSERT_NE(event, nullptr);
  int scripted = 0;
  AddAction(*event, u"third", &scripted);

  EXPECT_EQ(doc.root->ResolveFrameLoadedLabels(scene), 4);
  EXPECT_EQ(third->m_number, 3);
  EXPECT_EQ(intro->m_number, 1);
  EXPECT_EQ(unknown->m_number, 0);
  EXPECT_EQ(unknown->m_label, CString(u"nowhere"));
  EXPECT_EQ(own->m_number, 5);
  EXPECT_EQ(scripted, 3);
  EXPECT_EQ(scene->GetRawScriptText(), CString(u"frame 2 label third\n"));
}

}  // namespace

}  // namespace load_fixups_test
