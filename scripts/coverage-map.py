"""The document library's public operations that no generator reaches, for coverage.sh generators.

    coverage-map.py BUILD ROOT PROFDATA BINARY...

BUILD is a clang WB_COVERAGE build, PROFDATA the merged counts of the generators' runs of the
BINARYs. The public operations are read from the classes' declarations with clang (its syntax
tree of each header, as the build compiles it); the counts with llvm-cov, per function and line.
Prints per module folder of the library the public operations no generator runs, then those
that ran with the lines of their bodies that none reached (a line counts as run when any
region on it ran, as llvm-cov shows it).
"""
import collections
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

# The classes applications use, and the header declaring each: their public methods (their own,
# not those of base classes outside this list) are the surface. A header with None names its own
# free functions.
SURFACE = {
    "vizivodu/document/CVDData.h": ["TCustomVDData"],
    "vizivodu/viewer/ViziVodu.h": ["TCustomViziVodu", "TViziVodu"],
    "vizivodu/editing/control/ViziVoduEdit.h": ["TCustomViziVoduEdit", "TViziVoduEdit"],
    "vizivodu/tables/VDTable.h": ["TVDTableItemInfo"],
    "vizivodu/printing/PtblVD.h": ["TCustomVDPrint", "TVDPrint"],
    "vizivodu/printing/VDPP.h": ["TCustomVDPrintPreview", "TVDPrintPreview"],
    "vizivodu/formats/rtf/read/VDRTFReader.h": ["TVDRTFReader"],
    "vizivodu/formats/rtf/build/VDRTFProps.h": ["TVDRTFReaderProperties"],
    "vizivodu/formats/VDFileFormats.h": None,
}
LIBRARY = "vizivodu"
METHOD_KINDS = ("CXXMethodDecl", "CXXConstructorDecl", "CXXDestructorDecl", "CXXConversionDecl")


def compile_flags(build, root):
    """The include paths, definitions and language of the library's own compiles."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        commands = json.load(f)
    probe = os.path.join(root, LIBRARY, "document", "CVDData.cpp")
    entry = next(e for e in commands if os.path.normpath(os.path.join(e["directory"], e["file"])) == probe)
    args = entry.get("arguments") or shlex.split(entry["command"])
    flags = []
    for i, arg in enumerate(args):
        if arg in ("-isystem", "-I") and i + 1 < len(args):
            flags += [arg, os.path.normpath(os.path.join(entry["directory"], args[i + 1]))]
        elif arg.startswith("-I") and len(arg) > 2:
            flags.append("-I" + os.path.normpath(os.path.join(entry["directory"], arg[2:])))
        elif arg.startswith(("-D", "-std=")):
            flags.append(arg)
    return flags, entry["directory"]


def dump_objects(header, name, flags, root):
    """clang's syntax tree (JSON) of every declaration whose name holds name, header parsed alone."""
    out = subprocess.run(["clang++", "-x", "c++", "-fsyntax-only", "-Wno-pragma-once-outside-header",
                          *flags, "-Xclang", "-ast-dump=json", "-Xclang", "-ast-dump-filter=" + name,
                          header], cwd=root, capture_output=True, text=True, check=True).stdout
    decoder = json.JSONDecoder()
    objects, at = [], 0
    while (start := out.find("{", at)) >= 0:
        obj, at = decoder.raw_decode(out, start)
        place(obj, {"file": None, "line": 0})
        objects.append(obj)
    return objects


def place(node, last):
    """Gives every location of the tree its file and line: clang writes them only where they change
    from the location written before."""
    if isinstance(node, dict):
        if "offset" in node or "line" in node and "col" in node:
            if "file" in node:
                last["file"] = node["file"]
            if "line" in node:
                last["line"] = node["line"]
            node["_file"], node["_line"] = last["file"], last["line"]
        for value in node.values():
            place(value, last)
    elif isinstance(node, list):
        for value in node:
            place(value, last)


def where(decl, root):
    loc = decl["loc"].get("expansionLoc", decl["loc"])
    return os.path.relpath(os.path.normpath(os.path.join(root, loc["_file"])), root), loc["_line"]


