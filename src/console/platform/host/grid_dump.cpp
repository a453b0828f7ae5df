#include "console/platform/host/grid_dump.h"

#include <cstdlib>
#include <string>

#include "console/platform/host/output_stream.h"
#include "posix/files.h"

namespace dmcal {

void dumpGridIfAsked(const ScreenGrid& grid, std::size_t frameBytes) {
  const char* path = std::getenv("DMCAL_DEBUG_GRID");
  if (path == nullptr || *path == '\0') return;
  std::string record =
      "DMCAL-GRID " + std::to_string(grid.height()) + ' ' + std::to_string(grid.width()) + ' ' +
      std::to_string(grid.cursorRow) + ' ' + std::to_string(grid.cursorColumn) + ' ' +
      std::to_string(static_cast<int>(grid.cursorShape)) + ' ' + std::to_string(frameBytes) + '\n';
  for (int row = 1; row <= grid.height(); ++row) {
    for (int column = 1; column <= grid.width(); ++column) {
      const Cell& cell = grid.at(row, column);
      record.push_back(static_cast<char>(cell.byte));
      record.push_back(static_cast<char>(cell.attr));
      record.push_back(cell.pairStart ? '\1' : '\0');
    }
  }
  record.push_back('\n');
  // One write of the whole record with O_APPEND: records never interleave, though a reader that
  // reads while a record is being appended may see only its start.
  const int fd = posix::openToAppend(path).fd;
  if (fd < 0) return;
  [[maybe_unused]] const DeviceResult ignored =
      writeAllTo(fd, reinterpret_cast<const std::uint8_t*>(record.data()), record.size());
  posix::closeDescriptor(fd);
}

}  // namespace dmcal
