// Formats of text fields: runs, HTML text and the TextFormat class.
#include "player/text_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cstring.h"
#include "platform/system_fonts.h"
#include "player/display.h"
#include "player/edit_text.h"
#include "player/level.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "player/script_object.h"
#include "player/script_text.h"
#include "player/script_value.h"

// ---------------------------------------------------------------- formats

void STextFormat::Apply(const STextFormat& o) {
  // A member unset in `o` leaves this format's value alone, so a format holding only `bold` can be
  // laid over a run without touching its font. An unset member can therefore never clear one that
  // is set.
  auto take = [](auto& mine, const auto& theirs) {
    if (theirs) mine = theirs;
  };
  take(font, o.font);
  take(size, o.size);
  take(color, o.color);
  take(bold, o.bold);
  take(italic, o.italic);
  take(underline, o.underline);
  take(bullet, o.bullet);
  take(kerning, o.kerning);
  take(url, o.url);
  take(target, o.target);
  take(align, o.align);
  take(leftMargin, o.leftMargin);
  take(rightMargin, o.rightMargin);
  take(indent, o.indent);
  take(leading, o.leading);
  take(blockIndent, o.blockIndent);
  take(letterSpacing, o.letterSpacing);
  take(tabStops, o.tabStops);
  take(display, o.display);
}

// Narrows this format to what both agree on. A member that differs becomes unset and stays so in
// later calls, because an unset value differs from a set one and is reset again. FormatOfRange
// folds a range's runs through this, so a range of bold and plain text answers with `bold` unset.
void STextFormat::KeepCommon(const STextFormat& o) {
  auto keep = [](auto& mine, const auto& theirs) {
    if (mine != theirs) mine.reset();
  };
  keep(font, o.font);
  keep(size, o.size);
  keep(color, o.color);
  keep(bold, o.bold);
  keep(italic, o.italic);
  keep(underline, o.underline);
  keep(bullet, o.bullet);
  keep(kerning, o.kerning);
  keep(url, o.url);
  keep(target, o.target);
  keep(align, o.align);
  keep(leftMargin, o.leftMargin);
  keep(rightMargin, o.rightMargin);
  keep(indent, o.indent);
  keep(leading, o.leading);
  keep(blockIndent, o.blockIndent);
  keep(letterSpacing, o.letterSpacing);
  keep(tabStops, o.tabStops);
  keep(display, o.display);
}

// Two unset members count as equal, an unset and a set one do not. MergeRuns joins neighbours on
// this answer, so a member added to the format has to be compared here, or runs that differ only
// in it would merge and lose one of the values. Apply and KeepCommon list the members by hand in
// the same way.
bool STextFormat::operator==(const STextFormat& o) const {
  return font == o.font && size == o.size && color == o.color && bold == o.bold && italic == o.italic &&
         underline == o.underline && bullet == o.bullet && kerning == o.kerning && url == o.url &&
         target == o.target && align == o.align && leftMargin == o.leftMargin && rightMargin == o.rightMargin &&
         indent == o.indent && leading == o.leading && blockIndent == o.blockIndent &&
         letterSpacing == o.letterSpacing && tabStops == o.tabStops && display == o.display;
}

// ---------------------------------------------------------------- runs

namespace {

// Neighbouring runs of one format become one; empty runs go.
void MergeRuns(std::vector<STextRun>& runs) {
  std::vector<STextRun> out;
  out.reserve(runs.size());
  for (STextRun& r : runs) {
    // Empty runs are skipped before the comparison, so two runs of one format with an empty run
    // between them still join: lengths 3, 0, 2 become 5.
    if (r.length <= 0) continue;
    if (!out.empty() && out.back().format == r.format) {
      out.back().length += r.length;
    } else {
      out.push_back(std::move(r));
    }
  }
  runs.swap(out);
}

// Splits the runs so that one starts at `at`; the index of that run.
size_t SplitRunsAt(std::vector<STextRun>& runs, int at) {
  int pos = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    if (pos == at) return i;
    if (at < pos + runs[i].length) {
      // The tail is a full copy, so both halves keep the format. It is taken before the insertion,
      // which may move the vector's storage.
      STextRun tail = runs[i];
      tail.length = pos + runs[i].length - at;
      runs[i].length = at - pos;
      runs.insert(runs.begin() + std::ptrdiff_t(i) + 1, std::move(tail));
      return i + 1;
    }
    pos += runs[i].length;
  }
  return runs.size();
}

int RunsLength(const std::vector<STextRun>& runs) {
  int n = 0;
  for (const STextRun& r : runs) n += r.length;
  return n;
}

}  // namespace

// Brings the runs back to covering exactly `textLength` characters. Added length goes to the last
// run, so `fallback` is used only when there are no runs to extend.
void FitRuns(std::vector<STextRun>& runs, int textLength, const STextFormat& fallback) {
  int total = RunsLength(runs);
  // Equal totals are enough unless the text is empty: runs of length 0 may then still be there,
  // and an empty text has to end up with no runs at all.
  if (total == textLength && (textLength > 0 || runs.empty())) return;
  if (textLength <= 0) {
    runs.clear();
    return;
  }
  if (runs.empty()) {
    runs.push_back({textLength, fallback});
    return;
  }
  if (total < textLength) {
    runs.back().length += textLength - total;
    return;
  }
  // Shorter: the runs past the end go.
  while (!runs.empty() && total - runs.back().length >= textLength) {
    // Lengths 5, 4, 3 cut to 7: the last run goes since 12 - 3 = 9 is still enough, the next stays
    // since 9 - 4 = 5 is not, and it then loses 9 - 7 = 2, which leaves 5, 2. Because the loop
    // tests with >=, a run that begins right at the new end goes too, rather than staying with
    // length 0.
    total -= runs.back().length;
    runs.pop_back();
  }
  if (!runs.empty()) runs.back().length -= total - textLength;
  MergeRuns(runs);
}

// A position at or past the end answers with the last run's format, and null comes back only when
// there are no runs. The pointer leads into `runs`, so it must not be used after the vector
// changes.
const STextFormat* FormatAt(const std::vector<STextRun>& runs, int at) {
  int pos = 0;
  for (const STextRun& r : runs) {
    if (at < pos + r.length) return &r.format;
    pos += r.length;
  }
  return runs.empty() ? nullptr : &runs.back().format;
}

