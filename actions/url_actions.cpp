/*
 * Builds the script text of the browser, mail and network calls and handles their archive records.
 * The getURL script and list texts both go through the virtual BuildText, so the load and unload
 * classes override that one method and get both. Their Serialize calls chain from base to derived,
 * each class reading its own version byte after its base's data. Older records kept a literal and
 * an expression per field; loading picks one by its flag.
 */
#include "actions/url_actions.h"

#include "actions/action_factory.h"
#include "actions/action_fields.h"
#include "actions/goto_action.h"
#include "actions/statement_actions.h"
#include "base/content/object_stream.h"
#include "model/util/script_text.h"

IMPLEMENT_SERIAL(CActionGotoURL, CActionObj, VERSIONABLE_SCHEMA | 5)
IMPLEMENT_SERIAL(CActionLoadMovie, CActionGotoURL, VERSIONABLE_SCHEMA | 5)
IMPLEMENT_SERIAL(CActionUnloadMovie, CActionLoadMovie, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CActionMailto, CActionObj, VERSIONABLE_SCHEMA | 4)
IMPLEMENT_SERIAL(CActionJavascript, CActionObj, VERSIONABLE_SCHEMA | 4)

namespace {

// Reduces a stored flag to 0 or 1, so a stored 5 reads as 1.
int ReadFlag(CArchive& ar) { return ReadActionInt32(ar) != 0 ? 1 : 0; }

}  // namespace

// ---------------------------------------------------------------------------
// getURL

CString CActionGotoURL::GetName() const { return GetActionCommandText(kCommandGotoURL); }

CString CActionGotoURL::UrlArgument(const CString& url) const {
  return LiteralOrExpressionText(url, m_urlIsExpression);
}

CString CActionGotoURL::BuildText(const CString& url, const CString& window) const {
  CString text = CString(u"getURL(") + UrlArgument(url);
  const CString w = LiteralOrExpressionText(window, m_windowIsExpression);
  // The method is the third argument, so a chosen method forces the window separator even when the
  // window text is empty. With neither, the call holds the URL alone.
  if (m_method != kNoVariables || !w.IsEmpty()) text += CString(u", ") + w;
  if (m_method == kGet) text += u",\"GET\"";
  if (m_method == kPost) text += u",\"POST\"";
  return text + u");";
}

CString CActionGotoURL::GetScriptText() const { return BuildText(m_url, m_window); }

CString CActionGotoURL::GetListText() const {
  return BuildText(TextOrPlaceholder(m_url, kStringUrlPlaceholder),
                   TextOrPlaceholder(m_window, kStringTargetFramePlaceholder));
}

void CActionGotoURL::Serialize(CArchive& ar) {
  CActionObj::Serialize(ar);
  // Lists this object on the load-failure stack once the base has read its part. It does nothing
  // while storing, and an exception leaves the entry in place for the cleanup.
  CLoadFailObjs guard(ar, this);
  const BYTE v = SerializeSchemaByte(ar, kSchema);
  if (ar.IsStoring()) {
    ar << int32_t(m_urlIsExpression) << m_url << int32_t(m_windowIsExpression) << m_window << int32_t(m_method);
    return;
  }
  if (v >= 5) {
    m_urlIsExpression = ReadFlag(ar);
    m_url = ReadActionText(ar);
    m_windowIsExpression = ReadFlag(ar);
    m_window = ReadActionText(ar);
    m_method = ReadActionInt32(ar);
    return;
  }
  // Older layouts kept a literal and an expression text side by side.
  CString urlLiteral, windowLiteral, urlExpression, windowExpression;
  m_urlIsExpression = m_windowIsExpression = 0;
  m_method = kNoVariables;
  if (v != 0) {
    urlLiteral = ReadActionText(ar);
    windowLiteral = ReadActionText(ar);
  }
  // The expressions are stored window first, the reverse of the literals above, and the flags
  // follow that reversed order too. Reading them URL first would swap the two fields.
  if (v >= 2) {
    windowExpression = ReadActionText(ar);
    urlExpression = ReadActionText(ar);
    m_windowIsExpression = ReadFlag(ar);
    m_urlIsExpression = ReadFlag(ar);
  }
  if (v >= 3) m_method = ReadActionInt32(ar);
  m_url = m_urlIsExpression ? urlExpression : urlLiteral;
  m_window = m_windowIsExpression ? windowExpression : windowLiteral;
}

// ---------------------------------------------------------------------------
// Movie and variable loads

CString CActionLoadMovie::GetName() const {
  int level = 0;
  if (HasTargetPath(level)) return GetActionCommandText(m_loadVariables ? kCommandLoadVariables : kCommandLoadMovie);
  return GetActionCommandText(m_loadVariables ? kCommandLoadVariablesNum : kCommandLoadMovieNum);
}

// An empty text gives true with level -1, "-1" gives true, and "2" gives false with level 2. A
// text that is no constant, such as a variable name, gives false and leaves level as the caller
// set it, so the level forms write the level text itself, not this number.
bool CActionLoadMovie::HasTargetPath(int& level) const {
  if (m_level.IsEmpty()) {
    level = -1;
    return true;
  }
  int value = level;
  if (!EvaluateScriptConstantInt(m_level, value)) return false;
  level = value;
  return value < 0;
}

