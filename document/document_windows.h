// What closing and opening a movie document need of the windows: the main
// frame, the application's activation and the stage preview. The window
// issues implement it and install it on the movie template; without one the
// document runs headless (no frame, nothing to activate or stop).
#pragma once

#include <functional>

#include "platform/cstring.h"
#include "platform/types.h"

class CDorvoDoc;
class CFrameBase;

// The stage's select tool as the movie's edit permissions read it: whether
// it is the current tool and which of its working modes is chosen (each
// off while a key holds another tool temporarily).
struct SSelectToolState {
  bool current = false;
  bool transform = false;    // scales, turns and skews through the handles
  bool perspective = false;  // moves the corners of a shape's frame
  bool reshape = false;      // moves the points of shapes
  // The fill transform tool is the stage's tool: the Transform panel edits
  // the selected shape's gradient or bitmap fill.
  bool fillTransform = false;
};

class IMovieDocumentWindows {
 public:
  virtual ~IMovieDocumentWindows() = default;
  // The main frame is on its way to closing.
  virtual bool IsFrameClosing() const { return false; }
  // Stops the stage preview when it plays the document's movie.
  virtual void StopPlaying(CDorvoDoc*) {}
  // Starts the stage preview of the document's movie (what its root's
  // play request names); false when nothing plays.
  virtual bool StartPlaying(CDorvoDoc*) { return false; }
  // A stage that can play the document's movie is there.
  virtual bool CanPlay(CDorvoDoc*) { return false; }
  // The File New command sent to the main window: a new movie becomes the
  // active document.
  virtual void SendFileNew() {}
  // The document the main frame shows (null when none).
  virtual CDorvoDoc* GetActiveMovieDocument() { return nullptr; }
  // The application makes the document active.
  virtual void ActivateDocument(CDorvoDoc*) {}
  // The window share of a document's after-open step: the frame returns to
  // its default tool and takes the keyboard focus.
  virtual void AfterOpen(CDorvoDoc*) {}
  // The frame's panels and stage refresh once when the outermost update
  // scope of a document ends (without `refresh` the frame only draws
  // again).
  virtual void BeginUpdateScope(CDorvoDoc*) {}
  virtual void EndUpdateScope(CDorvoDoc*, bool /*refresh*/ = true) {}
  // Inside the outermost scope: the frame refreshes as at its end and
  // stays in the scope.
  virtual void FlushUpdateScope(CDorvoDoc*) {}
  // The frame's panels refresh and the frame repaints now, whether an
  // update scope is open or not.
  virtual void RefreshFrameNow(CDorvoDoc*) {}
  // Lets the frame offer the project wizard (posted, runs later).
  virtual void PostAutoShowProjectWizard() {}

  // ---- opening ----
  // The main frame that shows the movies; null: none yet (headless, or
  // before the first document).
  virtual CFrameBase* GetMainFrame() { return nullptr; }
  // A new movie was given its default title; the frame shows it.
  virtual void OnDefaultTitle(CDorvoDoc*) {}
  // The frame's current page returns to its first one.
  virtual void ResetCurrentPage(CDorvoDoc*) {}
  // The first document shown in the frame: its window updates are unlocked,
  // its first-show state cleared and the stage's initial zoom applied.
  virtual void OnFirstShow(CDorvoDoc*) {}
  // An opened file joins the recent-file list.
  virtual void AddToRecentFileList(const CString&) {}
  // The movie was saved and is now that file: the title and the lists of
  // open movies name it.
  virtual void OnSavedUnderName(CDorvoDoc*) {}

  // ---- what design-time scripts reach ----
  // The zoom of the stage view that shows the document (1 = 100%); false
  // when no stage view shows it.
  virtual bool GetStageZoom(CDorvoDoc*, double& /*zoom*/) { return false; }
  // Zooms that stage view about its window's centre; false without one.
  virtual bool SetStageZoom(CDorvoDoc*, double /*zoom*/) { return false; }
  // The frame lays out and refreshes its panels.
  virtual void RefreshPanels(CDorvoDoc*) {}
  // Runs a command that the main frame handles for the document (testing
  // in a browser ...); false when nothing handled it.
  virtual bool RunFrameCommand(CDorvoDoc*, UINT /*id*/) { return false; }

  // ---- the panels ----
  // Every property panel applies what is typed into it and not yet applied
  // (a value still in a box that has the focus).
  virtual void CommitPanelEdits(CDorvoDoc*) {}
  // Brings the panel that suits the selection forward: the effect settings
  // for a selected effect, the script panel for a selected event when
  // `scriptFirst`, else the Object panel (with `listOnly`: the parameters
  // panel of an object that has parameters). `keepFocus` gives the
  // keyboard focus back to where it was.
  virtual void ShowProperties(CDorvoDoc*, bool /*listOnly*/, bool /*scriptFirst*/, bool /*keepFocus*/) {}

  // ---- the script panel ----
  // The script panel shows the document's script with part of its text
  // selected: the Edit menu's Delete, Copy and Cut then act on that text.
  virtual bool HasScriptTextSelection(CDorvoDoc*) { return false; }
  // Runs Delete, Copy or Cut (57632, 57634, 57635) on the script panel's
  // selected text; false when the panel is not showing.
  virtual bool RunScriptTextCommand(CDorvoDoc*, UINT /*editId*/) { return false; }

  // ---- the stage ----
  // The select tool of the stage that shows the document; false when no
  // stage shows it (the permissions then take their headless rules).
  virtual bool GetSelectToolState(CDorvoDoc*, SSelectToolState& /*state*/) { return false; }
  // Whether the stage that shows the document types into a text with its
  // text tool now.
  virtual bool IsTypingText(CDorvoDoc*) { return false; }
  // Types the characters at that text tool's caret as keys would, and gives
  // the stage the keyboard; false while no text is being typed into.
  virtual bool TypeIntoText(CDorvoDoc*, const CString& /*chars*/) { return false; }
  // Runs `change` (which may replace the characters of the text the text
  // tool types into) and puts that tool's caret back where it was drawn
  // on the stage; without such a text, only runs it.
  virtual bool KeepTypingCaret(CDorvoDoc*, const std::function<bool()>& change) { return change(); }
};

// The frame's update scope: its panels refresh once when the outermost one
// ends.
class CWindowUpdateScope {
 public:
  CWindowUpdateScope(IMovieDocumentWindows& windows, CDorvoDoc* doc) : m_windows(windows), m_doc(doc) {
    m_windows.BeginUpdateScope(m_doc);
  }
  ~CWindowUpdateScope() { m_windows.EndUpdateScope(m_doc); }
  CWindowUpdateScope(const CWindowUpdateScope&) = delete;
  CWindowUpdateScope& operator=(const CWindowUpdateScope&) = delete;

 private:
  IMovieDocumentWindows& m_windows;
  CDorvoDoc* m_doc;
};
