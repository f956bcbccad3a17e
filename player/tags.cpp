// Tag dispatch: definitions add characters to the level's dictionary
// (pointing into the level's bytes), placements change the display, action
// tags queue actions.
#include <algorithm>
#include <string_view>
#include <vector>

#include "player/display.h"
#include "player/editor_objects.h"
#include "player/level.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "player/sound.h"
#include "player/sound_object.h"
#include "player/video.h"
#include "swf/format/swf_codes.h"

namespace {

// The stage's marker of the selected object: a 16-bit depth.
constexpr int kMarkObject = 1020;

// A timeline without a root object or a display still runs its tags; its placements simply have no
// effect.
void Place(SSpriteThread* t, SPlaceInfo& info, bool move) {
  if (!t->rootObject || !t->display) return;
  if (move) {
    t->display->Move(t->rootObject, info);
  } else {
    t->display->Place(t->rootObject, info);
  }
}

// Reads the id that opens a definition tag and enters the character in the dictionary. On null the
// caller just leaves its case, since the end of DispatchMovieTag moves the cursor past the tag
// anyway.
SCharacter* DefineCharacter(SMovieLevel* level, SStreamCursor& c, int code, uint8_t type) {
  const uint16_t id = c.ReadU16();
  SCharacter* ch = level->NewCharacter(id, type);
  if (!ch) return nullptr;
  ch->tagCode = uint16_t(code);
  return ch;
}

// Records where the rest of the tag lies without copying it, so the level's bytes must outlive the
// character. Call it after the leading fields have been read, because it starts at the current
// position.
void SetData(SCharacter* ch, const SStreamCursor& c) {
  ch->data = c.data + c.pos;
  ch->dataLength = c.tagEnd > c.pos ? c.tagEnd - c.pos : 0;
}

// The actions from the cursor to the tag's end, run on `t`'s timeline.
SActionEntry ActionEntryHere(const SStreamCursor& c, SSpriteThread* t) {
  SActionEntry e;
  // actions and length cover this block alone, while data and dataLength cover the whole readable
  // buffer it lies in.
  e.actions = c.data + c.pos;
  e.length = c.RemainingInTag();
  e.data = c.data;
  e.dataLength = c.End();
  e.thread = t;
  if (t->player && t->player->Engine()) e.instance = t->player->Engine()->ViewOfThread(t);
  return e;
}

// The sprites that a test compile adds for the stand-alone player (its
// trace channel, its local file names), known by their frame label: this
// player traces and loads by itself, and their scripts hook classes it does
// not have.
bool IsStandalonePlayerGlue(const SCharacter* sprite) {
  if (!sprite || sprite->type != kCharSprite || !sprite->data) return false;
  // Uses a cursor of its own, so the timeline's position is not disturbed. The sprite's data
  // begins at its first tag because the frame count was read before SetData.
  SStreamCursor c;
  c.Attach(sprite->data, sprite->dataLength, 0, sprite->dataLength);
  // Only the first four tags are searched, and the first label found decides.
  for (int tags = 0; tags < 4; ++tags) {
    const int code = c.ReadTagHeader(sprite->dataLength);
    // Stops at the sprite's end tag (0) or at a tag that is cut short (-1).
    if (code <= 0) return false;
    if (code == SwfTag::kFrameLabel) {
      const std::string_view label = c.ReadString();
      return label == "SWFDEBUGGINGOBJECT" || label == "SWFNETSTREAMFIX";
    }
    c.pos = c.tagEnd;
  }
  return false;
}

}  // namespace

