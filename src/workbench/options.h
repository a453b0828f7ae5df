// The command line of the workbench forms, read with getopt_long: the form, the output format
// and the operands.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dmcal::workbench {

// jsonl: one JSON object per line (JSON Lines), where json writes an array.
enum class Format : unsigned char { table, bits, csv, json, jsonl, chirp };

// The format a --format argument names.
std::optional<Format> formatNamed(std::string_view name);

// What one set of operands is: an RX TX pair, two bit patterns read back, or a change from one
// pair to another. Each comes from the command line, or one set per line of a --list file.
enum class Form : unsigned char { pair, decode, change };

// How a --list file is read: told by its first line, or as --list-format says.
enum class ListFormat : unsigned char { guess, plain, chirp };

std::optional<ListFormat> listFormatNamed(std::string_view name);

// The picture formats (-f svg|pdf|png), drawn by src/picture; none for the text formats.
enum class PictureFormat : unsigned char { none, svg, pdf, png };
enum class Paper : unsigned char { a4, letter };

// --help and --version answer in place of any form.
enum class Answer : unsigned char { none, help, version };

struct Request {
  Answer answer = Answer::none;
  Form form = Form::pair;
  Format format = Format::table;
  std::optional<std::string> listFile;  // --list's file; "-" is standard input
  ListFormat listFormat = ListFormat::guess;
  std::vector<std::string> operands;  // the frequencies or bit patterns, in order
  bool header = true;                 // --no-header: no column names (table, csv)
  bool quiet = false;                 // -q: no warnings
  bool strict = false;                // -s: a warning makes the status 1
  PictureFormat picture = PictureFormat::none;
  std::string outputFile;      // -o: written atomically; empty is standard output
  std::optional<Paper> paper;  // --paper; A4 when not given
  int dpi = 0;                 // --dpi for PNG; 0 when not given
  // --progress (true) or --no-progress (false), the last given; otherwise as -q says.
  std::optional<bool> progress;
};

struct ParsedOptions {
  Request request;
  std::string usageError;  // empty when the command line is good
};

ParsedOptions parseOptions(int argc, char** argv);

}  // namespace dmcal::workbench
