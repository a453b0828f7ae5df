// Files by their names, and what a descriptor is: opening and closing, a file's identity and
// kind, whether a descriptor is a terminal, the steps that write a file where the user points
// (replacing it atomically), and running another program in this one's place. As in descriptor_io,
// a call that fails gives its errno, for error_mapping to say; nothing here writes a message.
#pragma once

#include <string>

namespace dmcal::posix {

// ---- Opening and closing --------------------------------------------------------------------

struct Opened {
  int fd = -1;
  int error = 0;  // errno, when fd is -1
};

// For reading only; not inherited by a program this one runs.
Opened openToRead(const std::string& path);
// For writing at the end, made (0644 less the umask) where there is none; never made the
// controlling terminal, not inherited. `nonBlocking`: opened and written without waiting.
Opened openToAppend(const char* path, bool nonBlocking = false);
// Opens /dev/null (read-only) on each of descriptors 0, 1 and 2 that is closed, so that the first
// descriptor the process opens after this cannot take a standard handle's number.
void fillClosedStandardHandles();
// Once, whatever it answers: on Linux the descriptor is gone even when close reports EINTR, and a
// second close could take one that another thread has just opened.
void closeDescriptor(int fd);

// ---- What a descriptor or a name is ---------------------------------------------------------

bool isTerminal(int fd);
// True when both descriptors are one file (2>&1 and the like); false when either cannot be
// looked at.
bool sameFile(int fd, int other);
// Where a descriptor open on a regular file stands in it: how much of the file is still to come.
struct FileSpan {
  long long offset = 0;
  long long size = 0;
};
// False for anything but a regular file (a pipe, a terminal, a device).
bool regularFileSpan(int fd, FileSpan& span);

// ---- Writing where the user points ---------------------------------------------------------
// A regular file is replaced atomically: the new content goes into a scratch file of a random name
// in the target's folder, which is synced and renamed over the target (rename is the one step that
// replaces a file atomically), and the folder is synced after it. Anything else is opened and
// written in place, as a shell redirection does. Nothing here unlinks a name it did not make.

struct FileStatus {
  int error = 0;  // errno of the look, 0 when the rest holds
  bool folder = false;
  bool regular = false;
  bool link = false;  // a symbolic link (looked at without following it)
  unsigned long links = 0;
  unsigned mode = 0;  // permission bits
  unsigned owner = 0;
  unsigned group = 0;
  unsigned long device = 0;
  unsigned long inode = 0;

  bool sameFileAs(const FileStatus& other) const {
    return error == 0 && other.error == 0 && device == other.device && inode == other.inode;
  }
};

// The folder a name is in: "." for a name without one.
std::string folderOf(const std::string& path);
// What `path` names, symbolic links followed.
FileStatus statusOf(const std::string& path);
FileStatus statusOf(int fd);
// The name the chain of symbolic links from `path` ends at, in `name`, with its status (an error
// of ENOENT where nothing has that name yet, a name to make); ELOOP for a chain without end.
FileStatus followLinks(const std::string& path, std::string& name);
// For writing from the start, nothing truncated, never made, never the controlling terminal, not
// inherited: a device, a FIFO or a file written in place (a FIFO waits for its reader, as a shell
// redirection does).
Opened openInPlace(const std::string& path);
// The mode a file made by open(2) gets: 0666 less the umask, which is read once at start-up
// (reading it means setting it, which no thread may do while another makes a file).
unsigned newFileMode();
// A new file in `folder` with a random name of its own, for writing, with permission bits `mode`;
// its path in `made`. Where it fails, nothing is left behind; until it is published or removed,
// a signal that ends the process (SIGINT, SIGTERM, SIGHUP, SIGQUIT, unless ignored from the start)
// removes it first. One at a time.
Opened createScratch(const std::string& folder, unsigned mode, std::string& made);
// Gives the file on `fd` the owner and group, or the group alone, where the run may set them;
// where it may not, the file keeps the run's own.
void takeOwners(int fd, unsigned owner, unsigned group);
// Cuts the file on `fd` where its offset is: the end of what was just written over it. 0, or errno.
int truncateHere(int fd);
// Everything written to `fd` on the device. 0, or errno.
int syncFile(int fd);
// The folder's entries on the device, after a rename in it; 0 too where its file system syncs no
// folders or the run may not read it. 0, or errno.
int syncFolder(const std::string& folder);
// Renames the scratch file over `target`. 0, or errno.
int publishScratch(const std::string& scratch, const std::string& target);
// Removes the scratch file; one already gone is no failure to the caller.
void removeScratch(const std::string& scratch);

// ---- Running another program ----------------------------------------------------------------

// The path of the running program, or empty where the system does not say.
std::string runningProgram();
// Runs `path` in place of this process with `argv` (null-terminated) and the same handles.
// Returns only when that fails: its errno (ENOENT where there is no such file, EACCES for one
// that may not be run).
int execute(const std::string& path, char** argv);

}  // namespace dmcal::posix
