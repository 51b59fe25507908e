#!/usr/bin/python3
# Owns a selection with the text of its argument (or of the file named after
# an "@"), as a GTK application does when the user selects text in it
# (PRIMARY) or copies it (CLIPBOARD); prints "owned" once it holds the
# selection and serves it until it is killed or 60 s pass.
# Usage: gtk_own.py 3|4 primary|clipboard TEXT
import sys

import gi

version, selection, text = sys.argv[1], sys.argv[2], sys.argv[3]
gi.require_version("Gtk", version + ".0")
gi.require_version("Gdk", version + ".0")
from gi.repository import GLib, Gdk, Gtk  # noqa: E402

if text.startswith("@"):
    with open(text[1:], encoding="ascii") as source:
        text = source.read()
if version == "3":
    atom = Gdk.SELECTION_CLIPBOARD if selection == "clipboard" else Gdk.SELECTION_PRIMARY
    clipboard = Gtk.Clipboard.get(atom)
    clipboard.set_text(text, -1)
else:
    Gtk.init()
    display = Gdk.Display.get_default()
    if selection == "clipboard":
        clipboard = display.get_clipboard()
    else:
        clipboard = display.get_primary_clipboard()
    clipboard.set(text)
loop = GLib.MainLoop()


def announce():
    print("owned", flush=True)
    return False


GLib.idle_add(announce)
GLib.timeout_add(60000, lambda: loop.quit() or False)
loop.run()
