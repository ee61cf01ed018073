// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzTargets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Target {
  const char* name;
  int (*run)(const uint8_t*, size_t);
};

const Target kTargets[] = {
    {"definition", fuzz::Definition},
    {"region_data", fuzz::RegionData},
    {"bmp", fuzz::Bmp},
    {"jpeg", fuzz::Jpeg},
};

std::vector<std::filesystem::path> FilesOf(const std::string& target) {
  std::vector<std::filesystem::path> files;
  for (const char* kind : {"corpus", "regressions"}) {
    const std::filesystem::path dir = std::filesystem::path(TABULA_FUZZ_DIR) / kind / target;
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

class FuzzInputs : public ::testing::TestWithParam<Target> {};

// Every seed and every input that once broke a reader goes through its entry point again; a
// fault shows as a crash of this program, or under the sanitizers as their report.
TEST_P(FuzzInputs, EndInAResultOrAnError) {
  const Target& target = GetParam();
  if (target.run == fuzz::Definition) fuzz::SetUpDefinition();
  const auto files = FilesOf(target.name);
  ASSERT_FALSE(files.empty()) << "no corpus for " << target.name;
  for (const auto& file : files) {
    // Named before it runs, so a crash says which file it was.
    std::cout << "  " << file.parent_path().parent_path().filename().string() << "/" << target.name << "/"
              << file.filename().string() << std::endl;
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(0, target.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzInputs, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
