// Opens a foreign SWF file as a movie, exports the movie again (checked by
// the strict checker and written as an artifact) and reads the export back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "support/artifacts.h"
#include "../swf/swf_test_util.h"
#include "swf/swf_file.h"

namespace swfbytes {

// Exports the opened movie, checks the export and reads it back.
inline void ReexportMovie(CDorvoDoc& doc, const std::string& outPath, const std::string& artifact, CSwfFile& again) {
  std::vector<BYTE> swf;
  CString error;
  ASSERT_TRUE(CompileMovieToSwf(*doc.GetDocObj(), CString::FromUtf8(outPath), swf, &error)) << error.ToUtf8();
  swftest::CheckProducedSwf(swftest::Bytes(swf.begin(), swf.end()), artifact);
  ASSERT_TRUE(again.OpenMemory(swf.data(), swf.size(), CString(u"out.swf")));
}

// Opens a foreign file as the movie of a new document.
inline void OpenForeignMovie(CDorvoDoc& doc, const std::string& path) {
  ASSERT_TRUE(doc.OnNewDocument());
  CString error;
  ASSERT_TRUE(doc.OpenForeignFile(CString::FromUtf8(path), &error)) << error.ToUtf8();
}

// Opens a foreign file as a movie and exports it again (checked by the
// strict checker and written as an artifact): the export's bytes.
inline void ReexportForeignBytes(const std::string& path, kovrin::test::TempDir& dir, const std::string& artifact,
                                 std::vector<BYTE>& swf) {
  CDorvoDoc doc;
  ASSERT_NO_FATAL_FAILURE(OpenForeignMovie(doc, path));
  CString error;
  ASSERT_TRUE(CompileMovieToSwf(*doc.GetDocObj(), CString::FromUtf8(dir.File("out.swf")), swf, &error))
      << error.ToUtf8();
  swftest::CheckProducedSwf(swftest::Bytes(swf.begin(), swf.end()), artifact);
}

inline void ReexportForeignSwf(const std::string& path, kovrin::test::TempDir& dir, const std::string& artifact,
                               CSwfFile& again) {
  CDorvoDoc doc;
  ASSERT_NO_FATAL_FAILURE(OpenForeignMovie(doc, path));
  ReexportMovie(doc, dir.File("out.swf"), artifact, again);
}

}  // namespace swfbytes
