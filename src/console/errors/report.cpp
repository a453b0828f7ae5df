/*
 * Builds an error report as one string: the message text, then for codes below the start-up
 * failures the place of the fault. The caller passes the fault offset, which serves both for the
 * statement lookup and as the printed address.
 */
#include "console/errors/report.h"

#include "console/errors/errors.h"
#include "console/errors/message_table.h"
#include "console/errors/module_header.h"
#include "console/runtime.h"

namespace dmcal {
namespace {

void appendHex4(std::string& out, std::uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

void appendLocation(std::string& out, std::uint16_t code, std::uint16_t faultOffset) {
  const ModuleHeader* module = runtime().module;
  // From 0x9400 up the location starts at "module ", since the text of 0x9400 already ends in " in
  // ".
  if (code < message::noLineNumber) {
    out += messageText(message::in);
    if (module != nullptr && module->statementTablePosition != 0) {
      out += messageText(message::line);
      if (auto number = lookupStatement(module->statementTable, faultOffset)) {
        out += std::to_string(*number);
        out += messageText(message::of);
      } else {
        // This text ends in " in ", so it replaces both the number and " of ".
        out += messageText(message::noLineNumber);
      }
    }
  }
  out += messageText(message::module);
  // The name has no terminator, so its length is given; padding spaces are printed too.
  if (module != nullptr) out.append(module->name, sizeof module->name);
  out += messageText(message::atAddress);
  appendHex4(out, kCodeSegment);
  out += ':';
  appendHex4(out, faultOffset);
}

}  // namespace

std::string reportBody(std::uint16_t code, std::uint16_t faultOffset) {
  std::string out(messageText(code));
  if (code < message::startupFailures) appendLocation(out, code, faultOffset);
  return out;
}

}  // namespace dmcal
