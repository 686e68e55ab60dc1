#!/usr/bin/env python3
"""Compiles every tracked header alone (clang++ -fsyntax-only), with the include folders and
definitions the build gives the sources beside it, so that a header that does not stand on its
own includes fails here, whatever precompiled header the builds use. Usage:
check-headers.py BUILD_FOLDER (one with compile_commands.json). Prints each failure; exits 1 on
any."""
import concurrent.futures
import json
import os
import pathlib
import shlex
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
KEPT = ("-I", "-isystem", "-D", "-std=")


def flags_by_folder(database):
    """The include folders and definitions of the sources compiled in each folder, together."""
    result = {}
    for entry in json.loads(database.read_text(encoding="utf-8")):
        source = pathlib.Path(entry["file"]).resolve()
        try:
            folder = source.parent.relative_to(ROOT)
        except ValueError:
            continue
        words = entry.get("arguments") or shlex.split(entry["command"])
        kept, i = [], 0
        while i < len(words):
            word = words[i]
            if word in ("-I", "-isystem", "-D"):
                kept += [word, words[i + 1]]
                i += 2
                continue
            if word.startswith(KEPT):
                kept.append(word)
            i += 1
        known = result.setdefault(folder, [])
        result[folder] = merge(known, kept)
    return result


def merge(known, flags):
    """known with the flags it lacks appended; "-I x" style pairs stay together."""
    pairs, i = [], 0
    while i < len(flags):
        if flags[i] in ("-I", "-isystem", "-D"):
            pairs.append((flags[i], flags[i + 1]))
            i += 2
        else:
            pairs.append((flags[i],))
            i += 1
    have = set()
    j = 0
    while j < len(known):
        if known[j] in ("-I", "-isystem", "-D"):
            have.add((known[j], known[j + 1]))
            j += 2
        else:
            have.add((known[j],))
            j += 1
    result = list(known)
    for pair in pairs:
        if pair not in have and not (pair[0].startswith("-std=") and any(
                k.startswith("-std=") for k in result)):
            result += list(pair)
            have.add(pair)
    return result


def flags_for(header, known):
    folder = header.parent
    while True:
        if folder in known:
            return known[folder]
        if folder == pathlib.Path("."):
            return ["-std=c++20", "-I", str(ROOT)]
        folder = folder.parent


def check(header, flags):
    command = ["clang++", "-fsyntax-only", "-x", "c++", "-Wno-pragma-once-outside-header",
               "-Wno-unknown-warning-option", *flags, str(ROOT / header)]
    done = subprocess.run(command, capture_output=True, text=True)
    return header, done.returncode, done.stderr


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    database = pathlib.Path(sys.argv[1]) / "compile_commands.json"
    known = flags_by_folder(database)
    headers = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard",
                              "*.h"], cwd=ROOT, check=True, capture_output=True,
                             text=True).stdout.split()
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
        jobs = [pool.submit(check, pathlib.Path(h), flags_for(pathlib.Path(h), known))
                for h in headers]
        for job in jobs:
            header, code, errors = job.result()
            if code != 0:
                failed += 1
                print(f"{header}: does not compile on its own\n{errors}")
    print(f"check-headers: {len(headers)} headers, {failed} failing")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
