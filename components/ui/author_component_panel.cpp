/*
 * Edits the authoring of a component, or of a whole movie in the wizard panel: parameters,
 * constants, handles or files, and hook scripts. m_def is the working copy: ShowData writes it to
 * the grids and editors, TakeData reads them back, and Apply stores it in the object and runs the
 * hooks. Deleting, moving and importing entries follow the round TakeData, change m_def, ShowData,
 * so that text typed elsewhere is not lost. The object is kept as a serial number and looked up on
 * each use, since it can vanish between calls. m_bFilling marks changes made by the panel itself,
 * so that they do not count as the user's edits.
 */
#include "components/ui/author_component_panel.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/control.h>
#include <wx/dc.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treebook.h>
#include <wx/treectrl.h>

#include "components/authoring_options.h"
#include "action_editor/script_editor.h"
#include "components/component_hook_runner.h"
#include "components/component_parameters.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "files/file_dialog.h"
#include "model/component_hooks.h"
#include "model/object_id.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "properties/page_values.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_convert.h"

namespace {

constexpr char16_t kNotAllowed[] =
    u"This object does not allow authoring.\n\nYou can allow authoring by selecting\n'Object Attributes' from the "
    u"modify menu\nand changing the appropriate settings";
constexpr char16_t kDeleteAllQuestion[] = u"Delete all authoring, including\nparameters, constants, and script etc";
constexpr char16_t kUndoErasesEdits[] = u"Undo/Redo will erase unapplied changes you have made to the pinned component";
constexpr char16_t kDefinitionFilter[] = u"Parameters XML files (*.xml)|*.xml|All files (*.*)|*.*||";

// The hook pages: the hook, the page's caption and the label above its
// editor, in the wizard panel's page order; the component panel has the
// first three.
struct HookPage {
  // Also the index into the definition's hooks, where TakeData and ShowData read and write the
  // editor's text.
  int hook;
  const char* caption;
  const char* label;
};
constexpr HookPage kHookPages[] = {
    {HOOK_UPDATE, "Update", "Update Script:"},
    {HOOK_APPLY_BEFORE, "Apply (before)", "Apply Script (before any child objects):"},
    {HOOK_APPLY_AFTER, "Apply (after)", "Apply Script (after any child objects):"},
    {HOOK_WHEN_IDLE, "When Idle", "Script to execute when the program is idle:"},
    {HOOK_AFTER_OPEN, "After Open", "Update Script:"},
    {HOOK_BEFORE_SAVE, "Before Save", "Update Script:"},
    {HOOK_BEFORE_CLOSE, "Before Close", "Update Script:"},
    {HOOK_BEFORE_EXPORT, "Before Export", "Update Script:"},
    {HOOK_BEFORE_UPLOAD, "Before Upload", "Update Script:"},
    {HOOK_BUTTON1, "Save Button", "Script:"},
    {HOOK_BUTTON2, "Publish Button", "Script:"},
    {HOOK_BUTTON3, "Upload Button", "Script:"},
    {HOOK_BUTTON4, "Preview Button", "Script:"},
    {HOOK_BUTTON5, "Stop Button", "Script:"},
};
// OnCreatePanel and GetHooks both cut the table at this count, so a further hook for components
// has to stand among the first entries and raise it.
constexpr size_t kComponentHookPages = 3;

constexpr char16_t kIgnoreScriptsText[] = u"Ignore script in wizards so they can be opened for editing";

// The Type cell of a wizard file: "<type> files".
CString WizardFileListText(int kind) {
  // A kind without a name gives an empty text, not a bare " files", and Names then leaves it out
  // of the choices.
  const CString name = WizardFileTypeName(kind);
  return name.IsEmpty() ? CString() : name + u" files";
}

// The last list text that matches, ignoring case; -1 for none.
int ParseWizardFileListText(const CString& text) {
  // An empty text would equal the list text of a kind without a name, so TakeData deals with an
  // empty cell before it calls this.
  int kind = -1;
  for (int k = 1; k <= 8; ++k)
    if (text.CompareNoCase(WizardFileListText(k)) == 0) kind = k;
  return kind;
}

// A list page: one row per entry and an empty row at the end where a new
// entry is typed.
// Where a list page keeps its column widths: the profile section, and the
// key of each column (its title, or the title and a suffix).
struct ColumnWidthStore {
  const char16_t* section;
  const char16_t* keySuffix;
};

// The suffix is part of the key: the Type column is kept as "TypeW" for the handles page and as
// "Type" for the other lists.
CString ColumnWidthKey(const ColumnWidthStore& store, const wxString& title) {
  return FromWx(title) + CString(store.keySuffix);
}

// Makes a grid with one row, the empty one for typing; SetRows adds the rest once there are
// entries.
wxGrid* MakeListGrid(wxWindow* parent, const std::vector<const char*>& columns, const ColumnWidthStore& store,
                     int firstWidth) {
  auto* grid = new wxGrid(parent, wxID_ANY);
  grid->CreateGrid(1, int(columns.size()));
  grid->SetRowLabelSize(0);
  for (size_t c = 0; c < columns.size(); ++c) {
    grid->SetColLabelValue(int(c), columns[c]);
    // The width the user gave the column last, else room for its title.
    const int title = grid->GetTextExtent(columns[c]).x + 12;
    // The first column starts at firstWidth and the others at 90, unless the title needs more: a
    // title 100 pixels wide gives 112.
    int width = std::max(c == 0 ? firstWidth : 90, title);
    const int stored = GetProfileInt(CString(store.section), ColumnWidthKey(store, columns[c]), -1);
    // -1 stands for no stored width. Values outside 10 to 4000 are passed over too, so a column
    // dragged almost shut comes back at its default width.
    if (stored >= 10 && stored <= 4000) width = stored;
    grid->SetColSize(int(c), width);
  }
  // A width the user drags is kept for the next time.
  grid->Bind(wxEVT_GRID_COL_SIZE, [grid, store](wxGridSizeEvent& e) {
    // The handler holds a copy of store, because the caller's is a temporary that is gone when the
    // user drags a column. Skip lets the event go on to other handlers.
    e.Skip();
    const int col = e.GetRowOrCol();
    if (col >= 0 && col < grid->GetNumberCols())
      WriteProfileInt(CString(store.section), ColumnWidthKey(store, grid->GetColLabelValue(col)), grid->GetColSize(col));
  });
  return grid;
}

// A text cell whose editor completes what is typed from a set of names
// (the types, controls, limits ... a column takes); typing into the cell
// works as in any text cell, and a text outside the set is read as unknown.
class CompletingTextEditor : public wxGridCellTextEditor {
 public:
  explicit CompletingTextEditor(const wxArrayString& choices) : m_choices(choices) {}
  void Create(wxWindow* parent, wxWindowID id, wxEvtHandler* handler) override {
    // The base class makes the text control, so Text() can be used only after this call.
    wxGridCellTextEditor::Create(parent, id, handler);
    Text()->AutoComplete(m_choices);
    Text()->SetToolTip(wxJoin(m_choices, ','));
  }
  // A clone has to carry the choices along, or a cell edited through it would complete nothing.
  wxGridCellEditor* Clone() const override { return new CompletingTextEditor(m_choices); }

