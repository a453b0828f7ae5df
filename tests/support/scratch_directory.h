// Scratch space for tests' files, independent of the caller's environment: TMPDIR when it names
// a directory the test can write in, otherwise a directory in the build tree.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace dmcal::test {

// The directory for scratch files, ending in '/'.
inline std::string tempDir() {
  const char* tmpdir = ::getenv("TMPDIR");
  struct stat info {};
  if (tmpdir != nullptr && tmpdir[0] == '/' && ::stat(tmpdir, &info) == 0 &&
      S_ISDIR(info.st_mode) && ::access(tmpdir, W_OK | X_OK) == 0) {
    const std::string dir(tmpdir);
    return dir.back() == '/' ? dir : dir + "/";
  }
  ::mkdir(DMCAL_TEST_SCRATCH, 0700);  // exists already, except in a fresh build tree
  return DMCAL_TEST_SCRATCH "/";
}

// A directory of its own for one test's files, removed with them at the end.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const std::string& prefix = "dmcal") {
    std::string name = tempDir() + prefix + "_XXXXXX";
    if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = name;
  }
  ~ScratchDirectory() {
    for (const std::string& file : files_) ::unlink(file.c_str());
    ::rmdir(path_.c_str());
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  // The path of a file in the directory, removed when the directory goes.
  std::string file(const std::string& name) {
    files_.push_back(path_ + "/" + name);
    return files_.back();
  }

 private:
  std::string path_;
  std::vector<std::string> files_;
};

}  // namespace dmcal::test
