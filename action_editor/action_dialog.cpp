/*
 * Builds the form for an action's options from the fields its CActionDialogModel describes, and a
 * modal dialog around it. Values travel in a circle: ReadControls copies the controls into the
 * model, the model is changed, WriteControls puts the result back, and ApplyViewRules then shows,
 * hides and enables the rows. Changed tells the owner through m_onChange, while ApplyToAction
 * writes the model to the action, which the dialog does on OK if m_applyOnOk is set. m_rows,
 * m_controls, m_expressionButtons and m_shown are all indexed by the model's field number, so that
 * number is the key shared by handlers and methods.
 */
#include "action_editor/action_dialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/app.h>
#include <wx/utils.h>

#include "action_editor/expression_editor.h"
#include "controls/library_picker.h"
#include "platform/command.h"
#include "shell/framework/context_menu.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/dialog_texts.h"
#include "shell/framework/script_edit.h"
#include "actions/content_actions.h"
#include "model/action_obj.h"
#include "model/symbol_obj.h"
#include "platform/resources.h"
#include "script/frontend/script_edit_settings.h"
#include "shell/framework/wx_services.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/context_menu_ids.h"
#include "shell/framework/menu_texts.h"

CActionFields::CActionFields(wxWindow* parent, CActionObj& action, bool live)
    : CActionFields(parent, action, CActionDialogModel::For(action), live) {}

// The model moves in and belongs to the form from here on. It is expected to hold the object's
// values already: Load is called here only after a change of tab width, and Build reads the fields
// straight away.
CActionFields::CActionFields(wxWindow* parent, CDorvoObj& object, std::unique_ptr<CActionDialogModel> model, bool live)
    : wxPanel(parent, wxID_ANY), m_action(&object), m_model(std::move(model)) {
  // The one-line views of multi-line texts count tabs as the script
  // editor does.
  if (CActionDialogModel::GetTabWidth() != std::max(1, GetScriptEditSettings().indent)) {
    // The width belongs to the class, not to one model, and this model worked out its one-line
    // texts with the old one, so it has to be loaded again.
    CActionDialogModel::SetTabWidth(GetScriptEditSettings().indent);
    m_model->Load(object);
  }
  Build(live);
}

