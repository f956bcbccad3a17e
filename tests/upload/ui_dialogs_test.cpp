// The upload dialogs under a real display (Xvfb in CI), against a real FTP
// server: the main dialog lists, creates and deletes remote folders and
// uploads a file through its progress window; the site dialogs save, test
// and delete sites.
#include <gtest/gtest.h>

#include <wx/listctrl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "ui_env.h"
#include "upload/dir_listing.h"
#include "upload/registry.h"
#include "upload/settings.h"
#include "upload/text.h"
#include "upload/ui/dir_list_ctrl.h"
#include "upload/ui/main_dialog.h"
#include "upload/ui/progress_dialog.h"
#include "upload/ui/site_dialogs.h"
#include "upload/ui/small_dialogs.h"

using namespace upwinch;
using namespace upwinch::ui;
using namespace upload_test;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> FolderRows(CDirListCtrl* list) {
  std::vector<std::string> rows;
  for (long i = 0; i < list->GetItemCount(); ++i) rows.push_back(std::string(list->GetItemText(i, 0).utf8_str()));
  return rows;
}

// The whole cell has to match; the first such row wins, and -1 means none.
long RowOf(wxListCtrl* list, const wxString& text, int column = 0) {
  for (long i = 0; i < list->GetItemCount(); ++i)
    if (list->GetItemText(i, column) == text) return i;
  return -1;
}

