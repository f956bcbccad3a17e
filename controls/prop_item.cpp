/*
 * Turns property definitions into typed items and shows them as rows of a wxPropertyGrid.
 * CProp::Apply works out the kind, flags, range and options of an item; SetDefinitions picks a row
 * class from these and keeps items and rows in two arrays that share one index. An edit in the
 * grid comes through OnChanged and TakeRowValue, which store it in the item and post
 * wxEVT_PROP_CHANGED with that index when the value differs. Values behind a button use the
 * editors installed by SetFileListEditor and SetTextPopupEditor, or go to the owner as an event.
 * RefreshRows works the other way, from items to rows.
 */
#include "controls/prop_item.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/app.h>
#include <wx/sizer.h>

#include "components/values/qj_scope.h"
#include "platform/docview.h"
#include "platform/numtext.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "shell/framework/wx_convert.h"

// Posted by PostChanged after the item already holds its new value; GetInt() is the row's index.
wxDEFINE_EVENT(wxEVT_PROP_CHANGED, wxCommandEvent);

namespace {

CString ReplaceAll(CString s, const CString& from, const CString& to) {
  s.Replace(from, to);
  return s;
}

CString CrLfToLf(const CString& s) { return ReplaceAll(s, CString(u"\r\n"), CString(u"\n")); }

bool ParseIntText(const CString& text, int& out) {
  CString t = text;
  t.Trim();
  return numtext::ParseInt(t.view(), out).ok();
}

// strtod stops at the first character that does not fit, so "12px" gives 12. Text with no leading
// number, and "inf" or "nan", is refused and leaves `out` as it was.
bool ParseRealText(const CString& text, double& out) {
  const std::string s = text.ToUtf8();
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Six decimals at most: 0.5 is printed as "0.500000" and trimmed to "0.5", and 0.0000001 ends up
// as "0".
CString RealText(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%f", v);
  return TrimRealText(CString(buf));
}

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2. Values beyond the int range stop
// at its ends, since converting them directly would be undefined.
int RoundHalfUp(double v) {
  const double r = std::floor(v + 0.5);
  if (r >= 2147483647.0) return INT32_MAX;
  if (r <= -2147483648.0) return INT32_MIN;
  return int(r);
}

// Declared early because Apply needs it; the body stands further down, in the same unnamed
// namespace.
bool EntriesOfList(const CQJValue& list, const CString& folder, std::vector<SFileListEntry>& entries);

// The slash stays on the result, so a name can be appended directly: "a/b/c.txt" gives "a/b/". A
// name without a slash gives an empty string.
CString FolderOf(const CString& file) {
  const std::u16string& s = file.str();
  const size_t slash = s.find_last_of(u"/\\");
  return slash == std::u16string::npos ? CString() : CString(s.substr(0, slash + 1));
}

}  // namespace

// Empty parts are kept, because their position counts: "a;;b" gives "a", "" and "b", and "a;"
// gives "a" and "". Only wholly empty text gives no parts.
std::vector<CString> SplitSemicolonList(const CString& text) {
  std::vector<CString> parts;
  if (text.IsEmpty()) return parts;
  const std::u16string_view s = text.view();
  size_t start = 0;
  while (true) {
    const size_t at = s.find(u';', start);
    parts.emplace_back(s.substr(start, at == std::u16string_view::npos ? std::u16string_view::npos : at - start));
    if (at == std::u16string_view::npos) break;
    start = at + 1;
  }
  return parts;
}

// Reads "lowest;highest;step", for example "0;100;5". On return lowest is less than highest, which
// the std::clamp calls on an item's value rely on.
void ParseRange(const CString& text, int& lowest, int& highest, int& step) {
  lowest = INT32_MIN;
  highest = INT32_MAX;
  step = 1;
  const std::vector<CString> parts = SplitSemicolonList(text);
  int* targets[3] = {&lowest, &highest, &step};
  for (size_t i = 0; i < parts.size() && i < 3; ++i) {
    // An empty part keeps its default: ";100" means no lower limit, up to 100, in steps of 1.
    if (parts[i].IsEmpty()) continue;
    *targets[i] = CQJValue(parts[i]).ToInt();
  }
  if (highest < lowest) std::swap(lowest, highest);
  // A range of one value is widened by one, so "5;5" becomes 5 to 6. ReadValue takes equal limits
  // to mean that there is no range. At INT32_MAX the lower limit moves down instead, as adding one
  // would overflow.
  if (highest == lowest) {
    if (lowest == INT32_MAX) --lowest;
    highest = lowest + 1;
  }
}

// Makes a quoted literal that the script evaluator can read back. Quotes, backslashes and control
// characters are escaped, so a caption containing any of them cannot end the string early.
CString ScriptStringLiteral(const CString& text) {
  std::u16string out = u"\"";
  for (char16_t c : text.str()) {
    switch (c) {
      case u'"': out += u"\\\""; break;
      case u'\\': out += u"\\\\"; break;
      case u'\n': out += u"\\n"; break;
      case u'\r': out += u"\\r"; break;
      case u'\t': out += u"\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          // Two hex digits are enough for anything below 0x20: character 1 becomes \x01, which
          // fits the buffer with its closing zero.
          std::snprintf(buf, sizeof buf, "\\x%02X", unsigned(c));
          for (const char* p = buf; *p; ++p) out += char16_t(*p);
        } else {
          out += c;
        }
    }
  }
  out += u'"';
  return CString(out);
}

