// The SWF output of a text object: its fonts, its definition (DefineText,
// DefineEditText or the private tag of the live object for the built-in
// player), the clip that wraps a field with a variable or Changed handlers,
// and the warnings about what the player cannot show.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "base/values/color.h"
#include "base/values/matrix3.h"
#include "geometry/shape_core.h"
#include "model/doc_root.h"
#include "model/event_list.h"
#include "model/event_obj.h"
#include "model/model_services.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "swf/control_tags.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_object_tokens.h"
#include "swf/format/swf_writer.h"
#include "text/swf_font.h"
#include "text/glyph_cache.h"
#include "text/device_font_check.h"
#include "text/swf_font_sharing.h"
#include "text/text_export_checks.h"
#include "text/text_obj.h"
#include "text/text_wrapper.h"

namespace {

constexpr UINT kDeviceFontTransformText = 6078;
constexpr UINT kDeviceTextMaskedText = 7856;

LONG Rnd(double v) {
  const double r = std::floor(v + 0.5);
  if (r >= 2147483647.0) return 2147483647;
  if (r <= -2147483648.0) return -2147483647 - 1;
  return LONG(r);
}

// The Changed handlers of a text's events: those at the top nesting level
// that are on-events or self-events of the Changed kind, in list order.
class CChangedHandlers : public ITextChangedHandlers {
 public:
  explicit CChangedHandlers(CSymbolObj& text) {
    static const CRuntimeClass* changed = CRuntimeClass::FromName("CEventChanged");
    if (!changed) return;
    CEventList& events = text.GetEditEvents();
    int nesting = 0;
    for (POSITION pos = events.GetChildren().GetHeadPosition(); pos;) {
      auto* event = DYNAMIC_DOWNCAST(CEventObj, events.GetChildren().GetNext(pos));
      if (!event) continue;
      if (event->IsBlockEnd() && nesting > 0) --nesting;
      const bool top = nesting == 0;
      if (event->IsBlockBegin()) ++nesting;
      if (top && (event->IsOnEvent() || event->IsOnSelfEvent()) && event->IsKindOf(changed)) m_events.push_back(event);
    }
  }
  int GetCount() const override { return int(m_events.size()); }
  bool IsSelfForm(int i) const override { return m_events[size_t(i)]->IsSelfForm(); }
  void EmitHandler(CSwf& w, int i) override { m_events[size_t(i)]->CompileEventBody(&w); }

 private:
  std::vector<CEventObj*> m_events;
};

// Each letter child of a text with its record of the layout (null when the
// layout no longer has it).
template <class Visit>
void ForEachLetterChild(CTextObj& text, Visit visit) {
  std::map<int, const STextLetter*> byFirstCharacter;
  for (const STextLetter& l : text.letters) byFirstCharacter.emplace(l.charIndex, &l);
  const CDorvoObjList& children = text.GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    auto* letter = DYNAMIC_DOWNCAST(CCharObj, children.GetNext(pos));
    if (!letter) continue;
    const auto found = byFirstCharacter.find(letter->GetTextIndex());
    visit(*letter, found == byFirstCharacter.end() ? nullptr : found->second);
  }
}

}  // namespace

bool CTextObj::WriteDefinition(CSwf* writer, bool force, int /*frame*/) { return WriteToSwf(writer, !force); }

