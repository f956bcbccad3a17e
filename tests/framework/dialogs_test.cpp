// Dialogs, property pages and property sheets: anchored layout on resize,
// tips, the editable state through nested pages, and sheets whose pages
// come and go at run time.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>
#include <wx/treectrl.h>

#include "platform/resources.h"
#include "shell/framework/command_ids.h"
#include "shell/framework/dialog.h"
#include "shell/framework/dialog_texts.h"
#include "shell/framework/menu_texts.h"
#include "shell/framework/property_page.h"
#include "shell/framework/property_sheet.h"
#include "shell/framework/wx_convert.h"
#include "shell/framework/wx_services.h"
#include "support/artifacts.h"
#include "ui_env.h"

namespace fw_test {
namespace {

// Drives dialogs, pages and sheets in real toolkit windows and checks their state after each step.
// Small page classes supply the controls: a sheet creates them from their run-time class or takes
// them ready made, activating a page fills its controls, and leaving it reads them back and may be
// refused. Because windows resize and are destroyed through events, the tests pump the event loop
// before they look at the result. The language library and the modal hook are shared by the whole
// process, so the tests that set them also reset them.
constexpr int kIdName = 1001;
constexpr int kIdFlag = 1002;

// A page with a text field and a check box over a value it owns.
class NamePage : public CXPropertyPage {
  // Gives the class run-time information and a way to be created from it, which AddPageOfClass
  // needs: it receives only the class and makes the page itself.
  DECLARE_DYNCREATE(NamePage)

 public:
  // 7001 is the template id by which a language library finds this page's texts, in its section
  // "dialog 7001".
  NamePage() : CXPropertyPage(7001) {}
  // The window's label doubles as the page's caption, so it has to be set here for the sheet to
  // have a tab title.
  void CreateControls() override {
    SetLabel(m_title);
    auto* s = new wxBoxSizer(wxVERTICAL);
    s->Add(new wxTextCtrl(this, kIdName, wxEmptyString, wxDefaultPosition, wxSize(160, -1)), 0, wxALL, 6);
    s->Add(new wxCheckBox(this, kIdFlag, "Flag"), 0, wxALL, 6);
    SetSizer(s);
  }
  // Runs in both directions: filling the controls on activation, and reading them back when
  // m_bSaveAndValidate is set. The empty check applies to reading only and has to follow DDX_Text,
  // which brings the typed text into m_name; before it, the check would judge the old value.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, kIdName, m_name);
    if (dx->m_bSaveAndValidate && m_refuseEmpty && m_name.IsEmpty()) dx->Fail(kIdName);
    CXPropertyPage::DoDataExchange(dx);
  }
  BOOL OnApply() override {
    ++m_applied;
    return TRUE;
  }
  // Derived pages change this in their constructors, which run before CreateControls reads it.
  wxString m_title = "&Name";
  CString m_name = u"first";
  bool m_refuseEmpty = false;
  int m_applied = 0;
};
IMPLEMENT_DYNCREATE(NamePage, CXPropertyPage)

class GoPage : public NamePage {
  // A sheet tells pages apart by run-time class and accepts one of each, so this page needs its
  // own class although it differs from its base only in the title.
  DECLARE_DYNCREATE(GoPage)

 public:
  GoPage() { m_title = "&Go"; }
};
IMPLEMENT_DYNCREATE(GoPage, NamePage)

class LowerGoPage : public NamePage {
  DECLARE_DYNCREATE(LowerGoPage)

