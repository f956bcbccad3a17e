// Tags that say what is on the stage and when: placements, removals, the
// free-character tag, frame labels, the per-frame record of an imported
// timeline, imported assets, the shared JPEG tables and the edit-text body.
#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "base/values/color.h"
#include "base/values/matrix3.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_tag.h"
#include "swf/format/value_records.h"
#include "swf/swf_sprite.h"

// Frames share placements that did not change between them; loading a
// stored frame list shares them again through the placement itself.
class CPlaceObject : public CTag, public std::enable_shared_from_this<CPlaceObject> {
  DECLARE_SERIAL(CPlaceObject)
 public:
  explicit CPlaceObject(WORD code = SwfTag::kPlaceObject);
  ~CPlaceObject() override;

  WORD GetFrameNumber() const { return m_nFrame; }
  void SetFrameNumber(WORD frame) { m_nFrame = frame; }
  virtual WORD GetCharacterId() const { return m_nCharacterId; }
  virtual void SetCharacterId(WORD id) { m_nCharacterId = id; }
  virtual WORD GetDepth() const { return m_nDepth; }
  virtual void SetDepth(WORD depth) { m_nDepth = depth; }
  virtual const CMatrix3& GetMatrix() const { return m_matrix; }
  virtual void SetMatrix(const CMatrix3& matrix) { m_matrix = matrix; }
  virtual const CCXform& GetCxform() const { return *m_pCxform; }
  virtual void SetCxform(const CCXform& cxform) { m_pCxform->CopyFrom(&cxform); }
  virtual bool HasCharacter() const { return true; }
  virtual bool HasMatrix() const { return true; }
  virtual bool HasCxform() const { return true; }
  virtual bool IsMove() const { return false; }

  const std::vector<DWORD>& GetClipEventFlags() const { return m_clipFlags; }
  const std::vector<BYTE>& GetKeyCodes() const { return m_keyCodes; }
  const std::vector<CActionRecords>& GetClipActions() const { return m_clipActions; }
  void ClearClipEvents();
  void AddClipEvent(DWORD flags, BYTE keyCode, CActionRecords actions);

  // The CTag part, a version byte (3), the matrix, the colour transform,
  // character id, depth, frame number and the clip events.
  void Serialize(CArchive& ar) override;
  bool ReadFromSwf(CSwfArchive& ar) override;
  void WriteToSwf(CSwf& writer) const override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;

 private:
  WORD m_nFrame = 0;
  WORD m_nCharacterId = 0;
  WORD m_nDepth = 0;
  CMatrix3 m_matrix;
  std::unique_ptr<CCXform> m_pCxform;
  std::vector<DWORD> m_clipFlags;
  std::vector<BYTE> m_keyCodes;
  std::vector<CActionRecords> m_clipActions;
};

class CPlaceObject2 : public CPlaceObject {
  DECLARE_SERIAL(CPlaceObject2)
 public:
  CPlaceObject2() : CPlaceObject(26) {}

  bool HasCharacter() const override { return m_bHasCharacter; }
  bool HasMatrix() const override { return m_bHasMatrix; }
  bool HasCxform() const override { return m_bHasCxform; }
  bool IsMove() const override { return m_bMove; }
  void SetHasCharacter(bool on) { m_bHasCharacter = on; }
  virtual void SetHasMatrix(bool on) { m_bHasMatrix = on; }
  virtual void SetHasCxform(bool on) { m_bHasCxform = on; }
  virtual void SetMove(bool on) { m_bMove = on; }
  virtual WORD GetRatio() const { return m_nRatio; }
  virtual void SetRatio(WORD ratio) {
    m_nRatio = ratio;
    m_bHasRatio = true;
  }
  // Whether the record sets a ratio: a morph moved back to its start writes
  // ratio 0, which a move must not read as "no ratio".
  bool HasRatio() const { return m_bHasRatio || m_nRatio != 0; }
  virtual WORD GetClipDepth() const { return m_nClipDepth; }
  virtual void SetClipDepth(WORD depth) { m_nClipDepth = depth; }
  virtual CString GetName() const { return m_strName; }
  virtual void SetName(const CString& name) { m_strName = name; }
  // What a PlaceObject3 read from a file adds: its filter list as stored
  // (count byte and records; empty without one) and its blend mode (0 none).
  const std::vector<BYTE>& GetFilterRecords() const { return m_filterRecords; }
  BYTE GetBlendMode() const { return m_blendMode; }
  void SetFilterRecords(const std::vector<BYTE>& records) { m_filterRecords = records; }
  void SetBlendMode(BYTE mode) { m_blendMode = mode; }

