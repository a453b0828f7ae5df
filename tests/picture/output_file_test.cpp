// -o FILE writes where the user points and destroys nothing: a regular file is replaced whole
// (through its symbolic links, keeping its mode; a file with other names is rewritten, so that
// every name sees the picture), a device or a FIFO is written in place as a shell redirection
// writes it, a file the run did not make is never removed, and neither a closed standard handle
// nor a system without /proc changes where the bytes go.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "picture_runs.h"
#include "support/scratch_directory.h"
#include "support/test_files.h"
#include "support/test_pipe.h"

namespace dmcal::test {
namespace {

const std::vector<std::string> kBoard = {"145", "145.6", "-f", "png"};

// What the run writes to standard output: the bytes every -o target must get.
const std::string& pictureBytes() {
  static const std::string bytes = dmcal(kBoard).out;
  return bytes;
}

ProcessResult drawTo(const std::string& path) {
  std::vector<std::string> args = kBoard;
  args.insert(args.end(), {"-o", path});
  return dmcal(args);
}

struct stat fileStatus(const std::string& path, bool followLinks = true) {
  struct stat status {};
  (followLinks ? ::stat : ::lstat)(path.c_str(), &status);
  return status;
}

// A scratch folder whose files are whatever the test leaves in it, all removed at the end.
class Folder {
 public:
  Folder() {
    path_ = tempDir() + "dmcal_out_XXXXXX";
    if (::mkdtemp(path_.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct TargetCase {
  const char* what;
  std::function<std::string(const Folder&)> make;  // the target's name
  std::function<void(const Folder&)> check;
};

TEST(OutputFile, EachKindOfFileGetsThePicture) {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  const TargetCase cases[] = {
      {"a new file, its mode from the umask", [](const Folder& at) { return at / "new.png"; },
       [mask](const Folder& at) {
         EXPECT_EQ(fileStatus(at / "new.png").st_mode & 0777, 0666 & ~mask);
       }},
      {"a file of mode 0600 keeps it",
       [](const Folder& at) {
         writeFile(at / "private.png", "old");
         ::chmod((at / "private.png").c_str(), 0600);
         return at / "private.png";
       },
       [](const Folder& at) { EXPECT_EQ(fileStatus(at / "private.png").st_mode & 0777, 0600u); }},
      {"a file of another owner keeps its owner and group, where the run may set them (root)",
       [](const Folder& at) {
         writeFile(at / "theirs.png", "old");
         [[maybe_unused]] const int owned = ::chown((at / "theirs.png").c_str(), 65534, 65534);
         return at / "theirs.png";
       },
       [](const Folder& at) {
         if (::geteuid() != 0) return;
         EXPECT_EQ(fileStatus(at / "theirs.png").st_uid, 65534u);
         EXPECT_EQ(fileStatus(at / "theirs.png").st_gid, 65534u);
       }},
      {"a file the run may write, in a folder it may not, is rewritten",
       [](const Folder& at) {
         ::mkdir((at / "shut").c_str(), 0755);
         writeFile(at / "shut/board.png", "old");
         ::chmod((at / "shut/board.png").c_str(), 0666);
         ::chmod((at / "shut").c_str(), 0555);
         return at / "shut/board.png";
       },
       [](const Folder& at) {
         EXPECT_EQ(filesIn(at / "shut"), std::vector<std::string>{"board.png"});
         ::chmod((at / "shut").c_str(), 0755);
       }},
      {"a symbolic link stays a link; its target gets the picture",
       [](const Folder& at) {
         writeFile(at / "target.png", "old");
         ::symlink("target.png", (at / "link.png").c_str());
         return at / "link.png";
       },
       [](const Folder& at) {
         EXPECT_TRUE(S_ISLNK(fileStatus(at / "link.png", false).st_mode));
         EXPECT_EQ(readFile(at / "target.png"), pictureBytes());
       }},
      {"a link to a name not yet made makes it",
       [](const Folder& at) {
         ::symlink("later.png", (at / "link.png").c_str());
         return at / "link.png";
       },
       [](const Folder& at) {
         EXPECT_TRUE(S_ISLNK(fileStatus(at / "link.png", false).st_mode));
         EXPECT_EQ(readFile(at / "later.png"), pictureBytes());
       }},
      {"a hard-linked file: both names see the picture",
       [](const Folder& at) {
         writeFile(at / "one.png", std::string(100000, 'x'));  // longer than the picture
         ::link((at / "one.png").c_str(), (at / "two.png").c_str());
         return at / "one.png";
       },
       [](const Folder& at) {
         EXPECT_EQ(readFile(at / "two.png"), pictureBytes());
         EXPECT_EQ(fileStatus(at / "two.png").st_ino, fileStatus(at / "one.png").st_ino);
       }},
  };
  for (const TargetCase& target : cases) {
    SCOPED_TRACE(target.what);
    Folder folder;
    const std::string path = target.make(folder);
    const ProcessResult result = drawTo(path);
    EXPECT_EQ(statusOf(result), 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(readFile(path), pictureBytes());
    target.check(folder);
  }
}

// The null and the full device: written in place, never replaced by a file. Root writes copies of
// their nodes, so that a fault replaces those, not the system's; anyone else the system's own,
// which the run may write but not replace.
TEST(OutputFile, ADeviceIsWrittenInPlace) {
  Folder folder;
  const bool root = ::geteuid() == 0;
  for (const auto& [name, minor] : {std::pair{"null", 3u}, {"full", 7u}}) {
    SCOPED_TRACE(name);
    const std::string node = root ? folder / name : std::string("/dev/") + name;
    if (root) {
      ASSERT_EQ(::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, minor)), 0);
    }
    const int probe = ::open(node.c_str(), O_WRONLY);
    if (probe < 0) GTEST_SKIP() << node << " cannot be opened here";
    ::close(probe);
    const ProcessResult result = drawTo(node);
    const bool full = minor == 7;
    EXPECT_EQ(statusOf(result), full ? 1 : 0);
    EXPECT_EQ(result.err, full ? "dmcal: " + node + ": No space left on device\n" : "");
    const struct stat after = fileStatus(node, false);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_rdev, makedev(1, minor));
  }
  EXPECT_EQ(filesIn(folder.path()),
            root ? (std::vector<std::string>{"full", "null"}) : std::vector<std::string>{});
}

// The reader is there before the run and reads after it: the picture fits in the pipe's buffer.
TEST(OutputFile, AFifoGivesItsReaderThePicture) {
  Folder folder;
  const std::string fifo = folder / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const ProcessResult result = drawTo(fifo);
  std::string received;
  char buffer[4096];
  for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) > 0;)
    received.append(buffer, got);
  ::close(reader);
  EXPECT_EQ(statusOf(result), 0);
  EXPECT_EQ(received, pictureBytes());
  EXPECT_TRUE(S_ISFIFO(fileStatus(fifo, false).st_mode));
}

// /dev/stdout is a link to /proc/self/fd/1; a link of its own in the scratch folder takes the
// same way, and a regression replaces that one, not the system's.
TEST(OutputFile, DevStdoutIsTheRunsOwnPipe) {
  Folder folder;
  const std::string stdoutLink = folder / "stdout";
  ASSERT_EQ(::symlink("/proc/self/fd/1", stdoutLink.c_str()), 0);
  ProcessOptions options = dmcalWithInput("");
  options.argv.insert(options.argv.end(), kBoard.begin(), kBoard.end());
  options.argv.insert(options.argv.end(), {"-o", stdoutLink});
  options.stdoutMode = StdoutMode::pipe;
  const ProcessResult result = runProcess(options);
  EXPECT_EQ(statusOf(result), 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, pictureBytes());
  EXPECT_TRUE(S_ISLNK(fileStatus(stdoutLink, false).st_mode));
}

// A run removes no name it did not make: not a file named as an earlier scratch name was
// (.dmcal-picture-PID, which a run of the same number, in another PID namespace, could hold), nor
// any other.
TEST(OutputFile, NoFileOfAnotherIsRemoved) {
  Folder folder;
  writeFile(folder / "other.txt", "theirs");
  const std::string script =
      "echo theirs > \"$1/.dmcal-picture-$$\"; exec \"$0\" 145 145.6 -f png -o \"$1/board.png\"";
  for (int run = 0; run < 2; ++run) {
    const ProcessResult result = test::run({"/bin/sh", "-c", script, DMCAL_BINARY, folder.path()});
    EXPECT_EQ(statusOf(result), 0) << result.err;
  }
  EXPECT_EQ(readFile(folder / "board.png"), pictureBytes());
  for (const std::string& name : filesIn(folder.path())) {
    SCOPED_TRACE(name);
    if (name != "board.png") {
      EXPECT_EQ(readFile(folder / name).substr(0, 6), "theirs");
    }
  }
  EXPECT_EQ(filesIn(folder.path()).size(), 4u);  // two runs' .dmcal-picture-PID, other, board
}

// A run stopped while it draws (here: while it waits for its list) leaves the file it was to
// replace as it was, and no scratch file beside it.
TEST(OutputFile, AStoppedRunLeavesNothingBehind) {
  for (const int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    Folder folder;
    writeFile(folder / "sheet.pdf", "the old sheet");
    TestPipe list;
    ProcessOptions options = dmcalWithInput("");
    options.argv.insert(options.argv.end(),
                        {"--list", "-", "-f", "pdf", "-o", folder / "sheet.pdf"});
    options.stdinMode = StdinMode::descriptor;
    options.stdinFd = list.ends[0];
    options.signal = sig;
    options.signalWhen = [&](const std::string&) { return filesIn(folder.path()).size() == 2; };
    const ProcessResult result = runProcess(options);
    ASSERT_TRUE(result.status) << "the run never made its scratch file";
    EXPECT_EQ(*result.status, ExitStatus::bySignal(sig));
    EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"sheet.pdf"});
    EXPECT_EQ(readFile(folder / "sheet.pdf"), "the old sheet");
  }
}

