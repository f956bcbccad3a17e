/*
 * Holds the controls for choosing how text is rendered: a drop-down of modes, a self-drawn toggle
 * for anti-aliasing, and a dialog with two spin fields. The drop-down supplies its choices and
 * face to CDropChoiceButton. The toggle keeps its state in m_checked, which painting and the
 * events it sends both read, so the state is changed before an event goes out. The dialog keeps no
 * copy of its numbers; its getters read the spin fields.
 */
#include "properties/text/font_type.h"

#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "properties/text/text_page_model.h"
#include "shell/framework/dialog_templates.h"
#include "shell/framework/dialog_texts.h"
#include "shell/framework/wx_convert.h"
#include "text/font_style.h"

std::vector<int> FontTypeModes(bool allModes) {
  return allModes ? std::vector<int>{0, 1, 2, 3, 4, 5} : std::vector<int>{0, 1};
}

CFontTypeButton::CFontTypeButton(wxWindow* parent, int id, bool allModes)
    : CDropChoiceButton(parent, id, wxSize(150, 22)), m_allModes(allModes) {}

// The check is against all six modes, not the ones offered: with only 0 and 1 in the drop-down, a
// mode of 4 still shows its name. Values outside 0 to 5 become -1, which Paint shows as "---".
void CFontTypeButton::SetValue(int mode) { CDropChoiceButton::SetValue(mode >= 0 && mode <= 5 ? mode : -1); }

std::vector<std::pair<int, wxString>> CFontTypeButton::Choices() const {
  std::vector<std::pair<int, wxString>> out;
  for (int mode : FontTypeModes(m_allModes)) out.emplace_back(mode, ToWx(GetFontTypeName(mode)));
  return out;
}

void CFontTypeButton::Paint(wxDC& dc, const wxSize& s) {
  PaintFace(dc, s);
  dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  dc.SetTextForeground(IsEnabled() ? wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT)
                                   : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
  const wxString text = GetValue() < 0 ? wxString("---") : ToWx(GetFontTypeName(GetValue()));
  // Keeps a long mode name off the arrow: at a width of 150 the clip runs from 2 to 140. It is
  // lifted again before PaintCornerArrow, which would otherwise be cut off.
  dc.SetClippingRegion(2, 0, s.x - 12, s.y);
  dc.DrawText(text, 4, (s.y - dc.GetCharHeight()) / 2);
  dc.DestroyClippingRegion();
  PaintCornerArrow(dc, s);
}

CAntiAliasButton::CAntiAliasButton(wxWindow* parent, int id)
    : wxWindow(parent, id, wxDefaultPosition, wxSize(92, 24), wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE) {
  // The paint handler clears the whole area itself, so the toolkit need not erase it first.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetToolTip("Advanced anti-aliasing for better quality text at smaller point sizes. SWF8 and higher.");
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize s = GetClientSize();
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    int flags = 0;
    if (m_checked) flags |= wxCONTROL_PRESSED;
    if (!IsEnabled()) flags |= wxCONTROL_DISABLED;
    if (HasFocus()) flags |= wxCONTROL_FOCUSED;
    wxRendererNative::Get().DrawPushButton(this, dc, wxRect(s), flags);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetTextForeground(IsEnabled() ? wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT)
                                     : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    const wxString label = "FlashType";
    const wxSize t = dc.GetTextExtent(label);
    dc.DrawText(label, (s.x - t.x) / 2, (s.y - t.y) / 2);
  });
  // A double click on an unchecked button sends wxEVT_TOGGLEBUTTON with 1 from this press, then
  // wxEVT_COMMAND_LEFT_DCLICK, also with 1.
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
    if (!IsEnabled()) return;
    SetFocus();
    SetValue(!m_checked);
    Send(wxEVT_TOGGLEBUTTON);
  });
  // The toolkit reports the second press of a double click as this event
  // alone: the state the first press set stays.
  Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) {
    if (IsEnabled()) Send(wxEVT_COMMAND_LEFT_DCLICK);
  });
  Bind(wxEVT_CHAR, [this](wxKeyEvent& e) {
    // Other keys, and a space while disabled, are passed on for default handling.
    if (e.GetKeyCode() != WXK_SPACE || !IsEnabled()) {
      e.Skip();
      return;
    }
    SetValue(!m_checked);
    Send(wxEVT_TOGGLEBUTTON);
  });
  // Painting depends on HasFocus, so gaining or losing the focus needs a repaint.
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) { Refresh(); e.Skip(); });
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) { Refresh(); e.Skip(); });
}

// Sends no event, so code can set the state without its own toggle handler running; the mouse and
// key handlers call Send themselves.
void CAntiAliasButton::SetValue(bool checked) {
  if (m_checked == checked) return;
  m_checked = checked;
  Refresh();
}

void CAntiAliasButton::Send(wxEventType type) {
  wxCommandEvent e(type, GetId());
  e.SetEventObject(this);
  e.SetInt(m_checked ? 1 : 0);
  // The handlers run before this returns. As a command event it also travels up to the parent
  // windows if not handled here.
  GetEventHandler()->ProcessEvent(e);
}

CFlashTypeDlg::CFlashTypeDlg(wxWindow* parent, int thickness, int sharpness)
    : wxDialog(parent, wxID_ANY, "FlashType Settings") {
  // Two columns filled row by row, so each label is added just before its field.
  auto* grid = new wxFlexGridSizer(2, 6, 8);
  m_thickness = new wxSpinCtrl(this, kThickness, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                               -kMaxFlashTypeThickness, kMaxFlashTypeThickness, thickness);
  m_sharpness = new wxSpinCtrl(this, kSharpness, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                               -kMaxFlashTypeSharpness, kMaxFlashTypeSharpness, sharpness);
  grid->Add(new wxStaticText(this, wxID_ANY, "Thickness:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_thickness);
  grid->Add(new wxStaticText(this, wxID_ANY, "Sharpness:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_sharpness);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 0, wxALL, 10);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
  SetSizerAndFit(top);
  ApplyDialogTexts(this, dialog_template::kFlashType);
}

// Reads the field as it stands, after Cancel too: the caller checks for wxID_OK first, and reads
// while the dialog still exists.
int CFlashTypeDlg::GetThickness() const { return m_thickness->GetValue(); }
int CFlashTypeDlg::GetSharpness() const { return m_sharpness->GetValue(); }
