// The graphic object: its record in every stored version, shape quality,
// shapes at frames through chained morphs, recentring, and each form of its
// SWF definition.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "base/content/object_stream.h"
#include "base/values/color.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_point_selection.h"
#include "geometry/shape_record.h"
#include "geometry/shape_services.h"
#include "geometry/shape_with_style.h"
#include "graphic_test_support.h"
#include "model/effect_list.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/util/script_text.h"
#include "platform/exceptions.h"
#include "imaging/bits_core.h"
#include "styles/fill_style.h"
#include "styles/fill_style_array.h"
#include "styles/line_style.h"
#include "styles/line_style_array.h"
#include "support/memory_archive.h"
#include "support/produced_swf.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"

namespace {

using graphictest::TGraphicDoc;
using graphictest::TMorphEffect;
using kovrin::test::Bytes;

// A closed rectangle with one solid fill (and a line when asked).
CShapeWithStyle* AddRectPart(CShapeCore& core, LONG x0, LONG y0, LONG x1, LONG y1, bool line = false) {
  auto* part = new CShapeWithStyle();
  core.AddShape(part);
  part->GetFillStyles().AddSolidFill(nullptr, CColor(200, 30, 30));
  if (line) part->GetLineStyles().AddSolid(nullptr, CColor(0, 0, 0), 20);
  part->AddMoveTo(x0, y0);
  const int l = line ? 1 : 0;
  part->AddEdge(x1, y0, l, 1, 0);
  part->AddEdge(x1, y1, l, 1, 0);
  part->AddEdge(x0, y1, l, 1, 0);
  part->AddEdge(x0, y0, l, 1, 0);
  return part;
}

CShapeCore* NewRect(LONG x0, LONG y0, LONG x1, LONG y1) {
  auto* core = new CShapeCore(0);
  AddRectPart(*core, x0, y0, x1, y1);
  return core;
}

using graphictest::Bounds;

// Deletes graphics made by a test, with what the model queued for later.
struct Cleanup {
  ~Cleanup() { CDorvoObj::DeletePendingObjects(); }
};

// ---------------------------------------------------------------------------
// The record

// The bytes of a graphic whose own part is written in the layout of an
// older version.
std::vector<BYTE> StoreVersion(CGraphicObj& g, int version, LONG overlaps, double quality) {
  return kovrin::test::StoreWith([&](CArchive& ar) {
    g.CSymbolObj::Serialize(ar);
    ar << BYTE(version);
    if (version == 1) {
      ar << WORD(77);
    } else {
      g.GetOwnCore()->Serialize(ar);
    }
    if (version == 3 || version == 4) ar << overlaps;
    if (version >= 4) ar << quality;
    if (version == 6) ar << LONG(1);
  });
}

void Load(CGraphicObj& g, const std::vector<BYTE>& bytes) {
  kovrin::test::LoadWith(bytes, [&](CArchive& ar) { g.Serialize(ar); });
}

TEST(GraphicRecord, StoresAndLoadsTheShapeAndQuality) {
  Cleanup cleanup;
  CGraphicObj g;
  AddRectPart(*g.GetOwnCore(), -100, -50, 100, 50, true);
  g.SetShapeQuality(62.5);
  g.GetOwnCore()->SetWindingFill(true);
  const auto bytes = kovrin::test::StoreWith([&](CArchive& ar) { g.Serialize(ar); });
  CGraphicObj back;
  Load(back, bytes);
  EXPECT_DOUBLE_EQ(back.GetShapeQuality(), 62.5);
  EXPECT_TRUE(back.IsSameContent(&g));
  EXPECT_TRUE(back.GetOwnCore()->GetWindingFill());
  EXPECT_FALSE(back.GetWindingFill());
  EXPECT_EQ(back.GetOwnCore()->GetOwner(), &back);
}

TEST(GraphicRecord, LoadsEveryOlderLayout) {
  Cleanup cleanup;
  struct Case {
    int version;
    double quality;  // stored from version 4
    double expectQuality;
    bool expectOverlaps;
  };
  const Case cases[] = {
      {1, 0, 100, false}, {2, 0, 100, false}, {3, 0, 100, true},  {4, 40, 40, true},
      {5, 40, 40, false}, {6, 40, 40, false}, {7, 40, 40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    CGraphicObj g;
    AddRectPart(*g.GetOwnCore(), 0, 0, 400, 200);
    g.GetOwnCore()->SetCharacterId(77);
    g.StoreTransformationPointOffset({30, 10});
    const auto bytes = StoreVersion(g, c.version, 1, c.quality);
    CGraphicObj back;
    Load(back, bytes);
    EXPECT_DOUBLE_EQ(back.GetShapeQuality(), c.expectQuality);
    EXPECT_EQ(back.GetOwnCore()->GetFillOverlaps(), c.expectOverlaps);
    if (c.version == 1) {
      EXPECT_EQ(back.GetOwnCore()->GetCharacterId(), 77);
      EXPECT_TRUE(back.GetOwnCore()->IsEmpty());
    } else {
      // The rotation centre of these versions became the shape's custom
      // reference point; a non-zero one keeps the shape where it is.
      EXPECT_EQ(back.GetOwnCore()->GetCustomReferencePoint(), CDoublePoint(30, 10));
      EXPECT_EQ(Bounds(*back.GetOwnCore()), CDoubleRect(0, 0, 400, 200));
    }
  }
}

TEST(GraphicRecord, RecentresAShapeWithoutReferencePointOnLoad) {
  Cleanup cleanup;
  CGraphicObj g;
  AddRectPart(*g.GetOwnCore(), 0, 0, 400, 200);
  const auto bytes = kovrin::test::StoreWith([&](CArchive& ar) { g.Serialize(ar); });
  CGraphicObj back;
  Load(back, bytes);
  EXPECT_EQ(Bounds(*back.GetOwnCore()), CDoubleRect(-200, -100, 200, 100));
  EXPECT_EQ(back.GetPlacementMatrix().GetTranslation(), CDoublePoint(200, 100));
}

// What a shape tells the window about the path tool while it is stored,
// loaded and let go, recorded.
struct TPathToolServices : IShapeEditingServices {
  bool frame = true;
  bool pathTool = true;
  CShapeRecord* record = nullptr;
  std::vector<CShapeRecord*> taken;
  std::vector<SPathToolHandleState> states;
  std::vector<std::pair<bool, bool>> finished;
  CShapePointSelection selection;
  bool HasMainFrame() override { return frame; }
  bool IsPathToolCurrent() override { return pathTool; }
  CShapeRecord* GetPathToolRecord() override { return record; }
  void SetPathToolRecord(CShapeRecord* r) override {
    record = r;
    taken.push_back(r);
  }
  void FinishPathToolPath(bool close, bool keep) override { finished.emplace_back(close, keep); }
  void SetPathToolHandleState(const SPathToolHandleState& state) override { states.push_back(state); }
  IShapeRecordSelection* GetActiveSelection() override { return &selection; }
};

struct ScopedShapeServices {
  explicit ScopedShapeServices(IShapeEditingServices* s) : previous(SetShapeEditingServices(s)) {}
  ~ScopedShapeServices() { SetShapeEditingServices(previous); }
  IShapeEditingServices* previous;
};

std::vector<CShapeRecord*> RecordsOf(CGraphicObj& g) {
  std::vector<CShapeRecord*> out;
  CShapeWithStyle* part = g.GetOwnCore()->GetFirstShape();
  for (POSITION pos = part->GetHeadPosition(); pos;) out.push_back(part->GetNext(pos));
  return out;
}

// A path centred on the origin (the load leaves its points where they are):
// a move-to, a flat cubic edge and a straight edge.
void AddOpenPath(CGraphicObj& g) {
  auto* part = new CShapeWithStyle();
  g.GetOwnCore()->AddShape(part);
  part->GetLineStyles().AddSolid(nullptr, CColor(0, 0, 0), 20);
  part->AddMoveTo(-100, -50);
  part->AddCubicEdge(0, -50, -60, -50, -40, -50, 1, 0, 0);
  part->AddEdge(100, 50, 1, 0, 0);
}

// The record the path tool had and the selected points come back with the
// loaded shape, while the program's frame has the path tool in hand; the
// tool's handle is the line from the control point next to that end to the
// end, and goes with the record when the record goes.
TEST(GraphicRecord, ThePathToolsRecordAndTheSelectedPointsComeBackWithTheShape) {
  Cleanup cleanup;
  struct Case {
    const char* what;
    int current;  // index of the path tool's record
    bool frame, pathTool;
    bool hasHandle;
    CPoint lineStart, lineEnd;
    CRect invalid;
  };
  const Case cases[] = {
      {"the move-to, before a cubic edge: its first control point", 0, true, true, true, {-60, -50}, {-100, -50},
       {-103, -53, -57, -47}},
      {"a cubic edge: its second control point", 1, true, true, true, {-40, -50}, {0, -50}, {-43, -53, 3, -47}},
      {"a straight edge: no handle", 2, true, true, false, {100, 50}, {100, 50}, {97, 47, 103, 53}},
      {"another tool in hand", 1, true, false, false, {}, {}, {}},
      {"no frame", 1, false, true, false, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TPathToolServices services;
    ScopedShapeServices installed(&services);
    std::vector<BYTE> bytes;
    {
      CGraphicObj g;
      AddOpenPath(g);
      const std::vector<CShapeRecord*> records = RecordsOf(g);
      services.record = records[size_t(c.current)];
      services.selection.SelectShapeRecord(records[1]);
      bytes = kovrin::test::StoreWith([&](CArchive& ar) { g.Serialize(ar); });
      services.selection.Clear();
      services.record = nullptr;
    }
    services.frame = c.frame;
    services.pathTool = c.pathTool;
    const bool restored = c.frame && c.pathTool;
    {
      CGraphicObj back;
      Load(back, bytes);
      const std::vector<CShapeRecord*> records = RecordsOf(back);
      ASSERT_EQ(records.size(), 3u);
      EXPECT_EQ(services.selection.GetRecords(), restored ? std::vector<CShapeRecord*>{records[1]}
                                                          : std::vector<CShapeRecord*>{});
      ASSERT_EQ(services.taken.size(), restored ? 1u : 0u);
      if (!restored) {
        EXPECT_TRUE(services.states.empty());
        continue;
      }
      EXPECT_EQ(services.taken[0], records[size_t(c.current)]);
      ASSERT_EQ(services.states.size(), 1u);
      const SPathToolHandleState& state = services.states[0];
      EXPECT_EQ(state.hasHandle, c.hasHandle);
      EXPECT_EQ(state.lineStart, c.lineStart);
      EXPECT_EQ(state.lineEnd, c.lineEnd);
      EXPECT_EQ(state.handleOffset, c.hasHandle ? c.lineEnd - c.lineStart : CPoint(0, 0));
      EXPECT_EQ(state.dragOffset, CPoint(0, 0));
      EXPECT_EQ(state.invalid, c.invalid);
    }
    // The record went with the shape: the tool ended its path, the shape
    // left as it was.
    EXPECT_EQ(services.finished, (std::vector<std::pair<bool, bool>>{{false, true}}));
    EXPECT_EQ(services.record, nullptr);
    EXPECT_TRUE(services.selection.IsEmpty());
  }
}

// Loads into a new graphic that a failed load may hand to the load-failure
// guard; false when the load failed.
bool LoadsCleanly(const std::vector<BYTE>& bytes) {
  auto* g = new CGraphicObj();
  try {
    Load(*g, bytes);
  } catch (const CException&) {
    bool guarded = false;
    for (int i = 0; i < CLoadFailObjs::GetStackSize(); ++i) guarded = guarded || CLoadFailObjs::GetEntry(i) == g;
    CLoadFailObjs::DeletePartlyLoaded(0);
    if (!guarded) delete g;
    return false;
  }
  delete g;
  return true;
}

TEST(GraphicRecord, RefusesNewerVersionsAndBadQuality) {
  Cleanup cleanup;
  CGraphicObj g;
  AddRectPart(*g.GetOwnCore(), 0, 0, 400, 200);
  EXPECT_FALSE(LoadsCleanly(StoreVersion(g, 9, 0, 50)));
  // A record cut short is an error, not a crash.
  auto cut = StoreVersion(g, 8, 0, 50);
  cut.resize(cut.size() - 5);
  EXPECT_FALSE(LoadsCleanly(cut));

  // A quality that is not a number loads as the highest quality.
  CGraphicObj nan;
  Load(nan, StoreVersion(g, 8, 0, std::numeric_limits<double>::quiet_NaN()));
  EXPECT_DOUBLE_EQ(nan.GetShapeQuality(), 100.0);
}

TEST(GraphicRecord, DamagedBytesLoadOrFailCleanly) {
  Cleanup cleanup;
  CGraphicObj g;
  AddRectPart(*g.GetOwnCore(), 0, 0, 400, 200, true);
  const auto bytes = StoreVersion(g, 8, 0, 80);
  // Every byte in turn set to values that make counts, lengths and tags
  // extreme: each load either succeeds or ends in an exception.
  for (size_t i = 0; i < bytes.size(); ++i) {
    for (BYTE v : {BYTE(0x00), BYTE(0x7F), BYTE(0xFF)}) {
      auto damaged = bytes;
      damaged[i] = v;
      LoadsCleanly(damaged);
    }
  }
}

// ---------------------------------------------------------------------------
// Quality

TEST(GraphicQuality, EachTimelineAndTheMovieReduceOnce) {
  Cleanup cleanup;
  auto* doc = new TGraphicDoc();
  doc->shapeReduction = 50;
  auto* scene = new CSceneObj(doc);
  doc->AddChildTail(scene);
  scene->SetQualityReduction(1, 20);
  auto* g = new CGraphicObj(scene);
  scene->AddChildTail(g);
  EXPECT_DOUBLE_EQ(g->GetEffectiveShapeQuality(), 40.0);
  g->SetShapeQuality(50);
  EXPECT_DOUBLE_EQ(g->GetEffectiveShapeQuality(), 20.0);
  doc->DeleteContents();
  CDorvoObj::DeleteLater(doc);
}

// ---------------------------------------------------------------------------
// Shapes at frames

TEST(GraphicFrames, MorphsChainInListOrder) {
  Cleanup cleanup;
  CGraphicObj g;
  AddRectPart(*g.GetOwnCore(), 0, 0, 100, 100);
  g.AddEffect(new TMorphEffect(10, 11, NewRect(0, 0, 300, 100)));   // frames 10..20
  g.AddEffect(new TMorphEffect(30, 11, NewRect(0, 0, 300, 500)));   // frames 30..40
  auto width = [&](int frame) { return Bounds(*g.GetShapeAtFrame(frame)).Width(); };
  auto height = [&](int frame) { return Bounds(*g.GetShapeAtFrame(frame)).Height(); };
  EXPECT_EQ(g.GetShapeAtFrame(5).GetPointer(), g.GetOwnCore());
  const double t15 = EasingValue(5, 11, false, 0, false, false);
  EXPECT_NEAR(width(15), 100 + 200 * t15, 1);
  EXPECT_DOUBLE_EQ(width(20), 300);  // the last frame shows the target
  EXPECT_DOUBLE_EQ(width(25), 300);  // between the two morphs
  EXPECT_DOUBLE_EQ(height(25), 100);
  EXPECT_NEAR(height(35), 100 + 400 * t15, 1);
  EXPECT_DOUBLE_EQ(height(50), 500);
  EXPECT_EQ(g.GetShapeAtFrame(-1).GetPointer(), g.GetOwnCore());
  EXPECT_TRUE(g.HasShapeMorph());
  std::vector<CShapeCore*> cores;
  g.CollectShapeCores(cores, nullptr);
  EXPECT_EQ(cores.size(), 3u);
}

// A shape keeps the target shape of a morph it is given only when a shape
// half-way between the two can be made: another number of parts or edges
// cannot be blended, and the effect is added without its target.
TEST(GraphicFrames, AMorphTargetThatCannotBlendIsDropped) {
  Cleanup cleanup;
  CGraphicObj g;
  AddRectPart(*g.GetOwnCore(), 0, 0, 100, 100);
  auto* twoParts = NewRect(0, 0, 300, 100);
  AddRectPart(*twoParts, 400, 0, 500, 100);
  auto* triangle = new CShapeCore(0);
  CShapeWithStyle* t = new CShapeWithStyle();
  triangle->AddShape(t);
  t->GetFillStyles().AddSolidFill(nullptr, CColor(200, 30, 30));
  t->AddMoveTo(0, 0);
  t->AddEdge(100, 0, 0, 1, 0);
  t->AddEdge(50, 100, 0, 1, 0);
  t->AddEdge(0, 0, 0, 1, 0);
  struct Case {
    const char* what;
    CShapeCore* target;
    bool kept;
  };
  const Case cases[] = {{"a wider rectangle", NewRect(0, 0, 300, 100), true},
                        {"two rectangles", twoParts, false},
                        {"a triangle", triangle, false}};
  int start = 0;
  for (const Case& c : cases) {
    auto* morph = new TMorphEffect(start, 5, c.target);
    start += 10;
    g.AddEffect(morph);
    EXPECT_EQ(morph->HasTargetShape(), c.kept) << c.what;
  }
}

TEST(GraphicFrames, LinkedRecordsAreTheSameVertexInEveryKeyShape) {
  Cleanup cleanup;
  CGraphicObj g;
  AddRectPart(*g.GetOwnCore(), 0, 0, 100, 100);
  g.AddEffect(new TMorphEffect(1, 10, NewRect(0, 0, 300, 100)));
  const CShapeWithStyle* part = g.GetOwnCore()->GetParts().GetHead();
  POSITION pos = part->GetHeadPosition();
  part->GetNext(pos);
  const CShapeRecord* second = part->GetAt(pos);
  std::vector<CShapeRecord*> linked;
  g.GetLinkedRecords(second, linked);
  ASSERT_EQ(linked.size(), 1u);
  EXPECT_EQ(linked[0]->GetEndPoint(), CPoint(300, 0));
}

// The records an edit extends together: the record of the own shape first,
// then the same record of each key shape that has the same structure; a
// key shape that no longer matches (another count of records) is left out.
TEST(GraphicFrames, MatchingRecordsAreTheKeyShapesOfTheSameStructure) {
  Cleanup cleanup;
  CGraphicObj g;
  AddRectPart(*g.GetOwnCore(), 0, 0, 100, 100);
  CShapeCore* wide = NewRect(0, 0, 300, 100);
  CShapeCore* tall = NewRect(0, 0, 100, 300);
  g.AddEffect(new TMorphEffect(1, 10, wide));
  g.AddEffect(new TMorphEffect(20, 10, tall));
  std::vector<CShapeCore*> cores;
  g.CollectShapeCores(cores, nullptr);
  ASSERT_EQ(cores.size(), 3u);
  CShapeRecord* last = g.GetOwnCore()->GetParts().GetHead()->GetTail();
  std::vector<CShapeRecord*> matching;
  g.CollectMatchingRecords(last, matching);
  ASSERT_EQ(matching.size(), 3u);
  EXPECT_EQ(matching[0], last);
  EXPECT_EQ(matching[1], cores[1]->GetParts().GetHead()->GetTail());
  EXPECT_EQ(matching[2], cores[2]->GetParts().GetHead()->GetTail());
  // One key shape takes an edge more: it no longer has the structure.
  cores[2]->GetParts().GetHead()->AddEdge(50, 50, 0, 0, 0);
  matching.clear();
  g.CollectMatchingRecords(last, matching);
  ASSERT_EQ(matching.size(), 2u);
  EXPECT_EQ(matching[1], cores[1]->GetParts().GetHead()->GetTail());
  // A record of a key shape is not the own core's: only itself.
  matching.clear();
  g.CollectMatchingRecords(cores[1]->GetParts().GetHead()->GetTail(), matching);
  EXPECT_EQ(matching.size(), 1u);
  matching.clear();
  g.CollectMatchingRecords(nullptr, matching);
  EXPECT_TRUE(matching.empty());
}

// ---------------------------------------------------------------------------
// Geometry

TEST(GraphicGeometry, RecentringKeepsThePlaceOnTheStage) {
  Cleanup cleanup;
  CGraphicObj g;
  AddRectPart(*g.GetOwnCore(), 0, 0, 200, 80);
  CMatrix3 m;
  m.SetTranslation({5, 5});
  g.SetPlacementMatrix(m);
  g.CenterSymbolOnOrigin();
  EXPECT_EQ(Bounds(*g.GetOwnCore()), CDoubleRect(-100, -40, 100, 40));
  EXPECT_EQ(g.GetPlacementMatrix().GetTranslation(), CDoublePoint(105, 45));
  // Centred already: nothing moves.
  g.CenterSymbolOnOrigin();
  EXPECT_EQ(Bounds(*g.GetOwnCore()), CDoubleRect(-100, -40, 100, 40));
  EXPECT_EQ(g.GetPlacementMatrix().GetTranslation(), CDoublePoint(105, 45));
}

TEST(GraphicGeometry, HandlesOutsideTheArrayAndPivots) {
  Cleanup cleanup;
  CGraphicObj g;
  AddRectPart(*g.GetOwnCore(), -10, -10, 10, 10);
  const CDoublePoint none = g.GetHandlePoint(3, false);
  EXPECT_EQ(none.x, CGraphicObj::kUndefinedCoordinate);
  EXPECT_FALSE(g.SetHandlePoint(0, {1, 1}));
  g.SetPivot(10.3, 7.74);
  EXPECT_EQ(g.GetPivot(-2), CDoublePoint(10.5, 7.5));
}

TEST(GraphicGeometry, TrianglesAreOneClosedPartOfThreeEdges) {
  Cleanup cleanup;
  struct Case {
    std::vector<CPoint> points;
    bool triangle;
  };
  const Case cases[] = {
      {{{0, 0}, {100, 0}, {0, 100}, {0, 0}}, true},
      {{{0, 0}, {100, 0}, {0, 100}, {0, 1}}, false},
      {{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}, false},
  };
  for (const Case& c : cases) {
    CGraphicObj g;
    auto* part = new CShapeWithStyle();
    g.GetOwnCore()->AddShape(part);
    part->AddMoveTo(c.points[0]);
    for (size_t i = 1; i < c.points.size(); ++i) part->AddEdge(c.points[i], 0, 1, 0);
    EXPECT_EQ(g.IsTriangle(), c.triangle);
    CDoublePoint corners[3];
    EXPECT_EQ(g.GetTriangle(corners), c.triangle);
  }
}

// ---------------------------------------------------------------------------
// SWF definitions

struct Tag {
  unsigned code;
  Bytes body;
};

std::vector<Tag> Tags(const Bytes& b) {
  std::vector<Tag> tags;
  size_t pos = 0;
  while (pos + 2 <= b.size()) {
    const unsigned head = b[pos] | (b[pos + 1] << 8);
    pos += 2;
    size_t length = head & 0x3F;
    if (length == 0x3F) {
      length = b[pos] | (b[pos + 1] << 8) | (b[pos + 2] << 16) | (size_t(b[pos + 3]) << 24);
      pos += 4;
    }
    tags.push_back({head >> 6, Bytes(b.begin() + long(pos), b.begin() + long(pos + length))});
    pos += length;
  }
  return tags;
}

std::vector<unsigned> Codes(const std::vector<Tag>& tags) {
  std::vector<unsigned> codes;
  for (const Tag& t : tags) codes.push_back(t.code);
  return codes;
}

// One export writer for several graphics, so that their definitions can
// share one movie; each emission answers the tags it wrote and the id its
// placement refers to.
struct Emitted {
  bool ok = false;
  int id = 0;
  std::vector<Tag> tags;
};

class Exporter {
 public:
  explicit Exporter(int version = 8) : m_version(version) {
    m_writer.Init(CSwf::kModeExport);
    m_writer.SetSwfVersion(version);
    m_writer.SelectBuffer(CSwf::kHeader);
  }
  Emitted Emit(CGraphicObj& g) {
    CSwfBuffer& buf = m_writer.GetBuffer(CSwf::kHeader);
    const LONG before = buf.GetPosition();
    Emitted e;
    e.ok = g.WriteDefinition(&m_writer, false, 0);
    e.id = g.GetPlaceInfo().characterId;
    e.tags = Tags(Bytes(buf.Data() + before, buf.Data() + buf.GetPosition()));
    if (e.ok) m_placed.push_back(e.id);
    return e;
  }
  // Every definition placed in a one-frame movie, through the outside
  // checker.
  void CheckMovie(const std::string& name) {
    CSwfBuffer& buf = m_writer.GetBuffer(CSwf::kHeader);
    Bytes tags(buf.Data(), buf.Data() + buf.GetPosition());
    for (size_t i = 0; i < m_placed.size(); ++i) {
      Bytes place;
      kovrin::test::Put16(place, unsigned(m_placed[i]));
      kovrin::test::Put16(place, unsigned(i + 1));
      place.push_back(0);  // identity matrix
      kovrin::test::PutTag(tags, 4, place);
    }
    kovrin::test::PutTag(tags, 1, {});
    kovrin::test::PutTag(tags, 0, {});
    kovrin::test::CheckProducedSwf(kovrin::test::Movie(m_version, 1, tags), name);
  }

 private:
  int m_version;
  CSwf m_writer;
  std::vector<int> m_placed;
};

int TagId(const Tag& t) { return t.body.size() >= 2 ? t.body[0] | (t.body[1] << 8) : -1; }

TEST(GraphicSwf, EachFormOfTheDefinition) {
  Cleanup cleanup;
  Exporter out;
  {
    SCOPED_TRACE("shape");
    CGraphicObj g;
    AddRectPart(*g.GetOwnCore(), -100, -100, 100, 100, true);
    const Emitted e = out.Emit(g);
    ASSERT_TRUE(e.ok);
    EXPECT_EQ(Codes(e.tags), std::vector<unsigned>{SwfTag::kDefineShape});
    EXPECT_NE(e.id, 0);
    EXPECT_EQ(g.GetOwnCore()->GetScaleFactor(), 1);
  }
  {
    SCOPED_TRACE("glyph text");
    CGraphicObj g;
    AddRectPart(*g.GetOwnCore(), -100, -100, 100, 100);
    g.SetFillOverlaps(true);
    const Emitted e = out.Emit(g);
    ASSERT_TRUE(e.ok);
    ASSERT_EQ(e.tags.size(), 2u);
    EXPECT_EQ(e.tags[1].code, unsigned(SwfTag::kDefineText));
  }
  {
    SCOPED_TRACE("morph chain");
    CGraphicObj g;
    AddRectPart(*g.GetOwnCore(), -100, -100, 100, 100);
    g.SetFillOverlaps(true);  // a morphing shape is never glyph text
    g.AddEffect(new TMorphEffect(1, 10, NewRect(-300, -100, 300, 100)));
    g.AddEffect(new TMorphEffect(11, 10, NewRect(-300, -500, 300, 500)));
    const Emitted e = out.Emit(g);
    ASSERT_TRUE(e.ok);
    EXPECT_EQ(Codes(e.tags), (std::vector<unsigned>{SwfTag::kDefineMorphShape, SwfTag::kDefineMorphShape}));
    EXPECT_EQ(e.id, TagId(e.tags[0]));  // the node refers to the first morph
  }
  {
    SCOPED_TRACE("script target in a clip");
    CGraphicObj g;
    AddRectPart(*g.GetOwnCore(), -100, -100, 100, 100);
    g.SetTargetableRaw(true);
    g.SetName(CString(u"box"));
    const Emitted e = out.Emit(g);
    ASSERT_TRUE(e.ok);
    EXPECT_EQ(Codes(e.tags), (std::vector<unsigned>{SwfTag::kDefineShape, SwfTag::kDefineSprite}));
    EXPECT_EQ(e.id, TagId(e.tags[1]));
    EXPECT_EQ(g.GetInnerShapeId(), TagId(e.tags[0]));
  }
  {
    SCOPED_TRACE("imported");
    CGraphicObj g;
    AddRectPart(*g.GetOwnCore(), -100, -100, 100, 100);
    g.SetImportEnabled(true);
    g.SetAssetSwfFile(CString(u"lib.swf"));
    g.SetAssetImportName(CString(u"star"));
    Exporter own;
    const Emitted e = own.Emit(g);
    EXPECT_TRUE(e.ok);
    EXPECT_NE(e.id, 0);
    for (const Tag& t : e.tags) EXPECT_NE(t.code, unsigned(SwfTag::kDefineShape));
  }
  {
    SCOPED_TRACE("empty");
    CGraphicObj g;
    const Emitted e = out.Emit(g);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.id, 0);
    EXPECT_TRUE(e.tags.empty());
  }
  out.CheckMovie("GraphicSwf.EachForm");
}

TEST(GraphicSwf, ACoarseShapeIsWrittenSmallerAndScaledBackUp) {
  Cleanup cleanup;
  CGraphicObj g;
  auto* part = new CShapeWithStyle();
  g.GetOwnCore()->AddShape(part);
  part->GetFillStyles().AddSolidFill(nullptr, CColor(0, 0, 200));
  // A wide ring of many curves: coarse coordinates save many bytes.
  const double pi = 3.14159265358979323846;
  auto at = [&](double i) {
    return CPoint(LONG(std::lround(20000 * std::cos(pi * i / 40))), LONG(std::lround(20000 * std::sin(pi * i / 40))));
  };
  part->AddMoveTo(at(0));
  for (int i = 1; i <= 80; ++i) part->AddCurveEdge(at(i % 80), at(i - 0.5), 0, 1, 0, false);
  g.SetShapeQuality(0);
  Exporter out;
  const Emitted first = out.Emit(g);
  ASSERT_TRUE(first.ok);
  ASSERT_GT(g.GetEmittedExportScale(), 1);
  EXPECT_EQ(Codes(first.tags), (std::vector<unsigned>{SwfTag::kDefineShape, SwfTag::kDefineSprite}));
  // The factor is searched afresh for every emission, and the core is back
  // at scale 1 afterwards.
  EXPECT_EQ(g.GetOwnCore()->GetScaleFactor(), 1);
  g.SetShapeQuality(100);
  const Emitted second = out.Emit(g);
  ASSERT_TRUE(second.ok);
  EXPECT_EQ(g.GetEmittedExportScale(), 1);
  EXPECT_EQ(Codes(second.tags), std::vector<unsigned>{SwfTag::kDefineShape});
  out.CheckMovie("GraphicSwf.ScaledWrapper");
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// Names and break into shapes

// A graphic filled with a bitmap whose pixel object carries a file name and
// a source tag.
void AddBitmapPart(CGraphicObj& g, const char16_t* file, DWORD tag) {
  auto* part = AddRectPart(*g.GetOwnCore(), 0, 0, 100, 100);
  CSmartHandle<CBitsJPEG> bits;
  bits.SetPointer(new CBitsJPEG(nullptr));
  CSmartHandle<CBitsObj> pixels;
  pixels.SetPointer(new CBitsObj());
  pixels->SetFileName(CString(file));
  pixels->SetSourceId(tag);
  const DWORD white = 0xFFFFFFFFu;
  pixels->SetPixelData(&white, 1, 1);
  bits->SetBits(pixels);
  part->GetFillStyles().RemoveAll();
  part->GetFillStyles().AddClippedBitmapFill(nullptr, bits, CMatrix3());
}

TEST(GraphicNames, NameOrTypeNameFromBitmapSources) {
  Cleanup cleanup;
  struct Case {
    const char16_t* file;
    DWORD tag;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"/pics/anim.gif", 0x80000002u, u"anim.gif(0003)"},
      {u"C:\\movies\\intro.swf", 0xC000000Cu, u"intro.swf[0012]"},
      {u"sky.png", 0, u"sky.png"},
  };
  for (const Case& c : cases) {
    CGraphicObj g;
    AddBitmapPart(g, c.file, c.tag);
    EXPECT_EQ(g.GetNameOrTypeName(), CString(c.expected));
    g.SetName(CString(u"Logo"));
    EXPECT_EQ(g.GetNameOrTypeName(), CString(u"Logo"));
    EXPECT_EQ(g.GetDisplayName(), CString(u"Logo ") + CString(c.file));
  }
}

// A graphic in a group under a document root.
struct Tree {
  Tree() {
    parent = new CSymbolObj(doc);
    doc->AddChildTail(parent);
    graphic = new CGraphicObj(parent);
    parent->AddChildTail(graphic);
  }
  ~Tree() {
    doc->DeleteContents();
    CDorvoObj::DeleteLater(doc);
  }
  TGraphicDoc* doc = new TGraphicDoc();
  CSymbolObj* parent = nullptr;
  CGraphicObj* graphic = nullptr;
};

TEST(GraphicBreak, OneGraphicPerContourInAGroup) {
  Cleanup cleanup;
  Tree tree;
  CSymbolObj* parent = tree.parent;
  CGraphicObj* g = tree.graphic;
  CShapeCore& core = *g->GetOwnCore();
  AddRectPart(core, 0, 0, 100, 100);
  AddRectPart(core, 200, 0, 300, 100);
  // The third contour: two fills of which the edges use only the second, and
  // two equal line styles.
  CShapeWithStyle* third = AddRectPart(core, 400, 0, 600, 100, true);
  third->GetFillStyles().AddSolidFill(nullptr, CColor(0, 99, 0));
  auto* sameLine = static_cast<CLineStyle*>(third->GetLineStyles().GetAt(0)->Clone(&third->GetLineStyles()));
  third->GetLineStyles().AddStyle(sameLine, true);
  int i = 0;
  for (POSITION pos = third->GetHeadPosition(); pos; ++i) {
    if (auto* e = dynamic_cast<CEdge*>(third->GetNext(pos))) {
      e->SetFillStyle0(2);
      e->SetLineStyleIndex(i % 2 ? 1 : 2);
    }
  }
  g->AddEffect(new TMorphEffect(1, 5, nullptr));

  ASSERT_TRUE(g->BreakIntoShapes(nullptr, nullptr));
  ASSERT_EQ(parent->GetChildCount(), 1);
  auto* group = dynamic_cast<CSymbolObj*>(parent->GetChildren().GetHead());
  ASSERT_NE(group, nullptr);
  EXPECT_FALSE(group->IsGraphicObj());
  ASSERT_EQ(group->GetChildCount(), 3);
  EXPECT_EQ(group->GetEffectList().GetChildCount(), 1);
  // The last contour first; each piece centred on its origin.
  std::vector<double> widths;
  for (POSITION pos = group->GetChildren().GetHeadPosition(); pos;) {
    auto* piece = dynamic_cast<CGraphicObj*>(group->GetChildAt(pos));
    group->GetChildren().GetNext(pos);
    ASSERT_NE(piece, nullptr);
    const CDoubleRect r = Bounds(*piece->GetOwnCore());
    EXPECT_EQ(r.CenterPoint(), CDoublePoint(0, 0));
    widths.push_back(r.Width());
  }
  EXPECT_EQ(widths, (std::vector<double>{200, 100, 100}));
  const CShapeWithStyle* split = dynamic_cast<CGraphicObj*>(group->GetChildren().GetHead())->GetOwnCore()->GetFirstShape();
  EXPECT_EQ(split->GetFillStyles().GetCount(), 1);
  EXPECT_EQ(split->GetLineStyles().GetCount(), 1);
}

// Break Apart: the parts stand in the parent, and nothing is left of the
// shape or of the group that held the parts for a moment.
TEST(GraphicBreak, BreakApartPutsThePartsInTheParentAndFreesTheRest) {
  Cleanup cleanup;
  Tree tree;
  CSymbolObj* parent = tree.parent;
  CGraphicObj* g = tree.graphic;
  AddRectPart(*g->GetOwnCore(), 0, 0, 100, 100);
  AddRectPart(*g->GetOwnCore(), 200, 0, 300, 100);
  CDorvoObj::DeletePendingObjects();
  const size_t live = CDorvoObj::GetLiveObjectCount();
  // What one more shape holds alive (its own lists included).
  size_t perShape = 0;
  {
    auto* one = new CGraphicObj();
    perShape = CDorvoObj::GetLiveObjectCount() - live;
    CDorvoObj::DeleteLater(one);
    CDorvoObj::DeletePendingObjects();
  }
  ASSERT_EQ(CDorvoObj::GetLiveObjectCount(), live);
  ASSERT_TRUE(g->BreakApart(nullptr, nullptr));
  ASSERT_EQ(parent->GetChildCount(), 2);
  for (POSITION pos = parent->GetChildren().GetHeadPosition(); pos;)
    EXPECT_TRUE(parent->GetChildren().GetNext(pos)->IsGraphicObj());
  CDorvoObj::DeletePendingObjects();
  EXPECT_EQ(CDorvoObj::GetLiveObjectCount(), live + perShape) << "two pieces for one shape";
}

TEST(GraphicBreak, AOneContourGraphicStays) {
  Cleanup cleanup;
  Tree tree;
  CSymbolObj* parent = tree.parent;
  CGraphicObj* g = tree.graphic;
  AddRectPart(*g->GetOwnCore(), 0, 0, 100, 100);
  EXPECT_FALSE(g->BreakIntoShapes(nullptr, nullptr));
  EXPECT_EQ(parent->GetChildren().GetHead(), g);
  CGraphicObj orphan;
  AddRectPart(*orphan.GetOwnCore(), 0, 0, 100, 100);
  AddRectPart(*orphan.GetOwnCore(), 0, 0, 100, 100);
  EXPECT_FALSE(orphan.BreakIntoShapes(nullptr, nullptr));  // no parent
}

}  // namespace

TEST(GraphicFactory, TheModelMakesRectangleShapes) {
  Cleanup cleanup;
  CSymbolObj* made = CreateRectangleShapeObject(nullptr, CDoubleRect(0, 0, 200, 100), CColor(0, 0, 0, 0),
                                                CString(u"Hit Rectangle"));
  std::unique_ptr<CGraphicObj> shape(dynamic_cast<CGraphicObj*>(made));
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->GetName(), CString(u"Hit Rectangle"));
  EXPECT_FALSE(shape->GetOwnCore()->HasLineStyle());
  // Centred on its origin and placed where it was asked for, it loads back
  // as it was stored (a load recentres a shape that is not).
  EXPECT_EQ(Bounds(*shape->GetOwnCore()), CDoubleRect(-100, -50, 100, 50));
  EXPECT_EQ(shape->GetPlacementMatrix().GetTranslation(), CDoublePoint(100, 50));
  const auto bytes = kovrin::test::StoreWith([&](CArchive& ar) { shape->Serialize(ar); });
  CGraphicObj back;
  Load(back, bytes);
  EXPECT_EQ(Bounds(*back.GetOwnCore()), CDoubleRect(-100, -50, 100, 50));
  EXPECT_EQ(back.GetPlacementMatrix().GetTranslation(), CDoublePoint(100, 50));
}
