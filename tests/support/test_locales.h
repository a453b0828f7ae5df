// Chinese locales made for the tests (the machine may have none installed), kept in the scratch
// directory for later runs. Each is made under a name of its own and renamed, so that tests
// running side by side never see half of one.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/scratch_directory.h"

namespace dmcal::test {

// What a test skipping for want of a locale adds to its reason.
inline constexpr const char* kLocalesPackage = " (its sources come with the package locales)";

// The directory to name in LOCPATH for the locale zh_CN.CHARMAP (GB18030, GB2312, ...); empty
// when the locale tools are missing.
inline std::string chineseLocaleDir(const std::string& charmap) {
  const std::string dir = tempDir() + "dmcal-test-locales";
  const std::string locale = dir + "/zh_CN." + charmap;
  struct stat st {};
  if (stat((locale + "/LC_CTYPE").c_str(), &st) == 0) return dir;
  mkdir(dir.c_str(), 0755);
  const std::string building = locale + "." + std::to_string(getpid());
  const std::string command =
      "localedef -i zh_CN -f " + charmap + " " + building + " >/dev/null 2>&1";
  [[maybe_unused]] const int ignored = std::system(command.c_str());
  if (rename(building.c_str(), locale.c_str()) != 0) {
    [[maybe_unused]] const int removed = std::system(("rm -rf " + building).c_str());
  }
  return stat((locale + "/LC_CTYPE").c_str(), &st) == 0 ? dir : std::string();
}

}  // namespace dmcal::test
