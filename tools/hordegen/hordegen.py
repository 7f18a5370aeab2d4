#!/usr/bin/env python3
"""Writes the horde benchmark scenes: level 0's town with fifty armed survivors on the plaza and
a ring of zombie packs around them.

    python3 tools/hordegen/hordegen.py [content-dir]

Output: content/scenes/Bench_Horde_1k.json, _10k.json, _20k.json and _40k.json. Everything
but the group and the zombies (the town, the run controller, the camera, the interface) is
copied from content/scenes/Level_0.json; its spawner is kept but switched off, so that its
distances are still published while no pack or boss is added. Pack positions come from a fixed
seed, so the same script always writes the same files.

Bench_Horde_2k.json puts 2,000 zombies in view at once: its packs stand inside the window's
view of the plaza (1280 x 720 at the camera's zoom), around the same group, for the drawing's
benchmark.

Horde.json is the players' horde (docs/horde.md): level 0's town without its exit and its
level save (template Town_Horde, copied from Town_Level0), the group of level 0 on the plaza
with more supplies, the spawner dropping the horde's packs (template ZombieGroup_Horde) and the
mode itself (HordeMode), which grows the spawner's waves day by day; its panels come from
tools/menugen. Run this script again after tools/towngen or tools/menugen.

Bench_Horde_Spawner.json loads the game as a player meets it: level 0's town with its street
packs, wild survivors and spawner, the spawner making a pack every frame until 1,000 zombies
are counted, and two abominations that keep throwing out emitter packs (their ceiling raised
above the spawner's). Standard library only.
"""
import json
import math
import os
import random
import sys

CENTRE = (0.0, 57.5)  # the plaza, the town's one open block
RING = (8.0, 40.0)    # pack distances from the group
PACK = 10             # zombies per pack
SURVIVORS = 50
SEED = 20261222

# The town's streets (see tools/towngen): 5 units wide, their centre lines 23 units apart.
STREET_X = [-57.5, -34.5, -11.5, 11.5, 34.5, 57.5]
STREET_Y = [-23.0, 0.0, 23.0, 46.0, 69.0, 92.0]
LANE = 1.2     # a pack's centre stays this close to a centre line: its members fit the street
PLAZA = 7.5    # half the plaza's side, less a margin
BOUNDS = (-59.0, 59.0, -24.5, 93.5)

# Level 0 entities the benchmark replaces or leaves out.
REPLACED = {"SurvivorGroup", "ZombiePacks", "BossComing_", "WildSurvivorCreator", "BGM"}
# Weapon variants of the ranged drop's loot table given to the survivors in turn.
REMOTE_VARIANTS = [0, 1, 2, 3]


def open_ground(x, y):
    if not (BOUNDS[0] <= x <= BOUNDS[1] and BOUNDS[2] <= y <= BOUNDS[3]):
        return False
    if abs(x - CENTRE[0]) <= PLAZA and abs(y - CENTRE[1]) <= PLAZA:
        return True
    return any(abs(x - s) <= LANE for s in STREET_X) or any(abs(y - s) <= LANE for s in STREET_Y)


def pack_positions(count, rng):
    out = []
    while len(out) < count:
        a = rng.random() * 2 * math.pi
        # Uniform over the ring's area.
        r = math.sqrt(RING[0] ** 2 + rng.random() * (RING[1] ** 2 - RING[0] ** 2))
        x, y = CENTRE[0] + r * math.cos(a), CENTRE[1] + r * math.sin(a)
        if open_ground(x, y):
            out.append((round(x, 2), round(y, 2)))
    return out


