#include "posix/threads.h"

#include <time.h>

#include "posix/system_calls.h"

namespace dmcal::posix {

Thread::~Thread() {
  join();
}

int Thread::start(void (*body)(void*), void* argument) {
  body_ = body;
  argument_ = argument;
  ended_.store(false);
  const int error = sys::pthread_create(&thread_, nullptr, &Thread::run, this);
  started_ = error == 0;
  return error;
}

void Thread::join() {
  if (!started_) return;
  started_ = false;
  if (sys::pthread_join(thread_, nullptr) == 0) return;
  // A join the system refuses (it cannot for a thread of ours, but says so) would otherwise let
  // the caller free what the thread still reads: its end is looked for every millisecond.
  const timespec look{0, 1'000'000};
  while (!ended_.load(std::memory_order_acquire)) sys::nanosleep(&look, nullptr);
}

void* Thread::run(void* self) {
  auto* thread = static_cast<Thread*>(self);
  thread->body_(thread->argument_);
  thread->ended_.store(true, std::memory_order_release);
  return nullptr;
}

}  // namespace dmcal::posix
