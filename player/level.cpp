/*
 * Runs movie timelines and holds the bytes and dictionary they read. AppendBytes gathers arriving
 * data, parses the header once enough is present and counts the complete frames; Seek then drives
 * DispatchMovieTag until the wanted frame is reached, and StepFrame, Play and GotoFrame build on
 * it. A sprite's thread reads its character's part of the data, while a level owns or shares the
 * whole buffer. The mixer's thread reads some of this state too, so dictionary links change under
 * the mixer's lock and sounds are silenced before their data goes.
 */
#include "player/level.h"

#include <cstdlib>
#include <cstring>

#include "player/display.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "player/sound.h"
#include "player/video.h"
#include "player/script_text.h"
#include "swf/format/swf_codes.h"

namespace {

// The largest movie a level accepts; a header that declares more is refused.
constexpr int64_t kMaxMovieLength = int64_t(256) << 20;
// Variables text stops growing at this size; AppendBytes drops what comes after.
constexpr size_t kMaxVariablesText = size_t(16) << 20;
// Given to a sprite's cursor as its limit, where a level's cursor gets the declared movie length.
constexpr uint32_t kUnboundedLimit = 0x20000000;


}  // namespace

// ---------------------------------------------------------------- threads

SSpriteThread::SSpriteThread() = default;

// For a level this runs after ~SMovieLevel, which has already cleared display, so the thread is
// not removed twice.
SSpriteThread::~SSpriteThread() {
  if (player && player->Mixer()) {
    StopStreamSound();
    player->Mixer()->StopThread(this);
  }
  if (display) display->RemoveThread(this);
}

// Only a timeline that does not loop is rewound, and only from its last frame: with 10 frames,
// from frame 9. GotoFrame clears playing, so it has to be set afterwards.
void SSpriteThread::Play(bool rewind) {
  streamRestart = true;
  if (rewind && !loop && currentFrame >= frameCount - 1) GotoFrame(0);
  playing = true;
}

void SSpriteThread::Stop() {
  playing = false;
  StopStreamSound();
}

void SSpriteThread::GotoFrame(int n) {
  // A frame past the end is the last frame: the tags after the last
  // ShowFrame (a writer's closing RemoveObjects) belong to no frame.
  if (frameCount > 0 && n > frameCount - 1) n = frameCount - 1;
  // A jump leaves the timeline stopped; callers that want it to run must set playing again. Seek's
  // result is not passed on, so a frame that has not arrived yet leaves the timeline short of it.
  playing = false;
  StopStreamSound();
  Seek(n < 0 ? 0 : n, true);
}

void SSpriteThread::StopStreamSound() {
  SSoundMix* mixer = player ? player->Mixer() : nullptr;
  if (streamChannel && mixer) mixer->StopChannel(streamChannel.get());
  streamChannel.reset();
  streamPending = false;
  // A level's next stream waits for frames again, as it does after construction; a sprite's does
  // not.
  streamWait = isLevel;
}

void SSpriteThread::ResetThread() {
  currentFrame = -1;
  label = {};
  atEnd = false;
  seeking = false;
  loadedLength = 0;
  cursor.Attach(nullptr, 0, 0, 0);
  StopStreamSound();
  {
    // A stream's feed claims StartSound tags on the mixer's thread, so the claim may be reset only
    // under the lock.
    SSoundLock lock(player ? player->Mixer() : nullptr);
    soundClaim = 0;
  }
  frameCount = 0;
  error = 0;
  streamFormat = 0x0B;
  playing = true;
}

// Here n is a number of frames, not an index: frame index 5 is complete once 6 frames are loaded.
// A sprite's thread starts with all its data, so the answer is true at once.
bool SSpriteThread::IsFrameLoaded(int n) const {
  if (!isLevel) return true;
  return static_cast<const SMovieLevel*>(this)->framesLoaded >= n;
}

