// The one dispatcher through which outside files come into a movie.
#include "document/doc_obj.h"
#include "swf/swf_file.h"
#include "platform/resources.h"
#include "platform/services.h"

namespace {

constexpr UINT kNotSupported = 7185;
// The importer of that kind of file is not part of this program yet.
constexpr UINT kKindUnavailable = 20002;

CString LowerExtension(const CString& path) {
  const int slash = path.ReverseFind(u'/');
  const int dot = path.ReverseFind(u'.');
  CString ext = dot > slash ? path.Mid(dot) : CString();
  ext.MakeLower();
  return ext;
}

bool OneOf(const CString& ext, std::initializer_list<const char16_t*> list) {
  for (const char16_t* e : list)
    if (ext == CString(e)) return true;
  return false;
}

}  // namespace

CDorvoObj* CDocObj::ImportFile(int kind, const CString& path, bool toLibrary, UINT& messageId) {
  messageId = kNotSupported;
  CString full = path;
  if (!full.IsEmpty() && full[0] != u'/' && !m_movieFolder.IsEmpty()) full = m_movieFolder + full;
  const CString ext = LowerExtension(full);
  auto unavailable = [&]() -> CDorvoObj* {
    messageId = kKindUnavailable;
    return nullptr;
  };
  if (kind == 3 || kind == -1) {
    if (OneOf(ext, {u".swf", u".exe"})) return InsertSwfFile(full, toLibrary, messageId);
    if (OneOf(ext, {u".qmv", u".qbk", u".gif"})) return unavailable();
  }
  if ((kind == 5 || kind == -1) && ext == CString(u".txt")) return unavailable();
  if ((kind == 4 || kind == -1) && OneOf(ext, {u".wmf", u".emf"})) return unavailable();
  if (kind == 2 || kind == -1) {
    if (ext == CString(u".psd")) return nullptr;
    if (OneOf(ext, {u".bmp", u".dib", u".gif", u".jpg", u".jif", u".jpe", u".jpeg", u".png"})) return unavailable();
  }
  if (kind == 1 || kind == -1 || kind == 0) return unavailable();
  return nullptr;
}

CDorvoObj* CDocObj::InsertSwfFile(const CString& path, bool, UINT& messageId) {
  CSwfFile file(this);
  if (!file.Open(path)) {
    messageId = 7814;
    return nullptr;
  }
  // Placements become movie objects through the node kinds of the tree;
  // until the timeline import takes part, an SWF file is refused.
  messageId = kKindUnavailable;
  return nullptr;
}
