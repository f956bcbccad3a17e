/*
 * Turns a remote folder into sorted rows and each row into column texts. ListRemoteFolder connects
 * through the engine, changes to the folder, lists it, disconnects and sorts; the text functions
 * then work on single rows without any connection. Rows for status and ".." share DirListEntry
 * with real files, so the column functions test for them before they use the size, date or
 * extension.
 */
#include "upload/dir_listing.h"

#include <algorithm>
#include <ctime>

#include "upload/engine.h"
#include "upload/text.h"

namespace upwinch {

void SortDirEntries(std::vector<DirListEntry>& entries) {
  // Folders rank before files, then names compare without case, and names equal but for case are
  // ordered by an exact comparison. A status row has no folder bit, so it follows "..".
  std::stable_sort(entries.begin(), entries.end(), [](const DirListEntry& a, const DirListEntry& b) {
    if (a.IsFolder() != b.IsFolder()) return a.IsFolder();
    int c = a.name.CompareNoCase(b.name);
    if (c != 0) return c < 0;
    return a.name.Compare(b.name) < 0;
  });
}

CString JoinRemotePath(const CString& current, const CString& name) {
  CString target = current + u"/" + name;
  target.Replace(u'\\', u'/');
  while (target.Find(CString(u"//")) >= 0) target.Replace(CString(u"//"), CString(u"/"));
  // The first cut removes the ".." just appended, the second the folder itself: "/www/site/.."
  // becomes "/www/site", then "/www". When no slash is left beyond the first character, the result
  // is the root.
  if (name == u"..") {
    int last = target.ReverseFind(u'/');
    if (last >= 0) target.Truncate(last);
    last = target.ReverseFind(u'/');
    if (last >= 1) target.Truncate(last);
    else target = CString(u"/");
  }
  return target;
}

CString DirSizeText(const DirListEntry& e) {
  if (e.IsFolder() || e.IsStatus() || e.IsParent()) return CString();
  return FormatThousands(e.size);
}

CString DirTypeText(const DirListEntry& e) {
  // The ".." row carries the folder bit, so it must be ruled out before the folder test.
  if (e.IsStatus() || e.IsParent()) return CString();
  if (e.IsFolder()) return LoadStr(1070);
  int dot = e.name.ReverseFind(u'.');
  // The last dot counts: "a.tar.gz" gives "GZ", while "name." has nothing after its dot and gets
  // the plain text.
  if (dot >= 0 && dot + 1 < e.name.GetLength()) {
    CString ext = e.name.Mid(dot + 1);
    ext.MakeUpper();
    return FormatId(1072, {ext}).Left(259);
  }
  return LoadStr(1071);
}

namespace {

CString TimeText(const DirListEntry& e, const char* format) {
  if (e.IsStatus() || e.IsParent() || e.lastWrite <= 0) return CString();
  std::time_t t = static_cast<std::time_t>(e.lastWrite);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return CString();
  char buf[128];
  size_t n = std::strftime(buf, sizeof(buf), format, &tm);
  return n ? CString::FromUtf8(std::string_view(buf, n)) : CString();
}

}  // namespace

CString DirDateText(const DirListEntry& e) { return TimeText(e, "%Y/%m/%d"); }
CString DirTimeText(const DirListEntry& e) { return TimeText(e, "%H:%M"); }

// Each letter has a fixed place, so rows line up. Bit 0x1 removes the "w": 0x21 gives "-r---a---".
CString DirAttributeText(const DirListEntry& e) {
  const DWORD a = e.attributes;
  CString s;
  s += (a & 0x10) ? u'd' : u'-';
  s += u'r';
  s += (a & 0x1) ? u'-' : u'w';
  s += (a & 0x80) ? u'n' : u'-';
  s += (a & 0x800) ? u'c' : u'-';
  s += (a & 0x20) ? u'a' : u'-';
  s += (a & 0x2) ? u'h' : u'-';
  s += (a & 0x4) ? u's' : u'-';
  s += (a & 0x100) ? u't' : u'-';
  return s;
}

namespace {

void AddStatusRow(std::vector<DirListEntry>& entries, int id, bool withParent) {
  if (withParent) entries.push_back({0x10, 0, 0, CString(u"..")});
  entries.push_back({kStatusRowMarker, 0, 0, u"<" + LoadStr(id) + u">"});
}

}  // namespace

bool ListRemoteFolder(CFTPEngine& engine, CString& target, std::vector<DirListEntry>& entries) {
  target.Replace(u'\\', u'/');
  // An empty target leaves the caller's rows untouched, as the clearing comes after this test.
  if (target.IsEmpty()) return false;
  entries.clear();
  CLogString& log = engine.Log();
  // Silent, and the connection stays open for the calls below. After a failure there is none to
  // close, so the early return skips Disconnect.
  if (!engine.TestConnection(true, false)) {
    AddStatusRow(entries, 58, false);
    log.Write(kLogFailure, LoadStr(67), {engine.GetHost()});
    SortDirEntries(entries);
    return true;
  }
  FtpClient* connection = engine.GetConnection();
  FtpResult cwd = connection->ChangeDirectory(target, false);
  // A refused change of folder is tried a second time before it counts as missing.
  if (!cwd.ok()) cwd = connection->ChangeDirectory(target, false);
  if (!cwd.ok()) {
    log.Write(kLogFailure, LoadStr(62), {target, 0});
    AddStatusRow(entries, 57, true);
  } else {
    log.Write(kLogStep, LoadStr(63), {target, 1});
    // This row is added before the listing, so a failed or empty one still offers the way up.
    entries.push_back({0x10, 0, 0, CString(u"..")});
    std::vector<RemoteEntry> items;
    FtpResult r = connection->List(target, items);
    if (!r.ok()) {
      log.Write(kLogFailure, LoadStr(66), {r.message});
    } else if (items.empty()) {
      log.Write(kLogFailure, LoadStr(64), {0});
    }
    for (const RemoteEntry& item : items) {
      log.Write(kLogStep, LoadStr(65), {item.name});
      entries.push_back({item.attributes, item.modified, item.size, item.name});
    }
  }
  engine.Disconnect();
  SortDirEntries(entries);
  return true;
}

}  // namespace upwinch
