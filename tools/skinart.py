#!/usr/bin/env python3
"""Draws the skin sprites: one bow per arrow type and the archer's outfits (tunic, hood and sleeves).

Writes content/sprites/archer/bow_<name>.svg, torso_<name>.svg, head_<name>.svg and upper_arm_<name>.svg
from the base shapes and prints the manifest entries to add to content/sprites/sprites.json.
"""
import json
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parent.parent
ARCHER = ROOT / "content" / "sprites" / "archer"

# name: (wood gradient stops dark, mid, light, edge; grip; accent; tip colour)
BOWS = {
    "ice": ("#2f5f85", "#7fc3e8", "#d8f2ff", "#4a86b0", "#23465f", "#ffffff", "#bfe9ff"),
    "fire": ("#6e1a08", "#c8401a", "#f59a3a", "#8e2a10", "#3d1206", "#ffd23a", "#ffb347"),
    "poison": ("#2e4a12", "#5f8f23", "#a6d94a", "#3f6a18", "#1f3209", "#c6ff5a", "#9be04a"),
    "piercing": ("#3a3f47", "#8a939e", "#dde3ea", "#5a626c", "#24282d", "#f2f5f8", "#c9d1da"),
    "triple": ("#4a2a66", "#8a55b8", "#d0a8f0", "#603a85", "#2c1840", "#ffe066", "#e6c3ff"),
    "piercing_fire": ("#2b2b30", "#8a3a1a", "#ff7a2a", "#4a2418", "#141416", "#ffcf40", "#ff9a3a"),
}

# name: (tunic gradient dark, mid, light; belt; trim)
OUTFITS = {
    "blue": ("#1f3d73", "#2f62b0", "#5c92e0", "#3b2a1a", "#e8d27a"),
    "crimson": ("#5c1414", "#9c2626", "#d65050", "#2b1d14", "#f0c040"),
    "shadow": ("#16181c", "#2e323a", "#4f5663", "#101114", "#9aa3b0"),
    "royal": ("#d8cfb8", "#f2ecdc", "#ffffff", "#7a4c1c", "#e0a820"),
}


def bow_svg(base, c):
    dark, mid, light, edge, grip, accent, tip = c
    s = re.sub(r'<linearGradient id="bwWood".*?</linearGradient>',
               '<linearGradient id="bwWood" x1="0%" y1="0%" x2="100%" y2="0%">'
               f'<stop offset="0" stop-color="{dark}"/><stop offset="0.5" stop-color="{mid}"/>'
               f'<stop offset="0.8" stop-color="{light}"/><stop offset="1" stop-color="{edge}"/>'
               '</linearGradient>', base, flags=re.S)
    s = s.replace('fill="#5b3819"', f'fill="{grip}"').replace('stroke="#8b5a2e"', f'stroke="{accent}"')
    s = s.replace('fill="#efe2c2"', f'fill="{tip}"').replace('stroke="#e8b53c"', f'stroke="{accent}"')
    # A gem set in the grip tells the bows apart at a glance.
    gem = f'<path d="M26 58.5 L29 62 L26 65.5 L23 62 Z" fill="{accent}" stroke="#2b1d14" stroke-width="1"/>\n'
    return s.replace("</svg>", gem + "</svg>")


def torso_svg(base, c):
    dark, mid, light, belt, trim = c
    s = re.sub(r'<linearGradient id="toTunic".*?</linearGradient>',
               '<linearGradient id="toTunic" x1="0%" y1="0%" x2="100%" y2="0%">'
               f'<stop offset="0" stop-color="{dark}"/><stop offset="0.35" stop-color="{mid}"/>'
               f'<stop offset="0.8" stop-color="{light}"/><stop offset="1" stop-color="{mid}"/>'
               '</linearGradient>', base, flags=re.S)
    s = s.replace('fill="#2a5e2b"', f'fill="{dark}"').replace('stroke="#2a5e2b"', f'stroke="{dark}"')
    s = s.replace('stroke="#63b055"', f'stroke="{light}"').replace('fill="#5b3819"', f'fill="{belt}"')
    s = s.replace('stroke="#e8b53c"', f'stroke="{trim}"')
    return s


# The base outfit's greens, dark to light, as the hood and sleeves use them.
BASE_GREENS = ("#2a5e2b", "#3f8a3c", "#63b055")


def recolour(base, c):
    for old, new in zip(BASE_GREENS, c[:3]):
        base = base.replace(old, new)
    return base


def main():
    manifest = json.loads((ROOT / "content" / "sprites" / "sprites.json").read_text())
    entries = {}
    bow = (ARCHER / "bow.svg").read_text()
    for name, c in BOWS.items():
        (ARCHER / f"bow_{name}.svg").write_text(bow_svg(bow, c))
        entries[f"archer/bow_{name}"] = dict(manifest["archer/bow"], file=f"archer/bow_{name}.svg")
    torso = (ARCHER / "torso.svg").read_text()
    for name, c in OUTFITS.items():
        (ARCHER / f"torso_{name}.svg").write_text(torso_svg(torso, c))
        entries[f"archer/torso_{name}"] = dict(manifest["archer/torso"], file=f"archer/torso_{name}.svg")
    for part in ("head", "upper_arm"):
        base = (ARCHER / f"{part}.svg").read_text()
        for name, c in OUTFITS.items():
            (ARCHER / f"{part}_{name}.svg").write_text(recolour(base, c))
            entries[f"archer/{part}_{name}"] = dict(manifest[f"archer/{part}"], file=f"archer/{part}_{name}.svg")
    print(json.dumps(entries, indent=1))


if __name__ == "__main__":
    main()
