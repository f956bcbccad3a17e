// Library image items: an imported image becomes a library item sharing
// its bitmap with the placed graphic, whose fill is linked to the item by
// name; items keep their bitmap through saving, undo and the stored forms
// of older versions; names are made unique after the file; scripts read
// the item's sizes and crop it to an aspect ratio.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "document_fixtures.h"
#include "movie_compile.h"
#include "geometry/graphic_obj.h"
#include "geometry/image_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "imaging/bits_core.h"
#include "platform/services.h"
#include "styles/fill_style.h"
#include "support/archive_bytes.h"
#include "support/artifacts.h"
#include "support/made_images.h"
#include "support/memory_archive.h"

namespace image_library_test {
namespace {

using kovrin::test::EPngKind;
using kovrin::test::ImageBytes;
using kovrin::test::TempDir;
using kovrin::test::TMadeImage;
using kovrin::test::TMovieDoc;

std::string WriteFile(const TempDir& dir, const std::string& name, const ImageBytes& bytes) {
  const std::string path = dir.File(name);
  kovrin::test::WriteFileText(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return path;
}

std::vector<CImageObj*> LibraryImages(CDocObj& root) {
  std::vector<CImageObj*> items;
  CDorvoObj* library = root.GetLibrary();
  if (!library) return items;
  for (POSITION pos = library->GetChildren().GetHeadPosition(); pos;) {
    if (auto* image = DYNAMIC_DOWNCAST(CImageObj, library->GetChildren().GetNext(pos))) items.push_back(image);
  }
  return items;
}

CFillStyle* FirstFill(CDorvoObj* placed) {
  auto* graphic = DYNAMIC_DOWNCAST(CGraphicObj, placed);
  if (!graphic || !graphic->GetOwnCore()) return nullptr;
  CShapeWithStyle* part = graphic->GetOwnCore()->GetFirstShape();
  return part && part->GetFillStyleCount() > 0 ? part->GetFillStyle(1) : nullptr;
}

CSmartHandle<CBitsJPEG> MakeBits(LONG w, LONG h, DWORD colour) {
  std::vector<DWORD> words(size_t(w) * size_t(h), colour);
  auto* pixels = new CBitsObj();
  pixels->SetPixelData(words.data(), w, h);
  pixels->SetFileName(CString(u"/pictures/made.png"));
  CSmartHandle<CBitsObj> ph;
  ph.SetPointer(pixels);
  CSmartHandle<CBitsJPEG> bits;
  bits.SetPointer(new CBitsJPEG());
  bits->SetBits(ph);
  return bits;
}

TEST(ImageLibrary, ImportedImagesBecomeLibraryItemsLinkedToTheirFill) {
  ScopedServices<> services;
  TempDir dir;
  TMovieDoc doc;
  doc.root->ClearMovie();
  kovrin::test::AddScene(*doc.root, u"Scene 1");
  const std::string photo = WriteFile(dir, "photo.png", MakePng(kovrin::test::RampImage(30, 20, true), EPngKind::kRgba, false));
  UINT message = 0;
  CDorvoObj* placed = doc.root->ImportFile(2, CString::FromUtf8(photo), false, message);
  ASSERT_NE(placed, nullptr);
  std::vector<CImageObj*> items = LibraryImages(*doc.root);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->GetName(), CString(u"photo"));
  EXPECT_EQ(items[0]->GetFileName(), CString::FromUtf8(photo));
  ASSERT_NE(items[0]->GetBits().GetPointer(), nullptr);
  EXPECT_EQ(items[0]->GetBits()->GetOwner(), items[0]);
  CFillStyle* fill = FirstFill(placed);
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->GetName(), CString(u"photo"));

