#!/usr/bin/env python3
"""Writes the seeds of the document_api fuzz target (fuzz/DocumentApi.h) into
fuzz/corpus/document_api/: every call three times, with arguments that name things that exist,
with other ones, and with the numbers beyond them (-1, the count, the limits); and short programs
that save a file in every format and read it back, and read a few hostile files.

Programs that found a fault of the library since mended are seeds too, named after the fault.
Programs that still find an open fault are kept in fuzz/findings/document_api/ as the fuzzer
found them, which no test replays; docs/vizivodu_generators.md lists them.

The calls are read from the tables in fuzz/DocumentApi_*.cpp, in the order the target counts
them: a seed keeps its meaning while calls are only added at the end of the last table."""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TABLES = ["DocumentApi_Document.cpp", "DocumentApi_Viewer.cpp", "DocumentApi_Formats.cpp"]
# The calls whose every kind has a seed: a call chooses its kind (a switch over up to 8) with one
# of its argument bytes, so a program of the call with every argument byte K runs kind K.
EVERY_KIND = ["DocumentApi_Viewer.cpp"]

# Argument bytes: small numbers naming existing things, other ones, and those beyond them
# (bytes 248-255 name -1, the count and the limits; 240-247 the limits of plain numbers).
ARGUMENTS = {
    "valid": [1, 2, 1, 0, 3, 1, 2, 1, 0, 2, 1, 1, 0, 1, 2, 3],
    "other": [5, 17, 3, 0x31, 0x12, 4, 9, 130, 7, 6, 0x25, 2, 11, 3, 1, 0],
    "beyond": [0xF8, 0xFB, 0xF1, 0xFF, 0xF9, 0xF2, 0xFA, 0xF0, 0xFC, 0xFD, 0xF3, 0xFE, 0xF4,
               0xF5, 0xF6, 0xF7],
}

# Files of the program's folder by their argument byte (TArgs::File).
RTF, VDF, TXT, HTML, HTM, DOCX, MISSING, FOLDER = range(8)


def calls(tables=TABLES):
    names = []
    for table in tables:
        with open(os.path.join(HERE, table), encoding="utf-8") as f:
            names += re.findall(r'\{"([\w.]+)", TReach::', f.read())
    return names


def write_file(number, which, content):
    n = len(content)
    return [number["file.Write"], which, n & 0xFF, (n >> 8) & 0xFF] + list(content)


def write(folder, programs):
    os.makedirs(folder, exist_ok=True)
    for name, program in programs.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bytes(b & 0xFF for b in program))


