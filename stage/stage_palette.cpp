#include "stage/stage_palette.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <iterator>

#include "controls/control_utils.h"
#include "controls/link_controls.h"
#include "controls/menu_utils.h"
#include "document/doc_obj.h"
#include "model/cached_options.h"
#include "shell/framework/cmd_ui_wx.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/dialog_templates.h"
#include "shell/framework/dialog_texts.h"
#include "shell/framework/main_frame.h"
#include "shell/framework/mti_frame.h"
#include "shell/framework/window_helpers.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/context_menu_ids.h"
#include "shell/framework/menu_texts.h"
#include "stage/stage_commands.h"
#include "stage/stage_window.h"

namespace {

constexpr int kIcon = 16;
// Buttons leave room for the toolkit's own padding around the icon.
constexpr int kButton = 34;

// The zoom factors of the list and the percentages they show.
const double kFactors[] = {0.1, 0.25, 1.0 / 3, 0.5, 2.0 / 3, 0.75, 1.0, 1.5, 2.0, 3.0, 4.0, 5.0, 10.0};

struct SToolButton {
  unsigned command;
  const char* tip;
  char icon;
};

// Two columns, row by row; 0: an empty cell.
const SToolButton kTools[] = {
    {stage_cmd::kSelectTool, "Selection Tool (%1)\nSelects, resizes or moves objects", 'v'},
    {stage_cmd::kPerspectiveTool, "Perspective Tool (%1)\nApply a perspective transformation to a shape", 'i'},
    {stage_cmd::kTransformTool, "Transform Tool (%1)\nSelects, transforms or moves objects", 'q'},
    {stage_cmd::kSubselectTool, "Subselection Tool (%1)\nReshapes objects", 's'},
    {stage_cmd::kKeyframeTool, "Motion Path Tool (%1)\nDraws a motion path", 'm'},
    {stage_cmd::kFillTransformTool, "Fill Transform Tool (%1)\nTransforms gradient and image fills", 'f'},
    {stage_cmd::kLineTool, "Line Tool (%1)\nDraws a line", 'l'},
    {stage_cmd::kPencilTool, "Pencil Tool (%1)\nDraws a freehand sketch", 'n'},
    {stage_cmd::kPenTool, "Pen Tool (%1)\nDraws or edits bezier or polygon shapes", 'p'},
    {stage_cmd::kTextTool, "Text Tool (%1)\nDraws or edits text", 't'},
    {stage_cmd::kEllipseTool, "Ellipse Tool (%1)\nDraws an ellipse or circle", 'e'},
    {stage_cmd::kRectangleTool, "Rectangle Tool (%1)\nDraws a rectangle or square", 'r'},
    {stage_cmd::kKnifeTool, "Knife Tool (%1)\nCuts a shape by a freehand sketch", 'k'},
    {stage_cmd::kStandardComponentTool, "Autoshape Tool (%1)\nDraws an autoshape component", 'c'},
    {stage_cmd::kCustomComponentTool, "Component Tool (%1)\nDraws a Component", 'x'},
    {stage_cmd::kHandTool, "Hand Tool (%1)\nPans the layout window by dragging", 'h'},
    {stage_cmd::kZoomTool, "Zoom Tool (%1)\nZooms using the mouse, Alt key to zoom out, Drag to zoom to an area", 'z'},
};

std::function<char(unsigned)>& ToolLetterSource() {
  static std::function<char(unsigned)> source;
  return source;
}

}  // namespace

CString ToolTipWithLetter(const CString& text, char letter) {
  CString tip = text;
  if (letter) {
    tip.Replace(u"%1", CString(std::u16string(1, char16_t(static_cast<unsigned char>(letter)))));
  } else {
    // A tool no key selects promises none.
    tip.Replace(u" (%1)", u"");
    tip.Replace(u"%1", u"");
  }
  return tip;
}

void CStagePalette::SetToolLetters(std::function<char(unsigned)> letterOfCommand) {
  ToolLetterSource() = std::move(letterOfCommand);
}

char CStagePalette::ToolLetterOf(unsigned command) {
  return ToolLetterSource() ? ToolLetterSource()(command) : '\0';
}

