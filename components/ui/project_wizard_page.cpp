#include "components/ui/project_wizard_page.h"

#include <algorithm>
#include <chrono>
#include <string>

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/tglbtn.h>
#include <wx/treectrl.h>

#include "base/values/scalar.h"
#include "components/component_parameters.h"
#include "components/ui/parameters_panel.h"
#include "controls/prop_item.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "document/document_windows.h"
#include "document/dorvo_doc_template.h"
#include "document/export_settings.h"
#include "platform/document_activity.h"
#include "platform/profile.h"
#include "properties/shape/object_page_modal.h"
#include "shell/framework/split_panes.h"
#include "shell/framework/main_frame.h"
#include "shell/framework/mti_frame.h"
#include "shell/framework/wx_convert.h"

namespace {

// Scripts turn buttons off through "_app.enableButton"; all start on.
bool g_wizardButtons[6] = {true, true, true, true, true, true};

constexpr char16_t kSection[] = u"ProjWizPage";

struct WizardButton {
  int id;
  const char* caption;
  const char* tip;
  int hook;
  char icon;
};
constexpr WizardButton kWizardButtons[] = {
    {CProjectWizardPage::kSaveId, "Save", "Saves all open files", HOOK_BUTTON1, 's'},
    {CProjectWizardPage::kPublishId, "Publish", "Publish the template", HOOK_BUTTON2, 'p'},
    {CProjectWizardPage::kUploadId, "Upload", "Upload the entire template to a server", HOOK_BUTTON3, 'u'},
    {CProjectWizardPage::kPreviewId, "Preview", "Preview the template", HOOK_BUTTON4, 'v'},
    {CProjectWizardPage::kStopId, "Stop", "Stop", HOOK_BUTTON5, 'x'},
};

// The buttons' small pictures, drawn on a grid of 16.
wxBitmap WizardIcon(char icon) {
  wxBitmap bmp(16, 16, 24);
  wxMemoryDC dc(bmp);
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.Clear();
  dc.SetPen(wxPen(*wxBLACK, 1));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  switch (icon) {
    case 's':  // a disk
      dc.DrawRectangle(2, 2, 12, 12);
      dc.DrawRectangle(5, 2, 6, 4);
      dc.DrawRectangle(4, 9, 8, 5);
      break;
    case 'p':  // a globe
      dc.DrawCircle(8, 8, 6);
      dc.DrawEllipse(5, 2, 6, 12);
      dc.DrawLine(2, 8, 14, 8);
      break;
    case 'u': {  // an arrow up
      const wxPoint head[] = {{8, 2}, {13, 8}, {3, 8}};
      dc.SetBrush(*wxBLACK_BRUSH);
      dc.DrawPolygon(3, head);
      dc.DrawRectangle(6, 8, 4, 6);
      break;
    }
    case 'v': {  // play
      const wxPoint play[] = {{4, 2}, {13, 8}, {4, 14}};
      dc.SetBrush(wxBrush(wxColour(0, 128, 0)));
      dc.DrawPolygon(3, play);
      break;
    }
    case 'x':  // stop
      dc.SetBrush(wxBrush(wxColour(160, 0, 0)));
      dc.DrawRectangle(3, 3, 10, 10);
      break;
    case 'm':  // a pencil
      dc.DrawLine(3, 13, 12, 4);
      dc.DrawLine(5, 14, 14, 5);
      dc.DrawLine(12, 4, 14, 5);
      dc.DrawLine(2, 14, 4, 12);
      break;
    case 'y':  // two arrows in a circle
      dc.DrawArc(13, 8, 3, 8, 8, 8);
      dc.DrawArc(3, 8, 13, 8, 8, 8);
      dc.DrawLine(13, 8, 11, 5);
      dc.DrawLine(3, 8, 5, 11);
      break;
    case 'e':  // a door with an arrow out
      dc.DrawRectangle(2, 2, 7, 12);
      dc.DrawLine(7, 8, 14, 8);
      dc.DrawLine(14, 8, 11, 5);
      dc.DrawLine(14, 8, 11, 11);
      break;
    default: break;
  }
  dc.SelectObject(wxNullBitmap);
  return bmp;
}

constexpr int kButtonGap = 2;

CXMainFrame* MainFrame() { return dynamic_cast<CXMainFrame*>(AfxGetMainWnd()); }

// The idle script runs at most this often: painting after a change makes
// the program idle again at once.
constexpr auto kIdleInterval = std::chrono::milliseconds(200);

class WizardTreeData : public wxTreeItemData {
 public:
  explicit WizardTreeData(CDorvoDoc* doc) : doc(doc) {}
  CDorvoDoc* doc;
};

CDocObj* RootOf(CDorvoDoc* doc) { return doc ? doc->GetDocObj() : nullptr; }

// The open movies of the project: those whose root is authored and holds
// content, by title.
std::vector<CDorvoDoc*> ProjectDocuments() {
  std::vector<CDorvoDoc*> out;
  for (CDorvoDoc* doc : GetOpenMovieDocuments(MovieDocumentOrder::Title, true)) {
    CDocObj* root = RootOf(doc);
    if (root && root->HasAuthoring() && root->HasChildren()) out.push_back(doc);
  }
  return out;
}

bool IsOpen(CDorvoDoc* doc) {
  if (!doc) return false;
  const std::vector<CDorvoDoc*> open = GetOpenMovieDocuments(MovieDocumentOrder::Listed, true);
  return std::find(open.begin(), open.end(), doc) != open.end();
}

}  // namespace