 public:
  // Differs from the title "&Go" in letter case alone.
  LowerGoPage() { m_title = "&go"; }
};
IMPLEMENT_DYNCREATE(LowerGoPage, NamePage)

// A dialog whose multi-line field is the reference control (0x3020): it
// stretches both ways, the edit above it scales across, and the buttons
// below it move down.
class AnchoredDialog : public CXDialog {
 public:
  // The reference control is the one item with a proportion, so spare height in the first layout
  // goes to it, and the stretch spacer keeps both buttons at the right edge.
  void CreateControls() override {
    auto* s = new wxBoxSizer(wxVERTICAL);
    s->Add(new wxTextCtrl(this, 3001, "", wxDefaultPosition, wxSize(200, -1)), 0, wxEXPAND | wxALL, 6);
    s->Add(new wxTextCtrl(this, 0x3020, "", wxDefaultPosition, wxSize(200, 80), wxTE_MULTILINE), 1,
           wxEXPAND | wxALL, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, kIdOk, "OK"), 0, wxALL, 6);
    buttons->Add(new wxButton(this, kIdCancel, "Cancel"), 0, wxALL, 6);
    s->Add(buttons, 0, wxEXPAND);
    SetSizer(s);
  }
};

class Dialogs : public WindowTest {
 protected:
  // A skip raised in SetUp keeps the test body from running, so the tests can create windows
  // without checking for a display themselves.
  void SetUp() override {
    WindowTest::SetUp();
    if (!EnsureToolkit()) GTEST_SKIP() << "no display";
  }
};

TEST_F(Dialogs, ResizeKeepsTheMinimumAndMovesChildrenByTheirAnchors) {
  auto* dlg = new AnchoredDialog;
  ASSERT_TRUE(dlg->Create(nullptr, "Anchors"));
  dlg->Show();
  Pump();
  // Taken after the dialog is shown and events have run, since showing can still change the size.
  // The later sizes and rectangles are all measured against these first ones.
  const wxSize initial = dlg->GetSize();
  auto rectOf = [&](int id) { return dlg->FindWindow(id)->GetRect(); };
  const wxRect edit0 = rectOf(3001), list0 = rectOf(0x3020), ok0 = rectOf(kIdOk);
  dlg->SetSize(initial.x + 100, initial.y + 60);
  // The window system may apply a new size later, so the test waits for the new width, for up to
  // two seconds, before it measures the children.
  PumpUntil([&] { return dlg->GetSize().x == initial.x + 100; }, 2);
  EXPECT_EQ(rectOf(3001).y, edit0.y);
  EXPECT_GT(rectOf(3001).width, edit0.width) << "the edit above scales across";
  EXPECT_EQ(rectOf(0x3020).GetSize(), list0.GetSize() + wxSize(100, 60)) << "the reference stretches";
  EXPECT_EQ(rectOf(0x3020).GetTopLeft(), list0.GetTopLeft());
  EXPECT_EQ(rectOf(kIdOk).y, ok0.y + 60) << "the buttons below move down";
  EXPECT_GT(rectOf(kIdOk).x, ok0.x);
  Screenshot(dlg, "larger");
  // Smaller than the first size is refused; back to it, everything returns.
  dlg->SetSize(initial.x - 80, initial.y - 50);
  Pump();
  EXPECT_GE(dlg->GetSize().x, initial.x);
  EXPECT_GE(dlg->GetSize().y, initial.y);
  dlg->SetSize(initial);
  PumpUntil([&] { return dlg->GetSize() == initial; }, 2);
  // Exact equality is intended: a layout that worked from the previous size instead of the first
  // one could gather rounding errors and end a pixel away.
  EXPECT_EQ(rectOf(kIdOk), ok0);
  EXPECT_EQ(rectOf(0x3020), list0);
  // The standard buttons got their tips.
  ASSERT_NE(dlg->FindWindow(kIdOk)->GetToolTip(), nullptr);
  EXPECT_EQ(dlg->FindWindow(kIdOk)->GetToolTip()->GetTip(), "Apply any change and close the dialog");
  dlg->Hide();
  delete dlg;
}

