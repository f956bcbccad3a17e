#include "model/guide_line.h"

#include <cmath>

#include "platform/archive.h"

void CGuideLine::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << LONG(m_horizontal ? 1 : 0) << m_position;
    return;
  }
  LONG flag = 0;
  double position = 0;
  ar >> flag >> position;
  m_horizontal = flag != 0;
  // A damaged file must not put NaN into snapping arithmetic.
  m_position = std::isfinite(position) ? position : 0.0;
}
