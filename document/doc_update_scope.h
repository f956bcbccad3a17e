// DocUpdateScope: every edit of a movie runs inside one. Scopes of one
// document nest; while any is open the frame only records what needs a
// refresh, and the end of the outermost one refreshes the panels, the trees
// and the stage's dirty area once (through the document's windows).
#pragma once

class CDorvoDoc;

class DocUpdateScope {
 public:
  // `doc` may be null: the scope then does nothing.
  explicit DocUpdateScope(CDorvoDoc* doc);
  ~DocUpdateScope();
  DocUpdateScope(const DocUpdateScope&) = delete;
  DocUpdateScope& operator=(const DocUpdateScope&) = delete;

  // Whether a scope of the document is open.
  static bool IsOpen(const CDorvoDoc* doc);

 private:
  CDorvoDoc* m_doc;
};
