// dmcal-pictures: the picture formats of the command-line forms, run by dmcal in its own place
// (see picture_launcher.h) with the same arguments.
#include "picture/library_caches.h"
#include "picture/pictures.h"
#include "workbench/workbench.h"

extern "C" const char* __lsan_default_suppressions() {
  return dmcal::picture::kLibraryCaches;
}
// Standard error stays the program's own.
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}

// The forms set the signal dispositions themselves (a file-size limit is a failed write, reported,
// and the -o file left as it was). A failure no form handles (no memory) is one line and its
// status, with the -o file left as it was by the objects that unwind.
int main(int argc, char** argv) {
  return dmcal::withFailuresReported([&] {
    dmcal::picture::Pictures pictures;
    return dmcal::runWorkbench(argc, argv, pictures);
  });
}