namespace {

// A small drawing of what each tool does.
wxBitmap ToolIcon(char icon) {
  wxBitmap bmp(kIcon, kIcon, 24);
  wxMemoryDC dc(bmp);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  // Drawn on a grid of 20.
  dc.SetUserScale(kIcon / 20.0, kIcon / 20.0);
  dc.SetPen(wxPen(*wxBLACK, 1));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  switch (icon) {
    case 'v': {
      const wxPoint arrow[] = {{6, 3}, {6, 16}, {9, 13}, {12, 18}, {14, 17}, {11, 12}, {15, 12}};
      dc.SetBrush(*wxBLACK_BRUSH);
      dc.DrawPolygon(7, arrow);
      break;
    }
    case 's': {
      // A hollow arrow: points, not objects.
      const wxPoint arrow[] = {{6, 3}, {6, 16}, {9, 13}, {12, 18}, {14, 17}, {11, 12}, {15, 12}};
      dc.DrawPolygon(7, arrow);
      break;
    }
    case 'q': {
      // A frame with its handles and a turning arc.
      dc.DrawRectangle(4, 6, 10, 10);
      dc.SetBrush(*wxBLACK_BRUSH);
      for (const wxPoint& p : {wxPoint(3, 5), wxPoint(13, 5), wxPoint(3, 15), wxPoint(13, 15)}) dc.DrawRectangle(p, wxSize(3, 3));
      dc.SetBrush(*wxTRANSPARENT_BRUSH);
      dc.DrawArc(18, 8, 14, 2, 14, 8);
      break;
    }
    case 'i': {
      // A frame pulled into a trapezoid.
      const wxPoint quad[] = {{7, 4}, {13, 4}, {18, 16}, {2, 16}};
      dc.DrawPolygon(4, quad);
      break;
    }
    case 'l': dc.DrawLine(4, 16, 16, 4); break;
    case 'n': {
      const wxPoint wave[] = {{3, 12}, {6, 7}, {9, 12}, {12, 15}, {15, 9}, {17, 6}};
      dc.DrawSpline(6, wave);
      break;
    }
    case 'p': {
      const wxPoint curve[] = {{3, 16}, {7, 5}, {13, 15}, {17, 4}};
      dc.DrawSpline(4, curve);
      dc.SetBrush(*wxBLACK_BRUSH);
      dc.DrawRectangle(2, 15, 3, 3);
      dc.DrawRectangle(16, 3, 3, 3);
      break;
    }
    case 't': {
      dc.DrawLine(5, 4, 15, 4);
      dc.DrawLine(10, 4, 10, 17);
      dc.DrawLine(8, 17, 13, 17);
      break;
    }
    case 'e': dc.DrawEllipse(3, 5, 15, 11); break;
    case 'r': dc.DrawRectangle(3, 5, 15, 11); break;
    case 'k': {
      const wxPoint blade[] = {{3, 17}, {14, 4}, {17, 7}};
      dc.SetBrush(*wxLIGHT_GREY_BRUSH);
      dc.DrawPolygon(3, blade);
      break;
    }
    case 'h': {
      dc.DrawRoundedRectangle(5, 9, 11, 9, 3);
      for (int x = 6; x <= 14; x += 3) dc.DrawLine(x, 9, x, 4);
      dc.DrawLine(4, 13, 2, 10);
      break;
    }
    case 'c': {
      const wxPoint star[] = {{10, 2}, {12, 8}, {18, 8}, {13, 12}, {15, 18}, {10, 14}, {5, 18}, {7, 12}, {2, 8}, {8, 8}};
      dc.SetBrush(*wxLIGHT_GREY_BRUSH);
      dc.DrawPolygon(10, star);
      break;
    }
    case 'x': {
      dc.DrawRectangle(3, 6, 10, 10);
      dc.SetBrush(*wxLIGHT_GREY_BRUSH);
      dc.DrawRectangle(8, 3, 9, 9);
      break;
    }
    case 'm': {
      // A dashed path through square keyframes.
      dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SHORT_DASH));
      const wxPoint path[] = {{3, 16}, {8, 6}, {13, 14}, {17, 4}};
      dc.DrawSpline(4, path);
      dc.SetPen(wxPen(*wxBLACK, 1));
      dc.SetBrush(*wxWHITE_BRUSH);
      dc.DrawRectangle(2, 15, 3, 3);
      dc.DrawRectangle(12, 13, 3, 3);
      dc.DrawRectangle(16, 3, 3, 3);
      break;
    }
    case 'f': {
      // A gradient square in its turned frame.
      for (int x = 4; x < 16; ++x) {
        const unsigned char v = (unsigned char)(40 + (x - 4) * 18);
        dc.SetPen(wxPen(wxColour(v, v, v), 1));
        dc.DrawLine(x, 5, x, 15);
      }
      dc.SetPen(wxPen(*wxBLACK, 1));
      const wxPoint frame[] = {{10, 1}, {19, 10}, {10, 19}, {1, 10}};
      dc.DrawPolygon(4, frame);
      break;
    }
    case 'z': {
      dc.DrawCircle(8, 8, 5);
      dc.SetPen(wxPen(*wxBLACK, 2));
      dc.DrawLine(12, 12, 17, 17);
      break;
    }
    case '+':
    case '-': {
      // The magnifier with a plus or a minus in its glass.
      dc.DrawCircle(8, 8, 6);
      dc.DrawLine(5, 8, 12, 8);
      if (icon == '+') dc.DrawLine(8, 5, 8, 12);
      dc.SetPen(wxPen(*wxBLACK, 2));
      dc.DrawLine(13, 13, 18, 18);
      break;
    }
    case 'a': {
      // A window whose corners draw in: the view follows the layout.
      dc.DrawRectangle(2, 4, 16, 12);
      dc.DrawLine(3, 5, 7, 8);
      dc.DrawLine(17, 5, 13, 8);
      dc.DrawLine(3, 15, 7, 12);
      dc.DrawLine(17, 15, 13, 12);
      break;
    }
    default: break;
  }
  dc.SelectObject(wxNullBitmap);
  return bmp;
}

