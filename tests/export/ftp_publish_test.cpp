// Publishing by FTP: the movie's published files and its upload list go
// through the upload library, loaded by name as the program loads it, to a
// real FTP server on 127.0.0.1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "document/dorvo_doc.h"
#include "document/ftp_list_file.h"
#include "document/upload_publish.h"
#include "export_movie.h"
#include "ftp_fixture.h"
#include "platform/services.h"
#include "support/artifacts.h"

namespace {

using namespace upload_test;

// Drives publishing from end to end, starting with how an upload row is split into folders and a
// mask. The main test builds a movie in a scratch folder, lets PublishMovieFiles write its files
// and collect their paths in a vector, and passes that vector with the movie's own upload list to
// QueueMovieUploads. The upload module needs its library, host, account and target folder set
// before anything is queued, and the upload starts only after queuing. The server's root folder on
// disk is then compared with the local files.
TEST(FtpListRowTest, SplitsIntoRootSubFolderAndMask) {
  struct Case {
    const char16_t* file;
    const char16_t* root;
    const char16_t* wantRoot;
    const char16_t* wantSub;
    const char16_t* wantMask;
  };
  // Row two has no root, so the file's own folder serves as root and no sub-folder is left. Row
  // three turns backslashes into slashes and gives the root its closing slash. In row four /w/ is
  // not a prefix of /x/y.txt, so the given root is dropped for /x/.
  const Case cases[] = {
      {u"/w/site/img/*.png", u"/w/site/", u"/w/site/", u"img/", u"*.png"},
      {u"/w/site/index.html", u"", u"/w/site/", u"", u"index.html"},
      {u"C:\\w\\a.txt", u"C:\\w", u"C:/w/", u"", u"a.txt"},
      {u"/x/y.txt", u"/w/", u"/x/", u"", u"y.txt"},
  };
  for (const Case& c : cases) {
    SFtpListEntry row;
    row.file = CString(c.file);
    row.rootPath = CString(c.root);
    CString root, sub, mask;
    SplitFtpListRow(row, root, sub, mask);
    EXPECT_EQ(root, CString(c.wantRoot)) << CString(c.file).ToUtf8();
    EXPECT_EQ(sub, CString(c.wantSub));
    EXPECT_EQ(mask, CString(c.wantMask));
  }
}

// The page and the picture a publish writes are named after the movie: a
// link planted under either name (an archive unpacked into the folder) must
// not take it elsewhere.
TEST(FtpPublishTest, PublishingRefusesMadeUpNamesThatLinkOutOfTheFolder) {
  for (const char* planted : {"out/movie.html", "out/movie.gif"}) {
    SCOPED_TRACE(planted);
    // Fresh folders and services for each name, so that only one link is in place at a time and
    // nothing written for the first name affects the second.
    ScratchDir local;
    ScopedServices<> services;
    CDorvoDoc doc;
    doc.OnNewDocument();
    CDocObj* root = doc.GetDocObj();
    export_test::BuildAnimatedMovie(*root, 2);
    local.Write("victim", "VICTIM");
    // The out folder has to exist before the link is planted, since symlink creates no parent
    // folders.
    local.Write("out/movie.qmv", "");
    ::symlink((local.Path() + "/victim").c_str(), (local.Path() + "/" + planted).c_str());
    std::vector<CString> written;
    CString error;
    EXPECT_FALSE(PublishMovieFiles(*root, CString::FromUtf8(local.Path() + "/out/movie.qmv"), written, &error));
    EXPECT_FALSE(error.IsEmpty());
    // Writing through the link would have replaced this text, so the unchanged text shows that the
    // link was not followed.
    EXPECT_EQ(kovrin::test::ReadFileText(local.Path() + "/victim"), "VICTIM");
  }
}

TEST(FtpPublishTest, PublishedFilesAndTheUploadListReachTheServer) {
  // Settings go to a scratch folder and the session bus variables are removed before the services
  // start, so the result does not depend on the account that runs the test.
  ScratchDir config, local;
  ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ::unsetenv("XDG_RUNTIME_DIR");
  FtpServer server;
  std::string why;
  ASSERT_TRUE(server.Start({}, &why)) << why;

  ScopedServices<> services;
  CDorvoDoc doc;
  doc.OnNewDocument();
  CDocObj* root = doc.GetDocObj();
  export_test::BuildAnimatedMovie(*root, 4);
  // The upload list: a folder of pictures, recursively, and one text file.
  local.Write("extra/pics/a.png", "png-a");
  local.Write("extra/pics/deep/b.png", "png-b");
  local.Write("extra/readme.txt", "read me\n");
  local.Write("out/movie.qmv", "");
  SFtpListEntry pics;
  // With extra/ as root, pics/ becomes the sub-folder and is kept on the server: a.png lands in
  // /site/pics/ and, through recursion, b.png in /site/pics/deep/. The readme row has no root and
  // lands directly in /site/.
  pics.file = CString::FromUtf8(local.Path() + "/extra/pics/*.png");
  pics.rootPath = CString::FromUtf8(local.Path() + "/extra/");
  pics.recurse = 1;
  pics.transferType = 2;
  SFtpListEntry readme;
  readme.file = CString::FromUtf8(local.Path() + "/extra/readme.txt");
  readme.transferType = 1;
  root->GetFtpList() = {pics, readme};
  // The list as the page saves it, and read back.
  const CString xml = CString::FromUtf8(local.Path() + "/uploads.xml");
  ASSERT_TRUE(WriteFtpListFile(xml, root->GetFtpList()));
  std::vector<SFtpListEntry> reread;
  ASSERT_TRUE(ReadFtpListFile(xml, reread));
  EXPECT_EQ(reread, root->GetFtpList());

  std::vector<CString> written;
  CString error;
  ASSERT_TRUE(PublishMovieFiles(*root, CString::FromUtf8(local.Path() + "/out/movie.qmv"), written, &error))
      << error.ToUtf8();
  // The page, the SWF and the GIF, checked by name after the upload.
  ASSERT_EQ(written.size(), 3u);

  CUpwinchModule upwinch;
  ASSERT_TRUE(upwinch.Load(CString(UPWINCH_LIBRARY_DIR)));
  upwinch.SetHost(u"127.0.0.1", server.Port());
  // The converted strings are temporaries, so these pointers are valid only until the call
  // returns.
  upwinch.SetAccount(CString::FromUtf8(server.Options().user).c_str(),
                     CString::FromUtf8(server.Options().password).c_str());
  upwinch.SetAnonymous(0);
  upwinch.SetPASV(1);
  upwinch.SetUploadFolder(u"/site");
  EXPECT_EQ(QueueMovieUploads(upwinch, *root, written), 0);
  ASSERT_EQ(upwinch.StartUpload(), 0);
  // StartUpload returns while the transfer is still running, so the test polls. The steady clock
  // keeps the 60 second limit independent of changes to the system time, and the check after the
  // loop tells a finished upload from an expired wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (upwinch.StillUploading() != 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(upwinch.StillUploading(), 0);

  const std::string site = server.Root() + "/site/";
  for (const char* name : {"movie.html", "movie.swf", "movie.gif"}) {
    bool ok = false;
    const std::string got = ReadFile(site + name, &ok);
    // A missing file could read as empty text, so the flag is checked as well as the content.
    EXPECT_TRUE(ok) << name;
    EXPECT_EQ(got, ReadFile(local.Path() + "/out/" + name)) << name;
  }
  bool ok = false;
  EXPECT_EQ(ReadFile(site + "pics/a.png", &ok), "png-a");
  EXPECT_EQ(ReadFile(site + "pics/deep/b.png", &ok), "png-b");
  EXPECT_EQ(ReadFile(site + "readme.txt", &ok), "read me\n");
  // The page names its SWF and its size.
  const std::string html = ReadFile(site + "movie.html");
  EXPECT_NE(html.find("movie.swf"), std::string::npos);
  EXPECT_NE(html.find("200"), std::string::npos);
  EXPECT_NE(html.find("150"), std::string::npos);
}

}  // namespace
