// Movies made from templates keep the template they came from (their
// template origin). A new project records it in each movie it copies;
// "Update Project" walks a project's folder and replaces the content of each
// movie by that of its template, and "Replace Content" does the same for one
// movie and a file the user picks; both keep what the wizard set and report
// what they did.
#pragma once

#include <vector>

#include "platform/cstring.h"

// What a run did, movie by movie.
struct SMovieUpdateReport {
  std::vector<CString> updated;
  std::vector<CString> origins;  // the file each updated movie took its content from
  std::vector<CString> failed;
  std::vector<CString> noTemplate;
  std::vector<CString> skipped;

  // Paths below `folder` written relative to it.
  void MakeRelativeTo(const CString& folder);
  // The report as the details window shows it, section by section; the
  // "nothing found" text when every list is empty.
  CString Text() const;
};

// Writes each template movie below `source` over its copy below `target`,
// with its own path recorded as its template origin (and a picture of it
// beside the copy). Movies that cannot be read are left as they were.
void UpdateMovieOrigins(const CString& source, const CString& target);

// The files below `folder` (subfolders included) with the extension
// (".qmv"; compared without case).
int CountMovies(const CString& folder, const CString& extension);

// The walk of Update Project: asks about each movie that has a template
// origin (Yes, No, Cancel) and replaces its content on Yes. After a Cancel
// the rest of the movies are listed as skipped.
void UpdateMoviesInFolder(const CString& folder, bool& keepGoing, SMovieUpdateReport& report);

// Replace Content for one movie file: asks for the replacement file, then
// replaces and saves.
void ReplaceMovieFileContent(const CString& movie, SMovieUpdateReport& report);

// The two commands from start to report; `anyMovieOpen`: a movie with
// content is open, which the commands refuse.
void RunUpdateProject(bool anyMovieOpen);
void RunReplaceContent(bool anyMovieOpen);
