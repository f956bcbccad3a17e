// The library image item an imported bitmap becomes.
#include "document/doc_obj.h"
#include "document/import_images.h"
#include "geometry/image_obj.h"
#include "imaging/bits_core.h"


CDorvoObj* AddImportedImageItem(CDocObj& doc, const CSmartHandle<CBitsJPEG>& bits, const CString& name) {
  // Pixels already in the library are shared rather than kept twice, so
  // the same file imported again finds its item.
  if (const CBitsObj* pixels = bits.GetPointer() ? bits->GetBits().GetPointer() : nullptr) {
    if (CDorvoObj* library = doc.GetLibrary()) {
      for (POSITION pos = library->GetChildren().GetHeadPosition(); pos;) {
        auto* item = DYNAMIC_DOWNCAST(CImageObj, library->GetChildren().GetNext(pos));
        const CBitsJPEG* other = item ? item->GetBits().GetPointer() : nullptr;
        if (other && other->GetBits().GetPointer() && other->GetBits()->IsSame(*pixels)) {
          bits->SetBits(other->GetBits());
          break;
        }
      }
    }
  }
  // An equivalent item stands for the new one; another item of that name
  // makes the name unique.
  CString kept;
  if (!doc.AddLibraryImage(bits, name, false, &kept)) return nullptr;
  return doc.FindLibraryContent(kept, RUNTIME_CLASS(CImageObj));
}

