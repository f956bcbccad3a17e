// The action import (see action_import.h).
#include "actions/action_import.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string_view>

#include "actions/action_factory.h"
#include "actions/block_actions.h"
#include "actions/condition_blocks.h"
#include "actions/goto_action.h"
#include "actions/statement_actions.h"
#include "actions/target_blocks.h"
#include "actions/declaration_actions.h"
#include "actions/timeline_actions.h"
#include "actions/url_actions.h"
#include "model/action_parent_obj.h"
#include "model/util/script_text.h"
#include "model/util/target_paths.h"
#include "swf/format/swf_codes.h"
#include "swf/swf_sprite.h"

namespace {

using Stack = SActionImportStack;

// Text units one action list may build on its stack (see ImportActionList).
constexpr long long kTextBudget = 32ll << 20;

std::vector<CString>& ConstantPool() {
  static std::vector<CString> pool;
  return pool;
}

// The SWF version of the file being imported (0: not known, read as a
// version of SWF 5 or later).
int& ImportFileVersion() {
  static int version = 0;
  return version;
}

// Below SWF 5 these names are plain variables: the script's own words for
// the timelines would read a timeline instead.
bool IsTimelineWordOfSwf4(const CString& name) {
  return ImportFileVersion() > 0 && ImportFileVersion() < 5 &&
         (name == u"this" || name == u"_root" || name == u"_parent" || name == u"_global");
}

// Below SWF 5 a dot in a variable name is part of the name (only "/" and
// ":" make a path there; ".." is the parent): the script's dots would make
// one.
bool HasDotOfAnSwf4Name(const CString& name) {
  if (ImportFileVersion() <= 0 || ImportFileVersion() >= 5) return false;
  const int n = name.GetLength();
  for (int i = 0; i < n; ++i) {
    if (name[i] != u'.') continue;
    if ((i > 0 && name[i - 1] == u'.') || (i + 1 < n && name[i + 1] == u'.')) continue;
    return true;
  }
  return false;
}

// ---- reading a record's payload, never past its end -----------------------------------------

class CPayload {
 public:
  explicit CPayload(const std::vector<BYTE>& data) : m_data(data) {}
  bool AtEnd() const { return m_at >= m_data.size(); }
  size_t Left() const { return m_at < m_data.size() ? m_data.size() - m_at : 0; }
  bool U8(BYTE& v) {
    if (Left() < 1) return false;
    v = m_data[m_at++];
    return true;
  }
  bool U16(unsigned& v) {
    if (Left() < 2) return false;
    v = unsigned(m_data[m_at]) | unsigned(m_data[m_at + 1]) << 8;
    m_at += 2;
    return true;
  }
  bool U32(uint32_t& v) {
    if (Left() < 4) return false;
    v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | m_data[m_at + size_t(i)];
    m_at += 4;
    return true;
  }
  // A zero-terminated string; an unterminated one ends with the payload.
  CString String() {
    const size_t start = std::min(m_at, m_data.size());
    size_t end = start;
    while (end < m_data.size() && m_data[end] != 0) ++end;
    m_at = std::min(end + 1, m_data.size() + 1);
    return Decode(std::string_view(reinterpret_cast<const char*>(m_data.data()) + start, end - start));
  }

  // Files from SWF 6 on hold UTF-8, older ones the code page the player
  // reads them in (bytes that happen to form UTF-8 are still one letter
  // each there, so a text keeps its length). Of a file whose version is not
  // known, a text that reads as UTF-8 with letters beyond ASCII is taken as
  // UTF-8.
  static CString Decode(std::string_view bytes) {
    const int version = ImportFileVersion();
    if (version > 0 && version < 6) return CString::FromAnsi(bytes);
    bool ascii = true;
    for (unsigned char c : bytes) ascii = ascii && c < 0x80;
    if (ascii) return CString::FromAnsi(bytes);
    return IsUtf8(bytes) ? CString::FromUtf8(bytes) : CString::FromAnsi(bytes);
  }

 private:
  static bool IsUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
      const unsigned char c = static_cast<unsigned char>(s[i]);
      int follow = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
      // No lead byte, an overlong two-byte form, or cut off by the end.
      if (follow < 0 || (follow == 1 && c < 0xC2)) return false;
      if (follow > 0 && i + size_t(follow) >= s.size()) return false;
      for (int k = 1; k <= follow; ++k)
        if ((static_cast<unsigned char>(s[i + size_t(k)]) & 0xC0) != 0x80) return false;
      i += size_t(follow) + 1;
    }
    return true;
  }

  const std::vector<BYTE>& m_data;
  size_t m_at = 0;
};

// ---- texts on the stack --------------------------------------------------------------------

using SEntry = SActionImportEntry;

bool Has(const Stack& s, size_t n) { return s.entries.size() >= n; }

// The entry `depth` places below the top (0: the top); the caller checked
// that it exists.
const SEntry& Peek(const Stack& s, size_t depth) { return s.entries[s.entries.size() - 1 - depth]; }

SEntry Pop(Stack& s) {
  SEntry e = std::move(s.entries.back());
  s.entries.pop_back();
  return e;
}

void Push(Stack& s, const CString& text, int kind) { s.entries.push_back(SEntry{text, kind}); }

// An operand as it stands in an expression: string literals quoted.
CString Operand(const SEntry& e) { return e.kind == kImportStringLiteral ? EscapeScriptString(e.text) : e.text; }

// An operand of a binary operator of `level`: parenthesised when it binds
// as loosely or more (equal levels too, so that a-b-c keeps its order).
CString Operand(const SEntry& e, int level) {
  if (e.kind >= level) return u"(" + e.text + u")";
  return Operand(e);
}

// A reference given in slash syntax in the dot form the script uses.
CString TargetPathOf(const CString& text) { return text.IsEmpty() ? text : ResolveTargetPath(text); }

bool IsPathText(const CString& text);

// The object part of a member access: computed objects through eval, and
// so a path no reference can spell (a clip named "variable").
// A target text that mixes the slash and dot notations ("_level0.a/child"):
// the player resolves it as it stands, no dot path says the same. (A text
// with a variable's colon names no clip as a target, but eval finds one.)
bool IsMixedTargetText(const CString& text) {
  bool slash = false, dot = false;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    if (c == u':') return false;
    if (c == u'/') slash = true;
    if (c == u'.') {
      if (i + 1 < text.GetLength() && text[i + 1] == u'.') {
        ++i;
        continue;
      }
      dot = true;
    }
  }
  return slash && dot;
}

CString ObjectPart(const SEntry& object, bool evalFromPrimary) {
  if (object.text.IsEmpty()) return CString();
  const bool computed = evalFromPrimary ? object.kind >= kImportPrimary : object.kind != kImportReference;
  if (computed) return u"eval(" + object.text + u").";
  const CString path = TargetPathOf(object.text);
  if (object.kind == kImportStringLiteral && (!IsPathText(path) || IsMixedTargetText(object.text)))
    return u"eval(" + EscapeScriptString(object.text) + u").";
  return path + u".";
}

// A value used as the object of a member access: references and calls as
// they stand, anything else in parentheses (also a new without an argument
// list: "new A.m()" would make an A.m).
CString ValueOperand(const SEntry& e) {
  // An element access is script already, no path to convert.
  if (e.kind == kImportReference) return e.text.Find(u'[') >= 0 ? e.text : TargetPathOf(e.text);
  const bool bareNew = e.text.Left(4) == u"new " && e.text.Right(1) != u")";
  if (e.kind == kImportPrimary && e.text.GetLength() && e.text[0] != u'!' && e.text[0] != u'-' && !bareNew)
    return e.text;
  return u"(" + Operand(e) + u")";
}

bool IsIdentifierText(const CString& text) {
  static const char16_t* const kReserved[] = {
      u"break", u"case",   u"continue", u"default", u"delete", u"do",  u"else",   u"for",       u"function",
      u"if",    u"in",     u"instanceof", u"new",   u"return", u"switch", u"this", u"typeof",   u"var",
      u"void",  u"while",  u"with",     u"true",    u"false",  u"null",  u"undefined", u"add", u"and",
      u"or",    u"not",    u"eq",       u"ne",      u"lt",     u"gt",    u"le",     u"ge",        u"try",
      u"catch", u"finally", u"throw",   u"class",   u"extends", u"import", u"tellTarget", u"ifFrameLoaded",
      u"NaN",   u"Infinity", u"newline", u"tab", u"variable", u"eval"};
  // Names the compiler reads as its own (the current object, the root's
  // player version, the compile-time version and export kind), in any case
  // below SWF 7 as it reads names there.
  static const char16_t* const kCompilerNames[] = {u"this", u"$version", u"$export", u"$internal"};
  if (text.IsEmpty()) return false;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'$';
    if (!letter && !(i > 0 && c >= u'0' && c <= u'9')) return false;
  }
  for (const char16_t* word : kReserved)
    if (text == CString(word)) return false;
  const bool anyCase = ImportFileVersion() > 0 && ImportFileVersion() < 7;
  for (const char16_t* word : kCompilerNames)
    if (anyCase ? text.CompareNoCase(CString(word)) == 0 : text == CString(word)) return false;
  return true;
}

// A reference the script can spell: names joined by dots.
bool IsPathText(const CString& text) {
  int start = 0;
  for (int i = 0; i <= text.GetLength(); ++i) {
    if (i < text.GetLength() && text[i] != u'.') continue;
    const CString piece = text.Mid(start, i - start);
    if (!IsIdentifierText(piece) && piece != u"this") return false;
    start = i + 1;
  }
  return true;
}

// `object`'s member named by `name`: `.name` for a name that reads as an
// identifier, `[name]` for any other (numbers, computed names).
CString MemberAccess(const SEntry& object, const SEntry& name) {
  // An empty text is the empty string's member ("".length), not a lone name.
  if (object.text.IsEmpty() && object.kind != kImportStringLiteral) return name.kind == kImportStringLiteral ? name.text : Operand(name);
  if (name.kind == kImportStringLiteral && IsIdentifierText(name.text)) return ValueOperand(object) + u"." + name.text;
  return ValueOperand(object) + u"[" + Operand(name) + u"]";
}

// Whether a call of the player's Math object with these arguments must be
// written on "(Math)": the script language reads Math.name(...) as its own
// maths function of that name, which for these names and counts is another
// function (random with an argument, the library's own names) or refused.
bool CallsMathOtherwise(const SEntry& object, const SEntry& method, int count) {
  if (object.kind != kImportReference || object.text != u"Math" || method.kind != kImportStringLiteral) return false;
  const CString name = method.text;
  auto is = [&](std::initializer_list<const char16_t*> names) {
    for (const char16_t* n : names)
      if (name.CompareNoCase(CString(n)) == 0) return true;
    return false;
  };
  if (is({u"abs", u"acos", u"asin", u"atan", u"ceil", u"cos", u"exp", u"floor", u"log", u"round", u"sin", u"sqrt",
          u"tan"}))
    return count != 1;
  if (is({u"atan2", u"pow"})) return count != 2;
  if (is({u"max", u"min"})) return count == 0;
  if (is({u"random"})) return count != 0;
  return is({u"approach", u"chance", u"clamp", u"degrees", u"radians", u"distance", u"distancesq", u"log10",
             u"randomInt", u"randomRange", u"sign", u"number", u"sindeg", u"cosdeg", u"tandeg", u"asindeg",
             u"acosdeg", u"atandeg", u"atan2deg"});
}

// A property or member name: a property index given as a number stands for
// that property's name.
CString MemberName(const CString& text) {
  int index = 0;
  if (!text.IsEmpty() && EvaluateScriptConstantInt(text, index) && FormatInt(index) == text &&
      !GetMovieClipPropertyKey(index).IsEmpty())
    return GetMovieClipPropertyName(index);
  return text;
}

// The property a GetProperty or SetProperty names by its index, or empty
// when the index is computed or names no property. An index given as a
// fraction counts by its whole part; players read a hexadecimal text as no
// index.
// From SWF 6 on, players read a text of "0x" and hexadecimal digits, or of
// a leading 0 and octal digits, in that base: the whole number, or -1.
int RadixTextValue(const CString& text) {
  if (ImportFileVersion() < 6 || text.GetLength() < 2 || text[0] != u'0') return -1;
  const bool hex = text[1] == u'x' || text[1] == u'X';
  const int base = hex ? 16 : 8;
  const int first = hex ? 2 : 1;
  if (first >= text.GetLength()) return -1;
  long value = 0;
  for (int i = first; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    const int digit = c >= u'0' && c <= u'9' ? c - u'0'
                      : c >= u'a' && c <= u'f' ? c - u'a' + 10
                      : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                               : 99;
    if (digit >= base) return -1;
    value = value * base + digit;
    if (value > 0xFFFF) return -1;
  }
  return int(value);
}

CString PropertyMember(const SEntry& name) {
  if (name.kind >= 0) return CString();
  CString member = MemberName(name.text);
  if (!IsIdentifierText(member)) {
    const int radix = RadixTextValue(name.text);
    const bool hex = name.text.Find(u'x') >= 0 || name.text.Find(u'X') >= 0;
    const double index = radix >= 0 ? double(radix) : hex ? std::nan("") : ParseScriptNumber(name.text, true);
    member = index == index && std::abs(index) < 64 ? MemberName(FormatInt(int(index))) : CString();
  }
  return IsIdentifierText(member) ? member : CString();
}

// The callee of a function call or `new`.
CString Callee(const SEntry& name) {
  if (name.text.IsEmpty()) return CString();
  return name.kind >= kImportPrimary ? u"eval(" + name.text + u")" : TargetPathOf(name.text);
}

