"""Screens as pictures: reading them from X servers and files, and comparing their pixels."""

import ctypes
import os
import subprocess


class Image:
    """An 8-bit RGB raster, read from and written to files through ImageMagick."""

    def __init__(self, width, height, data):
        self.width = width
        self.height = height
        self.data = data

    @classmethod
    def from_ppm(cls, blob):
        fields = []
        pos = 0
        while len(fields) < 4:
            while blob[pos:pos + 1].isspace():
                pos += 1
            if blob[pos:pos + 1] == b"#":
                pos = blob.index(b"\n", pos)
                continue
            end = pos
            while not blob[end:end + 1].isspace():
                end += 1
            fields.append(blob[pos:end])
            pos = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ValueError("expected an 8-bit binary PPM")
        width, height = int(fields[1]), int(fields[2])
        data = blob[pos + 1:pos + 1 + width * height * 3]
        return cls(width, height, data)

    @classmethod
    def load(cls, path):
        blob = subprocess.run(["convert", path, "-depth", "8", "ppm:-"],
                              check=True, capture_output=True).stdout
        return cls.from_ppm(blob)

    def save(self, path):
        os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
        header = f"P6 {self.width} {self.height} 255\n".encode()
        # Without the time of writing, the same pixels give the same file: the README's
        # pictures, rewritten by every run, change only when the program's look does.
        subprocess.run(["convert", "ppm:-", "-define", "png:exclude-chunks=date,time", path],
                       input=header + self.data, check=True)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return self.data[i], self.data[i + 1], self.data[i + 2]

    def crop(self, x, y, w, h):
        rows = []
        for row in range(y, y + h):
            i = (row * self.width + x) * 3
            rows.append(self.data[i:i + w * 3])
        return Image(w, h, b"".join(rows))

    def region_bytes(self, x, y, w, h):
        return self.crop(x, y, w, h).data

    def points(self, x, y, w, h, pred):
        """The points of the rectangle (in screen coordinates) whose colour satisfies pred."""
        found = []
        for row in range(max(y, 0), min(y + h, self.height)):
            for col in range(max(x, 0), min(x + w, self.width)):
                if pred(self.pixel(col, row)):
                    found.append((col, row))
        return found


def near(a, b, tol):
    return abs(a[0] - b[0]) <= tol and abs(a[1] - b[1]) <= tol and abs(a[2] - b[2]) <= tol


def is_lime(c):
    return c[0] < 90 and c[1] > 180 and c[2] < 90


def is_aqua(c):
    return c[0] < 90 and c[1] > 180 and c[2] > 180


def is_black(c):
    return max(c) <= 8


def same_shape(a, b):
    """Whether two drawings match, allowing for the blended pixels along their edges."""
    return len(a ^ b) <= max(6, 0.02 * max(len(a), len(b)))


def kinds(shapes):
    """The shapes grouped by same_shape: one representative of each."""
    found = []
    for shape in shapes:
        if not any(same_shape(shape, k) for k in found):
            found.append(shape)
    return found


def bbox(points):
    if not points:
        return None
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return min(xs), min(ys), max(xs), max(ys)


def shape_of(points, origin):
    """The points relative to origin, so that two drawings can be compared wherever they lie."""
    ox, oy = origin
    return frozenset((x - ox, y - oy) for x, y in points)


def sprite_mismatch(shot, sprite, left, top, tol=10, covered=()):
    """Fraction of the sprite's opaque pixels that differ on screen at left, top.

    The sprite's bottom-left colour is see-through, as the program draws it; points inside
    any rectangle of covered (pieces lying above) are not compared."""
    key = sprite.pixel(0, sprite.height - 1)
    total = bad = 0
    for y in range(sprite.height):
        for x in range(sprite.width):
            c = sprite.pixel(x, y)
            if c == key:
                continue
            sx, sy = left + x, top + y
            if not (0 <= sx < shot.width and 0 <= sy < shot.height):
                continue
            if any(rx <= sx < rx + rw and ry <= sy < ry + rh for rx, ry, rw, rh in covered):
                continue
            total += 1
            if not near(shot.pixel(sx, sy), c, tol):
                bad += 1
    return bad / total if total else 1.0


def locate_sprite(shot, sprite, left, top, radius, tol=10):
    """The position near left, top where the sprite matches best, for messages."""
    best = None
    for dy in range(-radius, radius + 1, 2):
        for dx in range(-radius, radius + 1, 2):
            m = sprite_mismatch(shot, sprite, left + dx, top + dy, tol)
            if best is None or m < best[0]:
                best = (m, left + dx, top + dy)
    return best


def from_x(env, window="root"):
    """A window's own contents, whatever lies over it, or the whole screen of the X server
    that env's DISPLAY names, from its root window."""
    blob = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"], env=env,
                          check=True, capture_output=True, timeout=20).stdout
    return Image.from_ppm(blob)


