#include "shell/framework/preference_pages.h"

#include <algorithm>
#include <utility>

namespace prefpage {
namespace {

struct Entry {
  int slot;
  Factory make;
};

// Built on first use, since registrations run during static initialisation
// in an order across files that nothing fixes.
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

}  // namespace

bool Register(int slot, Factory make) {
  if (!make) return false;
  std::vector<Entry>& entries = Entries();
  // After every entry of a lower or equal slot: equal slots keep their order.
  auto at = std::upper_bound(entries.begin(), entries.end(), slot,
                             [](int s, const Entry& e) { return s < e.slot; });
  entries.insert(at, Entry{slot, make});
  return true;
}

std::vector<CXPropertyPage*> MakeAll() {
  std::vector<CXPropertyPage*> pages;
  pages.reserve(Entries().size());
  for (const Entry& e : Entries())
    if (CXPropertyPage* page = e.make()) pages.push_back(page);
  return pages;
}

int Count() { return int(Entries().size()); }

}  // namespace prefpage
