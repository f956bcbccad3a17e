/*
 * Turns a text such as "-all+symbolname" into one flag for each control of a page, true where the
 * control is to stay disabled. Constant tables pair names with control ids, one table for the
 * header and one for each kind of page. Lookup resolves a single name or number through them;
 * Disabled cuts the text into items, asks Lookup about each and lets later items override earlier
 * ones. No control is touched here: ids come in and flags go out in the same order. The tables are
 * the only shared data, so calls may come in any order.
 */
#include "properties/shape/object_page_named_controls.h"

#include <algorithm>
#include <initializer_list>

#include "properties/shape/shape_page.h"

namespace named_controls {

namespace {

using P = CObjectPage;

// One name and the ids it stands for. An initializer_list only points at its array; that array
// lives as long as the tables because SKey is a plain aggregate filled with braces at namespace
// scope. Giving SKey a constructor that stores the list would leave `ids` dangling.
struct SKey {
  const char16_t* name;
  std::initializer_list<int> ids;
};

// The header's controls; the tool's name shows where a tool's defaults are
// edited.
constexpr int kToolName = P::kHeaderToolName;
// Searched after the page's own table. A control added to the header needs its id under
// "allSymbol" as well as under a name of its own, since the group is not built from the single
// names.
const SKey kHeaderKeys[] = {
    {u"allSymbol", {P::kHeaderName, P::kHeaderTarget, P::kHeaderLibrary, P::kHeaderIcon, P::kHeaderLink, kToolName}},
    {u"symbolname", {P::kHeaderName}},
    {u"targetable", {P::kHeaderTarget}},
    {u"AddToLibrary", {P::kHeaderLibrary}},
    {u"PanelIcon", {P::kHeaderIcon}},
    {u"SymbolHyperlink", {P::kHeaderLink}},
    {u"ToolName", {kToolName}},
};

// The fill's controls: its kind, the gradient's type, colours,
// transform, spread, bitmap settings, picture texts and buttons, the library
// picker and the gradient bar.
#define KOVRIN_FILL_CONTROLS                                                                                      \
  P::kFillKind, P::kFillTransform, P::kFitToShape, P::kFillColor, P::kGradientEnd, P::kGradientType, P::kSpreadMode, \
      P::kBitmapType,                                                                                              \
      P::kFocalPoint, P::kImageInfo, P::kImageDetails, P::kImageOpen, P::kImageReload, P::kShapePicker,              \
      P::kGradientBar, P::kFillOptions, P::kFillPreview, P::kImageFileName, P::kImageEncodedInfo
// Group names and single names overlap on purpose of the sign syntax: "-LineStyle+LineStyleCombo"
// first disables the style, the width and the spin button, then frees the style alone.
// "LineAddToLibrary" and "FillAddToLibrary" give the same two ids, so
// "-LineAddToLibrary+FillAddToLibrary" ends with both enabled.
const SKey kShapeKeys[] = {
    {u"sizing", {P::kShapeWidth, P::kShapeHeight}},
    {u"LineStyle", {P::kLineStyle, P::kLineWidth, P::kThicknessSpin}},
    {u"FillStyle", {KOVRIN_FILL_CONTROLS}},
    {u"FillOptionsButton", {P::kFitToShape, P::kFillOptions}},
    {u"XSizeIcon", {P::kShapeWidth}},
    {u"YSizeIcon", {P::kShapeHeight}},
    {u"LineWidthLabel", {P::kLineWidth}},
    {u"PicPlaceholder", {P::kFillPreview}},
    {u"PicturePreview", {P::kFillPreview}},
    {u"PictureTextCtrl2", {P::kImageInfo}},
    {u"PictureTextCtrl3", {P::kImageEncodedInfo}},
    {u"XSizeEdit", {P::kShapeWidth}},
    {u"YSizeEdit", {P::kShapeHeight}},
    {u"LineStyleCombo", {P::kLineStyle}},
    {u"FillStyleCombo", {P::kFillKind}},
    {u"FillColor", {P::kFillColor, P::kGradientEnd}},
    {u"GradientType", {P::kGradientType}},
    {u"SpreadMode", {P::kSpreadMode}},
    {u"BitmapType", {P::kBitmapType}},
    {u"LineWidthEdit", {P::kLineWidth, P::kThicknessSpin}},
    {u"DefineAsFont", {P::kFillOverlaps}},
    {u"LinearRGB", {P::kLinearRgb}},
    {u"FocalLabel", {P::kFocalPoint}},
    {u"PictureTextCtrl", {P::kImageFileName}},
    {u"ImagePropertiesButton", {P::kImageDetails}},
    {u"ImageOpenButton", {P::kImageOpen}},
    {u"ImageRefreshButton", {P::kImageReload}},
    {u"LibraryPlaceholder", {P::kShapePicker}},
    {u"LibraryPicker", {P::kShapePicker}},
    {u"LineAddToLibrary", {P::kShapeLibrary, P::kEditTarget}},
    {u"FillAddToLibrary", {P::kShapeLibrary, P::kEditTarget}},
    {u"GradientEditCtrl", {P::kGradientBar}},
};
#undef KOVRIN_FILL_CONTROLS

// A number field with a spin button lists both ids, because disabling the field alone would leave
// the arrows usable. "RightMargin" gives kBoxWidth, not kTextMargins, which belongs to "Margins".
const SKey kTextKeys[] = {
    {u"FontDetails", {P::kFontFace, P::kFontSize, P::kTextColor, P::kTextBold, P::kTextItalic, P::kFontType}},
    {u"Formatting",
     {P::kTextAlign, P::kTextMargins, P::kTextIndent, P::kTextIndentSpin, P::kBoxWidth, P::kTextAutoHeight,
      P::kBoxHeight, P::kTextWordWrap, P::kTextAutoKern, P::kTextSpacing, P::kTextSpacingSpin, P::kTextLeading,
      P::kTextLeadingSpin, P::kFlashType}},
    {u"InputText", {P::kTextVariable, P::kTextMaxChars}},
    {u"TrackAsMenu", {P::kTextTrackAsMenu}},
    {u"Font", {P::kFontFace}},
    {u"Size", {P::kFontSize}},
    {u"TextColor", {P::kTextColor}},
    {u"EmbeddedCharacters", {P::kCharacterOptions}},
    {u"Bold", {P::kTextBold}},
    {u"Italic", {P::kTextItalic}},
    {u"Alignment", {P::kTextAlign}},
    {u"TextFlow", {P::kTextFlow}},
    {u"FontType", {P::kFontType}},
    {u"InsertCharacter", {P::kInsertCharacter}},
    {u"TextType", {P::kTextType}},
    {u"Margins", {P::kTextMargins}},
    {u"Indent", {P::kTextIndent, P::kTextIndentSpin}},
    {u"RightMargin", {P::kBoxWidth}},
    {u"AutoHeight", {P::kTextAutoHeight}},
    {u"BoxHeight", {P::kBoxHeight}},
    {u"AutoKern", {P::kTextAutoKern}},
    {u"HTML", {P::kTextHtml}},
    {u"WordWrap", {P::kTextWordWrap}},
    {u"CharacterSpacing", {P::kTextSpacing, P::kTextSpacingSpin}},
    {u"LineSpacing", {P::kTextLeading, P::kTextLeadingSpin}},
    {u"Selectable", {P::kTextSelectable}},
    {u"Border", {P::kTextBorder}},
    {u"Password", {P::kTextPassword}},
    {u"MultiLine", {P::kTextMultiline}},
    {u"UseDeviceFonts", {P::kTextDeviceFonts}},
    {u"FlashType", {P::kFlashType}},
    {u"Variable", {P::kTextVariable}},
    {u"MaxChars", {P::kTextMaxChars}},
    {u"EditText", {P::kEditText}},
};

// The target frame is one field, typed or chosen from its list: it
// answers both the edit's key and the menu button's.
const SKey kSceneKeys[] = {
    {u"BackgroundTint", {P::kSceneBackgroundRole, P::kSceneTintLabel, P::kSceneBackground}},
    {u"onclick", {P::kSceneClickAction, P::kSceneClickLabel}},
    {u"overlap", {P::kSceneOverlapLabel, P::kSceneOverlap, P::kSceneFramesLabel}},
    {u"link", {P::kSceneUrlLabel, P::kSceneLinkGroup, P::kSceneUrl, P::kSceneTargetLabel, P::kSceneTarget}},
    {u"movieprops", {P::kMovieProperties}},
    {u"labelscene", {P::kSceneLabel}},
    {u"anchor", {P::kSceneAnchor}},
    {u"UseAsBackground", {P::kSceneBackgroundRole}},
    {u"LinkLabel", {P::kSceneUrlLabel}},
    {u"URLFrame", {P::kSceneLinkGroup}},
    {u"FrameLabel", {P::kSceneTargetLabel}},
    {u"Frame", {P::kSceneTarget}},
    {u"FrameMenu", {P::kSceneTarget}},
};

// "TrackAsMenu" also stands in the text, button and group tables with ids that depend on the page,
// so the box id given to Lookup decides which control is meant: here it is kClipTrackAsMenu.
const SKey kClipKeys[] = {
    {u"display", {P::kClipClosedDisplay, P::kClipDisplayLabel, P::kClipDisplaySuffix}},
    {u"BgndCheckerboard", {P::kClipCheckerboard}},
    {u"BgndColor", {P::kClipSingleColour}},
    {u"BackgroundColor", {P::kClipBackground}},
    {u"StopAtEnd", {P::kClipLoop}},
    {u"Masked", {P::kClipMasked}},
    {u"TrackAsMenu", {P::kClipTrackAsMenu}},
    {u"DisplayClosed", {P::kClipClosedDisplay}},
    {u"BackgroundGroup", {P::kClipBackgroundGroup}},
    {u"DisplayClosedLabel", {P::kClipDisplayLabel}},
    {u"DisplayClosedSuffix", {P::kClipDisplaySuffix}},
    {u"OpenSprite", {P::kClipOpenInLayout}},
    {u"ExpandSprite", {P::kClipEditInPlace}},
    {u"CloseSprite", {P::kClipClose}},
};

// The ids are those CreateButtonBox gives its check boxes; an option added there can be disabled
// by name only once it has a row here.
const SKey kButtonKeys[] = {
    {u"TrackAsMenu", {P::kTrackAsMenu}},       {u"HasOverState", {P::kHasOver}},
    {u"HasDownState", {P::kHasDown}},          {u"HasHitState", {P::kHasHit}},
    {u"AlwaysUseBoundingBox", {P::kUseBoundingBox}}, {u"ShowAllStates", {P::kShowAllStates}},
};

// The group page's check box has the same id as the button page's, so both tables name
// kTrackAsMenu.
const SKey kGroupKeys[] = {{u"TrackAsMenu", {P::kTrackAsMenu}}};

// "FillAddToLibrary" gives the link button here, but the library controls on the shape page. Of
// the video settings only the streaming box has a name; the others are reached by their id number
// or by "all".
const SKey kMediaKeys[] = {
    {u"Properties", {P::kMediaDetails}},     {u"Import", {P::kMediaImport}},
    {u"Reload", {P::kMediaReload}},          {u"LibraryPicker", {P::kMediaPicker}},
    {u"LibraryPlaceholder", {P::kMediaPicker}}, {u"FillAddToLibrary", {P::kMediaLink}},
    {u"MediaInfoEdit", {P::kMediaInfo}},     {u"Streaming", {P::kVideoStreaming}},
};

// "dimensions" and "urlcontrols" are pairs; "Width", "Height", "Url" and "ExternalUrlBrowse" reach
// their halves, so "-dimensions+Height" leaves only the width disabled.
const SKey kExternalKeys[] = {
    {u"dimensions", {P::kExternalWidth, P::kExternalHeight}},
    {u"urlcontrols", {P::kExternalUrl, P::kExternalBrowse}},
    {u"Url", {P::kExternalUrl}},
    {u"ExternalUrlBrowse", {P::kExternalBrowse}},
    {u"Width", {P::kExternalWidth}},
    {u"Height", {P::kExternalHeight}},
    {u"AutoPlay", {P::kExternalAutoPlay}},
    {u"Automatic", {P::kExternalAutomatic}},
};

// Appends the ids of the first row whose name matches, without regard to case, and answers whether
// there was one. A second row with the same name in one table would never be reached. `out` is
// left as it was when nothing matches.
template <size_t N>
bool Find(const SKey (&keys)[N], const CString& key, SNamed& out) {
  for (const SKey& k : keys) {
    if (key.CompareNoCase(CString(k.name)) != 0) continue;
    out.ids.insert(out.ids.end(), k.ids.begin(), k.ids.end());
    return true;
  }
  return false;
}

// Chooses the table by the page's box id. An id without a table answers false, which lets Lookup
// go on to the header's names and to numbers.
bool FindPageKey(int boxId, const CString& key, SNamed& out) {
  switch (boxId) {
    case P::kShapeBox: return Find(kShapeKeys, key, out);
    case P::kTextBox: return Find(kTextKeys, key, out);
    case P::kSceneBox: return Find(kSceneKeys, key, out);
    case P::kClipBox: return Find(kClipKeys, key, out);
    case P::kButtonBox: return Find(kButtonKeys, key, out);
    case P::kGroupBox: return Find(kGroupKeys, key, out);
    case P::kMediaBox: return Find(kMediaKeys, key, out);
    case P::kExternalBox: return Find(kExternalKeys, key, out);
    default: return false;
  }
}

// A control's id written out: digits only, of a sensible size.
bool ParseId(const CString& key, int& id) {
  // Seven digits at most keep the value at 9999999 or below, so the sum cannot overflow an int.
  if (key.IsEmpty() || key.GetLength() > 7) return false;
  id = 0;
  for (int i = 0; i < key.GetLength(); ++i) {
    if (key[i] < u'0' || key[i] > u'9') return false;
    // Builds the number from the left: "42" gives 4, then 4 * 10 + 2 = 42. A text like "12a" fails
    // with 12 already in `id`, so callers use `id` only after a true answer.
    id = id * 10 + int(key[i] - u'0');
  }
  return true;
}

}  // namespace

// Tries "all", then the page's names, then the header's, then a plain number. A number is taken as
// it is, without a check that the page has such a control; an id that matches none simply has no
// effect in Disabled.
SNamed Lookup(int boxId, const CString& key) {
  SNamed out;
  if (key.CompareNoCase(CString(u"all")) == 0) {
    out.every = true;
    return out;
  }
  // A page's own name comes first: the page may give a header name more.
  if (FindPageKey(boxId, key, out)) return out;
  if (Find(kHeaderKeys, key, out)) return out;
  int id = 0;
  if (ParseId(key, id)) out.ids.push_back(id);
  return out;
}

std::vector<bool> Disabled(int boxId, const CString& disabledText, const std::vector<int>& ids) {
  CString text;
  for (int i = 0; i < disabledText.GetLength(); ++i)
    if (disabledText[i] != u' ' && disabledText[i] != u'\t') text += disabledText[i];
  // Everything starts enabled, so an empty text disables nothing.
  std::vector<bool> out(ids.size(), false);
  int i = 0;
  while (i < text.GetLength()) {
    const char16_t sign = text[i];
    // Past the first item the scan below stops only at a sign or at the end, so this can end the
    // loop only at the very start: "all-link" disables nothing.
    if (sign != u'-' && sign != u'+') break;
    int end = i + 1;
    while (end < text.GetLength() && text[end] != u'-' && text[end] != u'+') ++end;
    // Takes the name between two signs. In "-all+symbolname" the first item runs from 0 to 4 and
    // gives "all", the second from 4 to 15 and gives "symbolname". A sign with nothing after it
    // names nothing and is passed over.
    const SNamed named = Lookup(boxId, text.Mid(i + 1, end - i - 1));
    for (size_t k = 0; k < ids.size(); ++k) {
      // A negative id means a control without one, so it is never matched by id, but "all" still
      // covers it. An id that occurs several times is matched at each of its places.
      const bool hit =
          named.every || (ids[k] >= 0 && std::find(named.ids.begin(), named.ids.end(), ids[k]) != named.ids.end());
      // The last item that names a control decides: after "-all+symbolname" each flag is true
      // except the one for kHeaderName.
      if (hit) out[k] = sign == u'-';
    }
    i = end;
  }
  return out;
}

}  // namespace named_controls
