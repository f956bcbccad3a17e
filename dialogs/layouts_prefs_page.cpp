/*
 * Edits the choice of layouts folder and default layout on a copy of the stored settings. The
 * controls' handlers change m_values and then call Push, which sets the controls from it; nothing
 * is read back from the windows. Changing the folder rescans the layouts tree at once, so the menu
 * can list the new folder before Apply. That tree lives outside the page, which is why Store and
 * Discard both end by rescanning it from the stored settings.
 */
#include "dialogs/layouts_prefs_page.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <functional>

#include "controls/dropdown_picker.h"
#include "files/file_location.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/framework/preference_pages.h"
#include "shell/framework/wx_convert.h"

IMPLEMENT_DYNCREATE(CLayoutsPrefsPage, CXPropertyPage)
KOVRIN_PREFERENCE_PAGE(prefpage::kLayouts, CLayoutsPrefsPage);

namespace {

// Letters A-Z folded, a '/' at the end either way.
bool SameFolder(CString a, CString b) {
  // The parameters are copies, so folding them leaves the callers' paths alone. "/Opt/Layouts" and
  // "/opt/layouts/" both become "/opt/layouts/" and are equal.
  a.MakeLower();
  b.MakeLower();
  if (a.Right(1) != CString(u"/")) a += u'/';
  if (b.Right(1) != CString(u"/")) b += u'/';
  return a == b;
}

// The place of a command in the menu: the captions that lead to it.
bool PlaceOf(const SFileMenu& menu, UINT command, CString& place) {
  // Searches depth first and stops at the first match, putting captions in front on the way back
  // out: an item "Wide" in a sub-menu "Work" gives "Work\Wide". Command 0 matches nothing, and
  // place is left as it was when the result is false.
  for (const SFileMenuItem& item : menu.items) {
    if (item.popup) {
      CString inner;
      if (PlaceOf(*item.popup, command, inner)) {
        place = item.text + u"\\" + inner;
        return true;
      }
    } else if (item.id == command && command != 0) {
      place = item.text;
      return true;
    }
  }
  return false;
}

}  // namespace

LayoutsPrefsValues::LayoutsPrefsValues() { ReloadLayoutsTree(); }

void LayoutsPrefsValues::Load() {
  CLayoutLocation location;
  folderMode = location.GetMode() != 0 ? 1 : 0;
  additionalFolder = location.GetFolder();
  defaultLayout = location.GetDefaultFilePath();
  layoutMode = location.GetLayoutMode();
}

void LayoutsPrefsValues::SetFolderMode(int mode) {
  folderMode = mode != 0 ? 1 : 0;
  defaultLayout.Empty();
  // Rescans from the folder just picked, though it is not stored yet; the default folder is asked
  // of a fresh CLayoutLocation.
  ReloadLayoutsTreeFrom(folderMode ? additionalFolder : CLayoutLocation().GetDefaultFolder());
}

bool LayoutsPrefsValues::ChooseFolder(const CString& folder) {
  if (folder.IsEmpty()) return false;
  if (SameFolder(folder, CLayoutLocation().GetBuiltInFolder())) {
    AfxMessageBox(LoadString(6335), MB_OK);
    return false;
  }
  // Picking the same folder again keeps the default layout. Unlike the test above this one is
  // exact, so a path differing in case counts as another folder.
  if (folder == additionalFolder) return false;
  additionalFolder = folder;
  ReloadLayoutsTreeFrom(additionalFolder);
  defaultLayout.Empty();
  return true;
}

SFileMenu LayoutsPrefsValues::BuildMenu() const {
  SFileMenu menu;
  // FillLayoutMenu is given this item's id to work from, so the item has to be in the menu before
  // the call.
  menu.Add(CString(u"placeholder"), kPlaceholder);
  FillLayoutMenu(menu, kPlaceholder, kFirstCommand, kLastCommand);
  return menu;
}

void LayoutsPrefsValues::ChooseLayout(const SFileMenu& menu, UINT command) {
  CString place;
  // The command ids have meaning within one built menu, so menu has to be the one the user chose
  // from, not a newly built one.
  defaultLayout = PlaceOf(menu, command, place) ? place : CString();
}

void LayoutsPrefsValues::Store() const {
  CLayoutLocation location;
  location.SetMode(folderMode);
  location.SetFolder(additionalFolder);
  location.SetLayoutMode(layoutMode);
  location.SetDefaultFile(defaultLayout);
  // Last, because the rescan works from the settings written above.
  ReloadLayoutsTree();
}

// Needed even though nothing was stored: SetFolderMode and ChooseFolder may have left the tree
// showing a folder that is now given up.
void LayoutsPrefsValues::Discard() { ReloadLayoutsTree(); }

// ---- the page ----------------------------------------------------------------------------------