 private:
  wxArrayString m_choices;
};

wxGridCellEditor* CompletingEditor(const std::vector<CString>& choices) {
  wxArrayString items;
  // Blank choices are left out: an empty cell needs no completion, and the first entry of
  // YesChoices is one.
  for (const CString& c : choices)
    if (!c.IsEmpty()) items.Add(ToWx(c));
  return new CompletingTextEditor(items);
}

// A column whose cells complete typed text from `choices`.
void SetColumnChoices(wxGrid* grid, int col, const std::vector<CString>& choices) {
  auto* attr = new wxGridCellAttr;
  attr->SetEditor(CompletingEditor(choices));
  // The grid takes over the attribute, and the attribute its editor, so neither is deleted here.
  grid->SetColAttr(col, attr);
}

std::vector<CString> Names(CString (*name)(int), int first, int last) {
  std::vector<CString> out;
  // Both ends belong to the range. Numbers without a name are skipped, so a choice's position is
  // not its number and the cell text has to be parsed back.
  for (int i = first; i <= last; ++i)
    if (CString n = name(i); !n.IsEmpty()) out.push_back(n);
  return out;
}

// Turns a running index into the negative codes HandleTypeName takes: 0 gives -20, 1 gives -36 and
// 6 gives -116.
CString HandleTypeAt(int i) { return HandleTypeName(-(16 * (i + 1) + 4)); }
// The same for limits, one code apart: 0 gives -16 and 8 gives -24.
CString HandleLimitAt(int i) { return HandleLimitName(-(16 + i)); }

const std::vector<CString>& YesChoices() {
  static const std::vector<CString> v = {CString(), CString(u"Yes")};
  return v;
}

void SetRows(wxGrid* grid, int entries) {
  // One row more than there are entries: 3 entries make 4 rows, and row 3 is blanked below because
  // it may still hold the text of an entry now gone. The rows before it are left for ShowData to
  // fill.
  const int want = entries + 1;
  if (grid->GetNumberRows() < want) grid->AppendRows(want - grid->GetNumberRows());
  if (grid->GetNumberRows() > want) grid->DeleteRows(want, grid->GetNumberRows() - want);
  for (int c = 0; c < grid->GetNumberCols(); ++c) grid->SetCellValue(entries, c, wxString());
}

// Trimmed, so a cell holding just spaces counts as empty wherever a blank name means no entry.
CString Cell(wxGrid* grid, int row, int col) { return FromWx(grid->GetCellValue(row, col)).Trim(); }

wxString YesNo(bool v) { return v ? "Yes" : ""; }
// Takes "yes" in any case or "1"; any other text, blank included, means no.
bool IsYes(const CString& s) { return !s.IsEmpty() && (s.CompareNoCase(CString(u"yes")) == 0 || s == u"1"); }

CString NumberText(int n) { return CString(std::to_string(n)); }

// A cell that means nothing for its row shows "Unused" in grey over the
// list's background (its text stays in the cell, for a later type that
// uses it).
class CUnusedCellRenderer : public wxGridCellStringRenderer {
 public:
  void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int, int, bool isSelected) override {
    const bool current = isSelected && grid.HasFocus();
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(current ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_WINDOW)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    dc.SetFont(attr.GetFont());
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    // The 4 pixels are the 2 that Deflate takes off at each side below; the lower bound of 0
    // covers columns narrower than that.
    const wxString text = wxControl::Ellipsize(kText, dc, wxELLIPSIZE_END, std::max(0, rect.width - 4));
    grid.DrawTextRectangle(dc, text, rect.Deflate(2, 0), wxALIGN_LEFT, wxALIGN_CENTRE);
  }
  wxGridCellRenderer* Clone() const override { return new CUnusedCellRenderer; }
  static constexpr const char* kText = "Unused";
};

int ParseInt(const CString& s, int fallback) {
  try {
    size_t used = 0;
    const std::string t = s.ToUtf8();
    const int v = std::stoi(t, &used);
    // The whole text has to be a number: "12" gives 12, while "12px" stops after two characters
    // and gives the fallback. Empty and overflowing texts make stoi throw and end at the fallback
    // as well.
    return used == t.size() ? v : fallback;
  } catch (...) {
    return fallback;
  }
}

}  // namespace