namespace {
// The same width for every mark, so that fields line up whatever they show.
wxStaticText* MakeMark(wxWindow* parent) {
  auto* mark = new wxStaticText(parent, wxID_ANY, "\"", wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
  mark->SetMinSize(wxSize(mark->GetTextExtent("(\"").x, -1));
  return mark;
}
}  // namespace

// Makes one grid row for each field in the model's order, except for a toggle placed beside
// another field's text, whose m_rows entry keeps no caption and no sizer. The controls are filled
// last, by WriteControls, because that needs every one of them to exist.
void CActionFields::Build(bool live) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(2, 4, 8);
  grid->AddGrowableCol(1, 1);
  const auto& fields = m_model->GetFields();
  // All arrays get their full size before the loop, since a field left early with continue still
  // needs its slot, and the handlers look their entries up by field number.
  m_rows.assign(fields.size(), SRow());
  m_controls.assign(fields.size(), nullptr);
  m_scriptControls.clear();
  m_expressionButtons.assign(fields.size(), nullptr);
  m_shown.assign(fields.size(), CString());
  for (size_t i = 0; i < fields.size(); ++i) {
    const SActionDialogField& f = fields[i];
    const int index = int(i);
    SRow& row = m_rows[i];
    const wxString tip = ToWx(f.tip.IsEmpty() ? f.label : f.tip);
    if (f.kind == SActionDialogField::kToggle && f.besideField) {
      // Beside the text it turns into an expression.
      wxSizer* target = nullptr;
      // Looks backwards, so a text must come before its toggle in the model. The test runs before
      // the decrement: for i = 2 it looks at fields 1 and 0, for i = 0 at none. If no text names
      // this toggle, target stays null and the box gets a row of its own below.
      for (size_t j = i; j-- > 0 && !target;)
        if (fields[j].toggle == f.label) target = m_rows[j].sizer;
      auto* box = new CFlatCheckBox(this, f.id, ToWx(m_model->GetCaption(index)));
      box->SetToolTip(tip);
      box->Bind(wxEVT_CHECKBOX, [this, index](wxCommandEvent& e) { EditedByUser(index, CString(e.IsChecked() ? u"1" : u"0")); });
      m_controls[i] = box;
      if (target) {
        target->Add(box, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
        continue;
      }
    }
    // A toggle carries its caption on the box, so the static text beside it stays empty and
    // ApplyViewRules leaves it alone.
    if (f.kind != SActionDialogField::kToggle) row.modelCaption = m_model->GetCaption(index);
    row.caption = new wxStaticText(this, f.captionId ? f.captionId : int(wxID_ANY), ToWx(row.modelCaption));
    grid->Add(row.caption, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    row.sizer = line;
    // In the assistant Enter finishes a field; in a dialog it presses OK.
    const long enter = live ? wxTE_PROCESS_ENTER : 0;
    // Null for all kinds but a toggle that found no text to stand beside; that one was made above
    // and only needs its place in the row.
    wxWindow* control = m_controls[i];
    switch (f.kind) {
      case SActionDialogField::kToggle: {
        if (!control) {
          auto* box = new CFlatCheckBox(this, f.id, ToWx(m_model->GetCaption(index)));
          box->Bind(wxEVT_CHECKBOX, [this, index](wxCommandEvent& e) { EditedByUser(index, CString(e.IsChecked() ? u"1" : u"0")); });
          control = box;
        }
        line->Add(control, 1, wxALIGN_CENTER_VERTICAL);
        break;
      }
      case SActionDialogField::kChoice: {
        auto* choice = new wxChoice(this, f.id);
        // The field's value is the position of the selection, so the entries must keep the order
        // of f.choices, and an empty one is shown as a space instead of being left out.
        for (const CString& c : f.choices) choice->Append(ToWx(c.IsEmpty() ? CString(u" ") : c));
        choice->Bind(wxEVT_CHOICE, [this, index](wxCommandEvent& e) { EditedByUser(index, CString::FromInt(e.GetSelection())); });
        control = choice;
        line->Add(control, 1, wxEXPAND);
        break;
      }
      case SActionDialogField::kRadio: {
        for (size_t c = 0; c < f.choices.size(); ++c) {
          const int id = c < f.choiceIds.size() ? f.choiceIds[c] : wxID_ANY;
          // wxRB_GROUP on the first button starts a new group, so the buttons of this row exclude
          // each other but not those of another radio field.
          auto* radio = new CFlatRadioButton(this, id, ToWx(f.choices[c]), wxDefaultPosition, wxDefaultSize,
                                          c == 0 ? wxRB_GROUP : 0);
          if (c < f.choiceTips.size() && !f.choiceTips[c].IsEmpty()) radio->SetToolTip(ToWx(f.choiceTips[c]));
          radio->Bind(wxEVT_RADIOBUTTON, [this, index, c](wxCommandEvent&) { EditedByUser(index, CString::FromInt(int(c))); });
          row.radios.push_back(radio);
          line->Add(radio, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
        }
        // The first button stands for the whole group in m_controls, or null if there are no
        // choices. ReadControls and WriteControls therefore test row.radios before they look at
        // the control.
        control = row.radios.empty() ? nullptr : row.radios.front();
        break;
      }
      case SActionDialogField::kList: {
        auto* list = new wxDataViewListCtrl(this, f.id, wxDefaultPosition, wxSize(220, 90),
                                            wxDV_SINGLE | wxDV_ROW_LINES);
        // Column 0 holds the running number and column 1 the argument's text; the cell editing,
        // ReadControls and WriteControls all address the text by that index 1.
        list->AppendTextColumn("Seq", wxDATAVIEW_CELL_INERT, 36);
        // The cells are typed in the fields' own text field (EditCell).
        list->AppendTextColumn("Arg", wxDATAVIEW_CELL_INERT, 170);
        list->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) { ApplyViewRules(); });
        list->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this, index, list](wxDataViewEvent& e) {
          const int row = list->ItemToRow(e.GetItem());
          // Opened after the event, so that the list has finished its own handling of the
          // activation before the cell's text field takes the focus from it.
          if (row >= 0) CallAfter([this, index, row] { EditCell(index, row); });
        });
        control = list;
        line->Add(new wxStaticText(this, 1271, "("), 0, wxALIGN_TOP | wxRIGHT, 2);
        line->Add(list, 1, wxEXPAND);
        line->Add(new wxStaticText(this, 1274, ")"), 0, wxALIGN_BOTTOM | wxLEFT, 2);
        auto* buttons = new wxGridSizer(2, 2, 2);
        // The ids are also the commands ListCommand switches on, and ApplyViewRules and
        // EndCellEdit compare the same numbers, so a change here has to be made there too.
        static const struct {
          int id;
          const char* text;
          const char* tip;
        } kButtons[] = {{1041, "+", "Add a parameter to the function"},
                        {2217, "\u2191", "Move the selected parameter up in the list"},
                        {2444, "\u00d7", "Remove the selected parameter from the function"},
                        {2216, "\u2193", "Move the selected parameter down in the list"}};
        for (const auto& b : kButtons) {
          auto* button = new wxButton(this, b.id, wxString::FromUTF8(b.text), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
          button->SetToolTip(b.tip);
          const int command = b.id;
          button->Bind(wxEVT_BUTTON, [this, index, command](wxCommandEvent&) { ListCommand(index, command); });
          buttons->Add(button, 0, wxEXPAND);
          row.listButtons.push_back(button);
        }
        line->Add(buttons, 0, wxLEFT, 4);
        break;
      }
      default: {
        row.leftMark = MakeMark(this);
        line->Add(row.leftMark, 0, wxALIGN_CENTER_VERTICAL);
        // Suggestions are offered in two ways: these two fields get them in the list of a combo
        // box, all others through the menu button made further down. For a combo box row.menu
        // therefore stays null.
        const bool targetList = f.suggestions && (f.id == 1029 || f.id == 1023);
        // Always, behind its "(e)" toggle, or while the model says so.
        const bool holdsScript = f.check || f.expression || !f.toggle.IsEmpty() || f.expressionWhen;
        const bool severalLines = f.kind == SActionDialogField::kMultilineText;
        if (targetList) {
          // The clips and scenes to pick from, or a path typed.
          // A path is an expression: checked and coloured as it is typed.
          auto* combo = new CXComboBoxForScript;
          combo->m_bCheckAsExpression = true;
          combo->Create(this, f.id, wxString(), wxDefaultPosition, wxSize(260, -1), wxCB_DROPDOWN | enter);
          combo->Bind(wxEVT_COMBOBOX_DROPDOWN, [this, index](wxCommandEvent& e) {
            FillSuggestions(index);
            e.Skip();
          });
          combo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { Changed(); });
          control = combo;
        } else if (holdsScript) {
          // Script checked as it is typed: red while it does not parse as
          // what the field takes now. A text that is literal or an
          // expression is script while it is an expression only. Several
          // lines keep their indent on Enter.
          auto* script = new CXEditForScript;
          if (severalLines)
            script->Create(this, f.id, wxString(), wxDefaultPosition, wxSize(260, 70), wxTE_MULTILINE);
          else
            script->Create(this, f.id, wxString(), wxDefaultPosition, wxSize(260, -1), enter);
          control = script;
        } else if (severalLines) {
          control = new wxTextCtrl(this, f.id, wxString(), wxDefaultPosition, wxSize(260, 70), wxTE_MULTILINE);
        } else {
          control = new wxTextCtrl(this, f.id, wxString(), wxDefaultPosition, wxSize(260, -1), enter);
        }
        // A field that holds script shows the dialog's script menu on a
        // right click (ContextMenu), not the plain edit menu.
        if (targetList || holdsScript) {
          m_scriptControls.push_back(control);
          if (auto* script = dynamic_cast<CXNoColourEditForScript*>(control)) script->m_bForwardContextMenu = true;
          if (auto* combo = dynamic_cast<CXComboBoxForScript*>(control)) combo->SetForwardContextMenu(true);
        }
        // A field of several lines is made without wxTE_PROCESS_ENTER and keeps Enter for its line
        // breaks; its text is reported when it loses the focus.
        if (live && !severalLines)
          control->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { Changed(); });
        // A text field left with a value other than the one shown.
        control->Bind(wxEVT_KILL_FOCUS, [this, index](wxFocusEvent& e) {
          // The control has to see the loss of focus as well, hence Skip. The comparison is with
          // m_shown, the text the form itself last put there, so passing through an untouched
          // field with Tab reports nothing.
          e.Skip();
          if (auto* entry = dynamic_cast<wxTextEntry*>(m_controls[size_t(index)]);
              entry && FromWx(entry->GetValue()) != m_shown[size_t(index)])
            Changed();
        });
        line->Add(control, 1, severalLines ? int(wxEXPAND) : int(wxALIGN_CENTER_VERTICAL));
        if (f.suggestions && !targetList) {
          // The menu of ready-made values (labels, properties, windows...).
          row.menu = new wxButton(this, wxID_ANY, wxString::FromUTF8("\u25be"), wxDefaultPosition, wxDefaultSize,
                                  wxBU_EXACTFIT);
          row.menu->SetToolTip(f.menuTip.IsEmpty() ? tip : ToWx(f.menuTip));
          row.menu->Bind(wxEVT_BUTTON, [this, index](wxCommandEvent&) { ShowMenu(index); });
          line->Add(row.menu, 0, wxALIGN_CENTER_VERTICAL);
        }
        if (f.multiline) {
          // A small button beside the field opens the expression editor.
          auto* button = new wxButton(this, wxID_ANY, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
          button->SetToolTip(ToWx(LoadString(2693)));
          button->Bind(wxEVT_BUTTON, [this, index](wxCommandEvent&) {
            if (EditExpression(index)) Changed();
          });
          line->Add(button, 0, wxLEFT, 2);
          // A null entry marks a field without such a button, and EditExpression refuses to open
          // for it.
          m_expressionButtons[i] = button;
        }
        row.rightMark = MakeMark(this);
        line->Add(row.rightMark, 0, wxALIGN_CENTER_VERTICAL);
        if (!f.after.IsEmpty()) {
          row.after = new wxStaticText(this, f.afterId ? f.afterId : int(wxID_ANY), ToWx(f.after));
          // A block's closing text sits at its bottom, as in the script.
          line->Add(row.after, 0,
                    (severalLines ? wxALIGN_BOTTOM : wxALIGN_CENTER_VERTICAL) | wxLEFT, 2);
        }
        break;
      }
    }
    if (control) {
      control->SetName(ToWx(f.label));
      // A tip given earlier wins, such as the first radio button's own from choiceTips.
      if (!control->GetToolTip()) control->SetToolTip(tip);
    }
    m_controls[i] = control;
    grid->Add(line, 1, wxEXPAND);
  }
  if (fields.empty()) grid->Add(new wxStaticText(this, wxID_ANY, "This action has no options."));
  sizer->Add(grid, 1, wxEXPAND);
  Bind(wxEVT_CONTEXT_MENU, &CActionFields::ContextMenu, this);
  // Tab released in a script field that kept the keyboard (the form's only
  // field): its text is applied as leaving it would.
  Bind(EVT_APPLYANDUPDATE, [this](wxCommandEvent& e) {
    // The sender may be a window that is no field, so it is looked up first; its offset in
    // m_controls is the field number for m_shown.
    const auto at = std::find(m_controls.begin(), m_controls.end(), e.GetEventObject());
    if (at == m_controls.end()) return;
    const size_t index = size_t(at - m_controls.begin());
    if (auto* entry = dynamic_cast<wxTextEntry*>(*at); entry && FromWx(entry->GetValue()) != m_shown[index]) Changed();
  });
  // Runs after the loop, because it looks for the control of the "Sound:" field, and before
  // WriteControls, which chooses the icon for the sound's name.
  if (dynamic_cast<CActionPlaySound*>(m_action)) BuildSoundLibrary(sizer);
  SetSizer(sizer);
  WriteControls();
}

