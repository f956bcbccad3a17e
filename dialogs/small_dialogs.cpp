/*
 * Implements two modal dialogs, each split into a struct of values and a window that shows them.
 * For going to a frame, Load reads the current timeline, the dialog edits the number, and Apply
 * moves the timeline. For breaking into pieces, the values can be loaded from and saved to the
 * profile, while the dialog edits them in m_values and checks them on OK. In both windows
 * DoDataExchange moves data between struct and controls and also adjusts which controls are
 * usable, so handlers call UpdateData to refresh the state.
 */
#include "dialogs/small_dialogs.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <cmath>

#include "dialogs/dialog_values.h"
#include "document/doc_obj.h"
#include "model/scene_obj.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_convert.h"

// ---- go to frame -------------------------------------------------------------------------------

void GotoFrameValues::Load(CDocObj* root) {
  // An empty label is the sign that there is no timeline; the dialog tests it to disable its
  // input. In that case frame keeps the value it had.
  label.Empty();
  lastFrame = 0;
  auto* timeline = root ? dynamic_cast<CSceneObj*>(root->GetCurrentTimelineOpen()) : nullptr;
  if (!timeline) return;
  // An empty timeline still offers frame 1, so the label does not read "1 to 0".
  lastFrame = std::max(1, timeline->GetContentFrameCount());
  label = CString(u"Goto frame (1 to ") + CString::FromInt(lastFrame) + u"):";
  // The timeline counts from 0 and the user from 1: current frame 4 is shown as 5, and a negative
  // current frame is shown as 1.
  frame = std::max(0, timeline->GetCurrentFrame()) + 1;
}

// Looks the timeline up again instead of keeping a pointer from Load, so it acts on the one that
// is current at this moment. Typed 5 becomes index 4; typed 0 or -3 becomes index 0.
bool GotoFrameValues::Apply(CDocObj* root) const {
  auto* timeline = root ? dynamic_cast<CSceneObj*>(root->GetCurrentTimelineOpen()) : nullptr;
  if (!timeline) return false;
  // Frames past the content are frames the user may still go to (to add
  // there); a number below 1 is the first frame.
  timeline->SetCurrentFrame(std::max(1, frame) - 1, true);
  return true;
}

GotoFrameDialog::GotoFrameDialog(CDocObj* root, wxWindow* parent) : CXDialog(kTemplateId, parent) {
  m_values.Load(root);
}

void GotoFrameDialog::CreateControls() {
  SetTitle("Goto Frame");
  auto* s = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, kIdLabel, wxString(), wxDefaultPosition, wxSize(160, -1)), 0,
           wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  row->Add(new wxTextCtrl(this, kIdFrame, wxString(), wxDefaultPosition, wxSize(70, -1)), 0);
  s->Add(row, 0, wxALL, 8);
  s->Add(MakeOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizer(s);
}

void GotoFrameDialog::DoDataExchange(CDataExchange* pDX) {
  // The label is output and is written when values go to the window, not when they are read back.
  if (!pDX->m_bSaveAndValidate)
    if (wxWindow* l = FindWindow(kIdLabel)) l->SetLabel(ToWx(m_values.label));
  DDX_WholeInt(pDX, kIdFrame, m_values.frame);
  // Without a timeline the number box and OK are disabled, which leaves Cancel as the way out.
  const bool any = !m_values.label.IsEmpty();
  if (wxWindow* w = FindWindow(kIdFrame)) w->Enable(any);
  if (wxWindow* w = FindWindow(kIdOk)) w->Enable(any);
  CXDialog::DoDataExchange(pDX);
}

// ---- break into pieces -------------------------------------------------------------------------

const int CBreakShapeDlg::kOrderIds[17] = {2162, 3004, 2487, 3005, 3082, 2163, 3103, 2510, 2747,
                                           2981, 2911, 2982, 2983, 2748, 2988, 2912, 2488};

// Runs each time values go to the window. Switching to random polygons with 3 in the box therefore
// shows 4 at once, instead of waiting for OK to refuse it.
void BreakShapeValues::PrepareForDisplay() {
  if (kind == kRandomPolygons && first < 4) first = 4;
}

// Still needed after PrepareForDisplay, because the user can type a smaller number once the box is
// shown. The other kinds accept whatever number was read.
CString BreakShapeValues::Validate() const {
  if (kind == kRandomPolygons && first < 4) return CString(u"The 'Number' setting must not be less than 4.");
  return CString();
}

