// Streaming sound: a timeline's SoundStreamBlock tags played by a channel
// that pulls them itself. The timeline only starts the channel; from then on
// the mixer's thread reads the thread's tags ahead of the timeline, one frame
// at a time, handing each frame's block to the channel, starting the event
// sounds of those frames in step with the stream, and telling the channel
// how much silence stands for a frame that carries no block.
#include <algorithm>

#include "player/level.h"
#include "player/player.h"
#include "player/sound.h"
#include "swf/format/swf_codes.h"

namespace {

// Blocks kept for one frame (a frame normally has one) and sounds a feed
// remembers ahead of the timeline: a hostile movie gets no more.
constexpr size_t kMaxBlocksPerFrame = 16;
constexpr size_t kMaxFeedSounds = 256;

bool IsMp3(int format) { return (format & 0xF0) == 0x20; }

const SSoundInfo* FeedSound(SSpriteThread* t, const SSoundChannel& ch, uint16_t id) {
  for (const auto& s : ch.sounds)
    if (s.first == id) return &s.second;
  // The dictionary changes only under the mixer's lock, which the feed holds.
  const SCharacter* c = t->level ? t->level->FindCharacter(id) : nullptr;
  return c && c->type == kCharSound ? &c->sound : nullptr;
}

}  // namespace

void ReadSoundInfo(SStreamCursor& c, SSoundChannel& ch) {
  const int flags = c.ReadByte();
  ch.syncFlags = flags >> 4;
  if (flags & 0x01) ch.inPoint = c.ReadU32();
  if (flags & 0x02) ch.outPoint = c.ReadU32();
  if (flags & 0x04) ch.loops = c.ReadU16();
  if (flags & 0x08) {
    const int n = c.ReadByte();
    for (int i = 0; i < n && c.RemainingInTag() >= 8; ++i) {
      SEnvelopePoint p;
      p.position = c.ReadU32();
      p.left = c.ReadU16();
      p.right = c.ReadU16();
      ch.envelope.push_back(p);
    }
  }
  if (ch.loops < 1) ch.loops = 1;
}

bool ReadSoundDefinition(SStreamCursor& c, SSoundInfo& sound) {
  sound.format = c.ReadByte();
  sound.sampleCount = c.ReadU32();
  const int codec = sound.format & 0xF0;
  if (codec == 0x20) {
    sound.seekSamples = c.ReadS16();
  } else if (codec != 0x00 && codec != 0x10 && codec != 0x30) {
    return false;
  }
  sound.data = c.data + c.pos;
  sound.length = c.RemainingInTag();
  return true;
}

// ---------------------------------------------------------------- timeline side

void SSpriteThread::StartStreamSound(uint32_t tag, int frame) {
  SSoundMix* mixer = player ? player->Mixer() : nullptr;
  if (!mixer) return;
  auto ch = std::make_shared<SSoundChannel>();
  ch->info = streamInfo;
  ch->info.data = nullptr;
  ch->info.length = 0;
  ch->info.seekSamples = 0;
  ch->stream = true;
  ch->owner = this;
  ch->fetch = StreamSoundFeed;
  ch->fetchThread = this;
  ch->startFrame = frame;
  ch->framesFed = frame;
  ch->nextTag = tag;
  ch->wait = streamWait;
  const int duration = level ? level->frameDuration : 0;
  ch->waitFrames =
      duration > 0 ? int(std::clamp<int64_t>(int64_t(player->soundBufferTime) * 1000 / duration, 0, 16000)) : 100;
  streamRestart = false;
  streamPending = false;
  PublishLoaded();
  {
    SSoundLock lock(mixer);
    ch->pass = streamPass;
    feedData = cursor.data;
  }
  if (mixer->Play(ch)) streamChannel = std::move(ch);
}

bool SSpriteThread::StreamCovers(uint32_t tag) {
  if (!streamChannel) return false;
  SSoundLock lock(player ? player->Mixer() : nullptr);
  const SSoundChannel& ch = *streamChannel;
  return (!ch.done && !ch.ended) || tag < ch.nextTag;
}

void SSpriteThread::PublishLoaded() {
  SSoundLock lock(player ? player->Mixer() : nullptr);
  feedLoaded = loadedLength;
  if (isLevel) {
    // A closed load brings nothing more, whole or not.
    const SMovieLevel* l = static_cast<const SMovieLevel*>(this);
    feedFramesLoaded = l->framesLoaded;
    feedWhole = l->IsFullyLoaded() || !l->request;
  } else {
    // A sprite's tags are all there once it is defined.
    feedFramesLoaded = 16000;
    feedWhole = true;
  }
}

bool SSpriteThread::ClaimStartSound(uint32_t tag) {
  SSoundLock lock(player ? player->Mixer() : nullptr);
  return ClaimStartSoundLocked(tag);
}

