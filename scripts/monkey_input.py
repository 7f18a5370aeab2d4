#!/usr/bin/env python3
"""Random player input as an input script (README: "An input file"): pointer holds, moves,
releases and clicks around the group, right clicks and Escape, at random moments.

  scripts/monkey_input.py SEED SECONDS > script.txt
"""
import random
import sys


def script(rng, seconds):
    lines = [f"# monkey, {seconds} s"]
    t = 0.0
    while True:
        t += rng.choice([rng.uniform(0.0, 0.1), rng.uniform(0.1, 1.5), 0.0])
        if t >= seconds:
            break
        # Mostly near the group, now and then far off the map.
        span = rng.choice([3, 8, 20, 400])
        x, y = rng.uniform(-span, span), rng.uniform(-span, span)
        kind = rng.choices(["hold", "move", "release", "click", "rclick", "escape"],
                           weights=[5, 8, 4, 3, 2, 1])[0]
        if kind in ("hold", "move", "click"):
            lines.append(f"{t:.3f} {kind} {x:.2f} {y:.2f}")
        elif kind == "escape":
            lines.append(f"{t:.3f} key Escape")
        else:
            lines.append(f"{t:.3f} {kind}")
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    sys.stdout.write(script(random.Random(int(sys.argv[1])), float(sys.argv[2])))
