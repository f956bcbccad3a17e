#include "document/command_line.h"

#include <unistd.h>

#include <memory>

#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/dorvo_doc_template.h"
#include "document/movie_export.h"
#include "platform/docview.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/resources.h"
#include "platform/services.h"

namespace {

// "The file you are trying to read is not supported or may be corrupt."
constexpr UINT kUnreadableText = 7185;

bool Is(const CString& text, const char16_t* name) { return text.CompareNoCase(CString(name)) == 0; }

// The switches a "/" may start: this program's and the framework's.
bool IsKnownSwitch(const CString& name) {
  for (const char16_t* known : {u"exportSWF", u"exportAVI", u"exportHTML", u"p", u"pt", u"dde", u"Automation",
                                u"Embedding", u"Unregister", u"Unregserver", u"Register", u"Regserver", u"nologo"})
    if (Is(name, known)) return true;
  return false;
}

CString AbsolutePath(const CString& path) {
  if (path.IsEmpty() || path[0] == u'/') return path;
  char buf[4096];
  if (!getcwd(buf, sizeof buf)) return path;
  CString cwd = CString::FromUtf8(buf);
  if (cwd.Right(1) != CString(u"/")) cwd += u'/';
  return cwd + path;
}

}  // namespace

void CDorvoCommandLineInfo::ParseParamFlag(const CString& param) {
  const bool exportSwitch = Is(param, u"exportSWF") || Is(param, u"exportAVI") || Is(param, u"exportHTML");
  if (!IsKnownSwitch(param)) {
    NoteError(CString(u"unknown option -") + param);
    return;
  }
  if (exportSwitch && IsBatchExport()) {
    NoteError(CString(u"one export per run: -") + param + CString(u" follows another export switch"));
    return;
  }
  if (Is(param, u"pt")) m_nShellCommand = FilePrintTo;
  else if (Is(param, u"p")) m_nShellCommand = FilePrint;
  else if (Is(param, u"dde")) m_nShellCommand = FileDDE;
  else if (Is(param, u"Register") || Is(param, u"Regserver")) m_nShellCommand = AppRegister;
  else if (Is(param, u"Unregister") || Is(param, u"Unregserver")) m_nShellCommand = AppUnregister;
  else if (Is(param, u"Embedding")) m_bRunEmbedded = true;
  else if (Is(param, u"Automation")) m_bRunAutomated = true;
  else if (Is(param, u"exportSWF")) m_nShellCommand = ExportSwf;
  else if (Is(param, u"exportAVI")) m_nShellCommand = ExportAvi;
  else if (Is(param, u"exportHTML")) m_nShellCommand = ExportHtml;
}

void CDorvoCommandLineInfo::ParseParamNotFlag(const CString& param) {
  mLastFileName = param;
  if (m_strFileName.IsEmpty()) {
    m_strFileName = param;
  } else if (IsBatchExport() && mOutputPath.IsEmpty()) {
    mOutputPath = param;
  } else if (IsBatchExport()) {
    NoteError(CString(u"an export takes a movie and one output name; ") + param + CString(u" is one too many"));
  }
  // A further file to open is left to the window, which opens one.
}

void CDorvoCommandLineInfo::NoteError(const CString& text) {
  if (m_usageError.IsEmpty()) m_usageError = text;
}

void CDorvoCommandLineInfo::ParseParam(const CString& param, bool flag, bool last) {
  if (flag) ParseParamFlag(param);
  else ParseParamNotFlag(param);
  if (last) {
    if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
    m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
  }
}

