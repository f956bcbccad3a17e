// Movie objects copied in one running program are pasted in another
// through the system clipboard, by every paste command: the instance of a
// library symbol comes with the symbol and the script set on it, a clip
// with its script, and data in the movie's format that is damaged is
// refused and changes nothing. The other program is this test
// program run again for its disabled test, which reads the clipboard while
// this one serves it and writes what it pasted to a file.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/content_list.h"
#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/selection_picture.h"
#include "model/scene_obj.h"
#include "model/shape_object_factory.h"
#include "model/sprite_obj.h"
#include "model/symbol_obj.h"
#include "platform/profile.h"
#include "shell/framework/wx_services.h"
#include "support/artifacts.h"
#include "ui_env.h"

extern char** environ;

namespace {

constexpr const char* kResultVariable = "KOVRIN_CLIPBOARD_RESULT";
// The paste command the other program runs.
constexpr const char* kCommandVariable = "KOVRIN_CLIPBOARD_PASTE";

// The system clipboard, and message boxes answered (and kept) instead of
// shown.
class ClipboardServices : public WxServices {
 public:
  MessageBoxResult ShowMessageBox(const MessageBoxRequest& request) override {
    messages.push_back(request.text.ToUtf8());
    return {};
  }
  std::vector<std::string> messages;
};

CSceneObj* FirstScene(CDocObj& root) { return DYNAMIC_DOWNCAST(CSceneObj, root.GetChildren().GetHead()); }

// Runs this program's other half and serves the clipboard until it ends;
// what it wrote, or empty.
std::string RunPastingProgram(const std::string& resultFile, UINT command = doccmd::kPasteInPlace) {
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back(std::string(kResultVariable) + "=" + resultFile);
  env.push_back(std::string(kCommandVariable) + "=" + std::to_string(command));
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string filter = "--gtest_filter=MovieClipboardBetweenPrograms.DISABLED_PastesWhatTheOtherProgramCopied";
  std::string disabled = "--gtest_also_run_disabled_tests";
  char* argv[] = {self, filter.data(), disabled.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, self, nullptr, nullptr, argv, envp.data()) != 0) return {};
  int status = 0;
  const bool ended = fw_test::PumpUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 60);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return {};
  }
  std::ifstream in(resultFile);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(MovieClipboardBetweenPrograms, AnInstanceTravelsWithItsSymbolAClipWithItsScriptAndDamagedDataIsRefused) {
  ASSERT_TRUE(fw_test::EnsureToolkit()) << "no display";
  ScopedAppProfile profile;
  ScopedServices<ClipboardServices> services;
  kovrin::test::TempDir dir;

  CDorvoDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  CDocObj* root = doc.GetDocObj();
  CSceneObj* scene = FirstScene(*root);
  ASSERT_NE(scene, nullptr);
  auto* star = new CSymbolObj(root);
  star->SetName(CString(u"Star"));
  star->AddChildTail(CreateRectangleShapeObject(star, CDoubleRect(0, 0, 300, 300), CColor(9, 9, 9), CString(u"point")));
  root->AddSymbolToLibrary(star, 0);
  auto* instance = new CSpriteObj(scene, false);
  scene->AddChildTail(instance);
  auto* linked = DYNAMIC_DOWNCAST(CSymbolObj, instance->SetLibraryLink(CString(u"Star")));
  ASSERT_NE(linked, nullptr);
  linked->SetName(CString(u"star"));
  linked->SetScriptText(CString(u"onClipEvent (load) {\n  trace(\"shine\");\n}\n"), false);
  auto* clip = new CSpriteObj(scene, false);
  scene->AddChildTail(clip);
  clip->SetName(CString(u"clip"));
  clip->AddChildTail(CreateRectangleShapeObject(clip, CDoubleRect(0, 0, 200, 100), CColor(200, 0, 0), CString(u"box")));
  clip->SetScriptText(CString(u"onClipEvent (load) {\n  trace(\"twinkle\");\n}\n"), false);
  root->SelectChild(scene);
  scene->ClearSelection();
  for (POSITION pos = scene->GetChildren().GetHeadPosition(); pos; scene->GetChildren().GetNext(pos))
    scene->AddToSelection(pos, false);
  ASSERT_TRUE(root->CopySelectionToClipboard());

  const std::pair<const char*, UINT> commands[] = {
      {"Paste", doccmd::kPaste},
      {"Paste in Place", doccmd::kPasteInPlace},
      {"Paste Centered", doccmd::kPasteCentered},
      {"Paste Special", doccmd::kPasteSpecial}};
  for (const auto& [name, command] : commands) {
    SCOPED_TRACE(name);
    // Paste Special chooses between a picture and a text: shapes without
    // text are copied with a picture only, so a text is offered beside it.
    if (command == doccmd::kPasteSpecial) {
      std::vector<std::pair<CString, std::vector<BYTE>>> formats;
      std::vector<BYTE> bytes;
      for (const char16_t* f : {u"Dorvo.Object", kClipboardPng, kClipboardText})
        if (Services().GetClipboard(CString(f), bytes)) formats.emplace_back(CString(f), bytes);
      if (!Services().HasClipboardFormat(CString(kClipboardText)))
        formats.emplace_back(CString(kClipboardText), std::vector<BYTE>{'s', 't', 'a', 'r'});
      ASSERT_TRUE(Services().SetClipboard(formats));
    }
    const std::string pasted = RunPastingProgram(dir.File("pasted.txt"), command);
    EXPECT_NE(pasted.find("pasted 2\n"), std::string::npos) << pasted;
    EXPECT_NE(pasted.find("object star links Star found\nscript trace(\"shine\")\n"), std::string::npos) << pasted;
    EXPECT_NE(pasted.find("object clip links  missing\nscript trace(\"twinkle\")\n"), std::string::npos) << pasted;
    EXPECT_NE(pasted.find("library Star\n"), std::string::npos) << pasted;
  }

  // Bytes in the movie's format that are no movie objects.
  ASSERT_TRUE(Services().SetClipboard({{CString(u"Dorvo.Object"), std::vector<BYTE>{1, 2, 3, 4, 5, 6, 7, 8}}}));
  const std::string refused = RunPastingProgram(dir.File("refused.txt"));
  EXPECT_NE(refused.find("refused\n"), std::string::npos) << refused;
  EXPECT_NE(refused.find("objects 0\n"), std::string::npos) << refused;
  EXPECT_NE(refused.find("message "), std::string::npos) << refused;
}