// Runs exactly one tag of the timeline. Returns 2 once the end has been reached, 1 when the next
// tag is not complete yet, and otherwise the level's error, or 0 without a level.
int DispatchMovieTag(SSpriteThread* t) {
  if (t->atEnd) return 2;
  SStreamCursor& c = t->cursor;
  // Reading stops at the loaded length, so a movie can play while it is still arriving. An
  // incomplete tag leaves the cursor at its start, and a later call tries it again.
  const int code = c.ReadTagHeader(t->loadedLength);
  if (code < 0) return 1;
  SMovieLevel* level = t->level;
  switch (code) {
    case SwfTag::kEnd:
      // This call still returns normally; it is the next one that reports 2.
      t->atEnd = true;
      break;
    case SwfTag::kShowFrame:
      t->currentFrame++;
      break;
    case SwfTag::kDefineShape:
    case SwfTag::kDefineShape2:
    case SwfTag::kDefineShape3:
    case SwfTag::kDefineShape4:
    case SwfTag::kShapeByToken: {
      // Tokens refer to objects held by the editor. Without editor objects the tag is passed over
      // before any character is created.
      if (code == SwfTag::kShapeByToken && !level->editorObjects) break;
      SCharacter* ch = DefineCharacter(level, c, code, kCharShape);
      if (!ch) break;
      ch->bounds = c.ReadRect();
      if (code == SwfTag::kDefineShape4) {
        // Shape version 4 carries a second rectangle and a flag byte. Both must be read in every
        // movie version, or SetData would start too early, but the winding bit counts only from
        // version 10.
        c.ReadRect();
        const int flags = c.ReadByte();
        if (level->version >= 10) ch->windingRule = (flags & 0x04) != 0;
      }
      if (code == SwfTag::kShapeByToken) ch->editorToken = c.ReadU32();
      SetData(ch, c);
      break;
    }
    case SwfTag::kFreeCharacter:
      level->RemoveCharacter(c.ReadU16());
      break;
    case SwfTag::kPlaceObject: {
      SPlaceInfo info;
      info.character = level->FindCharacter(c.ReadU16());
      // A placement that names an unknown character is dropped whole.
      if (!info.character) break;
      info.depth = c.ReadU16();
      info.matrix = c.ReadMatrix();
      info.flags = kPlaceCharacter | kPlaceMatrix;
      // This tag has no flag for its colour transform; bytes left after the matrix are the only
      // sign that one follows.
      if (c.RemainingInTag() > 0) {
        info.cx = c.ReadColorTransform(false);
        info.flags |= kPlaceCxform;
      }
      Place(t, info, false);
      break;
    }
    case SwfTag::kRemoveObject:
    case SwfTag::kRemoveObject2: {
      // The older tag has the character id before the depth. The id is read only to get past it,
      // since removal goes by depth.
      if (code == SwfTag::kRemoveObject) c.ReadU16();
      const uint16_t depth = c.ReadU16();
      if (t->rootObject && t->display) t->display->Remove(t->rootObject, depth);
      break;
    }
    case SwfTag::kDefineBits:
    case SwfTag::kDefineBitsLossless:
    case SwfTag::kDefineBitsJPEG2:
    case SwfTag::kDefineBitsJPEG3:
    case SwfTag::kDefineBitsLossless2: {
      // Unlike the other definitions, a bitmap keeps its whole tag from the header on, so the
      // start is noted before the id is read.
      const uint32_t start = c.tagStart;
      SCharacter* ch = DefineCharacter(level, c, code, kCharBitmap);
      if (!ch) break;
      ch->data = c.data + start;
      ch->dataLength = c.tagEnd - start;
      // Starts with an empty core; the image is not decoded here.
      ch->bitmap = SBitmapCore();
      break;
    }
    case SwfTag::kBitmapByToken: {
      if (!level->editorObjects) break;
      SCharacter* ch = DefineCharacter(level, c, code, kCharBitmap);
      if (!ch) break;
      ch->editorToken = c.ReadU32();
      const SBitmapCore* bm = level->editorObjects->ResolveBitmap(ch->editorToken);
      // An unresolved token leaves the character defined but without an image. Otherwise the core
      // is a copy of the editor's, marked as borrowed and with its own lock count starting at
      // zero.
      if (bm) {
        ch->bitmap = *bm;
        ch->bitmap.borrowed = true;
        ch->bitmap.lockCount = 0;
      }
      break;
    }
    case SwfTag::kDefineButton:
    case SwfTag::kDefineButton2: {
      SCharacter* ch = DefineCharacter(level, c, code, kCharButton);
      if (!ch) break;
      // The newer button has one more byte before its records, which must be taken before SetData.
      if (code == SwfTag::kDefineButton2) ch->trackAsMenu = c.ReadByte();
      SetData(ch, c);
      break;
    }
    case SwfTag::kJPEGTables:
      // The first tables of a level stay in force; later ones are ignored.
      if (!level->jpegTables.data) {
        level->jpegTables.data = c.data + c.pos;
        level->jpegTables.size = c.RemainingInTag();
      }
      break;
    case SwfTag::kSetBackgroundColor: {
      uint8_t rgba[4];
      c.ReadColorBytes(rgba, false);
      // Red goes into the lowest byte and the alpha is always full: 0x11, 0x22, 0x33 become
      // 0xFF332211.
      const uint32_t colour = uint32_t(rgba[0]) | (uint32_t(rgba[1]) << 8) | (uint32_t(rgba[2]) << 16) | 0xFF000000u;
      if (t->display) t->display->SetBackgroundColor(colour, 1);
      break;
    }
    case SwfTag::kDefineFont: {
      SCharacter* ch = DefineCharacter(level, c, code, kCharFont);
      if (!ch) break;
      SetData(ch, c);
      break;
    }
    case SwfTag::kDefineFont2: {
      SCharacter* ch = DefineCharacter(level, c, code, kCharFont);
      if (!ch) break;
      ch->fontFlags = c.ReadU16();
      const uint32_t nameLength = c.ReadByte();
      // The name points into the level's bytes and is used with its length. One that claims more
      // bytes than the tag has left is not recorded.
      if (c.RemainingInTag() >= nameLength) {
        ch->fontName = c.data + c.pos;
        ch->fontNameLength = uint8_t(nameLength);
      }
      c.Skip(nameLength);
      ch->glyphCount = c.ReadU16();
      SetData(ch, c);
      break;
    }
    case SwfTag::kDefineFontInfo: {
      SCharacter* font = level->FindCharacter(c.ReadU16());
      // Adds to a font defined earlier, so the order of the tags matters. Only the first
      // information for a font is taken, and an id of another type is ignored.
      if (font && font->type == kCharFont && !font->fontInfo) {
        font->fontInfo = c.data + c.pos;
        font->fontInfoLength = c.RemainingInTag();
      }
      break;
    }
    case SwfTag::kDefineText:
    case SwfTag::kDefineText2:
    case SwfTag::kTextByToken: {
      if (code == SwfTag::kTextByToken && !level->editorObjects) break;
      SCharacter* ch = DefineCharacter(level, c, code, kCharText);
      if (!ch) break;
      ch->bounds = c.ReadRect();
      if (code == SwfTag::kTextByToken) ch->editorToken = c.ReadU32();
      SetData(ch, c);
      break;
    }
    case SwfTag::kDefineEditText: {
      SCharacter* ch = DefineCharacter(level, c, code, kCharEditText);
      if (!ch) break;
      ch->bounds = c.ReadRect();
      SetData(ch, c);
      break;
    }
    case SwfTag::kDoAction:
      // Frames passed over by a goto do not queue their actions. The others are only queued here,
      // not run.
      if (!t->seeking && t->display) {
        t->display->actions.Push(ActionEntryHere(c, t));
      }
      break;
    case SwfTag::kExportAssets: {
      // Names for the movie's own characters; a count beyond the tag stops
      // at its end.
      if (t != level) break;
      const int count = c.ReadU16();
      // An entry takes at least three bytes: two for the id and one for the terminator of an empty
      // name.
      for (int i = 0; i < count && c.RemainingInTag() >= 3; ++i) {
        const uint16_t id = c.ReadU16();
        const std::string_view name = c.ReadString();
        // The name is copied into a string of its own, and the list stops growing at 65536
        // entries.
        if (level->exports.size() < 65536) level->exports.emplace_back(std::string(name), id);
      }
      break;
    }
    case SwfTag::kDoInitAction: {
      // A sprite's initialisation (class registrations) runs once, the first
      // time the main timeline reaches it, also when a goto passes over it.
      if (t != level || !t->display) break;
      const uint16_t sprite = c.ReadU16();
      std::vector<uint16_t>& run = level->initActionsRun;
      // The list of sprite ids makes the block run once, however often the timeline passes this
      // tag again.
      if (std::find(run.begin(), run.end(), sprite) != run.end()) break;
      if (IsStandalonePlayerGlue(level->FindCharacter(sprite))) break;
      // Noted before it is queued. A sprite rejected just above is not noted, so it is checked
      // again on the next pass.
      run.push_back(sprite);
      t->display->initActions.Push(ActionEntryHere(c, t));
      break;
    }
    case SwfTag::kDefineSound: {
      // DefineCharacter is not used here because the sound header must be read and accepted before
      // the character may be created.
      const uint16_t id = c.ReadU16();
      SSoundInfo sound;
      // Codecs without a decoder define nothing.
      if (!ReadSoundDefinition(c, sound)) break;
      SCharacter* ch = level->NewCharacter(id, kCharSound, &sound);
      if (!ch) break;
      ch->tagCode = uint16_t(code);
      SetData(ch, c);
      break;
    }
    case SwfTag::kStartSound: {
      // The tag's offset identifies this start when the timeline claims it below.
      const uint32_t at = c.tagStart;
      const uint16_t id = c.ReadU16();
      if (t->seeking || !t->player || !t->player->Mixer()) break;
      SCharacter* snd = level->FindCharacter(id);
      if (!snd || snd->type != kCharSound) break;
      // A running stream's feed may have started it already, in step with
      // the stream.
      if (!t->ClaimStartSound(at)) break;
      auto channel = std::make_shared<SSoundChannel>();
      // The channel starts from the definition's sound, and then the settings in this tag are read
      // into it. The mix is set before the mixer receives the channel.
      channel->info = snd->sound;
      channel->owner = t;
      ReadSoundInfo(c, *channel);
      SetChannelMix(t->player, *channel);
      t->player->Mixer()->Play(channel);
      break;
    }
    case SwfTag::kSoundStreamBlock: {
      SSoundMix* mixer = t->player ? t->player->Mixer() : nullptr;
      if (t->seeking || !t->playing || !mixer) break;
      // The upper four bits hold the codec; a value above 3 is not streamed.
      if ((t->streamInfo.format >> 4) > 3) break;
      // The mixer pulls the following blocks of a running stream itself.
      if (t->StreamCovers(c.tagStart)) break;
      if (!t->player->timersRunning) {
        // The first frame runs before the timers start: its block starts
        // the stream once they do.
        if (!t->player->started && !t->streamPending) {
          // Only the first such block is remembered, because streamPending blocks the later ones.
          t->streamPending = true;
          t->streamPendingTag = c.tagStart;
        }
        break;
      }
      // The block comes before its frame's ShowFrame, which raises currentFrame, so the frame it
      // belongs to is one further: with currentFrame at 4 the call gets 5.
      t->StartStreamSound(c.tagStart, t->currentFrame + 1);
      break;
    }
    case SwfTag::kDefineButtonSound:
    case SwfTag::kDefineButtonCxform: {
      SCharacter* button = level->FindCharacter(c.ReadU16());
      // The button must already be defined. As with fonts, the first sounds and the first colour
      // transform win, and both are kept as pointers into the level's bytes.
      if (!button || button->type != kCharButton) break;
      if (code == SwfTag::kDefineButtonSound && !button->buttonSound) {
        button->buttonSound = c.data + c.pos;
        button->buttonSoundLength = c.RemainingInTag();
      } else if (code == SwfTag::kDefineButtonCxform && !button->buttonCxform) {
        button->buttonCxform = c.data + c.pos;
        button->buttonCxformLength = c.RemainingInTag();
      }
      break;
    }
    case SwfTag::kSoundStreamHead:
    case SwfTag::kSoundStreamHead2:
      t->streamFormat = c.ReadByte();
      t->streamInfo.format = c.ReadByte();
      t->streamInfo.sampleCount = c.ReadU16();
      // Only codec 2, MP3, has this extra field.
      if ((t->streamInfo.format & 0xF0) == 0x20) t->streamInfo.seekSamples = c.ReadS16();
      break;
    case SwfTag::kPlaceObject2:
    case SwfTag::kPlaceObject3: {
      SPlaceInfo info;
      // Each flag bit says whether a field is present, and the fields follow in a fixed order, so
      // each one must be read even if unused. Flags 0x26 mean depth, character, matrix and name.
      // info.flags records which of them were given.
      const int flags = c.ReadByte();
      const int flags2 = code == SwfTag::kPlaceObject3 ? c.ReadByte() : 0;
      info.flags2 = uint8_t(flags2);
      info.depth = c.ReadU16();
      // A class name may stand between the depth and the character id. It has no use here, but
      // leaving it unread would shift all that follows.
      if (code == SwfTag::kPlaceObject3 && ((flags2 & 0x08) || ((flags2 & 0x10) && (flags & 0x02)))) c.ReadString();
      if (flags & 0x02) {
        info.character = level->FindCharacter(c.ReadU16());
        // Leaving here drops the whole placement, and the unread fields are skipped with the tag.
        if (!info.character) break;
        info.flags |= kPlaceCharacter;
      }
      if (flags & 0x04) {
        info.matrix = c.ReadMatrix();
        info.flags |= kPlaceMatrix;
      }
      if (flags & 0x08) {
        info.cx = c.ReadColorTransform(true);
        info.flags |= kPlaceCxform;
      }
      if (flags & 0x10) {
        info.ratio = c.ReadU16();
        info.flags |= kPlaceRatio;
      }
      if (flags & 0x20) {
        info.name = std::string(c.ReadString());
        info.flags |= kPlaceName;
      }
      if (flags & 0x40) {
        info.clipDepth = c.ReadU16();
        info.flags |= kPlaceClipDepth;
      }
      if (code == SwfTag::kPlaceObject3) {
        if (flags2 & 0x01) {
          ReadFilterList(c, info.filters);
          info.flags |= kPlaceFilters;
        }
        if (flags2 & 0x02) {
          const int mode = c.ReadByte();
          // Modes 0 and 1 both mean normal blending, so they are stored as one value.
          info.blendMode = mode < 2 ? 1 : mode;
        }
        // These three values are not used, but the clip actions may follow them, so the cursor has
        // to pass them.
        if (flags2 & 0x04) c.ReadByte();  // bitmap caching
        if (flags2 & 0x20) c.ReadByte();  // visibility
        if (flags2 & 0x40) c.ReadU32();   // background colour
      }
      // A new sprite takes the clip actions (onClipEvent handlers) of its
      // placement; malformed ones give it none.
      if ((flags & 0x80) && !(flags & 0x01) && c.pos <= c.tagEnd)
        ReadClipActions(c.data + c.pos, c.data + c.tagEnd, level->version >= 6, info.clipActions);
      // Bit 0 tells a change to the object at this depth from a new placement.
      Place(t, info, (flags & 0x01) != 0);
      break;
    }
    case SwfTag::kDefineSprite: {
      SCharacter* ch = DefineCharacter(level, c, code, kCharSprite);
      if (!ch) break;
      // The frame count comes first; what SetData then records is the sprite's own tags, which are
      // not run at this point.
      ch->frameCount = c.ReadU16();
      SetData(ch, c);
      break;
    }
    case SwfTag::kDefineVideoStream: {
      SCharacter* ch = DefineCharacter(level, c, code, kCharVideo);
      if (!ch) break;
      c.ReadU16();  // frame count
      const int width = c.ReadU16(), height = c.ReadU16();
      c.ReadByte();  // deblocking and smoothing
      DefineVideoStream(ch, width, height, c.ReadByte());
      break;
    }
    case SwfTag::kVideoFrame: {
      SCharacter* ch = level->FindCharacter(c.ReadU16());
      // The frame number is read before the type check, so that the data passed on starts right
      // behind it.
      const int frame = c.ReadU16();
      if (ch && ch->type == kCharVideo)
        DecodeVideoStreamFrame(ch, frame, c.data + c.pos, c.tagEnd > c.pos ? c.tagEnd - c.pos : 0);
      break;
    }
    case SwfTag::kFrameLabel:
      t->label = c.ReadString();
      break;
    case SwfTag::kDefineMorphShape:
    case SwfTag::kDefineMorphShape2: {
      SCharacter* ch = DefineCharacter(level, c, code, kCharMorph);
      if (!ch) break;
      // A morph has two rectangles, for its start and its end, in that order.
      ch->bounds = c.ReadRect();
      ch->endBounds = c.ReadRect();
      if (code == SwfTag::kDefineMorphShape2) {
        // The edge bounds and the stroke flags draw nothing.
        c.ReadRect();
        c.ReadRect();
        c.ReadByte();
      }
      SetData(ch, c);
      break;
    }
    case kMarkObject: {
      const uint16_t depth = c.ReadU16();
      SPlayer* p = t->player;
      if (!p) break;
      // 0xFFFF sets the flag and forgets the marked object. Any other depth clears the flag and
      // looks the object up; if nothing is there, the previous mark stays.
      if (depth == 0xFFFF) {
        p->markedFlag = true;
        p->markedObject = nullptr;
      } else {
        p->markedFlag = false;
        SPlacedObject* o = t->rootObject && t->display ? t->display->FindAtDepth(t->rootObject, depth) : nullptr;
        if (o) p->markedObject = o;
      }
      break;
    }
    default:
      break;
  }
  // Each case may leave early or read too little or too much, because the cursor is set to the
  // tag's end here. Leftover bits are dropped so that the next header starts on a whole byte.
  c.pos = c.tagEnd;
  c.FlushBits();
  return level ? level->error : 0;
}
