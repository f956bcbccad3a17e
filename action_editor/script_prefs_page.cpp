#include "action_editor/script_prefs_page.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/fontenum.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "action_editor/keyword_dialog.h"
#include "controls/color_button.h"
#include "controls/color_menu.h"
#include "shell/framework/ddx.h"
#include "shell/framework/preference_pages.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/wx_services.h"

IMPLEMENT_DYNCREATE(CScriptEditorPrefsPage, CXPropertyPage)
KOVRIN_PREFERENCE_PAGE(prefpage::kScriptEditor, CScriptEditorPrefsPage);

namespace {

bool (*g_allScriptsValid)() = nullptr;

using S = ScriptEditSettings;

}  // namespace

const CScriptEditorPrefsPage::SColourRow CScriptEditorPrefsPage::kColourRows[15] = {
    {"Unselected", 3038, &S::textColour, 1191, &S::backColour},
    {"Selected (active)", 2663, &S::activeSelText, 2662, &S::activeSelBack},
    {"Selected (inactive)", 2667, &S::inactiveSelText, 2666, &S::inactiveSelBack},
    {"Current line marker", 0, nullptr, 1408, &S::currentLineMarker},
    {"Sidebar", 0, nullptr, 2716, &S::sidebarColour},
    {"Script errors", 2655, &S::errorText, 2654, &S::errorBack},
    {"Script Assistant Highlight", 0, nullptr, 2651, &S::assistantBack},
    {"Line numbers", 2124, &S::lineNumberText, 2123, &S::lineNumberBack},
    {"Bracket matching", 1796, &S::bracketText, 1199, &S::bracketBack},
    {"Find/replace selection", 2118, &S::findSelText, 2117, &S::findSelBack},
    {"Keywords", 2072, &S::keywordColour, 0, nullptr},
    {"Comments", 1348, &S::commentColour, 0, nullptr},
    {"Strings", 2990, &S::stringColour, 0, nullptr},
    {"Numbers", 2991, &S::numberColour, 0, nullptr},
    {"Operators", 2992, &S::operatorColour, 0, nullptr},
};

void CScriptEditorPrefsPage::SetAllScriptsValidQuery(bool (*query)()) { g_allScriptsValid = query; }

CScriptEditorPrefsPage::CScriptEditorPrefsPage() : CXPropertyPage(kTemplateId) {}

void CScriptEditorPrefsPage::CreateControls() {
  SetTitle("Script Editor");
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* font = new wxFlexGridSizer(4, 4, 8);
  font->Add(new wxStaticText(this, wxID_ANY, "Font:"), 0, wxALIGN_CENTER_VERTICAL);
  auto* faces = new wxComboBox(this, kIdFont, wxString(), wxDefaultPosition, wxSize(200, -1));
  wxArrayString names = wxFontEnumerator::GetFacenames(wxFONTENCODING_SYSTEM, true);
  names.Sort();
  faces->Append(names);
  font->Add(faces);
  font->Add(new wxStaticText(this, wxID_ANY, "Font size:"), 0, wxALIGN_CENTER_VERTICAL);
  font->Add(new wxTextCtrl(this, kIdFontSize, wxString(), wxDefaultPosition, wxSize(50, -1)));
  font->Add(new wxStaticText(this, wxID_ANY, "Tab size:"), 0, wxALIGN_CENTER_VERTICAL);
  font->Add(new wxTextCtrl(this, kIdTabSize, wxString(), wxDefaultPosition, wxSize(50, -1)));
  font->Add(new wxCheckBox(this, kIdKeepTabs, "Keep tabs"), 0, wxALIGN_CENTER_VERTICAL);
  font->AddSpacer(1);
  top->Add(font, 0, wxALL, 8);

  auto* colours = new wxStaticBoxSizer(wxVERTICAL, this, "Colors");
  auto* grid = new wxFlexGridSizer(3, 3, 8);
  grid->AddSpacer(1);
  grid->Add(new wxStaticText(this, wxID_ANY, "Fgnd"));
  grid->Add(new wxStaticText(this, wxID_ANY, "Bgnd"));
  for (const SColourRow& r : kColourRows) {
    const int check = r.bgId == 2651 ? kIdAssistantHighlight : r.bgId == 2123 ? kIdLineNumbers
                                      : r.bgId == 1199                      ? kIdBracketMatching
                                                                            : 0;
    if (check) grid->Add(new wxCheckBox(this, check, r.label), 0, wxALIGN_CENTER_VERTICAL);
    else grid->Add(new wxStaticText(this, wxID_ANY, r.label), 0, wxALIGN_CENTER_VERTICAL);
    for (int id : {r.fgId, r.bgId}) {
      if (id) grid->Add(new CColorMenuButton(this, id, false, false));
      else grid->AddSpacer(1);
    }
  }
  colours->Add(grid, 0, wxALL, 6);
  top->Add(colours, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxCheckBox(this, kIdSimplified, "Simplified Scripting"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
  buttons->Add(new wxButton(this, kIdCustomKeywords, "Custom Keywords..."), 0, wxALL, 4);
  buttons->Add(new wxButton(this, kIdReset, "Reset to defaults"), 0, wxALL, 4);
  top->Add(buttons, 0, wxALL, 4);
  SetSizer(top);

  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) {
    if (e.GetId() == kIdAssistantHighlight) {
      UpdateData(TRUE);
      m_rememberedHighlight = m_settings.assistantHighlight;
      UpdateData(FALSE);
    } else if (e.GetId() == kIdSimplified) {
      UpdateData(TRUE);
      if (!m_settings.simplifiedScripting) m_settings.assistantHighlight = m_rememberedHighlight;
      UpdateData(FALSE);
    } else {
      OnControl();
    }
  });
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
    if (auto* c = dynamic_cast<wxComboBox*>(FindWindow(kIdFont))) m_settings.fontName = FromWx(c->GetValue());
  });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
    if (e.GetId() == kIdReset) {
      ResetToDefaults();
      UpdateData(FALSE);
    } else if (e.GetId() == kIdCustomKeywords) {
      UpdateData(TRUE);
      CustomScriptKeywordDialog dialog(this, m_settings.userKeywords);
      if (RunModalDialog(dialog) == wxID_OK) m_settings.userKeywords = dialog.GetKeywords();
    } else {
      // A colour button took a colour.
      OnControl();
    }
  });
}

