// The script properties of the movie (stage size, frame rate, background,
// document flags, publishing folders) and its methods (scenes, saving,
// closing, testing, previewing, exporting, the upload list and importing),
// and the script face of the library.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "base/values/color.h"
#include "components/values/qj_array.h"
#include "components/values/qj_value.h"
#include "document/content_list.h"
#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/doc_script_props.h"
#include "document/document_windows.h"
#include "document/dorvo_doc.h"
#include "document/ftp_list_entry.h"
#include "document/html_template.h"
#include "document/movie_export.h"
#include "document/movie_frames.h"
#include "document/upload_publish.h"
#include "files/file_spec.h"
#include "files/temp_files.h"
#include "platform/command.h"
#include "model/dorvo_script_object.h"
#include "model/scene_obj.h"
#include "model/script_bridge.h"

namespace {

// A script object that stands for anything but the movie root gives null here, so a method built
// on this does nothing when it is called on, say, a symbol or the library.
CDocObj* RootOf(CQJObjectBase* self) { return DYNAMIC_DOWNCAST(CDocObj, MovieObjectOfScript(self)); }

// Entries that are null or of another class are skipped, so an index into the result counts scenes
// alone and can differ from the position in the root's own list.
std::vector<CSceneObj*> MovieScenesOf(CDocObj& root) {
  std::vector<CSceneObj*> scenes;
  const CDorvoObjList& list = root.GetSceneList();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    if (auto* s = DYNAMIC_DOWNCAST(CSceneObj, list.GetNext(pos))) scenes.push_back(s);
  }
  return scenes;
}

// Without an argument the scene keeps the name its constructor gave it. The first argument is
// turned into a string whatever its type.
void AddNewSceneMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CDocObj* root = RootOf(self);
  if (!root) return;
  auto* scene = new CSceneObj(root);
  root->AddChildTail(scene);
  if (!args.empty()) scene->SetName(args[0].ToString());
  // Selecting comes last, when the scene is already a child of the root; renameScene and
  // deleteScene work on the selection, so they then apply to the new scene.
  root->SelectChild(scene);
}

// Scenes are numbered from 0. An index past the last scene leaves the selection as it was.
void EditSceneMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CDocObj* root = RootOf(self);
  if (!root || args.empty()) return;
  const std::vector<CSceneObj*> scenes = MovieScenesOf(*root);
  const double n = args[0].ToNumber();
  // Negative numbers, NaN and infinities become 0 and so pick the first scene, while 2.7 is cut to
  // 2. The cap of 1e9 keeps the conversion to size_t in range for huge numbers, which the bounds
  // test then rejects.
  const size_t index = std::isfinite(n) && n > 0 ? size_t(std::min(n, 1e9)) : 0;
  if (index < scenes.size()) root->SelectChild(scenes[index]);
}

// Arguments are ignored: what goes is whatever the root has selected, so a script picks the scene
// with editScene first.
void DeleteSceneMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray&, CQJValue& result) {
  result = CQJValue();
  if (CDocObj* root = RootOf(self)) root->DeleteSelectedChildren();
}

void RenameSceneMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CDocObj* root = RootOf(self);
  if (!root || args.empty()) return;
  // With several children selected the first one alone is renamed, and nothing happens when that
  // one is not a scene.
  if (auto* scene = DYNAMIC_DOWNCAST(CSceneObj, root->GetFirstSelectedChild())) scene->SetName(args[0].ToString());
}

// ---- documents, commands and folders --------------------------------------

constexpr UINT kFileClose = 57602, kFileSave = 57603, kFileSaveAs = 57604, kTestInBrowser = 33405,
               kTestInPlayer = 33406;

// Null when the root has no owner or its owner is not a CDorvoDoc. Callers must test for it, as
// the script properties can be read on such a root too.
CDorvoDoc* DocumentOf(CDocObj& root) {
  IDocRootOwner* owner = root.GetOwnerDocument();
  return owner ? dynamic_cast<CDorvoDoc*>(owner->AsObject()) : nullptr;
}

// The movie a library or any object belongs to.
CDocObj* MovieOf(CQJObjectBase* self) {
  // Unlike RootOf, this also accepts an object inside the movie and climbs to its root, which lets
  // the library share the import and file name methods with the movie.
  CDorvoObj* object = MovieObjectOfScript(self);
  if (!object) return nullptr;
  if (auto* root = DYNAMIC_DOWNCAST(CDocObj, object)) return root;
  return DYNAMIC_DOWNCAST(CDocObj, object->GetDocObj());
}

// Runs a command of the movie's document as its command map has it; a
// command this program handles in the main frame (testing in a browser or
// in the player) goes there. Nothing without a document.
void RunDocumentCommand(CDocObj* root, UINT id, bool refreshPanels = true) {
  CDorvoDoc* doc = root ? DocumentOf(*root) : nullptr;
  if (!doc) return;
  // The panels are refreshed before the command runs; the save path passes false to leave this
  // step out.
  if (refreshPanels) doc->GetWindows().RefreshPanels(doc);
  // OnCmdMsg returns false when nothing in the document's command routing took the id, and only
  // then does the frame get it, so a command runs in one place and not in both.
  if (!doc->OnCmdMsg(id, CN_COMMAND, nullptr)) doc->GetWindows().RunFrameCommand(doc, id);
}

