#include "actions/action_dialog_model.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <cmath>
#include <cstdlib>
#include <string>

#include "actions/block_actions.h"
#include "actions/condition_blocks.h"
#include "actions/content_actions.h"
#include "actions/declaration_actions.h"
#include "actions/goto_action.h"
#include "actions/statement_actions.h"
#include "actions/target_blocks.h"
#include "actions/timeline_actions.h"
#include "actions/url_actions.h"
#include "model/action_obj.h"
#include "actions/action_suggestions.h"
#include "model/util/script_text.h"
#include "model/util/target_paths.h"

namespace {

using Field = SActionDialogField;

CString Flag(bool on) { return CString(on ? u"1" : u"0"); }
bool IsOn(const CString& v) { return v == CString(u"1"); }
CString Int(int v) { return CString::FromInt(v); }

bool ParseInt(const CString& text, int& out) {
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

bool ParseNumber(const CString& text, double& out) {
  CString t = text;
  t.Trim();
  const std::string s = t.ToUtf8();
  if (s.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (*end != 0 || !std::isfinite(v)) return false;
  out = v;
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
  f.get = [get](const CActionObj& a) { return get(static_cast<const T&>(a)); };
  f.set = [set](CActionObj& a, const CString& v) { set(static_cast<T&>(a), v); };
  return f;
}

std::vector<CString> Texts(std::initializer_list<const char16_t*> list);

// The "Target:" field: the paths of the clips (only movie clips for the
// actions that play or stop a timeline) that the script can address;
// `global` puts "_global" first for the actions that may name a global.
Field Target(bool spritesOnly = false, bool global = false) {
  Field f = MakeField<CActionObj>(
      1029, u"Target:", Field::kText, [](const CActionObj& a) { return a.GetTarget(); },
      [](CActionObj& a, const CString& v) { a.SetTarget(v); });
  f.suggestions = [spritesOnly, global](const CActionDialogModel&, CDorvoObj* owner) {
    std::vector<CString> list;
    if (global) list.emplace_back(u"_global");
    const std::vector<CString> targets = ListTargetPaths(owner, spritesOnly);
    list.insert(list.end(), targets.begin(), targets.end());
    return list;
  };
  return f;
}

// A fixed menu of ready-made values.
Field WithMenu(Field f, std::initializer_list<const char16_t*> entries) {
  f.suggestions = [list = Texts(entries)](const CActionDialogModel&, CDorvoObj*) { return list; };
  return f;
}

// The frame labels of the timeline that the dialog's target addresses.
Field WithFrameLabels(Field f) {
  f.suggestions = [](const CActionDialogModel& m, CDorvoObj* owner) {
    return ListFrameLabels(owner, m.GetValueOf(CString(u"Target:")));
  };
  return f;
}

// The properties a clip's name field offers; a dynamic or input text's
// script also offers the text's own.
const std::initializer_list<const char16_t*> kClipProperties = {
    u"_x",        u"_y",          u"_xscale",     u"_yscale",    u"_rotation", u"_alpha",   u"_visible", u"_name",
    u"_delta",    u"_age",        u"_vx",         u"_vy",        u"_vxscale",  u"_vyscale", u"_vrotation",
    u"_valpha",   u"_ax",         u"_ay",         u"_axscale",   u"_ayscale",  u"_arotation", u"_aalpha",
    u"_fx",       u"_fy",         u"_fxscale",    u"_fyscale",   u"_frotation", u"_falpha", u"_highquality",
    u"_soundbuftime", u"_focusrect"};

// The types a declaration's or a catch's type field offers.
const std::initializer_list<const char16_t*> kDeclarationTypes = {
    u"*",     u"Number", u"Boolean",   u"String", u"Object", u"Array",       u"Function",
    u"Date",  u"Error",  u"MovieClip", u"Button", u"TextField", u"Video", u"ExternalFLV"};

// The assignment operators in the order the operator choice shows them,
// with the code each stands for (code 6 has no entry).
struct SOperatorEntry {
  const char16_t* text;
  int code;
};
constexpr SOperatorEntry kOperators[] = {
    {u"= (set value)", 0},        {u"+= (add or plus)", 1},   {u"-= (subtract)", 2},
    {u"*= (multiply by)", 3},     {u"/= (divide by)", 4},     {u"%= (mod by)", 5},
    {u"++ (increment)", 7},       {u"-- (decrement)", 8},     {u"|= (bitwise OR)", 9},
    {u"&= (bitwise AND)", 10},    {u"^= (bitwise XOR)", 11},  {u"<<= (bitwise shift left)", 12},
    {u">>= (bitwise shift right)", 13}, {u">>>= (bitwise unsigned shift right)", 14},
    {u"++ (pre increment)", 15},  {u"-- (pre decrement)", 16}};

int OperatorPosition(int code) {
  for (size_t i = 0; i < std::size(kOperators); ++i)
    if (kOperators[i].code == code) return int(i);
  // A stored code without an entry shows one place earlier.
  return std::clamp(code - 1, 0, int(std::size(kOperators)) - 1);
}

template <class T>
Field Text(int id, const char16_t* label, const CString& (T::*get)() const, void (T::*set)(const CString&)) {
  return MakeField<T>(
      id, label, Field::kText, [get](const T& a) { return (a.*get)(); }, [set](T& a, const CString& v) { (a.*set)(v); });
}

std::vector<CString> Texts(std::initializer_list<const char16_t*> list) {
  std::vector<CString> out;
  for (const char16_t* s : list) out.emplace_back(s);
  return out;
}

// A text split at commas outside brackets and strings.
std::vector<CString> SplitList(const CString& text) {
  std::vector<CString> out;
  CString current;
  int depth = 0;
  char16_t quote = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    if (quote) {
      if (c == u'\\' && i + 1 < text.GetLength()) {
        current += c;
        current += text[++i];
        continue;
      }
      if (c == quote) quote = 0;
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u'(' || c == u'[' || c == u'{') {
      ++depth;
    } else if (c == u')' || c == u']' || c == u'}') {
      --depth;
    } else if (c == u',' && depth == 0) {
      current.Trim();
      out.push_back(current);
      current.Empty();
      continue;
    }
    current += c;
  }
  current.Trim();
  if (!current.IsEmpty() || !out.empty()) out.push_back(current);
  return out;
}

CString JoinList(const std::vector<CString>& items) {
  CString out;
  for (size_t i = 0; i < items.size(); ++i) out += (i ? CString(u", ") : CString()) + items[i];
  return out;
}

}  // namespace

std::unique_ptr<CActionDialogModel> CActionDialogModel::For(const CActionObj& action) {
  auto m = std::make_unique<CActionDialogModel>();
  m->m_title = action.GetName();
  std::vector<Field>& f = m->m_fields;
  const CActionObj* a = &action;
  if (dynamic_cast<const CActionAssign*>(a)) {
    f.push_back(Target(false, true));
    // A name with a path (_root.ball._x, a/b:c) sets the target to the
    // path and the name to what follows its last separator.
    f.push_back(WithMenu(MakeField<CActionAssign>(
                             1156, u"Name:", Field::kText, [](const CActionAssign& x) { return x.GetVariable(); },
                             [](CActionAssign& x, const CString& v) {
                               const int cut = std::max(v.ReverseFind(u'.'), v.ReverseFind(u'/'));
                               if (cut > 0 && cut + 1 < v.GetLength()) {
                                 x.SetTarget(ResolveTargetPath(v.Left(cut)));
                                 x.SetVariable(v.Mid(cut + 1));
                               } else {
                                 x.SetVariable(v);
                               }
                             }),
                         kClipProperties));
    std::vector<CString> operators;
    for (const SOperatorEntry& e : kOperators) operators.emplace_back(e.text);
    f.push_back(MakeField<CActionAssign>(
        1159, u"Operator:", Field::kChoice, [](const CActionAssign& x) { return Int(OperatorPosition(x.GetOperator())); },
        [](CActionAssign& x, const CString& v) {
          int n = 0;
          if (ParseInt(v, n) && n >= 0 && n < int(std::size(kOperators))) x.SetOperator(kOperators[n].code);
        },
        std::move(operators)));
    f.push_back(Text<CActionAssign>(1161, u"Expression:", &CActionAssign::GetExpression, &CActionAssign::SetExpression));
    f.back().multiline = true;
  } else if (dynamic_cast<const CActionDeclaration*>(a)) {
    f.push_back(Text<CActionDeclaration>(1156, u"Name:", &CActionDeclaration::GetVariableName,
                                         &CActionDeclaration::SetVariableName));
    f.push_back(WithMenu(
        Text<CActionDeclaration>(1157, u"Type:", &CActionDeclaration::GetType, &CActionDeclaration::SetType),
        kDeclarationTypes));
    f.push_back(Text<CActionDeclaration>(1161, u"Value:", &CActionDeclaration::GetValue, &CActionDeclaration::SetValue));
    f.back().multiline = true;
    // Public is written before private, so that ticking both leaves the
    // declaration private (each clears the other).
    static const struct {
      int id;
      const char16_t* label;
      int modifier;
    } kFlags[] = {{1364, u"Constant", CActionDeclaration::kConst},
                  {2046, u"Public", kPublic},
                  {2045, u"Private", kPrivate},
                  {2048, u"Static", kStatic}};
    for (const auto& flag : kFlags) {
      const int m = flag.modifier;
      f.push_back(MakeField<CActionDeclaration>(
          flag.id, flag.label, Field::kToggle, [m](const CActionDeclaration& x) { return Flag(x.Has(m)); },
          [m](CActionDeclaration& x, const CString& v) { x.Set(m, IsOn(v)); }));
    }
  } else if (dynamic_cast<const CActionCall*>(a)) {
    f.push_back(Target());
    f.push_back(WithFrameLabels(MakeField<CActionCall>(
        1160, u"Frame:", Field::kText, [](const CActionCall& x) { return x.GetFrame(); },
        [](CActionCall& x, const CString& v) { x.SetFrame(v, x.IsFrameExpression()); })));
    f.push_back(MakeField<CActionCall>(
        1162, u"(e)", Field::kToggle, [](const CActionCall& x) { return Flag(x.IsFrameExpression()); },
        [](CActionCall& x, const CString& v) { x.SetFrame(x.GetFrame(), IsOn(v)); }));
  } else if (dynamic_cast<const CActionCallFunction*>(a)) {
    f.push_back(Target(false, true));
    f.push_back(Text<CActionCallFunction>(1156, u"Function:", &CActionCallFunction::GetFunctionName,
                                          &CActionCallFunction::SetFunctionName));
    f.back().suggestions = [](const CActionDialogModel&, CDorvoObj* owner) { return ListScriptFunctions(owner); };
    f.push_back(MakeField<CActionCallFunction>(
        1161, u"Arguments:", Field::kText,
        [](const CActionCallFunction& x) {
          std::vector<CString> args;
          for (int i = 0; i < x.GetArgumentCount(); ++i) args.push_back(x.GetArgument(i));
          return JoinList(args);
        },
        [](CActionCallFunction& x, const CString& v) { x.SetArguments(SplitList(v)); }));
  } else if (dynamic_cast<const CActionCase*>(a)) {
    f.push_back(Text<CActionCase>(1161, u"Value:", &CActionCase::GetValue, &CActionCase::SetValue));
  } else if (dynamic_cast<const CActionComment*>(a)) {
    f.push_back(Text<CActionComment>(1161, u"Comment:", &CActionComment::GetText, &CActionComment::SetText));
  } else if (dynamic_cast<const CActionElse*>(a)) {
    // The condition keeps its text while the else has none.
    f.push_back(Text<CActionElse>(1161, u"Condition:", &CActionElse::GetCondition, &CActionElse::SetCondition));
    f.push_back(MakeField<CActionElse>(
        1663, u"Else If Another Condition", Field::kToggle, [](const CActionElse& x) { return Flag(x.IsElseIf()); },
        [](CActionElse& x, const CString& v) { x.SetElseIf(IsOn(v)); }));
  } else if (dynamic_cast<const CActionFor*>(a)) {
    const auto* loop = static_cast<const CActionFor*>(a);
    const bool in = loop->IsForIn() || loop->IsForEach();
    f.push_back(Text<CActionFor>(1156, in ? u"Variable:" : u"Initialise:", &CActionFor::GetFirst, &CActionFor::SetFirst));
    if (!in) f.push_back(Text<CActionFor>(1157, u"Condition:", &CActionFor::GetSecond, &CActionFor::SetSecond));
    f.push_back(Text<CActionFor>(1161, in ? u"Object:" : u"Next:", &CActionFor::GetThird, &CActionFor::SetThird));
    // For-in is written before for-each, so that ticking both makes a
    // for each ... in loop (each clears the other).
    f.push_back(MakeField<CActionFor>(
        1834, u"For Name in Object", Field::kToggle, [](const CActionFor& x) { return Flag(x.IsForIn()); },
        [](CActionFor& x, const CString& v) { x.SetForIn(IsOn(v)); }));
    f.push_back(MakeField<CActionFor>(
        1833, u"For Value in Object", Field::kToggle, [](const CActionFor& x) { return Flag(x.IsForEach()); },
        [](CActionFor& x, const CString& v) { x.SetForEach(IsOn(v)); }));
  } else if (dynamic_cast<const CActionIfRandom*>(a)) {
    f.push_back(Text<CActionIfRandom>(1161, u"Chance:", &CActionIfRandom::GetChance, &CActionIfRandom::SetChance));
  } else if (dynamic_cast<const CActionIf*>(a)) {
    f.push_back(Text<CActionIf>(1161, u"Condition:", &CActionIf::GetCondition, &CActionIf::SetCondition));
  } else if (dynamic_cast<const CActionSwitch*>(a)) {
    f.push_back(Text<CActionSwitch>(1161, u"Value:", &CActionSwitch::GetTestValue, &CActionSwitch::SetTestValue));
  } else if (dynamic_cast<const CActionWhile*>(a)) {
    f.push_back(Text<CActionWhile>(1161, u"Condition:", &CActionWhile::GetCondition, &CActionWhile::SetCondition));
  } else if (dynamic_cast<const CActionWith*>(a)) {
    f.push_back(Text<CActionWith>(1161, u"Object:", &CActionWith::GetObject, &CActionWith::SetObject));
  } else if (dynamic_cast<const CActionCatch*>(a)) {
    f.push_back(Text<CActionCatch>(1156, u"Variable:", &CActionCatch::GetVariable, &CActionCatch::SetVariable));
    f.push_back(WithMenu(Text<CActionCatch>(1157, u"Type:", &CActionCatch::GetType, &CActionCatch::SetType),
                         kDeclarationTypes));
  } else if (dynamic_cast<const CActionReturn*>(a)) {
    f.push_back(Text<CActionReturn>(1161, u"Value:", &CActionReturn::GetValue, &CActionReturn::SetValue));
  } else if (dynamic_cast<const CActionThrow*>(a)) {
    f.push_back(Text<CActionThrow>(1161, u"Value:", &CActionThrow::GetValue, &CActionThrow::SetValue));
  } else if (dynamic_cast<const CActionTrace*>(a)) {
    f.push_back(Text<CActionTrace>(1161, u"Expression:", &CActionTrace::GetExpression, &CActionTrace::SetExpression));
  } else if (dynamic_cast<const CActionInclude*>(a)) {
    f.push_back(Text<CActionInclude>(1161, u"File:", &CActionInclude::GetFileName, &CActionInclude::SetFileName));
  } else if (dynamic_cast<const CActionImport*>(a)) {
    f.push_back(MakeField<CActionImport>(
        1161, u"Class:", Field::kText, [](const CActionImport& x) { return x.GetQualifiedName(); },
        [](CActionImport& x, const CString& v) { x.SetQualifiedName(v); }));
  } else if (dynamic_cast<const CActionLabel*>(a)) {
    f.push_back(MakeField<CActionLabel>(
        1161, u"Label:", Field::kText, [](const CActionLabel& x) { return x.GetLabel(); },
        [](CActionLabel& x, const CString& v) { x.SetLabel(v); }));
    f.push_back(MakeField<CActionLabel>(
        1162, u"Named anchor", Field::kToggle, [](const CActionLabel& x) { return Flag(x.IsAnchor()); },
        [](CActionLabel& x, const CString& v) { x.SetAnchor(IsOn(v)); }));
  } else if (dynamic_cast<const CActionGotoFrame*>(a)) {
    f.push_back(Target());
    f.push_back(Text<CActionGotoFrame>(1165, u"Scene:", &CActionGotoFrame::GetScene, &CActionGotoFrame::SetScene));
    f.back().suggestions = [](const CActionDialogModel&, CDorvoObj* owner) { return ListSceneChoices(owner); };
    f.push_back(MakeField<CActionGotoFrame>(
        1166, u"Go to:", Field::kChoice, [](const CActionGotoFrame& x) { return Int(x.GetFrameMode()); },
        [](CActionGotoFrame& x, const CString& v) {
          int n = 0;
          if (ParseInt(v, n) && n >= 0 && n <= 2) x.SetFrameMode(n);
        },
        Texts({u"Frame number", u"Frame label", u"Relative frame"})));
    f.push_back(WithFrameLabels(MakeField<CActionGotoFrame>(
        1160, u"Frame:", Field::kText, [](const CActionGotoFrame& x) { return x.GetFrameText(); },
        [](CActionGotoFrame& x, const CString& v) { x.SetFrameText(v); })));
    f.push_back(MakeField<CActionGotoFrame>(
        1167, u"Play after going", Field::kToggle, [](const CActionGotoFrame& x) { return Flag(x.IsPlay()); },
        [](CActionGotoFrame& x, const CString& v) { x.SetPlay(IsOn(v)); }));
  } else if (dynamic_cast<const CActionGotoURL*>(a)) {
    const bool load = dynamic_cast<const CActionLoadMovie*>(a) != nullptr;
    if (load) f.push_back(Target());
    f.push_back(MakeField<CActionGotoURL>(
        1161, u"URL:", Field::kText, [](const CActionGotoURL& x) { return x.GetURL(); },
        [](CActionGotoURL& x, const CString& v) { x.SetURL(v, x.IsURLExpression()); }));
    f.push_back(MakeField<CActionGotoURL>(
        1162, u"URL is an expression", Field::kToggle, [](const CActionGotoURL& x) { return Flag(x.IsURLExpression()); },
        [](CActionGotoURL& x, const CString& v) { x.SetURL(x.GetURL(), IsOn(v)); }));
    if (load) {
      f.push_back(MakeField<CActionLoadMovie>(
          1163, u"Level:", Field::kText, [](const CActionLoadMovie& x) { return x.GetLevel(); },
          [](CActionLoadMovie& x, const CString& v) { x.SetLevel(v); }));
    } else {
      f.push_back(WithMenu(MakeField<CActionGotoURL>(
                               1163, u"Window:", Field::kText, [](const CActionGotoURL& x) { return x.GetWindow(); },
                               [](CActionGotoURL& x, const CString& v) { x.SetWindow(v, x.IsWindowExpression()); }),
                           {u"_self", u"_blank", u"_parent", u"_top"}));
      f.push_back(MakeField<CActionGotoURL>(
          1017, u"Window is an expression", Field::kToggle,
          [](const CActionGotoURL& x) { return Flag(x.IsWindowExpression()); },
          [](CActionGotoURL& x, const CString& v) { x.SetWindow(x.GetWindow(), IsOn(v)); }));
    }
    f.push_back(MakeField<CActionGotoURL>(
        1164, u"Variables:", Field::kChoice, [](const CActionGotoURL& x) { return Int(x.GetMethod()); },
        [](CActionGotoURL& x, const CString& v) {
          int n = 0;
          if (ParseInt(v, n) && n >= 0 && n <= 2) x.SetMethod(n);
        },
        Texts({u"Don't send", u"Send using GET", u"Send using POST"})));
  } else if (dynamic_cast<const CActionFSCommand*>(a)) {
    f.push_back(WithMenu(MakeField<CActionFSCommand>(
                             1161, u"Command:", Field::kText, [](const CActionFSCommand& x) { return x.GetCommand(); },
                             [](CActionFSCommand& x, const CString& v) { x.SetCommand(v, x.IsCommandExpression()); }),
                         {u"Quit", u"FullScreen", u"AllowScale", u"ShowMenu", u"Exec"}));
    f.push_back(MakeField<CActionFSCommand>(
        1863, u"Command is an expression", Field::kToggle,
        [](const CActionFSCommand& x) { return Flag(x.IsCommandExpression()); },
        [](CActionFSCommand& x, const CString& v) { x.SetCommand(x.GetCommand(), IsOn(v)); }));
    f.push_back(MakeField<CActionFSCommand>(
        1163, u"Arguments:", Field::kText, [](const CActionFSCommand& x) { return x.GetArguments(); },
        [](CActionFSCommand& x, const CString& v) { x.SetArguments(v, x.IsArgumentsExpression()); }));
    f.push_back(MakeField<CActionFSCommand>(
        1862, u"Arguments are an expression", Field::kToggle,
        [](const CActionFSCommand& x) { return Flag(x.IsArgumentsExpression()); },
        [](CActionFSCommand& x, const CString& v) { x.SetArguments(x.GetArguments(), IsOn(v)); }));
  } else if (dynamic_cast<const CActionJavascript*>(a)) {
    f.push_back(MakeField<CActionJavascript>(
        1161, u"Javascript:", Field::kText, [](const CActionJavascript& x) { return x.GetScript(); },
        [](CActionJavascript& x, const CString& v) { x.SetScript(v, x.IsScriptExpression()); }));
    f.push_back(MakeField<CActionJavascript>(
        2052, u"Evaluate as expression", Field::kToggle,
        [](const CActionJavascript& x) { return Flag(x.IsScriptExpression()); },
        [](CActionJavascript& x, const CString& v) { x.SetScript(x.GetScript(), IsOn(v)); }));
  } else if (dynamic_cast<const CActionMailto*>(a)) {
    static const char16_t* const kLabels[] = {u"To:", u"CC:", u"Subject:", u"Body:"};
    static const char16_t* const kExpressionLabels[] = {u"To is an expression", u"CC is an expression",
                                                         u"Subject is an expression", u"Body is an expression"};
    for (int i = 0; i < CActionMailto::kFieldCount; ++i) {
      const auto field = CActionMailto::EField(i);
      f.push_back(MakeField<CActionMailto>(
          1161 + i, kLabels[i], Field::kText, [field](const CActionMailto& x) { return x.GetField(field); },
          [field](CActionMailto& x, const CString& v) { x.SetField(field, v, x.IsFieldExpression(field)); }));
      f.push_back(MakeField<CActionMailto>(
          1171 + i, kExpressionLabels[i], Field::kToggle,
          [field](const CActionMailto& x) { return Flag(x.IsFieldExpression(field)); },
          [field](CActionMailto& x, const CString& v) { x.SetField(field, x.GetField(field), IsOn(v)); }));
    }
  } else if (dynamic_cast<const CActionDuplicateSprite*>(a)) {
    f.push_back(Target());
    f.push_back(MakeField<CActionDuplicateSprite>(
        1156, u"New name:", Field::kText, [](const CActionDuplicateSprite& x) { return x.GetNewName(); },
        [](CActionDuplicateSprite& x, const CString& v) { x.SetNewName(v, x.IsNewNameExpression()); }));
    f.push_back(MakeField<CActionDuplicateSprite>(
        1517, u"Name is an expression", Field::kToggle,
        [](const CActionDuplicateSprite& x) { return Flag(x.IsNewNameExpression()); },
        [](CActionDuplicateSprite& x, const CString& v) { x.SetNewName(x.GetNewName(), IsOn(v)); }));
    f.push_back(Text<CActionDuplicateSprite>(1161, u"Depth:", &CActionDuplicateSprite::GetDepth,
                                             &CActionDuplicateSprite::SetDepth));
  } else if (dynamic_cast<const CActionPlaySound*>(a)) {
    f.push_back(MakeField<CActionPlaySound>(
        1161, u"Sound:", Field::kText, [](const CActionPlaySound& x) { return x.GetContentName(); },
        [](CActionPlaySound& x, const CString& v) { x.SetContentName(v); }));
    f.back().suggestions = [](const CActionDialogModel&, CDorvoObj* owner) { return ListLibrarySounds(owner); };
    if (!static_cast<const CActionPlaySound*>(a)->IsStop()) {
      f.push_back(MakeField<CActionPlaySound>(
          1170, u"Volume:", Field::kNumber, [](const CActionPlaySound& x) { return FormatScriptNumber(x.GetVolume()); },
          [](CActionPlaySound& x, const CString& v) {
            double d = 0;
            if (ParseNumber(v, d)) x.SetVolume(d);
          }));
      f.push_back(MakeField<CActionPlaySound>(
          1171, u"Loops:", Field::kInteger, [](const CActionPlaySound& x) { return Int(x.GetLoopCount()); },
          [](CActionPlaySound& x, const CString& v) {
            int n = 0;
            if (ParseInt(v, n)) x.SetLoopCount(n);
          }));
      f.push_back(MakeField<CActionPlaySound>(
          1172, u"Don't restart", Field::kToggle, [](const CActionPlaySound& x) { return Flag(x.IsDontRestart()); },
          [](CActionPlaySound& x, const CString& v) { x.SetDontRestart(IsOn(v)); }));
    }
  } else if (dynamic_cast<const CActionStartDrag*>(a)) {
    f.push_back(Target());
    f.push_back(Text<CActionStartDrag>(1156, u"Lock to centre:", &CActionStartDrag::GetLockCenter,
                                       &CActionStartDrag::SetLockCenter));
    f.push_back(MakeField<CActionStartDrag>(
        1157, u"Constrain to rectangle", Field::kToggle, [](const CActionStartDrag& x) { return Flag(x.IsConstrained()); },
        [](CActionStartDrag& x, const CString& v) { x.SetConstrained(IsOn(v)); }));
    static const char16_t* const kSides[] = {u"Left:", u"Top:", u"Right:", u"Bottom:"};
    for (int i = 0; i < 4; ++i) {
      f.push_back(MakeField<CActionStartDrag>(
          1180 + i, kSides[i], Field::kText,
          [i](const CActionStartDrag& x) {
            return i == 0 ? x.GetLeft() : i == 1 ? x.GetTop() : i == 2 ? x.GetRight() : x.GetBottom();
          },
          [i](CActionStartDrag& x, const CString& v) {
            CString l = x.GetLeft(), t = x.GetTop(), r = x.GetRight(), b = x.GetBottom();
            (i == 0 ? l : i == 1 ? t : i == 2 ? r : b) = v;
            x.SetRectangle(l, t, r, b);
          }));
    }
  } else if (dynamic_cast<const CActionIfFrameLoaded*>(a)) {
    f.push_back(MakeField<CActionIfFrameLoaded>(
        1165, u"Scene:", Field::kText, [](const CActionIfFrameLoaded& x) { return x.GetScene(); },
        [](CActionIfFrameLoaded& x, const CString& v) { x.SetSceneName(v); }));
    f.push_back(MakeField<CActionIfFrameLoaded>(
        1166, u"Frame is:", Field::kChoice, [](const CActionIfFrameLoaded& x) { return Int(x.GetFrameMode()); },
        [](CActionIfFrameLoaded& x, const CString& v) {
          int n = 0;
          if (ParseInt(v, n) && n >= 0 && n <= 2) x.SetFrameMode(n);
        },
        Texts({u"Frame number", u"Frame label", u"Relative frame"})));
    f.push_back(MakeField<CActionIfFrameLoaded>(
        1160, u"Frame:", Field::kText, [](const CActionIfFrameLoaded& x) { return x.GetFrameText(); },
        [](CActionIfFrameLoaded& x, const CString& v) { x.SetFrameText(v); }));
  } else if (dynamic_cast<const CActionIfNear*>(a)) {
    f.push_back(Target());
    f.push_back(Text<CActionIfNear>(1156, u"Near:", &CActionIfNear::GetOtherObject, &CActionIfNear::SetOtherObject));
    // The criterion follows from the distances given; choosing one fills
    // the distances it needs with 0 and empties the others. It is written
    // before the distances, so that distances typed with it stay.
    f.push_back(MakeField<CActionIfNear>(
        2253, u"Criteria:", Field::kChoice,
        [](const CActionIfNear& x) {
          return Int(!x.GetDistance2().IsEmpty() ? 2 : !x.GetDistance1().IsEmpty() ? 1 : 0);
        },
        [](CActionIfNear& x, const CString& v) {
          int n = 0;
          if (!ParseInt(v, n) || n < 0 || n > 2) return;
          if (n == 0) {
            x.SetDistance1(CString());
            x.SetDistance2(CString());
            return;
          }
          if (x.GetDistance1().IsEmpty()) x.SetDistance1(CString(u"0"));
          if (n == 1) x.SetDistance2(CString());
          else if (x.GetDistance2().IsEmpty()) x.SetDistance2(CString(u"0"));
        },
        Texts({u"Bounding boxes", u"Distance between", u"X,Y distance"})));
    f.push_back(Text<CActionIfNear>(1157, u"Distance:", &CActionIfNear::GetDistance1, &CActionIfNear::SetDistance1));
    f.push_back(Text<CActionIfNear>(2262, u"Y distance:", &CActionIfNear::GetDistance2, &CActionIfNear::SetDistance2));
  } else if (dynamic_cast<const CActionPlay*>(a) || dynamic_cast<const CActionStop*>(a)) {
    // Only a movie clip's timeline plays and stops.
    f.push_back(Target(true));
  } else if (dynamic_cast<const CActionSetTarget*>(a) || dynamic_cast<const CActionRemoveSprite*>(a) ||
             dynamic_cast<const CActionStopDrag*>(a)) {
    f.push_back(Target());
  } else if (dynamic_cast<const CActionMethod*>(a)) {
    f.push_back(Text<CActionMethod>(1156, u"Name:", &CActionMethod::GetMethodName, &CActionMethod::SetMethodName));
    f.push_back(MakeField<CActionMethod>(
        1161, u"Arguments:", Field::kText,
        [](const CActionMethod& x) {
          std::vector<CString> args;
          for (int i = 0; i < x.GetArgumentCount(); ++i) args.push_back(x.GetArgument(i));
          return JoinList(args);
        },
        [](CActionMethod& x, const CString& v) { x.SetArguments(SplitList(v)); }));
    f.push_back(Text<CActionMethod>(1157, u"Returns:", &CActionMethod::GetReturnType, &CActionMethod::SetReturnType));
  }
  // Everything else (break, continue, default, do, try, finally, blocks,
  // stopAllSounds, preloadContent...) has no options.
  m->m_values.resize(f.size());
  m->Load(action);
  return m;
}

std::vector<CString> CActionDialogModel::GetSuggestions(int field) const {
  if (field < 0 || field >= int(m_fields.size()) || !m_fields[size_t(field)].suggestions) return {};
  return m_fields[size_t(field)].suggestions(*this, m_owner);
}

CString CActionDialogModel::GetValueOf(const CString& label) const {
  const int i = FindField(label);
  return i >= 0 ? m_values[size_t(i)] : CString();
}

int CActionDialogModel::FindField(const CString& label) const {
  for (size_t i = 0; i < m_fields.size(); ++i)
    if (m_fields[i].label == label) return int(i);
  return -1;
}

void CActionDialogModel::Load(const CActionObj& action) {
  for (size_t i = 0; i < m_fields.size(); ++i) m_values[i] = m_fields[i].get(action);
  m_loaded = m_values;
}

bool CActionDialogModel::SetValue(const CString& label, const CString& value) {
  const int i = FindField(label);
  if (i < 0) return false;
  m_values[size_t(i)] = value;
  return true;
}

bool CActionDialogModel::Apply(CActionObj& action, CString* message) {
  // The saving exchange stops at the first field that does not parse.
  for (size_t i = 0; i < m_fields.size(); ++i) {
    int n = 0;
    double d = 0;
    if (m_fields[i].kind == SActionDialogField::kInteger && !ParseInt(m_values[i], n)) {
      if (message) *message = CString(u"Enter an integer.");
      return false;
    }
    if (m_fields[i].kind == SActionDialogField::kNumber && !ParseNumber(m_values[i], d)) {
      if (message) *message = CString(u"Enter a number.");
      return false;
    }
  }
  // Only the fields edited since the load are written: a field whose
  // setter also changes others (a proximity criterion fills its distances)
  // is not undone by the unedited fields after it.
  bool changed = false;
  for (size_t i = 0; i < m_fields.size(); ++i) {
    if (m_values[i] == m_loaded[i] || m_fields[i].get(action) == m_values[i]) continue;
    m_fields[i].set(action, m_values[i]);
    changed = true;
  }
  m_loaded = m_values;
  if (message) message->Empty();
  return changed;
}
