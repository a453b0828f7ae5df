#include "workbench/line_controls.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "posix/descriptor_io.h"
#include "posix/files.h"

namespace dmcal::workbench {
namespace {

// The compiled entry's layout (term(5)): a header of six little-endian 16-bit numbers (the magic,
// then the sizes of the names, the flags, the numbers, the string offsets and the string table),
// then those parts in that order, the numbers starting on an even byte. Numbers are 16 bits wide
// in the legacy format and 32 in the extended one.
constexpr int kLegacyMagic = 0432;
constexpr int kWideMagic = 01036;
constexpr std::size_t kHeaderSize = 12;
// The places of the capabilities read, in terminfo's fixed order.
constexpr std::size_t kGenericFlag = 6;       // gn
constexpr std::size_t kHardCopyFlag = 7;      // hc
constexpr std::size_t kCarriageReturn = 2;    // cr
constexpr std::size_t kClearToEndOfLine = 6;  // el
// Entries are a few kilobytes; anything much larger is not one.
constexpr std::size_t kLargestEntry = 1 << 16;

int number16(std::string_view bytes, std::size_t at) {
  const auto low = static_cast<std::uint8_t>(bytes[at]);
  const auto high = static_cast<std::uint8_t>(bytes[at + 1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
}

std::optional<std::string> wholeFile(const std::string& path) {
  const posix::Opened opened = posix::openToRead(path);
  if (opened.fd < 0) return std::nullopt;
  std::string bytes(kLargestEntry, '\0');
  std::size_t used = 0;
  for (;;) {
    const posix::IoResult got =
        posix::readSome(opened.fd, bytes.data() + used, bytes.size() - used, {-1, false, false});
    if (got.outcome != posix::Outcome::done || (used += got.count) == bytes.size()) break;
  }
  posix::closeDescriptor(opened.fd);
  bytes.resize(used);
  return bytes;
}

// A string capability without its padding ($<5>): a terminal that needs it is long gone, and
// the line is not redrawn often enough to need it.
std::string withoutPadding(std::string_view text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t close = text.find('>', i);
    if (text.substr(i, 2) == "$<" && close != std::string_view::npos) {
      i = close;
    } else {
      plain += text[i];
    }
  }
  return plain;
}

class CompiledEntry {
 public:
  explicit CompiledEntry(std::string bytes) : bytes_(std::move(bytes)) { parse(); }

  bool valid() const { return valid_; }
  bool flag(std::size_t index) const { return index < flags_ && bytes_[flagsAt_ + index] == 1; }
  // Empty where the entry lacks it.
  std::string string(std::size_t index) const {
    if (index >= strings_) return {};
    const int offset = number16(bytes_, offsetsAt_ + 2 * index);
    if (offset < 0 || static_cast<std::size_t>(offset) >= tableSize_) return {};
    const std::string_view table(bytes_.data() + tableAt_, tableSize_);
    const std::string_view rest = table.substr(static_cast<std::size_t>(offset));
    return withoutPadding(rest.substr(0, rest.find('\0')));
  }

 private:
  void parse() {
    if (bytes_.size() < kHeaderSize) return;
    const int magic = number16(bytes_, 0);
    if (magic != kLegacyMagic && magic != kWideMagic) return;
    int sizes[5];
    for (int i = 0; i < 5; ++i) {
      sizes[i] = number16(bytes_, 2 + 2 * static_cast<std::size_t>(i));
      if (sizes[i] < 0) return;
    }
    const auto [names, flags, numbers, strings, table] = sizes;
    flagsAt_ = kHeaderSize + static_cast<std::size_t>(names);
    flags_ = static_cast<std::size_t>(flags);
    std::size_t numbersAt = flagsAt_ + flags_;
    numbersAt += numbersAt % 2;
    offsetsAt_ = numbersAt + static_cast<std::size_t>(numbers) * (magic == kWideMagic ? 4 : 2);
    strings_ = static_cast<std::size_t>(strings);
    tableAt_ = offsetsAt_ + 2 * strings_;
    tableSize_ = static_cast<std::size_t>(table);
    valid_ = tableAt_ + tableSize_ <= bytes_.size();
  }

  std::string bytes_;
  bool valid_ = false;
  std::size_t flagsAt_ = 0, flags_ = 0, offsetsAt_ = 0, strings_ = 0, tableAt_ = 0, tableSize_ = 0;
};

// An entry is filed under its first character, as a letter or (on some systems) in hexadecimal.
std::optional<std::string> entryFile(const std::string& folder, const std::string& term) {
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term[0]));
  for (const std::string& sub : {term.substr(0, 1), std::string(hex)}) {
    if (auto bytes = wholeFile(folder + "/" + sub + "/" + term)) return bytes;
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> terminfoFolders() {
  static const char* const kSystem[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
  std::vector<std::string> folders;
  const auto add = [&folders](std::string_view folder) {
    if (!folder.empty()) folders.emplace_back(folder);
  };
  const char* own = std::getenv("TERMINFO");
  add(own != nullptr ? own : "");
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    add(std::string(home) + "/.terminfo");
  }
  bool systemAdded = false;
  if (const char* listed = std::getenv("TERMINFO_DIRS")) {
    std::string_view rest = listed;
    for (;;) {
      const std::size_t colon = rest.find(':');
      const std::string_view folder = rest.substr(0, colon);
      if (folder.empty() && !systemAdded) {  // an empty folder stands for the system's
        for (const char* system : kSystem) add(system);
        systemAdded = true;
      }
      add(folder);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  if (!systemAdded) {
    for (const char* system : kSystem) add(system);
  }
  return folders;
}

std::optional<LineControls> lineControls(const char* term,
                                         const std::vector<std::string>& folders) {
  // A name with a slash would leave the folders.
  if (term == nullptr || *term == '\0' || std::string_view(term).find('/') != std::string::npos) {
    return std::nullopt;
  }
  for (const std::string& folder : folders) {
    std::optional<std::string> bytes = entryFile(folder, term);
    if (!bytes) continue;
    const CompiledEntry entry(std::move(*bytes));
    if (!entry.valid() || entry.flag(kHardCopyFlag) || entry.flag(kGenericFlag)) {
      return std::nullopt;
    }
    // An entry without cr returns with the ASCII CR.
    std::string toStart = entry.string(kCarriageReturn);
    LineControls controls{toStart.empty() ? std::string(1, '\r') : std::move(toStart),
                          entry.string(kClearToEndOfLine)};
    if (controls.clearToEnd.empty()) return std::nullopt;
    return controls;
  }
  return LineControls{"\r", "\x1b[K"};
}

}  // namespace dmcal::workbench
