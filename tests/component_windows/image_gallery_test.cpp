// The image gallery: a component parameter that takes a list of pictures
// shows the files' names on its row in the Parameters panel, and its button
// opens the gallery, where files are added, captioned, commented, reordered
// by dragging and deleted; OK gives the parameter the new list as one value,
// Cancel leaves it alone. The list's value text is read back into entries
// (names relative to the reference file made whole again).
#include <wx/propgrid/propgrid.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <string>
#include <string_view>

#include "components/component_definition.h"
#include "components/component_parameters.h"
#include "components/script_engine.h"
#include "components/ui/parameters_panel.h"
#include "controls/prop_item.h"
#include "document/dorvo_doc.h"
#include "properties/images/gallery_list.h"
#include "properties/images/image_gallery_dialog.h"
#include "properties/images/prop_file_entry.h"
#include "shell/framework/dock_panel.h"
#include "support/artifacts.h"
#include "support/made_images.h"
#include "support/wx_screenshot.h"
#include "window_fixture.h"

namespace component_windows {
namespace {

using test_support::Pump;
using test_support::PumpUntil;

// A definition of the same kind as the fixture's parameter (type 8, style 16), so an item built
// from it reads a stored value as the panel's row does. Another style picks another kind of file.
PropDefinition FileListDefinition(const CQJValue& value, int style = 16) {
  PropDefinition d;
  d.name = u"pictures";
  d.caption = u"Pictures";
  d.valueType = 8;
  d.editorStyle = style;
  d.value = value;
  return d;
}

TEST(FileListValues, ValueTextGivesEntriesAndNamesForTheRow) {
  // Comes before any item is made; the value texts below are script literals with unquoted keys,
  // not strict JSON.
  InstallDesignTimeScriptEngine();
  // ok is the result of BuildGalleryEntries, count the entries it gives, and shown the text on the
  // row.
  struct Case {
    const char16_t* value;
    bool ok;
    size_t count;
    const char* shown;
  };
  // The row shows file names without folder and extension, joined by semicolons, and not captions:
  // "/p/sea.png" captioned "Sea" gives "sea". Empty text is a valid empty list, while a plain
  // string or a broken literal is a failure; all three show the same prompt.
  const Case cases[] = {
      {u"", true, 0, "Click to select files..."},
      {u"[{caption:\"Sea\",name:\"/p/sea.png\",comment:\"blue\"},{name:\"/p/art/sky.jpg\"}]", true, 2, "sea;sky"},
      // Elements end at the first one that is no object.
      {u"[{name:\"/p/a.png\"},3,{name:\"/p/b.png\"}]", true, 1, "a"},
      {u"\"just text\"", false, 0, "Click to select files..."},
      {u"[{name:", false, 0, "Click to select files..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.value).ToUtf8());
    CProp item(FileListDefinition(CQJValue(CString(c.value))));
    ASSERT_TRUE(item.IsFileList());
    std::vector<SFileListEntry> entries;
    EXPECT_EQ(item.BuildGalleryEntries(entries), c.ok);
    EXPECT_EQ(entries.size(), c.count);
    EXPECT_EQ(item.FormatFilesText().ToUtf8(), c.shown);
  }
  // Captions, comments and names survive the value text, quotes and line
  // breaks included; names are written relative to the reference file and
  // read back whole.
  CProp item(FileListDefinition(CQJValue(CString())));
  // "/movies/art/a.png" lies below the folder of this file and is written as "art/a.png".
  // "/elsewhere/b.png" lies outside it and must come back unchanged as well.
  item.m_referenceFile = u"/movies/show.qmv";
  const std::vector<SFileListEntry> written = {{u"A \"quoted\" one", u"/movies/art/a.png", u"line 1\nline 2"},
                                               {u"", u"/elsewhere/b.png", u""}};
  // The round trip: entries to text, text into the item, and then back to entries through
  // BuildGalleryEntries.
  item.SetText(item.MakeValueText(written));
  EXPECT_NE(item.GetText().Find(u"name:\"art/a.png\""), -1) << item.GetText().ToUtf8();
  std::vector<SFileListEntry> read;
  ASSERT_TRUE(item.BuildGalleryEntries(read));
  // Must stop the test on a wrong count, since the loop below indexes both entries.
  ASSERT_EQ(read.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(read[i].caption, written[i].caption);
    EXPECT_EQ(read[i].name, written[i].name);
    EXPECT_EQ(read[i].comment, written[i].comment);
  }
}

TEST(FileListValues, EachKindOpensItsOwnFolderAndFilter) {
  struct Case {
    int style;
    int location, fallback;
    const char* title;
  };
  // The first four kinds have a fallback 26 below their location, as in 41030 and 41004; the
  // general import kind, style 12, has 0 for none.
  const Case cases[] = {
      {16, 41030, 41004, "Image Files"}, {14, 41029, 41003, "Audio Files"}, {15, 41028, 41002, "Video Files"},
      {19, 41033, 41007, "Text Files"},  {12, 41001, 0, "Import Content"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    CProp item(FileListDefinition(CQJValue(CString()), c.style));
    CString filter, title;
    int location = 0, fallback = 0;
    item.GetFileDialogSettings(filter, title, location, fallback);
    EXPECT_EQ(location, c.location);
    EXPECT_EQ(fallback, c.fallback);
    EXPECT_EQ(title.ToUtf8(), c.title);
    // A filter string in the MFC manner ends with two bars, which close the list of pattern pairs.
    EXPECT_TRUE(filter.ToUtf8().ends_with("||")) << filter.ToUtf8();
  }
}

// ---- the gallery in the real frame -------------------------------------------------------------

class ImageGalleryTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // An ASSERT in the base SetUp only returns from that function, so its failure has to be
    // checked here before the frame is used.
    if (HasFatalFailure()) return;
    InstallImageGalleryDialog();
    // Three small pictures of clearly different colours, and a long name.
    const uint32_t colours[] = {0xFFE03020, 0xFF20C040, 0xFF3050E0, 0xFFE0C020};
    const char* names[] = {"red.png", "green.png", "blue.png",
                           "a picture with a rather long name that cannot fit under its thumbnail.png"};
    for (int k = 0; k < 4; ++k) {
      kovrin::test::TMadeImage image{24, 16, std::vector<uint32_t>(24 * 16, colours[k])};
      const auto bytes = MakePng(image, kovrin::test::EPngKind::kRgba, false);
      m_files[k] = m_dir.File(names[k]);
      // The size is passed on explicitly because PNG data contains zero bytes, at which a plain C
      // string would end.
      kovrin::test::WriteFileText(m_files[k],
                                  std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // The shape gets a single parameter, so the panel has one row and OpenGallery can take row 0.
    m_shape = AddShape(*m_scene, u"slides");
    std::vector<SComponentParameter> params(1);
    params[0].name = u"pictures";
    params[0].displayName = u"Pictures";
    params[0].type = 8;
    params[0].control = 16;
    ApplyParameterDefinitions(*m_shape, params);
    // The panel follows the selection; with the shape alone in it, the shown object can only be
    // this one.
    m_scene->ClearSelection();
    m_scene->AddChildToSelection(m_shape, false);
    for (XDockingDialogBar* bar : XDockingDialogBar::AllBars())
      if (auto* p = dynamic_cast<CPropListPage*>(bar)) m_panel = p;
    ASSERT_NE(m_panel, nullptr);
    m_frame->ShowPanelBar(m_panel);
    m_frame->RefreshPanels();
    // The panel may catch up only while events are handled, so wait for both its window and its
    // object before counting rows.
    ASSERT_TRUE(PumpUntil([&] { return m_panel->IsShownOnScreen() && m_panel->GetShownObject() == m_shape; }, 5));
    ASSERT_EQ(m_panel->GetList()->GetCount(), 1u);
  }

  CQJValue Value() { return GetParameterValue(*m_shape, CString(u"pictures")); }
  // The stored list as the item reads it.
  std::vector<SFileListEntry> Entries() {
    std::vector<SFileListEntry> entries;
    CProp item(FileListDefinition(Value()));
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(item.BuildGalleryEntries(entries)) << item.GetText().ToUtf8();
    return entries;
  }

  // Clicks the button of the row as the user does; the gallery runs in
  // `drive`, which answers how the dialog ends.
  void OpenGallery(const std::function<int(ImageGalleryDialog&)>& drive) {
    bool seen = false;
    // Stands in for the modal loop: it shows the dialog, lets drive work on it and returns drive's
    // answer as the dialog's result. It captures locals by reference, so it has to be removed
    // before this method ends.
    SetModalHookForTesting([&](wxDialog& host) {
      seen = true;
      auto* dlg = dynamic_cast<ImageGalleryDialog*>(&host);
      EXPECT_NE(dlg, nullptr);
      // The cast keeps both returns of the lambda an int, which its deduced return type needs.
      if (!dlg) return int(IDCANCEL);
      host.Show();
      PumpUntil([&] { return host.IsShownOnScreen(); }, 5);
      Pump(0.1);
      const int result = drive(*dlg);
      host.Hide();
      return result;
    });
    wxPropertyGrid* grid = m_panel->GetList()->GetGrid();
    // A property grid creates the editor and its button only for the selected row, so the row is
    // selected before the button is looked up.
    grid->SelectProperty(m_panel->GetList()->GetRow(0), true);
    Pump(0.2);
    wxWindow* button = grid->GetEditorControlSecondary();
    ASSERT_NE(button, nullptr) << "the row of a file list has a button";
    // The simulator sends real mouse input to the screen position, so the button must be visible
    // there; the pause lets the move arrive before the click.
    wxUIActionSimulator sim;
    sim.MouseMove(button->GetScreenRect().GetPosition() + button->GetSize() / 2);
    Pump(0.05);
    sim.MouseClick();
    // The gallery and all checks in drive run from the handling of this click, within the pumping,
    // before the hook is taken out below.
    ASSERT_TRUE(PumpUntil([&] { return seen; }, 5)) << "the button opens the gallery";
    SetModalHookForTesting(nullptr);
    Pump(0.1);
  }

  void ClickItem(ImageGalleryDialogListCtrl& list, int index, int modifiers = wxMOD_NONE) {
    // The click goes a third of the way down the item, towards the thumbnail and away from the
    // caption under it.
    const wxRect r = list.GetItemRect(index);
    wxUIActionSimulator sim;
    sim.MouseMove(list.ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 3)));
    Pump(0.05);
    // Ctrl is held around the click and must be released again, or later simulated input would
    // arrive with it pressed.
    if (modifiers & wxMOD_CONTROL) sim.KeyDown(WXK_CONTROL);
    sim.MouseClick();
    if (modifiers & wxMOD_CONTROL) sim.KeyUp(WXK_CONTROL);
    // Waits for the item to be selected, so this helper suits clicks that select and not a
    // Ctrl+click that takes an item out of the selection.
    EXPECT_TRUE(PumpUntil([&] { return list.IsItemSelected(index); }, 5)) << "the click reached item " << index;
    Pump(0.05);
  }

  static std::vector<int> Selection(ImageGalleryDialogListCtrl& list) {
    // GetSelection returns the list gathered last, so it is gathered anew for each reading.
    list.CollectSelection();
    return list.GetSelection();
  }

  // The captions in gallery order, so a whole reordering can be compared in one step.
  std::vector<CString> Captions(ImageGalleryDialog& dlg) {
    std::vector<CString> out;
    for (size_t i = 0; i < dlg.GetEntryCount(); ++i) out.push_back(dlg.GetEntry(i).GetCaption());
    return out;
  }

  kovrin::test::TempDir m_dir;
  // Full paths in the order red, green, blue, long name; the tests refer to the pictures by these
  // indexes.
  std::string m_files[4];
  CGraphicObj* m_shape = nullptr;
  CPropListPage* m_panel = nullptr;
};

TEST_F(ImageGalleryTest, FilesAreAddedCaptionedReorderedAndTakenOnOk) {
  // Only a path: no file is written there. It is the second of five answers, so the entries become
  // red 0, green 1, blue 2 and the long name 3.
  const CString missing = CString::FromUtf8(m_dir.File("gone.png"));
  m_services->fileAnswers.push_back({CString::FromUtf8(m_files[0]), missing, CString::FromUtf8(m_files[1]),
                                     CString::FromUtf8(m_files[2]), CString::FromUtf8(m_files[3])});
  OpenGallery([&](ImageGalleryDialog& dlg) -> int {
    ImageGalleryDialogListCtrl& list = *dlg.GetList();
    EXPECT_EQ(dlg.GetTitle(), "Image Files");
    EXPECT_FALSE(Enabled(dlg, ImageGalleryDialog::kIdDelete)) << "nothing to delete yet";
    EXPECT_FALSE(Enabled(dlg, ImageGalleryDialog::kIdDeleteAll));
    Click(dlg, ImageGalleryDialog::kIdAdd);
    Pump(0.2);
    EXPECT_EQ(m_services->fileRequests.size(), 1u);
    // The lambda returns an int, so ASSERT cannot be used; leaving here keeps the code below from
    // indexing entries that do not exist.
    if (HasFailure() || dlg.GetEntryCount() != 4) {
      ADD_FAILURE() << "the four readable files are added, the missing one is left out";
      return int(IDCANCEL);
    }
    EXPECT_EQ(list.GetSelection().size(), 4u) << "added files come selected";
    EXPECT_EQ(dlg.GetEntry(0).GetCaption(), u"red");
    // A caption too long for its box is shown as its longest fitting start.
    const CString shown = list.GetItemText(3);
    EXPECT_TRUE(shown.ToUtf8().ends_with("...")) << shown.ToUtf8();
    // The three dots are cut off before comparing: a shown "a picture..." has 12 characters, and
    // its first 9 must equal the start of the caption.
    EXPECT_EQ(dlg.GetEntry(3).GetCaption().Left(shown.GetLength() - 3), shown.Left(shown.GetLength() - 3));
    EXPECT_EQ(list.GetItemText(0), u"red") << "a short caption is shown whole";
    // The tip has the file name on its first line and the pixel size and format on the next.
    EXPECT_NE(list.GetToolTipText(&dlg.GetEntry(1)).Find(u"green.png\n24x16 PNG"), -1)
        << list.GetToolTipText(&dlg.GetEntry(1)).ToUtf8();

    // A click selects one picture; its caption and comments fill the boxes.
    ClickItem(list, 1);
    list.CollectSelection();
    EXPECT_EQ(list.GetSelection(), std::vector<int>{1});
    auto* caption = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(ImageGalleryDialog::kIdCaption));
    auto* comments = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(ImageGalleryDialog::kIdComments));
    EXPECT_EQ(caption->GetValue(), "green");
    // Typed text reaches the picture when the selection moves on (Ctrl+Tab
    // in a box applies it and steps to the next picture).
    caption->SetFocus();
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == caption; }, 5));
    Pump(0.05);
    EXPECT_TRUE(dlg.FindWindow(ImageGalleryDialog::kIdTip)->IsShown()) << "the tip shows with one picture and a box";
    // With the old text selected, typing replaces "green" instead of adding to it.
    caption->SelectAll();
    wxUIActionSimulator sim;
    sim.Text("grass");
    EXPECT_TRUE(PumpUntil([&] { return caption->GetValue() == "grass"; }, 5));
    sim.Char(WXK_TAB, wxMOD_CONTROL);
    // The step from picture 1 to 2 must do both: store "grass" in entry 1 and fill the box with
    // the caption of entry 2.
    EXPECT_TRUE(PumpUntil([&] { return Selection(list) == std::vector<int>{2}; }, 5));
    EXPECT_EQ(dlg.GetEntry(1).GetCaption(), u"grass");
    EXPECT_EQ(caption->GetValue(), "blue");
    // Enter in the caption moves to the comments and never closes the
    // dialog; a comment goes with the picture when another one is clicked.
    sim.Char(WXK_RETURN);
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == comments; }, 5));
    sim.Text("deep");
    EXPECT_TRUE(PumpUntil([&] { return comments->GetValue() == "deep"; }, 5));
    // No key confirms the comment; selecting another picture is what stores it in entry 2.
    ClickItem(list, 0);
    EXPECT_EQ(dlg.GetEntry(2).GetComments(), u"deep");
    EXPECT_TRUE(dlg.IsShown());

    // The arrow keys wrap around the ends; Page Down does nothing.
    list.SetFocus();
    EXPECT_TRUE(PumpUntil([&] { return list.HasFocus(); }, 5));
    sim.Char(WXK_LEFT);
    EXPECT_TRUE(PumpUntil([&] { return Selection(list) == std::vector<int>{3}; }, 5))
        << "Left on the first picture goes to the last";
    sim.Char(WXK_RIGHT);
    sim.Char(WXK_PAGEDOWN);
    EXPECT_TRUE(PumpUntil([&] { return Selection(list) == std::vector<int>{0}; }, 5))
        << "Right on the last picture goes to the first";
    // Selection 0 could be seen before Page Down has been handled; the extra time would let a
    // wrong move show.
    Pump(0.1);
    EXPECT_EQ(Selection(list), std::vector<int>{0}) << "Page Down does nothing";

    // Dragging the first picture behind the third moves it there.
    const wxRect from = list.GetItemRect(0), to = list.GetItemRect(2);
    sim.MouseMove(list.ClientToScreen(wxPoint(from.x + from.width / 2, from.y + 30)));
    Pump(0.05);
    sim.MouseDown();
    Pump(0.05);
    // Several small moves, as a drag needs motion with the button down. With a centre at 50 and a
    // right edge at 299, step 3 gives 50 + 239 * 3 / 6 = 169 and step 6 gives 289, ten pixels
    // inside the third picture, so the drop falls behind it.
    for (int step = 1; step <= 6; ++step) {
      const wxPoint p(from.x + from.width / 2 + (to.GetRight() - 10 - from.x - from.width / 2) * step / 6,
                      from.y + 30);
      sim.MouseMove(list.ClientToScreen(p));
      Pump(0.05);
    }
    EXPECT_TRUE(PumpUntil([&] { return list.IsDragging() && list.GetDropMarker().x > to.x; }, 5))
        << "the marker shows where the drop goes";
    test_support::Screenshot(&dlg, "dragging");
    // The long caption is kept to compare with; the move must leave the fourth picture where it
    // is.
    const CString last = dlg.GetEntry(3).GetCaption();
    sim.MouseUp();
    // Red goes from 0 to 2, while grass and blue each move one place forward.
    EXPECT_TRUE(PumpUntil([&] { return Captions(dlg) == std::vector<CString>{u"grass", u"blue", u"red", last}; }, 5));
    EXPECT_TRUE(PumpUntil([&] { return Selection(list) == std::vector<int>{2}; }, 5))
        << "the moved picture stays selected";

    // Delete removes the selected picture; Delete All asks first (No keeps).
    list.SetFocus();
    EXPECT_TRUE(PumpUntil([&] { return list.HasFocus(); }, 5));
    // Removes red, now at index 2; grass, blue and the long name remain, and that is the list
    // expected after OK.
    sim.Char(WXK_DELETE);
    EXPECT_TRUE(PumpUntil([&] { return dlg.GetEntryCount() == 3u; }, 5));
    // The answer has to be queued before the click, because the question is asked while the click
    // is handled.
    m_services->messageAnswers.push_back({IDNO});
    Click(dlg, ImageGalleryDialog::kIdDeleteAll);
    EXPECT_EQ(dlg.GetEntryCount(), 3u);
    EXPECT_TRUE(!m_services->messages.empty() &&
                m_services->messages.back().text == CString(u"Remove all files from the list?"));
    test_support::Screenshot(&dlg);
    // Called directly instead of clicking OK; the code it sets becomes the result of the hook, and
    // so of the modal dialog.
    dlg.OnOK();
    return dlg.GetReturnCode();
  });
  // The component keeps the list of {caption, name, comment} objects.
  const CQJValue stored = Value();
  ASSERT_TRUE(stored.IsArray());
  // The value is a script array, read through its members: "length" and the indexes as names.
  EXPECT_EQ(stored.GetMember(CString(u"length")).ToInt(), 3);
  EXPECT_EQ(stored.GetMember(CString(u"0")).GetMember(CString(u"caption")).ToString(), u"grass");
  const std::vector<SFileListEntry> entries = Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].caption, u"grass");
  // The caption is "grass" but the name is still that of green.png: captioning does not rename the
  // file.
  EXPECT_EQ(entries[0].name.ToUtf8(), m_files[1]);
  EXPECT_EQ(entries[1].caption, u"blue");
  EXPECT_EQ(entries[1].comment, u"deep");
  EXPECT_EQ(entries[2].name.ToUtf8(), m_files[3]);
  // Adding, captioning, moving and deleting inside the gallery leave no undo steps of their own.
  EXPECT_EQ(UndoCount(), 1) << "the new list is one undo step";
  ASSERT_TRUE(PumpUntil([&] { return m_panel->GetList()->GetCount() == 1; }, 5));
  // The row goes by file names, so the picture captioned "grass" appears as "green".
  EXPECT_TRUE(m_panel->GetList()->GetItem(0).FormatFilesText().ToUtf8().starts_with("green;blue;a picture"));
  test_support::Screenshot(m_frame, "panel");

  // The list is saved with the movie and read back.
  const std::string saved = m_dir.File("slides.qmv");
  ASSERT_TRUE(m_doc->OnSaveDocument(CString::FromUtf8(saved)));
  // A second document, so the values below come from the file and not from the shape still in
  // memory.
  CDorvoDoc reopened;
  CString error;
  ASSERT_TRUE(reopened.OpenAsUntitled(CString::FromUtf8(saved), &error)) << error.ToUtf8();
  CDorvoObj* scene = reopened.GetDocObj()->FindChildByName(CString(u"Scene 1"), nullptr);
  ASSERT_NE(scene, nullptr);
  CDorvoObj* shape = scene->FindChildByName(CString(u"slides"), nullptr);
  ASSERT_NE(shape, nullptr);
  const CQJValue loaded = GetParameterValue(*shape, CString(u"pictures"));
  ASSERT_TRUE(loaded.IsArray());
  EXPECT_EQ(loaded.GetMember(CString(u"length")).ToInt(), 3);
  // Index 1 is blue, whose comment was typed in the gallery; it has passed through the dialog, the
  // parameter and the file.
  EXPECT_EQ(loaded.GetMember(CString(u"1")).GetMember(CString(u"comment")).ToString(), u"deep");
}

