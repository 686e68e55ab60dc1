#!/usr/bin/env python3
"""Compiles every tracked header alone (clang++ -fsyntax-only), with the include folders and
definitions the build gives the sources beside it, so that a header that does not stand on its
own includes fails here, whatever precompiled header or unity batches the builds use. A header
whose own source (X.cpp beside X.h) includes it first and is compiled by that build first in a
compile of its own (alone or opening a unity batch) without a precompiled header is left to that
compile, which proves the same. Usage: check-headers.py BUILD_FOLDER (one with
compile_commands.json). Prints each failure; exits 1 on any."""
import concurrent.futures
import json
import os
import pathlib
import re
import shlex
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
KEPT = ("-I", "-isystem", "-D", "-std=")


FIRST_INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.MULTILINE)


def sources_of(entry):
    """The sources a compile of the database compiles, resolved, in their order: its own file, or
    a unity batch's sources."""
    source = pathlib.Path(entry["directory"], entry["file"]).resolve()
    if "/Unity/unity_" not in source.as_posix():
        return [source]
    text = source.read_text(encoding="utf-8", errors="replace")
    return [pathlib.Path(m.group(1)).resolve() for m in FIRST_INCLUDE.finditer(text)]


def flags_by_folder(database):
    """The include folders and definitions of the sources compiled in each folder, together, in
    the order first met ("-I x" kept as one flag)."""
    result = {}
    for entry in json.loads(database.read_text(encoding="utf-8")):
        words = entry.get("arguments") or shlex.split(entry["command"])
        for source in sources_of(entry):
            try:
                add_flags(result.setdefault(source.parent.relative_to(ROOT), {}), words)
            except ValueError:
                continue
    return {folder: [word for flag in flags for word in flag]
            for folder, flags in result.items()}


def add_flags(flags, words):
    """Adds a compile command's include folders, definitions and standard to flags."""
    i = 0
    while i < len(words):
        word = words[i]
        if word in ("-I", "-isystem", "-D"):
            flags[(word, words[i + 1])] = None
            i += 1
        elif word.startswith(KEPT) and not (word.startswith("-std=") and any(
                f[0].startswith("-std=") for f in flags)):
            flags[(word,)] = None
        i += 1


def plain_compiles(database):
    """The sources the build compiles first in a compile without a precompiled header, as
    resolved paths: a source compiled alone, or the first of a unity batch (the batch's later
    sources come after the earlier ones' includes)."""
    result = set()
    for entry in json.loads(database.read_text(encoding="utf-8")):
        words = entry.get("arguments") or shlex.split(entry["command"])
        if any("cmake_pch" in word for word in words):
            continue
        result.update(sources_of(entry)[:1])
    return result


def proven_by_source(header, plain):
    """Whether the header's own source includes it first and compiles without a precompiled
    header: that compile fails where the header does not stand on its own."""
    source = ROOT / header.with_suffix(".cpp")
    if source.resolve() not in plain:
        return False
    first = FIRST_INCLUDE.search(source.read_text(encoding="utf-8", errors="replace"))
    return first is not None and first.group(1) == header.as_posix()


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
    plain = plain_compiles(database)
    alone = [pathlib.Path(h) for h in headers if not proven_by_source(pathlib.Path(h), plain)]
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
        jobs = [pool.submit(check, h, flags_for(h, known)) for h in alone]
        for job in jobs:
            header, code, errors = job.result()
            if code != 0:
                failed += 1
                print(f"{header}: does not compile on its own\n{errors}")
    print(f"check-headers: {len(headers)} headers, {len(alone)} compiled alone (the others by "
          f"their own source), {failed} failing")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
