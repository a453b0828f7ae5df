// The font caches that fontconfig (below Pango) fills on first use and keeps for the life of the
// process, which LeakSanitizer would report at exit in a sanitizer build. A program that draws
// names them in its __lsan_default_suppressions hook, which only a sanitizer build calls.
#pragma once

namespace dmcal::picture {

inline constexpr char kLibraryCaches[] = "leak:libfontconfig.so\nleak:libpango\nleak:libglib\n";

}  // namespace dmcal::picture
