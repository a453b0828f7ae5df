#include "console/platform/keyboard/key_decoder.h"

#include <gtest/gtest.h>

#include <random>

namespace dmcal::test {
namespace {

using namespace std::chrono_literals;
using Clock = KeyDecoder::Clock;

const Clock::time_point kStart{};

Key ch(std::uint8_t b) {
  return Key::character(b);
}
Key ext(std::uint8_t s) {
  return Key::extended(s);
}
const Key kEsc = ch(0x1B);
const Key kBad = ext(scan::unencodable);

std::string show(const std::vector<Key>& keys) {
  std::string s;
  char buffer[16];
  for (const Key& k : keys) {
    std::snprintf(buffer, sizeof buffer, k.hasByte() ? "%02X " : "00:%02X ",
                  k.hasByte() ? k.byte : k.scan);
    s += buffer;
  }
  return s;
}

// Everything the bytes give, with whatever waits resolved afterwards.
std::vector<Key> decodeAll(std::string_view bytes, CharsetFamily family = CharsetFamily::utf8) {
  KeyDecoder decoder(family);
  std::vector<Key> keys;
  decoder.feed(bytes, kStart, keys);
  decoder.expire(kStart + 1h, keys);
  return keys;
}

struct Case {
  std::string_view bytes;
  std::vector<Key> keys;
};

// Byte sequences as xterm, VTE, rxvt, tmux and the Linux console send them.
const std::vector<Case>& terminalCases() {
  static const std::vector<Case> cases = {
      // Plain bytes
      {"a", {ch('a')}},
      {"\r", {ch(0x0D)}},
      {"\n", {ch(0x0A)}},
      {"\t", {ch(0x09)}},
      {"\x7f", {ch(0x08)}},
      {"\x08", {ch(0x08)}},
      {std::string_view("\0", 1), {ext(scan::ctrl2)}},
      {"\x03\x1c\x1d\x14", {ch(0x03), ch(0x1C), ch(0x1D), ch(0x14)}},
      // Cursor keys, normal and application mode, with modifiers
      {"\x1b[A\x1b[B\x1b[C\x1b[D",
       {ext(scan::up), ext(scan::down), ext(scan::right), ext(scan::left)}},
      {"\x1bOA\x1bOD", {ext(scan::up), ext(scan::left)}},
      {"\x1b[1;5D\x1b[1;5C", {ext(scan::ctrlLeft), ext(scan::ctrlRight)}},
      {"\x1b[1;2C\x1b[1;2A", {ext(scan::right), ext(scan::up)}},
      {"\x1b[1;5A\x1b[1;3B\x1b[1;9D", {ext(scan::ctrlUp), ext(scan::altDown), ext(scan::altLeft)}},
      {"\x1b[1;7D\x1b[1;6C", {ext(scan::altLeft), ext(scan::ctrlRight)}},
      // Home, End
      {"\x1b[H\x1b[F\x1bOH\x1bOF",
       {ext(scan::home), ext(scan::end), ext(scan::home), ext(scan::end)}},
      {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
       {ext(scan::home), ext(scan::end), ext(scan::home), ext(scan::end)}},
      {"\x1b[1;5H\x1b[1;5F", {ext(scan::ctrlHome), ext(scan::ctrlEnd)}},
      // Ins, Del, PgUp, PgDn
      {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
       {ext(scan::ins), ext(scan::del), ext(scan::pgUp), ext(scan::pgDn)}},
      {"\x1b[5;5~\x1b[6;5~\x1b[3;5~",
       {ext(scan::ctrlPgUp), ext(scan::ctrlPgDn), ext(scan::ctrlDel)}},
      {"\x1b[3;2~", {ext(scan::del)}},
      // Function keys
      {"\x1bOP\x1bOQ\x1bOR\x1bOS",
       {ext(scan::f1), ext(scan::f1 + 1), ext(scan::f1 + 2), ext(scan::f1 + 3)}},
      {"\x1b[11~\x1b[15~\x1b[17~\x1b[21~",
       {ext(scan::f1), ext(scan::f1 + 4), ext(scan::f1 + 5), ext(scan::f1 + 9)}},
      {"\x1b[23~\x1b[24~", {ext(scan::f11), ext(scan::f12)}},
      {"\x1b[[A\x1b[[E", {ext(scan::f1), ext(scan::f1 + 4)}},
      {"\x1b[1;2P\x1b[1;5Q\x1b[1;3S",
       {ext(scan::shiftF1), ext(scan::ctrlF1 + 1), ext(scan::altF1 + 3)}},
      {"\x1b[15;5~\x1b[21;2~", {ext(scan::ctrlF1 + 4), ext(scan::shiftF1 + 9)}},
      {"\x1b[23;2~\x1b[24;5~\x1b[24;3~",
       {ext(scan::shiftF11), ext(scan::ctrlF12), ext(scan::altF12)}},
      {"\x1b[1;6Q\x1b[1;7R", {ext(scan::ctrlF1 + 1), ext(scan::altF1 + 2)}},
      {"\x1b[25~\x1b[34~", {ext(scan::shiftF1 + 2), ext(scan::shiftF1 + 9)}},
      {"\x1bO5P\x1bO2Q", {ext(scan::ctrlF1), ext(scan::shiftF1 + 1)}},
      // Shift+Tab, Alt
      {"\x1b[Z", {ext(scan::shiftTab)}},
      {"\x1b"
       "a\x1bQ\x1bm\x1bL",
       {ext(scan::altA), ext(scan::altQ), ext(scan::altZ + 6), ext(scan::altA + 8)}},
      {"\x1b"
       "1\x1b"
       "0\x1b-\x1b=",
       {ext(scan::alt1), ext(scan::alt1 + 9), ext(scan::altMinus), ext(scan::altEquals)}},
      // rxvt's own forms
      {"\x1b[2^\x1b[7^\x1b[8^", {ext(scan::ctrlIns), ext(scan::ctrlHome), ext(scan::ctrlEnd)}},
      {"\x1b[3$\x1b[c\x1bOd\x1bOc",
       {ext(scan::del), ext(scan::right), ext(scan::ctrlLeft), ext(scan::ctrlRight)}},
      {"\x1b[23$\x1b[2@", {ext(scan::shiftF11), ext(scan::ctrlIns)}},
      // Keypad in application mode
      {"\x1bOM\x1bOp\x1bOy\x1bOj\x1bOX", {ch(0x0D), ch('0'), ch('9'), ch('*'), ch('=')}},
      // Keys reported with all modifiers (modifyOtherKeys, CSI u)
      {"\x1b[27;5;127~\x1b[127;5u\x1b[127u", {ch(0x7F), ch(0x7F), ch(0x08)}},
      {"\x1b[13;5u\x1b[9;2u\x1b[97;3u\x1b[99;5u\x1b[50;5u",
       {ch(0x0A), ext(scan::shiftTab), ext(scan::altA), ch(0x03), ext(scan::ctrl2)}},
      {"\x1b[24030u", {ch(0xD6), ch(0xDD)}},
      // Bracketed paste markers vanish, the text stays
      {"\x1b[200~12\x1b[201~", {ch('1'), ch('2')}},
      // Unknown sequences are consumed whole
      {"x\x1b[?1;2cy", {ch('x'), ch('y')}},
      {"\x1b[<0;10;5Mz", {ch('z')}},
      {"\x1b[I\x1b[O\x1b[E\x1b[1;5E\x1b[G\x1b[99~\x1b[ q\x1b[=5u", {}},
      {"\x1b[[Zq", {ch('q')}},
      // The terminal's answers (a DCS string, the device attributes) are consumed whole, valid
      // or not, and a key cut into by one is kept; ESC P without a parameter byte is Alt+P
      {"x\x1bP1$r4 q\x1b\\y", {ch('x'), ch('y')}},
      {"\x1bP0$r\x1b\\\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c\x1b[?1;2c", {}},
      {"\x1bP>|xterm(390)\x1b\\", {}},
      {"\x1bP1$r\x03", {ch(0x03)}},
      {"\x1bP1$r2 q\x1b[A", {ext(scan::up)}},
      {"\x1bP", {ext(scan::altQ + 9)}},
      {"\x1bPa\x1bP\x03", {ext(scan::altQ + 9), ch('a'), ext(scan::altQ + 9), ch(0x03)}},
      // A control byte breaks a sequence and is kept
      {"\x1b[1\x03", {ch(0x03)}},
      {"\x1b[1;5\x1b[A", {ext(scan::up)}},
      {"\x1b[1\x7f", {ch(0x08)}},
      // ESC followed by something that is no sequence
      {"\x1b\x1b[A", {kEsc, ext(scan::up)}},
      {"\x1b\x01", {kEsc, ch(0x01)}},
      {"\x1b.", {kEsc, ch('.')}},
      {"\x1bO\x03", {ext(scan::altQ + 8), ch(0x03)}},  // Alt+O
      // Characters in UTF-8
      {"\xE5\xB7\x9E", {ch(0xD6), ch(0xDD)}},  // 州
      {"\xC3\xA9", {ch(0xA8), ch(0xA6)}},      // é, a pinyin letter
      {"\xCE\xB1", {ch(0xA6), ch(0xC1)}},      // α
      {"\xE2\x82\xAC", {kBad}},                // € is not in GB2312
      {"\xF0\x9F\x98\x80", {kBad}},            // an emoji
      {"\xC3(", {kBad, ch('(')}},              // broken off
      {"\xFF\xC0\x80", {kBad, kBad, kBad}},    // never UTF-8
      {"\xED\xA0\x80", {kBad}},                // a surrogate
      {"\xE5\xB7", {kBad}},                    // cut off for good
  };
  return cases;
}

TEST(KeyDecoder, TerminalSequences) {
  for (const Case& c : terminalCases()) {
    EXPECT_EQ(show(decodeAll(c.bytes)), show(c.keys))
        << "bytes: " << testing::PrintToString(c.bytes);
  }
}

TEST(KeyDecoder, ByteByByteGivesTheSameKeys) {
  for (const Case& c : terminalCases()) {
    KeyDecoder decoder(CharsetFamily::utf8);
    std::vector<Key> keys;
    Clock::time_point now = kStart;
    for (char b : c.bytes) {
      decoder.feed(std::string_view(&b, 1), now, keys);
      now += 1ms;
    }
    decoder.expire(now + 1h, keys);
    EXPECT_EQ(show(keys), show(c.keys)) << "bytes: " << testing::PrintToString(c.bytes);
  }
}

// Any mix of keys, cut into reads at random points and arriving over time as a terminal sends
// them, loses no key and adds none.
TEST(KeyDecoder, RandomReadsLoseNothing) {
  std::mt19937 rng(7);
  const auto& cases = terminalCases();
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    std::vector<Key> expected;
    for (int n = 0; n < 20; ++n) {
      const Case& c = cases[std::uniform_int_distribution<std::size_t>(0, cases.size() - 1)(rng)];
      if (c.bytes == "\xE5\xB7") continue;  // cut off for good: only at the very end
      bytes += c.bytes;
      expected.insert(expected.end(), c.keys.begin(), c.keys.end());
    }
    KeyDecoder decoder(CharsetFamily::utf8);
    std::vector<Key> keys;
    Clock::time_point now = kStart;
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t length = std::uniform_int_distribution<std::size_t>(1, 7)(rng);
      decoder.feed(std::string_view(bytes).substr(at, length), now, keys);
      at += length;
      now += std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 20)(rng));
    }
    decoder.expire(now + 1h, keys);
    ASSERT_EQ(show(keys), show(expected)) << "round " << round;
  }
}

