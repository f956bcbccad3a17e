// The text page's data: the font face, size and render mode of the selected
// texts (a text whose runs differ counts as undetermined for that field),
// their FlashType thickness and sharpness, their characters, the characters
// of their fonts they embed, and the
// apply step that sets them over every text's whole range, as one undo
// entry. No toolkit header.
#pragma once

#include <vector>

#include "base/values/color.h"
#include "platform/cstring.h"
#include "properties/page_values.h"

class CDorvoDoc;
class CDorvoObj;
class CTextObj;

struct TextPageValues {
  Mixed<CString> face;
  Mixed<int> size;
  // The render mode (0..5) and, for the FlashType modes, the anti-alias
  // thickness and sharpness.
  Mixed<int> fontType;
  Mixed<int> thickness, sharpness;
  // Whether the texts draw with the advanced anti-alias (the FlashType
  // thickness and sharpness above).
  Mixed<bool> customAntiAlias;
  // The box in pixels times each text's scale: its width (the laid-out
  // width while the box follows the text), and its height, which only
  // fields (dynamic and input text) take.
  Mixed<double> boxWidth, boxHeight;
  bool boxHeightEditable = false;
  // A field's height is kept in pixels, or in lines of its first format
  // (the page's "Height"/"Lines" choice); its number of lines.
  Mixed<bool> heightInPixels;
  Mixed<int> boxLines;
  // The characters, lines separated by single CR characters; editable
  // while no text shows its parent's name in their place and none is
  // locked here.
  Mixed<CString> text;
  bool textEditable = false;
  // The characters of the fonts the texts embed (flags of the Character
  // Options dialog) and the listed ones.
  Mixed<int> embedFlags;
  Mixed<CString> embedCharacters;
  // Only fields (dynamic and input text) that draw with the movie's own
  // outlines embed a chosen set, and none is locked here.
  bool embedEditable = false;
  // The direction static text flows in (0-3); only static text without
  // device fonts can flow otherwise, and none may be locked here.
  Mixed<int> textFlow;
  bool flowEditable = false;
  // Character formats over the whole text (a text whose runs differ is
  // undetermined): colour, bold, italic, auto-kern, letter spacing (percent
  // of the font size).
  Mixed<CColor> color;
  Mixed<bool> bold, italic, autoKern;
  Mixed<double> letterSpacing;
  // Letter spacing is for static text the movie draws itself: fields and
  // device-font or HTML text lay out without it, and show 0.
  bool letterSpacingEditable = false;
  // Paragraph formats: alignment (0 left, 1 centre, 2 right, 3 full; text
  // that flows also 4 full on every line, 5 full but the last line),
  // first-line indent (pixels), leading (extra space between lines,
  // percent).
  Mixed<int> alignment;
  Mixed<double> indent, leading;
  // The kind (0 static, 1 dynamic, 2 input), the box's margins and auto
  // height, and the options of fields.
  Mixed<int> textType;
  Mixed<bool> margins, autoHeight;
  Mixed<bool> wordWrap, html, border, selectable, password, multiline, deviceFonts, trackAsMenu;
  // Static text that shows the name of its parent in place of its
  // characters.
  Mixed<bool> textFromParent;
  // The text's box, not its letters, catches the mouse in a hit area.
  Mixed<bool> boundsAsHitArea;
  Mixed<CString> variable;
  Mixed<int> maxChars;
  // The options of fields apply to dynamic and input text only; the
  // maximum characters to input text only.
  bool fieldOptionsEditable = false;
  bool maxCharsEditable = false;
  // HTML needs SWF 5: before it the box is off and shows unchecked. Static
  // text always sizes its box to its lines: auto height shows checked and
  // is fixed.
  bool htmlEditable = false;
  bool autoHeightEditable = false;
  // Before SWF 5 a field nobody addresses shows its value under its own
  // name: the variable field then reads kUseObjectName and is disabled.
  bool variableIsObjectName = false;
  // Some text is locked here, or is an instance of a library symbol: the
  // page shows its values and takes no edit at all.
  bool readOnly = false;
  // "Track as menu" matters only for texts exported as buttons.
  bool trackAsMenuEditable = false;
  // The text tool's template is shown (nothing selected): no undo.
  bool templateMode = false;
  int textCount = 0;
};

