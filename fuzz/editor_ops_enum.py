#!/usr/bin/env python3
"""Runs every program of the editor_ops enumerator (fuzz/editor_ops_enum.cpp) on several cores.

    python3 fuzz/editor_ops_enum.py BINARY [--shards N] [--out DIR] [--sample M] [--state S]

Each shard runs the programs whose number is its index modulo N; when one finds a fault (the
process ends badly) its bytes are written to DIR/<number> with the end of its report in
DIR/<number>.txt, and the shard goes on from the next program. At the end: the count of
programs, states, findings and the time. With --state S only the programs of state S run (a
run too long for one sitting goes state by state).
"""
import argparse
import os
import re
import subprocess
import sys
import threading
import time


def run_shard(binary, shard, shards, out, sample, state, results):
    keep = os.path.join(out, ".keep.%d" % shard)
    start, ran, found, counted = 0, 0, [], ""
    while True:
        args = [binary, "--shard", str(shard), "--shards", str(shards), "--from", str(start),
                "--keep", keep]
        if sample:
            args += ["--sample", str(sample)]
        if state is not None:
            args += ["--state", str(state)]
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        proc = subprocess.run(args, stderr=subprocess.PIPE, env=env)
        err = proc.stderr.decode(errors="replace")
        counted = counted or "\n".join(l for l in err.splitlines() if "states," in l)
        done = re.search(r"ran (\d+) programs", err)
        if proc.returncode == 0 and done:
            ran += int(done.group(1))
            break
        with open(keep) as f:
            index, hexbytes = f.read().split()
        index = int(index)
        with open(os.path.join(out, str(index)), "wb") as f:
            f.write(bytes.fromhex(hexbytes))
        with open(os.path.join(out, "%d.txt" % index), "w") as f:
            f.write(err[-4000:])
        found.append(index)
        # The programs of this shard before the finding ran clean.
        ran += 1 + (index - start) // shards
        start = index + 1
    results[shard] = (ran, found, counted)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--shards", type=int, default=4)
    parser.add_argument("--out", default="fuzz/findings/editor_ops_enum")
    parser.add_argument("--sample", type=int, default=0)
    parser.add_argument("--state", type=int)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    started = time.time()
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
    found = sorted(i for r in results.values() for i in r[1])
    print(results[0][2])
    print("ran %d programs in %.0f s on %d cores; %d findings: %s" %
          (ran, time.time() - started, args.shards, len(found), found))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
