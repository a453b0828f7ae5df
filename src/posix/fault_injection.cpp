// Test builds only: linked into the copies of the programs that the fault test runs (faults/dmcal
// and faults/dmcal-pictures, built with -DDMCAL_FAULT_INJECTION=ON), never into the programs that
// are installed. At start-up it reads
//   DMCAL_FAULTS=NAME:ERRNO:N   the Nth call of the table's entry NAME fails with ERRNO (a number)
//   DMCAL_FAULTS_HIT=FILE       when the fault is made, "NAME ERRNO N" is appended to FILE, so
//                               that the test knows the run reached the Nth call
//   DMCAL_FAULTS=list           the names of the entries that can fail, one a line, and nothing
//                               else is run: the test's table is checked against them
// and puts a counting entry in place of NAME's. The count goes on across the picture program
// that dmcal runs in its place: the N passed on is what is left of it.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "posix/system_calls.h"

namespace dmcal::posix {
namespace {

struct Fault {
  std::string name;
  int error = 0;
  long nth = 0;
  std::atomic<long> calls{0};
  std::atomic<bool> made{false};
  const char* hitFile = nullptr;
};
// The one fault of the process, set before main and read by the counting entry.
Fault fault;

// Async-signal-safe (the entry may be called from a handler): no formatting library.
void appendNumber(char*& at, long value) {
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (count > 0) *at++ = digits[--count];
}

void recordHit() {
  if (fault.hitFile == nullptr) return;
  char line[160];
  char* at = line;
  const std::size_t length = std::min<std::size_t>(fault.name.size(), 100);
  std::memcpy(at, fault.name.data(), length);
  at += length;
  *at++ = ' ';
  appendNumber(at, fault.error);
  *at++ = ' ';
  appendNumber(at, fault.nth);
  *at++ = '\n';
  const int fd = ::open(fault.hitFile, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  [[maybe_unused]] const ssize_t written = ::write(fd, line, static_cast<std::size_t>(at - line));
  ::close(fd);
}

// True for the call that is to fail.
bool failsNow() {
  if (fault.calls.fetch_add(1) + 1 != fault.nth) return false;
  fault.made.store(true);
  const int saved = errno;
  recordHit();
  errno = saved;
  return true;
}

template <Fails how, typename Result>
Result failure() {
  if constexpr (how == Fails::errorNumber) {
    return fault.error;
  } else if constexpr (how == Fails::null) {
    return nullptr;
  } else if constexpr (how == Fails::zero) {
    errno = fault.error;
    return 0;
  } else {
    errno = fault.error;
    return static_cast<Result>(-1);
  }
}

template <auto entry, Fails how, typename Type>
struct Counting;
template <auto entry, Fails how, typename Result, typename... Args>
struct Counting<entry, how, Result (*)(Args...)> {
  static Result call(Args... args) {
    if (failsNow()) return failure<how, Result>();
    return (kRealSystemCalls.*entry)(args...);
  }
};

// The picture program counts on from where this one stopped.
void passOnTheCount() {
  if (fault.made.load() || fault.calls.load() >= fault.nth) {
    ::unsetenv("DMCAL_FAULTS");
    return;
  }
  const std::string left = fault.name + ":" + std::to_string(fault.error) + ":" +
                           std::to_string(fault.nth - fault.calls.load());
  ::setenv("DMCAL_FAULTS", left.c_str(), 1);
}

int execvCountingOn(const char* path, char* const* argv) {
  if (fault.name == "execv" && failsNow()) return failure<Fails::minusOne, int>();
  passOnTheCount();
  return kRealSystemCalls.execv(path, argv);
}

void install(std::string_view name) {
#define DMCAL_COUNTING_ENTRY(entry, type, how, retry, system)                           \
  if (name == #entry && Fails::how != Fails::never) {                                   \
    detail::calls.entry =                                                               \
        &Counting<&SystemCalls::entry, Fails::how, decltype(SystemCalls::entry)>::call; \
  }
  DMCAL_SYSTEM_CALLS(DMCAL_COUNTING_ENTRY)
#undef DMCAL_COUNTING_ENTRY
  detail::calls.execv = &execvCountingOn;
}

[[noreturn]] void listEntries() {
  std::string names;
  for (const char* name = nextSystemCall(nullptr); name != nullptr; name = nextSystemCall(name)) {
    if (failsBy(name) != Fails::never) names += std::string(name) + '\n';
  }
  const bool written =
      ::write(STDOUT_FILENO, names.data(), names.size()) == static_cast<ssize_t>(names.size());
  ::_exit(written ? 0 : 1);
}

bool readFaults() {
  const char* setting = ::getenv("DMCAL_FAULTS");
  if (setting == nullptr) return false;
  const std::string text(setting);
  if (text == "list") listEntries();
  const std::size_t first = text.find(':');
  const std::size_t second = text.find(':', first + 1);
  if (first == std::string::npos || second == std::string::npos) return false;
  fault.name = text.substr(0, first);
  fault.error = std::atoi(text.c_str() + first + 1);
  fault.nth = std::atol(text.c_str() + second + 1);
  fault.hitFile = ::getenv("DMCAL_FAULTS_HIT");
  if (fault.nth <= 0) return false;
  install(fault.name);
  return true;
}

[[maybe_unused]] const bool installed = readFaults();

}  // namespace
}  // namespace dmcal::posix
