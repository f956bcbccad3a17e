/*
 * Gives the raw variables of an effect's type page their readable labels, choice lists, check
 * boxes and tooltips. NameTypePageRows looks each variable up in a table for the effect's type,
 * and failing that composes a label from a quantity and a suffix. It then adds tooltips for the
 * row and for its choices, and last fits the blur's direction list to its mode. RowTooltip later
 * joins the row's and the choices' texts into one string. The tables are built once and shared,
 * and they hold plain pointers to text, so whatever they point to has to live as long as the
 * program.
 */
#include "effects/effect_row_names.h"

#include <cctype>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "effects/effect_base.h"

namespace {

using Items = std::vector<const char16_t*>;

// A row named in full: its label, its list (none: a value), and whether it
// is a check box.
struct NamedRow {
  // Compared with the whole variable name, leading underscore included.
  const char16_t* name;
  const char16_t* label;
  // The order matters: choice tooltips are paired with these items by position.
  Items items;
  bool box = false;
};

// The values GetTypeNameId is compared with. A type may appear in some of the lookups below and
// not in others: kTransform has no table of full names or tooltips and relies on composed labels
// and the "no change" tooltips.
enum : int {
  k3dSpin = 8112,
  k3dWave = 8113,
  kAlternate = 8114,
  kBlur = 8115,
  kVortex = 8116,
  kExplode = 8117,
  kRepeatFrames = 8120,
  kTransform = 8122,
  kSnake = 8125,
  kSqueeze = 8126,
  kTypewriter = 8128,
  kWave = 8129,
  kZoom = 8130,
};

const Items kRotationOrders = {u"X-Y-Z", u"X-Z-Y", u"Y-X-Z", u"Y-Z-X", u"Z-X-Y", u"Z-Y-X"};
// The wave's choice tooltips follow this order, from forward and reverse to outside-in and
// inside-out, so the two lists have to change together.
const Items kCascadeOrders = {u"-->-->", u"<--<--", u"--><--", u"<---->"};
// The points a vortex swirls to, and those its swirl passes midway.
const Items kVortexPoints = {u"Custom",      u"Left",   u"Right",        u"Top-Left",    u"Top",       u"Top-Right",
                             u"Bottom-Left", u"Bottom", u"Bottom-Right", u"Current X-Y", u"Current X", u"Current Y"};
// Copied from kVortexPoints, which therefore has to be defined first. The 12 shared points keep
// positions 0 to 11 and the 10 extra ones follow, which puts "None" at 21.
const Items kVortexMidpoints = [] {
  Items items = kVortexPoints;
  items.insert(items.end(), {u"Cur. X-Y only", u"Cur. X only", u"Cur. Y only", u"Custom X-Y", u"Custom X-Z",
                             u"Custom Y-Z", u"Custom X", u"Custom Y", u"Custom Z", u"None"});
  return items;
}();

// The rows each type names in full.
const std::vector<NamedRow>& RowsOfType(int type) {
  // Returned for a type without full names, so the caller gets a valid reference and simply loops
  // over nothing.
  static const std::vector<NamedRow> kNone;
  // These tables are static locals: they are built on the first call, whatever the type, and the
  // returned reference stays valid afterwards.
  static const std::vector<NamedRow> kSpin = {
      {u"_playdirection", u"Spin direction:", {u"Spin forward", u"Spin backwards"}},
      {u"_rotate", u"Rot order:", kRotationOrders},
      {u"_commonaxis", u"Common axis", {}, true},
  };
  // The on/off boxes need full names because the key-row reading accepts "has" only with a middle
  // value: "_hascolor" would leave an empty tail and stay unnamed. The amplitude, frequency and
  // phase columns are composed instead.
  static const std::vector<NamedRow> k3dWaveRows = {
      {u"_hasx", u"Vary X", {}, true},
      {u"_hasy", u"Vary Y", {}, true},
      {u"_hasz", u"Vary Z", {}, true},
      {u"_hascolor", u"Vary color", {}, true},
      {u"_hasalpha", u"Vary alpha", {}, true},
      {u"_mirrorhorz", u"Mirror horz", {}, true},
      {u"_mirrorvert", u"Mirror vert", {}, true},
      {u"_fixleft", u"Fix: left", {}, true},
      {u"_fixright", u"Fix: right", {}, true},
      {u"_fixtop", u"Fix: top", {}, true},
      {u"_fixbottom", u"Fix: bottom", {}, true},
      {u"_delayin", u"Delay in (%)"},
      {u"_decayout", u"Decay out (%)"},
  };
  static const std::vector<NamedRow> kAlternateRows = {
      {u"_phase", u"Start at element:"},
      {u"_period", u"Repeat every (elements):"},
  };
  // "_blurdirection" has no list here, since its choices depend on the blur mode; NameTypePageRows
  // fills them in once all rows are named.
  static const std::vector<NamedRow> kBlurRows = {
      {u"_blurmode", u"Blur mode:", {u"Zoom", u"Mirror", u"Slide"}},
      {u"_blurdirection", u"Direction:"},
      {u"_fadewhenblurred", u"Fade when blurred", {}, true},
      {u"_bluramount", u"Blur amount:"},
      {u"_blurscale", u"Blur scale factor (%):"},
      {u"_beginclear", u"Begin with elements:", {u"Blurred", u"Clear"}},
      {u"_blureaseatstart", u"Acceleration: at start", {}, true},
      {u"_blureaseatend", u"Acceleration: at end", {}, true},
      {u"_bluracceleration", u"Acceleration: amount"},
  };
  static const std::vector<NamedRow> kVortexRows = {
      {u"_playdirection", u"Direction:", {u"Swirl outwards", u"Swirl inwards"}},
      {u"_commonaxis", u"Common axis", {}, true},
      {u"_gravitation", u"Gravitation point:", kVortexPoints},
      {u"_xgravitation", u"Gravitation point: X"},
      {u"_ygravitation", u"Gravitation point: Y"},
      {u"_zgravitation", u"Gravitation point: Z"},
      {u"_midpoint", u"Midpoint:", kVortexMidpoints},
      {u"_xmidpoint", u"Midpoint: X"},
      {u"_ymidpoint", u"Midpoint: Y"},
      {u"_zmidpoint", u"Midpoint: Z"},
      {u"_rotate", u"Rotation order:", kRotationOrders},
      {u"_xrotate", u"Rotation: X (\u00B0)"},
      {u"_yrotate", u"Rotation: Y (\u00B0)"},
      {u"_zrotate", u"Rotation: Z (\u00B0)"},
  };
  // The same variable can differ between types, which is why the tables are kept per type:
  // "_rotate" is a plain amount here but a list of rotation orders for the spin and the vortex.
  static const std::vector<NamedRow> kExplodeRows = {
      {u"_playdirection", u"Direction:", {u"Explode", u"Implode"}},
      {u"_xcenter", u"Bomb: X"},
      {u"_ycenter", u"Bomb: Y"},
      {u"_zcenter", u"Bomb: Z"},
      {u"_zspread", u"Z Spread:"},
      {u"_centerrandom", u"Bomb: random (%)"},
      {u"_iscenterindividual", u"Bomb: multiple", {}, true},
      {u"_gravitydirection", u"Gravity: angle (\u00B0)"},
      {u"_gravitystrength", u"Gravity: strength"},
      {u"_velocity", u"Bomb: strength"},
      {u"_randomseed", u"Rnd seed:"},
      {u"_rotate", u"Rotation (\u00B0)"},
      {u"_isrotateuniform", u"Rotation: uniform", {}, true},
  };
  static const std::vector<NamedRow> kRepeatRows = {
      {u"_loopstart", u"Start frame:"},
      {u"_looplength", u"Number of frames:"},
      {u"_repeatcount", u"Repeat:"},
  };
  // Only the snake's general switches are listed; its many per-channel rows, such as
  // "_xoffsetwave", are composed from Words and Suffixes.
  static const std::vector<NamedRow> kSnakeRows = {
      {u"_isanimate", u"By element", {}, true},
      {u"_isfollow", u"Orient to path", {}, true},
      {u"_isforward", u"Forward", {}, true},
      {u"_isstartstraight", u"Start flat", {}, true},
      {u"_iscyclesorperiod", u"Rate in cycles", {}, true},
  };
  static const std::vector<NamedRow> kSqueezeRows = {
      {u"_alignment", u"Direction:", {u"---><---", u"<--<--<", u">-->-->"}},
  };
  static const std::vector<NamedRow> kTypewriterRows = {
      {u"_characterinterval", u"Show character every (frames):"},
      {u"_flashinterval", u"Flash cursor every (frames):"},
      {u"_linestartflashes", u"At start of line flash cursor (times):"},
      {u"_lineendflashes", u"At end of line flash cursor (times):"},
      {u"_cursorcharacter", u"Cursor character:"},
      {u"_showcursorwhiletyping", u"Show cursor while typing", {}, true},
  };
  // Full names win over composed ones, and this table depends on it: "_xspacingphase" would
  // otherwise read as "X spacing: phase (°)", a value, where the wave has a check box.
  static const std::vector<NamedRow> kWaveRows = {
      {u"_playdirection", u"Direction:", kCascadeOrders},
      {u"_isrotate", u"Rotate to follow wave", {}, true},
      {u"_isstartstraight", u"Start flat", {}, true},
      {u"_isendstraight", u"End flat", {}, true},
      {u"_isdecay", u"Decay wave amplitude", {}, true},
      {u"_cycles", u"Cycles:"},
      {u"_wavelength", u"Length (pixels):"},
      {u"_xoffset", u"Position: X"},
      {u"_yoffset", u"Position: Y"},
      {u"_xspacing", u"Spacing: X (%)"},
      {u"_yspacing", u"Spacing: Y (%)"},
      {u"_xscale", u"Scale: X (%)"},
      {u"_yscale", u"Scale: Y (%)"},
      {u"_xangle", u"Angle: X (\u00B0)"},
      {u"_yangle", u"Angle: Y (\u00B0)"},
      {u"_alpha", u"Alpha (%)"},
      {u"_colormul", u"Color: tint (%)"},
      {u"_coloradd", u"Color"},
      {u"_xphase", u"Position: X +90\u00B0", {}, true},
      {u"_yphase", u"Position: Y +90\u00B0", {}, true},
      {u"_xspacingphase", u"Spacing: X +90\u00B0", {}, true},
      {u"_yspacingphase", u"Spacing: Y +90\u00B0", {}, true},
      {u"_xscalephase", u"Scale: X +90\u00B0", {}, true},
      {u"_yscalephase", u"Scale: Y +90\u00B0", {}, true},
      {u"_xanglephase", u"Angle: X +90\u00B0", {}, true},
      {u"_yanglephase", u"Angle: Y +90\u00B0", {}, true},
      {u"_alphaphase", u"Alpha: +90\u00B0", {}, true},
      {u"_colorphase", u"Color: +90\u00B0", {}, true},
  };
  static const std::vector<NamedRow> kZoomRows = {
      {u"_zoomout", u"Direction:", {u"Zoom in", u"Zoom out"}},
  };
  switch (type) {
    case k3dSpin: return kSpin;
    case k3dWave: return k3dWaveRows;
    case kAlternate: return kAlternateRows;
    case kBlur: return kBlurRows;
    case kVortex: return kVortexRows;
    case kExplode: return kExplodeRows;
    case kRepeatFrames: return kRepeatRows;
    case kSnake: return kSnakeRows;
    case kSqueeze: return kSqueezeRows;
    case kTypewriter: return kTypewriterRows;
    case kWave: return kWaveRows;
    case kZoom: return kZoomRows;
    // Types such as kTransform end up here, and all their rows go on to NameKeyRow.
    default: return kNone;
  }
}

// The quantities the key rows animate, longest first (so that "coloradd"
// is not read as "color").
struct Word {
  // Tested as a prefix of the variable name, after the underscore and any "has" have been removed.
  const char* stem;
  const char16_t* label;
  // Carries its own leading space, as it is appended directly to the label; empty for quantities
  // shown without a unit.
  const char16_t* unit;
};

// Picks the vocabulary for a type. The spin and the wave start from copies of the common list, so
// a quantity added there reaches them too, and kWords has to be declared before both.
const std::vector<Word>& Words(int type) {
  static const std::vector<Word> kWords = {
      {"xspacing", u"X spacing", u" (%)"}, {"yspacing", u"Y spacing", u" (%)"}, {"coloradd", u"Color", u""},
      {"colormul", u"Color tint", u" (%)"}, {"xoffset", u"X position", u""},  {"yoffset", u"Y position", u""},
      {"xscale", u"X scale", u" (%)"},     {"yscale", u"Y scale", u" (%)"},     {"xangle", u"X angle", u" (\u00B0)"},
      {"yangle", u"Y angle", u" (\u00B0)"}, {"zangle", u"Z angle", u" (\u00B0)"}, {"alpha", u"Alpha", u" (%)"},
      {"color", u"Color", u""},             {"scale", u"Scale", u" (%)"},
  };
  // The 3D Spin turns its letters: its angles are spins.
  static const std::vector<Word> kSpinWords = [] {
    std::vector<Word> w = kWords;
    // Only xangle, yangle and zangle have "angle" at position 1, so just those three labels
    // change; stems and units stay as they were.
    for (Word& word : w)
      if (word.stem[1] == 'a' && std::string(word.stem).find("angle") == 1)
        word.label = word.stem[0] == 'x' ? u"X spin" : word.stem[0] == 'y' ? u"Y spin" : u"Z spin";
    return w;
  }();
  // The 3D Wave's columns.
  static const std::vector<Word> kWaveWords = [] {
    std::vector<Word> w = kWords;
    // With the wave's suffixes, "_frequencyhorzx" splits into "frequencyhorz" and "x" and becomes
    // "Freq (horz): X (cycles)".
    w.insert(w.begin(), {{"amplitude", u"Amplitude", u" (%)"},
                         {"frequencyhorz", u"Freq (horz)", u" (cycles)"},
                         {"frequencyvert", u"Freq (vert)", u" (cycles)"},
                         {"frequencytime", u"Freq (time)", u" (cycles)"},
                         {"frequencyradius", u"Freq (rad)", u" (cycles)"},
                         {"phase", u"Phase", u" (\u00B0)"}});
    return w;
  }();
  return type == k3dSpin ? kSpinWords : type == k3dWave ? kWaveWords : kWords;
}

// What follows the quantity in a key row's name.
struct Suffix {
  // Has to equal everything left after the stem, not just its beginning, so "decay" cannot catch
  // "decayperiod" and the order of the entries is free.
  const char* text;
  const char16_t* label;
  // Whether the quantity's unit follows the label: a start value is in the quantity's own unit, a
  // waveform or a rate is not.
  bool withUnit;
  bool box;
  // Left empty for rows that are not a list; Name then keeps the choices the row already has.
  Items items;
};

const std::vector<Suffix>& Suffixes(int type) {
  // The middle value is spelled both "mid" and "middle" in variable names, so both are listed and
  // give the same label.
  static const std::vector<Suffix> kKeys = {
      {"decayamplitude", u": decrease amount", false, true, {}},
      {"decayperiod", u": increase frequency", false, true, {}},
      {"middle", u": middle", true, false, {}},
      {"start", u": start", true, false, {}},
      {"decay", u": half-life (%)", false, false, {}},
      {"which", u": flow", false, false, {u"To Start", u"To Middle", u"To End", u"From Start", u"From Middle", u"From End"}},
      {"wave", u": waveform", false, false,
       {u"Fixed", u"Sine", u"Triangle", u"Square", u"Saw Up", u"Saw Dn", u"Sqr+Tri", u"Bounce", u"Gravity", u"Pulse"}},
      {"period", u": rate", false, false, {}},
      {"phase", u": phase (\u00B0)", false, false, {}},
      {"alt", u": apply to", false, false, {u"All", u"Opposite", u"Same"}},
      {"mid", u": middle", true, false, {}},
      {"end", u": end", true, false, {}},
  };
  // The 3D Wave's keys are the extremes around a base value; its other
  // rows end in the axis or channel they vary.
  static const std::vector<Suffix> kWaveKeys = {
      {"start", u": -ve extreme", true, false, {}}, {"mid", u": base value", true, false, {}},
      {"end", u": +ve extreme", true, false, {}},   {"x", u": X", true, false, {}},
      {"y", u": Y", true, false, {}},               {"z", u": Z", true, false, {}},
      {"color", u": color", true, false, {}},       {"alpha", u": alpha", true, false, {}},
  };
  // The wave's set replaces the common one and does not extend it, so tails such as "period" or
  // "which" name nothing for the 3D Wave.
  return type == k3dWave ? kWaveKeys : kKeys;
}

// Writes the result of either lookup into the row. The label is always replaced; flags are only
// switched on, and the choices are replaced only when a list is given, so what the row brought
// with it otherwise survives.
void Name(EffectPageValue& v, const CString& label, const Items& items, bool box) {
  v.label = label;
  // The colour added to the letters: 0x00BBGGRR, shown as its colour.
  const std::string name = v.name.ToUtf8();
  // A prefix test, so it catches the wave's plain "_coloradd" as well as key rows like
  // "_coloraddstart".
  if (name.rfind("_coloradd", 0) == 0) v.colour = true;
  // The typewriter's cursor: a character, chosen from the font's.
  if (name == "_cursorcharacter") v.character = true;
  if (box) v.flag = true;
  if (!items.empty()) {
    // Cleared first because a row can be named twice: the blur's direction gets a new list after
    // the main loop.
    v.choices.clear();
    for (const char16_t* item : items) v.choices.emplace_back(item);
  }
}

// A key row: a quantity and what follows it ("_xanglestart"), or the box of
// a middle value ("_hasxanglemid").
bool NameKeyRow(int type, EffectPageValue& v) {
  const std::string name = v.name.ToUtf8();
  // The length check comes first so that name[0] can be read and something is left after the
  // underscore. A row refused here or further down is not touched.
  if (name.size() < 2 || name[0] != '_') return false;
  std::string rest = name.substr(1);
  // "_hasxanglemid" loses its "has" and goes on as "xanglemid", to be split like any other key
  // row.
  const bool middleBox = rest.rfind("has", 0) == 0;
  if (middleBox) rest = rest.substr(3);
  for (const Word& w : Words(type)) {
    const std::string stem(w.stem);
    if (rest.rfind(stem, 0) != 0) continue;
    // For "_xanglestart" the stem "xangle" leaves "start".
    const std::string tail = rest.substr(stem.size());
    if (middleBox) {
      // A "has" row counts only for a middle value; "_hasxanglestart" passes through all the words
      // and stays unnamed.
      if (tail != "mid" && tail != "middle") continue;
      Name(v, CString(w.label) + u": middle set", {}, true);
      return true;
    }
    for (const Suffix& s : Suffixes(type)) {
      if (tail != s.text) continue;
      // Quantity, suffix and then unit: "_xanglestart" becomes "X angle: start (°)", or "X spin:
      // start (°)" for the 3D Spin.
      CString label = CString(w.label) + s.label;
      if (s.withUnit) label += w.unit;
      Name(v, label, s.items, s.box);
      return true;
    }
  }
  // A stem that fits with an unknown tail does not end the search; only when no word and suffix
  // together make up the whole name is the row left alone.
  return false;
}

}  // namespace

