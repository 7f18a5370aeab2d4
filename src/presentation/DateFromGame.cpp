/*
 * Day and night calls become static state here: InNight and InDay set the flag and count days, and
 * the next DateFromGame frame notices the change, rewords the day text and spawns the matching
 * cue. NightChange polls the same flag and swaps its sprite, so it needs no reference to
 * DateFromGame. Being static, the state outlives the components and carries on until
 * resetRunState.
 */
#include "presentation/DateFromGame.h"

#include "settings/FontControl.h"

#include "platform/Rendering.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/base/Log.h"

namespace sg {

void DateFromGame::describe(TypeBuilder<DateFromGame>& t) {
    t.field("DayAudio", &DateFromGame::DayAudio)
        .field("NightAudio", &DateFromGame::NightAudio)
        .op("InNight", &DateFromGame::InNight)
        .op("InDay", &DateFromGame::InDay)
        .op("Data", &DateFromGame::Data);
}

void DateFromGame::resetRunState() {
    IsNight = false;
    Day = 0;
    Week = 1;
}

std::string DateFromGame::dayWording(int32_t day) {
    // The dial speaks the interface's language: English once chosen, Chinese otherwise.
    if (FontControl::english()) return "Day " + std::to_string(day);
    return "\u7b2c" + std::to_string(day) + "\u5929"; // 第N天
}

void DateFromGame::onStart() {
    Entity t = Scene::current().find("DayText", true);
    if (t) dayText = t.get<TextMesh>();
    if (!dayText) log::warn("DateFromGame: no text entity named \"DayText\"");
    if (TextMesh* m = dayText.get()) m->font = FontControl::font();
    // Starting from the current flag means a scene opened at night plays no cue until the flag
    // next changes.
    isNightTemp = IsNight;
    lastEnglish = FontControl::english();
    Data();
}

void DateFromGame::onFrame() {
    Data();
    if (IsNight == isNightTemp) return;
    isNightTemp = IsNight;
    const TemplateRef& cue = IsNight ? NightAudio : DayAudio;
    if (cue) Scene::current().instantiate(cue, {0, 0, 0});
}

void DateFromGame::InNight() {
    IsNight = true;
}

void DateFromGame::InDay() {
    // A call within one second of the last counted dawn is dropped whole, so a dawn reported twice
    // adds one day.
    if (nextTime < Time::time()) {
        nextTime = Time::time() + 1.0f;
        IsNight = false;
        Day += 1;
    }
}

void DateFromGame::Data() {
    // Worded again on a new day, and when another language is applied.
    if (Day == lastDay && FontControl::english() == lastEnglish) return;
    lastDay = Day;
    lastEnglish = FontControl::english();
    if (auto* t = dayText.get()) {
        t->text = dayWording(Day);
        t->font = FontControl::font();
    }
    // Integer division, with weeks counted from 1: day 6 gives 0 + 1 = 1, day 7 gives 1 + 1 = 2.
    Week = Day / 7 + 1;
}

void NightChange::describe(TypeBuilder<NightChange>& t) {
    t.poseFree().field("NightSprite", &NightChange::NightSprite);
}

void NightChange::onStart() {
    sr = get<SpriteRenderer>();
    if (auto* r = sr.get()) daySprite = r->sprite;
}

void NightChange::onFrame() {
    if (nightImg == DateFromGame::IsNight) return; // the usual frame: nothing to swap
    SpriteRenderer* r = sr.get();
    // nightImg stays as it was, so the swap is tried again next frame.
    if (!r) return;
    if (!nightImg && DateFromGame::IsNight) {
        r->sprite = NightSprite;
        nightImg = true;
    } else if (nightImg && !DateFromGame::IsNight) {
        r->sprite = daySprite;
        nightImg = false;
    }
}

} // namespace sg