bool CTextObj::WriteToSwf(CSwf* writer, bool lettersAllowed) {
  if (!writer) return false;
  CSwf& w = *writer;
  const int version = w.GetSwfVersion();
  const bool fileOutput = !w.IsStage();
  Relayout();
  if (UsesDeviceFonts() || layoutSwfVersion != GetObjectSwfVersion()) LayoutText(false);
  // Static text with embedded outlines and nothing to draw writes nothing.
  if (IsStaticText() && !UsesDeviceFonts()) {
    bool visible = false;
    for (const STextLetter& l : letters) {
      const CGlyphCore* core = l.glyph ? l.glyph->GetCore() : nullptr;
      if (core && core->HasOutline() && !(l.cluster.GetLength() == 1 && l.cluster[0] == u' ')) visible = true;
    }
    if (!visible) return false;
  }
  // Letters that carry their own definitions already: nothing to write.
  const bool inline_ = ExportsChildrenInline(writer);
  if (inline_ && IsNotTarget() && CanExportChildrenInline()) return false;
  const bool separately = lettersAllowed && inline_ && !IsTarget(0) && GetLetterChildCount() > 0;
  if (m_place.characterId > 0 && !separately) return true;

  // The fonts: shared ones of the output, or the text's own.
  for (CSwfFont* font : swfFonts) font->SetCharacterId(-1);
  if (swfFonts.empty()) BuildGlyphCache();
  std::vector<int> fontIds;
  std::vector<CSwfFont*> shared;
  const bool useShared = !IsEditText() && IsTextDefinedAsShapes(true) ? false : FillSharedFonts(w, *this, shared);
  const double quality = GetEffectiveShapeQuality();
  for (size_t r = 0; r < fontRuns.size(); ++r) {
    CSwfFont* font = useShared && r < shared.size() && shared[r] ? shared[r] : GetSwfFontOfRun(int(r));
    if (!font) {
      fontIds.push_back(0);
      continue;
    }
    if (font->GetCharacterId() < 0) font->WriteFontDefinition(&w, this, false, quality);
    fontIds.push_back(std::max(0, font->GetCharacterId()));
  }

  // Text that SWF text records cannot hold, or that is defined as shapes,
  // becomes one glyph shape per letter: the letters are placed one by one by
  // the timeline output, or (for callers that need one character) in a
  // sprite that stands for the text.
  bool asShapes = !IsEditText() && IsTextDefinedAsShapes(true) != 0;
  if (w.GetMode() == CSwf::kModeStage && !NeedsShapesForSize()) asShapes = false;
  if (separately) {
    if (asShapes) {
      GiveLettersTheirShapes(w);
    } else {
      GiveLettersOneLetterCopies(w);
    }
    return true;
  }
  if (asShapes) {
    m_place.characterId = WriteLetterShapes(w);
    m_innerId = -1;
    return true;
  }

  int id = w.NewCharacterId();
  if (IsEditText()) {
    CString variable;
    if (fileOutput && !IsStaticText()) {
      if (IsExportTarget(writer)) variable = version < 6 ? CString(u"text") : GetWrapperVariablePath();
      else if (version >= 6 || IsTarget(0)) variable = variableName;
      else if (version == 5) variable = variableName.IsEmpty() ? GetName() : variableName;
      else variable = GetName();
      if (version >= 6 && variable == u"text") variable.Empty();
    }
    // The player draws device-font text outside any mask: the scenes' mask
    // of the stage hides it altogether.
    if (fileOutput && UsesDeviceFonts() && w.IsClipToStage()) w.AddTraceWarning(LoadString(kDeviceTextMaskedText));
    CEditTextCore edit;
    FillEditText(w, edit, id, fontIds.empty() ? 0 : fontIds[0], variable);
    if (!fileOutput) {
      edit.flags[CEditTextCore::kHasText] = edit.flags[CEditTextCore::kReadOnly] = true;
      edit.flags[CEditTextCore::kNoSelect] = true;
      edit.flags[CEditTextCore::kWasStatic] = true;
      // The built-in player scrolls the field as the text tool does and
      // reaches the live object through the token.
      if (w.WritesLiveObjects()) {
        if (!IsEditedInPlace()) scrollX = firstVisibleLine = 0;
        edit.editorExtension = true;
        edit.scrollX = WORD(std::clamp(scrollX, 0, 65535));
        edit.firstVisibleLine = WORD(std::clamp(firstVisibleLine, 0, 65535));
        edit.editorToken = w.GetObjectTokens().GetToken(this);
      }
    }
    edit.WriteToSwf(w);
    if (fileOutput) id = w.FindDuplicateText();
  } else if (!w.WritesLiveObjects()) {
    WriteTextTag(w, id, fontIds, useShared ? &shared : nullptr);
    if (fileOutput) id = w.FindDuplicateText();
  } else {
    // The built-in player lays out and draws the live object, named by a
    // token of this compile.
    w.BeginTag(SwfTag::kTextByToken);
    w.WriteU16(DWORD(id));
    w.WriteRect(Rnd(bounds.left), Rnd(bounds.top), Rnd(bounds.right), Rnd(bounds.bottom));
    w.WriteU32(w.GetObjectTokens().GetToken(this));
    w.EndTag();
  }
  m_place.characterId = id;
  m_innerId = -1;
  if (fileOutput && !IsStaticText()) WriteWrapper(w, id);
  return true;
}

bool CTextObj::UsesGlyphColours(const CSwf& w) const {
  // Glyphs in their own colour (no colour transform) when the shapes go
  // through blend modes or filters, which a colour transform would not
  // reach in the same way.
  return !w.IsStage() && w.GetSwfVersion() >= 8 && UsesBlendModesOrFilters();
}

