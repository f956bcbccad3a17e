// Common set-up of the engine tests: a registry in memory, no desktop secret
// store, the private files in a scratch folder, and every message recorded
// instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ftp_fixture.h"
#include "upload/messages.h"
#include "upload/registry.h"
#include "upload/secret_store.h"

namespace upload_test {

struct RecordedMessage {
  std::string text;
  std::string caption;
  unsigned flags;
};

class EngineEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    m_registry = ProfileStore::CreateInMemory();
    upwinch::SetRegistryForTesting(m_registry);
    upwinch::SetDesktopSecretStoreForTesting(nullptr, true);
    ::setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
    // The hook may run on an engine thread while the test body polls, so the lock guards the list.
    // It captures this fixture and must not outlive it.
    upwinch::SetMessageHookForTesting([this](const CString& text, const CString& caption, unsigned flags) {
      std::lock_guard<std::mutex> lock(m_messagesMutex);
      m_messages.push_back({text.ToUtf8(), caption.ToUtf8(), flags});
      return m_answer;
    });
  }
  void TearDown() override {
    // Drops the hook holding the fixture pointer before the members it uses are destroyed.
    upwinch::SetMessageHookForTesting(nullptr);
    upwinch::SetDesktopSecretStoreForTesting(nullptr, false);
    upwinch::SetRegistryForTesting(nullptr);
  }

  // Returns a copy taken under the lock, so callers can loop over it while new messages arrive.
  std::vector<RecordedMessage> Messages() {
    std::lock_guard<std::mutex> lock(m_messagesMutex);
    return m_messages;
  }
  void ClearMessages() {
    std::lock_guard<std::mutex> lock(m_messagesMutex);
    m_messages.clear();
  }
  // Case-sensitive search of text and caption in one snapshot; an empty part matches as soon as
  // anything is recorded.
  bool SawMessageContaining(const std::string& part) {
    for (const auto& m : Messages())
      if (m.text.find(part) != std::string::npos || m.caption.find(part) != std::string::npos) return true;
    return false;
  }

  std::shared_ptr<ProfileStore> m_registry;
  ScratchDir m_config;
  // The button every message box reports as pressed; set it before starting anything that may ask,
  // since the hook can read it from another thread.
  int m_answer = upwinch::kIdOk;

 private:
  std::mutex m_messagesMutex;
  std::vector<RecordedMessage> m_messages;
};

}  // namespace upload_test
