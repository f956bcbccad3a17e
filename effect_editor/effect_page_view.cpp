/*
 * Builds one control set for each value a settings page lays out and keeps showing, changing and
 * reading those values until the view goes. The constructor works out the layout, makes the
 * controls section by section and then fills them; later fills reuse the same controls. An edit
 * stays in its control and only names the changed value to the m_onChange handler; Read then
 * copies the controls into a page, and Fill brings accepted values back. Formulas are the
 * exception, as they are kept in the entry itself. While m_filling is set nothing is reported, so
 * a fill can't answer itself.
 */
#include "effect_editor/effect_page_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/clrpicker.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/char_button.h"
#include "effects/effect_options.h"
#include "effects/effect_row_names.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/script_edit.h"
#include "platform/services.h"
#include "shell/framework/wx_convert.h"

namespace {

// Flags read as check boxes: the "_is..." and "_has..." variables and the
// easing's ease flags.
bool IsFlagName(const CString& name) {
  // A search from the end limited to position 0 is a prefix test, while ".ease" may stand
  // anywhere. Both callers also require an integer value, so a text or real value with such a name
  // is no check box.
  const std::string n = name.ToUtf8();
  return n.rfind("_is", 0) == 0 || n.rfind("_has", 0) == 0 || n.rfind("_camerahas", 0) == 0 ||
         n.find(".ease") != std::string::npos;
}

// Red is the lowest byte: 255 gives pure red and 0xFF0000 pure blue. A value below zero, above
// 0xFFFFFF or not a number gives black.
wxColour ColourOf(double bgr) {
  const DWORD c = bgr >= 0 && bgr <= 0xFFFFFF ? DWORD(bgr) : 0;
  return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The inverse of ColourOf for values in its range: red 16, green 32, blue 0 gives 16 + 32 * 256 =
// 8208. Alpha is dropped.
double ValueOfColour(const wxColour& c) {
  return double(DWORD(c.Red()) | DWORD(c.Green()) << 8 | DWORD(c.Blue()) << 16);
}

// CommitField compares a field with this text to see whether it was edited, so both must format a
// value alike. Fifteen digits show 0.1 as "0.1" without its binary tail; a value that is not
// finite shows as an empty field.
wxString NumberText(double v, bool integer) {
  if (!std::isfinite(v)) return wxString();
  if (integer) return wxString::Format("%ld", long(v));
  return wxString::Format("%.15g", v);
}

}  // namespace

// One value of the page with the controls that show it. The event handlers hold references to
// their entry, so it must keep its address: m_entries owns it through a pointer and may grow
// freely.
struct CEffectPageView::Entry {
  enum Kind { kCheck, kRadios, kList, kColour, kCharacter, kNumber, kInteger, kText };
  CString name;
  Kind kind = kNumber;
  wxWindow* control = nullptr;
  // The buttons in the order of the value's choices, so a button's index is the value it stands
  // for. Control then points at the first of them.
  std::vector<CFlatRadioButton*> radios;
  // The list's items by their place: the value each stands for (items that
  // may not be chosen now are left out of a list).
  std::vector<int> indexes;
  wxStaticText* label = nullptr;
  // Over each greyed part while authoring, so that the right click that
  // opens the formula reaches the page: a greyed control takes no clicks,
  // and the toolkit hands them to nothing else either.
  std::vector<wxWindow*> covers;
  // The parts the covers go over, one a cover.
  std::vector<wxWindow*> CoveredParts() const {
    // Radio buttons count one by one, since single choices can be greyed while their neighbours
    // are not.
    std::vector<wxWindow*> parts(radios.begin(), radios.end());
    if (parts.empty()) parts.push_back(control);
    return parts;
  }
  wxStaticText* unit = nullptr;
  // The slider beside a text field that it moves (null: none).
  wxSlider* slider = nullptr;
  // Set from the first thumb movement until its release, and holds back the commit in between.
  bool sliding = false;
  // The value as the last Fill gave it. Edits in the control don't reach it, which is how
  // CommitField can tell a change; only a finished formula is written straight into its
  // expression.
  EffectPageValue value;
  wxString labelText;
  // A radio button was chosen since the page was filled (a group always
  // shows one checked, also for a value that names none of them).
  bool chosen = false;
};

// A built row's label and its entries, both borrowed: the window owns the label and m_entries the
// entries. Fill uses them to hide the label of a row with no cell in sight.
struct CEffectPageView::RowWidgets {
  wxStaticText* label = nullptr;
  std::vector<Entry*> cells;
};

CEffectPageView::CEffectPageView(wxWindow* parent, const EffectSettingsPage& page)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxHSCROLL | wxTAB_TRAVERSAL),
      m_page(page),
      m_layout(LayoutOfPage(page)) {
  SetScrollRate(8, 8);
  auto* top = new wxBoxSizer(wxVERTICAL);
  for (const EffectLayoutSection& section : m_layout.sections) BuildSection(top, section);
  SetSizer(top);
  // Comes after SetSizer, because Fill ends with a layout and measures the scrolled area from the
  // sizer.
  Fill(page);
  // While custom effects are authored a right click on a value's control
  // (greyed ones too, which take no clicks of their own) opens its formula,
  // for the values whose formula the effect keeps.
  auto formulaAt = [this](const wxPoint& screen) {
    // Asked at each click, so turning authoring on or off needs no new page.
    if (!IsEffectCustomEditingEnabled()) return false;
    for (const auto& e : m_entries) {
      if (!e->value.formula) continue;
      std::vector<wxWindow*> parts{e->control};
      for (CFlatRadioButton* r : e->radios) parts.push_back(r);
      for (wxWindow* w : parts)
        if (w && w->IsShown() && w->GetScreenRect().Contains(screen)) return OpenFormulaEditor(ToWx(e->name));
    }
    return false;
  };
  Bind(wxEVT_CONTEXT_MENU, [formulaAt](wxContextMenuEvent& e) {
    // A menu opened from the keyboard has no position, so the pointer's place is used. Skipping
    // lets the usual handling go on when no formula is there.
    if (!formulaAt(e.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : e.GetPosition())) e.Skip();
  });
  Bind(wxEVT_RIGHT_DOWN, [this, formulaAt](wxMouseEvent& e) {
    // This event's position is relative to the window, while formulaAt compares screen rectangles.
    if (!formulaAt(ClientToScreen(e.GetPosition()))) e.Skip();
  });
  Bind(EVT_EDITPOPUP_FINISHED, [this](wxCommandEvent&) {
    Entry* e = Find(ToWx(m_formulaName));
    if (!e || e->value.expression == m_formulaText) return;
    // Stored before the report, so that a Read made by the handler already carries the new
    // formula.
    e->value.expression = m_formulaText;
    Report(e->name);
  });
}