void CActionFields::BuildSoundLibrary(wxSizer* sizer) {
  // The library's sounds as icons beside the buttons that act on them; the
  // icon chosen is the sound played.
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  auto* column = new wxBoxSizer(wxVERTICAL);
  struct SButton {
    int id;
    const char* label;
    const char* tip;
  };
  static const SButton buttons[] = {
      {kIdSoundImport, "Import...", "Import content from an external file"},
      {kIdSoundReload, "Reload", "Reload the content from the external file"},
      {kIdSoundDelete, "Delete", "Delete the selected content"},
      {kIdSoundDetails, "Details...", "Edit the properties or details of this content"},
      {kIdSoundEffect, "Sound Effect...", "The settings for playing this media"},
  };
  for (const SButton& b : buttons) {
    auto* button = new wxButton(this, b.id, b.label);
    button->SetToolTip(b.tip);
    column->Add(button, 0, wxEXPAND | wxBOTTOM, 2);
    button->Bind(wxEVT_BUTTON, [this, id = b.id](wxCommandEvent&) { SoundCommand(id); });
    if (b.id == kIdSoundEffect) m_soundEffect = button;
  }
  row->Add(column, 0, wxRIGHT, 6);
  m_picker = new CLibraryPicker(this, kIdSoundPicker, wxDefaultPosition, wxSize(200, 110));
  m_picker->SetToolTip("Library content");
  m_picker->Fill(CLibraryPicker::kSounds, wxSize(16, 16));
  // The picker tells its parent of a click.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SoundPicked(); }, kIdSoundPicker);
  Bind(EVT_LIBPICKER_CONTEXTMENU, [this](wxContextMenuEvent& e) { SoundContextMenu(e.GetPosition()); });
  row->Add(m_picker, 1, wxEXPAND);
  sizer->Add(row, 0, wxEXPAND | wxTOP, 6);
  // A sound's name typed shows its icon chosen.
  if (wxWindow* field = GetFieldControl(CString(u"Sound:")))
    field->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
      // Typing reaches the model and the picker at once but is not reported by Changed, which
      // waits until the field is left. WriteControls sets texts with ChangeValue, which sends no
      // wxEVT_TEXT, so the form's own updates do not come through here.
      e.Skip();
      ReadControls();
      SelectTypedSound();
      ApplyViewRules();
    });
}

// Takes the name from the model, not from the field, so typed text counts only after ReadControls.
// An icon that already has the name stays chosen; otherwise the last item of that name is taken,
// and identity stays 0 if there is none.
void CActionFields::SelectTypedSound() {
  if (!m_picker) return;
  m_picker->Fill(CLibraryPicker::kSounds, wxSize(16, 16));
  const CString name = m_model->GetValueOf(CString(u"Sound:"));
  const LibraryPickerItem* current = m_picker->GetCurrentItem();
  if (current && current->name == name) return;
  std::uintptr_t identity = 0;
  for (const LibraryPickerItem& item : m_picker->GetItems())
    if (item.name == name) identity = item.identity;
  m_picker->SelectIdentity(identity);
}

void CActionFields::SoundPicked() {
  const LibraryPickerItem* item = m_picker ? m_picker->GetCurrentItem() : nullptr;
  if (!item) return;
  // Read first, so that text typed in the other fields is in the model when WriteControls writes
  // every field back.
  ReadControls();
  const int field = m_model->FindField(CString(u"Sound:"));
  // The sound already played: nothing changes, nothing is recorded.
  if (field < 0 || m_model->GetValue(field) == item->name) {
    ApplyViewRules();
    return;
  }
  m_model->SetValue(field, item->name);
  WriteControls();
  Changed();
}

// Carries out a button or menu command by its id. Import returns true as soon as it is queued, and
// the sound settings return true whatever came of them; reload, delete and details return whether
// the picker did it.
bool CActionFields::SoundCommand(int id) {
  const LibraryPickerItem* item = m_picker ? m_picker->GetCurrentItem() : nullptr;
  bool done = false;
  switch (id) {
    case kIdSoundImport: {
      // The document's own import of sounds to the library, run after this
      // click; the new sounds then show here.
      wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
      if (!top) return false;
      // The queued call may run when the form or the top window is already gone, so both are held
      // weakly and tested before use.
      wxWeakRef<CLibraryPicker> picker(m_picker);
      wxWeakRef<wxWindow> frame(top);
      top->CallAfter([picker, frame] {
        if (!frame) return;
        if (CCmdTarget* target = XContextMenuManager::CommandTargetFor(frame.get())) target->ExecuteCommand(33514);
        if (picker) picker->Refill();
      });
      return true;
    }
    case kIdSoundReload:
      if (item) {
        wxBusyCursor wait;
        done = m_picker->ReloadCurrent();
      }
      break;
    case kIdSoundDelete:
      done = item && m_picker->DeleteCurrent();
      break;
    case kIdSoundDetails:
      done = item && m_picker->EditCurrent();
      break;
    case kIdSoundEffect:
      if (EditSoundSettings()) Changed();
      return true;
    default: return false;
  }
  if (done) {
    // The library may have changed under the picker, so it is filled anew, and the icon is chosen
    // again by the name the model still holds.
    m_picker->Refill();
    SelectTypedSound();
    ApplyViewRules();
  }
  return done;
}

