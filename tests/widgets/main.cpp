#include "WindowsFixture.h"

#include <gtest/gtest.h>

void BuildWindows() {
  static bool built = false;
  if (built) return;
  built = true;
  Application->CreateForm(Form2);
  Application->CreateForm(Form1);
  Application->CreateForm(Form3);
  // The event loop shows the main window in the program; here the tests drive the board.
  Form2->Show();
  Form1->Show();
  if (!QTest::qWaitForWindowExposed(Form1)) qFatal("the board never came up");
}

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_SCALE_FACTOR", "1");
  TApplication application(argc, argv);
  Application->Initialize();
  Application->SetShowErrors(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
