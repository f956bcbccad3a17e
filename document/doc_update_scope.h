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

  // When this is the outermost scope, its end lets the frame draw again
  // but leaves the panels as they are (the caller refreshes what it
  // wants, or another document's scope does).
  void SetNoRefresh(bool noRefresh) { m_bNoRefresh = noRefresh; }
  // Shows what the scope has changed so far, as the end of the outermost
  // scope would, and goes on: nothing in a nested scope or while the
  // movie compiles, since the outermost end refreshes then.
  void Flush();

  // A document deleted while scopes of it are open (a script closed it):
  // they forget it, and the frame draws again without refreshing for it.
  static void OnDocumentDeleted(CDorvoDoc* doc);

 private:
  CDorvoDoc* m_doc;
  bool m_bNoRefresh = false;
};

// Shows the document's movie in the frame at once, inside an update scope
// too: the panels and trees take what changed and the frame repaints now
// (a long load or paste shows where it is, a question asked in its middle
// sees the movie as it is). Nothing for a null document.
void RefreshMainFrameNow(CDorvoDoc* doc);
