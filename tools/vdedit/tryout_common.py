"""Helpers of the manual try-outs of vdedit under a private X server: start editors on files, find
and place their windows, type and press keys, drag with the mouse, save and read back."""
import os
import subprocess
import tempfile
import time


failures = []


def check(name, ok, detail=""):
    """Prints one check's result; a failure is remembered in failures."""
    print(("ok      " if ok else "FAILED  ") + name + ("" if ok else "  " + repr(detail)))
    if not ok:
        failures.append(name)


def run(*args, check=True, capture=False, data=None):
    """Runs a desktop tool (xdotool, xclip)."""
    r = subprocess.run(list(args), check=check, input=data,
                       stdout=subprocess.PIPE if capture else None)
    return r.stdout if capture else None


class Editor:
    """One vdedit process on a file, its window placed at (x, y) on the screen."""

    def __init__(self, program, path, x, y):
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.path = path
        self.process = subprocess.Popen([program, path], env=env)
        self.window = None
        for _ in range(80):
            # Only the process: with a name too, xdotool takes windows matching either.
            out = run("xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid),
                      check=False, capture=True)
            ids = out.split()
            if ids:
                self.window = ids[-1].decode()
                break
            time.sleep(0.25)
        if self.window is None:
            raise RuntimeError("no window of vdedit " + path)
        run("xdotool", "windowmove", "--sync", self.window, str(x), str(y))
        self.x, self.y = x, y
        time.sleep(0.3)

    def focus(self):
        run("xdotool", "windowfocus", "--sync", self.window)
        time.sleep(0.2)

    def key(self, *keys):
        self.focus()
        for k in keys:
            run("xdotool", "key", "--clearmodifiers", k)
            time.sleep(0.1)

    def type(self, text):
        """Types text. The private X server keeps its "us" keymap whatever setxkbmap asks, so
        xdotool puts each Russian letter on a spare key just before pressing it; slowly, since
        at 60 ms a key letters were lost (the client read a key before its new mapping)."""
        self.focus()
        run("xdotool", "type", "--delay", "60" if text.isascii() else "250", text)
        time.sleep(0.3)

    def screen(self, cx, cy):
        """The screen point of a client point of the window."""
        return self.x + cx, self.y + cy

    def click(self, cx, cy, button=1, repeat=1):
        sx, sy = self.screen(cx, cy)
        run("xdotool", "mousemove", "--sync", str(sx), str(sy))
        run("xdotool", "click", "--repeat", str(repeat), str(button))
        time.sleep(0.3)

    def save(self):
        self.key("ctrl+s")
        time.sleep(0.5)

    def text(self):
        with open(self.path, encoding="utf-8-sig") as f:
            return f.read()

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)


def drag(sx, sy, tx, ty, steps=20):
    """A press at a screen point, a move in steps to another, a release there."""
    run("xdotool", "mousemove", "--sync", str(sx), str(sy))
    time.sleep(0.2)
    run("xdotool", "mousedown", "1")
    time.sleep(0.2)
    for i in range(1, steps + 1):
        x = sx + (tx - sx) * i // steps
        y = sy + (ty - sy) * i // steps
        run("xdotool", "mousemove", str(x), str(y))
        time.sleep(0.05)
    time.sleep(0.3)
    run("xdotool", "mouseup", "1")
    time.sleep(0.5)


def scratch_folder():
    return tempfile.mkdtemp(prefix="vdedit-tryout-")


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