// The other program: pastes into a new movie and writes what it got.
TEST(MovieClipboardBetweenPrograms, DISABLED_PastesWhatTheOtherProgramCopied) {
  const char* resultFile = std::getenv(kResultVariable);
  if (!resultFile) GTEST_SKIP() << "run by the test above";
  ASSERT_TRUE(fw_test::EnsureToolkit());
  ScopedAppProfile profile;
  ScopedServices<ClipboardServices> services;
  CDorvoDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  CDocObj* root = doc.GetDocObj();
  CSceneObj* scene = FirstScene(*root);
  ASSERT_NE(scene, nullptr);
  root->SelectChild(scene);
  std::ofstream out(resultFile);
  const char* command = std::getenv(kCommandVariable);
  if (doccmd::RunDocumentCommand(doc, command ? UINT(std::stoul(command)) : UINT(doccmd::kPasteInPlace))) {
    out << "pasted " << root->GetSelectedObjects().size() << "\n";
  } else {
    out << "refused\n";
  }
  out << "objects " << scene->GetChildren().GetCount() << "\n";
  for (POSITION pos = scene->GetChildren().GetHeadPosition(); pos;) {
    CDorvoObj* o = scene->GetChildren().GetNext(pos);
    CDorvoObj* master = o->GetLibraryMaster();
    out << "object " << o->GetName().ToUtf8() << " links " << o->GetLibraryLinkName().ToUtf8()
        << (master && master->GetParentObj() == root->GetContentList() ? " found" : " missing") << "\n";
    if (auto* s = DYNAMIC_DOWNCAST(CSymbolObj, o)) {
      const std::string script = s->GetScriptText().ToUtf8();
      const size_t at = script.find("trace(");
      if (at != std::string::npos) out << "script " << script.substr(at, script.find(';', at) - at) << "\n";
    }
  }
  if (CContentList* library = root->GetContentList())
    for (POSITION pos = library->GetChildren().GetHeadPosition(); pos;)
      out << "library " << library->GetChildren().GetNext(pos)->GetName().ToUtf8() << "\n";
  for (const std::string& m : services->messages) out << "message " << m << "\n";
}

}  // namespace