// A dialog of the template 7002 with texts a language library can name:
// labels, a group box and buttons by their ids (one inside a panel of the
// dialog), a text field whose value is no label, and a label without an id.
class TextsDialog : public CXDialog {
 public:
  TextsDialog() : CXDialog(7002, nullptr) {}
  // The order of creation is part of the test. Labels without an id are numbered from 65536 as
  // they are met, going into the panel on the way: "No id" is 65536, "No id inside" 65537 and
  // "Last without an id" 65538. Adding or moving such a label shifts the numbers after it.
  void CreateControls() override {
    SetTitle("Texts");
    auto* s = new wxBoxSizer(wxVERTICAL);
    s->Add(new wxStaticText(this, 3101, "&Name:"));
    s->Add(new wxTextCtrl(this, 3102, "typed"));
    s->Add(new wxCheckBox(this, 3103, "&Loop"));
    s->Add(new wxStaticText(this, wxID_ANY, "No id"));
    auto* panel = new wxPanel(this);
    new wxStaticText(panel, 3104, "Inside");
    new wxStaticText(panel, wxID_ANY, "No id inside");
    s->Add(panel);
    s->Add(new wxStaticText(this, wxID_ANY, "Last without an id"));
    // Three ways to keep the original text: the library has an empty text for 3105, one with a
    // control character for 3106, and none for 3107.
    for (int id : {3105, 3106, 3107}) s->Add(new wxStaticText(this, id, "Kept"));
    s->Add(new wxButton(this, kIdOk, "OK"));
    s->Add(new wxButton(this, kIdCancel, "Cancel"));
    // A button of a command id the toolkit's ids cannot hold as it is.
    s->Add(new wxButton(this, WxIdFromCommand(34567), "Mapped"));
    SetSizer(s);
  }
};

TEST_F(Dialogs, ALanguageLibraryGivesTheDialogsAndPagesTheirTextsByTemplateAndControlIds) {
  kovrin::test::TempDir dir;
  kovrin::test::WriteFileText(dir.File("texts.txt"),
                              "#section dialog 7002\n"
                              "0\t\"Texte\"\n"
                              "3101\t\"&Name (de):\"\n"
                              "3102\t\"not the field's value\"\n"
                              "3103\t\"&Schleife\"\n"
                              "3104\t\"Innen\"\n"
                              // Unusable: each stays as the dialog made it.
                              "3105\t\"\"\n"
                              "3106\t\"bell \\x07\"\n"
                              "1\t\"&Jawohl\"\n"
                              // The labels without an id, by their places.
                              "65536\t\"Ohne Id\"\n"
                              "65537\t\"Innen ohne Id\"\n"
                              "34567\t\"Zugeordnet\"\n"
                              "#section dialog 7001\n"
                              "0\t\"&Seite\"\n"
                              "1002\t\"Fahne\"\n");
  // Has to come before Create, which is where the dialog and its controls receive the library's
  // texts.
  ASSERT_TRUE(LoadLanguageStrings(dir.path()));
  struct English {
    // A destructor does the reset so that English texts return even when an ASSERT leaves the test
    // early; the loaded strings would otherwise reach later tests.
    ~English() { ResetLanguageStrings(); }
  } english_after;
  auto* dlg = new TextsDialog;
  ASSERT_TRUE(dlg->Create());
  auto label = [&](int id) { return dlg->FindWindow(id)->GetLabel().utf8_string(); };
  EXPECT_EQ(dlg->GetTitle().utf8_string(), "Texte");
  EXPECT_EQ(label(3101), "&Name (de):");
  EXPECT_EQ(dynamic_cast<wxTextCtrl*>(dlg->FindWindow(3102))->GetValue(), "typed");
  EXPECT_EQ(label(3103), "&Schleife");
  EXPECT_EQ(label(3104), "Innen") << "a control in a panel of the dialog";
  for (int id : {3105, 3106, 3107}) EXPECT_EQ(label(id), "Kept") << id;
  EXPECT_EQ(label(kIdOk), "&Jawohl");
  EXPECT_EQ(label(kIdCancel), "Cancel");
  EXPECT_EQ(label(WxIdFromCommand(34567)), "Zugeordnet") << "by its command id";
  std::vector<std::string> unnamed;
  // The lambda receives itself as a parameter because it cannot name itself in its own body. It
  // visits a window before that window's children, so the panel's label lands between the two
  // labels of the dialog.
  auto collect = [&](auto& self, wxWindow* parent) -> void {
    for (wxWindow* w : parent->GetChildren()) {
      // The toolkit gives windows made with wxID_ANY negative ids, which is how the labels without
      // an id are recognised here.
      if (w->GetId() < 0 && dynamic_cast<wxStaticText*>(w)) unnamed.push_back(w->GetLabel().utf8_string());
      self(self, w);
    }
  };
  collect(collect, dlg);
  EXPECT_EQ(unnamed, (std::vector<std::string>{"Ohne Id", "Innen ohne Id", "Last without an id"}))
      << "in the order the dialog made them; the last has no text in the library";
  delete dlg;
  // A page: its title is its caption.
  auto* frame = new wxFrame(nullptr, wxID_ANY, "pages");
  auto* page = new NamePage;
  ASSERT_TRUE(page->Create(0, frame));
  EXPECT_EQ(page->GetLabel(), "&Seite");
  EXPECT_EQ(page->FindWindow(kIdFlag)->GetLabel(), "Fahne");
  frame->Destroy();
  // Without the library, the dialog's own texts.
  ResetLanguageStrings();
  // A new dialog is made because texts are set at creation; this one shows that nothing of the
  // library remains after the reset.
  auto* english = new TextsDialog;
  ASSERT_TRUE(english->Create());
  EXPECT_EQ(english->GetTitle(), "Texts");
  EXPECT_EQ(english->FindWindow(3101)->GetLabel(), "&Name:");
  delete english;
}

