// ExternalInterface and ASnative.
#include "player/host_objects.h"

#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "player/script_engine.h"
#include "player/script_object.h"
#include "player/script_text.h"
#include "player/script_value.h"

namespace {

// CallHostNative switches on these ids, so they must stay distinct; the gap before + 20 leaves
// room for more methods in the first group.
enum : int {
  kHostAddCallback = kNativeHostFirst,
  kHostCall,
  kHostEscapeXml,
  kHostUnescapeXml,
  kHostToXml,
  kHostArrayToXml,
  kHostObjectToXml,
  kHostArgumentsToXml,
  kHostAsNative = kNativeHostFirst + 20,
  kHostNoNative,  // a number ASnative does not know: answers undefined
};

std::string EscapeXmlText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  AppendXmlEscaped(s, out);
  return out;
}

// Only the five entities, in lower case, are read back.
std::string UnescapeXmlText(std::string_view s) {
  static const std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  // One pass, so replaced text is not read again: an escaped ampersand followed by "lt;" yields an
  // escaped less-than sign, not the sign itself. An ampersand that starts no known entity is
  // copied as it is.
  for (size_t i = 0; i < s.size();) {
    bool matched = false;
    if (s[i] == '&') {
      for (const auto& [entity, c] : kEntities) {
        if (s.substr(i, entity.size()) != entity) continue;
        out += c;
        i += entity.size();
        matched = true;
        break;
      }
    }
    if (!matched) out += s[i++];
  }
  return out;
}

// A text for the page's side: an empty text has none (null).
SValue EscapedOrNull(SScriptEngine* e, const std::vector<SValue>& args, bool escape) {
  // No argument at all answers null too, without a conversion to text.
  if (args.empty()) return SValue::Null();
  const std::string t = e->ToText(args[0]);
  if (t.empty()) return SValue::Null();
  return SValue::String(escape ? EscapeXmlText(t) : UnescapeXmlText(t));
}

// Bounds the recursion, which an object that contains itself would otherwise never end. At this
// depth arrays, objects and arguments are written as empty elements.
constexpr int kMaxXmlDepth = 64;

// Declared ahead because the container writers and this function call each other.
std::string ValueToXml(SScriptEngine* e, const SValue& v, int depth);

// The elements 0 .. length-1 of an object (an array's, or any object's by
// its length member).
int LengthOf(SScriptEngine* e, SObjectInstance* o) {
  if (o->native && o->native->IsArray()) return int(static_cast<SArrayData*>(o->native.get())->elements.size());
  SValue len;
  if (!o->Get("length", len)) return 0;
  const double n = e->ToNumber(len);
  // Fractions are cut off, so 2.7 counts as 2. NaN, infinite and negative lengths count as 0, and
  // larger ones stop at a million, which bounds the loops of the callers.
  return std::isfinite(n) && n > 0 ? int(std::min(n, 1.0e6)) : 0;
}

// In a real array a hole and an index past the end both give a default SValue; other objects are
// asked for a member named by the decimal index.
SValue ElementOf(SObjectInstance* o, int i) {
  if (o->native && o->native->IsArray()) {
    const auto& el = static_cast<SArrayData*>(o->native.get())->elements;
    return size_t(i) < el.size() && !el[size_t(i)].IsHole() ? el[size_t(i)] : SValue();
  }
  SValue v;
  o->Get(std::to_string(i), v);
  return v;
}

// A value that is neither text nor object gives an empty array element. Children are written one
// level deeper, which is what makes the depth limit take effect.
std::string ArrayToXml(SScriptEngine* e, const SValue& v, int depth) {
  std::string out = "<array>";
  if (v.IsPlainText()) {
    // A text's characters are elements without values.
    const int n = TextCharCount(v.text, e->Utf8());
    for (int i = 0; i < n; ++i) out += "<property id=\"" + std::to_string(i) + "\"><undefined/></property>";
  } else if (v.IsObject() && depth < kMaxXmlDepth) {
    const int n = LengthOf(e, v.object);
    for (int i = 0; i < n; ++i)
      out += "<property id=\"" + std::to_string(i) + "\">" + ValueToXml(e, ElementOf(v.object, i), depth + 1) +
             "</property>";
  }
  return out + "</array>";
}

// Writes one property for each name ListMemberNames reports, in the order it reports them; a value
// that is not an object gives an empty element.
std::string ObjectToXml(SScriptEngine* e, const SValue& v, int depth) {
  std::string out = "<object>";
  if (v.IsObject() && depth < kMaxXmlDepth) {
    std::vector<std::string> names;
    v.object->ListMemberNames(names);
    for (const std::string& name : names) {
      SValue m;
      v.object->Get(name, m);
      out += "<property id=\"" + name + "\">" + ValueToXml(e, m, depth + 1) + "</property>";
    }
  }
  return out + "</object>";
}

// The arguments of a call: the elements after the first (the function's
// name).
std::string ArgumentsToXml(SScriptEngine* e, const SValue& v, int depth) {
  std::string out = "<arguments>";
  if (v.IsPlainText()) {
    // Counts characters, not bytes, and skips the first like an array's first element: a text of
    // three characters gives two undefined entries.
    for (int i = 1, n = TextCharCount(v.text, e->Utf8()); i < n; ++i) out += "<undefined/>";
  } else if (v.IsObject() && depth < kMaxXmlDepth) {
    const int n = LengthOf(e, v.object);
    for (int i = 1; i < n; ++i) out += ValueToXml(e, ElementOf(v.object, i), depth + 1);
  }
  return out + "</arguments>";
}

