// What the Tint panel shows of an object's colour transform and blend mode,
// in the user's units: multipliers and the alpha offset as percentages,
// colour offsets as they are; and the rules that turn the panel's choices
// ("Transparent", "White", a tint colour...) into those values.
#pragma once

#include <vector>

#include "base/values/color.h"

class CDorvoDoc;
class CSymbolObj;

struct TintValues {
  // 0 "Unchanged", 1 "Transparent", 2 "Custom", 3 "Advanced".
  int alphaMode = 0;
  int alphaOffset = 0;  // percent of 255
  int alphaMult = 100;  // percent
  // 0 "Unchanged", 1 "Black", 2 "White", 3 "Custom", 4 "Advanced".
  int colourMode = 0;
  int redMult = 100, greenMult = 100, blueMult = 100;  // percent
  int redOffset = 0, greenOffset = 0, blueOffset = 0;
  // 0 "Normal" .. 13 "Hardlight": the blend mode less one.
  int blendIndex = 0;
  // The tint colour; its alpha is the tint's strength.
  CColor tint{255, 255, 255, 0};

  bool operator==(const TintValues&) const = default;
};

namespace tint_panel {

inline constexpr const char* kAlphaModes[] = {"Unchanged", "Transparent", "Custom", "Advanced"};
inline constexpr const char* kColourModes[] = {"Unchanged", "Black", "White", "Custom", "Advanced"};
// The blend list as the panel shows it (without "Unchanged").
inline constexpr const char* kBlendModes[] = {"Normal",   "Layer",      "Multiply", "Screen",   "Lighten",
                                              "Darken",   "Difference", "Add",      "Subtract", "Invert",
                                              "Alpha",    "Erase",      "Overlay",  "Hardlight"};

// Loads `v` from a transform and a blend mode; the modes already in `v`
// decide between choices that fit the same values (a "Custom" or
// "Advanced" choice is kept while the values fit it).
void Load(TintValues& v, const CColorTransform& cx, int blendMode);
// The transform the values stand for.
CColorTransform ToTransform(const TintValues& v);
// The tint colour the values show in "Custom" colour mode.
CColor TintColourOf(const TintValues& v);
// A choice in the alpha-mode, colour-mode list or the tint colour button.
void ChooseAlphaMode(TintValues& v, int mode);
void ChooseColourMode(TintValues& v, int mode);
void ChooseTint(TintValues& v, const CColor& tint);

// The spins: 0 alpha multiplier, 1-3 red, green, blue multipliers, 4 alpha
// offset, 5-7 red, green, blue offsets.
enum Spin { kAlphaMult, kRedMult, kGreenMult, kBlueMult, kAlphaOffset, kRedOffset, kGreenOffset, kBlueOffset, kSpinCount };
struct Range {
  int low, high;
};
Range SpinRange(const TintValues& v, int spin);
int& SpinValue(TintValues& v, int spin);

// Writes the values to `objects` (the selected objects of one timeline; the
// first is the current object): only the terms that differ from the current
// object's transform replace each object's own, and the blend mode when it
// changed. Nothing changed: false, no undo step. With `recordUndo` the
// change hook runs first ("Change tint for " / "Change tint within ").
bool Apply(CDorvoDoc* doc, const std::vector<CSymbolObj*>& objects, const TintValues& v, bool recordUndo);
// Whether the panel may change the colours of `current`, the first selected
// object: not between two keys of a previewed frame, and not the symbol the
// symbol editor holds (shown as the library keeps it, without colours of its
// own).
bool CanEdit(CSymbolObj* current);

}  // namespace tint_panel