bool FolderExists(const CString& folder) {
  // The path is passed to stat as UTF-8, and any failure of the call, not just a missing entry,
  // counts as "does not exist".
  struct stat st {};
  return stat(folder.ToUtf8().c_str(), &st) == 0;
}

CString WithSlash(const CString& folder) { return NormalizeFolderPath(folder); }

// The movie's own folder: the folder of its file, else the remembered
// folder of movie files.
CString MovieFolderOf(CDocObj& root) {
  CDorvoDoc* doc = DocumentOf(root);
  const CString path = doc ? doc->GetPathName() : CString();
  if (!path.IsEmpty()) {
    CString full = path;
    full.Replace(u'\\', u'/');
    // The slash is kept: "C:\films\intro" gives "C:/films/". A path without any slash makes
    // ReverseFind return -1, so Left(0) is empty and the remembered folder is used instead.
    const CString folder = full.Left(full.ReverseFind(u'/') + 1);
    if (!folder.IsEmpty()) return folder;
  }
  return WithSlash(GetWorkingFolder(0, false));
}

// The base folder of a kind (0 movie files, 1 SWF, 2 HTML, 4 EXE, 5 FLV,
// 6 AVI, 7 GIF, 8 PNG): the movie's stored folder made absolute against
// the movie's own, else the remembered one.
CString BaseFolderOf(CDocObj& root, int kind) {
  // Kind 0 is answered from the document's own path, and the stored publish folders are not
  // consulted for it.
  if (kind == 0) return MovieFolderOf(root);
  CString folder = root.GetPublishFolder(kind);
  if (folder.IsEmpty()) {
    folder = GetWorkingFolder(kind, false);
  } else if (folder.Find(u':') < 0 && folder[0] != u'/' && folder[0] != u'\\') {
    // Reached for a relative folder alone, one with no colon and no leading slash. With the movie
    // in "C:/films/", a stored "out" is resolved below that folder, so the setting follows the
    // movie when both are moved.
    folder = MakeAbsolutePath(folder, MovieFolderOf(root));
  }
  // A stored folder that is gone from the disk is replaced for this answer only; the movie's
  // setting is not rewritten.
  if (!folder.IsEmpty() && !FolderExists(folder)) folder = GetWorkingFolder(kind, false);
  return WithSlash(folder);
}

// The counterpart of BaseFolderOf: the remembered folder of the kind is updated in all cases, then
// the movie's own setting, in relative form where the folder lies below the movie.
void SetBaseFolderOf(CDocObj& root, int kind, const CString& path) {
  SetWorkingFolder(kind, path);
  // For movie files there is no setting in the movie to write. A saved movie therefore goes on
  // reporting the folder of its file, whatever was set here.
  if (kind == 0) return;
  const CString movieFolder = MovieFolderOf(root);
  CString normal = path;
  normal.Replace(u'\\', u'/');
  // With the movie folder "C:/films/", the path "C:\films\out" passes the test and "out" is
  // stored, while "C:/films2/out" fails on the slash and is stored whole. The comparison is
  // case-sensitive, and the movie folder itself is not longer than itself, so it is stored whole
  // as well.
  const bool inside = !movieFolder.IsEmpty() && normal.GetLength() > movieFolder.GetLength() &&
                      normal.Left(movieFolder.GetLength()) == movieFolder;
  root.SetPublishFolder(kind, inside ? normal.Mid(movieFolder.GetLength()) : path);
}

struct FolderName {
  const char16_t* name;
  int kind;
};
// Two names may share a kind: baseHTMLFolder and basePublishFolder both read and write kind 2, so
// setting one changes the other.
constexpr FolderName kFolders[] = {
    {u"baseQMVFolder", 0}, {u"baseAVIFolder", 6}, {u"baseFLVFolder", 5},  {u"baseGIFFolder", 7},
    {u"basePNGFolder", 8}, {u"baseSWFFolder", 1}, {u"baseEXEFolder", 4},  {u"baseHTMLFolder", 2},
    {u"basePublishFolder", 2},
};

// Kind 0 is a valid answer, so callers have to test for >= 0 and not for a nonzero value. The
// comparison is case-sensitive.
int FolderKindOf(const CString& name) {
  for (const FolderName& f : kFolders)
    if (name == f.name) return f.kind;
  return -1;
}

// ---- the methods of the movie ------------------------------------------------

template <UINT kId>
void CommandMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray&, CQJValue& result) {
  // The command id is a template argument because the method tables hold plain function pointers
  // with no room for extra data; each id gets a function of its own.
  result = CQJValue();
  RunDocumentCommand(RootOf(self), kId);
}

