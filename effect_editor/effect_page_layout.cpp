/*
 * Turns the flat list of values on an effect settings page into sections of rows, recognising by
 * name and choice count which values belong together. Builder passes each value in page order
 * through the Try methods; the first that knows it builds a whole row, usually taking the related
 * values along. What none of them takes becomes a plain labelled row. The set of placed names ties
 * the steps together: it keeps a value from being laid out twice, and a last pass over the page
 * uses it to give every value still left a row. Some values are held back until the rows they
 * belong to exist.
 */
#include "effect_editor/effect_page_layout.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>

namespace {

// The size check must come first: with a shorter s the unsigned subtraction would wrap round to a
// huge position.
bool EndsWith(const std::u16string& s, const std::u16string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Searching backwards from position 0 can match only at the very start, so the rest of the string
// is not scanned.
bool StartsWith(const std::u16string& s, const std::u16string& start) { return s.rfind(start, 0) == 0; }

// The page being laid out, with what is placed already.
class Builder {
 public:
  // Only a reference to the page is kept, so the page has to live until Build has returned.
  explicit Builder(const EffectSettingsPage& page) : m_page(page) {}

  EffectPageLayout Build();

 private:
  bool Has(const std::u16string& name) const { return m_page.Find(CString(name)) != nullptr; }
  // On the page and not yet given a place. The Try methods ask this rather than Has where taking
  // the value a second time would be wrong.
  bool Free(const std::u16string& name) const { return Has(name) && !m_placed.count(name); }
  const EffectPageValue* Value(const std::u16string& name) const { return m_page.Find(CString(name)); }
  // The name if the page has it (and it is not placed yet), else empty.
  std::u16string Cell(const std::u16string& name) const { return Free(name) ? name : std::u16string(); }
  // The order of the names is their preference: with {"_xanglemiddle", "_xanglemid"} the longer
  // spelling wins if both are free. An empty result makes a blank cell.
  std::u16string FirstCell(std::initializer_list<std::u16string> names) const {
    for (const std::u16string& n : names)
      if (Free(n)) return n;
    return {};
  }

  // The section of a table family, made at the family's first row.
  EffectLayoutSection& Table(const std::u16string& family, const CString& heading, std::vector<CString> columns);
  void AddRow(EffectLayoutSection& section, EffectLayoutRow row);
  void AddFormRow(const EffectPageValue& v);

  bool TryStartMiddleEnd(const EffectPageValue& v);
  bool TryEasing(const EffectPageValue& v);
  bool TryWaveColumns(const EffectPageValue& v);
  bool TrySnakeRow(const EffectPageValue& v);
  bool TryWaveRow(const EffectPageValue& v);
  bool TryAlternateRow(const EffectPageValue& v);
  bool TryModeRow(const EffectPageValue& v);
  void PlaceLinks();
  // The groups of a type's page that are plain forms, each with its
  // heading and its values in the order the page shows them.
  void PlaceGroups(bool atEnd);
  void PlaceSlideEdges();
  // Moves the section of a table family after all others.
  void MoveFamilyLast(const std::u16string& family);

  // The text of a row from its first cell's label: what comes before a
  // ": start" (or the like) and without a unit in brackets.
  CString RowLabel(const CString& first, const std::vector<std::u16string>& tails) const;

  const EffectSettingsPage& m_page;
  EffectPageLayout m_layout;
  // Names that have a place as a cell, a column toggle or a link. Code that puts a name into the
  // layout without AddRow must insert it here itself, or the last pass of Build adds a second row
  // for it.
  std::set<std::u16string> m_placed;
  // Each table family with the index of its section in m_layout.sections. Appending sections
  // leaves the indices right; moving or erasing one does not, so MoveFamilyLast corrects them.
  std::vector<std::pair<std::u16string, size_t>> m_families;
  // The "X=Y" names met in the main loop of Build, kept until the tables are complete and
  // PlaceLinks can look for their rows.
  std::vector<std::u16string> m_links;
  // Values a start row takes (its middle box, middle and colours), which
  // may come before the start in the page's order.
  std::set<std::u16string> m_claimed;
};

EffectLayoutSection& Builder::Table(const std::u16string& family, const CString& heading,
                                    std::vector<CString> columns) {
  // A family that exists already is returned as it is; the heading and columns passed by later
  // rows are ignored, so the first row of a family decides both.
  for (const auto& [name, index] : m_families)
    if (name == family) return m_layout.sections[index];
  EffectLayoutSection section;
  section.heading = heading;
  section.columns = std::move(columns);
  // The toggles run parallel to the columns, an empty name meaning a column without a box, so
  // callers can assign by column index.
  section.columnToggles.resize(section.columns.size());
  // Taken before the push, the size is the index the new section is about to get.
  m_families.emplace_back(family, m_layout.sections.size());
  m_layout.sections.push_back(std::move(section));
  // The reference points into a vector: it holds only until the next section is added, so callers
  // must finish their row before calling Table or AddFormRow again.
  return m_layout.sections.back();
}

// Adds the row and marks all its cells as placed. Blank cells only keep the columns aligned and
// are not recorded.
void Builder::AddRow(EffectLayoutSection& section, EffectLayoutRow row) {
  for (const CString& c : row.cells)
    if (!c.IsEmpty()) m_placed.insert(c.str());
  // Gives every cell a unit entry. Units set beforehand stay, missing ones become empty and
  // surplus ones are cut off.
  row.units.resize(row.cells.size());
  section.rows.push_back(std::move(row));
}

void Builder::AddFormRow(const EffectPageValue& v) {
  // Plain rows that follow one another share a section. After a table, or on an empty layout, a
  // new section without heading or columns is opened, as a plain row must not land among a table's
  // columns.
  if (m_layout.sections.empty() || m_layout.sections.back().IsTable()) m_layout.sections.emplace_back();
  EffectLayoutRow row;
  row.label = v.label.IsEmpty() ? v.name : v.label;
  row.cells = {v.name};
  row.radios = ShowsAsRadios(v);
  AddRow(m_layout.sections.back(), std::move(row));
}

CString Builder::RowLabel(const CString& first, const std::vector<std::u16string>& tails) const {
  const EffectPageValue* v = Value(first.str());
  // Without a label the raw name stands in, which is why the tails the callers pass include forms
  // without a colon: "_xanglestart" loses "start" and becomes "_xangle".
  std::u16string label = v && !v->label.IsEmpty() ? v->label.str() : first.str();
  // A unit in brackets goes with the cells; what follows the quantity's
  // name ("Rotation: start") is the column's.
  if (const size_t open = label.rfind(u" ("); open != std::u16string::npos && EndsWith(label, u")"))
    label.erase(open);
  // With a label such as "Rotation: start (x)" the bracket is gone by now and the cut at the colon
  // leaves "Rotation". A label that begins with the colon is left alone, as nothing would remain.
  if (const size_t colon = label.find(u": "); colon != std::u16string::npos && colon > 0) label.erase(colon);
  // Only the first matching tail is removed, so longer tails have to stand before their own
  // endings: " start" before "start". A label that consists of nothing but the tail is kept.
  for (const std::u16string& tail : tails)
    if (label.size() > tail.size() && EndsWith(label, tail)) {
      label.erase(label.size() - tail.size());
      break;
    }
  while (!label.empty() && (label.back() == u' ' || label.back() == u':')) label.pop_back();
  // Readable labels end in one colon, the loop above having removed any that was there. A raw name
  // with its leading underscore gets none.
  if (!label.empty() && label.front() != u'_') label += u':';
  return CString(label);
}

// Start, middle and end of one quantity in a row: the Transforms page, the
// 3D Spin page's transforms, the camera, the extremes of a 3D wave and the
// start and end of a vortex or an explosion.
bool Builder::TryStartMiddleEnd(const EffectPageValue& v) {
  const std::u16string name = v.name.str();
  // Seven characters are the underscore, at least one for the quantity and "start"; a bare
  // "_start" names no quantity.
  if (!EndsWith(name, u"start") || name.size() < 7 || name[0] != u'_') return false;
  // The stem keeps its underscore and the word drops it: "_xanglestart" gives "_xangle" and
  // "xangle", from which "_xangleend" and "_hasxanglemiddle" are formed.
  const std::u16string stem = name.substr(0, name.size() - 5);
  // A start without a free end makes no row here, and Build goes on to treat it as a plain value.
  if (!Free(stem + u"end")) return false;
  const std::u16string word = stem.substr(1);
  std::u16string box = FirstCell({u"_has" + word + u"middle", u"_has" + word + u"mid"});
  // The tint has one box for the whole colour, whatever follows "_colormul" in the stem. Once a
  // row has taken the box, later rows get a blank cell.
  if (box.empty() && StartsWith(stem, u"_colormul")) box = FirstCell({u"_hascolormiddle", u"_hascolormid"});
  // The camera's boxes carry "has" after the prefix: "_cameraxstart" has the stem "_camerax", and
  // what follows its seven-character prefix gives "_camerahasxmiddle".
  if (box.empty() && StartsWith(stem, u"_camera")) box = Cell(u"_camerahas" + stem.substr(7) + u"middle");
  const std::u16string middle = FirstCell({stem + u"middle", stem + u"mid"});
  // "_amplitudex" marks the page of a 3D wave, where the same four cells are read as negative
  // extreme, box, base value and positive extreme.
  const bool extremes = Has(u"_amplitudex");
  // Four columns in either case, matching the four cells of the row below. The second has no title
  // because it holds the box that goes with the middle value.
  std::vector<CString> columns = extremes ? std::vector<CString>{CString(u"-ve extreme"), CString(), CString(u"Base value"),
                                                                 CString(u"+ve extreme")}
                                          : std::vector<CString>{CString(u"Start"), CString(), CString(u"Middle"),
                                                                 CString(u"End")};
  CString heading;
  if (Has(u"_xanglemid") || Has(u"_scalestart")) heading = CString(u"Transforms");
  if (m_page.kind == EffectVariable::kCameraPage) heading = CString();
  EffectLayoutSection& section = Table(u"start-middle-end", heading, columns);
  if (!extremes) {
    // The column boxes of the page head their columns.
    const std::u16string toggles[4] = {u"Start", u"", u"Middle", u"End"};
    // The first row of the table takes the boxes; for later rows they are no longer free and the
    // loop does nothing.
    for (size_t i = 0; i < 4; ++i)
      if (!toggles[i].empty() && Free(toggles[i])) {
        section.columnToggles[i] = CString(toggles[i]);
        m_placed.insert(toggles[i]);
      }
  }
  EffectLayoutRow row;
  row.label = RowLabel(v.name, {u": start", u" start", u"start", u": Start", u" Start"});
  row.cells = {v.name, CString(box), CString(middle), CString(stem + u"end")};
  std::u16string unit;
  // A unit in the label's closing brackets wins over one derived from the name. For "Angle (px)"
  // the bracket is found at 5 and the size is 10, so two characters are taken from position 7,
  // giving "px".
  if (const size_t open = v.label.str().rfind(u" ("); open != std::u16string::npos && EndsWith(v.label.str(), u")"))
    unit = v.label.str().substr(open + 2, v.label.str().size() - open - 3);
  else if (StartsWith(stem, u"_colormul") || word.find(u"scale") != std::u16string::npos ||
           word.find(u"spacing") != std::u16string::npos || StartsWith(word, u"alpha"))
    unit = u"%";
  else if (word.find(u"angle") != std::u16string::npos)
    unit = u"\u00B0";
  // The second cell is the box for the middle, which has no unit.
  row.units = {CString(unit), CString(), CString(unit), CString(unit)};
  const std::vector<CString> units = row.units;
  AddRow(section, std::move(row));
  section.rows.back().units = units;
  // The colour of each column sits under its tint.
  if (StartsWith(stem, u"_colormul")) {
    const std::u16string add = u"_coloradd";
    if (Free(add + u"start") || Free(add + u"end")) {
      // This row has no label of its own, as it continues the tint row just added. Its cells
      // follow the same four columns, with the box column blank.
      EffectLayoutRow colours;
      colours.cells = {CString(Cell(add + u"start")), CString(),
                       CString(FirstCell({add + u"middle", add + u"mid"})), CString(Cell(add + u"end"))};
      AddRow(section, std::move(colours));
    }
  }
  return true;
}

bool Builder::TryEasing(const EffectPageValue& v) {
  const std::u16string name = v.name.str();
  if (!EndsWith(name, u".easeatstart")) return false;
  // Twelve is the length of ".easeatstart"; what comes before it is shared by the end and
  // acceleration values. A missing partner leaves its cell blank.
  const std::u16string word = name.substr(0, name.size() - 12);
  EffectLayoutSection& section = Table(u"easing", CString(),
                                       {CString(u"At start"), CString(u"At end"), CString(u"Acceleration")});
  EffectLayoutRow row;
  row.label = RowLabel(v.name, {u": ease at start"});
  row.cells = {v.name, CString(Cell(word + u".easeatend")), CString(Cell(word + u".acceleration"))};
  AddRow(section, std::move(row));
  return true;
}

// The columns of a 3D wave: X, Y, Z, colour and alpha, each switched on by
// the box above it.
bool Builder::TryWaveColumns(const EffectPageValue& v) {
  // Stems paired with row labels. No stem is the beginning of another, so a name can match one row
  // at most.
  static const std::pair<const char16_t*, const char16_t*> kRows[] = {
      {u"_amplitude", u"Amplitude:"},     {u"_frequencyhorz", u"Freq (horz):"}, {u"_frequencyvert", u"Freq (vert):"},
      {u"_frequencytime", u"Freq (time):"}, {u"_frequencyradius", u"Freq (rad):"}, {u"_phase", u"Phase:"}};
  static const char16_t* const kColumns[] = {u"x", u"y", u"z", u"color", u"alpha"};
  if (!Has(u"_amplitudex")) return false;
  const std::u16string name = v.name.str();
  for (const auto& [stem, label] : kRows) {
    if (!StartsWith(name, stem)) continue;
    // The rest of the name must be exactly a column name: "_phasex" leaves "x" and belongs to the
    // Phase row, while a bare "_phase" leaves nothing and is passed over.
    const std::u16string column = name.substr(std::char_traits<char16_t>::length(stem));
    if (std::none_of(std::begin(kColumns), std::end(kColumns), [&](const char16_t* c) { return column == c; }))
      continue;
    EffectLayoutSection& section =
        Table(u"wave-columns", CString(u"Wave"),
              {CString(u"X"), CString(u"Y"), CString(u"Z"), CString(u"Color"), CString(u"Alpha")});
    // Boxes are looked up by column position, so a page without one of them leaves that column
    // without a toggle. After the first row they are placed and are not taken again.
    for (size_t i = 0; i < std::size(kColumns); ++i)
      if (const std::u16string box = u"_has" + std::u16string(kColumns[i]); Free(box)) {
        section.columnToggles[i] = CString(box);
        m_placed.insert(box);
      }
    EffectLayoutRow row;
    row.label = CString(label);
    // Whichever value of the row comes first on the page builds the entire row. The others are
    // then marked as placed, so Build skips them and no second row appears.
    for (const char16_t* c : kColumns) row.cells.emplace_back(Cell(stem + std::u16string(c)));
    const CString unit(std::u16string(stem) == u"_amplitude" ? u"%"
                       : std::u16string(stem) == u"_phase"   ? u"\u00B0"
                                                             : u"");
    AddRow(section, std::move(row));
    section.rows.back().units.assign(section.rows.back().cells.size(), unit);
    return true;
  }
  return false;
}

// A Snake row: waveform, rate, phase, the two decay boxes, half-life and
// flow of one quantity.
bool Builder::TrySnakeRow(const EffectPageValue& v) {
  const std::u16string name = v.name.str();
  if (!EndsWith(name, u"wave") || name.size() < 6) return false;
  const std::u16string stem = name.substr(0, name.size() - 4);
  // The period and the decay tell a Snake quantity from another value whose name happens to end in
  // "wave". "_xoffsetwave" needs "_xoffsetperiod" and "_xoffsetdecay".
  if (!Free(stem + u"period") || !Has(stem + u"decay")) return false;
  EffectLayoutSection& section =
      Table(u"snake", CString(),
            {CString(u"Wave"), CString(u"Rate"), CString(u"Phase"), CString(u"A"), CString(u"P"), CString(u"H'life"),
             CString(u"Flow")});
  EffectLayoutRow row;
  static const std::pair<const char16_t*, const char16_t*> kLabels[] = {
      {u"_xoffset", u"Pos X:"}, {u"_yoffset", u"Pos Y:"}, {u"_xspacing", u"Gap X:"}, {u"_yspacing", u"Gap Y:"},
      {u"_xscale", u"Scl X:"},  {u"_yscale", u"Scl Y:"},  {u"_xangle", u"Ang X:"},   {u"_yangle", u"Ang Y:"},
      {u"_alpha", u"Alpha:"},   {u"_color", u"Color:"}};
  row.label = RowLabel(v.name, {u" wave", u": wave", u" waveform", u": waveform"});
  // Known stems get a short fixed label, so "_xoffset" reads "Pos X:"; any other stem keeps the
  // label derived above.
  for (const auto& [s, l] : kLabels)
    if (stem == s) row.label = CString(l);
  // The suffixes must stay in the order of the seven column headings, as cells and columns are
  // matched by position alone.
  for (const char16_t* suffix :
       {u"wave", u"period", u"phase", u"decayamplitude", u"decayperiod", u"decay", u"which"})
    row.cells.emplace_back(Cell(stem + suffix));
  AddRow(section, std::move(row));
  section.rows.back().units = {CString(), CString(u"%"), CString(u"\u00B0"), CString(), CString(), CString(u"%"),
                               CString()};
  return true;
}

// A Wave row: the X value and its quarter-turn box, then Y's.
bool Builder::TryWaveRow(const EffectPageValue& v) {
  // Both names must be on the page. Without this test an "_alpha" or "_xscale" on a page of
  // another type would be drawn into a Wave row.
  if (!Has(u"_xoffset") || !Has(u"_xphase")) return false;
  static const struct {
    const char16_t* label;
    const char16_t* cells[4];
    const char16_t* unit;
  } kRows[] = {
      {u"Position:", {u"_xoffset", u"_xphase", u"_yoffset", u"_yphase"}, u""},
      {u"Spacing:", {u"_xspacing", u"_xspacingphase", u"_yspacing", u"_yspacingphase"}, u"%"},
      {u"Scale:", {u"_xscale", u"_xscalephase", u"_yscale", u"_yscalephase"}, u"%"},
      {u"Angle:", {u"_xangle", u"_xanglephase", u"_yangle", u"_yanglephase"}, u"\u00B0"},
      {u"Alpha:", {u"_alpha", u"_alphaphase", u"", u""}, u"%"},
      {u"Color:", {u"_colormul", u"_colorphase", u"_coloradd", u""}, u"%"},
  };
  const std::u16string name = v.name.str();
  for (const auto& r : kRows) {
    // Any of the four cells can start the row, so the order of X, Y and their phases on the page
    // does not matter.
    if (std::none_of(std::begin(r.cells), std::end(r.cells), [&](const char16_t* c) { return name == c; })) continue;
    EffectLayoutSection& section =
        Table(u"wave", CString(), {CString(u"X"), CString(u"+90\u00B0"), CString(u"Y"), CString(u"+90\u00B0")});
    EffectLayoutRow row;
    row.label = CString(r.label);
    for (const char16_t* c : r.cells) row.cells.emplace_back(*c ? Cell(c) : std::u16string());
    AddRow(section, std::move(row));
    section.rows.back().units = {CString(r.unit), CString(), CString(r.unit), CString()};
    // The third cell of this row holds "_coloradd", not a percentage, so the percent sign set for
    // it just above is taken away again.
    if (std::u16string(r.label) == u"Color:") section.rows.back().units[2] = CString();
    return true;
  }
  return false;
}

// An Alternate row: which elements a transform reaches, one radio button
// a column.
bool Builder::TryAlternateRow(const EffectPageValue& v) {
  const std::u16string name = v.name.str();
  // The three choices answer to the three columns; a value with another number of them could not
  // be spread one button to a column.
  if (!EndsWith(name, u"alt") || v.choices.size() != 3) return false;
  EffectLayoutSection& section = Table(u"alternate", CString(u"Apply transforms to"),
                                       {CString(u"All"), CString(u"Opposite"), CString(u"Same")});
  EffectLayoutRow row;
  row.label = RowLabel(v.name, {});
  // One cell serves the whole row: it names the value whose radio buttons are spread over the
  // columns.
  row.cells = {v.name};
  row.radios = true;
  AddRow(section, std::move(row));
  return true;
}

// The Motion and Start at pages: each quantity's way of changing, then its
// value (the colour: its tint and amount, or the three channels' percent
// and offset).
bool Builder::TryModeRow(const EffectPageValue& v) {
  // The name patterns below are loose, so they are tried on these two page kinds only.
  if (m_page.kind != EffectVariable::kMotionPage && m_page.kind != EffectVariable::kStartPage) return false;
  const std::u16string name = v.name.str();
  EffectLayoutRow row;
  if (EndsWith(name, u" mode")) {
    // "_xangle mode" gives "_xangle", whose value becomes the second cell with a degree sign. A
    // value placed earlier would leave that cell blank, so the mode has to precede its value on
    // the page.
    const std::u16string base = name.substr(0, name.size() - 5);
    row.label = v.label.IsEmpty() ? v.name : v.label;
    row.cells = {v.name, CString(Cell(base == u"Color mode" ? u"Color" : base))};
    if (base == u"Color") row.cells = {v.name, CString(Cell(u"Color")), CString(Cell(u"Tint amount"))};
    if (base == u"_alpha") row.cells.emplace_back(Cell(u"_alpha +"));
    const std::u16string unit = base == u"_alpha" || base.find(u"scale") != std::u16string::npos ? u"%"
                                : base.find(u"angle") != std::u16string::npos                   ? u"\u00B0"
                                                                                                : u"";
    // Alpha's percent and offset stand side by side, the "% +" between them reading as one
    // formula. Colour has its unit on the third cell, the tint amount.
    row.units = {CString(), CString(base == u"_alpha" ? u"% +" : unit), CString(base == u"Color" ? u"%" : u"")};
  } else if (EndsWith(name, u" %") && Free(name.substr(0, name.size() - 2) + u" +")) {
    // A channel has no mode of its own, so its first cell stays blank. A name such as "Red %"
    // gives the label "R:" and the cells "Red %" and "Red +".
    const std::u16string channel = name.substr(0, name.size() - 2);
    row.label = CString(channel.substr(0, 1) + u":");
    row.cells = {CString(), v.name, CString(channel + u" +")};
    row.units = {CString(), CString(u"% +"), CString()};
  } else {
    return false;
  }
  EffectLayoutSection& section =
      Table(u"modes", CString(), {CString(u"Change"), CString(u"Value"), CString()});
  std::vector<CString> units = row.units;
  AddRow(section, std::move(row));
  // Three units are set above, but a plain quantity has only two cells, so the list is cut to the
  // row's length.
  units.resize(section.rows.back().cells.size());
  section.rows.back().units = units;
  return true;
}

void Builder::MoveFamilyLast(const std::u16string& family) {
  // The size serves as "not found": a page without this family is left unchanged.
  size_t at = m_layout.sections.size();
  for (const auto& [name, index] : m_families)
    if (name == family) at = index;
  if (at >= m_layout.sections.size()) return;
  EffectLayoutSection moved = std::move(m_layout.sections[at]);
  m_layout.sections.erase(m_layout.sections.begin() + std::ptrdiff_t(at));
  m_layout.sections.push_back(std::move(moved));
  // Sections behind the gap move up by one. With four sections and the one at 1 moved, indices 2
  // and 3 become 1 and 2 and the moved family gets 3.
  for (auto& [name, index] : m_families) {
    if (index > at) --index;
    if (name == family) index = m_layout.sections.size() - 1;
  }
}

// The X=Y boxes sit before the Y row they link to its X row.
void Builder::PlaceLinks() {
  for (const std::u16string& link : m_links) {
    const size_t space = link.find(u' ');
    // The first word in lower case names the quantity: "Scale X=Y" gives "scale", which fits a
    // cell beginning with "_yscale" or "Y scale". Comparing beginnings lets suffixes such as
    // "start" pass.
    std::u16string word = link.substr(0, space);
    for (char16_t& c : word) c = char16_t(std::tolower(int(c)));
    bool placed = false;
    for (EffectLayoutSection& section : m_layout.sections) {
      if (!section.IsTable()) continue;
      for (EffectLayoutRow& row : section.rows) {
        // The row holding the Y value (a Wave row holds both X and Y).
        const bool yRow = std::any_of(row.cells.begin(), row.cells.end(), [&](const CString& c) {
          return StartsWith(c.str(), u"_y" + word) || StartsWith(c.str(), u"Y " + word);
        });
        // A row carries one link at most, so a second link with the same word goes on to the next
        // row that fits. Sections are searched in layout order, which makes the order set by Build
        // before this call matter.
        if (!row.link.IsEmpty() || !yRow) continue;
        row.link = CString(link);
        placed = true;
        break;
      }
      if (placed) break;
    }
    if (placed) {
      m_placed.insert(link);
    } else if (const EffectPageValue* v = Value(link)) {
      AddFormRow(*v);
    }
  }
}

namespace {

struct FormGroup {
  // The value that tells the page (a type's page has it, no other).
  const char16_t* marker;
  const char16_t* heading;
  std::vector<const char16_t*> names;
  // After the tables of the page rather than before them.
  bool atEnd = false;
};

// Groups with the same marker become sections in the order they stand here. The list is built
// once, on the first call, and shared by all layouts.
const std::vector<FormGroup>& FormGroups() {
  static const std::vector<FormGroup> groups = {
      {u"_cdirection", u"", {u"_iswholeobject", u"_iscascading"}},
      {u"_cdirection", u"Direction", {u"_cdirection", u"_cisinterleaved", u"_isloop"}},
      {u"_cdirection", u"Include and order", {u"_cinclude"}},
      {u"_cdirection", u"At start", {u"_catstart"}},
      {u"_cdirection", u"At end", {u"_catend"}},
      {u"_cdirection", u"Timing", {u"_ctimingmode", u"_ctimingpercent"}},
      {u"Direction", u"Direction", {u"Direction"}},
      {u"Slide", u"Direction", {u"Slide"}},
      {u"_zoomout", u"Direction", {u"_zoomout"}},
      {u"_alignment", u"Direction", {u"_alignment"}},
      {u"_blurmode", u"", {u"_blurmode", u"_blurdirection", u"_fadewhenblurred", u"_bluramount", u"_blurscale"}},
      {u"_blurmode", u"Begin with elements", {u"_beginclear"}},
      {u"_blurmode", u"Acceleration", {u"_blureaseatstart", u"_blureaseatend", u"_bluracceleration"}},
      {u"_zspread", u"Direction", {u"_playdirection", u"_zspread"}},
      {u"_zspread",
       u"Bomb",
       {u"_xcenter", u"_ycenter", u"_zcenter", u"_centerrandom", u"_iscenterindividual", u"_randomseed", u"_velocity"}},
      {u"_zspread", u"Gravity", {u"_gravitystrength", u"GravityDirection", u"_gravitydirection"}},
      {u"_zspread", u"Rotation", {u"_rotate", u"_isrotateuniform"}, true},
      {u"_xgravitation", u"Direction", {u"_playdirection", u"_commonaxis"}},
      {u"_xgravitation", u"Gravitation point", {u"_gravitation", u"_xgravitation", u"_ygravitation", u"_zgravitation"}},
      {u"_xgravitation", u"Midpoint", {u"_midpoint", u"_xmidpoint", u"_ymidpoint", u"_zmidpoint"}},
      {u"_xgravitation", u"Rotation", {u"_rotate", u"_xrotate", u"_yrotate", u"_zrotate"}},
      {u"_xanglemid", u"Spin direction", {u"_playdirection"}},
      {u"_xanglemid", u"", {u"_commonaxis", u"_rotate"}},
      {u"_amplitudex",
       u"Constraints",
       {u"_fixleft", u"_fixtop", u"_fixbottom", u"_fixright", u"_mirrorvert", u"_mirrorhorz", u"_delayin", u"_decayout"},
       true},
      {u"_xphase", u"", {u"_iswholeobject", u"_isrotate", u"_isstartstraight", u"_isendstraight", u"_isdecay"}},
      {u"_xphase", u"Direction", {u"_playdirection"}},
      {u"_xphase", u"", {u"_cycles", u"_wavelength"}},
      {u"_xoffsetwave", u"", {u"_isanimate", u"_isfollow", u"_isforward", u"_isstartstraight", u"Rate mode"}},
      {u"_xoffsetalt", u"", {u"_phase", u"_period"}},
  };
  return groups;
}

}  // namespace

void Builder::PlaceGroups(bool atEnd) {
  for (const FormGroup& g : FormGroups()) {
    if (g.atEnd != atEnd || !Has(g.marker)) continue;
    bool opened = false;
    for (const char16_t* name : g.names) {
      const EffectPageValue* v = Value(name);
      // Names the page lacks are passed over, as are those an earlier group has taken; a name
      // listed in two groups therefore appears under the first.
      if (!v || m_placed.count(name)) continue;
      // The section is opened only for the first value really placed, so a group with none leaves
      // no empty heading. Even a group without heading text gets its own section.
      if (!opened) {
        EffectLayoutSection section;
        section.heading = CString(g.heading);
        m_layout.sections.push_back(std::move(section));
        opened = true;
      }
      EffectLayoutRow row;
      row.label = v->label.IsEmpty() ? v->name : v->label;
      row.cells = {v->name};
      row.radios = ShowsAsRadios(*v);
      AddRow(m_layout.sections.back(), std::move(row));
    }
  }
}

// A slide's edges: eight radio buttons round an empty middle, under a
// heading that says which way the object goes.
void Builder::PlaceSlideEdges() {
  const EffectPageValue* edge = Value(u"Edge");
  const EffectPageValue* way = Value(u"Slide");
  // The grid below names the choices 0 to 7, so it needs exactly eight of them.
  if (!edge || !way || edge->choices.size() != 8 || m_placed.count(u"Edge")) return;
  EffectLayoutSection section;
  // The heading is fixed from the value held at layout time; after the direction changes, the page
  // has to be laid out again for it to follow.
  section.heading = CString(way->value == 0 ? u"Slide In From" : u"Slide Out To");
  section.columns = {CString(), CString(), CString()};
  section.columnToggles.resize(3);
  // Choice numbers by position on screen, -1 being the empty middle: choice 4 is the top left
  // button, 0 the left and 3 the bottom one.
  static const int kGrid[3][3] = {{4, 2, 5}, {0, -1, 1}, {6, 3, 7}};
  for (const auto& line : kGrid) {
    EffectLayoutRow row;
    // All three rows name the same value and differ only in the choices they show, so together
    // they form one set of buttons.
    row.cells = {edge->name};
    row.radios = true;
    row.items.assign(std::begin(line), std::end(line));
    row.units.resize(1);
    section.rows.push_back(std::move(row));
  }
  // The rows were added without AddRow, so the value is marked as placed here.
  m_placed.insert(u"Edge");
  m_layout.sections.push_back(std::move(section));
}

EffectPageLayout Builder::Build() {
  // A pass ahead of any placing collects the partners of each start. Were "_hasxanglemiddle"
  // listed before "_xanglestart" and not claimed, the main loop would give it a plain row and the
  // start row would find it gone.
  for (const EffectPageValue& v : m_page.values) {
    const std::u16string name = v.name.str();
    if (!EndsWith(name, u"start") || name.size() < 7 || name[0] != u'_') continue;
    const std::u16string stem = name.substr(0, name.size() - 5);
    if (!Has(stem + u"end")) continue;
    const std::u16string word = stem.substr(1);
    for (const std::u16string& c :
         {u"_has" + word + u"middle", u"_has" + word + u"mid", stem + u"middle", stem + u"mid", stem + u"end"})
      m_claimed.insert(c);
    if (StartsWith(stem, u"_camera")) m_claimed.insert(u"_camerahas" + stem.substr(7) + u"middle");
    if (StartsWith(stem, u"_colormul"))
      for (const char16_t* c : {u"_hascolormiddle", u"_hascolormid", u"_coloraddstart", u"_coloraddmiddle",
                                u"_coloraddmid", u"_coloraddend"})
        m_claimed.insert(c);
  }
  // These groups go first, so that the main loop finds their values placed and does not scatter
  // them as ungrouped rows.
  PlaceGroups(false);
  PlaceSlideEdges();
  for (const EffectPageValue& v : m_page.values) {
    const std::u16string name = v.name.str();
    if (m_placed.count(name)) continue;
    // A link is a box without choices; a value with choices under such a name goes on as an
    // ordinary one.
    if (EndsWith(name, u" X=Y") && v.choices.empty()) {
      m_links.push_back(name);
      continue;
    }
    // The order counts, as the first match wins. "_x.easeatstart" with its "_x.easeatend" would
    // also pass for a start and end pair, so TryEasing has to come before TryStartMiddleEnd.
    if (TryEasing(v) || TryModeRow(v) || TryWaveColumns(v) || TrySnakeRow(v) || TryWaveRow(v) ||
        TryAlternateRow(v) || TryStartMiddleEnd(v))
      continue;
    // Its row comes with the row's start.
    if (m_claimed.count(name)) continue;
    // Column boxes come before the rows of their table: hold them back
    // until it is there.
    if ((name == u"Start" || name == u"Middle" || name == u"End") && Has(u"_xoffsetstart")) continue;
    if (name == u"Middle" && Has(u"_xanglemid")) continue;
    // These boxes head the wave's columns and are taken by TryWaveColumns with its first row. If
    // no such row comes, the last loop gives them plain rows.
    if (StartsWith(name, u"_has") && Has(u"_amplitudex") &&
        (name == u"_hasx" || name == u"_hasy" || name == u"_hasz" || name == u"_hascolor" || name == u"_hasalpha"))
      continue;
    AddFormRow(v);
  }
  // A type's own table comes before the Transforms columns it adds to (an
  // Alternate's or a Snake's rows), and its links go with it; a 3D wave's
  // extremes come after its wave and its constraints.
  const bool ownRows = std::any_of(m_families.begin(), m_families.end(), [](const auto& f) {
    return f.first == u"alternate" || f.first == u"snake";
  });
  // Must be done before PlaceLinks, which gives a link to the first fitting row: the type's own
  // table has to be in front by then.
  if (ownRows) MoveFamilyLast(u"start-middle-end");
  PlaceLinks();
  PlaceGroups(true);
  if (Has(u"_amplitudex")) MoveFamilyLast(u"start-middle-end");
  // Whatever no table took after all still gets its line.
  for (const EffectPageValue& v : m_page.values)
    if (!m_placed.count(v.name.str())) AddFormRow(v);
  // The layout is a member, so it is moved out explicitly to avoid a copy. The builder is spent
  // afterwards and serves for one Build only.
  return std::move(m_layout);
}

}  // namespace

// Lists each section's column toggles first, then row by row the link and the cells. Cells are
// checked against what is listed already, because one value may stand in several rows, as a
// slide's "Edge" does in three.
std::vector<CString> EffectPageLayout::PlacedNames() const {
  std::vector<CString> out;
  for (const EffectLayoutSection& s : sections) {
    for (const CString& t : s.columnToggles)
      if (!t.IsEmpty()) out.push_back(t);
    for (const EffectLayoutRow& r : s.rows) {
      if (!r.link.IsEmpty()) out.push_back(r.link);
      for (const CString& c : r.cells)
        if (!c.IsEmpty() && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
  }
  return out;
}

EffectPageLayout LayoutOfPage(const EffectSettingsPage& page) { return Builder(page).Build(); }

// Radio buttons suit a few short choices: two to four of them, none longer than 16 characters.
// Five choices, one long text or the dropDown flag rule them out.
bool ShowsAsRadios(const EffectPageValue& value) {
  if (value.dropDown || value.choices.size() < 2 || value.choices.size() > 4) return false;
  return std::all_of(value.choices.begin(), value.choices.end(),
                     [](const CString& c) { return c.GetLength() <= 16; });
}
