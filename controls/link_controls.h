// Three small controls: CHotButton, a flat button whose icon changes while
// the mouse is over it and while it is pressed; CHyperLink, a text that
// looks and acts like a web link; and CHtmlCtrl, an HTML view whose links
// run the program's commands ("app:name") or open addresses in the user's
// browser ("url:address").
#pragma once

#include <vector>

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/html/htmlwin.h>
#include <wx/timer.h>

#include "platform/cstring.h"
#include "shell/framework/flat.h"

class CHotButton : public CXFlatButton {
 public:
  using CXFlatButton::CXFlatButton;
  void SetIcons(const wxBitmap& normal, const wxBitmap& hot, const wxBitmap& pressed);
  // The icon for the current state: hot while the mouse is over it, else
  // pressed while pressed, else normal.
  const wxBitmap& CurrentIcon() const;
  void DrawIcon(wxDC& dc, CRect& rect, UINT state, bool hasText) override;

 private:
  wxBitmap m_normal, m_hot, m_pressed;
};

class CHyperLink : public wxControl {
 public:
  static constexpr COLORREF kNormal = 0xFF0000;   // blue
  static constexpr COLORREF kVisited = 0xFF00FF;  // magenta
  static constexpr COLORREF kHover = 0x0000FF;    // red

  // `align`: wxALIGN_LEFT, wxALIGN_CENTRE_HORIZONTAL or wxALIGN_RIGHT; a
  // left-aligned link fits itself to its text.
  CHyperLink(wxWindow* parent, int id, const wxString& text, const CString& url, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, long align = wxALIGN_LEFT);

  void SetURL(const CString& url) { m_strURL = url; }
  const CString& GetURL() const { return m_strURL; }
  void SetVisited(bool on);
  bool IsVisited() const { return m_bVisited; }
  bool IsHovering() const { return m_bHover; }
  // 1: always underlined; -1: only while hovered.
  void SetUnderline(int mode);
  // Not 0: a click sends this command to the parent instead of opening.
  void SetCommandId(int id) { m_nCommand = id; }
  COLORREF CurrentColour() const;
  // Takes the size of its text, keeping its left edge, centre or right
  // edge by its alignment.
  void FitToText();

  // The user's actions (tests drive them).
  void Hover();
  // The pointer is checked against the link; outside: hovering ends.
  void CheckPointer(const wxPoint& screen);
  // A click: the command, or the address opened; false when it could not
  // be opened (then the user was told).
  bool Click();

 protected:
  wxSize DoGetBestSize() const override;

 private:
  void OnPaint(wxPaintEvent& e);

  CString m_strURL;
  bool m_bVisited = false;
  bool m_bHover = false;
  int m_nUnderline = 1;
  int m_nCommand = 0;
  long m_align;
  wxTimer m_timer;
};

// Links of an HTML page run the program's commands by name or open
// addresses; the names come from the owner's table.
class CHtmlCtrl : public wxHtmlWindow {
 public:
  struct Command {
    CString name;
    UINT id;
  };
  CHtmlCtrl(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
  void SetCommandTable(std::vector<Command> table) { m_commands = std::move(table); }
  // Shows the text as the page; 0, or 1 when it cannot be shown.
  int SetHTML(const CString& html);
  // Follows a link: "app:" parts post their commands to the main window
  // (its command handler), "url:" parts open the address; both stay on
  // the page. Several parts are joined by '&'. True when a part was
  // followed.
  bool FollowLink(const CString& href);
  // The status prompt for a link under the pointer.
  CString StatusTextFor(const CString& href) const;
  // Runs the commands named (without case) in the table.
  void RunCommandByName(const CString& name);
  // Where the commands go (the main frame, by default the top window).
  void SetCommandTarget(wxWindow* target) { m_pTarget = target; }

 protected:
  void OnLinkClicked(const wxHtmlLinkInfo& link) override;
  void OnCellMouseHover(wxHtmlCell* cell, wxCoord x, wxCoord y) override;

 private:
  std::vector<Command> m_commands;
  wxWindow* m_pTarget = nullptr;
};