// The integer a count text stands for, read as players read an argument or
// element count: its whole part, and 0 for a negative count, one that is no
// number or one beyond a 32-bit integer.
int CountOf(const SEntry& e) {
  const double v = ParseScriptNumber(e.text, true);
  if (!(v >= 0) || v >= 2147483648.0) return 0;
  return int(v);
}

bool IsTrueText(const SEntry& e) {
  const double v = ParseScriptNumber(e.text, true);
  if (v == v) return int(v) != 0;
  return e.text == u"true";
}

// Takes `count` arguments (the first taken is the first argument), joined
// by "," without blanks. False when the stack holds fewer.
bool TakeArguments(Stack& s, int count, CString& out) {
  if (count < 0 || !Has(s, size_t(count))) return false;
  for (int i = 0; i < count; ++i) {
    if (i) out += u",";
    out += Operand(Pop(s));
  }
  return true;
}

// ---- making actions --------------------------------------------------------------------------

// A statement kept as its text (no command of the action menus makes one).
CActionStatement* MakeStatement(const CString& text, CActionParentObj* owner, CActionObj*& action) {
  auto* statement = new CActionStatement();
  statement->SetParent(owner);
  statement->SetName(text);
  action = statement;
  return statement;
}

// The value on top is a call made in `owner`.
void MarkCall(SActionImportStack& s, CActionParentObj* owner) {
  SActionImportEntry& e = s.entries.back();
  e.call = true;
  e.owner = owner;
  e.at = owner ? size_t(owner->GetChildren().GetCount()) : 0;
}

// Calls pushed above `depth` that nothing took (a compiler may leave a
// call's value on the stack without a Pop) still run: each becomes a
// statement of `owner` where it was made (after the actions made before
// it; at the end when it was made elsewhere). Other values stay for what
// comes after.
void RunLeftCalls(SActionImportStack& s, size_t depth, CActionParentObj* owner) {
  if (s.entries.size() <= depth || !owner) return;
  std::vector<SActionImportEntry> kept;
  size_t inserted = 0;  // statements this call put in before later ones
  for (size_t i = depth; i < s.entries.size(); ++i) {
    SActionImportEntry& e = s.entries[i];
    CActionObj* made = nullptr;
    if (!e.call) {
      kept.push_back(std::move(e));
      continue;
    }
    if (!MakeStatement(e.text, owner, made)) continue;
    const CDorvoObjList& children = owner->GetChildren();
    const bool inPlace = e.owner == owner;
    const size_t at = inPlace ? e.at + inserted : size_t(children.GetCount());
    if (at >= size_t(children.GetCount())) {
      owner->AddChildTail(made);
    } else if (at == 0) {
      owner->AddChildHead(made);
    } else {
      POSITION p = children.GetHeadPosition();
      for (size_t k = 1; k < at && p; ++k) children.GetNext(p);
      if (p) owner->InsertChildAfter(p, made);
      else owner->AddChildTail(made);
    }
    if (inPlace) ++inserted;
  }
  s.entries.resize(depth);
  for (SActionImportEntry& e : kept) s.entries.push_back(std::move(e));
}

template <class T>
T* Make(unsigned command, CActionParentObj* owner, CActionObj*& action) {
  CActionObj* made = CreateActionFromCommand(command, owner);
  T* typed = DYNAMIC_DOWNCAST(T, made);
  if (!typed) {
    delete made;
    return nullptr;
  }
  action = typed;
  return typed;
}

// "path:variable" split at the first ":".
void SplitPathVariable(const CString& text, CString& path, CString& variable) {
  const int colon = text.Find(u':');
  if (colon < 0) {
    path.Empty();
    variable = text;
    return;
  }
  path = text.Left(colon);
  variable = text.Mid(colon + 1);
}

// What a frame text is: a constant number, a constant string, or an
// expression. Literals are judged by their kind; other texts through the
// design-time evaluation.
struct SFrameValue {
  enum { kNumber, kLabel, kExpression } mode = kExpression;
  int number = 0;
  CString text;
};

SFrameValue EvaluateFrame(const CString& text, int kind) {
  SFrameValue v;
  v.text = text;
  if (kind == kImportLiteral || kind == kImportStringLiteral) {
    const double n = ParseScriptNumber(text, true);
    const bool numeric = n == n && (FormatScriptNumber(n) == text || kind == kImportLiteral);
    if (numeric && std::abs(n) < 2147483647.0) {
      v.mode = SFrameValue::kNumber;
      v.number = int(n);
      return v;
    }
    if (kind == kImportStringLiteral) {
      v.mode = SFrameValue::kLabel;
      return v;
    }
  }
  int number = 0;
  CString label;
  if (kind >= kImportReference && EvaluateScriptConstantInt(text, number)) {
    v.mode = SFrameValue::kNumber;
    v.number = number;
  } else if (kind >= kImportReference && EvaluateScriptConstantText(text, label)) {
    // A constant that reads as a number (a fraction) stays the expression
    // it is; any other constant's text is the label.
    const double n = ParseScriptNumber(label, true);
    if (n != n) {
      v.mode = SFrameValue::kLabel;
      v.text = label;
    }
  }
  return v;
}

// The frame of a goto or of a frame-loaded test from the frame expression:
// a path before ":" in a literal is the target, the rest the frame.
template <class T>
void ApplyFrame(T& action, const SEntry& top) {
  CString frame = top.text;
  const int kind = top.kind;
  if (kind < 0 && frame.Find(u':') >= 0) {
    CString path;
    SplitPathVariable(top.text, path, frame);
    if (!path.IsEmpty()) action.SetTarget(TargetPathOf(path));
  }
  const SFrameValue v = EvaluateFrame(frame, kind);
  switch (v.mode) {
    case SFrameValue::kNumber: action.SetFrameNumber(v.number); break;
    case SFrameValue::kLabel:
      action.SetFrameMode(T::kFrameLabel);
      action.SetFrameText(v.text);
      break;
    default:
      action.SetFrameMode(T::kFrameNumber);
      action.SetFrameText(Operand(SEntry{frame, kind}));
      break;
  }
}

// The level of a window name "_levelN" or "_flashN" (any case); -1 else.
int LevelOf(const CString& target) {
  for (const char16_t* prefix : {u"_level", u"_flash"}) {
    const int n = int(std::char_traits<char16_t>::length(prefix));
    if (target.GetLength() <= n || target.Left(n).CompareNoCase(CString(prefix)) != 0) continue;
    long long level = 0;
    for (int i = n; i < target.GetLength(); ++i) {
      if (target[i] < u'0' || target[i] > u'9') return -1;
      level = std::min<long long>(level * 10 + (target[i] - u'0'), std::numeric_limits<int>::max());
    }
    return int(level);
  }
  return -1;
}

bool StartsWithNoCase(const CString& text, const char16_t* prefix) {
  const int n = int(std::char_traits<char16_t>::length(prefix));
  return text.GetLength() >= n && text.Left(n).CompareNoCase(CString(prefix)) == 0;
}

void ImportGetURL(const CActionRecord& record, CActionParentObj* owner, CActionObj*& action) {
  CPayload payload(record.data);
  const CString url = payload.String();
  const CString window = payload.String();
  const int level = LevelOf(window);
  if (StartsWithNoCase(url, u"fscommand:")) {
    if (auto* a = Make<CActionFSCommand>(kCommandFSCommand, owner, action)) {
      a->SetCommand(url.Mid(10), false);
      a->SetArguments(window, false);
    }
  } else if (StartsWithNoCase(url, u"javascript:")) {
    if (auto* a = Make<CActionJavascript>(kCommandJavascript, owner, action)) a->SetScript(url.Mid(11), false);
  } else if (level < 0) {
    if (auto* a = Make<CActionGotoURL>(kCommandGotoURL, owner, action)) {
      a->SetURL(url, false);
      a->SetWindow(window, false);
    }
  } else if (!url.IsEmpty()) {
    if (auto* a = Make<CActionLoadMovie>(kCommandLoadMovie, owner, action)) {
      a->SetURL(url, false);
      a->SetLevel(FormatInt(level));
    }
  } else if (auto* a = Make<CActionUnloadMovie>(kCommandUnloadMovie, owner, action)) {
    a->SetLevel(FormatInt(level));
  }
}

// ---- Push ------------------------------------------------------------------------------------

// The names registers stand for in the function being imported: its
// parameters and the preloaded values kept in registers; any other register
// is a local variable of its own name. Outside functions registers are
// variables of the timeline.
struct SRegisterScope {
  std::map<unsigned, CString> names;
  std::set<unsigned> declared;
  // Registers first stored inside an expression: declared at the
  // function's start.
  std::set<unsigned> hoisted;
  bool function = false;
  // The scope of the function (or timeline) around this one: a lookup by
  // name in a nested function reaches its variables too.
  SRegisterScope* outer = nullptr;
  // The first names of the paths the body looks up by name, and whether it
  // looks up a name it computes (eval, set): a parameter kept in a register
  // answers none of them.
  std::set<CString> lookedUp;
  bool computedLookup = false;
  // Bodies imported again under new parameter names, counted in the
  // outermost scope: each again imports the functions nested in it, so
  // they are capped (the rest keep their names).
  int reimports = 0;
};

SRegisterScope*& CurrentRegisters() {
  static SRegisterScope* scope = nullptr;
  return scope;
}

// The body looks a variable up by `name` (a computed one by any name): the
// function it runs in, and each around it, notes it.
void NoteNameLookup(const SActionImportEntry& name) {
  CString first = name.text;
  for (int k = 0; k < first.GetLength(); ++k)
    if (first[k] == u'.' || first[k] == u':' || first[k] == u'/') {
      first.Truncate(k);
      break;
    }
  for (SRegisterScope* scope = CurrentRegisters(); scope; scope = scope->outer) {
    if (name.kind >= kImportReference) scope->computedLookup = true;
    else scope->lookedUp.insert(first);
  }
}

CString RegisterName(unsigned n) {
  if (const SRegisterScope* scope = CurrentRegisters()) {
    const auto it = scope->names.find(n);
    if (it != scope->names.end()) return it->second;
  }
  return u"_t" + FormatUnsigned(n);
}

// The statement that stores `value` in register `n`: the first store of an
// unnamed register in a function declares it.
// Whether `value` is an Increment or Decrement of `reference`: stored back
// there, it is the step x++ or x--.
bool IsStepOf(const SActionImportEntry& value, const CString& reference) {
  return value.step != 0 && value.stepOf == reference;
}

CString StepText(const CString& reference, int step) { return reference + (step > 0 ? u"++" : u"--"); }

// x++ or x-- as a value (f(x++), stage == r++): the old value of `reference`
// waits on top of the stack while the reference takes its step; written as
// a statement before its use, the use would read the new value. The waiting
// read becomes the postfix expression; false when the store is no such step.
bool TakePostfixStep(Stack& s, const CString& reference, const SActionImportEntry& value) {
  if (s.entries.empty() || s.entries.back().kind != kImportReference || s.entries.back().text != reference ||
      !IsStepOf(value, reference))
    return false;
  SActionImportEntry& old = s.entries.back();
  old.text = StepText(reference, value.step);
  old.kind = kImportPrimary;
  return true;
}

// Whether register `n` already stands for a variable of the script: a
// parameter or preloaded value, one declared by an earlier store, or any
// register outside functions (a variable of the timeline).
bool RegisterIsNamed(unsigned n) {
  const SRegisterScope* scope = CurrentRegisters();
  return !scope || !scope->function || scope->names.count(n) || scope->declared.count(n);
}

CString StoreRegisterText(unsigned n, const CString& value, bool statement = true) {
  CString prefix;
  if (SRegisterScope* scope = CurrentRegisters()) {
    if (scope->function && !scope->names.count(n) && scope->declared.insert(n).second) {
      if (statement) prefix = u"var ";
      else scope->hoisted.insert(n);
    }
  }
  return prefix + RegisterName(n) + u" = " + value;
}

// NaN and the infinities as the constants every version compiles to the
// number itself (SWF 4 has no NaN or Infinity variable to read).
CString FloatText(double v) {
  if (v != v) return CString(u"Number.NaN");
  if (std::isinf(v)) return CString(v > 0 ? u"Number.POSITIVE_INFINITY" : u"Number.NEGATIVE_INFINITY");
  return FormatScriptNumber(v);
}

void ImportPush(const CActionRecord& record, Stack& s) {
  CPayload p(record.data);
  const std::vector<CString>& pool = ConstantPool();
  while (!p.AtEnd()) {
    BYTE type = 0;
    p.U8(type);
    switch (type) {
      case 0: {
        const CString text = p.String();
        const double n = ParseScriptNumber(text, true);
        // The texts "Infinity" and "-Infinity" stay texts: unquoted they
        // would read the number, which the text does not convert to.
        const bool number = std::isfinite(n) && !text.IsEmpty() &&
                            ((std::abs(n) < 2147483648.0 && FormatInt(int(n)) == text) || FormatScriptNumber(n) == text);
        // Before SWF 5 every value is a text and numbers are pushed so;
        // later a pushed text stays one ("5"+1 joins, typeof says string).
        const bool text5 = number && ImportFileVersion() >= 5;
        Push(s, text, number && !text5 ? kImportLiteral : kImportStringLiteral);
        s.entries.back().numericText = number;
        break;
      }
      case 1: {
        uint32_t bits = 0;
        if (!p.U32(bits)) return;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        Push(s, FloatText(f), kImportLiteral);
        break;
      }
      case 2: Push(s, CString(u"null"), kImportLiteral); break;
      case 3: Push(s, CString(u"undefined"), kImportLiteral); break;
      case 4: {
        BYTE r = 0;
        if (!p.U8(r)) return;
        Push(s, RegisterName(r), kImportReference);
        break;
      }
      case 5: {
        BYTE b = 0;
        if (!p.U8(b)) return;
        Push(s, CString(b ? u"true" : u"false"), kImportLiteral);
        break;
      }
      case 6: {
        // The two 32-bit halves are stored high word first.
        uint32_t high = 0, low = 0;
        if (!p.U32(high) || !p.U32(low)) return;
        const uint64_t bits = uint64_t(high) << 32 | low;
        double d;
        std::memcpy(&d, &bits, sizeof d);
        Push(s, FloatText(d), kImportLiteral);
        break;
      }
      case 7: {
        uint32_t v = 0;
        if (!p.U32(v)) return;
        Push(s, FormatInt(int32_t(v)), kImportLiteral);
        break;
      }
      case 8:
      case 9: {
        unsigned index = 0;
        BYTE small = 0;
        if (type == 8 ? !p.U8(small) : !p.U16(index)) return;
        if (type == 8) index = small;
        // An index past the pool names nothing: the value is undefined.
        if (index < pool.size()) Push(s, pool[index], kImportStringLiteral);
        else Push(s, CString(u"NULL"), kImportReference);
        break;
      }
      default: return;  // an unknown type: its length is unknown, the rest is lost
    }
  }
}