// Relies on DispatchMovieTag to advance currentFrame. Reaching n counts as success whatever the
// last tag returned, and a thread already at or past n dispatches nothing.
int SSpriteThread::RunToFrame(int n) {
  int r = 0;
  // Each tag moves the cursor forward, so this ends with the data.
  while (currentFrame < n) {
    r = DispatchMovieTag(this);
    if (r != 0) break;
  }
  return currentFrame >= n ? 0 : r;
}

// With rebuild, a target behind the current frame is reached by running again from the first tag.
// Going from frame 9 to 3 sets currentFrame to -1, runs frames 0 to 2 with seeking set, then frame
// 3 with it cleared. Going forward needs no rewind, and seeking to the current frame runs no tags.
int SSpriteThread::Seek(int target, bool rebuild) {
  if (error) return error;
  if (isLevel && !static_cast<SMovieLevel*>(this)->headerParsed) return 1;
  if (!rootObject) {
    if (!isLevel || !static_cast<SMovieLevel*>(this)->EnsureRootObject()) return -2;
  }
  int r;
  if (rebuild) {
    bool opened = false;
    if (target < currentFrame) {
      RewindStreamSound();
      currentFrame = -1;
      cursor.pos = tagStart;
      cursor.FlushBits();
      label = {};
      atEnd = false;
      display->BeginUpdate(rootObject);
      opened = true;
    }
    seeking = true;
    streamRestart = true;
    RunToFrame(target - 1);
    seeking = false;
    r = RunToFrame(target);
    // Closed only if the rewind opened it, and only after the target frame's own tags have run.
    if (opened) display->EndUpdate();
  } else {
    r = RunToFrame(target);
  }
  return r;
}

bool SSpriteThread::StepFrame() {
  if (!playing || error) return false;
  if (currentFrame + 1 < frameCount && !atEnd) {
    // Reaching index currentFrame + 1 takes currentFrame + 2 complete frames. A level still
    // loading waits here and tries again at the next step.
    if (!IsFrameLoaded(currentFrame + 2) && isLevel &&
        !static_cast<SMovieLevel*>(this)->IsFullyLoaded())
      return false;
    return Seek(currentFrame + 1, false) == 0;
  }
  // A timeline still on its first frame does not loop, so a movie of one frame is not rebuilt at
  // every step.
  if (loop && currentFrame > 0) {
    Seek(0, true);
    return true;
  }
  return false;
}

// Works on a copy of the cursor, so the timeline keeps its place. The ShowFrame tags passed so far
// are the index of the labelled frame: a label after two of them gives 2. Only loaded bytes are
// searched, so -1 can also mean that the label has not arrived.
int SSpriteThread::FindFrameByLabel(std::string_view wanted) const {
  SStreamCursor c = cursor;
  c.pos = tagStart;
  int frames = 0;
  while (true) {
    const int code = c.ReadTagHeader(loadedLength);
    if (code < 0 || code == SwfTag::kEnd) break;
    if (code == SwfTag::kShowFrame) {
      ++frames;
    } else if (code == SwfTag::kFrameLabel) {
      if (EqualsNoCase(c.ReadString(), wanted)) return frames;
    }
    c.pos = c.tagEnd;
  }
  return -1;
}

// The pointer goes into the vector and is good only until a variable is added or deleted.
SLevelVariable* SSpriteThread::FindVariable(std::string_view name) {
  for (SLevelVariable& v : variables)
    if (EqualsNoCase(v.name, name)) return &v;
  return nullptr;
}

void SSpriteThread::SetVariable(std::string_view name, const SValue& value) {
  SLevelVariable* v = FindVariable(name);
  if (!v) {
    variables.push_back(SLevelVariable{std::string(name), SValue()});
    v = &variables.back();
  }
  v->value = value;
}

void SSpriteThread::DeleteVariable(std::string_view name) {
  for (size_t i = 0; i < variables.size(); ++i) {
    if (EqualsNoCase(variables[i].name, name)) {
      variables.erase(variables.begin() + long(i));
      return;
    }
  }
}

