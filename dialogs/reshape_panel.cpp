#include "dialogs/reshape_panel.h"

#include <cmath>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "base/values/matrix3.h"
#include "controls/handles_ctrl.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "model/symbol_obj.h"
#include "platform/services.h"
#include "properties/page_values.h"
#include "properties/transform/transform_model.h"

namespace {

struct SSizeClipboard {
  double width = 0, height = 0;
  bool valid = false;
};
SSizeClipboard g_sizeClipboard;
constexpr double kMaxSize = 100000;  // pixels

// Pixels to a twentieth, as the stage keeps them.
double ToTwip(double pixels) { return std::floor(pixels * 20 + 0.5) / 20; }

// Where the object stands now: at the previewed frame, the frame's matrix.
CDoubleRect BoundsOfObject(CSymbolObj* o) {
  CDoubleRect b;
  o->GetBoundsInParent(b, nullptr, false);
  return b;
}

wxString SizeText(double v) { return wxString::FromCDouble(v); }

}  // namespace

bool CReshapePage::HasCopiedSize() { return g_sizeClipboard.valid; }

std::vector<CSymbolObj*> CReshapePage::Objects() {
  return transform_panel::Placed(page_edit::SelectedObjects(GetMovie()));
}

bool CReshapePage::Editable() {
  const std::vector<CSymbolObj*> objects = Objects();
  return !objects.empty() && transform_panel::CanResize(objects.front());
}

bool CReshapePage::HandleEditable() {
  const std::vector<CSymbolObj*> objects = Objects();
  return !objects.empty() && transform_panel::CanChangeHandle(objects.front());
}

void CReshapePage::OnCreatePanel() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto edit = [this](int id) {
    auto* e = new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition, wxSize(70, -1), wxTE_PROCESS_ENTER);
    e->Bind(wxEVT_TEXT_ENTER, [this, id](wxCommandEvent&) { CommitEdit(id); });
    e->Bind(wxEVT_KILL_FOCUS, [this, id](wxFocusEvent& ev) {
      ev.Skip();
      CommitEdit(id);
    });
    return e;
  };
  auto* grid = new wxFlexGridSizer(2, 4, 6);
  m_widthEdit = edit(kIdWidth);
  m_widthEdit->SetToolTip("Width");
  m_heightEdit = edit(kIdHeight);
  m_heightEdit->SetToolTip("Height");
  m_rotateBy = edit(kIdRotateBy);
  m_rotateBy->SetToolTip("Angle of x axis.");
  grid->Add(new wxStaticText(this, wxID_ANY, "W:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_widthEdit);
  grid->Add(new wxStaticText(this, wxID_ANY, "H:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_heightEdit);
  grid->Add(new wxStaticText(this, wxID_ANY, "Rotate by:"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_rotateBy);
  top->Add(grid, 0, wxALL, 4);
  m_lock = new wxCheckBox(this, kIdLock, "Lock aspect ratio");
  top->Add(m_lock, 0, wxLEFT | wxRIGHT, 4);

  auto button = [this](int id, const char* text, const char* tip) {
    // The degree sign needs the texts read as UTF-8, whatever the locale.
    auto* b = new wxButton(this, id, wxString::FromUTF8(text), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    b->SetToolTip(wxString::FromUTF8(tip));
    return b;
  };
  auto* turns = new wxBoxSizer(wxHORIZONTAL);
  turns->Add(button(kIdFlipH, "Flip H", "Flip horizontal"), 0, wxRIGHT, 2);
  turns->Add(button(kIdFlipV, "Flip V", "Flip vertical"), 0, wxRIGHT, 2);
  turns->Add(button(kIdRotate90, "90°", "Rotate 90°"), 0, wxRIGHT, 2);
  turns->Add(button(kIdRotateMinus90, "-90°", "Rotate -90°"), 0, wxRIGHT, 2);
  turns->Add(button(kIdRotate180, "180°", "Rotate 180°"), 0);
  top->Add(turns, 0, wxALL, 4);
  auto* clip = new wxBoxSizer(wxHORIZONTAL);
  clip->Add(button(kIdCopy, "Copy size", "Copy the width and height settings for later pasting"), 0, wxRIGHT, 4);
  clip->Add(button(kIdPaste, "Paste size", "Paste the copied width and height settings"), 0);
  top->Add(clip, 0, wxALL, 4);
  auto* point = new wxBoxSizer(wxHORIZONTAL);
  point->Add(new wxStaticText(this, wxID_ANY, "Transformation point:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_handles = new CHandlesCtrl(this, 0);
  point->Add(m_handles, 0);
  top->Add(point, 0, wxALL, 4);
  SetSizer(top);

  for (int id : {kIdFlipH, kIdFlipV, kIdRotate90, kIdRotateMinus90, kIdRotate180})
    Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { Turn(id); }, id);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (Objects().empty()) return;
    g_sizeClipboard = {m_width, m_height, true};
    RefreshPanel();
  }, kIdCopy);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (g_sizeClipboard.valid && Editable()) ApplySize(g_sizeClipboard.width, g_sizeClipboard.height);
  }, kIdPaste);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
    if (!m_bFilling && HandleEditable()) transform_panel::SetTransformationPoint(GetMovie(), e.GetInt());
  }, CHandlesCtrl::kNotifyId);
  RefreshPanel();
}

