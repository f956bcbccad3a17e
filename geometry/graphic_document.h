#pragma once

// What the graphic asks of its document beyond the movie model's root
// interface; the movie document implements it beside IDocRoot. Without it
// every option is off and every reduction 0.
class IGraphicDocument {
 public:
  virtual ~IGraphicDocument() = default;
  // The movie's shape quality reduction, percent (100 minus the quality
  // that the export settings show).
  virtual double GetShapeQualityReduction() { return 0; }
  // Placements refer to the reference point: shapes are written offset so
  // that it lands on the origin.
  virtual bool IsReferenceOffsetOn() { return false; }
  // The placement offset is suppressed for objects placed already.
  virtual bool IsPlacementOffsetSuppressed() { return false; }
  // The document's editing mode (0: the plain one).
  virtual int GetEditingMode() const { return 0; }
  // The selection tool drags the selection (outline feedback of both places).
  virtual bool IsSelectDragInProgress() { return false; }
  // The selection may be edited in place (pending transforms apply in the
  // parent's frame).
  virtual bool IsSelectionEditable() { return false; }
};
