// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick of scripts/bench: the plainest Qt Widgets program with the same windows as the
// board game, written the way the toolkit's own examples are, with no layer and no definitions.
// A full-screen splash (its picture, a bar and one line of text) is shown at once; when the
// splash's time is up a full-screen board comes up over it: the board picture, thirty checkers
// that follow a dragging pointer, two dice that a button rolls for a second and a half on a 1 ms
// timer, and a clock label that ticks once a second. When a roll ends it writes to standard error
// how many ticks it had, in the same words as the game's timers do under TABULA_COUNT_TICKS.
// Every place and every time comes from the game's window definitions in the assets folder.
// Usage: tabula_baseline ASSETS_FOLDER
#include "FormFacts.h"

#include <QApplication>
#include <QBitmap>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

QString assets;

QPixmap Picture(const QString& file) { return QPixmap(assets + QLatin1Char('/') + file); }

// A picture whose bottom-left colour is see-through.
QPixmap SeeThrough(const QString& file) {
  QPixmap pixmap = Picture(file);
  const QImage image = pixmap.toImage();
  pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(image.pixel(0, image.height() - 1), Qt::MaskInColor)));
  return pixmap;
}

QString Family(const QString& file) {
  const int id = QFontDatabase::addApplicationFont(assets + QStringLiteral("/fonts/") + file);
  return QFontDatabase::applicationFontFamilies(id).value(0);
}

QFont Font(const QString& family, int pixels, bool bold = false) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

class Piece : public QLabel {
public:
  using QLabel::QLabel;

protected:
  void mousePressEvent(QMouseEvent* event) override { anchor_ = event->position().toPoint(); }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (event->buttons() & Qt::LeftButton) move(pos() + event->position().toPoint() - anchor_);
  }

private:
  QPoint anchor_;
};

void Colour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

QWidget* FullScreenWindow(const QColor& colour) {
  auto* window = new QWidget;
  window->setWindowFlag(Qt::FramelessWindowHint);
  Colour(window, QPalette::Window, colour);
  window->setAutoFillBackground(true);
  window->setGeometry(QGuiApplication::primaryScreen()->geometry());
  return window;
}

QRect Rect(const form_facts::Part& part) {
  return QRect(part.Int("Left"), part.Int("Top"), part.Int("Width"), part.Int("Height"));
}

void ShowOnTop(QWidget* window) {
  window->showFullScreen();
  window->activateWindow();
  window->raise();
}

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s ASSETS_FOLDER\n", argv[0]);
    return 2;
  }
  assets = QString::fromLocal8Bit(argv[1]);
  const QString sans = Family(QStringLiteral("LiberationSans-Regular.ttf"));
  Family(QStringLiteral("LiberationSans-Bold.ttf"));
  const QString dice = Family(QStringLiteral("LeckerliOne-Regular.ttf"));
  const std::string folder = assets.toStdString();
  const form_facts::Form splashForm = form_facts::Unit(folder, "Unit2");
  const form_facts::Form boardForm = form_facts::Unit(folder, "Unit1");

  QWidget* splash = FullScreenWindow(Qt::black);
  splash->setCursor(Qt::WaitCursor);
  auto* title = new QLabel(splash);
  title->setPixmap(Picture(QStringLiteral("splash.bmp")));
  title->move(Rect(splashForm["Image1"]).topLeft());
  auto* bar = new QWidget(splash);
  bar->setGeometry(Rect(splashForm["Gauge1"]));
  bar->setAutoFillBackground(true);
  Colour(bar, QPalette::Window, Qt::black);
  auto* author = new QLabel(QString::fromUtf8("Кварнедил"), splash);
  author->setFont(Font(sans, 23));
  Colour(author, QPalette::WindowText, Qt::cyan);
  author->setGeometry(Rect(splashForm["MultiShape1"]));
  author->setAlignment(Qt::AlignCenter);

  QWidget* board = FullScreenWindow(Qt::black);
  auto* wood = new QLabel(board);
  wood->setPixmap(Picture(QStringLiteral("board.jpg")));
  wood->move(Rect(boardForm["Image1"]).topLeft());
  const QPixmap blue = SeeThrough(QStringLiteral("checker-blue.bmp"));
  const QPixmap orange = SeeThrough(QStringLiteral("checker-orange.bmp"));
  for (const form_facts::Part* part : boardForm.OfKind("TImage")) {
    const std::string picture = part->Has("Picture") ? part->Quoted("Picture") : std::string();
    if (picture.rfind("checker-", 0) != 0) continue;
    auto* checker = new Piece(board);
    checker->setPixmap(picture == "checker-blue.bmp" ? blue : orange);
    checker->setCursor(Qt::PointingHandCursor);
    checker->adjustSize();
    checker->move(Rect(*part).topLeft());
  }
  QLabel* die[2];
  for (int i = 0; i < 2; ++i) {
    die[i] = new Piece(QStringLiteral("0"), board);
    die[i]->setFont(Font(dice, 96));
    Colour(die[i], QPalette::WindowText, Qt::green);
    die[i]->setGeometry(Rect(boardForm[i == 0 ? "Label1" : "Label2"]));
  }
  auto* roll = new QPushButton(QIcon(Picture(QStringLiteral("glyph-roll.bmp"))), QString::fromUtf8("Старт"), board);
  roll->setFlat(true);
  roll->setFont(Font(sans, 11, true));
  roll->setGeometry(Rect(boardForm["SpeedButton1"]));
  auto* clock = new QLabel(QStringLiteral("00:00"), board);
  clock->setFont(Font(sans, 20, true));
  Colour(clock, QPalette::WindowText, Qt::green);
  clock->setGeometry(Rect(boardForm["ttc1"]) | Rect(boardForm["Ttc"]));

  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  ticker.setInterval(boardForm["Timer1"].Int("Interval"));
  int ticks = 0;
  QElapsedTimer rolling;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    ++ticks;
    for (QLabel* d : die) d->setText(QString::number(QRandomGenerator::global()->bounded(6) + 1));
  });
  QObject::connect(roll, &QPushButton::clicked, [&] {
    if (ticker.isActive()) return;
    ticks = 0;
    rolling.start();
    ticker.start();
    QTimer::singleShot(boardForm["Timer2"].Int("Interval"), Qt::PreciseTimer, [&] {
      ticker.stop();
      std::fprintf(stderr, "timer 1 ms: %d ticks in %lld ms\n", ticks, static_cast<long long>(rolling.elapsed()));
    });
  });

  int seconds = 0;
  QTimer second;
  second.setTimerType(Qt::PreciseTimer);
  QObject::connect(&second, &QTimer::timeout, [&] {
    ++seconds;
    clock->setText(QString::asprintf("%02d:%02d", seconds / 60 % 100, seconds % 60));
  });

  ShowOnTop(splash);
  QTimer::singleShot(splashForm["Clock"].Int("Interval"), Qt::PreciseTimer, [&] {
    ShowOnTop(board);
    second.start(boardForm["Timer3"].Int("Interval"));
  });
  return app.exec();
}
