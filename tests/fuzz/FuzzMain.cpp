// SPDX-License-Identifier: GPL-3.0-or-later
// One libFuzzer binary per reader: the build names the entry point in FUZZ_ENTRY, and
// FUZZ_SETUP when the reader needs something prepared once.
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
#ifdef FUZZ_SETUP
  fuzz::FUZZ_SETUP();
#endif
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::FUZZ_ENTRY(data, size); }
