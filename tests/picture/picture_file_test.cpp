// The -o file when a system call fails, at each step of putting the picture in place: the failure
// is said with its own cause, the file it was to replace stays as it was (up to where the failing
// step leaves it), and no scratch file is left beside it.
#include "picture/picture_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "picture_runs.h"
#include "posix/system_calls.h"
#include "support/scratch_directory.h"
#include "support/test_files.h"

namespace dmcal::test {
namespace {

constexpr char kOld[] = "the old picture, longer than the new one";
constexpr char kNew[] = "new picture";

// An entry of the table that fails with `Error`, whatever the entry's type.
template <typename Call, int Error>
struct Failing;
template <typename Result, typename... Args, int Error>
struct Failing<Result (*)(Args...), Error> {
  static Result call(Args...) {
    errno = Error;
    return Result(-1);
  }
};
template <typename Result, typename... Args, int Error>
struct Failing<Result (*)(Args..., ...), Error> {
  static Result call(Args..., ...) {
    errno = Error;
    return Result(-1);
  }
};

struct Fault {
  const char* what;
  void (*put)(posix::SystemCalls& calls);
  int error;
  bool hardLinked;      // the target has a second name: rewritten in place
  std::string content;  // what the target holds afterwards
};

// fsync that fails on a folder only: the picture is in place by then.
int failOnFolders(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    errno = EIO;
    return -1;
  }
  return ::fsync(fd);
}

TEST(PictureFile, EachFailedStepIsSaidAndLeavesNoScratchFile) {
  const std::string rewritten = kNew + std::string(kOld).substr(std::strlen(kNew));
  using Calls = posix::SystemCalls;
  const Fault faults[] = {
      {"no room for a scratch file",
       [](Calls& c) { c.mkostemp = Failing<decltype(c.mkostemp), ENOSPC>::call; }, ENOSPC, false,
       kOld},
      {"the scratch file's mode",
       [](Calls& c) { c.fchmod = Failing<decltype(c.fchmod), EIO>::call; }, EIO, false, kOld},
      {"the file may not be written",
       [](Calls& c) { c.open = Failing<decltype(c.open), EACCES>::call; }, EACCES, false, kOld},
      {"a write", [](Calls& c) { c.write = Failing<decltype(c.write), ENOSPC>::call; }, ENOSPC,
       false, kOld},
      {"the scratch file's sync", [](Calls& c) { c.fsync = Failing<decltype(c.fsync), EIO>::call; },
       EIO, false, kOld},
      {"the rename", [](Calls& c) { c.rename = Failing<decltype(c.rename), EIO>::call; }, EIO,
       false, kOld},
      {"the folder's sync, after the rename", [](Calls& c) { c.fsync = failOnFolders; }, EIO, false,
       kNew},
      {"cutting a hard-linked file rewritten in place",
       [](Calls& c) { c.ftruncate = Failing<decltype(c.ftruncate), EIO>::call; }, EIO, true,
       rewritten},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.what);
    ScratchDirectory folder;
    const std::string target = folder.file("board.png");
    writeFile(target, kOld);
    if (fault.hardLinked) ::link(target.c_str(), folder.file("other.png").c_str());
    workbench::StringSink err;
    bool closed = false;
    {
      fault.put(posix::systemCalls());
      picture::PictureFile file;
      if (file.open(target, "PNG", err)) {
        file.sink().write(kNew);
        closed = file.close(true, err);
      }
      posix::systemCalls() = posix::realSystemCalls();
    }
    EXPECT_FALSE(closed);
    EXPECT_EQ(err.text, "dmcal: " + target + ": " + std::strerror(fault.error) + "\n");
    EXPECT_EQ(readFile(target), fault.content);
    const std::string here = target.substr(0, target.rfind('/'));
    const std::vector<std::string> names = fault.hardLinked
                                               ? std::vector<std::string>{"board.png", "other.png"}
                                               : std::vector<std::string>{"board.png"};
    EXPECT_EQ(filesIn(here), names);
  }
}

}  // namespace
}  // namespace dmcal::test
