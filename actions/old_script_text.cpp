/*
 * Brings script text and actions from old movies to the current form. Operators are rewritten by a
 * small scanner and expressions by a converter installed from outside, and both report changed
 * texts to a shared record. The record narrows a change to the words that differ and keeps them as
 * two parallel lists without repeats until it is cleared. The old transform action upgrades its
 * expressions on loading and is later replaced in the object tree by one assignment for each
 * property it changes.
 */
#include "actions/old_script_text.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "actions/action_fields.h"
#include "actions/statement_actions.h"
#include "base/content/object_stream.h"
#include "model/util/script_text.h"
#include "platform/archive.h"

namespace {

OldExpressionConverter g_expressionConverter = nullptr;
bool g_recordSuppressed = false;
// Entry i of one list belongs to entry i of the other, so both are appended to and cleared
// together.
std::vector<CString> g_oldFragments, g_newFragments;
// The pairs of the two lists, to find one already recorded at once.
std::unordered_set<std::u16string> g_recordedPairs;

bool Is(const CString& t, int i, char16_t c) { return i >= 0 && i < t.GetLength() && t[i] == c; }

char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c; }

}  // namespace

// Copies the text in one pass, with a flag for the kind of comment or string it is in, so that
// ampersands and names in there stay untouched. Outside them "a&b" becomes "a add b", while "a&&b"
// is kept.
CString ConvertOldOperators(const CString& text) {
  if (text.Find(u'&') < 0 && text.Find(CString(u"nearTarget")) < 0 && text.Find(CString(u"NearTarget")) < 0)
    return text;
  const int n = text.GetLength();
  CString out;
  bool block = false, line = false, single = false, dbl = false;
  static const char16_t kNear[] = u"neartarget";
  for (int i = 0; i < n; ++i) {
    const char16_t c = text[i];
    if (block) {
      out += c;
      if (c == u'*' && Is(text, i + 1, u'/')) {
        out += u'/';
        ++i;
        block = false;
      }
      continue;
    }
    if (line) {
      out += c;
      if (c == u'\r' || c == u'\n') line = false;
      continue;
    }
    if (single || dbl) {
      const char16_t q = single ? u'\'' : u'"';
      out += c;
      if (c == q) {
        // A doubled quote does not end the string: both characters are copied and scanning stays
        // inside it, so the ampersand in "x""&y" is kept.
        if (Is(text, i + 1, q)) {
          out += q;
          ++i;
        } else {
          single = dbl = false;
        }
      }
      continue;
    }
    if (c == u'/' && Is(text, i + 1, u'*')) {
      out += CString(u"/*");
      ++i;
      block = true;
      continue;
    }
    if (c == u'/' && Is(text, i + 1, u'/')) {
      out += CString(u"//");
      ++i;
      line = true;
      continue;
    }
    if (c == u'\'') {
      single = true;
      out += c;
      continue;
    }
    if (c == u'"') {
      dbl = true;
      out += c;
      continue;
    }
    if (c == u'&') {
      // Both ampersands are consumed together; otherwise each would be taken for the single
      // operator.
      if (Is(text, i + 1, u'&')) {
        out += CString(u"&&");
        ++i;
      } else {
        // The spaces keep the word apart from operands that touch the ampersand.
        out += CString(u" add ");
      }
      continue;
    }
    if ((c == u'n' || c == u'N') && i + 10 <= n) {
      bool match = true;
      for (int k = 0; k < 10 && match; ++k) match = Lower(text[i + k]) == kNear[k];
      if (match) {
        out += CString(u"isNearTarget");
        // Skips nine of the ten matched letters; the loop's own increment takes the tenth.
        i += 9;
        continue;
      }
    }
    out += c;
  }
  if (out != text) RecordScriptConversion(text, out);
  return out;
}

// With no converter installed the text comes back as it was and nothing is recorded.
CString ConvertOldExpression(const CString& text) {
  if (text.IsEmpty() || !g_expressionConverter) return text;
  const CString out = g_expressionConverter(text);
  if (out != text) RecordScriptConversion(text, out);
  return out;
}

OldExpressionConverter SetOldExpressionConverter(OldExpressionConverter converter) {
  OldExpressionConverter previous = g_expressionConverter;
  g_expressionConverter = converter;
  return previous;
}

