/*
 * Reads and writes the properties of scenes and movie clips for their pages. On the scene side
 * SceneOf finds the scene on show, Scenes puts it first and adds the other selected ones, and
 * Apply relies on that order, since the front scene decides whether an edit is accepted. The clip
 * side works the same way from the front clip. Both Apply functions check the whole edit before
 * they open a DocUpdateScope and log, so a refused edit changes nothing. Enabling and CloseCommand
 * derive the clip page's buttons and its close command from how the clip is open.
 */
#include "properties/pages/timeline_pages.h"

#include <algorithm>

#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"

namespace scene_page {

CSceneObj* SceneOf(CDorvoDoc* doc) {
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  auto* scene = dynamic_cast<CSceneObj*>(root ? root->GetCurrentTimelineOpen() : nullptr);
  // A timeline with something selected in it yields no scene, and neither does an open clip.
  if (!scene || scene->IsSpriteObj() || scene->HasSelection()) return nullptr;
  return scene;
}

ScenePageValues Read(const CSceneObj* scene) {
  ScenePageValues v;
  if (!scene) return v;
  v.valid = true;
  v.name = scene->GetName();
  scene->GetBackgroundColor(v.background, false);
  v.stopAtEnd = scene->IsStopAtEnd();
  v.clickAdvance = scene->IsClickAdvance();
  v.readOnly = scene->ArePropertiesReadonlyOrLinked() || scene->ArePropertiesReadonlyHere();
  v.labelScene = scene->IsLabelScene();
  v.backgroundScene = scene->IsBackgroundScene();
  v.anchor = scene->IsAnchor();
  v.overlap = scene->GetOverlap();
  // Click advance wins over a link: a scene with both reads as 1, one with only a URL as 2, one
  // with neither as 0.
  v.clickAction = scene->IsClickAdvance() ? 1 : scene->HasClickLinkUrl() ? 2 : 0;
  v.url = scene->GetClickLinkUrl();
  v.target = scene->GetClickLinkFrame();
  return v;
}

std::vector<CSceneObj*> Scenes(CDorvoDoc* doc) {
  CSceneObj* shown = SceneOf(doc);
  if (!shown) return {};
  // The shown scene goes first whether or not it is selected among the root's children; the loop
  // skips it so that it is not listed twice.
  std::vector<CSceneObj*> out = {shown};
  CDocObj* root = doc->GetDocObj();
  const CDorvoObjList& children = root->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    // GetNext moves pos on to the following child, so the position of this one is kept for the
    // selection test.
    const POSITION here = pos;
    auto* scene = dynamic_cast<CSceneObj*>(children.GetNext(pos));
    if (scene && scene != shown && !scene->IsSpriteObj() && root->IsChildSelected(here)) out.push_back(scene);
  }
  return out;
}

namespace {

// The same test that fills readOnly in Read, so a scene the page shows as read-only is one that
// Apply leaves alone.
bool ReadOnlyHere(const CSceneObj& scene) {
  return scene.ArePropertiesReadonlyOrLinked() || scene.ArePropertiesReadonlyHere();
}

}  // namespace

bool Apply(CDorvoDoc* doc, CSceneObj& scene, const ScenePageEdits& e) {
  // As the only entry the scene is also the front one, so it takes the name as well.
  return Apply(doc, std::vector<CSceneObj*>{&scene}, e);
}