void ImportConstantPool(const CActionRecord& record) {
  CPayload p(record.data);
  std::vector<CString>& pool = ConstantPool();
  pool.clear();
  unsigned count = 0;
  if (!p.U16(count)) return;
  // Each entry takes at least its terminator: a count beyond the bytes ends
  // with them.
  for (unsigned i = 0; i < count && !p.AtEnd(); ++i) pool.push_back(p.String());
}

// ---- operators -------------------------------------------------------------------------------

struct SBinary {
  BYTE code;
  const char16_t* text;
  int level;
};

constexpr SBinary kBinaryOperators[] = {
    {SwfAction::kMultiply, u"*", 2},         {SwfAction::kDivide, u"/", 2},        {SwfAction::kModulo, u"%", 2},
    {SwfAction::kAdd, u" plus ", 3},         {SwfAction::kSubtract, u"-", 3},      {SwfAction::kStringAdd, u" add ", 3},
    {SwfAction::kAdd2, u"+", 3},             {SwfAction::kLess, u"<", 4},          {SwfAction::kLess2, u"<", 4},
    {SwfAction::kStringLess, u" lt ", 4},    {SwfAction::kGreater, u">", 4},       {SwfAction::kStringGreater, u" gt ", 4},
    {SwfAction::kEquals, u"==", 5},          {SwfAction::kEquals2, u"==", 5},      {SwfAction::kStringEquals, u" eq ", 5},
    {SwfAction::kAnd, u"&&", 6},             {SwfAction::kOr, u"||", 7},
    // Shifts bind between sums and comparisons, the bit operators between
    // equality and &&: an operand of the same level is parenthesised anyway.
    {SwfAction::kStrictEquals, u"===", 5},   {SwfAction::kInstanceOf, u" instanceof ", 4},
    {SwfAction::kBitLShift, u"<<", 4},       {SwfAction::kBitRShift, u">>", 4},    {SwfAction::kBitURShift, u">>>", 4},
    {SwfAction::kBitAnd, u"&", 5},           {SwfAction::kBitXor, u"^", 5},        {SwfAction::kBitOr, u"|", 5},
};

const SBinary* FindBinary(BYTE code) {
  for (const SBinary& b : kBinaryOperators)
    if (b.code == code) return &b;
  return nullptr;
}

// An operand the action converts to a number (an operator's, a step's, a
// character code, a random range, an extract's index and count, a drag
// rectangle, a property value, a depth): a text that reads as one is
// written as the number (the same value, and the compiler takes no text
// where it wants a number).
SEntry AsNumber(SEntry e) {
  if (e.numericText && e.kind == kImportStringLiteral) e.kind = kImportLiteral;
  return e;
}

// Whether the operator converts both operands to numbers.
bool ConvertsToNumbers(BYTE code) {
  using namespace SwfAction;
  switch (code) {
    case kAdd2:
    case kLess2:
    case kGreater:
    case kEquals2:
    case kStrictEquals:
    case kStringAdd:
    case kStringEquals:
    case kStringLess:
    case kStringGreater:
    case kInstanceOf: return false;
    default: return true;
  }
}

// Replaces the top entry by `prefix` + operand + `suffix` as a primary.
void Wrap(Stack& s, const CString& prefix, const CString& suffix) {
  SEntry x = Pop(s);
  Push(s, prefix + Operand(x) + suffix, kImportPrimary);
}

}  // namespace

void ClearImportConstantPool() {
  ConstantPool().clear();
  ImportFileVersion() = 0;
}

void SetImportFileVersion(int version) { ImportFileVersion() = version; }

namespace {

using namespace SwfAction;

// One record's import as its code's handler sees it: the record, the
// container the made action goes into and the expression stack. A handler
// answers whether the action it made (if any) joins the container.
struct SRecordImport {
  const CActionRecord& record;
  CActionParentObj* owner;
  CActionObj*& action;
  int& blockLength;
  SActionImportStack& s;
  BYTE code;

  bool OnNextOrPreviousFrame();
  bool OnPlay();
  bool OnStop();
  bool OnStopSounds();
  bool OnEndDrag();
  bool OnNot();
  bool OnPop();
  bool OnTrace();
  bool OnDefineLocal();
  bool OnDefineLocal2();
  bool OnTypeOf();
  bool OnStringLength();
  bool OnCharToAscii();
  bool OnAsciiToChar();
  bool OnRandomNumber();
  bool OnTargetPath();
  bool OnGetTime();
  bool OnStringExtract();
  bool OnDelete();
  bool OnDelete2();
  bool OnConversion();
  bool OnIncrementOrDecrement();
  bool OnGetVariable();
  bool OnSetVariable();
  bool OnGetMember();
  bool OnSetMember();
  bool OnGetProperty();
  bool OnReturn();
  bool OnThrow();
  bool OnStoreRegister();
  bool OnSetProperty();
  bool OnStartDrag();
  bool OnCallFunction();
  bool OnCallMethod();
  bool OnInitArray();
  bool OnInitObject();
  bool OnGotoFrame();
  bool OnGetURL();
  bool OnConstantPool();
  bool OnGoToLabel();
  bool OnWaitForFrame();
  bool OnPush();
  bool OnPushDuplicate();
  bool OnStackSwap();
  bool OnCloneSprite();
  bool OnRemoveSprite();
  bool OnCall();
  bool OnGetURL2();
  bool OnCastOp();
  bool OnExtends();
  bool OnIf();
  bool OnGotoFrame2();
  bool OnFrameLabelMarker();