// A row of -1 matches nothing and so clears the selection. The mask limits each call to the
// selected state, leaving the focus where it is.
void SelectOnly(wxListCtrl* list, long row) {
  for (long i = 0; i < list->GetItemCount(); ++i)
    list->SetItemState(i, i == row ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
}

class UploadDialogs : public UiEnv {};

TEST_F(UploadDialogs, MainDialogListsCreatesDeletesAndUploads) {
  StartServer();
  fs::create_directories(m_server.Root() + "/www/olddir");
  std::ofstream(m_server.Root() + "/www/existing.txt") << "old";
  // Needs the running server, whose port and account go into the site. The site and the last-used
  // name have to be stored before the dialog is built, because it opens on them.
  SaveSite(u"local");
  lib_settings::WriteLastSite(u"local");

  CDlgFTP dlg(*m_engine, 0);
  dlg.Show();
  EXPECT_EQ(dlg.GetTitle(), "Dorvo FTP - 127.0.0.1");
  EXPECT_EQ(dlg.m_sites->GetStringSelection(), "local");
  EXPECT_TRUE(dlg.m_upload->IsEnabled() == false);  // nothing queued yet
  EXPECT_TRUE(dlg.m_pathEdit->IsEnabled());
  EXPECT_EQ(dlg.m_pathEdit->GetValue(), "/www");
  EXPECT_FALSE(dlg.m_folderList->IsShown());

  // Listing.
  dlg.ListRemoteFolder();
  EXPECT_TRUE(dlg.m_folderList->IsShown());
  EXPECT_EQ(dlg.m_remoteGroup->GetLabel(), "Remote Folder");
  // Folders come before files: olddir stands above existing.txt although e sorts before o. The
  // size column below shows 3 for the three bytes of "old".
  EXPECT_EQ(FolderRows(dlg.m_folderList), (std::vector<std::string>{"..", "olddir", "existing.txt"}));
  EXPECT_EQ(dlg.m_folderList->GetItemText(2, 2), "TXT File");
  EXPECT_EQ(dlg.m_folderList->GetItemText(1, 2), "Folder");
  EXPECT_EQ(dlg.m_folderList->GetItemText(2, 1), "3");

  // A new folder.
  SetModalHookForTesting([](wxDialog& d) {
    // The hook gets the dialog in place of a modal loop, and its result stands for the user's
    // answer; a dialog of another kind is cancelled so that the test does not wait for input. It
    // stays set until replaced or until TearDown clears it.
    auto* nf = dynamic_cast<CDlgNewFolder*>(&d);
    if (!nf) return int(wxID_CANCEL);
    nf->m_edit->SetValue("made by test");
    nf->OnOK();
    return nf->GetReturnCode();
  });
  dlg.OnNewFolder();
  EXPECT_TRUE(fs::is_directory(m_server.Root() + "/www/made by test"));
  EXPECT_NE(RowOf(dlg.m_folderList, "made by test"), -1);

  // Into it and back up.
  ASSERT_TRUE(dlg.m_folderList->OpenRow(RowOf(dlg.m_folderList, "made by test")));
  EXPECT_EQ(dlg.m_pathEdit->GetValue(), "/www/made by test");
  EXPECT_EQ(FolderRows(dlg.m_folderList), (std::vector<std::string>{".."}));
  ASSERT_TRUE(dlg.m_folderList->GoUp());
  EXPECT_EQ(dlg.m_pathEdit->GetValue(), "/www");
  dlg.m_remotePath = "/www";

  // Deleting a folder and a file.
  SelectOnly(dlg.m_folderList, RowOf(dlg.m_folderList, "olddir"));
  dlg.OnDeleteRemote();
  EXPECT_FALSE(fs::exists(m_server.Root() + "/www/olddir"));
  SelectOnly(dlg.m_folderList, RowOf(dlg.m_folderList, "existing.txt"));
  dlg.OnDeleteRemote();
  EXPECT_FALSE(fs::exists(m_server.Root() + "/www/existing.txt"));
  EXPECT_EQ(FolderRows(dlg.m_folderList), (std::vector<std::string>{"..", "made by test"}));
  // Nothing selected: said, and nothing happens.
  SelectOnly(dlg.m_folderList, -1);
  dlg.OnDeleteRemote();
  EXPECT_TRUE(SawMessageContaining("Select the files to be deleted from the remote folder"));

  // Uploading a file, with the progress window.
  ScratchDir local;
  std::string bytes = PatternBytes(300000, 77);
  std::string path = local.Write("page.swf", bytes);
  wxArrayString chosen;
  chosen.Add(wxString::FromUTF8(path));
  dlg.AddChosenFiles(chosen);
  ASSERT_EQ(dlg.m_uploadList->GetItemCount(), 1);
  EXPECT_EQ(dlg.m_uploadList->GetItemText(0, 1), "page.swf");
  // Sizes are shown in thousands: 300000 / 1000 is 300.0, where 1024 would give 293.0.
  EXPECT_EQ(dlg.m_uploadList->GetItemText(0, 2), "300.0 KB");
  EXPECT_EQ(dlg.m_uploadList->GetItemText(0, 3), "B");
  EXPECT_TRUE(dlg.m_upload->IsEnabled());
  dlg.AddChosenFiles(chosen);  // the same again
  EXPECT_TRUE(SawMessageContaining("That item is already in the list."));
  EXPECT_EQ(dlg.m_uploadList->GetItemCount(), 1);

  dlg.OnUpload();
  EXPECT_FALSE(dlg.m_upload->IsEnabled());
  // The upload runs beside the event loop, which these waits keep going. First the window must be
  // seen, then both the run and the window must be gone; without the first wait the second could
  // not tell whether a window was ever shown.
  ASSERT_TRUE(PumpUntil([] { return FindTopLevel("Uploading to 127.0.0.1") != nullptr; }, 5));
  ASSERT_TRUE(PumpUntil([&] { return !m_engine->IsRunActive() && !FindTopLevel("Uploading to"); }, 20));
  EXPECT_EQ(ReadFile(m_server.Root() + "/www/page.swf"), bytes);
  PumpUntil([&] { return dlg.m_uploadList->GetItemCount() == 0; }, 2);
  EXPECT_EQ(dlg.m_uploadList->GetItemCount(), 0);
  EXPECT_NE(RowOf(dlg.m_folderList, "page.swf"), -1);  // listed again after the run

  dlg.OnClosing();
  EXPECT_EQ(lib_settings::ReadLastSite().ToUtf8(), "local");
  dlg.Hide();
}

TEST_F(UploadDialogs, TransferModeToggleAndRemoveKeepTheQueueInStep) {
  ScratchDir local;
  wxArrayString chosen;
  for (const char* n : {"a.txt", "b.bin", "c.bin", "d.bin", "e.bin"})
    chosen.Add(wxString::FromUTF8(local.Write(n, n)));
  CDlgFTP dlg(*m_engine, 0);
  dlg.AddChosenFiles(chosen);
  ASSERT_EQ(dlg.m_uploadList->GetItemCount(), 5);
  // Double-click on "b.bin": B becomes A and back.
  long row = RowOf(dlg.m_uploadList, "b.bin", 1);
  SelectOnly(dlg.m_uploadList, row);
  dlg.ToggleTransferMode();
  EXPECT_EQ(dlg.m_uploadList->GetItemText(row, 3), "A");
  // The mode letter in the list and the type in the engine's queue change together: A is 1, B is
  // 2. Record 1 is b.bin, the second file added.
  EXPECT_EQ(m_engine->GetQueue()[1].transferType, 1);
  dlg.ToggleTransferMode();
  EXPECT_EQ(dlg.m_uploadList->GetItemText(row, 3), "B");
  EXPECT_EQ(m_engine->GetQueue()[1].transferType, 2);
  // Removing rows 1 and 3 leaves records 0, 2, 4.
  for (long i = 0; i < dlg.m_uploadList->GetItemCount(); ++i)
    dlg.m_uploadList->SetItemState(i, (i == 1 || i == 3) ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
  // The order of removal matters here: once record 1 is gone, the old record 3 is at 2. The three
  // names below show that b.bin and d.bin went and nothing else.
  dlg.OnRemoveFiles();
  auto q = m_engine->GetQueue();
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0].name.ToUtf8(), "a.txt");
  EXPECT_EQ(q[1].name.ToUtf8(), "c.bin");
  EXPECT_EQ(q[2].name.ToUtf8(), "e.bin");
  for (long i = 0; i < dlg.m_uploadList->GetItemCount(); ++i) {
    // Each row carries the index of its record, so the indexes must be renumbered after a removal:
    // c.bin moves from 2 to 1.
    long index = long(dlg.m_uploadList->GetItemData(i));
    EXPECT_EQ(dlg.m_uploadList->GetItemText(i, 1), Wx(q[size_t(index)].name));
  }
  dlg.OnClosing();
  EXPECT_EQ(m_engine->GetQueueLength(), 0);  // closing drops the queue
}

