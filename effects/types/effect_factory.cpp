/*
 * Turns effect menu command ids into new effect objects. MakeEffectForCommand searches a table of
 * single commands first, then handles Browse, the preset range and the two slide ranges;
 * CanMakeEffectForCommand answers for the same ids without showing the chooser. Presets and
 * browsed files go through LoadEffectFile, which finds their type by name in the second table, so
 * the two tables serve different callers. InstallEffectFactory hands the model an adapter over
 * these functions. The chooser and the preset lookup are global function pointers, and until they
 * are set the commands that need them yield null.
 */
#include "effects/types/effect_factory.h"

#include "effects/effect_media.h"

#include "effects/types/effect_3d_spin.h"
#include "effects/types/effect_3d_wave.h"
#include "effects/types/effect_alternate.h"
#include "effects/types/effect_blur.h"
#include "effects/types/effect_explode.h"
#include "effects/types/effect_fade.h"
#include "effects/types/effect_hide.h"
#include "effects/types/effect_presets.h"
#include "effects/types/effect_repeat_frames.h"
#include "effects/types/effect_revert.h"
#include "effects/types/effect_scale_letter.h"
#include "effects/types/effect_show.h"
#include "effects/types/effect_slide.h"
#include "effects/types/effect_snake.h"
#include "effects/types/effect_squeeze.h"
#include "effects/types/effect_transform.h"
#include "effects/types/effect_typewriter.h"
#include "effects/types/effect_vortex.h"
#include "effects/types/effect_wave.h"
#include "effects/types/effect_zoom.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "model/video_coding_plan.h"

