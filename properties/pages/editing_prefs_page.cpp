/*
 * Edits stored options through a copy held in the page's members. OnInitDialog fills the members,
 * DoDataExchange moves them to and from the controls, and SaveOptions writes them back. Button,
 * undo size and spin events run the exchange towards the members straight away, so SaveOptions
 * does not read the controls itself. The undo limit is kept apart: file-level variables cache it
 * in bytes, and its getter and setter both go through them.
 */
#include "properties/pages/editing_prefs_page.h"

#include "components/authoring_options.h"

#include <algorithm>
#include <string>

#include <wx/toplevel.h>
#include <wx/spinbutt.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "controls/control_utils.h"
#include "controls/dropdown_picker.h"
#include "document/dorvo_doc.h"
#include "base/values/web_safe.h"
#include "model/cached_options.h"
#include "model/dorvo_obj.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "shell/framework/dock_panel.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/main_frame.h"
#include "shell/framework/preference_pages.h"

namespace {

constexpr UINT kChangeLogWarning = 7029;
// The minutes a page shows when automatic saves are off.
constexpr int kAutoSaveShownWhenOff = 30;
const char16_t kOptions[] = u"Options";

int ReadOption(const char16_t* key, int fallback) { return GetProfileInt(CString(kOptions), CString(key), fallback); }
// The fallback is picked to differ from the value, so a missing key gets written: for 0 the read
// falls back to 1, for any other value to 0. A key that already holds the value is left alone.
void WriteOption(const char16_t* key, int value) {
  if (ReadOption(key, value == 0 ? 1 : 0) != value) WriteProfileInt(CString(kOptions), CString(key), value);
}

// The undo limit's cache: the profile is read once.
int g_undoLimit = 0;
// A separate flag is needed because 0 is a real limit and cannot double as "not read yet".
bool g_undoLimitRead = false;

// The panels that exist only while component authoring is allowed.
const char* const kAuthoringPanels[] = {"CAuthorComponentPanel", "CAuthorWizardPanel"};

}  // namespace

int GetMaxUndoRedoBufferSize() {
  if (!g_undoLimitRead) {
    // The clamp comes before the shift so that the byte count fits an int: 2047 << 20 is
    // 2146435072, just under 2147483647, while 2048 << 20 would overflow. A negative profile entry
    // becomes 0, no limit.
    const int megabytes = std::clamp(ReadOption(u"MaxUndoRedoBufferSize", 0), 0, kMaxUndoBufferMegabytes);
    g_undoLimit = megabytes << 20;
    g_undoLimitRead = true;
  }
  return g_undoLimit;
}

void SetMaxUndoRedoBufferSize(int megabytes) {
  megabytes = std::clamp(megabytes, 0, kMaxUndoBufferMegabytes);
  // The cached value counts only once it is known. Without the flag, setting 0 before the first
  // read would match the initial 0 and leave an older limit in the profile.
  if (g_undoLimitRead && (megabytes << 20) == g_undoLimit) return;
  g_undoLimit = megabytes << 20;
  g_undoLimitRead = true;
  WriteProfileInt(CString(kOptions), CString(u"MaxUndoRedoBufferSize"), megabytes);
}

IMPLEMENT_DYNCREATE(CSpritePrefsPage, CXPropertyPage)
KOVRIN_PREFERENCE_PAGE(prefpage::kEditing, CSpritePrefsPage);

CSpritePrefsPage::CSpritePrefsPage() : CXPropertyPage(kTemplateId) {}

