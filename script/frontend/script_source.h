// CScriptSourceReader: a script text as written (the original text) and its
// working text, in which every #include directive is replaced by the contents
// of the file it names, with a line table that maps every line of the working
// text back to its file and to its place in the original text.
//
// Also here: the process-wide include-file name table, the splitting of
// over-long lines of loaded scripts with its notice flags, and the two text
// searches of the editor and the action panel (statement under the caret,
// matching bracket).
#pragma once

#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "model/util/script_position.h"

class CDorvoObj;

// ---- include-file name table (process-wide, never cleared) ----
// 0 for an empty name; otherwise the 1-based index of the name, appended when
// it is new (exact comparison).
int GetIncludeFileIndex(const CString& name);
// Entry `index` (1-based); empty for 0 or an index outside the table.
CString GetIncludeFileName(int index);

class CScriptSourceReader {
 public:
  CScriptSourceReader();  // empty and clean (InitEmpty)
  explicit CScriptSourceReader(const CString& text);
  CScriptSourceReader(const CScriptSourceReader&) = delete;
  CScriptSourceReader& operator=(const CScriptSourceReader&) = delete;

  void InitEmpty();
  // Replaces the text when it differs, and marks the reader dirty.
  void SetText(const CString& text);
  // Dirty: the working text goes back to the original and the line table is
  // emptied, to be rebuilt by the next Reload.
  void MarkDirty(bool dirty);
  bool IsDirty() const { return m_dirty; }

  CString GetOriginalText() const { return *m_originalText; }
  CString GetWorkingText() const { return *m_workingText; }
  const CString& OriginalTextRef() const { return *m_originalText; }
  const CString& WorkingTextRef() const { return *m_workingText; }
  // The working text as a shared, immutable string (syntax-tree nodes keep it
  // for their source texts).
  std::shared_ptr<const CString> GetWorkingTextShared() const { return m_workingText; }
  std::shared_ptr<const CString> GetOriginalTextShared() const { return m_originalText; }
  void SetWorkingText(const CString& text);
  int GetOriginalLength() const { return m_originalText->GetLength(); }
  int GetWorkingLength() const { return m_workingText->GetLength(); }

  // Rebuilds the line table and expands includes when dirty; `fileName` names
  // the text in the include-file table (empty for an object's own script).
  void Reload(const CString& fileName);
  void Restart() { Reload(CString()); }

  // Working text between two expanded offsets / original text between two
  // source offsets; clamped, empty when the range is empty.
  CString GetTextRange(const CScriptPositionInfo& p1, const CScriptPositionInfo& p2) const;
  CString GetOriginalTextRange(const CScriptPositionInfo& p1, const CScriptPositionInfo& p2) const;
  CString GetTextRange(int from, int to) const;
  CString GetOriginalTextRange(int from, int to) const;

  int GetLineCount() const { return int(m_lines.size()); }
  // Record i, or an all-zero record outside the table.
  const CScriptPositionInfo& GetLineRecord(int i) const;
  const std::vector<CScriptPositionInfo>& GetLines() const { return m_lines; }

  bool m_expandIncludes = true;
  bool m_hasIncludes = false;

 private:
  friend class CScriptIncludeExpander;
  void BuildLineTable(const CString& fileName);
  void ExpandIncludes(const CString& fileName, std::vector<CString>& includeStack, int depth);

  bool m_dirty = false;
  std::vector<CScriptPositionInfo> m_lines;
  std::shared_ptr<const CString> m_originalText;
  std::shared_ptr<const CString> m_workingText;
};

// ---- include files ----
// Where an include is looked up: the movie document's folder, then the
// include search folder. Both are also the only folders an include may read
// from. The defaults come from the model services and the include options;
// a caller may set them for a run (empty: use the default).
struct ScriptIncludeFolders {
  CString documentFolder;
  CString searchFolder;
};
void SetScriptIncludeFolderOverride(const ScriptIncludeFolders* folders);
ScriptIncludeFolders GetScriptIncludeFolders();

// Reads an include file: the encoding from its byte-order mark (UTF-8,
// UTF-16LE, UTF-16BE), UTF-16 without a mark when its bytes show it, else
// the ANSI code page. False with the system's error text when the file
// cannot be read (not a regular file, too large, unreadable).
bool ReadScriptTextFile(const CString& path, CString& text, CString& errorText);

// ---- long lines of loaded scripts ----
constexpr int kMaxScriptLineLength = 4500;
// Inserts line feeds so that no line is longer than 4500 characters; sets the
// pending notice when it inserted one (unless suppressed). Returns the offset
// of the last line start.
int SplitLongScriptLines(CString& text);
void SuppressScriptFixupNotice(bool suppress);
void SetScriptFixupNotice(bool pending);
bool GetScriptFixupNotice();
// The script-error notice: a script could not be read into events (set
// unless suppressed), and the end of a suppression a failed load leaves.
void SetScriptErrorNotice();
bool GetScriptErrorNotice();
void EndScriptNoticeSuppression();
// The text that tells the user about both notices after a load ("" when
// neither is due); both are cleared.
CString TakeScriptLoadNotices();

// ---- searches over a reader's original text ----
// The statement around `offset`: its text and the four bounds (outer start,
// start, end, outer end; the outer bounds take the blanks and the closing
// punctuation around it).
void FindScriptStatementAt(CScriptSourceReader& reader, int offset, CString& text, int& outerStart, int& start,
                           int& end, int& outerEnd);
// The offset of the bracket that matches the one at `offset` (brackets in
// strings and comments do not count), or -1.
int FindMatchingBracket(CScriptSourceReader& reader, const CString& open, const CString& close, int offset);