namespace {

using Tooltips = std::vector<std::pair<std::u16string, std::u16string>>;

// "X ... (Y, Z alike)": the tooltip of each axis, its letter put in.
void AddAxes(Tooltips& out, const char16_t* stem, const char16_t* text, const char16_t* axes = u"xyz") {
  // Adds one entry per letter of `axes`, three by default: the stem "center" gives "_xcenter",
  // "_ycenter" and "_zcenter".
  for (const char16_t* a = axes; *a; ++a) {
    std::u16string t = text;
    // Only the first capital X is replaced, and the search is case-sensitive, so the small x in
    // "axis" is untouched: "X angle to rotate around the spin axis" becomes "Y angle to rotate
    // around the spin axis". A text without one is used as it is.
    if (const size_t at = t.find(u'X'); at != std::u16string::npos) t[at] = char16_t(std::toupper(*a));
    std::u16string name = std::u16string(u"_") + *a + stem;
    out.emplace_back(std::move(name), std::move(t));
  }
}

// The tooltips of each type's own rows, by variable.
const Tooltips& TooltipsOfType(int type) {
  static const Tooltips kNoneTips;
  static const Tooltips kSpinTips = [] {
    Tooltips t = {
        {u"_commonaxis", u"Spin elements relative to the object's center point instead of their own center points"},
        {u"_rotate", u"Order in which to apply rotations"},
    };
    // Each row's start, middle box, middle and end say which value they are.
    const std::pair<const char16_t*, const char16_t*> kRows[] = {{u"xangle", u"x-angle"}, {u"yangle", u"y-angle"},
                                                                 {u"zangle", u"z-angle"}, {u"scale", u"scale"},
                                                                 {u"alpha", u"alpha"}};
    // Four entries per quantity, with names built the way the key rows are spelled: "xangle" gives
    // "_xanglestart", "_hasxanglemid", "_xanglemid" and "_xangleend".
    for (const auto& [stem, words] : kRows) {
      const std::u16string s = stem, w = words;
      std::u16string added = w;
      // The middle box words its angles differently: the 7 characters of "x-angle" become "X
      // angle", while "scale" and "alpha" are shorter and pass unchanged.
      if (added.size() == 7 && added[1] == u'-') added = std::u16string(1, char16_t(std::toupper(added[0]))) + u" angle";
      t.emplace_back(u"_" + s + u"start", u"Start " + w + u" for spin");
      t.emplace_back(u"_has" + s + u"mid", u"Add a middle " + added + u" to the effect");
      t.emplace_back(u"_" + s + u"mid", u"Middle " + w + u" for spin");
      t.emplace_back(u"_" + s + u"end", u"End " + w + u" for spin");
    }
    // Six entries, a tint and an added colour for each of the three moments; "_colormulmid" reads
    // "Percentage color tint in the middle of effect".
    for (const auto& [key, at] : std::vector<std::pair<std::u16string, std::u16string>>{
             {u"start", u"at start"}, {u"mid", u"in the middle"}, {u"end", u"at end"}}) {
      t.emplace_back(u"_colormul" + key, u"Percentage color tint " + at + u" of effect");
      t.emplace_back(u"_coloradd" + key, u"Color to add " + at + u" of effect");
    }
    // One box serves both the tint and the added colour, so it is added outside the loop.
    t.emplace_back(u"_hascolormid", u"Add a middle color to the effect");
    return t;
  }();
  static const Tooltips k3dWaveTips = [] {
    Tooltips t = {{u"_hasx", u"Vary X position"}, {u"_hasy", u"Vary Y position"}, {u"_hasz", u"Vary Z position"},
                  {u"_hascolor", u" Vary Color"},   {u"_hasalpha", u" Vary Alpha"}};
    const std::pair<const char16_t*, const char16_t*> kColumns[] = {
        {u"_frequencyhorz", u"The number of cycles to be applied based on each element's horizontal position"},
        {u"_frequencyvert", u"The number of cycles to be applied based on each element's vertical position"},
        {u"_frequencytime", u"The number of cycles to be applied over the duration of the animation"},
        {u"_frequencyradius", u"The number of cycles radiating outwards from the object's midpoint"},
        {u"_phase", u"Starting point of the wave in degrees"},
    };
    // Five columns for each of five channels, 25 entries, and an amplitude for the three axes.
    for (const char16_t* axis : {u"x", u"y", u"z", u"color", u"alpha"}) {
      for (const auto& [stem, text] : kColumns) t.emplace_back(std::u16string(stem) + axis, text);
      // A one-letter name is an axis; "color" and "alpha" get no amplitude text.
      if (std::u16string(axis).size() == 1) {
        std::u16string text = u"Specify the amplitude of the wave in the X axis";
        text[text.find(u'X')] = char16_t(std::toupper(axis[0]));
        t.emplace_back(std::u16string(u"_amplitude") + axis, text);
      }
    }
    return t;
  }();
  static const Tooltips kVortexTips = [] {
    Tooltips t = {{u"_commonaxis", u"Spin elements relative to the object's center point instead of their own center points"},
                  {u"_gravitation", u"Point to which the vortexed elements finally swirl"},
                  {u"_midpoint", u"Midpoint of swirl"},
                  {u"_rotate", u"Order in which to apply rotations"}};
    // The nine axis rows come from three calls; "_ygravitation" reads "Y-position of the
    // gravitation point (relative to object center)".
    AddAxes(t, u"gravitation", u"X-position of the gravitation point (relative to object center)");
    AddAxes(t, u"midpoint", u"X-position of the midpoint of the motion track");
    AddAxes(t, u"rotate", u"X angle to rotate around the spin axis");
    return t;
  }();
  static const Tooltips kExplodeTips = [] {
    Tooltips t = {
        {u"_zspread", u"Larger spread marks objects explode forward and backward more"},
        {u"_centerrandom", u"Offsets bomb position by a random amount as a percentage of the distance to the bomb. "},
        {u"_iscenterindividual", u"Multiple bombs positioned relative to each element, or a single bomb positioned "
                                 u"relative to the whole object."},
        {u"_randomseed", u"Random seed for explosion effect.  Each value will give a slightly different explosion"},
        {u"_velocity", u"Strength of the explosion.  A higher value explodes elements further and faster"},
        {u"_gravitystrength", u"Strength of gravity.  The higher the value, the faster elements will fall away"},
        {u"GravityDirection", u"Direction of gravity.  Select 'other' to enter a particular angle"},
        {u"_gravitydirection", u"Direction of gravity in degrees. 90deg is straight down"},
        {u"_rotate", u"Amount of rotation of elements allowed during explosion"},
        {u"_isrotateuniform", u"Keeps the elements from skewing during the explosion"},
    };
    // Covers the three "Bomb" position rows; the letter in the text follows the axis.
    AddAxes(t, u"center", u"X offset of explosion from center of object");
    return t;
  }();
  static const Tooltips kBlurTips = {
      {u"_blurmode", u"Select blur type"},
      {u"_blurdirection", u"Direction of blurring"},
      {u"_bluramount", u"Number of 'ghost' images used to create the blur effect"},
      {u"_blurscale", u"How does scale change for blur"},
      {u"_blureaseatstart", u"When checked, the blur effect speeds up smoothly at the start"},
      {u"_blureaseatend", u"When checked, the blur effect slows down smoothly toward the end"},
      {u"_bluracceleration", u"The rate of easing for blur"},
  };
  static const Tooltips kRepeatTips = {
      {u"_loopstart", u"Starting frame, with a negative value meaning number of frames before this one"},
      {u"_looplength", u"Number of frames to repeat"},
      {u"_repeatcount", u"Number of times to repeat the frames"},
  };
  static const Tooltips kTypewriterTips = {
      {u"_characterinterval", u"Typing rate in frames for characters"},
      {u"_flashinterval", u"Flash rate in frames for the cursor"},
      {u"_linestartflashes", u"How many time to flash the cursor at the start of each line"},
      {u"_lineendflashes", u"How many time to flash the cursor at the end of each line"},
      {u"_cursorcharacter", u"The character to use as a cursor"},
      {u"_showcursorwhiletyping", u"Do you want to see the cursor"},
  };
  static const Tooltips kSnakeTips = [] {
    Tooltips t = {
        {u"_isanimate", u"Animate each character separately (can be cascaded)"},
        {u"_isfollow", u"Automatically rotate elements to follow their path"},
        {u"_isforward", u"Do snake effect in forward direction"},
        {u"_isstartstraight", u"Start from straight and gradually move into snake effect"},
        {u"_iscyclesorperiod", u"Choose whether the rate of wave is specified as number of cycles over the duration "
                               u"of the effect, or as a percentage of effect duration"},
    };
    const std::pair<const char16_t*, const char16_t*> kChannels[] = {
        {u"xoffset", u"x offset"}, {u"yoffset", u"y offset"}, {u"xspacing", u"x spacing"}, {u"yspacing", u"y spacing"},
        {u"xscale", u"x scale"},   {u"yscale", u"y scale"},   {u"xangle", u"x angle"},     {u"yangle", u"y angle"},
        {u"alpha", u"alpha"},      {u"color", u"color"}};
    // Seven entries for each of the ten channels. The endings repeat those in Suffixes, so an
    // ending renamed there needs the same change here, or the row keeps its label but loses its
    // tooltip.
    for (const auto& [stem, words] : kChannels) {
      const std::u16string s = std::u16string(u"_") + stem, w = words;
      t.emplace_back(s + u"wave", u"Select a waveform for the " + w);
      t.emplace_back(s + u"period", u"Number of frames in a cycle for " + w);
      t.emplace_back(s + u"phase", u"Starting place in the 360deg cycle for " + w);
      t.emplace_back(s + u"decayamplitude", u"Decrease the amount of " + w);
      t.emplace_back(s + u"decayperiod", u"Increase the frequency of " + w);
      t.emplace_back(s + u"decay", u"Halflife of the decrease in " + w + u" as a percentage of effect duration");
      t.emplace_back(s + u"which", u"Select which value to decay to or increase from for " + w);
    }
    return t;
  }();
  // "_iswholeobject" has a tooltip but no entry among the wave's full names, so it keeps the label
  // it came with.
  static const Tooltips kWaveTips = {
      {u"_iswholeobject", u"Apply the complex animation to the object as a whole, instead of to its elements"},
      {u"_isrotate", u"Rotate the elements to follow the wave"},
      {u"_isstartstraight", u"All elements will start in a straight position"},
      {u"_isendstraight", u"All elements will end in a straight position"},
      {u"_isdecay", u"Decrease amplitude over the duration of the effect"},
      {u"_playdirection", u"Order of cascade"},
      {u"_cycles", u"The number of wave cycles to generate"},
      {u"_wavelength", u"The length in pixels from the start to the end of the wave"},
  };
  switch (type) {
    case k3dSpin: return kSpinTips;
    case k3dWave: return k3dWaveTips;
    case kVortex: return kVortexTips;
    case kExplode: return kExplodeTips;
    case kBlur: return kBlurTips;
    case kRepeatFrames: return kRepeatTips;
    case kTypewriter: return kTypewriterTips;
    case kSnake: return kSnakeTips;
    case kWave: return kWaveTips;
    // The transform, alternate and squeeze types have no texts of their own here; NameTypePageRows
    // falls back on the "no change" tooltips for them.
    default: return kNoneTips;
  }
}

// What each item of the lists of a few ways says, by variable.
using ItemTooltips = std::vector<std::pair<std::u16string, Items>>;
// Each list of texts runs parallel to the row's choices, since RowTooltip joins them by index;
// reordering a choice list means reordering its texts.
const ItemTooltips& ItemTooltipsOfType(int type) {
  static const ItemTooltips kNone;
  static const ItemTooltips kSpinItems = {
      {u"_playdirection", {u"Spin forward from start to end values", u"Spin backward from end to start values"}}};
  static const ItemTooltips kExplodeItems = {
      {u"_playdirection", {u"Explode.  The effect runs forwards", u"Implosion.  The effect runs backwards"}}};
  // Same order as the squeeze's arrows: toward the center, the left and the right.
  static const ItemTooltips kSqueezeItems = {
      {u"_alignment",
       {u"Elements squeeze toward the center", u"Elements squeeze toward the left", u"Elements squeeze toward the right"}}};
  static const ItemTooltips kBlurItems = {{u"_beginclear", {u"Blur applied", u"No blur applied"}}};
  static const ItemTooltips kWaveItems = {
      {u"_playdirection",
       {u"Cascade elements in forward order", u"Cascade elements in reverse order",
        u"Cascade from outer components toward the middle", u"Cascade from the middle toward outer components"}}};
  // The alternate's rows: which elements take the row's transform.
  static const ItemTooltips kAlternateItems = [] {
    ItemTooltips t;
    // Has to be static: the item lists below keep c_str() pointers into these strings, which would
    // dangle if the vector went away when the lambda returned. For the same reason it is not
    // changed after it is built.
    static const std::vector<std::u16string> kTexts = [] {
      std::vector<std::u16string> texts;
      const std::pair<const char16_t*, const char16_t*> rows[] = {
          {u"xoffset", u"position"}, {u"yoffset", u"position"}, {u"xspacing", u"spacing"}, {u"yspacing", u"spacing"},
          {u"xscale", u"scale"},     {u"yscale", u"scale"},     {u"xangle", u"angle"},     {u"yangle", u"angle"},
          {u"alpha", u"alpha"},      {u"color", u"color"}};
      // Three texts per row, in the order of the "alt" suffix's choices: All, Opposite, Same.
      for (const auto& [stem, word] : rows) {
        const std::u16string w = word;
        texts.push_back(u"Apply the same " + w + u" transform to all elements");
        texts.push_back(u"Apply the calculated proportion of " + w +
                        u" transform to elements, with some in opposite direction");
        texts.push_back(u"Apply the calculated proportion of " + w + u" transform to elements");
      }
      return texts;
    }();
    // Has to list the channels in the same order as `rows` above, because the texts are found by
    // position only.
    const char16_t* stems[] = {u"xoffset", u"yoffset", u"xspacing", u"yspacing", u"xscale",
                               u"yscale",  u"xangle",  u"yangle",   u"alpha",    u"color"};
    // Row r owns texts r * 3 to r * 3 + 2: "xscale" is row 4, so "_xscalealt" takes texts 12 to
    // 14, the ones about scale.
    for (size_t r = 0; r < std::size(stems); ++r)
      t.emplace_back(std::u16string(u"_") + stems[r] + u"alt",
                     Items{kTexts[r * 3].c_str(), kTexts[r * 3 + 1].c_str(), kTexts[r * 3 + 2].c_str()});
    return t;
  }();
  switch (type) {
    case k3dSpin: return kSpinItems;
    case kExplode: return kExplodeItems;
    case kSqueeze: return kSqueezeItems;
    case kBlur: return kBlurItems;
    case kWave: return kWaveItems;
    case kAlternate: return kAlternateItems;
    default: return kNone;
  }
}

// The Transforms page's cells say what makes no change: the start, middle
// and end of each offset and angle at 0, of each spacing and scale at 100%.
CString NoChangeTooltip(const CString& name) {
  // Reads a name as underscore, axis letter, stem and moment; anything else gets an empty tooltip.
  const std::string n = name.ToUtf8();
  for (const char* key : {"start", "middle", "end"}) {
    const std::string k(key);
    // Demands at least one stem character besides the underscore, the axis and the moment. The
    // size test also has to come first, as it keeps the subtractions on the unsigned sizes from
    // wrapping.
    if (n.size() <= k.size() + 2 || n.compare(n.size() - k.size(), k.size(), k) != 0 || n[0] != '_') continue;
    // "_xscalestart" has 12 characters, so 12 - 5 - 2 = 5 are taken from position 2: "scale".
    const std::string stem = n.substr(2, n.size() - k.size() - 2);
    // Only x and y cells get a hint; "_alphastart" and "_zanglestart" return empty.
    if (n[1] != 'x' && n[1] != 'y') return CString();
    if (stem == "offset" || stem == "angle") return CString(u"0 is no change");
    if (stem == "spacing" || stem == "scale") return CString(u"100% is no change");
  }
  return CString();
}

}  // namespace

