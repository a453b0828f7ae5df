// The command line of the workbench forms, read with getopt_long: the form, the output format
// and the operands.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dmcal::workbench {

enum class Format : unsigned char { table, bits, csv, json, chirp };

// The format a --format argument names.
std::optional<Format> formatNamed(std::string_view name);

enum class Form : unsigned char { pair, list, decode, change };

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
  std::string listFile;  // --list's file; "-" is standard input
  ListFormat listFormat = ListFormat::guess;
  std::vector<std::string> operands;  // the frequencies or bit patterns, in order
  PictureFormat picture = PictureFormat::none;
  std::string outputFile;      // -o: written atomically; empty is standard output
  std::optional<Paper> paper;  // --paper; A4 when not given
  int dpi = 0;                 // --dpi for PNG; 0 when not given
};

struct ParsedOptions {
  Request request;
  std::string usageError;  // empty when the command line is good
};

ParsedOptions parseOptions(int argc, char** argv);

}  // namespace dmcal::workbench