def public_operations(build, root):
    """[(qualified name, mangled names or None for a template, declaring file, line)]"""
    flags, _ = compile_flags(build, root)
    jobs = []
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        for header, classes in SURFACE.items():
            for name in classes or [LIBRARY]:
                jobs.append((header, classes, name,
                             pool.submit(dump_objects, header, name, flags, root)))
    ops = []
    for header, classes, name, job in jobs:
        for obj in job.result():
            if classes is None:
                ops += free_functions(obj, header, root)
            elif (obj.get("kind") == "CXXRecordDecl" and obj.get("name") == name
                  and obj.get("completeDefinition")):
                ops += methods(obj, root)
    return ops


def free_functions(namespace, header, root):
    found = []
    for decl in namespace.get("inner", []):
        if decl.get("kind") == "FunctionDecl" and where(decl, root)[0] == header:
            found.append((LIBRARY + "::" + decl["name"], {decl["mangledName"]}, *where(decl, root)))
    return found


def methods(record, root):
    """The public methods of a class with a body of their own somewhere (not deleted, defaulted or
    pure); a constructor or destructor under every variant name the compiler gives it."""
    found = []
    access = "public" if record.get("tagUsed") in ("struct", "union") else "private"
    cls = record["name"]
    for decl in record.get("inner", []):
        kind = decl.get("kind")
        if kind == "AccessSpecDecl":
            access = decl["access"]
            continue
        if access != "public" or decl.get("isImplicit"):
            continue
        if kind == "FunctionTemplateDecl":
            name = next((d["name"] for d in decl.get("inner", []) if d.get("kind") in METHOD_KINDS),
                        None)
            if name:
                found.append((f"{LIBRARY}::{cls}::{name}", None, *where(decl, root)))
            continue
        if (kind not in METHOD_KINDS or decl.get("explicitlyDeleted") or decl.get("pure")
                or decl.get("explicitlyDefaulted")):
            continue
        mangled = {decl["mangledName"]}
        token = f"{len(cls)}{cls}"
        for variants in (("C1E", "C2E", "C3E"), ("D0E", "D1E", "D2E")):
            for v in variants:
                if token + v in decl["mangledName"]:
                    mangled |= {decl["mangledName"].replace(token + v, token + w) for w in variants}
        found.append((f"{LIBRARY}::{cls}::{decl['name']}", mangled, *where(decl, root)))
    return found


def export(build, root, profdata, binaries):
    args = ["llvm-cov", "export", "-format=text", "-skip-expansions", "-instr-profile=" + profdata,
            "-compilation-dir=" + build, binaries[0]]
    for b in binaries[1:]:
        args += ["-object", b]
    # Every file, filtered here: an object compiled through the compiler cache names its sources
    # relative to the build folder, which llvm-cov's own filter by folder does not match.
    out = subprocess.run(args + ["-ignore-filename-regex=^/usr/"], capture_output=True,
                         check=True).stdout
    return json.loads(out)["data"][0]


def line_counts(segments):
    """{line: count} of the lines llvm-cov counts, from a file's segments
    [line, col, count, has count, region entry, gap], as llvm-cov's line view takes them."""
    counts = {}
    wrapped = None  # the segment in force where a line starts
    by_line = collections.defaultdict(list)
    for s in segments:
        by_line[s[0]].append(s)
    if not segments:
        return counts
    for line in range(segments[0][0], segments[-1][0] + 1):
        starts = by_line.get(line, [])
        entries = [s for s in starts if s[3] and s[4] and not s[5]]
        skipped = bool(starts) and not starts[0][3] and starts[0][4]
        if not skipped and ((wrapped and wrapped[3]) or entries):
            count = wrapped[2] if wrapped else 0
            for s in entries:
                count = max(count, s[2])
            counts[line] = count
        if starts:
            wrapped = starts[-1]
    return counts


