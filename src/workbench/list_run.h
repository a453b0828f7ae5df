// The list form: one channel per line ("RX TX [label]"), one output row per channel, a report
// for each bad line, which is skipped.
#pragma once

#include <string_view>

#include "workbench/channel_writer.h"
#include "workbench/streams.h"

namespace dmcal::workbench {

struct ListSummary {
  long channels = 0;
  long badLines = 0;
  int readError = 0;  // errno of a failed read, which ends the list
};

// Reports and warnings go to `err` as "dmcal: NAME:LINE: ...".
ListSummary runList(ByteSource& source, std::string_view name, ChannelRows& rows, Sink& err);
// The rows written as text to `out`.
ListSummary runList(ByteSource& source, std::string_view name, Sink& out, Sink& err,
                    ChannelLayout layout);

}  // namespace dmcal::workbench
