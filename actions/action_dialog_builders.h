// The pieces the action and event dialogs are built from: fields bound to
// an object's getters and setters, expression toggles, modes only the
// dialog has, lists, captions and view rules, and the field sets the
// actions share with their events (declarations, comments, functions).
#pragma once

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "actions/action_dialog_model.h"
#include "actions/action_fields.h"
#include "model/dorvo_obj.h"

namespace action_dialog_builders {

using Field = SActionDialogField;

inline CString Flag(bool on) { return CString(on ? u"1" : u"0"); }
inline bool IsOn(const CString& v) { return v == CString(u"1"); }
inline CString Int(int v) { return CString::FromInt(v); }

inline bool ParseInt(const CString& text, int& out) {
  CString t = text;
  t.Trim();
  const std::string s = t.ToUtf8();
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (errno != 0 || *end != 0 || v < -2147483647L - 1 || v > 2147483647L) return false;
  out = int(v);
  return true;
}

template <class T>
Field MakeField(int id, const char16_t* label, Field::EKind kind, std::function<CString(const T&)> get,
                std::function<void(T&, const CString&)> set, std::vector<CString> choices = {}) {
  Field f;
  f.id = id;
  f.label = CString(label);
  f.kind = kind;
  f.choices = std::move(choices);
  f.get = [get](const CDorvoObj& a) { return get(static_cast<const T&>(a)); };
  if (set) f.set = [set](CDorvoObj& a, const CString& v) { set(static_cast<T&>(a), v); };
  return f;
}

inline std::vector<CString> Texts(std::initializer_list<const char16_t*> list) {
  std::vector<CString> out;
  for (const char16_t* s : list) out.emplace_back(s);
  return out;
}

template <class T, class R>
Field Text(int id, const char16_t* label, R (T::*get)() const, void (T::*set)(const CString&)) {
  return MakeField<T>(
      id, label, Field::kText, [get](const T& a) { return CString((a.*get)()); },
      [set](T& a, const CString& v) { (a.*set)(v); });
}

// A fixed menu of ready-made values.
inline Field WithMenu(Field f, std::vector<CString> list) {
  f.suggestions = [list = std::move(list)](const CActionDialogModel&, CDorvoObj*) { return list; };
  return f;
}
inline Field WithMenu(Field f, std::initializer_list<const char16_t*> entries) { return WithMenu(std::move(f), Texts(entries)); }

// The types a declaration's or a catch's type field offers.
inline std::vector<CString> DeclarationTypes() {
  return Texts({u"*", u"Number", u"Boolean", u"String", u"Object", u"Array", u"Function", u"Date", u"Error",
                u"MovieClip", u"Button", u"TextField", u"Video", u"ExternalFLV"});
}

using Rule = std::function<bool(const CActionDialogModel&)>;

inline Rule WhenOn(const char16_t* toggle) {
  const CString t(toggle);
  return [t](const CActionDialogModel& m) { return m.IsChecked(t); };
}

inline Rule WhenValue(const char16_t* label, const char16_t* value) {
  const CString l(label), v(value);
  return [l, v](const CActionDialogModel& m) { return m.GetValueOf(l) == v; };
}

inline Field WithCaption(Field f, const char16_t* text) {
  const CString c(text);
  f.caption = [c](const CActionDialogModel&) { return c; };
  return f;
}

// The "(e)" toggle beside a text field: on, the text is an expression.
template <class T>
Field ExpressionToggle(int id, const char16_t* label, std::function<bool(const T&)> get,
                       std::function<void(T&, bool)> set) {
  Field f = MakeField<T>(
      id, label, Field::kToggle, [get](const T& x) { return Flag(get(x)); },
      [set](T& x, const CString& v) { set(x, IsOn(v)); });
  f.besideField = true;
  return WithCaption(std::move(f), u"(e)");
}

// A text that is literal or, with its toggle on, an expression.
inline Field Switchable(Field f, const char16_t* toggle, Field::EMarks marks = Field::kMarksBoth) {
  f.toggle = CString(toggle);
  f.marks = marks;
  return f;
}

inline Field Expression(Field f) {
  f.expression = true;
  return f;
}

// A field only the dialog has: a mode worked out from the object's fields.
template <class T>
Field Mode(int id, const char16_t* label, Field::EKind kind, std::function<int(const T&)> get,
           std::vector<CString> choices, std::vector<int> ids = {}) {
  Field f = MakeField<T>(
      id, label, kind, [get](const T& x) { return Int(get(x)); }, nullptr, std::move(choices));
  f.choiceIds = std::move(ids);
  return f;
}

// An ordered list of texts (arguments, parameters); an empty entry is
// stored as `empty`.
template <class T>
Field ListOf(int id, const char16_t* label, std::function<std::vector<CString>(const T&)> get,
             std::function<void(T&, const std::vector<CString>&)> set, const char16_t* empty) {
  const CString placeholder(empty);
  return MakeField<T>(
      id, label, Field::kList, [get](const T& x) { return CActionDialogModel::JoinItems(get(x)); },
      [set, placeholder](T& x, const CString& v) {
        std::vector<CString> items = CActionDialogModel::SplitItems(v);
        for (CString& item : items)
          if (item.IsEmpty()) item = placeholder;
        set(x, items);
      });
}


// The fields the declaration action and the declaration event share: the
// name, the type, the value and the four flags (public before private, so
// that ticking both leaves it private); Public, Private and Static show for
// an event and inside a class block.
template <class T>
void DeclarationFields(std::vector<Field>& f, bool event) {
  f.push_back(Text<T>(2245, u"Name:", &T::GetVariableName, &T::SetVariableName));
  f.push_back(WithMenu(Text<T>(3107, u"Type:", &T::GetType, &T::SetType), DeclarationTypes()));
  f.push_back(Text<T>(3147, u"Value:", &T::GetValue, &T::SetValue));
  f.back().multiline = true;
  const Rule inClass = [event](const CActionDialogModel& m) { return event || m.IsInClassBlock(); };
  static const struct {
    int id;
    const char16_t* label;
    int modifier;
  } kFlags[] = {{1364, u"Constant", -1}, {2046, u"Public", kPublic}, {2045, u"Private", kPrivate}, {2048, u"Static", kStatic}};
  for (const auto& flag : kFlags) {
    const int m = flag.modifier;
    f.push_back(MakeField<T>(
        flag.id, flag.label, Field::kToggle, [m](const T& x) { return Flag(x.HasModifier(m)); },
        [m](T& x, const CString& v) { x.SetModifier(m, IsOn(v)); }));
    if (m >= 0) f.back().shown = inClass;
  }
}

// The comment of an action or an event: inline (a block comment, several
// lines) or end of line (one line; a second line gets its own "//").
template <class T>
void CommentFields(CActionDialogModel& model) {
  std::vector<Field>& f = model.Fields();
  f.push_back(Mode<T>(1328, u"Comment form", Field::kRadio, [](const T& x) { return x.IsBlockForm() ? 0 : 1; },
                      Texts({u"Inline comment", u"End-of-line comment"}), {1328, 1326}));
  f.back().onEdit = [](CActionDialogModel& m, const CString& old) {
    const CString now = m.GetValueOf(CString(u"Comment form"));
    if (old == now) return;
    if (now == CString(u"1")) {
      CString text = m.GetValueOf(CString(u"Comment:"));
      text.Remove(u'\r');
      text.Replace(u"\n", u"\n//");
      m.SetValue(CString(u"//"), text);
    } else {
      m.SetValue(CString(u"Comment:"), m.GetValueOf(CString(u"//")));
    }
  };
  f.push_back(MakeField<T>(1324, u"Comment:", Field::kMultilineText, [](const T& x) { return x.GetText(); }, nullptr));
  f.back().shown = WhenValue(u"Comment form", u"0");
  // The inline form shows the block comment's own delimiters around its
  // text, the end-of-line form its "//".
  f.back().caption = [](const CActionDialogModel&) { return CString(u"/*"); };
  f.back().captionId = 1329;
  f.back().after = CString(u"*/");
  f.back().afterId = 1323;
  f.back().tip = CString(u"Comments (whatever you want to say)");
  f.push_back(MakeField<T>(
      1325, u"//", Field::kText,
      [](const T& x) {
        CString one = x.GetText();
        one.Remove(u'\r');
        one.Replace(u"\n", u" ");
        return one;
      },
      nullptr));
  f.back().shown = WhenValue(u"Comment form", u"1");
  f.back().captionId = 1327;
  model.SetWrite([](CActionDialogModel& m, CDorvoObj& o, bool write) {
    auto& x = static_cast<T&>(o);
    const bool block = m.GetValueOf(CString(u"Comment form")) == CString(u"0");
    CString text = block ? m.GetValueOf(CString(u"Comment:")) : m.GetValueOf(CString(u"//"));
    text.Remove(u'\r');
    CString stored = x.GetText();
    stored.Remove(u'\r');
    // The one-line view of a comment of several lines is not an edit.
    if (!block && m.GetValueOf(CString(u"//")) == m.GetFields()[2].get(o)) text = stored;
    if (text == stored && block == x.IsBlockForm()) return false;
    if (write) x.SetComment(text, block);
    return true;
  });
}

// A function's name, return type and parameters (an empty parameter is
// "unnamed"): the method action and the function event.
template <class T>
void FunctionFields(std::vector<Field>& f, CString (*name)(const T&), void (*setName)(T&, const CString&)) {
  f.push_back(WithCaption(MakeField<T>(1685, u"Name:", Field::kText, name, setName), u"Function:"));
  f.push_back(WithCaption(
      MakeField<T>(
          1686, u"Returns:", Field::kText, [](const T& x) { return CString(x.GetReturnType()); },
          [](T& x, const CString& v) { x.SetReturnType(v); }),
      u"Type:"));
}


}  // namespace action_dialog_builders
