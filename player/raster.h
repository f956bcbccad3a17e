// The scan-line renderer: fills, edges and the raster context that paints a
// dirty rectangle of the offscreen bitmap. Anti-aliased objects are painted
// one by one by exact area coverage (raster_exact.cpp); objects inside masks,
// and every object without anti-aliasing, scan line by scan line (with 4 x 4
// coverage runs under anti-aliasing).
//
// The destination is a 32-bit premultiplied B, G, R, A buffer, top row first.
#pragma once

#include <cstdint>
#include <vector>

#include "player/block_pool.h"
#include "player/color.h"
#include "player/fixed.h"

struct SBitmapCore;
struct SRaster;
struct SFillRecord;
struct SOffscreen;

using DirectSpanFn = void (*)(SFillRecord* fill, int x0, int x1);
using CompositeSpanFn = void (*)(SFillRecord* fill, int x0, int x1, SRasterPixel* buffer);
using BitmapSamplerFn = void (*)(SFillRecord* fill, int32_t bx, int32_t by, int n, SRasterPixel* out);

enum : uint8_t { kFillSolid = 0, kFillBitmap = 1, kFillGradient = 2, kFillClip = 3 };

// Ends a chain of clip fills (clipParent of a mask's own fills outside any
// other mask).
extern SFillRecord* const kClipChainEnd;

struct SFillRecord {
  SRaster* raster = nullptr;
  // The raster whose pools hold the ramp and colour tables: a fill drawn on
  // a filter layer and then on the display frees them where they came from.
  SRaster* pools = nullptr;
  SFillRecord* nextActive = nullptr;
  SFillRecord* nextInObject = nullptr;
  uint32_t depthKey = 0;
  uint16_t styleIndex = 0;
  SFillRecord* clipParent = nullptr;
  uint8_t blendMode = 0;
  uint8_t transparent = 0;
  int8_t inside = 0;
  uint8_t type = kFillSolid;
  uint8_t prepared = 0;
  DirectSpanFn directSpan = nullptr;
  CompositeSpanFn compositeSpan = nullptr;
  SRasterPixel colour{0, 0};  // premultiplied, after the colour transform
  uint32_t pixelKey = 0x80008000u;
  SRasterPixel pixelCache{0, 0};

  // Gradients and bitmaps.
  uint8_t fillType = 0;         // SWF fill type byte
  SFixedMatrix matrix;          // as read from the style
  SFixedMatrix inverseDevice;   // device pixels to fill space (see fill.cpp)
  // Gradients.
  uint8_t stopCount = 0;
  uint8_t ratios[15] = {};
  uint8_t stopColours[15][4] = {};  // R, G, B, A after the colour transform
  uint8_t spread = 0;
  uint8_t interpolation = 0;
  int16_t focalRatio = 0;  // 8.8
  uint32_t* ramp = nullptr;  // 257 premultiplied B, G, R, A words
  // Bitmaps.
  uint8_t smooth = 0;
  SBitmapCore* bitmap = nullptr;
  SColorTransform colourTransform;
  struct SColourTables* colourTables = nullptr;
  BitmapSamplerFn sampler = nullptr;
};

// One straight or quadratic edge in device units (quarter pixels under
// anti-aliasing), running downward: y0 < y2, and y0 <= cy <= y2 for curves.
struct SRasterEdge {
  SRasterEdge* next = nullptr;
  SRasterEdge* bucketNext = nullptr;
  SFillRecord* fill0 = nullptr;
  SFillRecord* fill1 = nullptr;
  int16_t x0 = 0, y0 = 0, cx = 0, cy = 0, x2 = 0, y2 = 0;
  int32_t isLine = 0;
  uint8_t rule = 0;  // 0 toggles fill0 and fill1, 1 toggles fill0, 2 winding on fill0
  int8_t dir = 1;
};

struct SActiveEdge {
  SActiveEdge* next = nullptr;
  SActiveEdge* prev = nullptr;
  int32_t x = 0;
  int32_t yEnd = 0;
  int64_t dx = 0, dy = 0, ddx = 0, ddy = 0;
  int64_t x16 = 0, y16 = 0;
  int32_t count = 0;
  SFillRecord* fill0 = nullptr;
  SFillRecord* fill1 = nullptr;
  int8_t dir = 1;
  uint8_t rule = 0;
  uint8_t isLine = 0;
  uint8_t exact = 0;
};

