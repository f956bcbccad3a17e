#include "dialogs/reshape_panel.h"

#include <cmath>

#include <wx/button.h>
#include <wx/combobox.h>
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
#include "properties/shape/transform_model.h"
#include "properties/shape/transform_page.h"
#include "shell/framework/flat_controls.h"
#include "stage/stage_group_transform.h"
#include "stage/select_tool.h"

// Both panels' turn buttons come from one row.
static_assert(CReshapePage::kIdFlipH == CTransformPage::kIdFlipH && CReshapePage::kIdFlipV == CTransformPage::kIdFlipV &&
              CReshapePage::kIdRotate90 == CTransformPage::kIdRotate90 &&
              CReshapePage::kIdRotateMinus90 == CTransformPage::kIdRotateMinus90 &&
              CReshapePage::kIdRotate180 == CTransformPage::kIdRotate180);

namespace {

struct SSizeClipboard {
  double width = 0, height = 0;
  bool valid = false;
};
SSizeClipboard g_sizeClipboard;
constexpr double kMaxSize = 100000;  // pixels

CDoubleRect BoundsOfObject(CSymbolObj* o) { return transform_panel::BoundsInParent(*o); }

wxString SizeText(double v) { return wxString::FromCDouble(v); }

// The reference point's position on the stage, in pixels to a twentieth;
// while the select tool drags the selection, where the drag has it.
CDoublePoint PositionOf(CSymbolObj& o) {
  CDoublePoint p = transform_panel::ReferencePosition(o);
  CMatrix3 drag;
  if (CSelectTool::GetDragChange(drag)) p = drag.TransformPoint(p * 20.0) / 20.0;
  return {transform_panel::ToTwip(p.x), transform_panel::ToTwip(p.y)};
}

// `o`'s matrix scaled by the factors about the top left corner of its
// bounds, which stays in place.
CMatrix3 ScaledAboutCorner(CSymbolObj& o, const CDoubleRect& bounds, double fx, double fy) {
  CMatrix3 m, to, scale(fx, 0, 0, 0, fy, 0, 0, 0, 1), back;
  o.GetMatrix(m);
  to.SetTranslation(CDoublePoint(-bounds.left, -bounds.top));
  back.SetTranslation(CDoublePoint(bounds.left, bounds.top));
  return m.Multiply(to).Multiply(scale).Multiply(back);
}

// A typed number; a unit sign after it ("%", the degree sign) is allowed.
bool ParseAmount(wxString text, double& v) {
  text.Trim().Trim(false);
  for (const wxString& unit : {wxString("%"), wxString::FromUTF8("°")})
    if (text.EndsWith(unit)) text = text.Left(text.length() - unit.length()).Trim();
  return text.ToCDouble(&v) && std::isfinite(v);
}

}  // namespace

bool CReshapePage::HasCopiedSize() { return g_sizeClipboard.valid; }

std::vector<CSymbolObj*> CReshapePage::Objects() {
  return transform_panel::Placed(page_edit::SelectedObjects(GetMovie()));
}

bool CReshapePage::Editable() {
  const std::vector<CSymbolObj*> objects = Objects();
  return !objects.empty() && Reshapable(objects.front()) && transform_panel::CanResize(objects.front());
}

bool CReshapePage::HandleEditable() {
  const std::vector<CSymbolObj*> objects = Objects();
  return !objects.empty() && Reshapable(objects.front()) && transform_panel::CanChangeHandle(objects.front());
}

bool CReshapePage::Reshapable(CSymbolObj* current) {
  // A shape a drawing tool is still building is the tool's until it is
  // whole.
  return current && current->CanReshape() && !current->IsBeingDrawn();
}

CReshapePage::SLocks CReshapePage::Locks(CSymbolObj* current) const {
  SLocks l;
  if (!current) return l;
  // The symbol the symbol editor holds, and an object whose parent keeps
  // its children, show no position and keep their size.
  l.position = current->IsInSymbolEditor() || current->IsParentReadonlyChildren();
  l.zeroWidth = l.position || m_width <= 0;
  l.zeroHeight = l.position || m_height <= 0;
  // Only an object that takes a size on its own geometry is sized here;
  // the others are scaled.
  l.size = l.position || !current->SupportsAspectLock();
  l.forcedAspect = l.size || current->GetForcedAspectLockForResizing();
  // Texts and external media are not turned or skewed by an amount here,
  // nor an object that keeps its axes.
  l.angle = l.size || current->IsTextObj() || current->IsExternalObj() || current->IsRotationRestricted();
  return l;
}

