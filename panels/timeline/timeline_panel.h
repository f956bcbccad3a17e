// CTimelinePage: the docked panel that holds the timeline control and its
// scroll bars, with a column of buttons on its left: Add (the effects that
// can be added to the selected object, or the events and actions of the
// timeline when no object is selected), Delete (the selected effect,
// event or object) and one that makes the buttons small (icons only) or
// wide. It follows the current timeline, selection and frame through the
// frame's refresh walk.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"
#include "properties/movie_panel.h"

class CTimelineCtrl;
class CXFlatButton;
class wxMenu;
class wxScrollBar;

class CTimelinePage : public CMoviePanel {
  DECLARE_DYNAMIC_INLINE(CTimelinePage, CMoviePanel, "CTimelinePage")

 public:
  static constexpr int kTimelineId = 12320;
  static constexpr int kHorizontalId = 12321;
  static constexpr int kVerticalId = 12322;
  void OnCreatePanel() override;
  void RefreshPanel() override;
  bool CanArrange() override { return false; }
  CTimelineCtrl* GetTimelineCtrl() const { return m_pCtrl; }
  wxScrollBar* GetScrollBar(bool horizontal) const { return horizontal ? m_pHorizontal : m_pVertical; }
  // The scroll bars show the control's view: its first frame and row.
  void UpdateScrollBars();
  // The commands the control sends to its panel: the properties of the
  // selection (the effect settings when an effect is selected, else the
  // object panel), and expanding or contracting the selected object.
  bool RunPanelCommand(UINT command);

  // ---- the button column ----
  static constexpr int kAddId = 1046, kDeleteId = 1471, kWidthId = 3077;
  // What the buttons work on: an object of the timeline is selected
  // (effects), nothing is (the timeline's events), or neither can be.
  enum class EButtonMode { kNone, kObject, kTimeline };
  EButtonMode GetButtonMode() const;
  CXFlatButton* GetButton(int id) const;
  // The buttons take the selection's state: texts, tips, enabling.
  void UpdateButtons();
  // The menu the Add button drops (owned by the caller); null when the
  // button has nothing to add.
  wxMenu* BuildAddMenu() const;
  // Whether BuildAddMenu would give a menu (without building it).
  bool HasAddMenu() const;
  // Drops the Add menu under the button and runs the chosen command.
  void OnAdd();
  // A command of the Add menu: an action added while an "on" event is
  // selected goes to a new event (the event selection is cleared first).
  bool RunAddCommand(UINT command);
  // Deletes what the Delete button names; false when nothing was.
  bool OnDelete();
  bool IsSmallButtons() const { return m_small; }
  // Small buttons show icons only; the choice is kept in the settings.
  void ToggleSmallButtons();

 private:
  void ArrangeButtons();
  CXFlatButton* m_pAdd = nullptr;
  CXFlatButton* m_pDelete = nullptr;
  CXFlatButton* m_pWidth = nullptr;
  wxSizer* m_pButtons = nullptr;
  bool m_small = false;
  // The Delete button deletes objects (no effect or event is selected).
  bool m_deleteObjects = true;
  CTimelineCtrl* m_pCtrl = nullptr;
  wxScrollBar* m_pHorizontal = nullptr;
  wxScrollBar* m_pVertical = nullptr;
};
