// Locales the tests make for themselves, since the machine may have none of them installed.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/scratch_directory.h"

namespace dmcal::test {

// A GB18030 locale made for the tests (the machine may have none installed), kept in the temporary
// directory for later runs; empty when the locale tools are missing. Made under a name of its own
// and renamed, so that tests running side by side never see half of one.
inline std::string gb18030LocaleDir() {
  const std::string dir = tempDir() + "dmcal-test-locales";
  const std::string locale = dir + "/zh_CN.GB18030";
  struct stat st {};
  if (stat((locale + "/LC_CTYPE").c_str(), &st) == 0) return dir;
  mkdir(dir.c_str(), 0755);
  const std::string building = locale + "." + std::to_string(getpid());
  const std::string command = "localedef -i zh_CN -f GB18030 " + building + " >/dev/null 2>&1";
  [[maybe_unused]] const int ignored = std::system(command.c_str());
  if (rename(building.c_str(), locale.c_str()) != 0) {
    [[maybe_unused]] const int removed = std::system(("rm -rf " + building).c_str());
  }
  return stat((locale + "/LC_CTYPE").c_str(), &st) == 0 ? dir : std::string();
}

}  // namespace dmcal::test
