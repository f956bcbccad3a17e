// The auto-shape registry and the regeneration of an auto shape's outline
// from its box and handles.
#include "geometry/auto_shapes.h"

#include <cmath>
#include <vector>

#include "base/values/handle_constraints.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "imaging/bits_core.h"
#include "platform/exceptions.h"
#include "platform/resources.h"
#include "styles/fill_style.h"
#include "styles/gradient.h"
#include "styles/line_style.h"
#include "styles/solid_color.h"
#include "styles/stroke_style.h"

namespace {

// The vector is a local static so that shapers built during static initialisation find it ready
// whatever the order of the source files. It starts with one null slot, which makes Lookup(0)
// return null instead of raising.
std::vector<CAutoShaper*>& Registry() {
  static std::vector<CAutoShaper*> registry(1, nullptr);
  return registry;
}

}  // namespace

// The kind is the index into the registry, so the vector grows to kind + 1 and skipped slots stay
// null: kind 5 in a registry of size 1 gives size 6 with slots 1 to 4 empty. A second shaper of
// the same kind takes over the slot.
CAutoShaper::CAutoShaper(int kind) : m_kind(kind) {
  if (kind <= 0) return;
  std::vector<CAutoShaper*>& r = Registry();
  if (size_t(kind) >= r.size()) r.resize(size_t(kind) + 1, nullptr);
  r[size_t(kind)] = this;
}

// Only the slot that still holds this object is cleared; a shaper whose slot was taken over must
// not unregister its successor.
CAutoShaper::~CAutoShaper() {
  std::vector<CAutoShaper*>& r = Registry();
  if (m_kind > 0 && size_t(m_kind) < r.size() && r[size_t(m_kind)] == this) r[size_t(m_kind)] = nullptr;
}

// Loading waits for the first call because GetDisplayNameId is virtual and can't be reached from
// the base constructor. The flag, not the text, records the load, so an empty string is not loaded
// again.
CString CAutoShaper::GetDisplayName() const {
  if (!m_nameLoaded) {
    m_displayName = LoadString(GetDisplayNameId());
    m_nameLoaded = true;
  }
  return m_displayName;
}

// Null and the exception mean different things: null is an empty slot inside the registry, the
// exception an index outside it. Callers have to handle both.
CAutoShaper* CAutoShaper::Lookup(int kind) {
  std::vector<CAutoShaper*>& r = Registry();
  if (kind < 0 || size_t(kind) >= r.size()) AfxThrowInvalidArgException();
  return r[size_t(kind)];
}

// This is the highest registered kind plus one, counting slot 0 and gaps, and it doesn't shrink
// when a shaper goes.
int CAutoShaper::GetRegistrySize() { return int(Registry().size()); }

// ---- the ten kinds ----------------------------------------------------------------------

#define KOVRIN_AUTO_SHAPER(Class, Base, kind, keyword, nameId, iconId, points) \
  class Class : public Base {                                                   \
   public:                                                                      \
    Class() : Base(kind) {}                                                     \
    int GetIconId() const override { return iconId; }                           \
    CString GetKeyword() const override { return CString(keyword); }            \
    int GetControlPointCount() const override { return points; }                \
                                                                                \
   protected:                                                                   \
    unsigned GetDisplayNameId() const override { return nameId; }               \
  };

