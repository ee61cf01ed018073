// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The runtime's random generator: one program-wide 32-bit seed, a linear congruential step
// with the multiplier 0x08088405, and a draw below N taken from the top of the 64-bit product.
extern std::uint32_t RandSeed;

// Seeds from the time of day in UTC, in milliseconds since midnight.
void Randomize();
// The seed Randomize sets for a given time of day.
std::uint32_t SeedForTimeOfDay(int hour, int minute, int second, int millisecond);
// Advances the seed and returns a number from 0 to range - 1 (0 for a range of 0).
std::uint32_t Random(std::uint32_t range);
