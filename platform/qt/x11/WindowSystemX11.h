// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qt/WindowSystem.h"

#include <QObject>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

struct xcb_connection_t;
class TReparentWatch;
class TFrameWatch;

// X11 proper: the program stacks, places and shapes its own windows, and the window manager, if
// one runs, says what it did through the standard properties of the root window.
class TX11WindowSystem : public TWindowSystem {
public:
  explicit TX11WindowSystem(xcb_connection_t* connection);
  ~TX11WindowSystem() override;

  TRaise RaiseHeld(const QWindow* raised, const QWindow* other) const override;
  bool CanKeepBelow() const override;
  void KeepBelow(QWindow* window) override;
  void StopKeepingBelow(QWindow* window) override;
  void SetInTaskBar(QWindow* window, bool shown) override;
  bool Cloak(QWindow* window, bool cloaked) override;
  bool SetBackdrop(QWindow* window) override;
  bool KeepsBackdrops() const override { return true; }
  bool WindowOrigin(const QWindow* window, QPoint& origin) const override;
  bool SetNativeShape(QWindow* window, const QList<QRect>& rects) override;
  void PrepareFirstPaint(QBackingStore* store, const QSize& size) override;
  bool AtNextFrame(QWindow* window, std::function<void()> next) override;
  bool LeftButtonDown(bool& known) override;
  std::unique_ptr<TNativePicture> NewServerPicture() override;

protected:
  // The order of the two windows in the window manager's stacking list, or Unknown without one.
  TRaise ListedOrder(const QWindow* raised, const QWindow* other) const;
  // The name the running window manager gives itself, or nothing without one.
  std::string WindowManagerName() const;
  xcb_connection_t* Connection() const { return c_; }
  // Adds or takes away one of the window manager's states of a window (_NET_WM_STATE_...).
  void ChangeState(QWindow* window, bool add, const char* state);

private:
  struct TBackdrop {
    std::uint32_t pixmap = 0;
    std::uint32_t gc = 0;
    int width = 0;
    int height = 0;
    std::uint8_t depth = 0;
  };

  xcb_connection_t* c_;
  // Lives as long as the connection may be used, for what the event loop calls on it.
  QObject sender_;
  std::unique_ptr<TReparentWatch> watch_;
  std::unique_ptr<TFrameWatch> frames_;
  std::map<std::uint32_t, TBackdrop> backdrops_;
};

// The left button's state, from the X server itself (PointerWatch.cpp).
bool XLeftButtonDown(bool& known);
