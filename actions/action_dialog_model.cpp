/*
 * Describes the options dialog of an action as a list of fields and holds the values being edited
 * until they are written back. For picks the template and the fields by the action's class, and
 * Finish adds the tooltips and loads the values from the object. Edits change the stored values
 * and run the fields' hooks; Apply then checks the numbers, normalises values that depend on each
 * other, and writes the edited fields in list order. Rules and hooks find other fields by label,
 * so a label is a key as well as a text. The value arrays run parallel to the field list, so no
 * field may be added after Finish.
 */
#include "actions/action_dialog_model.h"

#include "actions/action_dialog_builders.h"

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
#include "model/simple_symbol_obj.h"
#include "actions/action_suggestions.h"
#include "model/util/script_text.h"
#include "model/util/target_paths.h"

namespace action_dialog_builders {

// Accepts a number only if it takes up the whole trimmed text: " 1.5 " gives 1.5, while "12px" and
// an empty text are refused. The finite test also refuses "inf", "nan" and overflowing input such
// as "1e999". `out` is untouched on failure.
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

// The "Target:" field: the paths of the clips (only movie clips for the
// actions that play or stop a timeline) that the script can address;
// `global` puts "_global" first for the actions that may name a global.
Field Target(bool spritesOnly = false, bool global = false) {
  Field f = MakeField<CActionObj>(
      1029, u"Target:", Field::kText, [](const CActionObj& a) { return a.GetTarget(); },
      [](CActionObj& a, const CString& v) { a.SetTarget(v); });
  // The list is built when the menu asks for it, so it follows the movie as it is then. The two
  // flags are captured by value because the field outlives this call.
  f.suggestions = [spritesOnly, global](const CActionDialogModel&, CDorvoObj* owner) {
    std::vector<CString> list;
    if (global) list.emplace_back(u"_global");
    const std::vector<CString> targets = ListTargetPaths(owner, spritesOnly);
    list.insert(list.end(), targets.begin(), targets.end());
    return list;
  };
  return f;
}

// The frame labels of the timeline that the dialog's target addresses.
Field WithFrameLabels(Field f) {
  // Reads the target at the moment the menu opens, so changing "Target:" changes the labels
  // offered. A dialog that uses this needs a field with exactly that label.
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

// The assignment operators in the order the operator choice shows them,
// with the code each stands for (code 6 has no entry).
struct SOperatorEntry {
  // What the operator choice shows; the object stores `code` instead.
  const char16_t* text;
  int code;
};
// The dialog's value is a position in this table, not a code. The two agree up to 5 and then
// differ by one, as code 6 is skipped: "++ (increment)" is at position 6 with code 7. Moving an
// entry changes the order shown but not what is stored, since both directions go through the
// table.
constexpr SOperatorEntry kOperators[] = {
    {u"= (set value)", 0},        {u"+= (add or plus)", 1},   {u"-= (subtract)", 2},
    {u"*= (multiply by)", 3},     {u"/= (divide by)", 4},     {u"%= (mod by)", 5},
    {u"++ (increment)", 7},       {u"-- (decrement)", 8},     {u"|= (bitwise OR)", 9},
    {u"&= (bitwise AND)", 10},    {u"^= (bitwise XOR)", 11},  {u"<<= (bitwise shift left)", 12},
    {u">>= (bitwise shift right)", 13}, {u">>>= (bitwise unsigned shift right)", 14},
    {u"++ (pre increment)", 15},  {u"-- (pre decrement)", 16}};

// Turns a stored code into a position for display. Code 7 gives 6. A code not in the table is
// clamped into range after subtracting one: 6 gives 5, 20 gives 15 and -3 gives 0.
int OperatorPosition(int code) {
  for (size_t i = 0; i < std::size(kOperators); ++i)
    if (kOperators[i].code == code) return int(i);
  // A stored code without an entry shows one place earlier.
  return std::clamp(code - 1, 0, int(std::size(kOperators)) - 1);
}

// The frame navigation fields of the goto and if-frame-loaded dialogs:
// either a target clip or a scene, and a frame by number, label or offset.
template <class T>
void FrameFields(CActionDialogModel& model, bool go) {
  // `go` is true for the goto dialog and false for the if-frame-loaded one; it decides the choices
  // of "Go to:" and which of target and scene goes with labels. T must offer the scene and frame
  // accessors used below.
  std::vector<Field>& f = model.Fields();
  const CString kCurrentScene(u"<current scene>");
  f.push_back(Mode<T>(3002, u"Target or scene", Field::kRadio, [](const T& x) { return x.GetScene().IsEmpty() ? 0 : 1; },
                      Texts({u"Target", u"Scene"}), {3002, 2624}));
  // A goto may use a target in every frame mode but a scene only with a frame number. The loaded
  // test is the reverse: a scene in every mode, a target only with a number.
  f.back().choiceEnabled = [go](const CActionDialogModel& m, int choice) {
    const bool byNumber = m.GetValueOf(CString(u"Go to:")) == CString(u"0");
    return go ? (choice == 0 || byNumber) : (choice == 1 || byNumber);
  };
  // A target empties the scene; a scene empties the target and is at
  // least the current one.
  const auto sceneOrTarget = [kCurrentScene](CActionDialogModel& m) {
    // The radio has no setter of its own, so the choice survives only through these two texts: the
    // next load shows "Scene" exactly when the stored scene is not empty. SetValue runs no hooks,
    // so changing the fields from here cannot start another round.
    if (m.GetValueOf(CString(u"Target or scene")) == CString(u"0")) {
      m.SetValue(CString(u"Scene:"), CString());
    } else {
      m.SetValue(CString(u"Target:"), CString());
      // An empty scene would be read back as the target choice, so choosing "Scene" puts a text
      // there at once.
      if (m.GetValueOf(CString(u"Scene:")).IsEmpty()) m.SetValue(CString(u"Scene:"), kCurrentScene);
    }
  };
  f.back().onEdit = [sceneOrTarget](CActionDialogModel& m, const CString&) { sceneOrTarget(m); };
  // Offers movie clips only, as it is their timelines that are navigated.
  f.push_back(Target(true));
  f.back().enabled = WhenValue(u"Target or scene", u"0");
  f.back().marks = Field::kMarksQuotes;
  f.push_back(MakeField<T>(
      1023, u"Scene:", Field::kText, [](const T& x) { return x.GetScene(); },
      [](T& x, const CString& v) { x.SetSceneName(v); }));
  f.back().suggestions = [](const CActionDialogModel&, CDorvoObj* owner) { return ListSceneChoices(owner); };
  f.back().enabled = WhenValue(u"Target or scene", u"1");
  f.push_back(MakeField<T>(
      1879, u"Go to:", Field::kRadio, [](const T& x) { return Int(x.GetFrameMode()); },
      [](T& x, const CString& v) {
        int n = 0;
        // Text that is not a number from 0 to 2 leaves the object's mode as it was.
        if (ParseInt(v, n) && n >= 0 && n <= 2) x.SetFrameMode(n);
      },
      go ? Texts({u"Goto frame", u"Goto label", u"Skip frames"}) : Texts({u"Frame to test", u"Label to test"})));
  // One control id per choice, in the order of the choices; Finish matches the buttons' tooltips
  // by these ids.
  f.back().choiceIds = go ? std::vector<int>{1879, 1883, 1885} : std::vector<int>{1879, 1883};
  // Keeps the target or scene choice in step with the new frame mode, so that the selected button
  // is not one that choiceEnabled has just disabled.
  f.back().onEdit = [go, kCurrentScene](CActionDialogModel& m, const CString& old) {
    const CString mode = m.GetValueOf(CString(u"Go to:"));
    const bool sceneMode = m.GetValueOf(CString(u"Target or scene")) == CString(u"1");
    if (mode != CString(u"0")) {
      // Labels and offsets are looked up in a clip (goto) or in a scene
      // (loaded).
      if (go && sceneMode) {
        // For example, a goto with the scene "Intro" switched from frame number to label ends up
        // with "Target" chosen, an empty scene and the target "_root". The three values are set
        // one by one because SetValue does not run the radio's own hook.
        m.SetValue(CString(u"Target or scene"), CString(u"0"));
        m.SetValue(CString(u"Scene:"), CString());
        m.SetValue(CString(u"Target:"), CString(u"_root"));
      } else if (!go && !sceneMode) {
        m.SetValue(CString(u"Target or scene"), CString(u"1"));
        m.SetValue(CString(u"Scene:"), kCurrentScene);
        m.SetValue(CString(u"Target:"), CString());
      }
    }
    const CString frame = m.GetValueOf(CString(u"Frame:"));
    // On leaving the offset mode one leading underscore is dropped from the frame text, so "_abc"
    // becomes "abc". Other texts stay, and so does the text when the mode remains 2.
    if (old == CString(u"2") && mode != CString(u"2") && !frame.IsEmpty() && frame[0] == u'_')
      m.SetValue(CString(u"Frame:"), frame.Mid(1));
  };
  f.push_back(WithFrameLabels(MakeField<T>(
      1880, u"Frame:", Field::kText, [](const T& x) { return x.GetFrameText(); },
      [](T& x, const CString& v) { x.SetFrameText(v); })));
  // Together these show the frame in quotes, with its menu of labels, in label mode only; in the
  // other modes it is a bare expression without a menu.
  f.back().marks = Field::kMarksLiteral;
  f.back().menuWhenLiteral = true;
  f.back().expressionWhen = [](const CActionDialogModel& m) { return m.GetValueOf(CString(u"Go to:")) != CString(u"1"); };
  f.back().onPick = [](CActionDialogModel& m) { m.SetValue(CString(u"Go to:"), CString(u"1")); };
  // The same rule runs again before each comparison or write, which covers values typed or set
  // without the radio's hook.
  model.SetNormalise(sceneOrTarget);
}

// The URL, "Into:" (a level or a clip), the level and the variables of the
// load and unload dialogs; unloading shows no URL and sends nothing.
void LoadMovieFields(CActionDialogModel& model, bool unload) {
  std::vector<Field>& f = model.Fields();
  // Captures `unload` by value; what kind of dialog this is does not change while it is open.
  const Rule shownForLoad = [unload](const CActionDialogModel&) { return !unload; };
  // SetURL stores the text and the expression flag together, so each of the two fields passes the
  // other's current value from the object. When both were edited, the text is first stored with
  // the old flag, and the toggle, written next, stores the new flag with the new text. The same
  // pattern serves the other pairs of text and toggle.
  f.push_back(Switchable(MakeField<CActionGotoURL>(
                             2147, u"URL:", Field::kText, [](const CActionGotoURL& x) { return x.GetURL(); },
                             [](CActionGotoURL& x, const CString& v) { x.SetURL(v, x.IsURLExpression()); }),
                         u"URL is an expression"));
  f.back().shown = shownForLoad;
  f.push_back(ExpressionToggle<CActionGotoURL>(
      2145, u"URL is an expression", [](const CActionGotoURL& x) { return x.IsURLExpression(); },
      [](CActionGotoURL& x, bool on) { x.SetURL(x.GetURL(), on); }));
  f.back().shown = shownForLoad;
  // Worked out from the object and never written as such: what the user picks reaches the object
  // through the target and level texts.
  f.push_back(Mode<CActionLoadMovie>(
      2036, u"Into:", Field::kChoice,
      [](const CActionLoadMovie& x) {
        int level = 0;
        // The call needs a variable for the level, but here only its answer counts.
        return x.HasTargetPath(level) ? 1 : 0;
      },
      Texts({u"Level", u"Movie Clip"})));
  // Only the caption changes. The label stays "Into:", which the rules below look up.
  if (unload) f.back() = WithCaption(f.back(), u"From:");
  f.push_back(Target());
  // The label stays "Target:", the key that rules and hooks use, though the dialog shows "Movie
  // Clip:".
  f.back() = WithCaption(f.back(), u"Movie Clip:");
  f.back().shown = WhenValue(u"Into:", u"1");
  f.push_back(Expression(MakeField<CActionLoadMovie>(
      2146, u"Level:", Field::kText, [](const CActionLoadMovie& x) { return x.GetLevel(); },
      [](CActionLoadMovie& x, const CString& v) { x.SetLevel(v); })));
  f.back().shown = WhenValue(u"Into:", u"0");
  f.push_back(MakeField<CActionGotoURL>(
      2668, u"Variables:", Field::kChoice, [](const CActionGotoURL& x) { return Int(x.GetMethod()); },
      [](CActionGotoURL& x, const CString& v) {
        int n = 0;
        if (ParseInt(v, n) && n >= 0 && n <= 2) x.SetMethod(n);
      },
      Texts({u"Don't send vars", u"Send using GET", u"Send using POST"})));
  f.back().shown = shownForLoad;
  f.push_back(MakeField<CActionLoadMovie>(
      2148, u"Load Vars", Field::kToggle, [](const CActionLoadMovie& x) { return Flag(x.IsLoadVariables()); },
      [](CActionLoadMovie& x, const CString& v) { x.SetLoadVariables(IsOn(v)); }));
  f.back().shown = shownForLoad;
  // A clip takes no level; a level "-1" or none is level 0.
  model.SetNormalise([](CActionDialogModel& m) {
    // Read before anything is changed. With "Level" chosen, an empty text or "-1" becomes "0", and
    // any other level is kept as typed.
    const CString level = m.GetValueOf(CString(u"Level:"));
    if (m.GetValueOf(CString(u"Into:")) == CString(u"1")) m.SetValue(CString(u"Level:"), CString());
    else if (level.IsEmpty() || level == CString(u"-1")) m.SetValue(CString(u"Level:"), CString(u"0"));
  });
}

// The second distance decides first: ("", "5") gives 2, ("10", "") gives 1 and two empty texts
// give 0. A "0" is a distance too, since only emptiness is tested.
int CriterionOf(const CString& first, const CString& second) { return !second.IsEmpty() ? 2 : !first.IsEmpty() ? 1 : 0; }

// The tooltips of the dialogs' controls, by template and control id.
struct STip {
  // Both ids are needed to find a tip, because control ids repeat between templates: 1362 is a
  // condition in several dialogs, each with its own entry.
  int templateId, id;
  const char16_t* text;
};
// Finish scans the whole table for each field, so the order of the entries matters only if a pair
// of ids occurs twice; the later text then wins.
constexpr STip kTips[] = {
    {5003, 1029, u"The object upon which to apply this script"},
    {5003, 1156, u"Name of the variable or property"},
    {5003, 1159, u"How do you want to set/change the variable or property"},
    {5003, 1161, u"Value to use when you set/change the variable or property"},
    {5010, 2245, u" The name of the selected object"},
    {5004, 1029, u"The object upon which to apply this script"},
    {5004, 1278, u"Frame label to call"},
    {5005, 1029, u"The object in which to find the function"},
    {5005, 1276, u"Name of the function to call"},
    {5006, 1289, u"The value to test for in this case"},
    {5008, 1324, u"Comments (whatever you want to say)"},
    {5012, 1663, u"create an 'else if' with another condition"},
    {5012, 1362, u"The condition under which the script will happen"},
    {5017, 1362, u"The condition under which the script will happen"},
    {5013, 1362, u"The condition under which the script will happen"},
    {5013, 1806, u"Perform this at the end on every loop"},
    {5019, 1029, u"The object upon which to apply this script"},
    {5019, 2259, u"How close in x direction"},
    {5019, 2262, u"How close in y direction"},
    {5015, 1029, u"The object upon which to apply this script"},
    {5015, 1880, u"The frame, label or offset"},
    {5015, 1877, u"Continue playing after going to the frame or label"},
    {5018, 1029, u"The object upon which to apply this script"},
    {5018, 1880, u"The frame, label or offset"},
    {5011, 1029, u"The object upon which to apply this script"},
    {5011, 1518, u"Name of the duplicate Movie Clip to create"},
    {5011, 1517, u"When checked, use a calculated value for the name of the duplicate Movie Clip"},
    {5011, 1516, u"Depth (level) for new duplicate Movie Clip"},
    {5016, 1038, u"The URL to open in the browser"},
    {5016, 1032, u"Target frame for the URL"},
    {5016, 1017, u"Evaluate as expression"},
    {5014, 1859, u"The FS command to execute"},
    {5014, 1863, u"Calculate the FS command name"},
    {5014, 1857, u"The command argument to send to the FS command"},
    {5014, 1862, u"Calculate the argument value"},
    {5025, 1029, u"The object into which to load the movie"},
    {5025, 2145, u"Evaluate as expression"},
    {5038, 1029, u"The object into which to load the movie"},
    {5026, 2240, u"Evaluate as expression"},
    {5026, 2238, u"Evaluate as expression"},
    {5026, 2239, u"Evaluate as expression"},
    {5026, 2237, u"Evaluate as expression"},
    {5032, 1512, u"If true, the reference point of the Movie Clip is locked to the mouse position while dragging"},
    {5032, 1365, u"When checked, the mouse is constrained to a given rectangle"},
    {5032, 1369, u"Left x value of constraining box"},
    {5032, 1371, u"Right x value of constraining box"},
    {5032, 1373, u"Top y value of constraining box"},
    {5032, 1366, u"Bottom y value of constraining box"},
    {5024, 1134, u"Add this frame to the browser history when passing this label to navigate using the browser back and forward buttons"},
    {5027, 1685, u"Name of the function"},
    {5130, 1685, u"Name of the function"},
    {5030, 1785, u"The value to return from the function"},
    {5034, 2999, u"The expression to test in each case"},
    {5037, 3093, u"Expression to evaluate and display in the Debug Panel"},
    {5039, 1362, u"The condition under which the script will happen"},
    // The buttons of radio groups, by their own ids.
    {5019, 2258, u"Compare based on distance between origin points"},
    {5019, 2261, u"How close in x and y direction"},
    {5015, 1879, u"Go to a frame, either by number or calculated"},
    {5015, 1883, u"Go to a frame with the specified label"},
    {5015, 1885, u"Go to a frame relative to the current frame"},
    {5018, 1879, u"Go to a frame, either by number or calculated"},
    {5018, 1883, u"Go to a frame with the specified label"},
};

// The tooltips of the menu buttons beside fields, by template and the
// field's control id.
constexpr STip kMenuTips[] = {
    {5004, 1278, u"Chose a frame label to call"},
    {5005, 1276, u"Choose a function to call"},
    {5015, 1880, u"Select a label to go to"},
    {5018, 1880, u"Select a label to go to"},
    {5016, 1032, u"Select a target frame for the URL"},
    {5014, 1859, u"Select an FS command from the one supported by projector exe"},
};

}  // namespace action_dialog_builders

// Has to run once the template and all the fields are set: the tooltips are looked up by template
// id, and the arrays are sized by the number of fields.
void CActionDialogModel::Finish(const CDorvoObj& object) {
  for (SActionDialogField& f : m_fields) {
    // One empty tip per button, so that the loop below can index the tips and the button ids
    // together.
    if (f.kind == SActionDialogField::kRadio) f.choiceTips.assign(f.choiceIds.size(), CString());
    for (const action_dialog_builders::STip& t : action_dialog_builders::kTips) {
      if (t.templateId != m_templateId) continue;
      // A radio group often shares its id with its first button, as 1879 does in template 5015;
      // the text then goes to both the group and that button. A table entry replaces a tip the
      // field was built with.
      if (t.id == f.id) f.tip = CString(t.text);
      for (size_t c = 0; c < f.choiceTips.size(); ++c)
        if (f.choiceIds[c] == t.id) f.choiceTips[c] = CString(t.text);
    }
    // Here a menu tip set while the field was built is kept, unlike the field tips above.
    for (const action_dialog_builders::STip& t : action_dialog_builders::kMenuTips)
      if (t.templateId == m_templateId && t.id == f.id && f.menuTip.IsEmpty()) f.menuTip = CString(t.text);
  }
  // Load stores by index and does not resize this array, so it must have its full size first.
  m_values.assign(m_fields.size(), CString());
  Load(object);
}


// The first matching class wins, so a class has to be tested before any class it derives from. The
// load and unload actions come before the plain URL action for this reason: their fields read them
// as CActionGotoURL too. A new action type needs its branch placed with the same care.
std::unique_ptr<CActionDialogModel> CActionDialogModel::For(const CActionObj& action) {
  using namespace action_dialog_builders;
  auto m = std::make_unique<CActionDialogModel>();
  // Template 0 stays for the actions whose branch sets no other, among them play, stop and those
  // that have no options.
  m->SetTemplate(0, action.GetName());
  // A reference to the model's own list, the one that FrameFields and the other helpers add to.
  // `f.back()` below is the field pushed last, so its settings must come before the next push.
  std::vector<Field>& f = m->Fields();
  const CActionObj* a = &action;
  if (dynamic_cast<const CActionAssign*>(a)) {
    m->SetTemplate(5003, action.GetName());
    f.push_back(Target(false, true));
    // A name with a path (_root.ball._x, a/b:c) sets the target to the
    // path and the name to what follows its last separator.
    f.push_back(Expression(MakeField<CActionAssign>(
        1156, u"Name:", Field::kText, [](const CActionAssign& x) { return x.GetVariable(); },
        [](CActionAssign& x, const CString& v) {
          // "_root.ball._x" is cut at its last dot, giving the target path "_root.ball" and the
          // name "_x". A separator in first or last place does not count, so ".x" and "x." are
          // kept whole as names. "Target:" is written before this field, so a path typed into the
          // name has the last word.
          const int cut = std::max(v.ReverseFind(u'.'), v.ReverseFind(u'/'));
          if (cut > 0 && cut + 1 < v.GetLength()) {
            x.SetTarget(ResolveTargetPath(v.Left(cut)));
            x.SetVariable(v.Mid(cut + 1));
          } else {
            x.SetVariable(v);
          }
        })));
    f.back().menuTip = CString(u"Select one of the predefined properties to set/change");
    // A dynamic or input text's script also offers the text's own.
    f.back().suggestions = [](const CActionDialogModel&, CDorvoObj* owner) {
      std::vector<CString> list = Texts(kClipProperties);
      const auto* text = dynamic_cast<const CSimpleSymbolObj*>(owner);
      if (text && text->IsTextObj() && text->IsDynamicOrInputText()) {
        // The two entries go right before "_highquality", after the properties of the clip. If
        // that name were not found, they would go to the end of the list.
        const auto other = std::find(list.begin(), list.end(), CString(u"_highquality"));
        list.insert(other, {CString(u"text"), CString(u"scroll")});
      }
      return list;
    };
    std::vector<CString> operators;
    for (const SOperatorEntry& e : kOperators) operators.emplace_back(e.text);
    f.push_back(MakeField<CActionAssign>(
        1159, u"Operator:", Field::kChoice, [](const CActionAssign& x) { return Int(OperatorPosition(x.GetOperator())); },
        [](CActionAssign& x, const CString& v) {
          int n = 0;
          // The position chosen is turned into the code through the table: 6 stores 7. A position
          // outside the table is ignored.
          if (ParseInt(v, n) && n >= 0 && n < int(std::size(kOperators))) x.SetOperator(kOperators[n].code);
        },
        std::move(operators)));
    f.push_back(Expression(
        Text<CActionAssign>(1161, u"Expression:", &CActionAssign::GetExpression, &CActionAssign::SetExpression)));
    f.back().multiline = true;
    // The increments and decrements take no value (the text stays).
    f.back().enabled = [](const CActionDialogModel& model) {
      int n = 0;
      // `n` stays 0 when the text does not parse, which counts as plain assignment and leaves the
      // expression enabled.
      ParseInt(model.GetValueOf(CString(u"Operator:")), n);
      const int code = n >= 0 && n < int(std::size(kOperators)) ? kOperators[n].code : 0;
      // The four codes of the increments and decrements.
      return code != 7 && code != 8 && code != 15 && code != 16;
    };
  } else if (dynamic_cast<const CActionDeclaration*>(a)) {
    m->SetTemplate(5010, action.GetName());
    // False marks this as the action and not the event, so Public, Private and Static show only
    // inside a class block.
    DeclarationFields<CActionDeclaration>(f, false);
  } else if (dynamic_cast<const CActionCall*>(a)) {
    m->SetTemplate(5004, action.GetName());
    f.push_back(Target());
    f.push_back(Switchable(WithFrameLabels(MakeField<CActionCall>(
                               1278, u"Label:", Field::kText, [](const CActionCall& x) { return x.GetFrame(); },
                               [](CActionCall& x, const CString& v) { x.SetFrame(v, x.IsFrameExpression()); })),
                           u"Label is an expression"));
    // The menu lists frame labels, which make sense as a literal text only; it goes away when the
    // toggle is on.
    f.back().menuWhenLiteral = true;
    f.push_back(ExpressionToggle<CActionCall>(
        2041, u"Label is an expression", [](const CActionCall& x) { return x.IsFrameExpression(); },
        [](CActionCall& x, bool on) { x.SetFrame(x.GetFrame(), on); }));
  } else if (dynamic_cast<const CActionCallFunction*>(a)) {
    m->SetTemplate(5005, action.GetName());
    f.push_back(Target(false, true));
    f.push_back(Text<CActionCallFunction>(1276, u"Function:", &CActionCallFunction::GetFunctionName,
                                          &CActionCallFunction::SetFunctionName));
    f.back().suggestions = [](const CActionDialogModel&, CDorvoObj* owner) { return ListScriptFunctions(owner); };
    // A function picked from the menu is its name (up to its parameters).
    f.back().onPick = [](CActionDialogModel& model) {
      // The menu's entries may carry parameters: "move(x, y)" becomes "move". Text without a
      // parenthesis, or starting with one, is left alone.
      const CString picked = model.GetValueOf(CString(u"Function:"));
      const int paren = picked.Find(u'(');
      if (paren > 0) model.SetValue(CString(u"Function:"), picked.Left(paren));
    };
    // An empty argument is an empty string.
    f.push_back(ListOf<CActionCallFunction>(
        2131, u"Arguments:",
        [](const CActionCallFunction& x) {
          // The dialog holds the arguments as one joined text. On writing, the text is split and
          // the whole list replaces the object's arguments.
          std::vector<CString> args;
          for (int i = 0; i < x.GetArgumentCount(); ++i) args.push_back(x.GetArgument(i));
          return args;
        },
        [](CActionCallFunction& x, const std::vector<CString>& v) { x.SetArguments(v); }, u"\"\""));
    f.back() = WithCaption(f.back(), u"Args:");
  } else if (dynamic_cast<const CActionCase*>(a)) {
    m->SetTemplate(5006, action.GetName());
    f.push_back(WithCaption(Expression(Text<CActionCase>(1289, u"Value:", &CActionCase::GetValue, &CActionCase::SetValue)),
                            u"case "));
    // Text shown behind the field, in a control of its own, so that the row reads like the script:
    // case, the value, a colon.
    f.back().after = CString(u":");
    f.back().afterId = 1290;
  } else if (dynamic_cast<const CActionComment*>(a)) {
    m->SetTemplate(5008, action.GetName());
    CommentFields<CActionComment>(*m);
  } else if (dynamic_cast<const CActionElse*>(a)) {
    m->SetTemplate(5012, action.GetName());
    // The condition keeps its text while the else has none.
    f.push_back(MakeField<CActionElse>(
        1663, u"Else If Another Condition", Field::kToggle, [](const CActionElse& x) { return Flag(x.IsElseIf()); },
        [](CActionElse& x, const CString& v) { x.SetElseIf(IsOn(v)); }));
    f.push_back(Expression(Text<CActionElse>(1362, u"Condition:", &CActionElse::GetCondition, &CActionElse::SetCondition)));
    // Disabling affects only the control. Apply does not ask whether a field is enabled, so an
    // edited condition is still written.
    f.back().enabled = WhenOn(u"Else If Another Condition");
  } else if (dynamic_cast<const CActionFor*>(a)) {
    m->SetTemplate(5013, action.GetName());
    // Reads the toggles each time it is asked, so captions, checks and visibility change as soon
    // as either is ticked. Each rule below holds its own copy of it.
    const Rule loopsOver = [](const CActionDialogModel& model) {
      return model.IsChecked(CString(u"For Name in Object")) || model.IsChecked(CString(u"For Value in Object"));
    };
    // Over an object: the variable may be declared (a statement) and the
    // object is an expression; a counting loop's first and last clauses
    // are statements.
    f.push_back(Expression(Text<CActionFor>(2022, u"Initialise:", &CActionFor::GetFirst, &CActionFor::SetFirst)));
    f.back().caption = [](const CActionDialogModel& model) {
      // With the captions and the texts behind the fields, the rows spell out the loop's header:
      // "for (", then the clauses parted by semicolons, then ")".
      return CString(model.IsChecked(CString(u"For Value in Object")) ? u"for each (" : u"for (");
    };
    f.back().check = [loopsOver](const CActionDialogModel& model) {
      return loopsOver(model) ? Field::kCheckEither : Field::kCheckStatements;
    };
    f.back().after = CString(u";");
    f.back().afterId = 1828;
    f.push_back(Expression(Text<CActionFor>(1362, u"Condition:", &CActionFor::GetSecond, &CActionFor::SetSecond)));
    // Hiding the condition does not clear it; its text is there again when both toggles are off.
    f.back().shown = [loopsOver](const CActionDialogModel& model) { return !loopsOver(model); };
    // An empty caption shows nothing, whereas a field without a caption rule would show its label.
    f.back().caption = [](const CActionDialogModel&) { return CString(); };
    f.back().after = CString(u";");
    f.back().afterId = 1830;
    f.push_back(Expression(Text<CActionFor>(1806, u"Next:", &CActionFor::GetThird, &CActionFor::SetThird)));
    f.back().caption = [loopsOver](const CActionDialogModel& model) { return CString(loopsOver(model) ? u"in" : u""); };
    f.back().check = [loopsOver](const CActionDialogModel& model) {
      // The object looped over must be an expression, while the last clause of a counting loop
      // holds statements, such as i++.
      return loopsOver(model) ? Field::kCheckExpression : Field::kCheckStatements;
    };
    f.back().after = CString(u")");
    f.back().afterId = 1829;
    // For-in is written before for-each, so that ticking both makes a
    // for each ... in loop (each clears the other).
    f.push_back(MakeField<CActionFor>(
        1834, u"For Name in Object", Field::kToggle, [](const CActionFor& x) { return Flag(x.IsForIn()); },
        [](CActionFor& x, const CString& v) { x.SetForIn(IsOn(v)); }));
    f.push_back(MakeField<CActionFor>(
        1833, u"For Value in Object", Field::kToggle, [](const CActionFor& x) { return Flag(x.IsForEach()); },
        [](CActionFor& x, const CString& v) { x.SetForEach(IsOn(v)); }));
  } else if (dynamic_cast<const CActionIfRandom*>(a)) {
    m->SetTemplate(5020, action.GetName());
    f.push_back(WithCaption(
        Expression(Text<CActionIfRandom>(2423, u"Chance:", &CActionIfRandom::GetChance, &CActionIfRandom::SetChance)),
        u"Random chance:"));
    f.back().after = CString(u"%");
  } else if (dynamic_cast<const CActionIf*>(a)) {
    m->SetTemplate(5017, action.GetName());
    f.push_back(WithCaption(Expression(Text<CActionIf>(1362, u"Condition:", &CActionIf::GetCondition, &CActionIf::SetCondition)),
                            u"If Condition:"));
  } else if (dynamic_cast<const CActionSwitch*>(a)) {
    m->SetTemplate(5034, action.GetName());
    f.push_back(WithCaption(
        Expression(Text<CActionSwitch>(2999, u"Value:", &CActionSwitch::GetTestValue, &CActionSwitch::SetTestValue)),
        u"Expression to Switch on:"));
  } else if (dynamic_cast<const CActionWhile*>(a)) {
    m->SetTemplate(5039, action.GetName());
    f.push_back(WithCaption(
        Expression(Text<CActionWhile>(1362, u"Condition:", &CActionWhile::GetCondition, &CActionWhile::SetCondition)),
        u"Loop Condition:"));
  } else if (dynamic_cast<const CActionWith*>(a)) {
    m->SetTemplate(5040, action.GetName());
    f.push_back(WithCaption(Expression(Text<CActionWith>(1785, u"Object:", &CActionWith::GetObject, &CActionWith::SetObject)),
                            u"Look for Variables in this Object:"));
  } else if (dynamic_cast<const CActionCatch*>(a)) {
    m->SetTemplate(5007, action.GetName());
    f.push_back(WithCaption(Text<CActionCatch>(2245, u"Variable:", &CActionCatch::GetVariable, &CActionCatch::SetVariable),
                            u"Variable to get exception value:"));
    // The menu only suggests types; the field is a plain text and takes any class name.
    f.push_back(WithMenu(Text<CActionCatch>(3107, u"Type:", &CActionCatch::GetType, &CActionCatch::SetType),
                         DeclarationTypes()));
  } else if (dynamic_cast<const CActionReturn*>(a)) {
    m->SetTemplate(5030, action.GetName());
    f.push_back(WithCaption(Expression(Text<CActionReturn>(1785, u"Value:", &CActionReturn::GetValue, &CActionReturn::SetValue)),
                            u"Expression to Return to Caller:"));
  } else if (dynamic_cast<const CActionThrow*>(a)) {
    m->SetTemplate(5036, action.GetName());
    f.push_back(WithCaption(Expression(Text<CActionThrow>(1785, u"Value:", &CActionThrow::GetValue, &CActionThrow::SetValue)),
                            u"Exception to throw:"));
  } else if (dynamic_cast<const CActionTrace*>(a)) {
    m->SetTemplate(5037, action.GetName());
    f.push_back(WithCaption(
        Expression(Text<CActionTrace>(3093, u"Expression:", &CActionTrace::GetExpression, &CActionTrace::SetExpression)),
        u"Message to Trace to Debug Panel:"));
    // What is traced is an expression: a text that is not one is refused
    // at OK instead of failing later in the player.
    f.back().check = [](const CActionDialogModel&) { return SActionDialogField::kCheckExpression; };
  } else if (dynamic_cast<const CActionInclude*>(a)) {
    m->SetTemplate(5022, action.GetName());
    f.push_back(WithCaption(Text<CActionInclude>(2019, u"File:", &CActionInclude::GetFileName, &CActionInclude::SetFileName),
                            u"Script file to include:"));
  } else if (dynamic_cast<const CActionImport*>(a)) {
    m->SetTemplate(5021, action.GetName());
    f.push_back(WithCaption(MakeField<CActionImport>(
                                2013, u"Class:", Field::kText, [](const CActionImport& x) { return x.GetQualifiedName(); },
                                [](CActionImport& x, const CString& v) { x.SetQualifiedName(v); }),
                            u"Package and class to include (* for any class)"));
  } else if (dynamic_cast<const CActionLabel*>(a)) {
    m->SetTemplate(5024, action.GetName());
    f.push_back(MakeField<CActionLabel>(
        2073, u"Label:", Field::kText, [](const CActionLabel& x) { return x.GetLabel(); },
        [](CActionLabel& x, const CString& v) { x.SetLabel(v); }));
    // A label is a literal text, so its quotes do not depend on a toggle.
    f.back().marks = Field::kMarksQuotes;
    f.push_back(MakeField<CActionLabel>(
        1134, u"Use as a web page anchor", Field::kToggle, [](const CActionLabel& x) { return Flag(x.IsAnchor()); },
        [](CActionLabel& x, const CString& v) { x.SetAnchor(IsOn(v)); }));
  } else if (dynamic_cast<const CActionGotoFrame*>(a)) {
    m->SetTemplate(5015, action.GetName());
    // This also installs the rule that keeps target and scene exclusive. The play toggle added
    // next has no part in that rule.
    FrameFields<CActionGotoFrame>(*m, true);
    f.push_back(WithCaption(MakeField<CActionGotoFrame>(
                                1877, u"Play after going", Field::kToggle,
                                [](const CActionGotoFrame& x) { return Flag(x.IsPlay()); },
                                [](CActionGotoFrame& x, const CString& v) { x.SetPlay(IsOn(v)); }),
                            u"And play"));
  } else if (dynamic_cast<const CActionLoadMovie*>(a)) {
    // The unload dialog is the load dialog with fewer visible fields. Its own template id gives it
    // its own tooltips.
    const bool unload = dynamic_cast<const CActionUnloadMovie*>(a) != nullptr;
    m->SetTemplate(unload ? 5038 : 5025, action.GetName());
    LoadMovieFields(*m, unload);
  } else if (dynamic_cast<const CActionGotoURL*>(a)) {
    m->SetTemplate(5016, action.GetName());
    f.push_back(Switchable(MakeField<CActionGotoURL>(
                               1038, u"URL:", Field::kText, [](const CActionGotoURL& x) { return x.GetURL(); },
                               [](CActionGotoURL& x, const CString& v) { x.SetURL(v, x.IsURLExpression()); }),
                           u"URL is an expression"));
    f.push_back(ExpressionToggle<CActionGotoURL>(
        2043, u"URL is an expression", [](const CActionGotoURL& x) { return x.IsURLExpression(); },
        [](CActionGotoURL& x, bool on) { x.SetURL(x.GetURL(), on); }));
    f.push_back(Switchable(WithMenu(MakeField<CActionGotoURL>(
                                        1032, u"Window:", Field::kText, [](const CActionGotoURL& x) { return x.GetWindow(); },
                                        [](CActionGotoURL& x, const CString& v) { x.SetWindow(v, x.IsWindowExpression()); }),
                                    {u"_self", u"_blank", u"_parent", u"_top"}),
                           u"Window is an expression"));
    // The window names on the menu are literals, so the menu is offered only while the toggle is
    // off.
    f.back().menuWhenLiteral = true;
    f.push_back(ExpressionToggle<CActionGotoURL>(
        1017, u"Window is an expression", [](const CActionGotoURL& x) { return x.IsWindowExpression(); },
        [](CActionGotoURL& x, bool on) { x.SetWindow(x.GetWindow(), on); }));
    f.push_back(MakeField<CActionGotoURL>(
        2668, u"Variables:", Field::kChoice, [](const CActionGotoURL& x) { return Int(x.GetMethod()); },
        [](CActionGotoURL& x, const CString& v) {
          int n = 0;
          // Values other than 0, 1 and 2 are dropped and the stored method stays.
          if (ParseInt(v, n) && n >= 0 && n <= 2) x.SetMethod(n);
        },
        Texts({u"Don't send vars", u"Send using GET", u"Send using POST"})));
  } else if (dynamic_cast<const CActionFSCommand*>(a)) {
    m->SetTemplate(5014, action.GetName());
    f.push_back(Switchable(WithMenu(MakeField<CActionFSCommand>(
                                        1859, u"Command:", Field::kText, [](const CActionFSCommand& x) { return x.GetCommand(); },
                                        [](CActionFSCommand& x, const CString& v) { x.SetCommand(v, x.IsCommandExpression()); }),
                                    {u"Quit", u"FullScreen", u"AllowScale", u"ShowMenu", u"Exec"}),
                           u"Command is an expression"));
    // As with the window of a URL, the ready-made commands are offered only for a literal.
    f.back().menuWhenLiteral = true;
    f.push_back(ExpressionToggle<CActionFSCommand>(
        1863, u"Command is an expression", [](const CActionFSCommand& x) { return x.IsCommandExpression(); },
        [](CActionFSCommand& x, bool on) { x.SetCommand(x.GetCommand(), on); }));
    f.push_back(WithCaption(Switchable(MakeField<CActionFSCommand>(
                                           1857, u"Arguments:", Field::kText,
                                           [](const CActionFSCommand& x) { return x.GetArguments(); },
                                           [](CActionFSCommand& x, const CString& v) { x.SetArguments(v, x.IsArgumentsExpression()); }),
                                       u"Arguments are an expression"),
                            u"Argument:"));
    f.push_back(ExpressionToggle<CActionFSCommand>(
        1862, u"Arguments are an expression", [](const CActionFSCommand& x) { return x.IsArgumentsExpression(); },
        [](CActionFSCommand& x, bool on) { x.SetArguments(x.GetArguments(), on); }));
  } else if (dynamic_cast<const CActionJavascript*>(a)) {
    m->SetTemplate(5023, action.GetName());
    // Here the toggle is written before the text. The order is free, because each setter passes on
    // what the object holds for the other part.
    f.push_back(MakeField<CActionJavascript>(
        2052, u"Evaluate as expression", Field::kToggle,
        [](const CActionJavascript& x) { return Flag(x.IsScriptExpression()); },
        [](CActionJavascript& x, const CString& v) { x.SetScript(x.GetScript(), IsOn(v)); }));
    f.push_back(MakeField<CActionJavascript>(
        2053, u"Javascript:", Field::kMultilineText, [](const CActionJavascript& x) { return x.GetScript(); },
        [](CActionJavascript& x, const CString& v) { x.SetScript(v, x.IsScriptExpression()); }));
    // Ties the text to the toggle above without Switchable, which would set the field's marks as
    // well.
    f.back().toggle = CString(u"Evaluate as expression");
  } else if (dynamic_cast<const CActionMailto*>(a)) {
    m->SetTemplate(5026, action.GetName());
    // The rows are indexed by the value of EField, so their order has to follow that enumeration
    // and there must be a row for each of its fields.
    static const struct {
      const char16_t* label;
      const char16_t* toggle;
      int edit, toggleId;
    } kRows[] = {{u"To:", u"To is an expression", 2242, 2240},
                 {u"CC:", u"CC is an expression", 2236, 2238},
                 {u"Subject:", u"Subject is an expression", 2241, 2239},
                 {u"Body:", u"Body is an expression", 2235, 2237}};
    for (int i = 0; i < CActionMailto::kFieldCount; ++i) {
      // Captured by value in the lambdas below, which run long after the loop has ended.
      const auto field = CActionMailto::EField(i);
      f.push_back(Switchable(MakeField<CActionMailto>(
                                 kRows[i].edit, kRows[i].label,
                                 field == CActionMailto::kBody ? Field::kMultilineText : Field::kText,
                                 [field](const CActionMailto& x) { return x.GetField(field); },
                                 [field](CActionMailto& x, const CString& v) { x.SetField(field, v, x.IsFieldExpression(field)); }),
                             kRows[i].toggle));
      f.push_back(ExpressionToggle<CActionMailto>(
          kRows[i].toggleId, kRows[i].toggle, [field](const CActionMailto& x) { return x.IsFieldExpression(field); },
          [field](CActionMailto& x, bool on) { x.SetField(field, x.GetField(field), on); }));
    }
  } else if (dynamic_cast<const CActionDuplicateSprite*>(a)) {
    m->SetTemplate(5011, action.GetName());
    f.push_back(Target());
    f.push_back(WithCaption(Switchable(MakeField<CActionDuplicateSprite>(
                                           1518, u"New name:", Field::kText,
                                           [](const CActionDuplicateSprite& x) { return x.GetNewName(); },
                                           [](CActionDuplicateSprite& x, const CString& v) { x.SetNewName(v, x.IsNewNameExpression()); }),
                                       u"Name is an expression"),
                            u"Name:"));
    f.push_back(ExpressionToggle<CActionDuplicateSprite>(
        1517, u"Name is an expression", [](const CActionDuplicateSprite& x) { return x.IsNewNameExpression(); },
        [](CActionDuplicateSprite& x, bool on) { x.SetNewName(x.GetNewName(), on); }));
    f.push_back(Expression(Text<CActionDuplicateSprite>(1516, u"Depth:", &CActionDuplicateSprite::GetDepth,
                                                        &CActionDuplicateSprite::SetDepth)));
  } else if (dynamic_cast<const CActionPlaySound*>(a)) {
    m->SetTemplate(5009, action.GetName());
    f.push_back(MakeField<CActionPlaySound>(
        1161, u"Sound:", Field::kText, [](const CActionPlaySound& x) { return x.GetContentName(); },
        [](CActionPlaySound& x, const CString& v) { x.SetContentName(v); }));
    f.back().suggestions = [](const CActionDialogModel&, CDorvoObj* owner) { return ListLibrarySounds(owner); };
    // An action that stops a sound has only the sound's name as its option.
    if (!static_cast<const CActionPlaySound*>(a)->IsStop()) {
      f.push_back(MakeField<CActionPlaySound>(
          1170, u"Volume:", Field::kNumber, [](const CActionPlaySound& x) { return FormatScriptNumber(x.GetVolume()); },
          [](CActionPlaySound& x, const CString& v) {
            double d = 0;
            // Check refuses a text that is not a number before anything is written; the test here
            // leaves the volume alone if the setter is reached in another way.
            if (ParseNumber(v, d)) x.SetVolume(d);
          }));
      f.push_back(MakeField<CActionPlaySound>(
          1171, u"Loops:", Field::kInteger, [](const CActionPlaySound& x) { return Int(x.GetLoopCount()); },
          [](CActionPlaySound& x, const CString& v) {
            int n = 0;
            // An unreadable count leaves the stored one in place.
            if (ParseInt(v, n)) x.SetLoopCount(n);
          }));
      f.push_back(MakeField<CActionPlaySound>(
          1172, u"Don't restart", Field::kToggle, [](const CActionPlaySound& x) { return Flag(x.IsDontRestart()); },
          [](CActionPlaySound& x, const CString& v) { x.SetDontRestart(IsOn(v)); }));
    }
  } else if (dynamic_cast<const CActionStartDrag*>(a)) {
    m->SetTemplate(5032, action.GetName());
    f.push_back(Target());
    // The menu offers two constants, but the field is an expression, so a variable or a condition
    // may be typed as well.
    f.push_back(WithCaption(WithMenu(Expression(Text<CActionStartDrag>(1512, u"Lock to centre:", &CActionStartDrag::GetLockCenter,
                                                                     &CActionStartDrag::SetLockCenter)),
                                     {u"true", u"false"}),
                            u"Lock:"));
    f.push_back(WithCaption(MakeField<CActionStartDrag>(
                                1365, u"Constrain to rectangle", Field::kToggle,
                                [](const CActionStartDrag& x) { return Flag(x.IsConstrained()); },
                                [](CActionStartDrag& x, const CString& v) { x.SetConstrained(IsOn(v)); }),
                            u"Constrain dragging to a bounding rectangle"));
    // The rectangle keeps its texts while dragging is not constrained.
    static const struct {
      const char16_t* label;
      // `side` numbers the edges in the order in which SetRectangle takes them: left, top, right,
      // bottom. The rows are shown in another order, left, right, top, bottom, so the two must not
      // be mixed up.
      int id, side;
    } kSides[] = {{u"Left:", 1369, 0}, {u"Right:", 1371, 2}, {u"Top:", 1373, 1}, {u"Bottom:", 1366, 3}};
    for (const auto& s : kSides) {
      const int i = s.side;
      f.push_back(Expression(MakeField<CActionStartDrag>(
          s.id, s.label, Field::kText,
          [i](const CActionStartDrag& x) {
            return i == 0 ? x.GetLeft() : i == 1 ? x.GetTop() : i == 2 ? x.GetRight() : x.GetBottom();
          },
          [i](CActionStartDrag& x, const CString& v) {
            // The object stores the rectangle as a whole, so one edge is changed by reading all
            // four, replacing one and writing them back. With 0, 0, 100, 50 and "200" typed for
            // the right edge, it stores 0, 0, 200, 50. When several edges were edited, each setter
            // starts from the result of the one before.
            CString l = x.GetLeft(), t = x.GetTop(), r = x.GetRight(), b = x.GetBottom();
            (i == 0 ? l : i == 1 ? t : i == 2 ? r : b) = v;
            x.SetRectangle(l, t, r, b);
          })));
      f.back().enabled = WhenOn(u"Constrain to rectangle");
    }
  } else if (dynamic_cast<const CActionIfFrameLoaded*>(a)) {
    m->SetTemplate(5018, action.GetName());
    // The loaded test has no offset mode, so its frame choice has two buttons.
    FrameFields<CActionIfFrameLoaded>(*m, false);
  } else if (dynamic_cast<const CActionIfNear*>(a)) {
    m->SetTemplate(5019, action.GetName());
    f.push_back(Target());
    f.push_back(WithCaption(
        Expression(Text<CActionIfNear>(2255, u"Near:", &CActionIfNear::GetOtherObject, &CActionIfNear::SetOtherObject)),
        u"Other:"));
    // The criterion follows from the distances given; applying fills the
    // distances it needs with 0 and empties the others.
    f.push_back(Mode<CActionIfNear>(
        2253, u"Criteria:", Field::kRadio,
        [](const CActionIfNear& x) { return CriterionOf(x.GetDistance1(), x.GetDistance2()); },
        Texts({u"Bounding boxes", u"Distance between", u"X,Y distance"}), {2253, 2258, 2261}));
    f.push_back(Expression(Text<CActionIfNear>(2259, u"Distance:", &CActionIfNear::GetDistance1, &CActionIfNear::SetDistance1)));
    // One field serves two criteria: it is the distance for "Distance between" and the x distance
    // for "X,Y distance". Its caption switches between "D:" and "X:".
    f.back().shown = [](const CActionDialogModel& model) { return model.GetValueOf(CString(u"Criteria:")) != CString(u"0"); };
    f.back().caption = [](const CActionDialogModel& model) {
      return CString(model.GetValueOf(CString(u"Criteria:")) == CString(u"2") ? u"X:" : u"D:");
    };
    f.push_back(WithCaption(
        Expression(Text<CActionIfNear>(2262, u"Y distance:", &CActionIfNear::GetDistance2, &CActionIfNear::SetDistance2)),
        u"Y:"));
    f.back().shown = WhenValue(u"Criteria:", u"2");
    // Leaves the distances in the one pattern that CriterionOf reads back as the chosen criterion.
    // Choosing "X,Y distance" with only "5" typed for y stores "0" and "5", which gives 2 again.
    // Without the zeros, "Distance between" with an empty distance would come back as "Bounding
    // boxes".
    m->SetNormalise([](CActionDialogModel& model) {
      const CString criterion = model.GetValueOf(CString(u"Criteria:"));
      const CString zero(u"0");
      if (criterion == CString(u"0")) {
        model.SetValue(CString(u"Distance:"), CString());
        model.SetValue(CString(u"Y distance:"), CString());
        // Leaves early, as the next step would fill the first distance again.
        return;
      }
      if (model.GetValueOf(CString(u"Distance:")).IsEmpty()) model.SetValue(CString(u"Distance:"), zero);
      // A y distance left over from an earlier choice would turn this criterion into the third
      // one.
      if (criterion == CString(u"1")) model.SetValue(CString(u"Y distance:"), CString());
      else if (model.GetValueOf(CString(u"Y distance:")).IsEmpty()) model.SetValue(CString(u"Y distance:"), zero);
    });
  } else if (dynamic_cast<const CActionPlay*>(a) || dynamic_cast<const CActionStop*>(a)) {
    // Only a movie clip's timeline plays and stops.
    f.push_back(Target(true));
  } else if (dynamic_cast<const CActionSetTarget*>(a) || dynamic_cast<const CActionRemoveSprite*>(a) ||
             dynamic_cast<const CActionStopDrag*>(a)) {
    // These actions take a target of any kind, unlike play and stop above.
    f.push_back(Target());
  } else if (dynamic_cast<const CActionMethod*>(a)) {
    m->SetTemplate(5027, action.GetName());
    // The accessors are lambdas without captures, because FunctionFields takes plain function
    // pointers.
    FunctionFields<CActionMethod>(
        f, [](const CActionMethod& x) { return x.GetMethodName(); },
        [](CActionMethod& x, const CString& v) { x.SetMethodName(v); });
    // Get before set and public before private: ticking both of a pair
    // keeps the second (each clears the other).
    static const struct {
      int id;
      const char16_t* label;
      // The bit that Has reads and Set changes; the getter and setter flags go through the same
      // pair of calls as the modifiers.
      int flag;
    } kFlags[] = {{2044, u"Get", CActionMethod::kGetter},
                  {2047, u"Set", CActionMethod::kSetter},
                  {2046, u"Public", kPublic},
                  {2045, u"Private", kPrivate},
                  {2048, u"Static", kStatic}};
    for (const auto& flag : kFlags) {
      // A copy for the lambdas, which must each keep the bit of their own row.
      const int bit = flag.flag;
      f.push_back(MakeField<CActionMethod>(
          flag.id, flag.label, Field::kToggle, [bit](const CActionMethod& x) { return Flag(x.Has(bit)); },
          [bit](CActionMethod& x, const CString& v) { x.Set(bit, IsOn(v)); }));
    }
    f.push_back(WithCaption(ListOf<CActionMethod>(
                                2131, u"Arguments:",
                                [](const CActionMethod& x) {
                                  // Works like the arguments of a call, except that a parameter
                                  // left empty is stored as "unnamed".
                                  std::vector<CString> args;
                                  for (int i = 0; i < x.GetArgumentCount(); ++i) args.push_back(x.GetArgument(i));
                                  return args;
                                },
                                [](CActionMethod& x, const std::vector<CString>& v) { x.SetArguments(v); }, u"unnamed"),
                            u"Args:"));
  }
  // Everything else (break, continue, default, do, try, finally, blocks,
  // stopAllSounds, preloadContent...) has no options.
  m->Finish(action);
  return m;
}

// Answers the chain of submenu titles under which a suggestion is shown, outermost first; an empty
// answer puts the entry in the main menu. Only the name field of the assignment, control 1156, has
// such groups.
std::vector<CString> CActionDialogModel::GetSuggestionSubmenus(int field, const CString& entry) const {
  // The property menu keeps the physics and the seldom used properties in
  // submenus of their own, and a text's own properties before "&Other".
  if (field < 0 || field >= int(m_fields.size()) || m_fields[size_t(field)].id != 1156) return {};
  struct SGroup {
    // A group is a stretch of kClipProperties from `first` to `last`, both included. The order of
    // that list is therefore part of this grouping: a property inserted inside a stretch joins its
    // submenu.
    const char16_t* first;
    const char16_t* last;
    std::vector<const char16_t*> path;
  };
  static const SGroup groups[] = {
      {u"_delta", u"_age", {u"&Physics"}},
      {u"_vx", u"_valpha", {u"&Physics", u"&Velocity"}},
      {u"_ax", u"_aalpha", {u"&Physics", u"&Acceleration"}},
      {u"_fx", u"_falpha", {u"&Physics", u"&Friction"}},
      {u"_highquality", u"_focusrect", {u"&Other"}},
  };
  // These two are not in kClipProperties, so the search below would not find them.
  if (entry == u"text" || entry == u"scroll") return {CString(u"&Text")};
  const std::vector<CString> all = action_dialog_builders::Texts(action_dialog_builders::kClipProperties);
  const auto at = std::find(all.begin(), all.end(), entry);
  // An entry that is not in the list, such as a name added by other means, stays in the main menu.
  if (at == all.end()) return {};
  for (const SGroup& g : groups) {
    const auto first = std::find(all.begin(), all.end(), CString(g.first));
    const auto last = std::find(all.begin(), all.end(), CString(g.last));
    // All three iterators belong to `all`, so comparing them compares positions. "_vyscale" lies
    // between "_vx" and "_valpha" and gives "&Physics", "&Velocity"; "_alpha" comes before every
    // group and gives an empty path.
    if (at >= first && at <= last) {
      std::vector<CString> path;
      for (const char16_t* p : g.path) path.emplace_back(p);
      return path;
    }
  }
  return {};
}

// Builds the list afresh on each call and passes the model along, so suggestions can depend on
// what other fields hold now. A field number out of range, or a field without suggestions, gives
// an empty list.
std::vector<CString> CActionDialogModel::GetSuggestions(int field) const {
  if (field < 0 || field >= int(m_fields.size()) || !m_fields[size_t(field)].suggestions) return {};
  return m_fields[size_t(field)].suggestions(*this, m_owner);
}

// An unknown label answers an empty text, just like an empty field. A label renamed where the
// field is built but not in the rules thus fails without any notice.
CString CActionDialogModel::GetValueOf(const CString& label) const {
  const int i = FindField(label);
  return i >= 0 ? m_values[size_t(i)] : CString();
}

// The first match wins, so labels must be unique within a dialog. Answers -1 when there is none;
// the methods that take a field number and index with it directly must not be given that.
int CActionDialogModel::FindField(const CString& label) const {
  for (size_t i = 0; i < m_fields.size(); ++i)
    if (m_fields[i].label == label) return int(i);
  return -1;
}

// Finds the field by its own control id. The buttons of a radio group other than one that shares
// the group's id are not found here.
int CActionDialogModel::FindFieldById(int id) const {
  for (size_t i = 0; i < m_fields.size(); ++i)
    if (m_fields[i].id == id) return int(i);
  return -1;
}

// A field without a rule is shown. Visibility concerns the display alone: Check and Apply treat
// hidden fields like the others.
bool CActionDialogModel::IsShown(int field) const {
  const SActionDialogField& f = m_fields[size_t(field)];
  return !f.shown || f.shown(*this);
}

bool CActionDialogModel::IsEnabled(int field) const {
  const SActionDialogField& f = m_fields[size_t(field)];
  return !f.enabled || f.enabled(*this);
}

// Asked per button, so one choice of a group can be disabled while the group itself stays enabled.
bool CActionDialogModel::IsChoiceEnabled(int field, int choice) const {
  const SActionDialogField& f = m_fields[size_t(field)];
  return !f.choiceEnabled || f.choiceEnabled(*this, choice);
}

// A caption rule replaces the label even when it answers an empty text, which is how a field is
// shown without a caption.
CString CActionDialogModel::GetCaption(int field) const {
  const SActionDialogField& f = m_fields[size_t(field)];
  return f.caption ? f.caption(*this) : f.label;
}

// The sources are tried in order: the field's toggle, then its rule, then the fixed flag. A field
// with a toggle therefore ignores the other two.
bool CActionDialogModel::IsExpression(int field) const {
  const SActionDialogField& f = m_fields[size_t(field)];
  if (!f.toggle.IsEmpty()) return IsChecked(f.toggle);
  if (f.expressionWhen) return f.expressionWhen(*this);
  return f.expression;
}

// The pair of marks shown before and after the text. A URL with its toggle off stands in quotes,
// and with the toggle on in parentheses; a goto's frame has quotes as a label and nothing
// otherwise. The marks are not part of the value.
std::pair<CString, CString> CActionDialogModel::GetMarks(int field) const {
  const bool expression = IsExpression(field);
  const std::pair<CString, CString> parentheses(CString(u"("), CString(u")"));
  const std::pair<CString, CString> quotes(CString(u"\""), CString(u"\""));
  switch (m_fields[size_t(field)].marks) {
    case SActionDialogField::kMarksBoth: return expression ? parentheses : quotes;
    case SActionDialogField::kMarksQuotes: return quotes;
    case SActionDialogField::kMarksExpression: return expression ? parentheses : std::pair<CString, CString>();
    case SActionDialogField::kMarksLiteral: return expression ? std::pair<CString, CString>() : quotes;
    default: return {};
  }
}

SActionDialogField::ECheck CActionDialogModel::GetCheck(int field) const {
  const SActionDialogField& f = m_fields[size_t(field)];
  return f.check ? f.check(*this) : SActionDialogField::kCheckNone;
}

bool CActionDialogModel::IsMenuShown(int field) const {
  const SActionDialogField& f = m_fields[size_t(field)];
  // Of the fields that have suggestions, those marked menuWhenLiteral lose the menu while their
  // text is an expression.
  return f.suggestions && (!f.menuWhenLiteral || !IsExpression(field));
}

// The new value is stored before the hook runs, so the hook reads it through the model and gets
// the old one as its argument. The hook runs even when the two are equal.
void CActionDialogModel::Edit(int field, const CString& value) {
  const CString old = m_values[size_t(field)];
  m_values[size_t(field)] = value;
  if (m_fields[size_t(field)].onEdit) m_fields[size_t(field)].onEdit(*this, old);
}

// Differs from SetValue in running the field's hook, as if the user had made the change.
bool CActionDialogModel::Edit(const CString& label, const CString& value) {
  const int i = FindField(label);
  if (i < 0) return false;
  Edit(i, value);
  return true;
}

// A menu choice runs onPick and not onEdit, so a field that needs both reactions has to repeat the
// work in its onPick.
void CActionDialogModel::Pick(int field, const CString& entry) {
  m_values[size_t(field)] = entry;
  if (m_fields[size_t(field)].onPick) m_fields[size_t(field)].onPick(*this);
}

// The reverse of JoinItems. An empty text is an empty list, the marker alone is a list of one
// empty item, and a lone separator gives two empty items.
std::vector<CString> CActionDialogModel::SplitItems(const CString& value) {
  std::vector<CString> items;
  if (value.IsEmpty()) return items;
  if (value.GetLength() == 1 && value[0] == kOneEmptyItem) return {CString()};
  CString current;
  for (int i = 0; i < value.GetLength(); ++i) {
    if (value[i] == kItemSeparator) {
      items.push_back(current);
      current.Empty();
    } else {
      current += value[i];
    }
  }
  // The last item has no separator behind it, so it is added here even when empty; otherwise a
  // trailing empty item would be lost.
  items.push_back(current);
  return items;
}

CString CActionDialogModel::JoinItems(const std::vector<CString>& items) {
  // A list of one empty item differs from an empty list and from two
  // empty items (a lone separator).
  if (items.size() == 1 && items[0].IsEmpty()) return CString(kOneEmptyItem);
  CString out;
  for (size_t i = 0; i < items.size(); ++i) {
    // The separator stands between items only, which is what lets SplitItems count them exactly.
    if (i) out += kItemSeparator;
    out += items[i];
  }
  return out;
}

namespace {
// Shared by all models, not kept per dialog.
int g_tabWidth = 4;
}  // namespace

// Limits the width to 1 through 32, so 0 becomes 1 and 100 becomes 32. It should be set before a
// model is loaded: WrittenValue compares the view made at load with one made at the current width.
void CActionDialogModel::SetTabWidth(int width) { g_tabWidth = std::clamp(width, 1, 32); }
int CActionDialogModel::GetTabWidth() { return g_tabWidth; }

// Folds a text of several lines into one for a single-line control. Outside quotes, line ends,
// tabs and runs of spaces shrink to one space, so "a = 1;", a line end, a tab and "b = 2;" show as
// "a = 1; b = 2;". Text without a line end is returned as it is, tabs and double spaces included.
CString CActionDialogModel::OneLineView(const CString& text, int tabWidth) {
  if (text.Find(u'\n') < 0 && text.Find(u'\r') < 0) return text;
  std::u16string out;
  bool quoted = false;
  auto blank = [&] {
    // Adds a space unless the output already ends in one. Inside quotes each is kept, as spaces
    // there belong to the string's value.
    if (quoted || out.empty() || out.back() != u' ') out += u' ';
  };
  for (char16_t c : text.str()) {
    if (c == u'\r') continue;
    if (c == u'\n') {
      blank();
    } else if (c == u'\t') {
      // A quoted tab becomes a full tab width of spaces and is not folded.
      if (quoted) out.append(size_t(std::max(1, tabWidth)), u' ');
      else blank();
    } else if (c == u' ') {
      blank();
    } else {
      if (c == u'"') quoted = !quoted;
      out += c;
    }
  }
  return CString(out);
}

// Gives the full text for the larger editor, with each tab replaced by the same number of spaces
// wherever it stands in its line. It reads m_full, which Load fills for multiline fields only.
CString CActionDialogModel::GetEditorStartText(int field) const {
  std::u16string out;
  for (char16_t c : m_full[size_t(field)].str()) {
    if (c == u'\t') out.append(size_t(g_tabWidth), u' ');
    else out += c;
  }
  return CString(out);
}

// Takes the text back from the larger editor. The full text and its one-line view are set
// together, so WrittenValue recognises the view and answers the full text. No hook is run.
void CActionDialogModel::SetMultilineValue(int field, const CString& text) {
  CString lf = text;
  lf.Replace(CString(u"\r\n"), CString(u"\n"));
  m_full[size_t(field)] = lf;
  m_values[size_t(field)] = OneLineView(lf, g_tabWidth);
}

// Decides whether the one-line control was typed into. With the full text "a", line end, "b", the
// view is "a b": if the field still holds that, the text with its line end is written, and if it
// now holds "a c", that single line is written instead.
CString CActionDialogModel::WrittenValue(size_t field) const {
  if (m_fields[field].multiline && m_values[field] == OneLineView(m_full[field], g_tabWidth)) return m_full[field];
  return m_values[field];
}

// Reads every field from the object and takes the result as the state that later edits are
// measured against. Fields that are not multiline keep an empty full text.
void CActionDialogModel::Load(const CDorvoObj& object) {
  m_full.assign(m_fields.size(), CString());
  for (size_t i = 0; i < m_fields.size(); ++i) {
    m_values[i] = m_fields[i].get(object);
    if (m_fields[i].multiline) {
      m_full[i] = m_values[i];
      m_values[i] = OneLineView(m_full[i], g_tabWidth);
    }
  }
  // Copied last, after the one-line views are in place, so that folding a text does not count as
  // an edit.
  m_loaded = m_values;
  m_loadedFull = m_full;
}

// Sets the value without running the field's hook. Hooks and normalising rules use it so that
// fields which change each other do not call back and forth.
bool CActionDialogModel::SetValue(const CString& label, const CString& value) {
  const int i = FindField(label);
  if (i < 0) return false;
  m_values[size_t(i)] = value;
  return true;
}

// Only integer and number fields can fail, and an empty text in them fails too. On success the
// message is emptied, so a caller can tell a refusal from a message left over. `message` may be
// null.
bool CActionDialogModel::Check(CString* message) const {
  // The saving exchange stops at the first field that does not parse.
  for (size_t i = 0; i < m_fields.size(); ++i) {
    // Receive the parsed numbers, which are not used: the setters parse the text again.
    int n = 0;
    double d = 0;
    if (m_fields[i].kind == SActionDialogField::kInteger && !action_dialog_builders::ParseInt(m_values[i], n)) {
      if (message) *message = CString(u"Enter an integer.");
      return false;
    }
    if (m_fields[i].kind == SActionDialogField::kNumber && !action_dialog_builders::ParseNumber(m_values[i], d)) {
      if (message) *message = CString(u"Enter a number.");
      return false;
    }
  }
  if (message) message->Empty();
  return true;
}

// Answers whether Apply would change the object. It is not const, because normalising may alter
// the stored values, as Apply would. Values that fail the check count as no change.
bool CActionDialogModel::WouldChange(const CDorvoObj& object) {
  if (!Check(nullptr)) return false;
  if (m_normalise) m_normalise(*this);
  // With false as its last argument the writer must only compare; that promise is what makes the
  // const_cast acceptable.
  if (m_write && m_write(*this, const_cast<CDorvoObj&>(object), false)) return true;
  for (size_t i = 0; i < m_fields.size(); ++i)
    if (m_fields[i].set && IsEdited(i) && m_fields[i].get(object) != WrittenValue(i)) return true;
  return false;
}

// False means either that a value was refused or that nothing differed; the message, empty in the
// second case, tells them apart. The check comes first, so a refused value leaves the object
// entirely untouched.
bool CActionDialogModel::Apply(CDorvoObj& object, CString* message) {
  if (!Check(message)) return false;
  // Runs before any write, so the object receives texts that agree with each other, such as a
  // scene without a target.
  if (m_normalise) m_normalise(*this);
  // The writer stores fields that belong together in one step, as the comment dialog does with its
  // text and form. Those fields have no setters, so the loop below passes them by.
  bool changed = m_write && m_write(*this, object, true);
  // Only the fields edited since the load are written, each against the
  // object as the fields before it left it (ticking both public and
  // private leaves the second).
  for (size_t i = 0; i < m_fields.size(); ++i) {
    if (!m_fields[i].set || !IsEdited(i)) continue;
    // The full text of a multiline field whose view was not touched, otherwise the value as the
    // field shows it.
    const CString value = WrittenValue(i);
    // Compared with the object's present state and not the loaded one: an earlier setter may have
    // brought this field to the wanted value, or away from it.
    if (m_fields[i].get(object) == value) continue;
    m_fields[i].set(object, value);
    changed = true;
  }
  // What is written is what the fields hold now: a one-line view typed
  // over is the field's text from here on.
  for (size_t i = 0; i < m_fields.size(); ++i)
    if (m_fields[i].multiline) m_full[i] = WrittenValue(i);
  // The written state becomes the new starting point, so a second Apply without further edits
  // finds no edited fields.
  m_loaded = m_values;
  m_loadedFull = m_full;
  return changed;
}
