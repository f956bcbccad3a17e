/*
 * Holds a start, middle and end state for the letters of a text and turns them into key values for
 * the cascade base, which does the blending. GetLetterKeyValues combines the settings with each
 * letter's own position, angles, scale and alpha. The settings page works on the same values
 * through variable names built from kChannelWords, so the script variables, row states, links and
 * formulas must agree on those names. ApplyPageRules then fills in the cells the user cannot set.
 * Loading reads the current block directly and converts older records field by field.
 */
#include "effects/types/effect_scale_letter.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "base/content/object_stream.h"
#include "effects/effect_settings.h"
#include "effects/types/effect_archive_values.h"
#include "platform/archive.h"

IMPLEMENT_SERIAL(CEffectScaleLetter, CTextEffectWithCascadeObj, VERSIONABLE_SCHEMA | 11)

namespace {

// In the order of Channel: spacing, scale and alpha are neutral at 100 percent, offsets, angles
// and the tint share at 0. Storing and IsColumnOn both compare against this table, and loading
// restores absent keys from it, so changing an entry changes how existing records read.
constexpr double kNeutral[CEffectScaleLetter::kChannelCount] = {0, 0, 100, 100, 100, 100, 0, 0, 100, 0};

using effect_archive::ReadDouble;

using effect_archive::ReadInt;

}  // namespace

double CEffectScaleLetter::NeutralValue(Channel channel) { return kNeutral[channel]; }

void CEffectScaleLetter::SetKeyNeutral(Key key) {
  for (int c = 0; c < kChannelCount; ++c) m_values[key][c] = kNeutral[c];
  m_tint[key] = 0;
}

void CEffectScaleLetter::InitScaleLetter() {
  SetDurationRaw(20);
  // The keys are reset before the start scale is set, because SetKeyNeutral would put the 200 back
  // to 100.
  for (Key k : {kStart, kMiddle, kEnd}) SetKeyNeutral(k);
  // A new effect lets each letter shrink from double size to its own.
  m_values[kStart][kXScale] = m_values[kStart][kYScale] = 200;
  for (int& f : m_hasMiddle) f = 0;
  m_atStart = kAddOrRemove;
  m_atEnd = kFreeze;
}

CEffectScaleLetter::CEffectScaleLetter() { InitScaleLetter(); }

CEffectScaleLetter::CEffectScaleLetter(CDorvoObj* owner) : CTextEffectWithCascadeObj(owner) { InitScaleLetter(); }

bool CEffectScaleLetter::KeepsTargetVisible() const {
  if (!CTextEffectWithCascadeObj::KeepsTargetVisible()) return false;
  if (!IsWholeObject() && m_cascading && m_atEnd != kFreeze) return true;
  // The absolute value lets a mirrored letter with a negative scale count as visible; only a scale
  // of practically zero on either axis hides it.
  return m_values[kEnd][kAlpha] > 0 && std::fabs(m_values[kEnd][kXScale]) > 1e-10 &&
         std::fabs(m_values[kEnd][kYScale]) > 1e-10;
}

// While the flag is off, whatever m_values holds for the middle is ignored: a start of 200 and an
// end of 100 give 150.
double CEffectScaleLetter::MiddleValue(Channel channel) const {
  if (m_hasMiddle[channel]) return m_values[kMiddle][channel];
  return (m_values[kStart][channel] + m_values[kEnd][channel]) / 2;
}

unsigned CEffectScaleLetter::MiddleTint() const {
  if (m_hasMiddle[kColorAmount]) return m_tint[kMiddle];
  unsigned out = 0;
  // Each colour byte is averaged on its own so that a carry cannot spill into the next one: 0xFF
  // and 0x01 add up to 0x100 and give 0x80. Halves round down.
  for (int shift = 0; shift <= 16; shift += 8) {
    const unsigned a = (m_tint[kStart] >> shift) & 0xFF, b = (m_tint[kEnd] >> shift) & 0xFF;
    out |= ((a + b) >> 1) << shift;
  }
  return out;
}

