#include "script/frontend/script_source.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "model/model_services.h"
#include "platform/file.h"
#include "platform/resources.h"
#include "script/frontend/script_errors.h"
#include "script/frontend/script_language.h"
#include "script/frontend/script_lexer.h"

namespace {

std::vector<CString>& IncludeNames() {
  static std::vector<CString> names;
  return names;
}

bool g_fixupNoticeSuppressed = false;
bool g_fixupNoticePending = false;
bool g_errorNoticePending = false;

const ScriptIncludeFolders* g_folderOverride = nullptr;

// Nested include files deeper than this expand to nothing: every level is a
// nested expansion, and a chain of files must not exhaust the stack.
constexpr int kMaxIncludeDepth = 32;
// The working text never grows beyond this many code units through includes
// (a file included many times by files included many times grows
// exponentially).
constexpr int kMaxExpandedLength = 32 * 1024 * 1024;
// Include files larger than this are refused.
constexpr std::uintmax_t kMaxIncludeFileBytes = 64u * 1024 * 1024;

const CScriptPositionInfo kZeroRecord{};

std::shared_ptr<const CString> SharedText(const CString& text) { return std::make_shared<const CString>(text); }

bool IsIncludeToken(const CScriptToken& t) { return t.IsDirective(u"include") || t.IsIdentifier(u"include"); }

int CountLineFeeds(const CString& text, int from, int to) {
  int n = 0;
  for (int i = from; i < to; ++i)
    if (text[i] == u'\n') ++n;
  return n;
}

CString ErrorText(int error) { return CString(std::string(std::strerror(error))); }

// ---- include file lookup ----

std::filesystem::path CanonicalPath(const CString& path) {
  std::error_code ec;
  auto p = std::filesystem::weakly_canonical(std::filesystem::path(ToOsPath(path)), ec);
  return ec ? std::filesystem::path() : p;
}

// Whether `path` lies inside one of the allowed folders once links and ".."
// are resolved.
bool IsInsideAllowedFolder(const CString& path, const ScriptIncludeFolders& folders) {
  const std::string target = CanonicalPath(path).string();
  if (target.empty()) return false;
  for (const CString* folder : {&folders.documentFolder, &folders.searchFolder}) {
    if (folder->IsEmpty()) continue;
    std::string base = CanonicalPath(*folder).string();
    if (base.empty()) continue;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (base != "/") base += '/';
    if (target.size() > base.size() && target.compare(0, base.size(), base) == 0) return true;
  }
  return false;
}

CString JoinFolder(const CString& folder, const CString& name) {
  CString f = NormalizeStoredFolder(folder);
  return f + name;
}

// Looks the include up as the directive names it; `opened` tells whether a
// file was read. A failure under a relative name is reported.
bool LookUpInclude(const CString& name, CString& contents, const CScriptLexer* lexer) {
  const ScriptIncludeFolders folders = GetScriptIncludeFolders();
  CString errorText;
  const bool absolute = (!name.IsEmpty() && (name[0] == u'\\' || name[0] == u'/')) || name.Find(u':') >= 0;
  if (absolute) {
    // An absolute name may only name a file inside the allowed folders; a
    // drive-letter name cannot name one here. Failures stay silent.
    const CString path = NormalizeStoredPath(name);
    if (path.IsEmpty() || path[0] != u'/' || !IsInsideAllowedFolder(path, folders)) return false;
    return ReadScriptTextFile(path, contents, errorText);
  }
  const CString relative = NormalizeStoredPath(name);
  CString tried;
  for (const CString* folder : {&folders.documentFolder, &folders.searchFolder}) {
    if (folder->IsEmpty()) continue;
    tried = JoinFolder(*folder, relative);
    if (!IsInsideAllowedFolder(tried, folders)) {
      errorText = ErrorText(EACCES);
      continue;
    }
    if (ReadScriptTextFile(tried, contents, errorText)) return true;
  }
  if (tried.IsEmpty()) {
    tried = relative;
    errorText = ErrorText(ENOENT);
  }
  ReportCannotReadFile(lexer, tried, errorText);
  return false;
}

// Decodes 16-bit text; `bigEndian` picks the byte order.
CString DecodeUtf16(const std::string& bytes, size_t start, bool bigEndian) {
  std::u16string s;
  s.reserve((bytes.size() - start) / 2);
  for (size_t i = start; i + 1 < bytes.size(); i += 2) {
    const unsigned char a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    s += bigEndian ? char16_t((a << 8) | b) : char16_t(a | (b << 8));
  }
  return CString(std::move(s));
}

}  // namespace