// With standard error closed the warning of 145.601 goes nowhere: not into the picture, which
// would otherwise have taken descriptor 2.
TEST(OutputFile, AClosedStandardErrorKeepsThePictureClean) {
  // A PDF names the second it was made in, which the two runs need not share.
  const auto undated = [](std::string picture) {
    const std::size_t date = picture.find("/CreationDate (");
    if (date != std::string::npos) picture.erase(date, picture.find(')', date) - date);
    return picture;
  };
  Folder folder;
  for (const char* format : {"svg", "pdf", "png"}) {
    SCOPED_TRACE(format);
    const std::string file = folder / (std::string("board.") + format);
    const ProcessResult result = run({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&-", DMCAL_BINARY,
                                      "145.601", "145.6", "-f", format, "-o", file});
    EXPECT_EQ(statusOf(result), 0);
    EXPECT_EQ(undated(readFile(file)), undated(dmcal({"145.601", "145.6", "-f", format}).out));
  }
}

// The picture program there but not runnable: said as it is.
TEST(OutputFile, APictureProgramThatMayNotRunIsSaidSo) {
  Folder folder;
  std::filesystem::copy_file(DMCAL_BINARY, folder / "dmcal");
  writeFile(folder / "dmcal-pictures", "#!/bin/sh\n");
  ::chmod((folder / "dmcal-pictures").c_str(), 0644);
  const ProcessResult result = run({folder / "dmcal", "145", "145.6", "-f", "svg"});
  EXPECT_EQ(statusOf(result), 2);
  EXPECT_EQ(result.err, "dmcal: cannot run the picture program " + folder / "dmcal-pictures" +
                            ": Permission denied\n");
}

// A chroot or a container may have no /proc: the program and -o need none.
TEST(OutputFile, WorksWithoutProc) {
  if (::geteuid() != 0) GTEST_SKIP() << "a mount namespace needs root";
  if (sanitizerBuild()) GTEST_SKIP() << "the sanitizers' run-time needs /proc";
  if (statusOf(run({"/usr/bin/unshare", "-m", "/bin/true"})) != 0)
    GTEST_SKIP() << "no mount namespace can be made here";
  Folder folder;
  writeFile(folder / "board.png", "old");
  const ProcessResult result =
      run({"/usr/bin/unshare", "-m", "/bin/sh", "-c",
           "umount -l /proc && test ! -e /proc/self && exec \"$0\" \"$@\"", DMCAL_BINARY, "145",
           "145.6", "-f", "png", "-o", folder / "board.png"});
  EXPECT_EQ(statusOf(result), 0) << result.err;
  EXPECT_EQ(readFile(folder / "board.png"), pictureBytes());
}

}  // namespace
}  // namespace dmcal::test