void SetWizardButtonEnabled(int index, bool enabled) {
  if (index < 0 || index > 5 || g_wizardButtons[index] == enabled) return;
  g_wizardButtons[index] = enabled;
  CMoviePanel::RefreshAll();
}

bool IsWizardButtonEnabled(int index) { return index >= 0 && index <= 5 && g_wizardButtons[index]; }

CProjectWizardPage::~CProjectWizardPage() {
  if (m_pSplitter) WriteProfileInt(CString(kSection), CString(u"SpltPos"), ClampRound(m_split * 16384));
}

void CProjectWizardPage::OnCreatePanel() {
  const int stored = GetProfileInt(CString(kSection), CString(u"SpltPos"), -1);
  if (stored >= 0 && stored <= 16384) m_split = stored / 16384.0;
  m_synch = GetProfileInt(CString(kSection), CString(u"Synch"), 0) != 0;

  auto* bar = new wxBoxSizer(wxHORIZONTAL);
  auto addButton = [&](wxAnyButton* button, const char* caption, const char* tip, char icon) {
    button->SetBitmap(WizardIcon(icon));
    button->SetToolTip(tip);
    m_toolbar.emplace_back(button, wxString(caption));
  };
  for (const WizardButton& b : kWizardButtons) {
    auto* button = new wxButton(this, b.id, b.caption, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    addButton(button, b.caption, b.tip, b.icon);
    bar->Add(button, 0, wxRIGHT, kButtonGap);
    m_buttons.push_back(button);
    const int hook = b.hook;
    button->Bind(wxEVT_BUTTON, [this, hook](wxCommandEvent&) { RunButton(hook - HOOK_BUTTON1 + 1); });
  }
  m_pExit = new wxButton(this, kExitId, "Exit", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  addButton(m_pExit, "Exit", "Exit the wizard, closing all files", 'e');
  bar->Add(m_pExit, 0, wxRIGHT, kButtonGap);
  bar->AddStretchSpacer();
  m_pSynch = new wxToggleButton(this, kSynchId, "Synch", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  addButton(m_pSynch, "Synch", "Synchronize layout with wizard", 'y');
  m_pSynch->SetValue(m_synch);
  bar->Add(m_pSynch, 0, wxRIGHT, kButtonGap);
  m_pManual = new wxToggleButton(this, kManualId, "Manual", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  addButton(m_pManual, "Manual", "Allow manual editing", 'm');
  CXMainFrame* frame = MainFrame();
  m_pManual->SetValue(!(frame && frame->IsProjectWizardMode()));
  bar->Add(m_pManual, 0);
  for (const auto& [button, caption] : m_toolbar) m_wideWidths.push_back(button->GetBestSize().x);
  // Manual: the wizard leads alone, or gives way to the normal panels.
  m_pManual->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) {
    const bool manual = m_pManual->GetValue();
    // The panels are arranged anew after the click has ended.
    if (CXMainFrame* f = MainFrame()) f->CallAfter([f, manual] { f->SetProjectWizardMode(!manual); });
  });
  // Exit: the frame asks about unsaved movies, once the click has ended.
  m_pExit->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
    if (CXMainFrame* f = MainFrame()) f->CallAfter([f] { f->ExecuteCommand(ID_WIZARD_EXIT); });
  });

  m_pSplitter = new CXSplitPanes(this, kSplitterId, 8);
  m_pSplitter->SetMinimumPaneSize(40);
  m_pTree = new wxTreeCtrl(m_pSplitter, kTreeId, wxDefaultPosition, wxDefaultSize,
                           wxTR_HIDE_ROOT | wxTR_NO_LINES | wxTR_SINGLE | wxTR_DEFAULT_STYLE);
  m_pTree->AddRoot(wxString());
  m_pList = new CPropGrid(m_pSplitter, kListId);
  KeepNameColumnWidth(m_pList->GetGrid(), CString(u"PWZColWid"));
  m_pSplitter->SplitHorizontally(m_pTree, m_pList);
  // The stored split is a share of the height: placed once the splitter
  // has its size, remembered as the user moves it.
  m_pSplitter->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    const int h = e.GetSize().GetHeight();
    if (h > 0 && !m_pSplitter->GetClientData()) {
      m_pSplitter->SetClientData(this);
      m_pSplitter->SetSashPosition(std::max(40, int(m_split * h)));
    }
  });
  m_pSplitter->Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, [this](wxSplitterEvent& e) {
    const int h = m_pSplitter->GetClientSize().GetHeight();
    if (h > 0) m_split = double(e.GetSashPosition()) / h;
  });

  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(bar, 0, wxEXPAND | wxALL, 2);
  s->Add(m_pSplitter, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 2);
  s->SetMinSize(wxSize(200, 260));
  SetSizer(s);

  m_pTree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent&) { OnTreeSelection(false); });
  m_pTree->Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent&) { OnTreeSelection(true); });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    LayoutToolbar();
  });
  m_pSynch->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) {
    m_synch = m_pSynch->GetValue();
    WriteProfileInt(CString(kSection), CString(u"Synch"), m_synch ? 1 : 0);
    if (m_synch) OnTreeSelection(false);
  });
  Bind(wxEVT_PROP_CHANGED, [this](wxCommandEvent& e) { ApplyItem(size_t(e.GetInt())); }, kListId);
  Bind(wxEVT_PROP_OWNER_EDIT, [this](wxCommandEvent& e) { EditOwnedValue(size_t(e.GetInt())); }, kListId);
  Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
    e.Skip();
    static auto last = std::chrono::steady_clock::time_point();
    const auto now = std::chrono::steady_clock::now();
    if (!IsShownOnScreen() || now - last < kIdleInterval) return;
    last = now;
    RunIdle();
  });
  RefreshPanel();
}

