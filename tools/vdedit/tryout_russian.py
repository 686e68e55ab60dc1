"""Manual try-out: a user with a Russian keyboard layout in vdedit under a private X server. Run
from the source folder:

    run-with-atspi --layout "us,ru" true -- python3 tools/vdedit/tryout_russian.py BUILD/tools/vdedit/vdedit

(this driver starts the editors itself). Each step is done with the keyboard, the mouse or
xclip as a user would, then the file is saved with Ctrl+S and read back; every step prints
"ok" or "FAILED" with what the file held, and the exit status counts the failures. Pictures of
the screen are left in the scratch folder it names.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tryout_common as t  # noqa: E402

failures = t.failures
check = t.check


def shot(folder, name):
    t.run("import", "-window", "root", os.path.join(folder, name + ".png"), check=False)


def clipboard(target="UTF8_STRING"):
    return t.run("xclip", "-selection", "clipboard", "-o", "-t", target, check=False,
                 capture=True) or b""


def put_clipboard(data, target):
    # xclip stays to serve the clipboard until another program takes it over.
    import subprocess
    p = subprocess.Popen(["xclip", "-selection", "clipboard", "-i", "-t", target],
                         stdin=subprocess.PIPE)
    p.stdin.write(data)
    p.stdin.close()
    time.sleep(0.5)


def text_steps(program, folder):
    path = os.path.join(folder, "ru.txt")
    t.write(path, "")
    e = t.Editor(program, path, 0, 0)
    try:
        e.type("Привет мир")
        e.save()
        typed = e.text()
        # xdotool may put a letter on its spare key too late (see tryout_common): the steps
        # below are checked against what arrived.
        check("typing Russian text (as xdotool delivered it)", typed == "Привет мир", typed)

        # Home, Right twice, Shift+End: select all but the first two letters, type over it.
        e.key("Home", "Right", "Right", "shift+End")
        e.type("ивет, дом")
        e.save()
        edited = e.text()
        check("keys move and Shift selects", edited[2:] == "ивет, дом" and edited[:2] == typed[:2],
              edited)

        # Undo takes typed characters back one at a time, then the deletion of the selection.
        for _ in range(len("ивет, дом") + 1):
            e.key("ctrl+z")
        e.save()
        check("undo", e.text() == typed, e.text())
        for _ in range(len("ивет, дом") + 1):
            e.key("ctrl+shift+z")
        e.save()
        check("redo", e.text() == edited, e.text())

        # Select the first word with Ctrl+Shift+Right, cut it, paste it at the end.
        e.key("Home", "ctrl+shift+Right")
        e.key("ctrl+x")
        e.key("End")
        e.key("ctrl+v")
        e.save()
        cut_text = e.text()
        word = edited.split(",")[0]
        check("cut and paste", cut_text == edited[len(word):] + word, cut_text)

        # Other programs read what we copy.
        e.key("ctrl+Home", "ctrl+shift+End", "ctrl+c")  # the editor has no Ctrl+A
        time.sleep(0.3)
        plain = clipboard().decode("utf-8", "replace")
        check("xclip reads copied text", plain.strip() == cut_text.strip(), plain)
        rtf = clipboard("text/rtf").decode("latin-1")
        check("xclip reads copied RTF", rtf.startswith("{\\rtf") and "\\u1055" in rtf, rtf[:200])

        # We read what other programs put on the clipboard.
        put_clipboard("вставка".encode("utf-8"), "UTF8_STRING")
        e.key("End", "ctrl+v")
        e.save()
        check("paste of xclip text", e.text().endswith("вставка"), e.text())
        put_clipboard(b"{\\rtf1\\ansi{\\b \\u1078?\\u1080?\\u1088?}}", "text/rtf")
        e.key("End", "ctrl+v")
        e.save()
        check("paste of xclip RTF", e.text().endswith("вставкажир"), e.text())
        shot(folder, "text")
    finally:
        e.close()


def mouse_steps(program, folder):
    path = os.path.join(folder, "mouse.txt")
    t.write(path, "один два три\n")
    e = t.Editor(program, path, 0, 0)
    try:
        # A press before the first word and a drag to the far right of the line select it all.
        e.focus()
        sx, sy = e.screen(4, 10)
        t.run("xdotool", "mousemove", "--sync", str(sx), str(sy))
        t.run("xdotool", "mousedown", "1")
        for x in range(20, 600, 40):
            t.run("xdotool", "mousemove", str(e.x + x), str(sy))
            time.sleep(0.03)
        t.run("xdotool", "mouseup", "1")
        time.sleep(0.3)
        e.type("ы")
        e.save()
        check("mouse selection", e.text().strip() == "ы", e.text())
        e.key("ctrl+z", "ctrl+z")
        e.save()
        check("undo of typing over it", e.text().strip() == "один два три", e.text())

        # A double click on the first word selects it; dragging it past the line's end moves it.
        e.click(12, 10, repeat=2)
        sx, sy = e.screen(12, 10)
        tx, ty = e.screen(600, 10)
        t.drag(sx, sy, tx, ty)
        e.save()
        moved = e.text().strip()
        check("drag of a word within the editor", moved.replace(" ", "") == "дватриодин", moved)
        shot(folder, "mouse")
    finally:
        e.close()


def picture_steps(program, folder):
    import re
    png = os.path.join(folder, "red.png")
    t.run("convert", "-size", "80x60", "xc:red", png)
    path = os.path.join(folder, "pic.rtf")
    e = t.Editor(program, path, 0, 0)
    try:
        with open(png, "rb") as f:
            put_clipboard(f.read(), "image/png")
        e.key("ctrl+v")
        e.save()
        with open(path, encoding="latin-1") as f:
            before = f.read()
        def size(rtf):
            """The shown width in twips: the goal width scaled by \\picscalex."""
            goal = re.search(r"\\picwgoal(\d+)", rtf)
            scale = re.search(r"\\picscalex(\d+)", rtf)
            return int(goal.group(1)) * (int(scale.group(1)) if scale else 100) // 100 if goal else 0

        check("paste of an xclip picture", "\\pict" in before, before[-300:])
        shot(folder, "picture-pasted")
        # The picture stands at the document's top left: find its red corner on the screen.
        e.click(20, 20)  # selects the picture: the resizer's handles appear
        shot(folder, "picture-selected")
        box = find_red(folder, "picture-selected")
        if box is None:
            check("the picture is on the screen", False)
            return
        right, bottom = e.screen(box[2] - 2, box[3] - 2)  # the handle lies over the corner
        t.drag(right, bottom, right + 40, bottom + 30, steps=10)
        e.save()
        with open(path, encoding="latin-1") as f:
            after = f.read()
        shot(folder, "picture-resized")
        check("resizing the picture with its corner handle",
              size(before) > 0 and size(after) > size(before),
              (size(before), size(after)))
    finally:
        e.close()


TABLE_ROW = (r"\trowd\trgaph100" +
             "".join(r"\clbrdrt\brdrs\brdrw30\clbrdrl\brdrs\brdrw30\clbrdrb\brdrs\brdrw30"
                     r"\clbrdrr\brdrs\brdrw30\cellx" + str(x) for x in (2500, 5000, 7500)) + "\n")
TABLE_RTF = ("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs24\n\\pard First paragraph\\par\n" +
             TABLE_ROW + r"\pard\intbl A1\cell B1\cell C1\cell\row" + "\n" +
             TABLE_ROW + r"\pard\intbl A2\cell B2\cell C2\cell\row" + "\n" +
             "\\pard Last paragraph\\par}\n")


def rtf_plain(rtf):
    """The characters of an RTF text, \\uN escapes decoded, control words and groups dropped:
    the cells of a row stand side by side."""
    import re
    text = re.sub(r"\\u(-?\d+) ?(\\'[0-9a-fA-F]{2}|\?)?",
                  lambda m: chr(int(m.group(1)) % 65536), rtf)
    text = re.sub(r"\\[a-zA-Z]+-?\d* ?", "", text)
    return re.sub(r"[{}\r\n]", "", text)


def table_steps(program, folder):
    path = os.path.join(folder, "table.rtf")
    t.write(path, TABLE_RTF)
    e = t.Editor(program, path, 0, 0)
    try:
        # Cell A1 lies below the first line (Arial 12 points at 96 dpi; the table try-out has
        # the same table): a click opens its editor, End goes after "A1".
        e.click(60, 29)
        e.key("End")
        e.type("Пульс")
        e.save()
        # Checked against what arrived: xdotool may drop a letter or put it on the wrong key
        # (see tryout_common), so each cell's typing is read back before the next.
        import re
        first = re.search("A1([А-яЁё]*)B1", rtf_plain(e.text()))
        first = first.group(1) if first else ""
        e.key("Tab")  # the caret goes to the start of B1
        e.type("ритм")
        e.save()
        typed = rtf_plain(e.text())
        second = re.search("A1" + first + "([А-яЁё]*)B1C1", typed)
        second = second.group(1) if second else ""
        check("typing Russian text in a cell and in the next after Tab (as delivered)",
              first != "" and second != "", (first, second, typed))
        if first + second != "Пульсритм":
            print("        (xdotool delivered " + first + " | " + second + ")")
        shot(folder, "table-typed")
        # Undo takes the characters of B1 back one at a time, then those of A1.
        for _ in range(len(second)):
            e.key("ctrl+z")
        e.save()
        undone = rtf_plain(e.text())
        check("undo in the second cell", "A1" + first + "B1C1" in undone, undone)
        for _ in range(len(first)):
            e.key("ctrl+z")
        e.save()
        undone = rtf_plain(e.text())
        check("undo reaches back into the first cell", "A1B1C1" in undone, undone)
        shot(folder, "table-undone")
    finally:
        e.close()


def find_red(folder, name):
    """The left, top, right and bottom of the pure red pixels of a screen picture."""
    txt = t.run("convert", os.path.join(folder, name + ".png"), "-crop", "300x200+0+0", "txt:-",
                capture=True).decode()
    xs, ys = [], []
    for line in txt.splitlines()[1:]:
        if "#FF0000" in line:
            x, y = line.split(":")[0].split(",")
            xs.append(int(x))
            ys.append(int(y))
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def main():
    program = os.path.abspath(sys.argv[1])
    folder = t.scratch_folder()
    print("scratch folder:", folder)
    text_steps(program, folder)
    mouse_steps(program, folder)
    picture_steps(program, folder)
    table_steps(program, folder)
    print(len(failures), "failed:", ", ".join(failures))
    return len(failures)


if __name__ == "__main__":
    sys.exit(main())
