#!/usr/bin/env python3
"""The campaign table: the autopilot plays each level headless on a few seeds, each run from a store
seeded as a player at that level would have it (from level 2 bomb 1 in slot 1 of plane 1, from
level 3 gun 1 in slot 2, both at upgrade level min(1 + (L - 1) // 5, 5)).

  tools/campaign_table.py BINARY OUT.json [LEVELS] [SEEDS] [JOBS]

LEVELS is a comma list (default 1-30), SEEDS runs seeds 1..SEEDS (default 3), JOBS parallel runs
(default 4). Run it from the source tree (the binary reads assets/ from there). Prints one line per
level and writes every run's result, simulated seconds, stored level and coins to OUT.json.
"""
import concurrent.futures as cf
import json
import subprocess
import sys
import tempfile


def prefs(binary, data_dir, key, value):
    subprocess.run([binary, "prefs", "set", key, str(value), "--int", "--data-dir", data_dir], check=True,
                   capture_output=True)


def run(binary, level, seed):
    data_dir = tempfile.mkdtemp(prefix=f"camp_{level}_{seed}_")
    up = min(1 + (level - 1) // 5, 5)
    if level >= 2:
        for k, v in [("Bomb_1_count", 1), ("Bomb_1_1_plane_id", 1), ("Bomb_1_1_1_slot_id", 1), ("Bomb_1_1_level", up)]:
            prefs(binary, data_dir, k, v)
    if level >= 3:
        for k, v in [("Gun_1_count", 1), ("Gun_1_1_plane_id", 1), ("Gun_1_1_1_slot_id", 2), ("Gun_1_1_level", up)]:
            prefs(binary, data_dir, k, v)
    p = subprocess.run([binary, "--headless", "--autopilot", "--level", str(level), "--seed", str(seed),
                        "--data-dir", data_dir], capture_output=True, text=True)
    summary = {}
    for line in p.stdout.splitlines():
        if line.startswith('{"summary"'):
            summary = json.loads(line)["summary"]
    dump = subprocess.run([binary, "prefs", "dump", "--data-dir", data_dir], capture_output=True, text=True).stdout
    try:
        store = json.loads(dump)
    except ValueError:
        store = {}
    return dict(level=level, seed=seed, rc=p.returncode, result=summary.get("result"), secs=summary.get("sim_seconds"),
                current_level=store.get("current_level"), coins=store.get("coin_count", 0))


def main():
    binary, out = sys.argv[1], sys.argv[2]
    levels = [int(x) for x in sys.argv[3].split(",")] if len(sys.argv) > 3 else list(range(1, 31))
    seeds = range(1, int(sys.argv[4]) + 1) if len(sys.argv) > 4 else range(1, 4)
    jobs = int(sys.argv[5]) if len(sys.argv) > 5 else 4
    with cf.ThreadPoolExecutor(max_workers=jobs) as ex:
        results = list(ex.map(lambda a: run(binary, *a), [(l, s) for l in levels for s in seeds]))
    with open(out, "w") as f:
        json.dump(results, f, indent=1)
    for level in levels:
        rs = [r for r in results if r["level"] == level]
        print(level, sum(r["result"] == "win" for r in rs), "/", len(rs),
              " ".join(f"{r['result'] or '?'} {r['secs'] or 0:.1f}" for r in rs))
    print("won", sum(r["result"] == "win" for r in results), "of", len(results))


if __name__ == "__main__":
    main()
