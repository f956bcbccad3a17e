// Every command of the main frame's menus and toolbar is enabled exactly
// when its rule says: on the start screen, with one movie, with a
// selection, with a changed movie that has a file, and with two movies.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app_env.h"
#include "components/ui/component_commands.h"
#include "dialogs/dialog_commands.h"
#include "document/doc_command_table.h"
#include "document/dorvo_doc.h"
#include "effects/ui/effect_menus.h"
#include "media/ui/media_commands.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/sprite_obj.h"
#include "platform/services.h"
#include "publish/publish_commands.h"
#include "shell/command_table.h"
#include "shell/dorvo_app.h"
#include "shell/dorvo_frame.h"
#include "shell/frame_commands.h"
#include "shell/movie_documents.h"
#include "stage/stage_commands.h"
#include "stage/stage_controller.h"
#include "stage/stage_window.h"
#include "support/artifacts.h"

namespace app_test {
namespace {

enum State { kStartScreen, kOneMovie, kSelection, kChangedWithFile, kTwoMovies, kStates };

struct Row {
  UINT id;
  bool enabled[kStates];
};

const Row kRows[] = {
    //                     start  movie  sel    changed two
    {cmd::kFileNew, {true, true, true, true, true}},
    {cmd::kFileOpen, {true, true, true, true, true}},
    {cmd::kOpenProject, {true, true, true, true, true}},
    {cmd::kFileClose, {false, true, true, true, true}},
    {cmd::kCloseAll, {false, true, true, true, true}},
    {cmd::kCloseOthers, {false, false, false, false, true}},
    {cmd::kFileSave, {false, true, true, true, true}},
    {cmd::kFileSaveAs, {false, true, true, true, true}},
    {cmd::kSaveAll, {false, false, false, true, true}},
    {cmd::kRevert, {false, false, false, true, false}},
    {publish_cmd::kExportSettings, {false, true, true, true, true}},
    {publish_cmd::kPublish, {false, true, true, true, true}},
    // The application loads the upload library built beside it at start-up,
    // so publishing by FTP is there whenever a movie is.
    {publish_cmd::kPublishFtp, {false, true, true, true, true}},
    {publish_cmd::kTestInBrowser, {false, true, true, true, true}},
    {publish_cmd::kTestInPlayer, {false, true, true, true, true}},
    {publish_cmd::kExportProjector, {false, true, true, true, true}},
    {doccmd::kExportReport, {false, true, true, true, true}},
    // A video file is converted with or without a movie.
    {media_commands::kConvertVideoToFlv, {true, true, true, true, true}},
    // With a timeline open.
    {media_commands::kInsertExternalMedia, {false, true, true, true, true}},
    // The effect popup's place: its commands are enabled one by one for
    // the selected object.
    {effect_menus::kPlaceholder, {false, false, false, false, false}},
    {cmd::kAppExit, {true, true, true, true, true}},
    {cmd::kEditUndo, {false, false, false, true, false}},
    {cmd::kEditRedo, {false, false, false, false, false}},
    // Nothing is selected inside a timeline in any of the states, and the
    // clipboard is empty; where the current scene is selected, Copy and
    // Cut take the scene.
    {cmd::kEditCut, {false, true, true, false, true}},
    {cmd::kEditCopy, {false, true, true, false, true}},
    {cmd::kEditPaste, {false, false, false, false, false}},
    {doccmd::kPasteInPlace, {false, false, false, false, false}},
    {doccmd::kPasteCentered, {false, false, false, false, false}},
    // No events on the clipboard.
    {doccmd::kPasteScript, {false, false, false, false, false}},
    {doccmd::kPasteEventsAtFrame, {false, false, false, false, false}},
    {doccmd::kPasteSpecial, {false, false, false, false, false}},
    // Where the current scene is selected, Delete offers to delete it.
    {cmd::kEditClear, {false, true, true, false, true}},
    // A new movie's only scene is empty: there is nothing to select.
    {cmd::kEditSelectAll, {false, false, false, false, false}},
    {doccmd::kDeselectAll, {false, false, false, false, false}},
    // No movie clip is selected or open in any of the states.
    {doccmd::kEditInLayout, {false, false, false, false, false}},
    {stage_cmd::kEditInPlace, {false, false, false, false, false}},
    {stage_cmd::kCollapse, {false, false, false, false, false}},
    {stage_cmd::kCloseMovieClip, {false, false, false, false, false}},
    // The dialogs: a movie with a scene has properties and a timeline.
    {dialog_commands::kGotoFrame, {false, true, true, false, true}},
    {dialog_commands::kMovieProperties, {false, true, true, true, true}},
    // The selected object's attributes, else the open timeline's.
    {component_commands::kObjectAttributes, {false, true, true, true, true}},
    // Insert: what a movie with a scene always allows.
    {doccmd::kInsertScene, {false, true, true, true, true}},
    {doccmd::kInsertFrame, {false, true, true, true, true}},
    {doccmd::kInsertSecond, {false, true, true, true, true}},
    {doccmd::kInsertKeyframe, {false, false, false, false, false}},
    {doccmd::kDeleteFrame, {false, true, true, true, true}},
    {doccmd::kDeleteSecond, {false, true, true, true, true}},
    {doccmd::kInsertMovieClip, {false, true, true, true, true}},
    {doccmd::kInsertButton, {false, true, true, true, true}},
    // A new movie's library holds no symbol.
    {doccmd::kInsertLibrarySymbol, {false, false, false, false, false}},
    {doccmd::kAddMotionPath, {false, false, false, false, false}},
    // A selected scene splits, or says why it cannot.
    {doccmd::kSplitScene, {false, true, true, false, true}},
    // Importing needs a movie with a scene to import into.
    {doccmd::kImportAnimation, {false, true, true, true, true}},
    {doccmd::kImportImage, {false, true, true, true, true}},
    {doccmd::kImportSound, {false, true, true, true, true}},
    {doccmd::kImportVideo, {false, true, true, true, true}},
    {doccmd::kImportVector, {false, true, true, true, true}},
    {doccmd::kImportText, {false, true, true, true, true}},
    {doccmd::kImportAnimationToLibrary, {false, true, true, true, true}},
    {doccmd::kImportImageToLibrary, {false, true, true, true, true}},
    {doccmd::kImportSoundToLibrary, {false, true, true, true, true}},
    {doccmd::kImportVideoToLibrary, {false, true, true, true, true}},
    {doccmd::kImportVectorToLibrary, {false, true, true, true, true}},
    {doccmd::kImportTextToLibrary, {false, true, true, true, true}},
    {doccmd::kMergeScenes, {false, false, false, false, false}},
    // Modify: every command needs selected objects, except the align
    // reference, a setting of its own.
    {doccmd::kGroup, {false, false, false, false, false}},
    {doccmd::kGroupAsMovieClip, {false, false, false, false, false}},
    {doccmd::kGroupAsButton, {false, false, false, false, false}},
    {doccmd::kGroupAsShape, {false, false, false, false, false}},
    {doccmd::kShapeAdd, {false, false, false, false, false}},
    {doccmd::kShapeIntersect, {false, false, false, false, false}},
    {doccmd::kShapeSubtract, {false, false, false, false, false}},
    {doccmd::kShapeExclude, {false, false, false, false, false}},
    {doccmd::kShapeSlice, {false, false, false, false, false}},
    {doccmd::kShapeCut, {false, false, false, false, false}},
    {doccmd::kCloseShape, {false, false, false, false, false}},
    {doccmd::kUngroup, {false, false, false, false, false}},
    {doccmd::kConvertToMovieClip, {false, false, false, false, false}},
    {doccmd::kConvertToButton, {false, false, false, false, false}},
    {doccmd::kBreakIntoShapes, {false, false, false, false, false}},
    {doccmd::kBreakIntoLetters, {false, false, false, false, false}},
    {doccmd::kBreakIntoPieces, {false, false, false, false, false}},
    {doccmd::kBringToFront, {false, false, false, false, false}},
    {doccmd::kBringForward, {false, false, false, false, false}},
    {doccmd::kSendBackward, {false, false, false, false, false}},
    {doccmd::kSendToBack, {false, false, false, false, false}},
    {doccmd::kAlignLeft, {false, false, false, false, false}},
    {doccmd::kAlignHCenter, {false, false, false, false, false}},
    {doccmd::kAlignRight, {false, false, false, false, false}},
    {doccmd::kAlignTop, {false, false, false, false, false}},
    {doccmd::kAlignVCenter, {false, false, false, false, false}},
    {doccmd::kAlignBottom, {false, false, false, false, false}},
    {doccmd::kDistributeLeft, {false, false, false, false, false}},
    {doccmd::kDistributeHCenter, {false, false, false, false, false}},
    {doccmd::kDistributeRight, {false, false, false, false, false}},
    {doccmd::kDistributeTop, {false, false, false, false, false}},
    {doccmd::kDistributeVCenter, {false, false, false, false, false}},
    {doccmd::kDistributeBottom, {false, false, false, false, false}},
    {doccmd::kSameSize, {false, false, false, false, false}},
    {doccmd::kSameWidth, {false, false, false, false, false}},
    {doccmd::kSameHeight, {false, false, false, false, false}},
    {doccmd::kSpaceHorizontally, {false, false, false, false, false}},
    {doccmd::kSpaceVertically, {false, false, false, false, false}},
    {doccmd::kAlignToBounds, {false, true, true, true, true}},
    {doccmd::kAlignToLastSelected, {false, true, true, true, true}},
    {doccmd::kAlignToParent, {false, true, true, true, true}},
    {doccmd::kAlignToStage, {false, true, true, true, true}},
    {doccmd::kSizeByScaling, {false, true, true, true, true}},
    {doccmd::kSizeByResizing, {false, true, true, true, true}},
    {doccmd::arrange::AlignPointCommand(1), {false, false, false, false, false}},
    {doccmd::arrange::AlignPointCommand(2), {false, false, false, false, false}},
    {doccmd::arrange::AlignPointCommand(3), {false, false, false, false, false}},
    {doccmd::arrange::AlignPointCommand(4), {false, false, false, false, false}},
    {doccmd::arrange::AlignPointCommand(5), {false, false, false, false, false}},
    {doccmd::arrange::AlignPointCommand(6), {false, false, false, false, false}},
    {doccmd::arrange::AlignPointCommand(7), {false, false, false, false, false}},
    {doccmd::arrange::AlignPointCommand(8), {false, false, false, false, false}},
    {doccmd::arrange::AlignPointCommand(9), {false, false, false, false, false}},
    {doccmd::arrange::RotationPointCommand(1), {false, false, false, false, false}},
    {doccmd::arrange::RotationPointCommand(2), {false, false, false, false, false}},
    {doccmd::arrange::RotationPointCommand(3), {false, false, false, false, false}},
    {doccmd::arrange::RotationPointCommand(4), {false, false, false, false, false}},
    {doccmd::arrange::RotationPointCommand(5), {false, false, false, false, false}},
    {doccmd::arrange::RotationPointCommand(6), {false, false, false, false, false}},
    {doccmd::arrange::RotationPointCommand(7), {false, false, false, false, false}},
    {doccmd::arrange::RotationPointCommand(8), {false, false, false, false, false}},
    {doccmd::arrange::RotationPointCommand(9), {false, false, false, false, false}},
    // Text: a selected text.
    {doccmd::kBold, {false, false, false, false, false}},
    {doccmd::kItalic, {false, false, false, false, false}},
    {doccmd::text::JustifyCommand(0, false), {false, false, false, false, false}},
    {doccmd::text::JustifyCommand(1, false), {false, false, false, false, false}},
    {doccmd::text::JustifyCommand(2, false), {false, false, false, false, false}},
    {doccmd::text::JustifyCommand(3, false), {false, false, false, false, false}},
    {doccmd::text::JustifyCommand(4, false), {false, false, false, false, false}},
    {doccmd::text::JustifyCommand(5, false), {false, false, false, false, false}},
    {doccmd::text::TextFlowCommand(0), {false, false, false, false, false}},
    {doccmd::text::TextFlowCommand(1), {false, false, false, false, false}},
    {doccmd::text::TextFlowCommand(2), {false, false, false, false, false}},
    {doccmd::text::TextFlowCommand(3), {false, false, false, false, false}},
    {doccmd::kTextStatic, {false, false, false, false, false}},
    {doccmd::kTextDynamic, {false, false, false, false, false}},
    {doccmd::kTextInput, {false, false, false, false, false}},
    {doccmd::kTextVector, {false, false, false, false, false}},
    {doccmd::kTextVectorAligned, {false, false, false, false, false}},
    {doccmd::kTextPixelSharp, {false, false, false, false, false}},
    {doccmd::kTextPixelSmooth, {false, false, false, false, false}},
    {doccmd::kTextFlashType, {false, false, false, false, false}},
    {doccmd::kTextFlashTypeAligned, {false, false, false, false, false}},
    {doccmd::kTextDeviceFont, {false, false, false, false, false}},
    {doccmd::kTextMargins, {false, false, false, false, false}},
    {doccmd::kTextAutoHeight, {false, false, false, false, false}},
    // Motion paths: selected effects.
    {doccmd::kPathCusp, {false, false, false, false, false}},
    {doccmd::kPathSmooth, {false, false, false, false, false}},
    {doccmd::kPathSymmetrical, {false, false, false, false, false}},
    {doccmd::kPathLinear, {false, false, false, false, false}},
    {doccmd::kPathQuadratic, {false, false, false, false, false}},
    {doccmd::kPathCubic, {false, false, false, false, false}},
    {doccmd::kFlipHorizontal, {false, false, false, false, false}},
    {doccmd::kFlipVertical, {false, false, false, false, false}},
    {doccmd::kRotate90, {false, false, false, false, false}},
    {doccmd::kRotateMinus90, {false, false, false, false, false}},
    {doccmd::kRotate180, {false, false, false, false, false}},
    {doccmd::kResetTransform, {false, false, false, false, false}},
    // Reshaping needs shapes selected inside the timeline.
    {doccmd::kFlipHorizontalReshape, {false, false, false, false, false}},
    {doccmd::kFlipVerticalReshape, {false, false, false, false, false}},
    {doccmd::kRotate90Reshape, {false, false, false, false, false}},
    {doccmd::kRotateMinus90Reshape, {false, false, false, false, false}},
    {doccmd::kRotate180Reshape, {false, false, false, false, false}},
    {doccmd::kHideToggle, {false, false, false, false, false}},
    {doccmd::kLockToggle, {false, false, false, false, false}},
    {doccmd::kViewAsOutlines, {false, false, false, false, false}},
    {doccmd::kHideAllExcept, {false, false, false, false, false}},
    {doccmd::kLockAllExcept, {false, false, false, false, false}},
    {doccmd::kAddSelectionToLibrary, {false, false, false, false, false}},
    {doccmd::kBreakLink, {false, false, false, false, false}},
    // The new movies' libraries hold no symbol to link to.
    {doccmd::kLinkToSymbol, {false, false, false, false, false}},
    // No library instance is selected, and no symbol is open on its own.
    {doccmd::kEditLinked, {false, false, false, false, false}},
    {doccmd::kCloseSymbolEditor, {false, false, false, false, false}},
    {doccmd::kDeleteEffects, {false, false, false, false, false}},
    {doccmd::kDeleteScript, {false, false, false, false, false}},
    {doccmd::kRemoveAuthoring, {false, false, false, false, false}},
    {dialog_commands::kFind, {false, true, true, true, true}},
    {dialog_commands::kReplace, {false, true, true, true, true}},
    // Before a search there is nothing to look for again.
    {dialog_commands::kFindNext, {false, false, false, false, false}},
    {dialog_commands::kFindPrevious, {false, false, false, false, false}},
    // Without a selection the scene is the object being edited.
    {doccmd::kClipStopAtEnd, {false, false, false, false, false}},
    {doccmd::kClipMasked, {false, false, false, false, false}},
    {doccmd::kSceneStopAtEnd, {false, true, true, true, true}},
    {doccmd::kLabelScene, {false, true, true, true, true}},
    {doccmd::kSceneBackground, {false, true, true, true, true}},
    {doccmd::kButtonOwnOver, {false, false, false, false, false}},
    {doccmd::kButtonOwnDown, {false, false, false, false, false}},
    {doccmd::kButtonOwnHit, {false, false, false, false, false}},
    {doccmd::kButtonBoundsHit, {false, false, false, false, false}},
    {doccmd::kTrackAsMenu, {false, false, false, false, false}},
    // No selected object lies inside a button.
    {doccmd::kShowAllStates, {false, false, false, false, false}},
    // Events and actions into the scene's script.
    {35404, {false, true, true, true, true}},
    {35405, {false, true, true, true, true}},
    {35408, {false, true, true, true, true}},
    {35407, {false, true, true, true, true}},
    {35301, {false, true, true, true, true}},
    {35304, {false, true, true, true, true}},
    {35306, {false, true, true, true, true}},
    {35305, {false, true, true, true, true}},
    {35149, {false, true, true, true, true}},
    {35136, {false, true, true, true, true}},
    {35115, {false, true, true, true, true}},
    {35116, {false, true, true, true, true}},
    {35132, {false, true, true, true, true}},
    {35139, {false, true, true, true, true}},
    {35119, {false, true, true, true, true}},
    {35154, {false, true, true, true, true}},
    {cmd::kToggleToolbar, {true, true, true, true, true}},
    {cmd::kToggleStatusBar, {true, true, true, true, true}},
    {cmd::kCustomize, {true, true, true, true, true}},
    {cmd::kKeyboardMap, {true, true, true, true, true}},
    {cmd::kResetPanels, {true, true, true, true, true}},
    // Hiding all panels, and the layout commands of the Window menu.
    {cmd::kToggleAllPanels, {true, true, true, true, true}},
    {cmd::kSaveLayout, {true, true, true, true, true}},
    {cmd::kLoadLayout, {true, true, true, true, true}},
    {cmd::kLayoutPreferences, {true, true, true, true, true}},
    {cmd::kLayoutFirst, {true, true, true, true, true}},
    // The stage's aids: any movie with a scene; no guides to remove.
    {doccmd::kShowGridFirst, {false, true, true, true, true}},
    {doccmd::kSnapGridFirst, {false, true, true, true, true}},
    {doccmd::kShowGuidesFirst, {false, true, true, true, true}},
    {doccmd::kSnapGuidesFirst, {false, true, true, true, true}},
    {doccmd::kSnapHandlesFirst, {false, true, true, true, true}},
    {doccmd::kSnapPixelsFirst, {false, true, true, true, true}},
    {doccmd::kLockGuidesFirst, {false, true, true, true, true}},
    {doccmd::kRemoveAllGuides, {false, false, false, false, false}},
    // The stage plays the active movie; an effect plays when one is
    // selected, and Stop while something plays.
    {doccmd::kPlayMovie, {false, true, true, true, true}},
    {doccmd::kPlayTimeline, {false, true, true, true, true}},
    {doccmd::kPlayEffect, {false, false, false, false, false}},
    {doccmd::kPlayFrames, {false, true, true, true, true}},
    {doccmd::kStopPlaying, {false, false, false, false, false}},
    // Frame preview is off in a new movie: its switch is on, the frame
    // cursor's commands wait for it.
    {doccmd::kPreviewFrameFirst, {false, true, true, true, true}},
    {doccmd::kRewind, {false, false, false, false, false}},
    {doccmd::kStepBack, {false, false, false, false, false}},
    {doccmd::kStepForward, {false, false, false, false, false}},
    {doccmd::kGoToEnd, {false, false, false, false, false}},
    {cmd::kEffectPanel, {true, true, true, true, true}},
    {cmd::kScriptPanel, {true, true, true, true, true}},
    {cmd::kDebugPanel, {true, true, true, true, true}},
    {publish_cmd::kExportPanel, {true, true, true, true, true}},
    {dialog_commands::kAlignPanel, {true, true, true, true, true}},
    {dialog_commands::kTintPanel, {true, true, true, true, true}},
    {dialog_commands::kGuidesPanel, {true, true, true, true, true}},
    {dialog_commands::kReshapePanel, {true, true, true, true, true}},
    {component_commands::kWizardPanel, {true, true, true, true, true}},
    // The View menu's panels and toolbars: the frame has each from the
    // start; the authoring panels wait for component authoring.
    {frame_cmd::kLayoutPanel, {true, true, true, true, true}},
    {frame_cmd::kTimelinePanel, {true, true, true, true, true}},
    {frame_cmd::kOutlinePanel, {true, true, true, true, true}},
    {frame_cmd::kContentPanel, {true, true, true, true, true}},
    {frame_cmd::kComponentsPanel, {true, true, true, true, true}},
    {frame_cmd::kObjectPanel, {true, true, true, true, true}},
    {frame_cmd::kParametersPanel, {true, true, true, true, true}},
    {frame_cmd::kTransformPanel, {true, true, true, true, true}},
    {frame_cmd::kFiltersPanel, {true, true, true, true, true}},
    {frame_cmd::kEffectsBrowserPanel, {true, true, true, true, true}},
    {frame_cmd::kUndoHistoryPanel, {true, true, true, true, true}},
    {frame_cmd::kAuthorComponentPanel, {false, false, false, false, false}},
    {frame_cmd::kAuthorWizardPanel, {false, false, false, false, false}},
    {9085, {true, true, true, true, true}},
    {9114, {true, true, true, true, true}},
    {9074, {true, true, true, true, true}},
    {9058, {true, true, true, true, true}},
    {9031, {true, true, true, true, true}},
    {9082, {true, true, true, true, true}},
    {34118, {true, true, true, true, true}},
    {34132, {true, true, true, true, true}},
    {34068, {true, true, true, true, true}},
    {34120, {true, true, true, true, true}},
    {34107, {true, true, true, true, true}},
    // The timeline's display, while the Timeline panel has its control.
    {frame_cmd::kTimelineZoomIn, {true, true, true, true, true}},
    {frame_cmd::kTimelineZoomOut, {true, true, true, true, true}},
    {frame_cmd::kFrameWidthNarrow, {true, true, true, true, true}},
    {frame_cmd::kFrameWidthStandard, {true, true, true, true, true}},
    {frame_cmd::kFrameWidthWide, {true, true, true, true, true}},
    {frame_cmd::kRowHeightShort, {true, true, true, true, true}},
    {frame_cmd::kRowHeightStandard, {true, true, true, true, true}},
    {frame_cmd::kRowHeightTall, {true, true, true, true, true}},
    {frame_cmd::kShowSceneOverlaps, {true, true, true, true, true}},
    {frame_cmd::kShowSeconds, {true, true, true, true, true}},
    {frame_cmd::kShowFrameLabels, {true, true, true, true, true}},
    {frame_cmd::kShowWaveforms, {true, true, true, true, true}},
    {frame_cmd::kShowFormatting, {true, true, true, true, true}},
    // Guides need a timeline on the stage.
    {frame_cmd::kInsertHorizontalGuideAtCursor, {false, true, true, true, true}},
    {frame_cmd::kInsertVerticalGuideAtCursor, {false, true, true, true, true}},
    // The File menu's exports and copies need a movie with a scene; a
    // component needs component authoring.
    {doccmd::kSaveAsMovieTemplate, {false, true, true, true, true}},
    {doccmd::kSaveAsDefaultTemplate, {false, true, true, true, true}},
    {doccmd::kSaveAsComponent, {false, false, false, false, false}},
    {doccmd::kExportSwf, {false, true, true, true, true}},
    {doccmd::kExportHtmlSwf, {false, true, true, true, true}},
    {doccmd::kExportHtml, {false, true, true, true, true}},
    {doccmd::kExportGif, {false, true, true, true, true}},
    {doccmd::kExportPng, {false, true, true, true, true}},
    {doccmd::kExportAvi, {false, true, true, true, true}},
    {doccmd::kExportHtmlClipboard, {false, true, true, true, true}},
    // The upload library is loaded at start-up.
    {frame_cmd::kFtpDialog, {true, true, true, true, true}},
    // The Tools menu's tools. The drawing tools need a timeline that takes
    // objects; reshaping, transforming and perspective need a selection
    // that takes them (a scene takes none); the view tools, the plain
    // select tool, fill transform and motion paths are always there.
    {stage_cmd::kSelectTool, {true, true, true, true, true}},
    {stage_cmd::kSubselectTool, {false, false, false, false, false}},
    {stage_cmd::kTransformTool, {false, false, false, false, false}},
    {stage_cmd::kPerspectiveTool, {false, false, false, false, false}},
    {stage_cmd::kFillTransformTool, {true, true, true, true, true}},
    {stage_cmd::kKeyframeTool, {true, true, true, true, true}},
    {stage_cmd::kLineTool, {false, true, true, true, true}},
    {stage_cmd::kPencilTool, {false, true, true, true, true}},
    {stage_cmd::kKnifeTool, {false, true, true, true, true}},
    {stage_cmd::kPenTool, {false, true, true, true, true}},
    {stage_cmd::kTextTool, {false, true, true, true, true}},
    {stage_cmd::kEllipseTool, {false, true, true, true, true}},
    {stage_cmd::kRectangleTool, {false, true, true, true, true}},
    {stage_cmd::kStandardComponentTool, {false, true, true, true, true}},
    {stage_cmd::kCustomComponentTool, {false, true, true, true, true}},
    {stage_cmd::kHandTool, {true, true, true, true, true}},
    {stage_cmd::kZoomTool, {true, true, true, true, true}},
    {cmd::kPreferences, {true, true, true, true, true}},
    // Until a reset is asked for (then the program ends).
    {cmd::kResetSettings, {true, true, true, true, true}},
    {cmd::kNewFromTemplate, {true, true, true, true, true}},
    // They refuse with a message while a movie is open, so they stay on.
    {cmd::kUpdateProject, {true, true, true, true, true}},
    {cmd::kReplaceContent, {true, true, true, true, true}},
    {dialog_commands::kNewProject, {true, true, true, true, true}},
    {cmd::kWebSite, {true, true, true, true, true}},
    {cmd::kSupportForum, {true, true, true, true, true}},
    {cmd::kMemberSite, {true, true, true, true, true}},
    {cmd::kAboutSwf, {true, true, true, true, true}},
    // The user guide comes with the program (a build finds it in the
    // source tree's resources).
    {cmd::kTutorials, {true, true, true, true, true}},
    {cmd::kHelpFinder, {true, true, true, true, true}},
    // None of these movies has a help file beside it: the guide's page
    // about movies serves.
    {doccmd::kMovieHelp, {true, true, true, true, true}},
    {cmd::kCheckForUpdate, {true, true, true, true, true}},
    {cmd::kTipOfTheDay, {true, true, true, true, true}},
    {cmd::kAppAbout, {true, true, true, true, true}},
    // The stage's view: with a movie; fitting needs a selection.
    {stage_cmd::kZoomIn, {false, true, true, true, true}},
    {stage_cmd::kZoomOut, {false, true, true, true, true}},
    {stage_cmd::kZoom100, {false, true, true, true, true}},
    {stage_cmd::kFitStageOnce, {false, true, true, true, true}},
    {stage_cmd::kFitObjectsOnce, {false, false, false, false, false}},
    {stage_cmd::kShowRulers, {true, true, true, true, true}},
    {cmd::kRecentFirst, {true, true, true, true, true}},
    {cmd::kWindowListFirst, {true, true, true, true, true}},
};

void CheckState(State state, const char* name) {
  for (const Row& row : kRows)
    EXPECT_EQ(IsEnabled(row.id), row.enabled[state]) << "command " << row.id << " in state " << name;
}

TEST(CommandEnabling, EveryMenuCommandFollowsItsRule) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  // Every command of the menus has a row, so none is forgotten.
  for (UINT id : cmd::MainMenuCommands())
    EXPECT_TRUE(std::any_of(std::begin(kRows), std::end(kRows), [&](const Row& r) { return r.id == id; }))
        << "command " << id << " has no row";
  for (UINT id : Frame()->GetStandardToolbarButtons())
    EXPECT_TRUE(id == 0 || std::any_of(std::begin(kRows), std::end(kRows), [&](const Row& r) { return r.id == id; }))
        << "toolbar button " << id << " has no row";