// Writes the list as script text, which EvaluateList and EntriesOfList turn back into entries.
// Names in the reference file's folder are shortened: with the reference "/p/site.x",
// "/p/img/a.png" is written as "img/a.png". The prefix has to match exactly, including case and
// slashes.
CString FormatCaptionList(const std::vector<SFileListEntry>& entries, const CString& referenceFile) {
  if (entries.empty()) return CString();
  const CString folder = referenceFile.IsEmpty() ? CString() : FolderOf(referenceFile);
  std::u16string out = u"[";
  for (size_t i = 0; i < entries.size(); ++i) {
    CString name = entries[i].name;
    if (!folder.IsEmpty() && name.str().starts_with(folder.str())) name = name.Mid(folder.GetLength());
    if (i) out += u",";
    out += u"{caption:" + ScriptStringLiteral(entries[i].caption).str() + u",name:" +
           ScriptStringLiteral(name).str() + u",comment:" + ScriptStringLiteral(entries[i].comment).str() + u"}";
  }
  out += u"]";
  return CString(out);
}

CString TrimRealText(const CString& text) {
  std::u16string s = text.str();
  // Without this test the zeros of a whole number would go too, and "100" would become "1".
  if (s.find(u'.') == std::u16string::npos) return text;
  while (!s.empty() && s.back() == u'0') s.pop_back();
  if (!s.empty() && s.back() == u'.') s.pop_back();
  return CString(s);
}

// Works in a fixed order: slashes, folder macros, environment variables, the length limit, the
// base folder, and last the doubled slashes. Folders with or without a closing slash both work
// because of that last step.
CString ExpandMacroPath(const CString& text, const PropFolders& f, const CString& baseFolder) {
  std::u16string s = text.str();
  std::replace(s.begin(), s.end(), u'\\', u'/');
  const std::pair<const char16_t*, CString> macros[] = {
      {u"%TEMPLATES%", f.templates},   {u"%USER_TEMPLATES%", f.userTemplates},
      {u"%COMPONENTS%", f.components}, {u"%USER_COMPONENTS%", f.userComponents},
      {u"%EFFECTS%", f.effects},       {u"%USER_EFFECTS%", f.userEffects},
      {u"%TEST%", f.test},             {u"%INCLUDES%", f.includes},
      {u"%EXEPATH%", CString(f.program.str() + u"/")},
  };
  for (const auto& [macro, folder] : macros) {
    const std::u16string m(macro);
    // The search goes on behind the inserted folder, so a folder whose own path contains the macro
    // cannot make this loop endless.
    for (size_t at = s.find(m); at != std::u16string::npos; at = s.find(m, at + folder.GetLength()))
      s.replace(at, m.size(), folder.str());
  }
  // Environment variables written %NAME%.
  std::u16string expanded;
  for (size_t i = 0; i < s.size();) {
    // A percent sign that starts no known variable is copied alone and the scan moves on by one
    // character, so the next percent sign can still open a name. With A unset and HOME set,
    // "%A%HOME%" keeps "%A" and expands "%HOME%".
    const size_t end = s[i] == u'%' ? s.find(u'%', i + 1) : std::u16string::npos;
    if (end != std::u16string::npos && end > i + 1) {
      const std::string name = CString(s.substr(i + 1, end - i - 1)).ToUtf8();
      if (const char* v = std::getenv(name.c_str())) {
        expanded += CString(v).str();
        i = end + 1;
        continue;
      }
    }
    expanded += s[i++];
  }
  // The limit applies to the expanded text, before a base folder is put in front, so the result
  // can be longer.
  s = expanded.size() > 4096 ? expanded.substr(0, 4096) : expanded;
  // A path that is not absolute goes under the item's base folder, or under the user components
  // folder when it has none. Empty text gives that folder itself.
  if (s.empty() || s[0] != u'/') {
    const CString base = baseFolder.IsEmpty() ? f.userComponents : baseFolder;
    s = base.str() + u"/" + s;
  }
  std::replace(s.begin(), s.end(), u'\\', u'/');
  // The position does not advance after an erase, so longer runs shrink completely: "///" becomes
  // "//" and then "/".
  for (size_t at = s.find(u"//"); at != std::u16string::npos; at = s.find(u"//", at)) s.erase(at, 1);
  return CString(s);
}

// ---------------------------------------------------------------------------
// CProp

