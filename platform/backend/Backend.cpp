// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/Backend.h"

#include "backend/FormWindow.h"
#include "core/Exception.h"

// Each backend defines its own maker; the build links exactly one of them.
std::unique_ptr<TBackend> NewNativeBackend();

TBackend& Backend() {
  // Made on the first call and destroyed with the other statics at exit; if the maker throws, the
  // next call tries again.
  static const std::unique_ptr<TBackend> backend = NewNativeBackend();
  return *backend;
}

namespace {

class TNoTile : public TNativeTile {
public:
  bool CanShowAt(const TRect&) const override { return false; }
  // `paint` is never called here, so the control has to draw itself.
  bool Show(const TRect&, const TRect&, const Paint&) override { return false; }
  void Hide() override {}
  bool Shown() const override { return false; }
};

} // namespace

// Never null, and `moved` is dropped without being called.
std::unique_ptr<TNativeTile> TBackend::NewTile(TLayerSurface&, std::function<void()>) {
  return std::make_unique<TNoTile>();
}

std::unique_ptr<TFormWindow> TBackend::NewFormWindow(TFormWindowClient&, TWindowFrame&) {
  throw Exception("This backend has no windows for forms");
}

std::optional<std::string> TBackend::ReadAsset(const std::string&) { return std::nullopt; }

// Runs `work` before returning, so whatever it uses must be ready by then, and its exceptions
// reach the caller.
void TBackend::DeferUntilFirstFrame(std::function<void()> work) { work(); }
