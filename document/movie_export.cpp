#include "document/movie_export.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "components/component_hook_runner.h"
#include "document/doc_obj.h"
#include "document/dorvo_doc.h"
#include "document/html_template.h"
#include "files/file_location.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/resources.h"
#include "platform/status_report.h"
#include "script/frontend/script_errors.h"
#include "swf/format/executable_image.h"
#include "swf/format/swf_writer.h"

namespace {

// The writer's arguments of an export of the movie to `outputPath`.
SSwfExportArgs ExportArgsOf(CDocObj& movie, const CString& outputPath) {
  SSwfExportArgs args;
  args.document = &movie;
  args.outputPath = outputPath;
  args.localBaseFolder = movie.GetMovieFolder();
  args.options[0] = movie.GetRemoveOffStage() != 0;
  args.options[1] = movie.GetMaskOffStage() != 0;
  args.options[2] = movie.GetAllowTextImport() != 0;
  args.compress = movie.GetCompressSwf() != 0;
  return args;
}

// False with the reason when the writer failed.
bool Compiled(CDocObj& movie, const CSwf& writer, CString* error) {
  // What the objects warned of while they were written goes to the trace
  // output (the debug panel; without a window, the error output).
  for (const CString& warning : writer.GetTraceWarnings()) TraceMessage(warning);
  if (writer.GetResult()) return true;
  if (error) {
    *error = writer.GetCompileMessage();
    if (error->IsEmpty()) *error = movie.GetExportRefusal();
    if (error->IsEmpty()) *error = FormatString(6318u, movie.GetName());
  }
  return false;
}

}  // namespace

bool CompileMovieForTest(CDocObj& movie, const CString& loadFolder, std::vector<BYTE>& swf, CString* error) {
  return RunGuardedFileOperation(error, LoadString(kExportStoppedText), [&]() -> bool {
    // No output path: the writer compiles for a player inside the program.
    SSwfExportArgs args = ExportArgsOf(movie, CString());
    args.localBaseFolder = loadFolder;
    try {
      CSwf writer(args);
      if (!Compiled(movie, writer, error)) return false;
      swf = writer.GetOutput();
      return true;
    } catch (const CException& e) {
      if (error) *error = e.GetErrorMessage();
      return false;
    }
  });
}

bool CompileMovieFileForPreview(const CString& path, std::vector<BYTE>& swf, CString* error) {
  return RunGuardedFileOperation(error, LoadString(kExportStoppedText), [&]() -> bool {
    std::unique_ptr<CDorvoDoc> copy = CDorvoDoc::LoadPreviewCopy(path, error);
    if (!copy || !copy->GetDocObj()) return false;
    return CompileMovieForTest(*copy->GetDocObj(), copy->GetDocObj()->GetMovieFolder(), swf, error);
  });
}

bool CompileMovieToSwf(CDocObj& movie, const CString& outputPath, std::vector<BYTE>& swf, CString* error) {
  return RunGuardedFileOperation(error, LoadString(kExportStoppedText), [&]() -> bool {
    CSwf writer(ExportArgsOf(movie, outputPath));
    if (!Compiled(movie, writer, error)) return false;
    swf = writer.GetOutput();
    ReportMovieSize((long long)swf.size());
    return true;
  });
}

bool BuildExportSizeReport(CDocObj& movie, CString& report, CString* error) {
  return RunGuardedFileOperation(error, LoadString(kExportStoppedText), [&]() -> bool {
    enum : UINT { kUntitled = 7822 };
    CString name = movie.GetName();
    if (name.IsEmpty()) name = LoadString(kUntitled);
    SSwfExportArgs args = ExportArgsOf(movie, name + CString(u".swf"));
    if (movie.GetOffsetAsClip() != 0) {
      double width = 0, height = 0;
      movie.GetStageSize(width, height);
      // Half the stage, in twips.
      args.translateX = width * -10;
      args.translateY = height * -10;
    }
    // The report compiles the whole movie: the symbol editor closes first.
    if (!movie.SetCompiling(true)) return false;
    struct SCompilingOff {
      CDocObj& movie;
      ~SCompilingOff() { movie.SetCompiling(false); }
    } off{movie};
    CSwf writer(args);
    if (!Compiled(movie, writer, error)) return false;
    ReportMovieSize(writer.GetOutputLength());
    report = writer.BuildSizeReport();
    return true;
  });
}