def scaled(image, k):
    """The image enlarged k times, every pixel a block of k by k."""
    header = f"P6 {image.width} {image.height} 255\n".encode()
    return Image.from_ppm(subprocess.run(["convert", "ppm:-", "-scale", f"{100 * k}%", "ppm:-"],
                                         input=header + image.data, check=True,
                                         capture_output=True).stdout)


class ServerImage(Image):
    """A picture as a 24-bit X server sends it, 32 bits a pixel, blue first: read as it came,
    since turning all of it into RGB takes many times longer than reading it."""

    def __init__(self, width, height, raw):
        self.width = width
        self.height = height
        self.raw = raw
        self._rgb = None

    @property
    def data(self):
        if self._rgb is None:
            rgb = bytearray(self.width * self.height * 3)
            rgb[0::3] = self.raw[2::4]
            rgb[1::3] = self.raw[1::4]
            rgb[2::3] = self.raw[0::4]
            self._rgb = bytes(rgb)
        return self._rgb

    def pixel(self, x, y):
        i = (y * self.width + x) * 4
        return self.raw[i + 2], self.raw[i + 1], self.raw[i]

    def crop(self, x, y, w, h):
        rows = [self.raw[(row * self.width + x) * 4:(row * self.width + x + w) * 4]
                for row in range(y, y + h)]
        return ServerImage(w, h, b"".join(rows))


class _Cookie(ctypes.Structure):
    _fields_ = [("sequence", ctypes.c_uint)]


class _ScreenIterator(ctypes.Structure):
    _fields_ = [("data", ctypes.c_void_p), ("rem", ctypes.c_int), ("index", ctypes.c_int)]


class XScreen:
    """A connection to an X server that reads its screen straight from the server, many times
    a second: for watching what happens in the moment after a change. The connection stays
    open until close()."""

    def __init__(self, display):
        xcb = self.xcb = ctypes.CDLL("libxcb.so.1")
        self.libc = ctypes.CDLL(None)
        xcb.xcb_connect.restype = ctypes.c_void_p
        xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
        xcb.xcb_connection_has_error.argtypes = [ctypes.c_void_p]
        xcb.xcb_disconnect.argtypes = [ctypes.c_void_p]
        xcb.xcb_get_setup.restype = ctypes.c_void_p
        xcb.xcb_get_setup.argtypes = [ctypes.c_void_p]
        xcb.xcb_setup_roots_iterator.restype = _ScreenIterator
        xcb.xcb_setup_roots_iterator.argtypes = [ctypes.c_void_p]
        xcb.xcb_get_image.restype = _Cookie
        xcb.xcb_get_image.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint32,
                                      ctypes.c_int16, ctypes.c_int16, ctypes.c_uint16,
                                      ctypes.c_uint16, ctypes.c_uint32]
        xcb.xcb_get_image_reply.restype = ctypes.c_void_p
        xcb.xcb_get_image_reply.argtypes = [ctypes.c_void_p, _Cookie, ctypes.c_void_p]
        xcb.xcb_get_image_data.restype = ctypes.POINTER(ctypes.c_uint8)
        xcb.xcb_get_image_data.argtypes = [ctypes.c_void_p]
        xcb.xcb_get_image_data_length.restype = ctypes.c_int
        xcb.xcb_get_image_data_length.argtypes = [ctypes.c_void_p]
        self.libc.free.argtypes = [ctypes.c_void_p]
        self.conn = xcb.xcb_connect(display.encode(), None)
        if xcb.xcb_connection_has_error(self.conn):
            xcb.xcb_disconnect(self.conn)
            self.conn = None
            raise OSError(f"cannot connect to the X server at {display}")
        screen = xcb.xcb_setup_roots_iterator(xcb.xcb_get_setup(self.conn)).data
        self.root = ctypes.c_uint32.from_address(screen).value

    def size(self):
        screen = self.xcb.xcb_setup_roots_iterator(self.xcb.xcb_get_setup(self.conn)).data
        return (ctypes.c_uint16.from_address(screen + 20).value,
                ctypes.c_uint16.from_address(screen + 22).value)

    def grab(self, rect=None):
        """The screen, or the rectangle (x, y, w, h) of it, as an Image. The screen's size is
        the one the server had when the connection opened unless rect says otherwise."""
        x, y, w, h = rect or (0, 0, *self.size())
        cookie = self.xcb.xcb_get_image(self.conn, 2, self.root, x, y, w, h, 0xFFFFFFFF)
        reply = self.xcb.xcb_get_image_reply(self.conn, cookie, None)
        if not reply:
            raise OSError(f"the X server gave no picture of {w}x{h}+{x}+{y}")
        try:
            n = self.xcb.xcb_get_image_data_length(reply)
            raw = ctypes.string_at(self.xcb.xcb_get_image_data(reply), n)
        finally:
            self.libc.free(reply)
        return ServerImage(w, h, raw)

    def close(self):
        if self.conn:
            self.xcb.xcb_disconnect(self.conn)
            self.conn = None
