#!/usr/bin/env python3
"""Checks that the program's includes only point down the layers: a file may include its own folder
and the folders below it, never one above or beside it. Prints every include that breaks the rule
and exits 1 when there is one. Usage: tools/check_includes.py [CHECKOUT]"""
import os
import re
import sys

# Bottom to top; folders on one line sit side by side and may not include each other.
LAYERS = [["base"], ["platform"], ["audio", "text"], ["game"], ["render"], ["app"]]
RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/[^"]*"')

root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
wrong = 0
for folder in RANK:
    for directory, _, names in os.walk(os.path.join(root, folder)):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(directory, name)
            with open(path, errors="replace") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if not match or match.group(1) == folder:
                        continue
                    target = match.group(1)
                    if target in RANK and RANK[target] < RANK[folder]:
                        continue
                    where = os.path.relpath(path, root)
                    print(f"{where}:{number}: {folder}/ may not include {target}/: {line.strip()}")
                    wrong += 1
print(f"includes checked against the layers {' < '.join('/'.join(f) for f in LAYERS)}: {wrong} wrong")
sys.exit(1 if wrong else 0)