STextFormat FormatOfRange(const std::vector<STextRun>& runs, int begin, int end) {
  const int total = RunsLength(runs);
  begin = std::clamp(begin, 0, total);
  // The lower bound is the clamped `begin`, so a reversed range such as 4 to 2 turns into an empty
  // one at 4.
  end = std::clamp(end, begin, total);
  // An empty range has no characters to compare, so it takes the format of the character that
  // follows it, or of the last one at the text's end.
  if (begin == end) {
    const STextFormat* f = FormatAt(runs, begin);
    return f ? *f : STextFormat();
  }
  STextFormat out;
  // The first run met has to be copied whole. KeepCommon on a fresh format, with its members
  // unset, would leave them all unset.
  bool first = true;
  int pos = 0;
  for (const STextRun& r : runs) {
    const int lo = pos, hi = pos + r.length;
    pos = hi;
    // Runs that only touch the range at a border are passed over. For 5 to 8, a run covering 0 to
    // 5 has hi == begin and takes no part.
    if (hi <= begin || lo >= end) continue;
    if (first) {
      out = r.format;
      first = false;
    } else {
      out.KeepCommon(r.format);
    }
  }
  return out;
}

void ApplyToRange(std::vector<STextRun>& runs, int begin, int end, const STextFormat& format) {
  const int total = RunsLength(runs);
  begin = std::clamp(begin, 0, total);
  end = std::clamp(end, begin, total);
  if (begin == end) return;
  // The begin is split first. The end lies after it, so the second split inserts only behind
  // `from` and that index stays right.
  const size_t from = SplitRunsAt(runs, begin);
  const size_t to = SplitRunsAt(runs, end);
  for (size_t i = from; i < to; ++i) runs[i].format.Apply(format);
  // The split may have cut runs whose format did not change after all, and a changed run may now
  // equal its neighbour, so the borders are joined again.
  MergeRuns(runs);
}

// Swaps the runs of a range for one run of `count` characters. An empty range makes this an
// insertion, a count of 0 a deletion. The caller changes the text by the same range and count,
// which keeps the run total equal to the text's length.
void ReplaceRuns(std::vector<STextRun>& runs, int begin, int end, int count, const STextFormat& format) {
  const int total = RunsLength(runs);
  begin = std::clamp(begin, 0, total);
  end = std::clamp(end, begin, total);
  const size_t from = SplitRunsAt(runs, begin);
  const size_t to = SplitRunsAt(runs, end);
  // For an empty range both splits give the same index, so nothing is erased and the new run goes
  // in at that place.
  runs.erase(runs.begin() + std::ptrdiff_t(from), runs.begin() + std::ptrdiff_t(to));
  if (count > 0) runs.insert(runs.begin() + std::ptrdiff_t(from), STextRun{count, format});
  MergeRuns(runs);
}

// ---------------------------------------------------------------- HTML

namespace {

struct SHtmlTag {
  std::string name;  // upper case
  bool closing = false;
  std::vector<std::pair<std::string, std::string>> attributes;  // names upper case
  // Names were stored in upper case and the comparison is exact, so `n` must be given in upper
  // case. With a repeated attribute the first one counts. The pointer lives only as long as the
  // tag.
  const std::string* Find(std::string_view n) const {
    for (const auto& a : attributes)
      if (a.first == n) return &a.second;
    return nullptr;
  }
};

std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return out;
}

bool HtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Takes the text between '<' and '>'. A '/' ends the tag's name, so "br/" reads as BR, and a
// leading one marks a closing tag.
SHtmlTag ReadHtmlTag(std::string_view t) {
  SHtmlTag tag;
  size_t i = 0;
  if (i < t.size() && t[i] == '/') {
    tag.closing = true;
    ++i;
  }
  size_t j = i;
  while (j < t.size() && !HtmlSpace(t[j]) && t[j] != '/') ++j;
  tag.name = UpperAscii(t.substr(i, j - i));
  i = j;
  while (i < t.size()) {
    while (i < t.size() && (HtmlSpace(t[i]) || t[i] == '/')) ++i;
    size_t k = i;
    while (k < t.size() && !HtmlSpace(t[k]) && t[k] != '=') ++k;
    // No name could be read: either the tag is finished or a stray '=' stands where a name
    // belongs. Without leaving here the loop would stay at the same place for ever.
    if (k == i) break;
    std::string name = UpperAscii(t.substr(i, k - i));
    i = k;
    while (i < t.size() && HtmlSpace(t[i])) ++i;
    std::string value;
    // An attribute without '=' is kept with an empty value, so Find still reports it as present.
    if (i < t.size() && t[i] == '=') {
      ++i;
      while (i < t.size() && HtmlSpace(t[i])) ++i;
      if (i < t.size() && (t[i] == '"' || t[i] == '\'')) {
        const char q = t[i++];
        const size_t e = t.find(q, i);
        // A value whose closing quote is absent takes the rest of the tag.
        value.assign(t.substr(i, e == std::string_view::npos ? std::string_view::npos : e - i));
        i = e == std::string_view::npos ? t.size() : e + 1;
      } else {
        // An unquoted value runs to the next white space, so a '/' inside it, as in a path,
        // belongs to the value.
        size_t e = i;
        while (e < t.size() && !HtmlSpace(t[e])) ++e;
        value.assign(t.substr(i, e - i));
        i = e;
      }
    }
    tag.attributes.emplace_back(std::move(name), std::move(value));
  }
  return tag;
}

// The character an entity (without '&' and ';') stands for, or -1.
int32_t HtmlEntity(std::string_view e) {
  static const std::pair<const char*, int32_t> kNamed[] = {
      {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0}};
  for (const auto& [n, v] : kNamed)
    if (EqualsNoCase(e, n)) return v;
  if (e.size() < 2 || e[0] != '#') return -1;
  const bool hex = e[1] == 'x' || e[1] == 'X';
  const size_t from = hex ? 2 : 1;
  // A bare "#x" has no digits and is refused, as is anything longer than ten characters.
  if (from >= e.size() || e.size() > 10) return -1;
  uint32_t v = 0;
  for (size_t i = from; i < e.size(); ++i) {
    const char c = e[i];
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f') {
      d = (c | 0x20) - 'a' + 10;
    } else {
      return -1;
    }
    v = v * (hex ? 16 : 10) + uint32_t(d);
    // Testing after each digit keeps `v` far below the 32-bit limit, since at most 0x10FFFF is
    // multiplied by 16 on the next turn. "#x41" goes 4, then 4 * 16 + 1 = 65, the letter A.
    if (v > 0x10FFFF) return -1;
  }
  return int32_t(v);
}

