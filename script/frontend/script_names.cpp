/*
 * Answers whether a word belongs to one of several fixed word lists of the script language, and
 * gives back the listed spelling when the case differs. Each list is a WordList built on first use
 * and held for the rest of the run; the public functions are thin choices of which lists to ask
 * and whether case counts. As a pattern, the one-argument forms of overloaded tests want the exact
 * spelling, while the forms with an output parameter ignore ASCII case; operator words and
 * extension keywords depart from this. Name comparison by SWF version shares the same ASCII
 * folding. The lists overlap, so a word can pass several tests, and callers decide which answer
 * comes first.
 */
#include "script/frontend/script_names.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "model/util/script_text.h"
#include "model/util/target_paths.h"

namespace {

// Lowers A to Z alone, so 'A' (65) becomes 'a' (97) while accented and other non-ASCII letters
// stay distinct by case. It does not depend on the locale. The cast is needed because adding 32
// promotes the character to int.
char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// Works on a copy of the text, so the caller's string keeps its case. The result is the lookup key
// for m_folded: keys stored and keys searched must both come from here, or matches would be lost.
std::u16string Folded(const CString& s) {
  std::u16string f = s.str();
  for (char16_t& c : f) c = FoldAscii(c);
  return f;
}

// One word list with both lookups.
class WordList {
 public:
  // Fills both tables from one list, so the exact and the case-blind lookup cannot drift apart.
  // For "onClipEvent" the exact set holds that spelling, and the map holds "onclipevent" leading
  // back to "onClipEvent".
  WordList(std::initializer_list<const char16_t*> words) {
    for (const char16_t* w : words) {
      m_exact.insert(w);
      m_folded.emplace(Folded(CString(w)), CString(w));
    }
  }
  // Case counts here: "Date" is found in the class names, "date" is not.
  bool Exact(const CString& word) const { return m_exact.count(word.str()) != 0; }
  // Folds the word, looks it up and hands out the spelling from the list, so "GOTOANDPLAY" yields
  // "gotoAndPlay". On a miss the output is left as it was, which lets callers chain two lists with
  // || and the same output variable.
  bool Canonical(const CString& word, CString& canonical) const {
    auto it = m_folded.find(Folded(word));
    if (it == m_folded.end()) return false;
    canonical = it->second;
    return true;
  }

