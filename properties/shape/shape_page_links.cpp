// The shape page's library row: which of the line's stroke style, the
// line's colour or the fill it works on, the library's content of that
// kind, and the button that adds the property to the library or changes
// its link.
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "controls/dropdown_picker.h"
#include "controls/library_picker.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "geometry/graphic_obj.h"
#include "platform/services.h"
#include "properties/shape/object_properties_editor.h"
#include "properties/pages/media_page.h"
#include "properties/shape/shape_page.h"
#include "properties/shape/shape_page_library.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/context_menu.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/context_menu_ids.h"
#include "shell/framework/menu_texts.h"

namespace {

constexpr const char* kAddTip = "Add the property to the library";
constexpr const char* kLinkTip = "Modify the link between this property and the library";

shape_page::LibraryTarget TargetOf(wxChoice* choice) {
  const int at = choice ? choice->GetSelection() : wxNOT_FOUND;
  return at == 0 ? shape_page::LibraryTarget::kLine
         : at == 1 ? shape_page::LibraryTarget::kLineColor
                   : shape_page::LibraryTarget::kFill;
}

}  // namespace

void CObjectPage::CreateShapeLibrary(wxWindow* box, wxSizer* sizer) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  m_pEditTarget = new wxChoice(box, kEditTarget);
  m_pEditTarget->Append("Stroke style");
  m_pEditTarget->Append("Stroke Color");
  m_pEditTarget->Append("Fill Color");
  m_pEditTarget->SetSelection(2);
  m_pEditTarget->SetToolTip("What the fill and library controls work on: the line's stroke style, the line's fill or "
                            "the shape's fill");
  row->Add(new wxStaticText(box, wxID_ANY, "Edit:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  row->Add(m_pEditTarget, 1, wxEXPAND);
  // On top: the target decides which of the controls below show.
  sizer->Insert(0, row, 0, wxEXPAND | wxBOTTOM, 6);
  auto* libraryRow = new wxBoxSizer(wxHORIZONTAL);
  m_pShapePicker = new CLibraryPicker(box, kShapePicker, wxDefaultPosition, wxSize(160, 48));
  m_pShapePicker->SetToolTip("Library content");
  // The library state: 0 nothing to link to (a plain button that adds the
  // property to the library), 1 an item picked, 2 linked; with an item or
  // a link its popup offers the copy and the link.
  m_pShapeLibrary = new LibFillButton(box, kShapeLibrary);
  m_pShapeLibrary->SetNotifyParent(true);
  m_pShapeLibrary->SetToolTip(kAddTip);
  libraryRow->Add(m_pShapePicker, 1, wxEXPAND | wxRIGHT, 4);
  libraryRow->Add(m_pShapeLibrary, 0, wxALIGN_TOP);
  sizer->Add(libraryRow, 0, wxEXPAND | wxTOP, 4);
  m_pEditTarget->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    if (m_bFilling) return;
    // No line to edit (none, or overlaps filled): the fill stays the target.
    const int at = m_pEditTarget->GetSelection();
    if ((at == 0 && !m_enabled.targetLine) || (at == 1 && !m_enabled.targetLineFill)) m_pEditTarget->SetSelection(2);
    // An open line has no fill of its own.
    if (m_pEditTarget->GetSelection() == 2 && !m_enabled.targetFill) m_pEditTarget->SetSelection(at == 2 ? 0 : at);
    RefreshPanel();
  });
  m_pShapePicker->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (!m_bFilling) OnShapePicked();
  });
  m_pShapeLibrary->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnShapeLibraryButton(); });
  box->Bind(EVT_LIBPICKER_CONTEXTMENU, [this](wxContextMenuEvent& e) { OnShapePickerMenu(e.GetPosition()); },
            kShapePicker);
}

void CObjectPage::RefreshShapeLibrary(bool any) {
  const shape_page::LibraryTarget target = TargetOf(m_pEditTarget);
  CGraphicObj* first = m_shapes.empty() ? nullptr : m_shapes.front();
  const int kind = shape_page::PickerKind(first, target);
  m_pShapePicker->Fill(kind, wxSize(16, 16), kind == CLibraryPicker::kStrokes);
  const CString link = first ? shape_page::LinkName(*first, target) : CString();
  if (!link.IsEmpty()) m_pShapePicker->SelectByName(link);
  const bool linked = !link.IsEmpty();
  m_pShapeLibrary->SetValue(linked ? 2 : m_pShapePicker->GetCurrentItem() ? 1 : 0);
  m_pShapeLibrary->SetToolTip(linked || m_pShapePicker->GetCurrentItem() ? kLinkTip : kAddTip);
  m_pEditTarget->Enable(any);
  m_pShapePicker->Enable(any && kind != CLibraryPicker::kNone);
  m_pShapeLibrary->Enable(any && kind != CLibraryPicker::kNone);
}

CDorvoObj* CObjectPage::PickedShapeItem() {
  const LibraryPickerItem* picked = m_pShapePicker ? m_pShapePicker->GetCurrentItem() : nullptr;
  return picked ? shape_page::FindLibraryItem(GetMovie(), picked->name, m_pShapePicker->GetKind()) : nullptr;
}

