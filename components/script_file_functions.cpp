// The design-time file, shell and program functions. Every path goes
// through the run's access check and every opener through the user's
// consent (components/design_time_access.h); a refusal is written to the
// script output and the function gives what a failure gives.
#include <algorithm>
#include <string>

#include "components/design_time_access.h"
#include "components/script_engine_internal.h"
#include "model/util/text_files.h"
#include "platform/file.h"
#include "platform/services.h"
#include "script/frontend/script_errors.h"

namespace {

void Refused(const CString& function, const CString& why) { TraceMessage(function + u": " + why); }

// The path for a function, or empty after telling the user why not.
std::string CheckedPath(const CString& function, const CQJValue& value, bool forWriting) {
  std::string resolved;
  CString error;
  if (!ResolveScriptPath(value.ToString(), forWriting, resolved, error)) {
    Refused(function, error);
    return std::string();
  }
  return resolved;
}

CString ReadText(const std::string& path) {
  CFile file;
  if (!file.Open(CString::FromUtf8(path), CFile::modeRead)) return CString();
  try {
    return ReadTextFileWithBOM(file);
  } catch (...) {
    return CString();
  }
}

bool IsNameStart(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_'; }
bool IsNameChar(char16_t c) { return IsNameStart(c) || (c >= u'0' && c <= u'9'); }

// The pairs of a "name=value&..." text into a new object.
CQJValue ReadVarsFrom(const CString& text) {
  CQJObjectHandle h = NewScriptObject();
  CQJObjectBase* o = h.GetPointer();
  const int n = text.GetLength();
  int i = 0;
  while (i < n) {
    while (i < n && !IsNameStart(text[i])) ++i;
    const int start = i;
    while (i < n && IsNameChar(text[i])) ++i;
    const CString name = text.Mid(start, i - start);
    while (i < n && text[i] != u'=') ++i;
    if (i < n) ++i;
    const int value = i;
    while (i < n && text[i] != u'&') ++i;
    if (!name.IsEmpty()) o->SetProperty(name, CQJValue(text.Mid(value, i - value)), false);
  }
  return CQJValue(h);
}

CString VarsText(const CQJObjectBase& object) {
  std::vector<CString> names;
  object.GetPropertyNames(names);
  std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.view() < b.view(); });
  CString text;
  for (const CString& name : names) {
    CQJValue v;
    object.GetProperty(name, v, true);
    text += CString(u"&") + name + u"=" + v.ToString() + u"&\r\n";
  }
  return text;
}

bool IsWebAddress(const CString& target) {
  const std::string t = target.ToUtf8();
  return t.rfind("http://", 0) == 0 || t.rfind("https://", 0) == 0;
}

// Opens a checked file or folder, or a web address, with the desktop's
// opener (or `program`: the player, the test browser) once the user
// allowed the component to.
void OpenForScript(const CString& function, const CQJValue& target, bool addressAllowed,
                   ScriptProgramOpener program = nullptr, bool programRequired = false) {
  if (programRequired && !program) {
    Refused(function, u"this program cannot open it here");
    return;
  }
  CString what;
  if (addressAllowed && IsWebAddress(target.ToString())) {
    what = target.ToString();
  } else {
    const std::string path = CheckedPath(function, target, false);
    if (path.empty()) return;
    what = CString::FromUtf8(path);
  }
  CString error;
  if (!MayOpenForScript(what, error)) {
    Refused(function, error);
    return;
  }
  if (program) {
    if (!program(what, error)) Refused(function, error);
    return;
  }
  // The opener takes the path or address as its one argument: no shell
  // reads it.
  Services().OpenWithDefault(what);
}

}  // namespace

bool CallFileFunction(CQJValue& result, const CString& name, const CQJValueArray& args) {
  const size_t n = args.size();
  if (name == u"readTextFile") {
    if (n < 1) return true;
    const std::string path = CheckedPath(name, args[0], false);
    result = CQJValue(path.empty() ? CString() : ReadText(path));
    return true;
  }
  if (name == u"writeTextFile") {
    if (n < 2) {
      if (n == 1) result = CQJValue(CString());
      return true;
    }
    const CString text = args[1].ToString();
    const std::string path = CheckedPath(name, args[0], true);
    if (!path.empty()) {
      if (WriteScriptTextFile(path, text)) {
        NoteScriptWrote(path);
      } else {
        Refused(name, CString(u"\"") + args[0].ToString() + u"\" could not be written");
      }
    }
    result = CQJValue(text);
    return true;
  }
  if (name == u"readVars") {
    if (n < 1) return true;
    const std::string path = CheckedPath(name, args[0], false);
    result = ReadVarsFrom(path.empty() ? CString() : ReadText(path));
    return true;
  }
  if (name == u"writeVars") {
    if (n < 2) return true;
    CQJObjectBase* object = args[1].GetObject();
    if (!object) return true;
    const std::string path = CheckedPath(name, args[0], true);
    if (!path.empty()) {
      if (WriteScriptTextFile(path, VarsText(*object))) {
        NoteScriptWrote(path);
      } else {
        Refused(name, CString(u"\"") + args[0].ToString() + u"\" could not be written");
      }
    }
    result = args[1];
    return true;
  }
  if (name == u"shellOpen" || name == u"shellEdit" || name == u"shellExplore") {
    // The desktop knows no verbs: "edit" and "explore" open the file or
    // folder with its program as well.
    if (n >= 1) OpenForScript(name, args[0], name == u"shellOpen");
    return true;
  }
  if (name == u"openInPlayer") {
    // The program's own stand-alone player plays the file (it has no
    // modes: the second argument changes nothing).
    if (n >= 1) OpenForScript(name, args[0], false, GetScriptPlayerOpener(), true);
    return true;
  }
  if (name == u"openInBrowser") {
    // As the movie's test in the browser opens its page.
    if (n >= 1) OpenForScript(name, args[0], true, GetScriptBrowserOpener(), true);
    return true;
  }
  if (name == u"makeThumbnail") {
    if (n < 1) return true;
    const std::string source = CheckedPath(name, args[0], false);
    const std::string target = CheckedPath(name, n >= 2 ? args[1] : args[0], true);
    const int size = n >= 3 ? args[2].ToInt() : 32;
    const int quality = n >= 4 ? args[3].ToInt() : 100;
    result = CQJValue(false);
    if (source.empty() || target.empty()) return true;
    // The target's extension names the format written.
    ThumbnailFormat format = ThumbnailFormat::kJpeg;
    if (!ThumbnailFormatOf(CString::FromUtf8(target), format)) {
      Refused(name, CString(u"\"") + (n >= 2 ? args[1] : args[0]).ToString() +
                        u"\" was not written: a thumbnail is written as .png, .jpg or .jpeg");
      return true;
    }
    // Written as the other file functions write: into the folder checked
    // above, never through a link put in its place meanwhile.
    const bool made = MakeThumbnail(CString::FromUtf8(source), size, quality, format,
                                    [&target](const std::string& bytes) { return WriteScriptFile(target, bytes); });
    if (made) NoteScriptWrote(target);
    result = CQJValue(made);
    return true;
  }
  if (name == u"createTemporaryFolder") {
    const ScriptAccessContext* context = CurrentScriptAccess();
    if (!context || context->tempFolder.IsEmpty()) {
      Refused(name, u"the program has no temporary folder");
      return true;
    }
    std::string folder = context->tempFolder.ToUtf8();
    if (folder.back() != '/') folder += '/';
    std::string made = folder + "TMPXXXXXX";
    if (mkdtemp(made.data())) result = CQJValue(CString::FromUtf8(made + "/"));
    return true;
  }
  return false;
}