void CProp::Apply(const PropDefinition& d) {
  m_name = d.name;
  m_caption = d.caption;
  m_description = d.description;
  m_optionValues = d.optionValues;
  m_optionCaptions = d.optionCaptions;
  m_further = d.further;
  m_definitionFlag = d.flag;
  m_userData = d.userData;
  m_valueType = d.valueType;
  m_editorStyle = d.editorStyle;
  // Everything derived from an earlier definition is cleared first, so that an item can take a new
  // definition without keeping old flags, options or limits.
  m_kind = Kind::Empty;
  m_flags = 0;
  m_options.clear();
  m_linkTarget = CString();
  m_allowEdit = true;
  m_lowest = INT32_MIN, m_highest = INT32_MAX, m_step = 1;
  // A definition with no value type or no editor style is a heading. It keeps Kind::Empty and no
  // flags, so the rest of the setup does not apply to it.
  m_group = d.valueType == 0 || d.editorStyle == 0;
  if (m_group) return;

  // A reference: the corrections below change the item's stored editor style, and the later tests
  // see the corrected one.
  int& style = m_editorStyle;
  // Types 4 and 5 accept only a few styles and fall back to 20 and 5. For the other types -1
  // stands for the default style 1.
  if (m_valueType == 4) {
    if (style != 2 && style != 21) style = 20;
  } else if (m_valueType == 5) {
    if (style != 6) style = 5;
  } else if (style == -1) {
    style = 1;
  }
  switch (style) {
    case 2: case 3: m_flags |= kOptionList; break;
    case 4: m_flags |= kSpin; break;
    case 5: m_flags |= kOwnButton | kKeepAlpha; break;
    case 6: m_flags |= kOwnButton; break;
    case 8: m_flags |= kMultiLine; break;
    case 9: m_flags |= kWebAddress; break;
    case 10: m_flags |= kMacroPath; break;
    case 11: m_flags |= kFollowable; break;
    case 22: m_flags |= kTextPopup; break;
    default: break;
  }
  const bool optionList = (style == 2 || style == 3);
  // The option text holds choices only in styles 2 and 3. Type 1 may read the same text as a
  // range, and type 6 takes it as the link target.
  const std::vector<CString> values = optionList ? SplitSemicolonList(m_optionValues) : std::vector<CString>();
  // An undefined value becomes empty text here, so it matches an option only if one of the options
  // is empty.
  const CString current = d.value.IsUndefined() ? CString() : d.value.ToString();
  // The option that matches the current value, else (style 2) the first.
  auto chosenOption = [&]() -> const CString* {
    for (const CString& v : values)
      if (v == current) return &v;
    // The pointer returned refers into `values` and is good only until Apply ends. Style 3 allows
    // typed values, so it gets null for an unlisted one and the callers keep the value as given.
    if (style == 2 && !values.empty()) return &values.front();
    return nullptr;
  };
  auto fileKind = [&]() {
    // Styles 13 to 19 choose one of seven neighbouring bits: 13 gives the base bit, 15 the base
    // shifted by two. Other styles count as 13.
    const int n = (style >= 13 && style <= 19) ? style - 13 : 0;
    return DWORD(kFileKindBase) << n;
  };
  switch (m_valueType) {
    case 1: {
      // These styles use the option text for something other than a range, or not at all; their
      // items keep the full int range, and the clamp below then changes nothing.
      const bool listedStyle = optionList || style == 5 || style == 6 || style == 8 || style == 9 || style == 10 ||
                               style == 11 || style == 22;
      if (style == 4 || !listedStyle) ParseRange(m_optionValues, m_lowest, m_highest, m_step);
      int v = 0;
      if (const CString* o = optionList ? chosenOption() : nullptr) {
        v = CQJValue(*o).ToInt();
      } else if (d.value.IsInteger()) {
        v = d.value.ToInt();
      } else if (!d.value.IsUndefined()) {
        const double r = d.value.ToNumber();
        // A real is rounded, so 2.5 is stored as 3. NaN and infinity become 0, because they cannot
        // be rounded to an int.
        v = std::isfinite(r) ? RoundHalfUp(r) : 0;
      }
      m_kind = Kind::Int;
      m_int = std::clamp(v, m_lowest, m_highest);
      break;
    }
    case 2: {
      double v = 0;
      if (const CString* o = optionList ? chosenOption() : nullptr)
        v = CQJValue(*o).ToNumber();
      else if (!d.value.IsUndefined() && !(d.value.IsString() && current.IsEmpty()))
        v = d.value.ToNumber();
      SetReal(std::isfinite(v) ? v : 0);
      break;
    }
    case 4: SetBool(d.value.ToBoolean()); break;
    case 5: SetUInt(d.value.ToUInt()); break;
    case 6:
      SetText(CString());
      // A link has no value of its own. Its option text is where it leads; when that is empty,
      // FollowTarget and the row use the item's name.
      m_linkTarget = m_optionValues;
      break;
    case 7:
      SetText(current);
      // Assigned, not added: the flags the editor style set above are dropped, so that
      // SetDefinitions reaches the owner's button row.
      m_flags = kOwnerEdited;
      break;
    case 8: {
      // A component keeps the list itself; the item edits its text.
      std::vector<SFileListEntry> entries;
      // A list object is turned into its script text with the names left as they are. An object
      // that is no list, or a plain string, is kept as its text.
      SetText(d.value.IsObject() && EntriesOfList(d.value, CString(), entries) ? FormatCaptionList(entries) : current);
      m_flags |= kFileList | fileKind();
      break;
    }
    case 9:
      SetText(current);
      m_flags |= kSingleFile | fileKind();
      break;
    case 10:
      SetText(current);
      // A folder gets style 23 whatever the definition asked for, and loses the flags of the style
      // it came with.
      style = 23;
      m_flags = kFolder;
      break;
    default: SetText(current); break;
  }
  if (optionList) {
    if (m_valueType == 4) {
      // A Bool keeps m_options empty even in style 2, so SetDefinitions gives it a check box and
      // not a list.
      m_allowEdit = false;
    } else {
      m_options = values;
      m_allowEdit = style == 3;
      // In style 2 a text that is not among the options is replaced by the first one: with "a;b"
      // and the value "c" the item holds "a". In style 3 "c" stays.
      if (m_kind == Kind::Text) {
        if (const CString* o = chosenOption()) m_text = *o;
      }
    }
  } else if (m_kind == Kind::Text) {
    // Text is held with plain line feeds, the form ParseText also converts to. Otherwise the same
    // text with other line ends would count as a change.
    m_text = CrLfToLf(m_text);
  }
}

// Captions count only when there is one for each option; otherwise the options themselves are
// shown. The result therefore has the same length and order as m_options, which ParseText needs to
// go from a caption back to its option.
std::vector<CString> CProp::GetOptionCaptions() const {
  const std::vector<CString> captions = SplitSemicolonList(m_optionCaptions);
  return captions.size() == m_options.size() ? captions : m_options;
}

// The stored value in one fixed text form. ParseText compares it before and after an edit, and
// FormatValue looks it up among the options.
CString CProp::GetValueText() const {
  switch (m_kind) {
    case Kind::Int: return CString::FromInt(m_int);
    case Kind::Real: return RealText(m_real);
    case Kind::Bool: return CString(m_bool ? u"True" : u"False");
    case Kind::UInt: return CString(std::to_string(m_uint).c_str());
    case Kind::Text: return m_text;
    default: return CString();
  }
}

// What the row shows, which may differ from the stored text: with options "0;1" and captions
// "Off;On", a stored "1" shows as "On". A value that matches no option is shown as it is.
CString CProp::FormatValue() const {
  const CString stored = GetValueText();
  const std::vector<CString> captions = SplitSemicolonList(m_optionCaptions);
  if (!m_options.empty() && captions.size() == m_options.size()) {
    for (size_t i = 0; i < m_options.size(); ++i)
      if (m_options[i] == stored) return captions[i];
  }
  if ((m_flags & (kMultiLine | kTextPopup)) && m_kind == Kind::Text) {
    // On one line: leading breaks dropped, the others shown as blanks.
    std::u16string s = m_text.str();
    while (!s.empty() && (s.front() == u'\r' || s.front() == u'\n')) s.erase(0, 1);
    CString t(s);
    t.Replace(u"\r\n", u" ");
    t.Replace(u"\r", u" ");
    t.Replace(u"\n", u" ");
    return t;
  }
  return stored;
}

