#include "controls/char_button.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "platform/cstring.h"
#include "shell/framework/wx_convert.h"

namespace {

constexpr int kCell = 20;
constexpr int kGridId = 2601;
int (*g_chooserHook)(CCharChooserDlg&) = nullptr;

wxString Glyph(int code) {
  const char byte = char(code & 0xFF);
  return ToWx(CString::FromAnsi(std::string_view(&byte, 1)));
}

// The grid of characters; a click chooses one.
class CharGrid : public wxWindow {
 public:
  CharGrid(CCharChooserDlg* owner, const wxFont& font, int current)
      : wxWindow(owner, kGridId, wxDefaultPosition,
                 wxSize(CCharChooserDlg::kColumns * kCell + 1,
                        ((CCharChooserDlg::kLast - CCharChooserDlg::kFirst) / CCharChooserDlg::kColumns + 1) * kCell + 1)),
        m_owner(owner),
        m_font(font),
        m_current(current) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
      const int code = CCharChooserDlg::CodeAt(e.GetPosition());
      if (code >= 0) m_owner->OnItemCommand(code);
    });
  }

 private:
  void Paint() {
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc.Clear();
    dc.SetFont(m_font);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    for (int code = CCharChooserDlg::kFirst; code <= CCharChooserDlg::kLast; ++code) {
      const wxRect r = CCharChooserDlg::CellRect(code);
      const bool current = code == m_current;
      dc.SetBrush(current ? wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)) : *wxTRANSPARENT_BRUSH);
      dc.DrawRectangle(r.x, r.y, r.width + 1, r.height + 1);
      dc.SetTextForeground(wxSystemSettings::GetColour(current ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT));
      const wxString glyph = Glyph(code);
      const wxSize extent = dc.GetTextExtent(glyph);
      dc.DrawText(glyph, r.x + (r.width - extent.x) / 2, r.y + (r.height - extent.y) / 2);
    }
  }

  CCharChooserDlg* m_owner;
  wxFont m_font;
  int m_current;
};

}  // namespace

CCharChooserDlg::CCharChooserDlg(wxWindow* opener, const wxFont& font, int start)
    : DropdownButtonDlg(5077, opener), m_font(font), m_nStart(start) {}

wxRect CCharChooserDlg::CellRect(int code) {
  const int index = code - kFirst;
  return wxRect((index % kColumns) * kCell, (index / kColumns) * kCell, kCell, kCell);
}

int CCharChooserDlg::CodeAt(const wxPoint& p) {
  if (p.x < 0 || p.y < 0 || p.x >= kColumns * kCell) return -1;
  const int code = kFirst + (p.y / kCell) * kColumns + p.x / kCell;
  return code <= kLast ? code : -1;
}

void CCharChooserDlg::CreateControls() {
  auto* s = new wxBoxSizer(wxVERTICAL);
  wxFont font = m_font.IsOk() ? m_font : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  font.SetPixelSize(wxSize(0, 14));
  s->Add(new CharGrid(this, font, m_nStart), 0, wxALL, 1);
  SetSizerAndFit(s);
  BindPopupHandlers();
}

BOOL CCharChooserDlg::OnInitDialog() {
  DropdownButtonDlg::OnInitDialog();
  if (wxWindow* grid = FindWindow(kGridId)) grid->SetFocus();
  return FALSE;
}

void CCharChooserDlg::OnItemCommand(int id) {
  if (id < kFirst || id > kLast) return;
  m_nResult = id;
  Close(IDOK);
}

CCursorCharButton::CCursorCharButton(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : CMenuButton(parent, id, wxString(), pos, size) {
  SetToolbarLook(false);
  SetCharFont(nullptr);
}

wxString CCursorCharButton::CaptionOf(int code) {
  wxString caption = Glyph(code);
  caption.Replace("&", "&&");
  return caption;
}

void CCursorCharButton::SetChar(int code) {
  m_nChar = code & 0xFF;
  UpdateCaption();
  Refresh();
}

void CCursorCharButton::SetCharFont(const wxFont* font) {
  const wxFont source = font && font->IsOk() ? *font : wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT);
  if (m_source.IsOk() && source == m_source) return;
  m_source = source;
  wxFont face = m_source;
  face.SetPixelSize(wxSize(0, 16));
  SetFont(face);
  SetFlatFont(&face);
  UpdateCaption();
}

void CCursorCharButton::UpdateCaption() {
  // The character is the face: it shows whatever the list look says.
  const wxString caption = CaptionOf(m_nChar);
  if (GetLabel() != caption) SetLabel(caption);
}

void CCursorCharButton::SetChooserHookForTesting(int (*hook)(CCharChooserDlg&)) { g_chooserHook = hook; }

void CCursorCharButton::OnDrop() {
  CCharChooserDlg dlg(this, m_source, m_nChar);
  SetPressed(true);
  int result = -1;
  if (g_chooserHook) {
    result = g_chooserHook(dlg);
  } else if (dlg.DoModal() == IDOK) {
    result = dlg.m_nResult;
  }
  SetPressed(false);
  if (result < 0) return;
  SetChar(result);
  if (wxWindow* parent = GetParent()) {
    if (HasOption(kComboLookBit)) {
      wxCommandEvent e(wxEVT_COMBOBOX, GetId());
      e.SetEventObject(this);
      e.SetInt(m_nChar);
      parent->GetEventHandler()->AddPendingEvent(e);
    }
    wxCommandEvent e(wxEVT_BUTTON, GetId());
    e.SetEventObject(this);
    e.SetInt(m_nChar);
    parent->GetEventHandler()->AddPendingEvent(e);
  }
}
