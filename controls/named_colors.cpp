/*
 * Serves two fixed colour tables, one with names and one without, and keeps a list of recently
 * used colours with their alpha. Table values are written as 0xRRGGBB and pass through FromWebRgb
 * on their way out or before a comparison. The recent list is shared static state: LoadedRecent
 * fills it from the profile on first use, AddRecentColor changes it in memory only, and
 * SaveRecentColors writes it back. Named colours have two kinds of index, the table index and the
 * position in name order, which must not be mixed.
 */
#include "controls/named_colors.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/values/color.h"
#include "platform/profile.h"

namespace {

struct NamedColor {
  const char16_t* name;
  DWORD rgb;  // 0xRRGGBB as written on the web
};

// The extended colour keywords of the web (the table's own order).
constexpr NamedColor kNamed[kNamedColorCount] = {
    {u"AliceBlue", 0xF0F8FF},      {u"AntiqueWhite", 0xFAEBD7},   {u"Aqua", 0x00FFFF},
    {u"Aquamarine", 0x7FFFD4},     {u"Azure", 0xF0FFFF},          {u"Beige", 0xF5F5DC},
    {u"Bisque", 0xFFE4C4},         {u"Black", 0x000000},          {u"BlanchedAlmond", 0xFFEBCD},
    {u"Blue", 0x0000FF},           {u"BlueViolet", 0x8A2BE2},     {u"Brown", 0xA52A2A},
    {u"BurlyWood", 0xDEB887},      {u"CadetBlue", 0x5F9EA0},      {u"Chartreuse", 0x7FFF00},
    {u"Chocolate", 0xD2691E},      {u"Coral", 0xFF7F50},          {u"CornflowerBlue", 0x6495ED},
    {u"Cornsilk", 0xFFF8DC},       {u"Crimson", 0xDC143C},        {u"Cyan", 0x00FFFF},
    {u"DarkBlue", 0x00008B},       {u"DarkCyan", 0x008B8B},       {u"DarkGoldenrod", 0xB8860B},
    {u"DarkGray", 0xA9A9A9},       {u"DarkGreen", 0x006400},      {u"DarkKhaki", 0xBDB76B},
    {u"DarkMagenta", 0x8B008B},    {u"DarkOliveGreen", 0x556B2F}, {u"DarkOrange", 0xFF8C00},
    {u"DarkOrchid", 0x9932CC},     {u"DarkRed", 0x8B0000},        {u"DarkSalmon", 0xE9967A},
    {u"DarkSeaGreen", 0x8FBC8F},   {u"DarkSlateBlue", 0x483D8B},  {u"DarkSlateGray", 0x2F4F4F},
    {u"DarkTurquoise", 0x00CED1},  {u"DarkViolet", 0x9400D3},     {u"DeepPink", 0xFF1493},
    {u"DeepSkyBlue", 0x00BFFF},    {u"DimGray", 0x696969},        {u"DodgerBlue", 0x1E90FF},
    {u"FireBrick", 0xB22222},      {u"FloralWhite", 0xFFFAF0},    {u"ForestGreen", 0x228B22},
    {u"Fuchsia", 0xFF00FF},        {u"Gainsboro", 0xDCDCDC},      {u"GhostWhite", 0xF8F8FF},
    {u"Gold", 0xFFD700},           {u"Goldenrod", 0xDAA520},      {u"Gray", 0x808080},
    {u"Green", 0x008000},          {u"GreenYellow", 0xADFF2F},    {u"Honeydew", 0xF0FFF0},
    {u"HotPink", 0xFF69B4},        {u"IndianRed", 0xCD5C5C},      {u"Indigo", 0x4B0082},
    {u"Ivory", 0xFFFFF0},          {u"Khaki", 0xF0E68C},          {u"Lavender", 0xE6E6FA},
    {u"LavenderBlush", 0xFFF0F5},  {u"LawnGreen", 0x7CFC00},      {u"LemonChiffon", 0xFFFACD},
    {u"LightBlue", 0xADD8E6},      {u"LightCoral", 0xF08080},     {u"LightCyan", 0xE0FFFF},
    {u"LightGoldenrodYellow", 0xFAFAD2}, {u"LightGreen", 0x90EE90}, {u"LightGrey", 0xD3D3D3},
    {u"LightPink", 0xFFB6C1},      {u"LightSalmon", 0xFFA07A},    {u"LightSeaGreen", 0x20B2AA},
    {u"LightSkyBlue", 0x87CEFA},   {u"LightSlateGray", 0x778899}, {u"LightSteelBlue", 0xB0C4DE},
    {u"LightYellow", 0xFFFFE0},    {u"Lime", 0x00FF00},           {u"LimeGreen", 0x32CD32},
    {u"Linen", 0xFAF0E6},          {u"Magenta", 0xFF00FF},        {u"Maroon", 0x800000},
    {u"MediumAquamarine", 0x66CDAA}, {u"MediumBlue", 0x0000CD},   {u"MediumOrchid", 0xBA55D3},
    {u"MediumPurple", 0x9370DB},   {u"MediumSeaGreen", 0x3CB371}, {u"MediumSlateBlue", 0x7B68EE},
    {u"MediumSpringGreen", 0x00FA9A}, {u"MediumTurquoise", 0x48D1CC}, {u"MediumVioletRed", 0xC71585},
    {u"MidnightBlue", 0x191970},   {u"MintCream", 0xF5FFFA},      {u"MistyRose", 0xFFE4E1},
    {u"Moccasin", 0xFFE4B5},       {u"NavajoWhite", 0xFFDEAD},    {u"Navy", 0x000080},
    {u"OldLace", 0xFDF5E6},        {u"Olive", 0x808000},          {u"OliveDrab", 0x6B8E23},
    {u"Orange", 0xFFA500},         {u"OrangeRed", 0xFF4500},      {u"Orchid", 0xDA70D6},
    {u"PaleGoldenrod", 0xEEE8AA},  {u"PaleGreen", 0x98FB98},      {u"PaleTurquoise", 0xAFEEEE},
    {u"PaleVioletRed", 0xDB7093},  {u"PapayaWhip", 0xFFEFD5},     {u"PeachPuff", 0xFFDAB9},
    {u"Peru", 0xCD853F},           {u"Pink", 0xFFC0CB},           {u"Plum", 0xDDA0DD},
    {u"PowderBlue", 0xB0E0E6},     {u"Purple", 0x800080},         {u"Red", 0xFF0000},
    {u"RosyBrown", 0xBC8F8F},      {u"RoyalBlue", 0x4169E1},      {u"SaddleBrown", 0x8B4513},
    {u"Salmon", 0xFA8072},         {u"SandyBrown", 0xF4A460},     {u"SeaGreen", 0x2E8B57},
    {u"Seashell", 0xFFF5EE},       {u"Sienna", 0xA0522D},         {u"Silver", 0xC0C0C0},
    {u"SkyBlue", 0x87CEEB},        {u"SlateBlue", 0x6A5ACD},      {u"SlateGray", 0x708090},
    {u"Snow", 0xFFFAFA},           {u"SpringGreen", 0x00FF7F},    {u"SteelBlue", 0x4682B4},
    {u"Tan", 0xD2B48C},            {u"Teal", 0x008080},           {u"Thistle", 0xD8BFD8},
    {u"Tomato", 0xFF6347},         {u"Turquoise", 0x40E0D0},      {u"Violet", 0xEE82EE},
    {u"Wheat", 0xF5DEB3},          {u"White", 0xFFFFFF},          {u"WhiteSmoke", 0xF5F5F5},
    {u"Yellow", 0xFFFF00},         {u"YellowGreen", 0x9ACD32},
};

// Written as 0xRRGGBB like the named table. Callers address these colours by position, so
// reordering them changes what an index they hold means.
constexpr DWORD kBasic[kBasicColorCount] = {
    0x4F80FF, 0xFF4F4F, 0x4FFF4F, 0x4F4FFF, 0xFFFF4F, 0xFF4FFF, 0x4FFFFF, 0x808080, 0x000000,
    0xFF6600, 0x005500, 0x009999, 0xCC9966, 0x993300, 0x9933FF, 0xFF9900, 0x000088, 0xFF99CC,
    0x9999FF, 0x990000, 0x666600, 0xFF9999, 0x990033, 0x99CC00, 0x996600, 0x660066, 0xBBBBBB,
};

// Swaps red and blue, because a COLORREF holds red in its lowest byte: 0xFF8C00 (DarkOrange)
// becomes 0x008CFF.
COLORREF FromWebRgb(DWORD rgb) { return RGB(BYTE(rgb >> 16), BYTE(rgb >> 8), BYTE(rgb)); }

// Table indexes in name order, built once.
const std::array<int, kNamedColorCount>& NameOrder() {
  static const std::array<int, kNamedColorCount> order = [] {
    std::array<int, kNamedColorCount> o{};
    for (int i = 0; i < kNamedColorCount; ++i) o[size_t(i)] = i;
    std::sort(o.begin(), o.end(), [](int a, int b) {
      // Compares code units, so capitals sort before small letters; names added to the table need
      // no particular place for this order to hold.
      return std::u16string_view(kNamed[a].name) < std::u16string_view(kNamed[b].name);
    });
    return o;
  }();
  return order;
}

// Folds only A to Z, so the result does not depend on the locale and other letters must match
// exactly.
char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

bool EqualsAsciiNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

struct RecentEntry {
  COLORREF colour;
  int alpha;
  // Colour and alpha both count: the same colour at alpha 255 and at 128 makes two entries.
  bool operator==(const RecentEntry&) const = default;
};

// The newest entry comes first. `loaded` tells a list not yet read from the profile from one that
// has been read, whatever its length.
struct RecentList {
  std::vector<RecentEntry> entries;
  bool loaded = false;
};

RecentList& Recent() {
  static RecentList list;
  return list;
}

// Two parallel sections: the colour and the alpha of an entry are stored under the same index
// name, such as "0" for the newest, so they must be read and written in step.
const CString kColorsSection(u"MRU Colors");
const CString kAlphasSection(u"MRU Alphas");

CString IndexName(int i) { return CString(std::to_string(i).c_str()); }

// Gives the list itself, not a copy, and reads the profile only on the first call or after
// ResetRecentColors. Functions that must see the stored colours go through here and not through
// Recent.
std::vector<RecentEntry>& LoadedRecent() {
  RecentList& list = Recent();
  if (!list.loaded) {
    list.entries.clear();
    for (int i = 0; i < kMaxRecentColors; ++i) {
      // An absent value reads as (-1, 255): drawn as white, kept once.
      const RecentEntry e{COLORREF(GetProfileInt(kColorsSection, IndexName(i), -1)),
                          GetProfileInt(kAlphasSection, IndexName(i), 255)};
      // Drops repeats, keeping the first and so the newest. Absent slots all read alike, so three
      // distinct stored colours with the other slots absent give four entries.
      if (std::find(list.entries.begin(), list.entries.end(), e) == list.entries.end()) list.entries.push_back(e);
    }
    list.loaded = true;
  }
  return list.entries;
}

}  // namespace

