// Author-component data of movie objects (hook texts, parameters, constants,
// wizard files and the parameters object), the change hook and the change
// stamps.
#include <filesystem>
#include <system_error>

#include "components/values/qj_object.h"
#include "model/doc_root.h"
#include "model/dorvo_obj.h"
#include "model/model_services.h"
#include "model/script_bridge.h"
#include "platform/file.h"
#include "platform/profile.h"

namespace {

// Keeps a movie object's hook texts, arrays and component folder in a block that is allocated on
// demand, and looks after its parameters object, change counters and log copy. Writers reach the
// block through Data(), which creates it, while readers use DataOrEmpty(), which leaves a missing
// block missing. TrimComponentData drops a block that holds nothing but defaults. The change log
// goes up to the document root and stops quietly where there is none.
CQJObjectBase* (*g_parametersFactory)() = nullptr;

// The arrays of one parameter, constant or file can differ in length, so a bad index gives the
// fallback and no error. With three elements index 2 is read, while 3 and -1 give the fallback;
// the sign is tested before the cast, which would turn -1 into a huge number.
template <class T>
T ElementOr(const std::vector<T>& v, int i, T fallback) {
  return i >= 0 && size_t(i) < v.size() ? v[size_t(i)] : fallback;
}

int g_alwaysSaveLog = -1;  // -1: not read yet

}  // namespace

void SetParametersObjectFactory(CQJObjectBase* (*factory)()) { g_parametersFactory = factory; }

CComponentData& CDorvoObj::Data() {
  if (!m_data) m_data = std::make_unique<CComponentData>();
  return *m_data;
}

// The shared empty block stands in for a missing one, so reading allocates nothing. Do not keep
// the reference across a write: Data() may create the real block meanwhile, and a trim may delete
// it.
const CComponentData& CDorvoObj::DataOrEmpty() const {
  static const CComponentData kEmpty;
  return m_data ? *m_data : kEmpty;
}

// A field added to the block needs a test here too, or its value is lost without notice as soon as
// the others are at their defaults.
void CDorvoObj::TrimComponentData() {
  if (!m_data) return;
  static const CComponentData kEmpty;
  const CComponentData& d = *m_data;
  if (d.hooks == kEmpty.hooks && d.arrays == kEmpty.arrays && d.changedParamName.IsEmpty() &&
      d.lastParamValue.IsUndefined() && d.componentFolder.IsEmpty()) {
    m_data.reset();
  }
}

void CDorvoObj::SetComponentFolder(const CString& folder) {
  // An unchanged folder returns before Data() could allocate a block.
  if (folder == GetComponentFolder()) return;
  Data().componentFolder = folder;
  TrimComponentData();
}

// ---------------------------------------------------------------------------
// Hook texts and arrays

void CDorvoObj::SetHookText(int hook, const CString& text) {
  if (hook < 0 || hook >= HOOK_COUNT) return;
  if (GetHookText(hook) == text) return;
  Data().hooks[size_t(hook)] = text;
  m_hooksFailed = false;
}

// A block alone proves nothing: one that holds just a component folder or collapsed flags does not
// count as authoring.
bool CDorvoObj::HasAuthoring() const {
  if (!m_data) return false;
  const CComponentArrays& c = m_data->arrays;
  if (!c.paramNames.empty() || !c.constNames.empty() || !c.fileTexts.empty()) return true;
  for (const CString& h : m_data->hooks) {
    if (!h.IsEmpty()) return true;
  }
  return false;
}

int CDorvoObj::GetParameterType(int i) const { return ElementOr(GetComponentArrays().paramTypes, i, -1); }
int CDorvoObj::GetParameterControlKind(int i) const {
  return ElementOr(GetComponentArrays().paramControlKinds, i, -1);
}
int CDorvoObj::GetConstantType(int i) const { return ElementOr(GetComponentArrays().constTypes, i, -1); }
int CDorvoObj::GetWizardFileKind(int i) const { return ElementOr(GetComponentArrays().fileKinds, i, -1); }
bool CDorvoObj::GetWizardFileExported(int i) const {
  return ElementOr(GetComponentArrays().fileExported, i, false);
}

// The flags grow on demand, independent of the other parameter arrays: index 4 on an empty vector
// makes five flags, the first four false.
void CDorvoObj::SetParameterCollapsed(int i, bool collapsed) {
  if (i < 0) return;
  std::vector<bool>& flags = Data().arrays.paramFlags2;
  if (flags.size() <= size_t(i)) flags.resize(size_t(i) + 1, false);
  flags[size_t(i)] = collapsed;
}