// Without arguments the save command; with a path the movie is saved to it
// (replacing the document's own path unless `replace` is false).
void Save(CQJObjectBase* self, const CQJValueArray& args, UINT command, bool replaceByDefault) {
  CDocObj* root = RootOf(self);
  CDorvoDoc* doc = root ? DocumentOf(*root) : nullptr;
  if (!doc) return;
  if (args.empty()) {
    // The command id matters on this path alone. Once a path is given, save and saveAs do the same
    // thing.
    RunDocumentCommand(root, command, false);
    return;
  }
  const CString path = args[0].ToString();
  // A second argument overrides the default of the calling method, so save(path, false) acts like
  // saveCopyAs(path).
  const bool replace = args.size() >= 2 ? args[1].ToBoolean() : replaceByDefault;
  doc->DoSave(path, replace ? TRUE : FALSE);
}

void SaveMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  Save(self, args, kFileSave, true);
}
void SaveAsMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  Save(self, args, kFileSaveAs, true);
}
void SaveCopyAsMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  // Called without a path, this runs the ordinary save command, as no separate command for a copy
  // is used.
  Save(self, args, kFileSave, false);
}

// The exports write to the path given, else to the movie's name with the
// kind's extension in the kind's base folder; the result tells whether the
// file was written.
CString ExportPath(CDocObj& root, const CQJValueArray& args, int kind, const char16_t* extension) {
  // A given path is used as it stands, with no extension added and no base folder applied. An
  // empty one is passed on and makes ExportMethod answer false.
  if (!args.empty()) return args[0].ToString();
  CDorvoDoc* doc = DocumentOf(root);
  CString name = doc ? doc->GetTitle() : CString();
  if (name.IsEmpty()) name = CString(u"movie");
  // For a document titled "intro", exportSWF without arguments writes "intro.swf" in the base
  // folder of kind 1. The title is taken whole, so an extension already in it would stay.
  return BaseFolderOf(root, kind) + name + CString(extension);
}

using ExportFunction = bool (*)(CDocObj&, const CString&, CString*);

// Kind, extension and export function are fixed at compile time, so one body serves the rows of
// the method table. A new format needs a function of the ExportFunction signature, an extension
// array and a row.
template <int kKind, const char16_t* kExtension, ExportFunction kExport>
void ExportMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CDocObj* root = RootOf(self);
  if (!root) return;
  const CString path = ExportPath(*root, args, kKind, kExtension);
  CString error;
  // The empty path is tested first so that the export function is not started without a target.
  // The error text is dropped: the script learns just true or false.
  result = CQJValue(!path.IsEmpty() && kExport(*root, path, &error));
}

bool ExportPngs(CDocObj& root, const CString& path, CString* error) {
  return ExportMovieToPngSequence(root, path, error);
}

// Adapts PublishMovieFiles to the ExportFunction signature; the list of written files that it
// fills is not needed by the script and ends with the call.
bool PublishAll(CDocObj& root, const CString& path, CString* error) {
  std::vector<CString> written;
  return PublishMovieFiles(root, path, written, error);
}

// Named arrays are used because a string literal cannot be a template argument, whereas the
// address of an array with static storage can.
constexpr char16_t kSwf[] = u".swf", kAvi[] = u".avi", kGif[] = u".gif", kPng[] = u".png", kExe[] = u".exe",
                   kHtml[] = u".html";

// The upload list: a file (and the folder it is listed below), sent as
// binary or as text, alone or with the folders below it.
template <int kTransfer, int kRecurse>
void AddToFtpListMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CDocObj* root = RootOf(self);
  if (!root || args.empty()) return;
  SFtpListEntry row;
  row.file = args[0].ToString();
  // An empty file name adds no row, and the result stays the default value instead of true.
  if (row.file.IsEmpty()) return;
  row.transferType = kTransfer;
  row.rootPath = args.size() >= 2 ? args[1].ToString() : CString();
  row.recurse = kRecurse;
  // Rows are appended without a check for duplicates, so adding a file twice lists it twice.
  root->GetFtpList().push_back(row);
  result = CQJValue(true);
}

void ClearFtpListMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray&, CQJValue& result) {
  result = CQJValue();
  if (CDocObj* root = RootOf(self)) root->GetFtpList().clear();
}

// Queues every row of the upload list with the upload library; true when
// the library is there and took every row.
void EnqueueFtpListMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray&, CQJValue& result) {
  result = CQJValue();
  CDocObj* root = RootOf(self);
  if (!root) return;
  CUpwinchModule& upwinch = CUpwinchModule::Instance();
  // The library is tested first, so nothing is queued when it is not loaded. A return of 0 from
  // QueueMovieUploads counts as success, and the upload list itself is not emptied here.
  result = CQJValue(upwinch.IsLoaded() && QueueMovieUploads(upwinch, *root, {}) == 0);
}