void CReshapePage::RefreshPanel() {
  if (!m_widthEdit) return;
  PanelFillGuard guard(m_bFilling);
  const std::vector<CSymbolObj*> objects = Objects();
  const bool shown = !objects.empty();
  const bool any = Editable();
  if (shown) {
    const CDoubleRect b = BoundsOfObject(objects.front());
    m_width = ToTwip((b.right - b.left) / 20);
    m_height = ToTwip((b.bottom - b.top) / 20);
  } else {
    m_width = m_height = 0;
  }
  m_widthEdit->ChangeValue(shown ? SizeText(m_width) : wxString());
  m_heightEdit->ChangeValue(shown ? SizeText(m_height) : wxString());
  m_rotateBy->ChangeValue(shown ? wxString("0") : wxString());
  // A line has no size across: that side cannot be set, nor kept in
  // proportion.
  m_widthEdit->Enable(any && m_width > 0);
  m_heightEdit->Enable(any && m_height > 0);
  m_lock->Show(!shown || (m_width > 0 && m_height > 0));
  m_lock->Enable(any);
  m_rotateBy->Enable(any);
  for (int id : {kIdFlipH, kIdFlipV, kIdRotate90, kIdRotateMinus90, kIdRotate180})
    if (wxWindow* w = FindWindow(id)) w->Enable(any);
  if (wxWindow* copy = FindWindow(kIdCopy)) copy->Enable(shown);
  if (wxWindow* paste = FindWindow(kIdPaste)) paste->Enable(any && g_sizeClipboard.valid);
  m_handles->SetSelection(shown ? transform_panel::TransformationPoint(GetMovie()) : 0);
  m_handles->Enable(HandleEditable());
  Layout();
}

void CReshapePage::CommitEdit(int id) {
  if (m_bFilling) return;
  if (!Editable()) {
    RefreshPanel();
    return;
  }
  wxTextCtrl* edit = id == kIdWidth ? m_widthEdit : id == kIdHeight ? m_heightEdit : m_rotateBy;
  double v = 0;
  if (!edit->GetValue().ToCDouble(&v) || !std::isfinite(v)) {
    AfxMessageBox(CString(u"Enter a number."), MB_OK | MB_ICONEXCLAMATION);
    RefreshPanel();
    return;
  }
  if (id == kIdRotateBy) {
    // An amount to turn by: the box shows 0 again afterwards.
    if (std::abs(v) > 1e-10) {
      CDorvoDoc* doc = GetMovie();
      DocUpdateScope scope(doc);
      doc->GetDocObj()->RotateSelection(v);
    }
    RefreshPanel();
    return;
  }
  // A size below a twip or beyond any stage cannot be set.
  if (v < 0.05 || v > kMaxSize) {
    RefreshPanel();
    return;
  }
  double w = id == kIdWidth ? v : 0, h = id == kIdHeight ? v : 0;
  // The lock keeps the shown proportions.
  if (m_lock->GetValue() && m_width > 0 && m_height > 0) {
    if (id == kIdWidth) h = v * m_height / m_width;
    else w = v * m_width / m_height;
    if (w > kMaxSize || h > kMaxSize) {
      RefreshPanel();
      return;
    }
  }
  if (!ApplySize(w, h)) RefreshPanel();
}

bool CReshapePage::ApplySize(double width, double height) {
  const std::vector<CSymbolObj*> objects = Objects();
  if (!Editable()) return false;
  // Each object's own factors; nothing to do when every object has the size.
  struct Change {
    CSymbolObj* object;
    CDoubleRect bounds;
    double fx, fy;
  };
  std::vector<Change> changes;
  for (CSymbolObj* o : objects) {
    if (o->ArePropertiesReadonlyHere()) continue;
    const CDoubleRect b = BoundsOfObject(o);
    const double w = (b.right - b.left) / 20, h = (b.bottom - b.top) / 20;
    const double fx = width > 0 && w > 1e-10 ? width / w : 1, fy = height > 0 && h > 1e-10 ? height / h : 1;
    if (std::abs(fx - 1) > 1e-10 || std::abs(fy - 1) > 1e-10) changes.push_back({o, b, fx, fy});
  }
  if (changes.empty()) return false;
  CDorvoDoc* doc = GetMovie();
  {
    DocUpdateScope scope(doc);
    CWaitCursor wait;
    CDorvoObj* parent = objects.front()->GetParentObj();
    if (objects.size() > 1 && parent) parent->LogChange(CString(u"Reshape within ") + parent->GetNameOrTypeName());
    else objects.front()->LogChange(CString(u"Reshape for ") + objects.front()->GetNameOrTypeName());
    for (const Change& c : changes) {
      // Scaled about the bounds' top left corner, which stays in place.
      CMatrix3 m, to, scale(c.fx, 0, 0, 0, c.fy, 0, 0, 0, 1), back;
      c.object->GetMatrix(m);
      to.SetTranslation(CDoublePoint(-c.bounds.left, -c.bounds.top));
      back.SetTranslation(CDoublePoint(c.bounds.left, c.bounds.top));
      c.object->SetMatrix(m.Multiply(to).Multiply(scale).Multiply(back));
      c.object->ResetFrameMatrixCache();
      c.object->InvalidateBoundsCache();
      c.object->Invalidate();
      c.object->SetModifiedUp();
    }
  }
  RefreshPanel();
  return true;
}

void CReshapePage::Turn(int id) {
  CDorvoDoc* doc = GetMovie();
  if (m_bFilling || !doc || !doc->GetDocObj() || !Editable()) return;
  {
    DocUpdateScope scope(doc);
    CDocObj* root = doc->GetDocObj();
    switch (id) {
      case kIdFlipH: root->FlipSelection(true); break;
      case kIdFlipV: root->FlipSelection(false); break;
      case kIdRotate90: root->RotateSelection(90); break;
      case kIdRotateMinus90: root->RotateSelection(-90); break;
      default: root->RotateSelection(180); break;
    }
  }
  RefreshPanel();
}
