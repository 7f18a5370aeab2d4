#!/usr/bin/env python3
"""Writes the street plan of level 0 and the building templates it draws from.

    python3 tools/towngen/towngen.py [content-dir]

Output: content/templates/Town_Level0.json to Town_Level4.json, content/templates/Building_*.json,
and for levels 1 to 4 the scenes content/scenes/Level_N.json with their spawner packs
content/templates/ZombieGroup_LevelN.json (level 0's scene is written by hand). The plans are fixed (level 0 written out, the larger towns of
levels 1 to 4 drawn from fixed seeds): which building stands on which plot is decided by the
game when the level loads. Standard library only.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "contentfmt"))
from entityjson import dump  # noqa: E402

# Footprints in world units of the two plot sizes, as the building pictures are drawn: a "2x3"
# plot is 2 units wide and 3 deep. A plot's position is the centre of its footprint.
SIZES = {"_2x3": (2.0, 3.0), "_4x6": (4.0, 6.0)}
SIZE_TAG = {"_2x3": "2x3", "_4x6": "4x6"}

# The town: 5 x 5 blocks of 18 units between streets 5 units wide, 120 x 120 units in all. The
# group starts at (0, 0) on the second street from the south; the exit lies at the north-east
# corner, so that the way there is longer than the starting food lasts a group that never loots.
STREET = 5.0
BLOCK = 18.0
PAVEMENT = 0.6  # between a block's edge and its plots


class Plan:
    """One level's town: n x n blocks with the group's start, (0, 0), on the second street from
    the south, half way across."""

    def __init__(self, name, n, layouts, plaza, exit_corner, counts):
        self.name, self.n, self.layouts, self.plaza, self.counts = name, n, layouts, plaza, counts
        self.level = int(name[-1])
        self.span = n * BLOCK + (n + 1) * STREET
        # The start lies half way across, or, with the exit at a corner of a larger town, on
        # the second street in from the other side, so that the way is the town's diagonal.
        near_side = STREET + BLOCK + STREET / 2
        self.west = {"middle": -self.span / 2, "west": near_side - self.span,
                     "east": -near_side}[exit_corner] if n > 5 else -self.span / 2
        self.south = -(STREET + BLOCK + STREET / 2)
        top = self.south + self.span - STREET / 2
        # The exit lies on the northern edge street: straight ahead in the middle, or at a far
        # corner.
        x = {"middle": 0.0, "west": self.west + STREET / 2, "east": self.west + self.span - STREET / 2}
        self.exit = (x[exit_corner], top)

KINDS_SMALL_ONLY = ["GunShop", "Restaurant", "Shop"]
KINDS_ANY_SIZE = ["Hospital", "Police", "School"]
# Picture variants drawn for each kind and size.
VARIANTS = {("Houses", "_2x3"): 4, ("Houses", "_4x6"): 3}
DOOR_ANCHOR = 0.04  # the door's threshold above the front edge of the footprint

# What lies in front of each kind of building: the kinds its loot markers may drop. Only a
# restaurant leaves food out, half of the time; the town's food is indoors (tools/roomgen, LOOT), so a group that
# only walks the streets finds little to eat. Houses drop medicine, ammunition and clubs, the
# shop and the hospital medicine, the police and gun shops arm the group. A large plot has a
# marker on each side of its door.
LOOT = {
    "Houses": ["Medicine", "Ammo", "Weapon_Melee"],
    "Restaurant": ["Food", "Medicine"],
    "Shop": ["Medicine"],
    "Hospital": ["Medicine"],
    "Police": ["Ammo", "Weapon_Remote"],
    "GunShop": ["Ammo", "Weapon_Remote"],
    "School": ["Weapon_Melee"],
}
LOOT_OUT = 0.35  # the marker's distance in front of the footprint, on the pavement


def r(v):
    return round(v, 3)


def block_rect(p, col, row):
    x0 = p.west + STREET + col * (BLOCK + STREET)
    y0 = p.south + STREET + row * (BLOCK + STREET)
    return x0, y0, x0 + BLOCK, y0 + BLOCK


def plot(name, size, cx, cy, not_enter=False):
    comp = {"type": "Blueprint", "Size": size}
    if not_enter:
        comp["NotEnter"] = True
    return {"name": name, "position": [r(cx), r(cy)], "components": [comp]}


INNER = BLOCK - 2 * PAVEMENT


# Plot layouts, in block-local coordinates (origin at the block's centre). Every enterable plot
# has open ground on its south side, where its door is.
def row_mixed(base):
    """Large plots and stacks of two small ones along one edge of the block; the upper plot of
    a stack has no open side for a door, so it is marked NotEnter."""
    (sw, sh), (lw, lh) = SIZES["_2x3"], SIZES["_4x6"]
    kinds = ("L", "S", "L", "S")
    gap = (INNER - 2 * lw - 2 * sw) / (len(kinds) - 1)
    plots, x = [], -INNER / 2
    for kind in kinds:
        if kind == "L":
            plots.append(("_4x6", x + lw / 2, base + lh / 2, False))
            x += lw + gap
        else:
            plots.append(("_2x3", x + sw / 2, base + sh / 2, False))
            plots.append(("_2x3", x + sw / 2, base + sh + sh / 2, True))
            x += sw + gap
    return plots


def layout_mixed():
    lh = SIZES["_4x6"][1]
    return row_mixed(-INNER / 2) + row_mixed(INNER / 2 - lh)


def layout_corner():
    """One mixed row along the south edge; the north half is left open."""
    return row_mixed(-INNER / 2)


def layout_houses():
    """Rows of small plots along the north and south edges around a courtyard."""
    sw, sh = SIZES["_2x3"]
    n = 5
    gap = (INNER - n * sw) / (n - 1)
    plots = []
    for base in (-INNER / 2, INNER / 2 - sh):
        for i in range(n):
            x = -INNER / 2 + i * (sw + gap) + sw / 2
            plots.append(("_2x3", x, base + sh / 2, False))
    return plots


def layout_large():
    """Three large plots along each of the north and south edges; the middle north one is a
    warehouse that cannot be entered."""
    lw, lh = SIZES["_4x6"]
    gap = (INNER - 3 * lw) / 2
    plots = []
    for row, base in (("S", -INNER / 2), ("N", INNER / 2 - lh)):
        for i in range(3):
            x = -INNER / 2 + i * (lw + gap) + lw / 2
            plots.append(("_4x6", x, base + lh / 2, row == "N" and i == 1))
    return plots


LAYOUTS = {
    # name: (plots, FunctionalBuildCount, HousesCount)
    "mixed": (layout_mixed, 2, 5),
    "houses": (layout_houses, 1, 8),
    "large": (layout_large, 1, 3),
    "corner": (layout_corner, 1, 3),
}
# Level 0: which layout each block uses, by row from the south and column from the west.
LEVEL0 = Plan("Town_Level0", 5, [
    ["mixed", "houses", "large", "houses", "mixed"],
    ["houses", "corner", "mixed", "corner", "large"],
    ["large", "mixed", "houses", "mixed", "houses"],
    ["mixed", "houses", None, "large", "corner"],  # None: the plaza
    ["corner", "large", "mixed", "houses", "mixed"],
], (2, 3), "east", {
    "HospitalCount": 3,
    "PoliceCount": 3,
    "GunShopCount": 4,
    "ShopCount": 4,
    "RestaurantCount": 4,
    "SchoolCount": 3,
})

# Levels 1 to 4: larger towns, each its own mix, drawn from a fixed seed so that the files never
# change unless this script does. Weights of the layouts, per level: the suburbs of level 1 are
# mostly houses, the centre of level 2 has more shops and large plots, level 3 is an older town
# of mixed blocks, level 4 a wide city with many large plots.
LEVEL_MIX = {
    1: (6, {"houses": 5, "mixed": 3, "corner": 2, "large": 1}, "west"),
    2: (6, {"houses": 2, "mixed": 4, "corner": 1, "large": 3}, "east"),
    3: (7, {"houses": 3, "mixed": 5, "corner": 2, "large": 2}, "west"),
    4: (7, {"houses": 2, "mixed": 3, "corner": 1, "large": 5}, "east"),
}


def level_plan(level):
    import random
    n, weights, corner = LEVEL_MIX[level]
    rng = random.Random(7919 * level)
    kinds = sorted(weights)
    grid = [[rng.choices(kinds, [weights[k] for k in kinds])[0] for _ in range(n)]
            for _ in range(n)]
    # The plaza: a block in the northern half, away from the start.
    plaza = (rng.randrange(n), rng.randrange(n // 2, n - 1))
    grid[plaza[1]][plaza[0]] = None
    # More of every kind of building in a larger town: enough functional plots for the blocks.
    functional = sum(LAYOUTS[k][1] for row in grid for k in row if k)
    per_kind = max(3, functional // 6)
    counts = {k + "Count": per_kind + (1 if k in ("GunShop", "Shop", "Restaurant") else 0)
              for k in ("Hospital", "Police", "GunShop", "Shop", "Restaurant", "School")}
    return Plan("Town_Level{}".format(level), n, grid, plaza, corner, counts)


def door_components(kind):
    """A building door: the portal that leads into a room of the building's kind."""
    return [{"type": "IndoorPortal", "BuildTag": kind},
            {"type": "BoxCollider2D", "isTrigger": True, "offset": [0, -0.45], "size": [1.0, 1.0]}]