// Builds the controls, binds their events and shows the panel in its idle state. m_pSheet also
// tells whether the panel is built: TakeData, ShowData, UpdateControls and RefreshPanel return
// early while it is null.
void CAuthorComponentPanel::OnCreatePanel() {
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  auto* left = new wxBoxSizer(wxVERTICAL);
  m_pAuthorSelected = new wxButton(this, kAuthorSelectedId, "Author Selected");
  m_pObjectLabel = new wxStaticText(this, kObjectLabelId, wxString());
  left->Add(m_pAuthorSelected, 0, wxBOTTOM, 2);
  left->Add(m_pObjectLabel, 0, wxEXPAND);
  top->Add(left, 1, wxEXPAND | wxRIGHT, 6);
  m_pStop = new wxButton(this, kStopId, "Stop", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  m_pApply = new wxButton(this, kApplyId, "Apply", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  m_pDeleteAll = new wxButton(this, kDeleteAllId, "Delete All", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  m_pImportAll = new wxButton(this, kImportAllId, "Import All", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  m_pExportAll = new wxButton(this, kExportAllId, "Export All", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  m_pStop->SetToolTip("Apply any changes and stop authoring");
  m_pImportAll->SetToolTip("Load all authoring from a file on disk");
  m_pExportAll->SetToolTip("Save all authoring to a file on disk");
  for (wxButton* b : {m_pStop, m_pApply, m_pDeleteAll, m_pImportAll, m_pExportAll}) top->Add(b, 0, wxLEFT, 2);

  // The sheet: its pages listed in a tree beside the page area.
  m_pSheet = new wxTreebook(this, wxID_ANY);
  // The titles stand in the order of the kParam column numbers with which the other methods
  // address these cells; a column added or moved here has to change there too.
  m_pParameters = MakeListPage({"Name", "Display Name", "Prompt", "Type", "Control", "Control Parameters",
                                "Display Parameters", "Assoc Property", "Export"},
                               "Parameters", u"CAuthorComponentParameters", true);
  // This page and the files and handles pages are addressed by plain column numbers in TakeData
  // and ShowData, so the order of the titles is fixed by those methods.
  m_pConstants =
      MakeListPage({"Name", "Type", "Value", "Exported", "Comment"}, "Constants", u"CAuthorComponentConstants");
  {
    std::vector<CString> types;
    for (int t : ParameterTypeChoiceOrder()) types.push_back(ParameterTypeText(t));
    SetColumnChoices(m_pParameters, kParamType, types);
  }
  // The full set serves rows without an entry; SetControlChoices gives a row its own narrower set
  // once its type is known.
  SetColumnChoices(m_pParameters, kParamControl, Names(&ControlText, 0, 23));
  SetColumnChoices(m_pParameters, kParamExport, YesChoices());
  SetColumnChoices(m_pConstants, 1, Names(&ComponentTypeName, 0, 10));
  SetColumnChoices(m_pConstants, 3, YesChoices());
  // One of m_pFiles and m_pHandles is created and the other stays null, which is why later code
  // tests both before use.
  if (IsWizardPanel()) {
    m_pFiles = MakeListPage({"Name", "Type", "Export"}, "Files", u"CAuthorComponentWizardFiles");
    SetColumnChoices(m_pFiles, 1, Names(&WizardFileListText, 1, 8));
    SetColumnChoices(m_pFiles, 2, {CString(u"No"), CString(u"Yes")});
  } else {
    m_pHandles = MakeListPage({"Name", "Tooltip", "Type", "Limit", "Counter"}, "Handles", u"AuthComHandle");
    SetColumnChoices(m_pHandles, 2, Names(&HandleTypeAt, 0, 6));
    std::vector<CString> limits = Names(&HandleLimitAt, 0, 8);
    limits.push_back(CString(u"Center"));  // of a point or of no limit
    SetColumnChoices(m_pHandles, 3, limits);
  }
  const size_t hookPages = IsWizardPanel() ? std::size(kHookPages) : kComponentHookPages;
  for (size_t i = 0; i < hookPages; ++i) {
    auto* page = new wxPanel(m_pSheet, wxID_ANY);
    auto* label = new wxStaticText(page, wxID_ANY, kHookPages[i].label);
    // The compact script editor: colours, indentation and templates.
    auto* editor = new CScriptEditorCtrl(page, kHookEditorId);
    editor->SetCompact(true);
    auto* ps = new wxBoxSizer(wxVERTICAL);
    ps->Add(label, 0, wxALL, 2);
    ps->Add(editor, 1, wxEXPAND);
    page->SetSizer(ps);
    m_pSheet->AddPage(page, kHookPages[i].caption);
    m_hookEditors.emplace_back(kHookPages[i].hook, editor);
  }
  if (wxTreeCtrl* tree = m_pSheet->GetTreeCtrl()) tree->SetMinSize(wxSize(160, -1));

  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(top, 0, wxEXPAND | wxALL, 4);
  s->Add(m_pSheet, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
  if (IsWizardPanel()) {
    // This option belongs to the program and not to the definition: it takes effect on the click,
    // without Apply, and is not a pending edit.
    m_pIgnoreScripts = new CFlatCheckBox(this, kIgnoreWizardScriptsId, ToWx(CString(kIgnoreScriptsText)));
    m_pIgnoreScripts->SetToolTip(ToWx(CString(kIgnoreScriptsText)));
    m_pIgnoreScripts->SetValue(IgnoreWizardScripts());
    m_pIgnoreScripts->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { SetIgnoreWizardScripts(m_pIgnoreScripts->GetValue()); });
    s->Add(m_pIgnoreScripts, 0, wxLEFT | wxBOTTOM, 4);
  }
  s->SetMinSize(wxSize(390, 240));
  SetSizer(s);

  m_pAuthorSelected->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AuthorSelected(); });
  m_pStop->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Stop(); });
  m_pApply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Apply(); });
  m_pDeleteAll->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeleteAll(); });
  m_pImportAll->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnImportAll(); });
  m_pExportAll->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnExportAll(); });
  // Any edit in a page may make the pages differ from the object: Apply
  // follows.
  auto changed = [this](wxEvent& e) {
    e.Skip();
    // Put off until the grid or editor has finished with the edit, since UpdateControls reads all
    // pages back to compare them with the object. Nothing is queued while the panel fills its own
    // pages.
    if (!m_bFilling) CallAfter([this] { UpdateControls(); });
  };
  for (wxGrid* g : {m_pParameters, m_pConstants, m_pHandles, m_pFiles}) {
    if (!g) continue;
    g->Bind(wxEVT_GRID_CELL_CHANGED, changed);
    g->Bind(wxEVT_GRID_SELECT_CELL, [this, g](wxGridEvent& e) {
      e.Skip();
      // The grid sends this event before its cursor has moved; asked at once, GetGridCursorRow
      // would still give the old row and the buttons would fit the wrong entry.
      CallAfter([this, g] { UpdateListButtons(g); });
    });
    // A name typed into the last row opens an empty row for the next one.
    g->Bind(wxEVT_GRID_CELL_CHANGED, [g](wxGridEvent& e) {
      e.Skip();
      if (e.GetCol() == 0 && e.GetRow() == g->GetNumberRows() - 1 && !Cell(g, e.GetRow(), 0).IsEmpty())
        g->AppendRows(1);
    });
  }
  // The third handler for this event on the parameter grid. All three call Skip, as the first one
  // to keep the event would stop the others from running.
  m_pParameters->Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent& e) {
    e.Skip();
    if (!m_bFilling) OnParameterCellChanged(e.GetRow(), e.GetCol());
  });
  for (const auto& [hook, editor] : m_hookEditors) {
    editor->Bind(wxEVT_STC_CHANGE, changed);
    // Escape takes back what was typed since the hook was last applied.
    editor->Bind(wxEVT_KEY_DOWN, [this, hook = hook, editor = editor](wxKeyEvent& e) {
      // With a modifier held, or a completion list or call tip open, the key goes on to the
      // editor, so that Escape first closes what is open.
      if (e.GetKeyCode() != WXK_ESCAPE || e.HasAnyModifiers() || editor->AutoCompActive() || editor->CallTipActive()) {
        e.Skip();
        return;
      }
      CDorvoObj* object = GetAuthoredObject();
      if (!object) return;
      // The text comes from the object and not from m_def, because the check after each edit has
      // already read the typed text into m_def.
      editor->ChangeValue(ToWx(object->GetHookText(hook)));
      CallAfter([this] { UpdateControls(); });
    });
  }
  ShowData();
}

