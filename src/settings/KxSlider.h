#pragma once
// The volume slider's knob: dragged along a track from -topPostion to +topPostion; its place
// is the volume, which reaches the sounds while the knob moves.
#include "platform/Component.h"
#include "platform/Reflect.h"

namespace sg {

class AudioSource;
class Camera;
class SpriteRenderer;

class KxSlider final : public Component {
  public:
    float Value = 0;
    bool isMove = false;
    float topPostion = 0;
    float mouseX = 0, sliderX = 0;

    static void describe(TypeBuilder<KxSlider>& t);
    void onStart() override;
    void onFrame() override;
    void onPointerDown() override;
    void onPointerUp() override;
    void onPointerEnter() override;
    void onPointerExit() override;
    // Moves the knob by a share of the track (keys and pads have no drag).
    void Nudge(float share);

  private:
    Ref<Camera> _camera;
    Ref<SpriteRenderer> sr;
    Ref<AudioSource> _audio;
    float pointerX() const;
};

} // namespace sg
