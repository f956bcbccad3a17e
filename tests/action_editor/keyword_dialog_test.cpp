// The user's script keywords as the "Custom Keywords" dialog edits them:
// sorted without regard to case, duplicates refused (case counts), empty
// items dropped, import and export through keyword files.
#include <filesystem>
#include <memory>

#include <wx/listctrl.h>

#include "action_editor/keyword_dialog.h"
#include "action_editor/keyword_list.h"
#include "editor_env.h"
#include "platform/services.h"
#include "support/artifacts.h"

namespace editor_test {
namespace {

std::set<CString> Set(std::initializer_list<const char16_t*> words) {
  std::set<CString> out;
  for (const char16_t* w : words) out.insert(CString(w));
  return out;
}

std::vector<std::string> Texts(const CKeywordList& l) {
  std::vector<std::string> out;
  for (const CString& k : l.Items()) out.push_back(k.ToUtf8());
  return out;
}

TEST(KeywordList, SortsEditsAndRefusesDuplicates) {
  CKeywordList list(Set({u"gamma", u"beta", u"Alpha"}));
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  EXPECT_EQ(list.GetSelection(), 2) << "the last keyword is selected";
  // A keyword differing only in case is accepted; an equal one is refused.
  int i = list.Add();
  EXPECT_TRUE(list.EndEdit(i, CString(u"alpha")).IsEmpty());
  i = list.Add();
  EXPECT_EQ(list.EndEdit(i, CString(u"beta")).ToUtf8(), "Duplicate entries are not allowed");
  i = list.Add();
  EXPECT_TRUE(list.EndEdit(i, CString()).IsEmpty());
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"Alpha", "beta", "gamma", "alpha"}));
  list.Sort();
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"Alpha", "alpha", "beta", "gamma"}));
  // Deleting the last selects the new last.
  list.Select(3);
  list.DeleteSelected();
  EXPECT_EQ(list.GetSelection(), 2);
  list.Select(0);
  list.DeleteSelected();
  EXPECT_EQ(list.GetSelection(), 0);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"alpha", "beta"}));
  list.DeleteAll();
  EXPECT_EQ(list.GetSelection(), -1);
  EXPECT_FALSE(list.CanSort());
  EXPECT_FALSE(list.CanExport());
}

TEST(KeywordList, ImportAndExport) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kovrin_keyword_list_test";
  std::filesystem::create_directories(dir);
  const CString file = CString::FromUtf8((dir / "k.xml").string());
  std::filesystem::remove(dir / "k.xml");
  CKeywordList empty((std::set<CString>()));
  EXPECT_FALSE(empty.Export(file));
  EXPECT_FALSE(std::filesystem::exists(dir / "k.xml")) << "an empty list writes no file";
  CKeywordList list(Set({u"one", u"two"}));
  ASSERT_TRUE(list.Export(file));
  CKeywordList other(Set({u"two", u"Two"}));
  EXPECT_TRUE(other.Import(file));
  EXPECT_EQ(Texts(other), (std::vector<std::string>{"Two", "two", "one"})) << "duplicates are skipped silently";
  EXPECT_FALSE(other.Import(CString::FromUtf8((dir / "missing.xml").string())));
  std::filesystem::remove_all(dir);
}

class KeywordDialog : public EditorWindowTest {};

TEST_F(KeywordDialog, ShowsTheKeywordsAndGivesThemBack) {
  auto* dialog = new CustomScriptKeywordDialog(Frame(), Set({u"beta", u"Alpha"}));
  dialog->Show();
  Pump(0.05);
  dialog->GetList().DeleteSelected();
  dialog->Refill();
  EXPECT_EQ(dialog->GetKeywords(), Set({u"Alpha"}));
  Screenshot(dialog);

  // Export and Import ask for their files in the keyword lists' own place.
  kovrin::test::TempDir dir;
  const CString file = CString::FromUtf8(dir.File("mine.xml"));
  ScopedServices<ScriptedServices> services;
  services->fileAnswers.push_back({file});
  auto press = [&](int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog->FindWindow(id));
    dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(click);
  };
  press(2523);
  ASSERT_EQ(services->fileRequests.size(), 1u);
  EXPECT_TRUE(services->fileRequests[0].save);
  EXPECT_EQ(services->fileRequests[0].locationId, 41024);
  ASSERT_TRUE(std::filesystem::exists(dir.File("mine.xml")));
  dialog->GetList().DeleteAll();
  dialog->Refill();
  services->fileAnswers.push_back({file});
  press(2143);
  ASSERT_EQ(services->fileRequests.size(), 2u);
  EXPECT_FALSE(services->fileRequests[1].save);
  EXPECT_EQ(services->fileRequests[1].locationId, 41024);
  EXPECT_EQ(dialog->GetKeywords(), Set({u"Alpha"}));

  // A keyword typed over another that is there already is refused in the
  // program's own message box, which the program can end when it is asked
  // to end while the box is up.
  const int added = dialog->GetList().Add();
  dialog->Refill();
  auto* view = dynamic_cast<wxListCtrl*>(dialog->FindWindow(1436));
  ASSERT_NE(view, nullptr);
  wxListEvent typed(wxEVT_LIST_END_LABEL_EDIT, view->GetId());
  typed.SetEventObject(view);
  typed.m_itemIndex = added;
  typed.m_item.SetId(added);
  typed.m_item.SetText("Alpha");
  view->GetEventHandler()->ProcessEvent(typed);
  ASSERT_TRUE(PumpUntil([&] { return !services->messages.empty(); }, 3)) << "the refusal is told";
  EXPECT_EQ(services->messages[0].text.ToUtf8(), "Duplicate entries are not allowed");
  EXPECT_EQ(services->messages[0].style & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
  dialog->Destroy();
}

}  // namespace
}  // namespace editor_test
