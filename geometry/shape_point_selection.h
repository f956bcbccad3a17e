// CShapePointSelection: the points of shapes (their records) selected on the
// stage, which a drag or an arrow key moves together. A record leaves the
// list by itself when it is destroyed (an undo rebuilds the shapes), so the
// list never holds a record that is gone. The start of an outline and the
// end of the edge that closes it are one point: selecting either selects
// both.
#pragma once

#include <vector>

#include "geometry/shape_services.h"
#include "platform/collections.h"

class CShapeRecord;

class CShapePointSelection : public IShapeRecordSelection {
 public:
  CShapePointSelection() = default;
  ~CShapePointSelection() override { Clear(); }
  CShapePointSelection(const CShapePointSelection&) = delete;
  CShapePointSelection& operator=(const CShapePointSelection&) = delete;

  void SelectShapeRecord(CShapeRecord* record) override;
  void DeselectShapeRecord(POSITION position) override;
  void SelectOnlyShapeRecord(CShapeRecord* record) override;
  INT_PTR GetSelectedShapeRecordCount() const override { return m_records.GetCount(); }

  void Clear();
  bool IsEmpty() const { return m_records.IsEmpty(); }
  // Selects the record's point, or deselects it when it is selected.
  void Toggle(CShapeRecord* record);
  // The selected records, in the order they were selected.
  std::vector<CShapeRecord*> GetRecords() const;

 private:
  void Add(CShapeRecord* record);
  CPtrList m_records;  // of CShapeRecord*
};
