/*
 * Shows the shared transform of the selection in a grid of text fields and turns typing, toggles
 * and buttons into edits for the functions in transform_panel. RefreshPanel reads the selection
 * into m_values and fills the controls from it; Couple and Commit later compare the typed text
 * with that same copy. A committed field goes through Commit and ApplyEdits, which chooses between
 * the objects and the fill, and a change leads back to RefreshPanel. m_bFilling is raised during a
 * refresh so that handlers set off by it do nothing. The selection is fetched anew for each action
 * and not kept.
 */
#include "properties/shape/transform_page.h"

#include <cmath>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/handles_ctrl.h"
#include "document/doc_update_scope.h"
#include "document/transform_as_group.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "model/model_services.h"
#include "model/symbol_obj.h"
#include "platform/services.h"
#include "properties/key_signs.h"
#include "properties/page_values.h"
#include "shell/framework/flat_controls.h"
#include "styles/fill_style.h"

namespace {

using Field = CTransformPage::Field;

// The table of these is indexed by Field, as are the arrays in FieldOf and EditOf. A new or moved
// field has to be changed in all of them together.
struct SFieldInfo {
  const char* label;
  const char* tip;
};
// In the order of CTransformPage::Field.
const SFieldInfo kFields[] = {
    {"X:", "X position"},
    {"Y:", "Y position"},
    {"X scale %:", "Stretch in x direction.  If locked then this is overall scale"},
    {"Y scale %:", "Stretch in y direction"},
    {"Rotation \xC2\xB0:", "Angle of x axis."},
    {"Skew \xC2\xB0:", "Skew of y axis from 90 deg"},
    {"Width:", "Scaled Width"},
    {"Height:", "Scaled Height"},
};
// The rows of the panel's grid, two fields each.
const Field kRows[][2] = {{Field::kX, Field::kY},
                          {Field::kWidth, Field::kHeight},
                          {Field::kScaleX, Field::kScaleY},
                          {Field::kRotation, Field::kSkew}};

// `f` must be a real field index, as there is no bounds check. PartnerOf can return kFieldCount,
// so its result has to be tested before it gets here. The reference points into `v` and lasts only
// as long as it does.
const Mixed<double>& FieldOf(const TransformValues& v, int f) {
  const Mixed<double>* all[] = {&v.x, &v.y, &v.scaleX, &v.scaleY, &v.rotation, &v.skew, &v.width, &v.height};
  return *all[f];
}

Edit<double>& EditOf(TransformEdits& e, int f) {
  Edit<double>* all[] = {&e.x, &e.y, &e.scaleX, &e.scaleY, &e.rotation, &e.skew, &e.width, &e.height};
  return *all[f];
}

// The field that follows `f` with the aspect lock on (kFieldCount: none).
int PartnerOf(int f) {
  switch (f) {
    case Field::kWidth: return Field::kHeight;
    case Field::kHeight: return Field::kWidth;
    case Field::kScaleX: return Field::kScaleY;
    case Field::kScaleY: return Field::kScaleX;
    default: return Field::kFieldCount;
  }
}

// A typed number; a unit sign after it ("%", the degree sign) is allowed.
bool ParseField(wxString text, double& v) {
  text.Trim().Trim(false);
  for (const wxString& unit : {wxString("%"), wxString::FromUTF8("\xC2\xB0")})
    if (text.EndsWith(unit)) text = text.Left(text.length() - unit.length()).Trim();
  return text.ToCDouble(&v) && std::isfinite(v);
}

// Equality for shown values; the margin is far below the thousandth to which scales and angles are
// rounded.
bool Near(double a, double b) { return std::fabs(a - b) < 1e-9; }

}  // namespace

// Only builds the row: the buttons belong to `parent`, which has to bind their ids and can decode
// them with TurnOfButton. The caller adds the returned sizer to its own.
wxSizer* CTransformPage::CreateTurnButtons(wxWindow* parent) {
  struct SButton {
    int id;
    const char* text;
    const char* tip;
  };
  // The degree sign needs the texts read as UTF-8, whatever the locale.
  const SButton buttons[] = {{kIdFlipH, "Flip H", "Flip horizontal"},
                             {kIdFlipV, "Flip V", "Flip vertical"},
                             {kIdRotate90, "90\xC2\xB0", "Rotate 90\xC2\xB0"},
                             {kIdRotateMinus90, "-90\xC2\xB0", "Rotate -90\xC2\xB0"},
                             {kIdRotate180, "180\xC2\xB0", "Rotate 180\xC2\xB0"}};
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  for (const SButton& b : buttons) {
    auto* button = new wxButton(parent, b.id, wxString::FromUTF8(b.text), wxDefaultPosition, wxDefaultSize,
                                wxBU_EXACTFIT);
    button->SetToolTip(wxString::FromUTF8(b.tip));
    row->Add(button, 0, wxRIGHT, 2);
  }
  return row;
}

