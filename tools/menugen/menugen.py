#!/usr/bin/env python3
"""Writes the menu scenes: the splash ("Splash") and the main menu ("MainScene"), and the horde's
panels (templates "UI_HordeOver" and "UI_HordeCount", placed by tools/hordegen).

    python3 tools/menugen/menugen.py [content-dir]

The menu stands over level 0's town, seen from above the plaza with nobody in it; its panels
(the menu, the options, the help book) are interface entities drawn by "UICamera". Standard
library only.
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "contentfmt"))
from entityjson import dump  # noqa: E402
from wording import localise  # noqa: E402


def text(name, words, at, size=36, colour=None, **extra):
    c = {"type": "TextMesh", "text": words, "fontSize": size, "sortingOrder": 12}
    if colour:
        c["color"] = colour
    c.update(extra)
    return {"name": name, "position": at, "components": [c]}


def button(name, kind, words, at, width=3.2, **fields):
    """A clickable text: its collider is on the interface layer, where the pointer finds it
    through the interface camera; it sounds when the pointer comes over it."""
    b = {"type": "Button", "_btnType": kind}
    b.update(fields)
    return {"name": name, "layer": "UI", "position": at, "components": [
        {"type": "TextMesh", "text": words, "fontSize": 40, "sortingOrder": 12},
        {"type": "BoxCollider2D", "isTrigger": True, "size": [width, 0.62]},
        {"type": "AudioSource", "clip": "sfx/ui_hover", "volume": 0.6},
        b]}


def replay_button(e):
    e["components"].append({"type": "ReplayBtn"})
    return e


def panel(name, at, size, children, active=True, order=5):
    e = {"name": name, "position": at, "components": [
        {"type": "SpriteRenderer", "sprite": "ui/panel", "sortingLayer": "UI",
         "sortingOrder": order, "size": size, "color": [1, 1, 1, 0.92]}],
        "children": children}
    if not active:
        e["active"] = False
    return e


def adapt(e, scale):
    """Laid out for 16:9: the panel keeps its place near the edge on narrower screens (it slides
    in with the screen's shape) and is drawn a little smaller, so that on 900 x 700 the menu and
    the options still fit side by side."""
    e["scale"] = [scale, scale]
    e["components"].insert(0, {"type": "SelfAdaption"})
    return e


OPTIONS_SCALE = 0.74


def smaller(b, size=32):
    b["components"][0]["fontSize"] = size
    return b


def options():
    """The options panel, a template shared by the main menu and the levels' game menu. Its
    references are to the panel itself ("."), wherever it is placed."""
    # The knob's start position is the right end of the track. The slider moves the knob by the
    # pointer's world distance in the track's own units, so the track undoes the panel's scale
    # (its parts are authored that much smaller instead) and the knob stays under the pointer.
    k = OPTIONS_SCALE
    e = panel("Options", [0, 0], [6.4, 4.8], [
        text("Title", "Options", [0, 1.75], 40),
        # The close control in the top right corner; Escape closes the panel too.
        {"name": "Close", "layer": "UI", "position": [2.85, 2.05], "components": [
            {"type": "SpriteRenderer", "sprite": "ui/icon_close", "sortingLayer": "UI",
             "sortingOrder": 14},
            {"type": "BoxCollider2D", "isTrigger": True, "size": [0.55, 0.55]},
            {"type": "AudioSource", "clip": "sfx/ui_click", "volume": 0.6},
            {"type": "Button", "_btnType": "Other", "CorrelationObject": "."}]},
        text("VolumeLabel", "Volume", [-2.2, 0.9], 30),
        # The track's picture starts at its left end; the knob runs about the track's middle.
        {"name": "Track", "position": [0.6, 0.9], "scale": [round(1 / k, 4), round(1 / k, 4)],
         "children": [{"name": "Bar", "position": [round(-1.7 * k, 3), 0], "components": [
             {"type": "SpriteRenderer", "sprite": "ui/slider_track", "sortingLayer": "UI",
              "sortingOrder": 13, "size": [round(3.4 * k, 3), round(0.16 * k, 3)]}]},
                      {"name": "Knob", "layer": "UI", "position": [round(1.6 * k, 3), 0],
                       "scale": [k, k], "components": [
             {"type": "SpriteRenderer", "sprite": "ui/slider_knob", "sortingLayer": "UI",
              "sortingOrder": 14},
             {"type": "BoxCollider2D", "isTrigger": True, "size": [0.5, 0.5]},
             {"type": "AudioSource", "clip": "sfx/ui_hover", "volume": 0.6},
             {"type": "KxSlider"}]}]},
        text("ResolutionLabel", "Resolution", [-2.2, 0.1], 30),
        {"name": "Left", "layer": "UI", "position": [-0.6, 0.1], "components": [
            {"type": "SpriteRenderer", "sprite": "ui/arrow_left", "sortingLayer": "UI",
             "sortingOrder": 14},
            {"type": "BoxCollider2D", "isTrigger": True, "size": [0.5, 0.5]},
            {"type": "AudioSource", "clip": "sfx/ui_hover", "volume": 0.6},
            {"type": "ResolutionBtn", "Direction": "Left"}]},
        dict(text("Resolution", "", [0.7, 0.1], 30),
             components=[{"type": "TextMesh", "text": "", "fontSize": 30, "sortingOrder": 12},
                         {"type": "ResolutionText"}]),
        {"name": "Right", "layer": "UI", "position": [2.0, 0.1], "components": [
            {"type": "SpriteRenderer", "sprite": "ui/arrow_right", "sortingLayer": "UI",
             "sortingOrder": 14},
            {"type": "BoxCollider2D", "isTrigger": True, "size": [0.5, 0.5]},
            {"type": "AudioSource", "clip": "sfx/ui_hover", "volume": 0.6},
            {"type": "ResolutionBtn", "Direction": "Right"}]},
        text("WindowLabel", "Window", [-2.2, -0.5], 30),
        {"name": "WindowBox", "layer": "UI", "position": [0.7, -0.5], "components": [
            {"type": "SpriteRenderer", "sprite": "ui/check_off", "sortingLayer": "UI",
             "sortingOrder": 13},
            {"type": "AudioSource", "clip": "sfx/ui_click", "volume": 0.6}],
         "children": [{"name": "Check", "layer": "UI", "components": [
             {"type": "SpriteRenderer", "sprite": "ui/check_on", "sortingLayer": "UI",
              "sortingOrder": 14},
             {"type": "BoxCollider2D", "isTrigger": True, "size": [0.5, 0.5]},
             {"type": "WindowBtn"}]}]},
        text("LanguageLabel", "Language", [-2.2, -1.1], 30),
        # A button's face behind the language's name: it can be clicked, and lights up under
        # the pointer.
        {"name": "LanguageChoice", "layer": "UI", "position": [0.7, -1.1], "components": [
            {"type": "SpriteRenderer", "sprite": "ui/button", "sortingLayer": "UI",
             "sortingOrder": 11, "size": [2.4, 0.5]},
            {"type": "BoxCollider2D", "isTrigger": True, "size": [2.4, 0.5]},
            {"type": "AudioSource", "clip": "sfx/ui_click", "volume": 0.6},
            {"type": "LanguageBtn"}],
         "children": [{"name": "Name", "position": [0, 0.02], "components": [
             {"type": "TextMesh", "text": "", "fontSize": 26, "sortingOrder": 12},
             {"type": "LanguageText"}]}]},
        button("Apply", "OptionApply", "Apply", [0, -1.85], width=2.0, CorrelationObject="."),
        # Off to the side, so that down from the language still comes to Apply.
        smaller(button("ControlsOpen", "Other", "Controls", [-2.0, -1.85], width=1.6,
                       CorrelationObject="Controls")),
        controls_section(),
    ], active=False, order=8)
    # Opaque: in a level it stands over the moving world.
    e["components"][0]["color"] = [1, 1, 1, 1]
    e["components"].append({"type": "OptionsPanel"})
    e["scale"] = [k, k]
    e["comment"] = ("The options panel of the main menu and of a level's game menu. Written by "
                    "tools/menugen/menugen.py.")
    return e


# The controls section: each action a player may bind, its key and its pad button.
BINDABLE = [("Up", "Walk up"), ("Down", "Walk down"), ("Left", "Walk left"),
            ("Right", "Walk right"), ("Weapon", "Switch weapon"), ("Menu", "Game menu"),
            ("Confirm", "Confirm"), ("Back", "Back")]


def binding_button(name, action, pad, at):
    """A button's face showing what the action is bound to; a press waits for a key."""
    return {"name": name, "layer": "UI", "position": at, "components": [
        {"type": "SpriteRenderer", "sprite": "ui/button", "sortingLayer": "UI",
         "sortingOrder": 11, "size": [1.6, 0.32]},
        {"type": "BoxCollider2D", "isTrigger": True, "size": [1.6, 0.32]},
        {"type": "AudioSource", "clip": "sfx/ui_click", "volume": 0.6},
        {"type": "BindingBtn", "Action": action, "Pad": pad}],
        "children": [{"name": "Name", "position": [0, 0.02], "components": [
            {"type": "TextMesh", "text": "", "fontSize": 22, "sortingOrder": 12}]}]}


def controls_section():
    """Shown in the panel's place by its Controls button; the panel's other controls hide
    meanwhile. Back (or Escape) returns to them."""
    rows = [text("Title", "Controls", [0, 1.95], 36),
            text("HeadKey", "Keyboard", [0.3, 1.5], 24),
            text("HeadPad", "Gamepad", [2.05, 1.5], 24)]
    for i, (action, words) in enumerate(BINDABLE):
        y = round(1.1 - 0.37 * i, 2)
        rows.append(text(action + "Label", words, [-1.95, y], 24))
        rows.append(binding_button(action + "Key", action, False, [0.3, y]))
        rows.append(binding_button(action + "Pad", action, True, [2.05, y]))
    reset = button("Reset", "Other", "Reset", [-1.4, -2.05], width=2.4)
    reset["components"].append({"type": "BindingsReset"})
    rows.append(reset)
    rows.append(button("Back", "Other", "Back", [1.4, -2.05], width=2.4,
                       CorrelationObject="Controls"))
    for r in rows[-2:]:
        smaller(r)
    return {"name": "Controls", "active": False,
            "components": [{"type": "ControlsSection"}], "children": rows}


INK = [0.1, 0.1, 0.12, 1]
FAINT = [0.3, 0.3, 0.35, 1]

# The controls page: what each of the three devices does, a row a task.
CONTROLS = [
    ("Walk", "Hold left button", "WASD / arrows", "Left stick"),
    ("Switch weapon", "Right button", "Tab", "X, Y, LB, RB"),
    ("Pause", "Esc", "Esc", "Start button"),
    ("Menus", "Click", "Arrows, Enter, Esc", "D-pad, A, B"),
    ("Doors", "Click the door", "Steer at it, Enter", "Steer at it, A"),
]


def controls_page():
    """The help book's page of controls, a template shared by the main menu's book and the
    levels'. It fits a book 8 units wide and 5 high."""
    columns = [-2.85, -1.0, 0.95, 2.85]
    rows = [text("Title", "Controls", [0, 2.0], 40, INK)]
    for x, head in zip(columns[1:], ("Mouse", "Keyboard", "Gamepad")):
        rows.append(text("Head" + head, head, [x, 1.3], 26, FAINT))
    # The keyboard's and the gamepad's cells are written from the bindings of the moment.
    lines = ["Walk", "Weapon", "Pause", "Menus", "Doors"]
    for i, row in enumerate(CONTROLS):
        y = round(0.75 - 0.52 * i, 2)
        for k, (x, words) in enumerate(zip(columns, row)):
            cell = text("Row{}_{}".format(i, k), words, [x, y], 22, INK)
            if k >= 2 and (i, k) != (0, 3):
                cell["components"].append({"type": "BindingsText", "Line": lines[i],
                                           "Pad": k == 3})
            rows.append(cell)
    rows.append(text("Close", "Click to close.", [0, -2.0], 24, FAINT))
    return {"name": "Controls", "active": False,
            "comment": "The help book's page of controls. Written by tools/menugen/menugen.py.",
            "children": rows}


# Where the plaza lies in level 0's town.
MENU_PLAZA_Y = 57.5


def scene():
    ui = {"name": "UI", "children": [
        {"name": "UICamera", "components": [{"type": "Camera", "orthographicSize": 3.6,
                                             "depth": 1, "clear": False}]},
        {"name": "Logo", "position": [0, 2.45], "components": [
            {"type": "SpriteRenderer", "sprite": "ui/logo", "sortingLayer": "UI",
             "sortingOrder": 4}]},
        adapt(panel("MenuPanel", [-3.5, -0.9], [4.2, 4.9], [
            button("Start", "Start", "Start", [0, 1.86]),
            button("Continue", "Continue", "Continue", [0, 1.24]),
            horde_button("Horde", "Horde", [0, 0.62]),
            button("Option", "Option", "Options", [0, 0], CorrelationObject="UI/Options"),
            button("Help", "Help", "Help", [0, -0.62], CorrelationObject="UI/UI_Book"),
            # The last run played again, from its replay.
            replay_button(button("Replay", "Other", "Replay", [0, -1.24])),
            button("Exit", "Exit", "Exit", [0, -1.86]),
        ]), 0.85),
        {"template": "UI_Options", "name": "Options", "position": [2.9, -0.9],
         "components": [{"type": "SelfAdaption"}]},
        {"name": "UI_Book", "layer": "UI", "active": False, "position": [0, -0.2], "components": [
            {"type": "SpriteRenderer", "sprite": "ui/panel_light", "sortingLayer": "UI",
             "sortingOrder": 9, "size": [8.0, 5.0]},
            {"type": "BoxCollider2D", "isTrigger": True, "size": [8.0, 5.0]},
            {"type": "UI_Book", "Menu": "UI/MenuPanel",
             "Pages": ["UI/UI_Book/Play", "UI/UI_Book/Controls"]}],
         "children": [
             {"name": "Play", "children": [
                 text("Title", "How to play", [0, 2.0], 40, INK),
                 text("Line1", "Hold the left button: the group walks to the pointer.", [0, 1.1],
                      26, INK),
                 text("Line2", "Let go and they fight. Right button: guns or melee.", [0, 0.5],
                      26, INK),
                 text("Line3", "Walk over food, medicine, ammunition and weapons.", [0, -0.1], 26,
                      INK),
                 text("Line4", "Click a door to go in. Reach the exit arrow to leave.", [0, -0.7],
                      26, INK),
                 text("Line5", "Click for the controls.", [0, -1.8], 24, FAINT)]},
             {"template": "UI_ControlsPage", "name": "Controls"}]},
    ]}
    mouse = {"name": "Mouse", "components": [
        {"type": "Mouse", "HiddenDefaultCursor": True, "PromptFrequency": 0.2,
         "PromptRetainTime": 0.5}],
        "children": [
            {"name": n, "components": [
                {"type": "SpriteRenderer", "sprite": s, "sortingLayer": "UI", "sortingOrder": 100},
                {"type": "MouseFollow"}]}
            for n, s in (("MouseFunction", "ui/cursor_function"), ("MouseGame", "ui/cursor_game"),
                         ("MouseNoClick", "ui/cursor_stop"))] + [
            {"name": "ClickMarker", "active": False, "components": [
                {"type": "SpriteRenderer", "sprite": "ui/click_marker", "sortingLayer": "Ground",
                 "sortingOrder": 10}]}]}
    return {
        "comment": "The main menu, over level 0's empty town: a peaceful scene whose run controller "
                   "reads the saved level. Written by tools/menugen/menugen.py.",
        "entities": [
            # The camera drifts a share of the pointer's world position from the origin, so
            # the town is moved to put the plaza there: the menu opens over it and stays.
            {"template": "Town_Menu", "name": "Town", "position": [0, -MENU_PLAZA_Y]},
            {"name": "GameControl", "components": [
                {"type": "GameControl", "_IsPeaceful": True}, {"type": "_Const"},
                {"type": "GameSetting"}, {"type": "FontControl"},
                # The town's loot markers drop their items here too.
                {"type": "PropsLibrary", "Medicine": "Prop_Medicine_Ground",
                 "Food": "Prop_Food_Ground", "Ammo": "Prop_Ammo_Ground",
                 "Melee": "Prop_Melee_Ground", "Remote": "Prop_Remote_Ground"}]},
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
             "components": [{"type": "Camera", "orthographicSize": 7},
                            {"type": "LookMouse", "MoveRange": 0.04, "SmoothTime": 0.6}]},
            {"name": "BGM", "components": [
                {"type": "AudioSource", "clip": "music/menu", "loop": True, "playOnAwake": True,
                 "volume": 0.5},
                {"type": "AudioControl"}]},
            mouse, ui]}


