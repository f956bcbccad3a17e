// CTextContent: what a text object holds apart from its place in the movie
// tree: the characters, the font, kerning and colour runs, the paragraph
// formats, the text box and the options of an SWF edit field, the caret of
// in-place editing, and the results of the layout (lines, glyph positions,
// the per-character letters). CTextObj is a symbol that carries this
// content; the hooks at the end are where the symbol answers for it.
//
// Lengths are twips unless a member says otherwise; font sizes and the box
// height are pixels.
#pragma once

#include <vector>

#include "base/values/double_point.h"
#include "base/values/double_rect.h"
#include "platform/cstring.h"
#include "platform/system_fonts.h"
#include "text/font_style.h"

class CArchive;
class CEditTextCore;
class CMatrix3;
class CShapeRecords;
class CSwf;
class CSwfFont;
class CSwfGlyph;
class IStyleDocument;
struct SFontSelection;

// One laid-out glyph: the characters of its cluster, the first of them,
// its glyph, its font run and its position relative to the text's origin.
struct STextLetter {
  CString cluster;
  int charIndex = 0;
  CSwfGlyph* glyph = nullptr;
  int runIndex = 0;
  CDoublePoint position;
};

class CTextContent {
 public:
  enum TextType { kStatic = 0, kDynamic = 1, kInput = 2 };
  enum Alignment { kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2, kAlignJustify = 3, kAlignJustifyAll = 4,
                   kAlignJustifyAllButLast = 5 };
  // Mixed answers of the range getters.
  static constexpr int kMixedInt = -1;
  static constexpr BYTE kMixedFontType = 255;
  static constexpr double kMixedDouble = 1.7976931348623157e308;
  static constexpr int kMixedIndent = -2147483647 - 1;

  CTextContent();
  virtual ~CTextContent();
  CTextContent(const CTextContent&) = delete;
  CTextContent& operator=(const CTextContent&) = delete;

  // ---- stored data ------------------------------------------------------------------------
  std::vector<CFontStyle> fontRuns;
  std::vector<CKernStyle> kernRuns;
  std::vector<CColorStyle> colorRuns;
  std::vector<double> paraLineSpacing;
  std::vector<int> paraIndent;
  std::vector<int> paraAlignment;

  CString text;
  int textType = kStatic;
  CString variableName;
  bool textFromParent = false;
  bool html = false;
  bool border = false;
  bool selectable = false;
  bool multiline = true;
  bool wordWrap = true;
  bool password = false;
  int charLimit = 0;
  bool autoSizeHeight = true;
  bool fixedHeight = false;
  int boxLines = 1;
  int boxWidth = 0;
  int boxHeight = 50;
  bool marginsEnabled = false;
  int orientation = 0;
  BYTE embedFlags = 47;
  CString embedCharacters;
  bool deviceFonts = false;
  bool deviceFontName = false;
  int shareFonts = 3;
  int textDefinedAs = 2;
  double shapeQuality = 100;
  bool selectableInTimeline = true;
  bool customAntiAlias = false;
  int thickness = 0;
  int sharpness = 0;
  // In a button's hit state the whole box catches the mouse, not only the
  // letters' outlines (the gaps between letters miss otherwise).
  bool boundsAsHitArea = false;

  // ---- caret of in-place editing ------------------------------------------------------------
  int caretPos = -1;
  int caretLine = -1;
  int anchorPos = -1;
  int anchorLine = -1;
  int caretAtLineEnd = 0;
  int anchorAtLineEnd = 0;
  int scrollX = 0;
  int firstVisibleLine = 0;

  // ---- layout results (never stored) ----------------------------------------------------------
  CDoubleRect bounds;
  CDoublePoint layoutTopLeft;
  CDoublePoint startBoxSize{2147483647.0, 2147483647.0};
  int lineCount = -1;
  int crCount = -1;
  int lfCount = -1;
  bool layoutDirty = true;
  bool inRelayout = false;
  std::vector<int> paragraphStarts{0};
  std::vector<int> lineStarts;
  std::vector<CDoublePoint> lineOrigins;
  std::vector<CDoublePoint> charPositions;
  std::vector<CDoublePoint> lineAscentDescent;
  std::vector<CSwfFont*> swfFonts;  // owned
  std::vector<CSwfGlyph*> glyphs;
  std::vector<int> charToGlyph;
  std::vector<int> glyphToChar;
  std::vector<int> visualOrder;
  std::vector<BYTE> logAttrs;
  std::vector<DWORD> glyphCodePages;
  std::vector<int> deviceAdvances;
  int deviceFontHeight = 0;
  int layoutSwfVersion = 0;
  bool singleLetter = false;
  bool resizingBox = false;
  double firstGlyphOffset = 0;
  // The letters of the last layout, in the order they were placed.
  std::vector<STextLetter> letters;

