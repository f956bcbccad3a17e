// Break into Pieces: a shape character is cut along grid lines, mesh
// diagonals or the edges of a random triangulation, put into a constrained
// triangulation whose cells are labelled with the fills that cover them,
// merged back piece by piece and written out as one part per piece, in a
// cascade order. A plain axis-aligned rectangle takes a short way.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "geometry/cdt.h"
#include "base/values/double_point_array.h"
#include "base/values/scalar.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "styles/fill_style.h"
#include "styles/line_style.h"

namespace {

// String ids for the progress window: its title, then one text per kind of step. None may be 0,
// because PieceProgress takes 0 to mean that no text has been set yet.
enum : UINT {
  kIdsBreakTitle = 7730,
  kIdsRandomPatterns = 7731,
  kIdsCutHorizontally = 7732,
  kIdsCutVertically = 7733,
  kIdsCutDiagonally = 7734,
  kIdsCutting = 7735,
  kIdsBreaking = 7736,
  kIdsMerging = 7737,
  kIdsGeneratingShapes = 7738,
};

// The progress window of one run; every step may be cancelled.
class PieceProgress {
 public:
  PieceProgress() : m_display(Services().BeginProgress(LoadString(kIdsBreakTitle), true)) {
    if (m_display) m_display->SetRange(0, 1000);
  }
  // False once the user has cancelled.
  bool Step(UINT message, double fraction) {
    // Without a display nobody can cancel, so the run goes on as if each step had been accepted.
    if (!m_display) return true;
    // Steps come once per record or cell, so the text is loaded and set only when the stage
    // changes.
    if (message != m_message) {
      m_message = message;
      m_display->SetText(LoadString(message));
    }
    m_display->SetPos(int(std::clamp(fraction, 0.0, 1.0) * 1000));
    return !m_display->IsCancelled();
  }

