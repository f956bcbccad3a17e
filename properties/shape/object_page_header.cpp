// The header row of the Object panel's object pages: the type's icon, the
// name, the Target box, or the library symbol an instance shows (a link
// that opens that symbol for editing), and the library options button.
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <wx/menu.h>

#include <algorithm>
#include <vector>

#include "controls/menu_button.h"
#include "controls/object_icons.h"
#include "controls/picker_icons.h"
#include "document/doc_command_table.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/context_menu.h"
#include "platform/canvas.h"
#include "properties/pages/object_header.h"
#include "properties/shape/shape_page.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/context_menu_ids.h"
#include "shell/framework/menu_texts.h"
#include "text/text_obj.h"

void CObjectPage::CreateHeader() {
  m_pHeader = new wxPanel(m_pScroll, wxID_ANY);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  m_pHeaderIcon = new wxStaticBitmap(m_pHeader, kHeaderIcon, wxBitmap(16, 16));
  m_pHeaderName = new wxTextCtrl(m_pHeader, kHeaderName, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wxTE_PROCESS_ENTER);
  m_pHeaderName->SetToolTip(" The name of the selected object");
  m_pHeaderTarget =
      new CFlatCheckBox(m_pHeader, kHeaderTarget, "Target", wxDefaultPosition, wxDefaultSize, wxCHK_3STATE);
  m_pHeaderTarget->SetToolTip("Make the object addressable by scripts");
  m_pHeaderLink = new wxStaticText(m_pHeader, kHeaderLink, wxEmptyString);
  m_pHeaderLink->SetToolTip("Instance of named symbol.\nClick to edit symbol.");
  // Drawn as a link: blue, underlined, the hand over it.
  m_pHeaderLink->SetForegroundColour(wxColour(79, 79, 255));
  wxFont linkFont = m_pHeaderLink->GetFont();
  linkFont.SetUnderlined(true);
  m_pHeaderLink->SetFont(linkFont);
  m_pHeaderLink->SetCursor(wxCursor(wxCURSOR_HAND));
  m_pHeaderLink->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { EditLinkedSymbol(); });
  m_pHeaderLibrary = new CMenuButton(m_pHeader, kHeaderLibrary, wxString(), wxDefaultPosition, wxSize(26, 22));
  m_pHeaderLibrary->SetIcon(PickerIcon(picker_icon::kLibraryOptions));
  m_pHeaderLibrary->SetOption(CMenuButton::kComboLookBit, false);
  m_pHeaderLibrary->SetToolTip("Library options");
  m_pHeaderTool = new wxStaticText(m_pHeader, kHeaderToolName, wxEmptyString);
  m_pHeaderTool->SetForegroundColour(wxColour(82, 82, 82));
  wxFont toolFont = m_pHeaderTool->GetFont();
  toolFont.SetWeight(wxFONTWEIGHT_BOLD);
  m_pHeaderTool->SetFont(toolFont);
  m_pHeaderTool->Hide();
  row->Add(m_pHeaderIcon, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  row->Add(m_pHeaderTool, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  row->Add(m_pHeaderName, 1, wxEXPAND | wxRIGHT, 4);
  row->Add(m_pHeaderTarget, 0, wxALIGN_CENTER_VERTICAL);
  row->Add(m_pHeaderLink, 0, wxALIGN_CENTER_VERTICAL);
  row->Add(m_pHeaderLibrary, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
  m_pHeader->SetSizer(row);
  // The library commands act on the movie's selection: a name still being
  // typed is taken first, then the command goes on to the movie.
  m_pHeader->Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
    CommitHeaderName();
    e.Skip();
  });
  m_pHeader->Hide();
  m_pHeaderName->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { CommitHeaderName(); });
  // The box follows the name as it is typed: an emptied name leaves nothing
  // to address, a typed one makes the object addressable again.
  m_pHeaderName->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
    e.Skip();
    // The external media's box stays disabled whatever the name.
    if (m_bFilling || m_headerObjects.empty() || m_bHeaderExternal) return;
    const TargetBoxState box = object_header::TargetBoxWhileTyping(m_headerObjects, FromWx(m_pHeaderName->GetValue()));
    m_pHeaderTarget->Enable(box.enabled);
    m_pHeaderTarget->Set3StateValue(box.check == 2 ? wxCHK_UNDETERMINED : box.check == 1 ? wxCHK_CHECKED : wxCHK_UNCHECKED);
  });
  m_pHeaderName->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    CommitHeaderName();
    e.Skip();
  });
  m_pHeaderTarget->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) {
    if (m_bFilling) return;
    if (!object_header::ApplyTargetable(GetMovie(), m_headerTargets, e.GetInt() == wxCHK_CHECKED)) RefreshPanel();
  });
}

namespace {
// The library commands for the objects shown: those of the five the movie
// allows for its selection now, in the order they are asked; none when no
// command applies.
wxMenu* LibraryOptionsMenu(const CString& linked, CCmdTarget* target) {
  auto* menu = new wxMenu;
  auto item = [&](UINT command, const char* text) {
    menu->Append(WxIdFromCommand(command), ToWx(ContextMenuText(context_menu_id::kLibraryOptions, command, text)));
  };
  item(doccmd::kAddSelectionToLibrary, "&Add to Library...");
  item(doccmd::kBreakLink, "&Break Link");
  item(doccmd::kChangeLinkedSymbol, "&Change Linked Symbol...");
  // Named by the linked symbol's name.
  menu->Append(WxIdFromCommand(doccmd::kEditLinked), ToWx(object_header::EditLinkedLabel(linked)));
  item(doccmd::kLinkToSymbol, "&Link to Symbol...");
  UpdateMenuCmdUI(menu, target);
  for (wxMenuItem* it : std::vector<wxMenuItem*>(menu->GetMenuItems().begin(), menu->GetMenuItems().end()))
    if (!it->IsEnabled()) menu->Destroy(it);
  return menu;
}
}  // namespace

