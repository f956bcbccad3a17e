// The "Character Options" dialog of the text page: which characters of the
// texts' fonts go into the movie: all of them, or only the chosen groups
// (upper and lower case letters, digits, punctuation) and the characters
// typed in the box.
#pragma once

#include <wx/dialog.h>

#include "platform/cstring.h"

class CFlatCheckBox;
class CFlatRadioButton;
class wxTextCtrl;

// The embed flags the texts keep: one bit per group, and all characters as
// the four groups with the "all" bit.
inline constexpr int kEmbedUpper = 1, kEmbedLower = 2, kEmbedDigits = 4, kEmbedPunctuation = 8, kEmbedListed = 16,
                     kEmbedAllBit = 32;
inline constexpr int kEmbedAll = kEmbedUpper | kEmbedLower | kEmbedDigits | kEmbedPunctuation | kEmbedAllBit;

class CTextAdvancedDlg : public wxDialog {
 public:
  enum Id : int {
    kAll = 3029,
    kOnlyThese = 3032,
    kUpper = 3037,
    kLower = 3033,
    kDigits = 3031,
    kPunctuation = 3035,
    kListed = 3036,
    kCharacters = 3030
  };
  // Shows `flags` and the listed `characters`.
  CTextAdvancedDlg(wxWindow* parent, int flags, const CString& characters);
  // What OK gives: "All characters" the full set (the listed characters as
  // they were), else the ticked groups and the box's characters.
  int GetFlags() const;
  CString GetCharacters() const;

 private:
  void UpdateEnabling();
  CFlatRadioButton* m_all = nullptr;
  CFlatRadioButton* m_only = nullptr;
  CFlatCheckBox* m_groups[5] = {};
  wxTextCtrl* m_characters = nullptr;
  CString m_original;
};
