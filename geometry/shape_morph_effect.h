// What a graphic object asks of an effect that morphs its shape: the key
// shape the effect morphs to and the easing of the morph. The effect engine
// (a layer above the shapes) implements this beside CEffectObj; effects that
// do not morph do not implement it.
#pragma once

#include "base/content/smart_handle.h"

class CEffectObj;
class CShapeCore;

class IShapeMorphEffect {
 public:
  virtual ~IShapeMorphEffect() = default;
  // The target shape of the morph, or a null handle.
  virtual CSmartHandle<CShapeCore> GetMorphTargetShape() const = 0;
  // Easing of the morph: the amount and the ease-in and ease-out flags.
  virtual double GetMorphEasing() const = 0;
  virtual bool IsMorphEaseIn() const = 0;
  virtual bool IsMorphEaseOut() const = 0;
};

// The effect as a shape-morph effect, or null.
IShapeMorphEffect* AsShapeMorphEffect(CEffectObj* effect);
// The effect's morph target shape, or null when it does not morph.
CShapeCore* GetMorphTargetCore(CEffectObj* effect);
