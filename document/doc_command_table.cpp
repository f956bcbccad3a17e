// The movie document's command table: one row per command id (or range),
// its name, its enabling rule, its check mark and its handler.
#include "document/doc_command_table.h"

#include <algorithm>

#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "model/symbol_obj.h"
#include "platform/services.h"

namespace doccmd {

namespace rules {

// Answers by id whether a document command may run now, which check mark it has and what carries
// it out. The rows built in DocumentCommands tie an id or a range of ids to functions, and the
// queries and RunDocumentCommand find their row through the same lookup. Running a command tests
// its rule, may commit the text typed into panels, tests the rule again, calls the handler and may
// then show the properties. Most rules build on one another, from a document with children up to a
// selection that can be arranged, and the command files use some of them in their own rules.
bool HasScene(CDocObj& root) { return root.HasChildren(); }

// The scene test comes first, so a document without children is refused before its selection is
// asked about. The symbol and text commands put this rule in front of their own conditions, so a
// change here reaches well beyond the rows that name it.
bool SelectionInside(CDocObj& root) { return HasScene(root) && root.HasSelectionInside(); }

// Adds the document's own verdict on the selection to SelectionInside. Group as Movie Clip uses
// this rule directly, while Group as Group and Group as Button use the stricter Arrangeable.
bool Transformable(CDocObj& root) { return SelectionInside(root) && root.CanTransformSelection(); }

// Transformable, with the further condition that no selected object is audio. With a shape and a
// sound selected that can be transformed, this gives false: the flips and rotations that use it
// are disabled, while Group as Movie Clip stays enabled because it asks for Transformable alone.
bool Arrangeable(CDocObj& root) {
  if (!Transformable(root)) return false;
  // Held in a local so that begin and end below come from the same vector, even if the call
  // returns a new one each time.
  const std::vector<CSymbolObj*> selected = root.GetSelectedObjects();
  // One audio object is enough to refuse the whole selection. For an empty list none_of gives
  // true, so it is the Transformable test above that has to turn away a missing selection.
  return std::none_of(selected.begin(), selected.end(), [](CSymbolObj* s) { return s->IsAudioObj(); });
}

// Asks about the object that owns the selection, not about the selected objects, because imports
// and new clips add children to that owner. Unlike the rules above, it does not go through
// HasScene or SelectionInside.
bool EditableTarget(CDocObj& root) {
  CSymbolObj* owner = root.GetSelectionOwner();
  // The null test has to stay on the left: without an owner the rule gives false and the read-only
  // question is never asked.
  return owner && !owner->IsReadonlyChildren();
}

// Needs a scene and refuses while a symbol is being edited. Insert Scene is the row that uses it,
// so that command is disabled inside the symbol editor even when the document has scenes.
bool SceneEditing(CDocObj& root) { return HasScene(root) && !root.IsEditingSymbol(); }

}  // namespace rules

namespace {

bool Always(CDocObj&, UINT) { return true; }
// A row's enabling function takes the document and an id, while the rules take the document alone.
// These wrappers drop the id so that a rule can stand in a row. The rules:: prefix in their bodies
// names the rule being wrapped.
bool HasScene(CDocObj& r, UINT) { return rules::HasScene(r); }
bool SelectionInside(CDocObj& r, UINT) { return rules::SelectionInside(r); }
bool Transformable(CDocObj& r, UINT) { return rules::Transformable(r); }
bool Arrangeable(CDocObj& r, UINT) { return rules::Arrangeable(r); }
bool EditableTarget(CDocObj& r, UINT) { return rules::EditableTarget(r); }
bool SceneEditing(CDocObj& r, UINT) { return rules::SceneEditing(r); }

// Builds a row for a single id by using it as both ends of the range, so the lookup needs no
// separate case for it. Leaving out `check` stores a null pointer, which marks a command without a
// check mark, such as Delete.
SDocCommand One(UINT id, const char* name, bool (*enabled)(CDocObj&, UINT), bool (*run)(CDocObj&, UINT),
                int (*check)(CDocObj&, UINT) = nullptr) {
  // The values are given by position. `enabled` and `run` have the same pointer type, so swapping
  // them would still compile and would make the enabling query carry out the command.
  return SDocCommand{id, id, name, enabled, run, check};
}

// Builds a row for the ids from first to last, both included: first 10 and last 14 cover five ids.
// The functions receive the id that was actually asked for, so one handler can tell the members of
// the range apart. A row whose last id lies below its first matches nothing.
SDocCommand Range(UINT first, UINT last, const char* name, bool (*enabled)(CDocObj&, UINT), bool (*run)(CDocObj&, UINT),
                  int (*check)(CDocObj&, UINT) = nullptr) {
  return SDocCommand{first, last, name, enabled, run, check};
}

}  // namespace

// The table is built on the first call and kept until the program ends. The callers get a
// reference to that one constant vector, so the row pointers handed out by FindDocumentCommand
// stay valid and can be compared or kept.
const std::vector<SDocCommand>& DocumentCommands() {
  // The lookup takes the first row that matches, so where ranges overlap, the order of the rows
  // decides. The Add Effect ranges are cut around the motion path ids instead of relying on that
  // order: if kPathSymmetrical were 50 and kPathLinear 60, the second range would cover 51 to 59.
  // A new id inside one of these ranges needs its own cut or a row placed earlier. Many rows share
  // a handler, which then works out from the id what to do.
  static const std::vector<SDocCommand> table = {
      // ---- edit ----
      One(kDelete, "Delete", edit::CanDelete, edit::Delete),
      One(kDeleteObject, "Delete Object", edit::CanDelete, edit::Delete),
      One(kCopy, "Copy", edit::CanCopy, edit::Copy),
      One(kCopyObject, "Copy Object", edit::CanCopy, edit::Copy),
      One(kCut, "Cut", edit::CanDelete, edit::Cut),
      One(kCutObject, "Cut Object", edit::CanDelete, edit::Cut),
      One(kPaste, "Paste", edit::CanPaste, edit::Paste),
      One(kPasteInPlace, "Paste In Place", edit::CanPaste, edit::Paste),
      One(kPasteCentered, "Paste Centered", edit::CanPaste, edit::Paste),
      One(kPasteSpecial, "Paste Special...", edit::CanPasteSpecial, edit::PasteSpecial),
      One(kCopyEffect, "Copy Effect", edit::CanCopyEffect, edit::CopyEffect),
      One(kCutEffect, "Cut Effect", edit::CanCopyEffect, edit::CutEffect),
      One(kPasteEffect, "Paste Effect", edit::CanPasteEffect, edit::PasteEffect),
      One(kDeleteEvent, "Delete event", edit::CanDeleteEvent, edit::DeleteEvent),
      One(kCopyEvent, "Copy event", edit::CanCopyEvent, edit::CopyEvent),
      One(kCutEvent, "Cut event", edit::CanDeleteEvent, edit::CutEvent),
      One(kPasteScript, "Paste Script", edit::CanPasteScript, edit::PasteScript),
      One(kPasteEventsAtFrame, "Paste Script at Current Frame", edit::CanPasteScript, edit::PasteScript),
      One(kDeleteSelectedScript, "Delete Selected Script", edit::HasScriptText, edit::ScriptTextCommand),
      One(kCopySelectedScript, "Copy Selected Script", edit::HasScriptText, edit::ScriptTextCommand),
      One(kCutSelectedScript, "Cut Selected Script", edit::HasScriptText, edit::ScriptTextCommand),
      One(kSelectAll, "Select All", edit::CanSelectAll, edit::SelectAll),
      One(kDeselectAll, "Deselect All", SelectionInside, edit::DeselectAll),
      // ---- arrange ----
      One(kBringForward, "Bring Forward", arrange::CanArrange, arrange::Arrange),
      One(kBringToFront, "Bring to Front", arrange::CanArrange, arrange::Arrange),
      One(kSendBackward, "Send Backward", arrange::CanArrange, arrange::Arrange),
      One(kSendToBack, "Send to Back", arrange::CanArrange, arrange::Arrange),
      One(kAlignLeft, "Align Left", arrange::CanAlign, arrange::Align),
      One(kAlignRight, "Align Right", arrange::CanAlign, arrange::Align),
      One(kAlignTop, "Align Top", arrange::CanAlign, arrange::Align),
      One(kAlignBottom, "Align Bottom", arrange::CanAlign, arrange::Align),
      One(kAlignHCenter, "Align Horizontal Center", arrange::CanAlign, arrange::Align),
      One(kAlignVCenter, "Align Vertical Center", arrange::CanAlign, arrange::Align),
      One(kAlignHReference, "Align Horizontal Reference Point", arrange::CanAlign, arrange::Align),
      One(kAlignVReference, "Align Vertical Reference Point", arrange::CanAlign, arrange::Align),
      One(kDistributeHReference, "Distribute Horizontal Reference Point", arrange::CanAlign, arrange::Align),
      One(kDistributeVReference, "Distribute Vertical Reference Point", arrange::CanAlign, arrange::Align),
      One(kDistributeBottom, "Distribute Bottom", arrange::CanAlign, arrange::Align),
      One(kDistributeHCenter, "Distribute Horizontal Center", arrange::CanAlign, arrange::Align),
      One(kDistributeVCenter, "Distribute Vertical Center", arrange::CanAlign, arrange::Align),
      One(kDistributeLeft, "Distribute Left", arrange::CanAlign, arrange::Align),
      One(kDistributeRight, "Distribute Right", arrange::CanAlign, arrange::Align),
      One(kDistributeTop, "Distribute Top", arrange::CanAlign, arrange::Align),
      One(kSameSize, "Same Size", arrange::CanAlign, arrange::Align),
      One(kSameWidth, "Same Width", arrange::CanAlign, arrange::Align),
      One(kSameHeight, "Same Height", arrange::CanAlign, arrange::Align),
      One(kSpaceBoth, "Space Both", arrange::CanAlign, arrange::Align),
      One(kSpaceHorizontally, "Space Horizontally", arrange::CanAlign, arrange::Align),
      One(kSpaceVertically, "Space Vertically", arrange::CanAlign, arrange::Align),
      One(kAlignToBounds, "Align To Bounds", HasScene, arrange::AlignTo, arrange::AlignToCheck),
      One(kAlignToLastSelected, "Align To Last Selected", HasScene, arrange::AlignTo, arrange::AlignToCheck),
      One(kAlignToParent, "Align To Parent", HasScene, arrange::AlignTo, arrange::AlignToCheck),
      One(kAlignToStage, "Align To Stage", HasScene, arrange::AlignTo, arrange::AlignToCheck),
      One(kSizeByResizing, "Resize", HasScene, arrange::SizeBy, arrange::SizeByCheck),
      One(kSizeByScaling, "Scale", HasScene, arrange::SizeBy, arrange::SizeByCheck),
      One(kFlipHorizontal, "Flip Horizontal", Arrangeable, arrange::Transform),
      One(kFlipVertical, "Flip Vertical", Arrangeable, arrange::Transform),
      One(kRotate180, "Rotate 180", Arrangeable, arrange::Transform),
      One(kRotateMinus90, "Rotate -90", Arrangeable, arrange::Transform),
      One(kRotate90, "Rotate 90", Arrangeable, arrange::Transform),
      One(kResetTransform, "Transform Reset", Arrangeable, arrange::Transform),
      One(kFlipHorizontalReshape, "Flip Horizontal Using Reshape", arrange::CanReshape, arrange::Transform),
      One(kFlipVerticalReshape, "Flip Vertical Using Reshape", arrange::CanReshape, arrange::Transform),
      One(kRotate180Reshape, "Rotate 180 Using Reshape", arrange::CanReshape, arrange::Transform),
      One(kRotateMinus90Reshape, "Rotate -90 Using Reshape", arrange::CanReshape, arrange::Transform),
      One(kRotate90Reshape, "Rotate 90 Using Reshape", arrange::CanReshape, arrange::Transform),
      One(kScaleYFromX, "Make Y Scaling Equal X", Arrangeable, arrange::Transform),
      One(kScaleXFromY, "Make X Scaling Equal Y", Arrangeable, arrange::Transform),
      Range(kAlignPointFirst, kAlignPointLast, "Align Point", arrange::CanSetPoint, arrange::SetPoint, arrange::PointCheck),
      Range(kRotationPointFirst, kRotationPointLast, "Rotation Point", arrange::CanSetPoint, arrange::SetPoint,
            arrange::PointCheck),
      // ---- text ----
      One(kBold, "Bold", text::CanSet, text::Set, text::Check),
      One(kItalic, "Italic", text::CanSet, text::Set, text::Check),
      Range(kJustifyFirst, kJustifyLast, "Justify", text::CanSet, text::Set, text::Check),
      Range(kTextFlowFirst, kTextFlowLast, "Text Flow", text::CanSet, text::Set, text::Check),
      One(kTextStatic, "Static", text::CanSetKind, text::SetKind, text::KindCheck),
      One(kTextDynamic, "Dynamic", text::CanSetKind, text::SetKind, text::KindCheck),
      One(kTextInput, "Input", text::CanSetKind, text::SetKind, text::KindCheck),
      One(kTextVector, "Vector Font", text::CanSetKind, text::SetKind, text::KindCheck),
      One(kTextVectorAligned, "Vector Font (pixel aligned)", text::CanSetKind, text::SetKind, text::KindCheck),
      One(kTextPixelSharp, "Pixel Font (sharp)", text::CanSetKind, text::SetKind, text::KindCheck),
      One(kTextPixelSmooth, "Pixel Font (smooth)", text::CanSetKind, text::SetKind, text::KindCheck),
      One(kTextFlashType, "Flash Type", text::CanSetKind, text::SetKind, text::KindCheck),
      One(kTextFlashTypeAligned, "Flash Type (pixel aligned)", text::CanSetKind, text::SetKind, text::KindCheck),
      One(kTextDeviceFont, "Device Font", text::CanSetKind, text::SetKind, text::KindCheck),
      One(kTextMargins, "Enable Margins and Indents", text::CanSetKind, text::SetKind, text::KindCheck),
      One(kTextAutoHeight, "Auto-size Height", text::CanSetKind, text::SetKind, text::KindCheck),
      // ---- display ----
      One(kHide, "Hide in Layout While Editing", display::CanHide, display::Hide),
      One(kHideButton, "Hide in Layout While Editing", display::CanHide, display::Hide),
      One(kShow, "Show in Layout While Editing", display::CanHide, display::Hide),
      One(kShowButton, "Show in Layout While Editing", display::CanHide, display::Hide),
      One(kHideToggle, "Hide in Layout While Editing", SelectionInside, display::Hide, display::HideCheck),
      One(kLock, "Lock in Layout While Editing", display::CanLock, display::Lock),
      One(kLockButton, "Lock in Layout While Editing", display::CanLock, display::Lock),
      One(kUnlock, "Unlock in Layout While Editing", display::CanLock, display::Lock),
      One(kUnlockButton, "Unlock in Layout While Editing", display::CanLock, display::Lock),
      One(kLockToggle, "Lock in Layout While Editing", SelectionInside, display::Lock, display::LockCheck),
      One(kViewAsOutlines, "View as Outlines", SelectionInside, display::Outline, display::OutlineCheck),
      One(kHideAllExcept, "Hide All Except", SelectionInside, display::AllExcept),
      One(kLockAllExcept, "Lock All Except", SelectionInside, display::AllExcept),
      Range(kShowGridFirst, kShowGridLast, "Show/Hide Grids", HasScene, display::ToggleAid, display::AidCheck),
      Range(kSnapGridFirst, kSnapGridLast, "Snap to Grid", HasScene, display::ToggleAid, display::AidCheck),
      Range(kShowGuidesFirst, kShowGuidesLast, "Show/Hide guides", HasScene, display::ToggleAid, display::AidCheck),
      Range(kSnapGuidesFirst, kSnapGuidesLast, "Snap To Guides", HasScene, display::ToggleAid, display::AidCheck),
      Range(kSnapHandlesFirst, kSnapHandlesLast, "Snap To Object Handles", HasScene, display::ToggleAid,
            display::AidCheck),
      Range(kSnapPixelsFirst, kSnapPixelsLast, "Snap to Pixels", HasScene, display::ToggleAid, display::AidCheck),
      Range(kLockGuidesFirst, kLockGuidesLast, "Lock Guides", HasScene, display::ToggleAid, display::AidCheck),
      One(kRemoveAllGuides, "Remove All Guides", display::CanRemoveGuides, display::RemoveGuides),
      One(kExportReport, "Report", HasScene, display::ShowExportReport),
      One(kShowAllStates, "Show All States", display::CanShowAllStates, display::ShowAllStates,
          display::ShowAllStatesCheck),
      One(kShowAllStatesButton, "Show All States", display::CanShowAllStates, display::ShowAllStates,
          display::ShowAllStatesCheck),
      // ---- file ----
      One(kExportAvi, "Export AVI", file::CanExport, file::Export),
      One(kExportAviCommandLine, "Export AVI", file::CanExport, file::Export),
      One(kExportGif, "Export GIF", file::CanExport, file::Export),
      One(kExportHtmlSwf, "Export HTML and SWF", file::CanExport, file::Export),
      One(kExportHtml, "Export HTML", file::CanExport, file::Export),
      One(kExportHtmlClipboard, "Export HTML to Clipboard", file::CanExport, file::ExportHtmlToClipboard),
      One(kExportPng, "Export PNG", file::CanExport, file::Export),
      One(kExportSwf, "Export SWF", file::CanExport, file::Export),
      One(kExportSwfCommandLine, "Export SWF", file::CanExport, file::Export),
      One(kSaveAsMovieTemplate, "Save as Movie Template", HasScene, file::SaveAsTemplate),
      One(kSaveAsDefaultTemplate, "Save as Default Template", HasScene, file::SaveAsTemplate),
      One(kSaveAsComponent, "Save as Component", file::CanSaveAsComponent, file::SaveAsComponent),
      One(kMovieHelp, "Movie Help", display::HasMovieHelp, display::ShowMovieHelp),
      // ---- playing ----
      One(kPlayMovie, "Play Movie", play::CanPlay, play::Play, play::PlayCheck),
      One(kPlayTimeline, "Play Timeline", play::CanPlay, play::Play, play::PlayCheck),
      One(kPlayEffect, "Play Effect", play::CanPlay, play::Play, play::PlayCheck),
      One(kPlayFrames, "Play Frames", play::CanPlay, play::Play, play::PlayCheck),
      One(kStopPlaying, "Stop", play::CanStop, play::Stop),
      Range(kPreviewFrameFirst, kPreviewFrameLast, "Preview Frame", play::CanPreviewFrame, play::PreviewFrame,
            play::PreviewFrameCheck),
      One(kRewind, "Rewind", play::CanMoveFrame, play::MoveFrame),
      One(kGoToEnd, "Go To End", play::CanMoveFrame, play::MoveFrame),
      One(kStepBack, "Step Back", play::CanMoveFrame, play::MoveFrame),
      One(kStepForward, "Step Forward", play::CanMoveFrame, play::MoveFrame),
      // ---- insert, frames, scenes ----
      One(kInsertScene, "Insert Scene", SceneEditing, insert::Scene),
      One(kInsertFrame, "Insert Frame", insert::CanFrames, insert::Frames),
      One(kInsertSecond, "Insert Second", insert::CanFrames, insert::Frames),
      One(kDeleteFrame, "Delete Frame", insert::CanFrames, insert::Frames),
      One(kDeleteSecond, "Delete Second", insert::CanFrames, insert::Frames),
      One(kInsertKeyframe, "Insert Keyframe", insert::CanKeyframe, insert::Keyframe),
      One(kAddMotionPath, "Convert to Motion Path", insert::CanMotionPath, insert::MotionPath),
      One(kInsertMovieClip, "Movie Clip", EditableTarget, insert::MovieClip),
      One(kInsertButton, "Button", insert::CanButton, insert::Button),
      One(kEditInLayout, "Edit in Layout", insert::CanEditInLayout, insert::EditInLayout),
      One(kCloseMovieClip, "Close Movie Clip", insert::CanCloseMovieClip, insert::CloseMovieClip),
      One(kCloseMovieClipToo, "Close Movie Clip", insert::CanCloseMovieClip, insert::CloseMovieClip),
      One(kInsertLibrarySymbol, "Insert Library Symbol", insert::CanLibrarySymbol, insert::LibrarySymbol),
      One(kSplitScene, "Split Into Smaller Scenes", insert::CanSplitScene, insert::SplitScene),
      One(kMergeScenes, "Merge Scenes into One", insert::CanMergeScenes, insert::MergeScenes),
      One(kImportSound, "Import Sound", EditableTarget, insert::Import),
      One(kImportVideo, "Import Video", EditableTarget, insert::Import),
      One(kImportImage, "Import Image", EditableTarget, insert::Import),
      One(kImportAnimation, "Import Animation", EditableTarget, insert::Import),
      One(kImportVector, "Import Vector", EditableTarget, insert::Import),
      One(kImportText, "Import Text", EditableTarget, insert::Import),
      Range(kImportSoundToLibrary, kImportSoundToLibrary2, "Import sound to library", EditableTarget, insert::Import),
      One(kImportVideoToLibrary, "Import video to library", EditableTarget, insert::Import),
      One(kImportImageToLibrary, "Import image to library", EditableTarget, insert::Import),
      One(kImportAnimationToLibrary, "Import animation to library", EditableTarget, insert::Import),
      One(kImportVectorToLibrary, "Import vector to library", EditableTarget, insert::Import),
      One(kImportTextToLibrary, "Import text to library", EditableTarget, insert::Import),
      // ---- symbols ----
      One(kGroup, "Group as Group", Arrangeable, symbols::Group),
      One(kGroupAsMovieClip, "Group as Movie Clip", Transformable, symbols::Group),
      One(kGroupAsButton, "Group as Button", Arrangeable, symbols::Group),
      One(kGroupAsShape, "Group as Shape", symbols::CanGroupAsShape, symbols::GroupAsShape),
      One(kUngroup, "Ungroup", symbols::CanUngroup, symbols::Ungroup),
      One(kShapeAdd, "Add", symbols::CanShapeOperation, symbols::ShapeOperation),
      One(kShapeIntersect, "Intersect", symbols::CanShapeOperation, symbols::ShapeOperation),
      One(kShapeSubtract, "Subtract", symbols::CanShapeOperation, symbols::ShapeOperation),
      One(kShapeExclude, "Exclude Overlaps", symbols::CanShapeOperation, symbols::ShapeOperation),
      One(kShapeSlice, "Slice", symbols::CanShapeOperation, symbols::ShapeOperation),
      One(kShapeCut, "Cut", symbols::CanShapeOperation, symbols::ShapeOperation),
      One(kCloseShape, "Close Shape", symbols::CanCloseShape, symbols::CloseShape),
      One(kConvertToMovieClip, "Convert to Movie Clip", symbols::CanConvert, symbols::Convert),
      One(kConvertToButton, "Convert to Button", symbols::CanConvert, symbols::Convert),
      One(kBreakIntoShapes, "Break into Shapes", symbols::CanBreak, symbols::Break),
      One(kBreakIntoLetters, "Break into Letters", symbols::CanBreak, symbols::Break),
      One(kBreakIntoPieces, "Break into Pieces", symbols::CanBreak, symbols::Break),
      // Their ids lie among the add-effect ones.
      One(kPathCusp, "Cusp Motion Path At Keyframe", properties::CanSetPath, properties::SetPath, properties::PathCheck),
      One(kPathSmooth, "Smooth Motion Path At Keyframe", properties::CanSetPath, properties::SetPath,
          properties::PathCheck),
      One(kPathSymmetrical, "Symmetrical Motion Path At Keyframe", properties::CanSetPath, properties::SetPath,
          properties::PathCheck),
      One(kPathLinear, "Linear Motion Path", properties::CanSetPath, properties::SetPath, properties::PathCheck),
      One(kPathQuadratic, "Quadratic Motion Path", properties::CanSetPath, properties::SetPath, properties::PathCheck),
      One(kPathCubic, "Cubic Motion Path", properties::CanSetPath, properties::SetPath, properties::PathCheck),
      // The add-effect ids around the motion path ones.
      Range(kEffectFirst, kPathSymmetrical - 1, "Add Effect", symbols::CanAddEffect, symbols::AddEffect),
      Range(kPathSymmetrical + 1, kPathLinear - 1, "Add Effect", symbols::CanAddEffect, symbols::AddEffect),
      Range(kPathCubic + 1, kPathCusp - 1, "Add Effect", symbols::CanAddEffect, symbols::AddEffect),
      Range(kPathSmooth + 1, kEffectLast, "Add Effect", symbols::CanAddEffect, symbols::AddEffect),
      Range(kPresetEffectFirst, kPresetEffectLast, "Add Effect", symbols::CanAddEffect, symbols::AddEffect),
      // ---- library ----
      One(kAddToLibrary, "Add To Library", library::CanAddToLibrary, library::AddToLibrary),
      One(kAddSelectionToLibrary, "Add to Library...", library::CanAddToLibrary, library::AddToLibrary),
      One(kBreakLink, "Break Link", library::CanBreakLink, library::BreakLink),
      One(kLinkToSymbol, "Link to Symbol", library::CanLinkToSymbol, library::LinkToSymbol),
      One(kChangeLinkedSymbol, "Change Linked Symbol", library::CanLinkToSymbol, library::LinkToSymbol),
      One(kEditLinked, "Edit Linked", library::CanEditLinked, library::EditLinked),
      One(kCloseSymbolEditor, "Close Symbol Editor", library::CanCloseSymbolEditor, library::CloseSymbolEditor),
      One(kCloseSymbolEditorToo, "Close Symbol Editor", library::CanEndSymbolEditing, library::CloseSymbolEditor),
      One(kLibraryCopy, "Copy Library Content", library::CanCopyContent, library::CopyContent),
      One(kLibraryCut, "Cut Library Content", library::CanCutContent, library::CutContent),
      One(kLibraryPaste, "Paste to Library", library::CanPasteContent, library::PasteContent),
      One(kDeleteEffects, "Clear Object Effects", library::CanClearEffects, library::ClearEffects),
      One(kDeleteScript, "Clear Object Script", library::CanClearScript, library::ClearScript),
      One(kRemoveAuthoring, "Remove Authoring", library::CanRemoveAuthoring, library::RemoveAuthoring),
      // ---- the object being edited ----
      One(kClipStopAtEnd, "Stop At End", properties::CanToggle, properties::Toggle, properties::Check),
      One(kClipMasked, "Masked", properties::CanToggle, properties::Toggle, properties::Check),
      One(kSceneStopAtEnd, "Stop At End", properties::CanToggle, properties::Toggle, properties::Check),
      One(kLabelScene, "Label Scene", properties::CanToggle, properties::Toggle, properties::Check),
      One(kSceneBackground, "Background", properties::CanToggle, properties::Toggle, properties::Check),
      One(kButtonOwnOver, "Has Separate Over State", properties::CanToggle, properties::Toggle, properties::Check),
      One(kButtonOwnDown, "Has Separate Down State", properties::CanToggle, properties::Toggle, properties::Check),
      One(kButtonOwnHit, "Has Separate Hit State", properties::CanToggle, properties::Toggle, properties::Check),
      One(kButtonBoundsHit, "Use Bounding Box as Hit State", properties::CanToggle, properties::Toggle,
          properties::Check),
      One(kTrackAsMenu, "Track as Menu", properties::CanToggle, properties::Toggle, properties::Check),
      Range(kAddActionFirst, kAddActionLast, "Add Action", library::CanAddAction, library::AddAction),
      Range(kAddFrameEventFirst, kAddFrameEventLast, "Add Event", library::CanAddEvent, library::AddEvent),
      Range(kAddOnEventFirst, kAddOnEventLast, "Add Event", library::CanAddEvent, library::AddEvent),
      Range(kAddSelfEventFirst, kAddSelfEventLast, "Add Event", library::CanAddEvent, library::AddEvent),
  };
  (void)Always;
  (void)EditableTarget;
  return table;
}

// Finds the row for an id by walking the table from the top. The enabling query, the check mark
// query and RunDocumentCommand all come through here, so they agree on which row an id belongs to.
const SDocCommand* FindDocumentCommand(UINT id) {
  // The loop variable must stay a reference: its address is returned, and the address of a copy
  // would be dangling once the loop moved on.
  for (const SDocCommand& c : DocumentCommands())
    if (id >= c.first && id <= c.last) return &c;
  // Null means that no row covers the id. This is an ordinary result, and the callers in this file
  // test for it before they use the row.
  return nullptr;
}

// Lists the first id of each row in table order, not every id the table covers. A row for ids 10
// to 14 contributes 10 alone, so a caller that needs 11 to 14 has to read the row's last id
// through FindDocumentCommand.
std::vector<UINT> DocumentCommandIds() {
  std::vector<UINT> out;
  for (const SDocCommand& c : DocumentCommands()) out.push_back(c.first);
  return out;
}

// An id without a row counts as disabled, so callers may ask about ids that do not belong to the
// document. The id is passed on because many rules depend on it: CanConvert, for one, asks a
// different question for buttons than for movie clips.
bool IsDocumentCommandEnabled(CDocObj& root, UINT id) {
  const SDocCommand* c = FindDocumentCommand(id);
  return c && c->enabled(root, id);
}

// Gives -1 both for an unknown id and for a command that has no check function; otherwise it
// passes on what the check function says. Delete gives -1, while Bold gives 1 when the selection
// is bold and 0 when it is not. The enabling rule is not consulted, so a disabled command can
// still show a check mark.
int GetDocumentCommandCheck(CDocObj& root, UINT id) {
  const SDocCommand* c = FindDocumentCommand(id);
  // The row is tested before its check pointer, and the pointer before the call, since most rows
  // leave it null.
  return c && c->check ? c->check(root, id) : -1;
}

// Tells whether text typed into the panels has to be committed before the command runs. The
// decision goes by the handler and not by the id, so rows that share a handler share the answer:
// listing edit::Paste covers Paste, Paste In Place and Paste Centered.
bool CommitsPanelEdits(const SDocCommand& c) {
  using Run = bool (*)(CDocObj&, UINT);
  // A new row that uses one of these handlers is covered at once, while a new handler has to be
  // added here by hand. edit::Cut and edit::Delete are not in the list, so those commands run
  // without the commit.
  static const Run commits[] = {edit::Copy,          edit::Paste,           edit::PasteSpecial,  edit::PasteEffect,
                                library::PasteContent, display::ShowExportReport, play::Play,  play::Stop,
                                insert::Scene,       insert::MovieClip,     insert::Button,      insert::LibrarySymbol,
                                insert::Import,      file::Export,          file::ExportHtmlToClipboard,
                                file::SaveAsTemplate, file::SaveAsComponent};
  // find returns the end of the array when the handler is not in it, so any other result means
  // that it is listed.
  return std::find(std::begin(commits), std::end(commits), c.run) != std::end(commits);
}

// Tells whether the properties are to be shown after the command has changed something. It works
// by handler like CommitsPanelEdits, but the two lists are independent: insert::Scene and
// insert::MovieClip stand in both, insert::Button only in the other one, and symbols::Group only
// in this one, where it covers all three Group as rows that use it.
bool ShowsPropertiesAfter(const SDocCommand& c) {
  using Run = bool (*)(CDocObj&, UINT);
  // These handlers change which objects exist or which one is being edited, by inserting, merging,
  // grouping, converting or breaking apart. RunDocumentCommand consults the list only after a
  // handler has returned true.
  static const Run shows[] = {insert::Scene,     insert::MovieClip,  insert::SplitScene, insert::MergeScenes,
                              symbols::Group,    symbols::GroupAsShape, symbols::Ungroup, symbols::Convert,
                              symbols::Break,    library::RemoveAuthoring, insert::EditInLayout};
  return std::find(std::begin(shows), std::end(shows), c.run) != std::end(shows);
}

// Carries out a command and returns what its handler returned. False covers several cases: an
// unknown id, no document object, a disabled command, or a handler that did nothing, for example
// because the user chose Cancel in the question that Convert asks. It does not prove that the
// document is untouched, since the panel text may have been committed before the command was
// refused.
bool RunDocumentCommand(CDorvoDoc& doc, UINT id) {
  const SDocCommand* c = FindDocumentCommand(id);
  CDocObj* root = doc.GetDocObj();
  // The order matters: the row and the document object must both exist before the rule is called
  // through them. A command refused here returns before the update scope is opened and the wait
  // cursor is begun, so there is nothing to undo.
  if (!c || !root || !c->enabled(*root, id)) return false;
  // Lives until the function returns, so it spans the panel commit, the handler and the showing of
  // the properties. It is destroyed after the wait cursor has been ended.
  DocUpdateScope scope(&doc);
  // Paired with EndWaitCursor at the bottom. There is no return between the two calls, and one
  // added there would leave the pair unbalanced; a new way to give up should leave `changed` false
  // and fall through instead.
  Services().BeginWaitCursor();
  bool changed = false;
  // What is typed into a panel goes to the objects it was typed for, as a
  // step of its own, before the command changes what is selected; the
  // command may no longer apply to what that left.
  if (CommitsPanelEdits(*c)) doc.CommitTextPanels();
  // The first test saw the state before the commit, so the rule is asked again on what is there
  // now. If it fails, the handler is skipped, `changed` stays false and the wait cursor is still
  // ended. For commands without a commit the rule is simply asked twice, so a rule has to be cheap
  // and must not change anything.
  if (c->enabled(*root, id)) {
    {
      // Created after the panel commit, which therefore stays outside this group, and destroyed at
      // the end of the inner block, before the properties are shown. Moving it above the commit
      // would put the typed text and the command into one group. It is opened before the handler's
      // result is known, so it also surrounds a handler that returns false.
      CDocEditGroup group(root);
      // The handler gets the id that was asked for and not the row's first id. Shared handlers
      // depend on this: symbols::Group makes a button for kGroupAsButton, a movie clip for
      // kGroupAsMovieClip and a plain group for any other id.
      changed = c->run(*root, id);
    }
    // The panels show what the command made; the keyboard stays where it was.
    if (changed && ShowsPropertiesAfter(*c)) doc.ShowPropertiesKeepFocus(false);
  }
  // Reached whether the handler ran, returned false or was skipped by the second test, which keeps
  // the call matched with BeginWaitCursor.
  Services().EndWaitCursor();
  return changed;
}

}  // namespace doccmd
