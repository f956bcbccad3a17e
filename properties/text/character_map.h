// The text page's character map: a button that shows the character chosen
// last and, clicked, drops down a grid of every character the text's font
// has; the character picked there reaches the page as a plain click of the
// button (wxEVT_BUTTON), which types it at the text tool's caret.
#pragma once

#include <vector>

#include <wx/window.h>

#include "platform/cstring.h"

class CSystemFont;

// The characters the font draws, in code order: printable characters of
// the basic multilingual plane (no controls, no surrogate or private-use
// code). At most `limit` of them.
std::vector<char16_t> CharacterMapCharacters(const CSystemFont& font, size_t limit = 4096);

class CCharacterMapButton : public wxWindow {
 public:
  CCharacterMapButton(wxWindow* parent, int id);
  // The face the grid shows (the text's); an empty face keeps the last.
  void SetFontFace(const CString& face, bool bold, bool italic);
  // The character chosen last (0: none yet).
  char16_t GetCharacter() const { return m_character; }
  // Chooses a character as a pick in the grid does, and tells the page.
  void Pick(char16_t c);
  // The characters the grid offers for the current face.
  const std::vector<char16_t>& GetCharacters();
  // The grid window while it is open (null when closed).
  wxWindow* GetGrid() const { return m_grid; }
  // The keyboard stays with the stage, where the caret is.
  bool AcceptsFocus() const override { return false; }

 private:
  void OpenGrid();
  CString m_face;
  bool m_bold = false, m_italic = false;
  bool m_charsRead = false;
  std::vector<char16_t> m_chars;
  char16_t m_character = 0;
  wxWindow* m_grid = nullptr;
};
