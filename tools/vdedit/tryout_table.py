#!/usr/bin/env python3
# A manual try-out of tables edited in place, as a user would do it under a private X server:
# click into a cell and type, drag across cells to select them, drag a column line, undo,
# save, and read the saved file back. Not a test: run it by hand and look at the pictures.
#
#   run-with-atspi --layout "us,ru" --display :97 /bin/true -- \
#       python3 tools/vdedit/tryout_table.py BUILD/tools/vdedit/vdedit OUTDIR
#
# The program is started here (run-with-atspi starts none with arguments): vdedit on an RTF
# file holding a paragraph, a 2 x 3 table and a paragraph. Screenshots go to OUTDIR.
import os
import subprocess
import sys
import time

vdedit, out = sys.argv[1], sys.argv[2]
os.makedirs(out, exist_ok=True)
doc = os.path.join(out, "table.rtf")
with open(doc, "w") as f:
    f.write(r"""{\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\fs24
\pard First paragraph\par
\trowd\trgaph100\clbrdrt\brdrs\brdrw30\clbrdrl\brdrs\brdrw30\clbrdrb\brdrs\brdrw30\clbrdrr\brdrs\brdrw30\cellx2500\clbrdrt\brdrs\brdrw30\clbrdrl\brdrs\brdrw30\clbrdrb\brdrs\brdrw30\clbrdrr\brdrs\brdrw30\cellx5000\clbrdrt\brdrs\brdrw30\clbrdrl\brdrs\brdrw30\clbrdrb\brdrs\brdrw30\clbrdrr\brdrs\brdrw30\cellx7500
\pard\intbl A1\cell B1\cell C1\cell\row
\trowd\trgaph100\clbrdrt\brdrs\brdrw30\clbrdrl\brdrs\brdrw30\clbrdrb\brdrs\brdrw30\clbrdrr\brdrs\brdrw30\cellx2500\clbrdrt\brdrs\brdrw30\clbrdrl\brdrs\brdrw30\clbrdrb\brdrs\brdrw30\clbrdrr\brdrs\brdrw30\cellx5000\clbrdrt\brdrs\brdrw30\clbrdrl\brdrs\brdrw30\clbrdrb\brdrs\brdrw30\clbrdrr\brdrs\brdrw30\cellx7500
\pard\intbl A2\cell B2\cell C2\cell\row
\pard Last paragraph\par}
""")


def sh(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout.strip()


def shot(name):
    sh("import", "-window", "root", "-crop", "700x400+0+0", os.path.join(out, name + ".png"))


def key(*keys):
    sh("xdotool", "key", "--delay", "60", *keys)
    time.sleep(0.3)


def click(x, y):
    sh("xdotool", "mousemove", "--sync", str(x), str(y), "click", "1")
    time.sleep(0.4)


def drag(x1, y1, x2, y2):
    sh("xdotool", "mousemove", "--sync", str(x1), str(y1), "mousedown", "1")
    time.sleep(0.2)
    for i in range(1, 6):
        sh("xdotool", "mousemove", "--sync", str(x1 + (x2 - x1) * i // 5),
           str(y1 + (y2 - y1) * i // 5))
        time.sleep(0.1)
    sh("xdotool", "mouseup", "1")
    time.sleep(0.4)


app = subprocess.Popen([vdedit, doc])
try:
    wid = sh("xdotool", "search", "--sync", "--name", "vdedit").split()[0]
    sh("xdotool", "windowmove", "--sync", wid, "0", "0")
    sh("xdotool", "windowfocus", "--sync", wid)
    time.sleep(1)
    shot("0-opened")
    # The table lies below the first line, its rows about 17 pixels high and its columns 170
    # wide, the first column line at x 174 (Arial 12 points at 96 dpi; override by CELL_Y1,
    # CELL_Y2, COL_X and LINE_X when they differ).
    # Client (0, 0) is the window's corner (no window manager, no frame).
    cell_y1, cell_y2 = int(os.environ.get("CELL_Y1", "29")), int(os.environ.get("CELL_Y2", "46"))
    col_x = [int(v) for v in os.environ.get("COL_X", "60,230,400").split(",")]
    line_x = int(os.environ.get("LINE_X", "174"))
    click(col_x[1], cell_y1)
    key("End")
    sh("xdotool", "type", "--delay", "80", " typed")
    shot("1-typed-in-B1")
    key("Tab")
    sh("xdotool", "type", "--delay", "80", "next")
    shot("2-tab-to-C1")
    drag(col_x[0], cell_y1, col_x[1], cell_y2)
    shot("3-cells-selected")
    drag(line_x, cell_y2, line_x + 40, cell_y2)
    shot("4-column-resized")
    key("ctrl+z")
    shot("5-resize-undone")
    key("ctrl+s")
    time.sleep(1)
    shot("6-saved")
    print(sh("xdotool", "getwindowname", wid))
finally:
    app.terminate()
    app.wait()
saved = open(doc, encoding="latin-1").read()
for word in ("B1 typed", "nextC1", "A2", "Last paragraph"):
    print(word, "saved" if word in saved else "MISSING")
