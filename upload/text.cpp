#include "upload/text.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <string>

namespace upwinch {

namespace {

struct Entry {
  int id;
  const char16_t* text;
};

constexpr Entry kStrings[] = {
#include "resources/upwinch/strings_en.inc"
};

CString NumberText(long long v, int width, bool zeroPad) {
  CString digits = CString::FromInt(v < 0 ? -v : v);
  if (v == (-9223372036854775807LL - 1)) digits = CString("9223372036854775808");
  CString out;
  int len = digits.GetLength() + (v < 0 ? 1 : 0);
  if (width > len && !zeroPad) out += CString(u' ', width - len);
  if (v < 0) out += u'-';
  if (width > len && zeroPad) out += CString(u'0', width - len);
  out += digits;
  return out;
}

CString ArgText(const FmtArg* a, char16_t conv, int width, bool zeroPad) {
  if (!a) return CString();
  switch (conv) {
    case u's':
      if (a->kind == FmtArg::Kind::Text) {
        CString s = a->s;
        if (width > s.GetLength()) s = CString(u' ', width - s.GetLength()) + s;
        return s;
      }
      if (a->kind == FmtArg::Kind::Char) return CString(char16_t(a->i));
      return NumberText(a->i, width, zeroPad);
    case u'c':
      if (a->kind == FmtArg::Kind::Text) return a->s.Left(1);
      return CString(char16_t(a->i));
    case u'u':
      if (a->kind != FmtArg::Kind::Text && a->i < 0) return NumberText(static_cast<long long>(static_cast<unsigned>(a->i)), width, zeroPad);
      [[fallthrough]];
    default:
      return NumberText(a->kind == FmtArg::Kind::Text ? 0 : a->i, width, zeroPad);
  }
}

std::atomic<TextLookup> gLookup{nullptr};
// Longer than any text of the table: a longer answer is passed over.
constexpr int kLongestText = 4096;

// Strings the library uses as names, not as texts: the settings value of
// the signup offer, the web addresses, the signup file's name and the
// characters a folder name may not hold. The host's language keeps them.
bool IsName(int id) { return id == 39 || id == 47 || id == 55 || id == 78 || id == 86; }

}  // namespace

void SetTextLookup(TextLookup lookup) { gLookup.store(lookup); }

CString LoadStr(int id) {
  if (TextLookup lookup = IsName(id) ? nullptr : gLookup.load()) {
    std::u16string buffer(size_t(kLongestText), u'\0');
    const int n = lookup(id, buffer.data(), kLongestText);
    if (n > 0 && n <= kLongestText) return CString(buffer.substr(0, size_t(n)).c_str());
  }
  auto it = std::find_if(std::begin(kStrings), std::end(kStrings), [id](const Entry& e) { return e.id == id; });
  return it == std::end(kStrings) ? CString() : CString(it->text);
}

CString Format(const CString& fmt, std::initializer_list<FmtArg> args) {
  const FmtArg* argv = args.begin();
  const int argc = int(args.size());
  int next = 0;
  CString out;
  const int n = fmt.GetLength();
  for (int i = 0; i < n; ++i) {
    char16_t c = fmt[i];
    if (c != u'%' || i + 1 >= n) {
      out += c;
      continue;
    }
    int j = i + 1;
    if (fmt[j] == u'%') {
      out += u'%';
      i = j;
      continue;
    }
    // Positional form: %N!conv!
    if (fmt[j] >= u'1' && fmt[j] <= u'9') {
      int k = j;
      int index = 0;
      // A text may come from the host's language library: a number of any
      // length names no argument rather than wrapping round to one.
      while (k < n && fmt[k] >= u'0' && fmt[k] <= u'9') {
        if (index <= argc) index = index * 10 + (fmt[k] - u'0');
        ++k;
      }
      if (k < n && fmt[k] == u'!') {
        int close = fmt.Find(u'!', k + 1);
        if (close > k) {
          CString conversion = fmt.Mid(k + 1, close - k - 1);
          char16_t conv = conversion.IsEmpty() ? u's' : conversion[conversion.GetLength() - 1];
          const FmtArg* a = index >= 1 && index <= argc ? &argv[index - 1] : nullptr;
          out += ArgText(a, conv, 0, false);
          i = close;
          continue;
        }
      }
      // Plain "%N" with no conversion: the N-th argument as text.
      const FmtArg* a = index >= 1 && index <= argc ? &argv[index - 1] : nullptr;
      out += ArgText(a, u's', 0, false);
      i = k - 1;
      continue;
    }
    bool zeroPad = false;
    int width = 0;
    if (fmt[j] == u'0') {
      zeroPad = true;
      ++j;
    }
    while (j < n && fmt[j] >= u'0' && fmt[j] <= u'9') width = width * 10 + (fmt[j++] - u'0');
    while (j < n && (fmt[j] == u'l' || fmt[j] == u'h' || fmt[j] == u'I')) ++j;
    if (j >= n) {
      out += fmt.Mid(i);
      break;
    }
    char16_t conv = fmt[j];
    switch (conv) {
      case u's': case u'S': case u'd': case u'i': case u'u': case u'c': case u'C': {
        const FmtArg* a = next < argc ? &argv[next] : nullptr;
        ++next;
        char16_t lc = conv == u'S' ? u's' : conv == u'C' ? u'c' : conv;
        out += ArgText(a, lc, width, zeroPad);
        break;
      }
      default:
        out += fmt.Mid(i, j - i + 1);
        break;
    }
    i = j;
  }
  return out;
}

CString FormatSize(long long bytes) {
  if (bytes < 1000) return Format(u"%d B  ", {bytes});
  if (bytes < 1000000) return Format(u"%d.%01d KB", {bytes / 1000, (bytes % 1000) / 100});
  return Format(u"%d.%01d MB", {bytes / 1000000, (bytes % 1000000) / 100000});
}

CString FormatThousands(unsigned long long value) {
  CString digits = CString::FromUInt(value);
  CString out;
  int n = digits.GetLength();
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += u',';
    out += digits[i];
  }
  return out;
}

}  // namespace upwinch
