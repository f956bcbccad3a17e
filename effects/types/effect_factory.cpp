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

using EffectMaker = CEffectObj* (*)(CEffectList* owner);

// The commands with an effect of their own (the slides follow below).
struct SEffectCommand {
  int id;
  EffectMaker make;
};
const SEffectCommand kEffectCommands[] = {
    {35021, [](CEffectList* o) -> CEffectObj* { return new CEffectShow(o); }},
    {35014, [](CEffectList* o) -> CEffectObj* { return new CEffectHide(o); }},
    {35045, [](CEffectList* o) -> CEffectObj* { return new CEffectTransform(o); }},
    {35020, [](CEffectList* o) -> CEffectObj* { return new CEffectScaleLetter(o); }},
    {35008, [](CEffectList* o) -> CEffectObj* { return new CEffectFade(o, false); }},
    {35010, [](CEffectList* o) -> CEffectObj* { return new CEffectFade(o, true); }},
};

constexpr int kFirstSlideIn = 35022, kFirstSlideOut = 35030, kLastSlideOut = 35037;

const SEffectCommand* FindEffectCommand(int id) {
  for (const SEffectCommand& c : kEffectCommands)
    if (c.id == id) return &c;
  return nullptr;
}

class CEffectFactory : public IEffectFactory {
 public:
  CEffectObj* CreateEffectForCommand(int commandId, CEffectList* owner) override {
    return MakeEffectForCommand(commandId, owner);
  }
  bool CanCreateEffectForCommand(int commandId) override { return CanMakeEffectForCommand(commandId); }
};

}  // namespace

bool CanMakeEffectForCommand(int id) { return FindEffectCommand(id) || (id >= kFirstSlideIn && id <= kLastSlideOut); }

CEffectObj* MakeEffectForCommand(int id, CEffectList* owner) {
  if (const SEffectCommand* c = FindEffectCommand(id)) return c->make(owner);
  if (id >= kFirstSlideIn && id < kFirstSlideOut)
    return new CEffectSlide(owner, false, SlideDirection(id - kFirstSlideIn));
  if (id >= kFirstSlideOut && id <= kLastSlideOut)
    return new CEffectSlide(owner, true, SlideDirection(id - kFirstSlideOut));
  return nullptr;
}

void InstallEffectFactory() {
  static CEffectFactory factory;
  SetEffectFactory(&factory);
}