def horde_button(name, words, at, width=3.2):
    """An Other button whose click starts a fresh horde."""
    b = button(name, "Other", words, at, width)
    b["components"].append({"type": "HordeStart"})
    return b


def horde_over():
    """The horde's game-over panel: the run's days and kills beside the local best scores. The
    horde (HordeMode) writes the figures and shows "New best!" when the run beat one."""
    ink = [0.95, 0.35, 0.3, 1]
    children = [text("Title", "The horde won", [0, 1.35], 36, ink, sortingOrder=22)]
    rows = [("Days survived", "Days"), ("Zombies killed", "Kills"), ("Best days", "BestDays"),
            ("Best kills", "BestKills")]
    for i, (label, field) in enumerate(rows):
        y = 0.7 - 0.45 * i
        children.append(text(field + "Label", label, [-0.9, y], 26, sortingOrder=22))
        children.append(text(field, "0", [1.5, y], 26, sortingOrder=22))
    children.append(dict(text("NewBest", "New best!", [0, -1.1], 26, [1, 0.85, 0.3, 1],
                              sortingOrder=22), active=False))
    again = horde_button("Again", "Try again", [0, -1.6])
    menu = button("Menu", "ExitToMenu", "Main menu", [1.7, -1.6], width=1.8)
    again["position"] = [-1.2, -1.6]
    again["components"][1]["size"] = [1.8, 0.62]
    for b in (again, menu):
        b["components"][0]["fontSize"] = 30
        b["components"][0]["sortingOrder"] = 22
    children += [again, menu]
    p = panel("HordeOver", [0, 0], [5.6, 4.2], children, active=False, order=20)
    return p


