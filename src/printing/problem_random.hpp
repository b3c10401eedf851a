// The pseudo-random source of the problems: a 24-bit linear congruential
// generator, reseeded from the time of day before every page.
#pragma once

#include <cstdint>

namespace tally {

// The state at program start; its first draw is 0.7055475.
inline constexpr std::uint32_t kProblemRandomStart = 0x50000;

// Steps the state and returns it as a fraction from 0 up to but excluding 1.
float ProblemRandom(std::uint32_t& state);

// Replaces bits 8-23 of the state with the exclusive or of the two most
// significant 16-bit words of the seed's IEEE double; bits 0-7 carry over,
// so an unchanged seed does not repeat the previous page.
void ReseedProblemRandom(std::uint32_t& state, double seed);

// The two halves of a reseed: the 16 bits a seed gives, and putting them in
// bits 8-23 of the state.
std::uint16_t ReseedValue(double seed);
void ReseedProblemRandomWith(std::uint32_t& state, std::uint16_t value);

}  // namespace tally