bool CProjectWizardPage::OnPanelMenu(wxMenu& menu) {
  if (CXMainFrame* frame = MainFrame(); frame && frame->IsProjectWizardMode()) return false;
  return CMoviePanel::OnPanelMenu(menu);
}

void CProjectWizardPage::LayoutToolbar() {
  if (m_toolbar.empty()) return;
  // With their captions when all of them fit in the row, else as icons.
  int wide = 0;
  for (int w : m_wideWidths) wide += w + kButtonGap;
  const bool compact = GetClientSize().x - 4 < wide;
  if (compact == m_compact) return;
  m_compact = compact;
  for (const auto& [button, caption] : m_toolbar) {
    button->SetLabel(compact ? wxString() : caption);
    button->InvalidateBestSize();
    button->SetMinSize(compact ? wxSize(button->GetBitmap().GetWidth() + 12, -1) : wxDefaultSize);
  }
  Layout();
}

wxButton* CProjectWizardPage::GetButton(int button) const {
  return button >= 1 && size_t(button) <= m_buttons.size() ? m_buttons[size_t(button - 1)] : nullptr;
}

std::vector<CDorvoDoc*> CProjectWizardPage::GetListedDocuments() const { return m_listed; }

void CProjectWizardPage::EditOwnedValue(size_t index) {
  CDocObj* root = RootOf(GetSelectedDocument());
  if (!root || !m_pList || index >= m_pList->GetCount()) return;
  const CProp& item = m_pList->GetItem(index);
  EditNamedObjects(root, item.GetOptionValuesText(), m_pList->GetValueOrigin(index), item.GetFurtherText(), this,
                   true);
}