// Imports by kind (0 sound, 1 video, 2 image, 3 animation, 4 vector,
// 5 text): into the library when called on it, else into the timeline
// being edited; without paths the kind's file dialog asks.
template <int kKind>
void ImportMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CDocObj* root = MovieOf(self);
  if (!root) return;
  // When the method is called on the library, the script's object is the library and not the root;
  // that difference alone decides where the import goes.
  const bool toLibrary = MovieObjectOfScript(self) != root;
  CDorvoObj* last = nullptr;
  if (args.empty()) {
    last = root->ImportWithDialog(kKind, toLibrary);
  } else {
    for (const CQJValue& a : args) {
      UINT messageId = 0;
      // Paths are imported in the order given, and the result speaks for the last of them. The
      // message id that ImportFile hands back is not shown or returned, so a script import stays
      // silent at this level.
      last = root->ImportFile(kKind, a.ToString(), toLibrary, messageId);
    }
  }
  if (last) result = ScriptValueOfObject(last);
}

void MakeAbsoluteFileSpecMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CDocObj* root = MovieOf(self);
  if (!root || args.empty()) return;
  // The base is the movie's own folder, so for an unsaved movie the answer depends on the
  // remembered folder of movie files.
  result = CQJValue(MakeAbsolutePath(args[0].ToString(), MovieFolderOf(*root)));
}

void MakeRelativeFileSpecMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CDocObj* root = MovieOf(self);
  if (!root || args.empty()) return;
  result = CQJValue(MakeRelativePath(args[0].ToString(), MovieFolderOf(*root)));
}

// Plays a range of frames of the timeline being edited (numbered from 0,
// `last` included); the timeline's own frame selection comes back after.
void PlayFrameRange(CDocObj* root, bool fromCurrent, const CQJValueArray& args) {
  if (!root) return;
  // The range applies to the timeline open at this moment; if that is not a CSceneObj, no command
  // is run.
  auto* timeline = DYNAMIC_DOWNCAST(CSceneObj, root->GetCurrentTimelineOpen());
  if (!timeline) return;
  int keptFirst = -1, keptLast = -1;
  // Read before anything is changed, since the selection is borrowed below to carry the range.
  timeline->GetFrameSelection(keptFirst, keptLast);
  // The last frame is numbered from 0 as well: a timeline with 10 content frames gives 9.
  const int lastFrame = timeline->GetContentFrameCount() - 1;
  auto integer = [](const CQJValue& v) {
    const double d = v.ToNumber();
    // NaN and infinities become 0. The clamp keeps the conversion to int defined, since a double
    // outside the range of int must not be cast.
    return std::isfinite(d) ? int(std::clamp(d, -1e9, 1e9)) : 0;
  };
  if (!fromCurrent && args.size() == 1) {
    timeline->SetFrameSelection(integer(args[0]), lastFrame);
  } else if (!fromCurrent && args.size() == 2) {
    timeline->SetFrameSelection(integer(args[0]), integer(args[1]) - 1);
  } else if (fromCurrent && args.empty()) {
    // The range starts at the current frame and runs to the end of the content. With one argument,
    // it ends that many frames after the current one: from frame 5, an argument of 3 selects 5 to
    // 8.
    timeline->SetFrameSelection(timeline->GetCurrentFrame(), lastFrame);
  } else if (fromCurrent && args.size() == 1) {
    timeline->SetFrameSelection(timeline->GetCurrentFrame(), timeline->GetCurrentFrame() + integer(args[0]));
  }
  // A command id has no room for arguments, so the selection is what passes the range on. For an
  // argument count that none of the branches takes, the command runs on the selection as it was.
  RunDocumentCommand(root, doccmd::kPlayFrames);
  timeline->SetFrameSelection(keptFirst, keptLast);
}

void PreviewPlayFramesMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  PlayFrameRange(RootOf(self), false, args);
}

void PreviewPlayFramesFromCurrentMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args,
                                        CQJValue& result) {
  result = CQJValue();
  PlayFrameRange(RootOf(self), true, args);
}

// The methods whose mere reading marks the movie modified come first.
constexpr NativeScriptMethod kModifyingMethods[] = {
    {u"addNewScene", &AddNewSceneMethod},
    {u"editScene", &EditSceneMethod},
    {u"deleteScene", &DeleteSceneMethod},
    {u"renameScene", &RenameSceneMethod},
    {u"addFileToFTPList", &AddToFtpListMethod<2, 0>},
    {u"addASCIIFileToFTPList", &AddToFtpListMethod<1, 0>},
    {u"addFileToFTPListRecursive", &AddToFtpListMethod<2, 1>},
    {u"addASCIIFileToFTPListRecursive", &AddToFtpListMethod<1, 1>},
    {u"clearFTPList", &ClearFtpListMethod},
    {u"enqueueFTPList", &EnqueueFtpListMethod},
    {u"importSound", &ImportMethod<0>},
    {u"importVideo", &ImportMethod<1>},
    {u"importImage", &ImportMethod<2>},
    {u"importAnimation", &ImportMethod<3>},
    {u"importVector", &ImportMethod<4>},
    {u"importText", &ImportMethod<5>},
};

