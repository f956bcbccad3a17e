/*
 * Reads and writes a set of keywords as XML. Import parses the file into a tag tree and adds each
 * non-empty word to the caller's set, leaving words already there in place. Export builds the same
 * kind of tree from the set, so its files can be imported again.
 */
#include "components/keyword_files.h"

#include <memory>
#include <string>

#include "components/xml_tag.h"
#include "platform/file.h"
#include "script/frontend/script_source.h"

bool ImportScriptKeywords(const CString& path, std::set<CString>& keywords) {
  CString text, error;
  if (!ReadScriptTextFile(path, text, error)) return false;
  std::unique_ptr<CXMLTag> root = ParseXMLText(text, u"Keywords");
  if (!root) return false;
  bool found = false;
  for (int i = 0; i < root->GetChildCount(); ++i) {
    const CXMLTag* k = root->GetChild(i);
    if (!k || k->GetName() != u"Keyword") continue;
    CString word = k->GetAttribute(u"text");
    // A child element "text" whose first child is a text node replaces it.
    for (int j = 0; j < k->GetChildCount(); ++j) {
      const CXMLTag* c = k->GetChild(j);
      if (c && c->GetName() == u"text" && c->GetChildCount() > 0 && c->GetChild(0) && c->GetChild(0)->IsTextNode())
        word = c->GetChild(0)->GetText();
    }
    if (word.IsEmpty()) continue;
    // Counts a word the set already holds too, so a file of known keywords still returns true.
    found = true;
    keywords.insert(word);
  }
  return found;
}

bool ExportScriptKeywords(const CString& path, const std::set<CString>& keywords) {
  CXMLTag root;
  root.SetName(u"Keywords");
  for (const CString& k : keywords) {
    if (k.IsEmpty()) continue;
    auto* tag = new CXMLTag();
    tag->SetName(u"Keyword");
    tag->SetAttribute(u"text", k);
    root.AddChild(tag);
  }
  // Tested before the file is opened, so an empty set does not replace an existing file.
  if (root.GetChildCount() == 0) return false;
  const std::string body = "\xEF\xBB\xBF" + root.ToText(CString()).ToUtf8();
  try {
    CAtomicFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) return false;
    file.Write(body.data(), UINT(body.size()));
    file.Close();
  } catch (...) {
    return false;
  }
  return true;
}
