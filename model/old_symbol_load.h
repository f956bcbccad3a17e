// Set by the symbol loader while it loads a symbol stored with a symbol
// version below 37; objects whose older archive forms were compensated by
// such symbols read it so as not to compensate twice.
#pragma once

bool& OldSymbolLoadFlag();

// Sets the flag for the life of the scope and restores the previous value.
class COldSymbolLoadScope {
 public:
  explicit COldSymbolLoadScope(bool on) : m_previous(OldSymbolLoadFlag()) { OldSymbolLoadFlag() = on; }
  ~COldSymbolLoadScope() { OldSymbolLoadFlag() = m_previous; }
  COldSymbolLoadScope(const COldSymbolLoadScope&) = delete;
  COldSymbolLoadScope& operator=(const COldSymbolLoadScope&) = delete;

 private:
  bool m_previous;
};
