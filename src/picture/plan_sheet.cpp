/*
 * Turns one radio's old and new channel into a sheet row. PlanSheet::write() hands that row to
 * ListSheet::place(), which draws it or keeps it for the end.
 */
#include "picture/plan_sheet.h"

#include <string>
#include <utility>

#include "picture/board_content.h"
#include "workbench/channel_text.h"

namespace dmcal::picture {
namespace {

constexpr int kBits = 15;

// "fit 3, remove 3, keep 9"
std::string workCount(const std::array<CellState, 15>& cells) {
  int fit = 0, remove = 0;
  for (CellState cell : cells) {
    fit += cell == CellState::fit;
    remove += cell == CellState::remove;
  }
  // Cells that are neither fitted nor removed count as kept, whether they hold a diode or are
  // open: 2 fitted and 4 removed leave 15 - 6 = 9.
  return "fit " + std::to_string(fit) + ", remove " + std::to_string(remove) + ", keep " +
         std::to_string(kBits - fit - remove);
}

}  // namespace

SheetRow planRow(const workbench::ChannelInput& from, const workbench::ChannelInput& to,
                 std::string label) {
  const auto change = [](const char* side, const DiodeSide& a, const DiodeSide& b) {
    return std::string(side) + " " + workbench::screenNumber(a.heading) + " \u2192 " +
           workbench::screenNumber(b.heading) + " MHz";
  };
  SheetRow row;
  row.label = std::move(label);
  // RX is first and TX second in texts, cells and notes alike, so an index means the same side in
  // all three.
  row.texts = {change("RX", from.result.rx, to.result.rx),
               change("TX", from.result.tx, to.result.tx)};
  row.cells = {changeCells(from.result.rx.pattern, to.result.rx.pattern),
               changeCells(from.result.tx.pattern, to.result.tx.pattern)};
  row.notes = {workCount(row.cells[0]), workCount(row.cells[1])};
  // A warning on either the old or the new channel marks the whole block.
  row.warned = !from.warnings.empty() || !to.warnings.empty();
  return row;
}

}  // namespace dmcal::picture