void CSpritePrefsPage::CreateControls() {
  SetTitle("Editing");
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(2, 6, 8);
  auto radios = [&](const char* label, int first, const char* a, int second, const char* b) {
    grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxTOP, 3);
    auto* col = new wxBoxSizer(wxVERTICAL);
    col->Add(new CRadioboxButton(this, first, a, wxDefaultPosition, wxSize(-1, 22)), 0, wxEXPAND | wxBOTTOM, 1);
    col->Add(new CRadioboxButton(this, second, b, wxDefaultPosition, wxSize(-1, 22)), 0, wxEXPAND);
    grid->Add(col);
  };
  auto check = [&](const char* label, int id, const char* text) {
    grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxTOP, 3);
    grid->Add(new CCheckboxButton(this, id, text, wxDefaultPosition, wxSize(-1, 22)), 0, wxEXPAND);
  };
  radios("Select objects by:", kIdClickInside, "Clicking inside object", kIdClickBounds,
         "Clicking inside bounding-box");
  radios("Drag selects objects:", kIdDragOverlap, "With bounding box overlapping the drag rectangle", kIdDragWithin,
         "Completely within the drag rectangle");
  radios("Double-click Movie Clip to:", kIdEditInPlace, "Edit in place", kIdOpenClip, "Open Movie Clip");
  check("On closing Movie Clip:", kIdResetOnClose, "Reset Movie Clip to initial state");
  radios("Toolbox behaviour:", kIdToolsStay, "Tools stay selected after use", kIdToolsRevert,
         "Auto-revert to select tool (double-click to lock tool)");
  check("Color picker:", kIdWebSafe, "Convert colors to nearest web-safe color");
  top->Add(grid, 0, wxALL, 8);
  auto* autoSave = new wxBoxSizer(wxHORIZONTAL);
  // These controls are built although they stay hidden, because DoDataExchange looks them up by id
  // and carries the stored minutes through the text field.
  const auto hidden = [&](wxWindow* w) {
    w->Hide();
    w->Disable();
    autoSave->Add(w, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  };
  hidden(new wxStaticText(this, wxID_ANY, "Auto save movies:"));
  hidden(new CCheckboxButton(this, kIdAutoSave, wxEmptyString, wxDefaultPosition, wxSize(22, 22)));
  hidden(new wxStaticText(this, wxID_ANY, "every"));
  hidden(new wxTextCtrl(this, kIdAutoSaveMinutes, wxEmptyString, wxDefaultPosition, wxSize(50, -1), wxTE_RIGHT,
                        wxTextValidator(wxFILTER_DIGITS)));
  hidden(new wxSpinButton(this, kIdAutoSaveSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL));
  hidden(new wxStaticText(this, wxID_ANY, "minutes"));
  top->Add(autoSave, 0, wxLEFT | wxRIGHT, 8);
  top->Add(new CCheckboxButton(this, kIdChangeLog, "Log changes into [AppPath]/log.qmv", wxDefaultPosition, wxSize(-1, 22)),
           0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  auto* undo = new wxBoxSizer(wxHORIZONTAL);
  undo->Add(new wxStaticText(this, wxID_ANY, "Undo buffer size:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  auto* size = new wxTextCtrl(this, kIdUndoSize, wxEmptyString, wxDefaultPosition, wxSize(60, -1), wxTE_RIGHT,
                              wxTextValidator(wxFILTER_DIGITS));
  size->SetMaxLength(4);
  undo->Add(size, 0, wxRIGHT, 6);
  undo->Add(new wxStaticText(this, wxID_ANY, "Mb, where 0 Mb means 'no limit'"), 0, wxALIGN_CENTER_VERTICAL);
  top->Add(undo, 0, wxALL, 8);
  top->Add(new CCheckboxButton(this, kIdAuthoring, "Enable Authoring Options for Components and Wizards",
                               wxDefaultPosition, wxSize(-1, 22)),
           0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  SetSizer(top);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { OnControl(e.GetId()); });
  Bind(wxEVT_TEXT, [this](wxCommandEvent& e) { OnControl(e.GetId()); }, kIdUndoSize);
  Bind(wxEVT_SPIN_UP, [this](wxSpinEvent&) { OnAutoSaveSpin(1); }, kIdAutoSaveSpin);
  Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent&) { OnAutoSaveSpin(-1); }, kIdAutoSaveSpin);
}

