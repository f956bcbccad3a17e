// The shape parser: fill and line style arrays and shape records of
// DefineShape, DefineMorphShape and glyph shapes turned into fill records and
// renderer edges, with the stroker that turns lines into filled outlines.
#pragma once

#include <cstdint>
#include <vector>

#include "player/color.h"
#include "player/curve.h"
#include "player/fixed.h"
#include "player/raster.h"
#include "player/stream.h"

struct SMovieLevel;
struct SBitmapCore;

// The decoded bitmap of a bitmap character of the level, or null.
SBitmapCore* LevelBitmap(SMovieLevel* level, int id);

// Where the parser takes its records from and what it draws into: the
// display's pools and raster, and the level whose dictionary holds bitmaps.
struct SRenderContext {
  SBlockPool* edgePool = nullptr;
  SBlockPool* fillPool = nullptr;
  SRaster* raster = nullptr;
  bool antialias = false;
  SMovieLevel* level = nullptr;
};

// One line style of the current arrays.
struct SLineEntry {
  SFillRecord* fill = nullptr;
  int32_t width = 0;  // device units
  uint16_t flags = 0;
  uint16_t miterLimit = 0;
};

// Emits renderer edges into an object's list: orientation, splitting at y
// extremes and of tall curves, optional clipping, the far-off coordinate
// handling, and seeding into 16-bit records.
class SEdgeSink {
 public:
  void Init(const SRenderContext* ctx, SRasterEdge** edgeList) {
    m_ctx = ctx;
    m_edges = edgeList;
    m_depth = 0;
  }
  void SetLarge(bool large) { m_large = large; }
  bool Large() const { return m_large; }
  void ResetDepth() { m_depth = 0; }
  void Add(const SCurve& q, const SFixedRect* clip, SFillRecord* fill0, SFillRecord* fill1, uint8_t rule);

 private:
  void AddRec(SCurve q, const SFixedRect* clip);
  void Emit(const SCurve& q);
  const SRenderContext* m_ctx = nullptr;
  SRasterEdge** m_edges = nullptr;
  bool m_large = false;
  int m_depth = 0;
  SFillRecord* m_fill0 = nullptr;
  SFillRecord* m_fill1 = nullptr;
  uint8_t m_rule = 1;
};

class SStroker {
 public:
  void Init(const SRenderContext* ctx, SRasterEdge** edgeList);
  void SetAntialias(bool aa) { m_antialias = aa; }
  void SetLargeCoordinates(bool large) { m_sink.SetLarge(large); }
  void BeginStroke(int32_t width, SFillRecord* colour, uint16_t flags, uint16_t miterLimit);
  void AddSegment(const SCurve& c);
  void FinishStroke();
  bool IsOpen() const { return m_colour != nullptr; }
  // The outline edge: winding rule, the line's colour as its only fill.
  void AddStrokeEdge(const SCurve& c);
  void AddStrokeLine(SFixedPoint p, SFixedPoint q);

 private:
  void StrokeThick(const SCurve& c);
  void StrokeThin(const SCurve& c);
  void Join(SFixedPoint a, SFixedPoint b, SFixedPoint centre);
  void Cap(SFixedPoint a, SFixedPoint b, SFixedPoint centre, bool isStart);
  void ThinSides(const SCurve& c, SCurve& left, SCurve& right) const;
  void EmitThin(const SCurve& left, const SCurve& right, SFixedPoint p0, SFixedPoint p2);
  void StrokeThinCurve(const SCurve& c, int depth);

  SEdgeSink m_sink;
  bool m_antialias = false;
  SFillRecord* m_colour = nullptr;
  bool m_thick = false;
  int32_t m_width = 0;
  uint16_t m_flags = 0;
  uint16_t m_miter = 0;
  int m_depth = 0;
  bool m_started = false;
  SFixedPoint m_firstLeft, m_firstPoint, m_firstRight;
  SFixedPoint m_lastLeft, m_lastPoint, m_lastRight;
};

int32_t ScaledLineWidth(const SFixedMatrix& m, int32_t width, uint16_t flags, bool antialias);

class SShapeParser {
 public:
  // The parser's list of fill records goes to fillList and its edges to
  // edgeList (both usually the placed object's).
  void Init(const SRenderContext* ctx, const uint8_t* data, uint32_t size, uint32_t pos, const SFixedMatrix& m,
            SRasterEdge** edgeList, SFillRecord** fillList);
  void SetColorTransform(const SColorTransform& cx) { m_cx = cx; }
  void SetBlendMode(int mode) { m_blend = uint8_t(mode); }
  void SetRatio(int32_t r) { m_ratio = r; }
  void SetWithAlpha(bool a) { m_withAlpha = a; }
  void SetTagCode(int code) { m_tagCode = code; }
  void SetWinding(bool w) { m_winding = w; }
  void SetMask(bool mask) { m_mask = mask; }
  void SetDeviceBounds(const SFixedRect& r) { m_deviceBounds = r; }
  SStreamCursor& Cursor() { return m_cursor; }

