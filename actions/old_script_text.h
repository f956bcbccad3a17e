// Action texts of movies written by earlier versions of the program: their
// older dialect ("&" for string concatenation, nearTarget, property names in
// any case, a parenthesised expression followed by a member for a dynamic
// target, "a.[b]" and "a[b, c]" for member access) is converted to the
// current syntax when an action loads a version older than the change, and
// each changed fragment is recorded so that the document can tell the user.
#pragma once

#include <vector>

#include "model/action_obj.h"
#include "platform/cstring.h"

CString ConvertOldOperators(const CString& text);
// Needs the script lexer: the front end installs it; without it the text
// stays as it is.
CString ConvertOldExpression(const CString& text);
using OldExpressionConverter = CString (*)(const CString& text);
OldExpressionConverter SetOldExpressionConverter(OldExpressionConverter converter);

// Passes `text` through the old-operator conversion when `version` is below
// `operatorsBefore` and through the old-expression conversion when it is
// below `expressionBefore`.
void UpgradeOldActionText(CString& text, int version, int operatorsBefore, int expressionBefore);

// ---- the conversion record ----
// Adds the changed word spans of `before` and `after` (pairs already there
// are not added again); nothing while the record is suppressed.
void RecordScriptConversion(const CString& before, const CString& after);
void SuppressScriptConversionRecord(bool on);
void ClearScriptConversionRecord();
const std::vector<CString>& GetConvertedOldFragments();
const std::vector<CString>& GetConvertedNewFragments();

// The action of old movies that set up to seven display properties of a
// timeline at once. It only loads: the event it was read into replaces it by
// one assignment per property it set (ConvertTransformActions).
class CActionTransform : public CActionObj {
  DECLARE_SERIAL(CActionTransform)
 public:
  static constexpr BYTE kSchema = 4;
  static constexpr int kPropertyCount = 7;
  CActionTransform() = default;
  void Serialize(CArchive& ar) override;
  // The expression of the property when it has one, else its number.
  CString GetValueText(int index) const;
  int mode[kPropertyCount] = {};  // 0: not set; n: assignment operator n - 1
  double value[kPropertyCount] = {};
  CString expression[kPropertyCount];
};

// Replaces every transform action below `object` (depth first) by the
// assignments of the properties it set, in their place and order.
void ConvertTransformActions(CDorvoObj* object);
