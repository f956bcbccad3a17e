// CDorvoDoc: the document of one open movie. It owns the root movie object
// and the undo list and keeps no movie data of its own: a movie file
// (.qmv, .qpj, .qbk) is the archive of its root. Opening, saving, undo and
// redo run without a window; the window framework shows the document
// through its base, the framework's document (CXDocument), which keeps the
// path, title, modified flag and views.
#pragma once

#include <memory>

#include "document/doc_obj.h"
#include "document/state_list.h"
#include "model/doc_root.h"
#include "platform/cstring.h"
#include "platform/docview.h"

class CArchive;
class IMovieDocumentWindows;

class CDorvoDoc : public CXDocument, public IMovieDocument, public IDocRootOwner, public CUndoListOwner {
  DECLARE_DYNCREATE(CDorvoDoc)
  DECLARE_COMMAND_MAP()

 public:
  CDorvoDoc();
  ~CDorvoDoc() override;
  CDorvoDoc(const CDorvoDoc&) = delete;
  CDorvoDoc& operator=(const CDorvoDoc&) = delete;

  // A component file (a movie file) loaded into a document of its own that
  // no window shows; null with `error` when it does not load.
  static std::unique_ptr<CDorvoDoc> LoadComponentFile(const CString& path, CString* error = nullptr);

  // ---- the root and the undo list ----
  // The root; made on first use.
  CDocObj* GetDocObj();
  CDocObj* DetachDocObj();
  CDocObj* AttachDocObj(CDocObj* root);
  BOOL IsBlank() override;
  CStateList* GetStateList();
  bool CanUndo(CString* text = nullptr);
  bool CanRedo(CString* text = nullptr);
  void Undo();
  void Redo();
  // The Undo and Redo commands: nothing without a root; else the document
  // observers hear before and after the step, inside an update scope.
  void OnEditUndo();
  void OnEditRedo();
  void OnUpdateEditUndo(CCmdUI* ui);
  void OnUpdateEditRedo(CCmdUI* ui);
  // Save, Save As (the saved file joins the recent list) and Close; a movie
  // without a scene (the start screen) has nothing to save or close.
  void OnFileSave();
  void OnFileSaveAs();
  // Without a path: the movie save dialog asks for the name first.
  BOOL DoSave(const CString& path, BOOL replace = TRUE) override;
  // The question whether to save comes with the movie on the screen.
  BOOL SaveModified() override;
  // Saves to `path`; with `replace` the movie becomes that file.
  BOOL SaveUnderName(const CString& path, BOOL replace);
  void OnUpdateFileSave(CCmdUI* ui);
  void OnCloseCommand();
  void OnUpdateCloseCommand(CCmdUI* ui);
  // The commands of the document's command table (doc_command_table.h);
  // FALSE for an id it does not hold.
  BOOL OnDocumentCommand(UINT id);
  void OnUpdateDocumentCommand(CCmdUI* ui);
  bool HasMovieContent();
  void DropLastUndoState() override;
  void CompactUndoTail() override;
  bool HalveUndoMemory();

  // ---- the document life cycle ----
  // A new movie: the default movie template's content when the template is
  // to be used and can be read, else an empty movie of one scene; the first
  // movie of a run with the start-up screen on has no scene at all.
  // A template that cannot be read is reported once and not tried again
  // until the file changes.
  BOOL OnNewDocument() override;
  // Loads a movie file; false (the document empty, `error` set) when it
  // cannot be read.
  bool OnOpenDocument(const CString& path, CString* error);
  // The last open or save ended because the user cancelled its progress
  // (not an error: nothing was damaged, nothing is reported).
  bool WasLoadCancelled() const { return m_bLoadCancelled; }
  bool WasSaveCancelled() const { return m_bSaveCancelled; }
  void NoteLoadCancelled(bool cancelled) { m_bLoadCancelled = cancelled; }
  // The file's movie in this document, which stays untitled (a template).
  bool OpenAsUntitled(const CString& path, CString* error = nullptr);
  // The movie-template folder's default file; false when there is none.
  static bool FindDefaultTemplate(CString& path);