def building_template(kind, size, n):
    w, h = SIZES[size]
    name = "Building_{}_{}_{}".format(kind, SIZE_TAG[size], n)
    ent = {
        "name": name,
        "tag": "Scene",
        "layer": "Scene",
        "components": [
            {"type": "BuildPrefab", "_BuildTag": kind, "_BuildSize": size},
            {"type": "SpriteRenderer", "sprite": "building/{}/{}_{}".format(kind, SIZE_TAG[size], n),
             "sortingLayer": "Building"},
            {"type": "BoxCollider2D", "size": [w, h]},
            {"type": "NavObstacle"},
        ],
    }
    children = []
    if kind in LOOT:
        # Clear of the door's volume (1 unit wide round the middle): a click on an item must
        # not arm the door behind it.
        xs = [w / 2 - 0.2] if size == "_2x3" else [-(w / 2 - 0.7), w / 2 - 0.7]
        for i, x in enumerate(xs):
            children.append({"name": "Loot_{}".format(i), "position": [r(x), r(-h / 2 - LOOT_OUT)],
                             "components": [dict({"type": "Props"},
                                                 **{k: True for k in LOOT[kind]})]})
    if kind != "NotEnter":
        # The door stands on the picture's threshold; its volume reaches out into the street,
        # where a survivor can touch it, and "Point" is where the group comes back out.
        children.insert(0, {
            "name": "Door",
            "layer": "Door",
            "position": [0, r(-h / 2 + DOOR_ANCHOR)],
            "components": door_components(kind),
            "children": [
                {"name": "Point", "position": [0, -1.8]},
                {"name": "UI_Door", "active": False, "position": [0, 0.1],
                 "components": [{"type": "SpriteRenderer", "sprite": "ui/door_enter",
                                 "sortingLayer": "Top"}]},
            ],
        })
    if children:
        ent["children"] = children
    return name, ent


