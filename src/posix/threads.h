// A thread of the process, made and joined through the table of system calls, so that a run can
// be tried where none can be made (a process limit, a full pids cgroup).
#pragma once

#include <pthread.h>

#include <atomic>

namespace dmcal::posix {

class Thread {
 public:
  Thread() = default;
  ~Thread();  // joins a thread that still runs
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Runs `body(argument)` on a new thread. 0, or errno (EAGAIN: no thread can be had); the object
  // then holds none.
  int start(void (*body)(void*), void* argument);
  // Waits for the thread's end; at once when there is none. Whatever the system says of the join,
  // the thread's body has returned when this does, so that the object it works on can go.
  void join();
  bool running() const { return started_; }

 private:
  static void* run(void* self);

  pthread_t thread_{};
  bool started_ = false;
  void (*body_)(void*) = nullptr;
  void* argument_ = nullptr;
  std::atomic<bool> ended_{false};  // the body has returned: set by the thread, last
};

}  // namespace dmcal::posix
