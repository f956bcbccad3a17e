// The size report of a compiled movie: which kinds of tags take how many
// bytes in each part of the file, and the length of every frame.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

// Tag categories of the report, in report order.
inline constexpr int kSizeCategoryCount = 24;

struct SSizeCounts {
  DWORD counts[kSizeCategoryCount] = {};
  DWORD sizes[kSizeCategoryCount] = {};
  DWORD TotalCount() const;
  DWORD TotalBytes() const;
};

// The category of a tag code (23, "Others", for codes no category lists).
int GetSizeCategory(int code);
// The string id of a category's label.
UINT GetSizeCategoryLabel(int category);
// Adds every tag of `bytes` to its category (a tag's bytes include its
// header). With `clips` and `clipIds`, the tags inside each DefineSprite are
// counted into a table of their own, appended to `clips`, and the sprite's
// id to `clipIds`. A tag whose length runs past the range ends the walk.
void CountTagsByCategory(const BYTE* bytes, LONG length, SSizeCounts& counts, std::vector<SSizeCounts>* clips,
                         std::vector<int>* clipIds);
// Adds each tag's length to the entry of its frame (a ShowFrame closes a
// frame); answers the number of frames + 1.
int CountFrames(const BYTE* bytes, LONG length, std::vector<DWORD>& frameSizes);
// "+ label: count bytes" of one category.
void FormatCategoryLine(CString& out, const CString& label, DWORD count, DWORD bytes);

// What the report needs of a finished whole-movie compile.
struct SSizeReportInput {
  CString outputPath;
  int version = 0;
  LONG outputLength = 0;
  LONG estimate = 0;
  // The stage and frame rate, when a document is known.
  bool hasDocument = false;
  double stageWidth = 0, stageHeight = 0, frameRate = 0;
  // The header end, then for each scene the start of its definitions and
  // the start of its frames, then the end.
  std::vector<LONG> sections;
  // The finished movie (at least outputLength bytes).
  const BYTE* data = nullptr;
  // Scene names by scene index (from 0) and names recorded for ids.
  CString (*sceneName)(const void* context, int scene) = nullptr;
  CString (*clipName)(const void* context, int id) = nullptr;
  const void* context = nullptr;
};

CString BuildSizeReport(const SSizeReportInput& input);
