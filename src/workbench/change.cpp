/*
 * Writes the diode work for a single change from one channel pair to another as a table, csv or
 * json. workOf() walks the 15 positions of a side once and sorts them into lists to fit and to
 * remove and a count to keep; the three formats take their lists and counts from it. The table
 * also asks action() for the wording at each position. writeChange() picks the format and passes
 * finished text to the sink.
 */
#include "workbench/change.h"

#include <string>
#include <vector>

#include "workbench/channel_text.h"
#include "workbench/channel_writer.h"
#include "workbench/json_values.h"

namespace dmcal::workbench {
namespace {

// One side's work: the bits that get a diode (1 to 0) and lose one (0 to 1).
struct Work {
  // Position numbers, not masks, held from highest to lowest because workOf() counts down.
  std::vector<int> fit;
  std::vector<int> remove;
  int keep = 0;
};

bool bitOf(std::uint16_t pattern, int bit) {
  // The shift binds tighter than the &, and positions start at 1, so position 1 is the lowest bit.
  // For pattern 6 and bit 2, 6 >> 1 is 3 and 3 & 1 gives true.
  return pattern >> (bit - 1) & 1U;
}

Work workOf(const DiodeSide& from, const DiodeSide& to) {
  Work work;
  for (int bit = 15; bit >= 1; --bit) {
    const bool open = bitOf(from.pattern, bit), wanted = bitOf(to.pattern, bit);
    if (open == wanted) {
      // Each position lands in exactly one place, so fit, remove and keep add up to 15. From
      // pattern 6 to 3, position 3 goes to fit, position 1 to remove, and 13 are kept.
      ++work.keep;
    } else {
      (open ? work.fit : work.remove).push_back(bit);
    }
  }
  return work;
}

const char* action(const DiodeSide& from, const DiodeSide& to, int bit) {
  const bool open = bitOf(from.pattern, bit), wanted = bitOf(to.pattern, bit);
  // A 1 is an open position and a 0 has a diode, so equal bits need wording for both states.
  if (open == wanted) return open ? "keep open" : "keep the diode";
  return open ? "fit a diode" : "remove the diode";
}

std::string joined(const std::vector<int>& bits) {
  std::string text;
  for (int bit : bits) {
    // The blank goes before every number but the first, and an empty list gives empty text.
    if (!text.empty()) text += ' ';
    text += std::to_string(bit);
  }
  return text;
}

std::string counts(const char* side, const Work& work) {
  const auto listed = [](const std::vector<int>& bits) {
    return bits.empty() ? std::string() : " (" + joined(bits) + ")";
  };
  return std::string(side) + ": fit " + std::to_string(work.fit.size()) + listed(work.fit) +
         ", remove " + std::to_string(work.remove.size()) + listed(work.remove) + ", keep " +
         std::to_string(work.keep) + '\n';
}

std::string table(const DiodeResult& from, const DiodeResult& to) {
  std::string text = "RX " + screenNumber(from.rx.heading) + " -> " + screenNumber(to.rx.heading) +
                     " MHz, TX " + screenNumber(from.tx.heading) + " -> " +
                     screenNumber(to.tx.heading) + " MHz\n";
  text += "bit  RX                TX\n";
  for (int bit = 15; bit >= 1; --bit) {
    std::string line(bit < 10 ? 2 : 1, ' ');
    line.append(std::to_string(bit)).append("  ").append(action(from.rx, to.rx, bit));
    // The line must not be longer than 23 here, or the unsigned subtraction would wrap. The
    // longest action makes it 5 + 16 = 21; a longer wording needs a wider column, and the heading
    // moved with it.
    line.append(23 - line.size(), ' ');
    text += line + action(from.tx, to.tx, bit) + '\n';
  }
  return text + counts("RX", workOf(from.rx, to.rx)) + counts("TX", workOf(from.tx, to.tx));
}

constexpr std::string_view kCsvHeader =
    "side,from_mhz,to_mhz,from_code,to_code,from_bits,to_bits,fit,remove,fit_count,remove_count,"
    "keep_count\n";

std::string csvRow(const char* side, const DiodeSide& from, const DiodeSide& to) {
  const Work work = workOf(from, to);
  std::string line = side;
  // The fields stand in the order of kCsvHeader and have to change together with it. Position
  // lists are joined with blanks, so they add no commas to the row.
  for (const std::string& field :
       {dataNumber(shownValue(from.heading)), dataNumber(shownValue(to.heading)),
        dataNumber(from.code), dataNumber(to.code), bitsText(from.pattern), bitsText(to.pattern),
        joined(work.fit), joined(work.remove), std::to_string(work.fit.size()),
        std::to_string(work.remove.size()), std::to_string(work.keep)}) {
    line += ',' + field;
  }
  return line + '\n';
}

Json sideJson(const DiodeSide& from, const DiodeSide& to) {
  const Work work = workOf(from, to);
  // Headings go through shownValue(), as in the csv row, so both formats start from the same
  // number.
  return {{"from_mhz", shownValue(from.heading)},
          {"to_mhz", shownValue(to.heading)},
          {"from_code", codeJson(from.code)},
          {"to_code", codeJson(to.code)},
          {"from_bits", bitsText(from.pattern)},
          {"to_bits", bitsText(to.pattern)},
          {"fit", work.fit},
          {"remove", work.remove},
          {"fit_count", work.fit.size()},
          {"remove_count", work.remove.size()},
          {"keep_count", work.keep}};
}

}  // namespace

void writeChange(const DiodeResult& from, const DiodeResult& to, Format format, Sink& out) {
  switch (format) {
    case Format::table:
      return out.write(table(from, to));
    case Format::csv:
      // The header is written on each call, so one call makes a complete csv text of three lines.
      out.write(kCsvHeader);
      out.write(csvRow("RX", from.rx, to.rx));
      return out.write(csvRow("TX", from.tx, to.tx));
    case Format::json:
      return out.write(
          jsonText(Json{{"rx", sideJson(from.rx, to.rx)}, {"tx", sideJson(from.tx, to.tx)}}) +
          '\n');
    case Format::bits:
      return;  // refused by the options
  }
}

}  // namespace dmcal::workbench