// Changes the page's rows in place and reads only the type from the effect. A page of another kind
// is left as it is.
void NameTypePageRows(const CEffectBase& e, EffectSettingsPage& page) {
  if (page.kind != EffectVariable::kTypePage) return;
  const int type = e.GetTypeNameId();
  for (EffectPageValue& v : page.values) {
    bool named = false;
    for (const NamedRow& row : RowsOfType(type)) {
      // Whole names are compared and the first match ends the search.
      if (v.name != CString(row.name)) continue;
      Name(v, CString(row.label), row.items, row.box);
      named = true;
      break;
    }
    // Composing is the fallback only, so a full name is never overwritten. The result is ignored:
    // a row neither way can name keeps its label.
    if (!named) NameKeyRow(type, v);
    // The search does not stop at a match, so if a name were listed twice the later text would
    // win.
    for (const auto& [name, text] : TooltipsOfType(type))
      if (v.name == CString(name.c_str())) v.tooltip = CString(text.c_str());
    // Replaces the row's whole list of choice texts, turning each pointer into a string of the
    // row's own.
    for (const auto& [name, texts] : ItemTooltipsOfType(type))
      if (v.name == CString(name.c_str())) v.choiceTooltips.assign(texts.begin(), texts.end());
    const bool transforms = type == kTransform || type == kSnake || type == kAlternate || type == kSqueeze;
    // Runs after the type's own tooltips and fills only what is still blank, so the snake's
    // specific texts are kept.
    if (transforms && v.tooltip.IsEmpty()) v.tooltip = NoChangeTooltip(v.name);
  }
  // The blur's directions are those of the mode the page shows.
  if (type == kBlur) {
    // Looked up after the loop, when both rows have been named; if either is missing, the
    // directions are left alone.
    const EffectPageValue* mode = page.Find(CString(u"_blurmode"));
    EffectPageValue* direction = page.Find(CString(u"_blurdirection"));
    if (mode && direction) {
      // Indexed by the blur mode, in the order of that row's choices: Zoom, Mirror, Slide. The
      // lists differ in length, with 3, 4 and 8 directions.
      static const Items kByMode[] = {
          {u"Horizontal", u"Vertical", u"Both"},
          {u"Horizontal", u"Vertical", u"FDiagonal", u"BDiagonal"},
          {u"Left", u"Right", u"Top Left", u"Top", u"Top Right", u"Bottom Left", u"Bottom", u"Bottom Right"},
      };
      // A mode outside 0 to 2 is treated as 0, which keeps the index inside the table.
      const int m = mode->value >= 0 && mode->value < 3 ? int(mode->value) : 0;
      // Called for the choice list alone; the label is passed back unchanged because Name always
      // writes one. With direction 5 and mode Zoom, the new list has only 3 entries, so the check
      // below sets the direction to 0.
      Name(*direction, direction->label, kByMode[m], false);
      // A direction the mode does not have shows (and is applied) as its
      // first.
      if (!(direction->value >= 0 && direction->value < double(kByMode[m].size()))) direction->value = 0;
    }
  }
}

// Builds one text from the row's tooltip and a line for each explained choice; the result is empty
// if there is neither.
CString RowTooltip(const EffectPageValue& row) {
  std::u16string text = row.tooltip.str();
  // Stops at the shorter of the two lists, so a text without a choice, or a choice without a text,
  // is passed over.
  for (size_t i = 0; i < row.choiceTooltips.size() && i < row.choices.size(); ++i) {
    if (row.choiceTooltips[i].IsEmpty()) continue;
    // The break goes between lines only: a row without its own tooltip starts directly with its
    // first choice, as in "Blurred: Blur applied", followed by "Clear: No blur applied" on the
    // next line.
    if (!text.empty()) text += u'\n';
    text += row.choices[i].str() + u": " + row.choiceTooltips[i].str();
  }
  return CString(text);
}
