// The preferences dialog's page list: pages registered from any folder come
// out in the order of their slots, pages of one slot in the order they
// registered, and every opening gets fresh pages.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "shell/framework/preference_pages.h"
#include "shell/framework/property_page.h"
#include "ui_env.h"

namespace fw_test {
namespace {

class SlotPage : public CXPropertyPage {
 public:
  explicit SlotPage(int tag) : m_tag(tag) {}
  int m_tag;
};
class LayoutsProbe : public SlotPage {
 public:
  LayoutsProbe() : SlotPage(12) {}
};
class ExportProbe : public SlotPage {
 public:
  ExportProbe() : SlotPage(4) {}
};
class SecondExportProbe : public SlotPage {
 public:
  SecondExportProbe() : SlotPage(40) {}
};

// Registered out of slot order, as files of different folders may be.
KOVRIN_PREFERENCE_PAGE(prefpage::kLayouts, LayoutsProbe);
KOVRIN_PREFERENCE_PAGE(prefpage::kExport, ExportProbe);
KOVRIN_PREFERENCE_PAGE(prefpage::kExport, SecondExportProbe);

class PreferencePages : public WindowTest {};

TEST_F(PreferencePages, ComeInSlotOrderAndFreshForEveryOpening) {
  std::vector<CXPropertyPage*> pages = prefpage::MakeAll();
  ASSERT_EQ(int(pages.size()), prefpage::Count());
  std::vector<int> tags;
  for (CXPropertyPage* p : pages)
    if (auto* probe = dynamic_cast<SlotPage*>(p)) tags.push_back(probe->m_tag);
  EXPECT_EQ(tags, (std::vector<int>{4, 40, 12}));
  std::vector<CXPropertyPage*> again = prefpage::MakeAll();
  ASSERT_EQ(again.size(), pages.size());
  for (size_t i = 0; i < pages.size(); ++i) EXPECT_NE(again[i], pages[i]);
  for (CXPropertyPage* p : pages) delete p;
  for (CXPropertyPage* p : again) delete p;
}

TEST_F(PreferencePages, RefuseAMissingFactory) {
  const int before = prefpage::Count();
  EXPECT_FALSE(prefpage::Register(prefpage::kPlayer, nullptr));
  EXPECT_EQ(prefpage::Count(), before);
}

}  // namespace
}  // namespace fw_test
