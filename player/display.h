// The display list of one player: the tree of placed objects of every level
// and sprite ordered by depth, the dirty rectangles, the view transform, the
// background, the queue of frame actions, the running sprite threads and the
// pools that placed objects and render records come from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "player/block_pool.h"
#include "player/color.h"
#include "player/filters.h"
#include "player/fixed.h"
#include "player/offscreen.h"
#include "player/raster.h"

#include <memory>

struct SCharacter;
struct SSpriteThread;
struct SMovieLevel;
struct SEditText;
class SPlayer;
class SPlayerDisplay;
struct SOffscreen;

// The clip actions a timeline gave a sprite's placement (its onClipEvent
// handlers): the event records as the file holds them, pointing into the
// movie's bytes, with event flags 32 bits wide from SWF 6 on.
struct SClipActions {
  const uint8_t* records = nullptr;
  uint32_t length = 0;
  bool wide = false;
  uint32_t events = 0;  // every event some record handles
};

// Clip event flags as the records give them.
enum : uint32_t {
  kClipEventLoad = 0x1,
  kClipEventEnterFrame = 0x2,
  kClipEventUnload = 0x4,
  kClipEventMouseMove = 0x8,
  kClipEventMouseDown = 0x10,
  kClipEventMouseUp = 0x20,
  kClipEventKeyDown = 0x40,
  kClipEventKeyUp = 0x80,
  kClipEventData = 0x100,
  kClipEventInitialize = 0x200,
  kClipEventPress = 0x400,
  kClipEventRelease = 0x800,
  kClipEventReleaseOutside = 0x1000,
  kClipEventRollOver = 0x2000,
  kClipEventRollOut = 0x4000,
  kClipEventDragOver = 0x8000,
  kClipEventDragOut = 0x10000,
  kClipEventKeyPress = 0x20000,
  kClipEventConstruct = 0x40000,
  // A clip with handlers of these takes the mouse as a button does.
  kClipButtonEvents = kClipEventPress | kClipEventRelease | kClipEventReleaseOutside | kClipEventRollOver |
                      kClipEventRollOut | kClipEventDragOver | kClipEventDragOut,
};

// Reads the clip actions of a placement from `at` (the reserved word) to
// `end`; false when they are malformed (the placement then has none).
bool ReadClipActions(const uint8_t* at, const uint8_t* end, bool wide, SClipActions& out);

// What a parent hands its children while drawing.
struct SDrawState {
  SFixedMatrix matrix;
  SColorTransform cx;
  uint8_t blendMode = 0;
};

// How a clip's sounds are heard (a Sound object's settings): the volume and
// the share (percent) of each input side in each output side.
struct SSoundTransform {
  double volume = 100;
  double ll = 100, lr = 0, rr = 100, rl = 0;
};

struct SPlacedObject {
  SPlayerDisplay* display = nullptr;
  SPlacedObject* parent = nullptr;
  SPlacedObject* next = nullptr;
  SPlacedObject* firstChild = nullptr;
  // The child placed last: a placement deeper than it walks on from there,
  // so that a timeline placing children in depth order does so in linear
  // time. Cleared whenever that child may leave the list.
  SPlacedObject* lastPlaced = nullptr;
  SCharacter* character = nullptr;
  uint16_t depth = 0;
  uint16_t ratio = 0;
  std::string name;
  // What Sound objects of this clip set: applies to its sounds and its
  // children's.
  SSoundTransform sound;
  SSpriteThread* thread = nullptr;
  bool ownsThread = false;
  SFixedMatrix matrix;
  SColorTransform cx;
  int32_t blendMode = 0;
  int32_t rotation = 0, skew = 0;
  bool rotationValid = false, skewValid = false;
  SFixedRect lastBounds;
  bool drawn = false;
  bool scriptControlled = false;
  uint8_t buttonState = 0;
  bool dirty = false;
  bool visible = true;
  uint16_t clipDepth = 0;
  double cached[3] = {0, 0, 0};
  bool cachedValid[3] = {false, false, false};
  SFixedRect renderBounds;
  SRasterEdge* edges = nullptr;
  SFillRecord* fills = nullptr;
  SEditText* editText = nullptr;
  SClipActions clipActions;
  // Bitmap filters, drawn on a layer of the object and what it holds.
  std::vector<SPlayerFilter> filters;
  // How far the filters of the object and of those holding it reach beyond
  // what it draws, in device units (set as the tree is updated).
  int32_t filterReach = 0;
  // The object's script view, when a script has asked for one.
  class SObjectInstance* view = nullptr;
  // A character made for this object alone (id 0xFFFD) that it frees.
  bool ownsCharacter = false;
  std::string dropTarget;
};

