/*
 * Turns the DMCAL_SYSTEM_CALLS list into a table searched by name, through which the entries of
 * detail::calls can be replaced, read and walked. The poll wrapper at the end calls through
 * detail::calls too, so a replaced poll is retried by the same rule.
 */
#include "posix/system_calls.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>

namespace dmcal::posix {
namespace {

struct Entry {
  const char* name;
  Fails fails;
  void (*set)(SystemCall call);  // nullptr: the system's own
  SystemCall (*get)();
};

// SystemCall only carries the pointer: the setter casts it back to `type` unchecked, so a
// replacement must have exactly that signature, or calling it is undefined.
#define DMCAL_SYSTEM_CALL_ENTRY(entry, type, how, retry, call)                            \
  Entry{#entry, Fails::how,                                                               \
        [](SystemCall replacement) {                                                      \
          detail::calls.entry =                                                           \
              replacement ? reinterpret_cast<type>(replacement) : kRealSystemCalls.entry; \
        },                                                                                \
        [] { return reinterpret_cast<SystemCall>(detail::calls.entry); }},
constexpr Entry kEntries[] = {DMCAL_SYSTEM_CALLS(DMCAL_SYSTEM_CALL_ENTRY)};
#undef DMCAL_SYSTEM_CALL_ENTRY

const Entry* find(std::string_view name) {
  const auto found = std::find_if(std::begin(kEntries), std::end(kEntries),
                                  [&](const Entry& entry) { return name == entry.name; });
  return found == std::end(kEntries) ? nullptr : found;
}

}  // namespace

bool setSystemCall(std::string_view name, SystemCall call) {
  const Entry* entry = find(name);
  if (entry == nullptr) return false;
  entry->set(call);
  return true;
}

SystemCall getSystemCall(std::string_view name) {
  const Entry* entry = find(name);
  return entry == nullptr ? nullptr : entry->get();
}

// An unknown name gives nullptr just as the last one does, so a walk cannot tell the two apart.
const char* nextSystemCall(const char* name) {
  if (name == nullptr) return kEntries[0].name;
  const Entry* entry = find(name);
  if (entry == nullptr || entry + 1 == std::end(kEntries)) return nullptr;
  return entry[1].name;
}

Fails failsBy(std::string_view name) {
  const Entry* entry = find(name);
  return entry == nullptr ? Fails::never : entry->fails;
}

namespace detail {

int pollForTimeLeft(pollfd* fds, nfds_t count, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  // The clock is read only for a wait with a limit: most waits have none, or none at all (0).
  const bool limited = timeoutMs > 0;
  const Clock::time_point deadline =
      limited ? Clock::now() + std::chrono::milliseconds(timeoutMs) : Clock::time_point{};
  for (int timeout = timeoutMs;;) {
    const int ready = calls.poll(fds, count, timeout);
    // Once a break is raised, an interrupted poll goes back to the caller instead of waiting
    // again.
    if (!interrupted<Fails::minusOne>(ready) || breakRaised()) return ready;
    if (!limited) continue;
    // Rounded up so the wait never ends early: 49.3 ms left polls for 50. A deadline already past
    // is clamped to 0, one last look, because a negative timeout would wait without limit.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    timeout = static_cast<int>(std::max<long long>(left.count(), 0));
  }
}

}  // namespace detail
}  // namespace dmcal::posix