constexpr int kRunStackDepth = 12;

struct SCoverageRun {
  int32_t x0 = 0, x1 = 0;
  SCoverageRun* next = nullptr;
  uint8_t count = 0;
  uint8_t kinds = 0;
  uint8_t same = 1;
  uint8_t layered = 0;
  uint8_t sizes[4] = {};
  SFillRecord* stacks[4][kRunStackDepth] = {};
};

// A straight piece of an edge for exact-area painting, in pixels: x from
// the left of the object's painted box, y from the top of its band. It adds
// `signA` to fill `a` and `signB` to fill `b` (object-local numbers, -1 for
// none).
struct SExactSegment {
  float x0, y0, x1, y1;
  uint32_t object;
  uint16_t band;
  int8_t a, b;
  int8_t signA, signB;
};

// An anti-aliased object waiting for its batch to be painted band by band.
struct SExactObject {
  int32_t bx0, w;           // painted columns
  uint32_t fills;           // first of its fills in exactFills, lowest first
  uint16_t fillCount;
  uint16_t groupCount;      // groups start at exactGroups[groups]
  uint32_t groups;
};

// Cells x0..x1 of a row that an edge touched.
struct SExactRange {
  int32_t row, x0, x1;
};

// What one group of an object paints on a row of a band: [x0, x1) with a
// coverage per fill (step 0) or per fill and pixel (planes of `step`).
struct SExactOp {
  int32_t x0, x1;
  uint32_t layer;     // into exactLayers: the object's group, in depth order
  uint32_t coverage;  // into exactCoverage
  uint16_t step;
  uint8_t row;        // within the band
  uint8_t opaque;     // hides what lies below it
};

struct SExactLayer {
  uint32_t fills;  // into exactFills
  uint16_t count;
};

struct SExactSpan {
  int32_t x0, x1;
};

// An object's segments in one band: exactBandOrder[begin, end).
struct SExactBandObject {
  uint32_t object, begin, end;
};

struct SRaster {
  SRaster();
  ~SRaster();
  SRaster(const SRaster&) = delete;
  SRaster& operator=(const SRaster&) = delete;

  int antialias = 0;
  int destinationValid = 0;
  int smoothBitmaps = 0;
  int ditherMode = 1;
  int solidDither = 1;
  bool edgesPending = false;
  // Anti-aliased objects are painted as they arrive by exact area coverage
  // until one needs the sampled path (a mask or masked content); from then
  // on the rest of the batch waits for Paint, which keeps the depth order.
  bool deferring = false;
  uint32_t layerKey = 0;

  SOffscreen* offscreen = nullptr;
  SFixedRect clip;
  int32_t xlo = 0, xhi = 0, ylo = 0, yhi = 0;

  // Fills covering the current x, highest depth key first; the keys are
  // kept beside them so that searching touches no fill record.
  struct SActiveFill {
    uint32_t key;
    uint32_t occludes;  // opaque, normal blending, outside any mask
    SFillRecord* fill;
  };
  std::vector<SActiveFill> activeFills;
  int32_t lastX = 0;
  SActiveEdge* activeEdges = nullptr;
  std::vector<SRasterEdge*> buckets;
  int bucketCount = 0;
  int32_t scanLine = 0;
  SCoverageRun* runs = nullptr;
  SCoverageRun* runCursor = nullptr;

  SBlockPool activeEdgePool;
  SBlockPool runPool;
  SBlockPool rampPool;
  SBlockPool tablePool;

  // The attached bitmap.
  uint32_t* bits = nullptr;
  int stride = 0;  // in pixels
  int width = 0;
  int height = 0;
  int row = 0;
  uint32_t* rowPointer = nullptr;
  std::vector<SActiveEdge*> sortScratch;
  std::vector<SActiveEdge*> newEdges;  // starting on the current line, sorted
  // The batch of anti-aliased objects not painted yet (see raster_exact.cpp).
  std::vector<SExactObject> exactObjects;
  std::vector<SFillRecord*> exactFills;
  std::vector<uint8_t> exactFillFlags;   // winding, occluding
  std::vector<uint8_t> exactGroups;      // first fill of each group
  std::vector<SExactSegment> exactSegments;  // by object, then band
  std::vector<uint32_t> exactBandOrder;  // segment indices by band
  std::vector<float> exactCover;       // cells of a band of rows, one plane per fill
  std::vector<SExactRange> exactRanges;  // touched cells of the band
  std::vector<SExactRange> exactSorted;  // the same by row and x
  std::vector<SExactRange> exactRuns;    // merged runs of one row
  std::vector<SExactBandObject> exactBandObjects;
  std::vector<SExactOp> exactOps;        // what shows of the band, top first
  std::vector<SExactOp> exactRowOps;     // the same by row
  std::vector<SExactLayer> exactLayers;
  std::vector<uint16_t> exactCoverage;   // grows only; the first exactCoverageUsed hold values
  size_t exactCoverageUsed = 0;
  std::vector<SExactSpan> exactHidden[16];  // columns of each row of the band hidden so far

