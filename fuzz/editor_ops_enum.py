#!/usr/bin/env python3
"""Runs every program of the editor_ops enumerator (fuzz/editor_ops_enum.cpp) on several cores.

    python3 fuzz/editor_ops_enum.py BINARY [--shards N] [--out DIR] [--sample M] [--state S]...

First each state's events are learnt and its steps checked, the states shared among N
processes, into DIR/table (kept: a later run with the same DIR reads them); the learning fails,
naming the case, when a case raises nothing and changes nothing in every state. Then the states
run one after another (those asked for with --state, else all), each shared among N shards: a
shard runs the state's programs whose number is its index modulo N. A failing check is written
to DIR/findings.<state>.<shard> (number, state, bytes in hexadecimal, message) and the shard
starts again after it, in a new process (the failed program may have left the shared editors
broken); a crash leaves the program's bytes in DIR/<state>.<number> with the end of its report
in DIR/<state>.<number>.txt, and the shard starts again after it. A state run to its end writes
DIR/done-<state> with its count and time, and a later run with the same DIR passes it by: a run
longer than one sitting goes on where it stopped. At the end: the states with their counts of
programs and times, the findings counted by state and kind, and the time.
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


def states_of(binary):
    proc = subprocess.run([binary, "--states"], stderr=subprocess.PIPE, env=ENV)
    count = re.search(r"(\d+) states", proc.stderr.decode(errors="replace"))
    if not count:
        sys.exit("the enumerator did not say how many states it has")
    return int(count.group(1))


# A case that crashes while its state is learnt is marked learnt (as raising nothing there, and
# changing something: it is no dead case), its bytes and report kept as a crash's are, and the
# learning goes on after it.
def learn(binary, table, state, out):
    keep = os.path.join(out, ".keep.learn.%d" % state)
    part = os.path.join(table, "state-%d.part" % state)
    crashes = []
    while not os.path.exists(os.path.join(table, "state-%d" % state)):
        args = [binary, "--learn", "--state", str(state), "--table", table, "--keep", keep,
                "--findings", os.path.join(out, "findings.learn.%d" % state)]
        proc = subprocess.run(args, stderr=subprocess.PIPE, env=ENV)
        if os.path.exists(os.path.join(table, "state-%d" % state)):
            break
        err = proc.stderr.decode(errors="replace")
        if not os.path.exists(keep):
            sys.exit("learning state %d failed:\n%s" % (state, err[-4000:]))
        with open(keep) as f:
            case, hexbytes = f.read().split()
        name = "learn.%d.case%s" % (state, case)
        with open(os.path.join(out, name), "wb") as f:
            f.write(bytes.fromhex(hexbytes))
        with open(os.path.join(out, name + ".txt"), "w") as f:
            f.write(err[-4000:])
        with open(part, "a") as f:
            f.write("%s -1 0\n%s -3 0\n" % (case, case))
        crashes.append(name)
    return crashes


# Every state learnt: the counts of programs, or the dead cases named.
def check_learnt(binary, table):
    proc = subprocess.run([binary, "--learn", "--table", table], stderr=subprocess.PIPE, env=ENV)
    err = proc.stderr.decode(errors="replace")
    dead = [l for l in err.splitlines() if l.startswith("dead case")]
    if dead or proc.returncode != 0:
        sys.exit("learning failed:\n" + "\n".join(dead or [err[-4000:]]))
    return {int(m.group(1)): l for l in err.splitlines()
            for m in [re.match(r"state (\d+) ", l)] if m}


def run_shard(binary, shard, shards, out, sample, state, results):
    tag = "sample" if state is None else str(state)
    keep = os.path.join(out, ".keep.%s.%d" % (tag, shard))
    start, ran, crashes = 0, 0, []
    while True:
        args = [binary, "--shard", str(shard), "--shards", str(shards), "--from", str(start),
                "--keep", keep, "--findings", os.path.join(out, "findings.%s.%d" % (tag, shard))]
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
        # The program's check failed (its findings file holds it): go on after it.
        if proc.returncode == 3:
            ran += 1 + (index - start) // shards
            start = index + 1
            continue
        with open(os.path.join(out, "%s.%d" % (tag, index)), "wb") as f:
            f.write(bytes.fromhex(hexbytes))
        with open(os.path.join(out, "%s.%d.txt" % (tag, index)), "w") as f:
            f.write(err[-4000:])
        crashes.append(index)
        # The programs of this shard before the crash ran.
        ran += 1 + (index - start) // shards
        start = index + 1
    results[shard] = (ran, crashes)


# The programs of a state (or the sample, state None) on the shards; the number run and the
# crashes' numbers.
def run_sharded(args, state):
    results = {}
    threads = [threading.Thread(target=run_shard,
                                args=(args.binary, s, args.shards, args.out, args.sample, state,
                                      results))
               for s in range(args.shards)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return (sum(r[0] for r in results.values()),
            sorted(i for r in results.values() for i in r[1]))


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
    parser.add_argument("--state", type=int, action="append")
    args = parser.parse_args()
    table = os.path.join(args.out, "table")
    os.makedirs(table, exist_ok=True)
    started = time.time()
    lines, crashes, ran = [], [], 0
    if args.sample:
        for old in glob.glob(os.path.join(args.out, "findings.sample.*")):
            os.remove(old)
        ran, crashes = run_sharded(args, None)
    else:
        states = range(states_of(args.binary))
        with concurrent.futures.ThreadPoolExecutor(args.shards) as pool:
            for learnt in pool.map(lambda s: learn(args.binary, table, s, args.out), states):
                crashes += learnt
        counts = check_learnt(args.binary, table)
        print("learnt in %.0f s" % (time.time() - started), flush=True)
        for state in args.state or states:
            done = os.path.join(args.out, "done-%d" % state)
            if os.path.exists(done):
                with open(done) as f:
                    lines.append(f.read().strip() + " (an earlier run)")
                continue
            for old in glob.glob(os.path.join(args.out, "findings.%d.*" % state)):
                os.remove(old)
            began = time.time()
            n, c = run_sharded(args, state)
            line = "%s: ran %d in %.0f s on %d cores, crashes %s" % (
                counts[state], n, time.time() - began, args.shards, c)
            with open(done, "w") as f:
                f.write(line + "\n")
            print(line, flush=True)
            lines.append(line)
            ran += n
            crashes += ["%d.%d" % (state, i) for i in c]
    print("\n".join(lines))
    found = findings(args.out)
    for (state, what, learning), n in sorted(found.items()):
        print("state %d: %d x %s%s" % (state, n, what, " (learning)" if learning else ""))
    cpu = resource.getrusage(resource.RUSAGE_CHILDREN)
    print("ran %d programs in %.0f s on %d cores, %.0f CPU-s; %d failing checks, %d crashes: %s" %
          (ran, time.time() - started, args.shards, cpu.ru_utime + cpu.ru_stime,
           sum(found.values()), len(crashes), crashes))
    return 1 if found or crashes else 0


if __name__ == "__main__":
    sys.exit(main())
