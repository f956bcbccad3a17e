// The archive form of fill styles inside movie documents, with the reading
// of every older schema and the reconciling of library links on loading.
#include <memory>

#include "base/content/content_archive.h"
#include "base/content/object_stream.h"
#include "base/content/style_document.h"
#include "base/values/matrix3_archive.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "styles/fill_style.h"
#include "styles/style_library_link.h"
#include "swf/character_map.h"
#include "swf/format/matrix_record.h"

namespace {
// Each class level writes its own schema byte, so one level's form can change without touching the
// others. Raising a value needs a matching branch in that class's loading half, because the
// branches below compare against the number found in the file.
constexpr BYTE kFillStyleSchema = 3;
constexpr BYTE kFillSolidSchema = 2;
constexpr BYTE kFillGradSchema = 6;
constexpr BYTE kFillBitmapSchema = 9;
constexpr BYTE kSubclassSchema = 1;


// Older files stored fill matrices as SWF MATRIX records.
CMatrix3 ReadOldMatrix(CArchive& ar) {
  CMatrix old;
  old.Serialize(ar);
  // Translation goes in the third row, the layout that CMatrix3 has throughout the fill code, and
  // the two skews sit beside the scales in the upper rows.
  return CMatrix3(old.scaleX, old.rotateSkew0, 0, old.rotateSkew1, old.scaleY, 0, double(old.translateX),
                  double(old.translateY), 1);
}

// The schema byte that each fill subclass adds after its base's form.
void SerializeSubclassSchema(CArchive& ar) {
  // Loading must consume the byte although nothing depends on its value; otherwise whatever
  // follows in the archive would be read one byte off.
  if (ar.IsStoring()) ar << kSubclassSchema;
  else ReadSchemaVersion(ar, kSubclassSchema);
}

bool IsTransfer(IStyleDocument* document) { return document && document->IsClipboardTransfer(); }

// The raw-word form: in a file of the first formats an index into the
// document's tables of bitmaps and gradients; elsewhere the content's
// registry index in the process that wrote it.
template <class T>
void ReadFillRawWord(CArchive& ar, IStyleDocument* document, CSmartHandle<T>& handle,
                     bool (IStyleDocument::*findOldFileEntry)(unsigned, CSmartHandle<T>*)) {
  DWORD word = 0;
  ar >> word;
  // Only the bits under kIndexMask name an entry; the rest of the word is dropped before either
  // lookup.
  const unsigned index = word & CSmartHandle<T>::kIndexMask;
  CSmartHandle<T> entry;
  // The document's table is asked first, and a hit ends the search: the same number may belong to
  // unrelated content in this process's registry.
  if (document && (document->*findOldFileEntry)(index, &entry)) {
    AttachReadContent(ar, handle, entry.GetPointer());
    return;
  }
  AttachReadContent(ar, handle, CSmartHandle<T>::Lookup(int(index)));
}
}  // namespace

IStyleDocument* CFillStyle::GetSerializeDocument(CArchive& ar) const {
  // The archive's document wins over the fill's owner. Both may be missing, so the result can be
  // null and callers have to allow for that.
  IStyleDocument* document = GetArchiveStyleDocument(ar);
  return document ? document : GetOwner();
}

void CFillStyle::Serialize(CArchive& ar) {
  // The owner is set before anything is read, so the subclass levels, which ask for the document
  // again, can fall back on it.
  if (ar.IsLoading()) SetOwner(GetSerializeDocument(ar));
  CChild::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kFillStyleSchema << m_name;
    return;
  }
  const BYTE schema = ReadSchemaVersion(ar, kFillStyleSchema);
  // Schema 2 holds neither a name nor the obsolete byte. Without this reset a fill loaded from
  // such a file would keep its earlier name, and the subclass would then reconcile against the
  // wrong library entry.
  m_name.Empty();
  if (schema <= 1) {
    BYTE obsolete = 0;
    // The value is unused, but the byte is in the file and has to be stepped over.
    ar >> obsolete;
  } else if (schema >= 3) {
    ar >> m_name;
  }
}

