/*
 * Shows an object's export and import settings on a property page and writes the edits back to one
 * or more objects. LoadAssetAttributes fills m_values from the object and keeps a copy in
 * m_loaded; UpdateData then moves values between m_values and the controls. On apply, the
 * difference between m_values and m_loaded is what the other selected objects receive. While an
 * exchange runs m_exchanging is set, so text events raised by filling the boxes do not start
 * another one.
 */
#include "properties/pages/assets_page.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <charconv>
#include <climits>
#include <string>

#include "base/content/has_asset_attributes.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_convert.h"

// ---- the values -----------------------------------------------------------------------------

namespace {

// The number a frame text starts with; false when it starts with none.
bool LeadingNumber(const CString& text, long long& number) {
  // from_chars skips no leading blanks, hence the trim. It stops at the first character that does
  // not fit, so "12abc" gives 12, and it takes no plus sign, so "+5" holds no number.
  CString trimmed = text;
  trimmed.Trim();
  const std::string digits = trimmed.ToUtf8();
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // from_chars leaves the number unset when it is out of range, so the sign decides: a huge
  // positive text becomes LLONG_MAX and still counts as a frame, a huge negative one becomes -1
  // and does not.
  if (ec == std::errc::result_out_of_range) number = digits[0] == '-' ? -1 : LLONG_MAX;
  return (ec == std::errc() || ec == std::errc::result_out_of_range) && end != digits.data();
}

// A text that stands for a frame of its own (a positive number).
bool IsFrameNumber(const CString& text) {
  long long number = 0;
  return LeadingNumber(text, number) && number > 0;
}

}  // namespace

int AssetsPageValues::FrameOfText(const CString& text) {
  long long frame = 0;
  // Examples: "12abc" gives 12, an empty text or "-3" gives 1, and "3000000000" is cut to
  // 2147483647 by the line below.
  if (!LeadingNumber(text, frame) || frame <= 0) return 1;
  return frame > 0x7FFFFFFF ? 0x7FFFFFFF : int(frame);
}

void AssetsPageValues::Load(const CHasAssetAttributes& a) {
  assetEnabled = a.IsAssetEnabled();
  assetName = a.GetAssetName();
  // A stored frame of zero or less is loaded as 1.
  defineFrame = a.GetDefineFrame() > 0 ? a.GetDefineFrame() : 1;
  defineFrameText = CString::FromInt(defineFrame);
  className = a.GetAssetClassName();
  importEnabled = a.IsImportEnabled();
  importSwfFile = a.GetAssetSwfFile();
  importName = a.GetAssetImportName();
  // Read from the object to decide whether the class row shows; Differs and ApplyTo do not use it.
  classAllowed = a.IsMovieObjectAsset();
}

bool AssetsPageValues::Differs(const CHasAssetAttributes& a) const {
  return assetEnabled != a.IsAssetEnabled() || assetName != a.GetAssetName() || defineFrame != a.GetDefineFrame() ||
         className != a.GetAssetClassName() || importEnabled != a.IsImportEnabled() ||
         importSwfFile != a.GetAssetSwfFile() || importName != a.GetAssetImportName();
}

void AssetsPageValues::ApplyTo(CHasAssetAttributes& target, const AssetsPageValues& before) const {
  // What the check boxes store: an asset needs its name and frame, an
  // import its file and name.
  const bool asset = assetEnabled && CanEnableAsset();
  const bool imported = importEnabled && CanEnableImport();
  // Each field is compared with the starting values and not with the target. If only the frame
  // went from 1 to 5, only the frame is written, and the target keeps a name that differs from the
  // page's.
  if (asset != before.assetEnabled) target.SetAssetEnabled(asset);
  if (assetName != before.assetName) target.SetAssetName(assetName);
  if (defineFrame != before.defineFrame) target.SetDefineFrame(defineFrame);
  if (className != before.className) target.SetAssetClassName(className);
  if (imported != before.importEnabled) target.SetImportEnabled(imported);
  if (importSwfFile != before.importSwfFile) target.SetAssetSwfFile(importSwfFile);
  if (importName != before.importName) target.SetAssetImportName(importName);
}

// Takes the target's own values as the starting ones, so a setter runs only where the page differs
// from what was loaded from the target.
void AssetsPageValues::ApplyTo(CHasAssetAttributes& target) const {
  AssetsPageValues own;
  own.Load(target);
  ApplyTo(target, own);
}

// ---- the page -------------------------------------------------------------------------------

