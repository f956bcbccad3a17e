// The text page's data: the font face, size and render mode of the selected
// texts (a text whose runs differ counts as undetermined for that field),
// their FlashType thickness and sharpness, and the
// apply step that sets them over every text's whole range, as one undo
// entry. No toolkit header.
#pragma once

#include <vector>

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
  int textCount = 0;
};

struct TextPageEdits {
  Edit<CString> face;
  Edit<int> size;
  Edit<int> fontType;
  Edit<int> thickness, sharpness;
  bool Any() const { return face.set || size.set || fontType.set || thickness.set || sharpness.set; }
};

// The ranges of the FlashType settings.
inline constexpr int kMaxFlashTypeThickness = 200;
inline constexpr int kMaxFlashTypeSharpness = 400;

namespace text_page {

std::vector<CTextObj*> Texts(const std::vector<CDorvoObj*>& objects);
TextPageValues Read(const std::vector<CTextObj*>& texts);
// An empty face, a size below 1, a render mode outside 0..5 or a thickness
// or sharpness outside its range is refused (false, nothing written).
bool Apply(CDorvoDoc* doc, const std::vector<CTextObj*>& texts, const TextPageEdits& edits);

}  // namespace text_page