// Looking up one of these names leaves the modified flag alone. A method that changes the movie
// just by being fetched for a call belongs in the table above instead.
constexpr NativeScriptMethod kMethods[] = {
    {u"save", &SaveMethod},
    {u"saveAs", &SaveAsMethod},
    {u"saveCopyAs", &SaveCopyAsMethod},
    {u"close", &CommandMethod<kFileClose>},
    {u"testInBrowser", &CommandMethod<kTestInBrowser>},
    {u"testInPlayer", &CommandMethod<kTestInPlayer>},
    {u"exportAVI", &ExportMethod<6, kAvi, &ExportMovieToAvi>},
    {u"exportGIF", &ExportMethod<7, kGif, &ExportMovieToGif>},
    {u"exportPNG", &ExportMethod<8, kPng, &ExportPngs>},
    {u"exportSWF", &ExportMethod<1, kSwf, &ExportMovieToSwf>},
    {u"exportEXE", &ExportMethod<4, kExe, &ExportMovieToProjector>},
    {u"publish", &ExportMethod<2, kHtml, &PublishAll>},
    {u"previewFrame", &CommandMethod<doccmd::kPreviewFrameFirst>},
    {u"previewGotoEnd", &CommandMethod<doccmd::kGoToEnd>},
    {u"previewPlayMovie", &CommandMethod<doccmd::kPlayMovie>},
    {u"previewPlayEffect", &CommandMethod<doccmd::kPlayEffect>},
    {u"previewPlayFrames", &PreviewPlayFramesMethod},
    {u"previewPlayTimeline", &CommandMethod<doccmd::kPlayTimeline>},
    {u"previewRewind", &CommandMethod<doccmd::kRewind>},
    {u"previewStepBack", &CommandMethod<doccmd::kStepBack>},
    {u"previewStepForward", &CommandMethod<doccmd::kStepForward>},
    {u"previewStop", &CommandMethod<doccmd::kStopPlaying>},
    {u"previewPlayFramesFromCurrent", &PreviewPlayFramesFromCurrentMethod},
};

// The library's methods: importing into it and its file names.
constexpr NativeScriptMethod kLibraryMethods[] = {
    {u"importSound", &ImportMethod<0>},
    {u"importVideo", &ImportMethod<1>},
    {u"importImage", &ImportMethod<2>},
    {u"importAnimation", &ImportMethod<3>},
    {u"importVector", &ImportMethod<4>},
    {u"importText", &ImportMethod<5>},
    {u"makeAbsoluteFileSpec", &MakeAbsoluteFileSpecMethod},
    {u"makeRelativeFileSpec", &MakeRelativeFileSpecMethod},
};

bool GetModifyingRootMethod(const CString& name, CQJValue& out) {
  // The lookup table is built on the first call and kept for the life of the program, shared by
  // all movies.
  static NativeScriptMethodTable table(kModifyingMethods);
  return table.Find(name, out);
}

bool GetRootMethod(const CString& name, CQJValue& out) {
  static NativeScriptMethodTable table(kMethods);
  return table.Find(name, out);
}

bool GetLibraryMethod(const CString& name, CQJValue& out) {
  static NativeScriptMethodTable table(kLibraryMethods);
  return table.Find(name, out);
}

// These three adapters give the clipboard commands the CDorvoObj signature that
// ScriptClipboardCommands takes, and answer false for an object that is not a movie root.
bool CopyForScript(CDorvoObj& root) {
  auto* doc = DYNAMIC_DOWNCAST(CDocObj, &root);
  return doc && doc->CopySelectionToClipboard();
}

bool DeleteForScript(CDorvoObj& root) {
  auto* doc = DYNAMIC_DOWNCAST(CDocObj, &root);
  return doc && doc->DeleteSelection();
}

bool PasteForScript(CDorvoObj& root) {
  auto* doc = DYNAMIC_DOWNCAST(CDocObj, &root);
  // Scripts paste with the in-place mode, fixed here with no way to choose another.
  return doc && doc->PasteFromClipboard(CDocObj::kPasteInPlace);
}

// ---- the symbol methods that run document commands ---------------------------

CSymbolObj* g_scriptSelectionOwner = nullptr;

struct AlignWord {
  const char16_t* word;
  CDocObj::AlignKind kind;
};
// British and American spellings of "centre" lead to the same kind, and matching ignores case.
constexpr AlignWord kAlignWords[] = {
    {u"left", CDocObj::kAlignLeft},           {u"horizontal centre", CDocObj::kAlignHCenter},
    {u"horizontal center", CDocObj::kAlignHCenter}, {u"right", CDocObj::kAlignRight},
    {u"top", CDocObj::kAlignTop},             {u"vertical centre", CDocObj::kAlignVCenter},
    {u"vertical center", CDocObj::kAlignVCenter},   {u"bottom", CDocObj::kAlignBottom},
    {u"horizontal reference", CDocObj::kAlignHReference}, {u"vertical reference", CDocObj::kAlignVReference},
};

