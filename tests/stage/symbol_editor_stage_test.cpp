// The stage while a library symbol is edited on its own: it shows the
// symbol editor (the symbol at its own origin) in place of the scene, and
// the scene again once the editor is closed, with every instance showing
// the edited symbol.
#include <gtest/gtest.h>

#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/sprite_obj.h"
#include "platform/profile.h"
#include "player/frame_png.h"
#include "stage/stage_controller.h"
#include "support/artifacts.h"

namespace {

class SymbolEditorStageTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_doc.OnNewDocument());
    CDocObj* root = m_doc.GetDocObj();
    auto* scene = DYNAMIC_DOWNCAST(CSceneObj, root->GetChildAt(root->GetSceneList().GetHeadPosition()));
    // A red square of 200 pixels at the stage's origin, and an instance of
    // the blue library square (100 pixels) 300 pixels to the right.
    scene->AddChildTail(CreateRectangleShapeObject(scene, CDoubleRect(0, 0, 4000, 4000), CColor(255, 0, 0), CString(u"red")));
    auto* star = new CSymbolObj(root);
    star->SetName(CString(u"Star"));
    star->AddChildTail(CreateRectangleShapeObject(star, CDoubleRect(0, 0, 2000, 2000), CColor(0, 0, 255), CString(u"blue")));
    root->AddSymbolToLibrary(star, 0);
    auto* instance = new CSpriteObj(scene, false);
    scene->AddChildTail(instance);
    instance->SetLibraryLink(CString(u"Star"))->SetName(CString(u"star1"));
    instance->SetPlacementMatrix(CMatrix3(1, 0, 0, 0, 1, 0, 6000, 0, 1));
    m_instance = instance;
    root->ClearSelectionQuiet();
    root->SelectChild(scene);
    scene->ClearSelection();
    scene->AddChildToSelection(instance, false);
    m_stage.SetDocument(&m_doc);
    m_stage.SetWindowSize(800, 600);
    // The stage's top-left at window (100, 50), 100 %.
    m_stage.View().SetZoom(1, CDoublePoint(0, 0));
    m_stage.View().ScrollTo(CDoublePoint(-100, -50));
    m_stage.SyncViewMatrix();
  }
  uint32_t Pixel(int x, int y) {
    m_stage.OnDocumentChanged();
    m_stage.UpdatePicture();
    const CStagePicture& p = m_stage.Picture();
    return p.Pixels()[size_t(y) * size_t(p.Width()) + size_t(x)] & 0xFFFFFF;
  }

  ScopedAppProfile m_profile;
  CDorvoDoc m_doc;
  CStageController m_stage;
  CSymbolObj* m_instance = nullptr;
};

TEST_F(SymbolEditorStageTest, TheStageShowsTheEditorAndThenTheSceneAgain) {
  EXPECT_EQ(Pixel(150, 100), 0xFF0000u);
  const CRect placed = m_stage.GetObjectWindowRect(m_instance);
  const int instanceX = (placed.left + placed.right) / 2, instanceY = (placed.top + placed.bottom) / 2;
  ASSERT_GT(instanceX, 300);
  EXPECT_EQ(Pixel(instanceX, instanceY), 0x0000FFu);
  ASSERT_TRUE(doccmd::RunDocumentCommand(m_doc, doccmd::kEditLinked));
  // The symbol alone, at the stage's origin.
  EXPECT_EQ(Pixel(150, 100), 0x0000FFu);
  EXPECT_EQ(Pixel(instanceX, instanceY), 0xFFFFFFu);
  const CStagePicture& pic = m_stage.Picture();
  kovrin::test::WriteArtifact("png", EncodeFramePng(pic.Pixels(), pic.Width(), pic.Height(), pic.Width()));
  ASSERT_TRUE(doccmd::RunDocumentCommand(m_doc, doccmd::kCloseSymbolEditor));
  EXPECT_EQ(Pixel(150, 100), 0xFF0000u);
  EXPECT_EQ(Pixel(instanceX, instanceY), 0x0000FFu);
}

}  // namespace
