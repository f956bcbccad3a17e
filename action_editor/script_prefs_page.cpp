/*
 * Edits the script editor's settings through a working copy, m_settings, which reaches the applied
 * settings in OnApply. OnInitDialog fills the copy, DoDataExchange moves it to and from the
 * controls and decides which of them are enabled, and the handlers bound in CreateControls run
 * that exchange after clicks. OnApply validates, copies, saves and reloads the settings, then lays
 * open scripts out again when simplified scripting is on. Converting tabs doesn't wait for
 * OnApply: it edits the active movie at once, as one undo step.
 */
#include "action_editor/script_prefs_page.h"

#include <algorithm>
#include <vector>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/fontenum.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/dropdown_picker.h"
#include "action_editor/keyword_dialog.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "model/script_bridge.h"
#include "model/symbol_obj.h"
#include "platform/services.h"
#include "script/frontend/script_format.h"
#include "controls/color_button.h"
#include "controls/color_menu.h"
#include "shell/framework/ddx.h"
#include "shell/framework/preference_pages.h"
#include "shell/framework/script_edit.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/wx_services.h"

IMPLEMENT_DYNCREATE(CScriptEditorPrefsPage, CXPropertyPage)
KOVRIN_PREFERENCE_PAGE(prefpage::kScriptEditor, CScriptEditorPrefsPage);

namespace {

// Replaces AllOpenScriptsValid in OnInitDialog when set; while it is null the page checks the open
// movies itself.
bool (*g_allScriptsValid)() = nullptr;
// The font size menu carries the size in the item id: size 12 becomes 19612, and the menu handler
// subtracts the base to get 12 back.
constexpr int kFontSizeMenuBase = 19600;

// The active movie when it has anything in it.
CDorvoDoc* ActiveMovieWithObjects() {
  // Only the front document counts. When that one has no root object or no children the result is
  // null, even if another open movie has content.
  const std::vector<CDorvoDoc*> docs = GetOpenMovieDocuments(MovieDocumentOrder::ActivationTime, false);
  if (docs.empty() || !docs.front()->GetDocObj() || !docs.front()->GetDocObj()->HasChildren()) return nullptr;
  return docs.front();
}

// Every symbol of a tree, depth first.
void CollectScriptHolders(CDorvoObj* object, std::vector<CSymbolObj*>& out) {
  // Takes null, so callers may pass a missing tree.
  if (!object) return;
  // A symbol goes in ahead of its own descendants. The pointers are borrowed from the tree, so the
  // list must not outlive it.
  if (auto* symbol = DYNAMIC_DOWNCAST(CSymbolObj, object)) out.push_back(symbol);
  const CDorvoObjList& children = object->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) CollectScriptHolders(children.GetNext(pos), out);
}

}  // namespace

// Stops at the first script that fails the syntax check. With no open movies, or with empty
// scripts alone, the answer is true.
bool CScriptEditorPrefsPage::AllOpenScriptsValid() {
  for (CDorvoDoc* doc : GetOpenMovieDocuments(MovieDocumentOrder::Listed, true)) {
    CDocObj* root = doc->GetDocObj();
    if (!root) continue;
    std::vector<CSymbolObj*> symbols;
    CollectScriptHolders(root, symbols);
    // The library is collected separately because its symbols are not reached by the walk from the
    // root's children alone.
    if (root->GetLibrary()) CollectScriptHolders(root->GetLibrary(), symbols);
    for (CSymbolObj* symbol : symbols) {
      const CString text = symbol->GetRawScriptText();
      if (text.IsEmpty()) continue;
      // The checker needs somewhere to put its message and position; only its yes or no is used
      // here.
      CString message;
      int position = -1;
      if (!ScriptFrontEnd().CheckScriptTextSyntax(text, *symbol, message, position)) return false;
    }
  }
  return true;
}

