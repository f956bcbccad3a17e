// Text and number helpers shared by the whole application: numbers as script
// source text and back, escaping for script literals, XML attributes and URLs,
// line-end conversions, identifiers and object names, and the easing curve of
// animated values. All are pure functions of their arguments.
#pragma once

#include <array>

#include "base/values/color.h"
#include "platform/cstring.h"
#include "platform/types.h"

// Word tests of the script language. The script compiler knows the words and
// registers its tests at start-up; until it does, no word is reserved and no
// name clashes with a member name.
struct ScriptWordTests {
  // Keywords, reserved words, global functions and class names.
  bool (*isKeywordOrBuiltin)(const CString& word) = nullptr;
  // Statement keywords ("as", "break", "case" ...).
  bool (*isStatementKeyword)(const CString& word) = nullptr;
  // Directives and reserved words ("include", "newline", "not", "on" ...).
  bool (*isReservedWord)(const CString& word) = nullptr;
  // Property and method names of movie clips and objects.
  bool (*isObjectMemberName)(const CString& word) = nullptr;
};
void SetScriptWordTests(const ScriptWordTests& tests);
const ScriptWordTests& GetScriptWordTests();

// Letter and decimal digit by the Unicode classes (BMP code units).
bool IsLetterUnit(char16_t c);
bool IsDigitUnit(char16_t c);

// Numbers as script text: at most 15 significant digits, ECMAScript layout.
CString FormatScriptNumber(double value);
// A script number literal; `nanOnFailure` picks NaN or 0 for malformed text.
double ParseScriptNumber(const CString& text, bool nanOnFailure);
double ParseNumber(const CString& text);
double ParseNumberOrNaN(const CString& text);
// Unsigned integer, hexadecimal after "0x"; stops at the first non-digit.
DWORD ParseHexOrDecimal(const CString& text);
LONG ParseSignedHexOrDecimal(const CString& text);
CString FormatInt(int value);
CString FormatUnsigned(unsigned value);

// A frame label that the player accepts: "_" in front of a leading decimal
// digit, and ".", "/" and ":" (path separators) replaced by "_".
CString MakeValidLabelName(const CString& text);
// A complete script string literal, quotes included.
CString EscapeScriptString(const CString& text);
// A complete XML attribute value, quotes included.
CString EscapeXmlAttribute(const CString& text);
// Escapes the characters of a URL that may not appear in it. In local-path
// mode a text without a scheme is made an absolute file path.
CString EscapeUrl(const CString& text, bool localPathMode);

CString ConvertCrLfToLf(const CString& text);
CString ConvertCrLfToCr(const CString& text);
CString ConvertLfToCrLf(const CString& text);
CString ConvertCrToCrLf(const CString& text);

CString MakeIdentifier(const CString& text);
CString MakeIdentifierOrEmpty(const CString& text);
CString MakeTargetIdentifier(const CString& text);
CString MakeMemberIdentifier(const CString& text);
CString MakeMemberIdentifierOrEmpty(const CString& text);
// A valid movie object name; `memberClash` (optional) tells whether the name
// is also a member name of movie clips, which the naming dialogs warn about.
CString MakeObjectName(const CString& text, bool* memberClash = nullptr);
CString MakeObjectNameOrEmpty(const CString& text, bool* memberClash = nullptr);
CString MakeFrameLabel(const CString& text);

double EaseCurve(double t, double strength, bool easeIn, bool easeOut);
double EasingValue(double step, double count, bool inclusive, double strength, bool easeIn, bool easeOut);

// A colour transform part of the way from `from` to `to`: the colour terms
// eased by (strength, easeIn, easeOut), the alpha pair by its own easing.
CColorTransform EaseLerpColorTransform(const CColorTransform& from, const CColorTransform& to, double step,
                                       double count, bool reverse, bool inclusive, double strength, bool easeIn,
                                       bool easeOut, double alphaStrength, bool alphaEaseIn, bool alphaEaseOut);

int IntPow(int base, int exponent);
