#include "workbench/options.h"

#include <getopt.h>

#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "workbench/shown_text.h"

namespace dmcal::workbench {
namespace {

// Long-only options have values above every character, so that getopt's optopt tells them apart
// from a short option.
enum : int { kList = 256, kDecode, kChange, kPaper, kDpi };

constexpr option kOptions[] = {
    {"format", required_argument, nullptr, 'f'}, {"list", required_argument, nullptr, kList},
    {"decode", no_argument, nullptr, kDecode},   {"change", no_argument, nullptr, kChange},
    {"output", required_argument, nullptr, 'o'}, {"paper", required_argument, nullptr, kPaper},
    {"dpi", required_argument, nullptr, kDpi},   {nullptr, 0, nullptr, 0}};

// Resolutions a PNG may be drawn at: from a thumbnail to the finest printers.
constexpr long kLowestDpi = 10;
constexpr long kHighestDpi = 1200;

std::string optionName(const char* argument) {
  const std::string text = shown(argument);
  return text.substr(0, text.find('='));
}

// getopt's own wording, with the program's name rather than the path it was started by.
std::string getoptError(int result, char** argv) {
  const char* argument = argv[optind - 1];
  const bool isLong = argument[0] == '-' && argument[1] == '-';
  if (result == ':') {
    return isLong
               ? "option '" + optionName(argument) + "' requires an argument"
               : std::string("option requires an argument -- '") + static_cast<char>(optopt) + "'";
  }
  if (optopt == 0) return "unrecognized option '" + shown(argument) + "'";
  if (optopt >= kList) return "option '" + optionName(argument) + "' doesn't allow an argument";
  return std::string("invalid option -- '") + static_cast<char>(optopt) + "'";
}

struct FormShape {
  std::size_t operands;
  const char* usage;
};

FormShape shapeOf(Form form) {
  switch (form) {
    case Form::pair:
      return {2, "expected RX TX (two frequencies in MHz)"};
    case Form::list:
      return {0, "--list FILE takes no further arguments"};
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

// -f, -o, --paper and --dpi; an error text, or empty.
std::string pictureOption(int option, const char* value, Request& request) {
  if (option == 'f') {
    const auto format = formatNamed(value);
    const auto picture = pictureNamed(value);
    if (!format && !picture) {
      return "invalid format '" + shown(value) + "' (one of table, bits, csv, json, svg, pdf, png)";
    }
    request.format = format.value_or(Format::table);
    request.picture = picture.value_or(PictureFormat::none);
  } else if (option == 'o') {
    if (*value == '\0') return "-o needs a file name";
    request.outputFile = value;
  } else if (option == kPaper) {
    const std::string_view paper = value;
    if (paper != "a4" && paper != "letter")
      return "invalid paper '" + shown(value) + "' (a4 or letter)";
    request.paper = paper == "a4" ? Paper::a4 : Paper::letter;
  } else {
    char* end = nullptr;
    const long dpi = std::strtol(value, &end, 10);
    if (end == value || *end != '\0' || dpi < kLowestDpi || dpi > kHighestDpi) {
      return "invalid --dpi '" + shown(value) + "' (a whole number from 10 to 1200)";
    }
    request.dpi = static_cast<int>(dpi);
  }
  return {};
}

}  // namespace

ParsedOptions parseOptions(int argc, char** argv) {
  ParsedOptions parsed;
  Request& request = parsed.request;
  int forms = 0;
  bool pictureOptions = false;
  opterr = 0;  // the messages are ours
  optind = 0;  // a full new scan
  for (int result; (result = getopt_long(argc, argv, ":f:o:", kOptions, nullptr)) != -1;) {
    switch (result) {
      case 'f':
      case 'o':
      case kPaper:
      case kDpi:
        parsed.usageError = pictureOption(result, optarg, request);
        if (!parsed.usageError.empty()) return parsed;
        pictureOptions = pictureOptions || result != 'f';
        break;
      case kList:
        request.form = Form::list, request.listFile = optarg, ++forms;
        break;
      case kDecode:
        request.form = Form::decode, ++forms;
        break;
      case kChange:
        request.form = Form::change, ++forms;
        break;
      default:
        parsed.usageError = getoptError(result, argv);
        return parsed;
    }
  }
  for (int i = optind; i < argc; ++i) request.operands.emplace_back(argv[i]);
  if (forms > 1) {
    parsed.usageError = "--list, --decode and --change are separate forms; give one";
  } else if (request.operands.size() != shapeOf(request.form).operands) {
    parsed.usageError = shapeOf(request.form).usage;
  } else if (request.format == Format::bits &&
             (request.form == Form::decode || request.form == Form::change)) {
    parsed.usageError = "--format=bits is for RX TX and --list";
  } else if (request.picture != PictureFormat::none && request.form == Form::decode) {
    parsed.usageError = "-f svg, pdf and png are for RX TX, --list and --change";
  } else if (pictureOptions && request.picture == PictureFormat::none) {
    parsed.usageError = "-o, --paper and --dpi are for -f svg, pdf and png";
  }
  return parsed;
}

}  // namespace dmcal::workbench
