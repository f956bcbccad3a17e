// The parts of the movie document's object stream that every class of the
// format shares: the class-version check and its warnings, the document root
// of an archive, the compressed text records and the guard that deletes
// partly loaded objects when a load fails.
//
// Every Serialize of the format reads its version byte first and checks it
// (ReadSchemaVersion); every Serialize holds a CLoadFailObjs guard for the
// duration:
//
//   void CMyTag::Serialize(CArchive& ar) {
//     CLoadFailObjs guard(ar, this);
//     if (ar.IsStoring()) { ar << kVersion; ... } else {
//       BYTE version = ReadSchemaVersion(ar, kVersion);
//       ...
//     }
//   }
#pragma once

#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CArchive;
class CObject;

// ---------------------------------------------------------------------------
// Class-version check

// Returns `stored` when it is not newer than `current`. A newer version ends
// the load with CUserException, after one warning per operation when the
// archive's document is opened with progress (or pasted into).
BYTE CheckSchemaVersion(CArchive& ar, BYTE stored, int current);
// Reads a class's version byte and checks it as above.
BYTE ReadSchemaVersion(CArchive& ar, int current);
// The text that tells a file came from a newer build than this program.
CString NewerFileMessage(const CString& path, const CString& savedBy, const CString& ourCreator);
void ShowNewerFileWarning(const CString& path, const CString& savedBy, const CString& ourCreator);
void ShowNewerPasteWarning();
// The document calls these when an open or a paste starts.
void ResetNewerFileWarning();
// Until the next reset the newer-file message is not shown (the caller
// reports the refusal itself).
void SuppressNewerFileWarning();
void ResetNewerPasteWarning();
// The web address that ends the newer-file message (from the product
// information; empty until the application sets it).
void SetProductWebAddress(const CString& address);

// The creator string read last from a document ("" for files without one).
CString GetLastReadCreator();
void SetLastReadCreator(const CString& creator);

// What the movie object model adds: the warning when a stored class is newer
// than this program (shown before CheckSchemaVersion throws; the model knows
// the archive's document), and the flush of image caches when memory runs
// out while a text record is compressed. Both are optional.
void SetNewerSchemaHandler(void (*handler)(CArchive& ar));
void SetLowMemoryHandler(void (*handler)());

// ---------------------------------------------------------------------------
// Text records

// A copy-on-write shared array: copies share one block until one of them is
// made unique for writing.
template <class T>
class CSharedArray {
 public:
  const std::vector<T>& Get() const {
    static const std::vector<T> kEmpty;
    return m_block ? *m_block : kEmpty;
  }
  // The array to write into; copies a shared block first (or starts empty
  // when `discard` is set).
  std::vector<T>& MakeUnique(bool discard = false) {
    if (!m_block) {
      m_block = std::make_shared<std::vector<T>>();
    } else if (m_block.use_count() > 1) {
      m_block = discard ? std::make_shared<std::vector<T>>() : std::make_shared<std::vector<T>>(*m_block);
    }
    return *m_block;
  }
  size_t GetSize() const { return m_block ? m_block->size() : 0; }
  // Size 0 releases the block.
  void SetSize(size_t n) {
    if (n == 0) {
      m_block.reset();
    } else {
      MakeUnique().resize(n);
    }
  }
  void Release() { m_block.reset(); }
  long UseCount() const { return m_block.use_count(); }

 private:
  std::shared_ptr<std::vector<T>> m_block;
};

// Writes the bytes as a text record: zlib-compressed (level 9) when
// `compress` is set and there are at least `minimum` bytes, else raw.
void WriteTextRecord(CArchive& ar, const CSharedArray<BYTE>& bytes, bool compress, int minimum);
// The same record of a text (its record bytes, see TextToRecordBytes); an
// empty text, as most are, is written without making any bytes for it.
void WriteTextRecord(CArchive& ar, const CString& text, bool compress, int minimum);
// Reads a text record; a compressed record that does not inflate to its
// stated size raises CArchiveException "Could not uncompress data".
void ReadTextRecord(CArchive& ar, CSharedArray<BYTE>& bytes);
// A text as the raw bytes of a record (UTF-16LE and two zero bytes; an empty
// text is no bytes), and back (up to the first zero unit).
std::vector<BYTE> TextToRecordBytes(const CString& text);
CString RecordBytesToText(const std::vector<BYTE>& bytes);

// ---------------------------------------------------------------------------
// Load-failure guard

// Created at the start of every Serialize of the format. While an object
// loads it is on a process-wide stack; a successful load takes it off again,
// a failed one leaves every object under construction there for
// DeletePartlyLoaded.
class CLoadFailObjs {
 public:
  CLoadFailObjs(CArchive& ar, CObject* object);
  ~CLoadFailObjs();
  CLoadFailObjs(const CLoadFailObjs&) = delete;
  CLoadFailObjs& operator=(const CLoadFailObjs&) = delete;

  // Every entry equal to the object becomes null (destructors call it, so
  // that the stack never holds a deleted object).
  static void Forget(CObject* object) {
    // Every matrix, colour transform and movie object calls this when it
    // goes: while no load is under way the stack is empty and nothing is
    // looked up.
    if (s_entries != 0) ForgetListed(object);
  }
  // Pushes an object that is about to fail its load.
  static void Push(CObject* object);
  // Disposes of the entries from the top down to index `start` and removes
  // them: each entry goes to the registered disposers in turn until one
  // takes it; an object that none of them takes is left alone. The movie
  // object model registers the disposal of movie objects (one without a
  // parent, other than a document root, is handed to DeleteLater), the SWF
  // records theirs (a character that no tag holds and no movie object owns,
  // and any other record without a parent tag, is deleted).
  static void DeletePartlyLoaded(int start);
  static int GetStackSize();
  static CObject* GetEntry(int index);

  // Disposal of the objects of one family: answers true when it took the
  // object (deleted it, or left it to its owner). Families do not overlap,
  // so the order of registration does not matter.
  using Disposer = bool (*)(CObject* object);
  static void RegisterDisposer(Disposer disposer);

 private:
  static void ForgetListed(CObject* object);
  // The number of entries on the stack, kept with every change of it.
  static inline size_t s_entries = 0;
  CObject* m_object = nullptr;
  int m_uncaught = 0;
};
