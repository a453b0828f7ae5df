// A change list's sheet, the re-soldering plan for a shelf of radios: one block a radio (its
// label; for each side the old and the new frequency, the count of work and the fifteen
// positions in their four states, as the single board shows them), pages and images as a
// channel list's sheet.
#pragma once

#include "picture/list_sheet.h"
#include "workbench/board_forms.h"

namespace dmcal::picture {

// The block of one radio, its label in UTF-8.
SheetRow planRow(const workbench::ChannelInput& from, const workbench::ChannelInput& to,
                 std::string label);

class PlanSheet : public workbench::ChangeRows {
 public:
  PlanSheet(const workbench::Request& request, workbench::FdSink& out,
            workbench::Progress& progress)
      : sheet_(request, out, progress, SheetKind::plan) {}

  void begin() override { sheet_.begin(); }
  void write(const workbench::ChannelInput& from, const workbench::ChannelInput& to,
             std::string_view label) override {
    sheet_.place(planRow(from, to, sheet_.shown(label)));
  }
  void end() override { sheet_.end(); }
  const ListSheet& sheet() const { return sheet_; }

 private:
  ListSheet sheet_;
};

}  // namespace dmcal::picture
