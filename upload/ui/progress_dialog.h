// The window of an upload run: one row per file with its status, an overall
// bar and a busy indicator. It reads the engine's progress records on a
// timer of the user-interface thread, so the workers never touch it; its
// Cancel stops the run, and it closes when the run has ended.
#pragma once

#include <wx/listctrl.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "upload/ui/ui_common.h"

class wxActivityIndicator;
class wxGauge;

namespace upwinch::ui {

struct CProgressItem {
  CString name;
  long long size = 0;
  int transferType = 2;
  long long status = -1;  // -1 queued, -2 done, -3 failed, else bytes sent
  int errors = 0;
  int row = -1;
  long long counted = 0;
};

class CDlgProgress : public wxDialog {
 public:
  explicit CDlgProgress(CFTPEngine* engine);
  ~CDlgProgress() override;

  void SetTitleHost(const CString& host);
  void AddItem(const CString& name, long long size, int transferType);
  void FillList();
  // One progress record; -1 for a position outside the items.
  int OnProgress(int position, long long value);
  // Cancel: stops the run; the window stays until the run has closed.
  void OnCancel();
  // Reads the engine's records now; true while the run goes on.
  bool Poll();

  // Called (once) when the run this window shows has closed.
  std::function<void()> onRunClosed;

  wxListCtrl* m_list = nullptr;
  wxGauge* m_bar = nullptr;
  std::vector<CProgressItem> m_items;
  long long m_totalBytes = 0;
  long long m_doneBytes = 0;

 private:
  void UpdateRow(int index);

  CFTPEngine* m_engine;
  wxActivityIndicator* m_animation = nullptr;
  wxTimer m_timer;
  std::uint64_t m_generation = 0;
  bool m_closed = false;
};

}  // namespace upwinch::ui
