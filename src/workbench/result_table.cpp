#include "workbench/result_table.h"

#include "calc/texts.h"
#include "console/numtext/number_text.h"
#include "workbench/channel_text.h"

namespace dmcal::workbench {
namespace {

// Columns count from 1, as on the screen; a line shorter than the column is filled with blanks
// (the screen's tabTo).
void tabTo(std::string& line, std::size_t column) {
  if (line.size() < column - 1) line.append(column - 1 - line.size(), ' ');
}

// A number item: the number text and one blank.
void numberItem(std::string& line, float value) {
  const NumberText number = formatSingle(value);
  line.append(number.data(), number.size());
  line += ' ';
}

void trimRight(std::string& line) {
  line.erase(line.find_last_not_of(' ') + 1);
}

// The heading in the program's GB2312 bytes: one byte per column.
std::string heading(const DiodeResult& result) {
  std::string line;
  tabTo(line, 10), line += texts::rxLabelText;
  tabTo(line, 18), numberItem(line, result.rx.heading), line += texts::mhzText;
  tabTo(line, 43), line += texts::txLabelText;
  tabTo(line, 50), numberItem(line, result.tx.heading), line += texts::spacedMhzText;
  return line;
}

std::string row(int bit, const DiodeResult& result) {
  const auto bitOf = [bit](std::uint16_t pattern) {
    return static_cast<float>(pattern >> (bit - 1) & 1U);
  };
  std::string line;
  tabTo(line, 15), numberItem(line, static_cast<float>(bit));
  tabTo(line, 19), line += texts::equalsText;
  tabTo(line, 23), numberItem(line, bitOf(result.rx.pattern));
  tabTo(line, 47), numberItem(line, static_cast<float>(bit));
  tabTo(line, 51), line += texts::equalsText;
  tabTo(line, 54), numberItem(line, bitOf(result.tx.pattern));
  trimRight(line);
  return line;
}

std::string positionsOrNone(std::uint16_t pattern) {
  const std::string positions = diodePositions(pattern);
  return positions.empty() ? "none" : positions;
}

}  // namespace

std::string resultTable(const DiodeResult& result, Display& display) {
  std::string table = display.local(heading(result)) + '\n';
  for (int bit = 15; bit >= 1; --bit) table += row(bit, result) + '\n';
  table += "Diodes: RX " + positionsOrNone(result.rx.pattern) + "; TX " +
           positionsOrNone(result.tx.pattern) + '\n';
  return table;
}

}  // namespace dmcal::workbench
