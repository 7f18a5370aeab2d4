#!/usr/bin/env python3
"""Writes the indoor room templates (content/templates/Room_<Kind>_<n>.json).

A room is built at the room creator's position, far from the town. It carries its own walkable
ground (NavWalkableArea) and range sensors, a floor, four walls with colliders, furniture that
cuts holes in the walkable ground, the way out (a door tagged "RoomDoor"), and its two content
containers: "Indoor_Drops" with loot markers and "Indoor_Roles" with role markers.

Usage: roomgen.py [CONTENT_DIR]   (default: the repository's content/)
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "contentfmt"))
from entityjson import dump  # noqa: E402

UNIT = 50.0  # logical pixels of the generated art per world unit

# Footprints of the furniture pictures, in logical pixels (tools/artgen/World.cpp).
FURNITURE = {
    "bed": (32, 54), "bed_double": (56, 56), "hospital_bed": (32, 54), "table": (44, 34),
    "chair": (14, 22), "shelf": (50, 40), "shop_shelf": (50, 40), "counter": (80, 30),
    "desk": (48, 34), "school_desk": (30, 26), "blackboard": (70, 36), "sofa": (60, 34),
    "fridge": (24, 44), "stove": (30, 30), "medicine_cabinet": (34, 44), "gun_rack": (50, 36),
    "locker": (40, 44), "crate": (24, 24), "plant": (18, 30),
}

# What the loot markers of each kind may drop. The town's food is mostly indoors: a group
# that walks past the doors finds little to eat (tools/towngen, LOOT).
LOOT = {
    "Houses": ["Food", "Medicine"],
    "Hospital": ["Medicine", "Food"],
    "Police": ["Ammo", "Weapon_Remote", "Weapon_Melee"],
    "GunShop": ["Ammo", "Weapon_Remote"],
    "School": ["Food", "Weapon_Melee"],
    "Restaurant": ["Food"],
    "Shop": ["Food", "Ammo"],
}

# Per kind, two layouts: (width, height, floor, furniture [(name, x, y)], loot [(x, y)],
# role markers [(x, y)]). Positions are relative to the room's centre, where the group arrives,
# so the middle stays clear.
ROOMS = {
    "Houses": [
        (10, 7, "floor_wood",
         [("bed_double", -3.8, 1.6), ("sofa", 2.5, 2.4), ("table", 2.6, -1.2), ("chair", 3.5, -1.1),
          ("plant", -4.3, -2.6), ("shelf", -1.0, 2.5)],
         [(-2.5, 1.8), (3.8, 2.3), (1.6, -1.6)],
         [(-3.0, -1.5), (3.5, 0.6), (0.5, 2.0)]),
        (10, 7, "floor_carpet",
         [("bed", -4.2, 1.2), ("fridge", 4.3, 2.3), ("stove", 3.4, 2.4), ("table", -1.5, -1.6),
          ("sofa", 0.8, 2.4), ("plant", 4.3, -2.6)],
         [(-3.2, 2.2), (2.4, 2.2), (-0.4, -1.9)],
         [(-3.5, -1.8), (3.2, -0.8), (-1.0, 1.8)]),
    ],
    "Hospital": [
        (14, 9, "floor_hospital",
         [("hospital_bed", -5.6, 2.4), ("hospital_bed", -4.4, 2.4), ("hospital_bed", -3.2, 2.4),
          ("medicine_cabinet", 4.5, 3.2), ("medicine_cabinet", 5.4, 3.2), ("desk", 4.6, -2.6),
          ("plant", -6.2, -3.4)],
         [(-5.0, 0.9), (5.0, 2.2), (3.2, -2.8), (-2.0, 3.0)],
         [(-4.0, -2.5), (4.5, 0.5), (0.5, 3.0), (-5.5, 0.0)]),
        (14, 9, "floor_hospital",
         [("hospital_bed", 3.4, 2.4), ("hospital_bed", 4.6, 2.4), ("hospital_bed", 5.8, 2.4),
          ("counter", -4.4, 2.8), ("medicine_cabinet", -6.1, 3.2), ("locker", -5.6, -3.3),
          ("crate", 5.8, -3.4)],
         [(-4.4, 1.8), (4.6, 0.9), (-3.5, -3.1), (2.0, -3.0)],
         [(4.0, -1.8), (-4.0, -1.2), (0.0, 3.0), (5.5, 0.2)]),
    ],
    "Police": [
        (12, 8, "floor_concrete",
         [("desk", -3.8, 2.4), ("desk", -1.6, 2.4), ("chair", -3.8, 1.6), ("locker", 4.6, 2.8),
          ("locker", 3.7, 2.8), ("gun_rack", 4.3, -2.3), ("crate", -5.0, -2.9)],
         [(-2.7, 1.3), (4.3, 1.6), (3.0, -2.8), (-4.4, -1.8)],
         [(-3.0, -1.5), (3.5, 0.0), (0.5, 2.5)]),
        (12, 8, "floor_concrete",
         [("counter", 0.0, 2.8), ("gun_rack", -4.4, 2.7), ("locker", 5.0, 2.8), ("desk", 4.0, -2.4),
          ("crate", -5.0, -2.9), ("crate", -4.5, -2.9)],
         [(-4.4, 1.7), (2.0, 2.5), (4.6, -1.3), (-2.6, -2.8)],
         [(3.8, 0.8), (-3.5, -0.8), (-1.5, 2.4)]),
    ],
    "GunShop": [
        (9, 7, "floor_concrete",
         [("gun_rack", -3.0, 2.4), ("gun_rack", -1.4, 2.4), ("counter", 2.5, 2.3), ("crate", 3.7, -2.5),
          ("crate", 3.2, -2.6)],
         [(-2.2, 1.4), (2.5, 1.4), (-3.2, -2.4)],
         [(2.8, -0.6), (-2.6, -0.8)]),
        (9, 7, "floor_wood",
         [("counter", -2.2, 2.3), ("gun_rack", 2.6, 2.4), ("shop_shelf", -3.3, -2.3), ("crate", 3.5, -2.6)],
         [(2.6, 1.4), (-0.8, 2.4), (-2.0, -2.6)],
         [(-2.8, 0.6), (2.8, -1.0)]),
    ],
    "School": [
        (14, 9, "floor_wood",
         [("blackboard", 0.0, 3.4), ("school_desk", -3.5, 1.2), ("school_desk", -2.0, 1.2),
          ("school_desk", 2.0, 1.2), ("school_desk", 3.5, 1.2), ("desk", -5.0, 3.0),
          ("shelf", 5.5, 3.2), ("plant", -6.2, -3.4)],
         [(-2.8, 2.4), (4.5, 2.5), (-5.0, -2.8), (5.0, -2.6)],
         [(-4.5, -1.2), (4.5, -0.8), (0.0, 2.4), (-1.0, -3.0)]),
        (14, 9, "floor_carpet",
         [("shelf", -5.0, 3.2), ("shelf", -3.8, 3.2), ("table", 3.0, 1.5), ("table", 3.0, -2.2),
          ("chair", 2.2, 1.6), ("chair", 2.2, -2.1), ("locker", 5.8, 3.2), ("sofa", -4.5, -3.2)],
         [(-4.4, 2.2), (4.2, 1.4), (4.2, -2.4), (-2.4, -2.8)],
         [(-4.6, 0.2), (5.0, -0.6), (0.5, 3.0), (0.8, -3.1)]),
    ],
    "Restaurant": [
        (11, 8, "floor_kitchen",
         [("counter", -3.2, 2.8), ("stove", -1.4, 3.0), ("fridge", 0.0, 3.1), ("table", 2.8, 0.8),
          ("table", 2.8, -2.2), ("chair", 3.8, 0.9), ("chair", 3.8, -2.1)],
         [(-3.0, 1.9), (1.4, 2.6), (2.0, -2.7), (-3.8, -2.6)],
         [(-2.5, -1.4), (4.2, -0.6), (-4.2, 0.4)]),
        (11, 8, "floor_kitchen",
         [("table", -3.0, 1.0), ("table", -3.0, -2.0), ("chair", -2.1, 1.1), ("chair", -2.1, -1.9),
          ("counter", 3.2, 2.8), ("stove", 4.5, 3.0), ("fridge", 1.6, 3.1)],
         [(-4.2, 2.6), (3.0, 1.9), (3.8, -2.6), (-1.0, -2.8)],
         [(2.5, -1.2), (-4.2, -0.5), (0.2, 2.6)]),
    ],
    "Shop": [
        (10, 7, "floor_concrete",
         [("shop_shelf", -3.0, 2.4), ("shop_shelf", -1.8, 2.4), ("shop_shelf", 2.6, 2.4),
          ("counter", 3.0, -2.2), ("crate", -4.0, -2.6)],
         [(-2.4, 1.4), (2.6, 1.4), (1.6, -2.6), (-3.0, -2.4)],
         [(-3.6, 0.0), (3.8, 0.4)]),
        (10, 7, "floor_wood",
         [("shop_shelf", -3.5, 0.6), ("shop_shelf", -3.5, -1.6), ("shop_shelf", 3.5, 0.6),
          ("counter", 0.5, 2.6), ("fridge", 4.3, 2.4), ("plant", -4.3, 2.5)],
         [(-2.3, 0.0), (2.4, -0.4), (-0.8, 2.6), (3.0, -2.5)],
         [(-2.2, -2.5), (2.2, 1.8)]),
    ],
}

WALL = 0.5  # thickness of the wall colliders, outside the floor
DOOR_W = 1.2


def r(v):
    return round(v, 3)


def sprite(name, x, y, spr, layer, order=0, size=None):
    comp = {"type": "SpriteRenderer", "sprite": spr, "sortingLayer": layer, "sortingOrder": order}
    if size:
        comp["size"] = [r(size[0]), r(size[1])]
    return {"name": name, "position": [r(x), r(y)], "components": [comp]}


def wall(name, x, y, w, h):
    return {"name": name, "layer": "Scene", "position": [r(x), r(y)],
            "components": [{"type": "BoxCollider2D", "size": [r(w), r(h)]}]}


def furniture(i, name, x, y):
    pw, ph = FURNITURE[name]
    w, h = pw / UNIT, ph / UNIT
    # The picture's pivot sits near its bottom; the footprint is its lower part, as seen from
    # above, and the navigation map goes around it.
    return {"name": "{}_{}".format(name, i), "tag": "Scene", "layer": "Scene",
            "position": [r(x), r(y)],
            "components": [{"type": "SpriteRenderer", "sprite": "room/" + name,
                            "sortingLayer": "Building"},
                           {"type": "AutoLayering"},
                           {"type": "BoxCollider2D", "offset": [0, r(h * 0.3)],
                            "size": [r(w * 0.9), r(h * 0.6)]},
                           {"type": "NavObstacle"}]}


def sensor(name, comp, layer, w, h):
    return {"name": name, "layer": layer,
            "components": [{"type": comp},
                           {"type": "Rigidbody2D", "mass": 1000, "linearDamping": 1000},
                           {"type": "BoxCollider2D", "isTrigger": True, "size": [w + 2, h + 2]}]}


def room(kind, n, layout):
    w, h, floor, furn, loot, roles = layout
    hw, hh = w / 2.0, h / 2.0
    children = [
        sprite("Floor", 0, 0, "room/" + floor, "Ground", 0, (w, h)),
        sprite("Wall_Top", 0, hh, "room/wall_h", "Building", 0, (w + 0.32, 0.6)),
        sprite("Wall_Left", -hw - 0.08, 0, "room/wall_v", "Building", 1, (0.16, h)),
        sprite("Wall_Right", hw + 0.08, 0, "room/wall_v", "Building", 1, (0.16, h)),
        sprite("Wall_Bottom_L", -(hw + DOOR_W / 2) / 2 - 0.04, -hh - 0.3, "room/wall_h", "Top", 0,
               (hw - DOOR_W / 2 + 0.16, 0.6)),
        sprite("Wall_Bottom_R", (hw + DOOR_W / 2) / 2 + 0.04, -hh - 0.3, "room/wall_h", "Top", 0,
               (hw - DOOR_W / 2 + 0.16, 0.6)),
        wall("Collider_Top", 0, hh + WALL / 2, w + 2 * WALL, WALL),
        wall("Collider_Bottom", 0, -hh - WALL / 2, w + 2 * WALL, WALL),
        wall("Collider_Left", -hw - WALL / 2, 0, WALL, h + 2 * WALL),
        wall("Collider_Right", hw + WALL / 2, 0, WALL, h + 2 * WALL),
        sensor("Range_Survivors", "Range_GetSurvivors", "SurvivorSensor", w, h),
        sensor("Range_Zombies", "Range_GetZombies", "Sensor", w, h),
        {"name": "Window", "position": [r(-hw / 2), r(hh + 0.3)],
         "components": [{"type": "SpriteRenderer", "sprite": "room/window", "sortingLayer": "Building",
                         "sortingOrder": 1}]},
        # The way out: arming it and touching it takes the group back to the building's door.
        {"name": "RoomDoor", "tag": "RoomDoor", "layer": "Door", "position": [0, r(-hh)],
         "components": [{"type": "SpriteRenderer", "sprite": "room/door_exit",
                         "sortingLayer": "Ground", "sortingOrder": 2},
                        {"type": "IndoorPortal", "BuildTag": kind},
                        {"type": "BoxCollider2D", "isTrigger": True, "offset": [0, 0.45],
                         "size": [DOOR_W, 0.9]}],
         "children": [{"name": "UI_Door", "active": False, "position": [0, 1.1],
                       "rotation": 180,
                       "components": [{"type": "SpriteRenderer", "sprite": "ui/door_enter",
                                       "sortingLayer": "Top"}]}]},
    ]
    for i, (name, x, y) in enumerate(furn):
        children.append(furniture(i, name, x, y))
    children.append({"name": "Indoor_Drops", "tag": "Indoor_Drops",
                     "components": [{"type": "SL_Group", "_Type": "Props"}],
                     "children": [{"name": "Loot_{}".format(i), "position": [r(x), r(y)],
                                   "components": [dict({"type": "Props"},
                                                       **{k: True for k in LOOT[kind]})]}
                                  for i, (x, y) in enumerate(loot)]})
    children.append({"name": "Indoor_Roles", "tag": "Indoor_Roles",
                     "components": [{"type": "SL_Group", "_Type": "Role"}],
                     "children": [{"template": "RoleCreator_Room", "name": "Role_{}".format(i),
                                   "position": [r(x), r(y)]}
                                  for i, (x, y) in enumerate(roles)]})
    # The floor less a margin: the navigation map keeps centres an agent radius further in.
    m = 0.05
    outline = [[r(-hw + m), r(-hh + m)], [r(hw - m), r(-hh + m)], [r(hw - m), r(hh - m)],
               [r(-hw + m), r(hh - m)]]
    name = "Room_{}_{}".format(kind, n)
    return name, {
        "name": name,
        "comment": "Generated by tools/roomgen/roomgen.py; edit the script, not this file.",
        "components": [{"type": "NavWalkableArea", "outlines": [{"points": outline}]}],
        "children": children,
    }


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
    tdir = os.path.join(root, "templates")
    index = {}
    for kind, layouts in ROOMS.items():
        for n, layout in enumerate(layouts):
            name, ent = room(kind, n, layout)
            index.setdefault(kind, []).append(name)
            with open(os.path.join(tdir, name + ".json"), "w") as f:
                f.write(dump(ent) + "\n")
    # The room creator's list, for the level scenes.
    print(json.dumps([{"_BuildTag": k, "RoomList": v} for k, v in index.items()]))


if __name__ == "__main__":
    main()
