// Where a picture's bytes go: standard output, or the -o file. A regular file is replaced
// atomically: the picture is written under a scratch name of its own in the file's folder and
// renamed over it only when it is complete, so a failed or stopped run never leaves half a picture
// under the name, nor a stray file beside it. A file with other names (hard links) is rewritten in
// place, since replacing it would part it from them, and so is one whose folder takes no new file;
// anything else (a device, a FIFO, a socket, /dev/stdout) is written in place, as a shell
// redirection does.
#pragma once

#include <memory>
#include <string>

#include "posix/files.h"
#include "workbench/streams.h"

namespace dmcal::picture {

class PictureFile {
 public:
  PictureFile() = default;
  ~PictureFile();
  PictureFile(const PictureFile&) = delete;
  PictureFile& operator=(const PictureFile&) = delete;

  // `path` empty or "-" is standard output. A binary format (`binaryName`, e.g. "PNG"; null for
  // text) refuses a terminal. False, with the reason said on `err`, when the picture cannot go
  // there.
  bool open(const std::string& path, const char* binaryName, workbench::Sink& err);
  workbench::FdSink& sink() { return *sink_; }
  // Sends the rest and, when `keep`, puts the picture in place; otherwise a replacement is
  // dropped. False, said on `err`, when any write failed.
  bool close(bool keep, workbench::Sink& err);

 private:
  enum class Way : unsigned char { replaced, rewritten, written };

  bool openTarget(workbench::Sink& err);
  bool openNew(workbench::Sink& err);
  bool openRegular(const posix::FileStatus& file, workbench::Sink& err);
  int openReplacement(const std::string& name, unsigned mode);
  bool refuse(int error, workbench::Sink& err);
  bool finish(workbench::Sink& err);
  void discard();

  std::string path_;     // the -o file, or empty for standard output
  std::string target_;   // a replacement's: the name it replaces, links followed
  std::string scratch_;  // a replacement's: its own name until it is renamed
  Way way_ = Way::written;
  int fd_ = -1;
  std::unique_ptr<workbench::FdSink> sink_;
};

}  // namespace dmcal::picture
