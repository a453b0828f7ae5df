// A text set beside others on one line (a list's label, a file's name): its own run of writing
// direction, so that a right-to-left label or a direction control in it (U+202E) cannot carry over
// into the numbers after it, on the drawing or in the text a viewer takes from it.
#pragma once

#include <string>
#include <string_view>

namespace dmcal::picture {

// `utf8` between U+2068 (first strong isolate) and U+2069 (pop directional isolate); inside,
// a U+2069 that closes nothing of the text's own is left out, and each embedding, override or
// isolate the text leaves open is closed, so that the isolate ends where the text does.
std::string isolatedText(std::string_view utf8);

}  // namespace dmcal::picture