def ranges(lines):
    """'12-14, 20' of sorted line numbers."""
    parts, start = [], None
    for i, n in enumerate(lines):
        if start is None:
            start = n
        if i + 1 == len(lines) or lines[i + 1] != n + 1:
            parts.append(str(start) if start == n else f"{start}-{n}")
            start = None
    return ", ".join(parts)


# The standard library's long names, as the code writes them.
SHORT_NAMES = [
    (re.compile(r"std::__cxx11::basic_string<(char16_t|char), std::char_traits<\1>, "
                r"std::allocator<\1> >"), lambda m: "std::u16string" if m[1] == "char16_t"
     else "std::string"),
    (re.compile(r"std::basic_string_view<(char16_t|char), std::char_traits<\1> >"),
     lambda m: "std::u16string_view" if m[1] == "char16_t" else "std::string_view"),
    (re.compile(r", std::default_delete<[^<>]*> >"), lambda m: ">"),
]


def shortened(label):
    for pattern, replace in SHORT_NAMES:
        label = pattern.sub(replace, label)
    return label


def module_of(rel):
    parts = rel.split("/")
    return "/".join(parts[:2]) if len(parts) > 2 else parts[0]


def main():
    build, root, profdata = (os.path.abspath(a) for a in sys.argv[1:4])
    binaries = sys.argv[4:]
    ops = public_operations(build, root)
    data = export(build, root, profdata, binaries)

    lines = {}  # source relative to root -> {line: count}
    for f in data["files"]:
        rel = os.path.relpath(os.path.normpath(f["filename"]), root)
        if rel.startswith(LIBRARY + "/"):
            lines[rel] = line_counts(f["segments"])
    functions = collections.defaultdict(list)  # mangled name -> [(file, first line, last line, count)]
    for fn in data["functions"]:
        name = fn["name"].split(":", 1)[-1] if ":" in fn["name"] else fn["name"]
        body = [r for r in fn["regions"] if r[5] == 0]
        rel = os.path.relpath(os.path.normpath(fn["filenames"][0]), root)
        functions[name].append((rel, min(r[0] for r in body), max(r[2] for r in body), fn["count"]))
    demangled = dict(zip(functions, subprocess.run(
        ["c++filt"], input="\n".join(functions), capture_output=True, text=True,
        check=True).stdout.splitlines()))

    report = collections.defaultdict(lambda: ([], []))  # module -> (unreached, partly reached)
    for qualified, mangled, header, line in sorted(set((q, frozenset(m) if m else None, h, l)
                                                       for q, m, h, l in ops)):
        if mangled is None:  # a template: every instance of it, after its return type if any
            instance = re.compile(r"(^|[ *&])" + re.escape(qualified) + r"[<(]")
            names = [n for n, d in demangled.items() if instance.search(d)]
        else:
            names = [n for n in mangled if n in functions]
        records = [r for n in names for r in functions[n]]
        label = shortened(demangled.get(names[0], qualified)) if names else qualified
        if not any(r[3] > 0 for r in records):
            place_ = f"{records[0][0]}:{records[0][1]}" if records else f"{header}:{line}"
            report[module_of(records[0][0] if records else header)][0].append((label, place_))
            continue
        for rel, first, last, _ in {r[:3] + (0,) for r in records}:
            missed = [n for n in range(first, last + 1) if lines.get(rel, {}).get(n) == 0]
            if missed:
                report[module_of(rel)][1].append((label, f"{rel}: {ranges(missed)}"))

    total = len({(q, h, l) for q, _, h, l in ops})
    unreached = sum(len(u) for u, _ in report.values())
    print(f"# Public operations of {LIBRARY} the generators reach\n")
    print(f"{total} public operations; {unreached} run by no generator.\n")
    for module in sorted(report):
        none, partly = report[module]
        print(f"## {module}: {len(none)} not run, {len(partly)} run with lines none reaches\n")
        if none:
            print("Not run by any generator:\n")
            for label, at in sorted(none):
                print(f"- `{label}` ({at})")
            print()
        if partly:
            print("Run, with the lines of the body none reaches:\n")
            for label, at in sorted(partly):
                print(f"- `{label}`: {at}")
            print()


main()
