/*
 * Turns a settings subtree into a flat byte image and back, and moves such images to and from
 * disk. A key record holds a reserved number, the key's name, its counted values and then its
 * counted subkeys, each a record of the same form, so ExportKey and ReadKey both recurse and must
 * agree on every field. Import first parses the bytes into a tree of Nodes and replaces the stored
 * key after the whole image has passed. ReadFile and WriteFile handle raw bytes and leave the
 * format to Import and Export.
 */
#include "shell/framework/layout_file.h"

#include <fstream>
#include <memory>

#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/profile.h"

namespace layout_file {

namespace {

// Lowest byte first, whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
void PutDword(std::vector<BYTE>& out, DWORD v) {
  for (int i = 0; i < 4; ++i) out.push_back(BYTE(v >> (8 * i)));
}

// The length counts 16-bit units, not bytes, and no terminator follows: "ab" takes 4 bytes for the
// length 2 and 4 for the text.
void PutName(std::vector<BYTE>& out, const CString& name) {
  PutDword(out, DWORD(name.GetLength()));
  for (char16_t c : name.view()) {
    out.push_back(BYTE(c & 0xFF));
    out.push_back(BYTE(c >> 8));
  }
}

// Just the last part is stored, so "A\B\C" is written as "C" and the tree can be imported under a
// different key.
CString LastSegment(const CString& key) {
  const int slash = key.ReverseFind(u'\\');
  return slash < 0 ? key : key.Mid(slash + 1);
}

// Appends as it goes, so after a false return `out` holds a partial record that must not be used.
bool ExportKey(const ProfileStore& st, const CString& key, std::vector<BYTE>& out, std::string* error, int depth) {
  if (depth > kMaxDepth) {
    if (error) *error = "the settings are nested too deeply";
    return false;
  }
  PutDword(out, 0);
  PutName(out, LastSegment(key));
  const std::vector<CString> values = st.EnumValues(key);
  PutDword(out, DWORD(values.size()));
  for (const CString& name : values) {
    if (name.IsEmpty()) {
      if (error) *error = "a value has no name";
      return false;
    }
    std::optional<ProfileValue> v = st.GetValue(key, name);
    if (!v) {
      if (error) *error = "a value cannot be read";
      return false;
    }
    PutDword(out, 0);
    std::vector<BYTE> data;
    DWORD type = 0;
    switch (v->type) {
      case ProfileValueType::String:
        type = kTypeString;
        for (char16_t c : v->string.view()) {
          data.push_back(BYTE(c & 0xFF));
          data.push_back(BYTE(c >> 8));
        }
        // The terminator is part of the data and counts in its size: "ab" is stored as 6 bytes.
        data.push_back(0);
        data.push_back(0);
        break;
      case ProfileValueType::Binary:
        type = kTypeBinary;
        data = v->binary;
        break;
      case ProfileValueType::Dword:
        type = kTypeDword;
        PutDword(data, v->dword);
        break;
      default:
        if (error) *error = "a value has a type a layout file cannot hold";
        return false;
    }
    PutDword(out, type);
    PutName(out, name);
    PutDword(out, DWORD(data.size()));
    out.insert(out.end(), data.begin(), data.end());
  }
  const std::vector<CString> keys = st.EnumKeys(key);
  PutDword(out, DWORD(keys.size()));
  for (const CString& sub : keys)
    if (!ExportKey(st, key + u'\\' + sub, out, error, depth + 1)) return false;
  return true;
}

// A bounded reader over the file's bytes.
class Reader {
 public:
  explicit Reader(const std::vector<BYTE>& b) : m_b(b) {}
  bool Dword(DWORD& v) {
    // m_pos never passes the end, so the subtraction cannot wrap; comparing what is left also
    // avoids a sum that could overflow.
    if (m_b.size() - m_pos < 4) return false;
    v = DWORD(m_b[m_pos]) | DWORD(m_b[m_pos + 1]) << 8 | DWORD(m_b[m_pos + 2]) << 16 | DWORD(m_b[m_pos + 3]) << 24;
    m_pos += 4;
    return true;
  }
  bool Name(CString& s) {
    DWORD n = 0;
    // Halving the bytes left, instead of doubling n, keeps a huge length from overflowing: with 7
    // bytes left, 3 units fit and 4 are refused.
    if (!Dword(n) || n > kMaxNameLength || (m_b.size() - m_pos) / 2 < n) return false;
    std::u16string text;
    text.reserve(n);
    for (DWORD i = 0; i < n; ++i) {
      text.push_back(char16_t(m_b[m_pos] | (m_b[m_pos + 1] << 8)));
      m_pos += 2;
    }
    // Key and value names never hold separators or terminators.
    if (text.find(u'\\') != std::u16string::npos || text.find(u'\0') != std::u16string::npos) return false;
    s = CString(std::move(text));
    return true;
  }
  bool Bytes(DWORD n, std::vector<BYTE>& out) {
    if (m_b.size() - m_pos < n) return false;
    out.assign(m_b.begin() + std::ptrdiff_t(m_pos), m_b.begin() + std::ptrdiff_t(m_pos + n));
    m_pos += n;
    return true;
  }
  bool AtEnd() const { return m_pos == m_b.size(); }