// Reads the letter's own state from k and writes the three keys back into it. Spacing, scale and
// alpha multiply that state, offsets and angles are added to it, so neutral settings reproduce the
// letter as it was.
void CEffectScaleLetter::GetLetterKeyValues(LetterKeys& k) {
  const CDoublePoint P = k.position, A = k.angles, S = k.scale;
  const double B = k.alpha;
  for (int key = 0; key < 3; ++key) {
    auto v = [&](Channel c) { return key == kMiddle ? MiddleValue(c) : m_values[key][c]; };
    // Positions are in twips, 20 to the pixel, while offsets are set in pixels: a position of 400
    // with 150 percent spacing and an offset of 5 becomes 600 + 100 = 700.
    k.positionKey[key] = {P.x * v(kXSpacing) / 100 + v(kXOffset) * 20, P.y * v(kYSpacing) / 100 + v(kYOffset) * 20};
    k.angleKey[key] = {A.x + v(kXAngle), A.y + v(kYAngle)};
    k.scaleKey[key] = {S.x * v(kXScale) / 100, S.y * v(kYScale) / 100};
    k.alphaKey[key] = v(kAlpha) * B / 100;
    k.amountKey[key] = v(kColorAmount) / 100;
    k.colorKey[key] = key == kMiddle ? MiddleTint() : m_tint[key];
  }
  // Offset and spacing share one position key per axis, so a middle in either makes the position
  // pass through it. The channel without a flag then contributes the mean of its ends.
  k.positionMiddle[0] = m_hasMiddle[kXOffset] || m_hasMiddle[kXSpacing];
  k.positionMiddle[1] = m_hasMiddle[kYOffset] || m_hasMiddle[kYSpacing];
  k.scaleMiddle[0] = m_hasMiddle[kXScale] != 0;
  k.scaleMiddle[1] = m_hasMiddle[kYScale] != 0;
  k.angleMiddle[0] = m_hasMiddle[kXAngle] != 0;
  k.angleMiddle[1] = m_hasMiddle[kYAngle] != 0;
  k.alphaMiddle = m_hasMiddle[kAlpha] != 0;
  // The tint has no flag of its own; the share and the colour go through the middle together.
  k.amountMiddle = k.colorMiddle = m_hasMiddle[kColorAmount] != 0;
}

const char16_t* const kChannelWords[CEffectScaleLetter::kChannelCount] = {
    u"xoffset", u"yoffset", u"xspacing", u"yspacing", u"xscale", u"yscale", u"xangle", u"yangle", u"alpha", u"colormul"};

void CEffectScaleLetter::GetScriptVariables(EffectVariables& out) {
  CTextEffectWithCascadeObj::GetScriptVariables(out);
  const char16_t* keyWords[3] = {u"start", u"end", u"middle"};
  // The names run start, end, middle, unlike the Key enum, so this table pairs each word with its
  // index in m_values.
  const Key keys[3] = {kStart, kEnd, kMiddle};
  for (int k = 0; k < 3; ++k) {
    for (int c = 0; c < kChannelCount; ++c) {
      AddVariable(out, CString(u"_") + kChannelWords[c] + keyWords[k], m_values[keys[k]][c]);
    }
    AddVariable(out, CString(u"_coloradd") + keyWords[k], reinterpret_cast<int&>(m_tint[keys[k]]));
  }
  for (int c = 0; c < kChannelCount; ++c) {
    // The tint's flag is called "_hascolormiddle" although its values use the word "colormul";
    // RowVariables makes the same exception and has to stay in step.
    const CString word = c == kColorAmount ? CString(u"color") : CString(kChannelWords[c]);
    AddVariable(out, CString(u"_has") + word + u"middle", m_hasMiddle[c]);
  }
}

namespace {

// The linked pairs of the page: the box's name and label, and the rows.
struct AxisPair {
  CEffectScaleLetter::Channel x, y;
};
// A pair's position here is also its index in m_unlinked and the number given to AxisLinkBox, so
// the order matters, and a further pair needs a larger m_unlinked.
constexpr AxisPair kAxisPairs[] = {
    {CEffectScaleLetter::kXSpacing, CEffectScaleLetter::kYSpacing},
    {CEffectScaleLetter::kXScale, CEffectScaleLetter::kYScale},
    {CEffectScaleLetter::kXAngle, CEffectScaleLetter::kYAngle},
};

// The four variables of a channel's row: start, middle box, middle, end.
std::vector<CString> RowVariables(CEffectScaleLetter::Channel c) {
  const CString word(kChannelWords[c]);
  const CString box = c == CEffectScaleLetter::kColorAmount ? CString(u"color") : word;
  return {CString(u"_") + word + u"start", CString(u"_has") + box + u"middle", CString(u"_") + word + u"middle",
          CString(u"_") + word + u"end"};
}

// The column boxes, in the order of the keys.
struct ColumnBox {
  const char16_t* name;
  CEffectScaleLetter::Key key;
  const char16_t* word;
  const char16_t* tooltip;
};
// SetPageRowStates indexes this table by Key as well, so the entries must stay in the enum's
// order.
constexpr ColumnBox kColumns[] = {
    {u"Start", CEffectScaleLetter::kStart, u"start", u""},
    {u"Middle", CEffectScaleLetter::kMiddle, u"middle", u"Specify middle values"},
    {u"End", CEffectScaleLetter::kEnd, u"end", u""},
};

}  // namespace