  bool ReadStyles();
  bool ReadMorphStyles(SStreamCursor& end);
  // One MORPHFILLSTYLE of `type` at the parser's ratio into f.
  void ReadMorphFill(SFillRecord* f, int type);
  // The bitmap `id` of the level as f's fill (of SWF fill type `type`).
  void UseBitmap(SFillRecord* f, int id, int type);
  // 0 for an edge (in out), 0x80 at the end, else the style-change flags.
  int ReadShapeRecord(SCurve& out);
  // Gives every fill record on the list back to the pool.
  void Finish();

  // Reads the styles (unless glyph) and emits edges and strokes.
  void BuildShapeEdges(bool fromCharacter, const SFixedRect* clipRect, SFillRecord* clipFill);
  // Glyph shapes: the records only, one fill slot holding fill.
  void BuildGlyphEdges(SFillRecord* fill, const SFixedRect* clipRect, SFillRecord* clipFill);
  // DefineMorphShape: start records at the cursor, end records at endOffset.
  void BuildMorphEdges(uint32_t endOffset, SFillRecord* clipFill);

  // A fill from the display's pool, appended to the parser's list.
  SFillRecord* NewFill();
  SFillRecord* NewClipFill();
  void UseClipFill(SFillRecord* clip);
  void AddCurveEdge(const SCurve& q, const SFixedRect* clip);
  void SetFills(SFillRecord* f0, SFillRecord* f1, uint8_t rule) {
    m_fill0 = f0;
    m_fill1 = f1;
    m_rule = rule;
  }
  SStroker& Stroker() { return m_stroker; }
  int FillCount() const { return int(m_fills.size()) - 1; }
  SFillRecord* FillAt(int i) const { return i > 0 && i < int(m_fills.size()) ? m_fills[size_t(i)] : nullptr; }
  const SLineEntry* LineAt(int i) const { return i > 0 && i < int(m_lines.size()) ? &m_lines[size_t(i)] : nullptr; }

  // Styles from outside the SWF (editor shapes): counts and records.
  void ResetStyles(int fillCount, int lineCount);
  void AppendStyles(int fillCount, int lineCount);
  void SetFillEntry(int i, SFillRecord* f) { m_fills[size_t(m_fillBase + i)] = f; }
  void SetLineEntry(int i, const SLineEntry& e) { m_lines[size_t(m_lineBase + i)] = e; }
  int StyleBase() const { return m_styleBase; }
  const SFixedMatrix& Matrix() const { return m_matrix; }
  const SColorTransform& ColorTransform() const { return m_cx; }
  uint8_t BlendMode() const { return m_blend; }
  const SRenderContext* Context() const { return m_ctx; }
  void FinishFill(SFillRecord* f);
  void SetLarge(bool large) {
    m_sink.SetLarge(large);
    m_stroker.SetLargeCoordinates(large);
  }
  // Strokes begin with the line of the current index (move-to or change).
  void RestartStroke();
  int LineIndex() const { return m_lineIndex; }
  void SetLineIndex(int i) { m_lineIndex = i; }
  void SetPoint(SFixedPoint device) { m_devPoint = device; }
  SFixedPoint Point() const { return m_devPoint; }

 private:
  bool ReadFillStyle(SFillRecord* f, int type);
  bool ReadStyleCounts(int& fills, int& lines);
  void ApplyFillChange(bool morph);
  void RedirectToClip(SFillRecord* clip, size_t firstFill, size_t firstLine);
  int ReadRecord(SStreamCursor& c, SFixedPoint& point, SFixedPoint& dev, SCurve& out, bool styles);

  const SRenderContext* m_ctx = nullptr;
  SStreamCursor m_cursor;
  SRasterEdge** m_edges = nullptr;
  SFillRecord** m_fillList = nullptr;
  SFillRecord* m_fillTail = nullptr;
  SFixedMatrix m_matrix;
  SColorTransform m_cx;
  uint8_t m_blend = 0;
  int32_t m_ratio = 0;
  int m_styleBase = 0;
  int m_fillBase = 0;
  int m_lineBase = 0;
  std::vector<SFillRecord*> m_fills{nullptr};
  std::vector<SLineEntry> m_lines{SLineEntry()};
  int m_fillBits = 0;
  int m_lineBits = 0;
  bool m_withAlpha = false;
  int m_tagCode = 0;
  int m_lineIndex = 0;
  int m_fillIndex0 = 0;
  int m_fillIndex1 = 0;
  SFixedPoint m_point;
  SFixedPoint m_devPoint;
  // Edge production.
  SFillRecord* m_fill0 = nullptr;
  SFillRecord* m_fill1 = nullptr;
  uint8_t m_rule = 1;
  bool m_winding = false;
  bool m_mask = false;
  SEdgeSink m_sink;
  SFixedRect m_deviceBounds;
  SStroker m_stroker;
  SFillRecord* m_clipFill = nullptr;
};
