// The checks start-up makes before the first statement. They are written for a PC's platform
// version and memory layout; this host reports a version and a layout that pass them, so the run
// always goes on, but the checks stay what they are.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dmcal {

struct PlatformVersion {
  std::uint8_t major;
  std::uint8_t minor;
};

// A POSIX host offers every service the run-time asks for, so it reports itself as a platform
// well past both version limits.
inline constexpr PlatformVersion kHostVersion = {5, 0};

// Below major version 2 nothing of the run-time can work: the process ends at once, with nothing
// written and the platform's default status.
void checkUsableVersion(PlatformVersion version);
// Below 2.10 the run stops with the start-up failure "Requires DOS 2.10 or later".
void checkRequiredVersion(PlatformVersion version);

// The run's data area: the static data, the stack right after it, and the string space from the
// top of the stack to the end of the area, which is at most 64 KB from its start.
struct DataArea {
  std::size_t stackTop;
  std::size_t end;
};

inline constexpr std::size_t kDataAreaLimit = 0x10000;
inline constexpr std::size_t kStackSize = 0x800;

constexpr DataArea layOutDataArea(std::size_t staticDataSize) {
  return DataArea{staticDataSize + kStackSize, kDataAreaLimit};
}

// With no room at all for strings the run stops with the start-up failure "Out of memory".
void checkStringSpace(const DataArea& area);

}  // namespace dmcal
