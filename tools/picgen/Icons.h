// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace picgen {

// The program's icon: the two players' checkers, one lying over the other, on a see-through
// square of the given side.
QImage Icon(int size);
// The same icon as scalable vector graphics.
QByteArray IconSvg();
// Writes the icon into an icon theme folder, at every size the hicolor theme lists for
// applications and as SVG: <dir>/hicolor/<n>x<n>/apps/<name>.png and .../scalable/apps/<name>.svg.
bool WriteIcons(const QString& dir, const QString& name);

} // namespace picgen
