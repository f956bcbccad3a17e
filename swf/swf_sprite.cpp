/*
 * Reads the tag stream of a timeline into frames and holds the script records, counters and
 * comparison code that go with it. ReadTags is the centre: it takes tags one at a time, changes
 * the frame being built, and at ShowFrame appends that frame and starts the next from a clone.
 * Characters go into a shared map, which nested sprites look up among their ancestors, so one map
 * serves the nesting levels. A nested sprite comes back through ReadFromSwf, and its counters are
 * then added to the enclosing sprite's. Frames are held by raw pointer and belong to the sprite or
 * display list whose vector holds them.
 */
#include "swf/swf_sprite.h"

#include <algorithm>
#include <set>

#include "swf/button_tags.h"
#include "swf/character_map.h"
#include "swf/control_tags.h"
#include "swf/format/swf_archive.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"
#include "swf/swf_tag_factory.h"

// The base class named in each macro is what DYNAMIC_DOWNCAST follows. A CDoInitAction therefore
// passes as a CDoAction, and both pass as a CCharacter, which ReadTags has to allow for when it
// fills the character map.
IMPLEMENT_SERIAL(CDoAction, CCharacter, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CDoInitAction, CDoAction, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CDefineSprite, CCharacter, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CDisplayList, CChild, VERSIONABLE_SCHEMA | 1)

bool IsSupportedAction(const CActionRecord& r) {
  using namespace SwfAction;
  // A code not listed here is only counted as unsupported by CountRecords; its record still stays
  // in the action list.
  switch (r.code) {
    case kNextFrame: case kPreviousFrame: case kPlay: case kStop:
    case kStopSounds: case kAdd: case kSubtract: case kMultiply: case kDivide: case kEquals: case kLess: case kAnd:
    case kOr: case kNot: case kStringEquals:
    case kPop: case kToInteger: case kGetVariable: case kSetVariable:
    case kStringAdd: case kGetProperty: case kSetProperty:
    case kStartDrag: case kEndDrag: case kStringLess:
    case kModulo:
    case kAdd2: case kLess2: case kEquals2: case kToNumber: case kToString:
    case kGetMember: case kSetMember: case kIncrement: case kDecrement:
    case kGreater: case kStringGreater:
    case kGotoFrame: case kGetURL: case kConstantPool: case kWaitForFrame: case kGoToLabel: case kWaitForFrame2:
    case kPush: case kGotoFrame2:
    case kFrameLabelMarker:
    // Statements, operators and branches the import writes as script text.
    case kTrace: case kDefineLocal: case kDefineLocal2: case kTypeOf: case kStringLength: case kMBStringLength:
    case kCharToAscii: case kMBCharToAscii: case kAsciiToChar: case kMBAsciiToChar: case kRandomNumber:
    case kTargetPath: case kGetTime: case kStringExtract: case kMBStringExtract: case kDelete: case kDelete2:
    case kStrictEquals: case kInstanceOf: case kBitLShift: case kBitRShift: case kBitURShift: case kBitAnd:
    case kBitXor: case kBitOr: case kCallFunction: case kCallMethod: case kNewObject: case kInitArray:
    case kInitObject:
    // Functions, loops and blocks the import rebuilds from their records.
    case kDefineFunction: case kDefineFunction2: case kReturn: case kThrow: case kStoreRegister: case kEnumerate:
    case kEnumerate2: case kSetTarget: case kSetTarget2: case kWith: case kTry: case kJump: case kIf: case kNewMethod:
    // Stack copies and swaps, clip and URL actions, calls and inheritance.
    case kPushDuplicate: case kStackSwap: case kCloneSprite: case kRemoveSprite: case kCall: case kGetURL2:
    case kExtends: case kCastOp:
      return true;
    default:
      return false;
  }
}

// Packs a label into an action record so that it keeps its place among the frame's actions. The
// data is the UTF-16 units with the low byte first, a zero unit, then one flag byte: "A" as a
// named anchor becomes 41 00 00 00 01 (hex).
CActionRecord MakeFrameLabelRecord(const CString& label, bool namedAnchor) {
  CActionRecord r;
  r.code = SwfAction::kFrameLabelMarker;
  for (char16_t u : label.str()) {
    r.data.push_back(BYTE(u));
    r.data.push_back(BYTE(u >> 8));
  }
  r.data.push_back(0);
  r.data.push_back(0);
  r.data.push_back(namedAnchor ? 1 : 0);
  return r;
}

