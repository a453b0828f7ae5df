#include <cfenv>
#include <cstdlib>
#include <string_view>

#include "console/errors/module_header.h"
#include "console/lifecycle/lifecycle.h"
#include "console/runtime.h"

namespace dmcal {
namespace {

// NO87 turns the coprocessor off; a non-blank value is echoed before the first statement.
void readNo87() {
  const char* value = std::getenv("NO87");
  if (value == nullptr) return;
  std::string_view text(value);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (text.empty()) return;
  for (char c : text) writeStdByte(static_cast<std::uint8_t>(c));
  writeStdByte(0x0D);
  writeStdByte(0x0A);
}

}  // namespace

void setArithmeticEnvironment() {
  std::fesetround(FE_TONEAREST);
}

void startUp(Platform& host, const ModuleHeader& module) {
  Runtime& rt = runtime();
  rt.platform = &host;
  rt.module = &module;
  setArithmeticEnvironment();
  rt.consoleOut = host.stdoutIsConsole();
  rt.consoleIn = host.stdinIsConsole();
  const ScreenGrid& grid = host.screen();
  rt.out.width = grid.width();
  rt.out.height = grid.height();
  readNo87();
}

}  // namespace dmcal
