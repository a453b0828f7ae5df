#include "posix/threads.h"

#include "posix/system_calls.h"

namespace dmcal::posix {

Thread::~Thread() {
  join();
}

int Thread::start(void (*body)(void*), void* argument) {
  body_ = body;
  argument_ = argument;
  const int error = sys::pthread_create(&thread_, nullptr, &Thread::run, this);
  started_ = error == 0;
  return error;
}

void Thread::join() {
  if (!started_) return;
  started_ = false;
  sys::pthread_join(thread_, nullptr);
}

void* Thread::run(void* self) {
  auto* thread = static_cast<Thread*>(self);
  thread->body_(thread->argument_);
  return nullptr;
}

}  // namespace dmcal::posix