// Reverses MakeFrameLabelRecord. On false, label and namedAnchor are left as they were.
bool ParseFrameLabelRecord(const CActionRecord& r, CString& label, bool& namedAnchor) {
  if (r.code != SwfAction::kFrameLabelMarker) return false;
  std::u16string units;
  size_t i = 0;
  // Needs two bytes per step, so an odd byte at the end is never read as half a unit. For the five
  // bytes of "A" the loop stops at i = 2, on the zero unit, and the flag is then found at i + 2 =
  // 4.
  for (; i + 1 < r.data.size(); i += 2) {
    const char16_t u = char16_t(r.data[i] | (r.data[i + 1] << 8));
    if (u == 0) break;
    units += u;
  }
  // True only when the loop ran out of data without meeting the zero unit. A missing flag byte, in
  // contrast, is accepted and means no named anchor.
  if (i + 1 >= r.data.size()) return false;
  label = CString(units);
  namedAnchor = i + 2 < r.data.size() && r.data[i + 2] != 0;
  return true;
}

// Fills records up to the end code. On false, the records read before the failure stay in the
// list, because it is cleared only at the start.
bool ReadActionRecords(CSwfArchive& ar, CActionRecords& records) {
  records.clear();
  for (;;) {
    BYTE code = 0;
    // A list may also stop without an end code, provided the data is used up exactly and the
    // position has not passed the limit.
    if (!ar.ReadU8(code)) return ar.GetRemaining() == 0 && ar.GetPosition() <= ar.GetLimit();
    if (code == SwfAction::kEnd) return true;
    CActionRecord r;
    r.code = code;
    if (SwfAction::HasLength(code)) {
      WORD length = 0;
      // The length is compared with what remains before the buffer is sized, so a record that
      // claims more than the data holds fails without an allocation for it.
      if (!ar.ReadU16(length) || length > ar.GetRemaining()) return false;
      r.data.resize(length);
      if (length && !ar.ReadBytes(r.data.data(), length)) return false;
    }
    records.push_back(std::move(r));
  }
}

// Uses the same HasLength test as ReadActionRecords, so a length and data are written for exactly
// those codes where the reader expects them.
void WriteActionRecords(CSwf& writer, const CActionRecords& records, bool end) {
  for (const CActionRecord& r : records) {
    if (r.code == SwfAction::kFrameLabelMarker) continue;  // frame labels travel as FrameLabel tags
    writer.WriteU8(r.code);
    if (SwfAction::HasLength(r.code)) {
      writer.WriteU16(DWORD(r.data.size()));
      writer.WriteBytes(r.data.data(), r.data.size());
    }
  }
  if (end) writer.WriteU8(SwfAction::kEnd);
}

// ---- CDoAction / CDoInitAction ------------------------------------------------------

bool CDoAction::ReadActions(CSwfArchive& ar) { return ReadActionRecords(ar, m_records); }
bool CDoAction::ReadFromSwf(CSwfArchive& ar) { return ReadActions(ar); }

void CDoAction::WriteToSwf(CSwf& writer) const {
  writer.BeginTag(SwfTag::kDoAction);
  WriteActionRecords(writer, m_records);
  writer.EndTag();
}

void CDoAction::CopyFrom(const CChild* other) {
  CCharacter::CopyFrom(other);
  if (const CDoAction* a = DYNAMIC_DOWNCAST(CDoAction, other)) m_records = a->m_records;
}

bool CDoAction::IsEqual(const CChild* other) const {
  const CDoAction* a = DYNAMIC_DOWNCAST(CDoAction, other);
  return a && a->m_records == m_records && CCharacter::IsEqual(other);
}

// The sprite id comes before the actions in this tag, so it has to be consumed first; otherwise
// its two bytes would be read as action codes.
bool CDoInitAction::ReadFromSwf(CSwfArchive& ar) {
  WORD id = 0;
  if (!ar.ReadU16(id)) return false;
  m_nSpriteId = id;
  return ReadActions(ar);
}

void CDoInitAction::WriteToSwf(CSwf& writer) const {
  writer.BeginTag(SwfTag::kDoInitAction);
  writer.WriteU16(DWORD(m_nSpriteId));
  WriteActionRecords(writer, GetRecords());
  writer.EndTag();
}

