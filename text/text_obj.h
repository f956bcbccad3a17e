// CTextObj: the movie object that shows text. A symbol (placed on
// timelines, with effects and events) that carries a CTextContent: the
// characters, runs, paragraphs, box and field options, and the layout.
#pragma once

#include <utility>
#include <vector>

#include "model/char_obj.h"
#include "model/symbol_obj.h"
#include "text/text_content.h"

class CShapeRecords;
class CSwf;

class CTextObj : public CSymbolObj, public CTextContent {
  DECLARE_SERIAL(CTextObj)
 public:
  static constexpr BYTE kSchema = CTextContent::kSchema;
  // Icons of the kinds of text.
  enum : int { kIconDynamic = 705, kIconInput = 710, kIconFieldStatic = 711, kIconStatic = 696 };

  CTextObj();
  explicit CTextObj(CDorvoObj* parent);
  CTextObj(const char16_t* text, CDorvoObj* parent);
  CTextObj(const CTextObj& other, CDorvoObj* parent);
  ~CTextObj() override;

  // The text the text tool edits in place (its caret is stored with it).
  static void SetDirectEditText(CTextObj* text);
  static CTextObj* GetDirectEditText();
  // New texts show "Text" while the application runs (not in batch work).
  static void SetDefaultTextEnabled(bool on);

  // Resets to a new text: the given one, or (with `allowDefaultText` and a
  // running application) "Text".
  void InitDefaults(const char16_t* text, bool allowDefaultText);
  void Serialize(CArchive& ar) override;
  // Copies text, runs, paragraphs, box and options of another text (not
  // the caret nor the selectable-in-timeline option).
  void CopyFrom(const CTextObj& other, bool copyScript);

  // ---- the object base ------------------------------------------------------------------------
  bool IsTextObj() const override { return true; }
  // A text keeps the flag itself; its letters are not descended into.
  void SetTextsSelectableInTimeline(bool selectable) override { SetSelectableInTimeline(selectable); }
  void DeleteContents() override;
  bool IsEquivalentTo(const CDorvoObj* other) const override;
  // The content of both texts is the same.
  bool IsSameTextAs(const CDorvoObj* other) const;
  CString GetTypeDisplayName() const override;
  CString GetTypeKeyword() const override;
  CString GetNameOrTypeName() const override;
  CString GetDisplayName() const override;
  CString GetContentText() const override { return GetDisplayText(); }
  int GetIconId() const override;
  int GetImageIndex() const override { return 18; }
  void OnParentNameChanged() override;
  // Text that takes mouse input itself gets no button events.
  bool AcceptsEventCategory4() const override;
  bool AcceptsEventCategory5() const override;
  // The trees show a text as one node: the expanded state is only stored,
  // and the effect list is its last child (its letters are not walked).
  void Expand(bool expand, bool recursive) override;
  void SetExpanded(bool expand, int reserved = 0) override;
  CDorvoObj* GetLastChild() const override;
  // The effect and event lists keep their selections consistent; the
  // letters have none to clean up.
  void NormalizeSelection() override;
  bool AcceptsEventCategory13() const override { return IsInputText(); }
  bool AcceptsEventCategory14() const override { return IsInputText(); }