void CActionFields::SoundContextMenu(const wxPoint& screen) {
  if (!m_picker || !m_picker->GetCurrentItem()) return;
  wxMenu menu;
  menu.Append(kIdSoundReload, "&Reload");
  menu.Append(kIdSoundDelete, "&Delete");
  menu.AppendSeparator();
  menu.Append(kIdSoundDetails, "&Details...");
  ApplyContextMenuTexts(menu, context_menu_id::kActionSound);
  const wxPoint client = ScreenToClient(screen);
  const UINT chosen = XContextMenuManager::ShowOwnMenu(&menu, client.x, client.y, this);
  // The menu uses the ids of the buttons, so one method serves both; 0 means that nothing was
  // chosen.
  if (chosen) SoundCommand(int(chosen));
}

void CActionFields::ContextMenu(wxContextMenuEvent& e) {
  // A script field's right click: the script menu with its snippets, acting
  // on that field; an inserted snippet is an edit of the field.
  auto* from = dynamic_cast<wxWindow*>(e.GetEventObject());
  auto* entry = dynamic_cast<wxTextEntry*>(from);
  const bool script = std::find(m_scriptControls.begin(), m_scriptControls.end(), from) != m_scriptControls.end();
  if (!script || !entry || !HasScriptSnippetMenu()) {
    e.Skip();
    return;
  }
  wxPoint at = e.GetPosition();
  // wxDefaultPosition means that the menu was asked for with the keyboard; it then opens at the
  // lower left corner of the field.
  if (at == wxDefaultPosition) at = from->ClientToScreen(wxPoint(0, from->GetSize().y));
  const auto* field = dynamic_cast<CXNoColourEditForScript*>(from);
  if (RunScriptSnippetMenu(field ? field->GetContextMenuId() : 9170, *entry, from, at, this)) Changed();
}

// By the time the event arrives the control already shows the new value, so ReadControls would
// hide the change from the model. The old value is put back before Edit is called: for a box just
// ticked, ReadControls stores "1", SetValue restores "0", and Edit then gets the step from "0" to
// "1".
void CActionFields::EditedByUser(int field, const CString& value) {
  const CString old = m_model->GetValue(field);
  ReadControls();
  m_model->SetValue(field, old);
  m_model->Edit(field, value);
  WriteControls();
  Changed();
}

void CActionFields::ShowMenu(int field) {
  ReadControls();
  const std::vector<CString> entries = m_model->GetSuggestions(field);
  wxMenu menu;
  // Entries in submenus go into them, each submenu where its first entry
  // falls.
  std::vector<std::pair<std::vector<CString>, wxMenu*>> submenus;
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::vector<CString> path = m_model->GetSuggestionSubmenus(field, entries[i]);
    wxMenu* into = &menu;
    for (size_t depth = 1; depth <= path.size(); ++depth) {
      // A submenu is known by its whole path, so equal captions under different parents stay
      // apart. For the path {A, B}, depth 1 finds or makes {A}, depth 2 finds or makes {A, B}
      // inside it, and the entry goes into the second.
      const std::vector<CString> prefix(path.begin(), path.begin() + long(depth));
      auto found = std::find_if(submenus.begin(), submenus.end(), [&](const auto& s) { return s.first == prefix; });
      if (found == submenus.end()) {
        auto* sub = new wxMenu;
        // The parent menu owns the submenu from here on and deletes it along with itself; the
        // submenus vector only borrows the pointer.
        into->AppendSubMenu(sub, ToWx(path[depth - 1]));
        submenus.emplace_back(prefix, sub);
        into = sub;
      } else {
        into = found->second;
      }
    }
    // The id carries the entry's position: the third entry has i = 2 and id wxID_HIGHEST + 3, and
    // the subtraction after the menu closes gives 2 again.
    into->Append(int(wxID_HIGHEST + 1 + i), ToWx(entries[i]));
  }
  const int chosen = GetPopupMenuSelectionFromUser(menu, m_rows[size_t(field)].menu->GetPosition() +
                                                             wxPoint(0, m_rows[size_t(field)].menu->GetSize().y));
  if (chosen == wxID_NONE) return;
  const size_t entry = size_t(chosen - wxID_HIGHEST - 1);
  if (entry < entries.size()) PickEntry(m_model->GetFields()[size_t(field)].label, entries[entry]);
}

// Finds the field by its label and does nothing if there is none. The controls are read first, so
// that Pick works on what is typed now and WriteControls loses none of it.
void CActionFields::PickEntry(const CString& label, const CString& entry) {
  const int field = m_model->FindField(label);
  if (field < 0) return;
  ReadControls();
  m_model->Pick(field, entry);
  WriteControls();
  Changed();
}

void CActionFields::ListCommand(int field, int command) {
  // A cell being typed keeps its text; the command applies it with its own.
  if (m_cellField >= 0) {
    StoreCellText();
    // Cleared before Hide, because hiding the text field can take its focus away, and its focus
    // handler does nothing once no cell is being edited.
    m_cellField = m_cellRow = -1;
    m_cellEditor->Hide();
  }
  ReadControls();
  auto* list = dynamic_cast<wxDataViewListCtrl*>(m_controls[size_t(field)]);
  if (!list) return;
  std::vector<CString> items = CActionDialogModel::SplitItems(m_model->GetValue(field));
  const int selected = list->GetSelectedRow();
  const int count = int(items.size());
  int select = selected;
  switch (command) {
    case 1041:  // add: after the selected row, or at the end
      // With three rows and row 1 selected, the new one goes in at 2; with the last row or none
      // selected it goes in at 3, the end.
      select = selected < 0 || selected == count - 1 ? count : selected + 1;
      items.insert(items.begin() + select, CString());
      break;
    case 2444:  // remove
      if (selected < 0 || selected >= count) return;
      items.erase(items.begin() + selected);
      // The selection stays at its position or moves to the new last row: removing row 2 of three
      // gives min(2, 1) = 1, and removing the only row gives -1.
      select = items.empty() ? -1 : std::min(selected, int(items.size()) - 1);
      break;
    case 2217:  // up
      if (selected <= 0 || selected >= count) return;
      std::swap(items[size_t(selected)], items[size_t(selected - 1)]);
      select = selected - 1;
      break;
    case 2216:  // down
      if (selected < 0 || selected >= count - 1) return;
      std::swap(items[size_t(selected)], items[size_t(selected + 1)]);
      select = selected + 1;
      break;
    default: return;
  }
  m_model->SetValue(field, CActionDialogModel::JoinItems(items));
  WriteControls();
  // WriteControls restores the old selection by position when it rebuilds the list, so the row
  // meant here is selected after it. ApplyViewRules has to run again because the list buttons
  // depend on the selected row.
  if (select >= 0 && select < list->GetItemCount()) {
    list->SelectRow(select);
    list->EnsureVisible(list->RowToItem(select));
  }
  ApplyViewRules();
  Changed();
  // A new argument is typed in its cell at once.
  if (command == 1041 && select >= 0 && select < list->GetItemCount()) EditCell(field, select);
}