  // Nothing to paste, and the start screen: what a run starts with, and
  // what closing every movie leaves when earlier tests of the program
  // opened some.
  Services().SetClipboard({});
  CloseEveryMovieUnasked();
  PumpUntil([] { return ActiveMovie() && !ActiveMovie()->HasMovieContent(); }, 3);
  CDorvoDoc* start = ActiveMovie();
  ASSERT_NE(start, nullptr);
  ASSERT_FALSE(start->HasMovieContent()) << "the start screen";
  CheckState(kStartScreen, "start screen");

  ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kFileNew));
  CDorvoDoc* movie = ActiveMovie();
  ASSERT_NE(movie, nullptr);
  ASSERT_TRUE(movie->HasMovieContent());
  CheckState(kOneMovie, "one movie");

  CDocObj* root = movie->GetDocObj();
  root->SelectOnly(root->GetChildAt(root->GetChildren().GetHeadPosition()), false);
  ASSERT_FALSE(root->GetSelection().IsEmpty());
  CheckState(kSelection, "selection");
  root->ClearSelection();

  kovrin::test::TempDir dir;
  const CString path = CString::FromUtf8(dir.File("table.qmv"));
  ASSERT_TRUE(movie->OnSaveDocument(path, nullptr));
  movie->SetPathName(path);
  root->LogChange(CString(u"Frame rate"));
  root->SetFrameRate(25);
  movie->SetModifiedFlag(TRUE);
  CheckState(kChangedWithFile, "changed with a file");

  // A second movie: the first keeps its change, the new one has none.
  ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kFileNew));
  ASSERT_NE(ActiveMovie(), movie);
  CheckState(kTwoMovies, "two movies");
  Screenshot(Frame());

  // Leave without prompts.
  movie->SetModifiedFlag(FALSE);
}