  // ---- the placed object ----------------------------------------------------------------------
  bool IsDynamicOrInputText() const override { return !IsStaticText(); }
  // A field's box takes a new size (static text only scales), and it keeps
  // its axes: a turn stays in its placement.
  bool SupportsAspectLock() const override { return IsDynamicOrInputText(); }
  bool IsRotationRestricted() const override { return IsDynamicOrInputText() || HasSymbolEntries(); }
  CString GetVariableName() const override { return variableName; }
  void SetVariableName(const CString& name) override { CTextContent::SetVariableName(name); }
  // The field's password option and the symbol's protection passwords.
  using CSymbolObj::SetPassword;
  using CTextContent::SetPassword;
  bool IsDeviceFontText() const override { return UsesDeviceFonts(); }
  // A text catches the mouse on its letters unless the user chose its box
  // ("Use Text Bounding Box as Hit Area"), as a button's state or on its own.
  bool UsesBoundsForHitRectangle() override { return boundsAsHitArea; }
  int IsTextDefinedAsShapes(bool followDefault) override;
  double GetLetterFontSize(int fontStyleIndex) const override;
  // Dynamic and input text are always targets.
  bool IsNotTarget() const override { return IsStaticText() && !IsTarget(0); }
  // Per-letter effects place the letters of a text that scripts do not
  // address; a one-letter copy is not split again.
  bool IsSplitIntoLetters() const override { return !IsTarget(0) && !singleLetter; }
  bool GetTargetDefault(CSwf* writer, bool needName) override;
  bool IsExportTarget(CSwf* writer) override;
  // Edit text drawn from embedded outlines at the bottom of a masked clip
  // must be addressable for the mask to reach it.
  bool IsImplicitTarget() override;
  // Something to show: a border, a field, or a printable character.
  bool HasVisibleContent() const override;
  // Letters placed one by one stand in for the text's own placement.
  bool NeedsPlaceObject(CSwf* writer, bool cull) override;

  // ---- text queries -----------------------------------------------------------------------------
  // The text shown: the name of the nearest named ancestor (button states
  // skipped) for text taking its parent's name, else the characters.
  CString GetDisplayText() const override;
  // Laid out as a field.
  bool UsesFieldLayout() const { return IsEditTextLayout(); }
  bool IsFieldLike() const { return IsEditTextLayout(); }
  bool IsSelectableInTimeline() const { return IsEditText() || selectableInTimeline; }
  // "Share fonts": the text's own setting, or the scene's, or 2.
  int GetShareFontsSetting() const;
  // The shape quality after the reductions of the enclosing containers.
  double GetEffectiveShapeQuality() const;
  // One of the text's events is a Changed event.
  bool HasChangedEvent();
  // Below SWF 6 a dynamic or input text with a variable and a shown text
  // initialises the variable from its parent's frame actions.
  bool NeedsVariableInit(CSwf* writer) override;
  // If the variable holds the empty string it takes the value of "text"
  // (the parent timeline's first frame actions).
  void EmitVariableInit(CSwf* writer) override;
  // Minus the integer top-left corner of the box for fields whose SWF
  // bounds start at the origin; else (0, 0).
  CDoublePoint GetExportOriginOffset(CSwf* writer) const;
  // The placement moves by it, so that a field drawn from its corner shows
  // where its box is laid out.
  CDoublePoint GetRegistrationOffset() const override { return GetExportOriginOffset(nullptr); }
  int GetKindLabelId() const { return 9147; }
  // Relayouts when the layout is dirty; answers whether it did.
  bool Relayout();
  void RelayoutNow();
  int GetLineCount(bool relayout);
  int GetCrCount();
  int GetLfCount();
  // The laid-out box in pixels (empty stays empty).
  CDoubleRect GetBoundsPixels();
  // The laid-out box (twips, the text's own coordinates).
  void ComputeBounds(CDoubleRect& out, CSwf* writer, bool variant, int frame) override;
  // The box, widened to the layout's top-left corner, through the view
  // matrix.
  void GetBoundsOnStage(CDoubleRect& out, CSwf* writer, int extra, bool usePendingTransform) override;
  // The laid-out box through the given matrix times the placement (or the
  // own matrix); the letter children do not count.
  void GetBoundsThroughMatrix(CDoubleRect& out, CSwf* writer, const CMatrix3& matrix, bool usePlacement) override;
  void GetScreenRect(CRect& out, int frame, bool withHandles) override;