 private:
  std::unique_ptr<ProgressDisplay> m_display;
  UINT m_message = 0;
};

// The window of the run that calls the rectangle's short way.
thread_local PieceProgress* g_progress = nullptr;

// A triangulation domain that holds the bounds with room for the cut lines:
// the usual square when the shape fits into it, a wider one otherwise.
void DomainFor(const CDoubleRect& r, LONG& low, LONG& high) {
  low = CCDT::kDefaultMin;
  high = CCDT::kDefaultMax;
  if (r.IsEmpty()) return;
  // The reach is the largest distance of a side from zero, plus a small margin, because the domain
  // is symmetric about the origin. A furthest coordinate of 50000 gives 50004; if that is not
  // below the default maximum, the domain becomes -100008 to 100008, or less where kLargestExtent
  // caps it. An empty rectangle keeps the default.
  const double reach = std::max({std::fabs(r.left), std::fabs(r.top), std::fabs(r.right), std::fabs(r.bottom)}) + 4;
  if (reach < CCDT::kDefaultMax) return;
  const double wide = std::min(reach * 2, double(CCDT::kLargestExtent));
  low = -LONG(wide);
  high = LONG(wide);
}

// Cascade orders: four keys, each ascending; orders 8 to 15 are 0 to 7
// reversed.
void CascadeKeys(int order, const CPolygon* cell, LONGLONG keys[4]) {
  // The tags are a grid cell's column and row, so order 0 goes row by row and order 1 column by
  // column. Orders 4 and 5 go by diagonals: in a 2 by 2 grid the sums are 0, 1, 1, 2, and the
  // second key settles the tie. Cells with equal tags are told apart by their centres.
  const LONGLONG a = cell->m_tagA, b = cell->m_tagB;
  const CPoint c = cell->GetCentre(false);
  const LONGLONG x = c.x, y = c.y;
  const int base = order % 8;
  switch (base) {
    case 0: keys[0] = b; keys[1] = a; keys[2] = y; keys[3] = x; break;
    case 1: keys[0] = a; keys[1] = b; keys[2] = x; keys[3] = y; break;
    case 2: keys[0] = b; keys[1] = -a; keys[2] = y; keys[3] = -x; break;
    case 3: keys[0] = -a; keys[1] = b; keys[2] = -x; keys[3] = y; break;
    case 4: keys[0] = a + b; keys[1] = a; keys[2] = x + y; keys[3] = x; break;
    case 5: keys[0] = a + b; keys[1] = b; keys[2] = x + y; keys[3] = y; break;
    case 6: keys[0] = b - a; keys[1] = -a; keys[2] = y - x; keys[3] = -x; break;
    default: keys[0] = b - a; keys[1] = b; keys[2] = y - x; keys[3] = y; break;
  }
  if (order >= 8)
    for (int i = 0; i < 4; ++i) keys[i] = -keys[i];
}

void SortCells(std::vector<CPolygon*>& cells, int order, int orderSeed) {
  // An order outside 0 to 16 leaves the cells as they came.
  if (order < 0 || order > 16) return;
  if (order == 16) {
    // A shuffle by the seeded generator: the same seed, the same order.
    MsvcRandom rng(static_cast<DWORD>(orderSeed));
    // A shuffle from the back: slot i - 1 is swapped with one at or before it and not touched
    // again, so no cell is lost or doubled.
    for (size_t i = cells.size(); i > 1; --i) {
      const size_t j = (size_t(rng.Next()) << 15 | size_t(rng.Next())) % i;
      std::swap(cells[i - 1], cells[j]);
    }
    return;
  }
  std::vector<std::pair<std::array<LONGLONG, 4>, CPolygon*>> keyed;
  keyed.reserve(cells.size());
  for (CPolygon* c : cells) {
    std::array<LONGLONG, 4> k{};
    CascadeKeys(order, c, k.data());
    keyed.emplace_back(k, c);
  }
  // Arrays compare key by key from the first. Cells that tie on all four keep their incoming
  // order, in the reversed orders too.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
  for (size_t i = 0; i < cells.size(); ++i) cells[i] = keyed[i].second;
}

// The points of an edge from its start: start, control points, end.
CDoublePointArray EdgePoints(const CShapeRecord* edge) {
  // A record numbers its end point 0 and its control points from 1, so the end is added last.
  // Callers rely on the first item being the start and the last being the end.
  CDoublePointArray pts;
  pts.Add(edge->GetStartPoint());
  for (int i = 1; i <= edge->GetControlPointCount(); ++i) pts.Add(edge->GetPoint(i));
  pts.Add(edge->GetPoint(0));
  return pts;
}

bool BoxesMeet(const CDoublePointArray& a, const CDoublePointArray& b) {
  const CDoubleRect ra = a.GetBounds(), rb = b.GetBounds();
  // Boxes that merely touch count as meeting. A horizontal or vertical edge has a box without
  // height or width, and a strict test would miss edges that meet on such a line.
  return ra.left <= rb.right && rb.left <= ra.right && ra.top <= rb.bottom && rb.top <= ra.bottom;
}

// Every record of the core in order, across parts.
void CollectRecords(const CShapeCore& core, std::vector<CShapeRecord*>& out) {
  out.clear();
  for (POSITION pp = core.GetParts().GetHeadPosition(); pp;) {
    const CShapeWithStyle* part = core.GetParts().GetNext(pp);
    for (POSITION pos = part->GetHeadPosition(); pos;) out.push_back(part->GetNext(pos));
  }
}

// Adds the edge of a cell into a part by its constraint kind.
void AddCellEdge(CShapeWithStyle* part, const CPolygon::Vertex& edge, const CPoint& end, int line, int fill) {
  if (edge.kind == 0) {
    part->AddEdge(end, line, fill, 0);
  } else if (edge.kind == 1 && !edge.controls.empty()) {
    part->AddCurveEdge(end, edge.controls[0], line, fill, 0, true);
  } else if (edge.kind == 2 && edge.controls.size() >= 2) {
    part->AddCubicEdge(end, edge.controls[0], edge.controls[1], line, fill, 0);
  } else {
    // An edge of another kind, or one short of its control points, becomes a straight edge without
    // a line, so the outline of the fill still closes.
    part->AddEdge(end, 0, fill, 0);
  }
}

}  // namespace

// ---------------------------------------------------------------- cutting

