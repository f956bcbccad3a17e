// The graphic's part of the conversions of older movies: shapes taken again
// from imported characters, bitmap fills dropping their cached renderings,
// and picture symbols that become graphics of their library image.
#include <gtest/gtest.h>

#include <memory>

#include "geometry/graphic_obj.h"
#include "geometry/picture_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "graphic_test_support.h"
#include "imaging/bits_core.h"
#include "model/content_obj.h"
#include "model/scene_obj.h"
#include "styles/fill_style.h"
#include "styles/fill_style_array.h"
#include "support/memory_archive.h"
#include "swf/character_map.h"

namespace {

using graphictest::TGraphicDoc;

void AddRect(CShapeCore& core, LONG x0, LONG y0, LONG x1, LONG y1) {
  auto* part = new CShapeWithStyle();
  core.AddShape(part);
  part->GetFillStyles().AddSolidFill(nullptr, CColor(10, 120, 30));
  part->AddRectangle(x0, y0, x1, y1, 0, 1, 0);
}

using graphictest::Bounds;

CSmartHandle<CBitsJPEG> MakeBitmap(LONG w, LONG h) {
  CSmartHandle<CBitsJPEG> bits;
  bits.SetPointer(new CBitsJPEG(nullptr));
  CSmartHandle<CBitsObj> pixels;
  pixels.SetPointer(new CBitsObj());
  std::vector<DWORD> words(size_t(w * h), 0xFF336699u);
  pixels->SetPixelData(words.data(), w, h);
  bits->SetBits(pixels);
  return bits;
}

// A library image item: the bitmap it holds.
class TImage : public CContentObj {
 public:
  bool IsImageContent() const override { return true; }
  CSmartHandle<CBitsJPEG> GetImageBits() const override { return bits; }
  CSmartHandle<CBitsJPEG> bits;
};

// A document root with a scene and a library.
struct Movie {
  Movie() {
    doc->library = library;
    doc->AddChildTail(library);
    scene = new CSceneObj(doc);
    doc->AddChildTail(scene);
  }
  ~Movie() {
    doc->DeleteContents();
    CDorvoObj::DeleteLater(doc);
    CDorvoObj::DeletePendingObjects();
  }
  TGraphicDoc* doc = new TGraphicDoc();
  CDorvoObj* library = new CSymbolObj(doc);
  CSceneObj* scene = nullptr;
};

TEST(GraphicConversions, ShapesComeAgainFromTheirCharacters) {
  // The graphic's core carries `id`; the map holds a wide rectangle as
  // character 7 and a bitmap (no shape) as character 9.
  struct Case {
    WORD id;
    CDoubleRect expected;
  } cases[] = {
      {7, CDoubleRect(0, 0, 800, 200)},   // replaced
      {8, CDoubleRect(0, 0, 100, 100)},   // not in the map
      {9, CDoubleRect(0, 0, 100, 100)},   // not a shape
      {0, CDoubleRect(0, 0, 100, 100)},   // never imported
  };
  for (const Case& c : cases) {
    Movie movie;
    auto* g = new CGraphicObj(movie.scene);
    movie.scene->AddChildTail(g);
    AddRect(*g->GetOwnCore(), 0, 0, 100, 100);
    g->GetOwnCore()->SetCharacterId(c.id);
    CCharacterMap map;
    auto* wide = new CShapeCore(0);
    AddRect(*wide, 0, 0, 800, 200);
    wide->SetCharacterId(7);
    map.AddCharacter(wide, true, false);
    auto* bitmap = new CBitsJPEG(nullptr);
    bitmap->SetCharacterId(9);
    map.AddCharacter(bitmap, true, false);

    movie.doc->ReassignShapesFromCharacters(map);
    EXPECT_EQ(Bounds(*g->GetOwnCore()), c.expected) << c.id;
    // The map keeps its own character: the graphic holds a copy.
    EXPECT_NE(g->GetOwnCore(), map.Lookup(7));
    EXPECT_EQ(Bounds(*wide), CDoubleRect(0, 0, 800, 200));
    // Handled as a graphic: its points became custom points.
    EXPECT_EQ(g->GetStoredReferencePointKind(), 10) << c.id;
  }
}

TEST(GraphicConversions, ReleasingBitmapRenderingsKeepsTheImage) {
  Movie movie;
  auto* g = new CGraphicObj(movie.scene);
  movie.scene->AddChildTail(g);
  auto* part = new CShapeWithStyle();
  g->GetOwnCore()->AddShape(part);
  const CSmartHandle<CBitsJPEG> bits = MakeBitmap(3, 2);
  part->MakeBitmapRectangle(0x41, bits);
  EXPECT_TRUE(part->HasClippedBitmapFill());
  EXPECT_FALSE(part->HasTiledBitmapFill());
  movie.doc->FreeBitmapFillCaches(true);
  // The source pixels stay: the renderings are made again from them.
  const auto* fill = dynamic_cast<const CFillBitmap*>(part->GetFillStyles().GetAt(0));
  ASSERT_NE(fill, nullptr);
  const CBitsJPEG* held = fill->GetBits().GetPointer();
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->GetWidth(), 3);
  EXPECT_EQ(held->GetHeight(), 2);
  ASSERT_NE(held->GetBits().GetPointer(), nullptr);
  EXPECT_EQ(held->GetBits()->GetPixel(2, 1), 0xFF336699u);
}

