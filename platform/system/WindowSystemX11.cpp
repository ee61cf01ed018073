// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/WindowSystemX11.h"

#include "system/WindowSystems.h"
#include "system/XConnection.h"

#include <QAbstractNativeEventFilter>
#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#ifdef TABULA_HAVE_XCB
#include <xcb/xcb.h>
#endif
#ifdef TABULA_HAVE_XCB_SHAPE
#include <xcb/shape.h>
#endif
#ifdef TABULA_HAVE_XCB_PRESENT
#include <xcb/present.h>
#endif

#ifndef TABULA_HAVE_XCB

std::unique_ptr<TWindowSystem> NewXcbWindowSystem() { return std::make_unique<TWindowSystem>(); }

#else

xcb_connection_t* XConnection() {
  auto* app = qGuiApp;
  if (!app) return nullptr;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

std::uint32_t RootOf(xcb_connection_t* c) {
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  return screens.rem ? screens.data->root : XCB_NONE;
}

namespace {

// The atoms of the names, asked for together so that they cost one round trip.
std::vector<xcb_atom_t> Atoms(xcb_connection_t* c, std::initializer_list<const char*> names) {
  std::vector<xcb_intern_atom_cookie_t> cookies;
  for (const char* name : names) cookies.push_back(xcb_intern_atom(c, 1, std::strlen(name), name));
  std::vector<xcb_atom_t> atoms;
  for (xcb_intern_atom_cookie_t cookie : cookies) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    atoms.push_back(reply ? reply->atom : XCB_NONE);
    free(reply);
  }
  return atoms;
}

// The windows a property of the root lists, or nothing when it is not set.
std::vector<xcb_window_t> RootWindowList(xcb_connection_t* c, xcb_window_t root, const char* name) {
  std::vector<xcb_window_t> list;
  const xcb_atom_t property = Atoms(c, {name})[0];
  if (property == XCB_NONE) return list;
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, root, property, XCB_ATOM_WINDOW, 0, 4096), nullptr);
  if (!reply) return list;
  if (reply->format == 32) {
    auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    list.assign(ids, ids + xcb_get_property_value_length(reply) / 4);
  }
  free(reply);
  return list;
}

// The child of the root that holds the window: the window manager's frame, or the window itself.
xcb_window_t TopLevelOf(xcb_connection_t* c, xcb_window_t root, xcb_window_t w) {
  for (int depth = 0; depth < 16 && w != XCB_NONE; ++depth) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
    if (!tree) return XCB_NONE;
    const xcb_window_t parent = tree->parent;
    free(tree);
    if (parent == root) return w;
    w = parent;
  }
  return XCB_NONE;
}

TRaise Order(const std::vector<xcb_window_t>& bottomToTop, xcb_window_t upper, xcb_window_t lower) {
  long up = -1, low = -1;
  for (size_t i = 0; i < bottomToTop.size(); ++i) {
    if (bottomToTop[i] == upper) up = static_cast<long>(i);
    if (bottomToTop[i] == lower) low = static_cast<long>(i);
  }
  if (up < 0 || low < 0) return TRaise::Unknown;
  return up > low ? TRaise::Held : TRaise::Refused;
}

bool Native(const QWindow* window) { return window && window->handle(); }

// Whether a window manager runs: the window it names on the root still exists. One that was
// killed leaves its properties on the root behind.
bool ManagerRunning(xcb_connection_t* c) {
  const std::vector<xcb_window_t> check = RootWindowList(c, RootOf(c), "_NET_SUPPORTING_WM_CHECK");
  if (check.empty()) return false;
  xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(c, xcb_get_geometry(c, check.front()), nullptr);
  free(reply);
  return reply != nullptr;
}

// Adds or takes away window-manager states (_NET_WM_STATE_...) of a window.
void ChangeStates(xcb_connection_t* c, QWindow* window, bool add, std::initializer_list<const char*> names) {
  if (!window) return;
  std::vector<const char*> all{"_NET_WM_STATE"};
  all.insert(all.end(), names.begin(), names.end());
  std::vector<xcb_atom_t> atoms;
  {
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const char* name : all) cookies.push_back(xcb_intern_atom(c, 0, std::strlen(name), name));
    for (xcb_intern_atom_cookie_t cookie : cookies) {
      xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
      atoms.push_back(reply ? reply->atom : XCB_NONE);
      free(reply);
    }
  }
  for (xcb_atom_t a : atoms)
    if (a == XCB_NONE) return;
  const xcb_atom_t property = atoms[0];
  const std::vector<xcb_atom_t> states(atoms.begin() + 1, atoms.end());
  const auto id = xcb_window_t(window->winId());
  if (!window->isVisible() || !ManagerRunning(c)) {
    // Not mapped, or with no window manager to ask: its states are the program's to write, and
    // the next window manager reads them. The toolkit adds its own to what it finds when it
    // maps the window.
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, property, XCB_ATOM_ATOM, 0, 1024), nullptr);
    std::vector<xcb_atom_t> kept;
    if (reply && reply->format == 32) {
      auto* list = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
      for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
        if (std::find(states.begin(), states.end(), list[i]) == states.end()) kept.push_back(list[i]);
    }
    free(reply);
    if (add) kept.insert(kept.end(), states.begin(), states.end());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, property, XCB_ATOM_ATOM, 32, uint32_t(kept.size()), kept.data());
    return;
  }
  // A mapped window's states belong to the window manager, which is asked to change them, two at
  // a time.
  for (size_t i = 0; i < states.size(); i += 2) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = property;
    message.data.data32[0] = add ? 1 : 0;
    message.data.data32[1] = states[i];
    message.data.data32[2] = i + 1 < states.size() ? states[i + 1] : 0;
    message.data.data32[3] = 1; // from an application
    xcb_send_event(c, 0, RootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
  }
}

} // namespace