CReshapePage::~CReshapePage() { CSelectTool::RemoveDragObserver(this); }

void CReshapePage::OnCreatePanel() {
  // While the select tool drags the selection the position follows it.
  CSelectTool::SetDragObserver(this, [this] {
    if (IsShownOnScreen()) RefreshPanel();
  });
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto edit = [this](int id, const char* tip) {
    auto* e = new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition, wxSize(70, -1), wxTE_PROCESS_ENTER);
    e->SetToolTip(tip);
    e->Bind(wxEVT_TEXT_ENTER, [this, id](wxCommandEvent&) { CommitEdit(id); });
    e->Bind(wxEVT_KILL_FOCUS, [this, id](wxFocusEvent& ev) {
      ev.Skip();
      CommitEdit(id);
    });
    return e;
  };
  auto combo = [this](int id, const char* value, std::initializer_list<const char*> items, const char* tip) {
    wxArrayString list;
    for (const char* s : items) list.Add(s);
    auto* c = new wxComboBox(this, id, value, wxDefaultPosition, wxSize(92, -1), list, wxTE_PROCESS_ENTER);
    c->SetToolTip(tip);
    c->Bind(wxEVT_TEXT_ENTER, [this, id](wxCommandEvent&) { CommitEdit(id); });
    c->Bind(wxEVT_COMBOBOX, [this, id](wxCommandEvent&) { CommitEdit(id); });
    c->Bind(wxEVT_KILL_FOCUS, [this, id](wxFocusEvent& ev) {
      ev.Skip();
      CommitEdit(id);
    });
    return c;
  };
  auto* grid = new wxFlexGridSizer(4, 4, 6);
  auto labelled = [this, grid](const char* label, wxWindow* box) {
    grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(box);
  };
  m_xEdit = edit(kIdX, "X position");
  m_yEdit = edit(kIdY, "Y position");
  labelled("X:", m_xEdit);
  labelled("Y:", m_yEdit);
  m_widthEdit = edit(kIdWidth, "Width");
  m_heightEdit = edit(kIdHeight, "Height");
  m_rotateBy = edit(kIdRotateBy, "Angle of x axis.");
  labelled("W:", m_widthEdit);
  labelled("H:", m_heightEdit);
  const std::initializer_list<const char*> scales = {"25", "50", "75", "150", "200"};
  m_scaleX = combo(kIdScaleX, "100", scales, "Stretch in x direction.  If locked then this is overall scale");
  m_scaleY = combo(kIdScaleY, "100", scales, "Stretch in y direction");
  labelled("Scale X %:", m_scaleX);
  labelled("Y %:", m_scaleY);
  m_skewBy = combo(kIdSkewBy, "0", {"-60", "-45", "-30", "-20", "-10", "10", "20", "30", "45", "60"},
                   "Skew of y axis from 90 deg");
  labelled("Rotate by:", m_rotateBy);
  labelled("Skew by:", m_skewBy);
  top->Add(grid, 0, wxALL, 4);
  m_lock = new CFlatCheckBox(this, kIdLock, "Lock aspect ratio");
  top->Add(m_lock, 0, wxLEFT | wxRIGHT, 4);
  m_together = new CFlatCheckBox(this, kIdMoveTogether, "Move the transformation and reference points together");
  top->Add(m_together, 0, wxLEFT | wxRIGHT | wxTOP, 4);
  // The object's own lock for resizing.
  m_lock->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    if (!m_bFilling && !ApplyAspectLock(m_lock->GetValue())) RefreshPanel();
  });
  m_group = new CFlatCheckBox(this, kIdGroup, "Resize multiple objects as a group");
  top->Add(m_group, 0, wxLEFT | wxRIGHT | wxTOP, 4);
  m_group->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    CGroupTransform::SetEnabled(m_group->GetValue());
    // The stage draws one frame around the selection, or each object's.
    if (CDorvoDoc* doc = GetMovie()) {
      DocUpdateScope scope(doc);
    }
    RefreshPanel();
  });

  auto button = [this](int id, const char* text, const char* tip) {
    // The degree sign needs the texts read as UTF-8, whatever the locale.
    auto* b = new wxButton(this, id, wxString::FromUTF8(text), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    b->SetToolTip(wxString::FromUTF8(tip));
    return b;
  };
  top->Add(CTransformPage::CreateTurnButtons(this), 0, wxALL, 4);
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
    if (m_bFilling || !HandleEditable()) return;
    transform_panel::PickHandle(GetMovie(), Objects(), e.GetInt(), m_together->GetValue());
    RefreshPanel();
  }, CHandlesCtrl::kNotifyId);
  m_together->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    transform_panel::MoveTogetherChoice() = m_together->GetValue();
    // Turned on, each object's transformation point joins its reference
    // point.
    if (m_together->GetValue() && HandleEditable()) transform_panel::MovePoints(GetMovie(), Objects(), 0);
    RefreshPanel();
  });
  // With the aspect lock the other side follows what is being typed.
  m_widthEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { CoupleSize(true); });
  m_heightEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { CoupleSize(false); });
  m_scaleX->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    if (!m_bFilling && m_lock->GetValue()) m_scaleY->ChangeValue(m_scaleX->GetValue());
  });
  m_scaleY->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    if (!m_bFilling && m_lock->GetValue()) m_scaleX->ChangeValue(m_scaleY->GetValue());
  });
  RefreshPanel();
}