// Dialogs made straight on the toolkit's dialog, and context menus, take
// the library's texts by their own ids too.
TEST_F(Dialogs, ALanguageLibraryGivesPlainDialogsAndContextMenusTheirTexts) {
  kovrin::test::TempDir dir;
  kovrin::test::WriteFileText(dir.File("texts.txt"),
                              "#section dialog 9301\n"
                              "0\t\"Glätten\"\n"
                              "65536\t\"Stärke:\"\n"
                              "#section context menu 9201\n"
                              "57635\t\"&Ausschneiden\\tStrg+X\"\n"
                              "65536\t\"&Bibliothek\"\n"
                              "57634\t\"\"\n");
  ASSERT_TRUE(LoadLanguageStrings(dir.path()));
  struct English {
    ~English() { ResetLanguageStrings(); }
  } english_after;
  auto* dlg = new wxDialog(nullptr, wxID_ANY, "Adjust Smoothing");
  auto* label = new wxStaticText(dlg, wxID_ANY, "Amount:");
  dlg->SetSizerAndFit(new wxBoxSizer(wxVERTICAL));
  // A plain toolkit dialog carries no template id, so the section is named in the call, which has
  // to follow the creation of the controls it is to change.
  ApplyDialogTexts(dlg, 9301);
  EXPECT_EQ(dlg->GetTitle().utf8_string(), "Glätten");
  EXPECT_EQ(label->GetLabel().utf8_string(), "Stärke:");
  dlg->Destroy();
  wxMenu menu;
  menu.Append(WxIdFromCommand(57635), "Cu&t\tCtrl+X");
  menu.Append(WxIdFromCommand(57634), "&Copy");
  // The submenu is appended without an id, so its text is found under 65536, the first number for
  // items that have none.
  menu.AppendSubMenu(new wxMenu, "Li&brary");
  ApplyContextMenuTexts(menu, 9201);
  const struct {
    size_t position;
    // The part after the tab stays the menu's own: the library offers Strg+X, but the item keeps
    // Ctrl+X. The empty text for 57634 leaves "&Copy" as it was.
    const char* shown;
  } cases[] = {{0, "&Ausschneiden\tCtrl+X"}, {1, "&Copy"}, {2, "&Bibliothek"}};
  for (const auto& c : cases) EXPECT_EQ(menu.FindItemByPosition(c.position)->GetItemLabel().utf8_string(), c.shown) << c.position;
  EXPECT_EQ(ContextMenuText(9200, 57635, "Cu&t Scene"), CString(u"Cu&t Scene")) << "another menu's section";
}