// A window manager that goes hands the windows back to the root, and one that takes over puts
// them into frames of its own: both show as the program's windows changing parent. Once one of
// the program's mapped windows has been handed back to the root, the watchers are told of every
// such change at once, before the toolkit paints what the change uncovered, and once more when
// the changes have settled.
class TX11WindowSystem::TReparentWatch : public QAbstractNativeEventFilter {
public:
  TReparentWatch(TX11WindowSystem* owner, xcb_window_t root) : owner_(owner), root_(root) {
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    QObject::connect(&settle_, &QTimer::timeout, [this] { owner_->WindowManagerChanged(); });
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
    owner_->WindowManagerChanged();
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

  TX11WindowSystem* owner_;
  xcb_window_t root_;
  QTimer settle_;
  bool changing_ = false;
};

// The display's frame clock, as the Present extension keeps it for each window: the frame count of
// the screen the window is on, or of the compositor that shows it, or the X server's own steady
// count where neither has one. A notification asked for the next count arrives as that frame
// begins.
class TX11WindowSystem::TFrameWatch : public QAbstractNativeEventFilter {
public:
  explicit TFrameWatch(xcb_connection_t* c) : c_(c) {}
  ~TFrameWatch() override {
    if (opcode_ && qGuiApp) qGuiApp->removeNativeEventFilter(this);
  }

  bool Ask(QWindow* window, std::function<void()> next) {
#ifdef TABULA_HAVE_XCB_PRESENT
    if (!Native(window) || !Available()) return false;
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

TX11WindowSystem::TX11WindowSystem(xcb_connection_t* connection)
    : c_(connection), watch_(std::make_unique<TReparentWatch>(this, RootOf(connection))),
      frames_(std::make_unique<TFrameWatch>(connection)) {}

bool TX11WindowSystem::AtNextFrame(QWindow* window, std::function<void()> next) {
  return frames_->Ask(window, std::move(next));
}

TX11WindowSystem::~TX11WindowSystem() = default;

void TX11WindowSystem::Flush() { xcb_flush(c_); }

TRaise TX11WindowSystem::ListedOrder(const QWindow* raised, const QWindow* other) const {
  if (!Native(raised) || !Native(other)) return TRaise::Unknown;
  const xcb_window_t root = RootOf(c_);
  if (root == XCB_NONE || !ManagerRunning(c_)) return TRaise::Unknown;
  return Order(RootWindowList(c_, root, "_NET_CLIENT_LIST_STACKING"), xcb_window_t(raised->winId()),
               xcb_window_t(other->winId()));
}

TRaise TX11WindowSystem::RaiseHeld(const QWindow* raised, const QWindow* other) const {
  const TRaise listed = ListedOrder(raised, other);
  if (listed != TRaise::Unknown || !Native(raised) || !Native(other)) return listed;
  // Without a window manager's list, the order of the root's children is the order shown.
  const xcb_window_t root = RootOf(c_);
  std::vector<xcb_window_t> children;
  if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root), nullptr)) {
    const xcb_window_t* ids = xcb_query_tree_children(tree);
    children.assign(ids, ids + xcb_query_tree_children_length(tree));
    free(tree);
  }
  return Order(children, TopLevelOf(c_, root, xcb_window_t(raised->winId())),
               TopLevelOf(c_, root, xcb_window_t(other->winId())));
}

