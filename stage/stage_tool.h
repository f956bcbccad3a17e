// The stage tools' base and what they are given: mouse events in window
// pixels with the modifier keys, the overlay painter tool feedback draws
// with, and the cursor they ask for. A tool changes the document only at
// the end of a gesture, through the controller's Edit (one undo entry);
// while a gesture runs it keeps its feedback to itself and asks the window
// to repaint the overlay area, never the cached picture.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "base/values/double_rect.h"
#include "files/file_tree.h"
#include "platform/cstring.h"

class CStageController;

struct SStageMouse {
  CDoublePoint window;  // pixels of the window's client area
  bool shift = false;   // the constrain key
  bool control = false;
  bool alt = false;
  int clicks = 1;       // 2 for a double click
  // When the event happened, in milliseconds of the windowing system's own
  // clock (0: not known). A busy program handles events late; their own
  // times say how far apart the user made them.
  unsigned long time = 0;
};

enum class EStageCursor {
  kArrow, kCross, kMove, kSizeNWSE, kSizeNESW, kSizeNS, kSizeWE, kRotate, kSkew, kHand, kZoomIn, kZoomOut, kText,
  kPen, kPenDraw, kPenInsert, kPenClose, kPenConvert, kPenDelete, kPenContinue, kPenJoin,
  kPencil, kPencilClose, kKnife, kKnifeClose, kKnifeStraight, kPoint, kGuideHorizontal, kGuideVertical, kNotAllowed,
  kMovePivot, kTextVertical
};

// The pixels of the marks of a point or a handle, as rectangles about the
// pixel of its centre ({dx, dy, width, height}): a square 7 pixels wide
// and a circle of radius 3 (the pixels a one-pixel pen covers framing it
// unsmoothed), each whole and its inside within the one-pixel frame.
// Overlays that draw many marks at once fill the wholes in the frame's
// colour and then the insides, on whole pixels, instead of stroking each
// mark (where marks overlap, one outline goes round them).
struct SMarkRun {
  int dx, dy, width, height;
};
inline constexpr SMarkRun kSquareMark[] = {{-3, -3, 7, 7}};
inline constexpr SMarkRun kSquareMarkInside[] = {{-2, -2, 5, 5}};
inline constexpr SMarkRun kRoundMark[] = {{-1, -3, 3, 1}, {-2, -2, 5, 1}, {-3, -1, 7, 3}, {-2, 2, 5, 1}, {-1, 3, 3, 1}};
inline constexpr SMarkRun kRoundMarkInside[] = {{-1, -2, 3, 1}, {-2, -1, 5, 3}, {-1, 2, 3, 1}};

// Many marks drawn at once: layers of marks, each the same runs about the
// pixel each of its centres rounds to, painted in order as `value`.
struct SMarkLayer {
  std::vector<CDoublePoint> centers;
  const SMarkRun* runs = nullptr;
  size_t count = 0;
  uint8_t value = 0;
};
struct SPixelBox {
  int x, y, width, height;
};
// What the layers paint, as a grid over the part of `clip` they reach
// (`x`, `y`, `width`, `height`; no cells when they miss it), 0 where none
// does. That is what filling every run of every layer in turn draws,
// worked out at once: a dense outline's thousands of vertices overlap
// their neighbours, and a fill of that many rectangles sorts all their
// edges.
struct SMarkPixels {
  int x = 0, y = 0, width = 0, height = 0;
  std::vector<uint8_t> cells;  // row by row, `width` a row
};
SMarkPixels MarkPixels(const std::vector<SMarkLayer>& layers, const SPixelBox& clip);

