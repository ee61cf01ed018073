// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/x11/WindowSystemX11.h"

#include "qt/x11/ServerPictureX11.h"
#include "qt/x11/Watches.h"
#include "qt/x11/XConnection.h"

#include <QAbstractEventDispatcher>
#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QPoint>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include <xcb/xcb.h>
#ifdef TABULA_HAVE_XCB_SHAPE
#include <xcb/shape.h>
#endif

TX11WindowSystem::TX11WindowSystem(xcb_connection_t* connection)
    : c_(connection), watch_(std::make_unique<TReparentWatch>([this] { WindowManagerChanged(); }, RootOf(connection))),
      frames_(std::make_unique<TFrameWatch>(connection)) {
  // The requests the layer makes, the toolkit's and the window system's, go out once the event
  // loop has nothing left to do for now, before it waits: requests made from a timer (raise,
  // activate, shape) would otherwise wait for unrelated traffic.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &sender_, [c = c_] { xcb_flush(c); });
}

bool TX11WindowSystem::AtNextFrame(QWindow* window, std::function<void()> next) {
  return frames_->Ask(window, std::move(next));
}

TX11WindowSystem::~TX11WindowSystem() = default;

TRaise TX11WindowSystem::ListedOrder(const QWindow* raised, const QWindow* other) const {
  if (!x11::Native(raised) || !x11::Native(other)) return TRaise::Unknown;
  const xcb_window_t root = RootOf(c_);
  if (root == XCB_NONE || !x11::ManagerRunning(c_)) return TRaise::Unknown;
  return x11::Order(x11::RootWindowList(c_, root, "_NET_CLIENT_LIST_STACKING"), xcb_window_t(raised->winId()),
                    xcb_window_t(other->winId()));
}

TRaise TX11WindowSystem::RaiseHeld(const QWindow* raised, const QWindow* other) const {
  const TRaise listed = ListedOrder(raised, other);
  if (listed != TRaise::Unknown || !x11::Native(raised) || !x11::Native(other)) return listed;
  // Without a window manager's list, the order of the root's children is the order shown.
  const xcb_window_t root = RootOf(c_);
  std::vector<xcb_window_t> children;
  if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root), nullptr)) {
    const xcb_window_t* ids = xcb_query_tree_children(tree);
    children.assign(ids, ids + xcb_query_tree_children_length(tree));
    free(tree);
  }
  return x11::Order(children, x11::TopLevelOf(c_, root, xcb_window_t(raised->winId())),
                    x11::TopLevelOf(c_, root, xcb_window_t(other->winId())));
}

std::string TX11WindowSystem::WindowManagerName() const {
  const std::vector<xcb_window_t> check = x11::RootWindowList(c_, RootOf(c_), "_NET_SUPPORTING_WM_CHECK");
  if (check.empty()) return {};
  const xcb_atom_t property = x11::Atoms(c_, {"_NET_WM_NAME"})[0];
  if (property == XCB_NONE) return {};
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c_, xcb_get_property(c_, 0, check.front(), property, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
  if (!reply) return {};
  std::string text;
  if (reply->format == 8)
    text.assign(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
  free(reply);
  return text;
}

bool TX11WindowSystem::CanKeepBelow() const {
  const xcb_window_t root = RootOf(c_);
  // Asked at start-up, before the first frame: both properties are asked for at once.
  const std::vector<xcb_atom_t> atoms =
      x11::Atoms(c_, {"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_WM_STATE_BELOW"});
  if (atoms[0] == XCB_NONE || atoms[1] == XCB_NONE || atoms[2] == XCB_NONE) return false;
  const xcb_get_property_cookie_t check = xcb_get_property(c_, 0, root, atoms[0], XCB_ATOM_WINDOW, 0, 1);
  const xcb_get_property_cookie_t listed = xcb_get_property(c_, 0, root, atoms[1], XCB_ATOM_ATOM, 0, 4096);
  xcb_get_property_reply_t* manager = xcb_get_property_reply(c_, check, nullptr);
  const bool managed = manager && manager->format == 32 && xcb_get_property_value_length(manager) >= 4;
  free(manager);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(c_, listed, nullptr);
  if (!reply) return false;
  bool supported = false;
  if (managed && reply->format == 32) {
    auto* list = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / 4;
    for (int i = 0; i < count && !supported; ++i) supported = list[i] == atoms[2];
  }
  free(reply);
  return supported;
}

void TX11WindowSystem::KeepBelow(QWindow* window) { x11::ChangeStates(c_, window, true, {"_NET_WM_STATE_BELOW"}); }

void TX11WindowSystem::StopKeepingBelow(QWindow* window) {
  x11::ChangeStates(c_, window, false, {"_NET_WM_STATE_BELOW"});
}

void TX11WindowSystem::ChangeState(QWindow* window, bool add, const char* state) {
  x11::ChangeStates(c_, window, add, {state});
}

void TX11WindowSystem::SetInTaskBar(QWindow* window, bool shown) {
  x11::ChangeStates(c_, window, !shown, {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
}

bool TX11WindowSystem::Cloak(QWindow* window, bool cloaked) {
#ifdef TABULA_HAVE_XCB_SHAPE
  if (!x11::Native(window)) return false;
  const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c_, &xcb_shape_id);
  if (!shape || !shape->present) return false;
  // An empty bounding shape shows nothing and takes no input; no shape at all is the whole window.
  const auto id = xcb_window_t(window->winId());
  if (cloaked)
    xcb_shape_rectangles(c_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0, 0, nullptr);
  else
    xcb_shape_mask(c_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, id, 0, 0, XCB_NONE);
  xcb_flush(c_);
  return true;
#else
  (void)window;
  (void)cloaked;
  return false;
#endif
}

bool TX11WindowSystem::SetBackdrop(QWindow* window) {
  if (!x11::Native(window)) return false;
  const auto id = xcb_window_t(window->winId());
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, id), nullptr);
  if (!geometry) return false;
  const int width = geometry->width, height = geometry->height;
  const uint8_t depth = geometry->depth;
  free(geometry);
  TBackdrop& backdrop = backdrops_[id];
  if (backdrop.pixmap && (backdrop.width != width || backdrop.height != height || backdrop.depth != depth)) {
    xcb_free_pixmap(c_, backdrop.pixmap);
    xcb_free_gc(c_, backdrop.gc);
    backdrop = {};
  }
  if (!backdrop.pixmap) {
    backdrop.pixmap = xcb_generate_id(c_);
    xcb_create_pixmap(c_, depth, backdrop.pixmap, id, uint16_t(width), uint16_t(height));
    backdrop.gc = xcb_generate_id(c_);
    // The window's children (the tiles over it) are part of its look.
    const uint32_t values[] = {0, 0, XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS, 0};
    xcb_create_gc(c_, backdrop.gc, backdrop.pixmap,
                  XCB_GC_FOREGROUND | XCB_GC_BACKGROUND | XCB_GC_SUBWINDOW_MODE | XCB_GC_GRAPHICS_EXPOSURES, values);
    // Whatever another window covers is not copied: black there, rather than what the new
    // pixmap happened to hold.
    const xcb_rectangle_t all = {0, 0, uint16_t(width), uint16_t(height)};
    xcb_poly_fill_rectangle(c_, backdrop.pixmap, backdrop.gc, 1, &all);
    backdrop.width = width;
    backdrop.height = height;
    backdrop.depth = depth;
  }
  // The server copies the window as the screen shows it, after every drawing request before
  // this one: nothing passes between the program and the server, and nothing is drawn again.
  xcb_copy_area(c_, id, backdrop.pixmap, backdrop.gc, 0, 0, 0, 0, uint16_t(width), uint16_t(height));
  // The protocol leaves open whether a window's background follows later changes to its pixmap;
  // setting it again makes the next exposure show the look as it is now.
  xcb_change_window_attributes(c_, id, XCB_CW_BACK_PIXMAP, &backdrop.pixmap);
  xcb_flush(c_);
  return true;
}

bool TX11WindowSystem::WindowOrigin(const QWindow* window, QPoint& origin) const {
  if (!x11::Native(window)) return false;
  xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
      c_, xcb_translate_coordinates(c_, xcb_window_t(window->winId()), RootOf(c_), 0, 0), nullptr);
  if (!reply) return false;
  origin = QPoint(reply->dst_x, reply->dst_y);
  free(reply);
  return true;
}

