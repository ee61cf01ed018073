/*
 * Asks the X server about the program's windows, and changes their shape and stacking state, over
 * the connection the toolkit already holds. Each X call starts from XConnection(), and a null
 * there, or a build without xcb, yields the function's negative answer or no action. Queries pair
 * a request with a blocking reply, so each pair costs a round trip unless several requests are
 * sent before the first reply is read. Nothing is cached here between calls, so answers follow a
 * window manager that changes while the program runs.
 */
#include "system/WindowSystem.h"

#include "system/XConnection.h"

#include <QGuiApplication>
#include <QPoint>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#ifdef TABULA_HAVE_XCB
#include <xcb/xcb.h>
#endif
#ifdef TABULA_HAVE_XCB_SHAPE
#include <xcb/shape.h>
#endif

#ifdef TABULA_HAVE_XCB
// Null before the application object exists and on platforms other than X11. The connection
// belongs to the toolkit, so callers must not disconnect it.
xcb_connection_t* XConnection() {
  auto* app = qGuiApp;
  if (!app) return nullptr;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

std::uint32_t RootOf(xcb_connection_t* c) {
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  // Takes the first screen of the setup data; rem is 0 when the server lists none.
  return screens.rem ? screens.data->root : XCB_NONE;
}
#endif

namespace {

#ifdef TABULA_HAVE_XCB
// The windows a property of the root lists, or nothing when it is not set.
std::vector<xcb_window_t> RootWindowList(xcb_connection_t* c, xcb_window_t root, const char* name) {
  std::vector<xcb_window_t> list;
  // The 1 means only if it exists: a name nobody has interned comes back as XCB_NONE, and then no
  // window can carry that property.
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, std::strlen(name), name), nullptr);
  if (!atom) return list;
  const xcb_atom_t property = atom->atom;
  free(atom);
  if (property == XCB_NONE) return list;
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, root, property, XCB_ATOM_WINDOW, 0, 4096), nullptr);
  if (!reply) return list;
  if (reply->format == 32) {
    auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    // The length is in bytes and an id takes four, so 12 bytes make three windows. The ids point
    // into the reply and must be copied before it is freed.
    list.assign(ids, ids + xcb_get_property_value_length(reply) / 4);
  }
  free(reply);
  return list;
}

// The name the running window manager gives itself, or nothing without one.
std::string WindowManagerName(xcb_connection_t* c, xcb_window_t root) {
  // The root property names a helper window of the manager, and the name is read from that window,
  // not from the root.
  const std::vector<xcb_window_t> check = RootWindowList(c, root, "_NET_SUPPORTING_WM_CHECK");
  if (check.empty()) return {};
  const char* name = "_NET_WM_NAME";
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, std::strlen(name), name), nullptr);
  if (!atom) return {};
  const xcb_atom_t property = atom->atom;
  free(atom);
  if (property == XCB_NONE) return {};
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, check.front(), property, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
  if (!reply) return {};
  std::string text;
  if (reply->format == 8)
    text.assign(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
  free(reply);
  return text;
}

// The child of the root that holds the window: the window manager's frame, or the window itself.
xcb_window_t TopLevelOf(xcb_connection_t* c, xcb_window_t root, xcb_window_t w) {
  // Climbs one parent per round trip. For a client inside a frame, the first step moves to the
  // frame, and the second finds the root as its parent and returns the frame. The cap of 16 bounds
  // the round trips; deeper nesting or a failed reply gives XCB_NONE.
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

// The atoms of the names, asked for together so that they cost one round trip.
std::vector<xcb_atom_t> Atoms(xcb_connection_t* c, std::initializer_list<const char*> names) {
  std::vector<xcb_intern_atom_cookie_t> cookies;
  // All requests go out before the loop below waits for the first reply.
  for (const char* name : names) cookies.push_back(xcb_intern_atom(c, 1, std::strlen(name), name));
  std::vector<xcb_atom_t> atoms;
  for (xcb_intern_atom_cookie_t cookie : cookies) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    // A failed lookup still takes its place, so callers can index the result in the order of the
    // names.
    atoms.push_back(reply ? reply->atom : XCB_NONE);
    free(reply);
  }
  return atoms;
}