void CShapeCore::SplitAtIntersections() {
  std::vector<CShapeRecord*> records;
  CollectRecords(*this, records);
  for (size_t i = 0; i < records.size(); ++i) {
    if (!records[i]->IsEdge()) continue;
    CEdge* e = static_cast<CEdge*>(records[i]);
    const CDoublePointArray p = EdgePoints(e);
    // The cuts of e are gathered over the whole inner loop and made once after it. Their
    // parameters refer to the whole edge as held in p; splitting e earlier would leave the later
    // ones measured on an edge that no longer exists. params and found must grow together, one
    // point for each parameter.
    std::vector<double> params;
    CDoublePointArray points;
    p.SelfIntersections(params, points);
    std::vector<CDoublePoint> found(points.begin(), points.end());
    for (size_t j = i + 1; j < records.size(); ++j) {
      if (!records[j]->IsEdge()) continue;
      CEdge* q = static_cast<CEdge*>(records[j]);
      const CDoublePointArray qp = EdgePoints(q);
      if (!BoxesMeet(p, qp)) continue;
      std::vector<double> tp, tq;
      CDoublePointArray onP, onQ;
      if (p.Intersect(qp, tp, tq, onP, onQ, true) <= 0) continue;
      params.insert(params.end(), tp.begin(), tp.end());
      found.insert(found.end(), onP.begin(), onP.end());
      // q can be split at once, since its parameters were measured on q as it is now. Each later
      // meeting reads its points afresh.
      const int made = q->SplitAtParameters(tq, std::vector<CDoublePoint>(onQ.begin(), onQ.end()));
      if (made > 0) {
        // The new pieces of q are visited later in list order.
        CShapeRecord* r = q;
        for (int k = 0; k < made; ++k) {
          r = r->GetNextInList();
          records.insert(records.begin() + std::ptrdiff_t(j + 1 + size_t(k)), r);
        }
        // Steps over the new pieces, as this pair has already given all its crossings. With j = 5
        // and two new pieces at 6 and 7, the loop goes on at 8.
        j += size_t(made);
      }
    }
    if (params.empty()) continue;
    const int made = e->SplitAtParameters(params, found);
    // The pieces of e are not visited again as e.
    CShapeRecord* r = e;
    for (int k = 0; k < made; ++k) {
      r = r->GetNextInList();
      records.insert(records.begin() + std::ptrdiff_t(i + 1 + size_t(k)), r);
    }
    i += size_t(made);
  }
}

void CShapeCore::CutAlong(const CDoublePointArray& cut) {
  if (cut.GetSize() < 2) return;
  struct Mark {
    CDoublePoint p;
    double t;
  };
  std::vector<Mark> marks;
  std::vector<CShapeRecord*> records;
  // Earlier cuts are already records of the first part, so a new cut also splits them where it
  // crosses them, and the grid lines end up joined at their crossings.
  CollectRecords(*this, records);
  for (size_t i = 0; i < records.size(); ++i) {
    if (!records[i]->IsEdge()) continue;
    CEdge* e = static_cast<CEdge*>(records[i]);
    const CDoublePointArray p = EdgePoints(e);
    if (!BoxesMeet(p, cut)) continue;
    std::vector<double> te, tc;
    CDoublePointArray onE, onC;
    if (p.Intersect(cut, te, tc, onE, onC, true) <= 0) continue;
    // A mark keeps the parameter along the cut, not along the edge, so that the crossings can be
    // put in order from the cut's start to its end.
    for (size_t k = 0; k < tc.size() && k < size_t(onE.GetSize()); ++k) marks.push_back({onE[int(k)], tc[k]});
    const int made = e->SplitAtParameters(te, std::vector<CDoublePoint>(onE.begin(), onE.end()));
    CShapeRecord* r = e;
    for (int k = 0; k < made; ++k) {
      r = r->GetNextInList();
      records.insert(records.begin() + std::ptrdiff_t(i + 1 + size_t(k)), r);
    }
    i += size_t(made);
  }
  CDoubleRect bounds;
  GetBounds(bounds, false, false, true);
  // A cut that starts or stops inside the bounds needs its own ends as marks, or the stretch up to
  // the nearest crossing would be missing. Grid lines start one unit outside the bounds and get no
  // such marks.
  if (bounds.PtInRect(cut[0])) marks.push_back({cut[0], 0});
  if (bounds.PtInRect(cut[cut.GetSize() - 1])) marks.push_back({cut[cut.GetSize() - 1], 1});
  if (marks.empty()) return;
  CShapeWithStyle* first = GetFirstShape();
  if (!first) return;
  std::stable_sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.t < b.t; });
  CPoint prev = marks[0].p.ToPoint();
  first->AddMoveTo(prev);
  for (size_t k = 1; k < marks.size(); ++k) {
    const CPoint p = marks[k].p.ToPoint();
    // Two edges that share a corner on the cut both report it; the second mark would give an edge
    // of no length.
    if (p == prev) continue;
    // Line -1 marks an edge made by cutting. BreakIntoPieces passes it on without renumbering it,
    // so it gets no entry in lineGroup and the filled pieces show no stroke along the cut.
    first->AddEdge(p, -1, 0, 0);
    prev = p;
  }
}

