#!/usr/bin/env python3
"""Generates the demo data a second time into a temporary folder and compares
it with DATA_DIR byte for byte: the generator must give the same files on every run.

    check_reproducible.py --data DATA_DIR --font-baker FONT_BAKER --bake-script BAKE_SCRIPT
"""
import argparse
import filecmp
import os
import subprocess
import sys
import tempfile


def files(root):
    out = set()
    for base, _, names in os.walk(root):
        for n in names:
            rel = os.path.relpath(os.path.join(base, n), root)
            if rel != ".generated":
                out.add(rel)
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--data", required=True)
    ap.add_argument("--font-baker", required=True)
    ap.add_argument("--bake-script", required=True)
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        again = os.path.join(tmp, "Data")
        subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "generate.py"),
                        "--out", again, "--font-baker", args.font_baker, "--bake-script", args.bake_script],
                       check=True)
        a, b = files(args.data), files(again)
        problems = ["only in %s: %s" % (args.data, f) for f in sorted(a - b)]
        problems += ["only in the second run: %s" % f for f in sorted(b - a)]
        for f in sorted(a & b):
            if not filecmp.cmp(os.path.join(args.data, f), os.path.join(again, f), shallow=False):
                problems.append("differs: %s" % f)
        total = sum(os.path.getsize(os.path.join(again, f)) for f in b)
        print("%d files, %.1f MB" % (len(b), total / 1e6))
        if problems:
            print("\n".join(problems))
            print("0 passed, 1 failed")
            return 1
        print("1 passed, 0 failed")
        return 0


if __name__ == "__main__":
    sys.exit(main())
