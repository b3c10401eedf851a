/*
 * Steps a 24-bit state held by the caller and mixes a new seed into its upper 16 bits; nothing is
 * kept here between calls.
 */
#include "printing/problem_random.hpp"

#include <bit>

namespace tally {
namespace {

constexpr std::uint32_t kModulus = 1u << 24;
constexpr std::uint32_t kMultiplier = 16598013;
constexpr std::uint32_t kIncrement = 12820163;

}  // namespace

float ProblemRandom(std::uint32_t& state) {
  // The product of two 24-bit numbers needs up to 48 bits, hence the 64-bit step.
  state = static_cast<std::uint32_t>(
      (static_cast<std::uint64_t>(state) * kMultiplier + kIncrement) % kModulus);
  // Exact in single precision: the state has 24 bits.
  return static_cast<float>(state) / static_cast<float>(kModulus);
}

void ReseedProblemRandom(std::uint32_t& state, double seed) {
  ReseedProblemRandomWith(state, ReseedValue(seed));
}

std::uint16_t ReseedValue(double seed) {
  const auto bits = std::bit_cast<std::uint64_t>(seed);
  // The seed's low 32 bits have no effect. For 1.0 the two words are 0x3FF0 and 0, giving 0x3FF0.
  return static_cast<std::uint16_t>(((bits >> 48) ^ (bits >> 32)) & 0xFFFF);
}

void ReseedProblemRandomWith(std::uint32_t& state, std::uint16_t value) {
  state = (state & 0xFF) | (static_cast<std::uint32_t>(value) << 8);
}

}  // namespace tally
