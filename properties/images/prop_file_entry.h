// One file of a list of files that a property item edits: the file, the
// caption and comments the user gives it, and a bitmap character of the
// file for its thumbnail, loaded the first time it is asked for.
#pragma once

#include <memory>

#include "files/gallery_entry.h"
#include "platform/cstring.h"

class CBitsJPEG;

class CPropFileEntry {
 public:
  // A file of the item's kind; the caption starts as the file's name when
  // the file can be used.
  CPropFileEntry(int kind, const CString& path);
  // An entry of a stored list: its caption and comments as stored (an empty
  // caption takes the file's name).
  CPropFileEntry(int kind, const CString& path, const CString& caption, const CString& comments);
  ~CPropFileEntry();
  CPropFileEntry(const CPropFileEntry&) = delete;
  CPropFileEntry& operator=(const CPropFileEntry&) = delete;

  const CString& GetPath() const { return m_file.GetPath(); }
  // Whether the file exists (entries that do not are never added).
  bool IsUsable() const { return m_file.IsValid(); }
  const CString& GetCaption() const { return m_caption; }
  void SetCaption(const CString& caption) { m_caption = caption; }
  const CString& GetComments() const { return m_comments; }
  void SetComments(const CString& comments) { m_comments = comments; }
  // The plain margin around the thumbnail inside its frame.
  int GetThumbnailBorder() { return m_file.GetThumbnailBorder(); }
  // The file's picture as a bitmap character: empty (no pixels) when the
  // picture cannot be read. Loaded on first use.
  CBitsJPEG* GetThumbnail();
  bool IsThumbnailLoaded() const { return m_thumbnail != nullptr; }
  // Whether the thumbnail is a picture file (the file itself, one beside it
  // or the one its description names), not a stand-in for a movie.
  bool HasOwnPicture() const;

 private:
  GalleryEntry m_file;
  CString m_caption, m_comments;
  std::unique_ptr<CBitsJPEG> m_thumbnail;
};
