# Fails on a system call made outside src/posix: every other folder goes through that layer, so
# that its policy (interruptions, "try again", breaks, errno) is written once and its table of
# calls can put faults in. Inside it, every call goes through the table (sys::NAME): only the
# table itself (system_calls.h) and the test builds' fault injector name the system's own. Names
# that are also this program's method names (open, close, read, write, stat) count only when
# called as ::name. Comments are not looked at.
# Run as: cmake -DSOURCE_DIR=<src> -P system_calls.cmake
cmake_minimum_required(VERSION 3.22)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<src> -P system_calls.cmake")
endif()

set(unique "isatty|tcgetattr|tcsetattr|tcflow|tcdrain|tcflush|tcgetpgrp|tcsetpgrp|ioctl|getpgrp")
string(APPEND unique "|kill|raise|fcntl|sigaction|sigprocmask|pthread_sigmask|sigpending")
string(APPEND unique "|sigsuspend|nanosleep|usleep|poll|ppoll|select|pipe|pipe2|dup|dup2|fstat")
string(APPEND unique "|lstat|unlink|rename|linkat|fsync|execv|execve|umask|readlink|mkstemp")
string(APPEND unique "|mkostemp|fchmod|fchown|lseek|ftruncate|access|clock_gettime|getpid")
string(APPEND unique "|pthread_create|pthread_join|pthread_kill|dlopen|dlsym|openat|fork")
# Each line is looked at with a space before it, so that a call at its start is preceded too.
set(called "[^A-Za-z0-9_.>:](${unique})[ \t]*\\(|[^A-Za-z0-9_]::(${unique}|open|close|read|write|stat)[ \t]*\\(")
# Threads and sleeps of the standard library make the calls behind the table's back.
string(APPEND called "|std::(thread|jthread|async|this_thread::sleep_[a-z]+)[^A-Za-z0-9_]")

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(bad 0)
foreach(file IN LISTS files)
  if(file MATCHES "^posix/(system_calls\\.h|fault_injection\\.cpp)$")
    continue()
  endif()
  # One list element a line: the characters that CMake's lists treat specially are replaced first.
  file(READ ${SOURCE_DIR}/${file} content)
  string(REPLACE ";" "," content "${content}")
  string(REPLACE "[" "{" content "${content}")
  string(REPLACE "]" "}" content "${content}")
  string(REPLACE "\\" "/" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(REGEX REPLACE "//.*" "" code "${line}")
    if(" ${code}" MATCHES "${called}")
      message(SEND_ERROR "${file}:${number}: a system call not made through the table of src/posix: ${line}")
      set(bad 1)
    endif()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "system calls: make them through the table of src/posix (sys::NAME)")
endif()
