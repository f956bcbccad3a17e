/*
 * Builds the main menu bar as one static tree of English entries and produces the text each entry
 * shows. The tree holds command ids, English labels and flags; nothing in it is translated. A
 * label is worked out anew on each request: the language library is asked by id, its answer is
 * checked, and the English text's shortcut is put back behind it. Menu titles and command labels
 * are looked up in separate sections, because both are found by number. The command lists are made
 * by walking the same tree depth first, so they follow the order on the screen.
 */
#include "shell/command_table.h"

#include "components/ui/component_commands.h"
#include "dialogs/dialog_commands.h"
#include "document/doc_command_table.h"
#include "effects/ui/effect_menus.h"
#include "media/ui/media_commands.h"
#include "publish/publish_commands.h"
#include "platform/resources.h"
#include "shell/frame_commands.h"
#include "stage/stage_commands.h"

namespace cmd {

namespace {

// Command ids and menu ids are separate sets of numbers, so each has a section of its own. Number
// 24, for example, is kMenuZoom in the titles section, and the same number asked for in this one
// would mean a command.
constexpr std::string_view kItemSection = "menus";
// Titles of the bar's menus and titles of submenus share this section. A MenuId therefore has to
// be unique across both: the bar uses 1 to 9 and the submenus start at 20.
constexpr std::string_view kTitleSection = "menu titles";
// A label longer than this is no menu's: the library's text is passed over.
constexpr int kLongestLabel = 200;

// The language's label for `id` of `section`, when it can stand in a menu:
// not empty, not overlong, no control characters (a key after a tab is cut
// off: the program shows its own).
bool LanguageLabel(std::string_view section, UINT id, CString* label) {
  // The library's text is fetched into a local string and handed on only after the last check, so
  // a refused label never reaches the caller half processed.
  CString text;
  // Id 0 belongs to separators and is turned away before the library is asked. A failed lookup
  // ends here in the same way, and both make the caller fall back to the English text.
  if (!id || !LookupLanguageString(section, id, &text)) return false;
  // The cut has to come before the two checks below. A tab is itself a control character (0x09),
  // so a library text such as "&Ouvrir...\tCtrl+O" would otherwise be refused as a whole instead
  // of being used as "&Ouvrir...".
  if (const int tab = text.Find(u'\t'); tab >= 0) text = text.Left(tab);
  // The length is that of the label without its key: 200 characters still pass, 201 do not. A text
  // that begins with a tab is empty after the cut and is refused here, so an item never loses its
  // name to such an entry.
  if (text.IsEmpty() || text.GetLength() > kLongestLabel) return false;
  // One bad character, a line break for instance, rejects the whole label; nothing is stripped or
  // repaired. Values from 0x80 up pass, so accented letters and other scripts are kept.
  for (char16_t c : text.view())
    if (c < 0x20 || c == 0x7F) return false;
  *label = text;
  // The output is written on this path alone. After a false result the caller's string is as it
  // was before the call.
  return true;
}

// `english` with the language's label in place of its own, its key kept.
CString Localised(std::string_view section, UINT id, const char* english) {
  // Separators carry a null text, which becomes an empty string here, so callers may pass an
  // item's text without looking at it first.
  const CString own = CString::FromUtf8(english ? english : "");
  CString label;
  // The fallback is all or nothing: without a usable label the English text is returned complete,
  // with its mnemonic and its key.
  if (!LanguageLabel(section, id, &label)) return own;
  // The key is searched in the English text, not in the library's, whose own key is already gone.
  // For "&Open...\tCtrl+O" the tab is at index 8.
  const int tab = own.Find(u'\t');
  // Mid starts at the tab itself, so the separator between label and key comes along: the label
  // "&Ouvrir..." and the rest "\tCtrl+O" give "&Ouvrir...\tCtrl+O". An English text without a tab
  // yields the label alone, and a key the library gave is not shown in its place.
  return tab < 0 ? label : label + own.Mid(tab);
}

}  // namespace

// Makes an item that opens a list of its own. Only the pointer `text` is kept, not the characters,
// so it must outlive the item; the table below passes string literals, which last as long as the
// program. The list is taken by value and moved in, so a caller's temporary is not copied again.
MenuItem Submenu(UINT menu, const char* text, std::vector<MenuItem> items) {
  // The id stays 0, the same as a separator's, because a submenu is no command. What tells the two
  // apart is the menu id set next and the list of items, so code that walks a menu must look at
  // those before it takes id 0 for a separator.
  MenuItem item{0, text, false, std::move(items)};
  // Set by name because `menu` is the last field, behind `radio`, which keeps its default. A value
  // other than 0 here is what sends MenuItemText to the titles section.
  item.menu = menu;
  return item;
}

// Gives the text for any kind of item: command, submenu or separator. A separator has neither a
// menu id nor a command id and comes out as an empty string.
CString MenuItemText(const MenuItem& item) {
  // The menu id is tested first because a submenu's command id is 0 and would find nothing. The
  // Zoom submenu is looked up as number 24 among the titles, while its item "Zoom &In" is looked
  // up by its command id among the items.
  return item.menu ? Localised(kTitleSection, item.menu, item.text) : Localised(kItemSection, item.id, item.text);
}

// The bar's titles pass through the same checks as items do, so an unusable translation leaves the
// English title in place. They have no tab in the table, so no key is added to them.
CString MenuTitle(const Menu& menu) { return Localised(kTitleSection, menu.id, menu.title); }

// Takes the same path as a command item in MenuItemText, so a label shown elsewhere agrees with
// the menu as long as `english` is the same text. A key after a tab in `english` is kept; a null
// `english` gives the bare label, or an empty string when the library has none.
CString CommandMenuText(UINT command, const char* english) { return Localised(kItemSection, command, english); }

namespace {
// Menu items of the frame's View lists (0: a separator).
std::vector<MenuItem> ItemsOf(const std::vector<frame_cmd::SViewItem>& list, bool check) {
  // Turns one of the frame's lists into menu items, in the same order. `check` holds for the whole
  // list; whether the mark is a bullet is decided for each command on its own.
  std::vector<MenuItem> out;
  for (const frame_cmd::SViewItem& i : list) {
    // The frame's command table is consulted only to learn whether the command is one of a set of
    // choices. A command it does not know is still listed, just without the bullet, which is why
    // the pointer is tested again in the next line.
    const frame_cmd::SFrameCommand* c = i.id ? frame_cmd::FindFrameCommand(i.id) : nullptr;
    // A separator is made with the id alone, so it never carries the list's check flag or a text.
    // For a command the text is kept as a pointer, and the characters behind it must stay valid as
    // long as the menu built from them, which for the main menu is until the program ends.
    out.push_back(i.id ? MenuItem{i.id, i.text, check, {}, c && c->radio} : MenuItem{0});
  }
  return out;
}

// The stage's tools, one bullet for the current one.
MenuItem ToolItem(UINT id, const char* text) { return MenuItem{id, text, true, {}, true}; }
}  // namespace

// Entries are written as id, text, check, submenu and radio, and trailing fields left out take
// their defaults. {0} is a separator, "&" marks the mnemonic, and the part after a tab is the key
// that is shown. The third field must be true for an entry that shows a state. A submenu is
// written through Submenu, so that it has a menu id by which its title can be translated.
const std::vector<Menu>& MainMenus() {
  // Built once, on the first call, and the language guarantees that this happens once even with
  // several threads. The frame's lists of panels, toolbars and timeline options are read at that
  // moment, so a later change in them does not show up here. The language does not matter to the
  // moment of building, since the texts stay English and are translated when they are asked for.
  static const std::vector<Menu> menus = {
      {kMenuFile, "&File",
       {{kFileNew, "&New\tCtrl+N"},
        {kNewFromTemplate, "New from &Template..."},
        {dialog_commands::kNewProject, "New Pro&ject..."},
        {kFileOpen, "&Open...\tCtrl+O"},
        {kOpenProject, "Open &Project..."},
        {kRecentMoviesPlaceholder, "Recent &Movies", false, {}},
        {kRecentProjectsPlaceholder, "R&ecent Projects", false, {}},
        {0},
        {kFileClose, "&Close"},
        {kCloseAll, "Close A&ll"},
        {kCloseOthers, "Close O&ther Movies"},
        {0},
        {kFileSave, "&Save\tCtrl+S"},
        {kFileSaveAs, "Save &As..."},
        {kSaveAll, "Sa&ve All"},
        {kRevert, "&Revert"},
        {0},
        {doccmd::kSaveAsMovieTemplate, "Save as Mov&ie Template..."},
        {doccmd::kSaveAsDefaultTemplate, "Save as &Default Template"},
        {doccmd::kSaveAsComponent, "Save as Component..."},
        {0},
        Submenu(kMenuQuickExport, "&Quick Export",
         {{doccmd::kExportSwf, "&SWF..."},
          {doccmd::kExportHtmlSwf, "&HTML and SWF..."},
          {doccmd::kExportHtml, "HT&ML..."},
          {doccmd::kExportGif, "Animated &GIF..."},
          {doccmd::kExportPng, "&PNG Sequence..."},
          {doccmd::kExportAvi, "&AVI Video..."},
          {0},
          {doccmd::kExportHtmlClipboard, "HTML to &Clipboard"}}),
        {publish_cmd::kExportSettings, "Export Settin&gs..."},
        {publish_cmd::kPublish, "P&ublish"},
        {publish_cmd::kPublishFtp, "Publish by &FTP..."},
        {frame_cmd::kFtpDialog, "FTP Upload &Window..."},
        {publish_cmd::kExportProjector, "&Export Projector..."},
        {publish_cmd::kTestInBrowser, "Test in &Browser"},
        {publish_cmd::kTestInPlayer, "Test in Pla&yer"},
        {doccmd::kExportReport, "Si&ze Report"},
        {media_commands::kConvertVideoToFlv, "Convert Video to &FLV..."},
        {0},
        {kAppExit, "E&xit"}}},
      {kMenuEdit, "&Edit",
       {{kEditUndo, "&Undo\tCtrl+Z"},
        {kEditRedo, "&Redo\tCtrl+Y"},
        {0},
        {kEditCut, "Cu&t\tCtrl+X"},
        {kEditCopy, "&Copy\tCtrl+C"},
        {kEditPaste, "&Paste\tCtrl+V"},
        {doccmd::kPasteInPlace, "Paste &In Place\tCtrl+Shift+V"},
        {doccmd::kPasteCentered, "Paste Ce&ntered"},
        {doccmd::kPasteSpecial, "Paste &Special..."},
        {doccmd::kPasteScript, "Paste Scr&ipt"},
        {doccmd::kPasteEventsAtFrame, "Paste Script at Current F&rame"},
        {kEditClear, "&Delete\tDel"},
        {0},
        {kEditSelectAll, "Select &All\tCtrl+A"},
        {dialog_commands::kFind, "&Find...\tCtrl+F"},
        {dialog_commands::kReplace, "R&eplace...\tCtrl+H"},
        {dialog_commands::kFindNext, "Find Ne&xt\tF3"},
        {dialog_commands::kFindPrevious, "Find Pre&vious\tShift+F3"},
        {dialog_commands::kGotoFrame, "&Go to Frame..."},
        {doccmd::kDeselectAll, "Deselect A&ll\tCtrl+Shift+A"},
        {0},
        // The selected movie clip opened alone or where it stands, and
        // closed again.
        {doccmd::kEditInLayout, "Open in Layout"},
        {stage_cmd::kEditInPlace, "Edit in Place (Expand)"},
        {stage_cmd::kCollapse, "Collapse"},
        {stage_cmd::kCloseMovieClip, "Close Movie Clip"}}},
      {kMenuView, "&View",
       {{kToggleToolbar, "&Toolbar", true},
        {kToggleStatusBar, "&Status Bar", true},
        {0},
        {kCustomize, "&Customize..."},
        {kKeyboardMap, "&Keyboard Map..."},
        {kResetPanels, "&Reset to Defaults"},
        // Tab on the stage does the same (not a key of the menu: Tab
        // moves between the fields of the panels).
        {kToggleAllPanels, "&Hide All Panels", true},
        Submenu(kMenuPanels, "Pane&ls", ItemsOf(frame_cmd::PanelMenuItems(), true)),
        Submenu(kMenuToolbars, "Tool&bars", ItemsOf(frame_cmd::ToolbarMenuItems(), true)),
        Submenu(kMenuTimelineOptions, "Timeline &Options", ItemsOf(frame_cmd::TimelineMenuItems(), true)),
        {frame_cmd::kShowFormatting, "Show For&matting", true},
        {0},
        Submenu(kMenuZoom, "&Zoom",
         {{stage_cmd::kZoomIn, "Zoom &In"},
          {stage_cmd::kZoomOut, "Zoom &Out"},
          {0},
          {stage_cmd::kZoom100, "Zoom &100%"},
          {stage_cmd::kFitStageOnce, "&Fit Stage in Window"},
          {stage_cmd::kFitObjectsOnce, "Fit &Selected Objects in Window"}}),
        {stage_cmd::kShowRulers, "R&ulers", true},
        Submenu(kMenuGridAndGuides, "&Grid and Guides",
         {{doccmd::kShowGridFirst, "Show &Grid", true},
          {doccmd::kSnapGridFirst, "&Snap to Grid", true},
          {0},
          {doccmd::kShowGuidesFirst, "Show G&uides", true},
          {doccmd::kSnapGuidesFirst, "Snap to Gui&des", true},
          {doccmd::kLockGuidesFirst, "&Lock Guides", true},
          {0},
          {doccmd::kSnapHandlesFirst, "Snap to Object &Handles", true},
          {doccmd::kSnapPixelsFirst, "Snap to &Pixels", true},
          {doccmd::kRemoveAllGuides, "&Remove All Guides"},
          {0},
          {frame_cmd::kInsertHorizontalGuideAtCursor, "Insert &Horizontal Guide at Pointer"},
          {frame_cmd::kInsertVerticalGuideAtCursor, "Insert &Vertical Guide at Pointer"}}),
        {kEffectPanel, "&Effect Panel"},
        {0},
        {kScriptPanel, "S&cript Panel\tF9"},
        {kDebugPanel, "&Debug Panel", true},
        {publish_cmd::kExportPanel, "E&xport Panel", true},
        {dialog_commands::kAlignPanel, "&Align Panel", true},
        {dialog_commands::kTintPanel, "T&int Panel", true},
        {dialog_commands::kGuidesPanel, "Guides &Panel", true},
        {dialog_commands::kReshapePanel, "Reshape Pa&nel", true},
        {component_commands::kWizardPanel, "&Wizard Panel", true}}},
      // The document's commands (document/doc_command_table.h).
      {kMenuInsert, "&Insert",
       {{doccmd::kInsertScene, "&Scene\tShift+F5"},
        {doccmd::kInsertFrame, "&Frame\tF5"},
        {doccmd::kInsertSecond, "Se&cond"},
        {doccmd::kInsertKeyframe, "&Keyframe\tF6"},
        {doccmd::kAddMotionPath, "Convert to Mo&tion Path"},
        {doccmd::kDeleteFrame, "&Delete Frame\tCtrl+F5"},
        {doccmd::kDeleteSecond, "Delete Sec&ond"},
        {0},
        {doccmd::kInsertMovieClip, "&Movie Clip"},
        {doccmd::kInsertButton, "&Button"},
        {doccmd::kInsertLibrarySymbol, "&Library Symbol..."},
        {media_commands::kInsertExternalMedia, "E&xternal Media"},
        Submenu(kMenuImport, "&Import",
         {{doccmd::kImportAnimation, "&Animation..."},
          {doccmd::kImportImage, "&Image..."},
          {doccmd::kImportSound, "&Sound..."},
          {doccmd::kImportVideo, "&Video..."},
          {doccmd::kImportVector, "V&ector..."},
          {doccmd::kImportText, "&Text..."}}),
        Submenu(kMenuImportToLibrary, "Import to Li&brary",
         {{doccmd::kImportAnimationToLibrary, "&Animation..."},
          {doccmd::kImportImageToLibrary, "&Image..."},
          {doccmd::kImportSoundToLibrary, "&Sound..."},
          {doccmd::kImportVideoToLibrary, "&Video..."},
          {doccmd::kImportVectorToLibrary, "V&ector..."},
          {doccmd::kImportTextToLibrary, "&Text..."}}),
        {0},
        // The effects that can be added to the selected object (no
        // mnemonic: the menu's letters of "Effect" are all taken).
        {effect_menus::kPlaceholder, "Effect"},
        {0},
        {doccmd::kSplitScene, "S&plit Into Smaller Scenes"},
        {doccmd::kMergeScenes, "Mer&ge Scenes into One"},
        {0},
        // Into the script of the selected object, or of the timeline.
        Submenu(kMenuEvent, "&Event",
         {{35404, "on (&press)"},
          {35405, "on (&release)"},
          {35408, "on (roll&Over)"},
          {35407, "on (rollO&ut)"},
          {0},
          {35301, "on&Frame (...)"},
          {35304, "onSelfEvent (&enterFrame)"},
          {35306, "onSelfEvent (&load)"},
          {35305, "fu&nction name (...)"}}),
        Submenu(kMenuAction, "&Action",
         {{35149, "&stop"},
          {35136, "&play"},
          {35115, "goto&AndPlay"},
          {35116, "gotoAn&dStop"},
          {35132, "&nextFrame"},
          {35139, "p&revFrame"},
          {35119, "get&URL"},
          {35154, "&trace"}})}},
      {kMenuModify, "&Modify",
       {{dialog_commands::kMovieProperties, "Movie &Properties..."},
        {component_commands::kObjectAttributes, "Ob&ject Attributes..."},
        {0},
        {doccmd::kGroup, "&Group\tCtrl+G"},
        {doccmd::kGroupAsMovieClip, "Group as Movie &Clip"},
        {doccmd::kGroupAsButton, "Group &as Button"},
        {doccmd::kGroupAsShape, "Group as Shape"},
        {doccmd::kUngroup, "&Ungroup\tCtrl+Shift+G"},
        {0},
        {doccmd::kConvertToMovieClip, "Convert to &Movie Clip\tF8"},
        {doccmd::kConvertToButton, "Con&vert to Button"},
        Submenu(kMenuShape, "Shape",
         {{doccmd::kShapeAdd, "&Add"},
          {doccmd::kShapeIntersect, "&Intersect"},
          {doccmd::kShapeSubtract, "&Subtract"},
          {doccmd::kShapeExclude, "&Exclude Overlaps"},
          {doccmd::kShapeSlice, "S&lice"},
          {doccmd::kShapeCut, "&Cut"},
          {0},
          {doccmd::kCloseShape, "Cl&ose Shape"}}),
        Submenu(kMenuBreakApart, "&Break Apart",
         {{doccmd::kBreakIntoShapes, "Into &Shapes"},
          {doccmd::kBreakIntoLetters, "Into &Letters"},
          {doccmd::kBreakIntoPieces, "Into &Pieces"}}),
        {0},
        Submenu(kMenuArrange, "Arra&nge",
         {{doccmd::kBringToFront, "Bring to &Front\tCtrl+Shift+Up"},
          {doccmd::kBringForward, "Bring &Forward\tCtrl+Up"},
          {doccmd::kSendBackward, "Send &Backward\tCtrl+Down"},
          {doccmd::kSendToBack, "Send to &Back\tCtrl+Shift+Down"}}),
        Submenu(kMenuAlign, "A&lign",
         {{doccmd::kAlignLeft, "&Left\tCtrl+Alt+1"},
          {doccmd::kAlignHCenter, "Horizontal &Center\tCtrl+Alt+2"},
          {doccmd::kAlignRight, "&Right\tCtrl+Alt+3"},
          {doccmd::kAlignTop, "&Top\tCtrl+Alt+4"},
          {doccmd::kAlignVCenter, "&Vertical Center\tCtrl+Alt+5"},
          {doccmd::kAlignBottom, "&Bottom\tCtrl+Alt+6"},
          {0},
          {doccmd::kDistributeLeft, "Distribute L&eft"},
          {doccmd::kDistributeHCenter, "Distribute &Horizontal Centers"},
          {doccmd::kDistributeRight, "Distribute R&ight"},
          {doccmd::kDistributeTop, "Distribute T&op"},
          {doccmd::kDistributeVCenter, "Distribute Vertical Ce&nters"},
          {doccmd::kDistributeBottom, "Distribute Botto&m"},
          {0},
          {doccmd::kSameSize, "Same &Size"},
          {doccmd::kSameWidth, "Same &Width"},
          {doccmd::kSameHeight, "Same Hei&ght"},
          {doccmd::kSizeByScaling, "Same Size by Scaling", true},
          {doccmd::kSizeByResizing, "Same Size by Resizing", true},
          {doccmd::kSpaceHorizontally, "Space Hori&zontally"},
          {doccmd::kSpaceVertically, "Space Verticall&y"},
          {0},
          {doccmd::kAlignToBounds, "To Selection Bo&unds", true},
          {doccmd::kAlignToLastSelected, "To Last Selecte&d", true},
          {doccmd::kAlignToParent, "To &Parent", true},
          {doccmd::kAlignToStage, "To St&age", true}}),
        Submenu(kMenuAlignPoint, "Align Point",
         {{doccmd::arrange::AlignPointCommand(1), "&Top Left", true},
          {doccmd::arrange::AlignPointCommand(2), "Top &Center", true},
          {doccmd::arrange::AlignPointCommand(3), "Top &Right", true},
          {doccmd::arrange::AlignPointCommand(4), "Center &Left", true},
          {doccmd::arrange::AlignPointCommand(5), "C&enter", true},
          {doccmd::arrange::AlignPointCommand(6), "Center R&ight", true},
          {doccmd::arrange::AlignPointCommand(7), "&Bottom Left", true},
          {doccmd::arrange::AlignPointCommand(8), "Bottom Ce&nter", true},
          {doccmd::arrange::AlignPointCommand(9), "Bottom Ri&ght", true}}),
        Submenu(kMenuRotationPoint, "Rotation Point",
         {{doccmd::arrange::RotationPointCommand(1), "&Top Left", true},
          {doccmd::arrange::RotationPointCommand(2), "Top &Center", true},
          {doccmd::arrange::RotationPointCommand(3), "Top &Right", true},
          {doccmd::arrange::RotationPointCommand(4), "Center &Left", true},
          {doccmd::arrange::RotationPointCommand(5), "C&enter", true},
          {doccmd::arrange::RotationPointCommand(6), "Center R&ight", true},
          {doccmd::arrange::RotationPointCommand(7), "&Bottom Left", true},
          {doccmd::arrange::RotationPointCommand(8), "Bottom Ce&nter", true},
          {doccmd::arrange::RotationPointCommand(9), "Bottom Ri&ght", true}}),
        Submenu(kMenuText, "Text",
         {{doccmd::kBold, "&Bold\tCtrl+B", true},
          {doccmd::kItalic, "&Italic\tCtrl+I", true},
          {0},
          {doccmd::text::JustifyCommand(0, false), "Align &Left", true},
          {doccmd::text::JustifyCommand(1, false), "Align &Center", true},
          {doccmd::text::JustifyCommand(2, false), "Align &Right", true},
          {doccmd::text::JustifyCommand(3, false), "&Justify", true},
          {doccmd::text::JustifyCommand(4, false), "Justify &All Lines", true},
          {doccmd::text::JustifyCommand(5, false), "Justify All b&ut Last", true},
          {0},
          {doccmd::text::TextFlowCommand(0), "Left to Right, Top to Botto&m", true},
          {doccmd::text::TextFlowCommand(2), "Right to Left, Top to Bott&om", true},
          {doccmd::text::TextFlowCommand(1), "Top to Bottom, Right to Le&ft", true},
          {doccmd::text::TextFlowCommand(3), "Top to Bottom, Left to Ri&ght", true},
          {0},
          {doccmd::kTextStatic, "&Static", true},
          {doccmd::kTextDynamic, "&Dynamic", true},
          {doccmd::kTextInput, "I&nput", true},
          {0},
          {doccmd::kTextVector, "&Vector Font", true},
          {doccmd::kTextVectorAligned, "Vector Font (&pixel aligned)", true},
          {doccmd::kTextPixelSharp, "Pixel Font (s&harp)", true},
          {doccmd::kTextPixelSmooth, "Pixel Font (smoo&th)", true},
          {doccmd::kTextFlashType, "Flash T&ype", true},
          {doccmd::kTextFlashTypeAligned, "Flash Type (pi&xel aligned)", true},
          {doccmd::kTextDeviceFont, "D&evice Font", true},
          {0},
          {doccmd::kTextMargins, "Enable Margins and In&dents", true},
          {doccmd::kTextAutoHeight, "Auto-si&ze Height", true}}),
        Submenu(kMenuMotionPath, "Motion &Path",
         {{doccmd::kPathCusp, "&Cusp Motion Path At Keyframe", true},
          {doccmd::kPathSmooth, "&Smooth Motion Path At Keyframe", true},
          {doccmd::kPathSymmetrical, "S&ymmetrical Motion Path At Keyframe", true},
          {0},
          {doccmd::kPathLinear, "&Linear Motion Path", true},
          {doccmd::kPathQuadratic, "&Quadratic Motion Path", true},
          {doccmd::kPathCubic, "C&ubic Motion Path", true}}),
        Submenu(kMenuTransform, "&Transform",
         {{doccmd::kFlipHorizontal, "Flip &Horizontal"},
          {doccmd::kFlipVertical, "Flip &Vertical"},
          {doccmd::kRotate90, "Rotate 90 &Clockwise"},
          {doccmd::kRotateMinus90, "Rotate 90 C&ounterclockwise"},
          {doccmd::kRotate180, "Rotate &180"},
          {doccmd::kResetTransform, "&Reset Transform"},
          {0},
          {doccmd::kFlipHorizontalReshape, "Flip Horizontal &Using Reshape"},
          {doccmd::kFlipVerticalReshape, "Flip Vertical Usin&g Reshape"},
          {doccmd::kRotate90Reshape, "Rotate 90 Clockwise Using Re&shape"},
          {doccmd::kRotateMinus90Reshape, "Rotate 90 Counterclockwise Using R&eshape"},
          {doccmd::kRotate180Reshape, "Rotate 18&0 Using Reshape"}}),
        {0},
        {doccmd::kHideToggle, "&Hide in Layout While Editing", true},
        {doccmd::kLockToggle, "Loc&k in Layout While Editing", true},
        {doccmd::kViewAsOutlines, "View as &Outlines", true},
        {doccmd::kHideAllExcept, "Hide All E&xcept"},
        {doccmd::kLockAllExcept, "Lock All Exce&pt"},
        {0},
        {doccmd::kAddSelectionToLibrary, "Add to L&ibrary"},
        {doccmd::kBreakLink, "B&reak Link"},
        {doccmd::kLinkToSymbol, "&Link to Symbol..."},
        {doccmd::kEditLinked, "Edit Linke&d Symbol"},
        {doccmd::kCloseSymbolEditor, "Close S&ymbol Editor"},
        {doccmd::kDeleteEffects, "Clear Object &Effects"},
        {doccmd::kDeleteScript, "Clear Object &Script"},
        {doccmd::kRemoveAuthoring, "Remove &Authoring"},
        {0},
        // Switches of the selected object, or of the scene.
        Submenu(kMenuObject, "&Object",
         {{doccmd::kClipStopAtEnd, "Movie Clip &Stops at End", true},
          {doccmd::kClipMasked, "Movie Clip &Masked", true},
          {0},
          {doccmd::kSceneStopAtEnd, "Scene S&tops at End", true},
          {doccmd::kLabelScene, "&Label Scene", true},
          {doccmd::kSceneBackground, "&Background Scene", true},
          {0},
          {doccmd::kButtonOwnOver, "Has Separate &Over State", true},
          {doccmd::kButtonOwnDown, "Has Separate &Down State", true},
          {doccmd::kButtonOwnHit, "Has Separate &Hit State", true},
          {doccmd::kButtonBoundsHit, "Use Bounding Bo&x as Hit State", true},
          {doccmd::kTrackAsMenu, "T&rack as Menu", true},
          {doccmd::kShowAllStates, "Show &All States", true}})}},
      // Playing on the stage (Ctrl+Enter in the stage plays the movie too).
      {kMenuControl, "&Control",
       {{doccmd::kPlayMovie, "Play &Movie", true},
        {doccmd::kPlayTimeline, "Play &Timeline", true},
        {doccmd::kPlayEffect, "Play &Effect", true},
        {doccmd::kPlayFrames, "Play &Frame(s)", true},
        {0},
        {doccmd::kStopPlaying, "&Stop"},
        {0},
        {doccmd::kRewind, "&Rewind"},
        {doccmd::kStepBack, "Step &Back"},
        {doccmd::kPreviewFrameFirst, "&Preview Frame", true},
        {doccmd::kStepForward, "Step F&orward"},
        {doccmd::kGoToEnd, "&Go To End"}}},
      {kMenuTools, "&Tools",
       {ToolItem(stage_cmd::kSelectTool, "&Selection Tool"),
        ToolItem(stage_cmd::kSubselectTool, "Su&bselection Tool"),
        ToolItem(stage_cmd::kTransformTool, "Tr&ansform Tool"),
        ToolItem(stage_cmd::kPerspectiveTool, "Perspect&ive Tool"),
        ToolItem(stage_cmd::kFillTransformTool, "&Fill Transform Tool"),
        ToolItem(stage_cmd::kKeyframeTool, "&Motion Path Tool"),
        {0},
        ToolItem(stage_cmd::kLineTool, "&Line Tool"),
        ToolItem(stage_cmd::kPencilTool, "Pe&ncil Tool"),
        ToolItem(stage_cmd::kKnifeTool, "&Knife Tool"),
        ToolItem(stage_cmd::kPenTool, "Pen &Tool"),
        ToolItem(stage_cmd::kTextTool, "Te&xt Tool"),
        ToolItem(stage_cmd::kEllipseTool, "&Ellipse Tool"),
        ToolItem(stage_cmd::kRectangleTool, "&Rectangle Tool"),
        ToolItem(stage_cmd::kStandardComponentTool, "Aut&oshape Tool"),
        ToolItem(stage_cmd::kCustomComponentTool, "Component Tool"),
        {0},
        ToolItem(stage_cmd::kHandTool, "&Hand Tool"),
        ToolItem(stage_cmd::kZoomTool, "&Zoom Tool"),
        {0},
        {kUpdateProject, "&Update Project..."},
        {kReplaceContent, "Replace &Content..."},
        {0},
        {kPreferences, "&Preferences..."},
        {0},
        {kResetSettings, "&Reset Settings..."}}},
      // The window list fills this menu when it opens.
      {kMenuWindow, "&Window", {}},
      {kMenuHelp, "&Help",
       {{kHelpFinder, "&Help Topics"}, {doccmd::kMovieHelp, "M&ovie Help"}, {kTutorials, "&Tutorials"}, {kSamplesPlaceholder, "&Samples"}, {kTipOfTheDay, "Tip of the &Day..."}, {0}, {kWebSite, "Kovrin on the &Web"},
        {kSupportForum, "Support &Forum"}, {kMemberSite, "&Member Site"}, {kAboutSwf, "About Fla&sh"}, {kCheckForUpdate, "Check for &Update"},
        {kAppAbout, "&About Kovrin..."}}},
  };
  // Callers share this one object, and the reference stays good until the statics are destroyed at
  // the program's end. Code that needs a changed menu has to work on a copy.
  return menus;
}

// Flattens a set of menus into their command ids. A submenu's commands stand where the submenu
// stands: the seven of Quick Export come between Save as Component and Export Settings. Ids are
// not made unique, so a command placed in two menus is listed twice.
std::vector<UINT> CommandsOfMenus(const std::vector<Menu>& menus) {
  std::vector<UINT> out;
  // The lambda receives itself as an argument because it cannot use its own name while its type is
  // still being deduced. The written return type is needed as well: the recursive call comes
  // before the compiler could have deduced one.
  auto walk = [&](auto& self, const std::vector<MenuItem>& items) -> void {
    for (const MenuItem& i : items) {
      // An item with a list is only descended into, and its own id is not added. A submenu whose
      // list is empty falls through to the next test, where its id 0 keeps it out just like a
      // separator. The three ids excluded there stand for lists filled in at run time and are not
      // commands to be run themselves.
      if (!i.submenu.empty()) self(self, i.submenu);
      else if (i.id && i.id != kRecentMoviesPlaceholder && i.id != kRecentProjectsPlaceholder &&
               i.id != kSamplesPlaceholder) out.push_back(i.id);
    }
  };
  // The menus' own ids are left out, since they are MenuIds and not commands. A menu without
  // items, such as Window in the main bar, adds nothing.
  for (const Menu& m : menus) walk(walk, m.items);
  return out;
}

// Walks the whole table again on each call and returns a new list. Ids that are not in the table,
// such as the recent files from kRecentFirst to kRecentLast or the window list's, are not part of
// the result and have to be handled separately.
std::vector<UINT> MainMenuCommands() { return CommandsOfMenus(MainMenus()); }

}  // namespace cmd
