#include "upload/registry.h"

#include <map>
#include <mutex>
#include <variant>

namespace upwinch {

namespace {

CString Lower(const CString& s) {
  CString l = s;
  l.MakeLower();
  return l;
}

std::vector<CString> SplitKey(const CString& key) {
  std::vector<CString> parts;
  int start = 0;
  CString k = key;
  k.Replace(u'/', u'\\');
  while (start >= 0) {
    CString part = k.Tokenize(u"\\", start);
    if (start >= 0 && !part.IsEmpty()) parts.push_back(part);
  }
  return parts;
}

class MemoryRegistry final : public IRegistry {
  using Value = std::variant<CString, DWORD, std::vector<BYTE>>;
  struct Node {
    CString name;
    std::map<CString, std::unique_ptr<Node>> children;  // by lower-cased name
    std::map<CString, Value> values;                     // by lower-cased name
  };

 public:
  bool ReadString(const CString& key, const CString& name, CString& out) override {
    return Read(key, name, out);
  }
  bool ReadDword(const CString& key, const CString& name, DWORD& out) override { return Read(key, name, out); }
  bool ReadBinary(const CString& key, const CString& name, std::vector<BYTE>& out) override {
    return Read(key, name, out);
  }
  bool WriteString(const CString& key, const CString& name, const CString& value) override {
    return Write(key, name, Value(value));
  }
  bool WriteDword(const CString& key, const CString& name, DWORD value) override {
    return Write(key, name, Value(value));
  }
  bool WriteBinary(const CString& key, const CString& name, const std::vector<BYTE>& value) override {
    return Write(key, name, Value(value));
  }
  bool DeleteValue(const CString& key, const CString& name) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    Node* n = Find(key, false);
    return n && n->values.erase(Lower(name)) > 0;
  }
  bool DeleteKey(const CString& key) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto parts = SplitKey(key);
    if (parts.empty()) return false;
    Node* n = &m_root;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
      auto it = n->children.find(Lower(parts[i]));
      if (it == n->children.end()) return false;
      n = it->second.get();
    }
    return n->children.erase(Lower(parts.back())) > 0;
  }
  std::vector<CString> EnumKeys(const CString& key) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<CString> names;
    if (Node* n = Find(key, false))
      for (auto& [lower, child] : n->children) names.push_back(child->name);
    return names;
  }
  bool KeyExists(const CString& key) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Find(key, false) != nullptr;
  }

 private:
  template <typename T>
  bool Read(const CString& key, const CString& name, T& out) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Node* n = Find(key, false);
    if (!n) return false;
    auto it = n->values.find(Lower(name));
    if (it == n->values.end() || !std::holds_alternative<T>(it->second)) return false;
    out = std::get<T>(it->second);
    return true;
  }
  bool Write(const CString& key, const CString& name, Value v) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Node* n = Find(key, true);
    n->values[Lower(name)] = std::move(v);
    return true;
  }
  Node* Find(const CString& key, bool create) {
    Node* n = &m_root;
    for (const CString& part : SplitKey(key)) {
      auto it = n->children.find(Lower(part));
      if (it == n->children.end()) {
        if (!create) return nullptr;
        auto child = std::make_unique<Node>();
        child->name = part;
        it = n->children.emplace(Lower(part), std::move(child)).first;
      }
      n = it->second.get();
    }
    return n;
  }

  std::mutex m_mutex;
  Node m_root;
};

IRegistry* g_testRegistry = nullptr;

}  // namespace

std::unique_ptr<IRegistry> MakeMemoryRegistry() { return std::make_unique<MemoryRegistry>(); }

IRegistry& UserRegistry();  // registry_profile.cpp

IRegistry& Registry() { return g_testRegistry ? *g_testRegistry : UserRegistry(); }

void SetRegistryForTesting(IRegistry* registry) { g_testRegistry = registry; }

CString SiteKey(const CString& siteName) {
  CString key = kSitesKey;
  if (!siteName.IsEmpty()) key += u"\\" + siteName;
  return key;
}

}  // namespace upwinch
