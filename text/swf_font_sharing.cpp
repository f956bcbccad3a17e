/*
 * Maps each font run of a text to one font of the output, so that texts with matching styles use
 * one definition. The fonts stand in two lists of the writer's text state: pending fonts can still
 * take glyphs, written ones are fixed because their tags are out. Collection therefore comes
 * first, for one text or a whole object tree, then WritePendingFonts moves the pending fonts
 * across, and FillSharedFonts looks fonts up without adding any. Both lists own their fonts, and
 * the move keeps each object's address, so pointers handed out through perRun stay good while the
 * text state lives.
 */
#include "text/swf_font_sharing.h"

#include <memory>

#include "swf/format/swf_text_state.h"
#include "swf/format/swf_writer.h"
#include "text/font_style.h"
#include "text/swf_font.h"
#include "text/text_content.h"
#include "text/text_obj.h"

namespace {

// The cast is unchecked, so nothing but a CSwfFont may go into either list.
CSwfFont* AsFont(const std::unique_ptr<CObject>& o) { return static_cast<CSwfFont*>(o.get()); }

// Whether a font of the output can stand for the run's style in the text.
bool Serves(const CSwfFont& font, const CFontStyle& style, const CTextContent& text, int version) {
  if (font.GetFace().CompareNoCase(style.GetFaceName()) != 0) return false;
  if (font.IsBold() != (style.bold != 0) || font.IsItalic() != (style.italic != 0)) return false;
  if (font.IsVertical() != ((text.GetEffectiveOrientation() & 1) != 0)) return false;
  // Device text is served by device fonts only, and outline text by
  // fonts with outlines.
  if (font.IsDeviceFont() != text.UsesDeviceFonts()) return false;
  const int mode = font.GetRenderMode(), wanted = text.UsesDeviceFonts() ? 0 : style.fontType;
  // Size counts only when one side is a pixel type: runs of size 12 and 36 in another mode can
  // share a font, while two pixel runs need the same mode and size.
  if (IsPixelFontType(mode) || IsPixelFontType(wanted)) {
    if (mode != wanted || font.GetFontSize() != style.size) return false;
  }
  // Below version 8 two modes that are not pixel types count as alike.
  if (version >= 8) {
    if (IsFlashTypeFontType(mode) != IsFlashTypeFontType(wanted)) return false;
    if ((mode == 4) != (wanted == 4)) return false;
  }
  return true;
}

}  // namespace

void CollectTextFonts(CSwf& writer, CTextContent& text, bool addNew, std::vector<CSwfFont*>* perRun) {
  if (text.swfFonts.empty()) text.BuildGlyphCache();
  SSwfTextState& state = writer.GetTextState();
  const int version = writer.GetSwfVersion();
  if (perRun) perRun->assign(text.fontRuns.size(), nullptr);
  for (size_t r = 0; r < text.fontRuns.size(); ++r) {
    const CFontStyle& style = text.fontRuns[r];
    // The text's own font is only the source of the glyphs the run needs; the font chosen for the
    // output is a different object.
    CSwfFont* own = style.swfFont ? style.swfFont : text.FindOrCreateSwfFont(style, true);
    CSwfFont* chosen = nullptr;
    // A written font serves only when it already holds every glyph: its
    // tag is out.
    for (const auto& o : state.writtenFonts) {
      CSwfFont* font = AsFont(o);
      // With `create` clear, MergeGlyphs adds nothing and answers true when a glyph is missing,
      // hence the negation.
      if (Serves(*font, style, text, version) && !font->MergeGlyphs(*own, false, false)) {
        chosen = font;
        break;
      }
    }
    if (!chosen) {
      for (const auto& o : state.pendingFonts) {
        CSwfFont* font = AsFont(o);
        if (!Serves(*font, style, text, version)) continue;
        if (text.IsEditText()) font->SetEditText();
        font->MergeGlyphs(*own, true, false);
        chosen = font;
        break;
      }
    }
    if (!chosen && addNew) {
      auto font = std::make_unique<CSwfFont>(style.GetFaceName(), style.size, style.bold != 0, style.italic != 0,
                                             (text.GetEffectiveOrientation() & 1) != 0, CString(),
                                             text.UsesDeviceFonts(), text.IsEditText(), style.fontType);
      font->MergeGlyphs(*own, true, false);
      chosen = font.get();
      state.pendingFonts.push_back(std::move(font));
    }
    if (perRun) (*perRun)[r] = chosen;
  }
}

