// The built-in methods of the design-time engine: Math, String and Timer
// routines, string and value methods, the methods of every script object and
// of arrays, and the global functions.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "components/script_engine_internal.h"
#include "files/file_spec.h"
#include "platform/random.h"
#include "script/frontend/script_errors.h"

namespace {

constexpr double kDegrees = 57.29577951308232;
constexpr double kRadians = 0.017453292519943295;

// Does not test the count, so the caller must check args.size() first.
double Arg(const CQJValueArray& args, size_t i) { return args[i].ToNumber(); }

// Code 0 lies outside the range, so a NUL at either end stops the trimming.
bool IsTrimmed(char16_t c) { return c >= 1 && c <= 32; }

// Moves both ends inward over one view and copies once. The right end stops at a, so text made
// only of blanks ends with a == b and gives an empty result.
CString Trim(const CString& text, bool left, bool right) {
  const std::u16string_view v = text.view();
  size_t a = 0, b = v.size();
  if (left)
    while (a < b && IsTrimmed(v[a])) ++a;
  if (right)
    while (b > a && IsTrimmed(v[b - 1])) --b;
  return text.Mid(int(a), int(b - a));
}

// Takes wide integers so that callers can add or subtract before the range is applied. The lower
// bound is applied last and wins when hi is below lo. Both bounds must fit an int, as the result
// is narrowed.
int Clamp(long long v, long long lo, long long hi) { return int(std::max(lo, std::min(hi, v))); }

CQJValue NewArrayOf(const CQJValueArray& values) {
  CQJObjectHandle h = NewScriptArray();
  auto* a = static_cast<CQJArray*>(h.GetPointer());
  a->AppendElements(values);
  return CQJValue(h);
}

// A radix form of a 32-bit integer (the unsigned form of a negative one).
CString IntegerInRadix(DWORD v, int radix) {
  // The loop below writes no digit for 0, so 0 needs its own answer.
  if (v == 0) return CString(u"0");
  std::u16string digits;
  while (v) {
    const int d = int(v % DWORD(radix));
    // Digits come out lowest first, hence the insertion at the front: 26 in radix 16 gives 10
    // ("a"), then 1, and reads "1a".
    digits.insert(digits.begin(), char16_t(d < 10 ? u'0' + d : u'a' + d - 10));
    v /= DWORD(radix);
  }
  return CString(digits.c_str());
}

int RandomValue() { return AppRand() % (MsvcRandom::kMax + 1); }

}  // namespace

// Counts milliseconds from the first call, when the static start is set, so that call returns
// about 0. The steady clock keeps the count from jumping when the system time is changed.
int ScriptTicks() {
  static const auto start = std::chrono::steady_clock::now();
  return int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

CQJValue ScriptTrace(CQJScope* /*scope*/, const CQJValueArray& args) {
  CString text;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) text += u",";
    text += args[i].ToTraceText();
  }
  TraceMessage(text);
  return CQJValue(text);
}

// ---------------------------------------------------------------------------
// Math

