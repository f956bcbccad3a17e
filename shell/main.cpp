// Entry point of the kovrin program.
#include <cstdio>
#include <cstring>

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
      "  --version    show the program version and exit\n");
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
  PrintHelp();
  return 0;
}