def library_templates():
    out = {"HouseLibrary": [], "NotEnterLibrary": [], "FunctionalLibrary": []}
    files = {}
    wanted = [("Houses", s, "HouseLibrary") for s in SIZES]
    wanted += [("NotEnter", s, "NotEnterLibrary") for s in SIZES]
    wanted += [(k, "_2x3", "FunctionalLibrary") for k in KINDS_SMALL_ONLY]
    wanted += [(k, s, "FunctionalLibrary") for k in KINDS_ANY_SIZE for s in SIZES]
    for kind, size, lib in wanted:
        for n in range(VARIANTS.get((kind, size), 2)):
            name, ent = building_template(kind, size, n)
            out[lib].append(name)
            files[name] = ent
    return out, files


def rect_sprite(name, sprite, x0, y0, x1, y1, layer, order=0, color=None):
    sr = {"type": "SpriteRenderer", "sprite": sprite, "sortingLayer": layer,
          "sortingOrder": order, "size": [r(x1 - x0), r(y1 - y0)]}
    if color:
        sr["color"] = color
    return {"name": name, "position": [r((x0 + x1) / 2), r((y0 + y1) / 2)], "components": [sr]}


# Each level its own ground: (sprite, tint) of the grass, the asphalt, the blocks' ground, the plaza
# and the streets' centre lines (which lie over the asphalt, so they take its tint). Level 0 in
# early summer on paved blocks; the suburbs of level 1 on late summer lawns, the shopping streets
# of level 2 under autumn leaves, the old town of level 3 on wet mud with a cobbled square, the
# city of level 4 under snow.
LOOK = {
    0: (("grass_0", None), ("asphalt_0", None), ("pavement_0", None), ("plaza_1", None),
        ("street", None)),
    1: (("grass_1", [0.95, 1.0, 0.78, 1]), ("asphalt_1", None), ("grass_1", [0.95, 1.0, 0.78, 1]),
        ("plaza_0", None), ("street", None)),
    2: (("leaves", None), ("asphalt_0", [0.95, 0.92, 0.88, 1]),
        ("pavement_leaves", [1.0, 0.94, 0.86, 1]), ("plaza_2", [1.0, 0.9, 0.8, 1]),
        ("street", [0.95, 0.92, 0.88, 1])),
    3: (("mud", None), ("asphalt_1", [0.8, 0.8, 0.86, 1]), ("mud", None),
        ("plaza_2", [0.85, 0.8, 0.75, 1]), ("street", [0.8, 0.8, 0.86, 1])),
    4: (("snow", None), ("asphalt_snow", None), ("pavement_snow", None),
        ("plaza_1", [0.86, 0.9, 1.0, 1]), ("street_snow", None)),
}
# The kinds of building each level draws in its own look (the art generator's tools/artgen/Looks.h
# says the same): the houses everywhere and, under the city's snow, every roof. The others keep
# level 0's pictures.
LOOK_KINDS = {
    1: {"Houses"},
    2: {"Houses"},
    3: {"Houses"},
    4: {"Houses", "NotEnter", "Hospital", "Police", "GunShop", "School", "Restaurant", "Shop"},
}


