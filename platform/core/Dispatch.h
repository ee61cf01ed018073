// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <utility>

// A call handed to the dispatch hook by reference; it is valid only while the hook runs.
class TDispatchCall {
public:
  template <class F>
  explicit TDispatchCall(F& call) : target_(&call), invoke_([](void* f) { (*static_cast<F*>(f))(); }) {}
  void operator()() const { invoke_(target_); }

private:
  void* target_;
  void (*invoke_)(void*);
};

// What runs every call into the program's handlers. The application object installs itself
// here, so that the parts below it need not know it.
class TDispatchHook {
public:
  virtual ~TDispatchHook() = default;
  // Runs the call; nothing it throws may leave.
  virtual void Dispatch(TDispatchCall call) noexcept = 0;
};

void SetDispatchHook(TDispatchHook* hook);
TDispatchHook* DispatchHook();

// Runs a call into the program through the hook; without one the call runs as it is and what
// it throws reaches the caller.
template <class F> void Dispatch(F&& call) {
  if (TDispatchHook* hook = DispatchHook())
    hook->Dispatch(TDispatchCall(call));
  else
    call();
}

// Calls a handler of the program, if one is bound, through the dispatch point. The handler
// runs from a copy, because it may assign a new handler to its own event while it runs.
template <class Handler, class... Args> void CallHandler(const Handler& handler, Args&&... args) {
  if (!handler) return;
  const Handler running = handler;
  Dispatch([&] { running(std::forward<Args>(args)...); });
}
