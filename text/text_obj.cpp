/*
 * Joins the text content to the symbol tree: a text object that is created, copied, stored, named,
 * measured and exported like other symbols. Its letters are child objects derived from the text,
 * so storing and copying drop them and the layout makes them again. Changes only mark the layout
 * dirty; the measuring methods call Relayout, which rebuilds it when needed. Many export answers
 * depend on the SWF version, taken from the writer or, without one, from the document. One global
 * pointer names the text being edited in place and is cleared when that text goes away.
 */
#include "text/text_obj.h"

#include <algorithm>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "base/content/object_stream.h"
#include "geometry/graphic_obj.h"
#include "model/archive_document.h"
#include "model/doc_root.h"
#include "model/effect_list.h"
#include "model/event_list.h"
#include "model/event_obj.h"
#include "model/scene_obj.h"
#include "model/sprite_obj.h"
#include "platform/archive.h"
#include "platform/resources.h"
#include "swf/format/swf_writer.h"
#include "text/swf_font.h"

IMPLEMENT_SERIAL(CTextObj, CSymbolObj, VERSIONABLE_SCHEMA | CTextObj::kSchema)

namespace {

constexpr UINT kTextTypeName = 7791;

// The text the stage tools edit in place, if any.
CTextObj* g_directEditText = nullptr;
// While on, a text made without initial text starts out with the type's display name as its
// content.
bool g_defaultTextEnabled = false;

}  // namespace

void CTextObj::SetDirectEditText(CTextObj* text) { g_directEditText = text; }
CTextObj* CTextObj::GetDirectEditText() { return g_directEditText; }
void CTextObj::SetDefaultTextEnabled(bool on) { g_defaultTextEnabled = on; }

CTextObj::CTextObj() { ConstructText(nullptr, true); }

CTextObj::CTextObj(CDorvoObj* parent) : CSymbolObj(parent) { ConstructText(nullptr, true); }

CTextObj::CTextObj(const char16_t* initialText, CDorvoObj* parent) : CSymbolObj(parent) {
  ConstructText(initialText, true);
}

CTextObj::CTextObj(const CTextObj& other, CDorvoObj* parent) : CSymbolObj(other, parent) {
  // Copied letters would read the other text's glyph records.
  DropLetterChildren();
  ConstructText(nullptr, true);
  // The symbol part came with the symbol's copy.
  ReleaseSwfFonts();
  // Has to follow ConstructText, which resets the bounds and content to their defaults; the layout
  // is then marked dirty so that letters are made for the copied text.
  bounds = other.bounds;
  CopyContentFrom(other);
  InvalidateLayout();
}

CTextObj::~CTextObj() {
  // The global pointer does not own the text, so it must not outlive it.
  if (g_directEditText == this) g_directEditText = nullptr;
}

void CTextObj::ConstructText(const char16_t* initialText, bool allowDefaultText) {
  InitDefaults(initialText, allowDefaultText);
}

// Sets the state shared by the constructors and by loading. -1 in the caret and anchor fields
// means no position yet.
void CTextObj::InitDefaults(const char16_t* initialText, bool allowDefaultText) {
  anchorPos = caretPos = anchorLine = caretLine = -1;
  anchorAtLineEnd = caretAtLineEnd = scrollX = firstVisibleLine = deviceFontHeight = 0;
  CString t(initialText);
  // Only a null `initialText` asks for the default text; an empty string gives an empty text.
  // Loading passes false, so a stored text does not start from the placeholder.
  if (!initialText && allowDefaultText && g_defaultTextEnabled) t = LoadString(kTextTypeName);
  ResetContent(t);
  // A default face that is not installed settles its substitute once. It is
  // the program's face, not one a movie names: no replaced font to report
  // (a text read from a file reports the faces it names as it is read).
  if (!IsFontInstalled(fontRuns[0].GetFaceName())) CreateFontForRun(0, true, false);
  bounds = CDoubleRect();
  InvalidateLayout();
  SetStoredReferencePointKind(1);
}

bool CTextObj::IsEditedInPlace() const { return g_directEditText == this; }

