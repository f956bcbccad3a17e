/*
 * Keeps a tree's expanded paths and the text of its top row in the profile, one pair of entries
 * per tree id. ToBytes and FromBytes turn the path set into a byte list and back, and Write and
 * Read carry it to and from the profile. The top row is restored separately through m_restoreTop:
 * Read arms it when a text was stored, and the first fill that contains the row, or a scroll by
 * the user before that, disarms it. Read therefore has to come before the call of
 * RestoreFirstVisible that is to use its result.
 */
#include "panels/trees/tree_expansion.h"
#include "panels/trees/tree_ctrl.h"

#include <string>

#include "platform/profile.h"

namespace {

const CString kSection(u"ExpStates");

void Put16(std::vector<BYTE>& out, unsigned v) {
  out.push_back(BYTE(v & 0xFF));
  out.push_back(BYTE((v >> 8) & 0xFF));
}

void Put32(std::vector<BYTE>& out, unsigned v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

struct Reader {
  const std::vector<BYTE>& b;
  size_t at = 0;
  bool ok = true;
  // Reads a little-endian number. A read past the end clears ok, returns 0 and leaves the position
  // alone; ok is never set again, so a caller may make several reads and check once.
  unsigned Get(int bytes) {
    if (at + size_t(bytes) > b.size()) {
      ok = false;
      return 0;
    }
    unsigned v = 0;
    for (int i = 0; i < bytes; ++i) v |= unsigned(b[at + size_t(i)]) << (8 * i);
    at += size_t(bytes);
    return v;
  }
};

}  // namespace

// The return after every text, the last included, keeps levels apart: "A" then "B" gives A, CR, B,
// CR, while the single text "AB" gives A, B, CR.
CString TreeExpansionState::PathOf(const std::vector<CString>& texts) {
  CString path;
  for (const CString& t : texts) {
    path += t;
    path += char16_t(13);
  }
  return path;
}

void TreeExpansionState::SetExpanded(const CString& path, bool expanded) {
  if (expanded) m_paths.insert(path);
  else m_paths.erase(path);
}

std::vector<BYTE> TreeExpansionState::ToBytes() const {
  std::vector<BYTE> out;
  Put32(out, unsigned(m_paths.size()));
  for (const CString& p : m_paths) {
    out.push_back(0xFF);
    Put16(out, 0xFFFE);
    const unsigned n = unsigned(p.GetLength());
    // The length takes the shortest form that fits, and the limits leave 0xFF and 0xFFFF free as
    // escapes to the next wider form. A path of 2 characters stores 02; one of 300 stores FF 2C
    // 01.
    if (n < 0xFF) {
      out.push_back(BYTE(n));
    } else if (n < 0xFFFE) {
      out.push_back(0xFF);
      Put16(out, n);
    } else {
      out.push_back(0xFF);
      Put16(out, 0xFFFF);
      Put32(out, n);
    }
    for (char16_t c : p.view()) Put16(out, c);
  }
  return out;
}

bool TreeExpansionState::FromBytes(const std::vector<BYTE>& bytes) {
  Reader r{bytes};
  const unsigned count = r.Get(4);
  // Each path takes at least four bytes: a count beyond that is damage.
  if (!r.ok || count > bytes.size() / 4) return false;
  // Paths gather in a local set that replaces m_paths only after the whole list has been read, so
  // a failure midway leaves the old state whole.
  std::set<CString> paths;
  for (unsigned i = 0; i < count; ++i) {
    if (r.Get(1) != 0xFF || r.Get(2) != 0xFFFE) return false;
    unsigned n = r.Get(1);
    if (n == 0xFF) {
      n = r.Get(2);
      if (n == 0xFFFF) n = r.Get(4);
    }
    // Checked before the reserve, so a damaged length cannot ask for a huge buffer; each character
    // needs two of the bytes left.
    if (!r.ok || size_t(n) * 2 > bytes.size() - r.at) return false;
    std::u16string s;
    s.reserve(n);
    for (unsigned k = 0; k < n; ++k) s.push_back(char16_t(r.Get(2)));
    paths.insert(CString(std::move(s)));
  }
  if (!r.ok) return false;
  m_paths = std::move(paths);
  return true;
}

bool TreeExpansionState::Write(int treeId) const {
  const CString key(std::to_string(treeId));
  if (!WriteProfileBinary(kSection, key, ToBytes())) return false;
  return WriteProfileString(kSection, key + u"-first", firstVisible);
}

bool TreeExpansionState::WriteFirstVisible(int treeId) const {
  return WriteProfileString(kSection, CString(std::to_string(treeId)) + u"-first", firstVisible);
}

bool TreeExpansionState::Read(int treeId) {
  const CString key(std::to_string(treeId));
  std::vector<BYTE> bytes;
  const bool read = GetProfileBinary(kSection, key, bytes) && FromBytes(bytes);
  // A tree only scrolled, never opened or closed, has its top row alone.
  firstVisible = GetProfileString(kSection, key + u"-first");
  m_restoreTop = !firstVisible.IsEmpty();
  // The result speaks for the path list alone: it is false when just the top row was stored,
  // though firstVisible is then set and waiting to be restored.
  return read;
}

void TreeExpansionState::FollowScrolling(CXTree& tree, int treeId) {
  // The handler holds this object and the tree by reference, so both must live as long as it can
  // be called.
  tree.SetScrolledHandler([this, &tree, treeId](int first) {
    if (first < 0 || first >= tree.GetCount()) return;
    firstVisible = tree.GetRows()[size_t(first)].text;
    // Whatever the user scrolled to wins over what was stored.
    m_restoreTop = false;
    WriteFirstVisible(treeId);
  });
}

void TreeExpansionState::RestoreFirstVisible(CXTree& tree) {
  if (!m_restoreTop) return;
  // A panel made before its movie opened waits for the row to come.
  const std::vector<XTreeRow>& rows = tree.GetRows();
  // The first of several rows with the same text wins. Without a match the flag stays set and the
  // next fill tries again.
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].text == firstVisible) {
      m_restoreTop = false;
      tree.ScrollRowToTop(int(i));
      return;
    }
}