// Opens the formula editor over the value's control and tells whether it did. It refuses an
// unknown name, a value without a formula, and any value while authoring is off.
bool CEffectPageView::OpenFormulaEditor(const wxString& name) {
  Entry* e = Find(name);
  if (!e || !e->control || !e->value.formula || !IsEffectCustomEditingEnabled()) return false;
  // One formula editor at a time: an open one keeps what it holds.
  if (m_formulaEditor) m_formulaEditor->Finish(false);
  // Both members must outlast this call: the editor works on the address of m_formulaText, and the
  // handler of its finish finds the value again by m_formulaName.
  m_formulaName = e->name;
  m_formulaText = e->value.expression;
  auto* editor = new CXEditPopup(&m_formulaEditor, 0, &m_formulaText);
  // The editor goes over the first button of a radio group.
  wxWindow* over = e->radios.empty() ? e->control : e->radios.front();
  if (!editor->CreateOver(over, this)) {
    delete editor;
    return false;
  }
  editor->SetToolTip("A formula for this setting: Enter takes it, Escape leaves it");
  // The editor takes the clicks over the value while it is open.
  for (wxWindow* cover : e->covers)
    if (cover) cover->Hide();
  // The covers return once the editor is gone. The work waits until the destroy event is over and
  // looks the entry up by name again rather than keeping a pointer to it.
  editor->Bind(wxEVT_DESTROY, [this, name](wxWindowDestroyEvent& done) {
    done.Skip();
    CallAfter([this, name] {
      if (Entry* gone = Find(name)) CoverGreyedParts(*gone);
    });
  });
  return true;
}

// Includes a formula entered since the last Fill. An unknown name gives the same empty string as a
// value without a formula.
CString CEffectPageView::GetFormula(const wxString& name) const {
  const Entry* e = Find(name);
  return e ? e->value.expression : CString();
}

CEffectPageView::~CEffectPageView() {
  // A field losing the focus while the page goes reports nothing; the
  // controls go while the values they stand for are still there.
  m_onChange = nullptr;
  m_filling = true;
  // Left to the base class, the children would go only after m_entries, and a late event would
  // reach an entry that no longer exists.
  DestroyChildren();
}

// Compares whole names and returns the first match, or null. The entry stays owned by the page.
CEffectPageView::Entry* CEffectPageView::Find(const wxString& name) const {
  const CString n = FromWx(name);
  for (const auto& e : m_entries)
    if (e->name == n) return e.get();
  return nullptr;
}

