/*
 * Turns SWF shape data into fill records and renderer edges. The Build functions read style
 * arrays, then loop over shape records: style records select fills and a line, while edge records
 * are transformed to device space and passed to the edge sink and, when a stroke is open, to the
 * stroker. The cursor, pen position, index bit widths and style arrays are shared members, so
 * reads must follow the order of the data. Init comes first and overwrites what the setters store,
 * so they are called between Init and a Build function.
 */
#include "player/shape_parser.h"

#include "player/bitmap.h"
#include "swf/format/swf_codes.h"

namespace {
constexpr uint32_t kUnboundedLimit = 0x20000000;
}

// ctx, edgeList and fillList are kept as pointers and must outlive the parsing, while the matrix
// is copied. fillList may be null; it may also point to a list that already has records.
void SShapeParser::Init(const SRenderContext* ctx, const uint8_t* data, uint32_t size, uint32_t pos,
                        const SFixedMatrix& m, SRasterEdge** edgeList, SFillRecord** fillList) {
  m_ctx = ctx;
  m_cursor.Attach(data, size, pos, kUnboundedLimit);
  m_edges = edgeList;
  m_fillList = fillList;
  m_fillTail = nullptr;
  if (fillList) {
    // Walks to the last existing record so that NewFill appends behind it and leaves earlier
    // records in place.
    for (SFillRecord* f = *fillList; f; f = f->nextInObject) m_fillTail = f;
  }
  m_matrix = m;
  CxInit(m_cx);
  m_blend = 0;
  m_ratio = 0;
  m_styleBase = 0;
  m_fillBase = 0;
  m_lineBase = 0;
  // Slot 0 is a permanent null entry, because style index 0 in a shape record means no style. Real
  // styles start at slot 1.
  m_fills.assign(1, nullptr);
  m_lines.assign(1, SLineEntry());
  m_fillBits = m_lineBits = 0;
  m_withAlpha = false;
  m_tagCode = 0;
  m_lineIndex = m_fillIndex0 = m_fillIndex1 = 0;
  m_point = {0, 0};
  m_devPoint = MatrixTransformPoint(m_matrix, m_point);
  m_fill0 = m_fill1 = nullptr;
  // The rule is 0 for an edge with a fill on both sides, 1 for a single fill, and 2 for a single
  // fill under the winding rule.
  m_rule = 1;
  m_winding = false;
  m_mask = false;
  m_sink.Init(ctx, edgeList);
  m_stroker.Init(ctx, edgeList);
  RectSetEmpty(m_deviceBounds);
  m_clipFill = nullptr;
}

// Returns null without a context or fill pool, or when the pool gives no record. With a null
// m_fillList the record is not linked anywhere, so Finish does not reach it.
SFillRecord* SShapeParser::NewFill() {
  if (!m_ctx || !m_ctx->fillPool) return nullptr;
  SFillRecord* f = m_ctx->fillPool->New<SFillRecord>();
  if (!f) return nullptr;
  InitFill(f, m_ctx->raster);
  if (m_fillList) {
    if (m_fillTail) {
      m_fillTail->nextInObject = f;
    } else {
      *m_fillList = f;
    }
    m_fillTail = f;
  }
  return f;
}

SFillRecord* SShapeParser::NewClipFill() {
  SFillRecord* f = NewFill();
  if (!f) return nullptr;
  f->type = kFillClip;
  f->transparent = 1;
  f->styleIndex = 0;
  return f;
}

// Frees the whole list from its head, including records that were on it before Init. m_fills and
// m_lines keep their old pointers, so styles must be read or reset before more edges are built.
void SShapeParser::Finish() {
  if (!m_fillList || !m_ctx) return;
  SFillRecord* f = *m_fillList;
  while (f) {
    // The link is read before Delete, since the record may not be touched afterwards.
    SFillRecord* n = f->nextInObject;
    ReleaseFill(f);
    m_ctx->fillPool->Delete(f);
    f = n;
  }
  *m_fillList = nullptr;
  m_fillTail = nullptr;
}

