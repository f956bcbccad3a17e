// Repairs of a freshly read movie: gradient fills that show a library
// gradient item's very gradient take the item's name again.
#include <gtest/gtest.h>

#include "base/content/smart_handle.h"
#include "document_fixtures.h"
#include "geometry/gradient_obj.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "model/scene_obj.h"
#include "styles/fill_style.h"
#include "styles/fill_style_array.h"
#include "styles/gradient.h"

namespace {

using kovrin::test::TMovieDoc;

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
