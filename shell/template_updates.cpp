#include "shell/template_updates.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "dialogs/report_window.h"
#include "document/dorvo_doc.h"
#include "files/file_dialog.h"
#include "files/temp_files.h"
#include "platform/resources.h"
#include "platform/services.h"

namespace fs = std::filesystem;

namespace {

constexpr UINT kMovieFilterText = 7519;
constexpr UINT kSelectMovieTitle = 7825;
constexpr UINT kReplaceIntro = 7826;
constexpr UINT kBrowseProjectTitle = 7828;
constexpr UINT kUpdateQuestion = 7829;
constexpr UINT kCloseMoviesFirst = 7830;
constexpr UINT kFailedSection = 7832;
constexpr UINT kNothingFound = 7833;
constexpr UINT kNoTemplateSection = 7834;
constexpr UINT kSkippedSection = 7835;
constexpr UINT kUpdatedSection = 7836;
constexpr UINT kUpdateIntro = 7837;
// The remembered folder of projects.
constexpr int kProjectFolderMode = 9;
// Deeper folders than this are not walked: a project is never this deep,
// and a loop of links cannot make the walk endless.
constexpr int kMaxDepth = 64;

// A folder path ending in '/', with any '\' of an older path turned round.
CString FolderPath(CString folder) {
  folder.Replace(u'\\', u'/');
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'/') folder += u'/';
  return folder;
}

bool HasExtension(const CString& name, const CString& extension) {
  return name.GetLength() > extension.GetLength() &&
         name.Right(extension.GetLength()).CompareNoCase(extension) == 0;
}

struct SEntry {
  CString name;
  bool folder = false;
};

// The folder's entries by name (links to folders are not followed).
std::vector<SEntry> EntriesOf(const CString& folder) {
  std::vector<SEntry> out;
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(folder.ToUtf8()), ec), end; !ec && it != end; it.increment(ec)) {
    SEntry e;
    e.name = CString::FromUtf8(it->path().filename().string());
    std::error_code kind;
    if (it->is_symlink(kind)) {
      if (!it->is_regular_file(kind)) continue;
    } else {
      e.folder = it->is_directory(kind);
      if (!e.folder && !it->is_regular_file(kind)) continue;
    }
    out.push_back(e);
  }
  std::sort(out.begin(), out.end(), [](const SEntry& a, const SEntry& b) { return a.name < b.name; });
  return out;
}

const CString kMovieExtension(u".qmv");

void UpdateOriginsIn(const CString& source, const CString& target, int depth) {
  if (depth > kMaxDepth) return;
  for (const SEntry& e : EntriesOf(source)) {
    if (e.folder) {
      UpdateOriginsIn(source + e.name + CString(u"/"), target + e.name + CString(u"/"), depth + 1);
      continue;
    }
    if (!HasExtension(e.name, kMovieExtension)) continue;
    const CString from = source + e.name;
    std::unique_ptr<CDorvoDoc> doc = CDorvoDoc::LoadMovieFile(from);
    if (!doc) continue;
    doc->GetDocObj()->SetTemplateOrigin(from);
    CString error;
    if (!doc->SaveCopy(target + e.name, false, &error)) AfxMessageBox(error, MB_OK | MB_ICONERROR);
  }
}

int CountIn(const CString& folder, const CString& extension, int depth) {
  if (depth > kMaxDepth) return 0;
  int count = 0;
  for (const SEntry& e : EntriesOf(folder)) {
    if (e.folder) count += CountIn(folder + e.name + CString(u"/"), extension, depth + 1);
    else if (HasExtension(e.name, extension)) ++count;
  }
  return count;
}

// Writes the replaced movie back to its file; a failure is shown and the
// movie counts as failed.
bool SaveBack(CDorvoDoc& doc, const CString& path) {
  CString error;
  if (doc.SaveCopy(path, false, &error)) return true;
  AfxMessageBox(error.IsEmpty() ? CannotOpenMessage(path, CString()) : error, MB_OK | MB_ICONERROR);
  return false;
}

void UpdateIn(const CString& folder, bool& keepGoing, SMovieUpdateReport& report, int depth) {
  if (depth > kMaxDepth) return;
  for (const SEntry& e : EntriesOf(folder)) {
    if (e.folder) {
      UpdateIn(folder + e.name + CString(u"/"), keepGoing, report, depth + 1);
      continue;
    }
    if (!HasExtension(e.name, kMovieExtension)) continue;
    const CString path = folder + e.name;
    if (!keepGoing) {
      report.skipped.push_back(path);
      continue;
    }
    std::unique_ptr<CDorvoDoc> doc = CDorvoDoc::LoadMovieFile(path);
    if (!doc) {
      report.skipped.push_back(path);
      continue;
    }
    const CString origin = doc->GetDocObj()->GetTemplateOrigin();
    if (origin.IsEmpty()) {
      report.noTemplate.push_back(path);
      continue;
    }
    const int answer = AfxMessageBox(FormatString(kUpdateQuestion, path, origin), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) keepGoing = false;
    if (answer != IDYES) {
      report.skipped.push_back(path);
      continue;
    }
    CString used = origin;
    if (doc->ReplaceContent(used) && SaveBack(*doc, path)) {
      report.updated.push_back(path);
      report.origins.push_back(used);
    } else if (!used.IsEmpty()) {
      report.failed.push_back(path);
    } else {
      report.noTemplate.push_back(path);
    }
  }
}

