// The document's shape template: the graphic whose fill and line the
// drawing tools give every new shape.
#include "base/values/color.h"
#include "document/doc_obj.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "styles/fill_style_array.h"
#include "styles/line_style_array.h"

CSymbolObj* CDocObj::GetShapeTemplate() {
  if (m_shapeTemplate) return m_shapeTemplate;
  auto* shape = new CGraphicObj(this);
  shape->SetName(CString());
  shape->SetTargetable(false);
  shape->ClearAccessFlags();
  shape->ClearComponentData();
  shape->SetPivot(0, 0);
  shape->SetReferencePointOffset(CDoublePoint());
  CShapeCore* core = shape->GetOwnCore();
  core->RemoveAll();
  auto* part = new CShapeWithStyle();
  core->AddShape(part);
  part->GetLineStyles().AddSolid(core->GetStyleDocument(), CColor(0, 0, 0, 255), 0);
  const int fill = part->GetFillStyles().AddSolidFill(core->GetStyleDocument(), CColor(122, 186, 255, 255));
  // A swatch of the two styles, so that the template shows them.
  part->AddRectangle(-400, -400, 400, 400, 1, fill, 0);
  shape->CenterSymbolOnOrigin();
  m_shapeTemplate = shape;
  return shape;
}

void CDocObj::DeleteShapeTemplate() {
  delete m_shapeTemplate;
  m_shapeTemplate = nullptr;
}