// One text field, made on first use, serves the cells of every list. It is laid over the cell, and
// m_cellField and m_cellRow say which cell it stands for; both are -1 while none is edited.
void CActionFields::EditCell(int field, int row) {
  // Ending the earlier edit calls Changed, whose listener may alter the form, so the field and row
  // are checked only after it.
  if (m_cellField >= 0) EndCellEdit(true);
  if (field < 0 || field >= int(m_controls.size())) return;
  auto* list = dynamic_cast<wxDataViewListCtrl*>(m_controls[size_t(field)]);
  if (!list || row < 0 || row >= list->GetItemCount() || !list->IsEnabled()) return;
  const wxDataViewItem item = list->RowToItem(row);
  list->SelectRow(row);
  list->EnsureVisible(item, list->GetColumn(1));
  ApplyViewRules();
  if (!m_cellEditor) {
    m_cellEditor = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    m_cellEditor->SetName("Argument cell");
    m_cellEditor->Hide();
    // Tab, Shift+Tab, Return and Esc are the cell's while it is edited,
    // never the dialog's (its OK, Cancel and focus order).
    m_cellEditor->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
      if (m_cellField < 0) {
        e.Skip();
        return;
      }
      switch (e.GetKeyCode()) {
        case WXK_TAB:
          // Ctrl+Tab and Alt+Tab are not the cell's: they leave the switch and are passed on with
          // Skip.
          if (e.ControlDown() || e.AltDown()) break;
          TabToNextCell(e.ShiftDown());
          return;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
          EndCellEdit(true);
          return;
        case WXK_ESCAPE:
          EndCellEdit(false);
          return;
        default: break;
      }
      e.Skip();
    });
    m_cellEditor->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) {
      if (m_cellField >= 0) EndCellEdit(true);
    });
    // Leaving the field (a click on OK, on a button or elsewhere) keeps the
    // text: it is in the row at once, so the click's own command sees it.
    m_cellEditor->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
      e.Skip();
      if (m_cellField < 0) return;
      StoreCellText();
      const int field = m_cellField, row = m_cellRow;
      // Put off until the focus has settled. By then a button's command may have ended this edit
      // or another cell may have been opened, so field and row are compared; if the focus has come
      // back, the edit simply goes on.
      CallAfter([this, field, row] {
        if (m_cellField == field && m_cellRow == row && m_cellEditor && !m_cellEditor->HasFocus()) EndCellEdit(true);
      });
    });
  }
  m_cellField = field;
  m_cellRow = row;
  // Over the text cell, in the fields' coordinates.
  wxRect cell = list->GetItemRect(item, list->GetColumn(1));
  const wxPoint origin = ScreenToClient(list->GetScreenPosition());
  // If the list gives no rectangle for the cell, the field goes to the list's top left corner at
  // its full width.
  if (cell.IsEmpty()) cell = wxRect(0, 0, list->GetClientSize().x, m_cellEditor->GetBestSize().y);
  // The field is at least its natural height and centred on the row: a cell 18 high and a best
  // height of 24 give (18 - 24) / 2 = -3, so it stands out by 3 above and 3 below.
  const int height = std::max(cell.height, m_cellEditor->GetBestSize().y);
  m_cellEditor->SetSize(origin.x + cell.x, origin.y + cell.y + (cell.height - height) / 2,
                        std::min(cell.width, list->GetClientSize().x - cell.x), height);
  m_cellEditor->ChangeValue(list->GetTextValue(unsigned(row), 1));
  m_cellEditor->Show();
  m_cellEditor->Raise();
  m_cellEditor->SetFocus();
  m_cellEditor->SetInsertionPointEnd();
}

// Moves the typed text into the list only; it reaches the model with the next ReadControls, which
// calls this itself for the list being edited. Nothing happens when no cell is open or its row no
// longer exists.
void CActionFields::StoreCellText() {
  if (m_cellField < 0 || !m_cellEditor) return;
  auto* list = dynamic_cast<wxDataViewListCtrl*>(m_controls[size_t(m_cellField)]);
  if (!list || m_cellRow >= list->GetItemCount()) return;
  const wxString text = m_cellEditor->GetValue();
  if (list->GetTextValue(unsigned(m_cellRow), 1) != text) list->SetTextValue(text, unsigned(m_cellRow), 1);
}

void CActionFields::EndCellEdit(bool keep) {
  if (m_cellField < 0) return;
  const int field = m_cellField;
  if (keep) StoreCellText();
  // Reset before Hide and SetFocus: either can take the focus from the cell, and its handler would
  // then store the text even when keep is false.
  m_cellField = -1;
  m_cellRow = -1;
  // Asked before Hide, as a hidden field no longer tells. The list gets the keyboard only if the
  // cell had it, so a click elsewhere keeps the focus it has just set.
  const bool hadFocus = m_cellEditor->HasFocus();
  m_cellEditor->Hide();
  auto* list = dynamic_cast<wxDataViewListCtrl*>(m_controls[size_t(field)]);
  if (hadFocus && list) list->SetFocus();
  if (!keep) return;
  // The edit is applied, unless the focus went to Add or Remove, whose
  // own command applies it.
  ReadControls();
  wxWindow* focus = wxWindow::FindFocus();
  for (wxButton* b : m_rows[size_t(field)].listButtons)
    if (b == focus && (b->GetId() == 1041 || b->GetId() == 2444)) return;
  Changed();
}

void CActionFields::TabToNextCell(bool back) {
  const int field = m_cellField;
  const int row = m_cellRow;
  auto* list = dynamic_cast<wxDataViewListCtrl*>(m_controls[size_t(field)]);
  if (!list) return;
  // Field and row were copied above because this sets both to -1. Changed may also alter the list,
  // so the row count is asked for afterwards.
  EndCellEdit(true);
  const int next = back ? row - 1 : row + 1;
  if (next < 0) return;
  if (next >= list->GetItemCount()) {
    // Past the last cell: a new argument at the end, open for typing.
    if (list->GetItemCount() > 0) list->SelectRow(list->GetItemCount() - 1);
    // With the last row selected, ListCommand inserts behind it and opens the new cell itself:
    // with three rows, Tab in row 2 adds and opens row 3.
    ListCommand(field, 1041);
    return;
  }
  EditCell(field, next);
}

// Does by window id what a click on the control does. The state is set first and EditedByUser
// called after it, the order of a real click, and the first control with the id wins.
void CActionFields::ClickControl(int id) {
  for (size_t i = 0; i < m_rows.size(); ++i) {
    const SActionDialogField& f = m_model->GetFields()[i];
    for (size_t c = 0; c < m_rows[i].radios.size(); ++c)
      if (m_rows[i].radios[c]->GetId() == id) {
        m_rows[i].radios[c]->SetValue(true);
        EditedByUser(int(i), CString::FromInt(int(c)));
        return;
      }
    for (wxButton* b : m_rows[i].listButtons)
      if (b->GetId() == id) {
        ListCommand(int(i), id);
        return;
      }
    if (f.kind == SActionDialogField::kToggle && f.id == id) {
      auto* box = dynamic_cast<CFlatCheckBox*>(m_controls[i]);
      box->SetValue(!box->GetValue());
      EditedByUser(int(i), CString(box->GetValue() ? u"1" : u"0"));
      return;
    }
  }
}