std::vector<BYTE> CompressSwf(const std::vector<BYTE>& swf) {
  if (swf.size() < 8) return swf;
  uLongf length = compressBound(uLong(swf.size() - 8));
  std::vector<BYTE> out(8 + length);
  if (compress2(out.data() + 8, &length, swf.data() + 8, uLong(swf.size() - 8), 9) != Z_OK) return swf;
  out.resize(8 + length);
  out[0] = 'C';
  out[1] = 'W';
  out[2] = 'S';
  for (int i = 3; i < 8; ++i) out[size_t(i)] = swf[size_t(i)];
  return out;
}

bool WriteFileAtomically(const CString& path, const void* data, size_t size, CString* error) {
  try {
    CAtomicFile file(path);
    file.Write(data, UINT(size));
    file.Commit();
    return true;
  } catch (const CException& e) {
    if (error) *error = e.GetErrorMessage();
    return false;
  }
}

namespace {

constexpr UINT kOverMovieText = 20021;       // "%1 is the movie being exported ..."
constexpr UINT kSwfOutsideText = 20022;      // "The SWF file %1 named in the movie ..."
constexpr UINT kTemplateOutsideText = 20023; // "The HTML template %1 lies outside ..."
constexpr UINT kSwfIsPageText = 20025;       // "The SWF file and the page would both be %1."
constexpr UINT kLinkLeadsOutText = 20026;    // "%1 is a link that leads out of its folder ..."

bool Fail(CString* error, const CString& text) {
  if (error) *error = text;
  return false;
}

// The real path of an existing file or folder (links and ".." resolved);
// empty when it does not exist.
std::string RealPath(const CString& path) {
  if (path.IsEmpty()) return {};
  char* real = ::realpath(ToOsPath(path).c_str(), nullptr);
  if (!real) return {};
  std::string out(real);
  std::free(real);
  return out;
}

// The path with "." and ".." resolved by its text alone; a relative path
// that climbs above its start keeps its leading "..".
CString LexicallyNormal(const CString& path) {
  std::vector<CString> parts;
  int from = 0;
  const bool absolute = !path.IsEmpty() && path[0] == u'/';
  while (from <= path.GetLength()) {
    int slash = path.Find(u'/', from);
    if (slash < 0) slash = path.GetLength();
    const CString part = path.Mid(from, slash - from);
    if (part == CString(u"..")) {
      if (!parts.empty() && parts.back() != CString(u"..")) parts.pop_back();
      else if (!absolute) parts.push_back(part);
    } else if (!part.IsEmpty() && part != CString(u".")) {
      parts.push_back(part);
    }
    from = slash + 1;
  }
  CString out = absolute ? CString(u"/") : CString();
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += u'/';
    out += parts[i];
  }
  return out;
}

// Whether `path` lies inside `folder`, both existing, after links are
// followed.
bool LiesInside(const CString& path, const CString& folder) {
  const std::string real = RealPath(path);
  std::string base = RealPath(folder);
  if (real.empty() || base.empty()) return false;
  if (base.back() != '/') base += '/';
  return real.compare(0, base.size(), base) == 0;
}

std::string FolderOfPath(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The name by which an export keeps a target's old file while it puts
// several in place: ".kovrin-old-" pid "-" index.
constexpr char kKeptPrefix[] = ".kovrin-old-";

// Removes the kept old files that exports killed between their commits left
// in `folder`: only names of that pattern, only those of a process that is
// gone (a running export's are its own to remove).
void RemoveStaleKeptFiles(const std::string& folder) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  const size_t prefix = sizeof kKeptPrefix - 1;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.compare(0, prefix, kKeptPrefix) != 0) continue;
    const size_t dash = name.find('-', prefix);
    if (dash == std::string::npos || dash == prefix || dash + 1 == name.size()) continue;
    auto digits = [&](size_t from, size_t to) {
      for (size_t i = from; i < to; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
      return to - from <= 9;
    };
    if (!digits(prefix, dash) || !digits(dash + 1, name.size())) continue;
    const pid_t pid = pid_t(std::stol(name.substr(prefix, dash - prefix)));
    if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    const std::string path = folder + "/" + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
  }
  ::closedir(d);
}