// `index` is a position in name order, not the table index that GetNamedColor and
// GetNamedColorName take.
CString GetNamedColorNameSorted(int index) {
  if (index < 0 || index >= kNamedColorCount) return CString();
  return CString(kNamed[NameOrder()[size_t(index)]].name);
}

// Answers the table index, or -1. Only ASCII case is ignored: "darkgray" finds DarkGray, while
// "dark gray" with a space finds nothing.
int FindNamedColorByName(const CString& name) {
  (void)NameOrder();
  for (int i = 0; i < kNamedColorCount; ++i) {
    if (EqualsAsciiNoCase(kNamed[i].name, name.view())) return i;
  }
  return -1;
}

COLORREF GetNamedColor(int index) {
  // An index out of range, including the -1 of a failed search, gives 0, which is also the value
  // of black; callers that care must test the index first.
  if (index < 0 || index >= kNamedColorCount) return 0;
  return FromWebRgb(kNamed[index].rgb);
}

CString GetNamedColorName(int index) {
  if (index < 0 || index >= kNamedColorCount) return CString();
  return CString(kNamed[index].name);
}

int FindNamedColorByColor(COLORREF colour) {
  // Some colours have two names, and walking in name order settles which one wins: 0x00FFFF is
  // found as Aqua, not Cyan, and 0xFF00FF as Fuchsia, not Magenta. The answer is still a table
  // index.
  for (int i : NameOrder()) {
    // The mask drops the top byte of the caller's value, which takes no part in the colour.
    if (FromWebRgb(kNamed[i].rgb) == (colour & 0xFFFFFF)) return i;
  }
  return -1;
}

