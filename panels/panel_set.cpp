#include "panels/panel_set.h"

#include "panels/content/content_panel.h"
#include "panels/timeline/timeline_panel.h"
#include "panels/outline/outline_panel.h"
#include "properties/filters/filter_page.h"
#include "properties/shape/shape_page.h"
#include "properties/shape/transform_page.h"
#include "properties/undo_history.h"
#include "shell/framework/dock_layout.h"
#include "shell/framework/main_frame.h"

namespace movie_panels {

namespace {

template <class P>
bool Make(CXMainFrame& frame, const char* title) {
  auto* panel = new P;
  return frame.CreateDockingPanel(panel, title, 0, 0);
}

}  // namespace

bool Create(CXMainFrame& frame) {
  bool ok = Make<CTimelinePage>(frame, "Timeline");
  ok = Make<COutlinePage>(frame, "Outline") && ok;
  ok = Make<CContentPage>(frame, "Content") && ok;
  ok = Make<CObjectPage>(frame, "Object") && ok;
  ok = Make<CTransformPage>(frame, "Transform") && ok;
  ok = Make<CUndoHistoryPage>(frame, "History") && ok;
  ok = Make<CFilterListPage>(frame, "Filters") && ok;
  return ok;
}

void AddToDefaultLayout(DockLayout& l, bool smallWorkArea, bool verySmallWorkArea) {
  // On a tall screen the right column reads Transform (with Reshape),
  // Properties, Outline; a short one keeps the transform boxes as tabs of
  // the Properties group so the trees keep some height. The history and
  // the filter list stay hidden until their commands show them.
  if (smallWorkArea) {
    l.DockAtSide(u"CObjectPage", DockSide::Right);
    l.DockAsTab(u"CTransformPage", u"CObjectPage");
  } else {
    l.DockAtSide(u"CTransformPage", DockSide::Right);
    l.DockBeside(u"CObjectPage", u"CTransformPage", true);
  }
  l.DockAtSide(u"CTimelinePage", DockSide::Top);
  l.DockBeside(u"COutlinePage", u"CObjectPage", true);
  l.DockAsTab(u"CContentPage", u"COutlinePage");
  l.Activate(u"COutlinePage");
  l.Activate(u"CObjectPage");
  l.sides[size_t(DockSide::Right)].extent = 250;
  // The transform boxes need little height; the trees and the pages share
  // the rest of the column.
  std::vector<DockGroupState>& right = l.sides[size_t(DockSide::Right)].groups;
  if (right.size() == 3) right[0].length = 150;
  // On a short screen the Properties group takes what the trees leave, so
  // the transform boxes' buttons and the page's first fields stay in view.
  // On a very short one (800 by 600) the timeline and the trees give the
  // Object panel the height that shows a shape's fill whole.
  if (right.size() == 2) right[1].length = verySmallWorkArea ? 120 : 170;
  l.sides[size_t(DockSide::Top)].extent = verySmallWorkArea ? 120 : 150;
}

}  // namespace movie_panels