  // ---- defaults -------------------------------------------------------------------------------
  // Resets everything to a new text (the given one, or empty): one run of
  // each kind with the default face at 36 pixels, one format per paragraph.
  void ResetContent(const CString& newText);

  // ---- kinds ----------------------------------------------------------------------------------
  bool IsStaticText() const { return textType == kStatic; }
  bool IsInputText() const { return textType == kInput; }
  bool IsDynamicText() const { return textType == kDynamic; }
  // Dynamic or input text, or text with device fonts or HTML.
  bool IsEditText() const { return textType != kStatic || UsesDeviceFonts(); }
  // Laid out as a field: margins enabled, or dynamic or input text.
  bool IsEditTextLayout() const { return marginsEnabled || textType != kStatic; }
  bool UsesDeviceFonts() const { return deviceFonts || deviceFontName || html; }
  // No device fonts and a font run in an aligned render mode.
  bool NeedsPixelAlignment() const;
  // `orientation` for static text, 0 for edit text.
  int GetEffectiveOrientation() const { return IsEditText() ? 0 : orientation; }
  bool IsVerticalOrientation() const {
    const int o = GetEffectiveOrientation();
    return o == 1 || o == 3;
  }

  // ---- run lookup -----------------------------------------------------------------------------
  int GetFontRunIndex(int charIndex) const;
  int GetKernRunIndex(int charIndex) const;
  int GetColorRunIndex(int charIndex) const;
  const CFontStyle& GetFontRunAt(int charIndex) const { return fontRuns[size_t(GetFontRunIndex(charIndex))]; }
  const CKernStyle& GetKernRunAt(int charIndex) const { return kernRuns[size_t(GetKernRunIndex(charIndex))]; }
  const CColorStyle& GetColorRunAt(int charIndex) const { return colorRuns[size_t(GetColorRunIndex(charIndex))]; }
  int GetRunFontType(int run) const;

  // ---- selection ------------------------------------------------------------------------------
  void GetSelRange(int& start, int& end, bool exact) const;
  // Puts the caret and the anchor back in order. With `resolve`, an end
  // after the last character of its line becomes an index before the next
  // character (its line follows); without, an end past the text becomes
  // the last character with its line-end flag (after edits and layouts).
  void NormalizeCaret(bool resolve);
  // Where the caret is drawn: the middle of its line across the lines, the
  // edge of its character along it (own coordinates, twips); (0, 0)
  // without a caret.
  CDoublePoint GetCaretPoint();
  // The word around the caret: back to the word stop at or before it,
  // forward to the next word stop after it (or the text's ends).
  void GetWordRangeAtCaret(int& start, int& end) const;
  // The characters between the caret and the anchor; empty without a
  // caret or with an empty selection.
  CString GetSelectedText();
  // The highlight of the characters [from, to): one rectangle per laid-out
  // character (own coordinates, twips), clipped to the box and shifted by
  // the field's scroll; axes exchanged for vertical text.
  std::vector<CDoubleRect> GetRangeRects(int from, int to) const;
  // The caret position nearest an own-coordinates point (twips): the
  // character before which a click there puts the caret.
  int CharIndexAtPoint(const CDoublePoint& own) const { return CharIndexAtPoint(own, nullptr); }
  // The same, telling in `atLineEnd` whether the place is the end of a
  // wrapped line (after its last character) rather than the start of the
  // next: a click past the end of a wrapped line stays on it.
  int CharIndexAtPoint(const CDoublePoint& own, bool* atLineEnd) const;

