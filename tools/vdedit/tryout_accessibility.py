"""Manual try-out: vdedit as a screen reader sees it over the accessibility bus (pyatspi). Run from
the source folder:

    run-with-atspi --layout "us,ru" true -- /usr/bin/python3 tools/vdedit/tryout_accessibility.py BUILD/tools/vdedit/vdedit

(this driver starts the editor). It finds the editor's text, reads its role, states, text,
caret and selection while it types and moves with the keys, and sets the caret and the
selection through the bus; every check prints "ok" or "FAILED", the exit status counts the
failures.
"""
import os
import sys
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tryout_common as t  # noqa: E402

failures = t.failures
check = t.check


def window(name, seconds=20):
    """The top-level window of that name of any program on the bus (the libraries name the
    program itself "workbench")."""
    for _ in range(seconds * 4):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            a = desktop.getChildAtIndex(i)
            for j in range(a.childCount if a is not None else 0):
                w = a.getChildAtIndex(j)
                if w is not None and (w.name or "").startswith(name):
                    return w
        time.sleep(0.25)
    return None


def find(acc, pred):
    if pred(acc):
        return acc
    for i in range(acc.childCount):
        r = find(acc.getChildAtIndex(i), pred)
        if r is not None:
            return r
    return None


def main():
    program = os.path.abspath(sys.argv[1])
    folder = t.scratch_folder()
    path = os.path.join(folder, "a11y.txt")
    t.write(path, "один два\nтри\n")
    e = t.Editor(program, path, 0, 0)
    try:
        app = window("vdedit")
        check("the window is on the bus", app is not None)
        if app is None:
            return 1
        editor = find(app, lambda a: a.getRoleName() == "text")
        check("the editor's role is text", editor is not None)
        if editor is None:
            return 1
        states = editor.getState()
        check("it is editable", states.contains(pyatspi.STATE_EDITABLE))
        check("it is multi-line", states.contains(pyatspi.STATE_MULTI_LINE))
        text = editor.queryText()
        whole = text.getText(0, -1)
        check("its text", whole.startswith("один два\nтри"), whole)

        e.key("ctrl+Home", "Right", "Right", "Right")
        time.sleep(0.3)
        check("the caret follows the keys", text.caretOffset == 3, text.caretOffset)
        e.key("shift+Right", "shift+Right")
        time.sleep(0.3)
        check("one selection", text.getNSelections() == 1, text.getNSelections())
        check("the selection follows Shift", tuple(text.getSelection(0)) == (3, 5),
              tuple(text.getSelection(0)))
        check("the caret is the selection's moving end", text.caretOffset == 5, text.caretOffset)

        e.type("ы")
        time.sleep(0.3)
        whole = text.getText(0, -1)
        check("typing over the selection (\"н \")", whole.startswith("одиыдва\nтри"), whole)
        check("the caret after typing", text.caretOffset == 4, text.caretOffset)

        text.setCaretOffset(9)  # after "т"
        time.sleep(0.3)
        e.type("Ж")
        e.save()
        check("the caret set through the bus", e.text().startswith("одиыдва\nтЖри"), e.text())
        text.setSelection(0, 0, 4)
        time.sleep(0.3)
        check("the selection set through the bus", tuple(text.getSelection(0)) == (0, 4),
              tuple(text.getSelection(0)))
    finally:
        e.close()
    print(len(failures), "failed:", ", ".join(failures))
    return len(failures)


if __name__ == "__main__":
    sys.exit(main())
