// The stage's context menus: the stage menu over empty stage and the
// object menu over a selection. Items whose command nobody in the frame's
// route carries out are left out; the rest are enabled and checked by
// their update handlers, and the chosen one goes to the main frame.
#include <wx/menu.h>

#include <algorithm>
#include <vector>

#include "platform/command.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/context_menu.h"
#include "shell/framework/dialog_texts.h"
#include "shell/framework/menu_texts.h"
#include "shell/framework/wx_convert.h"
#include "stage/stage_commands.h"
#include "stage/stage_menus.h"
#include "geometry/shape_record.h"
#include "stage/stage_window.h"
#include "stage/text_tool.h"
#include "document/doc_obj.h"
#include "document/document_windows.h"
#include "document/dorvo_doc.h"
#include "model/symbol_obj.h"
#include "effects/ui/effect_menus.h"

namespace {

struct SMenuEntry {
  UINT id = 0;  // 0 with no items: a separator
  const char* text = nullptr;
  std::vector<SMenuEntry> items;
};

const SMenuEntry kSep{};

const std::vector<SMenuEntry>& StageMenu() {
  static const std::vector<SMenuEntry> menu = {
      {57635, "Cu&t Scene"}, {57634, "&Copy Scene"}, {stage_cmd::kPasteHere, "Paste &Here"},
      {33342, "Paste &in Place"}, {33338, "&Paste Effect"}, {33339, "&Paste Script"}, {57632, "&Delete Scene"}, kSep,
      {57642, "Select &All"}, kSep,
      {0, "&Zoom",
       {{stage_cmd::kZoomIn, "Zoom &In"}, {stage_cmd::kZoomOut, "Zoom &Out"}, kSep,
        {stage_cmd::kZoom100, "View at &100%"}, {stage_cmd::kFitStage, "&Fit Scene in Window"},
        {stage_cmd::kFitObjects, "Fit Ob&ject(s) in Window"}}},
      {0, "S&how", {{stage_cmd::kShowRulers, "&Rulers"}, {34099, "&Grid"}, {33492, "G&uides"}}},
      {0, "Gui&des",
       {{stage_cmd::kEditGuide, "&Edit Guide..."}, kSep, {stage_cmd::kInsertHorizontalGuide, "Insert &Horizontal Guide"},
        {stage_cmd::kInsertVerticalGuide, "Insert &Vertical Guide"}, kSep, {33488, "&Clear All Guides"}, kSep,
        {33490, "&Lock Guides"}}},
      {0, "&Snap to", {{34101, "&Grid"}, {33494, "G&uides"}, {34103, "Object &Handles"}, {34105, "&Pixels"}}},
      kSep, {stage_cmd::kCloseMovieClip, "Clos&e Movie Clip"}, {33307, "Clos&e Symbol Editor"}, kSep,
      {0, "Movie", {{33588, "Properties..."}, {33041, "Author Wi&zard"}}}, kSep,
      {33347, "Remo&ve Authoring"}, {33300, "A&uthor Component"}, kSep, {33344, "Properties"}};
  return menu;
}

const std::vector<SMenuEntry>& ObjectMenu() {
  static const std::vector<SMenuEntry> menu = {
      {57635, "Cu&t"}, {57634, "&Copy"}, {stage_cmd::kPasteHere, "Paste &Here"}, {33342, "Paste &in Place"},
      {33338, "&Paste Effect"}, {33339, "&Paste Script"}, {57632, "&Delete"}, kSep,
      {effect_menus::kPlaceholder, "E&ffect"}, kSep,
      {0, "Li&brary",
       {{33640, "&Add to Library..."}, {34153, "&Break Link"}, {33334, "&Edit Linked Symbol"}, kSep,
        {33775, "&Link to Symbol..."}, {33060, "&Change Linked Symbol..."}}},
      kSep,
      {0, "&Grouping",
       {{33440, "Group as &Group"}, {33439, "Group as &Button"}, {33442, "Group as &Movie Clip"},
        {33441, "Group as S&hape"}, kSep, {33447, "&Ungroup"}}},
      {0, "&Convert", {{33443, "Convert to &Button"}, {33446, "Convert to &Movie Clip"}}},
      {0, "&Break", {{33444, "Break into &Letters"}, {33445, "Break into S&hapes"}, {33438, "Break into &Pieces"}}},
      kSep,
      {0, "Arra&nge",
       {{33463, "Bring to Fron&t"}, {33465, "Send to Bac&k"}, {33462, "Bring &Forward"}, {33464, "Send &Backward"}}},
      kSep,
      {0, "&Shape Operations",
       {{33587, "&Close Shape"}, {33981, "&Add"}, {33985, "&Subtract"}, {33983, "&Intersect"},
        {33982, "&Exclude Overlaps"}, {33984, "S&lice"}, {33553, "&Cut..."}}},
      {0, "&Reshape",
       {{33593, "Rotate &90\u00b0"}, {33591, "Rotate &180\u00b0"}, {33592, "Rotate -9&0\u00b0"}, kSep,
        {33589, "Flip &Horizontal"}, {33590, "Flip &Vertical"}}},
      {0, "&Transform",
       {{33599, "Rotate &90\u00b0"}, {33597, "Rotate &180\u00b0"}, {33598, "Rotate -9&0\u00b0"}, kSep,
        {33594, "Flip &Horizontal"}, {33595, "Flip &Vertical"}, kSep, {33601, "Set Y = X"}, {33600, "Set X = Y"}, kSep,
        {33596, "&Reset"}, kSep, {stage_cmd::kTransformAsGroup, "Transform as &Group"}}},
      {0, "Al&ign",
       {{33572, "&Left"}, {33562, "Center (&Horizontally)"}, {33582, "&Right"},
        {33559, "Re&ference Point (Horizontally)"}, kSep, {33586, "&Top"}, {33563, "Center (&Vertically)"},
        {33561, "&Bottom"}, {33560, "Refere&nce Point (Vertically)"}, kSep,
        {0, "&Distribute",
         {{33569, "&Left"}, {33567, "Center (&Horizontally)"}, {33570, "&Right"},
          {33564, "Re&ference Point (Horizontally)"}, kSep, {33571, "&Top"}, {33568, "Center (&Vertically)"},
          {33566, "&Bottom"}, {33565, "Refere&nce Point (Vertically)"}}},
        {0, "&Space Evenly", {{33584, "&Horizontally"}, {33585, "&Vertically"}, {33583, "&Both"}}},
        {0, "&Make Same",
         {{33576, "&Width"}, {33577, "&Height"}, {33573, "&Both"}, kSep, {33575, "By &Scaling"},
          {33574, "By &Resizing"}}},
        kSep, {33578, "Relative To &All Selected"}, {33579, "Relative To Last S&elected"},
        {33580, "Relative To &Parent"}, {33581, "Relative To Sta&ge"}}},
      kSep, {33337, "Open in Layout"}, {stage_cmd::kEditInPlace, "Edit in Place (Expand)"},
      {stage_cmd::kCollapse, "Collapse"}, {33334, "Open in Symbol Editor"}, {33307, "Clos&e Symbol Editor"}, kSep,
      {33356, "Trac&k as Menu"}, kSep, {33347, "Remo&ve Authoring"}, {33300, "A&uthor Component"},
      {33336, "Ob&ject Attributes..."}, kSep, {33344, "Properties"}};
  return menu;
}

// Builds the items some target handles; false when none is left.
// Texts come from the language's section of `menuId`; submenus are
// counted in the definition's order, left-out ones too, so that a
// library's numbers do not depend on what the selection offers.
bool Fill(wxMenu& menu, const std::vector<SMenuEntry>& entries, CCmdTarget* target,
          const std::vector<UINT>& dropped, UINT menuId, int& submenus) {
  bool any = false;
  for (const SMenuEntry& e : entries) {
    if (!e.items.empty()) {
      auto* sub = new wxMenu;
      const UINT titleId = UINT(kUnnamedFirst + submenus++);
      if (Fill(*sub, e.items, target, dropped, menuId, submenus)) {
        menu.AppendSubMenu(sub, ToWx(ContextMenuText(menuId, titleId, e.text)));
        any = true;
      } else {
        delete sub;
      }
    } else if (!e.id) {
      menu.AppendSeparator();
    } else if (e.id == effect_menus::kPlaceholder) {
      // Replaced by the effect popup of the object under the menu.
      menu.Append(WxIdFromCommand(e.id), ToWx(ContextMenuText(menuId, e.id, e.text)));
    } else if (std::find(dropped.begin(), dropped.end(), e.id) == dropped.end() && target &&
               target->HasCommandHandler(e.id)) {
      const bool check = e.id == stage_cmd::kShowRulers || e.id == stage_cmd::kTransformAsGroup || e.id == 34099 || e.id == 33492 || e.id == 33490 ||
                         e.id == 34101 || e.id == 33494 || e.id == 34103 || e.id == 34105;
      menu.Append(WxIdFromCommand(e.id), ToWx(ContextMenuText(menuId, e.id, e.text)), wxString(),
                  check ? wxITEM_CHECK : wxITEM_NORMAL);
      any = true;
    }
  }
  if (any) TidyMenuSeparators(&menu);
  return any;
}

bool Fill(wxMenu& menu, const std::vector<SMenuEntry>& entries, CCmdTarget* target, const std::vector<UINT>& dropped,
          UINT menuId) {
  int submenus = 0;
  return Fill(menu, entries, target, dropped, menuId, submenus);
}

// Whether the menu, or a sub-menu of it, holds the command.
bool Holds(wxMenu& menu, UINT command) {
  for (size_t i = 0; i < menu.GetMenuItemCount(); ++i) {
    wxMenuItem* item = menu.FindItemByPosition(i);
    if (item->GetId() == WxIdFromCommand(command)) return true;
    if (item->GetSubMenu() && Holds(*item->GetSubMenu(), command)) return true;
  }
  return false;
}

const std::vector<SMenuEntry>& TextEditMenu() {
  static const std::vector<SMenuEntry> menu = {{57643, "&Undo"}, kSep, {57635, "Cu&t"}, {57634, "&Copy"},
                                               {57637, "&Paste"}, {57632, "&Delete"}, kSep, {57642, "Select &All"}};
  return menu;
}

// Pops the menu up at the window's point; the frame carries the chosen
// command out once the menu has closed.
// An object's or the scene's menu (`settingsPanel` given) loses its
// disabled items and, while that panel shows, "Properties".
void PopUpAndPost(wxWindow& window, wxMenu& menu, const wxPoint& at, const CString* settingsPanel = nullptr) {
  const wxPoint screen = window.ClientToScreen(at);
  XContextMenuManager manager;
  const UINT chosen = settingsPanel ? manager.ShowObjectMenu(&menu, screen.x, screen.y, &window, *settingsPanel)
                                    : manager.ShowPopupMenu(&menu, screen.x, screen.y, &window);
  if (!chosen) return;
  wxCommandEvent command(wxEVT_MENU, WxIdFromCommand(chosen));
  if (wxWindow* top = wxGetTopLevelParent(&window)) top->GetEventHandler()->AddPendingEvent(command);
}

}  // namespace