// The marks an overlay draws wait here and go as one picture before
// anything else is drawn: `clip` gives the part of the target the picture
// may change, `draw` puts a picture there (each cell 0, nothing, or the
// colour `colours[cell - 1]` of the mark on top).
struct SMarkPicture {
  const SMarkPixels& pixels;
  const std::vector<uint32_t>& colours;
  uint32_t Argb(uint8_t cell) const { return cell ? 0xFF000000u | colours[cell - 1u] : 0; }
};
class CMarkBatch {
 public:
  CMarkBatch(std::function<SPixelBox()> clip, std::function<void(const SMarkPicture&)> draw)
      : m_clip(std::move(clip)), m_draw(std::move(draw)) {}
  // Handles: each whole in `rgb`, then the insides white.
  void AddHandles(const std::vector<CDoublePoint>& centers, uint32_t rgb, bool round);
  // Points: filled squares in `rgb`.
  void AddPoints(const std::vector<CDoublePoint>& centers, uint32_t rgb);
  void Flush();

 private:
  void Add(const std::vector<CDoublePoint>& centers, const SMarkRun* runs, size_t count, uint32_t rgb);
  std::function<SPixelBox()> m_clip;
  std::function<void(const SMarkPicture&)> m_draw;
  std::vector<SMarkLayer> m_layers;
  std::vector<uint32_t> m_colours;  // named by the layers' values, from 1
};

// Where overlays are painted; points in window pixels.
class IStageOverlay {
 public:
  virtual ~IStageOverlay() = default;
  virtual void Polyline(const std::vector<CDoublePoint>& points, bool closed, uint32_t rgb, bool dashed) = 0;
  virtual void Handle(const CDoublePoint& center, uint32_t rgb, bool round) = 0;
  virtual void Label(const CDoublePoint&, const CString&, uint32_t) {}
  // A selected point of a shape: a small filled square.
  virtual void Point(const CDoublePoint& center, uint32_t rgb) { Handle(center, rgb, false); }
  // A selection handle filled with a colour of its own (a handle that
  // cannot change anything here is filled with the disabled colour).
  virtual void FramedHandle(const CDoublePoint& center, uint32_t frameRgb, uint32_t fillRgb) {
    (void)fillRgb;
    Handle(center, frameRgb, false);
  }
  // A square mark `size` pixels wide about a point (for an odd size the
  // point is its middle pixel), framed in one colour and filled with
  // another: the keyframes of a motion path.
  virtual void Mark(const CDoublePoint& center, int size, uint32_t frameRgb, uint32_t fillRgb) {
    (void)size;
    (void)fillRgb;
    Handle(center, frameRgb, false);
  }
  // A filled area (a text selection's band), drawn see-through so the
  // content stays readable under it.
  virtual void Fill(const std::vector<CDoublePoint>&, uint32_t) {}
  // Many marks of one kind and colour at once (a dense shape's vertices):
  // an overlay may draw them as one path (the fills, then all the frames
  // over them). By default they are drawn one by one.
  virtual void Handles(const std::vector<CDoublePoint>& centers, uint32_t rgb, bool round) {
    for (const CDoublePoint& c : centers) Handle(c, rgb, round);
  }
  virtual void Points(const std::vector<CDoublePoint>& centers, uint32_t rgb) {
    for (const CDoublePoint& c : centers) Point(c, rgb);
  }
  // Straight lines of one colour, from ends[2i] to ends[2i + 1].
  virtual void Segments(const std::vector<CDoublePoint>& ends, uint32_t rgb) {
    for (size_t i = 0; i + 1 < ends.size(); i += 2) Polyline({ends[i], ends[i + 1]}, false, rgb, false);
  }
  // A closed outline drawn with a wide pen (the component being authored).
  virtual void WideOutline(const std::vector<CDoublePoint>& points, uint32_t rgb, int width) {
    (void)width;
    Polyline(points, true, rgb, false);
  }
};

// The reference point of a selected object as the stage marks it: a small
// circle with a dot.
void DrawPivot(IStageOverlay& overlay, const CDoublePoint& at, uint32_t rgb);
// The centre a selected object turns about (its transformation point): a
// small diagonal cross.
void DrawRotationCentre(IStageOverlay& overlay, const CDoublePoint& at, uint32_t rgb);