// These arrays are parallel, one slot per parameter, so they have to be emptied together. The
// block itself stays allocated; ClearComponentData trims it afterwards.
void CDorvoObj::ClearComponentParameters() {
  m_hooksFailed = false;
  if (!m_data) return;
  CComponentArrays& c = m_data->arrays;
  c.paramNames.clear();
  c.paramTexts2.clear();
  c.paramTexts3.clear();
  c.paramTypes.clear();
  c.paramControlKinds.clear();
  c.paramTexts4.clear();
  c.paramTexts5.clear();
  c.paramAssociated.clear();
  c.paramExported.clear();
  c.paramFlags2.clear();
}

void CDorvoObj::ClearComponentConstants() {
  m_hooksFailed = false;
  if (!m_data) return;
  CComponentArrays& c = m_data->arrays;
  c.constNames.clear();
  c.constTypes.clear();
  c.constValues.clear();
  c.constExported.clear();
  c.constTexts2.clear();
}

void CDorvoObj::ClearComponentWizardFiles() {
  m_hooksFailed = false;
  if (!m_data) return;
  m_data->arrays.fileTexts.clear();
  m_data->arrays.fileKinds.clear();
  m_data->arrays.fileExported.clear();
}

void CDorvoObj::ClearParametersObject() {
  CQJObjectBase* p = m_parametersObject.GetPointer();
  if (p && p->HasProperties()) p->Clear();
}

void CDorvoObj::ClearComponentData() {
  ClearComponentParameters();
  ClearParametersObject();
  ClearComponentConstants();
  ClearComponentArrays();
  ClearComponentWizardFiles();
  // Most objects never had a hook: nothing to empty.
  if (m_data) {
    for (CString& hook : m_data->hooks) {
      if (hook.IsEmpty()) continue;
      hook.Empty();
      m_hooksFailed = false;
    }
  }
  // Last on purpose: the comparison with an empty block can only succeed once hooks and arrays are
  // cleared.
  TrimComponentData();
}

void CDorvoObj::CopyComponentData(const CDorvoObj& source) {
  // Without this test ResetContents would empty the source before it is read.
  if (&source == this) return;
  ResetContents(false);
  OnBeforeOverwrite();
  // AssignName only stores the name; SetName would also rename references and linked instances.
  AssignName(source.GetName());
  m_expanded = source.m_expanded;
  SetLibraryLink(source.m_libraryLink);
  if (source.m_data) {
    m_data = std::make_unique<CComponentData>(*source.m_data);
  } else {
    m_data.reset();
  }
  m_sourceFile = source.m_sourceFile;
  m_sourceFolder = source.m_sourceFolder;
  m_sourceLocationKind = source.m_sourceLocationKind;
  m_hooksFailed = false;
  const CQJObjectBase* theirs = source.m_parametersObject.GetPointer();
  if (theirs && theirs->HasProperties()) {
    if (CQJObjectBase* mine = GetParametersObject(true)) mine->CopyPropertiesFrom(*theirs);
  } else {
    m_parametersObject.Reset();
  }
}

// Creates the object on first demand and then hands out the same one. Without create, callers must
// expect null.
CQJObjectBase* CDorvoObj::GetParametersObject(bool create) {
  if (!m_parametersObject.GetPointer() && create) {
    CQJObjectBase* o = g_parametersFactory ? g_parametersFactory() : new CQJObject(nullptr);
    m_parametersObject.SetPointer(o);
  }
  return m_parametersObject.GetPointer();
}

bool CDorvoObj::HasScriptProperties() const {
  const CQJObjectBase* p = m_parametersObject.GetPointer();
  return p && p->GetPropertyCount() > 0;
}

// ---------------------------------------------------------------------------
// Change stamps

void CDorvoObj::SetModified() {
  CDorvoObj* root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  if (!root) return;
  m_id.IncrementChangeCount();
  if (doc) doc->RemoveFromMediaCache(0, this);
}