// The file a save of `path` replaces: the one a link names, as the atomic
// file follows it.
std::string ReplacedFile(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      std::string out = real;
      std::free(real);
      return out;
    }
  }
  return path;
}

// Puts several files in place together: each is written beside its target
// first, then they replace their targets one after the other; when one
// cannot, those already replaced get their old contents back.
bool WriteFilesTogether(const std::vector<std::pair<CString, std::string_view>>& files, CString* error) {
  for (const auto& [path, bytes] : files) RemoveStaleKeptFiles(FolderOfPath(ReplacedFile(ToOsPath(path))));
  std::vector<std::unique_ptr<CAtomicFile>> written;
  try {
    for (const auto& [path, bytes] : files) {
      written.push_back(std::make_unique<CAtomicFile>(path));
      written.back()->Write(bytes.data(), UINT(bytes.size()));
    }
  } catch (const CException& e) {
    return Fail(error, e.GetErrorMessage());
  }
  // The old file of each target replaced so far, kept by a second name
  // (empty when there was none).
  std::vector<std::pair<std::string, std::string>> replaced;
  auto restore = [&replaced] {
    for (auto it = replaced.rbegin(); it != replaced.rend(); ++it) {
      if (it->second.empty()) ::unlink(it->first.c_str());
      else ::rename(it->second.c_str(), it->first.c_str());
    }
  };
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string target = ReplacedFile(ToOsPath(files[i].first));
    std::string kept;
    if (i + 1 < files.size() || !replaced.empty()) {
      struct stat st {};
      if (::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        kept = FolderOfPath(target) + "/" + kKeptPrefix + std::to_string(::getpid()) + "-" + std::to_string(i);
        ::unlink(kept.c_str());
        if (::link(target.c_str(), kept.c_str()) != 0) {
          restore();
          return Fail(error, CString::FromUtf8(std::strerror(errno)) + CString(u": ") + files[i].first);
        }
      }
    }
    try {
      written[i]->Commit();
    } catch (const CException& e) {
      if (!kept.empty()) ::unlink(kept.c_str());
      restore();
      return Fail(error, e.GetErrorMessage());
    }
    replaced.emplace_back(target, kept);
  }
  for (const auto& [target, kept] : replaced)
    if (!kept.empty()) ::unlink(kept.c_str());
  return true;
}

// The movie's own Before Export hook prepares it for the file. A hook that
// fails stops the export with its message: the file would not hold the
// movie the hook was meant to make.
bool RunBeforeExportHook(CDocObj& movie, CString* error) {
  if (CDorvoDoc::AreComponentEventsSuppressed()) return true;
  if (movie.RunHookEvent(HOOK_BEFORE_EXPORT)) return true;
  CString message = GetLastComponentHookError();
  if (message.IsEmpty()) message = CString(u"The movie's Before Export script failed.");
  return Fail(error, message);
}

bool BuildSwf(CDocObj& movie, const CString& path, std::vector<BYTE>& swf, CString* error) {
  if (IsSameFile(path, movie.GetMoviePath())) return Fail(error, FormatString(kOverMovieText, path));
  if (!RunBeforeExportHook(movie, error)) return false;
  if (!CompileMovieToSwf(movie, path, swf, error)) return false;
  if (movie.GetCompressSwf() && movie.GetSwfVersion() >= 6) swf = CompressSwf(swf);
  return true;
}

}  // namespace

