// The properties of a library font: its face, size, bold, italic and render
// mode, edited in a dialog on a copy and written back as one undo entry
// ("Edit library FontStyleCore" and the item's name).
#pragma once

#include <vector>

#include <wx/dialog.h>
#include <wx/string.h>

#include "text/font_style.h"

class CDorvoDoc;
class CFontCombo;
class CFontTypeButton;
class CLibFontObj;
class CFlatCheckBox;
class wxSpinCtrl;

// Every item's font style takes `style`; false when there is no item or
// nothing changed (then no undo entry).
bool SetFontStyles(CDorvoDoc* doc, const std::vector<CLibFontObj*>& items, const CFontStyleCore& style);
// Opens the dialog on the first item's style and gives every item the one
// set with OK. False for an empty list; true otherwise, also on Cancel.
bool EditFontStyleItems(CDorvoDoc* doc, const std::vector<CLibFontObj*>& items, wxWindow* parent);

class CFontStyleDlg : public wxDialog {
 public:
  enum Id : int { kFace = 2203, kSize = 2204, kBold = 2205, kItalic = 2206, kRenderMode = 2207 };
  CFontStyleDlg(wxWindow* parent, const CFontStyleCore& from, const CString& name);
  // The style as the controls leave it (the face kept when none is chosen).
  CFontStyleCore GetStyle() const;
  CFontCombo* GetFaceCombo() const { return m_face; }

 private:
  CFontStyleCore m_style;
  CFontCombo* m_face = nullptr;
  wxString m_faceShown;  // what the face box showed at the start
  wxSpinCtrl* m_size = nullptr;
  CFlatCheckBox* m_bold = nullptr;
  CFlatCheckBox* m_italic = nullptr;
  CFontTypeButton* m_mode = nullptr;
};