// The close-wizard button's cross: grey, red under the mouse, dark red
// while pressed.
wxBitmap CloseIcon(const wxColour& colour) {
  wxBitmap bmp(kIcon, kIcon, 24);
  wxMemoryDC dc(bmp);
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.Clear();
  dc.SetPen(wxPen(colour, 2));
  dc.DrawLine(3, 3, kIcon - 3, kIcon - 3);
  dc.DrawLine(kIcon - 3, 3, 3, kIcon - 3);
  dc.SelectObject(wxNullBitmap);
  return bmp;
}

}  // namespace

CStagePalette::CStagePalette(wxWindow* parent, CStageWindow* stage) : wxPanel(parent, wxID_ANY), m_stage(stage) {
  SetName("stage palette");
  m_holdTimer.SetOwner(this);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    // Still held: the menu, and the click that follows is the menu's.
    if (!m_holdButton || !wxGetMouseState().LeftIsDown()) return;
    wxWindow* button = m_holdButton;
    m_holdButton = nullptr;
    if (button->HasCapture()) button->ReleaseMouse();
    ShowToolMenu(m_holdCommand, button);
  }, m_holdTimer.GetId());
  auto* column = new wxBoxSizer(wxVERTICAL);
  // The tools and the Options area take the height the View group leaves
  // them, and scroll there in a short window: the View group stays at the
  // bottom, and a tall option page cannot push it out of sight.
  m_top = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
  m_top->SetName("tools and options");
  m_top->SetScrollRate(0, 8);
  // Never shorter than its scroll bar can be laid out in.
  m_top->SetMinSize(wxSize(-1, LeastScrollBarLength(this)));
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_toolsCaption = new wxStaticText(m_top, kToolsCaptionId, "Tools");
  top->Add(m_toolsCaption, 0, wxLEFT | wxTOP, 3);
  auto* grid = new wxGridSizer(2, 1, 1);
  for (const SToolButton& t : kTools) {
    if (!t.command) {
      grid->AddSpacer(kIcon);
      continue;
    }
    auto* button = new wxBitmapToggleButton(m_top, WxIdFromCommand(t.command), ToolIcon(t.icon), wxDefaultPosition,
                                            wxSize(kButton, kButton), wxBU_EXACTFIT);
    button->SetToolTip(ToWx(ToolTipWithLetter(CString::FromUtf8(t.tip), ToolLetterOf(t.command))));
    // A click chooses the tool and leaves the keyboard with the stage.
    button->SetCanFocus(false);
    const unsigned command = t.command;
    button->Bind(wxEVT_TOGGLEBUTTON, [this, command, button](wxCommandEvent&) {
      // With the auto-revert option a click chooses the tool for one
      // operation; otherwise it stays until another is chosen. A second
      // click on the same button within the double-click time keeps it
      // whatever the option says (the button toggles on each of the two).
      const auto now = std::chrono::steady_clock::now();
      int doubleMs = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC);
      if (doubleMs <= 0) doubleMs = 500;
      const bool second =
          command == m_lastToolClick && now - m_lastToolClickTime <= std::chrono::milliseconds(doubleMs);
      m_lastToolClick = second ? 0 : command;
      m_lastToolClickTime = now;
      if (m_stage) m_stage->Controller().SetToolsStaySelected(second || !IsDrawingToolsModeOne());
      Run(command);
      // A tool with nothing to work with offers its menu at once.
      if (CStageTool* tool = ToolOfButton(command); tool && tool->WantsMenuOnClick()) ShowToolMenu(command, button);
    });
    // The right button opens a tool's menu, where it has one; so does
    // holding the left button down on it for half the double-click time.
    button->Bind(wxEVT_RIGHT_DOWN, [this, command, button](wxMouseEvent& e) {
      if (!ShowToolMenu(command, button)) e.Skip();
    });
    button->Bind(wxEVT_LEFT_DOWN, [this, command, button](wxMouseEvent& e) {
      e.Skip();
      CStageTool* tool = ToolOfButton(command);
      if (!tool || tool->GetMenu().items.empty()) return;
      int doubleMs = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC);
      if (doubleMs <= 0) doubleMs = 500;
      m_holdCommand = command;
      m_holdButton = button;
      m_holdTimer.StartOnce(std::max(50, doubleMs / 2));
    });
    button->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
      e.Skip();
      m_holdTimer.Stop();
    });
    grid->Add(button, 0);
  }
  top->Add(grid, 0, wxALL, 2);
  m_optionsCaption = new wxStaticText(m_top, kOptionsCaptionId, "Options");
  m_optionsCaption->SetName("options caption");
  // Hidden until a tool with an option page is current.
  m_optionsCaption->Hide();
  top->Add(m_optionsCaption, 0, wxLEFT | wxTOP, 3);
  m_optionsArea = new wxPanel(m_top, wxID_ANY);
  m_optionsArea->SetName("tool options");
  m_optionsArea->SetSizer(new wxBoxSizer(wxVERTICAL));
  top->Add(m_optionsArea, 0, wxEXPAND | wxALL, 2);
  m_top->SetSizer(top);
  column->Add(m_top, 1, wxEXPAND);
  m_viewCaption = new wxStaticText(this, kViewCaptionId, "View");
  column->Add(m_viewCaption, 0, wxLEFT, 3);
  auto* zoomRow = new wxBoxSizer(wxHORIZONTAL);
  m_zoom = new wxTextCtrl(this, WxIdFromCommand(stage_cmd::kZoomFactor), "100%", wxDefaultPosition, wxSize(PreferredWidth() - 22, -1),
                          wxTE_PROCESS_ENTER);
  m_zoom->SetToolTip("Zoom Factor");
  m_zoom->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { ApplyTypedZoom(); });
  zoomRow->Add(m_zoom, 1, wxALIGN_CENTER_VERTICAL);
  // The list of factors drops down from the button beside the readout.
  auto* factors = new wxButton(this, WxIdFromCommand(stage_cmd::kZoomFactor), "%", wxDefaultPosition, wxSize(18, kButton), wxBU_EXACTFIT);
  m_factors = factors;
  factors->SetCanFocus(false);
  factors->SetToolTip("Zoom Factor");
  factors->Bind(wxEVT_BUTTON, [this, factors](wxCommandEvent&) {
    wxMenu menu;
    for (size_t i = 0; i < std::size(kFactors); ++i) {
      if (kFactors[i] == 1.0 || kFactors[i] == 1.5) menu.AppendSeparator();
      menu.Append(int(i) + 1, wxString::Format("%d%%", int(std::lround(kFactors[i] * 100))));
    }
    const int chosen = GetPopupMenuSelectionFromUser(menu, factors->GetPosition() + wxPoint(0, factors->GetSize().y));
    if (chosen >= 1 && chosen <= int(std::size(kFactors))) SetZoomFactor(kFactors[chosen - 1]);
  });
  zoomRow->Add(factors, 0, wxALIGN_CENTER_VERTICAL);
  column->Add(zoomRow, 0, wxALL, 2);
  static const struct {
    unsigned command;
    const char* label;
    const char* tip;
  } kView[] = {{stage_cmd::kFitStageOnce, "Fit", "Fit Stage in Window"},
               {stage_cmd::kFitObjectsOnce, "Sel", "Fit Selected Objects in Window"},
               {stage_cmd::kZoom100, "1:1", "Zoom 100%"}};
  auto* view = new wxGridSizer(2, 1, 1);
  for (const auto& v : kView) {
    auto* button = new wxButton(this, WxIdFromCommand(v.command), v.label, wxDefaultPosition,
                                wxSize(kButton, kButton), wxBU_EXACTFIT);
    button->SetToolTip(v.tip);
    button->SetCanFocus(false);
    const unsigned command = v.command;
    button->Bind(wxEVT_BUTTON, [this, command](wxCommandEvent&) { Run(command); });
    view->Add(button, 0);
  }
  // The zoom follows the layout: a button that stays pressed while on.
  auto* adjust = new wxBitmapToggleButton(this, WxIdFromCommand(stage_cmd::kAdjustZoomOnLayoutChange), ToolIcon('a'),
                                          wxDefaultPosition, wxSize(kButton, kButton), wxBU_EXACTFIT);
  adjust->SetToolTip("Automatically adjust view zoom according to layout changes");
  adjust->SetCanFocus(false);
  adjust->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) { Run(stage_cmd::kAdjustZoomOnLayoutChange); });
  view->Add(adjust, 0);
  column->Add(view, 0, wxALL, 2);
  SetSizer(column);
  m_column = column;
  // The wizard row's own buttons, hidden in the column.
  auto rowButton = [this](unsigned command, char icon, const char* tip) {
    auto* button = new wxBitmapButton(this, WxIdFromCommand(command), ToolIcon(icon), wxDefaultPosition,
                                      wxSize(kButton, kButton), wxBU_EXACTFIT);
    button->SetToolTip(tip);
    button->SetCanFocus(false);
    button->Bind(wxEVT_BUTTON, [this, command](wxCommandEvent&) { Run(command); });
    button->Hide();
    return button;
  };
  m_zoomIn = rowButton(stage_cmd::kZoomIn, '+', "Zoom In");
  m_zoomOut = rowButton(stage_cmd::kZoomOut, '-', "Zoom Out");
  auto* close = new CHotButton(this, WxIdFromCommand(ID_WIZARD_EXIT), wxString(), wxDefaultPosition,
                               wxSize(kButton - 8, kButton - 8));
  close->SetIcons(CloseIcon(wxColour(96, 96, 96)), CloseIcon(wxColour(220, 0, 0)), CloseIcon(wxColour(128, 0, 0)));
  close->SetToolbarLook(true);
  close->SetNotifyParent(true);
  close->SetToolTip("Exit the wizard, closing all files");
  // The frame asks about unsaved movies and leaves the wizard, after the
  // click has ended.
  close->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
    if (auto* frame = dynamic_cast<CXMainFrame*>(AfxGetMainWnd()))
      frame->CallAfter([frame] { frame->ExecuteCommand(ID_WIZARD_EXIT); });
  });
  close->Hide();
  m_closeWizard = close;
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    if (m_wizardRow) LayoutWizardRow();
    else e.Skip();
  });
  // The pressed tool and the enabled view buttons follow the stage.
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
    const UINT command = CommandFromWxId(e.GetId());
    if (!m_stage || !command) {
      e.Skip();
      return;
    }
    // The zoom factor is on by the frame's rule for it (a movie with
    // content), asked along the commands' own route.
    if (command == stage_cmd::kZoomFactor) {
      if (auto* frame = dynamic_cast<CCmdTarget*>(AfxGetMainWnd())) RouteUpdateUI(frame, e, false);
      return;
    }
    // Leaving the wizard needs no movie.
    if (command == ID_WIZARD_EXIT) {
      e.Enable(true);
      return;
    }
    ESelectMode mode;
    if (stage_cmd::SelectModeOfCommand(command, mode)) {
      CStageController& c = m_stage->Controller();
      e.Enable(c.CanChooseSelectMode(mode));
      e.Check(c.GetToolId() == EStageTool::kSelect && c.GetSelectMode() == mode);
      return;
    }
    EStageTool tool;
    if (stage_cmd::ToolOfCommand(command, tool)) {
      CStageTool* t = m_stage->Controller().GetTool(tool);
      e.Enable(t != nullptr);
      e.Check(tool == m_stage->Controller().GetToolId());
      // A tool may say more than the palette (the component it places).
      if (t && !t->GetToolTip().IsEmpty()) {
        const wxString tip = ToWx(ToolTipWithLetter(t->GetToolTip(), ToolLetterOf(command)));
        if (wxWindow* w = FindWindow(e.GetId()); w && w->GetToolTipText() != tip) w->SetToolTip(tip);
      }
      return;
    }
    if (command == stage_cmd::kAdjustZoomOnLayoutChange) {
      const CDocObj* root = m_stage->Controller().GetDocObj();
      e.Enable(root && !root->IsEditingSymbol());
      e.Check(GetAdjustZoomOnLayoutChange());
      return;
    }
    e.Enable(m_stage->Controller().GetDocObj() != nullptr);
  });
  // The Options area follows the current tool and movie, however they
  // changed (a button, a key on the stage, another movie).
  Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
    e.Skip();
    if (!m_stage) return;
    CStageTool* tool = m_stage->Controller().GetOptionsTool();
    const std::string name = tool ? tool->GetName() : "";
    if (m_optionStale || name != m_optionTool || m_stage->Controller().GetDocument() != m_optionMovie)
      UpdateOptionPage();
    // The zoom box reads the stage's zoom however it changed (another movie
    // shown, its kept view restored, a fit after the panels moved), except
    // while the user types a zoom into it.
    if (m_zoom && wxWindow::FindFocus() != m_zoom) UpdateZoomReadout();
  });
  UpdateZoomReadout();
  // The user's language: the group titles, and the tips the palette gives.
  ApplyDialogTexts(this, dialog_template::kToolPalette, nullptr);
  m_toolsTitle = m_toolsCaption->GetLabel();
  m_viewTitle = m_viewCaption->GetLabel();
}