void CDoInitAction::CopyFrom(const CChild* other) {
  CDoAction::CopyFrom(other);
  const CDoInitAction* a = DYNAMIC_DOWNCAST(CDoInitAction, other);
  // The source may be a plain CDoAction: its records were copied by the base call, but it has no
  // sprite id, so -1 is set instead of keeping the old one.
  m_nSpriteId = a ? a->m_nSpriteId : -1;
}

bool CDoInitAction::IsEqual(const CChild* other) const {
  const CDoInitAction* a = DYNAMIC_DOWNCAST(CDoInitAction, other);
  return a && a->m_nSpriteId == m_nSpriteId && CDoAction::IsEqual(other);
}

// ---- counters --------------------------------------------------------------------------

void SSwfImportCounters::Add(const SSwfImportCounters& o) {
  // Each field is summed separately. A counter added to the struct needs a line here too, or the
  // values from nested sprites will be missing in the enclosing sprite's totals.
  for (int i = 0; i < kCategoryCount; ++i) {
    count[i] += o.count[i];
    bytes[i] += o.bytes[i];
  }
  buttonActionLists += o.buttonActionLists;
  buttonActions += o.buttonActions;
  buttonActionsUnsupported += o.buttonActionsUnsupported;
  frameEvents += o.frameEvents;
  frameActions += o.frameActions;
  frameActionsUnsupported += o.frameActionsUnsupported;
  initFrames += o.initFrames;
  initActions += o.initActions;
  initActionsUnsupported += o.initActionsUnsupported;
  clipEvents += o.clipEvents;
  clipEventsUnsupported += o.clipEventsUnsupported;
  clipActions += o.clipActions;
  clipActionsUnsupported += o.clipActionsUnsupported;
  nestedSprites += o.nestedSprites;
  masks += o.masks;
}

// ---- CDefineSprite -------------------------------------------------------------------

CDefineSprite::~CDefineSprite() { DeleteFrames(); }

void CDefineSprite::DeleteFrames() {
  for (CFrame* f : m_frames) delete f;
  m_frames.clear();
}

// Takes ownership: the frame is deleted by DeleteFrames, KeepOnlyFrames or the cut in ReadFromSwf.
void CDefineSprite::AppendFrame(CFrame* frame) {
  frame->SetParent(this);
  m_frames.push_back(frame);
}

// Drops the frames not listed but moves their initialisation actions to the next kept frame, or to
// the last kept one when none follows. With five frames and indexes {3, 1}, frame 0 hands its
// actions to 1, and frames 2 and 4 hand theirs to 3. The order of the indexes, duplicates and
// values out of range make no difference; frames stay in timeline order.
void CDefineSprite::KeepOnlyFrames(const std::vector<int>& indexes) {
  std::vector<bool> keep(m_frames.size(), false);
  for (int i : indexes)
    if (i >= 0 && size_t(i) < m_frames.size()) keep[size_t(i)] = true;
  std::vector<CFrame*> kept;
  std::vector<CFrame*> gone;  // going, with init actions owed to the next kept frame
  for (size_t i = 0; i < m_frames.size(); ++i) {
    CFrame* f = m_frames[i];
    if (!keep[i]) {
      gone.push_back(f);
      continue;
    }
    // The actions are handed over in their recorded order, and before the delete, since they are
    // read out of the frame that is going.
    for (CFrame* g : gone)
      for (LONG id : g->GetInitActionOrder()) f->AddInitActions(id, g->GetInitActions().at(id));
    for (CFrame* g : gone) delete g;
    gone.clear();
    kept.push_back(f);
  }
  // Handles the dropped frames after the last kept one. If nothing was kept, there is no frame to
  // receive the actions and they are deleted with their frames.
  if (!kept.empty())
    for (CFrame* g : gone)
      for (LONG id : g->GetInitActionOrder()) kept.back()->AddInitActions(id, g->GetInitActions().at(id));
  for (CFrame* g : gone) delete g;
  m_frames = std::move(kept);
}

