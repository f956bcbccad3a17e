/*
 * Runs a finished movie in a separate player process and keeps the user's choice of that player in
 * the profile. The choice is two stored values, a flag and a file name, read afresh at each start,
 * so nothing is cached here. Opening a file tries candidates in a fixed order, each checked as
 * runnable before a process is requested. Testing a movie exports it first and then takes that
 * same path.
 */
#include "document/player_programs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "document/doc_obj.h"
#include "document/movie_export.h"
#include "files/file_location.h"
#include "files/file_spec.h"
#include "files/temp_files.h"
#include "model/util/text_files.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/services.h"

namespace {

const CString kOptions(u"Options");
const CString kDefaultPlayer(u"DefaultPlayer");
const CString kCustomPlayerValue(u"CustomPlayer");
const char kPlayerPrefix[] = "brevlin";
constexpr UINT kNotAPlayerText = 20771;

// The regular-file test matters because directories usually carry the execute bit too, so access()
// alone would accept a folder. stat() follows links, so a link to a runnable file passes.
bool IsRunnable(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A player is a plain file name inside the players' folder.
bool IsPlainName(const CString& name) {
  return !name.IsEmpty() && name.Find(u'/') < 0 && name != CString(u".") && name != CString(u"..");
}

// Writes `why` only on failure, so a caller trying several programs ends up with the reason of the
// last one that failed.
bool Start(const CString& program, const CString& file, CString& why) {
  if (!IsRunnable(program.ToUtf8())) {
    why = program + CString(u" is not a program this system runs");
    return false;
  }
  ProcessRequest request;
  request.argv = {program.ToUtf8(), file.ToUtf8()};
  const int slash = file.ReverseFind(u'/');
  // "/movies/a.swf" gives "/movies"; a file directly under "/" or a name without a slash leaves
  // the working folder unset.
  if (slash > 0) request.workingFolder = file.Left(slash).ToUtf8();
  const ProcessResult started = Services().StartProcess(request);
  if (!started.started) why = program + CString(u" could not be started: ") + CString::FromUtf8(started.error);
  return started.started;
}

}  // namespace

CString GetCustomPlayer() {
  if (GetProfileInt(kOptions, kDefaultPlayer, 0) == 0) return CString();
  return GetProfileString(kOptions, kCustomPlayerValue);
}

bool IsCustomPlayerUnset() {
  return GetProfileInt(kOptions, kDefaultPlayer, 0) == 0 || GetProfileString(kOptions, kCustomPlayerValue).IsEmpty();
}

// An empty name stores flag 0 and an empty value, the same state ClearCustomPlayer leaves.
void SetCustomPlayer(const CString& fileName) {
  WriteProfileInt(kOptions, kDefaultPlayer, fileName.IsEmpty() ? 0 : 1);
  WriteProfileString(kOptions, kCustomPlayerValue, fileName);
}

void ClearCustomPlayer() {
  WriteProfileInt(kOptions, kDefaultPlayer, 0);
  WriteProfileString(kOptions, kCustomPlayerValue, CString());
}

CString PlayerProgramFolder() {
  const CString player = StandalonePlayerPath();
  // The + 1 keeps the slash: "/opt/x/brevlin" gives "/opt/x/".
  if (!player.IsEmpty()) return player.Left(player.ReverseFind(u'/') + 1);
  return CFileSpec(CFileSpec::kProgramFolder).GetDriveAndPath();
}

std::vector<CString> FindPlayerPrograms(const CString& folder) {
  std::vector<CString> players;
  // With an error code the iterator starts at its end when the folder can't be opened, so the
  // result is an empty list, not an exception.
  std::error_code ec;
  const std::filesystem::path root(folder.ToUtf8());
  for (const auto& e : std::filesystem::directory_iterator(root, ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(kPlayerPrefix, 0) == 0 && IsRunnable(e.path().string())) players.push_back(CString::FromUtf8(name));
  }
  std::sort(players.begin(), players.end());
  return players;
}

bool OpenInPlayer(const CString& file, int version, CString* error) {
  CString folder = PlayerProgramFolder();
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'/') folder += CString(u"/");
  CString why;
  const CString custom = GetCustomPlayer();
  if (!IsCustomPlayerUnset()) {
    // Only a player the Player page offers: a name edited by hand in the
    // settings may name any program of the folder, which is not started.
    const std::vector<CString> offered = FindPlayerPrograms(folder);
    if (IsPlainName(custom) && std::find(offered.begin(), offered.end(), custom) != offered.end()) {
      if (Start(folder + custom, file, why)) return true;
    } else {
      // The warning doesn't end the attempt: control goes on to the standard players, so the call
      // can still return true.
      AfxMessageBox(FormatString(kNotAPlayerText, custom), MB_OK | MB_ICONWARNING);
    }
  }
  if (version < 1) version = 8;
  const CString versioned = folder + CString::FromUtf8(kPlayerPrefix) + CString(u"_") + CString(std::to_string(version));
  // A missing versioned player is passed over without touching `why`, which keeps an earlier
  // reason from the custom player. With version 0 the name tried is "brevlin_8".
  if (IsRunnable(versioned.ToUtf8()) && Start(versioned, file, why)) return true;
  const CString plain = StandalonePlayerPath();
  if (!plain.IsEmpty() && Start(plain, file, why)) return true;
  if (error) *error = why.IsEmpty() ? CString(u"the stand-alone player (brevlin) is not installed beside this program") : why;
  return false;
}

bool TestMovieInCustomPlayer(CDocObj& movie, CString* error) {
  CString name = movie.GetName();
  if (name.IsEmpty()) name = CString(u"Untitled");
  const CString folder = GetWorkingFolder(-1, true);
  if (folder.IsEmpty()) {
    if (error) *error = CString(u"The Test/Load movie folder is not known.");
    return false;
  }
  const CString path = folder + MakeValidFileName(name) + CString(u".swf");
  // Must come before the export, which would otherwise replace the movie's own file.
  if (IsSameFile(path, movie.GetMoviePath())) {
    if (error) *error = CString(u"The test would write over the movie.");
    return false;
  }
  // A name made up in the folder: a link planted under it must not aim the
  // export elsewhere.
  if (!CheckMadeUpOutputName(path, error)) return false;
  // The player starts only after a successful export; whichever step fails is the one given
  // `error` to fill.
  return ExportMovieToSwf(movie, path, error) && OpenInPlayer(path, movie.GetSwfVersion(), error);
}
