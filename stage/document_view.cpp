#include "stage/document_view.h"

#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "platform/resources.h"
#include "shell/framework/visual_manager.h"
#include "shell/framework/wx_convert.h"
#include "stage/stage_commands.h"

namespace document_view {
namespace {

constexpr UINT kFileClose = 57602;
constexpr UINT kCloseMovieTip = 7135;     // "Close this movie"
constexpr UINT kChangeReportTip = 7122;

ViewHostWnd::StripButton Button(UINT command, TessalVisualManager::CaptionGlyph glyph, UINT tip) {
  ViewHostWnd::StripButton b;
  b.command = command;
  b.glyph = int(glyph);
  b.tip = ToWx(LoadString(tip));
  return b;
}

}  // namespace

std::vector<ViewHostWnd::StripButton> TabRowButtons(CDorvoDoc* doc, bool clipOpenInPlace, bool wizardMode) {
  std::vector<ViewHostWnd::StripButton> out;
  CDocObj* root = doc ? doc->GetUndoRoot() : nullptr;
  if (!root || wizardMode) return out;
  using Glyph = TessalVisualManager::CaptionGlyph;
  // The close button closes the innermost edit first: the symbol editor,
  // then a movie clip open in place, then the movie. Its tooltip is the
  // command's own name.
  if (root->IsEditingSymbol())
    out.push_back(Button(doccmd::kCloseSymbolEditor, Glyph::CloseEdit, doccmd::kCloseSymbolEditor));
  else if (clipOpenInPlace)
    out.push_back(Button(stage_cmd::kCloseMovieClip, Glyph::CloseEdit, stage_cmd::kCloseMovieClip));
  else
    out.push_back(Button(kFileClose, Glyph::Close, kCloseMovieTip));
  if (!root->GetChangeReport().IsEmpty()) out.push_back(Button(kChangeReportCommand, Glyph::Report, kChangeReportTip));
  return out;
}

}  // namespace document_view
