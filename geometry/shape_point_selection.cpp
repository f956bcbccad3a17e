/*
 * Keeps a list of selected records and, in each of them, a link back to its list position and this
 * object. Add and the removing methods change both sides together, which lets a record take itself
 * out in constant time. Selecting and deselecting also look up the partner record that stands for
 * the same point of a closed outline.
 */
#include "geometry/shape_point_selection.h"

#include "geometry/shape_record.h"

namespace {

// The record that stands for the same point: the edge that ends where the
// outline started, for the outline's start, and the other way round.
CShapeRecord* PartnerOf(CShapeRecord* record) {
  if (!record) return nullptr;
  if (!record->IsEdge()) {
    // The outline's last edge: the one before the next start, or the list's end.
    CShapeRecord* last = nullptr;
    for (CShapeRecord* r = record->GetNext(); r && r->IsEdge(); r = r->GetNext()) last = r;
    return last && last->GetPoint(0).IsNear(record->GetPoint(0), 0.5) ? last : nullptr;
  }
  CShapeRecord* next = record->GetNext();
  // An edge followed by another edge ends inside the outline and has no partner.
  if (next && next->IsEdge()) return nullptr;
  CShapeRecord* start = record;
  while (start->GetPrevious() && start->IsEdge()) start = start->GetPrevious();
  return start != record && !start->IsEdge() && start->GetPoint(0).IsNear(record->GetPoint(0), 0.5) ? start : nullptr;
}

}  // namespace

void CShapePointSelection::Add(CShapeRecord* record) {
  // A record selected in any list is left alone, since it holds only one link.
  if (!record || record->IsSelected() || record->GetVertexType() < 0) return;
  record->SetSelection(m_records.AddTail(record), this);
}

void CShapePointSelection::SelectShapeRecord(CShapeRecord* record) {
  Add(record);
  Add(PartnerOf(record));
}

void CShapePointSelection::DeselectShapeRecord(POSITION position) {
  if (!position) return;
  auto* record = static_cast<CShapeRecord*>(m_records.GetAt(position));
  m_records.RemoveAt(position);
  if (!record) return;
  // The link is cleared before the partner is handled. The partner's own partner is this record
  // again, and its missing owner ends the recursion.
  record->SetSelection(nullptr, nullptr);
  if (CShapeRecord* partner = PartnerOf(record); partner && partner->GetSelectionOwner() == this)
    DeselectShapeRecord(partner->GetSelectionPosition());
}

void CShapePointSelection::SelectOnlyShapeRecord(CShapeRecord* record) {
  Clear();
  SelectShapeRecord(record);
}

void CShapePointSelection::Clear() {
  while (!m_records.IsEmpty()) {
    auto* record = static_cast<CShapeRecord*>(m_records.RemoveHead());
    if (record) record->SetSelection(nullptr, nullptr);
  }
}

void CShapePointSelection::Toggle(CShapeRecord* record) {
  if (!record) return;
  if (record->GetSelectionOwner() == this) DeselectShapeRecord(record->GetSelectionPosition());
  else SelectShapeRecord(record);
}

std::vector<CShapeRecord*> CShapePointSelection::GetRecords() const {
  std::vector<CShapeRecord*> out;
  for (POSITION p = m_records.GetHeadPosition(); p;) out.push_back(static_cast<CShapeRecord*>(m_records.GetNext(p)));
  return out;
}
