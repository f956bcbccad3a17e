// Parameter values of author components.
#include "components/component_parameters.h"

#include <algorithm>
#include <cmath>

#include "components/values/qj_object.h"
#include "model/component_texts.h"
#include "model/dorvo_obj.h"
#include "model/util/script_text.h"

namespace {

// Converts, replaces and changes the parameter values of a component and answers the authoring
// page's questions about types and controls. A new definition list first has its values worked out
// from the old names, types and values; then the parameters object is cleared and refilled, and
// the definition arrays are rebuilt. That order matters, because both rebuilds destroy what the
// conversion reads. Ordinary value edits take another path, which logs an undo step, writes the
// values and then applies the changes. The semicolon lists in the control parameters supply limits
// and choices to the conversion and counts to the mismatch check.
enum { kControlEdit = 1, kControlList = 2, kControlSpin = 4, kControlColor = 6 };

// The loop runs one step past the end so that the last piece is stored too. Empty pieces are
// dropped, so "a;;b" gives two items, and spaces are kept.
std::vector<CString> SplitSemicolons(const CString& text) {
  std::vector<CString> items;
  int start = 0;
  for (int i = 0; i <= text.GetLength(); ++i) {
    if (i == text.GetLength() || text[i] == u';') {
      if (i > start) items.push_back(text.Mid(start, i - start));
      start = i + 1;
    }
  }
  return items;
}

// Reads leading digits and stops at the first other character: "12px" gives 12 and "abc" gives 0.
int ParseInt(const CString& text) {
  long long v = 0;
  int i = 0;
  while (i < text.GetLength() && text[i] == u' ') ++i;
  bool negative = false;
  if (i < text.GetLength() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  for (; i < text.GetLength() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    v = v * 10 + (text[i] - u'0');
    // Stopping here keeps v far from overflowing, while 2147483648 itself still passes so that the
    // lowest int can be read. Larger numbers end at the int limits through the clamp.
    if (v > 2147483648ll) break;
  }
  v = negative ? -v : v;
  return int(std::clamp<long long>(v, -2147483647ll - 1, 2147483647ll));
}

// A whole number stored as kNumber is not an integer here, so conversion to int sends it through
// the rounding branch.
bool IsInteger(const CQJValue& v) { return v.GetKind() == CQJValue::kInt; }
bool IsNumber(const CQJValue& v) { return v.GetKind() == CQJValue::kNumber; }
bool IsBool(const CQJValue& v) { return v.GetKind() == CQJValue::kBool; }

}  // namespace

CQJValue ConvertParameterValue(const CQJValue& in, int oldType, int type, int control, const CString& params) {
  CQJValue v = in;
  // A colour's bits mean nothing as a quantity, so the value restarts at 0 and the branch for the
  // new type then works on that 0.
  if ((type == COMPONENT_TYPE_INT || type == COMPONENT_TYPE_NUMBER) && oldType == COMPONENT_TYPE_COLOR) v = CQJValue(0);
  switch (type) {
    case COMPONENT_TYPE_BOOLEAN:
      if (oldType != COMPONENT_TYPE_BOOLEAN && !IsBool(v)) v = CQJValue(false);
      break;
    case COMPONENT_TYPE_STRING:
      if (type != oldType && !v.IsString()) {
        v = CQJValue(CString());
      } else if (control == kControlEdit) {
        const CString s = v.ToString();
        // A single-line edit control keeps the text before the first line break: "ab\r\ncd"
        // becomes "ab".
        const int cut = s.Find(CString(u"\r\n"));
        if (cut > 0) v = CQJValue(s.Left(cut));
      }
      break;
    case COMPONENT_TYPE_FILE_LIST:
    case COMPONENT_TYPE_FILE_OPEN:
      // Unlike the folder case below, a type change clears even a string, so switching between the
      // two file types also empties the value.
      if (oldType != type || !v.IsString()) v = CQJValue(CString());
      break;
    case COMPONENT_TYPE_FOLDER:
      if (type != oldType && !v.IsString()) v = CQJValue(CString());
      break;
    case COMPONENT_TYPE_INT:
      if (oldType == COMPONENT_TYPE_INT || IsInteger(v)) {
        if (control == kControlSpin) {
          const std::vector<CString> p = SplitSemicolons(params);
          // Missing limits default to 0 and 100, and reversed ones are swapped. "200" alone gives
          // 200 and 100, hence the range 100 to 200, and a value of 50 becomes 100.
          int lo = p.size() > 0 ? ParseInt(p[0]) : 0;
          int hi = p.size() > 1 ? ParseInt(p[1]) : 100;
          if (lo > hi) std::swap(lo, hi);
          const int x = v.ToInt();
          if (x < lo) {
            v = CQJValue(lo);
          } else if (x > hi) {
            v = CQJValue(hi);
          }
        } else if (control == kControlList) {
          const std::vector<CString> items = SplitSemicolons(params);
          bool found = false;
          // Items are compared as text, so " 5" does not match the value 5. Without a match the
          // first item is parsed as a number; an empty list leaves the value alone.
          for (const CString& item : items) found = found || item == v.ToString();
          if (!items.empty() && !found) v = CQJValue(ParseInt(items[0]));
        }
      } else if (IsNumber(v)) {
        const double d = v.ToNumber();
        // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3. The clamp comes before
        // the cast because converting an out-of-range double to int is undefined; NaN and
        // infinities give 0.
        const double r = d >= 0 ? d + 0.5 : d - 0.5;
        v = CQJValue(std::isfinite(r) ? int(std::clamp(std::trunc(r), -2147483648.0, 2147483647.0)) : 0);
      } else {
        v = CQJValue(0);
      }
      break;
    case COMPONENT_TYPE_NUMBER:
      if (oldType != COMPONENT_TYPE_NUMBER && !IsNumber(v)) v = CQJValue(IsInteger(v) ? double(v.ToInt()) : 0.0);
      break;
    case COMPONENT_TYPE_COLOR: {
      const double n = v.ToNumber();
      const DWORD u = v.IsUndefined() || !std::isfinite(n) ? 0 : DWORD(int64_t(n));
      // A value from another type passes as a colour only if it survives the trip through 32
      // unsigned bits. -1 wraps to 4294967295 and 1.5 is cut to 1, so both get the default colour.
      if (oldType != COMPONENT_TYPE_COLOR && !(std::isfinite(n) && double(u) == n)) {
        v = CQJValue::FromUnsigned(kDefaultParameterColor);
      } else if (control == kControlColor && (u >> 24) != 0xFF) {
        // This control keeps colours opaque: 0x00123456 becomes 0xFF123456.
        v = CQJValue::FromUnsigned(u | 0xFF000000u);
      }
      break;
    }
    default:
      break;
  }
  return v;
}

CQJValue GetParameterValue(CDorvoObj& object, const CString& name) {
  CQJValue v;
  if (CQJObjectBase* p = object.GetParametersObject(false)) p->GetProperty(name, v, true);
  return v;
}

void ApplyParameterDefinitions(CDorvoObj& object, const std::vector<SComponentParameter>& entries) {
  const CComponentArrays& now = object.GetComponentArrays();
  // Collected before anything is cleared, since the conversion still needs the old values and
  // types.
  std::vector<std::pair<CString, CQJValue>> values;
  for (size_t k = 0; k < entries.size(); ++k) {
    const SComponentParameter& e = entries[k];
    // Groups and documentation entries carry no value, so they are skipped here, yet the loop that
    // rebuilds the definitions keeps them.
    if (e.name.IsEmpty() || e.type < 0 || e.type == COMPONENT_TYPE_GROUP ||
        e.type == COMPONENT_TYPE_DOCUMENTATION || e.control < 0)
      continue;
    CQJValue v = GetParameterValue(object, e.name);
    int oldType = -1;
    for (size_t i = 0; i < now.paramNames.size(); ++i) {
      if (now.paramNames[i] == e.name) {
        oldType = i < now.paramTypes.size() ? now.paramTypes[i] : -1;
        break;
      }
    }
    if (oldType < 0) {
      // A parameter renamed in place keeps the value of the one it was.
      if (k < now.paramNames.size()) {
        // A rename is recognised by position. With old names a, b and new names a, c, the entry c
        // takes b's value because b is gone; with x, a, b the new x takes nothing because a is
        // still in use.
        bool stillUsed = false;
        for (const SComponentParameter& other : entries) stillUsed = stillUsed || other.name == now.paramNames[k];
        if (!stillUsed) {
          CQJValue old = GetParameterValue(object, now.paramNames[k]);
          if (!old.IsUndefined()) v = old;
        }
      }
      // A value whose old type is unknown is treated as already having the new type, so the resets
      // for a type change are skipped while the control's limits still apply.
      if (!v.IsUndefined()) oldType = e.type;
    }
    values.emplace_back(e.name, ConvertParameterValue(v, oldType, e.type, e.control, e.controlParams));
  }
  CQJObjectBase* params = object.GetParametersObject(true);
  // Tracking is off while the object is refilled and then returns to its earlier state.
  const bool tracking = params->IsTrackingChanges();
  params->SetTrackChanges(false);
  params->Clear();
  for (const auto& [name, value] : values) params->SetProperty(name, value, false);
  params->SetTrackChanges(tracking);

  // This must be a copy: `now` refers to the object's own arrays, which the next call clears.
  std::vector<bool> wizardFlags = now.paramFlags2;
  object.ClearComponentParameters();
  CComponentArrays& c = object.GetComponentArraysMutable();
  size_t k = 0;
  for (const SComponentParameter& e : entries) {
    if (e.name.IsEmpty() || e.type < 0 || e.control < 0) continue;
    c.paramNames.push_back(e.name);
    c.paramTexts2.push_back(e.displayName);
    c.paramTexts3.push_back(e.prompt);
    c.paramTypes.push_back(e.type);
    c.paramControlKinds.push_back(e.control);
    c.paramTexts4.push_back(e.controlParams);
    c.paramTexts5.push_back(e.displayParams);
    c.paramAssociated.push_back(e.associated);
    c.paramExported.push_back(e.exported);
    // k counts kept entries, so dropped ones do not shift the flags. Old flags true, false over
    // three kept entries give true, false, false.
    c.paramFlags2.push_back(k < wizardFlags.size() && wizardFlags[k]);
    ++k;
  }
}

void ApplyComponentDefinition(CDorvoObj& object, const CComponentDefinition& definition) {
  CComponentDefinition now;
  now.ReadFrom(object);
  if (now.parameters != definition.parameters) ApplyParameterDefinitions(object, definition.parameters);
  CComponentDefinition rest = definition;
  // Read again because the parameters may just have been replaced. Writing back what the object
  // now holds, rather than the caller's list, keeps dropped entries out and the carried-over flags
  // in.
  now.ReadFrom(object);
  rest.parameters = now.parameters;
  rest.WriteTo(object);
}

bool ChangeParameterValues(CDorvoObj& object, const std::vector<std::pair<CString, CQJValue>>& values,
                           const CString& undoLabel) {
  if (object.IsReadonlyParameters() || object.GetComponentArrays().paramNames.empty()) return false;
  std::vector<std::pair<CString, CQJValue>> changes;
  for (const auto& [name, value] : values) {
    CQJValue now = GetParameterValue(object, name);
    bool sameKind = false;
    // Equality alone is not enough to skip a value; the kinds must match too.
    if (now.EqualsSameType(value, sameKind) && sameKind) continue;
    changes.emplace_back(name, value);
  }
  // Leaving before LogChange avoids an undo step that changes nothing.
  if (changes.empty()) return false;
  const bool hasApplyHooks =
      !object.GetHookText(HOOK_APPLY_BEFORE).IsEmpty() || !object.GetHookText(HOOK_APPLY_AFTER).IsEmpty();
  object.LogChange(undoLabel.IsEmpty() ? CString(u"Change property for ") + object.GetNameOrTypeName() : undoLabel, 0,
                   hasApplyHooks ? 0 : 4);
  CQJObjectBase* params = object.GetParametersObject(true);
  params->SetTrackChanges(true);
  object.SetChangedParameterName(changes.front().first);
  // Must run before the values are written, so that it records the old value. With several
  // changes, only the first one's name and old value are noted.
  object.SetLastParameterValue(GetParameterValue(object, changes.front().first));
  for (const auto& [name, value] : changes) params->SetProperty(name, value, false);
  object.ApplyParameterChanges();
  return true;
}

// Different names can end up the same, as "Size 1" and "Size1" do, and a name of punctuation alone
// becomes empty.
CString CleanParameterName(const CString& name) {
  std::u16string out;
  for (int i = 0; i < name.GetLength(); ++i) {
    const char16_t c = name[i];
    if (IsLetterUnit(c) || IsDigitUnit(c) || c == u'_') out += c;
  }
  return CString(out);
}

bool IsParameterCellDisabled(int column, int type, int control) {
  const bool listLike = control == 2 || control == 3;
  switch (column) {
    case 5:
      if (type == -1) return true;
      if (type == 1 || type == 2 || type == 4 || type == 6 || type == 7 || type == 8 || type == 9) return false;
      // The remaining types need a control that uses parameters: type 3 is closed with control 1
      // and open with control 2.
      return !(listLike || control == 4 || control == 12);
    case 6:
      if (type == -1 || type == 4) return true;
      if (type == 8 || type == 9) return false;
      return !listLike;
    case 7:
      return type == -1 || type == 0 || type == 6;
    default:
      return false;
  }
}

// Empty pieces do not count. "One;Two" against "1;2;3" is a mismatch, and so is "One" against an
// empty control list; an empty display list never is.
bool ParameterListsMismatch(int type, const CString& controlParams, const CString& displayParams) {
  if (type == COMPONENT_TYPE_FILE_LIST || type == COMPONENT_TYPE_FILE_OPEN) return false;
  const size_t shown = SplitSemicolons(displayParams).size();
  return shown > 0 && shown != SplitSemicolons(controlParams).size();
}

// The order matters, because ControlFittingParameterType falls back to the first entry.
std::vector<int> ControlsForParameterType(int type) {
  // Type codes: 0 group, 1 int, 2 number, 3 string, 4 boolean, 5 colour,
  // 6 documentation, 7 object properties, 8 file list, 9 file, 10 folder.
  switch (type) {
    case 0: return {0};
    case 1: return {1, 4, 2, 3};
    case 2: return {1, 2, 3};
    case 3: return {1, 8, 22, 2, 3};
    case 4: return {2, 20, 21, 3};
    case 5: return {5, 6};
    case 6: return {10, 9, 11};
    case 7: return {12};
    case 8:
    case 9: return {13, 16, 14, 15, 17, 18, 19};
    case 10: return {23};
    default: return {};
  }
}

int ControlFittingParameterType(int type, int control) {
  const std::vector<int> suits = ControlsForParameterType(type);
  // An unknown type keeps its control, and the check also protects front() from an empty list.
  // Otherwise control 4 stays for type 1 but becomes 1 for type 2.
  if (suits.empty()) return control;
  return std::find(suits.begin(), suits.end(), control) != suits.end() ? control : suits.front();
}
