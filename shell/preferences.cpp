#include "shell/preferences.h"

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "controls/color_menu.h"
#include "components/authoring_options.h"
#include "controls/dropdown_picker.h"
#include "model/cached_options.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/preference_pages.h"
#include "shell/framework/wx_convert.h"

IMPLEMENT_DYNCREATE(CUIPrefsPage, CXPropertyPage)

namespace {

constexpr UINT kCaptionText = 7620;
constexpr int kStartupMessage = 5168;

COLORREF Rgb(int r, int g, int b) { return COLORREF(r | (g << 8) | (b << 16)); }

COLORREF FromColour(const wxColour& c) { return Rgb(c.Red(), c.Green(), c.Blue()); }

// The waveform background: a blend of the light 3-D colour and the window
// colour, a little darker in green.
COLORREF WaveformBackground() {
  const wxColour l = wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT);
  const wxColour w = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
  return Rgb((l.Red() + 2 * w.Red()) / 3, ((l.Green() + 2 * w.Green()) / 3 * 7) / 8, (l.Blue() + 2 * w.Blue()) / 3);
}

COLORREF GridDefault() { return FromColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)); }

}  // namespace

const std::array<AppearanceOption, 6>& CUIPrefsPage::Options() {
  static const std::array<AppearanceOption, 6> options{{
      {3165, "Show bounding boxes when selected", u"Options", u"ShowBoundingBox", 1},
      {3166, "Show shape outlines when selected", u"Options", u"ShowOutlines", 1},
      {3167, "Show shape outlines when dragging", u"Options", u"ShowOriginalPosition", 1},
      {3163, "Show edges and images in high quality when editing", u"Options", u"SmoothEdgesAndImages", 1},
      {1047, "Adjust zoom on layout change", u"Options", u"AdjustZoomOnLayoutChange", 0},
      {2695, "Show thumbnails on Outline, Timeline and Content Panels", u"Options", u"ShowFormatting", 0},
  }};
  return options;
}

const std::array<AppearanceColour, 10>& CUIPrefsPage::Colours() {
  // Two defaults depend on the system's colours; they are filled in when
  // read (0xFFFFFFFF marks them).
  static const std::array<AppearanceColour, 10> colours{{
      {1190, "Layout and Timeline background", u"Options", u"BackgroundColor", Rgb(102, 102, 102)},
      {1942, "Standard", u"Options", u"HighlightColor", Rgb(79, 128, 255)},
      {2067, "Keyframes", u"Options", u"KeyFrameColor", Rgb(255, 79, 79)},
      {2887, "Components and Autoshapes", u"Options", u"SpecialHandleColor", Rgb(79, 255, 79)},
      {1007, "Component Authoring", u"Options", u"ACColor", Rgb(255, 128, 0)},
      {1491, "Unselected text, locked/hidden", u"Options", u"DisabledColor", Rgb(187, 187, 187)},
      {3209, "Foreground", u"Timeline", u"WFFG", Rgb(0, 0, 0)},
      {3204, "Background", u"Timeline", u"WFBG", 0xFFFFFFFF},
      {3207, "Selected frame", u"Timeline", u"WFCFFG", Rgb(0, 0, 96)},
      {3211, "Timeline grid", u"Timeline", u"Grid", 0xFFFFFFFE},
  }};
  return colours;
}

namespace {

enum : int { kComponentAuthoringColour = 1007, kComponentAuthoringLabel = 1039, kWaveformBox = 3081 };

bool IsWaveformColour(const AppearanceColour& c) {
  return c.control == 3209 || c.control == 3204 || c.control == 3207;
}

COLORREF DefaultOf(const AppearanceColour& c) {
  if (c.defaultValue == 0xFFFFFFFF) return WaveformBackground();
  if (c.defaultValue == 0xFFFFFFFE) return GridDefault();
  return c.defaultValue;
}

}  // namespace