// The window text is ignored. With GET, level "1" gives loadMovieNum(url,1,'GET'); while an empty
// level with the prefix "clip." gives clip.loadMovie(url,'GET');.
CString CActionLoadMovie::BuildText(const CString& url, const CString& /*window*/) const {
  int level = 0;
  CString text;
  if (HasTargetPath(level)) {
    text = GetTargetPrefix(true) + (m_loadVariables ? u"loadVariables(" : u"loadMovie(") + UrlArgument(url);
  } else {
    text = CString(m_loadVariables ? u"loadVariablesNum(" : u"loadMovieNum(") + UrlArgument(url) + u"," + m_level;
  }
  if (GetMethod() == kGet) text += u",'GET'";
  if (GetMethod() == kPost) text += u",'POST'";
  return text + u");";
}

void CActionLoadMovie::Serialize(CArchive& ar) {
  CActionGotoURL::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  const BYTE v = SerializeSchemaByte(ar, kSchema);
  if (ar.IsStoring()) {
    ar << m_level << int32_t(m_loadVariables);
    return;
  }
  // Reset first, because a version 0 record fills neither field and a version 1 record only the
  // level.
  m_level.Empty();
  m_loadVariables = 0;
  if (v == 1 || v == 2) {
    // Versions 1 and 2 stored a number: -1 becomes the empty text, which selects the target form,
    // and 3 becomes "3".
    const int32_t level = ReadActionInt32(ar);
    m_level = level < 0 ? CString() : FormatInt(level);
  } else if (v >= 3) {
    m_level = ReadActionText(ar);
  }
  if (v >= 2) m_loadVariables = ReadFlag(ar);
}

CString CActionUnloadMovie::GetName() const {
  int level = 0;
  return GetActionCommandText(HasTargetPath(level) ? kCommandUnloadMovie : kCommandUnloadMovieNum);
}

// The URL and method stay in the object and its record but do not show in the text.
CString CActionUnloadMovie::BuildText(const CString& /*url*/, const CString& /*window*/) const {
  int level = 0;
  if (HasTargetPath(level)) return GetTargetPrefix(true) + u"unloadMovie();";
  return CString(u"unloadMovieNum(") + GetLevel() + u");";
}

void CActionUnloadMovie::Serialize(CArchive& ar) {
  CActionLoadMovie::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  const BYTE v = SerializeSchemaByte(ar, kSchema);
  // The first layout held a value that nothing uses.
  if (ar.IsLoading() && v == 1) ReadActionInt32(ar);
}

// ---------------------------------------------------------------------------
// mailTo and the browser call

CString CActionMailto::GetName() const { return GetActionCommandText(kCommandMailto); }

CString CActionMailto::GetScriptText() const {
  CString text(u"mailTo(");
  // Separators are written even around empty fields, so each field keeps its position: to, cc,
  // subject, body.
  for (int f = 0; f < kFieldCount; ++f) {
    if (f) text += u", ";
    text += LiteralOrExpressionText(m_texts[f], m_isExpression[f]);
  }
  return text + u");";
}

void CActionMailto::Serialize(CArchive& ar) {
  CActionObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  const BYTE v = SerializeSchemaByte(ar, kSchema);
  if (ar.IsStoring()) {
    for (int f = 0; f < kFieldCount; ++f) ar << int32_t(m_isExpression[f]) << m_texts[f];
    return;
  }
  if (v >= 4) {
    for (int f = 0; f < kFieldCount; ++f) {
      m_isExpression[f] = ReadFlag(ar);
      m_texts[f] = ReadActionText(ar);
    }
    return;
  }
  // Older records are grouped by kind, not by field: four literals, then from version 2 four
  // expressions and four flags. With flags 0, 0, 1, 0 only the subject is taken from the
  // expressions.
  CString literals[kFieldCount], expressions[kFieldCount];
  for (int& flag : m_isExpression) flag = 0;
  if (v >= 1) {
    for (CString& t : literals) t = ReadActionText(ar);
  }
  if (v >= 2) {
    for (CString& t : expressions) t = ReadActionText(ar);
    for (int& flag : m_isExpression) flag = ReadFlag(ar);
  }
  for (int f = 0; f < kFieldCount; ++f) m_texts[f] = m_isExpression[f] ? expressions[f] : literals[f];
}

CString CActionJavascript::GetName() const { return GetActionCommandText(kCommandJavascript); }

CString CActionJavascript::GetScriptText() const {
  return CString(u"javascript(") + LiteralOrExpressionText(m_script, m_scriptIsExpression) + u");";
}

void CActionJavascript::Serialize(CArchive& ar) {
  CActionObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  const BYTE v = SerializeSchemaByte(ar, kSchema);
  if (ar.IsStoring()) {
    ar << int32_t(m_scriptIsExpression) << m_script;
    return;
  }
  if (v >= 4) {
    m_scriptIsExpression = ReadFlag(ar);
    m_script = ReadActionText(ar);
    return;
  }
  CString literal, expression;
  m_scriptIsExpression = 0;
  if (v >= 1) literal = ReadActionText(ar);
  // Here the flag comes before the expression text, unlike the older mailTo and getURL records,
  // where the flags follow the texts.
  if (v >= 2) {
    m_scriptIsExpression = ReadFlag(ar);
    expression = ReadActionText(ar);
  }
  m_script = m_scriptIsExpression ? expression : literal;
}
