#!/usr/bin/env python3
"""Plans an input file that plays a level with aimed shots, for scenario tests.

It plays the game headless again and again: each time up to the frame planned so far, reading the state
dump, then it adds the next lines (walk, stop, or a drawn shot at the nearest live archer) and goes on,
until the goal holds. The game is deterministic, so the file it writes plays the same run again.

  tools/shotplanner.py BINARY MODE OUT.jsonl [--prefix FILE] [--frames N]

MODE: generated (until the level-complete panel), endless1 / endless2 (until wave 3, then hold fire until
the loss panel, running on in endless 1; a loss before that takes the run's one continue). A full-draw shot from the finger at (1000, 540): the aim comes from a table of draw
direction to flight angle measured on the standing archer (see `calibrate`).
"""
import json
import os
import math
import re
import subprocess
import sys

START = (1000, 540)
DRAW = 400  # pixels: a full draw
GRAVITY = -9.81 * 2  # the arrow's gravity scale
REACH = 22  # units: archers nearer than this are shot at
SPACING = 18  # frames from one shot to the next
COPY = re.compile(r"^LedgeArcher(\[\d+\])?/EnemyArcher/Archer$")


TMP = "/tmp/shotplanner"


def run(binary, lines, frames, prefs, dump):
    for stale in (prefs, prefs + "-wal", prefs + "-shm"):
        if os.path.exists(stale):
            os.remove(stale)
    with open(TMP + ".jsonl", "w") as f:
        f.write("".join(json.dumps(l) + "\n" for l in lines))
    subprocess.run([binary, "--headless", "--scene", "0", "--frames", str(frames), "--prefs", prefs,
                    "--input", TMP + ".jsonl", "--dump", dump], check=True, capture_output=True)
    with open(dump) as f:
        return json.load(f)


def shot(frame, a):
    dx, dy = -DRAW * math.cos(math.radians(a)), -DRAW * math.sin(math.radians(a))
    end = {"x": round(START[0] + dx, 1), "y": round(START[1] + dy, 1)}
    return [{"frame": frame, "touch": {"id": 1, "phase": "began", "x": START[0], "y": START[1]}},
            {"frame": frame + 1, "touch": {"id": 1, "phase": "moved", "x": START[0] - 1, "y": START[1]}},
            {"frame": frame + 2, "touch": {"id": 1, "phase": "moved", **end}},
            {"frame": frame + 6, "touch": {"id": 1, "phase": "ended", **end}}]


def calibrate(binary, scene_lines, at_frame):
    """Draw direction -> (flight angle, speed, hand offset from the archer's root)."""
    table = []
    for a in range(-60, 72, 4):
        lines = scene_lines + shot(at_frame, a)[:3]
        d = run(binary, lines, at_frame + 6, TMP + "-cal.db", TMP + "-cal.json")
        root = bow = hand = None
        for o in d["objects"]:
            if o["active"] and "bowScript" in o["components"]:
                root, bow = o["position"], o["components"]["bowScript"]
        for o in d["objects"]:
            if o["active"] and o["path"].endswith("/Bow/RightHand") and o["path"].startswith("Archer"):
                hand = o["position"]
        theta = bow["ang"] + 180 if bow["ang"] < 0 else bow["ang"] - 180
        table.append((a, theta, 40 * bow["length"], hand[0] - root[0], hand[1] - root[1]))
    return table


def aim(table, root, target):
    """The draw direction whose flight passes closest to the target, and the miss."""
    best = None
    for i in range(len(table) - 1):
        for k in range(8):
            f = k / 8
            row = [table[i][j] * (1 - f) + table[i + 1][j] * f for j in range(5)]
            a, theta, speed, hx, hy = row
            x0, y0 = root[0] + hx, root[1] + hy
            vx, vy = speed * math.cos(math.radians(theta)), speed * math.sin(math.radians(theta))
            dx = target[0] - x0
            if vx <= 0 or dx <= 0:
                continue
            t = dx / vx
            miss = abs(y0 + vy * t + 0.5 * GRAVITY * t * t - target[1])
            if best is None or miss < best[1] - 1e-3:
                best = (a, miss)
    return best


