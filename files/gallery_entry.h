// One file offered in a browsing list (movie templates, components, images,
// sounds, videos, projects): the file, its caption and comment, the picture
// that stands for it, and what its description file beside it says.
#pragma once

#include "platform/cstring.h"

class GalleryEntry {
 public:
  // Icons that stand for a file without a picture of its own.
  enum Icon : int {
    kIconPicture = 0,  // an image: it is its own picture
    kIconMovie = 132,
    kIconSound = 100,
    kIconVideo = 141,
    kIconText = 140,
    kIconProject = 142,
    kIconSwf = 125,
    kIconOther = 133,
  };
  // The editor styles of the property items that choose files by kind.
  enum Kind : int { kKindAudio = 14, kKindVideo = 15, kKindAnimation = 17, kKindText = 19 };

  GalleryEntry(int kind, const CString& path, bool lookForThumbnail);
  GalleryEntry(const CString& path, bool lookForThumbnail, const CString& caption, const CString& comment, int kind);

  const CString& GetPath() const { return m_path; }
  // Whether the file (or the picture found for it) exists.
  bool IsValid() const { return m_bValid; }
  const CString& GetCaption() const { return m_caption; }
  const CString& GetComment() const { return m_comment; }
  int GetKind() const { return m_nKind; }
  // The picture file that stands for the entry (an image beside it, the
  // project's "thumbnail", or the file itself).
  const CString& GetThumbnailPath() const { return m_thumbnail; }
  // The icon when the thumbnail is not an image that can be read: by the
  // file's extension, else by the entry's kind.
  int GetIcon() const;

  // The description file's values (read once): "open" and "project" as they
  // stand; "preview" (.swf) and "description" (.htm) as paths beside the
  // entry's file; the description texts; the thumbnail border (3 unless it
  // says otherwise).
  const CString& GetOpen() { return Metadata().open; }
  const CString& GetProject() { return Metadata().project; }
  const CString& GetPreview() { return Metadata().preview; }
  const CString& GetDescription() { return Metadata().description; }
  const CString& GetDescriptionText() { return Metadata().descriptionText; }
  const CString& GetDescriptionHtml() { return Metadata().descriptionHtml; }
  int GetThumbnailBorder() { return Metadata().border; }

  // The icon of an extension (".png" and the other images: kIconPicture);
  // -1 for one the list does not know.
  static int IconOfExtension(const CString& extension);

 private:
  struct Meta {
    bool loaded = false;
    CString open, project, preview, description, descriptionText, descriptionHtml;
    int border = 3;
  };
  void FindThumbnail(bool lookForThumbnail);
  Meta& Metadata();

  CString m_path;
  CString m_caption, m_comment;
  int m_nKind = -1;
  CString m_thumbnail;
  bool m_bValid = false;
  Meta m_meta;
};