void SShapeParser::ResetStyles(int fillCount, int lineCount) {
  m_styleBase = 0;
  m_fillBase = 0;
  m_lineBase = 0;
  m_fills.assign(size_t(fillCount) + 1, nullptr);
  m_lines.assign(size_t(lineCount) + 1, SLineEntry());
}

void SShapeParser::AppendStyles(int fillCount, int lineCount) {
  // Indices of later parts continue after the earlier ones.
  m_fillBase = int(m_fills.size()) - 1;
  m_lineBase = int(m_lines.size()) - 1;
  m_styleBase = m_fillBase + m_lineBase;
  m_fills.resize(m_fills.size() + size_t(fillCount), nullptr);
  m_lines.resize(m_lines.size() + size_t(lineCount), SLineEntry());
}

bool SShapeParser::ReadStyleCounts(int& fills, int& lines) {
  (void)lines;
  // Only the fill count is read here: the line count lies behind the fill styles and cannot be
  // reached yet. A byte of 0xFF announces a 16-bit count.
  fills = m_cursor.ReadByte();
  if (fills == 0xFF) fills = m_cursor.ReadU16();
  // Every style takes at least one byte: a count beyond the data is false.
  if (uint32_t(fills) > m_cursor.Remaining()) fills = int(m_cursor.Remaining());
  return true;
}

// Last step for a fill, run once its type, matrix and bitmap are set, because the device matrix is
// derived from them and from m_matrix.
void SShapeParser::FinishFill(SFillRecord* f) {
  const bool aa = m_ctx && m_ctx->antialias;
  if (f->type == kFillGradient) {
    SetGradientDeviceMatrix(f, m_matrix, aa);
  } else if (f->type == kFillBitmap) {
    SetBitmapDeviceMatrix(f, m_matrix, aa);
    if (m_cx.LowersAlpha() || (f->bitmap && f->bitmap->hasAlpha)) f->transparent = 1;
    // A bitmap without pixels is drawn as a solid fill, with the colour that UseBitmap stored
    // before it attached the bitmap.
    if (!f->bitmap || !f->bitmap->HasPixels()) f->type = kFillSolid;
  }
}

// Bit 0x10 of the type selects a gradient, bit 0x40 a bitmap, and anything else a plain colour.
// Line styles without a fill of their own pass 0 to get the plain colour.
bool SShapeParser::ReadFillStyle(SFillRecord* f, int type) {
  SStreamCursor& c = m_cursor;
  f->blendMode = m_blend;
  if (type & 0x10) {
    f->type = kFillGradient;
    f->fillType = uint8_t(type);
    f->matrix = c.ReadMatrix();
    c.FlushBits();
    const int b = c.ReadByte();
    // One byte packs spread, interpolation and stop count. 0x53 gives spread 1, interpolation 1
    // and 3 stops.
    f->spread = uint8_t((b >> 6) & 3);
    f->interpolation = uint8_t((b >> 4) & 3);
    int count = b & 0x0F;
    if (count > 15) count = 15;
    f->stopCount = uint8_t(count);
    for (int i = 0; i < count; ++i) {
      f->ratios[i] = c.ReadByte();
      c.ReadColorBytes(f->stopColours[i], m_withAlpha);
      // Alpha is tested before and after the colour transform: a stop stored as translucent marks
      // the fill transparent even if the transform raises it to 255.
      if (f->stopColours[i][3] < 255) f->transparent = 1;
      CxApplyBytes(m_cx, f->stopColours[i]);
      if (f->stopColours[i][3] < 255) f->transparent = 1;
    }
    // Only type 0x13, the focal gradient, has this extra field. Reading it for another type would
    // shift everything that follows.
    f->focalRatio = type == 0x13 ? c.ReadS16() : 0;
    if (m_cx.LowersAlpha()) f->transparent = 1;
    // Spread 3 and interpolation 2 or 3 have no meaning in the format and fall back to 0.
    if (f->spread > 2) f->spread = 0;
    if (f->interpolation > 1) f->interpolation = 0;
  } else if (type & 0x40) {
    const int id = c.ReadU16();
    f->matrix = c.ReadMatrix();
    UseBitmap(f, id, type);
  } else {
    uint8_t rgba[4];
    c.ReadColorBytes(rgba, m_withAlpha);
    CxApplyBytes(m_cx, rgba);
    SetSolidColour(f, rgba);
  }
  FinishFill(f);
  return true;
}