void CStagePalette::RegisterOptionPage(const std::string& tool, SOptionPage page) {
  m_optionPages[tool] = std::move(page);
  m_optionStale = true;  // shown anew at the next idle time
}

void CStagePalette::UpdateOptionPage() {
  if (!m_stage || !m_optionsArea) return;
  // While Ctrl lends the select tool its page (none) shows.
  CStageTool* tool = m_stage->Controller().GetOptionsTool();
  m_optionStale = false;
  m_optionTool = tool ? tool->GetName() : "";
  m_optionMovie = m_stage->Controller().GetDocument();
  const auto found = m_optionPages.find(m_optionTool);
  const SOptionPage* page = found != m_optionPages.end() && found->second.create ? &found->second : nullptr;
  const std::string kind = page ? page->kind : std::string();
  if (m_optionPage && kind == m_optionKind) {
    if (page && page->load) page->load(m_optionPage);
    return;
  }
  if (m_optionPage) {
    // The keyboard leaves the page before it goes.
    if (wxWindow* focus = wxWindow::FindFocus(); focus && (focus == m_optionPage || m_optionPage->IsDescendant(focus)))
      m_stage->SetFocus();
    m_optionsArea->GetSizer()->Detach(m_optionPage);
    m_optionPage->Destroy();
    m_optionPage = nullptr;
  }
  m_optionKind = kind;
  if (page) {
    m_optionPage = page->create(m_optionsArea);
    if (m_optionPage) {
      m_optionsArea->GetSizer()->Add(m_optionPage, 0, wxEXPAND);
      if (page->load) page->load(m_optionPage);
    }
  }
  // The caption names the page: none without one.
  if (m_optionsCaption) m_optionsCaption->Show(m_optionPage != nullptr);
  m_top->Layout();
  m_top->FitInside();
  Layout();
  // A new page shows whole where the column scrolls (the tools above it
  // scroll away first).
  if (m_optionPage) ShowOptionPage();
  // The keyboard stays with the stage.
  if (m_optionPage) m_stage->SetFocus();
}