TEST_F(UploadDialogs, NoSavedSitesDisablesTheRemoteControls) {
  CDlgFTP dlg(*m_engine, 0);
  EXPECT_FALSE(dlg.m_sites->IsEnabled());
  EXPECT_FALSE(dlg.m_upload->IsEnabled());
  EXPECT_FALSE(dlg.m_newFolder->IsEnabled());
  EXPECT_FALSE(dlg.m_refresh->IsEnabled());
  EXPECT_FALSE(dlg.m_delete->IsEnabled());
  EXPECT_FALSE(dlg.m_pathEdit->IsEnabled());
  EXPECT_FALSE(dlg.m_connect->IsShown());
  EXPECT_EQ(dlg.m_remoteGroup->GetLabel(), "Remote Folder - Not Connected");
}

TEST_F(UploadDialogs, SiteDialogsSaveTestAndDeleteSites) {
  StartServer();
  CDlgFTP main(*m_engine, 0);
  const std::string user = m_server.Options().user, password = m_server.Options().password;
  const int port = m_server.Port();
  // Configure: type a site, test it, save it as "mysite", OK.
  SetModalHookForTesting([&](wxDialog& d) -> int {
    // Runs nested: OnSave below opens the save dialog, which calls this same hook again while the
    // outer call is still busy with conf. That is why both kinds are told apart here.
    if (auto* save = dynamic_cast<CDlgSave*>(&d)) {
      EXPECT_TRUE(save->m_savePassword->GetValue());
      save->m_sites->SetValue("mysite");
      save->OnOK();
      return save->GetReturnCode();
    }
    auto* conf = dynamic_cast<CDlgSiteConf*>(&d);
    if (!conf) return int(wxID_CANCEL);
    EXPECT_FALSE(conf->m_test->IsEnabled());  // no saved site yet
    conf->m_hostEdit->SetValue("127.0.0.1");
    conf->m_userEdit->SetValue(wxString::FromUTF8(user));
    conf->m_passwordEdit->SetValue(wxString::FromUTF8(password));
    conf->m_portEdit->SetValue(wxString::Format("%d", port));
    // ChangeValue sets the text without sending the text event that SetValue sends.
    conf->m_uploadToEdit->ChangeValue("/site");
    conf->OnTest();
    conf->OnSave();
    EXPECT_EQ(conf->m_sites->GetStringSelection(), "mysite");
    EXPECT_TRUE(conf->m_test->IsEnabled());
    conf->OnOK();
    return conf->GetReturnCode();
  });
  main.OnConfigure();
  EXPECT_TRUE(SawMessageContaining("Connection OK."));
  EXPECT_EQ(main.m_sites->GetCount(), 1u);
  EXPECT_EQ(main.m_sites->GetStringSelection(), "mysite");
  EXPECT_TRUE(main.m_sites->IsEnabled());
  EXPECT_EQ(main.GetTitle(), "Dorvo FTP - 127.0.0.1");
  CFTPSettings saved;
  saved.Load(u"mysite");
  EXPECT_EQ(saved.m_port, port);
  EXPECT_EQ(saved.m_password.ToUtf8(), password);
  EXPECT_EQ(saved.m_uploadPath.ToUtf8(), "/site");
  // The password comes back from Load, yet its plain text must not appear in the exported
  // registry.
  EXPECT_EQ(Registry().ExportText().find(password), std::string::npos);
  // The new site's folder was listed (it does not exist yet).
  EXPECT_TRUE(main.m_folderList->IsShown());
  EXPECT_EQ(FolderRows(main.m_folderList), (std::vector<std::string>{"..", "<Folder does not exist>"}));

  // A wrong password shows the server's refusal.
  ClearMessages();
  SetModalHookForTesting([&](wxDialog& d) -> int {
    auto* conf = dynamic_cast<CDlgSiteConf*>(&d);
    if (!conf) return int(wxID_CANCEL);
    conf->m_passwordEdit->SetValue("wrong");
    conf->OnTest();
    return int(wxID_CANCEL);
  });
  main.OnConfigure();
  EXPECT_TRUE(SawMessageContaining("General FTP connection error."));
  // Meaningful only because the messages were cleared before this round; the success of the
  // earlier test would still be among them.
  EXPECT_FALSE(SawMessageContaining("Connection OK."));

  // Delete it (answering Yes).
  m_answer = kIdYes;
  SetModalHookForTesting([&](wxDialog& d) -> int {
    auto* conf = dynamic_cast<CDlgSiteConf*>(&d);
    if (!conf) return int(wxID_CANCEL);
    // SetSelection sends no event, so the change handler is called by hand; it fills the fields
    // from the chosen site.
    conf->m_sites->SetSelection(0);
    conf->OnSiteChange();
    EXPECT_EQ(conf->m_hostEdit->GetValue(), "127.0.0.1");
    conf->OnDelete();
    EXPECT_EQ(conf->m_sites->GetCount(), 0u);
    EXPECT_FALSE(conf->m_sites->IsEnabled());
    EXPECT_FALSE(conf->m_delete->IsEnabled());
    EXPECT_FALSE(conf->m_test->IsEnabled());
    conf->OnOK();
    return conf->GetReturnCode();
  });
  main.OnConfigure();
  EXPECT_TRUE(SawMessageContaining("This action will delete the"));
  EXPECT_TRUE(CFTPSettings::ListSites().empty());
  EXPECT_EQ(main.m_sites->GetCount(), 0u);
}