// Builds both arrays in local vectors and swaps them in at the end, so a failed NewFill returns
// false with the previous arrays still in force. Records made up to then stay on the fill list.
bool SShapeParser::ReadStyles() {
  SStreamCursor& c = m_cursor;
  int fillCount = 0, lineCount = 0;
  ReadStyleCounts(fillCount, lineCount);
  std::vector<SFillRecord*> fills(size_t(fillCount) + 1, nullptr);
  for (int i = 1; i <= fillCount; ++i) {
    SFillRecord* f = NewFill();
    if (!f) return false;
    fills[size_t(i)] = f;
    f->styleIndex = uint16_t(m_styleBase + i);
    ReadFillStyle(f, c.ReadByte());
  }
  lineCount = c.ReadByte();
  if (lineCount == 0xFF) lineCount = c.ReadU16();
  if (uint32_t(lineCount) > c.Remaining()) lineCount = int(c.Remaining());
  std::vector<SLineEntry> lines(size_t(lineCount) + 1);
  const bool aa = m_ctx && m_ctx->antialias;
  for (int j = 1; j <= lineCount; ++j) {
    SFillRecord* f = NewFill();
    if (!f) return false;
    // Lines are numbered after the fills of the same set. From base 0, 3 fills take 1 to 3 and 2
    // lines take 4 and 5; the next set in the shape starts at 6.
    f->styleIndex = uint16_t(m_styleBase + fillCount + j);
    SLineEntry& e = lines[size_t(j)];
    e.fill = f;
    const int width = c.ReadU16();
    if (m_tagCode == SwfTag::kDefineShape4) {
      e.flags = c.ReadU16();
      // Join value 2 in bits 0x30 means a miter join, the only one followed by a limit. Bit 0x08
      // then says that a full fill style takes the place of the colour.
      if ((e.flags & 0x30) == 0x20) e.miterLimit = c.ReadU16();
      if (e.flags & 0x08) {
        ReadFillStyle(f, c.ReadByte());
      } else {
        ReadFillStyle(f, 0);
      }
    } else {
      ReadFillStyle(f, 0);
    }
    e.width = ScaledLineWidth(m_matrix, width, e.flags, aa);
  }
  m_fills.swap(fills);
  m_lines.swap(lines);
  m_fillBase = m_lineBase = 0;
  // The 4-bit index widths start on a byte boundary behind the styles. They apply to every index
  // read until another style set replaces them.
  c.FlushBits();
  m_fillBits = int(c.ReadBits(4));
  m_lineBits = int(c.ReadBits(4));
  return true;
}

void SShapeParser::UseBitmap(SFillRecord* f, int id, int type) {
  // Red stands for a bitmap the level does not have.
  const uint8_t red[4] = {255, 0, 0, 255};
  // The solid colour is set first, so that an early return leaves a usable fill. When the bitmap
  // exists, the type is then switched over and the colour transform is stored with the record.
  SetSolidColour(f, red);
  SBitmapCore* bm = m_ctx ? LevelBitmap(m_ctx->level, id) : nullptr;
  if (!bm) return;
  f->bitmap = bm;
  f->fillType = uint8_t(type);
  f->type = kFillBitmap;
  f->colourTransform = m_cx;
}