void WritePendingFonts(CSwf& writer, CTextContent* owner) {
  SSwfTextState& state = writer.GetTextState();
  std::vector<std::unique_ptr<CObject>> pending;
  // The list is emptied before the loop, so a font that becomes pending during the writing cannot
  // disturb the iteration and waits for the next call.
  pending.swap(state.pendingFonts);
  for (auto& o : pending) {
    AsFont(o)->WriteFontDefinition(&writer, owner, false, 100.0);
    state.writtenFonts.push_back(std::move(o));
  }
}

int GetWrittenFontCount(CSwf& writer) { return int(writer.GetTextState().writtenFonts.size()); }

bool FillSharedFonts(CSwf& writer, CTextContent& text, std::vector<CSwfFont*>& perRun) {
  SSwfTextState& state = writer.GetTextState();
  if (state.writtenFonts.empty() && state.pendingFonts.empty()) return false;
  CollectTextFonts(writer, text, false, &perRun);
  // One run without a font fails the whole text; perRun then still holds the fonts found for the
  // other runs.
  for (CSwfFont* f : perRun)
    if (!f) return false;
  return true;
}

namespace {

bool NeedsSharedFonts(CTextObj& text, bool staticTexts, bool dynamicTexts, bool movieWide) {
  if (text.UsesDeviceFonts() || text.fontRuns.empty() || text.GetDisplayText().IsEmpty()) return false;
  const int share = text.GetShareFontsSetting();
  if (share == 0) return false;
  if (text.IsStaticText()) {
    // Defined as shapes, a text needs no font.
    if (!staticTexts || text.IsTextDefinedAsShapes(true)) return false;
    // Setting 2 passes only with movieWide set, any other nonzero setting only with it clear.
    // Dynamic texts, below, ignore movieWide.
    return (share == 2) == movieWide;
  }
  return dynamicTexts;
}

template <class Visit>
bool AnyTextInTree(CDorvoObj& object, Visit visit, int depth = 0) {
  // Trees are shallow; the bound only keeps a damaged one from looping.
  if (depth > 256) return false;
  // The object itself is visited before its children, and a visitor that answers true ends the
  // whole walk.
  if (auto* text = DYNAMIC_DOWNCAST(CTextObj, &object); text && visit(*text)) return true;
  const CDorvoObjList& children = object.GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    CDorvoObj* child = children.GetNext(pos);
    if (child && AnyTextInTree(*child, visit, depth + 1)) return true;
  }
  return false;
}

}  // namespace

bool HasTextNeedingFonts(CDorvoObj& object, bool staticTexts, bool dynamicTexts, bool movieWide) {
  return AnyTextInTree(object, [&](CTextObj& t) { return NeedsSharedFonts(t, staticTexts, dynamicTexts, movieWide); });
}

CTextContent* CollectFontsInTree(CSwf& writer, CDorvoObj& object, bool staticTexts, bool dynamicTexts,
                                 bool movieWide) {
  CTextContent* first = nullptr;
  // This visitor answers false every time, so the walk reaches all texts down to the depth bound;
  // the owner is the first match in parent-before-child order.
  AnyTextInTree(object, [&](CTextObj& t) {
    if (!NeedsSharedFonts(t, staticTexts, dynamicTexts, movieWide)) return false;
    CollectTextFonts(writer, t, true, nullptr);
    if (!first) first = &t;
    return false;
  });
  return first;
}
