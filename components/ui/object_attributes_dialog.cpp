#include "components/ui/object_attributes_dialog.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/clrpicker.h>
#include <wx/dcmemory.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>

#include "components/known_passwords.h"
#include "properties/pages/assets_page.h"
#include "dialogs/password_dialogs.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/symbol_obj.h"
#include "platform/services.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_convert.h"

namespace {

// A padlock drawn in place of an icon resource: the shackle stands open
// while the attribute may be changed.
wxBitmap Padlock(bool open) {
  wxBitmap bmp(16, 16, 24);
  wxMemoryDC dc(bmp);
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.Clear();
  dc.SetPen(wxPen(wxColour(90, 90, 90), 2));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  const int left = open ? 8 : 4;
  dc.DrawLine(left, 8, left, 4);
  dc.DrawLine(left, 4, left + 2, 2);
  dc.DrawLine(left + 2, 2, left + 4, 2);
  dc.DrawLine(left + 4, 2, left + 6, 4);
  if (!open) dc.DrawLine(left + 6, 4, left + 6, 8);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(open ? wxColour(40, 150, 40) : wxColour(190, 140, 20)));
  dc.DrawRectangle(2, 8, 12, 7);
  dc.SelectObject(wxNullBitmap);
  return bmp;
}

constexpr int kOpenTag = 760, kClosedTag = 758;