def state(d):
    s = {"player": None, "enemies": [], "panel": False, "lost": False, "wave": 0, "scene": d["scene"]}
    for o in d["objects"]:
        c, p = o["components"], o["path"]
        if not o["active"]:
            continue
        if "bowScript" in c and "health" in c and not c["health"]["dead"]:
            s["player"] = o["position"]
            s["faceleft"] = c.get("movement", {}).get("faceleft", False)
        if COPY.match(p) and not c["health"]["dead"]:
            s["enemies"].append(o["position"])
        if p == "LevelUI/Complete":
            s["panel"] = True
        if p.endswith("/Lose"):
            s["lost"] = True
        for spawner in ("SpondEnemyendless1", "spondENemyEndless2"):
            if spawner in c:
                s["wave"] = c[spawner]["levelNum"]
    return s


def main():
    global TMP
    binary, mode, out = sys.argv[1], sys.argv[2], sys.argv[3]
    TMP = "/tmp/shotplanner-" + mode
    lines = [json.loads(l) for l in open(sys.argv[sys.argv.index("--prefix") + 1])]
    frame = max(l["frame"] for l in lines) + 30
    limit = int(sys.argv[sys.argv.index("--frames") + 1]) if "--frames" in sys.argv else 20000
    table = calibrate(binary, lines, frame)
    walking = None
    continued = False
    attempts = {}  # shots at each target place
    while frame < limit:
        d = run(binary, lines, frame, TMP + ".db", TMP + ".json")
        s = state(d)
        if mode == "generated" and s["panel"]:
            break
        done_waves = mode != "generated" and s["wave"] >= 3
        if s["lost"] and (done_waves or continued):
            break
        if s["lost"]:
            # The run's one continue, as a player would take it: the video advert.
            lines.append({"frame": frame + 1, "press": "Game/HUD/EndPanel/Lose/Continue/ContinueVideo"})
            continued = True
            walking = None
            frame += 200
            continue
        ply = s["player"]
        if ply is None:
            frame += 30
            continue
        if s.get("faceleft") and walking == 0:
            frame += 20  # the arena turns the player right again at its next beat
            continue
        ahead = [e for e in s["enemies"] if 0.5 < e[0] - ply[0] < REACH]
        if mode == "endless2" and ahead and not done_waves:
            # A target that takes shot after shot without falling is behind cover: try another spot.
            e = min(ahead, key=lambda e: e[0] - ply[0])
            tried = attempts.get((round(e[0]), round(e[1])), 0)
            if tried >= 4 and tried % 4 == 0:
                spots = [e[0] - 12, e[0] - 7, e[0] - 16, e[0] - 4, e[0] - 20]
                want_x = min(max(spots[(tried // 4 - 1) % len(spots)], -2), 42)
                n = int(abs(want_x - ply[0]) / 0.14)
                if n > 2:
                    lines.append({"frame": frame + 1, "joystick": [1.0 if want_x > ply[0] else -1.0, 0.0]})
                    lines.append({"frame": frame + 1 + n, "joystick": [0.0, 0.0]})
                    walking = 0
                    attempts[(round(e[0]), round(e[1]))] = tried + 1
                    frame += n + 15
                    continue
        if ahead and not done_waves:
            if walking != 0:
                lines.append({"frame": frame + 1, "joystick": [0.0, 0.0]})
                walking = 0
                frame += 12
                continue
            e = min(ahead, key=lambda e: e[0] - ply[0])
            key = (round(e[0]), round(e[1]))
            attempts[key] = attempts.get(key, 0) + 1
            a, miss = aim(table, ply, (e[0], e[1] + 0.9))
            lines += shot(frame + 1, a)
            print(f"frame {frame}: shot at {e[0]:.1f},{e[1]:.1f} from {ply[0]:.1f} (miss {miss:.2f})",
                  file=sys.stderr)
            frame += SPACING
            continue
        # The arena is held from one spot; elsewhere walk on (after wave 3 without shooting, to meet the
        # archers until the run ends).
        want = 0 if mode == "endless2" else 1
        if walking != want:
            lines.append({"frame": frame + 1, "joystick": [float(want), 0.0]})
            walking = want
        frame += 30
    lines.sort(key=lambda l: l["frame"])
    with open(out, "w") as f:
        f.write("".join(json.dumps(l) + "\n" for l in lines))
    print(f"wrote {out}: {len(lines)} lines to frame {frame}", file=sys.stderr)


if __name__ == "__main__":
    main()