  // The CPlaceObject part, a version byte (5) and the flags, ratio, clip
  // depth and name.
  void Serialize(CArchive& ar) override;
  bool ReadFromSwf(CSwfArchive& ar) override;
  void WriteToSwf(CSwf& writer) const override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;

 private:
  bool ReadClipActions(CSwfArchive& ar);

  bool m_bHasCharacter = true;
  bool m_bHasMatrix = false;
  bool m_bHasCxform = false;
  bool m_bMove = false;
  bool m_bHasRatio = false;
  WORD m_nRatio = 0;
  WORD m_nClipDepth = 0;
  CString m_strName;
  std::vector<BYTE> m_filterRecords;
  BYTE m_blendMode = 0;
};

class CRemoveObject2 : public CTag {
  DECLARE_SERIAL(CRemoveObject2)
 public:
  explicit CRemoveObject2(WORD code = SwfTag::kRemoveObject2) : CTag(code) {}
  WORD GetDepth() const { return m_nDepth; }
  void SetDepth(WORD depth) { m_nDepth = depth; }
  // The CTag part, a version byte (1) and the depth.
  void Serialize(CArchive& ar) override;
  bool ReadFromSwf(CSwfArchive& ar) override;
  void WriteToSwf(CSwf& writer) const override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;

 private:
  WORD m_nDepth = 0;
};

class CRemoveObject : public CRemoveObject2 {
  DECLARE_SERIAL(CRemoveObject)
 public:
  CRemoveObject() : CRemoveObject2(5) {}
  WORD GetCharacterId() const { return m_nCharacterId; }
  void SetCharacterId(WORD id) { m_nCharacterId = id; }
  // The CRemoveObject2 part, a version byte (1) and the character id.
  void Serialize(CArchive& ar) override;
  bool ReadFromSwf(CSwfArchive& ar) override;
  void WriteToSwf(CSwf& writer) const override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;

 private:
  WORD m_nCharacterId = 0;
};

class CFreeCharacter : public CTag {
  DECLARE_SERIAL(CFreeCharacter)
 public:
  CFreeCharacter() : CTag(SwfTag::kFreeCharacter) {}
  WORD GetCharacterId() const { return m_nCharacterId; }
  void SetCharacterId(WORD id) { m_nCharacterId = id; }
  // The CTag part, a version byte (1) and the character id.
  void Serialize(CArchive& ar) override;
  bool ReadFromSwf(CSwfArchive& ar) override;
  void WriteToSwf(CSwf& writer) const override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;

 private:
  WORD m_nCharacterId = 0;
};

class CFrameLabel : public CCharacter {
  DECLARE_SERIAL(CFrameLabel)
 public:
  CFrameLabel() : CCharacter(SwfTag::kFrameLabel) {}
  const CString& GetLabel() const { return m_strLabel; }
  void SetLabel(const CString& label) { m_strLabel = label; }
  bool IsNamedAnchor() const { return m_bNamedAnchor; }
  void SetNamedAnchor(bool on) { m_bNamedAnchor = on; }
  virtual void Clear() { m_strLabel.Empty(); }
  // The CCharacter part, a version byte (1), the label and the anchor flag.
  void Serialize(CArchive& ar) override;
  bool ReadFromSwf(CSwfArchive& ar) override;
  void WriteToSwf(CSwf& writer) const override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;

 private:
  CString m_strLabel;
  bool m_bNamedAnchor = false;
};

