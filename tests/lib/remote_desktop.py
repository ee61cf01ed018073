"""Opens a remote-desktop session of mutter on the session bus at argv[1], with its monitor cast
to pipewire, and carries out the input it is given on standard input, one request a line:

    down SLOT X Y      a finger touches the screen
    motion SLOT X Y    it moves
    up SLOT            it lifts
    move X Y           the pointer goes to a point
    button B 0|1       a pointer button goes down (1) or up (0); 272 is the left one, 273 the right

It prints the pipewire node of the stream first, then "ok" (or "error: ...") once each request
has been carried out. Mutter ends the session as soon as the connection that asked for it
closes, so this runs for as long as the run does. Touch is placed in the stream's coordinates,
which are the monitor's.

It needs GLib's introspection bindings, which the Python of the distribution has; hands.py
runs it with whichever Python has them.
"""

import sys
import threading

from gi.repository import Gio, GLib

REMOTE = "org.gnome.Mutter.RemoteDesktop"
CAST = "org.gnome.Mutter.ScreenCast"


def main():
    bus = Gio.DBusConnection.new_for_address_sync(
        sys.argv[1], Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)

    def call(service, path, interface, method, args, reply="()"):
        return bus.call_sync(service, path, interface, method, args, GLib.VariantType(reply),
                             Gio.DBusCallFlags.NONE, 10000, None).unpack()

    remote, = call(REMOTE, "/org/gnome/Mutter/RemoteDesktop", REMOTE, "CreateSession", None,
                   "(o)")
    session_id = bus.call_sync(REMOTE, remote, "org.freedesktop.DBus.Properties", "Get",
                               GLib.Variant("(ss)", (REMOTE + ".Session", "SessionId")),
                               GLib.VariantType("(v)"), Gio.DBusCallFlags.NONE, 10000,
                               None).unpack()[0]
    cast, = call(CAST, "/org/gnome/Mutter/ScreenCast", CAST, "CreateSession",
                 GLib.Variant("(a{sv})", ({"remote-desktop-session-id":
                                           GLib.Variant("s", session_id)},)), "(o)")
    # The pointer is left out of the picture (cursor mode 0): it lies wherever the test last
    # put it and would only stand in the way of comparing pixels.
    stream, = call(CAST, cast, CAST + ".Session", "RecordMonitor",
                   GLib.Variant("(sa{sv})", ("Meta-0", {"cursor-mode": GLib.Variant("u", 0)})),
                   "(o)")

    def added(connection, sender, path, interface, signal, params):
        print(params.unpack()[0], flush=True)
        threading.Thread(target=serve, daemon=True).start()

    bus.signal_subscribe(CAST, CAST + ".Stream", "PipeWireStreamAdded", stream, None,
                         Gio.DBusSignalFlags.NONE, added)

    def notify(method, args):
        call(REMOTE, remote, REMOTE + ".Session", method, args)

    def carry_out(words):
        kind = words[0]
        if kind == "down":
            notify("NotifyTouchDown", GLib.Variant("(sudd)", (stream, int(words[1]),
                                                              float(words[2]), float(words[3]))))
        elif kind == "motion":
            notify("NotifyTouchMotion", GLib.Variant("(sudd)", (stream, int(words[1]),
                                                                float(words[2]), float(words[3]))))
        elif kind == "up":
            notify("NotifyTouchUp", GLib.Variant("(u)", (int(words[1]),)))
        elif kind == "move":
            notify("NotifyPointerMotionAbsolute",
                   GLib.Variant("(sdd)", (stream, float(words[1]), float(words[2]))))
        elif kind == "button":
            notify("NotifyPointerButton", GLib.Variant("(ib)", (int(words[1]), words[2] == "1")))
        else:
            raise ValueError(f"unknown request {kind}")

    def serve():
        for line in sys.stdin:
            words = line.split()
            if not words:
                continue
            try:
                carry_out(words)
                print("ok", flush=True)
            except Exception as error:  # noqa: BLE001 - every failure is reported to the caller
                print(f"error: {error}", flush=True)
        loop.quit()

    call(REMOTE, remote, REMOTE + ".Session", "Start", None)
    loop = GLib.MainLoop()
    loop.run()


if __name__ == "__main__":
    main()