namespace {

// The result indexes the count and bytes arrays. Script, label and export tags would fall under
// kOthers, but ReadTags handles them in cases of their own that do not use the category.
SSwfImportCounters::Category CategoryOf(int code) {
  using C = SSwfImportCounters;
  switch (code) {
    case SwfTag::kDefineShape:
    case SwfTag::kDefineShape2:
    case SwfTag::kDefineShape3:
    case SwfTag::kShapeCode67:
    case SwfTag::kDefineShape4: return C::kShapes;
    case SwfTag::kDefineBits:
    case SwfTag::kJPEGTables:
    case SwfTag::kDefineBitsLossless:
    case SwfTag::kDefineBitsJPEG2:
    case SwfTag::kDefineBitsJPEG3:
    case SwfTag::kDefineBitsLossless2: return C::kImages;
    case SwfTag::kDefineFont:
    case SwfTag::kDefineFontInfo:
    case SwfTag::kDefineFont2:
    case SwfTag::kDefineFontInfo2: return C::kFonts;
    case SwfTag::kDefineText:
    case SwfTag::kDefineText2:
    case SwfTag::kDefineTextFormat: return C::kTexts;
    case SwfTag::kDefineEditText: return C::kEditTexts;
    case SwfTag::kDefineButton:
    case SwfTag::kDefineButtonCxform:
    case SwfTag::kDefineButton2: return C::kButtons;
    case SwfTag::kDefineSprite: return C::kMovieClips;
    case SwfTag::kDefineSound:
    case SwfTag::kStartSound:
    case SwfTag::kDefineButtonSound:
    case SwfTag::kSoundStreamHead:
    case SwfTag::kSoundStreamBlock:
    case SwfTag::kSoundStreamHead2: return C::kSounds;
    case SwfTag::kDefineMorphShape:
    case SwfTag::kDefineMorphShape2: return C::kMorphShapes;
    case SwfTag::kDefineVideo:
    case SwfTag::kDefineVideoStream:
    case SwfTag::kVideoFrame: return C::kVideos;
    case SwfTag::kPlaceObject:
    case SwfTag::kPlaceObject2: return C::kPlaceTags;
    case SwfTag::kRemoveObject:
    case SwfTag::kRemoveObject2: return C::kRemoveTags;
    case SwfTag::kShowFrame: return C::kShowFrames;
    case SwfTag::kSetBackgroundColor: return C::kBgColors;
    case SwfTag::kEnd: return C::kEnds;
    case SwfTag::kProductInfo:
    case SwfTag::kGenerateFrame:
    case SwfTag::kGeneratorCommand:
    case SwfTag::kDefineCommandObject: return C::kGenerator;
    case SwfTag::kPathsArePostScript: return C::kPathStyles;
    case SwfTag::kFreeCharacter: return C::kFreeChars;
    default: return C::kOthers;
  }
}

// The answer goes to AddCharacter together with the tag. This list is separate from CategoryOf:
// font info, start-sound and placement tags have a category there, yet give false here.
bool ResolvesPending(int code) {
  switch (code) {
    case SwfTag::kDefineShape:
    case SwfTag::kDefineShape2:
    case SwfTag::kDefineShape3:
    case SwfTag::kShapeCode67:
    case SwfTag::kDefineShape4:
    case SwfTag::kDefineBits:
    case SwfTag::kDefineBitsLossless:
    case SwfTag::kDefineBitsJPEG2:
    case SwfTag::kDefineBitsJPEG3:
    case SwfTag::kDefineBitsLossless2:
    case SwfTag::kDefineButton:
    case SwfTag::kDefineButton2:
    case SwfTag::kDefineFont:
    case SwfTag::kDefineFont2:
    case SwfTag::kDefineText:
    case SwfTag::kDefineText2:
    case SwfTag::kDefineTextFormat:
    case SwfTag::kDefineSound:
    case SwfTag::kDefineButtonSound:
    case SwfTag::kSoundStreamHead:
    case SwfTag::kSoundStreamBlock:
    case SwfTag::kSoundStreamHead2:
    case SwfTag::kDefineEditText:
    case SwfTag::kDefineVideo:
    case SwfTag::kDefineVideoStream:
    case SwfTag::kDefineMorphShape:
    case SwfTag::kDefineMorphShape2:
    case SwfTag::kDefineSprite: return true;
    default: return false;
  }
}

void CountRecords(const CActionRecords& records, DWORD& supported, DWORD& unsupported) {
  // Both operands are DWORD references, so the conditional selects the caller's own counter and
  // the increment lands there.
  for (const CActionRecord& r : records) (IsSupportedAction(r) ? supported : unsupported)++;
}

}  // namespace