wxWindow* CActionFields::GetControlById(int id) const {
  for (size_t i = 0; i < m_rows.size(); ++i) {
    for (CFlatRadioButton* r : m_rows[i].radios)
      if (r->GetId() == id) return r;
    for (wxButton* b : m_rows[i].listButtons)
      if (b->GetId() == id) return b;
    if (m_model->GetFields()[i].id == id) return m_controls[i];
  }
  return nullptr;
}

CString CActionFields::GetMarkText(const CString& label, bool right) const {
  const int i = m_model->FindField(label);
  if (i < 0) return CString();
  wxStaticText* mark = right ? m_rows[size_t(i)].rightMark : m_rows[size_t(i)].leftMark;
  return mark && mark->IsShown() ? FromWx(mark->GetLabel()) : CString();
}

wxWindow* CActionFields::GetMenuButton(const CString& label) const {
  const int i = m_model->FindField(label);
  return i >= 0 ? m_rows[size_t(i)].menu : nullptr;
}

// A field that cannot change between literal text and expression always counts as script; one that
// can follows the model's present answer.
bool CActionFields::ScriptModeOf(int field) const {
  const SActionDialogField& f = m_model->GetFields()[size_t(field)];
  const bool switchable = !f.toggle.IsEmpty() || bool(f.expressionWhen);
  return !switchable || m_model->IsExpression(field);
}

// Brings captions, visibility and enabling in line with the model. Typed text counts only once
// ReadControls has stored it, whereas the selected row of a list and the chosen sound are asked of
// the controls themselves.
void CActionFields::ApplyViewRules() {
  const auto& fields = m_model->GetFields();
  for (size_t i = 0; i < fields.size(); ++i) {
    const SActionDialogField& f = fields[i];
    const int index = int(i);
    SRow& row = m_rows[i];
    const bool shown = m_model->IsShown(index);
    const bool enabled = m_model->IsEnabled(index);
    if (row.caption) {
      row.caption->Show(shown);
      row.caption->Enable(enabled);
      // Only a caption the model changes is shown anew: one the language
      // gave stays while the model's stays the same.
      if (f.kind != SActionDialogField::kToggle) {
        const CString caption = m_model->GetCaption(index);
        if (caption != row.modelCaption) {
          row.modelCaption = caption;
          row.caption->SetLabel(ToWx(caption));
        }
      }
    }
    if (row.sizer && row.caption) {
      // Acts on everything in the row, including the marks, the menu button and a toggle standing
      // beside the text. Those have conditions of their own, so they are set after this: marks and
      // menu below, the toggle in its own later turn of the loop.
      row.sizer->ShowItems(shown);
    } else if (m_controls[i]) {
      m_controls[i]->Show(shown);
    }
    if (m_controls[i]) m_controls[i]->Enable(enabled);
    if (row.after) row.after->Enable(enabled);
    if (auto* script = dynamic_cast<CXEditForScript*>(m_controls[i])) {
      // A text that is literal or an expression is script only while it is
      // an expression: literal text is shown plain and not checked.
      script->SetScriptMode(ScriptModeOf(index));
      switch (m_model->GetCheck(index)) {
        case SActionDialogField::kCheckStatements: script->ValidateAsStatements(); break;
        case SActionDialogField::kCheckExpression: script->ValidateAsExpression(); break;
        case SActionDialogField::kCheckEither: script->ValidateAsStatementsOrExpression(); break;
        case SActionDialogField::kCheckNone:
          if (!f.toggle.IsEmpty()) script->ValidateAsExpression();
          else script->ValidateAsStatementsOrExpression();
          break;
      }
    } else if (auto* combo = dynamic_cast<CXComboBoxForScript*>(m_controls[i])) {
      combo->SetScriptMode(ScriptModeOf(index));
    }
    for (size_t c = 0; c < row.radios.size(); ++c) row.radios[c]->Enable(enabled && m_model->IsChoiceEnabled(index, int(c)));
    const auto marks = m_model->GetMarks(index);
    // Both marks are made together for text fields, so one test covers the two.
    if (row.leftMark) {
      row.leftMark->SetLabel(ToWx(marks.first));
      row.rightMark->SetLabel(ToWx(marks.second));
      row.leftMark->Show(shown && !marks.first.IsEmpty());
      row.rightMark->Show(shown && !marks.second.IsEmpty());
      row.leftMark->Enable(enabled);
      row.rightMark->Enable(enabled);
    }
    // The menu of ready-made values only while the text is literal; the
    // field then widens to the mark.
    if (row.menu) {
      const bool menuShown = shown && m_model->IsMenuShown(index);
      row.menu->Show(menuShown);
      // A menu with nothing to offer (no functions, no labels) is greyed.
      if (menuShown) row.menu->Enable(enabled && (!f.suggestions || !m_model->GetSuggestions(index).empty()));
    }
    if (!row.listButtons.empty()) {
      // Only list fields have list buttons, so the control is known to be the list.
      auto* list = static_cast<wxDataViewListCtrl*>(m_controls[i]);
      const int selected = list->GetSelectedRow();
      const int count = list->GetItemCount();
      for (wxButton* b : row.listButtons) {
        bool on = enabled;
        // Add needs nothing but an enabled field. Moving up needs a row above and moving down one
        // below: of three rows, row 2 can go up but not down.
        if (b->GetId() == 2444) on = on && selected >= 0;
        if (b->GetId() == 2217) on = on && selected > 0;
        if (b->GetId() == 2216) on = on && selected >= 0 && selected < count - 1;
        b->Enable(on);
      }
    }
  }
  if (m_picker) {
    // The library buttons act on the chosen sound; its playing options
    // only while the action plays (not stops) a named sound.
    const bool chosen = m_picker->GetCurrentItem() != nullptr;
    for (int id : {kIdSoundReload, kIdSoundDelete, kIdSoundDetails})
      if (wxWindow* b = FindWindow(id)) b->Enable(chosen);
    auto* sound = dynamic_cast<CActionPlaySound*>(m_action);
    m_soundEffect->Enable(chosen && sound && !sound->IsStop() && !m_model->GetValueOf(CString(u"Sound:")).IsEmpty());
  }
  Layout();
  // Rows shown by a rule get their room: the dialog grows (never shrinks
  // under the user's hand).
  if (auto* dialog = dynamic_cast<wxDialog*>(GetParent()); dialog && dialog->GetSizer()) {
    // Each direction takes the larger size: a best size of 400 x 300 in a dialog of 450 x 260
    // gives 450 x 300. While the dialog is being constructed it has no sizer yet, and this part is
    // skipped.
    const wxSize best = dialog->GetSizer()->ComputeFittingWindowSize(dialog);
    const wxSize now = dialog->GetSize();
    if (best.x > now.x || best.y > now.y) dialog->SetSize(std::max(best.x, now.x), std::max(best.y, now.y));
    dialog->Layout();
  }
}

void CActionFields::Changed() {
  if (m_onChange) m_onChange();
}

CActionDialog::CActionDialog(wxWindow* parent, CActionObj& action)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  m_fields = new CActionFields(this, action, false);
  Finish();
}

