// Font embedding and text layout. Goals: embedding the 224 printable
// characters of the ANSI code page and writing their DefineFont2 within
// 50 ms with empty glyph caches and 5 ms with warm ones; 2,000 CJK glyphs
// within 1 s; the layout of 5,000 characters in three runs within 10 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/system_fonts.h"
#include "swf/format/swf_writer.h"
#include "text/glyph_cache.h"
#include "text/swf_font.h"
#include "text/text_content.h"

namespace {

// Going through code page bytes makes the set depend on the conversion, so the glyphs counter
// reports the real count.
CString AnsiPrintable() {
  CString s;
  for (int b = 32; b < 256; ++b) {
    if (b == 0x7F) continue;
    const CString c = CString::FromAnsi(std::string(1, char(b)));
    // Drops bytes that do not convert to exactly one code unit, and control characters, including
    // the range 0x7F to 0x9F.
    if (c.GetLength() == 1 && c[0] >= 0x20 && !(c[0] >= 0x7F && c[0] < 0xA0)) s += c;
  }
  return s;
}

// Each call builds its own font and writer, so only caches outside them can make a later call
// faster. Characters go in before the definition is written.
void Embed(const CString& characters, const char* face) {
  CSwfFont font(face, 24, false, false, false, CString(), false, true, 0);
  font.AddCharacters(characters, true, nullptr, false, false);
  CSwf writer;
  writer.Init(CSwf::kModeExport);
  writer.SetSwfVersion(8);
  font.WriteFontDefinition(&writer, nullptr, false, 100);
  benchmark::DoNotOptimize(writer.GetPosition());
}

void BM_EmbedAnsiFontCold(benchmark::State& state) {
  const CString chars = AnsiPrintable();
  for (auto _ : state) {
    // Emptying the caches is kept out of the time, but refilling them is counted.
    state.PauseTiming();
    FreeGlyphCaches();
    ResetSystemFonts();
    state.ResumeTiming();
    Embed(chars, "DejaVu Sans");
  }
  state.counters["glyphs"] = double(chars.GetLength());
}
BENCHMARK(BM_EmbedAnsiFontCold)->Unit(benchmark::kMillisecond);

void BM_EmbedAnsiFontWarm(benchmark::State& state) {
  const CString chars = AnsiPrintable();
  // One untimed embedding fills the caches, so the first timed pass is warm too.
  Embed(chars, "DejaVu Sans");
  for (auto _ : state) Embed(chars, "DejaVu Sans");
}
BENCHMARK(BM_EmbedAnsiFontWarm)->Unit(benchmark::kMillisecond);

void BM_EmbedCjkGlyphs(benchmark::State& state) {
  CString chars;
  // 2,000 consecutive code units, 0x4E00 to 0x55CF.
  for (char16_t c = 0x4E00; c < 0x4E00 + 2000; ++c) chars += c;
  for (auto _ : state) {
    state.PauseTiming();
    FreeGlyphCaches();
    state.ResumeTiming();
    Embed(chars, "Droid Sans Fallback");
  }
}
BENCHMARK(BM_EmbedCjkGlyphs)->Unit(benchmark::kMillisecond);

class BenchText : public CTextContent {
 public:
  int GetObjectSwfVersion() const override { return 8; }
};

void BM_Layout5000CharactersInThreeRuns(benchmark::State& state) {
  LoadTextServices();
  CString words;
  const char16_t* sample = u"The quick brown fox jumps over the lazy dog. ";
  while (words.GetLength() < 5000) words += sample;
  // The sample has 45 characters, so the loop stops at 112 copies, 5,040 characters, and the cut
  // leaves 5,000.
  words = words.Left(5000);
  BenchText text;
  text.ResetContent(words);
  text.fontRuns[0].SetFaceName(u"DejaVu Sans");
  text.fontRuns[0].size = 18;
  text.marginsEnabled = true;
  text.boxWidth = 400 * 20;
  // With the first run's face and size set above, these ranges give 1,000 plain characters, 1,500
  // bold ones and 2,500 at size 24.
  text.SetBoldInRange(1000, 2500, true);
  text.SetFontSizeInRange(2500, 5000, 24);
  text.Rebuild();
  for (auto _ : state) {
    // Drops the layout of the pass before, so that every pass does the work again.
    text.InvalidateLayout();
    text.LayoutText(false);
    benchmark::DoNotOptimize(text.letters.size());
  }
  state.counters["lines"] = text.lineCount;
  ReleaseTextServices();
}
BENCHMARK(BM_Layout5000CharactersInThreeRuns)->Unit(benchmark::kMillisecond);

}  // namespace