  // ---- movies beside the open ones ----
  // A movie file loaded into a document that no window shows (its file
  // does not join the recent list); null, with `error`, when it cannot be
  // read.
  static std::unique_ptr<CDorvoDoc> LoadMovieFile(const CString& path, CString* error = nullptr);
  // The same for a movie read only to be compiled and played inside a
  // preview (a movie the previewed movie loads): its root refreshes no
  // views, its hooks do not run, and what the load had to mend is neither
  // reported nor asked about.
  static std::unique_ptr<CDorvoDoc> LoadPreviewCopy(const CString& path, CString* error = nullptr);
  // Writes the movie to `path` with a picture of its first frame beside it
  // (the same name with ".jpg"); the document keeps its own path, title
  // and modified flag. False, with `error`, when the movie is not written.
  bool SaveCopy(const CString& path, bool refreshTrees, CString* error = nullptr);
  // This document takes the other's movie, carrying its own wizard values
  // (the values of its root's parameters) over to it first; the other
  // document is left without a movie. False, and nothing changed, when
  // either has none.
  bool AdoptContentOf(CDorvoDoc& other);
  // Replaces the movie's content by that of another movie file, keeping
  // the wizard values, and records the file as the movie's template
  // origin. An empty path asks for the file; a missing one asks whether to
  // choose another. `path` comes back as the file used (empty when none).
  bool ReplaceContentFrom(CString& path);
  // Asks for the file (starting at the movie's own file or its template
  // origin), then ReplaceContentFrom.
  bool BrowseReplaceContent(CString& path);
  // ReplaceContentFrom with the movie's own folder as the current folder.
  bool ReplaceContent(CString& path);
  // The next new movie does not load the default template.
  static void SuppressDefaultTemplateOnce();

  // ---- the movie's own help ----
  // Looks for a help file that accompanies the movie, unless one was found
  // already: the movie's file with the extension ".chm", else that of the
  // movie file its content came from (its template origin).
  void FindHelpFile();
  // The movie's help file; empty when it has none.
  const CString& GetHelpFile() const { return m_helpFile; }
  // Opens MovieHelpPage with the desktop's viewer; false without one.
  bool ShowMovieHelp();
  // What Movie Help opens: the movie's own help file, else the page of the
  // installed user guide about movies; empty when there is neither.
  CString MovieHelpPage() const;
  BOOL OnOpenDocument(const CString& path) override { return OnOpenDocument(path, nullptr); }
  // Saves beside the target and renames over it: a failed save leaves the
  // old file as it was.
  bool OnSaveDocument(const CString& path, CString* error);
  // The save of the File Save path: a failure is shown, a success clears the
  // modified flag. It keeps the backup copy (.qbk) that the Backups
  // preferences ask for; a backup that cannot be written never stops the
  // save, the user is told after it.
  BOOL OnSaveDocument(const CString& path) override;
  // The movie file `path` was read into this document: the state a backup
  // "as it was when last opened" keeps.
  void NoteFileOpened(const CString& path) {
    m_openedPath = path;
    m_bOpenedBackupKept = false;
  }
  // A file that is not a movie, imported into this document; false with a
  // reason when it cannot be.
  bool OpenForeignFile(const CString& path, CString* error);
  int OpenForeignFile(const CString& path) override { return OpenForeignFile(path, nullptr) ? 1 : 0; }
  void DeleteContents() override;
  // A movie file is the archive of its root.
  void Serialize(CArchive& ar) override;
  void SerializeContent(CArchive& ar, bool full);

  // The title is the file's name without its extension; the root learns
  // the movie's path.
  void SetPathName(const CString& path, BOOL addToRecentList = TRUE) override;
  bool IsModified() const override { return CDocument::IsModified() != FALSE; }
  // A change of the flag is told to the document observers, unless the
  // document is being opened.
  void SetModifiedFlag(bool modified) override { SetModifiedFlag(modified ? TRUE : FALSE); }
  void SetModifiedFlag(BOOL modified = TRUE) override;
  // Set by the template while it opens or creates the document.
  void SetOpening(bool on) { m_bOpening = on; }
  bool IsOpening() const { return m_bOpening; }
  // Set once the document was first shown (opened or made new for the user).
  bool WasShown() const { return m_bShown; }
  void SetShown() { m_bShown = true; }
  void PushModifiedFlag();
  void PopModifiedFlag();
  // The undo record mode of a group of changes (see CUndoGroupGuard).
  int GetUndoRecordMode() const { return m_nUndoRecordMode; }
  void SetUndoRecordMode(int mode) { m_nUndoRecordMode = mode; }

