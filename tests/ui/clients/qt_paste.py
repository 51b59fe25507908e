#!/usr/bin/python3
# Prints the text of a selection as a Qt 5 application reads it when it pastes
# (PRIMARY for a middle click, CLIPBOARD for Ctrl+v), then exits: Qt asks the
# owner for TARGETS and then for a text target it lists. Exit status 0 with
# the text, 2 when none came. Usage: qt_paste.py [primary|clipboard]
import sys

from PyQt5.QtGui import QClipboard, QGuiApplication

app = QGuiApplication(sys.argv[:1] + ["-platform", "xcb"])
mode = QClipboard.Clipboard if sys.argv[1:] == ["clipboard"] else QClipboard.Selection
mime = app.clipboard().mimeData(mode)
if mime is None or not mime.hasText() or not mime.text():
    sys.exit(2)
sys.stdout.write(mime.text())
sys.exit(0)