// alignSelection(how [, target]): the align command on the symbol's own
// selection, against the target asked for ("all", "last", "parent",
// "stage"; true for the stage), the stored target kept.
void AlignSelectionMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  auto* symbol = DYNAMIC_DOWNCAST(CSymbolObj, MovieObjectOfScript(self));
  CDocObj* root = symbol ? DYNAMIC_DOWNCAST(CDocObj, symbol->GetDocObj()) : nullptr;
  if (!root || args.empty()) return;
  const CString how = args[0].ToString();
  const AlignWord* found = nullptr;
  for (const AlignWord& w : kAlignWords)
    if (how.CompareNoCase(CString(w.word)) == 0) found = &w;
  if (!found) return;
  // The target is a static setting of CDocObj, common to all movies, so it has to be put back
  // after the script's alignment or it would change what the user's next align command does.
  const int kept = CDocObj::GetAlignTo();
  int to = kept;
  if (args.size() >= 2) {
    if (args[1].IsString()) {
      static const char16_t* const kTargets[] = {u"all", u"last", u"parent", u"stage"};
      // A string that matches none of the four words leaves 0, the index of "all". The order of
      // the words is the numbering that SetAlignTo is given here.
      to = 0;
      for (int i = 0; i < 4; ++i)
        if (args[1].ToString().CompareNoCase(CString(kTargets[i])) == 0) to = i;
    } else {
      // For a value that is not a string, true means 3, the stage, and false means 0, all.
      to = args[1].ToBoolean() ? 3 : 0;
    }
  }
  CDocObj::SetAlignTo(to);
  bool done = false;
  {
    // The inner block limits the override to the one call: its destructor has run before the
    // stored target is put back.
    const ScriptSelectionOwner owner(symbol);
    done = root->AlignSelection(found->kind);
  }
  CDocObj::SetAlignTo(kept);
  result = CQJValue(done);
}

// addItem(point {x, y}, item): an instance of a library symbol placed in
// the symbol with its position at the point (pixels); true when placed. The
// item is the symbol's name or a movie object's script object, whose own
// name names the library symbol (an unnamed instance stands for its
// master). As the user would add it, the symbol becomes the movie's
// selection and is opened; the caller's undo state covers the addition.
void AddItemMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  auto* symbol = DYNAMIC_DOWNCAST(CSymbolObj, MovieObjectOfScript(self));
  CDocObj* root = symbol ? DYNAMIC_DOWNCAST(CDocObj, symbol->GetDocObj()) : nullptr;
  if (!root || args.size() < 2) return;
  CString name;
  if (CDorvoObj* item = MovieObjectOfValue(args[1])) {
    // The object's own name wins; the master's name is taken only for an unnamed instance.
    name = item->GetName();
    if (name.IsEmpty())
      if (auto* master = DYNAMIC_DOWNCAST(CSymbolObj, item->GetLibraryMasterDeep())) name = master->GetName();
  } else if (!args[1].IsObject()) {
    // An object that is no movie object never gets here, so its name stays empty and the call
    // answers false instead of searching for the object's text form.
    name = args[1].ToString();
  }
  // Tested before the selection is touched, so an unknown name leaves selection and open timeline
  // as they were.
  if (name.IsEmpty() || !DYNAMIC_DOWNCAST(CSymbolObj, root->FindLibrarySymbol(name))) {
    result = CQJValue(false);
    return;
  }
  if (CDorvoObj* parent = symbol->GetParentObj()) parent->ChangeSelection(symbol, false, false, false);
  // Opened after its parent has selected it and before AddInto runs, so that the new instance is
  // added with the symbol already open.
  symbol->Open();
  CSymbolObj* placed = nullptr;
  {
    const ScriptSelectionOwner owner(symbol);
    placed = root->AddInto(name, true);
  }
  if (placed) {
    CQJValue x, y;
    const CQJObjectHandle point = args[0].ToObjectHandle();
    if (CQJObjectBase* p = point.GetPointer()) {
      // Each coordinate is set only if the point has that property, so {x: 10} moves the instance
      // sideways and leaves its vertical position where AddInto put it. Going through the script
      // properties _x and _y gives the same meaning as an assignment in a script.
      if (p->GetProperty(CString(u"x"), x, false)) SetObjectScriptProperty(*placed, CString(u"_x"), x);
      if (p->GetProperty(CString(u"y"), y, false)) SetObjectScriptProperty(*placed, CString(u"_y"), y);
    }
  }
  result = CQJValue(placed != nullptr);
}

constexpr NativeScriptMethod kSymbolCommandMethods[] = {
    {u"alignSelection", &AlignSelectionMethod},
    {u"addItem", &AddItemMethod},
};

bool GetSymbolCommandMethod(CDorvoObj& object, const CString& name, CQJValue& out) {
  static NativeScriptMethodTable table(kSymbolCommandMethods);
  // Objects that are not symbols are turned down before the table is searched, so for them the two
  // names count as unknown here.
  return DYNAMIC_DOWNCAST(CSymbolObj, &object) && table.Find(name, out);
}

}  // namespace

