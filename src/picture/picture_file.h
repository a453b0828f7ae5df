// Where a picture's bytes go: standard output, or the -o file, written atomically. The file is
// made unnamed in the target's folder and given its name only when the picture is complete, so a
// failed or interrupted run never leaves half a picture under the name, nor a stray file beside
// it.
#pragma once

#include <memory>
#include <string>

#include "workbench/streams.h"

namespace dmcal::picture {

class PictureFile {
 public:
  PictureFile() = default;
  ~PictureFile();
  PictureFile(const PictureFile&) = delete;
  PictureFile& operator=(const PictureFile&) = delete;

  // `path` empty or "-" is standard output, which a binary format (`binaryName`, e.g. "PNG";
  // null for text) refuses when it is a terminal. False, with the reason said on `err`, when the
  // picture cannot go there.
  bool open(const std::string& path, const char* binaryName, workbench::Sink& err);
  workbench::FdSink& sink() { return *sink_; }
  // Sends the rest, and gives the file its name when `keep`; otherwise removes it. False, said on
  // `err`, when any write failed.
  bool close(bool keep, workbench::Sink& err);

 private:
  bool openUnnamed(workbench::Sink& err);
  bool name(workbench::Sink& err);
  void discard();

  std::string path_;     // the -o file, or empty for standard output
  std::string scratch_;  // the named temporary file, where the folder has no unnamed files
  int fd_ = -1;
  std::unique_ptr<workbench::FdSink> sink_;
};

}  // namespace dmcal::picture
