// What shape records, parts and characters ask of the document, the main
// frame and the stage tools: the document's list of selected shape records,
// the path tool's current record and handle line, and a few states of the
// tools and the owning movie object. The application installs its
// implementation; the default one answers as a program without windows
// (no frame, no tool, no selection), so that loading, export and tests run
// headless.
#pragma once

#include "platform/types.h"

class CShapeRecord;
class CShapeCore;
class CDorvoObj;

// A document's list of selected shape records. A selected record keeps its
// list position and this owner (CShapeRecord::SetSelection).
class IShapeRecordSelection {
 public:
  virtual ~IShapeRecordSelection() = default;
  // Appends the record (and its partner at the shared vertex) when it is not
  // selected yet.
  virtual void SelectShapeRecord(CShapeRecord* record) = 0;
  // Removes the record at that list position (and its partner).
  virtual void DeselectShapeRecord(POSITION position) = 0;
  // Clears the selection, then selects the record (ignored for a record whose
  // vertex type is negative).
  virtual void SelectOnlyShapeRecord(CShapeRecord* record) = 0;
  virtual INT_PTR GetSelectedShapeRecordCount() const = 0;
};

// The path tool's handle state, recomputed when a part is loaded while the
// tool edits one of its records.
struct SPathToolHandleState {
  CPoint dragOffset;
  CPoint lineStart;
  CPoint lineEnd;
  CPoint handleOffset;
  bool hasHandle = false;
  CRect invalid;
};

class IShapeEditingServices {
 public:
  virtual ~IShapeEditingServices() = default;

  // ---- main frame and tools ----
  // The main window and its frame exist.
  virtual bool HasMainFrame() { return false; }
  // The frame's current tool is the path tool.
  virtual bool IsPathToolCurrent() { return false; }
  // The select tool is current and neither dragging nor editing handles.
  virtual bool IsSelectToolIdle() { return false; }
  // The path tool's current record, and its setter. A record set from a
  // loaded shape is taken up by the tool only when its shape turns out to
  // be the one the user works on (the active movie's current timeline
  // symbol) once the load is over.
  virtual CShapeRecord* GetPathToolRecord() { return nullptr; }
  virtual void SetPathToolRecord(CShapeRecord* /*record*/) {}
  // Ends the path the tool edits (the record it held is going away).
  virtual void FinishPathToolPath(bool /*close*/, bool /*keep*/) {}
  virtual void SetPathToolHandleState(const SPathToolHandleState& /*state*/) {}

  // ---- documents ----
  // The active document's list of selected shape records, or null.
  virtual IShapeRecordSelection* GetActiveSelection() { return nullptr; }
  // The selection of the document an object belongs to, or null when it
  // belongs to none.
  virtual IShapeRecordSelection* GetSelectionOf(CDorvoObj* /*object*/) { return nullptr; }
};

// The installed services (a headless default when none is installed).
IShapeEditingServices& ShapeEditingServices();
// Installs `services` (null: the headless default); returns the previous one.
IShapeEditingServices* SetShapeEditingServices(IShapeEditingServices* services);
