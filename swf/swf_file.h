// CSwfFile: one imported SWF file. It checks the header (also of SWF that is
// appended to an executable), inflates a compressed body with a cap, has the
// root sprite read every tag into tag objects and the character map, and
// keeps a plain-text import log. Hostile input ends as log lines, never as a
// crash or an unbounded allocation.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/cstring.h"
#include "swf/character_map.h"
#include "swf/format/swf_tag.h"
#include "swf/swf_sprite.h"

class CSwfArchive;
class CDocObj;

class CSwfFile : public CChild {
  DECLARE_DYNAMIC(CSwfFile)
 public:
  // Files larger than this are not read; inflated bodies are capped likewise.
  static constexpr LONGLONG kMaxFileSize = LONGLONG(1) << 30;
  static constexpr LONGLONG kMaxInflatedSize = LONGLONG(256) << 20;

  explicit CSwfFile(CDocObj* owner = nullptr);
  ~CSwfFile() override;

  // Reads a file; false when it cannot be opened (nothing logged) or when
  // the frames read differ from the header's count.
  bool Open(const CString& path, int onlyCharacterId = -1);
  // The same for SWF bytes in memory (`name` appears in the log).
  bool OpenMemory(const BYTE* data, size_t size, const CString& name, int onlyCharacterId = -1);
  // 0 on failure; else the position after the header (uncompressed, and
  // `inflated` stays empty) or the inflated length (compressed).
  LONGLONG ReadHeader(CSwfArchive& ar, std::vector<BYTE>& inflated);
  bool ReadTags(CSwfArchive& ar, int onlyCharacterId = -1);

  CDocObj* GetOwner() const { return m_pOwner; }
  int GetSwfVersion() const { return m_nVersion; }
  DWORD GetFileLength() const { return m_nFileLength; }
  const CRect& GetFrameRect() const { return m_frameRect; }
  WORD GetFrameRate() const { return m_nFrameRate; }
  WORD GetFrameCount() const { return m_nFrameCount; }
  bool IsCompressed() const { return m_bCompressed; }
  LONGLONG GetHeaderLength() const { return m_nHeaderLength; }
  CCharacterMap& GetCharacterMap() { return *m_pMap; }
  const CCharacterMap& GetCharacterMap() const { return *m_pMap; }
  CDefineSprite* GetRootSprite() const { return m_pRoot.get(); }
  const CString& GetLog() const { return m_strLog; }
  // Calls `visit` with every action list of the file: frame and
  // initialisation scripts of every timeline, clip events, button events.
  void ForEachActionList(const std::function<void(const CActionRecords&)>& visit) const;
  // Whether any script of the file holds a record with `code`.
  bool UsesAction(BYTE code) const;
  // True when some tags or scripts could not be imported.
  bool HasImportWarning() const { return m_bImportWarning; }
  // What the conversion into movie objects could not take over goes to the
  // same log and raises the warning.
  void AddLogLine(const CString& line) {
    LogLoss(line);
    m_bImportWarning = true;
  }
  // Tells the user that something was left out: with windows, once, the
  // warning that points to the log; without a display, the log's lines that
  // say what was left out and why, those not shown before.
  void ShowImportWarning();
  // What the reader leaves out is told when the file is read, unless a
  // conversion into movie objects follows: then it is told with what the
  // conversion leaves out, in one message.
  void TellLossesAfterConversion() { m_tellAfterConversion = true; }
  // Adds the masks the conversion into movie objects left out to the log's
  // list of what could not be imported (once that conversion is done: it
  // takes over some).
  void LogMasksLeftOut();
  // True the first time a character id is noted.
  bool NoteUnimportedCharacter(WORD id) { return m_unimported.insert(id).second; }

  // The conversion into movie objects does a bounded amount of work: a fixed
  // allowance plus a share per byte of the file's tags. A file whose sprites
  // or buttons place each other several times would otherwise branch at
  // every level (millions of objects from a few bytes); with the allowance
  // it ends in time proportional to its size.
  static constexpr uint64_t kImportBaseAllowance = 50000;
  static constexpr uint64_t kImportAllowancePerByte = 8;
  uint64_t GetImportAllowanceLeft() const { return m_importLeft; }
  // Takes `units` from the allowance; false (and nothing taken) when fewer
  // are left.
  bool TakeImportAllowance(uint64_t units) {
    if (units > m_importLeft) return false;
    m_importLeft -= units;
    return true;
  }
  // What the conversion of each character costs at most, as the importer
  // works it out (kept with the file, which the ids belong to).
  std::unordered_map<WORD, uint64_t>& GetImportCosts() { return m_importCosts; }

 private:
  void Log(const CString& line) { m_strLog += line; }
  // A line about what was left out: kept apart as well.
  void LogLoss(const CString& line) {
    Log(line);
    m_strLoss += line;
  }
  bool ReadFrameHeader(CSwfArchive& ar);
  void LogSummary();

  CDocObj* m_pOwner;
  int m_nVersion = 0;
  DWORD m_nFileLength = 0;
  CRect m_frameRect;
  WORD m_nFrameRate = 0;
  WORD m_nFrameCount = 0;
  bool m_bCompressed = false;
  LONGLONG m_nSignatureOffset = 0;
  LONGLONG m_nHeaderLength = 0;
  std::unique_ptr<CCharacterMap> m_pMap;
  std::unique_ptr<CDefineSprite> m_pRoot;
  CString m_strLog;
  CString m_strLoss;
  int m_lossShown = 0;
  bool m_bImportWarning = false;
  bool m_warningShown = false;
  // The log's list of what could not be imported has begun; the masks
  // left out were told.
  bool m_missedListed = false;
  bool m_masksLogged = false;
  bool m_tellAfterConversion = false;
  std::set<WORD> m_unimported;
  uint64_t m_importLeft = kImportBaseAllowance;
  std::unordered_map<WORD, uint64_t> m_importCosts;
};
