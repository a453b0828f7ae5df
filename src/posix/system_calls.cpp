#include "posix/system_calls.h"

#include <unistd.h>

namespace dmcal::posix {
namespace {

constexpr SystemCalls kReal{::read, ::write, ::poll, ::pipe2, ::sigaction};

// The one table of the process. Only tests ever store into it; the program reads it, signal
// handlers included (a read of a pointer that nothing changes while they run).
SystemCalls calls = kReal;

}  // namespace

SystemCalls& systemCalls() {
  return calls;
}

const SystemCalls& realSystemCalls() {
  return kReal;
}

}  // namespace dmcal::posix
