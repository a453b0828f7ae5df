# The diode patterns of a channel list ("RX TX [label]" per line), one "RXBITS TXBITS" line per
# channel, as `dmcal --list FILE --format=bits` writes them: the reference that the list form is
# measured against. The codes are whole 5 kHz steps (rounded half away from zero), bit 15 to 1.
function round_half_away(x) {
  return x < 0 ? -int(-x + 0.5) : int(x + 0.5)
}
function pattern(code,   bits, weight) {
  bits = ""
  for (weight = 32768; weight >= 2; weight /= 2) {
    if (code >= weight) {
      bits = bits "1"
      code -= weight
    } else {
      bits = bits "0"
    }
  }
  return bits
}
{ sub(/\r$/, "") }
NF == 0 || $1 ~ /^#/ { next }
{ print pattern(round_half_away(($1 * 100 - 2140) * 2)), pattern(round_half_away($2 * 200)) }
