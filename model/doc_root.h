// What the movie object model needs of the document: the root movie object
// implements IDocRoot, the document that owns it implements IMovieDocument.
// The movie document supplies both; the model only calls through them.
#pragma once

#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CBitsJPEG;
class CDorvoObj;
class CMatrix3;
class CObject;
class MediaCache;
class CSymbolObj;
struct CDoublePoint;
struct CRuntimeClass;

// The undo state being written or restored.
struct CUndoStateContext {
  // 0: full state; 2 and 4: objects are recorded without their subtrees
  // (unless they carry an Update hook).
  BYTE kind = 0;
  // Handed to Reset while the state is restored.
  BYTE resetFlag = 0;
  // Shared content a state names only by its handle word is kept alive as
  // long as the state: a library item deleted or replaced after the state
  // was taken comes back with its own content, not with whatever took its
  // place in the registry.
  std::vector<std::shared_ptr<void>> kept;
  template <class Handle>
  void Keep(const Handle& handle) {
    if (!handle.IsNull()) kept.emplace_back(static_cast<void*>(nullptr), [held = handle](void*) {});
  }
};

class IDocRoot {
 public:
  virtual ~IDocRoot() = default;

  // ---- loading and saving ----
  // Set after a load was aborted: every further object read fails.
  virtual bool IsLoadAborted() const = 0;
  // The document is opened or saved with a progress display.
  virtual bool IsShowingProgress() const = 0;
  // While a save shows progress: counts one more record written and
  // answers the part of the save done (0..1).
  virtual double CountStoredRecord() { return 0.0; }
  // The user cancelled the open or save under way.
  virtual void NoteFileProgressCancelled() {}
  // A paste (clipboard transfer) is serializing objects.
  virtual bool IsPasting() const = 0;
  // The movie is being read from its file as it is opened: not an undo
  // state, a paste or a copy, which pass through the same readers but
  // carry no choices of the user's to bring back.
  virtual bool IsOpeningMovieFile() const { return false; }
  // The undo state being written or restored, or null.
  virtual CUndoStateContext* GetCurrentUndoState() = 0;
  // The creator string this program writes into its documents.
  virtual CString GetCreatorString() const = 0;
  // The creator string read from the file ("" for files without one).
  virtual CString GetSavedByBuild() const = 0;
  virtual void SetSavedByBuild(const CString& savedBy) = 0;
  // The document-level tables of old files: the root takes ownership of the
  // object read at that running index (a bitmap or a gradient), which may be
  // null.
  // Called before the tables are read, also when they are empty.
  virtual void BeginOldFileTables() {}
  virtual void SetOldFileBitmap(int index, CObject* bitmap) = 0;
  virtual void SetOldFileGradient(int index, CObject* gradient) = 0;

  // A constant fscommand name met while compiling the movie's scripts (the
  // list the HTML publishing offers).
  virtual void AddFSCommandName(const CString& /*name*/) {}
  // A named-anchor frame label of a scene met while compiling.
  virtual void AddNamedAnchor(const CString& /*label*/) {}

  // ---- state read by the tree and the selection ----
  // Frames are being rendered: selection and expansion changes do not
  // invalidate objects then.
  virtual bool IsRenderingFrames() const = 0;
  // The library (content list), or null.
  virtual CDorvoObj* GetLibrary() = 0;
  // The library symbol of that name, or null.
  virtual CDorvoObj* FindLibrarySymbol(const CString& name) = 0;
  // The library item of that name in the content family of `cls`, or null.
  virtual CDorvoObj* FindLibraryContent(const CString& name, CRuntimeClass* cls) = 0;
  // An object was deselected: the graphic object, or null for other kinds.
  virtual void OnGraphicDeselected(CDorvoObj* graphic) = 0;
  // The symbol editor lost its symbol (the library symbol it showed was
  // deleted): the root changes its editing context.
  virtual void OnSymbolEditorEmptied() = 0;
  // While set, the property panels do not refresh.
  virtual bool IsApplying() const = 0;
  virtual void SetApplying(bool on) = 0;
  // Author-component scripts are ignored (the application's option).
  virtual bool IgnoresComponentScripts() const = 0;

