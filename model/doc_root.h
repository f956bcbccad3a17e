// What the movie object model needs of the document: the root movie object
// implements IDocRoot, the document that owns it implements IMovieDocument.
// The movie document supplies both; the model only calls through them.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class CDorvoObj;
class CObject;
struct CRuntimeClass;

// The undo state being written or restored.
struct CUndoStateContext {
  // 0: full state; 2 and 4: objects are recorded without their subtrees
  // (unless they carry an Update hook).
  BYTE kind = 0;
  // Handed to Reset while the state is restored.
  BYTE resetFlag = 0;
};

class IDocRoot {
 public:
  virtual ~IDocRoot() = default;

  // ---- loading and saving ----
  // Set after a load was aborted: every further object read fails.
  virtual bool IsLoadAborted() const = 0;
  // The document is opened or saved with a progress display.
  virtual bool IsShowingProgress() const = 0;
  // A paste (clipboard transfer) is serializing objects.
  virtual bool IsPasting() const = 0;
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
  virtual void SetOldFileBitmap(int index, CObject* bitmap) = 0;
  virtual void SetOldFileGradient(int index, CObject* gradient) = 0;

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
};

// The document an archive belongs to (CArchive::m_pDocument), when it is a
// movie document.
class IMovieDocument {
 public:
  virtual ~IMovieDocument() = default;
  virtual CDorvoObj* GetDocRoot() = 0;
};
