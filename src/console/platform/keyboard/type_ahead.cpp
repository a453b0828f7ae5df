#include "console/platform/keyboard/type_ahead.h"

#include <utility>

namespace dmcal {

void TypeAhead::deliver(Key key, KeyRole role, bool lineOpen) {
  const HandledKey handled = handleKey(events_, role, key, lineOpen);
  if (!handled.passOn) {
    notifyEvent();
    return;
  }
  // A full buffer drops keys, but not the break: it comes as the break event instead, which the
  // line editor's wait takes as well.
  if (!push(handled.key) && role == KeyRole::interrupt) {
    events_.request(events_.breakRequest);
    notifyEvent();
  }
}

bool TypeAhead::push(Key key) {
  {
    std::lock_guard lock(mutex_);
    if (keys_.size() >= kLimit) {
      bell_ = true;
      return false;
    }
    keys_.push_back(key);
  }
  changed_.notify_all();
  return true;
}

void TypeAhead::notifyEvent() {
  // The flags are set before the lock is taken, so a waiter that has just tested them is
  // already waiting when this notify comes.
  { std::lock_guard lock(mutex_); }
  changed_.notify_all();
}

void TypeAhead::requestRedraw() {
  {
    std::lock_guard lock(mutex_);
    redraw_ = true;
  }
  changed_.notify_all();
}

void TypeAhead::hangUp() {
  {
    std::lock_guard lock(mutex_);
    hungUp_ = true;
  }
  changed_.notify_all();
}

bool TypeAhead::available() {
  std::lock_guard lock(mutex_);
  return !keys_.empty();
}

Key TypeAhead::take() {
  std::lock_guard lock(mutex_);
  if (keys_.empty()) return Key{};
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void TypeAhead::clear() {
  std::lock_guard lock(mutex_);
  keys_.clear();
}

void TypeAhead::ringBell() {
  std::lock_guard lock(mutex_);
  bell_ = true;
}

bool TypeAhead::takeBell() {
  std::lock_guard lock(mutex_);
  return std::exchange(bell_, false);
}

// Call with mutex_ held. The acquire load pairs with the release store in KeyboardEvents::request.
bool TypeAhead::ready(bool keys) const {
  return (keys && !keys_.empty()) || redraw_ || hungUp_ ||
         events_.eventPending.load(std::memory_order_acquire) != 0;
}

Wake TypeAhead::wait(bool keys) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return ready(keys); });
  // Never reset, so later waits return at once. A redraw is used up here, but keys and event flags
  // stay for the caller to take.
  if (hungUp_) return Wake::hangUp;
  if (redraw_) {
    redraw_ = false;
    return Wake::redraw;
  }
  if (keys && !keys_.empty()) return Wake::key;
  return Wake::event;
}

}  // namespace dmcal