 private:
  // Held by reference, so the bytes must outlive the reader and keep their size while it runs.
  const std::vector<BYTE>& m_b;
  size_t m_pos = 0;
};

struct Node {
  CString name;
  std::vector<std::pair<CString, ProfileValue>> values;
  std::vector<std::unique_ptr<Node>> keys;
};

// `entries` is one running total of values and keys for the whole tree, passed by reference
// through the recursion, so the limit holds for the file and not for each key.
bool ReadKey(Reader& r, Node& node, int depth, DWORD& entries, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  // Bounds the recursion, and with it the stack, whatever nesting the bytes claim; ExportKey
  // applies the same limit.
  if (depth > kMaxDepth) return fail("the layout is nested too deeply");
  DWORD reserved = 0, count = 0;
  if (!r.Dword(reserved) || !r.Name(node.name)) return fail("a key record is cut short or damaged");
  if (!r.Dword(count)) return fail("a key record is cut short");
  // `entries` never exceeds kMaxEntries, so the difference cannot wrap: with 10 entries still
  // free, a count of 11 fails before the loop starts.
  if (count > kMaxEntries - entries) return fail("the layout holds too many values");
  entries += count;
  for (DWORD i = 0; i < count; ++i) {
    DWORD type = 0, size = 0;
    CString name;
    std::vector<BYTE> data;
    if (!r.Dword(reserved) || !r.Dword(type) || !r.Name(name) || !r.Dword(size) || !r.Bytes(size, data))
      return fail("a value record is cut short or damaged");
    if (name.IsEmpty()) return fail("a value has no name");
    ProfileValue v;
    switch (type) {
      case kTypeString: {
        if (size % 2) return fail("a text value has an odd length");
        std::u16string s;
        for (size_t k = 0; k + 1 < data.size(); k += 2) s.push_back(char16_t(data[k] | (data[k + 1] << 8)));
        // Takes off one terminator at most, the one ExportKey adds; text stored without it is
        // accepted as it is.
        if (!s.empty() && s.back() == u'\0') s.pop_back();
        v = ProfileValue::MakeString(CString(std::move(s)));
        break;
      }
      case kTypeBinary:
        v = ProfileValue::MakeBinary(std::move(data));
        break;
      case kTypeDword:
        if (size != 4) return fail("a number value is not 4 bytes long");
        v = ProfileValue::MakeDword(DWORD(data[0]) | DWORD(data[1]) << 8 | DWORD(data[2]) << 16 |
                                    DWORD(data[3]) << 24);
        break;
      default:
        return fail("a value has an unknown type");
    }
    node.values.emplace_back(std::move(name), std::move(v));
  }
  if (!r.Dword(count)) return fail("a key record is cut short");
  if (count > kMaxEntries - entries) return fail("the layout holds too many keys");
  entries += count;
  for (DWORD i = 0; i < count; ++i) {
    auto child = std::make_unique<Node>();
    if (!ReadKey(r, *child, depth + 1, entries, error)) return false;
    // The check is made for subkeys and not in the call for the root, whose name may be empty
    // since Import writes it under the caller's key.
    if (child->name.IsEmpty()) return fail("a key has no name");
    node.keys.push_back(std::move(child));
  }
  return true;
}

void WriteNode(ProfileStore& st, const CString& key, const Node& node) {
  // Creating the key first keeps one that has neither values nor subkeys.
  st.CreateKey(key);
  for (const auto& [name, value] : node.values) st.SetValue(key, name, value);
  for (const auto& child : node.keys) WriteNode(st, key + u'\\' + child->name, *child);
}

}  // namespace

bool Export(const ProfileStore& store, const CString& key, std::vector<BYTE>& out, std::string* error) {
  out.clear();
  if (!store.KeyExists(key)) {
    if (error) *error = "there is no layout to export";
    return false;
  }
  return ExportKey(store, key, out, error, 0);
}

bool Import(const std::vector<BYTE>& bytes, ProfileStore& store, const CString& key, std::string* error) {
  if (bytes.size() > kMaxFileSize) {
    if (error) *error = "the layout file is too large";
    return false;
  }
  Reader r(bytes);
  Node root;
  DWORD entries = 0;
  if (!ReadKey(r, root, 0, entries, error)) return false;
  if (!r.AtEnd()) {
    if (error) *error = "the layout file has bytes after its end";
    return false;
  }
  ProfileStore::Batch batch(store);
  // Reached with a fully parsed tree, so a damaged file leaves the store untouched. Deleting first
  // makes the import a replacement: values missing from the file do not survive beside the new
  // ones.
  store.DeleteKey(key);
  root.name.Empty();
  WriteNode(store, key, root);
  return true;
}

bool WriteFile(const std::string& path, const std::vector<BYTE>& bytes, std::string* error) {
  try {
    CAtomicFile f{CString(path)};
    if (!bytes.empty()) f.Write(bytes.data(), UINT(bytes.size()));
    // Comes after the whole content is written; an exception from Write skips it and is reported
    // as the error text.
    f.Commit();
    return true;
  } catch (const CException& e) {
    if (error) *error = e.GetErrorMessage().ToUtf8();
    return false;
  }
}

bool ReadFile(const std::string& path, std::vector<BYTE>& bytes, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "the layout file cannot be opened";
    return false;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // tellg gives -1 when it fails. The limit is tested before the resize, so an oversized file
  // costs no memory.
  if (size < 0 || size_t(size) > kMaxFileSize) {
    if (error) *error = "the layout file is too large";
    return false;
  }
  in.seekg(0);
  bytes.resize(size_t(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    if (error) *error = "the layout file cannot be read";
    return false;
  }
  return true;
}

}  // namespace layout_file
