// dmcal as a command-line tool: the forms that take their frequencies or bit patterns from the
// command line or a list file and write the result to standard output. They share the number
// reader and the diode arithmetic with the program, and never touch the console or the terminal.
#pragma once

#include <exception>

namespace dmcal {

namespace workbench {
class PictureForms;
}

// The text of --help: every form with an example; of --version: the version and the licence.
extern const char kWorkbenchHelp[];
extern const char kVersionText[];

// Runs the form the arguments name; returns the exit status (0 done, 1 a list had bad lines or
// output failed, 2 a usage error). The picture formats go to `pictures`.
int runWorkbench(int argc, char** argv, workbench::PictureForms& pictures);

// The status of a run that the system refused something it cannot go on without: a thread (a
// process limit), memory. As sysexits' EX_OSERR.
inline constexpr int kSystemFailureStatus = 71;
// For an entry point's last catch, once everything the run set up (the terminal's settings among
// it) has been undone: `dmcal: WHAT` on standard error, one line, and kSystemFailureStatus.
// Allocates nothing, since the failure may be that there is no memory.
int endOnFailure(const char* what);
// `body()`'s status, or endOnFailure's for anything it throws: an entry point's whole run, so that
// no exception ends the process by an abort.
template <typename Body>
int withFailuresReported(Body body) {
  try {
    return body();
  } catch (const std::exception& failure) {
    return endOnFailure(failure.what());
  } catch (...) {
    return endOnFailure("an unexpected failure");
  }
}

}  // namespace dmcal
