// CCharacterMap: the characters of one imported SWF file by character id,
// with the file's JPEG tables, background colour, bitmap fills that wait for
// their bitmap, and the ids handed out when a freed id was defined again.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "base/values/color.h"
#include "swf/format/swf_tag.h"

class CDefineButtonCxform;
class CDefineSprite;
class CJPEGTables;
class CMatrix3;
class CSetBackgroundColor;

// A bitmap fill that refers to a bitmap by id before the bitmap is read.
class CSwfPendingFill {
 public:
  virtual ~CSwfPendingFill() = default;
  // Takes a handle on the bitmap character of `id` in the map; false while
  // it is missing. `pixelSize` receives the bitmap's size in pixels.
  virtual bool LinkBitmapFromMap(CCharacterMap& map, WORD id, CSize& pixelSize) = 0;
  virtual CMatrix3 GetFillMatrix() const = 0;
  virtual void SetFillMatrix(const CMatrix3& matrix) = 0;
};

class CCharacterMap : public CChild {
  DECLARE_DYNCREATE(CCharacterMap)
 public:
  CCharacterMap();
  ~CCharacterMap() override;

  CCharacter* Lookup(WORD id) const;
  // The id used (0 when no id was free). With keepId a taken id is answered
  // and nothing is added: the caller keeps and discards the character.
  WORD AddCharacter(CCharacter* character, bool keepId, bool resolvePending);
  WORD RenumberCharacter(WORD id, CCharacter* except);
  void ReplaceCharacter(WORD id, CCharacter* character);
  // Takes the character out of the map without deleting it.
  CCharacter* Detach(WORD id);
  void AddPendingFillBitmap(WORD id, CSwfPendingFill* fill);
  void RemovePendingFillBitmap(CSwfPendingFill* fill);
  void ResolveFillBitmaps();
  bool ReplaceBitmapReferences(WORD oldId, WORD newId);
  bool SetJPEGTables(const CJPEGTables* tag);
  const CJPEGTables* GetJPEGTables() const { return m_pJPEGTables; }
  void SetBackgroundColor(const CColor& colour) { m_background = colour; }
  // Gives the DefineButton named by the tag the tag's colour transform;
  // false when no DefineButton has that id.
  bool ApplyButtonCxform(const CDefineButtonCxform& tag);
  const CColor& GetBackgroundColor() const { return m_background; }
  void WriteAllCharacters(CSwf& writer) const;

  // A name the file exports a character under (ExportAssets), with the
  // frame (from 1) whose tags gave it: scripts find the character by that
  // name from that frame on.
  struct SExport {
    WORD id = 0;
    CString name;
    int frame = 1;
  };
  // An id without a character, or a name given to it before, is left out.
  // The characters themselves stay unmarked: the import gives the names to
  // the library symbols it makes of them.
  void AddExport(WORD id, const CString& name, int frame);
  const std::vector<SExport>& Exports() const { return m_exports; }

  // The timelines whose mask the conversion into movie objects took over
  // (a clip masked by its bottom child): the import log counts only the
  // other masks as left out.
  void NoteMaskImported(const CDefineSprite& timeline) { m_maskedTimelines.insert(&timeline); }
  size_t GetMasksImported() const { return m_maskedTimelines.size(); }

  size_t GetCount() const { return m_characters.size(); }
  const std::map<WORD, CCharacter*>& Characters() const { return m_characters; }
  const std::vector<WORD>& RenumberedIds() const { return m_renumbered; }
  void RemoveAll();

 private:
  std::map<WORD, CCharacter*> m_characters;
  std::multimap<WORD, CSwfPendingFill*> m_pending;
  CJPEGTables* m_pJPEGTables = nullptr;
  CColor m_background{255, 255, 255, 255};
  std::vector<WORD> m_renumbered;
  std::vector<SExport> m_exports;
  std::set<const CDefineSprite*> m_maskedTimelines;
};