  // The windows that show this document (a headless stand-in without any).
  IMovieDocumentWindows& GetWindows();

  // ---- the panels around a command ----
  // The property panels apply what is typed into them and not yet applied,
  // once per update cycle (until the outermost update scope ends): commands
  // that insert, paste, import, play or report call it first, so a value
  // still in a box reaches the objects it was typed for, as its own step.
  void CommitTextPanels();
  bool ArePanelsCommitted() const { return m_bPanelsCommitted; }
  // The panel that suits the selection comes forward (see
  // IMovieDocumentWindows::ShowProperties) with the keyboard focus in it.
  void ShowProperties(bool listOnly, bool scriptFirst);
  // The same after commands that insert or regroup, but the keyboard focus
  // stays where it was. The stage redraws with the frame's refresh when the
  // command's update scope ends.
  void ShowPropertiesKeepFocus(bool listOnly);

  // ---- closing ----
  // The Close command: refused while the movie is unclosable or has no
  // scene; a modified movie asks whether to save first (Cancel, or a save
  // that fails, keeps it open). True when the document was closed; the
  // document may be gone then.
  bool OnFileClose();
  // Whether the Close command is enabled.
  bool CanCloseMovie();
  // The timeline edited is a movie clip opened on its own (outside the
  // symbol editor): Close Movie Clip closes it, the close button of the
  // Layout tab closes the clip rather than the movie.
  bool IsMovieClipOpenSeparately();
  // Closes the document: the last visible movie is reset in place (or, when
  // closed to hide, stays hidden behind a new one); with other movies open
  // the most recently activated one becomes active and this one hides or
  // deletes itself. Do not use the document after the call.
  void CloseDocument();
  // The frame's tool and focus, then the root's after-open event.
  void AfterOpen();
  bool IsAfterOpenPending() const { return m_bAfterOpenPending; }
  void SetAfterOpenPending(bool on) { m_bAfterOpenPending = on; }
  bool IsCloseToHide() const override { return m_bCloseToHide; }
  void SetCloseToHide(bool on) override { m_bCloseToHide = on; }
  bool IsUnclosable() const override { return m_bUnclosable; }
  void SetUnclosable(bool on) override { m_bUnclosable = on; }
  // The most recently activated document wins when another must become
  // active.
  void TouchActivationTime();
  unsigned long long GetActivationTime() const { return m_activationTime; }
  // Stamped when the document is made, opened or made new.
  unsigned long long GetOpenTime() const { return m_openTime; }
  void TouchOpenTime();
  // Set by the application: component events (after open, before close)
  // do not run.
  static void SetComponentEventsSuppressed(bool on);
  static bool AreComponentEventsSuppressed();
  // Component events stay off for its lifetime (a movie read only to take
  // its content), then are as they were.
  class ComponentEventsOff {
   public:
    ComponentEventsOff() : m_previous(AreComponentEventsSuppressed()) { SetComponentEventsSuppressed(true); }
    ~ComponentEventsOff() { SetComponentEventsSuppressed(m_previous); }
    ComponentEventsOff(const ComponentEventsOff&) = delete;
    ComponentEventsOff& operator=(const ComponentEventsOff&) = delete;

   private:
    bool m_previous;
  };

  // ---- IMovieDocument, IDocRootOwner, CUndoListOwner ----
  CDorvoObj* GetDocRoot() override { return GetDocObj(); }
  void AddUndoState(const CString& label, bool editingFlag, bool withLibrary, const int* path, int pathLength,
                    bool force, int kind) override;
  bool SaveCopyAs(const CString& path) override;
  CObject* AsObject() override { return this; }
  bool StartPreview() override;
  void StopPreview() override;
  bool CanPreview() const override;
  CDocObj* GetUndoRoot() override { return m_pRoot.get(); }
  void SetModifiedFlagRaw(bool modified) override { CDocument::SetModifiedFlag(modified ? TRUE : FALSE); }

