#pragma once

#include "application/TApplication.h"

#include "../support/Polling.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <functional>

// One application object for the whole test binary, with error boxes turned off.
inline TApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "unit_tests";
  static char* argv[] = {name, nullptr};
  static TApplication* app = [] {
    auto* a = new TApplication(argc, argv);
    a->Initialize();
    a->SetShowErrors(false);
    return a;
  }();
  return *app;
}