TEST_F(UploadDialogs, SaveDialogWantsAName) {
  CFTPSettings s;
  CDlgSave save(wxString(), s, nullptr);
  save.OnOK();
  EXPECT_NE(save.GetReturnCode(), wxID_OK);
  EXPECT_TRUE(SawMessageContaining("Please enter a site name"));
  EXPECT_TRUE(CFTPSettings::ListSites().empty());
  // A preset name selects the existing site and locks the choice.
  s.Save(u"existing", false);
  // The preset "exi" is only the beginning of "existing", so a stored name that starts with it is
  // enough for a match.
  CDlgSave again(wxString("exi"), s, nullptr);
  EXPECT_EQ(again.m_sites->GetStringSelection(), "existing");
  EXPECT_FALSE(again.m_sites->IsEnabled());
}

TEST_F(UploadDialogs, ProgressWindowCountsBytesAndDropsFinishedRows) {
  CDlgProgress dlg(nullptr);
  dlg.AddItem(u"ten.bin", 10000, 2);
  dlg.AddItem(u"empty.txt", 0, 1);
  dlg.AddItem(u"huge.swf", 100000000, 2);
  dlg.FillList();
  ASSERT_EQ(dlg.m_list->GetItemCount(), 3);
  EXPECT_EQ(dlg.m_list->GetItemText(0, 3), "Queued");
  EXPECT_EQ(dlg.m_list->GetItemText(1, 2), "A");
  // 2500 of 10000 bytes is 25%. An empty file has no size to divide by and shows 50% instead. For
  // the large one 60000000 * 100 is 6000000000, beyond a 32-bit int, so the share has to be worked
  // out in a wider type or in another way.
  dlg.OnProgress(0, 2500);
  EXPECT_EQ(dlg.m_list->GetItemText(0, 3), "25%");
  dlg.OnProgress(1, 0);
  EXPECT_EQ(dlg.m_list->GetItemText(1, 3), "50%");
  dlg.OnProgress(2, 60000000);
  EXPECT_EQ(dlg.m_list->GetItemText(2, 3), "60%");
  EXPECT_EQ(dlg.OnProgress(3, 1), -1);
  dlg.OnProgress(0, -2);  // done: off the list, counted in full
  ASSERT_EQ(dlg.m_list->GetItemCount(), 2);
  EXPECT_EQ(dlg.m_list->GetItemText(0, 0), "empty.txt");
  // The finished file counts with its full 10000 bytes, not the 2500 last reported, and the large
  // one with its 60000000 so far.
  EXPECT_EQ(dlg.m_doneBytes, 10000 + 60000000);
  // Items keep their index after a row is dropped: 2 is still huge.swf, now in row 1. The state -3
  // leaves the row in place and takes its 60000000 bytes back out of the sum.
  dlg.OnProgress(2, -3);
  EXPECT_EQ(dlg.m_list->GetItemText(1, 3), "Error");
  EXPECT_EQ(dlg.m_doneBytes, 10000);
}

