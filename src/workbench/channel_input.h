// A channel from two frequency texts: both read, the arithmetic run, the warnings made.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calc/diode_arithmetic.h"

namespace dmcal::workbench {

struct ChannelInput {
  DiodeResult result;
  std::string error;                  // why the channel cannot be computed, or empty
  std::vector<std::string> warnings;  // each a complete message without "dmcal: "
};

// `rxName` and `txName` name the two frequencies in messages ("RX", "new TX").
ChannelInput channelFrom(std::string_view rxText, std::string_view txText,
                         std::string_view rxName = "RX", std::string_view txName = "TX");

}  // namespace dmcal::workbench