// The caller owns the new thread and has to attach it to the object. Positions count from the
// start of the sprite's data, which is not copied, so the level's buffer must outlive the thread.
SSpriteThread* NewSpriteThread(SPlacedObject* object, SCharacter* sprite) {
  SSpriteThread* t = new SSpriteThread();
  t->level = sprite->level;
  t->player = sprite->level ? sprite->level->player : nullptr;
  t->display = object->display;
  t->rootObject = object;
  t->levelNumber = sprite->level ? sprite->level->levelNumber : 0;
  t->cursor.Attach(sprite->data, sprite->dataLength, 0, kUnboundedLimit);
  t->loadedLength = sprite->dataLength;
  t->tagStart = 0;
  t->frameCount = sprite->frameCount;
  t->currentFrame = -1;
  t->streamWait = false;
  return t;
}

// ---------------------------------------------------------------- levels

SMovieLevel::SMovieLevel(SPlayer* p, int number)
    : characterPool(sizeof(SCharacter), 32, 0x66666666, true, 4096) {
  isLevel = true;
  level = this;
  player = p;
  levelNumber = number;
  display = p ? &p->display : nullptr;
  streamWait = true;
}

// Does nothing once the root exists. The root's character sits in the ordinary dictionary, so
// ClearLevel frees it with the others and a later Seek makes a new one.
bool SMovieLevel::EnsureRootObject() {
  if (rootObject) return true;
  if (!display) return false;
  SCharacter* ch = FindCharacter(kLevelRootId);
  if (!ch) ch = NewCharacter(kLevelRootId, kCharLevelRoot);
  if (!ch) return false;
  if (ch->type != kCharLevelRoot) {
    // A movie's own character of that id becomes the level root; a stream's
    // feed may be reading the dictionary.
    SSoundLock lock(player ? player->Mixer() : nullptr);
    ch->type = kCharLevelRoot;
  }
  SPlaceInfo info;
  info.flags = kPlaceCharacter;
  info.character = ch;
  // The level number is the depth under the display root; ClearLevel removes the object by the
  // same number.
  info.depth = uint16_t(levelNumber);
  SPlacedObject* o = display->Place(&display->root, info);
  if (!o) return false;
  rootObject = o;
  o->thread = this;
  return true;
}

SMovieLevel::~SMovieLevel() {
  FreeLevel();
  if (display) display->RemoveThread(this);
  // Keeps the base destructor from removing the thread a second time.
  display = nullptr;
}

// The first definition of an id stands; a repeated one gets null. Type and sound are filled in
// before linking because a feed can find the character as soon as it is in its bucket. The low
// seven bits choose the bucket: id 300 goes to 44.
SCharacter* SMovieLevel::NewCharacter(uint16_t id, uint8_t type, const SSoundInfo* sound) {
  if (FindCharacter(id)) return nullptr;
  SCharacter* c = characterPool.New<SCharacter>();
  if (!c) return nullptr;
  c->id = id;
  c->level = this;
  c->type = type;
  if (sound) c->sound = *sound;
  SSoundLock lock(player ? player->Mixer() : nullptr);
  c->next = buckets[id & 0x7F];
  buckets[id & 0x7F] = c;
  return c;
}

// Takes no lock itself, so a reader on the mixer's thread must already hold it.
SCharacter* SMovieLevel::FindCharacter(uint16_t id) const {
  for (SCharacter* c = buckets[id & 0x7F]; c; c = c->next)
    if (c->id == id) return c;
  return nullptr;
}

// The character must be out of its bucket already, since no links are mended here. Its type
// decides what is released first, and a sound's channels stop before the description they play
// from goes.
void SMovieLevel::FreeCharacter(SCharacter* c) {
  if (c->type == kCharBitmap) c->bitmap.Free();
  if (c->type == kCharVideo) FreeVideoStream(c);
  if (c->type == kCharSound && player && player->Mixer()) player->Mixer()->StopSound(&c->sound);
  if (c->heap) {
    delete c;
  } else {
    characterPool.Delete(c);
  }
}