def level_building_templates(level, libraries):
    """The level's libraries, its own pictures put in: a copy of each building template with only
    the sprite changed, so the order of the lists, and with it the game's picks, stays level 0's."""
    out, files = {}, {}
    for lib, names in libraries.items():
        out[lib] = []
        for name in names:
            kind = name.split("_")[1]
            if kind not in LOOK_KINDS.get(level, ()):
                out[lib].append(name)
                continue
            _, _, size, n = name.split("_")
            own = "{}_Level{}".format(name, level)
            out[lib].append(own)
            # No name of its own: the building keeps level 0's entity name, so a town's report
            # (its hash names the buildings) tells the same picks apart only by their plots.
            files[own] = {"template": name,
                          "set": {"SpriteRenderer.sprite":
                                  "building/{}/{}_{}_level{}".format(kind, size, n, level)}}
    return out, files


def town(p, libraries):
    x0, y0, x1, y1 = p.west, p.south, p.west + p.span, p.south + p.span
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2

    (grass, grass_c), (asphalt, asphalt_c), (pavement, pavement_c), (plaza_s, plaza_c), \
        (line, line_c) = LOOK[p.level]
    # Grass reaches past the town's edge so that the view never ends at the last street.
    ground = [rect_sprite("Grass", "ground/" + grass, x0 - 20, y0 - 20, x1 + 20, y1 + 20,
                          "Background", color=grass_c)]
    # Plain asphalt with one dashed centre line per street; east-west streets lie over the
    # north-south ones at the crossings.
    mid = (STREET - 1.0) / 2
    for i in range(p.n + 1):
        sx = x0 + i * (BLOCK + STREET)
        ground.append(rect_sprite("Street_NS_{}".format(i), "ground/" + asphalt, sx, y0,
                                  sx + STREET, y1, "Ground", 1, asphalt_c))
        ground.append(rect_sprite("Line_NS_{}".format(i), "ground/" + line + "_v", sx + mid, y0,
                                  sx + mid + 1.0, y1, "Ground", 2, line_c))
        sy = y0 + i * (BLOCK + STREET)
        ground.append(rect_sprite("Street_EW_{}".format(i), "ground/" + asphalt, x0, sy, x1,
                                  sy + STREET, "Ground", 3, asphalt_c))
        ground.append(rect_sprite("Line_EW_{}".format(i), "ground/" + line + "_h", x0, sy + mid, x1,
                                  sy + mid + 1.0, "Ground", 4, line_c))

    areas = []
    for row, cols in enumerate(p.layouts):
        for col, kind in enumerate(cols):
            bx0, by0, bx1, by1 = block_rect(p, col, row)
            if kind is None:
                continue
            ground.append(rect_sprite("Pavement_{}{}".format(row, col), "ground/" + pavement,
                                      bx0, by0, bx1, by1, "Ground", 0, pavement_c))
            make, functional, houses = LAYOUTS[kind]
            children = []
            for i, (size, px, py, not_enter) in enumerate(make()):
                children.append(plot("Plot_{:02d}".format(i), size, px, py, not_enter))
            areas.append({
                "name": "Area_{}{}_{}".format(row, col, kind),
                "position": [r((bx0 + bx1) / 2), r((by0 + by1) / 2)],
                "components": [{"type": "BuildArea", "FunctionalBuildCount": functional,
                                "HousesCount": houses}],
                "children": children,
            })

    px0, py0, px1, py1 = block_rect(p, *p.plaza)
    plaza = rect_sprite("Plaza", "ground/" + plaza_s, px0, py0, px1, py1, "Ground", 0, plaza_c)
    # Supplies left on the plaza, on a ring around its middle: the one open place of the town
    # worth a detour, for medicine and ammunition.
    pcx, pcy = (px0 + px1) / 2, (py0 + py1) / 2
    plaza_loot = {"name": "PlazaLoot", "children": [
        {"name": "Loot_{}".format(i),
         "position": [r(pcx + 5.0 * math.cos(i * math.pi / 3)), r(pcy + 5.0 * math.sin(i * math.pi / 3))],
         "components": [{"type": "Props", "Medicine": True, "Ammo": True,
                         **({"Weapon_Remote": True} if i % 3 == 0 else {})}]}
        for i in range(6)]}
    library = {"name": "BuildLibrary",
               "components": [dict({"type": "BuildLibrary"}, **p.counts, **libraries)]}

    # The sensors cover the whole town, so every role in the streets is a candidate; the roles'
    # own search radii decide what they go for. Each kind has its own layer, which meets only
    # the roles it lists: thousands of zombies in the survivors' volume would be contacts kept
    # every step for nothing.
    def sensor(name, comp, layer):
        return {"name": name, "layer": layer, "position": [r(cx), r(cy)],
                # A dynamic body, held in place by its damping: the physics keeps no contacts
                # between a static volume and kinematic roles (a biting zombie is one).
                "components": [{"type": comp},
                               {"type": "Rigidbody2D", "mass": 1000, "linearDamping": 1000},
                               {"type": "BoxCollider2D", "isTrigger": True,
                                "size": [p.span + 20, p.span + 20]}]}

    exit_ = {"name": "NextLevelAndSave", "layer": "Door", "position": [r(p.exit[0]), r(p.exit[1])],
             "components": [{"type": "SpriteRenderer", "sprite": "world/exit_arrow",
                             "sortingLayer": "Ground", "sortingOrder": 3},
                            {"type": "BoxCollider2D", "isTrigger": True,
                             "size": [STREET, STREET]},
                            # The first group survivor on the marking ends the level.
                            {"type": "Exit"}],
             "children": [{"name": "Sign", "position": [STREET / 2 + 0.5, 0],
                           "components": [{"type": "SpriteRenderer", "sprite": "world/exit_sign",
                                           "sortingLayer": "Building"}]}]}

    # The level restore rides with the town, the first entity of every level scene, so the saved
    # group replaces the scene's own before any member is created. Not on "GameControl": the
    # run controller of the level before survives the scene change and the new one goes.
    restore = {"name": "SL_Control", "components": [
        {"type": "SL_Control", "Survivor": "Survivor_Normal", "BigSurvivor": "Survivor_Big",
         "Dog": "Survivor_Dog"}]}

    return {
        "name": "Town",
        "comment": "Generated by tools/towngen/towngen.py; edit the script, not this file. The "
                   "town of level {}: walkable ground, street plan with its building areas and "
                   "library, range sensors and landmarks.".format(p.name[-1]),
        "children": [
            {"name": "NavSurface", "components": [
                {"type": "NavSurface", "agentRadius": 0.25,
                 "outlines": [{"points": [[x0, y0], [x1, y0], [x1, y1], [x0, y1]]}]}]},
            {"name": "Ground", "children": ground},
            {"name": "Sensors", "children": [sensor("Range_Survivors", "Range_GetSurvivors",
                                                    "SurvivorSensor"),
                                             sensor("Range_Zombies", "Range_GetZombies",
                                                    "Sensor")]},
            plaza,
            plaza_loot,
            exit_,
            minimap(p),
            restore,
            library,
            {"name": "Blocks", "children": areas},
        ],
    }