// Both directions keep the same order: symbol part, schema byte, then the text's own fields. A new
// field belongs in StoreFields and LoadFields together, with the schema value telling old data
// from new.
void CTextObj::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // Letters are made again from the text; they are not stored.
    DropLetterChildren();
    CSymbolObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    ar << kSchema;
    StoreFields(ar, IsEditedInPlace());
    return;
  }
  // Defaults come first, so that a field which an older schema does not supply still has a defined
  // value.
  InitDefaults(nullptr, false);
  CSymbolObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  // Children of the stored symbol part are letters of old versions: the
  // layout makes the letters again.
  DeleteChildren();
  const BYTE v = ReadSchemaVersion(ar, kSchema);
  LoadFields(ar, v, IsEditedInPlace());
  // The bounds and layout held so far belong to the defaults, so both are renewed from the loaded
  // fields before anyone measures the text.
  InvalidateBoundsCache();
  RelayoutNow();
}

void CTextObj::CopyFrom(const CTextObj& other, bool copyScript) {
  // Copying onto itself would drop the letters and fonts of the very text that is being read.
  if (&other == this) return;
  CSymbolObj::CopyFrom(other, copyScript);
  DropLetterChildren();
  InvalidateLayout();
  ReleaseSwfFonts();
  bounds = other.bounds;
  CopyContentFrom(other);
}

// ---- the object base ----------------------------------------------------------------------------

void CTextObj::DeleteContents() {
  CSymbolObj::DeleteContents();
  m_letterGlyphs.clear();
  if (g_directEditText == this) g_directEditText = nullptr;
  ReleaseSwfFonts();
}

bool CTextObj::IsSameTextAs(const CDorvoObj* other) const {
  // The cast gives null for a null pointer as well as for another type, so both count as
  // different.
  const CTextObj* t = DYNAMIC_DOWNCAST(CTextObj, other);
  return t && CTextContent::IsSameTextAs(*t);
}

bool CTextObj::IsEquivalentTo(const CDorvoObj* other) const {
  if (other == this) return true;
  const CTextObj* t = DYNAMIC_DOWNCAST(CTextObj, other);
  if (!t || !CSymbolObj::IsEquivalentTo(other)) return false;
  // These two settings are compared here in addition to the content: texts that look alike now can
  // still differ in where their words come from or how their fonts are shared.
  return IsSameTextAs(t) && textFromParent == t->textFromParent && shareFonts == t->shareFonts;
}

CString CTextObj::GetTypeDisplayName() const { return LoadString(kTextTypeName); }

CString CTextObj::GetTypeKeyword() const { return CString(u"text"); }

CString CTextObj::GetNameOrTypeName() const {
  // The object's name comes first, then the text, then the symbol's own answer. A text of 16
  // characters is shown whole; one of 20 is cut to its first 16 plus three dots.
  if (!GetName().IsEmpty()) return GetName();
  const CString shown = GetDisplayText();
  if (shown.IsEmpty()) return CSymbolObj::GetNameOrTypeName();
  if (shown.GetLength() > 16) return shown.Left(16) + u"...";
  return shown;
}

CString CTextObj::GetDisplayName() const { return GetName() + u' ' + GetDisplayText(); }

int CTextObj::GetIconId() const {
  if (IsDynamicText()) return kIconDynamic;
  if (IsInputText()) return kIconInput;
  return IsEditTextLayout() ? kIconFieldStatic : kIconStatic;
}

void CTextObj::OnParentNameChanged() {
  // An ancestor's name is part of the shown text only in this mode; otherwise a rename leaves the
  // layout valid.
  if (textFromParent) InvalidateLayout();
}

bool CTextObj::AcceptsEventCategory4() const {
  return CSymbolObj::AcceptsEventCategory4() && !IsInputOrSelectable();
}

bool CTextObj::AcceptsEventCategory5() const {
  return CSymbolObj::AcceptsEventCategory5() && !IsInputOrSelectable();
}

// ---- the placed object --------------------------------------------------------------------------

