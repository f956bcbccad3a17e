// Fonts shared by the texts of one output.
#include <gtest/gtest.h>

#include "swf/format/swf_text_state.h"
#include "swf/format/swf_writer.h"
#include "text/glyph_cache.h"
#include "text/swf_font.h"
#include "text/swf_font_sharing.h"
#include "text/text_content.h"

namespace {

class SharingText : public CTextContent {
 public:
  // The face, weight and mode go to the first font run after ResetContent has set up the text,
  // while the orientation belongs to the whole text.
  SharingText(const CString& t, const char16_t* face, bool bold = false, int orientation = 0, BYTE mode = 0) {
    ResetContent(t);
    fontRuns[0].SetFaceName(face);
    fontRuns[0].bold = bold ? 1 : 0;
    fontRuns[0].fontType = mode;
    this->orientation = orientation;
  }
};

// Returns the number of fonts pending in the whole output, not just those added by these texts.
size_t Collect(CSwf& w, std::initializer_list<SharingText*> texts) {
  for (SharingText* t : texts) CollectTextFonts(w, *t, true, nullptr);
  return w.GetTextState().pendingFonts.size();
}

// Calling Init again on a used writer must drop its pending fonts: the style test below reuses one
// writer and expects each pair to be counted from zero.
CSwf& Writer(CSwf& w, int version) {
  w.Init(CSwf::kModeExport);
  w.SetSwfVersion(version);
  return w;
}

TEST(SwfFontSharing, FacesDifferingInCaseShareOneFont) {
  CSwf w;
  SharingText a(u"abc", u"DejaVu Sans"), b(u"xyz", u"dejavu sans");
  EXPECT_EQ(Collect(Writer(w, 8), {&a, &b}), 1u);
  // The shared font holds the glyphs of both.
  CSwfFont* font = static_cast<CSwfFont*>(w.GetTextState().pendingFonts[0].get());
  EXPECT_EQ(font->GetGlyphCount(), 6);
  WritePendingFonts(w, nullptr);
  EXPECT_EQ(GetWrittenFontCount(w), 1);
  EXPECT_GE(font->GetCharacterId(), 1);
  // A later text with glyphs the written font lacks gets a font of its own.
  SharingText c(u"q", u"DejaVu Sans");
  std::vector<CSwfFont*> perRun;
  CollectTextFonts(w, c, true, &perRun);
  EXPECT_NE(perRun[0], font);
  SharingText d(u"ab", u"DejaVu Sans");
  // Both letters of "ab" are in the written font, so the run's entry, until now the separate font
  // made for "q", is replaced by the written one.
  EXPECT_TRUE(FillSharedFonts(w, d, perRun));
  EXPECT_EQ(perRun[0], font);
}

TEST(SwfFontSharing, StylesOrientationAndFlashTypeKeepFontsApart) {
  CSwf w;
  SharingText plain(u"a", u"DejaVu Sans"), bold(u"a", u"DejaVu Sans", true);
  EXPECT_EQ(Collect(Writer(w, 8), {&plain, &bold}), 2u);
  SharingText horizontal(u"a", u"DejaVu Sans"), vertical(u"a", u"DejaVu Sans", false, 1);
  EXPECT_EQ(Collect(Writer(w, 8), {&horizontal, &vertical}), 2u);
  SharingText normal8(u"a", u"DejaVu Sans"), flash8(u"a", u"DejaVu Sans", false, 0, 4);
  EXPECT_EQ(Collect(Writer(w, 8), {&normal8, &flash8}), 2u);
  SharingText normal7(u"a", u"DejaVu Sans"), flash7(u"a", u"DejaVu Sans", false, 0, 4);
  // Mode 4 separates fonts in version 8 but not in version 7, where the same pair shares one.
  EXPECT_EQ(Collect(Writer(w, 7), {&normal7, &flash7}), 1u);
}

}  // namespace