void CObjectPage::ClearCapturedObject() {
  m_headerObjects.clear();
  m_headerTargets.clear();
}

void CObjectPage::EditLinkedSymbol() {
  if (m_bFilling || !m_pHeaderLink->IsShown() || !m_pHeaderLink->IsEnabled()) return;
  CommitHeaderName();
  wxCommandEvent e(wxEVT_MENU, WxIdFromCommand(doccmd::kEditLinked));
  wxPostEvent(this, e);
  CallAfter([this] { RefreshPanel(); });
}

void CObjectPage::CommitHeaderName() {
  if (m_bFilling || m_headerObjects.empty() || !m_pHeader->IsShown()) return;
  const HeaderValues v = object_header::Read(m_headerObjects);
  // Blanks before and after the name are not kept.
  CString typed = FromWx(m_pHeaderName->GetValue());
  typed.Trim();
  // A mixed name shown as empty stays as it is until one is typed.
  if ((v.name.determined && typed == v.name.value) || (!v.name.determined && typed.IsEmpty())) {
    if (m_pHeaderName->GetValue() != ToWx(typed) && v.name.determined) m_pHeaderName->ChangeValue(ToWx(typed));
    return;
  }
  // Every selected object takes the name, of the page's kind or not.
  if (!object_header::ApplyName(GetMovie(), m_headerTargets, typed)) RefreshPanel();
}

void CObjectPage::RefreshHeader(const std::vector<CDorvoObj*>& objects, bool shown, const CString& toolName,
                                bool scene, ObjectHeaderScope headerScope) {
  const bool tool = !toolName.IsEmpty();
  // A tool's defaults are no object of the movie: nothing to rename.
  m_headerObjects = shown && !tool && !scene ? objects : std::vector<CDorvoObj*>();
  m_headerTargets = m_headerObjects;
  if (!m_headerObjects.empty() && headerScope.selection)
    for (CDorvoObj* o : *headerScope.selection)
      if (o && std::find(m_headerTargets.begin(), m_headerTargets.end(), o) == m_headerTargets.end())
        m_headerTargets.push_back(o);
  m_bHeaderExternal = headerScope.external;
  m_pHeader->Show(shown && !objects.empty());
  if (!shown || objects.empty()) return;
  const HeaderValues v = object_header::Read(objects);
  CCanvas canvas(16, 16);
  canvas.FillSolidRect(CRect(0, 0, 16, 16), RGB(m_pHeader->GetBackgroundColour().Red(), m_pHeader->GetBackgroundColour().Green(), m_pHeader->GetBackgroundColour().Blue()));
  // A tool's defaults show the tool: the text tool its own picture.
  const bool textTool = tool && dynamic_cast<CTextObj*>(objects.front()) != nullptr;
  DrawObjectIcon(canvas, textTool ? kTextToolIcon : v.iconId, CRect(0, 0, 16, 16), false);
  m_headerIconId = textTool ? kTextToolIcon : v.iconId;
  m_pHeaderIcon->SetBitmap(BitmapOfCanvas(canvas));
  m_pHeaderTool->SetLabel(ToWx(toolName));
  m_pHeaderTool->Show(tool);
  if (tool || scene) {
    m_pHeaderName->ChangeValue(wxString());
    m_pHeaderName->Hide();
    m_pHeaderTarget->Set3StateValue(wxCHK_UNCHECKED);
    m_pHeaderTarget->Hide();
    m_pHeaderLink->SetLabel(wxString());
    m_pHeaderLink->Hide();
    m_pHeaderLibrary->Hide();
    m_pHeader->Layout();
    return;
  }
  m_pHeaderName->Show();
  m_pHeaderLibrary->Show();
  if (!m_pHeaderName->HasFocus() || m_pHeaderName->GetValue() != ToWx(v.name.value))
    m_pHeaderName->ChangeValue(v.name.determined ? ToWx(v.name.value) : wxString());
  m_pHeaderName->Enable(v.nameEditable);
  // An instance of a library symbol shows the symbol in place of the box.
  const bool linked = !v.libraryLink.IsEmpty();
  m_pHeaderLink->SetLabel(linked ? ToWx(v.libraryLink) : wxString());
  m_pHeaderLink->Show(linked);
  m_pHeaderTarget->Show(!linked);
  m_pHeaderTarget->Set3StateValue(!v.targetable.determined ? wxCHK_UNDETERMINED
                                  : v.targetable.value     ? wxCHK_CHECKED
                                                           : wxCHK_UNCHECKED);
  // An external media object's Target box is never the user's to set.
  m_pHeaderTarget->Enable(v.targetEditable && !m_bHeaderExternal);
  m_pHeaderLink->Enable(v.linkEditable);
  // The library options: made afresh from the commands the movie allows
  // for the selection; the button works while any does.
  m_pHeaderLibrary->SetMenu(nullptr);
  m_headerLibraryMenu.reset(LibraryOptionsMenu(v.libraryLink, XContextMenuManager::CommandTargetFor(this)));
  m_pHeaderLibrary->SetMenu(m_headerLibraryMenu.get());
  m_pHeaderLibrary->Enable(m_headerLibraryMenu->GetMenuItemCount() > 0);
  m_pHeader->Layout();
}
