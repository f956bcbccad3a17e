/*
 * Holds the Add Script menus as constant tables of command ids and labels, and picks which one to
 * show. ChooseAddScriptMenu settles the menu id, GetScriptMenu turns that id into a table, and
 * EnableAddEventMenuItems sets the state of the event items in a built menu for one object. The
 * menus share command ids: the simplified ones give plain labels to ids that the expert ones also
 * hold, so a renumbered command has to change in each table that lists it. A table is built on
 * first use and then kept, so the references handed out stay valid.
 */
#include "actions/events/add_script_menus.h"

#include "actions/add_action_commands.h"
#include "actions/events/event_factory.h"
#include "platform/profile.h"
#include "platform/resources.h"

namespace {

using Items = std::vector<SScriptMenuItem>;

// A popup has id 0, so it carries no command of its own; its entries are moved into it.
SScriptMenuItem Popup(const char* label, Items items) { return SScriptMenuItem{0, label, std::move(items)}; }
SScriptMenuItem Separator() { return SScriptMenuItem{}; }

// The events of the expert menu: by where they happen, then the
// declarations. The "on (" and "onSelfEvent (" items carry mnemonics of
// their own so that a keyboard picks them in one key each.
const Items& ExpertEvents() {
  // An entry is a command id and its label, where & marks the mnemonic. The on and onSelfEvent
  // forms of a button event have ids 200 apart: press is 35404 and 35604.
  static const Items items = {
      Popup("&Frame", {{35301, "on&Frame (...)"}, {35304, "onSelfEvent (&enterFrame)"}, {35306, "onSelfEvent (&load)"}}),
      Popup("&Button",
            {{35401, "on (&dragOut)"},
             {35402, "on (dra&gOver)"},
             {35403, "on (&keyPress(...))"},
             {35404, "on (&press)"},
             {35405, "on (&release)"},
             {35406, "on (releaseO&utside)"},
             {35407, "on (roll&Out)"},
             {35408, "on (rollO&ver)"}}),
      Popup("&Self",
            {{35601, "onSelfEvent (&dragOut)"},
             {35602, "onSelfEvent (dra&gOver)"},
             {35603, "onSelfEvent (&keyPress(...))"},
             {35604, "onSelfEvent (&press)"},
             {35605, "onSelfEvent (&release)"},
             {35606, "onSelfEvent (releaseO&utside)"},
             {35607, "onSelfEvent (roll&Out)"},
             {35608, "onSelfEvent (rollO&ver)"}}),
      Popup("&Text", {{35302, "on (&changed)"}, {35308, "onSelfEvent (c&hanged)"}}),
  };
  return items;
}

// Kept apart from the events because ScriptMenu puts these at the top level, while
// GetExpertEventItems sets them below a separator.
const Items& ExpertDeclarations() {
  static const Items items = {{35305, "Define f&unction ..."},
                              {35312, "Define c&lass ..."},
                              {35313, "&import ..."},
                              {35314, "&var name"},
                              {35315, "&const name"}};
  return items;
}

// The expert menu's actions, labels in script syntax. Break stands in both
// the switch and the loops.
const Items& ExpertActions() {
  // The variants of a command have ids of their own here: a jump has four, 35115 to 35118, for
  // play or stop and frame or label, where the simplified menus offer 35115 alone.
  static const Items items = {
      Popup("&Frame",
            {{35115, "gotoAndPlay(&FRAME)"},
             {35116, "gotoAndStop(&FRAME)"},
             {35117, "gotoAndPlay(&LABEL)"},
             {35118, "gotoAndStop(&LABEL)"},
             {35132, "&nextFrameAndPlay()"},
             {35133, "&nextFrameAndStop()"},
             {35139, "&prevFrameAndPlay()"},
             {35140, "&prevFrameAndStop()"},
             {35126, "setLabel(...)"}}),
      Popup("&Movie Control",
            {{35136, "&play()"},
             {35149, "&stop()"},
             {35134, "ne&xtSceneAndPlay()"},
             {35135, "ne&xtSceneAndStop()"},
             {35141, "pre&vSceneAndPlay()"},
             {35142, "pre&vSceneAndStop()"}}),
      Popup("Dynamic &Movie Clips", {{35110, "&duplicateMovieClip(...)"}, {35143, "&removeMovieClip();"}}),
      Popup("E&xternal files and data",
            {{35127, "load&Movie(...)"},
             {35128, "load&MovieNum(...)"},
             {35129, "load&Variables(...)"},
             {35130, "load&VariablesNum(...)"},
             {35155, "&unloadMovie(...)"},
             {35156, "&unloadMovieNum(...)"},
             {35138, "preloadContent()"},
             {35175, "i&mport ..."}}),
      Popup("&Browser/Network",
            {{35119, "&getURL(...)"}, {35114, "&fscommand(...)"}, {35125, "&javascript(...)"}, {35131, "&mailto(...)"}}),
      Popup("S&ound", {{35137, "&playSound(...)"}, {35151, "&stopSound(...)"}, {35152, "stop&AllSounds()"}}),
      Popup("Mouse &Dragging", {{35146, "start&Drag(...)"}, {35150, "&stopDrag()"}}),
      Popup("S&tatements",
            {{35101, "&name = expr"},
             {35170, "&var name"},
             {35165, "&const name"},
             {35104, "&function(...)"},
             {35103, "ca&ll(...)"},
             {35144, "&return ..."},
             {35106, "/* &comments */"},
             {35163, "// co&mments"}}),
      Popup("&Conditions",
            {{35120, "&if (...)"},
             {35112, "e&lse if (...)"},
             {35111, "&else"},
             {35124, "if (cha&nce(...))"},
             {35123, "if (is&NearThis(...))"},
             {35122, "if (sceneF&rameLoaded(...))"},
             {35121, "if (_dro&ptarget==...)"}}),
      Popup("&Switch", {{35153, "&switch (...) {...}"}, {35105, "&case ...:"}, {35108, "&default:"}, {35102, "&break"}}),
      Popup("&Loops",
            {{35113, "&for (...;...;...)"},
             {35159, "for (... &in ...)"},
             {35176, "for &each (... in ...)"},
             {35158, "&while (...)"},
             {35109, "&do ... while (...)"},
             {35102, "&break"},
             {35107, "&continue"}}),
      Popup("Bloc&ks", {{35161, "{..}"}, {35145, "&tellTarget (...)"}, {35160, "&with (...)"}}),
      Popup("Exce&ptions (SWF7+)",
            {{35166, "&try {...}"}, {35167, "&catch (...) {...}"}, {35168, "&finally {...}"}, {35169, "&throw ..."}}),
      Popup("&Debugging", {{35154, "&trace(...)"}}),
  };
  return items;
}

const Items& ScriptMenu() {
  // The lambda runs once and copies the other tables: one Events popup, five declarations, a
  // separator and fourteen action popups give 21 top-level items.
  static const Items items = [] {
    Items all = {Popup("&Events", ExpertEvents())};
    for (const SScriptMenuItem& i : ExpertDeclarations()) all.push_back(i);
    all.push_back(Separator());
    for (const SScriptMenuItem& i : ExpertActions()) all.push_back(i);
    return all;
  }();
  return items;
}

// Simplified scripting: plain-language labels.
const Items& ActionMenu() {
  // Apart from the closing item, the ids are a subset of those in ExpertActions. One plain item
  // can stand for a family: "Unload Movie" is 35155, and 35156 has no entry. 35102 appears twice,
  // for the switch and for the loops.
  static const Items items = {
      {35115, "&Goto Frame"},
      {35136, "&Play Timeline"},
      {35149, "&Stop Timeline"},
      {35126, "Set &Label"},
      Separator(),
      Popup("&Browser",
            {{35119, "Goto &URL"}, {35114, "Execute &FS Command"}, {35125, "Execute &Javascript"}, {35131, "&Mail To"}}),
      Popup("E&xternal Files",
            {{35127, "&Load Movie or Variables"}, {35155, "&Unload Movie"}, {35138, "Preload &Content"}}),
      Popup("Dynamic &Movie Clips", {{35110, "&Duplicate Movie Clip"}, {35143, "&Remove Movie Clip"}}),
      Popup("S&ound", {{35137, "&Play Sound"}, {35151, "&Stop Sound"}, {35152, "Stop &All Sounds"}}),
      Popup("Mouse &Dragging", {{35146, "&Start Dragging"}, {35150, "Sto&p Dragging"}}),
      Popup("S&tatements",
            {{35101, "&Assign Value to Variable"},
             {35170, "Declare &Variable"},
             {35165, "Declare &Constant"},
             {35104, "&Call a Function"},
             {35144, "&Return Value to Caller"},
             {35106, "&Inline Comment"},
             {35163, "&End of Line Comment"}}),
      Popup("&Conditions",
            {{35120, "&If Condition is true..."},
             {35112, "Else I&f..."},
             {35111, "&Else..."},
             {35124, "If Random &Chance..."},
             {35123, "If &Near a Target..."},
             {35122, "If Frame is &Loaded..."},
             {35121, "If &Dropped on a Target..."}}),
      Popup("&Switch",
            {{35153, "&Switch on Expression..."}, {35105, "&Case..."}, {35108, "&Default Case..."}, {35102, "&Break out of Switch"}}),
      Popup("&Loops",
            {{35113, "&For Loop..."},
             {35159, "For Name &in Object..."},
             {35176, "For &each Value in Object..."},
             {35158, "&While Condition is true ..."},
             {35109, "&Do ... While Condition true"},
             {35102, "&Break out of Loop"},
             {35107, "&Continue at start of Loop"}}),
      Popup("Bloc&ks", {{35145, "&Tell Target..."}, {35160, "&With Object..."}}),
      Popup("Exce&ptions",
            {{35166, "&Try ... Checking for Exceptions"},
             {35167, "&Catch Exception... "},
             {35168, "&Finally... "},
             {35169, "Throw an E&xception"}}),
      Popup("&Debugging", {{35154, "&Trace to Debug Panel"}}),
      Separator(),
      {script_menus::kShowAdvancedActions, "Show Ad&vanced Actions"},
  };
  return items;
}

const Items& BasicActionMenu() {
  // A flat selection from ActionMenu, with the same ids and labels but no popups; a label changed
  // in one table has to change in the other.
  static const Items items = {
      {35115, "&Goto Frame"},
      {35136, "&Play Timeline"},
      {35149, "&Stop Timeline"},
      {35126, "Set &Label"},
      {35138, "Preload &Content"},
      {35122, "If Frame is &Loaded..."},
      {35145, "&Tell Target..."},
      {35104, "&Call a Function"},
      {35106, "&Inline Comment"},
      {35154, "&Trace to Debug Panel"},
      Separator(),
      {35137, "&Play Sound"},
      {35151, "&Stop Sound"},
      {35152, "Stop &All Sounds"},
      Separator(),
      {35119, "Goto &URL"},
      {35114, "Execute &FS Command"},
      {35125, "Execute &Javascript"},
      {35131, "&Mail To"},
      {35127, "&Load Movie or Variables"},
      {35155, "&Unload Movie"},
      Separator(),
      {script_menus::kShowAdvancedActions, "Show Ad&vanced Actions"},
  };
  return items;
}

const Items& EventMenu() {
  // One entry may stand for a family of events: "On a Mouse Event" carries 35404, the id of on
  // (press) in ExpertEvents.
  static const Items items = {
      {35301, "On Frame Number"},
      {35304, "On Every Frame"},
      {35404, "On a Mouse Event"},
      {35403, "On a Keystroke"},
      {35306, "On Loading this Object"},
      {35308, "On Text Changing"},
      Separator(),
      {35305, "Define a Function"},
      {35312, "Define a Class"},
      {35313, "Import a Class"},
      {35314, "Define a Variable"},
      {35315, "Define a Constant"},
  };
  return items;
}

// The profile value, read on first use.
int& AlternateMenuCache() {
  // -1 means not read yet; after that the value is 0 or 1.
  static int cached = -1;
  return cached;
}

}  // namespace