class CImportAssetTag : public CCharacter {
  DECLARE_SERIAL(CImportAssetTag)
 public:
  explicit CImportAssetTag(WORD code = SwfTag::kImportAssets) : CCharacter(code) {}
  CString GetAssetImportName() const override { return m_strAssetName; }
  void SetAssetImportName(const CString& name) override { m_strAssetName = name; }
  CString GetAssetSwfFile() const override { return m_strUrl; }
  void SetAssetSwfFile(const CString& url) override { m_strUrl = url; }
  // The CCharacter part, a version byte (1), the source URL and the name.
  void Serialize(CArchive& ar) override;
  bool ReadFromSwf(CSwfArchive& ar) override;
  void WriteToSwf(CSwf& writer) const override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;

 private:
  CString m_strUrl;
  CString m_strAssetName;
};

// The names a movie exports its characters under, for other movies and for
// its own scripts (attachMovie, attachSound); read only, the writer has its
// own export list.
class CExportAssetsTag : public CTag {
  DECLARE_DYNAMIC(CExportAssetsTag)
 public:
  CExportAssetsTag() : CTag(SwfTag::kExportAssets) {}
  struct SEntry {
    WORD id = 0;
    CString name;
  };
  const std::vector<SEntry>& GetEntries() const { return m_entries; }
  // The count, then per entry the id and the name; a tag that ends inside
  // an entry keeps the entries before it.
  bool ReadFromSwf(CSwfArchive& ar) override;

 private:
  std::vector<SEntry> m_entries;
};

class CJPEGTables : public CTag {
  DECLARE_SERIAL(CJPEGTables)
 public:
  CJPEGTables() : CTag(SwfTag::kJPEGTables) {}
  struct Huffman {
    BYTE counts[17] = {};  // [1..16]: codes by length
    std::vector<BYTE> values;
    bool IsEmpty() const;
    bool operator==(const Huffman&) const = default;
  };
  // Quantisation tables at natural (not zigzag) positions.
  std::vector<WORD> quant[4];
  Huffman dc[4];
  Huffman ac[4];

  void Clear();
  // Default tables for a quality (1..100), as the JPEG library scales them.
  void SetQuality(int quality, bool baseline);
  // Reads a marker stream; false when it is malformed.
  bool ReadMarkers(const BYTE* data, size_t size);
  // The marker stream, empty when any table group is missing.
  std::vector<BYTE> BuildMarkers() const;

  // The CTag part, a version byte (1), the quantisation tables, then the DC
  // and AC Huffman tables of each index.
  void Serialize(CArchive& ar) override;
  bool ReadFromSwf(CSwfArchive& ar) override;
  void WriteToSwf(CSwf& writer) const override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;
};

class CEditTextCore : public CCharacter {
  DECLARE_SERIAL(CEditTextCore)
 public:
  CEditTextCore() : CCharacter(SwfTag::kDefineEditText) {}
  enum Flag {
    kHasText, kWordWrap, kMultiline, kPassword, kReadOnly, kHasTextColor, kHasMaxLength, kHasFont,
    kHasFontClass, kAutoSize, kHasLayout, kNoSelect, kBorder, kWasStatic, kHTML, kUseOutlines, kFlagCount
  };
  CRect bounds;
  bool flags[kFlagCount] = {};
  WORD fontId = 0;
  WORD fontHeight = 0;
  CColor textColor;
  WORD maxLength = 0;
  BYTE align = 0;
  WORD leftMargin = 0, rightMargin = 0, indent = 0, leading = 0;
  CString variableName;
  CString initialText;
  // Written for the built-in player only (never to a file), announced by
  // the WasStatic flag: the scroll position of a field being edited on the
  // stage and the token of the live text object, after the layout block.
  bool editorExtension = false;
  WORD scrollX = 0, firstVisibleLine = 0;
  DWORD editorToken = 0;

  bool ReadFromSwf(CSwfArchive& ar) override;
  void WriteToSwf(CSwf& writer) const override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;
};

// The DefineEditText tag (37) as read from SWF.
class CDefineEditText : public CEditTextCore {
  DECLARE_SERIAL(CDefineEditText)
};

// SetBackgroundColor (9) as the reader creates it.
class CSetBackgroundColor : public CTag {
  DECLARE_SERIAL(CSetBackgroundColor)
 public:
  CSetBackgroundColor() : CTag(SwfTag::kSetBackgroundColor) {}
  const CColor& GetColor() const { return m_color; }
  void SetColor(const CColor& colour) { m_color = colour; }
  bool ReadFromSwf(CSwfArchive& ar) override;
  void WriteToSwf(CSwf& writer) const override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;