void CProp::SetInt(int v) {
  m_kind = Kind::Int;
  m_int = std::clamp(v, m_lowest, m_highest);
}

// Takes text from the grid and returns true only if the stored value changed. Text that does not
// fit the kind returns false and leaves the item alone.
bool CProp::ParseText(const CString& text) {
  const CString before = GetValueText();
  if (m_flags & kMultiLine) {
    const CString converted = CrLfToLf(text);
    // Both forms are compared, so text that differs from the stored one only in its line ends is
    // no change.
    if (before == text || before == converted) return false;
    SetText(converted);
    return true;
  }
  CString value = text;
  // A list without typing hands over the caption, while the item stores the option. Text that is
  // no caption goes on unchanged and is parsed as a value.
  if (!m_options.empty() && !m_allowEdit) {
    const std::vector<CString> captions = GetOptionCaptions();
    for (size_t i = 0; i < captions.size(); ++i)
      if (captions[i] == text) value = m_options[i];
  }
  switch (m_kind) {
    case Kind::Int: {
      int v = 0;
      double r = 0;
      // Text the integer parser refuses is tried as a real and rounded. SetInt then brings the
      // result into the range, so 500 in a range of 0 to 100 is stored as 100.
      if (ParseIntText(value, v))
        SetInt(v);
      else if (ParseRealText(value, r))
        SetInt(RoundHalfUp(r));
      else
        return false;
      break;
    }
    case Kind::Real: {
      double r = 0;
      if (!ParseRealText(value, r)) return false;
      SetReal(r);
      break;
    }
    case Kind::Bool: {
      CString t = value;
      t.Trim();
      // Any other text, including empty text, counts as false; it is not refused.
      SetBool(t.CompareNoCase(CString(u"true")) == 0 || t == u"1");
      break;
    }
    case Kind::UInt: {
      double r = 0;
      // The limits are tested before the conversion, because a double outside the DWORD range must
      // not be converted. A fraction is cut off.
      if (!ParseRealText(value, r) || r < 0 || r > 4294967295.0) return false;
      SetUInt(DWORD(r));
      break;
    }
    default: SetText(value); break;
  }
  // Compared after parsing and clamping: typing 500 into an item already at its maximum of 100 is
  // no change.
  return GetValueText() != before;
}

namespace {

// The entries of a list value: one per element until an element is not an
// object; names relative to `folder` made whole. False when the value is
// no list.
bool EntriesOfList(const CQJValue& list, const CString& folder, std::vector<SFileListEntry>& entries) {
  if (!list.IsObject()) return false;
  CQJValue length;
  if (!list.GetMemberInto(CString(u"length"), length)) return false;
  // A list longer than any gallery holds is refused rather than walked.
  const double n = length.ToNumber();
  // Written as a negated test so that a length which is not a number is refused too; NaN fails
  // every comparison. Up to here `entries` is untouched.
  if (!(n >= 0) || n > 100000) return false;
  for (int i = 0; i < int(n); ++i) {
    const CQJValue element = list.GetMember(CString::FromInt(i));
    // A gap ends the list early but is no failure: the entries before it are kept and the result
    // is still true.
    if (!element.IsObject()) break;
    auto text = [&](const char16_t* name) {
      CQJValue v;
      // A missing or undefined member gives empty text, so that an element may leave out its
      // caption or comment.
      return element.GetMemberInto(CString(name), v) && !v.IsUndefined() ? v.ToString() : CString();
    };
    SFileListEntry e{text(u"caption"), text(u"name"), text(u"comment")};
    e.name.Replace(u'\\', u'/');
    // Undoes the shortening by FormatCaptionList: in folder "/p/", "img/a.png" becomes
    // "/p/img/a.png". Absolute and empty names are left alone.
    if (!folder.IsEmpty() && !e.name.IsEmpty() && e.name[0] != u'/') e.name = folder + e.name;
    entries.push_back(std::move(e));
  }
  return true;
}

// A list value's text evaluated: the list, or undefined when it is no list.
CQJValue EvaluateList(const CString& text) {
  // A new scope for each evaluation, so nothing that one text defines is seen by the next.
  CQJScope scope;
  scope.Init(CQJObjectHandle(), nullptr);
  bool ok = false;
  const CQJValue list = scope.Evaluate(text, ok);
  return ok && list.IsObject() ? list : CQJValue();
}

}  // namespace

// The result tells whether the item holds files at all, not whether there are any: an item with
// empty text gives true and no entries. False means another sort of item, or list text that gives
// no list.
bool CProp::BuildGalleryEntries(std::vector<SFileListEntry>& entries) const {
  entries.clear();
  if (m_flags & kSingleFile) {
    if (!m_text.IsEmpty()) entries.push_back({CString(), m_text, CString()});
    return true;
  }
  if (!(m_flags & kFileList)) return false;
  if (m_text.IsEmpty()) return true;
  return EntriesOfList(EvaluateList(m_text), m_referenceFile.IsEmpty() ? CString() : FolderOf(m_referenceFile),
                       entries);
}

CString CProp::MakeValueText(const std::vector<SFileListEntry>& entries) const {
  return FormatCaptionList(entries, m_referenceFile);
}

