#!/usr/bin/env python3
"""Writes the street plan of level 0 and the building templates it draws from.

    python3 tools/towngen/towngen.py [content-dir]

Output: content/templates/Town_Level0.json and content/templates/Building_*.json. The plan is
fixed (no randomness here): which building stands on which plot is decided by the game when
the level loads. Standard library only.
"""
import json
import math
import os
import sys

# Footprints in world units of the two plot sizes, as the building pictures are drawn: a "2x3"
# plot is 2 units wide and 3 deep. A plot's position is the centre of its footprint.
SIZES = {"_2x3": (2.0, 3.0), "_4x6": (4.0, 6.0)}
SIZE_TAG = {"_2x3": "2x3", "_4x6": "4x6"}

# The town: 5 x 5 blocks of 18 units between streets 5 units wide, 120 x 120 units in all. The
# group starts at (0, 0) on the second street from the south; the exit lies on the northern edge
# street straight ahead, beyond the plaza, which is the middle block of the fourth row.
STREET = 5.0
BLOCK = 18.0
N = 5
WEST = -60.0
SOUTH = -(STREET + BLOCK + STREET / 2)
SPAN = N * BLOCK + (N + 1) * STREET  # 120
PAVEMENT = 0.6  # between a block's edge and its plots
PLAZA_BLOCK = (2, 3)  # column, row of the block left open as the plaza
EXIT = (0.0, SOUTH + SPAN - STREET / 2)

KINDS_SMALL_ONLY = ["GunShop", "Restaurant", "Shop"]
KINDS_ANY_SIZE = ["Hospital", "Police", "School"]
# Picture variants drawn for each kind and size.
VARIANTS = {("Houses", "_2x3"): 4, ("Houses", "_4x6"): 3}
DOOR_ANCHOR = 0.04  # the door's threshold above the front edge of the footprint

# What lies in front of each kind of building: the kinds its loot markers may drop. A house
# drops anything but guns; shops and restaurants feed the group, the hospital heals it, the
# police and gun shops arm it. A large plot has a marker on each side of its door.
LOOT = {
    "Houses": ["Food", "Medicine", "Ammo", "Weapon_Melee"],
    "Restaurant": ["Food"],
    "Shop": ["Food", "Medicine"],
    "Hospital": ["Medicine"],
    "Police": ["Ammo", "Weapon_Remote"],
    "GunShop": ["Ammo", "Weapon_Remote"],
    "School": ["Food", "Weapon_Melee"],
}
LOOT_OUT = 0.35  # the marker's distance in front of the footprint, on the pavement


def r(v):
    return round(v, 3)


def block_rect(col, row):
    x0 = WEST + STREET + col * (BLOCK + STREET)
    y0 = SOUTH + STREET + row * (BLOCK + STREET)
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
# Which layout each block uses, by row from the south and column from the west.
PLAN = [
    ["mixed", "houses", "large", "houses", "mixed"],
    ["houses", "corner", "mixed", "corner", "large"],
    ["large", "mixed", "houses", "mixed", "houses"],
    ["mixed", "houses", None, "large", "corner"],  # None: the plaza
    ["corner", "large", "mixed", "houses", "mixed"],
]

LIBRARY_COUNTS = {
    "HospitalCount": 3,
    "PoliceCount": 3,
    "GunShopCount": 4,
    "ShopCount": 4,
    "RestaurantCount": 4,
    "SchoolCount": 3,
}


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
        xs = [w / 2 - 0.55] if size == "_2x3" else [-(w / 2 - 0.7), w / 2 - 0.7]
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


def rect_sprite(name, sprite, x0, y0, x1, y1, layer, order=0):
    return {"name": name, "position": [r((x0 + x1) / 2), r((y0 + y1) / 2)],
            "components": [{"type": "SpriteRenderer", "sprite": sprite, "sortingLayer": layer,
                            "sortingOrder": order, "size": [r(x1 - x0), r(y1 - y0)]}]}