TEST_F(ImageGalleryTest, CancelAndEscapeLeaveTheListAsItWas) {
  m_services->fileAnswers.push_back({CString::FromUtf8(m_files[0]), CString::FromUtf8(m_files[1])});
  // The first run stores red and green with OK, as the list that the second run has to leave
  // alone.
  OpenGallery([&](ImageGalleryDialog& dlg) -> int {
    Click(dlg, ImageGalleryDialog::kIdAdd);
    dlg.OnOK();
    return dlg.GetReturnCode();
  });
  // Read from the parameter once the gallery has closed, to make sure there is a list that Cancel
  // could damage.
  const std::vector<SFileListEntry> before = Entries();
  ASSERT_EQ(before.size(), 2u);
  EXPECT_EQ(before[1].caption, u"green");
  OpenGallery([&](ImageGalleryDialog& dlg) -> int {
    ImageGalleryDialogListCtrl& list = *dlg.GetList();
    EXPECT_EQ(dlg.GetEntryCount(), 2u) << "the gallery opens with the stored list";
    if (dlg.GetEntryCount() != 2) return int(IDCANCEL);
    // A caption edit in place, dropped with Escape: the caption stays and
    // the dialog stays open.
    ClickItem(list, 0);
    EXPECT_TRUE(list.EditLabel(0));
    EXPECT_EQ(list.GetEditControl()->GetValue(), "red");
    wxUIActionSimulator sim;
    // The control is tested for null first, since it exists only during an edit; keys sent before
    // it has the focus would go elsewhere.
    EXPECT_TRUE(PumpUntil([&] { return list.GetEditControl() && wxWindow::FindFocus() == list.GetEditControl(); }, 5));
    list.GetEditControl()->SelectAll();
    sim.Text("changed");
    EXPECT_TRUE(PumpUntil([&] { return list.GetEditControl() && list.GetEditControl()->GetValue() == "changed"; }, 5));
    sim.Char(WXK_ESCAPE);
    // The edit control going away shows that Escape was handled; only then does the unchanged
    // caption prove anything.
    EXPECT_TRUE(PumpUntil([&] { return list.GetEditControl() == nullptr; }, 5));
    EXPECT_EQ(dlg.GetEntry(0).GetCaption(), u"red");
    EXPECT_TRUE(dlg.IsShown()) << "Escape never closes the gallery";
    // A caption edit ended with Enter is taken.
    EXPECT_TRUE(list.EditLabel(0));
    EXPECT_TRUE(PumpUntil([&] { return list.GetEditControl() && wxWindow::FindFocus() == list.GetEditControl(); }, 5));
    list.GetEditControl()->SelectAll();
    sim.Text("ruby");
    sim.Char(WXK_RETURN);
    // Enter is handled later, during pumping, so the new caption is waited for.
    EXPECT_TRUE(PumpUntil([&] { return dlg.GetEntry(0).GetCaption() == u"ruby"; }, 5));
    // With two pictures selected there is no caption editing.
    ClickItem(list, 1, wxMOD_CONTROL);
    EXPECT_EQ(Selection(list).size(), 2u);
    // Refused by the return value, although picture 0 could be edited a moment ago when it was
    // selected alone.
    EXPECT_FALSE(list.EditLabel(0));
    m_services->messageAnswers.push_back({IDYES});
    Click(dlg, ImageGalleryDialog::kIdDeleteAll);
    // The gallery is now empty and one caption was changed, so Cancel has both kinds of change to
    // drop.
    EXPECT_EQ(dlg.GetEntryCount(), 0u);
    dlg.OnCancel();
    return dlg.GetReturnCode();
  });
  // Read from the parameter again: "red" and not "ruby" shows that the gallery's edits reach the
  // stored value only through OK.
  const std::vector<SFileListEntry> after = Entries();
  ASSERT_EQ(after.size(), 2u) << "Cancel keeps the stored list";
  EXPECT_EQ(after[0].caption, u"red");
}

}  // namespace
}  // namespace component_windows