# What grows harder from level to level: the spawner's limit and pace, the packs' sizes and
# their share of elites, the number of packs waiting in the streets.
DIFFICULTY = {
    # level: (live limit, seconds between packs, pack size, elite percent, street packs)
    1: (15, 8, [3, 5.99], [5, 30], 5),
    2: (18, 7, [3, 7.99], [10, 40], 7),
    3: (22, 6, [4, 8.99], [20, 50], 8),
    4: (28, 4, [5, 9.99], [25, 55], 10),
}
# The food a run starts with: four meals for three, well short of the walk to level 0's exit.
START_FOOD = 12
PROFESSIONS = ["Cook", "Nurse", "Doctor", "Soldier", "Express", "Police", "Homeboy", "Strong",
               "Knight", "OldHunter", "CKS", "StrongBlack", "HammerMan", "MachineGunner"]


# The packs that stand guard at the exit from level 1 on: one on the exit's crossing and one on each of
# the two streets that lead into it, EXIT_BACK units back. They stand until the group comes near
# (DontPatrol), so a group that runs for the exit meets them with the button held and does not
# strike; a group that lets go and fights clears them.
EXIT_BACK = 9.0
EXIT_GUARDS = {
    # level: (pack on the exit, packs on the way in, elite percent)
    1: ([5, 7.99], [3, 5.99], [10, 25]),
    2: ([7, 9.99], [4, 7.99], [15, 35]),
    3: ([8, 10.99], [5, 8.99], [20, 40]),
    4: ([10, 13.99], [6, 10.99], [30, 50]),
}


def exit_guards(p, level):
    exit_pack, way_pack, elite = EXIT_GUARDS[level]
    ex, ey = p.exit
    inward = 1.0 if ex < 0 else -1.0  # from the corner towards the middle of the town
    spots = [("Guard_Exit", (ex, ey), exit_pack), ("Guard_Along", (ex + inward * EXIT_BACK, ey), way_pack),
             ("Guard_Below", (ex, ey - EXIT_BACK), way_pack)]
    if ex == 0.0:  # an exit in the middle of the edge: both sides of the edge street
        spots[2] = ("Guard_Other", (ex - EXIT_BACK, ey), way_pack)
    return [{"template": "ZombieGroup_Outdoor", "name": name, "position": [r(x), r(y)],
             "set": {"ZombieGroup.CloseToCreat": True, "ZombieGroup.CloseCreatRange": 14,
                     "ZombieGroup.DontDestroy": True, "ZombieGroup.DontCount": True,
                     "ZombieGroup.DontPatrol": True, "ZombieGroup.ZombieMaxCount": size,
                     "ZombieGroup.EliteRatio": elite}}
            for name, (x, y), size in spots]


