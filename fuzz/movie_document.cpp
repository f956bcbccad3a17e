// libFuzzer entry of whole movie documents: the bytes are opened as a saved
// movie file the way the program opens one (through the document, from a
// file), and what opens is saved and opened again. A damaged file must be
// refused with an error, never crash, leak or leave objects behind. Seed it
// with saved movies, e.g. those the tests write as artifacts:
//   KOVRIN_TEST_ARTIFACTS=/tmp/art build/tests/document/test_document
//   mkdir -p /tmp/doc-fuzz && cp /tmp/art/*.qmv /tmp/doc-fuzz/
//   scripts/fuzz movie_document /tmp/doc-fuzz
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/content/object_stream.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/dorvo_obj.h"
#include "platform/services.h"

namespace {

// One folder per process, so that parallel fuzzing jobs do not share files.
std::string ScratchPath(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/kovrin-doc-fuzz-" + std::to_string(getpid()) + "-" + name +
         ".qmv";
}

bool WriteAll(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

ScopedServices<>* g_services = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Nothing asks the user: messages go to the scripted services' record.
  static ScopedServices<> services;
  g_services = &services;
  CDocObj::SetInteractive(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const std::string input = ScratchPath("input");
  if (!WriteAll(input, data, size)) return 0;
  const size_t messagesBefore = (*g_services)->messages.size();
  {
    CDorvoDoc doc;
    CString error;
    if (doc.OnOpenDocument(CString::FromUtf8(input), &error)) {
      // What opened is saved, and the saved file opens again.
      const CString again = CString::FromUtf8(ScratchPath("again"));
      if (!doc.OnSaveDocument(again, &error)) __builtin_trap();
      CDorvoDoc reopened;
      if (!reopened.OnOpenDocument(again, &error)) __builtin_trap();
    } else if (error.IsEmpty() && (*g_services)->messages.size() == messagesBefore) {
      // A refusal always says why: in its error text, or in the message it
      // already showed (a movie of a newer version, an aborted load).
      __builtin_trap();
    }
  }
  CLoadFailObjs::DeletePartlyLoaded(0);
  CDorvoObj::DeletePendingObjects();
  return 0;
}