 private:
  std::unordered_set<std::u16string> m_exact;
  // The first spelling of a folded word wins (the lists hold each word once).
  std::unordered_map<std::u16string, CString> m_folded;
};

const WordList& ReservedWords() {
  // A function-local static is built on the first call, with initialization guarded by the
  // language against concurrent first calls. This also avoids depending on the order in which
  // globals of different source files are constructed. The other list functions work the same way.
  static const WordList w{
      u"as",       u"break",     u"case",       u"cast",      u"catch",     u"class",    u"const",
      u"continue", u"default",   u"delete",     u"do",        u"else",      u"enum",     u"extends",
      u"false",    u"final",     u"finally",    u"for",       u"function",  u"if",       u"implements",
      u"import",   u"in",        u"instanceof", u"interface", u"internal",  u"intrinsic", u"is",
      u"let",      u"native",    u"new",        u"null",      u"override",  u"package",  u"private",
      u"protected", u"public",   u"return",     u"static",    u"super",     u"switch",   u"this",
      u"throw",    u"to",        u"true",       u"try",       u"typeof",    u"undefined", u"use",
      u"var",      u"void",      u"while",      u"with"};
  return w;
}

// Every word here is also in ReservedWords, so "enum" passes both tests. Adding a word here alone
// would leave IsReservedWord answering false for it.
const WordList& FutureReservedWords() {
  static const WordList w{u"cast",    u"enum",    u"finally",   u"internal", u"let",
                          u"native",  u"package", u"protected", u"to",       u"use"};
  return w;
}

// These words are kept apart from ReservedWords, and the two lists share none. "set" is also an
// extension keyword and a builtin name.
const WordList& ContextualWords() {
  static const WordList w{u"call",     u"debugger", u"decimal", u"display", u"double", u"external",
                          u"filters",  u"geom",     u"get",     u"goto",    u"int",    u"lang",
                          u"net",      u"rounding", u"set",     u"standard", u"strict", u"text",
                          u"uint",     u"yield"};
  return w;
}

// Looked up with case ignored throughout, so "AND" and "And" both match "and".
const WordList& OperatorWords() {
  static const WordList w{u"add", u"and", u"eq", u"ge", u"gt", u"le", u"lt", u"ne", u"or", u"plus"};
  return w;
}

// The one-letter entry makes case important: a variable named "e" fails the exact test, but the
// case-blind lookup turns it into "E".
const WordList& MathConstantNames() {
  static const WordList w{u"E", u"LN10", u"LN2", u"LOG10E", u"LOG2E", u"PI", u"SQRT1_2", u"SQRT2"};
  return w;
}

// Looked up with case ignored throughout, so "telltarget" matches and yields "tellTarget".
const WordList& ExtensionKeywords() {
  static const WordList w{u"include",        u"newline",   u"not",       u"on",         u"onClipEvent",
                          u"onFrame",        u"onSelfEvent", u"playSound", u"preloadContent", u"set",
                          u"setLabel",       u"setLabelAnchor", u"stopSound", u"tab",      u"tellTarget",
                          u"trace"};
  return w;
}

// Most entries start with a capital, but "arguments", "flash", "int", "mx", "uint" and "void" do
// not. "void" is a reserved word as well.
const WordList& ClassNames() {
  static const WordList w{
      u"Accessibility", u"arguments",  u"Array",        u"AsBroadcaster", u"Boolean",     u"Button",
      u"Camera",        u"Color",      u"ContextMenu",  u"ContextMenuItem", u"Date",      u"Error",
      u"flash",         u"Function",   u"int",          u"Key",          u"LoadVars",     u"LocalConnection",
      u"Math",          u"Microphone", u"Mouse",        u"MovieClip",    u"MovieClipLoader", u"mx",
      u"NetConnection", u"NetStream",  u"Null",         u"Number",       u"Object",       u"PrintJob",
      u"Selection",     u"SharedObject", u"Sound",      u"Stage",        u"String",       u"System",
      u"TextField",     u"TextFormat", u"TextSnapshot", u"uint",         u"Video",        u"void",
      u"XML",           u"XMLNode",    u"XMLSocket",    u"XMLUI"};
  return w;
}

// Repeats the math constants except "E", which is therefore matched through MathConstantNames and
// not through this list.
const WordList& ConstantNames() {
  static const WordList w{u"PI",         u"LN10",       u"LN2",        u"LOG2E",   u"LOG10E",
                          u"SQRT2",      u"SQRT1_2",    u"CASEINSENSITIVE", u"DESCENDING", u"UNIQUESORT",
                          u"RETURNINDEXEDARRAY", u"NUMERIC", u"NaN", u"_root", u"_parent", u"_global",
                          u"_target"};
  return w;
}

// Mixes functions, methods and statement words such as "if" and "while", so a match does not rule
// out a reserved word. The spelling is the list's own: "instanceOf" here, but "instanceof" in
// ReservedWords.
const WordList& BuiltinNames() {
  static const WordList w{
      u"$export", u"$internal", u"$version", u"abs", u"acos", u"acosdeg", u"approach", u"asin", u"asindeg",
      u"atan", u"atan2", u"atan2deg", u"atandeg", u"break", u"call", u"case", u"charAt", u"charCodeAt", u"chr",
      u"clamp", u"concat", u"const", u"continue", u"cos", u"cosdeg", u"createEmptyMovieClip",
      u"createEmptySprite", u"default", u"degrees", u"delete", u"distance", u"distancesq", u"do",
      u"duplicateMovieClip", u"duplicateSprite", u"else", u"eval", u"exp", u"floor", u"for", u"fromCharCode",
      u"function", u"getAscii", u"getBounds", u"getBytesLoaded", u"getBytesTotal", u"getCode", u"getDate",
      u"getDay", u"getDepth", u"getFullYear", u"getHours", u"getMilliseconds", u"getMinutes", u"getMonth",
      u"getPercentLoaded", u"getProperty", u"getSeconds", u"getTime", u"getTimer", u"getTimezoneOffset",
      u"getURL", u"getURLGet", u"getURLPost", u"getUTCDate", u"getUTCDay", u"getUTCFullYear", u"getUTCHours",
      u"getUTCMilliseconds", u"getUTCMinutes", u"getUTCMonth", u"getUTCSeconds", u"getVersion", u"getYear",
      u"globalToLocal", u"gotoAndPlay", u"gotoAndStop", u"hitTest", u"if", u"in", u"indexOf", u"instanceOf",
      u"isDown", u"isFinite", u"isNaN", u"isToggled", u"join", u"lastIndexOf", u"length", u"loadMovie",
      u"loadMovieNum", u"loadMovieTarget", u"loadVariables", u"loadVariablesNum", u"loadVariablesTarget",
      u"localToGlobal", u"log", u"log10", u"mailto", u"max", u"mbchr", u"mblength", u"mbord", u"min", u"new",
      u"newline", u"nextFrame", u"nextFrameAndPlay", u"nextFrameAndStop", u"ord", u"parseFloat", u"parseInt",
      u"percentLoaded", u"play", u"pop", u"pow", u"prevFrame", u"prevFrameAndPlay", u"prevFrameAndStop",
      u"print", u"printAsBitmap", u"printAsBitmapNum", u"printNum", u"printTarget", u"push", u"radians",
      u"random", u"randomInt", u"randomRange", u"removeMovieClip", u"removeSprite", u"return", u"reverse",
      u"round", u"set", u"setDate", u"setFullYear", u"setHours", u"setMilliseconds", u"setMinutes", u"setMonth",
      u"setProperty", u"setSeconds", u"setTime", u"setUTCDate", u"setUTCFullYear", u"setUTCHours",
      u"setUTCMilliseconds", u"setUTCMinutes", u"setUTCMonth", u"setUTCSeconds", u"setYear", u"shift", u"sign",
      u"sin", u"sindeg", u"skipFrameAndPlay", u"skipFrameAndStop", u"slice", u"sort", u"sortOn", u"splice",
      u"split", u"sqrt", u"startDragTarget", u"stop", u"stopAllSounds", u"substr", u"substring", u"swapDepths",
      u"switch", u"tab", u"tan", u"tandeg", u"targetPath", u"tellTarget", u"this", u"ticks",
      u"toggleHighQuality", u"toLowerCase", u"toString", u"toUpperCase", u"trim", u"trimLeft", u"trimRight",
      u"typeof", u"unloadMovie", u"unloadMovieTarget", u"unshift", u"var", u"variable", u"while", u"with",
      u"_parent", u"_root"};
  return w;
}

// Shares entries with BuiltinNames, such as "getURL" and "gotoAndPlay", and with ConstantNames,
// such as "_parent" and "_target".
const WordList& MemberNames() {
  static const WordList w{
      u"__proto__", u"__resolve", u"_alpha", u"_currentframe", u"_droptarget", u"_focusrect", u"_framesloaded",
      u"_height", u"_highquality", u"_lockroot", u"_name", u"_parent", u"_quality", u"_rotation",
      u"_soundbuftime", u"_target", u"_totalframes", u"_url", u"_visible", u"_width", u"_x", u"_xmouse",
      u"_xscale", u"_y", u"_ymouse", u"_yscale", u"Object", u"addListener", u"addProperty", u"antiAliasType",
      u"attachAudio", u"attachBitmap", u"attachMovie", u"autoSize", u"background", u"backgroundColor",
      u"beginBitmapFill", u"beginFill", u"beginGradientFill", u"blendMode", u"border", u"borderColor",
      u"bottomScroll", u"cacheAsBitmap", u"clear", u"condenseWhite", u"constructor", u"createEmptyMovieClip",
      u"createTextField", u"curveTo", u"duplicateMovieClip", u"embedFonts", u"enabled", u"endFill", u"filters",
      u"focusEnabled", u"forceSmoothing", u"getBounds", u"getBytesLoaded", u"getBytesTotal", u"getDepth",
      u"getFontList", u"getInstanceAtDepth", u"getNewTextFormat", u"getNextHighestDepth", u"getRect",
      u"getSWFVersion", u"getTextFormat", u"getTextSnapshot", u"getURL", u"globalToLocal", u"gotoAndPlay",
      u"gotoAndStop", u"gridFitType", u"hasOwnProperty", u"hitArea", u"hitTest", u"hscroll", u"html",
      u"htmlText", u"isPropertyEnumerable", u"isPrototypeOf", u"length", u"lineGradientStyle", u"lineStyle",
      u"lineTo", u"loadMovie", u"loadVariables", u"localToGlobal", u"maxChars", u"maxhscroll", u"maxscroll",
      u"menu", u"mouseWheelEnabled", u"moveTo", u"multiline", u"nextFrame", u"onChanged", u"onData",
      u"onDragOut", u"onDragOver", u"onEnterFrame", u"onKeyDown", u"onKeyUp", u"onKillFocus", u"onLoad",
      u"onMouseDown", u"onMouseMove", u"onMouseUp", u"onPress", u"onRelease", u"onReleaseOutside", u"onRollOut",
      u"onRollOver", u"onScroller", u"onSetFocus", u"onUnload", u"opaqueBackground", u"password", u"play",
      u"prevFrame", u"prototype", u"registerClass", u"removeListener", u"removeMovieClip", u"removeTextField",
      u"replaceSel", u"replaceText", u"restrict", u"scale9Grid", u"scroll", u"scrollRect", u"selectable",
      u"setMask", u"setNewTextFormat", u"setTextFormat", u"sharpness", u"startDrag", u"stop", u"stopDrag",
      u"styleSheet", u"swapDepths", u"tabChildren", u"tabEnabled", u"tabIndex", u"text", u"textColor",
      u"textHeight", u"textWidth", u"thickness", u"toString", u"trackAsMenu", u"transform", u"type",
      u"unloadMovie", u"unwatch", u"useHandCursor", u"valueOf", u"variable", u"watch", u"wordWrap"};
  return w;
}

}  // namespace