namespace {

// Slide commands: 35022-35029 slide in, 35030-35037 slide out; the menu's
// order of directions differs from the ids'.
int SlideDirection(int offset) {
  // offset 0..7 from 35022 (in) or 35030 (out): bottom, bottom left, bottom
  // right, left, right, top, top left, top right.
  static const int kDirections[] = {CEffectSlide::kBottom,  CEffectSlide::kBottomLeft, CEffectSlide::kBottomRight,
                                    CEffectSlide::kLeft,    CEffectSlide::kRight,      CEffectSlide::kTop,
                                    CEffectSlide::kTopLeft, CEffectSlide::kTopRight};
  // The offset indexes the table directly, so it must be 0 to 7; both call sites subtract the
  // first id of a range they have just tested. Command 35025 gives offset 3, which is kLeft.
  return kDirections[offset];
}

using EffectMaker = CEffectObj* (*)(CEffectList* owner);

// The commands with an effect of their own (the slides follow below).
struct SEffectCommand {
  // Unique within the table and outside the slide, Browse and preset ranges, so neither the row
  // order nor the order of the tests in MakeEffectForCommand changes the result.
  int id;
  // A plain function pointer, so the lambdas in the rows must capture nothing; each can still fix
  // constructor arguments.
  EffectMaker make;
};
// 35008 and 35010 make the same class and differ in the flag passed: false fades in, true fades
// out. A new effect needs a row here for its command, and one in kEffectTypes if preset files are
// to name its type.
const SEffectCommand kEffectCommands[] = {
    {35021, [](CEffectList* o) -> CEffectObj* { return new CEffectShow(o); }},
    {35014, [](CEffectList* o) -> CEffectObj* { return new CEffectHide(o); }},
    {35045, [](CEffectList* o) -> CEffectObj* { return new CEffectTransform(o); }},
    {35020, [](CEffectList* o) -> CEffectObj* { return new CEffectScaleLetter(o); }},
    {35008, [](CEffectList* o) -> CEffectObj* { return new CEffectFade(o, false); }},
    {35010, [](CEffectList* o) -> CEffectObj* { return new CEffectFade(o, true); }},
    {35046, [](CEffectList* o) -> CEffectObj* { return new CEffectZoom(o, false); }},
    {35047, [](CEffectList* o) -> CEffectObj* { return new CEffectZoom(o, true); }},
    {35004, [](CEffectList* o) -> CEffectObj* { return new CEffectBlur(o); }},
    {35018, [](CEffectList* o) -> CEffectObj* { return new CEffectRepeatFrames(o); }},
    {35019, [](CEffectList* o) -> CEffectObj* { return new CEffectRevertText(o); }},
    {35040, [](CEffectList* o) -> CEffectObj* { return new CEffectSqueeze(o); }},
    {35003, [](CEffectList* o) -> CEffectObj* { return new CEffectAlternate(o); }},
    {35038, [](CEffectList* o) -> CEffectObj* { return new CEffectSnake(o); }},
    {35007, [](CEffectList* o) -> CEffectObj* { return new CEffectExplode(o); }},
    {35001, [](CEffectList* o) -> CEffectObj* { return new CEffect3dSpin(o); }},
    {35002, [](CEffectList* o) -> CEffectObj* { return new CEffect3dWave(o); }},
    {35005, [](CEffectList* o) -> CEffectObj* { return new CEffectCartwheel(o); }},
    {35044, [](CEffectList* o) -> CEffectObj* { return new CEffectWave(o); }},
    {35043, [](CEffectList* o) -> CEffectObj* { return new CEffectTypewriter(o); }},
};

// Every type by its language-neutral name's string id, as preset files name
// them.
const EffectTypeEntry kEffectTypes[] = {
    {8118, 35008, [](CEffectList* o) -> CEffectObj* { return new CEffectFade(o, false); }},
    {8119, 35014, [](CEffectList* o) -> CEffectObj* { return new CEffectHide(o); }},
    {8123, 35021, [](CEffectList* o) -> CEffectObj* { return new CEffectShow(o); }},
    {8124, 35025, [](CEffectList* o) -> CEffectObj* { return new CEffectSlide(o, false, 0); }},
    {8127, 35045, [](CEffectList* o) -> CEffectObj* { return new CEffectTransform(o); }},
    {8122, 35020, [](CEffectList* o) -> CEffectObj* { return new CEffectScaleLetter(o); }},
    {8130, 35046, [](CEffectList* o) -> CEffectObj* { return new CEffectZoom(o, false); }},
    {8115, 35004, [](CEffectList* o) -> CEffectObj* { return new CEffectBlur(o); }},
    {8120, 35018, [](CEffectList* o) -> CEffectObj* { return new CEffectRepeatFrames(o); }},
    {8121, 35019, [](CEffectList* o) -> CEffectObj* { return new CEffectRevertText(o); }},
    {8126, 35040, [](CEffectList* o) -> CEffectObj* { return new CEffectSqueeze(o); }},
    {8114, 35003, [](CEffectList* o) -> CEffectObj* { return new CEffectAlternate(o); }},
    {8125, 35038, [](CEffectList* o) -> CEffectObj* { return new CEffectSnake(o); }},
    {8117, 35007, [](CEffectList* o) -> CEffectObj* { return new CEffectExplode(o); }},
    {8112, 35001, [](CEffectList* o) -> CEffectObj* { return new CEffect3dSpin(o); }},
    {8113, 35002, [](CEffectList* o) -> CEffectObj* { return new CEffect3dWave(o); }},
    {8116, 35005, [](CEffectList* o) -> CEffectObj* { return new CEffectCartwheel(o); }},
    {8129, 35044, [](CEffectList* o) -> CEffectObj* { return new CEffectWave(o); }},
    {8128, 35043, [](CEffectList* o) -> CEffectObj* { return new CEffectTypewriter(o); }},
};

// kFirstSlideOut doubles as the exclusive end of the slide-in range: 35029 still slides in, 35030
// slides out.
constexpr int kFirstSlideIn = 35022, kFirstSlideOut = 35030, kLastSlideOut = 35037;

// Null until a chooser is installed, which CanMakeEffectForCommand reports as Browse being
// unavailable.
CString (*g_chooseEffectFile)() = nullptr;
// Called only through PresetFileOf, which tests it for null and keeps ids outside the preset range
// away from it.
CString (*g_presetFileOf)(int) = nullptr;

// An empty result stands for an id out of range, no lookup installed or no file for the command,
// so callers test only for emptiness.
CString PresetFileOf(int id) {
  if (id < kFirstPresetEffectCommand || id > kLastPresetEffectCommand || !g_presetFileOf) return {};
  return g_presetFileOf(id);
}

// Null is a normal answer here: it sends the caller on to the id ranges that have no rows.
const SEffectCommand* FindEffectCommand(int id) {
  for (const SEffectCommand& c : kEffectCommands)
    if (c.id == id) return &c;
  return nullptr;
}

// Holds no state and only forwards, so one shared instance is enough and the free functions remain
// the place where commands are decided.
class CEffectFactory : public IEffectFactory {
 public:
  CEffectObj* CreateEffectForCommand(int commandId, CEffectList* owner) override {
    return MakeEffectForCommand(commandId, owner);
  }
  bool CanCreateEffectForCommand(int commandId) override { return CanMakeEffectForCommand(commandId); }
};

}  // namespace

