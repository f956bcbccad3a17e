// Movies whose shapes come from our own SWF writer: the player draws each
// shape where its records put it, in its own colours, and the matrix of the
// placement moves it.
#include <gtest/gtest.h>

#include "base/values/color.h"
#include "geometry/shape_core.h"
#include "geometry/shape_test_util.h"
#include "geometry/shape_with_style.h"
#include "player/render_util.h"
#include "support/player_movie.h"
#include "swf/format/swf_writer.h"

using namespace playertest;

namespace {

// A square part with corner (x, y) and side s in twips, filled with colour.
void AddSquare(CShapeCore& core, int x, int y, int s, const CColor& colour) {
  auto* part = new CShapeWithStyle;
  core.AddShape(part);
  part->GetFillStyles().AddSolidFill(nullptr, colour);
  part->AddMoveTo(x, y);
  part->AddEdge(x + s, y, 0, 1, 0);
  part->AddEdge(x + s, y + s, 0, 1, 0);
  part->AddEdge(x, y + s, 0, 1, 0);
  part->AddEdge(x, y, 0, 1, 0);
}

// The shape tag the writer produces, split into code and body.
void WrittenTag(CShapeCore& core, int& code, std::vector<uint8_t>& body) {
  CSwf w;
  w.Init(CSwf::kModeExport);
  w.SetSwfVersion(8);
  core.WriteShape(w);
  CSwfBuffer& b = w.GetBuffer(CSwf::kHeader);
  const uint8_t* p = b.Data();
  const size_t n = size_t(b.GetPosition());
  ASSERT_GE(n, 2u);
  const unsigned head = unsigned(p[0]) | unsigned(p[1]) << 8;
  code = int(head >> 6);
  size_t length = head & 0x3F, at = 2;
  if (length == 0x3F) {
    ASSERT_GE(n, 6u);
    length = size_t(p[2]) | size_t(p[3]) << 8 | size_t(p[4]) << 16 | size_t(p[5]) << 24;
    at = 6;
  }
  ASSERT_EQ(at + length, n);
  body.assign(p + at, p + n);
}

bool Near(Rgba got, Rgba want) {
  return std::abs(got.r - want.r) <= 1 && std::abs(got.g - want.g) <= 1 && std::abs(got.b - want.b) <= 1 &&
         std::abs(got.a - want.a) <= 1;
}

}  // namespace

TEST(WriterRender, ShapesLandWhereTheirRecordsPutThem) {
  shapetest::CTestGraphic graphic;
  CShapeCore core;
  core.SetOwner(&graphic);
  graphic.m_core = &core;
  core.SetCharacterId(1);
  // A red square at pixels 10-29 and a green one at 50-79 (20 twips a pixel);
  // the second is off the origin, so its records begin with a move.
  AddSquare(core, 200, 200, 400, CColor(255, 0, 0, 255));
  AddSquare(core, 1000, 1000, 600, CColor(0, 160, 0, 255));
  int code = 0;
  std::vector<uint8_t> body;
  WrittenTag(core, code, body);

  Movie m(8, 100, 100);
  m.Background(0xFFFFFF).Tag(code, body).Place(1, 1).ShowFrame();
  // The same shape again, placed 10 pixels to the right and 60 down.
  m.Place(2, 1, 200, 1200).ShowFrame();
  const Frame first = RenderMovie(m.Bytes(2), 100, 100, false);
  first.Save("first");
  const Rgba red{255, 0, 0, 255}, green{0, 160, 0, 255};
  struct Probe {
    int x, y;
    Rgba want;
  };
  for (const Probe& p : {Probe{10, 10, red}, Probe{29, 29, red}, Probe{9, 20, White()}, Probe{30, 20, White()},
                         Probe{20, 9, White()}, Probe{20, 30, White()}, Probe{50, 50, green}, Probe{79, 79, green},
                         Probe{49, 60, White()}, Probe{80, 60, White()}, Probe{40, 40, White()}}) {
    EXPECT_TRUE(Near(first.At(p.x, p.y), p.want)) << "first frame at " << p.x << "," << p.y;
  }
  const Frame second = RenderMovie(m.Bytes(2), 100, 100, false, 1);
  second.Save("second");
  for (const Probe& p : {Probe{20, 70, red}, Probe{39, 89, red}, Probe{19, 80, White()}, Probe{40, 80, White()},
                         Probe{10, 10, red}, Probe{60, 60, green}}) {
    EXPECT_TRUE(Near(second.At(p.x, p.y), p.want)) << "second frame at " << p.x << "," << p.y;
  }
}
