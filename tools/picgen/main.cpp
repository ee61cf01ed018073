// SPDX-License-Identifier: GPL-3.0-or-later
// Draws every picture of the program and writes it into the assets directory, together with the
// about card's window shape, which is computed from the card's own outline, and the program's
// icon into the packaging's icon theme folder. Each picture is drawn twice: at its own size, and
// at twice the size for high-density screens ("board@2x.jpg"), with the card's shape at that size
// beside it ("card@2x.mask2").

#include "picgen/Drawing.h"
#include "picgen/Icons.h"
#include "picgen/Output.h"

#include "graphics/BmpCodec.h"
#include "graphics/JpegCodec.h"
#include "graphics/RegionData.h"
#include "qt/Convert.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

QByteArrayList HexLines(const QByteArray& data) {
  QByteArrayList lines;
  for (qsizetype at = 0; at < data.size(); at += 32)
    lines.append(QByteArray(6, ' ') + data.mid(at, 32).toHex().toUpper());
  return lines;
}

// Replaces the lines between "... Mask2 = {" and the closing "}" line; false when there is no
// such block. The file's own line endings and encoding are kept, since it is edited as bytes.
bool ReplaceMask2Block(QByteArray& form, const QByteArrayList& hex) {
  const bool crlf = form.contains("\r\n");
  QByteArrayList lines = form.split('\n');
  for (QByteArray& line : lines)
    if (line.endsWith('\r')) line.chop(1);
  qsizetype open = -1;
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (lines[i].trimmed().endsWith("Mask2 = {")) {
      open = i;
      break;
    }
  if (open < 0) return false;
  qsizetype close = -1;
  for (qsizetype i = open + 1; i < lines.size(); ++i)
    if (lines[i].trimmed() == "}") {
      close = i;
      break;
    }
  if (close < 0) return false;
  QByteArrayList result = lines.mid(0, open + 1);
  result.append(hex);
  result.append(lines.mid(close));
  form = result.join(crlf ? "\r\n" : "\n");
  return true;
}

bool WriteRegion(const QString& dir, const QImage& mask, int scale) {
  const std::vector<RegionRect> rects = RegionRectsFromMask(ToBitmap(mask), PixelRgb(0, 0, 0));
  const QByteArray data = ToQByteArray(BuildMask2(rects));
  const std::optional<RegionData> region = ParseMask2(BytesOf(data));
  const RegionRect bounds{8 * scale, 1 * scale, 382 * scale, 239 * scale};
  if (!region || region->bounds != bounds) {
    std::fprintf(stderr, "picgen: the card's region has the wrong bounding box\n");
    return false;
  }
  int bands = 0;
  for (size_t i = 0; i < rects.size(); ++i)
    if (i == 0 || rects[i].top != rects[i - 1].top) ++bands;
  std::printf("card region at %dx: N = %lld, nCount = %zu, %d bands, bounds (%d,%d)-(%d,%d)\n", scale,
              static_cast<long long>(data.size() - 4), rects.size(), bands, bounds.left, bounds.top, bounds.right,
              bounds.bottom);
  // The window definition holds the shape at scale 1; the larger one is a file of its own.
  if (scale != 1) return picgen::WriteFile(dir + QStringLiteral("/card@%1x.mask2").arg(scale), data);

  const QByteArrayList hex = HexLines(data);
  const QString formPath = dir + QStringLiteral("/Unit3.form");
  QFile form(formPath);
  if (form.exists()) {
    if (!form.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "picgen: cannot read %s\n", qPrintable(formPath));
      return false;
    }
    QByteArray text = form.readAll();
    form.close();
    if (ReplaceMask2Block(text, hex)) return picgen::WriteFile(formPath, text);
    std::fprintf(stderr, "picgen: %s has no \"Mask2 = {\" block; writing card-mask2.hex instead\n",
                 qPrintable(formPath));
  }
  return picgen::WriteFile(dir + QStringLiteral("/card-mask2.hex"), hex.join('\n') + '\n');
}

} // namespace

int main(int argc, char** argv) {
  // The generator runs on build machines without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(TABULA_ASSETS_DIR);
  if (!QDir().mkpath(dir)) {
    std::fprintf(stderr, "picgen: cannot create %s\n", qPrintable(dir));
    return 1;
  }

  using namespace picgen;
  bool ok = true;
  for (const int scale : {1, 2}) {
    auto path = [&](const char* stem, const char* extension) {
      const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
      return dir + QLatin1Char('/') + QLatin1String(stem) + suffix + QLatin1Char('.') + QLatin1String(extension);
    };
    const QImage board = Board(scale);
    const QImage blue = Checker(QSize(64, 62), QColor(120, 170, 255), QColor(28, 78, 200), QColor(8, 28, 96), scale);
    const QImage orange =
        Checker(QSize(58, 58), QColor(255, 206, 120), QColor(236, 120, 20), QColor(140, 54, 4), scale);
    QList<QRgb> glyphPalette;
    const QImage glyph = RollGlyph(&glyphPalette, scale);
    QList<QRgb> digitPalette;
    const QImage digits = Digits(&digitPalette, scale);
    QImage mask;
    const QImage card = Card(&mask, scale);

    ok &= picgen::WriteFile(path("board", "jpg"), ToQByteArray(EncodeJpeg(ToBitmap(board), 90)));
    ok &= picgen::WriteFile(path("checker-blue", "bmp"), ToQByteArray(EncodeBmp24(ToBitmap(blue))));
    ok &= picgen::WriteFile(path("checker-orange", "bmp"), ToQByteArray(EncodeBmp24(ToBitmap(orange))));
    ok &= picgen::WriteFile(path("glyph-roll", "bmp"),
                            ToQByteArray(EncodeBmp4(ToBitmap(glyph), {glyphPalette.begin(), glyphPalette.end()})));
    ok &= picgen::WriteFile(path("digits", "bmp"),
                            ToQByteArray(EncodeBmp4(ToBitmap(digits), {digitPalette.begin(), digitPalette.end()})));
    ok &= picgen::WriteFile(path("splash", "bmp"),
                            ToQByteArray(EncodeBmp24(ToBitmap(Splash(board, blue, orange, scale)))));
    ok &= picgen::WriteFile(path("card", "bmp"), ToQByteArray(EncodeBmp24(ToBitmap(card))));
    ok &= picgen::WriteFile(path("credits", "bmp"), ToQByteArray(EncodeBmp24(ToBitmap(Credits(scale)))));
    ok &= WriteRegion(dir, mask, scale);
  }
  const QString icons = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(TABULA_ICONS_DIR);
  ok &= WriteIcons(icons, QStringLiteral(TABULA_APP_ID));
  return ok ? 0 : 1;
}
