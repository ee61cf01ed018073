// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qt/NativePicture.h"

#include <QList>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QBackingStore;
class QImage;
class QObject;
class QPoint;
class QScreen;
class QWindow;

// What the window system says of a raise some time after the program asked for it.
enum class TRaise { Held, Refused, Unknown };

// How a window follows the pointer while it is dragged.
enum class TWindowMoves {
  // The program places the window at each move.
  ByProgram,
  // The program cannot place its windows; the window system moves it itself once asked.
  ByWindowSystem,
  // The program places it, but the window manager may ignore that and must then be asked to
  // move it instead.
  ByProgramUnlessIgnored,
};

// The one place that knows which window system, compositor and window manager the program runs
// under, and what each of them does. The rest of the layer asks it questions and has it carry
// out the few requests the toolkit has no call for; it sends them, and the toolkit's own, by
// itself. There is one implementation per window system (X11 proper, an X server inside a
// Wayland compositor, Wayland itself, and the toolkit's offscreen platform), each in a folder of
// its own, chosen once by ChooseWindowSystem, the first time it is asked after the toolkit has
// opened its display. The defaults here are what a window system does that lets a program stack,
// place and shape its own windows and says nothing of them.
class TWindowSystem {
public:
  TWindowSystem() = default;
  TWindowSystem(const TWindowSystem&) = delete;
  TWindowSystem& operator=(const TWindowSystem&) = delete;
  virtual ~TWindowSystem();

  // Whether a program may bring its own window over another one.
  virtual bool CanRaiseOwnWindows() const { return true; }
  // Whether a window mapped after another one lies above it until something else is raised, so
  // that the main window, shown last at start-up, covers the windows shown before it.
  virtual bool ShowsLaterWindowsAbove() const { return true; }
  // Whether `raised`, brought to the front, now lies above `other`.
  virtual TRaise RaiseHeld(const QWindow* raised, const QWindow* other) const;
  // Whether the window manager can keep a window beneath the others, from the moment it first
  // comes on screen.
  virtual bool CanKeepBelow() const { return false; }
  // Asks the window manager to keep the window beneath the others, also when it is not on
  // screen yet.
  virtual void KeepBelow(QWindow*) {}
  // Lets the window come up among the others again.
  virtual void StopKeepingBelow(QWindow*) {}
  // Asks again for the full-screen state of a window that has just come on screen, for a window
  // manager that may take it up only once the window is its own. `placedOrdinary` says the window
  // manager has placed it as an ordinary window meanwhile, not covering its screen.
  virtual void ConfirmFullScreen(QWindow*, bool /*placedOrdinary*/) {}
  // Whether the window stands in the task bar and the window switcher.
  virtual void SetInTaskBar(QWindow*, bool) {}
  // Takes a window out of what the screen shows and out of input, while it stays mapped and keeps
  // its place among the others, or puts it back. Where the order of the windows can change
  // without the program, as when a window manager comes or goes, a window lying under another
  // one then cannot come up in front of it, however long the program takes to stack them again.
  // False where the window system has no need or no means; nothing changes then.
  virtual bool Cloak(QWindow*, bool) { return false; }
  // Gives the window what the window system shows of it by itself wherever the window comes on
  // screen again before the program has drawn it, as when a window manager that comes or goes
  // takes it off the screen and puts it back: its look as the screen shows it now, which the
  // window system copies itself. False where the window system cannot; the window is then drawn
  // as before.
  virtual bool SetBackdrop(QWindow*) { return false; }
  // Whether SetBackdrop can do anything here, so that a window's look is not taken for nothing.
  virtual bool KeepsBackdrops() const { return false; }

  virtual TWindowMoves Moves() const { return TWindowMoves::ByProgram; }
  // Whether a window opened over a full-screen window is better drawn inside it, where
  // the program itself places, stacks and moves it, than as a window of its own, which the
  // program could neither centre nor move exactly.
  virtual bool DrawsWindowsInsideFullScreenOnes() const { return false; }
  // Where the window system has the window's top-left corner on the screen, which may differ
  // from where the program last asked it to be; false when it cannot say.
  virtual bool WindowOrigin(const QWindow* window, QPoint& origin) const;

  // Whether a window's shape also cuts what the screen shows of it, and not only where the
  // window takes input.
  virtual bool ShapesShowOnScreen() const { return true; }
  // Gives a top-level window the shape `rects`, in the window system's own pixels, where the
  // toolkit's masks are in logical ones and so come out in steps of the device pixel ratio. The
  // input region follows the shape. False where the window system cannot.
  virtual bool SetNativeShape(QWindow*, const QList<QRect>&) { return false; }

  // Whether themed cursors are animated in the program's own process.
  virtual bool CursorsAnimateInProcess() const { return false; }

  // What the player should know of what the window system does not let the program do, in one
  // line; empty where it lets it do all it needs.
  virtual std::string Limits() const { return {}; }

  // Whether a message box can be seen at all.
  virtual bool ShowsMessageBoxes() const { return true; }

  // Whether the left pointer button is physically down right now, by the window system's own
  // word rather than the last event; `known` is false when it cannot say.
  virtual bool LeftButtonDown(bool& known) {
    known = false;
    return false;
  }

  // A picture the window system keeps and shows by itself inside a window (see TServerPicture);
  // null where it cannot.
  virtual std::unique_ptr<TNativePicture> NewServerPicture() { return nullptr; }

  // The screen a new full-screen or screen-centred window belongs on: the primary one.
  QScreen* ScreenForNewWindow() const;
  // That screen's area, or a screen of 1024 by 768 where there is none.
  QRect ScreenAreaForNewWindow() const;

  // Calls `next` once, later and from the event loop, when the display begins its next frame for
  // `window`, by the window system's own frame clock. False where it has none to offer; nothing is
  // called then.
  virtual bool AtNextFrame(QWindow*, std::function<void()>) { return false; }

  // Lets the window's pixels be faulted in ahead of its first paint, where that paint fills
  // memory the program itself maps.
  virtual void PrepareFirstPaint(QBackingStore*, const QSize&) {}

  // Calls `changed` while `context` lives, each time the window manager has gone or another one
  // has taken over, once things have settled.
  void OnWindowManagerChange(QObject* context, std::function<void()> changed);
  // Calls `changed` while `context` lives, each time a screen comes, goes, becomes the primary
  // one or changes its size.
  void OnScreenChange(QObject* context, std::function<void()> changed);

protected:
  // For implementations that see the window manager come and go.
  void WindowManagerChanged();

  // The most memory a first-paint prefault may touch: a full screen of 8192 by 8192 pixels.
  static constexpr qint64 kMaxFirstPaintBytes = qint64(256) << 20;
  // The window's size in pixels, at its true ratio, where its screen can show it whole and it
  // needs no more than kMaxFirstPaintBytes; empty where it is larger, or its size or ratio is
  // absurd.
  static QSize FirstPaintPixels(const QWindow* window, const QSize& size);

private:
  struct Watcher {
    QPointer<QObject> context;
    std::function<void()> changed;
  };
  static void Add(std::vector<Watcher>& watchers, QObject* context, std::function<void()> changed);
  static void Notify(std::vector<Watcher>& watchers);
  void WatchScreens();

  std::vector<Watcher> managerWatchers_;
  std::vector<Watcher> screenWatchers_;
  bool watchingScreens_ = false;
};

// The window system the program runs under. Before the toolkit has an application object it
// answers with the defaults, and is asked again later.
TWindowSystem& WindowSystem();
