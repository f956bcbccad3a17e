// What the SWF writer keeps for the fonts and texts of one output: the
// option that writes every font as DefineFont2, how often each font name
// was used, the shapes written for glyphs, the fonts collected for the
// output, and objects made during the output and deleted with it.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/cstring.h"
#include "platform/object.h"
#include "platform/types.h"

struct SSwfTextState {
  bool allFontsAsDefineFont2 = false;
  // Font use key (name, "\n", "I" when italic, "B" when bold) -> uses.
  std::map<CString, int> fontNameCounts;
  // (glyph, colour) -> character id of the shape written for it.
  std::map<std::pair<const void*, DWORD>, int> glyphShapeIds;
  // Fonts collected for the output, not yet written and already written.
  std::vector<std::unique_ptr<CObject>> pendingFonts;
  std::vector<std::unique_ptr<CObject>> writtenFonts;
  // Objects made while writing (glyph shapes, one-letter texts) that live
  // until the output is finished.
  std::vector<std::unique_ptr<CObject>> deleteAfterOutput;
};
