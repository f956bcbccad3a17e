// The URL requests of a movie's scripts: FSCommands, pseudo-protocols,
// movies and variables loaded into levels and clips, browser windows; and
// the headless host's loading of local files and HTTP(S) resources.
#include <fstream>
#include <iterator>

#include "player/http_request.h"
#include "player/player.h"
#include "player/script_engine.h"
#include "player/script_paths.h"
#include "player/url_loading.h"

namespace {

bool IsHttp(std::string_view url) { return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://"); }

// Each byte up to 0x20 counts, so tabs and newlines are caught as well as spaces; an empty address
// does not count as blank.
bool LeadingBlank(std::string_view url) { return !url.empty() && static_cast<unsigned char>(url[0]) <= 0x20; }

std::string Quoted(std::string_view format, std::string_view a, std::string_view b, std::string_view c = {}) {
  // The trace lines carry up to three texts in the order of their format.
  std::string out;
  const std::string_view args[3] = {a, b, c};
  int k = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    // Only the format is scanned, so a "%s" inside an inserted text stays as it is. A fourth "%s"
    // in the format would be copied literally, because k stops at 3.
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && k < 3) {
      out.append(args[k++]);
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

// The authoring program's movie files: compiled by the host, never read as
// a movie.
bool IsMovieDocumentPath(std::string_view path) {
  const size_t dot = path.rfind('.');
  // A dot followed by a slash belongs to a folder name: "a.qmv/file" has no extension here.
  if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) return false;
  const std::string_view ext = path.substr(dot);
  return ext.size() == 4 && (StartsWithNoCase(ext, ".qmv") || StartsWithNoCase(ext, ".qbk"));
}

// Files larger than this are not loaded.
constexpr std::streamoff kMaxLocalFile = std::streamoff(256) << 20;

}  // namespace

void SPlayer::PlayerMessage(std::string_view engineText) { m_engine->MessageOutput(engineText); }

// An FSCommand runs at once, the prefixes in kTraced end in a trace line and nothing more, a
// target that is neither a level nor a path goes to OpenURLInWindow, and the rest is queued by
// LoadIntoPlayer. In flags, bit 0x40 says that the target is a path to resolve, and bit 0x80 asks
// for variables instead of a movie.
void SPlayer::DispatchGetURL(std::string_view url, std::string_view target, std::string_view postData, int flags) {
  if (StartsWithNoCase(url, "FSCommand:")) {
    const std::string_view command = url.substr(10);
    PlayerMessage(Quoted("FSCOMMAND cmd=\"%s\" arg=\"%s\"", command, target));
    FSCommand(command, target);
    return;
  }
  static constexpr std::pair<std::string_view, std::string_view> kTraced[] = {
      {"javascript:", "JAVASCRIPT %s"}, {"printAsBitmap:", "PRINTASBITMAP %s"}, {"print:", "PRINT %s"}};
  for (const auto& [prefix, format] : kTraced) {
    if (StartsWithNoCase(url, prefix)) {
      PlayerMessage(Quoted(format, url.substr(prefix.size()), {}));
      return;
    }
  }
  while (!url.empty() && (url.back() == ' ' || url.back() == '\t')) url.remove_suffix(1);
  const int level = GetLevelNumber(target);
  if (level < 0 && !(flags & 0x40)) {
    OpenURLInWindow(url, target, postData);
    return;
  }
  LoadIntoPlayer(url, level, postData, (level >= 0 && !(flags & 0x40)) ? std::string_view() : target, flags);
}

void SPlayer::LoadIntoPlayer(std::string_view url, int level, std::string_view postData, std::string_view targetPath,
                             int flags) {
  // Loads wait for the next frame step: a script may not replace the movie
  // that is running it, nor one that is still streaming in.
  if (m_pendingLoads.size() >= kMaxPendingLoads) return;
  // The queue owns copies of the texts, since the caller's views need not live until
  // ProcessPendingLoads. At the ceiling a further request is dropped without a message.
  m_pendingLoads.push_back(SPendingLoad{std::string(url), level, std::string(postData), std::string(targetPath), flags});
}

void SPlayer::ProcessPendingLoads() {
  std::vector<SPendingLoad> loads;
  // The swap comes first so that a load requested while these run lands in the emptied queue and
  // waits for the next call, instead of changing the vector being walked.
  loads.swap(m_pendingLoads);
  for (const SPendingLoad& l : loads) StartLoad(l.url, l.level, l.postData, l.targetPath, l.flags);
  m_engine->ProcessDataLoads();
}

void SPlayer::StartLoad(std::string_view url, int level, std::string_view postData, std::string_view targetPath,
                        int flags) {
  if (flags & 0x40) {
    // The path is resolved now, not when the script asked: if it finds nothing by this time, or an
    // object without a thread, the load ends silently.
    SPlacedObject* o = ResolveTarget(this, nullptr, targetPath, false);
    if (!o || !o->thread) return;
    if (o->thread->isLevel) {
      // A path that names a level loads into the level.
      level = o->thread->levelNumber;
      // With the bit cleared, the steps below treat this as an ordinary level load; 0x80 is left
      // as it was.
      flags &= ~0x40;
    } else if (!(flags & 0x80)) {
      // The old clip goes before the new content is requested, while a variables load keeps it. An
      // empty address therefore just unloads the clip, because SendURLRequest then returns without
      // sending.
      RemoveClip(o->thread, true);
    }
  }
  if (url.empty() && !(flags & 0xC0)) {
    RemoveLevel(level);
    return;
  }
  SLoadTarget target;
  if (flags & 0x40) {
    target.level = -1;
    target.hasPath = true;
    target.path.assign(targetPath);
    target.variables = (flags & 0x80) != 0;
  } else if (flags & 0x80) {
    target.level = level;
    target.variables = true;
  } else {
    RemoveLevel(level);
    target.level = level;
  }
  if (noHttp && IsHttp(url)) return;
  SendURLRequest(url, {}, postData, &target);
}

// True means that the request succeeded or that there was nothing to request. Data in postData
// selects POST. An address with a leading blank is not sent: ok stays false, so kErrNoMovie is
// reported after kErrLeadingSpaces.
bool SPlayer::SendURLRequest(std::string_view url, std::string_view window, std::string_view postData,
                             SLoadTarget* target) {
  if (url.empty()) return true;
  bool ok = false;
  if (LeadingBlank(url)) {
    m_engine->ReportError(kErrLeadingSpaces, url, nullptr);
  } else if (!postData.empty()) {
    PlayerMessage(Quoted("LOADING URL (POST) url=\"%s\" window=\"%s\"\n data=\"%s\"", url, window, postData));
    ok = PostURL(url, window, postData, target);
  } else {
    PlayerMessage(Quoted("LOADING URL (GET) url=\"%s\"\n window=\"%s\"", url, window));
    ok = GetURL(url, window, target);
  }
  if (!ok) m_engine->ReportError(kErrNoMovie, url, nullptr);
  return ok;
}

void SPlayer::OpenURLInWindow(std::string_view url, std::string_view window, std::string_view postData) {
  if (window.empty()) window = "_self";
  if (url.empty()) return;
  if (LeadingBlank(url)) m_engine->ReportError(kErrLeadingSpaces, url, nullptr);
  if (!openUrls) return;
  if (!postData.empty()) {
    // A POST is sent from here, without a target for the answer, and the browser opens only if it
    // succeeded. A GET is just traced and left to the browser.
    if (!SendURLRequest(url, window, postData, nullptr)) return;
  } else {
    PlayerMessage(Quoted("LOADING URL (GET) url=\"%s\" window=\"%s\"", url, window));
  }
  OpenInBrowser(FileToURL(url));
}

std::string SPlayer::MovieFolder() const {
  const std::string path = LocalPathOf(baseUrl);
  if (path.empty()) return {};
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return FileToURL(".");
  return path.substr(0, slash + 1);
}

// The target's stream is opened, fed in one piece and closed within this call. Empty data still
// goes through the open and the close.
void SPlayer::DeliverLoaded(std::string_view url, std::vector<uint8_t> bytes, SLoadTarget* target) {
  if (!bytes.empty() && target) {
    switch (NormalizeLoadedData(bytes, RootVersion() >= 6)) {
      case SLoadedDataNote::kUnsupportedJpeg:
        m_engine->ReportErrorText("WARNING: An external JPEG file must be non-progressive and non-greyscale", true);
        break;
      case SLoadedDataNote::kJpegNeedsVersion6:
        m_engine->ReportErrorText(
            "WARNING: Loading an external JPEG file into a Movie Clip or movie layer is only allowed in Flash Player 6 "
            "or later",
            true);
        break;
      case SLoadedDataNote::kNone:
        break;
    }
  }
  SLoadRequest request;
  StreamInNew(request, url, target);
  if (!bytes.empty()) PushData(request, bytes.data(), bytes.size());
  SMovieLevel* level = request.level;
  // Loaded variables count as version 0, so they never cause the version error below. With a root
  // movie of version 6, a loaded version 7 is reported and a 6 is not.
  const int loadedVersion = level && !level->variablesLoader ? level->version : 0;
  StreamClosed(request);
  if (loadedVersion > RootVersion() && RootVersion() > 0) {
    std::string text = "ERROR: loaded movie version ";
    text += std::to_string(loadedVersion) + " is higher than currently playing version " +
            std::to_string(RootVersion()) + "\n  URL='" + std::string(url) + "'";
    m_engine->ReportErrorText(text, true);
  }
}

// ---------------------------------------------------------------- host

bool NativePlayerWnd::ReadLocal(std::string_view url, std::vector<uint8_t>& bytes) {
  const std::string path = LocalPathOf(url);
  if (path.empty()) return false;
  // A movie reads files of its own folder (and of folders the user added),
  // never elsewhere on the machine.
  std::vector<std::string> folders = readableFolders;
  const std::string own = MovieFolder();
  if (!own.empty()) folders.push_back(own);
  std::string resolved;
  // From here on only the resolved path is used, so the file that is opened is the one this test
  // accepted.
  if (!PathInsideFolders(path, own, folders, resolved)) {
    m_lastLoadError = "outside the movie's folder: " + path;
    return false;
  }
  if (IsMovieDocumentPath(resolved)) {
    if (!movieDocumentCompiler) {
      m_lastLoadError = "a movie document plays only inside the authoring program: " + resolved;
      return false;
    }
    std::string why;
    // An empty result counts as a failure even when the compiler returns true.
    if (!movieDocumentCompiler(resolved, bytes, why) || bytes.empty()) {
      m_lastLoadError = "cannot play " + resolved + (why.empty() ? std::string() : ": " + why);
      bytes.clear();
      return false;
    }
    return true;
  }
  std::ifstream in(resolved, std::ios::binary);
  if (!in) {
    m_lastLoadError = "cannot open " + resolved;
    return false;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // The limit is 256 << 20 = 268435456 bytes, and a file of exactly that size still loads. A
  // failed tellg gives -1, which the first half of the test catches.
  if (size < 0 || size > kMaxLocalFile) {
    m_lastLoadError = "too large: " + resolved;
    return false;
  }
  in.seekg(0);
  bytes.resize(size_t(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    m_lastLoadError = "cannot read " + resolved;
    return false;
  }
  return true;
}

bool NativePlayerWnd::GetURL(std::string_view url, std::string_view window, SLoadTarget* target) {
  return PostURL(url, window, {}, target);
}

bool NativePlayerWnd::PostURL(std::string_view url, std::string_view, std::string_view data, SLoadTarget* target) {
  std::vector<uint8_t> bytes;
  m_lastLoadError.clear();
  if (IsHttp(url)) {
    Request http;
    http.connectTimeoutMs = httpConnectTimeoutMs;
    http.totalTimeoutMs = httpTimeoutMs;
    std::string text(data);
    std::string header;
    SRequestResult result;
    const int rc = data.empty() ? http.Send(url, {}, nullptr, 0, result)
                                : http.Send(url, "Content-Type: application/x-www-form-urlencoded\r\n", text.data(),
                                            text.size(), result);
    if (rc != 0) {
      m_lastLoadError = result.error;
      return false;
    }
    bytes = std::move(result.body);
  } else if (!ReadLocal(url, bytes)) {
    return false;
  }
  // Delivery happens before the return, so on true the target has already received its data.
  // Without a target the bytes are discarded.
  if (target) DeliverLoaded(url, std::move(bytes), target);
  return true;
}
