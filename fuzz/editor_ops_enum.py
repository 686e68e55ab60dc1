#!/usr/bin/env python3
"""Runs every program of the editor_ops enumerator (fuzz/editor_ops_enum.cpp) on several cores.

    python3 fuzz/editor_ops_enum.py BINARY [--shards N] [--out DIR] [--sample M] [--state S]

First each state's events are learnt and its steps checked, the states shared among N
processes, into DIR/table (kept: a later run with the same DIR reads them). Then each of N
shards runs the programs whose number is its index modulo N. A failing check is written to
DIR/findings.<shard> (number, state, bytes in hexadecimal, message) and the shard goes on; a
crash leaves the program's bytes in DIR/<number> with the end of its report in
DIR/<number>.txt, and the shard starts again after it. At the end: the states and their counts
of programs, the findings counted by state and kind, and the time. With --state S only the
programs of state S run (a run too long for one sitting goes state by state).
"""
import argparse
import collections
import concurrent.futures
import glob
import os
import re
import resource
import subprocess
import sys
import threading
import time

ENV = dict(os.environ, QT_QPA_PLATFORM="offscreen")


def learn(binary, table, state, out):
    args = [binary, "--learn", "--state", str(state), "--table", table, "--findings",
            os.path.join(out, "findings.learn.%d" % state)]
    proc = subprocess.run(args, stderr=subprocess.PIPE, env=ENV)
    err = proc.stderr.decode(errors="replace")
    if not os.path.exists(os.path.join(table, "state-%d" % state)):
        sys.exit("learning state %d failed:\n%s" % (state, err[-4000:]))
    return [l for l in err.splitlines() if l.startswith("state ")]


def run_shard(binary, shard, shards, out, sample, state, results):
    keep = os.path.join(out, ".keep.%d" % shard)
    start, ran, crashes = 0, 0, []
    while True:
        args = [binary, "--shard", str(shard), "--shards", str(shards), "--from", str(start),
                "--keep", keep, "--findings", os.path.join(out, "findings.%d" % shard)]
        if sample:
            args += ["--sample", str(sample)]
        else:
            args += ["--table", os.path.join(out, "table")]
        if state is not None:
            args += ["--state", str(state)]
        proc = subprocess.run(args, stderr=subprocess.PIPE, env=ENV)
        err = proc.stderr.decode(errors="replace")
        done = re.search(r"ran (\d+) programs", err)
        if done:
            ran += int(done.group(1))
            break
        with open(keep) as f:
            index, hexbytes = f.read().split()
        index = int(index)
        with open(os.path.join(out, str(index)), "wb") as f:
            f.write(bytes.fromhex(hexbytes))
        with open(os.path.join(out, "%d.txt" % index), "w") as f:
            f.write(err[-4000:])
        crashes.append(index)
        # The programs of this shard before the crash ran.
        ran += 1 + (index - start) // shards
        start = index + 1
    results[shard] = (ran, crashes)


# A failing check's kind: its message without the operation's number.
def kind(message):
    return re.sub(r"^after operation \d+ ", "", message)


def findings(out):
    counted = collections.Counter()
    for path in glob.glob(os.path.join(out, "findings.*")):
        with open(path) as f:
            for line in f:
                index, state, _, message = line.rstrip("\n").split(" ", 3)
                counted[(int(state), kind(message), index == "-1")] += 1
    return counted


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--shards", type=int, default=4)
    parser.add_argument("--out", default="fuzz/findings/editor_ops_enum")
    parser.add_argument("--sample", type=int, default=0)
    parser.add_argument("--state", type=int)
    args = parser.parse_args()
    table = os.path.join(args.out, "table")
    os.makedirs(table, exist_ok=True)
    for old in glob.glob(os.path.join(args.out, "findings.[0-9]*")):
        os.remove(old)
    started = time.time()
    counts = []
    if not args.sample:
        states = [args.state] if args.state is not None else range(15)
        with concurrent.futures.ThreadPoolExecutor(args.shards) as pool:
            for lines in pool.map(lambda s: learn(args.binary, table, s, args.out), states):
                counts += lines
    learnt = time.time() - started
    results = {}
    threads = [threading.Thread(target=run_shard,
                                args=(args.binary, s, args.shards, args.out, args.sample, args.state,
                                      results))
               for s in range(args.shards)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    ran = sum(r[0] for r in results.values())
    crashes = sorted(i for r in results.values() for i in r[1])
    print("\n".join(counts))
    found = findings(args.out)
    for (state, what, learning), n in sorted(found.items()):
        print("state %d: %d x %s%s" % (state, n, what, " (learning)" if learning else ""))
    cpu = resource.getrusage(resource.RUSAGE_CHILDREN)
    print("ran %d programs in %.0f s (learning %.0f s) on %d cores, %.0f CPU-s; "
          "%d failing checks, %d crashes: %s" %
          (ran, time.time() - started, learnt, args.shards, cpu.ru_utime + cpu.ru_stime,
           sum(found.values()), len(crashes), crashes))
    return 1 if found or crashes else 0


if __name__ == "__main__":
    sys.exit(main())
