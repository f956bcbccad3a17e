#include "model/char_obj.h"

#include "base/content/object_stream.h"
#include "model/symbol_obj.h"
#include "platform/archive.h"

IMPLEMENT_SERIAL(CCharObj, CSimpleSymbolObj, VERSIONABLE_SCHEMA | 1)

CCharObj::CCharObj(const CString& text, int textIndex, const CLetterGlyph* glyph, CDorvoObj* parent)
    : CSimpleSymbolObj(parent), m_glyph(glyph), m_textIndex(textIndex) {
  SetParent(parent);
  SetName(text);
}

void CCharObj::Serialize(CArchive& ar) {
  // Letters are made again from their text. Documents of versions that
  // stored letters hold a symbol record for each, which is read and
  // dropped; a letter that reaches a stream now writes the record of an
  // empty symbol, so that its readers stay in step.
  CSymbolObj record;
  if (ar.IsStoring()) {
    record.AssignName(GetName());
    record.Serialize(ar);
  } else {
    record.Serialize(ar);
  }
}

void CCharObj::UpdateCachedPlacement(CSwf* writer, bool force) {
  CSimpleSymbolObj::UpdateCachedPlacement(writer, force);
  m_exactBounds = 0;
}

bool CCharObj::IsCarriageReturn() const {
  const CString name = GetName();
  return !name.IsEmpty() && name[0] == 13;
}

bool CCharObj::IsLineFeed() const {
  const CString name = GetName();
  return !name.IsEmpty() && name[0] == 10;
}

CDoublePoint CCharObj::GetGlyphOrigin() const {
  return m_glyph ? CDoublePoint(m_glyph->originX, m_glyph->originY) : CDoublePoint();
}

CDoublePoint CCharObj::GetGlyphBoundsCentre() const { return m_glyph ? m_glyph->bounds.CenterPoint() : CDoublePoint(); }

bool CCharObj::HasVisibleContent() const { return m_glyph && m_glyph->hasOutline && m_glyph->charCode != 32; }

void CCharObj::ComputeBounds(CDoubleRect& out, CSwf*, bool, int) {
  out = CDoubleRect();
  if (!m_glyph) return;
  CDoubleRect r = m_glyph->bounds;
  if (!m_exactBounds) {
    r.top = -m_glyph->ascent;
    r.bottom = m_glyph->descent;
  }
  auto* text = DYNAMIC_DOWNCAST(CSimpleSymbolObj, GetParentObj());
  if (text && text->IsTextObj() && !text->KeepsLetterBoundsUnscaled()) {
    r *= text->GetLetterFontSize(m_fontStyleIndex) * 20.0 / 1024.0;
  }
  out = r - r.CenterPoint();
}
