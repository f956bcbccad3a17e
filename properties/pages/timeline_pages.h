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
  // Locked here or linked: shown, not edited (Apply refuses).
  bool readOnly = false;
  // The scene stays on stage under the next ones; its first frame is a
  // named anchor; it overlaps the next scene by frames.
  bool backgroundScene = false;
  bool anchor = false;
  int overlap = 0;
  // A click on the background: 0 nothing, 1 the next scene, 2 the URL in
  // the target frame.
  int clickAction = 0;
  CString url, target;
  bool valid = false;
};

struct ScenePageEdits {
  Edit<CString> name;
  Edit<CColor> background;
  Edit<bool> stopAtEnd, labelScene;
  Edit<bool> backgroundScene, anchor;
  Edit<int> overlap;
  // With action 2, the URL and target frame (set together).
  Edit<int> clickAction;
  Edit<CString> url, target;
  bool Any() const {
    return name.set || background.set || stopAtEnd.set || labelScene.set ||
           backgroundScene.set || anchor.set || overlap.set || clickAction.set || url.set || target.set;
  }
};

// The longest overlap the page takes (frames).
inline constexpr int kMaxSceneOverlap = 16000;

struct ClipPageValues {
  // Shown only for one clip; several have no common name.
  Mixed<CString> name;
  Mixed<bool> targetable;
  Mixed<bool> stopAtEnd;
  Mixed<bool> masked;
  // While closed: 0 the static clip, 1 the clip's icon, 2 its first frame.
  Mixed<int> closedDisplay;
  // While open for editing: the checkerboard, or the single colour.
  Mixed<bool> checkerboard;
  Mixed<CColor> background;
  Mixed<bool> trackAsMenu;
  int clipCount = 0;
};

struct ClipPageEdits {
  Edit<CString> name;
  Edit<bool> targetable, stopAtEnd, masked;
  Edit<int> closedDisplay;
  Edit<bool> checkerboard;
  Edit<CColor> background;
  Edit<bool> trackAsMenu;
  bool Any() const {
    return name.set || targetable.set || stopAtEnd.set || masked.set || closedDisplay.set || checkerboard.set ||
           background.set || trackAsMenu.set;
  }
};

namespace scene_page {

// The scene the page shows: the current timeline when it is a scene and
// nothing in it is selected.
CSceneObj* SceneOf(CDorvoDoc* doc);
// The scenes the page edits: the one it shows first, then the other
// scenes selected with it (in the movie's order).
std::vector<CSceneObj*> Scenes(CDorvoDoc* doc);
// The page shows the scene it edits; the other selected scenes take its
// edits.
ScenePageValues Read(const CSceneObj* scene);
// An empty name, an overlap outside 0..kMaxSceneOverlap, a click action
// outside 0..2 or action 2 without a URL is refused (false, nothing
// written). A background scene neither stops at its end, advances on a
// click nor overlaps.
bool Apply(CDorvoDoc* doc, CSceneObj& scene, const ScenePageEdits& edits);
// The edited fields written to every scene, one undo entry. The first
// scene is the one the page shows: when its properties are read-only
// nothing is written; another such scene is left as it is. The name goes
// to the first scene only (scenes do not share a name).
bool Apply(CDorvoDoc* doc, const std::vector<CSceneObj*>& scenes, const ScenePageEdits& edits);

}  // namespace scene_page

namespace clip_page {

std::vector<CSpriteObj*> Clips(const std::vector<CDorvoObj*>& objects);
ClipPageValues Read(const std::vector<CSpriteObj*>& clips);
// The edited fields written to every clip, one undo entry. The first clip
// is the one the page shows: when it is linked to a library symbol or its
// properties are read-only none of its settings is written; another such
// clip keeps its settings. The background shown while a clip is open for
// editing is set for any clip. A name goes to every clip whose parent lets its children be
// renamed; an empty one, or a closed display outside 0..2, is refused.
bool Apply(CDorvoDoc* doc, const std::vector<CSpriteObj*>& clips, const ClipPageEdits& edits);

// Which of the page's opening controls and settings may be used for the
// clip the page edits. `openHere`: the stage has it open where it stands.
// A library instance or a clip whose properties are read-only opens
// nothing; the background it shows while opened is set while it is open.
struct ClipPageEnabling {
  bool openInLayout = false, editInPlace = false, close = false, background = false, trackAsMenu = false;
  // The clip's own settings (stop at end, mask, closed display).
  bool editable = false;
};
ClipPageEnabling Enabling(CSpriteObj& clip, bool openHere, bool canEdit = true);
// The command the Close button sends: the symbol editor's close for a
// clip edited there, Close Movie Clip for one opened on its own timeline,
// else Collapse.
enum : UINT { kCloseSymbolEditorCommand = 33307, kCloseMovieClipCommand = 33305, kCollapseCommand = 33309 };
UINT CloseCommand(const CSpriteObj& clip);

}  // namespace clip_page
