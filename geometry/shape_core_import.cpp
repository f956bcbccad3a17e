// Reading a DefineShape, DefineShape2, 3 or 4 tag body into a shape core.
// Each contour after the first lands in a part of its own; a style-change
// record with new styles starts a part that reads its own arrays.
#include <memory>

#include "base/values/color.h"
#include "geometry/shape_core.h"
#include "geometry/shape_records_swf.h"
#include "geometry/shape_with_style.h"
#include "geometry/text_tags.h"
#include "styles/fill_style_array.h"
#include "swf/format/swf_archive.h"
#include "swf/format/swf_codes.h"
#include "swf/swf_tag_factory.h"

namespace {

CTag* CreateShapeCore(WORD code, CSwfArchive&) { return new CShapeCore(code); }

struct RegisterShapeTags {
  RegisterShapeTags() {
    for (WORD code : {SwfTag::kDefineShape, SwfTag::kDefineShape2, SwfTag::kDefineShape3, SwfTag::kDefineShape4})
      RegisterSwfTagCreator(code, CreateShapeCore);
  }
} const g_registerShapeTags;

}  // namespace

bool CShapeCore::ReadFromSwf(CSwfArchive& ar) {
  if (!CCharacter::ReadFromSwf(ar)) return false;
  CRect bounds;
  if (!ar.ReadRect(bounds)) return false;
  // Only a DefineShape4 can ask for its fills by the non-zero rule (its
  // flag byte's bit 2); the others fill even-odd.
  bool winding = false;
  if (GetCode() == SwfTag::kDefineShape4) {
    // The flag byte starts on a byte of its own after the padded rectangle.
    BYTE flags = 0;
    if (!ar.ReadRect(bounds) || !ar.ReadU8(flags)) return false;
    winding = (flags & 0x04) != 0;
  }
  RemoveAll();
  m_windingFill = winding;
  auto* current = new CShapeWithStyle;
  AddShape(current);
  if (!current->GetFillStyles().ReadFromSwf(ar) || !current->GetLineStyles().ReadFromSwf(ar)) return false;
  DWORD fillBits = 0, lineBits = 0;
  if (!ar.ReadUBits(fillBits, 4) || !ar.ReadUBits(lineBits, 4)) return false;
  int fill0 = 0, fill1 = 0, line = 0;
  CPoint pen(0, 0);
  auto pending = std::make_unique<CShapeRecord>(0, 0);
  for (;;) {
    DWORD type = 0;
    if (!ar.ReadUBits(type, 1)) return false;
    if (type) {
      if (pending) {
        if (!current->IsEmpty()) {
          current = new CShapeWithStyle;
          AddShape(current);
        }
        current->AddTail(pending.release());
      }
      CEdge* edge = current->AddEdge(pen, line, fill0, fill1);
      SSwfEdgeRecord record;
      if (!ReadSwfEdgeRecord(ar, pen, record)) return false;
      if (record.curved) edge->AddControlPoint(record.control);
      edge->SetEndPoint(record.end);
      pen = record.end;
      continue;
    }
    DWORD flags = 0;
    if (!ar.ReadUBits(flags, 5)) return false;
    if (flags == 0) break;
    if ((flags & 0x10) && !current->IsEmpty()) {
      current = new CShapeWithStyle;
      AddShape(current);
    }
    if (flags & 0x01) {
      CPoint p;
      if (!ar.ReadSignedPair(p, 0)) return false;
      if (!pending) pending = std::make_unique<CShapeRecord>(0, 0);
      pending->SetEndPoint(p);
      pen = p;
    }
    if (!ReadSwfStyleNumbers(ar, flags, fillBits, lineBits, fill0, fill1, line)) return false;
    if (flags & 0x10) {
      if (!current->GetFillStyles().ReadFromSwf(ar) || !current->GetLineStyles().ReadFromSwf(ar)) return false;
      if (!ar.ReadUBits(fillBits, 4) || !ar.ReadUBits(lineBits, 4)) return false;
    }
  }
  // An edge that names a style its arrays do not hold makes the shape
  // unusable: the import refuses it.
  return HasValidStyleIndices();
}

bool CShapeCore::SetFromGlyph(const CTextRecord* record, int index, int mode) {
  RemoveAll();
  const CShapeRecords* glyph = record ? record->GetGlyphShape(index) : nullptr;
  if (!glyph) return false;
  if (glyph->IsEmpty()) return true;
  auto* part = new CShapeWithStyle;
  AddShape(part);
  part->CopyFromRecords(*glyph);
  const CColor colour = mode == 2 ? CColor(0, 0, 0, 255) : record->color;
  part->GetFillStyles().AddSolidFill(GetStyleDocument(), colour);
  if (mode == 0) {
    const CPoint at = record->GetGlyphPosition(index);
    const double scale = record->height / 1024.0;
    CMatrix3 m;
    m.SetAffine(at.x, at.y, scale, scale, 0, 90);
    part->TransformAll(&m);
  }
  return true;
}
