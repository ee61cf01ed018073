// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace picgen {

// Writes one generated file, making its folder first, and says so on standard output; on
// failure says why on standard error and returns false.
bool WriteFile(const QString& path, const QByteArray& bytes);

} // namespace picgen
