// CDorvoDoc: the document of one open movie. It owns the root movie object
// and the undo list and keeps no movie data of its own: a movie file
// (.qmv, .qpj, .qbk) is the archive of its root. Opening, saving, undo and
// redo run without a window; the window framework shows the document.
#pragma once

#include <memory>

#include "document/doc_obj.h"
#include "document/state_list.h"
#include "model/doc_root.h"
#include "platform/cstring.h"
#include "platform/object.h"

class CArchive;

class CDorvoDoc : public CObject, public IMovieDocument, public IDocRootOwner, public CUndoListOwner {
  DECLARE_DYNCREATE(CDorvoDoc)

 public:
  CDorvoDoc();
  ~CDorvoDoc() override;
  CDorvoDoc(const CDorvoDoc&) = delete;
  CDorvoDoc& operator=(const CDorvoDoc&) = delete;

  // ---- the root and the undo list ----
  // The root; made on first use.
  CDocObj* GetDocObj();
  CDocObj* DetachDocObj();
  CDocObj* AttachDocObj(CDocObj* root);
  bool IsBlank();
  CStateList* GetStateList();
  bool CanUndo(CString* text = nullptr);
  bool CanRedo(CString* text = nullptr);
  void Undo();
  void Redo();
  void DropLastUndoState() override;
  void CompactUndoTail() override;
  bool HalveUndoMemory();

  // ---- the document life cycle ----
  virtual bool OnNewDocument();
  // Loads a movie file; false (the document empty, `error` set) when it
  // cannot be read.
  virtual bool OnOpenDocument(const CString& path, CString* error = nullptr);
  // Saves beside the target and renames over it: a failed save leaves the
  // old file as it was.
  virtual bool OnSaveDocument(const CString& path, CString* error = nullptr);
  // A file that is not a movie, imported into this document; false with a
  // reason when it cannot be.
  virtual bool OpenForeignFile(const CString& path, CString* error = nullptr);
  virtual void DeleteContents();
  // A movie file is the archive of its root.
  void Serialize(CArchive& ar) override;
  void SerializeContent(CArchive& ar, bool full);

  const CString& GetPathName() const { return m_strPathName; }
  void SetPathName(const CString& path);
  const CString& GetTitle() const { return m_strTitle; }
  void SetTitle(const CString& title) { m_strTitle = title; }
  bool IsModified() const override { return m_bModified; }
  void SetModifiedFlag(bool modified) override;
  void PushModifiedFlag();
  void PopModifiedFlag();
  // The undo record mode of a group of changes (see CUndoGroupGuard).
  int GetUndoRecordMode() const { return m_nUndoRecordMode; }
  void SetUndoRecordMode(int mode) { m_nUndoRecordMode = mode; }

  // ---- IMovieDocument, IDocRootOwner, CUndoListOwner ----
  CDorvoObj* GetDocRoot() override { return GetDocObj(); }
  void AddUndoState(const CString& label, bool editingFlag, bool withLibrary, const int* path, int pathLength,
                    bool force, int kind) override;
  bool SaveCopyAs(const CString& path) override;
  CObject* AsObject() override { return this; }
  CDocObj* GetUndoRoot() override { return m_pRoot.get(); }
  void SetModifiedFlagRaw(bool modified) override { m_bModified = modified; }

  // The extensions of the movie kinds (compared without case).
  static bool IsMovieFile(const CString& path);

 private:
  std::unique_ptr<CDocObj> m_pRoot;
  std::unique_ptr<CStateList> m_pUndo;
  std::vector<bool> m_modifiedStack;
  int m_nUndoRecordMode = 0;
  CString m_strPathName;
  CString m_strTitle;
  bool m_bModified = false;
};

// A burst of changes inside one guard records one undo state, the first.
class CUndoGroupGuard {
 public:
  explicit CUndoGroupGuard(CDorvoDoc* doc);
  ~CUndoGroupGuard();
  CUndoGroupGuard(const CUndoGroupGuard&) = delete;
  CUndoGroupGuard& operator=(const CUndoGroupGuard&) = delete;

 private:
  CDorvoDoc* m_doc = nullptr;
};
