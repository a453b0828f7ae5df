/*
 * Turns the command line into a Request, or into one usage error. getopt_long splits the
 * arguments, and takeOption stores each option's value at once, passing -f, -o, --paper and --dpi
 * on to outputOption; what is left over becomes the operands. Rules that join several options wait
 * for shapeError after the scan, so the options may come in any order. An empty string stands for
 * no error throughout, and the first error found is the one returned. The scan runs on getopt's
 * globals (optind, optarg, optopt), so two parses must not overlap.
 */
#include "workbench/options.h"

#include <getopt.h>

#include <cstddef>
#include <cstdlib>

#include "workbench/locale_text.h"

namespace dmcal::workbench {
namespace {

// Long-only options have values above every character.
enum : int {
  kList = 256,
  kDecode,
  kChange,
  kPaper,
  kDpi,
  kNoHeader,
  kListFormat,
  kProgress,
  kNoProgress
};

// Every flag pointer is null, so getopt_long returns the last column: a long name with a short
// twin arrives as the same letter, and takeOption needs one case for both. The row of zeros ends
// the table for getopt_long. The order of the rows is also the order of the names in the ambiguity
// message.
constexpr option kOptions[] = {{"format", required_argument, nullptr, 'f'},
                               {"list", required_argument, nullptr, kList},
                               {"decode", no_argument, nullptr, kDecode},
                               {"change", no_argument, nullptr, kChange},
                               {"output", required_argument, nullptr, 'o'},
                               {"paper", required_argument, nullptr, kPaper},
                               {"dpi", required_argument, nullptr, kDpi},
                               {"no-header", no_argument, nullptr, kNoHeader},
                               {"quiet", no_argument, nullptr, 'q'},
                               {"strict", no_argument, nullptr, 's'},
                               {"list-format", required_argument, nullptr, kListFormat},
                               {"progress", no_argument, nullptr, kProgress},
                               {"no-progress", no_argument, nullptr, kNoProgress},
                               {"help", no_argument, nullptr, 'h'},
                               {"version", no_argument, nullptr, 'V'},
                               {nullptr, 0, nullptr, 0}};

// Resolutions a PNG may be drawn at: from a thumbnail to the finest printers.
constexpr long kLowestDpi = 10;
// The --dpi message in outputOption spells out 10 and 1200, so it must change along with these two
// limits.
constexpr long kHighestDpi = 1200;

std::string optionName(const char* argument) {
  const std::string text = printable(argument);
  // With no '=' find gives npos, and substr then keeps the whole text.
  return text.substr(0, text.find('='));
}

// getopt_long says "unrecognized" for an abbreviation of two or more long options as well; GNU's
// message names them. `argument` is "--NAME" or "--NAME=VALUE"; empty when NAME abbreviates at
// most one option (an exact name never comes here).
std::string ambiguityOf(const char* argument) {
  std::string_view name = argument + 2;
  name = name.substr(0, name.find('='));
  std::string possibilities;
  int count = 0;
  for (const option& entry : kOptions) {
    // For "--no" both no-header and no-progress match, so count is 2 and both are named. The null
    // name is the table's last row.
    if (entry.name != nullptr && std::string_view(entry.name).starts_with(name)) {
      possibilities += std::string(" '--") + entry.name + "'";
      ++count;
    }
  }
  // An empty name, as in "--=x", is a prefix of every entry and would list the whole table.
  if (name.empty() || count < 2) return {};
  return "option '" + optionName(argument) + "' is ambiguous; possibilities:" + possibilities;
}

// getopt's own wording, with the program's name rather than the path it was started by.
std::string getoptError(int result, char** argv) {
  const char* argument = argv[optind - 1];
  const bool isLong = argument[0] == '-' && argument[1] == '-';
  // The ':' that opens the option string in parseOptions makes getopt return ':' for a missing
  // argument, which sets it apart from the '?' of other errors.
  if (result == ':') {
    return isLong
               ? "option '" + optionName(argument) + "' requires an argument"
               : std::string("option requires an argument -- '") + static_cast<char>(optopt) + "'";
  }
  // getopt_long leaves optopt at 0 for a long name that it cannot match to a single option.
  if (optopt == 0) {
    const std::string ambiguity = isLong ? ambiguityOf(argument) : std::string();
    return ambiguity.empty() ? "unrecognized option '" + printable(argument) + "'" : ambiguity;
  }
  if (isLong) return "option '" + optionName(argument) + "' doesn't allow an argument";
  return std::string("invalid option -- '") + static_cast<char>(optopt) + "'";
}

struct FormShape {
  std::size_t operands;
  const char* usage;
};

// A list file is looked at first because its operands come from its lines, whatever the form:
// --list with --change still takes none here.
FormShape shapeOf(const Request& request) {
  if (request.listFile) return {0, "--list FILE takes no further arguments"};
  switch (request.form) {
    case Form::pair:
      return {2, "expected RX TX (two frequencies in MHz)"};
    case Form::decode:
      return {2, "--decode expects RXBITS TXBITS (15 binary digits each)"};
    case Form::change:
      return {4, "--change expects OLDRX OLDTX NEWRX NEWTX"};
  }
  return {0, ""};
}

std::optional<PictureFormat> pictureNamed(std::string_view name) {
  if (name == "svg") return PictureFormat::svg;
  if (name == "pdf") return PictureFormat::pdf;
  if (name == "png") return PictureFormat::png;
  return std::nullopt;
}

// -f, -o, --paper and --dpi; the usage error, or empty.
std::string outputOption(int option, const char* value, Request& request) {
  if (option == 'f') {
    const auto format = formatNamed(value);
    const auto picture = pictureNamed(value);
    if (!format && !picture) {
      return "invalid format '" + printable(value) +
             "' (one of table, bits, csv, json, jsonl, chirp, svg, pdf, png)";
    }
    // Both fields are set on each -f, so the last one wins outright: "-f svg -f csv" ends as csv
    // with no picture. A picture leaves format at table, which keeps the bits rule in shapeError
    // from applying to it.
    request.format = format.value_or(Format::table);
    request.picture = picture.value_or(PictureFormat::none);
  } else if (option == 'o') {
    // An empty outputFile means standard output, so an empty name would look as if -o had not been
    // given.
    if (*value == '\0') return "-o needs a file name";
    request.outputFile = value;
  } else if (option == kPaper) {
    const std::string_view paper = value;
    if (paper != "a4" && paper != "letter") {
      return "invalid paper '" + printable(value) + "' (a4 or letter)";
    }
    request.paper = paper == "a4" ? Paper::a4 : Paper::letter;
  } else {
    char* end = nullptr;
    const long dpi = std::strtol(value, &end, 10);
    // "300dpi" stops at the 'd' and an empty value reads no digits, so both are refused. A number
    // too large for long comes back as the largest or smallest long and fails the range check,
    // which also makes the cast to int below lossless.
    if (end == value || *end != '\0' || dpi < kLowestDpi || dpi > kHighestDpi) {
      return "invalid --dpi '" + printable(value) + "' (a whole number from 10 to 1200)";
    }
    request.dpi = static_cast<int>(dpi);
  }
  return {};
}

// One option as getopt_long returned it, taken into `request`; the usage error it makes, or
// empty. `forms` counts --decode and --change.
std::string takeOption(int result, char** argv, Request& request, int& forms) {
  switch (result) {
    case 'f':
    case 'o':
    case kPaper:
    case kDpi:
      return outputOption(result, optarg, request);
    case kListFormat:
      if (const auto listFormat = listFormatNamed(optarg)) {
        request.listFormat = *listFormat;
        return {};
      }
      return "invalid list format '" + printable(optarg) + "' (plain or chirp)";
    case kList:
      request.listFile = optarg;
      return {};
    case kDecode:
    case kChange:
      request.form = result == kDecode ? Form::decode : Form::change;
      // request.form holds just the last form given, so the count is what shows that there was
      // more than one.
      ++forms;
      return {};
    case kNoHeader:
      request.header = false;
      return {};
    case kProgress:
    case kNoProgress:
      request.progress = result == kProgress;
      return {};
    case 'q':
    case 's':
      (result == 'q' ? request.quiet : request.strict) = true;
      return {};
    default:
      return getoptError(result, argv);
  }
}

// What is wrong with the whole request, or empty.
std::string shapeError(const Request& request, int forms) {
  if (forms > 1) return "--decode and --change are separate forms; give one";
  // guess cannot be named on the command line (listFormatNamed has no such word), so any other
  // value means that --list-format was given.
  if (request.listFormat != ListFormat::guess &&
      (request.form != Form::pair || !request.listFile)) {
    return "--list-format is for --list of channels (not with --decode or --change)";
  }
  // The count must match exactly: RX TX with a third operand is refused with the same text as RX
  // alone.
  if (request.operands.size() != shapeOf(request).operands) return shapeOf(request).usage;
  if (request.format == Format::bits && request.form != Form::pair) {
    return "--format=bits is for RX TX and --list";
  }
  if (request.picture != PictureFormat::none && request.form == Form::decode) {
    return "-f svg, pdf and png are for RX TX, --list and --change";
  }
  // 0 is free to mean "no --dpi" because outputOption accepts nothing below 10.
  const bool pictureOptions = !request.outputFile.empty() || request.paper || request.dpi != 0;
  if (pictureOptions && request.picture == PictureFormat::none) {
    return "-o, --paper and --dpi are for -f svg, pdf and png";
  }
  return {};
}

}  // namespace

std::optional<Format> formatNamed(std::string_view name) {
  if (name == "table") return Format::table;
  if (name == "bits") return Format::bits;
  if (name == "csv") return Format::csv;
  if (name == "json") return Format::json;
  if (name == "jsonl") return Format::jsonl;
  if (name == "chirp") return Format::chirp;
  return std::nullopt;
}

std::optional<ListFormat> listFormatNamed(std::string_view name) {
  if (name == "plain") return ListFormat::plain;
  if (name == "chirp") return ListFormat::chirp;
  return std::nullopt;
}

ParsedOptions parseOptions(int argc, char** argv) {
  ParsedOptions parsed;
  int forms = 0;
  opterr = 0;  // the messages are ours
  optind = 0;  // a full new scan
  for (int result; (result = getopt_long(argc, argv, ":f:o:qshV", kOptions, nullptr)) != -1;) {
    // --help and --version answer at once, whatever follows; as an option's argument
    // (--list --help) they are that argument, as getopt_long takes them.
    if (result == 'h' || result == 'V') {
      // Returns before shapeError, so --help needs no operands; a bad option that stands before it
      // is still reported instead.
      parsed.request.answer = result == 'h' ? Answer::help : Answer::version;
      return parsed;
    }
    parsed.usageError = takeOption(result, argv, parsed.request, forms);
    if (!parsed.usageError.empty()) return parsed;
  }
  // getopt_long by default moves the operands behind the options as it scans, so they start at
  // optind even when typed between options.
  for (int i = optind; i < argc; ++i) parsed.request.operands.emplace_back(argv[i]);
  parsed.usageError = shapeError(parsed.request, forms);
  return parsed;
}

}  // namespace dmcal::workbench
