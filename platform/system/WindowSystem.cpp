#include "system/WindowSystem.h"

#include <QGuiApplication>
#include <QWindow>

#include <vector>

#ifdef TABULA_HAVE_XCB
#include <xcb/xcb.h>
#endif
#ifdef TABULA_HAVE_XCB_SHAPE
#include <xcb/shape.h>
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

bool SetNativeShape(QWindow* window, const QList<QRect>& rects) {
#ifdef TABULA_HAVE_XCB_SHAPE
  xcb_connection_t* c = XConnection();
  if (!c || !window || rects.isEmpty()) return false;
  const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
  if (!shape || !shape->present) return false;
  std::vector<xcb_rectangle_t> list;
  list.reserve(size_t(rects.size()));
  for (const QRect& r : rects)
    list.push_back({int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())});
  xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
                       xcb_window_t(window->winId()), 0, 0, uint32_t(list.size()), list.data());
  xcb_flush(c);
  return true;
#else
  (void)window;
  (void)rects;
  return false;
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
  free(reply);
  return down;
#else
  return false;
#endif
}