// The last argument counts the two box corners as well as the handles, so 3 means one handle.
// RegenerateAutoShape checks the record count against it before it indexes the handles; a kind
// whose case there reads p[4] needs at least 5 here.
KOVRIN_AUTO_SHAPER(CAutoShaper_RoundRect, CAutoShaper_OneControlPoint, kAutoShapeRoundRect, "RectRounded", 7061, 526, 3)
KOVRIN_AUTO_SHAPER(CAutoShaper_Heart, CAutoShaper_OneControlPoint, kAutoShapeHeart, "Heart", 7057, 523, 3)
KOVRIN_AUTO_SHAPER(CAutoShaper_Arrow, CAutoShaper_OneControlPoint, kAutoShapeArrow, "Arrow", 7052, 519, 3)
KOVRIN_AUTO_SHAPER(CAutoShaper_Star, CAutoShaper, kAutoShapeStar, "Star", 7062, 527, 5)
KOVRIN_AUTO_SHAPER(CAutoShaper_Polygon, CAutoShaper, kAutoShapePolygon, "Polygon", 7059, 525, 4)
KOVRIN_AUTO_SHAPER(CAutoShaper_NotchedArrow, CAutoShaper, kAutoShapeNotchedArrow, "ArrowNotched", 7058, 524, 3)
KOVRIN_AUTO_SHAPER(CAutoShaper_Cube, CAutoShaper, kAutoShapeCube, "Cube", 7055, 522, 5)
KOVRIN_AUTO_SHAPER(CAutoShaper_Button, CAutoShaper, kAutoShapeButton, "ButtonRounded", 7054, 521, 4)
KOVRIN_AUTO_SHAPER(CAutoShaper_TwoWayArrow, CAutoShaper, kAutoShapeTwoWayArrow, "ArrowTwoWay", 7064, 528, 3)
KOVRIN_AUTO_SHAPER(CAutoShaper_Bevel, CAutoShaper, kAutoShapeBevel, "ButtonBevelled", 7053, 520, 4)

#undef KOVRIN_AUTO_SHAPER

namespace {

// Nothing refers to these objects by name; their constructors fill the registry. Without its
// object a kind can't be looked up, and regenerating such a shape raises an exception.
const CAutoShaper_RoundRect g_roundRect;
const CAutoShaper_Heart g_heart;
const CAutoShaper_Arrow g_arrow;
const CAutoShaper_Star g_star;
const CAutoShaper_Polygon g_polygon;
const CAutoShaper_NotchedArrow g_notchedArrow;
const CAutoShaper_Cube g_cube;
const CAutoShaper_Button g_button;
const CAutoShaper_TwoWayArrow g_twoWayArrow;
const CAutoShaper_Bevel g_bevel;

}  // namespace

// ---- regeneration ---------------------------------------------------------------------