// The drawing tools add objects, so they are off while the timeline worked
// in keeps its children read-only; the motion path tool is off in the
// symbol editor. A tool that is off is not chosen by its command either.
TEST(CommandEnabling, ToolCommandsNeedATimelineThatTakesObjects) {
  ASSERT_NE(App(), nullptr) << "no display to run the application on";
  ASSERT_TRUE(Frame()->ExecuteCommand(cmd::kFileNew));
  CDorvoDoc* movie = ActiveMovie();
  ASSERT_NE(movie, nullptr);
  CDocObj* root = movie->GetDocObj();
  auto* scene = DYNAMIC_DOWNCAST(CSceneObj, root->GetCommandTimeline());
  ASSERT_NE(scene, nullptr);
  CStageController& stage = Frame()->GetStage()->Controller();
  struct Row {
    UINT id;
    EStageTool tool;
    bool drawsObjects;
  };
  const Row rows[] = {
      {stage_cmd::kLineTool, EStageTool::kLine, true},
      {stage_cmd::kPencilTool, EStageTool::kPencil, true},
      {stage_cmd::kKnifeTool, EStageTool::kKnife, true},
      {stage_cmd::kPenTool, EStageTool::kPen, true},
      {stage_cmd::kTextTool, EStageTool::kText, true},
      {stage_cmd::kEllipseTool, EStageTool::kEllipse, true},
      {stage_cmd::kRectangleTool, EStageTool::kRectangle, true},
      {stage_cmd::kStandardComponentTool, EStageTool::kStandardComponent, true},
      {stage_cmd::kCustomComponentTool, EStageTool::kCustomComponent, true},
      {stage_cmd::kHandTool, EStageTool::kHand, false},
      {stage_cmd::kZoomTool, EStageTool::kZoom, false},
      {stage_cmd::kKeyframeTool, EStageTool::kKeyframe, false},
  };
  for (bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only children" : "editable");
    scene->SetReadonlyChildren(readOnly);
    for (const Row& r : rows) {
      const bool installed = stage.GetTool(r.tool) != nullptr;
      EXPECT_EQ(IsEnabled(r.id), installed && !(readOnly && r.drawsObjects)) << "command " << r.id;
    }
  }
  // Chosen by its command (as its key does) while off: the tool stays.
  ASSERT_TRUE(Frame()->ExecuteCommand(stage_cmd::kSelectTool));
  Frame()->ExecuteCommand(stage_cmd::kRectangleTool);
  EXPECT_EQ(stage.GetToolId(), EStageTool::kSelect);
  scene->SetReadonlyChildren(false);
  ASSERT_TRUE(Frame()->ExecuteCommand(stage_cmd::kRectangleTool));
  EXPECT_EQ(stage.GetToolId(), EStageTool::kRectangle);
  ASSERT_TRUE(Frame()->ExecuteCommand(stage_cmd::kSelectTool));

  // A library symbol opened alone: drawing goes on, motion paths do not.
  auto* star = new CSymbolObj(root);
  star->SetName(CString(u"Star"));
  star->AddChildTail(CreateRectangleShapeObject(star, CDoubleRect(0, 0, 2000, 2000), CColor(0, 0, 255), CString(u"point")));
  root->AddSymbolToLibrary(star, 0);
  auto* instance = new CSpriteObj(scene, false);
  scene->AddChildTail(instance);
  instance->SetLibraryLink(CString(u"Star"))->SetName(CString(u"star1"));
  scene->ClearSelection();
  scene->AddChildToSelection(instance, false);
  ASSERT_TRUE(Frame()->ExecuteCommand(doccmd::kEditLinked));
  ASSERT_TRUE(PumpUntil([&] { return root->IsEditingSymbol(); }, 5));
  EXPECT_FALSE(IsEnabled(stage_cmd::kKeyframeTool));
  EXPECT_TRUE(IsEnabled(stage_cmd::kRectangleTool));
  // Nor does the movie play while one of its symbols is edited.
  EXPECT_FALSE(IsEnabled(doccmd::kPlayMovie));
  Frame()->ExecuteCommand(doccmd::kCloseSymbolEditor);
  ASSERT_TRUE(PumpUntil([&] { return !root->IsEditingSymbol(); }, 5));
  EXPECT_TRUE(IsEnabled(stage_cmd::kKeyframeTool));
  EXPECT_TRUE(IsEnabled(doccmd::kPlayMovie));
  movie->SetModifiedFlag(FALSE);
}

}  // namespace
}  // namespace app_test
