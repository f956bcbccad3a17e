#include "panels/panel_set.h"

#include "panels/content/content_panel.h"
#include "panels/timeline/timeline_panel.h"
#include "panels/trees/outline_panel.h"
#include "properties/filters/filter_page.h"
#include "properties/shape/shape_page.h"
#include "properties/transform/transform_page.h"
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

void AddToDefaultLayout(DockLayout& l) {
  l.DockAtSide(u"CTimelinePage", DockSide::Top);
  l.DockAtSide(u"COutlinePage", DockSide::Right);
  l.DockAsTab(u"CContentPage", u"COutlinePage");
  l.DockAsTab(u"CUndoHistoryPage", u"COutlinePage");
  l.Activate(u"COutlinePage");
  l.DockBeside(u"CObjectPage", u"COutlinePage", true);
  l.DockAsTab(u"CTransformPage", u"CObjectPage");
  l.DockAsTab(u"CFilterListPage", u"CObjectPage");
  l.Activate(u"CObjectPage");
  l.sides[size_t(DockSide::Right)].extent = 250;
  // The trees take less of the column than the pages below them.
  std::vector<DockGroupState>& right = l.sides[size_t(DockSide::Right)].groups;
  if (right.size() == 2) right[0].length = 170;
  l.sides[size_t(DockSide::Top)].extent = 150;
}

}  // namespace movie_panels
