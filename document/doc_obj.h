// CDocObj: the root of a movie's object tree. Its children are the scenes;
// it owns the library and the export settings node and carries every
// movie-wide setting (stage, frame rate, background, the SWF, script, AVI,
// GIF, PNG and soundtrack export settings, publishing folders, the upload
// list, layout aids and tool values). Its serialization is the body of a
// movie file. It answers the movie object model (IDocRoot) and the movie
// compiler (ISwfDocument), and what fills, line styles (IStyleDocument) and
// graphics (IGraphicDocument) ask of their movie.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <vector>
#include <optional>
#include <utility>

#include "base/content/style_document.h"
#include "base/values/color.h"
#include "base/values/matrix3.h"
#include "document/ftp_list_entry.h"
#include "model/component_hooks.h"
#include "model/doc_root.h"
#include "model/media_cache.h"
#include "geometry/graphic_document.h"
#include "geometry/shape_point_selection.h"
#include "model/dorvo_obj.h"
#include "swf/format/swf_document.h"

class CContentList;
class CMediaCharacter;
struct SSelectToolState;
class CEventObj;
class CExportSettingsObj;
class CGraphicObj;
class CShapeCore;
struct SMovieExportValues;
class CSceneObj;
class CSpriteObj;
class CSwf;
class CSymbolObj;
class CTextObj;
class IDocRootOwner;
struct SDecodedImage;
struct SPieceSettings;
struct SSwfExportArgs;

// One place Find met the searched text: the object, what matched and, for
// script and text matches, the characters [start, end). A list of every
// place may also mark where the selection stands: the place found there,
// or, when none is there, a marker record of its own (no match) between
// the places before it and after it, so that Find Next goes on from it.
// A place names its object by identity (its run-time serial), not by
// address: an undo puts a new object in place of the old one under the
// same serial, and the place goes on naming it; a place whose object is
// gone names nothing (Object() is null).
struct SFindHit {
  enum Kind { kName, kScript, kText, kLibraryName };
  enum State { kHit = 1, kPositionMarker = 2, kHitAtPosition = 3 };
  SFindHit() = default;
  SFindHit(const CDorvoObj* object, Kind kind = kName, int start = -1, int end = -1, State state = kHit)
      : objectId(object ? object->GetRuntimeSerial() : 0), kind(kind), start(start), end(end), state(state) {}
  ULONGLONG objectId = 0;
  Kind kind = kName;
  int start = -1;
  int end = -1;
  State state = kHit;
  bool IsMarker() const { return state == kPositionMarker; }
  bool AtPosition() const { return state != kHit; }
  // The live object of that identity (whichever movie holds it), null
  // when none is, or when it is on its way out.
  CDorvoObj* Object() const;
  bool Names(const CDorvoObj* object) const { return object && objectId != 0 && objectId == object->GetRuntimeSerial(); }
  bool HasObject() const { return objectId != 0; }
  void Forget() { objectId = 0; }
  // The same place of the same object (the state aside).
  bool SamePlace(const SFindHit& o) const {
    return objectId == o.objectId && kind == o.kind && start == o.start && end == o.end;
  }
};

// The bits of a find or replace request.
enum FindFlags : unsigned {
  kFindMatchCase = 0x2,
  kFindWholeWord = 0x4,
  kFindNames = 0x8,
  kFindScripts = 0x10,
  kFindTexts = 0x20000,
  kFindLibrary = 0x40000,
  kFindEverything = kFindNames | kFindScripts | kFindTexts | kFindLibrary,
  // Find Next and Previous (CDocObj::FindText):
  kFindForward = 0x1,        // else backwards
  kFindScriptAgain = 0x20,   // scripts too; the starting script is searched again from its start
  kFindFromStart = 0x40,     // from the movie's beginning, whatever is selected (forwards)
  kFindFromEnd = 0x80,       // from the movie's end, whatever is selected (backwards)
  kFindStopAtRoot = 0x100,   // no wrap at the movie's end
  kFindSelectOnly = 0x200,   // select the object, leave the script panel alone
  kFindInScriptSelection = 0x400,  // only inside the script editor's selection
  kFindCurrentScript = 0x800,      // only the selected object's script
};

// A movie-wide guide: horizontal or vertical, at a position in twips.
struct SMovieGuide {
  bool horizontal = true;
  double position = -1.0;
  bool operator==(const SMovieGuide&) const = default;
};

// What the root asks of the document that owns it (the movie document).
class IDocRootOwner {
 public:
  virtual ~IDocRootOwner() = default;
  virtual bool IsModified() const = 0;
  virtual void SetModifiedFlag(bool modified) = 0;
  // Records an undo state (see CStateList::SaveState).
  virtual void AddUndoState(const CString& label, bool editingFlag, bool withLibrary, const int* path,
                            int pathLength, bool force, int kind) = 0;
  virtual void DropLastUndoState() = 0;
  virtual void CompactUndoTail() = 0;
  virtual void NotifyOwner(int /*code*/) {}
  virtual void UpdateAllViews() {}
  virtual bool SaveCopyAs(const CString& /*path*/) { return false; }
  // The document's close-to-hide and unclosable flags (the root's script
  // properties "closeToHide" and "unclosable").
  virtual bool IsCloseToHide() const { return false; }
  virtual void SetCloseToHide(bool) {}
  virtual bool IsUnclosable() const { return false; }
  virtual void SetUnclosable(bool) {}
  virtual CObject* AsObject() = 0;
  // The stage preview: starts playing what the root's play request names
  // (CDocObj::GetPreviewCompile) and answers whether it plays; stops it.
  // Without a stage nothing plays.
  virtual bool StartPreview() { return false; }
  virtual void StopPreview() {}
  virtual bool CanPreview() const { return false; }
};