void CStagePalette::ShowOptionPage() {
  if (!m_optionPage || !m_top) return;
  int unitX = 0, unitY = 0, startX = 0, startY = 0;
  m_top->GetScrollPixelsPerUnit(&unitX, &unitY);
  m_top->GetViewStart(&startX, &startY);
  if (unitY <= 0) return;
  // The page's place in the column, and the part of the column in view.
  const int pageTop = m_optionsArea->GetPosition().y + startY * unitY;
  const int pageBottom = pageTop + m_optionsArea->GetSize().y;
  const int view = m_top->GetClientSize().y;
  int first = startY * unitY;
  if (pageBottom > first + view) first = pageBottom - view;
  if (pageTop < first) first = pageTop;
  m_top->Scroll(-1, std::max(0, (first + unitY - 1) / unitY));
}

int CStagePalette::PreferredWidth() { return 2 * kButton + 8; }

int CStagePalette::WizardRowHeight() { return kButton + 8; }

int CStagePalette::LeastHeight() const {
  if (m_wizardRow || !m_column) return WizardRowHeight();
  return m_column->CalcMin().y;
}

bool CStagePalette::IsRowControl(wxWindow* w) const {
  if (w == m_toolsCaption || w == m_viewCaption || w == m_zoom || w == m_factors || w == m_zoomIn || w == m_zoomOut ||
      w == m_closeWizard)
    return true;
  const UINT command = CommandFromWxId(w->GetId());
  return command == stage_cmd::kHandTool || command == stage_cmd::kZoomTool || command == stage_cmd::kZoom100 ||
         command == stage_cmd::kFitStageOnce;
}

