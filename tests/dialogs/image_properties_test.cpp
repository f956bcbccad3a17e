// The "Image Details" sheet: its compression menu and file-name rules,
// the working copies that keep the movie untouched until OK (live preview
// on the stage and back, the size a bitmap fill keeps when its pixels
// change size), and the sheet itself in Kovrin's main frame under Xvfb,
// opened on a library image the way the library's Properties command
// opens it: typed values and a click on each page reach the working copy,
// OK applies them as one undo entry, the exported image follows.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/import_images.h"
#include "document/state_list.h"
#include "geometry/graphic_obj.h"
#include "geometry/image_obj.h"
#include "geometry/shape_core.h"
#include "imaging/bitmap_tags.h"
#include "imaging/bits_core.h"
#include "imaging/image_files.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "platform/command.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "panels/content/content_panel.h"
#include "panels/trees/tree_ctrl.h"
#include "properties/images/import_options_dialogs.h"
#include "properties/images/image_edit_set.h"
#include "properties/images/image_properties_dialog.h"
#include "properties/pages/assets_page.h"
#include "properties/images/picture_preview.h"
#include "shell/dorvo_frame.h"
#include "shell/framework/dock_manager.h"
#include "shell/framework/dock_panel.h"
#include "shell/framework/flat_controls.h"
#include "shell/framework/wx_services.h"
#include "shell/movie_documents.h"
#include "styles/fill_style.h"
#include "support/artifacts.h"
#include "support/made_images.h"
#include "support/made_metafiles.h"
#include "support/wx_loop.h"
#include "support/wx_screenshot.h"
#include "imaging_windows.h"

