#pragma once
// A player that plays through input only: every tenth of a second it looks at what the screen
// shows (BotView) and sends the events a person would send with the pointer, the secondary
// button and Escape. It keeps no handle on the game besides what it saw, and writes nothing.
#include "app/BotView.h"
#include "app/InputScript.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sg {

class Bot {
  public:
    // How the bot plays: the whole game, the game without ever entering a building, or only
    // running for the exit the minimap shows, as a player in a hurry does (the pointer held on
    // the exit itself, or at the edge of the view in the exit's direction).
    enum class Style { Play, Outdoors, Beeline, Rush };
    explicit Bot(Style style = Style::Play) : style_(style) {}
    // "play", "outdoors", "beeline", "rush"; nullopt for another word.
    static std::optional<Style> styleNamed(const std::string& name);

    enum class Goal {
        Wait,
        Menu,
        Story,
        Fight,
        Regroup,
        Flee,
        Loot,
        Recruit,
        Enter,
        Room,
        Leave,
        Explore,
        Exit,
        Over
    };
    static const char* goalName(Goal g);

    // Looks at the scene at run time t and appends the events it sends now to `out`.
    void step(double t, std::vector<InputEvent>& out);
    // The run is over (the statistics page or the game-over panel has been seen for a while).
    bool finished() const { return finished_; }
    nlohmann::ordered_json report() const;
    // Every event sent so far, as an input script that replays them.
    const std::string& recorded() const { return recorded_; }

    // The bot playing this run, for the report; none without --bot.
    static Bot* active;

  private:
    Style style_ = Style::Play;
    struct Node {
        Vec2 at{};
        std::vector<int> next;
    };
    std::vector<InputEvent>* out_ = nullptr;
    double now_ = 0, lastT_ = 0, nextThink_ = 0;
    std::string scene_;
    double sceneStart_ = 0;
    Goal goal_ = Goal::Wait;
    double goalStart_ = 0, goalUntil_ = 0;
    Entity target_;
    Vec2 targetAt_{};
    int targetNode_ = -1;
    std::string targetName_;
    bool holding_ = false;
    Vec2 holdAt_{};
    Vec2 viewCentre_{}, mapLo_{}, mapHi_{}; // the last look's view and minimap
    double lastToggle_ = -10, lastEscape_ = -10, lastPress_ = -10;
    double onTargetSince_ = -1; // a member has stood on the item it walks to since then
    double fightSince_ = -1, breakOutUntil_ = -1, overSince_ = -1;
    bool finished_ = false;
    std::string ended_ = "running";
    int levelsLeft_ = 0;

    // What the bot remembers of the current level.
    std::vector<Node> nodes_;
    std::set<int> visited_;
    std::set<std::string> doorsTried_;
    std::set<uint64_t> skipped_; // items and survivors it gave up on
    bool exitKnown_ = false;
    Vec2 exitAt_{};
    double roomStart_ = 0;
    bool wasIndoor_ = false;
    bool roomDoorSeen_ = false; // the way out of the room the group is in
    Vec2 roomDoorAt_{};
    int roomsThisLevel_ = 0;

    // The counters as last seen in a level, and as they stood when each level was left.
    struct Counters {
        std::string level;
        double time = 0;
        int food = 0, ammo = 0, survivors = 0, day = 0;
    };
    Counters lastSeen_;
    std::vector<Counters> exits_;

    std::map<std::string, int> completed_;
    std::map<std::string, double> levelTime_;
    std::string recorded_;

    void send(InputEvent e);
    void hold(Vec2 at);
    Vec2 offTheMap(Vec2 at) const;
    void release();
    void press(const std::string& name);
    void escape(); // the Escape key, at most once a second
    void setGoal(Goal g, double until);
    void done(Goal g);

    void sceneChanged(const BotView& v);
    void play(const BotView& v);
    void rush(const BotView& v);
    void weapons(const BotView& v);
    bool chooseTarget(const BotView& v);
    bool followTarget(const BotView& v);
    bool leaveRoom(const BotView& v);
    void learnMap(const BotView& v);
    bool ready(const BotView& v) const;
    // A point on screen on the way from `from` to `goal` along the minimap's streets.
    Vec2 wayTowards(const BotView& v, Vec2 goal) const;
};

} // namespace sg
