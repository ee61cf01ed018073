// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowsFixture.h"

namespace {

template <class T> void Destroy(T*& form) {
  delete form;
  form = nullptr;
}

} // namespace

void WindowsTest::SetUp() {
  DragAnchorX = 0;
  DragAnchorY = 0;
  SecondsCount = 0;
  MinutesCount = 0;
  Application->CreateForm(Form2);
  Application->CreateForm(Form1);
  Application->CreateForm(Form3);
  // The event loop shows the main window in the program; here the tests drive the board.
  Form2->Show();
  Form1->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&QtWindowOf(*Form1))) << "the board never came up";
}

void WindowsTest::TearDown() {
  // Last created first, as the application destroys them.
  Destroy(Form3);
  Destroy(Form1);
  Destroy(Form2);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}
