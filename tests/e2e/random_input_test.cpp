// Whole runs of the real binary on random standard input: streams of every byte value with CR
// at random places, from a few bytes to megabytes. Every run has to end by itself, with nothing on
// standard error, a well-formed output stream and the status of the way the stream ends. The seed
// is fixed; a failing input is saved so that it can be run again by hand.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <vector>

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
  // The ways of ending that the profile's runs reach, each at least once: together the profiles
  // reach every way a run can end on its input, not just the first of them.
  std::vector<RunEnding> reaches;
};

// gtest prints a parameter by its name.
void PrintTo(const Profile& profile, std::ostream* os) {
  *os << profile.name;
}

const Profile kProfiles[] = {
    {"EveryByteShort", 150, 4096, 0.0, true, false, false, false, {RunEnding::breakStop}},
    {"EveryByteBut03CrNowAndThen", 60, 65536, 1.0 / 64, false, false, false, false, {}},
    {"EveryByteBut03CrOften", 60, 4096, 1.0 / 6, false, false, false, false, {}},
    {"EveryByteBut03NoCr", 10, 20000, 0.0, false, false, false, false, {}},
    {"NumberBytes", 300, 96, 0.06, true, true, false, false, {RunEnding::complete}},
    {"MegabyteCrEveryFewHundredBytes",
     1,
     1 << 20,
     1.0 / 300,
     false,
     false,
     true,
     true,
     {RunEnding::inputPastEnd}},
    {"TwoMegabytesCrNowAndThen",
     1,
     2 << 20,
     1.0 / 64,
     false,
     false,
     true,
     true,
     {RunEnding::inputPastEnd}},
    {"MegabyteOneLine", 1, 1 << 20, 0.0, false, false, true, true, {RunEnding::inputPastEnd}},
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

// Where one run went wrong; empty when it ended as a run on that input should.
std::string faultOf(const ProcessResult& run, RunEnding& ending) {
  if (!run.status || !run.status->exited || !run.err.empty()) {
    return (run.status ? toString(*run.status) : std::string("hung, killed")) + ", stderr \"" +
           run.err + "\"";
  }
  const StreamCheck check = checkRedirectedStream(run.out);
  if (!check.ok() || check.ending == RunEnding::none) return check.error;
  if (*run.status != ExitStatus::withCode(statusOf(check.ending))) {
    return toString(*run.status) + " after a run that ended as " + toString(check.ending);
  }
  ending = check.ending;
  return {};
}

// The profiles run side by side, each from a seed of its own.
class RandomInput : public ::testing::TestWithParam<Profile> {};

TEST_P(RandomInput, EveryRunEndsByItselfWithAWellFormedStream) {
  const Profile& profile = GetParam();
  std::mt19937_64 rng(0x646d63616cULL + static_cast<std::uint64_t>(&profile - kProfiles));
  std::map<RunEnding, int> endings;
  for (int i = 0; i < profile.runs; ++i) {
    const std::string input = generate(profile, rng);
    RunEnding ending = RunEnding::none;
    const std::string fault = faultOf(runProcess(dmcalWithInput(input)), ending);
    const std::string name = std::string(profile.name) + "_" + std::to_string(i);
    if (!fault.empty()) {
      ADD_FAILURE() << "run " << i << ": " << fault << "; input saved to "
                    << saveInput(input, name);
      continue;
    }
    ++endings[ending];
  }
  for (const RunEnding ending : profile.reaches) EXPECT_GT(endings[ending], 0) << toString(ending);
  for (const auto& [ending, count] : endings) {
    std::printf("%s: %d runs\n", toString(ending), count);
  }
}

INSTANTIATE_TEST_SUITE_P(Profiles, RandomInput, ::testing::ValuesIn(kProfiles),
                         [](const auto& info) { return std::string(info.param.name); });

// The checker itself: a real run's stream passes, and the same stream with one fault does not.
TEST(StreamChecker, CatchesAFaultInARealRunsStream) {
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
