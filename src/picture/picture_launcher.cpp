#include "picture/picture_launcher.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "posix/error_mapping.h"
#include "posix/files.h"
#include "workbench/locale_text.h"

// Set by the build: whether dmcal-pictures is built at all, and where it is installed, relative
// to the folder of the dmcal program and as an absolute path.
#ifndef DMCAL_PICTURES_BUILT
#define DMCAL_PICTURES_BUILT 0
#endif
#ifndef DMCAL_PICTURES_RELATIVE
#define DMCAL_PICTURES_RELATIVE "../libexec/dmcal/dmcal-pictures"
#endif
#ifndef DMCAL_PICTURES_ABSOLUTE
#define DMCAL_PICTURES_ABSOLUTE "/usr/libexec/dmcal/dmcal-pictures"
#endif

namespace dmcal::picture {
namespace {

constexpr char kProgram[] = "dmcal-pictures";

// The folder of the running program: where the system says (it needs /proc), or else where the
// command that started it says, when that is a path.
std::string programFolder(const char* started) {
  std::string program = posix::runningProgram();
  if (program.empty() && started != nullptr) program = started;
  const std::size_t slash = program.rfind('/');
  return slash == std::string::npos ? std::string() : program.substr(0, slash);
}

}  // namespace

bool PictureLauncher::begin(const workbench::Request&, workbench::Sink& err, workbench::Progress&) {
  if (!DMCAL_PICTURES_BUILT) {
    err.write("dmcal: this build has no pictures (-f svg, pdf and png need cairo and Pango)\n");
    return false;
  }
  // Beside the program in a build tree; where it is installed, relative to the program first, so
  // that a staged or moved installation runs its own. The first that is there is the one: a
  // failure to run it (no execute bit, a noexec mount) is said as it is, not passed over.
  const std::string folder = programFolder(argv_[0]);
  for (const std::string& path :
       {folder.empty() ? std::string() : folder + "/" + kProgram,
        folder.empty() ? std::string() : folder + "/" + DMCAL_PICTURES_RELATIVE,
        std::string(DMCAL_PICTURES_ABSOLUTE)}) {
    if (path.empty()) continue;
    const int error = posix::execute(path, argv_);
    if (error == ENOENT || error == ENOTDIR) continue;
    err.write("dmcal: cannot run the picture program " + workbench::printable(path) + ": " +
              posix::messageFor(error) + '\n');
    return false;
  }
  err.write(std::string("dmcal: cannot run the picture program ") + kProgram + ": " +
            posix::messageFor(ENOENT) + '\n');
  return false;
}

workbench::ChannelRows& PictureLauncher::list() {
  std::abort();
}

workbench::ChangeRows& PictureLauncher::changes() {
  std::abort();
}

}  // namespace dmcal::picture
