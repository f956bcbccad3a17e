// The document's tool templates: the graphic whose fill and line the
// drawing tools give every new shape, and the text whose options and
// format the text tool gives every new text.
#include "base/values/color.h"
#include "document/doc_obj.h"
#include "geometry/graphic_obj.h"
#include "geometry/shape_core.h"
#include "geometry/shape_with_style.h"
#include "styles/fill_style.h"
#include "styles/fill_style_array.h"
#include "styles/line_style.h"
#include "styles/line_style_array.h"
#include "text/text_obj.h"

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

CSymbolObj* CDocObj::GetTextTemplate() {
  if (m_textTemplate) return m_textTemplate;
  auto* text = new CTextObj(u"", this);
  text->SetName(CString());
  text->SetTargetable(false);
  text->ClearAccessFlags();
  text->ClearComponentData();
  text->SetReferencePointOffset(CDoublePoint());
  m_textTemplate = text;
  return text;
}

namespace {

// A copy of `style` added to the template's `array`; its 1-based index, 0
// without a style.
template <class Style, class Array>
int CopyStyleIntoTemplate(const Style* style, Array& array) {
  if (!style) return 0;
  auto* copy = static_cast<Style*>(style->Clone(&array));
  return copy ? array.AddStyle(copy, true) : 0;
}

}  // namespace

void CDocObj::TakeTemplateFrom(CDorvoObj* object) {
  if (auto* text = dynamic_cast<CTextObj*>(object)) {
    if (text != m_textTemplate) static_cast<CTextObj*>(GetTextTemplate())->TakeSettingsFrom(*text);
    return;
  }
  auto* graphic = dynamic_cast<CGraphicObj*>(object);
  if (!graphic || graphic == m_shapeTemplate) return;
  const CShapeCore* from = graphic->GetOwnCore();
  const CShapeWithStyle* styles = from && !from->GetParts().IsEmpty() ? from->GetParts().GetHead() : nullptr;
  if (!styles) return;
  // The template keeps the first line and the first fill of the shape's
  // first part, and nothing else of it: a style the shape lacks, the next
  // shape lacks too.
  auto* shape = static_cast<CGraphicObj*>(GetShapeTemplate());
  CShapeCore* core = shape->GetOwnCore();
  core->RemoveAll();
  auto* part = new CShapeWithStyle();
  core->AddShape(part);
  const int line = CopyStyleIntoTemplate(styles->GetFirstLineStyle(), part->GetLineStyles());
  const int fill = CopyStyleIntoTemplate(styles->GetFirstFillStyle(false), part->GetFillStyles());
  part->AddRectangle(-400, -400, 400, 400, line, fill, 0);
  shape->CenterSymbolOnOrigin();
  shape->ResetShapeAtFrameCache();
}

void CDocObj::DeleteToolTemplates() {
  delete m_shapeTemplate;
  m_shapeTemplate = nullptr;
  delete m_textTemplate;
  m_textTemplate = nullptr;
  m_textTemplateWidth = 0;
}