// Reads start and end values in pairs and blends them at m_ratio, a 16.16 fraction where 0 is the
// start shape and 0x10000 the end shape. Colours are read with alpha whatever m_withAlpha says.
void SShapeParser::ReadMorphFill(SFillRecord* f, int type) {
  SStreamCursor& c = m_cursor;
  const int32_t t = m_ratio;
  if (type & 0x10) {
    f->type = kFillGradient;
    f->fillType = uint8_t(type);
    const SFixedMatrix ms = c.ReadMatrix();
    const SFixedMatrix me = c.ReadMatrix();
    f->matrix = LerpMatrix(ms, me, t);
    int count = c.ReadByte() & 0x0F;
    f->stopCount = uint8_t(count);
    for (int k = 0; k < count; ++k) {
      const int r0 = c.ReadByte();
      uint8_t c0[4], c1[4];
      c.ReadColorBytes(c0, true);
      const int r1 = c.ReadByte();
      c.ReadColorBytes(c1, true);
      // Adding 0x8000 rounds to nearest. From 0 to 255 at ratio 0x8000 the sum is 8388608, which
      // shifts down to 128.
      f->ratios[k] = uint8_t(r0 + (((r1 - r0) * t + 0x8000) >> 16));
      LerpColourBytes(c0, c1, t, f->stopColours[k]);
      // Either end being translucent is enough, whatever the ratio.
      if (c0[3] < 255 || c1[3] != 255) f->transparent = 1;
      CxApplyBytes(m_cx, f->stopColours[k]);
    }
    if (m_cx.LowersAlpha()) f->transparent = 1;
  } else if (type & 0x40) {
    const int id = c.ReadU16();
    const SFixedMatrix ms = c.ReadMatrix();
    const SFixedMatrix me = c.ReadMatrix();
    f->matrix = LerpMatrix(ms, me, t);
    UseBitmap(f, id, type);
  } else {
    uint8_t c0[4], c1[4], v[4];
    c.ReadColorBytes(c0, true);
    c.ReadColorBytes(c1, true);
    LerpColourBytes(c0, c1, t, v);
    CxApplyBytes(m_cx, v);
    SetSolidColour(f, v);
  }
  FinishFill(f);
}

bool SShapeParser::ReadMorphStyles(SStreamCursor& unused) {
  (void)unused;
  // Start and end styles are interleaved in one array, so all of them come from the parser's own
  // cursor. The index widths are left for BuildMorphEdges, which needs a pair for each shape.
  SStreamCursor& c = m_cursor;
  const int32_t t = m_ratio;
  int fillCount = c.ReadByte();
  if (fillCount == 0xFF) fillCount = c.ReadU16();
  if (uint32_t(fillCount) > c.Remaining()) fillCount = int(c.Remaining());
  std::vector<SFillRecord*> fills(size_t(fillCount) + 1, nullptr);
  for (int i = 1; i <= fillCount; ++i) {
    SFillRecord* f = NewFill();
    if (!f) return false;
    fills[size_t(i)] = f;
    f->styleIndex = uint16_t(m_styleBase + i);
    f->blendMode = m_blend;
    ReadMorphFill(f, c.ReadByte());
  }
  int lineCount = c.ReadByte();
  if (lineCount == 0xFF) lineCount = c.ReadU16();
  if (uint32_t(lineCount) > c.Remaining()) lineCount = int(c.Remaining());
  std::vector<SLineEntry> lines(size_t(lineCount) + 1);
  const bool aa = m_ctx && m_ctx->antialias;
  for (int j = 1; j <= lineCount; ++j) {
    SFillRecord* f = NewFill();
    if (!f) return false;
    f->styleIndex = uint16_t(m_styleBase + fillCount + j);
    f->blendMode = m_blend;
    const int w0 = c.ReadU16(), w1 = c.ReadU16();
    // Widths of 20 and 60 at ratio 0x4000 give 20 + 10 = 30.
    const int width = w0 + (((w1 - w0) * t + 0x8000) >> 16);
    SLineEntry& e = lines[size_t(j)];
    // DefineMorphShape2 lines carry caps, joins and perhaps a fill of their own.
    if (m_tagCode == SwfTag::kDefineMorphShape2) {
      e.flags = c.ReadU16();
      if ((e.flags & 0x30) == 0x20) e.miterLimit = c.ReadU16();
    }
    if (e.flags & 0x08) {
      ReadMorphFill(f, c.ReadByte());
    } else {
      ReadMorphFill(f, 0);
    }
    e.fill = f;
    // A morph's line is drawn only while its width is positive (no
    // hairline at width 0, unlike a shape's line).
    e.width = width > 0 ? ScaledLineWidth(m_matrix, width, e.flags, aa) : 0;
  }
  m_fills.swap(fills);
  m_lines.swap(lines);
  c.FlushBits();
  return true;
}