// Simple kinds are answered at once and whatever else is not an object is taken as text. The depth
// is handed on unchanged, since the container writers add one for their own children.
std::string ValueToXml(SScriptEngine* e, const SValue& v, int depth) {
  switch (v.kind) {
    case kValueUndefined: return "<undefined/>";
    case kValueNull: return "<null/>";
    case kValueBoolean: return v.number != 0 ? "<true/>" : "<false/>";
    case kValueFloat:
    case kValueNumber:
    case kValueInteger: return "<number>" + NumberToText(v.number) + "</number>";
    default: break;
  }
  if (!v.IsObject()) {
    const std::string t = v.text;
    // An empty text is written as the word null inside its string element.
    return "<string>" + (t.empty() ? std::string("null") : EscapeXmlText(t)) + "</string>";
  }
  // Arrays are objects too, so they have to be picked out before the general object form.
  if (v.object->native && v.object->native->IsArray()) return ArrayToXml(e, v, depth);
  return ObjectToXml(e, v, depth);
}

// ASnative(200, k): the Math function of that number.
const char* const kMathNatives[] = {"abs",   "min",    "max",   "sin",  "cos",  "atan2", "tan",  "exp",  "log",
                                    "sqrt",  "round",  "random", "floor", "ceil", "atan", "asin", "acos", "pow"};

}  // namespace

void InstallHostObjects(SScriptEngine* e, SObjectInstance* global) {
  // flash.external.ExternalInterface, in the package object other classes
  // may share.
  SValue flashValue;
  SObjectInstance* flash = nullptr;
  // An object already stored under this name is reused, so that classes placed in the package
  // earlier remain reachable; the same goes for "external" below.
  if (global->GetMember("flash", flashValue) && flashValue.IsObject()) {
    flash = flashValue.object;
  } else {
    flash = e->NewObject();
    global->SetHiddenMember("flash", SValue::Object(flash));
  }
  SValue externalValue;
  SObjectInstance* external = nullptr;
  if (flash->GetMember("external", externalValue) && externalValue.IsObject()) {
    external = externalValue.object;
  } else {
    external = e->NewObject();
    flash->SetHiddenMember("external", SValue::Object(external));
  }
  SObjectInstance* ei = e->NewObject();
  // Agrees with the natives below, where addCallback answers false and call answers undefined.
  ei->SetHiddenMember("available", SValue::Boolean(false));
  static const std::pair<const char*, int> kMethods[] = {
      {"addCallback", kHostAddCallback},   {"call", kHostCall},
      {"_escapeXML", kHostEscapeXml},      {"_unescapeXML", kHostUnescapeXml},
      {"_toXML", kHostToXml},              {"_arrayToXML", kHostArrayToXml},
      {"_objectToXML", kHostObjectToXml},  {"_argumentsToXML", kHostArgumentsToXml},
  };
  for (const auto& [name, id] : kMethods) ei->SetHiddenMember(name, SValue::Object(e->NewNativeFunction(id)));
  external->SetHiddenMember("ExternalInterface", SValue::Object(ei));
  global->SetHiddenMember("ASnative", SValue::Object(e->NewNativeFunction(kHostAsNative)));
}

// Returns whether the id belongs to this group, not whether the call achieved anything; the
// script's answer goes into r.
bool CallHostNative(SScriptEngine* e, int id, SObjectInstance* self, bool construct, std::vector<SValue>& args,
                    SValue& r) {
  (void)self;
  (void)construct;
  // Cleared first, so cases that set nothing answer undefined.
  r = SValue();
  const SValue none;
  // Lets the XML writers take a missing argument as undefined without each case testing args.
  const SValue& first = args.empty() ? none : args[0];
  switch (id) {
    case kHostAddCallback:
      // No page can call the movie.
      r = SValue::Boolean(false);
      return true;
    case kHostCall:
      // No page to answer.
      return true;
    case kHostEscapeXml:
      r = EscapedOrNull(e, args, true);
      return true;
    case kHostUnescapeXml:
      r = EscapedOrNull(e, args, false);
      return true;
    case kHostToXml:
      r = SValue::String(ValueToXml(e, first, 0));
      return true;
    case kHostArrayToXml:
      r = SValue::String(ArrayToXml(e, first, 0));
      return true;
    case kHostObjectToXml:
      r = SValue::String(ObjectToXml(e, first, 0));
      return true;
    case kHostArgumentsToXml:
      r = SValue::String(ArgumentsToXml(e, first, 0));
      return true;
    case kHostAsNative: {
      // A missing argument becomes NaN, which fails every test below and leaves the answer
      // undefined.
      const double a = args.size() >= 1 ? e->ToNumber(args[0]) : std::nan("");
      const double b = args.size() >= 2 ? e->ToNumber(args[1]) : std::nan("");
      SValue m;
      // The range and whole-number checks must precede the cast that indexes the table.
      // ASnative(200, 3) finds "sin" and returns the member Math holds under that name at the time
      // of the call.
      if (a == 200 && b >= 0 && b < double(sizeof kMathNatives / sizeof kMathNatives[0]) && b == std::trunc(b) &&
          e->Special(kSpecialMath)->GetMember(kMathNatives[int(b)], m) && m.IsObject()) {
        r = m;
      } else if (std::isfinite(a) && std::isfinite(b)) {
        // Other finite pairs, and Math names that yield no object, still get a callable function,
        // so a script can call the result and receives undefined.
        r = SValue::Object(e->NewNativeFunction(kHostNoNative));
      }
      return true;
    }
    case kHostNoNative:
      return true;
    default:
      return false;
  }
}