namespace stage_menus {

namespace {
CString DeleteText(UINT id, const char* english) { return ContextMenuText(kDeleteMenuId, id, english); }
}  // namespace

void PrepareDeleteMenu(wxMenu& menu, const std::vector<CSymbolObj*>& selected, bool scriptTextSelected) {
  const int deleteId = WxIdFromCommand(57632);
  const int effectsId = WxIdFromCommand(34917), scriptId = WxIdFromCommand(34918);
  const bool carries = !scriptTextSelected && std::any_of(selected.begin(), selected.end(), [](CSymbolObj* s) {
    return s && !s->IsLibraryInstance() && (s->HasEvents() || !s->GetRawScriptText().IsEmpty());
  });
  for (size_t i = 0; i < menu.GetMenuItemCount(); ++i) {
    wxMenuItem* item = menu.FindItemByPosition(i);
    wxMenu* sub = item->GetSubMenu();
    // A menu that stays (the Edit menu) still has the popup of its last
    // opening: it goes back to the one item first, keeping the key.
    if (sub && sub->FindItem(effectsId) && sub->FindItem(scriptId) && sub->FindItem(deleteId)) {
      if (carries) return;
      wxString key = sub->FindItem(deleteId)->GetItemLabel().AfterFirst('\t');
      const wxString text = ToWx(DeleteText(kUnnamedFirst, "&Delete"));
      menu.Destroy(item);
      menu.Insert(i, deleteId, key.empty() ? text : text + "\t" + key);
      return;
    }
    if (item->GetId() != deleteId) continue;
    if (!carries || menu.FindItem(effectsId) || menu.FindItem(scriptId)) return;
    const wxString key = item->GetItemLabel().AfterFirst('\t');
    menu.Destroy(item);
    sub = new wxMenu;
    const wxString object = ToWx(DeleteText(57632, "Delete Object"));
    sub->Append(deleteId, key.empty() ? object : object + "\t" + key);
    sub->Append(effectsId, ToWx(DeleteText(34917, "Delete Effects")));
    sub->Append(scriptId, ToWx(DeleteText(34918, "Delete Script")));
    menu.Insert(i, wxID_ANY, ToWx(DeleteText(kUnnamedFirst, "&Delete")), sub);
    return;
  }
}

void NameLinkedSymbol(wxMenu& menu, CSymbolObj* object, const wxString& plainText) {
  wxMenuItem* item = menu.FindItem(WxIdFromCommand(33334));
  if (!item) return;
  CString name;
  if (object && object->IsLibraryInstance())
    if (CDorvoObj* master = object->GetLibraryMasterDeep()) {
      auto* symbol = dynamic_cast<CSymbolObj*>(master);
      name = symbol ? symbol->GetAssetClassName() : CString();
      if (name.IsEmpty()) name = master->GetName();
    }
  const wxString key = item->GetItemLabel().AfterFirst('\t');
  wxString text = plainText.BeforeFirst('\t');
  if (!name.IsEmpty()) {
    if (text.EndsWith(" Symbol")) text.RemoveLast(7);
    text += " \"" + wxString::FromUTF8(name.ToUtf8()) + "\"";
  }
  if (!key.empty()) text += "\t" + key;
  item->SetItemLabel(text);
}

bool FillObjectMenu(wxMenu& menu, CCmdTarget* target, const std::vector<CSymbolObj*>& selected,
                    const std::vector<UINT>& dropped, bool scriptTextSelected) {
  if (!Fill(menu, ObjectMenu(), target, dropped, kObjectMenuId)) return false;
  CSymbolObj* object = selected.empty() ? nullptr : selected.front();
  PrepareDeleteMenu(menu, selected, scriptTextSelected);
  NameLinkedSymbol(menu, object, ToWx(ContextMenuText(kObjectMenuId, 33334, "&Edit Linked Symbol")));
  if (wxMenu* effects = effect_menus::InsertEffectMenu(menu, object)) effect_menus::EnableEffectMenuItems(*effects, object);
  return true;
}

CString SettingsPanelOf(const CSymbolObj* object) {
  return CString(object && object->GetFirstSelectedEffect() ? u"CEffectSheetDlg" : u"CObjectPage");
}

bool FillSceneMenu(wxMenu& menu, CCmdTarget* target, const std::vector<UINT>& dropped) {
  return Fill(menu, StageMenu(), target, dropped, kSceneMenuId);
}

void RemoveCommands(wxMenu& menu, const std::vector<UINT>& commands, const std::vector<UINT>& emptied) {
  for (size_t i = menu.GetMenuItemCount(); i-- > 0;) {
    wxMenuItem* item = menu.FindItemByPosition(i);
    if (wxMenu* sub = item->GetSubMenu()) {
      const bool empty = std::any_of(emptied.begin(), emptied.end(), [sub](UINT c) { return Holds(*sub, c); });
      if (empty) {
        menu.Destroy(item);
        continue;
      }
      RemoveCommands(*sub, commands, emptied);
      if (sub->GetMenuItemCount() == 0) menu.Destroy(item);
      continue;
    }
    if (item->IsSeparator()) continue;
    if (std::find_if(commands.begin(), commands.end(), [item](UINT c) { return item->GetId() == WxIdFromCommand(c); }) !=
        commands.end())
      menu.Destroy(item);
  }
  TidyMenuSeparators(&menu);
}

}  // namespace stage_menus