def horde_count():
    """The live count of the horde on the game screen, under the counters; HordeMode writes
    it in the interface's language."""
    return {"name": "HordeCount", "position": [-5.6, 2.55], "components": [
        {"type": "SelfAdaption"},
        {"type": "TextMesh", "text": "", "fontSize": 28, "anchor": "MiddleLeft",
         "alignment": "Left", "color": [0.95, 0.45, 0.4, 1]}]}


def splash():
    return {
        "comment": "The splash: the logo for three seconds, then the main menu. Written by "
                   "tools/menugen/menugen.py.",
        "entities": [
            {"name": "Steamworks", "components": [{"type": "Steamworks_Kx"}]},
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
             "components": [{"type": "Camera", "orthographicSize": 3.6}]},
            {"name": "Logo", "components": [
                {"type": "SpriteRenderer", "sprite": "ui/logo", "sortingLayer": "UI",
                 "color": [1, 1, 1, 1]},
                {"type": "TransparencyTransitions"}, {"type": "Logo"}]}]}


def statistics():
    rows = [("Days", "DaysCount"), ("Survivors", "SurvivorCount"), ("Deaths", "DeathCount"),
            ("Zombies killed", "KillZombieCount"), ("Bosses killed", "KillBossCount")]
    children = [text("Title", "The road is behind you", [0, 1.9], 44)]
    for i, (label, field) in enumerate(rows):
        y = 1.0 - 0.6 * i
        children.append(text(label.replace(" ", ""), label, [-1.2, y], 32))
        children.append(text(field, "0", [1.6, y], 32))
    children.append(button("Menu", "ExitToMenu", "Main menu", [0, -2.3]))
    stats = {"type": "Statistics"}
    stats.update({f: "UI/Page/" + f for _, f in rows})
    return {
        "comment": "The end of a run: its five numbers. Written by tools/menugen/menugen.py.",
        "entities": [
            {"name": "GameControl", "components": [
                {"type": "GameControl", "_IsPeaceful": True}, {"type": "_Const"},
                {"type": "GameSetting"}, {"type": "FontControl"}]},
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
             "components": [{"type": "Camera", "orthographicSize": 3.6}]},
            {"name": "Numbers", "components": [stats]},
            dict(scene()["entities"][4]),  # the cursor
            {"name": "UI", "children": [
                {"name": "UICamera", "components": [{"type": "Camera", "orthographicSize": 3.6,
                                                     "depth": 1, "clear": False}]},
                panel("Page", [0, 0], [7.0, 6.0], children)]}]}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
    panel_ = localise(options())
    comment = panel_.pop("comment")
    with open(os.path.join(root, "templates", "UI_Options.json"), "w") as f:
        f.write(dump(dict({"name": panel_.pop("name"), "comment": comment}, **panel_)) + "\n")
    page = localise(controls_page())
    comment = page.pop("comment")
    with open(os.path.join(root, "templates", "UI_ControlsPage.json"), "w") as f:
        f.write(dump(dict({"name": page.pop("name"), "comment": comment}, **page)) + "\n")
    for name, sc in (("MainScene", scene()), ("Splash", splash()), ("Statistics", statistics())):
        for e in sc["entities"]:
            localise(e)
        with open(os.path.join(root, "scenes", name + ".json"), "w") as f:
            f.write("{\n" + '  "comment": ' + json.dumps(sc["comment"]) + ',\n  "entities": [\n' +
                    ",\n".join(dump(e, 2) for e in sc["entities"]) + "\n  ]\n}\n")
    for name, t in (("UI_HordeOver", horde_over()), ("UI_HordeCount", horde_count())):
        t["comment"] = "Written by tools/menugen/menugen.py; edit the script, not this file."
        with open(os.path.join(root, "templates", name + ".json"), "w") as f:
            f.write(dump(localise(t), 0) + "\n")


if __name__ == "__main__":
    main()
