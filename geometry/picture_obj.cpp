/*
 * Searches the document library for the image that carries the picture's name and wraps its bits
 * in a newly allocated graphic, so a missing document, item or bitmap leads to an empty graphic
 * and not to a null result.
 */
#include "geometry/picture_obj.h"

#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "imaging/bits_core.h"
#include "model/content_obj.h"
#include "model/doc_root.h"

IMPLEMENT_SERIAL(CPictureObj, CSymbolObj, VERSIONABLE_SCHEMA | CPictureObj::kSchema)

namespace {

// Depth-first search that tests each child before descending into it, so of two images with the
// same name the one met first in list order wins. The parent itself is not tested.
CContentObj* FindImageBelow(CDorvoObj* parent, const CString& name, int depth) {
  // Library folders nest; a hostile document cannot make the walk unbounded.
  if (!parent || depth > 64) return nullptr;
  CDorvoObjList& children = parent->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos; pos = children.Next(pos)) {
    CDorvoObj* c = children.GetAt(pos);
    if (!c) continue;
    auto* content = DYNAMIC_DOWNCAST(CContentObj, c);
    if (content && content->IsImageContent() && c->GetName() == name) return content;
    if (CContentObj* found = FindImageBelow(c, name, depth + 1)) return found;
  }
  return nullptr;
}

}  // namespace

CContentObj* CPictureObj::FindLibraryImage() const {
  IDocRoot* doc = GetDocRootInterface();
  return doc ? FindImageBelow(doc->GetLibrary(), GetName(), 0) : nullptr;
}

CDorvoObj* CPictureObj::MakeGraphicFromPicture() {
  auto* graphic = new CGraphicObj(GetParentObj());
  const CContentObj* image = FindLibraryImage();
  const CSmartHandle<CBitsJPEG> bits = image ? image->GetImageBits() : CSmartHandle<CBitsJPEG>();
  CShapeCore* core = graphic->GetOwnCore();
  // The graphic is returned on both paths; only the bitmap part and the centring depend on having
  // a core and the bits.
  if (core && bits.GetPointer()) {
    auto* part = new CShapeWithStyle();
    core->AddShape(part);
    // SWF fill type 0x41: a clipped, smoothed bitmap.
    part->MakeBitmapRectangle(0x41, bits);
    graphic->CenterSymbolOnOrigin();
  }
  return graphic;
}
