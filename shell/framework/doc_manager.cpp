/*
 * Collects document templates, turns them into file chooser requests and passes the chosen paths
 * to the application's hooks. In OpenFiles, PromptFileNames builds a request with BuildRequest,
 * Choose shows it, and openDocumentFile opens the results one by one. The hooks are optional and
 * are tested before use, so without them choosing falls back to the platform's service and opening
 * does nothing. Templates are held as plain pointers and must outlive the manager's use of them.
 */
#include "shell/framework/doc_manager.h"

#include <unistd.h>

#include <algorithm>
#include <climits>

#include "platform/docview.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "shell/framework/mti_frame.h"

CXDocManager::CXDocManager() = default;
CXDocManager::~CXDocManager() = default;

void CXDocManager::AddDocTemplate(CDocTemplate* tmpl) {
  // A second entry of a template would show its filter twice in the chooser; the order of adding
  // decides the default one.
  if (tmpl && std::find(m_templates.begin(), m_templates.end(), tmpl) == m_templates.end())
    m_templates.push_back(tmpl);
}

std::unique_ptr<CDocTemplate> CXDocManager::MakeTemplate(UINT id) const {
  if (m_hooks.makeTemplate)
    if (auto t = m_hooks.makeTemplate(id)) return t;
  // Only the file type: enough for the file dialogs and for matching.
  const char16_t* description = id == kProjectTemplate ? u"\nProject\nProject\nProjects (*.qpj)\n.qpj\n\n"
                                                       : u"\nBackup\nBackup\nMovie Backups (*.qbk)\n.qbk\n\n";
  // The fields are separated by line breaks, the first one empty; the fourth and fifth are the
  // filter name and extension that BuildRequest reads. The factories stay empty.
  return std::make_unique<CDocTemplate>(id, CString(description), CDocTemplate::Factories{});
}

FileChooserRequest CXDocManager::BuildRequest(UINT titleId, DWORD flags, BOOL open, CDocTemplate* tmpl,
                                              const CString& fileName) const {
  FileChooserRequest r;
  r.save = !open;
  r.multiple = open && (flags & kAllowMultiSelect) != 0;
  r.title = LoadString(titleId);
  r.promptOverwrite = !open;
  // Each template with a filter name and an extension gives an entry; the
  // first gives the default extension and the selected entry.
  CString filter;
  bool first = true;
  auto add = [&](CDocTemplate* t) {
    CString name, ext;
    if (!t->GetDocString(name, CDocTemplate::filterName) || name.IsEmpty()) return;
    if (!t->GetDocString(ext, CDocTemplate::filterExt) || ext.IsEmpty()) return;
    // For the project template this adds "Projects (*.qpj)|*.qpj|"; the further bar appended after
    // the loop ends the whole list.
    filter += name + u"|*" + ext + u"|";
    if (first) {
      r.defaultExtension = ext.Left(1) == u"." ? ext.Mid(1) : ext;
      r.filterIndex = 0;
      first = false;
    }
  };
  if (tmpl)
    add(tmpl);
  else
    for (CDocTemplate* t : m_templates) add(t);
  if (open) filter += LoadString(61442) + u"|*.*|";
  r.filter = filter + u"|";
  // No backup name is proposed for saving.
  r.fileName = fileName;
  if (!open && ExtensionOfPath(fileName).CompareNoCase(u".qbk") == 0) r.fileName.Empty();
  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof cwd)) r.folder = CString::FromUtf8(cwd);
  return r;
}

std::vector<CString> CXDocManager::Choose(const FileChooserRequest& request, bool multiple) const {
  return m_hooks.chooseFiles ? m_hooks.chooseFiles(request, multiple) : Services().ChooseFiles(request);
}

bool CXDocManager::DoPromptFileName(CString& fileName, UINT titleId, DWORD flags, BOOL open, CDocTemplate* tmpl) {
  const FileChooserRequest request =
      BuildRequest(titleId, flags | kHideReadOnly | kOverwritePrompt, open, tmpl, fileName);
  std::vector<CString> chosen = Choose(request, false);
  // An empty list means nothing was chosen; fileName then keeps its value.
  if (chosen.empty()) return false;
  fileName = chosen.front();
  return true;
}

bool CXDocManager::PromptFileNames(std::vector<CString>& names, UINT titleId, DWORD flags, BOOL open,
                                   CDocTemplate* tmpl) {
  flags |= open ? (kHideReadOnly | kAllowMultiSelect | kPathMustExist | kFileMustExist) : kHideReadOnly;
  const FileChooserRequest request = BuildRequest(titleId, flags, open, tmpl, CString());
  std::vector<CString> chosen = Choose(request, open != FALSE);
  if (chosen.empty()) return false;
  names.insert(names.end(), chosen.begin(), chosen.end());
  return true;
}

void CXDocManager::OpenFiles(BOOL projectsOnly) {
  std::unique_ptr<CDocTemplate> project;
  if (projectsOnly) project = MakeTemplate(kProjectTemplate);
  std::vector<CString> names;
  // Without projectsOnly the pointer is null, which makes BuildRequest go through the manager's
  // own templates. The project template is owned here because the request is built from a raw
  // pointer to it.
  if (!PromptFileNames(names, 61440, kFileMustExist | kHideReadOnly, TRUE, project.get())) return;
  const bool several = names.size() > 1;
  if (several && m_hooks.setBatchOpen) m_hooks.setBatchOpen(true);
  CDocument* last = nullptr;
  for (const CString& name : names) {
    CDocument* doc = m_hooks.openDocumentFile ? m_hooks.openDocumentFile(name) : nullptr;
    // A file that fails is reported by the application; the rest still open.
    if (doc && dynamic_cast<CXDocument*>(doc) && !(m_hooks.isClosing && m_hooks.isClosing(doc))) last = doc;
  }
  if (several) {
    // Batch mode ends before the list change is announced; last is null when no file gave a
    // CXDocument that stays open.
    if (m_hooks.setBatchOpen) m_hooks.setBatchOpen(false);
    if (m_hooks.documentListChanged) m_hooks.documentListChanged(last);
  }
}

CDocument* CXDocManager::FindOpenDocument(const CString& given) {
  const CString path = NormalizeOpenPath(given);
  if (path.IsEmpty()) return nullptr;
  std::vector<CString> candidates{path};
  // A path such as "a.txt" is also tried as "a.txt.qmv", while "a.qmv", in capitals or not, is
  // tried as it stands.
  if (ExtensionOfPath(path).CompareNoCase(u".qmv") != 0) candidates.push_back(path + u".qmv");
  for (CDocTemplate* t : m_templates)
    for (const CString& candidate : candidates) {
      CDocument* match = nullptr;
      if (t->MatchDocType(candidate, match) == CDocTemplate::yesAlreadyOpen && match) return match;
    }
  return nullptr;
}
