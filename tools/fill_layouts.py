#!/usr/bin/env python3
"""Places the enemy force on the campaign layouts, rising in difficulty with the level.

Only the cell each column is built from (its top-most Platform) gets enemies. Ship layouts keep
their launcher entries; from level 20 on their launchers dodge. Run from the repository root;
the same seed per level gives the same layout every time."""
import json
import random
import sys
from pathlib import Path

TRUCKS = ["NormalTruck", "NormalTruck", "NormalJeep", "FuelTruck"]


def chosen_row(grid, col):
    for r, row in enumerate(grid):
        if cell_type(row[col]) == "Platform":
            return r
    return None


def cell_type(c):
    return c if isinstance(c, str) else c.get("PlatformType", "None")


def pools(level):
    """Vehicle kinds a level may place, and how often a column carries one."""
    if level == 1:  # flown with the first bomb only: soft targets and troops
        return ["NormalTruck", "NormalTruck", "NormalJeep"], 0.5
    if level == 2:
        return TRUCKS + ["Tower"], 0.55
    kinds = TRUCKS + ["TankerNormal", "Tower"]
    if level >= 4:
        kinds += ["Bunker"]
    if level >= 5:
        kinds += ["MissileLauncherTank"]
    if level >= 7:
        kinds += ["GunnerTank", "HomingMissileLauncherTank"]
    if level >= 12:
        kinds += ["SpecialMissileLauncherTank", "SpecialGunnerTank"]
    if level >= 18:
        kinds += ["MissileLauncherTank", "HomingMissileLauncherTank", "SpecialGunnerTank"]
    return kinds, min(0.55 + 0.015 * level, 0.9)


def fill(level, doc):
    rnd = random.Random(1000 + level)
    grid = doc["terrainGrid"]
    columns = doc["columns"]
    if level % 10 == 0:
        if level >= 20:
            r = chosen_row(grid, 0)
            grid[r][0]["DodgeCount"] = 1
        return
    kinds, chance = pools(level)
    planes = 0 if level <= 3 else min(1 + (level - 4) // 5, 4)
    dodge_chance = 0 if level < 7 else min(0.1 + 0.02 * level, 0.6)
    cols = [c for c in range(columns) if chosen_row(grid, c) is not None]
    plane_cols = set(rnd.sample(cols[2:], min(planes, max(len(cols) - 2, 0)))) if planes else set()
    placed = 0
    for i, c in enumerate(cols):
        r = chosen_row(grid, c)
        cell = {"PlatformType": "Platform"}
        # The first column stays clear: the plane starts over it.
        if i > 0 and (rnd.random() < chance or (placed == 0 and i == len(cols) - 1)):
            cell["VehicleType"] = rnd.choice(kinds)
            placed += 1
            if rnd.random() < dodge_chance:
                cell["DodgeCount"] = 1
        if i > 0 and rnd.random() < 0.25 + 0.02 * min(level, 20):
            cell["TroopCount"] = rnd.randint(1, 2 if level < 8 else 3)
        if c in plane_cols:
            cell["Plane"] = True
        grid[r][c] = cell if len(cell) > 1 else "Platform"


def dump(doc):
    rows = []
    for row in doc["terrainGrid"]:
        rows.append("    [" + ", ".join(json.dumps(c) for c in row) + "]")
    return ('{\n  "rows": %d,\n  "columns": %d,\n  "terrainGrid": [\n%s\n  ]\n}\n'
            % (doc["rows"], doc["columns"], ",\n".join(rows)))


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else "assets/levels")
    for path in sorted(root.glob("level_*.json")):
        level = int(path.stem.split("_")[1])
        if level == 1:  # the flying lesson is laid out by hand: flat, targets after the start limit
            continue
        doc = json.loads(path.read_text())
        # Start from bare terrain so the script can be run again.
        for row in doc["terrainGrid"]:
            for c, cell in enumerate(row):
                if isinstance(cell, dict) and not cell.get("ShipLauncherTypes"):
                    row[c] = cell.get("PlatformType", "None")
        fill(level, doc)
        path.write_text(dump(doc))


if __name__ == "__main__":
    main()