bool IsSameFile(const CString& a, const CString& b) {
  if (a.IsEmpty() || b.IsEmpty()) return false;
  struct stat sa {}, sb {};
  if (::stat(ToOsPath(a).c_str(), &sa) == 0 && ::stat(ToOsPath(b).c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return LexicallyNormal(a) == LexicallyNormal(b);
}

bool ExportMovieToSwf(CDocObj& movie, const CString& path, CString* error) {
  return RunGuardedFileOperation(error, LoadString(kExportStoppedText), [&]() -> bool {
    std::vector<BYTE> swf;
    if (!BuildSwf(movie, path, swf, error)) return false;
    return WriteFileAtomically(path, swf.data(), swf.size(), error);
  });
}

CString StandalonePlayerPath() { return FindInstalledProgram(CString(u"brevlin")); }

bool ExportMovieToProjector(CDocObj& movie, const CString& path, CString* error) {
  return RunGuardedFileOperation(error, LoadString(kExportStoppedText), [&]() -> bool {
    const CString player = StandalonePlayerPath();
    if (player.IsEmpty())
      return Fail(error, CString(u"the stand-alone player (brevlin) is not installed beside this program"));
    // The player program alone: one that already carries a movie gives only
    // its own image.
    std::vector<BYTE> projector;
    {
      std::ifstream in(ToOsPath(player), std::ios::binary | std::ios::ate);
      const std::streamoff size = in ? std::streamoff(in.tellg()) : std::streamoff(-1);
      if (size > 0) {
        projector.resize(size_t(size));
        in.seekg(0);
        if (!in.read(reinterpret_cast<char*>(projector.data()), size)) projector.clear();
      }
    }
    const uint64_t image = ExecutableImageEnd(projector.data(), projector.size());
    if (image == 0 || image > projector.size())
      return Fail(error, CString(u"the stand-alone player ") + player + CString(u" is not a program this system runs"));
    projector.resize(size_t(image));
    std::vector<BYTE> swf;
    if (!BuildSwf(movie, path, swf, error)) return false;
    projector.insert(projector.end(), swf.begin(), swf.end());
    try {
      CAtomicFile file;
      file.SetNewFileMode(0777);
      CFileException opening;
      if (!file.Open(path, CFile::modeReadWrite, &opening)) return Fail(error, opening.GetErrorMessage());
      file.Write(projector.data(), UINT(projector.size()));
      file.Commit();
    } catch (const CException& e) {
      return Fail(error, e.GetErrorMessage());
    }
    // A file written over keeps its permissions: it runs too, for those who
    // may read it.
    struct stat st {};
    const std::string os = ToOsPath(path);
    if (::stat(os.c_str(), &st) == 0) {
      const mode_t read = st.st_mode & (S_IRUSR | S_IRGRP | S_IROTH);
      ::chmod(os.c_str(), (st.st_mode & 07777) | (read >> 2));
    }
    return true;
  });
}

bool CheckMadeUpOutputName(const CString& path, CString* error) {
  if (WriteStaysInFolder(path)) return true;
  return Fail(error, FormatString(kLinkLeadsOutText, path));
}

CString HtmlSwfPath(const CDocObj& movie, const CString& htmlPath, CString* error) {
  const int slash = htmlPath.ReverseFind(u'/');
  const CString folder = slash >= 0 ? htmlPath.Left(slash + 1) : CString();
  if (movie.UsesDefaultSwfFile() || movie.GetSpecifiedSwfFile().IsEmpty()) {
    const CString file = slash >= 0 ? htmlPath.Mid(slash + 1) : htmlPath;
    const int dot = file.ReverseFind(u'.');
    const CString path = folder + (dot > 0 ? file.Left(dot) : file) + CString(u".swf");
    // The name is made from the page's: a link planted under it must not
    // aim the movie at a file elsewhere.
    return CheckMadeUpOutputName(path, error) ? path : CString();
  }
  // The name comes from the movie file: it may only lead to a file inside
  // the page's folder.
  const CString stored = NormalizeStoredPath(movie.GetSpecifiedSwfFile());
  const CString inside = LexicallyNormal(stored);
  const bool leaves = stored[0] == u'/' || stored.Find(u':') >= 0 || inside.IsEmpty() || inside == CString(u"..") ||
                      inside.Left(3) == CString(u"../");
  if (leaves) {
    Fail(error, FormatString(kSwfOutsideText, movie.GetSpecifiedSwfFile()));
    return CString();
  }
  const CString path = folder + inside;
  // Links in the page's folder must not lead out of it either.
  const int last = path.ReverseFind(u'/');
  const CString swfFolder = last >= 0 ? path.Left(last + 1) : CString(u"./");
  const CString pageFolder = folder.IsEmpty() ? CString(u"./") : folder;
  // Nor may the file itself be a link that leads out.
  const std::string final = FinalWritePath(path);
  std::string page = RealPath(pageFolder);
  if (!page.empty() && page.back() != '/') page += '/';
  if (RealPath(swfFolder).empty() ||
      !(RealPath(swfFolder) == RealPath(pageFolder) || LiesInside(swfFolder, pageFolder)) || final.empty() ||
      page.empty() || final.compare(0, page.size(), page) != 0) {
    Fail(error, FormatString(kSwfOutsideText, movie.GetSpecifiedSwfFile()));
    return CString();
  }
  return path;
}

CString ResolveMovieHtmlTemplate(const CDocObj& movie, CString* error) {
  if (movie.UsesDefaultTemplate() || movie.GetCustomTemplate().IsEmpty())
    return HtmlTemplateFiles::GetChosenDefaultFile();
  return ResolveStoredHtmlTemplate(movie.GetCustomTemplate(), movie.GetMovieFolder(), error);
}

CString ResolveStoredHtmlTemplate(const CString& stored, const CString& movieFolder, CString* error) {
  if (stored.IsEmpty()) return HtmlTemplateFiles::GetChosenDefaultFile();
  CString name = NormalizeStoredPath(stored);
  const CString builtIn = HtmlTemplateFiles::GetBuiltInFolder();
  // The loader adds the extension to a name without one: the file it will
  // open is the one to check.
  auto withExtension = [](CString p) {
    const int slash = p.ReverseFind(u'/');
    if (p.Mid(slash + 1).ReverseFind(u'.') <= 0) p += HtmlTemplateFiles::GetExtension();
    return p;
  };
  CString path = withExtension(name);
  if (name[0] != u'/') {
    // A bare name is looked for in the template folder, then beside the movie.
    path = withExtension(builtIn + name);
    if (RealPath(path).empty() && !movieFolder.IsEmpty()) path = movieFolder + path.Mid(builtIn.GetLength());
  }
  if (RealPath(path).empty()) {
    // Not there at all: the reader says it cannot be read.
    return path;
  }
  // The folder of templates the user chose lists its own too.
  const CString chosen = CHTMLTemplateLocation().GetActiveFolder();
  if ((!builtIn.IsEmpty() && LiesInside(path, builtIn)) || (!movieFolder.IsEmpty() && LiesInside(path, movieFolder)) ||
      (!chosen.IsEmpty() && LiesInside(path, chosen)))
    return path;
  Fail(error, FormatString(kTemplateOutsideText, stored));
  return CString();
}

bool ExportMovieToHtml(CDocObj& movie, const CString& htmlPath, CString* error) {
  return RunGuardedFileOperation(error, LoadString(kExportStoppedText), [&]() -> bool {
    const CString swfPath = HtmlSwfPath(movie, htmlPath, error);
    if (swfPath.IsEmpty()) return false;
    if (IsSameFile(swfPath, htmlPath)) return Fail(error, FormatString(kSwfIsPageText, htmlPath));
    if (IsSameFile(htmlPath, movie.GetMoviePath())) return Fail(error, FormatString(kOverMovieText, htmlPath));
    CString error2;
    CString templateName = ResolveMovieHtmlTemplate(movie, &error2);
    if (templateName.IsEmpty() && !error2.IsEmpty()) return Fail(error, error2);
    const CString shown = templateName;
    const CString text = LoadHtmlTemplateText(templateName);
    if (text.IsEmpty()) return Fail(error, FormatString(20003u, shown));
    std::vector<BYTE> swf;
    if (!BuildSwf(movie, swfPath, swf, error)) return false;
    // The page names its SWF by the path from the page's own folder.
    const int slash = htmlPath.ReverseFind(u'/');
    const CString page = WriteHtmlPage(movie, text, swfPath.Mid(slash + 1));
    const std::string bytes = page.ToUtf8();
    return WriteFilesTogether({{swfPath, std::string_view(reinterpret_cast<const char*>(swf.data()), swf.size())},
                               {htmlPath, std::string_view(bytes)}},
                              error);
  });
}
