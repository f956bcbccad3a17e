// Test helpers: where fixtures live, and copies of produced files for outside
// checkers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kovrin::test {

// When KOVRIN_TEST_ARTIFACTS names a folder, writes `bytes` there as
// "<Suite>.<Test><extension>" of the running test (or `name` when given).
// Returns the path written, or an empty string when the variable is unset.
std::string WriteArtifact(std::string_view extension, const std::vector<unsigned char>& bytes,
                          std::string_view name = {});
std::string WriteArtifact(std::string_view extension, std::string_view bytes, std::string_view name = {});

// Reads a whole file; throws std::runtime_error when it cannot.
std::vector<unsigned char> ReadFileBytes(const std::string& path);
// A whole file as bytes in a string; empty when it cannot be read.
std::string ReadFileText(const std::string& path);
// Makes or replaces a file with exactly these bytes.
void WriteFileText(const std::string& path, std::string_view bytes);

// Path of a fixture under tests/data.
std::string DataPath(std::string_view relative);
// The source tree's folder, as the build was configured.
const char* SourceRoot();
// Path of a file of the source tree, for example "scripts/check_swf.py".
std::string SourcePath(std::string_view relative);

// A folder of the shared corpus of real files (for example "swf" or
// "avm1"): KOVRIN_CORPUS when set, else the corpus beside the source tree
// or of the main checkout; empty when there is none.
std::string CorpusPath(std::string_view folder);

// A fresh, empty temporary folder removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return m_path; }
  std::string File(std::string_view name) const;

 private:
  std::string m_path;
};

}  // namespace kovrin::test
