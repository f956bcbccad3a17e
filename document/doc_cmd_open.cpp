// Opening the selected movie clip on its own timeline and closing it again.
#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "model/sprite_obj.h"

namespace doccmd::insert {

bool CanEditInLayout(CDocObj& root, UINT) {
  if (root.IsEditingSymbol() || !root.CanOpenSeparately()) return false;
  // What is being edited is the movie's own, not a library symbol's copy.
  CSymbolObj* timeline = root.GetCommandTimeline();
  return !timeline || !timeline->IsLibraryInstance();
}

bool EditInLayout(CDocObj& root, UINT) {
  // The movie as it is now is what Undo gives back: the model's own step
  // is recorded once the clip already counts as open.
  root.RecordCommandState(CString(u"Open Sprite"));
  CSymbolObj* opened = root.OpenSeparately();
  if (!opened) return false;
  // A selected event of the clip would keep the script panel on it: the
  // clip's frames are what is edited now.
  if (opened->GetFirstSelectedEvent()) opened->DeselectEffectsAndEvents();
  return true;
}

bool CanCloseMovieClip(CDocObj& root, UINT) { return !root.IsEditingSymbol() && root.GetClipOpenSeparately(); }

bool CloseMovieClip(CDocObj& root, UINT) {
  root.RecordCommandState(CString(u"Close Sprite"));
  return root.CloseClipOpenSeparately();
}

}  // namespace doccmd::insert
