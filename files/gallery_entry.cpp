/*
 * Turns a file path into a list entry, choosing its picture during construction and reading its
 * description file when a value from it is first asked for. Both constructors end in
 * FindThumbnail, which settles picture and validity together; the caption is filled in afterwards
 * because it depends on that validity. One extension table serves two purposes: it maps an
 * extension to an icon, and its order ranks the pictures looked for beside a file.
 */
#include "files/gallery_entry.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "files/template_info.h"
#include "platform/docview.h"

namespace {

struct ExtensionIcon {
  const char16_t* extension;
  // 0 marks an image, and only such rows are tried as pictures beside a file. Row order matters
  // there: with both "a.bmp" and "a.png" present, "a.bmp" wins.
  int icon;
};

// In the order the pictures beside a file are looked for.
constexpr ExtensionIcon kExtensions[] = {
    {u".qmv", GalleryEntry::kIconMovie},   {u".bmp", 0},  {u".dib", 0},  {u".rle", 0},
    {u".png", 0},  {u".jpg", 0},           {u".jif", 0},  {u".jpeg", 0}, {u".jpe", 0},
    {u".gif", 0},  {u".wav", 100},         {u".mp3", 100}, {u".mpa", 100}, {u".mp2", 100},
    {u".wma", 100}, {u".au", 100},         {u".aif", 100}, {u".aiff", 100}, {u".snd", 100},
    {u".flv", 141}, {u".avi", 141},        {u".mov", 141}, {u".moov", 141}, {u".qt", 141},
    {u".asf", 141}, {u".mpg", 141},        {u".mpeg", 141}, {u".m1v", 141}, {u".wmv", 141},
    {u".wm", 141}, {u".txt", 140},         {u".qpj", 142}, {u".swf", 125},
};

bool Exists(const CString& path) {
  std::error_code ec;
  return !path.IsEmpty() && std::filesystem::is_regular_file(path.ToUtf8(), ec);
}

// The path without its extension (the folder kept).
CString WithoutExtension(const CString& path) {
  const CString ext = ExtensionOfPath(path);
  return path.Left(path.GetLength() - ext.GetLength());
}

// The trailing '/' is kept so that Resolve can append a name directly; a path without '/' gives an
// empty folder.
CString FolderOf(const CString& path) {
  const int slash = path.ReverseFind(u'/');
  return slash >= 0 ? path.Left(slash + 1) : CString();
}

// A value naming a file relative to `folder` (absolute paths kept).
CString Resolve(const CString& folder, const CString& name) {
  if (name.IsEmpty() || name[0] == u'/') return name;
  CString n = name;
  n.Replace(u'\\', u'/');
  return folder + n;
}

CString NameOf(const CString& path) {
  const int slash = path.ReverseFind(u'/');
  return WithoutExtension(path.Mid(slash + 1));
}

}  // namespace

int GalleryEntry::IconOfExtension(const CString& extension) {
  for (const ExtensionIcon& e : kExtensions)
    if (extension.CompareNoCase(CString(e.extension)) == 0) return e.icon;
  return -1;
}

GalleryEntry::GalleryEntry(int kind, const CString& path, bool lookForThumbnail)
    : GalleryEntry(path, lookForThumbnail, CString(), CString(), kind) {}

GalleryEntry::GalleryEntry(const CString& path, bool lookForThumbnail, const CString& caption,
                           const CString& comment, int kind)
    : m_path(path), m_caption(caption), m_comment(comment), m_nKind(kind) {
  // Must come before the thumbnail search and the caption, since FolderOf and NameOf split at '/'
  // only.
  m_path.Replace(u'\\', u'/');
  FindThumbnail(lookForThumbnail);
  if (m_bValid && m_caption.IsEmpty()) m_caption = NameOf(m_path);
}

void GalleryEntry::FindThumbnail(bool look) {
  CString candidate = m_path;
  if (look && ExtensionOfPath(m_path).CompareNoCase(CString(u".qpj")) == 0) {
    TemplateInfoFile project(m_path);
    CString picture;
    if (project.Lookup(u"thumbnail", picture) && !picture.IsEmpty()) candidate = Resolve(FolderOf(m_path), picture);
  }
  if (IconOfExtension(ExtensionOfPath(candidate)) == kIconPicture && Exists(candidate)) {
    m_thumbnail = candidate;
    m_bValid = true;
    return;
  }
  // Reached when neither the file nor its project picture is an existing image. A picture found
  // here makes the entry valid even if m_path itself does not exist.
  if (look) {
    const CString base = WithoutExtension(m_path);
    for (const ExtensionIcon& e : kExtensions)
      if (e.icon == kIconPicture && Exists(base + e.extension)) {
        m_thumbnail = base + e.extension;
        m_bValid = true;
        return;
      }
  }
  m_thumbnail = m_path;
  m_bValid = Exists(m_path);
}

int GalleryEntry::GetIcon() const {
  const int byExtension = IconOfExtension(ExtensionOfPath(m_path));
  // An image (0) and an unknown extension (-1) both fall through to the kind: "a.png" with kind 14
  // gives 100.
  if (byExtension > 0) return byExtension;
  switch (m_nKind) {
    case kKindAudio: return kIconSound;
    case kKindVideo: return kIconVideo;
    case kKindText: return kIconText;
    case kKindAnimation: return kIconMovie;
    default: return kIconOther;
  }
}

GalleryEntry::Meta& GalleryEntry::Metadata() {
  if (m_meta.loaded) return m_meta;
  // Set before the file is looked for, so an entry without a description file keeps its defaults
  // and does not go to the disk on every getter.
  m_meta.loaded = true;
  const CString side = WithoutExtension(m_path) + u".qpj";
  if (!Exists(side)) return m_meta;
  TemplateInfoFile info(side);
  const CString folder = FolderOf(m_path);
  CString v;
  if (info.Lookup(u"open", v)) m_meta.open = v;
  if (info.Lookup(u"project", v)) m_meta.project = v;
  // The value's own extension is replaced: "intro.avi" for an entry in "/m/" becomes
  // "/m/intro.swf".
  if (info.Lookup(u"preview", v) && !v.IsEmpty()) m_meta.preview = Resolve(folder, WithoutExtension(v) + u".swf");
  if (info.Lookup(u"description", v) && !v.IsEmpty())
    m_meta.description = Resolve(folder, WithoutExtension(v) + u".htm");
  if (info.Lookup(u"descriptiontext", v)) m_meta.descriptionText = v;
  if (info.Lookup(u"descriptionhtml", v)) m_meta.descriptionHtml = v;
  // A key without a value means 3; text that is not a number gives 0 through atoi.
  if (info.Lookup(u"thumbborder", v)) m_meta.border = v.IsEmpty() ? 3 : std::atoi(v.ToUtf8().c_str());
  return m_meta;
}
