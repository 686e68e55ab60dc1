"""Manual try-out: a drag from one vdedit window to another (two processes) under a private X
server. Run from the source folder:

    run-with-atspi --layout "us,ru" true -- python3 tools/vdedit/tryout_drag.py BUILD/tools/vdedit/vdedit

(the program run-with-atspi starts is none; this driver starts both editors). It selects the
first editor's line with Ctrl+Home and Shift+End (the editor has no Ctrl+A), drags it into the
second editor's window, saves both and prints what each holds; exit status 0 when the second
editor received the text (a copy: an editor moves only its own drag).
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tryout_common as t  # noqa: E402


def main():
    program = os.path.abspath(sys.argv[1])
    folder = t.scratch_folder()
    a_path, b_path = os.path.join(folder, "a.txt"), os.path.join(folder, "b.txt")
    t.write(a_path, "dragged words here\n")
    t.write(b_path, "target\n")
    a = t.Editor(program, a_path, 0, 0)
    b = t.Editor(program, b_path, 700, 0)
    try:
        a.key("ctrl+Home", "shift+End")
        sx, sy = a.screen(30, 12)
        tx, ty = b.screen(200, 12)
        t.drag(sx, sy, tx, ty)
        time.sleep(0.5)
        a.save()
        b.save()
        a_text, b_text = a.text(), b.text()
        print("first editor:", repr(a_text))
        print("second editor:", repr(b_text))
        return 0 if "dragged words here" in b_text else 1
    finally:
        a.close()
        b.close()


if __name__ == "__main__":
    sys.exit(main())
