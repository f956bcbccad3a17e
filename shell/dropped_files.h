// Files dropped on the main frame from the desktop: movies, backups and
// projects open; every other file is imported into the active movie (a new
// movie when the active one is empty), each import one undo entry, and what
// the imports brought ends up selected.
#pragma once

#include <vector>

#include <wx/dnd.h>

#include "platform/cstring.h"

class CDorvoFrame;

// The work of a drop; `frame` is the frame the files fell on.
void HandleDroppedFiles(CDorvoFrame& frame, const std::vector<CString>& paths);

class CFrameDropTarget : public wxFileDropTarget {
 public:
  explicit CFrameDropTarget(CDorvoFrame& frame) : m_frame(frame) {}
  bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& names) override;

 private:
  CDorvoFrame& m_frame;
};