enum : uint32_t {
  kPlaceCharacter = 0x02,
  kPlaceMatrix = 0x04,
  kPlaceCxform = 0x08,
  kPlaceRatio = 0x10,
  kPlaceName = 0x20,
  kPlaceClipDepth = 0x40,
  kPlacePrivateCopy = 0x100,
  kPlaceFilters = 0x200,
};

struct SPlaceInfo {
  SFixedMatrix matrix;
  SColorTransform cx;
  int32_t blendMode = 0;
  uint32_t flags = 0;
  uint8_t flags2 = 0;
  SCharacter* character = nullptr;
  uint16_t depth = 0;
  uint16_t ratio = 0;
  uint16_t clipDepth = 0;
  bool scriptControlled = false;
  std::string name;
  SClipActions clipActions;
  std::vector<SPlayerFilter> filters;
};

// One pending block of actions.
struct SActionEntry {
  const uint8_t* actions = nullptr;
  uint32_t length = 0;
  // The movie's bytes around the list: a branch out of the list goes on
  // reading there. Null: the list has nothing around it.
  const uint8_t* data = nullptr;
  uint32_t dataLength = 0;
  uint32_t position = 0;  // where the list goes on (after a Call action)
  SSpriteThread* thread = nullptr;
  class SObjectInstance* instance = nullptr;     // `this`
  class SObjectInstance* constructor = nullptr;  // set for a body run by `new`
  // A function to run as the constructor of `instance` in place of a list.
  class SObjectInstance* construct = nullptr;
  // A function to run as a method of `instance` in place of a list (a
  // clip's event method).
  class SObjectInstance* method = nullptr;
};

class SActionQueue {
 public:
  SActionQueue();
  bool Push(const SActionEntry& e);
  bool Pop(SActionEntry& e);
  // The entry at the head (it stays there until Consume), or null.
  SActionEntry* Head() { return m_head == m_tail ? nullptr : &m_entries[m_head & m_mask]; }
  void Consume() {
    if (m_head != m_tail) ++m_head;
    if (m_head == m_tail) m_head = m_tail = 0;
  }
  bool Empty() const { return m_head == m_tail; }
  size_t Size() const { return m_tail - m_head; }
  // The thread's entries go; `running` (a list the interpreter is in the
  // middle of) stays and finishes without a clip of its own.
  void PurgeThread(const SSpriteThread* thread, const std::vector<const SActionEntry*>& running = {});
  // Takes the queued constructor run of `instance` out of the queue.
  bool TakeConstruct(const class SObjectInstance* instance, SActionEntry& out);
  void Clear() { m_head = m_tail = 0; }

 private:
  std::vector<SActionEntry> m_entries;
  size_t m_mask = 0;
  size_t m_head = 0;
  size_t m_tail = 0;
};

constexpr uint32_t kBackgroundNone = 0;
constexpr uint32_t kBackgroundWhite = 0xFFFFFFFFu;

class SPlayerDisplay {
 public:
  explicit SPlayerDisplay(SPlayer* player);
  ~SPlayerDisplay();
  SPlayerDisplay(const SPlayerDisplay&) = delete;
  SPlayerDisplay& operator=(const SPlayerDisplay&) = delete;

