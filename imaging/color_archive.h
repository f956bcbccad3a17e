// The movie-document archive form of CColor: a version byte (3), the red,
// green, blue and alpha bytes and the hue, saturation and value doubles.
#pragma once

class CArchive;
class CColor;

class CColorArchiveAccess {
 public:
  static constexpr unsigned char kVersion = 3;
  static void Serialize(CArchive& ar, CColor& color);
};