// Leaves `turn` unset for any other id, so it may be read only after a true result.
bool CTransformPage::TurnOfButton(int id, transform_panel::Turn& turn) {
  using transform_panel::Turn;
  switch (id) {
    case kIdFlipH: turn = Turn::kFlipHorizontal; return true;
    case kIdFlipV: turn = Turn::kFlipVertical; return true;
    case kIdRotate90: turn = Turn::kRotate90; return true;
    case kIdRotateMinus90: turn = Turn::kRotateMinus90; return true;
    case kIdRotate180: turn = Turn::kRotate180; return true;
    default: return false;
  }
}

void CTransformPage::OnCreatePanel() {
  auto* grid = new wxFlexGridSizer(4, 4, 6);
  grid->AddGrowableCol(1);
  grid->AddGrowableCol(3);
  for (const auto& row : kRows) {
    for (const Field f : row) {
      grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(kFields[f].label)), 0, wxALIGN_CENTER_VERTICAL);
      // Stored by Field value and not by place in the grid, so kRows can be rearranged without
      // touching the code that uses m_fields.
      m_fields[f] = new wxTextCtrl(this, kFirstId + f, wxEmptyString, wxDefaultPosition, wxSize(60, -1),
                                   wxTE_PROCESS_ENTER);
      m_fields[f]->SetToolTip(kFields[f].tip);
      grid->Add(m_fields[f], 1, wxEXPAND);
      m_fields[f]->Bind(wxEVT_TEXT_ENTER, [this, f](wxCommandEvent&) { Commit(f); });
      // Leaving a field commits it just as Enter does. Skip passes the event on, because the text
      // control needs it for its own focus handling.
      m_fields[f]->Bind(wxEVT_KILL_FOCUS, [this, f](wxFocusEvent& e) {
        Commit(f);
        e.Skip();
      });
      // Only sizes and scales have a partner, so position, rotation and skew get no handler for
      // single keystrokes.
      if (PartnerOf(f) != kFieldCount) m_fields[f]->Bind(wxEVT_TEXT, [this, f](wxCommandEvent&) { Couple(f); });
    }
  }
  auto* s = new wxBoxSizer(wxVERTICAL);
  auto* signs = new wxBoxSizer(wxHORIZONTAL);
  signs->AddStretchSpacer();
  m_keySigns.Create(this, signs);
  s->Add(signs, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 2);
  s->Add(grid, 0, wxEXPAND | wxALL, 4);
  auto* toggles = new wxBoxSizer(wxHORIZONTAL);
  m_lock = new CFlatCheckBox(this, kIdAspectLock, "Lock");
  m_lock->SetToolTip("Lock aspect ratio");
  toggles->Add(m_lock, 0, wxRIGHT, 8);
  m_group = new CFlatCheckBox(this, kIdGroup, "As a group");
  m_group->SetToolTip("Transform multiple objects as a group");
  toggles->Add(m_group, 0);
  s->Add(toggles, 0, wxLEFT | wxRIGHT | wxBOTTOM, 4);

  auto button = [this](int id, const char* text, const char* tip) {
    // The degree sign needs the texts read as UTF-8, whatever the locale.
    auto* b = new wxButton(this, id, wxString::FromUTF8(text), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    b->SetToolTip(wxString::FromUTF8(tip));
    // Bound on the panel by id; button clicks travel up from the child window to its parent.
    Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { OnButton(id); }, id);
    return b;
  };
  s->Add(CreateTurnButtons(this), 0, wxLEFT | wxRIGHT | wxBOTTOM, 4);
  // CreateTurnButtons binds nothing, so the clicks are tied to OnButton here.
  for (int id : {kIdFlipH, kIdFlipV, kIdRotate90, kIdRotateMinus90, kIdRotate180})
    Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { OnButton(id); }, id);
  auto* clip = new wxBoxSizer(wxHORIZONTAL);
  clip->Add(button(kIdCopy, "Copy", "Copy the transform settings for later pasting"), 0, wxRIGHT, 2);
  clip->Add(button(kIdPaste, "Paste", "Paste the copied transform settings"), 0, wxRIGHT, 2);
  m_reset = button(kIdReset, "Reset", "Reset to default transform (100% scale, no rotation)");
  clip->Add(m_reset, 0);
  s->Add(clip, 0, wxLEFT | wxRIGHT | wxBOTTOM, 4);

  // The transformation point: one of the nine handles of the bounds.
  auto* point = new wxBoxSizer(wxHORIZONTAL);
  point->Add(new wxStaticText(this, wxID_ANY, "Transformation point:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_handles = new CHandlesCtrl(this, 0);
  point->Add(m_handles, 0);
  s->Add(point, 0, wxALL, 4);
  m_together = new CFlatCheckBox(this, kIdMoveTogether, "Move together");
  m_together->SetToolTip("Move the transformation and reference points together");
  s->Add(m_together, 0, wxLEFT | wxRIGHT | wxBOTTOM, 4);
  // The handles control reports a pick as a button event under its own id, with the handle number
  // as the event's integer.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { SetTransformationPoint(e.GetInt()); }, CHandlesCtrl::kNotifyId);
  m_together->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { MoveTogether(m_together->GetValue()); });
  m_lock->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    if (m_bFilling) return;
    TransformEdits e;
    e.aspectLock = m_lock->GetValue();
    // The click has already flipped the box. If nothing was written, the refresh puts back the
    // state the objects really have; after a change ApplyEdits has refreshed already.
    if (!ApplyEdits(e)) RefreshPanel();
  });
  m_group->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    if (m_bFilling) return;
    // Through the stage, as its menu and the Reshape panel go: a group
    // built for the selection is let go at once.
    ModelServices().SetTransformAsGroup(m_group->GetValue());
    // The stage draws one frame around the selection, or each object's.
    if (CDorvoDoc* doc = GetMovie()) {
      // Nothing is edited inside: opening and closing the scope is the whole purpose.
      DocUpdateScope scope(doc);
    }
    RefreshPanel();
  });
  s->SetMinSize(wxSize(200, 300));
  SetSizer(s);
}