TEST_F(Dialogs, PagesFillTheirControlsOnEveryActivationAndSetEditableOnce) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "pages");
  auto* page = new NamePage;
  ASSERT_TRUE(page->Create(0, frame));
  // Create was given 0, which selects the template id from the page's constructor.
  EXPECT_EQ(page->GetCreatedTemplateId(), 7001u);
  auto* edit = dynamic_cast<wxTextCtrl*>(page->FindWindow(kIdName));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->GetValue(), "") << "no data before the first activation";
  page->OnSetActive();
  EXPECT_EQ(edit->GetValue(), "first") << "the first activation already fills the controls";
  edit->SetValue("");
  page->m_refuseEmpty = true;
  EXPECT_FALSE(page->OnKillActive()) << "a refused value keeps the page";
  edit->SetValue("second");
  EXPECT_TRUE(page->OnKillActive());
  EXPECT_EQ(page->m_name, u"second");

  // Disabling twice touches the children once: a control enabled in
  // between stays enabled after the second call.
  page->SetEditable(FALSE);
  // IsThisEnabled reads the control's own flag, while IsEnabled would also be false for a control
  // whose parent is disabled.
  EXPECT_FALSE(edit->IsThisEnabled());
  EXPECT_FALSE(page->IsEditable());
  // Enabled behind the page's back, so that a second SetEditable(FALSE) that walked the children
  // again would show by disabling it.
  edit->Enable(true);
  page->SetEditable(FALSE);
  EXPECT_TRUE(edit->IsThisEnabled());
  page->SetEditable(TRUE);
  EXPECT_TRUE(page->FindWindow(kIdFlag)->IsThisEnabled());
  // EnableItem honours the state.
  page->SetEditable(FALSE);
  // A request to enable an item is held back while the page is not editable.
  page->EnableItem(kIdFlag, TRUE);
  EXPECT_FALSE(page->FindWindow(kIdFlag)->IsThisEnabled());
  frame->Destroy();
}

