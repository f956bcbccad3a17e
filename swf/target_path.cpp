/*
 * Converts timeline paths between the slash and dotted notations purely as text: split at the
 * separator, translate each part, join again. No clip is looked up. JoinTargetPath combines its
 * two paths first and then runs the result through the converter for its separator.
 */
#include "swf/target_path.h"

#include <vector>

namespace {

std::vector<CString> SplitOn(const CString& text, char16_t sep) {
  std::vector<CString> parts;
  int start = 0;
  // The loop goes one past the last character to flush the final part; "a//b" gives "a", "" and
  // "b".
  for (int i = 0; i <= text.GetLength(); ++i) {
    if (i == text.GetLength() || text[i] == sep) {
      parts.push_back(text.Mid(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

CString Trimmed(const CString& s) {
  CString t(s);
  t.Trim();
  return t;
}

}  // namespace

CString ResolveTargetPath(const CString& path) {
  const CString text = Trimmed(path);
  if (text.Find(u'/') < 0) return text;
  CString out;
  auto add = [&out](const CString& part) {
    if (!out.IsEmpty()) out += u'.';
    out += part;
  };
  const bool absolute = !text.IsEmpty() && text[0] == u'/';
  if (absolute) add(CString("_root"));
  for (const CString& part : SplitOn(absolute ? text.Mid(1) : text, u'/')) {
    // Parents are translated, not collapsed: "/a/../b" becomes "_root.a._parent.b".
    if (part.IsEmpty() || part == ".") continue;
    add(part == ".." ? CString("_parent") : part);
  }
  return out;
}

CString MakeRelativeTargetPath(const CString& path) {
  CString text = Trimmed(path);
  if (text == "." || text == "./" || text == "this") return CString();
  const bool dotted = text.Find(u'/') < 0 && text.Find(u'.') >= 0;
  // These two words contain no dot, so the dotted test alone would miss them.
  const bool keyword = text == "_root" || text == "_parent";
  if (dotted || keyword) {
    CString out;
    bool first = true;
    for (const CString& part : SplitOn(text, u'.')) {
      if (part.IsEmpty() || part == "this") continue;
      if (first && part == "_root") {
        out = "/";
      } else {
        // No second slash after the root: "_root.a.b" grows as "/", "/a", "/a/b".
        if (!out.IsEmpty() && out[out.GetLength() - 1] != u'/') out += u'/';
        out += part == "_parent" ? CString("..") : part;
      }
      first = false;
    }
    text = out;
  }
  // The length check keeps a lone "/", which is the root itself.
  if (text.GetLength() >= 2 && text[text.GetLength() - 1] == u'/') text.Truncate(text.GetLength() - 1);
  return text;
}

CString MakeDottedTargetPath(const CString& path) {
  CString text = ResolveTargetPath(path);
  if (text.GetLength() >= 2 && text[text.GetLength() - 1] == u'.') text.Truncate(text.GetLength() - 1);
  return text;
}

CString JoinTargetPath(const CString& base, const CString& path, char16_t separator) {
  CString joined;
  if (path.IsEmpty()) {
    joined = base;
  } else if (base.IsEmpty()) {
    joined = path;
  } else if (path[0] != separator) {
    joined = base;
    if (joined[joined.GetLength() - 1] != separator) joined += separator;
    joined += path;
  } else if (base.Left(6) == "_level") {
    // A path starting with the separator keeps the base's level: "_level3/a" with "/b" gives
    // "_level3/b". For other bases it replaces the base entirely.
    const int end = base.Find(separator);
    joined = (end < 0 ? base : base.Left(end)) + path;
  } else {
    joined = path;
  }
  return separator == u'/' ? MakeRelativeTargetPath(joined) : MakeDottedTargetPath(joined);
}

CString FormatTempName(int n) { return CString("_t") + CString::FromInt(n); }