  // ---- the box on the stage (text_obj_box.cpp) -------------------------------------------------
  // The box height in pixels: a fixed-height field's own, else that of its
  // line count.
  double GetBoxHeightPixels();
  // The box handle (0-2) within reach of a device point, or -1.
  int HitTestBoxHandle(const CDoublePoint& devicePoint);
  // Drags a box handle to (x, y) in the text's coordinates: the indent,
  // the left margin or the box size change; the box keeps its corner.
  bool DragBoxHandle(int handle, double x, double y);
  // Scaling the text resizes its box instead of stretching the glyphs;
  // with `apply` the new matrix decides which point stays in place.
  bool ResizeBoxByMatrix(const CMatrix3& oldMatrix, const CMatrix3& newMatrix, bool apply);
  bool TransformGeometry(const CMatrix3& oldMatrix, const CMatrix3& newMatrix, bool apply, bool, bool) override {
    return ResizeBoxByMatrix(oldMatrix, newMatrix, apply);
  }
  bool ResizeGeometry(const CMatrix3& oldMatrix, const CMatrix3& newMatrix) override {
    return IsDynamicOrInputText() && ResizeBoxByMatrix(oldMatrix, newMatrix, true);
  }
  // The box as the property page shows it: pixels times the object's
  // horizontal (width, indent) or vertical (height) scale; the setters
  // divide by that scale and change nothing while it is 0. A pixel-aligned
  // centred field keeps an odd width so that its centre lands on a pixel.
  double GetBoxWidthScaled();
  void SetRightMarginScaled(double width);
  // A new box width (pixels, or pixels times the horizontal scale when
  // `scaled`) laid out so that the text's reference point stays where it is.
  void SetBoxWidthInPlace(double width, bool scaled);
  double GetSelIndentScaled() const;
  void SetSelIndentScaled(double indent);
  double GetBoxHeightScaled();
  void SetBoxHeightScaled(double height, bool force);

  // ---- the text tool's template (text_obj_template.cpp) --------------------------------------
  // This text is its document's text template.
  bool IsTextTemplate() const;
  // The template takes another text's options and box, and the font,
  // colour and paragraph format at its caret; its own text stays empty.
  void TakeSettingsFrom(const CTextObj& source);
  // The empty template takes the box width its document remembers.
  void SyncRightMarginWithOwner();
  // The typing style: the text page changed the template's character
  // format while the text tool's caret stood in `text` with nothing
  // selected, so what is typed there next takes the template's format
  // (null: none waits). Only compared, never followed.
  static void SetTypingStyleText(const CTextObj* text);
  static const CTextObj* GetTypingStyleText();
  // The characters [from, to) take the template's character format.
  void TakeTypingStyle(const CTextObj& templ, int from, int to);