  // ---- edits ----
  // Records an undo snapshot of `object` (kind 0: the object's subtree).
  virtual void SaveUndoStateForObject(int kind, const CString& label, CDorvoObj* object, int reserved,
                                      int undoFlags) = 0;
  // The movie document that owns the root (an IMovieDocument), or null.
  virtual CObject* GetMovieDocument() = 0;
  // The root belongs to an open document.
  virtual bool HasDocument() const = 0;
  virtual bool IsModified() const = 0;
  // Sets the document's modified flag without notifications; returns the
  // previous value.
  virtual bool SetModifiedFlagQuiet(bool modified) = 0;
  // Writes a complete copy of the document to `path` without changing the
  // document's path, title or modified state.
  virtual bool SaveCopyAs(const CString& path) = 0;
  // Drops decoded media cached for an object (kind 0: the object's frames,
  // 1: a timeline's rendering).
  virtual void RemoveFromMediaCache(int kind, CDorvoObj* object) = 0;
  // What the compiles made of the movie's media (none: made at every
  // compile).
  virtual MediaCache* GetMediaCache() { return nullptr; }
  // The pictures the stage shows for what has nothing of its own to show:
  // an empty movie clip, an empty symbol, an empty button state. Loaded on
  // first use and kept by the document; null when there is none.
  virtual CBitsJPEG* GetSpritePlaceholder() { return nullptr; }
  virtual CBitsJPEG* GetSymbolPlaceholder() { return nullptr; }
  virtual CBitsJPEG* GetButtonPlaceholder() { return nullptr; }