TEST(KeyDecoder, LoneEscAfterTheTimeout) {
  KeyDecoder decoder(CharsetFamily::utf8);
  std::vector<Key> keys;
  EXPECT_FALSE(decoder.deadline());
  decoder.feed("\x1b", kStart, keys);
  ASSERT_EQ(decoder.deadline(), kStart + KeyDecoder::kLoneEscTimeout);
  decoder.expire(kStart + KeyDecoder::kLoneEscTimeout - 1ms, keys);
  EXPECT_TRUE(keys.empty());
  decoder.expire(kStart + KeyDecoder::kLoneEscTimeout, keys);
  EXPECT_EQ(show(keys), show({kEsc}));
  EXPECT_FALSE(decoder.deadline());
}

TEST(KeyDecoder, TimingDecidesBetweenEscAndASequence) {
  struct Step {
    std::string_view bytes;
    std::chrono::milliseconds at;
  };
  struct TimedCase {
    std::vector<Step> steps;
    std::vector<Key> keys;
  };
  const TimedCase cases[] = {
      {{{"\x1b", 0ms}, {"[A", 10ms}}, {ext(scan::up)}},  // a sequence split in two reads
      {{{"\x1b", 0ms}, {"a", 60ms}}, {kEsc, ch('a')}},   // Esc, then a key: not Alt+A
      {{{"\x1b", 0ms}, {"a", 10ms}}, {ext(scan::altA)}},
      {{{"\x1bO", 0ms}, {"P", 60ms}}, {ext(scan::altQ + 8), ch('P')}},  // Alt+O, then P
      {{{"\x1bP", 0ms}, {"1", 60ms}}, {ext(scan::altQ + 9), ch('1')}},  // Alt+P, then 1
      {{{"\x1bP1$r", 0ms}, {"4 q\x1b\\", 300ms}}, {}},                  // an answer, slowly
      {{{"\x1b[1;", 0ms}, {"5D", 300ms}}, {ext(scan::ctrlLeft)}},       // slow link
      {{{"\x1b[1;", 0ms}, {"5D", 600ms}}, {ch('5'), ch('D')}},          // cut off: dropped
      {{{"\xE5", 0ms}, {"\xB7\x9E", 100ms}}, {ch(0xD6), ch(0xDD)}},
  };
  for (const TimedCase& c : cases) {
    KeyDecoder decoder(CharsetFamily::utf8);
    std::vector<Key> keys;
    for (const Step& s : c.steps) decoder.feed(s.bytes, kStart + s.at, keys);
    decoder.expire(kStart + 1h, keys);
    EXPECT_EQ(show(keys), show(c.keys)) << testing::PrintToString(c.steps.front().bytes);
  }
}

