// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/x11/WindowSystemX11.h"
#include "qt/x11/XConnection.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <cstdint>
#include <cstdlib>
#include <string>

#include <xcb/xcb.h>
#ifdef TABULA_HAVE_XCB_XINPUT
#include <xcb/xinput.h>
#endif

namespace {

// Whether two connections lead to the same X server: the same first screen, by its root
// window, size and visual, from the same vendor's release.
bool SameServer(xcb_connection_t* a, xcb_connection_t* b) {
  const xcb_setup_t* sa = xcb_get_setup(a);
  const xcb_setup_t* sb = xcb_get_setup(b);
  xcb_screen_iterator_t ra = xcb_setup_roots_iterator(sa);
  xcb_screen_iterator_t rb = xcb_setup_roots_iterator(sb);
  if (!ra.rem || !rb.rem || sa->release_number != sb->release_number) return false;
  const std::string va(xcb_setup_vendor(sa), std::size_t(xcb_setup_vendor_length(sa)));
  const std::string vb(xcb_setup_vendor(sb), std::size_t(xcb_setup_vendor_length(sb)));
  return va == vb && ra.data->root == rb.data->root && ra.data->root_visual == rb.data->root_visual &&
         ra.data->width_in_pixels == rb.data->width_in_pixels && ra.data->height_in_pixels == rb.data->height_in_pixels;
}

// Asks the server itself; `sequence` receives the query's number on the connection.
bool QueryOn(xcb_connection_t* c, bool& known, unsigned* sequence = nullptr) {
  known = false;
  const xcb_window_t root = RootOf(c);
  if (root == XCB_NONE) return false;
  const xcb_query_pointer_cookie_t cookie = xcb_query_pointer(c, root);
  if (sequence) *sequence = cookie.sequence;
  xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(c, cookie, nullptr);
  if (!reply) return false;
  known = true;
  const bool down = (reply->mask & XCB_BUTTON_MASK_1) != 0;
  std::free(reply);
  return down;
}

// A connection of the program's own to the toolkit's X server, for the button state alone. On
// the toolkit's connection an answer is read by the toolkit's event thread, which then wakes
// the waiting main thread: two wake-ups for every query, and a drag asks once a move.
//
// The server also sends this connection a raw event for every press and release of any button,
// and for every touch that begins or ends, which it does whatever window or client holds the
// pointer. While none has come since the last query, the button is still as that query found
// it, and a drag move needs no wait for the server: only a look at whether anything came. Any
// event at all counts as a possible change, the pointer's button mapping and its devices
// included.
class PointerWatch {
public:
  // Null where the connection cannot be opened or leads elsewhere.
  xcb_connection_t* Connection(xcb_connection_t* toolkit) {
    if (!tried_) {
      tried_ = true;
      c_ = xcb_connect(nullptr, nullptr);
      if (xcb_connection_has_error(c_) || !SameServer(c_, toolkit)) {
        xcb_disconnect(c_);
        c_ = nullptr;
      }
      if (c_) WatchButtons();
    }
    if (c_ && xcb_connection_has_error(c_)) return nullptr;
    return c_;
  }

  bool LeftButtonDown(bool& known) {
    known = false;
    Drain();
    if (fresh_) {
      known = true;
      return down_;
    }
    unsigned sequence = 0;
    down_ = QueryOn(c_, known, &sequence);
    if (!known) return false;
    // Events read along with the answer came before it unless the server made them after the
    // query: those carry its sequence number or a later one.
    fresh_ = watching_;
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(c_)) {
      if (std::int32_t(event->full_sequence - sequence) >= 0) fresh_ = false;
      std::free(event);
    }
    return down_;
  }

  ~PointerWatch() {
    delete notifier_;
    if (c_) xcb_disconnect(c_);
  }

private:
  void WatchButtons() {
#ifdef TABULA_HAVE_XCB_XINPUT
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c_, &xcb_input_id);
    if (!extension || !extension->present) return;
    // Raw events reach a client whatever holds the pointer only from version 2.1 on, and raw
    // touch events come from version 2.2 on.
    xcb_input_xi_query_version_reply_t* version =
        xcb_input_xi_query_version_reply(c_, xcb_input_xi_query_version(c_, 2, 2), nullptr);
    const int got = version ? int(version->major_version) * 100 + int(version->minor_version) : 0;
    std::free(version);
    if (got < 201) return;
    std::uint32_t bits = XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE |
                         XCB_INPUT_XI_EVENT_MASK_HIERARCHY;
    // A finger on a touchscreen presses no button: the server emulates the left one for it, and
    // says so only through the touch's own raw events. Its moves are not needed.
    if (got >= 202) bits |= XCB_INPUT_XI_EVENT_MASK_RAW_TOUCH_BEGIN | XCB_INPUT_XI_EVENT_MASK_RAW_TOUCH_END;
    struct {
      xcb_input_event_mask_t head;
      std::uint32_t bits;
    } mask = {{XCB_INPUT_DEVICE_ALL, 1}, bits};
    if (xcb_generic_error_t* error =
            xcb_request_check(c_, xcb_input_xi_select_events_checked(c_, RootOf(c_), 1, &mask.head))) {
      std::free(error);
      return;
    }
    watching_ = true;
    // Clicks anywhere on the desktop come here; they are read as they come, so they never pile up.
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(c_), QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier_.data(), &QSocketNotifier::activated, [this] { Drain(); });
#endif
  }

  void Drain() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
      fresh_ = false;
      std::free(event);
    }
    if (xcb_connection_has_error(c_)) {
      fresh_ = false;
      // A closed connection stays readable.
      if (notifier_) notifier_->setEnabled(false);
    }
  }

  xcb_connection_t* c_ = nullptr;
  bool tried_ = false;
  bool watching_ = false;
  bool fresh_ = false;
  bool down_ = false;
  QPointer<QSocketNotifier> notifier_;
};

PointerWatch& ThePointerWatch() {
  static PointerWatch watch;
  return watch;
}

} // namespace

bool XLeftButtonDown(bool& known) {
  known = false;
  xcb_connection_t* toolkit = XConnection();
  if (!toolkit) return false;
  PointerWatch& watch = ThePointerWatch();
  if (watch.Connection(toolkit)) return watch.LeftButtonDown(known);
  return QueryOn(toolkit, known);
}
