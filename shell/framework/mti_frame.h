// Several top-level frames, each an independent main window with its own
// docking layout and one document at a time. One list holds every frame in
// the order of creation; the application's main window is the frame most
// recently activated and moves to the last frame of the list when it is
// destroyed. Opening a file reuses the document of the main frame; only
// without one does the template create a document with a new frame.
#pragma once

#include <vector>

#include "shell/framework/frame.h"

class CXMTIFrameWnd : public CXFrameWnd {
  DECLARE_DYNAMIC(CXMTIFrameWnd)

 public:
  CXMTIFrameWnd();
  ~CXMTIFrameWnd() override;

  // Makes the window; on success the frame joins the list and becomes the
  // main window. A second frame starts with the layout the user sees in the
  // first (its state is saved first).
  virtual bool LoadFrame(wxWindow* parent, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                         const wxSize& size = wxDefaultSize, long style = wxDEFAULT_FRAME_STYLE);

  static const std::vector<CXMTIFrameWnd*>& GetFrames() { return s_frames; }
  // Asks every frame to close, first to last; they close later, each
  // through its own close handling.
  static void CloseAllFrames();

 protected:
  // Activation makes the frame the main window.
  virtual void OnActivateFrame(bool active);
  // With several frames, closing one does not end the application.
  virtual void OnCloseFrame(wxCloseEvent& e);
  // Asks the kit's workspace to save the state of the current main window.
  virtual void SaveWorkspaceOfMainWindow() {}
  // The frame is about to go (nothing refused the close).
  virtual void OnFrameClosing() {}

 private:
  static std::vector<CXMTIFrameWnd*> s_frames;
};

// The application's main window (the most recently activated frame).
wxWindow* AfxGetMainWnd();
void AfxSetMainWnd(wxWindow* w);
// The main window when it is a multi-top-level frame, else null.
CXMTIFrameWnd* GetMainMTIFrame();
// The main frame's active document, when it is a CXDocument.
class CXDocument;
CXDocument* GetMainMTIDocument();

class CXMTIDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CXMTIDocTemplate)

 public:
  using CDocTemplate::CDocTemplate;
  // Reuses the main frame's document (a foreign file is imported into it);
  // without a main frame or document, a new document in a new frame.
  CDocument* OpenDocumentFile(const CString& path, BOOL makeVisible = TRUE) override;
  virtual CDocument* OpenDocumentFileInNewFrame(const CString& path, BOOL makeVisible = TRUE);
};
