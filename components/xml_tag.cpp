#include "components/xml_tag.h"

#include "model/util/script_text.h"
#include "script/frontend/script_lexer.h"
#include "script/frontend/script_source.h"

namespace {

constexpr unsigned kBuckets = 17;
// Elements nested deeper than this make the parse fail rather than exhaust
// the stack.
constexpr int kMaxNesting = 256;

class CXMLReader {
 public:
  explicit CXMLReader(CScriptLexer& lexer) : m_lexer(lexer) {}

  // 0 success (with or without a node), otherwise an error code.
  int ReadNode(const CString& parentName, std::unique_ptr<CXMLTag>& node) {
    node.reset();
    // Declarations and comments.
    for (;;) {
      const CScriptToken& t = m_lexer.Token();
      const char16_t* closing = t.IsPunctuator(u"<?") ? u"?>" : t.IsPunctuator(u"<!--") ? u"-->" : nullptr;
      if (!closing) break;
      for (m_lexer.NextToken(); !m_lexer.Token().IsEnd() && !m_lexer.Token().IsPunctuator(closing);)
        m_lexer.NextToken();
      if (m_lexer.Token().IsEnd()) return 1;
      m_lexer.NextToken();
    }
    const CScriptToken& t = m_lexer.Token();
    if (t.IsPunctuator(u"<")) {
      if (++m_depth > kMaxNesting) return 6;
      m_lexer.NextToken();
      if (m_lexer.Token().kind != CScriptToken::kIdentifier) return 7;
      auto element = std::make_unique<CXMLTag>();
      element->SetName(m_lexer.Token().GetText());
      m_lexer.NextToken();
      int r = ReadAttributes(*element);
      if (r != 0) return r;
      if (m_lexer.Token().IsPunctuator(u"/>")) {
        m_lexer.NextToken();
      } else if (m_lexer.Token().IsPunctuator(u">")) {
        m_lexer.NextToken();
        r = ReadChildren(*element);
        if (r != 0) return r;
      } else {
        return 9;
      }
      --m_depth;
      node = std::move(element);
      return 0;
    }
    if (t.kind == CScriptToken::kXmlText) {
      node = std::make_unique<CXMLTag>();
      node->SetText(t.GetText());
      m_lexer.NextToken();
      return 0;
    }
    if (!parentName.IsEmpty() && t.IsPunctuator(u"</")) {
      m_lexer.NextToken();
      if (m_lexer.Token().kind != CScriptToken::kIdentifier) return 7;
      if (m_lexer.Token().GetText() != parentName) return 8;
      m_lexer.NextToken();
      if (!m_lexer.Token().IsPunctuator(u">")) return 9;
      m_lexer.NextToken();
      return 0;
    }
    return t.IsEnd() ? 1 : 6;
  }

 private:
  int ReadAttributes(CXMLTag& tag) {
    for (;;) {
      const CScriptToken& t = m_lexer.Token();
      if (t.kind != CScriptToken::kIdentifier) return 0;
      const CString name = t.GetText();
      m_lexer.NextToken();
      if (!m_lexer.Token().IsPunctuator(u"=")) return 4;
      m_lexer.NextToken();
      const CScriptToken& v = m_lexer.Token();
      if (v.kind != CScriptToken::kString && v.kind != CScriptToken::kIdentifier) return 5;
      tag.SetAttribute(name, v.GetText());
      m_lexer.NextToken();
    }
  }

  int ReadChildren(CXMLTag& parent) {
    for (;;) {
      std::unique_ptr<CXMLTag> child;
      const int r = ReadNode(parent.GetName(), child);
      if (r != 0) return r;
      if (!child) return 0;
      parent.AddChild(child.release());
    }
  }

  CScriptLexer& m_lexer;
  int m_depth = 0;
};

}  // namespace

CXMLTag::~CXMLTag() {
  for (CXMLTag* c : m_children) delete c;
}

int CXMLTag::AddChild(CXMLTag* child) {
  if (!child) return -1;
  m_children.push_back(child);
  return int(m_children.size()) - 1;
}

unsigned CXMLTag::Bucket(const CString& name) {
  std::uint32_t h = 0;
  for (int i = 0; i < name.GetLength(); ++i) h = h * 33u + name[i];
  return h % kBuckets;
}

void CXMLTag::SetAttribute(const CString& name, const CString& value) {
  if (name.IsEmpty()) return;
  if (m_attributes.empty()) m_attributes.resize(kBuckets);
  auto& bucket = m_attributes[Bucket(name)];
  for (auto it = bucket.begin(); it != bucket.end(); ++it) {
    if (it->first == name) {
      if (value.IsEmpty()) {
        bucket.erase(it);
      } else {
        it->second = value;
      }
      return;
    }
  }
  if (!value.IsEmpty()) bucket.insert(bucket.begin(), {name, value});
}

CString CXMLTag::GetAttribute(const CString& name) const {
  if (m_attributes.empty()) return CString();
  for (const auto& a : m_attributes[Bucket(name)])
    if (a.first == name) return a.second;
  return CString();
}

std::vector<CString> CXMLTag::GetAttributeNames() const {
  std::vector<CString> names;
  for (const auto& bucket : m_attributes)
    for (const auto& a : bucket) names.push_back(a.first);
  return names;
}

CString CXMLTag::ToText(const CString& indent) const {
  if (IsTextNode()) return indent + m_text + u'\n';
  CString out = indent + u'<' + m_name;
  for (const auto& bucket : m_attributes)
    for (const auto& a : bucket) out += u' ' + a.first + u'=' + EscapeXmlAttribute(a.second);
  if (m_children.empty()) return out + u"/>\n";
  out += u">\n";
  const CString inner = indent + u'\t';
  for (const CXMLTag* c : m_children)
    if (c) out += c->ToText(inner);
  return out + indent + u"</" + m_name + u">\n";
}

std::unique_ptr<CXMLTag> ParseXMLText(const CString& text, const CString& rootName) {
  CScriptSourceReader reader(text);
  reader.m_expandIncludes = false;
  reader.Restart();
  CScriptLexer lexer(&reader);
  lexer.m_xmlMode = true;
  lexer.Reset();
  CXMLReader xml(lexer);
  std::unique_ptr<CXMLTag> root;
  if (xml.ReadNode(rootName, root) != 0) return nullptr;
  return root;
}