void CStagePalette::SetWizardRow(bool on) {
  if (on == m_wizardRow) return;
  m_wizardRow = on;
  Freeze();
  // The row arranges its controls itself; the column's sizer waits. The
  // row's tools and caption leave the scrolled column for the row.
  if (on) SetSizer(nullptr, false);
  wxWindow* rowTools[] = {m_toolsCaption, FindWindow(WxIdFromCommand(stage_cmd::kHandTool)),
                          FindWindow(WxIdFromCommand(stage_cmd::kZoomTool))};
  for (wxWindow* w : rowTools)
    if (w) w->Reparent(on ? static_cast<wxWindow*>(this) : m_top);
  for (wxWindow* child : GetChildren()) {
    const bool row = IsRowControl(child);
    const bool rowOnly = child == m_zoomIn || child == m_zoomOut || child == m_closeWizard;
    child->Show(on ? row : !rowOnly);
  }
  static_cast<wxStaticText*>(m_toolsCaption)->SetLabel(on ? m_toolsTitle + ":" : m_toolsTitle);
  static_cast<wxStaticText*>(m_viewCaption)->SetLabel(on ? m_viewTitle + ":" : m_viewTitle);
  if (on) {
    LayoutWizardRow();
  } else {
    SetSizer(m_column, false);
    m_top->Layout();
    m_top->FitInside();
    Layout();
  }
  Thaw();
  Refresh();
}

