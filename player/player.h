// SPlayer: the engine of the built-in SWF player. One instance plays one
// movie (level 0) with any further levels loaded into it, owns the display
// list, the offscreen bitmap and the script state, and talks to its host
// through eleven platform operations. NativePlayerWnd implements them for
// hosts that render into a buffer of their own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "player/display.h"
#include "player/level.h"
#include "player/offscreen.h"

class SEditorObjects;
class SScriptEngine;
class SPlayerMessageSink;
class SSoundDevice;
class SSoundMix;
struct SUrlRequest;
struct SValue;

// Paints the backdrop of a movie without background colour into a new
// offscreen bitmap.
struct SPaintHook {
  void (*callback)(void* owner, SOffscreen& bitmap) = nullptr;
  void* owner = nullptr;
};

struct SLoadTarget {
  int level = -1;
  std::string path;
  bool hasPath = false;
  bool variables = false;
};

// What the player keeps of the field that has the keyboard focus, so that
// the field rebuilt with the same variable and depth takes its selection
// back.
struct STextFocus {
  bool valid = false;
  std::string variable;
  uint16_t depth = 0;
  int anchor = 0, caret = 0, hscroll = 0;
};

// Key codes of KeyDown, as scripts see them.
enum : int {
  kKeyBackspace = 8,
  kKeyEnter = 13,
  kKeyEnd = 35,
  kKeyHome = 36,
  kKeyLeft = 37,
  kKeyUp = 38,
  kKeyRight = 39,
  kKeyDown = 40,
  kKeyDelete = 46,
};

class SPlayer {
 public:
  SPlayer();
  virtual ~SPlayer();
  SPlayer(const SPlayer&) = delete;
  SPlayer& operator=(const SPlayer&) = delete;

  // Platform operations.
  virtual int StartTimers(int frameInterval, int auxInterval) = 0;
  virtual void StopTimers() = 0;
  virtual void InvalidateScreenArea(const SFixedRect& rect) = 0;
  virtual SFixedRect GetClientRect() = 0;
  virtual void AdjustWindowForMovie(int width, int height) = 0;
  virtual void EnableFullScreen(bool on) = 0;
  virtual bool PostURL(std::string_view url, std::string_view window, std::string_view data,
                       SLoadTarget* target) = 0;
  virtual bool GetURL(std::string_view url, std::string_view window, SLoadTarget* target) = 0;
  virtual void CloseStream(SLoadRequest* request) = 0;
  virtual int FSCommand(std::string_view command, std::string_view arguments) = 0;
  virtual bool UpdateCursor() = 0;

  // Host calls.
  void SetLoop(bool loop) { rootLevel.loop = loop; }
  void ClearDirtyArea() { display.ClearDirtyArea(); }
  void SetZoomRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void ClearZoom();
  // The host's client rectangle changed size: the offscreen bitmap is made
  // again at the new size and the whole movie drawn into it, fitted as the
  // scale mode says.
  void ClientResized();
  // An uncompressed ("FWS") movie; editor objects resolve its private tags.
  void LoadMovieFromMemory(const uint8_t* swf, size_t size, SEditorObjects* editor = nullptr);
  // A movie file's bytes ("FWS", or "CWS" inflated here); private tags are
  // ignored. Returns false when the bytes are not a movie.
  // With `editor`, the private tags of this stream (and only of it) are
  // resolved through it, as for LoadMovieFromMemory.
  bool LoadMovieFromBytes(const uint8_t* bytes, size_t size, std::string_view url, SEditorObjects* editor = nullptr);
  // A movie ("FWS") that arrives in parts, as over a slow network: after
  // this the parts go to PushData and the end to StreamClosed. The movie
  // starts once its first frame is in; its timelines wait at frames that
  // have not arrived. `request` must outlive the stream.
  void BeginMovieStream(SLoadRequest& request, std::string_view url);
  void RenderArea(const SFixedRect& rect);
  void TogglePlay();
  void UnloadMovie();
  // The host is done with the movie: its sounds stop, it unloads, and
  // nothing more is drawn into the host's target.
  void EndMovie();
  // The engine's frame step: every playing timeline advances one frame,
  // queued actions run and the view is brought up to date.
  void DoFrame();
  // The host's frame timer (every tenth of a frame or so): steps the frames
  // that are due and returns how many. While a stream plays on a device
  // with a clock of its own, its sound heard so far says which frame is
  // due; otherwise the frame rate does.
  int OnFrameTimer(uint32_t nowMs);
  int OnFrameTimer();
  // The frame duration in milliseconds (a movie without a frame rate runs
  // at 12 frames a second).
  int FrameMs() const;
  // Milliseconds from `now` (of the player's clock) until the next frame is
  // due, 1 to one frame's time: a host's frame timer need wake no sooner.
  int MsToNextFrame(uint32_t now) const;
  static constexpr int kDefaultFrameMs = 83;
  // Frames one timer tick may step to catch up with a stream.
  static constexpr int kMaxCatchUpFrames = 30;