  using Handler = bool (SRecordImport::*)();
  static const std::array<Handler, 256> kHandlers;
};

bool SRecordImport::OnNextOrPreviousFrame() {
  if (auto* go = Make<CActionGotoFrame>(kCommandGotoFrame, owner, action)) {
    go->SetScene(CString());
    go->SetRelativeFrame(code == kNextFrame ? 1 : -1);
    go->SetPlay(false);
  }
  return true;
}

bool SRecordImport::OnPlay() {
  Make<CActionPlay>(kCommandPlay, owner, action);
  return true;
}

bool SRecordImport::OnStop() {
  Make<CActionStop>(kCommandStop, owner, action);
  return true;
}

bool SRecordImport::OnStopSounds() {
  Make<CActionStopSounds>(kCommandStopSounds, owner, action);
  return true;
}

bool SRecordImport::OnEndDrag() {
  Make<CActionStopDrag>(kCommandStopDrag, owner, action);
  return true;
}

bool SRecordImport::OnNot() {
  if (!Has(s, 1)) return false;
  const SEntry x = Pop(s);
  Push(s, u"!" + (x.kind >= 2 ? u"(" + x.text + u")" : Operand(x)), kImportPrimary);
  return false;
}

bool SRecordImport::OnPop() {
  // A value nobody uses: a call or other computed value was run for
  // what it does, and stands as a statement of its own.
  if (!Has(s, 1)) return false;
  const SEntry x = Pop(s);
  if (x.kind < kImportPrimary) return false;
  MakeStatement(x.text, owner, action);
  return true;
}

bool SRecordImport::OnTrace() {
  // An empty stack gives the player undefined to print.
  const SEntry x = Has(s, 1) ? Pop(s) : SEntry{CString(u"undefined"), kImportReference};
  if (auto* trace = Make<CActionTrace>(kCommandTrace, owner, action)) trace->SetExpression(Operand(x));
  return true;
}

bool SRecordImport::OnDefineLocal() {
  if (!Has(s, 2)) return false;
  const SEntry value = Pop(s);
  const SEntry name = Pop(s);
  NoteNameLookup(name);
  if (name.kind != kImportStringLiteral) return false;
  MakeStatement(u"var " + name.text + u" = " + Operand(value), owner, action);
  return true;
}

bool SRecordImport::OnDefineLocal2() {
  if (!Has(s, 1)) return false;
  const SEntry name = Pop(s);
  NoteNameLookup(name);
  if (name.kind != kImportStringLiteral) return false;
  MakeStatement(u"var " + name.text, owner, action);
  return true;
}

bool SRecordImport::OnTypeOf() {
  if (Has(s, 1)) Wrap(s, CString(u"typeof("), CString(u")"));
  return false;
}

bool SRecordImport::OnStringLength() {
  if (!Has(s, 1)) return false;
  // A later file's length() reads the member "length"; SWF 4's string
  // length turns its operand into a text first (an object's toString
  // runs), as String() does.
  if (code == kStringLength && ImportFileVersion() >= 5) Wrap(s, CString(u"String("), CString(u").length"));
  else Wrap(s, CString(code == kStringLength ? u"length(" : u"mblength("), CString(u")"));
  return false;
}

bool SRecordImport::OnCharToAscii() {
  if (Has(s, 1)) Wrap(s, CString(code == kCharToAscii ? u"ord(" : u"mbord("), CString(u")"));
  return false;
}

bool SRecordImport::OnAsciiToChar() {
  if (!Has(s, 1)) return false;
  s.entries.back() = AsNumber(s.entries.back());
  Wrap(s, CString(code == kAsciiToChar ? u"chr(" : u"mbchr("), CString(u")"));
  return false;
}

bool SRecordImport::OnRandomNumber() {
  if (!Has(s, 1)) return false;
  s.entries.back() = AsNumber(s.entries.back());
  Wrap(s, CString(u"random("), CString(u")"));
  return false;
}

bool SRecordImport::OnTargetPath() {
  if (Has(s, 1)) Wrap(s, CString(u"targetPath("), CString(u")"));
  return false;
}

bool SRecordImport::OnGetTime() {
  Push(s, CString(u"getTimer()"), kImportPrimary);
  return false;
}

bool SRecordImport::OnStringExtract() {
  if (!Has(s, 3)) return false;
  const SEntry count = AsNumber(Pop(s));
  const SEntry index = AsNumber(Pop(s));
  const SEntry text = Pop(s);
  // substring() of three arguments is the script's character-counting
  // extract; the script has no function of another name for it.
  Push(s, u"substring(" + Operand(text) + u"," + Operand(index) + u"," + Operand(count) + u")", kImportPrimary);
  return false;
}

bool SRecordImport::OnDelete() {
  if (!Has(s, 2)) return false;
  const SEntry name = Pop(s);
  const SEntry object = Pop(s);
  if (object.text.IsEmpty()) return false;
  Push(s, u"delete " + MemberAccess(object, name), kImportPrimary);
  return false;
}

bool SRecordImport::OnDelete2() {
  if (!Has(s, 1)) return false;
  const SEntry name = Pop(s);
  NoteNameLookup(name);
  if (name.kind >= 0) return false;
  Push(s, u"delete " + name.text, kImportPrimary);
  return false;
}

bool SRecordImport::OnConversion() {
  if (Has(s, 1))
    Wrap(s, CString(code == kToInteger ? u"int(" : code == kToNumber ? u"Math.number(" : u"String("),
         CString(u")"));
  return false;
}

bool SRecordImport::OnIncrementOrDecrement() {
  // The step converts its operand to a number: x+1 would join a text
  // ("5"+1 is "51"), +x+1 adds as the action does (and compiles to it).
  if (!Has(s, 1)) return false;
  const SEntry x = AsNumber(Pop(s));
  const int step = code == kIncrement ? 1 : -1;
  SEntry stepped{step > 0 ? u"(+" + Operand(x, 2) + u"+1)" : u"(" + Operand(x, 3) + u"-1)", kImportPrimary};
  if (x.kind == kImportReference) {
    stepped.stepOf = x.text;
    stepped.step = step;
  }
  s.entries.push_back(std::move(stepped));
  return false;
}

bool SRecordImport::OnGetVariable() {
  if (!Has(s, 1)) return false;
  const SEntry name = Pop(s);
  NoteNameLookup(name);
  // A computed name is looked up as a path by its value.
  if (name.kind >= kImportReference) {
    Push(s, u"eval(" + name.text + u")", kImportPrimary);
    return false;
  }
  CString path, variable;
  SplitPathVariable(name.text, path, variable);
  const CString reference = (path.IsEmpty() ? CString() : TargetPathOf(path) + u".") + variable;
  // A name no reference can spell ("/", "NaN", "a b") is looked up by
  // its text.
  if (!IsPathText(reference) || (path.IsEmpty() && IsTimelineWordOfSwf4(variable)) || HasDotOfAnSwf4Name(name.text))
    Push(s, u"eval(" + EscapeScriptString(name.text) + u")", kImportPrimary);
  else Push(s, reference, kImportReference);
  return false;
}

bool SRecordImport::OnSetVariable() {
  if (!Has(s, 2)) return false;
  const SEntry value = Pop(s);
  const SEntry name = Pop(s);
  NoteNameLookup(name);
  CString path, variable;
  if (name.kind < 0) SplitPathVariable(name.text, path, variable);
  const CString target = path.IsEmpty() ? CString() : TargetPathOf(path);
  // A computed name, or one no reference can spell, is set by its text.
  // The script cannot assign the global object, the root and parent
  // timelines or a level by name either.
  const bool fixedName = variable == u"_global" || variable == u"_root" || variable == u"_parent" ||
                         (variable.GetLength() > 6 && variable.Left(6) == u"_level");
  const CString reference = (target.IsEmpty() ? CString() : target + u".") + variable;
  const bool plain = name.kind < 0 && !fixedName && IsIdentifierText(variable) &&
                     (target.IsEmpty() || IsPathText(target)) && !HasDotOfAnSwf4Name(name.text);
  if (plain && TakePostfixStep(s, reference, value)) return false;
  if (plain && IsStepOf(value, reference)) {
    MakeStatement(StepText(reference, value.step), owner, action);
    return true;
  }
  if (!plain) {
    const CString expression = Operand(value);
    MakeStatement(u"set(" + Operand(name) + u", " + (expression.IsEmpty() ? CString(u"\"\"") : expression) + u")",
                  owner, action);
    return true;
  }
  auto* assign = Make<CActionAssign>(kCommandAssign, owner, action);
  if (!assign) return true;
  if (!target.IsEmpty()) assign->SetTarget(target);
  assign->SetVariable(variable);
  assign->SetExpression(Operand(value));
  return true;
}

bool SRecordImport::OnGetMember() {
  if (!Has(s, 2)) return false;
  const SEntry name = Pop(s);
  const SEntry object = Pop(s);
  Push(s, MemberAccess(object, name), kImportReference);
  return false;
}

bool SRecordImport::OnSetMember() {
  if (!Has(s, 3)) return false;
  const SEntry value = Pop(s);
  const SEntry name = Pop(s);
  const SEntry object = Pop(s);
  const CString member = MemberAccess(object, name);
  // o.x++: the object read twice as the file does (no call runs twice).
  if (object.kind <= kImportReference) {
    if (TakePostfixStep(s, member, value)) return false;
    if (IsStepOf(value, member)) {
      MakeStatement(StepText(member, value.step), owner, action);
      return true;
    }
  }
  MakeStatement(member + u" = " + Operand(value), owner, action);
  return true;
}

bool SRecordImport::OnGetProperty() {
  if (!Has(s, 2)) return false;
  const SEntry name = Pop(s);
  const SEntry object = Pop(s);
  // One no property has, or a computed one, reads nothing.
  const CString member = PropertyMember(name);
  if (member.IsEmpty()) {
    Push(s, CString(u"undefined"), kImportLiteral);
    return false;
  }
  // A clip named by a path is read as a property of that path: as a
  // member chain (or eval of the path) a variable or a clip the path
  // does not name could answer.
  const CString objectPart = ObjectPart(object, true);
  if (object.kind == kImportStringLiteral && !object.text.IsEmpty()) {
    Push(s, u"getProperty(" + EscapeScriptString(object.text) + u", " + member + u")", kImportPrimary);
    return false;
  }
  Push(s, objectPart + member, kImportReference);
  return false;
}

bool SRecordImport::OnReturn() {
  // Outside a function a return only ends the list: the script may
  // give it no value, so a value that does something runs before it.
  const SRegisterScope* scope = CurrentRegisters();
  const bool inFunction = scope && scope->function;
  if (!inFunction && Has(s, 1)) {
    const SEntry value = Pop(s);
    CActionObj* run = nullptr;
    if (value.kind >= kImportPrimary && MakeStatement(value.text, owner, run) && owner) owner->AddChildTail(run);
  }
  auto* ret = Make<CActionReturn>(kCommandReturn, owner, action);
  if (ret && Has(s, 1)) ret->SetValue(Operand(Pop(s)));
  return true;
}

bool SRecordImport::OnThrow() {
  if (!Has(s, 1)) return false;
  const SEntry value = Pop(s);
  if (auto* t = Make<CActionThrow>(kCommandThrow, owner, action)) t->SetValue(Operand(value));
  return true;
}

bool SRecordImport::OnStoreRegister() {
  // A store whose value is used further: an assignment as a value (a
  // store whose value is dropped is a statement, see ImportActionList).
  BYTE r = 0;
  if (!Has(s, 1) || !CPayload(record.data).U8(r)) return false;
  const SEntry value = Pop(s);
  // The register's own step, its new value taken: ++r.
  if (IsStepOf(value, RegisterName(r)) && RegisterIsNamed(r)) {
    Push(s, u"(" + CString(value.step > 0 ? u"++" : u"--") + RegisterName(r) + u")", kImportPrimary);
    return false;
  }
  Push(s, u"(" + StoreRegisterText(r, Operand(value), false) + u")", kImportPrimary);
  return false;
}

bool SRecordImport::OnSetProperty() {
  if (!Has(s, 3)) return false;
  const SEntry value = AsNumber(Pop(s));
  const SEntry name = Pop(s);
  const SEntry object = Pop(s);
  const CString member = PropertyMember(name);
  if (member.IsEmpty()) {
    // A computed property, or one no clip has, sets nothing: the
    // script can only name a property. What its operands do still runs.
    for (const SEntry* operand : {&object, &name, &value}) {
      CActionObj* run = nullptr;
      if (operand->kind >= kImportPrimary && MakeStatement(operand->text, owner, run) && owner)
        owner->AddChildTail(run);
    }
    return true;
  }
  auto* assign = Make<CActionAssign>(kCommandAssign, owner, action);
  if (!assign) return true;
  assign->SetVariable(member);
  CString target = ObjectPart(object, true);
  if (!target.IsEmpty()) target.Truncate(target.GetLength() - 1);
  assign->SetTarget(target);
  const CString expression = Operand(value);
  assign->SetExpression(expression.IsEmpty() ? CString(u"\"\"") : expression);
  return true;
}

bool SRecordImport::OnStartDrag() {
  if (!Has(s, 3)) return false;
  const SEntry target = Pop(s);
  const SEntry lock = Pop(s);
  const SEntry constrain = Pop(s);
  const bool constrained = IsTrueText(constrain);
  if (constrained && !Has(s, 4)) return false;
  auto* drag = Make<CActionStartDrag>(kCommandStartDrag, owner, action);
  CString bottom, right, top, left;
  if (constrained) {
    bottom = Operand(AsNumber(Pop(s)));
    right = Operand(AsNumber(Pop(s)));
    top = Operand(AsNumber(Pop(s)));
    left = Operand(AsNumber(Pop(s)));
  }
  if (!drag) return true;
  drag->SetLocked(IsTrueText(lock));
  drag->SetConstrained(constrained);
  if (constrained) drag->SetRectangle(left, top, right, bottom);
  drag->SetTarget(target.kind >= kImportPrimary ? target.text : TargetPathOf(target.text));
  return true;
}

bool SRecordImport::OnCallFunction() {
  if (!Has(s, 2)) return false;
  const SEntry name = Peek(s, 0);
  const int n = CountOf(Peek(s, 1));
  if (!Has(s, 2 + size_t(n))) return false;
  NoteNameLookup(name);
  Pop(s);
  Pop(s);
  CString arguments;
  TakeArguments(s, n, arguments);
  // isNaN and isFinite read a missing argument as undefined; the script
  // takes them only with their one argument.
  if (code == kCallFunction && n == 0 && (name.text == u"isNaN" || name.text == u"isFinite"))
    arguments = CString(u"undefined");
  if (code == kCallFunction) Push(s, Callee(name) + u"(" + arguments + u")", kImportPrimary);
  else Push(s, u"new " + Callee(name) + (n >= 1 ? u"(" + arguments + u")" : CString()), kImportPrimary);
  MarkCall(s, owner);
  return false;
}

bool SRecordImport::OnCallMethod() {
  if (!Has(s, 3)) return false;
  const SEntry method = Peek(s, 0);
  const SEntry object = Peek(s, 1);
  const int n = CountOf(Peek(s, 2));
  if (!Has(s, 3 + size_t(n))) return false;
  Pop(s);
  Pop(s);
  Pop(s);
  CString arguments;
  TakeArguments(s, n, arguments);
  // No method name: the object is the function.
  const bool noName = method.text.IsEmpty() || method.text == u"undefined";
  const CString callee = noName                                ? ValueOperand(object)
                         : CallsMathOtherwise(object, method, n) ? u"(Math)." + method.text
                                                                 : MemberAccess(object, method);
  Push(s, (code == kNewMethod ? u"new " : u"") + callee + u"(" + arguments + u")", kImportPrimary);
  MarkCall(s, owner);
  return false;
}

bool SRecordImport::OnInitArray() {
  if (!Has(s, 1)) return false;
  const int n = CountOf(Peek(s, 0));
  if (!Has(s, 1 + size_t(n))) return false;
  Pop(s);
  CString elements;
  TakeArguments(s, n, elements);
  Push(s, u"[" + elements + u"]", kImportPrimary);
  return false;
}

bool SRecordImport::OnInitObject() {
  // Each property is a value with its name above it; the last pushed
  // property is on top. The literal lists them as they come off the
  // stack: compiled again, its last property is pushed first, so the
  // properties are made (and enumerate) in the original's order.
  if (!Has(s, 1)) return false;
  const int n = CountOf(Peek(s, 0));
  if (n > int(s.entries.size() / 2) || !Has(s, 1 + 2 * size_t(n))) return false;
  Pop(s);
  CString entries;
  for (int i = 0; i < n; ++i) {
    const SEntry value = Pop(s);
    const SEntry name = Pop(s);
    if (i) entries += u",";
    entries += (name.kind == kImportStringLiteral ? name.text : Operand(name)) + u":" + Operand(value);
  }
  Push(s, u"{" + entries + u"}", kImportPrimary);
  return false;
}

bool SRecordImport::OnGotoFrame() {
  CPayload p(record.data);
  unsigned frame = 0;
  if (!p.U16(frame)) return false;
  if (auto* go = Make<CActionGotoFrame>(kCommandGotoFrame, owner, action)) {
    go->SetScene(CString());
    // The record counts frames from 0, the script from 1.
    go->SetFrameNumber(int(frame) + 1);
    go->SetPlay(false);
  }
  return true;
}

bool SRecordImport::OnGetURL() {
  ImportGetURL(record, owner, action);
  return true;
}

bool SRecordImport::OnConstantPool() {
  ImportConstantPool(record);
  return false;
}

bool SRecordImport::OnGoToLabel() {
  CPayload p(record.data);
  const CString label = p.String();
  if (auto* go = Make<CActionGotoFrame>(kCommandGotoFrame, owner, action)) {
    go->SetScene(CString());
    go->SetFrameMode(CActionGotoFrame::kFrameLabel);
    go->SetFrameText(label);
    go->SetPlay(false);
  }
  return true;
}

bool SRecordImport::OnWaitForFrame() {
  CPayload p(record.data);
  unsigned frame = 0;
  BYTE skip = 0;
  if (code == kWaitForFrame ? !p.U16(frame) || !p.U8(skip) : !p.U8(skip)) return false;
  SEntry top;
  if (code == kWaitForFrame2) {
    if (!Has(s, 1)) return false;
    top = Pop(s);
  }
  auto* loaded = Make<CActionIfFrameLoaded>(kCommandIfFrameLoaded, owner, action);
  if (!loaded) return false;
  loaded->SetSceneName(CString());
  // The record counts frames from 0, the script from 1.
  if (code == kWaitForFrame) loaded->SetFrameNumber(int(frame) + 1);
  else ApplyFrame(*loaded, top);
  blockLength = skip;
  return true;
}

bool SRecordImport::OnPush() {
  ImportPush(record, s);
  return false;
}

bool SRecordImport::OnPushDuplicate() {
  // A copy of a value that reads nothing twice; a computed value would
  // run again, so it is left to the patterns that use it.
  if (!Has(s, 1) || Peek(s, 0).kind > kImportReference) return false;
  const SEntry top = Peek(s, 0);
  s.entries.push_back(top);
  return false;
}

bool SRecordImport::OnStackSwap() {
  if (!Has(s, 2)) return false;
  std::swap(s.entries[s.entries.size() - 1], s.entries[s.entries.size() - 2]);
  return false;
}

bool SRecordImport::OnCloneSprite() {
  if (!Has(s, 3)) return false;
  const SEntry depth = AsNumber(Pop(s));
  const SEntry name = Pop(s);
  const SEntry source = Pop(s);
  // The record's depth counts from the lowest depth a script may use;
  // the function's from 0.
  const double d = depth.kind == kImportLiteral ? ParseScriptNumber(depth.text, true) : 0;
  const CString depthText = depth.kind == kImportLiteral && d == d ? FloatText(d - 16384)
                                                                    : u"(" + Operand(depth) + u")-16384";
  MakeStatement(u"duplicateMovieClip(" + Operand(source) + u", " + Operand(name) + u", " + depthText + u")", owner,
                action);
  return true;
}

bool SRecordImport::OnRemoveSprite() {
  if (!Has(s, 1)) return false;
  MakeStatement(u"removeMovieClip(" + Operand(Pop(s)) + u")", owner, action);
  return true;
}

bool SRecordImport::OnCall() {
  if (!Has(s, 1)) return false;
  MakeStatement(u"call(" + Operand(Pop(s)) + u")", owner, action);
  return true;
}

bool SRecordImport::OnGetURL2() {
  BYTE flags = 0;
  if (!Has(s, 2) || !CPayload(record.data).U8(flags)) return false;
  const SEntry window = Pop(s);
  const SEntry url = Pop(s);
  const int method = flags & 3;
  const CString methodText = method == 1 ? CString(u", \"GET\"") : method == 2 ? CString(u", \"POST\"") : CString();
  const bool intoClip = (flags & 0x40) != 0, variables = (flags & 0x80) != 0;
  if (intoClip && method == 0 && ImportFileVersion() >= 5 &&
      !(window.kind == kImportStringLiteral && window.text.IsEmpty())) {
    // From SWF 5 the script's loadMovie and loadVariables are the
    // player's functions that take the target as a value (a told
    // target's loadMovie(url) would call that function without one,
    // which loads nothing).
    MakeStatement(CString(variables ? u"loadVariables(" : u"loadMovie(") + Operand(url) + u", " + Operand(window) + u")",
                  owner, action);
  } else if (intoClip) {
    // Loaded into the clip the target names, as a told target loads
    // into itself.
    MakeStatement(u"tellTarget (" + Operand(window) + u") {\n" + MakeActionIndent(1) +
                      (variables ? u"loadVariables(" : u"loadMovie(") + Operand(url) + methodText + u");\n}",
                  owner, action);
  } else if (variables) {
    // A level the window names by text is given by its number: the
    // function makes the level's name of what it is given ("_level0"
    // would become "_level_level0").
    const int level = window.kind == kImportStringLiteral ? LevelOf(window.text) : -1;
    const CString levelText = level >= 0 ? FormatInt(level) : Operand(window);
    MakeStatement(u"loadVariablesNum(" + Operand(url) + u", " + levelText + methodText + u")", owner, action);
  } else {
    MakeStatement(u"getURL(" + Operand(url) + u", " + Operand(window) + methodText + u")", owner, action);
  }
  return true;
}

bool SRecordImport::OnCastOp() {
  // The object when it is an instance of the class, else null; the
  // class is worked out before the object, and each only once.
  if (!Has(s, 2)) return false;
  const SEntry object = Pop(s);
  const SEntry type = Pop(s);
  Push(s,
       u"(function (o, c) { return o instanceof c ? o : null; })(" + Operand(object) + u", " + Operand(type) + u")",
       kImportPrimary);
  return false;
}

bool SRecordImport::OnExtends() {
  // The subclass's prototype is a new object that inherits the
  // superclass's and names its constructor (hidden from enumeration).
  if (!Has(s, 2)) return false;
  const SEntry base = Pop(s);
  const SEntry derived = Pop(s);
  const CString prototype = ValueOperand(derived) + u".prototype";
  MakeStatement(prototype + u" = new Object();\n" + prototype + u".__proto__ = " + ValueOperand(base) +
                    u".prototype;\n" + prototype + u".__constructor__ = " + Operand(base) +
                    u";\nASSetPropFlags(" + prototype + u", \"__constructor__\", 1)",
                owner, action);
  return true;
}

bool SRecordImport::OnIf() {
  if (!Has(s, 1)) return false;
  const SEntry condition = Pop(s);
  if (auto* comment = Make<CActionComment>(kCommandLineComment, owner, action))
    comment->SetText(u" if/while/for?? " + condition.text);
  return true;
}

bool SRecordImport::OnGotoFrame2() {
  if (!Has(s, 1)) return false;
  BYTE flags = 0;
  CPayload(record.data).U8(flags);
  const SEntry top = Pop(s);
  if (auto* go = Make<CActionGotoFrame>(kCommandGotoFrame, owner, action)) {
    go->SetScene(CString());
    ApplyFrame(*go, top);
    go->SetPlay((flags & 1) != 0);
  }
  return true;
}

bool SRecordImport::OnFrameLabelMarker() {
  CString label;
  bool anchor = false;
  if (!ParseFrameLabelRecord(record, label, anchor)) return false;
  if (auto* a = Make<CActionLabel>(kCommandSetLabel, owner, action)) {
    a->SetLabel(label);
    a->SetAnchor(anchor);
  }
  return true;
}

constexpr std::array<SRecordImport::Handler, 256> RecordImportTable() {
  std::array<SRecordImport::Handler, 256> t{};
  t[kNextFrame] = &SRecordImport::OnNextOrPreviousFrame;
  t[kPreviousFrame] = &SRecordImport::OnNextOrPreviousFrame;
  t[kPlay] = &SRecordImport::OnPlay;
  t[kStop] = &SRecordImport::OnStop;
  t[kStopSounds] = &SRecordImport::OnStopSounds;
  t[kEndDrag] = &SRecordImport::OnEndDrag;
  t[kNot] = &SRecordImport::OnNot;
  t[kPop] = &SRecordImport::OnPop;
  t[kTrace] = &SRecordImport::OnTrace;
  t[kDefineLocal] = &SRecordImport::OnDefineLocal;
  t[kDefineLocal2] = &SRecordImport::OnDefineLocal2;
  t[kTypeOf] = &SRecordImport::OnTypeOf;
  t[kStringLength] = &SRecordImport::OnStringLength;
  t[kMBStringLength] = &SRecordImport::OnStringLength;
  t[kCharToAscii] = &SRecordImport::OnCharToAscii;
  t[kMBCharToAscii] = &SRecordImport::OnCharToAscii;
  t[kAsciiToChar] = &SRecordImport::OnAsciiToChar;
  t[kMBAsciiToChar] = &SRecordImport::OnAsciiToChar;
  t[kRandomNumber] = &SRecordImport::OnRandomNumber;
  t[kTargetPath] = &SRecordImport::OnTargetPath;
  t[kGetTime] = &SRecordImport::OnGetTime;
  t[kStringExtract] = &SRecordImport::OnStringExtract;
  t[kMBStringExtract] = &SRecordImport::OnStringExtract;
  t[kDelete] = &SRecordImport::OnDelete;
  t[kDelete2] = &SRecordImport::OnDelete2;
  t[kToInteger] = &SRecordImport::OnConversion;
  t[kToNumber] = &SRecordImport::OnConversion;
  t[kToString] = &SRecordImport::OnConversion;
  t[kIncrement] = &SRecordImport::OnIncrementOrDecrement;
  t[kDecrement] = &SRecordImport::OnIncrementOrDecrement;
  t[kGetVariable] = &SRecordImport::OnGetVariable;
  t[kSetVariable] = &SRecordImport::OnSetVariable;
  t[kGetMember] = &SRecordImport::OnGetMember;
  t[kSetMember] = &SRecordImport::OnSetMember;
  t[kGetProperty] = &SRecordImport::OnGetProperty;
  t[kReturn] = &SRecordImport::OnReturn;
  t[kThrow] = &SRecordImport::OnThrow;
  t[kStoreRegister] = &SRecordImport::OnStoreRegister;
  t[kSetProperty] = &SRecordImport::OnSetProperty;
  t[kStartDrag] = &SRecordImport::OnStartDrag;
  t[kCallFunction] = &SRecordImport::OnCallFunction;
  t[kNewObject] = &SRecordImport::OnCallFunction;
  t[kCallMethod] = &SRecordImport::OnCallMethod;
  t[kNewMethod] = &SRecordImport::OnCallMethod;
  t[kInitArray] = &SRecordImport::OnInitArray;
  t[kInitObject] = &SRecordImport::OnInitObject;
  t[kGotoFrame] = &SRecordImport::OnGotoFrame;
  t[kGetURL] = &SRecordImport::OnGetURL;
  t[kConstantPool] = &SRecordImport::OnConstantPool;
  t[kGoToLabel] = &SRecordImport::OnGoToLabel;
  t[kWaitForFrame] = &SRecordImport::OnWaitForFrame;
  t[kWaitForFrame2] = &SRecordImport::OnWaitForFrame;
  t[kPush] = &SRecordImport::OnPush;
  t[kPushDuplicate] = &SRecordImport::OnPushDuplicate;
  t[kStackSwap] = &SRecordImport::OnStackSwap;
  t[kCloneSprite] = &SRecordImport::OnCloneSprite;
  t[kRemoveSprite] = &SRecordImport::OnRemoveSprite;
  t[kCall] = &SRecordImport::OnCall;
  t[kGetURL2] = &SRecordImport::OnGetURL2;
  t[kCastOp] = &SRecordImport::OnCastOp;
  t[kExtends] = &SRecordImport::OnExtends;
  t[kIf] = &SRecordImport::OnIf;
  t[kGotoFrame2] = &SRecordImport::OnGotoFrame2;
  t[kFrameLabelMarker] = &SRecordImport::OnFrameLabelMarker;
  return t;
}

const std::array<SRecordImport::Handler, 256> SRecordImport::kHandlers = RecordImportTable();

}  // namespace

