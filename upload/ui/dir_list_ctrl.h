// The remote folder view of the upload dialog: a virtual report list that
// shows one folder of the FTP server, opens folders with Enter or a
// double-click, goes up with Backspace, and keeps the path box beside it
// equal to the folder shown.
#pragma once

#include <wx/listctrl.h>

#include <vector>

#include "upload/dir_listing.h"
#include "upload/ui/ui_common.h"

class wxImageList;

namespace upwinch::ui {

class CDirListCtrl : public wxListCtrl {
 public:
  CDirListCtrl(wxWindow* parent, int id);
  ~CDirListCtrl() override;

  void SetEngine(CFTPEngine* engine) { m_engine = engine; }
  void SetPathWindow(wxTextCtrl* path) { m_pathWindow = path; }
  wxTextCtrl* GetPathWindow() const { return m_pathWindow; }
  // Lists `target` (null: the current folder again). False when the
  // resulting path is empty and nothing was done.
  bool Navigate(const CString* target);
  const CString& GetFolder() const { return m_current; }
  const std::vector<DirListEntry>& Entries() const { return m_entries; }
  // Opens the row's folder (or goes up for ".."); false for other rows.
  bool OpenRow(long row);
  bool GoUp();
  // The icon of a row: folder, file, or -1 (status rows).
  int ImageOf(long row) const { return OnGetItemImage(row); }

 protected:
  wxString OnGetItemText(long item, long column) const override;
  int OnGetItemImage(long item) const override;

 private:
  CString m_current;
  std::vector<DirListEntry> m_entries;
  wxTextCtrl* m_pathWindow = nullptr;
  CFTPEngine* m_engine = nullptr;
  wxImageList* m_images = nullptr;
};

}  // namespace upwinch::ui
