#!/usr/bin/python3
# Owns PRIMARY with the text of its argument (or of the file named after an
# "@"), as a GTK 4 application does when the user selects text in it; prints
# "owned" once it holds the selection and serves it until it is killed or
# 60 s pass.
import sys

import gi

gi.require_version("Gtk", "4.0")
gi.require_version("Gdk", "4.0")
from gi.repository import GLib, Gdk, Gtk  # noqa: E402

Gtk.init()
display = Gdk.Display.get_default()
clipboard = display.get_primary_clipboard()
text = sys.argv[1]
if text.startswith("@"):
    with open(text[1:], encoding="ascii") as source:
        text = source.read()
clipboard.set(text)
loop = GLib.MainLoop()


def announce():
    print("owned", flush=True)
    return False


GLib.idle_add(announce)
GLib.timeout_add(60000, lambda: loop.quit() or False)
loop.run()
