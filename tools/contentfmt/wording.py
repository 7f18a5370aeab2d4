"""The interface's wording in both languages: English to Chinese. Standard library only."""

CN = {
    "Start": "开始游戏", "Continue": "继续游戏", "Options": "设置", "Help": "帮助",
    "Exit": "退出", "Replay": "回放上一局", "Volume": "音量", "Resolution": "分辨率", "Window": "窗口模式",
    "Language": "语言", "Apply": "应用", "How to play": "玩法",
    "Hold the left button: the group walks to the pointer.": "按住左键：队伍走向指针。",
    "Let go and they fight. Right button: guns or melee.": "松开后他们会自己战斗。右键：切换枪械或近战。",
    "Walk over food, medicine, ammunition and weapons.": "走过食物、药品、弹药和武器即可拾取。",
    "Click a door to go in. Reach the exit arrow to leave.": "点击门进入建筑。走到出口箭头离开本关。",
    "Click to close.": "点击关闭。", "Return": "返回游戏", "Main menu": "主菜单",
    "Nobody is left": "无人幸存", "Try again": "重新开始",
    "The road is behind you": "旅途已到终点", "Days": "天数", "Survivors": "幸存者",
    "Deaths": "死亡", "Zombies killed": "击杀僵尸", "Bosses killed": "击杀首领",
    # The level screen: the help book, the first lessons, the game-over summary, the boss
    # banner, the map's legend, and the story pages' way on.
    "Walk up to a survivor marked \"!\" to take them in.": "走到头顶有“!”的幸存者身边，就能让其入队。",
    "Each survivor eats one food every 18 s; at 0 the group starves.":
        "每名幸存者每18秒吃掉一份食物；食物为0时全队饿死。",
    "Night falls every two minutes: zombies move faster in the dark.":
        "每两分钟入夜一次：黑暗中僵尸行动更快。",
    "Hold the left button to lead the group": "按住左键，带领队伍前进",
    "Click a door to go inside": "点击门即可进入建筑",
    "Walk up to a survivor marked \"!\" to take them in": "走到头顶有“!”的幸存者身边，让其入队",
    "Right button: switch between guns and melee": "右键：切换枪械与近战",
    "Follow the arrow to the exit": "跟随箭头前往出口",
    "Days {0}   Kills {1}   Town {2} of 5": "天数 {0}   击杀 {1}   到达第 {2} 座小镇",
    "A boss is coming!": "首领来袭！",
    "Closed": "不可进入", "Houses": "民居", "Hospital": "医院", "Police": "警局",
    "Gun shop": "枪店", "School": "学校", "Restaurant": "餐馆", "Shop": "商店",
    "You": "你的队伍", "Zombie": "僵尸", "Boss": "首领",
    "Click or press Esc to go on": "点击或按 Esc 继续",
    "The road goes on in a moment": "稍后继续上路",
    "Horde": "尸潮模式", "The horde won": "尸潮吞没了你们", "Days survived": "坚持天数",
    "Best days": "最长天数", "Best kills": "最多击杀", "New best!": "新纪录！",
    # The help book's page of controls.
    "Click for the controls.": "点击查看操作方式。", "Controls": "操作方式",
    "Mouse": "鼠标", "Keyboard": "键盘", "Gamepad": "手柄",
    "Walk": "行走", "Switch weapon": "切换武器", "Pause": "暂停", "Menus": "菜单", "Doors": "进门",
    "Hold left button": "按住左键", "WASD / arrows": "WASD / 方向键", "Left stick": "左摇杆",
    "Right button": "右键", "Tab": "Tab", "X, Y, LB, RB": "X、Y、LB、RB", "Esc": "Esc",
    "Start button": "Start 键", "Click": "点击", "Arrows, Enter, Esc": "方向键、Enter、Esc",
    "D-pad, A, B": "十字键、A、B", "Click the door": "点击门", "Steer at it, Enter": "朝门走，按 Enter",
    "Steer at it, A": "朝门走，按 A",
    # The options panel's controls section.
    "Walk up": "向上走", "Walk down": "向下走", "Walk left": "向左走", "Walk right": "向右走",
    "Game menu": "游戏菜单", "Confirm": "确认", "Back": "返回", "Reset": "恢复默认",
}


def localise(entity):
    """Gives every text of the entity and its children whose wording is listed a Language
    component with both wordings. A language text is drawn half again as large as authored and
    ends with a line break, which lifts it by half a line: the authored size is taken down so
    that it shows as designed, and the entity is lowered (its collider raised) by that half
    line, so that the words and what a click finds stay where they were laid out."""
    comps = entity.get("components", [])
    for c in comps:
        if c.get("type") == "TextMesh" and c.get("text") in CN:
            if not any(x.get("type") == "Language" for x in comps):
                shown = c.get("fontSize", 24)
                c["fontSize"] = int(round(shown / 1.5))
                comps.append({"type": "Language", "EN": c["text"], "CN": CN[c["text"]]})
                half = round(int(c["fontSize"] * 1.5) * c.get("characterSize", 0.01) / 2, 3)
                x, y = (entity.get("position") or [0, 0])[:2]
                entity["position"] = [x, round(y - half, 3)]
                for b in comps:
                    if b.get("type") == "BoxCollider2D":
                        b["offset"] = [0, half]
            break
    for ch in entity.get("children", []):
        localise(ch)
    return entity
