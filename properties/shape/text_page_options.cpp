// The text page's rows below the font: colour, bold and italic, alignment,
// the kind of text, margins, indent, letter spacing and leading, and the
// options of dynamic and input fields (word wrap, HTML, border, selectable,
// password, multiline, device fonts, variable, maximum characters), and
// "Track as menu".
#include <cmath>

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <wx/menu.h>

#include "controls/color_menu.h"
#include "controls/control_utils.h"
#include "controls/dropdown_picker.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/flat_controls.h"
#include "text/text_content.h"
#include "properties/shape/shape_page.h"
#include "properties/text/font_type.h"
#include "shell/framework/wx_convert.h"

namespace {

// Ties one check box to its property through two pointers to members, so one loop can build, fill
// and commit all the boxes. `value` is what the refresh shows and `edit` is what a click writes,
// so both must point at the same property. A mismatched pair would compile, since all of them hold
// bool.
struct CheckRow {
  int id;
  const char* label;
  const char* tip;
  Edit<bool> TextPageEdits::*edit;
  Mixed<bool> TextPageValues::*value;
  // 0 every text, 1 fields only, 2 placed texts only (not the template).
  int scope;
};

// A row's position is also its index in m_pTextChecks, and the loops that create and refresh the
// boxes both count to 13, so a new row means changing those counts and the array with it. The
// special cases in RefreshTextExtras look rows up by id, so the order decides only where a box
// stands in the grid.
const CheckRow kChecks[13] = {
    {CObjectPage::kTextBold, "Bold", "Make the text bold", &TextPageEdits::bold, &TextPageValues::bold, 0},
    {CObjectPage::kTextItalic, "Italic", "Make the text italic", &TextPageEdits::italic, &TextPageValues::italic, 0},
    {CObjectPage::kTextAutoKern, "Auto kern", "Auto Kern (using kerning information in font)",
     &TextPageEdits::autoKern, &TextPageValues::autoKern, 0},
    {CObjectPage::kTextMargins, "Margins", "Enable Margins and Indent", &TextPageEdits::margins,
     &TextPageValues::margins, 0},
    {CObjectPage::kTextAutoHeight, "Auto height", "Auto-size height", &TextPageEdits::autoHeight,
     &TextPageValues::autoHeight, 0},
    {CObjectPage::kTextDeviceFonts, "Device fonts", "Use Device Fonts", &TextPageEdits::deviceFonts,
     &TextPageValues::deviceFonts, 0},
    {CObjectPage::kTextWordWrap, "Word wrap", "Wrap text at word-breaks", &TextPageEdits::wordWrap,
     &TextPageValues::wordWrap, 1},
    {CObjectPage::kTextHtml, "HTML", "Render text as HTML", &TextPageEdits::html, &TextPageValues::html, 1},
    {CObjectPage::kTextBorder, "Border", "Black border with white background", &TextPageEdits::border,
     &TextPageValues::border, 1},
    {CObjectPage::kTextSelectable, "Selectable", "Text is selectable", &TextPageEdits::selectable,
     &TextPageValues::selectable, 1},
    {CObjectPage::kTextPassword, "Password", "Password text (text appears as asterisks)", &TextPageEdits::password,
     &TextPageValues::password, 1},
    {CObjectPage::kTextMultiline, "Multiline", "Multiline text (accepts enter key)", &TextPageEdits::multiline,
     &TextPageValues::multiline, 1},
    {CObjectPage::kTextTrackAsMenu, "Track as menu", "Track as menu", &TextPageEdits::trackAsMenu,
     &TextPageValues::trackAsMenu, 2},
};

struct NumberRow {
  int id;
  const char* label;
  const char* tip;
};
// Here the position carries meaning: 0 to 2 are decimal numbers with spin buttons, 3 is a name and
// 4 is a whole number. The commit code and RefreshTextExtras both branch on the index, so moving a
// row would send its value to another property.
const NumberRow kNumbers[5] = {
    {CObjectPage::kTextIndent, "Indent:", "Amount of indent on first line of the paragraph"},
    {CObjectPage::kTextSpacing, "Spacing:", "Amount of kerning"},
    {CObjectPage::kTextLeading, "Leading:", "Amount of leading"},
    {CObjectPage::kTextVariable, "Var:", "The variable whose value will appear in this text object"},
    {CObjectPage::kTextMaxChars, "Max chars:",
     "The limit to how many characters can be typed into the input text field"},
};

// Rounds to two decimals for display: 1.23456 becomes 123.456, then 123, then 1.23. Values that
// differ show as "---", which the commit code recognises as nothing typed. The C-locale format
// matches the ToCDouble that reads the field back, so the decimal point is the same both ways.
wxString NumberText(const Mixed<double>& v) {
  return v.determined ? wxString::FromCDouble(std::round(v.value * 100) / 100) : wxString("---");
}

}  // namespace

