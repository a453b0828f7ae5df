// Files by their names, and what a descriptor is: opening and closing, a file's identity and
// kind, whether a descriptor is a terminal, the steps that replace a file atomically, and running
// another program in this one's place. As in descriptor_io, a call that fails gives its errno,
// for error_mapping to say; nothing here writes a message.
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
// True when `path` names a folder (a symbolic link to one included).
bool isFolder(const std::string& path);
// Where a descriptor open on a regular file stands in it: how much of the file is still to come.
struct FileSpan {
  long long offset = 0;
  long long size = 0;
};
// False for anything but a regular file (a pipe, a terminal, a device).
bool regularFileSpan(int fd, FileSpan& span);

// ---- Replacing a file atomically ------------------------------------------------------------
// The new file is made without a name in the target's folder, written, synced, linked under a
// name of its own and renamed over the target: rename is the one step that replaces a file
// atomically, so the target is either the old file or the whole new one.

// A file without a name in `folder`, for writing (O_TMPFILE).
Opened createUnnamed(const std::string& folder);
// True when createUnnamed failed because the folder's file system makes no unnamed files: a
// named temporary file (createScratch) is then the way.
bool unnamedUnsupported(int error);
// A new file named after `pattern`, whose last six characters "XXXXXX" are replaced by the name
// made, with the mode a file made by open(2) gets (0666 less the umask). Where it fails, nothing
// is left behind.
Opened createScratch(std::string& pattern);
// Gives the file without a name open on `fd` the name `name`. A file already there under that
// name, which a run that ended left, is replaced. 0, or errno.
int linkUnnamed(int fd, const std::string& name);
// Everything written to `fd` on the device. 0, or errno.
int syncFile(int fd);
// 0, or errno.
int renameFile(const std::string& from, const std::string& to);
// Removes the name; a name already gone is no failure to the caller.
void removeName(const std::string& path);

// ---- Running another program ----------------------------------------------------------------

// This process's number, for names that no other running process uses.
long processId();
// The path of the running program, or empty where the system does not say.
std::string runningProgram();
bool isExecutable(const std::string& path);
// Runs `path` in place of this process with `argv` (null-terminated) and the same handles.
// Returns only when that fails: its errno.
int execute(const std::string& path, char** argv);

}  // namespace dmcal::posix