void CReshapePage::CoupleSize(bool fromWidth) {
  if (m_bFilling || !m_lock->GetValue()) return;
  double v = 0, partner = 0;
  const double from = fromWidth ? m_width : m_height, to = fromWidth ? m_height : m_width;
  // To a hundredth, as the proportions shown.
  if (ParseAmount((fromWidth ? m_widthEdit : m_heightEdit)->GetValue(), v) &&
      transform_panel::CoupledValue(from, to, v, 2, partner))
    (fromWidth ? m_heightEdit : m_widthEdit)->ChangeValue(wxString::Format("%g", partner));
}

void CReshapePage::RefreshPanel() {
  if (!m_widthEdit) return;
  PanelFillGuard guard(m_bFilling);
  const std::vector<CSymbolObj*> objects = Objects();
  const bool shown = !objects.empty();
  const bool any = Editable();
  CSymbolObj* current = shown ? objects.front() : nullptr;
  if (shown) {
    const CDoublePoint size = transform_panel::SizeOnStage(*current);
    m_width = size.x;
    m_height = size.y;
    const CDoublePoint at = PositionOf(*current);
    m_x = at.x;
    m_y = at.y;
  } else {
    m_width = m_height = m_x = m_y = 0;
  }
  const SLocks locks = Locks(current);
  const bool position = shown && !locks.position;
  m_xEdit->ChangeValue(position ? SizeText(m_x) : wxString());
  m_yEdit->ChangeValue(position ? SizeText(m_y) : wxString());
  m_xEdit->Enable(any && position);
  m_yEdit->Enable(any && position);
  // Amounts to scale and skew by: nothing yet.
  m_scaleX->ChangeValue(shown ? wxString("100") : wxString());
  m_scaleY->ChangeValue(shown ? wxString("100") : wxString());
  m_skewBy->ChangeValue(shown ? wxString("0") : wxString());
  m_scaleX->Enable(any && !locks.zeroWidth);
  m_scaleY->Enable(any && !locks.zeroHeight);
  const bool angles = any && !locks.angle;
  m_skewBy->Enable(angles);
  m_widthEdit->ChangeValue(shown ? SizeText(m_width) : wxString());
  m_heightEdit->ChangeValue(shown ? SizeText(m_height) : wxString());
  m_rotateBy->ChangeValue(shown ? wxString("0") : wxString());
  // A line has no size across: that side cannot be set, nor kept in
  // proportion; a forced lock is not the user's to lift.
  m_widthEdit->Enable(any && !locks.size && !locks.zeroWidth);
  m_heightEdit->Enable(any && !locks.size && !locks.zeroHeight);
  m_lock->SetValue(current && current->IsAspectLockedForResizing() && !locks.zeroWidth && !locks.zeroHeight);
  m_lock->Show(!shown || (!locks.forcedAspect && !locks.zeroWidth && !locks.zeroHeight));
  m_lock->Enable(any);
  m_group->SetValue(CGroupTransform::IsEnabled());
  // A library item, and an object whose two points stand apart, start
  // with the points apart.
  CMatrix3 drag;
  m_together->SetValue(transform_panel::MovesTogether(current, CSelectTool::GetDragChange(drag)));
  m_together->Enable(shown && HandleEditable());
  m_rotateBy->Enable(angles);
  for (int id : {kIdFlipH, kIdFlipV, kIdRotate90, kIdRotateMinus90, kIdRotate180})
    if (wxWindow* w = FindWindow(id)) w->Enable(any);
  if (wxWindow* copy = FindWindow(kIdCopy)) copy->Enable(shown);
  if (wxWindow* paste = FindWindow(kIdPaste)) paste->Enable(any && g_sizeClipboard.valid);
  // Finding the handle keeps it with the object: not while a tool builds it.
  m_handles->SetSelection(Reshapable(current) ? transform_panel::ShownHandle(current, m_together->GetValue()) : 0);
  m_handles->Enable(HandleEditable());
  // A size that cannot be typed cannot be pasted either.
  if (wxWindow* paste = FindWindow(kIdPaste); paste && (locks.size || locks.zeroWidth)) paste->Disable();
  Layout();
}