// Reads one record and moves the pen. point holds shape units and dev its transformed position;
// each edge starts at the previous dev, so neighbours share their end points exactly. Index widths
// come from m_fillBits and m_lineBits, which the caller must have set for the shape that c reads.
int SShapeParser::ReadRecord(SStreamCursor& c, SFixedPoint& point, SFixedPoint& dev, SCurve& out, bool styles) {
  if (c.ReadBits(1)) {
    const bool straight = c.ReadBits(1) != 0;
    // The stored width is two less than the real one, so deltas take 2 to 17 bits.
    const int n = int(c.ReadBits(4)) + 2;
    const SFixedPoint from = dev;
    if (straight) {
      if (c.ReadBits(1)) {
        point.x += c.ReadSignedBits(n);
        point.y += c.ReadSignedBits(n);
      } else if (c.ReadBits(1)) {
        point.y += c.ReadSignedBits(n);
      } else {
        point.x += c.ReadSignedBits(n);
      }
      dev = MatrixTransformPoint(m_matrix, point);
      out = MakeLine(from, dev);
    } else {
      // The control point is relative to the pen and the end point relative to the control point.
      // From (100,100), deltas (20,0) and (0,30) give control (120,100) and end (120,130).
      SFixedPoint ctl = point;
      ctl.x += c.ReadSignedBits(n);
      ctl.y += c.ReadSignedBits(n);
      point = ctl;
      point.x += c.ReadSignedBits(n);
      point.y += c.ReadSignedBits(n);
      const SFixedPoint devCtl = MatrixTransformPoint(m_matrix, ctl);
      dev = MatrixTransformPoint(m_matrix, point);
      out = MakeCurve(from, devCtl, dev);
    }
    return 0;
  }
  const int flags = int(c.ReadBits(5));
  // 0x80 cannot be mistaken for style flags, which fit in five bits. A failed ReadStyles below
  // returns it too, which stops the caller's loop.
  if (flags == 0) return 0x80;
  if (flags & 0x01) {
    const int n = int(c.ReadBits(5));
    // A move is absolute in shape coordinates, so it replaces the pen position instead of adding
    // to it.
    point.x = c.ReadSignedBits(n);
    point.y = c.ReadSignedBits(n);
    dev = MatrixTransformPoint(m_matrix, point);
  }
  if (!styles) {
    // The end shape of a morph carries no style indices worth keeping, but
    // the bits are there.
    if (flags & 0x02) c.ReadBits(m_fillBits);
    if (flags & 0x04) c.ReadBits(m_fillBits);
    if (flags & 0x08) c.ReadBits(m_lineBits);
    return flags;
  }
  // The indices are read before any new styles, since they use the old bit widths and ReadStyles
  // replaces those.
  if (flags & 0x02) m_fillIndex0 = int(c.ReadBits(m_fillBits));
  if (flags & 0x04) m_fillIndex1 = int(c.ReadBits(m_fillBits));
  if (flags & 0x08) m_lineIndex = int(c.ReadBits(m_lineBits));
  if (flags & 0x10) {
    // Counts the styles of the outgoing arrays, so it must run before ReadStyles swaps them.
    m_styleBase += (int(m_fills.size()) - 1) + (int(m_lines.size()) - 1);
    if (!ReadStyles()) return 0x80;
  }
  return flags;
}