// A later position means higher on screen: in {5, 9, 7}, window 7 at index 2 is Above window 5 at
// index 0. If either window is missing the answer is Unknown, which lets QueryStacking try its
// next source.
TStacking Order(const std::vector<xcb_window_t>& bottomToTop, xcb_window_t upper, xcb_window_t lower) {
  long up = -1, low = -1;
  for (size_t i = 0; i < bottomToTop.size(); ++i) {
    if (bottomToTop[i] == upper) up = static_cast<long>(i);
    if (bottomToTop[i] == lower) low = static_cast<long>(i);
  }
  if (up < 0 || low < 0) return TStacking::Unknown;
  return up > low ? TStacking::Above : TStacking::Below;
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
  // An empty list is refused because setting an empty bounding shape would make the whole window
  // vanish.
  if (!c || !window || rects.isEmpty()) return false;
  // This data belongs to the connection's cache and must not be freed, unlike the replies
  // elsewhere.
  const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
  if (!shape || !shape->present) return false;
  std::vector<xcb_rectangle_t> list;
  list.reserve(size_t(rects.size()));
  for (const QRect& r : rects)
    list.push_back({int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())});
  // Replaces any earlier shape, with rectangles relative to the window's own corner. Unsorted
  // promises the server nothing about their order, so callers may pass them in any. No reply is
  // awaited: true means the request was sent.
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

TStacking QueryStacking(const QWindow* upper, const QWindow* lower) {
#ifdef TABULA_HAVE_XCB
  xcb_connection_t* c = XConnection();
  // winId() creates the native window when there is none, so handle() is tested first to keep a
  // query from having that effect.
  if (!c || !upper || !lower || !upper->handle() || !lower->handle()) return TStacking::Unknown;
  const auto up = static_cast<xcb_window_t>(upper->winId());
  const auto low = static_cast<xcb_window_t>(lower->winId());
  const xcb_window_t root = RootOf(c);
  if (root == XCB_NONE) return TStacking::Unknown;
  // The manager's list holds client windows, so the ids can be compared as they are, without
  // climbing to their frames.
  const TStacking listed = Order(RootWindowList(c, root, "_NET_CLIENT_LIST_STACKING"), up, low);
  if (listed != TStacking::Unknown) return listed;
  // A compositor's X server orders its windows apart from what the compositor shows.
  if (OnXWayland()) return TStacking::Unknown;
  std::vector<xcb_window_t> children;
  if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)) {
    const xcb_window_t* ids = xcb_query_tree_children(tree);
    // The server returns children from bottom to top, the order that Order() expects.
    children.assign(ids, ids + xcb_query_tree_children_length(tree));
    free(tree);
  }
  // A window manager may put clients into frames, and then only the frames are children of the
  // root. If a climb fails, its XCB_NONE is not in the list and the result is Unknown.
  return Order(children, TopLevelOf(c, root, up), TopLevelOf(c, root, low));
#else
  (void)upper;
  (void)lower;
  return TStacking::Unknown;
#endif
}

bool CanRaiseOwnWindows() { return QGuiApplication::platformName() != QLatin1String("wayland"); }

bool OnXWayland() {
  // A WAYLAND_DISPLAY that is set but empty counts as unset.
  return QGuiApplication::platformName() == QLatin1String("xcb") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

bool ShapesShowOnScreen() { return CanRaiseOwnWindows() && !OnXWayland(); }

bool WindowManagerMayIgnoreMoves() {
#ifdef TABULA_HAVE_XCB
  xcb_connection_t* c = XConnection();
  // Costs up to four round trips on each call, so it is better not called for every pointer move.
  return c && WindowManagerName(c, RootOf(c)) == "Weston WM";
#else
  return false;
#endif
}

bool QueryWindowOrigin(const QWindow* window, QPoint& origin) {
#ifdef TABULA_HAVE_XCB
  xcb_connection_t* c = XConnection();
  if (!c || !window || !window->handle()) return false;
  const xcb_window_t root = RootOf(c);
  // Translates the window's own (0, 0) to root coordinates, so a frame's border and title are not
  // part of the result. On failure origin keeps its old value.
  xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
      c, xcb_translate_coordinates(c, static_cast<xcb_window_t>(window->winId()), root, 0, 0), nullptr);
  if (!reply) return false;
  origin = QPoint(reply->dst_x, reply->dst_y);
  free(reply);
  return true;
#else
  (void)window;
  (void)origin;
  return false;
#endif
}

