// CTimelinePage: the docked panel that holds the timeline control and its
// scroll bars; it
// follows the current timeline, selection and frame through the frame's
// refresh walk.
#pragma once

#include "properties/movie_panel.h"

class CTimelineCtrl;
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

 private:
  CTimelineCtrl* m_pCtrl = nullptr;
  wxScrollBar* m_pHorizontal = nullptr;
  wxScrollBar* m_pVertical = nullptr;
};