  // A different picture of the same file name gets a name of its own; the
  // same picture again stands for the item already there.
  TempDir other;
  const std::string second = WriteFile(other, "photo.png", MakePng(kovrin::test::RampImage(10, 10, false), EPngKind::kRgb, false));
  CDorvoObj* placed2 = doc.root->ImportFile(2, CString::FromUtf8(second), false, message);
  ASSERT_NE(placed2, nullptr);
  items = LibraryImages(*doc.root);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1]->GetName(), CString(u"photo_Copy"));
  EXPECT_EQ(FirstFill(placed2)->GetName(), CString(u"photo_Copy"));
  ASSERT_NE(doc.root->ImportFile(2, CString::FromUtf8(photo), false, message), nullptr);
  EXPECT_EQ(LibraryImages(*doc.root).size(), 2u);

  // Saved and opened again, the items and their bitmaps are back.
  TMovieDoc reopened;
  reopened.Load(doc.Save());
  items = LibraryImages(*reopened.root);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->GetBits()->GetWidth(), 30);
  EXPECT_EQ(items[1]->GetBits()->GetWidth(), 10);
  EXPECT_EQ(items[0]->GetBits()->GetOwner(), items[0]);

  // Undo takes the last import's item away with its graphic.
  const size_t states = doc.undo.GetCount();
  ASSERT_GE(states, 3u);
  doc.undo.Undo();
  doc.undo.Undo();
  EXPECT_EQ(LibraryImages(*doc.root).size(), 1u);

  // Into the library alone: the item is the result and nothing is placed.
  TMovieDoc lib;
  lib.root->ClearMovie();
  CSceneObj* scene = kovrin::test::AddScene(*lib.root, u"Scene 1");
  CDorvoObj* item = lib.root->ImportFile(2, CString::FromUtf8(photo), true, message);
  ASSERT_NE(DYNAMIC_DOWNCAST(CImageObj, item), nullptr);
  EXPECT_EQ(scene->GetChildren().GetCount(), 0);
}

TEST(ImageLibrary, LoadingAFileNamesTheItemUniquelyAndReadsTheFile) {
  ScopedServices<> services;
  TempDir dir;
  const std::string path = WriteFile(dir, "photo.jpg", kovrin::test::MakeJpeg(kovrin::test::RampImage(16, 8, false), 60));
  CDorvoObj parent;
  auto* a = new CImageObj();
  a->SetName(CString(u"photo"));
  a->SetParent(&parent);
  parent.AddChildTail(a);
  auto* b = new CImageObj();
  b->SetName(CString(u"photo_Copy"));
  b->SetParent(&parent);
  parent.AddChildTail(b);
  auto* c = new CImageJpeg();
  c->SetParent(&parent);
  parent.AddChildTail(c);
  ASSERT_EQ(c->LoadFile(CString::FromUtf8(path)), 0);
  EXPECT_EQ(c->GetName(), CString(u"photo_Copy_2"));
  EXPECT_EQ(c->GetBits()->GetWidth(), 16);
  EXPECT_EQ(c->GetBits()->GetQuality(), 100);
  EXPECT_EQ(c->GetRuntimeClass(), RUNTIME_CLASS(CImageObj));

  // A file that is no image: -1 and a new, empty bitmap.
  const std::string junk = WriteFile(dir, "junk.png", {'n', 'o', 'p', 'e'});
  EXPECT_EQ(a->LoadFile(CString::FromUtf8(junk)), -1);
  ASSERT_NE(a->GetBits().GetPointer(), nullptr);
  EXPECT_EQ(a->GetBits()->GetWidth(), 0);
  EXPECT_EQ(a->GetName(), CString(u"photo"));
  parent.DeleteContents();
}

TEST(ImageLibrary, ScriptPropertiesAndCropToAspectRatio) {
  CImageObj item;
  item.SetBits(MakeBits(200, 100, 0xFF102030u));
  CQJValue v;
  ASSERT_TRUE(item.GetScriptProperty(CString(u"isImage"), v));
  EXPECT_TRUE(v.ToBoolean());
  ASSERT_TRUE(item.GetScriptProperty(CString(u"originalWidth"), v));
  EXPECT_EQ(v.ToInt(), 200);
  ASSERT_TRUE(item.GetScriptProperty(CString(u"heightOriginal"), v));
  EXPECT_EQ(v.ToInt(), 100);
  ASSERT_TRUE(item.GetScriptProperty(CString(u"filename"), v));
  EXPECT_EQ(v.ToString(), CString(u"/pictures/made.png"));
  EXPECT_EQ(item.GetNameOrTypeName(), CString(u"/pictures/made.png"));

  // The crop shows in the exported size; the size percentage as it is.
  struct Case {
    LONG w, h;
    int args;
    double first, second;
    LONG encodedWidth, encodedHeight;
    int resolution;
  };
  const Case cases[] = {
      {200, 100, 1, 1.0, 0, 100, 100, 100},
      {100, 200, 1, 1.0, 0, 100, 100, 100},
      {1600, 1200, 2, 400, 300, 400, 300, 25},
      {1600, 1200, 3, 9, 9, 1200, 1200, 100},  // more arguments: ratio 1
      {120, 100, 2, 0, 0, 1, 1, 1},            // w and h taken as at least 1: 1 % of 100 x 100
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " " << c.args);
    CImageObj image;
    image.SetBits(MakeBits(c.w, c.h, 0xFFFFFFFFu));
    image.GetBits()->SetCrop(3, 3, 3, 3);
    image.CropToAspectRatio(c.args, c.first, c.second);
    EXPECT_EQ(image.GetBits()->GetEncodedWidth(), c.encodedWidth);
    EXPECT_EQ(image.GetBits()->GetEncodedHeight(), c.encodedHeight);
    EXPECT_EQ(image.GetBits()->GetResolutionPercent(), c.resolution);
  }
}

