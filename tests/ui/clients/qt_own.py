#!/usr/bin/python3
# Owns a selection with the text of its argument, as a Qt 5 application does
# when the user selects text (PRIMARY) or copies it (CLIPBOARD); prints
# "owned" once it holds the selection and serves it until it is killed or
# 60 s pass. Usage: qt_own.py primary|clipboard TEXT
import sys

from PyQt5.QtCore import QTimer
from PyQt5.QtGui import QClipboard, QGuiApplication

app = QGuiApplication(sys.argv[:1] + ["-platform", "xcb"])
mode = QClipboard.Clipboard if sys.argv[1] == "clipboard" else QClipboard.Selection
app.clipboard().setText(sys.argv[2], mode)


def announce():
    print("owned", flush=True)


QTimer.singleShot(0, announce)
QTimer.singleShot(60000, app.quit)
app.exec_()
