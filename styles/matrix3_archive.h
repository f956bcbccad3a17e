// The movie-document archive form of CMatrix3: a version byte (2), the nine
// values, the four cached decomposition values and their validity flags.
#pragma once

class CArchive;
class CMatrix3;

class CMatrix3Archive {
 public:
  static constexpr unsigned char kVersion = 2;
  static void Serialize(CArchive& ar, CMatrix3& matrix);
};
