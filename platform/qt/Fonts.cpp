// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/Fonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <algorithm>
#include <fontconfig/fontconfig.h>
#include <future>
#include <iterator>
#include <system_error>

#include "backend/Assets.h"
#include "core/Exception.h"

namespace {
// Reading the configuration and the caches of every font folder is the dearest part of a first
// use of fonts, and needs nothing of the toolkit.
std::future<void>& SystemFontsRead() {
  static std::future<void> read;
  return read;
}

struct StandInFace {
  QString family;
  int stretch = 100;
};

// Family names of the definitions mapped to the embedded faces that stand in for them.
QHash<QString, StandInFace>& StandInFamilies() {
  static QHash<QString, StandInFace> families;
  return families;
}
} // namespace

QFont ToQFont(const TFont& f) {
  const QString family = QString::fromStdString(f.Name);
  const StandInFace face = StandInFamilies().value(family, StandInFace{family});
  QFont font(face.family);
  if (face.stretch != 100) font.setStretch(face.stretch);
  font.setStyleStrategy(QFont::PreferAntialias);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setBold(f.Style & fsBold);
  font.setItalic(f.Style & fsItalic);
  font.setUnderline(f.Style & fsUnderline);
  font.setStrikeOut(f.Style & fsStrikeOut);
  if (f.Height < 0) {
    font.setPixelSize(-f.Height);
  } else if (f.Height > 0) {
    // A cell height includes the internal leading: scale the em so ascent plus descent fit it.
    font.setPixelSize(100);
    InstallFaceFor(font);
    QFontMetricsF metrics(font);
    const double cell = metrics.ascent() + metrics.descent();
    font.setPixelSize(std::max(1, static_cast<int>(f.Height * 100 / (cell > 0 ? cell : 100) + 0.5)));
  }
  return font;
}

void PrepareSystemFonts() {
  if (SystemFontsRead().valid()) return;
  try {
    SystemFontsRead() = std::async(std::launch::async, [] { FcInit(); });
  } catch (const std::system_error&) {
    // Without a thread to spare, the configuration is read here and now.
    FcInit();
  }
}

namespace {

// Fonts are made before their faces are installed, so each face's own family name is written
// here rather than read from it.
struct EmbeddedFace {
  const char* file;
  const char* standsFor; // the family the definitions name
  const char* family;    // the family the face itself names
  bool bold;
  int stretch;
  bool installed = false;
  // The toolkit keeps reading the face's bytes after it is installed.
  TAssetBytes bytes = {};
};

// The faces the windows were designed with, each mapped to a free face of similar build.
// The dice's face is a wide display face: the stand-in is widened so a die keeps its size.
EmbeddedFace embeddedFaces[] = {
    {"fonts/LiberationSans-Regular.ttf", "MS Sans Serif", "Liberation Sans", false, 100},
    {"fonts/LiberationSans-Bold.ttf", "MS Sans Serif", "Liberation Sans", true, 100},
    {"fonts/LiberationMono-Regular.ttf", "Courier", "Liberation Mono", false, 100},
    {"fonts/LiberationMono-Bold.ttf", "Courier", "Liberation Mono", true, 100},
    {"fonts/LeckerliOne-Regular.ttf", "Vineta BT", "Leckerli One", false, 124},
};

void Install(EmbeddedFace& face) {
  if (face.installed) return;
  face.installed = true;
  if (SystemFontsRead().valid()) SystemFontsRead().wait();
  // A face stored unpacked is read in place from the program's image, not copied.
  std::optional<TAssetBytes> bytes;
  try {
    bytes = ReadAsset(face.file);
  } catch (const Exception&) {}
  if (!bytes) return;
  face.bytes = *std::move(bytes);
  QFontDatabase::addApplicationFontFromData(
      QByteArray::fromRawData(face.bytes.bytes.data(), qsizetype(face.bytes.bytes.size())));
}

} // namespace

void InstallEmbeddedFonts() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (const EmbeddedFace& face : embeddedFaces)
    StandInFamilies().insert(QString::fromLatin1(face.standsFor),
                             StandInFace{QString::fromLatin1(face.family), face.stretch});
}

void InstallAllEmbeddedFaces() {
  for (EmbeddedFace& face : embeddedFaces) Install(face);
}

void InstallFaceFor(const QFont& font) {
  // Called on every paint of text; once every face is in, there is nothing to look up.
  static bool allInstalled = false;
  if (allInstalled) return;
  allInstalled = std::all_of(std::begin(embeddedFaces), std::end(embeddedFaces),
                             [](const EmbeddedFace& face) { return face.installed; });
  if (allInstalled) return;
  EmbeddedFace* match = nullptr;
  for (EmbeddedFace& face : embeddedFaces)
    if (font.family() == QLatin1String(face.family) && (!match || face.bold == font.bold())) match = &face;
  if (match) Install(*match);
}
