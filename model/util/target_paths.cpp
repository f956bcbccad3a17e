/*
 * Converts movie-clip target paths between slash and dot notation, joins them, and answers
 * questions about the built-in clip properties by index. Classify decides which notation a trimmed
 * path uses, and the two central converters split it into segments only when it is in the other
 * one. The Normalize functions add the removal of a trailing separator, and joining and variable
 * paths build on those. The index of a property is its row in kProperties.
 */
#include "model/util/target_paths.h"

#include "model/util/script_text.h"

namespace {

// A row with neither flag set, such as "name" or "url", is neither numeric nor boolean; no row has
// both.
struct ClipProperty {
  const char16_t* key;
  bool numeric;
  bool boolean;
};

// The order is fixed: IsWritableClipProperty refers to the rows by number, so a row that is moved
// or inserted would shift its answers.
const ClipProperty kProperties[] = {
    {u"x", true, false},           {u"y", true, false},           {u"xscale", true, false},
    {u"yscale", true, false},      {u"currentframe", true, false}, {u"totalframes", true, false},
    {u"alpha", true, false},       {u"visible", false, true},     {u"width", true, false},
    {u"height", true, false},      {u"rotation", true, false},    {u"target", false, false},
    {u"framesloaded", true, false}, {u"name", false, false},      {u"droptarget", false, false},
    {u"url", false, false},        {u"highquality", false, true}, {u"focusrect", false, true},
    {u"soundbuftime", true, false}, {u"quality", false, false},   {u"xmouse", true, false},
    {u"ymouse", true, false},
};
constexpr int kPropertyCount = int(sizeof kProperties / sizeof kProperties[0]);

bool PathEqualsNoCase(const CString& a, const char16_t* b) { return a.CompareNoCase(CString(b)) == 0; }

enum class Notation { kSingle, kSlash, kDot };

// A slash outweighs a dot, so "../a.b" is slash notation. A leading dot also means slash notation,
// because "." and ".." are relative forms there. path[0] is read only after a dot was found, so an
// empty path is fine and counts as single.
Notation Classify(const CString& path) {
  bool hasSlash = path.Find(u'/') >= 0;
  bool hasDot = path.Find(u'.') >= 0;
  if (hasSlash) return Notation::kSlash;
  if (hasDot) return path[0] == u'.' ? Notation::kSlash : Notation::kDot;
  return Notation::kSingle;
}

}  // namespace

int GetMovieClipPropertyIndex(const CString& name) {
  for (int i = 0; i < kPropertyCount; ++i) {
    if (name.CompareNoCase(GetMovieClipPropertyName(i)) == 0) return i;
  }
  return -1;
}

int GetMovieClipPropertyIndexLenient(const CString& name) {
  if (!name.IsEmpty() && name[0] != u'_') {
    CString lower = name;
    lower.MakeLower();
    return GetMovieClipPropertyIndex(u'_' + lower);
  }
  return GetMovieClipPropertyIndex(name);
}

CString GetMovieClipPropertyKey(int index) {
  if (index < 0 || index >= kPropertyCount) return CString();
  return CString(kProperties[index].key);
}

// The underscore is added without a range check, and so an index outside the table yields a bare
// "_".
CString GetMovieClipPropertyName(int index) { return u'_' + GetMovieClipPropertyKey(index); }

bool IsWritableClipProperty(int index, int swfVersion) {
  switch (index) {
    // In row order: x, y, xscale, yscale, alpha, visible, rotation, name, highquality, focusrect
    // and soundbuftime.
    case 0: case 1: case 2: case 3: case 6: case 7: case 10: case 13: case 16: case 17: case 18:
      return true;
    // width, height and quality can be written only above version 4.
    case 8: case 9: case 19:
      return swfVersion > 4;
    default:
      return false;
  }
}

bool IsNumericClipProperty(int index) { return index >= 0 && index < kPropertyCount && kProperties[index].numeric; }

bool IsBooleanClipProperty(int index) { return index >= 0 && index < kPropertyCount && kProperties[index].boolean; }

CString MakeDotTargetPath(const CString& pathIn, bool targetNames) {
  CString path = pathIn;
  path.Trim();
  auto clean = [targetNames](const CString& s) {
    return targetNames ? MakeTargetIdentifier(s) : MakeMemberIdentifier(s);
  };
  if (path.IsEmpty()) return path;
  switch (Classify(path)) {
    case Notation::kSingle:
      return clean(path);
    // A path already in dot notation is returned trimmed but otherwise as it stands; its segments
    // are not cleaned.
    case Notation::kDot:
      return path;
    case Notation::kSlash:
      break;
  }
  CString result;
  // A leading slash is the root: "/a/b" gives "_root.a.b" and "/" alone gives "_root".
  if (path[0] == u'/') {
    result = u"_root";
    // Only the first ".." is handled here, and the loop translates the rest: "../../x" becomes
    // "_parent._parent.x". The slash left at the front yields an empty segment, which is skipped.
    path.Delete(0);
  } else if (path.GetLength() >= 2 && path[0] == u'.' && path[1] == u'.') {
    result = u"_parent";
    path.Delete(0, 2);
  } else if (path[0] == u'.') {
    path.Delete(0);
  }
  int start = 0;
  // The last round may start at the end of the path; its segment is empty and dropped, as are
  // those from doubled or trailing slashes.
  while (start <= path.GetLength()) {
    int slash = path.Find(u'/', start);
    if (slash < 0) slash = path.GetLength();
    CString seg = path.Mid(start, slash - start);
    if (!seg.IsEmpty()) {
      CString part = seg == u".." ? CString(u"_parent") : clean(seg);
      if (!result.IsEmpty()) result += u'.';
      result += part;
    }
    start = slash + 1;
  }
  return result;
}

