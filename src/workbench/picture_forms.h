// The picture formats (-f svg, pdf, png). The drawing lives in src/picture, above this layer; the
// program's entry point hands it in. The workbench reads the command line and the channels as for
// every format and only says where a picture begins, what it shows and where it ends.
#pragma once

#include "workbench/board_forms.h"
#include "workbench/channel_writer.h"
#include "workbench/frequency.h"
#include "workbench/options.h"
#include "workbench/progress.h"
#include "workbench/streams.h"

namespace dmcal::workbench {

class PictureForms {
 public:
  virtual ~PictureForms() = default;
  // Before any input is read. False when no picture can be made (said on `err`: a build without
  // pictures, a terminal as standard output, an -o file that cannot be made); status 2 then.
  // The pages or bytes it writes are shown on `progress`.
  virtual bool begin(const Request& request, Sink& err, Progress& progress) = 0;
  virtual void pair(const ChannelInput& channel) = 0;
  virtual void change(const ChannelInput& from, const ChannelInput& to) = 0;
  virtual ChannelRows& list() = 0;    // a list's rows
  virtual ChangeRows& changes() = 0;  // a change list's changes
  // Writes the picture out when `complete`, else leaves no trace of it. False when writing failed
  // (said on `err`).
  virtual bool end(bool complete, Sink& err) = 0;
};

}  // namespace dmcal::workbench
