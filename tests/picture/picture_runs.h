// Running the programs the picture tests read back: dmcal itself, and the tools that are not ours
// (rsvg-convert, pdfinfo, pdftotext, pdftoppm, xmllint), in a UTF-8 locale whatever the caller's;
// and the names a run leaves in a folder.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "support/process_run.h"

namespace dmcal::test {

// A program not ours that reads a picture back, and the Debian package it comes in.
struct Tool {
  const char* path;
  const char* package;
};
inline constexpr Tool kXmllint{"/usr/bin/xmllint", "libxml2-utils"};
inline constexpr Tool kRsvgConvert{"/usr/bin/rsvg-convert", "librsvg2-bin"};
inline constexpr Tool kPdfinfo{"/usr/bin/pdfinfo", "poppler-utils"};
inline constexpr Tool kPdftotext{"/usr/bin/pdftotext", "poppler-utils"};
inline constexpr Tool kPdftoppm{"/usr/bin/pdftoppm", "poppler-utils"};

// Why a test cannot read its pictures back: the tools of `tools` missing here, each with its
// package; empty when every one is there.
inline std::string missingTools(std::initializer_list<Tool> tools) {
  std::string missing;
  for (const Tool& tool : tools) {
    if (access(tool.path, X_OK) == 0) continue;
    missing += (missing.empty() ? "missing " : ", ") + std::string(tool.path) + " (package " +
               tool.package + ")";
  }
  return missing;
}

inline ProcessResult run(std::vector<std::string> argv, std::string input = "",
                         std::vector<std::pair<std::string, std::string>> env = {
                             {"LC_ALL", "C.UTF-8"}}) {
  ProcessOptions options;
  options.argv = std::move(argv);
  options.stdinBytes = std::move(input);
  options.env = std::move(env);
  return runProcess(options);
}

inline ProcessResult dmcal(std::vector<std::string> args, std::string input = "") {
  args.insert(args.begin(), DMCAL_BINARY);
  return run(std::move(args), std::move(input));
}

inline int statusOf(const ProcessResult& result) {
  return result.status && result.status->exited ? result.status->code : -1;
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The names in `folder`, sorted.
inline std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  for (dirent* entry; dir != nullptr && (entry = readdir(dir)) != nullptr;) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  if (dir != nullptr) closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// Page `page` of a PDF as a PNG at `dpi`, made by pdftoppm (grey levels only with `gray`).
inline bool pdfPage(const std::string& pdf, int page, int dpi, const std::string& png,
                    bool gray = false) {
  std::vector<std::string> args = {
      kPdftoppm.path,       "-r", std::to_string(dpi),  "-png",       "-f",
      std::to_string(page), "-l", std::to_string(page), "-singlefile"};
  if (gray) args.push_back("-gray");
  args.push_back(pdf);
  args.push_back(png.substr(0, png.size() - 4));  // pdftoppm adds ".png"
  return statusOf(run(args)) == 0;
}

// A word of a PDF's text and where it stands, in points, as pdftotext -bbox finds it.
struct PdfWord {
  double left, top, right;
  std::string text;
};

inline std::vector<PdfWord> pdfWords(const std::string& pdf) {
  const std::string html = run({kPdftotext.path, "-bbox", pdf, "-"}).out;
  std::vector<PdfWord> words;
  const auto number = [&html](std::size_t from, const char* name) {
    const std::size_t at = html.find(name, from);
    return at == std::string::npos ? -1.0 : std::stod(html.substr(at + std::string(name).size()));
  };
  for (std::size_t at = html.find("<word "); at != std::string::npos;
       at = html.find("<word ", at + 1)) {
    const std::size_t open = html.find('>', at), close = html.find("</word>", at);
    if (open == std::string::npos || close == std::string::npos) break;
    words.push_back({number(at, "xMin=\""), number(at, "yMin=\""), number(at, "xMax=\""),
                     html.substr(open + 1, close - open - 1)});
  }
  return words;
}

}  // namespace dmcal::test