CUIPrefsPage::CUIPrefsPage() : CXPropertyPage(kTemplateId) { ReadSettings(); }

void CUIPrefsPage::ReadSettings() {
  for (size_t i = 0; i < Options().size(); ++i)
    m_options[i] = GetProfileInt(Options()[i].section, Options()[i].entry, Options()[i].defaultValue) ? 1 : 0;
  for (size_t i = 0; i < Colours().size(); ++i) {
    const AppearanceColour& c = Colours()[i];
    m_colours[i] = COLORREF(GetProfileInt(c.section, c.entry, int(DefaultOf(c)))) & 0xFFFFFF;
  }
  m_bOpenAt100 = GetProfileInt(u"Settings", u"InitialZoom", 1) == 2;
  m_bShowStartup = WarningSuppression::ShouldDisplay(kStartupMessage);
}

void CUIPrefsPage::CreateControls() {
  SetTitle("Appearance");
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* colours = new wxStaticBoxSizer(wxVERTICAL, this, "Colors");
  auto* grid = new wxFlexGridSizer(2, 4, 8);
  // The timeline waveform's three colours have a group box of their own.
  auto* waveform = new wxStaticBoxSizer(new wxStaticBox(this, kWaveformBox, "Waveform"), wxVERTICAL);
  auto* waveformGrid = new wxFlexGridSizer(2, 4, 8);
  for (const AppearanceColour& c : Colours()) {
    // The component authoring colour's label has an id of its own: both are
    // hidden while component authoring is not allowed.
    const int label = c.control == kComponentAuthoringColour ? int(kComponentAuthoringLabel) : int(wxID_ANY);
    wxFlexGridSizer* into = IsWaveformColour(c) ? waveformGrid : grid;
    into->Add(new wxStaticText(this, label, wxString::FromUTF8(c.text)), 0, wxALIGN_CENTER_VERTICAL);
    into->Add(new CColorMenuButton(this, c.control, false, false));
  }
  colours->Add(grid, 0, wxALL, 6);
  waveform->Add(waveformGrid, 0, wxALL, 6);
  colours->Add(waveform, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
  colours->Add(new wxButton(this, WxIdFromCommand(kIdResetColours), "Reset to Default Colors"), 0, wxALL, 6);
  top->Add(colours, 0, wxEXPAND | wxALL, 8);
  auto* options = new wxStaticBoxSizer(wxVERTICAL, this, "Display");
  const wxSize line(-1, 22);
  auto check = [&](int id, const wxString& text) {
    options->Add(new CCheckboxButton(this, id, text, wxDefaultPosition, line), 0, wxEXPAND | wxALL, 1);
  };
  for (const AppearanceOption& o : Options()) check(o.control, wxString::FromUTF8(o.text));
  check(kIdOpenAt100, "Open documents at 100%");
  check(kIdShowStartup, "Show startup menu");
  top->Add(options, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizer(top);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ResetColours(); }, WxIdFromCommand(kIdResetColours));
}

BOOL CUIPrefsPage::OnInitDialog() { return CXPropertyPage::OnInitDialog(); }

void CUIPrefsPage::ResetColours() {
  for (size_t i = 0; i < Colours().size(); ++i) {
    m_colours[i] = DefaultOf(Colours()[i]);
    if (auto* button = dynamic_cast<CColorMenuButton*>(FindWindow(Colours()[i].control)))
      button->SetColor(CColor(m_colours[i], 255));
  }
}

