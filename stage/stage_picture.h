// CStagePicture: the stage's cached picture. The open timeline's frame is
// compiled to a one-frame SWF in memory (each object in its own placement,
// or, with the frame preview on, as its effects show it at that frame) and
// drawn by the built-in player into a pixel buffer of the window's size;
// the picture is kept while neither the content nor the view changes. A content change recompiles once and renders only the
// window rectangles it names (the old and new bounds of what changed); a
// zoom or scroll renders the whole window again from the same compile.
// A compile for dirty rectangles alone leaves out the timeline's children
// that lie wholly outside them (nothing of theirs is drawn there): moving
// one object among thousands compiles a handful. The next zoom or scroll
// then compiles the whole timeline again.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/values/double_rect.h"
#include "platform/cstring.h"
#include "platform/types.h"
#include "player/player.h"
#include "stage/stage_bitmaps.h"

class CDocObj;
class CDorvoObj;
class CStageView;
struct SPaletteMap;

class CStagePicture {
 public:
  CStagePicture();
  ~CStagePicture();
  CStagePicture(const CStagePicture&) = delete;
  CStagePicture& operator=(const CStagePicture&) = delete;

  // The content changed inside `windowRect` (window pixels); the next
  // update recompiles and renders that area.
  void InvalidateContent(const CRect& windowRect);
  // The content changed anywhere: recompile and render the whole window.
  void InvalidateAllContent();
  // The view changed: render the whole window from the same compile.
  void InvalidateView();
  bool NeedsUpdate() const { return m_recompile || m_fullRender || !m_dirty.empty(); }

  // Brings the picture up to date for `timeline` (a scene of `doc`) at
  // `frame` under `view`; `changed` receives the window rectangles painted
  // (one rectangle of the whole window after a full render). False with
  // the message when the compile failed (the old picture stays).
  bool Update(CDocObj& doc, CDorvoObj* timeline, int frame, const CStageView& view, std::vector<CRect>* changed);

  const uint32_t* Pixels() const { return m_pixels.data(); }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // The compiled bytes of the last update.
  const std::vector<BYTE>& Swf() const { return m_swf; }
  const CString& LastError() const { return m_error; }
  // Bytes held by the picture, the player's offscreen and the compile.
  size_t MemoryBytes() const;
  // How many compiles and renders ran (for the tests of what repaints).
  int CompileCount() const { return m_compiles; }
  // The bitmaps the player takes by token, decoded once each.
  const CStageBitmaps& Bitmaps() const { return m_bitmaps; }
  int RenderCount() const { return m_renders; }
  // The area rendered by the last update, in pixels.
  long long LastRenderedArea() const { return m_lastArea; }
  // How many children of the timeline the last compile left out.
  int LastSkippedCount() const { return m_lastSkipped; }

  // The colour outside the movie's stage (0xRRGGBB).
  void SetPasteboardColour(uint32_t rgb) { m_pasteboard = rgb; }
  uint32_t GetPasteboardColour() const { return m_pasteboard; }
  // A movie clip edited on its own may ask for a checkerboard behind it
  // (squares of 1000 twips, light grey and white, aligned to its origin)
  // in place of a background colour; the whole picture renders again when
  // that changes.
  void SetCheckerboard(bool on);
  bool IsCheckerboard() const { return m_checkerboard; }
  // The checkerboard's colour at a document point (twips): 0xE0E0E0 where
  // the square's row and column differ in parity, white where they agree.
  static uint32_t CheckerboardColourAt(double x, double y);
  // The screen's pixel format (see player/pixel_formats.h): on a screen of
  // fewer colours than 24 bits the picture holds what that screen can show,
  // dithered, so that gradients do not break into bands. The whole picture
  // renders again.
  void SetScreenFormat(int format);
  int GetScreenFormat() const { return m_screenFormat; }

 private:
  // With `only` the compile keeps just the children that may draw into
  // those window rectangles.
  bool Compile(CDocObj& doc, CDorvoObj* timeline, int frame, const std::vector<CRect>* only = nullptr);
  void Resize(int w, int h);
  void Render(const CRect& r, const CStageView& view);

  // Before the player: the pixels it borrows go after it.
  CStageBitmaps m_bitmaps;
  std::unique_ptr<NativePlayerWnd> m_player;
  SPlayerTarget m_target;
  std::vector<uint32_t> m_pixels;
  std::vector<BYTE> m_swf;
  int m_width = 0, m_height = 0;
  bool m_recompile = true, m_fullRender = true;
  std::vector<CRect> m_dirty;
  CString m_error;
  int m_compiles = 0, m_renders = 0;
  // The last compile left children out: a full render needs a new one.
  bool m_partial = false;
  int m_lastSkipped = 0;
  long long m_lastArea = 0;
  uint32_t m_pasteboard = 0x666666;
  int m_screenFormat = 7;
  std::unique_ptr<SPaletteMap> m_palette;
  int m_frame = -1;
  CDoubleRect m_visible;
  bool m_checkerboard = false;
};
