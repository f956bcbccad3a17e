#pragma once
// A plain rectangle shape built by hand, for tests that put a few shapes on
// a timeline to select, edit and look at.

#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "model/symbol_obj.h"
#include "platform/cstring.h"
#include "styles/fill_style.h"
#include "styles/fill_style_array.h"
#include "styles/line_style.h"
#include "styles/line_style_array.h"

namespace test_support {

// The rectangle left, top, right, bottom (twips) added last under `parent`,
// filled with `fill`, named `name` when one is given. An outlined one has a
// black line one pixel wide; one without has no line style at all (a line
// index with no style behind it is a damaged shape the reader refuses).
inline CGraphicObj* AddRectShape(CSymbolObj& parent, const CColor& fill, int left, int top, int right, int bottom,
                                 bool outlined, const char16_t* name = nullptr) {
  auto* g = new CGraphicObj(&parent);
  auto* part = new CShapeWithStyle();
  g->GetOwnCore()->AddShape(part);
  part->GetFillStyles().AddSolidFill(nullptr, fill);
  if (outlined) part->GetLineStyles().AddStyle(new CLineStyle(nullptr, new CFillSolid(nullptr, CColor(0, 0, 0)), 20));
  part->AddRectangle(left, top, right, bottom, outlined ? 1 : 0, 1, 0);
  parent.AddChildTail(g);
  if (name) g->SetName(CString(name));
  return g;
}

}  // namespace test_support