bool CShapeCore::RegenerateAutoShape(const CShapeCore& source) {
  // The owner is taken over even when the source is no auto shape and false is returned. The
  // source must be another object than this one, because RemoveAll runs before the source's parts
  // are read.
  SetOwner(source.GetOwner());
  if (!source.IsAutoShape()) return false;
  RemoveAll();
  SetCharacterId(source.GetCharacterId());
  SetCode(source.GetCode());
  m_exportOffset = source.m_exportOffset;
  if (source.m_parts.IsEmpty()) AfxThrowInvalidArgException();
  const CShapeWithStyle* first = source.m_parts.GetHead();
  const CFillStyle* fill = first->GetFirstFillStyle(false);
  const CLineStyle* line = first->GetFirstLineStyle();

  auto* part = new CShapeWithStyle;
  AddShape(part);
  if (line) {
    if (auto* copy = DYNAMIC_DOWNCAST(CLineStyle, line->Clone(&part->GetLineStyles())))
      part->GetLineStyles().AddStyle(copy, false);
  }
  if (fill) {
    if (auto* copy = DYNAMIC_DOWNCAST(CFillStyle, fill->Clone(&part->GetFillStyles()))) {
      // The regenerated fill refers to the same bitmap character.
      const CFillBitmap* src = DYNAMIC_DOWNCAST(CFillBitmap, fill);
      const CFillBitmap* dst = DYNAMIC_DOWNCAST(CFillBitmap, copy);
      if (src && dst) {
        CSmartHandle<CBitsJPEG> a = src->GetBits(), b = dst->GetBits();
        if (a.GetPointer() && b.GetPointer() && a.GetPointer() != b.GetPointer())
          b->SetCharacterId(a->GetCharacterId());
      }
      part->GetFillStyles().AddStyle(copy, false);
    }
  }

  // Only the scale of the source matrix goes into the points, not its rotation or offset. With
  // scale (2, 1) a corner at (100, 50) becomes (200, 50). The fills get the same pure scale below,
  // so that they keep fitting the outline.
  const CDoublePoint scale = source.m_matrix.GetScale();
  std::vector<CDoublePoint> p;
  std::vector<int> t;
  for (POSITION pos = first->GetHeadPosition(); pos;) {
    const CShapeRecord* r = first->GetNext(pos);
    p.push_back(r->GetPoint(0) * scale);
    t.push_back(r->GetVertexType());
  }
  CMatrix3 pure;
  pure.SetScale(scale.x, scale.y);
  part->GetFillStyles().ApplyMatrix(&pure);

  const int kind = source.m_autoShapeKind;
  const CAutoShaper* shaper = CAutoShaper::Lookup(kind);
  // The count check protects the fixed indices in the switch. It comes after RemoveAll, so a
  // caller that catches the exception holds a core whose old content is gone.
  if (p.size() < 2 || !shaper || int(p.size()) < shaper->GetControlPointCount()) AfxThrowInvalidArgException();
  const CDoubleRect box(p[0], p[1] - p[0]);
  // Handles are constrained after scaling, against the scaled box, and before pt() turns them into
  // whole coordinates.
  for (size_t i = 2; i < p.size(); ++i) ConstrainAutoShapeHandle(p[i], t[i], box);

  const CPoint tl = p[0].ToPoint(), br = p[1].ToPoint();
  const LONG a = tl.x, b = tl.y, c = br.x, d = br.y;
  // The new part holds at most one style of each sort, so index 1 names it and 0 means that the
  // source had none.
  const int l = line ? 1 : 0, f = fill ? 1 : 0;
  auto pt = [&](size_t i) { return p[i].ToPoint(); };
  switch (kind) {
    case kAutoShapeRoundRect:
      part->AddRoundRectOutline(a, b, c, d, pt(2).x, pt(2).y, l, f, 0);
      break;
    case kAutoShapeHeart:
      part->AddHeartOutline(a, b, c, d, pt(2).x, pt(2).y, l, f, 0);
      break;
    case kAutoShapeArrow:
      part->AddArrowOutline(a, b, c, d, pt(2).x, pt(2).y, l, f, 0);
      break;
    case kAutoShapeStar: {
      // Record 3 contributes only the second component of its polar form, record 4 both; the
      // number of points comes from the code of record 2.
      const CDoublePoint p3 = box.ToUnitPolar(p[3]), p4 = box.ToUnitPolar(p[4]);
      part->AddStarOutline(a, b, c, d, p4.x, p3.y, p4.y, t[2], l, f, 0);
      break;
    }
    case kAutoShapePolygon:
      part->AddPolygonOutline(a, b, c, d, box.ToUnitPolar(p[3]).y, t[2], l, f, 0);
      break;
    case kAutoShapeNotchedArrow:
      part->AddNotchedArrowOutline(a, b, c, d, pt(2).x, pt(2).y, l, f, 0);
      break;
    case kAutoShapeCube:
      part->BuildCube(a, b, c, d, pt(2).x, pt(2).y, pt(3).x, pt(3).y, pt(4).x, pt(4).y, l, f, 0);
      break;
    case kAutoShapeButton:
      part->BuildButton(a, b, c, d, pt(2).x, pt(2).y, pt(3).x, pt(3).y, l, f, 0);
      break;
    case kAutoShapeTwoWayArrow:
      part->AddTwoWayArrowOutline(a, b, c, d, pt(2).x, pt(2).y, l, f, 0);
      break;
    case kAutoShapeBevel:
      part->BuildBevel(a, b, c, d, pt(2).x, pt(2).y, pt(3).x, pt(3).y, l, f, 0);
      break;
    // A registered kind without a case ends up as a part with styles but no outline, and the
    // result is still true. A new kind therefore needs a case here as well as a registered object.
    default:
      break;
  }
  m_scaleFactor = source.m_scaleFactor;
  m_tolerance = source.m_tolerance;
  return true;
}