int CTextObj::IsTextDefinedAsShapes(bool followDefault) {
  // Edit fields are never defined as shapes.
  if (IsEditText()) return 0;
  int value = textDefinedAs;
  // 2 defers to the scene or document in any case, 0 only when `followDefault` is set. An
  // enclosing scene is asked before the document, and with neither the value stays 0. Other values
  // stand as the text's own choice.
  if (value == 2 || (value == 0 && followDefault)) {
    value = 0;
    // A text whose letters have effects of their own follows "Text effects
    // use" where the movie defines texts as text.
    const bool effects = HasTextEffect();
    if (const auto* scene = DYNAMIC_DOWNCAST(CSceneObj, GetEnclosingScene())) {
      value = scene->GetTextAsShapesSetting(false, effects);
    } else if (IDocRoot* root = GetDocRootInterface()) {
      value = root->GetTextAsShapesSetting(effects);
    }
  }
  if (value) return value;
  // Even when the settings say text, the size can still call for shapes.
  return NeedsShapesForSize() ? 1 : 0;
}

double CTextObj::GetLetterFontSize(int fontStyleIndex) const {
  if (UsesDeviceFonts()) return 1;
  if (fontRuns.empty()) return 0;
  // An edit field has one size, that of run 0, which also serves for an index outside the runs.
  if (IsEditText() || fontStyleIndex < 0 || size_t(fontStyleIndex) >= fontRuns.size()) return fontRuns[0].size;
  return fontRuns[size_t(fontStyleIndex)].size;
}

bool CTextObj::GetTargetDefault(CSwf* writer, bool needName) {
  if (CSymbolObj::GetTargetDefault(writer, needName)) return true;
  const int version = writer ? writer->GetSwfVersion() : GetObjectSwfVersion();
  // From SWF 6 on a text field can be a target itself; an unnamed one counts only if the caller
  // does not need a name.
  return version >= 6 && (!GetName().IsEmpty() || !needName);
}

bool CTextObj::IsImplicitTarget() {
  if (CSymbolObj::IsImplicitTarget()) return true;
  if (!IsEditText() || deviceFonts) return false;
  auto* sprite = DYNAMIC_DOWNCAST(CSpriteObj, GetParentObj());
  // True for the first child of a masked sprite. HasChildren is tested before GetHead, which needs
  // a list that is not empty.
  return sprite && sprite->HasChildren() && sprite->IsMasked() && sprite->GetChildren().GetHead() == this;
}

bool CTextObj::HasVisibleContent() const {
  // A border shows without any text, and dynamic or input text can be filled while the movie
  // plays, so only borderless static text is judged by its characters.
  if (CSymbolObj::HasVisibleContent() || border || !IsStaticText()) return true;
  const CString shown = GetDisplayText();
  const auto* units = reinterpret_cast<const UChar*>(shown.c_str());
  const int32_t length = shown.GetLength();
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    // Advances `i` by one or two units, so a surrogate pair is tested as one character. A text of
    // spaces and line breaks alone reaches the end and counts as invisible.
    U16_NEXT(units, i, length, c);
    // Printable and not white space (no control, format or separator).
    if (u_isgraph(c)) return true;
  }
  return false;
}

bool CTextObj::NeedsPlaceObject(CSwf* writer, bool cull) {
  if (!CSymbolObj::NeedsPlaceObject(writer, cull)) return false;
  bool letterPlaced = false;
  const CDorvoObjList& children = GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos && !letterPlaced;)
    if (auto* letter = DYNAMIC_DOWNCAST(CCharObj, children.GetNext(pos))) letterPlaced = letter->IsPlaced();
  // Once a letter is placed by itself, the letters decide; a text without placed letters is placed
  // as a whole.
  return letterPlaced ? ChildrenNeedPlaceObject(writer, cull) : true;
}

bool CTextObj::IsExportTarget(CSwf* writer) {
  const int version = writer ? writer->GetSwfVersion() : GetObjectSwfVersion();
  // Before SWF 6 a field is reached through its variable, so it needs a target only if that name
  // holds a path, as in "a.b" or "/clip:score"; a plain "score" does not.
  if (version < 6 && (!writer || writer->GetMode() == CSwf::kModeExport)) {
    return !IsStaticText() &&
           (variableName.Find(u'.') >= 0 || variableName.Find(u'/') >= 0 || variableName.Find(u':') >= 0);
  }
  return CSymbolObj::IsExportTarget(writer);
}