// Three-way comparison by UTF-16 code unit, returning -1, 0 or 1. When one name is a prefix of the
// other, the shorter sorts first.
int CompareScriptNames(const CString& a, const CString& b, int swfVersion) {
  // Case is ignored for versions 1 to 6; zero, negative and later versions compare exactly. "Foo"
  // and "foo" are equal at 6, but at 7 the result is -1 because 'F' (70) is below 'f' (102). Order
  // changes too: 'Z' (90) sorts before '_' (95), yet folded 'z' (122) sorts after it. Sorted data
  // must therefore be searched with the same folding it was sorted with.
  const bool fold = swfVersion > 0 && swfVersion <= 6;
  const int n = std::min(a.GetLength(), b.GetLength());
  for (int i = 0; i < n; ++i) {
    const char16_t x = fold ? FoldAscii(a[i]) : a[i];
    const char16_t y = fold ? FoldAscii(b[i]) : b[i];
    if (x != y) return x < y ? -1 : 1;
  }
  // Reached when the common part matches, so length alone decides; two empty names are equal.
  return a.GetLength() == b.GetLength() ? 0 : (a.GetLength() < b.GetLength() ? -1 : 1);
}

bool ScriptNamesEqual(const CString& a, const CString& b, int swfVersion) {
  return CompareScriptNames(a, b, swfVersion) == 0;
}