namespace {

// The tooltips of the page's controls.
const struct {
  // Matched against window ids once the page is built. An entry whose id has no window is skipped.
  int id;
  const char* text;
} kTooltips[] = {
    {1819, "The font to use"},
    {2062, "When unchecked, the tab key inserts spaces instead of a tab character"},
    {3038, "The color of normal (unselected) text"},
    {1191, "The background color for the script editor"},
    {2663, "The color of selected text when the script editor is active"},
    {2662, "The background color for selected text when the script editor is active"},
    {2667, "The color of selected text when the script editor is not active"},
    {2666, "The background color for selected text when the script editor is not active"},
    {1408, "The current line is indicated in the sidebar using this color"},
    {2716, "The sidebar color where various markers are displayed"},
    {2655, "The text color used to highlight script errors"},
    {2654, "The text color used to highlight script errors"},
    {2707, "When the Script Assistant is showing, highlight the current statement in the editor"},
    {2651, "The color for the Script Assistant highlight"},
    {2699, "Display line numbers in a margin to the left of the script"},
    {2124, "Text color for line numbers"},
    {2123, "Background color for line numbers"},
    {2689, "Highlight matching brackets while editing.\nHighlight matching brackets while editing. Toggle Ctrl+] to search existing script."},
    {1796, "Highlight matching brackets while editing.\nHighlight matching brackets while editing. Toggle Ctrl+] to search existing script."},
    {1199, "Highlight matching brackets while editing.\nHighlight matching brackets while editing. Toggle Ctrl+] to search existing script."},
    {2072, "The color used for script keywords"},
    {1348, "The color used for script comments"},
    {2990, "The color used for string literals"},
    {2991, "The color used for numeric strings"},
    {2992, "The color used for script operators"},
    {1437, "Set up a list of words to be highlited as keywords"},
    {2466, "Reset all values to their default"},
    {1395, "Replace all tab characters with spaces, in the current document, now."},
};

using S = ScriptEditSettings;

}  // namespace

// Each row ties a label to a foreground and a background button and to the settings members they
// edit. An id of 0 goes with a null member pointer and means that the row lacks that button, so
// test the id before using the pointer. CreateControls and DoDataExchange both walk this table, so
// a new colour needs just a row here and a settings member.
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

// Passing null brings back the built-in check. The query is read in OnInitDialog, so set it before
// the page opens.
void CScriptEditorPrefsPage::SetAllScriptsValidQuery(bool (*query)()) { g_allScriptsValid = query; }

CScriptEditorPrefsPage::CScriptEditorPrefsPage() : CXPropertyPage(kTemplateId) {}

