// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/AssetPages.h"

#include <QDirIterator>
#include <QResource>

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

void GiveBackAssetPages() {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  QDirIterator files(QStringLiteral(":/"), QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QResource resource(files.next());
    const auto begin = reinterpret_cast<std::uintptr_t>(resource.data());
    if (!begin || resource.size() <= 0) continue;
    // Only whole pages inside the asset: its neighbours' edges may still be in use.
    const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
    const std::uintptr_t last = (begin + std::uintptr_t(resource.size())) & ~(page - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
  }
}