void AppendSection(CString& text, UINT heading, const std::vector<CString>& paths,
                   const std::vector<CString>* origins) {
  if (paths.empty()) return;
  text += LoadString(heading);
  for (size_t i = 0; i < paths.size(); ++i) {
    text += CString(u"\t") + paths[i];
    if (origins && i < origins->size()) text += CString(u" <-- ") + (*origins)[i];
    text += CString(u"\n");
  }
  text += CString(u"\n");
}

void ShowReport(const SMovieUpdateReport& report) {
  CDetailsDlg* window = CDetailsDlg::GetReportWindow(nullptr);
  if (!window) return;
  window->SetReportText(report.Text());
  window->ShowReportWindow();
}

}  // namespace

void SMovieUpdateReport::MakeRelativeTo(const CString& folder) {
  const CString base = FolderPath(folder);
  auto relative = [&](std::vector<CString>& list) {
    for (CString& p : list)
      if (!base.IsEmpty() && p.GetLength() > base.GetLength() && p.Left(base.GetLength()) == base)
        p = p.Mid(base.GetLength());
  };
  relative(updated);
  relative(origins);
  relative(failed);
  relative(noTemplate);
  relative(skipped);
}

CString SMovieUpdateReport::Text() const {
  CString text;
  AppendSection(text, kUpdatedSection, updated, &origins);
  AppendSection(text, kFailedSection, failed, nullptr);
  AppendSection(text, kNoTemplateSection, noTemplate, nullptr);
  AppendSection(text, kSkippedSection, skipped, nullptr);
  if (text.IsEmpty()) text = LoadString(kNothingFound);
  return text;
}

void UpdateMovieOrigins(const CString& source, const CString& target) {
  CDorvoDoc::ComponentEventsOff off;
  UpdateOriginsIn(FolderPath(source), FolderPath(target), 0);
}

int CountMovies(const CString& folder, const CString& extension) { return CountIn(FolderPath(folder), extension, 0); }

void UpdateMoviesInFolder(const CString& folder, bool& keepGoing, SMovieUpdateReport& report) {
  CDorvoDoc::ComponentEventsOff off;
  UpdateIn(FolderPath(folder), keepGoing, report, 0);
}

void ReplaceMovieFileContent(const CString& movie, SMovieUpdateReport& report) {
  std::unique_ptr<CDorvoDoc> doc = CDorvoDoc::LoadMovieFile(movie);
  if (!doc) {
    report.skipped.push_back(movie);
    return;
  }
  CString used;
  if (doc->BrowseReplaceContent(used) && SaveBack(*doc, movie)) {
    report.updated.push_back(movie);
    report.origins.push_back(used);
  } else if (!used.IsEmpty()) {
    report.failed.push_back(movie);
  } else {
    report.noTemplate.push_back(movie);
  }
}

void RunUpdateProject(bool anyMovieOpen) {
  if (anyMovieOpen) {
    AfxMessageBox(kCloseMoviesFirst, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (AfxMessageBox(kUpdateIntro, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) return;
  const CString chosen = Services().ChooseFolder(LoadString(kBrowseProjectTitle), GetWorkingFolder(kProjectFolderMode, true));
  if (chosen.IsEmpty()) return;
  const CString folder = FolderPath(chosen);
  bool keepGoing = true;
  SMovieUpdateReport report;
  if (CountMovies(folder, kMovieExtension) > 0) UpdateMoviesInFolder(folder, keepGoing, report);
  report.MakeRelativeTo(folder);
  ShowReport(report);
}

void RunReplaceContent(bool anyMovieOpen) {
  if (anyMovieOpen) {
    AfxMessageBox(kCloseMoviesFirst, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (AfxMessageBox(kReplaceIntro, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) return;
  CFileDialogEx dlg(true, CString(), CString(), false, LoadString(kMovieFilterText), 0,
                    GetWorkingFolder(kProjectFolderMode, true));
  dlg.SetTitle(LoadString(kSelectMovieTitle));
  if (dlg.DoModal() != IDOK || dlg.GetPathName().IsEmpty()) return;
  SMovieUpdateReport report;
  ReplaceMovieFileContent(dlg.GetPathName(), report);
  ShowReport(report);
}
