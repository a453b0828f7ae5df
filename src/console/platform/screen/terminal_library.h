// The terminal library (ncurses' libtinfo), loaded by its shared object name the first time a
// terminal's entry is read or one of its capabilities expanded. A run that draws no terminal,
// a batch run, never loads it, and so never pays the loader's symbol look-ups for it, which
// cost more than the rest of such a run. Only the calls the program makes are offered.
#pragma once

namespace dmcal::terminal_library {

// False when the library could not be loaded: no terminal entry can be read and no capability
// with parameters expanded; the callers then do without, as for a terminal terminfo does not know.
bool available();

// As the library's functions of the same names; each needs available().
bool setUpTerminal(const char* term, int fd, int* status);   // setupterm() == OK
const char* stringCapability(const char* name);              // tigetstr
int flagCapability(const char* name);                        // tigetflag
void putPadded(const char* text, int (*putByte)(int));       // tputs with one affected line
const char* expand(const char* capability, int p1, int p2);  // tiparm with two parameters
// Frees the terminal that setUpTerminal() set up (set_curterm, del_curterm).
void releaseTerminal();

}  // namespace dmcal::terminal_library