// The editing colours the user chose in the preferences, as the overlay's
// 0xRRGGBB: the selection and the drawing tools' points (highlight), a
// component's own handles (special handles), locked objects' frames
// (disabled).
uint32_t StageHighlightRgb();
uint32_t StageSpecialHandleRgb();
uint32_t StageDisabledRgb();
// The selection on a keyframe of its effects in a previewed frame.
uint32_t StageKeyFrameRgb();
// The outline of the object being authored as a component.
uint32_t StageAuthoredRgb();
// The lighter colour the handles of every selected object but the first
// are drawn in (white gives a light grey).
uint32_t LightenRgb(uint32_t rgb);

// Keys the tools answer (the window maps its own key codes to these).
enum EStageKey : int {
  kStageKeyLeft = 1, kStageKeyRight, kStageKeyUp, kStageKeyDown, kStageKeyEscape, kStageKeyReturn, kStageKeyDelete,
  kStageKeyBackspace, kStageKeyHome, kStageKeyEnd,
  // Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V: a tool that edits text takes them
  // before the frame's commands do.
  kStageKeySelectAll, kStageKeyCopy, kStageKeyCut, kStageKeyPaste,
  kStageKeyPageUp, kStageKeyPageDown, kStageKeyInsert
};

class CStageTool {
 public:
  explicit CStageTool(CStageController& stage) : m_stage(stage) {}
  virtual ~CStageTool() = default;
  CStageTool(const CStageTool&) = delete;
  CStageTool& operator=(const CStageTool&) = delete;

  virtual const char* GetName() const = 0;
  virtual void OnActivate() {}
  // Leaving the tool ends what it was doing (a pen path is finished, typed
  // text is committed).
  virtual void OnDeactivate() { Cancel(); }
  virtual void OnPress(const SStageMouse&) {}
  virtual void OnDrag(const SStageMouse&) {}
  virtual void OnRelease(const SStageMouse&) {}
  // The pointer moves without a button: hover feedback and the cursor.
  virtual void OnHover(const SStageMouse&) {}
  // True when the key was used.
  virtual bool OnKey(int /*key*/, bool /*shift*/, bool /*control*/) { return false; }
  virtual bool OnChar(char16_t) { return false; }
  // Escape: the gesture is dropped and nothing changes.
  virtual void Cancel() {}
  virtual bool IsDragging() const { return false; }
  // Deleted movie objects are about to be freed: the tool lets go of those
  // it holds (IsPendingDeletion), ending a gesture on one of them.
  virtual void ReleaseDeletedObjects() {}
  // The window's caret timer ticked (it runs while a tool asks for it).
  virtual void OnCaretTimer() {}
  virtual void DrawOverlay(IStageOverlay&) {}
  virtual EStageCursor GetCursor() const { return EStageCursor::kArrow; }
  // Whether a left drag of this tool past the window's edge scrolls the
  // stage.
  virtual bool AllowsAutoScroll() const { return true; }
  // The view scrolled during the tool's gesture (an auto-scroll past the
  // window's edge): every window point of the document moved by `shift`
  // pixels. A tool that keeps window points of its gesture moves them too,
  // so that what it drags stays on the same place of the movie.
  virtual void OnViewScrolled(const CDoublePoint& /*shift*/) {}

  // A tool that offers a menu under its palette button (the component
  // tools: the components to place, a folder's in a submenu).
  virtual SFileMenu GetMenu() { return {}; }
  // Runs a command of that menu; false when it is not the tool's.
  virtual bool RunMenuCommand(unsigned) { return false; }
  // A click on the button opens the menu at once (the tool has nothing to
  // work with yet).
  virtual bool WantsMenuOnClick() { return false; }
  // The user moves through the menu, which opened with its top-left corner
  // at `menuTopLeft` (screen pixels): the item of `command` is highlighted,
  // or none (0) and the menu is closing. The component tools show a preview
  // of the component beside the menu.
  virtual void OnMenuHighlight(unsigned /*command*/, int /*menuLeft*/, int /*menuTop*/) {}
  // The palette button's tooltip; empty: the palette's own.
  virtual CString GetToolTip() { return CString(); }

 protected:
  CStageController& m_stage;
};