TEST(ImageLibrary, EquivalenceAndStoredForms) {
  // Two items of one bitmap, and one of another bitmap of the same pixels
  // and settings, are equivalent; other pixels are not.
  CImageObj a, b, c;
  CSmartHandle<CBitsJPEG> shared = MakeBits(4, 4, 0xFF00FF00u);
  a.SetBits(shared);
  b.SetBits(shared);
  CSmartHandle<CBitsJPEG> twin;
  twin.SetPointer(new CBitsJPEG());
  twin->SetBits(shared->GetBits());
  c.SetBits(twin);
  EXPECT_TRUE(a.IsEquivalentTo(&b));
  EXPECT_TRUE(a.IsEquivalentTo(&c));
  CImageObj d;
  d.SetBits(MakeBits(4, 4, 0xFFFF0000u));
  EXPECT_FALSE(a.IsEquivalentTo(&d));

  // The current form round-trips through an archive.
  a.SetName(CString(u"green"));
  a.SetAssetEnabled(true);
  a.SetAssetName(CString(u"greenTile"));
  const std::vector<BYTE> stored = kovrin::test::StoreWith([&](CArchive& ar) { ar.WriteObject(&a); });
  CImageObj* back = nullptr;
  kovrin::test::LoadWith(stored, [&](CArchive& ar) { back = DYNAMIC_DOWNCAST(CImageObj, ar.ReadObject(RUNTIME_CLASS(CImageObj))); });
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetName(), CString(u"green"));
  EXPECT_TRUE(back->IsAssetEnabled());
  EXPECT_EQ(back->GetAssetName(), CString(u"greenTile"));
  ASSERT_NE(back->GetBits().GetPointer(), nullptr);
  EXPECT_EQ(back->GetBits()->GetOwner(), back);
  EXPECT_EQ(back->GetBits()->GetBits()->GetPixel(2, 2), 0xFF00FF00u);
  delete back;

  // Version 1: the name and a 1-byte-a-pixel image with 4-byte colours; an
  // index beyond the colour count is transparent black. Version 2 with
  // 3-byte pixels (blue, green, red) and its trailing word.
  const std::vector<BYTE> base = kovrin::test::StoreWith([&](CArchive& ar) { CImageObj().CContentObj::Serialize(ar); });
  struct Case {
    BYTE version;
    std::vector<BYTE> fields;
    std::vector<DWORD> want;
  };
  auto dw = [](std::vector<BYTE>& v, DWORD x) {
    for (int i = 0; i < 4; ++i) v.push_back(BYTE(x >> (8 * i)));
  };
  std::vector<BYTE> v1;
  dw(v1, 2), dw(v1, 1), dw(v1, 1), dw(v1, 0), dw(v1, 1), dw(v1, 4);
  v1.insert(v1.end(), {10, 20, 30, 40});
  v1.insert(v1.end(), {0, 5});
  std::vector<BYTE> v2;
  dw(v2, 1), dw(v2, 2), dw(v2, 3), dw(v2, 0);
  v2.insert(v2.end(), {1, 2, 3, 4, 5, 6});
  dw(v2, 0);
  const Case cases[] = {
      {1, v1, {0x280A141Eu, 0}},
      {2, v2, {0xFF030201u, 0xFF060504u}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.version));
    std::vector<BYTE> bytes = base;
    bytes.push_back(c.version);
    bytes.insert(bytes.end(), {0xFF, 0xFE, 0xFF, 3, 'o', 0, 'l', 0, 'd', 0});  // CString "old"
    bytes.insert(bytes.end(), c.fields.begin(), c.fields.end());
    CImageObj old;
    kovrin::test::LoadWith(bytes, [&](CArchive& ar) { old.Serialize(ar); });
    EXPECT_EQ(old.GetName(), CString(u"old"));
    ASSERT_NE(old.GetBits().GetPointer(), nullptr);
    ASSERT_NE(old.GetBits()->GetBits().GetPointer(), nullptr);
    EXPECT_EQ(old.GetBits()->GetBits()->GetPixelWords(), c.want);
  }
}

}  // namespace
}  // namespace image_library_test
