// CPictureObj: the picture symbol of older movie documents. It holds nothing
// of its own; after a load the tree replaces it by a graphic that shows the
// library image of the picture's name.
#pragma once

#include "model/symbol_obj.h"

class CContentObj;

class CPictureObj : public CSymbolObj {
  DECLARE_SERIAL(CPictureObj)
 public:
  static constexpr BYTE kSchema = 1;

  CPictureObj() = default;
  explicit CPictureObj(CDorvoObj* parent) : CSymbolObj(parent) {}

  // The image item of the document's library named as the picture, or null.
  CContentObj* FindLibraryImage() const;
  // A graphic under the same parent: a clipped bitmap rectangle of the image
  // centred on its origin, or an empty graphic when there is no image.
  CDorvoObj* MakeGraphicFromPicture() override;
};