const std::vector<SScriptMenuItem>& GetScriptMenu(int menuId) {
  // An unknown id gets an empty table rather than an error, so a caller can walk the result
  // without a test.
  static const Items none;
  switch (menuId) {
    case script_menus::kScriptMenu: return ScriptMenu();
    case script_menus::kActionMenu: return ActionMenu();
    case script_menus::kBasicActionMenu: return BasicActionMenu();
    case script_menus::kEventMenu: return EventMenu();
    default: return none;
  }
}

std::vector<SScriptMenuItem> GetExpertEventItems() {
  // Works on a copy, because the shared ExpertEvents table has to stay as it is. Four popups, a
  // separator and five declarations make 10 items.
  Items items = ExpertEvents();
  items.push_back(Separator());
  for (const SScriptMenuItem& i : ExpertDeclarations()) items.push_back(i);
  return items;
}

std::vector<SScriptMenuItem> GetExpertActionItems() { return ExpertActions(); }

int ChooseAddScriptMenu(int menuId, bool simplified) {
  // The zero case comes first so that the default of simplified scripting also obeys the
  // preference below: 0 with simplified becomes the action menu, then the basic one if the
  // preference is on. Without simplified, 0 stays 0 and ends as the script menu.
  if (menuId == 0 && simplified) menuId = script_menus::kActionMenu;
  // An explicit request for the action menu is swapped too, whatever simplified says; other
  // nonzero ids go through unchanged.
  if (menuId == script_menus::kActionMenu && UseAlternateScriptMenu()) menuId = script_menus::kBasicActionMenu;
  return menuId == 0 ? int(script_menus::kScriptMenu) : menuId;
}

