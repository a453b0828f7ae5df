// The list forms: one set of operands per line ("RX TX [label]", "RXBITS TXBITS [label]" or
// "OLDRX OLDTX NEWRX NEWTX [label]"), or for channels a CSV export of memory channels (told by its
// header row); the output of a line as soon as it is read, a report for each bad line, which is
// skipped.
#pragma once

#include <string_view>

#include "workbench/board_forms.h"
#include "workbench/channel_writer.h"
#include "workbench/list_progress.h"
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
  ChangeRows* changes = nullptr;
};

struct ListOptions {
  Form form = Form::pair;
  ListFormat listFormat = ListFormat::plain;  // a pair list may be a CHIRP file
  bool quiet = false;                         // leave the warnings out (they are still counted)
  ListProgress* progress = nullptr;           // told of each line read
};

// Reports and warnings go to `err` as "dmcal: NAME:LINE: ...". A CHIRP file's rows have
// locations (the rows are told before they begin).
ListSummary runList(ByteSource& source, std::string_view name, ListOutput output, Sink& err,
                    ListOptions options);

}  // namespace dmcal::workbench
