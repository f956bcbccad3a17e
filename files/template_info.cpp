/*
 * Turns the bytes of a small text file into key lookups or into one text with uniform line ends.
 * Both ways read through ReadSmallFile, which refuses oversized files, and Decode, which picks the
 * encoding from the leading bytes. Lookup loads the file on its first call and then answers from
 * m_entries, so that object does not see later changes on disk.
 */
#include "files/template_info.h"

#include <fstream>
#include <iterator>
#include <string>

namespace {

// Files larger than this are no description.
constexpr size_t kMaxBytes = 1 << 20;

CString Decode(std::string_view bytes) {
  auto utf16 = [&](bool bigEndian) {
    std::u16string text;
    // Starts after the two-byte mark; an odd last byte has no partner and is dropped.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
      text.push_back(char16_t(bigEndian ? (a << 8) | b : (b << 8) | a));
    }
    return CString(text.c_str());
  };
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') return utf16(false);
  if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') return utf16(true);
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") return CString::FromUtf8(std::string(bytes.substr(3)));
  return CString::FromAnsi(bytes);
}

}  // namespace

std::map<CString, CString> TemplateInfoFile::Parse(std::string_view bytes) {
  std::map<CString, CString> entries;
  const CString text = Decode(bytes);
  int start = 0;
  const int length = text.GetLength();
  while (start <= length) {
    int end = start;
    while (end < length && text[end] != u'\n' && text[end] != u'\r') ++end;
    CString line = text.Mid(start, end - start);
    start = end + 1;
    const int eq = line.Find(u'=');
    // Also skips the empty line found between the CR and LF of one line end.
    if (eq <= 0) continue;
    CString key = line.Left(eq), value = line.Mid(eq + 1);
    key.Trim();
    value.Trim();
    key.MakeLower();
    if (!key.IsEmpty()) entries[key] = value;
  }
  return entries;
}

namespace {

// The bytes of a file of at most kMaxBytes; false otherwise.
bool ReadSmallFile(const CString& path, std::string& bytes) {
  std::ifstream in(path.ToUtf8(), std::ios::binary);
  if (!in) return false;
  // One byte over the limit is asked for, so a larger file shows itself by filling the buffer.
  bytes.resize(kMaxBytes + 1);
  in.read(bytes.data(), std::streamsize(bytes.size()));
  bytes.resize(size_t(in.gcount()));
  return bytes.size() <= kMaxBytes;
}

}  // namespace

CString ReadTemplateText(const CString& path) {
  std::string bytes;
  if (!ReadSmallFile(path, bytes)) return CString();
  const CString text = Decode(bytes);
  // Lines end in CR LF, LF CR, LF or CR; each becomes one CR LF.
  std::u16string out;
  const std::u16string_view v = text.view();
  for (size_t i = 0; i < v.size(); ++i) {
    const char16_t c = v[i];
    if (c == u'\r' || c == u'\n') {
      // Only a differing partner is swallowed: "\r\n" gives one line end, while "\n\n" gives two
      // and keeps the blank line.
      if (i + 1 < v.size() && (v[i + 1] == u'\r' || v[i + 1] == u'\n') && v[i + 1] != c) ++i;
      out += u"\r\n";
    } else {
      out += c;
    }
  }
  return CString(out);
}

void TemplateInfoFile::Load() {
  // Set before reading, so an unreadable file is tried once and then counts as having no entries.
  m_bLoaded = true;
  std::string bytes;
  if (!ReadSmallFile(m_path, bytes)) return;
  m_entries = Parse(bytes);
}

bool TemplateInfoFile::Lookup(const CString& key, CString& value) {
  if (!m_bLoaded) Load();
  CString k = key;
  k.MakeLower();
  auto it = m_entries.find(k);
  if (it == m_entries.end()) return false;
  value = it->second;
  return true;
}
