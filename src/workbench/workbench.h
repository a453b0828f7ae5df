// dmcal as a command-line tool: the forms that take their frequencies or bit patterns from the
// command line or a list file and write the result to standard output. They share the number
// reader and the diode arithmetic with the program, and never touch the console or the terminal.
#pragma once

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

}  // namespace dmcal
