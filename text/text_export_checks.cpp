/*
 * Builds the warnings that a text's SWF output can raise. The two describing functions only return
 * a message, empty when there is nothing to report, while the variable check writes straight to
 * the writer's trace output. The script name tests are function pointers shared by the whole
 * program and start out null, so they have to be installed before the variable check can find
 * reserved names.
 */
#include "text/text_export_checks.h"

#include <cmath>

#include "base/values/color.h"
#include "base/values/matrix3.h"
#include "platform/resources.h"
#include "swf/format/swf_writer.h"

namespace {

constexpr UINT kRotatedText = 6079;
constexpr UINT kRotatedSkewedText = 6080;
constexpr UINT kSkewedText = 6081;
constexpr UINT kStretchedText = 6082;
constexpr UINT kAlphaText = 6075;
constexpr UINT kReservedKeywordText = 6128;
constexpr UINT kSameNameText = 6129;
constexpr UINT kReservedMemberText = 6297;

// Angles and scales come out of floating-point work, so an unrotated matrix may give a tiny value
// rather than exactly 0.
constexpr double kTolerance = 1e-10;

TextScriptNameTest g_keywordOrBuiltin = nullptr;
TextScriptNameTest g_memberName = nullptr;

bool Near(double a, double b) { return std::fabs(a - b) <= kTolerance; }

}  // namespace

CString DescribeDeviceFontMatrix(const CString& name, const CMatrix3& matrix) {
  const CDoublePoint angles = matrix.GetRotation();  // rotation, skew
  const CDoublePoint scale = matrix.GetScale();
  const bool rotated = !Near(angles.x, 0);
  // The second angle is that of the y axis, 90 when there is no skew; an angle of 100 is reported
  // as a skew of 10.
  const bool skewed = !Near(angles.y, 90);
  CString message;
  if (rotated && skewed) message = FormatString(kRotatedSkewedText, name, angles.x, angles.y - 90);
  else if (rotated) message = FormatString(kRotatedText, name, angles.x);
  else if (skewed) message = FormatString(kSkewedText, name, angles.y - 90);
  // Stretch is reported in percent (1.5 as 150), on a second line if rotation or skew was found
  // too.
  if (!Near(scale.x, 1) || !Near(scale.y, 1)) {
    if (!message.IsEmpty()) message += u'\n';
    message += FormatString(kStretchedText, name, scale.x * 100, scale.y * 100);
  }
  return message;
}

CString DescribeDeviceFontAlpha(const CString& name, const CColorTransform& transform) {
  // A multiplier of 256 stands for 1.0, so with nothing added alpha is unchanged.
  if (transform.GetAdd(CColorTransform::kAlpha) == 0 && transform.GetMult(CColorTransform::kAlpha) == 256)
    return CString();
  return FormatString(kAlphaText, name);
}

void SetTextScriptNameTests(TextScriptNameTest keywordOrBuiltin, TextScriptNameTest memberName) {
  g_keywordOrBuiltin = keywordOrBuiltin;
  g_memberName = memberName;
}

void CheckTextVariableName(CSwf& w, const CString& objectName, const CString& variableName, const CString& namePart,
                           bool checkObjectName) {
  // A name clash ends the check, so one call adds at most one warning.
  if (checkObjectName && !objectName.IsEmpty() && objectName.CompareNoCase(variableName) == 0) {
    w.AddTraceWarning(FormatString(kSameNameText, objectName, variableName));
    return;
  }
  if (namePart.IsEmpty()) return;
  if (g_keywordOrBuiltin && g_keywordOrBuiltin(namePart))
    w.AddTraceWarning(FormatString(kReservedKeywordText, objectName, namePart));
  else if (g_memberName && g_memberName(namePart))
    w.AddTraceWarning(FormatString(kReservedMemberText, namePart));
}