void CLayoutsPrefsPage::CreateControls() {
  SetTitle("Layouts");
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* where = new wxStaticBoxSizer(wxVERTICAL, this, "Location");
  where->Add(new CRadioboxButton(this, kIdUseDefault, "Use default folder", wxDefaultPosition, wxSize(-1, 22)), 0, wxALL, 3);
  where->Add(new CRadioboxButton(this, kIdAdditional, "Specify additional folder", wxDefaultPosition, wxSize(-1, 22)), 0, wxALL, 3);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxTextCtrl(this, kIdFolder, wxString(), wxDefaultPosition, wxSize(360, -1), wxTE_READONLY), 1,
           wxALIGN_CENTER_VERTICAL);
  row->Add(new wxButton(this, kIdBrowse, "...", wxDefaultPosition, wxSize(30, -1)), 0, wxLEFT, 2);
  where->Add(row, 0, wxEXPAND | wxALL, 3);
  top->Add(where, 0, wxEXPAND | wxALL, 6);
  auto* which = new wxStaticBoxSizer(wxVERTICAL, this, "Default layout");
  which->Add(new CRadioboxButton(this, kIdOriginal, "Use original default", wxDefaultPosition, wxSize(-1, 22)), 0, wxALL, 3);
  auto* pick = new wxBoxSizer(wxHORIZONTAL);
  pick->Add(new CRadioboxButton(this, kIdUseLayout, "Use layout:", wxDefaultPosition, wxSize(-1, 22)), 0, wxALIGN_CENTER_VERTICAL);
  pick->Add(new wxButton(this, kIdLayoutButton, wxString(), wxDefaultPosition, wxSize(300, -1)), 1, wxLEFT, 6);
  which->Add(pick, 0, wxEXPAND | wxALL, 3);
  top->Add(which, 0, wxEXPAND | wxALL, 6);
  SetSizer(top);
  JoinRadioboxGroup(this, {kIdUseDefault, kIdAdditional});
  JoinRadioboxGroup(this, {kIdOriginal, kIdUseLayout});

  auto radio = [this](int id, const std::function<void()>& act) {
    // act is captured by value: the std::function passed to radio is a temporary that ends with
    // the call, long before the click.
    Bind(wxEVT_BUTTON, [this, act](wxCommandEvent&) {
      act();
      Push();
    }, id);
  };
  radio(kIdUseDefault, [this] { m_values.SetFolderMode(0); });
  radio(kIdAdditional, [this] { m_values.SetFolderMode(1); });
  radio(kIdOriginal, [this] { m_values.layoutMode = 0; });
  radio(kIdUseLayout, [this] { m_values.layoutMode = 1; });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    const CString folder = Services().ChooseFolder(LoadString(7492), m_values.additionalFolder);
    if (m_values.ChooseFolder(folder)) Push();
  }, kIdBrowse);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowLayoutMenu(); }, kIdLayoutButton);
}

BOOL CLayoutsPrefsPage::OnInitDialog() {
  // Loaded before the base call, so that a data exchange during it shows the stored settings.
  m_values.Load();
  return CXPropertyPage::OnInitDialog();
}

void CLayoutsPrefsPage::Push() {
  auto set = [this](int id, bool on) {
    if (auto* r = dynamic_cast<CXFlatButton*>(FindWindow(id))) r->SetCheck((on) ? 1 : 0);
  };
  set(kIdUseDefault, m_values.folderMode == 0);
  set(kIdAdditional, m_values.folderMode != 0);
  set(kIdOriginal, m_values.layoutMode == 0);
  set(kIdUseLayout, m_values.layoutMode != 0);
  if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(kIdFolder))) {
    edit->ChangeValue(ToWx(m_values.additionalFolder));
    edit->SetToolTip(ToWx(m_values.additionalFolder));
  }
  if (wxWindow* w = FindWindow(kIdUseDefault)) w->SetToolTip(ToWx(CLayoutLocation().GetDefaultFolder()));
  if (wxWindow* b = FindWindow(kIdLayoutButton)) b->SetLabel(ToWx(m_values.defaultLayout));
  EnableItem(kIdBrowse, m_values.folderMode != 0);
  EnableItem(kIdLayoutButton, m_values.layoutMode != 0);
}

void CLayoutsPrefsPage::DoDataExchange(CDataExchange* pDX) {
  CXPropertyPage::DoDataExchange(pDX);
  if (!pDX->m_bSaveAndValidate) Push();
}

// The tree's layouts as a popup under the button.
void CLayoutsPrefsPage::ShowLayoutMenu() {
  const SFileMenu model = m_values.BuildMenu();
  std::function<void(wxMenu&, const SFileMenu&)> fill = [&](wxMenu& menu, const SFileMenu& items) {
    for (const SFileMenuItem& item : items.items) {
      if (item.popup) {
        auto* sub = new wxMenu;
        fill(*sub, *item.popup);
        // The parent menu owns sub from here and deletes it.
        menu.AppendSubMenu(sub, ToWx(item.text));
      } else if (item.IsSeparator()) {
        menu.AppendSeparator();
      } else {
        menu.Append(int(item.id), ToWx(item.text));
      }
    }
  };
  wxMenu menu;
  fill(menu, model);
  wxWindow* button = FindWindow(kIdLayoutButton);
  if (!button) return;
  // Opens at the button's left edge, just below it: for a button 25 pixels high, at (0, 25) in its
  // own coordinates.
  const int chosen = button->GetPopupMenuSelectionFromUser(menu, 0, button->GetSize().y);
  if (chosen == wxID_NONE) return;
  m_values.ChooseLayout(model, UINT(chosen));
  Push();
}

BOOL CLayoutsPrefsPage::OnApply() {
  m_values.Store();
  return TRUE;
}

void CLayoutsPrefsPage::OnCancel() { LayoutsPrefsValues::Discard(); }