void CStageWindow::ShowContextMenu(const wxPoint& at) {
  SyncDocument();
  if (HasCapture() || IsPlaying()) return;
  CStageTool* tool = m_ctrl.GetTool();
  // While a text is typed into: the edit menu of its characters, whose
  // items the text tool carries out (Undo keeps the text edited).
  if (auto* text = dynamic_cast<CTextTool*>(tool); text && m_ctrl.GetToolId() == EStageTool::kText && text->GetEditedText()) {
    SetFocus();
    CCmdTarget* target = XContextMenuManager::CommandTargetFor(this);
    wxMenu menu;
    if (Fill(menu, TextEditMenu(), target, {}, stage_menus::kTextEditMenuId)) PopUpAndPost(*this, menu, at);
    return;
  }
  if (tool && tool->IsDragging()) return;
  if (!m_ctrl.GetDocObj()) return;
  // On a vertex or an edge of a selected shape (select or pen tool): that
  // point's menu, carried out here.
  const bool pointTool = m_ctrl.GetToolId() == EStageTool::kSelect || m_ctrl.GetToolId() == EStageTool::kPen;
  // A menu of the tool's own commands at the pointer: the command chosen,
  // or 0.
  auto popUpOwnMenu = [&](wxMenu& menu) {
    SetCursor(wxCursor(wxCURSOR_ARROW));
    SetFocus();
    const wxPoint screen = ClientToScreen(at);
    XContextMenuManager manager;
    return manager.ShowPopupMenu(&menu, screen.x, screen.y, this);
  };
  // On a component handle with a counter: the counter's menu.
  if (pointTool && m_ctrl.PrepareCounterMenu(CDoublePoint(at.x, at.y))) {
    wxMenu menu;
    for (const auto& [id, text] : {std::pair<UINT, const char*>{CStageController::kCounterIncrease, "&Increase (Click)"},
                                   {CStageController::kCounterDecrease, "&Decrease (Alt+Click)"}})
      menu.Append(WxIdFromCommand(id), ToWx(ContextMenuText(stage_menus::kCounterMenuId, id, text)));
    if (const UINT chosen = popUpOwnMenu(menu)) m_ctrl.RunCounterCommand(chosen);
    ApplyCursor();
    return;
  }
  // A handle without a counter, an auto shape's point that is no counter:
  // the click is theirs, without a menu.
  if (pointTool && m_ctrl.IsPointWithoutMenu(CDoublePoint(at.x, at.y))) {
    ApplyCursor();
    return;
  }
  if (CStageController::SPointMenu pm; pointTool && m_ctrl.PreparePointMenu(CDoublePoint(at.x, at.y), pm)) {
    ShowPointMenu(at, pm);
    return;
  }
  // On a keyframe of a selected object's motion path: that keyframe's
  // menu, with the keyframe tool, and with the select tool beside the
  // objects (over one, its own menu comes first: an object's keyframe at
  // the frame shown lies under it).
  const CDoublePoint point(at.x, at.y);
  const bool pathMenu = m_ctrl.GetToolId() == EStageTool::kKeyframe ||
                        (m_ctrl.GetToolId() == EStageTool::kSelect && !m_ctrl.HitObject(point));
  if (pathMenu && m_ctrl.PrepareMotionPathMenu(point)) {
    wxMenu menu;
    menu.Append(WxIdFromCommand(CStageController::kMotionDeleteVertex),
                ToWx(ContextMenuText(stage_menus::kMotionPathMenuId, CStageController::kMotionDeleteVertex,
                                     "&Delete Vertex from Motion Path")));
    if (const UINT chosen = popUpOwnMenu(menu)) m_ctrl.RunMotionPathCommand(chosen);
    ApplyCursor();
    return;
  }
  // Other tools use the right button for nothing; the menu is the select
  // tool's (also the text tool's while no text is typed into).
  if (m_ctrl.GetToolId() != EStageTool::kSelect && m_ctrl.GetToolId() != EStageTool::kText) return;
  const int kind = m_ctrl.PrepareContextMenu(CDoublePoint(at.x, at.y));
  std::vector<UINT> dropped;
  if (kind == 1) {
    // Cutting, copying or deleting the scene is not offered here.
    dropped = {57635, 57634, 57632};
    if (m_ctrl.GetOpenedObject()) dropped.push_back(stage_cmd::kFitStage);
  }
  SetCursor(wxCursor(wxCURSOR_ARROW));
  SetFocus();
  CCmdTarget* target = XContextMenuManager::CommandTargetFor(this);
  wxMenu menu;
  const std::vector<CSymbolObj*> selected = m_ctrl.GetDocObj()->GetSelectedObjects();
  CDorvoDoc* doc = m_ctrl.GetDocument();
  const bool scriptText = doc && doc->GetWindows().HasScriptTextSelection(doc);
  if (kind == 2 ? !stage_menus::FillObjectMenu(menu, target, selected, dropped, scriptText)
                : !stage_menus::FillSceneMenu(menu, target, dropped))
    return;
  const CString settings = stage_menus::SettingsPanelOf(kind == 2 && !selected.empty() ? selected.front() : nullptr);
  PopUpAndPost(*this, menu, at, &settings);
}