void CScriptEditorPrefsPage::CreateControls() {
  SetTitle("Script Editor");
  auto* top = new wxBoxSizer(wxVERTICAL);
  // Four columns, with gaps of 4 down and 8 across: two label and field pairs to a line.
  auto* font = new wxFlexGridSizer(4, 4, 8);
  font->Add(new wxStaticText(this, wxID_ANY, "Font:"), 0, wxALIGN_CENTER_VERTICAL);
  auto* faces = new wxComboBox(this, kIdFont, wxString(), wxDefaultPosition, wxSize(200, -1));
  wxArrayString names = wxFontEnumerator::GetFacenames(wxFONTENCODING_SYSTEM, true);
  names.Sort();
  faces->Append(names);
  font->Add(faces);
  font->Add(new wxStaticText(this, wxID_ANY, "Font size:"), 0, wxALIGN_CENTER_VERTICAL);
  auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
  sizeRow->Add(new wxTextCtrl(this, kIdFontSize, wxString(), wxDefaultPosition, wxSize(50, -1)));
  auto* sizeMenu = new wxButton(this, kIdFontSizeMenu, wxString::FromUTF8("\xe2\x96\xbe"), wxDefaultPosition,
                                wxDefaultSize, wxBU_EXACTFIT);
  sizeRow->Add(sizeMenu, 0, wxLEFT, 2);
  font->Add(sizeRow);
  font->Add(new wxStaticText(this, wxID_ANY, "Tab size:"), 0, wxALIGN_CENTER_VERTICAL);
  auto* tabRow = new wxBoxSizer(wxHORIZONTAL);
  tabRow->Add(new wxTextCtrl(this, kIdTabSize, wxString(), wxDefaultPosition, wxSize(50, -1)));
  tabRow->Add(new wxStaticText(this, kIdTabSizeNote, wxString()), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
  font->Add(tabRow);
  font->Add(new CCheckboxButton(this, kIdKeepTabs, "Keep tabs", wxDefaultPosition, wxSize(-1, 22)), 0, wxALIGN_CENTER_VERTICAL);
  font->Add(new wxButton(this, kIdConvertTabs, "Convert tabs to spaces"));
  top->Add(font, 0, wxALL, 8);

  auto* colours = new wxStaticBoxSizer(wxVERTICAL, this, "Colors");
  auto* grid = new wxFlexGridSizer(3, 3, 8);
  // Fills the cell above the row labels so that the two headings land over the button columns.
  grid->AddSpacer(1);
  grid->Add(new wxStaticText(this, wxID_ANY, "Fgnd"));
  grid->Add(new wxStaticText(this, wxID_ANY, "Bgnd"));
  for (const SColourRow& r : kColourRows) {
    // Three rows get a checkbox in place of a plain label, picked by their background id: the row
    // with 2123 gets kIdLineNumbers, while one such as 2716 gives 0 and stays static text.
    const int check = r.bgId == 2651 ? kIdAssistantHighlight : r.bgId == 2123 ? kIdLineNumbers
                                      : r.bgId == 1199                      ? kIdBracketMatching
                                                                            : 0;
    if (check) grid->Add(new CCheckboxButton(this, check, r.label, wxDefaultPosition, wxSize(-1, 22)), 0, wxALIGN_CENTER_VERTICAL);
    else grid->Add(new wxStaticText(this, wxID_ANY, r.label), 0, wxALIGN_CENTER_VERTICAL);
    // A missing button still takes up a cell. Without the spacer the three-column grid would shift
    // all later rows sideways.
    for (int id : {r.fgId, r.bgId}) {
      if (id) grid->Add(new CColorMenuButton(this, id, false, false));
      else grid->AddSpacer(1);
    }
  }
  colours->Add(grid, 0, wxALL, 6);
  top->Add(colours, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new CCheckboxButton(this, kIdSimplified, "Simplified Scripting", wxDefaultPosition, wxSize(-1, 22)), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
  buttons->Add(new wxButton(this, kIdCustomKeywords, "Custom Keywords..."), 0, wxALL, 4);
  buttons->Add(new wxButton(this, kIdReset, "Reset to defaults"), 0, wxALL, 4);
  top->Add(buttons, 0, wxALL, 4);
  SetSizer(top);
  // Runs after the controls are created, since FindWindow can only find existing ones.
  for (const auto& t : kTooltips)
    if (wxWindow* w = FindWindow(t.id)) w->SetToolTip(wxString::FromUTF8(t.text));

  // The flat boxes notify as buttons do: they go to the first handler, the
  // page's push buttons to the second.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
    // Both button handlers see the same event type, so each skips what belongs to the other;
    // without Skip the event would end here and the push buttons would do nothing.
    if (!dynamic_cast<CCheckboxButton*>(e.GetEventObject())) {
      e.Skip();
      return;
    }
    if (e.GetId() == kIdAssistantHighlight) {
      UpdateData(TRUE);
      // The click has to be remembered before the page is shown again, because the showing pass of
      // DoDataExchange sets the highlight from m_rememberedHighlight and would otherwise undo it.
      m_rememberedHighlight = m_settings.assistantHighlight;
      UpdateData(FALSE);
    } else if (e.GetId() == kIdSimplified) {
      UpdateData(TRUE);
      // Turning simplified scripting on forces the highlight box on without touching the
      // remembered choice, so turning it off can bring that choice back. Remembered off, the box
      // goes off, on, off.
      if (!m_settings.simplifiedScripting) m_settings.assistantHighlight = m_rememberedHighlight;
      UpdateData(FALSE);
    } else {
      OnControl();
    }
  });
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
    // Picking a face stores the name directly, without a full exchange, so half-typed numbers in
    // other fields are not validated.
    if (auto* c = dynamic_cast<wxComboBox*>(FindWindow(kIdFont))) m_settings.fontName = FromWx(c->GetValue());
  });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
    if (dynamic_cast<CCheckboxButton*>(e.GetEventObject())) {
      e.Skip();
      return;
    }
    if (e.GetId() == kIdFontSizeMenu) {
      wxMenu menu;
      for (int size : kFontSizes) menu.Append(kFontSizeMenuBase + size, wxString::Format("%d", size));
      menu.Bind(wxEVT_MENU, [this](wxCommandEvent& m) { ChooseFontSize(m.GetId() - kFontSizeMenuBase); });
      // The offset of the button's height makes the menu drop from its lower edge. The menu is
      // local, so its handler must run before this block ends.
      if (wxWindow* b = FindWindow(kIdFontSizeMenu)) b->PopupMenu(&menu, 0, b->GetSize().y);
    } else if (e.GetId() == kIdConvertTabs) {
      ConvertTabsToSpaces();
    } else if (e.GetId() == kIdReset) {
      ResetToDefaults();
      // The reset touches only the working copy; this shows it, and the applied settings stay as
      // they are until OnApply.
      UpdateData(FALSE);
    } else if (e.GetId() == kIdCustomKeywords) {
      // Takes in pending edits before the dialog opens. The keywords change only on OK, and then
      // only in the working copy.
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
  // The members are filled ahead of the base class call, so that any exchange it makes shows real
  // values.
  m_settings = GetScriptEditSettings();
  m_settings.reformatOnLoad = false;
  m_rememberedHighlight = m_settings.assistantHighlight;
  // A settings object built fresh supplies the default face when none is stored.
  if (m_settings.fontName.IsEmpty()) m_settings.fontName = ScriptEditSettings().fontName;
  const BOOL ok = CXPropertyPage::OnInitDialog();
  // Simplified scripting shows scripts as actions: every script must parse.
  if (wxWindow* w = FindWindow(kIdSimplified)) w->Enable(g_allScriptsValid ? g_allScriptsValid() : AllOpenScriptsValid());
  return ok;
}

