// Entry point of the kovrin program.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "document/command_line.h"
#include "media/lame_mp3.h"
#include "script/compiler/script_names.h"

#ifdef KOVRIN_WITH_UI
#include "shell/dorvo_app.h"
#endif

#ifndef KOVRIN_VERSION
#define KOVRIN_VERSION "0.0.0"
#endif

namespace {

void PrintHelp() {
  std::printf(
      "Usage: kovrin [options] [file...]\n"
      "\n"
      "Kovrin: authoring of animated, interactive SWF movies.\n"
      "\n"
      "Options:\n"
      "  --help       show this text and exit\n"
      "  --version    show the program version and exit\n"
      "  -exportSWF movie [out.swf]    export a movie (or a foreign SWF) as SWF and exit\n"
      "  -exportHTML movie [out.html]  export a movie as an HTML page with its SWF and exit\n");
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("kovrin %s\n", KOVRIN_VERSION);
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      PrintHelp();
      return 0;
    }
  }
  // Names of objects are checked against the script language's words (a clip
  // may not be called "Number") in batch export and in the window alike.
  RegisterScriptWordTests();
  // Sound exported as MP3 is encoded by LAME, in batch export and in the
  // window alike.
  InstallLameMp3();
  // Batch export runs before anything of the user interface: it needs no
  // display and shows no window.
  std::vector<CString> args;
  for (int i = 1; i < argc; ++i) args.push_back(CString::FromUtf8(argv[i]));
  CDorvoCommandLineInfo info;
  info.Parse(args);
  if (info.IsBatchExport()) return RunBatchExport(info);
#ifdef KOVRIN_WITH_UI
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!display || !*display) && (!wayland || !*wayland)) {
    std::fprintf(stderr, "kovrin: no display to open the window on (DISPLAY is not set)\n");
    return 1;
  }
  return CDorvoApp::Run(std::move(info), argc, argv);
#else
  PrintHelp();
  return 0;
#endif
}
