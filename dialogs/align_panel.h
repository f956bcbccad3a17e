// CAlignPage: the docked Align panel. Its buttons align, distribute, space
// and equalise the selected objects of the timeline being edited (the
// movie's own commands, each one undo step), "Align to:" picks what they
// align against: all selected, the last selected, the parent or the stage,
// and "Size by:" whether the size buttons scale objects or resize shapes. A
// button is enabled while its command can run.
#pragma once

#include <vector>

#include "properties/movie_panel.h"

class wxBitmapButton;
class wxChoice;

class CAlignPage : public CMoviePanel {
  DECLARE_DYNAMIC_INLINE(CAlignPage, CMoviePanel, "CAlignPage")

 public:
  static constexpr UINT kTemplateId = 5045;
  // The View menu's command that shows the panel.
  static constexpr UINT kShowCommand = 34076;  // dialog_commands::kAlignPanel
  static constexpr int kIdAlignTo = 1059;
  static constexpr int kIdSizeBy = 1052;
  // The buttons' commands, in the order the panel shows them.
  static const std::vector<UINT>& Commands();
  // A button's tooltip.
  static const char* CommandText(UINT command);

  void OnCreatePanel() override;
  void RefreshPanel() override;
  bool CanArrange() override { return false; }
  wxWindow* GetButton(UINT command) const;

 private:
  void RunAlign(UINT command);
  std::vector<wxBitmapButton*> m_buttons;
  wxChoice* m_alignTo = nullptr;
  wxChoice* m_sizeBy = nullptr;
};
