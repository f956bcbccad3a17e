// Access to the active movie document from any dialog, page or panel.
#pragma once

class CDocument;

class CXGetDocument {
 public:
  virtual ~CXGetDocument() = default;
  // The document of the main frame's active view; null when there is no
  // main window, no active view or no document.
  virtual CDocument* GetDocument();
};