bool WindowManagerKeepsWindowsBelow() {
#ifdef TABULA_HAVE_XCB
  // A compositor's X server is left out: there the window manager is the compositor's, and the
  // order it shows need not be the one it reports.
  if (QGuiApplication::platformName() != QLatin1String("xcb") || OnXWayland()) return false;
  xcb_connection_t* c = XConnection();
  if (!c) return false;
  const xcb_window_t root = RootOf(c);
  // Asked at start-up, before the first frame: both properties are asked for at once.
  const std::vector<xcb_atom_t> atoms = Atoms(c, {"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_WM_STATE_BELOW"});
  // If no client has interned one of these names, no running manager can have announced it.
  if (atoms[0] == XCB_NONE || atoms[1] == XCB_NONE || atoms[2] == XCB_NONE) return false;
  const xcb_get_property_cookie_t check = xcb_get_property(c, 0, root, atoms[0], XCB_ATOM_WINDOW, 0, 1);
  const xcb_get_property_cookie_t listed = xcb_get_property(c, 0, root, atoms[1], XCB_ATOM_ATOM, 0, 4096);
  xcb_get_property_reply_t* manager = xcb_get_property_reply(c, check, nullptr);
  // One window id of four bytes is enough; its value is not looked at.
  const bool managed = manager && manager->format == 32 && xcb_get_property_value_length(manager) >= 4;
  free(manager);
  // Read even when no manager was found, since a reply nobody collects stays queued in the
  // connection.
  xcb_get_property_reply_t* reply = xcb_get_property_reply(c, listed, nullptr);
  if (!reply) return false;
  bool supported = false;
  if (managed && reply->format == 32) {
    auto* list = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / 4;
    for (int i = 0; i < count && !supported; ++i) supported = list[i] == atoms[2];
  }
  free(reply);
  return supported;
#else
  return false;
#endif
}

// Must run before the window is shown, because a manager reads this property when it maps the
// window. winId() creates the native window if needed, so there is something to set it on. The
// request is not flushed here, but it precedes a later map request on the same connection.
void KeepBelowWhenMapped(QWindow* window) {
#ifdef TABULA_HAVE_XCB
  xcb_connection_t* c = XConnection();
  if (!c || !window) return;
  const std::vector<xcb_atom_t> atoms = Atoms(c, {"_NET_WM_STATE", "_NET_WM_STATE_BELOW"});
  if (atoms[0] == XCB_NONE || atoms[1] == XCB_NONE) return;
  // Appended: the toolkit adds its own states to what it finds when it maps the window.
  xcb_change_property(c, XCB_PROP_MODE_APPEND, xcb_window_t(window->winId()), atoms[0], XCB_ATOM_ATOM, 32, 1,
                      &atoms[1]);
#else
  (void)window;
#endif
}

// Has two ways, chosen by visibility: a hidden window's property is rewritten without the one
// state, and a visible window's manager gets a message. Neither way flushes; FlushWindowSystem()
// sends the request at once.
void StopKeepingBelow(QWindow* window) {
#ifdef TABULA_HAVE_XCB
  xcb_connection_t* c = XConnection();
  if (!c || !window) return;
  const std::vector<xcb_atom_t> atoms = Atoms(c, {"_NET_WM_STATE", "_NET_WM_STATE_BELOW"});
  if (atoms[0] == XCB_NONE || atoms[1] == XCB_NONE) return;
  const auto id = xcb_window_t(window->winId());
  if (!window->isVisible()) {
    // Withdrawn again: its states are the program's to write.
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, atoms[0], XCB_ATOM_ATOM, 0, 1024), nullptr);
    if (!reply) return;
    std::vector<xcb_atom_t> states;
    // An unset property has format 0 and leaves the list empty.
    if (reply->format == 32) {
      auto* list = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
      for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
        if (list[i] != atoms[1]) states.push_back(list[i]);
    }
    free(reply);
    // Replaces the whole list, so the states copied above are what keeps the window's other
    // settings.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atoms[0], XCB_ATOM_ATOM, 32, uint32_t(states.size()),
                        states.data());
    return;
  }
  // A mapped window's states belong to the window manager, which is asked to change them.
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  // Names the window to change; the event itself is sent to the root.
  message.window = id;
  message.type = atoms[0];
  message.data.data32[0] = 0; // remove
  message.data.data32[1] = atoms[1];
  message.data.data32[3] = 1; // from an application
  // The manager holds the substructure redirect on the root, so this mask is what delivers the
  // message to it.
  xcb_send_event(c, 0, RootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
#else
  (void)window;
#endif
}
