#include "document/change_report.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "actions/old_script_text.h"
#include "base/values/unique_pairs.h"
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
constexpr UINT kMoreLines = 20772;

const char16_t* const kLineEnd = u"\r\n";

using PairList = std::vector<std::pair<CString, CString>>;

// A line for each of the first items, then one that counts the rest: a
// movie with thousands of renamed items gets a report one can read.
CString ListLines(const std::vector<CString>& lines) {
  CString out;
  const size_t shown = std::min(lines.size(), kChangeReportLinesPerList);
  for (size_t i = 0; i < shown; ++i) out += kLineEnd + lines[i];
  if (lines.size() > shown) out += kLineEnd + FormatString(kMoreLines, int(lines.size() - shown));
  return out;
}

// A heading, then one line per pair, then a line end.
CString PairSection(UINT heading, UINT line, const PairList& pairs) {
  if (pairs.empty()) return CString();
  std::vector<CString> lines;
  lines.reserve(std::min(pairs.size(), kChangeReportLinesPerList));
  for (const auto& [from, to] : pairs) {
    if (lines.size() == kChangeReportLinesPerList) break;
    lines.push_back(FormatString(line, from, to));
  }
  CString out = LoadString(heading) + ListLines(lines);
  if (pairs.size() > lines.size()) out += kLineEnd + FormatString(kMoreLines, int(pairs.size() - lines.size()));
  return out + kLineEnd;
}

// `into` followed by `more`, each pair once.
void MergePairs(PairList& into, const PairList& more, bool ignoreCase = false) {
  CUniquePairs all(ignoreCase);
  for (const auto& [a, b] : into) all.Add(a, b);
  for (const auto& [a, b] : more) all.Add(a, b);
  into = all.Pairs();
}

}  // namespace

void NoteReservedObjectNames(CDorvoObj& root) {
  const ScriptWordTests& words = GetScriptWordTests();
  if (!words.isObjectMemberName) return;
  PairList& kept = LoadReports().renamedObjects;
  for (CDorvoObj* o = root.GetNextInTree(); o; o = o->GetNextInTree()) {
    if (!o->IsSymbolObj()) continue;
    const CString& name = o->GetName();
    if (name.IsEmpty() || !words.isObjectMemberName(name)) continue;
    // Listed once each when the report is built.
    kept.emplace_back(name, CString());
  }
}

void CorrectObjectNames(CDorvoObj& root) {
  // An object's name is set as it is read, before the object knows whether
  // scripts address it: it is set again now that it does, which corrects
  // (and notes) a name that is no script name.
  std::vector<CDorvoObj*> named;
  for (CDorvoObj* o = root.GetNextInTree(); o; o = o->GetNextInTree())
    if (o->IsSymbolObj() && !o->GetName().IsEmpty()) named.push_back(o);
  for (CDorvoObj* o : named) o->SetName(o->GetName());
}

void ClearChangeReportNotes() {
  ClearLoadReports();
  ClearVariableNameChanges();
  ClearReplacedFonts();
  CDorvoObj::ClearNameCorrections();
  ClearScriptConversionRecord();
  TakeScriptLoadNotices();
}

namespace {

// What the readers noted on their own lists as the movie was read: the
// variables and the fonts the text objects replaced, the object names
// corrected as they were set (a name that only clashes with a member of
// movie clips is kept and listed as a reserved word), and the scripts of
// older movies rewritten in the current syntax.
void TakeReaderNotes(SLoadReports& notes) {
  PairList taken;
  CString from, to;
  for (int i = 0; LookupVariableNameChange(i, from, to); ++i) taken.emplace_back(from, to);
  MergePairs(notes.renamedVariables, taken, true);
  taken.clear();
  for (int i = 0; LookupReplacedFont(i, from, to); ++i) taken.emplace_back(from, to);
  MergePairs(notes.replacedFonts, taken);
  taken.clear();
  for (int i = 0; CDorvoObj::GetNameCorrection(i, from, to); ++i) {
    if (from.IsEmpty() && to.IsEmpty()) continue;
    if (from.IsEmpty()) taken.emplace_back(to, CString());
    else taken.emplace_back(from, to);
  }
  MergePairs(notes.renamedObjects, taken);
  taken.clear();
  const std::vector<CString>& olds = GetConvertedOldFragments();
  const std::vector<CString>& news = GetConvertedNewFragments();
  for (size_t i = 0; i < olds.size() && i < news.size(); ++i) taken.emplace_back(olds[i], news[i]);
  MergePairs(notes.changedScripts, taken);
}

}  // namespace

CString BuildChangeReport() {
  SLoadReports& notes = LoadReports();
  TakeReaderNotes(notes);
  const bool scriptErrors = GetScriptErrorNotice();
  const bool lineLimit = GetScriptFixupNotice();
  CString report;
  if (!notes.IsEmpty() || scriptErrors || lineLimit) {
    report = LoadString(kModifiedText);
    if (!notes.audioChanges.IsEmpty()) report += LoadString(kAudioText) + notes.audioChanges;
    report += PairSection(kFontsText, kFontLine, notes.replacedFonts);
    report += PairSection(kVariablesText, kVariableLine, notes.renamedVariables);
    std::vector<CString> renamedLines, reservedLines;
    for (const auto& [from, to] : notes.renamedObjects) {
      if (!to.IsEmpty()) renamedLines.push_back(FormatString(kObjectLine, from, to));
      else reservedLines.push_back(FormatString(kReservedLine, from));
    }
    const CString renamed = ListLines(renamedLines), reserved = ListLines(reservedLines);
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
