// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/Random.h"

#include <chrono>

// Keeps one program-wide seed that Randomize overwrites from the clock and Random advances, so
// equal seeds replay equal sequences.
std::uint32_t RandSeed = 0;

std::uint32_t SeedForTimeOfDay(int hour, int minute, int second, int millisecond) {
  // 23:59:59.999 gives 86399999, well within 32 bits.
  return static_cast<std::uint32_t>(((hour * 60 + minute) * 60 + second) * 1000 + millisecond);
}

void Randomize() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const hh_mm_ss time(duration_cast<milliseconds>(now - floor<days>(now)));
  RandSeed = SeedForTimeOfDay(int(time.hours().count()), int(time.minutes().count()), int(time.seconds().count()),
                              int(time.subseconds().count()));
}

std::uint32_t Random(std::uint32_t range) {
  RandSeed = RandSeed * 0x08088405u + 1u;
  // Scales the seed as a fraction of 2^32: 0x80000000 with range 10 gives 5.
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(RandSeed) * range) >> 32);
}
