/*
 * Gives uniform access to the fields of every filter kind through property ids and tagged values,
 * and creates filters by kind and writes them as preset files. A table per kind lists its ids;
 * reading and writing both check that table first, then find the class that holds the field.
 * Numbers set on the blur-based kinds pass through Normalize before the call returns, while flags,
 * colours, gradients and matrices return directly. The kind id of a filter must agree with its
 * class, because the table check is what justifies the static casts.
 */
#include "imaging/filter_properties.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "imaging/filter_kinds.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/resources.h"

namespace {

// Label string ids of the properties.
enum : int {
  // These numbers are also the property ids that callers pass to the getter and setter. This one
  // stands for m_color in glow, drop shadow and bevel alike.
  kShadowColor = 7719,
  kHighlightColor = 7425,
  kBlurX = 7077,
  kBlurY = 7078,
  kAngle = 7030,
  kDistance = 7240,
  kStrength = 7770,
  kInner = 7457,
  kKnockout = 7485,
  kHideObject = 7876,
  kOnTop = 7565,
  kPasses = 7576,
  kGradient = 7413,
  kRedRow = 7704,
  kGreenRow = 7418,
  kBlueRow = 7093,
  kAlphaRow = 7038,
  kMatrix = 7514,
  kDivisor = 7244,
  kBias = 7075,
  kDefaultColor = 7223,
  kClamp = 7126,
  kPreserveAlpha = 7621,
};

// The order in each table is the order in which GetFilterPropertyId hands out the ids. A table
// that changes length needs its count in IdsOf changed too.
constexpr int kBlurIds[] = {kBlurX, kBlurY, kPasses};
constexpr int kGlowIds[] = {kShadowColor, kBlurX, kBlurY, kStrength, kInner, kKnockout, kHideObject, kPasses};
constexpr int kShadowIds[] = {kShadowColor, kBlurX, kBlurY, kAngle, kDistance, kStrength, kInner, kKnockout, kHideObject,
                              kPasses};
constexpr int kBevelIds[] = {kShadowColor, kHighlightColor, kBlurX, kBlurY, kAngle, kDistance, kStrength, kInner,
                             kKnockout, kHideObject, kOnTop, kPasses};
constexpr int kGradientIds[] = {kGradient, kBlurX, kBlurY, kAngle, kDistance, kStrength, kInner, kKnockout,
                                kHideObject, kOnTop, kPasses};
constexpr int kColorMatrixIds[] = {kRedRow, kGreenRow, kBlueRow, kAlphaRow};
constexpr int kConvolutionIds[] = {kMatrix, kDivisor, kBias, kDefaultColor, kClamp, kPreserveAlpha};

struct SIds {
  const int* ids;
  int count;
};

SIds IdsOf(const CFilter& f) {
  switch (f.GetKind()) {
    case kFilterBlur: return {kBlurIds, 3};
    case kFilterGlow: return {kGlowIds, 8};
    case kFilterDropShadow: return {kShadowIds, 10};
    case kFilterBevel: return {kBevelIds, 12};
    case kFilterGradientGlow:
    // Both gradient kinds keep their fields in CGradientFilter and so share one table.
    case kFilterGradientBevel: return {kGradientIds, 11};
    case kFilterColorMatrix: return {kColorMatrixIds, 4};
    case kFilterConvolution: return {kConvolutionIds, 6};
    // An unknown kind has no properties: the count is 0, and Has searches an empty range and finds
    // nothing.
    default: return {nullptr, 0};
  }
}

bool Has(const CFilter& f, int id) {
  const SIds ids = IdsOf(f);
  return std::find(ids.ids, ids.ids + ids.count, id) != ids.ids + ids.count;
}

bool IsNumber(const SFilterValue& v) {
  return v.type == EFilterValueType::kDouble || v.type == EFilterValueType::kFloat ||
         v.type == EFilterValueType::kWord16;
}

void SetColour(CColor& c, DWORD argb) {
  // An equal colour returns early, so UpdateHSV runs just after a real change.
  if (c.GetARGB() == argb) return;
  c.SetARGB(argb);
  c.UpdateHSV();
}

int RowOf(int id) {
  // The order matches the rows of m_matrix. Other ids give -1, which must not be used as an index;
  // callers check the id with Has first.
  return id == kRedRow ? 0 : id == kGreenRow ? 1 : id == kBlueRow ? 2 : id == kAlphaRow ? 3 : -1;
}

}  // namespace

SFilterValue SFilterValue::Number(EFilterValueType type, double v) {
  SFilterValue out;
  out.type = type;
  out.number = v;
  return out;
}

