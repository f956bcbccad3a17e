// CXMLTag: a small in-memory XML element tree with its reader and writer.
// The reader drives the script lexer in its XML mode, so the accepted dialect
// is that mode's: no namespaces, document types or character data sections.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/cstring.h"

class CXMLTag {
 public:
  CXMLTag() = default;
  ~CXMLTag();
  CXMLTag(const CXMLTag&) = delete;
  CXMLTag& operator=(const CXMLTag&) = delete;

  void SetName(const CString& name) { m_name = name; }
  void SetText(const CString& text) { m_text = text; }
  const CString& GetName() const { return m_name; }
  const CString& GetText() const { return m_text; }
  // A node without a name that carries text.
  bool IsTextNode() const { return m_name.IsEmpty() && !m_text.IsEmpty(); }

  // Appends a child (the tag takes it); -1 for a null pointer.
  int AddChild(CXMLTag* child);
  int GetChildCount() const { return int(m_children.size()); }
  CXMLTag* GetChild(int i) const { return m_children[size_t(i)]; }

  // An empty name does nothing; an empty value removes the attribute.
  void SetAttribute(const CString& name, const CString& value);
  // Empty when absent (names compare exactly).
  CString GetAttribute(const CString& name) const;
  // Names in the table's order (buckets of the name hash, the newest first
  // within a bucket).
  std::vector<CString> GetAttributeNames() const;

  // The node and its subtree as text, each line ending in LF, children
  // indented by one more tab.
  CString ToText(const CString& indent) const;

 private:
  static unsigned Bucket(const CString& name);
  CString m_name;
  CString m_text;
  std::vector<std::vector<std::pair<CString, CString>>> m_attributes;  // 17 buckets once used
  std::vector<CXMLTag*> m_children;
};

// The root node of the text, or null on any error (the caller owns it).
std::unique_ptr<CXMLTag> ParseXMLText(const CString& text, const CString& rootName);
