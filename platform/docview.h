// Documents, views and document templates in the manner of the classic
// framework, without windows: a document keeps its title, path, modified
// flag and views; a view routes commands to its document; a template
// matches files to its document type and builds documents with their frame
// and view through the factories that the user interface gives it. Frames
// are reached through the small CFrameBase interface, which the shell's
// frames implement.
#pragma once

#include <functional>
#include <vector>

#include "platform/command.h"
#include "platform/cstring.h"

class CArchive;
class CDocTemplate;
class CDocument;
class CView;

// What documents and templates need of the frames that show their views.
class CFrameBase {
 public:
  virtual ~CFrameBase() = default;
  virtual CView* GetActiveView() const = 0;
  virtual CDocument* GetActiveDocument() const;
  virtual void SetActiveView(CView* view) = 0;
  // Brings the frame's title in step with its active document.
  virtual void OnUpdateFrameTitle(BOOL addToTitle) = 0;
  // Gives every view its first update and shows the frame.
  virtual void InitialUpdateFrame(CDocument* doc, BOOL makeVisible);
  // Asks the frame to go away (after its document closed).
  virtual void DestroyFrame() = 0;
};

class CView : public CCmdTarget {
  DECLARE_DYNAMIC(CView)

 public:
  CView() = default;
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }
  CFrameBase* GetParentFrame() const { return m_pFrame; }
  void SetParentFrame(CFrameBase* frame) { m_pFrame = frame; }

  virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
  virtual void OnUpdate(CView* sender, LONG_PTR hint, CObject* hintObject);

  // The view's own handlers, then its document's.
  BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI) override;

 private:
  friend class CDocument;
  CDocument* m_pDocument = nullptr;
  CFrameBase* m_pFrame = nullptr;
};

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)

 public:
  CDocument() = default;
  ~CDocument() override;

  const CString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(const CString& title);
  const CString& GetPathName() const { return m_strPathName; }
  // Sets the path; the title becomes the path's file name.
  virtual void SetPathName(const CString& path, BOOL addToRecentList = TRUE);
  BOOL IsModified() const { return m_bModified; }
  virtual void SetModifiedFlag(BOOL modified = TRUE);
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

  void AddView(CView* view);
  void RemoveView(CView* view);
  const std::vector<CView*>& GetViews() const { return m_views; }
  void UpdateAllViews(CView* sender, LONG_PTR hint = 0, CObject* hintObject = nullptr);
  // Every frame that shows one of the views updates its title.
  void UpdateFrameTitles();

  // Empties the document: contents deleted, path and modified flag cleared.
  virtual BOOL OnNewDocument();
  // Reads the file through Serialize; false (after a message) when it fails.
  virtual BOOL OnOpenDocument(const CString& path);
  // Writes the file through Serialize into a temporary file that then
  // replaces the target; false (after a message) when it fails.
  virtual BOOL OnSaveDocument(const CString& path);
  // Closes every frame of the document's views and, with auto-delete, the
  // document itself.
  virtual void OnCloseDocument();
  virtual void DeleteContents() {}
  // When modified, asks whether to save: Yes saves, No discards, Cancel
  // refuses (FALSE).
  virtual BOOL SaveModified();
  virtual BOOL DoFileSave();
  // Saves under `path`, or asks for a name when it is empty.
  virtual BOOL DoSave(const CString& path, BOOL replace = TRUE);
  virtual BOOL CanCloseFrame(CFrameBase* frame);
  // With auto-delete, a document whose last view went closes itself.
  virtual void OnChangedViewList();
  virtual void PreCloseFrame(CFrameBase*) {}

  // Delete the document with its last view.
  BOOL m_bAutoDelete = TRUE;
  // Not shown to the user (no temporary file, no prompts).
  BOOL m_bEmbedded = FALSE;

 private:
  friend class CDocTemplate;
  CString m_strTitle;
  CString m_strPathName;
  BOOL m_bModified = FALSE;
  CDocTemplate* m_pDocTemplate = nullptr;
  std::vector<CView*> m_views;
};

class CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)

 public:
  // Parts of the template's description string.
  enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
  // Answers of MatchDocType, weakest first.
  enum Confidence {
    noAttempt,
    maybeAttemptForeign,
    maybeAttemptNative,
    yesAttemptForeign,
    yesAttemptNative,
    yesAlreadyOpen
  };

  struct Factories {
    std::function<CDocument*()> document;
    // Builds a frame with its view for the document; null on failure.
    std::function<CFrameBase*(CDocument*)> frame;
  };

  // `description` holds the seven parts separated by '\n'.
  CDocTemplate(UINT resourceId, const CString& description, Factories factories);
  ~CDocTemplate() override;

  UINT GetResourceId() const { return m_nIDResource; }
  BOOL GetDocString(CString& out, DocStringIndex index) const;

  void AddDocument(CDocument* doc);
  void RemoveDocument(CDocument* doc);
  const std::vector<CDocument*>& GetDocuments() const { return m_docs; }

  // How well the template claims the path; `match` receives an open
  // document of that path.
  virtual Confidence MatchDocType(const CString& path, CDocument*& match);
  virtual CDocument* CreateNewDocument();
  virtual CFrameBase* CreateNewFrame(CDocument* doc);
  virtual void InitialUpdateFrame(CFrameBase* frame, CDocument* doc, BOOL makeVisible = TRUE);
  virtual void SetDefaultTitle(CDocument* doc);
  // A new document in a new frame, opened from the path or new when the
  // path is empty; null on failure.
  virtual CDocument* OpenDocumentFile(const CString& path, BOOL makeVisible = TRUE);
  // Closes every document of the template (each through OnCloseDocument);
  // FALSE when a document refused and the rest stayed open.
  virtual BOOL CloseAllDocuments(BOOL endSession);

  // Counts untitled documents for their default titles.
  UINT m_nUntitledCount = 0;

 protected:
  UINT m_nIDResource;
  CString m_strDocStrings;
  Factories m_factories;
  std::vector<CDocument*> m_docs;
};

// The file name part of a path (after the last '/').
CString FileNameOfPath(const CString& path);
// The extension with its dot ("" when none), as written.
CString ExtensionOfPath(const CString& path);
// A path as the user gave it: one leading quote skipped, at most 260
// characters, cut at the last quote, made absolute, a symbolic link
// replaced by its target.
CString NormalizeOpenPath(const CString& path);

// The framework's document: adds a blank test, the close-to-new state, the
// import of a foreign file into the open document and clearing the path.
class CXDocument : public CDocument {
  DECLARE_DYNAMIC(CXDocument)

 public:
  virtual BOOL IsBlank() { return FALSE; }
  virtual BOOL IsClosingToNew() { return m_bClosingToNew; }
  // A file that is not of a document type, opened while this document is
  // active: the movie document imports it. Nothing here.
  virtual int OpenForeignFile(const CString&) { return 0; }
  virtual void ClearPathName() { SetPathName(CString(), FALSE); }

 protected:
  bool m_bClosingToNew = false;
};
