#pragma once
// Short lessons for a new player at the foot of the level screen, one at a time: each shows when
// it first applies and goes once the player has done what it says. What is done is kept in the
// data folder (record "Hints"), so a lesson learnt never shows again there; once all are done
// the lessons are never shown at all.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sg {

class ExitArrow;
class IndoorPortal;

// Identifier "Hints": the lessons done, by name. Names it does not know are kept as they are,
// so a file written by a later game with more lessons loses nothing here.
struct Save_Hints {
    std::vector<std::string> Done;
    nlohmann::ordered_json toJson() const;
    bool fromJson(const nlohmann::json& j, std::vector<std::string>* refused = nullptr);
};

class FirstHints final : public Component {
  public:
    enum Lesson { Lead, Door, Recruit, Weapons, ToExit, LessonCount };
    static const char* lessonName(int lesson);

    // Wordings, one per lesson in the order above.
    std::vector<std::string> EN;
    std::vector<std::string> CN;
    Entity Words;                // the text the lesson shows in
    float LeadSeconds = 1.0f;    // holding the button this long (in all) counts as leading
    float ExitGain = 12.0f;      // world units gained on the exit that count as following the arrow
    float MinShowSeconds = 3.0f; // a lesson stays at least this long unless it is done
    float LookInterval = 0.5f;   // seconds between looks for doors and survivors in view

    static void describe(TypeBuilder<FirstHints>& t);
    void onCreated() override;
    void onStart() override;
    void onFrame() override;

    // The lesson on screen, or -1.
    int32_t showing() const { return shown_; }
    bool done(int lesson) const { return done_[size_t(lesson)]; }

  private:
    std::array<bool, LessonCount> done_{};
    std::vector<std::string> keep_; // names from the file this game does not know
    int32_t shown_ = -1;
    double shownSince_ = 0;
    double nextLook_ = 0;
    float held_ = 0;
    bool doorInView_ = false, wildInView_ = false;
    int32_t groupBaseline_ = -1;
    std::vector<Ref<IndoorPortal>> doors_;
    Ref<ExitArrow> exitArrow_;
    double nextDoors_ = 0;
    float exitStart_ = -1;
    void finish(int lesson);
    bool applies(int lesson);
    void look();
    void show(int lesson);
    float exitDistance() const;
};

} // namespace sg
