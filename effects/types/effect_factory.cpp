#include "effects/types/effect_factory.h"

#include "effects/types/effect_fade.h"
#include "effects/types/effect_hide.h"
#include "effects/types/effect_scale_letter.h"
#include "effects/types/effect_show.h"
#include "effects/types/effect_slide.h"
#include "effects/types/effect_transform.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"

namespace {

// Slide commands: 35022-35029 slide in, 35030-35037 slide out; the menu's
// order of directions differs from the ids'.
int SlideDirection(int offset) {
  // offset 0..7 from 35022 (in) or 35030 (out): bottom, bottom left, bottom
  // right, left, right, top, top left, top right.
  static const int kDirections[] = {CEffectSlide::kBottom,  CEffectSlide::kBottomLeft, CEffectSlide::kBottomRight,
                                    CEffectSlide::kLeft,    CEffectSlide::kRight,      CEffectSlide::kTop,
                                    CEffectSlide::kTopLeft, CEffectSlide::kTopRight};
  return kDirections[offset];
}

class CEffectFactory : public IEffectFactory {
 public:
  CEffectObj* CreateEffectForCommand(int commandId, CEffectList* owner) override {
    return MakeEffectForCommand(commandId, owner);
  }
};

}  // namespace

CEffectObj* MakeEffectForCommand(int id, CEffectList* owner) {
  switch (id) {
    case 35021:
      return new CEffectShow(owner);
    case 35014:
      return new CEffectHide(owner);
    case 35045:
      return new CEffectTransform(owner);
    case 35020:
      return new CEffectScaleLetter(owner);
    case 35008:
      return new CEffectFade(owner, false);
    case 35010:
      return new CEffectFade(owner, true);
    default:
      break;
  }
  if (id >= 35022 && id <= 35029) return new CEffectSlide(owner, false, SlideDirection(id - 35022));
  if (id >= 35030 && id <= 35037) return new CEffectSlide(owner, true, SlideDirection(id - 35030));
  return nullptr;
}

void InstallEffectFactory() {
  static CEffectFactory factory;
  SetEffectFactory(&factory);
}
