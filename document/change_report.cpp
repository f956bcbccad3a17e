#include "document/change_report.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "model/dorvo_obj.h"
#include "model/load_reports.h"
#include "model/util/script_text.h"
#include "platform/resources.h"
#include "script/frontend/script_source.h"
#include "text/text_content.h"

namespace {

constexpr UINT kModifiedText = 7689;
constexpr UINT kAudioText = 7124;
constexpr UINT kFontsText = 7688;
constexpr UINT kFontLine = 6214;
constexpr UINT kVariablesText = 7687;
constexpr UINT kVariableLine = 6213;
constexpr UINT kObjectLine = 6215;
constexpr UINT kObjectsText = 7690;
constexpr UINT kCheckScriptText = 7125;
constexpr UINT kReservedLine = 6297;
constexpr UINT kScriptsText = 7691;
constexpr UINT kScriptLine = 6216;
constexpr UINT kScriptErrorsText = 6025;
constexpr UINT kLineLimitText = 7873;

const char16_t* const kLineEnd = u"\r\n";

// A heading, then one line per pair, then a line end.
CString PairSection(UINT heading, UINT line, const std::vector<std::pair<CString, CString>>& pairs) {
  if (pairs.empty()) return CString();
  CString out = LoadString(heading);
  for (const auto& [from, to] : pairs) out += kLineEnd + FormatString(line, from, to);
  return out + kLineEnd;
}

}  // namespace

void NoteReservedObjectNames(CDorvoObj& root) {
  const ScriptWordTests& words = GetScriptWordTests();
  if (!words.isObjectMemberName) return;
  std::vector<std::pair<CString, CString>>& kept = LoadReports().renamedObjects;
  for (CDorvoObj* o = root.GetNextInTree(); o; o = o->GetNextInTree()) {
    if (!o->IsSymbolObj()) continue;
    const CString& name = o->GetName();
    if (name.IsEmpty() || !words.isObjectMemberName(name)) continue;
    const auto entry = std::make_pair(name, CString());
    if (std::find(kept.begin(), kept.end(), entry) == kept.end()) kept.push_back(entry);
  }
}

void ClearChangeReportNotes() {
  ClearLoadReports();
  ClearVariableNameChanges();
  TakeScriptLoadNotices();
}

namespace {

// The text objects keep their own list of the variables they renamed as
// they were read: the report takes it over. (The fonts they replaced stay
// out for now: most movies name faces this system only substitutes.)
void TakeTextLoadNotes(SLoadReports& notes) {
  CString from, to;
  for (int i = 0; LookupVariableNameChange(i, from, to); ++i) {
    const auto entry = std::make_pair(from, to);
    if (std::find(notes.renamedVariables.begin(), notes.renamedVariables.end(), entry) == notes.renamedVariables.end())
      notes.renamedVariables.push_back(entry);
  }
  ClearVariableNameChanges();
}

}  // namespace

CString BuildChangeReport() {
  SLoadReports& notes = LoadReports();
  TakeTextLoadNotes(notes);
  const bool scriptErrors = GetScriptErrorNotice();
  const bool lineLimit = GetScriptFixupNotice();
  CString report;
  if (!notes.IsEmpty() || scriptErrors || lineLimit) {
    report = LoadString(kModifiedText);
    if (!notes.audioChanges.IsEmpty()) report += LoadString(kAudioText) + notes.audioChanges;
    report += PairSection(kFontsText, kFontLine, notes.replacedFonts);
    report += PairSection(kVariablesText, kVariableLine, notes.renamedVariables);
    CString renamed, reserved;
    for (const auto& [from, to] : notes.renamedObjects) {
      if (!to.IsEmpty()) renamed += kLineEnd + FormatString(kObjectLine, from, to);
      else reserved += kLineEnd + FormatString(kReservedLine, from);
    }
    if (!renamed.IsEmpty()) report += LoadString(kObjectsText) + renamed + kLineEnd;
    if (!renamed.IsEmpty() || !notes.renamedVariables.empty()) report += CString(u"\n") + LoadString(kCheckScriptText);
    if (!reserved.IsEmpty()) report += reserved + kLineEnd;
    report += PairSection(kScriptsText, kScriptLine, notes.changedScripts);
    if (scriptErrors) report += LoadString(kScriptErrorsText) + kLineEnd;
    if (lineLimit) report += LoadString(kLineLimitText) + kLineEnd;
  }
  ClearChangeReportNotes();
  return report;
}
