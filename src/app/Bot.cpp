#include "app/Bot.h"

#include "app/ReportSections.h"
#include "platform/Input.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace sg {

Bot* Bot::active = nullptr;

namespace {
constexpr double kThink = 0.1;       // seconds between two looks at the screen
constexpr float kNear = 3.2f;        // a zombie this close to the group is fought
constexpr float kSpread = 4.5f;      // a member this far from the middle is waited for
constexpr float kLookAhead = 4.0f;   // how far ahead of the group the pointer goes on a walk
constexpr float kArrived = 2.5f;     // a crossing this close counts as visited
constexpr double kFightBreak = 10.0; // fighting this long without pause, the group walks on
constexpr double kRoomTime = 40.0;   // at most this long in one room
constexpr int kRoomsPerLevel = 8;
constexpr double kWalkSpeed = 2.8;  // units a second of a group walking the streets, with stops
constexpr double kMealSeconds = 18; // a survivor's meal comes this often (the counter shows it)
constexpr double kSpareMeals = 1.5; // meals a survivor in hand beyond the walk to the exit
constexpr int kRecruitMeals = 8;    // meals a survivor in hand before one more joins
constexpr int kHungryMeals = 8;     // fewer meals a survivor in hand than this: food first
constexpr double kRoomLook = 4.0;   // seconds after entering a room to judge its packs
constexpr int kRoomOdds = 1;        // zombies more than the members by this: not worth the room
constexpr int kMaxGroup = 10;
constexpr int kRangedAmmo = 12; // guns out only with this much ammunition
constexpr int kPackSize = 6;    // zombies on screen that make a pack worth the guns

float distance(Vec2 a, Vec2 b) {
    return Vec2::distance(a, b);
}

// Where a pointer held at a point beyond the view would be: pulled back to its edge.
Vec2 clampToView(const BotView& v, Vec2 p, float margin = 0.6f) {
    const Vec2 lo = v.viewCentre - v.viewHalf + Vec2{margin, margin};
    const Vec2 hi = v.viewCentre + v.viewHalf - Vec2{margin, margin};
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
}

bool isFood(PropType k) {
    return k == PropType::Food;
}
} // namespace

std::optional<Bot::Style> Bot::styleNamed(const std::string& name) {
    if (name == "play") return Style::Play;
    if (name == "outdoors") return Style::Outdoors;
    if (name == "beeline") return Style::Beeline;
    if (name == "rush") return Style::Rush;
    return std::nullopt;
}

const char* Bot::goalName(Goal g) {
    switch (g) {
    case Goal::Wait:
        return "wait";
    case Goal::Menu:
        return "menu";
    case Goal::Story:
        return "story";
    case Goal::Fight:
        return "fight";
    case Goal::Regroup:
        return "regroup";
    case Goal::Flee:
        return "flee";
    case Goal::Loot:
        return "loot";
    case Goal::Recruit:
        return "recruit";
    case Goal::Enter:
        return "enter";
    case Goal::Room:
        return "room";
    case Goal::Leave:
        return "leave";
    case Goal::Explore:
        return "explore";
    case Goal::Exit:
        return "exit";
    case Goal::Over:
        return "over";
    }
    return "wait";
}

// ---- input -------------------------------------------------------------------------------

void Bot::send(InputEvent e) {
    e.time = now_;
    switch (e.kind) {
    case InputEvent::Hold:
    case InputEvent::Move:
    case InputEvent::Click: {
        const char* word = e.kind == InputEvent::Hold   ? "hold"
                           : e.kind == InputEvent::Move ? "move"
                                                        : "click";
        recorded_ += fmt::format("{:.17g} {} {:.9g} {:.9g}\n", e.time, word, e.world.x, e.world.y);
        break;
    }
    case InputEvent::Release:
    case InputEvent::RClick:
        recorded_ += fmt::format("{:.17g} {}\n", e.time,
                                 e.kind == InputEvent::Release ? "release" : "rclick");
        break;
    case InputEvent::Key:
        recorded_ += fmt::format("{:.17g} key {}\n", e.time, Input::keyName(Input::Key(e.code)));
        break;
    case InputEvent::Press:
        recorded_ += fmt::format("{:.17g} press {}\n", e.time, e.name);
        break;
    default: // the bot uses neither held keys nor the pad
        break;
    }
    out_->push_back(std::move(e));
}