  // Input from the host (edit_text_input.cpp): points in target pixels, key
  // codes as above (letters in upper case with `control` for select all,
  // copy, cut and paste), typed characters as UTF-16 units. True when the
  // player used the event.
  bool MouseDown(int x, int y, bool shift = false);
  bool MouseMove(int x, int y);
  // The cursor the pointer should show where it last moved: kCursorNone
  // (hidden by a script), kCursorText over a selectable text field,
  // kCursorHand over a button, kCursorZoomed while a zoom rectangle is set,
  // else kCursorArrow. Hosts with a window show it from UpdateCursor.
  enum CursorKind { kCursorNone = -1, kCursorArrow = 0, kCursorZoomed = 1, kCursorHand = 2, kCursorText = 3 };
  int GetCursorKind() const;
  bool MouseUp(int x, int y);
  // Where the pointer last was, in the movie's coordinates (twips).
  SFixedPoint MouseInMovie() const;
  bool KeyDown(int key, bool shift, bool control);
  // A key let go: the clips' key-up handlers run.
  bool KeyUp(int key, bool control);
  bool CharInput(char16_t c);
  // The host's 400 ms timer: the caret of the focused field blinks.
  void BlinkCaret();
  // Gives the keyboard focus to a field (null: no field has it).
  void SetTextFocus(SEditText* field);
  // Moves the keyboard focus as the user or a script does: the field that
  // loses it hears onKillFocus(new), the one that gains it onSetFocus(old),
  // and Selection's listeners onSetFocus(old, new). False when nothing
  // changed.
  bool ChangeFocus(SEditText* field);
  // Selects characters anchor..caret of the focused field (held to its
  // text), the caret at `caret`.
  void SelectFocusedText(int anchor, int caret);
  // Buttons under the mouse (button_input.cpp): `event` is one of the
  // kButtonMouse values; the transitions it makes run the buttons'
  // condition actions. True when a button changed its state or ran actions.
  enum { kButtonMouseMove = 0, kButtonMouseDown = 1, kButtonMouseUp = 2 };
  bool TrackButtons(int x, int y, int event);
  // The topmost button whose hit area holds the point (movie coordinates).
  SPlacedObject* ButtonAt(SFixedPoint global);
  // Queues the condition actions of `button` for the transitions in the
  // mask; answers how many lists were queued.
  int QueueButtonActions(SPlacedObject* button, uint32_t transitions);
  // Queues the event method a script gave the clip for a clip event
  // (onEnterFrame, onMouseDown, onMouseUp, onMouseMove, onKeyDown, onKeyUp)
  // from SWF 6 on; answers how many calls were queued.
  int QueueClipMethod(SPlacedObject* clip, uint32_t event);
  // Queues the keyPress conditions of every shown button for the key (a
  // keyPress code, 1 to 127); answers how many lists were queued.
  int QueueButtonKeyPress(int press);
  // Runs the clips' and the buttons' keyPress handlers for the key; true
  // when any ran.
  bool RunKeyPress(int press);