bool Apply(CDorvoDoc* doc, const std::vector<CSceneObj*>& scenes, const ScenePageEdits& e) {
  // A read-only front scene refuses the edit for all; read-only scenes further back are merely
  // dropped from the writable list.
  if (!e.Any() || scenes.empty() || !scenes.front() || ReadOnlyHere(*scenes.front())) return false;
  CSceneObj& shown = *scenes.front();
  CString name = e.name.value;
  name.Trim();
  if (e.name.set && name.IsEmpty()) return false;
  if (e.overlap.set && (e.overlap.value < 0 || e.overlap.value > kMaxSceneOverlap)) return false;
  if (e.clickAction.set && (e.clickAction.value < 0 || e.clickAction.value > 2)) return false;
  // Without a typed URL the shown scene's own link stands in. Picking action 2 while that scene
  // links to "a.html" gives "a.html" to every writable scene; if it has no link either, the edit
  // is refused.
  CString url = e.url.set ? e.url.value : shown.GetClickLinkUrl();
  url.Trim();
  if (e.clickAction.set && e.clickAction.value == 2 && url.IsEmpty()) return false;
  // Holds each scene once even if the caller lists it twice. The front scene is always in it,
  // having passed the check above, so the list is not empty.
  std::vector<CSceneObj*> writable;
  for (CSceneObj* s : scenes)
    if (s && !ReadOnlyHere(*s) && std::find(writable.begin(), writable.end(), s) == writable.end()) writable.push_back(s);
  DocUpdateScope scope(doc);
  // Logged while the scenes still hold their old values; keep it ahead of the first setter.
  page_edit::LogPageChange(std::vector<CDorvoObj*>(writable.begin(), writable.end()));
  for (CSceneObj* target : writable) {
    CSceneObj& scene = *target;
    // A name goes to the shown scene alone; the other options reach every writable scene.
    if (e.name.set && target == &shown) scene.SetName(name);
    if (e.background.set) scene.SetBackgroundColor(e.background.value);
    if (e.stopAtEnd.set) scene.SetStopAtEnd(e.stopAtEnd.value);
    if (e.labelScene.set) scene.SetLabelScene(e.labelScene.value);
    if (e.anchor.set) scene.SetAnchor(e.anchor.value);
    if (e.overlap.set) scene.SetOverlap(e.overlap.value);
    // The three actions exclude each other, so all the fields are written together: action 1 turns
    // click advance on and empties URL and target, 0 clears everything, 2 turns click advance off
    // and stores the link.
    if (e.clickAction.set) {
      scene.SetClickAdvance(e.clickAction.value == 1);
      scene.SetClickLinkUrl(e.clickAction.value == 2 ? url : CString());
      scene.SetClickLinkFrame(e.clickAction.value == 2 && e.target.set ? e.target.value : CString());
    } else {
      // A URL or target typed while the scene already opens a link.
      if (e.url.set && scene.HasClickLinkUrl() && !url.IsEmpty()) scene.SetClickLinkUrl(url);
      if (e.target.set && scene.HasClickLinkUrl()) scene.SetClickLinkFrame(e.target.value);
    }
    // Last: a background scene clears its stop, click advance and overlap.
    if (e.backgroundScene.set) scene.SetBackgroundScene(e.backgroundScene.value);
    scene.SetModifiedUp();
  }
  return true;
}

}  // namespace scene_page

