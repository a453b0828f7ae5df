// The command line of the workbench forms, read with getopt_long.
#pragma once

#include <string>
#include <vector>

#include "workbench/format.h"

namespace dmcal::workbench {

enum class Form : unsigned char { pair, list, decode, change };

// The picture formats (-f svg|pdf|png), drawn by src/picture; none for the text formats.
enum class PictureFormat : unsigned char { none, svg, pdf, png };
enum class Paper : unsigned char { a4, letter };

struct Request {
  Form form = Form::pair;
  Format format = Format::table;
  std::string listFile;               // --list's file; "-" is standard input
  std::vector<std::string> operands;  // the frequencies or bit patterns, in order
  PictureFormat picture = PictureFormat::none;
  std::string outputFile;  // -o: written atomically; empty is standard output
  Paper paper = Paper::a4;
  int dpi = 0;  // --dpi for PNG; 0 is the screen default
};

struct ParsedOptions {
  Request request;
  std::string usageError;  // empty when the command line is good
};

ParsedOptions parseOptions(int argc, char** argv);

}  // namespace dmcal::workbench
