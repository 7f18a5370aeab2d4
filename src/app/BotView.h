#pragma once
// What a player sees, taken from the scene without changing it: the roles and items inside the
// main camera's view, the counters of the game screen, the panels that are open, and what the
// minimap draws (streets, the exit). Nothing off screen that the minimap does not show.
#include "flow/Enums.h"
#include "platform/Entity.h"
#include "platform/base/Math.h"

#include <string>
#include <vector>

namespace sg {

struct BotView {
    struct Item {
        Entity entity;
        Vec2 at{};
        PropType kind = PropType::Food;
    };
    struct Door {
        Entity entity;
        Vec2 at{};
        std::string name;
        BuildTag kind = BuildTag::Houses;
        bool roomDoor = false;
    };
    struct Zombie {
        Entity entity;
        Vec2 at{};
        bool boss = false;
    };
    // A street of the minimap, in world units: a segment from a to b.
    struct Street {
        Vec2 a{}, b{};
    };

    std::string scene;
    bool level = false; // a level scene with a group
    bool indoor = false;
    bool paused = false;   // the game menu is open
    bool gameOver = false; // the game-over panel is open
    bool statisticsPage = false;

    Vec2 viewCentre{};
    Vec2 viewHalf{}; // half the view's width and height, world units

    // The group's members on screen and their mean position.
    std::vector<Vec2> members;
    Vec2 centre{};
    std::vector<Zombie> zombies;
    std::vector<Item> items;
    std::vector<Entity> wild; // wild survivors on screen
    std::vector<Vec2> wildAt;
    std::vector<Door> doors;

    // The counters of the game screen.
    int food = 0;
    int ammo = 0;
    int survivors = 0;
    int day = 0;
    bool ranged = false; // the weapon switch shows the gun

    // The minimap: shown only outdoors; empty when the scene has none or it is hidden.
    bool minimap = false;
    std::vector<Street> streets;
    bool exitKnown = false;
    Vec2 exitAt{};
    bool exitOnScreen = false; // the exit itself is inside the view
    // Where the shown minimap covers the view, in world units (mapLo == mapHi: nowhere). A
    // button held there does not move the group.
    Vec2 mapLo{}, mapHi{};

    bool onScreen(Vec2 p, float margin = 0) const;

    // Looks at the current scene.
    static BotView look();
};

// One line of what the scene holds now (the group's positions and counters, a digest of every
// zombie's position): the frame-by-frame check that a run played by the bot and a replay of its
// input agree. Not a player's view; the bot never reads it.
std::string stateTraceLine(long long frame);

} // namespace sg
