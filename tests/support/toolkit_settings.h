// The toolkit's settings object, through which a desktop changes its theme
// or its double-click time, reached in the running program (the tests take
// no toolkit headers).
#pragma once

#include <dlfcn.h>

namespace test_support {

template <typename F>
F ToolkitFunction(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

// The toolkit's settings (null when the program has none).
inline void* ToolkitSettings() {
  const auto settingsOf = ToolkitFunction<void* (*)()>("gtk_settings_get_default");
  return settingsOf ? settingsOf() : nullptr;
}

// A whole-number setting of the desktop changed while this lives, as the
// user would change it in the desktop's preferences, and set back after.
class DesktopNumberSetting {
 public:
  DesktopNumberSetting(const char* name, int value) : m_name(name) {
    m_settings = ToolkitSettings();
    m_get = ToolkitFunction<void (*)(void*, const char*, ...)>("g_object_get");
    m_set = ToolkitFunction<void (*)(void*, const char*, ...)>("g_object_set");
    if (!m_settings || !m_get || !m_set) return;
    m_get(m_settings, m_name, &m_was, nullptr);
    m_set(m_settings, m_name, value, nullptr);
    m_changed = true;
  }
  ~DesktopNumberSetting() {
    if (m_changed) m_set(m_settings, m_name, m_was, nullptr);
  }
  DesktopNumberSetting(const DesktopNumberSetting&) = delete;
  DesktopNumberSetting& operator=(const DesktopNumberSetting&) = delete;
  bool Changed() const { return m_changed; }

 private:
  const char* m_name;
  void* m_settings = nullptr;
  void (*m_get)(void*, const char*, ...) = nullptr;
  void (*m_set)(void*, const char*, ...) = nullptr;
  int m_was = 0;
  bool m_changed = false;
};

}  // namespace test_support
