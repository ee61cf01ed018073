// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestApplication.h"

#include "controls/TMultiShape.h"
#include "qt/ControlSurface.h"

#include "Controls.h"
#include <QEvent>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks that the setters of TMultiShape repaint the shape when a value changes and stay quiet
// when it does not. PaintCounter, installed as an event filter on the window, counts the paint
// events sent there. The test gives each setter a value, the same value again and then a different
// one, and lets the event loop run after each call so that pending paints arrive before the count
// is read.
class PaintCounter : public QObject {
public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

void Settle() {
  // The condition never holds, so the wait runs to its limit and the loop handles what is pending
  // meanwhile.
  WaitFor([] { return false; }, 30);
}

} // namespace

TEST(MultiShape, ASetterGivenTheValueItHasDoesNotRepaint) {
  TestApplication();
  struct Setter {
    const char* name;
    std::function<void(TMultiShape&, int)> set;
  };
  const Setter setters[] = {
      {"ShapeW", [](TMultiShape& s, int v) { s.SetShapeW(v); }},
      {"ShapeH", [](TMultiShape& s, int v) { s.SetShapeH(v); }},
      {"XMargin", [](TMultiShape& s, int v) { s.SetXMargin(v); }},
      {"YMargin", [](TMultiShape& s, int v) { s.SetYMargin(v); }},
      {"Angle", [](TMultiShape& s, int v) { s.SetAngle(v); }},
      {"Border", [](TMultiShape& s, int v) { s.SetBorder(v % 2 == 1); }},
      {"Shadow", [](TMultiShape& s, int v) { s.SetShadow(v % 2 == 1); }},
  };
  LayerWindow window;
  window.resize(120, 40);
  TMultiShape shape(nullptr);
  window.Layer().Add(&shape);
  shape.SetText("Tabula");
  shape.SetSize(120, 40);
  window.show();
  ASSERT_TRUE(WaitFor([&] { return shape.Showing(); }));
  PaintCounter counter;
  window.installEventFilter(&counter);
  for (const Setter& setter : setters) {
    // This first call may change the starting value or not, so its paints are settled and then
    // discarded by zeroing the count.
    setter.set(shape, 7);
    Settle();
    counter.paints = 0;
    setter.set(shape, 7);
    Settle();
    EXPECT_EQ(counter.paints, 0) << setter.name << " repainted for the value it had";
    // 8 differs from 7 in parity too, so the two flag setters go from true to false here.
    setter.set(shape, 8);
    Settle();
    EXPECT_GT(counter.paints, 0) << setter.name << " did not repaint for a new value";
  }
}