void ImportActionRecord(const CActionRecord& record, CActionParentObj* owner, CActionObj*& action, int& blockLength,
                        SActionImportStack& s) {
  using namespace SwfAction;
  action = nullptr;
  blockLength = 0;
  const BYTE code = record.code;
  // Players before SWF 6 skip the strict equality like any unknown action:
  // both operands stay where they are.
  if (code == kStrictEquals && ImportFileVersion() > 0 && ImportFileVersion() < 6) return;
  if (const SBinary* op = FindBinary(code)) {
    if (!Has(s, 2)) return;
    SEntry b = Pop(s);
    SEntry a = Pop(s);
    if (ConvertsToNumbers(code)) {
      a = AsNumber(std::move(a));
      b = AsNumber(std::move(b));
    }
    if (code == kLess && ImportFileVersion() >= 5) {
      // The SWF 4 comparison converts both sides to numbers, the deeper
      // first, and says false where the later < says undefined (NaN).
      Push(s, Operand(a, 3) + u"-0<" + Operand(b, 3) + u"-0==true", 5);
      return;
    }
    if ((code == kEquals || code == kAnd || code == kOr) && ImportFileVersion() >= 5) {
      // The SWF 4 equality, and and or convert both sides to numbers (the
      // top one first; and/or to whole numbers, and without skipping the
      // second); the later ==, && and || compare or test the values as
      // they are. Subtracting 0 converts as the equality does, "|0" as
      // and/or do. Plain operands are converted in the file's order,
      // others run in theirs.
      const bool plain = a.kind <= kImportReference && b.kind <= kImportReference;
      const SEntry& first = plain ? b : a;
      const SEntry& second = plain ? a : b;
      if (code == kEquals) {
        Push(s, Operand(first, 3) + u"-0==" + Operand(second, 3) + u"-0", op->level);
      } else {
        const CString isZero1 = u"(" + Operand(first, 5) + u"|0)==0";
        const CString isZero2 = u"(" + Operand(second, 5) + u"|0)==0";
        // Neither is zero, or not both are.
        Push(s, u"!(" + isZero1 + (code == kAnd ? u"|" : u"&") + isZero2 + u")", kImportPrimary);
      }
      return;
    }
    if ((code == kEquals || code == kLess) && ImportFileVersion() > 0 && ImportFileVersion() < 5) {
      // The SWF 4 equality and less compare numbers; an SWF 4 script's ==
      // and < compare texts when a side is a string, so a side that may be
      // one (a text, a call, a joined text) is made a number first.
      auto maybeText = [](const SEntry& e) {
        return e.kind == kImportStringLiteral || e.kind == kImportPrimary ||
               (e.kind == 3 && e.text.Find(u" add ") >= 0);
      };
      if (maybeText(a) || maybeText(b)) {
        auto side = [&](const SEntry& e) { return maybeText(e) ? Operand(e, 3) + u"-0" : Operand(e, op->level); };
        Push(s, side(a) + op->text + side(b), op->level);
        return;
      }
    }
    // The left operand of an operator of its own precedence needs no
    // parentheses (a-b-c); the levels that join several precedences keep
    // them.
    const bool leftAssociative = op->level == 2 || op->level == 3 || op->level == 6 || op->level == 7;
    const CString left = leftAssociative && a.kind == op->level ? a.text : Operand(a, op->level);
    if ((code == kAnd || code == kOr) && ImportFileVersion() > 0 && ImportFileVersion() < 5) {
      // The SWF 4 and/or give 1 or 0; an SWF 4 script's && and || give the
      // deciding operand itself when it is not the one that settles it.
      Push(s, u"(" + left + op->text + Operand(b, op->level) + u"?1:0)", kImportPrimary);
      return;
    }
    Push(s, left + op->text + Operand(b, op->level), op->level);
    return;
  }
  SRecordImport import{record, owner, action, blockLength, s, code};
  const SRecordImport::Handler handler = SRecordImport::kHandlers[code];
  if (!handler || !(import.*handler)()) return;
  if (action && owner) owner->AddChildTail(action);
}

namespace {

// The record whose first byte lies `offset` bytes into the list (the list's
// end answers the record count); -1 when no record starts there.
long RecordAt(const std::vector<size_t>& offsets, long long offset) {
  if (offset < 0) return -1;
  const auto it = std::lower_bound(offsets.begin(), offsets.end(), size_t(offset));
  return it != offsets.end() && *it == size_t(offset) ? long(it - offsets.begin()) : -1;
}

// The condition under which the records after a branch run: the branch
// skips them when its value is true.
CString Negated(const SEntry& e) {
  // A negation made by the import: "!" and its operand, parenthesised
  // when it was no primary (the block's header has parentheses of its own).
  if (e.kind == kImportPrimary && e.text.GetLength() > 1 && e.text[0] == u'!') {
    const CString rest = e.text.Mid(1);
    if (rest.GetLength() > 2 && rest[0] == u'(' && rest[rest.GetLength() - 1] == u')')
      return rest.Mid(1, rest.GetLength() - 2);
    // A string as a condition is taken as a truth value by a double
    // negation (the compiler accepts no text as a condition).
    if (!rest.IsEmpty() && rest[0] == u'"') return u"!!" + rest;
    return rest;
  }
  return u"!(" + Operand(e) + u")";
}

}  // namespace