CString NormalizeDotTargetPath(const CString& path) {
  CString r = MakeDotTargetPath(path, false);
  // Needed for paths that came in as dot notation, since those are passed through with their
  // trailing dot.
  if (r.GetLength() >= 2 && r[r.GetLength() - 1] == u'.') r.Truncate(r.GetLength() - 1);
  return r;
}

CString MakeSlashTargetPath(const CString& pathIn, bool clean) {
  CString path = pathIn;
  path.Trim();
  if (path.IsEmpty() || Classify(path) != Notation::kDot) {
    // Without a dot these words classify as single names and never reach the loop below, so they
    // are translated here.
    if (PathEqualsNoCase(path, u"_root")) return CString(u"/");
    if (PathEqualsNoCase(path, u"_parent")) return CString(u"..");
    // Only a single name is cleaned: ".", ".." and "./x" keep their dots.
    if (clean && !path.IsEmpty() && Classify(path) == Notation::kSingle) return MakeMemberIdentifierOrEmpty(path);
    return path;
  }
  CString result;
  int start = 0;
  while (start <= path.GetLength()) {
    int dot = path.Find(u'.', start);
    if (dot < 0) dot = path.GetLength();
    CString seg = path.Mid(start, dot - start);
    start = dot + 1;
    if (seg.IsEmpty()) continue;
    if (PathEqualsNoCase(seg, u"_root")) {
      // Assigns instead of appending: "_root" restarts the path and discards what stood before it.
      result = u"/";
      continue;
    }
    CString part = PathEqualsNoCase(seg, u"_parent") ? CString(u"..") : (clean ? MakeMemberIdentifier(seg) : seg);
    // No separator follows the root slash, so "_root.a.b" becomes "/a/b" and not "//a/b".
    if (!result.IsEmpty() && result[result.GetLength() - 1] != u'/') result += u'/';
    result += part;
  }
  return result;
}

CString MakeSlashTargetPathCleaned(const CString& path) { return MakeSlashTargetPath(path, true); }
CString MakeSlashTargetPathVerbatim(const CString& path) { return MakeSlashTargetPath(path, false); }

CString NormalizeSlashTargetPath(const CString& path) {
  CString r = MakeSlashTargetPathCleaned(path);
  // A path that names just the current clip is expressed as an empty string.
  if (r == u"./" || r == u".") return CString();
  // The length test keeps the root "/" whole while "/a/" loses its last slash.
  if (r.GetLength() > 1 && r[r.GetLength() - 1] == u'/') r.Truncate(r.GetLength() - 1);
  return r;
}

CString ToSlashVariableReference(const CString& path) {
  CString r = NormalizeSlashTargetPath(path);
  int last = r.ReverseFind(u'/');
  if (last > 0) {
    r.SetAt(last, u':');
  } else if (last == 0) {
    r = u"/:" + r.Mid(1);
  }
  return r;
}

CString JoinTargetPath(const CString& base, const CString& path, const CString& separator) {
  CString joined;
  if (path.IsEmpty()) {
    joined = base;
  } else if (base.IsEmpty()) {
    joined = path;
  } else if (!separator.IsEmpty() && path.Left(separator.GetLength()) == separator) {
    CString head;
    if (base.GetLength() >= 6 && base.Left(6).CompareNoCase(CString(u"_level")) == 0) {
      int cut = base.Find(separator);
      head = cut < 0 ? base : base.Left(cut);
    }
    joined = head + path;
  } else {
    joined = base;
    if (joined.Right(separator.GetLength()) != separator) joined += separator;
    joined += path;
  }
  // Only the two notations are normalized; with another separator the joined text is returned as
  // it is.
  if (separator == u"/") return NormalizeSlashTargetPath(joined);
  if (separator == u".") return NormalizeDotTargetPath(joined);
  return joined;
}

// Without a target the name stands alone, with no colon. "_root.a" and "v" give "/a:v".
CString MakeSlashVariablePath(const CString& target, const CString& name) {
  if (target.IsEmpty()) return name;
  return NormalizeSlashTargetPath(target) + u":" + name;
}

CString MakeSlashVariablePathForIndex(const CString& target, int n) {
  return MakeSlashVariablePath(target, CString::FromInt(n));
}
