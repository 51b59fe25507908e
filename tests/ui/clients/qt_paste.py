#!/usr/bin/python3
# Prints the text of the PRIMARY selection as a Qt 5 application reads it when
# it pastes (middle click), then exits: Qt asks the owner for TARGETS and then
# for a text target it lists. Exit status 0 with the text, 2 when none came.
import sys

from PyQt5.QtGui import QClipboard, QGuiApplication

app = QGuiApplication(sys.argv[:1] + ["-platform", "xcb"])
mime = app.clipboard().mimeData(QClipboard.Selection)
if mime is None or not mime.hasText() or not mime.text():
    sys.exit(2)
sys.stdout.write(mime.text())
sys.exit(0)
