// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qt/x11/XConnection.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#ifdef TABULA_HAVE_XCB_PRESENT
#include <xcb/present.h>
#endif

// What the X11 window systems watch among the X server's events.

// A window manager that goes hands the windows back to the root, and one that takes over puts
// them into frames of its own: both show as the program's windows changing parent. Once one of
// the program's mapped windows has been handed back to the root, the watchers are told of every
// such change at once, before the toolkit paints what the change uncovered, and once more when
// the changes have settled.
class TReparentWatch : public QAbstractNativeEventFilter {
public:
  TReparentWatch(std::function<void()> changed, xcb_window_t root) : changed_(std::move(changed)), root_(root) {
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    QObject::connect(&settle_, &QTimer::timeout, [this] { changed_(); });
    qGuiApp->installNativeEventFilter(this);
  }
  ~TReparentWatch() override {
    if (qGuiApp) qGuiApp->removeNativeEventFilter(this);
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_REPARENT_NOTIFY) return false;
    const auto* reparent = static_cast<const xcb_reparent_notify_event_t*>(message);
    if (reparent->parent == root_ && MappedWindow(reparent->window)) changing_ = true;
    if (!changing_) return false;
    changed_();
    settle_.start();
    return false;
  }

private:
  // How long the window manager's hand-over may take: it reparents one window after another.
  static constexpr int kSettleMs = 300;

  static bool MappedWindow(xcb_window_t id) {
    for (QWindow* w : QGuiApplication::topLevelWindows())
      if (w->handle() && xcb_window_t(w->winId()) == id) return w->isVisible();
    return false;
  }

  std::function<void()> changed_;
  xcb_window_t root_;
  QTimer settle_;
  bool changing_ = false;
};

// The display's frame clock, as the Present extension keeps it for each window: the frame count of
// the screen the window is on, or of the compositor that shows it, or the X server's own steady
// count where neither has one. A notification asked for the next count arrives as that frame
// begins.
class TFrameWatch : public QAbstractNativeEventFilter {
public:
  explicit TFrameWatch(xcb_connection_t* c) : c_(c) {}
  ~TFrameWatch() override {
    if (opcode_ && qGuiApp) qGuiApp->removeNativeEventFilter(this);
  }

  bool Ask(QWindow* window, std::function<void()> next) {
#ifdef TABULA_HAVE_XCB_PRESENT
    if (!x11::Native(window) || !Available()) return false;
    const auto id = xcb_window_t(window->winId());
    if (selected_.insert(id).second)
      xcb_present_select_input(c_, xcb_generate_id(c_), id, XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY);
    const uint32_t serial = ++serial_;
    waiting_.emplace(serial, Waiting{id, std::move(next)});
    // Any count reached, divided by one, leaves no remainder: the next one that comes.
    xcb_present_notify_msc(c_, id, serial, 0, 1, 0);
    xcb_flush(c_);
    return true;
#else
    (void)window;
    (void)next;
    return false;
#endif
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
#ifdef TABULA_HAVE_XCB_PRESENT
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t kind = event->response_type & 0x7f;
    if (kind == XCB_DESTROY_NOTIFY) {
      // A window that is gone draws nothing more, and its id may be handed out again.
      const xcb_window_t gone = static_cast<const xcb_destroy_notify_event_t*>(message)->window;
      selected_.erase(gone);
      for (auto it = waiting_.begin(); it != waiting_.end();)
        it = it->second.window == gone ? waiting_.erase(it) : std::next(it);
      return false;
    }
    if (kind == XCB_UNMAP_NOTIFY) {
      // A window taken off the screen, as a window manager that comes or goes does with every
      // window, may see no further frame of its own: what waits for one goes out now.
      const xcb_window_t off = static_cast<const xcb_unmap_notify_event_t*>(message)->window;
      std::vector<std::function<void()>> now;
      for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (it->second.window != off) {
          ++it;
          continue;
        }
        now.push_back(std::move(it->second.next));
        it = waiting_.erase(it);
      }
      for (const auto& next : now) next();
      return false;
    }
    if (kind != XCB_GE_GENERIC) return false;
    const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
    if (generic->extension != opcode_ || generic->event_type != XCB_PRESENT_EVENT_COMPLETE_NOTIFY) return false;
    const auto* done = static_cast<const xcb_present_complete_notify_event_t*>(message);
    if (done->kind != XCB_PRESENT_COMPLETE_KIND_NOTIFY_MSC) return false;
    const auto it = waiting_.find(done->serial);
    if (it == waiting_.end()) return true;
    std::function<void()> next = std::move(it->second.next);
    waiting_.erase(it);
    next();
    return true;
#else
    (void)type;
    (void)message;
    return false;
#endif
  }

private:
  struct Waiting {
    xcb_window_t window;
    std::function<void()> next;
  };

  // Asked the first time a frame is, after the first paint, so that start-up makes no round trip
  // for it.
  bool Available() {
#ifdef TABULA_HAVE_XCB_PRESENT
    if (asked_) return opcode_ != 0;
    asked_ = true;
    const xcb_query_extension_reply_t* present = xcb_get_extension_data(c_, &xcb_present_id);
    if (!present || !present->present) return false;
    xcb_present_query_version_reply_t* version =
        xcb_present_query_version_reply(c_, xcb_present_query_version(c_, 1, 0), nullptr);
    if (!version) return false;
    free(version);
    opcode_ = present->major_opcode;
    qGuiApp->installNativeEventFilter(this);
    return true;
#else
    return false;
#endif
  }

  xcb_connection_t* c_;
  bool asked_ = false;
  uint8_t opcode_ = 0;
  uint32_t serial_ = 0;
  std::set<xcb_window_t> selected_;
  std::map<uint32_t, Waiting> waiting_;
};