// Each limit is the first version that no longer needs its step. With limits 3 and 4, version 2
// gets both steps, version 3 only the expression step and version 4 neither. Operators go first,
// so the expression converter sees their new form.
void UpgradeOldActionText(CString& text, int version, int operatorsBefore, int expressionBefore) {
  if (version < operatorsBefore) text = ConvertOldOperators(text);
  if (version < expressionBefore) text = ConvertOldExpression(text);
}

namespace {

void AddConversionPair(CString oldSpan, CString newSpan) {
  oldSpan.Trim();
  newSpan.Trim();
  if (oldSpan == newSpan) return;
  // The null character between the halves keeps pairs such as "a", "bc" and "ab", "c" from sharing
  // one key.
  if (!g_recordedPairs.insert(oldSpan.str() + u'\0' + newSpan.str()).second) return;
  g_oldFragments.push_back(oldSpan);
  g_newFragments.push_back(newSpan);
}

struct SWordRun {
  int start;
  int end;
};

// The runs of characters above the space.
std::vector<SWordRun> WordRuns(const CString& t, int from, int to) {
  std::vector<SWordRun> runs;
  int p = from;
  while (p < to) {
    while (p < to && t[p] <= u' ') ++p;
    if (p >= to) break;
    const int s = p;
    while (p < to && t[p] > u' ') ++p;
    runs.push_back({s, p});
  }
  return runs;
}

}  // namespace

// Strips the common start and end, widens the rest to whole words and records the differing
// stretches. For "a&b" and "a add b" the middle grows to the full texts, no word matches, and one
// pair holds both.
void RecordScriptConversion(const CString& before, const CString& after) {
  if (g_recordSuppressed || before == after) return;
  const int a = before.GetLength(), b = after.GetLength();
  int prefix = 0;
  while (prefix < a && prefix < b && before[prefix] == after[prefix]) ++prefix;
  // The suffix may not reach into the prefix. For "aa" and "aaa" the prefix takes 2 characters,
  // which leaves none for the suffix.
  int suffix = 0;
  while (suffix < a - prefix && suffix < b - prefix && before[a - 1 - suffix] == after[b - 1 - suffix]) ++suffix;
  // The changed middle, widened to whole words (runs above the space) in
  // both texts.
  auto wordStart = [](const CString& t, int p) {
    while (p > 0 && t[p - 1] > u' ') --p;
    return p;
  };
  auto wordEnd = [](const CString& t, int p) {
    while (p < t.GetLength() && t[p] > u' ') ++p;
    return p;
  };
  const int s1 = wordStart(before, prefix), s2 = wordStart(after, prefix);
  const int e1 = wordEnd(before, a - suffix), e2 = wordEnd(after, b - suffix);
  // Each difference inside the middle is a pair of its own: the words of
  // both sides are matched (longest common run of equal words) and each
  // stretch of unmatched words gives one pair. A middle too long to match
  // word by word is recorded whole.
  const std::vector<SWordRun> x = WordRuns(before, s1, std::max(s1, e1)), y = WordRuns(after, s2, std::max(s2, e2));
  const size_t n = x.size(), m = y.size();
  auto word = [](const CString& t, const SWordRun& r) { return t.Mid(r.start, r.end - r.start); };
  // The product bounds the size of the match table: 2000 by 2000 words are still matched. With no
  // words on one side there is nothing to match.
  if (n == 0 || m == 0 || n * m > 4000000) {
    AddConversionPair(before.Mid(s1, std::max(0, e1 - s1)), after.Mid(s2, std::max(0, e2 - s2)));
    return;
  }
  std::vector<CString> xw(n), yw(m);
  for (size_t i = 0; i < n; ++i) xw[i] = word(before, x[i]);
  for (size_t j = 0; j < m; ++j) yw[j] = word(after, y[j]);
  // lcs[i][j]: the common words of x[i..] and y[j..].
  std::vector<uint32_t> lcs((n + 1) * (m + 1), 0);
  auto at = [&](size_t i, size_t j) -> uint32_t& { return lcs[i * (m + 1) + j]; };
  // Filled from the ends because a cell needs those after it. The extra row and column stay 0 and
  // stand for a side with no words left.
  for (size_t i = n; i-- > 0;)
    for (size_t j = m; j-- > 0;) at(i, j) = xw[i] == yw[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
  size_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && xw[i] == yw[j]) {
      ++i;
      ++j;
      continue;
    }
    const size_t i0 = i, j0 = j;
    while ((i < n || j < m) && !(i < n && j < m && xw[i] == yw[j])) {
      // Skips the word whose loss keeps the longer match, the old side on a tie. The tests on `j`
      // and `i` come first so that the table is not read past its edge.
      if (j >= m || (i < n && at(i + 1, j) >= at(i, j + 1)))
        ++i;
      else
        ++j;
    }
    // Cut from the source text, so spacing between the words survives. A pure insertion leaves the
    // old side empty, a pure deletion the new one.
    const CString oldSpan = i > i0 ? before.Mid(x[i0].start, x[i - 1].end - x[i0].start) : CString();
    const CString newSpan = j > j0 ? after.Mid(y[j0].start, y[j - 1].end - y[j0].start) : CString();
    AddConversionPair(oldSpan, newSpan);
  }
}

