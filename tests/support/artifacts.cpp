#include "support/artifacts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace kovrin::test {

namespace fs = std::filesystem;

std::string WriteArtifact(std::string_view extension, std::string_view bytes, std::string_view name) {
  const char* dir = std::getenv("KOVRIN_TEST_ARTIFACTS");
  if (!dir || !*dir) return {};
  std::string base(name);
  if (base.empty()) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    base = info ? std::string(info->test_suite_name()) + "." + info->name() : "artifact";
  }
  for (char& c : base)
    if (c == '/' || c == '\\') c = '_';
  std::error_code ec;
  fs::create_directories(dir, ec);
  // "swf" and ".swf" both name the extension.
  const std::string dot = !extension.empty() && extension.front() != '.' ? "." : "";
  fs::path path = fs::path(dir) / (base + dot + std::string(extension));
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return out ? path.string() : std::string();
}

std::string WriteArtifact(std::string_view extension, const std::vector<unsigned char>& bytes,
                          std::string_view name) {
  return WriteArtifact(extension, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                       name);
}

std::vector<unsigned char> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileText(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string SourcePath(std::string_view relative) { return (fs::path(SourceRoot()) / relative).string(); }

std::string DataPath(std::string_view relative) { return (fs::path(SourceRoot()) / "tests/data" / relative).string(); }

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "kovrin-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(m_path, ec);
}

std::string TempDir::File(std::string_view name) const { return (fs::path(m_path) / name).string(); }

std::string CorpusPath(std::string_view folder) {
  std::vector<fs::path> roots;
  if (const char* env = std::getenv("KOVRIN_CORPUS"); env && *env) roots.emplace_back(env);
  roots.emplace_back(fs::path(SourceRoot()) / ".." / "shared" / "corpus");
  roots.emplace_back("/work/shared/corpus");
  for (const fs::path& root : roots) {
    std::error_code ec;
    const fs::path p = root / fs::path(folder);
    if (fs::is_directory(p, ec)) return p.string();
  }
  return {};
}

}  // namespace kovrin::test