// Remembering the earlier owner allows nesting: an inner scope hides the outer owner and gives it
// back at its end. Scopes must therefore end in reverse order, which local variables do by
// themselves. The symbol is not owned and has to outlive the scope.
ScriptSelectionOwner::ScriptSelectionOwner(CSymbolObj* owner) : m_previous(g_scriptSelectionOwner) {
  g_scriptSelectionOwner = owner;
}

ScriptSelectionOwner::~ScriptSelectionOwner() { g_scriptSelectionOwner = m_previous; }

// Null while no scope is alive, which means that no script has put a symbol's selection in place
// of the usual one.
CSymbolObj* ScriptSelectionOwner::Current() { return g_scriptSelectionOwner; }

// Must run before scripts use alignSelection, addItem or the clipboard methods on a movie, since
// these reach the document code through the function pointers registered here.
void InstallDocumentScriptCommands() {
  ScriptPropertyTable symbolCommands;
  symbolCommands.get = &GetSymbolCommandMethod;
  RegisterScriptPropertyTable(symbolCommands);
  ScriptClipboardCommands commands;
  commands.copy = &CopyForScript;
  commands.deleteSelection = &DeleteForScript;
  commands.paste = &PasteForScript;
  SetScriptClipboardCommands(commands);
}

// Names are tried in a fixed order: the movie's own properties, the folder names, the two method
// tables and finally the base class. A known name returns true even when there is no document to
// answer from; `out` is then left untouched.
bool CDocObj::GetScriptProperty(const CString& name, CQJValue& out) {
  CDorvoDoc* doc = DocumentOf(*this);
  const int folderKind = FolderKindOf(name);
  double zoom = 0;
  if (name == u"backgroundColor") {
    out = CQJValue::FromUnsigned(m_background.GetARGB());
  } else if (name == u"frameRate") {
    out = CQJValue(m_frameRate);
  } else if (name == u"height") {
    out = CQJValue(m_stageHeight);
  } else if (name == u"width") {
    out = CQJValue(m_stageWidth);
  } else if (name == u"currentPublishProfile") {
    CString folder = HtmlTemplateFiles::GetBuiltInFolder();
    // The trailing slash is removed so that the built-in profile reads as a folder name; the
    // length test keeps a bare "/" intact.
    if (folder.GetLength() > 1 && folder.Right(1) == u"/") folder = folder.Left(folder.GetLength() - 1);
    out = CQJValue(m_useDefaultTemplate || m_customTemplate.IsEmpty() ? folder : m_customTemplate);
  } else if (name == u"currentTimeline") {
    out = ScriptValueOfObject(GetCurrentTimelineOpen());
  } else if (name == u"htmlParameters") {
    if (m_pExportSettings) {
      // Asked first without creating, to learn whether the object exists already. Change tracking
      // is switched on just for one created by this read, and an existing object keeps its state.
      const bool made = m_pExportSettings->GetParametersObject(false) != nullptr;
      CQJObjectBase* params = m_pExportSettings->GetParametersObject(true);
      if (!made) params->SetTrackChanges(true);
      out = CQJValue(CQJObjectHandle(params));
    }
  } else if (name == u"name") {
    if (doc) out = CQJValue(doc->GetTitle());
  } else if (name == u"modified") {
    out = CQJValue(IsModified());
  } else if (name == u"path") {
    if (doc) out = CQJValue(doc->GetPathName());
  } else if (name == u"zoomFactor") {
    if (doc && doc->GetWindows().GetStageZoom(doc, zoom)) out = CQJValue(zoom);
  } else if (name == u"closeToHide" || name == u"unclosable") {
    if (m_pOwner) out = CQJValue(name == u"closeToHide" ? m_pOwner->IsCloseToHide() : m_pOwner->IsUnclosable());
  } else if (name == u"appearInUI") {
    if (doc) out = CQJValue(!doc->IsAfterOpenPending());
  } else if (folderKind >= 0) {
    out = CQJValue(BaseFolderOf(*this, folderKind));
  } else if (name == u"playing") {
    out = CQJValue(m_bPlaying);
  } else if (name == u"drawingToolSettings") {
    out = ScriptValueOfObject(GetShapeTemplate());
  } else if (name == u"textToolSettings") {
    out = ScriptValueOfObject(GetTextTemplate());
  } else if (name == u"applyingAfterReplaceContent") {
    out = CQJValue(m_bApplying);
  } else if (GetModifyingRootMethod(name, out)) {
    // Fetching the method is enough to mark the movie, before or even without a call, because the
    // call itself does not come through this function.
    RefreshStatus();
    SetModifiedFlag(true);
  } else if (!GetRootMethod(name, out)) {
    return CDorvoObj::GetScriptProperty(name, out);
  }
  return true;
}

