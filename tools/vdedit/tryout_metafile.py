"""Manual try-out: metafiles between another program's clipboard (xclip) and vdedit under a
private X server. Run from the source folder with an X server (run-with-atspi, or Xvfb and
DISPLAY set):

    python3 tools/vdedit/tryout_metafile.py BUILD/tools/vdedit/vdedit

It puts an EMF file on the clipboard as image/x-emf with xclip, pastes it into an editor on an
RTF file and saves: the file then holds a metafile picture (\\emfblip, or \\wmetafile8 when
the RTF options save enhanced metafiles as Windows metafiles), not a bitmap. It then selects
that picture, copies it, and reads the clipboard with xclip: image/emf and image/x-emf with an
EMF file.
Exit status 0 when every check passed.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tryout_common as t  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EMF = os.path.join(SOURCE, "tests", "data", "gfx", "metafile", "shapes.emf")


def clipboard(target):
    return t.run("xclip", "-selection", "clipboard", "-t", target, "-o", capture=True,
                 check=False)


def main():
    program = os.path.abspath(sys.argv[1])
    folder = t.scratch_folder()
    path = os.path.join(folder, "a.rtf")
    t.write(path, "{\\rtf1\\ansi before\\par}")
    with open(EMF, "rb") as f:
        t.run("xclip", "-selection", "clipboard", "-t", "image/x-emf", "-i", data=f.read())
    editor = t.Editor(program, path, 0, 0)
    try:
        editor.key("ctrl+End", "ctrl+v")
        editor.save()
        saved = editor.text()
        metafile = "\\emfblip" in saved or "\\wmetafile8" in saved
        t.check("the pasted metafile is saved as a metafile picture", metafile, saved[:300])
        # The picture is the last item: Shift+Left from the end selects it alone.
        editor.key("ctrl+End", "shift+Left", "ctrl+c")
        time.sleep(0.5)
        targets = clipboard("TARGETS").decode(errors="replace").split()
        t.check("the copy offers image/emf and image/x-emf",
                "image/emf" in targets and "image/x-emf" in targets, targets)
        emf = clipboard("image/emf")
        t.check("image/emf holds an EMF file", len(emf) > 44 and emf[40:44] == b" EMF", emf[:48])
    finally:
        editor.close()
    return 1 if t.failures else 0


if __name__ == "__main__":
    sys.exit(main())
