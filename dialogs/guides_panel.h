// CGuidePage: the docked Guides panel: rulers, the grid (shown, snapped to,
// spacing, colour, drawn below or above the objects), guides (shown,
// locked, snapped to, colour, removed) and snapping (tolerance in pixels).
// The on/off boxes run the main frame's commands (those of the View menu)
// and show their state; the values are the movie's and change as one undo
// step "Change guides", except a tolerance preset, which is set at once.
#pragma once

#include <iterator>

#include "properties/movie_panel.h"

class CColorMenuButton;
class CCmdTarget;
class wxButton;
class CFlatCheckBox;
class wxChoice;
class wxTextCtrl;

class CGuidePage : public CMoviePanel {
  DECLARE_DYNAMIC_INLINE(CGuidePage, CMoviePanel, "CGuidePage")

 public:
  static constexpr UINT kTemplateId = 5152;
  // The View menu's command that shows the panel.
  static constexpr UINT kShowCommand = 34088;
  static constexpr int kIdGridH = 1906, kIdGridV = 1907, kIdTolerance = 1909, kIdTolerancePresets = 1910;
  static constexpr int kIdGridColour = 1867, kIdGuideColour = 1868, kIdGridPosition = 3164;
  // The boxes' commands: rulers, show guides, lock guides, snap to guides,
  // show grid, snap to grid, snap to object handles, snap to pixels; and
  // the Clear button's.
  static constexpr UINT kBoxCommands[] = {34114, 33492, 33490, 33494, 34099, 34101, 34103, 34105};
  static constexpr UINT kClearCommand = 33488;
  // The tolerance presets, in pixels.
  static constexpr int kPresets[] = {1, 3, 6, 12, 24};

  void OnCreatePanel() override;
  void RefreshPanel() override;
  bool CanArrange() override { return false; }
  CFlatCheckBox* GetBox(UINT command) const;
  // A preset chosen in the tolerance list.
  void ChoosePreset(int index);
  // Reads the controls and writes what changed ("Change guides").
  void ApplyChanges(bool recordUndo);

 private:
  CCmdTarget* Frame() const;
  void RunCommand(UINT command);

  CFlatCheckBox* m_boxes[std::size(kBoxCommands)] = {};
  wxButton* m_clear = nullptr;
  wxTextCtrl* m_gridH = nullptr;
  wxTextCtrl* m_gridV = nullptr;
  wxTextCtrl* m_tolerance = nullptr;
  wxChoice* m_presets = nullptr;
  wxChoice* m_gridPosition = nullptr;
  CColorMenuButton* m_gridColour = nullptr;
  CColorMenuButton* m_guideColour = nullptr;
  bool m_loaded = false;
};