bool SSpriteThread::ClaimStartSoundLocked(uint32_t tag) {
  if (tag < soundClaim) return false;
  soundClaim = tag + 1;
  return true;
}

void SSpriteThread::RewindStreamSound() {
  SSoundLock lock(player ? player->Mixer() : nullptr);
  // The channel keeps its place in the list and plays out what is left of
  // the pass (the timeline may have got there first); the next pass's
  // first block starts a channel of its own.
  streamChannel.reset();
  ++streamPass;
  soundClaim = 0;
}

// ---------------------------------------------------------------- mixer side

int StreamSoundFeed(SSpriteThread* t, SSoundChannel& ch) {
  if (ch.ended) return 0;
  SSoundMix* mixer = t->player ? t->player->Mixer() : nullptr;
  // A pass of the timeline starts after the sound of the pass before it.
  if (mixer && mixer->StreamBefore(t, ch.pass)) return 0;
  if (ch.wait) {
    if (t->feedFramesLoaded < ch.framesFed + ch.waitFrames && !t->feedWhole) return 0;
    ch.wait = false;
  }
  const int format = ch.info.format;
  SStreamCursor c;
  c.Attach(t->feedData, t->feedLoaded, ch.nextTag, t->feedLoaded);
  bool frameHasBlock = false;
  while (true) {
    const int code = c.ReadTagHeader(t->feedLoaded);
    if (code < 0) {
      if (t->feedWhole) {
        // A movie cut off inside a tag: nothing more will come.
        ch.ended = true;
      } else {
        ch.wait = true;
      }
      return 0;
    }
    const uint32_t at = c.tagStart;
    ch.nextTag = c.tagEnd;
    switch (code) {
      case SwfTag::kEnd:
        ch.ended = true;
        return 0;
      case SwfTag::kShowFrame: {
        ++ch.framesFed;
        if (!frameHasBlock) {
          // A frame without a block is silence: as long as a block, or the
          // whole shortfall when the blocks so far came short of their
          // frames (MP3 blocks carry their own sample counts), so that the
          // next block starts with its frame.
          const int64_t due = int64_t(ch.framesFed - ch.startFrame) * int64_t(ch.info.sampleCount);
          const int64_t adjust = ch.handed - due;
          if (adjust < 0) {
            ch.latencyAdjust = int32_t(std::max<int64_t>(adjust, -0x7FFFFFFF));
            ch.latencyPending = true;
            ch.handed = due;
          } else {
            ch.handed += ch.info.sampleCount;
          }
        }
        return 1;
      }
      case SwfTag::kDefineSound: {
        const uint16_t id = c.ReadU16();
        SSoundInfo sound;
        if (!ReadSoundDefinition(c, sound)) break;
        auto known =
            std::find_if(ch.sounds.begin(), ch.sounds.end(), [&](const auto& s) { return s.first == id; });
        // The first definition of an id holds, as in the dictionary.
        if (known == ch.sounds.end() && ch.sounds.size() < kMaxFeedSounds) ch.sounds.emplace_back(id, sound);
        break;
      }
      case SwfTag::kStartSound: {
        const uint16_t id = c.ReadU16();
        const SSoundInfo* sound = FeedSound(t, ch, id);
        // A pass the timeline has left had its sounds started by the
        // timeline, which was ahead.
        if (!sound || !mixer || ch.pass != t->streamPass || !t->ClaimStartSoundLocked(at)) break;
        auto channel = std::make_shared<SSoundChannel>();
        channel->info = *sound;
        channel->owner = t;
        ReadSoundInfo(c, *channel);
        mixer->PlayLocked(channel);
        break;
      }
      case SwfTag::kSoundStreamBlock: {
        SSoundInfo block = ch.info;
        block.seekSamples = 0;
        if (IsMp3(format)) {
          block.sampleCount = c.ReadU16();
          const int16_t seek = c.ReadS16();
          // After a restart the first block with samples (or a negative
          // seek) arms the seek; the armed block with samples drops that
          // many decoded samples, unless the seek is negative, which waits
          // for the next block.
          if (ch.seekPending && (block.sampleCount > 0 || seek < 0)) {
            ch.seekPending = false;
            ch.seekArmed = true;
          }
          if (ch.seekArmed && block.sampleCount > 0 && seek >= 0) {
            const uint32_t skip = std::min<uint32_t>(uint32_t(seek), block.sampleCount);
            block.sampleCount -= skip;
            block.seekSamples = int16_t(skip);
            ch.seekArmed = false;
          }
        }
        block.data = c.data + c.pos;
        block.length = c.RemainingInTag();
        if (ch.blocks.size() < kMaxBlocksPerFrame) {
          ch.blocks.push_back(block);
          ch.handed += block.sampleCount;
        }
        frameHasBlock = true;
        break;
      }
      default:
        break;
    }
    c.pos = c.tagEnd;
  }
}