TEST_F(Dialogs, SheetsKeepAPlaceholderAndChangePagesAtRunTime) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "sheet", wxDefaultPosition, wxSize(500, 400));
  auto* sheet = new CXPropertySheet("Video", frame);
  ASSERT_TRUE(sheet->Create());
  frame->Show();
  Pump();
  // The placeholder counts as a page, so a sheet without pages of its own still reports one;
  // HasRealPages tells the two situations apart.
  ASSERT_EQ(sheet->GetPageCount(), 1);
  EXPECT_FALSE(sheet->HasRealPages());
  EXPECT_EQ(sheet->GetActivePage(), sheet->GetPlaceholder());
  EXPECT_TRUE(sheet->GetPlaceholder()->IsShown());
  frame->Raise();
  Pump(0.2);
  Screenshot(sheet, "placeholder");

  CXPropertyPage* name = sheet->AddPageOfClass(RUNTIME_CLASS(NamePage));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(sheet->AddPageOfClass(RUNTIME_CLASS(NamePage)), nullptr) << "one page per class";
  EXPECT_EQ(sheet->GetPageCount(), 1) << "the real page replaced the placeholder";
  EXPECT_TRUE(sheet->HasRealPages());
  EXPECT_EQ(sheet->GetActivePage(), name);
  // The field is already filled although the test never activated the page: taking the
  // placeholder's place made it active, and activation moves the data into the controls.
  EXPECT_EQ(dynamic_cast<wxTextCtrl*>(name->FindWindow(kIdName))->GetValue(), "first");
  sheet->AddPageOfClass(RUNTIME_CLASS(GoPage));
  EXPECT_EQ(sheet->GetPageCount(), 2);
  EXPECT_TRUE(sheet->HasPageClass(RUNTIME_CLASS(GoPage)));
  EXPECT_TRUE(sheet->ActivatePageOfClass(RUNTIME_CLASS(GoPage)));
  EXPECT_EQ(sheet->GetActivePageClass(), RUNTIME_CLASS(GoPage));
  EXPECT_EQ(sheet->GetLabel(), "&Go") << "the sheet's text is its active page's title";
  EXPECT_TRUE(sheet->GetPageArea().Width() > 0 && sheet->GetPageArea().Height() > 0);
  EXPECT_EQ(FromWx(sheet->GetActivePage()->GetRect()), sheet->GetPageArea());

  // Alt plus the key code as it comes: upper-case G finds "&Go" only.
  sheet->SetActivePage(0);
  wxKeyEvent alt(wxEVT_CHAR_HOOK);
  alt.m_keyCode = 'G';
  alt.m_altDown = true;
  // The event goes straight to the sheet's handlers, so the check does not depend on which window
  // has the keyboard focus.
  sheet->ProcessWindowEvent(alt);
  EXPECT_EQ(sheet->GetActivePageClass(), RUNTIME_CLASS(GoPage));

  sheet->RemovePagesOfClass(RUNTIME_CLASS(GoPage));
  EXPECT_FALSE(sheet->HasPageClass(RUNTIME_CLASS(GoPage)));
  // When the active page is removed, a remaining page takes over; the placeholder returns only
  // after the last real page has gone.
  EXPECT_EQ(sheet->GetActivePage(), name);
  sheet->RemovePage(name);
  EXPECT_EQ(sheet->GetPageCount(), 1);
  EXPECT_EQ(sheet->GetActivePage(), sheet->GetPlaceholder()) << "the placeholder is back";

  // Removing from a position takes the pages out without deleting them.
  CXPropertyPage* a = sheet->AddPageOfClass(RUNTIME_CLASS(NamePage));
  CXPropertyPage* b = sheet->AddPageOfClass(RUNTIME_CLASS(GoPage));
  // Takes out index 1 and what follows. The pointer b stays valid and is in the caller's hands
  // until AddPage gives the page back to the sheet.
  sheet->RemovePagesFrom(1);
  EXPECT_EQ(sheet->GetPageCount(), 1);
  EXPECT_EQ(sheet->GetPage(0), a);
  EXPECT_FALSE(sheet->HasPageClass(RUNTIME_CLASS(GoPage)));
  sheet->AddPage(b);
  EXPECT_EQ(sheet->GetPageCount(), 2) << "a page taken out can come back";

  // Auto-hide: one page, no strip, and the page fills the tab area.
  sheet->SetAutoHideTabs(true);
  // Two pages still need the strip; it disappears further down, when a single page is left.
  EXPECT_TRUE(sheet->GetTabControl()->IsShown());
  sheet->RemoveAllPages();
  EXPECT_EQ(sheet->GetPageCount(), 1);
  EXPECT_EQ(sheet->GetActivePage(), sheet->GetPlaceholder());
  sheet->AddPageOfClass(RUNTIME_CLASS(NamePage));
  EXPECT_FALSE(sheet->GetTabControl()->IsShown());
  // With the strip hidden, no height is set aside for it, so the page area and the tab area are
  // the same rectangle.
  EXPECT_EQ(sheet->GetPageArea(), sheet->GetTabRect());
  // Destroy puts off the deletion of a frame, and the pump that follows lets it happen before the
  // test ends.
  frame->Destroy();
  Pump();
}

TEST(SheetMnemonics, KeyCodesMatchAsTheyCome) {
  const std::vector<wxString> labels{"&Name", "&go", "&Go", "Plain"};
  // The comparison respects case: G passes over "&go" at index 1 and finds "&Go" at 2. "Plain" has
  // no ampersand, so P finds nothing even though the label starts with it.
  EXPECT_EQ(FindMnemonicTab(labels, 'G'), 2);
  EXPECT_EQ(FindMnemonicTab(labels, 'N'), 0);
  EXPECT_EQ(FindMnemonicTab(labels, 'P'), -1);
  EXPECT_EQ(FindMnemonicTab(labels, ' '), -1);
}