bool CTextObj::WriteLetterShape(CSwf& w, const STextLetter& l, SLetterShape& out) {
  const CGlyphCore* core = l.glyph ? l.glyph->GetCore() : nullptr;
  if (!core || !core->HasOutline()) return false;
  const bool glyphColours = UsesGlyphColours(w);
  const double tolerance = w.IsStage() ? -1 : SmoothingToTolerance(GetEffectiveShapeQuality());
  const CSwfFont* font = size_t(l.runIndex) < fontRuns.size() ? fontRuns[size_t(l.runIndex)].swfFont : nullptr;
  const bool snap = font && IsPixelFontType(font->GetRenderMode());
  const CColor colour = GetExportColor(l.charIndex, l.charIndex + 1, false);
  out.id = l.glyph->WriteShape(&w, this, snap, tolerance, glyphColours ? colour : CColor(0, 0, 0, 255));
  if (out.id < 0) return false;
  // The shape is centred on its glyph's box, in font units.
  const double scale = GetLetterFontSize(l.runIndex) * 20.0 / 1024.0;
  const CDoubleRect& b = core->GetBounds();
  CDoublePoint centre = b.IsEmpty() ? CDoublePoint() : CDoublePoint((b.left + b.right) / 2, (b.top + b.bottom) / 2);
  if (snap) centre = CDoublePoint(std::round(centre.x), std::round(centre.y));
  out.matrix = CMatrix3();
  out.matrix.SetScaleUniform(scale);
  out.matrix.Translate(CDoublePoint(l.position.x + centre.x * scale, l.position.y + centre.y * scale));
  out.paint = CColorTransform();
  if (!glyphColours) out.paint.SetSolidColor(colour);
  return true;
}

int CTextObj::WriteLetterShapes(CSwf& w) {
  std::vector<SLetterShape> placed;
  for (const STextLetter& l : letters) {
    SLetterShape p;
    if (WriteLetterShape(w, l, p)) placed.push_back(p);
  }
  // The letters, each at its own depth, in one frame of a sprite that is
  // the text's character.
  const bool glyphColours = UsesGlyphColours(w);
  w.BeginDeferredOutput();
  const int spriteId = w.NewCharacterId();
  w.BeginDefineSprite(spriteId, 1);
  int depth = 1;
  for (const SLetterShape& p : placed)
    w.WritePlaceObject(p.id, &p.matrix, glyphColours ? nullptr : &p.paint, 0, nullptr, depth++, false, nullptr, 0, 0);
  w.WriteFrameTags(1);
  w.EndDeferredOutput();
  return spriteId;
}

void CTextObj::GiveLettersTheirShapes(CSwf& w) {
  ForEachLetterChild(*this, [&](CCharObj& letter, const STextLetter* l) {
    SLetterShape shape;
    if (!l || !WriteLetterShape(w, *l, shape)) {
      letter.GetPlaceInfo().characterId = -1;
      return;
    }
    letter.SetPlacementMatrix(shape.matrix);
    letter.SetColorTransform(shape.paint);
    letter.GetPlaceInfo().characterId = shape.id;
  });
}

void CTextObj::GiveLettersOneLetterCopies(CSwf& w) {
  // The copies live in a holder that the writer deletes after the output.
  auto* holder = w.KeepTemporary(std::make_unique<CSymbolObj>(GetParent()));
  using Key = std::tuple<const CGlyphCore*, double, DWORD>;
  std::map<Key, CTextObj*> copies;
  ForEachLetterChild(*this, [&](CCharObj& letter, const STextLetter* l) {
    const CGlyphCore* core = l && l->glyph ? l->glyph->GetCore() : nullptr;
    letter.GetPlaceInfo().characterId = -1;
    if (!core) return;
    // Letters of one glyph, size and colour share one copy.
    const Key key(core, GetFontRunAt(l->charIndex).size, GetExportColor(l->charIndex, l->charIndex + 1, false).GetARGB());
    CTextObj*& copy = copies[key];
    if (!copy) {
      copy = MakePieceText(holder, l->charIndex, l->charIndex + std::max(1, l->cluster.GetLength()));
      copy->variableName.Empty();
      copy->singleLetter = true;
      copy->InvalidateLayout();
      copy->Relayout();
      holder->AddChildTail(copy);
      copy->WriteToSwf(&w, false);
    }
    if (copy->letters.empty() || copy->GetPlaceInfo().characterId <= 0) return;
    // Drawn where the letter is drawn in the text.
    CMatrix3 m;
    m.Translate(l->position - copy->letters.front().position);
    letter.SetPlacementMatrix(m);
    letter.SetColorTransform(CColorTransform());
    letter.SetCentreOffset(copy->letters.front().position +
                           core->GetBounds().CenterPoint() * (GetLetterFontSize(l->runIndex) * 20.0 / 1024.0));
    letter.GetPlaceInfo().characterId = copy->GetPlaceInfo().characterId;
  });
}

