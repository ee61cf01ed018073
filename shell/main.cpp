// SPDX-License-Identifier: GPL-3.0-or-later
#include "about/Unit3.h"
#include "application/TApplication.h"
#include "board/Unit1.h"
#include "splash/Unit2.h"

#include <cstdio>
#include <exception>
#include <new>

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  try {
    Application->Initialize();
    Application->CreateForm(Form2);
    Application->CreateForm(Form1);
    Application->CreateForm(Form3);
    return Application->Run();
  } catch (const std::bad_alloc&) {
    std::fputs("tabula: not enough memory to start\n", stderr);
    return 1;
  } catch (const std::exception& e) {
    // A window that cannot be built is a broken program, not a user's mistake: say so and stop.
    Application->ShowFatalError(e.what());
    return 1;
  }
}