CDorvoDoc* CProjectWizardPage::GetSelectedDocument() const {
  if (m_selected && IsOpen(m_selected)) return m_selected;
  return const_cast<CProjectWizardPage*>(this)->GetMovie();
}

void CProjectWizardPage::RefreshPanel() {
  if (!m_pTree || m_rebuilding) return;
  // The tree is built again when the project's movies or their titles
  // changed; a refresh otherwise keeps the user's place.
  const std::vector<CDorvoDoc*> docs = ProjectDocuments();
  CString signature;
  for (CDorvoDoc* d : docs) signature += d->GetTitle() + u"\n";
  if (m_selected && !IsOpen(m_selected)) m_selected = nullptr;
  if (docs != m_listed || signature != m_signature) {
    m_rebuilding = true;
    m_pTree->DeleteChildren(m_pTree->GetRootItem());
    if (!m_selected) m_selected = GetMovie();
    for (CDorvoDoc* d : docs) {
      const wxTreeItemId item = m_pTree->AppendItem(m_pTree->GetRootItem(), ToWx(d->GetTitle()), -1, -1,
                                                    new WizardTreeData(d));
      if (d == m_selected) m_pTree->SelectItem(item);
    }
    m_listed = docs;
    m_signature = signature;
    m_rebuilding = false;
  }
  FillList();
  UpdateButtons();
}

void CProjectWizardPage::FillList() {
  if (!m_pList) return;
  PanelFillGuard guard(m_bFilling);
  CDocObj* root = RootOf(GetSelectedDocument());
  if (!root || root->GetComponentArrays().paramNames.empty()) {
    m_listSignature = CString();
    if (m_pList->GetCount()) m_pList->SetDefinitions({});
    EnableControl(m_pList, FALSE);
    return;
  }
  // The rows are built again only when what they show changed: a refresh
  // while the user edits a row keeps the edit.
  const std::vector<PropDefinition> defs = ParameterDefinitionsOf(*root);
  CString signature(std::to_string(root->GetRuntimeSerial()).c_str());
  for (const PropDefinition& d : defs)
    signature += CString(u"\n") + d.name + u"|" + d.caption + u"|" +
                 CString(std::to_string(d.valueType * 1000 + d.editorStyle).c_str()) + u"|" + d.optionValues + u"|" +
                 (d.value.IsUndefined() ? CString() : d.value.ToString());
  EnableControl(m_pList, !root->IsReadonlyParameters());
  if (signature == m_listSignature && m_pList->GetCount()) return;
  m_listSignature = signature;
  m_pList->SetDefinitions(defs);
  m_pList->Layout();
}

void CProjectWizardPage::OnShowPanel() {
  CMoviePanel::OnShowPanel();
  RefreshPanel();
}

void CProjectWizardPage::UpdateButtons() {
  // Manual follows the frame, whoever switched its mode.
  if (m_pManual) {
    CXMainFrame* frame = MainFrame();
    const bool manual = !(frame && frame->IsProjectWizardMode());
    if (m_pManual->GetValue() != manual) m_pManual->SetValue(manual);
  }
  CDocObj* root = RootOf(GetSelectedDocument());
  for (size_t k = 0; k < m_buttons.size(); ++k) {
    const bool on = root && !root->GetHookText(kWizardButtons[k].hook).IsEmpty() && g_wizardButtons[k];
    EnableControl(m_buttons[k], on);
  }
}

void CProjectWizardPage::OnTreeSelection(bool doubleClick) {
  if (m_rebuilding) return;
  const wxTreeItemId item = m_pTree->GetSelection();
  auto* data = item.IsOk() ? dynamic_cast<WizardTreeData*>(m_pTree->GetItemData(item)) : nullptr;
  SelectDocument(data ? data->doc : nullptr, doubleClick || m_synch);
}