void CScriptEditorPrefsPage::ResetToDefaults() {
  // Keep tabs is the one value that survives the reset, so it is carried around SetDefaults.
  const bool keepTabs = m_settings.keepTabs;
  m_settings.SetDefaults();
  m_settings.keepTabs = keepTabs;
}

void CScriptEditorPrefsPage::OnControl() {
  // Reading and then writing back looks redundant, but the second pass refreshes the enabled
  // states and the highlight box from the values just read.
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
  // Both ends are allowed: 1 and 500 pass, 0 and 501 are refused. The value is already in
  // m_settings by then, but OnApply returns before copying it.
  if (pDX->m_bSaveAndValidate && (s.fontSize < 1 || s.fontSize > 500)) pDX->Fail(kIdFontSize);
  DDX_Text(pDX, kIdTabSize, s.indent);
  // A refused tab size says why beside the field.
  if (wxWindow* note = FindWindow(kIdTabSizeNote)) {
    const bool refused = pDX->m_bSaveAndValidate && (s.indent < 1 || s.indent > 99);
    note->SetLabel(refused ? "Enter an integer between 1 and 99." : "");
    if (refused) {
      // The note was created empty, so its new text needs a layout, done before the failure is
      // reported.
      Layout();
      pDX->Fail(kIdTabSize);
    }
  }
  DDX_Check(pDX, kIdKeepTabs, s.keepTabs);
  DDX_Check(pDX, kIdSimplified, s.simplifiedScripting);
  DDX_Check(pDX, kIdAssistantHighlight, s.assistantHighlight);
  DDX_Check(pDX, kIdLineNumbers, s.lineNumbers);
  DDX_Check(pDX, kIdBracketMatching, s.bracketMatching);
  for (const SColourRow& r : kColourRows) {
    // The id guards the member pointer, which is null when the id is 0.
    if (r.fgId) DDX_ColorButton(pDX, r.fgId, s.*r.fg);
    if (r.bgId) DDX_ColorButton(pDX, r.bgId, s.*r.bg);
  }
  auto enable = [this](int id, bool on) {
    if (wxWindow* w = FindWindow(id)) w->Enable(on);
  };
  // Runs on both passes with the values just exchanged. With simplified scripting on, the
  // highlight box is checked but disabled, and so is its colour button; with it off, the colour
  // button follows the box.
  enable(kIdAssistantHighlight, !s.simplifiedScripting);
  enable(2651, !s.simplifiedScripting && s.assistantHighlight);
  enable(2124, s.lineNumbers);
  enable(2123, s.lineNumbers);
  enable(1796, s.bracketMatching);
  enable(1199, s.bracketMatching);
  enable(kIdConvertTabs, !s.keepTabs && !m_tabsConverted && ActiveMovieWithObjects());
}

