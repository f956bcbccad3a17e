// What a shape character asks of the movie object that owns it (the graphic
// object): whether its own handle still resolves to the character, the
// records that correspond to one record in its other key shapes (shape
// tweens), and its reference-point kind. The owner class implements this
// beside its movie-object base; a character finds it from its owner.
#pragma once

#include <vector>

class CDorvoObj;
class CShapeCore;
class CShapeRecord;

class IShapeCoreOwner {
 public:
  virtual ~IShapeCoreOwner() = default;
  // The core the owner's shape handle resolves to now (null when none).
  virtual const CShapeCore* GetOwnShapeCore() const = 0;
  // The records at the same part and record index as `record` in the
  // owner's other shape cores; `record` itself is not added.
  virtual void GetLinkedRecords(const CShapeRecord* record, std::vector<CShapeRecord*>& out) = 0;
  // The owner's reference-point kind (0 none, 1..9 box points, 10 custom).
  virtual int GetReferencePointKind() const = 0;
  // An effect of the owner carries a filter list: gradients are then painted
  // without their SWF 8 settings.
  virtual bool HasEffectWithFilters() const { return false; }
};

// The owner of a character as a shape-core owner, or null.
IShapeCoreOwner* AsShapeCoreOwner(CDorvoObj* owner);