// Gives nothing for an absent attribute as well as for one that is no finite number, so the caller
// keeps the inherited value in both cases. Fractions are cut: 7.9 becomes 7.
std::optional<double> HtmlNumber(const std::string* v) {
  if (!v) return std::nullopt;
  double d;
  if (!StringToNumber(*v, d, false) || !std::isfinite(d)) return std::nullopt;
  return std::trunc(d);
}

// Quotes are escaped along with the angle brackets because HtmlTextOf uses this for attribute
// values too, where a bare quote would end the value early.
void AppendEscaped(std::string& out, std::u16string_view s) {
  for (char16_t c : s) {
    switch (c) {
      case u'<': out += "&lt;"; break;
      case u'>': out += "&gt;"; break;
      case u'&': out += "&amp;"; break;
      case u'"': out += "&quot;"; break;
      default: AppendUtf8(out, char32_t(c));
    }
  }
}

// An unset number is written as 0, so FONT's SIZE and LETTERSPACING have a value even when the
// format leaves them open.
std::string HtmlNumberText(const std::optional<double>& v) { return NumberToText(v ? *v : 0); }

}  // namespace

// Requires a leading '#' and at least one hex digit; `colour` is left untouched when it returns
// false. Reading stops at the first other character.
bool ParseHtmlColor(std::string_view v, uint32_t& colour) {
  if (v.empty() || v[0] != '#') return false;
  size_t i = 1;
  while (i < v.size() && HtmlSpace(v[i])) ++i;
  uint32_t value = 0;
  int digits = 0;
  for (; i < v.size(); ++i) {
    const char c = v[i];
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') {
      d = (c | 0x20) - 'a' + 10;
    } else {
      break;
    }
    value = (value << 4) | uint32_t(d);
    ++digits;
  }
  if (!digits) return false;
  // Only the last six digits count, so "#1234567" gives 0x234567. Short forms are not widened:
  // "#F00" is 0x000F00.
  colour = value & 0xFFFFFF;
  return true;
}

// Walks the markup once, keeping a stack of open tags. Each entry holds the full format in force
// inside its tag, so text just takes the top one and closing a tag restores the format around it
// without undoing single members.
void ParseHtmlText(std::string_view html, const STextFormat& base, bool condenseWhite, std::u16string& text,
                   std::vector<STextRun>& runs) {
  text.clear();
  runs.clear();
  struct SOpen {
    std::string name;
    STextFormat format;
  };
  // The bottom entry has an empty name and carries `base`. No closing tag removes it, so
  // stack.back() is valid throughout.
  std::vector<SOpen> stack{{std::string(), base}};
  // Text only ever goes at the end: it joins the last run when that has
  // its format (the runs before are merged already), so a long markup is
  // read in one pass rather than rebuilding every run for each character.
  // (The formats are compared only after a tag changed the open ones.)
  bool sameFormat = false;
  auto append = [&](const std::u16string& w) {
    if (w.empty()) return;
    text += w;
    const STextFormat& f = stack.back().format;
    if (!runs.empty() && (sameFormat || runs.back().format == f)) {
      // Lengths count UTF-16 units, as the text does, so a character beyond U+FFFF adds 2 to its
      // run.
      runs.back().length += int(w.size());
    } else {
      runs.push_back(STextRun{int(w.size()), f});
    }
    sameFormat = true;
  };
  auto put = [&](char32_t c) {
    std::string one;
    AppendUtf8(one, c);
    append(Utf8ToUtf16(one));
  };
  auto lineBreak = [&]() { put(U'\r'); };
  // Paragraph members go to the paragraph's format and to what follows.
  auto paragraphFormat = [&](const SHtmlTag& tag, STextFormat& f) {
    if (const std::string* a = tag.Find("ALIGN")) {
      // The value is compared and stored in lower case; a word outside these four keeps the
      // alignment that was inherited.
      const std::string v = ToLowerAscii(*a);
      if (v == "left" || v == "right" || v == "center" || v == "justify") f.align = v;
    }
  };
  size_t i = 0;
  while (i < html.size()) {
    const char c = html[i];
    if (c == '<') {
      const size_t end = html.find('>', i + 1);
      if (end == std::string_view::npos) break;  // an unclosed tag ends the text
      const SHtmlTag tag = ReadHtmlTag(html.substr(i + 1, end - i - 1));
      i = end + 1;
      // Any tag may change the top of the stack, so the next append has to compare formats once
      // more before it may extend the last run.
      sameFormat = false;
      if (tag.name == "BR" || tag.name == "SBR") {
        // A break is never pushed on the stack, so it needs no closing tag, and a closing one is
        // ignored.
        if (!tag.closing) lineBreak();
        continue;
      }
      if (tag.closing) {
        // Searches from the innermost tag outwards and drops the match with everything opened
        // inside it: in "<B><I>x</B>y" the y is neither bold nor italic. A closing tag with no
        // open partner changes nothing, as the search stops above the bottom entry.
        for (size_t k = stack.size(); k-- > 1;) {
          if (stack[k].name != tag.name) continue;
          stack.resize(k);
          break;
        }
        continue;
      }
      STextFormat f = stack.back().format;
      // The line break is put in while the surrounding format is still on top of the stack, so the
      // break character carries that format and not the new paragraph's.
      if (tag.name == "P" || tag.name == "LI") {
        // A paragraph after text starts a new line (text after a closed
        // paragraph goes on in its line).
        if (!text.empty() && text.back() != u'\r') lineBreak();
        paragraphFormat(tag, f);
        if (tag.name == "LI") f.bullet = true;
      } else if (tag.name == "FONT") {
        if (const std::string* a = tag.Find("FACE")) f.font = *a;
        if (const std::string* a = tag.Find("SIZE")) {
          double d;
          if (StringToNumber(*a, d, false) && std::isfinite(d)) {
            // "+2" and "-2" are relative to the size around.
            const bool relative = !a->empty() && ((*a)[0] == '+' || (*a)[0] == '-');
            // An unset size counts as 12 for relative values. With 12 around, a change of -20
            // would give -8 and is held at 0.
            f.size = std::max(0.0, std::trunc(relative ? f.size.value_or(12) + d : d));
          }
        }
        uint32_t colour;
        if (const std::string* a = tag.Find("COLOR"); a && ParseHtmlColor(*a, colour)) f.color = colour;
        if (const std::string* a = tag.Find("LETTERSPACING")) {
          double d;
          if (StringToNumber(*a, d, false) && std::isfinite(d)) f.letterSpacing = d;
        }
        // An empty value and "0" switch kerning off, any other value switches it on.
        if (const std::string* a = tag.Find("KERNING")) f.kerning = *a != "0" && !a->empty();
      } else if (tag.name == "B") {
        f.bold = true;
      } else if (tag.name == "I") {
        f.italic = true;
      } else if (tag.name == "U") {
        f.underline = true;
      } else if (tag.name == "A") {
        if (const std::string* a = tag.Find("HREF")) f.url = *a;
        if (const std::string* a = tag.Find("TARGET")) f.target = *a;
      } else if (tag.name == "TEXTFORMAT") {
        // These members replace the inherited value only when the attribute holds a finite number,
        // so nested TEXTFORMAT tags add to one another.
        if (auto v = HtmlNumber(tag.Find("LEFTMARGIN"))) f.leftMargin = v;
        if (auto v = HtmlNumber(tag.Find("RIGHTMARGIN"))) f.rightMargin = v;
        if (auto v = HtmlNumber(tag.Find("INDENT"))) f.indent = v;
        if (auto v = HtmlNumber(tag.Find("BLOCKINDENT"))) f.blockIndent = v;
        if (auto v = HtmlNumber(tag.Find("LEADING"))) f.leading = v;
        if (const std::string* a = tag.Find("TABSTOPS")) {
          std::vector<double> stops;
          size_t from = 0;
          while (from <= a->size()) {
            const size_t comma = a->find(',', from);
            double d;
            const std::string part = a->substr(from, comma == std::string::npos ? std::string::npos : comma - from);
            // A part that is no finite number is left out of the list rather than stored as 0,
            // unlike in WriteFormatMember, so "10,x,30" gives two stops.
            if (StringToNumber(part, d, false) && std::isfinite(d)) stops.push_back(std::trunc(d));
            if (comma == std::string::npos) break;
            from = comma + 1;
          }
          f.tabStops = stops;
        }
      } else {
        continue;  // a tag the field does not know is left out
      }
      // Pushed for a self-closed tag as well, since ReadHtmlTag does not report the trailing '/';
      // the format then holds until a matching closing tag or the closing of an outer one.
      stack.push_back({tag.name, std::move(f)});
      continue;
    }
    if (c == '&') {
      const size_t semi = html.find(';', i + 1);
      // The search for ';' may run far into the text, so only a near one counts. When it is too
      // far off or the name is unknown, control falls through and the '&' is read as an ordinary
      // character.
      if (semi != std::string_view::npos && semi - i <= 12) {
        const int32_t v = HtmlEntity(html.substr(i + 1, semi - i - 1));
        if (v >= 0) {
          // No character for a surrogate or nothing at all: the entity is dropped.
          if (v > 0 && !(v >= 0xD800 && v < 0xE000)) put(char32_t(v));
          i = semi + 1;
          continue;
        }
      }
    }
    if (condenseWhite && HtmlSpace(c)) {
      // One space for the run, none at a line's start.
      while (i < html.size() && HtmlSpace(html[i])) ++i;
      if (!text.empty() && text.back() != u'\r') put(U' ');
      continue;
    }
    // Line ends in markup are no breaks of the text.
    if (c == '\n' || c == '\r') {
      ++i;
      continue;
    }
    // One UTF-8 character.
    size_t len = 1;
    // The lead byte tells how many bytes belong to the character. The cast matters because `char`
    // may be signed, and bytes from 0x80 up would then compare as negative.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0xF0) {
      len = 4;
    } else if (u >= 0xE0) {
      len = 3;
    } else if (u >= 0xC0) {
      len = 2;
    }
    // A sequence cut off by the end of the markup takes only the bytes that are left.
    len = std::min(len, html.size() - i);
    append(Utf8ToUtf16(html.substr(i, len)));
    i += len;
  }
}