std::string TX11WindowSystem::WindowManagerName() const {
  const std::vector<xcb_window_t> check = RootWindowList(c_, RootOf(c_), "_NET_SUPPORTING_WM_CHECK");
  if (check.empty()) return {};
  const xcb_atom_t property = Atoms(c_, {"_NET_WM_NAME"})[0];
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

bool TX11WindowSystem::CanMapBeneath() const {
  const xcb_window_t root = RootOf(c_);
  // Asked at start-up, before the first frame: both properties are asked for at once.
  const std::vector<xcb_atom_t> atoms =
      Atoms(c_, {"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_WM_STATE_BELOW"});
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

void TX11WindowSystem::KeepBelowWhenMapped(QWindow* window) { ChangeStates(c_, window, true, {"_NET_WM_STATE_BELOW"}); }

void TX11WindowSystem::StopKeepingBelow(QWindow* window) { ChangeStates(c_, window, false, {"_NET_WM_STATE_BELOW"}); }

void TX11WindowSystem::ChangeState(QWindow* window, bool add, const char* state) {
  ChangeStates(c_, window, add, {state});
}

void TX11WindowSystem::SetInTaskBar(QWindow* window, bool shown) {
  ChangeStates(c_, window, !shown, {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
}

bool TX11WindowSystem::Cloak(QWindow* window, bool cloaked) {
#ifdef TABULA_HAVE_XCB_SHAPE
  if (!Native(window)) return false;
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

bool TX11WindowSystem::SetBackdrop(QWindow* window, const QImage& look) {
  if (!Native(window) || look.isNull()) return false;
  const auto id = xcb_window_t(window->winId());
  const QImage pixels = look.format() == QImage::Format_RGB32 ? look : look.convertToFormat(QImage::Format_RGB32);
  TBackdrop& backdrop = backdrops_[id];
  if (backdrop.pixmap && (backdrop.width != pixels.width() || backdrop.height != pixels.height())) {
    xcb_free_pixmap(c_, backdrop.pixmap);
    xcb_free_gc(c_, backdrop.gc);
    backdrop = {};
  }
  if (!backdrop.pixmap) {
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, id), nullptr);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, id), nullptr);
    const bool fits = geometry && attributes && TakesRgb32(c_, geometry->depth, attributes->visual);
    const uint8_t depth = geometry ? geometry->depth : 0;
    free(geometry);
    free(attributes);
    if (!fits) {
      backdrops_.erase(id);
      return false;
    }
    backdrop.pixmap = xcb_generate_id(c_);
    xcb_create_pixmap(c_, depth, backdrop.pixmap, id, uint16_t(pixels.width()), uint16_t(pixels.height()));
    backdrop.gc = xcb_generate_id(c_);
    const uint32_t noExposures = 0;
    xcb_create_gc(c_, backdrop.gc, backdrop.pixmap, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    backdrop.width = pixels.width();
    backdrop.height = pixels.height();
    backdrop.depth = depth;
  }
  // A whole screen is more than one request may carry: it goes in bands of rows.
  const size_t rowBytes = size_t(pixels.width()) * 4;
  const size_t room = size_t(xcb_get_maximum_request_length(c_)) * 4 - sizeof(xcb_put_image_request_t);
  const int band = std::max(1, int(std::min<size_t>(room / rowBytes, size_t(pixels.height()))));
  std::vector<uint8_t> rows;
  for (int y = 0; y < pixels.height(); y += band) {
    const int count = std::min(band, pixels.height() - y);
    rows.resize(rowBytes * size_t(count));
    for (int r = 0; r < count; ++r)
      std::memcpy(rows.data() + rowBytes * size_t(r), pixels.constScanLine(y + r), rowBytes);
    xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, backdrop.pixmap, backdrop.gc, uint16_t(pixels.width()),
                  uint16_t(count), 0, int16_t(y), 0, backdrop.depth, uint32_t(rows.size()), rows.data());
  }
  // The protocol leaves open whether a window's background follows later changes to its pixmap;
  // setting it again makes the next exposure show the look as it is now.
  xcb_change_window_attributes(c_, id, XCB_CW_BACK_PIXMAP, &backdrop.pixmap);
  xcb_flush(c_);
  return true;
}

bool TX11WindowSystem::WindowOrigin(const QWindow* window, QPoint& origin) const {
  if (!Native(window)) return false;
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

namespace {

// Whether the X server runs inside a Wayland compositor, which names itself in an extension of
// its own; or, for servers too old to have it, where the session says it is a Wayland one.
bool InsideWaylandCompositor(xcb_connection_t* c) {
  if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return true;
  const char* name = "XWAYLAND";
  xcb_query_extension_reply_t* reply =
      xcb_query_extension_reply(c, xcb_query_extension(c, std::strlen(name), name), nullptr);
  const bool present = reply && reply->present;
  free(reply);
  return present;
}

} // namespace

std::unique_ptr<TWindowSystem> NewXcbWindowSystem() {
  xcb_connection_t* c = XConnection();
  if (!c) return std::make_unique<TWindowSystem>();
  if (InsideWaylandCompositor(c)) return NewXWaylandWindowSystem(c);
  return std::make_unique<TX11WindowSystem>(c);
}

#endif
