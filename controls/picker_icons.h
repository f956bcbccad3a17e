// The small pictures of the drop-down pickers' faces and items, drawn by
// the program itself (16 x 16): image fill modes, text justification in
// horizontal and vertical text, gradient kinds and spread modes, the
// library link states, the signs of a
// selection at an effect's key or between two keys, and the script
// panel's toggles.
#pragma once

#include <wx/bitmap.h>

namespace picker_icon {
inline constexpr int kAdd = 506;
inline constexpr int kSingleImage = 531, kTiledImage = 532;
inline constexpr int kLibraryCopy = 534, kLibraryLinked = 631;
// The library options of an object page: books on a shelf.
inline constexpr int kLibraryOptions = 630;
// A gradient's kind, and how it spreads past its ends.
inline constexpr int kLinearGradient = 597, kRadialGradient = 598;
inline constexpr int kSpreadPad = 764, kSpreadReflect = 765, kSpreadRepeat = 766;
inline constexpr int kAtKey = 628, kBetweenKeys = 605;
// The script panel's toggles: a page with an outline on its left, the
// statement's form above the script, script errors marked, line numbers.
inline constexpr int kOutlinePane = 577, kAssistantPane = 578, kScriptErrors = 641, kLineNumbers = 681;
// Horizontal text: left, center, right, full, full all lines, all but last.
inline constexpr int kJustifyHorizontal[6] = {619, 615, 620, 616, 617, 618};
inline constexpr int kJustifyVertical[6] = {621, 622, 614, 623, 624, 625};
}  // namespace picker_icon

// The picture of an icon id; an empty 16 x 16 picture for an unknown id.
wxBitmap PickerIcon(int id);
