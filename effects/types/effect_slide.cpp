/*
 * Moves an object between its current place and a point just beyond a chosen stage edge or corner.
 * The user sets only the way and the edge; PrepareKeyStates works out both positions from the
 * object's bounds and the stage size and writes them into the start and end keys, from which the
 * base class can animate. It therefore overwrites any position set there by other means. The page
 * choices, the summary and the stored record all use the same two fields, m_out and m_direction.
 */
#include "effects/types/effect_slide.h"

#include <climits>
#include <iterator>

#include "base/content/object_stream.h"
#include "base/values/double_rect.h"
#include "model/doc_root.h"
#include "model/symbol_obj.h"
#include "platform/archive.h"
#include "platform/resources.h"

IMPLEMENT_SERIAL(CEffectSlide, CEffectBase, VERSIONABLE_SCHEMA | 1)

void CEffectSlide::Init(bool out, int direction) {
  m_out = out ? 1 : 0;
  m_direction = direction;
  m_pageLockMask = 3;
  m_duration = 10;
  m_motionPathTypeAtKeyframe = 0;
  if (!out) {
    // The object enters fully opaque.
    m_startKey.alphaMode = ModeSetBoth;
    m_startKey.alpha = 100;
  }
}

CEffectSlide::CEffectSlide() { Init(false, 0); }

CEffectSlide::CEffectSlide(CDorvoObj* owner, bool out, int direction) : CEffectBase(owner) { Init(out, direction); }

namespace {

// The names of the edges and corners, in the order of Direction.
const UINT kDirectionNames[] = {7493, 7698, 7804, 7081, 7805, 7806, 7082, 7083};
constexpr UINT kInFrom = 7451, kOutTo = 7569;

}  // namespace

std::vector<CEffectBase::PageChoice> CEffectSlide::GetPageChoices() const {
  std::vector<CString> edges;
  for (UINT id : kDirectionNames) edges.push_back(LoadString(id));
  return {{CString(u"Slide"), CString(u"Direction:"), {CString(u"Slide in"), CString(u"Slide out")}, m_out ? 1 : 0},
          {CString(u"Edge"), CString(u"Position:"), edges, m_direction}};
}

bool CEffectSlide::SetPageChoice(const CString& name, int value) {
  if (name == CString(u"Slide") && (value == 0 || value == 1)) {
    m_out = value;
    return true;
  }
  if (name == CString(u"Edge") && value >= 0 && value < int(std::size(kDirectionNames))) {
    m_direction = value;
    return true;
  }
  return false;
}

CString CEffectSlide::GetSummaryText() const {
  const CString way = LoadString(m_out ? kOutTo : kInFrom);
  // Serialize takes the direction from the record unchecked, so the range is tested here; outside
  // it the place name stays empty.
  const CString where = m_direction >= 0 && m_direction < 8 ? LoadString(kDirectionNames[m_direction]) : CString();
  return FormatString(6306, way, where);
}

// INT_MIN lies before every frame number, so a slide-out reports no last active frame of its own.
int CEffectSlide::GetLastActiveFrame() const { return m_out ? INT_MIN : GetLastFrame(); }

// A slide-out refuses, because its end position is the computed point off the stage. A slide-in
// takes the matrix and hands it to the effect before it, with a null previous so that it goes no
// further back.
bool CEffectSlide::ApplyEndMatrix(const CMatrix3& matrix, CEffectObj* previous) {
  if (m_out) return false;
  SetEndTransform(matrix, false);
  if (previous) previous->ApplyEndMatrix(matrix, nullptr);
  return true;
}