std::vector<std::pair<CString, CString>> CEffectScaleLetter::LinkedRows(Channel x, Channel y) const {
  std::vector<std::pair<CString, CString>> rows;
  const std::vector<CString> xs = RowVariables(x), ys = RowVariables(y);
  // Both lists come from RowVariables and have the same four entries, so pairing by position joins
  // start with start, box with box and so on.
  for (size_t r = 0; r < xs.size(); ++r) rows.emplace_back(xs[r], ys[r]);
  return rows;
}

bool CEffectScaleLetter::IsColumnOn(Key column) const {
  if (m_columnKept[column]) return true;
  // The middle column goes by its flags alone. Its values cannot tell, since ApplyPageRules writes
  // the mean of the ends into unflagged middles.
  if (column == kMiddle) return std::any_of(std::begin(m_hasMiddle), std::end(m_hasMiddle), [](int f) { return f != 0; });
  const CString word = column == kStart ? CString(u"start") : CString(u"end");
  auto formula = [&](const CString& name) {
    const auto it = Expressions().find(name);
    // An empty formula counts as none, so a leftover entry does not keep the column on.
    return it != Expressions().end() && !it->second.IsEmpty();
  };
  for (int c = 0; c < kChannelCount; ++c)
    if (std::fabs(m_values[column][c] - kNeutral[c]) > 1e-10 || formula(CString(u"_") + kChannelWords[c] + word))
      return true;
  return m_tint[column] != 0 || formula(CString(u"_coloradd") + word);
}

std::vector<CEffectBase::PageChoice> CEffectScaleLetter::GetPageChoices() const {
  std::vector<PageChoice> out;
  for (const ColumnBox& column : kColumns) {
    PageChoice box;
    box.name = box.label = CString(column.name);
    box.box = true;
    box.value = IsColumnOn(column.key) ? 1 : 0;
    box.before = RowVariables(kXOffset).front();
    box.tooltip = CString(column.tooltip);
    out.push_back(std::move(box));
  }
  for (size_t i = 0; i < std::size(kAxisPairs); ++i) {
    const AxisPair& pair = kAxisPairs[i];
    PageChoice link = AxisLinkBox(int(i));
    link.linkedRows = LinkedRows(pair.x, pair.y);
    // The link shows checked only if the user has not turned it off and the rows agree at this
    // moment; rows that differ uncheck it without touching m_unlinked.
    link.value = !m_unlinked[i] && PageRowsAgree(link.linkedRows) ? 1 : 0;
    link.before = RowVariables(pair.y).front();
    out.push_back(std::move(link));
  }
  return out;
}

// Returns false for an unknown name or a value other than 0 or 1, and changes nothing then.
bool CEffectScaleLetter::SetPageChoice(const CString& name, int value) {
  for (const ColumnBox& column : kColumns) {
    if (name != CString(column.name)) continue;
    if (value != 0 && value != 1) return false;
    m_columnKept[column.key] = value == 1;
    // Turning a column on only records the user's wish; the cells keep their values, which may all
    // still be neutral.
    if (value == 1) return true;
    if (column.key == kMiddle) {
      // Clearing the flags is enough here: the old middle values are no longer read, and
      // ApplyPageRules replaces them with means.
      for (int& f : m_hasMiddle) f = 0;
    } else {
      SetKeyNeutral(column.key);
    }
    return true;
  }
  for (size_t i = 0; i < std::size(kAxisPairs); ++i) {
    if (name != AxisLinkBox(int(i)).name) continue;
    if (value != 0 && value != 1) return false;
    m_unlinked[i] = value == 0;
    return true;
  }
  return false;
}