CActionDialog::CActionDialog(wxWindow* parent, CDorvoObj& object, std::unique_ptr<CActionDialogModel> model)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  m_fields = new CActionFields(this, object, std::move(model), false);
  Finish();
}

void CActionDialog::Finish() {
  CString title = m_fields->GetModel().GetTitle();
  // The command text is the prompt, a line break and the short name.
  const int br = title.Find(u'\n');
  // For "Prompt\nName" br is 6 and Mid(7) gives "Name"; without a line break Find gives -1 and the
  // whole text is the title.
  SetTitle(ToWx(br >= 0 ? title.Mid(br + 1) : title));
  // The keyboard goes to the first field, not to OK: a value typed at
  // once lands in it (a space would press OK).
  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& e) {
    e.Skip();
    // Set now and once more after the pending events, so that a focus given to another control in
    // between does not last.
    m_fields->FocusFirstField();
    CallAfter([this] { m_fields->FocusFirstField(); });
  });
  LayOutFormDialog(*this, m_fields, UINT(m_fields->GetModel().GetTemplateId()), [this](CString& message) {
    if (!m_fields->CheckScriptFields(&message)) return false;
    // Without m_applyOnOk the values are only read and checked; they stay in the model for the
    // caller, and the action is not written.
    if (!m_applyOnOk) {
      m_fields->ReadValues();
      return m_fields->GetModel().Check(&message);
    }
    // A failure without a message counts as taken, so the dialog closes instead of putting up an
    // empty message box.
    const bool taken = ApplyToAction() || m_message.IsEmpty();
    message = m_message;
    return taken;
  });
}

void LayOutFormDialog(wxDialog& dialog, wxWindow* form, UINT templateId, std::function<bool(CString& message)> accept) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(form, 1, wxEXPAND | wxALL, 10);
  sizer->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  dialog.SetSizerAndFit(sizer);
  ApplyDialogTexts(&dialog, templateId);
  dialog.Bind(wxEVT_BUTTON, [&dialog, accept = std::move(accept)](wxCommandEvent& e) {
    // Command events of other buttons climb up to the dialog as well; they are passed on, so
    // Cancel keeps its usual handling. OK is not passed on, so the dialog ends only when accept
    // agrees.
    if (e.GetId() != wxID_OK) {
      e.Skip();
      return;
    }
    CString message;
    if (accept(message)) dialog.EndModal(wxID_OK);
    else AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
  });
}

// The message of an earlier attempt is cleared first, because Finish tells a failure without a
// message by the text being empty.
bool CActionDialog::ApplyToAction() {
  m_message.Empty();
  return m_fields->ApplyToAction(&m_message);
}

void CActionFields::SetSymbol(CSymbolObj* symbol) {
  m_symbol = symbol;
  // The model gets the symbol before the loop, since FillSuggestions asks the model for the
  // entries.
  m_model->SetScriptOwner(symbol);
  for (size_t i = 0; i < m_controls.size(); ++i) {
    FillSuggestions(int(i));
    if (auto* script = dynamic_cast<CXEditForScript*>(m_controls[i])) script->SetOwningSymbol(symbol);
  }
  ApplyViewRules();
}

void CActionFields::FillSuggestions(int field) {
  auto* combo = dynamic_cast<wxComboBox*>(m_controls[size_t(field)]);
  if (!combo) return;
  // The lists follow what the other fields say now (a goto's labels are
  // those of the target typed).
  ReadControls();
  const wxString text = combo->GetValue();
  wxArrayString items;
  for (const CString& entry : m_model->GetSuggestions(field)) items.Add(ToWx(entry));
  if (items == combo->GetStrings()) return;
  // Set replaces the entries and can drop the typed text, so that was saved above and is put back
  // with ChangeValue, which sends no event. An unchanged list is not touched at all.
  combo->Set(items);
  combo->ChangeValue(text);
}

std::vector<CString> CActionFields::GetOfferedEntries(const CString& label) const {
  std::vector<CString> out;
  // A combo box reports the entries it was last filled with, while the entries behind a menu
  // button are worked out at the time of the call.
  if (auto* combo = dynamic_cast<wxComboBox*>(GetFieldControl(label))) {
    for (const wxString& item : combo->GetStrings()) out.push_back(FromWx(item));
  } else if (const int i = m_model->FindField(label); i >= 0 && m_model->IsMenuShown(i)) {
    // A menu button's entries, worked out from what the fields say now.
    const_cast<CActionFields*>(this)->ReadControls();
    out = m_model->GetSuggestions(i);
  }
  return out;
}

// SetValue sends wxEVT_TEXT just as typing does. m_shown keeps the earlier text, so leaving the
// field afterwards reports the change.
void CActionFields::SetFieldText(const CString& label, const CString& text) {
  if (auto* entry = dynamic_cast<wxTextEntry*>(GetFieldControl(label))) entry->SetValue(ToWx(text));
}

wxWindow* CActionFields::GetFieldControl(const CString& label) const {
  const int i = m_model->FindField(label);
  return i >= 0 ? m_controls[size_t(i)] : nullptr;
}

wxWindow* CActionFields::GetExpressionButton(const CString& label) const {
  const int i = m_model->FindField(label);
  return i >= 0 ? m_expressionButtons[size_t(i)] : nullptr;
}

bool CActionFields::EditExpression(int field) {
  if (field < 0 || field >= int(m_controls.size()) || !m_expressionButtons[size_t(field)]) return false;
  auto* text = dynamic_cast<wxTextEntry*>(m_controls[size_t(field)]);
  if (!text) return false;
  // The editor opens on the whole text, line breaks and all (the field
  // shows it on one line): typed over, the field's own text.
  ReadControls();
  CActionDialogModel& model = *m_model;
  const CString shown = FromWx(text->GetValue());
  // Equal texts mean that the field still shows the stored text, whose line breaks must be kept; a
  // different one was typed over and becomes the new source.
  if (shown != CActionDialogModel::OneLineView(model.GetMultilineValue(field), CActionDialogModel::GetTabWidth()))
    model.SetMultilineValue(field, shown);
  const CString before = model.GetEditorStartText(field);
  ExpressionEditDialog popup(this, before, m_controls[size_t(field)]->GetScreenRect(), m_symbol);
  if (popup.DoModal() != IDOK) return false;
  CString after = popup.GetText();
  // Done before the comparison: a text that went in with \n and comes back with \r\n then counts
  // as unchanged.
  after.Replace(CString(u"\r\n"), CString(u"\n"));
  if (after == before) return false;
  model.SetMultilineValue(field, after);
  text->ChangeValue(ToWx(model.GetValue(field)));
  // Brought up to date with the control, so that leaving the field later is not taken for a second
  // edit.
  m_shown[size_t(field)] = model.GetValue(field);
  return true;
}

