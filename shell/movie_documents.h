// The application's movies in the main frame: the movie template, through
// which every file and every new movie is opened, and the window side of
// opening and closing (the frame shows one movie at a time; closing the
// frame first closes every movie, each after its save prompt).
#pragma once

#include <functional>

#include <memory>
#include <vector>

#include "controls/document_selector.h"
#include "document/document_windows.h"
#include "platform/document_activity.h"
#include "platform/cstring.h"

class CDocument;
class CDorvoDoc;
class CXFrameWnd;
class DorvoDocTemplate;
class wxCloseEvent;
class wxWindowDestroyEvent;

class CXRecentFileList;
class RedrawCover;
class SavedFocus;
class wxWindow;

// Whether the window is the script editor (an editing control that keeps
// its own text and undo).
bool IsScriptEditorWindow(const wxWindow* w);

class CMovieDocuments : public IMovieDocumentWindows, public DocumentActivityObserver, public IDocumentSelectorHost {
 public:
  // `frame` (not owned) shows the movies; it must outlive this object or
  // be forgotten first (SetFrame(nullptr)).
  explicit CMovieDocuments(CXFrameWnd* frame);
  ~CMovieDocuments() override;
  CMovieDocuments(const CMovieDocuments&) = delete;
  CMovieDocuments& operator=(const CMovieDocuments&) = delete;

  void SetFrame(CXFrameWnd* frame);
  // Called when the outermost update scope of a movie ends, after an undo
  // or redo, and when another movie becomes the active one: the stage
  // follows.
  std::function<void()> onMoviesChanged;
  // The outermost edit scope of a movie ended (after the refresh).
  std::function<void(CDorvoDoc*)> onEditEnded;
  // Opened and saved movies join this list (not owned; null: none).
  void SetRecentList(CXRecentFileList* list) { m_pRecent = list; }
  // Opened project files join this list (not owned; null: none).
  void SetRecentProjectList(CXRecentFileList* list) { m_pRecentProjects = list; }
  // The movie a project file opens: its "open" entry, resolved against the
  // project's folder (never outside it), else the project's own name with
  // ".qmv".
  static CString MovieOfProject(const CString& projectPath);
  DorvoDocTemplate& GetTemplate() { return *m_pTemplate; }

  // A movie file, a file to import, or (empty) a new movie; null after the
  // reason was shown. A name without its ".qmv" finds the movie file; a
  // backup file opened is followed by a warning.
  CDocument* OpenDocumentFile(const CString& path);
  // Makes the movie the one the frame shows; `stamp` makes it the most
  // recently activated.
  bool ActivateDocument(CDorvoDoc* doc, bool stamp);
  // Every open movie closed (each asked to save first); false when the
  // user cancelled, and what was not closed stays open.
  bool CloseAllMovies();
  // Before the program ends: every changed movie saved or given up (each
  // asked), then, while uploads run, whether to stop them. False when the
  // user cancelled or wants the uploads to go on: everything stays open.
  bool SaveAllModifiedAndStopUploads();
  // Deletes the documents without asking (the program ends).
  void DeleteAllDocuments();

  // The stage's preview of a movie (set by the frame that holds the stage).
  std::function<bool(CDorvoDoc*)> onStartPlaying;
  std::function<void(CDorvoDoc*)> onStopPlaying;
  std::function<bool(CDorvoDoc*)> canPlay;
  // What scripts reach of the frame that shows a movie (set by the frame).
  std::function<bool(CDorvoDoc*, double&)> getStageZoom;
  std::function<bool(CDorvoDoc*, double)> setStageZoom;
  std::function<void(CDorvoDoc*)> refreshPanels;
  std::function<bool(CDorvoDoc*, UINT)> runFrameCommand;
  std::function<bool(CDorvoDoc*, SSelectToolState&)> getSelectToolState;
  std::function<bool(CDorvoDoc*)> isTypingText;
  std::function<bool(CDorvoDoc*, const CString&)> typeIntoText;
  std::function<bool(CDorvoDoc*, const std::function<bool()>&)> keepTypingCaret;