// ---------------------------------------------------------------- solid

void CFillSolid::Serialize(CArchive& ar) {
  CFillStyle::Serialize(ar);
  IStyleDocument* document = GetSerializeDocument(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kFillSolidSchema;
    // Storing and loading both map the object directly after the schema byte. The archive numbers
    // objects in the order they are mapped, so moving or dropping the call on one side would shift
    // later object references.
    ar.MapObject(this);
    // A linked fill stores the library colour it shows.
    CSmartHandle<CSolidColor> library = FindResolvingLibraryContent<CSolidColor>(document, m_name);
    // Storing can change the fill itself: its own colour takes the library's value, and a colour
    // is created first if there was none.
    if (!library.IsNull()) {
      if (m_color.IsNull()) AttachOwnColor(new CSolidColor);
      m_color->CopyFrom(library.GetPointer());
    }
    ar.WriteObject(m_color.GetPointer());
    return;
  }
  const BYTE schema = ReadSchemaVersion(ar, kFillSolidSchema);
  ar.MapObject(this);
  if (schema >= 2) {
    ReleaseOwnColor();
    ReadContentObject(ar, m_color);
    if (!m_color.IsNull()) m_color->SetParent(this);
  } else {
    // Schema 1 held a bare colour record rather than an object, so its value is put into the
    // fill's own colour content.
    CRGBA record;
    record.Serialize(ar);
    if (m_color.IsNull()) AttachOwnColor(new CSolidColor);
    m_color->SetColor(record.GetColor());
  }
  if (m_color.IsNull()) return;
  // Linking comes last because it needs both the name read by the base and the finished colour.
  ReconcileLibraryLink(document, IsTransfer(document), m_name, m_color, this);
}

// ---------------------------------------------------------------- gradient

void CFillGrad::Serialize(CArchive& ar) {
  CFillStyle::Serialize(ar);
  IStyleDocument* document = GetSerializeDocument(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kFillGradSchema;
    ar.MapObject(this);
    CMatrix3Archive::Serialize(ar, m_matrix);
    // Only the gradient follows the library. The matrix, already written above, stays the fill's
    // own.
    CSmartHandle<CGradient> library = FindResolvingLibraryContent<CGradient>(document, m_name);
    if (!library.IsNull()) {
      if (m_gradient.IsNull()) AttachOwnGradient(new CGradient(false));
      m_gradient->CopyFrom(library.GetPointer(), false);
    }
    ar.WriteObject(m_gradient.GetPointer());
    return;
  }
  const BYTE schema = ReadSchemaVersion(ar, kFillGradSchema);
  ar.MapObject(this);
  if (schema <= 1) m_matrix = ReadOldMatrix(ar);
  else CMatrix3Archive::Serialize(ar, m_matrix);
  // Up to schema 2 the gradient's data lies inline with no object header, so a gradient must exist
  // to read it into.
  if (schema <= 2) {
    if (m_gradient.IsNull()) AttachOwnGradient(new CGradient(false));
    m_gradient->Serialize(ar);
  } else {
    ReleaseOwnGradient();
    // Only schema 4 has the raw word, and there zero means that an object follows. For schemas 3,
    // 5 and 6 the word stays 0 without being read, which leads to the same object branch.
    DWORD rawWord = 0;
    if (schema == 4) ar >> rawWord;
    if (rawWord) ReadFillRawWord(ar, document, m_gradient, &IStyleDocument::FindOldFileGradient);
    else ReadContentObject(ar, m_gradient);
    if (!m_gradient.IsNull()) m_gradient->SetParent(this);
  }
  if (schema <= 5 && !m_gradient.IsNull()) {
    // Older files told linear and radial fills apart by their class; the
    // shared gradient itself is left as it was.
    const bool radialClass = IsRadialGradient();
    if (radialClass != m_gradient->IsRadial()) {
      auto* copy = new CGradient(*m_gradient);
      copy->SetRadial(radialClass);
      AttachOwnGradient(copy);
    }
  }
  if (m_gradient.IsNull()) return;
  ReconcileLibraryLink(document, IsTransfer(document), m_name, m_gradient, this);
}

