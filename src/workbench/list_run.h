// The list forms: one set of operands per line ("RX TX [label]", "RXBITS TXBITS [label]" or
// "OLDRX OLDTX NEWRX NEWTX [label]"), its output as soon as the line is read, a report for each
// bad line, which is skipped.
#pragma once

#include <string_view>

#include "workbench/board_forms.h"
#include "workbench/channel_writer.h"
#include "workbench/options.h"
#include "workbench/streams.h"

namespace dmcal::workbench {

struct ListSummary {
  long channels = 0;  // lines that made output
  long badLines = 0;
  long warnings = 0;
  int readError = 0;        // errno of a failed read, which ends the list
  bool unreadable = false;  // the first read failed: nothing was written
};

// Where the good lines go: the channels of a pair or decode list, or the changes of a change
// list.
struct ListOutput {
  ChannelRows* channels = nullptr;
  ChangeWriter* changes = nullptr;
};

// Reports and warnings go to `err` as "dmcal: NAME:LINE: ..."; `quiet` leaves the warnings out
// (they are still counted).
ListSummary runList(ByteSource& source, std::string_view name, Form form, ListOutput output,
                    Sink& err, bool quiet);

}  // namespace dmcal::workbench