// Makes the control for a value, leaving it unfilled until Fill. The order of the tests decides:
// choices come first, then text, colour, character and flag, and what remains is a number field.
// An integer flag with choices therefore becomes a list or radio buttons, not a check box. A name
// the page lacks gets a number field with a default value. Radios forces buttons where
// ShowsAsRadios would prefer a list.
CEffectPageView::Entry& CEffectPageView::MakeEntry(const CString& name, const wxString& label, bool small,
                                                   bool radios) {
  auto entry = std::make_unique<Entry>();
  Entry& e = *entry;
  e.name = name;
  const EffectPageValue* v = m_page.Find(name);
  if (v) e.value = *v;
  e.labelText = label;
  const wxString tip = v ? ToWx(RowTooltip(*v)) : wxString();
  if (v && !v->choices.empty()) {
    if (radios || ShowsAsRadios(*v)) {
      e.kind = Entry::kRadios;
      for (size_t i = 0; i < v->choices.size(); ++i) {
        // The group style on the first button starts a new group that the following ones join, so
        // no other radio button may be created in between.
        auto* r = new CFlatRadioButton(this, wxID_ANY, ToWx(v->choices[i]), wxDefaultPosition, wxDefaultSize,
                                    i == 0 ? wxRB_GROUP : 0);
        const wxString own = i < v->choiceTooltips.size() ? ToWx(v->choiceTooltips[i]) : wxString();
        if (!own.IsEmpty() || !v->tooltip.IsEmpty()) r->SetToolTip(own.IsEmpty() ? ToWx(v->tooltip) : own);
        r->Bind(wxEVT_RADIOBUTTON, [this, &e](wxCommandEvent&) {
          // Must precede the report: Read ignores the buttons of a value that named none of them
          // until one is chosen.
          e.chosen = true;
          Report(e.name);
        });
        e.radios.push_back(r);
      }
      e.control = e.radios.front();
    } else {
      e.kind = Entry::kList;
      // Starts empty; PutIntoControl fills it together with the indexes that translate its
      // positions.
      auto* list = new wxChoice(this, wxID_ANY);
      list->Bind(wxEVT_CHOICE, [this, &e](wxCommandEvent&) { Report(e.name); });
      e.control = list;
    }
  } else if (v && v->kind == EffectVariable::kText) {
    e.kind = Entry::kText;
    e.control = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(small ? 60 : 120, -1),
                               wxTE_PROCESS_ENTER);
    if (v->slider) {
      // The range 0 to 1 only holds until PutIntoSlider sets the value's own.
      e.slider = new wxSlider(this, wxID_ANY, 0, 0, 1, wxDefaultPosition, wxSize(120, -1));
      if (!tip.IsEmpty()) e.slider->SetToolTip(tip);
      // The slider writes its number into the field as it moves; a drag is
      // one change, reported at the release.
      e.slider->Bind(wxEVT_SCROLL_THUMBTRACK, [&e](wxScrollEvent& event) {
        e.sliding = true;
        event.Skip();
      });
      e.slider->Bind(wxEVT_SCROLL_THUMBRELEASE, [this, &e](wxScrollEvent& event) {
        event.Skip();
        e.sliding = false;
        CommitField(e);
      });
      e.slider->Bind(wxEVT_SLIDER, [this, &e](wxCommandEvent&) {
        if (m_filling) return;
        static_cast<wxTextCtrl*>(e.control)->ChangeValue(wxString::Format("%d", e.slider->GetValue()));
        // A key press or a click beside the thumb moves the slider without a drag, so it is
        // committed at once.
        if (!e.sliding) CommitField(e);
      });
    }
  } else if (v && v->colour) {
    e.kind = Entry::kColour;
    auto* picker = new wxColourPickerCtrl(this, wxID_ANY, *wxBLACK, wxDefaultPosition, wxSize(small ? 48 : 60, -1));
    picker->Bind(wxEVT_COLOURPICKER_CHANGED, [this, &e](wxColourPickerEvent&) { Report(e.name); });
    e.control = picker;
  } else if (v && v->character) {
    e.kind = Entry::kCharacter;
    auto* button = new CCursorCharButton(this, wxID_ANY);
    button->SetCharFont(nullptr);
    // The chooser's pick reaches the page as the button's click.
    Bind(wxEVT_BUTTON, [this, &e](wxCommandEvent&) { Report(e.name); }, button->GetId());
    e.control = button;
  } else if (v && v->kind == EffectVariable::kInteger && (v->flag || IsFlagName(v->name))) {
    e.kind = Entry::kCheck;
    // The box carries its own text, so GetLabel reads it from the control.
    auto* box = new CFlatCheckBox(this, wxID_ANY, label);
    box->Bind(wxEVT_CHECKBOX, [this, &e](wxCommandEvent&) { Report(e.name); });
    e.control = box;
  } else {
    e.kind = v && v->kind == EffectVariable::kInteger ? Entry::kInteger : Entry::kNumber;
    e.control = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(small ? 46 : 72, -1),
                               wxTE_PROCESS_ENTER | wxTE_RIGHT);
  }
  if (e.kind == Entry::kText || e.kind == Entry::kNumber || e.kind == Entry::kInteger) {
    // Enter and leaving the field both commit. CommitField drops a text that equals the held
    // value, so merely passing through a field reports nothing.
    e.control->Bind(wxEVT_TEXT_ENTER, [this, &e](wxCommandEvent&) { CommitField(e); });
    e.control->Bind(wxEVT_KILL_FOCUS, [this, &e](wxFocusEvent& event) {
      event.Skip();
      if (!IsBeingDeleted()) CommitField(e);
    });
  }
  // Radio buttons are left out because they got their tips above, with a choice's own tip going
  // before the value's.
  if (!tip.IsEmpty() && e.kind != Entry::kRadios) e.control->SetToolTip(tip);
  m_entries.push_back(std::move(entry));
  return e;
}

