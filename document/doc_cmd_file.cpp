// File commands of the movie document: the export of the movie in one
// format at a time, its HTML page put on the clipboard, and copies of the
// movie kept as a movie template, as the default template new movies start
// from, or as a component.
#include <filesystem>
#include <system_error>

#include "components/authoring_options.h"
#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/html_template.h"
#include "document/movie_export.h"
#include "document/movie_frames.h"
#include "files/file_location.h"
#include "files/file_tree.h"
#include "files/temp_files.h"
#include "platform/resources.h"
#include "platform/services.h"

namespace doccmd::file {

namespace {

struct SExportKind {
  UINT id;
  const char16_t* title;
  const char16_t* filter;
  const char16_t* extension;
  int folderMode;  // the working folder each kind remembers
};

constexpr SExportKind kExportKinds[] = {
    {kExportAvi, u"Export AVI", u"AVI video (*.avi)|*.avi||", u".avi", 6},
    {kExportAviCommandLine, u"Export AVI", u"AVI video (*.avi)|*.avi||", u".avi", 6},
    {kExportGif, u"Export Animated GIF", u"GIF images (*.gif)|*.gif||", u".gif", 7},
    {kExportHtmlSwf, u"Export HTML and SWF", u"HTML pages (*.html;*.htm)|*.html;*.htm||", u".html", 2},
    {kExportHtml, u"Export HTML", u"HTML pages (*.html;*.htm)|*.html;*.htm||", u".html", 2},
    {kExportPng, u"Export PNG Sequence", u"PNG images (*.png)|*.png||", u".png", 8},
    {kExportSwf, u"Export SWF", u"SWF movies (*.swf)|*.swf||", u".swf", 1},
    {kExportSwfCommandLine, u"Export SWF", u"SWF movies (*.swf)|*.swf||", u".swf", 1},
};

const SExportKind* KindOf(UINT id) {
  for (const SExportKind& k : kExportKinds)
    if (k.id == id) return &k;
  return nullptr;
}

CDorvoDoc* DocumentOf(CDocObj& root) { return dynamic_cast<CDorvoDoc*>(root.GetOwnerDocument()); }

// The movie's name without its folder and extension ("Untitled" before it
// was saved): what an exported file or a template is named at first.
CString BaseName(CDocObj& root) {
  CString path = root.GetMoviePath();
  if (path.IsEmpty()) return CString(u"Untitled");
  path = path.Mid(path.ReverseFind(u'/') + 1);
  const int dot = path.ReverseFind(u'.');
  return dot > 0 ? path.Left(dot) : path;
}

CString FolderOf(const CString& path) {
  const int slash = path.ReverseFind(u'/');
  return slash >= 0 ? path.Left(slash) : CString();
}

CString AskSavePath(const CString& title, const CString& filter, const CString& folder, const CString& name,
                    const CString& extension) {
  FileChooserRequest request;
  request.save = true;
  request.title = title;
  request.filter = filter;
  request.folder = folder;
  request.fileName = name + extension;
  request.defaultExtension = extension.Mid(1);
  request.forceExtension = true;
  const std::vector<CString> chosen = Services().ChooseFiles(request);
  return chosen.empty() ? CString() : chosen.front();
}

bool MakeFolder(const CString& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder.ToUtf8(), ec);
  return std::filesystem::is_directory(folder.ToUtf8(), ec);
}

constexpr const char16_t* kNotCompleted = u"The command could not be completed.";

bool Report(bool ok, const CString& error) {
  // A step that failed without saying why still tells the user it failed.
  if (!ok) AfxMessageBox(error.IsEmpty() ? CString(kNotCompleted) : error, MB_OK | MB_ICONWARNING);
  return false;  // the movie itself did not change
}

}  // namespace

bool CanExport(CDocObj& root, UINT) { return rules::HasScene(root); }

bool ExportPathFor(CDocObj& root, UINT id, CString& path) {
  const SExportKind* kind = KindOf(id);
  if (!kind) return false;
  // Each kind of export starts in the folder the user last exported that
  // kind to.
  path = AskSavePath(CString(kind->title), CString(kind->filter), GetWorkingFolder(kind->folderMode, true),
                     BaseName(root), CString(kind->extension));
  return !path.IsEmpty();
}

