// The command ids of the application's menus and toolbars, and the menu
// bar they build. Commands whose handlers live in the document, the frame
// or the application keep their numbers here so that every menu is made
// from one table.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

namespace cmd {

enum : UINT {
  kFileNew = 57600,
  kFileOpen = 57601,
  kFileClose = 57602,
  kFileSave = 57603,
  kFileSaveAs = 57604,
  kRecentFirst = 57616,
  kRecentLast = 57623,
  kEditClear = 57632,
  kEditCopy = 57634,
  kEditCut = 57635,
  kEditPaste = 57637,
  kEditSelectAll = 57642,
  kEditUndo = 57643,
  kEditRedo = 57644,
  kAppAbout = 57664,
  kAppExit = 57665,
  kHelpFinder = 57667,
  kHelp = 57670,
  kOpenProject = 33395,
  kCloseAll = 33372,
  kSaveAll = 33402,
  kCloseOthers = 33063,
  kRevert = 33399,
  kPreferences = 33396,
  kRecentProjectFirst = 33384,
  kRecentProjectLast = 33391,
  kRecentMoviesPlaceholder = 33397,
  kRecentProjectsPlaceholder = 33398,
  kWindowListFirst = 35900,
  kWindowListLast = 35909,
  // The layouts and samples menus: a placeholder each, replaced by the
  // content tree's files, one command a file.
  kLayoutsPlaceholder = 33547,
  kLayoutFirst = 35910,
  kLayoutLast = 35919,
  // The Layouts submenu's own commands.
  kSaveLayout = 33549,
  kLoadLayout = 33551,
  kLayoutPreferences = 33548,
  kToggleAllPanels = 34110,
  kSamplesPlaceholder = 33400,
  kSampleFirst = 36000,
  kSampleLast = 37899,
  // A sample by its place in the samples tree (the start page's links).
  kSampleByIndexFirst = 37900,
  kSampleByIndexLast = 37999,
  kToggleToolbar = 59392,
  kToggleStatusBar = 59393,
  kCustomize = 34098,
  kKeyboardMap = 33496,
  kResetPanels = 33605,
  kScriptPanel = 34074,
  // Shows the script panel without toggling it.
  kShowScriptPanel = 34075,
  kDebugPanel = 34083,
  kEffectPanel = 34084,
  kCheckForUpdate = 33504,
  kCheckForUpdateToo = 33061,
  kResetSettings = 33965,
  kNewFromTemplate = 33392,
  kUpdateProject = 34045,
  kReplaceContent = 34044,
  kWebSite = 33500,
  kSupportForum = 33499,
  kMemberSite = 33497,
  kAboutSwf = 33008,
  kTutorials = 33503,
  kTipOfTheDay = 7919,
};

// The menus' own ids (a menu of the bar or a submenu): the frame finds its
// menus by them, and a language library names their titles by them.
enum MenuId : UINT {
  kMenuFile = 1,
  kMenuEdit,
  kMenuView,
  kMenuInsert,
  kMenuModify,
  kMenuControl,
  kMenuTools,
  kMenuWindow,
  kMenuHelp,
  kMenuQuickExport = 20,
  kMenuPanels,
  kMenuToolbars,
  kMenuTimelineOptions,
  kMenuZoom,
  kMenuGridAndGuides,
  kMenuImport,
  kMenuImportToLibrary,
  kMenuEvent,
  kMenuAction,
  kMenuShape,
  kMenuBreakApart,
  kMenuArrange,
  kMenuAlign,
  kMenuAlignPoint,
  kMenuRotationPoint,
  kMenuText,
  kMenuMotionPath,
  kMenuTransform,
  kMenuObject,
  kMenuLayouts,
};

// One item of a menu: a command, a separator (0) or a submenu.
struct MenuItem {
  UINT id = 0;
  const char* text = nullptr;  // "&Open...\tCtrl+O"
  bool check = false;
  std::vector<MenuItem> submenu;
  // A check item whose mark is a bullet: one of a set of choices (the
  // current tool). Each item keeps its own state, so a set may show no
  // bullet (a tool lent for the moment) or two (zoom factors near a step).
  bool radio = false;
  UINT menu = 0;  // a submenu's MenuId
};

// A submenu of its own id.
MenuItem Submenu(UINT menu, const char* text, std::vector<MenuItem> items);

struct Menu {
  UINT id;  // MenuId
  const char* title;
  std::vector<MenuItem> items;
};

// The texts the menus show. A language library gives a command's label by
// its command id (section "menus") and a menu's title by its MenuId
// (section "menu titles"); what it lacks, or gives unusable (empty, overlong,
// with control characters), stays English. A key shown after the label
// ("\tCtrl+O") is the program's, never the library's: the keys are the
// keyboard map's.
CString MenuItemText(const MenuItem& item);
CString MenuTitle(const Menu& menu);
// The label of `command` as its menu items show it; `english` without one.
CString CommandMenuText(UINT command, const char* english);

// The main frame's menu bar.
const std::vector<Menu>& MainMenus();
// The commands of `menus`, submenus included, in order, without the
// placeholders their lists replace.
std::vector<UINT> CommandsOfMenus(const std::vector<Menu>& menus);
// Every command id of the menu bar, submenus included, in order.
std::vector<UINT> MainMenuCommands();

}  // namespace cmd
