// Whole runs of the real binary on random standard input: streams of every byte value with CR
// at random places, from a few bytes to megabytes. Every run has to end by itself, with nothing on
// standard error, a well-formed output stream and the status of the way the stream ends. The seed
// is fixed; a failing input is saved so that it can be run again by hand.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>

#include "support/process_run.h"
#include "support/redirected_stream.h"
#include "support/scratch_directory.h"

namespace dmcal::test {
namespace {

// Bytes of typed numbers and of the line editor's keys, for runs that get past the prompts.
constexpr std::string_view kNumberish = "0123456789012345678901234567890123456789 .+-EeDd&HhO!#%,";
constexpr std::string_view kEditing = "\x08\x09\x0b\x0e\x12\x15\x1b\x1c\x1d\x02\x06\x05\x0a";

struct Profile {
  const char* name;
  int runs;
  std::size_t maxLength;
  double crRate;       // chance of a CR in place of each byte
  bool breakByte;      // whether 03 (Ctrl+C, a break) may come
  bool numberBytes;    // mostly number bytes and editing keys instead of all 256 values
  bool exactLength;    // the length is maxLength, not up to it
  bool neverAccepted;  // an "x" before every CR: no line is a number, the run reads to the end
};

constexpr Profile kProfiles[] = {
    {"every byte, short", 150, 4096, 0.0, true, false, false, false},
    {"every byte but 03, CR now and then", 60, 65536, 1.0 / 64, false, false, false, false},
    {"every byte but 03, CR often", 60, 4096, 1.0 / 6, false, false, false, false},
    {"every byte but 03, no CR", 10, 20000, 0.0, false, false, false, false},
    {"number bytes", 300, 96, 0.06, true, true, false, false},
    {"megabyte, CR every few hundred bytes", 1, 1 << 20, 1.0 / 300, false, false, true, true},
    {"two megabytes, CR now and then", 1, 2 << 20, 1.0 / 64, false, false, true, true},
    {"megabyte, one line", 1, 1 << 20, 0.0, false, false, true, true},
};

std::string generate(const Profile& profile, std::mt19937_64& rng) {
  std::uniform_int_distribution<std::size_t> lengthOf(0, profile.maxLength);
  const std::size_t length = profile.exactLength ? profile.maxLength : lengthOf(rng);
  std::uniform_real_distribution<double> chance(0.0, 1.0);
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::string input;
  input.reserve(length);
  while (input.size() < length) {
    if (chance(rng) < profile.crRate) {
      if (profile.neverAccepted) input.push_back('x');
      input.push_back('\r');
      continue;
    }
    char byte;
    if (profile.numberBytes) {
      const double pick = chance(rng);
      if (pick < 0.8) {
        byte = kNumberish[static_cast<std::size_t>(anyByte(rng)) % kNumberish.size()];
      } else if (pick < 0.95) {
        byte = kEditing[static_cast<std::size_t>(anyByte(rng)) % kEditing.size()];
      } else {
        byte = static_cast<char>(anyByte(rng));
      }
    } else {
      byte = static_cast<char>(anyByte(rng));
    }
    if (byte == '\x03' && !profile.breakByte) continue;
    if (byte == '\r' && profile.neverAccepted) input.push_back('x');
    if (byte == '\x03' && profile.numberBytes && chance(rng) < 0.9) continue;
    input.push_back(byte);
  }
  return input;
}

std::string saveInput(const std::string& input, const std::string& name) {
  const std::string path = tempDir() + "dmcal_random_input_" + name;
  std::ofstream(path, std::ios::binary) << input;
  return path;
}

// A completed run and a break succeed; a run that ends on a report has failed.
int statusOf(RunEnding ending) {
  return ending == RunEnding::complete || ending == RunEnding::breakStop ? 0 : 1;
}

TEST(RandomInput, EveryRunEndsByItselfWithAWellFormedStream) {
  std::mt19937_64 rng(0x646d63616cULL);
  std::map<RunEnding, int> endings;
  std::size_t longestRead = 0;  // the most input one run took to its end
  int runNumber = 0;
  for (const Profile& profile : kProfiles) {
    for (int i = 0; i < profile.runs; ++i, ++runNumber) {
      const std::string input = generate(profile, rng);
      const ProcessResult run = runProcess(dmcalWithInput(input));
      std::string where = profile.name;
      where.append(", run ").append(std::to_string(runNumber));
      if (!run.status || !run.status->exited || !run.err.empty()) {
        ADD_FAILURE() << where << ": "
                      << (run.status ? toString(*run.status) : std::string("hung, killed"))
                      << ", stderr \"" << run.err << "\"; input saved to "
                      << saveInput(input, std::to_string(runNumber));
        continue;
      }
      const StreamCheck check = checkRedirectedStream(run.out);
      if (!check.ok() || check.ending == RunEnding::none) {
        ADD_FAILURE() << where << ": " << check.error << "; input saved to "
                      << saveInput(input, std::to_string(runNumber));
        continue;
      }
      if (*run.status != ExitStatus::withCode(statusOf(check.ending))) {
        ADD_FAILURE() << where << ": " << toString(*run.status) << " after a run that ended as "
                      << toString(check.ending) << "; input saved to "
                      << saveInput(input, std::to_string(runNumber));
        continue;
      }
      ++endings[check.ending];
      if (check.ending == RunEnding::inputPastEnd)
        longestRead = std::max(longestRead, input.size());
    }
  }
  // The streams reach every way a run can end on its input, not just the first of them.
  EXPECT_GT(endings[RunEnding::complete], 0);
  EXPECT_GT(endings[RunEnding::breakStop], 0);
  EXPECT_GT(endings[RunEnding::inputPastEnd], 0);
  EXPECT_GE(longestRead, std::size_t{2} << 20);  // a run read two megabytes to their end
  for (const auto& [ending, count] : endings) {
    std::printf("%s: %d runs\n", toString(ending), count);
  }
}

// The checker itself: a real run's stream passes, and the same stream with one fault does not.
TEST(RandomInput, TheStreamCheckerCatchesAFault) {
  const ProcessResult run = runProcess(dmcalWithInput("abc\r145\r\n145.6\r\n"));
  ASSERT_TRUE(run.status);
  const StreamCheck good = checkRedirectedStream(run.out);
  ASSERT_TRUE(good.ok()) << good.error;
  EXPECT_EQ(good.ending, RunEnding::complete);
  EXPECT_EQ(good.rejectedLines, 1);
  EXPECT_EQ(good.acceptedLines, 2);
  std::vector<std::string> faults(4, run.out);
  faults[0].pop_back();                                // cut short
  faults[1].push_back('x');                            // one byte too many
  faults[2][faults[2].find("Redo")] = 'r';             // a changed text
  faults[3].erase(faults[3].find("\r\n\r\nRedo"), 2);  // a lost end of line
  for (const std::string& fault : faults) EXPECT_FALSE(checkRedirectedStream(fault).ok());
}

}  // namespace
}  // namespace dmcal::test