namespace clip_page {

std::vector<CSpriteObj*> Clips(const std::vector<CDorvoObj*>& objects) {
  std::vector<CSpriteObj*> out;
  for (CDorvoObj* o : objects)
    if (auto* c = dynamic_cast<CSpriteObj*>(o)) out.push_back(c);
  return out;
}

ClipPageValues Read(const std::vector<CSpriteObj*>& clips) {
  ClipPageValues v;
  v.clipCount = int(clips.size());
  for (CSpriteObj* c : clips) {
    v.name.Take(c->GetName());
    v.targetable.Take(c->IsTargetableFlag());
    v.stopAtEnd.Take(c->IsStopAtEnd());
    v.masked.Take(c->IsMasked());
    // The icon flag is tested first, so a clip with both flags reads as 1.
    v.closedDisplay.Take(c->IsShowAsIconWhenEditing() ? 1 : c->IsShowFirstFrameWhenClosing() ? 2 : 0);
    v.checkerboard.Take(c->IsCheckerboardShown());
    CColor colour;
    c->GetBackgroundColor(colour, false);
    // Rebuilt from red, green and blue alone, so that clips differing only in alpha count as the
    // same colour.
    v.background.Take(CColor(colour.GetRed(), colour.GetGreen(), colour.GetBlue()));
    v.trackAsMenu.Take(c->IsTrackAsMenu());
  }
  // Several clips show no common name, even when they share one: two clips both named "a" still
  // read as mixed.
  if (clips.size() > 1) v.name.MarkMixed();
  return v;
}

namespace {

// A clip linked to a library symbol takes its settings from the symbol.
bool SettingsReadOnly(const CSpriteObj& clip) { return clip.ArePropertiesReadonlyOrLinked(); }

// The clip's own settings; the background it shows while open for editing
// is the editor's view of it and is set whatever the clip allows.
void WriteSettings(CSpriteObj& c, const ClipPageEdits& e) {
  if (e.targetable.set) c.SetTargetable(e.targetable.value);
  if (e.stopAtEnd.set) c.SetStopAtEnd(e.stopAtEnd.value);
  if (e.masked.set) c.SetMasked(e.masked.value);
  // Both flags are written for every choice, so at most one stays on: 2 clears the icon flag and
  // sets the first-frame flag, 0 clears both.
  if (e.closedDisplay.set) {
    c.SetShowAsIconWhenEditing(e.closedDisplay.value == 1);
    c.SetShowFirstFrameWhenClosing(e.closedDisplay.value == 2);
  }
  if (e.trackAsMenu.set) c.SetTrackAsMenu(e.trackAsMenu.value);
}

void WriteBackground(CSpriteObj& c, const ClipPageEdits& e) {
  if (e.checkerboard.set) c.SetShowCheckerboard(e.checkerboard.value);
  if (e.background.set) {
    const CColor& b = e.background.value;
    // The stored background is made opaque, whatever alpha the edit carries.
    c.SetBackgroundColor(CColor(b.GetRed(), b.GetGreen(), b.GetBlue(), 255));
  }
}

}  // namespace

bool Apply(CDorvoDoc* doc, const std::vector<CSpriteObj*>& clips, const ClipPageEdits& e) {
  if (clips.empty() || !clips.front() || !e.Any()) return false;
  // A copy without name, checkerboard and background tells whether the edit touches real settings.
  // On a linked front clip a background alone passes, while background plus stop-at-end is refused
  // as a whole.
  ClipPageEdits settings = e;
  settings.name.set = settings.checkerboard.set = settings.background.set = false;
  if (settings.Any() && SettingsReadOnly(*clips.front())) return false;
  CString name = e.name.value;
  name.Trim();
  if (e.name.set && name.IsEmpty()) return false;
  if (e.closedDisplay.set && (e.closedDisplay.value < 0 || e.closedDisplay.value > 2)) return false;
  DocUpdateScope scope(doc);
  page_edit::LogPageChange(std::vector<CDorvoObj*>(clips.begin(), clips.end()));
  for (CSpriteObj* c : clips) {
    if (!c) continue;
    // Each clip is judged by itself here: one may take the name but not the settings, and the
    // background reaches every clip. Unlike a scene's name, this one goes to all of them.
    if (e.name.set && !c->IsParentReadonlyChildren()) c->SetName(name);
    if (!SettingsReadOnly(*c)) WriteSettings(*c, e);
    WriteBackground(*c, e);
    c->SetModifiedUp();
  }
  return true;
}

ClipPageEnabling Enabling(CSpriteObj& clip, bool openHere, bool canEdit) {
  ClipPageEnabling e;
  const bool readOnly = clip.IsLibraryInstance() || clip.ArePropertiesReadonlyOrLinked() || !canEdit;
  // openHere counts as expanded but not as opened, which needs the clip itself expanded and open
  // in the layout. So a clip expanded in place can still be offered the layout, but not editing in
  // place, and it can be closed.
  const bool expanded = clip.IsExpanded() || openHere;
  const bool opened = clip.IsExpanded() && clip.IsOpenInLayout();
  e.editable = !readOnly;
  e.trackAsMenu = !readOnly && clip.NeedsButtonExport();
  // Follows only how the clip is open, not readOnly, in line with Apply, which sets the background
  // on linked clips too.
  e.background = opened;
  e.openInLayout = !readOnly && !opened && clip.CanExpand();
  e.editInPlace = !readOnly && !expanded && !clip.IsInSymbolEditor();
  e.close = !readOnly && (expanded || opened);
  return e;
}

UINT CloseCommand(const CSpriteObj& clip) {
  // Tested first, so a clip in the symbol editor gets that editor's command even if it is also
  // expanded and open in the layout. Collapse is the fallback for the rest.
  if (clip.IsInSymbolEditor()) return kCloseSymbolEditorCommand;
  if (clip.IsExpanded() && clip.IsOpenInLayout()) return kCloseMovieClipCommand;
  return kCollapseCommand;
}

}  // namespace clip_page
