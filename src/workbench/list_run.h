// The list form: one channel per line ("RX TX [label]"), or a CSV export of memory channels
// (told by its header row), one output row per channel, a report for each bad line, which is
// skipped.
#pragma once

#include <string_view>

#include "workbench/channel_writer.h"
#include "workbench/options.h"
#include "workbench/streams.h"

namespace dmcal::workbench {

struct ListSummary {
  long channels = 0;
  long badLines = 0;
  int readError = 0;  // errno of a failed read, which ends the list
};

// Reports and warnings go to `err` as "dmcal: NAME:LINE: ...". A CHIRP file's rows have
// locations (the rows are told before they begin).
ListSummary runList(ByteSource& source, std::string_view name, ChannelRows& rows, Sink& err,
                    ListFormat listFormat = ListFormat::plain);
// The rows written as text to `out`.
ListSummary runList(ByteSource& source, std::string_view name, Sink& out, Sink& err,
                    ChannelLayout layout, ListFormat listFormat = ListFormat::plain);

}  // namespace dmcal::workbench
