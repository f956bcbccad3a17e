// A main frame with a dozen docked panels for the window tests, and the
// mouse helpers that drive drags as the pointer would.
#pragma once

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "shell/framework/dock_manager.h"
#include "shell/framework/dock_panel.h"
#include "shell/framework/dock_windows.h"
#include "shell/framework/main_frame.h"
#include "shell/framework/splitter.h"
#include "shell/framework/wx_convert.h"
#include "ui_env.h"

namespace fw_test {

// A panel with a label, an edit field and a button, laid out by sizers.
class TestPanel : public XPanelBase {
  DECLARE_DYNAMIC_INLINE(TestPanel, XPanelBase, "TestPanel")

 public:
  void OnCreatePanel() override {
    auto* s = new wxBoxSizer(wxVERTICAL);
    s->Add(new wxStaticText(this, wxID_ANY, GetLabel()), 0, wxALL, 4);
    s->Add(new wxTextCtrl(this, 1001, "text"), 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
    s->Add(new wxButton(this, 1002, "Apply"), 0, wxALL, 4);
    s->SetMinSize(wxSize(180, 110));
    SetSizer(s);
  }
};

#define FW_TEST_PANEL(Name)                                        \
  class Name : public TestPanel {                                  \
    DECLARE_DYNAMIC_INLINE(Name, TestPanel, #Name)                 \
  };

FW_TEST_PANEL(CTransformPage)
FW_TEST_PANEL(CReshapePage)
FW_TEST_PANEL(COutlinePage)
FW_TEST_PANEL(CContentPage)
FW_TEST_PANEL(CComponentsPage)
FW_TEST_PANEL(CEffectPage)
FW_TEST_PANEL(CObjectPage)
FW_TEST_PANEL(CPropListPage)
FW_TEST_PANEL(CTimelinePage)
FW_TEST_PANEL(CActionPage)
FW_TEST_PANEL(CDebugPage)

// A panel with two panes and a splitter between them.
class CSplitPage : public XPanelBase {
  DECLARE_DYNAMIC_INLINE(CSplitPage, XPanelBase, "CSplitPage")

 public:
  static constexpr int kSplitterId = 2100;
  CXSplitterWnd* splitter = nullptr;
  wxWindow* top = nullptr;
  wxWindow* bottom = nullptr;
  std::vector<int> moves;
  bool CanArrange() override { return false; }
  void OnCreatePanel() override {
    SetSize(200, 300);
    top = new wxPanel(this, 2101);
    bottom = new wxPanel(this, 2102);
    top->SetBackgroundColour(*wxWHITE);
    bottom->SetBackgroundColour(wxColour(220, 230, 255));
    splitter = new CXSplitterWnd(this, kSplitterId, false, wxPoint(0, 100), wxSize(200, 7));
    splitter->EnableCollapseButton(true);
    splitter->SetMargins(0, 7);  // the bar's own height: at the far end it ends flush
    Bind(EVT_SPLITTER_MOVED, [this](wxCommandEvent& e) {
      moves.push_back(e.GetInt());
      Place(e.GetInt());
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
      Place(splitter->GetSplitPosition());
      e.Skip();
    });
  }
  // The panes from the position (the owner's part).
  void Place(int position) {
    const wxSize s = GetClientSize();
    const CRect track = splitter->GetTrackRect();
    const CPoint p = splitter->PointFromPosition(position / 16384.0, track);
    const int y = std::min(int(p.y), s.y - 7);
    top->SetSize(0, 0, s.x, y);
    splitter->SetSize(0, y, s.x, 7);
    bottom->SetSize(0, y + 7, s.x, std::max(0, s.y - y - 7));
  }
};

class TestFrame : public CXMainFrame {
 public:
  std::vector<XPanelBase*> panels;
  bool defaultBuilt = false;

  template <class P>
  P* Add(const char* title) {
    auto* p = new P;
    if (!CreateDockingPanel(p, title, 0, 0)) return nullptr;
    panels.push_back(p);
    return p;
  }
  void CreateAllPanels() {
    Add<CTransformPage>("Transform");
    Add<CReshapePage>("Reshape");
    Add<COutlinePage>("Outline");
    Add<CContentPage>("Content");
    Add<CComponentsPage>("Components");
    Add<CEffectPage>("Effect");
    Add<CObjectPage>("Properties");
    Add<CPropListPage>("Parameters");
    Add<CTimelinePage>("Timeline");
    Add<CActionPage>("Script");
    Add<CDebugPage>("Debug");
    Add<CSplitPage>("Split");
  }
  // The tall default arrangement, plus a floating frame of two panels, a
  // panel in the view and the split panel at the left.
  void BuildDefaultLayout() override {
    defaultBuilt = true;
    DockLayout l;
    l.DockAtSide(u"CTransformPage", DockSide::Right);
    l.DockAsTab(u"CReshapePage", u"CTransformPage");
    l.DockAtSide(u"CTimelinePage", DockSide::Top);
    l.DockBeside(u"COutlinePage", u"CTransformPage", true);
    l.DockAsTab(u"CContentPage", u"COutlinePage");
    l.DockAsTab(u"CComponentsPage", u"COutlinePage");
    l.DockAsTab(u"CEffectPage", u"COutlinePage");
    l.DockBeside(u"CObjectPage", u"CTransformPage", true);
    l.DockAsTab(u"CPropListPage", u"CObjectPage");
    l.DockAtSide(u"CSplitPage", DockSide::Left);
    l.Float(u"CDebugPage", CRect(820, 560, 1040, 760));
    l.DockToView(u"CActionPage");
    l.sides[size_t(DockSide::Right)].extent = 230;
    l.sides[size_t(DockSide::Top)].extent = 120;
    GetDockManager()->SetLayout(l);
  }
};

// Makes, shows and lays out the test frame at (0, 0), 1200 x 900.
TestFrame* MakeTestFrame();
void CloseFrame(wxWindow* frame);

// The pointer's actions on a window, at client points of that window.
void MouseDown(wxWindow* w, const wxPoint& pt);
void MouseMoveTo(wxWindow* w, const wxPoint& pt, bool leftDown = true);
void MouseUp(wxWindow* w, const wxPoint& pt);
void DoubleClick(wxWindow* w, const wxPoint& pt);
// A drag that begins at `from` on `w` and ends at `screenTo`, in steps.
void Drag(wxWindow* w, const wxPoint& from, const wxPoint& screenTo);

}  // namespace fw_test