// Lines up slider, control and unit for one cell. The unit's text is kept in the entry so that
// ShowEntry can hide and grey it with the control.
wxSizer* CEffectPageView::CellSizer(Entry& e, const CString& unit) {
  auto* cell = new wxBoxSizer(wxHORIZONTAL);
  if (e.kind == Entry::kRadios) {
    // Four or more go two a line.
    wxSizer* buttons = e.radios.size() > 3 ? static_cast<wxSizer*>(new wxGridSizer(2, 2, 8)) : cell;
    for (CFlatRadioButton* r : e.radios) buttons->Add(r, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    if (buttons != cell) cell->Add(buttons, 0, wxALIGN_CENTER_VERTICAL);
  } else {
    if (e.slider) cell->Add(e.slider, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    cell->Add(e.control, 0, wxALIGN_CENTER_VERTICAL);
  }
  if (!unit.IsEmpty()) {
    e.unit = new wxStaticText(this, wxID_ANY, ToWx(unit));
    cell->Add(e.unit, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
  }
  return cell;
}

// Builds one section into a grid that is filled strictly in order, so each row must add exactly as
// many items as there are columns, with spacers for blanks. Three headings make four grid columns,
// the first for the row labels; a form has two. A form row must have at least one cell.
void CEffectPageView::BuildSection(wxSizer* top, const EffectLayoutSection& section) {
  wxSizer* box = top;
  wxStaticBox* frame = nullptr;
  if (!section.heading.IsEmpty()) {
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, ToWx(section.heading));
    top->Add(group, 0, wxEXPAND | wxALL, 4);
    box = group;
    frame = group->GetStaticBox();
  }
  // Stored also when null, so that a box's index equals its section's index when Fill updates the
  // headings.
  m_boxes.push_back(frame);
  const bool table = section.IsTable();
  const int columns = table ? int(section.columns.size()) + 1 : 2;
  auto* grid = new wxFlexGridSizer(columns, 3, 4);
  box->Add(grid, 0, wxALL, 4);
  if (table) {
    // The heading row: a column's text, or the box that switches it on.
    grid->AddSpacer(0);
    for (size_t c = 0; c < section.columns.size(); ++c) {
      const CString toggle = c < section.columnToggles.size() ? section.columnToggles[c] : CString();
      if (!toggle.IsEmpty()) {
        const EffectPageValue* v = m_page.Find(toggle);
        // A toggle without a label shows its name.
        const wxString text = v && !v->label.IsEmpty() ? ToWx(v->label) : ToWx(toggle);
        Entry& e = MakeEntry(toggle, text, true);
        grid->Add(e.control, 0, wxALIGN_CENTER_VERTICAL);
      } else if (!section.columns[c].IsEmpty()) {
        grid->Add(new wxStaticText(this, wxID_ANY, ToWx(section.columns[c])), 0, wxALIGN_BOTTOM);
      } else {
        grid->AddSpacer(0);
      }
    }
  }
  for (const EffectLayoutRow& row : section.rows) {
    RowWidgets widgets;
    // The label column: the row's link box, then its text.
    auto* head = new wxBoxSizer(wxHORIZONTAL);
    if (!row.link.IsEmpty()) {
      Entry& link = MakeEntry(row.link, "X=Y", true);
      head->Add(link.control, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    }
    // A check box in a form names itself, so its text goes to the control and the label column
    // stays empty. The test follows the one MakeEntry uses for flags.
    const EffectPageValue* only = row.cells.size() == 1 ? m_page.Find(row.cells[0]) : nullptr;
    const bool checkInForm =
        !table && only && only->choices.empty() && only->kind == EffectVariable::kInteger &&
        (only->flag || IsFlagName(only->name));
    // A group that says what its one choice is needs no label beside it.
    wxString bare = ToWx(row.label);
    // A label "Direction:" under the heading "Direction" counts as the same text.
    if (bare.EndsWith(":")) bare.RemoveLast();
    const bool saidByHeading = !table && section.rows.size() == 1 && bare == ToWx(section.heading);
    if (!row.label.IsEmpty() && !checkInForm && !saidByHeading) {
      widgets.label = new wxStaticText(this, wxID_ANY, ToWx(row.label));
      head->Add(widgets.label, 0, wxALIGN_CENTER_VERTICAL);
    }
    grid->Add(head, 0, wxALIGN_CENTER_VERTICAL);
    if (!table) {
      // When no separate label is made, the row's text is handed to the entry instead, so GetLabel
      // can still answer.
      Entry& e = MakeEntry(row.cells[0], checkInForm || saidByHeading ? ToWx(row.label) : wxString(), false);
      e.label = widgets.label;
      grid->Add(CellSizer(e, row.units.empty() ? CString() : row.units[0]), 0, wxALIGN_CENTER_VERTICAL);
      widgets.cells.push_back(&e);
    } else if (row.radios && !row.cells.empty()) {
      // One radio button a column: under the columns' headings, or set out
      // over several rows with their own texts.
      Entry* found = Find(ToWx(row.cells[0]));
      // Buttons spread over several rows belong to one entry: the first row creates them all,
      // later rows only place theirs. With items 0, 1 in one row and 2, -1 in the next, the second
      // row places button 2 and a blank.
      Entry& e = found ? *found : MakeEntry(row.cells[0], wxString(), true, true);
      if (!found) e.label = widgets.label;
      for (size_t c = 0; c + 1 < size_t(columns); ++c) {
        const int item = row.items.empty() ? int(c) : c < row.items.size() ? row.items[c] : -1;
        if (item >= 0 && size_t(item) < e.radios.size()) {
          // The column's heading already names the choice. GetShownText takes the name from the
          // value's choices, so it doesn't need the button's text.
          if (row.items.empty()) e.radios[size_t(item)]->SetLabel(wxString());
          grid->Add(e.radios[size_t(item)], 0, wxALIGN_CENTER_VERTICAL);
        } else {
          grid->AddSpacer(0);
        }
      }
      // Only the first row records the entry. Later rows keep an empty cell list, and Fill leaves
      // their labels alone.
      if (!found) widgets.cells.push_back(&e);
    } else {
      for (size_t c = 0; c + 1 < size_t(columns); ++c) {
        const CString name = c < row.cells.size() ? row.cells[c] : CString();
        if (name.IsEmpty()) {
          grid->AddSpacer(0);
          continue;
        }
        Entry& e = MakeEntry(name, wxString(), true);
        grid->Add(CellSizer(e, c < row.units.size() ? row.units[c] : CString()), 0, wxALIGN_CENTER_VERTICAL);
        widgets.cells.push_back(&e);
      }
    }
    m_rows.push_back(widgets);
  }
}

// Shows the held value in the control without changing that value. It also renews what belongs to
// the control: the list's indexes, the slider's place and the chosen mark.
void CEffectPageView::PutIntoControl(Entry& e) {
  const EffectPageValue& v = e.value;
  switch (e.kind) {
    case Entry::kCheck: static_cast<CFlatCheckBox*>(e.control)->SetValue(v.value != 0); break;
    case Entry::kRadios:
      e.chosen = false;
      for (size_t i = 0; i < e.radios.size(); ++i) {
        // Compared as real numbers, so a value of 1.5 matches no button.
        e.radios[i]->SetValue(double(i) == v.value);
        const bool offered = i >= v.choiceEnabled.size() || v.choiceEnabled[i];
        // Buttons are enabled here, one by one, because ShowEntry handles only their visibility.
        e.radios[i]->Enable(v.enabled && offered);
      }
      break;
    case Entry::kList: {
      auto* list = static_cast<wxChoice*>(e.control);
      // The items offered now (the one chosen always).
      std::vector<int> indexes;
      wxArrayString items;
      for (size_t i = 0; i < v.choices.size(); ++i) {
        const bool offered = i >= v.choiceEnabled.size() || v.choiceEnabled[i] || double(i) == v.value;
        if (!offered) continue;
        // With three choices, the second not offered and the value 2, the indexes are 0 and 2. The
        // value is then selected at position 1, and Read turns position 1 back into 2.
        indexes.push_back(int(i));
        items.Add(ToWx(v.choices[i]));
      }
      // New items clear the selection, which is why it is set afterwards in either case.
      if (indexes != e.indexes || list->GetCount() != items.size()) {
        list->Set(items);
        e.indexes = indexes;
      }
      const auto at = std::find(e.indexes.begin(), e.indexes.end(), int(v.value));
      list->SetSelection(at == e.indexes.end() ? wxNOT_FOUND : int(at - e.indexes.begin()));
      break;
    }
    case Entry::kColour: static_cast<wxColourPickerCtrl*>(e.control)->SetColour(ColourOf(v.value)); break;
    case Entry::kCharacter:
      static_cast<CCursorCharButton*>(e.control)->SetChar(v.value >= 0 && v.value <= 255 ? int(v.value) : 0);
      break;
    case Entry::kText:
      static_cast<wxTextCtrl*>(e.control)->ChangeValue(ToWx(v.text));
      // Must follow the text, since the slider is placed by what the field holds.
      PutIntoSlider(e);
      break;
    case Entry::kNumber:
    case Entry::kInteger:
      static_cast<wxTextCtrl*>(e.control)->ChangeValue(NumberText(v.value, e.kind == Entry::kInteger));
      break;
  }
}

void CEffectPageView::PutIntoSlider(Entry& e) {
  if (!e.slider) return;
  // The ends may come in either order. With a range of -100 to 100, a field saying 150 puts the
  // slider at 100.
  const int low = std::min(e.value.sliderLow, e.value.sliderHigh), high = std::max(e.value.sliderLow, e.value.sliderHigh);
  // A slider needs room to move: a row without a range gets one step.
  if (e.slider->GetMin() != low || e.slider->GetMax() != std::max(high, low + 1))
    e.slider->SetRange(low, std::max(high, low + 1));
  // A number in the field puts the slider there; a formula leaves it.
  long n = 0;
  if (static_cast<wxTextCtrl*>(e.control)->GetValue().Strip(wxString::both).ToLong(&n))
    e.slider->SetValue(int(std::clamp<long>(n, low, high)));
}

// Applies the shown and enabled state to everything that belongs to the value: control, unit,
// slider and label.
void CEffectPageView::ShowEntry(Entry& e) {
  const bool shown = e.value.shown, enabled = e.value.enabled;
  auto set = [&](wxWindow* w) {
    if (!w) return;
    if (w->IsShown() != shown) w->Show(shown);
    if (w->IsEnabled() != enabled) w->Enable(enabled);
  };
  if (e.kind == Entry::kRadios) {
    for (CFlatRadioButton* r : e.radios)
      if (r->IsShown() != shown) r->Show(shown);
  } else {
    set(e.control);
  }
  set(e.unit);
  set(e.slider);
  if (e.label) {
    if (e.label->IsShown() != shown) e.label->Show(shown);
    e.label->Enable(enabled);
  }
}

// Puts new values into the existing controls; none are added or removed, so the page should have
// the values it was built with. The order matters: visibility decides the layout, and the layout
// decides where the covers go.
void CEffectPageView::Fill(const EffectSettingsPage& page) {
  m_filling = true;
  m_page = page;
  for (const auto& e : m_entries) {
    // A value the new page lacks keeps what it had.
    if (const EffectPageValue* v = page.Find(e->name)) e->value = *v;
    PutIntoControl(*e);
    ShowEntry(*e);
  }
  // A heading may follow a value (a slide's edges say in from or out to).
  const EffectPageLayout now = LayoutOfPage(page);
  // Sections are matched by position, and one built without a box gets none now.
  for (size_t i = 0; i < now.sections.size() && i < m_boxes.size(); ++i)
    if (m_boxes[i] && m_boxes[i]->GetLabel() != ToWx(now.sections[i].heading))
      m_boxes[i]->SetLabel(ToWx(now.sections[i].heading));
  // A table row's text goes with its cells: a linked Y row shows nothing.
  for (const RowWidgets& row : m_rows) {
    if (!row.label || row.cells.empty()) continue;
    const bool any = std::any_of(row.cells.begin(), row.cells.end(), [](const Entry* e) { return e->value.shown; });
    if (row.label->IsShown() != any) row.label->Show(any);
  }
  m_filling = false;
  // Hidden controls take no room in the sizer, so the rows must be arranged anew before the
  // scrolled area is measured.
  Layout();
  FitInside();
  for (const auto& e : m_entries) CoverGreyedParts(*e);
}

bool CEffectPageView::Layout() {
  // A resize moves the controls (a scrolled page scrolls back as it
  // grows): a cover left behind would send a right click to another
  // value's formula, or to none.
  const bool done = wxScrolledWindow::Layout();
  PlaceCovers();
  return done;
}

// Moves the visible covers that are out of place. Cover and part share a parent, so their
// rectangles compare directly. Before the first CoverGreyedParts an entry has no covers and the
// loop passes it by.
void CEffectPageView::PlaceCovers() {
  for (const auto& e : m_entries) {
    const std::vector<wxWindow*> parts = e->CoveredParts();
    for (size_t i = 0; i < parts.size() && i < e->covers.size(); ++i)
      if (wxWindow* cover = e->covers[i]; cover && parts[i] && cover->IsShown() && cover->GetRect() != parts[i]->GetRect())
        cover->SetSize(parts[i]->GetRect());
  }
}

// Brings an entry's covers in line with its state. A cover is made when first needed and
// afterwards only hidden or shown, at the same index as its part.
void CEffectPageView::CoverGreyedParts(Entry& e) {
  const std::vector<wxWindow*> parts = e.CoveredParts();
  e.covers.resize(parts.size(), nullptr);
  const bool authoring = e.value.formula && IsEffectCustomEditingEnabled();
  for (size_t i = 0; i < parts.size(); ++i) {
    wxWindow* part = parts[i];
    wxWindow*& cover = e.covers[i];
    // An enabled part needs no cover, and covering it would block its normal use.
    const bool wanted = authoring && part && part->IsShown() && !part->IsEnabled();
    if (!wanted) {
      if (cover) cover->Hide();
      continue;
    }
    if (!cover) {
      // Painting nothing: the greyed control shows through.
      cover = new wxWindow;
      // The toolkit wants this style set before the window is created, hence the creation in two
      // steps.
      cover->SetBackgroundStyle(wxBG_STYLE_TRANSPARENT);
      cover->Create(part->GetParent(), wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTRANSPARENT_WINDOW);
      // A paint handler must create its paint context even when it draws nothing, or the area
      // stays marked for repainting.
      cover->Bind(wxEVT_PAINT, [c = cover](wxPaintEvent&) { wxPaintDC dc(c); });
      cover->Bind(wxEVT_RIGHT_DOWN, [this, name = ToWx(e.name)](wxMouseEvent&) { OpenFormulaEditor(name); });
    }
    cover->SetSize(part->GetRect());
    // The cover takes the mouse from the control, so it has to show the tip itself.
    cover->SetToolTip(part->GetToolTipText());
    cover->Show();
    cover->Raise();
  }
}

// Copies the state of the controls into the given page, edited or not, and leaves the view
// unchanged. Values the page lacks are skipped, and a number that can't be read leaves the page's
// value as it was.
void CEffectPageView::Read(EffectSettingsPage& page) const {
  for (const auto& e : m_entries) {
    EffectPageValue* v = page.Find(e->name);
    if (!v) continue;
    v->expression = e->value.expression;
    switch (e->kind) {
      case Entry::kCheck: v->value = static_cast<CFlatCheckBox*>(e->control)->GetValue() ? 1 : 0; break;
      case Entry::kRadios: {
        // A value that names no button stays as it is until one is chosen.
        const double was = e->value.value;
        // With three buttons a held 7 or 0.5 names none, so whichever button looks checked is
        // ignored until the user picks one. A held 1 names a button, so the buttons are read.
        if (!e->chosen && !(was >= 0 && was < double(e->radios.size()) && was == std::floor(was))) break;
        for (size_t i = 0; i < e->radios.size(); ++i)
          if (e->radios[i]->GetValue()) v->value = double(i);
        break;
      }
      case Entry::kList: {
        const int at = static_cast<wxChoice*>(e->control)->GetSelection();
        // Without a selection the page's value stays.
        if (at >= 0 && size_t(at) < e->indexes.size()) v->value = e->indexes[size_t(at)];
        break;
      }
      case Entry::kColour:
        v->value = ValueOfColour(static_cast<wxColourPickerCtrl*>(e->control)->GetColour());
        break;
      case Entry::kCharacter: v->value = static_cast<CCursorCharButton*>(e->control)->GetChar(); break;
      case Entry::kText: v->text = FromWx(static_cast<wxTextCtrl*>(e->control)->GetValue()); break;
      case Entry::kNumber:
      case Entry::kInteger: {
        const wxString text = static_cast<wxTextCtrl*>(e->control)->GetValue().Strip(wxString::both);
        double d = 0;
        long l = 0;
        if (e->kind == Entry::kInteger ? text.ToCLong(&l) : text.ToCDouble(&d))
          v->value = e->kind == Entry::kInteger ? double(l) : d;
        break;
      }
    }
  }
}

// Ends an edit in a field: reports a real change, restores a number that can't be read, and
// ignores the rest. The held value is not updated here, so the new text counts as a change until
// Fill brings it in.
void CEffectPageView::CommitField(Entry& e) {
  if (m_filling || !m_onChange) return;
  auto* field = static_cast<wxTextCtrl*>(e.control);
  const wxString text = field->GetValue().Strip(wxString::both);
  if (e.kind == Entry::kText) {
    if (FromWx(text) != e.value.text) Report(e.name);
    else PutIntoSlider(e);
    return;
  }
  // Texts are compared, not numbers: a held 1/3 shows as 0.333333333333333, and leaving the field
  // untouched must not replace it with the shortened number.
  if (text == NumberText(e.value.value, e.kind == Entry::kInteger)) return;
  double d = 0;
  long l = 0;
  // The finite test belongs to the real number branch only, where it refuses input such as "inf".
  const bool ok = e.kind == Entry::kInteger ? text.ToCLong(&l) : text.ToCDouble(&d) && std::isfinite(d);
  if (!ok) {
    // Nothing is applied; the field shows its value again.
    PutIntoControl(e);
    // Shown after the field is restored: the box takes the focus, and a commit caused by that then
    // finds the old text and stops.
    AfxMessageBox(CString(e.kind == Entry::kInteger ? u"Enter an integer." : u"Enter a number."));
    return;
  }
  Report(e.name);
}

void CEffectPageView::Report(const CString& name) {
  if (m_filling || !m_onChange) return;
  // The handler may fill the page again (and the panel build another).
  const auto handler = m_onChange;
  // The last step here and in the callers, because the handler may have replaced this page by the
  // time it returns.
  handler(ToWx(name));
}

// Shows a value as if the user had set it, without reporting it. The held value is swapped only
// while the control is filled and then put back, so Read returns the new value while CommitField
// still sees a difference. A text field shows its text, not this number, and needs PutText.
bool CEffectPageView::PutValue(const wxString& name, double value) {
  Entry* e = Find(name);
  if (!e) return false;
  m_filling = true;
  EffectPageValue shown = e->value;
  e->value.value = value;
  PutIntoControl(*e);
  e->value = shown;
  // Set after PutIntoControl, which clears it; Read then accepts the button even when the held
  // value names none.
  e->chosen = true;
  m_filling = false;
  return true;
}

void CEffectPageView::SetCharacterFont(const wxFont& font) {
  for (const auto& e : m_entries)
    if (e->kind == Entry::kCharacter) static_cast<CCursorCharButton*>(e->control)->SetCharFont(&font);
}

// Works for the text and number fields only. The text is neither tested nor reported until the
// field is committed.
bool CEffectPageView::PutText(const wxString& name, const wxString& text) {
  Entry* e = Find(name);
  if (!e || (e->kind != Entry::kText && e->kind != Entry::kNumber && e->kind != Entry::kInteger)) return false;
  static_cast<wxTextCtrl*>(e->control)->ChangeValue(text);
  return true;
}

// For radio buttons this is the first of the group.
wxWindow* CEffectPageView::GetControl(const wxString& name) const {
  const Entry* e = Find(name);
  return e ? e->control : nullptr;
}

wxWindow* CEffectPageView::GetSlider(const wxString& name) const {
  const Entry* e = Find(name);
  return e ? e->slider : nullptr;
}

// Sections without a box are left out, so a position here need not be the section's index.
std::vector<wxString> CEffectPageView::GetHeadings() const {
  std::vector<wxString> out;
  for (wxStaticBox* box : m_boxes)
    if (box) out.push_back(box->GetLabel());
  return out;
}

// Scrolls only in the direction in which the control is not fully in sight. A radio group is
// judged by its first button.
void CEffectPageView::MakeVisible(const wxString& name) {
  const Entry* e = Find(name);
  if (!e) return;
  int ppuX = 1, ppuY = 1, viewX = 0, viewY = 0;
  GetScrollPixelsPerUnit(&ppuX, &ppuY);
  GetViewStart(&viewX, &viewY);
  const wxSize client = GetClientSize();
  // The control's place on the whole page, and the part of it in sight.
  const wxRect r(CalcUnscrolledPosition(e->control->GetPosition()), e->control->GetSize());
  // The view's start is counted in scroll steps: with 8 pixels a step, a start of 5 means 40
  // pixels.
  const wxRect seen(viewX * ppuX, viewY * ppuY, client.x, client.y);
  if (seen.Contains(r)) return;
  const int x = r.GetRight() > seen.GetRight() || r.x < seen.x ? std::max(0, r.x - 8) : seen.x;
  // Aims 8 pixels before the control. One at 500 below a view of 0 to 299 gives 492, which is step
  // 61 or pixel 488; rounding down keeps the control's top in sight.
  const int y = r.GetBottom() > seen.GetBottom() || r.y < seen.y ? std::max(0, r.y - 8) : seen.y;
  Scroll(ppuX > 0 ? x / ppuX : 0, ppuY > 0 ? y / ppuY : 0);
}

// Prefers the text beside the control, then the check box's own, then the one kept at building,
// which is empty for a plain table cell.
wxString CEffectPageView::GetLabel(const wxString& name) const {
  const Entry* e = Find(name);
  if (!e) return wxString();
  if (e->label) return e->label->GetLabel();
  if (e->kind == Entry::kCheck) return e->control->GetLabel();
  return e->labelText;
}

wxString CEffectPageView::GetShownText(const wxString& name) const {
  const Entry* e = Find(name);
  if (!e) return wxString();
  switch (e->kind) {
    case Entry::kCheck: return static_cast<CFlatCheckBox*>(e->control)->GetValue() ? "1" : "0";
    case Entry::kRadios: {
      const double v = e->value.value;
      // The fraction is cut off, so 1.5 names choice 1; a value outside the choices gives an empty
      // text.
      return v >= 0 && size_t(v) < e->value.choices.size() ? ToWx(e->value.choices[size_t(v)]) : wxString();
    }
    case Entry::kList: return static_cast<wxChoice*>(e->control)->GetStringSelection();
    case Entry::kColour: return static_cast<wxColourPickerCtrl*>(e->control)->GetColour().GetAsString(wxC2S_HTML_SYNTAX);
    case Entry::kCharacter: return CCursorCharButton::CaptionOf(static_cast<CCursorCharButton*>(e->control)->GetChar());
    default: return static_cast<wxTextCtrl*>(e->control)->GetValue();
  }
}

wxString CEffectPageView::GetToolTipText(const wxString& name) const {
  const Entry* e = Find(name);
  return e ? ToWx(RowTooltip(e->value)) : wxString();
}

// Lists what can be picked now. A list also includes its current value when that is no longer
// offered, while greyed radio buttons are left out, so a disabled group gives nothing. Other kinds
// have no items.
std::vector<wxString> CEffectPageView::GetItems(const wxString& name) const {
  std::vector<wxString> out;
  const Entry* e = Find(name);
  if (!e) return out;
  if (e->kind == Entry::kList) {
    for (const wxString& item : static_cast<wxChoice*>(e->control)->GetStrings()) out.push_back(item);
  } else if (e->kind == Entry::kRadios) {
    for (size_t i = 0; i < e->radios.size() && i < e->value.choices.size(); ++i)
      if (e->radios[i]->IsEnabled()) out.push_back(ToWx(e->value.choices[i]));
  }
  return out;
}

// Tells whether the control is switched on for display, not whether it is scrolled into sight. The
// first radio button answers for its group, as ShowEntry shows or hides them together.
bool CEffectPageView::IsValueShown(const wxString& name) const {
  const Entry* e = Find(name);
  return e && e->control->IsShown();
}

bool CEffectPageView::IsValueEnabled(const wxString& name) const {
  const Entry* e = Find(name);
  if (!e) return false;
  // Single buttons can be greyed, the first included, so one enabled button is enough.
  if (e->kind == Entry::kRadios)
    return std::any_of(e->radios.begin(), e->radios.end(), [](CFlatRadioButton* r) { return r->IsEnabled(); });
  return e->control->IsEnabled();
}
