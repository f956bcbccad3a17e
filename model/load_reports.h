// What reading a movie file had to change so that the movie works here:
// replaced fonts, renamed text-field variables, renamed objects (an empty
// new name marks a reserved word that was kept), changed scripts and the
// audio settings changed for the installed codecs. The readers add to the
// lists while a movie loads; the change report shown after the load reads
// and empties them.
#pragma once

#include <utility>
#include <vector>

#include "platform/cstring.h"

struct SLoadReports {
  std::vector<std::pair<CString, CString>> replacedFonts;
  std::vector<std::pair<CString, CString>> renamedVariables;
  std::vector<std::pair<CString, CString>> renamedObjects;
  std::vector<std::pair<CString, CString>> changedScripts;
  CString audioChanges;

  bool IsEmpty() const {
    return replacedFonts.empty() && renamedVariables.empty() && renamedObjects.empty() && changedScripts.empty() &&
           audioChanges.IsEmpty();
  }
};

SLoadReports& LoadReports();
void ClearLoadReports();