// A GB locale's terminal sends the GB2312 pair as it stands; a character the screen's GB2312
// cannot hold (a four-byte GB18030 one, a GBK extension, a byte that starts none) is one refused
// key, as for UTF-8: none of its bytes, the digits of a four-byte one above all, is entered.
TEST(KeyDecoder, GbTerminalPairsPassAndOtherCharactersAreRefused) {
  const Key refused = ext(scan::unencodable);
  const std::pair<std::string, std::vector<Key>> cases[] = {
      {"\xD6\xDD", {ch(0xD6), ch(0xDD)}},
      {"1\x94\x39\xFC\x36"
       "2",
       {ch('1'), refused, ch('2')}},             // U+1F600 under zh_CN.GB18030
      {"\x81\x40z", {refused, ch('z')}},         // GBK, not GB2312
      {"\x80\xFF", {refused, refused}},          // no character starts so
      {"\xD6\x1b[A", {refused, ext(scan::up)}},  // a pair broken off by a key
      {"\x1b[A\x7f", {ext(scan::up), ch(0x08)}},
  };
  for (const auto& [bytes, keys] : cases) {
    EXPECT_EQ(show(decodeAll(bytes, CharsetFamily::gb)), show(keys))
        << testing::PrintToString(bytes);
  }
}

TEST(KeyDecoder, GarbageNeitherCrashesNorSticks) {
  std::mt19937 rng(11);
  KeyDecoder decoder(CharsetFamily::utf8);
  std::vector<Key> keys;
  std::string garbage(1 << 20, '\0');
  for (char& c : garbage) c = static_cast<char>(rng());
  decoder.feed(garbage, kStart, keys);
  decoder.feed("\x1b[" + std::string(100000, '1') + "A", kStart, keys);  // over-long: dropped
  keys.clear();
  decoder.expire(kStart + 1h, keys);
  keys.clear();
  decoder.feed("z", kStart + 1h, keys);
  EXPECT_EQ(show(keys), show({ch('z')}));
}

