// A place in script text, in the three coordinate systems of a script source
// reader: the physical file a line comes from, the original text as written
// (source) and the text with its #include files spliced in (expanded).
// Offsets count UTF-16 code units; -1 means "not set".
#pragma once

#include <cstdint>

struct CScriptPositionInfo {
  // File the line physically comes from: 0 = the reader's own text, n >= 1 =
  // entry n of the include-file name table.
  std::int32_t fileIndex = 0;
  std::int32_t fileLine = 0;    // 1-based line in that file
  std::int32_t fileOffset = 0;  // offset of the start of that line in that file
  std::int32_t sourceFileIndex = 0;
  std::int32_t sourceLine = 0;    // 1-based line in the original text
  std::int32_t sourceOffset = 0;  // offset in the original text
  std::int32_t expandedFileIndex = 0;
  std::int32_t expandedLine = 0;    // 1-based line in the working text
  std::int32_t expandedOffset = 0;  // offset in the working text
  // Set on the records of text that came from an included file: converting an
  // offset inside it to source coordinates gives the point of the directive
  // without a column, since the included text has no place of its own in the
  // original text.
  std::uint8_t included = 0;
};