// ---- the tree --------------------------------------------------------------------------------------

// A text is one node in the trees: its letters are never shown there, so
// its expanded state is kept without the symbol's refresh and selection work.
void CTextObj::Expand(bool expand, bool /*recursive*/) { SetExpandedFlagRaw(expand && CanExpand() ? 1 : 0); }

void CTextObj::SetExpanded(bool expand, int /*reserved*/) { SetExpandedFlagRaw(expand && CanExpand() ? 1 : 0); }

// The effect list stands as the last node in the tree, in place of the letters.
CDorvoObj* CTextObj::GetLastChild() const { return &GetEffectList(); }

void CTextObj::NormalizeSelection() {
  GetEffectList().NormalizeSelection();
  GetEditEvents().NormalizeSelection();
}

// ---- text queries -------------------------------------------------------------------------------

CString CTextObj::GetDisplayText() const {
  // With `textFromParent` the text shows the name of its nearest named ancestor. Button states are
  // passed over even if named, and the text's own words serve when no ancestor has a name.
  if (!textFromParent) return text;
  for (const CDorvoObj* p = GetParent(); p; p = p->GetParent()) {
    if (p->IsButtonState()) continue;
    const CString name = p->GetName();
    if (!name.IsEmpty()) return name;
  }
  return text;
}

int CTextObj::GetShareFontsSetting() const {
  // 3 means that the enclosing scene decides; outside a scene the answer is 2.
  if (shareFonts != 3) return shareFonts;
  if (const auto* scene = DYNAMIC_DOWNCAST(CSceneObj, GetEnclosingScene())) return scene->GetShareFontsSetting();
  return 2;
}

double CTextObj::GetEffectiveShapeQuality() const { return ReduceShapeQualityByContainers(*this, shapeQuality); }

bool CTextObj::HasChangedEvent() {
  // The class is looked up by name once and kept. If it is not registered, no event can match and
  // the answer is false.
  static const CRuntimeClass* changed = CRuntimeClass::FromName("CEventChanged");
  if (!changed || IsStaticText()) return false;
  CSymbolScriptLock lock(this);
  CEventList& events = GetEditEvents();
  for (POSITION pos = events.GetChildren().GetHeadPosition(); pos;) {
    const CDorvoObj* event = events.GetChildren().GetNext(pos);
    if (event && event->IsKindOf(changed)) return true;
  }
  return false;
}

bool CTextObj::NeedsVariableInit(CSwf* writer) {
  const int version = writer ? writer->GetSwfVersion() : GetObjectSwfVersion();
  // From SWF 6 on this is never needed. Below that, it takes a field with both a variable and some
  // text to put into it.
  return version < 6 && !IsStaticText() && !variableName.IsEmpty() && !GetDisplayText().IsEmpty();
}

CDoublePoint CTextObj::GetExportOriginOffset(CSwf* writer) const {
  const int version = writer ? writer->GetSwfVersion() : GetObjectSwfVersion();
  // Moves the origin to the box's corner for the fields whose bounds FillEditText writes from 0,0.
  // A left edge of -30.5 is floored to -31 and gives an offset of 31; an empty box gives none.
  if (IsHtmlForSwf5Plus(version) || (!IsStaticText() && !UsesDeviceFonts())) {
    if (bounds.IsEmpty()) return CDoublePoint();
    return CDoublePoint(-std::floor(bounds.left), -std::floor(bounds.top));
  }
  return CDoublePoint();
}

bool CTextObj::Relayout() {
  // `inRelayout` stops recursion: code run by Rebuild may ask for bounds or line counts, which
  // call back here, and then gets the state reached so far. True is returned only if a rebuild
  // took place.
  if (!IsLayoutDirty() || inRelayout) return false;
  inRelayout = true;
  Rebuild();
  ClearLayoutDirty();
  inRelayout = false;
  return true;
}