void CStagePalette::LayoutWizardRow() {
  constexpr int kGap = 2;
  wxWindow* hand = FindWindow(WxIdFromCommand(stage_cmd::kHandTool));
  wxWindow* zoomTool = FindWindow(WxIdFromCommand(stage_cmd::kZoomTool));
  wxWindow* zoom100 = FindWindow(WxIdFromCommand(stage_cmd::kZoom100));
  wxWindow* fitStage = FindWindow(WxIdFromCommand(stage_cmd::kFitStageOnce));
  if (!hand || !zoomTool || !zoom100 || !fitStage) return;
  // Everything of the row shows until the close button says otherwise.
  for (wxWindow* child : GetChildren())
    if (IsRowControl(child)) child->Show();
  m_toolsCaption->Move(4, 4);
  AlignWindowTo(m_toolsCaption, hand, align::kRightOf | align::kTopEdges, kGap);
  hand->Move(hand->GetPosition().x, 4);
  AlignWindowTo(hand, m_toolsCaption, align::kCentredVertically, 0);
  AlignWindowTo(hand, zoomTool, align::kRightOf | align::kTopEdges, kGap);
  AlignWindowTo(zoomTool, m_viewCaption, align::kRightOf | align::kCentredVertically, 3 * kGap);
  AlignWindowTo(m_viewCaption, m_zoom, align::kRightOf | align::kCentredVertically, kGap);
  wxWindow* previous = m_zoom;
  for (wxWindow* w : std::initializer_list<wxWindow*>{m_factors, m_zoomIn, m_zoomOut, zoom100, fitStage}) {
    AlignWindowTo(previous, w, align::kRightOf | align::kCentredVertically, kGap);
    previous = w;
  }
  // The close button keeps 2 pixels from the right edge.
  const wxSize client = GetClientSize();
  m_closeWizard->Move(client.x - 2 - m_closeWizard->GetSize().x, m_closeWizard->GetPosition().y);
  AlignWindowTo(hand, m_closeWizard, align::kCentredVertically, 0);
  // From the right: what reaches the close button hides.
  const int limit = m_closeWizard->GetPosition().x;
  for (wxWindow* w : std::initializer_list<wxWindow*>{fitStage, zoom100, m_zoomOut, m_zoomIn, m_factors, m_zoom,
                                                      m_viewCaption, zoomTool, hand, m_toolsCaption})
    if (w->GetRect().GetRight() + 1 > limit) w->Hide();
}

