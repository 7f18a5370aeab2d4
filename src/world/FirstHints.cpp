/*
 * Decides which lesson is on screen and notices when the player has done what it teaches. onStart
 * turns the saved names back into flags; during play onFrame then looks around now and then, marks
 * lessons done through finish, and picks the lowest unfinished lesson that applies. finish writes
 * the record, and show changes the sprites and the text. The Lesson enum, kNames and the two
 * wording lists share one order, so a change to one has to be made in the others.
 */
#include "world/FirstHints.h"

#include "flow/CursorMode.h"
#include "flow/ExitArrow.h"
#include "flow/GameControl.h"
#include "flow/GroupFigures.h"
#include "persistence/SaveStore.h"
#include "platform/Input.h"
#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "presentation/Camera2DFollow.h"
#include "settings/FontControl.h"
#include "world/IndoorCreator.h"
#include "world/IndoorPortal.h"
#include "world/Map.h"

#include <algorithm>
#include <fmt/format.h>

namespace sg {

namespace {
// These names are what the record stores. Renaming one makes an older record's entry unknown, so
// that lesson would be taught again.
constexpr const char* kNames[] = {"Lead", "Door", "Recruit", "Weapons", "ToExit"};
const char* kRecord = "Hints";
} // namespace

nlohmann::ordered_json Save_Hints::toJson() const {
    nlohmann::ordered_json j;
    j["Done"] = Done;
    return j;
}

bool Save_Hints::fromJson(const nlohmann::json& j, std::vector<std::string>* refused) {
    Done.clear();
    if (!j.is_object()) return false;
    // A missing list is nothing done yet; anything that is not a name is left out.
    if (auto it = j.find("Done"); it != j.end()) {
        // A Done of the wrong type still counts as a readable record with nothing done; false is
        // returned only when the whole value is not an object.
        if (!it->is_array()) {
            if (refused) refused->push_back("Done: not a list");
            return true;
        }
        for (const auto& n : *it)
            if (n.is_string())
                Done.push_back(n.get<std::string>());
            else if (refused)
                refused->push_back("Done[]: not a name");
    }
    return true;
}

const char* FirstHints::lessonName(int lesson) {
    return lesson >= 0 && lesson < LessonCount ? kNames[lesson] : "";
}

void FirstHints::describe(TypeBuilder<FirstHints>& t) {
    t.field("EN", &FirstHints::EN)
        .field("CN", &FirstHints::CN)
        .field("Words", &FirstHints::Words)
        .field("LeadSeconds", &FirstHints::LeadSeconds)
        .field("ExitGain", &FirstHints::ExitGain)
        .field("MinShowSeconds", &FirstHints::MinShowSeconds)
        .field("LookInterval", &FirstHints::LookInterval);
}

void FirstHints::onCreated() {
    // show() indexes these lists by lesson without a bounds check, so a short list has to be
    // stopped here.
    for (const auto* list : {&EN, &CN})
        if (list->size() != size_t(LessonCount)) {
            LoadContext c;
            c.entityPath = entity().name();
            c.component = "FirstHints";
            c.field = list == &EN ? "EN" : "CN";
            c.fail(fmt::format("needs one wording for each lesson ({})", int(LessonCount)));
        }
}

void FirstHints::onStart() {
    SaveStore::Initialise();
    const Save_Hints saved = SaveStore::Load<Save_Hints>(kRecord);
    for (const std::string& n : saved.Done) {
        // A known name sets the flag at the same index; an unknown one is kept once, for finish to
        // write back.
        const auto* at = std::find_if(std::begin(kNames), std::end(kNames),
                                      [&](const char* k) { return n == k; });
        if (at != std::end(kNames))
            done_[size_t(at - std::begin(kNames))] = true;
        else if (std::find(keep_.begin(), keep_.end(), n) == keep_.end())
            keep_.push_back(n);
    }
    show(-1);
}

void FirstHints::finish(int lesson) {
    // onFrame calls this again each frame while a condition holds, and held_ for one never falls,
    // so this return keeps the record from being saved every frame.
    if (done_[size_t(lesson)]) return;
    done_[size_t(lesson)] = true;
    Save_Hints r;
    for (int i = 0; i < LessonCount; ++i)
        if (done_[size_t(i)]) r.Done.emplace_back(kNames[i]);
    r.Done.insert(r.Done.end(), keep_.begin(), keep_.end());
    SaveStore::Save(&r, kRecord);
    if (shown_ == lesson) show(-1);
}

// Measured from the camera's position, not from a survivor; -1 stands for no exit in the scene.
float FirstHints::exitDistance() const {
    Entity exit = Scene::current().find("NextLevelAndSave", true);
    if (!exit.valid()) return -1;
    return Vec2::distance(exit.position().xy(), Camera2DFollow::CameraPostion);
}

void FirstHints::look() {
    Scene& s = Scene::current();
    // The town puts its buildings up after the lessons start: the doors are gathered again now
    // and then rather than walking the scene at every look.
    if (Time::timeExact() >= nextDoors_) {
        doors_.clear();
        for (IndoorPortal* p : s.findComponents<IndoorPortal>())
            if (!p->isRoomDoor) doors_.emplace_back(p);
        // With no street door found yet the next search comes after 0.5 s, otherwise after 5 s.
        nextDoors_ = Time::timeExact() + (doors_.empty() ? 0.5 : 5.0);
        for (ExitArrow* a : s.findComponents<ExitArrow>())
            exitArrow_ = a;
    }
    doorInView_ = false;
    wildInView_ = false;
    // A lesson learnt needs no more looking for its occasion.
    if (!done_[Door])
        for (const auto& d : doors_)
            if (const IndoorPortal* p = d.get();
                p && Camera::nearView(p->entity().position().xy(), -0.5f)) {
                doorInView_ = true;
                break;
            }
    if (!done_[Recruit])
        for (Entity w : s.findAllWithTag("WildSurvivor"))
            if (Camera::nearView(w.position().xy(), -0.5f)) {
                wildInView_ = true;
                break;
            }
}

bool FirstHints::applies(int lesson) {
    switch (lesson) {
    case Lead:
        return true;
    case Door:
        return doorInView_ && !GameControl::IsIndoor;
    case Recruit:
        return wildInView_;
    case Weapons:
        return done_[Lead];
    case ToExit: {
        const ExitArrow* arrow = exitArrow_.get();
        return done_[Lead] && arrow && arrow->showing();
    }
    default:
        return false;
    }
}

void FirstHints::onFrame() {
    if (std::all_of(done_.begin(), done_.end(), [](bool d) { return d; })) return;
    // Lessons are for playing: not over a menu, a game over or a transfer through a door.
    const bool playing = !GameControl::IsPause && !GameControl::IsGameOver &&
                         Time::timeScale() > 0 && IndoorCreator::IsMoveOver &&
                         CursorMode::_MouseType == MouseType::Game;
    // Input and progress are not counted while play is interrupted either.
    if (!playing) {
        if (shown_ >= 0) show(-1);
        return;
    }
    if (Time::timeExact() >= nextLook_) {
        nextLook_ = Time::timeExact() + LookInterval;
        look();
    }
    // What the player has done, whether or not its lesson is on screen.
    if (Input::button(Input::Primary) && !Map::PointerOver) held_ += Time::deltaTime();
    // held_ adds up over separate presses, so two holds of 0.6 s pass a LeadSeconds of 1.
    if (held_ >= LeadSeconds) finish(Lead);
    if (Input::buttonDown(Input::Secondary)) finish(Weapons);
    if (IndoorCreator::RoomsEntered > 0) finish(Door);
    // The baseline is the group size when a wild survivor is first in view, and it follows losses
    // down. From 5, a drop to 3 lowers it to 3, and the next recruit makes 4 and finishes the
    // lesson; a fixed 5 would miss that.
    if (applies(Recruit) && groupBaseline_ < 0) groupBaseline_ = GroupFigures::SurvivorCount;
    if (groupBaseline_ >= 0) {
        groupBaseline_ = std::min(groupBaseline_, GroupFigures::SurvivorCount);
        if (GroupFigures::SurvivorCount > groupBaseline_) finish(Recruit);
    }
    if (applies(ToExit) && exitStart_ < 0) exitStart_ = exitDistance();
    // exitStart_ is the farthest distance seen since the lesson first applied. With an ExitGain of
    // 12, a start of 40 that grows to 50 needs a distance of 38. The d >= 0 test keeps a missing
    // exit, reported as -1, from counting as a gain.
    if (exitStart_ >= 0) {
        const float d = exitDistance();
        exitStart_ = std::max(exitStart_, d);
        if (d >= 0 && exitStart_ - d >= ExitGain) finish(ToExit);
    }

    // For a lesson just done, finish has already set shown_ to -1, so the next one can appear in
    // the same frame. An unfinished one holds its place for MinShowSeconds even if it no longer
    // applies; after that a lower one can take over, as Door can from Weapons.
    if (shown_ >= 0 && !done_[size_t(shown_)] &&
        Time::timeExact() < shownSince_ + double(MinShowSeconds))
        return;
    int32_t next = -1;
    for (int i = 0; i < LessonCount && next < 0; ++i)
        if (!done_[size_t(i)] && applies(i)) next = i;
    if (next != shown_) show(next);
}

void FirstHints::show(int lesson) {
    // The state is set before the early returns, so onFrame's choice stays consistent when the
    // entity is inactive or there is no text to fill.
    shown_ = lesson;
    shownSince_ = Time::timeExact();
    const bool on = lesson >= 0;
    if (entity().activeSelf() != true) return;
    for (SpriteRenderer* sr : entity().getAllInChildren<SpriteRenderer>(true))
        sr->setEnabled(on);
    TextMesh* t = Words.valid() ? Words.get<TextMesh>() : nullptr;
    if (!t) return;
    if (!on) {
        t->text.clear();
        return;
    }
    const bool english = FontControl::english();
    t->font = FontControl::font();
    t->bold = !english;
    t->text = (english ? EN : CN)[size_t(lesson)];
}

} // namespace sg
