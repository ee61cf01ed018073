// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows programs start at wmain (-municode), which GoogleTest's own main is not.
#include <gtest/gtest.h>

int wmain(int argc, wchar_t** argv) {
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