void CStagePalette::Run(unsigned command) {
  if (!m_stage) return;
  m_stage->Commands().ExecuteCommand(command);
  m_stage->SetFocus();
  UpdateZoomReadout();
}

void CStagePalette::SetZoomFactor(double zoom) {
  if (!m_stage) return;
  // About the movie point at the window's centre, as a zoom request.
  m_stage->Controller().SetZoom(zoom);
  UpdateZoomReadout();
  m_stage->SetFocus();
}

void CStagePalette::UpdateZoomReadout() {
  if (!m_stage || !m_zoom) return;
  const long p = std::lround(m_stage->Controller().View().GetZoom() * 100);
  const wxString text = p < 10000 ? wxString::Format("%ld%%", p) : p < 100000 ? wxString::Format("%ld", p) : "------%";
  if (m_zoom->GetValue() != text) m_zoom->ChangeValue(text);
}

void CStagePalette::ApplyTypedZoom() {
  if (!m_stage) return;
  wxString text = m_zoom->GetValue();
  text.Replace("%", "");
  double percent = 0;
  if (!text.Trim().Trim(false).ToCDouble(&percent) || !(percent > 0)) {
    // Not a number: the readout shows the zoom as it is.
    UpdateZoomReadout();
    return;
  }
  SetZoomFactor(percent / 100.0);
}

CStageTool* CStagePalette::ToolOfButton(unsigned command) const {
  EStageTool id;
  if (!m_stage || !stage_cmd::ToolOfCommand(command, id)) return nullptr;
  return m_stage->Controller().GetTool(id);
}

bool CStagePalette::ShowToolMenu(unsigned command, wxWindow* button) {
  CStageTool* tool = ToolOfButton(command);
  if (!tool) return false;
  const SFileMenu model = tool->GetMenu();
  if (model.items.empty()) return false;
  Run(command);
  // Menu ids are the commands' places in `items`, from 1: the tools' own
  // numbers may lie beyond what the toolkit takes.
  std::vector<unsigned> items;
  wxMenu menu;
  BuildMenuFromModel(menu, model, [&](wxMenu& into, const SFileMenuItem& item) {
    items.push_back(item.id);
    const int id = int(items.size());
    // The language names an item by its tool command.
    const wxString text =
        ToWx(LocalisedMenuText(ContextMenuSection(context_menu_id::kToolOptions), item.id, item.text));
    if (item.checked)
      into.AppendCheckItem(id, text)->Check(true);
    else
      into.Append(id, text);
  });
  const wxPoint menuAt = button->ClientToScreen(wxPoint(0, button->GetSize().y));
  menu.Bind(wxEVT_MENU_HIGHLIGHT, [&](wxMenuEvent& e) {
    const int id = e.GetMenuId();
    tool->OnMenuHighlight(id >= 1 && id <= int(items.size()) ? items[size_t(id) - 1] : 0, menuAt.x, menuAt.y);
  });
  const int chosen = button->GetPopupMenuSelectionFromUser(menu, wxPoint(0, button->GetSize().y));
  tool->OnMenuHighlight(0, menuAt.x, menuAt.y);
  if (chosen >= 1 && chosen <= int(items.size())) {
    tool->RunMenuCommand(items[size_t(chosen) - 1]);
    m_stage->Refresh();
  }
  return true;
}