void Bot::escape() {
    if (now_ - lastEscape_ <= 1.0) return;
    InputEvent e{};
    e.kind = InputEvent::Key;
    e.code = int(Input::Key::Escape);
    send(e);
    lastEscape_ = now_;
}

void Bot::hold(Vec2 at) {
    at = offTheMap(at);
    // A small change of aim is not worth a new path for every member.
    if (holding_ && distance(at, holdAt_) < 0.3f) return;
    InputEvent e{};
    e.kind = holding_ ? InputEvent::Move : InputEvent::Hold;
    e.world = at;
    send(e);
    holding_ = true;
    holdAt_ = at;
}

Vec2 Bot::offTheMap(Vec2 at) const {
    // A person does not hold the button over the minimap: the group would stand still. Aim
    // the same way, short of the map's frame.
    constexpr float kMargin = 0.4f;
    const Vec2 lo = mapLo_ - Vec2{kMargin, kMargin}, hi = mapHi_ + Vec2{kMargin, kMargin};
    if (mapLo_ == mapHi_ || at.x < lo.x || at.x > hi.x || at.y < lo.y || at.y > hi.y) return at;
    // Where the line from the middle of the view meets the frame: the view's middle is
    // outside it, so the line enters it once.
    const Vec2 from = viewCentre_, d = at - from;
    float enter = 0;
    for (int axis = 0; axis < 2; ++axis) {
        const float o = axis == 0 ? from.x : from.y, dd = axis == 0 ? d.x : d.y;
        const float a = axis == 0 ? lo.x : lo.y, b = axis == 0 ? hi.x : hi.y;
        if (std::abs(dd) < 1e-6f) continue;
        enter = std::max(enter, std::min((a - o) / dd, (b - o) / dd));
    }
    return from + d * std::clamp(enter, 0.0f, 1.0f);
}

void Bot::release() {
    if (!holding_) return;
    InputEvent e{};
    e.kind = InputEvent::Release;
    send(e);
    holding_ = false;
}

void Bot::press(const std::string& name) {
    holding_ = false; // a press clicks and lets go
    InputEvent e{};
    e.kind = InputEvent::Press;
    e.name = name;
    send(e);
    lastPress_ = now_;
}

void Bot::setGoal(Goal g, double until) {
    if (g != goal_) goalStart_ = now_;
    goal_ = g;
    goalUntil_ = until;
}

void Bot::done(Goal g) {
    ++completed_[goalName(g)];
}

// ---- the loop -------------------------------------------------------------------------------

void Bot::step(double t, std::vector<InputEvent>& out) {
    out_ = &out;
    now_ = t;
    const double dt = std::max(0.0, t - lastT_);
    lastT_ = t;
    if (finished_ || t + 1e-9 < nextThink_) {
        if (scene_.rfind("Level_", 0) == 0) levelTime_[scene_] += dt;
        return;
    }
    nextThink_ = t + kThink;
    const BotView v = BotView::look();
    viewCentre_ = v.viewCentre;
    mapLo_ = v.mapLo;
    mapHi_ = v.mapHi;
    if (v.scene != scene_) sceneChanged(v);
    if (scene_.rfind("Level_", 0) == 0) levelTime_[scene_] += dt;
    if (v.level) {
        lastSeen_ = {scene_, levelTime_[scene_], v.food, v.ammo, v.survivors, v.day};
    }

    if (v.scene == "Splash") {
        setGoal(Goal::Wait, 0);
    } else if (v.scene == "MainScene") {
        setGoal(Goal::Menu, 0);
        if (now_ - sceneStart_ > 1.0 && now_ - lastPress_ > 3.0) press("UI/MenuPanel/Start");
    } else if (v.scene == "Story") {
        setGoal(Goal::Story, 0);
        escape();
    } else if (v.statisticsPage) {
        setGoal(Goal::Over, 0);
        ended_ = "finished";
        if (now_ - sceneStart_ > 2.0) finished_ = true;
    } else if (v.level) {
        play(v);
    } else {
        setGoal(Goal::Wait, 0);
    }
}

