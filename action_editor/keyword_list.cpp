/*
 * Keeps the keywords in the order shown together with one selected index, which is -1 or the place
 * of an existing item once an operation ends. Add leaves an empty item that EndEdit fills or
 * removes; Sort and GetKeywords drop empty items, and Export writes what GetKeywords returns.
 */
#include "action_editor/keyword_list.h"

#include <algorithm>

#include "components/keyword_files.h"

namespace {

bool LessNoCase(const CString& a, const CString& b) {
  const int c = a.CompareNoCase(b);
  // Keywords that differ in case alone, such as "If" and "if", are ordered by the exact
  // comparison, so the result does not depend on their earlier order.
  return c != 0 ? c < 0 : a < b;
}

}  // namespace

CKeywordList::CKeywordList(const std::set<CString>& keywords) : m_items(keywords.begin(), keywords.end()) {
  std::sort(m_items.begin(), m_items.end(), LessNoCase);
  m_selection = m_items.empty() ? -1 : int(m_items.size()) - 1;
}

int CKeywordList::Add() {
  m_items.emplace_back();
  m_selection = int(m_items.size()) - 1;
  return m_selection;
}

CString CKeywordList::EndEdit(int index, const CString& text) {
  if (index < 0 || index >= int(m_items.size())) return CString();
  bool duplicate = false;
  // The edited item is left out, so confirming an unchanged text is no duplicate.
  for (int i = 0; i < int(m_items.size()); ++i) duplicate = duplicate || (i != index && m_items[size_t(i)] == text);
  if (text.IsEmpty() || duplicate) {
    m_items.erase(m_items.begin() + index);
    // With three items and the last one deleted, selection 2 becomes 1; when none is left it
    // becomes -1.
    if (m_selection >= int(m_items.size())) m_selection = int(m_items.size()) - 1;
    return duplicate ? CString(u"Duplicate entries are not allowed") : CString();
  }
  m_items[size_t(index)] = text;
  return CString();
}

void CKeywordList::DeleteSelected() {
  if (m_selection < 0) return;
  m_items.erase(m_items.begin() + m_selection);
  if (m_selection >= int(m_items.size())) m_selection = int(m_items.size()) - 1;
}

void CKeywordList::DeleteAll() {
  m_items.clear();
  m_selection = -1;
}

void CKeywordList::Sort() {
  std::vector<CString> kept;
  for (const CString& k : m_items)
    if (!k.IsEmpty()) kept.push_back(k);
  std::sort(kept.begin(), kept.end(), LessNoCase);
  m_items = std::move(kept);
  // The selection keeps its row number, not its keyword.
  if (m_selection >= int(m_items.size())) m_selection = int(m_items.size()) - 1;
}

bool CKeywordList::Import(const CString& path) {
  std::set<CString> read;
  if (!ImportScriptKeywords(path, read) || read.empty()) return false;
  bool added = false;
  for (const CString& k : read) {
    if (std::find(m_items.begin(), m_items.end(), k) != m_items.end()) continue;
    m_items.push_back(k);
    added = true;
  }
  return added;
}

bool CKeywordList::Export(const CString& path) const {
  const std::set<CString> keywords = GetKeywords();
  if (keywords.empty()) return false;
  return ExportScriptKeywords(path, keywords);
}

std::set<CString> CKeywordList::GetKeywords() const {
  std::set<CString> out;
  for (const CString& k : m_items)
    if (!k.IsEmpty()) out.insert(k);
  return out;
}
