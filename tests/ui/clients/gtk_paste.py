#!/usr/bin/python3
# Prints the text of a selection as a GTK application reads it when it pastes
# (PRIMARY for a middle click, CLIPBOARD for Ctrl+v), then exits.
# Usage: gtk_paste.py 3|4 [primary|clipboard]
# Exit status: 0 with the text on stdout, 2 when no text came, 3 on a timeout.
import sys

import gi

version = sys.argv[1] if len(sys.argv) > 1 else "3"
fromClipboard = len(sys.argv) > 2 and sys.argv[2] == "clipboard"
gi.require_version("Gtk", version + ".0")
gi.require_version("Gdk", version + ".0")
from gi.repository import GLib, Gdk, Gtk  # noqa: E402

result = {"text": None, "done": False}


def finish(text):
    result["text"] = text
    result["done"] = True
    loop.quit()


def timeout():
    loop.quit()
    return False


loop = GLib.MainLoop()
if version == "3":
    atom = Gdk.SELECTION_CLIPBOARD if fromClipboard else Gdk.SELECTION_PRIMARY
    clipboard = Gtk.Clipboard.get(atom)
    clipboard.request_text(lambda _clipboard, text: finish(text))
else:
    Gtk.init()
    display = Gdk.Display.get_default()
    if fromClipboard:
        clipboard = display.get_clipboard()
    else:
        clipboard = display.get_primary_clipboard()

    def done(source, res):
        try:
            finish(source.read_text_finish(res))
        except GLib.Error as error:
            print(error.message, file=sys.stderr)
            finish(None)

    clipboard.read_text_async(None, done)
GLib.timeout_add(10000, timeout)
loop.run()
if not result["done"]:
    sys.exit(3)
if result["text"] is None:
    sys.exit(2)
sys.stdout.write(result["text"])
sys.exit(0)
