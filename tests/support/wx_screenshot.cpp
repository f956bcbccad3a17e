#include "support/wx_screenshot.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/window.h>

#include <cstdlib>

#include "support/artifacts.h"
#include "support/wx_loop.h"

namespace test_support {

std::string Screenshot(wxWindow* w, const std::string& suffix) {
  if (!w || !std::getenv("KOVRIN_TEST_ARTIFACTS")) return {};
  // What the user sees: the screen where the window is, after painting.
  w->Refresh();
  w->Update();
  Pump(0.05);
  const wxRect r = w->GetScreenRect();
  if (r.width <= 0 || r.height <= 0) return {};
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  wxBitmap bmp(r.width, r.height, 24);
  if (dynamic_cast<wxDialog*>(w)) {
    // A modal dialog is read from its own window: the screen's picture may
    // not show it yet while its loop has just started.
    wxWindowDC from(w);
    wxMemoryDC to(bmp);
    to.Blit(0, 0, r.width, r.height, &from, 0, 0);
  } else {
    wxScreenDC from;
    wxMemoryDC to(bmp);
    to.Blit(0, 0, r.width, r.height, &from, r.x, r.y);
    // Read from the screen, a frame's client area may keep the picture of
    // its first paint (GTK 3 on a virtual display): it is read from the
    // window itself, over the screen's menus and bars.
    if (w->IsTopLevel()) {
      wxWindowDC client(w);
      const wxPoint at = w->ClientToScreen(wxPoint(0, 0)) - r.GetPosition();
      const wxSize size = w->GetClientSize();
      to.Blit(at.x, at.y, size.x, size.y, &client, 0, 0);
      // So may its status bar, which lies outside the client area (a
      // message cleared long ago would still show).
      auto* frame = dynamic_cast<wxFrame*>(w);
      if (wxStatusBar* bar = frame ? frame->GetStatusBar() : nullptr; bar && bar->IsShown()) {
        wxWindowDC status(bar);
        const wxRect b = bar->GetScreenRect();
        to.Blit(b.x - r.x, b.y - r.y, b.width, b.height, &status, 0, 0);
      }
    }
  }
  wxMemoryOutputStream out;
  if (!bmp.ConvertToImage().SaveFile(out, wxBITMAP_TYPE_PNG)) return {};
  std::string bytes(size_t(out.GetSize()), '\0');
  out.CopyTo(bytes.data(), bytes.size());
  std::string name;
  if (const auto* info = testing::UnitTest::GetInstance()->current_test_info())
    name = std::string(info->test_suite_name()) + "." + info->name() + (suffix.empty() ? "" : "-" + suffix);
  return kovrin::test::WriteArtifact(".png", bytes, name);
}

std::string FrameShotWithPart(wxWindow* frame, wxWindow* part, const wxBitmap& picture, const std::string& name) {
  if (!frame || !std::getenv("KOVRIN_TEST_ARTIFACTS")) return {};
  const wxRect f = frame->GetScreenRect();
  if (f.width <= 0 || f.height <= 0) return {};
  wxBitmap bmp(f.width, f.height, 24);
  {
    wxMemoryDC to(bmp);
    wxScreenDC screen;
    to.Blit(0, 0, f.width, f.height, &screen, f.x, f.y);
    if (part && picture.IsOk()) {
      const wxRect p = part->GetScreenRect();
      to.DrawBitmap(picture, p.x - f.x, p.y - f.y);
    }
  }
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  wxMemoryOutputStream out;
  if (!bmp.ConvertToImage().SaveFile(out, wxBITMAP_TYPE_PNG)) return {};
  std::string bytes(size_t(out.GetSize()), '\0');
  out.CopyTo(bytes.data(), bytes.size());
  return kovrin::test::WriteArtifact(".png", bytes, name);
}

wxImage WindowPicture(wxWindow* w) {
  const wxSize size = w->GetClientSize();
  if (size.x <= 0 || size.y <= 0) return wxImage();
  wxBitmap bmp(size.x, size.y, 24);
  {
    wxClientDC from(w);
    wxMemoryDC to(bmp);
    to.Blit(0, 0, size.x, size.y, &from, 0, 0);
  }
  return bmp.ConvertToImage();
}

}  // namespace test_support