int SShapeParser::ReadShapeRecord(SCurve& out) {
  return ReadRecord(m_cursor, m_point, m_devPoint, out, true);
}

void SShapeParser::AddCurveEdge(const SCurve& q, const SFixedRect* clip) {
  m_sink.Add(q, clip, m_fill0, m_fill1, m_rule);
}

// Points fills at the clip fill and takes the fill from lines. RestartStroke opens no stroke for a
// line without a fill.
void SShapeParser::RedirectToClip(SFillRecord* clip, size_t firstFill, size_t firstLine) {
  for (size_t i = firstFill; i < m_fills.size(); ++i) m_fills[i] = clip;
  for (size_t j = firstLine; j < m_lines.size(); ++j) m_lines[j].fill = nullptr;
}

void SShapeParser::UseClipFill(SFillRecord* clip) {
  // Remembered so that styles arriving later in the same shape can be redirected as well.
  m_clipFill = clip;
  RedirectToClip(clip, 1, 1);
}

void SShapeParser::ApplyFillChange(bool morph) {
  SFillRecord* f0 = FillAt(m_fillIndex0);
  SFillRecord* f1 = FillAt(m_fillIndex1);
  // In a morph, an edge with the same fill on both sides is treated as a one-fill edge.
  if (morph && f0 == f1) f1 = nullptr;
  // A lone fill always moves to the first slot. Indices 0 and 2 give m_fill0 = slot 2, m_fill1 =
  // null and rule 1, or rule 2 when winding. An index out of range counts as no fill.
  if (!f0 && f1) {
    f0 = f1;
    f1 = nullptr;
  }
  m_fill0 = f0;
  m_fill1 = f1;
  m_rule = f1 ? 0 : (m_winding ? 2 : 1);
}

void SShapeParser::RestartStroke() {
  // The old stroke must end before the new one begins, because its closing outline belongs to the
  // old line style.
  m_stroker.FinishStroke();
  const SLineEntry* e = LineAt(m_lineIndex);
  if (e && e->fill && e->width > 0) m_stroker.BeginStroke(e->width, e->fill, e->flags, e->miterLimit);
}

namespace {
// Gives back the fill records from `from` on (those just read) to the pool.
void DropFillsAfter(SFillRecord** list, SFillRecord* keepTail, SBlockPool* pool, SFillRecord*& tail) {
  // A null keepTail means the list was empty before the read, so everything on it goes. The list
  // is cut first and the detached records are freed afterwards.
  SFillRecord* f = keepTail ? keepTail->nextInObject : *list;
  if (keepTail) {
    keepTail->nextInObject = nullptr;
  } else {
    *list = nullptr;
  }
  while (f) {
    SFillRecord* n = f->nextInObject;
    ReleaseFill(f);
    pool->Delete(f);
    f = n;
  }
  tail = keepTail;
}
}  // namespace