// Asked afresh on each call, so no object pointers are held between events while the document may
// change.
std::vector<CSymbolObj*> CTransformPage::Objects() {
  return transform_panel::Placed(page_edit::SelectedObjects(GetMovie()));
}

CGraphicObj* CTransformPage::FillShape() {
  const std::vector<CSymbolObj*> objects = Objects();
  return transform_panel::TransformableFill(GetMovie(), objects.empty() ? nullptr : objects.front());
}

wxString CTransformPage::GetPanelName() { return FillShape() ? "Fill Transform" : "Transform"; }

// Follows the same split as ResetFill, so the tip tells what the button will do. A shape without a
// first fill gets the fitting text.
wxString CTransformPage::GetResetTip() {
  CGraphicObj* shape = FillShape();
  if (!shape) return "Reset to default transform (100% scale, no rotation)";
  // A tiled bitmap goes back to its own size; any other fill is fitted.
  CShapeWithStyle* part = shape->GetOwnCore()->GetFirstShape();
  CFillStyle* fill = part ? part->GetFirstFillStyle(false) : nullptr;
  return fill && fill->IsTiledBitmap() ? "Reset to default transform (100% scale, no rotation)" : "Fit to shape";
}

// Refreshes only after a change, so a caller that must also restore the fields when nothing was
// written does so on false. The fill branch tests CanEdit here because ApplyFill does not; Apply
// tests it for objects itself.
bool CTransformPage::ApplyEdits(const TransformEdits& edits) {
  if (CGraphicObj* shape = FillShape()) {
    const bool changed = transform_panel::CanEdit(shape) && transform_panel::ApplyFill(GetMovie(), *shape, edits);
    if (changed) RefreshPanel();
    return changed;
  }
  const std::vector<CSymbolObj*> objects = Objects();
  const bool changed = transform_panel::Apply(GetMovie(), objects, edits);
  if (changed) RefreshPanel();
  return changed;
}

