// The document view's tab row buttons for the states of the active movie:
// the close button closes the innermost edit (symbol editor, then a movie
// clip open in place, then the movie); the report button shows while the
// movie's load left a change report; the project wizard shows neither.
#include <gtest/gtest.h>

#include <vector>

#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "platform/services.h"
#include "shell/framework/visual_manager.h"
#include "stage/document_view.h"
#include "stage/stage_commands.h"

namespace {

using Glyph = TessalVisualManager::CaptionGlyph;

TEST(DocumentView, TheTabRowButtonsFollowWhatIsOpen) {
  struct SCase {
    const char* what;
    bool symbolEditor, clipInPlace, report, wizard;
    std::vector<UINT> commands;
    Glyph closeGlyph;
  };
  const UINT kClose = 57602, kReport = document_view::kChangeReportCommand;
  const SCase cases[] = {
      {"a movie", false, false, false, false, {kClose}, Glyph::Close},
      {"a clip open in place", false, true, false, false, {stage_cmd::kCloseMovieClip}, Glyph::CloseEdit},
      {"the symbol editor", true, false, false, false, {doccmd::kCloseSymbolEditor}, Glyph::CloseEdit},
      {"the symbol editor over a clip", true, true, false, false, {doccmd::kCloseSymbolEditor}, Glyph::CloseEdit},
      {"a movie with a report", false, false, true, false, {kClose, kReport}, Glyph::Close},
      {"a clip of a movie with a report", false, true, true, false, {stage_cmd::kCloseMovieClip, kReport},
       Glyph::CloseEdit},
      {"the project wizard", false, false, true, true, {}, Glyph::Close},
  };
  ScopedServices<> quiet;
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    CDorvoDoc doc;
    doc.OnNewDocument();
    CDocObj* root = doc.GetDocObj();
    root->SetEditingSymbol(c.symbolEditor);
    root->SetChangeReport(c.report ? CString(u"* Renamed: hitArea") : CString());
    const auto buttons = document_view::TabRowButtons(&doc, c.clipInPlace, c.wizard);
    std::vector<UINT> commands;
    for (const auto& b : buttons) commands.push_back(b.command);
    EXPECT_EQ(commands, c.commands);
    if (buttons.empty()) continue;
    EXPECT_EQ(buttons[0].glyph, int(c.closeGlyph));
    EXPECT_FALSE(buttons[0].tip.empty());
    if (c.report) { EXPECT_EQ(buttons.back().glyph, int(Glyph::Report)); }
    root->SetEditingSymbol(false);
  }
  EXPECT_TRUE(document_view::TabRowButtons(nullptr, false, false).empty()) << "no movie, no buttons";
}

}  // namespace