  // ---- caret keys of in-place editing (against the last layout) ----------------------------------
  enum ECaretMove {
    kCaretCharLeft, kCaretCharRight, kCaretWordLeft, kCaretWordRight, kCaretLineUp, kCaretLineDown,
    kCaretLineHome, kCaretLineEnd, kCaretPageUp, kCaretPageDown, kCaretTextHome, kCaretTextEnd,
    kCaretNextLineStart
  };
  // Where a caret key takes the caret from `pos`: a CR LF or LF CR pair
  // counts as one character; the line keys keep the caret's place along
  // the line; Home and End stop at the line's ends (End before its line
  // break); a page is the lines that fit in the box (static text: the
  // first or last line).
  int CaretTarget(int pos, ECaretMove move) const { return CaretTarget(pos, false, move, nullptr); }
  // The same from a caret that may stand at the end of a wrapped line
  // (`atLineEnd`, the place `pos` then being the next line's start): the
  // line keys take its line and its x from the end edge of that line's
  // last character. `targetAtLineEnd` (when given) tells whether the
  // target is such a line end: End, Up, Down and the page keys may stop
  // there. The text's end (Ctrl+End) lies before a final line break.
  int CaretTarget(int pos, bool atLineEnd, ECaretMove move, bool* targetAtLineEnd) const;
  // A line starts at `pos` whose previous line ends without a break (it
  // was wrapped there).
  bool IsWrapPoint(int pos) const;
  // The line the caret at `pos` is on: the wrapped line before it when
  // it stands at that line's end.
  int LineOfCaret(int pos, bool atLineEnd) const;
  // The paragraph holding `pos`: its first character and the next
  // paragraph's first (the text's end for the last).
  void ParagraphAt(int pos, int& start, int& end) const;
  // The laid-out line holding `pos`.
  int LineOfPosition(int pos) const;
  // The caret scrolled into view (in-place editing, after a layout): a
  // field whose lines do not all fit in its box shows the caret's line
  // (`wantedLine` when it is 0 or more), and one that does not wrap
  // scrolls along to the caret.
  void ScrollToCaret(int wantedLine);

  // ---- range getters (mixed sentinels when the range is not uniform) ---------------------------
  CString GetFontNameInRange(int start, int end) const;
  int GetFontSizeInRange(int start, int end) const;
  int GetBoldInRange(int start, int end) const;
  int GetItalicInRange(int start, int end) const;
  BYTE GetFontTypeInRange(int start, int end) const;
  double GetCharacterSpacingInRange(int start, int end) const;
  int GetAutoKernInRange(int start, int end) const;
  CColor GetColorInRange(int start, int end) const;
  double GetEffectiveCharacterSpacingInRange(int start, int end) const;
  int GetEffectiveAutoKernInRange(int start, int end) const;
  BYTE GetSelFontTypeForExport() const;
  BYTE GetRunFontTypeForExport(int run) const;
  COLORREF GetColorValueInRange(int start, int end) const;
  // The colour of a range as the SWF output uses it.
  CColor GetExportColor(int start, int end, bool forceReal) const;

  CString GetSelFontName() const;
  int GetSelFontSize() const;
  int GetSelBold() const;
  int GetSelItalic() const;
  BYTE GetSelFontType() const;
  double GetSelCharacterSpacing() const;
  int GetSelAutoKern() const;
  CColor GetSelColor() const;

  // ---- range setters --------------------------------------------------------------------------
  void SetFontNameInRange(int start, int end, const CString& face);
  void SetFontSizeInRange(int start, int end, int size);
  void SetBoldInRange(int start, int end, bool bold);
  void SetItalicInRange(int start, int end, bool italic);
  void SetFontTypeInRange(int start, int end, BYTE mode);
  void SetFontStyleInRange(int start, int end, const CFontStyle& style);
  void SetCharacterSpacingInRange(int start, int end, double spacing);
  void SetAutoKernInRange(int start, int end, bool on);
  void SetKernStyleInRange(int start, int end, const CKernStyle& style);
  void SetColorInRange(int start, int end, const CColor& colour);
  void SetColorStyleInRange(int start, int end, const CColorStyle& style);

  void SetSelFontName(const CString& face);
  void SetSelFontSize(int size);
  void SetSelBold(bool bold);
  void SetSelItalic(bool italic);
  void SetSelFontType(BYTE mode);
  void SetSelCharacterSpacing(double spacing);
  void SetSelAutoKern(bool on);
  void SetSelColor(const CColor& colour);

