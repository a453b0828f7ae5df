#include "workbench/options.h"

#include <getopt.h>

#include <cstddef>

#include "workbench/shown_text.h"

namespace dmcal::workbench {
namespace {

// Long-only options have values above every character, so that getopt's optopt tells them apart
// from a short option.
enum : int { kList = 256, kDecode, kChange };

constexpr option kOptions[] = {{"format", required_argument, nullptr, 'f'},
                               {"list", required_argument, nullptr, kList},
                               {"decode", no_argument, nullptr, kDecode},
                               {"change", no_argument, nullptr, kChange},
                               {nullptr, 0, nullptr, 0}};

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

}  // namespace

ParsedOptions parseOptions(int argc, char** argv) {
  ParsedOptions parsed;
  Request& request = parsed.request;
  int forms = 0;
  opterr = 0;  // the messages are ours
  optind = 0;  // a full new scan
  for (int result; (result = getopt_long(argc, argv, ":f:", kOptions, nullptr)) != -1;) {
    switch (result) {
      case 'f':
        if (const auto format = formatNamed(optarg)) {
          request.format = *format;
        } else {
          parsed.usageError =
              "invalid format '" + shown(optarg) + "' (one of table, bits, csv, json)";
          return parsed;
        }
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
  }
  return parsed;
}

}  // namespace dmcal::workbench
