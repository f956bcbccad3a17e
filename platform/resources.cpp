#include "platform/resources.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <unordered_map>

#include "platform/hex_digits.h"

extern const char kovrin_strings_en[];

namespace {

// The texts by section ("" is the main table), then by id.
using Table = std::unordered_map<std::string, std::unordered_map<UINT, CString>>;

// Table files beyond this size are refused: a language file is a few
// hundred kilobytes.
constexpr size_t kMaxTableBytes = 16u << 20;

// A table with this many problems is read no further: one bad problem
// line each would otherwise keep millions of messages for a file nobody
// can use.
constexpr size_t kMaxProblems = 100;

// A C string literal at `pos`; false with a reason when it is malformed.
bool ParseLiteral(std::string_view s, size_t& pos, std::u16string& out, std::string& why) {
  if (pos >= s.size() || s[pos] != '"') {
    why = "the text must be in double quotes";
    return false;
  }
  ++pos;
  size_t run = pos;
  auto flush = [&](size_t end) {
    if (end > run) out += CString::FromUtf8(s.substr(run, end - run)).view();
  };
  while (pos < s.size()) {
    char c = s[pos];
    if (c == '"') {
      flush(pos);
      ++pos;
      return true;
    }
    if (c != '\\') {
      ++pos;
      continue;
    }
    flush(pos);
    if (++pos >= s.size()) break;
    char e = s[pos++];
    unsigned v = 0;
    switch (e) {
      case 'n': out += u'\n'; break;
      case 'r': out += u'\r'; break;
      case 't': out += u'\t'; break;
      case '\\': out += u'\\'; break;
      case '"': out += u'"'; break;
      case '\'': out += u'\''; break;
      case 'x':
        if (!ReadHexDigits(s, pos, 2, v)) { why = "\\x needs two hex digits"; return false; }
        out += char16_t(v);
        break;
      case 'u':
        if (!ReadHexDigits(s, pos, 4, v)) { why = "\\u needs four hex digits"; return false; }
        out += char16_t(v);
        break;
      case 'U':
        if (!ReadHexDigits(s, pos, 8, v) || v > 0x10FFFF) { why = "\\U needs a code point in eight hex digits"; return false; }
        AppendUtf16(out, v);
        break;
      default:
        why = std::string("unknown escape \\") + e;
        return false;
    }
    run = pos;
  }
  why = "the text has no closing quote";
  return false;
}

std::unique_ptr<Table> BuildTable(std::string_view text, std::vector<std::string>* errors) {
  auto table = std::make_unique<Table>();
  for (auto& e : ParseStringTable(text, errors)) (*table)[e.section].insert_or_assign(e.id, std::move(e.text));
  return table;
}

struct Tables {
  std::mutex mutex;
  std::shared_ptr<const Table> english;
  std::shared_ptr<const Table> language;
  std::set<std::pair<std::string, UINT>> reportedMissing;
};

Tables& LoadedTables() {
  static Tables t;
  return t;
}

std::shared_ptr<const Table> English() {
  Tables& t = LoadedTables();
  if (!t.english) t.english = BuildTable(kovrin_strings_en, nullptr);
  return t.english;
}

bool ReadFile(const std::string& path, std::string& out, std::vector<std::string>* errors) {
  // Only a plain file: opening a pipe or a device would wait for a writer
  // that never comes.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    if (errors) errors->push_back(path + ": cannot be read");
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    if (errors) errors->push_back(path + ": not a file");
    return false;
  }
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    if (errors) errors->push_back(path + ": cannot be read");
    return false;
  }
  f.seekg(0, std::ios::end);
  std::streamoff size = f.tellg();
  if (size < 0 || size_t(size) > kMaxTableBytes) {
    if (errors) errors->push_back(path + ": too large for a string table");
    return false;
  }
  f.seekg(0);
  out.assign(size_t(size), '\0');
  f.read(out.data(), size);
  return bool(f);
}

}  // namespace

