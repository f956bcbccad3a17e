#include "document/ftp_list_file.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <string>

#include "document/doc_obj.h"
#include "document/movie_export.h"
#include "model/util/text_files.h"
#include "platform/file.h"

namespace {

// The texts of the recurse flag in the user interface's language.
const char16_t* YesText() { return u"Yes"; }
const char16_t* NoText() { return u"No"; }

std::string Escape(const CString& value) {
  std::string out;
  for (char c : value.ToUtf8()) {
    const unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default:
        if (u >= 1 && u <= 31)
          out += "&#" + std::to_string(u) + ";";
        else
          out += c;
    }
  }
  return out;
}

// "+12", " -3 ", "0x1F": the number, else 0.
int ParseType(const CString& text) {
  std::string s = text.ToUtf8();
  const size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
  if (b == std::string::npos) return 0;
  s = s.substr(b, e - b + 1);
  bool negative = false;
  while (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    if (s[0] == '-') negative = !negative;
    s.erase(0, 1);
  }
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) base = 16, s.erase(0, 2);
  const long v = std::strtol(s.c_str(), nullptr, base);
  return int(negative ? -v : v);
}

}  // namespace

std::string FtpListToXml(const std::vector<SFtpListEntry>& rows) {
  std::string children;
  for (const SFtpListEntry& r : rows) {
    if (r.file.IsEmpty() && r.rootPath.IsEmpty()) continue;
    std::string line = "\t<ftpfile";
    auto attribute = [&](const char* name, const CString& value) {
      if (!value.IsEmpty()) line += std::string(" ") + name + "=\"" + Escape(value) + "\"";
    };
    attribute("rootpath", r.rootPath);
    attribute("recurse", CString(r.recurse ? YesText() : NoText()));
    attribute("type", CString::FromUtf8(std::to_string(r.transferType)));
    attribute("file", r.file);
    children += line + "/>\n";
  }
  if (children.empty()) return "<ftpfiles/>\n";
  return "<ftpfiles>\n" + children + "</ftpfiles>\n";
}

bool WriteFtpListFile(const CString& path, const std::vector<SFtpListEntry>& rows) {
  const std::string text = "\xEF\xBB\xBF" + FtpListToXml(rows);
  return WriteFileAtomically(path, text.data(), text.size(), nullptr);
}

bool ParseFtpListXml(const std::string& utf8, std::vector<SFtpListEntry>& rows) {
  rows.clear();
  pugi::xml_document doc;
  if (!doc.load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8)) return false;
  pugi::xml_node root = doc.child("ftpfiles");
  if (!root) return true;
  for (pugi::xml_node item : root.children("ftpfile")) {
    CString values[4];
    const char* names[4] = {"file", "type", "rootpath", "recurse"};
    for (int i = 0; i < 4; ++i) values[i] = CString::FromUtf8(item.attribute(names[i]).value());
    // A child element of one of these names overrides its attribute.
    for (pugi::xml_node child : item.children()) {
      if (child.type() != pugi::node_element || child.first_child().type() != pugi::node_pcdata) continue;
      for (int i = 0; i < 4; ++i)
        if (std::string(child.name()) == names[i]) values[i] = CString::FromUtf8(child.first_child().value());
    }
    if (values[0].IsEmpty()) continue;
    SFtpListEntry e;
    e.file = values[0];
    e.transferType = ParseType(values[1]);
    e.rootPath = values[2];
    e.recurse = values[3].CompareNoCase(CString(YesText())) == 0 ? 1 : 0;
    rows.push_back(e);
  }
  return true;
}

bool ReadFtpListFile(const CString& path, std::vector<SFtpListEntry>& rows) {
  rows.clear();
  CString text;
  try {
    CFile file(path, CFile::modeRead);
    if (file.GetLength() > 64u * 1024u * 1024u) return false;
    text = ReadTextFileWithBOM(file);
  } catch (...) {
    return false;
  }
  return ParseFtpListXml(text.ToUtf8(), rows);
}