// Stored numbers may be out of range, so kind and order are clamped to values the dialog has a
// choice or button for, and the two switches become 0 or 1. The counts and seeds are taken as
// stored.
void BreakShapeValues::LoadProfile() {
  const CString s(u"Break");
  kind = std::clamp(GetProfileInt(s, CString(u"Shape"), 0), 0, 3);
  first = GetProfileInt(s, CString(u"Col"), 5);
  second = GetProfileInt(s, CString(u"Row"), 5);
  order = std::clamp(GetProfileInt(s, CString(u"Order"), 0), 0, kRandomOrder);
  orderSeed = GetProfileInt(s, CString(u"OrderRnd"), 0);
  triangulation = GetProfileInt(s, CString(u"Triangle"), 0) != 0 ? 1 : 0;
  inflate = GetProfileInt(s, CString(u"Bigger"), 0) != 0 ? 1 : 0;
  // The amount is kept as whole twips, 20 to a pixel: the default 10 gives 0.5 pixels.
  inflateAmount = GetProfileInt(s, CString(u"BiggerTwips"), 10) / 20.0;
}

void BreakShapeValues::SaveProfile() const {
  const CString s(u"Break");
  WriteProfileInt(s, CString(u"Shape"), kind);
  WriteProfileInt(s, CString(u"Col"), first);
  WriteProfileInt(s, CString(u"Row"), second);
  WriteProfileInt(s, CString(u"Order"), order);
  WriteProfileInt(s, CString(u"OrderRnd"), orderSeed);
  WriteProfileInt(s, CString(u"Triangle"), triangulation);
  WriteProfileInt(s, CString(u"Bigger"), inflate);
  // Rounding to whole twips limits what survives a save: 0.33 pixels is 6.6 twips, stored as 7 and
  // loaded as 0.35. Negative amounts are stored as 0.
  const long twips = std::lround(inflateAmount * 20);
  WriteProfileInt(s, CString(u"BiggerTwips"), twips > 0 ? int(twips) : 0);
}