// The text of the row. For a list, folders and extensions are cut from the names, while a single
// file is shown with its full name. With nothing chosen, or text that cannot be read as a list, it
// is an invitation to click.
CString CProp::FormatFilesText() const {
  std::vector<SFileListEntry> entries;
  const bool list = (m_flags & kFileList) != 0;
  if (BuildGalleryEntries(entries) && !entries.empty()) {
    CString out;
    for (size_t i = 0; i < entries.size(); ++i) {
      CString name = entries[i].name;
      if (list) {
        name = FileNameOfPath(name);
        name = name.Left(name.GetLength() - ExtensionOfPath(name).GetLength());
      }
      if (i) out += u";";
      out += name;
    }
    return out;
  }
  return CString(list ? u"Click to select files..." : u"Click to select file...");
}

void CProp::GetFileDialogSettings(CString& filter, CString& title, int& locationId, int& fallbackId) const {
  struct KindDialog {
    int kind;
    UINT filter, title;
    int location, fallback;
  };
  // Each kind has a folder of its own for property items and galleries,
  // falling back to the folder of the kind's import dialog.
  static constexpr KindDialog kKinds[] = {
      {14, 7026, 7629, 41029, 41003}, {15, 7026, 7649, 41028, 41002}, {16, 7435, 7636, 41030, 41004},
      {17, 7026, 7628, 41031, 41005}, {18, 7026, 7648, 41032, 41006}, {19, 7026, 7645, 41033, 41007},
  };
  // These defaults stay for a kind that is not in the table, such as 13. A fallback of 0 then
  // means that there is no second folder.
  filter = LoadString(7026);
  title = LoadString(7443);
  locationId = 41001;
  fallbackId = 0;
  for (const KindDialog& k : kKinds)
    if (k.kind == GetFileKind()) {
      filter = LoadString(k.filter);
      title = LoadString(k.title);
      locationId = k.location;
      fallbackId = k.fallback;
    }
  // Without the string resource the dialog would have no filter, so one that shows all files is
  // used.
  if (filter.IsEmpty()) filter = CString(u"All Files (*.*)|*.*||");
}

CString CProp::GetNameTip() const { return ReplaceAll(GetShownName(), CString(u"\\n"), CString(u"\n")); }

// The definition writes a line break as a backslash and an n. It becomes a CR LF pair here, but a
// single line feed in the name's tip.
CString CProp::GetValueTip() const { return ReplaceAll(m_description, CString(u"\\n"), CString(u"\r\n")); }

void CProp::ReadValue(const CProp& item, CString& name, CQJValue& value) {
  name = item.m_name;
  // Equal limits mean no range. Apply does not produce them, but then the stored value is passed
  // on as it is.
  const bool clamp = item.m_lowest != item.m_highest;
  switch (item.m_kind) {
    case Kind::Int:
      value = CQJValue(clamp ? std::clamp(item.m_int, item.m_lowest, item.m_highest) : item.m_int);
      break;
    case Kind::Real: value = CQJValue(item.m_real); break;
    case Kind::Bool: value = CQJValue(item.m_bool); break;
    case Kind::UInt: {
      // The wider type holds both the unsigned value and the signed limits. An item without a
      // range has a negative lowest, so a colour such as 0xFF0000FF is not cut down to INT32_MAX.
      long long v = item.m_uint;
      if (clamp && item.m_lowest >= 0) v = std::clamp<long long>(v, item.m_lowest, item.m_highest);
      value = CQJValue::FromUnsigned(DWORD(v));
      break;
    }
    case Kind::Text: value = CQJValue(item.m_text); break;
    default: value = CQJValue(); break;
  }
  // A list of files goes back as the list of {caption, name, comment}
  // objects its text makes.
  if ((item.m_flags & kFileList) && item.m_kind == Kind::Text && !item.m_text.IsEmpty()) {
    // Text that does not evaluate to an object is returned as the plain text set above, so nothing
    // the user entered is lost.
    const CQJValue list = EvaluateList(item.m_text);
    if (list.IsObject()) value = list;
  }
}

// Returns empty text when there is nothing to open. A web address is passed on unchanged, while a
// macro path is expanded to a full path; an item with neither flag has no target even if it has a
// name.
CString CProp::FollowTarget(const PropFolders& folders) const {
  const CString text = m_linkTarget.IsEmpty() ? m_name : m_linkTarget;
  if (text.IsEmpty()) return CString();
  if (m_flags & kWebAddress) return text;
  if (m_flags & kMacroPath) return ExpandMacroPath(text, folders, m_baseFolder);
  return CString();
}

// ---------------------------------------------------------------------------
// CPropGrid

namespace {
// The lowest byte is red: 0x000000FF gives pure red. The top byte is dropped here, and
// TakeRowValue puts it back for items that keep it.
wxColour ColourOf(DWORD c) { return wxColour(BYTE(c), BYTE(c >> 8), BYTE(c >> 16)); }

FileListEditor& FileListEditorSlot() {
  // Made on first use, so an editor can be installed at any point of the program's start. All
  // grids share it.
  static FileListEditor editor;
  return editor;
}

// A row whose value is edited behind its button (a list of files in the
// installed editor, an owner-edited value by the list's owner); it shows
// what it is given, and typing changes nothing.
class CButtonValueProperty : public wxEditorDialogProperty {
 public:
  CButtonValueProperty(const wxString& label, const wxString& name, std::function<void()> onButton)
      : wxEditorDialogProperty(label, name), m_onButton(std::move(onButton)) {}
  wxString ValueToString(wxVariant& value, int) const override { return value.GetString(); }
  // Refusing every text keeps the row from taking its shown summary, such as a list of file names,
  // for the value.
  bool StringToValue(wxVariant&, const wxString&, int) const override { return false; }
  const wxPGEditor* DoGetEditorClass() const override { return wxPGEditor_TextCtrlAndButton; }

 protected:
  bool DisplayEditorDialog(wxPropertyGrid*, wxVariant&) override {
    // The editor takes the new value itself and shows it on the row.
    m_onButton();
    // False tells the grid that nothing changed, so it sends no change event of its own. The edit
    // methods post one when the value really differs.
    return false;
  }

 private:
  std::function<void()> m_onButton;
};
}  // namespace

