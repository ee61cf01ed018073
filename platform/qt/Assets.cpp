// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/Assets.h"

#include "core/Exception.h"
#include "qt/Convert.h"

#include <QResource>

#include <algorithm>
#include <zstd.h>

// Finds embedded assets under the ":/assets/" resource prefix and returns up to a wanted number of
// their leading bytes. ReadAsset picks the cheapest route by how the resource is stored: a view
// straight into it, a partial zstd unpacking, or a full unpacking cut to length. Unpacked bytes
// travel with a shared owner that keeps the view valid.
QString AssetPath(const String& file) { return QStringLiteral(":/assets/") + QString::fromStdString(file); }

std::optional<TAssetBytes> ReadAsset(std::string_view file, std::size_t wanted) {
  const QResource resource(QStringLiteral(":/assets/") + QString::fromUtf8(file.data(), qsizetype(file.size())));
  if (!resource.isValid() || resource.size() == 0) return std::nullopt;
  const auto* packed = reinterpret_cast<const char*>(resource.data());
  switch (resource.compressionAlgorithm()) {
  case QResource::NoCompression: return TAssetBytes{{packed, std::min(std::size_t(resource.size()), wanted)}, {}};
  case QResource::ZstdCompression: {
    // When the whole asset is wanted, streaming saves nothing, so it leaves the switch for the
    // full unpacking below.
    if (wanted >= std::size_t(resource.uncompressedSize())) break;
    // Only the bytes wanted are unpacked, however long the asset is.
    std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> context(ZSTD_createDCtx(), &ZSTD_freeDCtx);
    if (!context) break;
    auto head = std::make_shared<QByteArray>(qsizetype(wanted), Qt::Uninitialized);
    ZSTD_inBuffer in{packed, size_t(resource.size()), 0};
    ZSTD_outBuffer out{head->data(), size_t(head->size()), 0};
    while (out.pos < out.size) {
      const size_t left = ZSTD_decompressStream(context.get(), &out, &in);
      if (ZSTD_isError(left)) throw Exception("asset '" + std::string(file) + "' is damaged");
      // Zero means the frame is complete; input used up with room left in the output means nothing
      // more can come, and the loop would otherwise spin.
      if (left == 0 || (in.pos == in.size && out.pos < out.size)) break;
    }
    // Cut before the view is taken, so that the view covers only bytes actually written.
    head->truncate(qsizetype(out.pos));
    return TAssetBytes{BytesOf(*head), head};
  }
  default: break;
  }
  auto unpacked = std::make_shared<const QByteArray>(resource.uncompressedData());
  return TAssetBytes{BytesOf(*unpacked).substr(0, wanted), unpacked};
}