  SPlayer* player = nullptr;
  SFixedMatrix viewMatrix;
  SColorTransform rootCx;
  SPlacedObject root;
  uint32_t backgroundColour = kBackgroundWhite;  // R, G, B, A bytes in memory order
  int backgroundLevel = 0;
  // Pictures with transparency (exports that keep it): no background colour
  // is painted, every rendered rectangle starts transparent.
  bool transparentBackdrop = false;
  bool renderEnabled = true;
  bool antialias = false;
  bool smoothingOff = false;
  bool needsUpdate = false;
  SFixedRect deviceBounds{0, 2000, 0, 2000};
  SFixedRect screenDirty;  // target pixels
  SFixedRect dirtyUnion;
  int dirtyCount = 0;
  SFixedRect dirty[4];
  int64_t dirtyArea[4] = {0, 0, 0, 0};
  SRaster raster;
  // The raster objects are being drawn with: `raster`, or a filter layer's.
  SRaster* drawRaster = &raster;
  SPlacedObject* updateParent = nullptr;
  SPlacedObject* oldChildren = nullptr;
  SPlacedObject* tracking = nullptr;
  struct {
    uint16_t depth = 0;
    SPlacedObject* parent = nullptr;
    SCharacter* character = nullptr;
    uint16_t ratio = 0;
    uint8_t state = 0;
    bool valid = false;
  } trackedButton;
  SSpriteThread* threads = nullptr;
  // The timeline the frame step visits next; a removal moves it on.
  SSpriteThread* stepNext = nullptr;
  SFixedRect focusRect;
  bool drawFocusRect = true;
  bool directDraw = false;
  // A field with device fonts inside a mask cannot be drawn: the first one
  // tells why in general, each one which it is.
  bool maskedDeviceTextNoticed = false;
  bool hideCursor = false;
  bool overSelectableText = false;
  bool overButton = false;
  uint32_t instanceCounter = 0;
  SBlockPool edgePool;
  SBlockPool objectPool;
  SBlockPool fillPool;
  SActionQueue actions;
  // DoInitAction lists: they run before the frame actions queued with them.
  SActionQueue initActions;
  SOffscreen* bitmap = nullptr;
  bool deviceFontMessageShown = false;

  void AttachBitmap(SOffscreen* target);
  void SetCamera(const SFixedRect& frame, const SFixedRect& window, bool aa, uint32_t scaleFlags);
  void RecomputeBounds();
  void SetBackgroundColor(uint32_t colour, int level);
  void ResetBackground();
  bool Invalidate(const SFixedRect& rect);
  void InvalidateAll() { Invalidate(deviceBounds); }
  void UpdateScreen();
  void FlushDirtyTree();
  void ClearDirtyArea();