void CStageWindow::ShowPointMenu(const wxPoint& at, const CStageController::SPointMenu& pm) {
  using C = CStageController;
  wxMenu menu;
  auto add = [&](unsigned id, const char* text, bool enabled, bool radio, bool checked) {
    wxMenuItem* item = menu.Append(WxIdFromCommand(id), ToWx(ContextMenuText(stage_menus::kPointMenuId, id, text)), wxString(),
                                   radio ? wxITEM_CHECK : wxITEM_NORMAL);
    if (radio) item->Check(checked);
    item->Enable(enabled);
  };
  if (pm.vertex) {
    add(C::kPointCusp, "&Cusp", pm.canCusp, true, pm.vertexType == kVertexCusp);
    add(C::kPointSmooth, "S&mooth", pm.canSmooth, true, pm.vertexType == kVertexSmooth);
    add(C::kPointSymmetrical, "S&ymmetrical", pm.canSymmetrical, true, pm.vertexType == kVertexSymmetrical);
    menu.AppendSeparator();
    add(C::kPointSharpen, "&Sharpen", pm.canSharpen, false, false);
    menu.AppendSeparator();
    add(C::kPointRemove, "&Remove Vertex", true, false, false);
    add(C::kPointInsert, "&Insert Vertex", true, false, false);
  } else {
    add(C::kEdgeLinear, "&Linear", true, true, pm.edgeKind == 1);
    add(C::kEdgeQuadratic, "&Quadratic", true, true, pm.edgeKind == 2);
    add(C::kEdgeCubic, "&Cubic", true, true, pm.edgeKind == 3);
    menu.AppendSeparator();
    add(C::kPointInsert, "&Insert Vertex", true, false, false);
  }
  menu.AppendSeparator();
  add(C::kPointCloseShape, "Close S&hape", pm.canClose, false, false);
  menu.AppendSeparator();
  add(C::kPointSlice, "S&lice", true, false, false);
  SetCursor(wxCursor(wxCURSOR_ARROW));
  SetFocus();
  const wxPoint screen = ClientToScreen(at);
  XContextMenuManager manager;
  const UINT chosen = manager.ShowPopupMenu(&menu, screen.x, screen.y, this);
  if (chosen) m_ctrl.RunPointCommand(chosen);
  ApplyCursor();
}
