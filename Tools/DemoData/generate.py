#!/usr/bin/env python3
"""Writes the game's demo data folder from the descriptions in demodata/.

    generate.py --out DATA_DIR --font-baker FONT_BAKER --bake-script BAKE_SCRIPT

Everything is drawn, synthesised or written by this code; the only outside
input is the DejaVu fonts (baked into bitmap fonts by the font baker and used
for lettering). The folder is built beside DATA_DIR and swapped in at the end
under a lock, so a reader never sees half a folder and two builds can run it
at once; every run writes the same bytes.
"""
import argparse
import fcntl
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from demodata import audio, keys, misc, particles, sheets, sounds, texts  # noqa: E402
from demodata.out import Output  # noqa: E402


def build(stage, font_baker, bake_script):
    out = Output(stage)
    subprocess.run(["sh", bake_script, font_baker, stage], check=True, stdout=subprocess.DEVNULL)
    keys.put_all()
    misc.write(out)
    particles.write(out)
    sheets.write(out)
    audio.write(out, sounds.tags())
    for name in ("screens", "world", "tutorial"):
        if os.path.exists(os.path.join(os.path.dirname(os.path.abspath(__file__)), "demodata", name + ".py")):
            __import__("demodata." + name, fromlist=["write"]).write(out)
    texts.write(out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--font-baker", required=True)
    ap.add_argument("--bake-script", required=True)
    ap.add_argument("--stamp")
    args = ap.parse_args()
    target = os.path.abspath(args.out)
    parent = os.path.dirname(target)
    os.makedirs(parent, exist_ok=True)
    stage = target + ".new-%d" % os.getpid()
    shutil.rmtree(stage, ignore_errors=True)
    os.makedirs(stage)
    try:
        build(stage, args.font_baker, args.bake_script)
        with open(os.path.join(parent, "." + os.path.basename(target) + ".lock"), "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            old = target + ".old-%d" % os.getpid()
            if os.path.exists(target):
                os.rename(target, old)
            os.rename(stage, target)
            shutil.rmtree(old, ignore_errors=True)
    finally:
        shutil.rmtree(stage, ignore_errors=True)
    if args.stamp:
        with open(args.stamp, "w") as f:
            f.write("generated\n")


if __name__ == "__main__":
    main()