  // Engine.
  void RecomputeView(int mode);
  bool EnsureOffscreen(bool draw);
  void Blit();
  // Draws the zoom outline into the offscreen bitmap.
  void DrawZoomOutline();
  void EngineStartTimers();
  void EngineStopTimers();
  void RunFrameActions();
  // Runs the handlers every clip has for a mouse or key event (for a key
  // press, those of that key code); true when some ran.
  bool RunClipEvent(uint32_t event, int key = -1);
  int RootVersion() const { return rootLevel.version; }
  SScriptEngine* Engine() const { return m_engine.get(); }
  SSoundMix* Mixer() const { return m_mixer.get(); }
  // Where the mixer sends sound (a null device until the host gives one).
  void SetSoundDevice(std::unique_ptr<SSoundDevice> device);
  SSoundDevice* SoundDevice() const { return m_soundDevice.get(); }
  void SetMessageSink(SPlayerMessageSink* sink);
  uint32_t ClockMs() const;
  // A clock the host moves itself, from 0 (a headless run advances it one
  // frame time per frame); without it the player reads the system's.
  void UseVirtualClock() {
    m_virtualClock = true;
    m_clockNow = 0;
  }
  void AdvanceClock(uint32_t ms) { m_clockNow += ms; }
  // The calendar time scripts read (Date), in milliseconds since 1970: the
  // system's, or with an origin set the origin plus the player's clock, so
  // that two runs of a movie read the same dates.
  void SetDateOrigin(int64_t msSince1970) {
    m_dateOrigin = msSince1970;
    m_hasDateOrigin = true;
  }
  bool DateNow(int64_t& msSince1970) const {
    if (!m_hasDateOrigin) return false;
    msSince1970 = m_dateOrigin + int64_t(ClockMs());
    return true;
  }
  // The next frame of a headless run: the clock moves on one frame time
  // (on a virtual clock), then the frame steps.
  void DoVirtualFrame() {
    if (m_virtualClock) AdvanceClock(uint32_t(FrameMs()));
    DoFrame();
  }

  // Services of the scripts.
  void DispatchUrl(const SUrlRequest& request);
  // URL requests (player_urls.cpp): flags 0x40 a clip target, 0x80 variables.
  void DispatchGetURL(std::string_view url, std::string_view target, std::string_view postData, int flags);
  void LoadIntoPlayer(std::string_view url, int level, std::string_view postData, std::string_view targetPath,
                      int flags);
  // False when the request failed (reported as a movie that cannot load).
  bool SendURLRequest(std::string_view url, std::string_view window, std::string_view postData, SLoadTarget* target);
  void OpenURLInWindow(std::string_view url, std::string_view window, std::string_view postData);
  // Runs the loads that scripts asked for (DoFrame does, before stepping).
  void ProcessPendingLoads();
  // Bytes of a finished load into their target: normalised, streamed in and
  // closed; a newer movie version is reported.
  void DeliverLoaded(std::string_view url, std::vector<uint8_t> bytes, SLoadTarget* target);
  // A line for the host's player messages (engine text).
  void PlayerMessage(std::string_view engineText);
  // The root movie's folder when it came from a local file, else empty.
  std::string MovieFolder() const;
  // Host: opens a URL in the user's browser; false when it cannot.
  virtual bool OpenInBrowser(std::string_view) { return false; }
  void StopAllSounds();
  SPlacedObject* DuplicateClip(SSpriteThread* clip, std::string_view name, uint16_t depth);
  SPlacedObject* CreateEmptyClip(SSpriteThread* parent, std::string_view name, uint16_t depth);
  // Places a character made on the heap for the object alone (it frees it);
  // the character goes when it cannot be placed.
  SPlacedObject* PlaceOwnCharacter(SSpriteThread* parent, SPlaceInfo& info);
  // A dynamic text field of a script at a depth of `parent`, at (x, y) with
  // the size given in pixels (a negative size reaches back from the place).
  SPlacedObject* CreateTextField(SSpriteThread* parent, std::string_view name, uint16_t depth, double x, double y,
                                 double width, double height);
  // A new instance of the sprite `sprite` in `parent` at `depth` (what was
  // there goes), named `name`.
  SPlacedObject* AttachClip(SSpriteThread* parent, SCharacter* sprite, std::string_view name, uint16_t depth);
  void RemoveClip(SSpriteThread* clip, bool keepPlacement);
  SValue StageMember(std::string_view name);
  void SetStageMember(std::string_view name, std::string_view value);

