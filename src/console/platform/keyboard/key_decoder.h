// keyboard/: the keyboard side above the terminal (decoder, key tables, event handler,
// type-ahead): it holds no descriptor, and the decoder never sleeps. The one wait is the
// type-ahead buffer's, on its condition variable, between the keyboard thread and the program's
// thread; what it reaches of the host besides is iconv, which loads its converter on first use.
//
// Bytes from the terminal to PC keys. An explicit ECMA-48 state machine:
//
//   ground   --ESC-->  escape  --'['--> CSI parameters (30-3F) --> intermediates (20-2F)
//                              --'O'--> SS3                         --> final (40-7E)
//                              --'P'--> DCS (parameters next) --> string --> ST (ESC \)
//
// A DCS string is an answer of the terminal (to the start-up question of terminal_answers.h,
// maybe late), never a key: it is consumed whole, as are the CSI answers with private parameters.
// Answers begin with a parameter byte (30-3F: "1$r...", ">|..."); ESC P with anything else after
// it, or nothing soon, is Alt+P, as ESC O is Alt+O.
//
// Known sequences become keys (terminal_keys.h): first those the terminal's terminfo entry names
// (a sequence that starts with ESC, matched whole where the grammar ends it), then the common
// xterm/VT forms; unknown or over-long ones are consumed whole and give nothing. The decoder never
// sleeps: it is given the time bytes arrived at, tells when a pending Esc or cut-off sequence falls
// due (deadline()), and resolves it in expire().
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform/keyboard/pc_key.h"
#include "console/platform/keyboard/terminal_keys.h"
#include "text/iconv_converter.h"
#include "text/terminal_charset.h"

namespace dmcal {

class KeyDecoder {
 public:
  using Clock = std::chrono::steady_clock;

  // An ESC with nothing after it for this long is the Esc key. Terminals send a sequence in one
  // write, so its bytes come within microseconds; a person cannot type ESC and a second key
  // this fast. ESC O waits as long: it is Alt+O as well as the start of an SS3 key.
  static constexpr std::chrono::milliseconds kLoneEscTimeout{50};
  // A CSI sequence or a UTF-8 character begun but not finished for this long was cut off; it is
  // dropped (an unfinished character counts as one that cannot be entered). Longer than the Esc
  // timeout, for terminals on slow links that split a sequence.
  static constexpr std::chrono::milliseconds kSequenceTimeout{500};

  // A GB-family terminal's bytes pass as they come; any other is read as UTF-8.
  explicit KeyDecoder(CharsetFamily family, std::vector<KeySequence> entryKeys = {});

  // Decodes bytes that arrived at `now`, appending the keys; anything pending that fell due
  // before `now` is resolved first.
  void feed(std::string_view bytes, Clock::time_point now, std::vector<Key>& keys);

  // Resolves what waits once its deadline has passed.
  void expire(Clock::time_point now, std::vector<Key>& keys);

  // When the pending Esc or sequence falls due; nullopt when nothing waits.
  std::optional<Clock::time_point> deadline() const;

 private:
  enum class State : std::uint8_t {
    ground,
    escape,
    csiParameters,
    csiIntermediates,
    csiIgnore,  // malformed: consume up to the final byte
    ss3,
    linuxFunction,  // CSI [ then A-E: F1-F5 on the Linux console
    dcsIntroducer,  // ESC P: Alt+P, unless a parameter byte follows
    dcs,            // inside a device control string, up to its ST
    dcsEscape,      // ESC inside a device control string: ST if '\' follows
    utf8,
    gb,  // inside a character of a GB locale: a pair, or a four-byte GB18030 character
  };

  void decode(std::uint8_t b, Clock::time_point now, std::vector<Key>& keys);
  void ground(std::uint8_t b, Clock::time_point now, std::vector<Key>& keys);
  void escape(std::uint8_t b, Clock::time_point now, std::vector<Key>& keys);
  void csi(std::uint8_t b, Clock::time_point now, std::vector<Key>& keys);
  void ss3(std::uint8_t b, Clock::time_point now, std::vector<Key>& keys);
  void dcs(std::uint8_t b, Clock::time_point now, std::vector<Key>& keys);
  void utf8(std::uint8_t b, Clock::time_point now, std::vector<Key>& keys);
  void gb(std::uint8_t b, Clock::time_point now, std::vector<Key>& keys);
  void breakOff(std::uint8_t b, Clock::time_point now, std::vector<Key>& keys);
  void dispatchCsi(std::uint8_t final, std::vector<Key>& keys);
  void dispatchSs3(std::uint8_t final, std::vector<Key>& keys);
  void enterCharacter(std::string_view utf8, std::vector<Key>& keys);
  bool entryKey(std::vector<Key>& keys) const;
  void wait(State state, Clock::time_point now, std::chrono::milliseconds timeout);
  void toGround();

  CharsetFamily family_;
  std::vector<KeySequence> entryKeys_;
  IconvConverter toGb2312_{"GB2312", "UTF-8"};
  State state_ = State::ground;
  Clock::time_point deadline_{};
  // The parameter bytes of the sequence being read, bounded; a longer one is consumed and
  // dropped. Sequences the keyboard sends are at most a dozen bytes.
  static constexpr std::size_t kMaxParameterBytes = 16;
  std::string parameters_;
  bool overlong_ = false;
  std::string sequence_;     // the bytes of the sequence being read, from its ESC; bounded
  std::string pendingUtf8_;  // the bytes of a multi-byte character so far (UTF-8 or GB)
  std::size_t utf8Length_ = 0;
};

}  // namespace dmcal
