// Movie levels, timelines and character definitions: the SWF bytes of a
// movie as they arrive, its header, its dictionary and the timeline threads
// that step through its tags frame by frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "player/bitmap.h"
#include "player/block_pool.h"
#include "player/fixed.h"
#include "player/script_value.h"
#include "player/stream.h"

class SPlayer;
class SPlayerDisplay;
class SEditorObjects;
class SSoundChannel;
struct SPlacedObject;
struct SMovieLevel;
struct SVideoStream;

enum : uint8_t {
  kCharShape = 0,
  kCharBitmap = 1,
  kCharButton = 2,
  kCharFont = 3,
  kCharText = 4,
  kCharSound = 5,
  kCharSprite = 6,
  kCharMorph = 7,
  kCharEditText = 9,
  kCharVideo = 10,
  kCharLoadedMovie = 97,
  kCharLevelRoot = 98,
};

constexpr uint16_t kLevelRootId = 0xFFFE;
constexpr uint16_t kClipMovieId = 0xFFFD;
constexpr uint16_t kEmptySpriteId = 0xFFFC;

struct SSoundInfo {
  uint8_t format = 0;
  uint32_t sampleCount = 0;
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  int16_t seekSamples = 0;
};

struct SCharacter {
  SCharacter* next = nullptr;
  // The class a script registered for this exported sprite
  // (Object.registerClass): its clips take the class's prototype and run
  // its constructor when placed.
  class SObjectInstance* scriptClass = nullptr;
  SMovieLevel* level = nullptr;
  uint16_t id = 0;
  uint8_t type = 0;
  uint16_t tagCode = 0;
  // Into the level's data: just after the fields the dispatcher read (the
  // bitmap types point at the start of their tag); dataLength bytes follow.
  const uint8_t* data = nullptr;
  uint32_t dataLength = 0;
  SFixedRect bounds;
  // Shapes.
  bool windingRule = false;
  // Morph shapes.
  SFixedRect endBounds;
  // Buttons.
  const uint8_t* buttonSound = nullptr;
  uint32_t buttonSoundLength = 0;
  const uint8_t* buttonCxform = nullptr;
  uint32_t buttonCxformLength = 0;
  uint8_t trackAsMenu = 0;
  // Sprites.
  uint16_t frameCount = 0;
  // Bitmaps; a video stream's current picture.
  SBitmapCore bitmap;
  // Video streams (player/video.h).
  SVideoStream* video = nullptr;
  // Fonts.
  const uint8_t* fontInfo = nullptr;
  uint32_t fontInfoLength = 0;
  uint16_t fontFlags = 0;
  const uint8_t* fontName = nullptr;  // DefineFont2
  uint8_t fontNameLength = 0;
  uint16_t glyphCount = 0;
  // Sounds.
  SSoundInfo sound;
  // Private tags: the token of the editor object.
  uint32_t editorToken = 0;
  // Made on the heap rather than in the level's pool.
  bool heap = false;
};

struct SLevelVariable {
  std::string name;
  SValue value;
};

// The timeline of a level or of a sprite: it steps through tags.
struct SSpriteThread {
  SSpriteThread();
  virtual ~SSpriteThread();

  SStreamCursor cursor;
  SMovieLevel* level = nullptr;
  // The display's list of running timelines, linked both ways so that a
  // timeline leaves it at once however long it is.
  SSpriteThread* nextThread = nullptr;
  SSpriteThread* prevThread = nullptr;
  bool inThreadList = false;
  SPlayer* player = nullptr;
  uint32_t tagStart = 0;      // first tag after the header
  uint32_t loadedLength = 0;  // bytes present
  bool atEnd = false;
  int32_t currentFrame = -1;
  bool seeking = false;
  bool streamRestart = true;
  bool playing = true;
  bool loop = true;
  int frameCount = 0;
  int error = 0;
  int levelNumber = 0;
  std::string_view label;
  SPlayerDisplay* display = nullptr;
  SPlacedObject* rootObject = nullptr;
  // The next stream waits for frames to load first (a level's own thread).
  bool streamWait = false;
  uint8_t streamFormat = 0x0B;
  SSoundInfo streamInfo;
  // The stream of the timeline's current pass; the feed's own place in the
  // tags is the channel's.
  std::shared_ptr<SSoundChannel> streamChannel;
  // What a stream's feed reads of the thread on the mixer's thread, written
  // under the mixer's lock: the bytes present, frames loaded, whether the
  // whole movie is here; the timeline's pass (it moves on when the timeline
  // goes back to its start) and the position below which the pass's
  // StartSound tags have been started, by the timeline or by a feed,
  // whichever read them first.
  const uint8_t* feedData = nullptr;
  uint32_t feedLoaded = 0;
  int feedFramesLoaded = 0;
  bool feedWhole = false;
  uint32_t streamPass = 0;
  uint32_t soundClaim = 0;
  // A block of the first frame met before the player's timers ran.
  bool streamPending = false;
  uint32_t streamPendingTag = 0;
  std::vector<SLevelVariable> variables;
  bool isLevel = false;

