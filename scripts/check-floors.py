#!/usr/bin/env python3
"""Keeps the floors of cmake/floors.txt: every #include "vizivodu/..." of a source of the
rich-document library names its own floor, a floor below it, or a listed upward include; every
listed upward include still exists. Prints each offence; exits 1 on any."""
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
INCLUDE = re.compile(r'^\s*#\s*include\s*"(vizivodu/[^"]+)"')


def read_table(path):
    floors, upward = [], {}
    for line in path.read_text(encoding="utf-8").splitlines():
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        fields = line.split(None, 3)
        if fields[0] == "upward":
            if len(fields) < 4:
                sys.exit(f"{path}: an upward include needs a file, a header and a reason: {line}")
            upward[(fields[1], fields[2])] = fields[3]
        else:
            floors.append((fields[0], fields[1]))
    return floors, upward


def floor_of(path, floors):
    """The index of the row with the longest folder that contains path; -1 when none does."""
    best = -1
    for i, (_, folder) in enumerate(floors):
        if path.startswith(folder + "/") and (best < 0 or len(folder) > len(floors[best][1])):
            best = i
    return best


def main():
    floors, upward = read_table(ROOT / "cmake/floors.txt")
    files = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard",
                            "vizivodu/*.h", "vizivodu/*.cpp"], cwd=ROOT, check=True,
                           capture_output=True, text=True).stdout.split()
    offences, used = [], set()
    for name in files:
        own = floor_of(name, floors)
        if own < 0:
            offences.append(f"{name}: stands on no floor of cmake/floors.txt")
            continue
        for number, line in enumerate((ROOT / name).read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            header = match.group(1)
            above = floor_of(header, floors)
            if above <= own:
                continue
            if (name, header) in upward:
                used.add((name, header))
                continue
            offences.append(f"{name}:{number}: includes {header} of the floor "
                            f"{floors[above][0]} above its own floor "
                            f"{floors[own][0]}")
    for pair in sorted(set(upward) - used):
        offences.append(f"cmake/floors.txt: the upward include {pair[0]} -> {pair[1]} is gone; "
                        "remove its row")
    for offence in offences:
        print(offence)
    return 1 if offences else 0


if __name__ == "__main__":
    sys.exit(main())