bool CallMathRoutine(CQJValue& result, const CString& name, const CQJValueArray& args) {
  // The return value says whether the name is a Math routine, not whether a value was made. Too
  // few arguments leave result as the caller set it and still return true, so the name is looked
  // up no further.
  const size_t n = args.size();
  auto one = [&](double (*f)(double)) {
    if (n >= 1) result = CQJValue(f(Arg(args, 0)));
    return true;
  };
  // The argument is multiplied by in and the answer by out, so one helper serves both directions:
  // acosdeg(0) is 1.5708 * 57.2958 = 90, while cosdeg(90) first turns 90 into 1.5708.
  auto scaled = [&](double (*f)(double), double in, double out) {
    if (n >= 1) result = CQJValue(f(Arg(args, 0) * in) * out);
    return true;
  };
  auto tangent = [&](double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    // Dividing by a cosine of exactly 0 would give an infinity, so a finite 1e30 with the sign of
    // the sine is returned instead.
    if (c == 0) return s > 0 ? 1e30 : -1e30;
    return s / c;
  };
  if (name == u"abs") return one([](double x) { return std::fabs(x); });
  if (name == u"acos") return one([](double x) { return std::acos(x); });
  if (name == u"asin") return one([](double x) { return std::asin(x); });
  if (name == u"atan") return one([](double x) { return std::atan(x); });
  if (name == u"acosdeg") return scaled([](double x) { return std::acos(x); }, 1, kDegrees);
  if (name == u"asindeg") return scaled([](double x) { return std::asin(x); }, 1, kDegrees);
  if (name == u"atandeg") return scaled([](double x) { return std::atan(x); }, 1, kDegrees);
  if (name == u"atan2" || name == u"atan2deg") {
    if (n >= 2) result = CQJValue(std::atan2(Arg(args, 0), Arg(args, 1)) * (name == u"atan2" ? 1 : kDegrees));
    return true;
  }
  if (name == u"cos") return one([](double x) { return std::cos(x); });
  if (name == u"sin") return one([](double x) { return std::sin(x); });
  if (name == u"cosdeg") return scaled([](double x) { return std::cos(x); }, kRadians, 1);
  if (name == u"sindeg") return scaled([](double x) { return std::sin(x); }, kRadians, 1);
  if (name == u"tan" || name == u"tandeg") {
    if (n >= 1) result = CQJValue(tangent(Arg(args, 0) * (name == u"tan" ? 1 : kRadians)));
    return true;
  }
  if (name == u"degrees") return scaled([](double x) { return x; }, 1, kDegrees);
  if (name == u"radians") return scaled([](double x) { return x; }, kRadians, 1);
  if (name == u"ceil") return one([](double x) { return std::ceil(x); });
  if (name == u"floor") return one([](double x) { return std::floor(x); });
  // Halves go up, not away from zero: 2.5 gives 3, and -2.5 gives floor(-2.0) = -2.
  if (name == u"round") return one([](double x) { return std::floor(x + 0.5); });
  if (name == u"sign") {
    if (n >= 1) {
      const double x = Arg(args, 0);
      result = CQJValue(x < 0 ? -1 : (x > 0 ? 1 : 0));
    }
    return true;
  }
  if (name == u"sqrt") return one([](double x) { return std::sqrt(x); });
  if (name == u"exp") return one([](double x) { return std::exp(x); });
  if (name == u"log") return one([](double x) { return std::log(x); });
  if (name == u"log10") return one([](double x) { return std::log(x) / 2.302585092994046; });
  if (name == u"pow") {
    if (n >= 2) {
      const double x = Arg(args, 0), y = Arg(args, 1);
      // Whole exponents below 99 in size use repeated multiplication, the others std::pow. A
      // negative one takes the reciprocal at the end: pow(2, -2) multiplies up to 4 and returns
      // 0.25. An exponent of 0 skips the loop and gives 1.
      if (y == std::trunc(y) && std::fabs(y) < 99) {
        double p = 1;
        for (int i = 0; i < int(std::fabs(y)); ++i) p *= x;
        result = CQJValue(y < 0 ? 1 / p : p);
      } else {
        result = CQJValue(std::pow(x, y));
      }
    }
    return true;
  }
  if (name == u"min" || name == u"max") {
    if (n >= 1) {
      double r = Arg(args, 0);
      for (size_t i = 1; i < n; ++i) {
        const double x = Arg(args, i);
        // A NaN compares false, so a later NaN is passed over, while a NaN as the first argument
        // stays the result.
        if (name == u"min" ? x < r : x > r) r = x;
      }
      result = CQJValue(r);
    }
    return true;
  }
  if (name == u"clamp") {
    if (n >= 3) {
      const double x = Arg(args, 0), lo = Arg(args, 1), hi = Arg(args, 2);
      // The lower bound is tested first and wins when the bounds are crossed: clamp(5, 10, 0)
      // gives 10. A NaN fails both tests and gives hi.
      result = CQJValue(lo > x ? lo : (x <= hi ? x : hi));
    }
    return true;
  }
  if (name == u"approach") {
    // Goes from the second argument towards the first by the fraction in the third: approach(10,
    // 0, 0.25) is 0 + 0.25 * 10 = 2.5. The fraction is not limited, so 2 overshoots to 20.
    if (n >= 3) result = CQJValue(Arg(args, 1) + Arg(args, 2) * (Arg(args, 0) - Arg(args, 1)));
    return true;
  }
  if (name == u"distance" || name == u"distancesq") {
    if (n >= 4) {
      // The arguments are two points, each as x and y: from (0, 0) to (3, 4) the squared form
      // gives 25 and the plain one 5.
      const double dx = Arg(args, 0) - Arg(args, 2), dy = Arg(args, 1) - Arg(args, 3);
      const double sq = dx * dx + dy * dy;
      result = CQJValue(name == u"distance" ? std::sqrt(sq) : sq);
    }
    return true;
  }
  if (name == u"random") {
    const int r = RandomValue();
    if (n == 0) {
      result = CQJValue(double(r) / 32767.0);
    } else {
      // Rounds to the nearest integer where randomInt truncates: with an argument of 10, a draw of
      // 3000 scales to 0.916, which gives 1 here and 0 there.
      result = CQJValue(int(std::lround(double(r) * args[0].ToInt() / 32767.0)));
    }
    return true;
  }
  if (name == u"randomInt") {
    if (n >= 1) result = CQJValue(int(double(RandomValue()) / 32767.0 * args[0].ToInt()));
    return true;
  }
  if (name == u"randomRange") {
    if (n >= 2) result = CQJValue(Arg(args, 0) + RandomValue() * (Arg(args, 1) - Arg(args, 0)) / 32766.0);
    return true;
  }
  if (name == u"chance") {
    // Scales the draw to a percentage and needs it strictly below the argument: chance(50) accepts
    // a draw of 16383 (49.998) and refuses 16384 (50.002).
    if (n >= 1) result = CQJValue(double(args[0].ToInt()) > RandomValue() * 100.0 / 32767.0);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Strings

bool CallStringStatic(CQJValue& result, const CString& name, const CQJValueArray& args) {
  if (name == u"chr" || name == u"mbchr") {
    // Only the low 16 bits of the code are kept: 65601 gives the same character as 65, "A".
    if (!args.empty()) result = CQJValue(CString(char16_t(args[0].ToInt())));
    return true;
  }
  if (name == u"fromCharCode") {
    std::u16string s;
    for (const CQJValue& a : args) s.push_back(char16_t(a.ToInt()));
    // The length is passed because a code of 0 may sit inside the text, where a search for the
    // terminator would end it early.
    result = CQJValue(CString(s.c_str(), int(s.size())));
    return true;
  }
  if (name == u"substring") {
    if (args.size() >= 2) {
      const CString& text = args[0].GetString();
      const int length = text.GetLength();
      // This form counts from 1 and takes a count, unlike the string method of the same name,
      // which counts from 0 and takes an end: substring("hello", 2, 3) starts at 1 and gives
      // "ell". The subtraction is done in long long so that the smallest int cannot overflow.
      const int start = Clamp((long long)args[1].ToInt() - 1, 0, length);
      const int count = args.size() >= 3 ? args[2].ToInt() : length;
      result = CQJValue(count < 1 ? CString() : text.Mid(start, Clamp(count, 0, length - start)));
    }
    return true;
  }
  return false;
}

// Runs a built-in method on text and returns whether the name is one. As in CallMathRoutine, a
// missing argument leaves result alone. Methods called on a string value and the global forms,
// which pass the text as their first argument, both end here.
bool CallStringMethod(CQJValue& result, const CString& text, const CString& name, const CQJValueArray& args) {
  const int length = text.GetLength();
  const size_t n = args.size();
  if (name == u"length" || name == u"mblength") {
    result = CQJValue(length);
    return true;
  }
  if (name == u"ord" || name == u"mbord") {
    result = CQJValue(length ? int(text[0]) : 0);
    return true;
  }
  if (name == u"charAt") {
    if (n >= 1) {
      const int i = args[0].ToInt();
      // A place outside the text leaves result unset here, while charCodeAt answers 0.
      if (i >= 0 && i < length) result = CQJValue(CString(text[i]));
    }
    return true;
  }
  if (name == u"charCodeAt") {
    if (n >= 1) {
      const int i = args[0].ToInt();
      result = CQJValue(i >= 0 && i < length ? int(text[i]) : 0);
    }
    return true;
  }
  if (name == u"concat") {
    CString out = text;
    for (const CQJValue& a : args) {
      // Comes before the append and adds in long long, so the combined length is judged before the
      // text grows and cannot overflow an int.
      CheckScriptStringLength((long long)out.GetLength() + a.GetString().GetLength());
      out += a.GetString();
    }
    result = CQJValue(out);
    return true;
  }
  if (name == u"indexOf" || name == u"lastIndexOf") {
    if (n < 1) return true;
    const CString& search = args[0].GetString();
    const int sl = search.GetLength();
    // Has to come before the loop of lastIndexOf, whose step of sl would be 0 for an empty search
    // text and never advance.
    if (sl == 0) {
      result = CQJValue(0);
      return true;
    }
    if (sl > length) {
      result = CQJValue(-1);
      return true;
    }
    const std::u16string_view v = text.view(), s = search.view();
    if (name == u"indexOf") {
      // The highest start, length - sl + 1, is one past the last possible match. A start beyond
      // the end thus finds nothing instead of being pulled back onto a match: "abc".indexOf("c",
      // 9) searches from 3 and gives -1.
      const int from = n >= 2 ? Clamp(args[1].ToInt(), 0, length - sl + 1) : 0;
      const size_t at = v.find(s, size_t(from));
      result = CQJValue(at == std::u16string_view::npos ? -1 : int(at));
    } else {
      const int from = n >= 2 ? args[1].ToInt() : length - sl + 1;
      // Occurrences found from the left without overlapping.
      int found = -1;
      // In "aaa" the text "aa" is found at 0, and the next search starts at 2 and fails, so the
      // answer is 0, not 1. A negative from fails the first test and leaves -1.
      for (size_t at = v.find(s); at != std::u16string_view::npos && int(at) <= from; at = v.find(s, at + size_t(sl)))
        found = int(at);
      result = CQJValue(found);
    }
    return true;
  }
  if (name == u"substring") {
    if (n < 1) return true;
    int a = Clamp(args[0].ToInt(), 0, length);
    int b = n >= 2 ? Clamp(args[1].ToInt(), 0, length) : length;
    // Crossed ends are swapped: "hello".substring(4, 1) gives "ell". The slice method returns an
    // empty text in that case.
    if (b < a) std::swap(a, b);
    result = CQJValue(text.Mid(a, b - a));
    return true;
  }
  if (name == u"substr") {
    if (n < 1) return true;
    long long start = args[0].ToInt();
    // A negative start counts from the end and stops at 0: "hello".substr(-3, 2) starts at 5 - 3 =
    // 2 and gives "ll".
    if (start < 0) start = std::max(0LL, start + length);
    start = std::min<long long>(start, length);
    const int count = n >= 2 ? Clamp(args[1].ToInt(), 0, length) : length;
    result = CQJValue(text.Mid(int(start), std::min(count, length - int(start))));
    return true;
  }
  if (name == u"slice") {
    if (n < 1) return true;
    // Turns a place into one from 0 to length, counting negative ones from the end: slice(-3, -1)
    // on "hello" becomes 2 to 4 and gives "ll".
    auto place = [&](long long v) {
      if (v < 0) v = std::max(0LL, v + length);
      return int(std::min<long long>(v, length));
    };
    const int a = place(args[0].ToInt());
    const int b = n >= 2 ? place(args[1].ToInt()) : length;
    result = CQJValue(b <= a ? CString() : text.Mid(a, b - a));
    return true;
  }
  if (name == u"split") {
    CQJValueArray parts;
    if (n == 0) {
      parts.push_back(CQJValue(text));
    } else {
      const int limit = n >= 2 ? std::min(args[1].ToInt(), length) : length;
      const CString& separator = args[0].GetString();
      if (limit > 0) {
        // Kept apart because an empty separator would be found at from itself, and the scan below
        // would never move forward.
        if (separator.IsEmpty()) {
          for (int i = 0; i < length && int(parts.size()) < limit; ++i) parts.push_back(CQJValue(CString(text[i])));
        } else {
          const std::u16string_view v = text.view(), s = separator.view();
          size_t from = 0;
          for (;;) {
            ChargeScriptOperations();
            // The last part allowed takes the rest unsplit: "a,b,c" split at "," with limit 2
            // gives "a" and then "b,c".
            if (int(parts.size()) + 1 >= limit) {
              parts.push_back(CQJValue(text.Mid(int(from))));
              break;
            }
            const size_t at = v.find(s, from);
            if (at == std::u16string_view::npos) {
              parts.push_back(CQJValue(text.Mid(int(from))));
              break;
            }
            parts.push_back(CQJValue(text.Mid(int(from), int(at - from))));
            from = at + s.size();
          }
        }
      }
    }
    ChargeScriptOperations((long long)parts.size());
    result = NewArrayOf(parts);
    return true;
  }
  if (name == u"toLowerCase" || name == u"toUpperCase") {
    CString copy = text;
    if (name == u"toLowerCase") {
      copy.MakeLower();
    } else {
      copy.MakeUpper();
    }
    result = CQJValue(copy);
    return true;
  }
  if (name == u"trim") {
    result = CQJValue(Trim(text, true, true));
    return true;
  }
  if (name == u"trimLeft") {
    result = CQJValue(Trim(text, true, false));
    return true;
  }
  if (name == u"trimRight") {
    result = CQJValue(Trim(text, false, true));
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Arrays

namespace {

// Only an integer first argument sets options. Other arguments count as 0, which sorts by the
// script's own less-than.
int SortOptions(const CQJValueArray& args) {
  return !args.empty() && args[0].IsInteger() ? args[0].ToInt() : 0;
}

bool SortLess(const CQJValue& a, const CQJValue& b, int options) {
  int c = 0;
  // Bit 16 compares as numbers and is tested before bit 1, which ignores case, so with both set
  // the case bit has no effect.
  if (options & 16) {
    const double x = a.ToNumber(), y = b.ToNumber();
    c = x < y ? -1 : (x > y ? 1 : 0);
  } else if (options & 1) {
    CString x = a.GetString(), y = b.GetString();
    x.MakeLower();
    y.MakeLower();
    const int r = x.view().compare(y.view());
    c = r < 0 ? -1 : (r > 0 ? 1 : 0);
  } else {
    // One less-than cannot tell greater from equal, so it is asked in both directions.
    const CQJValue lt = CQJValue::LessThan(a, b);
    const CQJValue gt = CQJValue::LessThan(b, a);
    c = lt.ToBoolean() ? -1 : (gt.ToBoolean() ? 1 : 0);
  }
  // Flips the three-way answer, so equal values stay equal. With options 18 (16 + 2), 10 against 9
  // gives 1, turned into -1, and 10 sorts before 9.
  if (options & 2) c = -c;
  return c < 0;
}

// Element i, with presence.
bool Element(CQJArray& a, int i, CQJValue& out) { return a.GetProperty(ScriptElementName(i), out, true); }

// Copies one element and carries a hole along as a hole, instead of leaving the old value at the
// target. The source is not cleared, so callers must overwrite it or cut the length afterwards.
void Move(CQJArray& a, int from, int to) {
  CQJValue v;
  if (Element(a, from, v)) {
    a.SetElement(to, v);
  } else {
    a.CQJObject::DeleteProperty(ScriptElementName(to), false);
  }
}

}  // namespace

// Runs a built-in array method in place or into a new array, and returns whether the name is one.
// length is the length on entry; code that grows the array step by step has to ask the array
// again, as push does.
bool CallArrayMethod(CQJValue& result, CQJArray& a, const CString& name, const CQJValueArray& args) {
  const int length = a.GetLength();
  const size_t n = args.size();
  CQJObjectHandle keep(&a);
  if (name == u"push") {
    for (const CQJValue& v : args) {
      // Tested for each value, because each SetElement at the current length makes the array
      // longer.
      if (a.GetLength() > CQJArray::kMaxIndex) AbortScript(u"An array grew too long and the script was stopped");
      a.SetElement(a.GetLength(), v);
    }
    result = CQJValue(a.GetLength());
    return true;
  }
  if (name == u"pop") {
    if (length == 0) return true;
    if (Element(a, length - 1, result)) a.DeleteProperty(ScriptElementName(length - 1), false);
    return true;
  }
  if (name == u"shift") {
    if (length == 0) return true;
    CQJValue first;
    const bool present = Element(a, 0, first);
    ChargeScriptOperations(length);
    // Goes upwards so that each element is read before its place is written. The last element then
    // stands twice, and SetLength cuts off the second copy.
    for (int i = 1; i < length; ++i) Move(a, i, i - 1);
    a.SetLength(length - 1);
    if (present) result = first;
    return true;
  }
  if (name == u"unshift") {
    if ((long long)length + (long long)n > CQJArray::kMaxIndex + 1LL)
      AbortScript(u"An array grew too long and the script was stopped");
    ChargeScriptOperations(length);
    // Goes downwards because the target lies above the source: with two new values, [1, 2, 3]
    // moves 3 to place 4, then 2 to 3 and 1 to 2. Going upwards, 1 would overwrite 3 before 3 had
    // moved.
    for (int i = length - 1; i >= 0; --i) Move(a, i, i + int(n));
    for (size_t i = 0; i < n; ++i) a.SetElement(int(i), args[i]);
    result = CQJValue(a.GetLength());
    return true;
  }
  if (name == u"reverse") {
    ChargeScriptOperations(length);
    for (int i = 0; i < length / 2; ++i) {
      const int j = length - 1 - i;
      CQJValue x, y;
      // Both sides are read before either is written. A hole changes sides as a hole: the place
      // opposite is deleted, not set to an empty value.
      const bool hx = Element(a, i, x), hy = Element(a, j, y);
      if (hy) {
        a.SetElement(i, y);
      } else {
        a.CQJObject::DeleteProperty(ScriptElementName(i), false);
      }
      if (hx) {
        a.SetElement(j, x);
      } else {
        a.CQJObject::DeleteProperty(ScriptElementName(j), false);
      }
    }
    result = CQJValue(CQJObjectHandle(&a));
    return true;
  }
  if (name == u"join") {
    const CString separator = n >= 1 ? args[0].ToString() : CString(u",");
    CString out;
    ChargeScriptOperations(length);
    for (int i = 0; i < length; ++i) {
      if (i) out += separator;
      CQJValue v;
      // A hole adds no text but keeps its separator, so 1, a hole and 3 join as "1,,3".
      if (Element(a, i, v)) out += v.ToString();
      CheckScriptStringLength(out.GetLength());
    }
    result = CQJValue(out);
    return true;
  }
  if (name == u"concat") {
    CQJObjectHandle h = NewScriptArray();
    auto* out = static_cast<CQJArray*>(h.GetPointer());
    int at = 0;
    auto append = [&](CQJArray& from) {
      const int len = from.GetLength();
      ChargeScriptOperations(len);
      if ((long long)at + len > CQJArray::kMaxIndex) AbortScript(u"An array grew too long and the script was stopped");
      // Holes are not copied, but at moves on by the full length, so elements keep their distance
      // from each other.
      for (int i : PresentElementIndexes(from, len)) {
        CQJValue v;
        Element(from, i, v);
        out->SetElement(at + i, v);
      }
      at += len;
      // Needed when the appended array ends in holes, since no SetElement has run for those
      // places.
      if (at > 0) out->SetLength(at);
    };
    append(a);
    for (const CQJValue& v : args) {
      // Arrays are taken apart one level deep: an array nested inside one is copied as a single
      // element. The cast gives null for a value that is no array, which is then appended as it
      // is.
      if (auto* other = dynamic_cast<CQJArray*>(v.GetObject())) {
        append(*other);
      } else {
        out->SetElement(at++, v);
      }
    }
    result = CQJValue(h);
    return true;
  }
  if (name == u"slice") {
    if (n < 1) return true;
    // Negative places count from the end: on four elements slice(1, -1) ends at -1 + 4 = 3 and
    // copies places 1 and 2.
    auto place = [&](long long v) { return v < 0 ? v + length : v; };
    const int start = Clamp(place(args[0].ToInt()), 0, std::max(0, length - 1));
    int end = n >= 2 ? Clamp(place(args[1].ToInt()), 0, length) : length;
    if (end < start) end = start;
    CQJObjectHandle h = NewScriptArray();
    auto* out = static_cast<CQJArray*>(h.GetPointer());
    ChargeScriptOperations(end - start);
    for (int i = start; i < end; ++i) {
      CQJValue v;
      if (Element(a, i, v)) out->SetElement(i - start, v);
    }
    if (end > start) out->SetLength(end - start);
    result = CQJValue(h);
    return true;
  }
  if (name == u"splice") {
    if (n < 1) return true;
    long long s = args[0].ToInt();
    if (s < 0) s += length;
    const int start = Clamp(s, 0, std::max(0, length - 1));
    // Without a count, everything from start on is removed. A given count is held to the elements
    // that are there.
    const int count = n >= 2 ? Clamp(args[1].ToInt(), 0, length - start) : length - start;
    const int inserted = n > 2 ? int(n - 2) : 0;
    CQJObjectHandle h = NewScriptArray();
    auto* removed = static_cast<CQJArray*>(h.GetPointer());
    ChargeScriptOperations((long long)length + inserted);
    // The removed elements are copied out first, because the moves below write over their places.
    for (int i = 0; i < count; ++i) {
      CQJValue v;
      if (Element(a, start + i, v)) removed->SetElement(i, v);
    }
    if (count > 0) removed->SetLength(count);
    // The change in length. Removing two of five elements at place 1 and inserting one gives -1:
    // places 3 and 4 move to 2 and 3, the new value goes to 1 and the length becomes 4.
    const int shift = inserted - count;
    if ((long long)length + shift > CQJArray::kMaxIndex + 1LL) AbortScript(u"An array grew too long and the script was stopped");
    // The direction of each loop keeps an element from being overwritten before it has moved. With
    // no shift, nothing moves and the new values take the places of the removed ones.
    if (shift < 0) {
      for (int i = start + count; i < length; ++i) Move(a, i, i + shift);
    } else if (shift > 0) {
      for (int i = length - 1; i >= start + count; --i) Move(a, i, i + shift);
    }
    for (int i = 0; i < inserted; ++i) a.SetElement(start + i, args[size_t(2 + i)]);
    // After a shift towards the start this also drops the old copies left at the end.
    a.SetLength(length + shift);
    result = CQJValue(h);
    return true;
  }
  if (name == u"indexOf" || name == u"lastIndexOf") {
    if (n < 1) return true;
    const bool up = name == u"indexOf";
    long long from = n >= 2 ? args[1].ToInt() : (up ? 0 : length - 1);
    if (from < 0) from += length;
    from = Clamp(from, 0, std::max(0, length - 1));
    std::vector<int> present = PresentElementIndexes(a, length);
    // Reversed so that lastIndexOf meets the match closest to the end first and can stop there, as
    // indexOf does from the front.
    if (!up) std::reverse(present.begin(), present.end());
    ChargeScriptOperations((long long)present.size());
    result = CQJValue(-1);
    for (int i : present) {
      // Passes over places before from for indexOf, and places after it for lastIndexOf.
      if (up ? i < from : i > from) continue;
      CQJValue v;
      Element(a, i, v);
      if (v.LooseEquals(args[0])) {
        result = CQJValue(i);
        break;
      }
    }
    return true;
  }
  if (name == u"sort") {
    const int options = SortOptions(args);
    ChargeScriptOperations((long long)length * 8);
    // The values are sorted in a separate list and written back, so the array keeps its order
    // while they are compared. The write-back sets all places, so holes do not survive a sort.
    CQJValueArray values;
    values.reserve(size_t(length));
    for (int i = 0; i < length; ++i) {
      CQJValue v;
      Element(a, i, v);
      values.push_back(v);
    }
    // std::sort promises no order among equals, so values that compare the same may change places.
    std::sort(values.begin(), values.end(), [&](const CQJValue& x, const CQJValue& y) { return SortLess(x, y, options); });
    for (int i = 0; i < length; ++i) a.SetElement(i, values[size_t(i)]);
    result = CQJValue(CQJObjectHandle(&a));
    return true;
  }
  if (name == u"sortOn") return true;
  return false;
}

// ---------------------------------------------------------------------------
// Objects and values

void CallScriptMethod(CQJValue& result, CQJScope* callerScope, CQJObjectBase& object, const CString& name,
                      const CQJValueArray& args) {
  // Cleared first, because the paths below that find nothing return without setting it.
  result = CQJValue();
  CQJObjectHandle keep(&object);
  // Array methods are tried first, so a script's own property with the name of one of them is not
  // called on an array.
  if (auto* array = dynamic_cast<CQJArray*>(&object)) {
    if (CallArrayMethod(result, *array, name, args)) return;
  }
  if (name == u"toString") {
    result = CQJValue(object.ToString());
    return;
  }
  if (name == u"valueOf") {
    result = CQJValue(keep);
    return;
  }
  if (name == u"hasOwnProperty" || name == u"propertyIsEnumerable") {
    if (args.empty()) return;
    const CString property = args[0].ToString();
    CQJValue ignored;
    if (name == u"hasOwnProperty") {
      result = CQJValue(object.GetProperty(property, ignored, true) && object.FindEntry(property) != nullptr);
    } else {
      const SQJPropertyValue* e = object.FindEntry(property);
      // A property counts when its entry exists and lacks the hidden attribute; a missing entry
      // gives false.
      result = CQJValue(e != nullptr && !(e->attributes & QJ_ATTR_HIDDEN));
    }
    return;
  }
  CQJValue found;
  // The last resort is a property of that name holding a function, which runs with this object as
  // its receiver. A missing property or another kind of value ends the call quietly with an empty
  // result.
  if (!object.GetProperty(name, found, false)) return;
  CQJObjectBase* f = found.GetObject();
  if (!f || !f->IsFunction()) return;
  InvokeInMethodScope(result, callerScope, *f, keep, args);
}

// Calls a method on a value of either sort. Objects get it through their own CallMethod, apart
// from toScript, which is answered here. Other values know toString, toScript and valueOf, and
// strings also the methods of CallStringMethod. A name that fits nothing leaves the result empty.
void CallValueMethod(CQJValue& result, CQJScope* scope, const CQJValue& value, const CString& name,
                     const CQJValueArray& args) {
  result = CQJValue();
  if (CQJObjectBase* o = value.GetObject()) {
    CQJObjectHandle keep = value.ToObjectHandle();
    if (name == u"toScript") {
      result = CQJValue(args.empty() ? value.ToScriptText() : value.ToSourceText(true, args[0].ToInt(), 0));
      return;
    }
    o->CallMethod(result, scope, name, args);
    return;
  }
  if (name == u"toString") {
    if (args.empty()) {
      result = CQJValue(value.ToString());
      return;
    }
    const int radix = args[0].ToInt();
    // Digits end at "z" for 35, so a radix above 36 could not be written; one outside the range
    // gives an empty result.
    if (radix < 2 || radix > 36) return;
    // Radix 10 goes round IntegerInRadix, which sees unsigned 32-bit values only: -1 stays "-1" in
    // radix 10 but becomes "ffffffff" in radix 16.
    result = CQJValue(radix == 10 ? value.ToString() : IntegerInRadix(DWORD(value.ToInt()), radix));
    return;
  }
  if (name == u"toScript") {
    result = CQJValue(args.empty() ? value.ToScriptText() : value.ToSourceText(true, args[0].ToInt(), 0));
    return;
  }
  if (name == u"valueOf") {
    result = value;
    return;
  }
  if (value.IsString()) CallStringMethod(result, value.GetString(), name, args);
}

// ---------------------------------------------------------------------------
// Global functions

namespace {

// Leading '+' and '-' signs off, each '-' flipping the sign.
CString StripSigns(const CString& text, bool& negative) {
  negative = false;
  int i = 0;
  // "+-5" gives "5" with negative set, while "--5" flips twice and ends with it clear.
  while (i < text.GetLength() && (text[i] == u'+' || text[i] == u'-')) {
    if (text[i] == u'-') negative = !negative;
    ++i;
  }
  return text.Mid(i);
}

CQJValue NumberOf(const CQJValue& x) {
  if (x.HasFastNumberForm()) return x;
  if (x.IsString()) {
    bool negative = false;
    const CString rest = StripSigns(Trim(x.GetString(), true, true), negative);
    // Tells whether all characters from the given place on are digits of the base; an empty rest
    // is refused. The 99 marks a character that is no digit, being above both bases used here.
    auto all = [&](int from, int base) {
      if (from >= rest.GetLength()) return false;
      for (int i = from; i < rest.GetLength(); ++i) {
        const char16_t c = rest[i];
        const int d = c >= u'0' && c <= u'9' ? c - u'0' : (c >= u'a' && c <= u'f' ? c - u'a' + 10 : (c >= u'A' && c <= u'F' ? c - u'A' + 10 : 99));
        if (d >= base) return false;
      }
      return true;
    };
    // Needs all() to have passed, since it takes a character above "9" for a letter. The loop
    // stops once v exceeds 32 bits, and larger numbers are capped at 0xFFFFFFFF, which becomes -1
    // as an int.
    auto value = [&](int from, int base) {
      unsigned long long v = 0;
      for (int i = from; i < rest.GetLength() && v <= 0xFFFFFFFFull; ++i) {
        const char16_t c = rest[i];
        const int d = c <= u'9' ? c - u'0' : ((c | 0x20) - u'a' + 10);
        v = v * unsigned(base) + unsigned(d);
      }
      const int r = int(DWORD(std::min<unsigned long long>(v, 0xFFFFFFFFull)));
      return CQJValue(negative ? -r : r);
    };
    // With the signs already off, "-0x1F" reads as -31. A bare "0x" is too short and goes on to
    // the general conversion.
    if (rest.GetLength() > 2 && rest[0] == u'0' && (rest[1] == u'x' || rest[1] == u'X') && rest.Find(u'.') < 0 && all(2, 16))
      return value(2, 16);
    // A leading 0 means octal only when the digits after it are all below 8: "010" gives 8, while
    // "08" goes on to the conversion below.
    if (rest.GetLength() > 1 && rest[0] == u'0' && rest.Find(u'.') < 0 && rest.Find(u'e') < 0 && rest.Find(u'E') < 0 &&
        all(1, 8))
      return value(1, 8);
  }
  // The rules are a static setting, so the old value is kept and put back. A string returns the
  // number read under the switched rules; another value is converted in the return line, after the
  // old rules are back.
  const bool old = CQJValue::SetSwf5Rules(true);
  const double d = CQJValue(x.ToString()).ToNumber();
  CQJValue::SetSwf5Rules(old);
  return x.IsString() ? CQJValue(d) : CQJValue(x.ToNumber());
}

CQJValue ParseIntRadix(const CString& textIn, int radix) {
  if (radix < 2 || radix > 36) radix = 10;
  bool negative = false;
  CString text = StripSigns(Trim(textIn, true, true), negative);
  if (text.GetLength() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) text = text.Mid(2);
  long long v = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    int d = 99;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    if (c >= u'a' && c <= u'z') d = c - u'a' + 10;
    if (c >= u'A' && c <= u'Z') d = c - u'A' + 10;
    // Stops at the first character that is no digit of the radix: in radix 10 "12px" gives 12, and
    // text without a leading digit gives 0.
    if (d >= radix) break;
    // Capped in each round, so the product stays far inside long long however many digits follow.
    // The cap itself becomes -1 when narrowed to int.
    v = std::min<long long>(v * radix + d, 0xFFFFFFFFll);
  }
  const int r = int(DWORD(v));
  return CQJValue(negative ? -r : r);
}

// Whether the text reads entirely as a number (decimal, or with a radix
// prefix), and its value.
bool ReadsAsNumber(const CString& textIn, double& value) {
  const CString text = Trim(textIn, true, true);
  if (text.IsEmpty()) return false;
  const CQJValue v = NumberOf(CQJValue(text));
  value = v.ToNumber();
  // The text "NaN" is let through although its value is NaN, so that the caller judges it by that
  // value.
  return !std::isnan(value) || text == u"NaN";
}

}  // namespace

// Tries one group of names after another and stops at the first that knows the name, even when too
// few arguments were given to make a value. For a name that stands in two groups the order
// decides.
void CallGlobalFunction(CQJValue& result, CQJScope* scope, const CString& name, const CQJValueArray& args) {
  result = CQJValue();
  {
    if (CallMathRoutine(result, name, args)) return;
    if (name == u"ticks") {
      result = CQJValue(ScriptTicks());
      return;
    }
    if (CallStringStatic(result, name, args)) return;
    // String methods that also work as functions, with the text as first argument:
    // indexOf("hello", "l") searches "hello" and gives 2. substring is absent because
    // CallStringStatic has already answered it, counting from 1.
    static const char16_t* const stringMethods[] = {
        u"charAt", u"charCodeAt", u"concat", u"indexOf", u"lastIndexOf", u"length", u"mblength", u"mbord",
        u"ord", u"slice", u"substr", u"toLowerCase", u"toUpperCase", u"trim", u"trimLeft", u"trimRight"};
    for (const char16_t* m : stringMethods) {
      if (name == m) {
        if (!args.empty()) {
          const CQJValueArray rest(args.begin() + 1, args.end());
          CallStringMethod(result, args[0].GetString(), name, rest);
        }
        return;
      }
    }
    const size_t n = args.size();
    if (name == u"Boolean") {
      result = CQJValue(n >= 1 && args[0].ToBoolean());
      return;
    }
    if (name == u"int") {
      if (n < 1) return;
      if (args[0].HasFastNumberForm()) {
        result = CQJValue(args[0].ToInt());
      } else {
        // The conversion runs under switched rules, which are put back before the result is built.
        // The fraction is then cut towards zero, so -3.7 gives -3.
        const bool old = CQJValue::SetSwf5Rules(true);
        const double d = args[0].ToNumber();
        CQJValue::SetSwf5Rules(old);
        result = CQJValue(CQJValue(std::trunc(d)).ToInt());
      }
      return;
    }
    if (name == u"isNaN" || name == u"isFinite") {
      if (n < 1) return;
      const double d = args[0].ToNumber();
      const bool nan = name == u"isNaN";
      // A number answers by itself; any other value that is a number only
      // by conversion (a boolean, an object) answers by its text, so true
      // ("true") is not a number.
      const BYTE kind = args[0].GetKind();
      const bool number = kind == CQJValue::kNumber || kind == CQJValue::kInt || kind == CQJValue::kUnsigned;
      // Settles the clear cases: isNaN is false for a number or string that converts, and isFinite
      // is true once the conversion is finite. What remains is judged by its text below.
      if (nan ? !std::isnan(d) && (number || kind == CQJValue::kString) : std::isfinite(d)) {
        result = CQJValue(!nan);
        return;
      }
      double read = 0;
      if (!ReadsAsNumber(args[0].ToString(), read)) {
        // Text that is no number makes isNaN true and isFinite false, which is the value of nan in
        // both cases.
        result = CQJValue(nan);
      } else {
        result = CQJValue(nan ? std::isnan(read) : std::isfinite(read));
      }
      return;
    }
    if (name == u"Number") {
      if (n >= 1) result = NumberOf(args[0]);
      return;
    }
    if (name == u"parseFloat") {
      if (n < 1) return;
      // Two static settings are changed for this one conversion. Both have to be put back before
      // returning, or later conversions would follow the rules set here.
      const bool old = CQJValue::SetSwf5Rules(false);
      const int oldPlayer = CQJValue::SetPlayerRules(0);
      result = CQJValue(CQJValue(args[0].ToString()).ToNumber());
      CQJValue::SetPlayerRules(oldPlayer);
      CQJValue::SetSwf5Rules(old);
      return;
    }
    if (name == u"parseInt") {
      if (n < 1) return;
      // A given radix skips the prefix test below, so a leading 0 has no meaning of its own: "010"
      // with radix 10 is 10.
      if (n >= 2) {
        result = ParseIntRadix(args[0].ToString(), args[1].ToInt());
        return;
      }
      // Radix prefixes: "0x" hexadecimal, a leading 0 octal.
      bool negative = false;
      // The signs come off here so that a prefix behind them can be seen, and the sign is applied
      // at the end: "-0x1F" is read as 31 and returned as -31.
      const CString rest = StripSigns(Trim(args[0].ToString(), true, true), negative);
      CQJValue v;
      if (rest.GetLength() >= 2 && rest[0] == u'0' && (rest[1] == u'x' || rest[1] == u'X')) {
        v = ParseIntRadix(rest, 16);
      } else if (rest.GetLength() >= 2 && rest[0] == u'0') {
        v = ParseIntRadix(rest, 8);
      } else {
        v = ParseIntRadix(rest, 10);
      }
      result = CQJValue(negative ? -v.ToInt() : v.ToInt());
      return;
    }
    if (name == u"toString" || name == u"String") {
      if (n >= 1) result = CQJValue(args[0].ToString());
      return;
    }
    if (name == u"targetPath") {
      // Turns the function into a method call on its first argument, with further arguments passed
      // along.
      if (n >= 1) CallValueMethod(result, scope, args[0], name, CQJValueArray(args.begin() + 1, args.end()));
      return;
    }
    if (name == u"getTimer") {
      result = CQJValue(ScriptTicks());
      return;
    }
    if (name == u"getVersion") {
      result = CQJValue(u"DORVO 4,0,0,0");
      return;
    }
    if (name == u"new") {
      if (n >= 1) {
        auto* cls = dynamic_cast<CQJObject*>(args[0].GetObject());
        if (cls && cls->IsFunction()) result = CQJValue(cls->NewInstance());
      }
      return;
    }
    // The file, shell and program functions reach only the run's folders
    // and open nothing without the user's consent.
    if (CallFileFunction(result, name, args)) return;
  }
  // Any other name: nothing (the scope found no variable of that name
  // before it asked here).
}

// ---------------------------------------------------------------------------
// File paths, split into drive ("C:"), folder (with its
// separators), name and extension (with its "."), without the disk.

namespace {

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

CString MakeAbsolute(const CString& path, const CString& base) {
  // A path with a drive or a leading separator counts as absolute and comes back unchanged, as
  // does a path with an empty base. The last index taken below is therefore valid.
  if (!CFileSpec(path).GetDrive().IsEmpty() || (path.GetLength() > 0 && IsSeparator(path[0])) || base.IsEmpty()) return path;
  CString out = base;
  if (!IsSeparator(out[out.GetLength() - 1])) out += u"/";
  return out + path;
}

CString MakeRelative(const CString& path, const CString& base) {
  CString folder = base;
  // Ending the base with a separator makes it match whole folder names only: "C:/movie" is no
  // prefix of "C:/movies/a.png".
  if (!folder.IsEmpty() && !IsSeparator(folder[folder.GetLength() - 1])) folder += u"/";
  if (folder.IsEmpty() || path.GetLength() < folder.GetLength()) return path;
  for (int i = 0; i < folder.GetLength(); ++i) {
    const char16_t a = path[i], b = folder[i];
    // The two kinds of slash match each other, but letter case must agree: "C:/movie/img/a.png"
    // against the base "C:\movie" gives "img/a.png".
    if (a == b || (IsSeparator(a) && IsSeparator(b))) continue;
    return path;
  }
  return path.Mid(folder.GetLength());
}

}  // namespace

// Splits the path in the first argument, then returns one piece of it or replaces a piece and
// joins the path again. False means that there was no argument, that the name is unknown, or that
// another call is still running.
bool CallFileSpecRoutine(CQJValue& result, const CString& name, const CQJValueArray& args) {
  static bool running = false;
  if (running || args.empty()) return false;
  // Clears running on each way out, exceptions included, so that a call that fails does not block
  // the later ones.
  struct Guard {
    Guard() { running = true; }
    ~Guard() { running = false; }
  } guard;
  const CString path = args[0].ToString();
  // Split as the program splits every file path: a part longer than
  // the system takes leaves that part empty.
  CFileSpec parts(path);
  CString drive = parts.GetDrive(), folder = parts.GetFolder();
  // Tells a missing argument from an empty one: a setter changes nothing when it is missing, but
  // takes an empty one as a value.
  const bool second = args.size() >= 2;
  const CString arg = second ? args[1].ToString() : CString();
  auto text = [&](const CString& t) {
    result = CQJValue(t);
    return true;
  };
  if (name == u"getDrive") return text(drive);
  if (name == u"getPath") return text(folder);
  if (name == u"getDriveAndPath") return text(parts.GetDriveAndPath());
  if (name == u"getName") return text(parts.GetName());
  if (name == u"getExtension") return text(parts.GetExtension());
  if (name == u"getNameAndExtension") return text(parts.GetFileName());
  if (name == u"getDrivePathAndName") return text(parts.GetPathWithoutExtension());
  if (name == u"makeAbsolute") return text(second ? MakeAbsolute(path, arg) : path);
  if (name == u"makeRelative") return text(second ? MakeRelative(path, arg) : path);
  // Setters, plain or only when the tested parts are empty.
  CString base = name;
  bool onlyIfUndefined = false;
  // The suffix is 11 characters long, and something must stand before it. The getters have
  // returned by now, so the shortened name is compared with the setters only.
  if (base.GetLength() > 11 && base.Right(11) == u"IfUndefined") {
    onlyIfUndefined = true;
    base = base.Left(base.GetLength() - 11);
  }
  const CFileSpec other(arg);
  // Each setter sets this from the parts it would replace; in the IfUndefined form the change goes
  // through only when it is true.
  bool empty = true;
  if (base == u"setDrive") {
    empty = drive.IsEmpty();
    // Takes the argument as it stands, while setPath takes only the folder part of its argument.
    if (second && (!onlyIfUndefined || empty)) drive = arg;
  } else if (base == u"setPath") {
    empty = folder.IsEmpty();
    if (second && (!onlyIfUndefined || empty)) folder = other.GetFolder();
  } else if (base == u"setDriveAndPath") {
    // The IfUndefined form needs both parts empty, so a path that has a folder but no drive is
    // left as it is.
    empty = drive.IsEmpty() && folder.IsEmpty();
    if (second && (!onlyIfUndefined || empty)) {
      folder = other.GetFolder();
      // A new path without a drive keeps the old drive, though the folder has been replaced.
      if (!other.GetDrive().IsEmpty()) drive = other.GetDrive();
    }
  } else if (base == u"setName") {
    empty = parts.GetName().IsEmpty();
    if (second && (!onlyIfUndefined || empty)) parts.SetName(arg);
  } else if (base == u"setExtension") {
    empty = parts.GetExtension().IsEmpty();
    if (second && (!onlyIfUndefined || empty)) parts.SetExtension(arg);
  } else if (base == u"setNameAndExtension") {
    empty = parts.GetFileName().IsEmpty();
    if (second && (!onlyIfUndefined || empty)) parts.SetNameAndExtension(arg);
  } else {
    return false;
  }
  // Changes to drive and folder were made in the local copies, changes to name and extension
  // inside parts, so the result has to be joined from both.
  return text(drive + folder + parts.GetFileName());
}
