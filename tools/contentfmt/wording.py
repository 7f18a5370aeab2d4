"""The interface's wording in both languages: English to Chinese. Standard library only."""

CN = {
    "Start": "开始游戏", "Continue": "继续游戏", "Options": "设置", "Help": "帮助",
    "Exit": "退出", "Volume": "音量", "Resolution": "分辨率", "Window": "窗口模式",
    "Language": "语言", "Apply": "应用", "How to play": "玩法",
    "Hold the left button: the group walks to the pointer.": "按住左键：队伍走向指针。",
    "Let go and they fight. Right button: guns or melee.": "松开后他们会自己战斗。右键：切换枪械或近战。",
    "Walk over food, medicine, ammunition and weapons.": "走过食物、药品、弹药和武器即可拾取。",
    "Click a door to go in. Reach the exit arrow to leave.": "点击门进入建筑。走到出口箭头离开本关。",
    "Click to close.": "点击关闭。", "Return": "返回游戏", "Main menu": "主菜单",
    "Nobody is left": "无人幸存", "Try again": "重新开始",
    "The road is behind you": "旅途已到终点", "Days": "天数", "Survivors": "幸存者",
    "Deaths": "死亡", "Zombies killed": "击杀僵尸", "Bosses killed": "击杀首领",
    "Horde": "尸潮模式", "The horde won": "尸潮吞没了你们", "Days survived": "坚持天数",
    "Best days": "最长天数", "Best kills": "最多击杀", "New best!": "新纪录！",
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