// Writes one paragraph for each stretch between '\r' characters. An empty text still goes through
// the loop once and gives one empty paragraph, and a text ending in '\r' gives an empty one at its
// end.
std::string HtmlTextOf(const std::u16string& text, const std::vector<STextRun>& runs) {
  std::string out;
  size_t start = 0;
  while (true) {
    size_t end = text.find(u'\r', start);
    const bool last = end == std::u16string::npos;
    if (last) end = text.size();
    // The paragraph's first character decides its margins, alignment and bullet. An empty
    // paragraph takes them from its own '\r', or from the last run at the text's end.
    const STextFormat* pf = FormatAt(runs, int(start));
    const STextFormat para = pf ? *pf : STextFormat();
    // TEXTFORMAT is written only when at least one of its members is not zero or there are tab
    // stops; zero members are left out of the tag as well.
    const bool block = para.leftMargin.value_or(0) != 0 || para.rightMargin.value_or(0) != 0 ||
                       para.indent.value_or(0) != 0 || para.blockIndent.value_or(0) != 0 ||
                       para.leading.value_or(0) != 0 || (para.tabStops && !para.tabStops->empty());
    if (block) {
      out += "<TEXTFORMAT";
      auto attr = [&](const char* n, const std::optional<double>& v) {
        if (v && *v != 0) out += std::string(" ") + n + "=\"" + HtmlNumberText(v) + "\"";
      };
      attr("LEFTMARGIN", para.leftMargin);
      attr("RIGHTMARGIN", para.rightMargin);
      attr("INDENT", para.indent);
      attr("BLOCKINDENT", para.blockIndent);
      attr("LEADING", para.leading);
      if (para.tabStops && !para.tabStops->empty()) {
        out += " TABSTOPS=\"";
        for (size_t k = 0; k < para.tabStops->size(); ++k) {
          if (k) out += ',';
          out += NumberToText((*para.tabStops)[k]);
        }
        out += '"';
      }
      out += '>';
    }
    out += para.bullet.value_or(false) ? "<LI>" : "<P ALIGN=\"" + UpperAscii(para.align.value_or("left")) + "\">";
    // FONT tags around the runs that share face, size, colour, spacing and
    // kerning; B, I, U and A inside them.
    bool fontOpen = false;
    STextFormat openFont;
    auto fontKey = [](const STextFormat& f) {
      return std::make_tuple(f.font, f.size, f.color, f.letterSpacing, f.kerning);
    };
    auto openFontTag = [&](const STextFormat& f) {
      char colour[16];
      // The mask holds the value to six digits, so '#', the digits and the terminator need 8 of
      // the 16 bytes.
      std::snprintf(colour, sizeof colour, "#%06X", unsigned(f.color.value_or(0) & 0xFFFFFF));
      std::string face;
      AppendEscaped(face, Utf8ToUtf16(f.font.value_or("")));
      out += "<FONT FACE=\"" + face + "\" SIZE=\"" + HtmlNumberText(f.size) + "\" COLOR=\"" + colour +
             "\" LETTERSPACING=\"" + HtmlNumberText(f.letterSpacing) + "\" KERNING=\"" +
             (f.kerning.value_or(false) ? "1" : "0") + "\">";
      fontOpen = true;
      openFont = f;
    };
    int pos = 0;
    bool wroteAny = false;
    for (const STextRun& r : runs) {
      // Cuts the run to the paragraph. For a paragraph from 3 to 8 and run lengths 4 and 6, the
      // parts are 3 to 4 and 4 to 8. Runs wholly outside give lo >= hi and are skipped.
      const int lo = std::max(pos, int(start)), hi = std::min(pos + r.length, int(end));
      pos += r.length;
      if (lo >= hi) continue;
      const STextFormat& f = r.format;
      // A run that differs only in bold, italic, underline or link stays inside the open FONT tag;
      // only a change of the compared members closes it and opens another.
      if (fontOpen && fontKey(openFont) != fontKey(f)) {
        out += "</FONT>";
        fontOpen = false;
      }
      if (!fontOpen) openFontTag(f);
      const bool link = f.url && !f.url->empty();
      if (link) {
        std::string href, target;
        AppendEscaped(href, Utf8ToUtf16(*f.url));
        AppendEscaped(target, Utf8ToUtf16(f.target.value_or("")));
        out += "<A HREF=\"" + href + "\" TARGET=\"" + target + "\">";
      }
      if (f.bold.value_or(false)) out += "<B>";
      if (f.italic.value_or(false)) out += "<I>";
      if (f.underline.value_or(false)) out += "<U>";
      AppendEscaped(out, std::u16string_view(text).substr(size_t(lo), size_t(hi - lo)));
      // Closed in the reverse of the order they were opened, so the tags nest properly within the
      // run.
      if (f.underline.value_or(false)) out += "</U>";
      if (f.italic.value_or(false)) out += "</I>";
      if (f.bold.value_or(false)) out += "</B>";
      if (link) out += "</A>";
      wroteAny = true;
    }
    // An empty paragraph gets an empty FONT pair, so its face and size still show in the markup.
    if (!wroteAny) openFontTag(para);
    if (fontOpen) out += "</FONT>";
    out += para.bullet.value_or(false) ? "</LI>" : "</P>";
    if (block) out += "</TEXTFORMAT>";
    if (last) break;
    start = end + 1;
  }
  return out;
}