 private:
  CColor m_color{255, 255, 255, 255};
};

class CFrame : public CChild {
  DECLARE_SERIAL(CFrame)
 public:
  CFrame() = default;
  ~CFrame() override;

  WORD GetFrameNumber() const { return m_nFrame; }
  void SetFrameNumber(WORD frame) { m_nFrame = frame; }
  // Frames share the entries that did not change between them; an entry is
  // copied before a placement changes it.
  using Entry = std::shared_ptr<CPlaceObject>;
  const std::vector<Entry>& GetDisplayList() const { return m_displayList; }
  CActionRecords& GetActions() { return m_actions; }
  const CActionRecords& GetActions() const { return m_actions; }
  const std::map<LONG, CActionRecords>& GetInitActions() const { return m_initActions; }
  // The sprite ids of the init actions in the order their tags came: the
  // player runs them in that order.
  const std::vector<LONG>& GetInitActionOrder() const { return m_initOrder; }

  // Merges a placement into the depth-ordered display list; answers the
  // index of the entry it changed or added.
  int AddPlacement(const CPlaceObject* placement);
  bool RemoveDepth(WORD depth);
  // Entries from the first one at `depth` (or deeper) to the end: what a
  // placement or removal at that depth walks and moves.
  size_t CountFrom(WORD depth) const;
  bool ReplaceCharacterId(WORD oldId, WORD newId);
  void AddInitActions(LONG spriteId, const CActionRecords& actions);
  // The action tags of the frame that came after a placement of a character
  // in it: the clips that placement made have run their first frame before
  // those actions. The index of the first action record of such a tag (the
  // size of the list when every tag came before).
  size_t GetFirstActionAfterPlacements() const { return std::min(m_firstActionAfterPlacements, m_actions.size()); }
  // Whether all of the frame's actions came after such a placement.
  bool AreActionsAfterPlacements() const { return !m_actions.empty() && GetFirstActionAfterPlacements() == 0; }
  // The action tags that follow are the frame's actions after its placements.
  void MarkActionsAfterPlacements() {
    if (m_firstActionAfterPlacements == kNoActionAfterPlacements) m_firstActionAfterPlacements = m_actions.size();
  }
  void UnmarkActionsAfterPlacements() { m_firstActionAfterPlacements = kNoActionAfterPlacements; }
  // Where each action tag of the frame begins in the list: each tag starts
  // with an empty stack, values one leaves are not the next one's.
  const std::vector<size_t>& GetActionTagStarts() const { return m_actionTagStarts; }
  void BeginActionTag() {
    if (m_actionTagStarts.empty() || m_actionTagStarts.back() != m_actions.size())
      m_actionTagStarts.push_back(m_actions.size());
  }
  // Empties the actions, their order and the initialisation actions (the
  // next frame starts with none).
  void ClearFrameActions() {
    m_actions.clear();
    m_actionTagStarts.clear();
    m_firstActionAfterPlacements = kNoActionAfterPlacements;
    ClearInitActions();
  }
  void ClearInitActions() {
    m_initActions.clear();
    m_initOrder.clear();
  }
  void Clear();

  // The CChild part, a version byte (2), the placements (as objects), the
  // frame actions and the frame number; init actions and the order of the
  // actions are not stored (the import reads them from the file).
  void Serialize(CArchive& ar) override;
  void CopyFrom(const CChild* other) override;
  bool IsEqual(const CChild* other) const override;

 private:
  WORD m_nFrame = 0;
  CPlaceObject* Unshare(size_t index);

  std::vector<Entry> m_displayList;
  CActionRecords m_actions;
  std::map<LONG, CActionRecords> m_initActions;
  std::vector<LONG> m_initOrder;
  static constexpr size_t kNoActionAfterPlacements = size_t(-1);
  std::vector<size_t> m_actionTagStarts;
  size_t m_firstActionAfterPlacements = kNoActionAfterPlacements;
};
