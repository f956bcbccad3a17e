// Components placed into a movie: a component file is a movie file whose
// first scene holds the component; placing it copies that content into the
// timeline being edited, as a paste would, so its library symbols, author
// data and hooks come with it.
#include <string>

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
  if (&component == this) {
    if (error) *error = CString(u"A movie cannot be placed into itself.");
    return nullptr;
  }
  auto* scene = component.GetChildren().IsEmpty() ? nullptr
                                                   : DYNAMIC_DOWNCAST(CSymbolObj, component.GetChildren().GetHead());
  if (!scene || scene->GetChildren().IsEmpty()) {
    if (error) *error = CString(u"The file holds no component.");
    return nullptr;
  }
  // The component's content, in the form a copy takes.
  component.SelectOnly(scene, false);
  scene->ClearSelection();
  for (POSITION pos = scene->GetChildren().GetHeadPosition(); pos;) {
    POSITION here = pos;
    scene->GetChildren().GetNext(pos);
    scene->AddToSelection(here, false);
  }
  const std::vector<BYTE> bytes = component.CopySelectionToBytes();
  scene->ClearSelection();
  if (bytes.empty()) {
    if (error) *error = CString(u"The file holds no component.");
    return nullptr;
  }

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

  CString why;
  if (!PasteFromBytes(bytes, kPasteInPlace, &why)) {
    if (error) *error = why;
    return nullptr;
  }
  if (raise) {
    if (wanted > have) SetSwfVersion(wanted);
    if (needsSwf6Properties) SetExposeSwf6Properties(1);
    if (needsPhysics) SetPhysicsSupport(1);
  }
  CSymbolObj* timeline = GetCommandTimeline();
  const std::vector<CSymbolObj*> placed = GetSelectedObjects();
  if (!timeline || placed.empty()) return nullptr;
  CDoubleRect all;
  bool first = true;
  for (CSymbolObj* o : placed) {
    o->SetName(UniqueChildName(*timeline, *o, o->GetName()));
    CDoubleRect b;
    o->GetBoundsInParent(b, nullptr, true);
    if (first) all = b;
    else all.UnionWith(b);
    first = false;
  }
  if (pointTwips) {
    const CDoublePoint shift(double(int(pointTwips->x)) - all.CenterPoint().x,
                             double(int(pointTwips->y)) - all.CenterPoint().y);
    if (!shift.IsZero())
      for (CSymbolObj* o : placed) o->OffsetWithEffects(shift);
    timeline->InvalidateBoundsCache();
  }
  return placed.front();
}
