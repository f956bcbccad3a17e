// CGuideLine: one guide on the stage, a horizontal or vertical line at a
// position in movie twips. The document keeps the movie's guides and every
// timeline of the scene class its own; both own their records.
#pragma once

class CArchive;

class CGuideLine {
 public:
  CGuideLine() = default;
  CGuideLine(bool horizontal, double position) : m_horizontal(horizontal), m_position(position) {}

  CGuideLine& Set(bool horizontal, double position) {
    m_horizontal = horizontal;
    m_position = position;
    return *this;
  }
  bool IsHorizontal() const { return m_horizontal; }
  double GetPosition() const { return m_position; }
  void SetPosition(double position) { m_position = position; }

  // A 32-bit flag (1 horizontal, 0 vertical; any non-zero value reads as
  // horizontal) and the position as a double.
  void Serialize(CArchive& ar);

 private:
  bool m_horizontal = true;
  double m_position = -1.0;
};
