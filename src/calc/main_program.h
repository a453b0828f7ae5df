// The calculator: statements 1 to 160, run once.
#pragma once

namespace dmcal {

struct ModuleHeader;

// The main program's module header, with its statement-number table.
const ModuleHeader& mainModule();

// Runs from statement 1; never returns (statement 160 ends the run).
[[noreturn]] void runMainProgram();

}  // namespace dmcal
