// Every context menu and drop-down menu of the program by the id that
// names its texts in a language library ("#section context menu <id>",
// see menu_texts.h). A menu made from a menu resource keeps the resource's
// id (LoadMenuResource gives it its texts); the others have ids of their
// own from 9207 on. A library is made for one build: an id, once given,
// stays that menu's.
#pragma once

#include "platform/types.h"

namespace context_menu_id {

// Menu resources.
inline constexpr UINT kDocumentTab = 9038;     // the movie tabs' strip
inline constexpr UINT kObjectEffects = 9045;   // the effects an object takes
inline constexpr UINT kOutlineInsert = 9085;   // the outline's Insert button
inline constexpr UINT kSoundEffects = 9130;    // the sound settings' effect button
inline constexpr UINT kSoundEffect = 9131;     // the effects a sound takes

// The script fields' snippet menus.
inline constexpr UINT kScriptField = 9170;
inline constexpr UINT kScriptFieldInDialog = 9172;

// The stage's menus (also the outline's for a scene's or an object's row).
inline constexpr UINT kStageScene = 9200;
inline constexpr UINT kStageObject = 9201;
inline constexpr UINT kStageTextEdit = 9202;
inline constexpr UINT kStageCounter = 9203;
inline constexpr UINT kStageMotionPath = 9204;
inline constexpr UINT kStagePoint = 9205;
// The popup Delete becomes: its title (also the one item it goes back to)
// is its first unnamed text, its items its commands.
inline constexpr UINT kStageDelete = 9206;

// The timeline: over the frame ruler, over a row's name or flags, over the
// frames, and its Add button. Their popups come and go with what is
// clicked, so each has its own number: the row menu's Add Effect is its
// first unnamed text (65536); the frames menu's Add Effect of the selected
// object its first, the row's object's its second; the script popup's
// caption is the string table's.
inline constexpr UINT kTimelineRuler = 9207;
inline constexpr UINT kTimelineRow = 9208;
inline constexpr UINT kTimelineFrames = 9209;
inline constexpr UINT kTimelineAdd = 9210;
// The trees: the outline away from its rows, the content tree (library or
// movie content) and its two Import buttons.
inline constexpr UINT kOutlineMovie = 9211;
inline constexpr UINT kContentTree = 9212;
inline constexpr UINT kContentImportToStage = 9213;
inline constexpr UINT kContentImportToLibrary = 9214;
// The components panel's tree and its parameters' list.
inline constexpr UINT kComponentsTree = 9215;
inline constexpr UINT kComponentParameters = 9216;
// The effect panel's effects tree; the filters' Insert button and a
// filter's row.
inline constexpr UINT kEffectsTree = 9217;
inline constexpr UINT kFilterInsert = 9218;
inline constexpr UINT kFilterRow = 9219;
// The script panel: its editor, its outline tree, its Add and Print
// buttons; the debug panel's output and its speed button.
inline constexpr UINT kScriptEditor = 9220;
inline constexpr UINT kScriptOutline = 9221;
inline constexpr UINT kScriptAdd = 9222;
inline constexpr UINT kScriptPrint = 9223;
inline constexpr UINT kDebugOutput = 9224;
inline constexpr UINT kDebugSpeed = 9225;
// A panel's tab and a tab group's caption; the toolbars.
inline constexpr UINT kPanelTab = 9226;
inline constexpr UINT kPanelGroup = 9227;
inline constexpr UINT kToolbars = 9228;
// The gradient bar; a library list of colours; the shape and media
// pickers of the Object panel; the sound list of the action dialog.
inline constexpr UINT kGradientBar = 9229;
inline constexpr UINT kColorLibrary = 9230;
inline constexpr UINT kLibraryPicker = 9231;
inline constexpr UINT kActionSound = 9232;
// A tool's options menu on the tool palette, by the tools' commands.
inline constexpr UINT kToolOptions = 9233;
// The Object panel's library button and its fill options button.
inline constexpr UINT kLibraryOptions = 9234;
inline constexpr UINT kFillOptions = 9235;

}  // namespace context_menu_id