// Exact spelling is required, so "While" is not reserved here, while the overload below accepts it
// and yields "while".
bool IsReservedWord(const CString& word) { return ReservedWords().Exact(word); }
bool IsReservedWord(const CString& word, CString& canonical) { return ReservedWords().Canonical(word, canonical); }
bool IsFutureReservedWord(const CString& word, CString& canonical) {
  return FutureReservedWords().Canonical(word, canonical);
}

// "DECIMAL" is added by hand because the list holds "decimal" and the exact lookup would miss the
// capitals. Mixed case such as "Decimal" fails here.
bool IsContextualWord(const CString& word) { return word == u"DECIMAL" || ContextualWords().Exact(word); }

// The special spelling is tested before the list, since the case-blind lookup would otherwise
// rewrite it as "decimal". In that case the output parameter is not written, so a caller that uses
// it should set it beforehand. "Decimal" does go through the list and yields "decimal".
bool IsContextualWord(const CString& word, CString& canonical) {
  // "DECIMAL" is a word of its own in that spelling only.
  if (word == u"DECIMAL") return true;
  return ContextualWords().Canonical(word, canonical);
}

// Ignores case even without an output parameter; the spelling found is dropped.
bool IsOperatorWord(const CString& word) {
  CString canonical;
  return OperatorWords().Canonical(word, canonical);
}

bool IsOperatorWord(const CString& word, CString& canonical) { return OperatorWords().Canonical(word, canonical); }

bool IsMathConstantName(const CString& word) { return MathConstantNames().Exact(word); }
bool IsMathConstantName(const CString& word, CString& canonical) {
  return MathConstantNames().Canonical(word, canonical);
}