// ---------------------------------------------------------------------------
// Include-file name table

int GetIncludeFileIndex(const CString& name) {
  if (name.IsEmpty()) return 0;
  auto& names = IncludeNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return int(i) + 1;
  names.push_back(name);
  return int(names.size());
}

CString GetIncludeFileName(int index) {
  const auto& names = IncludeNames();
  if (index < 1 || size_t(index) > names.size()) return CString();
  return names[size_t(index) - 1];
}

// ---------------------------------------------------------------------------
// Reader

CScriptSourceReader::CScriptSourceReader() { InitEmpty(); }

CScriptSourceReader::CScriptSourceReader(const CString& text)
    : m_dirty(true), m_originalText(SharedText(text)), m_workingText(m_originalText) {}

void CScriptSourceReader::InitEmpty() {
  m_dirty = false;
  m_expandIncludes = true;
  m_hasIncludes = false;
  m_lines.clear();
  m_originalText = SharedText(CString());
  m_workingText = m_originalText;
}

void CScriptSourceReader::SetText(const CString& text) {
  if (text == *m_originalText) return;
  m_originalText = SharedText(text);
  m_workingText = m_originalText;
  MarkDirty(true);
}

void CScriptSourceReader::MarkDirty(bool dirty) {
  m_dirty = dirty;
  if (dirty) {
    m_workingText = m_originalText;
    m_lines.clear();
  }
}

void CScriptSourceReader::SetWorkingText(const CString& text) {
  if (text != *m_workingText) m_workingText = SharedText(text);
}

void CScriptSourceReader::Reload(const CString& fileName) {
  if (!m_dirty) return;
  m_dirty = false;
  m_hasIncludes = false;
  BuildLineTable(fileName);
  std::vector<CString> includeStack;
  ExpandIncludes(fileName, includeStack, 0);
}

CString CScriptSourceReader::GetTextRange(int from, int to) const {
  const CString& t = *m_workingText;
  const int n = t.GetLength();
  if (from < 0) from = 0;
  if (to > n) to = n;
  if (from >= to || from >= n) return CString();
  return t.Mid(from, to - from);
}

CString CScriptSourceReader::GetOriginalTextRange(int from, int to) const {
  const CString& t = *m_originalText;
  const int n = t.GetLength();
  if (from < 0) from = 0;
  if (to > n) to = n;
  if (from >= to || from >= n) return CString();
  return t.Mid(from, to - from);
}

CString CScriptSourceReader::GetTextRange(const CScriptPositionInfo& p1, const CScriptPositionInfo& p2) const {
  return GetTextRange(p1.expandedOffset, p2.expandedOffset);
}

CString CScriptSourceReader::GetOriginalTextRange(const CScriptPositionInfo& p1,
                                                  const CScriptPositionInfo& p2) const {
  return GetOriginalTextRange(p1.sourceOffset, p2.sourceOffset);
}

const CScriptPositionInfo& CScriptSourceReader::GetLineRecord(int i) const {
  if (i < 0 || size_t(i) >= m_lines.size()) return kZeroRecord;
  return m_lines[size_t(i)];
}

