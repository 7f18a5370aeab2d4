#pragma once
// The random choices of a survivor's looks: head style, upper body and legs. Kept by the
// survivor's behaviour, saved with it and handed to the zombie it becomes.
#include <cstdint>
#include <memory>

namespace sg {

struct RandomImgAttribute {
    int32_t headImgIndex = 0;
    int32_t upperBodyImgIndex = 0;
    int32_t legImgIndex = 0;

    int32_t HeadImgIndex() const { return headImgIndex; }
    void HeadImgIndex(int32_t v) { headImgIndex = v; }
    int32_t UpperBodyImgIndex() const { return upperBodyImgIndex; }
    void UpperBodyImgIndex(int32_t v) { upperBodyImgIndex = v; }
    int32_t LegImgIndex() const { return legImgIndex; }
    void LegImgIndex(int32_t v) { legImgIndex = v; }

    static std::shared_ptr<RandomImgAttribute> make();
};

} // namespace sg
