// A terminal's settings, size and foreground, and the controlling terminal itself. As in files.h,
// a call that fails gives its errno (or says no); nothing here writes a message.
#pragma once

#include <termios.h>

#include "posix/files.h"

namespace dmcal::posix {

// The controlling terminal of the process (/dev/tty), for reading and writing; never made the
// controlling terminal of a process that has none, and not inherited by a program this one runs.
Opened openControllingTerminal();

// 0, or errno.
int getSettings(int fd, termios& settings);
// `when` is TCSANOW or TCSADRAIN. TCSADRAIN waits for the output to drain, and a signal may end
// that wait early: the settings are then not changed yet, so the call is made again (the table's
// rule), unless a break has been raised. 0, or errno.
int setSettings(int fd, int when, const termios& settings);
// Async-signal-safe: the settings at once (TCSANOW, which never waits for output), one call, for a
// handler that puts the terminal back. errno is kept.
void setSettingsFromSignal(int fd, const termios& settings);

// The window's rows and columns; false when the terminal does not tell.
bool windowSize(int fd, int& rows, int& columns);
// The bytes typed and not read yet; 0 when the terminal does not tell.
int bytesWaiting(int fd);

// True when the terminal on `fd` is the caller's controlling terminal: the foreground process
// group can be asked of that one only.
bool controlsThisSession(int fd);
// The process's group is the terminal's foreground group, or the terminal has none to tell.
bool inForeground(int fd);

}  // namespace dmcal::posix
