#!/usr/bin/env python3
"""Writes an input script that walks the group from item to item of a report's `pickups`.

    python3 tools/lootwalk/lootwalk.py REPORT [--kinds Food,Ammo] [--count N]
                                       [--speed U_PER_S] [--fight S] [--start T] [--wild]
                                       [--ranged-at T]

REPORT is a run's report read early (say `--seconds 1`), when the loot markers have dropped
their items. The route is greedy: always the nearest item not yet visited, measured along the
street grid (the group walks round blocks, not through them). The pointer is held on each item
for the time the walk should take at SPEED, then let go for FIGHT seconds, as a player does:
a group that is being steered does not fight, one that is let go strikes the zombies near it.
A walk that runs late simply sends the group on to the next item. `--wild` visits the free wild survivors too
(each one joins when it is reached). `--ranged-at T` switches the group to its guns at T
seconds (a right click), as a player does before the week's boss. Standard library only.
"""
import argparse
import json
import math
import sys

ARRIVE = 0.5  # seconds held on an item after the walk there: the pickups tick every 0.1 s


def grid_distance(a, b):
    # Streets run on a square grid: between two points of different blocks the walk is close
    # to the sum of the axis distances; within a block it is nearly straight.
    dx, dy = abs(a[0] - b[0]), abs(a[1] - b[1])
    return dx + dy if min(dx, dy) > 3 else math.hypot(dx, dy)


def route(items, start, count):
    left = list(items)
    at, out = start, []
    while left and len(out) < count:
        nxt = min(left, key=lambda p: (grid_distance(at, p), p[0], p[1]))
        left.remove(nxt)
        out.append(nxt)
        at = nxt
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("report")
    ap.add_argument("--kinds", default="Food,Medicine,Ammo,Melee,Remote")
    ap.add_argument("--count", type=int, default=10**6)
    ap.add_argument("--speed", type=float, default=2.6)
    ap.add_argument("--fight", type=float, default=2.0)
    ap.add_argument("--start", type=float, default=1.0)
    ap.add_argument("--wild", action="store_true")
    ap.add_argument("--ranged-at", type=float, default=None)
    args = ap.parse_args()
    with open(args.report) as f:
        rep = json.load(f)
    kinds = set(args.kinds.split(","))
    items = [(p["x"], p["y"]) for p in rep.get("pickups", []) if p["kind"] in kinds]
    if args.wild:
        items += [(w["x"], w["y"]) for w in rep.get("wild", [])]
    start = tuple(rep.get("group_center", [0.0, 0.0]))
    stops = route(items, start, args.count)
    if not stops:
        sys.exit("no item of the kinds asked for in " + args.report)
    t, at = args.start, start
    print("# a walk over {} items of {}".format(len(stops), args.report))
    ranged = args.ranged_at
    for p in stops:
        if ranged is not None and t >= ranged:
            print("{:.2f} rclick".format(t))
            ranged = None
        print("{:.2f} hold {:.3f} {:.3f}".format(t, p[0], p[1]))
        t += grid_distance(at, p) / args.speed + ARRIVE
        print("{:.2f} release".format(t))
        t += args.fight
        at = p


if __name__ == "__main__":
    main()
