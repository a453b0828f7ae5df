// The command line of the workbench forms, read with getopt_long.
#pragma once

#include <string>
#include <vector>

#include "workbench/format.h"

namespace dmcal::workbench {

enum class Form : unsigned char { pair, list, decode, change };

struct Request {
  Form form = Form::pair;
  Format format = Format::table;
  std::string listFile;               // --list's file; "-" is standard input
  std::vector<std::string> operands;  // the frequencies or bit patterns, in order
};

struct ParsedOptions {
  Request request;
  std::string usageError;  // empty when the command line is good
};

ParsedOptions parseOptions(int argc, char** argv);

}  // namespace dmcal::workbench