def main():
    names = calls()
    number = {name: i for i, name in enumerate(names)}
    out = os.path.join(HERE, "corpus", "document_api")
    os.makedirs(out, exist_ok=True)
    for old in os.listdir(out):
        if old.startswith(("call-", "program-")):
            os.remove(os.path.join(out, old))
    seeds = {}
    for name, i in number.items():
        # The call with each kind of arguments, then a question of every item and a save, so
        # that what the call left is read and written.
        for kind, args in ARGUMENTS.items():
            seeds["call-%s-%s" % (name, kind)] = [i] + args
    for name in calls(EVERY_KIND):
        for kind in range(8):
            seeds["call-%s-kind-%d" % (name, kind)] = [number[name]] + [kind] * 16
    rtf = b"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 one {\\b two}\\par\\trowd\\cellx1000" \
          b"\\cellx2000 a\\cell b\\cell\\row\\pard{\\footnote\\pard note}\\par}"
    for fmt, save in [(RTF, 0), (VDF, 1), (DOCX, 2), (TXT, 3), (HTML, 5)]:
        # Save through the file-name entry point, then read what was saved back.
        program = [number["viewer.SaveFile"], fmt, 0, save, 3, 0, 0]
        for load in range(5):
            program += [number["viewer.LoadFile"], fmt, 0, 0, 0, load, 2]
        program += [number["doc.LoadFile"], 0, fmt, 0, 0, 0, 1]
        program += [number["viewer.LoadStream"], fmt, 2, 1, 0x3F, 1]
        seeds["program-save-load-%d" % fmt] = program
    hostile = [rtf, rtf[:40], b"{\\rtf1 {\\*\\shppict{\\pict\\pngblip 89504e47}}}",
               b"\xff\xfeh\x00i\x00", b"\x01\x02\x03", b"-8 1 0\r\n"]
    for n, content in enumerate(hostile):
        for fmt in (RTF, VDF, TXT):
            program = write_file(number, fmt, content)
            program += [number["viewer.LoadFile"], fmt, 1, 0, 1, 0]
            program += [number["viewer.LoadFile"], fmt, 1, 0, 1, 4, fmt]
            program += [number["doc.LoadStream"], 130, 0x11, fmt, 0, 0, 0, 1]
            program += [number["rtf.Reader"], fmt, number["file.Questions"], fmt]
            program += [number["viewer.LoadBytes"], fmt] + write_file(number, fmt, content)[2:]
            seeds["program-hostile-%d-%d" % (n, fmt)] = program
    # The sub-kinds the three argument kinds above miss, each with a file to work on.
    seeds["program-load-stream-whole-and-inserted"] = [
        number["viewer.SaveFile"], VDF, 0, 1,
        number["viewer.LoadStream"], VDF, 0, 0,
        number["viewer.SaveFile"], VDF, 0, 1,
        number["viewer.LoadStream"], VDF, 0, 2, 3]
    seeds["program-save-html-to-stream"] = [number["viewer.SaveStream"], HTML, 0, 0, 1, 0, 0]
    for k in range(16):
        # Every reading setting (with its argument where it takes one), then a read under it.
        program = write_file(number, RTF, rtf) + [number["rtf.Settings"], 1, k]
        program += [1] if k in (0, 1, 2, 10, 13, 14) else []
        program += [number["rtf.ReadFromFile"], 0, RTF, 0]
        seeds["program-rtf-setting-%d" % k] = program
    for suffix, where in (("", [0]), ("-in-a-cell", [0x80, 0])):
        seeds["program-native-load-that-fails" + suffix] = write_file(
            number, VDF, b"\x01\x02\x03") + [number["doc.LoadStream"]] + where + [VDF, 0, 0, 2]
    # The building calls without a tag, on the root and on the note's document.
    untagged = {0: [0x31, 0, 5, 1, 2], 1: [0x12, 0, 0, 1, 1], 2: [0x32, 1, 0, 1]}
    for kind, args in untagged.items():
        for where in ([0, 0], [2, 0]):
            seeds["program-add-untagged-%d-%d" % (kind, where[0])] = [
                number["doc.AddUntagged"]] + where + [kind] + args
    for where in ([0, 0], [2, 0]):
        # Questions of the picture (item 8), of the checkpoint, of the tree.
        seeds["program-questions-%d" % where[0]] = [number["doc.Questions"]] + where + [
            8, 1, 0, 1, 3]
        for text in (0, 1):
            for by_map in (0, 1):
                seeds["program-change-styles-%d-%d-%d" % (where[0], text, by_map)] = [
                    number["doc.ChangeStyles"]] + where + [text, by_map, 1]
        seeds["program-progress-%d" % where[0]] = [number["doc.Progress"]] + where + [
            3, 0xF3, 3, 0xF5, 0xF3, 0xF0, 1, 50]
    # Cells selected (the merged one, a square across it, the nested table's) and saved in
    # each format.
    for fmt in range(4):
        for which, at, span in ((0, 0x00, 0x05), (0, 0x11, 0x0A), (1, 0x00, 0x0A)):
            program = [number["table.SaveSelection"], which, at, span, fmt]
            program += [TXT, 0, 0, 0] if fmt == 3 else []
            seeds["program-save-cells-%d-%d-%d" % (fmt, which, at)] = program
    for style in range(1, 9):
        seeds["program-html-background-%d" % style] = [
            number["html.Background"], 0x21, style, HTML, 1, style % 2, 0, 0]
    for kind in range(7):
        for keep in (0, 1):
            program = write_file(number, RTF, rtf)
            program += [number["rtf.ReadTranslated"], 0, RTF, 0, 3, kind]
            program += [0x12, 0] if kind == 6 else []
            program += [keep]
            seeds["program-rtf-translated-%d-%d" % (kind, keep)] = program
    # The whole document selected, then dragged into its own text, and a few words dragged.
    seeds["program-drag-selection-kept"] = [number["viewer.Select"], 0, 0, 0, 0, 0, 0, 1,
                                            number["viewer.BeginOleDrag"], 0, 100, 40]
    seeds["program-drag-words"] = [number["viewer.BeginOleDrag"], 1, 0, 1, 0, 4, 100, 30]
    # Programs that found faults since mended: seeds now, under the names of their faults.
    mended = {
        # An item's name holding a line break is written as two lines: the bytes do not read back.
        "picture-name-with-a-line-break": [number["doc.AddPictureEx"], 0, 0x05, 0, 0x31, 0, 0],
        # A tag holding zero characters is written with them, on a line no reader takes back.
        "tag-with-zero-characters": [number["doc.AddBreakTag"], 0, 0xF7, 0x07],
        # A table's text (its name) set to a line break: the same.
        "table-text-with-a-line-break": [number["viewer.SetItemText"], 5, 0x05, 0],
        # Text style -1 stored as MaxInt is written so; read back it is the paragraph's default
        # style, written as a number of its own: the second save differs.
        "default-text-style-saved-as-maxint": [number["viewer.AddNL"], 0x01, 0xF9, 0, 0],
        # AddTextNLR splits UTF-16 text at a line feed's first byte: an odd length.
        "raw-multiline-text-split-inside-a-character": [number["doc.AddTextNLR"], 0, 0x05, 0,
                                                         0, 0, 0],
        # A cell emptied whole lays out 0 pixels high; read back, 15.
        "cell-emptied-whole": [number["doc.DeleteItems"], 0xF8, 0x00, 0, 0xF2],
        # The scan for the last marker of a list that has none, started below -1, reads before
        # the marker list's first entry.
        "last-marker-scan-started-below-the-first-index": [number["doc.GetListMarkerInfo"], 0, 1,
                                                           7, 0xFD],
        # A marker of list -2 at level INT_MIN is saved, and refused when read back.
        "list-marker-of-no-list-at-no-level": [number["doc.SetListMarkerInfo"], 0, 1, 0xFF, 0xF9, 1, 0,
                                         0],
        # The last marker of a list scanned from a start below -1 read the marker list at -1.
        "marker-scan-of-lists-from-below-minus-one": [number["doc.GetListMarkerInfo"], 0, 0, 1,
                                                      0xFD],
        # A native load of no items into a table's cell left it empty, 0 pixels high; read
        # back, 15.
        "cell-loaded-with-no-items": write_file(number, VDF, b"-8 1 0\r\n") + [
            number["doc.LoadStream"], 0x80, 0, VDF, 0, 0, 2],
        # Two hot pictures aligned to their lines' bottoms, each a paragraph of its own at the
        # end: the last line was left unaligned, so the document ended above the first picture
        # and the tail went on from there, over it.
        "last-line-of-pictures-aligned-to-it-laid-out-shorter": [
            number["viewer.AddPicture"], 0, 0, 0xD5, 1, 3, 3] * 2,
        # A marker taken out of its list (list -1) kept its number "1."; read back, none.
        "marker-taken-out-of-its-list-keeps-its-number": [
            number["viewer.ListMarkers"], 0x3A, 0xF0, 0xFC, 1, 0xF3, 0xFE, 0xF4],
        # Paragraph style -1 given to every item was stored, and read back as another.
        "paragraph-style-minus-one-for-all": [number["doc.SetParagraphStyleToAll"], 0, 0xF8],
    }
    seeds.update(mended)
    write(out, seeds)
    print("%d calls, %d seeds" % (len(names), len(seeds)), file=sys.stderr)


if __name__ == "__main__":
    main()
