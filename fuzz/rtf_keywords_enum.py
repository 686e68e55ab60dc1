#!/usr/bin/env python3
"""Runs every case of the RTF keyword enumerator (fuzz/rtf_keywords_enum.cpp) on several cores.

    python3 fuzz/rtf_keywords_enum.py BINARY [--shards N] [--out DIR] [--sample M]

Each of N shards runs the cases whose number is its index modulo N. A fault is written to
DIR/faults.<shard> and the shard goes on; a crash (a sanitizer's report) is written to
DIR/crash.<case>.txt and the shard starts again after that case. At the end: the cases run, the
faults and crashes counted by control word, the slowest case, the peak memory and the time.
"""
import argparse
import collections
import concurrent.futures
import os
import re
import subprocess
import time

ENV = dict(os.environ, QT_QPA_PLATFORM="offscreen")
CASE = re.compile(r"^case (\d+)/(\d+): (.*)$")
SUMMARY = re.compile(r"^(\d+) of \d+ cases \((\d+) round trips\) in \d+ s, \d+ faults; "
                     r"slowest ([\d.]+) s \((.*)\); peak (\d+) MB$")


def run_shard(binary, shard, shards, out, sample):
    start, ran, trips, crashes = 0, 0, 0, []
    slowest, peak = (0.0, ""), 0
    faults = open(os.path.join(out, "faults.%d" % shard), "w")
    while True:
        args = [binary, "--shard", str(shard), "--shards", str(shards), "--from", str(start)]
        if sample:
            args += ["--sample", str(sample)]
        proc = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=ENV)
        lines = proc.stdout.decode(errors="replace").splitlines()
        last, ended = None, False
        for line in lines:
            m = CASE.match(line)
            if m:
                last = (int(m.group(1)), m.group(3))
            elif line.startswith("FAULT "):
                faults.write(line + "\n")
            s = SUMMARY.match(line)
            if s:
                ended = True
                ran += int(s.group(1))
                trips += int(s.group(2))
                if float(s.group(3)) > slowest[0]:
                    slowest = (float(s.group(3)), s.group(4))
                peak = max(peak, int(s.group(5)))
        if ended or last is None:
            break
        # A crash (no summary: a sanitizer stopped the run): the report goes beside the case,
        # and the shard goes on after it.
        with open(os.path.join(out, "crash.%d.txt" % last[0]), "w") as report:
            report.write(last[1] + "\n" + "\n".join(lines[-60:]) + "\n")
        crashes.append(last)
        ran += sum(1 for line in lines if CASE.match(line))
        start = last[0] + 1
    faults.close()
    return ran, trips, crashes, slowest, peak


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--shards", type=int, default=2)
    parser.add_argument("--out", default="rtf_keywords_enum.out")
    parser.add_argument("--sample", type=int, default=0)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    started = time.time()
    with concurrent.futures.ThreadPoolExecutor(args.shards) as pool:
        results = list(pool.map(
            lambda k: run_shard(args.binary, k, args.shards, args.out, args.sample),
            range(args.shards)))
    by_word = collections.Counter()
    faults = 0
    for k in range(args.shards):
        for line in open(os.path.join(args.out, "faults.%d" % k)):
            faults += 1
            by_word[line.split("(", 1)[1].split(" in ")[0].split(")")[0]] += 1
    crashes = [c for r in results for c in r[2]]
    for _, name in crashes:
        by_word["crash " + name.split(" in ")[0]] += 1
    slowest = max(r[3] for r in results)
    print("%d cases (%d round trips) in %.0f s on %d shards: %d faults, %d crashes; slowest %.2f s "
          "(%s); peak %d MB" % (sum(r[0] for r in results), sum(r[1] for r in results),
                                time.time() - started, args.shards, faults, len(crashes),
                                slowest[0], slowest[1], max(r[4] for r in results)))
    for name, count in by_word.most_common():
        print("  %5d  %s" % (count, name))


if __name__ == "__main__":
    main()
