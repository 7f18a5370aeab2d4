#pragma once
// A trailing bar behind another bar: keeps the old length for a while after a loss, then
// shrinks after it; jumps with it when it grows.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <cstdint>

namespace sg {

enum class ReduceType : int32_t { FixedTime = 0, ContinuousBreak = 1 };

template <> struct EnumNames<ReduceType> {
    static const std::vector<std::pair<const char*, ReduceType>>* table() {
        static const std::vector<std::pair<const char*, ReduceType>> t = {
            {"FixedTime", ReduceType::FixedTime}, {"ContinuousBreak", ReduceType::ContinuousBreak}};
        return &t;
    }
};

class ReduceHint final : public Component {
  public:
    Entity TagBar; // if unset, the sibling named "HealthBar"
    ReduceType Type = ReduceType::FixedTime;
    float ReduceSpeed = 0.01f;
    float ReduceTime = 0.5f;

    static void describe(TypeBuilder<ReduceHint>& t);
    void onStart() override;
    void onFrame() override;

  private:
    float nextTime = 0;
    float tagWidthTime = 0;
    float tagWidthTemp = 0;
    bool isReduce = false;
    float reduceSpeedMultiple = 0;
    float maxWidth = 1;
    void setWidth(float w);
};

} // namespace sg