void CEffectScaleLetter::CopyUnstoredPageChoices(const CEffectBase& from) {
  // An effect of another type has no such choices, so this one's stay as they are.
  if (const auto* other = dynamic_cast<const CEffectScaleLetter*>(&from)) {
    std::copy(std::begin(other->m_unlinked), std::end(other->m_unlinked), std::begin(m_unlinked));
    std::copy(std::begin(other->m_columnKept), std::end(other->m_columnKept), std::begin(m_columnKept));
  }
}

void CEffectScaleLetter::SetPageRowStates(EffectSettingsPage& page) const {
  auto boxOn = [&](const ColumnBox& column) {
    const EffectPageValue* v = page.Find(CString(column.name));
    // The page's own value comes first because the user may have changed a box there that the
    // effect does not hold yet; IsColumnOn is used when the page has no such box.
    return v ? v->value != 0 : IsColumnOn(column.key);
  };
  const bool startOn = boxOn(kColumns[0]), middleOn = boxOn(kColumns[1]), endOn = boxOn(kColumns[2]);
  auto set = [&](const CString& name, bool shown, bool enabled) {
    if (EffectPageValue* v = page.Find(name)) {
      v->shown = shown;
      v->enabled = shown && enabled;
    }
  };
  for (int c = 0; c < kChannelCount; ++c) {
    const std::vector<CString> row = RowVariables(Channel(c));
    const EffectPageValue* box = page.Find(row[1]);
    // Per column: shown, takes input.
    bool shown[3], enabled[3];
    if (IsSingleValuedRow(Channel(c))) {
      shown[kStart] = shown[kEnd] = enabled[kStart] = enabled[kEnd] = false;
      shown[kMiddle] = enabled[kMiddle] = true;
      set(row[1], false, false);
    } else {
      // A middle cell needs both the column and the row's own box; with the column off, the box is
      // hidden too, but its value is left alone.
      const bool middle = middleOn && box && box->value != 0;
      shown[kStart] = shown[kEnd] = true;
      enabled[kStart] = startOn;
      enabled[kEnd] = endOn;
      shown[kMiddle] = enabled[kMiddle] = middle;
      set(row[1], middleOn, true);
    }
    // The cells are put in Key order; row[1] is the middle box, which is handled above.
    const CString cells[3] = {row[0], row[2], row[3]};
    for (Key k : {kStart, kMiddle, kEnd}) {
      set(cells[k], shown[k], enabled[k]);
      // The colour of a column follows its tint.
      if (c == kColorAmount) set(CString(u"_coloradd") + kColumns[k].word, shown[k], enabled[k]);
    }
  }
}

void CEffectScaleLetter::ApplyPageRules() {
  for (int c = 0; c < kChannelCount; ++c) {
    if (IsSingleValuedRow(Channel(c))) {
      const std::vector<CString> row = RowVariables(Channel(c));
      // The middle is the only cell the page shows for such a row, so it overrides both ends,
      // whatever they held.
      m_values[kStart][c] = m_values[kEnd][c] = m_values[kMiddle][c];
      if (c == kColorAmount) m_tint[kStart] = m_tint[kEnd] = m_tint[kMiddle];
      std::vector<std::pair<CString, CString>> copies = {{row[2], row[0]}, {row[2], row[3]}};
      if (c == kColorAmount)
        copies.insert(copies.end(), {{CString(u"_coloraddmiddle"), CString(u"_coloraddstart")},
                                     {CString(u"_coloraddmiddle"), CString(u"_coloraddend")}});
      // Formulas follow the values: without a formula in the middle, those at the ends are erased,
      // as they would otherwise go on driving ends that should equal the middle.
      for (const auto& [from, to] : copies) {
        const auto it = Expressions().find(from);
        if (it == Expressions().end() || it->second.IsEmpty()) Expressions().erase(to);
        else Expressions()[to] = CString(it->second);
      }
    } else if (!m_hasMiddle[c]) {
      // Keeps the stored middle current, so that a middle box checked later starts from the mean:
      // ends of 200 and 100 leave 150 in the cell.
      m_values[kMiddle][c] = MiddleValue(Channel(c));
      if (c == kColorAmount) m_tint[kMiddle] = MiddleTint();
    }
  }
}

// ---------------------------------------------------------------------------
// The stored record

