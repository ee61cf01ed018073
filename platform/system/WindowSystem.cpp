#include "system/WindowSystem.h"

#include <QGuiApplication>

#include <cstdlib>

#ifdef TABULA_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace {

#ifdef TABULA_HAVE_XCB
xcb_connection_t* XConnection() {
  auto* app = qGuiApp;
  if (!app) return nullptr;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}
#endif

} // namespace

void FlushWindowSystem() {
#ifdef TABULA_HAVE_XCB
  if (xcb_connection_t* c = XConnection()) xcb_flush(c);
#endif
}

bool QueryLeftButtonDown(bool& known) {
  known = false;
#ifdef TABULA_HAVE_XCB
  xcb_connection_t* c = XConnection();
  if (!c) return false;
  const xcb_setup_t* setup = xcb_get_setup(c);
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
  if (!screens.rem) return false;
  xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, screens.data->root), nullptr);
  if (!reply) return false;
  known = true;
  const bool down = (reply->mask & XCB_BUTTON_MASK_1) != 0;
  std::free(reply);
  return down;
#else
  return false;
#endif
}
