// SPDX-License-Identifier: GPL-3.0-or-later
#include "application/TApplication.h"

#include "controls/TServerTile.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A window that scrolls its content, with a small control near the content's top-left corner
// and a sibling created after it, hidden until a case shows it.
struct ScrolledWindow {
  QWidget window;
  QScrollArea* scroll = new QScrollArea(&window);
  QWidget* content = new QWidget;
  QWidget* control = new QWidget(content);
  QWidget* later = new QWidget(content);
  TServerTile tile{control, [](TCanvas&, int) {}};

  ScrolledWindow() {
    window.resize(200, 100);
    scroll->setGeometry(0, 0, 200, 100);
    content->resize(400, 300);
    scroll->setWidget(content);
    control->setGeometry(20, 20, 36, 27);
    later->setGeometry(100, 100, 30, 30);
    later->hide();
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
};

} // namespace

TEST(ServerTile, StandsInOnlyForAControlWhollyInViewAndOnTop) {
  struct Case {
    const char* what;
    std::function<void(ScrolledWindow&)> arrange;
    bool inView;
  };
  const Case cases[] = {
      {"as placed", [](ScrolledWindow&) {}, true},
      {"scrolled until its top is cut", [](ScrolledWindow& w) { w.scroll->verticalScrollBar()->setValue(30); }, false},
      {"scrolled until its left is cut", [](ScrolledWindow& w) { w.scroll->horizontalScrollBar()->setValue(30); },
       false},
      {"scrolled by less than its distance from the edge",
       [](ScrolledWindow& w) { w.scroll->verticalScrollBar()->setValue(15); }, true},
      {"below the view's bottom edge", [](ScrolledWindow& w) { w.control->move(20, 70); }, false},
      {"covered by a later sibling",
       [](ScrolledWindow& w) {
         w.later->move(40, 30);
         w.later->show();
       },
       false},
      {"beside a later sibling",
       [](ScrolledWindow& w) {
         w.later->move(60, 20);
         w.later->show();
       },
       true},
      {"below an earlier sibling it covers",
       [](ScrolledWindow& w) {
         w.later->move(60, 20);
         w.later->show();
         w.later->stackUnder(w.control);
         w.later->move(30, 30);
       },
       true},
      {"hidden", [](ScrolledWindow& w) { w.control->hide(); }, false},
  };
  for (const Case& c : cases) {
    ScrolledWindow w;
    c.arrange(w);
    EXPECT_EQ(w.tile.InView(), c.inView) << c.what;
  }
}

TEST(ServerTile, NeverStandsInForAWindowOfItsOwn) {
  QWidget window;
  window.resize(50, 50);
  TServerTile tile(&window, [](TCanvas&, int) {});
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_FALSE(tile.InView());
}

TEST(ServerTile, WithoutAnXServerLeavesTheControlToPaintItself) {
  ScrolledWindow w;
  ASSERT_TRUE(w.tile.InView());
  EXPECT_FALSE(w.tile.Show(w.control->rect()));
}
