// Menu buttons: a flat button that drops a popup menu and remembers the
// chosen item, answering what a dialog asks of a drop-down list (the
// selection, select by position or text, find a text, an item's text), so
// it can stand where a combo box would. CComboboxButton looks like a
// drop-down list: its caption is the chosen item and it tells its parent
// as a combo box does.
//
// The popup is the button's own menu (built with AddString, or made from a
// registered menu resource) or a menu of the owner's (SetMenu). Items carry
// the toolkit ids of their commands.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <wx/menu.h>

#include "platform/cstring.h"
#include "shell/framework/flat.h"

class CDataExchange;

// Menus by resource id: a builder makes a fresh popup each time.
using MenuResourceBuilder = wxMenu* (*)();
void RegisterMenuResource(UINT id, MenuResourceBuilder build);
// A new popup of the resource, with the language library's texts of the
// context menu of the same id; null for an unknown id.
wxMenu* LoadMenuResource(UINT id);
// Every menu a button loads from a resource goes through this hook first
// (the main frame prepares it for the active movie); null: none.
void SetMenuButtonMenuHook(void (*hook)(wxMenu*));

class CMenuButton : public CXFlatButton {
 public:
  enum : unsigned {
    kApplied = 1,
    kPostCommand = 2,
    kComboLookBit = 4,
    kOwnMenu = 8,
    kUpdateItems = 16,
    kRemoveGreyed = 32,
  };
  enum SelectMode { kAuto = -1, kByPosition = 0, kById = 1, kByText = 2 };

  CMenuButton(wxWindow* parent, int id, const wxString& label = wxString(), const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize);
  ~CMenuButton() override;

  void SetMenuResource(UINT id);
  // The owner's menu (not owned; it must outlive its use here).
  void SetMenu(wxMenu* menu);
  wxMenu* GetPopupMenu();
  void RebuildMenu();
  // Appends an item to the own menu: command `id`, or count + 10000. A new
  // column starts every 20 items where the toolkit's menus have columns
  // (elsewhere a long menu scrolls).
  void AddString(const CString& text, int id = 0);
  int GetCount();
  CString GetItemText(int position);

  bool Select(int mode, int position, int id, const CString& text, bool previewOnly);
  bool SelectByPosition(int position) { return Select(kByPosition, position, 0, CString(), false); }
  bool SelectById(int id) { return Select(kById, -1, id, CString(), false); }
  bool SelectByText(const CString& text) { return Select(kByText, -1, 0, text, false); }
  int SetCurSel(int position);
  // The selected item's command id (0: none).
  int GetCurSel() const { return m_nSelId; }
  int GetLastId() const { return m_nLastId; }
  CString GetSelectedText() const { return m_strSelText; }
  CString GetHotText() const { return m_strLastText; }

  // What a drop-down list answers; -1 for none.
  int GetCurSelPosition() const { return m_nSelPos; }
  int SelectString(const CString& text);
  int FindStringExact(int start, const CString& text);
  int GetLBTextLen(int position);

  void SetOption(unsigned bit, bool on) { m_options = on ? (m_options | bit) : (m_options & ~bit); }
  bool HasOption(unsigned bit) const { return (m_options & bit) != 0; }

  void OnDrop() override;
  void DrawFace(wxDC& dc, CRect& rect, UINT state) override;

 protected:
  // Tells the parent of a choice (posted).
  void NotifyChoice(int command);

  UINT m_nMenuId = 0;
  int m_nLastId = 0;
  int m_nLastPos = -1;
  CString m_strLastText;
  int m_nSelId = 0;
  int m_nSelPos = -1;
  CString m_strSelText;
  unsigned m_options = kPostCommand | kOwnMenu;
  wxMenu* m_pMenu = nullptr;
  std::unique_ptr<wxMenu> m_ownMenu;
};

class CComboboxButton : public CMenuButton {
 public:
  // `notifyParentDialog`: after a choice the parent dialog hears of the
  // changed control.
  CComboboxButton(wxWindow* parent, int id, bool notifyParentDialog = false, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize);
  void OnDrop() override;

 private:
  bool m_bNotifyParentDialog;
};

// Data exchange: the chosen position, or the chosen command id.
void DDX_ComboboxButton(CDataExchange* pDX, int id, int& index);
void DDX_ComboboxButtonSel(CDataExchange* pDX, int id, int& value);
// A menu button with the menu of resource `menuId` and the icon `iconId`
// (each when not 0), its text left of the icon and no check glyph.
void DDX_MenuButton(CDataExchange* pDX, int id, UINT menuId, UINT iconId);
void DDX_MenuButtonNoIcon(CDataExchange* pDX, int id, UINT menuId);
// The same; on save `value` receives the command id chosen last.
void DDX_MenuButtonSel(CDataExchange* pDX, int id, UINT menuId, UINT iconId, int& value);

// The (command id, text) pairs of a menu resource's items, ordered by id
// with one pair per id; separators, items without text and ids 0 and -1
// are left out.
std::vector<std::pair<int, CString>> MenuResourceChoices(UINT menuId);
// A plain combo box filled from a menu resource, its items carrying their
// command ids: on save `index` receives its selection; on load it is filled
// (only when its items differ from the menu's) and `index` selected.
void DDX_ComboBoxFromMenu(CDataExchange* pDX, int id, UINT menuId, int& index);