wxColour ToWxColour(int bgr) { return wxColour(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
int FromWxColour(const wxColour& c) { return c.Red() | (c.Green() << 8) | (c.Blue() << 16); }

}  // namespace

bool PadlockShowsOpen(wxStaticBitmap* icon) { return icon && icon->GetClientData() == reinterpret_cast<void*>(kOpenTag); }

CObjAttributeDlg::CObjAttributeDlg(CSymbolObj* object, CDorvoDoc* doc, wxWindow* parent)
    : CXDialog(5184, parent), m_values(object), m_doc(doc) {}

CObjAttributeDlg::CObjAttributeDlg(const std::vector<CSymbolObj*>& objects, CDorvoDoc* doc, wxWindow* parent)
    : CXDialog(5184, parent), m_values(objects), m_doc(doc) {}

void CObjAttributeDlg::CreateControls() {
  SetTitle("Object Attributes");
  // The attributes on one page and, for an object that carries them, its
  // asset attributes on another.
  m_notebook = new wxNotebook(this, wxID_ANY);
  auto* page = new wxPanel(m_notebook);
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
  nameRow->Add(new wxStaticText(page, wxID_ANY, "&Name:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  nameRow->Add(new wxTextCtrl(page, kIdName, wxString(), wxDefaultPosition, wxSize(220, -1)), 1, wxEXPAND);
  top->Add(nameRow, 0, wxEXPAND | wxALL, 8);

  auto box = [&](wxSizer* into, int which) {
    const ObjectAttributes::BoxInfo& info = ObjectAttributes::Info(which);
    auto* check = new CFlatCheckBox(page, info.id, info.caption);
    check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
      if (m_exchanging) return;
      UpdateData(TRUE);
      ShowStates();
    });
    if (info.slot < 0) {
      into->Add(check, 0, wxALL, 3);
      return;
    }
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* icon = new wxStaticBitmap(page, info.iconId, Padlock(false));
    row->Add(icon, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    row->Add(check, 1, wxALIGN_CENTER_VERTICAL);
    auto* key = new wxButton(page, info.keyId, "Change Password...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    const int slot = info.slot;
    key->Bind(wxEVT_BUTTON, [this, slot](wxCommandEvent&) { OnKeyButton(slot); });
    row->Add(key, 0, wxLEFT, 6);
    into->Add(row, 0, wxEXPAND | wxALL, 2);
  };
  auto group = [&](const char* title) {
    auto* s = new wxStaticBoxSizer(wxVERTICAL, page, title);
    top->Add(s, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    return s;
  };

  wxStaticBoxSizer* editing = group(" Editing ");
  box(editing, ObjectAttributes::kOutline);
  auto* colourRow = new wxBoxSizer(wxHORIZONTAL);
  colourRow->Add(new wxStaticText(page, kIdColourLabel, "Outline &color"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 22);
  auto* colour = new wxColourPickerCtrl(page, kIdColour);
  colour->Bind(wxEVT_COLOURPICKER_CHANGED, [this](wxColourPickerEvent&) { UpdateData(TRUE); });
  colourRow->Add(colour, 0, wxLEFT, 8);
  editing->Add(colourRow, 0, wxALL, 2);
  for (int b : {ObjectAttributes::kHide, ObjectAttributes::kLock, ObjectAttributes::kAspectResize,
                ObjectAttributes::kAspectScale})
    box(editing, b);
  wxStaticBoxSizer* access = group(" Access ");
  for (int b : {ObjectAttributes::kReadonlyScript, ObjectAttributes::kReadonlyChildren,
                ObjectAttributes::kReadonlyProperties, ObjectAttributes::kReadonlyParameters})
    box(access, b);
  wxStaticBoxSizer* visibility = group(" Visibility ");
  for (int b : {ObjectAttributes::kConcealScript, ObjectAttributes::kConcealChildren}) box(visibility, b);
  wxStaticBoxSizer* general = group(" General ");
  for (int b : {ObjectAttributes::kExclude, ObjectAttributes::kExpose}) box(general, b);

  page->SetSizer(top);
  m_notebook->AddPage(page, "Object Attributes", true);
  CSymbolObj* object = m_values.GetObject();
  if (object && object->HasAssetAttributes()) {
    m_assets = new CAssetsPage;
    m_assets->Create(CAssetsPage::kTemplateId, m_notebook);
    m_assets->LoadAssetAttributes(*object);
    // A page starts hidden, and a hidden page gets no tab.
    m_assets->Show();
    m_notebook->AddPage(m_assets, "Assets", false);
  }
  auto* outer = new wxBoxSizer(wxVERTICAL);
  outer->Add(m_notebook, 1, wxEXPAND | wxALL, 6);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kIdOk, "OK"), 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, kIdCancel, "Cancel"), 0);
  outer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizer(outer);
}

BOOL CObjAttributeDlg::OnInitDialog() {
  CXDialog::OnInitDialog();
  ShowStates();
  return TRUE;
}

void CObjAttributeDlg::DoDataExchange(CDataExchange* pDX) {
  m_exchanging = true;
  DDX_Text(pDX, kIdName, m_values.m_name);
  for (int b = 0; b < ObjectAttributes::kBoxCount; ++b) DDX_Check(pDX, ObjectAttributes::Info(b).id, m_values.m_checks[b]);
  if (auto* picker = dynamic_cast<wxColourPickerCtrl*>(FindWindow(kIdColour))) {
    if (pDX->m_bSaveAndValidate)
      m_values.m_outlineColor = FromWxColour(picker->GetColour());
    else
      picker->SetColour(ToWxColour(m_values.m_outlineColor));
  }
  m_exchanging = false;
  CXDialog::DoDataExchange(pDX);
}

void CObjAttributeDlg::ShowStates() {
  auto enable = [this](int id, bool on) {
    if (wxWindow* w = FindWindow(id)) w->Enable(on);
  };
  const bool live = m_values.GetObject() && m_doc;
  if (!live) {
    enable(kIdName, false);
    enable(kIdColour, false);
    for (int b = 0; b < ObjectAttributes::kBoxCount; ++b) {
      enable(ObjectAttributes::Info(b).id, false);
      if (ObjectAttributes::Info(b).iconId) enable(ObjectAttributes::Info(b).iconId, false);
    }
    return;
  }
  enable(kIdName, m_values.m_nameEditable);
  enable(kIdColour, m_values.IsVisual());
  enable(kIdColourLabel, m_values.IsVisual());
  for (int b = 0; b < ObjectAttributes::kBoxCount; ++b) {
    const ObjectAttributes::BoxInfo& info = ObjectAttributes::Info(b);
    enable(info.id, m_values.IsBoxEnabled(b));
    if (info.slot < 0) continue;
    const bool open = m_values.IsSlotFree(info.slot) || m_values.IsSlotKnown(info.slot);
    if (auto* icon = dynamic_cast<wxStaticBitmap*>(FindWindow(info.iconId))) {
      icon->SetBitmap(Padlock(open));
      icon->SetClientData(reinterpret_cast<void*>(open ? kOpenTag : kClosedTag));
      icon->Enable(!m_values.IsSlotFree(info.slot));
    }
    if (wxWindow* key = FindWindow(info.keyId)) key->SetLabel(ToWx(m_values.KeyCaption(info.slot)));
  }
  Layout();
}

void CObjAttributeDlg::OnKeyButton(int slot) {
  UpdateData(TRUE);
  const ObjectAttributes::KeyDialog kind = m_values.DialogFor(slot);
  std::unique_ptr<CPasswordDlg> dlg;
  switch (kind) {
    case ObjectAttributes::KeyDialog::Set: dlg = std::make_unique<CPasswordSetDlg>(this); break;
    case ObjectAttributes::KeyDialog::Change: dlg = std::make_unique<CPasswordChangeDlg>(this); break;
    case ObjectAttributes::KeyDialog::Enter: dlg = std::make_unique<CPasswordEnterDlg>(this); break;
  }
  dlg->m_strCaption = ObjectAttributes::PlainCaption(ObjectAttributes::BoxOfSlot(slot));
  dlg->m_current.Assign(m_values.m_slots[slot].digest);
  if (kind == ObjectAttributes::KeyDialog::Change) {
    dlg->m_strDescription = GetKnownPasswordDescription(FindKnownPassword(m_values.m_slots[slot].digest));
  } else {
    dlg->m_strDescription = m_values.DefaultDescription(slot);
  }
  if (dlg->DoModal() == IDOK) {
    CString error;
    if (!m_values.TakeKeyResult(slot, kind, dlg->m_strPassword, dlg->m_strDescription, &error)) {
      AfxMessageBox(error, MB_OK);
    } else if (const CString lost = TakeKnownPasswordsKeyringProblem(); !lost.IsEmpty()) {
      // The password went to the known list, but the keyring kept no text.
      AfxMessageBox(lost, MB_OK | MB_ICONWARNING);
    }
  }
  dlg.reset();
  UpdateData(FALSE);
  ShowStates();
}

void CObjAttributeDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

int CObjAttributeDlg::EditObject(CSymbolObj* object, CDorvoDoc* doc, wxWindow* parent) {
  SaveKnownPasswordsSnapshot();
  CObjAttributeDlg dlg(object, doc, parent);
  return Run(dlg, doc);
}

int CObjAttributeDlg::EditList(const std::vector<CSymbolObj*>& objects, CDorvoDoc* doc, wxWindow* parent) {
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (!root) return IDCANCEL;
  if (objects.empty()) {
    CSymbolObj* current = root->GetCurrentTimelineSymbol();
    return current ? EditObject(current, doc, parent) : IDCANCEL;
  }
  SaveKnownPasswordsSnapshot();
  CObjAttributeDlg dlg(objects, doc, parent);
  return Run(dlg, doc);
}

int CObjAttributeDlg::Run(CObjAttributeDlg& dlg, CDorvoDoc* doc) {
  const int result = dlg.DoModal();
  if (result != IDOK) {
    RestoreKnownPasswordsSnapshot();
    return result;
  }
  CSymbolObj* first = dlg.m_values.GetObject();
  CAssetsPage* assets = dlg.GetAssetsPage();
  const bool assetsChanged = first && assets && assets->AssetAttributesDiffer(*first);
  dlg.m_values.Apply(doc, assetsChanged, [&](const std::vector<CSymbolObj*>& others) {
    std::vector<CHasAssetAttributes*> targets(others.begin(), others.end());
    assets->ApplyAssetAttributesToSelection(*first, targets);
  });
  return result;
}
