#!/usr/bin/env python3
"""Builds a game input file (one JSON object a line, see docs/commandline.md) from a short play script.

A play script is easier to tune than the input file itself: a shot is one line instead of a dozen touch
lines, and frames can be given relative to the line before, so moving one move shifts the rest with it.

    python3 tools/playscript.py tests/data/level2_win.play > tests/data/level2_win.jsonl
    python3 tools/playscript.py --check tests/data/level2_win.play tests/data/level2_win.jsonl

Script lines (`#` starts a comment; FRAME is a frame number or +N frames after the previous line's frame):

    FRAME run X [Y]          hold the on-screen joystick at (X, Y) until the next run line
    FRAME stop               let the joystick go (run 0 0)
    FRAME jump               tap the jump button
    FRAME press NAME         tap the active button with that name or object path
    FRAME call TYPE.OP [ARG...]   run a registered operation (numbers as numbers, the rest as strings)
    FRAME key NAME [FRAMES]  press a key and let it go FRAMES later (default 1)
    FRAME shoot DX DY [HOLD] the aiming finger: down at (1200, 650), dragged by (DX, DY) pixels over ten
                             frames, held HOLD frames more (default 3), lifted. Dragging left (DX < 0) draws
                             to the right; dragging down as well (DY < 0) aims higher.
"""

import argparse
import json
import sys

ORIGIN = (1200, 650)
DRAG_FRAMES = 10


def parse_frame(word, previous, where):
    try:
        if word.startswith("+"):
            return previous + int(word[1:])
        return int(word)
    except ValueError:
        sys.exit(f"{where}: '{word}' is not a frame (a number or +N)")


def number(word, where):
    try:
        return float(word)
    except ValueError:
        sys.exit(f"{where}: '{word}' is not a number")


def argument(word):
    try:
        f = float(word)
        return int(f) if f.is_integer() and "." not in word else f
    except ValueError:
        return {"true": True, "false": False}.get(word, word)


def build(lines, name):
    events = []  # (frame, order, object)
    frame = 0
    order = 0

    def add(f, obj):
        nonlocal order
        events.append((f, order, obj))
        order += 1

    for n, raw in enumerate(lines, 1):
        text = raw.split("#", 1)[0].split()
        if not text:
            continue
        where = f"{name}:{n}"
        if len(text) < 2:
            sys.exit(f"{where}: a frame and a move are needed")
        frame = parse_frame(text[0], frame, where)
        if frame < 1:
            sys.exit(f"{where}: frames start at 1")
        move, args = text[1], text[2:]
        if move == "run":
            if len(args) not in (1, 2):
                sys.exit(f"{where}: run X [Y]")
            add(frame, {"frame": frame, "joystick": [number(args[0], where),
                                                     number(args[1], where) if len(args) > 1 else 0.0]})
        elif move == "stop":
            add(frame, {"frame": frame, "joystick": [0.0, 0.0]})
        elif move == "jump":
            add(frame, {"frame": frame, "press": "JumpButton"})
        elif move == "press":
            if len(args) != 1:
                sys.exit(f"{where}: press NAME")
            add(frame, {"frame": frame, "press": args[0]})
        elif move == "call":
            if not args:
                sys.exit(f"{where}: call TYPE.OP [ARG...]")
            obj = {"frame": frame, "call": args[0]}
            if len(args) > 1:
                obj["args"] = [argument(a) for a in args[1:]]
            add(frame, obj)
        elif move == "key":
            if len(args) not in (1, 2):
                sys.exit(f"{where}: key NAME [FRAMES]")
            held = int(number(args[1], where)) if len(args) > 1 else 1
            add(frame, {"frame": frame, "key": {"name": args[0], "down": True}})
            add(frame + held, {"frame": frame + held, "key": {"name": args[0], "down": False}})
        elif move == "shoot":
            if len(args) not in (2, 3):
                sys.exit(f"{where}: shoot DX DY [HOLD]")
            dx, dy = number(args[0], where), number(args[1], where)
            hold = int(number(args[2], where)) if len(args) > 2 else 3
            x0, y0 = ORIGIN
            add(frame, {"frame": frame, "touch": {"id": 1, "phase": "began", "x": x0, "y": y0}})
            for i in range(1, DRAG_FRAMES + 1):
                f = frame + 1 + i
                add(f, {"frame": f, "touch": {"id": 1, "phase": "moved", "x": round(x0 + dx * i / DRAG_FRAMES),
                                               "y": round(y0 + dy * i / DRAG_FRAMES)}})
            end = frame + 1 + DRAG_FRAMES + hold
            add(end, {"frame": end, "touch": {"id": 1, "phase": "ended", "x": round(x0 + dx),
                                              "y": round(y0 + dy)}})
        else:
            sys.exit(f"{where}: unknown move '{move}'")
    events.sort(key=lambda e: (e[0], e[1]))
    return "".join(json.dumps(obj) + "\n" for _, _, obj in events)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("script")
    p.add_argument("--check", metavar="JSONL", help="exit 1 unless JSONL is what the script builds")
    a = p.parse_args()
    with open(a.script, encoding="utf-8") as f:
        out = build(f.readlines(), a.script)
    if a.check:
        with open(a.check, encoding="utf-8") as f:
            if f.read() != out:
                sys.exit(f"{a.check} is not what {a.script} builds; rebuild it")
        return
    sys.stdout.write(out)


if __name__ == "__main__":
    main()
