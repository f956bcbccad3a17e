// CSwfArchive: the bit-level SWF stream of the reader. Reading works on bytes
// held in memory (a whole file, or an inflated body); every read is checked
// against a limit, which the tag factory narrows to the end of the tag being
// read, so a body reader can never run past its tag. Reads never throw: a
// short read answers false. The store side stages tag bodies and writes a
// minimal SWF.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CColor;
class CColorTransform;
class CMatrix;
class CMatrix3;
class CDocObj;
struct SSwfMatrixRecord;

class CSwfArchive {
 public:
  enum SeekFrom { begin = 0, current = 1 };
  // Sprites nested deeper than this are not read.
  static constexpr int kMaxSpriteNesting = 32;

  // Load mode over `size` bytes that outlive the archive.
  CSwfArchive(CDocObj* owner, const CString& name, const BYTE* data, size_t size);
  // Store mode into a growing memory block.
  explicit CSwfArchive(CDocObj* owner, const CString& name = CString());
  virtual ~CSwfArchive();
  CSwfArchive(const CSwfArchive&) = delete;
  CSwfArchive& operator=(const CSwfArchive&) = delete;

  bool IsLoading() const { return m_pData != nullptr || !m_bStoring; }
  bool IsStoring() const { return m_bStoring; }
  CDocObj* GetOwner() const { return m_pOwner; }
  const CString& GetName() const { return m_strName; }
  int GetSwfVersion() const { return m_nVersion; }
  void SetSwfVersion(int version) { m_nVersion = BYTE(version); }

  // ---- reading ----------------------------------------------------------------
  bool ReadBytes(void* destination, size_t n);
  bool Read(void* destination, size_t n) { return ReadBytes(destination, n); }
  bool ReadWords(WORD* destination, size_t n);
  bool ReadDWords(DWORD* destination, size_t n);
  bool ReadU8(BYTE& v) { return ReadBytes(&v, 1); }
  bool ReadU16(WORD& v) { return ReadWords(&v, 1); }
  bool ReadU32(DWORD& v) { return ReadDWords(&v, 1); }
  bool ReadUBits(DWORD& destination, int n);
  bool ReadSBits(LONG& destination, int n);
  // n < 0: up to and including a zero byte; 0: a length byte first; n > 0:
  // exactly n bytes. Decoded as UTF-8 from SWF 6, else in the ANSI code page.
  bool ReadString(CString& text, int n = -1);
  bool ReadCharCode(WCHAR& destination);
  bool ReadRGB(CColor& colour);
  bool ReadRGBA(CColor& colour);
  // Left, right, top, bottom as the RECT stores them; n = 0 reads the count.
  bool ReadRect(CRect& rectangle, int n = 0);
  bool ReadSignedPair(CPoint& pair, int n = 0);
  bool ReadMatrixRecord(SSwfMatrixRecord& record);
  bool ReadMatrixRecord(CMatrix& matrix);
  bool ReadMatrix(CMatrix3& matrix);
  bool ReadCxform(CColorTransform& transform, bool withAlpha);
  void DropBits() { m_nBitCount = 0; }

  LONGLONG GetLength() const;
  LONGLONG GetPosition() const;
  bool Seek(LONGLONG offset, SeekFrom from);
  // Bytes readable before the current limit.
  LONGLONG GetRemaining() const;
  // The current read limit (the end of the tag being read, or of the data).
  LONGLONG GetLimit() const { return m_nLimit; }
  // Narrows the limit to `end` (never widens it); returns the previous limit.
  LONGLONG PushLimit(LONGLONG end);
  void PopLimit(LONGLONG previous) { m_nLimit = previous; }
  // Finds "FWS" or "CWS" at the start or behind an executable image and
  // sets the version; answers the four signature bytes, 0 when none.
  DWORD FindSwfInExecutable();
  // Sprite nesting of the tag loop, limited to kMaxSpriteNesting.
  bool EnterSprite();
  void LeaveSprite() { if (m_nSpriteDepth > 0) --m_nSpriteDepth; }
  // Counts the display-list entries the frames hold (shared or not);
  // false once the total passes kMaxObjects, which ends the import.
  static constexpr LONGLONG kMaxObjects = 8000000;
  bool ChargeObjects(LONGLONG n);
  // Counts display-list entries walked or moved by placements and removals;
  // false once the total passes 64 per byte of data (at least kMinWork).
  static constexpr LONGLONG kMinWork = 50000000;
  bool ChargeWork(LONGLONG n);
  // Notes of the tag loop for the import log (truncated data, depth limit).
  void AddNote(const CString& text);
  const std::vector<CString>& GetNotes() const { return m_notes; }
  // The body of the file's JPEGTables tag, which its DefineBits images go
  // without; `has` false until one was read.
  void SetJpegTableStream(std::vector<BYTE> stream) {
    m_jpegTables = std::move(stream);
    m_bHasJpegTables = true;
  }
  bool HasJpegTableStream() const { return m_bHasJpegTables; }
  const std::vector<BYTE>& GetJpegTableStream() const { return m_jpegTables; }

  // ---- writing (store mode) ------------------------------------------------------
  bool FlushBits();
  bool WriteBytes(const void* source, size_t n);
  bool Write(const void* source, size_t n) { return WriteBytes(source, n); }
  bool WriteWords(const WORD* source, size_t n);
  bool WriteBits(DWORD value, int n);
  bool WriteRect(const CRect& rectangle, int n = 0);
  bool WriteHeader(int version, const CRect& rectangle, WORD frameRate, WORD frameCount);
  bool BeginTagBody(WORD code);
  bool EndTagBody(bool forceLong = false);
  bool Finish();
  // The bytes written so far (store mode).
  const std::vector<BYTE>& GetStoredBytes() const { return m_out; }
  std::vector<BYTE> TakeStoredBytes();

 private:
  CSwfArchive* Innermost();
  bool FetchBits(int n, DWORD& value);

  CDocObj* m_pOwner = nullptr;
  CString m_strName;
  int m_nBitCount = 0;
  BYTE m_bitBuffer = 0;
  BYTE m_nVersion = 0;
  std::unique_ptr<CSwfArchive> m_pNested;
  WORD m_nPendingCode = 0;
  LONGLONG m_nStart = 0;
  bool m_bStoring = false;
  // Load mode.
  const BYTE* m_pData = nullptr;
  LONGLONG m_nSize = 0;
  LONGLONG m_nPos = 0;
  LONGLONG m_nLimit = 0;
  int m_nSpriteDepth = 0;
  LONGLONG m_nObjects = 0;
  LONGLONG m_nWork = 0;
  std::vector<CString> m_notes;
  std::vector<BYTE> m_jpegTables;
  bool m_bHasJpegTables = false;
  // Store mode.
  std::vector<BYTE> m_out;
};

// A store-mode archive over a memory block; DeleteSwfArchive closes it.
CSwfArchive* OpenSwfArchiveOnBuffer(CDocObj* owner, const CString& name);
void DeleteSwfArchive(CSwfArchive* archive);

// Restores the read limit of an archive when it goes.
class CSwfLimitScope {
 public:
  CSwfLimitScope(CSwfArchive& ar, LONGLONG end) : m_ar(ar), m_previous(ar.PushLimit(end)) {}
  ~CSwfLimitScope() { m_ar.PopLimit(m_previous); }
  CSwfLimitScope(const CSwfLimitScope&) = delete;
  CSwfLimitScope& operator=(const CSwfLimitScope&) = delete;

 private:
  CSwfArchive& m_ar;
  LONGLONG m_previous;
};
