// The "Enter Text" window of the text page: the text of the selected texts
// in a resizable window beside the stage. It stays open while the selection
// changes; "Apply" (or, with "Apply changes as you type", a short pause in
// typing) hands the text to its owner, the page. "Close" applies what is
// pending only while changes apply as they are typed; the title bar's
// close button drops unapplied edits. Without an owner (no text that can be
// edited) the text shows read-only. A modal form of it edits the text
// parameters of property lists.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include "platform/cstring.h"

class wxButton;
class CFlatCheckBox;
class wxTextCtrl;

// What the popup hands its text to.
class ITextPopupOwner {
 public:
  virtual ~ITextPopupOwner() = default;
  // The edited text, its lines separated by single CR characters.
  virtual void SetTextFromPopup(const CString& text) = 0;
  virtual void OnTextPopupClosed() = 0;
};

class TextEntryPopupDialog : public wxDialog {
 public:
  enum Id : int { kIdText = 3014, kIdApplyAsYouType = 3131, kIdApply = 12321, kIdClose = 8 };

  explicit TextEntryPopupDialog(wxWindow* parent);
  // The modal form that edits a text parameter of a property list: titled
  // `title`, "OK" and "Cancel" in place of "Apply" and "Close", no "Apply
  // changes as you type".
  TextEntryPopupDialog(wxWindow* parent, const CString& title, const CString& text);
  ~TextEntryPopupDialog() override;
  // Runs the modal form: wxID_OK when the edited text was accepted.
  int DoModal();
  bool IsModalForm() const { return m_modal; }
  // Installs the modal form as the property lists' text editor.
  static void InstallAsTextParameterEditor();

  // Binds the popup to `owner` (null: read-only) and `text`; with
  // `cancelDelay` a pending apply-as-you-type is dropped. The edit is
  // written again only when the owner or the text changed.
  void Attach(ITextPopupOwner* owner, const CString& text, bool cancelDelay);
  ITextPopupOwner* GetOwner() const { return m_owner; }
  // The edited text with single CR line ends (CR LF and LF alone become CR).
  CString GetText() const;
  // The edit holds changes not yet handed to the owner.
  bool IsDirty() const { return m_dirty; }
  bool IsApplyAsYouType() const { return m_applyAsYouType; }
  // Hands the text to the owner.
  void Commit();
  // Hides the window and tells the owner.
  void ClosePopup();
  bool IsDelayPending() const { return m_delay.IsRunning(); }

  // The text as the edit shows it: every line end as LF.
  static wxString ToEditText(const CString& text);
  // The edit's text with single CR line ends.
  static CString FromEditText(const wxString& text);

 private:
  TextEntryPopupDialog(wxWindow* parent, const CString& title, bool modal);
  void OnTextChanged();
  void UpdateButtons();
  wxTextCtrl* m_edit = nullptr;
  CFlatCheckBox* m_applyBox = nullptr;
  wxButton* m_apply = nullptr;
  wxButton* m_close = nullptr;
  ITextPopupOwner* m_owner = nullptr;
  CString m_text;
  bool m_applyAsYouType = false;
  bool m_dirty = false;
  bool m_closing = false;
  bool m_filling = false;
  bool m_modal = false;
  wxTimer m_delay;
};