// Builds the controls and binds their handlers; RefreshTextExtras fills them later. A handler puts
// just the changed property into a fresh TextPageEdits, so the texts' other properties stay out of
// the edit. When ApplyTextEdits returns false, RefreshPanel puts the stored values back in the
// controls. The m_bFilling test keeps the handlers from writing back values while the page is
// being filled.
void CObjectPage::CreateTextExtras(wxWindow* box, wxSizer* sizer) {
  auto* grid = new wxFlexGridSizer(2, 4, 6);
  grid->AddGrowableCol(1);
  auto row = [&](const char* label, wxWindow* w) {
    grid->Add(new wxStaticText(box, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(w, 1, wxEXPAND);
  };
  m_pTextColor = new CColorMenuButton(box, kTextColor, true, false);
  m_pTextColor->SetToolTip("The color of the text");
  row("Colour:", m_pTextColor);
  m_pTextColor->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // An undefined colour is no choice that could be applied, so the texts keep the colours they
    // have.
    if (m_bFilling || m_pTextColor->GetColor().IsUndefined()) return;
    TextPageEdits edits;
    edits.color = m_pTextColor->GetColor();
    if (!ApplyTextEdits(edits)) RefreshPanel();
  });
  // The justification button's popup offers left, centre and right, and
  // the three full justifications where the text can flow; its click
  // follows the popup.
  m_pTextAlign = new CJustifyButton(box, kTextAlign);
  m_pTextAlign->SetNotifyParent(true);
  m_pTextAlign->SetToolTip("Text Justification");
  grid->Add(new wxStaticText(box, wxID_ANY, "Align:"), 0, wxALIGN_CENTER_VERTICAL);
  // Added without `row`, which would stretch it: this button keeps its own size instead of filling
  // the column.
  grid->Add(m_pTextAlign, 0);
  m_pTextAlign->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    const int alignment = m_pTextAlign->GetValue();
    // Choosing the alignment that the texts already have ends here, so it makes no edit. A
    // negative value is likewise no choice.
    if (m_bFilling || alignment < 0 || m_textValues.alignment.Is(alignment)) return;
    TextPageEdits edits;
    edits.alignment = alignment;
    if (!ApplyTextEdits(edits)) RefreshPanel();
  });
  m_pTextType = new wxChoice(box, kTextType);
  // The position in this list is written as the text type and read back as the selection in
  // RefreshTextExtras, so the order of the names must follow the numbers of the types.
  for (const char* a : {"Static", "Dynamic", "Input"}) m_pTextType->Append(a);
  m_pTextType->SetToolTip("Choose static, dynamic or input text");
  row("Type:", m_pTextType);
  m_pTextType->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) {
    if (m_bFilling || e.GetSelection() < 0) return;
    TextPageEdits edits;
    edits.textType = e.GetSelection();
    if (!ApplyTextEdits(edits)) RefreshPanel();
  });
  for (int i = 0; i < 5; ++i) {
    m_pTextNumbers[i] =
        new wxTextCtrl(box, kNumbers[i].id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    m_pTextNumbers[i]->SetToolTip(kNumbers[i].tip);
    wxSpinButton* spin = nullptr;
    if (i < 3) {
      // Indent, letter spacing and leading step by one with their spins.
      static const int kSpinIds[3] = {kTextIndentSpin, kTextSpacingSpin, kTextLeadingSpin};
      auto* field = new wxBoxSizer(wxHORIZONTAL);
      field->Add(m_pTextNumbers[i], 1, wxEXPAND);
      spin = new wxSpinButton(box, kSpinIds[i], wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
      // Both step handlers veto the spin's own move, so its position stays put and the range only
      // has to leave room in both directions. The lower limit of the value itself comes from
      // SpinMinimum.
      spin->SetRange(-1000000, 1000000);
      field->Add(spin, 0, wxEXPAND);
      grid->Add(new wxStaticText(box, wxID_ANY, kNumbers[i].label), 0, wxALIGN_CENTER_VERTICAL);
      grid->Add(field, 1, wxEXPAND);
    } else {
      row(kNumbers[i].label, m_pTextNumbers[i]);
    }
    // Enter, loss of focus and the spin buttons all end here, often one after the other for the
    // same text. Each branch therefore compares the field with m_textValues and returns when
    // nothing changed, so leaving an untouched field makes no edit. The handlers keep copies of
    // this lambda, because the local one is gone once CreateTextExtras returns.
    auto commit = [this, i] {
      if (m_bFilling) return;
      wxTextCtrl* field = m_pTextNumbers[i];
      if (!field->IsEnabled() || field->GetValue() == "---") return;
      TextPageEdits edits;
      if (i == 3) {
        const CString name = FromWx(field->GetValue().Strip(wxString::both));
        if (m_textValues.variable.Is(name)) return;
        edits.variable = name;
      } else if (i == 4) {
        int chars = 0;
        if (!ParseTypedInt(field->GetValue(), &chars)) {
          RefreshPanel();
          return;
        }
        if (m_textValues.maxChars.Is(chars)) return;
        edits.maxChars = chars;
      } else {
        double v = 0;
        // Text that is not wholly a number brings the stored value back, and so do infinity and
        // NaN, which a conversion to double can let through.
        if (!field->GetValue().ToCDouble(&v) || !std::isfinite(v)) {
          RefreshPanel();
          return;
        }
        const Mixed<double>& shown =
            i == 0 ? m_textValues.indent : i == 1 ? m_textValues.letterSpacing : m_textValues.leading;
        // The field shows two decimals, so a stored value can differ from its own display by up to
        // half a hundredth. With 1.23456 stored the field reads 1.23, and the difference of
        // 0.00456 counts as unchanged. Without this margin, merely leaving the field would replace
        // the stored value with the rounded one.
        if (shown.determined && std::fabs(shown.value - v) < 0.005) return;
        (i == 0 ? edits.indent : i == 1 ? edits.letterSpacing : edits.leading) = v;
      }
      if (!ApplyTextEdits(edits)) RefreshPanel();
    };
    m_pTextNumbers[i]->Bind(wxEVT_TEXT_ENTER, [commit](wxCommandEvent&) { commit(); });
    m_pTextNumbers[i]->Bind(wxEVT_KILL_FOCUS, [commit](wxFocusEvent& e) {
      commit();
      // The text control has to see the loss of focus as well, so the event is passed on after the
      // commit.
      e.Skip();
    });
    if (!spin) continue;
    // Steps from the text in the field, not from m_textValues, so a number typed but not yet
    // committed is the starting point. With "---" or other unreadable text `shown` stays
    // undetermined, and SpinStep decides what the step leads to.
    const auto stepBy = [this, i, commit](int step) {
      if (m_bFilling || !m_pTextNumbers[i]->IsEnabled()) return;
      Mixed<double> shown;
      double typed = 0;
      if (m_pTextNumbers[i]->GetValue().ToCDouble(&typed)) shown.Take(typed);
      const double next = text_page::SpinStep(shown, step, text_page::SpinMinimum(m_textValues, i == 0));
      // ChangeValue sends no text event. The commit that follows reads the new number from the
      // field, as if it had been typed.
      m_pTextNumbers[i]->ChangeValue(wxString::FromCDouble(next));
      commit();
    };
    // The spin keeps no position of its own: the field holds the value.
    spin->Bind(wxEVT_SPIN_UP, [stepBy](wxSpinEvent& e) {
      stepBy(1);
      e.Veto();
    });
    spin->Bind(wxEVT_SPIN_DOWN, [stepBy](wxSpinEvent& e) {
      stepBy(-1);
      e.Veto();
    });
  }
  sizer->Add(grid, 0, wxEXPAND | wxTOP, 6);
  auto* checks = new wxGridSizer(2, 2, 4);
  for (int i = 0; i < 13; ++i) {
    const CheckRow& r = kChecks[i];
    m_pTextChecks[i] = new CFlatCheckBox(box, r.id, r.label, wxDefaultPosition, wxDefaultSize, wxCHK_3STATE);
    m_pTextChecks[i]->SetToolTip(r.tip);
    checks->Add(m_pTextChecks[i]);
    m_pTextChecks[i]->Bind(wxEVT_CHECKBOX, [this, i](wxCommandEvent& e) {
      if (m_bFilling) return;
      TextPageEdits edits;
      // Only a full check writes true. The third state is there to show texts that differ and is
      // never written as a value.
      edits.*(kChecks[i].edit) = e.GetInt() == wxCHK_CHECKED;
      if (!ApplyTextEdits(edits)) RefreshPanel();
    });
  }
  sizer->Add(checks, 0, wxEXPAND | wxTOP, 6);
}

// Shows m_textValues, which must be up to date before the call, because the handlers also compare
// against it to tell a change from an untouched field. The enabling set here is part of the logic
// too: the commit code ignores a number field that is disabled.
void CObjectPage::RefreshTextExtras() {
  const TextPageValues& v = m_textValues;
  const bool any = v.textCount > 0;
  // A locked or linked text shows its values and takes none.
  const bool writable = any && !v.readOnly;
  // Texts with differing colours get a colour made with a value component of -1, not the colour of
  // one of them, which would look as if all shared it.
  m_pTextColor->SetColor(v.color.determined ? v.color.value : [] {
    CColor c(192, 192, 192);
    c.SetHSV(0, 0, -1);
    return c;
  }());
  m_pTextColor->Enable(writable);
  // Full justification is for text that flows: a field or device-font
  // text shows left for it. Vertical text has its own icons. A mixed
  // alignment shows left (the button has no empty state).
  const bool canFlow = v.flowEditable;
  // Both flags are set before the value, so the repaint that follows already uses the right set of
  // icons.
  m_pTextAlign->m_bFullJustify = canFlow;
  // Odd flow numbers count as vertical: 1 does, 0 and 2 do not.
  m_pTextAlign->m_bVertical = canFlow && v.textFlow.determined && v.textFlow.value % 2 == 1;
  const int alignment = v.alignment.determined ? v.alignment.value : 0;
  // Alignments 3 to 5 are the full justifications. A stored 4 stays 4 where the text can flow and
  // shows as 0 where it cannot; a 6 shows as 0 in either case. Only the display changes, not the
  // text.
  SetControlValueAndInvalidate(m_pTextAlign, alignment < 0 || alignment > 5 || (!canFlow && alignment >= 3) ? 0 : alignment);
  m_pTextAlign->Enable(writable);
  m_pTextType->SetSelection(v.textType.determined && v.textType.value >= 0 && v.textType.value < 3 ? v.textType.value
                                                                                                   : wxNOT_FOUND);
  m_pTextType->Enable(writable);
  m_pTextNumbers[0]->ChangeValue(NumberText(v.indent));
  m_pTextNumbers[1]->ChangeValue(NumberText(v.letterSpacing));
  m_pTextNumbers[2]->ChangeValue(NumberText(v.leading));
  // While the object's name serves as the variable, the field shows kUseObjectName and is disabled
  // further down, which keeps the commit code from storing that text as a variable name.
  m_pTextNumbers[3]->ChangeValue(v.variableIsObjectName ? ToWx(CString(kUseObjectName))
                                 : v.variable.determined ? ToWx(v.variable.value)
                                                         : wxString("---"));
  m_pTextNumbers[4]->ChangeValue(v.maxChars.determined ? wxString::Format("%d", v.maxChars.value) : wxString("---"));
  // A first-line indent needs a box: margins, which fields always have.
  const bool marginsOn = v.margins.Is(true) || (v.textType.seen && !v.textType.Is(CTextContent::kStatic));
  for (int i = 0; i < 3; ++i) {
    // Leading needs only a writable text, while the indent also needs margins and the letter
    // spacing its own permission.
    const bool enabled = writable && (i != 0 || marginsOn) && (i != 1 || v.letterSpacingEditable);
    m_pTextNumbers[i]->Enable(enabled);
    // The spin buttons are not kept in members, so each is found by its id among the children of
    // the field's parent. It must follow its field, or its arrows would look usable beside a
    // disabled one.
    if (wxWindow* spin = m_pTextNumbers[i]->GetParent()->FindWindow(
            i == 0 ? kTextIndentSpin : i == 1 ? kTextSpacingSpin : kTextLeadingSpin))
      spin->Enable(enabled);
  }
  m_pTextNumbers[3]->Enable(writable && v.fieldOptionsEditable && !v.variableIsObjectName);
  m_pTextNumbers[4]->Enable(writable && v.maxCharsEditable);
  // HTML text takes its alignment from its tags, and it and device-font
  // text render as the player's fonts do.
  const bool html = v.html.Is(true);
  // Replaces the state set further up, now that HTML is taken into account.
  m_pTextAlign->Enable(writable && !html);
  m_pFontType->Enable(writable && !html && !v.deviceFonts.Is(true));
  for (int i = 0; i < 13; ++i) {
    const Mixed<bool>& value = v.*(kChecks[i].value);
    // A property that no text reported shows as unchecked, and the third state is kept for texts
    // that disagree.
    m_pTextChecks[i]->Set3StateValue(!value.seen        ? wxCHK_UNCHECKED
                                     : !value.determined ? wxCHK_UNDETERMINED
                                     : value.value       ? wxCHK_CHECKED
                                                         : wxCHK_UNCHECKED);
    const int scope = kChecks[i].scope;
    // Track as menu belongs to placed texts that export as buttons, not to
    // the text tool's defaults.
    bool enabled = writable && (scope == 0 || (scope == 1 && v.fieldOptionsEditable) ||
                                (scope == 2 && !m_textTemplate && v.trackAsMenuEditable));
    // From here on, the tests by id can only narrow what the scope allowed; none of them turns a
    // box back on.
    if (kChecks[i].id == kTextHtml) enabled = enabled && v.htmlEditable;
    if (kChecks[i].id == kTextAutoHeight) enabled = enabled && v.autoHeightEditable;
    // HTML text takes its bold and italic from its tags; a field always
    // has its margins; only input text takes typed line breaks.
    if (kChecks[i].id == kTextBold || kChecks[i].id == kTextItalic) enabled = enabled && !html;
    if (kChecks[i].id == kTextMargins) enabled = enabled && v.textType.Is(CTextContent::kStatic);
    if (kChecks[i].id == kTextMultiline) enabled = enabled && v.textType.Is(CTextContent::kInput);
    // The font's kerning pairs apply to static text the movie draws itself.
    if (kChecks[i].id == kTextAutoKern) {
      // This canFlow hides the one declared above and has its own meaning: it decides about
      // kerning alone.
      const bool canFlow = v.textType.Is(CTextContent::kStatic) && !v.deviceFonts.Is(true) && !html;
      enabled = enabled && canFlow;
      // Clears the box on screen even if the stored value is true. The texts keep their setting,
      // and the box shows it again once kerning applies.
      if (!canFlow) m_pTextChecks[i]->Set3StateValue(wxCHK_UNCHECKED);
    }
    m_pTextChecks[i]->Enable(enabled);
    m_pTextChecks[i]->Show(scope != 2 || !m_textTemplate);
  }
}

bool CObjectPage::OnPanelMenu(wxMenu& menu) {
  // While the text page shows: static text may show its parent's name.
  if (m_pTextBox && m_pTextBox->IsShown() && !m_texts.empty()) {
    menu.AppendSeparator();
    wxMenuItem* bounds = menu.AppendCheckItem(WxIdFromCommand(kBoundsAsHitAreaCommand), "Use Text Bounding Box as Hit Area");
    bounds->Check(m_textValues.boundsAsHitArea.Is(true));
    wxMenuItem* item = menu.AppendCheckItem(WxIdFromCommand(kUseParentNameCommand), "Use Parent Name as Text");
    // The item needs every chosen text to be static, and its check mark depends on that too, so a
    // disabled item does not appear checked.
    const bool allStatic = m_textValues.textType.Is(CTextContent::kStatic);
    item->Enable(allStatic);
    item->Check(allStatic && m_textValues.textFromParent.Is(true));
  }
  // Every object page: the object's authoring, attributes and tracking.
  if (m_pHeader && m_pHeader->IsShown()) {
    menu.AppendSeparator();
    menu.Append(WxIdFromCommand(kRemoveAuthoringCommand), "Remo&ve Authoring");
    menu.Append(WxIdFromCommand(kAuthorComponentCommand), "A&uthor Component");
    menu.Append(WxIdFromCommand(kObjectAttributesCommand), "Ob&ject Attributes...");
    menu.AppendSeparator();
    menu.Append(WxIdFromCommand(kTrackAsMenuCommand), "Trac&k as Menu", wxString(), wxITEM_CHECK);
  }
  return CMoviePanel::OnPanelMenu(menu);
}

// Returning true ends the handling here, even when there was nothing to change; other ids go on to
// CMoviePanel.
bool CObjectPage::OnPanelCommand(UINT id) {
  if (id == kBoundsAsHitAreaCommand) {
    if (m_texts.empty()) return true;
    TextPageEdits edits;
    // Sets the opposite of the check mark that OnPanelMenu showed: what appeared unchecked is
    // turned on for all the texts.
    edits.boundsAsHitArea = !m_textValues.boundsAsHitArea.Is(true);
    if (!ApplyTextEdits(edits)) RefreshPanel();
    return true;
  }
  // The authoring, attribute and tracking commands that OnPanelMenu adds are not handled here;
  // they pass to the base class with the rest.
  if (id != kUseParentNameCommand) return CMoviePanel::OnPanelCommand(id);
  // The same condition that enables the menu item, tested again because the command itself does
  // not carry the item's state.
  if (!m_textValues.textType.Is(CTextContent::kStatic)) return true;
  TextPageEdits edits;
  edits.textFromParent = !m_textValues.textFromParent.Is(true);
  if (!ApplyTextEdits(edits)) RefreshPanel();
  return true;
}
