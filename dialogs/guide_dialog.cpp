/*
 * Asks the user for a stage guide's position in pixels, and reports each readable entry to a
 * listener while the dialog is still open. InstallGuideDialog registers a runner that fills the
 * dialog's m_values, shows it modally and copies the values back after OK. m_values is the shared
 * state: UpdateData moves it to and from the controls through DoDataExchange, while OnTyped works
 * on a copy. One flag, keepTitle, separates editing from inserting and decides the title, the
 * direction buttons and the placement.
 */
#include "dialogs/guide_dialog.h"

#include <wx/display.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>

#include "controls/dropdown_picker.h"
#include "dialogs/dialog_values.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "shell/framework/wx_convert.h"
#include "stage/stage_guide_dialog.h"
#include "shell/framework/flat_controls.h"

// Rounds to hundredths, with halves going up: 12.346 becomes floor(1235.1) / 100 = 12.35, and
// -0.125 becomes -0.12. Infinities and NaN come back unchanged.
double EditGuideValues::Round2(double pixels) {
  if (!std::isfinite(pixels)) return pixels;
  return std::floor(pixels * 100.0 + 0.5) / 100.0;
}

CString EditGuideValues::Title() const {
  if (keepTitle) return CString(u"Edit Guide");
  return CString(horizontal ? u"Insert Horizontal Guide" : u"Insert Vertical Guide");
}

// Only the size of `window` matters. An edit dialog is centred on the cursor; an insert dialog
// reaches 40 to the right of it and starts 40 above.
CRect EditGuideValues::PlaceNearCursor(const CRect& window, const CPoint& cursor, const CRect& desktop) const {
  const int w = window.Width(), h = window.Height();
  CRect r;
  if (keepTitle) {
    r.left = cursor.x - w / 2;
    r.top = cursor.y - h / 2;
  } else {
    r.left = cursor.x + 40 - w;
    r.top = cursor.y - 40;
  }
  r.right = r.left + w;
  r.bottom = r.top + h;
  auto shift = [&r](int dx, int dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  };
  // Right and bottom are corrected before left and top, so a window too large for the desktop
  // keeps its top left corner in view. With a desktop ending at 1000, a 300 wide insert window and
  // the cursor at x 990, right is 1030 and moves back by 50 to 980.
  if (r.right > desktop.right - 20) shift(desktop.right - 20 - r.right, 0);
  if (r.bottom > desktop.bottom - 50) shift(0, desktop.bottom - 50 - r.bottom);
  if (r.left < desktop.left + 20) shift(desktop.left + 20 - r.left, 0);
  if (r.top < desktop.top + 50) shift(0, desktop.top + 50 - r.top);
  return r;
}

// On text that is no finite number, position keeps its earlier value. The accepted number isn't
// rounded here.
bool EditGuideValues::TakeTypedPosition(const CString& text) {
  double typed = 0;
  if (!ParseWholeReal(text, typed) || !std::isfinite(typed)) return false;
  position = typed;
  return true;
}

void EditGuideValues::LoadProfile() {
  acrossAll = GetProfileInt(CString(u"GuideSettings"), CString(u"AcrossScene"), 0) != 0;
}

void EditGuideValues::SaveProfile() const {
  WriteProfileInt(CString(u"GuideSettings"), CString(u"AcrossScene"), acrossAll ? 1 : 0);
}

CEditGuideDlg::CEditGuideDlg(wxWindow* parent, bool showAcross, bool keepTitle, bool horizontal, bool nearCursor)
    : CXDialog(kTemplateId, parent) {
  m_values.showAcross = showAcross;
  m_values.keepTitle = keepTitle;
  m_values.horizontal = horizontal;
  m_values.nearCursor = nearCursor;
  m_values.LoadProfile();
}

// Stores whatever acrossAll holds at the end, whichever button closed the dialog.
CEditGuideDlg::~CEditGuideDlg() { m_values.SaveProfile(); }