// Runs on each keystroke and only alters the partner's text; nothing reaches the document until
// Commit.
void CTransformPage::Couple(Field f) {
  if (m_bFilling || m_coupling || !m_lock->GetValue() || !m_lock->IsShown()) return;
  const int partner = PartnerOf(f);
  // The ratio comes from the values of the last refresh and not from the text now in the partner,
  // so it cannot drift while typing. At 200 by 100, typing 5 and then 0 in the width shows 2.5 and
  // then 25 for the height.
  const Mixed<double>& own = FieldOf(m_values, f);
  const Mixed<double>& other = FieldOf(m_values, partner);
  double typed = 0, value = 0;
  // Half-typed text such as a lone minus sign ends here and leaves the partner as it was.
  if (!own.determined || !other.determined || !ParseField(m_fields[f]->GetValue(), typed)) return;
  // Sizes to a hundredth, scales to a thousandth.
  const int decimals = f == kWidth || f == kHeight ? 2 : 3;
  if (!transform_panel::CoupledValue(own.value, other.value, typed, decimals, value)) return;
  // ChangeValue sends no text event, and the flag also stops a nested call, since the partner's
  // own partner is `f` again.
  m_coupling = true;
  m_fields[partner]->ChangeValue(wxString::Format("%g", value));
  m_coupling = false;
}

void CTransformPage::Commit(Field f) {
  if (m_bFilling) return;
  const std::vector<CSymbolObj*> objects = Objects();
  if (objects.empty()) return;
  // Between two keys the values are the frame's, and a locked object's are
  // its own: what was typed gives way.
  if (!transform_panel::CanEdit(objects.front()) || !m_fields[f]->IsEnabled()) {
    RefreshPanel();
    return;
  }
  TransformEdits e;
  // The field and, with the aspect lock, the partner that followed it.
  bool bad = false;
  // Has three outcomes: untouched dashes or an unchanged number add no edit, unreadable text sets
  // `bad`, and anything else becomes an edit. Where the objects differ, any number counts as an
  // edit, as there is no shared value to compare with.
  auto take = [&](int field) {
    double v = 0;
    const wxString text = m_fields[field]->GetValue();
    const Mixed<double>& now = FieldOf(m_values, field);
    if (!now.determined && text == "---") return;
    if (!ParseField(text, v)) {
      bad = true;
      return;
    }
    if (!now.determined || !Near(now.value, v)) EditOf(e, field) = v;
  };
  take(f);
  // The partner is read only when the field itself gave an edit, so leaving an unchanged field
  // does not write the other one.
  if (!bad && PartnerOf(f) != kFieldCount && m_lock->GetValue() && EditOf(e, f).set) take(PartnerOf(f));
  if (bad) {
    // The field shows the objects' value again once the message is gone.
    AfxMessageBox(CString(u"Enter a number."), MB_OK | MB_ICONEXCLAMATION);
    RefreshPanel();
    return;
  }
  // A size must stay a size.
  if ((e.width.set && e.width.value <= 0) || (e.height.set && e.height.value <= 0)) bad = true;
  // ApplyEdits refreshes after a success; the other cases need it here to replace the typed text.
  if (bad || !e.Any() || !ApplyEdits(e)) RefreshPanel();
}

void CTransformPage::OnButton(int id) {
  if (m_bFilling) return;
  CDorvoDoc* doc = GetMovie();
  const std::vector<CSymbolObj*> objects = Objects();
  if (!doc || objects.empty()) return;
  // Handled before the CanEdit test, because copying changes nothing and should work for read-only
  // objects too. It takes the values of the last refresh.
  if (id == kIdCopy) {
    transform_panel::CopyToClipboard(m_values);
    return;
  }
  if (!transform_panel::CanEdit(objects.front())) return;
  transform_panel::Turn turn;
  if (TurnOfButton(id, turn)) {
    transform_panel::TurnSelection(doc, turn);
    RefreshPanel();
    return;
  }
  switch (id) {
    // Goes through ApplyEdits, so in fill transform mode the copied numbers are written to the
    // fill.
    case kIdPaste: ApplyEdits(transform_panel::PasteEdits()); break;
    case kIdReset:
      if (CGraphicObj* shape = FillShape()) transform_panel::ResetFill(doc, *shape);
      else ApplyEdits(transform_panel::ResetEdits());
      break;
    default: break;
  }
  // ResetFill does not refresh the panel, and ApplyEdits does so only after a change, so this
  // covers the rest.
  RefreshPanel();
}

void CTransformPage::SetTransformationPoint(int handle) {
  if (m_bFilling) return;
  const std::vector<CSymbolObj*> objects = Objects();
  if (objects.empty() || !transform_panel::CanChangeHandle(objects.front())) return;
  // Stored before the pick, because the refresh at the end sets the toggle from this choice
  // through MovesTogether.
  transform_panel::MoveTogetherChoice() = m_together->GetValue();
  transform_panel::PickHandle(GetMovie(), objects, handle, m_together->GetValue());
  RefreshPanel();
}