// Keys as a terminfo entry names them come before the common forms: vt100's keypad SS3 codes
// are its F5 to F10, the Linux console's ESC Tab is Shift+Tab; an entry's form that the
// decoder knows anyway gives the same key, and sequences the entry does not name keep their
// common meaning.
TEST(KeyDecoder, EntryKeysComeBeforeTheCommonForms) {
  const std::vector<KeySequence> entry = {
      {"\x1bOt", *keyOfCapability("kf5")},
      {"\x1b\t", *keyOfCapability("kcbt")},
      {"\x1bOA", *keyOfCapability("kcuu1")},
      {"\x1b[[A", *keyOfCapability("kf1")},
  };
  const std::vector<Case> cases = {
      {"\x1bOt", {ext(scan::f1 + 4)}},
      {"\x1b\t", {ext(scan::shiftTab)}},
      {"\x1bOA", {ext(scan::up)}},
      {"\x1b[[A", {ext(scan::f1)}},
      {"\x1bOu", {ch('5')}},  // keypad 5: not in this entry
      {"x\x1bOty", {ch('x'), ext(scan::f1 + 4), ch('y')}},
      {"\x1b\x1bOt", {kEsc, ext(scan::f1 + 4)}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder(CharsetFamily::utf8, entry);
    std::vector<Key> keys;
    decoder.feed(c.bytes, kStart, keys);
    decoder.expire(kStart + 1h, keys);
    EXPECT_EQ(show(keys), show(c.keys)) << c.bytes.substr(1);
  }
  // Without the entry the same bytes are the keypad's 4 and Esc then Tab.
  EXPECT_EQ(show(decodeAll("\x1bOt")), show({ch('4')}));
  EXPECT_EQ(show(decodeAll("\x1b\t")), show({kEsc, ch(0x09)}));
}

}  // namespace
}  // namespace dmcal::test