// Returns true only when an End tag is reached; using up the length without one gives false. The
// frames finished until then are kept either way. Without a map, tags are still read and frames
// built, but no character, background colour, export name or JPEG table is recorded.
bool CDefineSprite::ReadTags(CSwfArchive& ar, CCharacterMap* map, int wantedId) {
  // The frame being built is not in m_frames until ShowFrame. Whatever follows the last ShowFrame
  // is therefore discarded with it.
  auto current = std::make_unique<CFrame>();
  current->SetParent(this);
  // Pairs of depth and character, kept as a set so that a mask placed again at the same depth in
  // later frames counts once.
  std::set<DWORD> maskPairs;
  bool frameHasActions = false, frameHasInit = false;
  // A character was placed in the frame (the clips it made run their first
  // frame before the actions of the tags that follow); a depth was emptied
  // (what left ran its unload before them). Actions after a removal alone
  // go after the frame's changes, unless a placement follows: the new
  // clips must not run before them.
  bool framePlaced = false, frameRemoved = false, afterRemovalOnly = false;
  const LONGLONG bodyStart = ar.GetPosition();
  bool result = false;
  // Has to run exactly once on each way out: skipping it leaves the fill bitmaps unresolved and
  // the masks uncounted, while a second call would add the masks twice. A new early return needs
  // it as well.
  auto finish = [&]() {
    if (map) map->ResolveFillBitmaps();
    m_counters.masks += DWORD(maskPairs.size());
  };
  // The length is counted from where this call began and is tested only between tags.
  while (ar.GetPosition() - bodyStart < LONGLONG(GetLength())) {
    std::unique_ptr<CTag> tag(ReadSwfTag(ar, map ? static_cast<CChild*>(map) : this, wantedId));
    // A note is added only when the data ran out; a tag that failed for another reason ends the
    // timeline without one from here.
    if (!tag) {
      if (ar.GetRemaining() == 0) ar.AddNote(CString("Tags: the data ends inside a tag"));
      finish();
      return false;
    }
    const int code = tag->GetCode();
    const auto category = CategoryOf(code);
    auto countTag = [&](SSwfImportCounters::Category c) {
      ++m_counters.count[c];
      m_counters.bytes[c] += tag->GetFileSize();
    };
    switch (code) {
      case SwfTag::kEnd:
        countTag(category);
        result = true;
        finish();
        return result;
      case SwfTag::kShowFrame: {
        countTag(category);
        // The number of frames already finished, so numbering starts at 0.
        current->SetFrameNumber(WORD(m_frames.size()));
        // Each ShowFrame clones the whole display list, so a few bytes of input can cost many
        // objects. The charge is made before cloning and covers the entries plus the frame itself:
        // 200 placements cost 201. When it is refused, the frame being built is dropped.
        if (!ar.ChargeObjects(LONGLONG(current->GetDisplayList().size()) + 1)) {
          ar.AddNote(CString("Frames: too many objects, the rest of the movie was not read"));
          finish();
          return false;
        }
        // Placements persist from frame to frame in SWF, so the next frame starts with the present
        // ones; scripts belong to one frame and are cleared from the copy. The clone must be made
        // before current gives up its frame to AppendFrame.
        CFrame* next = static_cast<CFrame*>(current->Clone(this));  // shares the entries
        next->ClearFrameActions();
        AppendFrame(current.release());
        current.reset(next);
        frameHasActions = frameHasInit = framePlaced = frameRemoved = afterRemovalOnly = false;
        break;
      }
      case SwfTag::kFreeCharacter:
        countTag(category);
        if (map) {
          const WORD freed = static_cast<CFreeCharacter*>(tag.get())->GetCharacterId();
          // The old character gets another id so that a later definition can use the freed one
          // without changing what is already placed.
          const WORD fresh = map->RenumberCharacter(freed, this);
          // The frame being built holds placements too; they keep pointing
          // at the freed character under its new id.
          if (fresh != freed) current->ReplaceCharacterId(freed, fresh);
        }
        break;
      case SwfTag::kPlaceObject:
      case SwfTag::kPlaceObject2: {
        countTag(category);
        auto* place = static_cast<CPlaceObject*>(tag.get());
        place->SetFrameNumber(WORD(m_frames.size()));
        if (code == SwfTag::kPlaceObject2) {
          auto* place2 = static_cast<CPlaceObject2*>(place);
          // The key holds the depth in the upper 16 bits and the character id in the lower: depth
          // 3 with character 7 gives 3 * 65536 + 7 = 196615.
          if (place2->GetClipDepth() != 0)
            maskPairs.insert((DWORD(place2->GetDepth()) << 16) | place2->GetCharacterId());
        }
        // Flags and action lists are parallel arrays: entry i of one belongs to entry i of the
        // other.
        for (size_t i = 0; i < place->GetClipEventFlags().size(); ++i) {
          const DWORD flags = place->GetClipEventFlags()[i];
          const CActionRecords& actions = place->GetClipActions()[i];
          // Either bit makes the whole event unsupported, even if others are set: flags 0x5
          // contain 0x4 and fail, 0x3 passes. All actions of such an event count as unsupported,
          // whatever their codes.
          if (!(flags & 0x4) && !(flags & 0x100)) {
            ++m_counters.clipEvents;
            CountRecords(actions, m_counters.clipActions, m_counters.clipActionsUnsupported);
          } else {
            ++m_counters.clipEventsUnsupported;
            m_counters.clipActionsUnsupported += DWORD(actions.size());
          }
        }
        // Charged before the frame is changed, so a refusal leaves the placement out entirely.
        // Removal below follows the same order.
        if (!ar.ChargeWork(current->CountFrom(place->GetDepth()))) {
          ar.AddNote(CString("Frames: the placements are too complex, the rest of the movie was not read"));
          finish();
          return false;
        }
        current->AddPlacement(place);
        // Only the first placement of a character in the frame matters here. For the sequence
        // remove, actions, place, the actions were marked as coming after the changes, and this
        // placement takes that mark back.
        if (place->HasCharacter() && !framePlaced) {
          framePlaced = true;
          if (afterRemovalOnly) current->UnmarkActionsAfterPlacements();
        }
        break;
      }
      case SwfTag::kRemoveObject:
      case SwfTag::kRemoveObject2:
        countTag(category);
        if (!ar.ChargeWork(current->CountFrom(static_cast<CRemoveObject2*>(tag.get())->GetDepth()))) {
          ar.AddNote(CString("Frames: the placements are too complex, the rest of the movie was not read"));
          finish();
          return false;
        }
        current->RemoveDepth(static_cast<CRemoveObject2*>(tag.get())->GetDepth());
        frameRemoved = true;
        break;
      case SwfTag::kJPEGTables:
        countTag(category);
        if (map) map->SetJPEGTables(static_cast<CJPEGTables*>(tag.get()));
        break;
      case SwfTag::kDefineButton:
      case SwfTag::kDefineButton2:
        countTag(category);
        // The tag code alone does not prove the class of the object, so the cast is checked; an
        // object of another class is counted as a tag but adds no action counts.
        if (const auto* button = DYNAMIC_DOWNCAST(CDefineButton, tag.get())) {
          m_counters.buttonActionLists += DWORD(button->actionLists.GetSize());
          for (const CActionRecords& actions : button->actionLists.Get())
            CountRecords(actions, m_counters.buttonActions, m_counters.buttonActionsUnsupported);
        }
        break;
      case SwfTag::kDefineButtonCxform:
        countTag(category);
        if (map) {
          if (const auto* cx = DYNAMIC_DOWNCAST(CDefineButtonCxform, tag.get())) map->ApplyButtonCxform(*cx);
        }
        break;
      case SwfTag::kSetBackgroundColor:
        countTag(category);
        if (map) {
          if (const auto* bg = DYNAMIC_DOWNCAST(CSetBackgroundColor, tag.get()))
            map->SetBackgroundColor(bg->GetColor());
        }
        break;
      case SwfTag::kDoAction: {
        const auto* action = DYNAMIC_DOWNCAST(CDoAction, tag.get());
        if (action) {
          if (framePlaced || frameRemoved) {
            // Compares with the present number of actions, so it has to run before the mark is set
            // and before this tag's records are appended.
            if (!framePlaced && current->GetFirstActionAfterPlacements() == current->GetActions().size())
              afterRemovalOnly = true;
            current->MarkActionsAfterPlacements();
          }
          current->BeginActionTag();
          // Several action tags in one frame are joined into a single list, in file order.
          for (const CActionRecord& r : action->GetRecords()) current->GetActions().push_back(r);
          CountRecords(action->GetRecords(), m_counters.frameActions, m_counters.frameActionsUnsupported);
        }
        // Counts frames with scripts, not tags: two action tags and a label in one frame make one
        // frame event.
        if (!frameHasActions) ++m_counters.frameEvents;
        frameHasActions = true;
        break;
      }
      case SwfTag::kFrameLabel: {
        const auto* label = DYNAMIC_DOWNCAST(CFrameLabel, tag.get());
        // The label is stored as a marker record at its position among the actions;
        // WriteActionRecords leaves it out again.
        if (label) current->GetActions().push_back(MakeFrameLabelRecord(label->GetLabel(), label->IsNamedAnchor()));
        ++m_counters.frameActions;
        if (!frameHasActions) ++m_counters.frameEvents;
        frameHasActions = true;
        break;
      }
      case SwfTag::kDoInitAction: {
        const auto* init = DYNAMIC_DOWNCAST(CDoInitAction, tag.get());
        if (init) {
          // Initialisation actions are stored by sprite id, apart from the frame's ordinary
          // actions.
          current->AddInitActions(init->GetSpriteId(), init->GetRecords());
          CountRecords(init->GetRecords(), m_counters.initActions, m_counters.initActionsUnsupported);
        }
        if (!frameHasInit) ++m_counters.initFrames;
        frameHasInit = true;
        break;
      }
      case SwfTag::kDefineSprite: {
        if (const auto* sprite = DYNAMIC_DOWNCAST(CDefineSprite, tag.get())) {
          // Saved before Add, which mixes the nested sprite's clip count into this one.
          const DWORD clips = m_counters.count[SSwfImportCounters::kMovieClips];
          m_counters.Add(sprite->m_counters);
          // The nested sprite counts itself besides its inner clips: with 2 clips so far and 3
          // inside, the result is 2 + 1 + 3 = 6.
          m_counters.count[SSwfImportCounters::kMovieClips] =
              clips + 1 + sprite->m_counters.count[SSwfImportCounters::kMovieClips];
          // The size of the sprite's tag already covers the clips inside it, so their bytes are
          // taken out again. With 100 bytes so far, 40 in inner clips and a tag of 90, Add gives
          // 140, and 140 - 40 + 90 = 190.
          m_counters.bytes[SSwfImportCounters::kMovieClips] =
              m_counters.bytes[SSwfImportCounters::kMovieClips] -
              sprite->m_counters.bytes[SSwfImportCounters::kMovieClips] + tag->GetFileSize();
          ++m_counters.nestedSprites;
        } else {
          countTag(category);
        }
        break;
      }
      case SwfTag::kExportAssets:
        // The names are kept (a movie opened from the file gives them to
        // its library symbols): nothing is lost to report.
        if (map) {
          // The frame passed here counts from 1, unlike SetFrameNumber above: with two frames
          // finished, the names are recorded for frame 3.
          if (const auto* exports = DYNAMIC_DOWNCAST(CExportAssetsTag, tag.get()))
            for (const CExportAssetsTag::SEntry& e : exports->GetEntries())
              map->AddExport(e.id, e.name, int(m_frames.size()) + 1);
        }
        break;
      case SwfTag::kStartSound:
        countTag(category);
        ++m_counters.frameActionsUnsupported;
        break;
      default:
        countTag(category);
        break;
    }
    if (map) {
      // Runs after the switch, so the cases above still had the tag in hand before the map could
      // take it over.
      if (auto* character = DYNAMIC_DOWNCAST(CCharacter, tag.get())) {
        // The script classes derive from CCharacter without defining a character, so the class
        // test alone would let them into the map.
        const bool defining = code != SwfTag::kDoAction && code != SwfTag::kDoInitAction &&
                              code != SwfTag::kFrameLabel && code != SwfTag::kEnd;
        if (defining) {
          const WORD id = character->GetCharacterId();
          // Ownership passes to the map only if it now holds this very object under its own id.
          // Otherwise tag keeps it and deletes it at the end of this pass.
          if (map->AddCharacter(character, true, ResolvesPending(code)) == id && map->Lookup(id) == character)
            tag.release();
        }
      }
    }
  }
  finish();
  return result;
}

