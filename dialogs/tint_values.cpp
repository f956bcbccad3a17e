/*
 * Converts between a stored colour transform and the panel's percentages and modes, and writes the
 * result to objects. Load and ToTransform are the two directions, while the Choose functions
 * rewrite the values to suit a mode or tint. Apply compares the values with the first object and
 * passes only the differences on to all of them. The conversions keep no state of their own; the
 * modes already in TintValues influence the next Load.
 */
#include "dialogs/tint_values.h"

#include <algorithm>
#include <cmath>

#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "model/symbol_obj.h"
#include "platform/services.h"
#include "properties/page_values.h"

namespace tint_panel {

namespace {

// Halves round up; a typed value too large for a term stops at the
// term's limit instead of overflowing it.
int TintRound(double v) {
  const double r = std::floor(v + 0.5);
  // The lowest int is spelled as a subtraction because 2147483648 itself does not fit an int.
  return r >= 2147483647.0 ? 2147483647 : r <= -2147483648.0 ? -2147483647 - 1 : int(r);
}

int TintClamp(int v, int low, int high) { return std::min(std::max(v, low), high); }

const int kTintChannels[] = {CColorTransform::kRed, CColorTransform::kGreen, CColorTransform::kBlue};

}  // namespace

void Load(TintValues& v, const CColorTransform& cx, int blendMode) {
  // Modes 0 and 1 both give index 0, 2 gives 1, and 14 or more gives 13, the last entry.
  v.blendIndex = blendMode - 1 > 12 ? 13 : blendMode >= 2 ? blendMode - 1 : 0;
  // A multiplier of 256 means 100%, so 77 gives 30.08 and shows as 30.
  v.alphaMult = TintRound(cx.GetMult(CColorTransform::kAlpha) * 100.0 / 256.0);
  v.alphaOffset = TintRound(cx.GetAdd(CColorTransform::kAlpha) * 100.0 / 255.0);
  int* mults[] = {&v.redMult, &v.greenMult, &v.blueMult};
  int* offsets[] = {&v.redOffset, &v.greenOffset, &v.blueOffset};
  for (int i = 0; i < 3; ++i) {
    *mults[i] = TintRound(cx.GetMult(kTintChannels[i]) * 100.0 / 256.0);
    *offsets[i] = int(cx.GetAdd(kTintChannels[i]));
  }
  // A multiplier of 0 without offset reads as "Transparent" only from modes 0 and 1; "Custom"
  // stays "Custom". "Advanced" is kept whatever the numbers, as no later branch accepts mode 3
  // here.
  if (v.alphaOffset != 0 || v.alphaMult < 0 || v.alphaMult > 100) v.alphaMode = 3;
  else if (v.alphaMult == 0 && v.alphaMode <= 1) v.alphaMode = 1;
  else if (v.alphaMult == 100 && v.alphaMode < 2) v.alphaMode = 0;
  else if (v.alphaMode < 3) v.alphaMode = 2;

  // A tint mixes all channels equally, so only equal multipliers can be shown as one. A multiplier
  // of 50 with offsets 128, 0, 0 loads as "Custom" from mode 0, but stays "Advanced" from mode 4.
  const bool same = v.redMult == v.greenMult && v.greenMult == v.blueMult;
  const int k = v.redMult;
  auto offsetsAll = [&](int o) { return v.redOffset == o && v.greenOffset == o && v.blueOffset == o; };
  auto offsetsInByte = [&] {
    for (int o : {v.redOffset, v.greenOffset, v.blueOffset})
      if (o < 0 || o > 255) return false;
    return true;
  };
  // Offsets outside a byte cannot be shown by a tint colour: such a
  // transform is "Advanced".
  if (v.colourMode <= 3 && same && k >= 0 && k <= 100 && offsetsInByte()) {
    if (k == 100 && offsetsAll(0) && v.colourMode <= 2) v.colourMode = 0;
    else if (k == 0 && offsetsAll(0) && v.colourMode <= 2) v.colourMode = 1;
    else if (k == 0 && offsetsAll(255) && v.colourMode <= 2) v.colourMode = 2;
    else if (v.colourMode <= 2) v.colourMode = 3;
  } else {
    v.colourMode = 4;
  }
  if (v.colourMode == 3) v.tint = TintColourOf(v);
}

// Whole percentages survive the trip through Load: 30 becomes 76.8, stored as 77, which loads as
// 30 again.
CColorTransform ToTransform(const TintValues& v) {
  return CColorTransform(TintRound(v.alphaMult * 2.56), TintRound(v.redMult * 2.56), TintRound(v.greenMult * 2.56),
                         TintRound(v.blueMult * 2.56), TintRound(v.alphaOffset * 2.55), v.redOffset, v.greenOffset,
                         v.blueOffset);
}

CColor TintColourOf(const TintValues& v) {
  // Red stands for all three multipliers, which are equal in "Custom" mode. With 60 the strength
  // is 40%, so an offset of 40 gives channel 100 and the alpha is 102.
  const int e = TintClamp(v.redMult, 0, 100);
  // At 100% there is no tint, and the division below would be by zero.
  if (e == 100) return CColor(255, 255, 255, 0);
  const double x = 100 - e;
  auto channel = [&](int offset) { return BYTE(TintClamp(TintRound(offset * 100.0 / x), 0, 255)); };
  return CColor(channel(v.redOffset), channel(v.greenOffset), channel(v.blueOffset), BYTE(TintRound(x / 100.0 * 255.0)));
}

void ChooseAlphaMode(TintValues& v, int mode) {
  v.alphaMode = mode;
  switch (mode) {
    case 0: v.alphaMult = 100, v.alphaOffset = 0; break;
    case 1: v.alphaMult = 0, v.alphaOffset = 0; break;
    // "Custom" covers 0 to 100 without an offset; Load would turn anything else into "Advanced".
    case 2: v.alphaMult = TintClamp(v.alphaMult, 0, 100), v.alphaOffset = 0; break;
    default: break;
  }
}

void ChooseColourMode(TintValues& v, int mode) {
  v.colourMode = mode;
  auto set = [&](int mult, int offset) {
    v.redMult = v.greenMult = v.blueMult = mult;
    v.redOffset = v.greenOffset = v.blueOffset = offset;
  };
  switch (mode) {
    case 0: set(100, 0); break;
    case 1: set(0, 0); break;
    case 2: set(0, 255); break;
    case 3: {
      // Multipliers of 100, 50 and 0 all become 50. The offsets stay and supply the tint colour.
      const int average = (v.redMult + v.greenMult + v.blueMult) / 3;
      v.redMult = v.greenMult = v.blueMult = average;
      v.tint = TintColourOf(v);
      break;
    }
    default: break;
  }
}

void ChooseTint(TintValues& v, const CColor& tint) {
  v.tint = tint;
  // Alpha 128 gives a strength of 50, so the multipliers become 50 and a red of 200 becomes an
  // offset of 100. The multipliers must be set first, as green and blue take the strength from
  // them.
  const int p = TintRound(tint.GetAlpha() * 100.0 / 255.0);
  v.redMult = v.greenMult = v.blueMult = 100 - p;
  v.redOffset = TintRound(p * tint.GetRed() / 100.0);
  v.greenOffset = TintRound((100 - v.greenMult) * tint.GetGreen() / 100.0);
  v.blueOffset = TintRound((100 - v.blueMult) * tint.GetBlue() / 100.0);
}

// The percentage limits correspond to the raw offset limits: -6400 times 2.56 is -16384, and -6425
// times 2.55 rounds to the same.
Range SpinRange(const TintValues& v, int spin) {
  switch (spin) {
    case kAlphaMult: return v.alphaMode == 2 ? Range{0, 100} : Range{-6400, 6399};
    case kRedMult:
    case kGreenMult:
    case kBlueMult: return {-6400, 6399};
    case kAlphaOffset: return {-6425, 6424};
    default: return {-16384, 16383};
  }
}

// The array must follow the order of the Spin enum. The result refers into `v`, and an index out
// of range is moved to the nearest end.
int& SpinValue(TintValues& v, int spin) {
  int* all[] = {&v.alphaMult, &v.redMult, &v.greenMult, &v.blueMult, &v.alphaOffset,
                &v.redOffset, &v.greenOffset, &v.blueOffset};
  return *all[TintClamp(spin, 0, kSpinCount - 1)];
}

bool CanEdit(CSymbolObj* current) {
  // Between two keys the frame's values are computed, not stored.
  return current && !current->IsInSymbolEditor() && page_edit::KeyStateOf(current).editable;
}

bool Apply(CDorvoDoc* doc, const std::vector<CSymbolObj*>& objects, const TintValues& v, bool recordUndo) {
  if (objects.empty()) return false;
  CSymbolObj* current = objects.front();
  if (!CanEdit(current)) return false;
  const CColorTransform wanted = ToTransform(v);
  CColorTransform now;
  current->GetDisplayColorTransform(now);
  // The list starts at "Normal", which is mode 1, so index 0 writes 1.
  const int blend = v.blendIndex + 1;
  const bool transformChanged = wanted.IsDifferent(now);
  // A blend mode never set (0) is "Normal": showing it must not write it.
  const int shown = current->GetDisplayBlendMode();
  const bool blendChanged = (shown <= 1 ? 1 : std::min(shown, 14)) != blend;
  if (!transformChanged && !blendChanged) return false;
  DocUpdateScope scope(doc);
  CWaitCursor wait;
  CDorvoObj* parent = current->GetParentObj();
  if (recordUndo) {
    // A change to several objects is logged once on their parent; a single object, or one without
    // a parent, logs its own. This comes before the first write.
    if (objects.size() > 1 && parent)
      parent->LogChange(CString(u"Change tint within ") + parent->GetNameOrTypeName(), 0, 0);
    else
      current->LogChange(CString(u"Change tint for ") + current->GetNameOrTypeName(), 0, 4);
  }
  // `now` was read before the loop and must stay as it was: the first object is changed in the
  // first pass, yet later ones are still compared with its old terms. If only red was changed,
  // each object keeps its own green.
  for (CSymbolObj* s : objects) {
    if (transformChanged) {
      CColorTransform own;
      s->GetDisplayColorTransform(own);
      // Only the terms the user changed replace the object's own.
      for (int c = 0; c < 4; ++c) {
        if (wanted.GetMult(c) != now.GetMult(c)) own.SetMult(c, wanted.GetMult(c));
        if (wanted.GetAdd(c) != now.GetAdd(c)) own.SetAdd(c, wanted.GetAdd(c));
      }
      s->SetColorTransformInContext(own);
    }
    if (blendChanged) s->SetBlendModeInContext(blend);
    s->SetModifiedUp();
  }
  return true;
}

}  // namespace tint_panel