void CDorvoCommandLineInfo::Parse(const std::vector<CString>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    const CString& a = args[i];
    const bool dash = a.GetLength() > 1 && a[0] == u'-';
    const bool slash = a.GetLength() > 1 && a[0] == u'/' && IsKnownSwitch(a.Mid(1));
    if (dash || slash) ParseParam(a.Mid(1), true, i + 1 == args.size());
    else ParseParam(a, false, i + 1 == args.size());
  }
  if (!IsBatchExport()) return;
  if (m_strFileName.IsEmpty()) {
    NoteError(CString(u"no movie named to export"));
    return;
  }
  // The output's name says what it holds: SWF never goes into "x.png".
  if (!mOutputPath.IsEmpty()) {
    const CString expected = GetExportExtension(m_nShellCommand);
    const CString extension = ExtensionOfPath(mOutputPath);
    const bool fits = extension.CompareNoCase(expected) == 0 ||
                      (m_nShellCommand == ExportHtml && extension.CompareNoCase(CString(u".htm")) == 0);
    if (!fits)
      NoteError(CString(u"the output ") + mOutputPath + CString(u" is not named as ") + expected.Mid(1).MakeUpper() +
                CString(u" output: give it the extension ") + expected);
  }
  // An export never writes over its own movie, named or by default.
  const CString output = GetBatchOutputPath();
  if (IsSameFile(output, AbsolutePath(m_strFileName)))
    NoteError(mOutputPath.IsEmpty() ? CString(u"the default output ") + output +
                                          CString(u" is the movie itself: name an output file")
                                    : CString(u"the output ") + output + CString(u" is the movie itself"));
}

UINT CDorvoCommandLineInfo::GetExportCommand(int kind) {
  return kind == ExportSwf ? 33383 : kind == ExportAvi ? 33375 : kind == ExportHtml ? 33379 : 0;
}

CString CDorvoCommandLineInfo::GetExportExtension(int kind) {
  return CString(kind == ExportSwf ? u".swf" : kind == ExportAvi ? u".avi" : kind == ExportHtml ? u".html" : u"");
}

CString CDorvoCommandLineInfo::GetBatchOutputPath() const {
  if (!mOutputPath.IsEmpty()) return AbsolutePath(mOutputPath);
  const CString movie = AbsolutePath(m_strFileName);
  const int slash = movie.ReverseFind(u'/');
  const int dot = movie.ReverseFind(u'.');
  const CString base = dot > slash ? movie.Left(dot) : movie;
  return base + GetExportExtension(m_nShellCommand);
}

int RunBatchExport(const CDorvoCommandLineInfo& info) {
  CDocObj::SetInteractive(false);
  const CString input = AbsolutePath(info.m_strFileName);
  const CString output = info.GetBatchOutputPath();
  if (!info.GetUsageError().IsEmpty()) {
    AfxMessageBox(info.GetUsageError(), MB_OK | MB_ICONERROR);
    return 2;
  }
  // Reading and export report their own failures; anything that still
  // leaves them (a size past memory, damage nobody foresaw) ends the run as
  // this file's error with a status, never as an abort.
  bool opened = false;
  try {
    // The copies of kept media files that opening and the export decode go
    // to a folder of their own: it goes with the run, whatever its end
    // (after the movie, which may still hold them).
    struct MediaCopiesRemover {
      ~MediaCopiesRemover() { CDocObj::RemoveMediaTempFolder(); }
    } removeMediaCopies;
    // The movie opens as in the window: through the movie template,
    // without a frame.
    DorvoDocTemplate movies(CDocTemplate::Factories{[] { return new CDorvoDoc; }, nullptr});
    CString error;
    CDorvoDoc* doc = movies.OpenMovie(input, false, &error);
    if (!doc) {
      AfxMessageBox(CannotOpenMessage(input, error), MB_OK | MB_ICONERROR);
      return 1;
    }
    opened = true;
    std::unique_ptr<CDorvoDoc> owned(doc);
    CDocObj* movie = doc->GetDocObj();
    const bool html = info.m_nShellCommand == CDorvoCommandLineInfo::ExportHtml;
    const bool avi = info.m_nShellCommand == CDorvoCommandLineInfo::ExportAvi;
    const bool ok = html  ? ExportMovieToHtml(*movie, output, &error)
                    : avi ? ExportMovieToAvi(*movie, output, &error)
                          : ExportMovieToSwf(*movie, output, &error);
    if (!ok) {
      AfxMessageBox(FormatString(20006u, input, output, error), MB_OK | MB_ICONERROR);
      return 1;
    }
    return 0;
  } catch (const std::exception& e) {
    const CString why = ExceptionMessage(e, LoadString(opened ? kExportStoppedText : kUnreadableText));
    AfxMessageBox(opened ? FormatString(20006u, input, output, why) : CannotOpenMessage(input, why),
                  MB_OK | MB_ICONERROR);
    return 1;
  }
}
