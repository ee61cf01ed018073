#include "core/FirstFrame.h"

#include <utility>
#include <vector>

namespace {

struct Held {
  bool holding = false;
  std::vector<std::function<void()>> work;
};

Held& State() {
  static Held held;
  return held;
}

} // namespace

void DeferUntilFirstFrame(std::function<void()> work) {
  if (State().holding)
    State().work.push_back(std::move(work));
  else
    work();
}

void HoldWorkUntilFirstFrame() { State().holding = true; }

bool HoldingWorkUntilFirstFrame() { return State().holding; }

void FirstFrameShown() {
  Held& held = State();
  held.holding = false;
  // A piece of work may itself defer more; with holding off, that runs at once.
  std::vector<std::function<void()>> work = std::move(held.work);
  held.work.clear();
  for (auto& w : work) w();
}