CSimpleSymbolObj* CTextObj::MakeStyledLetter(CSwf* writer, const CString& character) {
  if (!writer || character.IsEmpty() || GetDisplayText().IsEmpty()) return nullptr;
  Relayout();
  // The model text lives as long as the output that names its character;
  // it stands under this text's parent, as this text does.
  auto* holder = writer->KeepTemporary(std::make_unique<CSymbolObj>(GetParent()));
  CTextObj* model = MakePieceText(holder, 0, 1, &character);
  holder->AddChildTail(model);
  model->variableName.Empty();
  model->singleLetter = true;
  model->SetMatrix(CMatrix3());
  if (model->MakeLetterChildren() == 0) return nullptr;
  // The letter is written as this text's letters are.
  bool asShapes = !IsEditText() && IsTextDefinedAsShapes(true) != 0;
  if (writer->GetMode() == CSwf::kModeStage && !NeedsShapesForSize()) asShapes = false;
  if (asShapes) {
    model->GiveLettersTheirShapes(*writer);
  } else {
    model->GiveLettersOneLetterCopies(*writer);
  }
  // The first character's letter is the last child.
  CCharObj* letter = nullptr;
  ForEachLetterChild(*model, [&](CCharObj& l, const STextLetter*) {
    if (l.GetTextIndex() == 0) letter = &l;
  });
  if (!letter || letter->GetPlaceInfo().characterId <= 0) return nullptr;
  return letter;
}

void CTextObj::WriteWrapper(CSwf& w, int textId) {
  const int version = w.GetSwfVersion();
  const CString path = GetWrapperVariablePath();
  const int colon = path.ReverseFind(u':');
  const CString namePart = colon >= 0 ? path.Mid(colon + 1) : path;
  const bool hasVariable = !variableName.IsEmpty();
  if (!IsExportTarget(&w)) {
    if (hasVariable) CheckTextVariableName(w, GetName(), variableName, namePart, false);
    return;
  }
  CChangedHandlers handlers(*this);
  const bool changed = handlers.GetCount() > 0;
  if (version >= 6) WriteTextWrapperSprite(w);
  int frames = 1;
  if (version < 6) frames = changed || (IsInputText() && hasVariable) ? 3 : hasVariable ? 2 : 1;
  w.BeginDeferredOutput();
  const int wrapperId = w.NewCharacterId();
  w.BeginDefineSprite(wrapperId, frames);
  const CString field(kTextWrapperField);
  const CDoublePoint offset = GetReferencePointOffset();
  CMatrix3 back;
  if (offset.x != 0 || offset.y != 0) back.Translate(CDoublePoint(-offset.x, -offset.y));
  w.WritePlaceObject(textId, back.IsIdentity() ? nullptr : &back, nullptr, 0, nullptr, 1, false, &field, 0, 0);
  if (hasVariable || changed) {
    CheckTextVariableName(w, GetName(), variableName, namePart, true);
    STextWrapperFrames f;
    f.hasChangedEvents = changed;
    f.hasVariable = hasVariable;
    f.isInputWithVariable = IsInputText() && hasVariable;
    f.showsText = !GetDisplayText().IsEmpty();
    f.wrapperVariablePath = path;
    EmitTextWrapperFrames(w, f, changed ? &handlers : nullptr);
  }
  w.WriteFrameTags(frames);
  w.EndDeferredOutput();
  w.AddNamedId(wrapperId, GetName());
  if (version >= 6) RegisterTextWrapperInstance(w, wrapperId);
  m_innerId = textId;
  m_place.characterId = wrapperId;
}

void CTextObj::WarnDeviceFontTransform(CSwf* writer, const CMatrix3* placement, const CColorTransform* colourTransform) {
  if (!writer || !WarningSuppression::ShouldDisplay(kDeviceFontTransformText)) return;
  const CString message = DescribeDeviceFontTransform(placement, colourTransform);
  if (!message.IsEmpty()) writer->AddTraceWarning(message);
}

