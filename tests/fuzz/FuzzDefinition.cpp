// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzTargets.h"

#include "about/Unit3.h"
#include "application/TApplication.h"
#include "board/Unit1.h"
#include "definitions/DefinitionError.h"
#include "definitions/DefinitionTree.h"
#include "drawing/TPicture.h"
#include "qt/FirstFrame.h"
#include "qt/Fonts.h"
#include "qt/QtWindow.h"
#include "splash/Unit2.h"

#include <QCoreApplication>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

// The window a definition is built into is the one its root names, as the program would
// build it; a root of any other kind still goes through the reader and is refused there. Only
// the opening is read here, so that each input is parsed once, by the window.
std::unique_ptr<TForm> WindowFor(std::string_view text) {
  std::string kind;
  try {
    kind = DefinitionRootKind("fuzz.form", text);
  } catch (const EDefinitionError&) {}
  if (kind == "TForm2") return std::make_unique<TForm2>(nullptr);
  if (kind == "TForm3") return std::make_unique<TForm3>(nullptr);
  return std::make_unique<TForm1>(nullptr);
}

void Settle(std::unique_ptr<TForm> window) {
  // A built window shows at once when its definition says so; let it do what it does then
  // before it goes.
  QCoreApplication::processEvents();
  window.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Start-up is over before the first input: nothing an input builds is held back for a first
// frame that never comes. The shipped windows are built and drawn once, with every picture
// decoded, so that what the font configuration, the toolkit's font database and the picture
// cache keep for good is in place too. An input that keeps nothing then frees all it
// allocates, which spares it the fuzzer's leak checks.
void WarmUp() {
  FirstFrameShown();
  std::unique_ptr<TForm> windows[] = {std::make_unique<TForm1>(nullptr), std::make_unique<TForm2>(nullptr),
                                      std::make_unique<TForm3>(nullptr)};
  for (auto& window : windows) {
    window->Build();
    QtWindowOf(*window).grab();
  }
  TPicture::DecodeAll();
  for (auto& window : windows) Settle(std::move(window));
}

} // namespace

namespace fuzz {

void SetUpDefinition() {
  if (Application) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_SCALE_FACTOR", "1");
  static int argc = 1;
  static char name[] = "fuzz_definition";
  static char* argv[] = {name, nullptr};
  auto* application = new TApplication(argc, argv);
  application->Initialize();
  application->SetShowErrors(false);
  WarmUp();
}

int Definition(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<TForm> window = WindowFor(text);
  try {
    window->BuildFrom("fuzz.form", text);
  } catch (const EDefinitionError& e) {
    // A refusal is the reader's own error, naming the definition and the line; anything
    // else escapes and is a fault.
    if (std::string(e.what()).rfind("fuzz.form, line ", 0) != 0) std::abort();
  }
  Settle(std::move(window));
  return 0;
}

} // namespace fuzz