// In these three events GetInt() is the row's index. For a toggled heading GetExtraLong() is 1
// when it is now closed and 0 when open.
wxDEFINE_EVENT(wxEVT_PROP_OWNER_EDIT, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_PROP_FOLLOW, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_PROP_GROUP_TOGGLED, wxCommandEvent);

// An empty function removes the editor; EditFileList then does nothing.
void SetFileListEditor(FileListEditor editor) { FileListEditorSlot() = std::move(editor); }

namespace {
TextPopupEditor& TextPopupEditorSlot() {
  static TextPopupEditor editor;
  return editor;
}
}  // namespace

void SetTextPopupEditor(TextPopupEditor editor) { TextPopupEditorSlot() = std::move(editor); }
const TextPopupEditor& GetTextPopupEditor() { return TextPopupEditorSlot(); }

// Puts the text on one line for the row: leading breaks are dropped and every later break becomes
// one blank, so "\r\nA\r\nB" gives "A B". The item keeps the full text.
CString CProp::TextPopupRowText(const CString& text) {
  int start = 0;
  while (start < text.GetLength() && (text[start] == u'\r' || text[start] == u'\n')) ++start;
  CString out;
  for (int i = start; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    // The CR of a pair is skipped, or the pair would give two blanks.
    if (c == u'\r' && i + 1 < text.GetLength() && text[i + 1] == u'\n') ++i;
    out += (c == u'\r' || c == u'\n') ? u' ' : c;
  }
  return out;
}
const FileListEditor& GetFileListEditor() { return FileListEditorSlot(); }

void KeepNameColumnWidth(wxPropertyGrid* grid, const CString& valueName) {
  static const CString kSection(u"Settings");
  // The grid puts its column back in the middle when it is laid out or
  // resized: the stored width is given again after each change of size
  // (when the grid is wide enough for it).
  const auto place = [grid, valueName] {
    const int stored = GetProfileInt(kSection, valueName, 0);
    const int width = grid->GetClientSize().GetWidth();
    // Nothing is done when no width is stored, when the grid is too narrow to leave room for the
    // values, or when the column is already in place.
    if (stored <= 0 || stored >= width || grid->GetSplitterPosition() == stored) return;
    // The grid shares its width out by the columns' proportions whenever it
    // lays itself out; they are set to the stored width's share.
    grid->SetColumnProportion(0, stored);
    grid->SetColumnProportion(1, width - stored);
    grid->SetSplitterPosition(stored);
  };
  place();
  grid->Bind(wxEVT_SIZE, [grid, place](wxSizeEvent& e) {
    // Skipping lets the grid do its own layout first; the width is then set by a queued call,
    // which the layout can no longer undo.
    e.Skip();
    grid->CallAfter(place);
  });
  grid->Bind(wxEVT_PG_COL_END_DRAG, [grid, valueName](wxPropertyGridEvent& e) {
    e.Skip();
    // The grid has the new position once its own handling is done.
    grid->CallAfter([grid, valueName] { WriteProfileInt(kSection, valueName, grid->GetSplitterPosition()); });
  });
}

CPropGrid::CPropGrid(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : wxPanel(parent, id, pos, size) {
  m_grid = new wxPropertyGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxPG_SPLITTER_AUTO_CENTER | wxPG_BOLD_MODIFIED | wxPG_TOOLTIPS);
  auto* s = new wxBoxSizer(wxVERTICAL);
  s->Add(m_grid, 1, wxEXPAND);
  SetSizer(s);
  m_grid->Bind(wxEVT_PG_CHANGED, &CPropGrid::OnChanged, this);
  // The owner hears of what the user does to a row besides editing it, after
  // the grid has finished with the click.
  const auto post = [this](const wxEventType& type, int index, long extra) {
    wxCommandEvent e(type, GetId());
    e.SetEventObject(this);
    e.SetInt(index);
    e.SetExtraLong(extra);
    wxPostEvent(GetParent() ? GetParent()->GetEventHandler() : GetEventHandler(), e);
  };
  const auto toggled = [this, post](wxPropertyGridEvent& e) {
    e.Skip();
    // Headings closed by SetDefinitions itself are not the user's doing, and the two arrays may be
    // half filled at that moment.
    if (m_building) return;
    for (size_t i = 0; i < m_rows.size(); ++i)
      if (m_rows[i] == e.GetProperty() && m_items[i]->IsGroup())
        post(wxEVT_PROP_GROUP_TOGGLED, int(i), m_rows[i]->IsExpanded() ? 0 : 1);
  };
  m_grid->Bind(wxEVT_PG_ITEM_COLLAPSED, toggled);
  m_grid->Bind(wxEVT_PG_ITEM_EXPANDED, toggled);
  // A click on a link row follows it (the keyboard only moves onto it); the
  // row lets go of the selection again, so that the next click follows too.
  m_grid->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
    e.Skip();
    // Set before the grid handles the press, so the selection handler below can tell a click from
    // a move with the keyboard.
    m_clicked = true;
    // Only the selection this press makes counts.
    m_grid->CallAfter([this] { m_clicked = false; });
  });
  m_grid->Bind(wxEVT_PG_SELECTED, [this, post](wxPropertyGridEvent& e) {
    e.Skip();
    if (m_building || !m_clicked) return;
    for (size_t i = 0; i < m_rows.size(); ++i)
      if (m_rows[i] == e.GetProperty() && !m_items[i]->IsGroup() && m_items[i]->IsFollowable()) {
        post(wxEVT_PROP_FOLLOW, int(i), 0);
        // Queued, because the grid is still in the middle of making this selection.
        m_grid->CallAfter([grid = m_grid] { grid->ClearSelection(); });
      }
  });
}