// Fills in all members, unlike formats that come from a script, so reading them back gives no
// null. Lengths in the field are twips, 20 to a pixel: a font height of 250 gives 12.5 and is cut
// to 12.
STextFormat DefaultFormatOf(const SEditText& f) {
  STextFormat d;
  bool bold = false, italic = false;
  // FontName also fills in `bold` and `italic`, so it has to run before they are copied below.
  d.font = f.FontName(bold, italic);
  d.size = std::trunc(f.fontHeight / 20.0);
  // Packs red, green and blue as 0xRRGGBB: 255, 128, 0 gives 0xFF8000.
  d.color = (uint32_t(f.colour[0]) << 16) | (uint32_t(f.colour[1]) << 8) | f.colour[2];
  d.bold = bold;
  d.italic = italic;
  d.underline = false;
  d.url = std::string();
  d.target = std::string();
  static const char* const kAlign[] = {"left", "right", "center", "justify"};
  // The mask keeps the index within the four words.
  d.align = kAlign[f.align & 3];
  d.leftMargin = std::trunc(f.leftMargin / 20.0);
  d.rightMargin = std::trunc(f.rightMargin / 20.0);
  d.indent = std::trunc(f.indent / 20.0);
  d.leading = std::trunc(f.leading / 20.0);
  d.blockIndent = 0;
  d.bullet = false;
  d.kerning = false;
  d.letterSpacing = 0;
  d.tabStops = std::vector<double>();
  d.display = "block";
  return d;
}

// ---------------------------------------------------------------- TextFormat