void SMovieLevel::RemoveCharacter(uint16_t id) {
  SCharacter* removed = nullptr;
  {
    SSoundLock lock(player ? player->Mixer() : nullptr);
    // Walking by the address of each link lets the first entry of a bucket be taken out like the
    // others.
    SCharacter** link = &buckets[id & 0x7F];
    while (*link) {
      SCharacter* c = *link;
      if (c->id == id) {
        *link = c->next;
        c->next = removed;
        removed = c;
      } else {
        link = &c->next;
      }
    }
  }
  // Freeing a sound stops its channels, which takes the lock again.
  while (removed) {
    SCharacter* c = removed;
    removed = c->next;
    FreeCharacter(c);
  }
}

void SMovieLevel::Append(const uint8_t* bytes, size_t length) {
  AppendBytes(bytes, length);
  if (streamChannel) PublishLoaded();
}

// Bytes may come in pieces of any size. A variables loader just collects them; a movie fills its
// 8-byte header, then the buffer, and stays refused once error is set.
void SMovieLevel::AppendBytes(const uint8_t* bytes, size_t length) {
  if (variablesLoader) {
    const size_t room = kMaxVariablesText - variablesText.size();
    variablesText.insert(variablesText.end(), bytes, bytes + (length < room ? length : room));
    loadedLength = uint32_t(variablesText.size());
    return;
  }
  if (error) return;
  while (totalLength < 0 && length > 0) {
    // If 3 bytes come first and 100 next, the second call takes 5 to complete the header and
    // leaves 95 for the buffer.
    const size_t take = size_t(8 - headerBytes) < length ? size_t(8 - headerBytes) : length;
    std::memcpy(header + headerBytes, bytes, take);
    headerBytes += int(take);
    bytes += take;
    length -= take;
    if (headerBytes < 8) return;
    // The length is little-endian and includes these 8 bytes, so a smaller one is refused before
    // they are copied into the buffer.
    const uint32_t declared = uint32_t(header[4]) | (uint32_t(header[5]) << 8) | (uint32_t(header[6]) << 16) |
                              (uint32_t(header[7]) << 24);
    if (header[0] != 'F' || header[1] != 'W' || header[2] != 'S' || declared < 8) {
      error = -1;
      return;
    }
    version = header[3];
    if (int64_t(declared) > kMaxMovieLength) {
      error = -2;
      return;
    }
    buffer = static_cast<uint8_t*>(std::malloc(declared));
    if (!buffer) {
      error = -2;
      return;
    }
    totalLength = declared;
    std::memcpy(buffer, header, 8);
    loadedLength = 8;
    cursor.Attach(buffer, 8, 8, uint32_t(totalLength));
  }
  if (!buffer) return;
  // Bytes beyond the declared length are dropped, which keeps the copy inside the allocation.
  const size_t room = size_t(totalLength) - loadedLength;
  const size_t take = length < room ? length : room;
  std::memcpy(buffer + loadedLength, bytes, take);
  loadedLength += uint32_t(take);
  cursor.size = loadedLength;
  if (!headerParsed && loadedLength > 20) {
    // The frame rectangle's size decides how many bytes the header needs.
    const int nbits = buffer[8] >> 3;
    // The rectangle is a 5-bit width and four fields of that width, rounded up to bytes. With 15
    // bits that is (5 + 60 + 7) / 8 = 9, so 8 + 9 + 4 = 21 bytes are needed, the last 4 for frame
    // rate and count.
    const uint32_t rectBytes = uint32_t(5 + 4 * nbits + 7) / 8;
    if (loadedLength >= 8 + rectBytes + 4 || IsFullyLoaded()) {
      SStreamCursor c;
      c.Attach(buffer, loadedLength, 8, uint32_t(totalLength));
      frameRect = c.ReadRect();
      // The file's 8.8 rate becomes 16.16: 12 frames a second is 0x0C00, then 786432, and the
      // duration below is 83 ms. A rate of zero gives a duration of zero.
      frameRate = int32_t(c.ReadU16()) << 8;
      frameDuration = frameRate > 0 ? int32_t(65536000 / frameRate) : 0;
      frameCount = c.ReadU16();
      currentFrame = -1;
      tagStart = scanPosition = c.pos;
      cursor.pos = c.pos;
      label = {};
      headerParsed = true;
      framesLoaded = 0;
    }
  }
  if (!headerParsed) return;
  if (IsFullyLoaded()) {
    // From here on this is a fixed mark, not a count, and must not be read as the number of
    // frames.
    framesLoaded = 16000;
    return;
  }
  // The scan resumes after the last complete tag, on its own cursor, so no ShowFrame is counted
  // twice and the timeline's position is left alone.
  SStreamCursor c;
  c.Attach(buffer, loadedLength, scanPosition, uint32_t(totalLength));
  while (true) {
    const int code = c.ReadTagHeader(loadedLength);
    if (code < 0) break;
    if (code == SwfTag::kShowFrame) ++framesLoaded;
    c.pos = c.tagEnd;
    scanPosition = c.pos;
    if (code == SwfTag::kEnd) break;
  }
}

