"""What an X server says about its windows, read through xwininfo and xprop."""

import ctypes
import subprocess

from pixels import _Cookie


class XWindows:
    """The windows of the X server that env's DISPLAY names."""

    def __init__(self, env):
        self.env = env

    def x(self, *args):
        """The output of an X client run against this server."""
        return subprocess.run(list(map(str, args)), env=self.env, capture_output=True, text=True,
                              timeout=10).stdout

    @staticmethod
    def _id(wid):
        return wid if isinstance(wid, str) else hex(wid)

    def geometry(self, wid, info=None):
        """(x, y, width, height) of a window, on the screen."""
        info = info or self.info(wid)
        return tuple(int(info[k]) if k in info else None
                     for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def mapped(self, wid):
        return self.info(wid).get("Map State") == "IsViewable"

    def info(self, wid):
        """xwininfo's fields of one window ("root" for the root), by name ("Width", ...)."""
        args = ["-root"] if wid == "root" else ["-id", self._id(wid)]
        fields = {}
        for entry in self.x("xwininfo", *args).splitlines():
            key, sep, value = entry.strip().partition(":")
            if sep:
                fields[key] = value.strip()
        return fields

    def root_size(self):
        info = self.info("root")
        return int(info["Width"]), int(info["Height"])

    def root_id(self):
        return self.x("xwininfo", "-root").split("Window id:")[1].split()[0]

    def children(self):
        """The ids of the root's children, as xwininfo writes them, top first."""
        return [line.split()[0] for line in
                (entry.strip() for entry in self.x("xwininfo", "-root", "-children").splitlines())
                if line.startswith("0x")]

    def viewable_windows(self):
        """Top-level windows being shown, as (id, x, y, width, height), from the window tree."""
        found = []
        for wid in self.children():
            info = self.info(wid)
            if info.get("Map State") == "IsViewable":
                found.append((wid, *self.geometry(wid, info)))
        return found

    def window_ids(self):
        return {w[0] for w in self.viewable_windows()}

    def new_windows(self, known):
        return [w for w in self.viewable_windows() if w[0] not in known]

    def windows_covering(self, rect):
        return [w for w in self.viewable_windows() if tuple(w[1:]) == tuple(rect)]

    def tree(self):
        return self.x("xwininfo", "-root", "-tree").splitlines()

    def program_windows(self):
        """The ids of the program's windows, titled with its name, wherever they lie in the
        tree."""
        return [line.split()[0] for line in self.tree() if '"Tabula"' in line]

    def client_of(self, frame):
        """The program's own window inside a window manager's frame (id, x, y, w, h) of the
        same size; the frame itself where there is none."""
        wid, _, _, w, h = frame
        for line in self.x("xwininfo", "-id", self._id(wid), "-tree").splitlines():
            line = line.strip()
            if line.startswith("0x") and f"{w}x{h}+" in line:
                return int(line.split()[0], 16)
        return int(self._id(wid), 16)

    def prop(self, wid, *names):
        return self.x("xprop", "-id", self._id(wid), *names)

    def root_prop(self, name):
        return self.x("xprop", "-root", name)

    def root_list(self, name):
        """A root property that lists windows, as their numbers."""
        out = self.root_prop(name)
        if "#" not in out:
            return []
        return [int(w.strip(), 16) for w in out.split("#", 1)[1].split(",") if w.strip()]

    def window_with_role(self, caption):
        """The program's window whose role is the caption its definition gives it ("Form1"...)."""
        for wid in self.program_windows():
            if f'"{caption}"' in self.prop(wid, "WM_WINDOW_ROLE"):
                return int(wid, 16)
        return None

    def stacking(self):
        """Top-level windows, bottom to top: from the window manager's stacking list where it
        keeps one, else from the order of the root's children (each a window or the frame
        holding it)."""
        listed = self.root_list("_NET_CLIENT_LIST_STACKING")
        if listed:
            return listed
        order = []
        for line in self.tree():
            depth = len(line) - len(line.lstrip())
            entry = line.strip()
            if not entry.startswith("0x"):
                continue
            wid = int(entry.split()[0], 16)
            if depth == 5:
                order.append(wid)
            elif depth == 8 and order and '"' in entry:
                order[-1] = wid
        # The tree lists the top first.
        return list(reversed(order))

    def wm_check(self):
        """The window the running window manager names as its own, or None if there is none."""
        out = self.root_prop("_NET_SUPPORTING_WM_CHECK")
        if "window id" not in out:
            return None
        wid = out.split("#")[-1].strip()
        # A window manager that has gone leaves its property naming a window that is no more.
        alive = subprocess.run(["xprop", "-id", wid, "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                               capture_output=True, timeout=10)
        return wid if alive.returncode == 0 else None


class _Rect(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int16), ("y", ctypes.c_int16),
                ("width", ctypes.c_uint16), ("height", ctypes.c_uint16)]


def bounding_shape(display, window):
    """The rectangles of the window's bounding shape, as the X server keeps them."""
    xcb = ctypes.CDLL("libxcb.so.1")
    shape = ctypes.CDLL("libxcb-shape.so.0")
    libc = ctypes.CDLL(None)
    xcb.xcb_connect.restype = ctypes.c_void_p
    xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
    xcb.xcb_disconnect.argtypes = [ctypes.c_void_p]
    shape.xcb_shape_get_rectangles.restype = _Cookie
    shape.xcb_shape_get_rectangles.argtypes = [ctypes.c_void_p, ctypes.c_uint32, ctypes.c_uint8]
    shape.xcb_shape_get_rectangles_reply.restype = ctypes.c_void_p
    shape.xcb_shape_get_rectangles_reply.argtypes = [ctypes.c_void_p, _Cookie, ctypes.c_void_p]
    shape.xcb_shape_get_rectangles_rectangles.restype = ctypes.POINTER(_Rect)
    shape.xcb_shape_get_rectangles_rectangles.argtypes = [ctypes.c_void_p]
    shape.xcb_shape_get_rectangles_rectangles_length.restype = ctypes.c_int
    shape.xcb_shape_get_rectangles_rectangles_length.argtypes = [ctypes.c_void_p]
    libc.free.argtypes = [ctypes.c_void_p]
    conn = xcb.xcb_connect(display.encode(), None)
    try:
        cookie = shape.xcb_shape_get_rectangles(conn, window, 0)  # the bounding shape
        reply = shape.xcb_shape_get_rectangles_reply(conn, cookie, None)
        if not reply:
            raise OSError(f"the X server gives no shape for window {window:#x}")
        n = shape.xcb_shape_get_rectangles_rectangles_length(reply)
        rects = shape.xcb_shape_get_rectangles_rectangles(reply)
        found = [(rects[i].x, rects[i].y, rects[i].width, rects[i].height) for i in range(n)]
        libc.free(reply)
        return found
    finally:
        xcb.xcb_disconnect(conn)
