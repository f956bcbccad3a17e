// An upload running while a window scenario asks the program to end or to
// reset: one file sent to a throttled test server through the program's
// upload library, as the Upload command starts one. Whatever the test finds,
// the upload stops and the library lets its workers go when this ends,
// while the server still answers them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "document/upload_publish.h"
#include "support/wx_loop.h"
#include "upload/ftp_fixture.h"

namespace app_test {

class RunningUpload {
 public:
  RunningUpload() { m_options.throttle = 40000; }
  ~RunningUpload() {
    if (!m_loaded) return;
    Library().StopFTPUpload();
    test_support::PumpUntil([&] { return Library().GetFTPUploadCount() == 0; }, 10);
    Library().Unload();
  }
  RunningUpload(const RunningUpload&) = delete;
  RunningUpload& operator=(const RunningUpload&) = delete;

  // Sends a file of `bytes` bytes, a number the throttle makes last well
  // beyond what the test needs; answers once the upload is under way.
  ::testing::AssertionResult Start(size_t bytes) {
    std::string error;
    if (!m_server.Start(m_options, &error)) return ::testing::AssertionFailure() << "test server: " << error;
    if (m_local.Write("big.bin", std::string(bytes, 'x')).empty()) return ::testing::AssertionFailure() << "no local file";
    CUpwinchModule& upwinch = Library();
    m_loaded = upwinch.IsLoaded() || upwinch.Load();
    if (!m_loaded) return ::testing::AssertionFailure() << "the upload library does not load";
    upwinch.ClearFilesToUpload();
    upwinch.SetHost(u"127.0.0.1", m_server.Port());
    upwinch.SetAccount(CString::FromUtf8(m_options.user).c_str(), CString::FromUtf8(m_options.password).c_str());
    upwinch.SetAnonymous(0);
    upwinch.SetPASV(1);
    upwinch.SetUploadFolder(u"/site");
    const CString folder = CString::FromUtf8(m_local.Path() + "/");
    if (upwinch.AddFileToUpload(folder.c_str(), u"", u"big.bin", 2) != 0)
      return ::testing::AssertionFailure() << "the file is not queued";
    if (upwinch.StartUpload() != 0) return ::testing::AssertionFailure() << "the upload does not start";
    if (!test_support::PumpUntil([&] { return upwinch.GetFTPUploadCount() > 0; }, 5))
      return ::testing::AssertionFailure() << "the upload is not under way";
    return ::testing::AssertionSuccess();
  }
  CUpwinchModule& Library() { return CUpwinchModule::Instance(); }

 private:
  upload_test::FtpServerOptions m_options;
  upload_test::FtpServer m_server;
  upload_test::ScratchDir m_local;
  bool m_loaded = false;
};

}  // namespace app_test
