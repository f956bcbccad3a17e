// Repairs the root's load runs over a movie just read: fills that show the
// very gradient of a library item take the item's name again, so that they
// follow the item from now on.
#include "base/content/smart_handle.h"
#include "document/content_list.h"
#include "document/doc_obj.h"
#include "geometry/gradient_obj.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "styles/fill_style.h"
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