bool ExportTo(CDocObj& root, UINT id, const CString& path, CString* error) {
  switch (id) {
    case kExportAvi:
    case kExportAviCommandLine: return ExportMovieToAvi(root, path, error);
    case kExportGif: return ExportMovieToGif(root, path, error);
    case kExportHtml:
    case kExportHtmlSwf: return ExportMovieToHtml(root, path, error);
    case kExportPng: return ExportMovieToPngSequence(root, path, error);
    case kExportSwf:
    case kExportSwfCommandLine: return ExportMovieToSwf(root, path, error);
    default: return false;
  }
}

bool Export(CDocObj& root, UINT id) {
  CString path;
  if (!ExportPathFor(root, id, path)) return false;
  CString error;
  if (!ExportTo(root, id, path, &error)) return Report(false, error);
  // The folder of an export that was written is the next one's start; a
  // folder the export could not write to is not.
  if (const SExportKind* kind = KindOf(id)) SetWorkingFolder(kind->folderMode, FolderOf(path) + u"/");
  return false;
}

bool CopyHtmlToClipboard(CDocObj& root, CString* error) {
  CString templateName = ResolveMovieHtmlTemplate(root, error);
  if (templateName.IsEmpty() && error && !error->IsEmpty()) return false;
  const CString text = LoadHtmlTemplateText(templateName);
  if (text.IsEmpty()) {
    if (error) *error = FormatString(20003u, templateName);
    return false;
  }
  const CString page = WriteHtmlPage(root, text, BaseName(root) + u".swf");
  const std::string bytes = page.ToUtf8();
  return Services().SetClipboard({{CString(kClipboardText), std::vector<BYTE>(bytes.begin(), bytes.end())}});
}

bool ExportHtmlToClipboard(CDocObj& root, UINT) {
  CString error;
  return Report(CopyHtmlToClipboard(root, &error), error);
}

bool CanSaveAsComponent(CDocObj& root, UINT) { return rules::HasScene(root) && IsComponentAuthoringAllowed(); }

bool SaveTemplateCopy(CDocObj& root, const CString& path, CString* error) {
  CDorvoDoc* doc = DocumentOf(root);
  if (!doc) return false;
  if (!MakeFolder(FolderOf(path))) {
    if (error) *error = CString(u"The folder could not be made:\n") + FolderOf(path);
    return false;
  }
  if (!doc->SaveCopy(path, false, error)) return false;
  ReloadContentTree(EContentTree::kMovieTemplates);
  return true;
}

bool SaveAsTemplate(CDocObj& root, UINT id) {
  CMovieTemplateLocation location;
  CString error;
  if (id == kSaveAsDefaultTemplate) {
    // New movies start from this copy; an older default is replaced only
    // when the user agrees.
    const CString path = location.GetActiveFolder() + u"/default.qmv";
    std::error_code ec;
    if (std::filesystem::exists(path.ToUtf8(), ec) &&
        AfxMessageBox(CString(u"Replace the default template new movies start from?\n") + path,
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
      return false;
    if (!SaveTemplateCopy(root, path, &error)) return Report(false, error);
    location.SetDefaultFile(path);
    return false;
  }
  const CString path = AskSavePath(CString(u"Save as Movie Template"), CString(u"Movie templates (*.qmv)|*.qmv||"),
                                   location.GetActiveFolder(), BaseName(root), CString(u".qmv"));
  if (path.IsEmpty()) return false;
  return Report(SaveTemplateCopy(root, path, &error), error);
}

bool SaveAsComponent(CDocObj& root, UINT) {
  CDorvoDoc* doc = DocumentOf(root);
  if (!doc) return false;
  const CString folder = GetContentTreeActiveFolder(EContentTree::kComponents);
  const CString extension = GetContentTreeExtension(EContentTree::kComponents);
  const CString path = AskSavePath(CString(u"Save as Component"), CString(u"Components (*") + extension +
                                       u")|*" + extension + u"||",
                                   folder, BaseName(root), extension);
  if (path.IsEmpty()) return false;
  CString error;
  if (!MakeFolder(FolderOf(path))) return Report(false, CString(u"The folder could not be made:\n") + FolderOf(path));
  if (!doc->SaveCopy(path, false, &error)) return Report(false, error);
  ReloadContentTree(EContentTree::kComponents);
  return false;
}

}  // namespace doccmd::file