// Branches that return at once skip the common ending, which redraws the views and marks the movie
// modified. Those that fall through, such as the background colour and the stage size, rely on it.
bool CDocObj::SetScriptProperty(const CString& name, const CQJValue& value) {
  // A value equal to the current one changes nothing.
  {
    CQJValue current;
    // The comparison reads through GetScriptProperty, so whatever a read sets off happens on an
    // assignment too; assigning htmlParameters, for example, first creates the parameters object.
    if (GetScriptProperty(name, current) && current.LooseEquals(value)) return true;
  }
  CDorvoDoc* doc = DocumentOf(*this);
  const int folderKind = FolderKindOf(name);
  if (name == u"backgroundColor") {
    CColor c;
    c.SetARGB(value.ToUInt());
    SetBackgroundColor(c);
  } else if (name == u"frameRate") {
    const double r = value.ToNumber();
    // The rate is held between 1 and 255: 0 becomes 1, 300 becomes 255. NaN is tested apart,
    // because clamp would pass it through unchanged.
    SetFrameRate(std::isnan(r) ? 255.0 : std::clamp(r, 1.0, 255.0));
    return true;
  } else if (name == u"width" || name == u"height") {
    const double v = value.ToNumber();
    // NaN or an infinite size is dropped, yet the name counts as handled, so the base class is not
    // asked.
    if (!std::isfinite(v)) return true;
    // SetStageSize takes both sides at once, so the side not named is passed with its present
    // value.
    SetStageSize(name == u"width" ? v : m_stageWidth, name == u"height" ? v : m_stageHeight);
  } else if (name == u"name") {
    if (doc) doc->SetTitle(value.ToString());
    return true;
  } else if (name == u"modified") {
    SetModifiedFlag(value.ToBoolean());
    // The early return matters here: the common ending sets the modified flag, so a script that
    // assigns false would find it true again.
    return true;
  } else if (name == u"path") {
    if (doc) doc->SetPathName(value.ToString(), TRUE);
    return true;
  } else if (name == u"zoomFactor") {
    const double z = value.ToNumber();
    if (doc && std::isfinite(z) && z > 0) doc->GetWindows().SetStageZoom(doc, z);
  } else if (name == u"closeToHide" || name == u"unclosable") {
    if (!m_pOwner) return true;
    if (name == u"closeToHide") {
      m_pOwner->SetCloseToHide(value.ToBoolean());
    } else {
      m_pOwner->SetUnclosable(value.ToBoolean());
    }
    return true;
  } else if (name == u"appearInUI") {
    // The document stores the opposite sense, a pending state, so the value is negated here just
    // as it is when read.
    if (doc) doc->SetAfterOpenPending(!value.ToBoolean());
  } else if (folderKind >= 0) {
    SetBaseFolderOf(*this, folderKind, value.ToString());
    return true;
  } else if (name == u"baseFolder") {
    const CString path = value.ToString();
    // One folder is given to each export kind in the table of folder names. Kind 0 is left out, so
    // the folder for movie files is not changed.
    for (int kind : {6, 5, 7, 8, 1, 4, 2}) SetBaseFolderOf(*this, kind, path);
    return true;
  } else {
    // Names that can be read but have no branch here, such as playing or currentTimeline, end up
    // with the base class.
    return CDorvoObj::SetScriptProperty(name, value);
  }
  UpdateAllViews();
  RefreshStatus();
  SetModifiedFlag(true);
  return true;
}

// The lists are filled from the library's direct children at the moment of reading; items inside
// those children are not searched.
bool CContentList::GetScriptProperty(const CString& name, CQJValue& out) {
  if (name == u"items") {
    CQJObjectHandle items = GetScriptGlobalArray();
    int index = 0;
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;) {
      // The index advances only for a child that exists, so the array has no gaps even if the list
      // holds a null entry.
      if (CDorvoObj* item = GetChildren().GetNext(pos))
        items.GetPointer()->SetProperty(ScriptElementName(index++), ScriptValueOfObject(item), false);
    }
    out = CQJValue(items);
  } else if (name == u"namedItems") {
    CQJObjectHandle named = GetScriptGlobalObject();
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;) {
      CDorvoObj* item = GetChildren().GetNext(pos);
      // Unnamed items are left out, as they have no key to stand under. Items of equal name share
      // one key, so this object can hold fewer entries than `items`.
      if (item && !item->GetName().IsEmpty())
        named.GetPointer()->SetProperty(item->GetName(), ScriptValueOfObject(item), false);
    }
    out = CQJValue(named);
  } else if (GetLibraryMethod(name, out)) {
    if (auto* root = DYNAMIC_DOWNCAST(CDocObj, GetDocObj())) {
      root->RefreshStatus();
      // Reading any name of the library's method table marks the movie as modified, the two file
      // name helpers included. The flag belongs to the root, so a library without one skips this.
      root->SetModifiedFlag(true);
    }
  } else {
    return CDorvoObj::GetScriptProperty(name, out);
  }
  return true;
}