SFilterValue SFilterValue::Flag(bool v) {
  SFilterValue out;
  out.type = EFilterValueType::kBool;
  out.flag = v;
  return out;
}

SFilterValue SFilterValue::Colour(DWORD argb) {
  SFilterValue out;
  out.type = EFilterValueType::kColour;
  out.colour = argb;
  return out;
}

bool SFilterValue::operator==(const SFilterValue& o) const {
  // The type counts as well, so 5 as a double differs from 5 as a float. Fields that a type does
  // not use keep their defaults and compare equal.
  return type == o.type && number == o.number && flag == o.flag && colour == o.colour && numbers == o.numbers &&
         colours == o.colours && columns == o.columns && rows == o.rows;
}

// The caller owns the new filter, which has its kind's default values; an unknown kind gives null.
CFilter* CreateFilterOfKind(int kind) {
  switch (kind) {
    case kFilterDropShadow: return new CDropShadowFilter();
    case kFilterBlur: return new CBlurFilter();
    case kFilterGlow: return new CGlowFilter();
    case kFilterBevel: return new CBevelFilter();
    case kFilterGradientGlow: return new CGradientGlowFilter();
    case kFilterConvolution: return new CConvolutionFilter();
    case kFilterColorMatrix: return new CColorMatrixFilter();
    case kFilterGradientBevel: return new CGradientBevelFilter();
    default: return nullptr;
  }
}

CString GetFilterDisplayName(const CFilter& f) {
  // Indexed by kind id, so the order must follow EFilterKind: entry 0 is the drop shadow, entry 1
  // the blur. The test below keeps larger ids, such as kNoKind (255), out of the table.
  static constexpr UINT kNames[8] = {7250, 7076, 7412, 7074, 7415, 7213, 7138, 7414};
  return f.GetKind() < 8 ? LoadString(kNames[f.GetKind()]) : CString();
}

int GetFilterPropertyCount(const CFilter& f) { return IdsOf(f).count; }

int GetFilterPropertyId(const CFilter& f, int index) {
  const SIds ids = IdsOf(f);
  return index >= 0 && index < ids.count ? ids.ids[index] : 0;
}

SFilterValue GetFilterProperty(const CFilter& f, int id) {
  using T = EFilterValueType;
  // A property the kind does not have gives a default value, not an error.
  if (!Has(f, id)) return {};
  if (const auto* cm = dynamic_cast<const CColorMatrixFilter*>(&f)) {
    SFilterValue v;
    v.type = T::kFloatRow;
    const int row = RowOf(id);
    for (int k = 0; k < 5; ++k) v.numbers.push_back(cm->m_matrix[row][k]);
    return v;
  }
  if (const auto* cv = dynamic_cast<const CConvolutionFilter*>(&f)) {
    switch (id) {
      case kMatrix: {
        SFilterValue v;
        v.type = T::kFloatMatrix;
        v.columns = cv->m_columns;
        v.rows = cv->m_rows;
        for (float x : cv->m_matrix) v.numbers.push_back(x);
        return v;
      }
      case kDivisor: return SFilterValue::Number(T::kFloat, cv->m_divisor);
      case kBias: return SFilterValue::Number(T::kFloat, cv->m_bias);
      case kDefaultColor: return SFilterValue::Colour(cv->m_defaultColor.GetARGB());
      case kClamp: return SFilterValue::Flag(cv->m_clamp);
      case kPreserveAlpha: return SFilterValue::Flag(cv->m_preserveAlpha);
      default: return {};
    }
  }
  // The two kinds that are not blurs have returned above, so the rest can be treated as one.
  const auto& blur = static_cast<const CBlurFilter&>(f);
  switch (id) {
    case kBlurX: return SFilterValue::Number(T::kDouble, blur.m_blurX);
    case kBlurY: return SFilterValue::Number(T::kDouble, blur.m_blurY);
    case kPasses: return SFilterValue::Number(T::kWord16, blur.m_passes);
    default: break;
  }
  // Must come before the glow cast: a gradient filter is a blur but not a glow, and holds its own
  // strength, angle and flags.
  if (const auto* g = dynamic_cast<const CGradientFilter*>(&f)) {
    switch (id) {
      case kGradient: {
        SFilterValue v;
        v.type = T::kGradient;
        // Colours and positions are read in pairs, so the shorter array sets the length, up to 15
        // stops. With 4 colours and 3 positions, 3 stops are returned.
        const size_t n = std::min<size_t>({g->m_colors.size(), g->m_ratios.size(), 15});
        for (size_t i = 0; i < n; ++i) {
          v.colours.push_back(g->m_colors[i]);
          v.numbers.push_back(g->m_ratios[i]);
        }
        return v;
      }
      case kAngle: return SFilterValue::Number(T::kDouble, g->m_angle);
      case kDistance: return SFilterValue::Number(T::kDouble, g->m_distance);
      case kStrength: return SFilterValue::Number(T::kFloat, g->m_strength);
      case kInner: return SFilterValue::Flag(g->m_inner);
      case kKnockout: return SFilterValue::Flag(g->m_knockout);
      case kHideObject: return SFilterValue::Flag(g->m_hideObject);
      case kOnTop: return SFilterValue::Flag(g->m_onTop);
      default: return {};
    }
  }
  const auto& glow = static_cast<const CGlowFilter&>(f);
  switch (id) {
    case kShadowColor: return SFilterValue::Colour(glow.m_color.GetARGB());
    case kStrength: return SFilterValue::Number(T::kFloat, glow.m_strength);
    case kInner: return SFilterValue::Flag(glow.m_inner);
    case kKnockout: return SFilterValue::Flag(glow.m_knockout);
    case kHideObject: return SFilterValue::Flag(glow.m_hideObject);
    default: break;
  }
  // From here each cast goes one class deeper. The ids of the plainer classes have already
  // returned, so a glow never gets this far, nor a drop shadow to the bevel cast.
  const auto& shadow = static_cast<const CDropShadowFilter&>(f);
  switch (id) {
    case kAngle: return SFilterValue::Number(T::kDouble, shadow.m_angle);
    case kDistance: return SFilterValue::Number(T::kDouble, shadow.m_distance);
    default: break;
  }
  const auto& bevel = static_cast<const CBevelFilter&>(f);
  switch (id) {
    case kHighlightColor: return SFilterValue::Colour(bevel.m_highlight.GetARGB());
    case kOnTop: return SFilterValue::Flag(bevel.m_onTop);
    default: return {};
  }
}