bool CShapeCore::IsAxisAlignedRectangle() const {
  if (IsAutoShape() || GetPartCount() != 1) return false;
  const CShapeWithStyle* part = m_parts.GetHead();
  if (part->GetCount() != 5) return false;
  CPoint p[5];
  int i = 0;
  for (POSITION pos = part->GetHeadPosition(); pos; ++i) {
    const CShapeRecord* r = part->GetNext(pos);
    // The first record must be a move and the other four edges; either mismatch makes the two
    // sides of this comparison equal.
    if ((i == 0) == r->IsEdge()) return false;
    if (r->GetControlPointCount() != 0) return false;
    p[i] = r->GetEndPoint();
  }
  if (!(p[4] == p[0])) return false;
  // Two patterns cover both directions of drawing: the first edge is horizontal in one and
  // vertical in the other, and the sides then alternate.
  return (p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x) ||
         (p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y);
}

// ---------------------------------------------------------------- the rectangle

bool CShapeCore::BreakRectangle(bool triangles, int inflate, int columns, int rows, int order, int orderSeed) {
  std::unique_ptr<PieceProgress> own;
  // Within BreakIntoPieces the window of that run is used, so the user sees one window; a direct
  // call opens its own.
  PieceProgress* progress = g_progress;
  if (!progress) {
    own = std::make_unique<PieceProgress>();
    progress = own.get();
  }
  CShapeWithStyle* first = GetFirstShape();
  if (!first || first->GetCount() < 5) return false;
  CPoint corner[4];
  int line[4];
  int fill = 0;
  {
    POSITION pos = first->GetHeadPosition();
    first->GetNext(pos);
    for (int i = 0; i < 4; ++i) {
      const CShapeRecord* r = first->GetNext(pos);
      if (!r->IsEdge() || r->GetControlPointCount() != 0) return false;
      const CEdge* e = static_cast<const CEdge*>(r);
      corner[i] = e->GetEndPoint();
      line[i] = e->GetLineStyleIndex();
      // The fill sits on one side of the edge and 0 on the other, depending on the drawing
      // direction, so the greater of the two is the fill. The first side speaks for the whole
      // rectangle.
      if (i == 0) fill = int(std::max(DWORD(e->GetFillStyle0()), DWORD(e->GetFillStyle1())));
    }
  }
  CDoubleRect r;
  GetBounds(r, false, false, true);
  CDoublePoint rc[4];
  r.GetCorners(rc);
  for (const CPoint& c : corner) {
    bool onCorner = false;
    for (const CDoublePoint& q : rc) onCorner = onCorner || c == q.ToPoint();
    if (!onCorner) return false;
  }
  const CRect R = r.ToRect();
  // The line of each side: left, top, right, bottom.
  int side[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    // Edge i runs from the end of the edge before it. For i = 0 that is corner[3], where the
    // closed outline began.
    const CPoint a = corner[(i + 3) % 4], b = corner[i];
    if (a.x == b.x) side[a.x == R.left ? 0 : 2] = line[i];
    else side[a.y == R.top ? 1 : 3] = line[i];
  }
  // Up to here a false return has changed nothing. From here on it leaves the shape without its
  // outline, and the caller must restore it, as BreakIntoPieces does from its backup.
  first->RemoveAll();

  std::vector<CPolygon*> cells;
  auto release = [&cells] {
    for (CPolygon* c : cells) delete c;
    cells.clear();
  };
  const int cellCount = columns * rows;
  for (int p = 0; p < columns; ++p) {
    for (int u = 0; u < rows; ++u) {
      // Neighbouring cells round the same expression for their common side, so no gap or overlap
      // appears. A width of 100 from 0 in three columns gives sides at 0, 33, 67 and 100.
      const LONG x0 = ClampRound(r.left + r.Width() * p / columns);
      const LONG x1 = ClampRound(r.left + r.Width() * (p + 1) / columns);
      const LONG y0 = ClampRound(r.top + r.Height() * u / rows);
      const LONG y1 = ClampRound(r.top + r.Height() * (u + 1) / rows);
      const CPoint tl(x0, y0), tr(x1, y0), br(x1, y1), bl(x0, y1);
      // Only sides on the rectangle's border carry its lines; inner sides get 0.
      const int top = y0 == R.top ? side[1] : 0, left = x0 == R.left ? side[0] : 0;
      const int bottom = y1 == R.bottom ? side[3] : 0, right = x1 == R.right ? side[2] : 0;
      auto make = [&cells](std::initializer_list<CPoint> pts, std::initializer_list<int> lines, int a, int b) {
        auto* c = new CPolygon(int(pts.size()));
        int i = 0;
        for (const CPoint& q : pts) c->At(i++).point = q;
        i = 0;
        // The line stored at a vertex belongs to the edge from that vertex to the next, so both
        // lists must be given in step. All cells run the same way round, which lets the writing
        // loop put the fill on the same side of every edge.
        for (int l : lines) c->At(i++).lists[0] = {DWORD(l)};
        c->m_tagA = a;
        c->m_tagB = b;
        cells.push_back(c);
      };
      if (triangles) {
        // Cell p = 1, u = 0 gives triangles tagged (2, 0) and (3, 1), so order 0 takes all upper
        // triangles of a row before the lower ones.
        make({bl, tr, tl}, {0, top, left}, 2 * p, 2 * u);
        make({tr, bl, br}, {0, bottom, right}, 2 * p + 1, 2 * u + 1);
      } else {
        make({bl, br, tr, tl}, {bottom, right, top, left}, p, u);
      }
      if (!progress->Step(kIdsCutting, double(p * rows + u + 1) / cellCount)) {
        release();
        return false;
      }
    }
  }
  SortCells(cells, order, orderSeed);
  for (size_t i = 0; i < cells.size(); ++i) {
    CPolygon* c = cells[i];
    if (inflate != 0) c->Offset(inflate);
    // The first cell reuses the emptied first part. Later parts bring no styles of their own, so
    // the same fill and line numbers go on referring to the styles before them.
    CShapeWithStyle* part = first;
    if (i > 0) {
      part = new CShapeWithStyle;
      AddShape(part);
    }
    part->AddMoveTo(c->GetPoint(0));
    for (int j = 0; j < c->GetCount(); ++j) {
      const DWORD l = c->At(j).lists[0].empty() ? 0 : c->At(j).lists[0][0];
      part->AddEdge(c->GetPoint(c->Next(j)), int(l), fill, 0);
    }
    delete c;
    // Cleared so that the clean-up after a cancel deletes only the cells not yet written.
    cells[i] = nullptr;
    if (!progress->Step(kIdsGeneratingShapes, double(i + 1) / cells.size())) {
      for (CPolygon* rest : cells) delete rest;
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------- the whole run

bool CShapeCore::BreakIntoPieces(bool randomPolygons, bool randomMode, bool regularGrid, bool triangulateAll,
                                 int inflate, int count1, int count2, int order, int orderSeed) {
  if (IsAutoShape()) {
    // The pieces are cut from the outline, not from the control points.
    CShapeCore plain;
    if (plain.RegenerateAutoShape(*this)) CopyFrom(&plain);
  }
  CShapeCore backup;
  // The state that a cancel brings back, taken before the edges are split. The run then cuts the
  // outline, feeds all edges into one triangulation, merges its cells by grid or random outline
  // and writes each cell as a part.
  backup.CopyFrom(this);
  SplitAtIntersections();
  CDoubleRect bounds;
  GetBounds(bounds, false, false, true);
  const double left = bounds.Left(), top = bounds.Top(), width = bounds.Width(), height = bounds.Height();
  const double right = left + width, bottom = top + height;
  LONG low, high;
  DomainFor(bounds, low, high);
  CCDT random(low, high);
  PieceProgress progress;
  g_progress = &progress;
  // Clears the shared pointer on every way out. It is declared after progress and so destroyed
  // before it, and g_progress never points to a closed window.
  struct Unset {
    ~Unset() { g_progress = nullptr; }
  } unset;
  auto cancel = [&] {
    CopyFrom(&backup);
    return false;
  };

  // ---- cutting
  const int columns = count1 < 2 ? 1 : count1, rows = count2 < 2 ? 1 : count2;
  if (!randomMode) {
    if (IsAxisAlignedRectangle()) {
      // Only a regular grid without triangulateAll gives rectangular pieces; otherwise each cell
      // is halved.
      const bool done = BreakRectangle(!regularGrid || triangulateAll, inflate, columns, rows, order, orderSeed);
      if (!done) CopyFrom(&backup);
      return done;
    }
    // Only inner lines are cut. One row gives no pass at all, so the division by rows - 1 below
    // never meets zero.
    for (int i = 1; i < rows; ++i) {
      const double y = top + height * i / rows;
      CutAlong({{left - 1, y}, {right + 1, y}});
      if (!progress.Step(kIdsCutHorizontally, double(i) / (rows - 1))) return cancel();
    }
    for (int i = 1; i < columns; ++i) {
      const double x = left + width * i / columns;
      CutAlong({{x, top - 1}, {x, bottom + 1}});
      if (!progress.Step(kIdsCutVertically, double(i) / (columns - 1))) return cancel();
    }
    if (!regularGrid) {
      // Each diagonal runs from the top or right side down to the left or bottom side, through the
      // corners of the cells. With 3 columns and 2 rows there are four: (1,0) to (0,1), (2,0) to
      // (0,2), (3,0) to (1,2) and (3,1) to (2,2).
      const int diagonals = columns + rows - 1;
      for (int k = 1; k <= diagonals; ++k) {
        const int a = std::min(k, columns), b = std::max(0, k - columns);
        const int c = std::max(0, k - rows), d = std::min(k, rows);
        CutAlong({{left + width * a / columns, top + height * b / rows},
                  {left + width * c / columns, top + height * d / rows}});
        if (!progress.Step(kIdsCutDiagonally, double(k - 1) / diagonals)) return cancel();
      }
    }
  } else if (count1 != 0) {
    CDoublePoint corners[4];
    bounds.GetCorners(corners);
    // The corners go in first, so that the cells made from the random points cover the whole
    // bounds.
    random.InsertPoint(corners[0].ToPoint());
    random.InsertPoint(corners[1].ToPoint());
    random.InsertPoint(corners[3].ToPoint());
    random.InsertPoint(corners[2].ToPoint());
    // In random mode count2 is the seed and count1 the number of pieces wanted; the same pair
    // gives the same pattern.
    MsvcRandom rng(static_cast<DWORD>(count2));
    // Polygons are counted by points, four corners so far; triangles by cells, and the bare
    // rectangle already makes two.
    int n = randomPolygons ? 4 : 2;
    const double bw = width <= 40 ? 1 : (width <= 80 ? 20 : 40);
    const double bh = height <= 40 ? 1 : (height <= 80 ? 20 : 40);
    int retries = 0;
    // Points that add no piece (a shape without area) must not keep the loop
    // going for ever.
    long idle = 0;
    const long idleLimit = 100L + 20L * long(std::max(count1, 0));
    while (n < count1 && idle < idleLimit) {
      const double x = left + width * rng.Next() / 32767;
      const double y = top + height * rng.Next() / 32767;
      // Keeps points off the border, where they would give slivers. With left = 0, width 200 and
      // bw = 40, x below 20 or from 180 up is turned down. After ten refusals in a row the next
      // point is taken, so a narrow shape cannot stall the loop.
      if (!randomPolygons && retries < 10 &&
          (ClampRound(left / bw) == ClampRound(x / bw) || ClampRound(right / bw) == ClampRound(x / bw) ||
           ClampRound(top / bh) == ClampRound(y / bh) || ClampRound(bottom / bh) == ClampRound(y / bh))) {
        ++retries;
        continue;
      }
      random.InsertPoint(CDoublePoint(x, y).ToPoint());
      retries = 0;
      const int before = n;
      n = randomPolygons ? n + 1 : std::min(random.CountInnerCells(), count1);
      idle = n > before ? 0 : idle + 1;
      if (!progress.Step(kIdsRandomPatterns, double(n) / count1)) return cancel();
    }
    if (randomPolygons) random.BuildVoronoiCells();
    std::vector<CPolygon*> cells;
    random.GetCells(cells);
    std::map<std::pair<std::pair<LONG, LONG>, std::pair<LONG, LONG>>, bool> cut;
    for (size_t k = 0; k < cells.size(); ++k) {
      const CPolygon* c = cells[k];
      for (int i = 0; i < c->GetCount(); ++i) {
        CPoint a = c->GetPoint(i), b = c->GetPoint(c->Next(i));
        if (a == b) continue;
        // Neighbouring cells name their common edge from opposite ends. Ordering the ends by x +
        // y, then by x, gives both the same key, and the edge is cut once: (3,1) to (1,2) has sums
        // 4 and 3 and is turned round.
        const LONGLONG sa = LONGLONG(a.x) + a.y, sb = LONGLONG(b.x) + b.y;
        if (sb < sa || (sb == sa && b.x < a.x)) std::swap(a, b);
        if (!cut.emplace(std::make_pair(std::make_pair(a.x, a.y), std::make_pair(b.x, b.y)), true).second) continue;
        CutAlong({CDoublePoint(a), CDoublePoint(b)});
      }
      if (!progress.Step(kIdsCutting, double(k + 1) / cells.size())) return cancel();
    }
  }

  // ---- the shape triangulation
  CCDT shape(low, high);
  CShapeWithStyle accumulated;
  std::vector<DWORD> fillIds;
  std::map<DWORD, DWORD> fillGroup, lineGroup;
  DWORD group = 0;
  int fillBase = 0, lineBase = 0;
  int total = 0;
  for (POSITION pp = m_parts.GetHeadPosition(); pp;) total += int(m_parts.GetNext(pp)->GetCount());
  int done = 0;
  for (POSITION pp = m_parts.GetHeadPosition(); pp;) {
    CShapeWithStyle* part = m_parts.GetNext(pp);
    // A part with styles starts a new group, and its numbers are shifted by the styles gathered so
    // far: after two fills, its fill 1 becomes 3. A part without styles keeps the bases of the one
    // before it. The bases must be read before this part's own styles are moved at the end of the
    // loop.
    if (part->HasStyles()) {
      lineBase = accumulated.GetLineStyleCount();
      ++group;
      fillBase = accumulated.GetFillStyleCount();
    }
    for (POSITION pos = part->GetHeadPosition(); pos;) {
      CShapeRecord* r = part->GetNext(pos);
      if (!r->IsEdge()) {
        shape.InsertPoint(r->GetEndPoint());
      } else {
        const CEdge* e = static_cast<const CEdge*>(r);
        // Turns a part's fill number into a dense label, counted from 1 in order of first use;
        // label n stands for fillIds[n - 1]. 0 stays 0, meaning no fill.
        auto idOf = [&](int f) -> DWORD {
          if (f == 0) return 0;
          const DWORD global = DWORD(fillBase + f);
          auto it = std::find(fillIds.begin(), fillIds.end(), global);
          if (it != fillIds.end()) return DWORD(it - fillIds.begin()) + 1;
          fillIds.push_back(global);
          fillGroup[global] = group;
          return DWORD(fillIds.size());
        };
        const DWORD f0 = idOf(e->GetFillStyle0()), f1 = idOf(e->GetFillStyle1());
        DWORD l = DWORD(e->GetLineStyleIndex());
        if (l != 0 && l != DWORD(-1)) {
          l += DWORD(lineBase);
          lineGroup[l] = group;
        }
        const CDoublePointArray pts = EdgePoints(e);
        const int controls = e->GetControlPointCount();
        if (controls == 1) {
          CDoublePointArray a, b;
          pts.Split(0.5, a, b);
          for (const CDoublePointArray* half : {&a, &b}) {
            const CPoint c = (*half)[1].ToPoint();
            shape.InsertConstraint((*half)[0].ToPoint(), (*half)[2].ToPoint(), l, f0, f1, 1, &c);
          }
        } else if (controls == 2) {
          CDoublePointArray a, rest, b, c;
          // A split at 1/3 and then at half of the remaining 2/3 puts the cuts at 1/3 and 2/3 of
          // the curve.
          pts.Split(1.0 / 3, a, rest);
          rest.Split(0.5, b, c);
          for (const CDoublePointArray* piece : {&a, &b, &c}) {
            const CPoint cp[2] = {(*piece)[1].ToPoint(), (*piece)[2].ToPoint()};
            shape.InsertConstraint((*piece)[0].ToPoint(), (*piece)[3].ToPoint(), l, f0, f1, 2, cp);
          }
        } else {
          shape.InsertConstraint(pts[0].ToPoint(), pts[pts.GetSize() - 1].ToPoint(), l, f0, f1, controls, nullptr);
        }
      }
      if (!progress.Step(kIdsBreaking, double(++done) / std::max(total, 1))) return cancel();
    }
    accumulated.GetLineStyles().MoveAllFrom(part->GetLineStyles(), true);
    accumulated.GetFillStyles().MoveAllFrom(part->GetFillStyles(), true);
  }
  shape.ClassifyRegions();

  // ---- merging
  if (!triangulateAll) {
    // In random mode with count1 = 0 neither branch runs, so each triangle of the triangulation
    // stays a piece of its own, as with triangulateAll.
    if (randomMode && count1 != 0) {
      std::vector<CPolygon*> cells;
      random.GetCells(cells);
      for (size_t k = 0; k < cells.size(); ++k) {
        std::vector<CDoublePoint> outline;
        const CPolygon* c = cells[k];
        for (int i = 0; i < c->GetCount(); ++i)
          if (!(c->GetPoint(i) == c->GetPoint(c->Next(i)))) outline.emplace_back(c->GetPoint(i));
        shape.MergeInside(outline.data(), int(outline.size()), 0, 0);
        if (!progress.Step(kIdsMerging, double(k + 1) / cells.size())) return cancel();
      }
    } else if (!randomMode) {
      for (int j = 0; j < columns; ++j) {
        for (int k = 0; k < rows; ++k) {
          const double x0 = left + width * j / columns, x1 = left + width * (j + 1) / columns;
          const double y0 = top + height * k / rows, y1 = top + height * (k + 1) / rows;
          const CDoublePoint tl(x0, y0), tr(x1, y0), br(x1, y1), bl(x0, y1);
          if (regularGrid) {
            const CDoublePoint outline[] = {tl, tr, br, bl};
            shape.MergeInside(outline, 4, j, k);
          } else {
            const CDoublePoint upper[] = {tl, tr, bl};
            // The triangles follow the diagonals cut above and carry the same numbers as those of
            // BreakRectangle, so the cascade orders work alike on both ways.
            shape.MergeInside(upper, 3, 2 * j, 2 * k);
            const CDoublePoint lower[] = {br, tr, bl};
            shape.MergeInside(lower, 3, 2 * j + 1, 2 * k + 1);
          }
          if (!progress.Step(kIdsMerging, double(j * rows + k + 1) / (columns * rows))) return cancel();
        }
      }
    }
  }

  // ---- the pieces
  std::vector<CPolygon*> cells;
  shape.GetCells(cells);
  if (inflate != 0)
    for (CPolygon* c : cells) c->Offset(inflate);
  SortCells(cells, order, orderSeed);
  // The parts go; from here on a cancel restores the backup.
  while (!m_parts.IsEmpty()) RemoveShapeAt(m_parts.GetHeadPosition());

  auto groupOfLabel = [&](DWORD label) -> DWORD {
    if (label == 0 || label > fillIds.size()) return 0;
    auto it = fillGroup.find(fillIds[label - 1]);
    return it == fillGroup.end() ? 0 : it->second;
  };
  for (size_t ci = 0; ci < cells.size(); ++ci) {
    const CPolygon* c = cells[ci];
    auto* part = new CShapeWithStyle;
    if (!c->m_labels.empty()) {
      AddShape(part);
      DWORD g = 0;
      // The last label that is not 0 decides, as the group of the topmost fill of this cell.
      for (DWORD label : c->m_labels)
        if (label != 0) g = groupOfLabel(label);
      // A cell covered by several fills has its outline written once per label, and the line at
      // index li goes with the label at li.
      for (size_t li = 0; li < c->m_labels.size(); ++li) {
        const DWORD label = c->m_labels[li];
        int fill = 0;
        if (label != 0 && label <= fillIds.size()) {
          // Each piece gets its own copies of the styles, since accumulated is a local that ends
          // with this run.
          if (const CFillStyle* source = accumulated.GetFillStyle(int(fillIds[label - 1])))
            fill = part->GetFillStyles().AddStyle(
                DYNAMIC_DOWNCAST(CFillStyle, source->Clone(&part->GetFillStyles())), true);
        }
        part->AddMoveTo(c->GetPoint(0));
        for (int e = 0; e < c->GetCount(); ++e) {
          const CPolygon::Vertex& v = c->At(e);
          int line = 0;
          if (li < v.lists[0].size()) {
            const DWORD m = v.lists[0][li];
            auto lg = lineGroup.find(m);
            // A line from an earlier group than the top fill was painted over by it and is left
            // out: line group 1 under fill group 2 is dropped, line group 2 over fill group 1 is
            // kept.
            if (m != 0 && lg != lineGroup.end() && lg->second >= g) {
              if (const CLineStyle* source = accumulated.GetLineStyle(int(m)))
                line = part->GetLineStyles().AddStyle(
                    DYNAMIC_DOWNCAST(CLineStyle, source->Clone(&part->GetLineStyles())));
            }
          }
          AddCellEdge(part, v, c->GetPoint(c->Next(e)), std::max(line, 0), fill);
        }
      }
    } else {
      CPoint pen(-32768, -32768);
      for (int e = 0; e < c->GetCount(); ++e) {
        const CPolygon::Vertex& v = c->At(e);
        for (DWORD m : v.lists[0]) {
          // An entry without a line draws nothing, and so leaves the pen
          // where it was.
          if (m == 0) continue;
          // A move is needed only where the line does not go on from the last end. A second line
          // on the same edge starts back at the vertex and gets a move again.
          if (!(v.point == pen)) part->AddMoveTo(v.point);
          pen = c->GetPoint(c->Next(e));
          int line = 0;
          if (const CLineStyle* source = accumulated.GetLineStyle(int(m)))
            line = part->GetLineStyles().AddStyle(DYNAMIC_DOWNCAST(CLineStyle, source->Clone(&part->GetLineStyles())));
          if (v.kind >= 0 && v.kind <= 2) AddCellEdge(part, v, pen, std::max(line, 0), 0);
          else part->AddEdge(pen, 0, 0, 0);
        }
      }
      // The part is added only once it has records, so a cell with neither fill nor line leaves
      // nothing behind.
      if (part->IsEmpty()) delete part;
      else AddShape(part);
    }
    // By now the part has been added or deleted, so a cancel has only the backup to restore.
    if (!progress.Step(kIdsGeneratingShapes, double(ci + 1) / cells.size())) return cancel();
  }
  return true;
}