def pack_template(level):
    _, _, size, elite, _ = DIFFICULTY[level]
    return {"template": "ZombieGroup_Outdoor", "name": "ZombieGroup_Level{}".format(level),
            "comment": "The spawner's pack on level {}.".format(level),
            "set": {"ZombieGroup.ZombieMaxCount": size, "ZombieGroup.EliteRatio": elite}}


def level_scene(p, level):
    limit, pace, size, elite, packs = DIFFICULTY[level]
    # Street packs wait on crossings at least 25 units from the start, spread over the town:
    # every k-th of those crossings, in a fixed order.
    crossings = []
    for i in range(p.n + 1):
        for j in range(p.n + 1):
            x = p.west + STREET / 2 + i * (BLOCK + STREET)
            y = p.south + STREET / 2 + j * (BLOCK + STREET)
            if math.hypot(x, y) >= 25:
                crossings.append((r(x), r(y)))
    step = max(1, len(crossings) // packs)
    street = [{"template": "ZombieGroup_Outdoor", "name": "Pack_{}".format(k),
               "position": list(c),
               "set": {"ZombieGroup.CloseToCreat": True, "ZombieGroup.CloseCreatRange": 14,
                       "ZombieGroup.DontDestroy": True, "ZombieGroup.DontCount": True,
                       "ZombieGroup.ZombieMaxCount": [size[0] + 1, size[1] + 1],
                       "ZombieGroup.EliteRatio": elite}}
              for k, c in enumerate(crossings[step // 2::step][:packs])]
    street += exit_guards(p, level)
    group = {"name": "SurvivorGroup", "components": [{"type": "SurvivorGroup", "Ammo": 30,
                                                       "Food": START_FOOD, "FoodWarnMeals": 3}],
             "comment": "The group of a run begun at this level; a continued run brings its own.",
             "children": [
                 {"template": "Survivor_Normal", "name": "Survivor_1", "position": [0, 0.6],
                  "set": {"SurvivorAI.MeleeIndex": 0, "SurvivorAI.ATK": 16,
                          "SurvivorAI.RemoteIndex": 0, "SurvivorAI.RemoteWeaponLevel": 1}},
                 {"template": "Survivor_Normal", "name": "Survivor_2", "position": [-0.6, -0.3],
                  "set": {"SurvivorAI.MeleeIndex": 4, "SurvivorAI.ATK": 30}},
                 {"template": "Survivor_Normal", "name": "Survivor_3", "position": [0.6, -0.3],
                  "set": {"SurvivorAI.MeleeIndex": 5, "SurvivorAI.ATK": 32}}]}
    return {"comment": "Level {}: generated by tools/towngen/towngen.py; edit the script, not this "
                       "file.".format(level),
            "entities": [
                {"template": p.name, "name": "Town",
                 "set": {"Minimap/Pin:MapPin.Target": "CameraTarget_Outdoor"}},
                {"template": "Level_GameControl", "name": "GameControl",
                 "set": {"GameControl.GameMenu": "UI/GameMenu", "GameControl.UI_Book": "UI/UI_Book",
                         # Far roles at a quarter of the frames: over 720 and 1,800 s the loot
                         # walk ends within the spread of the seeds (docs/balance.md).
                         "SimulationDetail.FarInterval": 4}},
                # The timed advert outlives the scene: on an entity of its own, so the run
                # controller above is replaced with the scene like everything else.
                {"name": "TimeGame", "components": [{"type": "TimeGame", "TargetTime": 300}]},
                {"name": "CameraTarget_Outdoor", "components": [{"type": "CameraTarget"}]},
                {"template": "Level_MainCamera", "name": "Main Camera",
                 "set": {"Camera2DFollow.OutdoorTarget": "CameraTarget_Outdoor",
                         "Camera2DFollow.IndoorTarget": "CameraTarget_Outdoor"}},
                group,
                {"template": "Level_Mouse", "name": "Mouse"},
                {"template": "Level_UI", "name": "UI"},
                {"name": "ZombieCreator", "components": [{
                    "type": "ZombieCreator", "ZombieGroup": "ZombieGroup_Level{}".format(level),
                    "ZombieCount_Show": limit, "_CreatDistance": 14, "_DestroyDistance": 26,
                    "_MoveRange": 5, "ResultTime": pace, "CreatTime": [40, 50],
                    "CreatWaitingTime": [15, 25], "A_ActivateCreat": False,
                    "BossList": ["Boss_Butcher", "Boss_Abomination"], "BossCount_Max": 2}]},
                {"template": "WildSurvivorCreator", "name": "WildSurvivorCreator",
                 "set": {"WildSurvivorCreator._Profession": PROFESSIONS[:8 + level]}},
                {"name": "ZombiePacks", "children": street},
                {"template": "UI_GetRole", "name": "UI_GetRole"},
                {"name": "GameOverUI", "components": [{"type": "GameOverUI", "ui": "UI/GameOver",
                                                      "Summary": "UI/GameOver/Summary"}]},
                {"name": "BGM", "components": [
                    {"type": "AudioSource", "clip": "music/level", "loop": True,
                     "playOnAwake": True, "volume": 0.35},
                    {"type": "AudioControl"}]},
                {"template": "Level_BossComing", "name": "BossComing_"},
                {"template": "Level_CreatorRoom", "name": "CreatorRoom"},
            ]}


# The minimap, in the interface's units (the interface camera shows 7.2 units from top to
# bottom): a square in the lower left corner of the screen.
MAP_CENTRE = (-4.7, -2.25)  # slides in on narrower screens and still fits at 900 x 700
MAP_SIDE = 2.2
# Building colours on the map, in the order of the kinds: not enterable, houses, hospital,
# police, gun shop, school, restaurant, shop.
MAP_KIND_COLOURS = [[0.3, 0.3, 0.33, 1], [0.72, 0.6, 0.48, 1], [0.97, 0.97, 0.97, 1],
                    [0.35, 0.5, 0.95, 1], [0.88, 0.3, 0.25, 1], [0.95, 0.8, 0.3, 1],
                    [0.97, 0.55, 0.2, 1], [0.45, 0.85, 0.45, 1]]


# What the map's colours and dots mean, in both languages; shown above the map while the
# pointer is over it.
MAP_LEGEND_KINDS = [("Closed", "不可进入"), ("Houses", "民居"), ("Hospital", "医院"),
                    ("Police", "警局"), ("Gun shop", "枪店"), ("School", "学校"),
                    ("Restaurant", "餐馆"), ("Shop", "商店")]
MAP_LEGEND_DOTS = [("You", "你的队伍", "ui/minimap_player"), ("Zombie", "僵尸", "ui/minimap_zombie"),
                   ("Boss", "首领", "ui/minimap_boss"), ("Exit", "出口", "ui/minimap_exit")]


def map_legend():
    rows = [(en, cn, {"type": "SpriteRenderer", "sprite": "ui/minimap_fill", "sortingLayer": "UI",
                      "sortingOrder": 41, "color": colour, "size": [0.16, 0.16]})
            for (en, cn), colour in zip(MAP_LEGEND_KINDS, MAP_KIND_COLOURS)]
    rows += [(en, cn, {"type": "SpriteRenderer", "sprite": sprite, "sortingLayer": "UI",
                       "sortingOrder": 41}) for en, cn, sprite in MAP_LEGEND_DOTS]
    per_column, top, step = 6, 0.74, 0.3
    children = []
    for i, (en, cn, mark) in enumerate(rows):
        x = -1.04 + 1.16 * (i // per_column)
        y = r(top - step * (i % per_column))
        key = en.replace(" ", "")
        children.append({"name": "Mark_" + key, "position": [x, y], "components": [mark]})
        children.append({"name": "Label_" + key, "position": [r(x + 0.15), r(y - 0.09)],
                         "components": [
                             {"type": "TextMesh", "text": en, "fontSize": 11, "anchor": "MiddleLeft",
                              "alignment": "Left", "sortingOrder": 42},
                             {"type": "Language", "EN": en, "CN": cn}]})
    return {"name": "Legend", "active": False, "position": [0, r(MAP_SIDE / 2 + 0.1 + 1.0)],
            "components": [{"type": "SpriteRenderer", "sprite": "ui/panel", "sortingLayer": "UI",
                            "sortingOrder": 40, "size": [MAP_SIDE + 0.2, 2.0],
                            "color": [1, 1, 1, 0.95]}],
            "children": children}


def minimap(p):
    """The map overlay of a town: streets, plaza and exit drawn here from the plan; the
    buildings are drawn by the game once they stand; the pin follows the group."""
    scale = MAP_SIDE / p.span
    cx, cy = p.west + p.span / 2, p.south + p.span / 2

    def at(x, y):
        return [r((x - cx) * scale), r((y - cy) * scale)]

    def rect(name, x0, y0, x1, y1, colour, order, sprite="ui/minimap_fill"):
        return {"name": name, "position": at((x0 + x1) / 2, (y0 + y1) / 2),
                "components": [{"type": "SpriteRenderer", "sprite": sprite, "sortingLayer": "UI",
                                "sortingOrder": order, "color": colour,
                                "size": [r((x1 - x0) * scale), r((y1 - y0) * scale)]}]}

    x0, y0, x1, y1 = p.west, p.south, p.west + p.span, p.south + p.span
    street = [0.22, 0.22, 0.25, 1]
    parts = []
    for row, cols in enumerate(p.layouts):
        for col, kind in enumerate(cols):
            if kind:
                parts.append(rect("Block_{}{}".format(row, col), *block_rect(p, col, row),
                                  [0.55, 0.55, 0.55, 1], 31))
    for i in range(p.n + 1):
        sx = x0 + i * (BLOCK + STREET)
        parts.append(rect("Street_NS_{}".format(i), sx, y0, sx + STREET, y1, street, 31))
        sy = y0 + i * (BLOCK + STREET)
        parts.append(rect("Street_EW_{}".format(i), x0, sy, x1, sy + STREET, street, 31))
    px0, py0, px1, py1 = block_rect(p, *p.plaza)
    parts.append(rect("Plaza", px0, py0, px1, py1, [0.5, 0.7, 0.45, 1], 31))
    parts.append({"name": "Exit", "position": at(*p.exit),
                  "components": [{"type": "SpriteRenderer", "sprite": "ui/minimap_exit",
                                  "sortingLayer": "UI", "sortingOrder": 34}]})
    parts.append({"name": "Pin", "components": [
        {"type": "SpriteRenderer", "sprite": "ui/minimap_player", "sortingLayer": "UI",
         "sortingOrder": 35},
        {"type": "MapPin", "Origin": [r(cx), r(cy)], "Scale": r(scale * 1e4) / 1e4,
         "HalfSize": MAP_SIDE / 2}]})
    parts.append(map_legend())
    return {"name": "Minimap", "layer": "UI", "position": list(MAP_CENTRE),
            "components": [
                {"type": "SpriteRenderer", "sprite": "ui/minimap_frame", "sortingLayer": "UI",
                 "sortingOrder": 30, "size": [MAP_SIDE + 0.2, MAP_SIDE + 0.2]},
                # Catches the pointer, so a held button over the map moves no one.
                {"type": "BoxCollider2D", "isTrigger": True,
                 "size": [MAP_SIDE + 0.2, MAP_SIDE + 0.2]},
                {"type": "Map"},
                {"type": "MapMarkers", "Origin": [r(cx), r(cy)],
                 "Scale": r(scale * 1e4) / 1e4, "HalfSize": MAP_SIDE / 2,
                 "ZombieSprite": "ui/minimap_zombie", "BossSprite": "ui/minimap_boss"},
                {"type": "SelfAdaption"},
                {"type": "MapBuildings", "Origin": [r(cx), r(cy)],
                 "Scale": r(scale * 1e4) / 1e4, "Sprite": "ui/minimap_fill",
                 "KindColors": MAP_KIND_COLOURS, "SortingOrder": 32}],
            "children": parts}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
    tdir = os.path.join(root, "templates")
    libraries, files = library_templates()
    for name, ent in files.items():
        with open(os.path.join(tdir, name + ".json"), "w") as f:
            f.write(dump(ent) + "\n")
    for plan in [LEVEL0] + [level_plan(n) for n in sorted(LEVEL_MIX)]:
        own, own_files = level_building_templates(plan.level, libraries)
        for name, ent in own_files.items():
            with open(os.path.join(tdir, name + ".json"), "w") as f:
                f.write(json.dumps(ent, indent=2) + "\n")
        with open(os.path.join(tdir, plan.name + ".json"), "w") as f:
            f.write(dump(town(plan, own)) + "\n")
    # Level 0's town as the main menu shows it: no map overlay and no level restore.
    menu = town(LEVEL0, libraries)
    menu["name"] = "Town_Menu"
    menu["comment"] = ("Generated by tools/towngen/towngen.py; edit the script, not this file. "
                       "Level 0's town behind the main menu.")
    menu["children"] = [c for c in menu["children"] if c["name"] not in ("Minimap", "SL_Control")]
    with open(os.path.join(tdir, "Town_Menu.json"), "w") as f:
        f.write(dump(menu) + "\n")
    for level in sorted(LEVEL_MIX):
        with open(os.path.join(tdir, "ZombieGroup_Level{}.json".format(level)), "w") as f:
            f.write(json.dumps(pack_template(level), indent=2) + "\n")
        scene = level_scene(level_plan(level), level)
        with open(os.path.join(root, "scenes", "Level_{}.json".format(level)), "w") as f:
            f.write("{\n" + '  "comment": ' + json.dumps(scene["comment"]) + ',\n  "entities": [\n' +
                    ",\n".join(dump(e, 2) for e in scene["entities"]) + "\n  ]\n}\n")


if __name__ == "__main__":
    main()
