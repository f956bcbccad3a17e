// CExportPanel: the docked Export panel. It shows the export settings of
// the current scene, or of the current object and the objects selected
// with it, and writes an edit as one undo step when a control is left or
// chosen; its button opens the export settings sheet for the whole movie.
#pragma once

#include "document/export_panel.h"
#include "properties/movie_panel.h"
#include "publish/export_page_window.h"
#include "publish/publish_commands.h"

class CExportPanel : public CMoviePanel {
  DECLARE_DYNAMIC_INLINE(CExportPanel, CMoviePanel, "CExportPanel")

 public:
  // The View menu's command that shows the panel.
  static constexpr UINT kShowCommand = publish_cmd::kExportPanel;
  void OnCreatePanel() override;
  void RefreshPanel() override;
  bool CanArrange() override { return false; }
  // Reads the controls and writes what differs into the movie.
  void ApplyChanges(bool recordUndo);
  const CExportPanelValues& Values() const { return m_values; }
  const PageControlWindows& Windows() const { return m_windows; }

 private:
  void OnControl(int id, EPageEvent event);
  // The menus' last item names what "inherit" means in the mode.
  void FillMenus();
  CExportPanelValues m_values;
  PageControlWindows m_windows;
  bool m_refreshing = false;
  int m_menuMode = -1;
};
