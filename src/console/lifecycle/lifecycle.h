// Start-up, the statement hook, and every way a run ends.
#pragma once

#include <cstdint>

namespace dmcal {

struct ModuleHeader;
class Platform;

// Brings the run-time up on `host` for the module; returns when statement 1 may run.
void startUp(Platform& host, const ModuleHeader& module);

// Called as the first action of every statement.
void statementHook();
void pollKeyEvents();

[[noreturn]] void endProgram();
[[noreturn]] void stopOnBreak();
[[noreturn]] void terminateRun(int status);

// Direct console output: to standard output, redirected or not, byte by byte.
void writeStdByte(std::uint8_t byte);
void writeNewline();

// Round to nearest even, as the arithmetic unit is set for the main program.
void setArithmeticEnvironment();

}  // namespace dmcal
