// Pairs of texts in the order they were first added, each pair once. The
// load of a movie notes its fix-ups this way (fonts it replaced, names it
// corrected): a test for a pair already noted costs the same however many
// there are, so a movie with thousands of them loads in time linear in
// their number.
#pragma once

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/cstring.h"

class CUniquePairs {
 public:
  // With `ignoreCase`, pairs that differ only in the case of their letters
  // are the same pair (the first one added stays).
  explicit CUniquePairs(bool ignoreCase = false) : m_ignoreCase(ignoreCase) {}

  // Adds the pair unless it is there; true when it was added.
  bool Add(const CString& first, const CString& second) {
    if (!m_keys.insert(Key(first, second)).second) return false;
    m_pairs.emplace_back(first, second);
    return true;
  }
  const std::vector<std::pair<CString, CString>>& Pairs() const { return m_pairs; }
  size_t Count() const { return m_pairs.size(); }
  void Clear() {
    m_pairs.clear();
    m_keys.clear();
  }

 private:
  std::u16string Key(CString first, CString second) const {
    if (m_ignoreCase) {
      first.MakeLower();
      second.MakeLower();
    }
    std::u16string key = first.str();
    key += u'\0';
    key += second.str();
    return key;
  }

  bool m_ignoreCase;
  std::vector<std::pair<CString, CString>> m_pairs;
  std::unordered_set<std::u16string> m_keys;
};
