// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/x11/XConnection.h"

#include <QGuiApplication>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Answers questions about the X server over the connection the toolkit already holds, and changes
// window manager states on windows. Most helpers send a request and block for its reply, so they
// cost round trips; they free each reply themselves and turn a failed one into XCB_NONE, an empty
// list, false or Unknown. Atoms underlies RootWindowList, which underlies ManagerRunning, and
// ChangeStates uses that to choose between writing a property itself and asking the manager. The
// connection stays the toolkit's and is null when it does not run on X11.
xcb_connection_t* XConnection() {
  auto* app = qGuiApp;
  if (!app) return nullptr;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

std::uint32_t RootOf(xcb_connection_t* c) {
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  // Only the first screen's root is taken; a setup that lists no screens gives XCB_NONE.
  return screens.rem ? screens.data->root : XCB_NONE;
}

// 32 bits a pixel, least significant byte first, red, green, blue masks in that order. Anything
// else the toolkit converts on its own way, and so is left to it.
bool TakesRgb32(xcb_connection_t* c, std::uint8_t depth, std::uint32_t visual) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
  bool format = false;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
    if (f.data->depth == depth) format = f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
  if (!format) return false;
  for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
    for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d)) {
      // The visual counts only under the depth asked for: the same id listed at another depth ends
      // in false.
      if (d.data->depth != depth) continue;
      for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
        if (v.data->visual_id == visual)
          return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xff0000 &&
                 v.data->green_mask == 0xff00 && v.data->blue_mask == 0xff;
    }
  return false;
}

namespace x11 {

std::vector<xcb_atom_t> Atoms(xcb_connection_t* c, std::initializer_list<const char*> names) {
  std::vector<xcb_intern_atom_cookie_t> cookies;
  // All requests go out before the first reply is awaited, so several names cost about one round
  // trip. The 1 asks for existing atoms only: a name nobody has interned comes back as XCB_NONE.
  for (const char* name : names) cookies.push_back(xcb_intern_atom(c, 1, std::strlen(name), name));
  std::vector<xcb_atom_t> atoms;
  for (xcb_intern_atom_cookie_t cookie : cookies) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    // A failed reply still takes its place, so results line up with the names and callers may
    // index them.
    atoms.push_back(reply ? reply->atom : XCB_NONE);
    free(reply);
  }
  return atoms;
}

std::vector<xcb_window_t> RootWindowList(xcb_connection_t* c, xcb_window_t root, const char* name) {
  std::vector<xcb_window_t> list;
  const xcb_atom_t property = Atoms(c, {name})[0];
  if (property == XCB_NONE) return list;
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, root, property, XCB_ATOM_WINDOW, 0, 4096), nullptr);
  if (!reply) return list;
  if (reply->format == 32) {
    auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    // The length is in bytes and each id takes four: 12 bytes make three windows.
    list.assign(ids, ids + xcb_get_property_value_length(reply) / 4);
  }
  free(reply);
  return list;
}

// Climbs from the window to the ancestor directly under the root. With client in frame in root,
// the first pass moves to the frame and the second returns it; an unframed window returns itself.
// The root has no parent, so passing it gives XCB_NONE, as does nesting deeper than 16 levels.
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

// Compares positions in the list: in {5, 9, 7}, upper 7 is at 2 and lower 5 at 0, so Held;
// swapped, Refused. A window missing from the list gives Unknown.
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

bool ManagerRunning(xcb_connection_t* c) {
  const std::vector<xcb_window_t> check = RootWindowList(c, RootOf(c), "_NET_SUPPORTING_WM_CHECK");
  if (check.empty()) return false;
  // The property can outlive the manager that set it, so the window it names must still answer.
  xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(c, xcb_get_geometry(c, check.front()), nullptr);
  free(reply);
  return reply != nullptr;
}

void ChangeStates(xcb_connection_t* c, QWindow* window, bool add, std::initializer_list<const char*> names) {
  if (!window) return;
  std::vector<const char*> all{"_NET_WM_STATE"};
  all.insert(all.end(), names.begin(), names.end());
  std::vector<xcb_atom_t> atoms;
  {
    std::vector<xcb_intern_atom_cookie_t> cookies;
    // The 0 creates missing atoms, unlike Atoms: a state may have to be written before any manager
    // has interned its name.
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
  // winId() creates the native window if there is none yet, so states can be set before the first
  // show.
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
      // The named states are dropped whether adding or removing, so adding one already present
      // leaves no duplicate and other states survive.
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
    // Three states make two messages, the second with 0 in this slot for no second state.
    message.data.data32[2] = i + 1 < states.size() ? states[i + 1] : 0;
    message.data.data32[3] = 1; // from an application
    // Sent to the root with the masks a window manager selects there; message.window says which
    // window is meant. It stays in the connection's buffer until a flush.
    xcb_send_event(c, 0, RootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
  }
}

} // namespace x11