  // ---- whole-list operations ------------------------------------------------------------------
  void DeleteRunsInRange(int start, int end);
  void ExtendRunsForInsertion(int start, int end, int newParagraphs, bool useTemplate);
  void TrimRunsToText();
  void CollapseToFirstStyle();
  bool FontRunsEqual(const CTextContent& other) const;
  bool KernRunsEqual(const CTextContent& other) const;
  bool ColorRunsEqual(const CTextContent& other) const;

  // ---- paragraphs -----------------------------------------------------------------------------
  void RebuildParagraphStarts();
  int GetParagraphCount() const { return int(paragraphStarts.size()); }
  void GetParagraphRange(int start, int end, int& first, int& last) const;
  bool HasMixedParagraphs() const;
  double GetLineSpacingInRange(int start, int end) const;
  double GetSelLineSpacing() const;
  void SetLineSpacingInRange(int start, int end, double spacing);
  void SetSelLineSpacing(double spacing);
  int GetIndentInRange(int start, int end) const;
  int GetSelIndent() const;
  double GetIndentInRangePixels(int start, int end) const;
  double GetSelIndentPixels() const;
  void SetIndentInRange(int start, int end, double pixels);
  void SetSelIndent(double pixels);
  int GetAlignmentInRange(int start, int end) const;
  int GetSelAlignment() const;
  void SetAlignmentInRange(int start, int end, int alignment);
  void SetSelAlignment(int alignment);
  double GetLeftMargin(int paragraph) const;
  int GetLeftMarginTwips(int paragraph) const;
  // Replaces the text: one run of each kind (the first ones) over it, the
  // first paragraph's formats on every paragraph.
  void SetText(const CString& newText);
  // Replaces the characters [from, to) (clamped) by `with`, keeping the
  // runs and paragraph formats of the rest: the inserted characters take
  // the style of the character before them (after them at a paragraph's
  // start). What typing, pasting and replacing in a text go through.
  void ReplaceRange(int from, int to, const CString& with);
  void SetRightMargin(double pixels);

  // ---- fonts and glyphs of the runs --------------------------------------------------------------
  // The system font of a run; with `verify`, a face that is not installed
  // is settled (the run keeps its name; with `record` the substitution
  // joins the replaced-font list).
  SFontSelection CreateFontForRun(int run, bool verify, bool record);
  // The text's SWF font for a style: shared by runs that differ only in
  // size, unless they are pixel fonts.
  CSwfFont* FindOrCreateSwfFont(const CFontStyleCore& style, bool create);
  CSwfFont* GetSwfFontOfRun(int run);
  void ReleaseSwfFonts();
  // Break attributes, the glyphs of every character and the maps between
  // characters and glyphs.
  void BuildGlyphCache();
  // The characters whose outlines edit text embeds ("" for static text).
  CString GetEmbedCharactersText() const;
  const CString& GetEmbedCharacters() const { return embedCharacters; }
  void SetEmbedCharacters(const CString& characters);
  // The text shown does not survive the ANSI code page.
  bool NeedsUnicode() const;
  // The text shown: the characters, or (for text taking its parent's name)
  // what the movie object answers.
  virtual CString GetDisplayText() const { return text; }
  // The document whose styles glyph shapes use.
  virtual IStyleDocument* GetStyleDocument() const { return nullptr; }

  // ---- the text box -----------------------------------------------------------------------------
  // Ascent and descent (twips) of a line of the run, with the leading and
  // line spacing of lines after the first.
  CDoublePoint GetRunLineMetrics(int run, bool withLeading, double spacing);
  double HeightForLines(int lines);
  int LinesForHeight(double twips);
  void SetBoxLines(int lines, bool force);
  void SetBoxHeight(int pixels, bool force);
  // The box handles: 0 first-line indent, 1 left margin, 2 right margin
  // (box width), by orientation; any other number answers the centre.
  CDoublePoint GetBoxHandlePoint(int handle) const;
  // Up to three handle points (edit text shows handle 0 in place of 1);
  // answers how many were filled.
  int GetBoxHandlePoints(CDoublePoint* points, int count) const;

  // ---- layout -----------------------------------------------------------------------------------
  // Lays the text out into lines and letters (text_content_layout.cpp);
  // `unitScale` measures device text at unit view scale first.
  void LayoutText(bool unitScale);
  // The glyph cache rebuilt, then the layout.
  void Rebuild();

