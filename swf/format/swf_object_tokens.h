// Tokens for live objects in the in-memory stream of one compile. The
// private tags that the stage hands to the built-in player refer to the
// document's shapes, texts and bitmaps; they carry a 32-bit token from this
// table, never an address. The table lives as long as its compile: the
// player resolves tokens through the table it was given with the stream,
// and an unknown token resolves to nothing.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/types.h"

class CObject;

class CSwfObjectTokens {
 public:
  // The token of an object (the same one for every call); 0 for null.
  DWORD GetToken(CObject* object);
  // The object of a token; null for 0 or a token this table never gave.
  CObject* Resolve(DWORD token) const;
  size_t GetCount() const { return m_objects.size(); }
  void Clear();

 private:
  std::vector<CObject*> m_objects;  // token n is m_objects[n - 1]
  std::unordered_map<const CObject*, DWORD> m_tokens;
};