  void Attach(SOffscreen* target, const SFixedRect& dirtyRect, int aa);
  void Detach();
  void ResetBuckets();
  void AddObjectEdges(SRasterEdge* edges, SFillRecord* fills, SFillRecord* clipFill);
  void Paint();
  void PaintIfPending();
  void SelectRow(int pixelRow);

  // Destination access of the current row.
  void ReadSpan(int x0, int n, SRasterPixel* out) const;
  void WriteSpan(int x0, int n, const SRasterPixel* in);
  void DrawPixel(int x, SRasterPixel colour);
  void CompositeRun(int x0, int x1, const SRasterPixel* pixels, int mode);
  void CompositeStack(int x0, int x1, SFillRecord* const* fills, int n);

 private:
  // Takes an object into the batch painted by exact area coverage
  // (raster_exact.cpp); false when it needs the sampled path.
  bool AddObjectExact(SRasterEdge* edges, SFillRecord* fills);
  // Paints the batch, band by band, in depth order.
  void FlushExact();
  void ClearExact();
  void SweepObjectBand(const SExactObject& o, int rows, size_t plane);
  void SweepRow(uint32_t layer, const uint8_t* flags, int n, float* cells, size_t plane, int w, int bx0, int row);
  uint16_t* CoverageSpace(size_t n, uint32_t& at);
  void EmitVisible(const SExactOp& op);
  void ComposeSpan(SFillRecord* const* group, int n, int x0, int x1, const uint16_t* coverage, int step);
  void SolidSpan(SFillRecord* f, uint32_t* row, int x0, int x1, const uint16_t* coverage, int step);
  void BucketEdge(SRasterEdge* e);
  void ActivateBucket(int index, int32_t y);
  void SortActiveEdges();
  void PaintScanLine(int32_t y);
  void ApplyRule(SActiveEdge* e);
  void ToggleFill(SFillRecord* f, int32_t x);
  void WindFill(SFillRecord* f, int dir, int32_t x);
  void InsertFill(SFillRecord* f, int32_t x);
  void RemoveFill(SFillRecord* f, int32_t x);
  // Where f goes (or is), and whether an opaque fill above hides the change.
  size_t Locate(const SFillRecord* f, bool present, bool& hidden) const;
  // Paints what the active fills cover from lastX to x.
  void PaintTo(int32_t x);
  int CollectVisible(SFillRecord** out, int max, bool overwriteLast) const;
  void PaintSpan(int32_t x0, int32_t x1);
  void PaintSpanAA(int32_t x0, int32_t x1);
  void ResolveRow(int pixelRow);
  void FreeRuns();
  void FreeActiveEdges();
  SCoverageRun* SplitRun(SCoverageRun* r, int32_t at);
};

// Fills (fill.cpp).
void InitFill(SFillRecord* fill, SRaster* raster);
void PrepareFill(SFillRecord* fill);
void ReleaseFill(SFillRecord* fill);
SRasterPixel FillPixel(SFillRecord* fill, int x, int y);
bool FillIsTransparentOrBlends(const SFillRecord* f);
// Sets a solid fill's colour from R, G, B, A bytes, premultiplied.
void SetSolidColour(SFillRecord* fill, const uint8_t rgba[4]);
// The fill matrices (style matrix combined with the shape's device matrix).
void SetGradientDeviceMatrix(SFillRecord* fill, const SFixedMatrix& device, bool antialias);
void SetBitmapDeviceMatrix(SFillRecord* fill, const SFixedMatrix& device, bool antialias);
void PrepareLinearRgbTables();

// Edge activation and stepping (edges.cpp).
void ActivateEdge(SActiveEdge* active, const SRasterEdge* edge, int32_t y, bool interpolate);
void StepActiveEdge(SActiveEdge* active, int32_t y);