TEST_F(UploadDialogs, NewFolderNamesRefuseSeparatorsAndControlCharacters) {
  CDlgNewFolder dlg;
  dlg.m_edit->SetValue("a\tb/c");
  dlg.OnOK();
  EXPECT_NE(dlg.GetReturnCode(), wxID_OK);
  auto m = Messages();
  ASSERT_EQ(m.size(), 1u);
  // The check stops at the first bad character: the tab at position 1 is named, and the slash
  // after it causes no second message.
  EXPECT_EQ(m[0].text, "Foldername contains a bad character [\t]");
  EXPECT_EQ(m[0].caption, "Error");
  dlg.m_edit->SetValue("");
  // An empty name is accepted and closes the dialog with OK, so OK alone does not mean that a name
  // was given.
  dlg.OnOK();
  EXPECT_EQ(dlg.GetReturnCode(), wxID_OK);
}

TEST_F(UploadDialogs, FolderListingShowsWhyItIsEmpty) {
  StartServer();
  CFTPSettings s;
  s.Set(u"127.0.0.1", CString(m_server.Options().user), CString(m_server.Options().password), u"/", m_server.Port(),
        false, true, 3);
  m_engine->SetSettings(s);
  wxDialog host(nullptr, wxID_ANY, "host");
  auto* path = new wxTextCtrl(&host, wxID_ANY);
  auto* list = new CDirListCtrl(&host, IDC_FOLDER_LIST);
  list->AppendColumn("Filename");
  // Engine and path window are set before the first Navigate, which lists through the one and
  // writes the folder into the other.
  list->SetEngine(m_engine.get());
  list->SetPathWindow(path);
  CString empty;
  EXPECT_FALSE(list->Navigate(&empty));
  CString missing = u"\\no\\such";
  // Backslashes turn into slashes. A folder that does not exist still counts as navigated to: the
  // path moves there and a placeholder row, which has no icon, gives the reason.
  ASSERT_TRUE(list->Navigate(&missing));
  EXPECT_EQ(path->GetValue(), "/no/such");
  EXPECT_EQ(FolderRows(list), (std::vector<std::string>{"..", "<Folder does not exist>"}));
  EXPECT_EQ(list->ImageOf(1), -1);
  m_server.Stop();
  // GoUp succeeds and moves the path to /no even though the server is gone; only the row tells of
  // the failure, and there is no ".." row this time.
  ASSERT_TRUE(list->GoUp());
  EXPECT_EQ(path->GetValue(), "/no");
  EXPECT_EQ(FolderRows(list), (std::vector<std::string>{"<Connection failure>"}));
}