CString GetAddScriptMenuCaption(int menuId, bool simplified, const CString& placeholderText) {
  // "Script", "Event", "Action".
  const UINT id = !simplified ? 7710 : menuId == script_menus::kEventMenu ? 7354 : 7005;
  const CString caption = LoadString(id);
  // The comparison is made without mnemonics. With the caption "Script", a placeholder "Sc&ript"
  // is handed back whole and so keeps its mnemonic; a placeholder with other words gives way to
  // the caption.
  CString plain = placeholderText;
  plain.Remove(u'&');
  return plain == caption ? placeholderText : caption;
}

bool UseAlternateScriptMenu() {
  int& cached = AlternateMenuCache();
  // A missing value counts as 0, which keeps the full action menu, and a nonzero value counts as
  // 1. The profile is read once, so a change made there by other means goes unnoticed while the
  // program runs.
  if (cached < 0) cached = GetProfileInt(CString(u"ScriptPanel"), CString(u"shMenu"), 0) != 0 ? 1 : 0;
  return cached != 0;
}

void SetUseAlternateScriptMenu(bool on) {
  AlternateMenuCache() = on ? 1 : 0;
  WriteProfileInt(CString(u"ScriptPanel"), CString(u"shMenu"), on ? 1 : 0);
}

bool IsAddEventCommand(int id) {
  // The ids are listed by hand. A new event or declaration command has to be covered here, or
  // EnableAddEventMenuItems leaves its item as it is.
  return id == 35301 || id == 35302 || (id >= 35304 && id <= 35306) || id == 35308 || (id >= 35310 && id <= 35315) ||
         IsButtonEventCommand(id) || IsSelfEventCommand(id);
}

void EnableAddEventMenuItems(IAddActionMenu& menu, CDorvoObj* object) {
  for (int i = 0; i < menu.GetItemCount(); ++i) {
    // A popup is handled through its entries, at whatever depth; its own enabled state is not
    // touched.
    if (IAddActionMenu* sub = menu.GetSubMenu(i)) {
      EnableAddEventMenuItems(*sub, object);
      continue;
    }
    const int id = int(menu.GetItemId(i));
    // Items of other commands keep their state. Without an object each event item is disabled, and
    // CanAddEventCommand is not called.
    if (IsAddEventCommand(id)) menu.EnableItem(i, object && CanAddEventCommand(id, object));
  }
}
