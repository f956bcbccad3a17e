// Links in real windows: a hyperlink's colours through hover, leaving and
// a click, what a click opens or sends, a link that cannot be opened; the
// hot button's icons; the HTML view's "app:" and "url:" links.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include "controls/link_controls.h"
#include "shell/framework/command_ids.h"
#include "ui_env.h"

namespace fw_test {
namespace {

// Fixture for the link tests: each one builds its controls on m_panel, drives them by calling
// their handlers directly, and reads what was opened from the scripted services. Commands arrive
// at the panel as wxEVT_MENU events, and the tests call Pump before checking them.
class Links : public PanelWindowTest {
 protected:
  Links() : PanelWindowTest("links", 400, 240, 40, 40) {}
};

// Records the request like a normal open but reports failure, so a test can reach the link's error
// path.
struct FailingOpen : ScriptedServices {
  bool OpenWithDefault(const CString& pathOrUrl) override {
    opened.push_back(pathOrUrl);
    return false;
  }
};

TEST_F(Links, HyperlinkColoursFollowHoverAndAVisit) {
  auto* link = new CHyperLink(m_panel, 100, wxString(), CString(u"https://example.test/"), wxPoint(10, 10));
  EXPECT_EQ(link->GetLabel(), "https://example.test/") << "no text: the address shows";
  EXPECT_EQ(link->CurrentColour(), CHyperLink::kNormal);
  link->Hover();
  EXPECT_EQ(link->CurrentColour(), CHyperLink::kHover);
  // CheckPointer takes screen coordinates, hence the offset from the link's screen rectangle and
  // not from its place in the panel.
  link->CheckPointer(link->GetScreenRect().GetPosition() + wxPoint(1, 1));
  EXPECT_TRUE(link->IsHovering()) << "still over it";
  link->CheckPointer(wxPoint(0, 0));
  EXPECT_EQ(link->CurrentColour(), CHyperLink::kNormal) << "left: back to normal";
  EXPECT_TRUE(link->Click());
  ASSERT_EQ((*m_services)->opened.size(), 1u);
  EXPECT_EQ((*m_services)->opened[0], u"https://example.test/");
  EXPECT_EQ(link->CurrentColour(), CHyperLink::kVisited);

  auto* text = new CHyperLink(m_panel, 101, "readme.txt", CString(), wxPoint(10, 40));
  EXPECT_EQ(text->GetURL(), u"readme.txt") << "no address: the text opens";
  Pump();
  Screenshot(m_frame, "links");
}

TEST_F(Links, ALinkThatCannotOpenStaysUnvisitedAndSays) {
  // Stands in for the fixture's services within this scope, so the message is read from failing
  // and not from m_services.
  ScopedServices<FailingOpen> failing;
  auto* link = new CHyperLink(m_panel, 100, "site", CString(u"https://example.test/"), wxPoint(10, 10));
  EXPECT_FALSE(link->Click());
  EXPECT_FALSE(link->IsVisited());
  ASSERT_EQ(failing->messages.size(), 1u);
  // Find gives -1 when the text is absent, so this requires the message to name the address.
  EXPECT_NE(failing->messages[0].text.Find(u"example.test"), -1);
}

TEST_F(Links, ACommandLinkTellsItsParentAndARightLinkKeepsItsRightEdge) {
  int heard = 0;
  // The event carries a wx id; CommandFromWxId turns it back into the command number given to
  // SetCommandId.
  m_panel->Bind(wxEVT_MENU, [&](wxCommandEvent& e) { heard = int(CommandFromWxId(e.GetId())); });
  auto* link = new CHyperLink(m_panel, 100, "Options", CString(u"https://example.test/"), wxPoint(10, 10));
  link->SetCommandId(33059);
  EXPECT_TRUE(link->Click());
  Pump();
  EXPECT_EQ(heard, 33059);
  EXPECT_TRUE((*m_services)->opened.empty()) << "a command link opens nothing";

  auto* right = new CHyperLink(m_panel, 102, "x", CString(u"a"), wxPoint(100, 80), wxSize(200, 20), wxALIGN_RIGHT);
  right->SetLabel("a much longer link text");
  right->FitToText();
  // The link starts at x 100 and is 200 wide, and wxRect's right edge is inclusive: 100 + 200 - 1
  // = 299. FitToText must move the left edge to keep it.
  EXPECT_EQ(right->GetRect().GetRight(), 299) << "the right edge stays";
  EXPECT_LT(right->GetSize().x, 200) << "the width is the text's";
}

TEST_F(Links, HotButtonIconsFollowTheMouse) {
  auto* b = new CHotButton(m_panel, 103, wxString(), wxPoint(10, 120), wxSize(24, 24));
  // IsSameAs compares the shared bitmap data, not the pixels, so three blank bitmaps of one size
  // still tell the icons apart.
  const wxBitmap normal(16, 16), hot(16, 16), pressed(16, 16);
  b->SetIcons(normal, hot, pressed);
  EXPECT_TRUE(b->CurrentIcon().IsSameAs(normal));
  b->SetToolbarLook(true);
  b->OnMouseMove(wxPoint(3, 3));
  EXPECT_TRUE(b->CurrentIcon().IsSameAs(hot));
  // Ends the hover first, so the pressed icon is checked on its own.
  b->OnMouseLeave();
  b->SetPressed(true);
  EXPECT_TRUE(b->CurrentIcon().IsSameAs(pressed));
}

TEST_F(Links, HtmlLinksRunCommandsAndOpenAddresses) {
  auto* html = new CHtmlCtrl(m_panel, 104, wxPoint(10, 150), wxSize(300, 60));
  html->SetCommandTable({{CString(u"NewMovie"), 33392}, {CString(u"Open"), 57601}});
  std::vector<int> heard;
  m_panel->Bind(wxEVT_MENU, [&](wxCommandEvent& e) { heard.push_back(int(CommandFromWxId(e.GetId()))); });
  html->SetCommandTarget(m_panel);
  EXPECT_EQ(html->SetHTML(CString(u"<a href=\"app:newmovie&url:https://example.test/help\">Start</a>")), 0);
  // One link carries two actions joined by an ampersand: the app part sends 33392 and the url part
  // opens the address.
  EXPECT_TRUE(html->FollowLink(CString(u"app:newmovie&url:https://example.test/help")));
  Pump();
  EXPECT_EQ(heard, std::vector<int>{33392}) << "the name is matched without case";
  ASSERT_EQ((*m_services)->opened.size(), 1u);
  EXPECT_EQ((*m_services)->opened[0], u"https://example.test/help");
  EXPECT_EQ(html->StatusTextFor(CString(u"url:https://example.test/")), u"https://example.test/");
  EXPECT_FALSE(html->FollowLink(CString(u"https://example.test/"))) << "a plain address is left to the page";
  Pump();
  Screenshot(m_frame, "html");
}

}  // namespace
}  // namespace fw_test