TEST(GraphicConversions, PicturesBecomeGraphicsOfTheirLibraryImage) {
  struct Case {
    const char16_t* pictureName;
    bool withBits;
    bool expectImage;
  } cases[] = {
      {u"photo", true, true},    // the image of that name
      {u"other", true, false},   // no image of the picture's name
      {u"photo", false, false},  // an image item without pixels
  };
  for (const Case& c : cases) {
    Movie movie;
    auto* folder = new CSymbolObj(movie.library);
    movie.library->AddChildTail(folder);
    auto* image = new TImage();
    image->SetName(CString(u"photo"));
    if (c.withBits) image->bits = MakeBitmap(40, 30);
    folder->AddChildTail(image);

    // The picture arrives through the object stream as older documents
    // carry it.
    CPictureObj stored(movie.scene);
    stored.SetName(CString(c.pictureName));
    const auto bytes = kovrin::test::StoreWith([&](CArchive& ar) { ar.WriteObject(&stored); });
    CObject* loaded = nullptr;
    kovrin::test::LoadWith(bytes, [&](CArchive& ar) { loaded = ar.ReadObject(RUNTIME_CLASS(CPictureObj)); });
    auto* picture = dynamic_cast<CPictureObj*>(loaded);
    ASSERT_NE(picture, nullptr);
    movie.scene->AddChildTail(picture);
    CMatrix3 m;
    m.SetAffine(100, 60, 1, 1, 0, 0);
    picture->SetPlacementMatrix(m);

    movie.doc->ConvertPicturesToGraphics();
    auto* g = DYNAMIC_DOWNCAST(CGraphicObj, movie.scene->GetChildAt(movie.scene->GetChildren().GetHeadPosition()));
    ASSERT_NE(g, nullptr) << CString(c.pictureName).ToUtf8();
    EXPECT_EQ(g->GetParentObj(), movie.scene);
    EXPECT_EQ(g->GetPlacementMatrix(), m);
    EXPECT_EQ(g->GetOwnCore()->HasBitmapFill(), c.expectImage) << CString(c.pictureName).ToUtf8();
    if (c.expectImage) {
      // The image at 20 twips a pixel, centred on the graphic's origin.
      EXPECT_EQ(Bounds(*g->GetOwnCore()), CDoubleRect(-400, -300, 400, 300));
    } else {
      EXPECT_EQ(g->GetOwnCore()->GetPartCount(), 0);
    }
  }
}

}  // namespace