namespace {

// Nested function bodies, blocks and branches deeper than this are left out.
constexpr int kMaxNesting = 48;

// A loop around a list being imported: where its test starts and where it
// ends, in bytes from the list's first record. A jump there from inside a
// with, tellTarget or try body is a continue or a break.
struct SLoopExit {
  long long start = 0;
  long long end = 0;
};

void ImportRecords(const std::vector<CActionRecord>& records, CActionParentObj* container, SActionImportStack& stack,
                   long long& budget, int depth, const std::vector<SLoopExit>& exits = {});

// The records [from, to) imported on their own, with a stack of their own:
// the text of the statements they make (each line indented one level) and
// the values they leave.
struct SSubList {
  CString text;
  bool statements = false;
  SActionImportStack stack;
};

// An if whose else branch holds nothing but another if reads as an else-if:
// a chain of tests a compiler lays out as branches inside branches reads
// flat again, as it was written, and stays within the nesting a script
// may have. (An if's else branch is what follows its else marker among its
// children.) Inner chains are flattened first.
void FlattenElseIfs(CDorvoObj& parent) {
  const CDorvoObjList& children = parent.GetChildren();
  for (POSITION p = children.GetHeadPosition(); p;) FlattenElseIfs(*children.GetNext(p));
  if (!dynamic_cast<CActionIf*>(&parent)) return;
  while (!children.IsEmpty()) {
    const POSITION last = children.GetTailPosition();
    auto* test = dynamic_cast<CActionIf*>(children.GetTail());
    const POSITION before = parent.GetChildBefore(last);
    auto* branch = before ? dynamic_cast<CActionElse*>(parent.GetChildren().GetAt(before)) : nullptr;
    if (!test || !branch || branch->IsElseIf()) return;
    parent.RemoveChild(test);
    branch->SetElseIf(true);
    branch->SetCondition(test->GetCondition());
    std::vector<CDorvoObj*> moved;
    for (POSITION m = test->GetChildren().GetHeadPosition(); m;) moved.push_back(test->GetChildren().GetNext(m));
    for (CDorvoObj* c : moved) {
      test->RemoveChild(c);
      c->SetParent(&parent);
      parent.AddChildTail(c);
    }
    delete test;
  }
}

SSubList ImportSubList(const std::vector<CActionRecord>& records, size_t from, size_t to, long long& budget,
                       int depth, const std::vector<SLoopExit>& exits = {}) {
  SSubList out;
  if (from >= to || to > records.size() || depth >= kMaxNesting) return out;
  const std::vector<CActionRecord> part(records.begin() + long(from), records.begin() + long(to));
  auto holder = std::make_unique<CActionWith>();
  ImportRecords(part, holder.get(), out.stack, budget, depth + 1, exits);
  FlattenElseIfs(*holder);
  const CDorvoObjList& children = holder->GetChildren();
  for (POSITION p = children.GetHeadPosition(); p;) {
    const auto* action = dynamic_cast<const CActionObj*>(children.GetNext(p));
    if (!action) continue;
    out.statements = true;
    out.text += action->GetIndentedScriptText(1) + u"\n";
  }
  budget -= out.text.GetLength();
  return out;
}

CString BlockText(const CString& header, const CString& inner) { return header + u" {\n" + inner + u"}"; }

// A function's header: the name (empty for a function value), its
// parameters and, in the second form, the registers they and the
// preloaded values take.
struct SFunctionHeader {
  CString name;
  std::vector<CString> parameters;
  // The register each parameter is kept in (0: a variable of its name).
  std::vector<unsigned> parameterRegisters;
  SRegisterScope registers;
  unsigned codeSize = 0;
};

bool ReadFunctionHeader(const CActionRecord& record, SFunctionHeader& f) {
  CPayload p(record.data);
  f.name = p.String();
  unsigned count = 0;
  if (!p.U16(count)) return false;
  f.registers.function = true;
  if (record.code == SwfAction::kDefineFunction) {
    for (unsigned k = 0; k < count && !p.AtEnd(); ++k) f.parameters.push_back(p.String());
  } else {
    BYTE registerCount = 0;
    unsigned flags = 0;
    if (!p.U8(registerCount) || !p.U16(flags)) return false;
    // The preloaded values take the registers from 1 in this order.
    unsigned next = 1;
    static const struct {
      unsigned flag;
      const char16_t* name;
    } kPreloads[] = {{0x01, u"this"},  {0x04, u"arguments"}, {0x10, u"super"},
                     {0x40, u"_root"}, {0x80, u"_parent"},   {0x100, u"_global"}};
    for (const auto& preload : kPreloads)
      if (flags & preload.flag) f.registers.names[next++] = CString(preload.name);
    for (unsigned k = 0; k < count; ++k) {
      BYTE r = 0;
      if (!p.U8(r)) return false;
      const CString name = p.String();
      f.parameters.push_back(name);
      f.parameterRegisters.push_back(r);
      if (r) f.registers.names[r] = name;
    }
  }
  return p.U16(f.codeSize);
}

constexpr int kMaxReimports = 64;

// A parameter kept in a register is no variable of the function: a lookup
// by its name (eval("p"), a path "p.x", a nested function reading p) finds
// another p, or nothing. The script's parameters are variables, so such a
// parameter takes a name none of the body's lookups uses. True when one
// was renamed (the body is then imported again under the new names).
bool RenameParametersLookupsMiss(SFunctionHeader& f) {
  SRegisterScope& scope = f.registers;
  SRegisterScope* outermost = &scope;
  while (outermost->outer) outermost = outermost->outer;
  if (outermost->reimports >= kMaxReimports) return false;
  auto taken = [&](const CString& name) {
    if (scope.lookedUp.count(name)) return true;
    for (const auto& named : scope.names)
      if (named.second == name) return true;
    return std::find(f.parameters.begin(), f.parameters.end(), name) != f.parameters.end();
  };
  bool renamed = false;
  for (size_t k = 0; k < f.parameters.size() && k < f.parameterRegisters.size(); ++k) {
    const unsigned r = f.parameterRegisters[k];
    if (!r || scope.names[r] != f.parameters[k]) continue;
    if (!scope.computedLookup && !scope.lookedUp.count(f.parameters[k])) continue;
    CString fresh = f.parameters[k] + u"_" + FormatUnsigned(r);
    while (taken(fresh)) fresh += u"_";
    f.parameters[k] = fresh;
    scope.names[r] = fresh;
    renamed = true;
  }
  if (renamed) {
    ++outermost->reimports;
    scope.declared.clear();
    scope.hoisted.clear();
    scope.lookedUp.clear();
    scope.computedLookup = false;
  }
  return renamed;
}

// The statement or value text of a function whose body is `body`.
CString FunctionText(const SFunctionHeader& f, const CString& body) {
  CString header = u"function " + f.name + u"(";
  for (size_t k = 0; k < f.parameters.size(); ++k) header += (k ? u"," : u"") + f.parameters[k];
  CString declarations;
  for (unsigned r : f.registers.hoisted) declarations += MakeActionIndent(1) + u"var _t" + FormatUnsigned(r) + u";\n";
  return BlockText(header + u")", declarations + body);
}

// Each run of an action list, and each call of a function, starts with
// registers that hold nothing; players read such a register as the empty
// text, and keep only the first five outside functions of the second form
// (a store to another is lost). The script has no registers: the import
// names them as variables, which keep their values from one run to the
// next. So a read that no store can have come before (none earlier in
// the list, and no loop that could bring one round) is written as the
// empty text it reads. Such pushes are rewritten in `records` from
// `from` to `to` (one register context; function bodies inside are
// contexts of their own, nested up to the import's depth).
void MarkUnsetRegisterReads(std::vector<CActionRecord>& records, const std::vector<size_t>& offsets, size_t from,
                            size_t to, size_t capacity, std::set<unsigned> set, int depth = 0) {
  using namespace SwfAction;
  auto targetOf = [&](size_t i) -> long {
    if (records[i].data.size() < 2) return -1;
    const int16_t delta = int16_t(unsigned(records[i].data[0]) | unsigned(records[i].data[1]) << 8);
    return RecordAt(offsets, (long long)offsets[i + 1] + delta);
  };
  // How many loops (a branch back to a record at or before it) run over
  // each record.
  std::vector<int> loopsOver(to - from + 1, 0);
  std::set<unsigned> storedSomewhere;
  for (size_t i = from; i < to; ++i) {
    const CActionRecord& r = records[i];
    const long back = r.code == kJump || r.code == kIf ? targetOf(i) : -1;
    if (back >= long(from) && size_t(back) <= i) {
      ++loopsOver[size_t(back) - from];
      --loopsOver[i - from];
    }
    if (r.code == kStoreRegister && !r.data.empty()) storedSomewhere.insert(r.data[0]);
    if (r.code == kTry && r.data.size() >= 8 && (r.data[0] & 4)) storedSomewhere.insert(r.data[7]);
    if (r.code == kDefineFunction || r.code == kDefineFunction2) {
      SFunctionHeader f;
      const long end = ReadFunctionHeader(r, f) ? RecordAt(offsets, (long long)offsets[i + 1] + f.codeSize) : -1;
      if (end > long(i)) i = size_t(end) - 1;
    }
  }
  for (size_t k = 1; k < loopsOver.size(); ++k) loopsOver[k] += loopsOver[k - 1];
  for (size_t i = from; i < to; ++i) {
    CActionRecord& r = records[i];
    switch (r.code) {
      case kStoreRegister:
        if (!r.data.empty() && r.data[0] < capacity) set.insert(r.data[0]);
        break;
      case kTry: {
        // A catch into a register stores the value thrown.
        if (r.data.size() >= 8 && (r.data[0] & 4) && r.data[7] < capacity) set.insert(r.data[7]);
        break;
      }
      case kDefineFunction:
      case kDefineFunction2: {
        SFunctionHeader f;
        if (!ReadFunctionHeader(r, f)) break;
        const long end = RecordAt(offsets, (long long)offsets[i + 1] + f.codeSize);
        if (end < long(i + 1) || size_t(end) > to) break;
        // The second form's parameters and preloaded values are in their
        // registers when the body starts.
        std::set<unsigned> given;
        if (r.code == kDefineFunction2)
          for (const auto& named : f.registers.names) given.insert(named.first);
        if (depth < kMaxNesting)
          MarkUnsetRegisterReads(records, offsets, i + 1, size_t(end), r.code == kDefineFunction2 ? 256 : 5, given,
                                 depth + 1);
        i = size_t(end) - 1;
        break;
      }
      case kPush: {
        std::vector<BYTE>& d = r.data;
        for (size_t k = 0; k < d.size();) {
          const BYTE type = d[k++];
          if (type == 0) {
            while (k < d.size() && d[k]) ++k;
            ++k;
            continue;
          }
          static const size_t kSizes[] = {0, 4, 0, 0, 1, 1, 8, 4, 1, 2};
          if (type >= 10) break;
          if (type == 4 && k < d.size()) {
            const unsigned reg = d[k];
            const bool unset =
                reg >= capacity || (!set.count(reg) && (!storedSomewhere.count(reg) || loopsOver[i - from] == 0));
            if (unset) {
              // The empty text takes the register's two bytes.
              d[k - 1] = 0;
              d[k] = 0;
            }
          }
          k += kSizes[type];
        }
        break;
      }
      default: break;
    }
  }
}

}  // namespace

void ImportActionList(const std::vector<CActionRecord>& records, CActionParentObj* container) {
  std::vector<CActionRecord> rewritten = records;
  std::vector<size_t> offsets(records.size() + 1, 0);
  for (size_t i = 0; i < records.size(); ++i)
    offsets[i + 1] = offsets[i] + (records[i].code >= 0x80 ? 3 + records[i].data.size() : 1);
  MarkUnsetRegisterReads(rewritten, offsets, 0, rewritten.size(), 5, {});
  SActionImportStack stack;
  long long budget = kTextBudget;
  SRegisterScope timeline;
  SRegisterScope* const outer = CurrentRegisters();
  CurrentRegisters() = &timeline;
  ImportRecords(rewritten, container, stack, budget, 0);
  RunLeftCalls(stack, 0, container);
  if (container) FlattenElseIfs(*container);
  CurrentRegisters() = outer;
}

namespace {

// One list's import: the records and where each starts, the blocks and
// the && and || values open at the record being read, the container the
// next action goes into, and one function per construct that several
// records make together.
class SRecordsImport {
 public:
  SRecordsImport(const std::vector<CActionRecord>& records, CActionParentObj* container, SActionImportStack& stack,
                 long long& budget, int depth, const std::vector<SLoopExit>& exits);
  void Run();

 private:
  struct SBlock {
    CActionParentObj* container;  // the one outside
    size_t end;
    CActionParentObj* inner;
    // An if whose body ends with a jump over its else branch: that jump
    // (index), where the else branch ends.
    size_t elseJump = std::numeric_limits<size_t>::max();
    size_t elseEnd = 0;
    // The jump that closes a loop's body (index), and where its test starts.
    size_t loopJump = std::numeric_limits<size_t>::max();
    size_t loopStart = 0;
    // The stack's depth when the block opened.
    size_t depth = std::numeric_limits<size_t>::max();
  };
  // A value of a && or || whose right operand runs up to `end`.
  struct SLogical {
    size_t end;
    size_t depth;  // stack entries up to the left operand
    bool both;     // && (else ||)
  };
  // A for loop's update, read where the jump into its test passes over it:
  // the loop whose jump back goes to `start` takes it.
  struct SForUpdate {
    size_t start = std::numeric_limits<size_t>::max();
    CString text;
  };