void CEffectScaleLetter::Serialize(CArchive& ar) {
  // Goes to CTextEffectObj and not to the cascade class, since the cascade settings are written
  // inside the block below, after this record's schema byte.
  CTextEffectObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema;
    StoreTransformBlock(ar);
    return;
  }
  LoadTransformBlock(ar, ReadSchemaVersion(ar, kSchema));
}

void CEffectScaleLetter::StoreTransformBlock(CArchive& ar) const {
  {
    // A neutral key costs one byte, any other its ten doubles and the tint as well. For a new
    // effect the start takes 1 + 80 + 4 = 85 bytes because of its 200 percent scale, and the end
    // takes 1.
    for (Key key : {kStart, kEnd}) {
      bool any = m_tint[key] != 0;
      for (int c = 0; c < kChannelCount; ++c) any = any || std::fabs(m_values[key][c] - kNeutral[c]) > 1e-10;
      ar << BYTE(any ? 1 : 0);
      if (!any) continue;
      for (int c = 0; c < kChannelCount; ++c) ar << m_values[key][c];
      ar << uint32_t(m_tint[key]);
    }
    bool anyMiddle = false;
    for (int f : m_hasMiddle) anyMiddle = anyMiddle || f;
    ar << BYTE(anyMiddle ? 1 : 0);
    if (anyMiddle) {
      // Each channel writes its flag and, only if set, its value; the reader depends on the flag
      // to know whether a double follows. With a single flag set, on the x scale, this makes 40 +
      // 8 bytes.
      for (int c = 0; c < kChannelCount; ++c) {
        ar << int32_t(m_hasMiddle[c] ? 1 : 0);
        if (!m_hasMiddle[c]) continue;
        ar << m_values[kMiddle][c];
        if (c == kColorAmount) ar << uint32_t(m_tint[kMiddle]);
      }
    }
    StoreCascadeBlock(ar);
  }
}

void CEffectScaleLetter::LoadTransformBlock(CArchive& ar, int v) {
  if (v < 11) {
    LoadOldRecord(ar, v);
    return;
  }
  for (Key key : {kStart, kEnd}) {
    BYTE present = 0;
    ar >> present;
    // Resetting comes before the test, so a key stored as absent loads as neutral and does not
    // keep the 200 percent start scale set at construction.
    SetKeyNeutral(key);
    if (!present) continue;
    for (int c = 0; c < kChannelCount; ++c) ar >> m_values[key][c];
    m_tint[key] = uint32_t(ReadInt(ar)) & 0xFFFFFF;
  }
  BYTE middle = 0;
  ar >> middle;
  // Middles without a flag have no value in the record, so all of them start out neutral.
  SetKeyNeutral(kMiddle);
  for (int& f : m_hasMiddle) f = 0;
  if (middle) {
    for (int c = 0; c < kChannelCount; ++c) {
      m_hasMiddle[c] = ReadInt(ar) != 0 ? 1 : 0;
      if (!m_hasMiddle[c]) continue;
      ar >> m_values[kMiddle][c];
      if (c == kColorAmount) m_tint[kMiddle] = uint32_t(ReadInt(ar)) & 0xFFFFFF;
    }
  }
  LoadCascadeBlock(ar);
}

