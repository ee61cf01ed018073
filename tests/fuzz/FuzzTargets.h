// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

// The fuzz entry points. Each takes any bytes and must come back, whatever they hold: the
// reader under test either builds its result or throws its own error, which the entry point
// catches. The fuzzers call them from libFuzzer; the ordinary tests feed them the corpus
// and every crasher kept as a regression file.
namespace fuzz {

// The definition reader needs a toolkit application; call once before the first Definition.
void SetUpDefinition();
int Definition(const uint8_t* data, size_t size);

int RegionData(const uint8_t* data, size_t size);
int Bmp(const uint8_t* data, size_t size);
int Jpeg(const uint8_t* data, size_t size);

} // namespace fuzz
