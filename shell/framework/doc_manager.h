// CXDocManager: the application's document manager. It keeps the document
// templates, asks for file names through the platform's file chooser
// (several files at once, a project-only variant, no backup name proposed
// on save), opens the chosen files through the application, and finds the
// open document of a path.
//
// The document kinds are templates by resource id: 1 the movie (".qmv"),
// 98 the project (".qpj"), 99 the movie backup (".qbk"). Only the movie
// template is added to the manager; 98 and 99 are made when needed.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CDocTemplate;
class CDocument;
struct FileChooserRequest;

class CXDocManager {
 public:
  static constexpr UINT kMovieTemplate = 1, kProjectTemplate = 98, kBackupTemplate = 99;
  static constexpr DWORD kFileMustExist = 0x1000, kHideReadOnly = 0x4, kOverwritePrompt = 0x2,
                         kAllowMultiSelect = 0x200, kPathMustExist = 0x800;

  // What the manager needs of the application.
  struct AppHooks {
    // Opens one file as the application does (reporting its own failures).
    std::function<CDocument*(const CString& path)> openDocumentFile;
    // Batch-open mode on and off around opening several files.
    std::function<void(bool on)> setBatchOpen;
    // After several files: the document list changed (with the last movie
    // opened, inside its update scope).
    std::function<void(CDocument* last)> documentListChanged;
    // Whether a document is on its way to closing.
    std::function<bool(CDocument*)> isClosing;
    // Makes template 98 or 99 with the movie's classes (null: a template
    // that only names its file type).
    std::function<std::unique_ptr<CDocTemplate>(UINT id)> makeTemplate;
    // The application's file dialog for documents (`multiple`: an open
    // dialog that takes several files); the platform's chooser without it.
    std::function<std::vector<CString>(const FileChooserRequest& request, bool multiple)> chooseFiles;
  };

  CXDocManager();
  virtual ~CXDocManager();

  void SetHooks(AppHooks hooks) { m_hooks = std::move(hooks); }
  // The manager does not own its templates (the application does).
  void AddDocTemplate(CDocTemplate* tmpl);
  const std::vector<CDocTemplate*>& GetTemplates() const { return m_templates; }

  virtual bool DoPromptFileName(CString& fileName, UINT titleId, DWORD flags, BOOL open, CDocTemplate* tmpl);
  virtual bool PromptFileNames(std::vector<CString>& names, UINT titleId, DWORD flags, BOOL open,
                               CDocTemplate* tmpl);
  virtual void OnFileOpen() { OpenFiles(FALSE); }
  virtual void OnFileOpenProject() { OpenFiles(TRUE); }
  virtual void OpenFiles(BOOL projectsOnly);
  // The open document that holds the file (also the same path with ".qmv"
  // added), or null.
  CDocument* FindOpenDocument(const CString& path);
  // File types are registered by the installed package's desktop and MIME
  // files on this system: nothing to write at run time.
  virtual void RegisterShellFileTypes(BOOL /*compat*/) {}

  // The chooser request for a dialog over `tmpl` (or every template).
  FileChooserRequest BuildRequest(UINT titleId, DWORD flags, BOOL open, CDocTemplate* tmpl,
                                  const CString& fileName) const;
  // Template 98 or 99 for a moment.
  std::unique_ptr<CDocTemplate> MakeTemplate(UINT id) const;
  // Asks through the application's dialog when it gave one.
  std::vector<CString> Choose(const FileChooserRequest& request, bool multiple) const;

 protected:
  std::vector<CDocTemplate*> m_templates;
  AppHooks m_hooks;
};