void CScriptSourceReader::BuildLineTable(const CString& fileName) {
  m_lines.clear();
  const int f = GetIncludeFileIndex(fileName);
  const CString& text = *m_workingText;
  const int n = text.GetLength();
  auto add = [&](int line, int offset) {
    CScriptPositionInfo r;
    r.fileIndex = r.sourceFileIndex = r.expandedFileIndex = f;
    r.fileLine = r.sourceLine = r.expandedLine = line;
    r.fileOffset = r.sourceOffset = r.expandedOffset = offset;
    m_lines.push_back(r);
  };
  int line = 1;
  add(line, 0);
  for (int i = 0; i < n; ++i) {
    if (text[i] == u'\n') add(++line, i + 1);
  }
  add(line, n);
}

// Expansion is one forward pass over the unchanged working text: the text
// between directives is copied with its line records, each directive's span
// (from the end of the token before it to the end of the file name) is
// replaced by the expanded include text with the nested reader's records, and
// a record resumes the original line after the span. The result is the same
// as replacing the directives one after the other, in linear time.
void CScriptSourceReader::ExpandIncludes(const CString& /*fileName*/, std::vector<CString>& includeStack, int depth) {
  if (!m_expandIncludes) return;
  // No directive can be there without the word.
  if (m_workingText->Find(CString(u"include")) < 0) return;
  CScriptLexer lexer(this);
  lexer.m_readOriginal = false;
  lexer.Reset();
  bool any = false;
  for (; !lexer.Token().IsEnd(); lexer.NextToken()) {
    if (IsIncludeToken(lexer.Token())) {
      any = true;
      break;
    }
  }
  if (!any) return;
  m_hasIncludes = true;

  const std::shared_ptr<const CString> keep = m_workingText;
  const CString& old = *keep;
  const std::vector<CScriptPositionInfo> oldLines = m_lines;
  const size_t oldRecords = oldLines.size() - 1;  // without the end record
  std::u16string out;
  out.reserve(size_t(old.GetLength()));
  std::vector<CScriptPositionInfo> lines;
  lines.reserve(oldLines.size());
  int copied = 0;       // old text copied up to here
  size_t nextOld = 0;   // next old record to copy
  int lineDelta = 0;    // new line number minus old line number after the last span

  auto copyUpTo = [&](int to) {
    const int base = int(out.size()) - copied;
    out.append(old.view().substr(size_t(copied), size_t(to - copied)));
    for (; nextOld < oldRecords && oldLines[nextOld].expandedOffset < to; ++nextOld) {
      if (oldLines[nextOld].expandedOffset < copied) continue;
      CScriptPositionInfo r = oldLines[nextOld];
      r.expandedOffset += base;
      r.expandedLine += lineDelta;
      lines.push_back(r);
    }
    copied = to;
  };
  // The old record that holds offset `x`.
  auto oldRecordAt = [&](int x) -> const CScriptPositionInfo& {
    size_t lo = 0, hi = oldRecords;
    while (hi - lo > 1) {
      const size_t mid = (lo + hi) / 2;
      if (oldLines[mid].expandedOffset <= x) lo = mid; else hi = mid;
    }
    return oldLines[lo];
  };

  lexer.Reset();
  int prevEnd = 0, prevSourceOffset = 0, prevSourceLine = 0;
  while (!lexer.Token().IsEnd()) {
    if (!IsIncludeToken(lexer.Token())) {
      prevEnd = lexer.GetExpandedOffset();
      prevSourceOffset = lexer.GetSourceOffset();
      prevSourceLine = lexer.GetSourceLine();
      lexer.NextToken();
      continue;
    }
    lexer.NextToken();
    const CString name = lexer.Token().kind == CScriptToken::kString ? lexer.Token().GetText() : CString();
    const int spanStart = prevEnd;
    const int spanEnd = lexer.GetExpandedOffset();
    const int spanEndSourceOffset = lexer.GetSourceOffset();
    const int spanEndSourceLine = lexer.GetSourceLine();

    CString replacement;
    bool pushed = false;
    bool recursive = false;
    for (const CString& n : includeStack)
      if (n == name) recursive = true;
    if (!recursive) {
      includeStack.push_back(name);
      pushed = true;
      CString contents;
      if (depth + 1 >= kMaxIncludeDepth) {
        ReportCannotReadFile(&lexer, name, CString(u"too many nested include files"));
      } else if (LookUpInclude(name, contents, &lexer)) {
        if (int(out.size()) + old.GetLength() + contents.GetLength() > kMaxExpandedLength) {
          ReportCannotReadFile(&lexer, name, ErrorText(EFBIG));
        } else {
          replacement = CString(u' ') + contents + u'\n';
        }
      }
    }
    CScriptSourceReader nested(replacement);
    nested.m_dirty = false;
    nested.BuildLineTable(name);
    nested.ExpandIncludes(name, includeStack, depth + 1);
    if (pushed) includeStack.pop_back();

    copyUpTo(spanStart);
    const int lineAtStart = lines.empty() ? 1 : lines.back().expandedLine;
    const CString& inserted = nested.WorkingTextRef();
    const int base = int(out.size());
    for (size_t i = 0; i + 1 < nested.m_lines.size(); ++i) {
      CScriptPositionInfo r = nested.m_lines[i];
      if (r.expandedOffset >= inserted.GetLength()) continue;
      r.expandedOffset += base;
      r.expandedLine += lineAtStart - 1;
      r.sourceOffset = prevSourceOffset;
      r.sourceLine = prevSourceLine;
      r.included = 1;
      lines.push_back(r);
    }
    out.append(inserted.view());
    lineDelta += CountLineFeeds(inserted, 0, inserted.GetLength()) - CountLineFeeds(old, spanStart, spanEnd);
    // Records whose line starts inside the span are gone.
    while (nextOld < oldRecords && oldLines[nextOld].expandedOffset <= spanEnd) ++nextOld;
    if (spanEnd < old.GetLength()) {
      const CScriptPositionInfo& at = oldRecordAt(spanEnd);
      CScriptPositionInfo r = at;
      if (!at.included) r.sourceOffset = at.sourceOffset + (spanEnd - at.expandedOffset);
      r.expandedOffset = int(out.size());
      r.expandedLine = at.expandedLine + lineDelta;
      lines.push_back(r);
    }
    copied = spanEnd;
    // A directive right after this one splices from the end of this one.
    prevEnd = spanEnd;
    prevSourceOffset = spanEndSourceOffset;
    prevSourceLine = spanEndSourceLine;
    if (!lexer.Token().IsEnd()) lexer.NextToken();
  }
  copyUpTo(old.GetLength());
  CScriptPositionInfo end = oldLines.back();
  end.expandedOffset = int(out.size());
  end.expandedLine += lineDelta;
  if (lines.empty()) {
    // Everything was one directive that expanded to nothing.
    CScriptPositionInfo first = end;
    first.expandedOffset = 0;
    lines.push_back(first);
  }
  lines.push_back(end);
  m_workingText = SharedText(CString(std::move(out)));
  m_lines = std::move(lines);
}