  // ---- breaking apart (text_obj_break.cpp) -----------------------------------------------------
  // The text's place in its parent goes to a group of one text per letter
  // (each with its styles, where the letter was drawn); the text leaves its
  // parent and belongs to the caller. False, changing nothing, for a text
  // without a parent or without letters.
  bool BreakIntoLetters() override;
  // The same with one shape per letter (FillWithLetterShapes); the text's
  // effects and script go to the group, whose origin moves onto its
  // reference point. A group of one shape gives way to that shape, which
  // takes them instead.
  bool BreakIntoShapes() override;
  // The text's place goes to a group of one text per style run (a run that
  // spans lines gives one text per line), each drawn where its characters
  // were; the group carries the text's placement, effects and script. The
  // text leaves its parent and belongs to the caller. False, changing
  // nothing, without a parent or without anything shown.
  bool BreakIntoRunTexts();
  // Fill a new group with one text per letter (`allLetters`) or per run,
  // or with one shape per letter (its outline filled in its colour, named
  // by the text's face and its name, with the text's flags, placement and
  // colour transform); false when nothing was made.
  bool FillWithLetterTexts(CSymbolObj* group, bool allLetters) const;
  bool FillWithLetterShapes(CSymbolObj* group) const;
  // The ranges [start, end) of the characters shown that the run split
  // makes into texts: where no run, line or paragraph changes, line ends
  // left out, ranges of blanks only dropped.
  std::vector<std::pair<int, int>> GetRunPieces() const;
  // The letters' shapes merged into one graphic object, cut into pieces
  // (the arguments of CShapeCore::BreakIntoPieces); the pieces become a
  // group of shapes in the text's place. False, changing nothing, when
  // there is nothing to cut or the user cancelled.
  // One text per letter, then the group they went into is broken apart
  // in turn: the letters stand in the parent on their own.
  bool BreakApart(CSymbolObj* parent, POSITION pos) override;
  bool BreakIntoPieces(bool randomPolygons, bool randomMode, bool regularGrid, bool triangulateAll, int inflate,
                       int count1, int count2, int order, int orderSeed);
  bool BreakIntoPieces(const SPieceSettings& s) override {
    return BreakIntoPieces(s.randomPolygons, s.random, s.regularGrid, s.triangulate, s.inflate, s.columns, s.rows,
                           s.order, s.orderSeed);
  }
  // A new text flow (0-3, as the orientation) laid out so that the text's
  // reference point stays where it is.
  void SetTextFlowInPlace(int flow);
  // ---- letters (text_obj_letters.cpp) ----------------------------------------------------------
  // One letter object (CCharObj) per laid-out glyph, at the head of the
  // children, placed at the centre of its glyph's box; the text keeps the
  // glyph records they read. Letters are never stored nor copied: they are
  // made again whenever they are needed. Answers how many were made.
  int MakeLetterChildren() override;
  void DropLetterChildren() override;
  // A letter of a one-character model text styled as this text's first
  // character, kept by the writer with its model; its character is
  // written: its glyph's shape when the letters go out as shapes, else a
  // one-letter copy of the model.
  CSimpleSymbolObj* MakeStyledLetter(CSwf* writer, const CString& character) override;
  int GetLetterChildCount() const;
  // The child at a position of the children list (null past the end).
  CDorvoObj* GetChildAtIndex(int index) const;
  // Where the first letter with a character in this output sits (twips).
  CPoint GetFirstLetterPosition() const;
  // The letters go out one by one: per-letter text effects, or text
  // defined as shapes; never on the stage.
  bool ExportsChildrenInline(CSwf* writer) override;
  // The text's own depth, and one per visible letter going out alone.
  int GetExportChildCount(CSwf* writer) override;
  // The text's own export flags; its letters hold none.
  void ResetExportFlags() override;
  // The letters can go out one by one: they exist, the text has fonts, and
  // every visible letter has its placement (and, for text defined as
  // shapes, its glyph's character).
  bool CanExportChildrenInline() const override;
  // The text's own depths, then one range per visible letter when the
  // letters go out one by one.
  void AllocateDepths(CSwf* writer, int& counter, int& outFirst, int& outOwn, CDorvoObj* subtree) override;

  // ---- SWF output (text_obj_swf.cpp) --------------------------------------------------------------
  // The text's definition: its fonts, then DefineText, DefineEditText or
  // (for the built-in player) the private tag of the live object; dynamic
  // and input text with a variable or Changed events is wrapped in a clip.
  // True when the definition was written (now or earlier in this output).
  bool WriteToSwf(CSwf* writer, bool lettersAllowed);
  // Letters may go out one by one unless the caller needs one character.
  bool WriteDefinition(CSwf* writer, bool force, int frame) override;
  // Per compile: the letters that go out one by one are made afresh.
  void UpdateCachedPlacement(CSwf* writer, bool force = false) override;
  // The warnings about transforms a device-font text cannot be shown
  // through, in the writer's trace output.
  void WarnDeviceFontTransform(CSwf* writer, const CMatrix3* placement, const CColorTransform* colourTransform);
  // What those warnings say (empty when the text uses no device fonts or
  // is shown as it is): the placement (or its own matrix, or the first of
  // its parents' that changes it), and an alpha of the colour transform.
  CString DescribeDeviceFontTransform(const CMatrix3* placement, const CColorTransform* colourTransform);
  // The check after a movie opens: a device-font text shown through such a
  // matrix gets warning 6078 ("Device font with stretch, mirror, rotation,
  // skew or alpha"), unless the user turned it off. True when it was shown.
  bool CheckDeviceFontTransform();
  // The placement: in file output first the device-font warnings; pixel-
  // aligned text is moved to whole pixels of its parent; the text edited in
  // place on the stage is placed with ratio 65535.
  void WritePlaceObject(CSwf* writer, int id, const CString& name, const CMatrix3* matrix, const CColorTransform* cx,
                        int blend, const CFilterListHandle& filters, int depth, bool move, bool isMask,
                        double ratioFraction) override;
  // The character id of the field inside its wrapper clip (-1 when not
  // wrapped in this output).
  int GetInnerCharacterId() const { return m_innerId; }
  void InvalidateLayout() override;

