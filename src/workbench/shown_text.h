// Text that comes from data (list labels, file names, rejected fields) made safe to show: no byte
// of it ever reaches a terminal as a control character.
#pragma once

#include <string>
#include <string_view>

namespace dmcal::workbench {

// Appends `bytes` with every control byte (00-1F, 7F), every C1 control (U+0080-U+009F) and every
// byte that is not part of a well-formed character written as \xNN, and a backslash as \\. With
// `utf8` false only printable ASCII passes.
void appendShown(std::string& out, std::string_view bytes, bool utf8);

std::string shown(std::string_view bytes, bool utf8 = true);

}  // namespace dmcal::workbench