bool CDefineSprite::ReadFromSwf(CSwfArchive& ar) {
  // Clears frames and counters first, so reading into a used object does not add to its earlier
  // content.
  DeleteFrames();
  m_counters = SSwfImportCounters();
  if (!CCharacter::ReadFromSwf(ar)) return false;
  WORD frames = 0;
  if (!ar.ReadU16(frames)) return false;
  // Once this succeeds, LeaveSprite must be reached or the nesting depth stays raised; the refused
  // path returns without it.
  if (!ar.EnterSprite()) {
    // Too deep to be a real movie: the clip stays empty and the reader goes
    // on behind it.
    ar.AddNote(CString("Movie clips: nested too deeply, the inner ones were skipped"));
    return true;
  }
  const DWORD saved = GetLength();
  // The character id and the frame count, two bytes each, are already read, and ReadTags measures
  // from its own start: a length of 50 leaves 46. The signed 64-bit subtraction keeps a length
  // below 4 from wrapping to a huge value; it becomes 0. The full length is restored below.
  SetLength(DWORD(std::max<LONGLONG>(LONGLONG(saved) - 4, 0)));
  // The result is not passed on: a clip whose tags end early keeps its finished frames, and the
  // enclosing timeline goes on.
  ReadTags(ar, static_cast<CCharacterMap*>(FindAncestorOfClass(RUNTIME_CLASS(CCharacterMap))), -1);
  // Players stop a clip at the frame count its header gives: frames past it
  // never show (a count of 0 stops nothing), and the initialisation actions
  // they hold never run.
  if (frames > 0 && m_frames.size() > frames) {
    // The vector holds raw pointers, so the surplus frames are deleted before it shrinks: with a
    // count of 2 and five frames read, frames 2 to 4 go.
    for (size_t i = frames; i < m_frames.size(); ++i) delete m_frames[i];
    m_frames.resize(frames);
  }
  SetLength(saved);
  ar.LeaveSprite();
  return true;
}