void CAssetsPage::CreateControls() {
  SetTitle("Assets");
  auto* s = new wxBoxSizer(wxVERTICAL);
  auto* asset = new wxStaticBoxSizer(wxVERTICAL, this, " Export ");
  asset->Add(new CFlatCheckBox(this, kIdAssetEnabled, "Enable asset"), 0, wxALL, 4);
  auto* grid = new wxFlexGridSizer(2, 6, 6);
  grid->AddGrowableCol(1, 1);
  auto row = [&](wxFlexGridSizer* g, int labelId, const char* label, int id) {
    g->Add(new wxStaticText(this, labelId, label), 0, wxALIGN_CENTER_VERTICAL);
    g->Add(new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxSize(200, -1)), 1, wxEXPAND);
  };
  row(grid, wxID_ANY, "Asset name:", kIdAssetName);
  row(grid, wxID_ANY, "Define in frame:", kIdFrame);
  // The label gets an id of its own so that ApplyEnabling can hide it together with its box.
  row(grid, kIdClassLabel, "Class name:", kIdClassName);
  asset->Add(grid, 0, wxEXPAND | wxALL, 4);
  s->Add(asset, 0, wxEXPAND | wxALL, 6);
  auto* import = new wxStaticBoxSizer(wxVERTICAL, this, " Import ");
  import->Add(new CFlatCheckBox(this, kIdImportEnabled, "Enable import"), 0, wxALL, 4);
  auto* importGrid = new wxFlexGridSizer(2, 6, 6);
  importGrid->AddGrowableCol(1, 1);
  row(importGrid, wxID_ANY, "From SWF file:", kIdImportFile);
  row(importGrid, wxID_ANY, "Import name:", kIdImportName);
  import->Add(importGrid, 0, wxEXPAND | wxALL, 4);
  s->Add(import, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
  SetSizer(s);
  for (int id : {kIdAssetEnabled, kIdImportEnabled})
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnChange(); }, id);
  for (int id : {kIdAssetName, kIdImportFile, kIdImportName, kIdClassName})
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnChange(); }, id);
  // The frame is checked when the box is left and not at each key, so it can be emptied while a
  // new number is typed.
  FindWindow(kIdFrame)->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    FrameRule();
    // Passes the event on, because the native control needs its own focus handling.
    e.Skip();
  });
}

void CAssetsPage::DoDataExchange(CDataExchange* pDX) {
  CXPropertyPage::DoDataExchange(pDX);
  m_exchanging = true;
  AssetsPageValues& v = m_values;
  if (!pDX->m_bSaveAndValidate) {
    if (v.defineFrame <= 0) v.defineFrame = 1;
    // The text is rebuilt from the number when the controls are filled, so a number typed with
    // trailing letters shows clean after that.
    v.defineFrameText = CString::FromInt(v.defineFrame);
  }
  DDX_Check(pDX, kIdAssetEnabled, v.assetEnabled);
  DDX_Text(pDX, kIdAssetName, v.assetName);
  // The frame goes as text, so that what shows is what was typed until it
  // is left.
  DDX_Text(pDX, kIdFrame, v.defineFrameText);
  DDX_Text(pDX, kIdClassName, v.className);
  DDX_Check(pDX, kIdImportEnabled, v.importEnabled);
  DDX_Text(pDX, kIdImportFile, v.importSwfFile);
  DDX_Text(pDX, kIdImportName, v.importName);
  if (pDX->m_bSaveAndValidate) {
    v.defineFrame = AssetsPageValues::FrameOfText(v.defineFrameText);
    // Empty, zero, negative or not a number: the frame is 1 and says so.
    if (!IsFrameNumber(v.defineFrameText)) {
      v.defineFrameText = CString(u"1");
      // ChangeValue corrects the box without raising a text event.
      if (auto* frame = dynamic_cast<wxTextCtrl*>(FindWindow(kIdFrame))) frame->ChangeValue("1");
    }
  } else {
    ApplyEnabling();
  }
  m_exchanging = false;
}

void CAssetsPage::ApplyEnabling() {
  // Whether a box can be ticked depends on the other fields, so this runs again after each edit
  // and not just on loading.
  EnableItem(kIdAssetEnabled, m_values.CanEnableAsset());
  EnableItem(kIdImportEnabled, m_values.CanEnableImport());
  ShowItem(kIdClassLabel, m_values.classAllowed);
  ShowItem(kIdClassName, m_values.classAllowed);
}

void CAssetsPage::OnChange() {
  if (m_exchanging || !IsInitialised()) return;
  // The controls are read first, because ApplyEnabling works from m_values and not from the
  // controls.
  UpdateData(TRUE);
  m_bChanged = true;
  if (onChange) onChange();
  ApplyEnabling();
}

void CAssetsPage::FrameRule() {
  auto* frame = dynamic_cast<wxTextCtrl*>(FindWindow(kIdFrame));
  if (!frame) return;
  m_values.defineFrameText = FromWx(frame->GetValue());
  m_values.defineFrame = AssetsPageValues::FrameOfText(m_values.defineFrameText);
  // Only a text without a positive number is replaced: "0" becomes "1", while "7abc" counts as 7
  // and stays as typed.
  if (!IsFrameNumber(m_values.defineFrameText)) {
    m_values.defineFrameText = CString(u"1");
    frame->ChangeValue("1");
  }
  ApplyEnabling();
}

void CAssetsPage::LoadAssetAttributes(const CHasAssetAttributes& attributes) {
  m_values.Load(attributes);
  // Kept as the starting point for the other selected objects; it must be taken before the user
  // can edit anything.
  m_loaded = m_values;
  m_bChanged = false;
  // Before the window exists there are no controls to fill, and the values wait in m_values.
  if (GetHandle()) UpdateData(FALSE);
}

bool CAssetsPage::AssetAttributesDiffer(const CHasAssetAttributes& attributes) {
  // Picks up what is in the controls now, such as a frame number typed but not yet left.
  if (GetHandle()) UpdateData(TRUE);
  return m_values.Differs(attributes);
}

void CAssetsPage::ApplyAssetAttributesToSelection(CHasAssetAttributes& own,
                                                  const std::vector<CHasAssetAttributes*>& others) {
  // When the page agrees with its own object, the others are not written either. Otherwise a field
  // the user left alone stays as it is in them: with frames 1 and 4, a new asset name reaches both
  // objects and the second keeps frame 4.
  if (!AssetAttributesDiffer(own)) return;
  // The others take what the user changed on the page; the page's own
  // object is written last.
  for (CHasAssetAttributes* other : others)
    if (other && other != &own) m_values.ApplyTo(*other, m_loaded);
  m_values.ApplyTo(own);
}