  long Target(size_t i);
  bool IsJumpTo(size_t at, long& to);
  // Where each record starts, by the byte offset of a record: the end of a
  // block given by its size in bytes.
  long RecordAfter(size_t i, unsigned size);
  bool IsPush(size_t at, std::initializer_list<BYTE> types);
  // The constructs several records make together: functions, for-in,
  // tellTarget, with, try, do-while, ?: and stores of registers. True when
  // it took records from `i` on (`i` is left at the last of them).
  bool ImportConstruct(size_t& i, size_t limit);
  // A statement made of the records from the construct's first on.
  void AddStatement(const CString& text);
  SSubList SubList(size_t from, size_t to);
  // A body a break or continue may leave: the loops around it go with it,
  // measured from the body's first record.
  SSubList BodyList(size_t from, size_t to, const SLoopExit* own = nullptr);
  // switch (v) { case a: ... }: v kept in a register, one strict test of
  // it per case whose If goes to the case's body, a jump to the default
  // body or past the bodies; a break is a jump past the bodies.
  bool ImportSwitch(size_t& i, size_t limit);
  // The constructs by the code of their first record.
  bool ImportFunction(size_t& i, size_t limit);
  bool ImportForIn(size_t& i, size_t limit);
  bool ImportJump(size_t& i, size_t limit);
  bool ImportTellTarget(size_t& i, size_t limit);
  bool ImportWith(size_t& i, size_t limit);
  bool ImportTry(size_t& i, size_t limit);
  bool ImportStoreRegister(size_t& i, size_t limit);
  bool ImportIf(size_t& i, size_t limit);