void CObjectPage::OnShapePicked() {
  m_shapes = shape_page::Shapes(GetTargets());
  if (m_shapeTemplate) m_shapes = {shape_page::Template(GetMovie())};
  CDorvoObj* item = PickedShapeItem();
  if (m_shapes.empty() || !m_shapes.front() || !item) {
    RefreshPanel();
    return;
  }
  const shape_page::LibraryTarget target = TargetOf(m_pEditTarget);
  // A linked property follows the item picked; an unlinked one takes its
  // values as a change of its own.
  if (!shape_page::LinkName(*m_shapes.front(), target).IsEmpty()) {
    shape_page::SetOrBreakLink(GetMovie(), m_shapes, target, item->GetName());
  } else {
    ShapePageEdits edits;
    const FillKind fill = m_values.fillKind.determined ? m_values.fillKind.value : FillKind::None;
    if (shape_page::EditsFromLibraryItem(*item, target, fill, edits)) ApplyEdits(edits);
  }
  RefreshPanel();
}

void CObjectPage::OnShapeLibraryButton() {
  CDorvoDoc* doc = GetMovie();
  m_shapes = shape_page::Shapes(GetTargets());
  if (m_shapeTemplate) m_shapes = {shape_page::Template(GetMovie())};
  if (!doc || m_shapes.empty() || !m_shapes.front()) return;
  const shape_page::LibraryTarget target = TargetOf(m_pEditTarget);
  CGraphicObj& first = *m_shapes.front();
  const bool linked = !shape_page::LinkName(first, target).IsEmpty();
  CDorvoObj* picked = PickedShapeItem();
  if (!linked && !picked) {
    // Nothing to link to: the property goes into the library under a name
    // the user gives, as a copy or linked.
    const media_page::AddToLibraryAsker& ask = media_page::GetAddToLibraryAsker();
    if (!ask) return;
    CString name;
    bool link = false;
    for (;;) {
      name = shape_page::ProposedLibraryName(first, target);
      link = false;
      if (!ask(name, link)) return;
      name.Trim();
      if (!name.IsEmpty()) break;
      AfxMessageBox(CString(u"Content name must not be empty!"), MB_OK | MB_ICONINFORMATION);
    }
    const shape_page::AddToLibraryResult done = shape_page::AddToLibrary(doc, m_shapes, target, name, link);
    if (done == shape_page::AddToLibraryResult::kAlreadyLinked)
      AfxMessageBox(CString(u"This is already an instance!"), MB_OK | MB_ICONINFORMATION);
    CLibraryPicker::InvalidateAll();
    RefreshPanel();
    return;
  }
  // Linked, or an item picked: the button's popup has offered the two ways
  // the property can stand to the library; the one it left is the choice.
  const int chosen = m_pShapeLibrary->GetValue();
  if ((chosen == 2) == linked || (chosen != 1 && chosen != 2)) return;
  m_shapes = shape_page::Shapes(GetTargets());
  if (m_shapeTemplate) m_shapes = {shape_page::Template(GetMovie())};
  picked = PickedShapeItem();
  if (chosen == 2 && !picked) return;
  shape_page::SetOrBreakLink(doc, m_shapes, target, chosen == 2 ? picked->GetName() : CString());
  RefreshPanel();
}

void CObjectPage::OnShapePickerMenu(const wxPoint& screen) {
  CDorvoDoc* doc = GetMovie();
  CDorvoObj* item = PickedShapeItem();
  m_shapes = shape_page::Shapes(GetTargets());
  if (m_shapeTemplate) m_shapes = {shape_page::Template(GetMovie())};
  if (!doc || !item || m_shapes.empty() || !m_shapes.front()) return;
  const shape_page::LibraryTarget target = TargetOf(m_pEditTarget);
  wxMenu menu;
  menu.Append(WxIdFromCommand(kMediaLinkToProperty), "&Link to Property");
  menu.Append(WxIdFromCommand(kMediaDuplicate), "D&uplicate...");
  menu.Append(WxIdFromCommand(kMediaDelete), "&Delete...");
  menu.Append(WxIdFromCommand(kMediaItemDetails), "Details...");
  // A linked property is relinked by picking, not from here.
  menu.Enable(WxIdFromCommand(kMediaLinkToProperty), shape_page::LinkName(*m_shapes.front(), target).IsEmpty());
  menu.Enable(WxIdFromCommand(kMediaDuplicate), m_pShapePicker->CanDuplicateCurrent());
  menu.Enable(WxIdFromCommand(kMediaDelete), m_pShapePicker->CanDeleteCurrent());
  ApplyContextMenuTexts(menu, context_menu_id::kLibraryPicker);
  const UINT command = XContextMenuManager::ShowOwnMenu(&menu, screen.x, screen.y, m_pShapePicker);
  // The menu may have let the selection or the library change.
  item = PickedShapeItem();
  m_shapes = shape_page::Shapes(GetTargets());
  if (m_shapeTemplate) m_shapes = {shape_page::Template(GetMovie())};
  if (!item || m_shapes.empty()) return;
  switch (command) {
    case kMediaLinkToProperty: shape_page::SetOrBreakLink(doc, m_shapes, target, item->GetName()); break;
    case kMediaDuplicate: m_pShapePicker->DuplicateCurrent(); break;
    case kMediaDelete: m_pShapePicker->DeleteCurrent(); break;
    case kMediaItemDetails: EditObjectProperties(item, doc->GetDocObj()); break;
    default: break;
  }
  RefreshPanel();
}