void CTransformPage::MoveTogether(bool on) {
  if (m_bFilling) return;
  // Kept even with nothing selected or a read-only object, as it is the user's setting and not a
  // property of the selection. Turning it off moves no point.
  transform_panel::MoveTogetherChoice() = on;
  const std::vector<CSymbolObj*> objects = Objects();
  // Turned on, each object's transformation point joins its reference
  // point.
  if (on && !objects.empty() && transform_panel::CanChangeHandle(objects.front()))
    transform_panel::MovePoints(GetMovie(), objects, 0);
  RefreshPanel();
}

void CTransformPage::RefreshPanel() {
  // Until OnCreatePanel has made the fields there is nothing to fill.
  if (!m_fields[0]) return;
  // Holds m_bFilling up to the return, so events raised by the calls below are not taken for user
  // input.
  PanelFillGuard guard(m_bFilling);
  const std::vector<CSymbolObj*> objects = Objects();
  CGraphicObj* fillShape =
      transform_panel::TransformableFill(GetMovie(), objects.empty() ? nullptr : objects.front());
  // Replaces the copy that Couple, Commit and the copy button work from, so it has to match what
  // the fields are given below.
  m_values = fillShape ? transform_panel::ReadFill(*fillShape) : transform_panel::Read(objects);
  CSymbolObj* current = objects.empty() ? nullptr : objects.front();
  const page_edit::KeyState key = page_edit::KeyStateOf(current);
  const bool editable = transform_panel::CanEdit(current);
  m_keySigns.Show(key);
  const wxColour valueColour = KeyValueColour(key);
  // A shape or line without width (or height) has no size to set or keep
  // in proportion on that side.
  const bool zeroWidth = !fillShape && m_values.width.determined && std::fabs(m_values.width.value) <= 1e-10;
  const bool zeroHeight = !fillShape && m_values.height.determined && std::fabs(m_values.height.value) <= 1e-10;
  for (int f = 0; f < kFieldCount; ++f) {
    const Mixed<double>& v = FieldOf(m_values, f);
    // The scale goes with the size: with zero width both Width and X scale are closed, while
    // Height and Y scale stay open.
    const bool flat = ((f == kWidth || f == kScaleX) && zeroWidth) || ((f == kHeight || f == kScaleY) && zeroHeight);
    m_fields[f]->Enable(editable && !flat);
    m_fields[f]->SetForegroundColour(valueColour);
    // ChangeValue sets the text without a text event. The dashes must be spelled as in Commit,
    // which recognises them as not typed.
    m_fields[f]->ChangeValue(m_values.objectCount == 0 ? wxString()
                             : v.determined          ? wxString::Format("%g", v.value)
                                                     : wxString("---"));
    m_fields[f]->Refresh();
  }
  const bool forced = current && !fillShape && current->GetForcedAspectLockForScaling();
  // Cleared for a flat object, so Commit does not go on to read the partner field there.
  m_lock->SetValue(!zeroWidth && !zeroHeight && (m_values.aspectLock.determined && m_values.aspectLock.value));
  m_lock->Show(!forced && !zeroWidth && !zeroHeight);
  m_lock->Enable(editable && !fillShape);
  m_group->SetValue(transform_as_group::IsEnabled());
  m_group->Enable(!fillShape);
  for (int id : {kIdFlipH, kIdFlipV, kIdRotate90, kIdRotateMinus90, kIdRotate180, kIdPaste, kIdReset})
    if (wxWindow* w = FindWindow(id)) w->Enable(editable);
  // Needs only a selection, in step with OnButton, which copies before testing whether the object
  // may be edited.
  if (wxWindow* copy = FindWindow(kIdCopy)) copy->Enable(current != nullptr);
  m_reset->SetToolTip(GetResetTip());
  if (m_handles) {
    // A library item, and an object whose two points stand apart, start
    // with the points apart.
    const bool handles = current && !fillShape && transform_panel::CanChangeHandle(current);
    // Set before ShownHandle is called, which takes the box's value to decide whether the
    // reference handle is stored as well.
    m_together->SetValue(transform_panel::MovesTogether(current));
    m_together->Enable(handles && current->GetAssetName().IsEmpty());
    m_handles->SetSelection(transform_panel::ShownHandle(current, m_together->GetValue()));
    m_handles->Enable(handles);
  }
  const wxString title = GetPanelName();
  if (GetLabel() != title) SetTitle(title);
  // The lock box may just have been shown or hidden, so the row is arranged again.
  Layout();
}