namespace {

// The native part that makes a script object a TextFormat. TextFormatData recognises it by its
// dynamic type, so objects with no native part or another kind give null there.
class STextFormatData : public SNativeData {
 public:
  STextFormat format;
};

STextFormatData* TextFormatData(SObjectInstance* o) {
  return o ? dynamic_cast<STextFormatData*>(o->native.get()) : nullptr;
}

// Chooses how WriteFormatMember converts a script value. Several kinds share a slot type: pixels
// and plain numbers both use `number`, while text, font, alignment and display use `text`.
enum class SFormatKind { kText, kPixels, kColour, kFlag, kAlign, kTabs, kDisplay, kNumber, kFont };

struct SFormatMember {
  const char* name;
  SFormatKind kind;
};

// In the constructor's argument order first.
const SFormatMember kFormatMembers[] = {
    {"font", SFormatKind::kFont},          {"size", SFormatKind::kPixels},
    {"color", SFormatKind::kColour},       {"bold", SFormatKind::kFlag},
    {"italic", SFormatKind::kFlag},        {"underline", SFormatKind::kFlag},
    {"url", SFormatKind::kText},           {"target", SFormatKind::kText},
    {"align", SFormatKind::kAlign},        {"leftMargin", SFormatKind::kPixels},
    {"rightMargin", SFormatKind::kPixels}, {"indent", SFormatKind::kPixels},
    {"leading", SFormatKind::kPixels},     {"blockIndent", SFormatKind::kPixels},
    {"bullet", SFormatKind::kFlag},        {"kerning", SFormatKind::kFlag},
    {"letterSpacing", SFormatKind::kNumber}, {"tabStops", SFormatKind::kTabs},
    {"display", SFormatKind::kDisplay},
};
constexpr int kFormatMemberCount = int(sizeof kFormatMembers / sizeof kFormatMembers[0]);
// The constructor takes the first 13 entries of the table, `font` to `leading`. Entries after
// those can be set only as properties, and moving an entry across this border changes the
// constructor's arguments.
constexpr int kConstructorArguments = 13;
// A face name is held to this many characters.
constexpr size_t kMaxFontName = 64;

// The slots of one member in a format.
struct SFormatSlots {
  std::optional<std::string>* text = nullptr;
  std::optional<double>* number = nullptr;
  std::optional<bool>* flag = nullptr;
  std::optional<uint32_t>* colour = nullptr;
  std::optional<std::vector<double>>* tabs = nullptr;
};

// The case numbers are indexes into kFormatMembers, and the pointer set has to suit the kind given
// there. WriteFormatMember picks the slot by kind and uses it without a test, so a new or moved
// member must be changed in both places.
SFormatSlots SlotsOf(STextFormat& f, int member) {
  SFormatSlots s;
  switch (member) {
    case 0: s.text = &f.font; break;
    case 1: s.number = &f.size; break;
    case 2: s.colour = &f.color; break;
    case 3: s.flag = &f.bold; break;
    case 4: s.flag = &f.italic; break;
    case 5: s.flag = &f.underline; break;
    case 6: s.text = &f.url; break;
    case 7: s.text = &f.target; break;
    case 8: s.text = &f.align; break;
    case 9: s.number = &f.leftMargin; break;
    case 10: s.number = &f.rightMargin; break;
    case 11: s.number = &f.indent; break;
    case 12: s.number = &f.leading; break;
    case 13: s.number = &f.blockIndent; break;
    case 14: s.flag = &f.bullet; break;
    case 15: s.flag = &f.kerning; break;
    case 16: s.number = &f.letterSpacing; break;
    case 17: s.tabs = &f.tabStops; break;
    case 18: s.text = &f.display; break;
    default: break;
  }
  return s;
}

// An unset member reads as null, which is how a script sees that a range has mixed values.
SValue ReadFormatMember(SScriptEngine* e, STextFormat& f, int member) {
  SFormatSlots s = SlotsOf(f, member);
  if (s.text) return *s.text ? SValue::String(**s.text) : SValue::Null();
  if (s.number) return *s.number ? SValue::Number(**s.number) : SValue::Null();
  if (s.flag) return *s.flag ? SValue::Boolean(**s.flag) : SValue::Null();
  if (s.colour) return *s.colour ? SValue::Number(double(**s.colour)) : SValue::Null();
  if (s.tabs && *s.tabs) {
    std::vector<SValue> elements;
    // A new array is built on each read, so changing its elements does not reach the format; the
    // script has to assign the array back.
    for (double d : **s.tabs) elements.push_back(SValue::Number(d));
    return SValue::Object(e->NewArray(std::move(elements)));
  }
  return SValue::Null();
}

void WriteFormatMember(SScriptEngine* e, STextFormat& f, int member, const SValue& v) {
  // Null and undefined both unset a member, with `display` as the exception, which falls back to
  // "block".
  const bool none = v.kind == kValueUndefined || v.kind == kValueNull;
  SFormatSlots s = SlotsOf(f, member);
  switch (kFormatMembers[member].kind) {
    case SFormatKind::kDisplay: {
      // Anything but the two other words shows as a block.
      const std::string t = none ? std::string() : e->ToText(v);
      *s.text = t == "inline" || t == "none" ? t : "block";
      return;
    }
    case SFormatKind::kFont:
    case SFormatKind::kText: {
      if (none) {
        s.text->reset();
        return;
      }
      std::string t = e->ToText(v);
      if (kFormatMembers[member].kind == SFormatKind::kFont) {
        // The limit is counted in wide characters, so the name is converted before it is cut and a
        // multibyte character is not split in its bytes.
        const std::u16string w = EngineToWide(t, e->Utf8());
        if (w.size() > kMaxFontName) t = WideToEngine(w.substr(0, kMaxFontName), e->Utf8());
      }
      *s.text = t;
      return;
    }
    case SFormatKind::kAlign: {
      if (none) {
        s.text->reset();
        return;
      }
      // An unknown word leaves the alignment as it was.
      const std::string t = ToLowerAscii(e->ToText(v));
      if (t == "left" || t == "right" || t == "center" || t == "justify") *s.text = t;
      return;
    }
    case SFormatKind::kPixels:
    case SFormatKind::kNumber: {
      // NaN stands in for null and undefined, so they share the reset below with values that do
      // not convert to a finite number.
      const double d = none ? std::nan("") : e->ToNumber(v);
      if (!std::isfinite(d)) {
        s.number->reset();
      } else {
        // Whole pixels, halves to the even one.
        *s.number = kFormatMembers[member].kind == SFormatKind::kPixels ? std::nearbyint(d) : d;
      }
      return;
    }
    case SFormatKind::kColour: {
      // A finite number is cut to an integer and keeps its low 24 bits, so -1 becomes 0xFFFFFF.
      const double d = none ? std::nan("") : e->ToNumber(v);
      if (!std::isfinite(d)) {
        s.colour->reset();
      } else {
        *s.colour = uint32_t(int64_t(d)) & 0xFFFFFF;
      }
      return;
    }
    case SFormatKind::kFlag:
      if (none) {
        s.flag->reset();
      } else {
        *s.flag = e->ToBoolean(v);
      }
      return;
    case SFormatKind::kTabs: {
      // The static cast relies on the IsArray test made just before it. A value that is not an
      // array unsets the tab stops.
      SArrayData* a = v.IsObject() && v.object->native && v.object->native->IsArray()
                          ? static_cast<SArrayData*>(v.object->native.get())
                          : nullptr;
      if (!a) {
        s.tabs->reset();
        return;
      }
      std::vector<double> stops;
      for (const SValue& x : a->elements) {
        const double d = e->ToNumber(x);
        // An element that is no finite number becomes 0 and keeps its place, so the list stays as
        // long as the array.
        stops.push_back(std::isfinite(d) ? std::trunc(d) : 0);
      }
      *s.tabs = std::move(stops);
      return;
    }
  }
}

// Looks the prototype up through the class on each call, so it gives null before the class is
// installed or when `prototype` does not hold an object.
SObjectInstance* TextFormatPrototype(SScriptEngine* e) {
  SObjectInstance* cls = e->textFormatClass;
  SValue proto;
  return cls && cls->GetMember("prototype", proto) && proto.IsObject() ? proto.object : nullptr;
}

// The size of `text` in `format`'s face and size (twips), from the
// installed face the name matches (the default face otherwise).
void MeasureText(const std::u16string& text, const STextFormat& format, int32_t& width, int32_t& ascent,
                 int32_t& descent) {
  width = ascent = descent = 0;
  std::string name = format.font.value_or("Times New Roman");
  if (!IsFontInstalled(CString(name))) name = "Times New Roman";
  const std::shared_ptr<CSystemFont> font =
      CSystemFont::Match(CString(name), format.bold.value_or(false), format.italic.value_or(false));
  // Size 12 gives 240 twips, and a negative size counts as 0. Without a matching font the function
  // leaves here with the zeros set at the top.
  const int32_t height = int32_t(std::max(0.0, format.size.value_or(12)) * 20);
  if (!font) return;
  const SFontMetrics& m = font->GetMetrics();
  const int em = std::max(1, m.emSquare);
  // Scales font units to twips, in 64 bits so that the product cannot overflow. With an em square
  // of 1000 and an ascent of 800, 240 twips give 192.
  ascent = int32_t(int64_t(height) * m.ascent / em);
  descent = int32_t(int64_t(height) * m.descent / em);
  const int pixels = std::max(1, int(height / 20));
  int32_t line = 0;
  for (char16_t c : text) {
    // A line end closes a line, and the widest line counts. The last line has no end of its own,
    // so it is compared after the loop.
    if (c == u'\r' || c == u'\n') {
      width = std::max(width, line);
      line = 0;
      continue;
    }
    // Glyph 0 means the face lacks the character, which then adds no width. Advances come in whole
    // pixels and are turned back into twips.
    const UINT g = font->GetGlyphIndex(c);
    line += g ? font->GetPixelAdvance(g, pixels) * 20 : 0;
  }
  width = std::max(width, line);
}

}  // namespace

