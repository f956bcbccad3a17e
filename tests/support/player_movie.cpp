/*
 * Turns calls for shapes, placements, sprites and morphs into the tags of an uncompressed SWF
 * file. Tag-writing methods build a body in a BitWriter and pass it to Tag, which puts a header
 * before it and appends both to m_tags. Calls therefore land in the file in the order they are
 * made, and a character has to be defined before the tag that places it. A sprite takes over the
 * tags of a second Movie, and Bytes adds the file header and the End tag around the collected
 * tags.
 */
#include "support/player_movie.h"

#include <algorithm>

#include <zlib.h>

namespace playertest {

namespace {
// Bits needed to hold v as an unsigned number: 0 gives 0, 1 gives 1, 3 gives 2, 4 gives 3. A
// negative v would never shift down to zero, so callers pass counts.
int UBitsFor(int v) {
  int n = 0;
  while (v >> n) ++n;
  return n;
}

void WriteFill(BitWriter& b, const FillStyle& f, bool alpha) {
  b.U8(unsigned(f.type));
  if (f.type & 0x10) {
    b.Matrix(f.a, f.b, f.c, f.d, f.tx, f.ty);
    // Spread, interpolation and stop count share one byte, so a gradient can have at most 15
    // stops; a 16th would spill into the interpolation bits. Spread 1 with two stops gives 0x42.
    b.U8(unsigned((f.spread << 6) | (f.interpolation << 4) | int(f.stops.size())));
    for (const Stop& s : f.stops) {
      b.U8(unsigned(s.ratio));
      b.Rgba(s.rgba, alpha);
    }
    if (f.type == 0x13) b.S16(f.focal);
  } else if (f.type & 0x40) {
    b.U16(unsigned(f.bitmapId));
    b.Matrix(f.a, f.b, f.c, f.d, f.tx, f.ty);
  } else {
    b.Rgba(f.rgba, alpha);
  }
}

// fillBits and lineBits must be the widths already written ahead of the records, because a reader
// takes the style indexes at those widths.
void WriteRecords(BitWriter& b, const ShapeRecords& records, int fillBits, int lineBits) {
  for (const ShapeRecords::Rec& r : records.r) {
    switch (r.kind) {
      case ShapeRecords::kMove:
      case ShapeRecords::kStyle: {
        // Moves and style changes are the same record with different flags, and an index of -1
        // leaves that style as it was. A kStyle record needs at least one index set, since six
        // zero bits would read as the end of the shape.
        int flags = r.kind == ShapeRecords::kMove ? 0x01 : 0;
        if (r.fill0 >= 0) flags |= 0x02;
        if (r.fill1 >= 0) flags |= 0x04;
        if (r.line >= 0) flags |= 0x08;
        b.Bits(0, 1).Bits(flags, 5);
        if (flags & 0x01) {
          const int n = std::max(BitWriter::SBits(r.a), BitWriter::SBits(r.b));
          b.Bits(n, 5).Bits(r.a, n).Bits(r.b, n);
        }
        if (flags & 0x02) b.Bits(r.fill0, fillBits);
        if (flags & 0x04) b.Bits(r.fill1, fillBits);
        if (flags & 0x08) b.Bits(r.line, lineBits);
        break;
      }
      case ShapeRecords::kLine: {
        // The width is stored less 2 in four bits, hence the minimum of 2 and a limit of 17, which
        // covers deltas from -65536 to 65535. For LineTo(200, 0) n is 9 and 7 is stored.
        const int n = std::max({BitWriter::SBits(r.a), BitWriter::SBits(r.b), 2});
        b.Bits(1, 1).Bits(1, 1).Bits(n - 2, 4).Bits(1, 1).Bits(r.a, n).Bits(r.b, n);
        break;
      }
      case ShapeRecords::kCurve: {
        const int n = std::max({BitWriter::SBits(r.a), BitWriter::SBits(r.b), BitWriter::SBits(r.c), BitWriter::SBits(r.d), 2});
        b.Bits(1, 1).Bits(0, 1).Bits(n - 2, 4).Bits(r.a, n).Bits(r.b, n).Bits(r.c, n).Bits(r.d, n);
        break;
      }
    }
  }
  // Six zero bits end the records, and the flush makes whatever follows start on a whole byte.
  b.Bits(0, 6).Flush();
}
}  // namespace

Movie& Movie::Tag(int code, const std::vector<uint8_t>& body, bool forceLong) {
  BitWriter b;
  // The low six bits hold the length, and 63 there announces a 32-bit length instead, so 62 bytes
  // is the longest short form. A three-byte body with code 9 gets the header 0x0243.
  if (body.size() < 63 && !forceLong) {
    b.U16(unsigned((code << 6) | int(body.size())));
  } else {
    b.U16(unsigned((code << 6) | 0x3F)).U32(uint32_t(body.size()));
  }
  const std::vector<uint8_t> head = b.Bytes();
  m_tags.insert(m_tags.end(), head.begin(), head.end());
  m_tags.insert(m_tags.end(), body.begin(), body.end());
  return *this;
}

Movie& Movie::Background(uint32_t rgb) {
  BitWriter b;
  b.U8((rgb >> 16) & 0xFF).U8((rgb >> 8) & 0xFF).U8(rgb & 0xFF);
  return Tag(9, b.Bytes());
}

std::vector<uint8_t> Movie::ShapeBody(int id, int tagCode, const std::vector<FillStyle>& fills,
                                      const std::vector<LineStyle>& lines, const ShapeRecords& records, int xlo,
                                      int xhi, int ylo, int yhi) {
  // Shape tags 2 and 22 store colours without alpha, so the low byte of each rgba is dropped for
  // them.
  const bool alpha = tagCode >= 32;
  BitWriter b;
  b.U16(unsigned(id)).Rect(xlo, xhi, ylo, yhi);
  if (tagCode == 83) b.Rect(xlo, xhi, ylo, yhi).U8(0);
  // A count byte of 0xFF means that a 16-bit count follows, so 255 fills already need the long
  // form. Lines below have only the byte form and must stay under 255.
  if (fills.size() < 255) {
    b.U8(unsigned(fills.size()));
  } else {
    b.U8(0xFF).U16(unsigned(fills.size()));
  }
  for (const FillStyle& f : fills) WriteFill(b, f, alpha);
  b.U8(unsigned(lines.size()));
  for (const LineStyle& l : lines) {
    b.U16(unsigned(l.width));
    if (tagCode == 83) {
      b.U16(unsigned(l.flags));
      // The miter limit is present only when the join bits select a miter join; writing it for
      // another join would shift the colour after it.
      if ((l.flags & 0x30) == 0x20) b.U16(unsigned(l.miter));
      b.Rgba(l.rgba, true);
    } else {
      b.Rgba(l.rgba, alpha);
    }
  }
  // Index 0 means no style and real styles count from 1, so the width must hold the count itself:
  // three fills take 2 bits.
  const int fillBits = UBitsFor(int(fills.size()));
  const int lineBits = UBitsFor(int(lines.size()));
  b.Flush().Bits(fillBits, 4).Bits(lineBits, 4);
  WriteRecords(b, records, fillBits, lineBits);
  return b.Bytes();
}

Movie& Movie::Shape(int id, int tagCode, const std::vector<FillStyle>& fills, const std::vector<LineStyle>& lines,
                    const ShapeRecords& records, int xlo, int xhi, int ylo, int yhi) {
  return Tag(tagCode, ShapeBody(id, tagCode, fills, lines, records, xlo, xhi, ylo, yhi));
}

Movie& Movie::Place(int depth, int id, int tx, int ty, int a, int d, int clipDepth, const std::string& name,
                    int ratio, int blendMode, const std::vector<int>* cx) {
  BitWriter b;
  // The flags announce which optional fields follow, and the fields must then be written in the
  // fixed order below. A ratio of 0 is still written, as only a negative one means none.
  int flags = 0x02 | 0x04;
  if (cx) flags |= 0x08;
  if (ratio >= 0) flags |= 0x10;
  if (!name.empty()) flags |= 0x20;
  if (clipDepth) flags |= 0x40;
  b.U8(unsigned(flags));
  if (blendMode) b.U8(0x02);
  b.U16(unsigned(depth)).U16(unsigned(id)).Matrix(a, 0, 0, d, tx, ty);
  // The entries are read unchecked, so cx must hold eight values.
  if (cx) b.Cxform((*cx)[0], (*cx)[1], (*cx)[2], (*cx)[3], (*cx)[4], (*cx)[5], (*cx)[6], (*cx)[7], true);
  if (ratio >= 0) b.U16(unsigned(ratio));
  if (!name.empty()) b.Str(name);
  if (clipDepth) b.U16(unsigned(clipDepth));
  if (blendMode) b.U8(unsigned(blendMode));
  return Tag(blendMode ? 70 : 26, b.Bytes());
}

Movie& Movie::PlaceFiltered(int depth, int id, int tx, int ty, const std::vector<uint8_t>& filters,
                            const std::vector<int>* cx) {
  BitWriter b;
  b.U8((id ? 0x02 | 0x04 : 0x01 | 0x04) | (cx ? 0x08 : 0)).U8(0x01).U16(unsigned(depth));
  if (id) b.U16(unsigned(id));
  b.Matrix(0x10000, 0, 0, 0x10000, tx, ty);
  if (cx) b.Cxform((*cx)[0], (*cx)[1], (*cx)[2], (*cx)[3], (*cx)[4], (*cx)[5], (*cx)[6], (*cx)[7], true);
  b.Raw(filters);
  return Tag(70, b.Bytes());
}

Movie& Movie::Move(int depth, int tx, int ty) {
  BitWriter b;
  // Without the character flag the object at the depth stays and only its matrix changes. The
  // position is absolute, and the matrix carries unit scale rather than the scale given to Place.
  b.U8(0x01 | 0x04).U16(unsigned(depth)).Matrix(0x10000, 0, 0, 0x10000, tx, ty);
  return Tag(26, b.Bytes());
}

Movie& Movie::Remove(int depth) {
  BitWriter b;
  b.U16(unsigned(depth));
  return Tag(28, b.Bytes());
}

Movie& Movie::BitmapLossless2(int id, int w, int h, const std::vector<uint32_t>& argb) {
  std::vector<uint8_t> raw;
  for (uint32_t v : argb) {
    raw.push_back(uint8_t(v >> 24));
    raw.push_back(uint8_t(v >> 16));
    raw.push_back(uint8_t(v >> 8));
    raw.push_back(uint8_t(v));
  }
  // compressBound gives the worst-case size for the buffer; compress then sets size to the bytes
  // really used, and the resize cuts off the rest.
  uLongf size = compressBound(uLong(raw.size()));
  std::vector<uint8_t> z(size);
  compress(z.data(), &size, raw.data(), uLong(raw.size()));
  z.resize(size);
  BitWriter b;
  b.U16(unsigned(id)).U8(5).U16(unsigned(w)).U16(unsigned(h)).Raw(z);
  return Tag(36, b.Bytes(), true);
}

Movie& Movie::Sprite(int id, const Movie& timeline, int frames) {
  BitWriter b;
  // Only the tags of the timeline are copied, not its version, size or rate. The zero word is the
  // sprite's own End tag, and `frames` should match the ShowFrame tags inside.
  b.U16(unsigned(id)).U16(unsigned(frames)).Raw(timeline.m_tags).U16(0);
  return Tag(39, b.Bytes(), true);
}

namespace {
// The body of a morph of one solid fill between two rectangles; with
// `second` the DefineMorphShape2 form, which also has a line (lineA >= 0).
std::vector<uint8_t> MorphRectBody(bool second, int id, int x0a, int y0a, int x1a, int y1a, uint32_t rgbaA, int x0b,
                                   int y0b, int x1b, int y1b, uint32_t rgbaB, int lineA, int lineB,
                                   uint32_t lineRgbaA, uint32_t lineRgbaB) {
  const bool line = second && lineA >= 0;
  BitWriter styles;
  styles.U8(1).U8(0).Rgba(rgbaA, true).Rgba(rgbaB, true);
  if (line) {
    styles.U8(1).U16(unsigned(lineA)).U16(unsigned(lineB)).U8(0).U8(0).Rgba(lineRgbaA, true).Rgba(lineRgbaB, true);
  } else {
    styles.U8(0);
  }
  ShapeRecords start, end;
  start.Rect(x0a, y0a, x1a, y1a, -1, 1, line ? 1 : -1);
  // The end shape repeats the start's move and four lines edge for edge, because a morph pairs
  // them in order. It has no styles, so its index widths are 0.
  end.MoveTo(x0b, y0b).LineTo(x1b - x0b, 0).LineTo(0, y1b - y0b).LineTo(x0b - x1b, 0).LineTo(0, y0b - y1b);
  BitWriter s;
  s.Bits(1, 4).Bits(line ? 1 : 0, 4);
  WriteRecords(s, start, 1, line ? 1 : 0);
  BitWriter e;
  e.Bits(0, 4).Bits(0, 4);
  WriteRecords(e, end, 0, 0);
  const std::vector<uint8_t> st = styles.Bytes(), sb = s.Bytes(), eb = e.Bytes();
  BitWriter b;
  // Corners may be given in either order, but a stored rectangle needs its low bound first.
  auto rect = [&b](int x0, int y0, int x1, int y1) {
    b.Rect(std::min(x0, x1), std::max(x0, x1), std::min(y0, y1), std::max(y0, y1));
  };
  b.U16(unsigned(id));
  rect(x0a, y0a, x1a, y1a);
  rect(x0b, y0b, x1b, y1b);
  if (second) {
    // The edge bounds and the flags (scaling strokes).
    rect(x0a, y0a, x1a, y1a);
    rect(x0b, y0b, x1b, y1b);
    b.U8(0x01);
  }
  // The offset counts from just after itself to the end edges, so it spans the styles and the
  // start edges. Without a line the styles take 11 bytes.
  b.U32(uint32_t(st.size() + sb.size())).Raw(st).Raw(sb).Raw(eb);
  return b.Bytes();
}
}  // namespace

Movie& Movie::MorphRect(int id, int x0a, int y0a, int x1a, int y1a, uint32_t rgbaA, int x0b, int y0b, int x1b,
                        int y1b, uint32_t rgbaB) {
  return Tag(46, MorphRectBody(false, id, x0a, y0a, x1a, y1a, rgbaA, x0b, y0b, x1b, y1b, rgbaB, -1, 0, 0, 0), true);
}

Movie& Movie::MorphRect2(int id, int x0a, int y0a, int x1a, int y1a, uint32_t rgbaA, int x0b, int y0b, int x1b,
                         int y1b, uint32_t rgbaB, int lineA, int lineB, uint32_t lineRgbaA, uint32_t lineRgbaB) {
  return Tag(84, MorphRectBody(true, id, x0a, y0a, x1a, y1a, rgbaA, x0b, y0b, x1b, y1b, rgbaB, lineA, lineB, lineRgbaA,
                               lineRgbaB),
             true);
}

std::vector<uint8_t> Movie::Bytes(int frameCount) const {
  BitWriter b;
  b.U8('F').U8('W').U8('S').U8(unsigned(m_version)).U32(0);
  // frameCount is written as given, not counted from the tags, so the caller keeps it in step with
  // the ShowFrame calls.
  b.Rect(0, m_w, 0, m_h).U16(unsigned(m_rate)).U16(unsigned(frameCount));
  std::vector<uint8_t> out = b.Bytes();
  out.insert(out.end(), m_tags.begin(), m_tags.end());
  out.push_back(0);
  out.push_back(0);
  const uint32_t n = uint32_t(out.size());
  // The length field counts the whole file, header and End tag included, so its four placeholder
  // bytes are filled in last.
  out[4] = uint8_t(n);
  out[5] = uint8_t(n >> 8);
  out[6] = uint8_t(n >> 16);
  out[7] = uint8_t(n >> 24);
  return out;
}

namespace {
// Sprite 1: three empty frames.
Movie& LeafSprite(Movie& m) {
  Movie leaf;
  leaf.ShowFrame().ShowFrame().ShowFrame();
  return m.Sprite(1, leaf, 3);
}
}  // namespace

std::vector<uint8_t> NestedClipsMovie(int levels, int rootFrames, int removeFrame) {
  Movie m(6);
  LeafSprite(m);
  // Sprite `id` places sprite id - 1 twice, so each is defined before its user. With three levels
  // the sprites are 2 to 4 and the root's clip 4 holds 8 leaves; with none the root places the
  // leaf itself.
  for (int id = 2; id <= levels + 1; ++id) {
    Movie node;
    node.Place(1, id - 1).Place(2, id - 1).ShowFrame();
    m.Sprite(id, node, 1);
  }
  m.Place(1, levels + 1);
  for (int f = 1; f <= rootFrames; ++f) {
    // Removing before ShowFrame means the tree is already gone when frame `removeFrame` is shown.
    if (f == removeFrame) m.Remove(1);
    m.ShowFrame();
  }
  return m.Bytes(rootFrames);
}

std::vector<uint8_t> ManyPlacementsMovie(int count) {
  Movie m(6);
  LeafSprite(m);
  for (int d = 1; d <= count; ++d) m.Place(d, 1);
  m.ShowFrame().ShowFrame().ShowFrame();
  // These removals follow the third ShowFrame, so they belong to the fourth frame, and the
  // instances last long enough to run through all three leaf frames.
  for (int d = 1; d <= count; ++d) m.Remove(d);
  m.ShowFrame();
  return m.Bytes(4);
}

}  // namespace playertest
