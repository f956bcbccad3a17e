// Repairs of a freshly read movie: gradient fills that show a library
// gradient item's very gradient take the item's name again; if-frame-loaded
// actions that wait for a label wait for the label's frame number.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "base/content/smart_handle.h"
#include "base/values/color.h"
#include "base/values/matrix3_archive.h"
#include "imaging/bits_core.h"
#include "support/memory_archive.h"
#include "platform/archive.h"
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
using kovrin::test::StoreWith;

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

// ---------------------------------------------------------------- tables of the first formats

// Fills as the first file formats wrote them: the gradient or bitmap named
// by its index into the document's tables (the raw-word form). They store
// themselves under the class of the fill they load as.
template <class Fill, BYTE kSchema>
class TOldFill : public Fill {
 public:
  explicit TOldFill(DWORD index) : m_index(index) {}
  CRuntimeClass* GetRuntimeClass() const override { return Fill::GetThisClass(); }
  void Serialize(CArchive& ar) override {
    CFillStyle::Serialize(ar);
    ar << kSchema;
    ar.MapObject(this);
    CMatrix3 matrix;
    CMatrix3Archive::Serialize(ar, matrix);
    ar << DWORD(1) << m_index;
  }
  DWORD m_index;
};
using TOldGradientFill = TOldFill<CFillGrad, 4>;
using TOldBitmapFill = TOldFill<CFillBitmap, 7>;

// A movie of root version 5: the tables hold one bitmap (2 x 1 pixels) and
// one gradient (two stops); a scene holds graphics whose fills name table
// entries by index (3 names nothing).
std::vector<BYTE> FirstFormatMovie() {
  TMovieDoc source;
  source.root->ResetToSingleScene();
  CDorvoObj* scene = source.root->GetChildAt(source.root->GetChildren().GetHeadPosition());
  CFillStyle* fills[] = {new TOldGradientFill(0), new TOldBitmapFill(0), new TOldGradientFill(3)};
  for (CFillStyle* fill : fills) {
    auto* graphic = new CGraphicObj(scene);
    auto* part = new CShapeWithStyle;
    graphic->GetOwnCore()->AddShape(part);
    part->GetFillStyles().AddStyle(fill, true);
    part->AddRectangle(0, 0, 100, 100, 0, 1, 0);
    scene->AddChildTail(graphic);
  }
  auto* pixels = new CBitsObj;
  const DWORD data[2] = {0xFF102030u, 0xFF405060u};
  pixels->SetPixelData(data, 2, 1);
  auto* gradient = new CGradient(false);
  gradient->AddColorStop(CColor(200, 0, 0), 0, true);
  gradient->AddColorStop(CColor(0, 0, 200), 255, true);
  std::vector<BYTE> bytes = StoreWith(
      [&](CArchive& ar) {
        // The object part: version 5 (no marker byte), the creator, the
        // tables, then name, link, identity, flags, children, selection.
        ar << BYTE(5) << CString(u"Old build");
        ar.WriteCount(1);
        ar.WriteObject(pixels);
        ar.WriteCount(1);
        ar.WriteObject(gradient);
        ar << CString() << CString();
        ar << DWORD(2) << DWORD(0) << ULONGLONG(41) << DWORD(0);
        ar << DWORD(1);
        ar.WriteCount(1);
        ar.WriteObject(scene);
        ar << DWORD(0);
        // The movie part of version 5: stage, rate, background, off-stage
        // removal, a dropped int, clip offset, two publishing ints, text
        // definition, four publishing ints, the library.
        ar << BYTE(5) << 300.0 << 200.0 << 12.0;
        CColor(255, 255, 255, 255).Serialize(ar);
        ar << LONG(1) << LONG(0) << LONG(0) << LONG(1) << LONG(1) << LONG(0);
        ar << LONG(1) << LONG(1) << LONG(0) << LONG(0);
        source.root->EnsureLibrary()->Serialize(ar);
      },
      &source);
  delete pixels;
  delete gradient;
  return bytes;
}

