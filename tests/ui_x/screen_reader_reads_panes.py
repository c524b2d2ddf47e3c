#!/usr/bin/python3
"""A screen reader's view of a report pane: over the accessibility bus, the pane named
"Player Info" must give the same text, caret and text-changed event as the QPlainTextEdit
beside it. Runs the program given as its argument; needs a display and a session bus."""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

PROGRAM = sys.argv[1]
APP_NAME = "panes_for_a_screen_reader"
failures = []


def check(what, got, expected):
    if got != expected:
        failures.append(f"{what}: the pane gives {got!r}, the QPlainTextEdit {expected!r}")


def find_application(deadline):
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            application = desktop.getChildAtIndex(index)
            if application is not None and application.name == APP_NAME:
                return application
        time.sleep(0.2)
    return None


def find_named(root, name, deadline):
    while time.monotonic() < deadline:
        found = pyatspi.findDescendant(root, lambda a: a is not None and a.name == name)
        if found is not None:
            return found
        time.sleep(0.2)
    return None


def main():
    # Asking for the registry starts the accessibility bus, which the program then joins.
    pyatspi.Registry.getDesktop(0)
    program = subprocess.Popen([PROGRAM], stdin=subprocess.PIPE)
    try:
        deadline = time.monotonic() + 30
        application = find_application(deadline)
        if application is None:
            print(f"FAIL: {APP_NAME} never showed on the accessibility bus")
            return 1
        pane = find_named(application, "Player Info", deadline)
        oracle = find_named(application, "Oracle", deadline)
        if pane is None or oracle is None:
            print("FAIL: no object named 'Player Info' and 'Oracle' in the program")
            return 1
        check("role", pane.getRoleName(), oracle.getRoleName())
        pane_text = pane.queryText()
        oracle_text = oracle.queryText()
        check("character count", pane_text.characterCount, oracle_text.characterCount)
        check("whole text", pane_text.getText(0, -1), oracle_text.getText(0, -1))
        check("caret", pane_text.caretOffset, oracle_text.caretOffset)
        check("line at the caret",
              pane_text.getTextAtOffset(pane_text.caretOffset, pyatspi.TEXT_BOUNDARY_LINE_START),
              oracle_text.getTextAtOffset(oracle_text.caretOffset,
                                          pyatspi.TEXT_BOUNDARY_LINE_START))

        told = {}

        def on_text_changed(event):
            name = event.source.name
            if name in ("Player Info", "Oracle"):
                told.setdefault(name, []).append(
                    (event.type, event.detail1, event.detail2, event.any_data))

        pyatspi.Registry.registerEventListener(on_text_changed, "object:text-changed")

        def edit():
            for accessible in (pane, oracle):
                accessible.queryEditableText().insertText(3, "ers of", 6)
            return False

        waited = [0]

        def stop_once_told():
            waited[0] += 100
            if ("Player Info" in told and "Oracle" in told) or waited[0] >= 15000:
                pyatspi.Registry.stop()
                return False
            return True

        # A moment for the program to learn of the listener, then the edit, then its events
        # (given a while on a busy machine).
        GLib.timeout_add(1000, edit)
        GLib.timeout_add(100, stop_once_told)
        pyatspi.Registry.start()
        # Anything more either sends comes in meanwhile.
        GLib.timeout_add(300, lambda: pyatspi.Registry.stop() or False)
        pyatspi.Registry.start()
        if not told.get("Player Info"):
            failures.append("the pane sent no text-changed event")
        check("text-changed events", told.get("Player Info"), told.get("Oracle"))
        check("whole text after the edit", pane_text.getText(0, -1), oracle_text.getText(0, -1))
    finally:
        program.stdin.close()
        program.wait(timeout=20)
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print("The pane reads over the accessibility bus as the QPlainTextEdit does.")
    return 1 if failures else 0


sys.exit(main())
