// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

// The bytes of one of the program's embedded assets. They are borrowed from the program's
// resources where these hold the asset as it is; where it had to be unpacked, `keep` holds the
// unpacked bytes for as long as it is kept.
struct TAssetBytes {
  std::string_view bytes;
  std::shared_ptr<const void> keep;
};

// The embedded asset of that file name, or nullopt where the assets hold none. With `wanted`, only
// the first `wanted` bytes are asked for (fewer where the asset is shorter, more where they cost
// nothing): a backend that keeps the assets packed unpacks no more, so that a picture's header is
// read at start-up without its pixels. Throws Exception where the packed bytes are damaged.
// Each backend defines it from where it keeps the assets; the build links exactly one.
std::optional<TAssetBytes> ReadAsset(std::string_view file, std::size_t wanted = SIZE_MAX);
