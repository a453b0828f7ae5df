// A fixed-width unsigned integer for the exact paths of the number conversions.
//
// The storage is an array of 64-bit limbs inside the object: nothing is allocated, and every
// operation is constexpr so that the tables of powers are derived at compile time with the very
// arithmetic that the run-time fallbacks use. Operations assert that their result fits.
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>

namespace dmcal::numtext {

__extension__ using Uint128 = unsigned __int128;

// 5^27 = 7450580596923828125 is the largest power of five below 2^63, the step in which powers
// of five and ten are applied to a big integer.
inline constexpr int kPow5Step = 27;

// Base^0 .. Base^(Count-1); the caller keeps the last one within 64 bits.
template <std::uint64_t Base, std::size_t Count>
constexpr std::array<std::uint64_t, Count> powersOf() {
  std::array<std::uint64_t, Count> powers{};
  std::uint64_t power = 1;
  for (auto& entry : powers) {
    entry = power;
    power *= Base;
  }
  return powers;
}

// 5^0 .. 5^27, each exact in 64 bits.
inline constexpr auto kPowersOfFive = powersOf<5, kPow5Step + 1>();

template <int Limbs>
class FixedUint {
 public:
  constexpr FixedUint() = default;
  constexpr explicit FixedUint(std::uint64_t value) : used_(value != 0) { limbs_[0] = value; }

  constexpr bool isZero() const { return used_ == 0; }

  constexpr int bitLength() const {
    if (used_ == 0) return 0;
    return 64 * (used_ - 1) + 64 - std::countl_zero(limbs_[used_ - 1]);
  }

  constexpr void multiply(std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < used_; ++i) {
      const Uint128 product = Uint128{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint64_t>(product);
      carry = static_cast<std::uint64_t>(product >> 64);
    }
    if (carry != 0) {
      assert(used_ < Limbs);
      limbs_[used_++] = carry;
    }
    if (factor == 0) used_ = 0;
  }

  constexpr void multiplyPow5(int exponent) {
    assert(exponent >= 0);
    for (; exponent >= kPow5Step; exponent -= kPow5Step) multiply(kPowersOfFive[kPow5Step]);
    if (exponent > 0) multiply(kPowersOfFive[exponent]);
  }

  constexpr void multiplyPow10(int exponent) {
    multiplyPow5(exponent);
    shiftLeft(exponent);
  }

  constexpr void shiftLeft(int bits) {
    assert(bits >= 0);
    if (used_ == 0 || bits == 0) return;
    assert(bitLength() + bits <= 64 * Limbs);
    const int limbShift = bits / 64;
    const int bitShift = bits % 64;
    const int newUsed = (bitLength() + bits + 63) / 64;
    for (int i = newUsed - 1; i >= 0; --i) {
      const int source = i - limbShift;
      std::uint64_t limb = source >= 0 && source < used_ ? limbs_[source] << bitShift : 0;
      if (bitShift != 0 && source - 1 >= 0 && source - 1 < used_) {
        limb |= limbs_[source - 1] >> (64 - bitShift);
      }
      limbs_[i] = limb;
    }
    used_ = newUsed;
  }

  // Divides in place and returns the remainder.
  constexpr std::uint64_t divide(std::uint64_t divisor) {
    assert(divisor != 0);
    std::uint64_t remainder = 0;
    for (int i = used_ - 1; i >= 0; --i) {
      const Uint128 dividend = (Uint128{remainder} << 64) | limbs_[i];
      limbs_[i] = static_cast<std::uint64_t>(dividend / divisor);
      remainder = static_cast<std::uint64_t>(dividend % divisor);
    }
    while (used_ > 0 && limbs_[used_ - 1] == 0) --used_;
    return remainder;
  }

  // The 64 bits from the highest set bit down (bit 63 set, zero-filled when the number is
  // shorter), and in `restNonzero` whether any bit below them is set. Precondition: nonzero.
  constexpr std::uint64_t leading64(bool& restNonzero) const {
    assert(used_ > 0);
    const int length = bitLength();
    restNonzero = false;
    if (length <= 64) return limbs_[0] << (64 - length);
    const int low = length - 64;  // index of the lowest bit kept
    const int limb = low / 64;
    const int offset = low % 64;
    std::uint64_t top = limbs_[limb] >> offset;
    if (offset != 0) top |= limbs_[limb + 1] << (64 - offset);
    restNonzero = offset != 0 && (limbs_[limb] << (64 - offset)) != 0;
    for (int i = 0; i < limb && !restNonzero; ++i) restNonzero = limbs_[i] != 0;
    return top;
  }

  friend constexpr int compare(const FixedUint& a, const FixedUint& b) {
    if (a.used_ != b.used_) return a.used_ < b.used_ ? -1 : 1;
    for (int i = a.used_ - 1; i >= 0; --i) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  std::array<std::uint64_t, Limbs> limbs_{};
  int used_ = 0;  // limbs in use; the top one is nonzero
};

}  // namespace dmcal::numtext
