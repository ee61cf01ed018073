// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's own floor for the first frame: one frameless full-screen window that draws
// nothing but its black fill, started the way scripts/bench starts the game.
#include <QApplication>
#include <QPalette>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowFlags(Qt::FramelessWindowHint);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, Qt::black);
  window.setPalette(palette);
  window.setAutoFillBackground(true);
  window.showFullScreen();
  return app.exec();
}