void CEditGuideDlg::CreateControls() {
  SetTitle(ToWx(m_values.Title()));
  auto* s = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, "Position:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  auto* position = new wxTextCtrl(this, kIdPosition, wxString(), wxDefaultPosition, wxSize(90, -1));
  position->SetName("position");
  row->Add(position, 1, wxRIGHT, 6);
  row->Add(new wxStaticText(this, wxID_ANY, "pixels"), 0, wxALIGN_CENTER_VERTICAL);
  s->Add(row, 0, wxEXPAND | wxALL, 8);
  if (m_values.keepTitle) {
    auto* direction = new wxBoxSizer(wxHORIZONTAL);
    direction->Add(new CFlatRadioButton(this, kIdHorizontal, "&Horizontal", wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0,
                   wxRIGHT, 12);
    direction->Add(new CFlatRadioButton(this, kIdVertical, "&Vertical"), 0);
    s->Add(direction, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
  }
  s->Add(new CCheckboxButton(this, kIdAcross, "Across all scenes", wxDefaultPosition, wxSize(-1, 22)), 0, wxLEFT | wxRIGHT, 8);
  s->Add(MakeOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizer(s);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAcross(); }, kIdAcross);
  // The stage shows the guide where it is typed, as it is typed.
  position->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
    e.Skip();
    OnTyped();
  });
  if (m_values.keepTitle)
    for (int id : {kIdHorizontal, kIdVertical})
      Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& e) {
        e.Skip();
        OnTyped();
      }, id);
}

// Reads the controls into a copy, so m_values changes only through UpdateData. Half-typed text
// that doesn't parse sends nothing, and the listener keeps the last position it was given.
void CEditGuideDlg::OnTyped() {
  auto* field = dynamic_cast<wxTextCtrl*>(FindWindow(kIdPosition));
  if (!field || !onTyped) return;
  EditGuideValues typed = m_values;
  if (!typed.TakeTypedPosition(FromWx(field->GetValue()))) return;
  if (typed.keepTitle)
    if (auto* vertical = dynamic_cast<CFlatRadioButton*>(FindWindow(kIdVertical))) typed.horizontal = !vertical->GetValue();
  onTyped(typed.horizontal, typed.position);
}

BOOL CEditGuideDlg::OnInitDialog() {
  CXDialog::OnInitDialog();
  if (m_values.nearCursor) {
    const wxRect at = GetRect();
    const CRect window(at.x, at.y, at.x + at.width, at.y + at.height);
    const wxPoint pointer = wxGetMousePosition();
    int d = wxDisplay::GetFromPoint(pointer);
    // A pointer outside every display falls back to display 0.
    const wxRect area = wxDisplay(d == wxNOT_FOUND ? 0u : unsigned(d)).GetClientArea();
    const CRect desktop(area.x, area.y, area.x + area.width, area.y + area.height);
    const CRect r = m_values.PlaceNearCursor(window, CPoint(pointer.x, pointer.y), desktop);
    Move(r.left, r.top);
  }
  Refresh();
  if (auto* t = dynamic_cast<wxTextCtrl*>(FindWindow(kIdPosition))) {
    t->SetFocus();
    t->SelectAll();
  }
  return TRUE;
}

// Rounds before the controls are filled, so the field shows at most hundredths.
void CEditGuideDlg::Refresh() {
  m_values.position = EditGuideValues::Round2(m_values.position);
  ShowItem(kIdAcross, m_values.showAcross);
  UpdateData(FALSE);
}

// The controls must be read first: Refresh writes m_values back to them and would otherwise
// replace a typed position with the old one.
void CEditGuideDlg::OnAcross() {
  UpdateData(TRUE);
  Refresh();
}

void CEditGuideDlg::DoDataExchange(CDataExchange* pDX) {
  CXDialog::DoDataExchange(pDX);
  DDX_WholeReal(pDX, kIdPosition, m_values.position);
  DDX_Check(pDX, kIdAcross, m_values.acrossAll);
  // The direction buttons exist only when editing, so the exchange must skip them for an insert.
  if (m_values.keepTitle) {
    int direction = m_values.horizontal ? 0 : 1;
    DDX_RadioGroup(pDX, {kIdHorizontal, kIdVertical}, direction);
    m_values.horizontal = direction == 0;
  }
}

void InstallGuideDialog() {
  SetGuideDialogRunner([](wxWindow* parent, bool& horizontal, bool insert, double& pixels, bool* across,
                          const GuideTypedListener& typed) {
    // A guide may belong to the scene shown or to every scene; a new one's
    // choice starts from the last one made, an edited one's from its list.
    CEditGuideDlg dlg(parent, across != nullptr, !insert, horizontal, true);
    // Has to follow the constructor, which loads acrossAll from the profile.
    if (across && !insert) dlg.m_values.acrossAll = *across;
    dlg.m_values.position = pixels;
    dlg.onTyped = typed;
    // Leaving without OK returns before any of the caller's values is written, though the listener
    // may already have been called.
    if (dlg.DoModal() != IDOK) return false;
    pixels = dlg.m_values.position;
    if (across) *across = dlg.m_values.acrossAll;
    if (!insert) horizontal = dlg.m_values.horizontal;
    return true;
  });
}