CDoublePoint CEffectSlide::OffStagePoint(int direction, const CDoublePoint& ref, const CDoubleRect& b,
                                         const CDoubleRect& s) {
  // Starting from ref keeps the coordinate an edge does not affect, so a slide from the left stays
  // at its height; a corner changes both.
  CDoublePoint q = ref;
  const bool left = direction == kLeft || direction == kTopLeft || direction == kBottomLeft;
  const bool right = direction == kRight || direction == kTopRight || direction == kBottomRight;
  const bool top = direction == kTop || direction == kTopLeft || direction == kTopRight;
  const bool bottom = direction == kBottom || direction == kBottomLeft || direction == kBottomRight;
  // One pixel to spare beyond the edge.
  if (left) q.x = s.left - b.right - 20;
  // The bounds are relative to the object's origin: with a stage right edge of 11000 and b.left of
  // -200, q.x is 11220 and the object's left side sits at 11020, 20 twips outside.
  if (right) q.x = s.right - b.left + 20;
  if (top) q.y = s.top - b.bottom - 20;
  if (bottom) q.y = s.bottom - b.top + 20;
  return q;
}

void CEffectSlide::PrepareKeyStates(CSwf* writer, bool previousVisible) {
  CEffectBase::PrepareKeyStates(writer, previousVisible);
  CSymbolObj* target = GetTarget();
  IDocRoot* doc = target ? target->GetDocRootInterface() : nullptr;
  if (!target || !doc) return;
  const ResolvedKeys keys = ResolveFrom(target->GetPlacementMatrix());
  CMatrix3 m;
  // The bounds are measured with the scale and angles of the key that lies off the stage, as that
  // is the size which has to be hidden.
  if (m_out) {
    m.SetScaleRotation(keys.endScale.x, keys.endScale.y, keys.endAngles.x, keys.endAngles.y);
  } else {
    m.SetScaleRotation(keys.startScale.x, keys.startScale.y, keys.startAngles.x, keys.startAngles.y);
  }
  // Without a translation the bounds stay relative to the origin, as OffStagePoint expects.
  m.SetTranslation(CDoublePoint());
  const CDoubleRect bounds = m.TransformRect(target->GetBoundsRect(nullptr, false, false, -2));
  // Where the object stands now: as placed in the export when it is.
  CDoublePoint ref = target->GetPlacementTranslation();
  if (target->IsPlaced()) ref = target->GetPlaceInfo().writtenMatrix.GetTranslation();
  const CSize size = doc->GetStageSize();
  CDoubleRect stage(0, 0, size.cx * 20.0, size.cy * 20.0);
  if (CDorvoObj* parent = target->GetParentObj(); parent && parent->IsSymbolObj()) {
    if (auto* sprite = DYNAMIC_DOWNCAST(CSymbolObj, parent->GetEnclosingSprite())) {
      CMatrix3 toStage;
      sprite->GetStageMatrix(toStage, false);
      const CDoublePoint shift = toStage.GetTranslation();
      // Inside a sprite the positions are relative to it, so the stage moves the opposite way: a
      // sprite at x = 1000 puts the stage's left edge at -1000.
      stage = CDoubleRect(stage.left - shift.x, stage.top - shift.y, stage.right - shift.x, stage.bottom - shift.y);
    }
  }
  const CDoublePoint q = OffStagePoint(m_direction, ref, bounds, stage);
  const CDoublePoint from = m_out ? ref : q;
  const CDoublePoint to = m_out ? q : ref;
  m_startKey.positionMode = ModeSetBoth;
  // Keys are in pixels, the computed points in twips: 11220 becomes 561.
  m_startKey.x = from.x / 20.0;
  m_startKey.y = from.y / 20.0;
  m_endKey.positionMode = ModeSetBoth;
  m_endKey.x = to.x / 20.0;
  m_endKey.y = to.y / 20.0;
}

void CEffectSlide::Serialize(CArchive& ar) {
  CEffectBase::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema << int32_t(m_out) << int32_t(m_direction);
    return;
  }
  ReadSchemaVersion(ar, kSchema);
  int32_t out = 0, direction = 0;
  ar >> out >> direction;
  // Any nonzero value becomes 1, since GetPageChoices uses m_out as the index of the chosen entry.
  m_out = out != 0 ? 1 : 0;
  m_direction = direction;
}
