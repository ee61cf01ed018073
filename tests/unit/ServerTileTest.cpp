// SPDX-License-Identifier: GPL-3.0-or-later
#include "application/TApplication.h"

#include "controls/TImage.h"
#include "controls/TServerTile.h"
#include "qt/ControlSurface.h"

#include "Controls.h"
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <functional>

#include <gtest/gtest.h>

namespace {

// A window that scrolls its content, with a small control near the content's top-left corner,
// one made before it and one made after it, both hidden until a case shows them.
struct ScrolledWindow {
  // Members are destroyed in reverse order, so the tile goes before its control, and the images go
  // before the window that holds their surface.
  QWidget window;
  QScrollArea* scroll = new QScrollArea(&window);
  // setWidget below hands this to the scroll area, itself a child of window, so neither pointer is
  // deleted by hand.
  LayerWindow* content = new LayerWindow;
  TImage earlier{nullptr};
  TImage control{nullptr};
  TImage later{nullptr};
  TServerTile tile{&control, [](TCanvas&, int) {}};

  ScrolledWindow() {
    window.resize(200, 100);
    scroll->setGeometry(0, 0, 200, 100);
    content->resize(400, 300);
    scroll->setWidget(content);
    // The order of adding decides the stacking: later lies over control, and earlier lies under
    // it.
    for (TImage* image : {&earlier, &control, &later}) content->Layer().Add(image);
    // Covers x 20 to 56 and y 20 to 47 of the content; the distances in the cases are chosen
    // against these edges.
    control.SetBounds(20, 20, 36, 27);
    for (TImage* image : {&earlier, &later}) {
      image->SetBounds(100, 100, 30, 30);
      image->SetVisible(false);
    }
    window.show();
    // An ASSERT macro returns from its function and so cannot be used in a constructor; a failure
    // here is recorded and the case goes on.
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
  // Scrolling by 30 passes the control's offset of 20 and cuts it, while 15 leaves 5 pixels to
  // spare. The content is larger than the scroll area, so scroll bars take part of its 200 x 100:
  // with its top at 70 the control ends at 97, within 100 but behind the horizontal bar.
  const Case cases[] = {
      {"as placed", [](ScrolledWindow&) {}, true},
      {"scrolled until its top is cut", [](ScrolledWindow& w) { w.scroll->verticalScrollBar()->setValue(30); }, false},
      {"scrolled until its left is cut", [](ScrolledWindow& w) { w.scroll->horizontalScrollBar()->setValue(30); },
       false},
      {"scrolled by less than its distance from the edge",
       [](ScrolledWindow& w) { w.scroll->verticalScrollBar()->setValue(15); }, true},
      {"below the view's bottom edge", [](ScrolledWindow& w) { w.control.SetTop(70); }, false},
      {"covered by a control made after it",
       [](ScrolledWindow& w) {
         // Covers x 40 to 70 and y 30 to 60, so it overlaps the control's lower right part.
         w.later.SetBounds(40, 30, 30, 30);
         w.later.SetVisible(true);
       },
       false},
      {"beside a control made after it",
       [](ScrolledWindow& w) {
         // Starts at x 60, four pixels right of where the control ends.
         w.later.SetBounds(60, 20, 30, 30);
         w.later.SetVisible(true);
       },
       true},
      {"above a control made before it",
       [](ScrolledWindow& w) {
         // Overlaps the control as well, but from beneath, so it hides nothing.
         w.earlier.SetBounds(30, 30, 30, 30);
         w.earlier.SetVisible(true);
       },
       true},
      {"hidden", [](ScrolledWindow& w) { w.control.SetVisible(false); }, false},
  };
  for (const Case& c : cases) {
    // A new window for each case, so that scrolling and moved controls do not carry over.
    ScrolledWindow w;
    c.arrange(w);
    EXPECT_EQ(w.tile.InView(), c.inView) << c.what;
  }
}

TEST(ServerTile, NeverStandsInForAControlOnASurfaceThatIsItsOwnWindow) {
  LayerWindow window;
  window.resize(50, 50);
  TImage control(nullptr);
  window.Layer().Add(&control);
  // The control is wholly inside the 50 x 50 window with nothing over it, so the refusal can only
  // come from the surface being a top-level window.
  control.SetBounds(0, 0, 20, 20);
  TServerTile tile(&control, [](TCanvas&, int) {});
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_FALSE(tile.InView());
}

TEST(ServerTile, WithoutAnXServerLeavesTheControlToPaintItself) {
  ScrolledWindow w;
  // Makes sure the control is in view first, so that the false from Show below is not just the
  // answer for a control out of sight.
  ASSERT_TRUE(w.tile.InView());
  EXPECT_FALSE(w.tile.Show(w.control.ClientRect()));
}