  // The extensions of the movie kinds (compared without case).
  static bool IsMovieFile(const CString& path);

  // ---- the tool the stage works with ----
  // Whose defaults the property pages edit while nothing is selected: the
  // drawing tools' shape template, the text tool's text template, or none
  // (the stage sets it when its tool changes).
  enum class ToolTemplate { kNone, kShape, kText };
  ToolTemplate GetToolTemplate() const { return m_toolTemplate; }
  void SetToolTemplate(ToolTemplate kind) { m_toolTemplate = kind; }
  // The display name of the tool in hand ("Rectangle Tool"), which the
  // Object panel's header shows while it edits that tool's defaults.
  const CString& GetToolName() const { return m_toolName; }
  void SetToolName(const CString& name) { m_toolName = name; }

  // ---- the AutoSave setting ----
  // The minutes between automatic saves that the preferences keep in
  // "QMVfiles"/"AutoSave" (0: off). The program keeps and edits the value
  // only; nothing saves on a timer. Read once (a missing entry is read again
  // next time); below 1 answers 0.
  static int GetAutoSaveSetting();
  // Stores minutes of at least 1 as they are, anything else as 0.
  static void SetAutoSaveSetting(int minutes);

 private:
  friend class DocUpdateScope;
  // Empties the movie after a read that failed, with what the read made.
  void DiscardFailedRead();
  std::unique_ptr<CDocObj> m_pRoot;
  std::unique_ptr<CStateList> m_pUndo;
  int m_nUpdateScopeDepth = 0;
  std::vector<bool> m_modifiedStack;
  int m_nUndoRecordMode = 0;
  bool m_bAfterOpenPending = false;
  ToolTemplate m_toolTemplate = ToolTemplate::kNone;
  CString m_toolName;
  // The answer to the question about unsupported audio settings: 0 not
  // asked, 1 changed, 2 kept.
  int m_audioSettingsAnswer = 0;
  bool m_bCloseToHide = false;
  bool m_bUnclosable = false;
  // The save under way may offer Save As when the file's folder refuses
  // the write; the user took the offer.
  bool m_bOfferSaveAs = false;
  bool m_bSaveAsTaken = false;
  // The last save failed because the file or its folder may not be written.
  bool m_bLastSaveDenied = false;
  bool m_bLoadCancelled = false;
  bool m_bSaveCancelled = false;
  bool m_bOpening = false;
  // Set while a template is read: the open leaves the current folder alone.
  bool m_bSilent = false;
  // The backup of a user's save: made between writing the new file and
  // putting it in place (MakeBackup); the reason when it failed.
  void MakeBackup(const CString& path);
  // After a user's save, the movie's SWF file beside it, as the Export
  // preferences' "When saving" says: always, when the user agrees, or not.
  void ExportSwfAfterSave(const CString& path);
  bool m_bBackupOnSave = false;
  CString m_backupError;
  // The file last opened into this document, and whether its backup "as it
  // was when last opened" was kept since.
  CString m_openedPath;
  bool m_bOpenedBackupKept = false;
  bool m_bPreviewCopy = false;
  bool m_bQuietSave = false;
  bool m_bShown = false;
  bool m_bPanelsCommitted = false;
  unsigned long long m_activationTime = 0;
  unsigned long long m_openTime = 0;
  CString m_helpFile;
};

// The message for a file that cannot be opened: its path and the reason
// (string 7814, "unable to read", when none is known).
CString CannotOpenMessage(const CString& path, const CString& reason);

// While one is open, opened files do not join the recent-file list.
class RecentListSuppressScope {
 public:
  RecentListSuppressScope() : m_previous(s_on) { s_on = true; }
  ~RecentListSuppressScope() { s_on = m_previous; }
  RecentListSuppressScope(const RecentListSuppressScope&) = delete;
  RecentListSuppressScope& operator=(const RecentListSuppressScope&) = delete;
  static bool IsOn() { return s_on; }

 private:
  bool m_previous;
  static inline bool s_on = false;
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
