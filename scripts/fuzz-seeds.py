#!/usr/bin/env python3
"""Writes the fuzz targets' starting corpora into OUT/<target>/, from the shipped content.

  scripts/fuzz-seeds.py CONTENT_DIR OUT_DIR
"""
import base64
import json
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import monkey_input  # noqa: E402


def put(out, target, name, data):
    d = os.path.join(out, target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def content_seeds(content, out):
    # Each shipped file behind the line naming it, as the content target reads its input.
    for top, _, files in os.walk(content):
        for f in sorted(files):
            path = os.path.join(top, f)
            rel = os.path.relpath(path, content).replace(os.sep, "/")
            with open(path, "rb") as fh:
                put(out, "content", rel.replace("/", "__"), rel.encode() + b"\n" + fh.read())


def named_templates(value, names, found):
    # Every string in a file that names a template, in the order met.
    if isinstance(value, dict):
        for v in value.values():
            named_templates(v, names, found)
    elif isinstance(value, list):
        for v in value:
            named_templates(v, names, found)
    elif isinstance(value, str) and value in names and value not in found:
        found.append(value)


def content_files_seeds(content, out):
    # A scene placing one template, behind the files of that template and those it names;
    # and small hand-made sets that include each other.
    tdir = os.path.join(content, "templates")
    names = {f[:-5] for f in os.listdir(tdir) if f.endswith(".json")}
    for name in sorted(names):
        found = [name]
        for t in found:
            if len(found) > 6:
                break
            with open(os.path.join(tdir, t + ".json")) as fh:
                named_templates(json.load(fh), names, found)
        scene = json.dumps({"entities": [{"template": name, "position": [0, 0]}]})
        parts = ["=== scenes/Fuzz.json\n" + scene]
        for t in found[:7]:
            with open(os.path.join(tdir, t + ".json")) as fh:
                parts.append(f"=== templates/{t}.json\n" + fh.read().rstrip("\n"))
        put(out, "content_files", name, "\n".join(parts))
    pair = ('=== scenes/Fuzz.json\n{"entities":[{"template":"A"}]}\n'
            '=== templates/A.json\n{"name":"A","children":[{"template":"B"}]}\n'
            '=== templates/B.json\n{"name":"B","children":[{"name":"C"}]}')
    put(out, "content_files", "pair", pair)


def walk_entities(entities, prefix, found):
    for e in entities:
        if not isinstance(e, dict) or "name" not in e:
            continue
        path = prefix + e["name"]
        for c in e.get("components", []):
            for field, value in c.items():
                if field != "type":
                    found.append(f"{path}:{c['type']}.{field}={json.dumps(value)}")
        walk_entities(e.get("children", []), path + "/", found)


def set_seeds(content, out):
    # Every authored value of level 0, as --set would give it again.
    with open(os.path.join(content, "scenes", "Level_0.json")) as f:
        scene = json.load(f)
    found = []
    walk_entities(scene["entities"], "", found)
    found.append("SurvivorGroup:SurvivorGroup.Food=10")
    for i, s in enumerate(found):
        put(out, "set", f"{i:04d}", s)


def input_seeds(out):
    put(out, "input", "readme", "0.5 hold 3 2\n2 move -4 1\n4 release\n5 rclick\n6 key Escape\n"
        "6.5 key Escape\n7 click 1 1\n# a comment\n\n")
    put(out, "input", "keys", "0.5 keydown W\n0.6 keydown D\n1 key Enter\n1.5 keyup W\n"
        "2 key Tab\n2.5 key Escape\n3 key Down\n3.2 key Enter\n4 keyup D\n")
    put(out, "input", "pad", "0.5 stick 0.7 0.7\n1 pad A\n1.5 pad X\n2 stick 0 0\n"
        "2.5 pad Start\n3 paddown DpadDown\n3.2 padup DpadDown\n3.5 pad B\n")
    for seed in range(8):
        put(out, "input", f"monkey{seed}", monkey_input.script(random.Random(seed), 20.0))


def save_seeds(out):
    skin = {"_Index": 2, "_Name": "Head_2"}
    survivor = {
        "Gender": 1, "Profession": 3, "IsBigSurvivor": False,
        "Postion": {"x": 1.5, "y": -2.0, "z": 0.0}, "Exp": 12.5, "UpgradeExp": 40.0,
        "ExpGrowPre": 10, "Level": 2, "Health": 80, "HealthGrowPre": 5, "AtkGrowPre": 3,
        "HealthValue": 100, "SkinList": [skin, {"_Index": 0, "_Name": "Body_0"}], "AI_ATK": 12,
        "AI_RemoteWeaponLevel": 1, "AI_MeleeIndex": 0, "AI_RemoteIndex": 2,
        "AI_AttackRange": 1.2, "AI_ShotRange": 6.0, "RI_HeadIndex": 1, "RI_BodyIndex": 2,
        "RI_LegIndex": 3,
    }
    group = {
        "Ammo": 30, "Food": 12, "Day": 3, "IsNight": True, "DayTime": 41.5,
        "SurvivorGroup": [survivor, dict(survivor, Gender=2, SkinList=[])], "DeathCount": 1,
        "KillZombieCount": 57, "KillBossCount": 0, "MaxLvCount": 1,
    }
    records = {
        "save_gamecontrol": [{"Level": 0}, {"Level": 3}],
        "save_survivorgroup": [group, dict(group, SurvivorGroup=[])],
        "save_gamesetting": [{"Volume": 1.0, "ResolutionIndex": -1, "IsWindow": False,
                              "_LanguageType": 0},
                             {"Volume": 0.25, "ResolutionIndex": 2, "IsWindow": True,
                              "_LanguageType": 1}],
    }
    # Continue reads both files of a level exit: the level record, a line "--", the group.
    for i, (control, grp) in enumerate([({"Level": 1}, group), ({"Level": 4}, group),
                                        ({"Level": 2}, dict(group, SurvivorGroup=[])),
                                        ({"Level": 5}, group), ({"Level": 0}, group)]):
        c = json.dumps(control, separators=(",", ":"))
        g = json.dumps(grp, separators=(",", ":"))
        put(out, "continue", f"record{i}", c + "\n--\n" + g)
        put(out, "continue", f"file{i}", base64.b64encode(c.encode()) + b"\n--\n" +
            base64.b64encode(g.encode()))
    for target, recs in records.items():
        for i, r in enumerate(recs):
            text = json.dumps(r, separators=(",", ":"))
            put(out, target, f"record{i}", text)
            # The target also reads its input as the file itself: a real file's Base64.
            put(out, target, f"file{i}", base64.b64encode(text.encode()))


def args_seeds(out):
    # Command lines, one argument a line, as the args target reads them.
    lines = [
        ["--level", "0", "--frames", "2", "--report", "r.json"],
        ["--continue", "--trace", "t.txt", "--report", "r.json"],
        ["--level", "1", "--bot", "--bot-record", "b.txt", "--seed", "7"],
        ["--level", "0", "--input", "script", "--report", "script"],
        ["--level", "0", "--input", "bad"],
        ["--level", "0", "--set", "SurvivorGroup:SurvivorGroup.Food=10", "--watch",
         "SurvivorGroup:SurvivorGroup.Food", "--watch", "Nope:SurvivorGroup.Food"],
        ["--scene", "MainScene", "--frames", "1", "--screenshot", "s.png", "--window", "800x600"],
        ["--level", "2", "--fps", "30", "--seconds", "1", "--data-dir", "d", "--content", "content"],
        ["--scene", "Story", "--report", "GameControl.json", "--data-dir", "data"],
        ["--level", "0", "--bot-record", "b.txt"],
        ["--help"],
    ]
    for i, a in enumerate(lines):
        put(out, "args", f"line{i}", "\n".join(a))


def main():
    content, out = sys.argv[1], sys.argv[2]
    content_seeds(content, out)
    content_files_seeds(content, out)
    set_seeds(content, out)
    input_seeds(out)
    save_seeds(out)
    args_seeds(out)


if __name__ == "__main__":
    main()