namespace image_properties_test {
namespace {

using kovrin::test::EPngKind;
using kovrin::test::TempDir;
using test_support::Pump;
using test_support::PumpUntil;
using test_support::Screenshot;

TEST(ImageCompressionMenu, CommandsAndSettingsMapBothWays) {
  struct Case {
    unsigned command;
    long compression;
    bool try8, try16;
  };
  const Case cases[] = {
      {image_compression::kAutomatic, 255, false, false}, {image_compression::kAllow8Bit, 255, true, false},
      {image_compression::kAllow16Bit, 255, false, true}, {image_compression::kSmallest, 255, true, true},
      {image_compression::kForce8Bit, 3, false, false},   {image_compression::kForce16Bit, 4, false, false},
      {image_compression::kForce32Bit, 5, false, false},  {image_compression::kForceJpeg, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    CBitsJPEG bits;
    bits.SetTry8Bit(!c.try8);
    bits.SetTry16Bit(!c.try16);
    ASSERT_TRUE(image_compression::Apply(bits, c.command));
    EXPECT_EQ(bits.GetCompression(), c.compression);
    EXPECT_EQ(bits.GetTry8Bit(), c.try8);
    EXPECT_EQ(bits.GetTry16Bit(), c.try16);
    EXPECT_EQ(image_compression::CommandOf(c.compression, c.try8, c.try16), c.command);
  }
  // "As imported" keeps the tries and is found whatever they are.
  CBitsJPEG bits;
  bits.SetTry8Bit(true);
  ASSERT_TRUE(image_compression::Apply(bits, image_compression::kAsImported));
  EXPECT_EQ(bits.GetCompression(), 254);
  EXPECT_TRUE(bits.GetTry8Bit());
  EXPECT_EQ(image_compression::CommandOf(254, true, false), image_compression::kAsImported);
  EXPECT_EQ(image_compression::CommandOf(3, true, false), 0u) << "no row forces 8 bpp with a try";
  EXPECT_FALSE(image_compression::Apply(bits, 12345));
}

TEST(ImageCompressionMenu, PathsTakeTheirKindFromTheExtensionOrTheFilter) {
  struct Case {
    const char* path;
    int filter;
    bool ok;
    const char* result;
    int kind;
  };
  const Case cases[] = {
      {"/p/a.PNG", 0, true, "/p/a.PNG", 5},    {"/p/a.jpeg", 0, true, "/p/a.jpeg", 4},
      {"/p/a.dib", 0, true, "/p/a.dib", 2},    {"/p/a.gif", 4, true, "/p/a.gif", 3},
      {"/p/a", 3, true, "/p/a.gif", 3},        {"/p/a", 5, true, "/p/a.png", 5},
      {"/p/a", 1, false, "/p/a", 1},           {"/p.d/a", 7, false, "/p.d/a", 7},
      {"/p/a.tiff", 2, true, "/p/a.tiff", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CString path = CString::FromUtf8(c.path);
    int kind = -1;
    EXPECT_EQ(ResolveImagePath(path, c.filter, kind), c.ok);
    EXPECT_EQ(path.ToUtf8(), c.result);
    EXPECT_EQ(kind, c.kind);
  }
}

// ---- a movie with an imported image ----------------------------------------------------------------

class ImageProperties : public imaging_windows::ImagingWindows {
 protected:
  void SetUp() override {
    ImagingWindows::SetUp();
    if (HasFatalFailure()) return;
    CDocObj* root = m_doc->GetDocObj();
    // A 30 x 20 picture with a transparency ramp, imported as a placed
    // graphic and a library item sharing its bitmap.
    m_photo = m_dir.File("photo.png");
    const auto bytes = MakePng(kovrin::test::RampImage(30, 20, true), EPngKind::kRgba, false);
    kovrin::test::WriteFileText(m_photo, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    UINT message = 0;
    m_placed = root->ImportFile(2, CString::FromUtf8(m_photo), false, message);
    ASSERT_NE(m_placed, nullptr);
    m_item = Item();
    ASSERT_NE(m_item, nullptr);
    Pump(0.1);
  }
  // The library's image item, found again after an undo has rebuilt the movie.
  CImageObj* Item() const {
    CDorvoObj* library = m_doc->GetDocObj()->GetLibrary();
    if (!library) return nullptr;
    for (POSITION pos = library->GetChildren().GetHeadPosition(); pos;)
      if (auto* image = DYNAMIC_DOWNCAST(CImageObj, library->GetChildren().GetNext(pos))) return image;
    return nullptr;
  }
  CBitsJPEG* Target() const {
    CImageObj* item = Item();
    return item ? item->GetBits().GetPointer() : nullptr;
  }

  TempDir m_dir;
  std::string m_photo;
  CDorvoObj* m_placed = nullptr;
  CImageObj* m_item = nullptr;
};

TEST_F(ImageProperties, WorkingCopiesReachTheMovieOnlyLiveOrAfterOk) {
  const size_t before = Undos();
  {
    // Cancel after a live preview: the movie is as it was, no undo entry.
    CImageEditSet set(m_doc);
    set.AddImage(m_placed, m_item->GetBits());
    ASSERT_EQ(set.GetCount(), 1);
    EXPECT_EQ(set.GetEditBits(5), nullptr);
    ASSERT_NE(set.GetBitmapFill(0), nullptr) << "the placed graphic's bitmap fill";
    set.GetEditBits(0)->SetBrightness(30);
    set.OnImageChanged();
    EXPECT_EQ(Target()->GetBrightness(), 0) << "not live: the movie waits";
    set.SetLive(true);
    EXPECT_EQ(Target()->GetBrightness(), 30) << "live: the stage shows it";
    set.SetLive(false);
    EXPECT_EQ(Target()->GetBrightness(), 0);
    set.SetLive(true);
    EXPECT_FALSE(set.Finish(false));
    EXPECT_EQ(Target()->GetBrightness(), 0);
    EXPECT_EQ(Undos(), before);
  }
  {
    // OK without a real change records nothing.
    CImageEditSet set(m_doc);
    set.AddImage(nullptr, m_item->GetBits());
    set.OnImageChanged();
    EXPECT_FALSE(set.Finish(true));
    EXPECT_EQ(Undos(), before);
  }
  {
    // Baking a crop halves the pixels: the fill doubles its scale so the
    // picture keeps its size on the shape. OK: one undo entry; Undo brings
    // the old pixels and scale back.
    CFillBitmap* fill = nullptr;
    CImageEditSet set(m_doc);
    set.AddImage(m_placed, m_item->GetBits());
    fill = set.GetBitmapFill(0);
    ASSERT_NE(fill, nullptr);
    const CDoublePoint scale = fill->GetMatrix()->GetScale();
    EXPECT_EQ(set.GetStartSize(0), std::make_pair(30.0, 20.0));
    set.GetEditBits(0)->SetCropRight(15);
    set.OnImageChanged();
    ASSERT_TRUE(set.UpdateOriginal());
    EXPECT_EQ(set.GetEditBits(0)->GetWidth(), 15);
    EXPECT_EQ(Target()->GetWidth(), 30) << "the movie waits for OK";
    EXPECT_TRUE(set.Finish(true));
    EXPECT_EQ(Target()->GetWidth(), 15);
    EXPECT_NEAR(fill->GetMatrix()->GetScale().x, scale.x * 2, 1e-9);
    EXPECT_NEAR(fill->GetMatrix()->GetScale().y, scale.y, 1e-9);
    EXPECT_EQ(Undos(), before + 1);
    CString label;
    ASSERT_TRUE(m_doc->GetStateList()->CanUndo(&label));
    EXPECT_EQ(label.ToUtf8(), "Undo Image properties changed");
  }
  m_doc->Undo();
  ASSERT_NE(Target(), nullptr);
  EXPECT_EQ(Target()->GetWidth(), 30);
}

TEST_F(ImageProperties, AnUnreadableSourceFileChangesNothing) {
  CImageEditSet set(m_doc);
  set.AddImage(nullptr, m_item->GetBits());
  const std::string junk = m_dir.File("junk.png");
  kovrin::test::WriteFileText(junk, "not an image at all");
  EXPECT_FALSE(set.SetSourceFile(CString::FromUtf8(junk), 0));
  EXPECT_FALSE(set.SetSourceFile(CString::FromUtf8(m_dir.File("missing")), 0));
  EXPECT_FALSE(set.IsModified());
  EXPECT_EQ(set.GetEditBits(0)->GetWidth(), 30);
  // Another picture loads into the working copy only.
  const std::string other = m_dir.File("other.png");
  const auto bytes = MakePng(kovrin::test::RampImage(12, 9, false), EPngKind::kRgb, false);
  kovrin::test::WriteFileText(other, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  EXPECT_TRUE(set.SetSourceFile(CString::FromUtf8(other), 0));
  EXPECT_EQ(set.GetEditBits(0)->GetWidth(), 12);
  EXPECT_EQ(Target()->GetWidth(), 30);
  EXPECT_TRUE(set.IsModified());
  EXPECT_FALSE(set.Finish(false));
  EXPECT_EQ(Target()->GetWidth(), 30);
}

// A simulated click near the left of a control (where a check box or radio
// button has its box), vertically centred.
void ClickOn(wxUIActionSimulator& sim, wxWindow* w) {
  const wxRect r = w->GetScreenRect();
  sim.MouseMove(r.GetLeft() + std::min(10, r.GetWidth() / 2), r.GetTop() + r.GetHeight() / 2);
  Pump(0.05);
  sim.MouseClick();
}

CImagePropertiesDialog* SheetOf(wxWindow& host) {
  for (wxWindow* child : host.GetChildren())
    if (auto* sheet = dynamic_cast<CImagePropertiesDialog*>(child)) return sheet;
  return nullptr;
}

TEST_F(ImageProperties, TypedValuesOnEachPageApplyAsOneUndoEntry) {
  const size_t before = Undos();
  wxUIActionSimulator sim;
  bool seen = false, okPressed = false;
  SetModalHookForTesting([&](wxDialog& host) {
    seen = true;
    CImagePropertiesDialog* sheet = SheetOf(host);
    EXPECT_NE(sheet, nullptr);
    if (!sheet) return int(IDCANCEL);
    host.Show();
    host.Raise();
    EXPECT_TRUE(PumpUntil([&] { return host.IsShownOnScreen(); }, 5));
    CBitsJPEG* working = sheet->Images().GetEditBits(0);
    EXPECT_NE(working, nullptr);
    if (!working) return int(IDCANCEL);
    auto* source = dynamic_cast<wxTextCtrl*>(host.FindWindow(CImagePropertiesDialog::kIdSourceName));
    EXPECT_TRUE(source && source->GetValue().ToStdString() == m_photo);
    EXPECT_TRUE(PumpUntil([&] { return sheet->GetLowerPreview()->GetDrawCount() > 0; }, 5)) << "previews drawn";
    auto* imported = dynamic_cast<wxTextCtrl*>(host.FindWindow(ImagePropertiesExportDlg::kIdImported));
    EXPECT_TRUE(imported && imported->GetValue().StartsWith("30x20 PNG")) << imported->GetValue();
    Screenshot(&host, "1-export");

    // A number typed into a field and Return: the working copy follows,
    // the movie does not yet.
    auto type = [&](int page, int id, const char* text) {
      sheet->SetActivePage(page);
      Pump(0.1);
      auto* spin = dynamic_cast<wxSpinCtrl*>(host.FindWindow(id));
      EXPECT_NE(spin, nullptr);
      if (!spin) return;
      spin->SetFocus();
      PumpUntil([&] { return spin->HasFocus() || wxWindow::FindFocus() == spin; }, 2);
      sim.Char('A', wxMOD_CONTROL);
      sim.Text(text);
      sim.Char(WXK_RETURN);
    };
    // A repaint of the same image draws the picture made before.
    CPicture* lower = sheet->GetLowerPreview();
    const int made = lower->GetPictureMadeCount(), drawn = lower->GetDrawCount();
    lower->Refresh();
    EXPECT_TRUE(PumpUntil([&] { return lower->GetDrawCount() > drawn; }, 5));
    EXPECT_EQ(lower->GetPictureMadeCount(), made) << "the unchanged picture was made again";
    type(1, ImagePropertiesAppearanceDlg::kIdBrightness, "40");
    EXPECT_TRUE(PumpUntil([&] { return working->GetBrightness() == 40; }, 5)) << "typing did not reach the image";
    EXPECT_TRUE(PumpUntil([&] { return lower->GetPictureMadeCount() > made; }, 5)) << "a new setting shows";
    EXPECT_EQ(Target()->GetBrightness(), 0);
    Screenshot(&host, "2-appearance");
    type(3, ImagePropertiesCropDlg::kIdLeft, "6");
    EXPECT_TRUE(PumpUntil([&] { return working->GetCropLeft() == 6; }, 5));
    Screenshot(&host, "3-crop");
    // A click on an effect's radio button.
    sheet->SetActivePage(2);
    Pump(0.1);
    wxWindow* emboss = host.FindWindow(ImagePropertiesEffectsDlg::kIdFirstEffect + 4);
    EXPECT_NE(emboss, nullptr);
    if (emboss) {
      sim.MouseMove(emboss->GetScreenRect().GetLeft() + 8, emboss->GetScreenRect().GetTop() +
                                                              emboss->GetScreenRect().GetHeight() / 2);
      Pump(0.05);
      sim.MouseClick();
      EXPECT_TRUE(PumpUntil([&] { return working->GetEffect() == 4; }, 5));
    }
    Screenshot(&host, "4-effects");
    // OK by a click.
    wxWindow* ok = host.FindWindow(1);
    EXPECT_NE(ok, nullptr);
    if (!ok) return int(IDCANCEL);
    ok->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) {
      okPressed = true;
      e.Skip();
    });
    const wxRect r = ok->GetScreenRect();
    sim.MouseMove(r.GetLeft() + r.GetWidth() / 2, r.GetTop() + r.GetHeight() / 2);
    Pump(0.05);
    sim.MouseClick();
    EXPECT_TRUE(PumpUntil([&] { return okPressed; }, 5));
    return okPressed ? int(IDOK) : int(IDCANCEL);
  });
  EXPECT_TRUE(EditLibraryImage(m_doc, m_item, m_frame));
  EXPECT_TRUE(seen);
  ASSERT_TRUE(okPressed);
  EXPECT_EQ(Target()->GetBrightness(), 40);
  EXPECT_EQ(Target()->GetCropLeft(), 6);
  EXPECT_EQ(Target()->GetEffect(), 4);
  EXPECT_EQ(Undos(), before + 1) << "one undo entry for the whole sheet";
  // The exported bitmap is the cropped, processed image.
  SBitmapTag tag;
  ASSERT_TRUE(Target()->EncodeTag(tag));
  EXPECT_EQ(tag.code, 36);
  ASSERT_GE(tag.body.size(), 5u);
  EXPECT_EQ(tag.body[1] | tag.body[2] << 8, 24);
  m_doc->Undo();
  ASSERT_NE(Target(), nullptr);
  EXPECT_EQ(Target()->GetBrightness(), 0);
  EXPECT_EQ(Target()->GetCropLeft(), 0);
}

// One image shows its linkage on an Assets page after the four image
// pages: the name typed there reaches the bitmap with OK, as the same one
// undo entry; a bitmap has no class name.
TEST_F(ImageProperties, OneImageShowsItsLinkageOnTheAssetsPage) {
  const size_t before = Undos();
  bool seen = false;
  SetModalHookForTesting([&](wxDialog& host) {
    CImagePropertiesDialog* sheet = SheetOf(host);
    EXPECT_NE(sheet, nullptr);
    if (!sheet || !sheet->GetAssetsPage()) return int(IDCANCEL);
    seen = true;
    host.Show();
    EXPECT_TRUE(PumpUntil([&] { return host.IsShownOnScreen(); }, 5));
    EXPECT_EQ(sheet->GetPageCount(), 5);
    sheet->SetActivePage(4);
    Pump(0.2);
    CAssetsPage& page = *sheet->GetAssetsPage();
    EXPECT_FALSE(page.FindWindow(CAssetsPage::kIdClassName)->IsShown());
    EXPECT_FALSE(page.FindWindow(CAssetsPage::kIdAssetEnabled)->IsEnabled()) << "no name yet";
    dynamic_cast<wxTextCtrl*>(page.FindWindow(CAssetsPage::kIdAssetName))->SetValue("Photo");
    EXPECT_TRUE(page.FindWindow(CAssetsPage::kIdAssetEnabled)->IsEnabled());
    auto* enable = dynamic_cast<CFlatCheckBox*>(page.FindWindow(CAssetsPage::kIdAssetEnabled));
    enable->SetValue(true);
    wxCommandEvent e(wxEVT_CHECKBOX, CAssetsPage::kIdAssetEnabled);
    e.SetEventObject(enable);
    enable->GetEventHandler()->ProcessEvent(e);
    EXPECT_TRUE(sheet->Images().IsModified());
    Pump(0.2);
    Screenshot(&host, "assets");
    return int(IDOK);
  });
  EXPECT_TRUE(EditLibraryImage(m_doc, m_item, m_frame));
  EXPECT_TRUE(seen);
  ASSERT_NE(Target(), nullptr);
  EXPECT_EQ(Target()->GetAssetName(), CString(u"Photo"));
  EXPECT_TRUE(Target()->IsAssetEnabled());
  EXPECT_EQ(Undos(), before + 1);
  m_doc->Undo();
  ASSERT_NE(Target(), nullptr);
  EXPECT_TRUE(Target()->GetAssetName().IsEmpty());
}

TEST_F(ImageProperties, ADoubleClickOnTheLibraryImageOpensItsDetails) {
  CContentPage* library = nullptr;
  for (XDockingDialogBar* bar : XDockingDialogBar::AllBars())
    if (auto* page = dynamic_cast<CContentPage*>(bar)) library = page;
  ASSERT_NE(library, nullptr);
  library->RefreshPanel();
  const int row = library->FindItem(Item());
  ASSERT_GE(row, 0);
  int opened = 0;
  SetModalHookForTesting([&](wxDialog& host) {
    CImagePropertiesDialog* sheet = SheetOf(host);
    if (sheet && sheet->Images().GetOriginalBits(0) == Target()) ++opened;
    return int(IDCANCEL);
  });
  // A double click on the item's label.
  CXTree* tree = library->GetTree();
  tree->EnsureVisible(row);
  wxRect label;
  ASSERT_TRUE(tree->GetRowRect(row, label, true));
  wxMouseEvent activated(wxEVT_LEFT_DCLICK);
  activated.SetPosition(label.GetPosition() + wxPoint(3, label.height / 2));
  activated.SetEventObject(tree);
  tree->GetEventHandler()->ProcessEvent(activated);
  EXPECT_EQ(opened, 1);
}

TEST_F(ImageProperties, TheObjectMenusPropertiesOpensTheSelectedImages) {
  constexpr UINT kProperties = 33344;
  auto enabled = [&] {
    CCmdUIState ui(kProperties);
    ui.DoUpdate(m_frame, true);
    return ui.enabled.value_or(false);
  };
  CDorvoObj* scene = m_doc->GetDocObj()->GetCurrentTimelineOpen();
  ASSERT_NE(scene, nullptr);
  scene->ClearSelectedChildrenSelection();
  // Without images it brings the Object panel forward and opens nothing.
  ASSERT_TRUE(enabled()) << "a movie with a scene";
  SetModalHookForTesting([&](wxDialog&) {
    ADD_FAILURE() << "no dialog without selected images";
    return int(IDCANCEL);
  });
  EXPECT_TRUE(m_frame->ExecuteCommand(kProperties));
  SetModalHookForTesting(nullptr);
  scene->AddChildToSelection(m_placed, true);
  ASSERT_TRUE(enabled());
  int opened = 0;
  SetModalHookForTesting([&](wxDialog& host) {
    CImagePropertiesDialog* sheet = SheetOf(host);
    if (!sheet) return int(IDCANCEL);
    ++opened;
    EXPECT_EQ(sheet->Images().GetCount(), 1);
    EXPECT_NE(sheet->Images().GetBitmapFill(0), nullptr) << "the placed graphic's fill comes with it";
    EXPECT_EQ(sheet->Images().GetOriginalBits(0), Target()) << "the library item's bitmap";
    sheet->Images().GetEditBits(0)->SetHue(90);
    sheet->OnImageChanged(true);
    return int(IDCANCEL);
  });
  const size_t before = Undos();
  EXPECT_TRUE(m_frame->ExecuteCommand(kProperties));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(Target()->GetHue(), 0) << "Cancel keeps the movie";
  EXPECT_EQ(Undos(), before);
}

TEST_F(ImageProperties, AnAnimatedGifAsksItsOptionsAndImportsTheChosenFrames) {
  // Three frames of a 4 x 4 picture.
  const std::vector<unsigned char> indexes(16, 1);
  const auto bytes = kovrin::test::MakeGif(4, 4, {0xFF0000, 0x00FF00}, indexes, -1, false, 3);
  const std::string path = m_dir.File("spin.gif");
  kovrin::test::WriteFileText(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  WriteProfileInt(CString(u"InsertGIF"), CString(u"ImportAsSprite"), 0);
  wxUIActionSimulator sim;
  bool imported = false;
  SetModalHookForTesting([&](wxDialog& host) {
    auto* dialog = dynamic_cast<CImportSwfDlg*>(&host);
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return int(wxID_CANCEL);
    host.Show();
    EXPECT_TRUE(PumpUntil([&] { return host.IsShownOnScreen(); }, 5));
    auto* frames = dynamic_cast<wxListBox*>(host.FindWindow(CImportSwfDlg::kIdFrames));
    EXPECT_TRUE(frames && frames->GetCount() == 3u);
    if (!frames) return int(wxID_CANCEL);
    wxArrayInt selected;
    EXPECT_EQ(frames->GetSelections(selected), 3) << "every frame starts selected";
    auto* group = dynamic_cast<CFlatRadioButton*>(host.FindWindow(CImportSwfDlg::kIdGroup));
    EXPECT_TRUE(group && group->GetValue()) << "the stored choice: a group";
    EXPECT_FALSE(host.FindWindow(CImportSwfDlg::kIdMasked)->IsEnabled()) << "a mask needs a movie clip";
    frames->Deselect(1);
    // A click on "Animated Movie Clip", then on Import.
    auto click = [&](wxWindow* w) { ClickOn(sim, w); };
    wxWindow* clip = host.FindWindow(CImportSwfDlg::kIdClip);
    click(clip);
    EXPECT_TRUE(PumpUntil([&] { return static_cast<CFlatRadioButton*>(clip)->GetValue(); }, 5));
    Screenshot(&host, "gif-options");
    wxWindow* ok = host.FindWindow(wxID_OK);
    ok->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) {
      imported = true;
      e.Skip();
    });
    click(ok);
    EXPECT_TRUE(PumpUntil([&] { return imported; }, 5));
    return imported ? int(wxID_OK) : int(wxID_CANCEL);
  });
  UINT message = 0;
  CDorvoObj* clip = m_doc->GetDocObj()->ImportFile(-1, CString::FromUtf8(path), false, message);
  ASSERT_TRUE(imported);
  ASSERT_NE(clip, nullptr) << message;
  EXPECT_NE(dynamic_cast<CSpriteObj*>(clip), nullptr) << "a movie clip, as chosen";
  EXPECT_EQ(clip->GetChildren().GetCount(), 2) << "the two chosen frames";
  EXPECT_EQ(GetProfileInt(CString(u"InsertGIF"), CString(u"ImportAsSprite"), 0), 1) << "the choice is kept";

  // The description "Show File Information..." gives.
  SGifAnimation gif;
  ASSERT_TRUE(DecodeGifAnimation(bytes.data(), bytes.size(), SImageLimits(), gif));
  const std::string info = GifInformationText(CString::FromUtf8(path), gif).ToUtf8();
  EXPECT_NE(info.find("Global frame size: 4 x 4 pixels\r\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Total number of frames: 3 frames\r\n"), std::string::npos);
  EXPECT_NE(info.find("\r\n* Frame 3\r\n  + Image position: (0, 0)"), std::string::npos);

  // Cancel imports nothing.
  const size_t before = Undos();
  SetModalHookForTesting([&](wxDialog&) { return int(wxID_CANCEL); });
  EXPECT_EQ(m_doc->GetDocObj()->ImportFile(-1, CString::FromUtf8(path), false, message), nullptr);
  EXPECT_EQ(message, 7102u);
  EXPECT_EQ(Undos(), before);
}

TEST_F(ImageProperties, AMetafileAsksItsOptions) {
  kovrin::test::TEmfMaker emf;
  emf.Add(39, {1, 0, 0x0000FF, 0}).Add(37, {1}).Add(43, {0, 0, 40, 40}).Add(42, {50, 0, 90, 40});
  const kovrin::test::MetaBytes bytes = emf.Bytes();
  const std::string path = m_dir.File("pair.emf");
  kovrin::test::WriteFileText(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  wxUIActionSimulator sim;
  bool imported = false;
  SetModalHookForTesting([&](wxDialog& host) {
    EXPECT_NE(dynamic_cast<CMetafileImportDialog*>(&host), nullptr);
    host.Show();
    EXPECT_TRUE(PumpUntil([&] { return host.IsShownOnScreen(); }, 5));
    auto* merge = dynamic_cast<CFlatCheckBox*>(host.FindWindow(CMetafileImportDialog::kIdMerge));
    EXPECT_TRUE(merge && !merge->GetValue());
    if (!merge) return int(wxID_CANCEL);
    ClickOn(sim, merge);
    EXPECT_TRUE(PumpUntil([&] { return merge->GetValue(); }, 5));
    Screenshot(&host, "metafile-options");
    wxWindow* ok = host.FindWindow(wxID_OK);
    ok->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) {
      imported = true;
      e.Skip();
    });
    ClickOn(sim, ok);
    EXPECT_TRUE(PumpUntil([&] { return imported; }, 5));
    return imported ? int(wxID_OK) : int(wxID_CANCEL);
  });
  UINT message = 0;
  CDorvoObj* drawing = m_doc->GetDocObj()->ImportFile(-1, CString::FromUtf8(path), false, message);
  ASSERT_TRUE(imported);
  ASSERT_NE(drawing, nullptr) << message;
  EXPECT_NE(dynamic_cast<CGraphicObj*>(drawing), nullptr) << "merged into one shape";
  EXPECT_EQ(GetProfileInt(CString(u"InsertEMF"), CString(u"MergeAsOneShape"), 0), 1);
  SetModalHookForTesting([&](wxDialog&) { return int(wxID_CANCEL); });
  EXPECT_EQ(m_doc->GetDocObj()->ImportFile(-1, CString::FromUtf8(path), false, message), nullptr);
  EXPECT_EQ(message, 7102u);
}

}  // namespace
}  // namespace image_properties_test
