// The SWF button definitions as tag objects: CDefineButton (7) and
// CDefineButton2 (34), read from imported files and turned into button
// objects by the import, and CDefineButtonCxform (23), the colour transform
// that a DefineButton receives from its own tag. The button's condition
// actions stay undecoded action records, one list per condition word.
#pragma once

#include <vector>

#include "base/content/object_stream.h"
#include "base/values/matrix3.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_tag.h"
#include "swf/format/value_records.h"
#include "swf/swf_sprite.h"

// One BUTTONRECORD: the character shown in the states whose bits are set.
struct SButtonRecord {
  enum : BYTE {
    kUp = 0x01,
    kOver = 0x02,
    kDown = 0x04,
    kHitTest = 0x08,
    kHasFilterList = 0x10,  // DefineButton2 from SWF 8
    kHasBlendMode = 0x20,
  };
  BYTE flags = 0;  // as read: the state bits and the two SWF 8 flags
  WORD characterId = 0;
  WORD depth = 0;
  CMatrix3 matrix;
  BYTE blendMode = 0;          // with kHasBlendMode
  std::vector<BYTE> filters;   // with kHasFilterList: the FILTERLIST as read, count byte first

  bool IsSame(const SButtonRecord& other) const;
};

class CDefineButton : public CCharacter {
  DECLARE_SERIAL(CDefineButton)
 public:
  static constexpr BYTE kVersion = 2;
  // The condition of a DefineButton's one action list: released inside.
  static constexpr WORD kReleaseCondition = 8;

  explicit CDefineButton(WORD code = SwfTag::kDefineButton) : CCharacter(code) {}

  BYTE menuFlags = 0;  // DefineButton2: bit 0 tracks as a menu
  CSharedArray<SButtonRecord> records;
  // Parallel lists: the condition word of each action list.
  CSharedArray<WORD> conditions;
  CSharedArray<CActionRecords> actionLists;
  // DefineButton2: one per record. DefineButton: the transform its
  // DefineButtonCxform gave it, at the first position.
  CSharedArray<CCXform> cxforms;

  bool TracksAsMenu() const { return (menuFlags & 1) != 0; }
  // The colour transform of the record at `index`: a DefineButton2 record's
  // own, for a DefineButton the one of the whole button; the identity when
  // there is none.
  CColorTransform GetRecordCxform(size_t index) const;
  // Empties the four lists and the menu flags.
  virtual void Clear();

  // The CCharacter part, a version byte (2), the records, the action lists,
  // the colour transforms, the conditions (each a count and its elements),
  // then the menu flags byte.
  void Serialize(CArchive& ar) override;
  bool ReadFromSwf(CSwfArchive& ar) override;
  // Shares the four lists with the other button.
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;

 protected:
  // A BUTTONRECORD behind its flags byte; `cxform` reads the DefineButton2
  // colour transform and, with `swf8`, the filter list and blend mode.
  bool ReadRecord(CSwfArchive& ar, BYTE flags, bool cxform);
};

class CDefineButton2 : public CDefineButton {
  DECLARE_SERIAL(CDefineButton2)
 public:
  static constexpr BYTE kVersion = 1;
  CDefineButton2() : CDefineButton(SwfTag::kDefineButton2) {}
  void Serialize(CArchive& ar) override;
  bool ReadFromSwf(CSwfArchive& ar) override;
  bool IsEqual(const CChild* other) const override;
};

class CDefineButtonCxform : public CTag {
  DECLARE_SERIAL(CDefineButtonCxform)
 public:
  static constexpr BYTE kVersion = 1;
  CDefineButtonCxform();

  WORD buttonId = 0;
  CCXform cxform;  // without alpha terms in SWF

  // The CTag part, a version byte (1), the colour transform's own form, then
  // the button id.
  void Serialize(CArchive& ar) override;
  bool ReadFromSwf(CSwfArchive& ar) override;
  void WriteToSwf(CSwf& writer) const override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;
};