void CPropGrid::SetDefinitions(const std::vector<PropDefinition>& definitions) {
  // Keeps the handlers for toggling and selection quiet until items and rows match again.
  m_building = true;
  std::vector<bool> collapsed;
  // Clear deletes the row objects, so the pointers in m_rows are dead from here until they are
  // dropped just below.
  m_grid->Clear();
  m_items.clear();
  m_rows.clear();
  for (const PropDefinition& d : definitions) {
    // Skipped definitions leave no gap: if the second of three is not valid, the third gets index
    // 1. The index in an event counts rows, not definitions.
    if (!d.IsValid()) continue;
    auto item = std::make_unique<CProp>(d);
    const wxString label = ToWx(item->GetShownName());
    // The grid finds rows by name and needs the names to differ, while captions may repeat; so the
    // row's index makes the name.
    const wxString name = wxString::Format("p%zu", m_items.size());
    wxPGProperty* row = nullptr;
    const DWORD f = item->GetFlags();
    // The order of these tests matters, as an item can meet several of them. Options come before
    // the kind, so an Int with options gets a list and not a number field.
    if (item->IsGroup()) {
      row = new wxPropertyCategory(label, name);
    } else if (!item->GetOptionValues().empty()) {
      wxArrayString captions;
      for (const CString& c : item->GetOptionCaptions()) captions.Add(ToWx(c));
      if (item->AllowsTyping())
        row = new wxEditEnumProperty(label, name, captions, wxArrayInt(), ToWx(item->FormatValue()));
      else {
        row = new wxEnumProperty(label, name, captions);
        const int at = captions.Index(ToWx(item->FormatValue()));
        // A value without a matching caption shows the first entry; the item itself is not changed
        // by this.
        row->SetValue(long(at < 0 ? 0 : at));
      }
    } else if (item->IsFollowable()) {
      row = new wxStringProperty(label, name, ToWx(item->GetLinkTarget().IsEmpty() ? item->GetName()
                                                                                   : item->GetLinkTarget()));
      row->ChangeFlag(wxPG_PROP_READONLY, true);
    } else if (f & CProp::kFileList) {
      // The size before the item is added is the index it will have. The button keeps this index,
      // and the edit methods check it again.
      const size_t index = m_items.size();
      row = new CButtonValueProperty(label, name, [this, index] { EditFileList(index); });
      row->SetValue(ToWx(item->FormatFilesText()));
    } else if (item->IsOwnerEdited()) {
      const size_t index = m_items.size();
      row = new CButtonValueProperty(label, name, [this, index] { RequestOwnerEdit(index); });
      row->SetValue(ToWx(item->GetOptionCaptionsText().IsEmpty() ? CString(u"Click to edit...")
                                                                  : item->GetOptionCaptionsText()));
      row->ChangeFlag(wxPG_PROP_READONLY, true);
    } else if (item->IsTextPopup()) {
      const size_t index = m_items.size();
      row = new CButtonValueProperty(label, name, [this, index] { EditTextPopup(index); });
      row->SetValue(ToWx(CProp::TextPopupRowText(item->GetText())));
    } else if (f & CProp::kFolder) {
      row = new wxDirProperty(label, name, ToWx(item->GetText()));
    } else if (f & CProp::kSingleFile) {
      row = new wxFileProperty(label, name, ToWx(item->GetText()));
    } else if (f & CProp::kMultiLine) {
      row = new wxLongStringProperty(label, name, ToWx(item->GetText()));
    } else {
      switch (item->GetKind()) {
        case CProp::Kind::Int: {
          row = new wxIntProperty(label, name, item->GetInt());
          // The grid gets the limits for its own check; SetInt clamps again whatever arrives.
          row->SetAttribute(wxPG_ATTR_MIN, long(item->GetLowest()));
          row->SetAttribute(wxPG_ATTR_MAX, long(item->GetHighest()));
          break;
        }
        case CProp::Kind::Real: row = new wxFloatProperty(label, name, item->GetReal()); break;
        case CProp::Kind::Bool:
          row = new wxBoolProperty(label, name, item->GetBool());
          row->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
          break;
        // Plain unsigned values are shown as colours, with red in the lowest byte.
        case CProp::Kind::UInt: row = new wxColourProperty(label, name, ColourOf(item->GetUInt())); break;
        default: row = new wxStringProperty(label, name, ToWx(item->GetText())); break;
      }
    }
    if (!item->GetDescription().IsEmpty()) row->SetHelpString(ToWx(item->GetValueTip()));
    // The grid owns the row from here on; m_rows keeps a plain pointer to it.
    m_grid->Append(row);
    // Links: grey rows with blue text (colours need the row in its grid).
    if (!item->IsGroup() && item->IsFollowable()) {
      row->SetBackgroundColour(wxColour(240, 240, 240), 0);
      row->SetTextColour(wxColour(79, 81, 255), 0);
    }
    // Both arrays grow together, so that m_rows[i] stays the row of m_items[i]. The rest of the
    // class depends on this.
    m_rows.push_back(row);
    m_items.push_back(std::move(item));
    collapsed.push_back(d.collapsed);
  }
  // The headings keep the state the user left them in.
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i]->IsGroup() && collapsed[i]) m_grid->Collapse(m_rows[i]);
  m_building = false;
}

// Copies what the user entered from the row into the item and reports it if the value changed.
void CPropGrid::TakeRowValue(size_t i) {
  if (i >= m_items.size()) return;
  CProp& item = *m_items[i];
  wxPGProperty* row = m_rows[i];
  bool changed = false;
  // These rows show a summary or a link and not the value. Reading them back would overwrite the
  // item with that shown text.
  if (item.IsGroup() || item.IsFollowable() || item.IsFileList() || item.IsOwnerEdited() || item.IsTextPopup())
    return;
  if (!item.GetOptionValues().empty()) {
    changed = item.ParseText(FromWx(row->GetValueAsString()));
  } else if (item.GetKind() == CProp::Kind::Bool) {
    const bool v = row->GetValue().GetBool();
    changed = v != item.GetBool();
    item.SetBool(v);
  } else if (item.GetKind() == CProp::Kind::UInt) {
    wxColour c;
    c << row->GetValue();
    // The colour picker gives no top byte, so it is taken from the old value when the item keeps
    // it: 0x80112233 with red picked becomes 0x800000FF. Otherwise it is 0.
    const DWORD v = RGB(c.Red(), c.Green(), c.Blue()) | (item.GetFlags() & CProp::kKeepAlpha ? item.GetUInt() & 0xFF000000 : 0);
    changed = v != item.GetUInt();
    item.SetUInt(v);
  } else {
    // Text rows hold the text itself (the shown form escapes line breaks).
    const wxVariant v = row->GetValue();
    changed = item.ParseText(FromWx(v.GetType() == "string" ? v.GetString() : row->GetValueAsString()));
  }
  if (!changed) return;
  PostChanged(i);
}

