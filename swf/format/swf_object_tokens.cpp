/*
 * Numbers objects from 1 in order of first request: the vector leads from token to object and the
 * map back, so both must change together.
 */
#include "swf/format/swf_object_tokens.h"

DWORD CSwfObjectTokens::GetToken(CObject* object) {
  if (!object) return 0;
  auto it = m_tokens.find(object);
  if (it != m_tokens.end()) return it->second;
  m_objects.push_back(object);
  const DWORD token = DWORD(m_objects.size());
  m_tokens.emplace(object, token);
  return token;
}

CObject* CSwfObjectTokens::Resolve(DWORD token) const {
  if (token == 0 || token > m_objects.size()) return nullptr;
  return m_objects[token - 1];
}

void CSwfObjectTokens::Clear() {
  m_objects.clear();
  m_tokens.clear();
}