// Keeps the bytes and the parsed header, so the movie can run again from its first tag. The root
// object goes before the characters, and the list of init actions is emptied so that they run
// again.
void SMovieLevel::ClearLevel() {
  if (display && rootObject) display->Remove(&display->root, uint16_t(levelNumber));
  rootObject = nullptr;
  SCharacter* removed = nullptr;
  {
    // All buckets are emptied into one list under the lock; freeing waits until it is released, as
    // in RemoveCharacter.
    SSoundLock lock(player ? player->Mixer() : nullptr);
    for (SCharacter*& head : buckets) {
      while (head) {
        SCharacter* c = head;
        head = c->next;
        c->next = removed;
        removed = c;
      }
    }
  }
  while (removed) {
    SCharacter* c = removed;
    removed = c->next;
    FreeCharacter(c);
  }
  currentFrame = -1;
  cursor.pos = tagStart;
  label = {};
  atEnd = false;
  jpegTables = SJpegTables();
  initActionsRun.clear();
  exports.clear();
}

// Searches from the newest export back, so a name exported twice means the later character. If
// that id is not in the dictionary the result is null, without trying an older entry.
SCharacter* SMovieLevel::FindExported(std::string_view name) const {
  for (auto it = exports.rbegin(); it != exports.rend(); ++it) {
    const bool same = version >= 7 ? it->first == name : EqualsNoCase(it->first, name);
    if (same) return FindCharacter(it->second);
  }
  return nullptr;
}

void SMovieLevel::FreeLevel() {
  // The mixer reads sound straight from the buffer: silence it first.
  StopStreamSound();
  if (player && player->Mixer()) player->Mixer()->StopThread(this);
  if (request && player) player->CloseStream(request);
  request = nullptr;
  // Characters point into the buffer, so they must go before it is freed.
  ClearLevel();
  if (sharedCount) {
    // Each holder of a shared buffer takes one off the count; going from 2 to 1 leaves the bytes
    // for the other, and the last frees both buffer and counter.
    if (--*sharedCount <= 0) {
      std::free(buffer);
      delete sharedCount;
    }
    sharedCount = nullptr;
  } else {
    std::free(buffer);
  }
  buffer = nullptr;
  // Detaches the cursor from the freed bytes. With totalLength and headerBytes reset below, the
  // next Append starts on a new header; url, the targets and variablesLoader keep their values.
  ResetThread();
  variables.clear();
  totalLength = -1;
  framesLoaded = -1;
  headerParsed = false;
  atEnd = false;
  headerBytes = 0;
  scanPosition = 0;
  version = 0;
  editorObjects = nullptr;
  variablesText.clear();
  frameRect = SFixedRect{0, 1440, 0, 1440};
}
