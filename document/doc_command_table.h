// The movie document's commands: every id the menus, shortcuts and
// toolbars send to a movie, what it is called, when it is enabled (through
// a few named selection rules), whether it shows a check mark, and the
// handler that runs it. The table is doc_command_table.cpp; the handlers
// live in one file per family (doc_cmd_edit.cpp, doc_cmd_arrange.cpp,
// doc_cmd_display.cpp, doc_cmd_insert.cpp, doc_cmd_symbols.cpp,
// doc_cmd_library.cpp, doc_cmd_text.cpp) and call the root's operations (CDocObj), which a
// test can call without a window.
#pragma once

#include <functional>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CDocObj;
class CDorvoDoc;

namespace doccmd {

enum : UINT {
  // ---- edit ----
  kDelete = 57632,
  kCopy = 57634,
  kCut = 57635,
  kPaste = 57637,
  kPasteSpecial = 57639,
  kSelectAll = 57642,
  kDeleteObject = 33303,
  kCopyObject = 33312,
  kCutObject = 33316,
  kDeselectAll = 33318,
  kPasteInPlace = 33342,
  kPasteCentered = 33343,
  // The effects the timeline selects.
  kCopyEffect = 33310,
  kCutEffect = 33314,
  kPasteEffect = 33338,
  // The events (scripts) the script panel selects; Paste Script puts them
  // behind the selected event, the frame paste renumbers frame events so
  // that the first lands on the current frame.
  kDeleteEvent = 33302,
  kCopyEvent = 33311,
  kCutEvent = 33315,
  kPasteScript = 33339,
  kPasteEventsAtFrame = 33340,
  // Delete, Copy and Cut of the text selected in the script panel.
  kDeleteSelectedScript = 33304,
  kCopySelectedScript = 33313,
  kCutSelectedScript = 33317,
  // ---- arrange, align, transform ----
  kBringForward = 33462,
  kBringToFront = 33463,
  kSendBackward = 33464,
  kSendToBack = 33465,
  kAlignHReference = 33559,
  kAlignVReference = 33560,
  kAlignBottom = 33561,
  kAlignHCenter = 33562,
  kAlignVCenter = 33563,
  kDistributeHReference = 33564,
  kDistributeVReference = 33565,
  kDistributeBottom = 33566,
  kDistributeHCenter = 33567,
  kDistributeVCenter = 33568,
  kDistributeLeft = 33569,
  kDistributeRight = 33570,
  kDistributeTop = 33571,
  kAlignLeft = 33572,
  kSameSize = 33573,
  // How Same Size / Width / Height change objects: resizing shapes or
  // scaling placements.
  kSizeByResizing = 33574,
  kSizeByScaling = 33575,
  kSameWidth = 33576,
  kSameHeight = 33577,
  kAlignToBounds = 33578,
  kAlignToLastSelected = 33579,
  kAlignToParent = 33580,
  kAlignToStage = 33581,
  kAlignRight = 33582,
  kSpaceBoth = 33583,
  kSpaceHorizontally = 33584,
  kSpaceVertically = 33585,
  kAlignTop = 33586,
  // The flips and turns that change the points of shapes.
  kFlipHorizontalReshape = 33589,
  kFlipVerticalReshape = 33590,
  kRotate180Reshape = 33591,
  kRotateMinus90Reshape = 33592,
  kRotate90Reshape = 33593,
  kFlipHorizontal = 33594,
  kFlipVertical = 33595,
  kResetTransform = 33596,
  kRotate180 = 33597,
  kRotateMinus90 = 33598,
  kRotate90 = 33599,
  kScaleXFromY = 33600,
  kScaleYFromX = 33601,
  // The align point and the rotation point: one id per place on the
  // bounds (alignPointIds / rotationPointIds give them by kind).
  kAlignPointFirst = 33423,
  kAlignPointLast = 33431,
  kRotationPointFirst = 33467,
  kRotationPointLast = 33475,
  // ---- text ----
  kBold = 33432,
  kItalic = 33433,
  kTextFlowFirst = 33434,  // left to right
  kTextFlowLast = 33437,
  // The text's kind and font rendering (radio marks), margins, auto height.
  kTextAutoHeight = 34016,
  kTextDeviceFont = 34017,
  kTextDynamic = 34018,
  kTextFlashType = 34019,
  kTextInput = 34020,
  kTextMargins = 34021,
  kTextFlashTypeAligned = 34022,
  kTextVectorAligned = 34023,
  kTextPixelSharp = 34024,
  kTextStatic = 34025,
  kTextPixelSmooth = 34026,
  kTextVector = 34027,
  kJustifyFirst = 33448,  // left, horizontal flow
  kJustifyLast = 33459,
  // ---- display ----
  kHideToggle = 33325,
  kHide = 33326,
  kHideButton = 33327,
  kHideAllExcept = 33328,
  kLock = 33329,
  kLockButton = 33330,
  kLockAllExcept = 33331,
  kLockToggle = 33332,
  kShow = 33351,
  kShowButton = 33354,
  kViewAsOutlines = 33355,
  // The stage's layout aids: each pair toggles one.
  kLockGuidesFirst = 33490,
  kLockGuidesLast = 33491,
  kShowGuidesFirst = 33492,
  kShowGuidesLast = 33493,
  kSnapGuidesFirst = 33494,
  kSnapGuidesLast = 33495,
  kShowGridFirst = 34099,
  kShowGridLast = 34100,
  kSnapGridFirst = 34101,
  kSnapGridLast = 34102,
  kSnapHandlesFirst = 34103,
  kSnapHandlesLast = 34104,
  kSnapPixelsFirst = 34105,
  kSnapPixelsLast = 34106,
  kRemoveAllGuides = 33488,
  kExportReport = 33407,
  // The buttons enclosing the selection show all their states (menu item
  // and toolbar button).
  kShowAllStates = 33352,
  kShowAllStatesButton = 33353,
  // ---- file: export in one format, templates, components ----
  kExportAvi = 33374,
  kExportAviCommandLine = 33375,
  kExportGif = 33377,
  kExportHtmlSwf = 33378,
  kExportHtml = 33379,
  kExportHtmlClipboard = 33380,
  kExportPng = 33381,
  kExportSwf = 33382,
  kExportSwfCommandLine = 33383,
  kSaveAsMovieTemplate = 33401,
  kSaveAsComponent = 33403,
  kSaveAsDefaultTemplate = 33404,
  // The help file that accompanies the movie.
  kMovieHelp = 33501,
  // Playing on the stage.
  kPlayEffect = 33949,
  kPlayFrames = 33950,
  kPlayMovie = 33951,
  kPlayTimeline = 33952,
  kStopPlaying = 33956,
  // The frame cursor while the stage previews the current frame.
  kGoToEnd = 33948,
  kRewind = 33953,
  kStepBack = 33954,
  kStepForward = 33955,
  // The stage previews the current frame, effects applied (either id).
  kPreviewFrameFirst = 34112,
  kPreviewFrameLast = 34113,
  kUnlock = 33359,
  kUnlockButton = 33360,
  // ---- insert, frames, scenes ----
  kDeleteFrame = 33081,
  kDeleteSecond = 33083,
  kInsertButton = 33530,
  kInsertFrame = 33536,
  kInsertKeyframe = 33538,
  kInsertScene = 33543,
  kInsertSecond = 33544,
  kInsertMovieClip = 33545,
  // The selected movie clip opened on its own timeline, and closed again
  // (the stage closes a clip it opened where it stands itself).
  kEditInLayout = 33337,
  kCloseMovieClip = 33305,
  kCloseMovieClipToo = 33306,
  // A placeholder for a video streamed at run time (run by the media
  // commands).
  kInsertExternalMedia = 33535,
  kInsertLibrarySymbol = 33537,
  kMergeScenes = 33555,
  kAddMotionPath = 33557,
  kSplitScene = 33989,
  // ---- importing files: the placing ones, then those into the library ----
  kImportSound = 33515,
  kImportVideo = 33521,
  kImportImage = 33512,
  kImportAnimation = 33508,
  kImportVector = 33519,
  kImportText = 33517,
  kImportSoundToLibrary = 33513,
  kImportSoundToLibrary2 = 33514,
  kImportVideoToLibrary = 33520,
  kImportImageToLibrary = 33511,
  kImportAnimationToLibrary = 33507,
  kImportVectorToLibrary = 33518,
  kImportTextToLibrary = 33516,
  // ---- symbols ----
  kBreakIntoPieces = 33438,
  kGroupAsButton = 33439,
  kGroup = 33440,
  kGroupAsShape = 33441,
  kGroupAsMovieClip = 33442,
  kConvertToButton = 33443,
  kBreakIntoLetters = 33444,
  kBreakIntoShapes = 33445,
  kConvertToMovieClip = 33446,
  kUngroup = 33447,
  // Shape operations on the selected shapes.
  kShapeCut = 33553,
  kCloseShape = 33587,
  kShapeAdd = 33981,
  kShapeExclude = 33982,
  kShapeIntersect = 33983,
  kShapeSlice = 33984,
  kShapeSubtract = 33985,
  kEffectFirst = 35000,
  kEffectLast = 35099,
  // The preset files of the effects folder, the first file first.
  kPresetEffectFirst = 38000,
  kPresetEffectLast = 39999,
  // ---- library ----
  kAddToLibrary = 33333,
  kAddSelectionToLibrary = 33640,
  kBreakLink = 34153,
  // The selected objects become instances (or copies) of a library symbol
  // picked in a dialog; the second is the same for a linked object.
  kLinkToSymbol = 33775,
  kChangeLinkedSymbol = 33060,
  // A library symbol edited on its own, and the end of it.
  kEditLinked = 33334,
  kCloseSymbolEditor = 33307,
  // The same end from a shortcut or toolbar: on whenever a symbol is edited.
  kCloseSymbolEditorToo = 33308,
  // The library's own clipboard: the library's selected items.
  kLibraryCopy = 33069,
  kLibraryCut = 33070,
  kLibraryPaste = 33074,
  kDeleteEffects = 34917,
  kDeleteScript = 34918,
  kRemoveAuthoring = 33347,
  // ---- the object being edited ----
  kButtonOwnDown = 33057,
  kButtonOwnHit = 33058,
  kButtonOwnOver = 33059,
  kTrackAsMenu = 33356,
  kSceneBackground = 33971,
  kLabelScene = 33975,
  kSceneStopAtEnd = 33976,
  kClipMasked = 33993,
  kClipStopAtEnd = 33994,
  kButtonBoundsHit = 34049,
  // The motion path of the selected effects: the joint at their keyframe
  // and the path's order. Their ids lie among the add-effect ids, which
  // leave them free.
  kPathSymmetrical = 35009,
  kPathLinear = 35011,
  kPathQuadratic = 35012,
  kPathCubic = 35013,
  kPathCusp = 35015,
  kPathSmooth = 35016,
  // Add the event or action bound to the id to the object being edited.
  kAddActionFirst = 35100,
  kAddActionLast = 35199,
  kAddFrameEventFirst = 35300,
  kAddFrameEventLast = 35399,
  kAddOnEventFirst = 35400,
  kAddOnEventLast = 35499,
  kAddSelfEventFirst = 35600,
  kAddSelfEventLast = 35699,
};

// What a command is and does.
struct SDocCommand {
  UINT first = 0;
  UINT last = 0;  // ranges: every id from first to last
  const char* name = nullptr;
  bool (*enabled)(CDocObj& root, UINT id) = nullptr;
  bool (*run)(CDocObj& root, UINT id) = nullptr;
  // A check mark or radio mark: -1 none, 0 off, 1 on (null: never).
  int (*check)(CDocObj& root, UINT id) = nullptr;
};

const std::vector<SDocCommand>& DocumentCommands();
// The row of an id, or null.
const SDocCommand* FindDocumentCommand(UINT id);
// Every single id of the table (ranges by their first id).
std::vector<UINT> DocumentCommandIds();
bool IsDocumentCommandEnabled(CDocObj& root, UINT id);
int GetDocumentCommandCheck(CDocObj& root, UINT id);
// Runs the command in the command frame: nothing without a root or while
// it is disabled; an update scope on the document and one undo group
// around the handler. True when the handler changed something.
bool RunDocumentCommand(CDorvoDoc& doc, UINT id);
// Whether the command lets the panels apply what is typed into them first
// (inserting, pasting, importing, playing, reporting, copying), and whether
// the panels then show what it made (inserting, regrouping).
bool CommitsPanelEdits(const SDocCommand& c);
bool ShowsPropertiesAfter(const SDocCommand& c);

// The named selection rules the table is built from.
namespace rules {
bool HasScene(CDocObj& root);
// An object is selected inside the timeline the commands work in.
bool SelectionInside(CDocObj& root);
// ... and at least one of them may be transformed.
bool Transformable(CDocObj& root);
// ... and none of them is a sound, which has no place or shape to change.
bool Arrangeable(CDocObj& root);
// The timeline the commands work in takes new children.
bool EditableTarget(CDocObj& root);
// Scenes may be added (the movie is not a symbol being edited alone).
bool SceneEditing(CDocObj& root);
}  // namespace rules

// The handlers, by family.
namespace edit {
bool Delete(CDocObj&, UINT);
bool CanDelete(CDocObj&, UINT);
bool Copy(CDocObj&, UINT);
bool CanCopy(CDocObj&, UINT);
// What the Edit menu's Copy and Cut take from the present selection.
enum class CopyKind { kObjects, kEffects, kEvents };
CopyKind WhatCopyTakes(CDocObj&);
bool Cut(CDocObj&, UINT);
bool Paste(CDocObj&, UINT);
bool CanPaste(CDocObj&, UINT);
bool PasteSpecial(CDocObj&, UINT);
bool CanPasteSpecial(CDocObj&, UINT);
bool CanSelectAll(CDocObj&, UINT);
bool SelectAll(CDocObj&, UINT);
// Whether the keyboard is in the outline or the timeline (asked by Select
// All, which then leaves the user's place in that panel alone). The
// application installs the question; without one it is no.
void SetSelectAllFromTreeQuery(std::function<bool()> query);
bool DeselectAll(CDocObj&, UINT);
bool CopyEffect(CDocObj&, UINT);
bool CanCopyEffect(CDocObj&, UINT);
bool CutEffect(CDocObj&, UINT);
bool PasteEffect(CDocObj&, UINT);
bool CanPasteEffect(CDocObj&, UINT);
bool DeleteEvent(CDocObj&, UINT);
bool CanDeleteEvent(CDocObj&, UINT);
bool CopyEvent(CDocObj&, UINT);
bool CanCopyEvent(CDocObj&, UINT);
bool CutEvent(CDocObj&, UINT);
bool PasteScript(CDocObj&, UINT);
bool CanPasteScript(CDocObj&, UINT);
// The text selected in the script panel.
bool HasScriptText(CDocObj&, UINT);
bool ScriptTextCommand(CDocObj&, UINT);
}  // namespace edit
namespace arrange {
bool Arrange(CDocObj&, UINT);
bool CanArrange(CDocObj&, UINT);
bool Align(CDocObj&, UINT);
bool CanAlign(CDocObj&, UINT);
bool AlignTo(CDocObj&, UINT);
int AlignToCheck(CDocObj&, UINT);
bool SizeBy(CDocObj&, UINT);
int SizeByCheck(CDocObj&, UINT);
bool Transform(CDocObj&, UINT);
bool CanReshape(CDocObj&, UINT);
// The command of a point kind (1-9) and the kind of a command.
UINT AlignPointCommand(int kind);
UINT RotationPointCommand(int kind);
int PointKindOf(UINT id);
bool SetPoint(CDocObj&, UINT);
bool CanSetPoint(CDocObj&, UINT);
int PointCheck(CDocObj&, UINT);
}  // namespace arrange
namespace text {
// The justification (0-5) a command sets, and its command for horizontal
// or vertical flow; the text flow (0-3) of a flow command.
int JustifyOf(UINT id);
UINT JustifyCommand(int justify, bool vertical);
int TextFlowOf(UINT id);
UINT TextFlowCommand(int flow);
bool Set(CDocObj&, UINT);
bool CanSet(CDocObj&, UINT);
int Check(CDocObj&, UINT);
bool SetKind(CDocObj&, UINT);
bool CanSetKind(CDocObj&, UINT);
int KindCheck(CDocObj&, UINT);
}  // namespace text
namespace file {
// Each export command asks where its file goes, then writes it; the
// movie itself does not change (the handlers answer false).
bool Export(CDocObj&, UINT);
bool CanExport(CDocObj&, UINT);
// The export's file chooser, and the export to a chosen path (also for
// a caller that already has the path).
bool ExportPathFor(CDocObj& root, UINT id, CString& path);
bool ExportTo(CDocObj& root, UINT id, const CString& path, CString* error);
// The movie's HTML page (naming "<movie>.swf") as text on the clipboard.
bool ExportHtmlToClipboard(CDocObj&, UINT);
bool CopyHtmlToClipboard(CDocObj& root, CString* error);
// A copy of the movie in the movie templates folder (New from Template
// lists it), or as the default template new movies start from.
bool SaveAsTemplate(CDocObj&, UINT);
bool SaveTemplateCopy(CDocObj& root, const CString& path, CString* error);
// A copy of the movie in the components folder (authoring allowed only).
bool SaveAsComponent(CDocObj&, UINT);
bool CanSaveAsComponent(CDocObj&, UINT);
}  // namespace file
namespace display {
bool Hide(CDocObj&, UINT);
bool CanHide(CDocObj&, UINT);
int HideCheck(CDocObj&, UINT);
bool Lock(CDocObj&, UINT);
bool CanLock(CDocObj&, UINT);
int LockCheck(CDocObj&, UINT);
bool Outline(CDocObj&, UINT);
int OutlineCheck(CDocObj&, UINT);
bool AllExcept(CDocObj&, UINT);
bool ToggleAid(CDocObj&, UINT);
int AidCheck(CDocObj&, UINT);
bool RemoveGuides(CDocObj&, UINT);
bool ShowExportReport(CDocObj&, UINT);
bool ShowMovieHelp(CDocObj&, UINT);
bool HasMovieHelp(CDocObj&, UINT);
bool CanRemoveGuides(CDocObj&, UINT);
// The buttons that hold the selected objects show all their states.
bool ShowAllStates(CDocObj&, UINT);
bool CanShowAllStates(CDocObj&, UINT);
int ShowAllStatesCheck(CDocObj&, UINT);
}  // namespace display
namespace play {
bool Play(CDocObj&, UINT);
bool CanPlay(CDocObj&, UINT);
int PlayCheck(CDocObj&, UINT);
bool Stop(CDocObj&, UINT);
bool CanStop(CDocObj&, UINT);
bool PreviewFrame(CDocObj&, UINT);
bool CanPreviewFrame(CDocObj&, UINT);
int PreviewFrameCheck(CDocObj&, UINT);
bool MoveFrame(CDocObj&, UINT);
bool CanMoveFrame(CDocObj&, UINT);
}  // namespace play
namespace insert {
bool Scene(CDocObj&, UINT);
bool Frames(CDocObj&, UINT);
bool CanFrames(CDocObj&, UINT);
bool Keyframe(CDocObj&, UINT);
bool CanKeyframe(CDocObj&, UINT);
bool MotionPath(CDocObj&, UINT);
bool CanMotionPath(CDocObj&, UINT);
bool MovieClip(CDocObj&, UINT);
bool Button(CDocObj&, UINT);
bool CanButton(CDocObj&, UINT);
bool SplitScene(CDocObj&, UINT);
bool CanSplitScene(CDocObj&, UINT);
bool MergeScenes(CDocObj&, UINT);
bool CanMergeScenes(CDocObj&, UINT);
bool LibrarySymbol(CDocObj&, UINT);
bool CanLibrarySymbol(CDocObj&, UINT);
// doc_cmd_open.cpp
bool EditInLayout(CDocObj&, UINT);
bool CanEditInLayout(CDocObj&, UINT);
bool CloseMovieClip(CDocObj&, UINT);
bool CanCloseMovieClip(CDocObj&, UINT);
// The import kind (0 sound ... 5 text) of an import command, and whether
// it imports into the library; -1 for another id.
int ImportKindOf(UINT id, bool* toLibrary = nullptr);
bool Import(CDocObj&, UINT);
}  // namespace insert
namespace symbols {
bool Group(CDocObj&, UINT);
bool GroupAsShape(CDocObj&, UINT);
bool CanGroupAsShape(CDocObj&, UINT);
bool ShapeOperation(CDocObj&, UINT);
bool CanShapeOperation(CDocObj&, UINT);
bool Ungroup(CDocObj&, UINT);
bool CanUngroup(CDocObj&, UINT);
bool Convert(CDocObj&, UINT);
bool CanConvert(CDocObj&, UINT);
bool Break(CDocObj&, UINT);
bool CanBreak(CDocObj&, UINT);
bool AddEffect(CDocObj&, UINT);
bool CanAddEffect(CDocObj&, UINT);
bool CloseShape(CDocObj&, UINT);
bool CanCloseShape(CDocObj&, UINT);
}  // namespace symbols
namespace library {
bool AddToLibrary(CDocObj&, UINT);
bool CanAddToLibrary(CDocObj&, UINT);
bool EditLinked(CDocObj&, UINT);
bool CanEditLinked(CDocObj&, UINT);
bool CloseSymbolEditor(CDocObj&, UINT);
bool CanCloseSymbolEditor(CDocObj&, UINT);
bool CanEndSymbolEditing(CDocObj&, UINT);
bool BreakLink(CDocObj&, UINT);
bool CanBreakLink(CDocObj&, UINT);
bool LinkToSymbol(CDocObj&, UINT);
bool CanLinkToSymbol(CDocObj&, UINT);
bool ClearEffects(CDocObj&, UINT);
bool CanClearEffects(CDocObj&, UINT);
bool ClearScript(CDocObj&, UINT);
bool CanClearScript(CDocObj&, UINT);
bool RemoveAuthoring(CDocObj&, UINT);
bool CanRemoveAuthoring(CDocObj&, UINT);
bool AddEvent(CDocObj&, UINT);
bool CanAddEvent(CDocObj&, UINT);
bool AddAction(CDocObj&, UINT);
bool CanAddAction(CDocObj&, UINT);
bool CopyContent(CDocObj&, UINT);
bool CanCopyContent(CDocObj&, UINT);
bool CutContent(CDocObj&, UINT);
bool CanCutContent(CDocObj&, UINT);
bool PasteContent(CDocObj&, UINT);
bool CanPasteContent(CDocObj&, UINT);
}  // namespace library
namespace properties {
bool Toggle(CDocObj&, UINT);
bool CanToggle(CDocObj&, UINT);
int Check(CDocObj&, UINT);
bool SetPath(CDocObj&, UINT);
bool CanSetPath(CDocObj&, UINT);
int PathCheck(CDocObj&, UINT);
}  // namespace properties

}  // namespace doccmd