void CAuthorComponentPanel::SetControlChoices(int row, int type) {
  std::vector<CString> names;
  for (int control : ControlsForParameterType(type)) names.push_back(ControlText(control));
  // A type for which no controls are listed offers all control names, so the cell is not left
  // without completion.
  if (names.empty()) names = Names(&ControlText, 0, 23);
  // Set on the single cell, where it takes the place of the column's editor.
  m_pParameters->SetCellEditor(row, kParamControl, CompletingEditor(names));
}

void CAuthorComponentPanel::OnParameterCellChanged(int row, int col) {
  // The corrections written below must not count as edits by the user and bring the panel back in
  // here.
  PanelFillGuard guard(m_bFilling);
  if (col == kParamName) {
    // Scripts name the parameter: what they cannot spell is taken out.
    const CString typed = Cell(m_pParameters, row, kParamName);
    const CString clean = CleanParameterName(typed);
    if (clean != typed) m_pParameters->SetCellValue(row, kParamName, ToWx(clean));
  } else if (col == kParamType) {
    // The control follows the type when it does not suit it.
    const int type = ParseParameterTypeText(Cell(m_pParameters, row, kParamType));
    const CString controlText = Cell(m_pParameters, row, kParamControl);
    // -1 stands for no control chosen yet, so a type typed into a new row can bring a fitting
    // control with it.
    const int control = controlText.IsEmpty() ? -1 : ParseControlText(controlText);
    const int fitted = ControlFittingParameterType(type, control);
    // The cell is written only when the fitted control differs; a negative answer leaves the text
    // as it is.
    if (fitted != control && fitted >= 0)
      m_pParameters->SetCellValue(row, kParamControl, ToWx(ControlText(fitted)));
    SetControlChoices(row, type);
  }
  // Comes after the type has been handled, because that may have replaced the control on which the
  // greying depends.
  if (col == kParamType || col == kParamControl) ShowParameterCellStates(row);
  if (col == kParamControlParams || col == kParamDisplayParams) {
    const int type = ParseParameterTypeText(Cell(m_pParameters, row, kParamType));
    // The mismatch only brings a notice, and both texts stay in their cells. The box is opened
    // through CallAfter so that it does not come up inside the grid's own edit event.
    if (ParameterListsMismatch(type, Cell(m_pParameters, row, kParamControlParams),
                               Cell(m_pParameters, row, kParamDisplayParams)))
      CallAfter([] {
        WarningSuppression::Show(kParamCountMismatch,
                                 CString(u"You must have the same number of display parameters as control parameters "
                                         u"for this feature to work."),
                                 WarningSuppression::kOk);
      });
  }
}

void CAuthorComponentPanel::ShowParameterCellStates(int row) {
  // A cell that means nothing for the row's type and control is greyed and
  // takes no input; its text stays.
  if (!m_pParameters || row < 0 || row >= m_pParameters->GetNumberRows()) return;
  const CString typeText = Cell(m_pParameters, row, kParamType);
  const CString controlText = Cell(m_pParameters, row, kParamControl);
  // A blank cell is passed on as -1, so that nothing chosen is kept apart from whatever the parser
  // makes of an unknown text.
  const int type = typeText.IsEmpty() ? -1 : ParseParameterTypeText(typeText);
  const int control = controlText.IsEmpty() ? -1 : ParseControlText(controlText);
  for (int col : {int(kParamControlParams), int(kParamDisplayParams), int(kParamAssociated)}) {
    const bool disabled = IsParameterCellDisabled(col, type, control);
    // Set in both directions, and the plain renderer is put back below, because a cell unused
    // under one type can be needed under the next.
    m_pParameters->SetReadOnly(row, col, disabled);
    if (disabled) m_pParameters->SetCellRenderer(row, col, new CUnusedCellRenderer);
    else m_pParameters->SetCellRenderer(row, col, new wxGridCellStringRenderer);
  }
}

bool CAuthorComponentPanel::IsParameterCellEditable(int row, int col) const {
  return m_pParameters && !m_pParameters->IsReadOnly(row, col);
}

int CAuthorComponentPanel::ListLocation(wxGrid* grid) const {
  // The null test matters in the wizard panel: m_pHandles is null there, and a null grid would
  // otherwise be taken for the handles list.
  return grid && grid == m_pHandles ? CFileDialogEx::kHandleLists : CFileDialogEx::kParameterLists;
}

