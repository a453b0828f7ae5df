// The picture formats as the workbench asks for them: the board of one channel or of a change,
// and a list's sheet (a change list's plan), drawn on the canvas of the format asked for and
// written to the picture's file.
#pragma once

#include <memory>

#include "picture/board.h"
#include "picture/picture_file.h"
#include "workbench/picture_forms.h"

namespace dmcal::picture {

class ListSheet;
class PlanSheet;

class Pictures : public workbench::PictureForms {
 public:
  Pictures();
  ~Pictures() override;

  bool begin(const workbench::Request& request, workbench::Sink& err,
             workbench::Progress& progress) override;
  void pair(const workbench::ChannelInput& channel) override;
  void change(const workbench::ChannelInput& from, const workbench::ChannelInput& to) override;
  workbench::ChannelRows& list() override;
  workbench::ChangeRows& changes() override;
  bool end(bool complete, workbench::Sink& err) override;

 private:
  void draw(const BoardContent& board);

  workbench::Request request_;
  PictureFile file_;
  std::unique_ptr<ListSheet> sheet_;
  std::unique_ptr<PlanSheet> plan_;  // a change list's
  bool drawn_ = false;
  std::string failure_;  // why cairo could not make the picture
};

}  // namespace dmcal::picture
