/*
 * Keeps the list of top-level frames and the one main window among them, and routes file opening
 * to that window's document. Creating, activating, closing and destroying a frame each update
 * g_mainWnd, which the lookups for the main frame and its document read. The template loads into
 * the document found this way and falls back to a new frame when there is none.
 */
#include "shell/framework/mti_frame.h"

#include <wx/app.h>

#include <algorithm>

#include "platform/docview.h"
#include "platform/services.h"
#include "shell/framework/wx_convert.h"

IMPLEMENT_DYNAMIC(CXMTIFrameWnd, CXFrameWnd)
IMPLEMENT_DYNAMIC(CXMTIDocTemplate, CDocTemplate)

std::vector<CXMTIFrameWnd*> CXMTIFrameWnd::s_frames;

namespace {
wxWindow* g_mainWnd = nullptr;
}

wxWindow* AfxGetMainWnd() { return g_mainWnd; }

void AfxSetMainWnd(wxWindow* w) {
  g_mainWnd = w;
  // A null window clears g_mainWnd but is not passed on to the application as its top window.
  if (wxTheApp && w) wxTheApp->SetTopWindow(w);
}

CXMTIFrameWnd* GetMainMTIFrame() { return dynamic_cast<CXMTIFrameWnd*>(g_mainWnd); }

CXDocument* GetMainMTIDocument() {
  CXMTIFrameWnd* f = GetMainMTIFrame();
  return f ? dynamic_cast<CXDocument*>(f->GetActiveDocument()) : nullptr;
}

CXMTIFrameWnd::CXMTIFrameWnd() = default;

CXMTIFrameWnd::~CXMTIFrameWnd() {
  auto it = std::find(s_frames.begin(), s_frames.end(), this);
  if (it != s_frames.end()) s_frames.erase(it);
  // The frame has left the list by now, so back() cannot return the one being destroyed.
  if (g_mainWnd == this) AfxSetMainWnd(s_frames.empty() ? nullptr : s_frames.back());
}

bool CXMTIFrameWnd::LoadFrame(wxWindow* parent, const wxString& title, const wxPoint& pos, const wxSize& size,
                              long style) {
  // This must come before the new frame takes over as main window, since the state to save is that
  // of the current one.
  if (!s_frames.empty()) SaveWorkspaceOfMainWindow();
  wxWindow* previous = g_mainWnd;
  if (!Create(parent, wxID_ANY, title, pos, size, style)) {
    // A failed frame must not stay the main window.
    g_mainWnd = previous;
    return false;
  }
  BindCommandRouting();
  Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& e) {
    OnActivateFrame(e.GetActive());
    e.Skip();
  });
  Bind(wxEVT_CLOSE_WINDOW, &CXMTIFrameWnd::OnCloseFrame, this);
  s_frames.push_back(this);
  AfxSetMainWnd(this);
  return true;
}

void CXMTIFrameWnd::CloseAllFrames() {
  // The loop runs over a copy, and each close waits for the event queue, so frames leaving
  // s_frames cannot disturb it. The call is queued on the frame itself, and wxWidgets drops it if
  // the frame is destroyed first.
  for (CXMTIFrameWnd* f : std::vector<CXMTIFrameWnd*>(s_frames)) f->CallAfter([f] { f->Close(); });
}

void CXMTIFrameWnd::OnActivateFrame(bool active) {
  if (active) AfxSetMainWnd(this);
}

void CXMTIFrameWnd::OnCloseFrame(wxCloseEvent& e) {
  CDocument* doc = GetActiveDocument();
  // The document is asked only when the close can be refused; a forced close goes straight on.
  if (doc && e.CanVeto() && !doc->CanCloseFrame(this)) {
    e.Veto();
    return;
  }
  OnFrameClosing();
  // Destroying a top-level window is deferred, so the role is handed over now rather than left to
  // the destructor. The newest other frame gets it: of A, B and C, closing C picks B and closing A
  // picks C.
  if (s_frames.size() >= 2 && g_mainWnd == this) {
    // Not the end of the application: another frame takes over.
    for (auto it = s_frames.rbegin(); it != s_frames.rend(); ++it)
      if (*it != this) {
        AfxSetMainWnd(*it);
        break;
      }
  }
  if (doc && doc->m_bAutoDelete) {
    // Stays true for a document without views, which is then closed along with this frame.
    bool allHere = true;
    for (CView* v : doc->GetViews())
      if (v->GetParentFrame() != this) allHere = false;
    if (allHere) {
      // Closing the document destroys the frames of its views; a document
      // shown in this frame without a view of its own (the main frame's
      // start document) leaves it, and the frame goes as asked.
      doc->OnCloseDocument();
      // Closing the document may already have destroyed this frame through its views.
      if (!IsBeingDeleted()) Destroy();
      return;
    }
    // A view in another frame still needs the document, so it is told of the closing frame and
    // stays open.
    doc->PreCloseFrame(this);
  }
  Destroy();
}

CDocument* CXMTIDocTemplate::OpenDocumentFile(const CString& path, BOOL makeVisible) {
  CXMTIFrameWnd* frame = GetMainMTIFrame();
  CXDocument* doc = GetMainMTIDocument();
  if (!frame || !doc) return OpenDocumentFileInNewFrame(path, makeVisible);
  CString full;
  if (!path.IsEmpty()) {
    full = NormalizeOpenPath(path);
    CDocument* match = nullptr;
    if (MatchDocType(full, match) == yesAttemptForeign) {
      doc->OpenForeignFile(full);
      return doc;
    }
  }
  if (!doc->SaveModified()) return nullptr;
  if (!full.IsEmpty()) {
    CWaitCursor wait;
    const BOOL wasModified = doc->IsModified();
    // Cleared so that the flag shows, after a failed load, whether the contents were touched. If
    // it is still clear, the old document is intact and gets its earlier flag back.
    doc->SetModifiedFlag(FALSE);
    if (!doc->OnOpenDocument(full)) {
      if (doc->IsModified()) {
        // The contents were partly replaced: a new, untitled document.
        SetDefaultTitle(doc);
        doc->OnNewDocument();
      } else {
        doc->SetModifiedFlag(wasModified);
      }
      return nullptr;
    }
    doc->SetPathName(full);
  } else {
    SetDefaultTitle(doc);
    if (!makeVisible) doc->m_bEmbedded = TRUE;
    if (!doc->OnNewDocument()) return nullptr;
    // Counted only once the new document has succeeded.
    ++m_nUntitledCount;
  }
  InitialUpdateFrame(frame, doc, makeVisible);
  return doc;
}

CDocument* CXMTIDocTemplate::OpenDocumentFileInNewFrame(const CString& path, BOOL makeVisible) {
  return CDocTemplate::OpenDocumentFile(path.IsEmpty() ? path : NormalizeOpenPath(path), makeVisible);
}
