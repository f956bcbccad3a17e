// CEffectPageView: one settings page of the effect settings panel, laid out
// as a dialog page: group boxes, forms of a label and a control a line, and
// tables whose column headings may be check boxes that switch the column
// on (the Transforms page's Start, Middle and End). Each value of the page
// has its control: a check box, radio buttons or a list for a choice, a
// colour button, or a field for a number or a text; a value the page hides
// hides its control (and its label and unit), one that takes no input now
// greys them. The page reports each change by the value's name; the panel
// reads every value back and applies what changed.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/scrolwin.h>

#include "effect_editor/effect_page_layout.h"
#include "effects/effect_settings.h"

class CXEditPopup;
class CFlatCheckBox;
class CFlatRadioButton;
class wxSizer;
class wxStaticBox;
class wxStaticText;

class CEffectPageView : public wxScrolledWindow {
 public:
  CEffectPageView(wxWindow* parent, const EffectSettingsPage& page);
  ~CEffectPageView() override;

  // Called with a value's name after the user changed it.
  void SetChangeHandler(std::function<void(const wxString& name)> handler) { m_onChange = std::move(handler); }

  // The page's values (of the same names) and their states again.
  void Fill(const EffectSettingsPage& page);
  // The controls' values into the page's values of the same names; a field
  // whose text is no number keeps the value it had.
  void Read(EffectSettingsPage& page) const;
  bool Has(const wxString& name) const { return Find(name) != nullptr; }
  // Puts a value into its control as the user would (no report).
  bool PutValue(const wxString& name, double value);
  bool PutText(const wxString& name, const wxString& text);
  // The font the character values show their characters in (the text the
  // effect animates).
  void SetCharacterFont(const wxFont& font);

  // ---- what the user sees, by the value's name ----
  // The control of the value (the first radio button of a choice shown as
  // radio buttons); null when the page has no such value.
  wxWindow* GetControl(const wxString& name) const;
  // The slider beside a text value's field (null: it has none).
  wxWindow* GetSlider(const wxString& name) const;
  // Scrolls the page so that the value's control is in sight.
  void MakeVisible(const wxString& name);
  // The text before the value's control (a check box's own text).
  wxString GetLabel(const wxString& name) const;
  // What the control shows: the chosen item of a choice, a field's text,
  // "1" or "0" for a check box.
  wxString GetShownText(const wxString& name) const;
  // The value's tooltip (a choice's also says what each item does).
  wxString GetToolTipText(const wxString& name) const;
  // The items a choice offers now.
  std::vector<wxString> GetItems(const wxString& name) const;
  bool IsValueShown(const wxString& name) const;
  bool IsValueEnabled(const wxString& name) const;
  const EffectPageLayout& GetLayout() const { return m_layout; }
  // The texts of the page's group boxes as shown now.
  std::vector<wxString> GetHeadings() const;

  // ---- formulas (while custom effects are authored) ----
  // Opens the formula editor over the value's control (a right click on
  // it does); false outside authoring or without such a value. Enter or
  // Tab takes the formula (an empty one removes it), Escape leaves it.
  bool OpenFormulaEditor(const wxString& name);
  CXEditPopup* GetFormulaEditor() const { return m_formulaEditor; }
  CString GetFormula(const wxString& name) const;

  // The page's layout pass; the covers over greyed parts follow them.
  bool Layout() override;

 private:
  struct Entry;
  struct RowWidgets;
  Entry* Find(const wxString& name) const;
  // Makes the control of a value; `label` is the text a check box carries;
  // `radios` shows a choice as radio buttons however many it has.
  Entry& MakeEntry(const CString& name, const wxString& label, bool small, bool radios = false);
  wxSizer* CellSizer(Entry& e, const CString& unit);
  void BuildSection(wxSizer* top, const EffectLayoutSection& section);
  void ShowEntry(Entry& e);
  // The greyed parts of a value that keeps a formula take the right click
  // while authoring.
  void CoverGreyedParts(Entry& e);
  // Each shown cover to where its part is now.
  void PlaceCovers();
  void PutIntoControl(Entry& e);
  // A text field's slider to the field's number.
  void PutIntoSlider(Entry& e);
  // A field's text read when Enter is pressed or the field loses the focus.
  void CommitField(Entry& e);
  void Report(const CString& name);

  EffectSettingsPage m_page;
  EffectPageLayout m_layout;
  std::vector<std::unique_ptr<Entry>> m_entries;
  std::vector<RowWidgets> m_rows;
  // The group box of each section (null: none).
  std::vector<wxStaticBox*> m_boxes;
  std::function<void(const wxString&)> m_onChange;
  bool m_filling = false;
  // The formula editor open on a value, and the text it edits.
  CXEditPopup* m_formulaEditor = nullptr;
  CString m_formulaText;
  CString m_formulaName;
};
