/*
 * Turns a help request into a page in two steps: the Resolve functions choose a topic number from
 * the registered ids, then ShowHelpPage finds the help file and opens the topic's page or the
 * default one. The topic table and the help file the user chose are shared by the whole process
 * and kept in memory only. A context request for an id with no registered topic still shows the
 * default page.
 */
#include "shell/help_dispatch.h"

#include <filesystem>
#include <map>

#include "files/file_location.h"
#include "platform/resources.h"
#include "platform/services.h"

namespace help {

namespace {

std::map<DWORD, UINT>& Topics() {
  static std::map<DWORD, UINT> topics;
  return topics;
}

CString& ChosenHelpFile() {
  static CString chosen;
  return chosen;
}

bool IsFile(const CString& path) {
  // With an error code, a path that cannot be examined counts as no file instead of throwing.
  std::error_code ec;
  return !path.IsEmpty() && std::filesystem::is_regular_file(path.ToUtf8(), ec);
}

// The ids whose context help is the index: the frames' and panels' own.
bool IsIndexId(DWORD data) {
  switch (data) {
    case 0x10000: case 0x10001: case 0x20000: case 0x20001: case 0x50000: case 0x50001: return true;
    default: return data >= 0x40000 && data <= 0x40014;
  }
}

constexpr UINT kCannotFindHelp = 6161;
constexpr UINT kHelpFilter = 7424;

}  // namespace

UINT LookupHelpTopic(DWORD id) {
  auto it = Topics().find(id);
  return it == Topics().end() ? 0 : it->second;
}

void RegisterHelpTopic(DWORD id, UINT topic) {
  if (topic)
    Topics()[id] = topic;
  else
    Topics().erase(id);
}

HelpPage ResolveHelpRequest(UINT command, DWORD data, bool shiftHeld) {
  if (data == 0xFFFE || data == 0xFFFFFFFE) return {};
  // Done before the switch, so Shift does not suppress the index; kContextPopup is not redirected.
  if (command == kContext && IsIndexId(data)) command = kFinder;
  switch (command) {
    case kContext:
    case kContextPopup: {
      if (shiftHeld) return {};
      UINT topic = LookupHelpTopic(data);
      // With 0x10005 unregistered, 0x50005 is tried; if neither is known the topic stays 0, the
      // default page.
      if (!topic) topic = LookupHelpTopic(data > 0x10000 ? data + 0x40000 : data - 0x40000);
      return {true, topic};
    }
    case kContextMode: return {};
    default: return {true, 0};
  }
}

HelpPage ResolveControlHelp(const DWORD* pairs) {
  if (!pairs || !pairs[0]) return {true, 0};
  return {true, LookupHelpTopic(pairs[1])};
}

CString FindInstalledHelpFile() {
  const CString folder = FindInstalledDataFolder(u"help");
  if (folder.IsEmpty()) return CString();
  const CString index = folder + (folder.Right(1) == u"/" ? u"" : u"/") + u"index.html";
  return IsFile(index) ? index : CString();
}

CString HelpPagePath(const CString& helpFile, const HelpPage& page) {
  if (!page.topic) return helpFile;
  const int slash = helpFile.ReverseFind(u'/');
  // For "/h/index.html" and topic 42 this is "/h/42.html"; with no slash, ReverseFind gives -1 and
  // Left(0) an empty folder.
  const CString topicPage = helpFile.Left(slash + 1) + CString::FromUtf8(std::to_string(page.topic)) + u".html";
  return IsFile(topicPage) ? topicPage : helpFile;
}

CString CurrentHelpFile() {
  // Checked at each call, so a chosen file that has since vanished gives way to the installed one.
  if (IsFile(ChosenHelpFile())) return ChosenHelpFile();
  return FindInstalledHelpFile();
}

void ForgetChosenHelpFile() { ChosenHelpFile().Empty(); }

CString FindHelpFileByAsking() {
  CString current = CurrentHelpFile();
  if (!current.IsEmpty()) return current;
  CString question = LoadString(kCannotFindHelp);
  question.Replace(CString(u"%s"), CString(u"help (index.html)"));
  if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return CString();
  FileChooserRequest request;
  request.title = CString(u"Find the Help");
  request.filter = LoadString(kHelpFilter);
  const std::vector<CString> chosen = Services().ChooseFiles(request);
  if (chosen.empty() || !IsFile(chosen.front())) return CString();
  ChosenHelpFile() = chosen.front();
  return chosen.front();
}

namespace {
void ShowHelpPage(const HelpPage& page) {
  // Tested first, so a request that shows nothing does not lead to the question about a missing
  // help file.
  if (!page.show) return;
  const CString file = FindHelpFileByAsking();
  if (file.IsEmpty()) return;
  // A page that cannot be opened is not worth a second message.
  Services().OpenWithDefault(HelpPagePath(file, page));
}
}  // namespace

void DispatchHelp(UINT command, wxWindow*, DWORD data) { ShowHelpPage(ResolveHelpRequest(command, data, IsShiftDown())); }

void DispatchControlHelp(wxWindow*, const DWORD* pairs) { ShowHelpPage(ResolveControlHelp(pairs)); }

}  // namespace help