  // Levels.
  SMovieLevel* FindLevel(int number);
  SMovieLevel* FindOrCreateLevel(int number, bool keep);
  void RemoveLevel(int number);
  void RemoveAllLevels();
  void StreamInNew(SLoadRequest& request, std::string_view url, SLoadTarget* target);
  int PushData(SLoadRequest& request, const uint8_t* bytes, size_t length);
  void StreamClosed(SLoadRequest& request);
  SMovieLevel* CreateVariablesLoader(int levelNumber, std::string_view path);
  // A movie loaded into a clip: a level owned by a new object in the clip's
  // place (the clip goes).
  SMovieLevel* CreateClipMovie(SSpriteThread* clip);
  void FinishVariables(SMovieLevel* loader);
  // Puts `character` where `old` is, with its placement; the new object
  // owns the character.
  SPlacedObject* ReplaceObject(SPlacedObject* old, SCharacter* character, bool keepClipDepth);
  void DataArrived(SMovieLevel* level);

  SPlayerDisplay display;
  SMovieLevel rootLevel;
 private:
  std::unique_ptr<SScriptEngine> m_engine;
  std::unique_ptr<SSoundDevice> m_soundDevice;
  std::unique_ptr<SSoundMix> m_mixer;
  double m_soundDue = 0;
  uint32_t m_nextFrame = 0;
  bool m_virtualClock = false;
  bool m_hasDateOrigin = false;
  int64_t m_dateOrigin = 0;
  uint32_t m_clockNow = 0;
  // One frame of every timeline, without drawing.
  void StepTimelines();
  // How many frames the stream that clocks the player is ahead of its
  // timeline; false when no stream does.
  bool SoundClockLead(uint32_t now, int& lead);
  std::vector<int> m_pendingLevelRemovals;
  struct SPendingLoad {
    std::string url;
    int level;
    std::string postData;
    std::string targetPath;
    int flags;
  };
  static constexpr size_t kMaxPendingLoads = 32;
  std::vector<SPendingLoad> m_pendingLoads;
  void StartLoad(std::string_view url, int level, std::string_view postData, std::string_view targetPath, int flags);
  SFixedPoint DeviceToMovie(int x, int y) const;
  void TextFieldChanged(SEditText* field, bool edited);