// ---- counters ---------------------------------------------------------------------------

bool CShapeCore::ChangeAutoShapeCounter(int record, bool decrease) {
  // Only the stored handles change here; the outline follows when it is regenerated from them. A
  // false result means that nothing was changed.
  if (m_autoShapeKind != kAutoShapeStar && m_autoShapeKind != kAutoShapePolygon) return false;
  CShapeWithStyle* first = GetFirstShape();
  if (!first || record < 0) return false;
  std::vector<CShapeRecord*> records;
  for (POSITION pos = first->GetHeadPosition(); pos;) records.push_back(first->GetNext(pos));
  if (size_t(record) >= records.size() || record < 2) return false;
  CShapeRecord* handle = records[size_t(record)];
  const int count = handle->GetVertexType();
  // The count stays between 3 and the largest int: a decrease at 3 and an increase at the top are
  // refused.
  if (count < 3 || (decrease && count <= 3) || (!decrease && count == 0x7FFFFFFF)) return false;
  const int n = decrease ? count - 1 : count + 1;
  handle->SetVertexTypeRaw(n);
  // The polygon is finished at this point. A star without both point records after the handle
  // still gets its new count.
  if (m_autoShapeKind != kAutoShapeStar || size_t(record) + 2 >= records.size()) return true;
  // The inner point keeps its fraction of the step between outer points,
  // measured about the handle in the box's aspect (the longer side 1).
  const CDoublePoint centre = handle->GetPoint(0);
  const CDoublePoint size = records[size_t(record) - 1]->GetPoint(0) - records[size_t(record) - 2]->GetPoint(0);
  const double longer = std::max(std::fabs(size.x), std::fabs(size.y));
  if (!(longer > 0)) return true;
  // A box of 400 by 200 gives the aspect (1, 0.5). Dividing by it makes angles and radii count as
  // in a square box, and a box without width or height leaves before the division.
  const CDoublePoint aspect(std::fabs(size.x) / longer, std::fabs(size.y) / longer);
  if (!(aspect.x > 0) || !(aspect.y > 0)) return true;
  auto unit = [&](const CDoublePoint& p) {
    return CDoublePoint((p.x - centre.x) / aspect.x, (p.y - centre.y) / aspect.y);
  };
  const CDoublePoint outer = unit(records[size_t(record) + 1]->GetPoint(0));
  CShapeRecord* innerRecord = records[size_t(record) + 2];
  const CDoublePoint inner = unit(innerRecord->GetPoint(0));
  const double a1 = std::atan2(outer.y, outer.x) * 180 / M_PI;
  const double a2 = std::atan2(inner.y, inner.x) * 180 / M_PI;
  // The angle between the two points is expressed in steps between outer points, then split into
  // whole steps and a rest. Going from 5 to 6 points with the inner point 36 degrees on: step is
  // 0.5, whole is 1, round(6 * 1 / 5) is 1, the rest is -0.5, and 0.5 * 360 / 6 gives 30 degrees,
  // again halfway.
  const double step = (a2 - a1) * count / 360;
  const double whole = std::round(step);
  const double angle = (std::round(n * whole / count) + (step - whole)) * 360 / n + a1;
  // The radius is kept in the square space, so only the angle changes; multiplying by the aspect
  // leads back to the real box.
  const double radius = std::hypot(inner.x, inner.y);
  const double rad = angle * M_PI / 180;
  const CDoublePoint moved(centre.x + radius * std::cos(rad) * aspect.x, centre.y + radius * std::sin(rad) * aspect.y);
  innerRecord->SetPoint(0, CDoublePoint(std::round(moved.x), std::round(moved.y)));
  return true;
}
