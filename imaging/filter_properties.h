// The filters as the filter panel sees them: each kind's display name and
// its properties in panel order, addressed by the string id of their label,
// with typed values to read and set; new filters of a kind; and preset
// files written for the preset menus.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CFilter;

enum class EFilterValueType { kEmpty, kDouble, kFloat, kWord16, kBool, kColour, kFloatRow, kFloatMatrix, kGradient };

// One property value. Numbers of every kind travel in `number`, colours as
// 0xAARRGGBB in `colour`; a colour-matrix row is 5 numbers, a convolution
// matrix `columns` x `rows` numbers (entry of column j and row i at
// i * columns + j), a gradient one (colour, ratio) pair per stop in
// `colours` and `numbers`.
struct SFilterValue {
  EFilterValueType type = EFilterValueType::kEmpty;
  double number = 0;
  bool flag = false;
  DWORD colour = 0;
  std::vector<double> numbers;
  std::vector<DWORD> colours;
  int columns = 0, rows = 0;

  static SFilterValue Number(EFilterValueType type, double v);
  static SFilterValue Flag(bool v);
  static SFilterValue Colour(DWORD argb);
  bool operator==(const SFilterValue& other) const;
};

// A new filter of the SWF kind id (0-7) with the kind's defaults; null for
// another id.
CFilter* CreateFilterOfKind(int kind);
// "Drop Shadow", "Blur" ... ; empty for the abstract classes.
CString GetFilterDisplayName(const CFilter& filter);
int GetFilterPropertyCount(const CFilter& filter);
// The label's string id of the property at `index`; 0 beyond the count.
int GetFilterPropertyId(const CFilter& filter, int index);
SFilterValue GetFilterProperty(const CFilter& filter, int id);
// Takes the value in the property's type; a number set is clamped to what
// the SWF record holds. False for an id the kind does not have or a value
// of the wrong form (nothing changes then).
bool SetFilterProperty(CFilter& filter, int id, const SFilterValue& value);
// Writes the filter as a preset file (its class name, then its stored
// form) beside a temporary name and renames it over `path`; false when the
// file cannot be written (an existing file stays as it was).
bool WriteFilterPresetFile(const CFilter& filter, const CString& path);
