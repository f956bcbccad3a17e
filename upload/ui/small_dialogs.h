// The small pieces of the upload dialogs: a static text that behaves like a
// web link, the dialog that names a new remote folder, and the hosting
// offer shown before the main dialog.
#pragma once

#include "upload/ui/ui_common.h"

namespace upwinch::ui {

class CDorvoHyperlink : public wxStaticText {
 public:
  CDorvoHyperlink(wxWindow* parent, int id, const wxString& text);

  void SetLink(const wxString& address);
  const wxString& GetLink() const { return m_address; }
  // An invalid hover colour means the system's highlight colour.
  void SetLinkColours(const wxColour& link, const wxColour& visited, const wxColour& hover);
  void MarkVisited(bool visited);
  bool IsVisited() const { return m_visited; }
  bool IsHovering() const { return m_hover; }
  // The colour in effect: hover, else visited, else link.
  wxColour CurrentColour() const;
  // Opens the address in the user's browser; true when it could.
  static bool OpenLink(const wxString& address);
  // What a click does.
  void Click();

 private:
  void ApplyColour();

  bool m_hover = false;
  bool m_visited = false;
  wxColour m_link{0, 70, 255};
  wxColour m_visitedColour{150, 150, 150};
  wxColour m_hoverColour{0, 115, 0};
  wxString m_address;
};

class CDlgNewFolder : public wxDialog {
 public:
  explicit CDlgNewFolder(wxWindow* parent = nullptr);
  // The name typed; set when the dialog ended with OK.
  wxString m_folderName;
  wxTextCtrl* m_edit = nullptr;
  // OK: refuses names holding one of the characters of string 78.
  void OnOK();
};

class CDlgNimbrel : public wxDialog {
 public:
  CDlgNimbrel(int productId, wxWindow* parent = nullptr);
  ~CDlgNimbrel() override;
  // The sign-up address for this product.
  wxString SignUpAddress() const;
  wxCheckBox* m_dontShow = nullptr;
  bool m_pictureLoaded = false;

 private:
  int m_productId;
};

// The offer's picture beside the host program (string 55).
wxString OfferPicturePath();

}  // namespace upwinch::ui
