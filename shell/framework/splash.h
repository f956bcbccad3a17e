// A splash screen for applications of the framework: a borderless window
// on top that stays for a minimum time and closes itself once the
// application's main window exists (checked every 100 ms after that).
//
// It runs on the main thread (the toolkit draws from one thread only): it
// paints whenever the start-up lets the event loop run.
#pragma once

#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/timer.h>

#include "platform/types.h"

// Whether a command line asks for a splash: not when the program was
// started for automation or embedding.
bool SplashWanted(const std::vector<std::string>& args);

class CXSplashDialog : public wxDialog {
 public:
  static constexpr UINT kDefaultTemplate = 5902;
  static constexpr int kTimerId = 5902;
  explicit CXSplashDialog(UINT templateId = 0);
  bool Create();
  void SetMinDisplayTime(int ms) { m_nMinDisplayMs = ms; }
  int GetMinDisplayTime() const { return m_nMinDisplayMs; }
  UINT GetTemplateId() const { return m_nTemplateId ? m_nTemplateId : kDefaultTemplate; }
  // The tick: closes when the main window exists; checks again in 100 ms.
  void OnTick();
  int GetTicks() const { return m_nTicks; }

 private:
  UINT m_nTemplateId;
  int m_nMinDisplayMs = 2000;
  int m_nTicks = 0;
  wxTimer m_timer;
};

class CXSplash {
 public:
  // Shows the splash at once (unless `show` is false); `owner`, when given,
  // is cleared when the splash object goes. A derived splash with a dialog
  // of its own passes show = false and calls Start.
  explicit CXSplash(UINT templateId = 0, int minDisplayMs = 2000, CXSplash** owner = nullptr, bool show = true);
  void Start();
  virtual ~CXSplash();
  CXSplash(const CXSplash&) = delete;
  CXSplash& operator=(const CXSplash&) = delete;

  virtual CXSplashDialog* CreateSplashDialog(UINT templateId) { return new CXSplashDialog(templateId); }
  // Closes the splash window now.
  virtual void CloseSplash();
  CXSplashDialog* GetDialog() const { return m_pDialog; }

 private:
  UINT m_nTemplateId;
  int m_nMinDisplayMs;
  CXSplash** m_ppOwner;
  CXSplashDialog* m_pDialog = nullptr;
};