  // ---- IMovieDocumentWindows ----
  bool IsFrameClosing() const override { return m_bFrameClosing; }
  bool StartPlaying(CDorvoDoc* doc) override { return onStartPlaying && onStartPlaying(doc); }
  void StopPlaying(CDorvoDoc* doc) override {
    if (onStopPlaying) onStopPlaying(doc);
  }
  bool CanPlay(CDorvoDoc* doc) override { return canPlay && canPlay(doc); }
  bool GetStageZoom(CDorvoDoc* doc, double& zoom) override { return getStageZoom && getStageZoom(doc, zoom); }
  bool SetStageZoom(CDorvoDoc* doc, double zoom) override { return setStageZoom && setStageZoom(doc, zoom); }
  void RefreshPanels(CDorvoDoc* doc) override {
    if (refreshPanels) refreshPanels(doc);
  }
  bool RunFrameCommand(CDorvoDoc* doc, UINT id) override { return runFrameCommand && runFrameCommand(doc, id); }
  bool GetSelectToolState(CDorvoDoc* doc, SSelectToolState& state) override {
    return getSelectToolState && getSelectToolState(doc, state);
  }
  bool IsTypingText(CDorvoDoc* doc) override { return isTypingText && isTypingText(doc); }
  bool TypeIntoText(CDorvoDoc* doc, const CString& chars) override { return typeIntoText && typeIntoText(doc, chars); }
  bool KeepTypingCaret(CDorvoDoc* doc, const std::function<bool()>& change) override {
    return keepTypingCaret ? keepTypingCaret(doc, change) : change();
  }
  void SendFileNew() override;
  CDorvoDoc* GetActiveMovieDocument() override;
  void ActivateDocument(CDorvoDoc* doc) override;
  // While several files picked at once open, the movies opened are not
  // made active one after the other: only the last, when the batch ends.
  void SetSuppressActivation(bool on);
  CFrameBase* GetMainFrame() override;
  void OnDefaultTitle(CDorvoDoc* doc) override;
  void AddToRecentFileList(const CString& path) override;
  void BeginUpdateScope(CDorvoDoc* doc) override;
  void EndUpdateScope(CDorvoDoc* doc, bool refresh = true) override;
  void FlushUpdateScope(CDorvoDoc* doc) override;
  void RefreshFrameNow(CDorvoDoc* doc) override;
  void PostAutoShowProjectWizard() override;
  void CommitPanelEdits(CDorvoDoc* doc) override;
  void ShowProperties(CDorvoDoc* doc, bool listOnly, bool scriptFirst, bool keepFocus) override;
  bool HasScriptTextSelection(CDorvoDoc* doc) override;
  bool RunScriptTextCommand(CDorvoDoc* doc, UINT editId) override;
  // Whether an update scope of the frame is open.
  bool IsInUpdateScope() const { return m_nScopeDepth > 0; }
  // How many times the frame refreshed at the end of its outermost scope.
  int GetRefreshCount() const { return m_nRefreshes; }
  // Frees the movie objects that edits deleted, once every window has let
  // go of them; nothing while an update scope is open (its end posts it
  // again).
  void ReleaseDeletedObjects();

  // ---- IDocumentSelectorHost (the Windows dialog and the tab strip) ----
  std::vector<CDocument*> GetOpenDocuments() override;
  CDocument* GetActiveDocument() override;
  void ActivateDocument(CDocument* doc) override;
  bool IsUnclosable(CDocument* doc) override;
  bool HasContent(CDocument* doc) override;
  bool GetTabColour(CDocument* doc, COLORREF& colour) override;
  void SaveAs(CDocument* doc) override;
  void CloseDocument(CDocument* doc) override;
  void CloseAll() override;
  void SaveAll() override;
  void RunCommand(UINT command) override;

  // ---- DocumentActivityObserver ----
  void OnModifiedChanged(CDocument* doc, BOOL modified) override;
  void OnDocumentListChanged() override;
  void OnBeforeUndoRedo(CDocument* doc) override;
  void OnAfterUndoRedo(CDocument* doc) override;

 private:
  void OnFrameClose(wxCloseEvent& e);
  void OnFrameDestroyed(wxWindowDestroyEvent& e);
  void ShowTitle();
  // What the end of the outermost scope refreshes: the title, the panels
  // and the stage.
  void RefreshAfterEdit();
  // Freezes the frame for an open update scope.
  void CoverFrame();

  std::unique_ptr<DorvoDocTemplate> m_pTemplate;
  CXFrameWnd* m_pFrame = nullptr;
  CXRecentFileList* m_pRecent = nullptr;
  CXRecentFileList* m_pRecentProjects = nullptr;
  int m_nScopeDepth = 0;
  // While the outermost update scope lasts: the frame does not draw, and
  // the focus goes back where it was at its end.
  std::unique_ptr<RedrawCover> m_pScopeCover;
  std::unique_ptr<SavedFocus> m_pScopeFocus;
  int m_nRefreshes = 0;
  // A release of deleted objects waits for the frame's event loop.
  bool m_bReleasePosted = false;
  std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
  CDorvoDoc* m_pActive = nullptr;
  bool m_bSuppressActivation = false;
  CDorvoDoc* m_pPendingActivation = nullptr;
  bool m_bFrameClosing = false;
};
