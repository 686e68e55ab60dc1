"""Per-module line coverage from a WB_COVERAGE build's counts (gcov's JSON), for coverage.sh.

A line counts once per source file however many objects include it (headers, templates): run
when any object ran it.
"""
import collections
import json
import os
import subprocess
import sys

build, root = (os.path.abspath(a) for a in sys.argv[1:3])
FOLDERS = ("platform/rtl", "platform/gfx", "platform/ui", "ecg", "app/core", "app", "raster",
           "controls", "tools", "vizivodu/styles", "vizivodu/document", "vizivodu/layout",
           "vizivodu/tables", "vizivodu/editing", "vizivodu/formats", "vizivodu")


def module_of(path):
    rel = os.path.relpath(path, root)
    for folder in FOLDERS:
        if rel == folder or rel.startswith(folder + "/"):
            return folder
    return None


lines = collections.defaultdict(dict)  # source -> line -> ran
for dirpath, _, names in os.walk(build):
    gcdas = [n for n in names if n.endswith(".gcda")]
    if not gcdas:
        continue
    out = subprocess.run(["gcov", "--json-format", "--stdout", *gcdas], cwd=dirpath,
                         capture_output=True, check=False).stdout
    for text in out.splitlines():
        data = json.loads(text)
        for f in data["files"]:
            # Relative paths are the compiler's, from the folder it ran in.
            path = os.path.normpath(os.path.join(data["current_working_directory"], f["file"]))
            if module_of(path) is None or "/tests/" in path:
                continue
            seen = lines[path]
            for line in f["lines"]:
                n = line["line_number"]
                seen[n] = seen.get(n, False) or line["count"] > 0

totals = collections.defaultdict(lambda: [0, 0])
for path, seen in lines.items():
    t = totals[module_of(path)]
    t[0] += sum(seen.values())
    t[1] += len(seen)
for folder, (ran, count) in sorted(totals.items(), key=lambda kv: kv[1][0] / max(kv[1][1], 1)):
    print(f"{100.0 * ran / max(count, 1):6.1f} %  {ran:7d} / {count:7d} lines  {folder}")
ran = sum(t[0] for t in totals.values())
count = sum(t[1] for t in totals.values())
print(f"{100.0 * ran / max(count, 1):6.1f} %  {ran:7d} / {count:7d} lines  every module")