void CProjectWizardPage::SelectDocument(CDorvoDoc* doc, bool activate) {
  m_selected = doc;
  if (doc && !m_rebuilding) {
    // The tree follows a choice made from outside.
    wxTreeItemIdValue cookie;
    for (wxTreeItemId i = m_pTree->GetFirstChild(m_pTree->GetRootItem(), cookie); i.IsOk();
         i = m_pTree->GetNextChild(m_pTree->GetRootItem(), cookie)) {
      auto* data = dynamic_cast<WizardTreeData*>(m_pTree->GetItemData(i));
      if (data && data->doc == doc && m_pTree->GetSelection() != i) {
        m_rebuilding = true;
        m_pTree->SelectItem(i);
        m_rebuilding = false;
      }
    }
  }
  if (activate && RootOf(doc)) {
    if (auto* tmpl = dynamic_cast<DorvoDocTemplate*>(doc->GetDocTemplate())) tmpl->GetWindows().ActivateDocument(doc);
  }
  FillList();
  UpdateButtons();
}

bool CProjectWizardPage::RunButton(int button) {
  if (button < 1 || button > 5) return false;
  CDorvoDoc* doc = GetSelectedDocument();
  CDocObj* root = RootOf(doc);
  if (!root || CDorvoDoc::AreComponentEventsSuppressed()) return false;
  const int hook = kWizardButtons[button - 1].hook;
  if (root->GetHookText(hook).IsEmpty()) return false;
  bool ok = false;
  {
    // A step that opens, saves or changes movies tells the windows once,
    // at its end.
    DocumentActivitySuspender quiet;
    DocUpdateScope scope(doc);
    if (button == 1) {
      // The Save script saves as it sees fit: no export on save, no
      // question about it.
      ScopedExportOnSave noExport(false);
      ok = root->RunHookEvent(hook);
    } else {
      ok = root->RunHookEvent(hook);
    }
  }
  if (IsOpen(doc)) FillList();
  UpdateButtons();
  return ok;
}

bool CProjectWizardPage::RunIdle() {
  if (m_inIdle || CDorvoDoc::AreComponentEventsSuppressed()) return false;
  CDorvoDoc* doc = GetSelectedDocument();
  CDocObj* root = RootOf(doc);
  if (!root || root->GetHookText(HOOK_WHEN_IDLE).IsEmpty()) return false;
  m_inIdle = true;
  // Whether the script changed the movie: the flag is cleared for the run
  // and set again afterwards when it was set.
  const bool wasModified = doc->IsModified();
  bool changed = false;
  {
    DocumentActivitySuspender quiet;
    if (wasModified) doc->SetModifiedFlagRaw(false);
    root->RunHookEvent(HOOK_WHEN_IDLE);
    changed = IsOpen(doc) && doc->IsModified();
    if (IsOpen(doc) && wasModified) doc->SetModifiedFlagRaw(true);
  }
  m_inIdle = false;
  if (changed) {
    FillList();
    UpdateButtons();
  }
  return changed;
}

bool CProjectWizardPage::ApplyItem(size_t index) {
  CDorvoDoc* doc = GetSelectedDocument();
  CDocObj* root = RootOf(doc);
  if (!root || !m_pList || index >= m_pList->GetCount()) return false;
  CString name;
  CQJValue value;
  CProp::ReadValue(m_pList->GetItem(index), name, value);
  if (name.IsEmpty()) return false;
  const std::vector<CDorvoDoc*> open = GetOpenMovieDocuments(MovieDocumentOrder::Listed, true);
  bool changed = false;
  {
    DocUpdateScope scope(doc);
    // One undo step in the movie; its apply hooks run with it.
    changed = ChangeParameterValues(*root, {{name, value}}, CString(u"Change via wizard for ") + doc->GetTitle());
    // The hooks of the project's other movies may read this one's values.
    if (changed && !CDorvoDoc::AreComponentEventsSuppressed()) {
      for (CDorvoDoc* other : open) {
        CDocObj* otherRoot = RootOf(other);
        if (otherRoot && otherRoot != root && IsOpen(other)) otherRoot->ApplyParameterChanges();
      }
    }
    // A hook closed the movie: the frame refreshes for the one it shows
    // now, below, not for the movie that is gone.
    if (!IsOpen(doc)) scope.SetNoRefresh(true);
  }
  if (!IsOpen(doc)) {
    for (CDorvoDoc* other : open) {
      auto* tmpl = IsOpen(other) ? dynamic_cast<DorvoDocTemplate*>(other->GetDocTemplate()) : nullptr;
      if (!tmpl) continue;
      DocUpdateScope shown(tmpl->GetWindows().GetActiveMovieDocument());
      break;
    }
  }
  if (IsOpen(doc)) CallAfter([this] { FillList(); });
  return changed;
}
