// The exchange between effects and their settings pages, without windows:
// the pages an effect shows, each page's values filled from the effect, and
// the values read back by one rule, so that editing several effects at once
// changes only what the user touched: a value is written into an effect only
// when it differs both from the value the effect had when the pages were
// filled (a snapshot copy kept by the sheet) and from its present value.
//
// A page's values are the type's script variables (one table per type, so
// a setting is listed once for scripts and pages), grouped by the page that
// shows them, and the sheet's general state (name, duration, start from the
// current state, reset at start, morph) and the easing of the nine channels.
#pragma once

#include <memory>
#include <vector>

#include "base/values/double_point.h"
#include "effects/effect_variables.h"
#include "imaging/filter_properties.h"
#include "platform/cstring.h"

class CEffectBase;
class CFilter;

// The general record of the sheet.
struct EffectSheetState {
  CString name;
  int duration = 0;
  bool hasDuration = true;
  bool startFromCurrent = false;
  bool resetAtStart = false;
  bool hasMorph = false;
  bool hasFilters = false;
  bool instantaneous = false;
  bool repeatsFrames = false;
};

EffectSheetState FillSheetState(const CEffectBase& effect);
bool SheetStateDiffers(const CEffectBase& effect, const EffectSheetState& sheet);
// Applies the record by the rule; answers whether anything changed.
bool ApplySheetState(CEffectBase& effect, const EffectSheetState& sheet, const CEffectBase& snapshot);
// Whether ApplySheetState would write anything (the effect stays as it is).
bool SheetStateWouldChange(CEffectBase& effect, const EffectSheetState& sheet, const CEffectBase& snapshot);

// One value on a page.
struct EffectPageValue {
  CString name;
  EffectVariable::Kind kind = EffectVariable::kNumber;
  double value = 0;
  // The expression bound to the variable (empty: none).
  CString expression;
  // Whether the read-back keeps a formula for the value: the type's own
  // script variables do; the easing, media, transform, author and custom
  // pages and the type's choices take plain values only.
  bool formula = false;
  // A text value (kind kText).
  CString text;
  // Shown as a check box; the label shown in place of the name (empty:
  // the name).
  bool flag = false;
  CString label;
  // Shown as a menu of these texts; the value is the chosen index.
  std::vector<CString> choices;
  // The choices in a drop-down list however few and short they are (rows
  // of a table that would not have room for them side by side).
  bool dropDown = false;
  // Which of them may be chosen now (empty: all); the one the value names
  // is shown even when it may not.
  std::vector<bool> choiceEnabled;
  // Shown as a colour button; the value is the colour as 0x00BBGGRR.
  bool colour = false;
  // Shown as a character button; the value is the character's code (a
  // byte of the ANSI code page).
  bool character = false;
  // A text value shown as a field with a slider beside it over this range:
  // moving the slider writes its number into the field, whose text may
  // also be a formula.
  bool slider = false;
  int sliderLow = 0, sliderHigh = 0;
  // Whether the row takes input now, and whether it is shown at all (rows
  // that only matter in another mode of the page stay hidden).
  bool enabled = true;
  bool shown = true;
  // What the row's tooltip says (empty: none).
  CString tooltip;
  // What each item of a list of a few ways says (empty: nothing of its
  // own), in the order of the items.
  std::vector<CString> choiceTooltips;
};

struct EffectSettingsPage {
  EffectVariable::Page kind = EffectVariable::kTypePage;
  CString caption;
  std::vector<EffectPageValue> values;
  // The start and end pages: where the target's reference point sat from
  // its origin when the page was filled, in pixels (an absolute position
  // shows the reference point's place; the key keeps the origin's).
  CDoublePoint referenceOffset;
  const EffectPageValue* Find(const CString& name) const;
  EffectPageValue* Find(const CString& name);
};

// The pages of the effect in the order the sheet shows them: while custom
// effects are authored the "Author" page, and then or while the effect has
// custom parameters the "Custom" page; the type's own page, then the letter
// pages (cascade, camera), then easing, audio and video.
std::vector<EffectSettingsPage> CopyToPages(CEffectBase& effect);
// The "Audio" or "Video" page of an effect (the kind of page), as the sheet
// shows it for a target with sound or video.
EffectSettingsPage CopyMediaPage(CEffectBase& effect, EffectVariable::Page kind);
// The pages the sheet shows. An effect set to show only its custom pages
// shows the Author and Custom pages alone. With `moreTabs` off an effect
// whose type hides the transform pages shows only its own pages (the
// type's, cascade, camera); a sound without video takes only the audio and
// easing pages.
std::vector<EffectSettingsPage> ShownPages(CEffectBase& effect, bool moreTabs);
// Reads the pages back by the rule against `snapshot`; answers whether
// anything changed (the effect's expressions included).
bool ReadFromPages(CEffectBase& effect, const std::vector<EffectSettingsPage>& pages, CEffectBase& snapshot);
// Whether ReadFromPages would write anything (the effect stays as it is).
bool PagesWouldChange(CEffectBase& effect, const std::vector<EffectSettingsPage>& pages, CEffectBase& snapshot);

// A copy of the effect through its stored record (the sheet's snapshot);
// null when the record does not load again.
std::unique_ptr<CEffectBase> CloneEffect(CEffectBase& effect);

// Whether the effect's movie is exported as SWF 8 or later, where blend
// modes and filters take effect (true for an effect outside a movie).
bool IsSwf8Movie(const CEffectBase& effect);

// The filter page: the filters the effect animates, as its start and end
// filter lists hold them (the same filters in the same order; an effect
// without a start of its own, instantaneous or repeating frames, has only
// the end list).
bool HasStartFilterList(const CEffectBase& effect);
// The number of filters the page shows (the end list's).
int EffectFilterCount(const CEffectBase& effect);
// The filter at `index` of the end list (`end`) or the start list; null
// when there is none.
const CFilter* EffectFilterAt(const CEffectBase& effect, bool end, int index);
// Edits of the lists themselves. Each writes new lists (the old ones may
// be shared with the target or other effects) and answers whether it
// changed anything: a copy of `filter` at the end of each list (not beyond
// the most a SWF record holds), the filter at `index` deleted from each,
// or moved by `delta` places (-1 up, 1 down) in each.
bool InsertEffectFilter(CEffectBase& effect, const CFilter& filter);
bool DeleteEffectFilter(CEffectBase& effect, int index);
bool MoveEffectFilter(CEffectBase& effect, int index, int delta);
// One property (`id`) of the filter at `index` of the end or the start
// list takes `value` by the rule against `snapshot`: only when the value
// differs from the snapshot's and from the effect's, and the effect's
// filter there is of the snapshot's kind. With `apply` false it only tells
// whether it would write.
bool SetEffectFilterValue(CEffectBase& effect, const CEffectBase& snapshot, bool end, int index, int id,
                          const SFilterValue& value, bool apply);
