// SPDX-License-Identifier: GPL-3.0-or-later
// The pages of the embedded assets are given back once start-up has read them; what is read
// afterwards must be the very same bytes.

#include "qt/AssetPages.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFont>
#include <QFontMetrics>
#include <QResource>

#include <gtest/gtest.h>

#include <map>

namespace {

std::map<QString, QByteArray> DigestOfEveryAsset() {
  std::map<QString, QByteArray> digests;
  for (QDirIterator it(QStringLiteral(":/"), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    const QString path = it.next();
    const QResource resource(path);
    digests[path] = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(resource.data()), resource.size()), QCryptographicHash::Sha256);
  }
  return digests;
}

} // namespace

TEST(AssetPages, GivenBackTheyReadTheSameAndTheFontsStillDraw) {
  const std::map<QString, QByteArray> before = DigestOfEveryAsset();
  ASSERT_GT(before.size(), 10u);
  GiveBackAssetPages();
  EXPECT_EQ(DigestOfEveryAsset(), before);
  // A face installed before its pages went is measured from them afresh.
  const QFontMetrics metrics(QFont(QStringLiteral("Liberation Sans"), 40));
  EXPECT_GT(metrics.horizontalAdvance(QStringLiteral("Кварнедил")), 100);
}