void CDorvoObj::SetModifiedUp() {
  // Stamps one container, not the whole chain of parents. A text inside a sprite stamps that
  // sprite, a text directly on a scene stamps the document, and a sprite or document stamps
  // itself.
  CDorvoObj* root = GetDocObj();
  CDorvoObj* target = nullptr;
  if (IsDocObj() || IsSpriteObj()) {
    target = this;
  } else if (IsSceneObj()) {
    target = root;
  } else {
    CDorvoObj* parent = GetParent();
    target = parent ? parent->GetEnclosingSprite() : nullptr;
    if (!target) target = root;
  }
  if (!target) return;
  target->m_id.IncrementChangeCount();
  if (IDocRoot* doc = root ? root->AsDocRoot() : nullptr) doc->RemoveFromMediaCache(1, target);
}

// ---------------------------------------------------------------------------
// The change hook and the change log

bool CDorvoObj::GetAlwaysSaveLogOption() {
  if (g_alwaysSaveLog < 0) g_alwaysSaveLog = GetProfileInt(CString(u"Debug"), CString(u"AlwaysSaveLog"), 0) ? 1 : 0;
  return g_alwaysSaveLog != 0;
}

void CDorvoObj::SetAlwaysSaveLogOption(bool on) {
  if (g_alwaysSaveLog >= 0 && (g_alwaysSaveLog != 0) == on) return;
  g_alwaysSaveLog = on ? 1 : 0;
  WriteProfileInt(CString(u"Debug"), CString(u"AlwaysSaveLog"), on ? 1 : 0);
}

namespace {

// Puts the modified flag, the remembered movie folder and the current
// directory back after the log copy, however the save ends.
class LogCopyRestore {
 public:
  LogCopyRestore(IDocRoot* doc, bool modified, CString folder)
      : m_doc(doc), m_modified(modified), m_folder(std::move(folder)) {}
  ~LogCopyRestore() {
    ModelServices().EnableProgress();
    m_doc->SetModifiedFlagQuiet(m_modified);
    ModelServices().SetMovieWorkingFolder(m_folder);
    std::error_code ec;
    if (!m_folder.IsEmpty()) std::filesystem::current_path(std::filesystem::path(m_folder.ToUtf8()), ec);
  }
  LogCopyRestore(const LogCopyRestore&) = delete;
  LogCopyRestore& operator=(const LogCopyRestore&) = delete;

 private:
  IDocRoot* m_doc;
  bool m_modified;
  CString m_folder;
};

}  // namespace

void CDorvoObj::LogChange(const CString& label, int reserved, int undoFlags) {
  // The undo state belongs to the enclosing symbol; an object outside any symbol is saved by
  // itself.
  CDorvoObj* owner = GetEnclosingSymbol();
  if (!owner) owner = this;
  CDorvoObj* root = owner->GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  if (!doc) return;
  doc->SaveUndoStateForObject(0, label, owner, reserved, undoFlags);
  SaveChangeLogCopy(root);
}

void CDorvoObj::SaveChangeLogCopy(CDorvoObj* root) {
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  if (!doc || !GetAlwaysSaveLogOption() || !doc->HasDocument() || root->IsEditingSymbol()) return;

  const CString programFolder = NormalizeStoredFolder(ModelServices().GetProgramFolder());
  const CString logPath = programFolder + u"log.qmv";

  std::error_code ec;
  CString cwd(std::filesystem::current_path(ec).string());
  CString folder = ModelServices().GetMovieWorkingFolder();
  if (folder.IsEmpty()) folder = cwd;
  if (!folder.IsEmpty()) std::filesystem::current_path(std::filesystem::path(folder.ToUtf8()), ec);
  const bool modified = doc->IsModified();
  ModelServices().DisableProgress();
  // The guard must exist before the save, and hold the flag read before it, so that the old state
  // returns even if SaveCopyAs throws.
  LogCopyRestore restore(doc, modified, folder);
  doc->SaveCopyAs(logPath);
}

// Builds the source text for script errors: with a symbol path of movie.menu, an object named ok
// and the label press it is "movie.menu::ok press". Without a symbol it starts with the two
// colons.
void CDorvoObj::SetScriptContextName(const CString& label) {
  const CDorvoObj* symbol = this;
  while (symbol && !symbol->IsSymbolObj()) symbol = symbol->GetParentObj();
  CString name = symbol ? symbol->GetFullPath() : CString();
  name += CString(u"::");
  name += GetNameOrTypeName();
  if (!label.IsEmpty()) {
    name += CString(u" ");
    name += label;
  }
  ScriptFrontEnd().SetScriptErrorSource(name);
}