void CReshapePage::CommitEdit(int id) {
  if (m_bFilling) return;
  if (!Editable()) {
    RefreshPanel();
    return;
  }
  wxWindow* box = FindWindow(id);
  // What the object does not take here (its box is off) changes nothing.
  if (!box || !box->IsEnabled()) {
    RefreshPanel();
    return;
  }
  wxString text;
  if (auto* e = dynamic_cast<wxTextCtrl*>(box)) text = e->GetValue();
  else if (auto* c = dynamic_cast<wxComboBox*>(box)) text = c->GetValue();
  double v = 0;
  if (!ParseAmount(text, v)) {
    AfxMessageBox(CString(u"Enter a number."), MB_OK | MB_ICONEXCLAMATION);
    RefreshPanel();
    return;
  }
  if (id == kIdX || id == kIdY) {
    if (std::abs(v) > kMaxSize * 100 || !ApplyPosition(id == kIdX ? &v : nullptr, id == kIdY ? &v : nullptr))
      RefreshPanel();
    return;
  }
  if (id == kIdScaleX || id == kIdScaleY) {
    // A percentage of the present size; with the lock both sides take it.
    const double f = v / 100;
    const bool both = m_lock->GetValue();
    const double fx = id == kIdScaleX || both ? f : 1, fy = id == kIdScaleY || both ? f : 1;
    const bool fits = v > 0 && m_width * fx <= kMaxSize && m_height * fy <= kMaxSize && m_width * fx >= 0.05 &&
                      m_height * fy >= 0.05;
    if (!fits || !ApplyScale(fx, fy)) RefreshPanel();
    return;
  }
  if (id == kIdSkewBy) {
    if (std::abs(v) <= 1e-10 || std::abs(v) >= 90 || !ApplyTurn(0, v)) RefreshPanel();
    return;
  }
  if (id == kIdRotateBy) {
    // An amount to turn by about the transformation point: the box shows
    // 0 again afterwards.
    if (std::abs(v) <= 1e-10 || !ApplyTurn(v, 0)) RefreshPanel();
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

void CReshapePage::LogReshape(const std::vector<CSymbolObj*>& objects) {
  CDorvoObj* parent = objects.front()->GetParentObj();
  if (objects.size() > 1 && parent) parent->LogChange(CString(u"Reshape within ") + parent->GetNameOrTypeName());
  else objects.front()->LogChange(CString(u"Reshape for ") + objects.front()->GetNameOrTypeName());
}

bool CReshapePage::ApplyAspectLock(bool on) {
  const std::vector<CSymbolObj*> objects = Objects();
  if (!Editable()) return false;
  std::vector<CSymbolObj*> changing;
  for (CSymbolObj* o : objects)
    if (!o->ArePropertiesReadonlyHere() && o->GetOwnAspectLockForResizing() != on) changing.push_back(o);
  if (changing.empty()) return false;
  {
    DocUpdateScope scope(GetMovie());
    LogReshape(objects);
    for (CSymbolObj* o : changing) {
      o->SetOwnAspectLockForResizing(on);
      o->SetModifiedUp();
    }
  }
  RefreshPanel();
  return true;
}

bool CReshapePage::Reshape(const std::function<bool(CSymbolObj&, CMatrix3&)>& change,
                           const std::function<void(CSymbolObj&)>& move, bool sized) {
  const std::vector<CSymbolObj*> objects = Objects();
  if (!Editable()) return false;
  // As one group the first object's change carries the others along;
  // otherwise each object changes by its own values.
  const bool group = objects.size() > 1 && CGroupTransform::IsEnabled();
  // The new matrices first: nothing to record when none changes.
  std::vector<std::pair<CSymbolObj*, CMatrix3>> changes;
  for (CSymbolObj* o : objects) {
    if (o->ArePropertiesReadonlyHere()) continue;
    CMatrix3 m;
    if (group && o != objects.front()) changes.emplace_back(o, m);
    else if (change(*o, m)) changes.emplace_back(o, m);
    else if (group) return false;
  }
  if (changes.empty()) return false;
  auto changed = [](CSymbolObj& object) {
    object.ResetFrameMatrixCache();
    object.InvalidateBoundsCache();
    object.Invalidate();
    object.SetModifiedUp();
  };
  CDorvoDoc* doc = GetMovie();
  // A shape takes a new size, and a turn unless it keeps its axes, on its
  // points; a text field takes a new size on its box. While a frame is
  // previewed the key takes the matrix, as it does for every other object.
  const bool previewing = doc && doc->GetDocObj() && doc->GetDocObj()->IsEditingInContext();
  auto place = [&](CSymbolObj& object, const CMatrix3& m) {
    CMatrix3 old;
    object.GetMatrix(old);
    const bool geometry =
        !previewing && !object.ArePropertiesReadonlyOrLinked() && (sized || !object.IsRotationRestricted());
    if (!(geometry && object.ResizeGeometry(old, m))) object.SetMatrix(m);
  };
  {
    DocUpdateScope scope(doc);
    CWaitCursor wait;
    LogReshape(objects);
    CMatrix3 before, delta;
    changes.front().first->GetMatrix(before);
    for (auto& [object, m] : changes) {
      if (group && object != changes.front().first) {
        // A flat first matrix gives no change to carry over.
        if (before.IsSingular()) break;
        CMatrix3 own;
        object->GetMatrix(own);
        place(*object, own.Multiply(delta));
      } else if (move) {
        move(*object);
      } else {
        // The change carried to the others is the matrix's, wherever the
        // first object takes it.
        if (group) delta = before.GetInverse().Multiply(m);
        place(*object, m);
      }
      changed(*object);
      if (group && move && object == changes.front().first) {
        CMatrix3 after;
        object->GetMatrix(after);
        delta = before.GetInverse().Multiply(after);
      }
    }
  }
  RefreshPanel();
  return true;
}

bool CReshapePage::ApplySize(double width, double height) {
  // Each object's own factors.
  return Reshape([&](CSymbolObj& o, CMatrix3& m) {
    const CDoubleRect b = BoundsOfObject(&o);
    const double w = (b.right - b.left) / 20, h = (b.bottom - b.top) / 20;
    const double fx = width > 0 && w > 1e-10 ? width / w : 1, fy = height > 0 && h > 1e-10 ? height / h : 1;
    if (std::abs(fx - 1) <= 1e-10 && std::abs(fy - 1) <= 1e-10) return false;
    m = ScaledAboutCorner(o, b, fx, fy);
    return true;
  }, nullptr, true);
}

bool CReshapePage::ApplyScale(double fx, double fy) {
  if (std::abs(fx - 1) <= 1e-10 && std::abs(fy - 1) <= 1e-10) return false;
  return Reshape([&](CSymbolObj& o, CMatrix3& m) {
    m = ScaledAboutCorner(o, BoundsOfObject(&o), fx, fy);
    return true;
  }, nullptr, true);
}

bool CReshapePage::ApplyPosition(const double* x, const double* y) {
  // A side not typed keeps each object's own.
  auto target = [&](CSymbolObj& o) {
    const CDoublePoint at = PositionOf(o);
    return CDoublePoint(x ? *x : at.x, y ? *y : at.y);
  };
  return Reshape(
      [&](CSymbolObj& o, CMatrix3&) {
        const CDoublePoint at = PositionOf(o), to = target(o);
        return std::abs(to.x - at.x) > 1e-10 || std::abs(to.y - at.y) > 1e-10;
      },
      [&](CSymbolObj& o) {
        const CDoublePoint to = target(o);
        o.MoveCurrentReferenceTo(to.x, to.y);
      });
}

bool CReshapePage::ApplyTurn(double rotation, double skew) {
  return Reshape([&](CSymbolObj& o, CMatrix3& m) {
    CMatrix3 was;
    o.GetMatrix(was);
    const CDoublePoint angles = was.GetRotation();
    m = was;
    m.SetRotationSkew(angles.x + rotation, angles.y + rotation + skew);
    // The transformation point stays where it is.
    const CDoublePoint p = o.GetCurrentTransformationPoint();
    const CDoublePoint shift = was.TransformPoint(p) - m.TransformPoint(p);
    const CDoublePoint t = m.GetTranslation();
    m.SetTranslation(CDoublePoint(t.x + shift.x, t.y + shift.y));
    return true;
  });
}

void CReshapePage::Turn(int id) {
  CDorvoDoc* doc = GetMovie();
  if (m_bFilling || !doc || !doc->GetDocObj() || !Editable()) return;
  transform_panel::Turn turn;
  if (CTransformPage::TurnOfButton(id, turn)) transform_panel::TurnSelection(doc, turn);
  RefreshPanel();
}