std::vector<CFillStyle*> SceneFills(CDocObj& root) {
  std::vector<CFillStyle*> out;
  CDorvoObj* scene = root.GetChildAt(root.GetChildren().GetHeadPosition());
  if (!scene) return out;
  for (POSITION pos = scene->GetChildren().GetHeadPosition(); pos;) {
    auto* graphic = DYNAMIC_DOWNCAST(CGraphicObj, scene->GetChildren().GetNext(pos));
    CShapeWithStyle* part = graphic && graphic->GetOwnCore() ? graphic->GetOwnCore()->GetFirstShape() : nullptr;
    out.push_back(part ? part->GetFillStyles().GetAt(0) : nullptr);
  }
  return out;
}

// The fills of the first formats show library items made of the tables,
// and keep showing them after the movie is saved and read again.
TEST(LoadFixupsTest, FirstFormatTablesBecomeLibraryItemsThatTheirFillsShow) {
  const std::vector<BYTE> old = FirstFormatMovie();
  TMovieDoc doc;
  doc.Load(old);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "as read" : "saved and read again");
    CSmartHandle<CGradient> itemGradient;
    CSmartHandle<CBitsJPEG> itemImage;
    ASSERT_TRUE(doc.root->FindLibraryGradient(CString(u"Gradient_1"), &itemGradient));
    ASSERT_TRUE(doc.root->FindLibraryImage(CString(u"Image_1"), &itemImage));
    ASSERT_FALSE(itemGradient.IsNull());
    ASSERT_FALSE(itemImage.IsNull());
    EXPECT_EQ(itemGradient->GetRecordCount(), 2);
    EXPECT_EQ(itemImage->GetWidth(), 2);
    EXPECT_EQ(itemImage->GetHeight(), 1);
    EXPECT_EQ(doc.root->GetContentList()->GetChildren().GetCount(), 2);

    const std::vector<CFillStyle*> fills = SceneFills(*doc.root);
    ASSERT_EQ(fills.size(), 3u);
    auto* gradientFill = DYNAMIC_DOWNCAST(CFillGrad, fills[0]);
    auto* bitmapFill = DYNAMIC_DOWNCAST(CFillBitmap, fills[1]);
    auto* strayFill = DYNAMIC_DOWNCAST(CFillGrad, fills[2]);
    ASSERT_NE(gradientFill, nullptr);
    ASSERT_NE(bitmapFill, nullptr);
    ASSERT_NE(strayFill, nullptr);
    EXPECT_EQ(gradientFill->GetName(), CString(u"Gradient_1"));
    EXPECT_EQ(gradientFill->GetGradient().GetPointer(), itemGradient.GetPointer());
    EXPECT_EQ(bitmapFill->GetName(), CString(u"Image_1"));
    EXPECT_EQ(bitmapFill->GetBits().GetPointer(), itemImage.GetPointer());
    // An index beyond the tables names nothing (not whatever content this
    // program holds under that number).
    EXPECT_TRUE(strayFill->GetGradient().IsNull());
    EXPECT_TRUE(strayFill->GetName().IsEmpty());

    if (pass == 0) {
      const std::vector<BYTE> saved = doc.Save();
      if (const char* dir = std::getenv("KOVRIN_TEST_ARTIFACTS")) {
        std::ofstream(std::string(dir) + "/first-format-tables-resaved.qmv", std::ios::binary)
            .write(reinterpret_cast<const char*>(saved.data()), std::streamsize(saved.size()));
      }
      doc.Load(saved);
    }
  }
}

// A movie of the current format read after one of the first formats has
// no tables left: its fills' raw words are not taken as table indexes.
TEST(LoadFixupsTest, TablesEndWithTheLoadThatReadThem) {
  TMovieDoc doc;
  doc.Load(FirstFormatMovie());
  CSmartHandle<CGradient> found;
  EXPECT_FALSE(doc.root->FindOldFileGradient(0, &found));
  CSmartHandle<CBitsJPEG> image;
  EXPECT_FALSE(doc.root->FindOldFileImage(0, &image));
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
