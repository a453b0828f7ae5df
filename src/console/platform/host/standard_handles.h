// Standard handles that the process was started without.
#pragma once

namespace dmcal {

// Opens /dev/null (read-only) on each of descriptors 0, 1 and 2 that is closed, before anything
// else opens a file: otherwise the first descriptor the run opens (the terminal, the keyboard's
// wake-up pipe, the printer) would take the number, and standard input would read the pipe, or
// standard output write its stream into the terminal under the mirror. Read-only, so that reads
// end at once and writes fail, as they would on the closed handle.
void reserveStandardHandles();

}  // namespace dmcal
