/*
 * Gathers processor, memory and battery facts from the kernel's text files into a MachineState,
 * then turns that state into message boxes. ReadMachineState shows nothing, and
 * SlowComputerReasons builds its text purely from the state it is handed. ShowMachineWarnings
 * joins the slowness reasons in one box and gives the battery a second. A file that cannot be
 * opened or a number that cannot be read leaves its field at the default, which raises no warning.
 */
#include "shell/machine_checks.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>

#include "platform/resources.h"
#include "platform/services.h"

namespace {

constexpr UINT kSlowComputer = 6903;
constexpr UINT kSlowProcessor = 7914;
constexpr UINT kLittleMemory = 7915;
constexpr UINT kBatteryCritical = 7907;
// The kernel's files are small; a longer one is not what it seems.
constexpr size_t kMaxLines = 100000;

// A file that is missing or empty gives an empty string, so the comparisons with "Battery" and
// "Critical" simply fail.
std::string FirstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

}  // namespace

MachineState ReadMachineState(const std::string& procRoot, const std::string& powerRoot) {
  MachineState m;
  {
    std::ifstream in(procRoot + "/cpuinfo");
    std::string line;
    for (size_t n = 0; n < kMaxLines && std::getline(in, line); ++n) {
      const size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      if (line.rfind("processor", 0) == 0) ++m.processors;
      if (line.rfind("cpu MHz", 0) != 0) continue;
      // The fastest processor's clock, in whole MHz.
      const size_t digits = line.find_first_of("0123456789", colon);
      // Parsing stops at the decimal point: "2394.454" counts as 2394.
      unsigned mhz = 0;
      if (digits != std::string::npos &&
          std::from_chars(line.data() + digits, line.data() + line.size(), mhz).ec == std::errc() && mhz < 1000000)
        m.processorMHz = std::max(m.processorMHz, mhz);
    }
  }
  {
    std::ifstream in(procRoot + "/meminfo");
    std::string line;
    for (size_t n = 0; n < kMaxLines && std::getline(in, line); ++n) {
      if (line.rfind("MemTotal:", 0) != 0) continue;
      const size_t digits = line.find_first_of("0123456789");
      // The bound of 2^50 keeps the product with 1024 below 2^60, so it cannot overflow: 16384000
      // kB becomes 16777216000 bytes.
      uint64_t kib = 0;
      if (digits != std::string::npos &&
          std::from_chars(line.data() + digits, line.data() + line.size(), kib).ec == std::errc() &&
          kib < (uint64_t(1) << 50))
        m.memoryBytes = kib * 1024;
      break;
    }
  }
  std::error_code ec;
  // With the error code nothing is thrown: a folder that cannot be opened, or a failed step, ends
  // the loop.
  for (std::filesystem::directory_iterator it(powerRoot, ec), end; !ec && it != end; it.increment(ec)) {
    if (FirstLine(it->path() / "type") != "Battery") continue;
    if (FirstLine(it->path() / "capacity_level") == "Critical") m.batteryCritical = true;
  }
  return m;
}

CString SlowComputerReasons(const MachineState& machine) {
  CString reasons;
  // A slow processor is one of another age, whatever the count: one
  // processor of today's clock runs the program well.
  if (machine.processorMHz > 0 && machine.processorMHz < kSlowProcessorMHz)
    reasons += LoadString(kSlowProcessor) + u"\n";
  // Exactly 512 MiB still passes.
  if (machine.memoryBytes > 0 && machine.memoryBytes < kTooLittleMemory) reasons += LoadString(kLittleMemory) + u"\n";
  return reasons;
}

int ShowMachineWarnings(const MachineState& machine) {
  int shown = 0;
  if (const CString reasons = SlowComputerReasons(machine); !reasons.IsEmpty()) {
    AfxMessageBox(FormatString(kSlowComputer, reasons), MB_OK | MB_ICONINFORMATION);
    ++shown;
  }
  if (machine.batteryCritical) {
    AfxMessageBox(kBatteryCritical, MB_OK | MB_ICONINFORMATION);
    ++shown;
  }
  return shown;
}