void CBreakShapeDlg::CreateControls() {
  SetTitle("Break into Pieces");
  auto* s = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(2, 4, 6);
  grid->Add(new wxStaticText(this, wxID_ANY, "Break with:"), 0, wxALIGN_CENTER_VERTICAL);
  auto* kind = new wxChoice(this, kIdKind);
  for (const char* k : {"Regular Grid", "Triangular Mesh", "Random Triangles", "Random Polygons"}) kind->Append(k);
  grid->Add(kind, 0);
  // All three labels share one grid cell, because the number box beside them changes meaning with
  // the kind. ShowForValues leaves one of them visible; the second box works the same way with two
  // labels.
  auto* firstLabels = new wxBoxSizer(wxHORIZONTAL);
  firstLabels->Add(new wxStaticText(this, kIdColumns, "Columns:"));
  firstLabels->Add(new wxStaticText(this, kIdMinimum, "Minimum number:"));
  firstLabels->Add(new wxStaticText(this, kIdNumber, "Number:"));
  grid->Add(firstLabels, 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(new wxTextCtrl(this, kIdFirst, wxString(), wxDefaultPosition, wxSize(60, -1)), 0);
  auto* secondLabels = new wxBoxSizer(wxHORIZONTAL);
  secondLabels->Add(new wxStaticText(this, kIdRows, "Rows:"));
  secondLabels->Add(new wxStaticText(this, kIdSeedLabel, "Random seed:"));
  grid->Add(secondLabels, 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(new wxTextCtrl(this, kIdSecond, wxString(), wxDefaultPosition, wxSize(60, -1)), 0);
  s->Add(grid, 0, wxALL, 8);
  // wxRB_GROUP starts a new radio group, which the next radio button joins, so choosing one clears
  // the other.
  s->Add(new CFlatRadioButton(this, kIdAllowPolygons, "Allow non-triangular pieces", wxDefaultPosition, wxDefaultSize,
                           wxRB_GROUP),
         0, wxLEFT | wxRIGHT, 8);
  s->Add(new CFlatRadioButton(this, kIdTriangulate, "Triangulate all pieces"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
  auto* inflateRow = new wxBoxSizer(wxHORIZONTAL);
  inflateRow->Add(new CFlatCheckBox(this, kIdInflate, "Inflate all pieces by:"), 0, wxALIGN_CENTER_VERTICAL);
  inflateRow->Add(new wxTextCtrl(this, kIdInflateAmount, wxString(), wxDefaultPosition, wxSize(50, -1)), 0,
                  wxLEFT, 6);
  inflateRow->Add(new wxStaticText(this, wxID_ANY, "pixels"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
  s->Add(inflateRow, 0, wxALL, 8);
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Cascade order");
  auto* orders = new wxGridSizer(8, 2, 2);
  // The index i is the order value, while the caption is one higher: order 0 reads "1" and order
  // 15 reads "16". Captions must not be used to look up an order.
  for (int i = 0; i < 17; ++i) {
    // The picture of an order is its number; 16 is the random order.
    auto* b = new wxToggleButton(box->GetStaticBox(), kOrderIds[i], i == BreakShapeValues::kRandomOrder ? "?" : wxString::Format("%d", i + 1),
                                 wxDefaultPosition, wxSize(40, 30));
    orders->Add(b);
    b->Bind(wxEVT_TOGGLEBUTTON, [this, i](wxCommandEvent&) {
      // Reads the window first so that text typed in the boxes is not lost when UpdateData(FALSE)
      // rewrites them. That last call also makes the toggles act as one group: it releases the old
      // button, and presses the current one again if the user clicked it a second time.
      UpdateData(TRUE);
      m_values.order = i;
      UpdateData(FALSE);
    });
  }
  box->Add(orders, 0, wxALL, 4);
  auto* seedRow = new wxBoxSizer(wxHORIZONTAL);
  seedRow->Add(new wxStaticText(box->GetStaticBox(), kIdOrderSeedLabel, "Random seed:"), 0, wxALIGN_CENTER_VERTICAL);
  seedRow->Add(new wxTextCtrl(box->GetStaticBox(), kIdOrderSeed, wxString(), wxDefaultPosition, wxSize(60, -1)), 0,
               wxLEFT, 6);
  box->Add(seedRow, 0, wxALL, 4);
  s->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  s->Add(MakeOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizer(s);
  kind->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    // Reading stores the new kind; writing back then lets PrepareForDisplay raise a number that is
    // too small for it.
    UpdateData(TRUE);
    UpdateData(FALSE);
  });
  for (int id : {kIdAllowPolygons, kIdTriangulate})
    FindWindow(id)->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateData(TRUE); });
  // Reading alone is enough here, since DoDataExchange calls ShowForValues in both directions and
  // so enables or disables the amount box.
  FindWindow(kIdInflate)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateData(TRUE); });
}

void CBreakShapeDlg::DoDataExchange(CDataExchange* pDX) {
  const bool save = pDX->m_bSaveAndValidate;
  // Must come before the exchanges below, which copy first into its box.
  if (!save) m_values.PrepareForDisplay();
  auto* allow = dynamic_cast<CFlatRadioButton*>(FindWindow(kIdAllowPolygons));
  auto* tri = dynamic_cast<CFlatRadioButton*>(FindWindow(kIdTriangulate));
  if (save) {
    // Reading one button of the pair is enough, as the other is its opposite.
    m_values.triangulation = tri && tri->GetValue() ? 1 : 0;
  } else {
    if (allow) allow->SetValue(m_values.triangulation == 0);
    if (tri) tri->SetValue(m_values.triangulation != 0);
  }
  DDX_Check(pDX, kIdInflate, m_values.inflate);
  DDX_WholeInt(pDX, kIdSecond, m_values.second);
  DDX_WholeInt(pDX, kIdFirst, m_values.first);
  DDX_WholeReal(pDX, kIdInflateAmount, m_values.inflateAmount);
  DDX_WholeInt(pDX, kIdOrderSeed, m_values.orderSeed);
  DDX_CBIndex(pDX, kIdKind, m_values.kind);
  // A list with no selection gives a negative index; it is treated as the regular grid so that the
  // Shows functions match a kind.
  if (m_values.kind < 0) m_values.kind = 0;
  // The order buttons are written here but not read: their click handlers set m_values.order.
  if (!save)
    for (int i = 0; i < 17; ++i)
      if (auto* b = dynamic_cast<wxToggleButton*>(FindWindow(kOrderIds[i]))) b->SetValue(i == m_values.order);
  ShowForValues();
  CXDialog::DoDataExchange(pDX);
}

// Sets the visibility of labels that share a cell. Kind 0 or 1 shows "Columns" and "Rows", kind 2
// "Minimum number" and "Random seed", kind 3 "Number" and "Random seed". The two boxes themselves
// stay visible for all kinds.
void CBreakShapeDlg::ShowForValues() {
  const BreakShapeValues& v = m_values;
  auto show = [this](int id, bool on) {
    if (wxWindow* w = FindWindow(id)) w->Show(on);
  };
  show(kIdRows, v.ShowsRowsAndColumns());
  show(kIdColumns, v.ShowsRowsAndColumns());
  show(kIdNumber, v.ShowsNumber());
  show(kIdMinimum, v.ShowsMinimumNumber());
  show(kIdSeedLabel, v.ShowsSplitSeed());
  show(kIdOrderSeedLabel, v.ShowsOrderSeed());
  show(kIdOrderSeed, v.ShowsOrderSeed());
  if (wxWindow* w = FindWindow(kIdInflateAmount)) w->Enable(v.inflate != 0);
  // Sizers skip hidden windows, so the row has to be laid out again after labels are swapped.
  Layout();
}

void CBreakShapeDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  const CString refusal = m_values.Validate();
  if (!refusal.IsEmpty()) {
    // The dialog stays open after the message, so the user can correct the number.
    AfxMessageBox(refusal, MB_OK);
    return;
  }
  EndDialog(IDOK);
}
