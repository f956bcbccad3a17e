// The scene page and the movie-clip page of the Object panel: what they
// read of the current scene or of the selected movie clips, and their apply
// steps (only the edited fields, one undo entry). No toolkit header.
#pragma once

#include <vector>

#include "base/values/color.h"
#include "platform/cstring.h"
#include "properties/page_values.h"

class CDorvoDoc;
class CDorvoObj;
class CSceneObj;
class CSpriteObj;

struct ScenePageValues {
  CString name;
  CColor background;
  bool stopAtEnd = false;
  bool clickAdvance = false;
  bool labelScene = false;
  bool valid = false;
};

struct ScenePageEdits {
  Edit<CString> name;
  Edit<CColor> background;
  Edit<bool> stopAtEnd, clickAdvance, labelScene;
  bool Any() const { return name.set || background.set || stopAtEnd.set || clickAdvance.set || labelScene.set; }
};

struct ClipPageValues {
  // Shown only for one clip; several have no common name.
  Mixed<CString> name;
  Mixed<bool> targetable;
  Mixed<bool> loop;
  Mixed<bool> masked;
  int clipCount = 0;
};

struct ClipPageEdits {
  Edit<CString> name;
  Edit<bool> targetable, loop, masked;
  bool Any() const { return name.set || targetable.set || loop.set || masked.set; }
};

namespace scene_page {

// The scene the page shows: the current timeline when it is a scene and
// nothing in it is selected.
CSceneObj* SceneOf(CDorvoDoc* doc);
ScenePageValues Read(const CSceneObj* scene);
// An empty name is refused (false, nothing written).
bool Apply(CDorvoDoc* doc, CSceneObj& scene, const ScenePageEdits& edits);

}  // namespace scene_page

namespace clip_page {

std::vector<CSpriteObj*> Clips(const std::vector<CDorvoObj*>& objects);
ClipPageValues Read(const std::vector<CSpriteObj*>& clips);
// A name is written only to a single clip; an empty one is refused.
bool Apply(CDorvoDoc* doc, const std::vector<CSpriteObj*>& clips, const ClipPageEdits& edits);

}  // namespace clip_page
