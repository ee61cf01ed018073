// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/Random.h"

#include <QDateTime>
#include <QTime>

std::uint32_t RandSeed = 0;

std::uint32_t SeedForTimeOfDay(int hour, int minute, int second, int millisecond) {
  return static_cast<std::uint32_t>(((hour * 60 + minute) * 60 + second) * 1000 + millisecond);
}

void Randomize() {
  const QTime now = QDateTime::currentDateTimeUtc().time();
  RandSeed = SeedForTimeOfDay(now.hour(), now.minute(), now.second(), now.msec());
}

std::uint32_t Random(std::uint32_t range) {
  RandSeed = RandSeed * 0x08088405u + 1u;
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(RandSeed) * range) >> 32);
}