class CDocObj : public CDorvoObj,
                public IDocRoot,
                public ISwfDocument,
                public IStyleDocument,
                public IGraphicDocument {
  DECLARE_SERIAL(CDocObj)

 public:
  static constexpr BYTE kSchema = 81;

  CDocObj();
  explicit CDocObj(IDocRootOwner* owner);
  ~CDocObj() override;

  // ================= the object base =================
  void Serialize(CArchive& ar) override;
  void DeleteContents() override;
  void MarkDeleting() override;
  void Reset(int resetScripts, int mode) override;
  void ResetContents(bool resetScriptObjects) override;
  bool IsEquivalentTo(const CDorvoObj* other) const override;
  bool IsDocObj() const override { return true; }
  bool IsCompositeObject() const override { return true; }
  bool KeepsSelectionOnDelete() const override { return true; }
  IDocRoot* AsDocRoot() override { return this; }
  bool IsEditingSymbol() const override { return m_bEditingSymbol; }
  CDorvoObjList& GetChildren() override;
  const CDorvoObjList& GetChildren() const override;
  CPosList& GetSelection() override;
  const CPosList& GetSelection() const override;
  void SetName(const CString& name) override;
  void SetModifiedUp() override;
  // The owner document's close-to-hide and unclosable flags; without an
  // owner a read leaves the value alone and a write is ignored.
  bool GetScriptProperty(const CString& name, CQJValue& out) override;
  bool SetScriptProperty(const CString& name, const CQJValue& value) override;
  // Shared content is looked for and replaced in the scenes, in an open
  // symbol editor and in the library.
  bool UsesBitsJPEG(const CSmartHandle<CBitsJPEG>& content) override;
  void ReplaceBitsJPEG(const CSmartHandle<CBitsJPEG>& content, bool deleteUsers) override;
  bool UsesGradient(const CSmartHandle<CGradient>& content) override;
  void ReplaceGradient(const CSmartHandle<CGradient>& content, bool deleteUsers) override;
  bool UsesSolidColor(const CSmartHandle<CSolidColor>& content) override;
  void ReplaceSolidColor(const CSmartHandle<CSolidColor>& content, bool deleteUsers) override;
  bool UsesStrokeStyle(const CSmartHandle<CStrokeStyle>& content) override;
  void ReplaceStrokeStyle(const CSmartHandle<CStrokeStyle>& content, bool deleteUsers) override;
  bool UsesMediaCore(const CSmartHandle<CMediaCore>& content) override;
  void ReplaceMediaCore(const CSmartHandle<CMediaCore>& content, bool deleteUsers) override;
  bool UsesFontStyleCore(const CSmartHandle<CFontStyleCore>& content) override;
  void ReplaceFontStyleCore(const CSmartHandle<CFontStyleCore>& content, bool deleteUsers) override;
  void LogChange(const CString& label, int reserved = 0, int undoFlags = 0) override;
  void UpdateAllViews() override;
  // The drawing tools' default fill and line (doc_obj_templates.cpp).
  CSymbolObj* GetShapeTemplate() override;
  // The text tool's default text (empty, never exported) and the box width
  // it remembers.
  CSymbolObj* GetTextTemplate() override;
  CSymbolObj* FindTextTemplate() const override { return m_textTemplate; }
  int GetTextTemplateWidth() const override { return m_textTemplateWidth; }
  void SetTextTemplateWidth(int twips) override { m_textTemplateWidth = twips; }
  // A text other than the template gives it its options and the format at
  // its caret; a shape other than the template gives it its first line and
  // fill style (the next shape drawn looks like the one last edited);
  // anything else changes nothing.
  void TakeTemplateFrom(CDorvoObj* object) override;

  // ================= owner and serialization =================
  IDocRootOwner* GetOwnerDocument() const { return m_pOwner; }
  void SetOwnerDocument(IDocRootOwner* owner) { m_pOwner = owner; }
  // The serialization with the library (Serialize) or without it.
  void SerializeBody(CArchive& ar, bool withLibrary);
  void SerializeSettings(CArchive& ar) { SerializeBody(ar, false); }
  // Settings and defaults of a new movie.
  void ResetSettings(bool resetSelf, bool resetLibrary);
  // Empties the movie: scenes, library items and settings back to new.
  void ClearMovie();
  // One empty scene (made by the scene factory when one is installed).
  void ResetToSingleScene();
  // Makes the scenes of ResetToSingleScene in place of plain scenes.
  static void SetSceneFactory(CDorvoObj* (*factory)(CDorvoObj* parent));

  CContentList* GetContentList() const { return m_pLibrary; }
  CExportSettingsObj* GetExportSettings() const { return m_pExportSettings; }
  // Every movie-wide export value at once (document/export_settings.h).
  void ReadExportValues(SMovieExportValues& out) const;
  void WriteExportValues(const SMovieExportValues& in);
  CContentList* EnsureLibrary();
  bool IsBlank() const;
  // Scales the content of every scene by x and y about the stage's origin.
  void ScaleScenes(double x, double y);

  // ================= undo =================
  void SaveUndoState(bool withLibrary, const CString& label, bool force, int kind);
  void SaveUndoStateWithLibrary(const CString& label, bool force, int kind) {
    SaveUndoState(true, label, force, kind);
  }
  // The undo state of a change to the whole movie (with its library or
  // without), and the change log's copy when that option is on.
  void RecordChange(const CString& label, bool withLibrary = true, bool force = false) {
    SaveUndoState(withLibrary, label, force, 0);
    SaveChangeLogCopy(this);
  }
  void SaveUndoStateWithoutLibrary(const CString& label, bool force, int kind) {
    SaveUndoState(false, label, force, kind);
  }
  void SaveUndoStateFull(bool withLibrary, const CString& label, const int* path, int pathLength, bool force,
                         int kind);
  void UndoLastState();
  // The state the undo list is capturing or restoring (null otherwise).
  void SetCaptureState(CUndoStateContext* state) { m_pCapture = state; }
  CUndoStateContext* GetCaptureState() const { return m_pCapture; }
  bool IsTransferring() const { return m_bTransfer; }
  // A root no window shows refreshes no views.
  bool IsAttached() const { return m_bAttached; }
  void SetAttached(bool on) { m_bAttached = on; }
  // A temporary root read from a movie file only to be compiled for a
  // preview's player; never attached.
  bool IsPreviewCopy() const { return m_bPreviewCopy; }
  void SetPreviewCopy(bool on) {
    m_bPreviewCopy = on;
    if (on) m_bAttached = false;
  }
  void SetTransferring(bool on) { m_bTransfer = on; }
  void SetEditingSymbol(bool on) { m_bEditingSymbol = on; }
  // What the load had to change in this movie (empty when nothing): kept
  // while the movie is open, for the change report command.
  const CString& GetChangeReport() const { return m_changeReport; }
  void SetChangeReport(const CString& text) { m_changeReport = text; }
  CDorvoObjList& GetSceneList() { return CDorvoObj::GetChildren(); }
  CDorvoObjList& GetSymbolEditorChildren() { return m_editorChildren; }
  bool IsModified() const override;
  void SetModifiedFlag(bool modified) override;

  // doc_obj_open.cpp: a movie clip opened on its own timeline, alone on
  // the stage, whatever the double-click option says.
  //
  // The one selected object is a movie clip of the movie's own (not a
  // library instance) that can be opened there and is not yet.
  bool CanOpenSeparately();
  // Opens it ("Open Sprite"), selected in its parent so that it becomes
  // the timeline the stage and the panels show; null when nothing opened.
  CSymbolObj* OpenSeparately();
  // The timeline being edited, when it is a movie clip opened on its own
  // inside another symbol (not the symbol editor's); null otherwise.
  CSpriteObj* GetClipOpenSeparately();
  // Closes that clip ("Close Sprite"): the timeline around it shows again
  // with the clip selected. False when none is open.
  bool CloseClipOpenSeparately();

  // ================= document commands =================
  // The work of the document's edit, arrange, display, insert, symbol,
  // scene and library commands, callable without a window. Each operation
  // that changes the movie records exactly one undo state (with the label
  // the user sees) before its first change and answers whether it changed
  // anything; what the model records on its own inside it joins that state.
  // doc_obj_commands.cpp: the editing context and the undo group.
  //
  // The timeline the commands work in: the open timeline, else the
  // selected scene, else the first scene; null without scenes.
  CSymbolObj* GetCommandTimeline();
  // The symbol whose selected children the commands act on: the command
  // timeline, or an expanded object inside it that holds the selection.
  CSymbolObj* GetSelectionOwner();
  // The selected children of the selection owner, in list order.
  std::vector<CSymbolObj*> GetSelectedObjects();
  // The selected children of `owner`, in list order.
  static std::vector<CSymbolObj*> GetSelectedChildren(CSymbolObj* owner);
  // Records one undo state of the whole movie (library included) labelled
  // `label`: the change hook of every command. Inside an undo group only
  // the first state of the group is kept.
  void RecordCommandState(const CString& label);
  int GetEditGroupDepth() const { return m_editGroupDepth; }

  // doc_obj_direct_edit.cpp: a library symbol edited on its own. Its copy
  // goes into the symbol editor, which the stage and the trees then show in
  // place of the scenes; closing the editor puts the edited copy into the
  // library in place of the symbol (several objects left there become one
  // movie clip), and every instance shows it. Starting records one undo
  // state ("Start Direct editing") without marking the movie changed; the
  // edits inside the editor are undone one by one while it is open and
  // together, with that state, once it is closed.
  //
  // The library symbol of the object being edited: the master of the
  // selected instance when it is a symbol in the library.
  CSymbolObj* GetLinkedSymbolToEdit();
  bool CanEditLinked();
  // Opens the editor on the master of the selected instance; a master that
  // stands on a timeline is selected there instead. False when nothing was
  // opened.
  bool EditLinked();
  // Only symbols of the library are edited this way.
  bool StartDirectEditing(CSymbolObj* symbol);
  // Closes the editor (nothing when none is open). `edited` is the library
  // symbol that was edited and `replacement` what took its place (both
  // null when nothing changed hands).
  void EndDirectEditing(CDorvoObj** edited = nullptr, CDorvoObj** replacement = nullptr);
  // The symbol editor (null when none was made).
  CSymbolObj* GetSymbolEditor();
  // The library symbol open in the editor (null when none is).
  CDorvoObj* GetEditedSymbol() override;
  // Playing the whole movie closes the editor first, when the user agrees
  // (false when not).
  bool SetPlaying(bool on);
  // Every instance linked by `oldName` links to `newName` and shows the
  // library symbol of that name (the scenes, then the library).
  void RelinkLibraryInstances(const CString& oldName, const CString& newName);

  // doc_obj_edit.cpp: delete, select, clipboard, find and replace.
  bool CanDeleteSelection();
  bool DeleteSelection();
  // Deletes the selected scenes (after asking, with `ask`) as one undo
  // entry; the last one gives way to a new empty scene.
  bool DeleteSelectedScenes(bool ask);
  bool SelectAllObjects();
  bool DeselectAllObjects();
  // What Select All takes: the events of the script shown when one of them
  // is selected, the effects of the object whose effects are selected, the
  // movie's scenes while scenes are selected (two or more of them, the
  // current one empty), and otherwise the objects of the timeline.
  enum class SelectAllKind { kObjects, kEffects, kScenes, kEvents };
  SelectAllKind GetSelectAllKind();
  bool CanSelectAll();
  // Selects everything of that kind; true when the selection changed.
  // `fromTree`: asked in the outline or the timeline, which keep the
  // user's place (their caret row) instead of following the selection.
  bool SelectAllOfKind(bool fromTree = false);
  // The last Select All for the panels: a number that grows with each one,
  // and whether it came from a tree (see SelectAllOfKind).
  unsigned GetSelectAllNotice(bool* fromTree = nullptr) const {
    if (fromTree) *fromTree = m_selectAllFromTree;
    return m_selectAllNotice;
  }
  // The selection in the clipboard's own form (see CopySelectionToBytes).
  bool CanCopySelection();
  std::vector<BYTE> CopySelectionToBytes();
  // Paste options, combined as bits: where the copies land (where they
  // stood, their block centred on the timeline's reference point, or on a
  // point the caller gives), in front of the selected object instead of in
  // front of everything, and whether to ask about effects and scripts.
  enum PasteBits {
    kPasteKeepPlace = 1,
    kPasteCentre = 2,
    kPasteAtPoint = 4,
    kPasteAboveSelection = 8,
    kPasteAsk = 32,
  };
  // The commands' combinations: Paste, Paste Here, Paste Centered, Paste in
  // Place.
  enum PasteMode {
    kPastePlain = kPasteCentre | kPasteAsk,
    kPasteHere = kPasteAtPoint | kPasteAboveSelection | kPasteAsk,
    kPasteCentered = kPasteCentre | kPasteAboveSelection | kPasteAsk,
    kPasteInPlace = kPasteKeepPlace | kPasteAboveSelection | kPasteAsk,
  };
  // Pastes bytes made by CopySelectionToBytes (from this movie or another);
  // damaged or foreign data changes nothing and answers false with the
  // reason in `error`.
  bool PasteFromBytes(const std::vector<BYTE>& bytes, int mode, CString* error);
  // Copies the selected children of `timeline` where they stand, in front
  // of everything in it; the copies become its selection. The clipboard is
  // left alone and nothing is asked: effects and scripts come along.
  // Records no undo state of its own when the caller has one open.
  bool DuplicateSelectedChildren(CSymbolObj& timeline);
  // Copies of `objects` (from anywhere in the movie) into `timeline`,
  // centred on the stage, as one paste; the copies become its selection.
  bool AddCopiesTo(const std::vector<CSymbolObj*>& objects, CSymbolObj& timeline);
  // Through the system clipboard: the own format and, where it says
  // something, plain text (the copied texts and names).
  bool CopySelectionToClipboard();
  bool CutSelectionToClipboard();
  // What a paste would paste here: decided by the first kind of data the
  // clipboard offers (the program's events, effects, scenes and objects,
  // then pictures, then text); none when that first kind cannot go here,
  // even if a later one could.
  enum PasteKind { kPasteNothing, kPasteScript, kPasteEffect, kPasteScene, kPasteObject, kPastePicture, kPasteText };
  PasteKind GetPasteKind();
  // Whether the paste command `id` has something to paste here, by the
  // paste kind: Paste anything; Paste Effect effects; Paste Script (and
  // pasting events at the current frame) events; Paste Here (33341, the
  // stage's menu) and Paste Centered what lands in a timeline (objects,
  // scenes, pictures, text); Paste In Place the program's own objects,
  // the only data that knows where it was. Any other id: never.
  bool IsPasteEnabled(UINT id);
  static constexpr UINT kPasteHereCommand = 33341;
  // A refusal is shown in a message box. `at` (stage twips, as the stage's
  // WindowToDoc gives them) is where the stage's context menu was opened:
  // the copies are placed there, whatever the mode.
  bool PasteFromClipboard(int mode, const CDoublePoint* at = nullptr);
  // Paste Here: the stage remembers where its context menu was opened for
  // the next paste command, which takes (and forgets) it.
  void RememberPastePoint(const CDoublePoint& at) { m_pastePoint = at; }
  std::optional<CDoublePoint> TakePastePoint() { return std::exchange(m_pastePoint, std::nullopt); }
  // Paste Special: the formats the clipboard offers that can be pasted
  // ("Dorvo.Scene", "Dorvo.Object", a PNG or BMP picture, plain text) and
  // the paste of one of them; a picture becomes an image object, text a new
  // text object.
  std::vector<CString> GetPasteSpecialFormats();
  bool PasteSpecial(const CString& format);
  // The selected scenes (when no object of the current one is selected),
  // in movie order: what Copy and Cut take at the scene level.
  std::vector<CSceneObj*> GetSelectedScenesToCopy();
  // Pastes scenes written as "Dorvo.Scene" after the last selected scene
  // (or at the end), the pasted ones selected, as one undo entry; a name
  // a scene has already takes the next default scene name.
  bool PasteScenesFromBytes(const std::vector<BYTE>& bytes, CString* error);
  // A picture's bytes (PNG or BMP) as an image object, as one undo entry:
  // its centre at `at` (Paste Here's point, in stage coordinates), else at
  // the timeline's reference point (the middle of the stage in a scene).
  bool PastePictureBytes(const std::vector<BYTE>& bytes, CString* error, const CDoublePoint* at = nullptr);
  // The effects' clipboard ("Dorvo.Effect"): a copy holds the selected
  // effects of the first selected object that has some (the effects the
  // timeline selects). A paste gives every selected object that can carry
  // effects its own copy of them, moved so that the first starts at the
  // current frame of the object's timeline ("Paste effect into <name>", one
  // undo entry); damaged or foreign data changes nothing and answers false
  // with the reason in `error`. Cut copies and deletes the effects as one
  // entry.
  CSymbolObj* GetEffectSelectionOwner();
  bool CanCopyEffects();
  std::vector<BYTE> CopyEffectsToBytes();
  bool CanPasteEffectsHere();
  bool PasteEffectsFromBytes(const std::vector<BYTE>& bytes, CString* error);
  bool CopyEffectsToClipboard();
  bool CutEffectsToClipboard();
  bool CanPasteEffects();
  // A refusal is shown in a message box.
  bool PasteEffectsFromClipboard();
  // The events' clipboard ("Dorvo.Event", the form the script panel copies
  // and pastes): the selected events of the object whose script the
  // script panel shows, as their script text, each on its own lines. A
  // paste puts the events behind the selected event (else at the end of
  // the script) of that object when its script may change and takes
  // events ("Paste event into <name>", one undo entry); the pasted events
  // become the selection. With `atCurrentFrame` the frame events are
  // renumbered so that the first lands on the current frame of the
  // timeline. Cut copies and deletes the events as one entry.
  // The events take along the library media their scripts name (the sounds
  // they start or stop): a paste into a movie whose library lacks one adds
  // it, in the same undo entry; a library that has it (the same media)
  // keeps its own, and other media under that name ask for a new name.
  std::vector<CEventObj*> GetSelectedEventsToCopy();
  bool CanCopyEvents();
  CString CopyEventsToText();
  // The clipboard form: the events' text and their media.
  std::vector<BYTE> CopyEventsToBytes();
  // The events' text of clipboard data of either form (the one above, or
  // the plain text of older copies and of the script panel's own).
  static CString EventTextOfClipboardBytes(const std::vector<BYTE>& bytes);
  bool PasteEventsFromBytes(const std::vector<BYTE>& bytes, bool atCurrentFrame, CString* error);
  bool CanPasteEventsHere();
  bool PasteEventsFromText(const CString& text, bool atCurrentFrame, CString* error,
                           std::vector<CDorvoObj*>* media = nullptr);
  bool CopyEventsToClipboard();
  bool DeleteSelectedEvents();
  bool CutEventsToClipboard();
  bool CanPasteEvents();
  // A refusal is shown in a message box.
  bool PasteEventsFromClipboard(bool atCurrentFrame);
  // The frame events of `text` moved so that the first lands on frame
  // `currentFrame` (counted from 0; the headers count from 1).
  static CString MoveFrameEvents(const CString& text, int currentFrame);
  // The library's clipboard ("Dorvo.Content"): the library items the
  // commands act on are the library's selected children. A copy carries
  // the items with the library symbols their contents link to; a paste adds
  // them to the library under names no item has ("name_Copy", ...) as one
  // undo entry; damaged or foreign data changes nothing and answers false
  // with the reason in `error`. Cut copies and takes the items out of the
  // library as one entry: what used them keeps a copy of its own (placed
  // instances become plain copies, fills and strokes unnamed copies).
  std::vector<CDorvoObj*> GetSelectedLibraryItems();
  void SelectLibraryItems(const std::vector<CDorvoObj*>& items);
  std::vector<BYTE> CopyLibraryItemsToBytes(const std::vector<CDorvoObj*>& items);
  bool PasteLibraryItemsFromBytes(const std::vector<BYTE>& bytes, CString* error);
  // A copy of a library item (and of what it holds) joins the library
  // under `name` ("Add <name> to library", one undo entry); a name another
  // item has becomes "name_Copy", ... Null for no item, an empty name or an
  // item that is not the library's content.
  CDorvoObj* DuplicateLibraryItem(CDorvoObj* item, const CString& name);
  // The name a copy of the item would take: its own while no library item
  // has it, else "name_Copy", "name_Copy_2", ...
  CString ProposeLibraryCopyName(const CString& name);
  bool CanCopyLibrarySelection();
  bool CopyLibrarySelectionToClipboard();
  bool CanCutLibrarySelection();
  bool CutLibrarySelectionToClipboard();
  bool CanPasteLibraryItems();
  // A refusal is shown in a message box.
  bool PasteLibraryItemsFromClipboard();
  // Every place the text occurs (FindFlags), scenes, clips and library.
  // With `markPosition` the place the selection stands at is marked: the
  // place found there is a kHitAtPosition, else a kPositionMarker record
  // stands where the selection lies in the order of the places.
  std::vector<SFindHit> FindInMovie(const CString& text, unsigned flags, bool markPosition = false);
  // Where the selection stands for a search: the object (the place shown
  // last when the user has not chosen another since, else the selected
  // object or the timeline) and within it the kind of place and its range
  // (the place shown last, else the script's selection, else the name,
  // -1 and -1). False without an object.
  bool GetSearchPosition(SFindHit& position);
  // Replaces every occurrence with one undo state ("Find/replace all");
  // nothing found records nothing. Answers how many were replaced.
  int ReplaceAllInMovie(const CString& text, const CString& replacement, unsigned flags);
  // Find Next / Find Previous: walks the movie from the selected object (its
  // script from the script editor's selection) forwards or backwards,
  // wrapping at the end, to the next place the text occurs in a name, a
  // script or a text; selects that object and, for a script, selects the
  // match in the script (the script panel shows it). False when the text
  // occurs nowhere else. The place found comes back in `found`.
  bool FindText(const CString& text, unsigned flags, SFindHit* found = nullptr);
  // Selects the object of a place found and, for a script, its match (as
  // FindText does on a match; kFindSelectOnly leaves the script alone).
  void ShowFindHit(const SFindHit& hit, unsigned flags);
  // Replaces the place `hit` found when the text still stands there, as one
  // undo entry ("Find/replace"); the script selection then covers the
  // replacement.
  bool ReplaceHit(const SFindHit& hit, const CString& text, const CString& replacement, unsigned flags);
  // A search confined to part of a script (kFindInScriptSelection) keeps
  // that part while it goes: BeginSearch takes the selected object's script
  // selection as the range (kept from the last search of the same object
  // when it has one), since showing a hit moves the selection onto the hit.
  // Other scopes drop the range.
  // EndSearch follows every search action: the kept range stays with its
  // script as it stands now (gone with the object, cut to a shortened
  // script). CloseSearch (the Find window closing) gives the script its
  // range back as the selection and forgets it.
  void BeginSearch(unsigned flags);
  void EndSearch();
  void CloseSearch();
  // The object of a place when it is still in this movie (a live symbol
  // under this root), else null.
  CSymbolObj* FindHitObject(const SFindHit& hit) const;
  // The range searched in `symbol`'s script: the kept one, else its script
  // selection; false when it has none.
  bool ScriptSearchRange(const CSymbolObj* symbol, int& start, int& end) const;
  // The object the script scopes search: the selected one, else the
  // timeline shown.
  CSymbolObj* CurrentScriptSymbol();
  // Whether the current selection holds the text where a Replace would
  // change it: the place the last find showed, else the selected script
  // text, else (no script selection) the selected object's name.
  bool SelectionHoldsText(const CString& text, unsigned flags);
  // The place of the current selection that holds the text (as
  // SelectionHoldsText judges it); false when it holds none.
  bool SelectionHit(const CString& text, unsigned flags, SFindHit& hit);
  // Replace: replaces the text where the current selection holds it (one
  // undo entry); false, changing nothing, when the selection holds none.
  bool ReplaceInSelection(const CString& text, const CString& replacement, unsigned flags);
  // What the last find asked the script panel to show: the symbol whose
  // script and the range to select; taken once.
  bool TakeScriptReveal(CSymbolObj*& symbol, int& start, int& end);
  bool HasScriptReveal() const { return m_revealScript != nullptr; }

  // doc_obj_arrange.cpp: stacking order, align, transforms.
  enum ArrangeKind { kBringForward, kBringToFront, kSendBackward, kSendToBack };
  bool CanArrangeSelection(ArrangeKind kind);
  bool ArrangeSelection(ArrangeKind kind);
  // The align, distribute, same size and space kinds.
  // The by-reference-point kinds line up or spread the objects' reference
  // points instead of their bounds.
  enum AlignKind {
    kAlignLeft, kAlignRight, kAlignTop, kAlignBottom, kAlignHCenter, kAlignVCenter, kAlignHReference, kAlignVReference,
    kDistributeLeft, kDistributeRight, kDistributeTop, kDistributeBottom, kDistributeHCenter, kDistributeVCenter,
    kDistributeHReference, kDistributeVReference,
    kSameSize, kSameWidth, kSameHeight, kSpaceHorizontally, kSpaceVertically,
  };
  // The reference of the align kinds: 0 the selection's bounds, 1 the last
  // selected object, 2 the parent (its content's bounds), 3 the stage.
  static int GetAlignTo();
  static void SetAlignTo(int to);
  // How Same Size, Same Width and Same Height change an object: scaling
  // scales its placement; resizing reshapes a shape's points (its placement
  // stays), still scales a text and leaves other objects as they are.
  enum SizeBy { kSizeByScaling = 0, kSizeByResizing = 1 };
  static SizeBy GetAlignBy();
  static void SetAlignBy(SizeBy by);
  bool CanTransformSelection();
  // A button pressed inside a button never fires and a sound has nothing to
  // press: neither a sound nor anything holding a button becomes a button.
  bool CanConvertSelectionToButtons();
  bool CanAlignSelection(AlignKind kind);
  bool AlignSelection(AlignKind kind);
  // Each selected object about its own centre. With `reshape` the points
  // of shapes turn or flip (with their gradient and bitmap fills) and their
  // placement stays; other objects change their placement either way.
  bool FlipSelection(bool horizontal, bool reshape = false);
  bool RotateSelection(double degrees, bool reshape = false);
  // The shapes may be reshaped: the current timeline's content may be
  // edited and its current symbol is an object whose properties may be
  // changed here.
  bool CanReshapeTransform();
  // Mode 0 resets rotation, skew and scale (the position stays); 1 makes
  // the y scale equal the x scale; 2 the x scale equal the y scale.
  bool ResetSelectionTransform(int mode);

  // doc_obj_attributes.cpp: one attribute on every selected object. The
  // align point and rotation point (kinds 1-9: the corners, edge middles
  // and centre of the bounds, row by row) apply to symbols; justification
  // (0 left, 1 centre, 2 right, 3-5 full), bold, italic (0 or 1) and text
  // flow (0 left to right, 1 top to bottom right to left, 2 right to left,
  // 3 top to bottom left to right) to texts whose properties are not
  // locked. Objects with the value already are left alone; false, with
  // nothing recorded, when no object changes.
  enum SelectionAttribute { kAttrAlignPoint, kAttrRotationPoint, kAttrJustify, kAttrBold, kAttrItalic, kAttrTextFlow };
  bool SetSelectionAttribute(SelectionAttribute which, int value);
  // The value of the first selected object it applies to (-1: none).
  int GetSelectionAttribute(SelectionAttribute which);
  std::vector<CSymbolObj*> GetAttributeCandidates(SelectionAttribute which);

  // doc_obj_shapes.cpp: the selected shapes combined. The operands are the
  // selected shapes in the order of the selection list (the first is the
  // one selected last); shapes that morph, and for all but the cut shapes
  // with open outlines, take no part. Add, intersect, subtract, exclude
  // and slice combine them all into the first; the cut cuts the others
  // along the first (`cutOthers`), or the first along the others, and
  // removes the cutting shapes with `removeCuttingPaths`. An empty result
  // puts the shapes back and says so.
  enum ShapeOperation { kShapeAdd, kShapeIntersect, kShapeSubtract, kShapeExclude, kShapeSlice, kShapeCut };
  std::vector<CGraphicObj*> GetShapeOperands(int code);
  // The selected shapes with an open outline (not locked, not library
  // instances), and "Close Shape" on them: each open outline gets a
  // straight edge from its last point back to its first, in one undo step.
  std::vector<CGraphicObj*> GetOpenShapes();
  bool CloseSelectedShapes();
  bool CanApplyShapeOperation(int code);
  bool ApplyShapeOperation(int code, bool cutOthers = true, bool removeCuttingPaths = true);
  // The knife: every selected shape of the timeline that holds the
  // selection (every shape of it when none of the selected ones can be
  // cut) is cut along `path`, an outline in the timeline's coordinates.
  // Each shape the path splits keeps one piece; the others become new
  // shapes like it, placed after it and selected. Shapes it does not split
  // stay as they are. With `recordUndo` it is one undo step ("Cut Shapes");
  // with `respectLocks` locked shapes and timelines are left alone. True
  // when some shape was cut.
  bool CutShapesAlongPath(CShapeCore* path, bool recordUndo, bool respectLocks);

  // doc_obj_aids.cpp: the grid, guides and snapping the stage shows and
  // uses.
  enum LayoutAid {
    kAidShowGrid,
    kAidSnapGrid,
    kAidShowGuides,
    kAidSnapGuides,
    kAidLockGuides,
    kAidSnapHandles,
    kAidSnapPixels
  };
  bool GetLayoutAid(LayoutAid aid) const;
  void SetLayoutAid(LayoutAid aid, bool on);
  // A point pulled onto whole pixels, the grid, guides, the handles of the
  // objects near it or the Shift constraint, as the movie's settings say.
  struct SnapRequest {
    // The point's space: the object's placement, or stage pixels (null).
    CSymbolObj* object = nullptr;
    CDoublePoint point;
    CDoublePoint result;   // out, in the same space as `point`
    double quality = 0;    // out: (best x + best y distance) / n / n, n the axes snapped
    bool snappedX = false, snappedY = false;  // out
    bool halfWeight = false;  // every candidate counts at half its distance
    bool pixelX = true, pixelY = true;
    bool pixelOnly = false;
    // The object whose points the Shift constraint pulls to.
    CSymbolObj* constraintObject = nullptr;
  };
  bool SnapPoint(SnapRequest& request);
  // Searches `object`'s eight handles (mapped into its parent; the stage's
  // for a scene that is not the symbol editor) and its registration point
  // or handle centre for the point (stage twips) within `tolerance` twips.
  // The handle of the object's reference point weighs twice. Normal mode
  // takes the best candidate of each axis alone, nearest mode the one
  // nearest on both. `best` and `bestDistance` carry the best so far.
  void SnapToObjectHandles(CSymbolObj* object, const CDoublePoint& point, double tolerance, CDoublePoint& best,
                           CDoublePoint& bestDistance, bool halfWeight, bool nearest);
  // What a move of the selection by the stage tools snaps by: each moved
  // point (stage twips) is searched against the handles of the objects of
  // its timeline that are not selected, and the nearest hit per axis
  // decides; the correction is zero on an axis nothing took.
  CDoublePoint SnapMoveToObjectHandles(const std::vector<CDoublePoint>& movedPoints, bool* snappedX = nullptr,
                                       bool* snappedY = nullptr);
  // The grid's spacing in pixels.
  void GetGridSpacing(double& x, double& y) const {
    x = m_gridH;
    y = m_gridV;
  }
  // Every guide goes, the movie's and those of the timeline the commands
  // work in, as one undo entry ("Remove all guidelines from ").
  bool RemoveAllGuides();
  bool HasAnyGuides();
  // A guide of the movie (movieWide) or of the scene open for editing;
  // `record` records "Add guideline to " / "Remove guideline from " and the
  // movie's name first. False when nothing changed (no open scene, an
  // index out of range).
  bool AddGuide(bool horizontal, double position, bool record, bool movieWide);
  bool RemoveGuide(int index, bool movieWide, bool record);
  // Objects stick to a guide they touch (their top, centre, bottom or
  // reference point for a horizontal guide; left, centre, right or
  // reference point for a vertical one, less than 32 twips away): while it
  // is dragged they go with it, and one whose opposite edge lies on
  // other guide (the movie's or the edited scene's own) is stretched
  // between the two instead. Begin (the guide's index in the movie's list,
  // or with `movieGuide` false in the edited scene's) records the
  // objects of the timeline being edited (unlocked, editable; the parts of
  // a group opened for editing in place of the group) and where
  // they are; Apply puts each where the guide's new position takes it,
  // from that start, so repeated moves do not drift; Restore puts them
  // back (a cancelled drag, or before the final move is recorded); End
  // forgets them.
  enum GuideEdge { kEdgeCentre = 1, kEdgeLeft = 2, kEdgeRight = 4, kEdgeTop = 8, kEdgeBottom = 16, kEdgeReference = 32 };
  struct CSnapDragRecord {
    CSymbolObj* object = nullptr;
    int edge = 0;      // the edge on the dragged guide
    int anchored = 0;  // its other edges that lie on other guides
    CMatrix3 start;
    CMatrix3 parent;  // its parent's space to the stage (an opened group's placement)
  };
  void BeginGuideDrag(int index, bool movieGuide = true);
  bool ApplyGuideDrag(double position);
  void RestoreGuideDrag();
  void EndGuideDrag() { m_guideDrag.clear(); }
  // Objects about to be freed drop out of a guide drag.
  void ForgetDeletedGuideDragObjects();
  const std::vector<CSnapDragRecord>& GetGuideDragRecords() const { return m_guideDrag; }
  // The values the Guides panel edits (no undo of their own: the caller
  // records the change). Colours keep their alpha; the tolerance is in
  // window pixels; the grid position is 0 below the objects, 1 above.
  void SetGridSpacing(double x, double y) {
    m_gridH = x;
    m_gridV = y;
  }
  CColor GetGridColor() const { return m_gridColour; }
  void SetGridColor(const CColor& c) { m_gridColour = c; }
  CColor GetGuideColor() const { return m_guideColour; }
  void SetGuideColor(const CColor& c) { m_guideColour = c; }
  double GetSnapTolerance() const { return m_snapTolerance; }
  void SetSnapTolerance(double pixels) { m_snapTolerance = pixels; }
  int GetGridPosition() const { return m_gridPosition; }
  void SetGridPosition(int position) { m_gridPosition = position; }
  bool IsSnapToObjectHandles() const { return m_snapHandles; }
  bool IsSnapToPixels() const { return m_snapPixels; }

  // doc_obj_display.cpp: hidden, locked and outline flags while editing.
  enum FlagChange { kFlagSet, kFlagClear, kFlagToggle };
  bool ChangeSelectionHidden(FlagChange change);
  bool ChangeSelectionLocked(FlagChange change);
  bool ToggleSelectionOutline();
  // Every other child of the selection owner is hidden (locked), the
  // selected ones shown (unlocked).
  bool HideAllExceptSelection();
  bool LockAllExceptSelection();
  // -1 none of the selected objects, 0 some, 1 all have the flag.
  int GetSelectionFlagState(int flag);

  // doc_obj_structure.cpp: insert, frames, grouping, conversion, breaking,
  // scenes, effects and library instances.
  bool CanInsertScene();
  CSceneObj* InsertScene();
  // A new scene with the default name, appended and alone selected.
  CSceneObj* AddNewScene();
  // "Scene_n" for the scene after the last, n counting the scenes, made a
  // name scripts can use; a name a scene has already counts on.
  CString GetDefaultSceneName();
  bool CanEditFrames();
  bool InsertFramesAtCursor(int count);
  bool DeleteFramesAtCursor(int count);
  // The current frame becomes a key of every selected object: a move that
  // runs over it is split there, else a move is added that holds the
  // object where it is from the end of its last earlier effect (or is
  // inserted before the first later one). An object with an effect ending
  // at the frame is left alone.
  bool InsertKeyframeAtCursor();
  bool MakeKeyframe(CSymbolObj& symbol, int frame, bool selectEffect);
  // "Convert to Motion Path": the object selected last in the timeline is
  // a shape whose outline the other selected objects follow from the
  // current frame, at `velocity` pixels a frame; the path shape goes
  // unless `removePath` is off. Refusals are shown (fewer than two
  // objects; a last object that is no shape with an outline).
  struct SMotionPathOptions {
    double velocity = 10;
    bool reverse = false;
    double easeStart = 0, easeEnd = 0, acceleration = 0;
    bool orientToPath = false, overrideAngle = false;
    bool removePath = true;
  };
  bool CanAddMotionPath();
  bool AddMotionPath(const SMotionPathOptions& options);
  // The options the "Convert to Motion Path" dialog left in the profile
  // (doc_obj_options.cpp); the velocity defaults to the movie's.
  SMotionPathOptions ReadMotionPathOptions() const;
  static void WriteMotionPathOptions(const SMotionPathOptions& options);
  // Cut: the last selected shape cuts the others (else the others cut
  // it), and the cutting shapes go afterwards; kept by the Cut dialog.
  struct SCutOptions {
    bool cutOthers = true;
    bool removeCuttingPaths = true;
  };
  static SCutOptions ReadCutOptions();
  static void WriteCutOptions(const SCutOptions& options);
  // The velocity the last motion path used (stored with the movie).
  double GetMotionPathVelocity() const { return m_keyframeToolValue; }
  void SetMotionPathVelocity(double pixelsPerFrame) { m_keyframeToolValue = pixelsPerFrame; }
  // How strongly the pencil and the knife smooth a freehand stroke (the
  // fit's tolerance in window twips; a new movie has 50, a negative amount
  // is kept as 0), and whether they offer to adjust it after each stroke.
  // Both are stored with the movie.
  int GetPencilSmoothing() const { return m_pencilSmoothing; }
  void SetPencilSmoothing(int amount) { m_pencilSmoothing = amount < 0 ? 0 : amount; }
  int GetPencilOption() const { return m_pencilValue; }
  void SetPencilOption(int adjustAfter) { m_pencilValue = adjustAfter; }
  CSymbolObj* InsertEmptyMovieClip();
  // Refused (null) inside a button.
  CSymbolObj* InsertEmptyButton();
  enum GroupKind { kGroupAsGroup, kGroupAsMovieClip, kGroupAsButton };
  bool HasSelectionInside();
  // Grouping as a group: objects with effects go into movie clips of their
  // own first (`convertEffects`), which keep the effects; without it their
  // effects are dropped.
  CSymbolObj* GroupSelectionAs(GroupKind kind, bool convertEffects = true);
  // Some selected object has effects (events).
  bool SelectionHasEffects();
  bool SelectionHasEvents();
  // The selected shapes (and texts, as letter shapes) merged into one
  // shape ("Group as Shape"); groups among them stay.
  // The merged shape fills the regions where its parts of the same fill
  // overlap, or with `emptyOverlaps` leaves them empty (even-odd).
  CSymbolObj* GroupSelectionAsShape(bool emptyOverlaps = false);
  // Offered while no sound is selected and some selected shape, or text
  // with characters, would be merged (groups stay as they are).
  bool CanGroupSelectionAsShape();
  // Ungroup dissolves the selected plain groups into their parent and,
  // outside the symbol editor, splits each selected shape of several parts
  // into one shape per part. It is offered while the first selected object
  // with members is a plain group that is not a library instance, or some
  // selected shape has several parts (not in the symbol editor).
  bool CanUngroupSelection();
  bool UngroupSelection();
  // Each selected object becomes a movie clip, a button or a graphic
  // symbol (a group) of its own; `keepEffects` leaves effects and
  // transforms on the original object, `keepEvents` its events.
  bool ConvertSelection(GroupKind kind, bool keepEffects = false, bool keepEvents = false);
  enum BreakKind { kBreakApart, kBreakIntoShapes, kBreakIntoLetters, kBreakIntoPieces };
  // Break into Pieces cuts with the settings the Break into Pieces dialog
  // stored in the profile (section "Break").
  // What each break may act on: letters and shapes a text with characters,
  // shapes also a shape of several parts, pieces any text or shape; Break Apart
  // any of those or a group. Locked objects, and everything inside a
  // locked timeline or a button, take no part.
  bool CanBreakSelection(BreakKind kind);
  bool BreakSelection(BreakKind kind);
  static SPieceSettings ReadPieceSettings();
  // Split Scene acts on the scenes selected at the movie's level (nothing
  // selected inside the current one), background and locked ones left
  // out: each is split, one undo entry, and one message says for each how
  // many scenes it made or that it could not be split. Answers the number
  // of scenes the split ones now make (0: none split).
  bool CanSplitSelectedScenes();
  int SplitSelectedScenes();
  bool CanMergeSelectedScenes();
  bool MergeSelectedScenes();
  bool CanAddEffectToSelection(int commandId);
  // How an added effect meets the selected effect that covers the current
  // frame: it takes its place and length without asking, it goes in
  // beside it, or the user is asked.
  enum EffectAddMode { kEffectReplace = 0, kEffectInsert = 1, kEffectAsk = 2 };
  // Adds the effect of the command (a type or a preset file) to each
  // selected object that takes it. With `undoLabel` the edit records its
  // own undo state; without, the caller has recorded one.
  bool AddEffectToSelection(int commandId, EffectAddMode mode = kEffectReplace, bool undoLabel = true);
  // Every selected object is added to the library under a unique name made
  // from `name` (its own name when empty) and replaced by an instance.
  bool AddSelectionToLibrary(const CString& name);
  // How Add to Library puts an object into the library: it becomes the item
  // and stays as an instance linked to it, a copy becomes the item, or the
  // object moves into the library.
  enum LibraryAddMode { kLibraryLink = 0, kLibraryCopy = 1, kLibraryMove = 2 };
  // The name the `index`th of `count` objects goes into the library under:
  // one object takes `typed`, made a script name, even when an item has
  // it; of several each takes its own ("Untitled" without one) less a
  // trailing "(digits)", with "_1", "_2" ... until no item of its class
  // has it.
  CString LibraryItemNameFor(CSymbolObj& object, size_t count, const CString& typed);
  // Add to Library of `objects` in list order, one undo step ("Add " and
  // the first item's name " to library"); with one object and
  // `replaceItem`, an item of the typed name goes first. The names of the
  // items made.
  std::vector<CString> AddObjectsToLibrary(const std::vector<CSymbolObj*>& objects, const CString& typed,
                                           LibraryAddMode mode, bool replaceItem);
  // A new instance of the library symbol `name` placed into the timeline
  // being edited, it alone selected there; null when the library has no
  // such symbol or the timeline takes no children. A symbol that is that
  // timeline or holds it is refused with a message. Unless `noRecord`, one
  // undo state ("Add into " and the timeline's name).
  CSymbolObj* AddInto(const CString& name, bool noRecord);
  // One instance of each named library item placed into the timeline
  // being edited, all of them selected after, in one undo state ("Multiple
  // library insert", none when nothing is placed). An item that is the
  // timeline or holds it is refused with a message and the others still
  // go in. The instances made.
  std::vector<CSymbolObj*> InsertLibraryItems(const std::vector<CString>& names);
  // The names of the library's symbols that may be placed in the timeline
  // being edited, in library order.
  std::vector<CString> GetInsertableLibraryNames();
  // The items the "Insert Library Symbol" dialog picked, which the
  // command then places (taking them empties the pick).
  void SetLibraryPick(std::vector<CString> names) { m_libraryPick = std::move(names); }
  std::vector<CString> TakeLibraryPick() { return std::exchange(m_libraryPick, {}); }
  bool BreakSelectionLibraryLinks();
  // "Link to Symbol": each selected object becomes an instance of the
  // library symbol `name` in its place, or (with `copy`) an independent copy
  // of that symbol's content, in one undo state ("Link to symbol within "
  // and the timeline's name). An object that is the symbol or holds it is
  // left alone. False when nothing changed.
  bool LinkSelectionToSymbol(const CString& name, bool copy);
  // The symbols the selection may be linked to: the library's named symbols
  // that neither are nor hold a selected object, in library order.
  std::vector<CString> GetLinkableLibraryNames();
  // The symbol the "Link to Symbol" dialog picked, and whether as a copy,
  // which the command then applies (taking it empties the pick).
  void SetLinkPick(const CString& name, bool copy) {
    m_linkPick = name;
    m_linkPickCopy = copy;
  }
  bool TakeLinkPick(CString& name, bool& copy) {
    name = std::exchange(m_linkPick, CString());
    copy = std::exchange(m_linkPickCopy, false);
    return !name.IsEmpty();
  }
  // Every instance linked to the library item `master` becomes an
  // independent copy of it, its clip points settled as a loaded clip's.
  void UnlinkInstancesOf(CDorvoObj& master);
  // The selected objects lose their effects ("Clear Object Effects") or
  // their script ("Clear Object Script"); linked ones keep theirs.
  bool ClearSelectionEffects();
  bool ClearSelectionScript();
  // The instances of a library symbol placed anywhere in the movie.
  std::vector<CSymbolObj*> FindLibraryInstances(const CString& name);

  // doc_obj_scripts.cpp: events and actions from the menus, authoring.
  // The object they go to: the first selected object of the selection
  // owner, else the owner itself.
  CSymbolObj* GetScriptTarget();
  // The event of an add-event command ("Add event to "), written into the
  // target's script with the caret in its body.
  bool CanAddEventByCommand(int commandId);
  bool AddEventByCommand(int commandId);
  // The action of an add-action command ("Add action to ") into the
  // target's selected (else first) event; a scene with a selected frame
  // range takes it into the event of each frame of the range, an object
  // without events into a new release handler. A refused command records
  // nothing. `hasSettings`: the action has settings to edit.
  bool CanAddActionByCommand(unsigned commandId);
  bool AddActionByCommand(unsigned commandId, bool* hasSettings = nullptr);
  // The selected objects drop their author-component data.
  bool CanRemoveAuthoring();
  bool RemoveAuthoring();

  // doc_obj_properties.cpp: one switch of the object being edited (the
  // script target). The own-state flags of a button are on when the state
  // is the button's own, not made from the up state.
  enum TargetFlag {
    kClipStopAtEnd, kClipMasked, kSceneStopAtEnd, kSceneLabel, kSceneBackground,
    kButtonOwnOver, kButtonOwnDown, kButtonOwnHit, kButtonBoundsHit, kTrackAsMenu,
  };
  // 1 on, 0 off, -1 when the object cannot take it (not of the kind, or
  // its properties locked or linked).
  int GetTargetFlag(TargetFlag flag);
  // One undo state; false, recording nothing, when nothing changes.
  bool SetTargetFlag(TargetFlag flag, bool on);
  // The text being edited (the script target when it is a text whose
  // properties may change), or null.
  CTextObj* GetEditedText();
  // Its kind (0 static, 1 dynamic, 2 input), its font rendering (0-5 the
  // render modes, 6 device fonts; -2 when its runs differ), and the
  // margins and auto-size height switches (1 on, 0 off); -1 without a text.
  enum TextSetting { kTextKind, kTextRendering, kTextMargins, kTextAutoHeight };
  int GetTextSetting(TextSetting which);
  bool CanSetTextSetting(TextSetting which, int value);
  // One undo state; false, recording nothing, when nothing changes.
  bool SetTextSetting(TextSetting which, int value);
  // The motion path of the selected effects of the object being edited:
  // the joint at the keyframe that ends each (0 cusp, 1 smooth,
  // 2 symmetrical) or the path's order (0 linear, 1 quadratic, 2 cubic).
  // The value of the first selected effect (-1: none selected, or an
  // order not yet set).
  enum EffectPath { kPathAtKeyframe, kPathOrder };
  bool HasSelectedPathEffects();
  int GetEffectPath(EffectPath which);
  // One undo state for all of them; false, recording nothing, when no
  // selected effect changes.
  bool SetEffectPath(EffectPath which, int value);

  // ================= playing on the stage (doc_obj_play.cpp) =================
  // What the preview plays: the whole movie, the timeline being edited
  // (its current frame on), that timeline from its first frame to its
  // last, the frames the selected effects span, or the frames selected in
  // the timeline.
  enum PlayMode { kPlayMovie = 0, kPlayCurrentTimeline = 1, kPlayTimeline = 2, kPlayEffect = 3, kPlayFrames = 4 };
  // The starters: each sets the mode and the range and plays (Play);
  // false when there is nothing of the kind to play or it did not start.
  bool PlayMovie();
  bool PlayCurrentTimeline();
  bool PlayTimeline();
  // Without selected effects, the whole timeline (PlayTimeline).
  bool PlayEffect();
  // The selected frames, in order whichever end was picked first; without
  // a selection the current frame alone, or with `repeat` the range the
  // last frames preview played; with neither, the effect range.
  bool PreviewSelectedFrames(bool repeat);
  // Starts the last kind of preview again, while a preview is active.
  void RepeatLastPreview();
  // An edit made while the stage plays ends the preview, which then starts
  // again on the changed movie: the stop keeps a note to restart it, and
  // the restart (a moment later, once the edit is shown) plays the kind of
  // preview last started. A preview the user stopped is not restarted.
  void StopPreviewToRestart();
  bool IsPreviewRestartPending() const { return m_bRestartPreview; }
  // The script editor taking the keyboard while the movie does not play
  // asks for the restart (a stop by the user clears it again).
  void SetPreviewRestartPending(bool on) { m_bRestartPreview = on; }
  bool RestartStagePreview();
  // Plays `start`'s timeline (null: the whole movie) from `first` to `last`
  // (-1: its own ends) on the stage; false when nothing started.
  bool Play(CDorvoObj* start, int first, int last);
  void StopPlaying();
  // The stage plays this movie now.
  bool IsPlaying() const { return m_bPlaying; }
  int GetPlayMode() const { return m_playMode; }
  // The frames the last frames preview played (-1: none).
  void GetRememberedPlayRange(int& first, int& last) const {
    first = m_rememberedFirst;
    last = m_rememberedLast;
  }
  // The compile the stage plays: the request Play made (the whole movie
  // when none is pending).
  void GetPreviewCompile(SSwfExportArgs& args);
  // The stage started or ended a preview of this movie by itself.
  void OnPreviewStarted();
  void OnPreviewStopped();
  // There is a stage that can play the movie.
  bool CanPlay() const { return m_pOwner && m_pOwner->CanPreview(); }
  // The timeline a timeline preview plays: the one the commands work in
  // when it is a timeline.
  CSceneObj* GetPlayTimeline();
  // Frame preview: the stage shows the current frame as it plays, effects
  // applied. The mode is kept with the movie; setting a changed one
  // refreshes every view (no undo entry: it is a way of looking at the
  // movie).
  int GetFramePreviewMode() const { return m_framePreview; }
  void SetFramePreviewMode(int on);
  // The mode is on, no compile is running and the timeline being edited
  // is not the symbol editor.
  bool IsFramePreviewActive();
  // While the frame is previewed, the objects are edited where the timeline
  // stands: the panels and the stage show and change each object at the
  // current frame (an edit lands in the key the frame is on).
  bool IsEditingInContext() override { return IsFramePreviewActive(); }

  // ---- the editing context and edit permissions (doc_obj_permissions.cpp) ----
  // The select tool's working mode kept with the movie and in the options
  // ("Movie"/"SelectToolMode"): 0 transform, 1 plain selection (resizes),
  // 2 perspective. A new or reset movie takes the option's value.
  enum SelectToolMode { kSelectTransform = 0, kSelectPlain = 1, kSelectPerspective = 2 };
  int GetSelectToolMode() const { return m_selectToolMode; }
  // Stores the mode (0-2; others are ignored) and writes the option when it
  // changes.
  void SetSelectToolMode(int mode);
  // The stage's select tool as it is now; false when no stage shows the
  // movie.
  bool GetSelectToolState(SSelectToolState& state);
  // The timeline the user works in: the selected scene's (else the first
  // scene's) innermost selected object (through single selections), walked
  // up to the timeline that holds it; null without scenes.
  CSymbolObj* GetCurrentTimeline();
  // The first selected object inside the current timeline (null: none).
  CSymbolObj* GetCurrentTimelineSelection();
  // The symbol the symbol commands act on: the current timeline's first
  // selected child walked up to a symbol, or the timeline itself when
  // nothing in it is selected.
  CSymbolObj* GetCurrentTimelineSymbol();
  // The context tests: the current timeline is a library symbol edited on
  // its own (the symbol editor) and the object selected in it is a movie
  // clip not opened, or is not one (button or plain symbol).
  bool IsNotInCollapsedSprite();
  bool IsInExpandedContext();
  bool IsInExpandedContextOrNone();
  bool IsPlainEditContext();
  // A selected child of `symbol` that the shape tools draw into: a shape,
  // an external media object or a dynamic text. With `skipReadOnly`
  // nothing when the symbol's children are read-only, and read-only
  // children do not count.
  bool SelectionHasDrawableContent(CDorvoObj* symbol, bool skipReadOnly);
  // Whether the current timeline's content may be edited now: not while
  // frame preview shows a selection between two keyframes; with a selection,
  // when it has drawable content; without one, in a scene only.
  bool CanEditCurrentTimeline();
  bool CanEditSelectionInContext();
  // The selection's permissions by the select tool's mode: may be edited
  // in place, resized where it stands (movable), only given a perspective
  // (constrained), and whether the select tool's handles may be used.
  bool IsSelectionEditable() override;
  bool IsSelectionMovable() override;
  bool IsSelectionConstrained() override;
  bool CanUseSelectToolHandles();
  // The frame preview would show the selection between two keyframes of
  // one of its effects (its state there is computed, not stored).
  bool IsSelectionBetweenKeyframes(CDorvoObj* timeline);
  // What the select tool's modes may work on besides a selection that may
  // be transformed (CanTransformSelection): a selected shape or text that
  // is not locked (reshape); a selected shape that is not locked
  // (perspective).
  bool CanReshapeSelection();
  bool CanPerspectiveSelection();
  // The frame cursor of the previewed timeline (GetPlayTimeline): to its
  // first frame, its last, one back (the first stays) or one forward. The
  // cursor is a place to look at, not a change: no undo entry. False when
  // there is no such timeline or the cursor stays.
  enum PreviewMove { kPreviewRewind, kPreviewToEnd, kPreviewStepBack, kPreviewStepForward };
  bool MovePreviewFrame(PreviewMove move);
  // The stage's zoom (1 = 100 %) may grow while its percentage, rounded,
  // stays below the limit's: 999.99, or 10 while the movie plays; it may
  // shrink while that percentage is above 0.
  double GetZoomLimit() const { return m_bPlaying ? 10.0 : 999.99; }
  bool CanZoomIn(double zoom) const;
  bool CanZoomOut(double zoom) const;

  // ================= settings =================
  void GetStageSize(double& width, double& height) const {
    width = m_stageWidth;
    height = m_stageHeight;
  }
  void SetStageSize(double width, double height);
  // The stage in whole pixels, as the movie objects ask for it.
  CSize GetStageSize() override;
  double GetFrameRate() const { return m_frameRate; }
  double GetFrameRate() override { return m_frameRate; }
  void SetFrameRate(double rate);
  const CColor& GetBackground() const { return m_background; }
  void SetBackgroundColor(const CColor& colour);
  // The effective version: a stored -1 derives 6 or 4 from the movie.
  int GetSwfVersion() const override;
  int GetStoredSwfVersion() const { return m_swfVersion; }
  // Stores the version unless it is the effective one already; answers
  // the effective version before the call.
  int SetSwfVersion(int version);
  // What the movie uses that needs SWF 6 (doc_obj_version.cpp): named
  // anchors, or the first object of the tree that needs it. The reason is
  // kept for the messages (GetSwf6Reason): what it is and, for an object,
  // a line with the object's path.
  bool NeedsSwf6() const { return HasSwf6Reason(); }
  bool HasSwf6Reason() const;
  static bool FindSwf6Reason(const CDorvoObj* object, bool recursive);
  static const CString& GetSwf6Reason();
  // The export version carries what the movie uses.
  bool IsSwfVersionSufficient() const { return GetSwfVersion() > 5 || !HasSwf6Reason(); }
  int GetStopAtEnd() const { return m_stopAtEnd; }
  void SetStopAtEnd(int on) { m_stopAtEnd = on; }
  // The movie properties keep the stage's width to height when set.
  int IsAspectLocked() const { return m_aspectLock; }
  void SetAspectLocked(int on) { m_aspectLock = on; }
  int GetCompressSwf() const { return m_compressSwf; }
  void SetCompressSwf(int on) { m_compressSwf = on; }
  int GetIncludeTracingSetting() const { return m_includeTracing; }
  void SetIncludeTracing(int on) { m_includeTracing = on; }
  int GetRemoveOffStage() const { return m_removeOffStage; }
  void SetRemoveOffStage(int on) { m_removeOffStage = on; }
  int GetMaskOffStage() const { return m_maskOffStage; }
  void SetMaskOffStage(int on) { m_maskOffStage = on; }
  int GetAllowTextImport() const { return m_allowTextImport; }
  int GetPreloadContent() const { return m_preloadContent; }
  int GetMoviePreloadMode() override { return m_preloadContent; }
  void SetPreloadContent(int mode) { m_preloadContent = mode; }
  int GetShareFonts() const { return m_shareFonts; }
  void SetShareFonts(int mode) { m_shareFonts = mode; }
  int GetTextDefinedAs() const { return m_textDefinedAs; }
  void SetTextDefinedAs(int mode) { m_textDefinedAs = mode; }
  int GetTextDefinition(int asked) const;
  int GetGlobalMouseProperties() const { return m_globalMouse; }
  int GetSharedMathLibrary() const { return m_sharedMath; }
  int GetPhysicsSupport() const { return m_physics; }
  int GetRotateShrinkFix() const { return m_rotateShrinkFix; }
  void SetGlobalMouseProperties(int on) { m_globalMouse = on; }
  void SetSharedMathLibrary(int on) { m_sharedMath = on; }
  void SetPhysicsSupport(int on) { m_physics = on; }
  void SetRotateShrinkFix(int on) { m_rotateShrinkFix = on; }
  int GetExposeSwf6Properties() const override { return m_exposeSwf6; }
  void SetExposeSwf6Properties(int on) { m_exposeSwf6 = on; }
  int GetEditingMode() const override { return m_editingMode; }
  void SetEditingMode(int mode) override;
  int GetSceneNavigation() const { return m_sceneNavigation; }
  bool IsActionScript3() const { return m_actionScript3; }
  void SetActionScript3(bool on) { m_actionScript3 = on; }
  DWORD GetFileAttributeBits() const;
  // The video compressor of the AVI export (a four-character code, the
  // first character in the high byte) and its name.
  DWORD GetAviCodec() const { return m_aviCodec; }
  const CString& GetAviCodecName() const { return m_aviCodecText; }
  // After opening: a compressor that is not installed here is replaced by
  // uncompressed pictures ("DIB "), and the user told which one it was.
  // False when the codec was kept.
  bool CheckAviCodec();
  bool IsFlashLiteTarget() const { return m_flashLite; }
  const CMatrix3& GetViewTransform() const { return m_viewMatrix; }
  // The stage view's document matrix (kept with the movie).
  void SetViewTransform(const CMatrix3& matrix) { m_viewMatrix = matrix; }
  // The stage (its size in twips from 0,0) as the stage view shows it: the
  // bounding rectangle through the view matrix. The flag is the bounds
  // family's; the stage rectangle does not depend on it.
  void GetStageBounds(CDoubleRect& out, bool flag = false) const;
  CString GetSavedByBuild() const override { return m_savedBy; }
  const std::vector<SMovieGuide>& GetGuides() const { return m_guides; }
  std::vector<SMovieGuide>& GetGuidesMutable() { return m_guides; }
  std::vector<SFtpListEntry>& GetFtpList() { return m_ftp; }
  const CString& GetCustomTemplate() const { return m_customTemplate; }
  bool UsesDefaultTemplate() const { return m_useDefaultTemplate; }
  void SetCustomTemplate(const CString& path, bool useDefault) {
    m_customTemplate = path;
    m_useDefaultTemplate = useDefault;
  }
  const CString& GetSpecifiedSwfFile() const { return m_specifiedSwf; }
  bool UsesDefaultSwfFile() const { return m_useDefaultSwf; }
  void SetSpecifiedSwfFile(const CString& path, bool useDefault) {
    m_specifiedSwf = path;
    m_useDefaultSwf = useDefault;
  }
  // Folder kinds: 1 SWF, 2 HTML, 4 EXE, 5 FLV, 6 AVI, 7 GIF, 8 PNG.
  CString GetPublishFolder(int kind) const;
  void SetPublishFolder(int kind, const CString& folder);
  // The folder of the movie file (set by the document on open and save).
  const CString& GetMovieFolder() const { return m_movieFolder; }
  void SetMoviePath(const CString& path);
  const CString& GetMoviePath() const { return m_moviePath; }
  // The movie file this movie's content came from (the template a project
  // or a new movie was made from, or the file its content was replaced
  // with); empty when none is known. Updating a project replaces the
  // content from it.
  CString GetTemplateOrigin() const { return m_templateOrigin; }
  void SetTemplateOrigin(const CString& path) { m_templateOrigin = path; }
  // Copies the values the wizard set on this movie (its root's parameters,
  // and what scripts stored on its script object) to another movie's root;
  // false when one cannot be taken.
  bool CopyWizardValues(CDocObj& other);
  // A JPEG picture of the first frame, fitted into width x height; false,
  // with `error`, when the movie cannot be played or the file not written.
  bool WriteThumbnail(const CString& path, int width, int height, int quality, CString* error);
  const std::vector<CString>& GetChangedParameterNames() const { return m_changedParams; }
  std::vector<CString> TakeChangedParameterNames();
  // Copies this root's parameter values to `other`'s parameters object, then
  // adds the names that object records as changed to `other`'s list (saved
  // with the movie and applied again after it opens). False without `other`.
  bool CopyParametersTo(CDocObj* other);

  // The HTML publishing parameters on the export settings node.
  void SetHtmlPlay(bool on);
  void SetHtmlLoop(bool on);
  void SetHtmlMenu(bool on);
  void SetHtmlFullSize(bool on);
  void SetHtmlDeviceFont(bool on);
  void SetHtmlSAlign(const CString& value);
  void SetHtmlAlign(const CString& value);
  void SetHtmlAllowScriptAccess(const CString& value);
  void SetHtmlQuality(const CString& value);
  void SetHtmlScale(const CString& value);
  void SetHtmlWMode(const CString& value);
  void SetHtmlBase(const CString& value);
  // The "quality" publishing parameter ("low", "autolow", "autohigh",
  // "high", "best"), at which the stage's preview plays; empty without one.
  CString GetPreviewQuality() const;

  // ================= soundtrack =================
  // The kinds: sample rate 0 "Lowest", 1..4 fixed, 5 "Highest"; channels 0
  // "Lowest", 1 mono, 2 stereo, 3 "Highest"; sample size 0 lowest, 1 8 bits,
  // 2 16 bits, 3 highest; compression 0 none, 1 ADPCM, 2 MP3.
  int GetSoundtrackSampleRateKind() const { return m_sampleRateKind; }
  int GetSoundtrackChannelKind() const { return m_channelKind; }
  int GetSoundtrackSampleSizeKind() const { return m_sampleSizeKind; }
  int GetSoundtrackCompression() const { return m_compression; }
  void SetSoundtrackSampleRateKind(int kind);
  void SetSoundtrackChannelKind(int kind);
  void SetSoundtrackSampleSizeKind(int kind);
  void SetSoundtrackCompression(int compression);
  void SetSoundtrackAdpcmBits(int bits);
  // The soundtrack's rate (Hz) and channel count for a kind. `current` is
  // a sound object whose settings are being edited: it always counts, with
  // `currentValue` (its rate index, or channel choice 0 mono / 1 stereo) in
  // place of its stored one.
  int ResolveSampleRate(int kind, bool mp3, CDorvoObj* current, int currentValue);
  int ResolveChannels(int kind, bool mp3, CDorvoObj* current, int currentValue);
  int GetSoundtrackSampleRate();
  int GetSoundtrackChannels();
  bool IsSoundtrack8Bit();
  // The lowest or highest rate or channel count among the movie's sounds.
  int ComputeSoundFormat(bool mp3, bool highest, bool channels, CDorvoObj* current, int currentValue);

  // ================= import =================
  // Brings an outside file into the movie: the importer by kind (-1 any,
  // 0 sound, 1 video, 2 image, 3 animation, 4 vector, 5 text) and
  // extension. The new object, or null with `messageId` telling what to
  // show (7102 and 1: nothing).
  CDorvoObj* ImportFile(int kind, const CString& path, bool toLibrary, UINT& messageId);
  // Lets the user choose files of the kind and imports each; a failure is
  // shown with the file's path. The object of the last file, or null.
  CDorvoObj* ImportWithDialog(int kind, bool toLibrary);
  // The importers, one per kind of file (see ImportFile). Each sets
  // `messageId` for its failures.
  CDorvoObj* InsertSwfFile(const CString& path, bool toLibrary, UINT& messageId);
  // A movie file of our own (or its backup), inserted with InsertMovie;
  // 7102 when the user cancelled.
  CDorvoObj* InsertMovieFile(const CString& path, const CString& symbolName, bool option1, bool option2,
                             bool toLibrary, UINT& messageId);
  // How InsertMovie inserts: `silent` asks nothing and reads no stored
  // options (a movie clip of every scene, no background, no mask);
  // `spriteDefault` stands for the stored movie-clip choice when
  // `hasSpriteDefault`; `noUndo` records no undo state.
  struct SMovieInsert {
    bool silent = false;
    bool hasSpriteDefault = false;
    bool spriteDefault = true;
    bool noUndo = false;
    bool toLibrary = false;
  };
  // Inserts a loaded movie: its chosen scenes as new scenes, or all of them
  // as one movie clip or group on the import timeline or in the library.
  // Its library items join this library (an equivalent item stands for its
  // twin; a name clash is settled by the content-conflict question). The
  // loaded movie loses the scenes that were not chosen. The new scene,
  // clip, group or library item, or null (`cancelled` tells whether the
  // user cancelled).
  CDorvoObj* InsertMovie(CDocObj& loaded, const SMovieInsert& how, bool* cancelled = nullptr);
  // Copies of objects of another movie (or this one) made for this movie,
  // through the clipboard's form of them; their library links are not
  // resolved yet. Empty when they do not travel.
  std::vector<CDorvoObj*> CopyObjectsFrom(CDocObj& from, const std::vector<CDorvoObj*>& objects);
  // The library links below `object` attach to this library's items, those
  // naming a first of `renamed` to the item named by its second.
  void RelinkLibraryLinksBelow(CDorvoObj* object, const std::map<CString, CString>& renamed = {});
  CDorvoObj* InsertGifFile(const CString& path, bool toLibrary, UINT& messageId);
  CDorvoObj* InsertJpegFile(const CString& path, bool option, bool toLibrary, UINT& messageId);
  CDorvoObj* InsertBmpFile(const CString& path, bool toLibrary, UINT& messageId);
  CDorvoObj* InsertPngFile(const CString& path, bool toLibrary, UINT& messageId);
  // An image file of any kind we read (kind: the EImageFileKind to try
  // first) as a graphic filled with its bitmap, placed or into the library.
  CDorvoObj* InsertImageFile(const CString& full, int kind, bool toLibrary, UINT& messageId);
  // Decoded pixels (taken over) as that graphic (the library item named `name`, its
  // source `sourcePath` when it came from a file), recording `undoLabel`.
  CDorvoObj* InsertDecodedImage(SDecodedImage& image, const CString& name, const CString& sourcePath,
                                const CString& undoLabel, bool toLibrary);
  CDorvoObj* InsertTextFile(const CString& path, bool toLibrary, UINT& messageId);
  CDorvoObj* InsertWmfFile(const CString& path, bool toLibrary, UINT& messageId);
  CDorvoObj* InsertMetafile(const CString& path, bool toLibrary, UINT& messageId);
  CDorvoObj* InsertSoundFile(const CString& path, bool toLibrary, UINT& messageId, bool& batchSelect);
  CDorvoObj* InsertVideoFile(const CString& path, bool toLibrary, UINT& messageId, bool& batchSelect);
  // ================= components =================
  // Inserts a copy of a component movie's content (the objects of its first
  // scene; a component file holds its component there) into the command
  // timeline, selected, with its centre on `pointTwips` when given, else
  // where it stood in the component movie. A component exporting a newer
  // SWF version raises this movie's version: silently when `quiet`, else
  // when the user agrees. The inserted symbol (the first when the scene
  // held several), or null with `error` set.
  CSymbolObj* InsertComponent(CDocObj& component, const CDoublePoint* pointTwips, bool quiet,
                              CString* error = nullptr);
  // A path made absolute against the movie's folder.
  CString MakeImportPathAbsolute(const CString& path) const;
  // The objects a multi-file import has brought in so far (while it runs).
  bool IsImportBatchActive() const { return m_bImportBatch; }
  // While a file that is not a movie is opened as one, the imports take its
  // main timeline as the movie's scene and its stage settings.
  void SetOpeningForeignFile(bool on) { m_bOpeningForeign = on; }
  bool IsOpeningForeignFile() const { return m_bOpeningForeign; }
  // The timeline that imports go into: the open timeline, else the selected
  // scene, else the first one; null without scenes.
  CDorvoObj* GetImportTimeline();
  // Adds an imported object to the library; an equivalent item already
  // there is the result instead (the new object is discarded).
  CDorvoObj* AddImportToLibrary(CDorvoObj* object);

  // ================= load fix-ups =================
  // Every gradient or bitmap fill below `object` that shows the very
  // content of the library item `item` (a gradient or an image) takes the
  // item's name as its link name.
  void RelinkFillNames(CDorvoObj* object, CDorvoObj* item);
  // RelinkFillNames over the scenes for every library item.
  void RelinkLibraryFills();
  // The bitmaps and gradients that a file of the first formats kept in
  // tables of the document become library items (images "Image_%d" unless
  // the bitmap has a file name, gradients "Gradient_%d", counted from 1),
  // and the fills that named a table entry link to its item; the tables
  // are emptied.
  void ConvertOldFileTables();
  // Reference points as files below schema version 46 and 47 kept them:
  // placed symbols take their master's kind (below 46), then every button,
  // movie clip and plain symbol gets its point in the current terms
  // (below 47).
  void ConvertOldReferencePoints(int version);
  bool FindOldFileGradient(unsigned index, CSmartHandle<CGradient>* content) override;
  bool FindOldFileImage(unsigned index, CSmartHandle<CBitsJPEG>* content) override;

  // ================= vertex selection =================
  // The shape points that the shape-editing tools selected, in the order
  // selected: one list for every view of the movie, emptied by the reset.
  CShapePointSelection& GetVertexSelection() { return m_vertexSelection; }
  // Library sounds of older movies become library sounds of the current
  // kind in their place, and the soundtracks of older movies become sound
  // objects that play them.
  void UpgradeLibrarySounds();
  // If-frame-loaded actions below `object` that wait for a frame by its
  // label name it by number (a label lookup a player of old movies could
  // not do); answers how many changed.
  int ResolveFrameLoadedLabels(CDorvoObj* object);
  // Scripts of older files: their text is made again from the events the
  // load converted (with `reparse`, a second variant, after which each
  // scene's symbols parse their text anew: ReparseSymbolScripts).
  void ReparseAllScripts(bool reparse);
  static void ReparseSymbolScripts(CSymbolObj* symbol, int depth = 0);
  // Go-to-frame and if-frame-loaded actions of the oldest layouts below
  // `timeline` (and its symbols) apply their scene again now that the
  // movie's scenes are read; answers how many changed.
  static int ReapplyFrameActionTargets(CDorvoObj* timeline, int depth = 0);
  // What a load of a file of `version` repairs in the scripts: before 59
  // every scene's scripts are refreshed (`reparse` as the file stored it).
  void ApplyLoadScriptFixups(int version, bool reparse);
  // After a movie opens: the first text of the scenes that the player shows
  // with device fonts through a stretch, mirror, turn or skew gets its
  // warning (which the user may turn off); one warning per movie, not one
  // per text. True when it was shown.
  bool CheckDeviceFontTexts();
  const std::vector<CDorvoObj*>& GetImportBatch() const { return m_importBatch; }

  // ================= compile =================
  // On while the movie compiles to be played on the stage or for a report:
  // frame preview is off then, and the document's update scopes refresh
  // nothing. Turning it on with `closeEditor` while a symbol is being
  // edited first asks to close the symbol editor; false (and still off)
  // when the user would not.
  bool SetCompiling(bool on, bool closeEditor = true);
  bool IsCompiling() const { return m_bCompiling; }
  // The part of the stage (twips) that the stage view showed
  // last; false while none was recorded since the movie was made or read.
  void SetLastStageArea(const CDoubleRect& area) {
    m_lastStageArea = area;
    m_lastStageAreaValid = true;
  }
  bool GetLastStageArea(CDoubleRect& area) const {
    if (m_lastStageAreaValid) area = m_lastStageArea;
    return m_lastStageAreaValid;
  }
  // The view-layout record: where the stage last showed the movie (the
  // document point at the window's centre, twips; the zoom on each axis;
  // the extent of the movie the window held, a rectangle at the centre
  // whose far corner gives the size, twips). Kept while the movie is open,
  // not saved with it.
  void SetViewLayout(const CDoublePoint& centre, const CDoublePoint& scale, const CDoubleRect& extent) {
    m_viewLayoutCentre = centre;
    m_viewLayoutScale = scale;
    m_viewLayoutExtent = extent;
    m_viewLayoutValid = true;
  }
  const CDoublePoint& GetViewLayoutCentre() const { return m_viewLayoutCentre; }
  const CDoublePoint& GetViewLayoutScale() const { return m_viewLayoutScale; }
  const CDoubleRect& GetViewLayoutExtent() const { return m_viewLayoutExtent; }
  bool HasViewLayout() const { return m_viewLayoutValid; }
  CSwf* GetActiveWriter() const { return m_pActiveWriter; }
  void SetActiveWriter(CSwf* writer) {
    m_derivedVersionWriter = nullptr;
    m_pActiveWriter = writer;
  }
  void AbortActiveCompile();
  bool IsAbortRequested() const { return m_bAbort; }
  void SetAbortRequested(bool on) { m_bAbort = on; }
  int GetCompileCount() const { return m_nCompiles; }
  int& SupportClipId(int which) { return m_supportClipIds[which]; }
  // The support clips: each defines its sprite once per compile and places
  // it at the running depth when the movie needs it.
  void DefineMouseClip(CSwf& writer);
  void DefineMathClip(CSwf& writer);
  void DefinePhysicsClip(CSwf& writer);
  void DefineShadowPropertyClip(CSwf& writer);
  void PlaceMouseClip(CSwf& writer, int* depth);
  void PlaceMathClip(CSwf& writer, int* depth);
  void PlacePhysicsClip(CSwf& writer, int* depth);
  void PlaceShadowPropertyClip(CSwf& writer, int* depth);
  // Labels or scenes with named anchors (they need SWF 6): a scene that is
  // an anchor label, a frame script of a scene that sets one, or an anchor
  // the last compile met.
  bool HasNamedAnchors() const;
  void AddNamedAnchor(const CString& label) override;
  const std::vector<CString>& GetCompiledNamedAnchors() const { return m_namedAnchors; }
  // Message boxes may be shown (a document with a window); batch export
  // answers the default instead.
  static void SetInteractive(bool on);
  static bool IsInteractive();
  // Removes the folder this process's movies gave their kept media files'
  // copies in (made again when one is needed); an export run from the
  // command line leaves nothing of it behind.
  static void RemoveMediaTempFolder();

  // ================= IDocRoot =================
  bool IsLoadAborted() const override { return m_bLoadAborted; }
  bool IsShowingProgress() const override { return m_bShowingProgress; }
  // Set while the movie is read from or written to its file with the
  // program's progress display.
  void SetShowingProgress(bool on) { m_bShowingProgress = on; }
  // A read or write under the progress display begins: a save names how
  // many records it will write, so that its bar grows with them.
  void BeginFileProgress(size_t recordsToStore) {
    m_storedRecords = 0;
    m_recordsToStore = recordsToStore;
    m_bFileProgressCancelled = false;
  }
  double CountStoredRecord() override {
    ++m_storedRecords;
    return m_recordsToStore ? std::min(1.0, double(m_storedRecords) / double(m_recordsToStore)) : 1.0;
  }
  void NoteFileProgressCancelled() override { m_bFileProgressCancelled = true; }
  // The user cancelled the last read or write under the progress display.
  bool WasFileProgressCancelled() const { return m_bFileProgressCancelled; }
  bool IsPasting() const override { return m_bTransfer; }
  bool IsOpeningMovieFile() const override { return m_bOpeningMovieFile; }
  // Set while the open of a movie reads its file.
  void SetOpeningMovieFile(bool on) { m_bOpeningMovieFile = on; }
  CUndoStateContext* GetCurrentUndoState() override { return m_pCapture; }
  CString GetCreatorString() const override;
  void SetSavedByBuild(const CString& savedBy) override { m_savedBy = savedBy; }
  void BeginOldFileTables() override;
  void SetOldFileBitmap(int index, CObject* bitmap) override;
  void SetOldFileGradient(int index, CObject* gradient) override;
  bool IsRenderingFrames() const override { return false; }
  // The fscommand names the movie's scripts use, each once (the compiler
  // adds a constant command name when it compiles the call).
  void AddFSCommandName(const CString& name) override;
  const std::vector<CString>& GetFSCommandNames() const { return m_fsCommandNames; }
  CDorvoObj* GetLibrary() override;
  CDorvoObj* FindLibrarySymbol(const CString& name) override;
  CDorvoObj* FindLibraryContent(const CString& name, CRuntimeClass* cls) override;
  // The symbol leaves its parent and joins the library under a name no
  // other item has ("%1_Copy", "%1_Copy_%2!d!").
  CDorvoObj* AddSymbolToLibrary(CDorvoObj* symbol, int flag) override;
  void OnGraphicDeselected(CDorvoObj*) override {}
  void OnSymbolEditorEmptied() override { m_bEditingSymbol = false; }
  bool IsApplying() const override { return m_bApplying; }
  void SetApplying(bool on) override { m_bApplying = on; }
  bool IgnoresComponentScripts() const override { return IgnoreWizardScripts(); }
  void SaveUndoStateForObject(int kind, const CString& label, CDorvoObj* object, int reserved,
                              int undoFlags) override;
  CObject* GetMovieDocument() override;
  bool HasDocument() const override { return m_pOwner != nullptr; }
  bool SetModifiedFlagQuiet(bool modified) override;
  bool SaveCopyAs(const CString& path) override;
  void RemoveFromMediaCache(int kind, CDorvoObj* object) override;
  MediaCache* GetMediaCache() override { return &m_mediaCache; }
  CBitsJPEG* GetSpritePlaceholder() override;
  CBitsJPEG* GetSymbolPlaceholder() override;
  CBitsJPEG* GetButtonPlaceholder() override;
  // The default picture and the default media (one screen-video picture)
  // of the movie, from the program's built-in picture; made once, kept
  // while the document lives.
  void CreateDefaultMedia();
  CBitsJPEG* GetDefaultImage();
  CMediaCharacter* GetDefaultMedia();
  // Around an undo state: taking one keeps only the cache entries the
  // movie still uses and answers their keys; restoring one drops the
  // entries its keys do not name.
  std::vector<MediaCache::Key> KeepUsedMediaCache();
  void RestoreMediaCache(const std::vector<MediaCache::Key>& keys) { m_mediaCache.RestoreFromKeys(keys); }
  int GetSoundtrackSetting(SoundtrackSetting which) override;
  int ResolveSoundtrackSampleRate(CDorvoObj* object, int current) override {
    return ResolveSampleRate(m_sampleRateKind, m_compression == 2, object, current);
  }
  int ResolveSoundtrackChannels(CDorvoObj* object, int current) override {
    return ResolveChannels(m_channelKind, m_compression == 2, object, current);
  }
  // The movie-wide settings the objects ask for.
  COLORREF GetBackgroundColor() override { return m_background.GetCOLORREF(); }
  int GetShareFontsSetting() override { return m_shareFonts; }
  int GetTextAsShapesSetting(bool textEffects) override { return GetTextDefinition(textEffects ? 1 : 0) != 0 ? 1 : 0; }
  // The stage view's zoom and scroll.
  void GetViewMatrix(CMatrix3& out) override { out = m_viewMatrix; }
  // The timeline the user edits: the current scene's innermost selected
  // object (through single selections), up to the timeline that holds it,
  // stopping at an open movie clip; null without a selected scene.
  CDorvoObj* GetCurrentTimelineOpen() override;

  // ---- the library as the objects ask for it (doc_obj_library.cpp) ----
  // A library item that lends a medium (a sound or video kept there).
  CDorvoObj* FindLibraryMedia(const CString& name) override;
  bool IsInLibrary(CDorvoObj* object) override;
  bool LibraryHasContentNamed(const CString& name, CRuntimeClass* cls) override;
  // A new library item of the item's kind sharing its content (a solid
  // colour, stroke style, gradient, font or medium), or the equivalent item
  // the library holds already; null for kinds without shared content.
  CDorvoObj* CreateLibraryContentFor(CDorvoObj* item) override;

  // ================= IStyleDocument =================
  bool IsClipboardTransfer() override { return m_bTransfer; }
  bool FindLibrarySolidColor(const CString& name, CSmartHandle<CSolidColor>* content) override;
  bool FindLibraryGradient(const CString& name, CSmartHandle<CGradient>* content) override;
  bool FindLibraryImage(const CString& name, CSmartHandle<CBitsJPEG>* content) override;
  bool FindLibraryStrokeStyle(const CString& name, CSmartHandle<CStrokeStyle>* content) override;
  bool AddLibrarySolidColor(const CSmartHandle<CSolidColor>& content, const CString& name, bool replace,
                            CString* keptName) override;
  bool AddLibraryGradient(const CSmartHandle<CGradient>& content, const CString& name, bool replace,
                          CString* keptName) override;
  // No library item holds an image by itself: false.
  bool AddLibraryImage(const CSmartHandle<CBitsJPEG>& content, const CString& name, bool replace,
                       CString* keptName) override;
  bool AddLibraryStrokeStyle(const CSmartHandle<CStrokeStyle>& content, const CString& name, bool replace,
                             CString* keptName) override;
  // No dialog without a window: a conflict counts as declined.
  std::unique_ptr<IPasteInstanceDialog> CreatePasteInstanceDialog() override;
  // The stage and, through the movie's windows, the panels and the frame
  // show the movie now, even inside an update scope (before a question
  // asked in the middle of a paste, or as a long load goes on).
  void RefreshMainFrameNow() override;

  // ================= IGraphicDocument =================
  double GetShapeQualityReduction() override { return m_shapeQualityLoss; }
  // The movie's reductions of image quality and resolution, percent (100
  // minus the values the export settings show).
  double GetImageQualityReduction() const { return m_imageQualityLoss; }
  void SetImageQualityReduction(double percent) { m_imageQualityLoss = percent; }
  double GetImageResolutionReduction() const { return m_imageResolutionLoss; }
  void SetImageResolutionReduction(double percent) { m_imageResolutionLoss = percent; }
  void SetShapeQualityReduction(double percent) { m_shapeQualityLoss = percent; }
  // "Offset to suit use as a movie clip": shapes are written so that their
  // reference point lands on the origin.
  bool IsReferenceOffsetOn() override { return m_offsetAsClip != 0; }
  int GetOffsetAsClip() const { return m_offsetAsClip; }
  void SetOffsetAsClip(int on) { m_offsetAsClip = on; }
  // Objects placed already are written without their placement offset.
  bool IsPlacementOffsetSuppressed() override { return m_suppressPlacementOffset != 0; }
  int GetSuppressPlacementOffset() const { return m_suppressPlacementOffset; }
  void SetSuppressPlacementOffset(int on) { m_suppressPlacementOffset = on; }
  // The stage's select tool tells while it drags the selection.
  bool IsSelectDragInProgress() override { return m_bSelectDrag; }
  void SetSelectDragInProgress(bool on) { m_bSelectDrag = on; }

  // ================= ISwfDocument =================
  int GetSwfVersionForCompile() override { return GetSwfVersion(); }
  // Why the last compile refused the movie before writing it (shown to the
  // user then); empty when it did not.
  const CString& GetExportRefusal() const { return m_exportRefusal; }
  int GetIncludeTracing() override { return m_includeTracing; }
  int GetClassPerformance() override { return m_classPerformance; }
  bool UsesPropertyClip() override { return m_rotateShrinkFix != 0 && GetSwfVersion() <= 4; }
  bool NeedsMouseClip() override { return m_globalMouse != 0 && GetSwfVersion() <= 4; }
  bool NeedsMathClip() override { return m_sharedMath != 0 && GetSwfVersion() <= 4; }
  int GetCompileFrameCount(CDorvoObj* second) override;
  void NoteWriter(CSwf& writer) override;
  bool EmitSwf(CSwf& writer, bool inMemory, CDorvoObj* object, CDorvoObj* second, int firstFrame,
               int lastFrame) override;
  CString GetCompileName() override { return GetName(); }
  void GetReportFacts(double& width, double& height, double& frameRate) override;
  CString GetSceneNameForReport(int index) override;

 private:
  // The paste itself, into `timeline`; `ask` lets the user leave effects
  // and scripts out.
  bool PasteTransfer(const std::vector<BYTE>& bytes, int mode, CString* error, CSymbolObj* timeline, bool ask,
                     const CDoublePoint* at = nullptr);
  // Plain text from the clipboard as a new text object, made like the text
  // tool's, on the timeline's reference point (or `at`).
  bool PasteTextInto(const std::vector<BYTE>& bytes, int mode, const CDoublePoint* at);
  // Where pasted objects are placed in `timeline`: `at` (stage twips) or
  // the timeline's reference point.
  CDoublePoint PastePoint(CSymbolObj& timeline, const CDoublePoint* at);
  std::optional<CDoublePoint> m_pastePoint;
  void DeleteToolTemplates();
  // Labels with named anchors need SWF 6: true when the writer's version
  // has them, or the user lets the movie export as SWF 6 now (the writer
  // follows); false without a window to ask in.
  bool AcceptVersionForAnchors(CSwf& writer);
  void InitRoot(IDocRootOwner* owner);
  void SerializeStore(CArchive& ar, bool withLibrary);
  void SerializeLoad(CArchive& ar, bool withLibrary);
  void ApplyOldHtmlValues(const std::vector<int>& ints, const CString& base);
  void SetHtmlProperty(const char16_t* name, bool value);
  void SetHtmlProperty(const char16_t* name, const CString& value);
  void ReadRememberedTransforms();
  void ReadSelectToolMode();
  bool TransformSelectionAbout(const CMatrix3& linear, const CString& label, bool reshape);
  void WriteRememberedTransforms() const;

  IDocRootOwner* m_pOwner = nullptr;
  CContentList* m_pLibrary = nullptr;
  MediaCache m_mediaCache;
  // The built-in pictures, made on first use (see doc_obj_pictures.cpp).
  struct SBuiltInPictures;
  std::shared_ptr<SBuiltInPictures> m_pictures;
  CExportSettingsObj* m_pExportSettings = nullptr;
  bool m_bEditingSymbol = false;
  CString m_changeReport;
  // The editing-mode value (0 = off); it lives with the open document only.
  int m_editingMode = 0;
  CDorvoObjList m_editorChildren;
  CPosList m_editorSelection;
  bool m_bTransfer = false;
  bool m_bShowingProgress = false;
  bool m_bFileProgressCancelled = false;
  size_t m_storedRecords = 0, m_recordsToStore = 0;
  bool m_bSelectDrag = false;
  int m_selectToolMode = kSelectTransform;
  // The undo group of a command: states after its first are not recorded.
  friend class CDocEditGroup;
  bool AppendEventText(CSymbolObj& target, int commandId);
  CEventObj* ActionTargetEvent(CSymbolObj& target, int frame);
  int m_editGroupDepth = 0;
  bool m_editGroupRecorded = false;
  bool m_bApplying = false;
  bool m_bLoadAborted = false;
  bool m_bAttached = true;
  bool m_bPreviewCopy = false;
  // A load without the library (settings snapshots) leaves it as it is.
  bool m_bKeepLibrary = false;
  CUndoStateContext* m_pCapture = nullptr;
  CSwf* m_pActiveWriter = nullptr;
  // The derived SWF version found for the compile of this writer.
  mutable const CSwf* m_derivedVersionWriter = nullptr;
  mutable int m_derivedVersion = 0;
  bool m_bAbort = false;
  int m_nCompiles = 0;
  int m_supportClipIds[4] = {0, 0, 0, 0};
  // The tables of a file of the first formats, by their running index,
  // until the load has made library items of them.
  std::shared_ptr<struct SOldFileTables> m_oldFileTables;
  CShapePointSelection m_vertexSelection;
  CString m_moviePath;
  CString m_movieFolder;
  bool m_bImportBatch = false;
  bool m_bOpeningForeign = false;
  bool m_bOpeningMovieFile = false;
  std::vector<CDorvoObj*> m_importBatch;
  std::vector<CString> m_libraryPick;
  CString m_linkPick;
  bool m_linkPickCopy = false;

  // ---- direct editing ----
  // The library name of the symbol open in the editor.
  CString m_directEditName;
  bool m_bEndingDirectEdit = false;
  // ---- playing ----
  int m_playMode = 0;
  bool m_bPlaying = false;
  // The request Play hands the stage (the timeline only while it starts).
  CDorvoObj* m_pPlayStart = nullptr;
  int m_playFirst = -1, m_playLast = -1;
  int m_rememberedFirst = -1, m_rememberedLast = -1;
  // A preview has been started and not ended by the document or the stage.
  bool m_bPreviewActive = false;
  bool m_bCompiling = false;
  CDoubleRect m_lastStageArea;
  bool m_lastStageAreaValid = false;
  CDoublePoint m_viewLayoutCentre, m_viewLayoutScale{1, 1};
  CDoubleRect m_viewLayoutExtent;
  bool m_viewLayoutValid = false;
  // The preview was ended by an edit, to start again.
  bool m_bRestartPreview = false;
  // ---- movie settings ----
  double m_stageWidth = 560, m_stageHeight = 410;
  CColor m_background;
  double m_frameRate = 25;
  int m_stopAtEnd = 0;
  int m_aspectLock = 0;
  // ---- SWF export ----
  int m_swfVersion = 8;
  bool m_flashLite = false;
  int m_removeOffStage = 1;
  int m_maskOffStage = 0;
  int m_allowTextImport = 1;
  int m_offsetAsClip = 0;
  int m_suppressPlacementOffset = 0;
  CString m_exportRefusal;
  int m_compressSwf = 1;
  double m_imageQualityLoss = 0, m_imageResolutionLoss = 0, m_shapeQualityLoss = 0;
  int m_preloadContent = 0;
  int m_shareFonts = 2;
  int m_textDefinedAs = 0;
  int m_textEffectsUse = 1;
  int m_hardwareAcceleration = 0;
  bool m_localPlaybackNetwork = true;
  bool m_actionScript3 = false;
  bool m_hasMetadata = false;
  // ---- script export ----
  int m_globalMouse = 0, m_sharedMath = 0, m_physics = 0, m_exposeSwf6 = 0, m_sceneNavigation = 0;
  int m_includeTracing = 0, m_rotateShrinkFix = 0, m_classPerformance = 0;
  // ---- AVI, GIF, PNG ----
  int m_aviWidth = 560, m_aviHeight = 410, m_aviLockAspect = 1;
  DWORD m_aviCodec = 0;
  CString m_aviCodecText;
  int m_aviQuality = 5000, m_aviKeyFrames = 15, m_aviDataRate = 10, m_aviUseMovieSize = 1, m_aviLonger = 0;
  int m_gifWidth = 560, m_gifHeight = 410, m_gifLockAspect = 1, m_gifUseMovieSize = 1, m_gifLonger = 0;
  int m_gifLoopForever = 1, m_gifLoopCount = 0, m_gifDepth = 8;
  int m_pngWidth = 560, m_pngHeight = 410, m_pngLockAspect = 1, m_pngUseMovieSize = 1, m_pngLonger = 0;
  int m_formatChoices[7] = {1, 0, 1, 0, 1, 1, 0};
  // ---- soundtrack ----
  int m_sampleRateKind = 5, m_channelKind = 3, m_sampleSizeKind = 3, m_compression = 2, m_adpcmBits = 5;
  int m_useLame = 1;
  int m_mp3FormatA = 0;
  CString m_mp3FormatText;
  int m_mp3FormatB = -1;
  // ---- layout aids ----
  int m_reservedLayoutValue = 0;
  double m_gridH = 20, m_gridV = 20;
  bool m_snapGrid = false, m_snapGuides = false, m_snapHandles = false, m_snapPixels = false;
  bool m_showGrid = false, m_showGuides = true, m_reservedLayoutFlag = true;
  CColor m_gridColour{204, 153, 102, 255};
  CColor m_guideColour{79, 128, 255, 255};
  bool m_lockGuides = false;
  double m_snapTolerance = 6;
  bool m_shiftConstraint = true;
  int m_gridPosition = 0;
  std::vector<SMovieGuide> m_guides;
  // The script range a find asked the script panel to show.
  CSymbolObj* m_revealScript = nullptr;
  int m_revealStart = -1, m_revealEnd = -1;
  // The last place Find Next or Previous went to: the next one starts
  // after it.
  SFindHit m_lastFind;
  unsigned m_selectAllNotice = 0;
  bool m_selectAllFromTree = false;
  // The object selected on the stage when the last find showed a library
  // item (its run-time serial): while it stays selected the search goes on
  // from that item.
  ULONGLONG m_lastFindStage = 0;
  // The part of a script a "selected script" search keeps to, and the
  // object of that script by its run-time serial (an undo that puts the
  // object back keeps the range).
  ULONGLONG m_searchRangeObject = 0;
  int m_searchRangeStart = -1, m_searchRangeEnd = -1;
  CSymbolObj* SearchRangeSymbol() const;
  void FindGoesOnAfter(const SFindHit& hit, const CString& replacement);
  // The script reveal outlives commands: an object deleted since (or freed
  // by an undo's restore) leaves it before its memory goes.
  void ForgetDeletedFindObjects();
  CDeletedObjectsWatch m_findWatch{[this] { ForgetDeletedFindObjects(); }};
  std::vector<CSnapDragRecord> m_guideDrag;
  bool m_guideDragHorizontal = true;
  // ---- tools and view ----
  double m_keyframeToolValue = 10;
  int m_pencilSmoothing = 50, m_pencilValue = 0;
  int m_framePreview = 0;
  CMatrix3 m_viewMatrix;
  double m_scrollX = 0, m_scrollY = 0;
  double m_transformValues[6] = {0, 0, 0, 0, 0, 0};
  // ---- publishing ----
  CString m_folders[7];
  CString m_reservedText;
  CString m_templateOrigin;
  std::vector<CString> m_changedParams;
  std::vector<CString> m_fsCommandNames;
  std::vector<CString> m_namedAnchors;
  CString m_specifiedSwf;
  bool m_useDefaultSwf = true;
  CString m_customTemplate;
  bool m_useDefaultTemplate = true;
  // Not a child: made on first use, deleted with the contents.
  CSymbolObj* m_shapeTemplate = nullptr;
  CSymbolObj* m_textTemplate = nullptr;
  int m_textTemplateWidth = 0;
  std::vector<SFtpListEntry> m_ftp;
  CString m_savedBy;
};

// An undo group: a command's changes inside one record one undo state (the
// first); groups nest.
class CDocEditGroup {
 public:
  explicit CDocEditGroup(CDocObj* root) : m_root(root) {
    if (m_root && m_root->m_editGroupDepth++ == 0) m_root->m_editGroupRecorded = false;
  }
  ~CDocEditGroup() {
    if (m_root) --m_root->m_editGroupDepth;
  }
  CDocEditGroup(const CDocEditGroup&) = delete;
  CDocEditGroup& operator=(const CDocEditGroup&) = delete;
  // Whether the group has recorded its state.
  bool HasRecorded() const { return m_root && m_root->m_editGroupRecorded; }

 private:
  CDocObj* m_root;
};
