// SymbolChangeGuard: held while the children of a symbol change (added,
// removed, reordered, grouped, relinked). While it lives, the reference and
// transformation points of the symbol and of its ancestors up to the scene
// are frozen at their absolute positions; when it ends, their kinds come
// back and custom offsets are recomputed against the new bounds, so that the
// points stay where they were. Guards nest: the outermost one that reaches a
// symbol handles it.
#pragma once

class CDorvoObj;

class SymbolChangeGuard {
 public:
  // `symbol`: the symbol whose children change, or null. Only plain symbols
  // (groups) and movie clips are guarded.
  explicit SymbolChangeGuard(CDorvoObj* symbol);
  ~SymbolChangeGuard();
  SymbolChangeGuard(const SymbolChangeGuard&) = delete;
  SymbolChangeGuard& operator=(const SymbolChangeGuard&) = delete;

  // Number of guards alive now.
  static int GetDepth();

 private:
  bool m_started = false;
};