  SPlacedObject* Place(SPlacedObject* parent, SPlaceInfo& info);
  SPlacedObject* Move(SPlacedObject* parent, const SPlaceInfo& info);
  void Remove(SPlacedObject* parent, uint16_t depth);
  void RemoveObject(SPlacedObject* object);
  SPlacedObject* FindAtDepth(SPlacedObject* parent, uint16_t depth) const;
  int SwapDepth(SPlacedObject* object, uint16_t newDepth);
  void BeginUpdate(SPlacedObject* parent);
  void EndUpdate();
  void SetButtonState(SPlacedObject* button, int state);
  // Whether `o`, just placed, is the button the mouse was tracking (then
  // tracked again).
  bool IsTrackedAgain(SPlacedObject* o);
  // Queues the handlers of `object` for the clip event (for a key press,
  // those of that key), run on `runIn` (default: the clip's own timeline);
  // answers how many lists were queued.
  int QueueClipEvent(SPlacedObject* object, uint32_t event, int key = -1, SSpriteThread* runIn = nullptr);
  // The placement's handlers alone.
  int QueueClipHandlers(SPlacedObject* object, uint32_t event, int key, SSpriteThread* runIn);
  // Queues the event's handlers of every clip, children before their
  // parents as the frame step runs them; answers how many were queued.
  int BroadcastClipEvent(uint32_t event, int key = -1);
  SPlacedObject* HitTest(SFixedPoint devicePoint);
  // Whether the point of the movie's space lies on what `o` draws (its
  // children included).
  bool HitsTree(SPlacedObject* o, SFixedPoint moviePoint);
  void AddThread(SSpriteThread* thread);
  void RemoveThread(SSpriteThread* thread);
  // Steps every running timeline once, each in time linear in their number.
  void StepThreads();
  // Fields take the text of their variables (after actions ran).
  void RefreshTextFields();
  int textFields = 0;
  void MarkChanged(SPlacedObject* o) {
    o->dirty = true;
    needsUpdate = true;
  }
  // Render data (draw.cpp).
  void FreeRenderData(SPlacedObject* o);
  // The edges and fills of everything inside `o` (not its own).
  void FreeInnerRenderData(SPlacedObject* o);
  void ReleaseChildren(SPlacedObject* o);
  void ReleaseObject(SPlacedObject* o);
  bool UpdateTree(SPlacedObject* o, const SFixedMatrix& parentMatrix, bool force);
  void DrawTree(SPlacedObject* o, const SDrawState& state, SFillRecord* clip);
  SPlacedObject* DrawClipLayer(SPlacedObject* mask, const SDrawState& state, SFillRecord* clip);
  // Leaves out a device-font field inside a mask and says why.
  void ReportMaskedDeviceText(SPlacedObject* o);
  void BuildEdges(SPlacedObject* o, const SDrawState& state, SFillRecord* clipFill);
  bool HitTestObject(SPlacedObject* o, const SDrawState& state, SFixedPoint p);
  bool HitTestTree(SPlacedObject* o, const SDrawState& state, SFixedPoint p, SPlacedObject*& result);
  SPlacedObject* HitTestMasked(SPlacedObject* mask, const SDrawState& state, SFixedPoint p);
  SFixedRect SubtreeBounds(SPlacedObject* o, const SFixedMatrix& m);
  // The bounds of o's content in its own space (its matrix left out).
  SFixedRect OwnBounds(SPlacedObject* o);
  SFixedPoint LocalToGlobal(SPlacedObject* o, SFixedPoint p);
  SFixedPoint GlobalToLocal(SPlacedObject* o, SFixedPoint p);
  // The context that shape parsers of this display draw with.
  void RenderContextFor(SPlacedObject* o, struct SRenderContext& ctx);

 private:
  // Draws an object with filters (and what it holds) on a layer of its own,
  // filters the layer and puts it where the object lies. False when the
  // object is drawn as any other.
  bool DrawFiltered(SPlacedObject* o, const SDrawState& parentState, SFillRecord* clip);
  void DrawTreeBody(SPlacedObject* o, const SDrawState& state, SFillRecord* clip);
  // Device pixels a stage pixel covers.
  double FilterScale() const;
  // The bounds of `o` widened by how far filters carry what it draws.
  SFixedRect ReachBounds(const SPlacedObject* o) const;
  void FreeFilterOutputs();
  struct SFilterLayer {
    SOffscreen pixels;
    std::unique_ptr<SRaster> raster;
  };
  // One layer for each level of filtered objects inside filtered objects.
  std::vector<std::unique_ptr<SFilterLayer>> filterLayers;
  int filterNesting = 0;
  // What filtered objects put on the display, kept until it is painted.
  struct SFilterOutput;
  std::vector<SFilterOutput*> filterOutputs;
  bool MergePass(bool forced);
  void SplitOverlaps();
  void RenderRect(const SFixedRect& rect);
  void AddMaskEdges(SPlacedObject* o, SFillRecord* maskFills, SFillRecord* outerClip);
  void FreeObject(SPlacedObject* o);
  // Queues the unload handlers of a clip leaving the display and of the
  // clips inside it.
  void QueueUnload(SPlacedObject* o);
  void AttachSpriteThread(SPlacedObject* o);
};

SDrawState DrawStateCombine(const SDrawState& state, const SPlacedObject* child);
void ComputeDeviceBounds(SPlacedObject* o, const SFixedMatrix& m);