// Marks the layout dirty first, since Relayout does nothing on a clean one.
void CTextObj::RelayoutNow() {
  InvalidateLayout();
  Relayout();
}

int CTextObj::GetLineCount(bool relayout) {
  // -1 stands for a count not yet known. With `relayout` false a known count is returned as it is,
  // even if the layout has become dirty since.
  if (relayout || lineCount == -1) Relayout();
  return lineCount;
}

int CTextObj::GetCrCount() {
  // Counted on first use, with -1 as the mark for not yet counted; the line feed count below works
  // the same way.
  if (crCount == -1) RebuildParagraphStarts();
  return crCount;
}

int CTextObj::GetLfCount() {
  if (lfCount == -1) RebuildParagraphStarts();
  return lfCount;
}

CDoubleRect CTextObj::GetBoundsPixels() {
  Relayout();
  // Bounds are in twips, 20 to a pixel, so 2000 becomes 100. An empty box is returned undivided.
  if (bounds.IsEmpty()) return bounds;
  return CDoubleRect(bounds.left / 20, bounds.top / 20, bounds.right / 20, bounds.bottom / 20);
}

void CTextObj::ComputeBounds(CDoubleRect& out, CSwf* /*writer*/, bool /*variant*/, int /*frame*/) {
  Relayout();
  out = bounds.IsEmpty() ? CDoubleRect(0, 0, 0, 0) : bounds;
}

void CTextObj::GetBoundsThroughMatrix(CDoubleRect& out, CSwf* writer, const CMatrix3& matrix, bool usePlacement) {
  out = CDoubleRect();
  if (!IsVisualObject()) return;
  // The box is carried first through the text's own matrix, then through `matrix`. A text that is
  // not visual leaves `out` empty.
  CMatrix3 own;
  if (usePlacement) {
    own = GetPlacementMatrix();
  } else {
    GetMatrix(own);
  }
  CDoubleRect box;
  ComputeBounds(box, writer, false, -2);
  out = own.Multiply(matrix).TransformRect(box);
}

void CTextObj::GetScreenRect(CRect& out, int frame, bool withHandles) {
  // The symbol's code works from the stored bounds, so they have to be current before it runs.
  Relayout();
  CSymbolObj::GetScreenRect(out, frame, withHandles);
}

void CTextObj::GetBoundsOnStage(CDoubleRect& out, CSwf* writer, int extra, bool usePendingTransform) {
  CSymbolObj::GetBoundsOnStage(out, writer, extra, usePendingTransform);
  if (!IsVisualObject()) return;
  // Lines that start left of (or above) the box still show on the stage.
  CDoubleRect local = GetBoundsRect(writer, true, false, -2);
  if (local.IsEmpty()) return;
  // The box only grows: a left edge of 0 with a line starting at -60 becomes -60, while a line
  // starting at 30 leaves it at 0.
  local.left = std::min(local.left, layoutTopLeft.x);
  local.top = std::min(local.top, layoutTopLeft.y);
  CMatrix3 m;
  const CDoubleRect widened = GetViewMatrix(m, usePendingTransform).TransformRect(local);
  // An empty or zero-sized result is replaced rather than joined, so that its position does not
  // stretch the rectangle.
  if (out.IsEmpty() || (out.Width() == 0 && out.Height() == 0)) out = widened;
  else out |= widened;
}

// ---- hooks of the content -----------------------------------------------------------------------

void CTextObj::InvalidateLayout() { CTextContent::InvalidateLayout(); }

int CTextObj::GetObjectSwfVersion() const {
  IDocRoot* root = GetDocRootInterface();
  // Without a document the version is 0, which the tests above treat like any version before 6.
  return root ? root->GetSwfVersion() : 0;
}

void CTextObj::SetObjectName(const CString& name) { AssignName(name); }

void CTextObj::OnBoundsChanged(const CDoubleRect& oldBounds, bool hadBounds) {
  (void)oldBounds, (void)hadBounds;
  // Neither argument matters here: whatever the old box was, bounds cached from it are out of
  // date.
  InvalidateBoundsCache();
}
