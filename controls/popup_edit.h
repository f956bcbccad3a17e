// Popup edit dialogs: one value edited in place. The owner gives a screen
// rectangle (over or below a field), the popup shows exactly there, topmost,
// with one control filling it. Enter (in a one-line box) and Tab commit,
// Escape cancels, and a click anywhere outside commits; with forwarded
// clicks that click then reaches the window that was clicked.
#pragma once

#include <memory>

#include <wx/font.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "platform/cstring.h"
#include "shell/framework/dialog.h"

class wxTextCtrl;

class ControlDialog : public CXDialog {
 public:
  ControlDialog(const wxRect& screenRect, UINT dialogId, wxWindow* parent, const wxFont* font, bool forwardClicks,
                bool thinBorder);
  ~ControlDialog() override;

  int DoModal() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  // The popup's rectangle on screen, final after the run.
  const wxRect& GetScreenRectangle() const { return m_rect; }
  // The last key pressed was Return.
  bool WasClosedByEnter() const { return m_bClosedByEnter; }
  wxWindow* GetControl() const { return m_pControl; }

  // The closing rules, given screen coordinates (tests drive them); a
  // popup with rules of its own replaces them.
  // True when the key was taken.
  virtual bool HandleKey(int keyCode, bool shift);
  virtual void HandleButtonDown(const wxPoint& screen, bool left);
  virtual void HandleTick(const wxPoint& screen, bool buttonDown);
  // The popup holds the mouse (the pointer is outside it).
  bool IsHoldingMouse() const { return m_bCaptured; }
  // The display shows the popup (not only asked to).
  bool IsOnDisplay() const;

 protected:
  virtual wxWindow* BindControl() { return nullptr; }
  virtual void ExchangeControl(CDataExchange*) {}
  // Fits the control to the popup.
  virtual void RepositionControl();
  // True: the click outside was handled and nothing more happens.
  virtual bool OnClickOutside(wxWindow*, const wxPoint&, bool) { return false; }
  // The click that closed the popup, kept with forwarded clicks, goes on to
  // the window clicked (called as the popup goes).
  virtual void ReplayDeferredClick();
  // A button let go while the popup does not hold the mouse: it takes it
  // again (when the pointer is outside).
  virtual bool KeepsCaptureOnRelease() { return true; }
  // The popup's window, made once.
  bool MakePopup();
  // Makes the window, in the popup's style.
  virtual bool CreatePopup();
  void Finish(int result);
  // The popup takes exactly the owner's rectangle.
  void PlaceOnRectangle();
  void SetCapture(bool on);

  wxRect m_rect;
  std::unique_ptr<wxFont> m_font;
  bool m_bForwardClicks;
  bool m_bThinBorder;
  bool m_bClosedByEnter = false;
  wxWindow* m_pControl = nullptr;

 private:
  void Tick();
  // The field of the owner the popup lies on: Tab moves on from it.
  wxWindow* FindTabOrigin() const;

  wxTimer m_timer;
  bool m_bCaptured = false;
  bool m_bMapTracked = false;
  bool m_bMapped = false;
  wxWeakRef<wxWindow> m_tabOrigin;
  // Tab (1) or Shift+Tab (-1) closed the popup.
  int m_nTabMove = 0;
  bool m_bDeferred = false;
  wxWeakRef<wxWindow> m_deferredTarget;
  wxPoint m_deferredPoint;
  bool m_bDeferredLeft = true;
};

class EditboxDialog : public ControlDialog {
 public:
  static constexpr int kEditId = 1592;
  // A dialog id of 0 takes the one-line box's own.
  EditboxDialog(const CString& text, const wxRect& screenRect, wxWindow* parent, const wxFont* font = nullptr,
                UINT dialogId = 0, bool forwardClicks = false, bool caretAtEnd = false, bool thinBorder = false);

  void CreateControls() override;
  BOOL OnInitDialog() override;

  CString m_strText;
  // 0 left, 1 centred, 2 right.
  int m_nAlign = 0;

 protected:
  virtual bool IsMultiline() const { return false; }
  wxWindow* BindControl() override;
  void ExchangeControl(CDataExchange* pDX) override;

  bool m_bCaretAtEnd;
  wxTextCtrl* m_pEdit = nullptr;
};

class MultilineEditboxDialog : public EditboxDialog {
 public:
  MultilineEditboxDialog(const CString& text, const wxRect& screenRect, wxWindow* parent, const wxFont* font = nullptr,
                         UINT dialogId = 0, bool forwardClicks = false, bool caretAtEnd = false,
                         bool thinBorder = false);

 protected:
  bool IsMultiline() const override { return true; }
  void RepositionControl() override;
  // Borderless but for its sizing frame.
  bool CreatePopup() override;
};
