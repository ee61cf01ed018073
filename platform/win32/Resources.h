// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The assets are resources of the program itself, RCDATA under their file names; the bytes stay
// where Windows mapped them for as long as the program runs. ReadAsset (backend/Assets.h) reads
// them here.
std::optional<std::string_view> ResourceBytes(std::string_view name);
// The names of the RCDATA resources that end in `suffix`, in upper case as Windows keeps them.
std::vector<std::string> ResourceNames(std::string_view suffix);

// Makes the embedded fonts (every "*.ttf" resource) available to this process alone; returns
// how many faces were installed.
int InstallEmbeddedFonts();
