// The fifteen fixed texts of the main program.
#pragma once

#include "console/bytestring.h"

namespace dmcal::texts {

// Without extern, these namespace-scope constants would have internal linkage, and texts.cpp's
// definitions would be invisible to other files.
extern const ByteString emptyText;
extern const ByteString bannerText;
extern const ByteString creditText;
extern const ByteString titleText;
extern const ByteString legendText;
extern const ByteString rxPromptText;
extern const ByteString txPromptText;
extern const ByteString spaceText;
extern const ByteString resultTitleText;
extern const ByteString rxLabelText;
extern const ByteString mhzText;
extern const ByteString txLabelText;
// Unlike mhzText it brings its own leading space; statement 54 ends the TX heading with it.
extern const ByteString spacedMhzText;
extern const ByteString equalsText;
extern const ByteString farewellText;

}  // namespace dmcal::texts