std::vector<StringTableEntry> ParseStringTable(std::string_view text, std::vector<std::string>* errors) {
  std::vector<StringTableEntry> out;
  // Section and id -> the file and line that gave it, kept small: a table
  // may hold a few hundred thousand texts.
  std::unordered_map<std::string, uint64_t> sectionNumbers;
  std::vector<std::string> files{"strings"};
  std::unordered_map<uint64_t, std::pair<uint32_t, int>> seen;
  std::string file = "strings";
  std::string section;
  int lineNo = 0;
  size_t pos = 0;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
  size_t problems = 0;
  auto fail = [&](const std::string& why) {
    ++problems;
    if (errors) errors->push_back(file + ":" + std::to_string(lineNo) + ": " + why);
  };
  while (pos < text.size()) {
    if (problems >= kMaxProblems) {
      fail("too many problems: what follows is not read");
      break;
    }
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.substr(0, 6) == "#file ") {
      file = std::string(line.substr(6));
      files.push_back(file);
      section.clear();
      lineNo = 0;
      continue;
    }
    // A section lasts to the end of its file.
    if (line.substr(0, 9) == "#section ") {
      section = std::string(line.substr(9));
      while (!section.empty() && (section.back() == ' ' || section.back() == '\t')) section.pop_back();
      if (section.empty()) fail("a section needs a name");
      continue;
    }
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size() || line[i] == '#') continue;
    unsigned long long id = 0;
    size_t digits = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9' && id <= 0xFFFFFFFFull) id = id * 10 + unsigned(line[i++] - '0');
    if (i == digits || id > 0xFFFFFFFFull || i == line.size() || (line[i] != ' ' && line[i] != '\t')) {
      fail("expected an id, a tab and the text");
      continue;
    }
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::u16string s;
    std::string why;
    if (!ParseLiteral(line, i, s, why)) {
      fail(why);
      continue;
    }
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i != line.size()) {
      fail("text after the closing quote");
      continue;
    }
    const uint64_t sectionNumber = sectionNumbers.emplace(section, sectionNumbers.size()).first->second;
    auto [it, fresh] =
        seen.emplace((sectionNumber << 32) | id, std::pair(uint32_t(files.size() - 1), lineNo));
    if (!fresh) {
      fail("id " + std::to_string(id) + " already given at " + files[it->second.first] + ":" +
           std::to_string(it->second.second));
      continue;
    }
    out.push_back({UINT(id), CString(std::move(s)), section});
  }
  return out;
}

std::vector<std::string> CheckBuiltInStrings() {
  std::vector<std::string> errors;
  ParseStringTable(kovrin_strings_en, &errors);
  return errors;
}

namespace {

const CString* FindIn(const Table& table, std::string_view section, UINT id) {
  auto s = table.find(std::string(section));
  if (s == table.end()) return nullptr;
  auto it = s->second.find(id);
  return it == s->second.end() ? nullptr : &it->second;
}

}  // namespace

CString LoadSectionString(std::string_view section, UINT id) {
  Tables& t = LoadedTables();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (t.language)
    if (const CString* text = FindIn(*t.language, section, id)) return *text;
  if (const CString* text = FindIn(*English(), section, id)) return *text;
  if (t.reportedMissing.emplace(std::string(section), id).second) {
    if (section.empty())
      std::fprintf(stderr, "kovrin: no string resource %u\n", id);
    else
      std::fprintf(stderr, "kovrin: no string resource %u in section %.*s\n", id, int(section.size()), section.data());
  }
  return CString();
}

CString LoadString(UINT id) { return LoadSectionString({}, id); }

bool HasSectionString(std::string_view section, UINT id) {
  Tables& t = LoadedTables();
  std::lock_guard<std::mutex> lock(t.mutex);
  return (t.language && FindIn(*t.language, section, id)) || FindIn(*English(), section, id);
}

