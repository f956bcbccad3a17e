// What the movie object model tells, and asks of, the parts of the
// application that show it: tree panels, stage tools, text objects, file
// locations and the progress display. The application installs its
// implementation; the default one is headless and answers as a program
// without windows would (nothing to refresh, no tool active, no folders).
#pragma once

#include "model/cached_options.h"
#include "platform/cstring.h"

class CDorvoObj;
class IDocRoot;

class IModelServices {
 public:
  virtual ~IModelServices() = default;

  // ---- tree panels ----
  virtual void TreesRefreshObject(CDorvoObj* /*object*/) {}
  virtual void TreesExpandedChanged(CDorvoObj* /*object*/) {}
  virtual void TreesObjectRemoved(CDorvoObj* /*object*/) {}
  virtual void TreesObjectSelected(CDorvoObj* /*object*/, CDorvoObj* /*parent*/) {}
  virtual void TreesObjectDeselected(CDorvoObj* /*object*/, CDorvoObj* /*parent*/) {}
  virtual void RefreshAllTrees() {}

  // ---- stage tools ----
  // Empties the select tool's stage marks when they belong to `symbol`
  // (or to any symbol when it is null).
  virtual void ClearStageMarksFor(CDorvoObj* /*symbol*/) {}
  // The temporary group that stands for a multiple selection while it is
  // transformed as a whole, or null.
  virtual CDorvoObj* GetGroupTransformObject() { return nullptr; }
  // Dissolves that group (the selection changes under it).
  virtual void DissolveGroupTransform() {}
  // Ends in-place text editing of an object other than the current
  // timeline symbol, when the text tool is editing one.
  virtual void EndForeignTextEditing() {}

  // ---- files ----
  // The folder of a location kind (1: the program's folder; 9-12 and
  // 17-20: built-in and active folders of the effects, movie-template,
  // project-template and components locations); empty when none.
  virtual CString GetLocationFolder(int /*kind*/) { return CString(); }
  // The remembered working folder for movie documents, and its setter.
  virtual CString GetMovieWorkingFolder() { return CString(); }
  virtual void SetMovieWorkingFolder(const CString& /*folder*/) {}
  // The folder of the program file.
  virtual CString GetProgramFolder() { return CString(); }

  // ---- loading ----
  // Empties the process-wide lists of notices collected while objects load
  // (as the document does after a load).
  virtual void ClearLoadNotices() {}

  // Frees what the image caches hold (memory ran out).
  virtual void FlushImageCaches() {}

  // ---- progress ----
  virtual void StartProgress(const CString& /*path*/) {}
  virtual void DisableProgress() {}
  virtual void EnableProgress() {}
  // Updates the progress display of a long load or save; false when the
  // user cancelled.
  virtual bool SetProgress(const CString& /*text*/, double /*fraction*/) { return true; }

  // ---- the group transform of a multiple selection (stage tools) ----
  // Takes over a group object read from a stream (the services own it
  // from then on); false when they keep none.
  virtual bool AdoptGroupTransformObject(CDorvoObj* /*group*/) { return false; }
  // `symbol`'s origin is about to move onto its reference point: when it
  // is that group, what the group kept as it was built moves with it.
  virtual void SyncGroupTransformTranslation(CDorvoObj* /*symbol*/) {}
  // The option "TransformAsGroup" of the group transform; a change lets a
  // built group go at once.
  virtual bool GetTransformAsGroup() { return false; }
  virtual void SetTransformAsGroup(bool /*on*/) {}

  // ---- panels and tools that hold objects ----
  // The property panels let go of `object` (it is being torn down).
  virtual void ReleasePanelObject(CDorvoObj* /*object*/) {}
  // The select tool forgets `object` when it is its current target.
  virtual void ClearSelectToolTarget(CDorvoObj* /*object*/) {}
  virtual bool IsSelectToolIdle() { return true; }
  virtual bool IsTextToolCurrent() { return false; }
  virtual bool IsPolyToolCurrent() { return false; }
  // Some window holds the mouse capture (a drag is running).
  virtual bool HasMouseCapture() { return false; }
  // The outline colour of symbols without a parent symbol.
  virtual int GetHighlightColor() { return int(GetOptionHighlightColor()); }
  // The effect settings panel shows `effect`.
  virtual void RefreshEffectSheet(CDorvoObj* /*effect*/) {}
  // The trees show the children of `object` again.
  virtual void TreesReshowChildren(CDorvoObj* /*object*/) {}
  // ---- the timeline panel and the pages that show the current frame ----
  // The timeline panel draws its frames again.
  virtual void RedrawTimeline() {}
  // Holds the timeline panel's drawing while frames are rewritten (the
  // calls nest: each hold is released once).
  virtual void HoldTimelineRedraw(bool /*hold*/) {}
  // The transform, reshape, colour-transform, filter-list, align and guide
  // pages that are open show the current frame again.
  virtual void RefreshFramePages() {}
  // The document the user works in, for objects that belong to none.
  virtual IDocRoot* GetActiveDocRoot() { return nullptr; }
};

// The installed services (a headless default when none is installed).
IModelServices& ModelServices();

// The advisory a text object gives as it is selected (about device fonts
// under a transform the player cannot show them through). The text layer
// installs it; until then selecting a text checks nothing.
using SelectedTextCheck = void (*)(CDorvoObj& text);
void SetSelectedTextCheck(SelectedTextCheck check);
void RunSelectedTextCheck(CDorvoObj& text);

// Installs `services` (null: the headless default); returns the previous one.
IModelServices* SetModelServices(IModelServices* services);
