// SPDX-License-Identifier: GPL-3.0-or-later
#include "picgen/Output.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace picgen {

// Makes sure the parent folder exists before opening, because opening a file for writing creates
// no folders; an existing file is truncated, and a write that accepts fewer bytes than it was
// given counts as a failure.
bool WriteFile(const QString& path, const QByteArray& bytes) {
  if (!QDir().mkpath(QFileInfo(path).path())) {
    std::fprintf(stderr, "picgen: cannot create the folder of %s\n", qPrintable(path));
    return false;
  }
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "picgen: cannot write %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
    return false;
  }
  std::printf("wrote %s (%lld bytes)\n", qPrintable(path), static_cast<long long>(bytes.size()));
  return true;
}

} // namespace picgen
