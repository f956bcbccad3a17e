/*
 * Decodes a byte buffer of SWF filter records into filter objects. ReadFilterListRecord takes the
 * count byte and calls ReadOne once per record; both read through one SCursor, so each record
 * starts where the last one ended. The cursor's `ok` flag stays false after the first failed read
 * and later reads give 0, which lets the field code read on unchecked and test once at the end.
 * The order of the reads is the layout of the record, so statements that read cannot be swapped.
 */
#include "imaging/filter_records.h"

#include <cstring>
#include <memory>

#include "imaging/filter_kinds.h"
#include "imaging/filter_properties.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

// A cursor that refuses to read past the end.
struct SCursor {
  const BYTE* data;
  size_t size;
  size_t pos = 0;
  bool ok = true;
  // `pos` moves only after a successful check, so `size - pos` cannot wrap. With 2 bytes left a
  // U32 fails, and from then on even a U8 is refused.
  bool Need(size_t n) {
    if (!ok || size - pos < n) ok = false;
    return ok;
  }
  DWORD U8() { return Need(1) ? data[pos++] : 0; }
  DWORD U16() {
    if (!Need(2)) return 0;
    const DWORD v = DWORD(data[pos]) | DWORD(data[pos + 1]) << 8;
    pos += 2;
    return v;
  }
  DWORD U32() {
    if (!Need(4)) return 0;
    DWORD v = 0;
    for (int i = 0; i < 4; ++i) v |= DWORD(data[pos + size_t(i)]) << (8 * i);
    pos += 4;
    return v;
  }
  // Signed 16.16: 0x00018000 gives 1.5. The cast to int32_t must come before the division, so that
  // 0xFFFF0000 gives -1 and not 65535.
  double Fixed() { return double(int32_t(U32())) / 65536.0; }
  float Float() {
    const DWORD bits = U32();
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  // RGBA bytes as a colour word 0xAARRGGBB.
  DWORD Rgba() {
    // Declarators are evaluated left to right, which fixes the byte order; calls inside one
    // expression would have no fixed order.
    const DWORD r = U8(), g = U8(), b = U8(), a = U8();
    return a << 24 | r << 16 | g << 8 | b;
  }
};

void SetReadColour(CColor& c, DWORD argb) {
  c.SetARGB(argb);
  c.UpdateHSV();
}

// Strength as FIXED8, back to percent.
float Strength(SCursor& c) { return float(int16_t(c.U16())) * 100.0f / 256.0f; }

// Returns null only with `c.ok` false, which is what ends the caller's loop. Until the record is
// complete the unique_ptr owns the filter, so every early return frees it.
CFilter* ReadOne(SCursor& c) {
  const DWORD kind = c.U8();
  std::unique_ptr<CFilter> made(CreateFilterOfKind(int(kind)));
  if (!made) {
    c.ok = false;
    return nullptr;
  }
  switch (kind) {
    case kFilterBlur: {
      auto& f = static_cast<CBlurFilter&>(*made);
      f.m_blurX = c.Fixed();
      f.m_blurY = c.Fixed();
      // The pass count sits in the upper five bits: 0x18 gives 3.
      f.m_passes = WORD(c.U8() >> 3);
      break;
    }
    case kFilterGlow:
    case kFilterDropShadow:
    case kFilterBevel: {
      auto& f = static_cast<CGlowFilter&>(*made);
      auto* bevel = dynamic_cast<CBevelFilter*>(&f);
      // A bevel's highlight comes first, its shadow second.
      if (bevel) SetReadColour(bevel->m_highlight, c.Rgba());
      SetReadColour(f.m_color, c.Rgba());
      f.m_blurX = c.Fixed();
      f.m_blurY = c.Fixed();
      if (auto* shadow = dynamic_cast<CDropShadowFilter*>(&f)) {
        shadow->m_angle = c.Fixed() * kDegreesPerRadian;
        shadow->m_distance = c.Fixed();
      }
      f.m_strength = Strength(c);
      const DWORD flags = c.U8();
      f.m_inner = (flags & 0x80) != 0;
      f.m_knockout = (flags & 0x40) != 0;
      // This bit is stored the other way round: set means the object is shown.
      f.m_hideObject = (flags & 0x20) == 0;
      if (bevel) {
        bevel->m_onTop = (flags & 0x10) != 0;
        // A bevel gives bit 0x10 to `m_onTop`, leaving four bits for the passes (at most 15); the
        // others have five (at most 31).
        f.m_passes = WORD(flags & 0x0F);
      } else {
        f.m_passes = WORD(flags & 0x1F);
      }
      break;
    }
    case kFilterGradientGlow:
    case kFilterGradientBevel: {
      auto& f = static_cast<CGradientFilter&>(*made);
      const DWORD n = c.U8();
      // Emptied first so that the stops are those of the record alone. All colours come before all
      // ratios.
      f.m_colors.clear();
      f.m_ratios.clear();
      for (DWORD i = 0; i < n && c.ok; ++i) f.m_colors.push_back(c.Rgba());
      for (DWORD i = 0; i < n && c.ok; ++i) f.m_ratios.push_back(BYTE(c.U8()));
      f.m_blurX = c.Fixed();
      f.m_blurY = c.Fixed();
      f.m_angle = c.Fixed() * kDegreesPerRadian;
      f.m_distance = c.Fixed();
      f.m_strength = Strength(c);
      const DWORD flags = c.U8();
      f.m_inner = (flags & 0x80) != 0;
      f.m_knockout = (flags & 0x40) != 0;
      f.m_hideObject = (flags & 0x20) == 0;
      f.m_onTop = (flags & 0x10) != 0;
      f.m_passes = WORD(flags & 0x0F);
      break;
    }
    case kFilterColorMatrix: {
      auto& f = static_cast<CColorMatrixFilter&>(*made);
      for (auto& row : f.m_matrix)
        for (float& v : row) v = c.Float();
      break;
    }
    case kFilterConvolution: {
      auto& f = static_cast<CConvolutionFilter&>(*made);
      const DWORD columns = c.U8(), rows = c.U8();
      if (columns == 0 || rows == 0) {
        c.ok = false;
        return nullptr;
      }
      f.m_columns = BYTE(columns);
      f.m_rows = BYTE(rows);
      f.m_divisor = c.Float();
      f.m_bias = c.Float();
      // Checked before the allocation, so a short record cannot ask for a large matrix: 255 x 255
      // entries need 260100 bytes. Need does not move the cursor.
      if (!c.Need(size_t(columns) * rows * 4)) return nullptr;
      f.m_matrix.assign(size_t(columns) * rows, 0.0f);
      for (float& v : f.m_matrix) v = c.Float();
      f.m_rowExpanded.assign(rows, 0);
      SetReadColour(f.m_defaultColor, c.Rgba());
      const DWORD flags = c.U8();
      f.m_clamp = (flags & 0x02) != 0;
      f.m_preserveAlpha = (flags & 0x01) != 0;
      break;
    }
    default: c.ok = false; return nullptr;
  }
  if (!c.ok) return nullptr;
  made->Normalize();
  return made.release();
}

}  // namespace

// All or nothing: a failure in the third record also drops the first two, and `used` stays 0. A
// lone count byte of 0 succeeds with `used` 1; an empty buffer fails.
bool ReadFilterListRecord(const BYTE* data, size_t size, CFilterList& out, size_t& used) {
  out.RemoveAll();
  used = 0;
  SCursor c{data, size};
  const DWORD count = c.U8();
  for (DWORD i = 0; i < count && c.ok; ++i) {
    CFilter* f = ReadOne(c);
    if (f) out.Add(f);
  }
  if (!c.ok) {
    out.RemoveAll();
    return false;
  }
  used = c.pos;
  return true;
}
