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

// The folder of the running program, or empty where the system does not say.
std::string programFolder() {
  const std::string program = posix::runningProgram();
  return program.substr(0, program.rfind('/'));
}

}  // namespace

bool PictureLauncher::begin(const workbench::Request&, workbench::Sink& err, workbench::Progress&) {
  if (!DMCAL_PICTURES_BUILT) {
    err.write("dmcal: this build has no pictures (-f svg, pdf and png need cairo and Pango)\n");
    return false;
  }
  // Beside the program in a build tree; where it is installed, relative to the program first, so
  // that a staged or moved installation runs its own.
  const std::string folder = programFolder();
  std::string tried;
  int error = ENOENT;
  for (const std::string& path :
       {folder.empty() ? std::string() : folder + "/" + kProgram,
        folder.empty() ? std::string() : folder + "/" + DMCAL_PICTURES_RELATIVE,
        std::string(DMCAL_PICTURES_ABSOLUTE)}) {
    if (path.empty() || !posix::isExecutable(path)) continue;
    error = posix::execute(path, argv_);
    tried = path;
    break;
  }
  err.write(std::string("dmcal: cannot run the picture program ") +
            (tried.empty() ? kProgram : workbench::printable(tried).c_str()) + ": " +
            posix::messageFor(error) + '\n');
  return false;
}

workbench::ChannelRows& PictureLauncher::list() {
  std::abort();
}

}  // namespace dmcal::picture