int FindPaletteColourIndex(COLORREF colour) {
  for (int i = 0; i < kBasicColorCount; ++i)
    if (FromWebRgb(kBasic[i]) == colour) return i;
  return -1;
}

COLORREF GetBasicColor(int index) {
  if (index < 0 || index >= kBasicColorCount) return 0;
  return FromWebRgb(kBasic[index]);
}

int GetRecentColorCount() { return int(LoadedRecent().size()); }

COLORREF GetRecentColor(int i) {
  const auto& e = LoadedRecent();
  // Past the end the answer is white, and GetRecentAlpha gives 255, so the pair reads as opaque
  // white.
  if (i < 0 || i >= int(e.size())) return 0xFFFFFF;
  return e[size_t(i)].colour;
}

int GetRecentAlpha(int i) {
  const auto& e = LoadedRecent();
  if (i < 0 || i >= int(e.size())) return 255;
  return e[size_t(i)].alpha;
}

// Moves or adds the pair to the front. With A, B, C in the list, adding C gives C, A, B, and
// adding a new D then gives D, C, A, B. The change is lost unless SaveRecentColors is called
// later.
void AddRecentColor(COLORREF colour, int alpha) {
  auto& e = LoadedRecent();
  const RecentEntry entry{colour, alpha};
  if (e.empty()) {
    e.push_back(entry);
    return;
  }
  if (e.front() == entry) return;
  auto it = std::find(e.begin(), e.end(), entry);
  // The old place is removed before the insertion; otherwise the pair would appear twice.
  if (it != e.end()) e.erase(it);
  e.insert(e.begin(), entry);
  // The entry cut off is the one at the end, the longest unused.
  if (e.size() > size_t(kMaxRecentColors)) e.resize(size_t(kMaxRecentColors));
}

void AddRecentCColor(const CColor& colour) { AddRecentColor(colour.GetCOLORREF(), colour.GetAlpha()); }

bool IsInRecentColors(COLORREF colour, int alpha) {
  // Searches what is in memory without reading the profile, so the answer is false until some
  // other call has loaded the list.
  const RecentList& list = Recent();
  const RecentEntry entry{colour, alpha};
  return std::find(list.entries.begin(), list.entries.end(), entry) != list.entries.end();
}

void SaveRecentColors() {
  // Uses the list as it stands: when it was never loaded it is empty, nothing is written, and the
  // stored colours stay as they are.
  const RecentList& list = Recent();
  for (size_t i = 0; i < list.entries.size(); ++i) {
    // An entry read from an absent slot is 0xFFFFFFFF, which goes back as -1 and so reads the same
    // next time.
    WriteProfileInt(kColorsSection, IndexName(int(i)), int(list.entries[i].colour));
    WriteProfileInt(kAlphasSection, IndexName(int(i)), list.entries[i].alpha);
  }
}

// Forgets the list in memory but leaves the profile alone: the next read loads the stored colours
// again, and additions not saved before are gone.
void ResetRecentColors() {
  Recent().entries.clear();
  Recent().loaded = false;
}
