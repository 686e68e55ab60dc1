"""Manual try-out: vdedit on a 10 MB RTF (10,500 Russian paragraphs of 300 characters and two
tables) as a screen reader sees it over the accessibility bus (pyatspi). Run from the source
folder:

    run-with-atspi --layout "us,ru" true -- /usr/bin/python3 tools/vdedit/tryout_large_document.py BUILD/tools/vdedit/vdedit

It types at the start and the end, moves the caret with Home, End, Down and Ctrl+End, clicks
into a cell of the first table and types there, and checks what the reader reads after each;
it prints how long the reader's questions take (the text at an offset, which a screen reader
asks after every caret move, the caret's offset, the character count, a range of text, a
character's box and the character at a point). Every check prints "ok" or "FAILED"; the exit status counts the
failures.
"""
import os
import sys
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tryout_common as t  # noqa: E402
from tryout_accessibility import find, window  # noqa: E402

check = t.check
WORDS = ["синусовый", "ритм", "блокада", "ножки", "пучка", "Гиса", "зубец", "комплекс",
         "интервал", "норма", "rhythm", "sinus"]


def rtf_text(s):
    return "".join(c if ord(c) < 128 else "\\'%02x" % c.encode("cp1251")[0] for c in s)


def write_document(path, paragraphs=10500):
    """Paragraphs of 300 characters, a 3 x 2 table ("ЯЧЕЙКА" + table, row, column) after the
    third and another in the middle."""
    def table(tag):
        rows = ""
        for r in range(3):
            cells = "".join("\\pard\\intbl %s\\cell " % rtf_text("ЯЧЕЙКА%s%d%d" % (tag, r, c))
                            for c in range(2))
            rows += "\\trowd\\cellx3000\\cellx6000 " + cells + "\\row "
        return rows + "\\pard "
    out = ["{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}}\\f0 "]
    for i in range(paragraphs):
        out.append(table("A") if i == 3 else table("B") if i == paragraphs // 2 else "")
        words = " ".join(WORDS[(i + w * 3) % 12] for w in range(40))
        out.append(rtf_text(words[:300]) + "\\par\n")
    out.append("}")
    with open(path, "w", encoding="latin-1") as f:
        f.write("".join(out))


def wait_for(pred, seconds=30):
    start = time.time()
    while time.time() - start < seconds:
        try:
            if pred():
                return time.time() - start
        except Exception:
            pass
        time.sleep(0.05)
    return None


def timed(label, f, times=5):
    start = time.time()
    for _ in range(times):
        f()
    print("%s: %.1f ms a call" % (label, (time.time() - start) * 1000 / times))


def point_of(text, offset):
    x, y, w, h = text.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
    return x + 1, y + h // 2


def main():
    program = os.path.abspath(sys.argv[1])
    path = os.path.join(t.scratch_folder(), "large.rtf")
    write_document(path)
    e = t.Editor(program, path, 0, 0)
    try:
        app = window(os.path.basename(path), 60)
        check("the window is on the bus", app is not None)
        editor = app and find(app, lambda a: a.getRoleName() == "text")
        check("the editor's role is text", editor is not None)
        if editor is None:
            return len(t.failures)
        text = editor.queryText()
        count = text.characterCount
        print("characters:", count)
        e.key("ctrl+Home")
        e.type("abcжы")
        check("typed at the start", wait_for(lambda: text.getText(0, 5) == "abcжы") is not None,
              text.getText(0, 10))
        check("the count grew by the letters", text.characterCount == count + 5,
              text.characterCount - count)
        e.key("End")
        time.sleep(0.3)
        end = text.caretOffset
        for name, boundary in (("character", pyatspi.TEXT_BOUNDARY_CHAR),
                               ("word", pyatspi.TEXT_BOUNDARY_WORD_START),
                               ("line", pyatspi.TEXT_BOUNDARY_LINE_START)):
            timed("the %s at the caret" % name, lambda: text.getTextAtOffset(end - 1, boundary))
        timed("the caret's offset", lambda: text.caretOffset)
        timed("the character count", lambda: text.characterCount)
        timed("the text between offsets", lambda: text.getText(end - 200, end))
        timed("a character's box", lambda: text.getCharacterExtents(end - 1,
                                                                      pyatspi.DESKTOP_COORDS))
        bx, by = point_of(text, end - 1)
        timed("the character at a point",
              lambda: text.getOffsetAtPoint(bx, by, pyatspi.DESKTOP_COORDS))
        line = text.getTextAtOffset(end - 1, pyatspi.TEXT_BOUNDARY_LINE_START)
        print("End at %d; the line read there: %d to %d" % (end, line[1], line[2]))
        e.key("Home", "Down", "Down", "Down")
        time.sleep(0.4)
        caret = text.caretOffset
        x, y = point_of(text, caret)
        check("the character at the caret's box is the caret's",
              text.getOffsetAtPoint(x, y, pyatspi.DESKTOP_COORDS) == caret, caret)
        e.key("ctrl+End")
        e.type("xyz")
        n = text.characterCount
        check("typed at the end", wait_for(lambda: "xyz" in text.getText(n - 10, n)) is not None,
              text.getText(n - 10, n))
        word = text.getTextAtOffset(n, pyatspi.TEXT_BOUNDARY_WORD_START)
        check("the word at the text's end answers (Qt's own ran for ever there)",
              word[1] == word[2] == n, word)
        e.key("ctrl+Home")
        time.sleep(0.5)
        head = text.getText(0, 3000)
        k = head.find("ЯЧЕЙКАA11")
        check("the first table's cell is read", k >= 0, head[:100])
        x, y = point_of(text, k + 2)
        t.run("xdotool", "mousemove", "--sync", str(x), str(y))
        t.run("xdotool", "click", "1")
        time.sleep(0.8)
        e.type("Q")
        head = text.getText(0, 3000)
        check("the open cell's letter is read in place", "ЯЧQЕЙКАA11" in head,
              head[max(k - 10, 0):k + 30])
        j = head.find("ЯЧЕЙКАA12")
        x, y = point_of(text, j + 1)
        check("a character after the open cell answers its point",
              text.getOffsetAtPoint(x, y, pyatspi.DESKTOP_COORDS) == j + 1, j + 1)
    finally:
        e.close()
    print(len(t.failures), "failed:", ", ".join(t.failures))
    return len(t.failures)


if __name__ == "__main__":
    sys.exit(main())
