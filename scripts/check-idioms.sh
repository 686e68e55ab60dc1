#!/usr/bin/env bash
# Keeps the code's idioms (scripts/check-idioms.py says which and why): no local restore struct
# where a scope helper does, no catch (...) that swallows errors outside the places named with
# their reason, no source over 1,000 lines, no cast to the editor control inside the tables.
# Prints "file:line: reason" for each offence; fails on any.
set -euo pipefail
cd "$(dirname "$0")/.."
python3 scripts/check-idioms.py
