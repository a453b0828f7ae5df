#include "console/lifecycle/arithmetic_unit.h"

#include <cfenv>
#include <cstdlib>
#include <string_view>

#include "console/errors/errors.h"
#include "console/lifecycle/lifecycle.h"

namespace dmcal {
namespace {

// Overflow, invalid operation and division by zero are not trapped: the store into a Single
// checks its value and raises the fault itself, so only the rounding needs setting here.
bool roundToNearest() {
  return std::fesetround(FE_TONEAREST) == 0 && std::fegetround() == FE_TONEAREST;
}

// NO87 turns the coprocessor off; a value that is not blank is shown before the first statement.
void echoNo87() {
  const char* value = std::getenv("NO87");
  if (value == nullptr) return;
  std::string_view text(value);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (!text.empty()) {
    for (char c : text) writeStdByte(static_cast<std::uint8_t>(c));
    writeStdByte(0x0D);
    writeStdByte(0x0A);
  }
}

}  // namespace

bool setArithmeticEnvironment() {
  std::feclearexcept(FE_ALL_EXCEPT);
  return roundToNearest();
}

void startArithmeticUnit(bool environmentSet) {
  // With or without NO87 this host computes with the processor's own binary32 and binary64
  // arithmetic, so a unit that refused its rounding cannot be replaced by another one.
  echoNo87();
  if (!environmentSet) fatalStop(message::floatingPointNotLoaded);
}

}  // namespace dmcal
