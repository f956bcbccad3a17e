// The pages of the preferences dialog. Each subsystem contributes its page
// from its own folder with one line in its page's source file:
//
//   KOVRIN_PREFERENCE_PAGE(prefpage::kExport, CExportPrefsPage);
//
// The dialog makes a fresh page of every registered kind, in the order of
// their slots, each time it opens, and deletes them when it closes. The
// program links every UI object file, so a registration line in a file that
// nothing else refers to still takes effect.
#pragma once

#include <vector>

class CXPropertyPage;

namespace prefpage {

// The slots, in the order the pages are shown.
enum Slot : int {
  kAppearance = 0,
  kEditing = 1,
  kTemplates = 2,
  kComponents = 3,
  kExport = 4,
  kEffects = 5,
  kFilters = 6,
  kPlayer = 7,
  kScriptEditor = 8,
  kScriptIncludes = 9,
  kWarnings = 10,
  kPasswords = 11,
  kLayouts = 12,
  kBrowsers = 13,
  kCheckForUpdate = 14,
  kBackups = 15,
};

using Factory = CXPropertyPage* (*)();

// Adds a kind of page at `slot`. Pages of one slot keep the order in which
// they registered. Returns true so that it can initialise a static.
bool Register(int slot, Factory make);

// A new page of every registered kind, in slot order; the caller owns them.
std::vector<CXPropertyPage*> MakeAll();

// The number of registered kinds.
int Count();

}  // namespace prefpage

#define KOVRIN_PREF_CAT2(a, b) a##b
#define KOVRIN_PREF_CAT(a, b) KOVRIN_PREF_CAT2(a, b)
#define KOVRIN_PREFERENCE_PAGE(slot, PageClass)                                             \
  [[maybe_unused]] static const bool KOVRIN_PREF_CAT(kPrefPageRegistered_, __COUNTER__) = \
      ::prefpage::Register((slot), []() -> ::CXPropertyPage* { return new PageClass; })
