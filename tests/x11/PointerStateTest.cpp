// SPDX-License-Identifier: GPL-3.0-or-later
// The pointer's button state as the X server has it, asked again and again as a drag does,
// while the buttons are pressed and released from outside the program.

#include "Polling.h"
#include "qt/WindowSystem.h"

#include <QGuiApplication>
#include <QProcess>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <xcb/xcb.h>

namespace {

// Presses or releases a button the way a device does, through the server's test extension.
void Input(const char* action, int button) {
  ASSERT_EQ(QProcess::execute("xdotool", {action, QString::number(button)}), 0) << "xdotool " << action;
}

bool LeftDown() {
  bool known = false;
  const bool down = WindowSystem().LeftButtonDown(known);
  EXPECT_TRUE(known);
  return down;
}

// Waits until the answer is `down`, then asks a few times more, as the moves of a drag do: the
// answer must hold until the next press or release.
void ExpectLeft(bool down, const std::string& after) {
  EXPECT_TRUE(WaitFor([&] { return LeftDown() == down; }, 3000))
      << "after " << after << " the left button should be " << (down ? "down" : "up");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(LeftDown(), down) << "asked again after " << after;
}

struct Step {
  const char* action;
  int button;
  bool leftDown;
};

// Every press is released again, so that each run starts and ends with the buttons up.
const Step kSteps[] = {
    {"mousedown", 1, true},  {"mousedown", 3, true}, {"mouseup", 3, true},   {"mouseup", 1, false},
    {"mousedown", 3, false}, {"mouseup", 3, false},  {"mousedown", 1, true}, {"mouseup", 1, false},
};

void RunSteps() {
  ExpectLeft(false, "the start");
  for (const Step& step : kSteps) {
    Input(step.action, step.button);
    ExpectLeft(step.leftDown, std::string(step.action) + " " + std::to_string(step.button));
  }
}

TEST(PointerState, FollowsEveryPressAndReleaseOfTheLeftButton) { RunSteps(); }

TEST(PointerState, FollowsTheButtonWhileAnotherClientHoldsThePointer) {
  // Another program's grab sends the pointer's own events there, not to this one.
  xcb_connection_t* other = xcb_connect(nullptr, nullptr);
  ASSERT_FALSE(xcb_connection_has_error(other));
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
  xcb_grab_pointer_reply_t* grab = xcb_grab_pointer_reply(
      other,
      xcb_grab_pointer(other, 0, root, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE, XCB_GRAB_MODE_ASYNC,
                       XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
      nullptr);
  ASSERT_TRUE(grab);
  EXPECT_EQ(grab->status, XCB_GRAB_STATUS_SUCCESS);
  std::free(grab);
  RunSteps();
  xcb_disconnect(other);
}

} // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // The X server is the tests' own, started for them by the session library's runner, so that
  // its one pointer is theirs alone.
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::fprintf(stderr, "no DISPLAY: run the tests through tests/lib/run_in_x.py\n");
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  int result = 0;
  {
    QGuiApplication application(argc, argv);
    result = RUN_ALL_TESTS();
  }
  return result;
}