def town(libraries):
    x0, y0, x1, y1 = WEST, SOUTH, WEST + SPAN, SOUTH + SPAN
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2

    # Grass reaches past the town's edge so that the view never ends at the last street.
    ground = [rect_sprite("Grass", "ground/grass_0", x0 - 20, y0 - 20, x1 + 20, y1 + 20,
                          "Background")]
    # Plain asphalt with one dashed centre line per street; east-west streets lie over the
    # north-south ones at the crossings.
    mid = (STREET - 1.0) / 2
    for i in range(N + 1):
        sx = x0 + i * (BLOCK + STREET)
        ground.append(rect_sprite("Street_NS_{}".format(i), "ground/asphalt_0", sx, y0, sx + STREET,
                                  y1, "Ground", 1))
        ground.append(rect_sprite("Line_NS_{}".format(i), "ground/street_v", sx + mid, y0,
                                  sx + mid + 1.0, y1, "Ground", 2))
        sy = y0 + i * (BLOCK + STREET)
        ground.append(rect_sprite("Street_EW_{}".format(i), "ground/asphalt_0", x0, sy, x1,
                                  sy + STREET, "Ground", 3))
        ground.append(rect_sprite("Line_EW_{}".format(i), "ground/street_h", x0, sy + mid, x1,
                                  sy + mid + 1.0, "Ground", 4))

    areas = []
    for row, cols in enumerate(PLAN):
        for col, kind in enumerate(cols):
            bx0, by0, bx1, by1 = block_rect(col, row)
            if kind is None:
                continue
            ground.append(rect_sprite("Pavement_{}{}".format(row, col), "ground/pavement_0", bx0,
                                      by0, bx1, by1, "Ground", 0))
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

    px0, py0, px1, py1 = block_rect(*PLAZA_BLOCK)
    plaza = rect_sprite("Plaza", "ground/plaza_1", px0, py0, px1, py1, "Ground", 0)
    # Supplies left on the plaza, on a ring around its middle: the one open place of the town
    # worth a detour, on the way to the exit.
    pcx, pcy = (px0 + px1) / 2, (py0 + py1) / 2
    plaza_loot = {"name": "PlazaLoot", "children": [
        {"name": "Loot_{}".format(i),
         "position": [r(pcx + 5.0 * math.cos(i * math.pi / 3)), r(pcy + 5.0 * math.sin(i * math.pi / 3))],
         "components": [{"type": "Props", "Food": True, "Medicine": True, "Ammo": True,
                         **({"Weapon_Remote": True} if i % 3 == 0 else {})}]}
        for i in range(6)]}
    library = {"name": "BuildLibrary",
               "components": [dict({"type": "BuildLibrary"}, **LIBRARY_COUNTS, **libraries)]}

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
                                "size": [SPAN + 20, SPAN + 20]}]}

    exit_ = {"name": "NextLevelAndSave", "layer": "Door", "position": [EXIT[0], EXIT[1]],
             "components": [{"type": "SpriteRenderer", "sprite": "world/exit_arrow",
                             "sortingLayer": "Ground", "sortingOrder": 3},
                            {"type": "BoxCollider2D", "isTrigger": True,
                             "size": [STREET, STREET]}],
             "children": [{"name": "Sign", "position": [STREET / 2 + 0.5, 0],
                           "components": [{"type": "SpriteRenderer", "sprite": "world/exit_sign",
                                           "sortingLayer": "Building"}]}]}

    return {
        "name": "Town",
        "comment": "Generated by tools/towngen/towngen.py; edit the script, not this file. The "
                   "town of level 0: walkable ground, street plan with its building areas and "
                   "library, range sensors and landmarks.",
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
            library,
            {"name": "Blocks", "children": areas},
        ],
    }


def dump(value, indent=0):
    """JSON with one entity per line where an entity has no children."""
    pad = "  " * indent
    if isinstance(value, dict) and "children" in value:
        items = []
        for k, v in value.items():
            if k == "children":
                inner = ",\n".join(dump(c, indent + 2) for c in v)
                items.append('{}  "children": [\n{}\n{}  ]'.format(pad, inner, pad))
            else:
                items.append("{}  {}: {}".format(pad, json.dumps(k), json.dumps(v)))
        return "{}{{\n{}\n{}}}".format(pad, ",\n".join(items), pad)
    return pad + json.dumps(value)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
    tdir = os.path.join(root, "templates")
    libraries, files = library_templates()
    for name, ent in files.items():
        with open(os.path.join(tdir, name + ".json"), "w") as f:
            f.write(dump(ent) + "\n")
    with open(os.path.join(tdir, "Town_Level0.json"), "w") as f:
        f.write(dump(town(libraries)) + "\n")


if __name__ == "__main__":
    main()
