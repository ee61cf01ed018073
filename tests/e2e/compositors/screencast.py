"""Asks mutter on the session bus at argv[1] to cast its monitor to pipewire, prints the
pipewire node of the stream and then keeps the cast open until it is ended: mutter ends a
cast as soon as the connection that asked for it closes.

It needs GLib's introspection bindings, which the Python of the distribution has; the harness
runs it with whichever Python has them.
"""

import sys

from gi.repository import Gio, GLib

SERVICE = "org.gnome.Mutter.ScreenCast"


def main():
    bus = Gio.DBusConnection.new_for_address_sync(
        sys.argv[1], Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)

    def call(path, interface, method, args, reply):
        return bus.call_sync(SERVICE, path, interface, method, args, GLib.VariantType(reply),
                             Gio.DBusCallFlags.NONE, 10000, None).unpack()

    session, = call("/org/gnome/Mutter/ScreenCast", SERVICE, "CreateSession",
                    GLib.Variant("(a{sv})", ({},)), "(o)")
    # The pointer is left out of the picture (cursor mode 0), as it lies wherever the test last
    # put it and would only stand in the way of comparing pixels.
    stream, = call(session, SERVICE + ".Session", "RecordMonitor",
                   GLib.Variant("(sa{sv})", ("Meta-0", {"cursor-mode": GLib.Variant("u", 0)})),
                   "(o)")

    def added(connection, sender, path, interface, signal, params):
        print(params.unpack()[0], flush=True)

    bus.signal_subscribe(SERVICE, SERVICE + ".Stream", "PipeWireStreamAdded", stream, None,
                         Gio.DBusSignalFlags.NONE, added)
    call(session, SERVICE + ".Session", "Start", None, "()")
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
