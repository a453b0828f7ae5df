#include "console/platform/keyboard/key_decoder.h"

#include <array>

#include "console/platform/keyboard/terminal_keys.h"
#include "text/utf8.h"

namespace dmcal {

namespace {

constexpr std::uint8_t kEsc = 0x1B;

bool isFinal(std::uint8_t b) {
  return b >= 0x40 && b <= 0x7E;
}
bool isParameter(std::uint8_t b) {
  return b >= 0x30 && b <= 0x3F;
}
bool isIntermediate(std::uint8_t b) {
  return b >= 0x20 && b <= 0x2F;
}

// The numbers of a parameter string "1;5" (a sub-parameter after ':' is ignored); 0 stands for
// a missing one.
struct Parameters {
  std::array<int, 4> values{};
  int count = 0;
  int at(int i) const { return i < count ? values[static_cast<std::size_t>(i)] : 0; }
  int last() const { return count > 0 ? values[static_cast<std::size_t>(count - 1)] : 0; }
};

Parameters parse(std::string_view text) {
  Parameters p;
  if (text.empty()) return p;
  p.count = 1;
  bool sub = false;
  for (char c : text) {
    if (c == ';') {
      if (p.count == static_cast<int>(p.values.size())) break;
      ++p.count;
      sub = false;
    } else if (c == ':') {
      sub = true;
    } else if (c >= '0' && c <= '9' && !sub) {
      int& v = p.values[static_cast<std::size_t>(p.count - 1)];
      if (v < 100000) v = v * 10 + (c - '0');
    }
  }
  return p;
}

// CSI n ~: the VT220 editing keys and function keys, with the rxvt and Linux console forms.
// The numbers past F12 are those terminals' Shift+F3 to Shift+F10 (their Shift+F1 and Shift+F2
// send F11 and F12).
std::optional<Key> tildeKey(int number, Modifiers m) {
  struct Entry {
    int number;
    NamedKey key;
    bool shifted;
  };
  static constexpr Entry kTable[] = {
      {1, NamedKey::home, false}, {2, NamedKey::ins, false},  {3, NamedKey::del, false},
      {4, NamedKey::end, false},  {5, NamedKey::pgUp, false}, {6, NamedKey::pgDn, false},
      {7, NamedKey::home, false}, {8, NamedKey::end, false},  {11, NamedKey::f1, false},
      {12, NamedKey::f2, false},  {13, NamedKey::f3, false},  {14, NamedKey::f4, false},
      {15, NamedKey::f5, false},  {17, NamedKey::f6, false},  {18, NamedKey::f7, false},
      {19, NamedKey::f8, false},  {20, NamedKey::f9, false},  {21, NamedKey::f10, false},
      {23, NamedKey::f11, false}, {24, NamedKey::f12, false}, {25, NamedKey::f3, true},
      {26, NamedKey::f4, true},   {28, NamedKey::f5, true},   {29, NamedKey::f6, true},
      {31, NamedKey::f7, true},   {32, NamedKey::f8, true},   {33, NamedKey::f9, true},
      {34, NamedKey::f10, true},
  };
  for (const Entry& e : kTable) {
    if (e.number != number) continue;
    if (e.shifted) m.shift = true;
    return pcKey(e.key, m);
  }
  return std::nullopt;  // 200 and 201 (bracketed paste) and anything unknown
}

std::optional<NamedKey> cursorKey(std::uint8_t final) {
  switch (final) {
    case 'A':
      return NamedKey::up;
    case 'B':
      return NamedKey::down;
    case 'C':
      return NamedKey::right;
    case 'D':
      return NamedKey::left;
    case 'H':
      return NamedKey::home;
    case 'F':
      return NamedKey::end;
    case 'P':
      return NamedKey::f1;
    case 'Q':
      return NamedKey::f2;
    case 'R':
      return NamedKey::f3;
    case 'S':
      return NamedKey::f4;
  }
  return std::nullopt;
}

// rxvt's lower-case arrows: CSI a-d with Shift, SS3 a-d with Ctrl.
std::optional<NamedKey> rxvtArrow(std::uint8_t final) {
  switch (final) {
    case 'a':
      return NamedKey::up;
    case 'b':
      return NamedKey::down;
    case 'c':
      return NamedKey::right;
    case 'd':
      return NamedKey::left;
  }
  return std::nullopt;
}

Modifiers only(bool shift, bool ctrl) {
  Modifiers m;
  m.shift = shift;
  m.ctrl = ctrl;
  return m;
}

// The key of a CSI sequence by its final byte; a character the sequence carries beyond ASCII is
// entered by the decoder itself.
std::optional<Key> csiKey(std::uint8_t final, const Parameters& p, Modifiers m) {
  if (const std::optional<NamedKey> named = cursorKey(final)) return pcKey(*named, m);
  if (const std::optional<NamedKey> arrow = rxvtArrow(final)) {
    return pcKey(*arrow, only(true, false));
  }
  switch (final) {
    case 'Z':
      return Key::extended(scan::shiftTab);
    case '~':
      if (p.at(0) == 27) {  // modifyOtherKeys
        return modifiedCharacter(static_cast<std::uint32_t>(p.at(2)), m);
      }
      return tildeKey(p.at(0), m);
    case '^':
      return tildeKey(p.at(0), only(false, true));
    case '$':
      return tildeKey(p.at(0), only(true, false));
    case '@':
      return tildeKey(p.at(0), only(true, true));
    case 'u':
      return modifiedCharacter(static_cast<std::uint32_t>(p.at(0)), m);
    default:
      return std::nullopt;  // keypad 5 (CSI E, CSI G), focus reports and the like: nothing
  }
}

}  // namespace

KeyDecoder::KeyDecoder(CharsetFamily family, std::vector<KeySequence> entryKeys)
    : family_(family), entryKeys_(std::move(entryKeys)) {}

// The sequence read so far is one the terminal's entry names: its key is typed.
bool KeyDecoder::entryKey(std::vector<Key>& keys) const {
  for (const KeySequence& k : entryKeys_) {
    if (k.bytes == sequence_) {
      keys.push_back(k.key);
      return true;
    }
  }
  return false;
}

std::optional<KeyDecoder::Clock::time_point> KeyDecoder::deadline() const {
  if (state_ == State::ground) return std::nullopt;
  return deadline_;
}

void KeyDecoder::feed(std::string_view bytes, Clock::time_point now, std::vector<Key>& keys) {
  expire(now, keys);
  for (char c : bytes) decode(static_cast<std::uint8_t>(c), now, keys);
}

void KeyDecoder::expire(Clock::time_point now, std::vector<Key>& keys) {
  if (state_ == State::ground || now < deadline_) return;
  switch (state_) {
    case State::escape:
      keys.push_back(Key::character(kEsc));
      break;
    case State::ss3:
      if (parameters_.empty()) keys.push_back(*altKey('O'));
      break;
    case State::dcsIntroducer:
      keys.push_back(*altKey('P'));
      break;
    case State::utf8:
    case State::gb:
      keys.push_back(Key::extended(scan::unencodable));
      break;
    default:
      break;  // a sequence cut off: no key typed gives it
  }
  toGround();
}

void KeyDecoder::wait(State state, Clock::time_point now, std::chrono::milliseconds timeout) {
  state_ = state;
  deadline_ = now + timeout;
}

void KeyDecoder::toGround() {
  state_ = State::ground;
  sequence_.clear();
  parameters_.clear();
  overlong_ = false;
  pendingUtf8_.clear();
}

void KeyDecoder::decode(std::uint8_t b, Clock::time_point now, std::vector<Key>& keys) {
  if (state_ != State::ground && sequence_.size() < kMaxParameterBytes + 4) {
    sequence_.push_back(static_cast<char>(b));
  }
  switch (state_) {
    case State::ground:
      ground(b, now, keys);
      break;
    case State::escape:
      escape(b, now, keys);
      break;
    case State::ss3:
      ss3(b, now, keys);
      break;
    case State::utf8:
      utf8(b, now, keys);
      break;
    case State::gb:
      gb(b, now, keys);
      break;
    case State::dcsIntroducer:
    case State::dcs:
    case State::dcsEscape:
      dcs(b, now, keys);
      break;
    default:
      csi(b, now, keys);
      break;
  }
}

void KeyDecoder::ground(std::uint8_t b, Clock::time_point now, std::vector<Key>& keys) {
  if (b == kEsc) {
    sequence_.assign(1, static_cast<char>(kEsc));
    wait(State::escape, now, kLoneEscTimeout);
  } else if (b == 0x00) {
    keys.push_back(Key::extended(scan::ctrl2));  // Ctrl+2, Ctrl+@, Ctrl+Space
  } else if (b == 0x7F) {
    keys.push_back(Key::character(0x08));  // the terminal's Backspace is the PC's 08
  } else if (b < 0x80) {
    keys.push_back(Key::character(b));
  } else if (family_ == CharsetFamily::gb) {
    pendingUtf8_.assign(1, static_cast<char>(b));
    utf8Length_ = 2;
    wait(State::gb, now, kSequenceTimeout);
  } else if (const int length = utf8SequenceLength(b); length == 0) {
    keys.push_back(Key::extended(scan::unencodable));
  } else {
    pendingUtf8_.assign(1, static_cast<char>(b));
    utf8Length_ = static_cast<std::size_t>(length);
    wait(State::utf8, now, kSequenceTimeout);
  }
}

void KeyDecoder::escape(std::uint8_t b, Clock::time_point now, std::vector<Key>& keys) {
  if (b == '[') {
    wait(State::csiParameters, now, kSequenceTimeout);
  } else if (b == 'O') {
    wait(State::ss3, now, kLoneEscTimeout);
  } else if (b == kEsc) {
    keys.push_back(Key::character(kEsc));  // the first ESC was the Esc key; the second waits
    sequence_.assign(1, static_cast<char>(kEsc));
    wait(State::escape, now, kLoneEscTimeout);
  } else if (entryKey(keys)) {
    toGround();
  } else if (b == 'P') {
    wait(State::dcsIntroducer, now, kLoneEscTimeout);
  } else if (const std::optional<Key> alt = altKey(b)) {
    keys.push_back(*alt);
    toGround();
  } else {
    keys.push_back(Key::character(kEsc));
    toGround();
    ground(b, now, keys);
  }
}

void KeyDecoder::csi(std::uint8_t b, Clock::time_point now, std::vector<Key>& keys) {
  // A control byte, DEL or a non-ASCII byte cannot be part of a sequence: the broken sequence
  // is dropped and the byte taken as typed, so that no key (Ctrl+C above all) is lost.
  if (b < 0x20 || b >= 0x7F) {
    toGround();
    ground(b, now, keys);
    return;
  }
  switch (state_) {
    case State::linuxFunction:
      if (!entryKey(keys) && b >= 'A' && b <= 'E') {
        keys.push_back(
            pcKey(static_cast<NamedKey>(static_cast<int>(NamedKey::f1) + (b - 'A')), Modifiers{}));
      }
      toGround();
      return;
    case State::csiIgnore:
      if (isFinal(b)) {
        toGround();
      } else {
        wait(State::csiIgnore, now, kSequenceTimeout);
      }
      return;
    default:
      break;
  }
  if (isParameter(b)) {
    if (parameters_.size() < kMaxParameterBytes) {
      parameters_.push_back(static_cast<char>(b));
    } else {
      overlong_ = true;
    }
    wait(State::csiParameters, now, kSequenceTimeout);
  } else if (b == '[' && parameters_.empty()) {
    wait(State::linuxFunction, now, kSequenceTimeout);
  } else if (b == '$') {
    if (!entryKey(keys)) dispatchCsi(b, keys);  // rxvt's Shift forms end with '$', an intermediate
    toGround();
  } else if (isIntermediate(b)) {
    wait(State::csiIgnore, now, kSequenceTimeout);  // no key sends intermediates
  } else {
    if (!entryKey(keys)) dispatchCsi(b, keys);
    toGround();
  }
}

void KeyDecoder::ss3(std::uint8_t b, Clock::time_point now, std::vector<Key>& keys) {
  if ((b >= '0' && b <= '9') || b == ';') {
    if (parameters_.size() < kMaxParameterBytes) parameters_.push_back(static_cast<char>(b));
    wait(State::ss3, now, kSequenceTimeout);
  } else if (isFinal(b)) {
    if (!entryKey(keys)) dispatchSs3(b, keys);
    toGround();
  } else {
    if (parameters_.empty()) keys.push_back(*altKey('O'));  // it was Alt+O after all
    toGround();
    ground(b, now, keys);
  }
}

// A device control string, which only answers send, is consumed up to its ST. A control byte
// other than ESC cannot be part of it: as in a CSI sequence, the string is dropped and the byte
// taken as typed, so that no key is lost to an answer cut off.
void KeyDecoder::dcs(std::uint8_t b, Clock::time_point now, std::vector<Key>& keys) {
  if (state_ == State::dcsIntroducer) {
    if (isParameter(b)) return wait(State::dcs, now, kSequenceTimeout);
    keys.push_back(*altKey('P'));  // it was Alt+P after all
    toGround();
    return ground(b, now, keys);
  }
  if (state_ == State::dcsEscape) {
    toGround();
    if (b == '\\') return;
    decode(kEsc, now, keys);  // the string broke off where a new sequence began
    return decode(b, now, keys);
  }
  if (b == kEsc) {
    wait(State::dcsEscape, now, kSequenceTimeout);
  } else if (b < 0x20 || b == 0x7F) {
    toGround();
    ground(b, now, keys);
  } else {
    wait(State::dcs, now, kSequenceTimeout);
  }
}

// A multi-byte character broke off: it is one refused key, and `b` is read afresh.
void KeyDecoder::breakOff(std::uint8_t b, Clock::time_point now, std::vector<Key>& keys) {
  keys.push_back(Key::extended(scan::unencodable));
  toGround();
  ground(b, now, keys);
}

void KeyDecoder::utf8(std::uint8_t b, Clock::time_point now, std::vector<Key>& keys) {
  if ((b & 0xC0) != 0x80) {
    return breakOff(b, now, keys);
  }
  pendingUtf8_.push_back(static_cast<char>(b));
  if (pendingUtf8_.size() < utf8Length_) return;
  enterCharacter(pendingUtf8_, keys);
  toGround();
}

namespace {

bool inRange(std::uint8_t b, std::uint8_t first, std::uint8_t last) {
  return b >= first && b <= last;
}

// The byte at `position` of a character of a GB locale (GBK, GB18030) whose first byte is
// `lead`: a pair ends with 40-7E or 80-FE; a four-byte character has a digit in its second and
// fourth bytes and 81-FE in its third.
bool continuesGb(std::uint8_t lead, std::size_t position, std::uint8_t b, std::size_t& length) {
  if (!inRange(lead, 0x81, 0xFE)) return false;
  if (position == 1) {
    length = inRange(b, 0x30, 0x39) ? 4 : 2;
    return length == 4 || (inRange(b, 0x40, 0xFE) && b != 0x7F);
  }
  return position == 2 ? inRange(b, 0x81, 0xFE) : inRange(b, 0x30, 0x39);
}

}  // namespace

// A character of a GB locale is entered only as the GB2312 pair it is (first byte A1-F7, second
// A1-FE): any other (a GBK extension, a four-byte GB18030 character) cannot be held by the
// screen's character set and is refused whole, as for UTF-8, so that none of its bytes (the
// digits of a four-byte one above all) enters the line.
void KeyDecoder::gb(std::uint8_t b, Clock::time_point now, std::vector<Key>& keys) {
  const auto lead = static_cast<std::uint8_t>(pendingUtf8_[0]);
  if (!continuesGb(lead, pendingUtf8_.size(), b, utf8Length_)) {
    return breakOff(b, now, keys);
  }
  pendingUtf8_.push_back(static_cast<char>(b));
  if (pendingUtf8_.size() < utf8Length_) return;
  const auto trail = static_cast<std::uint8_t>(pendingUtf8_[1]);
  if (utf8Length_ == 2 && inRange(lead, 0xA1, 0xF7) && inRange(trail, 0xA1, 0xFE)) {
    keys.push_back(Key::character(lead));
    keys.push_back(Key::character(trail));
  } else {
    keys.push_back(Key::extended(scan::unencodable));
  }
  toGround();
}

void KeyDecoder::enterCharacter(std::string_view character, std::vector<Key>& keys) {
  std::string gb;
  const std::optional<char32_t> cp = decodeUtf8(character);
  if (cp && *cp >= 0x80 && toGb2312_.convert(character, gb) && gb.size() == 2) {
    keys.push_back(Key::character(static_cast<std::uint8_t>(gb[0])));
    keys.push_back(Key::character(static_cast<std::uint8_t>(gb[1])));
  } else {
    keys.push_back(Key::extended(scan::unencodable));
  }
}

void KeyDecoder::dispatchCsi(std::uint8_t final, std::vector<Key>& keys) {
  if (overlong_) return;
  // Private parameters (mouse reports, answers to queries) are never keys.
  if (!parameters_.empty() && parameters_[0] >= '<' && parameters_[0] <= '?') return;
  const Parameters p = parse(parameters_);
  const Modifiers m = Modifiers::fromParameter(p.at(1));
  if (final == 'u' && p.at(0) >= 0x80 && !m.ctrl && !m.alt) {
    std::string character;
    appendUtf8(static_cast<char32_t>(p.at(0)), character);
    enterCharacter(character, keys);
  } else if (const std::optional<Key> key = csiKey(final, p, m)) {
    keys.push_back(*key);
  }
}

void KeyDecoder::dispatchSs3(std::uint8_t final, std::vector<Key>& keys) {
  const Modifiers m = Modifiers::fromParameter(parse(parameters_).last());
  if (const std::optional<NamedKey> named = cursorKey(final)) {
    keys.push_back(pcKey(*named, m));
  } else if (const std::optional<NamedKey> arrow = rxvtArrow(final)) {
    keys.push_back(pcKey(*arrow, only(false, true)));
  } else if (final == 'M') {
    keys.push_back(Key::character(0x0D));  // keypad Enter
  } else if (final == 'X') {
    keys.push_back(Key::character('='));
  } else if (final >= 'j' && final <= 'y') {
    static constexpr std::string_view kKeypad = "*+,-./0123456789";
    keys.push_back(Key::character(static_cast<std::uint8_t>(kKeypad[final - 'j'])));
  }
}

}  // namespace dmcal
