// Entry point of the kovrin program.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "components/component_hook_runner.h"
#include "components/script_engine.h"
#include "document/command_line.h"
#include "files/temp_files.h"
#include "media/lame_mp3.h"
#include "script/frontend/script_event_parser.h"
#include "script/frontend/script_names.h"
#include "text/glyph_cache.h"

#ifdef KOVRIN_WITH_UI
#include "shell/dorvo_app.h"
#endif

#ifndef KOVRIN_VERSION
#define KOVRIN_VERSION "0.0.0"
#endif

namespace {

// Each option with its description; the descriptions start in one column.
void PrintUsage(std::FILE* out, bool full) {
  struct Option {
    const char* form;
    const char* text;
  };
  static const Option kOptions[] = {
      {"--help", "show this text and exit"},
      {"--version", "show the program version and exit"},
      {"-exportSWF movie [out.swf]", "export a movie (or a foreign SWF) as SWF and exit"},
      {"-exportHTML movie [out.html]", "export a movie as an HTML page with its SWF and exit"},
      {"-exportAVI movie [out.avi]", "export a movie as an AVI video and exit"},
  };
  std::fprintf(out,
               "Usage: kovrin [movie]\n"
               "       kovrin -exportSWF movie [out.swf]\n"
               "       kovrin -exportHTML movie [out.html]\n"
               "       kovrin -exportAVI movie [out.avi]\n");
  if (!full) {
    std::fprintf(out, "Try 'kovrin --help' for more information.\n");
    return;
  }
  int width = 0;
  for (const Option& o : kOptions) width = std::max(width, int(std::strlen(o.form)));
  std::fprintf(out, "\nKovrin: authoring of animated, interactive SWF movies.\n\nOptions:\n");
  for (const Option& o : kOptions) std::fprintf(out, "  %-*s  %s\n", width, o.form, o.text);
  std::fprintf(out,
               "\nWithout an output name the output goes beside the movie, named after it; an\n"
               "export never writes over the movie itself.\n");
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("kovrin %s\n", KOVRIN_VERSION);
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      PrintUsage(stdout, true);
      return 0;
    }
  }
  // Names of objects are checked against the script language's words (a clip
  // may not be called "Number") in batch export and in the window alike.
  RegisterScriptWordTests();
  // Scripts become events and actions, and are laid out and searched,
  // through the script front end, in batch export and in the window alike.
  InstallScriptEventParser();
  // Hooks, script properties and effect expressions run in the design-time
  // script engine, in batch export and in the window alike.
  InstallDesignTimeScriptEngine();
  InstallComponentHookRunner();
  // Sound exported as MP3 is encoded by LAME, in batch export and in the
  // window alike.
  InstallLameMp3();
  // Characters a text's font lacks are drawn and embedded from a font that
  // has them, and embedded fonts name the language of their characters, in
  // batch export and in the window alike; the glyph caches go at the end.
  LoadTextServices();
  struct SReleaseTextServices {
    ~SReleaseTextServices() { ReleaseTextServices(); }
  } releaseTextServices;
  // Batch export runs before anything of the user interface: it needs no
  // display and shows no window.
  std::vector<CString> args;
  for (int i = 1; i < argc; ++i) args.push_back(CString::FromUtf8(argv[i]));
  CDorvoCommandLineInfo info;
  info.Parse(args);
  if (!info.GetUsageError().IsEmpty()) {
    // A command line that cannot be run is an error, never a window.
    std::fprintf(stderr, "kovrin: %s\n", info.GetUsageError().ToUtf8().c_str());
    PrintUsage(stderr, false);
    return 2;
  }
  if (info.IsBatchExport()) {
    // The scratch folder is used as the window uses it: marked while the
    // export runs, removed at its end unless another running copy still
    // uses it.
    MarkAppTempFolderInUse();
    const int status = RunBatchExport(info);
    RemoveAppTempFolder();
    return status;
  }
#ifdef KOVRIN_WITH_UI
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!display || !*display) && (!wayland || !*wayland)) {
    std::fprintf(stderr, "kovrin: no display to open the window on (DISPLAY is not set)\n");
    return 1;
  }
  return CDorvoApp::Run(std::move(info), argc, argv);
#else
  PrintUsage(stdout, true);
  return 0;
#endif
}
