// The letters of a text as objects of their own (CCharObj children), made
// from the layout whenever per-letter work needs them, and the questions
// the SWF output asks about exporting them one by one.
#include <algorithm>

#include "model/char_obj.h"
#include "swf/format/swf_writer.h"
#include "text/glyph_cache.h"
#include "text/swf_font.h"
#include "text/text_obj.h"

// Takes out only the CCharObj children and leaves any others in the list. The letters go before
// the glyph records are cleared, because each letter may point into m_letterGlyphs.
void CTextObj::DropLetterChildren() {
  CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    // The node is remembered before GetNext moves pos on, so removing it does not disturb the
    // walk.
    const POSITION at = pos;
    auto* letter = DYNAMIC_DOWNCAST(CCharObj, children.GetNext(pos));
    if (!letter) continue;
    children.RemoveAt(at);
    delete letter;
  }
  m_letterGlyphs.clear();
}

// Replaces any earlier letters, so it can be called repeatedly. A layout letter without a glyph
// core still gets a child, with a null record and placed at the bare letter position; the return
// value counts those too.
int CTextObj::MakeLetterChildren() {
  DropLetterChildren();
  Relayout();
  // The records stay where they are while the letters point at them.
  m_letterGlyphs.reserve(letters.size());
  int made = 0;
  for (const STextLetter& l : letters) {
    const CGlyphCore* core = l.glyph ? l.glyph->GetCore() : nullptr;
    CLetterGlyph* glyph = nullptr;
    if (core) {
      CLetterGlyph g;
      g.charCode = l.cluster.IsEmpty() ? 0 : WORD(l.cluster[0]);
      // Clamped before narrowing, so an origin of 40000 is stored as 32767 instead of wrapping to
      // a negative number.
      g.originX = short(std::clamp(long(core->GetMetrics().glyphOrigin.x), -32768L, 32767L));
      g.originY = short(std::clamp(long(core->GetMetrics().glyphOrigin.y), -32768L, 32767L));
      g.bounds = core->GetBounds();
      g.hasOutline = core->HasOutline();
      g.advanceX = core->GetAdvance();
      g.advanceY = core->GetVerticalAdvance();
      g.vertical = IsVerticalOrientation();
      if (const CGlyphCache* cache = core->GetCache()) {
        g.ascent = cache->GetTextMetrics().ascent;
        g.descent = cache->GetTextMetrics().descent;
      }
      m_letterGlyphs.push_back(g);
      glyph = &m_letterGlyphs.back();
    }
    auto* letter = new CCharObj(l.cluster, l.charIndex, glyph, this);
    letter->SetFontStyleIndex(l.runIndex);
    // Placed at the centre of its glyph's box, where its bounds are centred.
    const double scale = GetLetterFontSize(l.runIndex) * 20.0 / 1024.0;
    // At font size 12 the scale is 240 / 1024 = 0.234375, so a box centre at x = 512 moves the
    // letter 120 to the right of its layout position.
    const CDoublePoint centre = glyph ? glyph->bounds.CenterPoint() * scale : CDoublePoint();
    CMatrix3 m;
    m.Translate(l.position + centre);
    letter->SetPlacementMatrix(m);
    // Adding at the head reverses the text order: "abc" ends up listed as c, b, a, with the first
    // letter at the tail.
    AddChildHead(letter);
    ++made;
  }
  return made;
}

int CTextObj::GetLetterChildCount() const {
  int n = 0;
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;)
    if (DYNAMIC_DOWNCAST(CCharObj, children.GetNext(pos))) ++n;
  return n;
}

// Counts children of every class, not just letters. An index past the end gives null.
CDorvoObj* CTextObj::GetChildAtIndex(int index) const {
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos; --index) {
    CDorvoObj* child = children.GetNext(pos);
    if (index == 0) return child;
  }
  return nullptr;
}

// Searches in list order, so among letters from MakeLetterChildren the one latest in the text is
// found first. The result is (0, 0) when no letter has a character.
CPoint CTextObj::GetFirstLetterPosition() const {
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* letter = DYNAMIC_DOWNCAST(CCharObj, children.GetNext(pos));
    if (letter && letter->HasCharacter()) return letter->GetPlacementMatrix().GetTranslation().ToPoint();
  }
  return CPoint(0, 0);
}

// A null writer skips the stage test, so the answer then depends on the text alone;
// CanExportChildrenInline asks this way.
bool CTextObj::ExportsChildrenInline(CSwf* writer) {
  if (writer && writer->GetMode() == CSwf::kModeStage) return false;
  return HasTextEffect() || IsTextDefinedAsShapes(false) != 0;
}

int CTextObj::GetExportChildCount(CSwf* writer) {
  return GetOwnDepthCount(writer) + (ExportsChildrenInline(writer) ? CountAnimatedChildren() : 0);
}

void CTextObj::ResetExportFlags() {
  SetExportAssetFlag(false);
  m_place.stateB = 0;
}

// Needs the letter children to exist already. When it holds, WriteToSwf can skip the definition of
// a text that is not a target.
bool CTextObj::CanExportChildrenInline() const {
  auto* self = const_cast<CTextObj*>(this);
  if (!self->ExportsChildrenInline(nullptr) || swfFonts.empty() || GetLetterChildCount() == 0) return false;
  // Every visible letter has its character in this output: its glyph's
  // shape, or its one-letter copy of an edit text.
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* letter = DYNAMIC_DOWNCAST(CCharObj, children.GetNext(pos));
    if (letter && letter->HasVisibleContent() && !letter->HasCharacter()) return false;
  }
  return true;
}

void CTextObj::UpdateCachedPlacement(CSwf* writer, bool force) {
  // Compared before the base call, so it reflects the state on entry. When the stamp already
  // matches, the letters are neither rebuilt nor updated again.
  const bool fresh = m_compileStamp != GetCompileCounter();
  CSymbolObj::UpdateCachedPlacement(writer, force);
  if (!fresh) return;
  if (writer && ExportsChildrenInline(writer) && !IsTarget(0)) {
    // The layout must be current first, since the letters copy their positions and glyphs from it.
    if (UsesDeviceFonts() || layoutSwfVersion != GetObjectSwfVersion()) LayoutText(false);
    MakeLetterChildren();
    // Marks the letters as made for export, so a later pass that does not need them drops only
    // these.
    m_lettersForExport = true;
  } else if (m_lettersForExport) {
    DropLetterChildren();
    m_lettersForExport = false;
  }
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;)
    if (auto* letter = DYNAMIC_DOWNCAST(CCharObj, children.GetNext(pos))) letter->UpdateCachedPlacement(writer, true);
}

// With counter at 10, one leading depth and two own depths, outFirst is 11 and outOwn is 13.
// Letter ranges start from 13, and trailing depths come after them.
void CTextObj::AllocateDepths(CSwf* writer, int& counter, int& outFirst, int& outOwn, CDorvoObj* subtree) {
  counter += GetLeadingDepthCount(writer);
  outFirst = counter;
  counter += GetOwnDepthCount(writer);
  outOwn = counter;
  if (ExportsChildrenInline(writer)) {
    // Each visible letter takes its own range, bottom-most first.
    const CDorvoObjList& children = GetChildren();
    // Walks from the tail because MakeLetterChildren puts the first letter there; letters without
    // visible content take no depth.
    for (POSITION pos = children.GetTailPosition(); pos;) {
      auto* letter = DYNAMIC_DOWNCAST(CCharObj, children.GetPrev(pos));
      if (letter && letter->HasVisibleContent()) AllocateChildDepths(writer, letter, counter, subtree);
    }
  }
  counter += GetTrailingDepthCount(writer);
}