void Bot::sceneChanged(const BotView& v) {
    const bool fromLevel = scene_.rfind("Level_", 0) == 0;
    if (fromLevel && v.scene == "Story") {
        done(Goal::Exit);
        ++levelsLeft_;
        exits_.push_back(lastSeen_);
    } else if (scene_ == "MainScene" || scene_ == "Story") {
        done(scene_ == "MainScene" ? Goal::Menu : Goal::Story);
    }
    scene_ = v.scene;
    sceneStart_ = now_;
    holding_ = false; // a new scene starts with the button up
    goal_ = Goal::Wait;
    target_ = {};
    nodes_.clear();
    visited_.clear();
    doorsTried_.clear();
    skipped_.clear();
    exitKnown_ = false;
    wasIndoor_ = false;
    roomDoorSeen_ = false;
    roomsThisLevel_ = 0;
    fightSince_ = -1;
    overSince_ = -1;
}

// The crossings of the minimap's streets, each joined to the next one along both streets.
void Bot::learnMap(const BotView& v) {
    if (v.exitKnown) {
        exitKnown_ = true;
        exitAt_ = v.exitAt;
    }
    if (!nodes_.empty() || !v.minimap) return;
    std::vector<float> xs, ys;
    std::vector<const BotView::Street*> ns, ew;
    for (const auto& s : v.streets) {
        if (std::abs(s.a.x - s.b.x) < 1e-3f) {
            ns.push_back(&s);
            xs.push_back(s.a.x);
        } else {
            ew.push_back(&s);
            ys.push_back(s.a.y);
        }
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    const int W = int(xs.size()), H = int(ys.size());
    if (W == 0 || H == 0) return;
    nodes_.resize(size_t(W * H));
    for (int i = 0; i < W; ++i)
        for (int j = 0; j < H; ++j) {
            Node& n = nodes_[size_t(i * H + j)];
            n.at = {xs[size_t(i)], ys[size_t(j)]};
            if (i > 0) n.next.push_back((i - 1) * H + j);
            if (i + 1 < W) n.next.push_back((i + 1) * H + j);
            if (j > 0) n.next.push_back(i * H + j - 1);
            if (j + 1 < H) n.next.push_back(i * H + j + 1);
        }
}

Vec2 Bot::wayTowards(const BotView& v, Vec2 goal) const {
    const Vec2 from = v.centre;
    std::vector<Vec2> line{from};
    if (!nodes_.empty() && distance(from, goal) > 6.0f) {
        // The nearest crossing to each end, then the shortest way between them on the grid.
        auto nearest = [&](Vec2 p) {
            int best = 0;
            for (size_t i = 1; i < nodes_.size(); ++i)
                if (distance(nodes_[i].at, p) < distance(nodes_[size_t(best)].at, p)) best = int(i);
            return best;
        };
        const int a = nearest(from), b = nearest(goal);
        std::vector<float> cost(nodes_.size(), std::numeric_limits<float>::max());
        std::vector<int> prev(nodes_.size(), -1);
        using Entry = std::pair<float, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        cost[size_t(a)] = 0;
        open.push({0.0f, a});
        while (!open.empty()) {
            auto [c, i] = open.top();
            open.pop();
            if (c > cost[size_t(i)]) continue;
            for (int j : nodes_[size_t(i)].next) {
                const float cj = c + distance(nodes_[size_t(i)].at, nodes_[size_t(j)].at);
                if (cj < cost[size_t(j)]) {
                    cost[size_t(j)] = cj;
                    prev[size_t(j)] = i;
                    open.push({cj, j});
                }
            }
        }
        std::vector<Vec2> path;
        for (int i = b; i >= 0; i = prev[size_t(i)])
            path.push_back(nodes_[size_t(i)].at);
        std::reverse(path.begin(), path.end());
        // Skip the first crossing when the group is already past it towards the second.
        if (path.size() >= 2 && Vec2::dot(path[1] - path[0], from - path[0]) > 0 &&
            (std::abs(from.x - path[0].x) < 1.5f || std::abs(from.y - path[0].y) < 1.5f))
            path.erase(path.begin());
        line.insert(line.end(), path.begin(), path.end());
    }
    line.push_back(goal);
    // kLookAhead along the line.
    float left = kLookAhead;
    for (size_t i = 1; i < line.size(); ++i) {
        const float d = distance(line[i - 1], line[i]);
        if (d >= left) return clampToView(v, line[i - 1] + (line[i] - line[i - 1]) * (left / d));
        left -= d;
    }
    return clampToView(v, goal);
}

bool Bot::ready(const BotView& v) const {
    const double lt = now_ - sceneStart_;
    const bool seenAll = !nodes_.empty() && visited_.size() >= nodes_.size();
    const bool time = lt >= 300.0 || (seenAll && lt >= 150.0) || (v.survivors >= 6 && lt >= 240.0);
    if (!time || !exitKnown_) return time;
    // Not before the food in hand lasts the walk along the streets to the exit, with a few
    // meals to spare for the fights on the way: the whole group dies at the last meal.
    const Vec2 d = exitAt_ - v.centre;
    const double walk = (std::abs(d.x) + std::abs(d.y)) / kWalkSpeed;
    return v.food >= v.survivors * (walk / kMealSeconds + kSpareMeals);
}

void Bot::weapons(const BotView& v) {
    if (now_ - lastToggle_ < 2.0) return; // the switch takes a moment to show
    bool boss = false;
    for (const auto& z : v.zombies)
        boss = boss || z.boss;
    const int n = int(v.zombies.size());
    // Plenty of ammunition: the guns for any group of zombies, not only the packs.
    // A melee fight that drags on is being lost: the guns too.
    const bool longFight = goal_ == Goal::Fight && now_ - fightSince_ > 5.0;
    const bool wantRanged = v.ammo >= kRangedAmmo &&
                            (boss || n >= kPackSize || (n >= 3 && (v.ammo >= 30 || longFight)));
    const bool wantMelee = v.ammo < 4 || (!boss && n <= 2);
    if ((!v.ranged && wantRanged) || (v.ranged && wantMelee)) {
        InputEvent e{};
        e.kind = InputEvent::RClick;
        send(e);
        lastToggle_ = now_;
    }
}

void Bot::play(const BotView& v) {
    if (v.gameOver) {
        release();
        setGoal(Goal::Over, 0);
        ended_ = "game over";
        if (overSince_ < 0) overSince_ = now_;
        if (now_ - overSince_ > 2.0) finished_ = true;
        return;
    }
    if (v.paused) {
        escape();
        return;
    }
    learnMap(v);
    if (style_ == Style::Beeline || style_ == Style::Rush) {
        rush(v);
        return;
    }
    if (v.indoor != wasIndoor_) {
        roomDoorSeen_ = false;
        if (v.indoor) {
            done(Goal::Enter);
            roomStart_ = now_;
            ++roomsThisLevel_;
        } else if (goal_ == Goal::Leave || goal_ == Goal::Room) {
            done(Goal::Leave);
        }
        wasIndoor_ = v.indoor;
        holding_ = false;
        goal_ = Goal::Wait;
        target_ = {};
    }
    if (v.indoor)
        for (const auto& d : v.doors)
            if (d.roomDoor) {
                roomDoorSeen_ = true;
                roomDoorAt_ = d.at;
            }
    if (v.members.empty()) return; // between doors: the camera is on its way
    weapons(v);

    // A room whose packs outnumber the group at the door: back out before they close in.
    if (v.indoor && goal_ != Goal::Leave &&
        now_ - roomStart_<kRoomLook&& int(v.zombies.size())> int(v.members.size()) + kRoomOdds &&
        leaveRoom(v)) {
        done(Goal::Flee);
        return;
    }

    // Fight: a group that is steered does not strike, so let go while zombies are close.
    int near = 0;
    const BotView::Zombie* boss = nullptr;
    for (const auto& z : v.zombies) {
        if (distance(z.at, v.centre) < kNear) ++near;
        if (z.boss && (!boss || distance(z.at, v.centre) < distance(boss->at, v.centre))) boss = &z;
    }
    if (boss && !v.ranged && distance(boss->at, v.centre) < 7.0f) {
        // No guns for the boss: walk away from it.
        setGoal(Goal::Flee, now_ + 3.0);
        const Vec2 away = (v.centre - boss->at).normalized();
        Vec2 aim = v.centre + away * kLookAhead;
        if (exitKnown_ && Vec2::dot(exitAt_ - v.centre, away) > 0) aim = wayTowards(v, exitAt_);
        hold(clampToView(v, aim));
        return;
    }
    const bool breakingOut = now_ < breakOutUntil_;
    if (breakingOut) {
        // Out of a fight that does not end: away from the zombies, towards the exit if it lies
        // that way.
        Vec2 mid{};
        for (const auto& z : v.zombies)
            mid += z.at;
        if (!v.zombies.empty()) mid = mid * (1.0f / float(v.zombies.size()));
        const Vec2 away = (v.centre - mid).normalized();
        Vec2 aim = v.centre + away * kLookAhead;
        if (exitKnown_ && Vec2::dot(exitAt_ - v.centre, away) > 0) aim = wayTowards(v, exitAt_);
        setGoal(Goal::Flee, breakOutUntil_);
        hold(clampToView(v, aim));
        return;
    }
    // With the guns out the group stands to shoot on its own; letting go there costs more
    // than it gains (measured with scripts/balance).
    if (near > 0 && !v.ranged && !breakingOut && goal_ != Goal::Leave) {
        if (goal_ != Goal::Fight) fightSince_ = now_;
        setGoal(Goal::Fight, now_ + 0.5);
        release();
        if (now_ - fightSince_ > kFightBreak) breakOutUntil_ = now_ + 3.0;
        return;
    }
    if (goal_ == Goal::Fight) {
        if (now_ < goalUntil_) return; // a moment more for the last blows
        done(Goal::Fight);
        goal_ = Goal::Wait;
    }

    // Keep the group together: wait for the last member by holding on the middle.
    float spread = 0;
    for (Vec2 p : v.members)
        spread = std::max(spread, distance(p, v.centre));
    if (spread > kSpread && goal_ != Goal::Enter && goal_ != Goal::Leave && !breakingOut) {
        if (goal_ != Goal::Regroup) setGoal(Goal::Regroup, now_ + 1.5);
        hold(v.centre);
        if (now_ < goalUntil_) return;
        done(Goal::Regroup);
        goal_ = Goal::Wait;
    } else if (goal_ == Goal::Regroup) {
        done(Goal::Regroup);
        goal_ = Goal::Wait;
    }

    if (followTarget(v)) return;
    if (chooseTarget(v)) followTarget(v);
}

// Runs for the exit and does nothing else: the button stays down all the way.
void Bot::rush(const BotView& v) {
    if (!exitKnown_) return;
    setGoal(Goal::Exit, now_ + 1e9);
    if (style_ == Style::Beeline) {
        hold(exitAt_);
        return;
    }
    // The pointer on the edge of the view, on the line from the middle of the screen towards
    // the exit marker; on the exit itself once it is in view.
    if (v.exitOnScreen) {
        hold(exitAt_);
        return;
    }
    const Vec2 d = exitAt_ - v.viewCentre;
    const float margin = 0.3f;
    const float hx = std::max(0.1f, v.viewHalf.x - margin),
                hy = std::max(0.1f, v.viewHalf.y - margin);
    const float s = std::min(std::abs(d.x) > 1e-4f ? hx / std::abs(d.x) : 1e9f,
                             std::abs(d.y) > 1e-4f ? hy / std::abs(d.y) : 1e9f);
    hold(v.viewCentre + d * std::min(s, 1.0f));
}

// Picks what to walk to next; false when there is nothing to do (the group stands).
bool Bot::chooseTarget(const BotView& v) {
    target_ = {};
    targetNode_ = -1;
    // Everyone dies the moment the food runs out: keep eight meals in hand (over two minutes),
    // and take in a recruit only with food for eight meals of the bigger group: every recruit
    // eats from the first minute, and the rooms' stranded survivors join unasked.
    const bool hungry = v.food < v.survivors * kHungryMeals + 4;
    const bool canFeedOneMore = v.food >= (v.survivors + 1) * kRecruitMeals;
    auto pickItem = [&](bool foodOnly) -> const BotView::Item* {
        const BotView::Item* best = nullptr;
        for (const auto& it : v.items) {
            if (skipped_.count(it.entity.id().bits()) || (foodOnly && !isFood(it.kind))) continue;
            // Food is worth a slightly longer walk than the rest.
            auto cost = [&](const BotView::Item& i) {
                return distance(i.at, v.centre) * (isFood(i.kind) ? 0.6f : 1.0f);
            };
            if (!best || cost(it) < cost(*best)) best = &it;
        }
        return best;
    };
    auto take = [&](Goal g, Entity e, Vec2 at, double seconds) {
        setGoal(g, now_ + seconds);
        target_ = e;
        targetAt_ = at;
        return true;
    };
    // A building's door: its room holds items and perhaps stranded survivors. A hungry group
    // looks into more buildings than it would otherwise, even on its way out, kitchens and
    // shops first; houses, schools and hospitals keep food too.
    auto enterDoor = [&]() {
        if (v.indoor || style_ != Style::Play || now_ - sceneStart_ <= 2.0) return false;
        if (roomsThisLevel_ >= (hungry ? 2 * kRoomsPerLevel : kRoomsPerLevel)) return false;
        if (ready(v)) return false; // fed for the walk out: no more detours
        auto kitchen = [](const BotView::Door& d) {
            return d.kind == BuildTag::Restaurant || d.kind == BuildTag::Shop;
        };
        auto cost = [&](const BotView::Door& d) {
            return distance(d.at, v.centre) * (hungry && kitchen(d) ? 0.5f : 1.0f);
        };
        const BotView::Door* best = nullptr;
        for (const auto& d : v.doors) {
            if (d.roomDoor || doorsTried_.count(d.name) || distance(d.at, v.centre) > 7.0f)
                continue;
            const bool someFood = kitchen(d) || d.kind == BuildTag::Houses ||
                                  d.kind == BuildTag::School || d.kind == BuildTag::Hospital;
            if (hungry && !someFood) continue;
            if (!best || cost(d) < cost(*best)) best = &d;
        }
        if (!best) return false;
        doorsTried_.insert(best->name);
        setGoal(Goal::Enter, now_ + 3.0 + distance(best->at, v.centre) / 2.0);
        targetName_ = best->name;
        targetAt_ = best->at;
        press(best->name);
        return true;
    };
    const BotView::Item* food = pickItem(true);
    if (hungry && food) return take(Goal::Loot, food->entity, food->at, 8.0);
    if (hungry && enterDoor()) return false;
    if (v.survivors < kMaxGroup && canFeedOneMore)
        for (size_t i = 0; i < v.wild.size(); ++i)
            if (!skipped_.count(v.wild[i].id().bits()))
                return take(Goal::Recruit, v.wild[i], v.wildAt[i], 10.0);
    if (const BotView::Item* it = pickItem(false)) return take(Goal::Loot, it->entity, it->at, 8.0);

    if (v.indoor) {
        leaveRoom(v);
        return false;
    }
    if (enterDoor()) return false;
    if (ready(v) && exitKnown_) {
        setGoal(Goal::Exit, now_ + 1e9);
        targetAt_ = exitAt_;
        return true;
    }
    // Explore: the nearest crossing not yet seen.
    int best = -1;
    for (size_t i = 0; i < nodes_.size(); ++i) {
        if (visited_.count(int(i))) continue;
        if (best < 0 ||
            distance(nodes_[i].at, v.centre) < distance(nodes_[size_t(best)].at, v.centre))
            best = int(i);
    }
    if (best >= 0) {
        setGoal(Goal::Explore, now_ + 90.0);
        targetNode_ = best;
        targetAt_ = nodes_[size_t(best)].at;
        return true;
    }
    if (exitKnown_) {
        setGoal(Goal::Exit, now_ + 1e9);
        targetAt_ = exitAt_;
        return true;
    }
    setGoal(Goal::Wait, 0);
    release();
    return false;
}

// Clicks the room's door, or walks back towards where it was seen when the room is larger
// than the view; false when the way out is not known.
bool Bot::leaveRoom(const BotView& v) {
    for (const auto& d : v.doors)
        if (d.roomDoor) {
            setGoal(Goal::Leave, now_ + 15.0);
            targetName_ = d.name;
            targetAt_ = d.at;
            press(d.name);
            return true;
        }
    if (!roomDoorSeen_) return false;
    hold(clampToView(v, roomDoorAt_));
    return true;
}

// Walks on towards the current target; false once it is reached, lost or overdue.
bool Bot::followTarget(const BotView& v) {
    // Crossings passed on the way count as seen.
    for (size_t i = 0; i < nodes_.size(); ++i)
        if (distance(nodes_[i].at, v.centre) < kArrived) visited_.insert(int(i));
    if (v.indoor && now_ - roomStart_ > kRoomTime && goal_ != Goal::Leave && leaveRoom(v))
        return true;
    const bool overdue = now_ > goalUntil_;
    switch (goal_) {
    case Goal::Loot:
    case Goal::Recruit: {
        const bool gone = !target_.valid() || !target_.activeInHierarchy() ||
                          (goal_ == Goal::Recruit && !target_.compareTag("WildSurvivor"));
        if (gone) {
            done(goal_);
            goal_ = Goal::Wait;
            return false;
        }
        if (overdue) {
            skipped_.insert(target_.id().bits());
            goal_ = Goal::Wait;
            return false;
        }
        const Vec2 at = target_.position().xy();
        if (!v.onScreen(at)) { // out of sight: given up
            skipped_.insert(target_.id().bits());
            goal_ = Goal::Wait;
            return false;
        }
        // A member stands on it and it stays: a weapon no better than the one in hand, which
        // the group leaves lying.
        float nearest = std::numeric_limits<float>::max();
        for (Vec2 m : v.members)
            nearest = std::min(nearest, distance(m, at));
        if (nearest < 0.6f) {
            if (onTargetSince_ < 0) onTargetSince_ = now_;
            if (now_ - onTargetSince_ > 1.0) {
                skipped_.insert(target_.id().bits());
                goal_ = Goal::Wait;
                onTargetSince_ = -1;
                return false;
            }
        } else {
            onTargetSince_ = -1;
        }
        hold(at);
        return true;
    }
    case Goal::Enter:
    case Goal::Leave:
        // The click sent the group; it walks on its own until the door takes it.
        if (overdue) {
            goal_ = Goal::Wait;
            return false;
        }
        return true;
    case Goal::Explore:
        if (targetNode_ < 0 || visited_.count(targetNode_) || overdue) {
            if (targetNode_ >= 0) {
                if (visited_.count(targetNode_)) done(Goal::Explore);
                visited_.insert(targetNode_);
            }
            goal_ = Goal::Wait;
            return false;
        }
        // Something worth a detour came into view: choose again.
        if (!v.items.empty() || !v.wild.empty()) {
            bool fresh = false;
            for (const auto& it : v.items)
                fresh = fresh || !skipped_.count(it.entity.id().bits());
            for (Entity w : v.wild)
                fresh = fresh || !skipped_.count(w.id().bits());
            if (fresh) {
                goal_ = Goal::Wait;
                return false;
            }
        }
        hold(wayTowards(v, targetAt_));
        return true;
    case Goal::Exit: {
        if (!exitKnown_) return false;
        const Vec2 aim = v.exitOnScreen ? exitAt_ : wayTowards(v, exitAt_);
        hold(aim);
        return true;
    }
    default:
        break;
    }
    return false;
}

nlohmann::ordered_json Bot::report() const {
    nlohmann::ordered_json r;
    r["goal"] = goalName(goal_);
    r["ended"] = ended_;
    const char* styles[] = {"play", "outdoors", "beeline", "rush"};
    r["style"] = styles[int(style_)];
    r["levels_left"] = levelsLeft_;
    nlohmann::ordered_json ex = nlohmann::ordered_json::array();
    for (const Counters& c : exits_)
        ex.push_back({{"level", c.level},
                      {"time", std::round(c.time * 10.0) / 10.0},
                      {"food", c.food},
                      {"ammo", c.ammo},
                      {"survivors", c.survivors},
                      {"day", c.day}});
    r["exits"] = ex;
    nlohmann::ordered_json c = nlohmann::ordered_json::object();
    for (const auto& [k, n] : completed_)
        c[k] = n;
    r["completed"] = c;
    nlohmann::ordered_json t = nlohmann::ordered_json::object();
    for (const auto& [k, s] : levelTime_)
        t[k] = std::round(s * 10.0) / 10.0;
    r["level_time"] = t;
    return r;
}

} // namespace sg

namespace sg {

void addBotReport(nlohmann::ordered_json& r) {
    if (Bot::active) r["bot"] = Bot::active->report();
}
} // namespace sg