  const std::vector<CActionRecord>& records;
  CActionParentObj* const container;
  SActionImportStack& stack;
  // Each record that computes a value copies its operands' texts: a hostile
  // list could make that quadratic. The texts one list (with the lists
  // nested in it) may build are capped; past the cap the rest is left out.
  long long& budget;
  const int depth;
  const std::vector<SLoopExit>& exits;
  // Where each record starts, in bytes from the first; branches name their
  // targets so.
  std::vector<size_t> offsets;
  std::vector<SBlock> blocks;
  std::vector<SLogical> logicals;
  CActionParentObj* current = container;
  size_t blockEnd = std::numeric_limits<size_t>::max();
  // The last record that made an action or opened a block: a loop's
  // condition must lie after it, else it would run things once more.
  long lastAction = -1;
  SForUpdate forUpdate;
  // Loops that test at their end: where each starts, the If that closes it.
  std::map<size_t, size_t> doLoops;
  // The first record and the code of the construct being read.
  size_t constructAt = 0;
  BYTE constructCode = 0;
};

SRecordsImport::SRecordsImport(const std::vector<CActionRecord>& records_, CActionParentObj* container_,
                               SActionImportStack& stack_, long long& budget_, int depth_,
                               const std::vector<SLoopExit>& exits_)
    : records(records_),
      container(container_),
      stack(stack_),
      budget(budget_),
      depth(depth_),
      exits(exits_),
      offsets(records_.size() + 1, 0),
      current(container_) {
  for (size_t i = 0; i < records.size(); ++i)
    offsets[i + 1] = offsets[i] + (records[i].code >= 0x80 ? 3 + records[i].data.size() : 1);
  for (size_t k = 0; k < records.size(); ++k) {
    if (records[k].code != kIf) continue;
    const long to = Target(k);
    if (to >= 0 && size_t(to) < k) doLoops.emplace(size_t(to), k);
  }
}

long SRecordsImport::Target(size_t i) {
  if (records[i].data.size() < 2) return -1;
  const int16_t delta = int16_t(unsigned(records[i].data[0]) | unsigned(records[i].data[1]) << 8);
  return RecordAt(offsets, (long long)offsets[i + 1] + delta);
}

bool SRecordsImport::IsJumpTo(size_t at, long& to) {
  if (at >= records.size() || records[at].code != kJump) return false;
  to = Target(at);
  return to >= 0;
}

long SRecordsImport::RecordAfter(size_t i, unsigned size) {
  return RecordAt(offsets, (long long)offsets[i + 1] + size);
}

bool SRecordsImport::IsPush(size_t at, std::initializer_list<BYTE> types) {
  if (at >= records.size() || records[at].code != kPush) return false;
  const std::vector<BYTE>& d = records[at].data;
  size_t k = 0;
  for (BYTE t : types) {
    if (k >= d.size() || d[k] != t) return false;
    k += t == 4 ? 2 : 1;
  }
  return k == d.size();
}

void SRecordsImport::AddStatement(const CString& text) {
  CActionObj* made = nullptr;
  MakeStatement(text, current, made);
  current->AddChildTail(made);
  lastAction = long(constructAt);
}

SSubList SRecordsImport::SubList(size_t from, size_t to) {
  return ImportSubList(records, from, to, budget, depth);
}

SSubList SRecordsImport::BodyList(size_t from, size_t to, const SLoopExit* own) {
  std::vector<SLoopExit> around;
  const long long base = (long long)offsets[from];
  for (const SLoopExit& e : exits) around.push_back({e.start - base, e.end - base});
  for (const SBlock& b : blocks)
    if (b.loopJump != std::numeric_limits<size_t>::max())
      around.push_back({(long long)offsets[b.loopStart] - base, (long long)offsets[b.end] - base});
  if (own) around.push_back({own->start - base, own->end - base});
  return ImportSubList(records, from, to, budget, depth, around);
}

bool SRecordsImport::ImportSwitch(size_t& i, size_t limit) {
  if (!Has(stack, 1) || records[i].data.empty() || i + 4 >= limit) return false;
  const BYTE r = records[i].data[0];
  struct SCase {
    CString value;
    size_t body;
  };
  std::vector<SCase> cases;
  size_t k = i + 1;
  for (bool first = true;; first = false) {
    if (k + 2 >= limit || records[k].code != kPush || records[k + 1].code != kStrictEquals ||
        records[k + 2].code != kIf)
      break;
    Stack pushed;
    ImportPush(records[k], pushed);
    if (first ? pushed.entries.size() != 1
              : pushed.entries.size() != 2 || pushed.entries[0].text != RegisterName(r) ||
                    pushed.entries[0].kind != kImportReference)
      break;
    const long body = Target(k + 2);
    if (body <= long(k + 2)) return false;
    cases.push_back({Operand(pushed.entries.back()), size_t(body)});
    k += 3;
  }
  long otherwise = -1;
  if (cases.empty() || !IsJumpTo(k, otherwise) || otherwise <= long(k) || size_t(otherwise) > limit) return false;
  // The bodies end where the breaks go: past the default body, if any.
  size_t end = size_t(otherwise);
  size_t first = end;
  for (const SCase& c : cases) first = std::min(first, c.body);
  if (first != k + 1 || first > end) return false;
  for (size_t j = first; j < end; ++j) {
    long to = -1;
    if (IsJumpTo(j, to) && size_t(to) > end && size_t(to) <= limit) end = size_t(to);
  }
  for (const SCase& c : cases)
    if (c.body > end) return false;
  std::vector<size_t> starts;
  for (const SCase& c : cases) starts.push_back(c.body);
  if (size_t(otherwise) < end) starts.push_back(size_t(otherwise));
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  // A continue in a body goes on to the loop around the switch.
  long long loopStart = -1;
  for (auto b = blocks.rbegin(); b != blocks.rend(); ++b)
    if (b->loopJump != std::numeric_limits<size_t>::max()) {
      loopStart = (long long)offsets[b->loopStart];
      break;
    }
  if (loopStart < 0 && !exits.empty()) loopStart = exits.back().start;
  const SLoopExit own{loopStart, (long long)offsets[end]};
  CString inner;
  for (size_t n = 0; n < starts.size(); ++n) {
    for (const SCase& c : cases)
      if (c.body == starts[n]) inner += u"case " + c.value + u":\n";
    if (starts[n] == size_t(otherwise)) inner += u"default:\n";
    const size_t to = n + 1 < starts.size() ? starts[n + 1] : end;
    if (to > starts[n]) inner += BodyList(starts[n], to, &own).text;
  }
  const SEntry value = Pop(stack);
  AddStatement(BlockText(u"switch (" + Operand(value) + u")", inner));
  i = end - 1;
  return true;
}

bool SRecordsImport::ImportConstruct(size_t& i, size_t limit) {
  constructCode = records[i].code;
  constructAt = i;
  switch (constructCode) {
    case kDefineFunction:
    case kDefineFunction2:
      return ImportFunction(i, limit);
    case kEnumerate:
    case kEnumerate2:
      return ImportForIn(i, limit);
    case kJump:
      return ImportJump(i, limit);
    case kSetTarget:
    case kSetTarget2:
      return ImportTellTarget(i, limit);
    case kWith:
      return ImportWith(i, limit);
    case kTry:
      return ImportTry(i, limit);
    case kStoreRegister:
      return ImportStoreRegister(i, limit);
    case kIf:
      return ImportIf(i, limit);
    default:
      break;
  }
  // The values below an enumeration's names dropped up to its null (the
  // way out of a for-in loop): nothing the script says.
  if (IsPush(i, {2}) && i + 3 < limit && records[i + 1].code == kEquals2 && records[i + 2].code == kNot &&
      records[i + 3].code == kIf && Target(i + 3) == long(i)) {
    i += 3;
    return true;
  }
  // do { ... } while (condition): the body and then the condition, whose
  // branch goes back to the body's start.
  const auto loop = doLoops.find(i);
  if (loop != doLoops.end() && loop->second < limit) {
    const size_t test = loop->second;
    const SLoopExit own{(long long)offsets[i], (long long)offsets[test + 1]};
    SSubList body = BodyList(i, test, &own);
    if (body.stack.entries.size() != 1) return false;
    AddStatement(BlockText(CString(u"do"), body.text) + u" while (" + body.stack.entries[0].text + u")");
    i = test;
    return true;
  }
  return false;
}

bool SRecordsImport::ImportFunction(size_t& i, size_t limit) {
  SFunctionHeader f;
  if (!ReadFunctionHeader(records[i], f)) return false;
  const long end = RecordAfter(i, f.codeSize);
  if (end < long(i + 1) || size_t(end) > limit) return false;
  SRegisterScope* const outer = CurrentRegisters();
  f.registers.outer = outer;
  CurrentRegisters() = &f.registers;
  SSubList inner = SubList(i + 1, size_t(end));
  if (RenameParametersLookupsMiss(f)) inner = SubList(i + 1, size_t(end));
  CurrentRegisters() = outer;
  const CString text = FunctionText(f, inner.text);
  if (f.name.IsEmpty()) Push(stack, text, kImportPrimary);
  else AddStatement(text);
  i = size_t(end) - 1;
  return true;
}

bool SRecordsImport::ImportForIn(size_t& i, size_t limit) {
  const BYTE code = constructCode;
  // for (variable in object): the names are kept in a register, the
  // loop ends at the null below them.
  if (!Has(stack, 1) || i + 4 >= limit || records[i + 1].code != kStoreRegister || records[i + 1].data.empty())
    return false;
  const BYTE r = records[i + 1].data[0];
  size_t k = i + 2;
  const bool popAfter = IsPush(k, {4, 2});
  if (!popAfter && !IsPush(k, {2})) return false;
  if (records[k + 1].code != kEquals2 || records[k + 2].code != kIf) return false;
  const size_t test = k + 2;
  const long end = Target(test);
  long back = -1;
  if (end <= long(test) || size_t(end) > limit || !IsJumpTo(size_t(end) - 1, back) || back != long(i + 1))
    return false;
  k = test + 1;
  if (popAfter) {
    if (k >= size_t(end) || records[k].code != kPop) return false;
    ++k;
  }
  CString variable = RegisterName(r);
  Stack names;
  if (k + 1 < size_t(end) && records[k].code == kPush) ImportPush(records[k], names);
  if (names.entries.size() == 2 && names.entries[0].kind == kImportStringLiteral &&
      names.entries[1].text == RegisterName(r) &&
      (records[k + 1].code == kSetVariable || records[k + 1].code == kDefineLocal)) {
    variable = (records[k + 1].code == kDefineLocal ? u"var " : u"") + names.entries[0].text;
    k += 2;
  } else if (names.entries.size() == 1 && names.entries[0].text == RegisterName(r) && k + 2 < size_t(end) &&
             records[k + 1].code == kStoreRegister && !records[k + 1].data.empty() &&
             records[k + 2].code == kPop) {
    const CString stored = StoreRegisterText(records[k + 1].data[0], CString());
    variable = stored.Left(stored.GetLength() - 3);  // without " = "
    k += 3;
  }
  const SEntry object = Pop(stack);
  auto* loop = new CActionFor(current, true, false);
  loop->SetFirst(variable);
  // The first form names the variable that holds the object.
  loop->SetThird(code == kEnumerate ? u"eval(" + Operand(object) + u")"
                                    : object.kind >= 2 ? u"(" + object.text + u")" : Operand(object));
  current->AddChildTail(loop);
  SBlock b{current, size_t(end), loop};
  b.depth = stack.entries.size();
  b.loopJump = size_t(end) - 1;
  b.loopStart = i + 1;
  blocks.push_back(b);
  current = loop;
  blockEnd = size_t(end);
  lastAction = long(i);
  i = k - 1;
  return true;
}

bool SRecordsImport::ImportJump(size_t& i, size_t limit) {
  // for (...; c; u) s as compilers lay it out: a jump into the test
  // over the update u; the test, whose If leaves the loop; the body s;
  // the jump back to u (where a continue goes too).
  const long test = Target(i);
  if (test <= long(i + 1) || size_t(test) >= limit || !stack.entries.empty()) return false;
  bool closed = false;
  for (size_t c = size_t(test); c < limit && !closed; ++c) {
    if (records[c].code != kIf) continue;
    const long end = Target(c);
    long back = -1;
    closed = end > long(c) && size_t(end) <= limit && IsJumpTo(size_t(end) - 1, back) && back == long(i + 1);
  }
  if (!closed) return false;
  SSubList update = SubList(i + 1, size_t(test));
  CString text = update.text;
  text.Trim();
  // One plain statement: it stands in the loop's header without its
  // semicolon.
  if (!update.stack.entries.empty() || text.GetLength() < 2 || text.Find(u'\n') >= 0 || text.Find(u'{') >= 0 ||
      text[text.GetLength() - 1] != u';' || text.Left(4) == u"var ")
    return false;
  forUpdate = {i + 1, text.Left(text.GetLength() - 1)};
  lastAction = long(i);
  i = size_t(test) - 1;
  return true;
}

bool SRecordsImport::ImportTellTarget(size_t& i, size_t limit) {
  const BYTE code = constructCode;
  // A block inside another saves the target it interrupts (the
  // _target property read just before it); going back to the own
  // timeline right after that save is a tellTarget("") inside, any
  // other is the end of a block.
  auto savesTarget = [&](size_t at) { return at > 0 && records[at - 1].code == kGetProperty; };
  CString targetText;
  if (code == kSetTarget) {
    const CString name = CPayload(records[i].data).String();
    if (name.IsEmpty() && !(savesTarget(i) && Has(stack, 1))) return false;
    targetText = EscapeScriptString(name);
  } else {
    if (!Has(stack, 1)) return false;
    targetText = Operand(Pop(stack));
  }
  // A block inside ends by going back to its own timeline and then to
  // the target saved before it (SetTarget "", SetTarget2): the outer
  // block goes on after that.
  auto backHome = [&](size_t at) {
    return records[at].code == kSetTarget && CPayload(records[at].data).String().IsEmpty();
  };
  auto restores = [&](size_t at) { return at + 1 < limit && records[at + 1].code == kSetTarget2; };
  size_t end = i + 1;
  for (int inner = 0; end < limit; ++end) {
    if (backHome(end)) {
      if (savesTarget(end)) {
        ++inner;
        continue;
      }
      if (inner == 0) break;
      if (restores(end)) {
        --inner;
        ++end;
      }
      continue;
    }
    if (records[end].code == kSetTarget || records[end].code == kSetTarget2) ++inner;
  }
  AddStatement(BlockText(u"tellTarget (" + targetText + u")", BodyList(i + 1, end).text));
  // Inside another block: the target saved before this one comes back.
  if (end < limit && restores(end) && Has(stack, 1)) {
    Pop(stack);
    ++end;
  }
  i = end < limit ? end : end - 1;
  return true;
}

bool SRecordsImport::ImportWith(size_t& i, size_t limit) {
  unsigned size = 0;
  if (!Has(stack, 1) || !CPayload(records[i].data).U16(size)) return false;
  const long end = RecordAfter(i, size);
  if (end < long(i + 1) || size_t(end) > limit) return false;
  const SEntry object = Pop(stack);
  AddStatement(BlockText(u"with (" + Operand(object) + u")", BodyList(i + 1, size_t(end)).text));
  i = size_t(end) - 1;
  return true;
}

bool SRecordsImport::ImportTry(size_t& i, size_t limit) {
  CPayload p(records[i].data);
  BYTE flags = 0, reg = 0;
  unsigned trySize = 0, catchSize = 0, finallySize = 0;
  if (!p.U8(flags) || !p.U16(trySize) || !p.U16(catchSize) || !p.U16(finallySize)) return false;
  CString variable;
  if (flags & 4) {
    if (!p.U8(reg)) return false;
    variable = RegisterName(reg);
  } else {
    variable = p.String();
  }
  const long tryEnd = RecordAfter(i, trySize);
  const long catchEnd = tryEnd < 0 ? -1 : RecordAt(offsets, (long long)(offsets[size_t(tryEnd)] + catchSize));
  const long finallyEnd =
      catchEnd < 0 ? -1 : RecordAt(offsets, (long long)(offsets[size_t(catchEnd)] + finallySize));
  if (tryEnd < long(i + 1) || finallyEnd < 0 || size_t(finallyEnd) > limit) return false;
  CString text = BlockText(CString(u"try"), BodyList(i + 1, size_t(tryEnd)).text);
  if (flags & 1)
    text += u" " + BlockText(u"catch (" + variable + u")", BodyList(size_t(tryEnd), size_t(catchEnd)).text);
  if ((flags & 2) || !(flags & 1))
    text += u" " + BlockText(CString(u"finally"), BodyList(size_t(catchEnd), size_t(finallyEnd)).text);
  AddStatement(text);
  i = size_t(finallyEnd) - 1;
  return true;
}

bool SRecordsImport::ImportStoreRegister(size_t& i, size_t limit) {
  if (ImportSwitch(i, limit)) return true;
  // A store whose value is dropped: an assignment statement.
  if (i + 1 >= limit || records[i + 1].code != kPop || !Has(stack, 1) || records[i].data.empty()) return false;
  const SEntry value = Pop(stack);
  const unsigned r = records[i].data[0];
  if (!TakePostfixStep(stack, RegisterName(r), value)) {
    if (IsStepOf(value, RegisterName(r)) && RegisterIsNamed(r)) AddStatement(StepText(RegisterName(r), value.step));
    else AddStatement(StoreRegisterText(r, Operand(value)));
  }
  i += 1;
  return true;
}

bool SRecordsImport::ImportIf(size_t& i, size_t limit) {
  // c ? a : b: the branch to the second value, the first value, a
  // jump over the second. Both branches make values only.
  if (!Has(stack, 1)) return false;
  const long second = Target(i);
  long over = -1;
  if (second <= long(i + 1) || !IsJumpTo(size_t(second) - 1, over) || over <= second || size_t(over) > limit)
    return false;
  SSubList no = SubList(i + 1, size_t(second) - 1);
  if (no.statements || no.stack.entries.size() != 1) return false;
  SSubList yes = SubList(size_t(second), size_t(over));
  if (yes.statements || yes.stack.entries.size() != 1) return false;
  const SEntry condition = Pop(stack);
  Push(stack,
       u"(" + Operand(condition, 8) + u" ? " + Operand(yes.stack.entries[0], 8) + u" : " +
           Operand(no.stack.entries[0], 8) + u")",
       kImportPrimary);
  i = size_t(over) - 1;
  return true;
}

void SRecordsImport::Run() {
  for (size_t i = 0; i < records.size() && budget >= 0; ++i) {
    // The right operand of a && or || is complete.
    while (!logicals.empty() && logicals.back().end == i) {
      const SLogical l = logicals.back();
      logicals.pop_back();
      if (stack.entries.size() != l.depth + 1) continue;  // not one value: left as it stands
      const SEntry b = Pop(stack);
      const SEntry a = Pop(stack);
      const int level = l.both ? 6 : 7;
      Push(stack, (a.kind == level ? a.text : Operand(a, level)) + (l.both ? u"&&" : u"||") + Operand(b, level), level);
    }
    // Every block that ends before this record closes first, the innermost
    // first.
    while (blockEnd != std::numeric_limits<size_t>::max() && i >= blockEnd && !blocks.empty()) {
      if (blocks.back().depth != std::numeric_limits<size_t>::max())
        RunLeftCalls(stack, blocks.back().depth, blocks.back().inner);
      current = blocks.back().container;
      blocks.pop_back();
      blockEnd = blocks.empty() ? std::numeric_limits<size_t>::max() : blocks.back().end;
      // The block ends before this record: a loop whose test starts here
      // still lies after it.
      lastAction = long(i) - 1;
    }
    const BYTE code = records[i].code;
    if (code == kEnd) {
      // One action tag ends here: the next one starts with an empty stack,
      // what this one left is not its operand.
      if (blocks.empty() && logicals.empty()) {
        RunLeftCalls(stack, 0, current);
        stack.entries.clear();
      }
      continue;
    }
    if (ImportConstruct(i, std::min(blockEnd, records.size()))) continue;
    // a && b, a || b: the left value is kept and tested; the right one
    // replaces it unless the test jumps past.
    if (code == kPushDuplicate && Has(stack, 1)) {
      const bool negated = i + 1 < records.size() && records[i + 1].code == kNot;
      const size_t branch = i + 1 + (negated ? 1 : 0);
      if (branch + 1 < records.size() && records[branch].code == kIf && records[branch + 1].code == kPop) {
        const long end = Target(branch);
        if (end > long(branch + 1) && size_t(end) <= std::min(blockEnd, records.size())) {
          logicals.push_back({size_t(end), stack.entries.size(), negated});
          i = branch + 1;
          continue;
        }
      }
    }
    if (blocks.size() && i == blocks.back().elseJump) {
      // The if's body ends: its else branch runs up to the jump's target.
      SBlock& b = blocks.back();
      auto* branch = new CActionElse(current, false);
      current->AddChildTail(branch);
      b.end = blockEnd = b.elseEnd;
      b.elseJump = std::numeric_limits<size_t>::max();
      lastAction = long(i);
      continue;
    }
    if (blocks.size() && i == blocks.back().loopJump) continue;  // back to the loop's test
    if (code == kIf && Has(stack, 1) && logicals.empty()) {
      const long end = Target(i);
      if (end > long(i) && size_t(end) <= std::min(blockEnd, records.size())) {
        const SEntry condition = Pop(stack);
        long back = -1, over = -1;
        CConditionalAction* block = nullptr;
        SBlock b{current, size_t(end), nullptr};
        if (IsJumpTo(size_t(end) - 1, back) && back <= long(i) && back > lastAction && stack.entries.empty() &&
            size_t(end) - 1 > i) {
          if (size_t(back) == forUpdate.start) {
            auto* loop = new CActionFor(current, false, false);
            loop->SetSecond(Negated(condition));
            loop->SetThird(forUpdate.text);
            forUpdate = SForUpdate();
            block = loop;
          } else {
            auto* loop = new CActionWhile(current);
            loop->SetCondition(Negated(condition));
            block = loop;
          }
          b.loopJump = size_t(end) - 1;
          b.loopStart = size_t(back);
        } else {
          auto* test = new CActionIf(current);
          test->SetCondition(Negated(condition));
          // A jump past the innermost loop's jump back is that loop's break,
          // not the way round an else branch.
          size_t loopBack = std::numeric_limits<size_t>::max();
          for (auto l = blocks.rbegin(); l != blocks.rend(); ++l)
            if (l->loopJump != std::numeric_limits<size_t>::max()) {
              loopBack = l->loopJump;
              break;
            }
          if (size_t(end) - 1 > i && IsJumpTo(size_t(end) - 1, over) && over > end &&
              size_t(over) <= std::min(blockEnd, records.size()) && size_t(over) <= loopBack) {
            b.elseJump = size_t(end) - 1;
            b.elseEnd = size_t(over);
          }
          block = test;
        }
        current->AddChildTail(block);
        b.inner = block;
        b.depth = stack.entries.size();
        blocks.push_back(b);
        current = block;
        blockEnd = size_t(end);
        lastAction = long(i);
        continue;
      }
    }
    long to = -1;
    if (IsJumpTo(i, to)) {
      // Out of the innermost loop, or back to its test.
      for (auto b = blocks.rbegin(); b != blocks.rend(); ++b) {
        if (b->loopJump == std::numeric_limits<size_t>::max()) continue;
        const unsigned command =
            size_t(to) == b->end ? unsigned(kCommandBreak) : size_t(to) == b->loopStart ? unsigned(kCommandContinue) : 0u;
        if (CActionObj* jump = command ? CreateActionFromCommand(command, current) : nullptr) {
          current->AddChildTail(jump);
          lastAction = long(i);
        }
        break;
      }
      continue;
    }
    if (code == kJump && records[i].data.size() >= 2 && !exits.empty()) {
      // Out of the list: a break or continue of the innermost loop around
      // it, unless a loop inside the list stands between.
      bool innerLoop = false;
      for (const SBlock& b : blocks) innerLoop |= b.loopJump != std::numeric_limits<size_t>::max();
      const int16_t delta = int16_t(unsigned(records[i].data[0]) | unsigned(records[i].data[1]) << 8);
      const long long to = (long long)offsets[i + 1] + delta;
      const SLoopExit& loop = exits.back();
      const unsigned command =
          innerLoop ? 0u : to == loop.end ? unsigned(kCommandBreak) : to == loop.start ? unsigned(kCommandContinue) : 0u;
      if (CActionObj* jump = command ? CreateActionFromCommand(command, current) : nullptr) {
        current->AddChildTail(jump);
        lastAction = long(i);
      }
      continue;
    }
    CActionObj* action = nullptr;
    int length = 0;
    ImportActionRecord(records[i], current, action, length, stack);
    if (action) lastAction = long(i);
    // What follows a return outside every block never runs (no branch
    // before it can land there), and the script may not say it; the next
    // action tag does run.
    if (code == kReturn && action && blocks.empty() && logicals.empty()) {
      while (i + 1 < records.size() && records[i + 1].code != kEnd) ++i;
      continue;
    }
    if (!stack.entries.empty()) budget -= stack.entries.back().text.GetLength();
    if (length > 0 && action) {
      auto* inner = dynamic_cast<CActionParentObj*>(static_cast<CDorvoObj*>(action));
      if (!inner) continue;
      blocks.push_back({current, std::min(blockEnd, i + 1 + size_t(length)), inner});
      blocks.back().depth = stack.entries.size();
      current = inner;
      blockEnd = blocks.back().end;
    }
  }
}

void ImportRecords(const std::vector<CActionRecord>& records, CActionParentObj* container, SActionImportStack& stack,
                   long long& budget, int depth, const std::vector<SLoopExit>& exits) {
  SRecordsImport(records, container, stack, budget, depth, exits).Run();
}

}  // namespace