bool SetFilterProperty(CFilter& f, int id, const SFilterValue& v) {
  using T = EFilterValueType;
  if (!Has(f, id)) return false;
  // NaN and infinity are refused here, so that they reach neither the fields nor the conversion of
  // the passes to WORD.
  const bool number = IsNumber(v) && std::isfinite(v.number);
  const bool flag = v.type == T::kBool;
  const bool colour = v.type == T::kColour;
  if (auto* cm = dynamic_cast<CColorMatrixFilter*>(&f)) {
    if (v.type != T::kFloatRow) return false;
    const int row = RowOf(id);
    // A short row is filled up with zeros and numbers past the fifth are ignored: {1, 2} becomes
    // 1, 2, 0, 0, 0.
    for (int k = 0; k < 5; ++k) cm->m_matrix[row][k] = k < int(v.numbers.size()) ? float(v.numbers[size_t(k)]) : 0.0f;
    return true;
  }
  if (auto* cv = dynamic_cast<CConvolutionFilter*>(&f)) {
    switch (id) {
      case kMatrix: {
        // The count must match the stated size exactly, because the copy below indexes the numbers
        // by it.
        if (v.type != T::kFloatMatrix || v.columns < 0 || v.rows < 0 ||
            v.numbers.size() != size_t(v.columns) * size_t(v.rows))
          return false;
        // The sizes are stored as BYTE and a matrix keeps at least one entry, so 0 by 0 becomes a
        // single zero. Source and target then have different row lengths: with 300 columns cut to
        // 255, the second row is read from index 300 and written at index 255.
        const int columns = std::clamp(v.columns, 1, 255), rows = std::clamp(v.rows, 1, 255);
        std::vector<float> matrix(size_t(columns) * size_t(rows), 0.0f);
        for (int i = 0; i < std::min(rows, v.rows); ++i)
          for (int j = 0; j < std::min(columns, v.columns); ++j)
            matrix[size_t(i) * size_t(columns) + size_t(j)] = float(v.numbers[size_t(i) * size_t(v.columns) + size_t(j)]);
        cv->m_columns = BYTE(columns);
        cv->m_rows = BYTE(rows);
        cv->m_matrix = std::move(matrix);
        // One flag per row must remain; rows that are added start collapsed.
        cv->m_rowExpanded.resize(size_t(rows), 0);
        return true;
      }
      case kDivisor:
      case kBias:
        if (!number) return false;
        (id == kDivisor ? cv->m_divisor : cv->m_bias) = float(v.number);
        return true;
      case kDefaultColor:
        if (!colour) return false;
        SetColour(cv->m_defaultColor, v.colour);
        return true;
      case kClamp:
      case kPreserveAlpha:
        if (!flag) return false;
        (id == kClamp ? cv->m_clamp : cv->m_preserveAlpha) = v.flag;
        return true;
      default: return false;
    }
  }
  auto& blur = static_cast<CBlurFilter&>(f);
  bool done = false;
  if (id == kBlurX || id == kBlurY || id == kPasses) {
    if (!number) return false;
    if (id == kBlurX) blur.m_blurX = v.number;
    if (id == kBlurY) blur.m_blurY = v.number;
    // Clamped before the cast, since converting a double outside the WORD range is undefined. The
    // fraction is dropped: 2.9 gives 2 and -1 gives 0.
    if (id == kPasses) blur.m_passes = WORD(std::clamp(v.number, 0.0, 65535.0));
    done = true;
  } else if (auto* g = dynamic_cast<CGradientFilter*>(&f)) {
    if (id == kGradient) {
      if (v.type != T::kGradient || v.colours.size() != v.numbers.size()) return false;
      // Stops past the fifteenth are dropped, as in the getter. Positions are cut to whole numbers
      // from 0 to 255, so 12.7 becomes 12 and 300 becomes 255.
      const size_t n = std::min<size_t>(v.colours.size(), 15);
      g->m_colors.assign(v.colours.begin(), v.colours.begin() + long(n));
      g->m_ratios.clear();
      for (size_t i = 0; i < n; ++i) g->m_ratios.push_back(BYTE(std::clamp(v.numbers[i], 0.0, 255.0)));
      return true;
    }
    if (id == kAngle || id == kDistance || id == kStrength) {
      if (!number) return false;
      if (id == kAngle) g->m_angle = v.number;
      if (id == kDistance) g->m_distance = v.number;
      if (id == kStrength) g->m_strength = float(v.number);
      done = true;
    } else {
      if (!flag) return false;
      bool* fields[] = {&g->m_inner, &g->m_knockout, &g->m_hideObject, &g->m_onTop};
      // With the numbers and the gradient handled, the table leaves four flags, so the last case
      // can be nothing but kOnTop.
      const int which = id == kInner ? 0 : id == kKnockout ? 1 : id == kHideObject ? 2 : 3;
      *fields[which] = v.flag;
      return true;
    }
  } else {
    auto& glow = static_cast<CGlowFilter&>(f);
    // These two are null for the plainer kinds of the chain: a glow has neither, a drop shadow has
    // no bevel.
    auto* shadow = dynamic_cast<CDropShadowFilter*>(&f);
    auto* bevel = dynamic_cast<CBevelFilter*>(&f);
    switch (id) {
      case kShadowColor:
      case kHighlightColor:
        if (!colour) return false;
        // The bevel pointer is set whenever it is used here, as just the bevel's table lists
        // kHighlightColor.
        SetColour(id == kShadowColor ? glow.m_color : bevel->m_highlight, v.colour);
        return true;
      case kStrength:
        if (!number) return false;
        glow.m_strength = float(v.number);
        done = true;
        break;
      case kAngle:
      case kDistance:
        if (!number || !shadow) return false;
        (id == kAngle ? shadow->m_angle : shadow->m_distance) = v.number;
        done = true;
        break;
      case kInner:
      case kKnockout:
      case kHideObject:
      case kOnTop: {
        if (!flag) return false;
        if (id == kOnTop) {
          if (!bevel) return false;
          bevel->m_onTop = v.flag;
        } else {
          bool* fields[] = {&glow.m_inner, &glow.m_knockout, &glow.m_hideObject};
          *fields[id == kInner ? 0 : id == kKnockout ? 1 : 2] = v.flag;
        }
        return true;
      }
      default: return false;
    }
  }
  // A number set is clamped to what the record can hold.
  if (done) f.Normalize();
  // True means the value was accepted, not that it was stored as given: Normalize may have clamped
  // it.
  return done;
}

bool WriteFilterPresetFile(const CFilter& filter, const CString& path) {
  try {
    CAtomicFile file;
    if (!file.Open(path)) return false;
    {
      CArchive ar(&file, CArchive::store);
      // The class name as a short byte string, then the stored filter.
      const std::string name = filter.GetRuntimeClass()->m_lpszClassName;
      // LoadFilterPreset reads this length and the bytes after it as one string; CBlurFilter is
      // written as 11 and its 11 letters.
      ar << BYTE(name.size());
      ar.Write(name.data(), UINT(name.size()));
      // Serialize also loads and is therefore not const; on a storing archive it is used here just
      // to write.
      const_cast<CFilter&>(filter).Serialize(ar);
      ar.Close();
    }
    // Commit comes after the archive is closed and gone, so its buffered bytes are already in the
    // file. An exception before this point skips it and returns false.
    file.Commit();
    return true;
  } catch (const CException&) {
    return false;
  }
}