void SShapeParser::BuildShapeEdges(bool fromCharacter, const SFixedRect* clipRect, SFillRecord* clipFill) {
  m_sink.ResetDepth();
  // Bounds beyond 32000 either way would not leave room in 16-bit edge coordinates, so the sink
  // and the stroker are both switched to their large mode.
  const bool large = !m_deviceBounds.IsEmpty() && (m_deviceBounds.xlo < -32000 || m_deviceBounds.ylo < -32000 ||
                                                    m_deviceBounds.xhi > 32000 || m_deviceBounds.yhi > 32000);
  SetLarge(large);
  SFixedRect clip;
  const SFixedRect* clipPtr = nullptr;
  if (clipRect) {
    clip = RectIntersect(*clipRect, SFixedRect{-32000, 32000, -32000, 32000});
    clipPtr = &clip;
  }
  if (fromCharacter) {
    // Marks where this shape's own fills begin. With a caller's clip fill, the styles are still
    // read to move the cursor past them, then dropped from this mark on.
    SFillRecord* before = m_fillTail;
    if (!ReadStyles()) return;
    if (clipFill) {
      DropFillsAfter(m_fillList, before, m_ctx->fillPool, m_fillTail);
      UseClipFill(clipFill);
    } else if (m_mask) {
      SFillRecord* clipNew = NewClipFill();
      if (clipNew) UseClipFill(clipNew);
    }
  } else {
    // Without style arrays, only the index widths precede the records, and the styles already held
    // by the parser are used.
    m_cursor.FlushBits();
    m_fillBits = int(m_cursor.ReadBits(4));
    m_lineBits = int(m_cursor.ReadBits(4));
  }
  m_fill0 = m_fill1 = nullptr;
  m_rule = m_winding ? 2 : 1;
  bool fillActive = false;
  // The loop normally leaves at the end record; the bound stops data that never yields one.
  for (int guard = 0; guard < (1 << 24); ++guard) {
    SCurve edge;
    const size_t fillsBefore = m_fills.size();
    (void)fillsBefore;
    SFillRecord* tailBefore = m_fillTail;
    const int r = ReadShapeRecord(edge);
    if (r == 0) {
      if (fillActive) AddCurveEdge(edge, clipPtr);
      if (m_stroker.IsOpen()) m_stroker.AddSegment(edge);
      continue;
    }
    if (r == 0x80) break;
    if ((r & 0x10) && (clipFill || m_clipFill)) {
      if (clipFill) DropFillsAfter(m_fillList, tailBefore, m_ctx->fillPool, m_fillTail);
      // Must come before ApplyFillChange, which copies pointers out of m_fills. After the drop,
      // those slots would otherwise still refer to freed records.
      RedirectToClip(clipFill ? clipFill : m_clipFill, 1, 1);
    }
    if (r & 0x06) {
      ApplyFillChange(false);
      fillActive = m_fill0 || m_fill1;
    }
    if (r & 0x10) {
      // New styles reset the indices' meaning.
      ApplyFillChange(false);
      fillActive = m_fill0 || m_fill1;
    }
    // A move breaks the path, and a new line index or style set changes its look, so each of them
    // starts a fresh stroke.
    if (r & 0x09 || r & 0x10) RestartStroke();
  }
  m_stroker.FinishStroke();
}

void SShapeParser::BuildGlyphEdges(SFillRecord* fill, const SFixedRect* clipRect, SFillRecord* clipFill) {
  // Builds a two-slot array with the glyph's fill in slot 1 and no lines, so glyph edges are not
  // stroked.
  m_fills.assign(2, nullptr);
  m_fills[1] = clipFill ? clipFill : fill;
  m_lines.assign(1, SLineEntry());
  m_winding = true;
  m_sink.ResetDepth();
  SFixedRect clip;
  const SFixedRect* clipPtr = nullptr;
  if (clipRect) {
    clip = RectIntersect(*clipRect, SFixedRect{-32000, 32000, -32000, 32000});
    clipPtr = &clip;
  }
  m_cursor.FlushBits();
  m_fillBits = int(m_cursor.ReadBits(4));
  m_lineBits = int(m_cursor.ReadBits(4));
  m_fill0 = m_fill1 = nullptr;
  m_rule = 2;
  for (int guard = 0; guard < (1 << 20); ++guard) {
    SCurve edge;
    const int r = ReadShapeRecord(edge);
    if (r == 0) {
      if (m_fill0) AddCurveEdge(edge, clipPtr);
      continue;
    }
    // A glyph has no style arrays of its own, so a new-styles flag ends it just like the end
    // record.
    if (r == 0x80 || (r & 0x10)) break;
    if (r & 0x06) {
      // Glyphs have one fill: any non-zero index is it.
      m_fill0 = (m_fillIndex0 || m_fillIndex1) ? m_fills[1] : nullptr;
      m_fill1 = nullptr;
      m_rule = 2;
    }
  }
}