void CFillLinearGrad::Serialize(CArchive& ar) {
  CFillGrad::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  SerializeSubclassSchema(ar);
}

void CFillRadialGrad::Serialize(CArchive& ar) {
  CFillGrad::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  SerializeSubclassSchema(ar);
}

// ---------------------------------------------------------------- bitmap

void CFillBitmap::Serialize(CArchive& ar) {
  CFillStyle::Serialize(ar);
  IStyleDocument* document = GetSerializeDocument(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kFillBitmapSchema;
    ar.MapObject(this);
    CMatrix3Archive::Serialize(ar, m_matrix);
    CSmartHandle<CBitsJPEG> library = FindResolvingLibraryContent<CBitsJPEG>(document, m_name);
    if (!library.IsNull()) {
      if (m_bits.IsNull()) AttachOwnBits(new CBitsJPEG(document));
      m_bits->Copy(*library);
    }
    ar.WriteObject(m_bits.GetPointer());
    return;
  }
  const BYTE schema = ReadSchemaVersion(ar, kFillBitmapSchema);
  ar.MapObject(this);
  if (schema <= 2) m_matrix = ReadOldMatrix(ar);
  else CMatrix3Archive::Serialize(ar, m_matrix);
  // Schema 1 names the bitmap by character id, which means something only inside the enclosing
  // character map. The fill must therefore already hang below that map; with no map or no such
  // bitmap, m_bits stays as it was.
  if (schema == 1) {
    WORD id = 0;
    ar >> id;
    auto* map = static_cast<CCharacterMap*>(FindAncestorOfClass(RUNTIME_CLASS(CCharacterMap)));
    const CBitsCore* bitmap = map ? DYNAMIC_DOWNCAST(CBitsCore, map->Lookup(id)) : nullptr;
    if (bitmap) SetBitmapFromCharacter(document, bitmap);
  } else if (schema >= 2) {
    if (schema <= 4) {
      if (m_bits.IsNull()) AttachOwnBits(new CBitsJPEG(document));
      m_bits->Serialize(ar);
    } else {
      ReleaseOwnBits();
      DWORD rawWord = 0;
      // Schemas 6 and 7 carry the raw word; 5, 8 and 9 go straight to the object.
      if (schema == 6 || schema == 7) ar >> rawWord;
      if (rawWord) ReadFillRawWord(ar, document, m_bits, &IStyleDocument::FindOldFileImage);
      else ReadContentObject(ar, m_bits);
    }
    // The inline and the object forms meet here, so the bitmap gets its document and parent
    // whichever way it was read.
    if (CBitsJPEG* bits = m_bits.GetPointer()) {
      if (document) bits->SetDocument(document);
      bits->SetParent(this);
    }
    if (schema >= 4 && schema <= 6) {
      // Schemas 4 to 6 end with an inverted flag: 0 turns smoothing on, any other value turns it
      // off. It is read even when there is no bitmap, since the word is in the file regardless.
      DWORD noSmoothing = 0;
      ar >> noSmoothing;
      if (!m_bits.IsNull()) m_bits->SetSmoothing(noSmoothing == 0 ? 1 : 0);
    }
  }
  // Older files kept the tiled state in the fill's class, newer ones in the
  // bitmap.
  if (schema <= 8 && !m_bits.IsNull()) m_bits->SetTiled(IsTiledBitmap() ? 1 : 0);
  if (m_bits.IsNull()) return;
  ReconcileLibraryLink(document, IsTransfer(document), m_name, m_bits, this);
}

void CFillClippedBitmap::Serialize(CArchive& ar) {
  CFillBitmap::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  SerializeSubclassSchema(ar);
}

void CFillTiledBitmap::Serialize(CArchive& ar) {
  CFillBitmap::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  SerializeSubclassSchema(ar);
}
