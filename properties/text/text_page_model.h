// The text page's data: the font face and size of the selected texts (a
// text whose runs differ counts as undetermined for that field) and the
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
  int textCount = 0;
};

struct TextPageEdits {
  Edit<CString> face;
  Edit<int> size;
  bool Any() const { return face.set || size.set; }
};

namespace text_page {

std::vector<CTextObj*> Texts(const std::vector<CDorvoObj*>& objects);
TextPageValues Read(const std::vector<CTextObj*>& texts);
// An empty face or a size below 1 is refused (false, nothing written).
bool Apply(CDorvoDoc* doc, const std::vector<CTextObj*>& texts, const TextPageEdits& edits);

}  // namespace text_page