// The two halves differ on case: math constants must be spelled exactly, extension keywords need
// not be. "Trace" passes, "pi" does not.
bool IsExtensionKeyword(const CString& word) {
  CString canonical;
  return MathConstantNames().Exact(word) || ExtensionKeywords().Canonical(word, canonical);
}

// Here both halves ignore case, so "pi" passes and yields "PI", unlike in the one-argument form.
// The second list is searched only when the first has no match.
bool IsExtensionKeyword(const CString& word, CString& canonical) {
  return MathConstantNames().Canonical(word, canonical) || ExtensionKeywords().Canonical(word, canonical);
}

bool IsClassName(const CString& word) { return ClassNames().Exact(word); }
bool IsClassName(const CString& word, CString& canonical) { return ClassNames().Canonical(word, canonical); }

bool IsClassOrConstantName(const CString& word) { return ClassNames().Exact(word) || ConstantNames().Exact(word); }
// The two lists have no folded word in common, so the order of the lookups does not affect the
// spelling returned.
bool IsClassOrConstantName(const CString& word, CString& canonical) {
  return ClassNames().Canonical(word, canonical) || ConstantNames().Canonical(word, canonical);
}

bool IsBuiltinName(const CString& word, CString& canonical) { return BuiltinNames().Canonical(word, canonical); }

bool IsScriptObjectMemberName(const CString& word) {
  CString canonical;
  return MemberNames().Canonical(word, canonical);
}

// A negative index means no such property; zero counts as a valid index, hence the comparison with
// >= 0.
bool IsMovieClipPropertyName(const CString& word) { return GetMovieClipPropertyIndex(word) >= 0; }

// Case handling follows the tests it combines: "Trace" passes as an extension keyword, while
// "WHILE" matches none of the word lists asked here. BuiltinNames is not among them.
bool IsScriptKeywordOrBuiltin(const CString& word) {
  return IsReservedWord(word) || IsExtensionKeyword(word) || IsClassName(word) || IsClassOrConstantName(word) ||
         IsMovieClipPropertyName(word);
}

// Operator words match in any case, contextual words as listed or as "DECIMAL": "AND" passes,
// "Yield" does not.
bool IsScriptHighlightWord(const CString& word) { return IsOperatorWord(word) || IsContextualWord(word); }

// Hands these tests over as callbacks through SetScriptWordTests. The lambdas select the
// one-argument form of functions that are overloaded; the other two have a single form, so their
// address is taken directly.
void RegisterScriptWordTests() {
  ScriptWordTests tests;
  tests.isKeywordOrBuiltin = &IsScriptKeywordOrBuiltin;
  tests.isStatementKeyword = [](const CString& word) { return IsReservedWord(word); };
  tests.isReservedWord = [](const CString& word) { return IsExtensionKeyword(word); };
  tests.isObjectMemberName = &IsScriptObjectMemberName;
  SetScriptWordTests(tests);
}

// Looks up one chosen list with case ignored, and writes the listed spelling only on a match. The
// table names differ from the list functions: kReservedWords reads FutureReservedWords, kKeywords
// reads ReservedWords, and kStatementWords reads ExtensionKeywords. So "While" is found under
// kKeywords as "while", but not under kReservedWords.
bool FindScriptWordInTable(EScriptWordTable table, const CString& word, CString& spelling) {
  switch (table) {
    case EScriptWordTable::kReservedWords:
      return FutureReservedWords().Canonical(word, spelling);
    case EScriptWordTable::kClassNames:
      return ClassNames().Canonical(word, spelling);
    case EScriptWordTable::kClassMembers:
      return MemberNames().Canonical(word, spelling);
    case EScriptWordTable::kBuiltinNames:
      return BuiltinNames().Canonical(word, spelling);
    case EScriptWordTable::kOperatorWords:
      return OperatorWords().Canonical(word, spelling);
    case EScriptWordTable::kStatementWords:
      return ExtensionKeywords().Canonical(word, spelling);
    case EScriptWordTable::kKeywords:
      return ReservedWords().Canonical(word, spelling);
    case EScriptWordTable::kConstantNames:
      return ConstantNames().Canonical(word, spelling);
  }
  // A table value without a case above ends here and counts as no match, with the spelling
  // untouched.
  return false;
}
