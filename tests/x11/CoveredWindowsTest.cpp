// SPDX-License-Identifier: GPL-3.0-or-later
// Full-screen windows that cover one another, against a real X server: the one underneath shows
// nothing and takes no input, whatever order the server puts them in, until it is shown again or
// the one over it goes; and a window taken off the screen and put back, as a window manager that
// comes or goes does, is shown by the server itself as it last looked, before the program draws.

#include "definitions/FormMembers.h"
#include "forms/TForm.h"
#include "qt/QtWindow.h"
#include "qt/x11/XConnection.h"

#include "Polling.h"

#include <QGuiApplication>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

namespace {

class FullScreenForm : public TForm {
public:
  explicit FullScreenForm(const char* name) : TForm(nullptr, "TFullScreenForm", name) {}

protected:
  void DeclareMembers(TFormMembers&) override {}
};

std::string Definition(const char* colour) {
  return std::string("object FullScreenForm: TFullScreenForm\n"
                     "  BorderStyle = bsNone\n"
                     "  WindowState = wsMaximized\n"
                     "  Color = ") +
         colour + "\nend\n";
}

xcb_window_t Id(TForm& form) { return xcb_window_t(QtWindowOf(form).windowHandle()->winId()); }

// The number of rectangles of the window's bounding shape, or -1 for a window with no shape
// set, which is the whole window.
int ShapeRects(xcb_window_t window) {
  xcb_connection_t* c = XConnection();
  xcb_shape_query_extents_reply_t* extents =
      xcb_shape_query_extents_reply(c, xcb_shape_query_extents(c, window), nullptr);
  const bool shaped = extents && extents->bounding_shaped;
  std::free(extents);
  if (!shaped) return -1;
  xcb_shape_get_rectangles_reply_t* rects =
      xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, window, XCB_SHAPE_SK_BOUNDING), nullptr);
  const int count = rects ? xcb_shape_get_rectangles_rectangles_length(rects) : 0;
  std::free(rects);
  return count;
}

bool Cloaked(TForm& form) { return ShapeRects(Id(form)) == 0; }

// The pixel the screen shows at (x, y), as 0xRRGGBB, read on a connection of its own.
uint32_t ScreenPixel(xcb_connection_t* c, int x, int y) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_get_image_reply_t* image = xcb_get_image_reply(
      c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(x), int16_t(y), 1, 1, ~0u), nullptr);
  uint32_t pixel = 0;
  if (image && xcb_get_image_data_length(image) >= 4) {
    const uint8_t* b = xcb_get_image_data(image);
    pixel = uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0];
  }
  std::free(image);
  return pixel & 0xffffff;
}

class CoveredWindowsTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(XConnection(), nullptr);
    under_.BuildFrom("under.form", Definition("clRed"));
    over_.BuildFrom("over.form", Definition("clLime"));
    under_.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&QtWindowOf(under_)));
    over_.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&QtWindowOf(over_)));
  }

  FullScreenForm under_{"under.form"};
  FullScreenForm over_{"over.form"};
};

TEST_F(CoveredWindowsTest, TheCoveredWindowShowsNothingUntilItIsShownAgain) {
  EXPECT_TRUE(WaitFor([&] { return Cloaked(under_); }, 2000)) << "the covered window still shows";
  EXPECT_EQ(ShapeRects(Id(over_)), -1) << "the window in front lost its shape";
  // Raised by the X server behind the program's back, it still shows nothing.
  const uint32_t above = XCB_STACK_MODE_ABOVE;
  xcb_configure_window(XConnection(), Id(under_), XCB_CONFIG_WINDOW_STACK_MODE, &above);
  xcb_flush(XConnection());
  QTest::qWait(100);
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  ASSERT_FALSE(xcb_connection_has_error(c));
  EXPECT_EQ(ScreenPixel(c, 10, 10), 0x00ff00u) << "the covered window came up in front";
  xcb_disconnect(c);

  under_.Show();
  EXPECT_EQ(ShapeRects(Id(under_)), -1) << "the window shown again is still cut away";
  EXPECT_TRUE(WaitFor([&] { return Cloaked(over_); }, 2000)) << "the window now covered still shows";
}

TEST_F(CoveredWindowsTest, TheWindowUnderneathShowsAgainWhenTheOneInFrontGoes) {
  ASSERT_TRUE(WaitFor([&] { return Cloaked(under_); }, 2000));
  over_.Hide();
  EXPECT_EQ(ShapeRects(Id(under_)), -1) << "nothing shows where the hidden window was";
}

TEST_F(CoveredWindowsTest, AWindowPutBackOnScreenShowsItsLastLookBeforeTheProgramDrawsIt) {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  ASSERT_FALSE(xcb_connection_has_error(c));
  const xcb_window_t id = Id(over_);
  // No event of the program's is handled between taking the window away and reading the screen:
  // what the screen shows then, the server drew. Once the window has been still for a while, the
  // server has its look.
  const auto putBack = [&] {
    xcb_unmap_window(c, id);
    xcb_map_window(c, id);
    return ScreenPixel(c, 10, 10) == 0x00ff00u && ScreenPixel(c, 300, 200) == 0x00ff00u;
  };
  EXPECT_TRUE(WaitFor(putBack, 3000)) << "the window put back stays blank until the program draws it";
  xcb_disconnect(c);
}

} // namespace