void InstallTextFormatClass(SScriptEngine* e, SObjectInstance* global) {
  SObjectInstance* cls = e->NewNativeFunction(kNativeTextFormat);
  SObjectInstance* proto = e->NewObject(nullptr, false);
  proto->SetHiddenMember("__proto__", SValue::Object(e->Special(kSpecialObjectProto)));
  proto->SetHiddenMember("constructor", SValue::Object(cls));
  for (int k = 0; k < kFormatMemberCount; ++k) {
    // Member k gets two ids, an even offset for the getter and the odd one after it for the
    // setter: `bold`, entry 3, has offsets 6 and 7. CallTextFormatNative gets k back by halving
    // the offset.
    SObjectInstance* getter = e->NewNativeFunction(kNativeTextFormatMembers + 2 * k);
    SObjectInstance* setter = e->NewNativeFunction(kNativeTextFormatMembers + 2 * k + 1);
    proto->AddProperty(kFormatMembers[k].name, SValue::Object(getter), SValue::Object(setter));
    // The property is found again under its normalised name to mark it hidden, like the other
    // members of the prototype.
    const auto it = proto->index.find(NormalizeMemberName(kFormatMembers[k].name));
    if (it != proto->index.end()) proto->members[it->second].hidden = true;
  }
  proto->SetHiddenMember("getTextExtent", SValue::Object(e->NewNativeFunction(kNativeTextFormatExtent)));
  cls->SetHiddenMember("prototype", SValue::Object(proto));
  e->textFormatClass = cls;
  global->SetHiddenMember("TextFormat", SValue::Object(cls));
}

// Builds the object without running the constructor, so `display` is not forced to "block" and
// unset members stay unset, as a mixed range needs.
SObjectInstance* NewTextFormatObject(SScriptEngine* e, const STextFormat& format) {
  SObjectInstance* o = e->NewObject();
  auto data = std::make_unique<STextFormatData>();
  data->format = format;
  o->native = std::move(data);
  if (SObjectInstance* proto = TextFormatPrototype(e)) o->SetHiddenMember("__proto__", SValue::Object(proto));
  if (e->textFormatClass) o->SetHiddenMember("constructor", SValue::Object(e->textFormatClass));
  return o;
}

STextFormat TextFormatOfValue(SScriptEngine* e, const SValue& v) {
  // A value that is no object gives a format with nothing set, and applying that changes nothing.
  if (!v.IsObject()) return STextFormat();
  if (STextFormatData* d = TextFormatData(v.object)) return d->format;
  // Any other object: the members it holds under the format's names.
  STextFormat f;
  // Null members are skipped before the write, because writing null to `display` would set it to
  // "block". Only members the object really gives a value end up set.
  for (int k = 0; k < kFormatMemberCount; ++k) {
    SValue m;
    if (v.object->Get(kFormatMembers[k].name, m) && m.kind != kValueUndefined && m.kind != kValueNull)
      WriteFormatMember(e, f, k, m);
  }
  return f;
}

namespace {

const char* const kFieldMethods[] = {"getTextFormat", "setTextFormat", "getNewTextFormat", "setNewTextFormat",
                                     "replaceSel",    "replaceText"};
constexpr int kFieldMethodCount = int(sizeof kFieldMethods / sizeof kFieldMethods[0]);

}  // namespace

// Returns true when the id was dealt with, even if the call had no effect because of a wrong
// `self` or missing arguments; `r` is then undefined.
bool CallTextFormatNative(SScriptEngine* e, int id, SObjectInstance* self, std::vector<SValue>& args, SValue& r) {
  r = SValue();
  if (id == kNativeTextFormat) {
    if (!self) return true;
    auto data = std::make_unique<STextFormatData>();
    // A new object starts with only `display` set. It lies outside the constructor's arguments, so
    // the loop does not touch it.
    data->format.display = "block";
    for (int k = 0; k < kConstructorArguments && size_t(k) < args.size(); ++k)
      WriteFormatMember(e, data->format, k, args[size_t(k)]);
    self->native = std::move(data);
    return true;
  }
  if (id == kNativeTextFormatExtent) {
    // getTextExtent(text[, width]): the text's size in this format, and
    // the field that would hold it (2-pixel gutters).
    STextFormatData* d = TextFormatData(self);
    if (!d || args.empty()) return true;
    const std::u16string text = e->ToWide(args[0]);
    int32_t width = 0, ascent = 0, descent = 0;
    MeasureText(text, d->format, width, ascent, descent);
    int lines = 1;
    // Adds 1 for each line end, so "a\rb" counts 2 lines.
    for (char16_t c : text) lines += c == u'\r' || c == u'\n';
    const double px = 20.0;
    SObjectInstance* o = e->NewObject();
    const double lineHeight = std::round((ascent + descent) / px) + d->format.leading.value_or(0);
    o->SetMember("ascent", SValue::Number(std::round(ascent / px)));
    o->SetMember("descent", SValue::Number(std::round(descent / px)));
    o->SetMember("width", SValue::Number(std::round(width / px)));
    o->SetMember("height", SValue::Number(lineHeight * lines));
    double fieldWidth = std::round(width / px) + 4;
    if (args.size() >= 2) {
      const double w = e->ToNumber(args[1]);
      // A given width is reported as it stands, cut to whole pixels, with no gutters added.
      if (std::isfinite(w)) fieldWidth = std::trunc(w);
    }
    o->SetMember("textFieldWidth", SValue::Number(fieldWidth));
    o->SetMember("textFieldHeight", SValue::Number(lineHeight * lines + 4));
    r = SValue::Object(o);
    return true;
  }
  if (id >= kNativeTextFieldMethods && id < kNativeTextFieldMethods + kFieldMethodCount) {
    // A field's method called through its function value: on the field it
    // was read from (anything else answers undefined).
    SPlacedObject* field = self && self->isClipView ? self->display : nullptr;
    if (field && field->editText) TextFieldMethod(e->Player(), field, kFieldMethods[id - kNativeTextFieldMethods], args, r);
    return true;
  }
  const int k = (id - kNativeTextFormatMembers) / 2;
  if (k < 0 || k >= kFormatMemberCount) return false;
  STextFormatData* d = TextFormatData(self);
  if (!d) return true;
  // An even offset is the getter, an odd one the setter. A setter called without an argument
  // leaves the member alone.
  if ((id - kNativeTextFormatMembers) % 2 == 0) {
    r = ReadFormatMember(e, d->format, k);
  } else if (!args.empty()) {
    WriteFormatMember(e, d->format, k, args[0]);
  }
  return true;
}