 public:
  SOffscreen offscreen;
  // Pixels a host hands over from an earlier player of the same client
  // size: the first offscreen bitmap takes them instead of allocating and
  // clearing its own (what they show is drawn over as the view asks).
  SOffscreen spareOffscreen;
  SPaintHook* paintHook = nullptr;
  bool markedFlag = false;
  SPlacedObject* markedObject = nullptr;
  bool highQuality = true;
  bool autoQuality = false;
  bool bestQuality = false;
  // Bitmaps are drawn smoothed where the quality allows it (the host's
  // "smooth edges and images"; off: never).
  bool smoothImages = true;
  int soundBufferTime = 5;
  // What a Sound object without a target sets: every sound of the player.
  SSoundTransform globalSound;
  bool firstLoad = true;
  std::string baseUrl;
  // Movies may open browser windows (the host's option), and load from
  // http(s) (unless noHttp).
  bool openUrls = false;
  bool noHttp = false;
  // Folders whose files movies may read besides the root movie's folder.
  std::vector<std::string> readableFolders;
  long httpConnectTimeoutMs = 10000;
  long httpTimeoutMs = 60000;
  uint32_t scaleFlags = 0x1000;
  SFixedRect zoomRect;
  // The blit outlines the zoom rectangle with a dotted line in the inverse
  // of the background colour (not while the display draws the editor's own
  // in-memory movie). Off unless the host asks: a host whose zoom rectangle
  // is its whole view would only outline the view's edges.
  bool zoomOutline = false;
  SFixedPoint mouse{0, 0};
  // The last key pressed or let go (its code, and the character it types)
  // and the keys held, as Key reads them.
  int keyCode = 0, keyAscii = 0;
  std::array<bool, 256> keysDown{};
  // The clip that follows the mouse (startDrag): where the mouse held it
  // (its parent's space, from its origin), whether its origin goes to the
  // mouse instead, and the rectangle its origin is kept in (none when
  // empty).
  SPlacedObject* dragged = nullptr;
  SFixedPoint dragOffset{0, 0};
  bool dragLockCenter = false;
  SFixedRect dragBounds;
  void StartDragging(SPlacedObject* o, bool lockCenter, const SFixedRect& bounds);
  // Moves the dragged clip with the mouse and tells it what it lies over
  // (its _droptarget); answers whether it moved.
  bool FollowDrag();
  void UpdateDropTarget();
  SEditText* focusedText = nullptr;
  // The mouse button is held, and the press began on the tracked button.
  bool buttonMouseDown = false;
  bool pressedInside = false;
  STextFocus textFocus;
  bool caretHidden = false;  // the blink's off phase
  int actionNesting = 0;
  int abortFlag = 0;
  bool started = false;
  bool timersRunning = false;
  uint32_t timerStart = 0;
  // Where blits go (the host's buffer), and the frame interval the host
  // may drive DoFrame with.
  SPlayerTarget* target = nullptr;
  int frameInterval = 0;
};

// The headless host binding: no window, a fixed client rectangle and a
// target buffer. Timers are recorded for the host; FSCommands reach an
// optional callback and never start programs.
class NativePlayerWnd : public SPlayer {
 public:
  // The headless binding (tests, tools, thumbnails) loads nothing over the
  // network unless told to.
  NativePlayerWnd() { noHttp = true; }
  ~NativePlayerWnd() override;

  void SetClientRect(const SFixedRect& rect) { m_client = rect; }

  int StartTimers(int frameInterval, int auxInterval) override;
  void StopTimers() override;
  void InvalidateScreenArea(const SFixedRect&) override {}
  SFixedRect GetClientRect() override { return m_client; }
  void AdjustWindowForMovie(int, int) override {}
  void EnableFullScreen(bool) override {}
  // Local files (inside the movie's folder or a readable folder) and
  // http(s) resources.
  bool PostURL(std::string_view url, std::string_view window, std::string_view data, SLoadTarget* target) override;
  bool GetURL(std::string_view url, std::string_view window, SLoadTarget* target) override;
  void CloseStream(SLoadRequest* request) override;
  int FSCommand(std::string_view command, std::string_view arguments) override;
  bool UpdateCursor() override { return true; }

  int TimerIds() const { return m_timers; }
  // A movie document of the authoring program (".qmv", or its backup
  // ".qbk") is no SWF: a host that can compile one installs this, which
  // answers the compiled movie for the file at `path` (already checked to
  // lie in a readable folder), or false with `error`. Without it such a
  // file is refused.
  std::function<bool(const std::string& path, std::vector<uint8_t>& swf, std::string& error)> movieDocumentCompiler;
  // Why the last load failed.
  const std::string& LastLoadError() const { return m_lastLoadError; }

 private:
  bool ReadLocal(std::string_view url, std::vector<uint8_t>& bytes);
  std::string m_lastLoadError;
  SFixedRect m_client{0, 0, 0, 0};
  int m_timers = 0;
};