// Works in two passes: first the fields are read in exactly the order their version wrote them,
// then the values are converted to today's meaning. A read that is moved or skipped would shift
// everything after it.
void CEffectScaleLetter::LoadOldRecord(CArchive& ar, int v) {
  if (v == 0) return;
  double* start = m_values[kStart];
  double* end = m_values[kEnd];
  int reverse = 0;
  // The value is not used, but it has to be read to reach the next field.
  if (v == 1) ReadInt(ar);
  if (v < 7) {
    // An overlap in frames.
    const double frames = ReadInt(ar);
    m_timingMode = kOverlapGiven;
    // Becomes a percentage of the duration: 5 frames of 20 give 25. Without a duration it is 0.
    m_timingPercent = GetDuration() > 0 ? frames / GetDuration() * 100 : 0;
  }
  start[kXScale] = ReadDouble(ar);
  start[kXAngle] = ReadDouble(ar);
  start[kAlpha] = ReadDouble(ar);
  start[kXOffset] = ReadDouble(ar);
  start[kYOffset] = ReadDouble(ar);
  if (v < 7) {
    m_direction = ReadInt(ar);
    reverse = ReadInt(ar);
    // These versions had a single direction switch: normally letters change at the start and
    // freeze at the end, reversed it is the other way round.
    m_atStart = reverse ? kFreeze : kAddOrRemove;
    m_atEnd = reverse ? kAddOrRemove : kFreeze;
  }
  if (v >= 2 && v < 7) m_include = ReadInt(ar);
  if (v >= 3 && v < 7) m_cascading = ReadInt(ar) != 0 ? 1 : 0;
  if (v >= 4) {
    end[kXOffset] = ReadDouble(ar);
    end[kYOffset] = ReadDouble(ar);
    end[kXScale] = ReadDouble(ar);
    end[kXAngle] = ReadDouble(ar);
    end[kAlpha] = ReadDouble(ar);
  }
  // Versions 5 and 6 store the start behaviour themselves, which replaces the one derived from the
  // switch above.
  if (v >= 5 && v < 7) m_atStart = ReadInt(ar) == 0 ? kFreeze : kAddOrRemove;
  if (v >= 6) {
    start[kYScale] = ReadDouble(ar);
    end[kYScale] = ReadDouble(ar);
    start[kYAngle] = ReadDouble(ar);
    end[kYAngle] = ReadDouble(ar);
  }
  if (v >= 8) {
    start[kXSpacing] = ReadDouble(ar);
    start[kYSpacing] = ReadDouble(ar);
    start[kColorAmount] = ReadDouble(ar);
    m_tint[kStart] = uint32_t(ReadInt(ar)) & 0xFFFFFF;
    end[kXSpacing] = ReadDouble(ar);
    end[kYSpacing] = ReadDouble(ar);
    end[kColorAmount] = ReadDouble(ar);
    m_tint[kEnd] = uint32_t(ReadInt(ar)) & 0xFFFFFF;
  }
  if (v == 10) {
    for (int c = 0; c < kChannelCount; ++c) m_values[kMiddle][c] = ReadDouble(ar);
    m_tint[kMiddle] = uint32_t(ReadInt(ar)) & 0xFFFFFF;
    for (int c = 0; c < kChannelCount; ++c) m_hasMiddle[c] = ReadInt(ar) != 0 ? 1 : 0;
  }
  if (v >= 7) LoadCascadeBlock(ar, v <= 8 ? 1 : 0);

  // What the old layouts did not hold, or held differently.
  if (v < 2) m_include = kAllChars;
  // The first two versions counted the overlap with the opposite sign, so 25 becomes -25.
  if (v < 3) m_timingPercent = -m_timingPercent;
  if (v < 4) {
    const double storedAlpha = start[kAlpha];
    end[kXOffset] = end[kYOffset] = 0;
    end[kXScale] = 100;
    end[kXAngle] = 0;
    end[kAlpha] = 100;
    // These versions stored how much alpha was taken away: 30 means a start alpha of 70.
    start[kAlpha] = 100 - storedAlpha;
    if (reverse) {
      // The stored state was where the letters went, not where they came
      // from.
      end[kXOffset] = start[kXOffset];
      end[kYOffset] = start[kYOffset];
      start[kXOffset] = start[kYOffset] = 0;
      end[kXScale] = start[kXScale];
      start[kXScale] = 100;
      end[kXAngle] = start[kXAngle];
      start[kXAngle] = 0;
      end[kAlpha] = 100 - storedAlpha;
      start[kAlpha] = 100;
    }
  }
  if (v < 5) m_atStart = m_atEnd == kAddOrRemove ? kFreeze : kAddOrRemove;
  // One scale and one angle served both axes before version 6. This runs after the swap for
  // reversed records, so the y values copy the final x values of each end.
  if (v < 6) {
    start[kYScale] = start[kXScale];
    end[kYScale] = end[kXScale];
    start[kYAngle] = start[kXAngle];
    end[kYAngle] = end[kXAngle];
  }
  if (v < 8) {
    // Neutral spacing is 100; a 0 here would pull all letters onto one point.
    start[kXSpacing] = start[kYSpacing] = end[kXSpacing] = end[kYSpacing] = 100;
    start[kColorAmount] = end[kColorAmount] = 0;
    m_tint[kStart] = m_tint[kEnd] = 0;
  }
  if (v < 10) {
    SetKeyNeutral(kMiddle);
    for (int& f : m_hasMiddle) f = 0;
  }
}