// Walks two record streams in step: the start shape drives styles and strokes, and the end shape
// supplies the target of each edge.
void SShapeParser::BuildMorphEdges(uint32_t endOffset, SFillRecord* clipFill) {
  m_sink.ResetDepth();
  const bool large = !m_deviceBounds.IsEmpty() && (m_deviceBounds.xlo < -32000 || m_deviceBounds.ylo < -32000 ||
                                                    m_deviceBounds.xhi > 32000 || m_deviceBounds.yhi > 32000);
  SetLarge(large);
  // The second cursor is a copy, repositioned and flushed so that no bits buffered at the old
  // position carry over.
  SStreamCursor end = m_cursor;
  end.pos = endOffset;
  end.FlushBits();
  SFillRecord* before = m_fillTail;
  if (!ReadMorphStyles(end)) return;
  if (clipFill) {
    DropFillsAfter(m_fillList, before, m_ctx->fillPool, m_fillTail);
    UseClipFill(clipFill);
  } else if (m_mask) {
    SFillRecord* clipNew = NewClipFill();
    if (clipNew) UseClipFill(clipNew);
  }
  m_fillBits = int(m_cursor.ReadBits(4));
  m_lineBits = int(m_cursor.ReadBits(4));
  const int startFillBits = m_fillBits, startLineBits = m_lineBits;
  m_fillBits = int(end.ReadBits(4));
  m_lineBits = int(end.ReadBits(4));
  const int endFillBits = m_fillBits, endLineBits = m_lineBits;
  SFixedPoint endPoint{0, 0};
  SFixedPoint endDev = MatrixTransformPoint(m_matrix, endPoint);
  m_fill0 = m_fill1 = nullptr;
  m_rule = m_winding ? 2 : 1;
  bool fillActive = false;
  for (int guard = 0; guard < (1 << 24); ++guard) {
    SCurve s;
    // ReadRecord takes the widths from the members, so they are switched before each read to suit
    // the shape being read.
    m_fillBits = startFillBits;
    m_lineBits = startLineBits;
    const int r = ReadRecord(m_cursor, m_point, m_devPoint, s, true);
    if (r == 0x80) break;
    if (r != 0) {
      if (r & 0x06) {
        ApplyFillChange(true);
        fillActive = m_fill0 || m_fill1;
      }
      if (r & 0x09) {
        m_stroker.FinishStroke();
        const SLineEntry* e = LineAt(m_lineIndex);
        if (e && e->fill && e->width > 0) m_stroker.BeginStroke(e->width, e->fill, e->flags, e->miterLimit);
      }
      continue;
    }
    m_fillBits = endFillBits;
    m_lineBits = endLineBits;
    SCurve e;
    int re = ReadRecord(end, endPoint, endDev, e, false);
    // The end shape may have a style or move record in front of the matching edge, and one such
    // record is passed over. If still no edge is found, the start edge stands for both and does
    // not change with the ratio.
    if (re != 0 && re != 0x80) re = ReadRecord(end, endPoint, endDev, e, false);
    if (re != 0) e = s;
    SCurve q;
    q.x0 = LerpFixed(s.x0, e.x0, m_ratio);
    q.y0 = LerpFixed(s.y0, e.y0, m_ratio);
    q.cx = LerpFixed(s.cx, e.cx, m_ratio);
    q.cy = LerpFixed(s.cy, e.cy, m_ratio);
    q.x2 = LerpFixed(s.x2, e.x2, m_ratio);
    q.y2 = LerpFixed(s.y2, e.y2, m_ratio);
    // The blend is a straight line only if both edges are.
    q.isLine = s.isLine && e.isLine;
    if (fillActive) AddCurveEdge(q, nullptr);
    if (m_stroker.IsOpen()) m_stroker.AddSegment(q);
  }
  m_stroker.FinishStroke();
}