namespace {

// The texts the advisory was shown for in this run (by runtime serial).
std::unordered_set<ULONGLONG>& WarnedDeviceFontTexts() {
  static std::unordered_set<ULONGLONG> warned;
  return warned;
}

void CheckSelectedText(CDorvoObj& object) {
  auto* text = dynamic_cast<CTextObj*>(&object);
  if (!text || text->IsSerializing()) return;
  // An undo, a redo or a paste selects what it brings back; the advisory is
  // for what the user picks.
  if (IDocRoot* root = text->GetDocRootInterface(); root && (root->GetCurrentUndoState() || root->IsPasting()))
    return;
  if (WarnedDeviceFontTexts().count(text->GetRuntimeSerial())) return;
  text->CheckDeviceFontTransform();
}

}  // namespace

void InstallDeviceFontSelectionCheck() { SetSelectedTextCheck(&CheckSelectedText); }

bool CTextObj::CheckDeviceFontTransform() {
  if (!WarningSuppression::ShouldDisplay(kDeviceFontTransformText)) return false;
  const CString message = DescribeDeviceFontTransform(nullptr, nullptr);
  if (message.IsEmpty()) return false;
  if (GetRuntimeSerial()) WarnedDeviceFontTexts().insert(GetRuntimeSerial());
  WarningSuppression::Show(kDeviceFontTransformText, message, WarningSuppression::kOk);
  return true;
}

CString CTextObj::DescribeDeviceFontTransform(const CMatrix3* placement, const CColorTransform* colourTransform) {
  if (!UsesDeviceFonts()) return CString();
  const CString name = GetName().IsEmpty() ? GetTypeDisplayName() : GetName();
  CString message;
  if (placement) message = DescribeDeviceFontMatrix(name, *placement);
  if (message.IsEmpty()) {
    CMatrix3 own;
    GetMatrix(own);
    message = DescribeDeviceFontMatrix(name, own);
  }
  for (CDorvoObj* p = GetParent(); message.IsEmpty() && p; p = p->GetParent()) {
    auto* symbol = DYNAMIC_DOWNCAST(CSymbolObj, p);
    if (!symbol) break;
    CMatrix3 m;
    symbol->GetMatrix(m);
    message = DescribeDeviceFontMatrix(name, m);
  }
  if (colourTransform) {
    const CString alpha = DescribeDeviceFontAlpha(name, *colourTransform);
    if (!alpha.IsEmpty()) message += message.IsEmpty() ? alpha : CString(u"\n") + alpha;
  }
  return message;
}

void CTextObj::WritePlaceObject(CSwf* writer, int id, const CString& name, const CMatrix3* matrix,
                                const CColorTransform* cx, int blend, const CFilterListHandle& filters, int depth,
                                bool move, bool isMask, double ratioFraction) {
  if (!writer) return;
  if (!writer->IsStage()) WarnDeviceFontTransform(writer, matrix, cx);
  // The field the text tool is editing shows its caret.
  if (writer->IsStage() && IsEditedInPlace()) ratioFraction = 1.0;
  CMatrix3 snapped;
  if (matrix && NeedsPixelAlignment()) {
    CMatrix3 view;
    if (auto* parent = DYNAMIC_DOWNCAST(CSymbolObj, GetParent())) parent->GetViewMatrix(view, false);
    const double* v = view.Values();
    if (v[1] == 0 && v[3] == 0 && !view.IsSingular()) {
      // The box's whole-pixel corner of a field, else the origin, lands on
      // a whole pixel of the parent.
      CDoublePoint corner;
      if (IsEditTextLayout() && !bounds.IsEmpty()) corner = CDoublePoint(std::floor(bounds.left), std::floor(bounds.top));
      const CDoublePoint at = matrix->TransformPoint(corner);
      CDoublePoint p = view.TransformPoint(at);
      p = CDoublePoint(std::round(p.x / 20) * 20, std::round(p.y / 20) * 20);
      snapped = *matrix;
      snapped.Translate(view.InverseTransformPoint(p) - at);
      matrix = &snapped;
    }
  }
  CSymbolObj::WritePlaceObject(writer, id, name, matrix, cx, blend, filters, depth, move, isMask, ratioFraction);
}

void CTextObj::EmitVariableInit(CSwf* writer) {
  if (writer) EmitTextVariableInit(*writer, GetWrapperVariablePath());
}