  // ---- options and copies (text_content_options.cpp) ---------------------------------------------
  // Each stores a changed value; the look-changing ones ask for a layout.
  void SetTextFromParent(bool on);
  void SetBoundsAsHitArea(bool on);
  void SetThickness(int value);
  void SetSharpness(int value);
  void SetCustomAntiAlias(bool on);
  void SetWordWrap(bool on);
  void SetMultiline(bool on);
  void SetFixedHeight(bool on);
  void SetPassword(bool on);
  void SetMaxChars(int limit);
  void SetBorder(bool on);
  void SetHtml(bool on);
  void SetSelectable(bool on);
  void SetAutoSizeHeight(bool on);
  void SetEmbedFlags(BYTE flags);
  void SetSelectableInTimeline(bool on);
  void SetShapeQuality(double quality);
  void SetOrientation(int value) { orientation = value; }
  void SetStaticText();
  void SetDynamicText();
  void SetInputText();
  void SetUseDeviceFonts(bool on);
  void SetMarginsEnabled(bool on);
  void SetVariableName(const CString& name);
  // Gives a box to text that becomes a field and has none: the width of its
  // current bounds (less the field's gutters).
  void GiveBoxWidthToFieldText();
  // Copies the text, runs, paragraphs, box and options (not the caret nor
  // `selectableInTimeline`).
  void CopyContentFrom(const CTextContent& other);
  // Equal text, runs, paragraphs, box and options.
  bool IsSameTextAs(const CTextContent& other) const;
  // A run larger than SWF text allows, or letters outside its coordinates.
  bool NeedsShapesForSize() const;
  bool IsHtmlForSwf5Plus(int swfVersion) const { return html && swfVersion >= 5; }
  bool IsMultilineOrNotInput() const { return !(IsInputText() && !multiline); }
  bool IsInputOrSelectable() const { return IsInputText() || (IsEditText() && selectable); }
  // The variable as seen from the clip that wraps a field: "text" without
  // one; a path from "/" or "_level" as it is; else a path from the
  // wrapper's parent ("..:" before a plain name, "../" before a path).
  CString GetWrapperVariablePath() const;
  // Whether a point (object coordinates) lies on a letter's ink or within
  // 30 twips of its outline.
  bool HitTestLetters(const CDoublePoint& point) const;
  // The outline of a letter of the last layout in the text's coordinates
  // (twips) and its colour; false for a letter without one (a space, a
  // device-font letter).
  bool GetLetterOutline(size_t letter, CShapeRecords& outline, CColor& colour) const;

  // ---- stored form (text_content_archive.cpp) ------------------------------------------------------------
  static constexpr BYTE kSchema = 45;
  // The fields after the symbol part and the version byte; `editing` says
  // whether the text is being edited in place (then the caret is stored).
  void StoreFields(CArchive& ar, bool editing) const;
  // Reads the fields of a stored version and converts older versions; then
  // the repairs after loading (line ends, run lengths, old formats).
  void LoadFields(CArchive& ar, BYTE version, bool editing);
  // The variable name normalised as a target path (slash paths stay slash
  // paths) and stored; true when it changed.
  bool SetVariableNameRaw(const CString& name);

  // ---- SWF records (text_content_swf.cpp) ----------------------------------------------------------------
  // DefineText2 when a colour run is not opaque.
  bool NeedsDefineText2() const;
  // The DefineText or DefineText2 tag of the letters; `fontIds` gives the
  // character id of each font run's font.
  // `runFonts` (optional): the font each run is written with, when it is
  // not the run's own (a font the output shares); its glyph numbers are
  // that font's.
  void WriteTextTag(CSwf& writer, int characterId, const std::vector<int>& fontIds,
                    const std::vector<CSwfFont*>* runFonts = nullptr);
  // The DefineEditText record of a file output: flags, font, colour, limit,
  // layout and texts (the variable name as the caller resolved it).
  void FillEditText(const CSwf& writer, CEditTextCore& edit, int characterId, int fontId,
                    const CString& variable) const;
  // Leading of an edit field: the first font's external leading and the
  // selection's line spacing, twips.
  int GetEditTextLeading() const;

  // ---- layout state ---------------------------------------------------------------------------
  virtual void InvalidateLayout() { layoutDirty = true; }
  void ClearLayoutDirty() { layoutDirty = false; }
  bool IsLayoutDirty() const { return layoutDirty; }

