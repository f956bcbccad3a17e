#include "properties/pages/timeline_pages.h"

#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"

namespace scene_page {

CSceneObj* SceneOf(CDorvoDoc* doc) {
  CDocObj* root = doc ? doc->GetDocObj() : nullptr;
  auto* scene = dynamic_cast<CSceneObj*>(root ? root->GetCurrentTimelineOpen() : nullptr);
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
  v.labelScene = scene->IsLabelScene();
  return v;
}

bool Apply(CDorvoDoc* doc, CSceneObj& scene, const ScenePageEdits& e) {
  if (!e.Any()) return false;
  CString name = e.name.value;
  name.Trim();
  if (e.name.set && name.IsEmpty()) return false;
  DocUpdateScope scope(doc);
  page_edit::LogPageChange({&scene});
  if (e.name.set) scene.SetName(name);
  if (e.background.set) scene.SetBackgroundColor(e.background.value);
  if (e.stopAtEnd.set) scene.SetStopAtEnd(e.stopAtEnd.value);
  if (e.clickAdvance.set) scene.SetClickAdvance(e.clickAdvance.value);
  if (e.labelScene.set) scene.SetLabelScene(e.labelScene.value);
  scene.SetModifiedUp();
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
    v.loop.Take(!c->IsStopAtEnd());
    v.masked.Take(c->IsMasked());
  }
  if (clips.size() > 1) v.name.MarkMixed();
  return v;
}

bool Apply(CDorvoDoc* doc, const std::vector<CSpriteObj*>& clips, const ClipPageEdits& e) {
  if (clips.empty() || !e.Any()) return false;
  CString name = e.name.value;
  name.Trim();
  if (e.name.set && (name.IsEmpty() || clips.size() != 1)) return false;
  DocUpdateScope scope(doc);
  page_edit::LogPageChange(std::vector<CDorvoObj*>(clips.begin(), clips.end()));
  for (CSpriteObj* c : clips) {
    if (e.name.set) c->SetName(name);
    if (e.targetable.set) c->SetTargetable(e.targetable.value);
    if (e.loop.set) c->SetLoop(e.loop.value);
    if (e.masked.set) c->SetMasked(e.masked.value);
    c->SetModifiedUp();
  }
  return true;
}

}  // namespace clip_page
