// What start-up tells the user about the machine the program runs on: a
// slow computer (a processor of a low clock, little memory) and a battery that is
// nearly empty. Read from the kernel's files, so that a test can hand in
// files of its own.
#pragma once

#include <cstdint>
#include <string>

#include "platform/cstring.h"

struct MachineState {
  // Processors the kernel lists; 0 when unknown (no warning then).
  int processors = 0;
  // The fastest processor's clock the kernel tells ("cpu MHz"); 0 when it
  // tells none (no warning then).
  unsigned processorMHz = 0;
  // The memory the kernel has; 0 when unknown.
  uint64_t memoryBytes = 0;
  // A battery reports its charge as critical.
  bool batteryCritical = false;
};

// A processor slower than this is too slow for the program.
inline constexpr unsigned kSlowProcessorMHz = 300;
// Less memory than this is not enough for the program.
inline constexpr uint64_t kTooLittleMemory = 512ull << 20;

// `procRoot` holds "cpuinfo" and "meminfo"; `powerRoot` one folder per
// power supply with its "type" and "capacity_level".
MachineState ReadMachineState(const std::string& procRoot = "/proc",
                              const std::string& powerRoot = "/sys/class/power_supply");
// Why the machine is slow, one line each, each ended by "\n"; empty when it
// is not.
CString SlowComputerReasons(const MachineState& machine);
// The start-up warnings of the machine: the slow computer's reasons, then
// the critical battery. The number of messages shown.
int ShowMachineWarnings(const MachineState& machine);