 protected:
  // ---- hooks the movie object answers ---------------------------------------------------------
  // The face the system settles on for a run whose face is not installed
  // (called once per such run); the default keeps the face.
  virtual void SettleRunFont(int run, bool record) { (void)run, (void)record; }
  // The first font, colour and kerning run of the document's text
  // template, when there is one (typing with the tool's settings).
  virtual bool GetTemplateStyles(CFontStyle& font, CColorStyle& colour, CKernStyle& kern) const {
    (void)font, (void)colour, (void)kern;
    return false;
  }
  // The text is its document's text template: its box width is the
  // document's remembered one.
  virtual void OnTemplateWidthChanged(int twips) { (void)twips; }
  // Drawn in outline mode: the layer's outline colour.
  virtual bool GetOutlineColor(CColor& colour) const {
    (void)colour;
    return false;
  }
  // The SWF version of the text's document (0 without one).
  virtual int GetObjectSwfVersion() const { return 0; }
  // The scale at which device text is shown on the stage.
  virtual CDoublePoint GetViewScale() const { return CDoublePoint(1, 1); }
  // The layout placed its letters (`letters`); the object makes its
  // per-character children from them.
  virtual void OnLettersPlaced() {}
  // The layout changed the bounds: cached bounds go, and the object keeps
  // its reference point where it was.
  virtual void OnBoundsChanged(const CDoubleRect& oldBounds, bool hadBounds) { (void)oldBounds, (void)hadBounds; }
  // The caret is scrolled into view after a layout (in-place editing), so
  // that a change made while the text is edited (its box, font or size
  // from a panel) leaves the caret's line shown.
  void ScrollCaretIntoView(int wantedLine) { ScrollToCaret(wantedLine); }
  // What loading asks of the movie object: its name (old files keep the
  // text or the variable there), making it a script target, and the
  // symbol's export option of some versions.
  virtual CString GetObjectName() const { return CString(); }
  virtual void SetObjectName(const CString& name) { (void)name; }
  virtual void MakeTargetable() {}
  virtual void SetSymbolExportOption(bool on) { (void)on; }

 private:
  struct LayoutLine;
  struct LayoutPass;
  // Breaking into lines (text_content_layout.cpp).
  void BreakEditLines(LayoutPass& pass);
  void BreakStaticLines(LayoutPass& pass);
  void PlaceLines(LayoutPass& pass);
  void MeasureDeviceAdvances(LayoutPass& pass, int height);
  // How a letter's outline maps into the text, and its box there; false for
  // a letter without an outline.
  bool GetLetterTransform(const STextLetter& letter, CMatrix3& toText, CDoubleRect& box) const;
  // Metrics of the first SWF font: font units, or pixels for device text.
  const SFontMetrics* FirstFontMetrics();

  template <class Run, class Equal, class Apply>
  bool SetRunsInRange(std::vector<Run>& runs, int start, int end, bool fastPathAlways, Equal holds, Apply apply,
                      std::vector<int>* insertedRuns = nullptr);
  template <class Run, class Get, class Same>
  bool GetRunValueInRange(const std::vector<Run>& runs, int start, int end, bool shortcutAtZero, Get get, Same same,
                          decltype(get(std::declval<const Run&>()))& out) const;
  void ResizeParagraphArrays();
  // Takes [start, end) out of the three run lists only.
  void DeleteFromRunLists(int start, int end);
  // Run lengths that do not add up to the text (a damaged file) are made
  // to: negative lengths count 0, runs past the end are cut, a short list
  // is lengthened by its last run.
  void RepairRunLengths();
};

// Lines of a text: CR, LF, CR LF and LF CR are each one break.
int CountParagraphs(const CString& text);

// Faces replaced while documents loaded (each pair once), for the load
// report, and variable names changed by loading.
void AddReplacedFont(const CString& requested, const CString& used);
// Whether `used` has the advance widths of `requested` (one of the metric
// clones of the common faces, or the same face): standing in for it, it
// keeps the text's layout.
bool IsMetricCompatibleFace(const CString& requested, const CString& used);
int GetReplacedFontCount();
bool HasReplacedFonts();
bool LookupReplacedFont(int index, CString& requested, CString& used);
void ClearReplacedFonts();
void AddVariableNameChange(const CString& oldName, const CString& newName);
int GetVariableNameChangeCount();
bool LookupVariableNameChange(int index, CString& oldName, CString& newName);
void ClearVariableNameChanges();