BOOL CScriptEditorPrefsPage::OnInitDialog() {
  m_settings = GetScriptEditSettings();
  m_settings.reformatOnLoad = false;
  m_rememberedHighlight = m_settings.assistantHighlight;
  if (m_settings.fontName.IsEmpty()) m_settings.fontName = ScriptEditSettings().fontName;
  const BOOL ok = CXPropertyPage::OnInitDialog();
  // Simplified scripting shows scripts as actions: every script must parse.
  if (wxWindow* w = FindWindow(kIdSimplified)) w->Enable(!g_allScriptsValid || g_allScriptsValid());
  return ok;
}

void CScriptEditorPrefsPage::ResetToDefaults() {
  const bool keepTabs = m_settings.keepTabs;
  m_settings.SetDefaults();
  m_settings.keepTabs = keepTabs;
}

void CScriptEditorPrefsPage::OnControl() {
  UpdateData(TRUE);
  UpdateData(FALSE);
}

void CScriptEditorPrefsPage::DoDataExchange(CDataExchange* pDX) {
  CXPropertyPage::DoDataExchange(pDX);
  ScriptEditSettings& s = m_settings;
  // While simplified scripting is on the highlight is shown on.
  if (!pDX->m_bSaveAndValidate) s.assistantHighlight = s.simplifiedScripting ? true : m_rememberedHighlight;
  DDX_Text(pDX, kIdFont, s.fontName);
  DDX_Text(pDX, kIdFontSize, s.fontSize);
  if (pDX->m_bSaveAndValidate && (s.fontSize < 1 || s.fontSize > 500)) pDX->Fail(kIdFontSize);
  DDX_Text(pDX, kIdTabSize, s.indent);
  if (pDX->m_bSaveAndValidate && (s.indent < 1 || s.indent > 99)) pDX->Fail(kIdTabSize);
  DDX_Check(pDX, kIdKeepTabs, s.keepTabs);
  DDX_Check(pDX, kIdSimplified, s.simplifiedScripting);
  DDX_Check(pDX, kIdAssistantHighlight, s.assistantHighlight);
  DDX_Check(pDX, kIdLineNumbers, s.lineNumbers);
  DDX_Check(pDX, kIdBracketMatching, s.bracketMatching);
  for (const SColourRow& r : kColourRows) {
    if (r.fgId) DDX_ColorButton(pDX, r.fgId, s.*r.fg);
    if (r.bgId) DDX_ColorButton(pDX, r.bgId, s.*r.bg);
  }
  auto enable = [this](int id, bool on) {
    if (wxWindow* w = FindWindow(id)) w->Enable(on);
  };
  enable(kIdAssistantHighlight, !s.simplifiedScripting);
  enable(2651, !s.simplifiedScripting && s.assistantHighlight);
  enable(2124, s.lineNumbers);
  enable(2123, s.lineNumbers);
  enable(1796, s.bracketMatching);
  enable(1199, s.bracketMatching);
}

BOOL CScriptEditorPrefsPage::OnApply() {
  if (!UpdateData(TRUE)) return FALSE;
  ScriptEditSettings& current = GetScriptEditSettings();
  current = m_settings;
  current.reformatOnLoad = false;
  current.Save();
  current.Load();
  return TRUE;
}