bool LookupCommandText(UINT command, CString* prompt, CString* tooltip) {
  static constexpr std::string_view kSection = "command texts";
  if (!HasSectionString(kSection, command)) return false;
  const CString text = LoadSectionString(kSection, command);
  const int nl = text.Find(u'\n');
  if (prompt) *prompt = nl < 0 ? text : text.Left(nl);
  if (tooltip) *tooltip = nl < 0 ? CString() : text.Mid(nl + 1);
  return true;
}

bool HasString(UINT id) {
  Tables& t = LoadedTables();
  std::lock_guard<std::mutex> lock(t.mutex);
  return (t.language && FindIn(*t.language, {}, id)) || FindIn(*English(), {}, id);
}

bool LoadLanguageStrings(const std::string& path, std::vector<std::string>* errors) {
  std::vector<std::string> files;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    if (DIR* d = ::opendir(path.c_str())) {
      while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0) files.push_back(path + "/" + name);
      }
      ::closedir(d);
    }
    std::sort(files.begin(), files.end());
  } else {
    files.push_back(path);
  }
  std::string all;
  for (const auto& f : files) {
    std::string text;
    if (!ReadFile(f, text, errors)) continue;
    // The folder as a whole is held to a table's limit too.
    if (all.size() + text.size() > kMaxTableBytes) {
      if (errors) errors->push_back(path + ": too large for a string table");
      break;
    }
    size_t slash = f.find_last_of('/');
    all += "#file " + f.substr(slash == std::string::npos ? 0 : slash + 1) + "\n";
    all += text;
    all += '\n';
  }
  auto table = BuildTable(all, errors);
  if (table->empty()) return false;
  Tables& t = LoadedTables();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.language = std::move(table);
  return true;
}

bool LookupLanguageString(std::string_view section, UINT id, CString* text) {
  Tables& t = LoadedTables();
  std::lock_guard<std::mutex> lock(t.mutex);
  const CString* found = t.language ? FindIn(*t.language, section, id) : nullptr;
  if (found && text) *text = *found;
  return found != nullptr;
}

void ResetLanguageStrings() {
  Tables& t = LoadedTables();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.language.reset();
}

CString FormatMessageArgs(std::u16string_view p, const FormatArg* args, size_t count) {
  std::u16string out;
  out.reserve(p.size() + 32);
  size_t i = 0;
  while (i < p.size()) {
    size_t pct = p.find(u'%', i);
    if (pct == std::u16string_view::npos) {
      out += p.substr(i);
      break;
    }
    out += p.substr(i, pct - i);
    i = pct + 1;
    if (i >= p.size()) {
      out += u'%';
      break;
    }
    char16_t c = p[i];
    if (c < u'1' || c > u'9') {
      switch (c) {
        case u'%': out += u'%'; break;
        case u'n': out += u"\r\n"; break;
        case u'.': out += u'.'; break;
        case u'!': out += u'!'; break;
        case u' ': out += u' '; break;
        case u'0': return CString(std::move(out));
        default: out += u'%'; out += c; break;
      }
      ++i;
      continue;
    }
    // %1 .. %99, then an optional !conversion!.
    size_t n = size_t(c - u'0');
    ++i;
    if (i < p.size() && p[i] >= u'0' && p[i] <= u'9') n = n * 10 + size_t(p[i++] - u'0');
    std::u16string_view fmt = u"s";
    size_t after = i;
    if (i < p.size() && p[i] == u'!') {
      size_t close = p.find(u'!', i + 1);
      if (close != std::u16string_view::npos) {
        fmt = p.substr(i + 1, close - i - 1);
        after = close + 1;
      }
    }
    std::u16string piece;
    if (n > count || !FormatOneSpecifier(fmt, args[n - 1], piece)) {
      out += p.substr(pct, after - pct);  // kept as written
    } else {
      out += piece;
    }
    i = after;
  }
  return CString(std::move(out));
}
