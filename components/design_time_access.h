// What a design-time script may touch outside the editor. A movie or a
// component may come from anyone, so its hooks reach the disk only in the
// folders of the run: the files of the movie's own folder and of the
// component file's folder (not their subfolders: a movie saved in the home
// folder must not open the rest of it), and the program's temporary folder
// with what the script made in it. Hidden files and folders are never
// reached, nor is the movie file written. A file or address opens with the
// desktop's opener only after the user allowed that component to open that
// very target, and a file the script wrote itself is asked for every time;
// programs and launchers are never handed to it.
// The checks live here, in one place, for every file and shell function.
//
// The component's folder is read back from the movie file, so a movie could
// name any folder on the machine: it is a folder of the run only when it is
// one of the program's component library folders (or below one) or a folder
// the user placed a component from in this session.
#pragma once

#include <string>
#include <vector>

#include "platform/cstring.h"

class CDorvoObj;

// The folders and the name of the component whose script runs.
struct ScriptAccessContext {
  // Names the component to the user ("Menu bar").
  CString component;
  // Tells components apart for the user's consent (the movie, the placed
  // component and its file's folder).
  CString identity;
  CString movieFolder;
  // The movie file itself: never written by its scripts.
  CString movieFile;
  // Empty unless the program trusts the folder the movie records.
  CString componentFolder;
  // The folder the movie records for the component when it is not trusted:
  // its files are refused, naming it.
  CString untrustedComponentFolder;
  CString tempFolder;
};

// Whether a component's recorded folder may be used: it is (or lies below,
// without hidden names) one of `libraryFolders`, the folders the component
// library lists, or it is a folder a component was placed from in this
// session. Links and ".." are resolved first; a folder that does not exist
// is not trusted.
bool IsTrustedComponentFolder(const CString& folder, const std::vector<CString>& libraryFolders);
// The user placed a component from the file in `folder`.
void NoteComponentPlacedFrom(const CString& folder);
// Forgets the folders of this session's placements (tests; a new session).
void ForgetPlacedComponentFolders();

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
// desktop's opener: asked once per component and target (a Yes/No box
// naming the component and the target), remembered for the session; asked
// every time for a file a script wrote in this session. A file the opener
// would run rather than show (an executable file, a shell script, a
// ".desktop" launcher, another system's program: by its mode, its name or
// its first bytes) is refused without asking, whoever shipped it.
bool MayOpenForScript(const CString& target, CString& error);
// A script wrote (or replaced) the file at this resolved path.
void NoteScriptWrote(const std::string& resolved);
// Forgets the answers and the written files (tests; a new session).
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
// The same for any bytes (a thumbnail): written only while the folder is
// still the very folder the path was checked in.
bool WriteScriptFile(const std::string& path, const std::string& bytes);
// The same for any bytes, the new file made with `mode` (0600 for one that
// holds secrets).
bool WriteFileReplacing(const std::string& path, const std::string& bytes, unsigned mode);