BOOL CSpritePrefsPage::OnInitDialog() {
  m_nSelectByBounds = IsSelectByBoundingBoxOn() ? 1 : 0;
  m_nCompletelyWithin = ReadOption(u"SelectCompletelyWithin", 0) ? 1 : 0;
  m_nOpenOnDoubleClick = GetOpenSpriteOnDoubleClick() ? 1 : 0;
  m_bResetOnClose = GetOptionResetFrameOnCollapse();
  m_nToolsMode = IsDrawingToolsModeOne() ? 1 : 0;
  m_bWebSafe = ReadOption(u"ForceWebSafe", 0) != 0;
  m_bChangeLog = CDorvoObj::GetAlwaysSaveLogOption();
  // The limit is whole megabytes shifted up by 20 bits, so shifting back loses nothing: 52428800
  // bytes give 50.
  m_nUndoMegabytes = GetMaxUndoRedoBufferSize() >> 20;
  m_bAuthoring = IsComponentAuthoringAllowed();
  m_nAutoSaveMinutes = CDorvoDoc::GetAutoSaveSetting();
  m_bAutoSave = m_nAutoSaveMinutes > 0;
  return CXPropertyPage::OnInitDialog();
}

void CSpritePrefsPage::DoDataExchange(CDataExchange* pDX) {
  // A setting below one minute means off. The -1 that SaveOptions stores for off becomes a cleared
  // box with 30 in the field, a number that passes the range check below. SaveOptions writes -1
  // again while the box is off, so the 30 is not stored.
  if (m_nAutoSaveMinutes < kMinAutoSaveMinutes) {
    m_bAutoSave = false;
    m_nAutoSaveMinutes = kAutoSaveShownWhenOff;
  }
  CXPropertyPage::DoDataExchange(pDX);
  const struct {
    int first, second;
    int* value;
  } pairs[] = {{kIdClickInside, kIdClickBounds, &m_nSelectByBounds},
               {kIdDragOverlap, kIdDragWithin, &m_nCompletelyWithin},
               {kIdEditInPlace, kIdOpenClip, &m_nOpenOnDoubleClick},
               {kIdToolsStay, kIdToolsRevert, &m_nToolsMode}};
  for (const auto& p : pairs) {
    // The second button of each pair stands for the option on.
    int first = *p.value ? 0 : 1, second = *p.value ? 1 : 0;
    DDX_RadioboxCheck(pDX, p.first, nullptr, first);
    DDX_RadioboxCheck(pDX, p.second, dynamic_cast<CXFlat*>(FindWindow(p.first)), second);
    // When saving, the value changes only if one of the pair is checked; with neither checked the
    // member keeps what it had.
    if (pDX->m_bSaveAndValidate && (first || second)) *p.value = second;
  }
  DDX_FlatCheckBool(pDX, kIdResetOnClose, m_bResetOnClose);
  DDX_FlatCheckBool(pDX, kIdWebSafe, m_bWebSafe);
  DDX_FlatCheckBool(pDX, kIdAutoSave, m_bAutoSave);
  DDX_Text(pDX, kIdAutoSaveMinutes, m_nAutoSaveMinutes);
  if (pDX->m_bSaveAndValidate &&
      (m_nAutoSaveMinutes < kMinAutoSaveMinutes || m_nAutoSaveMinutes > kMaxAutoSaveMinutes)) {
    AfxMessageBox(CString(u"Enter an integer between 1 and 999."), MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail(kIdAutoSaveMinutes);
  }
  // This part runs in both directions. A click on the auto-save box therefore enables or disables
  // the spin button and the minutes field during the exchange towards the members, and the spin
  // button takes over a typed number.
  if (auto* spin = dynamic_cast<wxSpinButton*>(pDX->Control(kIdAutoSaveSpin))) {
    spin->SetRange(kMinAutoSaveMinutes, kMaxAutoSaveMinutes);
    spin->SetValue(m_nAutoSaveMinutes);
    spin->Enable(m_bAutoSave);
  }
  if (wxWindow* minutes = pDX->Control(kIdAutoSaveMinutes)) minutes->Enable(m_bAutoSave);
  DDX_FlatCheckBool(pDX, kIdChangeLog, m_bChangeLog);
  // The size is a count of megabytes the 32-bit byte limit can hold; a
  // larger entry is kept at the largest.
  if (auto* size = dynamic_cast<wxTextCtrl*>(pDX->Control(kIdUndoSize))) {
    if (pDX->m_bSaveAndValidate) {
      long megabytes = 0;
      if (!size->GetValue().ToLong(&megabytes)) megabytes = 0;
      m_nUndoMegabytes = int(std::clamp(megabytes, 0L, long(kMaxUndoBufferMegabytes)));
    } else {
      // ChangeValue, unlike SetValue, sends no text event. Such an event would call OnControl and
      // start a new exchange from inside this one.
      size->ChangeValue(wxString::Format("%d", m_nUndoMegabytes));
    }
  }
  DDX_FlatCheckBool(pDX, kIdAuthoring, m_bAuthoring);
}

// Brings the members up to date after a click or a typed digit. The old log state is taken before
// UpdateData overwrites it, since the warning belongs to switching the log on, not to switching it
// off.
void CSpritePrefsPage::OnControl(int id) {
  const bool logWasOn = m_bChangeLog;
  UpdateData(TRUE);
  if (id == kIdChangeLog && m_bChangeLog && !logWasOn) AfxMessageBox(kChangeLogWarning, MB_OK);
}

// The controls are read first, so the step starts from what the field shows: 45 typed and one step
// up gives 46. At 999 a step up stays at 999. When the exchange fails, nothing is stepped or
// redrawn.
void CSpritePrefsPage::OnAutoSaveSpin(int step) {
  if (!UpdateData(TRUE)) return;
  m_nAutoSaveMinutes = std::clamp(m_nAutoSaveMinutes + step, kMinAutoSaveMinutes, kMaxAutoSaveMinutes);
  UpdateData(FALSE);
}

// The cached options are reloaded after the writes, because an earlier reload would pick up the
// old values. The panels are dealt with last, and only when authoring is off: turning it on opens
// none here.
void CSpritePrefsPage::SaveOptions() {
  SetOptionResetFrameOnCollapse(m_bResetOnClose);
  WriteOption(u"OpenSpriteOnDoubleClick", m_nOpenOnDoubleClick);
  SetForceWebSafe(m_bWebSafe);
  SetDrawingToolsMode(m_nToolsMode == 1);
  WriteOption(u"SelectByBoundingBox", m_nSelectByBounds);
  WriteOption(u"SelectCompletelyWithin", m_nCompletelyWithin);
  CDorvoDoc::SetAutoSaveSetting(m_bAutoSave ? m_nAutoSaveMinutes : -1);
  CDorvoObj::SetAlwaysSaveLogOption(m_bChangeLog);
  SetMaxUndoRedoBufferSize(m_nUndoMegabytes);
  SetComponentAuthoringAllowed(m_bAuthoring);
  // The movie objects keep these options in memory: they read them again.
  ReloadCachedOptions();
  if (m_bAuthoring) return;
  for (wxWindow* top : wxTopLevelWindows) {
    auto* frame = dynamic_cast<CXMainFrame*>(top);
    if (!frame) continue;
    // AllBars is not asked for one frame's bars, so IsPanelVisible picks those that this frame
    // shows. Class names are compared as text and must match the entries of kAuthoringPanels
    // exactly.
    for (XDockingDialogBar* bar : XDockingDialogBar::AllBars())
      for (const char* name : kAuthoringPanels)
        if (std::string(bar->GetRuntimeClass()->m_lpszClassName) == name && frame->IsPanelVisible(bar))
          frame->HidePanelBar(bar);
  }
}

BOOL CSpritePrefsPage::OnApply() {
  SaveOptions();
  return TRUE;
}