void SuppressScriptConversionRecord(bool on) { g_recordSuppressed = on; }

void ClearScriptConversionRecord() {
  g_oldFragments.clear();
  g_newFragments.clear();
  g_recordedPairs.clear();
}

const std::vector<CString>& GetConvertedOldFragments() { return g_oldFragments; }
const std::vector<CString>& GetConvertedNewFragments() { return g_newFragments; }

// ---------------------------------------------------------------------------
// The transform action of old movies

IMPLEMENT_SERIAL(CActionTransform, CActionObj, VERSIONABLE_SCHEMA | 4)

void CActionTransform::Serialize(CArchive& ar) {
  CActionObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  const BYTE v = SerializeSchemaByte(ar, kSchema);
  if (ar.IsStoring()) {
    for (int m : mode) ar << int32_t(m);
    for (double d : value) ar << d;
    for (const CString& e : expression) ar << e;
    return;
  }
  // Layout 1 holds modes and numbers only, and expressions follow from layout 2. The read order
  // must match the order written above.
  if (v >= 1) {
    for (int& m : mode) m = ReadActionInt32(ar);
    for (double& d : value) ar >> d;
  }
  if (v >= 2) {
    for (CString& e : expression) e = ReadActionText(ar);
  }
  for (CString& e : expression) UpgradeOldActionText(e, v, 3, 4);
}

// An expression wins over the number, which is used only when the expression is empty.
CString CActionTransform::GetValueText(int index) const {
  if (index < 0 || index >= kPropertyCount) return CString();
  if (!expression[index].IsEmpty()) return expression[index];
  return FormatScriptNumber(value[index]);
}

// Replaces the transforms among the children, searching the other children recursively. Each pass
// handles one transform and then starts again from the head, because the list has changed.
void ConvertTransformActions(CDorvoObj* object) {
  static const char16_t* const kNames[CActionTransform::kPropertyCount] = {u"_x",        u"_y",       u"_xscale",
                                                                          u"_yscale",   u"_rotation", u"_alpha",
                                                                          u"_visible"};
  if (!object) return;
  for (int guard = 0; guard < 1000000; ++guard) {
    CDorvoObjList& children = object->GetChildren();
    POSITION found = nullptr;
    for (POSITION pos = children.GetHeadPosition(); pos;) {
      POSITION here = pos;
      CDorvoObj* child = children.GetNext(pos);
      if (dynamic_cast<CActionTransform*>(child)) {
        found = here;
        break;
      }
      ConvertTransformActions(child);
    }
    if (!found) return;
    auto* transform = static_cast<CActionTransform*>(children.GetAt(found));
    for (int i = 0; i < CActionTransform::kPropertyCount; ++i) {
      // Mode 0 leaves the property alone, so a transform with only zero modes disappears without
      // an assignment.
      if (transform->mode[i] == 0) continue;
      auto* assign = new CActionAssign(object);
      assign->SetVariable(CString(kNames[i]));
      // Modes in use start at 1 and operators at 0, so mode 1 becomes operator 0.
      assign->SetOperator(transform->mode[i] - 1);
      assign->SetExpression(transform->GetValueText(i));
      // Inserting before the same position each time keeps the assignments in the order of
      // `kNames`.
      object->InsertChildBefore(found, assign);
    }
    // Deleted last, because the loop above still reads its modes and values and inserts at its
    // position.
    object->DeleteChildAt(object->FindChild(transform));
  }
}
