/*
 * Supplies the default colour keys: the target's own transform, then the effect's end transform.
 */
#include "model/effect_obj.h"

#include "model/simple_symbol_obj.h"

void CEffectObj::ComputeColorKeyStates(CSimpleSymbolObj& target, CColorTransform& start, CColorTransform& end) {
  start = target.GetColorTransform();
  GetEndColorTransform(target, end);
}
