// The expansion state of a tree: the paths of its expanded items, each the
// texts from the top item down to the item, every text followed by a
// carriage return, and the text of the first visible item. Items are known
// by their texts, not by the objects behind them, so the state outlives the
// program. It is kept in the profile section "ExpStates" under the tree's
// control id: the id as a binary list of paths and "<id>-first" as text.
#pragma once

#include <set>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CXTree;

class TreeExpansionState {
 public:
  // The path of an item from its texts, top item first.
  static CString PathOf(const std::vector<CString>& texts);

  bool IsExpanded(const CString& path) const { return m_paths.count(path) != 0; }
  void SetExpanded(const CString& path, bool expanded);
  void Clear() { m_paths.clear(); }
  const std::set<CString>& GetPaths() const { return m_paths; }
  CString firstVisible;

  // The list in its stored form: a 32-bit count and each path as an
  // archive string (0xFF, 0xFFFE, a length of 1, 3 or 7 bytes, UTF-16).
  std::vector<BYTE> ToBytes() const;
  // False (and the state unchanged) for bytes that are not such a list.
  bool FromBytes(const std::vector<BYTE>& bytes);

  bool Write(int treeId) const;
  // Only the first visible text (what a scroll changes).
  bool WriteFirstVisible(int treeId) const;
  // From now on the top row of `tree` is kept as the user scrolls it.
  void FollowScrolling(CXTree& tree, int treeId);
  // After a fill: once after a Read, when the row whose text was on top
  // is there, it is scrolled back to the top (unless the user scrolled
  // the tree first).
  void RestoreFirstVisible(CXTree& tree);
  bool Read(int treeId);

 private:
  std::set<CString> m_paths;
  bool m_restoreTop = false;
};
