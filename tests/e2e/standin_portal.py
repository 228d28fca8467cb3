#!/usr/bin/python3
"""A stand-in for the desktop's portals, on the session bus it is started on: the RemoteDesktop
portal (a session with a keyboard; every keysym sent is written to the log, one line each, "KEYSYM
STATE") and the GlobalShortcuts portal (shortcuts bound are written to the log; the method
org.corvelle.test.Portal.Press sends Activated for the shortcut "auto-type", as the desktop does
when the user presses it). Every request is allowed at once, as a user would allow it.

Usage: standin_portal.py LOG
"""

import sys

from gi.repository import Gio, GLib

NODE = """
<node>
  <interface name="org.freedesktop.portal.RemoteDesktop">
    <method name="CreateSession">
      <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/>
    </method>
    <method name="SelectDevices">
      <arg type="o" direction="in"/><arg type="a{sv}" direction="in"/>
      <arg type="o" direction="out"/>
    </method>
    <method name="Start">
      <arg type="o" direction="in"/><arg type="s" direction="in"/><arg type="a{sv}" direction="in"/>
      <arg type="o" direction="out"/>
    </method>
    <method name="NotifyKeyboardKeysym">
      <arg type="o" direction="in"/><arg type="a{sv}" direction="in"/>
      <arg type="i" direction="in"/><arg type="u" direction="in"/>
    </method>
    <property name="AvailableDeviceTypes" type="u" access="read"/>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.portal.GlobalShortcuts">
    <method name="CreateSession">
      <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/>
    </method>
    <method name="BindShortcuts">
      <arg type="o" direction="in"/><arg type="a(sa{sv})" direction="in"/>
      <arg type="s" direction="in"/><arg type="a{sv}" direction="in"/>
      <arg type="o" direction="out"/>
    </method>
    <signal name="Activated">
      <arg type="o"/><arg type="s"/><arg type="t"/><arg type="a{sv}"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.corvelle.test.Portal">
    <method name="Press"/>
  </interface>
</node>
"""
PATH = "/org/freedesktop/portal/desktop"


class Portal:
    def __init__(self, connection, log):
        self.connection = connection
        self.log = log
        self.shortcut_session = None

    def write(self, line):
        with open(self.log, "a") as file:
            file.write(line + "\n")

    def respond(self, sender, options, results):
        """The Request's path, and its Response once the call has returned."""
        token = options.get("handle_token", "t")
        request = "%s/request/%s/%s" % (PATH, sender[1:].replace(".", "_"), token)

        def send():
            self.connection.emit_signal(sender, request, "org.freedesktop.portal.Request",
                                        "Response", GLib.Variant("(ua{sv})", (0, results)))
            return False
        GLib.timeout_add(20, send)
        return GLib.Variant("(o)", (request,))

    def session(self, sender, options):
        return "%s/session/%s/%s" % (PATH, sender[1:].replace(".", "_"),
                                     options.get("session_handle_token", "s"))

    def call(self, connection, sender, path, interface, method, parameters, invocation):
        arguments = parameters.unpack()
        reply = None
        if method == "CreateSession":
            handle = self.session(sender, arguments[0])
            if interface.endswith("GlobalShortcuts"):
                self.shortcut_session = handle
            reply = self.respond(sender, arguments[0],
                                 {"session_handle": GLib.Variant("s", handle)})
        elif method == "SelectDevices":
            reply = self.respond(sender, arguments[1], {})
        elif method == "Start":
            reply = self.respond(sender, arguments[2], {"devices": GLib.Variant("u", 1)})
        elif method == "NotifyKeyboardKeysym":
            self.write("%d %d" % (arguments[2], arguments[3]))
        elif method == "BindShortcuts":
            for shortcut, properties in arguments[1]:
                self.write("bound %s %s" % (shortcut, properties.get("preferred_trigger", "")))
            reply = self.respond(sender, arguments[3], {})
        elif method == "Press":
            connection.emit_signal(None, PATH, "org.freedesktop.portal.GlobalShortcuts",
                                   "Activated", GLib.Variant("(osta{sv})", (
                                       self.shortcut_session or "/", "auto-type", 0, {})))
        invocation.return_value(reply)

    def get(self, connection, sender, path, interface, name):
        return GLib.Variant("u", 1)


def main():
    log = sys.argv[1]
    loop = GLib.MainLoop()
    node = Gio.DBusNodeInfo.new_for_xml(NODE)

    def acquired(connection, name):
        portal = Portal(connection, log)
        for interface in node.interfaces:
            connection.register_object(PATH, interface, portal.call, portal.get, None)
        portal.write("ready")

    Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.portal.Desktop",
                     Gio.BusNameOwnerFlags.NONE, acquired, None, lambda *a: loop.quit())
    loop.run()


if __name__ == "__main__":
    main()