  // Timeline control.
  void Play(bool rewind);
  void Stop();
  void GotoFrame(int n);
  // 0 when the frame was reached, 1 when more data is needed, -2 when no
  // root object could be made, else the error code.
  int Seek(int target, bool rebuild);
  // Steps one frame as the clock would: on, or back to the start when it
  // loops; 0 when the thread did not move.
  bool StepFrame();
  int RunToFrame(int n);
  bool IsFrameLoaded(int n) const;
  int FindFrameByLabel(std::string_view label) const;
  void StopStreamSound();
  // A stream channel from the block at `tag`, the first of timeline frame
  // `frame`; the mixer pulls the following blocks itself.
  void StartStreamSound(uint32_t tag, int frame);
  // Whether the block at `tag` belongs to the stream already playing (its
  // feed is reading this pass, or has read past the tag).
  bool StreamCovers(uint32_t tag);
  // True when the StartSound tag at `tag` is still to start in this pass;
  // it is then taken.
  bool ClaimStartSound(uint32_t tag);
  // The same, for the feed, which holds the mixer's lock.
  bool ClaimStartSoundLocked(uint32_t tag);
  // Tells a running feed how much of the movie is present.
  void PublishLoaded();
  // The timeline goes back to its start: StartSound tags start again, and a
  // stream still reading the pass being left plays it out on its own.
  void RewindStreamSound();
  void ResetThread();

  // Level variables (names compare ignoring ASCII case).
  SLevelVariable* FindVariable(std::string_view name);
  void SetVariable(std::string_view name, const SValue& value);
  void DeleteVariable(std::string_view name);

  // Children of the root object (movie clips made by scripts).
  SPlacedObject* CreateChildClip(SSpriteThread* source, std::string_view name, uint16_t depth);
};

struct SLoadRequest {
  std::string url;
  SMovieLevel* level = nullptr;
  bool resize = false;
};

// A movie: its bytes, header and dictionary.
struct SMovieLevel : SSpriteThread {
  explicit SMovieLevel(SPlayer* player, int number);
  ~SMovieLevel() override;

  std::string url;
  int64_t totalLength = -1;
  uint8_t* buffer = nullptr;  // totalLength bytes, filled up to loadedLength
  int* sharedCount = nullptr;
  int headerBytes = 0;
  uint8_t header[8] = {};
  bool headerParsed = false;
  int framesLoaded = -1;
  uint32_t scanPosition = 0;
  SFixedRect frameRect{0, 1440, 0, 1440};
  int32_t frameRate = 0;     // 16.16
  int32_t frameDuration = 0;  // milliseconds
  int version = 0;
  SJpegTables jpegTables;
  SLoadRequest* request = nullptr;
  SMovieLevel* nextLevel = nullptr;
  bool variablesLoader = false;
  int targetLevel = -1;
  std::string targetPath;
  std::vector<uint8_t> variablesText;
  SCharacter* buckets[128] = {};
  SBlockPool characterPool;
  // The sprites whose DoInitAction ran: each runs once while the movie is
  // loaded, however often its frame is reached again.
  std::vector<uint16_t> initActionsRun;
  // The characters the movie exports by name (for attachMovie), in the
  // order its ExportAssets tags gave them.
  std::vector<std::pair<std::string, uint16_t>> exports;
  // The character exported under `name` (case-insensitive before SWF 7), or
  // null.
  SCharacter* FindExported(std::string_view name) const;
  // Only the in-memory stream that the stage hands over resolves private
  // tags; null everywhere else.
  SEditorObjects* editorObjects = nullptr;

  // Linked in with its type (and a sound's description) already set: a
  // stream's feed looks sounds up from the mixer's thread.
  SCharacter* NewCharacter(uint16_t id, uint8_t type = 0, const SSoundInfo* sound = nullptr);
  SCharacter* FindCharacter(uint16_t id) const;
  void RemoveCharacter(uint16_t id);
  void FreeCharacter(SCharacter* c);

  // The level's root object under the display root (placed on demand).
  bool EnsureRootObject();
  // Bytes arrive; returns false when the level is in error.
  void Append(const uint8_t* bytes, size_t length);
  void AppendBytes(const uint8_t* bytes, size_t length);
  void ClearLevel();
  void FreeLevel();
  bool IsFullyLoaded() const { return buffer && totalLength >= 0 && int64_t(loadedLength) >= totalLength; }
};

// One tag: 2 when the End tag was met, 1 when the next tag is not complete,
// else the level's error code.
int DispatchMovieTag(SSpriteThread* thread);

// A sprite thread for a placed sprite character.
SSpriteThread* NewSpriteThread(SPlacedObject* object, SCharacter* sprite);
