/*
 * Turns password texts into digests, compares and archives them, and forwards questions about
 * known passwords to the installed list. The empty flag governs the digest: while it is set,
 * m_digest may hold stale bytes, so comparing and storing test the flag first.
 */
#include "model/password.h"

#include <vector>

#include "platform/archive.h"
#include "platform/sha1.h"

void CPassword::Assign(const CPassword& other) {
  if (&other == this) return;
  m_empty = other.m_empty;
  // An empty source leaves the old digest bytes in place.
  if (!other.IsEmpty()) m_digest = other.m_digest;
}

bool CPassword::IsEqual(const CPassword& other) const {
  if (&other == this) return true;
  if (IsEmpty()) return other.IsEmpty();
  return !other.IsEmpty() && m_digest == other.m_digest;
}

void CPassword::SetFromText(const CString& text) {
  if (text.IsEmpty()) {
    m_empty = 1;
    return;
  }
  m_empty = 0;
  std::vector<BYTE> bytes;
  bytes.reserve(size_t(text.GetLength()) * 2);
  for (int i = 0; i < text.GetLength(); ++i) {
    char16_t c = text[i];
    // Texts that differ only in ',' and '_' therefore match: "a," is hashed as "a_", the bytes 61
    // 00 5F 00.
    if (c == u',') c = u'_';
    bytes.push_back(BYTE(c & 0xFF));
    bytes.push_back(BYTE(c >> 8));
  }
  CSha1::Digest d = CSha1::Of(bytes.data(), bytes.size());
  for (size_t i = 0; i < d.size(); ++i) m_digest[i] = d[i];
}

bool CPassword::Matches(const CString& text) const {
  if (IsEmpty() && text.IsEmpty()) return true;
  return IsEqual(HashComponentPassword(text));
}

bool CPassword::Accepts(const CString& text) const { return IsEmpty() || Matches(text); }

CPassword HashComponentPassword(const CString& text) {
  CPassword p;
  p.SetFromText(text);
  return p;
}

CArchive& operator<<(CArchive& ar, const CPassword& p) {
  ar << BYTE(p.IsEmpty() ? 1 : 0);
  if (!p.IsEmpty()) ar.Write(p.m_digest.data(), UINT(p.m_digest.size()));
  return ar;
}

CArchive& operator>>(CArchive& ar, CPassword& p) {
  BYTE empty = 0;
  ar >> empty;
  p.m_empty = empty != 0 ? 1 : 0;
  // The bytes follow only a zero flag; reading them after an empty one would consume the next
  // object's data.
  if (!p.m_empty) ar.Read(p.m_digest.data(), UINT(p.m_digest.size()));
  return ar;
}

namespace {
IKnownPasswords* g_known = nullptr;
}  // namespace

bool IsKnownPassword(const CPassword& digest) { return g_known && g_known->IsKnownPassword(digest); }
// Generation 0 marks a cache that was never filled, so an empty list still
// counts as generation 1.
int GetKnownPasswordsGeneration() { return g_known ? g_known->GetGeneration() : 1; }

// The list stays the caller's; the former one is returned so that it can be put back.
IKnownPasswords* SetKnownPasswords(IKnownPasswords* list) {
  IKnownPasswords* old = g_known;
  g_known = list;
  return old;
}