// ---------------------------------------------------------------- fields


SObjectInstance* TextFieldMethodValue(SScriptEngine* e, std::string_view name, int version) {
  for (int k = 0; k < kFieldMethodCount; ++k) {
    if (version >= 7 ? name != kFieldMethods[k] : !EqualsNoCase(name, kFieldMethods[k])) continue;
    // All function values are made at the first match and kept, so repeated reads give the same
    // object. They are added in table order, since `k` serves both as index here and as offset of
    // the native id.
    if (e->textFieldMethods.empty())
      for (int i = 0; i < kFieldMethodCount; ++i)
        e->textFieldMethods.push_back(e->NewNativeFunction(kNativeTextFieldMethods + i));
    return e->textFieldMethods[size_t(k)];
  }
  return nullptr;
}

// Returns false when there is no field or engine or the name is unknown, so the caller can look
// elsewhere. A known name gives true even if the arguments do not allow it to do anything.
bool TextFieldMethod(SPlayer* p, SPlacedObject* o, std::string_view name, std::vector<SValue>& args, SValue& r) {
  SEditText* f = o ? o->editText : nullptr;
  SScriptEngine* e = p ? p->Engine() : nullptr;
  if (!f || !e) return false;
  const int version = f->version;
  auto named = [&](std::string_view m) { return version >= 7 ? name == m : EqualsNoCase(name, m); };
  auto index = [&](size_t i, int fallback) {
    if (i >= args.size()) return fallback;
    const double d = e->ToNumber(args[i]);
    // The clamp makes the conversion to int well defined and leaves room for the `begin + 1`
    // below: 1e12 becomes 1000000000. NaN and infinities give the fallback.
    return std::isfinite(d) ? int(std::clamp(d, -1.0e9, 1.0e9)) : fallback;
  };
  // The methods below use text positions to index the runs, so the runs are synchronised before
  // the length or any run is read.
  f->SyncRuns();
  const int length = int(f->text.size());
  r = SValue();
  if (named("getTextFormat")) {
    int begin = 0, end = length;
    if (args.size() == 1) {
      begin = index(0, 0);
      end = begin + 1;
    } else if (args.size() >= 2) {
      begin = index(0, 0);
      end = index(1, length);
    }
    // Outside the text (or an empty field): the format new text takes.
    STextFormat format;
    if (length == 0) {
      format = f->newFormat;
    } else {
      begin = std::clamp(begin, 0, length);
      end = std::clamp(end, begin, length);
      // A single index at or past the end is moved back to the last character: with length 5,
      // index 9 is clamped to 5 and then becomes 4.
      if (begin == end && begin == length && args.size() == 1) begin = end = length - 1;
      format = FormatOfRange(f->runs, begin, begin == end ? begin : end);
    }
    r = SValue::Object(NewTextFormatObject(e, format));
    return true;
  }
  if (named("setTextFormat")) {
    // (format), (index, format) or (begin, end, format).
    if (args.empty()) return true;
    // The format is the last argument in all three forms, so it is read before the count decides
    // what the others mean.
    const STextFormat format = TextFormatOfValue(e, args.back());
    int begin = 0, end = length;
    if (args.size() == 2) {
      begin = index(0, 0);
      end = begin + 1;
    } else if (args.size() >= 3) {
      begin = index(0, 0);
      end = index(1, length);
    }
    // Positions outside the text need no test here, as ApplyToRange clamps them. Index -1 becomes
    // the range -1 to 0, which is empty and changes no run.
    ApplyToRange(f->runs, begin, end, format);
    f->TakeParagraphFormat();
    p->display.MarkChanged(o);
    return true;
  }
  if (named("getNewTextFormat")) {
    r = SValue::Object(NewTextFormatObject(e, f->newFormat));
    return true;
  }
  if (named("setNewTextFormat")) {
    // Laid over the current format for new text, so members the argument leaves unset keep their
    // earlier values.
    if (!args.empty()) f->newFormat.Apply(TextFormatOfValue(e, args[0]));
    return true;
  }
  if (named("replaceSel") || named("replaceText")) {
    const bool sel = named("replaceSel");
    if (args.size() < (sel ? 1u : 3u)) return true;
    int begin = sel ? f->SelectionStart() : index(0, 0);
    int end = sel ? f->SelectionEnd() : index(1, 0);
    // replaceText does nothing for a negative begin, a reversed range or a begin past the end. A
    // begin equal to the length is allowed and appends, and an end past the text is clamped below.
    if (!sel && (begin < 0 || end < begin || begin > length)) return true;
    begin = std::clamp(begin, 0, length);
    end = std::clamp(end, begin, length);
    const std::u16string with = e->ToWide(args[sel ? 0 : 2]);
    // Inserted text takes the format new text takes; replaced text that of
    // its first character.
    const STextFormat* at = begin < end ? FormatAt(f->runs, begin) : nullptr;
    // Copied rather than used through `at`, which points into f->runs, and ReplaceRuns rebuilds
    // those.
    const STextFormat format = at ? *at : f->newFormat;
    f->text.replace(size_t(begin), size_t(end - begin), with);
    // Gets the same clamped range as the text and the inserted length in UTF-16 units, so runs and
    // text stay in step.
    ReplaceRuns(f->runs, begin, end, int(with.size()), format);
    // Anchor and caret both move behind the inserted text, which leaves no selection.
    f->anchor = f->caret = begin + int(with.size());
    // Taken after the text has changed, so it holds the new value; the flag below marks it as
    // plain text and not markup.
    f->initialText = f->ValueBytes();
    f->initialIsHtml = false;
    p->display.MarkChanged(o);
    return true;
  }
  return false;
}