void SetEffectFileChooser(CString (*chooser)()) { g_chooseEffectFile = chooser; }

void SetPresetEffectFileLookup(CString (*fileOfCommand)(int)) { g_presetFileOf = fileOfCommand; }

// A preset is read and loaded on trial into a temporary effect, so this call costs file access. It
// can refuse a preset that MakeEffectForCommand would still load, because only the latter may ask
// the user for an unknown type.
bool CanMakeEffectForCommand(int id) {
  if (id == kBrowseEffectCommand) return g_chooseEffectFile != nullptr;
  if (id >= kFirstPresetEffectCommand && id <= kLastPresetEffectCommand) {
    const CString path = PresetFileOf(id);
    return !path.IsEmpty() && CanLoadEffectFile(path);
  }
  return FindEffectCommand(id) || (id >= kFirstSlideIn && id <= kLastSlideOut);
}

// Callers must expect null: after a cancelled choice, for a preset without a loadable file, and
// for an unknown id.
CEffectObj* MakeEffectForCommand(int id, CEffectList* owner) {
  if (const SEffectCommand* c = FindEffectCommand(id)) return c->make(owner);
  if (id == kBrowseEffectCommand) {
    // A missing chooser and a cancelled one both end as an empty path.
    const CString path = g_chooseEffectFile ? g_chooseEffectFile() : CString();
    return path.IsEmpty() ? nullptr : LoadEffectFile(owner, path);
  }
  if (id >= kFirstPresetEffectCommand && id <= kLastPresetEffectCommand) {
    const CString path = PresetFileOf(id);
    return path.IsEmpty() ? nullptr : LoadEffectFile(owner, path);
  }
  if (id >= kFirstSlideIn && id < kFirstSlideOut)
    return new CEffectSlide(owner, false, SlideDirection(id - kFirstSlideIn));
  // The upper bound is inclusive here: 35037 gives offset 7, the last direction, kTopRight.
  if (id >= kFirstSlideOut && id <= kLastSlideOut)
    return new CEffectSlide(owner, true, SlideDirection(id - kFirstSlideOut));
  return nullptr;
}

// The span views a constant array of static lifetime, so it stays valid for as long as the program
// runs.
std::span<const EffectTypeEntry> GetEffectTypeTable() { return kEffectTypes; }

void InstallEffectFactory() {
  // Static because the model receives a bare pointer to it; later calls pass the same object
  // again.
  static CEffectFactory factory;
  SetEffectFactory(&factory);
  // What a video's effects ask of the coding of its pictures.
  SetVideoCodingPlanner(&PlanEffectVideoCoding);
}