// ---------------------------------------------------------------------------
// Include folders and files

void SetScriptIncludeFolderOverride(const ScriptIncludeFolders* folders) { g_folderOverride = folders; }

ScriptIncludeFolders GetScriptIncludeFolders() {
  ScriptIncludeFolders f;
  if (g_folderOverride) f = *g_folderOverride;
  if (f.documentFolder.IsEmpty()) {
    f.documentFolder = ModelServices().GetMovieWorkingFolder();
    if (f.documentFolder.IsEmpty()) f.documentFolder = GetUserDocumentsFolder();
  }
  if (f.searchFolder.IsEmpty()) f.searchFolder = GetIncludesBaseFolder();
  if (!f.documentFolder.IsEmpty()) f.documentFolder = NormalizeStoredFolder(f.documentFolder);
  if (!f.searchFolder.IsEmpty()) f.searchFolder = NormalizeStoredFolder(f.searchFolder);
  return f;
}

bool ReadScriptTextFile(const CString& path, CString& text, CString& errorText) {
  const std::string os = ToOsPath(path);
  struct stat st;
  if (::stat(os.c_str(), &st) != 0) {
    errorText = ErrorText(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    errorText = ErrorText(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    return false;
  }
  if (std::uintmax_t(st.st_size) > kMaxIncludeFileBytes) {
    errorText = ErrorText(EFBIG);
    return false;
  }
  std::ifstream in(os, std::ios::binary);
  if (!in) {
    errorText = ErrorText(errno ? errno : EIO);
    return false;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t n = bytes.size();
  auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (n >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) {
    text = DecodeUtf16(bytes, 2, false);
  } else if (n >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) {
    text = DecodeUtf16(bytes, 2, true);
  } else if (n >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
    text = CString::FromUtf8(std::string_view(bytes).substr(3));
  } else {
    // Without a mark, 16-bit text shows itself by zero bytes in every other
    // place (script text is mostly ASCII); 8-bit text has no zero bytes.
    size_t zeroEven = 0, zeroOdd = 0;
    for (size_t i = 0; i < n; ++i)
      if (bytes[i] == 0) ++((i & 1) ? zeroOdd : zeroEven);
    if (n >= 2 && n % 2 == 0 && (zeroOdd > 0 || zeroEven > 0) && (zeroOdd >= n / 4 || zeroEven >= n / 4)) {
      text = DecodeUtf16(bytes, 0, zeroEven > zeroOdd);
    } else {
      text = CString::FromAnsi(bytes);
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Long lines

int SplitLongScriptLines(CString& text) {
  std::u16string& s = text.str();
  std::u16string out;
  int lineStart = 0;
  bool inserted = false;
  out.reserve(s.size() + s.size() / kMaxScriptLineLength + 1);
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    // Never between the two halves of a character outside the basic plane:
    // the line then takes the second half too.
    const bool secondHalf = c >= 0xDC00 && c <= 0xDFFF && i > 0 && s[i - 1] >= 0xD800 && s[i - 1] <= 0xDBFF;
    if (int(out.size()) - lineStart >= kMaxScriptLineLength && c != u'\n' && !secondHalf) {
      out += u'\n';
      lineStart = int(out.size());
      inserted = true;
    }
    out += c;
    if (c == u'\n') lineStart = int(out.size());
  }
  if (inserted) {
    s = std::move(out);
    SetScriptFixupNotice(true);
  }
  return lineStart;
}

void SuppressScriptFixupNotice(bool suppress) { g_fixupNoticeSuppressed = suppress; }

void SetScriptFixupNotice(bool pending) {
  if (!pending) {
    g_fixupNoticePending = false;
  } else if (!g_fixupNoticeSuppressed) {
    g_fixupNoticePending = true;
  }
}

bool GetScriptFixupNotice() { return g_fixupNoticePending && !g_fixupNoticeSuppressed; }

void SetScriptErrorNotice() {
  if (!g_fixupNoticeSuppressed) g_errorNoticePending = true;
}

bool GetScriptErrorNotice() { return g_errorNoticePending; }

void EndScriptNoticeSuppression() { SuppressScriptFixupNotice(false); }

CString TakeScriptLoadNotices() {
  constexpr unsigned kModified = 7689, kScriptErrors = 6025, kLineLimit = 7873;
  const bool error = g_errorNoticePending, lines = GetScriptFixupNotice();
  g_errorNoticePending = false;
  g_fixupNoticePending = false;
  if (!error && !lines) return CString();
  CString text = LoadString(kModified);
  if (error) text += LoadString(kScriptErrors) + u"\r\n";
  if (lines) text += LoadString(kLineLimit) + u"\r\n";
  return text;
}
