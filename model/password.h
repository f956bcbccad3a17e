// CPassword: a password an author puts on a movie object, held only as a
// digest: an empty flag (no password) and the SHA-1 of the text's UTF-16LE
// code units after every ',' became '_'. Documents store digests, never
// texts.
//
// The user's list of known passwords decides whether a protected attribute
// counts as unlocked; objects cache that answer together with the list's
// generation counter, which moves whenever the list changes.
#pragma once

#include <array>

#include "platform/cstring.h"
#include "platform/types.h"

class CArchive;

class CPassword {
 public:
  CPassword() = default;

  bool IsEmpty() const { return m_empty != 0; }
  void Assign(const CPassword& other);
  bool IsEqual(const CPassword& other) const;
  bool operator==(const CPassword& other) const { return IsEqual(other); }
  // An empty text gives the no-password state.
  void SetFromText(const CString& text);
  bool Matches(const CString& text) const;
  // True for an empty digest whatever the text; else Matches.
  bool Accepts(const CString& text) const;
  const std::array<BYTE, 20>& GetDigest() const { return m_digest; }

  // One byte, 1 when empty, else 0 followed by the 20 digest bytes.
  friend CArchive& operator<<(CArchive& ar, const CPassword& p);
  // Any non-zero first byte reads as empty, with no digest bytes after it.
  friend CArchive& operator>>(CArchive& ar, CPassword& p);

 private:
  BYTE m_empty = 1;
  std::array<BYTE, 20> m_digest{};
};

CPassword HashComponentPassword(const CString& text);

// The user's known passwords, as the movie model sees them. The dialogs
// install the list; without one no password is known.
class IKnownPasswords {
 public:
  virtual ~IKnownPasswords() = default;
  virtual bool IsKnownPassword(const CPassword& digest) = 0;
  // Changes whenever the list changes; never 0.
  virtual int GetGeneration() = 0;
};

bool IsKnownPassword(const CPassword& digest);
int GetKnownPasswordsGeneration();
IKnownPasswords* SetKnownPasswords(IKnownPasswords* list);