TEST_F(UploadDialogs, HyperlinkColoursFollowHoverAndVisits) {
  wxDialog host(nullptr, wxID_ANY, "host");
  // Declared after its parent, so it is destroyed first and leaves the parent's list of children;
  // the other way round the parent would delete an object on the stack.
  CDorvoHyperlink link(&host, IDC_HYPERLINK, "https://example.invalid/");
  link.SetLinkColours(*wxBLUE, wxColour(255, 0, 255), wxNullColour);
  EXPECT_EQ(link.CurrentColour(), *wxBLUE);
  link.MarkVisited(true);
  EXPECT_EQ(link.CurrentColour(), wxColour(255, 0, 255));
  EXPECT_EQ(link.GetLink(), "https://example.invalid/");
}

}  // namespace

namespace {

// A host's texts in another language, and the ids it was asked for.
std::map<int, std::u16string> gHostTexts;
std::set<int> gAsked;
std::mutex gAskedMutex;

// Text lookup as a host would supply it: returns the number of units copied, without a terminator,
// or -1 when the id is unknown or the text does not fit. A text exactly as long as size still
// fits.
int HostText(int id, char16_t* buffer, int size) {
  {
    std::lock_guard<std::mutex> lock(gAskedMutex);
    gAsked.insert(id);
  }
  auto it = gHostTexts.find(id);
  if (it == gHostTexts.end() || int(it->second.size()) > size) return -1;
  std::copy(it->second.begin(), it->second.end(), buffer);
  return int(it->second.size());
}

// The host's lookup names the library's windows, labels and messages; what
// it lacks stays the library's, and the strings the library uses as names
// (a settings value, the characters a folder name may not hold) are never
// asked for. Null gives the library its own texts back.
TEST_F(UploadDialogs, AHostsLookupGivesTheWindowsAndMessagesTheirTexts) {
  // Ids 78 and 39 are here to be noticed: if the library asked for 78, x would become the refused
  // character and a/b would pass.
  gHostTexts = {{1030, u"FTP - Site-Einstellungen"}, {1032, u"Verbindung pr\u00fcfen"}, {1036, u"Rechner"},
                {1060, u"Neuer Ordner"},           {77, u"Ung\u00fcltiges Zeichen [%c]"},  {44, u"Fehler"},
                {78, u"x"},                        {39, u"Versteckt"}};
  struct Reset {
    // Runs on every way out, including the return inside a failed ASSERT, so that later tests do
    // not get these texts.
    ~Reset() { SetTextLookup(nullptr); }
  } reset;
  SetTextLookup(&HostText);
  CDlgFTP main(*m_engine, 0);
  {
    CDlgSiteConf conf(*m_engine, &main);
    EXPECT_EQ(conf.GetTitle().utf8_string(), "FTP - Site-Einstellungen");
    EXPECT_EQ(conf.m_test->GetLabel().utf8_string(), "Verbindung pr\u00fcfen");
    bool host = false;
    // The test finds this label by its text, so the search goes two levels down, through the boxes
    // to their children.
    for (wxWindow* box : conf.GetChildren())
      for (wxWindow* w : box->GetChildren()) host = host || w->GetLabel() == wxString::FromUTF8("Rechner");
    EXPECT_TRUE(host) << "the Host label";
    EXPECT_EQ(conf.m_pasvCheck->GetLabel(), "PASV mode") << "what the host lacks";
  }
  CDlgNewFolder folder;
  EXPECT_EQ(folder.GetTitle(), "Neuer Ordner");
  folder.m_edit->SetValue("a/b");
  folder.OnOK();
  auto m = Messages();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].text, "Ung\u00fcltiges Zeichen [/]") << "the characters refused are the library's own";
  EXPECT_EQ(m[0].caption, "Fehler");
  // Called for its side effect: it reads the settings value whose name is string 39, which would
  // show in gAsked if it were looked up.
  lib_settings::ReadHideOffer();
  {
    std::lock_guard<std::mutex> lock(gAskedMutex);
    EXPECT_EQ(gAsked.count(39), 0u) << "the settings value's name";
    EXPECT_EQ(gAsked.count(78), 0u) << "the refused characters";
  }
  SetTextLookup(nullptr);
  CDlgNewFolder english;
  EXPECT_EQ(english.GetTitle(), "New Folder");
}

}  // namespace
