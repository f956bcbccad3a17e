// The Warnings page of the preferences: the warnings the user can hide,
// each with a check box (ticked: shown), and Enable All / Disable All. Its
// list and rules are HiddenMessages, which works without a window.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "shell/framework/property_page.h"

struct HiddenMessageEntry {
  int id = 0;  // 0: the message has no text
  CString text;
  bool initiallySuppressed = false;
  bool suppressed = false;
};

class HiddenMessages {
 public:
  static constexpr int kStartupScreen = 5168;
  static constexpr int kGripperTips = 6085;

  // The messages stored for this program version, with their texts.
  void Load();
  // The entries the list shows: with a text, the start-up screen left out.
  std::vector<size_t> Listed() const;
  void SetAll(bool suppressed);
  void Toggle(size_t entry);
  // Writes the changed answers (1 suppressed, 2 shown); the gripper tips
  // follow their message. True when anything was written.
  bool Store();
  std::vector<HiddenMessageEntry> entries;
};

class CHiddenMessagesPage : public CXPropertyPage {
  DECLARE_DYNCREATE(CHiddenMessagesPage)

 public:
  static constexpr UINT kTemplateId = 5094;
  static constexpr int kIdList = 1509, kIdDisableAll = 2669, kIdEnableAll = 2469;

  CHiddenMessagesPage() : CXPropertyPage(kTemplateId) {}
  UINT GetTemplateId() const override { return kTemplateId; }
  void CreateControls() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnApply() override;

  HiddenMessages m_messages;

 private:
  void Fill();
};
