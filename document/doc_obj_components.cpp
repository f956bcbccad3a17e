// Components placed into a movie: a component file is a movie file whose
// scenes hold the component; placing it inserts that movie quietly as one
// movie clip on the timeline being edited (a clip that holds just one
// object gives way to it), with the component's library merged into this
// one's, so its library symbols, author data and hooks come with it.
#include <string>

#include "components/design_time_access.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "model/symbol_obj.h"
#include "platform/services.h"

namespace {

// `name`, or `name` with the lowest number from 2 that no other child of
// the timeline has.
CString UniqueChildName(CDorvoObj& timeline, CDorvoObj& object, const CString& name) {
  auto taken = [&](const CString& n) {
    for (POSITION pos = timeline.GetChildren().GetHeadPosition(); pos;) {
      CDorvoObj* c = timeline.GetChildren().GetNext(pos);
      if (c != &object && c->GetName() == n) return true;
    }
    return false;
  };
  if (name.IsEmpty() || !taken(name)) return name;
  for (int i = 2;; ++i) {
    const CString candidate = name + CString(std::to_string(i));
    if (!taken(candidate)) return candidate;
  }
}

}  // namespace

std::unique_ptr<CDorvoDoc> CDorvoDoc::LoadComponentFile(const CString& path, CString* error) {
  auto doc = std::make_unique<CDorvoDoc>();
  // Read to be taken from, not where the user works.
  doc->m_bSilent = true;
  const bool ok = doc->OnOpenDocument(path, error);
  doc->m_bSilent = false;
  if (!ok) return nullptr;
  CDocObj* root = doc->GetDocObj();
  if (!root || root->GetChildren().IsEmpty()) {
    if (error) *error = CString(u"The file holds no component.");
    return nullptr;
  }
  return doc;
}

CSymbolObj* CDocObj::InsertComponent(CDocObj& component, const CDoublePoint* pointTwips, bool quiet, CString* error) {
  auto fail = [&](const char16_t* why) -> CSymbolObj* {
    if (error) *error = CString(why);
    return nullptr;
  };
  if (&component == this) return fail(u"A movie cannot be placed into itself.");
  // A component file holds its component in its scenes; one without any
  // content places nothing.
  bool hasContent = false;
  for (POSITION pos = component.GetChildren().GetHeadPosition(); pos && !hasContent;)
    if (CDorvoObj* scene = component.GetChildren().GetNext(pos)) hasContent = scene->HasChildren();
  if (!hasContent) return fail(u"The file holds no component.");

  // A component made for a newer player, or one that needs the SWF 6 or the
  // physics properties exposed, adjusts the movie's settings: quietly, or
  // when the user agrees.
  const int wanted = component.GetSwfVersion(), have = GetSwfVersion();
  const bool needsSwf6Properties = component.GetExposeSwf6Properties() != 0 && GetExposeSwf6Properties() == 0;
  const bool needsPhysics = component.GetPhysicsSupport() != 0 && GetPhysicsSupport() == 0;
  CString lines;
  if (wanted > have)
    lines += CString(("The component requires export to SWF" + std::to_string(wanted) + ", but the movie exports to SWF" +
                      std::to_string(have) + ".")
                         .c_str());
  if (needsSwf6Properties) {
    if (!lines.IsEmpty()) lines += u"\r\n";
    lines += u"The component requires that SWF6 properties be exposed, but the movie does not expose them.";
  }
  if (needsPhysics) {
    if (!lines.IsEmpty()) lines += u"\r\n";
    lines += u"The component requires that Physics properties be exposed, but the movie does not expose them.";
  }
  bool raise = false;
  if (!lines.IsEmpty()) {
    raise = quiet;
    if (!quiet) {
      MessageBoxRequest box;
      box.text = CString(u"This component was saved with settings which are incompatible with the current movie.\r\n") +
                 lines + CString(u"\r\n\r\nDo you want the movie's settings updated accordingly?");
      box.style = MB_YESNO | MB_ICONWARNING;
      raise = Services().ShowMessageBox(box).answer == IDYES;
    }
  }

  // One undo entry holds the settings and the placement: the settings'
  // state, when the user agreed to the change, else the insert's own.
  CDocEditGroup group(this);
  if (raise && !quiet) RecordCommandState(CString(u"Adjust settings for insert incompatible component"));
  SMovieInsert how;
  how.silent = true;
  bool cancelled = false;
  CDorvoObj* inserted = InsertMovie(component, how, &cancelled);
  auto* placed = DYNAMIC_DOWNCAST(CSymbolObj, inserted);
  if (!placed) {
    // Nothing came in: the settings stay as they were. (A state recorded
    // already stays too: the library merge may have run before the clip
    // turned out empty.)
    return fail(cancelled ? u"The component was not inserted." : u"The component could not be inserted here.");
  }
  if (raise) {
    if (wanted > have) SetSwfVersion(wanted);
    if (needsSwf6Properties) SetExposeSwf6Properties(1);
    if (needsPhysics) SetPhysicsSupport(1);
  }
  // Its scripts may reach the files kept beside its component file: the
  // user chose that file, so its folder is trusted for the session (the
  // folder stored in the movie alone is not).
  if (!component.GetMoviePath().IsEmpty()) {
    const CString folder = CFileSpec(component.GetMoviePath()).GetDriveAndPath();
    placed->SetComponentFolder(folder);
    NoteComponentPlacedFrom(folder);
  }
  // It arrives closed in the outline, whatever its file showed open.
  if (placed->IsExpanded()) placed->Expand(false, true);
  if (CDorvoObj* timeline = placed->GetParentObj())
    placed->SetName(UniqueChildName(*timeline, *placed, placed->GetName()));
  if (pointTwips) {
    // The drop point is a whole twip; the stage positions are pixels.
    placed->MoveReferencePointTo(
        CDoublePoint(double(int(pointTwips->x)) / 20.0, double(int(pointTwips->y)) / 20.0));
    if (auto* parent = DYNAMIC_DOWNCAST(CSymbolObj, placed->GetParentObj())) parent->InvalidateBoundsCache();
  }
  return placed;
}
