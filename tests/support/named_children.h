#pragma once
// Small helpers for tests that build a movie tree by hand and compare lists
// of names.

#include <string>
#include <vector>

#include "model/dorvo_obj.h"
#include "platform/cstring.h"

namespace test_support {

// A child of the given kind added last under the parent, named as given.
template <class T>
T* AddNamedChild(CDorvoObj* parent, const char16_t* name) {
  auto* child = new T(parent);
  parent->AddChildTail(child);
  child->SetName(CString(name));
  return child;
}

// The texts as UTF-8, for readable comparisons and failure messages.
inline std::vector<std::string> Utf8List(const std::vector<CString>& list) {
  std::vector<std::string> out;
  out.reserve(list.size());
  for (const CString& s : list) out.push_back(s.ToUtf8());
  return out;
}

}  // namespace test_support
