// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "system/WindowSystem.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

struct xcb_connection_t;

// X11 proper: the program stacks, places and shapes its own windows, and the window manager, if
// one runs, says what it did through the standard properties of the root window.
class TX11WindowSystem : public TWindowSystem {
public:
  explicit TX11WindowSystem(xcb_connection_t* connection);
  ~TX11WindowSystem() override;

  void Flush() override;
  TRaise RaiseHeld(const QWindow* raised, const QWindow* other) const override;
  bool CanMapBeneath() const override;
  void KeepBelowWhenMapped(QWindow* window) override;
  void StopKeepingBelow(QWindow* window) override;
  void SetInTaskBar(QWindow* window, bool shown) override;
  bool Cloak(QWindow* window, bool cloaked) override;
  bool SetBackdrop(QWindow* window, const QImage& look) override;
  bool KeepsBackdrops() const override { return true; }
  bool WindowOrigin(const QWindow* window, QPoint& origin) const override;
  bool SetNativeShape(QWindow* window, const QList<QRect>& rects) override;
  void PrepareFirstPaint(QBackingStore* store, const QSize& size) override;
  bool AtNextFrame(QWindow* window, std::function<void()> next) override;

protected:
  // The order of the two windows in the window manager's stacking list, or Unknown without one.
  TRaise ListedOrder(const QWindow* raised, const QWindow* other) const;
  // The name the running window manager gives itself, or nothing without one.
  std::string WindowManagerName() const;
  xcb_connection_t* Connection() const { return c_; }
  // Adds or takes away one of the window manager's states of a window (_NET_WM_STATE_...).
  void ChangeState(QWindow* window, bool add, const char* state);

private:
  class TReparentWatch;
  class TFrameWatch;
  struct TBackdrop {
    std::uint32_t pixmap = 0;
    std::uint32_t gc = 0;
    int width = 0;
    int height = 0;
    std::uint8_t depth = 0;
  };

  xcb_connection_t* c_;
  std::unique_ptr<TReparentWatch> watch_;
  std::unique_ptr<TFrameWatch> frames_;
  std::map<std::uint32_t, TBackdrop> backdrops_;
};

// The X server of a Wayland compositor: what the compositor shows, and how it stacks and moves the
// windows, is its own, whatever the X server says.
std::unique_ptr<TWindowSystem> NewXWaylandWindowSystem(xcb_connection_t* connection);