TEST_F(Dialogs, TreeSheetAddsAndRemovesPagesAndShowsAHeader) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "tree", wxDefaultPosition, wxSize(600, 400));
  auto* sheet = new CXPropertySheet("Preferences", frame);
  // The look is chosen before Create, and here the pages are added before it too, so the tree has
  // to be filled from pages that already exist.
  sheet->UseTreeLook();
  sheet->AddPage(new NamePage);
  sheet->AddPage(new GoPage);
  ASSERT_TRUE(sheet->Create());
  frame->Show();
  Pump();
  wxTreeCtrl* tree = sheet->GetTree();
  ASSERT_NE(tree, nullptr);
  EXPECT_FALSE(sheet->GetTabControl()->IsShown());
  EXPECT_EQ(tree->GetCount(), 2u);
  EXPECT_EQ(sheet->GetHeaderRect().top, sheet->GetTreeMargin());
  EXPECT_GE(sheet->GetPageArea().top, sheet->GetHeaderRect().bottom);
  // Choosing in the tree activates the page.
  wxTreeItemIdValue cookie;
  // Called for the cookie it sets up, which GetNextChild needs to go on to the second item.
  tree->GetFirstChild(tree->GetRootItem(), cookie);
  const wxTreeItemId second = tree->GetNextChild(tree->GetRootItem(), cookie);
  // Selecting an item sends the tree's selection event, and it is this event that switches the
  // page.
  tree->SelectItem(second);
  Pump();
  EXPECT_EQ(sheet->GetActivePageClass(), RUNTIME_CLASS(GoPage));
  sheet->AddPageOfClass(RUNTIME_CLASS(LowerGoPage));
  EXPECT_EQ(tree->GetCount(), 3u);
  frame->Raise();
  Pump(0.2);
  Screenshot(frame, "tree");
  // Removing the first page moves the active one from index 1 to 0. A sheet that kept the old
  // index would now show LowerGoPage.
  sheet->RemovePagesOfClass(RUNTIME_CLASS(NamePage));
  EXPECT_EQ(tree->GetCount(), 2u);
  EXPECT_EQ(sheet->GetActivePageClass(), RUNTIME_CLASS(GoPage)) << "the active page stays active";
  frame->Destroy();
  Pump();
}

TEST_F(Dialogs, SetEditableReachesPagesNestedInSheetsAndDialogs) {
  auto* dlg = new CXDialog;
  ASSERT_TRUE(dlg->Create(nullptr, "Host"));
  auto* sheet = new CXPropertySheetModeless(nullptr, "Effect", dlg);
  auto* page = new NamePage;
  sheet->AddPage(page);
  ASSERT_TRUE(sheet->Create());
  // This page has no sheet around it, so the state must reach it directly from the dialog, by a
  // different path than the page inside the sheet.
  auto* loose = new NamePage;
  loose->Create(0, dlg);
  dlg->SetEditable(FALSE);
  EXPECT_FALSE(page->IsEditable()) << "through the sheet";
  EXPECT_FALSE(loose->IsEditable()) << "a page placed straight in the dialog";
  EXPECT_FALSE(page->FindWindow(kIdName)->IsThisEnabled());
  dlg->SetEditable(TRUE);
  EXPECT_TRUE(page->IsEditable());
  EXPECT_TRUE(page->FindWindow(kIdName)->IsThisEnabled());
  delete dlg;
}