  // ---- what the symbols ask of their document (neutral answers until the
  // document gives its own) ----
  // The view matrix of the stage (zoom and scroll); identity when none.
  virtual void GetViewMatrix(CMatrix3& out);
  // The symbol edits a timeline in place: the stage shows each object at the
  // current frame of its timeline.
  virtual bool IsEditingInContext() { return false; }
  // The document's open timeline (the sprite or scene being edited), or null.
  virtual CDorvoObj* GetCurrentTimelineOpen() { return nullptr; }
  // The object exported by itself by the compile running now, or null.
  virtual CDorvoObj* GetExportSubject() { return nullptr; }
  // Stage size in pixels.
  virtual CSize GetStageSize() { return CSize(550, 400); }
  // The background colour of the movie (0x00BBGGRR).
  virtual COLORREF GetBackgroundColor() { return 0xFFFFFF; }
  virtual int GetSwfVersion() const { return 8; }
  // Non-zero while updates of the views are suspended.
  virtual int GetUpdateCounter() { return 0; }
  // The centre of the visible stage area, in the coordinates of `timeline`.
  virtual bool GetDefaultInsertionPoint(CDoublePoint& /*out*/) { return false; }
  // Views: repaint all; repaint when the symbol's scene is current.
  virtual void UpdateAllViews() {}
  // The graphic whose fill and line new shapes take (created on first use),
  // or null.
  virtual CSymbolObj* GetShapeTemplate() { return nullptr; }
  // The text whose settings new texts take: created on first use / only
  // when it exists (null without one).
  virtual CSymbolObj* GetTextTemplate() { return nullptr; }
  virtual CSymbolObj* FindTextTemplate() const { return nullptr; }
  // The box width (twips) the text template keeps while its text is empty.
  virtual int GetTextTemplateWidth() const { return 0; }
  virtual void SetTextTemplateWidth(int /*twips*/) {}
  // A text the user edited hands its settings to the text template, so that
  // the next new text looks the same.
  virtual void TakeTemplateFrom(CDorvoObj* /*object*/) {}
  virtual void InvalidateSymbol(CDorvoObj* /*symbol*/) {}
  virtual void RefreshStatus() {}
  virtual void RefreshPanels() {}
  // Marks the document modified (notifies its frame).
  virtual void SetModifiedFlag(bool /*modified*/) {}
  // The selection may be moved now / is constrained (no rotation grabs).
  virtual bool IsSelectionMovable() { return false; }
  virtual bool IsSelectionConstrained() { return false; }
  // Transform mode (2 = distort), fill-transform editing, and the rotate
  // flag that the handle test writes.
  virtual int GetTransformMode() { return 0; }
  virtual bool IsFillTransformEditing() { return false; }
  virtual void SetRotateFlag(bool /*on*/) {}
  // The script panel's lock byte; the panel's selection in a symbol's script.
  virtual bool IsScriptPanelLocked() { return false; }
  virtual bool GetScriptPanelSelection(CSymbolObj* /*symbol*/, int& /*start*/, int& /*end*/) { return false; }
  virtual void SetScriptPanelSelection(CSymbolObj* /*symbol*/, int /*start*/, int /*end*/) {}
  // Inserts a text with its caret at the script panel's caret.
  virtual bool InsertScriptText(CSymbolObj* /*symbol*/, const CString& /*text*/, int /*caret*/) { return false; }
  virtual void SetEditingMode(int /*mode*/) {}
  // The legacy flag of old files (scene records 3 to 15).
  virtual void SetLegacyFlag(bool /*on*/) {}
  // Whether the movie document itself is being read (a whole-document load).
  virtual bool IsReadingDocument() { return false; }
  // The library and its content.
  virtual CDorvoObj* FindLibraryMedia(const CString& /*name*/) { return nullptr; }
  virtual bool IsInLibrary(CDorvoObj* /*object*/) { return false; }
  // The library already holds content of that name and family.
  virtual bool LibraryHasContentNamed(const CString& /*name*/, CRuntimeClass* /*cls*/) { return false; }
  // A new library content item of the item's kind sharing its content (a
  // medium, gradient, solid colour, image or font); null when the kind has
  // none.
  virtual CDorvoObj* CreateLibraryContentFor(CDorvoObj* /*item*/) { return nullptr; }
  // Adds a symbol to the library; answers the library master (the symbol,
  // or an existing item of the same name).
  virtual CDorvoObj* AddSymbolToLibrary(CDorvoObj* /*symbol*/, int /*flag*/) { return nullptr; }
  // The edited symbol while a library symbol is edited by itself.
  virtual CDorvoObj* GetEditedSymbol() { return nullptr; }
  // The movie's export settings that scenes inherit.
  virtual int GetShareFontsSetting() { return 2; }
  // Whether texts go out as shapes: "Text defined as", and for a text with
  // per-letter effects, when that is "Text", "Text effects use".
  virtual int GetTextAsShapesSetting(bool /*textEffects*/) { return 0; }
  // The resolved rate, channels and sample size, the stored settings, and
  // the kinds from which the first three are resolved.
  enum SoundtrackSetting {
    kSampleRate,
    kChannels,
    kEightBit,
    kCompression,
    kAdpcmBits,
    kUseLame,
    kMp3Format,
    kSampleRateKind,
    kChannelKind,
    kSampleSizeKind,
  };
  virtual int GetSoundtrackSetting(SoundtrackSetting which) { return which == kMp3Format ? -1 : 0; }
  // The soundtrack's rate (Hz) and channel count for a sound object whose
  // own choice (rate index 0..3, channel choice 0 mono / 1 stereo) is
  // `current`; the movie's soundtrack kinds decide how it counts.
  virtual int ResolveSoundtrackSampleRate(CDorvoObj* /*object*/, int current) {
    return current <= 0 ? 5512 : current == 1 ? 11025 : current == 2 ? 22050 : 44100;
  }
  virtual int ResolveSoundtrackChannels(CDorvoObj* /*object*/, int current) { return current > 0 ? 2 : 1; }
  // The uses of a library item's old name follow its new name.
  virtual void RenameContentUses(const CString& /*oldName*/, const CString& /*newName*/) {}
  // The document itself is being read or written (its serialization flag).
  virtual bool IsSerializingDocument() { return false; }
  // The stage view recomputes its scroll bars and re-centres.
  virtual void RecentreView() {}
  // The document's frame rate (frames per second).
  virtual double GetFrameRate() { return 12.0; }
  // The movie's preload mode of definitions (Disabled 0 .. At preload
  // frame 3).
  virtual int GetMoviePreloadMode() { return 0; }
  // A scene draws its background colour as a rectangle behind its content.
  virtual bool DrawsSceneBackground() { return false; }
  // The script option "Expose SWF6 properties": wrapped buttons answer the
  // button's properties (the "BUTTONWRAPPER" class) from SWF 6.
  virtual int GetExposeSwf6Properties() const { return 0; }
  // The document's editing-mode value (0 = off).
  virtual int GetEditingMode() const { return 0; }
};

// The document an archive belongs to (CArchive::m_pDocument), when it is a
// movie document.
class IMovieDocument {
 public:
  virtual ~IMovieDocument() = default;
  virtual CDorvoObj* GetDocRoot() = 0;
};
