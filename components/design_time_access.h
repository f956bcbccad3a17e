// What a design-time script may touch outside the editor. A movie or a
// component may come from anyone, so its hooks reach the disk only inside
// the folders of the run (the movie's folder, the component's own folder
// and the program's temporary folder) and open files or addresses with the
// desktop's opener only after the user allowed that component once. The
// checks live here, in one place, for every file and shell function.
#pragma once

#include <string>
#include <vector>

#include "platform/cstring.h"

class CDorvoObj;

// The folders and the name of the component whose script runs.
struct ScriptAccessContext {
  // Names the component to the user ("Menu bar").
  CString component;
  CString movieFolder;
  CString componentFolder;
  CString tempFolder;
};

// The folders of an object's run, as the program knows them (the document
// installs it: it knows the movie's path and the temporary folder).
using ScriptAccessLookup = ScriptAccessContext (*)(CDorvoObj& object);
void SetScriptAccessLookup(ScriptAccessLookup lookup);
ScriptAccessContext ScriptAccessOf(CDorvoObj& object);

// The context of the run in progress while it lives (nested runs keep the
// innermost). Without one, every path is refused.
class ScriptAccessScope {
 public:
  explicit ScriptAccessScope(const ScriptAccessContext& context);
  ~ScriptAccessScope();
  ScriptAccessScope(const ScriptAccessScope&) = delete;
  ScriptAccessScope& operator=(const ScriptAccessScope&) = delete;

 private:
  const ScriptAccessContext* m_previous;
  ScriptAccessContext m_context;
};
const ScriptAccessContext* CurrentScriptAccess();

// A script's path made absolute (relative paths start in the movie's
// folder) with "..", "." and every link resolved, when it lies inside one
// of the run's folders; otherwise false and `error` says why. A path to
// write may name a file that does not exist yet (its folder must).
bool ResolveScriptPath(const CString& path, bool forWriting, std::string& resolved, CString& error);

// The user's consent for the running component to open `target` with the
// desktop's opener: asked once per component (a Yes/No box naming the
// component and the target), remembered for the session.
bool MayOpenForScript(const CString& target, CString& error);
// Forgets the answers (tests; a new session).
void ForgetScriptOpenConsent();

// Where "openInPlayer" and "openInBrowser" send a checked file (or, for
// the browser, a web address): the program's stand-alone player and the
// browser its movie tests open in. The document installs them; without
// one the function is refused. False with the reason when nothing opened.
using ScriptProgramOpener = bool (*)(const CString& target, CString& error);
void SetScriptPlayerOpener(ScriptProgramOpener open);
void SetScriptBrowserOpener(ScriptProgramOpener open);
ScriptProgramOpener GetScriptPlayerOpener();
ScriptProgramOpener GetScriptBrowserOpener();

// Writes `text` as a UTF-8 file with its byte-order mark, through a
// temporary file beside it renamed over it (a failed write leaves the old
// file).
bool WriteScriptTextFile(const std::string& path, const CString& text);
// The same for any bytes, the new file made with `mode` (0600 for one that
// holds secrets).
bool WriteFileReplacing(const std::string& path, const std::string& bytes, unsigned mode);