void CUIPrefsPage::DoDataExchange(CDataExchange* pDX) {
  CXPropertyPage::DoDataExchange(pDX);
  const bool authoring = IsComponentAuthoringAllowed();
  for (const int id : {kComponentAuthoringLabel, kComponentAuthoringColour})
    if (wxWindow* w = FindWindow(id)) w->Show(authoring);
  for (size_t i = 0; i < Options().size(); ++i) DDX_FlatCheckBox(pDX, Options()[i].control, m_options[i]);
  DDX_FlatCheckBool(pDX, kIdOpenAt100, m_bOpenAt100);
  DDX_FlatCheckBool(pDX, kIdShowStartup, m_bShowStartup);
  for (size_t i = 0; i < Colours().size(); ++i) {
    auto* button = dynamic_cast<CColorMenuButton*>(pDX->Control(Colours()[i].control));
    if (!button) continue;
    if (pDX->m_bSaveAndValidate)
      m_colours[i] = button->GetColor().GetCOLORREF() & 0xFFFFFF;
    else
      button->SetColor(CColor(m_colours[i], 255));
  }
}

BOOL CUIPrefsPage::OnApply() {
  ProfileStore* store = GetAppProfile().get();
  std::unique_ptr<ProfileStore::Batch> batch;
  if (store) batch = std::make_unique<ProfileStore::Batch>(*store);
  // Only what changed is written: a colour left at a default that follows
  // the system's colours keeps following them.
  for (size_t i = 0; i < Options().size(); ++i) {
    const AppearanceOption& o = Options()[i];
    if ((GetProfileInt(o.section, o.entry, o.defaultValue) ? 1 : 0) != m_options[i])
      WriteProfileInt(o.section, o.entry, m_options[i]);
  }
  auto changed = [&](size_t i) {
    const AppearanceColour& c = Colours()[i];
    return (COLORREF(GetProfileInt(c.section, c.entry, int(DefaultOf(c)))) & 0xFFFFFF) != m_colours[i];
  };
  bool waveformChanged = false;
  for (size_t i = 0; i < Colours().size(); ++i)
    if (IsWaveformColour(Colours()[i]) && changed(i)) waveformChanged = true;
  for (size_t i = 0; i < Colours().size(); ++i) {
    // The waveform's colours are written together, all three.
    const bool write = IsWaveformColour(Colours()[i]) ? waveformChanged : changed(i);
    if (write) WriteProfileInt(Colours()[i].section, Colours()[i].entry, int(m_colours[i]));
  }
  if ((GetProfileInt(u"Settings", u"InitialZoom", 1) == 2) != m_bOpenAt100)
    WriteProfileInt(u"Settings", u"InitialZoom", m_bOpenAt100 ? 2 : 1);
  if (WarningSuppression::ShouldDisplay(kStartupMessage) != m_bShowStartup)
    WarningSuppression::SetEnabled(kStartupMessage, m_bShowStartup);
  // The stage keeps these options in memory: it reads them again.
  ReloadCachedOptions();
  return TRUE;
}

KOVRIN_PREFERENCE_PAGE(prefpage::kAppearance, CUIPrefsPage);

// ---------------------------------------------------------------------------

CToolsOptionsDialog::CToolsOptionsDialog(wxWindow* parent, const CRuntimeClass* firstPage)
    : CPropertySheetWithTree(HasString(kCaptionText) ? ToWx(LoadString(kCaptionText)) : wxString("Preferences"),
                             parent),
      m_pFirstPage(firstPage) {
  UseTreeLook();
  for (CXPropertyPage* page : prefpage::MakeAll()) AddPage(page);
}

CToolsOptionsDialog::~CToolsOptionsDialog() = default;

BOOL CToolsOptionsDialog::OnInitDialog() {
  const BOOL r = CPropertySheetWithTree::OnInitDialog();
  if (m_pFirstPage)
    for (int i = 0; i < GetPageCount(); ++i)
      if (PageAt(i)->CCmdTarget::IsKindOf(m_pFirstPage)) SetActivePage(i);
  return r;
}

int CToolsOptionsDialog::DoModal() { return CPropertySheetWithTree::DoModal(); }

void CToolsOptionsDialog::OnPagesApplied() {
  // OK and Apply alike: every main frame shows the options as they are now,
  // also when no page changed anything.
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* frame = dynamic_cast<CDorvoFrame*>(w)) frame->RefreshPanels();
}
