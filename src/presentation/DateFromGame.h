#pragma once
// Day and night as the camera's day-night animation tells them: it calls InNight at nightfall
// and InDay at dawn. Turns those into the run-wide night flag and day and week counters.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cstdint>
#include <string>

namespace sg {

class TextMesh;
class SpriteRenderer;

class DateFromGame final : public Component {
  public:
    static inline bool IsNight = false;
    static inline int32_t Day = 0;
    static inline int32_t Week = 1;

    TemplateRef DayAudio;
    TemplateRef NightAudio;

    static void describe(TypeBuilder<DateFromGame>& t);
    void onStart() override;
    void onFrame() override;
    void InNight();
    void InDay();
    void Data();
    // The dial's "Day N" in the interface's language.
    static std::string dayWording(int32_t day);
    static void resetRunState(); // a fresh process, for tests

  private:
    Ref<TextMesh> dayText;
    int32_t lastDay = 0;
    bool lastEnglish = false; // the language the day was last worded in
    float nextTime = 0;
    bool isNightTemp = false;
};

class NightChange final : public Component {
  public:
    std::string NightSprite;
    static void describe(TypeBuilder<NightChange>& t);
    void onStart() override;
    void onFrame() override;

  private:
    std::string daySprite;
    Ref<SpriteRenderer> sr;
    bool nightImg = false;
};

} // namespace sg