wxGrid* CAuthorComponentPanel::MakeListPage(const std::vector<const char*>& columns, const char* title,
                                            const char16_t* widthSection, bool select) {
  auto* page = new wxPanel(m_pSheet, wxID_ANY);
  // The handles page keeps its widths under its own keys.
  const bool handles = CString(widthSection) == u"AuthComHandle";
  // The first column of the files page holds paths, which need more room than names.
  const int firstWidth = CString(widthSection) == u"CAuthorComponentWizardFiles" ? 200 : 90;
  wxGrid* grid = MakeListGrid(page, columns, ColumnWidthStore{widthSection, handles ? u"W" : u""}, firstWidth);
  struct ListButton {
    int id;
    const char* caption;
    const char* tip;
  };
  static const ListButton kButtons[] = {
      {kListAddId, "Add", "Insert a new entry after the current one"},
      {kListDeleteId, "Delete", "Delete the current entry"},
      {kListUpId, "Up", "Move the current entry up the list toward the top"},
      {kListDownId, "Down", "Move the current entry down the list toward the bottom"},
      {kListDeleteAllId, "Delete All", "Delete all entries of this page"},
      {kListImportId, "Import", "Load saved entries from a file on disk"},
      {kListExportId, "Export", "Save these entries to a file on disk"},
  };
  auto* bar = new wxBoxSizer(wxHORIZONTAL);
  for (const ListButton& b : kButtons) {
    auto* button = new wxButton(page, b.id, b.caption, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    button->SetToolTip(b.tip);
    bar->Add(button, 0, wxRIGHT, 2);
  }
  // Each list page has buttons with the same ids, so the handler is bound to the page and holds
  // that page's grid; bound to the panel it could not tell the lists apart.
  page->Bind(wxEVT_BUTTON, [this, grid](wxCommandEvent& e) {
    switch (e.GetId()) {
      case kListAddId: AddListRow(grid); break;
      case kListDeleteId: DeleteListRow(grid); break;
      case kListUpId: MoveListRow(grid, -1); break;
      case kListDownId: MoveListRow(grid, 1); break;
      case kListDeleteAllId: DeleteAllListRows(grid); break;
      case kListImportId: {
        FileChooserRequest r;
        r.filter = CString(kDefinitionFilter);
        r.defaultExtension = CString(u"xml");
        const std::vector<CString> files = ChooseFilesAt(r, ListLocation(grid));
        if (!files.empty()) ImportList(grid, files.front());
        break;
      }
      case kListExportId: {
        FileChooserRequest r;
        r.save = true;
        r.filter = CString(kDefinitionFilter);
        r.defaultExtension = CString(u"xml");
        const std::vector<CString> files = ChooseFilesAt(r, ListLocation(grid));
        if (!files.empty()) ExportList(grid, files.front());
        break;
      }
      default: e.Skip(); break;
    }
  });
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(bar, 0, wxALL, 2);
  s->Add(grid, 1, wxEXPAND);
  page->SetSizer(s);
  m_pSheet->AddPage(page, title, select);
  return grid;
}

template <class F>
void CAuthorComponentPanel::ForList(wxGrid* grid, F f) {
  // The four lists hold different entry types, so f has to be a generic lambda. A grid that is
  // none of them calls nothing.
  if (grid == m_pParameters) f(m_def.parameters);
  else if (grid == m_pConstants) f(m_def.constants);
  else if (grid == m_pHandles) f(m_def.handles);
  else if (grid == m_pFiles) f(m_def.files);
}

int CAuthorComponentPanel::EntryOfRow(wxGrid* grid, int row) {
  // A row without a name is no entry, just as TakeData skips it. With the rows "a", blank, "b",
  // row 2 is entry 1 and row 1 gives -1.
  if (row < 0 || row >= grid->GetNumberRows() || Cell(grid, row, 0).IsEmpty()) return -1;
  int entry = 0;
  for (int r = 0; r < row; ++r) entry += Cell(grid, r, 0).IsEmpty() ? 0 : 1;
  return entry;
}

void CAuthorComponentPanel::UpdateListButtons(wxGrid* grid) {
  // The buttons are looked up below the grid's own page, since the same ids occur on the other
  // list pages.
  wxWindow* page = grid ? grid->GetParent() : nullptr;
  if (!page) return;
  int named = 0;
  for (int r = 0; r < grid->GetNumberRows(); ++r) named += Cell(grid, r, 0).IsEmpty() ? 0 : 1;
  const int entry = EntryOfRow(grid, grid->GetGridCursorRow());
  const bool authoring = GetAuthoredObject() != nullptr;
  auto enable = [&](int id, bool on) {
    // Without an authored object all of them go grey, whatever the list holds.
    if (wxWindow* w = page->FindWindow(id)) EnableControl(w, authoring && on);
  };
  enable(kListAddId, true);
  // A blank row can be deleted too: DeleteListRow then removes no entry, but its ShowData closes
  // the gap.
  enable(kListDeleteId, grid->GetGridCursorRow() >= 0 && grid->GetGridCursorRow() < grid->GetNumberRows());
  enable(kListUpId, entry > 0);
  // The last named entry cannot go further down: with three named entries, Down works for entries
  // 0 and 1.
  enable(kListDownId, entry >= 0 && entry < named - 1);
  enable(kListDeleteAllId, named > 0);
  enable(kListImportId, true);
  enable(kListExportId, named > 0);
}

void CAuthorComponentPanel::AddListRow(wxGrid* grid) {
  // The row is added to the grid alone. m_def learns of it when it has a name, and a ShowData at
  // this point would take the blank row away again. Without a cursor the row is -1, which makes
  // the new row 0.
  const int at = std::min(grid->GetGridCursorRow() + 1, grid->GetNumberRows());
  grid->InsertRows(std::max(at, 0), 1);
  grid->SetGridCursor(std::max(at, 0), 0);
  grid->MakeCellVisible(std::max(at, 0), 0);
  UpdateListButtons(grid);
}

void CAuthorComponentPanel::DeleteListRow(wxGrid* grid) {
  const int row = grid->GetGridCursorRow();
  if (row < 0 || row >= grid->GetNumberRows()) return;
  // Worked out before ShowData closes the gaps between rows; after that the same row number can
  // stand for another entry.
  const int entry = EntryOfRow(grid, row);
  // Brings m_def up to the grid first, so that the entry number fits the list and unapplied text
  // survives the refill.
  TakeData();
  if (entry >= 0) ForList(grid, [&](auto& list) {
      if (size_t(entry) < list.size()) list.erase(list.begin() + entry);
    });
  ShowData();
  // The last row is the blank one, so the last entry is at rows - 2. Deleting row 4 of five
  // entries leaves five rows, and the cursor goes to min(4, 3) = 3.
  grid->SetGridCursor(std::min(row, std::max(grid->GetNumberRows() - 2, 0)), 0);
  UpdateListButtons(grid);
}

void CAuthorComponentPanel::MoveListRow(wxGrid* grid, int by) {
  const int entry = EntryOfRow(grid, grid->GetGridCursorRow());
  if (entry < 0) return;
  TakeData();
  // Stays -1 when the entry is already at that end of the list, and the cursor is then left alone.
  int moved = -1;
  ForList(grid, [&](auto& list) {
    const int to = entry + by;
    if (to < 0 || size_t(to) >= list.size() || size_t(entry) >= list.size()) return;
    // Entries are swapped and not grid rows, so a blank row between two entries is jumped over.
    std::swap(list[size_t(entry)], list[size_t(to)]);
    moved = to;
  });
  ShowData();
  if (moved >= 0) {
    // ShowData leaves no blank rows between entries, so here the entry number is also the row.
    grid->SetGridCursor(moved, 0);
    grid->MakeCellVisible(moved, 0);
  }
  UpdateListButtons(grid);
}

void CAuthorComponentPanel::DeleteAllListRows(wxGrid* grid) {
  TakeData();
  ForList(grid, [](auto& list) { list.clear(); });
  ShowData();
  UpdateListButtons(grid);
}

bool CAuthorComponentPanel::ImportList(wxGrid* grid, const CString& path, CString* error) {
  TakeData();
  // The file is read into a copy, so a failed import leaves m_def and the pages as they were.
  CComponentDefinition read = m_def;
  if (!read.ImportFile(path, Kind(), error)) return false;
  // Only this page's entries are taken; the other pages stay as they are.
  if (grid == m_pParameters) m_def.parameters = read.parameters;
  else if (grid == m_pConstants) m_def.constants = read.constants;
  else if (grid == m_pHandles) m_def.handles = read.handles;
  else if (grid == m_pFiles) m_def.files = read.files;
  ShowData();
  UpdateListButtons(grid);
  return true;
}

bool CAuthorComponentPanel::ExportList(wxGrid* grid, const CString& path, CString* error) {
  TakeData();
  // Starts empty and receives this page's list alone, so the file does not carry the other pages'
  // entries. TakeData above makes it include edits not yet applied.
  CComponentDefinition one;
  if (grid == m_pParameters) one.parameters = m_def.parameters;
  else if (grid == m_pConstants) one.constants = m_def.constants;
  else if (grid == m_pHandles) one.handles = m_def.handles;
  else if (grid == m_pFiles) one.files = m_def.files;
  return one.ExportFile(path, Kind(), error, false);
}

CScriptEditorCtrl* CAuthorComponentPanel::GetHookEditor(int hook) const {
  for (const auto& [h, editor] : m_hookEditors)
    if (h == hook) return editor;
  // A hook without a page in this panel gives null; in the component panel that goes for
  // HOOK_WHEN_IDLE and those after it in kHookPages.
  return nullptr;
}

const std::vector<int>& CAuthorComponentPanel::GetHooks() const {
  // Built on the first call from the same table as the pages, in page order; being static, the
  // returned reference stays valid.
  static const std::vector<int> component = [] {
    std::vector<int> v;
    for (size_t i = 0; i < kComponentHookPages; ++i) v.push_back(kHookPages[i].hook);
    return v;
  }();
  static const std::vector<int> wizard = [] {
    std::vector<int> v;
    for (const HookPage& p : kHookPages) v.push_back(p.hook);
    return v;
  }();
  return IsWizardPanel() ? wizard : component;
}

void CAuthorComponentPanel::SetAuthoredSerial(ULONGLONG serial) {
  if (serial == m_objectSerial) return;
  const ULONGLONG before = m_objectSerial;
  // Has to be set before the calls below, because GetAuthoredObject finds the object through it.
  m_objectSerial = serial;
  // The object last taken up shows in the author-component colour on the
  // stage, in the outline and on its movie's tab; ending leaves another
  // panel's object shown.
  CDorvoObj* shown = GetAuthoredComponentObject();
  if (serial) {
    SetAuthoredComponentObject(GetAuthoredObject());
  } else if (!shown || shown->GetRuntimeSerial() == before) {
    SetAuthoredComponentObject(nullptr);
  } else {
    // Another panel's object stays marked, so nothing visible has changed and no broadcast is
    // sent.
    return;
  }
  DocumentActivityObserver::BroadcastAuthoringTargetChanged();
}

CDorvoObj* CAuthorComponentPanel::GetAuthoredObject() const {
  // Null means either that nothing is authored or that the object no longer exists; RefreshPanel
  // tells the two apart by m_objectSerial.
  return m_objectSerial ? FindObjectById(m_objectSerial) : nullptr;
}

void CAuthorComponentPanel::TakeData() {
  if (!m_pSheet || !GetAuthoredObject()) return;
  // The pages are read into a copy, because the old lists in m_def are still searched for fields
  // the pages do not show. m_def is replaced in one step at the end.
  CComponentDefinition d = m_def;
  d.parameters.clear();
  for (int r = 0; r < m_pParameters->GetNumberRows(); ++r) {
    SComponentParameter p;
    const CString name = CleanParameterName(Cell(m_pParameters, r, kParamName));
    if (name.IsEmpty()) continue;
    // Fields the page does not show stay as they were (rows are inserted
    // and moved: the entry is found by its name).
    for (const SComponentParameter& old : m_def.parameters)
      if (old.name == name) {
        // A row whose name is new matches nothing and keeps the default fields of a fresh
        // SComponentParameter.
        p = old;
        break;
      }
    p.name = name;
    p.displayName = Cell(m_pParameters, r, kParamDisplayName);
    p.prompt = Cell(m_pParameters, r, kParamPrompt);
    // Untouched Type and Control cells: a string edited in a box.
    const CString type = Cell(m_pParameters, r, kParamType), control = Cell(m_pParameters, r, kParamControl);
    p.type = type.IsEmpty() ? 3 : ParseParameterTypeText(type);
    p.control = control.IsEmpty() ? 1 : ParseControlText(control);
    p.controlParams = Cell(m_pParameters, r, kParamControlParams);
    p.displayParams = Cell(m_pParameters, r, kParamDisplayParams);
    p.associated = Cell(m_pParameters, r, kParamAssociated);
    p.exported = IsYes(Cell(m_pParameters, r, kParamExport));
    d.parameters.push_back(p);
  }
  d.constants.clear();
  for (int r = 0; r < m_pConstants->GetNumberRows(); ++r) {
    SComponentConstant c;
    c.name = Cell(m_pConstants, r, 0);
    if (c.name.IsEmpty()) continue;
    c.type = ParseComponentTypeName(Cell(m_pConstants, r, 1));
    c.value = Cell(m_pConstants, r, 2);
    c.exported = IsYes(Cell(m_pConstants, r, 3));
    c.comment = Cell(m_pConstants, r, 4);
    d.constants.push_back(c);
  }
  // Without a files page the list copied from m_def stays as it was; the handles below are treated
  // in the same way.
  if (m_pFiles) {
    d.files.clear();
    for (int r = 0; r < m_pFiles->GetNumberRows(); ++r) {
      SComponentWizardFile f;
      f.path = Cell(m_pFiles, r, 0);
      if (f.path.IsEmpty()) continue;
      // An untouched Type cell is an image file.
      const CString type = Cell(m_pFiles, r, 1);
      f.kind = type.IsEmpty() ? 2 : ParseWizardFileListText(type);
      f.exported = IsYes(Cell(m_pFiles, r, 2));
      d.files.push_back(f);
    }
  }
  if (m_pHandles) d.handles.clear();
  for (int r = 0; m_pHandles && r < m_pHandles->GetNumberRows(); ++r) {
    SComponentHandle h;
    // Only letters, digits and '_' name a handle.
    const CString name = CleanParameterName(Cell(m_pHandles, r, 0));
    if (name.IsEmpty()) continue;
    for (const SComponentHandle& old : m_def.handles)
      if (old.name == name) {
        h = old;
        break;
      }
    h.name = name;
    h.tooltip = Cell(m_pHandles, r, 1);
    const CString type = Cell(m_pHandles, r, 2), limit = Cell(m_pHandles, r, 3);
    // With both cells blank the constraint found under this name stays, or the default one for a
    // new handle.
    if (!type.IsEmpty() || !limit.IsEmpty()) h.constraint = ParseHandleConstraint(type, limit);
    // -1 means no counter. ShowData shows negative counters as a blank cell, which is read back
    // here as -1 again.
    h.counter = ParseInt(Cell(m_pHandles, r, 4), -1);
    d.handles.push_back(h);
  }
  // Hooks without a page in this panel keep their texts, since d began as a copy of m_def.
  for (const auto& [hook, editor] : m_hookEditors) {
    // The editor's line ends are the platform's; hooks keep CR LF as the
    // files write them only where the text had them.
    d.hooks[size_t(hook)] = FromWx(editor->GetValue());
  }
  m_def = d;
}

void CAuthorComponentPanel::ShowData() {
  if (!m_pSheet) return;
  PanelFillGuard guard(m_bFilling);
  SetRows(m_pParameters, int(m_def.parameters.size()));
  for (size_t r = 0; r < m_def.parameters.size(); ++r) {
    const SComponentParameter& p = m_def.parameters[r];
    const int row = int(r);
    m_pParameters->SetCellValue(row, kParamName, ToWx(p.name));
    m_pParameters->SetCellValue(row, kParamDisplayName, ToWx(p.displayName));
    m_pParameters->SetCellValue(row, kParamPrompt, ToWx(p.prompt));
    m_pParameters->SetCellValue(row, kParamType, ToWx(ParameterTypeText(p.type)));
    m_pParameters->SetCellValue(row, kParamControl, ToWx(ControlText(p.control)));
    m_pParameters->SetCellValue(row, kParamControlParams, ToWx(p.controlParams));
    m_pParameters->SetCellValue(row, kParamDisplayParams, ToWx(p.displayParams));
    m_pParameters->SetCellValue(row, kParamAssociated, ToWx(p.associated));
    m_pParameters->SetCellValue(row, kParamExport, YesNo(p.exported));
    // Both calls depend on the row's type and are repeated on each refill, because a row may now
    // show a different parameter than before.
    SetControlChoices(row, p.type);
    ShowParameterCellStates(row);
  }
  SetRows(m_pConstants, int(m_def.constants.size()));
  for (size_t r = 0; r < m_def.constants.size(); ++r) {
    const SComponentConstant& c = m_def.constants[r];
    const int row = int(r);
    m_pConstants->SetCellValue(row, 0, ToWx(c.name));
    m_pConstants->SetCellValue(row, 1, ToWx(ComponentTypeName(c.type)));
    m_pConstants->SetCellValue(row, 2, ToWx(c.value));
    m_pConstants->SetCellValue(row, 3, YesNo(c.exported));
    m_pConstants->SetCellValue(row, 4, ToWx(c.comment));
  }
  if (m_pFiles) {
    SetRows(m_pFiles, int(m_def.files.size()));
    for (size_t r = 0; r < m_def.files.size(); ++r) {
      const SComponentWizardFile& f = m_def.files[r];
      const int row = int(r);
      m_pFiles->SetCellValue(row, 0, ToWx(f.path));
      m_pFiles->SetCellValue(row, 1, ToWx(WizardFileListText(f.kind)));
      // This page spells out "No" where the others leave the cell blank; IsYes reads both as not
      // exported.
      m_pFiles->SetCellValue(row, 2, f.exported ? "Yes" : "No");
    }
  }
  if (m_pHandles) SetRows(m_pHandles, int(m_def.handles.size()));
  for (size_t r = 0; m_pHandles && r < m_def.handles.size(); ++r) {
    const SComponentHandle& h = m_def.handles[r];
    const int row = int(r);
    m_pHandles->SetCellValue(row, 0, ToWx(h.name));
    m_pHandles->SetCellValue(row, 1, ToWx(h.tooltip));
    m_pHandles->SetCellValue(row, 2, ToWx(HandleTypeName(h.constraint)));
    m_pHandles->SetCellValue(row, 3, ToWx(HandleLimitName(h.constraint)));
    m_pHandles->SetCellValue(row, 4, h.counter < 0 ? wxString() : ToWx(NumberText(h.counter)));
  }
  for (const auto& [hook, editor] : m_hookEditors) editor->ChangeValue(ToWx(m_def.hooks[size_t(hook)]));
  if (m_pIgnoreScripts) m_pIgnoreScripts->SetValue(IgnoreWizardScripts());
  // Has to come last: it asks HasPendingEdits, which reads the pages back into m_def, and
  // half-filled pages would overwrite the entries not yet shown.
  UpdateControls();
}

bool CAuthorComponentPanel::HasPendingEdits() {
  CDorvoObj* o = GetAuthoredObject();
  if (!o) return false;
  // Asking this question also updates m_def from the pages.
  TakeData();
  CComponentDefinition stored;
  // The comparison is with what the object holds now, so a text that is changed and then changed
  // back leaves nothing pending.
  stored.ReadFrom(*o);
  return !(stored == m_def);
}

const CComponentDefinition& CAuthorComponentPanel::GetPagesData() {
  // The returned reference is to m_def itself, so a later TakeData or ShowData round can change
  // what the caller sees.
  TakeData();
  return m_def;
}

void CAuthorComponentPanel::UpdateControls() {
  if (!m_pSheet) return;
  CDorvoObj* o = GetAuthoredObject();
  const bool authoring = o != nullptr;
  m_pObjectLabel->SetLabel(authoring ? ToWx(o->GetFullPath()) : wxString());
  m_pObjectLabel->Show(authoring);
  m_pStop->Show(authoring);
  m_pAuthorSelected->Show(!authoring);
  EnableControl(m_pImportAll, authoring);
  EnableControl(m_pExportAll, authoring);
  EnableControl(m_pDeleteAll, authoring);
  EnableControl(m_pSheet, authoring);
  m_pSheet->Show(authoring);
  // Each call reads all pages and the object's stored definition, and is skipped when nothing is
  // authored.
  EnableControl(m_pApply, authoring && HasPendingEdits());
  for (wxGrid* g : {m_pParameters, m_pConstants, m_pHandles, m_pFiles})
    if (g) UpdateListButtons(g);
  Layout();
}

void CAuthorComponentPanel::RefreshPanel() {
  if (!m_pSheet) return;
  // An object that vanished (deleted, its movie closed) ends authoring
  // without applying; one that turned read-only ends it with its edits
  // applied.
  if (m_objectSerial && !GetAuthoredObject()) {
    // The serial is cleared first; with no object TakeData returns at once, so the old page
    // contents cannot get back into the emptied m_def.
    SetAuthoredSerial(0);
    m_def = CComponentDefinition();
    ShowData();
    return;
  }
  if (CDorvoObj* o = GetAuthoredObject(); o && o->IsAnyReadonly()) {
    Stop();
    return;
  }
  UpdateControls();
}

bool CAuthorComponentPanel::IsAuthoringIn(CDocument* doc) const {
  CDorvoObj* o = GetAuthoredObject();
  auto* movie = dynamic_cast<CDorvoDoc*>(doc);
  // Two views of a movie count as the same when they share the root object. A document of another
  // kind gives false.
  return o && movie && movie->GetDocObj() && o->GetDocObj() == movie->GetDocObj();
}

void CAuthorComponentPanel::OnBeforeUndoRedo(CDocument* doc) {
  // Only a notice with an OK button: the method returns nothing and so cannot hold the undo back.
  if (m_pSheet && IsAuthoringIn(doc) && HasPendingEdits()) AfxMessageBox(CString(kUndoErasesEdits), MB_OK);
}

void CAuthorComponentPanel::OnAfterUndoRedo(CDocument* doc) {
  if (!m_pSheet || !m_objectSerial) return;
  auto* movie = dynamic_cast<CDorvoDoc*>(doc);
  CDorvoObj* o = GetAuthoredObject();
  // Tested before the movies are compared, as an object that is gone can no longer say which movie
  // it was in.
  if (!o) {
    // The undo took the object away: authoring ends, nothing to apply.
    SetAuthoredSerial(0);
    m_def = CComponentDefinition();
    ShowData();
    return;
  }
  // An undo in another movie leaves the pages and their unapplied edits alone.
  if (!movie || o->GetDocObj() != movie->GetDocObj()) return;
  // The pages show the object as the undo left it; edits held in them
  // would otherwise be applied over it later.
  m_def = CComponentDefinition();
  m_def.ReadFrom(*o);
  ShowData();
}

void CAuthorComponentPanel::EditObject(CDorvoObj* object) {
  // Edits to the former object are applied before the serial changes, since Apply works on
  // whatever GetAuthoredObject returns. Taking up the same object again skips this, and its pages
  // are simply read anew.
  if (CDorvoObj* old = GetAuthoredObject(); old && old != object && HasPendingEdits()) Apply();
  SetAuthoredSerial(object ? object->GetRuntimeSerial() : 0);
  m_def = CComponentDefinition();
  if (object) m_def.ReadFrom(*object);
  ShowData();
}

void CAuthorComponentPanel::OnHidePanel() {
  CMoviePanel::OnHidePanel();
  CDorvoObj* object = GetAuthoredObject();
  if (!object) return;
  DocUpdateScope scope(GetMovie());
  Stop();
}

bool CAuthorComponentPanel::AuthorSelected() {
  const std::vector<CDorvoObj*> selected = page_edit::SelectedObjects(GetMovie());
  // Only the first selected object counts; it has to be a symbol that can be edited.
  CDorvoObj* o = selected.empty() ? nullptr : selected.front();
  if (!IsComponentAuthoringAllowed() || !o || !o->IsSymbolObj() || o->IsAnyReadonly()) {
    AfxMessageBox(CString(kNotAllowed), MB_OK);
    return false;
  }
  EditObject(o);
  return true;
}

bool CAuthorComponentPanel::Apply() {
  CDorvoObj* o = GetAuthoredObject();
  if (!o) return false;
  // Apply works from the pages as they stand, so they are read before anything is logged or
  // stored.
  TakeData();
  CDorvoDoc* doc = GetMovie();
  {
    DocUpdateScope scope(doc);
    // Several selected children of the enclosing symbol: the step is logged
    // on that symbol.
    CDorvoObj* parent = o->GetParentObj();
    // This is the parent's parent, and only when the parent is itself a symbol. The step is logged
    // there if it is a symbol too and more than one object is selected within the parent;
    // otherwise it is logged on the object.
    CDorvoObj* enclosing = parent && parent->IsSymbolObj() ? parent->GetParentObj() : nullptr;
    int selectedSiblings = 0;
    // An object without a parent leaves the count at 0, so its step is logged on itself.
    if (parent) {
      CDorvoObjList list;
      parent->CollectSelectionInOrder(list);
      selectedSiblings = int(list.GetCount());
    }
    if (enclosing && enclosing->IsSymbolObj() && selectedSiblings > 1) {
      enclosing->LogChange(CString(u"Author component within ") + enclosing->GetNameOrTypeName());
    } else {
      o->LogChange(CString(u"Author component for ") + o->GetNameOrTypeName());
    }
    CComponentDefinition stored;
    stored.ReadFrom(*o);
    // An unchanged definition is not stored again, but the hooks below still run, so Apply without
    // edits repeats the scripts.
    if (!(stored == m_def)) ApplyComponentDefinition(*o, m_def);
    // New hook texts run afresh; a wizard opened for editing runs none.
    if (!(o->IsDocObj() && IgnoreWizardScripts())) {
      o->SetHooksFailed(false);
      o->RunUpdateEvent();
      o->ApplyAndUpdate();
    }
  }
  // Looked up again because the scripts just run may have removed the object. If it is still
  // there, its definition is read back, so the pages show what was really stored.
  if (CDorvoObj* still = GetAuthoredObject()) {
    m_def = CComponentDefinition();
    m_def.ReadFrom(*still);
    ShowData();
  }
  const CString error = GetLastComponentHookError();
  // A script error is reported here and does not change the result: true means that there was an
  // object to apply to.
  if (!error.IsEmpty()) Services().SetStatusText(error);
  return true;
}

void CAuthorComponentPanel::DeleteAll() {
  // Only the working copy and the pages are emptied. The object keeps its authoring until Apply,
  // and TakeData is not needed since nothing in the pages is to be kept.
  m_def = CComponentDefinition();
  ShowData();
}

void CAuthorComponentPanel::OnDeleteAll() {
  if (AfxMessageBox(CString(kDeleteAllQuestion), MB_OKCANCEL) == IDOK) DeleteAll();
}

bool CAuthorComponentPanel::ImportAll(const CString& path, CString* error) {
  TakeData();
  const bool ok = m_def.ImportFile(path, Kind(), error);
  // Runs after a failed import as well, so the pages agree with m_def whatever the reading left in
  // it.
  ShowData();
  return ok;
}

bool CAuthorComponentPanel::ExportAll(const CString& path, CString* error) {
  // The file gets the pages as they stand, edits not yet applied included.
  TakeData();
  return m_def.ExportFile(path, Kind(), error);
}

void CAuthorComponentPanel::OnImportAll() {
  FileChooserRequest r;
  r.filter = CString(kDefinitionFilter);
  r.defaultExtension = CString(u"xml");
  const std::vector<CString> files = ChooseFilesAt(r, CFileDialogEx::kParameterLists);
  if (!files.empty()) ImportAll(files.front());
}

void CAuthorComponentPanel::OnExportAll() {
  FileChooserRequest r;
  r.save = true;
  r.filter = CString(kDefinitionFilter);
  r.defaultExtension = CString(u"xml");
  const std::vector<CString> files = ChooseFilesAt(r, CFileDialogEx::kParameterLists);
  if (!files.empty()) ExportAll(files.front());
}

bool CAuthorWizardPanel::AuthorSelected() {
  CDorvoDoc* doc = GetMovie();
  // The wizard panel authors the movie's root object, so no selection is needed; without a movie
  // the panel stays as it was.
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  if (!root) return false;
  EditObject(root);
  return true;
}