struct TextPageEdits {
  Edit<CString> face;
  Edit<int> size;
  Edit<int> fontType;
  Edit<int> thickness, sharpness;
  Edit<bool> customAntiAlias;
  Edit<double> boxWidth, boxHeight;
  Edit<bool> heightInPixels;
  Edit<int> boxLines;
  Edit<CString> text;
  Edit<int> embedFlags;
  Edit<CString> embedCharacters;
  Edit<int> textFlow;
  Edit<CColor> color;
  Edit<bool> bold, italic, autoKern;
  Edit<double> letterSpacing;
  Edit<int> alignment;
  Edit<double> indent, leading;
  Edit<int> textType;
  Edit<bool> margins, autoHeight;
  Edit<bool> wordWrap, html, border, selectable, password, multiline, deviceFonts, trackAsMenu;
  Edit<bool> textFromParent;
  Edit<bool> boundsAsHitArea;
  Edit<CString> variable;
  Edit<int> maxChars;
  bool Any() const {
    return heightInPixels.set || boxLines.set || face.set || size.set || fontType.set || thickness.set || sharpness.set || customAntiAlias.set || boxWidth.set || boxHeight.set ||
           text.set || embedFlags.set || embedCharacters.set || textFlow.set || color.set || bold.set || italic.set ||
           autoKern.set || letterSpacing.set || alignment.set || indent.set || leading.set || textType.set ||
           margins.set || autoHeight.set || wordWrap.set || html.set || border.set || selectable.set || password.set ||
           multiline.set || deviceFonts.set || trackAsMenu.set || variable.set || maxChars.set ||
           textFromParent.set || boundsAsHitArea.set;
  }
};

// What the variable field shows while the field's name serves (and what,
// typed there, means no variable of its own).
inline constexpr const char16_t* kUseObjectName = u"<use object name>";

// The ranges of the FlashType settings.
inline constexpr int kMaxFlashTypeThickness = 200;
inline constexpr int kMaxFlashTypeSharpness = 400;
// The limits of the typed paragraph and spacing values.
inline constexpr double kMaxIndentPixels = 720;
inline constexpr double kMaxSpacingPercent = 1000;
inline constexpr int kMaxTextChars = 65535;
// The largest box side the page takes (pixels): SWF coordinates end there.
inline constexpr double kMaxBoxPixels = 100000;
// The most lines a field's box is given.
inline constexpr int kMaxBoxLines = 10000;

namespace text_page {

std::vector<CTextObj*> Texts(const std::vector<CDorvoObj*>& objects);
TextPageValues Read(const std::vector<CTextObj*>& texts);
// An empty face, a size below 1, a render mode outside 0..5, a thickness
// or sharpness outside its range, or a box size that is negative, not a
// number or beyond kMaxBoxPixels is refused (false, nothing written). A
// width gives every text a box of its own (margins on); a height is
// refused while a static text is selected; a text is refused while the
// texts' characters cannot be edited (see TextPageValues::textEditable);
// embed flags or characters are refused unless TextPageValues::embedEditable
// holds, a text flow outside 0..3 or unless TextPageValues::flowEditable.
// Without `recordUndo` the change joins the undo entry recorded last.
// Character and paragraph values go over each text's whole range. An
// alignment outside 0..3 (0..5 for texts that flow), a text type outside
// 0..2, an indent beyond kMaxIndentPixels, a spacing beyond
// kMaxSpacingPercent, a negative or too
// large maximum, a variable name with characters other than letters,
// digits, '_', '.', ':', '/' or '$', or a field option while a static text
// without device fonts is selected (maximum characters: unless all are
// input texts) is refused. Nothing is written while any text is read-only
// (TextPageValues::readOnly); so is a letter spacing for a text that ends
// up a field or draws with device fonts or HTML.
bool Apply(CDorvoDoc* doc, const std::vector<CTextObj*>& texts, const TextPageEdits& edits, bool recordUndo = true);
// The document's text template (what the text tool gives a new text).
CTextObj* Template(CDorvoDoc* doc);
// The edits on the template: no undo entry.
bool ApplyToTemplate(CDorvoDoc* doc, const TextPageEdits& edits);
// The typing style: while the text tool's caret stands in one static text
// with nothing selected, the page's character values (face, size, render
// mode, colour, bold, italic, auto kern, letter spacing) are the
// template's, which is what the tool gives the characters typed next.
bool IsTypingStyle(CDorvoDoc* doc, const std::vector<CTextObj*>& texts);
void ReadTypingStyle(TextPageValues& values, const CTextObj& templ);
// Then the character edits go to the template alone (no undo entry: the
// text is unchanged until typed into, and the typing records), the
// others to the text as Apply does.
bool ApplyTypingStyle(CDorvoDoc* doc, CTextObj* text, const TextPageEdits& edits, bool recordUndo = true);
// The spins of the indent, letter spacing and leading fields: the shown
// value (0 when mixed or not a number) moved by `step` and kept within
// `minimum`..32767.
double SpinStep(const Mixed<double>& shown, int step, double minimum);
// The least of those values: a field's or a device-font text's first
// line cannot start left of its box (indent 0); else -32767.
double SpinMinimum(const TextPageValues& values, bool indent);

}  // namespace text_page
