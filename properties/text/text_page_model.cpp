#include "properties/text/text_page_model.h"

#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "text/text_obj.h"

namespace text_page {

std::vector<CTextObj*> Texts(const std::vector<CDorvoObj*>& objects) {
  std::vector<CTextObj*> out;
  for (CDorvoObj* o : objects)
    if (auto* t = dynamic_cast<CTextObj*>(o)) out.push_back(t);
  return out;
}

TextPageValues Read(const std::vector<CTextObj*>& texts) {
  TextPageValues v;
  v.textCount = int(texts.size());
  for (CTextObj* t : texts) {
    const int end = t->text.GetLength();
    const CString face = t->GetFontNameInRange(0, end);
    const int size = t->GetFontSizeInRange(0, end);
    // A text of several faces or sizes makes the field undetermined.
    if (face.IsEmpty()) v.face.MarkMixed();
    else v.face.Take(face);
    if (size == CTextContent::kMixedInt) v.size.MarkMixed();
    else v.size.Take(size);
  }
  return v;
}

bool Apply(CDorvoDoc* doc, const std::vector<CTextObj*>& texts, const TextPageEdits& e) {
  if (texts.empty() || !e.Any()) return false;
  CString face = e.face.value;
  face.Trim();
  if ((e.face.set && face.IsEmpty()) || (e.size.set && e.size.value < 1)) return false;
  DocUpdateScope scope(doc);
  page_edit::LogPageChange(std::vector<CDorvoObj*>(texts.begin(), texts.end()));
  for (CTextObj* t : texts) {
    const int end = t->text.GetLength();
    if (e.face.set) t->SetFontNameInRange(0, end, face);
    if (e.size.set) t->SetFontSizeInRange(0, end, e.size.value);
    t->InvalidateLayout();
    t->SetModifiedUp();
  }
  return true;
}

}  // namespace text_page