void CScriptEditorPrefsPage::ChooseFontSize(int size) {
  // The other fields are read first so that typed edits survive. Setting the size before this read
  // would lose it to the old text in the size field.
  UpdateData(TRUE);
  m_settings.fontSize = size;
  UpdateData(FALSE);
}

// Returns the number of scripts changed, 0 when there is no active movie with objects.
int CScriptEditorPrefsPage::ConvertTabsToSpaces() {
  int changed = 0;
  if (CDorvoDoc* doc = ActiveMovieWithObjects()) {
    CDocObj* root = doc->GetDocObj();
    DocUpdateScope scope(doc);
    CWaitCursor wait;
    // The symbols are gathered before any script is edited, so the edits don't run while the tree
    // is being walked.
    std::vector<CSymbolObj*> symbols;
    CollectScriptHolders(root, symbols);
    if (root->GetLibrary()) CollectScriptHolders(root->GetLibrary(), symbols);
    CDocEditGroup group(root);
    // The tabs become blanks whatever the applied keep-tabs choice says (the
    // button is only offered while the page has keep tabs off); the tab
    // width is the applied one.
    struct SBlanksForTabs {
      // The initializer runs before the constructor body, so this holds the applied value before
      // it is set to false. The destructor puts it back however the block is left.
      bool kept = GetScriptEditSettings().keepTabs;
      SBlanksForTabs() { GetScriptEditSettings().keepTabs = false; }
      ~SBlanksForTabs() { GetScriptEditSettings().keepTabs = kept; }
    } blanks;
    for (CSymbolObj* symbol : symbols) {
      const CString before = symbol->GetRawScriptText();
      // Scripts without a tab and read-only ones are left untouched and uncounted.
      if (before.Find(u'\t') < 0 || symbol->IsReadonlyScript()) continue;
      CString text = before;
      // A selection may run backwards, so the ends are sorted: start 12 and end 5 give a = 5 and b
      // = 12. Their addresses go to the reformatter so that it can move them along with the text.
      int a = std::min(symbol->GetScriptSelStart(), symbol->GetScriptSelEnd());
      int b = std::max(symbol->GetScriptSelStart(), symbol->GetScriptSelEnd());
      // A script that can't be reformatted, or comes out the same, is dropped before the undo
      // step, so a run that changes nothing records none.
      if (!ReformatScriptText(text, false, &a, &b) || text == before) continue;
      // The first change records the undo step of them all.
      if (!changed++) root->RecordCommandState(CString(u"Untabify"));
      // The text goes in before the selection, because a and b are positions in the new text.
      symbol->SetScriptText(text, false);
      symbol->SetScriptSelection(a, b);
    }
    if (changed) root->UpdateAllViews();
  }
  // Set even when nothing changed. DoDataExchange reads it too, so later exchanges keep the button
  // disabled.
  m_tabsConverted = true;
  if (wxWindow* w = FindWindow(kIdConvertTabs)) w->Enable(false);
  return changed;
}

BOOL CScriptEditorPrefsPage::OnApply() {
  // A refused field ends the apply with the applied settings unchanged.
  if (!UpdateData(TRUE)) return FALSE;
  ScriptEditSettings& current = GetScriptEditSettings();
  // This is a reference, so the assignment replaces the applied settings themselves.
  current = m_settings;
  current.reformatOnLoad = false;
  current.Save();
  // Reading back after saving makes the running settings match what was stored; the indent and
  // layout steps below use the reloaded values.
  current.Load();
  // The dialogs' script fields indent by the new width from now on.
  SetScriptIndentUnit(current.indent);
  // Simplified scripting shows scripts in its own layout: the scripts of
  // every open movie are laid out so now, in one refresh.
  if ((current.simplifiedScripting || current.reformatOnLoad) && ActiveMovieWithObjects()) {
    DocUpdateScope scope(ActiveMovieWithObjects());
    // The notice is held back for the whole loop and allowed again after it, so an early exit
    // added between the two calls would leave it suppressed.
    ScriptFrontEnd().SuppressScriptFixupNotice(true);
    for (CDorvoDoc* doc : GetOpenMovieDocuments(MovieDocumentOrder::ActivationTime, true))
      if (CDocObj* root = doc->GetDocObj()) root->ReformatScript(true);
    ScriptFrontEnd().SuppressScriptFixupNotice(false);
  }
  return TRUE;
}