  // A point of the box (reference-point kind) in the parent's coordinates,
  // and the move that brings it back to where it was: a text grows from
  // its reference point as it is typed.
  CDoublePoint GetBoundsPointInParent(int kind);
  void KeepBoundsPointAt(int kind, const CDoublePoint& where);

 protected:
  // ---- hooks of the content -------------------------------------------------------------------
  int GetObjectSwfVersion() const override;
  CString GetObjectName() const override { return GetName(); }
  void SetObjectName(const CString& name) override;
  void MakeTargetable() override { SetTargetable(true); }
  // The symbol's export option that old text records held is the one the
  // symbol record stores now.
  void SetSymbolExportOption(bool on) override { SetPhysics(on); }
  void OnBoundsChanged(const CDoubleRect& oldBounds, bool hadBounds) override;
  void OnTemplateWidthChanged(int twips) override;
  bool GetTemplateStyles(CFontStyle& font, CColorStyle& colour, CKernStyle& kern) const override;

 private:
  void ConstructText(const char16_t* text, bool allowDefaultText);
  bool IsEditedInPlace() const;
  // A group under the parent with the text's flags and name.
  CSymbolObj* MakeBreakGroup(CDorvoObj* parent) const;
  // A text of the characters [start, end) with their styles, placed so
  // that they are drawn where they are drawn here (in this text's own
  // coordinates). With `shown`, the piece shows those characters instead,
  // in the styles of [start, end).
  CTextObj* MakePieceText(CDorvoObj* owner, int start, int end, const CString* shown = nullptr) const;
  // The script text goes to another symbol (whose events follow it).
  void MoveScriptTo(CSymbolObj& to);
  // A letter's glyph shape as written, and where and how it is placed.
  struct SLetterShape {
    int id = -1;
    CMatrix3 matrix;
    CColorTransform paint;
  };
  bool UsesGlyphColours(const CSwf& w) const;
  bool WriteLetterShape(CSwf& w, const STextLetter& letter, SLetterShape& out);
  // The glyph shape of each letter, placed in a sprite that stands for the
  // text; answers the sprite's id.
  int WriteLetterShapes(CSwf& w);
  // Each letter child takes its glyph's shape as its character, and the
  // matrix and colour that draw it where the layout put it.
  void GiveLettersTheirShapes(CSwf& w);
  // Each letter child takes the character of a one-letter copy of the text
  // (shared by letters of one glyph, size and colour), placed where the
  // letter is drawn.
  void GiveLettersOneLetterCopies(CSwf& w);
  // Writes the wrapper clip of a dynamic or input field (file output).
  void WriteWrapper(CSwf& w, int textId);

  int m_innerId = -1;
  // The letter children were made for an output (and go with the next one
  // that needs none).
  bool m_lettersForExport = false;
  // The glyph records of the letter children.
  std::vector<CLetterGlyph> m_letterGlyphs;
};
