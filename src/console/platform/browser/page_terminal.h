// browser/: the platform in a browser page, over the page's terminal (xterm.js). The program runs
// on the page's only thread, so every wait yields to the page (ASYNCIFY) and the page's keys are
// taken when the program resumes; nothing here makes a system call.
//
// The page's side of the terminal: what the program draws goes to it as bytes, the keys typed
// there come back as UTF-8 bytes (escape sequences included), as a terminal's would.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dmcal::page_terminal {

// The bytes the terminal is to take in, as one write.
void show(std::string_view bytes);
// The bytes typed since the last call, in order; empty when there are none.
std::string takeTyped();
// Yields to the page until something is typed, or `milliseconds` have passed (-1: no limit).
void waitForTyping(int milliseconds);
// Tells the page whether a pause holds the run: a terminal on a page has no other sign of it.
void held(bool paused);
// Yields to the page for `milliseconds`.
void pause(int milliseconds);
// Standard error's bytes, shown in the browser's console.
void report(std::string_view bytes);

}  // namespace dmcal::page_terminal
