// The fonts one output shares between its texts: for every text that needs
// embedded glyphs, one font per face and style (collected before the frames
// that use it), written ahead of those frames.
#pragma once

#include <vector>

class CDorvoObj;
class CSwf;
class CSwfFont;
class CTextContent;

// Maps each font run of the text to a font of the output: a written font
// that already holds the run's glyphs, else a pending one (which takes the
// glyphs), else, with `addNew`, a new pending font. `perRun` (optional)
// receives the chosen font of each run (null where none was found).
void CollectTextFonts(CSwf& writer, CTextContent& text, bool addNew, std::vector<CSwfFont*>* perRun);
// Writes every pending font and moves it to the written ones.
void WritePendingFonts(CSwf& writer, CTextContent* owner);
int GetWrittenFontCount(CSwf& writer);
// The output's fonts for the runs of a text, without adding any; false
// when the output has no shared fonts.
bool FillSharedFonts(CSwf& writer, CTextContent& text, std::vector<CSwfFont*>& perRun);

// The texts of an object's tree that share the output's fonts: embedded
// glyphs (no device text, not defined as shapes), font sharing on, static
// texts (`staticTexts`) or dynamic and input texts (`dynamicTexts`), and
// letters to show. A static text of sharing "across movie" counts only when
// `movieWide`, one of "across scene" only when not.
bool HasTextNeedingFonts(CDorvoObj& object, bool staticTexts, bool dynamicTexts, bool movieWide);
// Collects the fonts of those texts (new pending fonts as needed); answers
// the first text collected, the owner of the fonts' definitions (null: none).
CTextContent* CollectFontsInTree(CSwf& writer, CDorvoObj& object, bool staticTexts, bool dynamicTexts,
                                 bool movieWide);