void CDefineSprite::WriteToSwf(CSwf& writer) const {
  writer.BeginTag(SwfTag::kDefineSprite);
  writer.WriteU16(GetCharacterId());
  writer.WriteU16(DWORD(m_frames.size()));
  writer.WriteEndTag();
  writer.EndTag();
}

bool CDefineSprite::ReplaceBitmapReference(WORD oldId, WORD newId) {
  bool any = false;
  // The |= form calls ReplaceCharacterId on every frame, even after one has reported a change. A
  // frame still being built is not in this list, which is why ReadTags updates it separately.
  for (CFrame* f : m_frames) any |= f->ReplaceCharacterId(oldId, newId);
  return any;
}

void CDefineSprite::CopyFrom(const CChild* other) {
  CCharacter::CopyFrom(other);
  const CDefineSprite* s = DYNAMIC_DOWNCAST(CDefineSprite, other);
  // Copying onto itself must stop here, because DeleteFrames would destroy the frames about to be
  // cloned.
  if (!s || s == this) return;
  DeleteFrames();
  for (const CFrame* f : s->m_frames) AppendFrame(static_cast<CFrame*>(f->Clone(this)));
}

bool CDefineSprite::IsEqual(const CChild* other) const {
  const CDefineSprite* s = DYNAMIC_DOWNCAST(CDefineSprite, other);
  // Compares the frame counts before the loop, which indexes both lists with the same i.
  if (!s || s->m_frames.size() != m_frames.size()) return false;
  for (size_t i = 0; i < m_frames.size(); ++i)
    if (!m_frames[i]->IsEqual(s->m_frames[i])) return false;
  return CCharacter::IsEqual(other);
}

// The display list owns its frames just as a sprite does.
CDisplayList::~CDisplayList() {
  for (CFrame* f : m_frames) delete f;
}

void CDisplayList::CopyFrom(const CChild* other) {
  const CDisplayList* d = DYNAMIC_DOWNCAST(CDisplayList, other);
  // Another class or the object itself leaves the present frames untouched.
  if (!d || d == this) return;
  for (CFrame* f : m_frames) delete f;
  m_frames.clear();
  for (const CFrame* f : d->m_frames) m_frames.push_back(static_cast<CFrame*>(f->Clone(this)));
}

// Equal means the same number of frames, each equal to the one at the same index; the order
// matters.
bool CDisplayList::IsEqual(const CChild* other) const {
  const CDisplayList* d = DYNAMIC_DOWNCAST(CDisplayList, other);
  if (!d || d->m_frames.size() != m_frames.size()) return false;
  for (size_t i = 0; i < m_frames.size(); ++i)
    if (!m_frames[i]->IsEqual(d->m_frames[i])) return false;
  return true;
}
