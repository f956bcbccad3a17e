// Content of older movies brought up to date where the user meets it: a
// picture object in an opened movie is a graphic; a Snake effect of an
// older record has its wavelengths in percent of the letter span.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "effects/types/effect_snake.h"
#include "geometry/graphic_obj.h"
#include "geometry/picture_obj.h"
#include "model/scene_obj.h"
#include "movie_compile.h"
#include "platform/services.h"
#include "support/archive_bytes.h"
#include "support/artifacts.h"
#include "support/memory_archive.h"
#include "support/one_scene_movie.h"
#include "text/text_obj.h"

namespace older_content_test {
namespace {

TEST(OlderContent, APictureObjectInAnOpenedMovieIsAGraphic) {
  kovrin::test::TempDir dir;
  const CString path = CString::FromUtf8(dir.File("pictures.qmv"));
  {
    ScopedServices<> quiet;
    test_support::SOneSceneMovie movie;
    auto* picture = new CPictureObj(movie.scene);
    picture->SetName(CString(u"old picture"));
    movie.scene->AddChildTail(picture);
    ASSERT_TRUE(movie.doc.OnSaveDocument(path));
  }
  ScopedServices<> services;
  CDorvoDoc loaded;
  CString error;
  ASSERT_TRUE(loaded.OnOpenDocument(path, &error)) << error.ToUtf8();
  int pictures = 0, graphics = 0;
  for (CDorvoObj* o = loaded.GetDocObj()->GetNextInTree(); o; o = o->GetNextInTree()) {
    pictures += dynamic_cast<CPictureObj*>(o) != nullptr;
    graphics += dynamic_cast<CGraphicObj*>(o) != nullptr && o->GetParentObj() && o->GetParentObj()->IsSceneObj();
  }
  EXPECT_EQ(pictures, 0);
  EXPECT_EQ(graphics, 1);
}

using Bytes = std::vector<BYTE>;

Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The body of a Snake record of version 3, as the first releases with the
// effect wrote it: seven channels (no spacing, no colour), wavelengths of 10
// frames, no middle keys, and a cascade block of its first form (no version
// byte) with the cascade on, so that the wavelengths wait for the letters.
Bytes OldSnakeBody() {
  kovrin::test::ArchiveBytes r;
  r.U8(3);
  for (double v : {-50.0, -60.0, 110.0, 120.0, 10.0, 20.0, 90.0}) r.F64(v);  // start keys
  for (double v : {50.0, 60.0, 100.0, 100.0, 0.0, 0.0, 100.0}) r.F64(v);    // end keys
  for (int w : {1, 1, 0, 0, 0, 0, 0}) r.I32(w);                            // waves
  for (int i = 0; i < 7; ++i) r.F64(10);                                   // wavelengths in frames
  for (int i = 0; i < 7; ++i) r.F64(0);                                    // phases
  for (int i = 0; i < 7; ++i) r.F64(0);                                    // half-lives
  for (int i = 0; i < 7; ++i) r.I32(1);                                    // anchors
  r.I32(1 | (1 << 8));                                                     // orient to path, by element
  // Cascade on, include 1, direction 0, freeze at start and end, mode 1, 4.
  r.U32(1).U32(1).U32(0).U32(1).U32(1).U32(1).F64(4);
  return r.Get();
}

// A movie whose text holds a Snake effect of an older record: the movie is
// written by this program and the effect's record then replaced by the old
// one. Once the movie is read whole, the effect's wavelengths are percentages
// of its letter span and its duration is its own again, wherever the text
// lies: in the scene itself, or inside a group that no timeline's own load
// reaches.
TEST(OlderContent, AnOldSnakeEffectIsConvertedWhereverItsTextLies) {
  for (bool inGroup : {false, true}) {
    SCOPED_TRACE(inGroup ? "in a group" : "in the scene");
    kovrin::test::TempDir dir;
    const std::string file = dir.File("snake.qmv");
    const CString path = CString::FromUtf8(file);
    Bytes stored, part;
    {
      ScopedServices<> quiet;
      test_support::SOneSceneMovie movie;
      CSymbolObj* parent = movie.scene;
      if (inGroup) {
        parent = new CSymbolObj(movie.scene);
        parent->SetName(CString(u"group"));
        movie.scene->AddChildTail(parent);
      }
      auto* text = new CTextObj(u"SNAKE", nullptr);
      text->SetName(CString(u"text"));
      parent->AddChildTail(text);
      auto* snake = new CEffectSnake();
      snake->SetDuration(40);
      text->AddEffect(snake);
      stored = kovrin::test::StoreWith([&](CArchive& ar) { snake->Serialize(ar); }, movie.root);
      part = kovrin::test::StoreWith([&](CArchive& ar) { snake->CTextEffectObj::Serialize(ar); }, movie.root);
      ASSERT_TRUE(movie.doc.OnSaveDocument(path));
    }
    ASSERT_LT(part.size(), stored.size());
    ASSERT_TRUE(std::equal(part.begin(), part.end(), stored.begin()));
    Bytes bytes = ReadFileBytes(file);
    const auto at = std::search(bytes.begin(), bytes.end(), stored.begin(), stored.end());
    ASSERT_NE(at, bytes.end()) << "the effect's record is in the file";
    Bytes old = part;
    const Bytes body = OldSnakeBody();
    old.insert(old.end(), body.begin(), body.end());
    const size_t offset = size_t(at - bytes.begin());
    bytes.erase(bytes.begin() + std::ptrdiff_t(offset), bytes.begin() + std::ptrdiff_t(offset + stored.size()));
    bytes.insert(bytes.begin() + std::ptrdiff_t(offset), old.begin(), old.end());
    WriteFileBytes(file, bytes);

    ScopedServices<> services;
    CDorvoDoc loaded;
    CString error;
    ASSERT_TRUE(loaded.OnOpenDocument(path, &error)) << error.ToUtf8();
    CEffectSnake* snake = nullptr;
    for (CDorvoObj* o = loaded.GetDocObj()->GetNextInTree(); o && !snake; o = o->GetNextInTree()) {
      auto* text = dynamic_cast<CTextObj*>(o);
      if (!text) continue;
      EXPECT_EQ(text->GetParentObj()->IsSceneObj(), !inGroup);
      for (CEffectObj* e : text->GetEffectList().GetEffects())
        if (auto* s = dynamic_cast<CEffectSnake*>(e)) snake = s;
    }
    ASSERT_NE(snake, nullptr);
    EXPECT_EQ(snake->GetDuration(), 40);
    EXPECT_EQ(snake->m_cyclesOrPeriod, 0);
    const double span = snake->GetLetterSpanInUse() > 0 ? snake->GetLetterSpanInUse() : 1;
    for (int c = 0; c < CEffectScaleLetter::kChannelCount; ++c) {
      EXPECT_NEAR(snake->m_period[c], 10 / span * 100, 1e-9) << "channel " << c;
    }
  }
}

}  // namespace
}  // namespace older_content_test
