// Imported timelines and action tags: CDefineSprite runs the tag loop that
// reads a timeline's tags into frames and the character map, CDoAction and
// CDoInitAction keep action bytecode undecoded as action records.
#pragma once

#include <vector>

#include "swf/format/swf_codes.h"
#include "swf/format/swf_tag.h"

class CFrame;

// One SWF action: its code and, for codes from 0x80, its payload.
struct CActionRecord {
  BYTE code = 0;
  std::vector<BYTE> data;
  bool operator==(const CActionRecord&) const = default;
};
using CActionRecords = std::vector<CActionRecord>;

// Whether the action import accepts the record's code.
bool IsSupportedAction(const CActionRecord& record);
// The record that carries a frame label: code 0xFF, the label's UTF-16 units
// (little-endian), a zero unit, then the named-anchor flag byte.
CActionRecord MakeFrameLabelRecord(const CString& label, bool namedAnchor);
bool ParseFrameLabelRecord(const CActionRecord& record, CString& label, bool& namedAnchor);
// Reads action records up to the end flag (or the end of the tag).
bool ReadActionRecords(CSwfArchive& ar, CActionRecords& records);
// Writes the records, then ActionEnd unless `end` is off (where the caller
// ends the list itself).
void WriteActionRecords(CSwf& writer, const CActionRecords& records, bool end = true);
// The archive form of a record list: a count, then per record the code and
// the payload as a counted byte array.
void SerializeActionRecords(CArchive& ar, CActionRecords& records);

class CDoAction : public CCharacter {
  DECLARE_SERIAL(CDoAction)
 public:
  explicit CDoAction(WORD code = SwfTag::kDoAction) : CCharacter(code) {}
  const CActionRecords& GetRecords() const { return m_records; }
  CActionRecords& GetRecords() { return m_records; }
  // The CCharacter part, a version byte (1) and the records.
  void Serialize(CArchive& ar) override;
  bool ReadFromSwf(CSwfArchive& ar) override;
  void WriteToSwf(CSwf& writer) const override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;
  virtual bool ReadActions(CSwfArchive& ar);
  virtual void Clear() { m_records.clear(); }

 private:
  CActionRecords m_records;
};

class CDoInitAction : public CDoAction {
  DECLARE_SERIAL(CDoInitAction)
 public:
  CDoInitAction() : CDoAction(SwfTag::kDoInitAction) {}
  LONG GetSpriteId() const { return m_nSpriteId; }
  void SetSpriteId(LONG id) { m_nSpriteId = id; }
  // The CDoAction part, a version byte (1) and the sprite id.
  void Serialize(CArchive& ar) override;
  bool ReadFromSwf(CSwfArchive& ar) override;
  void WriteToSwf(CSwf& writer) const override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;

 private:
  LONG m_nSpriteId = -1;
};

// What the tag loop counted, for the import log.
struct SSwfImportCounters {
  enum Category {
    kShapes, kImages, kFonts, kTexts, kEditTexts, kButtons, kMovieClips, kSounds, kMorphShapes, kVideos,
    kPlaceTags, kRemoveTags, kShowFrames, kBgColors, kEnds, kGenerator, kPathStyles, kFreeChars, kOthers,
    kCategoryCount
  };
  DWORD count[kCategoryCount] = {};
  DWORD bytes[kCategoryCount] = {};
  DWORD buttonActionLists = 0, buttonActions = 0, buttonActionsUnsupported = 0;
  DWORD frameEvents = 0, frameActions = 0, frameActionsUnsupported = 0;
  DWORD initFrames = 0, initActions = 0, initActionsUnsupported = 0;
  DWORD clipEvents = 0, clipEventsUnsupported = 0, clipActions = 0, clipActionsUnsupported = 0;
  DWORD nestedSprites = 0;
  DWORD masks = 0;
  void Add(const SSwfImportCounters& other);
};

class CDefineSprite : public CCharacter {
  DECLARE_SERIAL(CDefineSprite)
 public:
  CDefineSprite() : CCharacter(SwfTag::kDefineSprite) {}
  ~CDefineSprite() override;

  const std::vector<CFrame*>& GetFrames() const { return m_frames; }
  int GetFrameCount() const { return int(m_frames.size()); }
  void DeleteFrames();
  void AppendFrame(CFrame* frame);
  // Keeps only the frames of the given indexes (the others go; each frame
  // holds its whole display list, so what a kept frame shows stays). The
  // init actions of a frame that goes move to the next kept frame, else to
  // the last one: later clips may need the classes they define.
  void KeepOnlyFrames(const std::vector<int>& indexes);
  const SSwfImportCounters& GetCounters() const { return m_counters; }

  // The tag loop: reads the timeline's tags up to End or the sprite's length.
  bool ReadTags(CSwfArchive& ar, CCharacterMap* map, int wantedId);
  // The CCharacter part, a version byte (1) and the frames as objects; the
  // counters are not stored.
  void Serialize(CArchive& ar) override;
  bool ReadFromSwf(CSwfArchive& ar) override;
  void WriteToSwf(CSwf& writer) const override;
  bool ReplaceBitmapReference(WORD oldId, WORD newId) override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;

 private:
  std::vector<CFrame*> m_frames;
  SSwfImportCounters m_counters;
};

// An ordered list of owned frames.
class CDisplayList : public CChild {
  DECLARE_SERIAL(CDisplayList)
 public:
  ~CDisplayList() override;
  std::vector<CFrame*>& Frames() { return m_frames; }
  // The CChild part, a version byte (1) and the frames as objects.
  void Serialize(CArchive& ar) override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;

 private:
  std::vector<CFrame*> m_frames;
};