bool TX11WindowSystem::SetNativeShape(QWindow* window, const QList<QRect>& rects) {
#ifdef TABULA_HAVE_XCB_SHAPE
  if (!window || rects.isEmpty()) return false;
  const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c_, &xcb_shape_id);
  if (!shape || !shape->present) return false;
  std::vector<xcb_rectangle_t> list;
  list.reserve(size_t(rects.size()));
  for (const QRect& r : rects)
    list.push_back({int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())});
  xcb_shape_rectangles(c_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
                       xcb_window_t(window->winId()), 0, 0, uint32_t(list.size()), list.data());
  xcb_flush(c_);
  return true;
#else
  (void)window;
  (void)rects;
  return false;
#endif
}

// A full-screen window's first paint spends milliseconds faulting in the pages of its image, and
// only after the window manager has mapped the window. The image is made here, as soon as the
// window is shown, and a thread of its own asks the system for its pages while the window manager
// is still at work. That thread only populates the pages, it neither reads nor writes them:
// nothing reaches the screen, and the first paint draws the whole window as it always does.
void TX11WindowSystem::PrepareFirstPaint(QBackingStore* store, const QSize& size) {
#ifdef MADV_POPULATE_WRITE
  // Only what a screen can really show is faulted in: a window of an absurd size or ratio, such
  // as one a broken scale factor makes, would have every byte of a huge store touched.
  if (!store || FirstPaintPixels(store->window(), size).isEmpty()) return;
  store->resize(size);
  store->beginPaint(QRegion(QRect(QPoint(0, 0), size)));
  const auto* image = dynamic_cast<QImage*>(store->paintDevice());
  const uintptr_t bits = image && !image->isNull() ? reinterpret_cast<uintptr_t>(image->constBits()) : 0;
  const uintptr_t end = bits ? bits + uintptr_t(image->sizeInBytes()) : 0;
  store->endPaint();
  if (!bits || end - bits > uintptr_t(kMaxFirstPaintBytes)) return;
  const long page = sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096;
  const uintptr_t first = bits & ~uintptr_t(page - 1);
  try {
    std::thread([first, length = end - first] {
      madvise(reinterpret_cast<void*>(first), length, MADV_POPULATE_WRITE);
    }).detach();
  } catch (const std::system_error&) {}
#else
  (void)store;
  (void)size;
#endif
}

bool TX11WindowSystem::LeftButtonDown(bool& known) { return XLeftButtonDown(known); }

std::unique_ptr<TNativePicture> TX11WindowSystem::NewServerPicture() { return std::make_unique<TXServerPicture>(); }