// Stores the raw values with SetValue, not with Edit. Radio groups and lists are told by their row
// and kind first, before the class of the control decides. If no radio button is set, the model
// keeps its value.
void CActionFields::ReadControls() {
  const auto& fields = m_model->GetFields();
  for (size_t i = 0; i < m_controls.size(); ++i) {
    wxWindow* w = m_controls[i];
    if (!m_rows[i].radios.empty()) {
      for (size_t c = 0; c < m_rows[i].radios.size(); ++c)
        if (m_rows[i].radios[c]->GetValue()) m_model->SetValue(int(i), CString::FromInt(int(c)));
    } else if (fields[i].kind == SActionDialogField::kList) {
      auto* list = static_cast<wxDataViewListCtrl*>(w);
      if (m_cellField == int(i)) StoreCellText();
      std::vector<CString> items;
      for (int r = 0; r < list->GetItemCount(); ++r) items.push_back(FromWx(list->GetTextValue(unsigned(r), 1)));
      m_model->SetValue(int(i), CActionDialogModel::JoinItems(items));
    } else if (auto* box = dynamic_cast<CFlatCheckBox*>(w)) {
      m_model->SetValue(int(i), CString(box->GetValue() ? u"1" : u"0"));
    // A combo box is a choice too in some toolkits: it is asked first.
    } else if (auto* combo = dynamic_cast<wxComboBox*>(w)) {
      m_model->SetValue(int(i), FromWx(combo->GetValue()));
    } else if (auto* choice = dynamic_cast<wxChoice*>(w)) {
      m_model->SetValue(int(i), CString::FromInt(choice->GetSelection()));
    } else if (auto* text = dynamic_cast<wxTextCtrl*>(w)) {
      m_model->SetValue(int(i), FromWx(text->GetValue()));
    }
  }
}

void CActionFields::WriteControls() {
  const auto& fields = m_model->GetFields();
  for (size_t i = 0; i < m_controls.size(); ++i) {
    wxWindow* w = m_controls[i];
    // Recorded as the text the form has put there, against which the focus handlers later tell
    // whether the user typed anything.
    m_shown[i] = m_model->GetValue(int(i));
    const wxString value = ToWx(m_shown[i]);
    if (!m_rows[i].radios.empty()) {
      // An empty value gives index 0, the first button; an index outside the group changes
      // nothing.
      long index = 0;
      value.ToLong(&index);
      if (index >= 0 && index < long(m_rows[i].radios.size())) m_rows[i].radios[size_t(index)]->SetValue(true);
    } else if (fields[i].kind == SActionDialogField::kList) {
      // Rebuilt only when it shows other texts (an edit in place stays).
      auto* list = static_cast<wxDataViewListCtrl*>(w);
      const std::vector<CString> items = CActionDialogModel::SplitItems(m_shown[i]);
      bool same = list->GetItemCount() == int(items.size());
      for (size_t r = 0; same && r < items.size(); ++r) same = FromWx(list->GetTextValue(unsigned(r), 1)) == items[r];
      if (!same) {
        // The row under the open cell is about to be deleted. The edit ends without keeping the
        // text, which also avoids a call back to ReadControls and Changed from in here.
        if (m_cellField == int(i)) EndCellEdit(false);
        const int selected = list->GetSelectedRow();
        list->DeleteAllItems();
        for (size_t r = 0; r < items.size(); ++r) {
          wxVector<wxVariant> cells;
          cells.push_back(wxVariant(wxString::Format("%d", int(r + 1))));
          cells.push_back(wxVariant(ToWx(items[r])));
          list->AppendItem(cells);
        }
        if (selected >= 0 && selected < list->GetItemCount()) list->SelectRow(selected);
      }
    } else if (auto* box = dynamic_cast<CFlatCheckBox*>(w)) {
      box->SetValue(value == "1");
    } else if (auto* combo = dynamic_cast<wxComboBox*>(w)) {
      // Written only when it differs, so the caret and selection of an untouched field stay where
      // they are.
      if (combo->GetValue() != value) combo->ChangeValue(value);
    } else if (auto* choice = dynamic_cast<wxChoice*>(w)) {
      long index = 0;
      value.ToLong(&index);
      choice->SetSelection(int(index));
    } else if (auto* text = dynamic_cast<wxTextCtrl*>(w)) {
      if (text->GetValue() != value) text->ChangeValue(value);
    }
  }
  // The icon is chosen first, because ApplyViewRules enables the library buttons by the picker's
  // current item.
  SelectTypedSound();
  ApplyViewRules();
}

bool CActionFields::EditSoundSettings() {
  auto* sound = dynamic_cast<CActionPlaySound*>(m_action);
  if (!sound || sound->IsStop()) return false;
  ReadControls();
  // The sound typed is the one the settings are for.
  const std::vector<CString> typed = [&] {
    std::vector<CString> v;
    for (size_t i = 0; i < m_controls.size(); ++i) v.push_back(m_model->GetValue(int(i)));
    return v;
  }();
  const CString before = sound->GetContentName();
  // The settings are edited on the action itself, so it takes the typed name for that time. On
  // refusal or cancel the earlier name is put back; on success the typed one stays.
  sound->SetContentName(m_model->GetValueOf(CString(u"Sound:")));
  if (!sound->CanEditSettings() || !sound->EditSettings(this)) {
    sound->SetContentName(before);
    return false;
  }
  // The options chosen there are the action's now; the other fields keep
  // what the user typed.
  m_model->Load(*m_action);
  const auto& fields = m_model->GetFields();
  // Load has replaced every value in the model with the action's. The typed ones are written back,
  // except in these three fields, which keep what was loaded after the settings were edited.
  for (size_t i = 0; i < fields.size(); ++i) {
    const bool setting = fields[i].id == 1170 || fields[i].id == 1171 || fields[i].id == 1172;
    if (!setting && typed[i] != m_model->GetValue(int(i))) m_model->SetValue(int(i), typed[i]);
  }
  WriteControls();
  return true;
}

// Stops at the first script field whose CheckNow reports something, hands out its message and
// gives it the keyboard. Hidden and disabled fields are passed over, so a text the user cannot
// reach does not hold up OK.
bool CActionFields::CheckScriptFields(CString* message) {
  for (size_t i = 0; i < m_controls.size(); ++i) {
    auto* script = dynamic_cast<CXEditForScript*>(m_controls[i]);
    if (!script || !script->IsShown() || !script->IsEnabled() || !script->CheckNow()) continue;
    if (message) *message = script->GetCheckMessage();
    script->SetFocus();
    return false;
  }
  return true;
}

// Only text fields that are shown, enabled and editable qualify; the text is selected, so typing
// replaces it. If there is none, the focus stays where it is.
void CActionFields::FocusFirstField() {
  for (wxWindow* control : m_controls) {
    auto* entry = dynamic_cast<wxTextEntry*>(control);
    if (!entry || !control->IsShown() || !control->IsEnabled() || !entry->IsEditable()) continue;
    control->SetFocus();
    entry->SelectAll();
    return;
  }
}

bool CActionFields::ApplyToAction(CString* message) {
  ReadControls();
  return m_model->Apply(*m_action, message);
}

// Returns one value for each field in the model's order. Finish calls it only to bring the model
// up to date and ignores the result.
std::vector<CString> CActionFields::ReadValues() {
  ReadControls();
  std::vector<CString> values;
  for (size_t i = 0; i < m_controls.size(); ++i) values.push_back(m_model->GetValue(int(i)));
  return values;
}

// Starts over from the action: the controls are not read first, so text not yet applied is lost.
void CActionFields::Reload() {
  m_model->Load(*m_action);
  WriteControls();
}
