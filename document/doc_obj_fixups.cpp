// Repairs the root's load runs over a movie just read: fills that show the
// very gradient of a library item take the item's name again, so that they
// follow the item from now on; if-frame-loaded actions that wait for a
// label wait for its frame number; a device-font text the player cannot
// show as it is drawn here is pointed out.
#include "base/content/smart_handle.h"
#include "document/content_list.h"
#include "document/doc_obj.h"
#include "geometry/gradient_obj.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "model/event_list.h"
#include "model/frame_loaded_action.h"
#include "model/scene_obj.h"
#include "styles/fill_style.h"
#include "text/text_obj.h"
#include "styles/fill_style_array.h"
#include "styles/gradient.h"

namespace {

void RelinkGradientFills(CDorvoObj& object, const CGradient* gradient, const CString& name) {
  if (auto* graphic = DYNAMIC_DOWNCAST(CGraphicObj, &object)) {
    if (CShapeCore* core = graphic->GetOwnCore()) {
      for (POSITION pos = core->GetParts().GetHeadPosition(); pos;) {
        CShapeWithStyle* part = core->GetParts().GetNext(pos);
        if (!part) continue;
        CFillStyleArray& fills = part->GetFillStyles();
        for (int i = 0; i < fills.GetCount(); ++i) {
          auto* fill = DYNAMIC_DOWNCAST(CFillGrad, fills.GetAt(i));
          if (fill && fill->GetName().IsEmpty() && fill->GetGradient().GetPointer() == gradient) fill->SetName(name);
        }
      }
    }
  }
  const CDorvoObjList& children = object.GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    if (CDorvoObj* child = children.GetNext(pos)) RelinkGradientFills(*child, gradient, name);
  }
}

}  // namespace

void CDocObj::RelinkFillNames(CDorvoObj* object, CDorvoObj* item) {
  // Image items of the library are not part of this program yet; gradient
  // items are.
  auto* gradientItem = DYNAMIC_DOWNCAST(CGradientObj, item);
  if (!object || !gradientItem || gradientItem->GetName().IsEmpty()) return;
  const CSmartHandle<CGradient> gradient = gradientItem->GetGradient();
  if (gradient.IsNull()) return;
  RelinkGradientFills(*object, gradient.GetPointer(), gradientItem->GetName());
}

void CDocObj::RelinkLibraryFills() {
  CContentList* library = GetContentList();
  if (!library) return;
  for (POSITION pos = library->GetChildren().GetHeadPosition(); pos;) {
    CDorvoObj* item = library->GetChildren().GetNext(pos);
    for (POSITION scene = GetChildren().GetHeadPosition(); scene;) RelinkFillNames(GetChildren().GetNext(scene), item);
  }
}

namespace {

// The frame of `label` in the timeline that encloses `timeline`, or -1.
int FindLabelIn(CDorvoObj* timeline, const CString& label) {
  auto* scene = timeline ? DYNAMIC_DOWNCAST(CSceneObj, timeline->GetEnclosingTimeline()) : nullptr;
  return scene ? scene->FindLabelFrame(label, nullptr) : -1;
}

int ResolveFrameLoadedLabel(CDorvoObj& object) {
  auto* action = dynamic_cast<IFrameLoadedAction*>(&object);
  if (!action) return 0;
  const CString label = action->GetFrameLoadedLabel();
  if (label.IsEmpty()) return 0;
  // The label belongs to the timeline the action addresses, else to its own.
  int frame = FindLabelIn(object.GetTimelineParent(), label);
  if (frame < 0) frame = FindLabelIn(&object, label);
  if (frame < 0) return 0;
  action->SetFrameLoadedNumber(frame + 1);
  return 1;
}

int ResolveBelow(CDorvoObj& object) {
  int changed = 0;
  const CDorvoObjList& children = object.GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    CDorvoObj* child = children.GetNext(pos);
    if (child && child != &object) changed += ResolveBelow(*child) + ResolveFrameLoadedLabel(*child);
  }
  return changed;
}

}  // namespace

int CDocObj::ResolveFrameLoadedLabels(CDorvoObj* object) {
  if (!object) return 0;
  int changed = 0;
  const CDorvoObjList& children = object->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    CDorvoObj* child = children.GetNext(pos);
    if (child && child != object) changed += ResolveFrameLoadedLabels(child) + ResolveFrameLoadedLabel(*child);
  }
  // A symbol's actions live in its script's events; its text follows them.
  if (auto* symbol = DYNAMIC_DOWNCAST(CSymbolObj, object)) {
    CSymbolScriptLock lock(symbol);
    const int inScript = ResolveBelow(symbol->GetEditEvents());
    if (inScript > 0) symbol->SetScriptText(symbol->BuildScriptFromEvents(), false);
    changed += inScript;
  }
  return changed;
}

namespace {
bool CheckDeviceFontTextsBelow(CDorvoObj& object) {
  if (auto* text = dynamic_cast<CTextObj*>(&object)) return text->CheckDeviceFontTransform();
  const CDorvoObjList& children = object.GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;)
    if (CDorvoObj* child = children.GetNext(pos); child && child->IsSymbolObj() && CheckDeviceFontTextsBelow(*child))
      return true;
  return false;
}
}  // namespace

bool CDocObj::CheckDeviceFontTexts() {
  for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    if (CDorvoObj* scene = GetChildren().GetNext(pos); scene && CheckDeviceFontTextsBelow(*scene)) return true;
  return false;
}