// Returns true only if the user accepted a different text. The editor works on a copy, so
// cancelling leaves the item as it was.
bool CPropGrid::EditTextPopup(size_t i) {
  if (i >= m_items.size() || !m_items[i]->IsTextPopup() || !GetTextPopupEditor()) return false;
  // The flag is shared with EditFileList, so only one of the two editors can be open at a time in
  // this grid.
  if (m_editingFiles) return false;
  m_editingFiles = true;
  CProp& item = *m_items[i];
  CString text = item.GetText();
  const bool accepted = GetTextPopupEditor()(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, item.GetName(), text);
  m_editingFiles = false;
  if (!accepted || text == item.GetText()) return false;
  item.SetText(text);
  // Setting the row from code sends no change event, so the change is posted by hand afterwards.
  m_rows[i]->SetValue(ToWx(CProp::TextPopupRowText(text)));
  PostChanged(i);
  return true;
}

void CPropGrid::PostChanged(size_t i) {
  wxCommandEvent e(wxEVT_PROP_CHANGED, GetId());
  e.SetEventObject(this);
  e.SetInt(int(i));
  wxPostEvent(GetParent() ? GetParent()->GetEventHandler() : GetEventHandler(), e);
}

void CPropGrid::RequestOwnerEdit(size_t i) {
  if (i >= m_items.size() || !m_items[i]->IsOwnerEdited()) return;
  wxCommandEvent e(wxEVT_PROP_OWNER_EDIT, GetId());
  e.SetEventObject(this);
  e.SetInt(int(i));
  // After the grid has finished with the click: the owner runs a dialog.
  wxPostEvent(GetParent() ? GetParent()->GetEventHandler() : GetEventHandler(), e);
}

// The point on screen where the value column of a row starts, for placing something over it.
// Without such a row it is the panel's own corner.
wxPoint CPropGrid::GetValueOrigin(size_t i) const {
  wxPGProperty* row = GetRow(i);
  if (!row) return ClientToScreen(wxPoint(0, 0));
  const wxRect r = m_grid->GetPropertyRect(row, row);
  // The row's rectangle counts from the top of the whole list. With the grid scrolled down by 100
  // pixels, a row at 300 is seen at 200.
  const wxPoint inGrid = m_grid->CalcScrolledPosition(wxPoint(r.x, r.y));
  return m_grid->ClientToScreen(wxPoint(inGrid.x + m_grid->GetSplitterPosition(), inGrid.y));
}

// Shows the items' values again after they were set from code. It posts no change events and
// leaves headings, links and owner-edited rows as they are.
void CPropGrid::RefreshRows() {
  for (size_t i = 0; i < m_items.size(); ++i) {
    CProp& item = *m_items[i];
    wxPGProperty* row = m_rows[i];
    if (item.IsGroup() || item.IsFollowable() || item.IsOwnerEdited()) continue;
    if (item.IsFileList()) {
      row->SetValue(ToWx(item.FormatFilesText()));
    } else if (item.IsTextPopup()) {
      row->SetValue(ToWx(CProp::TextPopupRowText(item.GetText())));
    } else if (!item.GetOptionValues().empty() && !item.AllowsTyping()) {
      // The row holds the position of the choice and not its text, so the shown caption is looked
      // up. If none matches, the row keeps its old choice.
      const std::vector<CString> captions = item.GetOptionCaptions();
      for (size_t k = 0; k < captions.size(); ++k)
        if (captions[k] == item.FormatValue()) row->SetValue(long(k));
    } else if (item.GetKind() == CProp::Kind::Bool) {
      row->SetValue(item.GetBool());
    } else if (item.GetKind() == CProp::Kind::Int && item.GetOptionValues().empty()) {
      row->SetValue(long(item.GetInt()));
    } else if (item.GetKind() == CProp::Kind::Real) {
      row->SetValue(item.GetReal());
    } else if (item.GetKind() == CProp::Kind::UInt) {
      wxVariant v;
      v << ColourOf(item.GetUInt());
      row->SetValue(v);
    } else {
      row->SetValueFromString(ToWx(item.GetText()));
    }
  }
  m_grid->Refresh();
}

// The editor fills `text` with a new list, and the item is changed only if that was accepted and
// differs. True means that the change was stored and posted.
bool CPropGrid::EditFileList(size_t i) {
  if (i >= m_items.size() || !m_items[i]->IsFileList() || !GetFileListEditor()) return false;
  // Guards against a second dialog from a click while the first is open.
  if (m_editingFiles) return false;
  m_editingFiles = true;
  CProp& item = *m_items[i];
  CString text;
  const bool accepted = GetFileListEditor()(item, wxTheApp ? wxTheApp->GetTopWindow() : nullptr, text);
  m_editingFiles = false;
  if (!accepted || text == item.GetText()) return false;
  item.SetText(text);
  m_rows[i]->SetValue(ToWx(item.FormatFilesText()));
  PostChanged(i);
  return true;
}

// The grid names the row that changed; its position in m_rows gives the item to update.
void CPropGrid::OnChanged(wxPropertyGridEvent& e) {
  for (size_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i] == e.GetProperty()) TakeRowValue(i);
}
