// CTimelinePage: the docked panel that holds the timeline control; it
// follows the current timeline, selection and frame through the frame's
// refresh walk.
#pragma once

#include "properties/movie_panel.h"

class CTimelineCtrl;

class CTimelinePage : public CMoviePanel {
  DECLARE_DYNAMIC_INLINE(CTimelinePage, CMoviePanel, "CTimelinePage")

 public:
  static constexpr int kTimelineId = 12320;
  void OnCreatePanel() override;
  void RefreshPanel() override;
  bool CanArrange() override { return false; }
  CTimelineCtrl* GetTimelineCtrl() const { return m_pCtrl; }

 private:
  CTimelineCtrl* m_pCtrl = nullptr;
};
