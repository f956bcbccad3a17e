// Tests that measure or draw text see the same fonts on every machine: the
// fonts of the packages the scripts install, nothing else the machine has
// (another package's faces, the user's own fonts or font settings). Before
// any test runs, fontconfig is pointed at the configuration the build
// writes (tests/CMakeLists.txt); programs the tests start inherit it.
#include <cstdlib>

#ifdef KOVRIN_TEST_FONTS_CONF
namespace {

const bool g_fontsChosen = [] {
  setenv("FONTCONFIG_FILE", KOVRIN_TEST_FONTS_CONF, 1);
  return true;
}();

}  // namespace
#endif

// Named on the link line of every test program, so that this file is
// linked into each one.
extern "C" void KovrinTestFonts() {}
