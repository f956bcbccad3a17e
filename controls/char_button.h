// CCursorCharButton: a push button that shows one character of a font as its
// face and opens a popup of the font's characters (codes 32 to 255 of the
// ANSI code page); the chosen one becomes its character and the parent
// hears of it as of a button click (and a list choice in the list look).
#pragma once

#include <wx/font.h>

#include "controls/dropdown_picker.h"
#include "controls/menu_button.h"

// The character popup: a grid of the font's characters; the chosen code,
// or -1 when the popup closed without a choice.
class CCharChooserDlg : public DropdownButtonDlg {
 public:
  static constexpr int kFirst = 32, kLast = 255, kColumns = 16;
  CCharChooserDlg(wxWindow* opener, const wxFont& font, int start);
  void CreateControls() override;
  BOOL OnInitDialog() override;
  void OnItemCommand(int id) override;
  // The cell of a code in the grid (in the grid's client coordinates).
  static wxRect CellRect(int code);
  static int CodeAt(const wxPoint& p);
  int m_nResult = -1;
  int GetStart() const { return m_nStart; }

 private:
  wxFont m_font;
  int m_nStart;
};

class CCursorCharButton : public CMenuButton {
 public:
  CCursorCharButton(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxSize(32, 28));
  // A byte of the ANSI code page.
  void SetChar(int code);
  int GetChar() const { return m_nChar; }
  // The font the character comes from (null: the system's font); the face
  // shows it at 16 pixels.
  void SetCharFont(const wxFont* font);
  const wxFont& GetCharFont() const { return m_source; }
  // The caption the character makes ("&" doubled so that it shows).
  static wxString CaptionOf(int code);
  void OnDrop() override;

  // Tests only: answers the popup instead of the user (the code, or -1).
  static void SetChooserHookForTesting(int (*hook)(CCharChooserDlg&));

 private:
  void UpdateCaption();
  int m_nChar = 0;
  wxFont m_source;
};
