// SymbolChangeGuard: held while a children list changes. The symbol code
// installs what happens at the start and at the end of a change (it keeps
// reference points in place and refreshes bounds and caches once, after the
// outermost change); guards nest.
#pragma once

class CDorvoObj;

class SymbolChangeGuard {
 public:
  // `symbol`: the symbol whose children change, or null.
  explicit SymbolChangeGuard(CDorvoObj* symbol);
  ~SymbolChangeGuard();
  SymbolChangeGuard(const SymbolChangeGuard&) = delete;
  SymbolChangeGuard& operator=(const SymbolChangeGuard&) = delete;

  struct Hooks {
    void (*begin)(CDorvoObj* symbol) = nullptr;
    void (*end)(CDorvoObj* symbol) = nullptr;
  };
  static void SetHooks(const Hooks& hooks);
  // Number of guards alive now.
  static int GetDepth();

 private:
  CDorvoObj* m_symbol;
};
