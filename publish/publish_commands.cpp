/*
 * Runs the publishing commands: writing the movie's files beside it, sending them by FTP, testing
 * the movie in a browser and exporting a projector. Publishing and the projector run the export
 * settings sheet first, while the browser test goes straight to writing. An empty path or list
 * tells the caller that nothing came of the command, and failures that bring an error text are
 * shown here before the return. The FTP command builds on PublishMovie and takes a non-empty list
 * as success.
 */
#include "publish/publish_commands.h"

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/movie_export.h"
#include "document/upload_publish.h"
#include "files/browsers.h"
#include "files/temp_files.h"
#include "model/util/text_files.h"
#include "platform/services.h"
#include "publish/export_sheet.h"

CString PublishBasePath(CDorvoDoc* doc) {
  if (!doc || !doc->GetDocObj()) return CString();
  return doc->GetDocObj()->GetMoviePath();
}

std::vector<CString> PublishMovie(CDorvoDoc* doc) {
  std::vector<CString> written;
  const CString base = PublishBasePath(doc);
  // An empty base covers a null document, a document without a movie and a movie never saved, so
  // past this test doc and its movie can be dereferenced.
  if (base.IsEmpty()) {
    AfxMessageBox(CString(u"Save the movie before publishing it."), MB_OK | MB_ICONINFORMATION);
    return written;
  }
  // The sheet first, when the Export preferences ask for it; Cancel
  // publishes nothing.
  if (RunExportSettings(doc, nullptr, -1, true) != IDOK) return written;
  CString error;
  if (!PublishMovieFiles(*doc->GetDocObj(), base, written, &error)) {
    AfxMessageBox(CString(u"The movie cannot be published: ") + error, MB_OK | MB_ICONERROR);
    // Some paths may already be listed when a later file fails; clearing them keeps
    // PublishMovieByFtp from queueing a partial set.
    written.clear();
    return written;
  }
  Services().SetStatusText(CString(u"Published ") + written.front());
  return written;
}

CString TestMovieInBrowser(CDorvoDoc* doc) {
  if (!doc || !doc->GetDocObj()) return CString();
  CDocObj& movie = *doc->GetDocObj();
  // A folder of its own per test, so that a browser still showing the last
  // one keeps its files; the program's scratch folder goes at exit.
  const CString folder = GetAppTempFileName(CString(u"TEST"));
  if (folder.IsEmpty()) {
    AfxMessageBox(CString(u"The movie cannot be tested: no scratch folder can be made."), MB_OK | MB_ICONERROR);
    return CString();
  }
  CString name = movie.GetName();
  // A movie without a name can still be tested: its page becomes movie.html in the new folder.
  if (name.IsEmpty()) name = CString(u"movie");
  const CString html = folder + MakeValidFileName(name) + CString(u".html");
  CString error;
  if (!ExportMovieToHtml(movie, html, &error)) {
    AfxMessageBox(CString(u"The movie cannot be tested: ") + error, MB_OK | MB_ICONERROR);
    return CString();
  }
  browsers::OpenInTestBrowser(html);
  return html;
}

CString ExportMovieProjector(CDorvoDoc* doc) {
  if (!doc || !doc->GetDocObj()) return CString();
  CDocObj& movie = *doc->GetDocObj();
  if (RunExportSettings(doc, nullptr, -1, true) != IDOK) return CString();
  CString name = movie.GetName();
  if (name.IsEmpty()) name = CString(u"movie");
  FileChooserRequest request;
  request.save = true;
  request.title = CString(u"Export Projector");
  request.filter = CString(u"Projectors (*.exe)|*.exe|All Files (*.*)|*.*||");
  request.folder = GetWorkingFolder(4, true);
  request.fileName = MakeValidFileName(name) + CString(u".exe");
  request.defaultExtension = CString(u"exe");
  const std::vector<CString> chosen = Services().ChooseFiles(request);
  if (chosen.empty()) return CString();
  const CString& path = chosen.front();
  CString error;
  if (!ExportMovieToProjector(movie, path, &error)) {
    AfxMessageBox(CString(u"The projector cannot be made: ") + error, MB_OK | MB_ICONERROR);
    return CString();
  }
  const int slash = path.ReverseFind(u'/');
  // Remembered only after a successful export, in the same slot 4 the chooser started from. The
  // slash is kept: /work/a.exe stores /work/.
  if (slash >= 0) SetWorkingFolder(4, path.Left(slash + 1));
  Services().SetStatusText(CString(u"Exported ") + path);
  return path;
}

bool CanPublishByFtp() { return CUpwinchModule::Instance().IsLoaded(); }

void PublishMovieByFtp(CDorvoDoc* doc) {
  CUpwinchModule& upwinch = CUpwinchModule::Instance();
  if (!upwinch.IsLoaded()) return;
  const std::vector<CString> files = PublishMovie(doc);
  if (files.empty()) return;
  // Cleared only once publishing has succeeded, so a cancelled or failed publish leaves the
  // earlier queue as it was.
  upwinch.ClearFilesToUpload();
  if (QueueMovieUploads(upwinch, *doc->GetDocObj(), files) != 0)
    AfxMessageBox(CString(u"Some files of the upload list cannot be found."), MB_OK | MB_ICONWARNING);
  upwinch.LaunchConnectionDialog(0, 0);
}
