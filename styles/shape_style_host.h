// What fills, line styles and their arrays need of the shape that holds them.
//
// A style sits in a style array, the array in a shape part, the part in the
// shape character; the links are the records' parent links. The shape
// character implements IShapeStyleHost and the shape part IShapeStylePart;
// a style finds them by walking its parents. Styles outside a shape (line
// fills being edited, styles of a library preview) find none and use the
// neutral values: scale (1, 1), no export offset, no tag code.
#pragma once

#include "base/values/double_point.h"

class CChild;
class CDorvoObj;
class IStyleDocument;

class IShapeStyleHost {
 public:
  virtual ~IShapeStyleHost() = default;
  // The shape tag code the shape is written as (2, 22, 32 or 83), or that it
  // was read from; 0 before either.
  virtual int GetShapeTagCode() const = 0;
  // The scale of the shape matrix (1, 1 for a perspective matrix), divided by
  // the shape's precision scale factor.
  virtual CDoublePoint GetMatrixScale() const = 0;
  // The shape's precision scale factor (at least 1): its coordinates are that
  // many times finer than the output.
  virtual int GetScaleFactor() const = 0;
  // The offset added to every exported coordinate during an export.
  virtual CDoublePoint GetExportOffset() const = 0;
  // The document of the movie object that owns the shape, or null.
  virtual IStyleDocument* GetStyleDocument() const = 0;
  // A style was removed from one of the shape's arrays: the owning symbol
  // is told that it changed.
  virtual void NotifyStylesChanged() = 0;
};

class IShapeStylePart {
 public:
  virtual ~IShapeStylePart() = default;
  // A line width changed: the part's cached bounds, and those of the
  // following parts that use its styles, are stale.
  virtual void InvalidateStrokeBounds() = 0;
};

// The nearest ancestor of a record (not the record itself) that is a shape
// character or a shape part, or null.
IShapeStyleHost* FindShapeStyleHost(const CChild* record);
IShapeStylePart* FindShapeStylePart(const CChild* record);
// The same, starting with the record itself.
IShapeStyleHost* FindShapeStyleHostFrom(const CChild* record);

// The document of the shape that holds a record, starting with the record
// itself; null outside a shape or when the shape has no document.
IStyleDocument* FindShapeStyleDocumentFrom(const CChild* record);
// The document a style belongs to: `cached` when set, else that of the shape
// holding the style (remembered in `cached`), else the active document.
IStyleDocument* ResolveStyleDocument(const CChild* style, IStyleDocument*& cached);

// The movie object that owns the shape holding a record (the owner of the
// nearest enclosing character), or null: the object whose scene's image
// reductions apply to the shape's bitmaps.
CDorvoObj* GetImageOwnerObject(const CChild* record);

// The matrix scale of the shape holding a record: (1, 1) outside a shape.
CDoublePoint GetShapeMatrixScale(const CChild* record);
// The tag code of the nearest tag above a record, 0 when none.
int GetEnclosingTagCode(const CChild* record);
