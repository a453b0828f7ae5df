// The calculator: statements 1 to 160, run once.
#pragma once

namespace dmcal {

struct ModuleHeader;

// The main program's module header, with its statement-number table.
const ModuleHeader& mainModule();

// Runs from statement 1 to statement 160, whose END ends the run: returns the status of the
// completed run. Every other ending (a break, an error report) is thrown as RunEnded.
int runMainProgram();

}  // namespace dmcal