def survivors():
    out = []
    cols = 8
    for i in range(SURVIVORS):
        row, col = divmod(i, cols)
        x = CENTRE[0] + (col - (cols - 1) / 2) * 0.6
        y = CENTRE[1] + (row - (SURVIVORS // cols) / 2) * 0.6
        out.append({"template": "Survivor_Normal", "name": f"Survivor_{i + 1}",
                    "position": [round(x - CENTRE[0], 2), round(y - CENTRE[1], 2)],
                    "set": {"SurvivorAI.RemoteIndex": REMOTE_VARIANTS[i % len(REMOTE_VARIANTS)]}})
    return out


def group(level_group):
    g = dict(level_group)
    g["position"] = [CENTRE[0], CENTRE[1]]
    comps = []
    for c in g.get("components", []):
        c = dict(c)
        if c.get("type") == "SurvivorGroup":
            c["Ammo"] = 1000000
            c["Food"] = 100000
        comps.append(c)
    # The group starts in ranged mode: an animation event switches its weapons once.
    comps.append({"type": "Animator", "controller": "Bench_RangedStart"})
    g["components"] = comps
    g["children"] = survivors()
    return g


def copied(e, spawner):
    """A copy of one of level 0's entities for a bench: its spawner's fields changed by
    `spawner`, far roles at a quarter of the frames whatever the level sets, and the camera on
    the plaza."""
    e = json.loads(json.dumps(e))
    for c in e.get("components", []):
        if c.get("type") == "ZombieCreator":
            c.update(spawner)
        elif c.get("type") == "SimulationDetail":
            c["FarInterval"] = 4
    if e.get("tag") == "MainCamera":
        p = e.get("position", [0, 0, -10])
        e["position"] = [CENTRE[0], CENTRE[1], p[2] if len(p) > 2 else -10]
    return e


def scene(level, zombies):
    rng = random.Random(SEED + zombies)
    ents = []
    for e in level["entities"]:
        name = e.get("name", "")
        if name in REPLACED:
            if name == "SurvivorGroup":
                ents.append(group(e))
            continue
        ents.append(copied(e, {"enabled": False}))
    # Packs at the top of the scene, where the spawner puts the ones it makes: a holder above
    # them would lengthen every zombie's walk up to the world.
    for i, (x, y) in enumerate(pack_positions(zombies // PACK, rng)):
        ents.append({"template": "ZombieGroup_Outdoor", "name": f"Pack_{i}", "position": [x, y],
                     "set": {"ZombieGroup.ZombieMaxCount": [PACK, PACK],
                             "ZombieGroup.DontDestroy": True}})
    return {"comment": f"Benchmark: {zombies} zombies in packs of {PACK} on a ring {RING[0]:g} to "
                       f"{RING[1]:g} units around {SURVIVORS} ranged survivors. Written by "
                       "tools/hordegen/hordegen.py.",
            "entities": ents}


SPAWNER_LIMIT = 1000  # live zombies the spawner keeps the horde at
BOSSES = [(-11.5, 69.0), (11.5, 46.0)]  # on the streets round the plaza


def spawner_scene(level):
    ents = []
    for e in level["entities"]:
        name = e.get("name", "")
        if name == "BGM":
            continue
        if name == "SurvivorGroup":
            ents.append(group(e))
            continue
        # One pack a frame, in one spell that outlasts any run.
        ents.append(copied(e, {"ZombieCount_Show": SPAWNER_LIMIT, "ResultTime": 0,
                               "A_ActivateCreat": True, "CreatTime": [100000, 100000],
                               "CreatWaitingTime": [0, 0]}))
    for i, (x, y) in enumerate(BOSSES):
        ents.append({"template": "Boss_Abomination", "name": f"Boss_{i}", "position": [x, y],
                     "set": {"BossAbility.EmitWhileBelow": SPAWNER_LIMIT + 200,
                             "Health.MaxHealth": 1000000}})
    return {"comment": f"Benchmark: level 0 as a player meets it, its spawner keeping "
                       f"{SPAWNER_LIMIT} zombies against {SURVIVORS} ranged survivors and "
                       f"{len(BOSSES)} abominations throwing out packs. Written by "
                       "tools/hordegen/hordegen.py.",
            "entities": ents}


VIEW = (9.5, 5.0)  # half the view's width and height at the start, less a margin
VIEW_CLEAR = 2.5   # the group's own ground in the middle stays free


def bench_zombie():
    """An ordinary zombie that the group's guns cannot kill: the drawing's benchmark keeps its
    2,000 in view for the whole run."""
    return {"template": "Zombie_Normal", "name": "Zombie_Bench",
            "set": {"Health.MaxHealth": 100000000}}


def bench_pack():
    return {"name": "ZombieGroup_Bench", "tag": "ZombieGroup",
            "comment": "Packs of unkillable zombies for Bench_Horde_2k. Written by "
                       "tools/hordegen/hordegen.py.",
            "components": [{"type": "ZombieGroup", "ZobieModel_Nomal": "Zombie_Bench",
                            "ZombieModel_Elite": ["Zombie_Bench"], "ZombieMaxCount": [10, 10],
                            "EliteRatio": [0, 0], "ChangeRouteTime": [4, 8]}]}


def view_scene(level, zombies):
    """Like scene(), its packs inside the first view instead of on the ring, and unkillable."""
    rng = random.Random(SEED + zombies)
    sc = scene(level, 0)
    ents = sc["entities"]
    spots = []
    while len(spots) < zombies // PACK:
        x = CENTRE[0] + (rng.random() * 2 - 1) * VIEW[0]
        y = CENTRE[1] + (rng.random() * 2 - 1) * VIEW[1]
        if math.hypot(x - CENTRE[0], y - CENTRE[1]) >= VIEW_CLEAR:
            spots.append((round(x, 2), round(y, 2)))
    for i, (x, y) in enumerate(spots):
        ents.append({"template": "ZombieGroup_Bench", "name": f"Pack_{i}", "position": [x, y],
                     "set": {"ZombieGroup.ZombieMaxCount": [PACK, PACK],
                             "ZombieGroup.DontDestroy": True}})
    sc["comment"] = (f"Benchmark: {zombies} unkillable zombies in packs of {PACK} inside the first view "
                     f"around {SURVIVORS} ranged survivors. Written by tools/hordegen/hordegen.py.")
    return sc


HORDE_TOWN_DROPPED = {"NextLevelAndSave", "SL_Control"}  # no exit, no level save
HORDE_DROPPED = {"ZombiePacks"}  # only the spawner's packs: every zombie alive is counted


def horde_town(town):
    t = json.loads(json.dumps(town))
    t["name"] = "Town_Horde"
    t["comment"] = ("Level 0's town without its exit (and its map marker) and its level save, for "
                    "the horde. Written "
                    "by tools/hordegen/hordegen.py from Town_Level0; edit the scripts, not this "
                    "file.")
    t["children"] = [c for c in t["children"] if c.get("name") not in HORDE_TOWN_DROPPED]
    for c in t["children"]:
        if c.get("name") == "Minimap":  # nor the exit's marker on the map
            c["children"] = [m for m in c.get("children", []) if m.get("name") != "Exit"]
    return t


def horde_pack():
    return {"name": "ZombieGroup_Horde", "tag": "ZombieGroup",
            "comment": "The horde's pack: three to seven zombies, up to a third of them elites. "
                       "Written by tools/hordegen/hordegen.py.",
            "components": [{"type": "ZombieGroup", "ZobieModel_Nomal": "Zombie_Normal",
                            "ZombieModel_Elite": ["Zombie_Runner", "Zombie_Armored",
                                                  "Zombie_Brute", "Zombie_Spitter"],
                            "ZombieMaxCount": [3, 7.99], "EliteRatio": [0, 30],
                            "ChangeRouteTime": [4, 8]}]}


def horde_scene(level):
    ents = []
    for e in level["entities"]:
        name = e.get("name", "")
        if name in HORDE_DROPPED:
            continue
        e = json.loads(json.dumps(e))
        if name == "Town":
            e["template"] = "Town_Horde"
        elif e.get("tag") == "MainCamera":
            e["position"] = [CENTRE[0], CENTRE[1], -10]
            e["children"] = [c for c in e.get("children", []) if c.get("name") != "ExitPointer"]
        elif name == "SurvivorGroup":
            e["position"] = [CENTRE[0], CENTRE[1]]
            for c in e["components"]:
                if c["type"] == "SurvivorGroup":
                    c["Ammo"], c["Food"] = 90, 60
        elif name == "UI":
            # No exit here: no arrow towards it and no lessons that lead there; the world dims
            # behind the horde's own game-over panel.
            e["children"] = [c for c in e["children"]
                             if c.get("name") not in ("GameOver", "ExitArrow", "Hints")]
            for c in e["children"]:
                for comp in c.get("components", []):
                    if comp["type"] == "PanelDim":
                        comp["Panels"] = ["UI/HordeOver" if p == "UI/GameOver" else p
                                          for p in comp["Panels"]]
            e["children"].append({"template": "UI_HordeCount", "name": "HordeCount"})
            e["children"].append({"template": "UI_HordeOver", "name": "HordeOver"})
        elif name == "GameOverUI":
            e["components"] = [{"type": "GameOverUI", "ui": "UI/HordeOver"}]
        elif name == "ZombieCreator":
            e["comment"] = ("The horde's spawner: its cap, pace and ranges are the first day's; "
                            "HordeMode grows them every dawn. Quiet for the first minute or so.")
            e["components"] = [{
                "type": "ZombieCreator", "ZombieGroup": "ZombieGroup_Horde",
                "ZombieCount_Show": 12, "_CreatDistance": 16, "_DestroyDistance": 30,
                "_MoveRange": 6, "ResultTime": 8, "CreatTime": [40, 60],
                "CreatWaitingTime": [10, 20], "A_ActivateCreat": False,
                "BossList": ["Boss_Butcher", "Boss_Abomination"], "BossCount_Max": 3}]
        ents.append(e)
    # An empty pack that stays: fallen survivors rise into the scene's first pack, and before
    # the spawner's first one there would be none to patrol with.
    ents.append({"template": "ZombieGroup_Horde", "name": "Risen",
                 "position": [CENTRE[0], CENTRE[1]],
                 "set": {"ZombieGroup.ZombieMaxCount": [0, 0], "ZombieGroup.DontDestroy": True,
                         "ZombieGroup.DontCount": True}})
    over = "UI/HordeOver/"
    ents.append({"name": "Horde", "comment": "The waves: 12 zombies on the first day, 1.34 times "
                 "more each day (10,000 on day 24, in the fourth week), and six caches of any "
                 "loot near the group each dawn.",
                 "components": [{"type": "HordeMode", "Spawner": "ZombieCreator",
                                 "FirstCap": 12, "CapGrowth": 1.34, "CapCeiling": 40000,
                                 "FirstResultTime": 8, "Density": 1, "DestroyMargin": 20,
                                 "SupplyCache": "Props_Marker_Any", "SupplyCount": 6,
                                 "SupplyRange": 10, "HordeText": "UI/HordeCount",
                                 "DaysText": over + "Days", "KillsText": over + "Kills",
                                 "BestDaysText": over + "BestDays",
                                 "BestKillsText": over + "BestKills",
                                 "NewBest": over + "NewBest"}]})
    return {"comment": "The horde: level 0's town held against waves that grow every day until "
                       "the group falls (docs/horde.md). Written by tools/hordegen/hordegen.py.",
            "entities": ents}


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
    with open(os.path.join(content, "scenes", "Level_0.json")) as f:
        level = json.load(f)
    for n, label in ((1000, "1k"), (10000, "10k"), (20000, "20k"), (40000, "40k")):
        path = os.path.join(content, "scenes", f"Bench_Horde_{label}.json")
        with open(path, "w") as f:
            json.dump(scene(level, n), f, indent=1)
            f.write("\n")
    with open(os.path.join(content, "scenes", "Bench_Horde_2k.json"), "w") as f:
        json.dump(view_scene(level, 2000), f, indent=1)
        f.write("\n")
    with open(os.path.join(content, "scenes", "Bench_Horde_Spawner.json"), "w") as f:
        json.dump(spawner_scene(level), f, indent=1)
        f.write("\n")
    with open(os.path.join(content, "templates", "Town_Level0.json")) as f:
        town = json.load(f)
    for name, obj in (("templates/Town_Horde", horde_town(town)),
                      ("templates/ZombieGroup_Horde", horde_pack()),
                      ("templates/Zombie_Bench", bench_zombie()),
                      ("templates/ZombieGroup_Bench", bench_pack()),
                      ("scenes/Horde", horde_scene(level))):
        with open(os.path.join(content, name + ".json"), "w") as f:
            json.dump(obj, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
