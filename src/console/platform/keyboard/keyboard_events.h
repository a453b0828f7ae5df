// The request flags that the keyboard side sets and the program's thread takes at statement starts
// and while it waits for a key. One byte each; nothing is locked.
#pragma once

#include <atomic>
#include <cstdint>

namespace dmcal {

struct KeyboardEvents {
  std::atomic<std::uint8_t> echoRequest{0};
  std::atomic<std::uint8_t> pauseRequest{0};
  std::atomic<std::uint8_t> breakRequest{0};
  std::atomic<std::uint8_t> eventPending{0};
  // Read by the keyboard side to apply its table while a pause is in force.
  std::atomic<bool> paused{false};

  void request(std::atomic<std::uint8_t>& flag) {
    flag.store(1, std::memory_order_relaxed);
    eventPending.store(1, std::memory_order_release);
  }
};

}  // namespace dmcal
