// The picture formats in the dmcal program itself. Drawing needs cairo and Pango, whose forty
// shared libraries would cost every run of the program (an interactive or batch run too) about
// 9 ms of loading before its first statement; so the drawing lives in a program of its own,
// dmcal-pictures, and dmcal hands a picture run over to it (execv, same arguments, same
// standard handles) before reading any input.
#pragma once

#include "workbench/picture_forms.h"

namespace dmcal::picture {

class PictureLauncher : public workbench::PictureForms {
 public:
  explicit PictureLauncher(char** argv) : argv_(argv) {}
  // Runs dmcal-pictures in place of this process; returns only when it cannot (said on `err`).
  bool begin(const workbench::Request& request, workbench::Sink& err,
             workbench::Progress& progress) override;
  // Never reached: begin() either replaced the process or refused.
  void pair(const workbench::ChannelInput&) override {}
  void change(const workbench::ChannelInput&, const workbench::ChannelInput&) override {}
  workbench::ChannelRows& list() override;
  workbench::ChangeRows& changes() override;
  bool end(bool, workbench::Sink&) override { return false; }

 private:
  char** argv_;
};

}  // namespace dmcal::picture