TEST_F(Dialogs, EmbeddedSheetsHandTabClicksToTheirParent) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "embedded", wxDefaultPosition, wxSize(400, 300));
  auto* panel = new wxPanel(frame);
  // The sheet receives the address of this variable and sets it to null when it is destroyed, so
  // the variable has to outlive the sheet.
  CXPropertySheetModeless* sheet = nullptr;
  sheet = new CXPropertySheetModeless(&sheet, "Effect", panel);
  sheet->AddPage(new NamePage);
  sheet->AddPage(new GoPage);
  ASSERT_TRUE(sheet->Create());
  sheet->SetSize(0, 0, 380, 260);
  frame->Show();
  Pump();
  EXPECT_EQ(sheet->GetTabRect(), CRect(0, 0, 380, 260)) << "an embedded sheet fills its window";
  int doubleClicked = -1;
  panel->Bind(EVT_CXSHEET_TAB_DBLCLK, [&](CXSheetTabEvent& e) { doubleClicked = e.GetTab(); });
  // The handler answers yes for tab 1 and no for tab 0, so the two calls below must return 1 and
  // 0; a fixed result would fail one of them.
  panel->Bind(EVT_CXSHEET_TAB_BEGINDRAG, [&](CXSheetTabEvent& e) { e.SetAnswer(e.GetTab() == 1); });
  CXPropertySheetTabControl* strip = sheet->GetTabControl();
  const std::vector<wxRect> tabs = strip->GetTabRects();
  ASSERT_EQ(tabs.size(), 2u);
  wxMouseEvent dbl(wxEVT_LEFT_DCLICK);
  // A few pixels inside the tab's corner, so that the strip's hit test finds the second tab.
  dbl.SetPosition(tabs[1].GetPosition() + wxPoint(4, 4));
  strip->ProcessWindowEvent(dbl);
  EXPECT_EQ(doubleClicked, 1);
  EXPECT_EQ(sheet->OnTabBeginDrag(1, 0), 1) << "the parent's answer comes back";
  EXPECT_EQ(sheet->OnTabBeginDrag(0, 0), 0);
  // A click selects the tab.
  wxMouseEvent down(wxEVT_LEFT_DOWN), up(wxEVT_LEFT_UP);
  down.SetPosition(tabs[1].GetPosition() + wxPoint(4, 4));
  // Press and release share one position, which makes the pair a click and not the start of a
  // drag.
  up.SetPosition(down.GetPosition());
  strip->ProcessWindowEvent(down);
  strip->ProcessWindowEvent(up);
  EXPECT_EQ(sheet->GetActiveIndex(), 1);
  frame->Destroy();
  Pump();
  EXPECT_EQ(sheet, nullptr) << "the owner's pointer is cleared";
}

TEST_F(Dialogs, ModalSheetAppliesItsPagesOnOkAndKeepsARefusingPage) {
  CXPropertySheet sheet("Preferences");
  auto* name = new NamePage;
  auto* go = new GoPage;
  sheet.AddPage(name);
  sheet.AddPage(go);
  // The hook plays the user while the sheet is modal. It returns 0 in both runs, yet DoModal gives
  // IDOK and then IDCANCEL, so the result comes from the button pressed.
  SetModalHookForTesting([&](wxDialog&) {
    auto* edit = dynamic_cast<wxTextCtrl*>(name->FindWindow(kIdName));
    edit->SetValue("");
    name->m_refuseEmpty = true;
    EXPECT_FALSE(sheet.PressButton(kIdOk)) << "the active page refuses the empty name";
    edit->SetValue("changed");
    EXPECT_TRUE(sheet.PressButton(kIdOk));
    return 0;
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  SetModalHookForTesting(nullptr);
  EXPECT_EQ(name->m_name, u"changed");
  // OK was pressed twice, but the refused press must not apply anything, so the count is 1.
  EXPECT_EQ(name->m_applied, 1);
  // This page is applied although the test never switched to it: OK reaches the pages of the
  // sheet, not just the active one.
  EXPECT_EQ(go->m_applied, 1);
  SetModalHookForTesting([&](wxDialog&) {
    sheet.PressButton(kIdCancel);
    return 0;
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL) << "a second run of the same sheet";
  // The hook holds references to this test's local variables, so it must be cleared before they go
  // out of scope.
  SetModalHookForTesting(nullptr);
}

}  // namespace
}  // namespace fw_test
