/*
 * Settles an entry's caption when it is made and loads its thumbnail on first request, both
 * through the gallery entry that holds the file.
 */
#include "properties/images/prop_file_entry.h"

#include "imaging/bits_core.h"
#include "imaging/bits_files.h"
#include "platform/docview.h"

CPropFileEntry::CPropFileEntry(int kind, const CString& path) : CPropFileEntry(kind, path, CString(), CString()) {}

// m_caption is read from m_file, so m_file must stay declared before it.
CPropFileEntry::CPropFileEntry(int kind, const CString& path, const CString& caption, const CString& comments)
    : m_file(path, true, caption, comments, kind), m_caption(m_file.GetCaption()), m_comments(comments) {
  // An unusable file that yields no caption keeps the stored one.
  if (m_caption.IsEmpty() && !m_file.IsValid()) m_caption = caption;
}

// Defined here because unique_ptr needs the complete CBitsJPEG to delete it.
CPropFileEntry::~CPropFileEntry() = default;

CBitsJPEG* CPropFileEntry::GetThumbnail() {
  // Tests the pointer, not the pixels, so a failed load is not tried again.
  if (!m_thumbnail) {
    m_thumbnail = std::make_unique<CBitsJPEG>();
    // A picture that cannot be read leaves the character without pixels,
    // which draws nothing.
    if (m_file.IsValid()) LoadBitsFromFile(*m_thumbnail, m_file.GetThumbnailPath());
  }
  return m_thumbnail.get();
}

bool CPropFileEntry::HasOwnPicture() const {
  return m_file.IsValid() &&
         GalleryEntry::IconOfExtension(ExtensionOfPath(m_file.GetThumbnailPath())) == GalleryEntry::kIconPicture;
}
